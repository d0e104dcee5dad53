// TF_Solicita_Alteracao_Limite_Credito, "Solicitação de Limite de Crédito":
// the credit-limit change requests of a period, of one client or of all
// (QUELM_FIN.LIMITE_SOLICITACAO), each edited in
// TF_Solicita_Alteracao_Limite_Credito_Detalhe, which it creates. The
// library reaches it only through the client form's "Solicitar Crédito",
// which hands the editor a new request of the client and never shows the
// list itself.
#pragma once

#include "framework/C_EntryGrid5.h"

namespace db {
class TQuery;
}
namespace ui {
class TcxGrid;
class TcxGridDBBandedColumn;
class TcxGridDBBandedTableView;
class TCurrencyEdit;
class TDateEdit;
class TLabel;
class TMenuItem;
class TSpeedButton;
struct TCanvas;
struct TcxGridCellViewInfo;
}  // namespace ui

class TF_Solicita_Alteracao_Limite_Credito : public TF_EntryGrid5 {
 public:
  explicit TF_Solicita_Alteracao_Limite_Credito(rtl::TComponent* AOwner);
  ~TF_Solicita_Alteracao_Limite_Credito() override;
  RTL_CLASSNAME(TF_Solicita_Alteracao_Limite_Credito)

  void FormCreate(rtl::TObject* Sender);
  void FormShow(rtl::TObject* Sender);
  void B_NovoClick(rtl::TObject* Sender);
  void B_AlteraClick(rtl::TObject* Sender);
  void B_ExcluiClick(rtl::TObject* Sender);
  void B_LocalizaClick(rtl::TObject* Sender);
  void Localiza1Click(rtl::TObject* Sender);
  void B_ClienteSolicitaLimiteClick(rtl::TObject* Sender);
  void edtClienteExit(rtl::TObject* Sender);
  void edtClienteKeyDown(rtl::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void MainTableAfterInsert(db::TDataSet* DataSet);
  void MainTableAfterOpen(db::TDataSet* DataSet);
  void gridManutencaoCreditoDBBandedTableView1CellDblClick(ui::TcxCustomGridTableView* Sender,
                                                           ui::TcxGridCellViewInfo& ACellViewInfo,
                                                           ui::TShiftState AShift, bool& AHandled);
  // A request still "Pendente" is drawn in red, the selected row in white
  // on $6A240A.
  void gridManutencaoCreditoDBBandedTableView1CustomDrawCell(ui::TcxCustomGridTableView* Sender, ui::TCanvas& ACanvas,
                                                             ui::TcxGridCellViewInfo& AViewInfo, bool& ADone);

  ui::TDateEdit* edtDataInicial;
  ui::TDateEdit* edtDataFinal;
  ui::TCurrencyEdit* edtCliente;
  ui::TSpeedButton* B_ClienteSolicitaLimite;
  ui::TLabel* lblCliente;
  ui::TcxGrid* gridManutencaoCredito;
  ui::TcxGridDBBandedTableView* gridManutencaoCreditoDBBandedTableView1;
  ui::TcxGridDBBandedColumn* colSituacaoAprovacaoCredito;  // "Situação"
  ui::TMenuItem* Localiza1;                                // "&Localiza" (F9)
  db::TQuery* Q_ValidaUsuario;

 private:
  // Reads the requests of the period and client again.
  void Consulta();
  void VerificaPermissaoUsuario();
};

extern TF_Solicita_Alteracao_Limite_Credito* F_Solicita_Alteracao_Limite_Credito;
