-- Schema QUELM_VEN: sales: entities, orders, products, price tables, carriers.
CREATE SCHEMA IF NOT EXISTS quelm_ven;

CREATE TABLE quelm_ven.arquivo_faturamento (
  id_arquivo_faturamento           numeric,
  descricao                        varchar(200),
  CONSTRAINT "PK_ARQUIVO_FATURAMENTO" PRIMARY KEY (id_arquivo_faturamento)
);

CREATE TABLE quelm_ven.canal_vendas (
  descricao                        varchar(200),
  id_canal_vendas                  numeric,
  CONSTRAINT "PK_CANAL_VENDAS" PRIMARY KEY (id_canal_vendas)
);

CREATE TABLE quelm_ven.categoria_pedido (
  ativa                            numeric,
  sequencial_categoria_pedido      numeric,
  descricao                        varchar(200),
  codigo_cliente                   numeric,
  CONSTRAINT "PK_CATEGORIA_PEDIDO" PRIMARY KEY (sequencial_categoria_pedido)
);

CREATE TABLE quelm_ven.categoria_pedido_cliente (

);

CREATE TABLE quelm_ven.cnae (
  id_cnae                          numeric,
  revenda                          numeric,
  CONSTRAINT "PK_CNAE" PRIMARY KEY (id_cnae)
);

CREATE TABLE quelm_ven.cnae_cliente (
  id_cnae                          numeric,
  codigo_cliente                   numeric
);

CREATE TABLE quelm_ven.condicao_pagamento (
  sequencial_condicao_pagamento    numeric,
  codigo_condicao_pagamento        numeric,
  CONSTRAINT "PK_CONDICAO_PAGAMENTO" PRIMARY KEY (sequencial_condicao_pagamento)
);

CREATE TABLE quelm_ven.conta_categoria (
  sequencial_categoria_pedido      numeric,
  codigo_conta_contabil            numeric,
  id_historico                     numeric,
  codigo_empresa                   numeric,
  codigo_cliente                   numeric,
  sequencial_conta_categoria       numeric,
  CONSTRAINT "PK_CONTA_CATEGORIA" PRIMARY KEY (sequencial_conta_categoria),
  CONSTRAINT "VEN1755_0007" UNIQUE (codigo_cliente, sequencial_categoria_pedido, codigo_empresa)
);

CREATE TABLE quelm_ven.conta_corrente_produto (
  sequencial_conta_corrente        numeric,
  documento                        numeric
);

CREATE TABLE quelm_ven.devolucao_cliente (
  id_devolucao_cliente             numeric,
  situacao                         varchar(20),
  numero_nota_entrada              numeric,
  CONSTRAINT "PK_DEVOLUCAO_CLIENTE" PRIMARY KEY (id_devolucao_cliente)
);

CREATE TABLE quelm_ven.entidade (
  nome                             varchar(200),
  cpf_cnpj                         varchar(18),
  id_entidade                      numeric,
  codigo_entidade                  numeric,
  tipo_entidade                    varchar(20),
  regime_especial                  numeric,
  ativa                            numeric,
  data_bloqueio_desbloqueio        timestamp(0),
  usuario_bloqueio_desbloqueio     varchar(30),
  CONSTRAINT "PK_ENTIDADE" PRIMARY KEY (id_entidade),
  CONSTRAINT "VEN0580_0009" CHECK (cpf_cnpj IS NOT NULL)
);

CREATE TABLE quelm_ven.entidade_email (
  id_entidade                      numeric,
  id_entidade_email                numeric,
  tipo_mail                        varchar(30),
  email                            varchar(200),
  CONSTRAINT "PK_ENTIDADE_EMAIL" PRIMARY KEY (id_entidade_email)
);

CREATE TABLE quelm_ven.entidade_pre_cadastro (
  id_entidade_pre_cadastro         numeric,
  situacao                         varchar(20),
  cpf_cnpj                         varchar(18),
  tipo_pessoa                      varchar(20),
  nome                             varchar(200),
  usuario_criacao                  varchar(30),
  codigo_representante             numeric,
  data_criacao                     timestamp(0),
  CONSTRAINT "PK_ENTIDADE_PRE_CADASTRO" PRIMARY KEY (id_entidade_pre_cadastro)
);

CREATE TABLE quelm_ven.item_grupo_icms (
  observacao                       varchar(4000),
  sequencial_categoria_pedido      numeric
);

CREATE TABLE quelm_ven.item_pedido (
  sequencial_item_pedido           numeric,
  sequencial_pedido                numeric,
  CONSTRAINT "PK_ITEM_PEDIDO" PRIMARY KEY (sequencial_item_pedido)
);

