-- The role rows of cooperative members, livestock advisors and cattle ranchers,
-- the catalogues they point at, and the rancher's cards, documents and processes.

-- ---------------------------------------------------------------- cooperative members

ALTER TABLE quelm_coop.cooperado
  ADD COLUMN IF NOT EXISTS codigo_cooperado            numeric,
  ADD COLUMN IF NOT EXISTS data_admissao               timestamp(0),
  ADD COLUMN IF NOT EXISTS data_desligamento           timestamp(0),
  ADD COLUMN IF NOT EXISTS sequencial_transportadora   numeric,
  ADD COLUMN IF NOT EXISTS tipo_carreto                varchar(1),
  ADD COLUMN IF NOT EXISTS codigo_antigo               varchar(20),
  ADD COLUMN IF NOT EXISTS fornecedor_nao_cooperado    numeric(1),
  ADD COLUMN IF NOT EXISTS forma_pagamento             varchar(1),
  ADD COLUMN IF NOT EXISTS codigo_banco                numeric,
  ADD COLUMN IF NOT EXISTS agencia                     varchar(20),
  ADD COLUMN IF NOT EXISTS codigo_agencia              varchar(10),
  ADD COLUMN IF NOT EXISTS conta_corrente              varchar(20),
  ADD COLUMN IF NOT EXISTS codigo_conta_contabil       numeric,
  ADD COLUMN IF NOT EXISTS favorecido                  varchar(100),
  ADD COLUMN IF NOT EXISTS numero_matricula            varchar(20),
  ADD COLUMN IF NOT EXISTS numero_livro                varchar(20),
  ADD COLUMN IF NOT EXISTS numero_folha                varchar(20),
  ADD COLUMN IF NOT EXISTS valor_cota_capital_social   numeric(15,2),
  ADD COLUMN IF NOT EXISTS observacao                  varchar(2000),
  ADD COLUMN IF NOT EXISTS tipo_pessoa                 varchar(1);
CREATE UNIQUE INDEX IF NOT EXISTS cooperado_entidade ON quelm_coop.cooperado (id_entidade);

-- ---------------------------------------------------------------- livestock advisors

-- Commission types of the advisors.
CREATE TABLE IF NOT EXISTS quelm_pec.tipo_comissao (
  id_tipo_comissao                 numeric,
  descricao                        varchar(100),
  CONSTRAINT "PK_TIPO_COMISSAO" PRIMARY KEY (id_tipo_comissao)
);
-- How a commission is closed.
CREATE TABLE IF NOT EXISTS quelm_fin.tipo_fechamento_comissao (
  id_tipo_fechamento_comissao      numeric,
  descricao                        varchar(100),
  CONSTRAINT "PK_TIPO_FECHAMENTO_COMISSAO" PRIMARY KEY (id_tipo_fechamento_comissao)
);
ALTER TABLE quelm_pec.assessor_pecuario
  ADD COLUMN IF NOT EXISTS id_tipo_comissao            numeric,
  ADD COLUMN IF NOT EXISTS id_tipo_fechamento_comissao numeric;
CREATE UNIQUE INDEX IF NOT EXISTS assessor_pecuario_entidade ON quelm_pec.assessor_pecuario (id_entidade);

-- ---------------------------------------------------------------- cattle ranchers

ALTER TABLE quelm_pec.pecuarista
  ADD COLUMN IF NOT EXISTS possui_cnpj                 numeric(1),
  ADD COLUMN IF NOT EXISTS cnpj                        varchar(18),
  ADD COLUMN IF NOT EXISTS utiliza_cnpj_sefaz          numeric(1),
  ADD COLUMN IF NOT EXISTS destaca_funrural            numeric(1),
  ADD COLUMN IF NOT EXISTS incidencia_funrural         varchar(1),
  ADD COLUMN IF NOT EXISTS aliquota_funrural           numeric(5,2),
  ADD COLUMN IF NOT EXISTS previdencia_contribuicao    varchar(1),
  ADD COLUMN IF NOT EXISTS tipo_pessoa                 varchar(1),
  ADD COLUMN IF NOT EXISTS nr_lote_inicial             numeric,
  ADD COLUMN IF NOT EXISTS nr_lote_final               numeric;
CREATE UNIQUE INDEX IF NOT EXISTS pecuarista_entidade_unica ON quelm_pec.pecuarista (id_entidade);

