// TF_Historico_Entidade: the field changes the host logs in
// QUELM.PARAMETRO_LOG for the entity and client tables, in a date range and
// for one table or all ("<<TODAS>>"). The list is of every client's changes
// in the range, not only of the entity on screen: a log row is listed when
// its key is the code of a client. The entity detail form creates it with
// itself and shows it from "&Histórico".
#pragma once

#include "framework/C_EntryGrid5.h"

namespace ui {
class TComboBox;
class TcxGrid;
class TcxGridDBColumn;
class TDateEdit;
class TLabel;
}  // namespace ui

class TF_Historico_Entidade : public TF_EntryGrid5 {
 public:
  explicit TF_Historico_Entidade(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Historico_Entidade)

  // The tables of the chooser after "<<TODAS>>", in its order.
  static const std::vector<std::string>& Tabelas();

  void FormCreate(rtl::TObject* Sender);
  void FormShow(rtl::TObject* Sender);
  void b_executaClick(rtl::TObject* Sender);
  void dtAlteracaoFinalExit(rtl::TObject* Sender);
  void cboTabelaKeyPress(rtl::TObject* Sender, rtl::Char& Key);
  void ev_Data_Inicial(rtl::TObject* Sender, rtl::Char& Key);
  void ev_Data_Final(rtl::TObject* Sender, rtl::Char& Key);

  ui::TLabel* Label1;
  ui::TComboBox* cboTabela;
  ui::TLabel* Label2;
  ui::TDateEdit* dtAlteracaoInicial;
  ui::TLabel* Label3;
  ui::TDateEdit* dtAlteracaoFinal;
  ui::TSpeedButton* b_executa;
  ui::TcxGrid* cc;
  ui::TcxGridDBTableView* ccDBTableView1;
};

extern TF_Historico_Entidade* F_Historico_Entidade;
