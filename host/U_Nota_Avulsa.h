// TF_Nota_Avulsa: the host's standalone-invoice form, with the members the
// certificate and guide layouts read: the invoice under its cursor
// (Q_Nota_Saida) and the company selected on it (Q_Empresa); and those the
// standalone and service-invoice layouts read: the print dialog, the rural
// property chosen for the invoices, the service invoices with their items and
// ISS lines, and the form's report.
#pragma once

#include <initializer_list>
#include <string>

#include "platform/ui/forms.h"

namespace db {
class TQuery;
}
namespace prn {
class TRDprint;
}
namespace ui {
class TPrintDialog;
}

// A query on "Data_Base" owned by `owner`, named, with its SQL lines (the
// host forms' queries).
db::TQuery* NovaQuery(rtl::TComponent* owner, const char* name, std::initializer_list<std::string> sql);

class TF_Nota_Avulsa : public ui::TForm {
 public:
  explicit TF_Nota_Avulsa(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Nota_Avulsa)

  // The standalone invoices of the form's grid; parameter NOTA_SAIDA.
  db::TQuery* Q_Nota_Saida;
  // The company selected on the form (NOME_EMPRESA; CIDADE as city, " - ",
  // state); parameter CODIGO_EMPRESA.
  db::TQuery* Q_Empresa;

  ui::TPrintDialog* PrintDialog1;
  prn::TRDprint* RDprint;
  // The service invoices to print: those listed under CHAVE 3, of origin 'M'.
  db::TQuery* Q_NotaSaida;
  // Service items of one invoice, in item order; parameter SEQUENCIAL_NOTA_SAIDA.
  db::TQuery* Q_Itens;
  // ISS lines of one invoice; parameter SEQUENCIAL_NOTA_SAIDA.
  db::TQuery* Q_Tributacao;
  // ID_PROPRIEDADE_RURAL of the rural property chosen; 0 for none.
  double IdPropriedadeRural = 0.0;

  // Opens Q_Nota_Saida on the invoice of that number and Q_Empresa on its
  // company. False when there is no such invoice (both left closed).
  bool AbreNota(double notaSaida);
};
