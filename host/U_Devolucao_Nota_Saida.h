// TF_Devolucao_Nota_Saida: the host's form of customer returns ("Devoluções
// Notas Saída"). The return layouts get the form and a report; they read the
// return under the grid's cursor (Q_Devolucao), ask PrintDialog1, and take
// the rural property chosen on the form (IdPropriedadeRural, 0 for none).
// The host database keeps a return's entry invoice numbered as the return
// (NOTA_ENTRADA.NOTA_ENTRADA follows a stored NUMERO_NOTA_ENTRADA).
#pragma once

#include "platform/ui/forms.h"

namespace db {
class TQuery;
class TDataSource;
}  // namespace db
namespace prn {
class TRDprint;
}
namespace ui {
class TButton;
class TPrintDialog;
}  // namespace ui

class TF_Devolucao_Nota_Saida : public ui::TForm {
 public:
  explicit TF_Devolucao_Nota_Saida(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Devolucao_Nota_Saida)

  // The returns of the grid, newest first; parameter CODIGO_EMPRESA (0 for
  // every company).
  db::TQuery* Q_Devolucao;
  db::TDataSource* DS_Devolucao;
  ui::TPrintDialog* PrintDialog1;
  ui::TButton* b_imprime_nota;
  prn::TRDprint* RDprint1;

  double IdPropriedadeRural = 0.0;

  // Opens the grid (every company for 0).
  void AbreDevolucoes(double codigoEmpresa);
  // Moves the cursor to a return; false when the grid lacks it.
  bool PosicionaDevolucao(double idDevolucaoCliente);
};
