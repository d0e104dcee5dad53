// TF_Entidade2_Pecuarista, "Entidade Pecuarista": the cattle-rancher row of
// the entity open in the detail form (QUELM_PEC.PECUARISTA): its documents,
// the FUNRURAL withholding, the social-security indicator and the reserved
// slaughter lots, with three lists of its own: signature cards, documents of
// the geo-monitoring service and suspension processes.
//
// The row is in edit (or insert) from creation on. The detail form also
// creates the form without showing it to carry a changed CPF/CNPJ into the
// row (AtualizaDocumentoPecuarista).
//
// Sub-record actions write into the detail form's open transaction, each in
// a savepoint of it: a failing action leaves nothing of itself and never
// ends the enclosing transaction.
#pragma once

#include <memory>
#include <string>

#include "framework/C_DetailGrid5.h"
#include "platform/net/http.h"
#include "registry/roles/U_Entidade2_Papel.h"

namespace ui {
class TColumn;
class TDBCheckBox;
class TDBDateEdit;
class TDBEdit;
class TDBGrid;
class TDBLookupComboBox;
class TDBRadioGroup;
class TDBText;
class TGroupBox;
class TLabel;
class TPageControl;
class TPanel;
class TSpeedButton;
class TTabSheet;
}  // namespace ui

class TF_Entidade2_Detalhe;
class TF_Entidade2_Pecuarista;

// TF_EntidadePecuaristaDocumentos, "Documentos Pecuarista": edits the
// current row of the rancher form's Q_Documentos.
class TF_EntidadePecuaristaDocumentos : public TF_DetailGrid5 {
 public:
  TF_EntidadePecuaristaDocumentos(rtl::TComponent* AOwner, TF_Entidade2_Pecuarista& pecuarista);
  RTL_CLASSNAME(TF_EntidadePecuaristaDocumentos)

  void FormShow(rtl::TObject* Sender);
  // Attaches a PDF: its bytes and name go into the document's row.
  void btnArquivoClick(rtl::TObject* Sender);

  db::TQuery* Q_Tipo;
  db::TQuery* Q_Resultado;
  db::TDataSource* DS_Tipo;
  db::TDataSource* DS_Resultado;
  ui::TDBEdit* dbeCodigo;
  ui::TDBEdit* dbeDescricao;
  ui::TDBLookupComboBox* dblTipo;
  ui::TDBEdit* dbeArquivo;
  ui::TSpeedButton* btnArquivo;
  ui::TDBDateEdit* dbeDataValidade;
  ui::TDBLookupComboBox* dblResultado;
  ui::TDBDateEdit* dbeDataEmissaoCertidao;

 private:
  TF_Entidade2_Pecuarista& pecuarista_;
};

class TF_Entidade2_Pecuarista : public TF_DetailGrid5 {
 public:
  explicit TF_Entidade2_Pecuarista(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Entidade2_Pecuarista)

  bool GravaDados() { return papel_->GravaDados(); }
  TPapel& Papel() { return *papel_; }

  // ---- Handlers
  void FormCreate(rtl::TObject* Sender);
  void FormShow(rtl::TObject* Sender);
  void Q_PecuaristaAfterInsert(db::TDataSet* DataSet);
  void Q_PecuaristaAfterOpen(db::TDataSet* DataSet);
  void Q_PecuaristaBeforePost(db::TDataSet* DataSet);
  // The rate is editable only with FUNRURAL shown separately and incidence
  // "F"; otherwise, while editing, rate 0 and incidence "R".
  void habilitaFunrural(bool status);
  void dbcDestacaFunruralClick(rtl::TObject* Sender);
  void dbrgIncidenciaClick(rtl::TObject* Sender);

  // A rancher row being edited is posted, applied and put back into edit,
  // so that a sub-record has its parent in the database.
  void PreparaSubRegistro();

  void IncluiCartaoAssinatura();
  void AbreCartaoAssinatura();
  void btnExcluiCartaoAssinaturaClick(rtl::TObject* Sender);

