#include "framework/U_Listagem.h"

#include <algorithm>

#include "framework/C_Pipeline.h"
#include "platform/ui/dbgrids.h"

TF_Listagem* F_Listagem = nullptr;

namespace {

// The right edge of the rightmost printable of the band (0 when empty).
int Direita(const prn::TQRBand* band) {
  int r = 0;
  for (const prn::TQRPrintable* p : band->Printables()) r = std::max(r, p->Left + p->Width);
  return r;
}

// Where the band places a new printable.
int ProximaPosicao(const prn::TQRBand* band) { return band->Printables().empty() ? 1 : Direita(band) + 10; }

prn::TAlignment Alinhamento(ui::TAlignment a) {
  switch (a) {
    case ui::TAlignment::taRightJustify: return prn::taRightJustify;
    case ui::TAlignment::taCenter: return prn::taCenter;
    default: return prn::taLeftJustify;
  }
}

}  // namespace

TBandasListagem CriaBandasListagem(prn::TQuickRep& relatorio) {
  TBandasListagem b{};
  b.Cabecalho = prn::NewBand(relatorio, "ColumnHeaderBand1", prn::rbColumnHeader, 20);
  b.Detalhe = prn::NewBand(relatorio, "DetailBand1", prn::rbDetail, 17);
  b.Dados = new TDBPipeline(&relatorio);
  b.Dados->SetName("Dados");
  return b;
}

TColunasListagem::TColunasListagem(prn::TQuickRep& relatorio, db::TDataSet* dataSet, prn::TQRBand* cabecalho,
                                   prn::TQRBand* detalhe, TDBPipeline* dados,
                                   std::initializer_list<prn::TQRPrintable*> rodape)
    : relatorio_(relatorio), cabecalho_(cabecalho), detalhe_(detalhe), dados_(dados), rodape_(rodape) {
  dados_->DataSet = dataSet;
  relatorio_.DataSet = dados_;
}

bool TColunasListagem::Adiciona(const std::string& titulo, const std::string& campo, int largura,
                                prn::TAlignment alinhamentoTitulo, prn::TAlignment alinhamentoValor) {
  ++colunas_;
  auto* rotulo = new prn::TQRLabel(&relatorio_);
  rotulo->SetName("QRLabelColuna" + std::to_string(colunas_));
  rotulo->Left = ProximaPosicao(cabecalho_);
  rotulo->SetParent(cabecalho_);
  rotulo->AutoSize = false;
  rotulo->Caption = titulo;
  rotulo->Width = largura;
  rotulo->Font.Bold = true;
  rotulo->Alignment = alinhamentoTitulo;
  rotulo->Transparent = true;

  auto* valor = new prn::TQRDBText(&relatorio_);
  valor->SetName("QRDBTextColuna" + std::to_string(colunas_));
  valor->Left = ProximaPosicao(detalhe_);
  valor->SetParent(detalhe_);
  valor->AutoSize = false;
  valor->DataSet = dados_;
  valor->DataField = campo;
  valor->Width = rotulo->Width;
  valor->Left = rotulo->Left;
  valor->Alignment = alinhamentoValor;

  if (valor->Left + valor->Width > detalhe_->Width() && relatorio_.Page.Orientation == prn::poPortrait) {
    relatorio_.Page.Orientation = prn::poLandscape;
    for (prn::TQRPrintable* p : rodape_) p->Left += 328;
  }
  if (valor->Left + valor->Width > detalhe_->Width()) {
    delete rotulo;
    delete valor;
    return false;
  }
  return true;
}

TF_Listagem::TF_Listagem(rtl::TComponent* AOwner) : TF_Relatorio_Default(AOwner) {
  SetName("F_Listagem");
  QRShape1->Enabled = false;
  QRShape2->Enabled = false;
  const TBandasListagem b = CriaBandasListagem(*this);
  ColumnHeaderBand1 = b.Cabecalho;
  DetailBand1 = b.Detalhe;
  Dados = b.Dados;
}

void TF_Listagem::CriaRelatorio(ui::TDBGrid* Grid) {
  db::TDataSet* dataSet = Grid->DataSet();
  if (dataSet == nullptr) return;
  TColunasListagem colunas(*this, dataSet, ColumnHeaderBand1, DetailBand1, Dados,
                           {QRLabel5, QRSysData1, QRLabel6, QRSysData2});
  for (int i = 0; i < Grid->Columns().Count(); ++i) {
    const ui::TColumn* c = Grid->Columns()[i];
    if (!c->Visible()) continue;
    colunas.Adiciona(c->Title().Caption(), c->FieldName(), c->Width(), Alinhamento(c->Title().Alignment),
                     Alinhamento(c->Alignment()));
  }
}
