/*
 * Runs the client pages' lookups with bound values, writes their cached changes and builds their
 * small controls. Each search picks the shared form or a temporary one through Forma. Those whose
 * form sets its own text on Open bind through Liga beforehand, while PesquisaSimples sets the text
 * itself and binds afterwards. ConjuntoCliente and Cliente reach the open client form through its
 * global pointer and raise when it is not there.
 */
#include "registry/client/U_Entidade2_Cliente_Pesquisa.h"

#include <cmath>
#include <memory>

#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/C_Bases.h"
#include "framework/U_Construcao.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/stdctrls.h"
#include "registry/client/U_Entidade2_Cliente.h"
#include "registry/client/U_Entidade2_Cliente_Interno.h"

namespace registry::cliente {

namespace {

// The search forms set their text and open at once; a parameter keeps its
// value while its name stays in the text, so the values are given to the
// names first.
void Liga(db::TQuery& q, const TValores& valores) {
  // Without values the form's query is left as it is.
  if (valores.empty()) return;
  rtl::TStringList nomes;
  // This text is never opened here; it only makes the parameter names exist. For values A and B it
  // reads "SELECT 1 FROM DUAL WHERE 1 = 1 AND :A IS NOT NULL AND :B IS NOT NULL"; the 1 = 1 lets
  // every name be added with the same AND.
  std::string linha = "SELECT 1 FROM DUAL WHERE 1 = 1";
  for (const auto& [nome, valor] : valores) linha += " AND :" + nome + " IS NOT NULL";
  q.Close();
  nomes.Add(linha);
  q.SetSQL(nomes);
  for (const auto& [nome, valor] : valores) q.ParamByName(nome)->SetValue(valor);
}

// A form created here belongs to propria, so the caller must keep that pointer alive until the
// search has returned. The shared form is never put in it and so is not freed.
template <class TForma>
TForma* Forma(TForma* compartilhada, std::unique_ptr<TForma>& propria, rtl::TComponent* dono) {
  if (compartilhada != nullptr) return compartilhada;
  propria.reset(ui::Create<TForma>(dono));
  return propria.get();
}

}  // namespace

rtl::Variant Pesquisa5(rtl::TComponent* dono, const std::string& sql, int resultado, int coluna, int operador,
                       const TValores& valores) {
  std::unique_ptr<TF_PesquisaGlobal5> propria;
  TF_PesquisaGlobal5* p = Forma(F_PesquisaGlobal5, propria, dono);
  // Must come before Open, which replaces the text; a name in valores that is missing from sql
  // loses its value there.
  Liga(*p->Query, valores);
  return p->Open(sql, resultado, coluna, operador, pgWordSearch, "");
}

rtl::Variant Pesquisa2(rtl::TComponent* dono, const std::string& sql, int resultado, int coluna, int operador,
                       const TValores& valores) {
  std::unique_ptr<TF_PesquisaGlobal2> propria;
  TF_PesquisaGlobal2* p = Forma(F_PesquisaGlobal2, propria, dono);
  Liga(*p->Query, valores);
  return p->Open(sql, resultado, coluna, operador, pgWordSearch);
}

rtl::Variant PesquisaSimples(rtl::TComponent* dono, const std::vector<std::string>& sql, int resultado, bool palavra,
                             const TValores& valores) {
  std::unique_ptr<TF_PesquisaGlobal> propria;
  TF_PesquisaGlobal* p = Forma(F_PesquisaGlobal, propria, dono);
  p->Query->Close();
  rtl::TStringList linhas;
  for (const std::string& l : sql) linhas.Add(l);
  p->Query->SetSQL(linhas);
  // No Liga is needed, since the final text is already set and its parameters exist.
  for (const auto& [nome, valor] : valores) p->Query->ParamByName(nome)->SetValue(valor);
  p->ResultField = resultado;
  p->WordSearch = palavra;
  return p->Open();
}

bool TeclaF3(ui::Word key) { return key == ui::VK_F3; }

void Edita(db::TDataSet* ds) {
  if (ds != nullptr && !EmEdicao(ds)) ds->Edit();
}

// The missing-database test stands outside the try, so that error leaves the cache untouched. When
// writing fails, gravacao is destroyed before the handler runs, and then CancelUpdates discards
// every pending change of q, not just the latest. A caller that wants to keep the rows for another
// attempt needs GravaJa instead.
void AplicaAgora(db::TQuery& q) {
  db::TDatabase* banco = q.Database();
  if (banco == nullptr) db::DatabaseError("Unknown database '" + q.DatabaseName() + "'", &q);
  try {
    TGravacaoEditor gravacao(*banco);
    q.ApplyUpdates();
    gravacao.Commit();
  } catch (...) {
    q.CancelUpdates();
    throw;
  }
  q.CommitUpdates();
}

// The reference is good only while the form exists, so fetch it again for each use rather than
// store it.
TF_Entidade2_Cliente& Cliente() {
  if (F_Entidade2_Cliente == nullptr) throw rtl::Exception("O cadastro de clientes não está aberto.");
  return *F_Entidade2_Cliente;
}

// Raises one message when the form is closed and another when the form has no dataset of that
// name, so callers can use the result without a null test.
db::TQuery& ConjuntoCliente(const char* nome) {
  db::TQuery* q = Cliente().Conjunto(nome);
  if (q == nullptr) throw rtl::Exception(std::string("A lista ") + nome + " não está no cadastro de clientes.");
  return *q;
}

ui::TDBEdit* EditRotulado(rtl::TComponent* dono, ui::TWinControl* pai, db::TDataSource* fonte, const char* nome,
                          const char* caption, const char* campo, int left, int top, int width) {
  // The caption sits 16 above the edit and is 13 high: with top 40 it covers 24 to 37. Leave that
  // room above top.
  framework::Rotulo(dono, pai, std::string("lbl") + nome, caption)->SetBounds(left, top - 16, width, 13);
  ui::TDBEdit* e = framework::EditCampo(dono, pai, nome, fonte, campo);
  e->SetBounds(left, top, width, 21);
  return e;
}

ui::TSpeedButton* BotaoPesquisa(rtl::TComponent* dono, ui::TWinControl* pai, const char* nome, int left, int top) {
  ui::TSpeedButton* b = framework::Botao(dono, pai, nome, "...");
  b->SetBounds(left, top, 23, 22);
  return b;
}

ui::TDBText* TextoCampo(rtl::TComponent* dono, ui::TWinControl* pai, const char* nome, db::TDataSource* fonte,
                        const char* campo, int left, int top, int width) {
  auto* t = ui::New<ui::TDBText>(dono, nome, pai);
  t->SetDataSource(fonte);
  t->SetDataField(campo);
  t->Font().Color = ui::clNavy;
  t->Font().Style = ui::fsBold;
  t->SetBounds(left, top, width, 17);
  return t;
}

// Each button is 90 wide with a gap of 4: from left 8 they start at 8, 102, 196 and 290. The
// result keeps the order of botoes, so callers may pick buttons by index.
std::vector<ui::TSpeedButton*> Botoes(rtl::TComponent* dono, ui::TWinControl* pai,
                                      const std::vector<std::pair<const char*, const char*>>& botoes, int left,
                                      int top) {
  std::vector<ui::TSpeedButton*> out;
  for (const auto& [nome, caption] : botoes) {
    ui::TSpeedButton* b = framework::Botao(dono, pai, nome, caption);
    b->SetBounds(left, top, 90, 24);
    left += 94;
    out.push_back(b);
  }
  return out;
}

}  // namespace registry::cliente

namespace registry::cliente {

// Cuts the fraction toward zero instead of rounding: 12.9 gives "12" and -3.7 gives "-3". Going
// through long long keeps decimals out of the text; the number has to fit that type.
std::string Inteiro(const rtl::Variant& v) { return std::to_string(static_cast<long long>(std::trunc(Numero(v)))); }

}  // namespace registry::cliente
