// quelm-host print over the recording build of the exports, one export per
// argument kind: the host chooses the documents by key, fills its form and
// hands over its form, dataset and report pointers; the recording routine
// receives exactly those ("arguments: ..." written by the host, "received:
// ..." by the routine).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/db/session.h"
#include "tests/host/dados_demo.h"
#include "tests/host/notas_fixture.h"
#include "tests/support/processo.h"
#include "tests/support/test_hostdb.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using notas_teste::Numero;

struct Execucao {
  processo::TFim status;
  std::string saida, erros;
};

class QuelmHostSonda : public ::testing::Test {
 protected:
  void SetUp() override {
    dados_demo::Carrega(*sessao_);
    pasta_ = fs::path(::testing::TempDir()) / ("quelm-host-sonda-" + std::to_string(::getpid()));
    fs::create_directories(pasta_);
  }
  void TearDown() override { fs::remove_all(pasta_); }

  Execucao Roda(std::vector<std::string> args, const std::vector<std::string>& variaveis = {}) {
    for (const std::string& a : test_hostdb::HostConnection(params_, QUELM_PLUGIN_SONDA)) args.push_back(a);
    for (const std::string& a : {std::string("--trace"), std::string("--preview"), (pasta_ / "preview").string()})
      args.push_back(a);
    args.insert(args.begin(), QUELM_HOST_SONDA);
    std::vector<std::string> ambiente;
    for (char** e = environ; *e != nullptr; ++e) ambiente.emplace_back(*e);
    ambiente.emplace_back("QUELM_SONDA_ECO=1");
    ambiente.insert(ambiente.end(), variaveis.begin(), variaveis.end());
    const processo::TExecucao e = processo::Roda(args, pasta_, "quelm-host", ambiente);
    Execucao r;
    r.status = e.fim;
    r.saida = e.saida;
    r.erros = e.erros;
    return r;
  }
  std::string Um(const std::string& sql) {
    const auto r = sessao_->Execute(sql, {});
    return r.rows.empty() ? std::string() : rtl::VarToStr(r.rows[0][0]);
  }

  struct Caso {
    std::string exportacao;
    std::vector<std::string> chaves;
    bool referencia;  // the address of a host variable, and what it holds
    // The recording routine prints nothing: only the report the host opens
    // and closes itself around a certificate or guide reaches the preview.
    bool previa = false;
  };
  // One document of each kind stored, and the export of each kind with its keys.
  std::vector<Caso> Casos() {
    notas_teste::TConstrutorNotas construtor;
    notas_teste::TNota faturada;
    const auto f1 = construtor.Nota(faturada);
    faturada.Romaneio = f1.Romaneio;
    faturada.Empresa = 2;
    const auto f2 = construtor.Nota(faturada);
    notas_teste::TNota boletos;
    boletos.Titulos = 0;
    boletos.Boletos = 2;
    const auto b = construtor.Nota(boletos);
    notas_teste::TNota avulsa;
    avulsa.Origem = notas_teste::TOrigem::Avulsa;
    const auto a = construtor.Nota(avulsa);
    notas_teste::TNota servico;
    servico.Origem = notas_teste::TOrigem::Servico;
    const auto s = construtor.Nota(servico);
    const auto d = construtor.Devolucao({});
    construtor.Executa(*sessao_);
    return {
        {"ex_impressao_certificado_sanitario_quorvel", {"7001"}, true, true},
        {"ex_sonda_guia", {"7001"}, true, true},
        {"ex_sonda_duplicata", {Numero(f1.Sequencial)}, true},
        {"ex_sonda_nota_saida", {Numero(f1.Sequencial), Numero(f2.Sequencial)}, true},
        {"ex_sonda_boleto", {Numero(b.Boletos[0]), Numero(b.Boletos[1])}, true},
        {"ex_sonda_nota_avulsa", {Numero(a.Sequencial)}, false},
        {"ex_sonda_nota_servico", {Numero(s.Sequencial)}, false},
        {"ex_sonda_devolucao", {Numero(d.Id)}, false},
    };
  }

  db::ConnectParams params_ = test_hostdb::FreshDatabase();
  std::unique_ptr<db::Session> sessao_ = db::OpenSession(params_);
  fs::path pasta_;
};

TEST_F(QuelmHostSonda, EachArgumentKindHandsTheHostsPointersToItsRoutineUnchanged) {
  const std::vector<Caso> casos = Casos();
  const std::regex referencia("0x[0-9a-f]+ -> 0x[0-9a-f]+(, 0x[0-9a-f]+ -> 0x[0-9a-f]+)?");
  const std::regex direta("0x[0-9a-f]+, 0x[0-9a-f]+");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.exportacao);
    std::vector<std::string> args = {"print", c.exportacao};
    args.insert(args.end(), c.chaves.begin(), c.chaves.end());
    const Execucao r = Roda(args);
    ASSERT_EQ(r.status, c.previa ? 0 : 1) << r.erros << r.saida;
    EXPECT_EQ(r.saida.find("nothing was printed") == std::string::npos, c.previa) << r.saida;
    std::smatch passados, recebidos;
    ASSERT_TRUE(std::regex_search(r.saida, passados, std::regex("arguments: (.*)\n"))) << r.saida;
    ASSERT_TRUE(std::regex_search(r.saida, recebidos, std::regex("received: (.*)\n"))) << r.saida;
    EXPECT_EQ(recebidos[1].str(), passados[1].str());
    EXPECT_TRUE(std::regex_match(passados[1].str(), c.referencia ? referencia : direta)) << passados[1].str();
  }
  // The host clears its selection lists after the call.
  EXPECT_EQ(Um("SELECT COUNT(*) FROM QUELM.CLAUSULA_IN_SESSAO"), "0");
}

// Whatever the kind of the export, a text its report refuses is named on
// the error output, with its page, line and column.
TEST_F(QuelmHostSonda, EveryKindNamesTheTextsItsFormCannotHold) {
  for (const Caso& c : Casos()) {
    if (c.exportacao.rfind("ex_sonda_", 0) != 0) continue;
    SCOPED_TRACE(c.exportacao);
    std::vector<std::string> args = {"print", c.exportacao};
    args.insert(args.end(), c.chaves.begin(), c.chaves.end());
    const Execucao r = Roda(args, {"QUELM_SONDA_FORA=1"});
    ASSERT_EQ(r.status, 0) << r.erros << r.saida;
    const std::regex recusa("quelm-host: " + c.exportacao +
                            ": not printed, the form cannot hold it: page 1, line 1, column [0-9]+: "
                            "\"FORA DA PAGINA\" \\(Erro #09 - \\(POSI[^)]*\\) Linha 1, Coluna [0-9]+\\)\n");
    EXPECT_TRUE(std::regex_search(r.erros, recusa)) << r.erros;
  }
}

TEST_F(QuelmHostSonda, ADocumentThatIsNotThereIsToldAndNothingIsCalled) {
  for (const char* exportacao : {"ex_sonda_nota_saida", "ex_sonda_nota_avulsa", "ex_sonda_devolucao"}) {
    SCOPED_TRACE(exportacao);
    const Execucao r = Roda({"print", exportacao, "424242"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.erros.find("424242"), std::string::npos) << r.erros;
    EXPECT_EQ(r.saida.find("received:"), std::string::npos);
  }
  const Execucao r = Roda({"print", "ex_sonda_boleto"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.erros.find("SEQUENCIAL_TITULO_RECEBER"), std::string::npos) << r.erros;
}

}  // namespace
