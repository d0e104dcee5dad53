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
