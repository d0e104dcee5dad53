-- Schema QUELM_FIS: fiscal and accounting: companies, charts of accounts, taxes.
CREATE SCHEMA IF NOT EXISTS quelm_fis;

CREATE TABLE quelm_fis.classificacao_fiscal (
  codigo_classificacao             varchar(30),
  codigo_ncm                       varchar(30),
  id_classificacao_fiscal          numeric,
  CONSTRAINT "PK_CLASSIFICACAO_FISCAL" PRIMARY KEY (id_classificacao_fiscal)
);

CREATE TABLE quelm_fis.conta_contabil (
  descricao                        varchar(200),
  codigo_conta_contabil            numeric,
  conta                            varchar(30),
  codigo_empresa                   numeric,
  ativa                            numeric,
  classificacao                    varchar(30),
  tipo_classificacao               varchar(20),
  CONSTRAINT "PK_CONTA_CONTABIL" PRIMARY KEY (codigo_conta_contabil)
);

CREATE TABLE quelm_fis.conta_contabil_cliente (
  codigo_conta_contabil            numeric,
  codigo_cliente                   numeric
);

CREATE TABLE quelm_fis.conta_contabil_fornecedor (
  codigo_conta_contabil            numeric,
  codigo_fornecedor                numeric
);

CREATE TABLE quelm_fis.empresa (
  razao_social                     varchar(200),
  ramo_atividade                   varchar(100),
  logotipo                         bytea,
  codigo_empresa                   numeric,
  cgc                              varchar(18),
  uf                               varchar(2),
  CONSTRAINT "PK_EMPRESA" PRIMARY KEY (codigo_empresa)
);

CREATE TABLE quelm_fis.filial (
  codigo_empresa                   numeric,
  codigo_empresa_filial            numeric
);

CREATE TABLE quelm_fis.historico (
  id_historico                     numeric,
  codigo_historico                 numeric,
  descricao                        varchar(200),
  CONSTRAINT "PK_HISTORICO" PRIMARY KEY (id_historico)
);

CREATE TABLE quelm_fis.inconsistencia_contabilizacao (
  descricao_erro                   varchar(4000),
  data                             timestamp(0),
  especie                          varchar(30),
  chave                            numeric,
  documento                        numeric,
  codigo_empresa                   numeric
);

CREATE TABLE quelm_fis.pais (
  codigo_pais                      numeric,
  descricao                        varchar(200),
  CONSTRAINT "PK_PAIS" PRIMARY KEY (codigo_pais)
);

CREATE TABLE quelm_fis.parametro_cliente (
  codigo_empresa                   numeric,
  codigo_conta_contabil            numeric,
  codigo_cliente                   numeric,
  id_parametro_cliente             numeric,
  CONSTRAINT "PK_PARAMETRO_CLIENTE" PRIMARY KEY (id_parametro_cliente)
);

CREATE TABLE quelm_fis.parametro_fornecedor (
  id_parametro_fornecedor          numeric,
  codigo_empresa                   numeric,
  codigo_fornecedor                numeric,
  codigo_conta_contabil            numeric,
  CONSTRAINT "PK_PARAMETRO_FORNECEDOR" PRIMARY KEY (id_parametro_fornecedor)
);

CREATE TABLE quelm_fis.seguradora (
  id_seguradora                    numeric,
  CONSTRAINT "PK_SEGURADORA" PRIMARY KEY (id_seguradora)
);

CREATE TABLE quelm_fis.tipo_imposto (
  descricao                        varchar(200),
  codigo_tipo_imposto              numeric,
  CONSTRAINT "PK_TIPO_IMPOSTO" PRIMARY KEY (codigo_tipo_imposto)
);

CREATE TABLE quelm_fis.tributacao_saida (
  base_calculo                     numeric,
  imposto_debitado                 numeric,
  sequencial_nota_saida            numeric,
  codigo_tipo_imposto              numeric,
  aliquota                         numeric,
  codigo_natureza_operacao         numeric,
  observacao                       varchar(4000)
);

