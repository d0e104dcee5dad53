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

-- The CT-e series of a carrier per company, besides its MDF-e series.
ALTER TABLE quelm_ven.transportadora_cte
  ADD COLUMN IF NOT EXISTS serie_transporte               varchar(3),
  ADD COLUMN IF NOT EXISTS serie_transporte_fora_estado   varchar(3);
CREATE SEQUENCE IF NOT EXISTS quelm_ven.sq_transportadora_cte;

-- ---------------------------------------------------------------- carrier sub-lists

ALTER TABLE quelm_fis.seguradora
  ADD COLUMN IF NOT EXISTS nome                           varchar(200);

-- A carrier's cargo insurance policies.
CREATE TABLE IF NOT EXISTS quelm_ven.transportadora_seguro (
  id_transportadora_seguro         numeric,
  CONSTRAINT "PK_TRANSPORTADORA_SEGURO" PRIMARY KEY (id_transportadora_seguro)
);
ALTER TABLE quelm_ven.transportadora_seguro
  ADD COLUMN IF NOT EXISTS sequencial_transportadora      numeric,
  ADD COLUMN IF NOT EXISTS data_contrato                  timestamp(0),
  ADD COLUMN IF NOT EXISTS data_validade                  timestamp(0),
  ADD COLUMN IF NOT EXISTS nome_seguradora                varchar(200),
  ADD COLUMN IF NOT EXISTS numero_apolice                 varchar(50),
  ADD COLUMN IF NOT EXISTS id_seguradora                  numeric,
  ADD COLUMN IF NOT EXISTS valor_limite_apolice           numeric,
  ADD COLUMN IF NOT EXISTS valor_limite_fracionado        numeric,
  ADD COLUMN IF NOT EXISTS data_criacao                   timestamp(0),
  ADD COLUMN IF NOT EXISTS usuario_criacao                varchar(30);
CREATE INDEX IF NOT EXISTS ven_transportadora_seguro_transp ON quelm_ven.transportadora_seguro (sequencial_transportadora);
CREATE SEQUENCE IF NOT EXISTS quelm_ven.sq_transportadora_seguro;

-- A carrier's federal debt clearance certificates.
CREATE TABLE IF NOT EXISTS quelm_ven.transportadora_cnd (
  id_transportadora_cnd            numeric,
  CONSTRAINT "PK_TRANSPORTADORA_CND" PRIMARY KEY (id_transportadora_cnd)
);
ALTER TABLE quelm_ven.transportadora_cnd
  ADD COLUMN IF NOT EXISTS sequencial_transportadora      numeric,
  ADD COLUMN IF NOT EXISTS numero                         varchar(50),
  ADD COLUMN IF NOT EXISTS protocolo                      varchar(50),
  ADD COLUMN IF NOT EXISTS data_validade                  timestamp(0);
CREATE INDEX IF NOT EXISTS ven_transportadora_cnd_transp ON quelm_ven.transportadora_cnd (sequencial_transportadora);
CREATE SEQUENCE IF NOT EXISTS quelm_ven.sq_transportadora_cnd;

-- The purchase-freight value of each company split into two title species.
CREATE TABLE IF NOT EXISTS quelm_ven.rateio_valor_frete_compra (
  id_rateio_valor_frete_compra     numeric,
  CONSTRAINT "PK_RATEIO_VALOR_FRETE_COMPRA" PRIMARY KEY (id_rateio_valor_frete_compra)
);
ALTER TABLE quelm_ven.rateio_valor_frete_compra
  ADD COLUMN IF NOT EXISTS sequencial_transportadora      numeric,
  ADD COLUMN IF NOT EXISTS codigo_empresa                 numeric,
  ADD COLUMN IF NOT EXISTS percentual1                    numeric,
  ADD COLUMN IF NOT EXISTS especie1                       numeric,
  ADD COLUMN IF NOT EXISTS percentual2                    numeric,
  ADD COLUMN IF NOT EXISTS especie2                       numeric;
CREATE INDEX IF NOT EXISTS ven_rateio_frete_compra_transp ON quelm_ven.rateio_valor_frete_compra (sequencial_transportadora);
CREATE SEQUENCE IF NOT EXISTS quelm_ven.sq_rateio_valor_frete_compra;

