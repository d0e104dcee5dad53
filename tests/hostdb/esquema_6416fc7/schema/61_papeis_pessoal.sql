-- The personnel roles (third persons and employees): the columns of the
-- personnel row the two role forms write, dependants, references, the
-- transport-block history, the payroll lookups, and the administrators' role.

ALTER TABLE quelm_rh.funcionario
  ADD COLUMN IF NOT EXISTS id_entidade                      numeric,
  ADD COLUMN IF NOT EXISTS codigo_funcionario               numeric,
  ADD COLUMN IF NOT EXISTS codigo_empresa                   numeric,
  ADD COLUMN IF NOT EXISTS codigo_objeto_custo              numeric,
  ADD COLUMN IF NOT EXISTS conta_contabil                   numeric,
  ADD COLUMN IF NOT EXISTS nome                             varchar(200),
  ADD COLUMN IF NOT EXISTS situacao                         varchar(30),
  ADD COLUMN IF NOT EXISTS username                         varchar(30),
  ADD COLUMN IF NOT EXISTS ajustar_limite_cliente           numeric,
  ADD COLUMN IF NOT EXISTS visualizar_titulo_pagar          numeric,
  ADD COLUMN IF NOT EXISTS liberar_venda                    numeric,
  ADD COLUMN IF NOT EXISTS liberar_desconto                 numeric,
  ADD COLUMN IF NOT EXISTS alterar_parametro_financeiro     numeric,
  ADD COLUMN IF NOT EXISTS permissao_ordem_compra_gado      numeric,
  ADD COLUMN IF NOT EXISTS liberar_expedicao                numeric,
  ADD COLUMN IF NOT EXISTS tipo                             varchar(30),
  ADD COLUMN IF NOT EXISTS visualizar_pedidos               numeric,
  ADD COLUMN IF NOT EXISTS alterar_pedidos                  numeric,
  ADD COLUMN IF NOT EXISTS alterar_nota_saida               numeric,
  ADD COLUMN IF NOT EXISTS aprovacao_pagamento              numeric,
  ADD COLUMN IF NOT EXISTS aprovacao_modo                   varchar(30),
  ADD COLUMN IF NOT EXISTS aprovacao_orcamento              varchar(30),
  ADD COLUMN IF NOT EXISTS excluir_requisicao               numeric,
  ADD COLUMN IF NOT EXISTS cancelar_liquidacao              numeric,
  ADD COLUMN IF NOT EXISTS visualizar_regioes               numeric,
  ADD COLUMN IF NOT EXISTS visualizar_titulo_receber        numeric,
  ADD COLUMN IF NOT EXISTS alterar_titulo                   numeric,
  ADD COLUMN IF NOT EXISTS desbloqueio_tabela_preco         numeric,
  ADD COLUMN IF NOT EXISTS libera_titulo_aprovacao          numeric,
  ADD COLUMN IF NOT EXISTS imprimir_etiqueta_desossa        numeric,
  ADD COLUMN IF NOT EXISTS imprimir_etiqueta_miudos         numeric,
  ADD COLUMN IF NOT EXISTS imprimir_etiqueta_tendal         numeric,
  ADD COLUMN IF NOT EXISTS altera_balancao                  numeric,
  ADD COLUMN IF NOT EXISTS peso_manual                      numeric,
  ADD COLUMN IF NOT EXISTS alterar_lancamento_contabil      numeric,
  ADD COLUMN IF NOT EXISTS liberar_acerto                   numeric,
  ADD COLUMN IF NOT EXISTS aprovacao_pedido                 numeric,
  ADD COLUMN IF NOT EXISTS permite_expedicao_manual         numeric,
  ADD COLUMN IF NOT EXISTS alterar_data_base_liquidacao     numeric,
  ADD COLUMN IF NOT EXISTS cancelar_pedido                  numeric,
  ADD COLUMN IF NOT EXISTS permite_alterar_conta_corrente   numeric,
  ADD COLUMN IF NOT EXISTS visualiza_peso_conta_corrente    numeric,
  ADD COLUMN IF NOT EXISTS liberar_bloqueios                numeric,
  ADD COLUMN IF NOT EXISTS liberacao_modo                   varchar(30),
  ADD COLUMN IF NOT EXISTS visualiza_criterio_expedicao     numeric,
  ADD COLUMN IF NOT EXISTS alterar_empenho_solicit_compra   numeric,
  ADD COLUMN IF NOT EXISTS alterar_regiao_venda             varchar(30),
  ADD COLUMN IF NOT EXISTS alterar_movimento_bancario       numeric,
  ADD COLUMN IF NOT EXISTS observacao_sigilosa              numeric,
  ADD COLUMN IF NOT EXISTS alterar_distribuicao             numeric,
  ADD COLUMN IF NOT EXISTS permite_visualizar_comissao      numeric,
  ADD COLUMN IF NOT EXISTS visualiza_frete_pedido           numeric,
  ADD COLUMN IF NOT EXISTS imprimir_pesagem_carcaca         numeric,
  ADD COLUMN IF NOT EXISTS visualiza_perc_limite_pedido     numeric,
  ADD COLUMN IF NOT EXISTS utiliza_peso_padrao              numeric,
  ADD COLUMN IF NOT EXISTS imprime_recepcao_produto         numeric,
  ADD COLUMN IF NOT EXISTS encerrar_ordem_producao          numeric,
  ADD COLUMN IF NOT EXISTS liberar_requisicao_epi           numeric,
  ADD COLUMN IF NOT EXISTS permite_liberar_pes_carcaca      numeric,
  ADD COLUMN IF NOT EXISTS permite_alterar_tara_produto     numeric,
  ADD COLUMN IF NOT EXISTS permite_desfazer_dev_pedido      numeric,
  ADD COLUMN IF NOT EXISTS verifica_estoque                 numeric,
  ADD COLUMN IF NOT EXISTS encerrar_item_expedicao          numeric,
  ADD COLUMN IF NOT EXISTS codigo_banco                     numeric,
  ADD COLUMN IF NOT EXISTS id_tipo_folha                    numeric,
  ADD COLUMN IF NOT EXISTS id_fpas                          numeric,
  ADD COLUMN IF NOT EXISTS id_caged_admissao                numeric,
  ADD COLUMN IF NOT EXISTS id_causa_demissao                numeric,
  ADD COLUMN IF NOT EXISTS id_sindicato                     numeric,
  ADD COLUMN IF NOT EXISTS id_jornada_trabalho              numeric,
  ADD COLUMN IF NOT EXISTS id_nacionalidade                 numeric,
  ADD COLUMN IF NOT EXISTS id_grau_instrucao                numeric,
  ADD COLUMN IF NOT EXISTS id_estado_civil                  numeric,
  ADD COLUMN IF NOT EXISTS id_horario_trabalho              numeric,
  ADD COLUMN IF NOT EXISTS id_tipo_aviso                    numeric,
  ADD COLUMN IF NOT EXISTS id_tipo_funcionario              numeric,
  ADD COLUMN IF NOT EXISTS id_vinculo_empregaticio          numeric,
  ADD COLUMN IF NOT EXISTS id_nacionalidade_pai             numeric,
  ADD COLUMN IF NOT EXISTS id_nacionalidade_mae             numeric,
  ADD COLUMN IF NOT EXISTS id_tipo_pagamento                numeric,
  ADD COLUMN IF NOT EXISTS id_cargo                         numeric,
  ADD COLUMN IF NOT EXISTS id_cor_raca                      numeric,
  ADD COLUMN IF NOT EXISTS id_plano_saude                   numeric,
  ADD COLUMN IF NOT EXISTS id_ocorrencia_sefip              numeric,
  ADD COLUMN IF NOT EXISTS id_categoria_trabalhador         numeric,
  ADD COLUMN IF NOT EXISTS id_caged_demissao                numeric,
  ADD COLUMN IF NOT EXISTS numero_carteira_trabalho         varchar(30),
  ADD COLUMN IF NOT EXISTS serie_carteira_trabalho          varchar(30),
  ADD COLUMN IF NOT EXISTS data_emissao_carteira            timestamp(0),
  ADD COLUMN IF NOT EXISTS uf_emissao_carteira              varchar(30),
  ADD COLUMN IF NOT EXISTS nome_pai                         varchar(200),
  ADD COLUMN IF NOT EXISTS nome_mae                         varchar(200),
  ADD COLUMN IF NOT EXISTS data_nascimento                  timestamp(0),
  ADD COLUMN IF NOT EXISTS local_nascimento                 varchar(200),
  ADD COLUMN IF NOT EXISTS uf_nascimento                    varchar(30),
  ADD COLUMN IF NOT EXISTS numero_carteira_reservista       varchar(30),
  ADD COLUMN IF NOT EXISTS categoria_reservista             varchar(30),
  ADD COLUMN IF NOT EXISTS titulo_eleitor                   varchar(30),
  ADD COLUMN IF NOT EXISTS zona_titulo_eleitor              varchar(30),
  ADD COLUMN IF NOT EXISTS secao_titulo_eleitor             varchar(30),
  ADD COLUMN IF NOT EXISTS data_chegada                     timestamp(0),
  ADD COLUMN IF NOT EXISTS casado_brasileiro                numeric,
  ADD COLUMN IF NOT EXISTS naturalizado                     varchar(30),
  ADD COLUMN IF NOT EXISTS nome_conjuge                     varchar(200),
  ADD COLUMN IF NOT EXISTS data_admissao                    timestamp(0),
  ADD COLUMN IF NOT EXISTS data_demissao                    timestamp(0),
  ADD COLUMN IF NOT EXISTS data_inicio_experiencia          timestamp(0),
  ADD COLUMN IF NOT EXISTS data_final_experiencia           timestamp(0),
  ADD COLUMN IF NOT EXISTS numero_pis                       varchar(30),
  ADD COLUMN IF NOT EXISTS sexo                             varchar(30),
  ADD COLUMN IF NOT EXISTS conta_fgts                       varchar(30),
  ADD COLUMN IF NOT EXISTS data_aviso_previo                timestamp(0),
  ADD COLUMN IF NOT EXISTS possui_adicional_periculosidad   numeric,
  ADD COLUMN IF NOT EXISTS possui_adicional_insalubridade   numeric,
  ADD COLUMN IF NOT EXISTS contribui_previdencia            numeric,
  ADD COLUMN IF NOT EXISTS contribui_mensalidade            numeric,
  ADD COLUMN IF NOT EXISTS codigo_agencia                   varchar(30),
  ADD COLUMN IF NOT EXISTS conta_bancaria                   varchar(30),
  ADD COLUMN IF NOT EXISTS numero_registro                  varchar(30),
  ADD COLUMN IF NOT EXISTS numero_chapeira                  varchar(30),
  ADD COLUMN IF NOT EXISTS numero_cartao                    varchar(30),
  ADD COLUMN IF NOT EXISTS orgao_emissor_rg                 varchar(30),
  ADD COLUMN IF NOT EXISTS data_emissao_rg                  timestamp(0),
  ADD COLUMN IF NOT EXISTS uf_emissao_rg                    varchar(30),
  ADD COLUMN IF NOT EXISTS codigo_re                        numeric,
  ADD COLUMN IF NOT EXISTS dias_primeiro_periodo            numeric,
  ADD COLUMN IF NOT EXISTS dias_prorrogacao                 numeric,
  ADD COLUMN IF NOT EXISTS data_inicio_prorrogacao          timestamp(0),
  ADD COLUMN IF NOT EXISTS data_final_prorrogacao           timestamp(0),
  ADD COLUMN IF NOT EXISTS salario_contratual               numeric,
  ADD COLUMN IF NOT EXISTS utiliza_vale_transporte          numeric,
  ADD COLUMN IF NOT EXISTS recebe_cesta_basica              numeric,
  ADD COLUMN IF NOT EXISTS modo_alteracao_comissao          numeric,
  ADD COLUMN IF NOT EXISTS permite_pesagem_desossa_manual   numeric,
  ADD COLUMN IF NOT EXISTS visualiza_rastreabilidade        numeric,
  ADD COLUMN IF NOT EXISTS deficiente_fisico                numeric,
  ADD COLUMN IF NOT EXISTS aprendiz                         numeric,
  ADD COLUMN IF NOT EXISTS codigo_banco_fgts                numeric,
  ADD COLUMN IF NOT EXISTS codigo_agencia_fgts              varchar(30),
  ADD COLUMN IF NOT EXISTS contribuicao_sindical_admissao   numeric,
  ADD COLUMN IF NOT EXISTS imprimir_etiqueta_embutidos      numeric,
  ADD COLUMN IF NOT EXISTS permite_desfazer_remessa_banc    numeric,
  ADD COLUMN IF NOT EXISTS data_ultimo_exame                timestamp(0),
  ADD COLUMN IF NOT EXISTS periodicidade_exame              numeric,
  ADD COLUMN IF NOT EXISTS digito_agencia                   varchar(30),
  ADD COLUMN IF NOT EXISTS digito_conta_bancaria            varchar(30),
  ADD COLUMN IF NOT EXISTS digito_agencia_fgts              varchar(30),
  ADD COLUMN IF NOT EXISTS digito_conta_fgts                varchar(30),
  ADD COLUMN IF NOT EXISTS numero_folha                     varchar(30),
  ADD COLUMN IF NOT EXISTS recebe_adiantamento_salarial     numeric,
  ADD COLUMN IF NOT EXISTS permite_pesagem_quarteio_man     numeric,
  ADD COLUMN IF NOT EXISTS recebe_hora_extra                numeric,
  ADD COLUMN IF NOT EXISTS cartao_ponto_automatico          numeric,
  ADD COLUMN IF NOT EXISTS altera_pedido_aprovado           numeric,
  ADD COLUMN IF NOT EXISTS imprimir_etiq_industrializado    numeric,
  ADD COLUMN IF NOT EXISTS tipo_deficiencia                 numeric,
  ADD COLUMN IF NOT EXISTS permitir_pesagem_desossa_aut     numeric,
  ADD COLUMN IF NOT EXISTS permitir_pesagem_recepcao_aut    numeric,
  ADD COLUMN IF NOT EXISTS permite_estornar_producao        numeric,
  ADD COLUMN IF NOT EXISTS alterar_valor_nota               numeric,
  ADD COLUMN IF NOT EXISTS permite_alterar_precos_lote      numeric,
  ADD COLUMN IF NOT EXISTS estornar_producao_leitor         numeric,
  ADD COLUMN IF NOT EXISTS estornar_producao_manual         numeric,
  ADD COLUMN IF NOT EXISTS permite_estornar_recepcao        numeric,
  ADD COLUMN IF NOT EXISTS cnh                              varchar(30),
  ADD COLUMN IF NOT EXISTS permite_acompanhar_peso_abate    numeric,
  ADD COLUMN IF NOT EXISTS contribui_confederativa          numeric,
  ADD COLUMN IF NOT EXISTS permite_reimpressao_etiquetas    numeric,
  ADD COLUMN IF NOT EXISTS permite_fechamento_frete_venda   numeric,
  ADD COLUMN IF NOT EXISTS visualiza_bens_patrimoniais      numeric,
  ADD COLUMN IF NOT EXISTS visualiza_bens_equipamentos      numeric,
  ADD COLUMN IF NOT EXISTS visualiza_bens_veiculos          numeric,
  ADD COLUMN IF NOT EXISTS permite_alterar_tabela_pauta     numeric,
  ADD COLUMN IF NOT EXISTS alterar_valor_dev_nf_saida       numeric,
  ADD COLUMN IF NOT EXISTS permite_bloquear_propriedade     numeric,
  ADD COLUMN IF NOT EXISTS permite_desativar_validacao      numeric,
  ADD COLUMN IF NOT EXISTS permite_cancelar_calculo_rh      numeric,
  ADD COLUMN IF NOT EXISTS visualiza_pedidos_usuario        numeric,
  ADD COLUMN IF NOT EXISTS permite_imp_etq_man_brinco       numeric,
  ADD COLUMN IF NOT EXISTS alterar_programa_bonus           numeric,
  ADD COLUMN IF NOT EXISTS permite_prorrogar_entr_venc      numeric,
  ADD COLUMN IF NOT EXISTS estagiario                       numeric,
  ADD COLUMN IF NOT EXISTS grupo_sanguineo                  varchar(30),
  ADD COLUMN IF NOT EXISTS percentual_insalubridade         numeric,
  ADD COLUMN IF NOT EXISTS utiliza_vale_refeicao            numeric,
  ADD COLUMN IF NOT EXISTS permite_alterar_requisicao       numeric,
  ADD COLUMN IF NOT EXISTS libera_pedido_sem_sintegra       numeric,
  ADD COLUMN IF NOT EXISTS recebe_gratificacao_funcao       numeric,
  ADD COLUMN IF NOT EXISTS tipo_conta                       varchar(30),
  ADD COLUMN IF NOT EXISTS permite_pesomanual_recebimento   numeric,
  ADD COLUMN IF NOT EXISTS permite_recepcionar_especie      numeric,
  ADD COLUMN IF NOT EXISTS permite_excluir_instrucoes       numeric,
  ADD COLUMN IF NOT EXISTS permite_excluir_ocorrencia       numeric,
  ADD COLUMN IF NOT EXISTS permite_excluir_distrib_fin      numeric,
  ADD COLUMN IF NOT EXISTS contribui_sindical               numeric,
  ADD COLUMN IF NOT EXISTS pesagem_desossa_manual           numeric,
  ADD COLUMN IF NOT EXISTS pesagem_desossa_leitor           numeric,
  ADD COLUMN IF NOT EXISTS alterar_valor_negociado          numeric,
  ADD COLUMN IF NOT EXISTS permite_alterar_conta_bancario   numeric,
  ADD COLUMN IF NOT EXISTS permite_alterar_parametros_nfe   numeric,
  ADD COLUMN IF NOT EXISTS permite_estorno_fech_expedicao   numeric,
  ADD COLUMN IF NOT EXISTS pesagem_produto_manual           numeric,
  ADD COLUMN IF NOT EXISTS obriga_numero_caixa_recepcao     numeric,
  ADD COLUMN IF NOT EXISTS referencia_numerica              numeric,
  ADD COLUMN IF NOT EXISTS permite_incluir_agente           numeric,
  ADD COLUMN IF NOT EXISTS permite_cliente_dev_romaneio     numeric,
  ADD COLUMN IF NOT EXISTS permite_operacao_emissor_nfe     numeric,
  ADD COLUMN IF NOT EXISTS permite_alterar_data_impressa    numeric,
  ADD COLUMN IF NOT EXISTS permite_alterar_lote_imp_eqta    numeric,
  ADD COLUMN IF NOT EXISTS permite_estorno_expedicao        numeric,
  ADD COLUMN IF NOT EXISTS solicita_senha_altera_lote       numeric,
  ADD COLUMN IF NOT EXISTS cancelar_ordem_compra_gado       numeric,
  ADD COLUMN IF NOT EXISTS req_todos_prod_almoxarifado      numeric,
  ADD COLUMN IF NOT EXISTS altera_tab_desconto_gado         numeric,
  ADD COLUMN IF NOT EXISTS libera_carregamento_divergente   numeric,
  ADD COLUMN IF NOT EXISTS permite_bloq_manual_cliente      numeric,
  ADD COLUMN IF NOT EXISTS data_validade_cnh                timestamp(0),
  ADD COLUMN IF NOT EXISTS modo_emissao_documento_edoc      varchar(30),
  ADD COLUMN IF NOT EXISTS custo_hora_normal                numeric,
  ADD COLUMN IF NOT EXISTS custo_hora_extra                 numeric,
  ADD COLUMN IF NOT EXISTS custo_hora_terceiro              numeric,
  ADD COLUMN IF NOT EXISTS permite_efetivar_pre_cad_entid   numeric,
  ADD COLUMN IF NOT EXISTS codigo_funcao                    numeric,
  ADD COLUMN IF NOT EXISTS permite_baixa_carcaca_manual     numeric,
  ADD COLUMN IF NOT EXISTS cte_permitir_faturar             numeric,
  ADD COLUMN IF NOT EXISTS permite_desfazer_frete_gado      numeric,
  ADD COLUMN IF NOT EXISTS permite_impressao_2_via          numeric,
  ADD COLUMN IF NOT EXISTS cte_permitir_lancar_desconto     numeric,
  ADD COLUMN IF NOT EXISTS permite_ajuste_tolerancia        numeric,
  ADD COLUMN IF NOT EXISTS permite_montar_pallet_misto      numeric,
  ADD COLUMN IF NOT EXISTS permite_digit_manual_cracha      numeric,
  ADD COLUMN IF NOT EXISTS permite_enderecamento_manual     numeric,
  ADD COLUMN IF NOT EXISTS permite_liberar_carga_exp        numeric,
  ADD COLUMN IF NOT EXISTS permite_alterar_km_negociado     numeric,
  ADD COLUMN IF NOT EXISTS permite_encerrar_romaneio_exp    numeric,
  ADD COLUMN IF NOT EXISTS permite_inf_qtde_ganchos_roman   numeric,
  ADD COLUMN IF NOT EXISTS permite_inf_qtde_pallet_roman    numeric,
  ADD COLUMN IF NOT EXISTS permite_reabrir_req_produto      numeric,
  ADD COLUMN IF NOT EXISTS codigo_seguro                    varchar(30),
  ADD COLUMN IF NOT EXISTS id_seguradora                    numeric,
  ADD COLUMN IF NOT EXISTS data_vigencia_seguro             timestamp(0),
  ADD COLUMN IF NOT EXISTS permite_encer_lote_acomp_abate   numeric,
  ADD COLUMN IF NOT EXISTS permite_desativar_pistola_aut    numeric,
  ADD COLUMN IF NOT EXISTS permite_prec_fora_fx_liberacao   numeric,
  ADD COLUMN IF NOT EXISTS permite_liberar_preco_venda      numeric,
  ADD COLUMN IF NOT EXISTS permite_bloquear_entidade        numeric,
  ADD COLUMN IF NOT EXISTS permite_desbloquear_entidade     numeric,
  ADD COLUMN IF NOT EXISTS permite_reabrir_pedido           numeric,
  ADD COLUMN IF NOT EXISTS permite_gerar_rom_tela_pedido    numeric,
  ADD COLUMN IF NOT EXISTS permite_alterar_rom_integrado    numeric,
  ADD COLUMN IF NOT EXISTS permite_desativar_cota           numeric,
  ADD COLUMN IF NOT EXISTS permite_alterar_dados_seguro     numeric,
  ADD COLUMN IF NOT EXISTS perm_ajustar_limite_congelado    numeric,
  ADD COLUMN IF NOT EXISTS permite_reorganizar_seq_abate    numeric,
  ADD COLUMN IF NOT EXISTS permite_pesagem_feto_manual      numeric,
  ADD COLUMN IF NOT EXISTS codbar_manual_expedicao          numeric,
  ADD COLUMN IF NOT EXISTS codbar_manual_dev_fisica         numeric,
  ADD COLUMN IF NOT EXISTS liberar_requisicao_bloqueada     numeric,
  ADD COLUMN IF NOT EXISTS tipo_funcionario                 numeric,
  ADD COLUMN IF NOT EXISTS codigo_estabelecimento           numeric,
  ADD COLUMN IF NOT EXISTS codigo_secao                     numeric,
  ADD COLUMN IF NOT EXISTS gerente_vendas                   numeric,
  ADD COLUMN IF NOT EXISTS apontamento_bis                  numeric,
  ADD COLUMN IF NOT EXISTS motivo_demissao                  varchar(200),
  ADD COLUMN IF NOT EXISTS salario                          numeric,
  ADD COLUMN IF NOT EXISTS contribui_fgts                   numeric,
  ADD COLUMN IF NOT EXISTS contribui_assistencial           numeric,
  ADD COLUMN IF NOT EXISTS alterar_financeiro_matricula     numeric,
  ADD COLUMN IF NOT EXISTS nome_arquivo_foto                numeric,
  ADD COLUMN IF NOT EXISTS foto                             bytea,
  ADD COLUMN IF NOT EXISTS assinatura                       bytea,
  ADD COLUMN IF NOT EXISTS situacao_bloqueio                varchar(1);
