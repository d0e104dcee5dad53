/*
 * Builds named interface and data components through ui::New, then applies the captions, bindings
 * and statements passed in. The data helpers chain: the query from Consulta can go to Fonte, whose
 * data source then feeds Grade, EditCampo or CaixaCampo. ConsultaCurta stands apart, as its query
 * has no owning component and belongs to the caller. Escolhe creates nothing: it reloads the
 * shared F_PesquisaGlobal form for one pick, and Escolhido tells whether the returned value is a
 * choice.
 */
#include "framework/U_Construcao.h"

#include "framework/C_PesquisaGlobal.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace framework {

ui::TSpeedButton* Botao(rtl::TComponent* dono, ui::TWinControl* pai, std::string_view nome, std::string_view caption,
                        std::string_view hint) {
  auto* b = ui::New<ui::TSpeedButton>(dono, nome, pai);
  b->SetCaption(std::string(caption));
  // With an empty hint both properties keep their defaults, so the button does not ask for a hint
  // window.
  if (!hint.empty()) {
    b->SetHint(std::string(hint));
    b->SetShowHint(true);
  }
  return b;
}

ui::TLabel* Rotulo(rtl::TComponent* dono, ui::TWinControl* pai, std::string_view nome, std::string_view caption) {
  auto* l = ui::New<ui::TLabel>(dono, nome, pai);
  l->SetCaption(std::string(caption));
  return l;
}

ui::TEdit* Edit(rtl::TComponent* dono, ui::TWinControl* pai, std::string_view nome) {
  return ui::New<ui::TEdit>(dono, nome, pai);
}

ui::TDBEdit* EditCampo(rtl::TComponent* dono, ui::TWinControl* pai, std::string_view nome, db::TDataSource* fonte,
                       std::string_view campo) {
  auto* e = ui::New<ui::TDBEdit>(dono, nome, pai);
  e->SetDataSource(fonte);
  e->SetDataField(std::string(campo));
  return e;
}

ui::TDBCheckBox* CaixaCampo(rtl::TComponent* dono, ui::TWinControl* pai, std::string_view nome,
                            std::string_view caption, db::TDataSource* fonte, std::string_view campo) {
  auto* c = ui::New<ui::TDBCheckBox>(dono, nome, pai);
  c->SetCaption(std::string(caption));
  c->SetDataSource(fonte);
  c->SetDataField(std::string(campo));
  // These strings are what the field is compared with and what a click writes, so the bound column
  // must hold "1" or "0" for the box to show a definite state.
  c->SetValueChecked("1");
  c->SetValueUnchecked("0");
  return c;
}

ui::TCheckBox* Caixa(rtl::TComponent* dono, ui::TWinControl* pai, std::string_view nome, std::string_view caption) {
  auto* c = ui::New<ui::TCheckBox>(dono, nome, pai);
  c->SetCaption(std::string(caption));
  return c;
}

ui::TRadioButton* Radio(rtl::TComponent* dono, ui::TWinControl* pai, std::string_view nome, std::string_view caption) {
  auto* r = ui::New<ui::TRadioButton>(dono, nome, pai);
  r->SetCaption(std::string(caption));
  return r;
}

ui::TToolButton* BotaoBarra(rtl::TComponent* dono, ui::TWinControl* barra, std::string_view nome,
                            std::string_view caption, std::string_view hint) {
  auto* b = ui::New<ui::TToolButton>(dono, nome, barra);
  b->SetCaption(std::string(caption));
  b->SetHint(std::string(hint));
  // Set even for an empty hint, unlike Botao, which tests it first.
  b->SetShowHint(true);
  return b;
}

ui::TToolButton* Separador(rtl::TComponent* dono, ui::TWinControl* barra, std::string_view nome) {
  auto* s = ui::New<ui::TToolButton>(dono, nome, barra);
  s->SetStyle(ui::TToolButtonStyle::tbsSeparator);
  s->SetWidth(8);
  return s;
}

