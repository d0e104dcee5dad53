#include "framework/U_Relatorio_Default5.h"

#include <string>

#include "platform/print/picture.h"

namespace {

// The frame's own picture: a small grey square, as a 24-bit BMP.
std::string ImagemProjeto() {
  constexpr int lado = 8;
  constexpr int linha = lado * 3;  // a multiple of 4: no padding
  constexpr int dados = linha * lado;
  std::string b(54 + dados, '\0');
  auto put32 = [&](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[static_cast<size_t>(at + i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, 54 + dados);
  put32(10, 54);
  put32(14, 40);
  put32(18, lado);
  put32(22, lado);
  b[26] = 1;   // planes
  b[28] = 24;  // bits per pixel
  put32(34, dados);
  for (int i = 0; i < dados; ++i) b[static_cast<size_t>(54 + i)] = static_cast<char>(0xC0);
  return b;
}

}  // namespace

TF_Relatorio_Default5::TF_Relatorio_Default5(rtl::TComponent* AOwner) : prn::TQuickRep(AOwner) {
  SetName("F_Relatorio_Default5");
  PrintIfEmpty = true;
  const TMolduraRelatorio m =
      MontaMolduraRelatorio(*this, "QRShape2", "ShapeRodape", " QUELM - Sistemas Corporativos");
  QRBand2 = m.Cabecalho;
  QRImage1 = m.Logotipo;
  QRLabel1 = m.Titulo;
  QRShape2 = m.LinhaCabecalho;
  QRBand4 = m.Rodape;
  ShapeRodape = m.LinhaRodape;
  QRLabel4 = m.Sistema;
  QRLabel5 = m.Emissao;
  QRSysData1 = m.DataEmissao;
  QRLabel6 = m.Pagina;
  QRSysData2 = m.NumeroPagina;
  QRImage1->Picture.LoadFromBytes(ImagemProjeto());
  BeforePrint = [this](prn::TQuickRep* Sender, bool& PrintReport) { QuickRepBeforePrint(Sender, PrintReport); };
  QRBand2->BeforePrint = [this](prn::TQRBand* Sender, bool& PrintBand) { QRBand2BeforePrint(Sender, PrintBand); };
}

void TF_Relatorio_Default5::QuickRepBeforePrint(prn::TQuickRep*, bool&) {
  CarregaLogotipo();
  AlinhaTituloRelatorio(QRLabel1);
}

void TF_Relatorio_Default5::QRBand2BeforePrint(prn::TQRBand*, bool&) { CarregaLogotipo(); }

void TF_Relatorio_Default5::CarregaLogotipo() { CarregaLogotipoRelatorio(QRImage1); }
