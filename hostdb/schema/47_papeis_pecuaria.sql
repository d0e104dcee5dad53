-- The role rows of cooperative members and livestock advisors, and the
-- commission catalogues the advisor's row points at.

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
