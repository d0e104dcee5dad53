-- Schema QUELM_FIN: finance and clients: clients and their sub-records, postal codes, towns, receivable titles.
CREATE SCHEMA IF NOT EXISTS quelm_fin;

CREATE TABLE quelm_fin.anexo_cliente (
  nome_anexo                       varchar(200),
  id_anexo                         numeric,
  anexo                            bytea
);

CREATE TABLE quelm_fin.cep (
  cep                              varchar(9),
  codigo_cidade                    numeric,
  logradouro                       varchar(200),
  bairro                           varchar(200),
  CONSTRAINT "PK_CEP" PRIMARY KEY (cep)
);

CREATE TABLE quelm_fin.cidade (
  descricao                        varchar(200),
  id_cidade                        numeric,
  codigo                           numeric,
  uf                               varchar(2),
  codigo_municipio_ibge            numeric,
  CONSTRAINT "PK_CIDADE" PRIMARY KEY (id_cidade)
);

CREATE TABLE quelm_fin.cidade_regiao (
  id_cidade_regiao                 numeric,
  km_rota                          numeric,
  id_cidade                        numeric,
  CONSTRAINT "PK_CIDADE_REGIAO" PRIMARY KEY (id_cidade_regiao)
);

CREATE TABLE quelm_fin.cliente (
  codigo_conta_contabil            numeric,
  horario_recebimento              varchar(100),
  codigo_cliente                   numeric,
  inscricao_estadual               varchar(100),
  tipo_pessoa                      varchar(20),
  razao_social                     varchar(200),
  cgc                              varchar(18),
  nome_fantazia                    varchar(200),
  consumidor_final                 numeric,
  limite_credito                   numeric,
  tipo_troca                       varchar(20),
  id_especie_cobranca              numeric,
  sequencial_situacao_cliente      numeric,
  CONSTRAINT "PK_CLIENTE" PRIMARY KEY (codigo_cliente),
  CONSTRAINT "FIN0010_0051" CHECK (sequencial_situacao_cliente IS NOT NULL),
  CONSTRAINT "FIN0010_0060" CHECK (tipo_troca IS NOT NULL),
  CONSTRAINT "FIN0010_0057" CHECK (id_especie_cobranca IS NOT NULL)
);

CREATE TABLE quelm_fin.cliente_cnd (
  codigo_cliente                   numeric,
  data_validade                    timestamp(0)
);

CREATE TABLE quelm_fin.cliente_contato (
  codigo_cliente                   numeric
);

CREATE TABLE quelm_fin.cliente_documentos (
  id_tipo_cadastro_documento       numeric,
  codigo_cliente                   numeric
);

CREATE TABLE quelm_fin.cliente_etiqueta (
  id_layout_exp                    numeric,
  codigo_cliente                   numeric
);

CREATE TABLE quelm_fin.cliente_niveis (
  id_cliente_niveis                numeric,
  descricao                        varchar(200),
  CONSTRAINT "PK_CLIENTE_NIVEIS" PRIMARY KEY (id_cliente_niveis)
);

CREATE TABLE quelm_fin.cliente_proprietario (
  id_cliente_proprietario          numeric,
  percentual                       numeric,
  codigo_cliente                   numeric,
  CONSTRAINT "PK_CLIENTE_PROPRIETARIO" PRIMARY KEY (id_cliente_proprietario)
);

CREATE TABLE quelm_fin.cliente_representante (
  id_cliente_representante         numeric,
  codigo_cliente                   numeric,
  data_exclusao                    timestamp(0),
  codigo_representante             numeric,
  usuario_exclusao                 varchar(30),
  dia_visita                       numeric,
  dia_visita2                      numeric,
  dia_mes_visita                   numeric,
  CONSTRAINT "PK_CLIENTE_REPRESENTANTE" PRIMARY KEY (id_cliente_representante)
);

CREATE TABLE quelm_fin.cliente_tabela_preco (
  sequencial_tabela_preco          numeric,
  codigo_cliente                   numeric
);

CREATE TABLE quelm_fin.cliente_tamanho (
  id_cliente_tamanho               numeric,
  descricao                        varchar(200),
  CONSTRAINT "PK_CLIENTE_TAMANHO" PRIMARY KEY (id_cliente_tamanho)
);

