/*
 * Builds the small editors that the agent form opens over its lists, and the dialog that adds
 * clients in bulk. Six editors bind their controls to a data source of the open agent form and
 * edit the current row of MainTable, which is set from outside. In them a lookup writes the chosen
 * code into that row and then runs the field's exit handler, the same path a typed code takes, to
 * fill the name and any internal key. The client dialog has no row: it checks its codes and writes
 * links with a single INSERT. The agent form's global pointer must be set before an editor is
 * built.
 */
#include "registry/roles/U_Entidade2_Representante_Editores.h"

#include <functional>
#include <memory>
#include <optional>
#include <tuple>

#include "framework/C_Bases.h"
#include "framework/C_Pesquisa.h"
#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/roles/U_Entidade2_Representante.h"

// CriaEditoresRepresentante fills five of these pointers and LiberaEditoresRepresentante frees
// them and sets them back to null. The payment criterion and add-client pointers are not touched
// by either function.
TF_CriterioPagamentoComissao* F_CriterioPagamentoComissao = nullptr;
TF_Entidade2_Representante_Detalhe_Linha* F_Entidade2_Representante_Detalhe_Linha = nullptr;
TF_Entidade2_Representante_Detalhe_Regiao* F_Entidade2_Representante_Detalhe_Regiao = nullptr;
TF_Entidade2_Representante_Detalhe_Especie_Cobranca* F_Entidade2_Representante_Detalhe_Especie_Cobranca = nullptr;
TF_Entidade2_RepresentanteCateg* F_Entidade2_RepresentanteCateg = nullptr;
TF_Entidade2_Representante_Detalhe_Suplente* F_Entidade2_Representante_Detalhe_Suplente = nullptr;
TF_Entidade2_Representante_Adiciona_Cliente* F_Entidade2_Representante_Adiciona_Cliente = nullptr;

namespace {

using framework::ConsultaCurta;

void Informa(const std::string& texto) { ui::MessageDlg(texto, ui::TMsgDlgType::mtInformation, ui::mbOK); }
void Erro(const std::string& texto) { ui::MessageDlg(texto, ui::TMsgDlgType::mtError, ui::mbOK); }

// Throws instead of returning null, so the handlers below can ask for the agent's code without a
// test of their own. The code is read afresh at each use and not kept in the editors.
TF_Entidade2_Representante& Agente() {
  if (F_Entidade2_Representante == nullptr) throw rtl::Exception("O cadastro do agente não está aberto.");
  return *F_Entidade2_Representante;
}

// Finds a data source of the agent form by its component name. The result is null when the form is
// not open, when no component has that name, or when the component is of another type. The
// compiler cannot check the names passed here, so renaming a data source in the agent form means
// changing the matching call too.
db::TDataSource* Fonte(const char* nome) {
  if (F_Entidade2_Representante == nullptr) return nullptr;
  return dynamic_cast<db::TDataSource*>(F_Entidade2_Representante->FindComponent(nome));
}

// A labelled edit of the editor at `top`.
ui::TDBEdit* Campo(ui::TForm* f, const char* nome, const char* rotulo, db::TDataSource* ds, const char* coluna,
                   int top) {
  auto* l = framework::Rotulo(f, f, std::string("lbl") + nome, rotulo);
  // The offset of 4 centres the label on its edit: the edit is 21 high and the label 13, which
  // leaves 8 pixels to split. The edit ends at x = 220, so buttons and signs placed at 224 stand
  // just to its right.
  l->SetBounds(8, top + 4, 110, 13);
  auto* e = framework::EditCampo(f, f, nome, ds, coluna);
  e->SetBounds(120, top, 100, 21);
  return e;
}

// Focus is set only on a control that can take it at that moment, so callers may use this while
// the editor is hidden or the field is disabled.
void Foca(ui::TWinControl* c) {
  if (c != nullptr && c->CanFocus()) c->SetFocus();
}

// The agent's code as written into a lookup's text.
std::string Numero(double codigo) { return std::to_string(static_cast<long long>(codigo)); }

// A chosen code into the editor's row (put into edit when it is not).
void Poe(db::TDataSet* tabela, const char* coluna, const rtl::Variant& v) {
  // A dataset takes field values only in edit or insert state. A row being inserted keeps its
  // state, so a code chosen for a new row goes into that new row.
  if (tabela->State() != db::dsEdit && tabela->State() != db::dsInsert) tabela->Edit();
  // The value passes through a floating-point number, so this helper suits numeric codes only. The
  // payment criterion editor stores its choices as text instead and does not use it.
  tabela->FieldByName(coluna)->SetAsFloat(v.AsFloat());
}

// F3 in `e` clicks its lookup button (only while the button is enabled,
// when `habilitado`).
void F3(ui::TWinControl* e, ui::TSpeedButton* b, bool habilitado = false) {
  // The handler keeps the button's pointer, so the button must live as long as the edit; here the
  // same form creates both. With habilitado false the click is sent whatever the button's state.
  e->OnKeyDown = [b, habilitado](rtl::TObject*, ui::Word& Key, ui::TShiftState) {
    if (Key == ui::VK_F3 && (!habilitado || b->Enabled())) b->Click();
  };
}

// The close question of the region, line and charge-type editors while
// their row is being edited: Yes saves (a failed save keeps the editor
// open), Cancel keeps it open, No lets it close.
void PerguntaGravar(TF_DetailGrid2& editor, bool& CanClose) {
  // Without a table, or with a row that is only being browsed, there is nothing to save. The
  // function then returns without a question and leaves CanClose as it came in.
  db::TQuery* t = editor.MainTable;
  if (t == nullptr || (t->State() != db::dsEdit && t->State() != db::dsInsert)) return;
  // Of the three answers only Cancel writes CanClose; Yes and No keep the value the caller passed.
  switch (
      ui::Application->MessageBox("Deseja gravar os dados?", "Mensagem", ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION)) {
    case ui::IDYES:
      editor.Grava();
      break;
    case ui::IDCANCEL:
      CanClose = false;
      break;
    // Nothing is cancelled on the dataset here, so after a No the row is still in edit or insert
    // state when the close goes on.
    default:
      break;
  }
}

// The position is taken from the control beside it, so that control must have its bounds before
// this call. For an edit made by Campo the button lands at 120 + 100 + 4 = 224.
ui::TSpeedButton* BotaoPesquisa(ui::TForm* f, const char* nome, ui::TWinControl* ao) {
  auto* b = framework::Botao(f, f, nome, "...");
  b->SetBounds(ao->Left() + ao->Width() + 4, ao->Top(), 23, 22);
  return b;
}

// Shows a looked-up name to the right of a field. The offset of 32 leaves room for the lookup
// button: 4 of gap, 23 of button and 5 more, so beside an edit made by Campo the text starts at
// 252.
ui::TDBText* TextoAo(ui::TForm* f, const char* nome, db::TDataSource* ds, const char* coluna, ui::TWinControl* ao) {
  auto* t = ui::New<ui::TDBText>(f, nome, f);
  t->SetBounds(ao->Left() + ao->Width() + 32, ao->Top() + 3, 200, 17);
  t->SetDataSource(ds);
  t->SetDataField(coluna);
  return t;
}

}  // namespace

// ---- Commission payment criterion ------------------------------------------------------

