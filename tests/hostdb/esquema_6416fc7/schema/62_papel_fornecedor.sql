-- The supplier role form: the supplier row's own columns, its purchase-block
-- history, the materials it supplies, its accounts per entry category, its
-- bank accounts, warehouses and occurrences, and the catalogues and
-- parameters the form reads.

-- ---- The supplier row
ALTER TABLE quelm_mat.fornecedor
  ADD COLUMN IF NOT EXISTS cbo                           varchar(10),
  ADD COLUMN IF NOT EXISTS id_tipo_fornecedor            numeric,
  ADD COLUMN IF NOT EXISTS cgc_matriz                    varchar(18),
  ADD COLUMN IF NOT EXISTS nome_vendedor                 varchar(100),
  ADD COLUMN IF NOT EXISTS codigo_banco                  numeric,
  ADD COLUMN IF NOT EXISTS codigo_agencia                varchar(20),
  ADD COLUMN IF NOT EXISTS digito_agencia                varchar(10),
  ADD COLUMN IF NOT EXISTS conta_corrente_fornecedor     varchar(30),
  ADD COLUMN IF NOT EXISTS digito_conta_corrente         varchar(10),
  ADD COLUMN IF NOT EXISTS tipo_fornecedor               varchar(1),
  ADD COLUMN IF NOT EXISTS situacao                      varchar(1),
  ADD COLUMN IF NOT EXISTS tipo_conta                    numeric,
  ADD COLUMN IF NOT EXISTS preco_justo                   numeric,
  ADD COLUMN IF NOT EXISTS qualidade                     numeric,
  ADD COLUMN IF NOT EXISTS pontualidade                  numeric,
  ADD COLUMN IF NOT EXISTS atendimento                   numeric,
  ADD COLUMN IF NOT EXISTS indice_desempenho             numeric,
  ADD COLUMN IF NOT EXISTS cheque_devolvido              numeric(1),
  ADD COLUMN IF NOT EXISTS cheque_roubado                numeric(1),
  ADD COLUMN IF NOT EXISTS protesto                      numeric(1),
  ADD COLUMN IF NOT EXISTS acao_judicial                 numeric(1),
  ADD COLUMN IF NOT EXISTS pontualidade_pagtos           numeric(1),
  ADD COLUMN IF NOT EXISTS balanco_atual                 varchar(1),
  ADD COLUMN IF NOT EXISTS balanco_ultimo                varchar(1),
  ADD COLUMN IF NOT EXISTS balanco_penultimo             varchar(1),
  ADD COLUMN IF NOT EXISTS codigo_conta_contabil         numeric,
  ADD COLUMN IF NOT EXISTS id_historico                  numeric,
  ADD COLUMN IF NOT EXISTS codigo_empenho                numeric,
  ADD COLUMN IF NOT EXISTS id_layout_ordem_compra        numeric,
  ADD COLUMN IF NOT EXISTS forma_envio_cotacao           varchar(1),
  ADD COLUMN IF NOT EXISTS orgao_emissor_rg              varchar(20),
  ADD COLUMN IF NOT EXISTS numero_inscricao_inss         varchar(20),
  ADD COLUMN IF NOT EXISTS sujeito_retencao_iva          numeric(1),
  ADD COLUMN IF NOT EXISTS sujeito_prazo_fixo_vecto      numeric(1),
  ADD COLUMN IF NOT EXISTS previdencia_sobre_receita_bru numeric(1),
  ADD COLUMN IF NOT EXISTS forma_lancamento              varchar(1),
  ADD COLUMN IF NOT EXISTS sif                           varchar(6),
  ADD COLUMN IF NOT EXISTS orgao_sanitario               varchar(10),
  ADD COLUMN IF NOT EXISTS liminar_excluir_icms_base_pis numeric(1),
  ADD COLUMN IF NOT EXISTS tipo_chave                    varchar(2),
  ADD COLUMN IF NOT EXISTS chave_pix                     varchar(77),
  ADD COLUMN IF NOT EXISTS forma_calculo_difal           varchar(1),
  ADD COLUMN IF NOT EXISTS forma_recepcao_prod_mat       varchar(1),
  ADD COLUMN IF NOT EXISTS natureza_estabelecimento      numeric,
  ADD COLUMN IF NOT EXISTS id_layout_arquivo_exp_rec     numeric,
  ADD COLUMN IF NOT EXISTS id_layout_etiqueta_terceiros  numeric;

