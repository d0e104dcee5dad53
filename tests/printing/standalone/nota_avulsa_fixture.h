// Standalone invoices on a fresh host database, the host's standalone-invoice
// form with its report writing to a file, the message boxes captured, and the
// placements of the printed pages looked up by line and column.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/U_Nota_Avulsa.h"
#include "platform/db/dbtables.h"
#include "platform/db/session.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/forms.h"
#include "platform/ui/testdriver.h"
#include "tests/host/notas_fixture.h"
#include "tests/support/paginas.h"
#include "tests/support/sessao_falhas.h"
#include "tests/support/test_hostdb.h"

namespace avulsatest {

using notas_teste::TChavesNota;
using notas_teste::TCliente;
using notas_teste::TNota;
using notas_teste::TOrigem;

class NotaAvulsaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Application->SetDialogDriver(&dialogos);
    banco.SetDatabaseName("Data_Base");
    banco.SetHandle(&falhas);
    form.reset(ui::Create<TF_Nota_Avulsa>(nullptr));
    saida = std::filesystem::temp_directory_path() / ("quelm-avulsa-" + std::to_string(::getpid()) + ".prn");
    Relatorio().UsaGerenciadorImpr = false;
    Relatorio().PortaComunicacao = saida.string();
    Relatorio().SpoolerCommand = "dd of=" + saida.string() + " status=none";
  }
  void TearDown() override {
    form.reset();
    ui::Application->SetDialogDriver(nullptr);
    std::error_code ec;
    std::filesystem::remove(saida, ec);
  }

  prn::TRDprint& Relatorio() { return *form->RDprint; }

  // A standalone invoice (number `numero`, company `empresa`) with `itens` items.
  TChavesNota Nota(double numero, int itens = 3, int empresa = 1, TNota extra = {}) {
    extra.Origem = TOrigem::Avulsa;
    extra.Numero = numero;
    extra.Itens = itens;
    extra.Empresa = empresa;
    TChavesNota k = construtor.Nota(extra);
    construtor.Executa(*sessao);
    return k;
  }
  void Seleciona(const std::vector<double>& chaves) {
    Sql("DELETE FROM QUELM.CLAUSULA_IN WHERE CHAVE = 0");
    for (double c : chaves)
      Sql("INSERT INTO QUELM.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, " + notas_teste::Numero(c) + ")");
  }
  void Sql(const std::string& sql) { sessao->Execute(sql, {}); }
  std::string Um(const std::string& sql) {
    const auto r = sessao->Execute(sql, {});
    return r.rows.empty() || r.rows[0].empty() ? std::string() : rtl::VarToStr(r.rows[0][0]);
  }
  std::string Situacao(double sequencial) {
    return Um("SELECT SITUACAO FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " +
              notas_teste::Numero(sequencial));
  }

  // Runs the routine; true when it ended with the silent abort.
  template <class F>
  bool Imprime(F rotina) {
    try {
      rotina(form.get(), form->RDprint);
    } catch (const rtl::EAbort&) {
      return true;
    }
    return false;
  }

  // The pages of the last report the run ended.
  const std::vector<prn::TPage>& Paginas() const { return form->RDprint->Pages(); }
  const prn::TPage& Pagina(int n) const { return Paginas().at(static_cast<std::size_t>(n - 1)); }
  int Relatorios() const { return static_cast<int>(form->RDprint->Reports().size()); }

  db::ConnectParams params = test_hostdb::FreshDatabase();
  // patient: a test's other user may hold a lock while a loaded machine runs it
  std::unique_ptr<db::Session> sessao = db::OpenSession(test_hostdb::Patient(params));
  SessaoFalhas falhas{*sessao};  // the layouts' session; unarmed it only forwards
  db::TDatabase banco;
  notas_teste::TConstrutorNotas construtor{900000, 1240};
  std::unique_ptr<TF_Nota_Avulsa> form;
  ui::TScriptedDialogDriver dialogos;
  std::filesystem::path saida;
};

using paginas::Em;
using paginas::TextoEm;
// The lines a text starting with `inicio` is placed on.
inline std::vector<int> LinhasCom(const prn::TPage& page, const std::string& inicio) {
  std::vector<int> out;
  for (const auto& p : page)
    if (p.Texto.rfind(inicio, 0) == 0) out.push_back(p.Linha);
  return out;
}

}  // namespace avulsatest
