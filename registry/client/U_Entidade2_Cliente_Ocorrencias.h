// The occurrences and block history pages of the client form: the credit
// occurrences (Q_Ocorrencia) with their editor and stored file, and the
// client's blocks (Q_Bloqueio), oldest first.
#pragma once

#include "platform/rtl/classes.h"

class TF_Entidade2_Cliente;
namespace ui {
class TDBGrid;
class TSpeedButton;
}  // namespace ui

class TPaginaOcorrencias : public rtl::TComponent {
 public:
  explicit TPaginaOcorrencias(TF_Entidade2_Cliente& f);
  RTL_CLASSNAME(TPaginaOcorrencias)

  void SpeedButton14Click(rtl::TObject* Sender);
  void btnArquivoClick(rtl::TObject* Sender);

  ui::TDBGrid* DBGrid8;
  ui::TSpeedButton* SpeedButton14;  // "Adiciona"
  ui::TSpeedButton* SpeedButton15;  // "Modifica"
  ui::TSpeedButton* SpeedButton16;  // "Exclui"
  ui::TSpeedButton* btnArquivo;     // "&Abrir Anexo"
  ui::TDBGrid* DBGrid2;             // the blocks

 private:
  TF_Entidade2_Cliente& f_;
};
