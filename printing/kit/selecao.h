// Which documents a call prints and in whose layout: the host's selection
// (QUELM.CLAUSULA_IN or its key list), the refusal of a selection that mixes
// companies, and the company hand-over to the layout of the same client
// group.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/variant.h"
#include "printing/kit/transacao.h"

namespace db {
class TDatabase;
class TQuery;
}  // namespace db

namespace kit {

// SelecaoClausulaIn: the query closed, its SQL set to the host's base
// statement (which ends inside its WHERE clause), the lines " AND <chave> IN
// (SELECT NUMERO FROM QUELM.CLAUSULA_IN WHERE CHAVE = <lista>)" and the
// ordering added, opened on its first row: by invoice number, invoices of
// one number in the order of their keys (whatever plan the server takes).
// The library never writes QUELM.CLAUSULA_IN.
void SelecaoClausulaIn(db::TQuery& query, const std::string& sqlBase,
                       const std::string& chave = "NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA", int lista = 0,
                       const std::string& ordem = " ORDER BY NOTA_SAIDA.NOTA_SAIDA, NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA");

// The keys of a host key list ("12, 15,18"). A key that is not a number is
// refused (raises) before any statement is built.
std::vector<double> ChavesSelecionadas(std::string_view lista);
// The keys written back as a list for an IN (...) of a statement: each one
// the decimal text of a number, never the host's text.
std::string ListaChaves(const std::vector<double>& chaves);

// The message of the refusal of a selection of several companies.
std::string EmpresasMisturadas(const std::vector<double>& empresas);

// The company of the selected documents, from the layout's query giving the
// company of each selected document (one column). A selection of more than
// one company is refused before anything is printed: the message box and
// the silent abort. Null for an empty selection.
rtl::Variant EmpresaDaSelecao(db::TDatabase& db, const std::vector<std::string>& linhas,
                              const TParametros& parametros = {});

// One line of a layout's hand-over table.
struct TEntregaEmpresa {
  double Empresa = 0.0;
  std::function<void()> Rotina;  // the company's layout, with the same arguments
};

// The first line of the table for the company runs its layout; true then. A
// Null company or one without a line hands nothing over.
bool EntregaEmpresa(const rtl::Variant& empresa, std::initializer_list<TEntregaEmpresa> tabela);
// DespachoPorEmpresa: the hand-over, then the end of the handing layout's
// call with the silent abort (also when the layout it handed to returned
// normally); without a hand-over it returns and the layout prints itself.
void DespachoPorEmpresa(const rtl::Variant& empresa, std::initializer_list<TEntregaEmpresa> tabela);

}  // namespace kit
