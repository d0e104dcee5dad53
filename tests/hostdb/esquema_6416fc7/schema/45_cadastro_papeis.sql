-- The registry's change log, client pre-registrations, price-table types,
-- units of measure and rural properties.

-- ---------------------------------------------------------------- change log

-- Field changes the host logs for the entity and client tables (read only
-- for the library).
CREATE SEQUENCE quelm.sq_parametro_log;
CREATE TABLE quelm.parametro_log (
  id_parametro_log                 numeric DEFAULT nextval('quelm.sq_parametro_log'),
  data_alteracao                   timestamp(0),
  usuario                          varchar(30),
  nome_tabela                      varchar(61),
  chave_tabela                     varchar(100),
  nome_campo                       varchar(30),
  valor_anterior                   varchar(4000),
  valor_atual                      varchar(4000),
  CONSTRAINT "PK_PARAMETRO_LOG" PRIMARY KEY (id_parametro_log)
);
CREATE INDEX parametro_log_data ON quelm.parametro_log (data_alteracao);

-- ---------------------------------------------------------------- pre-registrations

ALTER TABLE quelm_ven.entidade_pre_cadastro
  ADD COLUMN IF NOT EXISTS id_entidade              numeric,
  ADD COLUMN IF NOT EXISTS razao_social             varchar(200),
  ADD COLUMN IF NOT EXISTS fantasia                 varchar(200),
  ADD COLUMN IF NOT EXISTS endereco                 varchar(200),
  ADD COLUMN IF NOT EXISTS endereco_numero          varchar(20),
  ADD COLUMN IF NOT EXISTS endereco_complemento     varchar(100),
  ADD COLUMN IF NOT EXISTS endereco_bairro          varchar(100),
  ADD COLUMN IF NOT EXISTS cidade                   varchar(100),
  ADD COLUMN IF NOT EXISTS cep                      varchar(9),
  ADD COLUMN IF NOT EXISTS uf                       varchar(2),
  ADD COLUMN IF NOT EXISTS id_pais                  numeric,
  ADD COLUMN IF NOT EXISTS e_mail                   varchar(200),
  ADD COLUMN IF NOT EXISTS caixa_postal             varchar(20),
  ADD COLUMN IF NOT EXISTS fone                     varchar(30),
  ADD COLUMN IF NOT EXISTS fax                      varchar(30),
  ADD COLUMN IF NOT EXISTS celular                  varchar(30),
  ADD COLUMN IF NOT EXISTS contato                  varchar(4000),
  ADD COLUMN IF NOT EXISTS tipo_entidade            varchar(1),
  ADD COLUMN IF NOT EXISTS rg_inscricao             varchar(30),
  ADD COLUMN IF NOT EXISTS inscricao_municipal      varchar(30),
  ADD COLUMN IF NOT EXISTS data_efetivacao          timestamp(0),
  ADD COLUMN IF NOT EXISTS data_cadastro            timestamp(0),
  ADD COLUMN IF NOT EXISTS data_nascimento          timestamp(0),
  ADD COLUMN IF NOT EXISTS data_cancelamento        timestamp(0),
  ADD COLUMN IF NOT EXISTS motivo_cancelamento      varchar(4000),
  ADD COLUMN IF NOT EXISTS sugestao_limite_credito  numeric,
  ADD COLUMN IF NOT EXISTS sequencial_regiao_venda  numeric,
  ADD COLUMN IF NOT EXISTS sequencial_tabela_preco  numeric,
  ADD COLUMN IF NOT EXISTS observacao               varchar(4000),
  ADD COLUMN IF NOT EXISTS usuario_criacao_efetiva  varchar(30);
CREATE SEQUENCE quelm_ven.sq_entidade_pre_cadastro START 5001;
CREATE INDEX ven_entidade_pre_cadastro_situacao ON quelm_ven.entidade_pre_cadastro (situacao);
ALTER TABLE quelm_fin.representante
  ADD COLUMN IF NOT EXISTS nome varchar(200);

-- PKG_ENTIDADE.EFETIVAR_PRE_CADASTRO_CLIENTE: the pending pre-registration
-- becomes an entity with its client row and client relation; the new
-- entity's id is stored in the pre-registration.
CREATE OR REPLACE FUNCTION quelm_ven.pkg_entidade__efetivar_pre_cadastro_cliente(p_id_entidade_pre_cadastro numeric)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  p quelm_ven.entidade_pre_cadastro%ROWTYPE;
  v_id numeric;
  v_tipo numeric;