TF_CriterioPagamentoComissao::TF_CriterioPagamentoComissao(rtl::TComponent* AOwner) : TF_DetailGrid5(AOwner) {
  SetName("F_CriterioPagamentoComissao");
  SetCaption("Critério Pagamento Comissão");
  SetBounds(0, 0, 460, 200);
  // The source is looked up once, here. The edits stay tied to it for the life of the editor, so a
  // data source replaced later in the agent form would not reach them.
  db::TDataSource* ds = Fonte("DS_PagamentoComissao");
  DBEdit4 = Campo(this, "DBEdit4", "Empresa", ds, "CODIGO_EMPRESA", 40);
  DBEdit1 = Campo(this, "DBEdit1", "Espécie Título", ds, "CODIGO_ESPECIE", 68);
  DBEdit2 = Campo(this, "DBEdit2", "Entidade", ds, "CODIGO_ENTIDADE", 96);
  DBEdit3 = Campo(this, "DBEdit3", "% Pagamento", ds, "PERCENTUAL_PAGAMENTO", 124);
  DBEdit1->OnExit = ui::Bind(this, &TF_CriterioPagamentoComissao::DBEdit1Exit);
  DBEdit2->OnExit = ui::Bind(this, &TF_CriterioPagamentoComissao::DBEdit2Exit);
  DBEdit4->OnExit = ui::Bind(this, &TF_CriterioPagamentoComissao::DBEdit4Exit);
  // One lookup of this editor: the member that receives the button, the button's name, the edit it
  // serves, the query, and the column of MainTable that takes the chosen code.
  struct TPesquisa {
    ui::TSpeedButton** botao;
    const char* nome;
    ui::TDBEdit* edit;
    const char* sql;
    const char* coluna;
  };
  // The edits are read as the table is built, so they must already exist. The buttons do not exist
  // yet, which is why their members are given by address and filled in the loop. Each query
  // selects the code first, matching the 1 passed to Open as the result column.
  const TPesquisa pesquisas[] = {
      {&SpeedButton3, "SpeedButton3", DBEdit4,
       "SELECT CODIGO_EMPRESA \"Código Empresa\", RAZAO_SOCIAL \"Razão Social\" FROM QUELM_FIS.EMPRESA",
       "CODIGO_EMPRESA"},
      {&SpeedButton1, "SpeedButton1", DBEdit1,
       "SELECT CODIGO_ESPECIE \"Código Espécie\", DESCRICAO \"Descrição\" FROM QUELM_FIN.ESPECIE_TITULO",
       "CODIGO_ESPECIE"},
      {&SpeedButton2, "SpeedButton2", DBEdit2,
       "SELECT CODIGO_ENTIDADE \"Código Entidade\", NOME \"Razão Social\" FROM QUELM_VEN.ENTIDADE", "CODIGO_ENTIDADE"},
  };
  for (const TPesquisa& p : pesquisas) {
    *p.botao = framework::Botao(this, this, p.nome, "...");
    (*p.botao)->SetBounds(224, p.edit->Top(), 23, 22);
    // The click handler runs long after the constructor has returned, when the table and p are
    // gone. It therefore captures copies of the edit, the query and the column name, and never p
    // itself.
    ui::TDBEdit* edit = p.edit;
    const std::string sql = p.sql, coluna = p.coluna;
    (*p.botao)->OnClick = [this, edit, sql, coluna](rtl::TObject*) {
      Foca(edit);
      // Without the lookup form or a table the click only moves the focus to the field.
      if (F_PesquisaGlobal5 == nullptr || MainTable == nullptr) return;
      const rtl::Variant v = F_PesquisaGlobal5->Open(sql, 1, 2, 1, pgWordSearch, "");
      // Null or empty means that nothing was chosen; the row then keeps the code it had.
      if (rtl::VarIsNull(v) || rtl::VarIsEmpty(v)) return;
      // The row is not put into edit here, unlike in Poe, so it must already be in edit or insert
      // state when the button is used.
      MainTable->FieldByName(coluna)->SetAsString(rtl::VarToStr(v));
      // Writing the field does not run the exit handler, so it is called by hand to bring in the
      // key and the name that belong to the new code.
      if (edit->OnExit) edit->OnExit(edit);
    };
    ui::TSpeedButton* b = *p.botao;
    edit->OnKeyDown = [b](rtl::TObject*, ui::Word& Key, ui::TShiftState) {
      if (Key == ui::VK_F3) b->Click();
    };
  }
}

// Users type CODIGO_ESPECIE, but the row also carries the title type's internal key and its
// description. Both are fetched here by that code, in two separate reads, and an empty code starts
// no read at all.
void TF_CriterioPagamentoComissao::DBEdit1Exit(rtl::TObject*) {
  if (MainTable == nullptr || MainTable->FieldByName("CODIGO_ESPECIE")->IsNull()) return;
  const rtl::Variant codigo = MainTable->FieldByName("CODIGO_ESPECIE")->Value();
  MainTable->FieldByName("SEQUENCIAL_ESPECIE_TITULO")
      ->SetValue(PegaCampo("QUELM_FIN.ESPECIE_TITULO", "SEQUENCIAL_ESPECIE_TITULO", "CODIGO_ESPECIE", "", codigo));
  MainTable->FieldByName("DESCRICAO")
      ->SetValue(PegaCampo("QUELM_FIN.ESPECIE_TITULO", "DESCRICAO", "CODIGO_ESPECIE", "", codigo));
}

// Works like the title type's handler: the typed CODIGO_ENTIDADE leads to ID_ENTIDADE, the
// entity's internal key, and to NOME, which is there to be shown.
void TF_CriterioPagamentoComissao::DBEdit2Exit(rtl::TObject*) {
  if (MainTable == nullptr || MainTable->FieldByName("CODIGO_ENTIDADE")->IsNull()) return;
  const rtl::Variant codigo = MainTable->FieldByName("CODIGO_ENTIDADE")->Value();
  MainTable->FieldByName("ID_ENTIDADE")
      ->SetValue(PegaCampo("QUELM_VEN.ENTIDADE", "ID_ENTIDADE", "CODIGO_ENTIDADE", "", codigo));
  MainTable->FieldByName("NOME")->SetValue(PegaCampo("QUELM_VEN.ENTIDADE", "NOME", "CODIGO_ENTIDADE", "", codigo));
}

// Only the company's name is fetched. CODIGO_EMPRESA serves as the key itself, so there is no
// second key to store as there is for the title type and the entity.
void TF_CriterioPagamentoComissao::DBEdit4Exit(rtl::TObject*) {
  if (MainTable == nullptr || MainTable->FieldByName("CODIGO_EMPRESA")->IsNull()) return;
  MainTable->FieldByName("EMPRESA")->SetValue(PegaCampo("QUELM_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "",
                                                        MainTable->FieldByName("CODIGO_EMPRESA")->Value()));
}

// ---- Product line ----------------------------------------------------------------------

TF_Entidade2_Representante_Detalhe_Linha::TF_Entidade2_Representante_Detalhe_Linha(rtl::TComponent* AOwner)
    : TF_DetailGrid2(AOwner) {
  SetName("F_Entidade2_Representante_Detalhe_Linha");
  SetCaption("Detalhes Linha Entidade Representante");
  SetBounds(0, 0, 420, 200);
  db::TDataSource* ds = Fonte("DS_Linha");
  DBEdit1 = Campo(this, "DBEdit1", "Código", ds, "CODIGO_LINHA", 40);
  DBEdit2 = Campo(this, "DBEdit2", "Desconto", ds, "DESCONTO", 68);
  DBEdit3 = Campo(this, "DBEdit3", "Acréscimo", ds, "ACRESCIMO", 96);
  DBCheckBox1 = framework::CaixaCampo(this, this, "DBCheckBox1", "Principal", ds, "PRINCIPAL");
  DBCheckBox1->SetBounds(120, 124, 100, 17);
  // The button and the text take their place from DBEdit1, so they have to come after it.
  // DESCRICAO_LINHA is shown but not typed; DBEdit1Exit fills it.
  SpeedButton1 = BotaoPesquisa(this, "SpeedButton1", DBEdit1);
  DBText1 = TextoAo(this, "DBText1", ds, "DESCRICAO_LINHA", DBEdit1);
  // The two percentage edits have no lookup button, so the sign takes the place at 224 where a
  // button would stand.
  for (ui::TDBEdit* e : {DBEdit2, DBEdit3})
    framework::Rotulo(this, this, std::string("lblPerc") + e->Name(), "%")->SetBounds(224, e->Top() + 4, 12, 13);
  DBEdit1->OnExit = ui::Bind(this, &TF_Entidade2_Representante_Detalhe_Linha::DBEdit1Exit);
  SpeedButton1->OnClick = ui::Bind(this, &TF_Entidade2_Representante_Detalhe_Linha::SpeedButton1Click);
  F3(DBEdit1, SpeedButton1);
  // The question is asked before the editor closes, while the row is still being edited and a save
  // is still possible.
  OnCloseQuery = [this](rtl::TObject*, bool& CanClose) { PerguntaGravar(*this, CanClose); };
  FirstTabField = DBEdit1;
}

