// The sales agents page of the client form: the client's active agent
// links (Q_ClienteRepresentante) with their visit plans, the link editor,
// the removal that marks a link instead of deleting it, and the agent's own
// record ("Detalhes").
#pragma once

#include "platform/rtl/classes.h"

class TF_Entidade2_Cliente;
namespace ui {
class TDBGrid;
class TSpeedButton;
}  // namespace ui

class TPaginaAgentes : public rtl::TComponent {
 public:
  explicit TPaginaAgentes(TF_Entidade2_Cliente& f);
  RTL_CLASSNAME(TPaginaAgentes)

  void SpeedButton1Click(rtl::TObject* Sender);
  void SpeedButton8Click(rtl::TObject* Sender);
  void SpeedButton3Click(rtl::TObject* Sender);
  void SpeedButton17Click(rtl::TObject* Sender);

  ui::TDBGrid* DBGrid1;
  ui::TSpeedButton* SpeedButton1;   // "Adiciona"
  ui::TSpeedButton* SpeedButton8;   // "Modifica"
  ui::TSpeedButton* SpeedButton3;   // "Exclui"
  ui::TSpeedButton* SpeedButton17;  // "Detalhes"

 private:
  void Reabre();
  TF_Entidade2_Cliente& f_;
};

namespace registry::cliente::agentes {
// Restores the removed link of this client and agent while the list is
// inserting a row: the pending row is dropped, the list read again, and
// the result is true. Otherwise nothing changes. Runs inside the open
// transaction and never commits it.
bool AtualizaDataExclusaoAgente(TF_Entidade2_Cliente& f, double p_codigo_cliente, double p_codigo_representante);
}  // namespace registry::cliente::agentes
