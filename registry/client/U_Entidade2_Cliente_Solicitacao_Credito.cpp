/*
 * Builds the editor for one credit request and binds its controls to the data source it is given,
 * so what is typed goes into the fields of the current row. The state of MainTable at show decides
 * whether the amount and the situation can be changed, and later handlers rely on that through the
 * enabled state of those controls. A situation may be typed or picked with the button or F3; a
 * picked one runs the same exit handler as a typed one, which shows its description. The simulator
 * receives the amount and returns it through its `valor` member.
 */
#include "registry/client/U_Entidade2_Cliente_Solicitacao_Credito.h"

#include <memory>

#include "framework/C_PesquisaGlobal2.h"
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/client/U_Entidade2_Cliente_Paginas.h"
#include "registry/client/U_Simulador_Credito.h"

TF_Entidade2_Cliente_Solicitacao_Credito* F_Entidade2_Cliente_Solicitacao_Credito = nullptr;

using namespace registry::cliente;

TF_Entidade2_Cliente_Solicitacao_Credito::TF_Entidade2_Cliente_Solicitacao_Credito(rtl::TComponent* AOwner,
                                                                                   db::TDataSource* fonte)
    : TF_DetailGrid2(AOwner) {
  SetName("F_Entidade2_Cliente_Solicitacao_Credito");
  SetCaption("Solicitação de Crédito");
  SetClientWidth(460);
  SetClientHeight(260);
  auto rotulo = [this](const char* nome, const char* caption, int top) {
    framework::Rotulo(this, this, nome, caption)->SetBounds(8, top, 100, 13);
  };
  auto texto = [this, fonte](const char* nome, const char* campo, int top) {
    auto* t = ui::New<ui::TDBText>(this, nome, this);
    t->SetDataSource(fonte);
    t->SetDataField(campo);
    t->SetBounds(110, top, 200, 17);
    return t;
  };
  rotulo("Label1", "Data Solicitação", 40);
  DBText1 = texto("DBText1", "DATA", 40);
  rotulo("Label2", "Usuário", 60);
  DBText2 = texto("DBText2", "USUARIO", 60);
  rotulo("Label3", "St Solicitada", 84);
  DBEdit2 = framework::EditCampo(this, this, "DBEdit2", fonte, "CODIGO_SITUACAO");
  DBEdit2->SetBounds(110, 80, 60, 21);
  DBEdit2->OnExit = ui::Bind(this, &TF_Entidade2_Cliente_Solicitacao_Credito::DBEdit2Exit);
  DBEdit2->OnKeyDown = ui::Bind(this, &TF_Entidade2_Cliente_Solicitacao_Credito::DBEdit2KeyDown);
  sbPesquisaSituacao = framework::Botao(this, this, "sbPesquisaSituacao", "...");
  sbPesquisaSituacao->SetBounds(172, 79, 23, 22);
  sbPesquisaSituacao->OnClick = ui::Bind(this, &TF_Entidade2_Cliente_Solicitacao_Credito::sbPesquisaSituacaoClick);
  Label6 = framework::Rotulo(this, this, "Label6", "");
  Label6->SetBounds(200, 84, 240, 13);
  Label6->Font().Color = ui::clNavy;
  rotulo("Label4", "Valor", 112);
  DBEdit1 = framework::EditCampo(this, this, "DBEdit1", fonte, "VALOR_SOLICITADO");
  DBEdit1->SetBounds(110, 108, 120, 21);
  b_simulador = framework::Botao(this, this, "b_simulador", "Simulador");
  b_simulador->SetBounds(236, 107, 80, 22);
  b_simulador->OnClick = ui::Bind(this, &TF_Entidade2_Cliente_Solicitacao_Credito::b_simuladorClick);
  rotulo("Label5", "Observação", 140);
  DBMemo1 = ui::New<ui::TDBMemo>(this, "DBMemo1", this);
  DBMemo1->SetDataSource(fonte);
  DBMemo1->SetDataField("OBSERVACAO");
  DBMemo1->SetBounds(8, 156, 440, 90);
  FirstTabField = DBMemo1;
  OnShow = ui::Bind(this, &TF_Entidade2_Cliente_Solicitacao_Credito::FormShow);
}