void TF_Entidade2_Representante_Detalhe_Linha::SpeedButton1Click(rtl::TObject*) {
  Foca(DBEdit1);
  if (F_PesquisaGlobal2 == nullptr || MainTable == nullptr) return;
  // Lines already linked to this agent are left out, so what can be picked here also passes the
  // check in DBEdit1Exit. The agent's code is joined into the text through Numero, which cuts it
  // to a whole number: 1234 goes in as "1234", where std::to_string of the double would give
  // "1234.000000". The 2 is the place of CODIGO_LINHA in the select list and has to follow any
  // change of the column order.
  const rtl::Variant v = F_PesquisaGlobal2->Open(
      "SELECT DESCRICAO \"Descrição\", CODIGO_LINHA \"Código\", SIGLA \"Sigla\", SEQUENCIAL_LINHA \"Sequencial\" "
      "FROM QUELM_VEN.LINHA L WHERE NOT EXISTS (SELECT 1 FROM QUELM_VEN.LINHA_REPRESENTANTE LR WHERE "
      "LR.SEQUENCIAL_LINHA = L.SEQUENCIAL_LINHA AND LR.CODIGO_REPRESENTANTE = " +
          Numero(Agente().CodigoRepresentante()) + ")",
      2, 1, 1, pgWordSearch);
  if (!framework::Escolhido(v)) return;
  Poe(MainTable, "CODIGO_LINHA", v);
  // Runs the check at once, so the name and SEQUENCIAL_LINHA are in the row even if the user saves
  // without leaving the field.
  DBEdit1Exit(DBEdit1);
}

void TF_Entidade2_Representante_Detalhe_Linha::DBEdit1Exit(rtl::TObject*) {
  if (MainTable == nullptr) return;
  db::TField* codigo = MainTable->FieldByName("CODIGO_LINHA");
  // A blank code passes without a message, so the user can leave the field or close the editor
  // without having chosen a line.
  if (rtl::Trim(codigo->AsString()).empty()) return;
  // A saved row whose code has not changed must skip the check. Its own link is already in
  // LINHA_REPRESENTANTE, so the NOT EXISTS below would find no line and report it as already
  // linked. For example, a row saved with code 12 and left with 12 returns here, while 12 changed
  // to 15 goes on. A row being inserted is checked each time.
  if (MainTable->State() != db::dsInsert && rtl::VarToStr(codigo->OldValue()) == codigo->AsString()) return;
  std::unique_ptr<db::TQuery> q = ConsultaCurta(
      {"SELECT L.descricao, L.codigo_linha, L.Sequencial_Linha                              ",
       "  FROM QUELM_VEN.Linha L                                                              ",
       " WHERE L.codigo_linha = :codigo_linha                                                 ",
       "   AND NOT EXISTS (SELECT 1 FROM QUELM_VEN.LINHA_REPRESENTANTE LR                     ",
       "                    WHERE LR.SEQUENCIAL_LINHA = L.SEQUENCIAL_LINHA                    ",
       "                      AND LR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE)            "});
  q->ParamByName("codigo_linha")->SetAsString(codigo->AsString());
  q->ParamByName("CODIGO_REPRESENTANTE")->SetAsFloat(Agente().CodigoRepresentante());
  q->Open();
  // An empty result has two possible causes, an unknown code or a line the agent already has, and
  // the one message covers both.
  if (q->IsEmpty()) {
    // The row keeps the typed code but no line: its save is refused.
    MainTable->FieldByName("DESCRICAO_LINHA")->Clear();
    MainTable->FieldByName("SEQUENCIAL_LINHA")->Clear();
    Erro("Linha não cadastrada ou já vinculada ao agente!");
    // The handler puts the focus back but raises nothing, so a caller such as SpeedButton1Click
    // simply carries on.
    Foca(DBEdit1);
    return;
  }
  MainTable->FieldByName("DESCRICAO_LINHA")->SetValue(q->FieldByName("descricao")->Value());
  // SEQUENCIAL_LINHA is the column that ties a link to its line in the queries above; the typed
  // code alone does not identify the link.
  MainTable->FieldByName("SEQUENCIAL_LINHA")->SetValue(q->FieldByName("Sequencial_Linha")->Value());
}

// ---- Sales region ----------------------------------------------------------------------

TF_Entidade2_Representante_Detalhe_Regiao::TF_Entidade2_Representante_Detalhe_Regiao(rtl::TComponent* AOwner)
    : TF_DetailGrid2(AOwner) {
  SetName("F_Entidade2_Representante_Detalhe_Regiao");
  SetCaption("Detalhes Entidade Região Venda");
  SetBounds(0, 0, 420, 140);
  db::TDataSource* ds = Fonte("DS_Regiao_Venda");
  // The sector stands before the region because both the region's lookup and its check are limited
  // to the sector already in the row.
  DBEdit1 = Campo(this, "DBEdit1", "Setor", ds, "SEQUENCIAL_SETOR_VENDA", 40);
  DBEdit2 = Campo(this, "DBEdit2", "Região", ds, "SEQUENCIAL_REGIAO_VENDA", 68);
  b_setor = BotaoPesquisa(this, "b_setor", DBEdit1);
  b_regiao = BotaoPesquisa(this, "b_regiao", DBEdit2);
  DBText1 = TextoAo(this, "DBText1", ds, "NOME_SETOR", DBEdit1);
  DBText2 = TextoAo(this, "DBText2", ds, "NOME_REGIAO", DBEdit2);
  b_setor->OnClick = ui::Bind(this, &TF_Entidade2_Representante_Detalhe_Regiao::b_setorClick);
  b_regiao->OnClick = ui::Bind(this, &TF_Entidade2_Representante_Detalhe_Regiao::b_regiaoClick);
  F3(DBEdit1, b_setor);
  F3(DBEdit2, b_regiao);
  OnCloseQuery = [this](rtl::TObject*, bool& CanClose) { PerguntaGravar(*this, CanClose); };
  DBEdit1->OnExit = ui::Bind(this, &TF_Entidade2_Representante_Detalhe_Regiao::DBEdit1Exit);
  DBEdit2->OnExit = ui::Bind(this, &TF_Entidade2_Representante_Detalhe_Regiao::DBEdit2Exit);
  FirstTabField = DBEdit1;
}

// An empty optional means that the sector does not exist. A sector that exists without a name
// gives an empty string instead, and callers treat it as found.
std::optional<std::string> registry::representante::NomeSetorVenda(double setor) {
  std::unique_ptr<db::TQuery> q = ConsultaCurta(
      {"SELECT /* PRG #4379 */ S.NOME FROM QUELM_FIN.SETOR_VENDA S", " WHERE S.SEQUENCIAL_SETOR_VENDA = :SETOR"});
  q->ParamByName("SETOR")->SetAsFloat(setor);
  q->Open();
  if (q->IsEmpty()) return std::nullopt;
  return q->FieldByName("NOME")->AsString();
}

// The region has to belong to the given sector. If region 7 is in sector 2, asking for 7 with
// sector 3 gives an empty optional, just like a region that does not exist.
std::optional<std::string> registry::representante::NomeRegiaoVenda(double regiao, double setor) {
  std::unique_ptr<db::TQuery> q =
      ConsultaCurta({"SELECT /* PRG #4379 */ RV.NOME FROM QUELM_FIN.REGIAO_VENDA RV",
                     " WHERE RV.SEQUENCIAL_REGIAO_VENDA = :REGIAO", "   AND RV.SEQUENCIAL_SETOR_VENDA = :SETOR"});
  q->ParamByName("REGIAO")->SetAsFloat(regiao);
  q->ParamByName("SETOR")->SetAsFloat(setor);
  q->Open();
  if (q->IsEmpty()) return std::nullopt;
  return q->FieldByName("NOME")->AsString();
}

// An empty code clears the name; the save refuses it.
void TF_Entidade2_Representante_Detalhe_Regiao::DBEdit1Exit(rtl::TObject*) {
  if (MainTable == nullptr) return;
  db::TField* setor = MainTable->FieldByName("SEQUENCIAL_SETOR_VENDA");
  // An empty code is not looked up; it shares the empty result with an unknown code, and the test
  // further down tells the two apart.
  const std::optional<std::string> nome =
      setor->IsNull() ? std::nullopt : registry::representante::NomeSetorVenda(setor->AsFloat());
  // The name is written in each case, found or not, so the name of an earlier sector never stays
  // beside a new code.
  MainTable->FieldByName("NOME_SETOR")->SetAsString(nome.value_or(""));
  // Only a code that was typed and not found goes on to the message. Neither outcome stops the
  // user by exception: the focus just returns to the field.
  if (setor->IsNull() || nome) return;
  Erro(registry::representante::kSetorNaoCadastrado);
  Foca(DBEdit1);
}

void TF_Entidade2_Representante_Detalhe_Regiao::DBEdit2Exit(rtl::TObject*) {
  if (MainTable == nullptr) return;
  db::TField* regiao = MainTable->FieldByName("SEQUENCIAL_REGIAO_VENDA");
  db::TField* setor = MainTable->FieldByName("SEQUENCIAL_SETOR_VENDA");
  // The check needs both codes, because a region is valid only within its sector. With either one
  // empty no query runs and the name is cleared.
  const std::optional<std::string> nome =
      regiao->IsNull() || setor->IsNull()
          ? std::nullopt
          : registry::representante::NomeRegiaoVenda(regiao->AsFloat(), setor->AsFloat());
  MainTable->FieldByName("NOME_REGIAO")->SetAsString(nome.value_or(""));
  // Without a sector the save names what is missing.
  if (regiao->IsNull() || setor->IsNull() || nome) return;
  Erro(registry::representante::kRegiaoNaoCadastrada);
  Foca(DBEdit2);
}