  void btnInserirDocumentoClick(rtl::TObject* Sender);
  void btnAlterarDocumentosClick(rtl::TObject* Sender);
  void btnExcluirDocumentoClick(rtl::TObject* Sender);
  void Q_DocumentosAfterInsert(db::TDataSet* DataSet);
  void Q_DocumentosAfterPost(db::TDataSet* DataSet);
  void Q_DocumentosBeforePost(db::TDataSet* DataSet);
  // The link of the current document: its returned file fetched and opened.
  void AbreArquivoRetorno();
  void grdDocumentosCellClick(rtl::TObject* Sender, ui::TColumn* Column);

  void SpeedButton1Click(rtl::TObject* Sender);  // includes a process
  void SpeedButton2Click(rtl::TObject* Sender);  // removes one
  void Q_ProcessosAfterInsert(db::TDataSet* DataSet);
  void Q_ProcessosBeforePost(db::TDataSet* DataSet);

  // How the returned files are fetched (time-outs, size limit, CA bundle).
  net::THttpOptions OpcoesRetorno;

  // ---- Components
  db::TQuery* Q_Pecuarista;
  db::TDataSource* DS_Pecuarista;
  db::TQuery* Q_Previdencia;
  db::TDataSource* DS_Previdencia;
  db::TQuery* Q_CartaoAssinatura;
  db::TUpdateSQL* UpdateSQLCartaoAssinatura;
  db::TDataSource* DS_CartaoAssinatura;
  db::TQuery* Q_Documentos;
  db::TUpdateSQL* updDocumentos;
  db::TDataSource* dtsDocumentos;
  db::TQuery* Q_Processos;
  db::TUpdateSQL* upd_Processos;
  db::TDataSource* DS_Processos;

  ui::TPanel* pnlLoteAbate;
  ui::TDBEdit* dbeLoteInicial;
  ui::TDBEdit* dbeLoteFinal;
  ui::TPageControl* PageControl1;
  ui::TTabSheet* tsDados;
  ui::TTabSheet* tsCartaoAssinatura;
  ui::TTabSheet* tsDocumentos;
  ui::TTabSheet* tsProcessos;
  ui::TDBText* dbtCodigo;
  ui::TLabel* lblCPF_CNPJ;
  ui::TDBEdit* dbeCPF_CNPJ;
  ui::TGroupBox* gbCNPJ;
  ui::TDBCheckBox* dbcPossuiCNPJ;
  ui::TDBEdit* dbeCNPJ;
  ui::TDBCheckBox* dbcUtilizaCnpjSefaz;
  ui::TDBCheckBox* dbcDestacaFunrural;
  ui::TDBRadioGroup* dbrgIncidencia;
  ui::TDBEdit* dbeAliquota;
  ui::TDBLookupComboBox* dblPrevidencia;
  ui::TDBRadioGroup* dbrgTipoPessoa;
  ui::TDBGrid* grdCartaoAssinatura;
  ui::TSpeedButton* btnIncluirCartaoAssinatura;
  ui::TSpeedButton* btnArquivo;
  ui::TSpeedButton* btnExcluiCartaoAssinatura;
  ui::TDBGrid* grdDocumentos;
  ui::TSpeedButton* btnInserirDocumento;
  ui::TSpeedButton* btnAlterarDocumentos;
  ui::TSpeedButton* btnExcluirDocumento;
  ui::TDBGrid* grdProcessos;
  ui::TSpeedButton* SpeedButton1;
  ui::TSpeedButton* SpeedButton2;

  TF_EntidadePecuaristaDocumentos* F_EntidadePecuaristaDocumentos = nullptr;

 private:
  void ReabreListas();
  void Reabre(db::TQuery* q);
  double IdPecuarista() const;
  std::unique_ptr<TPapel> papel_;
};

extern TF_Entidade2_Pecuarista* F_Entidade2_Pecuarista;

// The hand-over the detail form runs when the entity's document changes:
// the rancher row takes the new document (when it still holds the old one)
// and is saved, so that its checks stop the entity's save.
void AtualizaDocumentoPecuarista(TF_Entidade2_Detalhe& detalhe, const std::string& antigo, const std::string& novo);