CREATE TABLE quelm_ven.item_pedido_lote (
  sequencial_conta_corrente        numeric,
  sequencial_item_pedido           numeric
);

CREATE TABLE quelm_ven.item_saida_produto (
  sequencial_produto               numeric,
  sequencial_nota_saida            numeric
);

CREATE TABLE quelm_ven.layout_arquivo_exp_rec (
  id_layout_arquivo_exp_rec        numeric,
  descricao                        varchar(200),
  ativo                            numeric,
  expedicao                        numeric,
  CONSTRAINT "PK_LAYOUT_ARQUIVO_EXP_REC" PRIMARY KEY (id_layout_arquivo_exp_rec)
);

CREATE TABLE quelm_ven.layout_exp (
  ativo                            numeric,
  id_layout_exp                    numeric,
  descricao                        varchar(200),
  destino                          varchar(20),
  CONSTRAINT "PK_LAYOUT_EXP" PRIMARY KEY (id_layout_exp)
);

CREATE TABLE quelm_ven.linha (
  codigo_linha                     numeric,
  descricao                        varchar(200),
  sequencial_linha                 numeric,
  codigo_cliente                   numeric,
  CONSTRAINT "PK_LINHA" PRIMARY KEY (sequencial_linha)
);

CREATE TABLE quelm_ven.linha_cliente (
  id_linha_cliente                 numeric,
  sequencial_linha                 numeric,
  codigo_cliente                   numeric,
  limite_data_producao             timestamp(0),
  CONSTRAINT "PK_LINHA_CLIENTE" PRIMARY KEY (id_linha_cliente)
);

CREATE TABLE quelm_ven.linha_representante (
  sequencial_linha                 numeric
);

CREATE TABLE quelm_ven.parametros (
  imprime_dados_certificado        numeric,
  obrigatorio_motorista_cte        varchar(100),
  layout_exportacao_dados          numeric,
  controla_numeracao_nota          numeric,
  imprime_tipo_nota                numeric,
  percentual_base                  numeric,
  ativar_controle_anali_credito    varchar(100),
  codigo_empresa                   numeric,
  serie                            varchar(30),
  imprime_ipi_nota                 numeric,
  imprime_frete_nota               numeric
);

CREATE TABLE quelm_ven.pedido (
  observacao_corpo_nota            varchar(4000),
  observacao_nota                  varchar(4000),
  sequencial_pedido                numeric,
  id_especie_cobranca              numeric,
  data_impressao_nota              timestamp(0),
  CONSTRAINT "PK_PEDIDO" PRIMARY KEY (sequencial_pedido)
);

CREATE TABLE quelm_ven.permissao_analise_credito (
  solicitar_credito                varchar(100),
  codigo_empresa                   numeric,
  usuario                          varchar(30)
);

CREATE TABLE quelm_ven.produto (
  comestivel                       numeric,
  codigo_produto                   numeric,
  id_classificacao_fiscal          numeric,
  sequencial_produto               numeric,
  CONSTRAINT "PK_PRODUTO" PRIMARY KEY (sequencial_produto)
);

CREATE TABLE quelm_ven.publico_vendas (
  id_publico_vendas                numeric,
  descricao                        varchar(200),
  CONSTRAINT "PK_PUBLICO_VENDAS" PRIMARY KEY (id_publico_vendas)
);

CREATE TABLE quelm_ven.restricao_sif_cliente (
  id_restricao_sif_cliente         numeric,
  codigo_cliente                   numeric,
  codigo_sif                       numeric,
  CONSTRAINT "PK_RESTRICAO_SIF_CLIENTE" PRIMARY KEY (id_restricao_sif_cliente)
);

CREATE TABLE quelm_ven.romaneio (
  sequencial_romaneio              numeric,
  codigo_motorista                 numeric,
  CONSTRAINT "PK_ROMANEIO" PRIMARY KEY (sequencial_romaneio)
);

CREATE TABLE quelm_ven.secao_comercial (
  descricao                        varchar(200),
  id_secao_comercial               numeric,
  CONSTRAINT "PK_SECAO_COMERCIAL" PRIMARY KEY (id_secao_comercial)
);

CREATE TABLE quelm_ven.secao_comercial_cliente (
  id_secao_comercial               numeric,
  sequencial_tabela_preco          numeric,
  codigo_cliente                   numeric
);

CREATE TABLE quelm_ven.setor_entrega (
  descricao                        varchar(200),
  codigo_setor_entrega             numeric,
  CONSTRAINT "PK_SETOR_ENTREGA" PRIMARY KEY (codigo_setor_entrega)
);