void TF_Entidade2_Representante_Detalhe_Regiao::b_setorClick(rtl::TObject*) {
  Foca(DBEdit1);
  if (MainTable == nullptr) return;
  // Offers a sector when at least one of its regions is not yet linked to the agent, or when it
  // has no regions at all. With regions 1 and 2, an agent holding only 1 still sees the sector,
  // and one holding both does not. The test for a number above 0 sits inside the first
  // alternative, so it does not apply to sectors without regions.
  const rtl::Variant v = framework::Escolhe(
      {"SELECT S.NOME \"Descrição\", S.SEQUENCIAL_SETOR_VENDA \"Código\" FROM QUELM_FIN.SETOR_VENDA S",
       " WHERE (S.SEQUENCIAL_SETOR_VENDA > 0 AND EXISTS (SELECT 1 FROM QUELM_FIN.REGIAO_VENDA RV",
       "         WHERE RV.SEQUENCIAL_SETOR_VENDA = S.SEQUENCIAL_SETOR_VENDA",
       "           AND NOT EXISTS (SELECT 1 FROM QUELM_FIN.REGIAO_REPRESENTANTE RR",
       "                            WHERE RR.SEQUENCIAL_REGIAO_VENDA = RV.SEQUENCIAL_REGIAO_VENDA",
       "                              AND RR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE)))",
       "    OR NOT EXISTS (SELECT 1 FROM QUELM_FIN.REGIAO_VENDA RV2 WHERE RV2.SEQUENCIAL_SETOR_VENDA = "
       "S.SEQUENCIAL_SETOR_VENDA)"},
      2, false, [](db::TQuery& q) {
        q.ParamByName("CODIGO_REPRESENTANTE")->SetAsInteger(static_cast<int>(Agente().CodigoRepresentante()));
      });
  if (!framework::Escolhido(v)) return;
  Poe(MainTable, "SEQUENCIAL_SETOR_VENDA", v);
  // The exit handler then reads the sector's name from the code just stored.
  if (DBEdit1->OnExit) DBEdit1->OnExit(DBEdit1);
}

void TF_Entidade2_Representante_Detalhe_Regiao::b_regiaoClick(rtl::TObject*) {
  Foca(DBEdit2);
  if (MainTable == nullptr) return;
  // The sector is read from the row before the lookup opens and captured by value, so the list
  // belongs to the sector in the row at the moment of the click.
  const int setor = MainTable->FieldByName("SEQUENCIAL_SETOR_VENDA")->AsInteger();
  // Lists only the regions of that sector which the agent does not have yet. The sector therefore
  // has to be filled in first for the list to be of use.
  const rtl::Variant v = framework::Escolhe(
      {"SELECT RV.NOME \"Descrição\", RV.SEQUENCIAL_REGIAO_VENDA \"Código\" FROM QUELM_FIN.REGIAO_VENDA RV",
       " WHERE RV.SEQUENCIAL_SETOR_VENDA = :SETOR_VENDA",
       "   AND NOT EXISTS (SELECT 1 FROM QUELM_FIN.REGIAO_REPRESENTANTE RR",
       "                    WHERE RR.SEQUENCIAL_REGIAO_VENDA = RV.SEQUENCIAL_REGIAO_VENDA",
       "                      AND RR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE)"},
      2, false, [setor](db::TQuery& q) {
        q.ParamByName("SETOR_VENDA")->SetAsInteger(setor);
        q.ParamByName("CODIGO_REPRESENTANTE")->SetAsFloat(Agente().CodigoRepresentante());
      });
  if (!framework::Escolhido(v)) return;
  Poe(MainTable, "SEQUENCIAL_REGIAO_VENDA", v);
  if (DBEdit2->OnExit) DBEdit2->OnExit(DBEdit2);
}

// ---- Charge type -----------------------------------------------------------------------

TF_Entidade2_Representante_Detalhe_Especie_Cobranca::TF_Entidade2_Representante_Detalhe_Especie_Cobranca(
    rtl::TComponent* AOwner)
    : TF_DetailGrid2(AOwner) {
  SetName("F_Entidade2_Representante_Detalhe_Especie_Cobranca");
  SetCaption("Detalhe Cobrança Entidade Representante");
  SetBounds(0, 0, 420, 140);
  db::TDataSource* ds = Fonte("DS_Especie_Pagamento");
  DBEdit1 = Campo(this, "DBEdit1", "Código", ds, "ID_ESPECIE_COBRANCA", 40);
  DBEdit2 = Campo(this, "DBEdit2", "Pedido Mínimo", ds, "PEDIDO_MINIMO", 68);
  SpeedButton1 = BotaoPesquisa(this, "SpeedButton1", DBEdit1);
  DBText1 = TextoAo(this, "DBText1", ds, "DESCRICAO", DBEdit1);
  DBEdit1->OnExit = ui::Bind(this, &TF_Entidade2_Representante_Detalhe_Especie_Cobranca::DBEdit1Exit);
  SpeedButton1->OnClick = ui::Bind(this, &TF_Entidade2_Representante_Detalhe_Especie_Cobranca::SpeedButton1Click);
  F3(DBEdit1, SpeedButton1);
  // The close question runs first, while the row can still be saved; only when the close is
  // allowed does FormClose reload the list.
  OnCloseQuery = ui::Bind(this, &TF_Entidade2_Representante_Detalhe_Especie_Cobranca::FormCloseQuery);
  OnClose = ui::Bind(this, &TF_Entidade2_Representante_Detalhe_Especie_Cobranca::FormClose);
  FirstTabField = DBEdit1;
}

void TF_Entidade2_Representante_Detalhe_Especie_Cobranca::SpeedButton1Click(rtl::TObject*) {
  Foca(DBEdit1);
  if (F_PesquisaGlobal2 == nullptr || MainTable == nullptr) return;
  // Charge types the agent already has are left out. Here the code is the first column selected,
  // hence the 1, where the product line lookup passes 2.
  const rtl::Variant v = F_PesquisaGlobal2->Open(
      "SELECT E.ID_ESPECIE_COBRANCA \"Código\", E.DESCRICAO \"Descrição\", E.TIPO \"Tipo\" FROM "
      "QUELM_FIN.ESPECIE_COBRANCA E WHERE NOT EXISTS (SELECT 1 FROM QUELM_FIN.ESPECIE_COBRANCA_REPRES R WHERE "
      "R.ID_ESPECIE_COBRANCA = E.ID_ESPECIE_COBRANCA AND R.CODIGO_REPRESENTANTE = " +
          Numero(Agente().CodigoRepresentante()) + ")",
      1, 2, 1, pgWordSearch);
  if (!framework::Escolhido(v)) return;
  Poe(MainTable, "ID_ESPECIE_COBRANCA", v);
  DBEdit1Exit(DBEdit1);
}

void TF_Entidade2_Representante_Detalhe_Especie_Cobranca::FormCloseQuery(rtl::TObject*, bool& CanClose) {
  PerguntaGravar(*this, CanClose);
}

void TF_Entidade2_Representante_Detalhe_Especie_Cobranca::FormClose(rtl::TObject*, ui::TCloseAction&) {
  if (MainTable == nullptr) return;
  // Each close reads the list again from the database, so the grid shows what is stored and an
  // edit that was not saved is dropped. The agent's code is set between Close and Open because the
  // query takes its parameters when it opens.
  MainTable->Close();
  MainTable->ParamByName("Codigo_Representante")->SetAsFloat(Agente().CodigoRepresentante());
  MainTable->Open();
}

void TF_Entidade2_Representante_Detalhe_Especie_Cobranca::DBEdit1Exit(rtl::TObject*) {
  if (MainTable == nullptr) return;
  // Only the existence of the charge type is tested. There is no early return for an empty code as
  // in the product line editor: it goes through the same query, and the user gets the message
  // unless a row matches.
  std::unique_ptr<db::TQuery> q = ConsultaCurta(
      {"Select Descricao from Quelm_fin.Especie_Cobranca where id_especie_cobranca = :id_especie_cobranca"});
  q->ParamByName("id_especie_cobranca")->SetAsFloat(MainTable->FieldByName("ID_ESPECIE_COBRANCA")->AsFloat());
  q->Open();
  if (q->IsEmpty()) {
    Erro("Espécie Cobrança não Cadastrada !");
    Foca(DBEdit1);
    return;
  }
  MainTable->FieldByName("DESCRICAO")->SetValue(q->FieldByName("Descricao")->Value());
}