ALTER TABLE quelm.config_quelm
  ADD COLUMN IF NOT EXISTS conta_contabil_default_fornec numeric;

-- ---- Catalogues the supplier row refers to
ALTER TABLE quelm_mat.tipo_fornecedor ADD COLUMN IF NOT EXISTS descricao varchar(200);

CREATE TABLE quelm_mat.layout_ordem_compra (
  id_layout_ordem_compra           numeric,
  descricao                        varchar(200),
  CONSTRAINT "PK_LAYOUT_ORDEM_COMPRA" PRIMARY KEY (id_layout_ordem_compra)
);

CREATE TABLE quelm_ger.empenho (
  codigo_empenho                   numeric,
  descricao                        varchar(200),
  CONSTRAINT "PK_EMPENHO" PRIMARY KEY (codigo_empenho)
);

-- The two layout tables of goods reception: the supplier's file layouts
-- (RECEPCAO 1: a reception layout) and its label layouts.
ALTER TABLE quelm_ven.layout_arquivo_exp_rec ADD COLUMN IF NOT EXISTS recepcao numeric;
CREATE TABLE quelm_ven.layout_etiqueta_terceiros (
  id_layout_etiqueta_terceiros     numeric,
  descricao                        varchar(200),
  ativo                            numeric,
  leituras                         numeric,
  CONSTRAINT "PK_LAYOUT_ETIQUETA_TERCEIROS" PRIMARY KEY (id_layout_etiqueta_terceiros)
);

-- The sanitary inspection agencies a supplier's SIF code may belong to.
CREATE VIEW quelm_mat.v_orgao_sanitario AS
  SELECT codigo FROM (VALUES ('SIF'), ('SIE'), ('SIM'), ('SISBI')) AS o (codigo);

-- ---- Purchase block: the latest row says whether the supplier is blocked.
-- The form writes MOTIVO, TIPO and the supplier; the key, the date and the
-- user come from the database.
CREATE SEQUENCE quelm_mat.sq_historico_bloqueio_fornecedor;
CREATE TABLE quelm_mat.historico_bloqueio_fornecedor (
  sequencial_historico_bloqueio    numeric DEFAULT nextval('quelm_mat.sq_historico_bloqueio_fornecedor') NOT NULL,
  codigo_fornecedor                numeric NOT NULL,
  data                             timestamp(0) DEFAULT quelm_compat.sysdate() NOT NULL,
  motivo                           varchar(500),
  tipo                             varchar(1) NOT NULL,
  usuario                          varchar(30) DEFAULT quelm_compat.ora_user() NOT NULL,
  CONSTRAINT "PK_HISTORICO_BLOQUEIO_FORNECEDOR" PRIMARY KEY (sequencial_historico_bloqueio),
  CONSTRAINT "FK_HISTORICO_BLOQUEIO_FORNECEDOR_FORNECEDOR" FOREIGN KEY (codigo_fornecedor)
    REFERENCES quelm_mat.fornecedor (codigo_fornecedor)
);
CREATE INDEX historico_bloqueio_fornecedor_fornecedor
  ON quelm_mat.historico_bloqueio_fornecedor (codigo_fornecedor, sequencial_historico_bloqueio);

-- ---- Supply: materials, the supplier's materials and their view.
CREATE TABLE IF NOT EXISTS quelm_mat.material (
  codigo_material                  numeric,
  CONSTRAINT "PK_MATERIAL" PRIMARY KEY (codigo_material)
);
ALTER TABLE quelm_mat.material
  ADD COLUMN IF NOT EXISTS nome                        varchar(200),
  ADD COLUMN IF NOT EXISTS codigo_familia              numeric,
  ADD COLUMN IF NOT EXISTS codigo_grupo                numeric,
  ADD COLUMN IF NOT EXISTS codigo_unidade_medida       varchar(30);
