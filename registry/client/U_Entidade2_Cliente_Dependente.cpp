/*
 * Builds two data-bound dialogs on TF_DetailGrid2, one for a client's dependants and one for
 * values recorded by supplier and information type. The controls are tied to fields of the data
 * source given to the constructor, so the dialogs hold no copy of the row. In the second dialog a
 * lookup button writes the chosen code into the dataset and then calls the exit handler of the
 * same box, so a picked code and a typed one end on the same path. Those exit handlers fill the
 * description fields and do nothing unless the dataset is being edited. Closing the dependants
 * dialog reopens its query for the current client.
 */
#include "registry/client/U_Entidade2_Cliente_Dependente.h"

#include "framework/C_Pesquisa.h"
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/br/checkdoc.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/client/U_Entidade2_Cliente.h"
#include "registry/client/U_Entidade2_Cliente_Interno.h"
#include "registry/client/U_Entidade2_Cliente_Pesquisa.h"

using namespace registry::cliente;

// Null until the dependants page creates the form. That page's buttons use the pointer without
// testing it, so the form has to exist before they can be clicked.
TF_Entidade2_Cliente_Dependente* F_Entidade2_Cliente_Dependente = nullptr;
TF_Entidade2_Cliente_Informacao* F_Entidade2_Cliente_Informacao = nullptr;

namespace {
// Makes a radio group whose captions and stored values are two parallel lists: the item at
// position n is saved as the value at position n. With the kinship list, picking "Conjuge" at
// index 6 writes "7" to the field, not the caption. Adding both halves in one loop pass keeps the
// lists the same length.
ui::TDBRadioGroup* Grupo(ui::TForm* f, db::TDataSource* fonte, const char* nome, const char* caption,
                         const char* campo, std::initializer_list<std::pair<const char*, const char*>> itens, int top) {
  auto* g = ui::New<ui::TDBRadioGroup>(f, nome, f);
  g->SetCaption(caption);
  for (const auto& [item, valor] : itens) {
    g->Items().Add(item);
    g->Values().Add(valor);
  }
  g->SetDataSource(fonte);
  g->SetDataField(campo);
  // The default height of 44 suits one row of up to four options; a group with more has to be
  // resized by the caller.
  g->SetBounds(8, top, 440, 44);
  g->SetColumns(4);
  return g;
}
}  // namespace

// Each control is bound to a column of the fonte dataset, so the column names here must match
// those its query returns.
TF_Entidade2_Cliente_Dependente::TF_Entidade2_Cliente_Dependente(rtl::TComponent* AOwner, db::TDataSource* fonte)
    : TF_DetailGrid2(AOwner), fonte_(fonte) {
  SetName("F_Entidade2_Cliente_Dependente");
  SetCaption("Detalhe Dependentes");
  SetClientWidth(460);
  SetClientHeight(340);
  DBEdit1 = EditRotulado(this, this, fonte, "DBEdit1", "Nome", "NOME", 8, 56, 440);
  // The date box gets its label by hand, at top 84 and so 16 above the control at 100.
  framework::Rotulo(this, this, "lblNascimento", "Data Nascimento")->SetBounds(8, 84, 100, 13);
  AdrockDBDateTimeEdit1 = ui::New<ui::TDBDateEdit>(this, "AdrockDBDateTimeEdit1", this);
  AdrockDBDateTimeEdit1->SetDataSource(fonte);
  AdrockDBDateTimeEdit1->SetDataField("DATA_NASCIMENTO");
  AdrockDBDateTimeEdit1->SetBounds(8, 100, 100, 21);
  DBEdit2 = EditRotulado(this, this, fonte, "DBEdit2", "RG", "RG", 116, 100, 120);
  DBEdit3 = EditRotulado(this, this, fonte, "DBEdit3", "CPF", "CPF", 244, 100, 120);
  DBRadioGroup1 = Grupo(this, fonte, "DBRadioGroup1", "Sexo", "SEXO", {{"Masculino", "M"}, {"Feminino", "F"}}, 130);
  // The codes "1" to "8" are stored in GRAU_PARENTESCO and turned back into text by the DECODE in
  // the list's query. A new or renumbered kinship has to be changed in both places.
  DBRadioGroup2 = Grupo(this, fonte, "DBRadioGroup2", "Grau Parentesco", "GRAU_PARENTESCO",
                        {{"Filho(a)", "1"}, {"Pais", "2"}, {"Irmão(a)", "3"}, {"Avós", "4"}, {"Neto(a)", "5"},
                         {"Sobrinho(a)", "6"}, {"Conjuge", "7"}, {"Outros", "8"}},
                        180);
  // Eight options in four columns take two rows, so the group grows from 44 to 64. It then ends at
  // 180 + 64 = 244, just above the next group at 250.
  DBRadioGroup2->SetBounds(8, 180, 440, 64);
  DBRadioGroup3 = Grupo(this, fonte, "DBRadioGroup3", "Situação", "INATIVO", {{"Ativo", "0"}, {"Inativo", "1"}}, 250);
  DBEdit3->OnExit = ui::Bind(this, &TF_Entidade2_Cliente_Dependente::DBEdit3Exit);
  // B_Sair comes from the base form; its click is redirected so that a row under edit is saved on
  // the way out.
  B_Sair->OnClick = ui::Bind(this, &TF_Entidade2_Cliente_Dependente::B_SairClick);
  // Both handlers call the base version themselves, so the base form's work on show and close
  // still takes place.
  OnShow = ui::Bind(this, &TF_Entidade2_Cliente_Dependente::FormShow);
  OnClose = ui::Bind(this, &TF_Entidade2_Cliente_Dependente::FormClose);
  FirstTabField = DBEdit1;
}