-- The sale-freight method of each company.
CREATE TABLE IF NOT EXISTS quelm_ven.transportadora_frete_venda (
  id_transportadora_frete_venda    numeric,
  CONSTRAINT "PK_TRANSPORTADORA_FRETE_VENDA" PRIMARY KEY (id_transportadora_frete_venda)
);
ALTER TABLE quelm_ven.transportadora_frete_venda
  ADD COLUMN IF NOT EXISTS sequencial_transportadora      numeric,
  ADD COLUMN IF NOT EXISTS codigo_empresa                 numeric,
  ADD COLUMN IF NOT EXISTS id_calculo_frete               numeric,
  ADD COLUMN IF NOT EXISTS id_calculo_transbordo          numeric;
CREATE INDEX IF NOT EXISTS ven_transportadora_frete_venda_transp
  ON quelm_ven.transportadora_frete_venda (sequencial_transportadora);
CREATE SEQUENCE IF NOT EXISTS quelm_ven.sq_transportadora_frete_venda;

-- ---------------------------------------------------------------- sales representative

-- The agent's row. SENHA_POCKET is stored as the handheld order device
-- reads it.
ALTER TABLE quelm_fin.representante
  ADD COLUMN IF NOT EXISTS id_entidade                    numeric,
  ADD COLUMN IF NOT EXISTS razao_social                   varchar(200),
  ADD COLUMN IF NOT EXISTS nome_fantasia                  varchar(200),
  ADD COLUMN IF NOT EXISTS endereco                       varchar(200),
  ADD COLUMN IF NOT EXISTS numero                         varchar(20),
  ADD COLUMN IF NOT EXISTS bairro                         varchar(100),
  ADD COLUMN IF NOT EXISTS cidade                         varchar(100),
  ADD COLUMN IF NOT EXISTS cep                            varchar(9),
  ADD COLUMN IF NOT EXISTS uf                             varchar(2),
  ADD COLUMN IF NOT EXISTS e_mail                         varchar(200),
  ADD COLUMN IF NOT EXISTS fone                           varchar(30),
  ADD COLUMN IF NOT EXISTS fax                            varchar(30),
  ADD COLUMN IF NOT EXISTS caixa_postal                   varchar(20),
  ADD COLUMN IF NOT EXISTS cgc_cpf                        varchar(18),
  ADD COLUMN IF NOT EXISTS inscricao_estadual_rg          varchar(30),
  ADD COLUMN IF NOT EXISTS fone_celular                   varchar(30),
  ADD COLUMN IF NOT EXISTS tipo_pessoa                    varchar(20),
  ADD COLUMN IF NOT EXISTS comissao                       numeric,
  ADD COLUMN IF NOT EXISTS comissao_avista                numeric,
  ADD COLUMN IF NOT EXISTS comissao_outros                numeric,
  ADD COLUMN IF NOT EXISTS percentual_faturamento         numeric,
  ADD COLUMN IF NOT EXISTS percentual_recebimento         numeric,
  ADD COLUMN IF NOT EXISTS codigo_funcionario             numeric,
  ADD COLUMN IF NOT EXISTS tipo_agente                    varchar(1),
  ADD COLUMN IF NOT EXISTS id_tipo_comissao               numeric,
  ADD COLUMN IF NOT EXISTS id_tipo_fechamento_comissao    numeric,
  ADD COLUMN IF NOT EXISTS recebe_comissao_equipe         numeric(1),
  ADD COLUMN IF NOT EXISTS id_tipo_comissao_equipe        numeric,
  ADD COLUMN IF NOT EXISTS base_comissao_supervisor       varchar(1),
  ADD COLUMN IF NOT EXISTS bloqueio_automatico            numeric(1),
  ADD COLUMN IF NOT EXISTS verifica_limite_credito        numeric(1),
  ADD COLUMN IF NOT EXISTS data_alteracao_tipo_comissao   timestamp(0),
  ADD COLUMN IF NOT EXISTS usuario_altera_tipo_comissao   varchar(30),
  ADD COLUMN IF NOT EXISTS venda_padrao                   varchar(2),
  ADD COLUMN IF NOT EXISTS venda_balcao                   numeric(1),
  ADD COLUMN IF NOT EXISTS venda_telefone                 numeric(1),
  ADD COLUMN IF NOT EXISTS venda_visita                   numeric(1),
  ADD COLUMN IF NOT EXISTS desconto_promocional           numeric(1),
  ADD COLUMN IF NOT EXISTS desconto_concedido             numeric,
  ADD COLUMN IF NOT EXISTS desconto_especial              numeric,
  ADD COLUMN IF NOT EXISTS percentual_limite_pedido       numeric,
  ADD COLUMN IF NOT EXISTS codigo_conta_contabil          numeric,
  ADD COLUMN IF NOT EXISTS codigo_objeto_custo            numeric,
  ADD COLUMN IF NOT EXISTS senha_pocket                   varchar(30),
  ADD COLUMN IF NOT EXISTS abatimento_automatico_tit      numeric(1),
  ADD COLUMN IF NOT EXISTS acessar_cobranca               varchar(1),
  ADD COLUMN IF NOT EXISTS participa_campanha_venda       numeric(1),
  ADD COLUMN IF NOT EXISTS codigo_gerente                 numeric;

