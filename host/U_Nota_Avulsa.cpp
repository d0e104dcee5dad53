#include "host/U_Nota_Avulsa.h"

#include "platform/db/dbtables.h"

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
