// The client's accounting accounts (page "Contabilidade"): one account for
// every company (the client row's CONTA), or one per company ("Por
// Empresa"), accounts per order category ("Por Categoria de Saída", edited
// in the category-account editor), and a new analytic account created under
// a synthetic one when the accounting parameters ask for it.
#pragma once

#include <functional>
#include <string>

#include "registry/client/U_Entidade2_Cliente_Listas.h"

class TF_Entidade2_Cliente;
namespace db {
class TQuery;
}

namespace registry::cliente {

// Set by the category-account editor's unit; without it the category
// account buttons do nothing.
std::function<void(TOperacaoEditor, db::TQuery&)>& EditaContaCategoria();

bool UtilizaContaAnaliticaAutomatica(double Empresa);
bool ValidaClassificacaoContaSintetica(const std::string& TipoClassificacao, double Empresa);
// The analytic account under the synthetic one, linked to the client, in
// the detail form's transaction (committed with it, undone with it).
void InsereContaAnaliticaCliente(double ContaSintetica, double Empresa, double Cliente);

}  // namespace registry::cliente