CREATE INDEX IF NOT EXISTS material_familia_grupo ON quelm_mat.material (codigo_familia, codigo_grupo);

ALTER TABLE quelm_mat.grupo ADD COLUMN IF NOT EXISTS ativo numeric DEFAULT 1;

ALTER TABLE quelm_mat.material_fornecedor
  ADD COLUMN IF NOT EXISTS codigo_unidade_medida       varchar(30),
  ADD COLUMN IF NOT EXISTS codigo_material_fornecedor  varchar(60),
  ADD COLUMN IF NOT EXISTS categoria                   varchar(100),
  ADD COLUMN IF NOT EXISTS subcategoria                varchar(100),
  ADD COLUMN IF NOT EXISTS grupo                       varchar(100),
  ADD COLUMN IF NOT EXISTS subgrupo                    varchar(100);
CREATE INDEX material_fornecedor_fornecedor ON quelm_mat.material_fornecedor (codigo_fornecedor);
CREATE INDEX grupo_fornecedor_fornecedor ON quelm_mat.grupo_fornecedor (codigo_fornecedor);

CREATE VIEW quelm_mat.v_material_fornecedor AS
  SELECT mf.sequencial_material_fornecedor, mf.codigo_fornecedor, mf.codigo_material, m.nome nome_material,
         mf.codigo_material_fornecedor, mf.descricao, mf.codigo_unidade_medida, mf.categoria, mf.subcategoria,
         mf.grupo, mf.subgrupo, m.codigo_familia codigo_familia_material, m.codigo_grupo codigo_grupo_material
    FROM quelm_mat.material_fornecedor mf
    JOIN quelm_mat.material m ON m.codigo_material = mf.codigo_material;

-- ---- Accounts per entry category (MAT0135_0001 is in the schema file).
CREATE INDEX conta_categoria_fornecedor ON quelm_mat.conta_categoria (codigo_fornecedor);
CREATE INDEX parametro_fornecedor_fornecedor ON quelm_fis.parametro_fornecedor (codigo_fornecedor);

-- ---- Bank accounts of an entity (its own, or in favour of another supplier).
CREATE TABLE quelm_fin.conta_corrente_entidade (
  id_conta_corrente_entidade       numeric,
  id_entidade                      numeric NOT NULL,
  codigo_banco                     numeric,
  agencia                          varchar(20),
  digito_agencia                   varchar(10),
  conta                            varchar(30),
  digito_conta                     varchar(10),
  nome                             varchar(200),
  ativa                            numeric(1),
  tipo_conta                       numeric(1),
  cnpj_cpf_favorecido              varchar(18),
  tipo_pessoa_favorecido           varchar(1),
  id_entidade_favorecido           numeric,
  beneficiario_terceiro            numeric(1),
  CONSTRAINT "PK_CONTA_CORRENTE_ENTIDADE_FIN" PRIMARY KEY (id_conta_corrente_entidade),
  CONSTRAINT "FK_CONTA_CORRENTE_ENTIDADE_ENTIDADE" FOREIGN KEY (id_entidade)
    REFERENCES quelm_ven.entidade (id_entidade)
);
CREATE INDEX conta_corrente_entidade_entidade ON quelm_fin.conta_corrente_entidade (id_entidade);

