-- The registry's roles and rights for the demo user QUELM: the setup that
-- lets the user maintain all nine roles, and the user's employee row with
-- the rights to block, unblock, confirm pre-registrations and maintain sales
-- agents.
INSERT INTO QUELM_VEN.SETUP_ENTIDADE (ID_SETUP_ENTIDADE, USERNAME) VALUES (1, 'QUELM');
INSERT INTO QUELM_VEN.ITEM_SETUP_ENTIDADE (ID_SETUP_ENTIDADE, ID_TIPO_ENTIDADE, PERMISSAO_CADASTRO,
                                           PERMISSAO_APROVACAO, PERMISSAO_FULL, ALTERA_CPF_CNPJ)
  SELECT 1, ID_TIPO_ENTIDADE, 1, 0, 0, 1 FROM QUELM_VEN.TIPO_ENTIDADE;
INSERT INTO QUELM_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, TIPO, PERMITE_BLOQUEAR_ENTIDADE,
                                  PERMITE_DESBLOQUEAR_ENTIDADE, PERMITE_EFETIVAR_PRE_CAD_ENTID,
                                  PERMITE_INCLUIR_AGENTE, PERMITE_CLIENTE_DEV_ROMANEIO)
  VALUES (9001, 'USUARIO DEMONSTRACAO', 'QUELM', 'US', 1, 1, 1, 1, 0);
