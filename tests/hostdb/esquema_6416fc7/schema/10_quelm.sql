-- Core schema QUELM: session hand-over, configuration, user preferences,
-- document selection lists, the session package PKG_QUELM and the shared
-- stand-alone functions.
CREATE SCHEMA IF NOT EXISTS quelm;

-- Rows the host writes before handing its session over.
CREATE TABLE quelm.quelm_session (
  name    varchar(100) NOT NULL,
  c_value varchar(4000),
  n_value numeric
);

-- Keys of the documents selected for printing, by list (CHAVE).
CREATE TABLE quelm.clausula_in (
  chave  numeric NOT NULL,
  numero numeric NOT NULL
);
CREATE INDEX clausula_in_chave ON quelm.clausula_in (chave, numero);

-- The installation's configuration: one row, read column by column.
CREATE TABLE quelm.config_quelm (
  codigo_pais_empresa            numeric,
  nomenclatura_registro_exterior varchar(30),
  exterior_nomenclatura_fisica   varchar(30),
  exterior_mascara_pessoa_jurid  varchar(30),
  exterior_mascara_pessoa_fisica varchar(30),
  valida_ruc_registro_exterior   numeric,
  analise_credito_terceiros      numeric,
  utiliza_webservice_cep         numeric,
  utiliza_telemarketing          numeric,
  obrigatoriedade_telefone       numeric,
  entidade_inicio_valida_email   timestamp(0),
  mascara_cnpj                   varchar(30),
  mascara_cpf                    varchar(30),
  validar_cnpj_cpf               numeric,
  validar_inscricao_estadual     numeric,
  utiliza_controle_cnpj_temp     numeric,
  aprovacao_limite_credito       numeric,
  validar_endereco_cliente       numeric,
  utiliza_folha_pagamento        numeric,
  calculo_faturamento            varchar(20),
  tabela_pauta                   numeric,
  impressao_vencimento_fat       varchar(1),
  controla_formulario            numeric,
  codigo_cooperativa             numeric,
  atualiza_consumidor_final      numeric,
  codigo_funcao_motorista        numeric,
  codigo_re_funcionario          varchar(1),
  controla_dependente            numeric,
  lotes_abate_manual_reservados  numeric,
  cliente_fornecedor             numeric,
  conta                          varchar(30),
  codigo_conta_contabil          numeric,
  descricao_conta                varchar(200),
  cte_valida_cad_subcontratado   numeric,
  cte_codigo_empenho_ciot        numeric,
  cte_codigo_empenho_cf          numeric,
  cte_especie_titulo_ciot        numeric,
  cte_empresa_titulo_ciot        numeric,
  cte_especie_titulo_cf          numeric,
  cte_empresa_titulo_cf          numeric
);

-- Answers of the taxpayer-registry gateway, kept for a day. DATA is the
-- server's clock at insertion (SYSDATE), which the cache test compares with.
CREATE TABLE quelm.cache_cadastro (
  cnpj varchar(18) NOT NULL,
  uf   varchar(2) NOT NULL,
  xml  text,
  data timestamp(0) DEFAULT quelm_compat.sysdate() NOT NULL
);

-- Check-box preferences per database user and form (an ini text).
CREATE SEQUENCE quelm.sq_preferencia_usuario;
CREATE TABLE quelm.preferencia_usuario (
  id_preferencia_usuario numeric NOT NULL,
  username               varchar(30) NOT NULL,
  form                   varchar(100) NOT NULL,
  preferencia            bytea,
  CONSTRAINT "PK_PREFERENCIA_USUARIO" PRIMARY KEY (id_preferencia_usuario),
  CONSTRAINT "UK_PREFERENCIA_USUARIO" UNIQUE (username, form)
);