// ---- Order category ----------------------------------------------------------------------

TF_Entidade2_RepresentanteCateg::TF_Entidade2_RepresentanteCateg(rtl::TComponent* AOwner) : TF_DetailGrid5(AOwner) {
  SetName("F_Entidade2_RepresentanteCateg");
  SetCaption("Categorias do Representante");
  SetBounds(0, 0, 420, 140);
  db::TDataSource* ds = Fonte("DS_Categoria_Pedido");
  dbSequencialCateg = Campo(this, "dbSequencialCateg", "Código", ds, "SEQUENCIAL_CATEGORIA_PEDIDO", 40);
  ckDefault = framework::CaixaCampo(this, this, "ckDefault", "Categoria Padrão", ds, "DEFAULT");
  ckDefault->SetBounds(120, 68, 140, 17);
  psqCategoria = BotaoPesquisa(this, "psqCategoria", dbSequencialCateg);
  dbLbDescricao = TextoAo(this, "dbLbDescricao", ds, "DESCRICAO", dbSequencialCateg);
  dbSequencialCateg->OnExit = ui::Bind(this, &TF_Entidade2_RepresentanteCateg::dbSequencialCategExit);
  psqCategoria->OnClick = ui::Bind(this, &TF_Entidade2_RepresentanteCateg::psqCategoriaClick);
  // This editor asks for the enabled test, so disabling psqCategoria also turns off F3 in the
  // field.
  F3(dbSequencialCateg, psqCategoria, true);
  FirstTabField = dbSequencialCateg;
}

void TF_Entidade2_RepresentanteCateg::dbSequencialCategExit(rtl::TObject*) {
  if (MainTable == nullptr) return;
  db::TField* codigo = MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO");
  // Only active categories are searched, the same condition the lookup below uses, so a category
  // picked there can find its description here. An empty code clears the description without a
  // read.
  MainTable->FieldByName("DESCRICAO")
      ->SetAsString(codigo->IsNull() ? std::string()
                                     : rtl::VarToStr(PegaCampo("QUELM_VEN.CATEGORIA_PEDIDO", "DESCRICAO",
                                                               "SEQUENCIAL_CATEGORIA_PEDIDO", "ativa = 1",
                                                               codigo->Value())));
}

void TF_Entidade2_RepresentanteCateg::psqCategoriaClick(rtl::TObject*) {
  Foca(dbSequencialCateg);
  if (F_PesquisaGlobal5 == nullptr || MainTable == nullptr) return;
  // Leaves out inactive categories and those already linked to the agent. The category number is
  // the first column, as the 1 after the query says.
  const rtl::Variant v = F_PesquisaGlobal5->Open(
      "SELECT /*PRG #7832*/ SEQUENCIAL_CATEGORIA_PEDIDO \"Código\", DESCRICAO \"Descrição\" FROM "
      "QUELM_VEN.CATEGORIA_PEDIDO CP WHERE cp.ativa = 1 AND NOT EXISTS (SELECT 1 FROM "
      "QUELM_VEN.CATEGORIA_PEDIDO_REPRESENTANTE CR WHERE CR.SEQUENCIAL_CATEGORIA_PEDIDO = "
      "CP.SEQUENCIAL_CATEGORIA_PEDIDO AND CR.CODIGO_REPRESENTANTE = " +
          Numero(Agente().CodigoRepresentante()) + ")",
      1, 2, 3, pgWordSearch, "");
  if (!framework::Escolhido(v)) return;
  Poe(MainTable, "SEQUENCIAL_CATEGORIA_PEDIDO", v);
  dbSequencialCategExit(dbSequencialCateg);
}

// ---- Substitute --------------------------------------------------------------------------

TF_Entidade2_Representante_Detalhe_Suplente::TF_Entidade2_Representante_Detalhe_Suplente(rtl::TComponent* AOwner)
    : TF_DetailGrid2(AOwner) {
  SetName("F_Entidade2_Representante_Detalhe_Suplente");
  SetCaption("Detalhes Suplente");
  SetBounds(0, 0, 460, 200);
  db::TDataSource* ds = Fonte("DS_Suplente");
  DBEdit1 = Campo(this, "DBEdit1", "Suplente", ds, "CODIGO_SUPLENTE", 40);
  // Builds one date field of the validity period. The two stand side by side on the same row: the
  // first spans 120 to 220 and the second starts at 230. The lambda captures by reference, which
  // holds because it is used only inside this constructor.
  auto data = [&](const char* nome, const char* coluna, int left) {
    auto* d = ui::New<ui::TDBDateEdit>(this, nome, this);
    d->SetDataSource(ds);
    d->SetDataField(coluna);
    d->SetBounds(left, 72, 100, 21);
    return d;
  };
  AdrockDBDateTimeEdit1 = data("AdrockDBDateTimeEdit1", "DATA_INICIAL", 120);
  AdrockDBDateTimeEdit2 = data("AdrockDBDateTimeEdit2", "DATA_FINAL", 230);
  SpeedButton3 = BotaoPesquisa(this, "SpeedButton3", DBEdit1);
  DBText1 = TextoAo(this, "DBText1", ds, "RAZAO_SOCIAL", DBEdit1);
  int top = 100;
  // The contact fields are read-only because they are copied from the substitute's own agent row
  // by DBEdit1Exit. They stand at 100, 128 and 156, and no member keeps them, so other code has to
  // find them by name.
  for (auto [nome, rotulo, coluna] :
       {std::tuple{"DBEdit2", "Telefone", "FONE"}, std::tuple{"DBEdit3", "Celular", "FONE_CELULAR"},
        std::tuple{"DBEdit4", "E-Mail", "E_MAIL"}}) {
    Campo(this, nome, rotulo, ds, coluna, top)->SetReadOnly(true);
    top += 28;
  }
  DBEdit1->OnExit = ui::Bind(this, &TF_Entidade2_Representante_Detalhe_Suplente::DBEdit1Exit);
  SpeedButton3->OnClick = ui::Bind(this, &TF_Entidade2_Representante_Detalhe_Suplente::SpeedButton3Click);
  F3(DBEdit1, SpeedButton3);
  FirstTabField = DBEdit1;
}

void TF_Entidade2_Representante_Detalhe_Suplente::SpeedButton3Click(rtl::TObject*) {
  Foca(DBEdit1);
  if (MainTable == nullptr) return;
  // The IS NOT NULL inside the subquery is needed: in SQL a single null in a NOT IN list makes the
  // test true for no row, and the lookup would come up empty. Agents that already are substitutes
  // of this one are left out, and only those of type 'P' are offered, the same type DBEdit1Exit
  // demands.
  const rtl::Variant v = framework::Escolhe(
      {"SELECT R.CODIGO_REPRESENTANTE \"Código\", R.RAZAO_SOCIAL \"Descrição\"",
       "  FROM QUELM_FIN.REPRESENTANTE R, QUELM_VEN.ENTIDADE E", " WHERE R.ID_ENTIDADE = E.ID_ENTIDADE",
       "   AND R.CODIGO_REPRESENTANTE NOT IN (SELECT S.CODIGO_SUPLENTE FROM QUELM_FIN.SUPLENTE S",
       "                                       WHERE S.CODIGO_SUPLENTE IS NOT NULL AND S.CODIGO_REPRESENTANTE = " +
           Numero(Agente().CodigoRepresentante()) + ")",
       "   AND R.TIPO_AGENTE = 'P'", "   AND " + PesquisaPalavra("R.Razao_Social")},
      1, true);
  if (!framework::Escolhido(v)) return;
  Poe(MainTable, "CODIGO_SUPLENTE", v);
  DBEdit1Exit(DBEdit1);
}