// Clears the global only if it points at this instance, so destroying another instance leaves it
// intact. The form has an owner that may free it, and the pointer must not outlive it in that case
// either.
TF_Entidade2_Cliente_Dependente::~TF_Entidade2_Cliente_Dependente() {
  if (F_Entidade2_Cliente_Dependente == this) F_Entidade2_Cliente_Dependente = nullptr;
}

void TF_Entidade2_Cliente_Dependente::FormShow(rtl::TObject* Sender) { TF_DetailGrid2::FormShow(Sender); }

// Only dsEdit leads to the save. A row still being inserted (dsInsert) and one merely viewed both
// go to the base handler.
void TF_Entidade2_Cliente_Dependente::B_SairClick(rtl::TObject* Sender) {
  // A changed dependant is saved without the question.
  if (fonte_->DataSet()->State() == db::dsEdit)
    B_GravaClick(Sender);
  else
    TF_DetailGridBase::B_SairClick(Sender);
}

// Reloads the list after the dialog closes. The sex and kinship texts in the grid are computed by
// the SELECT, so a changed code shows its new text only once the query runs again.
void TF_Entidade2_Cliente_Dependente::FormClose(rtl::TObject* Sender, ui::TCloseAction& Action) {
  TF_DetailGrid2::FormClose(Sender, Action);
  // The base handler runs first and may refuse the close by setting caNone. The form then stays
  // open on its row, so the query under it must not be closed.
  if (Action == ui::TCloseAction::caNone) return;
  // Parameters belong to TQuery and not to the general dataset, hence the cast; the data source
  // has to feed a TQuery.
  auto* q = dynamic_cast<db::TQuery*>(fonte_->DataSet());
  q->Close();
  q->ParamByName("codigo_cliente")->SetAsFloat(Cliente().CodigoCliente());
  q->Open();
}

// Checks the CPF only when the setting validar_cnpj_cpf is 1; with another value, whatever was
// typed is accepted. A failed check shows the message and puts the focus back in the box.
void TF_Entidade2_Cliente_Dependente::DBEdit3Exit(rtl::TObject*) {
  if (Numero(PegaConfig("validar_cnpj_cpf")) != 1) return;
  br::TCheckCPF cpf;
  cpf.SetDocumento(DBEdit3->Text());
  if (!cpf.Validar()) {
    Erro("CPF inválido !");
    Foca(DBEdit3);
  }
}