ALTER TABLE quelm_fin.tipo_comissao
  ADD COLUMN IF NOT EXISTS id_tipo_comissao               numeric,
  ADD COLUMN IF NOT EXISTS comissao_fixa                  numeric,
  ADD COLUMN IF NOT EXISTS comissao_variavel              numeric,
  ADD COLUMN IF NOT EXISTS faturamento                    numeric,
  ADD COLUMN IF NOT EXISTS liquidacao                     numeric;
CREATE INDEX IF NOT EXISTS fin_tipo_comissao_id ON quelm_fin.tipo_comissao (id_tipo_comissao);

CREATE TABLE IF NOT EXISTS quelm_fin.tipo_comissao_variavel (
  id_tipo_comissao_variavel        numeric,
  CONSTRAINT "PK_TIPO_COMISSAO_VARIAVEL" PRIMARY KEY (id_tipo_comissao_variavel)
);
ALTER TABLE quelm_fin.tipo_comissao_variavel
  ADD COLUMN IF NOT EXISTS id_tipo_comissao               numeric,
  ADD COLUMN IF NOT EXISTS tipo                           varchar(20),
  ADD COLUMN IF NOT EXISTS descricao                      varchar(200),
  ADD COLUMN IF NOT EXISTS faixa_inicial                  numeric,
  ADD COLUMN IF NOT EXISTS faixa_final                    numeric,
  ADD COLUMN IF NOT EXISTS premio                         numeric;
CREATE INDEX IF NOT EXISTS fin_tipo_comissao_variavel_tipo ON quelm_fin.tipo_comissao_variavel (id_tipo_comissao);

ALTER TABLE quelm_fin.hist_bloqueio_representante
  ADD COLUMN IF NOT EXISTS data                           timestamp(0),
  ADD COLUMN IF NOT EXISTS motivo                         varchar(200),
  ADD COLUMN IF NOT EXISTS usuario                        varchar(30);
CREATE INDEX IF NOT EXISTS fin_hist_bloqueio_repres ON quelm_fin.hist_bloqueio_representante (codigo_representante);

-- Who receives an agent's commission per company, and which share.
CREATE TABLE IF NOT EXISTS quelm_fin.criterio_pagamento_comissao (
  id_criterio_pagamento_comissao   numeric,
  CONSTRAINT "PK_CRITERIO_PAGAMENTO_COMISSAO" PRIMARY KEY (id_criterio_pagamento_comissao)
);
ALTER TABLE quelm_fin.criterio_pagamento_comissao
  ADD COLUMN IF NOT EXISTS codigo_representante           numeric,
  ADD COLUMN IF NOT EXISTS codigo_empresa                 numeric,
  ADD COLUMN IF NOT EXISTS sequencial_especie_titulo      numeric,
  ADD COLUMN IF NOT EXISTS id_entidade                    numeric,
  ADD COLUMN IF NOT EXISTS percentual_pagamento           numeric;
CREATE INDEX IF NOT EXISTS fin_criterio_pagamento_repres ON quelm_fin.criterio_pagamento_comissao (codigo_representante);
CREATE SEQUENCE IF NOT EXISTS quelm_fin.sq_criterio_pagamento_comissao;

-- The client portfolio: links are excluded (dated), never deleted.
ALTER TABLE quelm_fin.cliente_representante
  ADD COLUMN IF NOT EXISTS atualizado                     varchar(1);