ui::TMenuItem* Item(rtl::TComponent* dono, ui::TPopupMenu* menu, std::string_view nome, std::string_view caption,
                    const char* atalho, rtl::TNotifyEvent click) {
  // Created without a parent, since a menu item is not a control; it becomes part of the menu only
  // through Items()->Add below.
  auto* i = ui::New<ui::TMenuItem>(dono, nome);
  i->SetCaption(std::string(caption));
  if (atalho != nullptr) i->SetShortCut(ui::TextToShortCut(atalho));
  // An empty handler is skipped, so the item can be created first and given its OnClick later. The
  // parameter is the function's own copy, hence the move.
  if (click) i->OnClick = std::move(click);
  menu->Items()->Add(i);
  return i;
}

db::TQuery* Consulta(rtl::TComponent* dono, std::string_view nome, const rtl::TStringList& sql) {
  auto* q = ui::New<db::TQuery>(dono, nome);
  q->SetDatabaseName(kDataBase);
  // An empty list leaves the statement unset, for a caller that supplies it later; such a query
  // needs its SQL before it is opened.
  if (sql.Count() > 0) q->SetSQL(sql);
  return q;
}

db::TDataSource* Fonte(rtl::TComponent* dono, std::string_view nome, db::TDataSet* conjunto) {
  auto* d = ui::New<db::TDataSource>(dono, nome);
  d->SetDataSet(conjunto);
  return d;
}

std::unique_ptr<db::TQuery> ConsultaCurta(const rtl::TStringList& sql) {
  // No owner is passed, so the unique_ptr alone frees the query when the caller's scope ends, also
  // on an exception.
  auto q = std::make_unique<db::TQuery>();
  q->SetDatabaseName(kDataBase);
  q->SetSQL(sql);
  return q;
}

db::TUpdateSQL* Atualizacao(rtl::TComponent* dono, std::string_view nome, const rtl::TStringList& modifica,
                            const rtl::TStringList& insere, const rtl::TStringList& exclui) {
  auto* u = ui::New<db::TUpdateSQL>(dono, nome);
  u->SetSQL(db::ukModify, modifica);
  u->SetSQL(db::ukInsert, insere);
  u->SetSQL(db::ukDelete, exclui);
  return u;
}

ui::TDBGrid* Grade(rtl::TComponent* dono, ui::TWinControl* pai, std::string_view nome, db::TDataSource* fonte,
                   const std::vector<TColunaGrade>& colunas) {
  auto* g = ui::New<ui::TDBGrid>(dono, nome, pai);
  g->SetDataSource(fonte);
  g->SetReadOnly(true);
  for (const TColunaGrade& coluna : colunas) {
    ui::TColumn* c = g->Columns().Add();
    c->SetFieldName(coluna.campo);
    c->Title().SetCaption(coluna.titulo);
    // A width of 0 keeps the column's default: a largura of 120 sets 120, while an entry that
    // names only campo and titulo is left alone.
    if (coluna.largura != 0) c->SetWidth(coluna.largura);
  }
  return g;
}

rtl::Variant Escolhe(const rtl::TStringList& sql, int coluna, bool palavras,
                     const std::function<void(db::TQuery&)>& liga) {
  // Null here reads the same to Escolhido as a pick that chose nothing, so callers need no
  // separate test for the form.
  if (F_PesquisaGlobal == nullptr) return rtl::Null;
  // The statement goes in before liga runs, because the parameters that liga binds belong to the
  // new SQL. ResultField and WordSearch are assigned on every call since the form is shared and
  // would otherwise keep the previous pick's values.
  F_PesquisaGlobal->Query->SetSQL(sql);
  if (liga) liga(*F_PesquisaGlobal->Query);
  F_PesquisaGlobal->ResultField = coluna;
  F_PesquisaGlobal->WordSearch = palavras;
  return F_PesquisaGlobal->Open();
}

bool Escolhido(const rtl::Variant& v) { return !v.IsNull() && !v.IsEmpty(); }

}  // namespace framework