TF_Entidade2_Cliente_Informacao::TF_Entidade2_Cliente_Informacao(rtl::TComponent* AOwner, db::TDataSource* fonte)
    : TF_DetailGrid2(AOwner), fonte_(fonte) {
  SetName("F_Entidade2_Cliente_Informacao");
  SetCaption("Cliente Informações");
  SetClientWidth(460);
  SetClientHeight(190);
  DBEdit1 = EditRotulado(this, this, fonte, "DBEdit1", "Código Fornecedor", "CODIGO_FORNECEDOR", 8, 56, 90);
  SpeedButton3 = BotaoPesquisa(this, this, "SpeedButton3", 100, 55);
  DBText1 = TextoCampo(this, this, "DBText1", fonte, "RAZAO_SOCIAL", 128, 58);
  DBEdit2 = EditRotulado(this, this, fonte, "DBEdit2", "Tipo Informação", "ID_TIPO_INFORMACAO", 8, 100, 90);
  SpeedButton1 = BotaoPesquisa(this, this, "SpeedButton1", 100, 99);
  DBText2 = TextoCampo(this, this, "DBText2", fonte, "DESCRICAO", 128, 102);
  DBEdit3 = EditRotulado(this, this, fonte, "DBEdit3", "Valor", "VALOR", 8, 144, 90);
  b_valor = BotaoPesquisa(this, this, "b_valor", 100, 143);
  DBText3 = TextoCampo(this, this, "DBText3", fonte, "DESCRICAO_VALOR", 128, 146);
  SpeedButton3->OnClick = ui::Bind(this, &TF_Entidade2_Cliente_Informacao::SpeedButton3Click);
  SpeedButton1->OnClick = ui::Bind(this, &TF_Entidade2_Cliente_Informacao::SpeedButton1Click);
  b_valor->OnClick = ui::Bind(this, &TF_Entidade2_Cliente_Informacao::b_valorClick);
  DBEdit1->OnExit = ui::Bind(this, &TF_Entidade2_Cliente_Informacao::DBEdit1Exit);
  DBEdit2->OnExit = ui::Bind(this, &TF_Entidade2_Cliente_Informacao::DBEdit2Exit);
  DBEdit3->OnExit = ui::Bind(this, &TF_Entidade2_Cliente_Informacao::DBEdit3Exit);
  // F3 in a code box clicks the lookup button beside it. The lambda copies the button pointer,
  // because the loop's own variables are gone by the time a key is pressed.
  for (auto [e, b] : {std::pair{DBEdit1, SpeedButton3}, std::pair{DBEdit2, SpeedButton1}, std::pair{DBEdit3, b_valor}})
    e->OnKeyDown = [b](rtl::TObject*, ui::Word& Key, ui::TShiftState) {
      if (TeclaF3(Key)) b->Click();
    };
  OnShow = ui::Bind(this, &TF_Entidade2_Cliente_Informacao::FormShow);
  FirstTabField = DBEdit1;
}

// Same rule as the dependants form: the global is reset only when it refers to this instance.
TF_Entidade2_Cliente_Informacao::~TF_Entidade2_Cliente_Informacao() {
  if (F_Entidade2_Cliente_Informacao == this) F_Entidade2_Cliente_Informacao = nullptr;
}

// Supplier and type can be chosen only while the row is new. On an existing row the state is not
// dsInsert, novo is false and these four controls are disabled, which leaves the value box and its
// lookup as the part that can change.
void TF_Entidade2_Cliente_Informacao::FormShow(rtl::TObject* Sender) {
  const bool novo = fonte_->DataSet()->State() == db::dsInsert;
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{DBEdit1, SpeedButton3, DBEdit2, SpeedButton1})
    c->SetEnabled(novo);
  TF_DetailGrid2::FormShow(Sender);
}

// Lets the user search suppliers by name and takes the code. Without a choice it returns before
// touching the dataset, so a cancelled search does not start an edit.
void TF_Entidade2_Cliente_Informacao::SpeedButton3Click(rtl::TObject*) {
  Foca(DBEdit1);
  const rtl::Variant v = PesquisaSimples(this,
                                         {"Select CODIGO_FORNECEDOR \"Código\", Razao_social \"Razão Social\"",
                                          "From Quelm_MAT.FORNECEDOR",
                                          "Where " + PesquisaPalavra("Razao_social")},
                                         1, true);
  if (!framework::Escolhido(v)) return;
  // Editing has to start before the field is written, and DBEdit1Exit below would also return
  // early without it.
  Edita(fonte_->DataSet());
  fonte_->DataSet()->FieldByName("Codigo_Fornecedor")->SetValue(v);
  // Setting the field from code does not fire the box's exit event, so the handler is called
  // directly to refresh the supplier name.
  DBEdit1Exit(DBEdit1);
}

// Same steps as the supplier lookup, for the information type: focus, search, start the edit,
// write the code, refresh the description.
void TF_Entidade2_Cliente_Informacao::SpeedButton1Click(rtl::TObject*) {
  Foca(DBEdit2);
  const rtl::Variant v = PesquisaSimples(this,
                                         {"Select ID_TIPO_INFORMACAO \"Código\", Descricao \"Descrição\"",
                                          "From Quelm_Fin.TIPO_INFORMACAO", "Where " + PesquisaPalavra("Descricao")},
                                         1, true);
  if (!framework::Escolhido(v)) return;
  Edita(fonte_->DataSet());
  fonte_->DataSet()->FieldByName("ID_TIPO_INFORMACAO")->SetValue(v);
  DBEdit2Exit(DBEdit2);
}

