/*
 * Runs SQL given as a list of lines on a database, and wraps a caller's step in a transaction.
 * Each statement function has Prepara build and bind a fresh query, then executes or opens it;
 * Abre hands the open query to its caller, while the others release it on return. The two
 * transaction functions test the same condition: one warns the user and aborts, the other throws
 * before the step is run.
 */
#include "printing/kit/transacao.h"

#include <memory>

#include "platform/db/dbtables.h"
#include "platform/db/transaction.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"

namespace kit {

namespace {

std::unique_ptr<db::TQuery> Prepara(db::TDatabase& db, const std::vector<std::string>& linhas,
                                    const TParametros& parametros) {
  auto q = std::make_unique<db::TQuery>(nullptr);
  q->SetDatabaseName(db.DatabaseName());
  q->SQL().BeginUpdate();
  for (const std::string& l : linhas) q->SQL().Add(l);
  q->SQL().EndUpdate();
  // The statement text has to be complete by now, because each value goes to a parameter looked up
  // by name in it.
  for (const auto& [nome, valor] : parametros) {
    db::TParam* p = q->ParamByName(nome);
    if (valor.IsNumeric())
      p->SetAsFloat(valor.AsFloat());
    else if (valor.IsNull() || valor.IsEmpty())
      p->SetValue(rtl::Null);
    else
      p->SetAsString(valor.AsString());
  }
  return q;
}

}  // namespace

int64_t Executa(db::TDatabase& db, const std::vector<std::string>& linhas, const TParametros& parametros) {
  auto q = Prepara(db, linhas, parametros);
  q->ExecSQL();
  return q->RowsAffected();
}

rtl::Variant Valor(db::TDatabase& db, const std::vector<std::string>& linhas, const TParametros& parametros) {
  auto q = Prepara(db, linhas, parametros);
  q->Open();
  // No row gives Null, so a caller can't tell that case from a row whose first column is null.
  if (q->Eof()) return rtl::Null;
  return q->Fields(0)->Value();
}

std::unique_ptr<db::TQuery> Abre(db::TDatabase& db, const std::vector<std::string>& linhas,
                                 const TParametros& parametros, int lote) {
  auto q = Prepara(db, linhas, parametros);
  // The step size is set before Open so that it already holds for the first read.
  if (lote > 0) q->FetchRows = lote;
  q->Open();
  q->First();
  return q;
}

std::vector<rtl::Variant> Valores(db::TDatabase& db, const std::vector<std::string>& linhas,
                                  const TParametros& parametros) {
  auto q = Prepara(db, linhas, parametros);
  q->Open();
  std::vector<rtl::Variant> out;
  for (; !q->Eof(); q->Next()) out.push_back(q->Fields(0)->Value());
  return out;
}

const char* const kTransacaoAberta =
    "Há uma transação em aberto na conexão com o banco de dados. Conclua-a antes de imprimir.";

void VerificaSemTransacao(db::TDatabase& db) {
  if (!db.InTransaction()) return;
  ui::MessageDlg(kTransacaoAberta, ui::TMsgDlgType::mtWarning, ui::mbOK);
  rtl::Abort();
}

void TransacaoPropria(db::TDatabase& db, const std::function<void()>& passo) {
  if (db.InTransaction()) throw rtl::Exception(kTransacaoAberta);
  // Rolled back unless committed; a failing rollback leaves the step's error
  // as the one that goes on.
  db::TTransactionGuard trabalho(db);
  passo();
  trabalho.Commit();
}

}  // namespace kit
