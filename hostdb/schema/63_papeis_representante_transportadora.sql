-- The carrier role form: the carrier row with every column its statements
-- write, the card holder's data the freight-card inclusion reads, and the
-- outside-interface rows and call log of the freight-card service.

-- ---------------------------------------------------------------- carrier row

ALTER TABLE quelm_ven.transportadora
  ADD COLUMN IF NOT EXISTS uf_placa                       varchar(2),
  ADD COLUMN IF NOT EXISTS capacidade_carga               numeric,
  ADD COLUMN IF NOT EXISTS codigo_conta_contabil          numeric,
  ADD COLUMN IF NOT EXISTS capacidade_m3                  numeric,
  ADD COLUMN IF NOT EXISTS id_calculo_frete               numeric,
  ADD COLUMN IF NOT EXISTS id_calculo_frete_compra        numeric,
  ADD COLUMN IF NOT EXISTS gera_ctrc                      numeric(1),
  ADD COLUMN IF NOT EXISTS especie                        varchar(10),
  ADD COLUMN IF NOT EXISTS serie                          varchar(10),
  ADD COLUMN IF NOT EXISTS sequencial_categoria_entrada   numeric,
  ADD COLUMN IF NOT EXISTS natureza_operacao_de           numeric,
  ADD COLUMN IF NOT EXISTS natureza_operacao_fe           numeric,
  ADD COLUMN IF NOT EXISTS aceita_obs_subcontrato         numeric(1),
  ADD COLUMN IF NOT EXISTS descontar_taxa_monitoramento   numeric(1),
  ADD COLUMN IF NOT EXISTS taxa_monitoramento             numeric(15,2),
  ADD COLUMN IF NOT EXISTS forma_desconto                 varchar(1),
  ADD COLUMN IF NOT EXISTS tipo_comestivel                numeric(1),
  ADD COLUMN IF NOT EXISTS tipo_nao_comestivel            numeric(1),
  ADD COLUMN IF NOT EXISTS gerar_conhecimento_transporte  numeric(1),
  ADD COLUMN IF NOT EXISTS serie_transporte               varchar(3),
  ADD COLUMN IF NOT EXISTS situacao_tributaria_pis_cofins varchar(3),
  ADD COLUMN IF NOT EXISTS aliquota_pis                   numeric(15,2),
  ADD COLUMN IF NOT EXISTS aliquota_cofins                numeric(15,2),
  ADD COLUMN IF NOT EXISTS subcontratado                  numeric(1),
  ADD COLUMN IF NOT EXISTS tipo_subcontratacao            varchar(2),
  ADD COLUMN IF NOT EXISTS especie_titulo_pagar           numeric,
  ADD COLUMN IF NOT EXISTS codigo_empenho_pagar           numeric,
  ADD COLUMN IF NOT EXISTS empresa_local_pagar            numeric,
  ADD COLUMN IF NOT EXISTS rntrc                          varchar(8),
  ADD COLUMN IF NOT EXISTS rntrc_data_validade            timestamp(0),
  ADD COLUMN IF NOT EXISTS rntrc_situacao                 varchar(30),
  ADD COLUMN IF NOT EXISTS id_entidade_gerente            numeric,
  ADD COLUMN IF NOT EXISTS mdfe_gerar                     numeric(1),
  ADD COLUMN IF NOT EXISTS enviar_email_transportadora    numeric(1),
  ADD COLUMN IF NOT EXISTS id_auto_texto                  numeric,
  ADD COLUMN IF NOT EXISTS mdfe_serie                     varchar(3),
  ADD COLUMN IF NOT EXISTS tipo_emitente                  numeric(1),
  ADD COLUMN IF NOT EXISTS sequencial_categoria_pedido    numeric,
  ADD COLUMN IF NOT EXISTS gera_mdfe_automatico           numeric(1),
  ADD COLUMN IF NOT EXISTS serie_transporte_fora_estado   varchar(3),
  ADD COLUMN IF NOT EXISTS utiliza_serie_tran_fora_estado numeric(1),
  ADD COLUMN IF NOT EXISTS utiliza_sistema_monitoramento  numeric(1),
  ADD COLUMN IF NOT EXISTS tipo_transportador             varchar(3),
  ADD COLUMN IF NOT EXISTS codigo_banco                   numeric,
  ADD COLUMN IF NOT EXISTS numero_cartao                  varchar(30),
  ADD COLUMN IF NOT EXISTS numero_controle                varchar(30),
  ADD COLUMN IF NOT EXISTS tipo_cartao                    numeric,
  ADD COLUMN IF NOT EXISTS portador_nome                  varchar(100),
  ADD COLUMN IF NOT EXISTS portador_rg                    varchar(20),
  ADD COLUMN IF NOT EXISTS portador_cpf                   varchar(14),
  ADD COLUMN IF NOT EXISTS operadora_celular              numeric,
  ADD COLUMN IF NOT EXISTS tipo_propriedade               numeric,
  ADD COLUMN IF NOT EXISTS reside_desde                   timestamp(0),
  ADD COLUMN IF NOT EXISTS portador_data_nascimento       timestamp(0),
  ADD COLUMN IF NOT EXISTS status                         varchar(200);

