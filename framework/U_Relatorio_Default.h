// The page frame of the listing reports: an A4 report with the company
// logo and a title in its page header and a footer with the issue date and
// the page number. TF_Relatorio_Default prints nothing for an empty
// dataset. Callers set the title (QRLabel1's caption) and preview it.
#pragma once

#include "platform/print/quickrep.h"

// What the two frames share: the header and footer bands with their
// printables, named as the frames name them.
struct TMolduraRelatorio {
  prn::TQRBand* Cabecalho;
  prn::TQRImage* Logotipo;
  prn::TQRLabel* Titulo;
  prn::TQRShape* LinhaCabecalho;
  prn::TQRBand* Rodape;
  prn::TQRShape* LinhaRodape;
  prn::TQRLabel* Sistema;
  prn::TQRLabel* Emissao;
  prn::TQRSysData* DataEmissao;
  prn::TQRLabel* Pagina;
  prn::TQRSysData* NumeroPagina;
};
TMolduraRelatorio MontaMolduraRelatorio(prn::TQuickRep& relatorio, const char* linhaCabecalho,
                                        const char* linhaRodape, const char* sistema);
// The company logo into the image, once (its tag marks it); a failure
// leaves the image as it was.
void CarregaLogotipoRelatorio(prn::TQRImage* imagem);
// Keeps the title right-aligned to its band when the page turns.
void AlinhaTituloRelatorio(prn::TQRLabel* titulo);

class TF_Relatorio_Default : public prn::TQuickRep {
 public:
  explicit TF_Relatorio_Default(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Relatorio_Default)

  prn::TQRBand* QRBand2;       // page header
  prn::TQRImage* QRImage1;     // the company logo
  prn::TQRLabel* QRLabel1;     // the title
  prn::TQRShape* QRShape1;     // line under the header
  prn::TQRBand* QRBand4;       // page footer
  prn::TQRShape* QRShape2;     // line above the footer
  prn::TQRLabel* QRLabel4;
  prn::TQRLabel* QRLabel5;
  prn::TQRSysData* QRSysData1;  // date and time of printing
  prn::TQRLabel* QRLabel6;
  prn::TQRSysData* QRSysData2;  // page number

  void F_Relatorio_DefaultBeforePrint(prn::TQuickRep* Sender, bool& PrintReport);

 protected:
  void CarregaLogotipo();
};
