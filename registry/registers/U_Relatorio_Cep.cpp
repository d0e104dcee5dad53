/*
 * Lays out a portrait listing with one heading band and one detail band, both filled in the
 * constructor. The report and its text items read from the pipeline Dados, so SetDados has to
 * supply the rows before the report is previewed.
 */
#include "registry/registers/U_Relatorio_Cep.h"

#include "framework/C_Pipeline.h"

TF_Relatorio_Cep::TF_Relatorio_Cep(rtl::TComponent* AOwner) : TF_Relatorio_Default(AOwner) {
  SetName("F_Relatorio_Cep");
  Page.Orientation = prn::poPortrait;
  QRLabel1->Caption = "Cep";
  ReportTitle = "Cep";
  Dados = new TDBPipeline(this);
  Dados->SetName("Dados");
  DataSet = Dados;

  const int largura = BandWidthPx();
  // The headings start at 8 and 120, the same left positions as the detail fields, so a column
  // moved in one band must be moved in the other.
  ColumnHeaderBand1 = prn::NewBand(*this, "ColumnHeaderBand1", prn::rbColumnHeader, 48);
  QRShape3 = prn::NewItem<prn::TQRShape>(this, "QRShape3", ColumnHeaderBand1, 0, 2, largura, 4);
  QRLabel2 = prn::NewItem<prn::TQRLabel>(this, "QRLabel2", ColumnHeaderBand1, 8, 16, 90, 17);
  QRLabel2->Caption = "Cep";
  QRLabel2->Font.Bold = true;
  QRLabel3 = prn::NewItem<prn::TQRLabel>(this, "QRLabel3", ColumnHeaderBand1, 120, 16, 300, 17);
  QRLabel3->Caption = "Cidade";
  QRLabel3->Font.Bold = true;
  QRShape4 = prn::NewItem<prn::TQRShape>(this, "QRShape4", ColumnHeaderBand1, 0, 36, largura, 4);

  DetailBand1 = prn::NewBand(*this, "DetailBand1", prn::rbDetail, 16);
  QRDBText1 = prn::NewItem<prn::TQRDBText>(this, "QRDBText1", DetailBand1, 8, 0, 90, 16);
  // A fixed width of 90 ends the code at 98, clear of the town at 120, however long the value is.
  QRDBText1->AutoSize = false;
  QRDBText1->DataSet = Dados;
  QRDBText1->DataField = "CEP";
  QRDBText2 = prn::NewItem<prn::TQRDBText>(this, "QRDBText2", DetailBand1, 120, 0, 400, 16);
  QRDBText2->AutoSize = false;
  QRDBText2->DataSet = Dados;
  QRDBText2->DataField = "CIDADE";
}

// Only the pointer is passed on, so the dataset must stay alive while the report prints.
void TF_Relatorio_Cep::SetDados(db::TDataSet* dados) { Dados->DataSet = dados; }
