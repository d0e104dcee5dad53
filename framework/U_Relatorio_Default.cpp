#include "framework/U_Relatorio_Default.h"

#include <memory>

#include "framework/U_Rotinas.h"
#include "platform/print/picture.h"

namespace {

prn::TQRLabel* Rotulo(prn::TQuickRep& rep, const char* name, prn::TQRBand* band, const char* texto, int left, int top) {
  auto* l = prn::NewItem<prn::TQRLabel>(&rep, name, band, left, top, 65);
  l->Caption = texto;
  return l;
}

}  // namespace

TMolduraRelatorio MontaMolduraRelatorio(prn::TQuickRep& rep, const char* linhaCabecalho, const char* linhaRodape,
                                        const char* sistema) {
  rep.Page.Orientation = prn::poPortrait;
  const int largura = rep.BandWidthPx();
  TMolduraRelatorio m{};
  m.Cabecalho = prn::NewBand(rep, "QRBand2", prn::rbPageHeader, 64);
  m.Logotipo = prn::NewItem<prn::TQRImage>(&rep, "QRImage1", m.Cabecalho, 0, 0, 120, 48);
  m.Logotipo->Stretch = true;
  m.Titulo = prn::NewItem<prn::TQRLabel>(&rep, "QRLabel1", m.Cabecalho, 136, 16, largura - 136, 24);
  m.Titulo->Caption = "Título do Relatório";
  m.Titulo->AutoSize = false;
  m.Titulo->Alignment = prn::taRightJustify;
  m.Titulo->Font.Size = 14;
  m.LinhaCabecalho = prn::NewItem<prn::TQRShape>(&rep, linhaCabecalho, m.Cabecalho, 0, 52, largura, 8);

  m.Rodape = prn::NewBand(rep, "QRBand4", prn::rbPageFooter, 32);
  m.LinhaRodape = prn::NewItem<prn::TQRShape>(&rep, linhaRodape, m.Rodape, 0, 0, largura, 4);
  m.Sistema = Rotulo(rep, "QRLabel4", m.Rodape, sistema, 0, 10);
  m.Emissao = Rotulo(rep, "QRLabel5", m.Rodape, "Emissão:", 384, 10);
  m.DataEmissao = prn::NewItem<prn::TQRSysData>(&rep, "QRSysData1", m.Rodape, 456, 10, 152, 17);
  m.DataEmissao->Data = prn::qrsDateTime;
  m.Pagina = Rotulo(rep, "QRLabel6", m.Rodape, "Página:", 624, 10);
  m.NumeroPagina = prn::NewItem<prn::TQRSysData>(&rep, "QRSysData2", m.Rodape, 688, 10, 24, 17);
  m.NumeroPagina->Data = prn::qrsPageNumber;
  return m;
}

void CarregaLogotipoRelatorio(prn::TQRImage* imagem) {
  if (imagem == nullptr || !imagem->Enabled || imagem->Tag() != 0) return;
  imagem->SetTag(1);
  try {
    std::unique_ptr<prn::TPicture> logo = LogotipoEmpresa();
    if (logo != nullptr && !logo->Empty()) imagem->Picture = *logo;
  } catch (...) {
    // no logo: the image stays as designed
  }
}

void AlinhaTituloRelatorio(prn::TQRLabel* titulo) {
  if (titulo->Parent() != nullptr) titulo->Width = titulo->Parent()->Width() - titulo->Left;
}

TF_Relatorio_Default::TF_Relatorio_Default(rtl::TComponent* AOwner) : prn::TQuickRep(AOwner) {
  SetName("F_Relatorio_Default");
  PrintIfEmpty = false;
  const TMolduraRelatorio m = MontaMolduraRelatorio(*this, "QRShape1", "QRShape2", "QUELM - Sistemas Corporativos");
  QRBand2 = m.Cabecalho;
  QRImage1 = m.Logotipo;
  QRLabel1 = m.Titulo;
  QRShape1 = m.LinhaCabecalho;
  QRBand4 = m.Rodape;
  QRShape2 = m.LinhaRodape;
  QRLabel4 = m.Sistema;
  QRLabel5 = m.Emissao;
  QRSysData1 = m.DataEmissao;
  QRLabel6 = m.Pagina;
  QRSysData2 = m.NumeroPagina;
  BeforePrint = [this](prn::TQuickRep* Sender, bool& PrintReport) { F_Relatorio_DefaultBeforePrint(Sender, PrintReport); };
}

void TF_Relatorio_Default::F_Relatorio_DefaultBeforePrint(prn::TQuickRep*, bool&) {
  CarregaLogotipo();
  AlinhaTituloRelatorio(QRLabel1);
}

void TF_Relatorio_Default::CarregaLogotipo() { CarregaLogotipoRelatorio(QRImage1); }
