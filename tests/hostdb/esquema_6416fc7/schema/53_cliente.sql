-- The client role form: the client row with every column its statements
-- write, the registration types and their users, the company parameters
-- the new-client defaults and the checks read, the rights of the
-- head-office CNPJ and of the sales region, and V_CLIENTE with the codes and
-- descriptions the form shows.

ALTER TABLE quelm_fin.cliente
  ADD COLUMN IF NOT EXISTS nome_fantazia                  varchar(200),
  ADD COLUMN IF NOT EXISTS contato                        varchar(100),
  ADD COLUMN IF NOT EXISTS codigo_cidade_cobranca         numeric,
  ADD COLUMN IF NOT EXISTS cnpj_cobranca                  varchar(18),
  ADD COLUMN IF NOT EXISTS caixa_postal_cobranca          varchar(20),
  ADD COLUMN IF NOT EXISTS latitude_cobranca              varchar(30),
  ADD COLUMN IF NOT EXISTS longitude_cobranca             varchar(30),
  ADD COLUMN IF NOT EXISTS ponto_referencia               varchar(200),
  ADD COLUMN IF NOT EXISTS latitude                       varchar(30),
  ADD COLUMN IF NOT EXISTS longitude                      varchar(30),
  ADD COLUMN IF NOT EXISTS horario_entrega                varchar(100),
  ADD COLUMN IF NOT EXISTS id_setor_entrega               numeric,
  ADD COLUMN IF NOT EXISTS sequencia_entrega              numeric,
  ADD COLUMN IF NOT EXISTS suframa                        varchar(30),
  ADD COLUMN IF NOT EXISTS data_validade_suframa          timestamp(0),
  ADD COLUMN IF NOT EXISTS cgc_matriz                     varchar(18),
  ADD COLUMN IF NOT EXISTS cargo_contato                  varchar(100),
  ADD COLUMN IF NOT EXISTS id_tipo_cadastro               numeric,
  ADD COLUMN IF NOT EXISTS inscricao_municipal            varchar(30),
  ADD COLUMN IF NOT EXISTS codigo_ean                     varchar(30),
  ADD COLUMN IF NOT EXISTS orgao_publico                  numeric,
  ADD COLUMN IF NOT EXISTS id_cidade_regiao               numeric,
  ADD COLUMN IF NOT EXISTS sequencial_tabela_preco        numeric,
  ADD COLUMN IF NOT EXISTS id_tipo_tabela                 numeric,
  ADD COLUMN IF NOT EXISTS id_tipo_faturamento            numeric,
  ADD COLUMN IF NOT EXISTS id_arquivo_faturamento         numeric,
  ADD COLUMN IF NOT EXISTS incluir_taxa_adicional         numeric,
  ADD COLUMN IF NOT EXISTS permitir_desconto_especial     numeric,
  ADD COLUMN IF NOT EXISTS incluir_telemarketing          numeric,
  ADD COLUMN IF NOT EXISTS utiliza_parametro_exportacao   numeric,
  ADD COLUMN IF NOT EXISTS isenta_peps                    numeric,
  ADD COLUMN IF NOT EXISTS isento_substituicao_tributaria numeric,
  ADD COLUMN IF NOT EXISTS exige_inf_pedido_compra_xml    numeric,
  ADD COLUMN IF NOT EXISTS permite_expedir_prod_vencido   numeric,
  ADD COLUMN IF NOT EXISTS cobrar_frete_venda             numeric,
  ADD COLUMN IF NOT EXISTS codigo_modalidade_frete        numeric,
  ADD COLUMN IF NOT EXISTS layout_etq_cliente_expedicao   numeric,
  ADD COLUMN IF NOT EXISTS forma_analise_credito          numeric,
  ADD COLUMN IF NOT EXISTS calcula_icmsst_antecipado      numeric,
  ADD COLUMN IF NOT EXISTS motivo_icmsst_antecipado       numeric,
  ADD COLUMN IF NOT EXISTS liminar_excluir_icms_base_pis  numeric,
  ADD COLUMN IF NOT EXISTS enviar_arquivo_expedicao_email numeric,
  ADD COLUMN IF NOT EXISTS id_layout_arquivo_exp_rec      numeric,
  ADD COLUMN IF NOT EXISTS utiliza_dias_fixos_vencimento  numeric,
  ADD COLUMN IF NOT EXISTS tipo_dias_permitidos           varchar(1),
  ADD COLUMN IF NOT EXISTS dias_vencimento_permitidos     varchar(100),
  ADD COLUMN IF NOT EXISTS dias_semana_permitidos         varchar(100),
  ADD COLUMN IF NOT EXISTS imprimir_peso_padrao_danfe     numeric,
  ADD COLUMN IF NOT EXISTS limite_data_producao           numeric,
  ADD COLUMN IF NOT EXISTS beneficio_pis_cofins           numeric,
  ADD COLUMN IF NOT EXISTS obs_pis_cofins_beneficio       varchar(200),
  ADD COLUMN IF NOT EXISTS aliquota_pis                   numeric,
  ADD COLUMN IF NOT EXISTS aliquota_cofins                numeric,
  ADD COLUMN IF NOT EXISTS id_cliente_tamanho             numeric,
  ADD COLUMN IF NOT EXISTS id_tipo_atendimento            numeric,
  ADD COLUMN IF NOT EXISTS id_cliente_metragem            numeric,
  ADD COLUMN IF NOT EXISTS id_cliente_funcionarios        numeric,
  ADD COLUMN IF NOT EXISTS bandejado                      numeric,
  ADD COLUMN IF NOT EXISTS id_publico_vendas              numeric,
  ADD COLUMN IF NOT EXISTS id_canal_vendas                numeric,
  ADD COLUMN IF NOT EXISTS id_cliente_niveis              numeric,
  ADD COLUMN IF NOT EXISTS quantidade_dias_bloqueio       numeric,
  ADD COLUMN IF NOT EXISTS bloqueio_automatico            numeric,
  ADD COLUMN IF NOT EXISTS especie_pagamento              varchar(2) DEFAULT 'CO',
  ADD COLUMN IF NOT EXISTS quebra_nota_itens              numeric,
  ADD COLUMN IF NOT EXISTS quebra_nota_linha              numeric,
  ADD COLUMN IF NOT EXISTS total_itens_quebra             numeric,
  ADD COLUMN IF NOT EXISTS percentual_mora_diaria         numeric,
  ADD COLUMN IF NOT EXISTS desconto_venda_ecf             numeric,
  ADD COLUMN IF NOT EXISTS exportar_modulo_pdv            numeric,
  ADD COLUMN IF NOT EXISTS observacao                     varchar(4000),
  ADD COLUMN IF NOT EXISTS compra_seg_horario             numeric,
  ADD COLUMN IF NOT EXISTS compra_ter_horario             numeric,
  ADD COLUMN IF NOT EXISTS compra_qua_horario             numeric,
  ADD COLUMN IF NOT EXISTS compra_qui_horario             numeric,
  ADD COLUMN IF NOT EXISTS compra_sex_horario             numeric,
  ADD COLUMN IF NOT EXISTS compra_sab_horario             numeric,
  ADD COLUMN IF NOT EXISTS limite_credito_solicitado      numeric,
  ADD COLUMN IF NOT EXISTS status_compra                  numeric,
  ADD COLUMN IF NOT EXISTS id_limite_solicitacao          numeric;