ALTER TABLE quelm_rh.funcionario ALTER COLUMN tipo SET DEFAULT 'PR';
CREATE INDEX IF NOT EXISTS rh_funcionario_empresa ON quelm_rh.funcionario (codigo_empresa);
CREATE INDEX IF NOT EXISTS rh_funcionario_referencia_numerica ON quelm_rh.funcionario (referencia_numerica);

ALTER TABLE quelm_rh.dependente
  ADD COLUMN IF NOT EXISTS id_nacionalidade        numeric,
  ADD COLUMN IF NOT EXISTS id_estado_civil         numeric,
  ADD COLUMN IF NOT EXISTS nome                    varchar(200),
  ADD COLUMN IF NOT EXISTS cpf                     varchar(20),
  ADD COLUMN IF NOT EXISTS data_nascimento         timestamp(0),
  ADD COLUMN IF NOT EXISTS local_nascimento        varchar(200),
  ADD COLUMN IF NOT EXISTS data_entrega_certidao   timestamp(0),
  ADD COLUMN IF NOT EXISTS grau_parentesco         numeric,
  ADD COLUMN IF NOT EXISTS depende_salario_familia numeric,
  ADD COLUMN IF NOT EXISTS depende_imposto_renda   numeric,
  ADD COLUMN IF NOT EXISTS depende_plano_saude     numeric,
  ADD COLUMN IF NOT EXISTS cartorio                varchar(200),
  ADD COLUMN IF NOT EXISTS numero_registro         varchar(30),
  ADD COLUMN IF NOT EXISTS numero_livro            varchar(30),
  ADD COLUMN IF NOT EXISTS numero_folha            varchar(30),
  ADD COLUMN IF NOT EXISTS sexo                    varchar(1),
  ADD COLUMN IF NOT EXISTS uf                      varchar(2),
  ADD COLUMN IF NOT EXISTS data_frequencia_escolar timestamp(0),
  ADD COLUMN IF NOT EXISTS data_ultima_vacinacao   timestamp(0);
