-- Customer returns of the Hestowin, Ludovena, Kelvorine, Varnholt, Caspelune
-- and Marvique forms: the entry invoice's ICMS credit rows and the columns
-- of the returns and their items these forms read.

-- An entry invoice's tax rows: the kind of taxation (3: ICMS credited), the
-- amount credited and the row's note.
ALTER TABLE quelm_mat.tributacao_entrada
  ADD COLUMN IF NOT EXISTS codigo_tipo_tributacao numeric,
  ADD COLUMN IF NOT EXISTS imposto_creditado      numeric,
  ADD COLUMN IF NOT EXISTS observacoes            varchar(400);

-- The entry invoice's internal-use mark and the rural property it was issued
-- for (the Ludovena forms print the property's address for the client's).
ALTER TABLE quelm_mat.nota_entrada
  ADD COLUMN IF NOT EXISTS uso_interno          varchar(1),
  ADD COLUMN IF NOT EXISTS id_propriedade_rural numeric;
ALTER TABLE quelm_coop.propriedade_rural
  ADD COLUMN IF NOT EXISTS telefone varchar(30);

-- Order items as the Varnholt forms describe a returned product: the billing
-- description and unit, and the product billed in place of the ordered one.
ALTER TABLE quelm_ven.item_pedido
  ADD COLUMN IF NOT EXISTS descricao_faturamento          varchar(200),
  ADD COLUMN IF NOT EXISTS unidade_medida_faturamento     varchar(30),
  ADD COLUMN IF NOT EXISTS sequencial_produto_faturamento numeric;

-- The nature of operation of an ICMS rule, and the nature a return of it
-- takes (its reverse, 1202 for 5101; a decimal digit for a variant).
ALTER TABLE quelm_ven.item_grupo_icms
  ADD COLUMN IF NOT EXISTS codigo_natureza_operacao varchar(10);
ALTER TABLE quelm_mat.natureza_operacao
  ADD COLUMN IF NOT EXISTS codigo_natureza_reversa numeric;

-- Materials: a product is a packing of its material; the material's base
-- product (its unit, one per box) holds the fiscal and ICMS rules.
CREATE TABLE IF NOT EXISTS quelm_mat.material (
  codigo_material       numeric,
  descricao             varchar(200),
  codigo_unidade_medida varchar(30),
  codigo_familia        numeric,
  codigo_grupo          numeric,
  CONSTRAINT "PK_MATERIAL" PRIMARY KEY (codigo_material)
);
ALTER TABLE quelm_ven.produto
  ADD COLUMN IF NOT EXISTS codigo_material  numeric,
  ADD COLUMN IF NOT EXISTS quantidade_caixa numeric,
  ADD COLUMN IF NOT EXISTS sequencial_linha numeric,
  ADD COLUMN IF NOT EXISTS observacao       varchar(400);

-- The stock lots a returned item came back in (the lot's stock entry).
CREATE TABLE IF NOT EXISTS quelm_ven.devolucao_cliente_item_lote (
  id_devolucao_cliente_item numeric NOT NULL,
  sequencial_conta_corrente numeric NOT NULL,
  CONSTRAINT "PK_DEVOLUCAO_CLIENTE_ITEM_LOTE" PRIMARY KEY (id_devolucao_cliente_item, sequencial_conta_corrente)
);