-- The client form's insert does not write the registration day: the host
-- sets it.
ALTER TABLE quelm_fin.cliente ALTER COLUMN data_cadastro SET DEFAULT date_trunc('day', localtimestamp)::timestamp(0);
-- The payment species' rule is on ESPECIE_PAGAMENTO, the column the form
-- writes ("A espécie de pagamento não pode estar indefinida."); the charge
-- species ID_ESPECIE_COBRANCA may be empty on a new client.
ALTER TABLE quelm_fin.cliente DROP CONSTRAINT IF EXISTS "FIN0010_0057";
ALTER TABLE quelm_fin.cliente ADD CONSTRAINT "FIN0010_0057" CHECK (especie_pagamento IS NOT NULL);
CREATE INDEX IF NOT EXISTS fin_cliente_cgc_matriz ON quelm_fin.cliente (cgc_matriz);
CREATE INDEX IF NOT EXISTS fin_cliente_cgc ON quelm_fin.cliente (cgc);

ALTER TABLE quelm_ven.setor_entrega ADD COLUMN IF NOT EXISTS id_setor_entrega numeric;
-- A price table belongs to a company.
ALTER TABLE quelm_ven.tabela_preco ADD COLUMN IF NOT EXISTS codigo_empresa numeric;

-- Registration types and the users who may give them.
CREATE TABLE quelm_fin.tipo_cadastro (
  id_tipo_cadastro                 numeric,
  codigo                           varchar(20),
  descricao                        varchar(200),
  proprietario                     numeric,
  agente_venda                     numeric,
  CONSTRAINT "PK_TIPO_CADASTRO" PRIMARY KEY (id_tipo_cadastro)
);
CREATE UNIQUE INDEX fin_tipo_cadastro_codigo ON quelm_fin.tipo_cadastro (codigo);
CREATE TABLE quelm_fin.tipo_cadastro_usuario (
  id_tipo_cadastro                 numeric,
  usuario                          varchar(30),
  CONSTRAINT "PK_TIPO_CADASTRO_USUARIO" PRIMARY KEY (id_tipo_cadastro, usuario)
);
CREATE INDEX fin_tipo_cadastro_usuario_usuario ON quelm_fin.tipo_cadastro_usuario (usuario);