void TF_Entidade2_Representante_Detalhe_Suplente::DBEdit1Exit(rtl::TObject*) {
  if (MainTable == nullptr) return;
  std::unique_ptr<db::TQuery> q = ConsultaCurta(
      {"SELECT R.CODIGO_REPRESENTANTE, R.RAZAO_SOCIAL, R.FONE, R.FONE_CELULAR, R.E_MAIL",
       "  FROM QUELM_FIN.REPRESENTANTE R, QUELM_VEN.ENTIDADE E",
       " WHERE R.CODIGO_REPRESENTANTE = :SUPLENTE AND R.ID_ENTIDADE = E.ID_ENTIDADE AND R.TIPO_AGENTE = 'P'"});
  q->ParamByName("SUPLENTE")->SetAsFloat(MainTable->FieldByName("CODIGO_SUPLENTE")->AsFloat());
  q->Open();
  // This check is stricter than those of the other editors: it ends in Abort. Abort shows nothing
  // by itself, so the message has to come first, and the exception also ends SpeedButton3Click
  // when the check was called from there.
  if (q->IsEmpty()) {
    Erro("Suplente Inválido !");
    rtl::Abort();
  }
  // The query's columns have the same names as the fields of the row, so one list serves both
  // sides. A column added here must exist in both.
  for (const char* c : {"RAZAO_SOCIAL", "FONE", "FONE_CELULAR", "E_MAIL"})
    MainTable->FieldByName(c)->SetValue(q->FieldByName(c)->Value());
}

// ---- Adding clients ----------------------------------------------------------------------

TF_Entidade2_Representante_Adiciona_Cliente::TF_Entidade2_Representante_Adiciona_Cliente(rtl::TComponent* AOwner)
    : TDetail_Form(AOwner) {
  SetName("F_Entidade2_Representante_Adiciona_Cliente");
  SetCaption("Adiciona Cliente");
  SetBounds(0, 0, 420, 220);
  const char* modos[] = {"Região de Venda", "Setor de Entrega", "Agente", "Todos", "Cliente"};
  ui::TRadioButton** radios[] = {&RadioButton1, &RadioButton2, &RadioButton3, &RadioButton4, &RadioButton5};
  ui::TEdit** campos[] = {&NumEdit1, &NumEdit2, &NumEdit3, nullptr, &NumEdit4};
  ui::TSpeedButton** botoes[] = {&SpeedButton1, &SpeedButton2, &SpeedButton3, nullptr, &SpeedButton4};
  ui::TLabel** rotulos[] = {&Label1, &Label2, &Label3, nullptr, &Label4};
  using TAcao = void (TF_Entidade2_Representante_Adiciona_Cliente::*)(rtl::TObject*);
  const TAcao pesquisas[] = {&TF_Entidade2_Representante_Adiciona_Cliente::SpeedButton1Click,
                             &TF_Entidade2_Representante_Adiciona_Cliente::SpeedButton2Click,
                             &TF_Entidade2_Representante_Adiciona_Cliente::SpeedButton3Click, nullptr,
                             &TF_Entidade2_Representante_Adiciona_Cliente::SpeedButton4Click};
  const TAcao saidas[] = {&TF_Entidade2_Representante_Adiciona_Cliente::NumEdit1Exit,
                          &TF_Entidade2_Representante_Adiciona_Cliente::NumEdit2Exit,
                          &TF_Entidade2_Representante_Adiciona_Cliente::NumEdit3Exit, nullptr,
                          &TF_Entidade2_Representante_Adiciona_Cliente::NumEdit4Exit};
  // Counts only the modes that have a field, so from the fifth mode on the numbers differ: i = 0,
  // 1, 2 and 4 give the fields 1, 2, 3 and 4. RadioButton5 therefore belongs with NumEdit4,
  // SpeedButton4 and Label4.
  int numero = 1;
  for (int i = 0; i < 5; ++i) {
    *radios[i] = framework::Radio(this, this, "RadioButton" + std::to_string(i + 1), modos[i]);
    (*radios[i])->SetBounds(8, 40 + i * 28, 130, 17);
    (*radios[i])->OnClick = ui::Bind(this, &TF_Entidade2_Representante_Adiciona_Cliente::AtivaCampos);
    if (campos[i] == nullptr) continue;
    const std::string n = std::to_string(numero++);
    ui::TEdit* campo = *campos[i] = framework::Edit(this, this, "NumEdit" + n);
    campo->SetBounds(140, 38 + i * 28, 80, 21);
    ui::TSpeedButton* botao = *botoes[i] = framework::Botao(this, this, "SpeedButton" + n, "...");
    botao->SetBounds(224, 38 + i * 28, 23, 22);
    // The member pointer is copied into the handler, since the arrays and i end with the
    // constructor. It is called on this dialog, so the handlers must not outlive it.
    botao->OnClick = [this, acao = pesquisas[i]](rtl::TObject* s) { (this->*acao)(s); };
    campo->OnExit = [this, acao = saidas[i]](rtl::TObject* s) { (this->*acao)(s); };
    campo->OnKeyDown = [botao](rtl::TObject*, ui::Word& Key, ui::TShiftState) {
      if (Key == ui::VK_F3) botao->Click();
    };
    *rotulos[i] = framework::Rotulo(this, this, "Label" + n, "-");
    (*rotulos[i])->SetBounds(252, 42 + i * 28, 160, 13);
  }
  RadioButton4->SetChecked(true);
  B_OK->OnClick = ui::Bind(this, &TF_Entidade2_Representante_Adiciona_Cliente::B_OKClick);
  // Each time the dialog is shown the codes and names go back to their starting values, while the
  // mode chosen before stays checked.
  OnShow = ui::Bind(this, &TF_Entidade2_Representante_Adiciona_Cliente::AtivaCampos);
}

void TF_Entidade2_Representante_Adiciona_Cliente::AtivaCampos(rtl::TObject*) {
  const std::tuple<ui::TRadioButton*, ui::TEdit*, ui::TSpeedButton*, ui::TLabel*> modos[] = {
      {RadioButton1, NumEdit1, SpeedButton1, Label1},
      {RadioButton2, NumEdit2, SpeedButton2, Label2},
      {RadioButton3, NumEdit3, SpeedButton3, Label3},
      {RadioButton5, NumEdit4, SpeedButton4, Label4}};
  for (const auto& [radio, campo, botao, rotulo] : modos) {
    // All codes are reset, including that of the mode just chosen, so a code typed under another
    // mode cannot linger out of sight and reach the insert.
    campo->SetText("0");
    rotulo->SetCaption("-");
    campo->SetEnabled(radio->Checked());
    campo->SetColor(radio->Checked() ? ui::clWindow : ui::clMenu);
    botao->SetEnabled(radio->Checked());
  }
}

namespace {

// The agent's regions (of its links numbered above 0 when `numeradas`).
std::string RegioesDoAgente(bool numeradas) {
  // The text still contains :CODIGO_REPRESENTANTE, so a query that embeds it must set that
  // parameter; ConfereCampo does so for the checks below.
  return std::string(
             "SELECT RR.SEQUENCIAL_REGIAO_VENDA FROM QUELM_FIN.REGIAO_REPRESENTANTE RR WHERE "
             "RR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE") +
         (numeradas ? " AND RR.SEQUENCIAL_REGIAO_REPRESENTANT > 0" : "");
}

// One field check of the dialog: 0 or empty passes; else `sql` (with
// :CODIGO_REPRESENTANTE and :CODIGO) must give the name for `rotulo`.
void ConfereCampo(ui::TEdit* campo, ui::TLabel* rotulo, const rtl::TStringList& sql, const char* mensagem) {
  // Text that is not a number counts as 0 too: "abc" becomes 0 and the field then shows "0".
  const double codigo = rtl::StrToFloatDef(rtl::Trim(campo->Text()), 0);
  // Zero may pass here, so that the user can move through the field freely. B_OKClick is what
  // refuses a zero for the checked mode.
  if (codigo == 0) {
    campo->SetText("0");
    return;
  }
  std::unique_ptr<db::TQuery> q = ConsultaCurta(sql);
  q->ParamByName("CODIGO_REPRESENTANTE")->SetAsFloat(Agente().CodigoRepresentante());
  q->ParamByName("CODIGO")->SetAsFloat(codigo);
  q->Open();
  if (q->IsEmpty()) {
    Informa(mensagem);
    Foca(campo);
    // The exception stops the caller as well. When B_OKClick runs this check, an invalid code ends
    // the confirmation before anything is inserted.
    rtl::Abort();
  }
  // The first column of the query must be the name, since it is read by position.
  rotulo->SetCaption(q->Fields(0)->AsString());
}

// A code chosen in a lookup: into the field, then the field's check.
void Escolheu(ui::TEdit* campo, const rtl::Variant& v) {
  if (!framework::Escolhido(v)) return;
  campo->SetText(rtl::VarToStr(v));
  // The chosen code goes through the same check as a typed one, which also puts the name into the
  // label.
  if (campo->OnExit) campo->OnExit(campo);
}

}  // namespace

