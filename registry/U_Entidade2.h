// TF_Entidade2: the entity registry list, the registry's entry point
// (ex_entidade2 creates and shows it). It lists the entities filtered by
// role and by active state, searches them by one column, sorts them by a
// clicked column, opens the entity detail form to create or change one,
// deletes entities and opens the pre-registration list.
//
// The list statement keeps two marker lines at its end: the search writes
// its condition after "/*CONTINUACAO DA CLAUSULA WHERE*/", the title-click
// sort its ORDER BY after "/* Clausula ORDER BY */". The searched value is
// always a bound parameter; the column comes only from the column box and
// the operator only from the operator box.
#pragma once

#include <functional>
#include <string>

#include "framework/C_EntryGrid2.h"

namespace db {
class TDataSource;
class TQuery;
}  // namespace db
namespace ui {
class TCheckBox;
class TColumn;
class TComboBox;
class TcxRadioGroup;
class TEdit;
class TGroupBox;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TRadioButton;
class TSpeedButton;
class TToolButton;
}  // namespace ui

class TF_Entidade2 : public TF_EntryGrid2 {
 public:
  explicit TF_Entidade2(rtl::TComponent* AOwner);
  ~TF_Entidade2() override;
  RTL_CLASSNAME(TF_Entidade2)

  // Re-binds the role and active-state filter and reopens the list.
  void Atualiza_Grid();
  // The condition that follows the search column: LIKE for "Contendo",
  // "Iniciado" and "Finalizado", else the operator, then the parameter
  // that holds the value (never the value itself).
  std::string Predicado(const std::string& operador, const std::string& valor) const;

  // ---- Handlers
  void FormCreate(rtl::TObject* Sender);
  void FormShow(rtl::TObject* Sender);
  void FormDestroy(rtl::TObject* Sender);
  void B_PesquisaClick(rtl::TObject* Sender);
  void ListaEntidadesTitleClick(rtl::TObject* Sender, ui::TColumn* Column);
  void ListaEntidadesDblClick(rtl::TObject* Sender);
  void B_NovoClick(rtl::TObject* Sender);
  void B_AlteraClick(rtl::TObject* Sender);
  void B_ExcluiClick(rtl::TObject* Sender);
  void B_PrintClick(rtl::TObject* Sender);
  void B_PreCadastroClick(rtl::TObject* Sender);
  void ckTodasClick(rtl::TObject* Sender);
  void CaixaTipoClick(rtl::TObject* Sender);
  void cxRGAtivasChange(rtl::TObject* Sender);

  // ---- Components
  ui::TDBGrid* ListaEntidades;
  db::TQuery* qryEntidades;
  db::TDataSource* dsEntidades;
  ui::TPanel* Panel1;  // the search
  ui::TComboBox* ComboBox1;
  ui::TComboBox* ComboBox2;
  ui::TEdit* Word_Search;
  ui::TRadioButton* RadioMaiuscula;
  ui::TRadioButton* RadioMinuscula;
  ui::TRadioButton* RadioIdentico;
  ui::TSpeedButton* B_Pesquisa;
  ui::TPopupMenu* PopupMenu2;
  ui::TMenuItem* Pesquisar1;
  ui::TGroupBox* GroupBox1;
  ui::TCheckBox* CheckBox1;  // Assessor Pecuário
  ui::TCheckBox* CheckBox2;  // Cliente
  ui::TCheckBox* CheckBox3;  // Fornecedor
  ui::TCheckBox* CheckBox4;  // Funcionário
  ui::TCheckBox* CheckBox5;  // Pecuarista
  ui::TCheckBox* CheckBox6;  // Agente
  ui::TCheckBox* CheckBox7;  // Transportadora
  ui::TCheckBox* CheckBox8;  // Cooperado
  ui::TCheckBox* cbxTerceiro;
  ui::TCheckBox* ckTodas;
  ui::TcxRadioGroup* cxRGAtivas;
  db::TQuery* Q_Tipo_Entidade;
  db::TQuery* Q_PermissaoUsuario;
  db::TQuery* qryExcluiEntidade;
  ui::TSpeedButton* B_PreCadastro;
  ui::TMenuItem* PrCadastros1;
  // Toolbar separators: after B_Exclui, after B_PreCadastro, before B_Sair.
  ui::TToolButton* ToolButton1;
  ui::TToolButton* ToolButton2;
  ui::TToolButton* ToolButton3;

 private:
  struct CaixaTipo {
    ui::TCheckBox* caixa;
    const char* parametro;  // tipo1 .. tipo9
    const char* coluna;     // its column in Q_Tipo_Entidade
  };
  const CaixaTipo* Caixas() const { return caixas_; }
  void VinculaFiltro();
  void OrdenaBarraFerramentas();
  void ArrumaCaixasTipo();
  bool PodeExcluir();

  CaixaTipo caixas_[9];
  rtl::TStringList sqlEntidades_;  // the list statement as loaded
  // The search by a pattern of the name the list holds (B_PesquisaClick):
  // its condition and the values it binds; no condition: none.
  struct PesquisaNome {
    std::string condicao;
    std::string valor;
    std::string inicio;  // InicioPesquisa's, "" for none
  };
  PesquisaNome pesquisaNome_;
  bool NomesCedoNaOrdem() const;
  bool atualizando_ = false;  // boxes are being changed by the filter itself
};

extern TF_Entidade2* F_Entidade2;

// Opens the pre-registration list (TF_ConsultaPreCadastroEntidade, owned by
// `owner`, shown modally and freed) for "Pré Cadastros". The module of that
// list sets it; while it is unset the command does nothing.
extern std::function<void(rtl::TComponent* owner)> AbreConsultaPreCadastroEntidade;