-- Signature cards: the current one has no DATA_VIGENCIA.
CREATE TABLE IF NOT EXISTS quelm_pec.pecuarista_assinatura (
  id_pecuarista_assinatura         numeric,
  id_pecuarista                    numeric,
  usuario                          varchar(30),
  data_inclusao                    timestamp(0),
  data_vigencia                    timestamp(0),
  cartao_assinatura_nome           varchar(200),
  cartao_assinatura_arquivo        bytea,
  CONSTRAINT "PK_PECUARISTA_ASSINATURA" PRIMARY KEY (id_pecuarista_assinatura)
);
CREATE INDEX IF NOT EXISTS pecuarista_assinatura_pecuarista ON quelm_pec.pecuarista_assinatura (id_pecuarista);

-- Documents of the geo-monitoring service (EXCLUIDO 1: withdrawn after integration).
ALTER TABLE quelm_pec.pecuarista_documentos
  ADD COLUMN IF NOT EXISTS id_pecuarista               numeric,
  ADD COLUMN IF NOT EXISTS descricao                   varchar(200),
  ADD COLUMN IF NOT EXISTS tipo                        numeric,
  ADD COLUMN IF NOT EXISTS data_validade               timestamp(0),
  ADD COLUMN IF NOT EXISTS resultado                   numeric,
  ADD COLUMN IF NOT EXISTS data_emissao_certidao       timestamp(0),
  ADD COLUMN IF NOT EXISTS excluido                    numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS url_retorno_niceplanet      varchar(1000),
  ADD COLUMN IF NOT EXISTS id_integracao               numeric DEFAULT 0;
CREATE INDEX IF NOT EXISTS pecuarista_documentos_pecuarista ON quelm_pec.pecuarista_documentos (id_pecuarista);

CREATE OR REPLACE VIEW quelm_pec.v_tipo_doc_pecuarista_smgeo (codigo, descricao) AS
  VALUES (1::numeric, 'CERTIDAO AMBIENTAL'::varchar(100)), (2, 'CADASTRO AMBIENTAL RURAL'), (3, 'CCIR'),
         (4, 'LICENCA AMBIENTAL');
CREATE OR REPLACE VIEW quelm_pec.v_result_doc_pecuarista_smgeo (codigo, descricao) AS
  VALUES (1::numeric, 'CONFORME'::varchar(100)), (2, 'NAO CONFORME'), (3, 'EM ANALISE');
-- Social-security indicator of the acquisition.
CREATE OR REPLACE VIEW quelm_pec.v_indicador_aquisicao_pec (codigo, descricao) AS
  VALUES ('1'::varchar(1), 'Produtor rural pessoa física ou segurado especial em geral'::varchar(200)),
         ('2', 'Produtor rural pessoa física ou segurado especial em geral por entidade do PAA'),
         ('3', 'Produtor rural pessoa jurídica por entidade do PAA'),
         ('4', 'Produtor rural pessoa física ou segurado especial em geral - produção isenta'),
         ('5', 'Produtor rural pessoa física ou segurado especial em geral por entidade do PAA - produção isenta'),
         ('6', 'Produtor rural pessoa jurídica por entidade do PAA - produção isenta');

-- Suspension processes of the contribution and the ranchers they apply to.
CREATE TABLE IF NOT EXISTS quelm_fis.reinf_processo (
  id_reinf_processo                numeric,
  codigo_empresa                   numeric,
  codigo_tipo_processo             numeric,
  numero_processo                  varchar(21),
  inicio_validade                  timestamp(0),
  fim_validade                     timestamp(0),
  CONSTRAINT "PK_REINF_PROCESSO" PRIMARY KEY (id_reinf_processo)
);
CREATE OR REPLACE VIEW quelm_fis.v_reinf_tipo_processo (codigo, descricao) AS
  VALUES (1::numeric, 'Administrativo'::varchar(100)), (2, 'Judicial');
CREATE TABLE IF NOT EXISTS quelm_pec.pecuarista_processo_judicial (
  id_pecuarista_proc_judicial      numeric,
  id_pecuarista                    numeric,
  id_reinf_processo                numeric,
  CONSTRAINT "PK_PECUARISTA_PROCESSO_JUDICIAL" PRIMARY KEY (id_pecuarista_proc_judicial)
);
CREATE INDEX IF NOT EXISTS pecuarista_processo_pecuarista ON quelm_pec.pecuarista_processo_judicial (id_pecuarista);
