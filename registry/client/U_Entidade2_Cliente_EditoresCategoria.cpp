// The order-category and category-account editors behind the client form's
// category lists (preferences and accounting pages): each opens on the
// list's own data source.
#include <memory>

#include "platform/db/dbtables.h"
#include "platform/ui/forms.h"
#include "registry/client/U_Entidade2ClienteContaCategoria.h"
#include "registry/client/U_Entidade2_ClienteCateg.h"
#include "registry/client/U_Entidade2_Cliente_Contabilidade.h"
#include "registry/client/U_Entidade2_Cliente_Listas.h"

namespace {

using registry::cliente::TOperacaoEditor;

// The data source the client form shows `q` through.
db::TDataSource* FonteDe(db::TQuery& q) {
  if (rtl::TComponent* dono = q.Owner())
    for (int i = 0; i < dono->ComponentCount(); ++i)
      if (auto* fonte = dynamic_cast<db::TDataSource*>(dono->Components(i)); fonte && fonte->DataSet() == &q)
        return fonte;
  throw rtl::Exception("A lista " + q.Name() + " não tem fonte de dados.");
}

template <class TEditor>
void Edita(TOperacaoEditor op, db::TQuery& q) {
  std::unique_ptr<TEditor> editor(ui::Create<TEditor>(ui::Application, FonteDe(q)));
  switch (op) {
    case TOperacaoEditor::Novo:
      editor->NovoRegistro(&q);
      break;
    case TOperacaoEditor::Altera:
      editor->AlteraRegistro(&q);
      break;
    case TOperacaoEditor::Exclui:
      editor->ExcluiRegistro(&q, true, 0);
      break;
  }
}

const bool instalado = [] {
  registry::cliente::EditaCategoriaCliente() = Edita<TF_Entidade2_ClienteCateg>;
  registry::cliente::EditaContaCategoria() = Edita<TF_Entidade2ClienteContaCategoria>;
  return true;
}();

}  // namespace