CREATE INDEX IF NOT EXISTS rh_dependente_funcionario ON quelm_rh.dependente (codigo_funcionario);

CREATE TABLE quelm_rh.funcionario_referencia (
  id_funcionario_referencia        numeric,
  codigo_funcionario               numeric,
  referencia                       varchar(1),
  nome                             varchar(200),
  fone1                            varchar(30),
  fone2                            varchar(30),
  observacao                       varchar(2000),
  CONSTRAINT "PK_FUNCIONARIO_REFERENCIA" PRIMARY KEY (id_funcionario_referencia)
);
CREATE INDEX rh_funcionario_referencia_funcionario ON quelm_rh.funcionario_referencia (codigo_funcionario);
CREATE INDEX IF NOT EXISTS rh_funcionario_arquivo_funcionario ON quelm_rh.funcionario_arquivo (id_funcionario);
CREATE INDEX IF NOT EXISTS rh_funcionario_empresa_funcionario ON quelm_rh.funcionario_empresa (codigo_funcionario);

-- The subordinate's key as the sub-form writes it.
ALTER TABLE quelm_rh.funcionario_subordinado RENAME COLUMN sequencial_funcionario_subordinado TO sequencial_subordinado;
CREATE INDEX IF NOT EXISTS rh_funcionario_subordinado_funcionario ON quelm_rh.funcionario_subordinado (codigo_funcionario);

