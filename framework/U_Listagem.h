// The listing of a grid: one report column per visible grid column, the
// column titles as headings and the grid's dataset as the rows, on the
// TF_Relatorio_Default frame. The list bases create it (owner the
// application object) into F_Listagem, build it, set the title (QRLabel1's
// caption), preview it and free it.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "framework/U_Relatorio_Default.h"

namespace db {
class TDataSet;
}
namespace ui {
class TDBGrid;
}
class TDBPipeline;

// What a listing adds to its frame: the column-header band
// (ColumnHeaderBand1), the detail band (DetailBand1) and its rows (Dados).
struct TBandasListagem {
  prn::TQRBand* Cabecalho;
  prn::TQRBand* Detalhe;
  TDBPipeline* Dados;
};
TBandasListagem CriaBandasListagem(prn::TQuickRep& relatorio);

// Adds report columns to a listing's header and detail bands: each new
// column 10 units right of the last one; a column that passes the band
// turns a portrait page to landscape (the footer's date and page items
// follow), and one that passes even then is left out.
class TColunasListagem {
 public:
  // The report's rows become `dataSet` through `dados`. `rodape`: the
  // footer's "Emissão:", date, "Página:" and page number.
  TColunasListagem(prn::TQuickRep& relatorio, db::TDataSet* dataSet, prn::TQRBand* cabecalho, prn::TQRBand* detalhe,
                   TDBPipeline* dados, std::initializer_list<prn::TQRPrintable*> rodape);
  // False when the column was left out.
  bool Adiciona(const std::string& titulo, const std::string& campo, int largura, prn::TAlignment alinhamentoTitulo,
                prn::TAlignment alinhamentoValor);

 private:
  prn::TQuickRep& relatorio_;
  prn::TQRBand* cabecalho_;
  prn::TQRBand* detalhe_;
  TDBPipeline* dados_;
  std::vector<prn::TQRPrintable*> rodape_;
  int colunas_ = 0;
};

class TF_Listagem : public TF_Relatorio_Default {
 public:
  explicit TF_Listagem(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Listagem)

  prn::TQRBand* ColumnHeaderBand1;
  prn::TQRBand* DetailBand1;
  TDBPipeline* Dados;  // the rows: the grid's dataset

  void CriaRelatorio(ui::TDBGrid* Grid);
};

extern TF_Listagem* F_Listagem;
