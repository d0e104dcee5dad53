-- An entity whose name came from a system that sends letters and their
-- accents apart ("JOSE" + U+0301, "C" + U+0327, "A" + U+0303): the
-- registry's searches find it by the name as typed ("JOSÉ", "CONCEIÇÃO").
INSERT INTO QUELM_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA, TIPO_ENTIDADE, CPF_CNPJ, RG_INSCRICAO,
                                CEP, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, ATIVA, APROVACAO, DOCUMENTO_TEMPORARIO,
                                SIMPLES_NACIONAL, NAO_CONTRIBUINTE_ICMS, PARTE_RELACIONADA, REGIME_ESPECIAL, ID_PAIS,
                                DATA_CADASTRO, USUARIO)
  VALUES (1901, 1901, UNISTR('JOSE\0301 DA CONCEIC\0327A\0303O LTDA'), 'CONCEICAO CARNES', 'J', '27.865.757/0001-02',
          'ISENTO', '17012-000', 'RUA BATISTA DE CARVALHO', '980', 'CENTRO', 'BAURU', 'SP', 1, 'S', 0, 0, 0, 0, 0, 1,
          TO_DATE('18/03/2024', 'DD/MM/YYYY'), 'QUELM');