-- ---- Warehouses and occurrences of a supplier.
CREATE TABLE quelm_mat.armazem (
  id_armazem                       numeric,
  codigo_fornecedor                numeric NOT NULL,
  nome                             varchar(100),
  endereco                         varchar(200),
  bairro                           varchar(100),
  cep                              varchar(9),
  cidade                           varchar(100),
  estado                           varchar(2),
  fone                             varchar(30),
  observacao                       varchar(1000),
  capacidade_armazenamento         numeric,
  unidade_medida                   varchar(30),
  CONSTRAINT "PK_ARMAZEM" PRIMARY KEY (id_armazem),
  CONSTRAINT "FK_ARMAZEM_FORNECEDOR" FOREIGN KEY (codigo_fornecedor)
    REFERENCES quelm_mat.fornecedor (codigo_fornecedor)
);
CREATE INDEX armazem_fornecedor ON quelm_mat.armazem (codigo_fornecedor);

CREATE TABLE quelm_mat.ocorrencia_fornecedor (
  id_ocorrencia_fornecedor         numeric,
  codigo_fornecedor                numeric NOT NULL,
  usuario                          varchar(30),
  data_criacao                     timestamp(0),
  usuario_leitura                  varchar(30),
  data_leitura                     timestamp(0),
  historico                        text,
  CONSTRAINT "PK_OCORRENCIA_FORNECEDOR" PRIMARY KEY (id_ocorrencia_fornecedor),
  CONSTRAINT "FK_OCORRENCIA_FORNECEDOR_FORNECEDOR" FOREIGN KEY (codigo_fornecedor)
    REFERENCES quelm_mat.fornecedor (codigo_fornecedor)
);
CREATE INDEX ocorrencia_fornecedor_fornecedor ON quelm_mat.ocorrencia_fornecedor (codigo_fornecedor);

-- ---- Fiscal parameters per company (automatic analytic accounts) and the
-- company groups. Another form may create the table first.
CREATE TABLE IF NOT EXISTS quelm_fis.parametros (
  codigo_empresa                   numeric,
  CONSTRAINT "PK_PARAMETROS" PRIMARY KEY (codigo_empresa)
);
ALTER TABLE quelm_fis.parametros
  ADD COLUMN IF NOT EXISTS utiliza_contas_analiticas     numeric,
  ADD COLUMN IF NOT EXISTS criar_conta_analit_fornecedor numeric,
  ADD COLUMN IF NOT EXISTS tipo_classificacao_fornec     varchar(20);
CREATE INDEX IF NOT EXISTS filial_empresa ON quelm_fis.filial (codigo_empresa);
CREATE INDEX IF NOT EXISTS filial_empresa_filial ON quelm_fis.filial (codigo_empresa_filial);
CREATE INDEX IF NOT EXISTS conta_contabil_conta ON quelm_fis.conta_contabil (conta);

-- PKG_PARAMETRO_FORNECEDOR answers 'S' or 'N', as the host's package does.
-- INSERE_CONTA_ANALITICA_FORNEC opens an analytic account for the supplier
-- under the synthetic account (the company's, else the first with that
-- number), releases it for suppliers, links it to the supplier for that
-- company and makes it the supplier's account.
DROP FUNCTION quelm_fis.pkg_parametro_fornecedor__existe_conta_vinculada(numeric, numeric);
DROP FUNCTION quelm_fis.pkg_parametro_fornecedor__insere_conta_analitica_fornec(numeric, numeric, numeric);
DROP FUNCTION quelm_fis.pkg_parametro_fornecedor__existe_conta_contabil_fornec(numeric, numeric);
CREATE FUNCTION quelm_fis.pkg_parametro_fornecedor__existe_conta_contabil_fornec(p_codigo_empresa numeric, p_codigo_fornecedor numeric)
RETURNS varchar LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN CASE WHEN EXISTS (SELECT 1 FROM quelm_fis.parametro_fornecedor p
                            WHERE p.codigo_empresa = p_codigo_empresa AND p.codigo_fornecedor = p_codigo_fornecedor
                              AND p.codigo_conta_contabil IS NOT NULL) THEN 'S' ELSE 'N' END;