void TF_Entidade2_Representante_Adiciona_Cliente::SpeedButton1Click(rtl::TObject*) {
  Foca(NumEdit1);
  Escolheu(NumEdit1,
           framework::Escolhe({"SELECT RV.SEQUENCIAL_REGIAO_VENDA \"Código\", RV.NOME \"Descrição\"",
                               "  FROM QUELM_FIN.REGIAO_VENDA RV, QUELM_FIN.REGIAO_REPRESENTANTE RR",
                               " WHERE RV.SEQUENCIAL_REGIAO_VENDA = RR.SEQUENCIAL_REGIAO_VENDA",
                               "   AND RR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"},
                              1, false, [](db::TQuery& q) {
                                q.ParamByName("CODIGO_REPRESENTANTE")->SetAsFloat(Agente().CodigoRepresentante());
                              }));
}

void TF_Entidade2_Representante_Adiciona_Cliente::SpeedButton2Click(rtl::TObject*) {
  Foca(NumEdit2);
  // DISTINCT is needed because the join gives one row for each region the agent has in a sector;
  // three regions in one sector would otherwise list it three times.
  Escolheu(
      NumEdit2,
      framework::Escolhe(
          {"SELECT DISTINCT SV.SEQUENCIAL_SETOR_VENDA \"Código\", SV.NOME \"Descrição\"",
           "  FROM QUELM_FIN.REGIAO_REPRESENTANTE RR, QUELM_FIN.REGIAO_VENDA RV, QUELM_FIN.SETOR_VENDA SV",
           " WHERE RR.SEQUENCIAL_REGIAO_REPRESENTANT > 0", "   AND RR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE",
           "   AND RV.SEQUENCIAL_REGIAO_VENDA = RR.SEQUENCIAL_REGIAO_VENDA",
           "   AND SV.SEQUENCIAL_SETOR_VENDA = RV.SEQUENCIAL_SETOR_VENDA"},
          1, false,
          [](db::TQuery& q) { q.ParamByName("CODIGO_REPRESENTANTE")->SetAsFloat(Agente().CodigoRepresentante()); }));
}

void TF_Entidade2_Representante_Adiciona_Cliente::SpeedButton3Click(rtl::TObject*) {
  Foca(NumEdit3);
  if (F_PesquisaGlobal5 == nullptr) return;
  // Taken once because the query needs it twice: to find the regions the two agents share and to
  // leave this agent out of its own list. Each shared region gives a row, hence the DISTINCT.
  const std::string codigo = Numero(Agente().CodigoRepresentante());
  Escolheu(NumEdit3, F_PesquisaGlobal5->Open(
                         "SELECT DISTINCT R.CODIGO_REPRESENTANTE \"Código\", R.RAZAO_SOCIAL \"Razão Social\" FROM "
                         "QUELM_FIN.REPRESENTANTE R, QUELM_FIN.REGIAO_REPRESENTANTE RR WHERE R.CODIGO_REPRESENTANTE = "
                         "RR.CODIGO_REPRESENTANTE AND EXISTS (SELECT 1 FROM QUELM_FIN.REGIAO_REPRESENTANTE A WHERE "
                         "A.SEQUENCIAL_REGIAO_VENDA = RR.SEQUENCIAL_REGIAO_VENDA AND A.CODIGO_REPRESENTANTE = " +
                             codigo + ") AND R.CODIGO_REPRESENTANTE <> " + codigo,
                         1, 2, 1, pgWordSearch, ""));
}

void TF_Entidade2_Representante_Adiciona_Cliente::SpeedButton4Click(rtl::TObject*) {
  Foca(NumEdit4);
  if (F_PesquisaGlobal5 == nullptr) return;
  const std::string codigo = Numero(Agente().CodigoRepresentante());
  // Offers clients that have no link to this agent and whose region is one of the agent's,
  // counting only region links numbered above 0. NumEdit4Exit applies the same conditions to a
  // typed code, so a change in one must be made in the other.
  Escolheu(NumEdit4, F_PesquisaGlobal5->Open(
                         "SELECT C.CODIGO_CLIENTE \"Código\", C.RAZAO_SOCIAL \"Razão Social\", C.CGC \"CNPJ/CPF\" "
                         "FROM QUELM_FIN.CLIENTE C WHERE NOT EXISTS (SELECT 1 FROM QUELM_FIN.CLIENTE_REPRESENTANTE X "
                         "WHERE X.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND X.CODIGO_REPRESENTANTE = " +
                             codigo +
                             ") AND C.SEQUENCIAL_REGIAO_VENDA IN (SELECT RR.SEQUENCIAL_REGIAO_VENDA FROM "
                             "QUELM_FIN.REGIAO_REPRESENTANTE RR WHERE RR.CODIGO_REPRESENTANTE = " +
                             codigo + " AND RR.SEQUENCIAL_REGIAO_REPRESENTANT > 0)",
                         1, 2, 1, pgWordSearch, ""));
}

void TF_Entidade2_Representante_Adiciona_Cliente::NumEdit1Exit(rtl::TObject*) {
  ConfereCampo(NumEdit1, Label1,
               {"SELECT RV.NOME FROM QUELM_FIN.REGIAO_VENDA RV", " WHERE RV.SEQUENCIAL_REGIAO_VENDA = :CODIGO",
                "   AND RV.SEQUENCIAL_REGIAO_VENDA IN (" + RegioesDoAgente(false) + ")"},
               "Região de Venda Inválida!");
}

void TF_Entidade2_Representante_Adiciona_Cliente::NumEdit2Exit(rtl::TObject*) {
  // Repeats the joins of the sector lookup and adds the typed code, so it accepts the sectors that
  // the lookup offers.
  ConfereCampo(
      NumEdit2, Label2,
      {"SELECT DISTINCT SV.NOME",
       "  FROM QUELM_FIN.REGIAO_REPRESENTANTE RR, QUELM_FIN.REGIAO_VENDA RV, QUELM_FIN.SETOR_VENDA SV",
       " WHERE RR.SEQUENCIAL_REGIAO_REPRESENTANT > 0", "   AND RR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE",
       "   AND RV.SEQUENCIAL_REGIAO_VENDA = RR.SEQUENCIAL_REGIAO_VENDA",
       "   AND SV.SEQUENCIAL_SETOR_VENDA = RV.SEQUENCIAL_SETOR_VENDA", "   AND SV.SEQUENCIAL_SETOR_VENDA = :CODIGO"},
      "Setor de Entrega Inválido!");
}

void TF_Entidade2_Representante_Adiciona_Cliente::NumEdit3Exit(rtl::TObject*) {
  // The other agent must share at least one region with this one and cannot be this agent itself.
  ConfereCampo(NumEdit3, Label3,
               {"SELECT DISTINCT R.RAZAO_SOCIAL FROM QUELM_FIN.REPRESENTANTE R, QUELM_FIN.REGIAO_REPRESENTANTE RR",
                " WHERE R.CODIGO_REPRESENTANTE = RR.CODIGO_REPRESENTANTE", "   AND R.CODIGO_REPRESENTANTE = :CODIGO",
                "   AND R.CODIGO_REPRESENTANTE <> :CODIGO_REPRESENTANTE",
                "   AND RR.SEQUENCIAL_REGIAO_VENDA IN (" + RegioesDoAgente(false) + ")"},
               "Representante Inválido!");
}

void TF_Entidade2_Representante_Adiciona_Cliente::NumEdit4Exit(rtl::TObject*) {
  ConfereCampo(NumEdit4, Label4,
               {"SELECT C.RAZAO_SOCIAL FROM QUELM_FIN.CLIENTE C", " WHERE C.CODIGO_CLIENTE = :CODIGO",
                "   AND C.SEQUENCIAL_REGIAO_VENDA IN (" + RegioesDoAgente(true) + ")",
                "   AND NOT EXISTS (SELECT 1 FROM QUELM_FIN.CLIENTE_REPRESENTANTE X WHERE X.CODIGO_CLIENTE = "
                "C.CODIGO_CLIENTE AND X.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE)"},
               "Cliente Inválido!");
}