CREATE INDEX IF NOT EXISTS fin_cliente_representante_repres ON quelm_fin.cliente_representante (codigo_representante);
ALTER TABLE quelm_fin.cliente
  ADD COLUMN IF NOT EXISTS sequencial_regiao_venda        numeric;

-- Sales regions, grouped into delivery sectors, and the agents' regions.
CREATE TABLE IF NOT EXISTS quelm_fin.setor_venda (
  sequencial_setor_venda           numeric,
  CONSTRAINT "PK_SETOR_VENDA" PRIMARY KEY (sequencial_setor_venda)
);
ALTER TABLE quelm_fin.setor_venda
  ADD COLUMN IF NOT EXISTS nome                           varchar(200);
ALTER TABLE quelm_fin.regiao_venda
  ADD COLUMN IF NOT EXISTS sequencial_setor_venda         numeric;
ALTER TABLE quelm_fin.regiao_representante
  ADD COLUMN IF NOT EXISTS sequencial_regiao_representant numeric;
CREATE INDEX IF NOT EXISTS fin_regiao_representante_repres ON quelm_fin.regiao_representante (codigo_representante);
CREATE SEQUENCE IF NOT EXISTS quelm_fin.sq_regiao_representante;

-- The agent's regions with their sector, as the region list edits them:
-- an insert or delete through the view reaches REGIAO_REPRESENTANTE.
CREATE OR REPLACE VIEW quelm_ven.v_regiao_representante AS
  SELECT rr.sequencial_regiao_representant, rr.codigo_representante, rr.sequencial_regiao_venda,
         rv.nome nome_regiao, sv.sequencial_setor_venda, sv.nome nome_setor
    FROM quelm_fin.regiao_representante rr
    JOIN quelm_fin.regiao_venda rv ON rv.sequencial_regiao_venda = rr.sequencial_regiao_venda
    LEFT JOIN quelm_fin.setor_venda sv ON sv.sequencial_setor_venda = rv.sequencial_setor_venda;

CREATE OR REPLACE FUNCTION quelm_ven.v_regiao_representante_escreve() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'INSERT' THEN
    INSERT INTO quelm_fin.regiao_representante (sequencial_regiao_representant, codigo_representante,
                                                sequencial_regiao_venda)
    VALUES (NEW.sequencial_regiao_representant, NEW.codigo_representante, NEW.sequencial_regiao_venda);
    RETURN NEW;
  END IF;
  DELETE FROM quelm_fin.regiao_representante
   WHERE sequencial_regiao_representant = OLD.sequencial_regiao_representant;
  RETURN OLD;
END $$;
DROP TRIGGER IF EXISTS v_regiao_representante_escreve ON quelm_ven.v_regiao_representante;
CREATE TRIGGER v_regiao_representante_escreve INSTEAD OF INSERT OR DELETE ON quelm_ven.v_regiao_representante
  FOR EACH ROW EXECUTE FUNCTION quelm_ven.v_regiao_representante_escreve();

-- Charge kinds an agent may use, with the minimum order of each.
ALTER TABLE quelm_fin.especie_cobranca_repres
  ADD COLUMN IF NOT EXISTS id_especie_cobranca_repres     numeric,
  ADD COLUMN IF NOT EXISTS codigo_representante           numeric,
  ADD COLUMN IF NOT EXISTS pedido_minimo                  numeric;
CREATE INDEX IF NOT EXISTS fin_especie_cobranca_repres_repres ON quelm_fin.especie_cobranca_repres (codigo_representante);

-- The sellers of an agent's team and the agent's substitutes.
CREATE TABLE IF NOT EXISTS quelm_fin.agente_vendedor (
  id_agente_vendedor               numeric,
  CONSTRAINT "PK_AGENTE_VENDEDOR" PRIMARY KEY (id_agente_vendedor)
);
ALTER TABLE quelm_fin.agente_vendedor
  ADD COLUMN IF NOT EXISTS codigo_representante           numeric,
  ADD COLUMN IF NOT EXISTS codigo_vendedor                numeric;
CREATE INDEX IF NOT EXISTS fin_agente_vendedor_repres ON quelm_fin.agente_vendedor (codigo_representante);