-- The card holder's identity card, as the personnel row keeps it.
ALTER TABLE quelm_rh.funcionario
  ADD COLUMN IF NOT EXISTS uf_emissao_rg                  varchar(2),
  ADD COLUMN IF NOT EXISTS data_emissao_rg                timestamp(0);

-- ---------------------------------------------------------------- outside interfaces

-- One row per outside interface ("PAMCARD": the freight-card service). The
-- user and password are the provider's; the card calls carry none.
CREATE TABLE quelm_mat.integracao_api (
  id_integracao_api                numeric,
  nome                             varchar(100),
  url                              varchar(500),
  usuario                          varchar(100),
  senha                            varchar(100),
  CONSTRAINT "PK_INTEGRACAO_API" PRIMARY KEY (id_integracao_api)
);

CREATE TABLE quelm_mat.integracao_recurso (
  id_integracao_recurso            numeric,
  id_integracao_api                numeric,
  nome_recurso                     varchar(100),
  stored_procedure                 varchar(500),
  CONSTRAINT "PK_INTEGRACAO_RECURSO" PRIMARY KEY (id_integracao_recurso),
  CONSTRAINT "FK_INTEGRACAO_RECURSO_API" FOREIGN KEY (id_integracao_api)
    REFERENCES quelm_mat.integracao_api (id_integracao_api)
);
CREATE INDEX IF NOT EXISTS mat_integracao_recurso_api ON quelm_mat.integracao_recurso (id_integracao_api);

-- One row per call. The key is the company CNPJ's digits as text (a
-- number would drop leading zeros); json_envio and json_retorno hold the
-- plain request and reply texts.
CREATE TABLE quelm_mat.integracao_log (
  id_integracao_log                numeric,
  id_integracao_recurso            numeric,
  timestamp_log                    timestamp(0),
  identificador                    varchar(100),
  chave                            varchar(30),
  situacao                         varchar(200),
  json_retorno                     text,
  mensagem_retorno                 varchar(4000),
  resolve_integracao               numeric(1),
  json_envio                       text,
  CONSTRAINT "PK_INTEGRACAO_LOG" PRIMARY KEY (id_integracao_log),
  CONSTRAINT "FK_INTEGRACAO_LOG_RECURSO" FOREIGN KEY (id_integracao_recurso)
    REFERENCES quelm_mat.integracao_recurso (id_integracao_recurso)
);
CREATE INDEX IF NOT EXISTS mat_integracao_log_recurso ON quelm_mat.integracao_log (id_integracao_recurso);

-- ---------------------------------------------------------------- carrier form catalogues

-- Freight calculation methods and the commission species they post with.
CREATE TABLE IF NOT EXISTS quelm_ven.calculo_frete (
  id_calculo_frete                 numeric,
  CONSTRAINT "PK_CALCULO_FRETE" PRIMARY KEY (id_calculo_frete)
);
ALTER TABLE quelm_ven.calculo_frete
  ADD COLUMN IF NOT EXISTS descricao                      varchar(200),
  ADD COLUMN IF NOT EXISTS sequencial_especie_comissao    numeric;

CREATE TABLE IF NOT EXISTS quelm_fin.especie_comissao (
  sequencial_especie_comissao      numeric,
  CONSTRAINT "PK_ESPECIE_COMISSAO" PRIMARY KEY (sequencial_especie_comissao)
);
ALTER TABLE quelm_fin.especie_comissao
  ADD COLUMN IF NOT EXISTS descricao                      varchar(200),
  ADD COLUMN IF NOT EXISTS operacao                       varchar(1),
  ADD COLUMN IF NOT EXISTS gerar_titulo                   numeric(1);