CREATE TABLE quelm_ven.tabela_preco (
  numero_tabela                    numeric,
  descricao                        varchar(200),
  sequencial_tabela_preco          numeric,
  CONSTRAINT "PK_TABELA_PRECO" PRIMARY KEY (sequencial_tabela_preco)
);

CREATE TABLE quelm_ven.tipo_atendimento (
  id_tipo_atendimento              numeric,
  descricao                        varchar(200),
  CONSTRAINT "PK_TIPO_ATENDIMENTO" PRIMARY KEY (id_tipo_atendimento)
);

CREATE TABLE quelm_ven.tipo_atendimento_item (
  id_cliente_metragem              numeric,
  id_cliente_funcionarios          numeric,
  id_cliente_niveis                numeric,
  bandejado                        numeric,
  id_tipo_atendimento              numeric
);

CREATE TABLE quelm_ven.tipo_faturamento (
  descricao                        varchar(200),
  porta_impressora                 varchar(100),
  id_tipo_faturamento              numeric,
  CONSTRAINT "PK_TIPO_FATURAMENTO" PRIMARY KEY (id_tipo_faturamento)
);

CREATE TABLE quelm_ven.tipo_tabela (
  descricao                        varchar(200),
  id_tipo_tabela                   numeric,
  CONSTRAINT "PK_TIPO_TABELA" PRIMARY KEY (id_tipo_tabela)
);

CREATE TABLE quelm_ven.transportadora (
  sequencial_transportadora        numeric,
  id_entidade                      numeric,
  CONSTRAINT "PK_TRANSPORTADORA" PRIMARY KEY (sequencial_transportadora)
);

CREATE SEQUENCE quelm_ven.sq_agrupamento_agente;
CREATE SEQUENCE quelm_ven.sq_categoria_pedido_cliente;
CREATE SEQUENCE quelm_ven.sq_categoria_pedido_represent;
CREATE SEQUENCE quelm_ven.sq_cnae_cliente;
CREATE SEQUENCE quelm_ven.sq_condicao_pagamento_repres;
CREATE SEQUENCE quelm_ven.sq_conta_categoria;
CREATE SEQUENCE quelm_ven.sq_cota_venda_representante;
CREATE SEQUENCE quelm_ven.sq_entidade;
CREATE SEQUENCE quelm_ven.sq_entidade_email;
CREATE SEQUENCE quelm_ven.sq_linha_cliente;
CREATE SEQUENCE quelm_ven.sq_linha_representante;
CREATE SEQUENCE quelm_ven.sq_rateio_valor_frete_compra;
CREATE SEQUENCE quelm_ven.sq_relacionamento_entidade;
CREATE SEQUENCE quelm_ven.sq_restricao_sif_cliente;
CREATE SEQUENCE quelm_ven.sq_secao_comercial_cliente;
CREATE SEQUENCE quelm_ven.sq_tabela_preco_representante;
CREATE SEQUENCE quelm_ven.sq_telefone_entidade;
CREATE SEQUENCE quelm_ven.sq_tipo_tabela;
CREATE SEQUENCE quelm_ven.sq_transportadora_cnd;
CREATE SEQUENCE quelm_ven.sq_transportadora_cte;
CREATE SEQUENCE quelm_ven.sq_transportadora_frete_venda;
CREATE SEQUENCE quelm_ven.sq_transportadora_seguro;

-- Fiscal nature of an outgoing invoice (its first tax row).
CREATE FUNCTION quelm_ven.codigo_natureza(p_nota numeric) RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT min(t.codigo_natureza_operacao)::varchar FROM quelm_fis.tributacao_saida t WHERE t.sequencial_nota_saida = p_nota
$$;
CREATE FUNCTION quelm_ven.descricao_natureza(p_nota numeric) RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN quelm_ven.codigo_natureza(p_nota) IS NULL THEN NULL ELSE 'VENDA' END::varchar
$$;

-- PKG_ENTIDADE
-- Check digit of a number, modulus 11 with weights 2..9 from the right.
CREATE FUNCTION quelm_ven.pkg_entidade__pa_calcular_dv_11_a(p_numero text) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  d text := regexp_replace(coalesce(p_numero, ''), '[^0-9]', '', 'g');
  s int := 0;
  w int := 2;
  r int;
