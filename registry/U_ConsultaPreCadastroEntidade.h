// TF_ConsultaPreCadastroEntidade: the pending client pre-registrations
// (QUELM_VEN.ENTIDADE_PRE_CADASTRO, SITUACAO "P"), searched by one column of
// the grid. "&Efetivar" turns the current one into an entity through the
// database package (which commits) and opens it in the entity detail form;
// "&Cancelar" cancels it with a reason typed in
// TF_PreCadastroEntidadeMotivoCancelamento. A user whose employee row may
// confirm pre-registrations sees every pending row, any other user his own.
// The registry list opens it through AbreConsultaPreCadastroEntidade, which
// this unit sets.
#pragma once

#include <string>

#include "framework/C_Form5.h"

namespace db {
class TDataSource;
class TQuery;
class TUpdateSQL;
}  // namespace db
namespace ui {
class TComboBox;
class TEdit;
class TLabel;
class TMemo;
class TPanel;
class TcxGrid;
class TcxGridDBTableView;
class TToolButton;
}  // namespace ui

class TF_ConsultaPreCadastroEntidade : public TF_Single_Form5 {
 public:
  explicit TF_ConsultaPreCadastroEntidade(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_ConsultaPreCadastroEntidade)

  // The comparison after "UPPER (<column>) ": the operator and the
  // parameter the value is bound to (the value never enters the text).
  std::string MontaPredicado(const std::string& Operador, const std::string& Valor);

  void FormCreate(rtl::TObject* Sender) override;
  void FormShow(rtl::TObject* Sender) override;
  void B_LocalizaClick(rtl::TObject* Sender);
  void B_EfetivarClick(rtl::TObject* Sender);
  void B_CancelarClick(rtl::TObject* Sender);

  db::TQuery* MainTable;
  db::TUpdateSQL* UPD_MainTable;
  db::TDataSource* DS_MainTable;
  ui::TcxGrid* cxGridPrincipal;
  ui::TcxGridDBTableView* cxGridPrincipalDBTableView;
  ui::TPanel* pnlFiltro;
  ui::TLabel* Label1;
  ui::TComboBox* cmbCampo;
  ui::TLabel* Label2;
  ui::TComboBox* cmbOperador;
  ui::TLabel* Label3;
  ui::TEdit* edtConteudo;
  ui::TToolButton* B_Localiza;
  ui::TToolButton* B_Efetivar;
  ui::TToolButton* B_Cancelar;
  ui::TToolButton* ToolButton1;
  ui::TToolButton* ToolButton2;
  ui::TToolButton* ToolButton3;
  // The list statement as shown; each search starts from it.
  rtl::TStringList sqlAntiga;
};

class TF_PreCadastroEntidadeMotivoCancelamento : public TF_Single_Form5 {
 public:
  explicit TF_PreCadastroEntidadeMotivoCancelamento(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_PreCadastroEntidadeMotivoCancelamento)

  // Refuses an empty reason and one of fewer than 10 characters (the form
  // stays open); then asks, and OK closes the form with mrOk.
  void ConfirmaMotivo();

  void FormShow(rtl::TObject* Sender) override;
  void B_ConfirmarClick(rtl::TObject* Sender);
  // Only "a" to "z" are raised to upper case.
  void mmMotivoCancelamentoKeyPress(rtl::TObject* Sender, rtl::Char& Key);

  ui::TLabel* Label1;
  ui::TMemo* mmMotivoCancelamento;
  ui::TToolButton* B_Confirmar;
  ui::TToolButton* ToolButton1;
  ui::TMenuItem* Confirmar1;
};

extern TF_ConsultaPreCadastroEntidade* F_ConsultaPreCadastroEntidade;
extern TF_PreCadastroEntidadeMotivoCancelamento* F_PreCadastroEntidadeMotivoCancelamento;