-- PIS/COFINS situations, of entry ('E') or exit ('S') operations.
CREATE TABLE IF NOT EXISTS quelm_fis.situacao_tributaria_pis_cofins (
  codigo_situacao_pis_cofins       varchar(3),
  operacao                         varchar(1),
  CONSTRAINT "PK_SITUACAO_TRIBUTARIA_PIS_COFINS" PRIMARY KEY (codigo_situacao_pis_cofins, operacao)
);
ALTER TABLE quelm_fis.situacao_tributaria_pis_cofins
  ADD COLUMN IF NOT EXISTS descricao                      varchar(200);

-- Ledger commitments and their groups.
CREATE TABLE IF NOT EXISTS quelm_ger.empenho (
  codigo_empenho                   numeric,
  CONSTRAINT "PK_EMPENHO" PRIMARY KEY (codigo_empenho)
);
ALTER TABLE quelm_ger.empenho
  ADD COLUMN IF NOT EXISTS descricao                      varchar(200),
  ADD COLUMN IF NOT EXISTS codigo_grupo_empenho           numeric,
  ADD COLUMN IF NOT EXISTS ativo                          numeric(1),
  ADD COLUMN IF NOT EXISTS tipo_empenho_financeiro        numeric(1);

CREATE TABLE IF NOT EXISTS quelm_ger.grupo_empenho (
  codigo_grupo_empenho             numeric,
  CONSTRAINT "PK_GRUPO_EMPENHO" PRIMARY KEY (codigo_grupo_empenho)
);
ALTER TABLE quelm_ger.grupo_empenho
  ADD COLUMN IF NOT EXISTS descricao                      varchar(200),
  ADD COLUMN IF NOT EXISTS tipo                           varchar(1);

-- Text templates of the notifications (process 3: the carrier's e-mail).
CREATE TABLE IF NOT EXISTS quelm.auto_texto (
  id_auto_texto                    numeric,
  CONSTRAINT "PK_AUTO_TEXTO" PRIMARY KEY (id_auto_texto)
);
ALTER TABLE quelm.auto_texto
  ADD COLUMN IF NOT EXISTS nome                           varchar(200),
  ADD COLUMN IF NOT EXISTS assunto                        varchar(200),
  ADD COLUMN IF NOT EXISTS id_processo_notificacao        numeric;

-- The card lists.
CREATE OR REPLACE VIEW quelm_fis.v_tipo_cartao ("Código", "Descrição") AS
  SELECT 1::numeric, 'Cartão Frete'::varchar UNION ALL SELECT 2, 'Cartão Pedágio';
CREATE OR REPLACE VIEW quelm_ven.v_operadora_celular ("ID", "Descrição") AS
  SELECT 1::numeric, 'Vivo'::varchar UNION ALL SELECT 2, 'Claro' UNION ALL SELECT 3, 'TIM' UNION ALL SELECT 4, 'Oi';
CREATE OR REPLACE VIEW quelm_fis.v_tipo_propriedade ("ID", "Descrição") AS
  SELECT 1::numeric, 'Própria'::varchar UNION ALL SELECT 2, 'Alugada' UNION ALL SELECT 3, 'Outros';

-- A carrier's CT-e and MDF-e series per company.
CREATE TABLE IF NOT EXISTS quelm_ven.transportadora_cte (
  sequencial_transportadora_cte    numeric,
  CONSTRAINT "PK_TRANSPORTADORA_CTE" PRIMARY KEY (sequencial_transportadora_cte)
);
ALTER TABLE quelm_ven.transportadora_cte
  ADD COLUMN IF NOT EXISTS sequencial_transportadora      numeric,
  ADD COLUMN IF NOT EXISTS codigo_empresa                 numeric,
  ADD COLUMN IF NOT EXISTS serie_cte                      varchar(3),
  ADD COLUMN IF NOT EXISTS serie_mdfe                     varchar(3);
CREATE INDEX IF NOT EXISTS ven_transportadora_cte_transp ON quelm_ven.transportadora_cte (sequencial_transportadora);

ALTER TABLE quelm_ven.categoria_pedido
  ADD COLUMN IF NOT EXISTS manifesto_eletronico           numeric(1);

-- Whether the user may edit a carrier's insurance policies.
ALTER TABLE quelm_rh.funcionario
  ADD COLUMN IF NOT EXISTS permite_alterar_dados_seguro   numeric;

-- The title species as the payable of a subcontract names it.
ALTER TABLE quelm_fin.especie_titulo
  ADD COLUMN IF NOT EXISTS codigo_especie                 varchar(10);
