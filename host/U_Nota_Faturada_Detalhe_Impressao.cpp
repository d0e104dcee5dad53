#include "host/U_Nota_Faturada_Detalhe_Impressao.h"

#include "host/U_Nota_Avulsa.h"
#include "platform/db/dbtables.h"
#include "platform/print/rdprint.h"

TF_Nota_Faturada_Detalhe_Impressao::TF_Nota_Faturada_Detalhe_Impressao(rtl::TComponent* AOwner) : ui::TForm(AOwner) {
  SetName("F_Nota_Faturada_Detalhe_Impressao");
  SetCaption("Impressão de Boletos");
  Q_Impressao_Boleto = NovaQuery(
      this, "Q_Impressao_Boleto",
      {"SELECT /*PRG# 4493*/ :numero_primeiro_boleto NUMERO_PRIMEIRO_BOLETO, T.SEQUENCIAL_TITULO_RECEBER,",
       "       T.DATA_EMISSAO,",
       "       DECODE(EC.IMPRESSAO_VENCIMENTO_FAT, 'O', T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO) DATA_VENCIMENTO,",
       "       T.NUMERO_TITULO,",
       "       T.VALOR * CASE WHEN T.CODIGO_INDICE IS NULL OR T.CODIGO_INDICE = 1 THEN 1",
       "                      ELSE QUELM_FIN.VALOR_INDICE(T.CODIGO_INDICE, :data_base) END VALOR,",
       "       ROUND(T.VALOR * CASE WHEN T.CODIGO_INDICE IS NULL OR T.CODIGO_INDICE = 1 THEN 1",
       "                            ELSE QUELM_FIN.VALOR_INDICE(T.CODIGO_INDICE, :data_base) END",
       "             * NVL(T.PERCENTUAL_DESCONTO, 0) / 100, 2) VALOR_DESCONTO, T.DATA_DESCONTO,",
       "       T.MORA_DIARIA,",
       "       DECODE(NVL(C.UTILIZA_MORA_PROPRIA, 0), 1, C.PERCENTUAL_MORA, EC.PERCENTUAL_MORA) / 100 MORA,",
       "       E.CGC CNPJ, C.RAZAO_SOCIAL, QUELM.FORMATA_CNPJ(C.CGC) CNPJ_CLIENTE,",
       "       C.RAZAO_SOCIAL || ', ' || QUELM.FORMATA_CNPJ(C.CGC) NOME_CGC_CLIENTE,",
       "       DECODE(C.ENDERECO_COBRANCA, NULL, C.ENDERECO || ' ' || C.NUMERO,",
       "              C.ENDERECO_COBRANCA || ' ' || C.NUMERO_COBRANCA) ENDERECO,",
       "       DECODE(C.ENDERECO_COBRANCA, NULL, C.BAIRRO, C.BAIRRO_COBRANCA) BAIRRO,",
       "       DECODE(C.ENDERECO_COBRANCA, NULL, C.CEP, C.CEP_COBRANCA) CEP,",
       "       NVL(CID.DESCRICAO, C.CIDADE) CIDADE, NVL(CID.UF, C.UF) UF,",
       "       C.CODIGO_CLIENTE, P.CODIGO_REPRESENTANTE,",
       "       C.CODIGO_CLIENTE || '/' || P.CODIGO_REPRESENTANTE CODIGO_CLIENTE_REPRESENTANTE,",
       "       EC.VALOR_MINIMO_BOLETO, EC.TAXA_ADICIONAL, ' ' OBSERVACAO_ESPECIE",
       "  FROM QUELM_FIN.TITULO_RECEBER T, QUELM_FIN.ESPECIE_COBRANCA EC, QUELM_FIN.CLIENTE C,",
       "       QUELM_FIS.EMPRESA E, QUELM_FIN.RELACIONAMENTO_TITULO_RECEBER R, QUELM_VEN.PEDIDO P,",
       "       QUELM_FIN.CEP CEP, QUELM_FIN.CIDADE CID",
       " WHERE EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA",
       "   AND EC.TIPO = 'CO'",
       "   AND T.DATA_BAIXA IS NULL",
       "   AND (:banco = 0 OR EC.CODIGO_BANCO = :banco)",
       "   AND C.CODIGO_CLIENTE = T.CODIGO_CLIENTE",
       "   AND E.CODIGO_EMPRESA (+) = T.CODIGO_EMPRESA",
       "   AND R.SEQUENCIAL_TITULO_RECEBER (+) = T.SEQUENCIAL_TITULO_RECEBER",
       "   AND P.SEQUENCIAL_PEDIDO (+) = R.SEQUENCIAL_PEDIDO",
       "   AND CEP.CEP (+) = DECODE(C.ENDERECO_COBRANCA, NULL, C.CEP, C.CEP_COBRANCA)",
       "   AND CID.ID_CIDADE (+) = CEP.CODIGO_CIDADE",
       "   AND T.SEQUENCIAL_TITULO_RECEBER IN (SELECT NUMERO FROM QUELM.CLAUSULA_IN WHERE CHAVE = 2)",
       " ORDER BY T.DATA_VENCIMENTO, T.NUMERO_TITULO, T.SEQUENCIAL_TITULO_RECEBER"});
  RDprint = ui::New<prn::TRDprint>(this, "RDprint");
  RDprint->TamanhoQteLinhas = 24;
  RDprint->TamanhoQteColunas = 82;
  RDprint->TamanhoQteLPP = prn::Seis;
  RDprint->FonteTamanhoPadrao = prn::S12cpp;
  RDprint->UsaGerenciadorImpr = true;
  RDprint->OpcoesPreview.Preview = false;
  RDprint->PortaComunicacao = "LPT1";
}

void TF_Nota_Faturada_Detalhe_Impressao::AbreBoletos(double banco, double numeroPrimeiroBoleto, double dataBase) {
  Q_Impressao_Boleto->Close();
  Q_Impressao_Boleto->ParamByName("banco")->SetAsFloat(banco);
  Q_Impressao_Boleto->ParamByName("numero_primeiro_boleto")->SetAsFloat(numeroPrimeiroBoleto);
  Q_Impressao_Boleto->ParamByName("data_base")->SetAsDateTime(dataBase);
  Q_Impressao_Boleto->Open();
}
