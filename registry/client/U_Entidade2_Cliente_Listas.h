// The client's preference lists on the preferences page: label models
// ("Modelo Etiqueta"), order categories ("Categoria Pedido", one the
// default), price tables ("Tabela Preço", one the default) and economic
// activity codes ("CNAE", from which the final-consumer flag follows).
// Every change is written at once, as a savepoint of the detail form's
// transaction.
#pragma once

#include <functional>

class TF_Entidade2_Cliente;
namespace db {
class TQuery;
}

namespace registry::cliente {

// The order-category editor's operations on the client's category list.
enum class TOperacaoEditor { Novo, Altera, Exclui };
// Set by the order-category editor's unit; without it the category buttons
// do nothing.
std::function<void(TOperacaoEditor, db::TQuery&)>& EditaCategoriaCliente();

// CONSUMIDOR_FINAL of the client from its activity codes, when the
// configuration keeps it so (ATUALIZA_CONSUMIDOR_FINAL 1).
void AtualizaConsumidorFinal(TF_Entidade2_Cliente& f);

}  // namespace registry::cliente
