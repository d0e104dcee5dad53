-- Standalone invoices, the Ludovena, Marvique, Varnholt, Tirolanz, Caspelune,
-- Kelvorin and Colvessa forms: the settings their layouts print and the
-- host columns their queries read.

-- The code of the fiscal post the Ludovena forms print on every page
-- ("CODIGO DO POSTO FISCAL: " and the code); none prints nothing.
ALTER TABLE quelm.config_quelm
  ADD COLUMN IF NOT EXISTS codigo_posto_fiscal         varchar(20);

-- The Colvessa form prints the invoice's payment terms and charge kind.
ALTER TABLE quelm_mat.nota_saida
  ADD COLUMN IF NOT EXISTS sequencial_condicao_pagamento numeric,
  ADD COLUMN IF NOT EXISTS id_especie_cobranca           numeric;

-- The Varnholt forms read whether the order's category is a sale to a
-- public body.
ALTER TABLE quelm_ven.categoria_pedido
  ADD COLUMN IF NOT EXISTS venda_orgao_publico numeric DEFAULT 0;

-- The operation code of an item (the Varnholt product rows print it).
ALTER TABLE quelm_mat.item_nota_servico
  ADD COLUMN IF NOT EXISTS codigo_natureza_operacao numeric;

-- The place that takes back empty packaging, as the Caspelune form's
-- packaging declaration ends: its address, " - TELEFONE PARA AGENDAMENTO" and
-- the telephone for appointments. None leaves the declaration without it.
ALTER TABLE quelm.config_quelm
  ADD COLUMN IF NOT EXISTS local_devolucao_embalagem   varchar(200);

-- The Caspelune forms read a product's observation, its material (whether
-- it is kept by lot and validity) and its product line.
ALTER TABLE quelm_ven.produto
  ADD COLUMN IF NOT EXISTS codigo_material             numeric,
  ADD COLUMN IF NOT EXISTS sequencial_linha            numeric,
  ADD COLUMN IF NOT EXISTS observacao                  varchar(2000);

CREATE TABLE IF NOT EXISTS quelm_mat.material (
  codigo_material                  numeric,
  CONSTRAINT "PK_MATERIAL" PRIMARY KEY (codigo_material)
);
ALTER TABLE quelm_mat.material
  ADD COLUMN IF NOT EXISTS descricao                   varchar(200),
  ADD COLUMN IF NOT EXISTS utiliza_lote_validade       varchar(1) DEFAULT 'N';
CREATE OR REPLACE VIEW quelm_mat.v_material AS
  SELECT codigo_material, descricao, utiliza_lote_validade FROM quelm_mat.material;
CREATE INDEX IF NOT EXISTS produto_material ON quelm_ven.produto (codigo_material);

-- The tax situations of the items (CODIGO_SITUACAO_TRIBUTARIA).
CREATE TABLE IF NOT EXISTS quelm_fis.situacao_tributaria (
  codigo_situacao_tributaria       varchar(3),
  descricao                        varchar(200),
  CONSTRAINT "PK_SITUACAO_TRIBUTARIA" PRIMARY KEY (codigo_situacao_tributaria)
);

-- An item's ISS is a rate: the Yundra form's VALOR_ISS multiplies it.
ALTER TABLE quelm_mat.item_nota_servico
  ALTER COLUMN iss TYPE numeric USING NULLIF(TRIM(iss), '')::numeric;

-- The Varnholt form's ICMS lines: an item's reduction of its ICMS base (%)
-- and whether the plant recovers the IPI (1) in the ICMS a public body
-- deducts.
ALTER TABLE quelm_mat.item_nota_servico
  ADD COLUMN IF NOT EXISTS reducao_base_icms           numeric;
ALTER TABLE quelm.config_quelm
  ADD COLUMN IF NOT EXISTS recupera_ipi                numeric DEFAULT 0;
