// TF_Entidade2_Cliente_Agente, "Detalhes Agente": the editor of one link
// between a client and a sales agent (QUELM_FIN.CLIENTE_REPRESENTANTE) with
// its visit plan, on the client form's DS_ClienteRepresentante. Only an
// unblocked agent of the client's sales region is taken; the days the
// periodicity does not use are cleared within the save; adding an agent
// whose earlier link was removed restores that link.
#pragma once

#include <string>

#include "framework/C_DetailGrid2.h"

namespace db {
class TDataSource;
}
namespace ui {
class TDBComboBox;
class TDBEdit;
class TDBRadioGroup;
class TDBText;
class TLabel;
class TSpeedButton;
}  // namespace ui

class TF_Entidade2_Cliente_Agente : public TF_DetailGrid2 {
 public:
  TF_Entidade2_Cliente_Agente(rtl::TComponent* AOwner, db::TDataSource* fonte);
  ~TF_Entidade2_Cliente_Agente() override;
  RTL_CLASSNAME(TF_Entidade2_Cliente_Agente)

  void FormShow(rtl::TObject* Sender);
  void FormActivate(rtl::TObject* Sender);
  void FormClose(rtl::TObject* Sender, ui::TCloseAction& Action);
  void b_agenteClick(rtl::TObject* Sender);
  void DBEdit1Exit(rtl::TObject* Sender);
  void DBEdit1KeyDown(rtl::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void AdrockDBRadioGroup1Click(rtl::TObject* Sender);
  void B_GravaClick(rtl::TObject* Sender);
  void B_NovoClick(rtl::TObject* Sender);
  void ValidaVisita();
  void LimpaDadosVisita(const std::string& D1, const std::string& D2, const std::string& DM);

  ui::TDBEdit* DBEdit1;  // CODIGO_REPRESENTANTE
  ui::TSpeedButton* b_agente;
  ui::TDBText* DBText2;  // FANTASIA
  ui::TDBRadioGroup* AdrockDBRadioGroup1;
  ui::TDBEdit* DBEdit2;
  ui::TDBEdit* DBEdit3;
  ui::TDBEdit* DBEdit4;
  ui::TDBEdit* DBEdit5;
  ui::TLabel* Label7;
  ui::TDBComboBox* DBComboBox1;
  ui::TDBComboBox* DBComboBoxDias2;
  ui::TLabel* LBL_DiaMes;
  ui::TDBComboBox* DBComboBoxDiaMes;

 private:
  bool AgenteBloqueado(double CodigoRepresentante);
  // The agent code is of an unblocked agent of the client's region; the
  // refusal's box is shown and the focus goes back to the code.
  bool AgenteValido();
  bool Reativa();
  void DaValor();
  db::TDataSource* fonte_;
  // The days LimpaDadosVisita writes inside the save (set by ValidaVisita).
  bool limpa_ = false;
  std::string d1_, d2_, dm_;
};

extern TF_Entidade2_Cliente_Agente* F_Entidade2_Cliente_Agente;
