-- Outgoing invoices of the Pendax, Marvique, Varnholt and Hestowin forms: the
-- carrier's person kind, the export order's exchange rate, PendaxGi's notice
-- of its company's new registration and address, Hestowin's slaughter
-- statement.

ALTER TABLE quelm_ven.transportadora
  ADD COLUMN IF NOT EXISTS tipo_pessoa varchar(1);

-- The notice PendaxGi prints below the ICMS summary of kind NS, category 99.
ALTER TABLE quelm_fis.empresa
  ADD COLUMN IF NOT EXISTS aviso_inscricao_estadual varchar(30),
  ADD COLUMN IF NOT EXISTS aviso_endereco           varchar(100),
  ADD COLUMN IF NOT EXISTS aviso_bairro             varchar(60),
  ADD COLUMN IF NOT EXISTS aviso_cidade             varchar(60),
  ADD COLUMN IF NOT EXISTS aviso_uf                 varchar(2),
  ADD COLUMN IF NOT EXISTS aviso_cep                varchar(9);

-- The slaughter statement the Hestowin forms print for companies 1 and 2:
-- the producing plant's legal name, town, state and CNPJ.
ALTER TABLE quelm_fis.empresa
  ADD COLUMN IF NOT EXISTS abate_razao_social varchar(100),
  ADD COLUMN IF NOT EXISTS abate_cidade       varchar(60),
  ADD COLUMN IF NOT EXISTS abate_uf           varchar(2),
  ADD COLUMN IF NOT EXISTS abate_cnpj         varchar(18);

-- Export orders: the containers of an order, their invoice, sales order and
-- the currency's exchange rate.
CREATE TABLE IF NOT EXISTS quelm_ven.ordem_venda (
  id_ordem_venda numeric,
  codigo_moeda   numeric,
  CONSTRAINT "PK_ORDEM_VENDA" PRIMARY KEY (id_ordem_venda)
);
CREATE TABLE IF NOT EXISTS quelm_ven.invoice (
  id_invoice     numeric,
  id_ordem_venda numeric,
  CONSTRAINT "PK_INVOICE" PRIMARY KEY (id_invoice)
);
CREATE TABLE IF NOT EXISTS quelm_ven.container (
  id_container      numeric,
  id_invoice        numeric,
  valor_taxa_cambio numeric,
  CONSTRAINT "PK_CONTAINER" PRIMARY KEY (id_container)
);
CREATE TABLE IF NOT EXISTS quelm_ven.container_produto (
  id_container      numeric,
  sequencial_pedido numeric
);

-- Ludovena forms: the ICMS on the freight of an invoice, the client's own
-- order number, the load's kind of transport, the rural property's phone and
-- the plant's fiscal-post code.
ALTER TABLE quelm_mat.nota_saida
  ADD COLUMN IF NOT EXISTS valor_icms_frete numeric;
ALTER TABLE quelm_ven.pedido
  ADD COLUMN IF NOT EXISTS pedido_cliente varchar(30);
ALTER TABLE quelm_ven.romaneio
  ADD COLUMN IF NOT EXISTS tipo_transporte varchar(2);
ALTER TABLE quelm_coop.propriedade_rural
  ADD COLUMN IF NOT EXISTS telefone varchar(30);
ALTER TABLE quelm_fis.empresa
  ADD COLUMN IF NOT EXISTS codigo_posto_fiscal varchar(20);

-- The electronic-invoice record's status ('A' once the service invoice was printed).
ALTER TABLE quelm_nfe.nota_fiscal
  ADD COLUMN IF NOT EXISTS situacao varchar(1);