CREATE SEQUENCE quelm_fis.sq_parametro_cliente;
CREATE SEQUENCE quelm_fis.sq_parametro_fornecedor;

-- PKG_CONTA_CONTABIL: 1 when another account of the company hangs below
-- this one in the classification tree (classification prefix + "."), else 0.
CREATE FUNCTION quelm_fis.pkg_conta_contabil__possui_filhos(p_codigo_conta_contabil numeric) RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN CASE WHEN EXISTS (
    SELECT 1 FROM quelm_fis.conta_contabil c, quelm_fis.conta_contabil f
     WHERE c.codigo_conta_contabil = p_codigo_conta_contabil
       AND f.codigo_empresa = c.codigo_empresa
       AND f.classificacao LIKE c.classificacao || '.%') THEN 1 ELSE 0 END;
END $$;

-- PKG_INCONSISTENCIA_CONTABIL: the accounting routines write their
-- inconsistencies straight into INCONSISTENCIA_CONTABILIZACAO; the package
-- keeps no state of its own here.
CREATE FUNCTION quelm_fis.pkg_inconsistencia_contabil__grava_inconsistencia() RETURNS void
LANGUAGE plpgsql AS $$ BEGIN NULL; END $$;
CREATE FUNCTION quelm_fis.pkg_inconsistencia_contabil__zera_inconsistencia() RETURNS void
LANGUAGE plpgsql AS $$ BEGIN NULL; END $$;

-- PKG_PARAMETRO_CLIENTE / PKG_PARAMETRO_FORNECEDOR: accounts per company.
CREATE FUNCTION quelm_fis.pkg_parametro_cliente__existe_conta_contabil_cliente(p_codigo_empresa numeric, p_codigo_cliente numeric)
RETURNS numeric LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN CASE WHEN EXISTS (SELECT 1 FROM quelm_fis.parametro_cliente p
                            WHERE p.codigo_empresa = p_codigo_empresa AND p.codigo_cliente = p_codigo_cliente
                              AND p.codigo_conta_contabil IS NOT NULL) THEN 1 ELSE 0 END;
END $$;
CREATE FUNCTION quelm_fis.pkg_parametro_cliente__existe_conta_vinculada(p_codigo_empresa numeric, p_codigo_cliente numeric)
RETURNS numeric LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN quelm_fis.pkg_parametro_cliente__existe_conta_contabil_cliente(p_codigo_empresa, p_codigo_cliente);
END $$;
CREATE FUNCTION quelm_fis.pkg_parametro_cliente__insere_conta_analitica_cliente(
  p_codigo_empresa numeric, p_codigo_cliente numeric, p_codigo_conta_sintetica numeric)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  IF quelm_fis.pkg_parametro_cliente__existe_conta_contabil_cliente(p_codigo_empresa, p_codigo_cliente) = 0 THEN
    INSERT INTO quelm_fis.parametro_cliente (id_parametro_cliente, codigo_empresa, codigo_cliente, codigo_conta_contabil)
    VALUES (nextval('quelm_fis.sq_parametro_cliente'), p_codigo_empresa, p_codigo_cliente, p_codigo_conta_sintetica);
  END IF;
END $$;
CREATE FUNCTION quelm_fis.pkg_parametro_fornecedor__existe_conta_contabil_fornec(p_codigo_empresa numeric, p_codigo_fornecedor numeric)
RETURNS numeric LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN CASE WHEN EXISTS (SELECT 1 FROM quelm_fis.parametro_fornecedor p
                            WHERE p.codigo_empresa = p_codigo_empresa AND p.codigo_fornecedor = p_codigo_fornecedor
                              AND p.codigo_conta_contabil IS NOT NULL) THEN 1 ELSE 0 END;