CREATE TABLE quelm_fin.especie_cobranca (
  descricao                        varchar(200),
  id_especie_cobranca              numeric,
  tipo                             varchar(20),
  CONSTRAINT "PK_ESPECIE_COBRANCA" PRIMARY KEY (id_especie_cobranca)
);

CREATE TABLE quelm_fin.especie_cobranca_repres (
  id_especie_cobranca              numeric
);

CREATE TABLE quelm_fin.grupo_cliente (
  codigo_familia                   numeric,
  codigo_cliente                   numeric,
  codigo_grupo                     numeric,
  CONSTRAINT "FIN0485_0004" UNIQUE (codigo_cliente, codigo_familia, codigo_grupo)
);

CREATE TABLE quelm_fin.hist_bloqueio_representante (
  tipo                             varchar(20),
  id_historico_bloqueio            numeric,
  codigo_representante             numeric
);

CREATE TABLE quelm_fin.indice (
  codigo_indice                    numeric,
  mascara                          varchar(100),
  descricao                        varchar(200),
  CONSTRAINT "PK_INDICE" PRIMARY KEY (codigo_indice)
);

CREATE TABLE quelm_fin.instrucao_cobranca (
  descricao                        varchar(200),
  tipo_complemento                 varchar(20),
  codigo_instrucao_cobranca        numeric,
  CONSTRAINT "PK_INSTRUCAO_COBRANCA" PRIMARY KEY (codigo_instrucao_cobranca)
);

CREATE TABLE quelm_fin.limite_solicitacao (
  situacao                         varchar(20),
  id_limite_solicitacao            numeric,
  codigo_cliente                   numeric,
  data                             timestamp(0),
  usuario                          varchar(30),
  valor_solicitado                 numeric,
  motivo                           varchar(200),
  origem                           varchar(20),
  CONSTRAINT "PK_LIMITE_SOLICITACAO" PRIMARY KEY (id_limite_solicitacao)
);

CREATE TABLE quelm_fin.ocorrencia_cliente (
  nome_arquivo                     varchar(200),
  sequencial_ocorrencia_cliente    numeric,
  arquivo                          bytea,
  arquivo_ocorrencia               varchar(100),
  codigo_cliente                   numeric,
  data                             timestamp(0),
  data_criacao                     timestamp(0),
  tipo_consulta                    varchar(20),
  tipo_ocorrencia                  varchar(20),
  historico                        varchar(100),
  usuario                          varchar(30),
  CONSTRAINT "PK_OCORRENCIA_CLIENTE" PRIMARY KEY (sequencial_ocorrencia_cliente)
);

CREATE TABLE quelm_fin.regiao_representante (
  sequencial_regiao_venda          numeric,
  codigo_representante             numeric
);

CREATE TABLE quelm_fin.regiao_venda (
  nome                             varchar(200),
  sequencial_regiao_venda          numeric,
  CONSTRAINT "PK_REGIAO_VENDA" PRIMARY KEY (sequencial_regiao_venda)
);

CREATE TABLE quelm_fin.relacionamento_titulo_receber (
  sequencial_titulo_receber        numeric,
  sequencial_nota_saida            numeric,
  sequencial_pedido                numeric,
  titulo_adiantamento              varchar(100)
);

CREATE TABLE quelm_fin.representante (
  codigo_representante             numeric,
  nome_fantasia                    varchar(200),
  cgc_cpf                          varchar(18),
  CONSTRAINT "PK_REPRESENTANTE" PRIMARY KEY (codigo_representante)
);

CREATE TABLE quelm_fin.situacao_cliente (
  descricao                        varchar(200),
  codigo_situacao                  numeric,
  sequencial_situacao_cliente      numeric,
  CONSTRAINT "PK_SITUACAO_CLIENTE" PRIMARY KEY (sequencial_situacao_cliente)
);

CREATE TABLE quelm_fin.tipo_analise_credito (
  id_tipo_analise_credito          numeric,
  descricao                        varchar(200),
  CONSTRAINT "PK_TIPO_ANALISE_CREDITO" PRIMARY KEY (id_tipo_analise_credito)
);

CREATE TABLE quelm_fin.tipo_cadastro_documento (
  descricao                        varchar(200),
  id_tipo_cadastro_documento       numeric,
  prazo_entrega                    numeric,
  id_tipo_cadastro                 numeric,
  CONSTRAINT "PK_TIPO_CADASTRO_DOCUMENTO" PRIMARY KEY (id_tipo_cadastro_documento)
);

