-- The ICMS of demo invoice 560113 (PendaxGi, host/demo/dados_demo_saida_2.sql)
-- recomputed as two rows on one nature of operation (5101) and one rate (12):
-- items 1 to 3 (861,42, ICMS 103,37) and item 4 (644,28, ICMS 77,31), the
-- invoice's totals as before. The row of item 4 is added first; the invoice's
-- own row, the lower key, is then rewritten with the base of items 1 to 3, as a
-- recalculation does, so a plain read of the table gives it after the other.
INSERT INTO QUELM_FIS.TRIBUTACAO_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_DEBITADO, OBSERVACAO)
  VALUES (560113, 1, 1, 5101, 644.28, 12, 77.31, 'VENDA');
UPDATE QUELM_FIS.TRIBUTACAO_SAIDA SET BASE_CALCULO = 861.42, IMPOSTO_DEBITADO = 103.37
 WHERE SEQUENCIAL_NOTA_SAIDA = 560113 AND CODIGO_TIPO_IMPOSTO = 1 AND BASE_CALCULO = 1505.7;