BEGIN
  SELECT * INTO p FROM quelm_ven.entidade_pre_cadastro
   WHERE id_entidade_pre_cadastro = p_id_entidade_pre_cadastro FOR UPDATE;
  IF NOT FOUND OR p.situacao IS DISTINCT FROM 'P' THEN
    RAISE EXCEPTION 'ORA-20001: Pré-cadastro % não está pendente.', p_id_entidade_pre_cadastro;
  END IF;
  v_id := nextval('quelm_ven.sq_entidade');
  INSERT INTO quelm_ven.entidade (id_entidade, codigo_entidade, nome, fantasia, endereco, numero, complemento_endereco,
                                  bairro, cidade, cep, uf, id_pais, e_mail, caixa_postal, fone, fax, celular, contato,
                                  tipo_entidade, cpf_cnpj, rg_inscricao, inscricao_municipal, data_nascimento,
                                  observacao, aprovacao, ativa, regime_especial, documento_temporario,
                                  simples_nacional, nao_contribuinte_icms, parte_relacionada, data_cadastro, usuario)
  VALUES (v_id, v_id, coalesce(p.razao_social, p.nome), p.fantasia, p.endereco, p.endereco_numero,
          p.endereco_complemento, p.endereco_bairro, p.cidade, p.cep, p.uf, p.id_pais, p.e_mail, p.caixa_postal,
          p.fone, p.fax, p.celular, p.contato, coalesce(p.tipo_entidade, p.tipo_pessoa), p.cpf_cnpj, p.rg_inscricao,
          p.inscricao_municipal, p.data_nascimento, p.observacao, 'S', 1, 0, 0, 0, 0, 0, date_trunc('day', now()),
          upper(current_user));
  INSERT INTO quelm_fin.cliente (codigo_cliente, id_entidade, razao_social, nome_fantazia, tipo_pessoa, cgc,
                                 inscricao_estadual, cep, endereco, numero, bairro, cidade, uf, e_mail, fone, fax,
                                 caixa_postal, limite_credito, sequencial_situacao_cliente, tipo_troca,
                                 id_especie_cobranca, origem, data_cadastro)
  VALUES (v_id, v_id, coalesce(p.razao_social, p.nome), p.fantasia, coalesce(p.tipo_entidade, p.tipo_pessoa),
          p.cpf_cnpj, p.rg_inscricao, p.cep, p.endereco, p.endereco_numero, p.endereco_bairro, p.cidade, p.uf,
          p.e_mail, p.fone, p.fax, p.caixa_postal, p.sugestao_limite_credito, 1, 'ND', 1, 'P', now());
  SELECT id_tipo_entidade INTO v_tipo FROM quelm_ven.tipo_entidade WHERE codigo_tipo_entidade = 1;
  INSERT INTO quelm_ven.relacionamento_entidade (id_relacionamento_entidade, id_entidade, id_tipo_entidade)
  VALUES (nextval('quelm_ven.sq_relacionamento_entidade'), v_id, v_tipo);
  UPDATE quelm_ven.entidade_pre_cadastro
     SET situacao = 'E', id_entidade = v_id, data_efetivacao = now(), usuario_criacao_efetiva = upper(current_user)
   WHERE id_entidade_pre_cadastro = p_id_entidade_pre_cadastro;
END $$;

-- ---------------------------------------------------------------- price-table types

CREATE TABLE quelm_ger.tipo_alcada (
  id_tipo_alcada                   numeric,
  descricao                        varchar(200),
  CONSTRAINT "PK_TIPO_ALCADA" PRIMARY KEY (id_tipo_alcada)
);
ALTER TABLE quelm_ven.tipo_tabela
  ADD COLUMN IF NOT EXISTS necessita_aprovacao     numeric DEFAULT 0,
  ADD COLUMN IF NOT EXISTS necessita_permissao     numeric DEFAULT 0,
  ADD COLUMN IF NOT EXISTS id_tipo_alcada          numeric,
  ADD COLUMN IF NOT EXISTS permitir_alterar_preco  numeric DEFAULT 1,
  ADD COLUMN IF NOT EXISTS tabela_custo            numeric DEFAULT 0,
  ADD COLUMN IF NOT EXISTS tabela_venda            numeric DEFAULT 1,
  ADD COLUMN IF NOT EXISTS campanha_venda          numeric DEFAULT 0;
CREATE INDEX ven_tipo_tabela_alcada ON quelm_ven.tipo_tabela (id_tipo_alcada);

-- ---------------------------------------------------------------- units of measure

-- FATOR is the quantity kind: "I" integer, "D" decimal.
ALTER TABLE quelm_mat.unidade_medida ALTER COLUMN fator TYPE varchar(1) USING fator::varchar;
CREATE UNIQUE INDEX mat_unidade_medida_cte ON quelm_mat.unidade_medida (unidade_medida_cte);

-- ---------------------------------------------------------------- rural properties

ALTER TABLE quelm_agr.variedade
  ADD COLUMN IF NOT EXISTS id_variedade numeric;
CREATE UNIQUE INDEX agr_variedade_id ON quelm_agr.variedade (id_variedade);
CREATE UNIQUE INDEX agr_cultura_codigo ON quelm_agr.cultura (codigo_cultura);
ALTER TABLE quelm_agr.posto_coleta
  ADD COLUMN IF NOT EXISTS id_posto_coleta numeric;