CREATE TABLE quelm_fis.historico_bloqueio_transporte (
  id_historico_bloqueio_transp     numeric,
  codigo_equipamento               numeric,
  id_entidade                      numeric,
  data_historico_bloqueio          timestamp(0),
  data_criacao                     timestamp(0),
  usuario_criacao                  varchar(30),
  situacao                         varchar(1),
  motivo                           varchar(500),
  CONSTRAINT "PK_HISTORICO_BLOQUEIO_TRANSPORTE" PRIMARY KEY (id_historico_bloqueio_transp)
);
CREATE INDEX fis_historico_bloqueio_transporte_entidade ON quelm_fis.historico_bloqueio_transporte (id_entidade);

-- Payroll lookups: a key, the code the user types, a description.
CREATE TABLE quelm_rh.nacionalidade (
  id_nacionalidade                 numeric,
  codigo_nacionalidade             varchar(10),
  descricao                        varchar(200),
  CONSTRAINT "PK_NACIONALIDADE" PRIMARY KEY (id_nacionalidade)
);
CREATE INDEX rh_nacionalidade_codigo ON quelm_rh.nacionalidade (codigo_nacionalidade);
CREATE TABLE quelm_rh.cor_raca (
  id_cor_raca                      numeric,
  codigo_cor_raca                  varchar(10),
  descricao                        varchar(200),
  CONSTRAINT "PK_COR_RACA" PRIMARY KEY (id_cor_raca)
);
CREATE INDEX rh_cor_raca_codigo ON quelm_rh.cor_raca (codigo_cor_raca);
CREATE TABLE quelm_rh.estado_civil (
  id_estado_civil                  numeric,
  codigo_estado_civil              varchar(10),
  descricao                        varchar(200),
  CONSTRAINT "PK_ESTADO_CIVIL" PRIMARY KEY (id_estado_civil)
);
CREATE INDEX rh_estado_civil_codigo ON quelm_rh.estado_civil (codigo_estado_civil);
CREATE TABLE quelm_rh.grau_instrucao (
  id_grau_instrucao                numeric,
  codigo_grau_instrucao            varchar(10),
  descricao                        varchar(200),
  CONSTRAINT "PK_GRAU_INSTRUCAO" PRIMARY KEY (id_grau_instrucao)
);
CREATE INDEX rh_grau_instrucao_codigo ON quelm_rh.grau_instrucao (codigo_grau_instrucao);
CREATE TABLE quelm_rh.vinculo_empregaticio (
  id_vinculo_empregaticio          numeric,
  codigo_vinculo_empregaticio      varchar(10),
  descricao                        varchar(200),
  CONSTRAINT "PK_VINCULO_EMPREGATICIO" PRIMARY KEY (id_vinculo_empregaticio)
);
CREATE INDEX rh_vinculo_empregaticio_codigo ON quelm_rh.vinculo_empregaticio (codigo_vinculo_empregaticio);
CREATE TABLE quelm_rh.ocorrencia_sefip (
  id_ocorrencia_sefip              numeric,
  codigo_ocorrencia_sefip          varchar(10),
  descricao                        varchar(200),
  CONSTRAINT "PK_OCORRENCIA_SEFIP" PRIMARY KEY (id_ocorrencia_sefip)
);
CREATE INDEX rh_ocorrencia_sefip_codigo ON quelm_rh.ocorrencia_sefip (codigo_ocorrencia_sefip);
CREATE TABLE quelm_rh.categoria_trabalhador (
  id_categoria_trabalhador         numeric,
  codigo_categoria_trabalhador     varchar(10),
  descricao                        varchar(200),
  CONSTRAINT "PK_CATEGORIA_TRABALHADOR" PRIMARY KEY (id_categoria_trabalhador)
);
CREATE INDEX rh_categoria_trabalhador_codigo ON quelm_rh.categoria_trabalhador (codigo_categoria_trabalhador);
CREATE TABLE quelm_rh.caged (
  id_caged                         numeric,
  codigo_caged                     varchar(10),
  descricao                        varchar(200),
  CONSTRAINT "PK_CAGED" PRIMARY KEY (id_caged)
);
CREATE INDEX rh_caged_codigo ON quelm_rh.caged (codigo_caged);
CREATE TABLE quelm_rh.causa_demissao (
  id_causa_demissao                numeric,
  codigo_causa_demissao            varchar(10),
  descricao                        varchar(200),
  CONSTRAINT "PK_CAUSA_DEMISSAO" PRIMARY KEY (id_causa_demissao)
);
CREATE INDEX rh_causa_demissao_codigo ON quelm_rh.causa_demissao (codigo_causa_demissao);
CREATE TABLE quelm_rh.tipo_folha (
  id_tipo_folha                    numeric,
  descricao                        varchar(200),
  CONSTRAINT "PK_TIPO_FOLHA" PRIMARY KEY (id_tipo_folha)
);
CREATE TABLE quelm_rh.tipo_funcionario (
  id_tipo_funcionario              numeric,
  descricao                        varchar(200),
  CONSTRAINT "PK_TIPO_FUNCIONARIO" PRIMARY KEY (id_tipo_funcionario)
);
CREATE TABLE quelm_rh.horario_trabalho (
  id_horario_trabalho              numeric,
  descricao                        varchar(200),
  CONSTRAINT "PK_HORARIO_TRABALHO" PRIMARY KEY (id_horario_trabalho)
);
CREATE TABLE quelm_rh.tipo_pagamento (
  id_tipo_pagamento                numeric,
  descricao                        varchar(200),
  CONSTRAINT "PK_TIPO_PAGAMENTO" PRIMARY KEY (id_tipo_pagamento)
);
CREATE TABLE quelm_rh.jornada_trabalho (
  id_jornada_trabalho              numeric,
  descricao                        varchar(200),
  CONSTRAINT "PK_JORNADA_TRABALHO" PRIMARY KEY (id_jornada_trabalho)
);
CREATE TABLE quelm_rh.plano_saude (
  id_plano_saude                   numeric,
  descricao                        varchar(200),
  CONSTRAINT "PK_PLANO_SAUDE" PRIMARY KEY (id_plano_saude)
);
CREATE TABLE quelm_rh.tipo_aviso (
  id_tipo_aviso                    numeric,
  descricao                        varchar(200),
  CONSTRAINT "PK_TIPO_AVISO" PRIMARY KEY (id_tipo_aviso)
);
CREATE TABLE quelm_rh.funcao (
  codigo_funcao                    numeric,
  descricao                        varchar(200),
  CONSTRAINT "PK_FUNCAO" PRIMARY KEY (codigo_funcao)
);
CREATE TABLE quelm_rh.sindicato (
  id_sindicato                     numeric,
  nome                             varchar(200),
  CONSTRAINT "PK_SINDICATO" PRIMARY KEY (id_sindicato)
);
CREATE TABLE quelm_rh.cargo (
  id_cargo                         numeric,
  descricao                        varchar(200),
  numero_cbo                       varchar(10),
  CONSTRAINT "PK_CARGO" PRIMARY KEY (id_cargo)
);
ALTER TABLE quelm_rh.fpas
  ADD COLUMN IF NOT EXISTS id_fpas         numeric,
  ADD COLUMN IF NOT EXISTS percentual_fpas numeric;
