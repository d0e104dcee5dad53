#include "host/U_Nota_Avulsa.h"

#include "platform/db/dbtables.h"
#include "platform/print/rdprint.h"
#include "platform/ui/dialogs.h"

db::TQuery* NovaQuery(rtl::TComponent* owner, const char* name, std::initializer_list<std::string> sql) {
  auto* q = new db::TQuery(owner);
  q->SetName(name);
  q->SetDatabaseName("Data_Base");
  q->SQL().BeginUpdate();
  for (const std::string& line : sql) q->SQL().Add(line);
  q->SQL().EndUpdate();
  return q;
}

TF_Nota_Avulsa::TF_Nota_Avulsa(rtl::TComponent* AOwner) : ui::TForm(AOwner) {
  SetName("F_Nota_Avulsa");
  Q_Nota_Saida = NovaQuery(this, "Q_Nota_Saida",
                           {"SELECT NS.NOTA_SAIDA, NS.SEQUENCIAL_NOTA_SAIDA, NS.NUMERO, NS.SERIE,",
                            "       NS.CODIGO_EMPRESA, NS.CODIGO_CLIENTE, NS.DATA_EMISSAO, NS.SITUACAO",
                            "  FROM QUELM_MAT.NOTA_SAIDA NS", " WHERE NS.NOTA_SAIDA = :NOTA_SAIDA"});
  Q_Empresa = NovaQuery(this, "Q_Empresa",
                        {"SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL NOME_EMPRESA,",
                         "       E.CIDADE || ' - ' || E.UF CIDADE", "  FROM QUELM_FIS.EMPRESA E",
                         " WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA"});
  PrintDialog1 = ui::New<ui::TPrintDialog>(this, "PrintDialog1");
  RDprint = ui::New<prn::TRDprint>(this, "RDprint");
  RDprint->TamanhoQteLinhas = 66;
  RDprint->TamanhoQteColunas = 136;
  RDprint->TamanhoQteLPP = prn::Seis;
  RDprint->FonteTamanhoPadrao = prn::S17cpp;
  RDprint->UsaGerenciadorImpr = true;
  RDprint->OpcoesPreview.Preview = false;
  RDprint->PortaComunicacao = "LPT1";
  Q_NotaSaida = NovaQuery(
      this, "Q_NotaSaida",
      {"SELECT NS.SEQUENCIAL_NOTA_SAIDA, NS.NOTA_SAIDA, NS.DATA_EMISSAO, NS.OBSERVACOES_CORPO, NS.VALOR_TOTAL,",
       "       QUELM_VEN.CODIGO_NATUREZA(NS.SEQUENCIAL_NOTA_SAIDA) CODIGO_NATUREZA_OPERACAO,",
       "       QUELM_VEN.DESCRICAO_NATUREZA(NS.SEQUENCIAL_NOTA_SAIDA) DESCRICAO_NATUREZA_OPERACAO,",
       "       EN.CODIGO_ENTIDADE || ' - ' || EN.NOME NOME_CLIENTE, EN.TIPO_ENTIDADE TIPO_PESSOA,",
       "       DECODE(C.UF, 'EX', NULL, C.CGC) CNPJ_CLIENTE,",
       "       DECODE(PR.ID_PROPRIEDADE_RURAL, NULL, C.ENDERECO || ' ' || C.NUMERO, PR.ENDERECO || ' ' || PR.NUMERO)"
       " ENDERECO_CLIENTE,",
       "       DECODE(PR.ID_PROPRIEDADE_RURAL, NULL, C.CIDADE, PR.CIDADE) CIDADE_CLIENTE,",
       "       DECODE(PR.ID_PROPRIEDADE_RURAL, NULL, C.UF, PR.UF) UF_CLIENTE,",
       "       DECODE(PR.ID_PROPRIEDADE_RURAL, NULL, C.INSCRICAO_ESTADUAL, PR.INSCRICAO_PRODUTOR)"
       " INSCRICAO_ESTADUAL_CLIENTE",
       "  FROM QUELM_MAT.NOTA_SAIDA NS, QUELM_FIN.CLIENTE C, QUELM_VEN.ENTIDADE EN, QUELM_COOP.PROPRIEDADE_RURAL PR",
       " WHERE C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE",
       "   AND EN.ID_ENTIDADE (+) = C.ID_ENTIDADE",
       "   AND PR.ID_PROPRIEDADE_RURAL (+) = NS.ID_PROPRIEDADE_RURAL",
       "   AND NS.ORIGEM = 'M'",
       "   AND NS.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM QUELM.CLAUSULA_IN WHERE CHAVE = 3)",
       " ORDER BY NS.NOTA_SAIDA"});
  Q_Itens = NovaQuery(this, "Q_Itens",
                      {"SELECT LPAD(TO_CHAR(I.CODIGO_PRODUTO), 6, '0') CODIGO_PRODUTO,",
                       "       DECODE(I.CODIGO_UNIDADE_MEDIDA, 'KG', I.PESO, I.QUANTIDADE) QUANTIDADE,",
                       "       I.VALOR_UNITARIO, I.VALOR_TOTAL, I.DESCRICAO",
                       "  FROM QUELM_MAT.ITEM_NOTA_SERVICO I",
                       " WHERE I.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA",
                       " ORDER BY I.SEQUENCIAL_ITEM_NOTA_SERVICO"});
  Q_Tributacao = NovaQuery(this, "Q_Tributacao",
                           {"SELECT T.BASE_CALCULO, T.ALIQUOTA, T.IMPOSTO_DEBITADO",
                            "  FROM QUELM_FIS.TRIBUTACAO_SAIDA T",
                            " WHERE T.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA",
                            "   AND T.CODIGO_TIPO_IMPOSTO = 11 AND T.CODIGO_TIPO_TRIBUTACAO = 1"});
}

bool TF_Nota_Avulsa::AbreNota(double notaSaida) {
  Q_Empresa->Close();
  Q_Nota_Saida->Close();
  Q_Nota_Saida->ParamByName("NOTA_SAIDA")->SetAsFloat(notaSaida);
  Q_Nota_Saida->Open();
  if (Q_Nota_Saida->IsEmpty()) {
    Q_Nota_Saida->Close();
    return false;
  }
  Q_Empresa->ParamByName("CODIGO_EMPRESA")->SetAsFloat(Q_Nota_Saida->FieldByName("CODIGO_EMPRESA")->AsFloat());
  Q_Empresa->Open();
  return true;
}
