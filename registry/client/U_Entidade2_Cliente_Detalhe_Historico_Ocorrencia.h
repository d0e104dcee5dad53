// TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia, "Detalhes Ocorrência":
// the editor of one credit occurrence of a client
// (QUELM_FIN.OCORRENCIA_CLIENTE), on the client form's DS_Ocorrencia. The
// occurrence is saved first; its file is then written into the saved row.
#pragma once

#include "framework/C_DetailGrid2.h"

namespace db {
class TDataSource;
}
namespace ui {
class TDBEdit;
class TDBMemo;
class TDBRadioGroup;
class TSpeedButton;
}  // namespace ui

class TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia : public TF_DetailGrid2 {
 public:
  TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia(rtl::TComponent* AOwner, db::TDataSource* fonte);
  RTL_CLASSNAME(TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia)

  void FormShow(rtl::TObject* Sender);
  void B_NovoClick(rtl::TObject* Sender);
  void btnArquivoClick(rtl::TObject* Sender);
  // Date, source and history writable or locked (a "Sefaz" occurrence).
  void Trava(bool travado);

  ui::TDBEdit* dedtData;
  ui::TDBMemo* memHistorico;
  ui::TDBRadioGroup* rgTipoOcorrencia;
  ui::TDBEdit* edtArquivo;
  ui::TSpeedButton* btnArquivo;

 private:
  // The occurrence's save: a savepoint of the open transaction.
  bool GravaOcorrencia();
  db::TDataSource* fonte_;
  std::string escolhido_;
};