-- The finance parameters of a company (the default daily late-payment rate).
CREATE TABLE quelm_fin.parametros (
  codigo_empresa                   numeric,
  percentual_mora_diaria           numeric,
  CONSTRAINT "PK_PARAMETROS" PRIMARY KEY (codigo_empresa)
);
-- The companies that use the point of sale.
CREATE TABLE quelm_pdv.parametro_empresa (
  codigo_empresa                   numeric,
  CONSTRAINT "PK_PARAMETRO_EMPRESA" PRIMARY KEY (codigo_empresa)
);

ALTER TABLE quelm.config_quelm ADD COLUMN IF NOT EXISTS total_itens_nota numeric;
ALTER TABLE quelm_ven.parametros
  ADD COLUMN IF NOT EXISTS obrig_inf_adic_pre_cadastro    numeric,
  ADD COLUMN IF NOT EXISTS obriga_inf_horario_recebimento numeric;
ALTER TABLE quelm_ven.item_setup_entidade ADD COLUMN IF NOT EXISTS altera_cnpj_matriz numeric;
-- A flag (1 allows changing the sales region), as the other rights.
ALTER TABLE quelm_rh.funcionario
  ALTER COLUMN alterar_regiao_venda TYPE numeric USING NULLIF(trim(alterar_regiao_venda), '')::numeric;

CREATE INDEX IF NOT EXISTS fin_limite_solicitacao_cliente ON quelm_fin.limite_solicitacao (codigo_cliente);

-- V_CLIENTE: every column of CLIENTE, then the codes and descriptions the
-- client form shows of its keys. Columns added to CLIENTE later need the
-- view made again with them (a view keeps the columns it was made with).
CREATE OR REPLACE VIEW quelm_fin.v_cliente AS
SELECT c.*,
       s.codigo_situacao,
       s.descricao AS descricao_situacao,
       r.nome AS descricao_regiao,
       t.codigo_tipo_cliente,
       se.codigo_setor_entrega,
       se.descricao AS descricao_setor_entrega,
       cd.descricao || ' - ' || cd.uf || ' - ' || 'Km Rota ' || cr.km_rota AS descricao_cidade_regiao
  FROM quelm_fin.cliente c
  LEFT JOIN quelm_fin.situacao_cliente s ON s.sequencial_situacao_cliente = c.sequencial_situacao_cliente
  LEFT JOIN quelm_fin.regiao_venda r ON r.sequencial_regiao_venda = c.sequencial_regiao_venda
  LEFT JOIN quelm_fin.tipo_cliente t ON t.sequencial_tipo_cliente = c.sequencial_tipo_cliente
  LEFT JOIN quelm_ven.setor_entrega se ON se.id_setor_entrega = c.id_setor_entrega
  LEFT JOIN quelm_fin.cidade_regiao cr ON cr.id_cidade_regiao = c.id_cidade_regiao
  LEFT JOIN quelm_fin.cidade cd ON cd.id_cidade = cr.id_cidade;
