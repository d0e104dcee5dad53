-- Demo data of the certificates on real paper (invented): a second printed
-- Saltrevo invoice, so that one certificate holds two invoices (each on its
-- own pages), and a Quorvel invoice marked printed that has no number yet,
-- which no certificate takes.
--
--   invoice (NOTA_SAIDA)  company                    certificate layouts
--   7171                  5 Saltrevo, Pres. Prudente Saltrevo, with 7004: "quelm-host print ... 7004 7171"
--   7172                  1 Quorvel, Bauru           no number: refused like an unprinted invoice

INSERT INTO QUELM_MAT.NOTA_SAIDA (NOTA_SAIDA, SEQUENCIAL_NOTA_SAIDA, NUMERO, SERIE, CODIGO_EMPRESA, CODIGO_CLIENTE,
                                  DATA_EMISSAO, SITUACAO, MARCA)
  VALUES (7171, 97171, 2211, '1', 5, 505, TO_DATE('18/03/2024', 'DD/MM/YYYY'), 'I', 'SALTREVO');
INSERT INTO QUELM_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_NOTA_SAIDA, CODIGO_PRODUTO, DESCRICAO, UNIDADE, QUANTIDADE, PESO)
  VALUES (97171, 1020, 'PICANHA RESF', 'KG', 20, 360.8);
INSERT INTO QUELM_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_NOTA_SAIDA, CODIGO_PRODUTO, DESCRICAO, UNIDADE, QUANTIDADE, PESO)
  VALUES (97171, 1090, 'CUPIM RESF', 'KG', 12, 179.7);

INSERT INTO QUELM_MAT.NOTA_SAIDA (NOTA_SAIDA, SEQUENCIAL_NOTA_SAIDA, NUMERO, SERIE, CODIGO_EMPRESA, CODIGO_CLIENTE,
                                  DATA_EMISSAO, SITUACAO, MARCA)
  VALUES (7172, 97172, NULL, '1', 1, 501, TO_DATE('21/03/2024', 'DD/MM/YYYY'), 'I', 'QUORVEL');
INSERT INTO QUELM_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_NOTA_SAIDA, CODIGO_PRODUTO, DESCRICAO, UNIDADE, QUANTIDADE, PESO)
  VALUES (97172, 1010, 'CONTRAFILE CONG CX 20KG', 'KG', 5, 100.25);
