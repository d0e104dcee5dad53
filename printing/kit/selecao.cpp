/*
 * Settles which documents a call covers and which layout prints them. A selection arrives either
 * through a subquery added to the layout's statement or as a key list, which is parsed to numbers
 * and written back as text. EmpresaDaSelecao reduces the selected rows to a single company, and
 * its result is what the hand-over functions look up in a table of routines. Refusals and a
 * completed hand-over leave by exception, so callers must let rtl::Abort pass.
 */
#include "printing/kit/selecao.h"

#include <algorithm>

#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"

namespace kit {

void SelecaoClausulaIn(db::TQuery& query, const std::string& sqlBase, const std::string& chave, int lista,
                       const std::string& ordem) {
  query.Close();
  query.SQL().BeginUpdate();
  query.SQL().Clear();
  query.SQL().SetText(sqlBase);
  query.SQL().Add(" AND " + chave + " IN (SELECT NUMERO FROM QUELM.CLAUSULA_IN WHERE CHAVE = " + rtl::IntToStr(lista) +
                  ")");
  if (!ordem.empty()) query.SQL().Add(ordem);
  query.SQL().EndUpdate();
  query.Open();
  query.First();
}

std::vector<double> ChavesSelecionadas(std::string_view lista) {
  std::vector<double> out;
  std::size_t inicio = 0;
  // The last piece has no comma after it: virgula then becomes the size, and inicio ends one past
  // it, which stops the loop. Blank pieces are skipped, so "12,,15" gives 12 and 15, and an empty
  // list gives no keys.
  while (inicio <= lista.size()) {
    std::size_t virgula = lista.find(',', inicio);
    if (virgula == std::string_view::npos) virgula = lista.size();
    const std::string item = rtl::Trim(lista.substr(inicio, virgula - inicio));
    if (!item.empty()) {
      // Only the digits 0 to 9 pass, so a sign, a decimal point or an exponent is refused even
      // though it could be part of a number.
      const bool digitos = std::all_of(item.begin(), item.end(), [](char c) { return c >= '0' && c <= '9'; });
      if (!digitos) throw rtl::Exception("Chave de nota inválida na seleção: \"" + item + "\".");
      out.push_back(rtl::StrToFloat(item));
    }
    inicio = virgula + 1;
  }
  return out;
}

// No keys give an empty text, which does not make a valid IN (), so check for an empty vector
// before building the statement.
std::string ListaChaves(const std::vector<double>& chaves) {
  std::string out;
  for (double c : chaves) out += (out.empty() ? "" : ", ") + rtl::FloatToStr(c);
  return out;
}

std::string EmpresasMisturadas(const std::vector<double>& empresas) {
  std::string lista;
  for (double e : empresas) lista += (lista.empty() ? "" : ", ") + rtl::FloatToStr(e);
  return "As notas selecionadas são de mais de uma empresa (" + lista +
         "). Selecione as notas de uma empresa de cada vez.";
}

rtl::Variant EmpresaDaSelecao(db::TDatabase& db, const std::vector<std::string>& linhas,
                              const TParametros& parametros) {
  std::vector<double> empresas;
  for (const rtl::Variant& v : Valores(db, linhas, parametros)) {
    if (v.IsNull() || v.IsEmpty()) continue;
    const double e = v.AsFloat();
    // Each company is kept once, so a size above 1 below means different companies and not just
    // several documents.
    if (std::find(empresas.begin(), empresas.end(), e) == empresas.end()) empresas.push_back(e);
  }
  if (empresas.empty()) return rtl::Null;
  if (empresas.size() > 1) {
    // Sorted so that the message names the companies in the same order whatever order the rows
    // came in.
    std::sort(empresas.begin(), empresas.end());
    ui::MessageDlg(EmpresasMisturadas(empresas), ui::TMsgDlgType::mtWarning, ui::mbOK);
    rtl::Abort();
  }
  return empresas.front();
}

// True is returned only after the routine has come back. An exception it raises goes straight to
// the caller, and later lines for the same company are not reached.
bool EntregaEmpresa(const rtl::Variant& empresa, std::initializer_list<TEntregaEmpresa> tabela) {
  if (empresa.IsNull() || empresa.IsEmpty()) return false;
  const double e = empresa.AsFloat();
  for (const TEntregaEmpresa& linha : tabela) {
    if (linha.Empresa == e) {
      linha.Rotina();
      return true;
    }
  }
  return false;
}

// Code after this call in a layout runs only when nothing was handed over.
void DespachoPorEmpresa(const rtl::Variant& empresa, std::initializer_list<TEntregaEmpresa> tabela) {
  if (EntregaEmpresa(empresa, tabela)) rtl::Abort();
}

}  // namespace kit
