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

std::string ListaParametros(const std::string& nome, std::size_t n) {
  std::string lista;
  for (std::size_t i = 1; i <= n; ++i)
    lista += (i == 1 ? ":" + nome : ", :" + nome + "_" + std::to_string(i));
  return lista;
}

void LigaParametros(db::TQuery& q, const std::string& nome, const std::vector<double>& valores) {
  for (std::size_t i = 0; i < valores.size(); ++i)
    q.ParamByName(i == 0 ? nome : nome + "_" + std::to_string(i + 1))->SetAsFloat(valores[i]);
}

namespace {

// The grid's statement for n invoices.
void SelecionaNotas(db::TQuery& q, std::size_t n) {
  rtl::TStringList& sql = q.SQL();
  sql.BeginUpdate();
  sql.Clear();
  sql.Add("SELECT NS.NOTA_SAIDA, NS.SEQUENCIAL_NOTA_SAIDA, NS.NUMERO, NS.SERIE,");
  sql.Add("       NS.CODIGO_EMPRESA, NS.CODIGO_CLIENTE, NS.DATA_EMISSAO, NS.SITUACAO");
  sql.Add("  FROM QUELM_MAT.NOTA_SAIDA NS");
  sql.Add(" WHERE NS.NOTA_SAIDA IN (" + ListaParametros("NOTA_SAIDA", n) + ")");
  sql.Add(" ORDER BY NS.NOTA_SAIDA");
  sql.EndUpdate();
}

}  // namespace

TF_Nota_Avulsa::TF_Nota_Avulsa(rtl::TComponent* AOwner) : ui::TForm(AOwner) {
  SetName("F_Nota_Avulsa");
  Q_Nota_Saida = NovaQuery(this, "Q_Nota_Saida", {});
  SelecionaNotas(*Q_Nota_Saida, 1);
  Q_Empresa = NovaQuery(this, "Q_Empresa",
                        {"SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL NOME_EMPRESA,",
                         "       E.CIDADE || ' - ' || E.UF CIDADE", "  FROM QUELM_FIS.EMPRESA E",
                         " WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA"});
}

bool TF_Nota_Avulsa::AbreNota(double notaSaida) { return AbreNotas({notaSaida}); }

bool TF_Nota_Avulsa::AbreNotas(const std::vector<double>& notas, std::vector<double>* faltam) {
  Q_Empresa->Close();
  Q_Nota_Saida->Close();
  if (faltam) faltam->clear();
  if (notas.empty()) return false;
  SelecionaNotas(*Q_Nota_Saida, notas.size());
  LigaParametros(*Q_Nota_Saida, "NOTA_SAIDA", notas);
  Q_Nota_Saida->Open();
  bool todas = true;
  for (double nota : notas) {
    bool achou = false;
    for (Q_Nota_Saida->First(); !achou && !Q_Nota_Saida->Eof(); Q_Nota_Saida->Next())
      achou = Q_Nota_Saida->FieldByName("NOTA_SAIDA")->AsFloat() == nota;
    if (!achou && faltam) faltam->push_back(nota);
    todas = todas && achou;
  }
  if (!todas) {
    Q_Nota_Saida->Close();
    return false;
  }
  Q_Nota_Saida->First();
  Q_Empresa->ParamByName("CODIGO_EMPRESA")->SetAsFloat(Q_Nota_Saida->FieldByName("CODIGO_EMPRESA")->AsFloat());
  Q_Empresa->Open();
  return true;
}
