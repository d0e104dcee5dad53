// The multi-selection pick list: the search panel and marker protocol of
// TF_PesquisaGlobal5 (TF_PesquisaMarcadores') over a DevExpress grid whose
// rows can be ticked, with an optional restriction to active or inactive
// rows by a 0/1 flag column. The caller fills parametrosPesquisa before
// each Open.
#pragma once

#include <memory>
#include <string>

#include "framework/C_PesquisaMarcadores.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/variant.h"

namespace db {
class TUpdateSQL;
}  // namespace db
namespace ui {
struct TCanvas;
struct TcxGridCellViewInfo;
class TCheckBox;
class TcxCustomGridColumn;
class TcxCustomGridTableView;
class TcxGrid;
class TcxGridDBColumn;
class TcxGridDBTableView;
}  // namespace ui

struct TParametrosPesquisa {
  std::string Sql;  // in multi-selection its first column is SEL (0 or 1)
  rtl::Variant ResultField = 1;
  rtl::Variant DefaultField = 2;     // 1-based position in the column list
  rtl::Variant DefaultOperator = 3;  // 1-based position in the operator list
  std::string nomeCampoAtivo;        // a 0/1 active-flag column (the last), or empty
  pgStyle Style = pgWordSearch;
  bool utilizaMultiplasSelecao = false;
};

class TF_PesquisaGlobal5Report : public TF_PesquisaMarcadores {
 public:
  explicit TF_PesquisaGlobal5Report(rtl::TComponent* AOwner);
  ~TF_PesquisaGlobal5Report() override;
  RTL_CLASSNAME(TF_PesquisaGlobal5Report)

  // A new list of the result column's values: of the chosen row, or of every
  // ticked row in multi-selection (with a one-row result, that row's, ticked
  // or not); null when the user cancels or anything fails (no message).
  // ResultField is 0-based with SEL at 0 in multi-selection, else 1-based.
  std::unique_ptr<rtl::TStringList> Open();
  // Closes Query and opens the wrapped SQL of parametrosPesquisa.Sql.
  void MontaSQL();
  void LimpaParametros();

  TParametrosPesquisa parametrosPesquisa;

  db::TUpdateSQL* UPD_Query;
  ui::TSpeedButton* B_Localiza;
  ui::TPanel* pnlAtivo;
  ui::TCheckBox* chkAtivos;
  ui::TCheckBox* chkInativos;
  ui::TPanel* pnlMultiplasSelecao;
  ui::TSpeedButton* b_SelecionarTodos;
  ui::TSpeedButton* b_DesmarcarTodos;
  ui::TSpeedButton* b_InverterSelecao;
  ui::TcxGrid* cxGrid1;
  ui::TcxGridDBTableView* cxGrid1DBTableView1;
  ui::TcxGridDBColumn* grdColunSelecionado;
  ui::TcxGridDBColumn* cxGrid1DBTableView1Column2;
  ui::TcxGridDBColumn* cxGrid1DBTableView1Column3;
  ui::TcxGridDBColumn* cxGrid1DBTableView1Column4;
  ui::TcxGridDBColumn* cxGrid1DBTableView1Column5;
  ui::TcxGridDBColumn* cxGrid1DBTableView1Column6;
  ui::TcxGridDBColumn* cxGrid1DBTableView1Column7;
  ui::TcxGridDBColumn* cxGrid1DBTableView1Column8;
  ui::TcxGridDBColumn* cxGrid1DBTableView1Column9;
  ui::TcxGridDBColumn* cxGrid1DBTableView1Column10;
  ui::TcxGridDBColumn* grdAtivo;

  void FormCreate(rtl::TObject* Sender);
  void FormShow(rtl::TObject* Sender);
  void FormCloseQuery(rtl::TObject* Sender, bool& CanClose);
  void B_LocalizaClick(rtl::TObject* Sender);
  void chkAtivosClick(rtl::TObject* Sender);
  void chkInativosClick(rtl::TObject* Sender);
  void cxGrid1DBTableView1DblClick(rtl::TObject* Sender);
  void b_SelecionarTodosClick(rtl::TObject* Sender);
  void b_DesmarcarTodosClick(rtl::TObject* Sender);
  void b_InverterSelecaoClick(rtl::TObject* Sender);
  void cxGrid1DBTableView1CustomDrawCell(ui::TcxCustomGridTableView* Sender, ui::TCanvas& ACanvas,
                                         ui::TcxGridCellViewInfo& AViewInfo, bool& ADone);
  void Word_SearchChange(rtl::TObject* Sender);
  void Localizar1Click(rtl::TObject* Sender);
  void Pesquisar1Click(rtl::TObject* Sender);

 private:
  enum class TMarcacao { Todos, Nenhum, Inverte };
  void Marca(TMarcacao como);
  ui::TcxGridDBColumn* Coluna(int indice) const;
};

// Created at library load with the application object as owner, which frees it.
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
