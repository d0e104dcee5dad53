#include "framework/C_Bases.h"

#include "platform/db/dbtables.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"

const char* const SQL_DIREITOS_TELA =
    "SELECT NVL(quelm.pkg_quelm.get_NO_INSERT,0) NO_INSERT, NVL(quelm.pkg_quelm.get_NO_UPDATE,0) NO_UPDATE, "
    "NVL(quelm.pkg_quelm.get_NO_DELETE,0) NO_DELETE from DUAL";

const char* const MSG_SEM_DIREITO_INCLUIR = "Você não tem permissão para incluir registros nesta tela.";
const char* const MSG_SEM_DIREITO_ALTERAR = "Você não tem permissão para alterar registros nesta tela.";
const char* const MSG_SEM_DIREITO_EXCLUIR = "Você não tem permissão para excluir registros nesta tela.";

namespace {

const char* const kMarcaWhere = "/* Clausula WHERE */";
const char* const kMarcaOrderBy = "/* Clausula ORDER BY */";

// The last line holding the text; 0 when none does.
int UltimaLinha(const rtl::TStringList& linhas, std::string_view texto) {
  for (int i = linhas.Count() - 1; i >= 0; --i)
    if (rtl::Pos(texto, linhas[i]) > 0) return i;
  return 0;
}

bool AlgumaLinha(const rtl::TStringList& linhas, std::string_view texto) {
  for (int i = 0; i < linhas.Count(); ++i)
    if (rtl::Pos(texto, linhas[i]) > 0) return true;
  return false;
}

bool Possui(const ui::TCustomForm& form, const rtl::TComponent* c) {
  for (int i = 0; i < form.ComponentCount(); ++i)
    if (form.Components(i) == c) return true;
  return false;
}

}  // namespace

TDireitosTela LeDireitosTela() {
  db::TQuery q;
  q.SetDatabaseName("Data_Base");
  q.SQL().Add(SQL_DIREITOS_TELA);
  q.Open();
  TDireitosTela d;
  d.NO_Insert = q.FieldByName("NO_INSERT")->AsInteger() == 1;
  d.NO_Update = q.FieldByName("NO_UPDATE")->AsInteger() == 1;
  d.NO_Delete = q.FieldByName("NO_DELETE")->AsInteger() == 1;
  return d;
}

void LeDireitosTela(bool& NO_Insert, bool& NO_Update, bool& NO_Delete) {
  const TDireitosTela d = LeDireitosTela();
  NO_Insert = d.NO_Insert;
  NO_Update = d.NO_Update;
  NO_Delete = d.NO_Delete;
}

void ProximaColunaGrid(ui::TDBGrid& grid) {
  const int n = grid.Columns().Count();
  if (n == 0) return;
  grid.SetSelectedIndex(grid.SelectedIndex() + 1 < n ? grid.SelectedIndex() + 1 : 0);
}

void ProximoControle(ui::TCustomForm& form, rtl::Char& Key) {
  Key = 0;
  form.SelectNext(form.ActiveControl(), true, true);
}

void ClicaBotao(ui::TControl* botao) {
  if (botao != nullptr && botao->Enabled()) botao->Click();
}

std::string NomeCampoSQL(std::string_view campo) {
  return "\"" + rtl::StringReplace(campo, "\"", "\"\"", rtl::rfReplaceAll) + "\"";
}

void OrdenaPorMarcador(db::TQuery& query, std::string_view campo, std::string_view direcao, TMarcaWhere marcaWhere) {
  ui::THourGlass ampulheta;
  rtl::TStringList sql;
  sql.Assign(query.SQL());
  const int o = UltimaLinha(sql, kMarcaOrderBy);
  if (o != 0)
    while (sql.Count() > o) sql.Delete(sql.Count() - 1);
  const bool where = marcaWhere == TMarcaWhere::QuandoSemOrderBy ? o == 0 : !AlgumaLinha(sql, kMarcaWhere);
  if (where) sql.Add(kMarcaWhere);
  sql.Add(kMarcaOrderBy);
  sql.Add("ORDER BY " + NomeCampoSQL(campo) + std::string(direcao));
  query.Close();
  query.SQL().Assign(sql);
  query.Open();
}

// ---- Read-only view ---------------------------------------------------------------------

