// TF_Nota_Faturada_Detalhe_Impressao: the host's boleto form. The boleto
// layouts get the addresses of the host's variables that hold its title
// dataset (Q_Impressao_Boleto) and its report (RDprint).
#pragma once

#include "platform/ui/forms.h"

namespace db {
class TQuery;
}
namespace prn {
class TRDprint;
}

class TF_Nota_Faturada_Detalhe_Impressao : public ui::TForm {
 public:
  explicit TF_Nota_Faturada_Detalhe_Impressao(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Nota_Faturada_Detalhe_Impressao)

  // The titles to print as boletos: charge kind 'CO', not written off, of the
  // bank `banco` (0: every bank), listed under CHAVE 2; parameters banco,
  // numero_primeiro_boleto and data_base (the index date of the values).
  db::TQuery* Q_Impressao_Boleto;
  prn::TRDprint* RDprint;

  // Binds the host's choices and opens the titles.
  void AbreBoletos(double banco, double numeroPrimeiroBoleto, double dataBase);
};