BEGIN
  IF d = '' THEN
    RETURN NULL;
  END IF;
  FOR i IN REVERSE length(d)..1 LOOP
    s := s + substr(d, i, 1)::int * w;
    w := CASE WHEN w = 9 THEN 2 ELSE w + 1 END;
  END LOOP;
  r := 11 - s % 11;
  RETURN CASE WHEN r >= 10 THEN 0 ELSE r END;
END $$;
-- Turns a pending pre-registration into an effective one.
CREATE FUNCTION quelm_ven.pkg_entidade__efetivar_pre_cadastro_cliente(p_id_entidade_pre_cadastro numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  UPDATE quelm_ven.entidade_pre_cadastro SET situacao = 'E'
   WHERE id_entidade_pre_cadastro = p_id_entidade_pre_cadastro AND situacao = 'P';
  IF NOT FOUND THEN
    RAISE EXCEPTION 'ORA-20001: Pré-cadastro % não está pendente.', p_id_entidade_pre_cadastro;
  END IF;
END $$;

-- PKG_DEVOLUCAO_CLIENTE_ITEM.NUMERO_LOTE: no lot recorded here.
CREATE FUNCTION quelm_ven.pkg_devolucao_cliente_item__numero_lote(p_id_devolucao_cliente_item numeric) RETURNS varchar
LANGUAGE sql IMMUTABLE AS $$ SELECT NULL::varchar $$;

-- E-mail kinds; "FA" is the billing e-mail.
CREATE VIEW quelm_ven.v_tipo_email (codigo, descricao) AS
  SELECT v.codigo::varchar(2), v.descricao::varchar(60)
    FROM (VALUES ('FA', 'Faturamento'), ('CO', 'Comercial'), ('FI', 'Financeiro'), ('NF', 'Nota Fiscal Eletrônica'))
         AS v(codigo, descricao);

-- Certificate texts of a product and the company's certificate defaults.
ALTER TABLE quelm_ven.produto
  ADD COLUMN IF NOT EXISTS descricao_certificado varchar(200),
  ADD COLUMN IF NOT EXISTS especie_volume        varchar(60);
ALTER TABLE quelm_ven.parametros
  ADD COLUMN IF NOT EXISTS serie_certificado   numeric,
  ADD COLUMN IF NOT EXISTS graus_certificado   numeric,
  ADD COLUMN IF NOT EXISTS vias_certificado    numeric,
  ADD COLUMN IF NOT EXISTS informar_numero_sif numeric;

-- ---- Entity registry: entities, their roles and the users' role rights ----
-- Columns of an entity that the registry forms read and write.
ALTER TABLE quelm_ven.entidade
  ADD COLUMN IF NOT EXISTS id_setup_tipo_cadastro numeric,
  ADD COLUMN IF NOT EXISTS fantasia               varchar(200),
  ADD COLUMN IF NOT EXISTS endereco               varchar(200),
  ADD COLUMN IF NOT EXISTS numero                 varchar(20),
  ADD COLUMN IF NOT EXISTS bairro                 varchar(100),
  ADD COLUMN IF NOT EXISTS cidade                 varchar(100),
  ADD COLUMN IF NOT EXISTS cep                    varchar(9),
  ADD COLUMN IF NOT EXISTS uf                     varchar(2),
  ADD COLUMN IF NOT EXISTS e_mail                 varchar(200),
  ADD COLUMN IF NOT EXISTS caixa_postal           varchar(20),
  ADD COLUMN IF NOT EXISTS fone                   varchar(30),
  ADD COLUMN IF NOT EXISTS fax                    varchar(30),
  ADD COLUMN IF NOT EXISTS rg_inscricao           varchar(30),
  ADD COLUMN IF NOT EXISTS inscricao_municipal    varchar(30),
  ADD COLUMN IF NOT EXISTS aprovacao              varchar(1),
  ADD COLUMN IF NOT EXISTS data_validade          timestamp(0),
  ADD COLUMN IF NOT EXISTS observacao             varchar(2000),
  ADD COLUMN IF NOT EXISTS codigo_antigo          varchar(30),
  ADD COLUMN IF NOT EXISTS ierg                   varchar(30),
  ADD COLUMN IF NOT EXISTS comissao               numeric,
  ADD COLUMN IF NOT EXISTS celular                varchar(30),
  ADD COLUMN IF NOT EXISTS contato                text,
  ADD COLUMN IF NOT EXISTS data_nascimento        timestamp(0),
  ADD COLUMN IF NOT EXISTS data_cadastro          timestamp(0),
  ADD COLUMN IF NOT EXISTS usuario                varchar(30),
  ADD COLUMN IF NOT EXISTS complemento_endereco   varchar(100),
  ADD COLUMN IF NOT EXISTS documento_temporario   numeric,
  ADD COLUMN IF NOT EXISTS id_pais                numeric,
  ADD COLUMN IF NOT EXISTS simples_nacional       numeric,
  ADD COLUMN IF NOT EXISTS numero_rg              varchar(20),
  ADD COLUMN IF NOT EXISTS senha_email_remetente  varchar(100),
  ADD COLUMN IF NOT EXISTS codigo_cnae            varchar(20),
  ADD COLUMN IF NOT EXISTS nao_contribuinte_icms  numeric,
  ADD COLUMN IF NOT EXISTS parte_relacionada      numeric;

-- The role catalogue. The registry resolves ID_TIPO_ENTIDADE from the codes;
-- the ids of this installation deliberately differ from the codes.
CREATE TABLE quelm_ven.tipo_entidade (
  id_tipo_entidade                 numeric,
  codigo_tipo_entidade             numeric,
  descricao                        varchar(100),
  ativado                          numeric,
  CONSTRAINT "PK_TIPO_ENTIDADE" PRIMARY KEY (id_tipo_entidade)
);
INSERT INTO quelm_ven.tipo_entidade (id_tipo_entidade, codigo_tipo_entidade, descricao, ativado) VALUES
  (21, 1, 'Cliente', 1),
  (22, 3, 'Fornecedor', 1),
  (23, 2, 'Agente', 1),
  (24, 4, 'Transportadora', 1),
  (25, 5, 'Pecuarista', 1),
  (26, 6, 'Assessor Pecuário', 1),
  (27, 7, 'Funcionário', 1),
  (28, 9, 'Cooperado', 1),
  (29, 10, 'Terceiro', 1);

-- One row per role an entity holds.
CREATE TABLE quelm_ven.relacionamento_entidade (
  id_relacionamento_entidade       numeric,
  id_entidade                      numeric,
  id_tipo_entidade                 numeric,
  CONSTRAINT "PK_RELACIONAMENTO_ENTIDADE" PRIMARY KEY (id_relacionamento_entidade)
);

-- Per-user role rights: a setup belongs to a user when UPPER(USERNAME) is
-- the session user.
CREATE TABLE quelm_ven.setup_entidade (
  id_setup_entidade                numeric,
  username                         varchar(30),
  CONSTRAINT "PK_SETUP_ENTIDADE" PRIMARY KEY (id_setup_entidade)
);
CREATE TABLE quelm_ven.item_setup_entidade (
  id_setup_entidade                numeric,
  id_tipo_entidade                 numeric,
  permissao_cadastro               numeric,
  permissao_aprovacao              numeric,
  permissao_full                   numeric,
  altera_cpf_cnpj                  numeric,
  CONSTRAINT "PK_ITEM_SETUP_ENTIDADE" PRIMARY KEY (id_setup_entidade, id_tipo_entidade)
);

-- Phones of an entity (the three numbers are numeric).
CREATE TABLE quelm_ven.telefone_entidade (
  id_telefone_entidade             numeric,
  id_entidade                      numeric,
  tipo_telefone                    varchar(2),
  ddi                              numeric,
  ddd                              numeric,
  numero_telefone                  numeric,
  CONSTRAINT "PK_TELEFONE_ENTIDADE" PRIMARY KEY (id_telefone_entidade)
);

-- Entity data that the detail form copies into a carrier's row.
ALTER TABLE quelm_ven.transportadora
  ADD COLUMN IF NOT EXISTS razao_social        varchar(200),
  ADD COLUMN IF NOT EXISTS endereco            varchar(200),
  ADD COLUMN IF NOT EXISTS numero              varchar(20),
  ADD COLUMN IF NOT EXISTS bairro              varchar(100),
  ADD COLUMN IF NOT EXISTS cidade              varchar(100),
  ADD COLUMN IF NOT EXISTS cep                 varchar(9),
  ADD COLUMN IF NOT EXISTS uf                  varchar(2),
  ADD COLUMN IF NOT EXISTS cgc                 varchar(18),
  ADD COLUMN IF NOT EXISTS inscricao_estadual  varchar(30),
  ADD COLUMN IF NOT EXISTS telefone            varchar(30),
  ADD COLUMN IF NOT EXISTS fax                 varchar(30);

-- A client row belongs to its entity: an entity with a client row cannot be
-- deleted ("Master has detail records").
ALTER TABLE quelm_fin.cliente
  ADD CONSTRAINT "FK_CLIENTE_ENTIDADE" FOREIGN KEY (id_entidade) REFERENCES quelm_ven.entidade (id_entidade);