CREATE TABLE IF NOT EXISTS quelm_fin.suplente (
  id_suplente                      numeric,
  CONSTRAINT "PK_SUPLENTE" PRIMARY KEY (id_suplente)
);
ALTER TABLE quelm_fin.suplente
  ADD COLUMN IF NOT EXISTS codigo_representante           numeric,
  ADD COLUMN IF NOT EXISTS codigo_suplente                numeric,
  ADD COLUMN IF NOT EXISTS data_inicial                   timestamp(0),
  ADD COLUMN IF NOT EXISTS data_final                     timestamp(0);
CREATE INDEX IF NOT EXISTS fin_suplente_repres ON quelm_fin.suplente (codigo_representante);
CREATE SEQUENCE IF NOT EXISTS quelm_fin.sq_suplente;

-- Whether a company's agents need a region and a wholesale/retail grouping.
ALTER TABLE quelm_ven.parametros
  ADD COLUMN IF NOT EXISTS regiao_venda_agente            numeric(1),
  ADD COLUMN IF NOT EXISTS agrupamento_agente             numeric(1);

CREATE TABLE IF NOT EXISTS quelm_ven.agrupamento_agente (
  id_agrupamento_agente            numeric,
  CONSTRAINT "PK_AGRUPAMENTO_AGENTE" PRIMARY KEY (id_agrupamento_agente)
);
ALTER TABLE quelm_ven.agrupamento_agente
  ADD COLUMN IF NOT EXISTS codigo_representante           numeric,
  ADD COLUMN IF NOT EXISTS tipo_agrupamento               numeric;
CREATE INDEX IF NOT EXISTS ven_agrupamento_agente_repres ON quelm_ven.agrupamento_agente (codigo_representante);
CREATE SEQUENCE IF NOT EXISTS quelm_ven.sq_agrupamento_agente;

-- The agent's order numbering block.
CREATE TABLE IF NOT EXISTS quelm_ven.pedido_controle_numero (
  id_pedido_controle_numero        numeric,
  CONSTRAINT "PK_PEDIDO_CONTROLE_NUMERO" PRIMARY KEY (id_pedido_controle_numero)
);
ALTER TABLE quelm_ven.pedido_controle_numero
  ADD COLUMN IF NOT EXISTS codigo_representante           numeric,
  ADD COLUMN IF NOT EXISTS sequencial_grupo               numeric,
  ADD COLUMN IF NOT EXISTS valor_limite                   numeric,
  ADD COLUMN IF NOT EXISTS ultimo_pedido                  numeric;
CREATE INDEX IF NOT EXISTS ven_pedido_controle_numero_repres ON quelm_ven.pedido_controle_numero (codigo_representante);
CREATE SEQUENCE IF NOT EXISTS quelm_ven.sq_pedido_controle_numero;

-- What an agent may sell: order categories, product lines (with their
-- current budget), price tables, payment terms and sales quotas.
CREATE TABLE IF NOT EXISTS quelm_ven.categoria_pedido_representante (
  id_categoria_pedido_represent    numeric,
  CONSTRAINT "PK_CATEGORIA_PEDIDO_REPRESENTANTE" PRIMARY KEY (id_categoria_pedido_represent)
);
ALTER TABLE quelm_ven.categoria_pedido_representante
  ADD COLUMN IF NOT EXISTS codigo_representante           numeric,
  ADD COLUMN IF NOT EXISTS sequencial_categoria_pedido    numeric,
  ADD COLUMN IF NOT EXISTS "default"                      numeric(1);
CREATE INDEX IF NOT EXISTS ven_categoria_pedido_repres ON quelm_ven.categoria_pedido_representante (codigo_representante);
CREATE SEQUENCE IF NOT EXISTS quelm_ven.sq_categoria_pedido_represent;

ALTER TABLE quelm_ven.linha_representante
  ADD COLUMN IF NOT EXISTS sequencial_linha_representante numeric,
  ADD COLUMN IF NOT EXISTS codigo_representante           numeric,
  ADD COLUMN IF NOT EXISTS desconto                       numeric,
  ADD COLUMN IF NOT EXISTS acrescimo                      numeric,
  ADD COLUMN IF NOT EXISTS principal                      numeric(1);
CREATE INDEX IF NOT EXISTS ven_linha_representante_repres ON quelm_ven.linha_representante (codigo_representante);
CREATE SEQUENCE IF NOT EXISTS quelm_ven.sq_linha_representante;

