// The return exports as a user reaches them: quelm-host print on the demo
// returns into a preview folder, the library loaded as the host loads it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/U_Exportacoes.h"
#include "platform/db/session.h"
#include "platform/rtl/variant.h"
#include "tests/host/dados_demo.h"
#include "tests/support/processo.h"
#include "tests/support/test_hostdb.h"

namespace {

namespace fs = std::filesystem;

std::string Le(const fs::path& arquivo) {
  std::ifstream in(arquivo, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Execucao {
  processo::TFim status;
  std::string saida, erros;
};

class QuelmHostDevolucao : public ::testing::Test {
 protected:
  void SetUp() override {
    dados_demo::Carrega(*sessao_);
    pasta_ = fs::path(::testing::TempDir()) / ("quelm-host-devolucao-" + std::to_string(::getpid()));
    fs::remove_all(pasta_);
    fs::create_directories(pasta_);
  }
  void TearDown() override { fs::remove_all(pasta_); }

  // quelm-host with the arguments; with `tmpdir`, its temporary folder.
  Execucao Roda(std::vector<std::string> args, const fs::path& tmpdir = {}) {
    for (const std::string& a : test_hostdb::HostConnection(params_, QUELM_PLUGIN)) args.push_back(a);
    args.insert(args.begin(), QUELM_HOST);
    std::vector<std::string> ambiente;
    if (!tmpdir.empty()) {
      ambiente.push_back("TMPDIR=" + tmpdir.string());
      for (char** v = environ; *v != nullptr; ++v)
        if (std::string(*v).rfind("TMPDIR=", 0) != 0) ambiente.emplace_back(*v);
    }
    const processo::TExecucao e = processo::Roda(args, pasta_, "quelm-host", ambiente);
    Execucao r;
    r.status = e.fim;
    r.saida = e.saida;
    r.erros = e.erros;
    return r;
  }
  std::string Situacao(const std::string& id) {
    db::ResultSet r =
        sessao_->Execute("SELECT SITUACAO FROM QUELM_VEN.DEVOLUCAO_CLIENTE WHERE ID_DEVOLUCAO_CLIENTE = " + id, {});
    return r.rows.empty() ? std::string() : r.rows[0][0].AsString();
  }

  db::ConnectParams params_ = test_hostdb::FreshDatabase();
  std::unique_ptr<db::Session> sessao_ = db::OpenSession(params_);
  fs::path pasta_;
};

// Each export prints a demo return into the preview, its dialogs taking the
// defaults a new user gets, and marks nothing.
TEST_F(QuelmHostDevolucao, EveryReturnExportPrintsADemoReturnIntoThePreviewAndMarksNothing) {
  struct Caso {
    const char* exportacao;
    const char* devolucao;
    const char* texto;
  };
  const Caso casos[] = {
      {"ex_impressao_nota_devolucao_pendax", "600105", "DESCONTO PROMOCIONAL.....:  2.00%"},
      {"ex_impressao_nota_devolucao_pendaxgi", "600112", "CORTE BOVINO CONGELADO 15"},
      {"ex_impressao_nota_devolucao_quorvel_castrelo", "600119", "DEVOLUCAO PARCIAL DO PEDIDO."},
      {"ex_impressao_nota_devolucao_quorvel_bruvane", "600126", "12.00%"},
      {"ex_impressao_nota_devolucao_quorvel", "600105", "DESCONTO CONCEDIDO.......:  1.50%"},
      {"ex_impressao_nota_devolucao_quorvel_continuo", "600126", "MONTEVIDEO"},
      {"ex_ImpressaoNotaDevolucaoUlmacenta", "600105", "TRANSPORTE. CONFERIDA NA PORTARIA."},
      {"ex_impressao_nota_devolucao_drusenval", "600119", "DEVOLUCAO PARCIAL DO PEDIDO."},
      {"ex_ImpressaoNotaDevolucaoPelvo", "600112", "JOSE CARLOS DA SILVA"},
      {"ex_impressao_nota_devolucao_quorvel_novalgo", "610105", "DE TRANSPORTE....           "},
      {"ex_impressao_nota_devolucao_quorvel_oskaveli", "610112", "JOSE CARLOS DA SILVA"},
      {"ex_impressao_nota_devolucao_hestowinnorte", "610112", "CREDITO DE ICMS NA D"},
      {"ex_impressao_nota_devolucao_mervaso", "610112", "Nat. Op. Base Calculo ICMS"},
      {"ex_impressao_nota_devolucao_ludovena", "610105", "A TRANSPORTAR....    "},
      {"ex_ImpressaoNotaDevolucaoLudovenaNovo", "610112", "CODIGO DO POSTO FISCAL: 0101"},
      {"ex_impressao_nota_devolucao_kelvorine", "610105", "DE TRANSPORTE .....  "},
      {"ex_impressao_nota_devolucao_marvique", "610105", "Folha 01 / 02 - Continua..."},
      {"ex_impressao_nota_devolucao_varnholt", "610105", "Folha 01 / 03 - Continua..."},
      {"ex_impressao_nota_devolucao_tirolanz", "610105", "01 / 02"},
      {"ex_impressao_nota_devolucao_caspelune", "610119", "FAZENDA BOA ESPERANCA-ESTRADA VICINAL KM 7"},
  };
  size_t devolucoes = 0;
  for (const TExportacao& e : kExportacoesImpressao) devolucoes += e.Tipo == TTipoExportacao::Devolucao;
  EXPECT_EQ(std::size(casos), devolucoes);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.exportacao);
    const fs::path preview = pasta_ / "preview";
    const Execucao r = Roda({"print", c.exportacao, c.devolucao, "--preview", preview.string()});
    ASSERT_EQ(r.status, 0) << r.erros << r.saida;
    EXPECT_NE(r.saida.find("---- " + std::string(c.exportacao) + ": page 1 of "), std::string::npos) << r.saida;
    EXPECT_NE(r.saida.find(c.texto), std::string::npos) << r.saida;
    EXPECT_EQ(Le(preview / (std::string(c.exportacao) + ".pdf")).rfind("%PDF", 0), 0u);
    EXPECT_EQ(Situacao(c.devolucao), "G");
  }
}

// Company 6 selected through the Pendax export: the Pendax Quimica form.
TEST_F(QuelmHostDevolucao, ThePendaxExportHandsCompany6ToItsOwnForm) {
  const Execucao r =
      Roda({"print", "ex_impressao_nota_devolucao_pendax", "600133", "--preview", (pasta_ / "p").string()});
  EXPECT_NE(r.saida.find("page 1 of 1"), std::string::npos) << r.saida << r.erros;
  EXPECT_NE(r.saida.find("OBSERVACAO 0001"), std::string::npos);
  EXPECT_NE(r.erros.find("silent abort"), std::string::npos) << r.erros;
  EXPECT_EQ(Situacao("600133"), "G");
}

// A return whose delivery fails leaves its entry invoice's number and the
// company's sequence as they were: the company's next return takes 1001,
// once, and the failed one the number after it.
TEST_F(QuelmHostDevolucao, AReturnWhoseDeliveryFailsKeepsNoNumberAndTheNextTakes1001Once) {
  const auto estado = [&] {
    std::string s;
    for (const char* sql :
         {"SELECT D.ID_DEVOLUCAO_CLIENTE, D.SITUACAO, D.NUMERO_NOTA_ENTRADA, E.NOTA_ENTRADA FROM "
          "QUELM_VEN.DEVOLUCAO_CLIENTE D, QUELM_MAT.NOTA_ENTRADA E WHERE E.SEQUENCIAL_NOTA_ENTRADA = "
          "D.SEQUENCIAL_NOTA_ENTRADA AND D.ID_DEVOLUCAO_CLIENTE IN (610105, 610112) ORDER BY 1",
          "SELECT CODIGO_EMPRESA, SEQUENCIA_NOTA FROM QUELM_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 1"})
      for (const auto& linha : sessao_->Execute(sql, {}).rows) {
        for (const rtl::Variant& v : linha) s += rtl::VarToStr(v) + " ";
        s += "\n";
      }
    return s;
  };
  const std::string antes = estado();
  ASSERT_EQ(antes, "610105 G  104 \n610112 G  111 \n1 1000 \n");
  const Execucao falha = Roda({"print", "ex_impressao_nota_devolucao_ludovena", "610105", "--port",
                               (pasta_ / "falta" / "porta").string()});
  EXPECT_EQ(falha.status, 1) << falha.erros;
  EXPECT_NE(falha.erros.find("Não foi possível abrir a porta"), std::string::npos) << falha.erros;
  EXPECT_NE(falha.saida.find("document 610105: not printed\n"), std::string::npos) << falha.saida;
  EXPECT_EQ(estado(), antes);
  const Execucao outra =
      Roda({"print", "ex_impressao_nota_devolucao_ludovena", "610112", "--port", (pasta_ / "F").string()});
  ASSERT_EQ(outra.status, 0) << outra.erros;
  EXPECT_EQ(estado(), "610105 G  104 \n610112 I 1001 1001 \n1 1001 \n");
  const Execucao denovo =
      Roda({"print", "ex_impressao_nota_devolucao_ludovena", "610105", "--port", (pasta_ / "F2").string()});
  ASSERT_EQ(denovo.status, 0) << denovo.erros;
  EXPECT_EQ(estado(), "610105 I 1002 1002 \n610112 I 1001 1001 \n1 1002 \n");
}

// One clerk's return printed from one temporary folder (A), then reprinted
// to a full device from it, and from another folder (B), then reprinted
// well from A, again from A, and from B: each kept copy is refused once
// from the folder that does not keep it, and settled, file and record, by
// the return's print from the one that does. Nothing is left.
TEST_F(QuelmHostDevolucao, AReturnsKeptCopiesAreSettledFromTheFoldersThatKeepThem) {
  const fs::path a = pasta_ / "a", b = pasta_ / "b", porta = pasta_ / "porta";
  fs::create_directories(a);
  fs::create_directories(b);
  const std::string recusado = "notice: O registro de uma impressão anterior do número 1001 nomeia \"";
  struct Passo {
    const char* nome;
    fs::path pasta;
    bool cheia;          // to /dev/full: stored as printed, not delivered
    const fs::path* de;  // the folder whose kept copy it refuses; none: it tells nothing
  };
  const Passo passos[] = {
      {"printed from A", a, false, nullptr},          {"to a full device from A", a, true, nullptr},
      {"to a full device from B", b, true, &a},       {"reprinted from A", a, false, &b},
      {"reprinted from A again", a, false, nullptr}, {"reprinted from B", b, false, nullptr},
  };
  for (const Passo& p : passos) {
    SCOPED_TRACE(p.nome);
    const Execucao r = Roda({"print", "ex_impressao_nota_devolucao_ludovena", "610105", "--port",
                             p.cheia ? std::string("/dev/full") : porta.string()},
                            p.pasta);
    EXPECT_EQ(r.status, p.cheia ? 1 : 0) << r.erros;
    if (p.cheia) {
      EXPECT_NE(r.saida.find("document 610105 (number 1001): stored as printed, not delivered"), std::string::npos)
          << r.saida;
    }
    const std::size_t aviso = r.saida.find("notice: ");
    if (p.de == nullptr) {
      EXPECT_EQ(aviso, std::string::npos) << r.saida;
      continue;
    }
    EXPECT_EQ(r.saida.find(recusado + fs::canonical(*p.de).string() + "/quelm-spool-"), aviso) << r.saida;
    EXPECT_EQ(r.saida.find("notice: ", aviso + 1), std::string::npos) << r.saida;
  }
  EXPECT_EQ(rtl::VarToStr(sessao_->Execute("SELECT COUNT(*) FROM QUELM_MAT.NOTA_SAIDA_ENTREGA", {}).rows.at(0).at(0)),
            "0");
  EXPECT_TRUE(fs::is_empty(a)) << fs::directory_iterator(a)->path();
  EXPECT_TRUE(fs::is_empty(b)) << fs::directory_iterator(b)->path();
}

}  // namespace
