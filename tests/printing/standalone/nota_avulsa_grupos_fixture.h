// The standalone-invoice layouts' tests: a fresh host database with the
// "Data_Base" connection, the host's standalone-invoice form, a report that
// prints into a file, the dialogs scripted, invoices from the fixture
// builder selected under CHAVE 0, and placements looked up by page, line and
// column.
#pragma once

#include <filesystem>
#include <unistd.h>
#include <cstdlib>
#include <memory>
#include <ostream>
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

namespace prn {
inline void PrintTo(const TPlacement& p, std::ostream* os) {
  *os << "{" << p.Linha << ", " << p.Coluna << ", \"" << p.Texto << "\", " << p.Formatos << "}";
}
}  // namespace prn

namespace avulsagrupos {

using notas_teste::TChavesNota;
using notas_teste::TNota;
using notas_teste::TOrigem;

class NotaAvulsaGruposTest : public ::testing::Test {
 protected:
  void SetUp() override {
    params = test_hostdb::FreshDatabase();
    // patient: a test's other user may hold a lock while a loaded machine runs it
    sessao = db::OpenSession(test_hostdb::Patient(params));
    base = std::make_unique<db::TDatabase>(nullptr);
    base->SetDatabaseName("Data_Base");
    falhas = std::make_unique<SessaoFalhas>(*sessao);
    base->SetHandle(falhas.get());
    ui::Application->SetDialogDriver(&dialogos);
    char modelo[] = "/tmp/quelm-avulsa-XXXXXX";
    ASSERT_NE(mkdtemp(modelo), nullptr);
    pasta = modelo;
    rd.UsaGerenciadorImpr = false;
    rd.PortaComunicacao = pasta + "/lpt1";
    rd.PreviewFolder = pasta;
    form.reset(ui::Create<TF_Nota_Avulsa>(nullptr));
  }
  void TearDown() override {
    form.reset();
    ui::Application->SetDialogDriver(nullptr);
    base.reset();
    falhas.reset();
    sessao.reset();
    std::error_code ec;
    std::filesystem::remove_all(pasta, ec);
  }

  void Sql(const std::string& sql) { sessao->Execute(sql, {}); }
  std::string Um(const std::string& sql) {
    const auto r = sessao->Execute(sql, {});
    return r.rows.empty() || r.rows[0].empty() ? std::string() : rtl::VarToStr(r.rows[0][0]);
  }

  // A standalone invoice of the company with n items (product rows, kind "P").
  TChavesNota Nota(int itens, int empresa = 1, double numero = 0) {
    TNota n;
    n.Origem = TOrigem::Avulsa;
    n.Empresa = empresa;
    n.Itens = itens;
    n.Numero = numero;
    TChavesNota k = construtor.Nota(n);
    construtor.Executa(*sessao);
    Sql("UPDATE QUELM_MAT.ITEM_NOTA_SERVICO SET TIPO = 'P' WHERE SEQUENCIAL_NOTA_SAIDA = " +
        notas_teste::Numero(k.Sequencial));
    return k;
  }
  void Seleciona(const std::vector<double>& chaves) {
    Sql("DELETE FROM QUELM.CLAUSULA_IN WHERE CHAVE = 0");
    for (double c : chaves)
      Sql("INSERT INTO QUELM.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, " + notas_teste::Numero(c) + ")");
  }
  std::string Situacao(const TChavesNota& k) {
    return Um("SELECT SITUACAO FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " +
              notas_teste::Numero(k.Sequencial));
  }
  std::string NumeroNota(const TChavesNota& k) {
    return Um("SELECT NOTA_SAIDA FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " +
              notas_teste::Numero(k.Sequencial));
  }
  std::string Sequencia(int empresa = 1) {
    return Um("SELECT SEQUENCIA_NOTA FROM QUELM_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = " +
              std::to_string(empresa));
  }
  std::string Titulo(double id) {
    return Um("SELECT NUMERO_TITULO FROM QUELM_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " +
              notas_teste::Numero(id));
  }

  // The pages of the last report ended.
  const std::vector<prn::TPage>& Paginas() const { return rd.Reports().back().Pages; }
  const prn::TPage& Pagina(int n) const { return Paginas().at(static_cast<std::size_t>(n - 1)); }

  db::ConnectParams params;
  std::unique_ptr<db::Session> sessao;
  std::unique_ptr<SessaoFalhas> falhas;  // the library's connection ("Data_Base")
  std::unique_ptr<db::TDatabase> base;
  ui::TScriptedDialogDriver dialogos;
  std::string pasta;
  prn::TRDprint rd;
  std::unique_ptr<TF_Nota_Avulsa> form;
  notas_teste::TConstrutorNotas construtor;
};

using paginas::Em;
using paginas::TextoEm;
inline prn::TFormatos FormatosEm(const prn::TPage& page, int linha, int coluna) {
  auto v = Em(page, linha, coluna);
  return v.empty() ? 0xFFFF : v[0].Formatos;
}
inline bool LinhaVazia(const prn::TPage& page, int linha) {
  for (const auto& p : page)
    if (p.Linha == linha) return false;
  return true;
}
// How many texts of the page begin with `inicio`.
inline int Comecam(const prn::TPage& page, const std::string& inicio) {
  int n = 0;
  for (const auto& p : page)
    if (p.Texto.rfind(inicio, 0) == 0) ++n;
  return n;
}

}  // namespace avulsagrupos