CREATE UNIQUE INDEX IF NOT EXISTS rh_fpas_id ON quelm_rh.fpas (id_fpas);
ALTER TABLE quelm_rh.parametro_folha ADD COLUMN IF NOT EXISTS id_fpas numeric;
CREATE INDEX IF NOT EXISTS rh_parametro_folha_empresa ON quelm_rh.parametro_folha (codigo_empresa);
ALTER TABLE quelm_fis.seguradora ADD COLUMN IF NOT EXISTS nome varchar(200);
ALTER TABLE quelm_ger.objeto_custo
  ADD COLUMN IF NOT EXISTS codigo_objeto_custo numeric,
  ADD COLUMN IF NOT EXISTS descricao           varchar(200),
  ADD COLUMN IF NOT EXISTS classificacao       varchar(60);
-- PKG_OBJETO_CUSTO_FUNCIONARIO.NIVEL of a classification ("1.02.003"): its
-- number of parts, 1 for the top level.
CREATE FUNCTION quelm_ger.pkg_objeto_custo_funcionario__nivel(p_classificacao varchar) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
  SELECT (length(coalesce(p_classificacao, '')) - length(replace(coalesce(p_classificacao, ''), '.', '')) + 1)::numeric
$$;
CREATE INDEX IF NOT EXISTS ger_objeto_custo_funcionario_funcionario
  ON quelm_ger.objeto_custo_funcionario (codigo_funcionario);

-- The administrators of the ERP: holders see the employee's permissions.
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = 'quelm_admin') THEN
    CREATE ROLE quelm_admin NOLOGIN;
  END IF;
END $$;

-- The demo's employee user: it holds QUELM_USER and cannot log in.
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = 'quelm_user') THEN
    CREATE ROLE quelm_user NOLOGIN;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = 'carla_rh') THEN
    CREATE ROLE carla_rh NOLOGIN;
  END IF;
END $$;
GRANT quelm_user TO carla_rh;