// Offers only the values listed for the type now in the row, so the type has to be filled in
// before this search can find anything useful.
void TF_Entidade2_Cliente_Informacao::b_valorClick(rtl::TObject*) {
  Foca(DBEdit3);
  db::TDataSet* ds = fonte_->DataSet();
  const rtl::Variant v = PesquisaSimples(
      this,
      {"Select valor \"Valor\", Descricao \"Descrição\"", "  From Quelm_Fin.tipo_informacao_valor ",
       " Where " + PesquisaPalavra("descricao"), "   and id_tipo_informacao = :id_tipo_informacao "},
      1, true, {{"id_tipo_informacao", Numero(ds->FieldByName("ID_TIPO_INFORMACAO")->Value())}});
  if (!framework::Escolhido(v)) return;
  Edita(ds);
  ds->FieldByName("valor")->SetValue(v);
  // Runs the same check as leaving the box, which also fills DESCRICAO_VALOR.
  DBEdit3Exit(DBEdit3);
}

void TF_Entidade2_Cliente_Informacao::DBEdit1Exit(rtl::TObject*) {
  db::TDataSet* ds = fonte_->DataSet();
  // Leaving the box while merely viewing a row ends here; a field can be written only in an edit
  // or insert state.
  if (!EmEdicao(ds)) return;
  const rtl::Variant r = PegaCampo("QUELM_MAT.Fornecedor", "Razao_Social", "Codigo_Fornecedor", "",
                                   ds->FieldByName("CODIGO_FORNECEDOR")->Value());
  // An unknown code gives null, stored as an empty text so that the previous supplier's name does
  // not stay beside the new code.
  ds->FieldByName("RAZAO_SOCIAL")->SetValue(r.IsNull() ? rtl::Variant("") : r);
}

// Reads the code from the field and not from the box, so it serves both a typed code and one set
// by SpeedButton1Click.
void TF_Entidade2_Cliente_Informacao::DBEdit2Exit(rtl::TObject*) {
  db::TDataSet* ds = fonte_->DataSet();
  if (!EmEdicao(ds)) return;
  ds->FieldByName("DESCRICAO")->SetValue(PegaCampo("QUELM_FIN.TIPO_INFORMACAO", "descricao", "ID_TIPO_INFORMACAO", "",
                                                   ds->FieldByName("ID_TIPO_INFORMACAO")->Value()));
}

// Looks the value up among those listed for the row's type, shows its description and, for
// restricted types, refuses a value that is not listed.
void TF_Entidade2_Cliente_Informacao::DBEdit3Exit(rtl::TObject*) {
  db::TDataSet* ds = fonte_->DataSet();
  if (!EmEdicao(ds)) return;
  const double tipo = Numero(ds->FieldByName("ID_TIPO_INFORMACAO")->Value());
  // The type is bound with the value, not written into the condition.
  auto d = framework::ConsultaCurta({"SELECT descricao FROM QUELM_FIN.TIPO_INFORMACAO_VALOR",
                                     " WHERE valor = :valor AND id_tipo_informacao = :id_tipo_informacao"});
  d->ParamByName("valor")->SetAsString(DBEdit3->Text());
  d->ParamByName("id_tipo_informacao")->SetAsFloat(tipo);
  d->Open();
  // The description is written before the restriction is tested, so an unlisted value clears the
  // old text in either case.
  ds->FieldByName("DESCRICAO_VALOR")->SetValue(d->IsEmpty() ? rtl::Variant("") : d->Fields(0)->Value());
  // RESTRICAO_VALOR 1 limits a type to its listed values. With any other setting an unlisted value
  // is kept with an empty description; with 1 it goes on to the error below.
  if (Numero(PegaCampo("QUELM_FIN.TIPO_INFORMACAO", "RESTRICAO_VALOR", "ID_TIPO_INFORMACAO", "", tipo)) != 1) return;
  if (d->IsEmpty()) {
    Erro("Valor inválido para este tipo de informação !");
    Foca(DBEdit3);
    // Abort raises an exception, so the caller is interrupted too and does not carry on with the
    // refused value.
    rtl::Abort();
  }
}
