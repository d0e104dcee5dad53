// TF_Relatorio_Cep: the printed listing of the local postal codes on the
// report frame TF_Relatorio_Default: a column header with "Cep" and "Cidade"
// between two rules and one line per row with the code and its town.
#pragma once

#include "framework/U_Relatorio_Default.h"

namespace db {
class TDataSet;
}
class TDBPipeline;

class TF_Relatorio_Cep : public TF_Relatorio_Default {
 public:
  explicit TF_Relatorio_Cep(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Relatorio_Cep)

  // The rows printed: those of the dataset (fields CEP and CIDADE), in its
  // order.
  void SetDados(db::TDataSet* dados);

  prn::TQRBand* ColumnHeaderBand1;
  prn::TQRShape* QRShape3;  // rule above the headings
  prn::TQRLabel* QRLabel2;  // "Cep"
  prn::TQRLabel* QRLabel3;  // "Cidade"
  prn::TQRShape* QRShape4;  // rule below the headings
  prn::TQRBand* DetailBand1;
  prn::TQRDBText* QRDBText1;  // CEP
  prn::TQRDBText* QRDBText2;  // CIDADE
  TDBPipeline* Dados;
};