// Only a row in insert state enables the amount, the situation and its search button. The focus
// goes to the situation after the inherited handler has run, so that it replaces whatever control
// was focused before.
void TF_Entidade2_Cliente_Solicitacao_Credito::FormShow(rtl::TObject* Sender) {
  FirstTabField = DBMemo1;
  TF_DetailGrid2::FormShow(Sender);
  const bool nova = MainTable != nullptr && MainTable->State() == db::dsInsert;
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{DBEdit1, DBEdit2, sbPesquisaSituacao})
    c->SetEnabled(nova);
  if (nova && DBEdit2->CanFocus()) DBEdit2->SetFocus();
  // The simulator calculates with crops, so its button appears only when the current company's
  // line of business is AGRI.
  b_simulador->SetVisible(RamoAtividadeEmpresa(rtl::VarToFloat(EmpresaAtual())) == "AGRI");
}

void TF_Entidade2_Cliente_Solicitacao_Credito::sbPesquisaSituacaoClick(rtl::TObject*) {
  // The shared search form is used if it exists. Otherwise one is created for this search, and
  // `propria` destroys it when the handler returns.
  std::unique_ptr<TF_PesquisaGlobal2> propria;
  TF_PesquisaGlobal2* pesquisa = F_PesquisaGlobal2;
  if (pesquisa == nullptr) {
    propria.reset(ui::Create<TF_PesquisaGlobal2>(this));
    pesquisa = propria.get();
  }
  const rtl::Variant v = pesquisa->Open(
      "SELECT CODIGO_SITUACAO \"Código\" , DESCRICAO \"Descrição\" FROM QUELM_FIN.SITUACAO_CLIENTE", 1, 2, 1,
      pgWordSearch);
  if (!framework::Escolhido(v)) return;
  // A field can be assigned only in edit or insert state, so a row that is just being browsed is
  // put in edit state first. This comes after the check of the choice, so leaving the search
  // without one does not touch the row.
  if (MainTable->State() == db::dsBrowse) MainTable->Edit();
  MainTable->FieldByName("CODIGO_SITUACAO")->SetValue(v);
  // Assigning the field does not make the edit lose focus, so the exit handler is called directly
  // to refresh the description.
  DBEdit2Exit(DBEdit2);
}

void TF_Entidade2_Cliente_Solicitacao_Credito::DBEdit2Exit(rtl::TObject*) {
  // Cleared before the checks, so that an emptied code does not keep the description of the
  // previous one.
  Label6->SetCaption("");
  if (rtl::Trim(DBEdit2->Text()).empty() || MainTable == nullptr) return;
  db::TField* codigo = MainTable->FieldByName("CODIGO_SITUACAO");
  if (codigo->IsNull()) return;
  Label6->SetCaption(rtl::VarToStr(
      PegaCampo("QUELM_FIN.SITUACAO_CLIENTE", "DESCRICAO", "CODIGO_SITUACAO", "", codigo->AsInteger())));
}

void TF_Entidade2_Cliente_Solicitacao_Credito::DBEdit2KeyDown(rtl::TObject*, ui::Word& Key, ui::TShiftState) {
  // F3 does not go through the button, so its enabled state is tested here; otherwise the key
  // could change the situation of a stored request.
  if (Key == ui::VK_F3 && sbPesquisaSituacao->Enabled()) sbPesquisaSituacaoClick(sbPesquisaSituacao);
}

void TF_Entidade2_Cliente_Solicitacao_Credito::b_simuladorClick(rtl::TObject*) {
  // Taking the focus away makes the active edit hand over its text, so an amount just typed is in
  // the field before it is read below.
  SetActiveControl(nullptr);
  std::unique_ptr<TF_Simulador_Credito> simulador(ui::Create<TF_Simulador_Credito>(this));
  F_Simulador_Credito = simulador.get();
  db::TField* valor = MainTable->FieldByName("VALOR_SOLICITADO");
  simulador->valor = valor->IsNull() ? 0 : valor->AsFloat();
  // Edit state alone is not enough: a stored request whose note is being changed is in edit state
  // too, but its amount edit is disabled. The simulator then still opens for calculations, with OK
  // disabled.
  auto altera = [this] {
    return (MainTable->State() == db::dsEdit || MainTable->State() == db::dsInsert) && DBEdit1->Enabled();
  };
  simulador->B_OK->SetEnabled(altera());
  try {
    simulador->ShowModal();
  } catch (...) {
    F_Simulador_Credito = nullptr;
    throw;
  }
  // The simulator changes its `valor` only on OK, so after a cancel this writes back the amount it
  // was opened with.
  if (altera()) valor->SetAsFloat(simulador->valor);
  F_Simulador_Credito = nullptr;
}