CREATE TABLE quelm_fin.tipo_cliente (
  codigo_tipo_cliente              numeric,
  descricao                        varchar(200),
  sequencial_tipo_cliente          numeric,
  detalhes                         varchar(200),
  id_canal_vendas                  numeric,
  CONSTRAINT "PK_TIPO_CLIENTE" PRIMARY KEY (sequencial_tipo_cliente)
);

CREATE TABLE quelm_fin.tipo_cliente_canal (
  id_canal_vendas                  numeric,
  id_tipo_atendimento              numeric,
  sequencial_tipo_cliente          numeric
);

CREATE TABLE quelm_fin.tipo_comissao (
  descricao                        varchar(200),
  composicao                       varchar(100)
);

CREATE TABLE quelm_fin.tipo_informacao (
  id_tipo_informacao               numeric,
  descricao                        varchar(200),
  CONSTRAINT "PK_TIPO_INFORMACAO" PRIMARY KEY (id_tipo_informacao)
);

CREATE TABLE quelm_fin.tipo_informacao_valor (
  valor                            numeric,
  id_tipo_informacao               numeric,
  descricao                        varchar(200)
);

CREATE TABLE quelm_fin.titulo_receber (
  sequencial_titulo_receber        numeric,
  data_vencimento                  timestamp(0),
  situacao_duplicata               varchar(20),
  codigo_indice                    numeric,
  numero_titulo                    varchar(30),
  valor                            numeric,
  data_vencimento_original         timestamp(0),
  tr                               varchar(100),
  numero_titulo_banco              varchar(30),
  situacao                         varchar(20),
  codigo_cliente                   numeric,
  data_baixa                       timestamp(0),
  CONSTRAINT "PK_TITULO_RECEBER" PRIMARY KEY (sequencial_titulo_receber)
);

CREATE TABLE quelm_fin.titulo_receber_observacao (
  id_titulo_receber_observacao     numeric,
  observacao2                      varchar(4000),
  sequencial_titulo_receber        numeric,
  observacao1                      varchar(4000),
  observacao3                      varchar(4000),
  observacao4                      varchar(4000),
  CONSTRAINT "PK_TITULO_RECEBER_OBSERVACAO" PRIMARY KEY (id_titulo_receber_observacao)
);

CREATE SEQUENCE quelm_fin.sq_agente_vendedor;
CREATE SEQUENCE quelm_fin.sq_anexo_cliente;
CREATE SEQUENCE quelm_fin.sq_cidade;
CREATE SEQUENCE quelm_fin.sq_cliente_cnd;
CREATE SEQUENCE quelm_fin.sq_cliente_contato;
CREATE SEQUENCE quelm_fin.sq_cliente_documentos;
CREATE SEQUENCE quelm_fin.sq_cliente_etiqueta;
CREATE SEQUENCE quelm_fin.sq_cliente_fornecedor;
CREATE SEQUENCE quelm_fin.sq_cliente_proprietario;
CREATE SEQUENCE quelm_fin.sq_cliente_representante;
CREATE SEQUENCE quelm_fin.sq_cliente_tabela_preco;
CREATE SEQUENCE quelm_fin.sq_conta_corrente_entidade;
CREATE SEQUENCE quelm_fin.sq_criterio_pagamento_comissao;
CREATE SEQUENCE quelm_fin.sq_dependentes;
CREATE SEQUENCE quelm_fin.sq_especie_cobranca_cliente;
CREATE SEQUENCE quelm_fin.sq_especie_cobranca_repres;
CREATE SEQUENCE quelm_fin.sq_historico_bloqueio_cliente;
CREATE SEQUENCE quelm_fin.sq_instrucao_cliente;
CREATE SEQUENCE quelm_fin.sq_limite_solicitacao;
CREATE SEQUENCE quelm_fin.sq_local_entrega;
CREATE SEQUENCE quelm_fin.sq_ocorrencia_cliente;
CREATE SEQUENCE quelm_fin.sq_regiao_representante;