void TF_Entidade2_Representante_Adiciona_Cliente::B_OKClick(rtl::TObject*) {
  // Reads a field the way ConfereCampo does, so the two agree on what counts as 0.
  auto valor = [](ui::TEdit* e) { return rtl::StrToFloatDef(rtl::Trim(e->Text()), 0); };
  const std::pair<ui::TRadioButton*, std::pair<ui::TEdit*, const char*>> exigidos[] = {
      {RadioButton5, {NumEdit4, "Cliente não Informado!"}},
      {RadioButton1, {NumEdit1, "Região de Venda não Informada!"}},
      {RadioButton2, {NumEdit2, "Setor de Entrega não Informado!"}},
      {RadioButton3, {NumEdit3, "Agente não Informado!"}}};
  // This test must come before the checks below, because those let a zero pass. Only one radio
  // button can be checked, so at most one message appears.
  for (const auto& [radio, campo] : exigidos)
    if (radio->Checked() && valor(campo.first) == 0) {
      Informa(campo.second);
      rtl::Abort();
    }
  // The checked mode's code is checked again: a code typed and confirmed
  // without leaving its field would otherwise be written unchecked (a second
  // link of a linked client).
  const std::pair<ui::TRadioButton*, ui::TEdit*> campos[] = {
      {RadioButton1, NumEdit1}, {RadioButton2, NumEdit2}, {RadioButton3, NumEdit3}, {RadioButton5, NumEdit4}};
  for (const auto& [radio, campo] : campos)
    if (radio->Checked() && campo->OnExit) campo->OnExit(campo);
  TF_Entidade2_Representante& agente = Agente();
  const double codigo = agente.CodigoRepresentante();
  // Clients not blocked (their latest block row is not 'B'), without a link
  // to the agent (excluded links count), in a region of the agent.
  const std::string livres =
      "   AND NOT EXISTS (SELECT 1 FROM QUELM_FIN.HISTORICO_BLOQUEIO_CLIENTE H WHERE H.CODIGO_CLIENTE = "
      "C.CODIGO_CLIENTE AND H.TIPO = 'B' AND H.ID_HISTORICO_BLOQUEIO = (SELECT MAX(H2.ID_HISTORICO_BLOQUEIO) FROM "
      "QUELM_FIN.HISTORICO_BLOQUEIO_CLIENTE H2 WHERE H2.CODIGO_CLIENTE = C.CODIGO_CLIENTE))"
      "   AND NOT EXISTS (SELECT 1 FROM QUELM_FIN.CLIENTE_REPRESENTANTE X WHERE X.CODIGO_CLIENTE = C.CODIGO_CLIENTE "
      "AND X.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE)"
      "   AND C.SEQUENCIAL_REGIAO_VENDA IN (SELECT RR.SEQUENCIAL_REGIAO_VENDA FROM QUELM_FIN.REGIAO_REPRESENTANTE RR, "
      "QUELM_FIN.REGIAO_VENDA RV WHERE RR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE AND "
      "RR.SEQUENCIAL_REGIAO_REPRESENTANT > 0 AND RV.SEQUENCIAL_REGIAO_VENDA = RR.SEQUENCIAL_REGIAO_VENDA AND "
      "RV.SEQUENCIAL_REGIAO_VENDA = DECODE(:REGIAO_VENDA, 0, RV.SEQUENCIAL_REGIAO_VENDA, :REGIAO_VENDA) AND "
      "NVL(RV.SEQUENCIAL_SETOR_VENDA, 0) = DECODE(:SETOR_VENDA, 0, NVL(RV.SEQUENCIAL_SETOR_VENDA, 0), :SETOR_VENDA))";
  // The WHERE 1 = 1 lets each added condition start with AND. The sequence is read for each
  // selected client, so every new link gets its own number.
  const std::string insere =
      "INSERT INTO QUELM_FIN.CLIENTE_REPRESENTANTE (ID_CLIENTE_REPRESENTANTE, CODIGO_CLIENTE, CODIGO_REPRESENTANTE) "
      "SELECT QUELM_FIN.SQ_CLIENTE_REPRESENTANTE.NEXTVAL, C.CODIGO_CLIENTE, :CODIGO_REPRESENTANTE "
      "FROM QUELM_FIN.CLIENTE C WHERE 1 = 1";
  std::unique_ptr<db::TQuery> q;
  if (RadioButton5->Checked()) {
    // This statement carries no conditions of its own. It relies on the check just repeated, which
    // made sure that the client is in one of the agent's regions and has no link yet.
    q = ConsultaCurta({"INSERT INTO QUELM_FIN.CLIENTE_REPRESENTANTE (ID_CLIENTE_REPRESENTANTE, CODIGO_CLIENTE, "
                       "CODIGO_REPRESENTANTE) VALUES (QUELM_FIN.SQ_CLIENTE_REPRESENTANTE.NEXTVAL, :CODIGO_CLIENTE, "
                       ":CODIGO_REPRESENTANTE)"});
    q->ParamByName("CODIGO_CLIENTE")->SetAsFloat(valor(NumEdit4));
  } else if (RadioButton3->Checked()) {
    // Takes the clients of the chosen agent, but the common conditions still apply: a client
    // outside this agent's own regions, or already linked to it, is left out. The second agent has
    // a parameter name of its own because the statement holds both codes.
    q = ConsultaCurta({insere + " AND EXISTS (SELECT 1 FROM QUELM_FIN.CLIENTE_REPRESENTANTE O WHERE O.CODIGO_CLIENTE "
                                "= C.CODIGO_CLIENTE AND O.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE1)" +
                       livres});
    q->ParamByName("CODIGO_REPRESENTANTE1")->SetAsFloat(valor(NumEdit3));
    // Zero switches the region filter off, because the DECODE then compares the column with
    // itself. With 12 only region 12 passes; with 0 each of the agent's regions does.
    q->ParamByName("REGIAO_VENDA")->SetAsFloat(0);
    // The sector works the same way, with one addition: a null never equals itself in SQL, so the
    // NVL turns a missing sector into 0. With the filter off such a region passes as 0 = 0, and
    // with sector 5 it fails as 0 = 5.
    q->ParamByName("SETOR_VENDA")->SetAsFloat(0);
  } else {
    q = ConsultaCurta({insere + livres});
    q->ParamByName("REGIAO_VENDA")->SetAsFloat(RadioButton1->Checked() ? valor(NumEdit1) : 0);
    q->ParamByName("SETOR_VENDA")->SetAsFloat(RadioButton2->Checked() ? valor(NumEdit2) : 0);
  }
  // Set after the branches because each of the three statements contains this parameter.
  q->ParamByName("CODIGO_REPRESENTANTE")->SetAsFloat(codigo);
  {
    // Sound form of the bulk additions: one savepoint for the whole block, no
    // COMMIT; the detail form commits when the agent form has closed.
    TGravacaoEditor gravacao(*agente.qryRepresentante->Database());
    // If the statement throws, Commit is skipped and so are the reload and the modal result below,
    // which leaves the dialog open with its codes.
    q->ExecSQL();
    gravacao.Commit();
  }
  // Reloads the agent form's client list after the block has ended, so the grid shows the new
  // links once the write is complete.
  agente.AbreClientes();
  SetModalResult(ui::mrOk);
}

// ---- The editors' lives --------------------------------------------------------------------

void CriaEditoresRepresentante(TF_Entidade2_Representante* dono) {
  // The editors look up their data sources through the global F_Entidade2_Representante, not
  // through dono. That pointer must be set and the form's data sources must exist and be named
  // before this runs, or the fields are bound to nothing.
  F_Entidade2_Representante_Detalhe_Regiao = ui::Create<TF_Entidade2_Representante_Detalhe_Regiao>(dono);
  F_Entidade2_Representante_Detalhe_Linha = ui::Create<TF_Entidade2_Representante_Detalhe_Linha>(dono);
  F_Entidade2_Representante_Detalhe_Especie_Cobranca =
      ui::Create<TF_Entidade2_Representante_Detalhe_Especie_Cobranca>(dono);
  F_Entidade2_Representante_Detalhe_Suplente = ui::Create<TF_Entidade2_Representante_Detalhe_Suplente>(dono);
  // This editor has no owner, so nothing destroys it along with the agent form; it lives until
  // LiberaEditoresRepresentante frees it.
  F_Entidade2_RepresentanteCateg = ui::Create<TF_Entidade2_RepresentanteCateg>(nullptr);
}

void LiberaEditoresRepresentante() {
  // Call this while the owner of the first four editors is still alive: an owner destroys its
  // components, and these pointers would then refer to forms already gone. Each pointer is null
  // afterwards, so a second call finds nothing to free.
  rtl::FreeAndNil(F_Entidade2_Representante_Detalhe_Regiao);
  rtl::FreeAndNil(F_Entidade2_Representante_Detalhe_Linha);
  rtl::FreeAndNil(F_Entidade2_Representante_Detalhe_Especie_Cobranca);
  rtl::FreeAndNil(F_Entidade2_Representante_Detalhe_Suplente);
  rtl::FreeAndNil(F_Entidade2_RepresentanteCateg);
}