CREATE TABLE IF NOT EXISTS quelm_ven.verba_linha (
  id_verba_linha                   numeric,
  CONSTRAINT "PK_VERBA_LINHA" PRIMARY KEY (id_verba_linha)
);
ALTER TABLE quelm_ven.verba_linha
  ADD COLUMN IF NOT EXISTS codigo_representante           numeric,
  ADD COLUMN IF NOT EXISTS sequencial_linha               numeric,
  ADD COLUMN IF NOT EXISTS valor                          numeric;

CREATE TABLE IF NOT EXISTS quelm_ven.tabela_preco_representante (
  id_tabela_preco_representante    numeric,
  CONSTRAINT "PK_TABELA_PRECO_REPRESENTANTE" PRIMARY KEY (id_tabela_preco_representante)
);
ALTER TABLE quelm_ven.tabela_preco_representante
  ADD COLUMN IF NOT EXISTS codigo_representante           numeric,
  ADD COLUMN IF NOT EXISTS sequencial_tabela_preco        numeric;
CREATE INDEX IF NOT EXISTS ven_tabela_preco_repres ON quelm_ven.tabela_preco_representante (codigo_representante);
CREATE SEQUENCE IF NOT EXISTS quelm_ven.sq_tabela_preco_representante;
ALTER TABLE quelm_ven.tabela_preco
  ADD COLUMN IF NOT EXISTS cancelado                      numeric(1);

CREATE TABLE IF NOT EXISTS quelm_ven.condicao_pagamento_repres (
  id_condicao_pagamento_repres     numeric,
  CONSTRAINT "PK_CONDICAO_PAGAMENTO_REPRES" PRIMARY KEY (id_condicao_pagamento_repres)
);
ALTER TABLE quelm_ven.condicao_pagamento_repres
  ADD COLUMN IF NOT EXISTS codigo_representante           numeric,
  ADD COLUMN IF NOT EXISTS sequencial_condicao_pagamento  numeric;
CREATE INDEX IF NOT EXISTS ven_condicao_pagamento_repres ON quelm_ven.condicao_pagamento_repres (codigo_representante);
CREATE SEQUENCE IF NOT EXISTS quelm_ven.sq_condicao_pagamento_repres;

CREATE TABLE IF NOT EXISTS quelm_ven.cota_venda (
  id_cota_venda                    numeric,
  CONSTRAINT "PK_COTA_VENDA" PRIMARY KEY (id_cota_venda)
);
ALTER TABLE quelm_ven.cota_venda
  ADD COLUMN IF NOT EXISTS codigo_cota                    numeric,
  ADD COLUMN IF NOT EXISTS especie                        varchar(2),
  ADD COLUMN IF NOT EXISTS descricao                      varchar(200),
  ADD COLUMN IF NOT EXISTS volume_geral                   numeric(1);
CREATE TABLE IF NOT EXISTS quelm_ven.cota_venda_representante (
  id_cota_venda_representante      numeric,
  CONSTRAINT "PK_COTA_VENDA_REPRESENTANTE" PRIMARY KEY (id_cota_venda_representante)
);
ALTER TABLE quelm_ven.cota_venda_representante
  ADD COLUMN IF NOT EXISTS codigo_representante           numeric,
  ADD COLUMN IF NOT EXISTS id_cota_venda                  numeric;
CREATE INDEX IF NOT EXISTS ven_cota_venda_repres ON quelm_ven.cota_venda_representante (codigo_representante);
CREATE SEQUENCE IF NOT EXISTS quelm_ven.sq_cota_venda_representante;

ALTER TABLE quelm_ger.objeto_custo
  ADD COLUMN IF NOT EXISTS codigo_objeto_custo            numeric,
  ADD COLUMN IF NOT EXISTS descricao                      varchar(200);

-- Who sees the maximum order increase and may maintain the agents.
ALTER TABLE quelm_rh.funcionario
  ADD COLUMN IF NOT EXISTS visualiza_perc_limite_pedido   numeric(1),
  ADD COLUMN IF NOT EXISTS permite_incluir_agente         numeric(1);

-- What the agent's lists show of their masters.
ALTER TABLE quelm_ven.linha
  ADD COLUMN IF NOT EXISTS sigla                          varchar(10);
ALTER TABLE quelm_ven.tabela_preco
  ADD COLUMN IF NOT EXISTS tipo_preco                     varchar(20);
