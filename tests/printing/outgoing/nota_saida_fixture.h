// The outgoing-invoice layouts on the host database stand-in: the host's
// billed-invoice form on a fresh database, invoices from the builder, the
// printer setup answered from a list, the message boxes recorded, and the
// pages looked up by line and column.
#pragma once

#include <filesystem>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/U_Nota_Faturada.h"
#include "platform/db/dbtables.h"
#include "platform/db/session.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/testdriver.h"
#include "tests/host/notas_fixture.h"
#include "tests/support/paginas.h"
#include "tests/support/test_hostdb.h"

namespace saidatest {

using notas_teste::TChavesNota;
using notas_teste::TNota;

class NotaSaidaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base.SetDatabaseName("Data_Base");
    base.SetHandle(sessao.get());
    ui::Application->SetDialogDriver(&dialogos);
    char modelo[] = "/tmp/quelm-saida-XXXXXX";
    ASSERT_NE(mkdtemp(modelo), nullptr);
    pasta = modelo;
  }
  void TearDown() override {
    form.reset();
    ui::Application->SetDialogDriver(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(pasta, ec);
  }

  TChavesNota Nota(const TNota& n) { return construtor.Nota(n); }
  // The invoices selected (CHAVE 0) and the form opened on the first one's load.
  void Seleciona(const std::vector<TChavesNota>& notas) {
    construtor.Executa(*sessao);
    Sql("DELETE FROM QUELM.CLAUSULA_IN WHERE CHAVE = 0");
    for (const TChavesNota& k : notas)
      Sql("INSERT INTO QUELM.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, " + notas_teste::Numero(k.Sequencial) + ")");
    form.reset(ui::Create<TF_Nota_Faturada>(nullptr));
    if (!notas.empty()) {
      form->AbreCarga(notas.front().Romaneio, 1);
      form->PosicionaNota(notas.front().Sequencial);
    }
    prn::TRDprint& rd = *form->RDprint;
    // the layouts print through the spooler: here a file
    rd.SpoolerCommand = "dd of=" + pasta + "/spool status=none";
    rd.PreviewFolder = pasta;
    rd.Dialogs.Setup = [this](prn::TRDprint&) {
      if (respostas.empty()) return prn::TSetupResposta::Confirmar;
      const prn::TSetupResposta r = respostas.front();
      respostas.pop_front();
      return r;
    };
  }
  // Runs the routine; true when it ended with the silent abort.
  template <class F>
  bool Roda(F rotina) {
    TF_Nota_Faturada* variavel = form.get();
    try {
      rotina(&variavel);
    } catch (const rtl::EAbort&) {
      return true;
    }
    return false;
  }

  void Sql(const std::string& sql) { sessao->Execute(sql, {}); }
  rtl::Variant Um(const std::string& sql) {
    db::ResultSet r = sessao->Execute(sql, {});
    return r.rows.empty() ? rtl::Null : r.rows[0][0];
  }
  std::string Situacao(const TChavesNota& k) {
    return Um("select situacao from quelm_mat.nota_saida where sequencial_nota_saida = " +
              notas_teste::Numero(k.Sequencial))
        .AsString();
  }
  double NumeroGravado(const TChavesNota& k) {
    return Um("select nota_saida from quelm_mat.nota_saida where sequencial_nota_saida = " +
              notas_teste::Numero(k.Sequencial))
        .AsFloat();
  }
  double Sequencia(int empresa) {
    return Um("select sequencia_nota from quelm_mat.nota_saida_sequencia where codigo_empresa = " +
              std::to_string(empresa))
        .AsFloat();
  }
  std::string Titulo(double t) {
    return Um("select numero_titulo from quelm_fin.titulo_receber where sequencial_titulo_receber = " +
              notas_teste::Numero(t))
        .AsString();
  }

  const std::vector<prn::TReport>& Relatorios() const { return form->RDprint->Reports(); }
  const prn::TPage& Pagina(std::size_t relatorio) const { return Relatorios().at(relatorio).Pages.at(0); }
  std::vector<std::string> Mensagens() const { return dialogos.Messages(); }

  db::ConnectParams params = test_hostdb::FreshDatabase();
  std::unique_ptr<db::Session> sessao = db::OpenSession(params);
  db::TDatabase base;
  notas_teste::TConstrutorNotas construtor;
  std::unique_ptr<TF_Nota_Faturada> form;
  ui::TScriptedDialogDriver dialogos;
  std::deque<prn::TSetupResposta> respostas;
  std::string pasta;
};

// The texts placed at a line and column of a page.
inline std::vector<std::string> Em(const prn::TPage& page, int linha, int coluna) {
  std::vector<std::string> out;
  for (const prn::TPlacement& p : page)
    if (p.Linha == linha && p.Coluna == coluna) out.push_back(p.Texto);
  return out;
}
using paginas::TextoEm;
inline bool TemNaLinha(const prn::TPage& page, int linha) {
  for (const prn::TPlacement& p : page)
    if (p.Linha == linha) return true;
  return false;
}

}  // namespace saidatest
