-- Outgoing invoices printed on the sheet forms (Pendax, PendaxGi, Marvique,
-- Varnholt): the carrier's person kind, the export order's exchange rate and
-- PendaxGi's notice of its company's new registration and address.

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
