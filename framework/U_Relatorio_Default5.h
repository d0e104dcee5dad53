// The page frame of the newer listing: TF_Relatorio_Default's frame, which
// prints also for an empty dataset and carries a picture of its own that
// the company logo replaces at print time.
#pragma once

#include "framework/U_Relatorio_Default.h"

class TF_Relatorio_Default5 : public prn::TQuickRep {
 public:
  explicit TF_Relatorio_Default5(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Relatorio_Default5)

  prn::TQRBand* QRBand2;
  prn::TQRImage* QRImage1;
  prn::TQRLabel* QRLabel1;
  prn::TQRShape* QRShape2;     // line under the header
  prn::TQRBand* QRBand4;
  prn::TQRShape* ShapeRodape;  // line above the footer
  prn::TQRLabel* QRLabel4;
  prn::TQRLabel* QRLabel5;
  prn::TQRSysData* QRSysData1;
  prn::TQRLabel* QRLabel6;
  prn::TQRSysData* QRSysData2;

  void QuickRepBeforePrint(prn::TQuickRep* Sender, bool& PrintReport);
  void QRBand2BeforePrint(prn::TQRBand* Sender, bool& PrintBand);

 protected:
  void CarregaLogotipo();
};