CREATE TABLE quelm_agr.propriedade_rural (
  id_propriedade_rural             numeric,
  codigo_propriedade_rural         numeric,
  id_entidade                      numeric,
  nome                             varchar(200),
  endereco                         varchar(200),
  numero                           varchar(20),
  complemento                      varchar(100),
  bairro                           varchar(100),
  cidade                           varchar(100),
  uf                               varchar(2),
  cep                              varchar(9),
  fone                             varchar(30),
  celular                          varchar(30),
  inscricao_estadual               varchar(30),
  cartorio                         varchar(200),
  cidade_cartorio                  varchar(100),
  uf_cartorio                      varchar(2),
  fone_cartorio                    varchar(30),
  area_total                       numeric,
  unidade_area                     varchar(30),
  area_propria                     numeric,
  area_arrendada                   numeric,
  produtos_usados                  varchar(4000),
  coordenada_geo_referenciada      varchar(100),
  produtividade                    numeric,
  unidade_produtividade            varchar(30),
  agronomo                         varchar(200),
  fone_agronomo                    varchar(30),
  celular_agronomo                 varchar(30),
  contato_agronomo                 varchar(200),
  plantio_direto                   numeric,
  nivel_tecnologico                varchar(100),
  agricultura_precisao             varchar(200),
  possui_agricultura_precisao      numeric,
  responsavel_tecnico              varchar(200),
  fone_responsavel_tecnico         varchar(30),
  administrador                    varchar(200),
  fone_administrador               varchar(30),
  comprador                        varchar(200),
  fone_comprador                   varchar(30),
  nome_grupo                       varchar(200),
  tipo_posse                       varchar(1),
  id_posto_coleta                  numeric,
  CONSTRAINT "PK_AGR_PROPRIEDADE_RURAL" PRIMARY KEY (id_propriedade_rural)
);
CREATE INDEX agr_propriedade_rural_entidade ON quelm_agr.propriedade_rural (id_entidade);

CREATE TABLE quelm_agr.propriedade_rural_cultura (
  id_propriedade_rural_cultura     numeric,
  id_propriedade_rural             numeric,
  id_cultura                       numeric,
  id_variedade                     numeric,
  safra_safrinha                   numeric,
  area_plantio                     numeric,
  unidade_plantio                  varchar(30),
  produtividade_estimada           numeric,
  unidade_produtividade            varchar(30),
  CONSTRAINT "PK_PROPRIEDADE_RURAL_CULTURA" PRIMARY KEY (id_propriedade_rural_cultura)
);
CREATE INDEX agr_propriedade_rural_cultura_prop ON quelm_agr.propriedade_rural_cultura (id_propriedade_rural);

CREATE TABLE quelm_agr.talhao (
  id_talhao                        numeric,
  id_propriedade_rural             numeric,
  nome                             varchar(200),
  area                             numeric,
  unidade_area                     varchar(30),
  coordenada_geo_referenciada      varchar(100),
  id_cultura_anterior              numeric,
  id_variedade_anterior            numeric,
  id_cultura_atual                 numeric,
  id_variedade_atual               numeric,
  CONSTRAINT "PK_TALHAO" PRIMARY KEY (id_talhao)
);
CREATE INDEX agr_talhao_prop ON quelm_agr.talhao (id_propriedade_rural);

CREATE TABLE quelm_agr.socio (
  id_socio                         numeric,
  id_propriedade_rural             numeric,
  nome                             varchar(200),
  documento                        varchar(30),
  percentual_capital               numeric,
  CONSTRAINT "PK_SOCIO" PRIMARY KEY (id_socio)
);
CREATE INDEX agr_socio_prop ON quelm_agr.socio (id_propriedade_rural);

ALTER TABLE quelm_agr.propriedade_rural_arrendat
  ADD COLUMN IF NOT EXISTS id_propriedade_rural_arrendat   numeric,
  ADD COLUMN IF NOT EXISTS validade_contrato               numeric,
  ADD COLUMN IF NOT EXISTS numero_registro                 varchar(100),
  ADD COLUMN IF NOT EXISTS nome_proprietario_arrendatario  varchar(200),
  ADD COLUMN IF NOT EXISTS valor_custo_contrato            numeric,
  ADD CONSTRAINT "PK_PROPRIEDADE_RURAL_ARRENDAT" PRIMARY KEY (id_propriedade_rural_arrendat);
CREATE INDEX agr_arrendat_prop ON quelm_agr.propriedade_rural_arrendat (id_propriedade_rural);

ALTER TABLE quelm_agr.propriedade_rural_matricula
  ADD COLUMN IF NOT EXISTS id_propriedade_rural_matricula  numeric,
  ADD COLUMN IF NOT EXISTS numero_matricula                varchar(100),
  ADD COLUMN IF NOT EXISTS area_plantada                   numeric,
  ADD COLUMN IF NOT EXISTS area_total                      numeric,
  ADD CONSTRAINT "PK_PROPRIEDADE_RURAL_MATRICULA" PRIMARY KEY (id_propriedade_rural_matricula);
CREATE INDEX agr_matricula_prop ON quelm_agr.propriedade_rural_matricula (id_propriedade_rural);