-- PKG_QUELM: the company of the session and the editor rights of the user.
-- Package state lives in session settings (quelm.*).
CREATE FUNCTION quelm.pkg_quelm__set_empresa(p_codigo_empresa numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF p_codigo_empresa IS NULL THEN
    RAISE EXCEPTION 'ORA-20001: Empresa não informada.';
  END IF;
  PERFORM set_config('quelm.empresa', p_codigo_empresa::text, false);
END $$;

CREATE FUNCTION quelm.pkg_quelm__get_empresa() RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT nullif(current_setting('quelm.empresa', true), '')::numeric
$$;

-- 1 = denied. Nothing denies by default; a session (or a test) may set
-- quelm.no_insert / quelm.no_update / quelm.no_delete to 1.
CREATE FUNCTION quelm.pkg_quelm__get_no_insert() RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT coalesce(nullif(current_setting('quelm.no_insert', true), ''), '0')::numeric $$;
CREATE FUNCTION quelm.pkg_quelm__get_no_update() RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT coalesce(nullif(current_setting('quelm.no_update', true), ''), '0')::numeric $$;
CREATE FUNCTION quelm.pkg_quelm__get_no_delete() RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT coalesce(nullif(current_setting('quelm.no_delete', true), ''), '0')::numeric $$;

-- Session formats the host expects: dates DD/MM/YYYY, "," as decimal mark.
CREATE FUNCTION quelm.set_nls_parameters() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM set_config('quelm.nls_date_format', 'DD/MM/YYYY', false);
  PERFORM set_config('quelm.nls_numeric_characters', ',.', false);
END $$;

-- PKG_ERRO.MENSAGEM_ERRO: the user text for a raw database message.
CREATE FUNCTION quelm.pkg_erro__mensagem_erro(p_mensagem text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  m text;
BEGIN
  IF p_mensagem IS NULL THEN
    RETURN NULL;
  END IF;
  IF p_mensagem ~ 'ORA-00001' THEN
    RETURN 'Registro já cadastrado (chave duplicada).';
  ELSIF p_mensagem ~ 'ORA-02292' THEN
    RETURN 'Registro possui dependentes e não pode ser excluído.';
  ELSIF p_mensagem ~ 'ORA-02291' THEN
    RETURN 'Registro relacionado não encontrado.';
  ELSIF p_mensagem ~ 'ORA-01400' THEN
    RETURN 'Campo obrigatório não informado.';
  ELSIF p_mensagem ~ 'ORA-00054' THEN
    RETURN 'O registro está em uso por outro usuário. Aguarde alguns instantes e tente novamente.';
  END IF;
  -- Application errors: the text after the code, up to the next ORA line.
  m := substring(p_mensagem FROM 'ORA-20[0-9]{3}: ([^\r\n]*)');
  IF m IS NOT NULL THEN
    RETURN m;
  END IF;
  RETURN p_mensagem;
END $$;

-- The digits of a text.
CREATE FUNCTION quelm.so_numero(p_texto text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(regexp_replace(p_texto, '[^0-9]', '', 'g'), '') $$;

-- A CNPJ written NN.NNN.NNN/NNNN-NN; a text without digits comes back as it was.
CREATE FUNCTION quelm.formata_cnpj(p_cnpj text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  d text := regexp_replace(coalesce(p_cnpj, ''), '[^0-9]', '', 'g');
BEGIN
  IF d = '' THEN
    RETURN p_cnpj;
  END IF;
  d := lpad(d, 14, '0');
  RETURN substr(d, 1, 2) || '.' || substr(d, 3, 3) || '.' || substr(d, 6, 3) || '/' ||
         substr(d, 9, 4) || '-' || substr(d, 13, 2);
END $$;

-- A CPF written NNN.NNN.NNN-NN; a text without digits comes back as it was.
CREATE FUNCTION quelm.formata_cpf(p_cpf text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  d text := regexp_replace(coalesce(p_cpf, ''), '[^0-9]', '', 'g');
BEGIN
  IF d = '' THEN
    RETURN p_cpf;
  END IF;
  d := lpad(d, 11, '0');
  RETURN substr(d, 1, 3) || '.' || substr(d, 4, 3) || '.' || substr(d, 7, 3) || '-' || substr(d, 10, 2);
END $$;

-- A state registration or RG for printing: digits grouped by threes from the
-- right; a text that is not all digits comes back as it was.
CREATE FUNCTION quelm.formata_rg_inscricao(p_texto text, p_tipo_pessoa text, p_uf text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  d text := p_texto;
  r text := '';
BEGIN
  IF d IS NULL OR d !~ '^[0-9]+$' THEN
    RETURN p_texto;
  END IF;
  WHILE char_length(d) > 3 LOOP
    r := '.' || right(d, 3) || r;
    d := left(d, char_length(d) - 3);
  END LOOP;
  RETURN d || r;
END $$;

-- Position of the first occurrence of p_busca in p_texto (1-based), 0 when absent.
CREATE FUNCTION quelm.pos(p_texto text, p_busca text) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN p_texto IS NULL OR p_busca IS NULL THEN NULL
                                        ELSE strpos(p_texto, p_busca)::numeric END $$;

-- 1 when the session user may work with the company (every existing company).
CREATE FUNCTION quelm.permissao_empresa(p_codigo_empresa numeric) RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN CASE WHEN EXISTS (SELECT 1 FROM quelm_fis.empresa e WHERE e.codigo_empresa = p_codigo_empresa)
              THEN 1 ELSE 0 END;
END $$;

-- PIS/PASEP check digit: 1 valid, 0 invalid.
CREATE FUNCTION quelm.valida_pis(p_pis text) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  d text := regexp_replace(coalesce(p_pis, ''), '[^0-9]', '', 'g');
  w int[] := ARRAY[3, 2, 9, 8, 7, 6, 5, 4, 3, 2];
  s int := 0;
  dv int;
BEGIN
  IF length(d) <> 11 THEN
    RETURN 0;
  END IF;
  FOR i IN 1..10 LOOP
    s := s + substr(d, i, 1)::int * w[i];
  END LOOP;
  dv := 11 - s % 11;
  IF dv >= 10 THEN
    dv := 0;
  END IF;
  RETURN CASE WHEN dv = substr(d, 11, 1)::int THEN 1 ELSE 0 END;
END $$;
