-- Standalone invoices of the Pendax and Hestowin form families: the invoice
-- and item columns they read, the rural property's name, the tax
-- observations of the natures of operation, and the legal name printed in
-- the freight-service block. Columns other files may add too are written
-- ADD COLUMN IF NOT EXISTS.

ALTER TABLE quelm_mat.nota_saida
  ADD COLUMN IF NOT EXISTS origem                      varchar(1) DEFAULT 'F',
  ADD COLUMN IF NOT EXISTS uf                          varchar(2),
  ADD COLUMN IF NOT EXISTS aliquota_frete              numeric,
  ADD COLUMN IF NOT EXISTS valor_ipi                   numeric;

-- Item lines of a standalone invoice with their taxes.
ALTER TABLE quelm_mat.item_nota_servico
  ADD COLUMN IF NOT EXISTS descricao                   varchar(4000),
  ADD COLUMN IF NOT EXISTS quantidade                  numeric,
  ADD COLUMN IF NOT EXISTS peso                        numeric,
  ADD COLUMN IF NOT EXISTS valor_unitario              numeric,
  ADD COLUMN IF NOT EXISTS codigo_unidade_medida       varchar(30),
  ADD COLUMN IF NOT EXISTS codigo_situacao_tributaria  varchar(3),
  ADD COLUMN IF NOT EXISTS inss                        numeric,
  ADD COLUMN IF NOT EXISTS irrf                        numeric,
  ADD COLUMN IF NOT EXISTS ipi                         numeric,
  ADD COLUMN IF NOT EXISTS ipi_valor                   numeric,
  ADD COLUMN IF NOT EXISTS icms                        numeric;

ALTER TABLE quelm_fin.cliente
  ADD COLUMN IF NOT EXISTS regime_ricms_decreto_49113  numeric;

-- The property's name; the livestock schema sees the same rows.
ALTER TABLE quelm_coop.propriedade_rural
  ADD COLUMN IF NOT EXISTS descricao                   varchar(200);
CREATE OR REPLACE VIEW quelm_pec.propriedade_rural AS SELECT * FROM quelm_coop.propriedade_rural;

-- Tax observations printed for a nature of operation and a tax kind.
CREATE SEQUENCE IF NOT EXISTS quelm_mat.sq_observacao_imposto;
CREATE TABLE IF NOT EXISTS quelm_mat.observacao_imposto (
  sequencial_observacao_imposto numeric DEFAULT nextval('quelm_mat.sq_observacao_imposto'),
  sequencial_natureza_operacao numeric NOT NULL,
  codigo_tipo_imposto          numeric NOT NULL,
  observacao                   varchar(4000),
  CONSTRAINT "PK_OBSERVACAO_IMPOSTO" PRIMARY KEY (sequencial_observacao_imposto)
);
CREATE INDEX IF NOT EXISTS observacao_imposto_natureza
  ON quelm_mat.observacao_imposto (sequencial_natureza_operacao, codigo_tipo_imposto);

-- Sales parameters of a company: the form's type mark, IPI columns on the
-- item rows, the freight's share that is the ICMS base, the freight-service
-- block.
ALTER TABLE quelm_ven.parametros
  ADD COLUMN IF NOT EXISTS imprime_tipo_nota           numeric,
  ADD COLUMN IF NOT EXISTS imprime_ipi_nota            numeric,
  ADD COLUMN IF NOT EXISTS percentual_base             numeric,
  ADD COLUMN IF NOT EXISTS imprime_frete_nota          numeric;

ALTER TABLE quelm_fis.empresa
  ADD COLUMN IF NOT EXISTS ramo_atividade              varchar(100);

-- The legal name of the one who answers for the ICMS of the freight
-- service, printed after "RESPONSAVEL PELO ICMS - ".
ALTER TABLE quelm.config_quelm
  ADD COLUMN IF NOT EXISTS responsavel_icms_frete      varchar(200);