void TomaVisaoSomenteLeitura(ui::TCustomForm& form, TSavedObjects& saved, int& count, const rtl::TComponent* sair,
                             const rtl::TComponent* sair1) {
  if (count == 0) {
    saved[0] = TSavedObject{};
    saved[0].OnShow = form.OnShow;
    count = 1;
  }
  form.OnShow = nullptr;
  const int capacidade = static_cast<int>(saved.size());
  for (int i = 0; i < form.ComponentCount(); ++i) {
    rtl::TComponent* c = form.Components(i);
    const std::string cls = c->ClassName();
    auto* botao = cls == "TSpeedButton" && c != sair ? dynamic_cast<ui::TControl*>(c) : nullptr;
    auto* item = cls == "TMenuItem" && c != sair1 ? dynamic_cast<ui::TMenuItem*>(c) : nullptr;
    auto* grade = cls == "TDBGrid" ? dynamic_cast<ui::TDBGrid*>(c) : nullptr;
    if (botao == nullptr && item == nullptr && grade == nullptr) continue;
    bool registrado = false;
    for (int k = 1; k < count && !registrado; ++k) registrado = saved[k].SavedObject == c;
    if (!registrado) {
      if (count >= capacidade) continue;  // not recorded: left as it is
      TSavedObject& s = saved[count++];
      s = TSavedObject{};
      s.SavedObject = c;
      s.SavedClass = cls;
      if (botao != nullptr) s.Enabled = botao->Enabled();
      if (item != nullptr) s.Enabled = item->Enabled();
      if (grade != nullptr) s.ReadOnly = grade->ReadOnly();
    }
    if (botao != nullptr) botao->SetEnabled(false);
    if (item != nullptr) item->SetEnabled(false);
    if (grade != nullptr) grade->SetReadOnly(true);
  }
}

void DesfazVisaoSomenteLeitura(ui::TCustomForm& form, TSavedObjects& saved, int& count) {
  for (int i = 0; i < count; ++i) {
    TSavedObject& s = saved[i];
    if (i == 0) {
      form.OnShow = s.OnShow;
      continue;
    }
    if (!Possui(form, s.SavedObject)) continue;  // freed since
    if (s.SavedClass == "TSpeedButton") {
      if (auto* c = dynamic_cast<ui::TControl*>(s.SavedObject)) c->SetEnabled(s.Enabled);
    } else if (s.SavedClass == "TMenuItem") {
      if (auto* m = dynamic_cast<ui::TMenuItem*>(s.SavedObject)) m->SetEnabled(s.Enabled);
    } else if (s.SavedClass == "TDBGrid") {
      if (auto* g = dynamic_cast<ui::TDBGrid*>(s.SavedObject)) g->SetReadOnly(s.ReadOnly);
    }
  }
  for (int i = 0; i < count; ++i) saved[i] = TSavedObject{};
  count = 0;
}

void EnterEditor(ui::TCustomForm& form, rtl::Char& Key) {
  if (Key != U'\r') return;
  ui::TWinControl* ativo = form.ActiveControl();
  if (auto* grade = dynamic_cast<ui::TDBGrid*>(ativo)) {
    ProximaColunaGrid(*grade);
    return;
  }
  if (dynamic_cast<ui::TCustomMemo*>(ativo) != nullptr) return;
  ProximoControle(form, Key);
}

// ---- Save and delete ----------------------------------------------------------------------

void VerificaDireitoGravacao(const db::TQuery& tabela, bool NO_Insert, bool NO_Update) {
  const bool insercao = tabela.State() == db::dsInsert || tabela.UpdateStatus() == db::usInserted;
  if (insercao && NO_Insert) throw rtl::Exception(MSG_SEM_DIREITO_INCLUIR);
  if (!insercao && NO_Update) throw rtl::Exception(MSG_SEM_DIREITO_ALTERAR);
}

namespace {

// One change of the table (`muda`), applied and committed in the editor's
// transaction; on failure the transaction is undone, then `volta` puts the
// form back (its own failure leaves the change's error to go on).
void AplicaNaTabela(db::TQuery& tabela, const std::function<void()>& muda, int tipo,
                    const std::function<void(int)>& onCommit, const std::function<void()>& volta) {
  db::TDatabase* database = tabela.Database();
  if (database == nullptr) db::DatabaseError("Unknown database '" + tabela.DatabaseName() + "'", &tabela);
  TGravacaoEditor gravacao(*database);
  try {
    muda();
    tabela.ApplyUpdates();
    if (onCommit) onCommit(tipo);
    gravacao.Commit();
  } catch (...) {
    // Undone before the form is put back.
    gravacao.Rollback();
    try {
      volta();
    } catch (...) {
      // the change's own error goes on
    }
    throw;
  }
  tabela.CommitUpdates();
}

}  // namespace

void GravaTabela(db::TQuery& tabela, const std::function<void(int)>& onCommit, const std::function<void()>& altera) {
  AplicaNaTabela(
      tabela,
      [&] {
        if (tabela.State() == db::dsEdit || tabela.State() == db::dsInsert) tabela.Post();
      },
      0, onCommit, altera);
}

void ExcluiDaTabela(db::TQuery& tabela, const std::function<void(int)>& onCommit,
                    const std::function<void()>& cancela) {
  AplicaNaTabela(tabela, [&] { tabela.Delete(); }, 1, onCommit, cancela);
}
