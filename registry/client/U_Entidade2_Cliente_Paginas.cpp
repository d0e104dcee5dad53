/*
 * Holds the helpers the client pages call for searching, saving, asking and building controls. The
 * searches use the shared form when there is one and otherwise a temporary one that lasts for the
 * call. A page saves the client with GravaClienteAntes before it touches a sub-record, and writes
 * its cached list with GravaJa.
 */
#include "registry/client/U_Entidade2_Cliente_Paginas.h"

#include <memory>

#include "framework/C_Bases.h"
#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/U_Construcao.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "registry/client/U_Entidade2_Cliente.h"

namespace registry::cliente {

// The temporary form is freed when the function returns, after Open has given its result.
rtl::Variant Pesquisa5(rtl::TComponent* dono, const std::string& sql, int resultado, int coluna, int operador) {
  std::unique_ptr<TF_PesquisaGlobal5> propria;
  TF_PesquisaGlobal5* pesquisa = F_PesquisaGlobal5;
  if (pesquisa == nullptr) {
    propria.reset(ui::Create<TF_PesquisaGlobal5>(dono));
    pesquisa = propria.get();
  }
  return pesquisa->Open(sql, resultado, coluna, operador, pgWordSearch, "");
}

rtl::Variant PalavraChave(rtl::TComponent* dono, const rtl::TStringList& sql, int resultado,
                          const std::vector<std::pair<std::string, rtl::Variant>>& binds) {
  std::unique_ptr<TF_PesquisaGlobal> propria;
  TF_PesquisaGlobal* pesquisa = F_PesquisaGlobal;
  if (pesquisa == nullptr) {
    propria.reset(ui::Create<TF_PesquisaGlobal>(dono));
    pesquisa = propria.get();
  }
  // The order matters: the parameters come from the text, so SetSQL has to precede the binding,
  // and everything must be set before Open.
  pesquisa->Query->Close();
  pesquisa->Query->SetSQL(sql);
  for (const auto& [nome, valor] : binds) pesquisa->Query->ParamByName(nome)->SetValue(valor);
  pesquisa->ResultField = resultado;
  pesquisa->WordSearch = true;
  return pesquisa->Open();
}


// With no edit under way it returns true without saving; otherwise the answer is that of
// GravaDados.
bool GravaClienteAntes(TF_Entidade2_Cliente& f) { return !f.Editando() || f.GravaDados(); }

void Reabre(db::TQuery* q, const char* parametro, const rtl::Variant& valor) {
  if (q == nullptr) return;
  q->Close();
  q->ParamByName(parametro)->SetValue(valor);
  q->Open();
}

// The cache is cleared only after the commit. An error in ApplyUpdates or Commit skips
// CommitUpdates, so the rows stay pending, unlike AplicaAgora, which drops them.
void GravaJa(db::TQuery& q) {
  db::TDatabase* banco = q.Database();
  if (banco == nullptr) db::DatabaseError("Unknown database '" + q.DatabaseName() + "'", &q);
  {
    TGravacaoEditor gravacao(*banco);
    q.ApplyUpdates();
    gravacao.Commit();
  }
  q.CommitUpdates();
}

// Any answer other than Yes counts as no.
bool Pergunta(const std::string& texto) {
  return ui::MessageDlg(texto, ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes;
}

ui::TSpeedButton* BotaoPagina(TF_Entidade2_Cliente& f, ui::TWinControl* pai, const char* nome, const char* caption,
                              int left, int top, std::function<void()> clique, const char* hint) {
  auto* b = framework::Botao(&f, pai, nome, caption, hint);
  b->SetBounds(left, top, 80, 22);
  // The handler drops Sender, and whatever clique captures by reference must live as long as the
  // button.
  b->OnClick = [clique = std::move(clique)](rtl::TObject*) { clique(); };
  return b;
}

// "Q_Bloqueio" looks up "dsQ_Bloqueio"; the result is null when no such data source exists, so
// callers must allow for that.
db::TDataSource* FonteDe(TF_Entidade2_Cliente& f, const std::string& conjunto) {
  return dynamic_cast<db::TDataSource*>(f.FindComponent("ds" + conjunto));
}

}  // namespace registry::cliente