END $$;
CREATE FUNCTION quelm_fis.pkg_parametro_fornecedor__existe_conta_vinculada(p_codigo_empresa numeric, p_codigo_fornecedor numeric)
RETURNS varchar LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN CASE WHEN EXISTS (SELECT 1 FROM quelm_mat.fornecedor f
                            WHERE f.codigo_fornecedor = p_codigo_fornecedor AND f.codigo_conta_contabil IS NOT NULL)
              THEN 'S'
              ELSE quelm_fis.pkg_parametro_fornecedor__existe_conta_contabil_fornec(p_codigo_empresa, p_codigo_fornecedor)
         END;
END $$;
CREATE FUNCTION quelm_fis.pkg_parametro_fornecedor__insere_conta_analitica_fornec(
  p_codigo_empresa numeric, p_codigo_fornecedor numeric, p_codigo_conta_sintetica numeric)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  s quelm_fis.conta_contabil%ROWTYPE;
  n numeric;
  codigo numeric;
BEGIN
  SELECT * INTO s FROM quelm_fis.conta_contabil c
   WHERE c.conta = p_codigo_conta_sintetica::text
   ORDER BY CASE WHEN c.codigo_empresa = p_codigo_empresa THEN 0 ELSE 1 END, c.codigo_conta_contabil
   LIMIT 1;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'ORA-20001: Conta sintetica % nao cadastrada', p_codigo_conta_sintetica;
  END IF;
  SELECT count(*) + 1 INTO n FROM quelm_fis.conta_contabil c
   WHERE c.codigo_empresa = s.codigo_empresa AND c.classificacao LIKE s.classificacao || '.%';
  SELECT coalesce(max(codigo_conta_contabil), 0) + 1 INTO codigo FROM quelm_fis.conta_contabil;
  INSERT INTO quelm_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao, classificacao, ativa,
                                        tipo_classificacao)
  SELECT codigo, s.codigo_empresa, s.conta || lpad(n::text, 3, '0'), f.razao_social,
         s.classificacao || '.' || lpad(n::text, 3, '0'), 1, s.tipo_classificacao
    FROM quelm_mat.fornecedor f WHERE f.codigo_fornecedor = p_codigo_fornecedor;
  INSERT INTO quelm_fis.conta_contabil_fornecedor (codigo_conta_contabil, codigo_fornecedor)
  VALUES (codigo, p_codigo_fornecedor);
  DELETE FROM quelm_fis.parametro_fornecedor
   WHERE codigo_empresa = p_codigo_empresa AND codigo_fornecedor = p_codigo_fornecedor;
  INSERT INTO quelm_fis.parametro_fornecedor (id_parametro_fornecedor, codigo_empresa, codigo_fornecedor, codigo_conta_contabil)
  VALUES (nextval('quelm_fis.sq_parametro_fornecedor'), p_codigo_empresa, p_codigo_fornecedor, codigo);
  UPDATE quelm_mat.fornecedor SET codigo_conta_contabil = codigo WHERE codigo_fornecedor = p_codigo_fornecedor;
END $$;

-- PKG_GRUPO_FORNECEDOR.INCLUIR with its codes 0: every family, or every
-- group of the family; the active groups the supplier does not have yet.
CREATE OR REPLACE FUNCTION quelm_mat.pkg_grupo_fornecedor__incluir(p_codigo_familia numeric, p_codigo_fornecedor numeric, p_codigo_grupo numeric)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO quelm_mat.grupo_fornecedor (codigo_fornecedor, codigo_familia, codigo_grupo)
  SELECT p_codigo_fornecedor, g.codigo_familia, g.codigo_grupo
    FROM quelm_mat.grupo g
   WHERE (p_codigo_familia = 0 OR g.codigo_familia = p_codigo_familia)
     AND (p_codigo_grupo = 0 OR g.codigo_grupo = p_codigo_grupo)
     AND coalesce(g.ativo, 1) = 1
     AND NOT EXISTS (SELECT 1 FROM quelm_mat.grupo_fornecedor gf
                      WHERE gf.codigo_fornecedor = p_codigo_fornecedor
                        AND gf.codigo_familia = g.codigo_familia AND gf.codigo_grupo = g.codigo_grupo);
END $$;