-- PKG_CLIENTE: credit figures of a client.
CREATE FUNCTION quelm_fin.pkg_cliente__limite_credito(p_codigo_cliente numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT coalesce((SELECT c.limite_credito FROM quelm_fin.cliente c WHERE c.codigo_cliente = p_codigo_cliente), 0)
$$;
CREATE FUNCTION quelm_fin.pkg_cliente__valor_debito(p_codigo_cliente numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT coalesce((SELECT sum(t.valor) FROM quelm_fin.titulo_receber t
                    WHERE t.codigo_cliente = p_codigo_cliente AND t.data_baixa IS NULL), 0)
$$;
CREATE FUNCTION quelm_fin.pkg_cliente__pedidos_pendentes(p_codigo_cliente numeric, p_a numeric, p_b numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT 0::numeric $$;

-- Value of an index on a date: the currency index stands at 1 here.
CREATE FUNCTION quelm_fin.valor_indice(p_codigo_indice numeric, p_data timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN p_codigo_indice IS NULL THEN NULL ELSE 1::numeric END $$;

CREATE VIEW quelm_fin.v_cliente AS SELECT * FROM quelm_fin.cliente;

-- Client address that the certificate form's statements read.
ALTER TABLE quelm_fin.cliente
  ADD COLUMN IF NOT EXISTS endereco varchar(200),
  ADD COLUMN IF NOT EXISTS numero   varchar(20),
  ADD COLUMN IF NOT EXISTS cidade   varchar(100),
  ADD COLUMN IF NOT EXISTS uf       varchar(2);

-- Entity data that the registry's detail form copies into the client and
-- sales-representative rows of an entity.
ALTER TABLE quelm_fin.cliente
  ADD COLUMN IF NOT EXISTS id_entidade    numeric,
  ADD COLUMN IF NOT EXISTS cep            varchar(9),
  ADD COLUMN IF NOT EXISTS bairro         varchar(100),
  ADD COLUMN IF NOT EXISTS caixa_postal   varchar(20),
  ADD COLUMN IF NOT EXISTS e_mail         varchar(200),
  ADD COLUMN IF NOT EXISTS fone           varchar(30),
  ADD COLUMN IF NOT EXISTS fax            varchar(30),
  ADD COLUMN IF NOT EXISTS codigo_cidade  numeric;
ALTER TABLE quelm_fin.representante
  ADD COLUMN IF NOT EXISTS id_entidade            numeric,
  ADD COLUMN IF NOT EXISTS tipo_pessoa            varchar(20),
  ADD COLUMN IF NOT EXISTS inscricao_estadual_rg  varchar(30),
  ADD COLUMN IF NOT EXISTS razao_social           varchar(200),
  ADD COLUMN IF NOT EXISTS cep                    varchar(9),
  ADD COLUMN IF NOT EXISTS endereco               varchar(200),
  ADD COLUMN IF NOT EXISTS numero                 varchar(20),
  ADD COLUMN IF NOT EXISTS bairro                 varchar(100),
  ADD COLUMN IF NOT EXISTS cidade                 varchar(100),
  ADD COLUMN IF NOT EXISTS uf                     varchar(2),
  ADD COLUMN IF NOT EXISTS caixa_postal           varchar(20),
  ADD COLUMN IF NOT EXISTS e_mail                 varchar(200),
  ADD COLUMN IF NOT EXISTS fone                   varchar(30),
  ADD COLUMN IF NOT EXISTS fax                    varchar(30),
  ADD COLUMN IF NOT EXISTS fone_celular           varchar(30);

-- What the entity detail form reads of a client: where the row came from
-- (only "C" may be removed as a client) and when it was created.
ALTER TABLE quelm_fin.cliente
  ADD COLUMN IF NOT EXISTS origem        varchar(1),
  ADD COLUMN IF NOT EXISTS data_cadastro timestamp(0);
-- V_CLIENTE shows every column of CLIENTE: a view keeps the columns it was
-- made with, so it is made again after columns are added (keep this after
-- the last ALTER TABLE of quelm_fin.cliente).
CREATE OR REPLACE VIEW quelm_fin.v_cliente AS SELECT * FROM quelm_fin.cliente;

-- Blocks of a client; the taxpayer-registry check records one for a
-- taxpayer that is not active.
CREATE TABLE quelm_fin.historico_bloqueio_cliente (
  id_historico_bloqueio            numeric,
  data                             timestamp(0),
  motivo                           varchar(200),
  tipo                             varchar(1),
  codigo_cliente                   numeric,
  usuario                          varchar(30),
  tipo_motivo                      numeric,
  CONSTRAINT "PK_HISTORICO_BLOQUEIO_CLIENTE" PRIMARY KEY (id_historico_bloqueio)
);
