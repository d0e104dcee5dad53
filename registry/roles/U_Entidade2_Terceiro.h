// TF_Entidade2_Terceiro, "Terceiro": the third-person row of the entity open
// in the detail form (QUELM_RH.FUNCIONARIO, TIPO 'TR'), with its dependants,
// references, photos, signature, transport-block history and company links.
// TF_Entidade2_Funcionario_Referencias edits one reference of it.
#pragma once

#include <functional>
#include <memory>

#include "framework/C_DetailGrid2.h"
#include "framework/C_DetailGrid5.h"
#include "registry/roles/U_Entidade2_Papel.h"
#include "registry/roles/U_Entidade2_Pessoal.h"

namespace ui {
class TDBEdit;
class TDBGrid;
class TDBImage;
class TDBText;
class TImage;
class TPageControl;
class TPopupMenu;
class TMenuItem;
class TSpeedButton;
class TTabSheet;
class TDBCheckBox;
class TDBRadioGroup;
class TDBComboBox;
class TDBLookupComboBox;
class TDBMemo;
class TLabel;
}  // namespace ui

class TF_Entidade2_Funcionario_Referencias : public TF_DetailGrid5 {
 public:
  TF_Entidade2_Funcionario_Referencias(rtl::TComponent* AOwner, db::TDataSource* referencias);
  RTL_CLASSNAME(TF_Entidade2_Funcionario_Referencias)
  ui::TDBEdit* dbeCodigo;
  ui::TDBEdit* dbeNome;
  ui::TDBRadioGroup* dbrgReferencia;
  ui::TDBEdit* dbeFone1;
  ui::TDBEdit* dbeFone2;
  ui::TDBMemo* dbmObservacao;
};
extern TF_Entidade2_Funcionario_Referencias* F_Entidade2_Funcionario_Referencias;

class TF_Entidade2_Terceiro : public TF_DetailGrid2, public IChamadorPessoal {
 public:
  explicit TF_Entidade2_Terceiro(rtl::TComponent* AOwner);
  ~TF_Entidade2_Terceiro() override;
  RTL_CLASSNAME(TF_Entidade2_Terceiro)

  void AbreQuery(double id_entidade, double codigo_re, double codigo_empresa);
  void AtualizaParametros();
  bool GravaDados();
  void AtualizaGridDependente(int CSeq) override;
  void AtualizaGridEmpresa(int CSeq) override;

  void qryFuncionarioAfterInsert(db::TDataSet* DataSet);
  void qryFuncionarioBeforePost(db::TDataSet* DataSet);
  void qryFuncionarioAfterPost(db::TDataSet* DataSet);
  void dbeEmpresaExit(rtl::TObject* Sender);
  void sbPesquisaEmpresaClick(rtl::TObject* Sender);
  void SpeedButton2Click(rtl::TObject* Sender);
  void dbePisExit(rtl::TObject* Sender);
  // The lookup button of `coluna`'s edit, and that edit's description exit.
  void BuscaClick(const std::string& coluna);
  void DescricaoExit(const std::string& coluna);
  void AtualizaDeficiencia();
  void PageControl3Change(rtl::TObject* Sender);
  void FotoDblClick(rtl::TObject* Sender);
  void DBImage1DblClick(rtl::TObject* Sender);
  void AdicionaDependenteClick(rtl::TObject* Sender);
  void ModificaDependenteClick(rtl::TObject* Sender);
  void ExcluiDependenteClick(rtl::TObject* Sender);
  void AdicionaReferenciaClick(rtl::TObject* Sender);
  void ModificaReferenciaClick(rtl::TObject* Sender);
  void ExcluiReferenciaClick(rtl::TObject* Sender);
  void AdicionaFotoClick(rtl::TObject* Sender);
  void ExcluiFotoClick(rtl::TObject* Sender);
  void GaleriaDblClick(rtl::TObject* Sender);
  void AdicionaEmpresaClick(rtl::TObject* Sender);
  void ExcluiEmpresaClick(rtl::TObject* Sender);

  TPapel& Papel() { return *papel_; }
  db::TQuery* qryFuncionario;
  db::TUpdateSQL* usqlFuncionario;
  db::TDataSource* dsFuncionario;
  db::TQuery* qryFuncDependente;
  db::TDataSource* dsFuncDependente;
  db::TQuery* qryReferencias;
  db::TUpdateSQL* updReferencias;
  db::TDataSource* dsReferencias;
  db::TQuery* Q_Arquivo;
  db::TUpdateSQL* Upd_Arquivo;
  db::TDataSource* DS_Arquivo;
  db::TQuery* Q_Historico;
  db::TDataSource* DS_Historico;
  db::TQuery* qryFuncEmpresa;
  db::TDataSource* dsFuncEmpresa;

  ui::TPageControl* PageControl3;
  ui::TTabSheet* tsDadosPessoais;
  ui::TTabSheet* tsDocumentos;
  ui::TTabSheet* tsIdentificacao;
  ui::TTabSheet* tsDependentes;
  ui::TTabSheet* tsFotos;
  ui::TTabSheet* tsReferencias;
  ui::TTabSheet* tsHistorico;
  ui::TDBEdit* dbeEmpresa;
  ui::TSpeedButton* sbPesquisaEmpresa;
  ui::TDBEdit* dbeReferenciaNumerica;
  ui::TSpeedButton* SpeedButton2;
  ui::TDBEdit* dbeCodigoFuncao;
  ui::TDBEdit* dbePis;
  ui::TDBEdit* dbeCNH;
  ui::TDBCheckBox* dbcDeficiente;
  ui::TDBRadioGroup* dbrgSituacao;
  ui::TDBLookupComboBox* dblcTipoDeficiencia = nullptr;
  db::TQuery* qryTipoDeficiencia;
  db::TDataSource* dsTipoDeficiencia;
  ui::TDBComboBox* dbcbGrupoSanguineo;
  ui::TDBRadioGroup* dbrgSexo;
  ui::TDBRadioGroup* dbrgTipoConta;
  ui::TDBCheckBox* dbcCasadoBrasileiro;
  ui::TImage* Foto;
  ui::TDBImage* DBImage1;
  ui::TDBGrid* grdDependentes;
  ui::TSpeedButton* sbAdicionaDependente;
  ui::TSpeedButton* sbModificaDependente;
  ui::TSpeedButton* sbExcluiDependente;
  ui::TDBGrid* grdReferencias;
  ui::TSpeedButton* sbAdicionaReferencia;
  ui::TSpeedButton* sbModificaReferencia;
  ui::TSpeedButton* sbExcluiReferencia;
  ui::TImage* Galeria[4];
  ui::TSpeedButton* sbAdicionaFoto;
  ui::TSpeedButton* sbExcluiFoto;
  ui::TDBText* dbtSituacaoAtual;
  ui::TDBGrid* grdHistorico;
  ui::TPopupMenu* pmHistorico;
  ui::TMenuItem* Adiciona1;
  ui::TMenuItem* Modifica1;
  ui::TMenuItem* Exclui1;

 private:
  // The row saved (or inserted) before a sub-record is added; false when
  // the save did not go through.
  bool PreparaLinha();
  // Runs a sub-record action inside the detail form's transaction (one is
  // opened when none is, so nothing commits on its own). When the action's
  // failure took that transaction with it, the row is no longer stored: it
  // is put back as a new row holding what it held, to be saved again.
  void Subregistro(const std::function<void()>& acao);
  void LinhaDesfeita();
  void AbreGaleria();
  bool Editando() const;
  std::unique_ptr<TPapel> papel_;
};

extern TF_Entidade2_Terceiro* F_Entidade2_Terceiro;