END $$;
CREATE FUNCTION quelm_fis.pkg_parametro_fornecedor__existe_conta_vinculada(p_codigo_empresa numeric, p_codigo_fornecedor numeric)
RETURNS numeric LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN quelm_fis.pkg_parametro_fornecedor__existe_conta_contabil_fornec(p_codigo_empresa, p_codigo_fornecedor);
END $$;
CREATE FUNCTION quelm_fis.pkg_parametro_fornecedor__insere_conta_analitica_fornec(
  p_codigo_empresa numeric, p_codigo_fornecedor numeric, p_codigo_conta_sintetica numeric)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  IF quelm_fis.pkg_parametro_fornecedor__existe_conta_contabil_fornec(p_codigo_empresa, p_codigo_fornecedor) = 0 THEN
    INSERT INTO quelm_fis.parametro_fornecedor (id_parametro_fornecedor, codigo_empresa, codigo_fornecedor, codigo_conta_contabil)
    VALUES (nextval('quelm_fis.sq_parametro_fornecedor'), p_codigo_empresa, p_codigo_fornecedor, p_codigo_conta_sintetica);
  END IF;
END $$;

-- Taxes of an outgoing invoice, from its tax rows (type 1 ICMS, 2 IPI,
-- 3 ICMS substitution).
CREATE FUNCTION quelm_fis.imposto_saida__(p_nota numeric, p_tipo numeric, p_base boolean) RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN coalesce((SELECT sum(CASE WHEN p_base THEN t.base_calculo ELSE t.imposto_debitado END)
                     FROM quelm_fis.tributacao_saida t
                    WHERE t.sequencial_nota_saida = p_nota AND t.codigo_tipo_imposto = p_tipo), 0);
END $$;
CREATE FUNCTION quelm_fis.base_icms(p_nota numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT quelm_fis.imposto_saida__(p_nota, 1, true) $$;
CREATE FUNCTION quelm_fis.valor_icms(p_nota numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT quelm_fis.imposto_saida__(p_nota, 1, false) $$;
CREATE FUNCTION quelm_fis.valor_ipi(p_nota numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT quelm_fis.imposto_saida__(p_nota, 2, false) $$;
CREATE FUNCTION quelm_fis.base_icms_substituicao(p_nota numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT quelm_fis.imposto_saida__(p_nota, 3, true) $$;
CREATE FUNCTION quelm_fis.valor_icms_substituicao(p_nota numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT quelm_fis.imposto_saida__(p_nota, 3, false) $$;
CREATE FUNCTION quelm_fis.aliquota_icms(p_nota numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT coalesce(max(t.aliquota), 0) FROM quelm_fis.tributacao_saida t
   WHERE t.sequencial_nota_saida = p_nota AND t.codigo_tipo_imposto = 1
$$;
-- Entry invoices carry no tax rows here.
CREATE FUNCTION quelm_fis.base_icms_substituicao_entr(p_nota_entrada numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT 0::numeric $$;
CREATE FUNCTION quelm_fis.valor_icms_substituicao_entr(p_nota_entrada numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT 0::numeric $$;

-- Units of measure of the CT-e layout.
CREATE VIEW quelm_fis.v_cte_unidade_medida (codigo_unidade_medida, descricao) AS
  SELECT v.codigo::varchar(2), v.descricao::varchar(60)
    FROM (VALUES ('00', 'M3'), ('01', 'KG'), ('02', 'TON'), ('03', 'UNIDADE'), ('04', 'LITROS'), ('05', 'MMBTU'))
         AS v(codigo, descricao);

-- Company data that the certificate form's statements read.
ALTER TABLE quelm_fis.empresa
  ADD COLUMN IF NOT EXISTS cidade                 varchar(100),
  ADD COLUMN IF NOT EXISTS endereco               varchar(200),
  ADD COLUMN IF NOT EXISTS estabelecimento_origem varchar(200),
  ADD COLUMN IF NOT EXISTS sif                    varchar(30);

-- The key an entity refers to its country by.
ALTER TABLE quelm_fis.pais
  ADD COLUMN IF NOT EXISTS id_pais numeric;
