// The numbered print under a failing server, printer or port: the invoice is
// numbered, marked and delivered whole or not at all. After a failure the
// sequence, the invoice's number, its titles, its state and its order's
// print date are as before, the run tells the error, and the lock waits
// and lost connections are told in the registry's words, naming what was
// not printed.
#include <filesystem>
#include <regex>
#include <string>

#include "framework/U_Concorrencia.h"
#include "printing/outgoing/rotinas.h"
#include "tests/printing/outgoing/nota_saida_fixture.h"
#include "tests/support/sessao_falhas.h"

namespace saidatest {
namespace {

class FalhasTest : public NotaSaidaTest {
 protected:
  void SetUp() override {
    NotaSaidaTest::SetUp();
    base.SetHandle(&falhas);
  }
  void TearDown() override {
    NotaSaidaTest::TearDown();
    base.SetHandle(nullptr);
  }
  TChavesNota UmaNota(int titulos = 3) {
    TNota n;
    n.Itens = 1;
    n.Titulos = titulos;
    return Nota(n);
  }
  // Runs the Ulmacenta print; the error it ends with ("" when none).
  std::string Imprime(bool hestowinNorte = false) {
    TF_Nota_Faturada* variavel = form.get();
    try {
      if (hestowinNorte)
        impressao_nota_saida_hestowinnorte(&variavel);
      else
        ImpressaoNotaSaidaUlmacenta(&variavel);
    } catch (const std::exception& e) {
      return e.what();
    }
    return {};
  }
  // Everything the print may write, as it stands.
  std::string Estado(const TChavesNota& k) {
    std::string s = Situacao(k) + " " + rtl::FloatToStr(NumeroGravado(k)) + " " + rtl::FloatToStr(Sequencia(1));
    for (double t : k.Titulos) s += " " + Titulo(t);
    s += " " + rtl::VarToStr(Um("SELECT P.DATA_IMPRESSAO_NOTA FROM QUELM_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = " +
                                notas_teste::Numero(k.Pedido)));
    s += " " +
         rtl::VarToStr(Um("SELECT DOCUMENTO FROM QUELM_VEN.CONTA_CORRENTE_ENTIDADE WHERE SEQUENCIAL_NOTA_SAIDA = " +
                          notas_teste::Numero(k.Sequencial)));
    return s;
  }
  bool Entregue() const { return !Relatorios().empty() && Relatorios().back().Printed; }

  SessaoFalhas falhas{*sessao};
};

// A failing statement, commit or rollback anywhere in the unit: nothing is
// kept. Only a commit that fails after the delivery lets the report out,
// and then the error says it was printed and not kept.
TEST_F(FalhasTest, ANumberedInvoiceIsNumberedMarkedAndDeliveredWholeOrNotAtAll) {
  TChavesNota k;
  std::string antes;
  const std::vector<TCasoFalha> casos = {
      {"sequence lock", {{TPontoFalha::Comando, "for update", 1, std::nullopt}}},
      {"number drawn", {{TPontoFalha::Comando, "update QUELM_MAT.NOTA_SAIDA_SEQUENCIA", 1, std::nullopt}}},
      {"printed mark", {{TPontoFalha::Comando, "set situacao = 'I'", 1, std::nullopt}}},
      {"titles renumbered", {{TPontoFalha::Comando, "update quelm_fin.titulo_receber", 2, std::nullopt}}},
      {"current-account document", {{TPontoFalha::Comando, "conta_corrente_entidade", 1, std::nullopt}}},
      {"commit", {{TPontoFalha::Commit, {}, 1, std::nullopt}}},
      {"rollback",
       {{TPontoFalha::Comando, "conta_corrente_entidade", 1, std::nullopt},
        {TPontoFalha::Rollback, {}, 1, std::nullopt}}},
  };
  EmCadaPontoDeFalha(
      falhas, casos,
      [&] {
        k = UmaNota();
        Seleciona({k});
        antes = Estado(k);
        const std::string erro = Imprime();
        EXPECT_FALSE(erro.empty());
        if (Entregue())
          EXPECT_EQ(erro.rfind("Foi impresso, mas não foi gravado: nota " + rtl::FloatToStr(k.Numero), 0), 0u) << erro;
        else
          EXPECT_TRUE(Relatorios().empty());
      },
      [&] {
        EXPECT_FALSE(base.InTransaction());
        EXPECT_EQ(Estado(k), antes);
      });
}

// Deliveries that fail: the spooler refusing the job or exiting without
// reading all of it, a port in a folder that is not there, the server
// failing in the middle. After each the invoice is as it was and the run
// ends with the error; the next print that goes through takes the number
// none of them used. (A full device fails after the hand-over: below.)
TEST_F(FalhasTest, AFailedDeliveryLeavesTheNumberTheTitlesTheStateAndTheDateAsTheyWere) {
  struct Caso {
    const char* nome;
    bool hestowinNorte;  // a layout that prints to the host's port
    std::function<void(prn::TRDprint&)> saida;
    std::string erro;  // a piece of the error
  };
  const Caso casos[] = {
      {"the spooler exits 1", false, [](prn::TRDprint& rd) { rd.SpoolerCommand = "false"; }, "spooler"},
      {"the spooler exits 0 without reading", false, [](prn::TRDprint& rd) { rd.SpoolerCommand = "true"; },
       "O spooler \"true\" terminou sem ler o relatório inteiro"},
      {"the spooler reads a part and exits 0", false,
       [](prn::TRDprint& rd) { rd.SpoolerCommand = "head -c 10"; },
       "O spooler \"head -c 10\" terminou sem ler o relatório inteiro"},
      {"a missing folder", true,
       [this](prn::TRDprint& rd) {
         rd.UsaGerenciadorImpr = false;
         rd.PortaComunicacao = pasta + "/nao/existe/lpt1";
       },
       "Não foi possível abrir a porta"},
      {"the server in the middle", false,
       [this](prn::TRDprint&) { falhas.Arma(TPontoFalha::Comando, "update quelm_fin.titulo_receber", 2); },
       "A conexão com o banco de dados foi perdida"},
  };
  const TChavesNota k = UmaNota();
  Seleciona({k});
  const std::string antes = Estado(k);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    form->RDprint->ClearReports();
    c.saida(*form->RDprint);
    const std::string erro = Imprime(c.hestowinNorte);
    falhas.Desarma();
    EXPECT_NE(erro.find(c.erro), std::string::npos) << erro;
    EXPECT_EQ(Estado(k), antes);
    EXPECT_FALSE(base.InTransaction());
    Seleciona({k});
  }
  EXPECT_EQ(Imprime(), "");
  EXPECT_EQ(NumeroGravado(k), 1001);
  EXPECT_EQ(Titulo(k.Titulos[2]), "1001-3");
  EXPECT_EQ(Sequencia(1), 1001);
}

// A device takes the report after the series is released, from a synced
// spool file: when it then fails the invoice stays printed with its number,
// and the message names the file kept to send again.
TEST_F(FalhasTest, ADeviceThatFailsAfterTheHandOverKeepsTheReportToSendAgain) {
  const TChavesNota k = UmaNota();
  Seleciona({k});
  form->RDprint->ClearReports();
  form->RDprint->UsaGerenciadorImpr = false;
  form->RDprint->PortaComunicacao = "/dev/full";
  const std::string erro = Imprime(true);
  EXPECT_NE(erro.find("Erro ao gravar na porta \"/dev/full\""), std::string::npos) << erro;
  const std::regex guardado("ficou guardado em \"([^\"]+)\"");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(erro, m, guardado)) << erro;
  const std::string arquivo = m[1];
  EXPECT_TRUE(std::filesystem::is_regular_file(arquivo));
  std::filesystem::remove(arquivo);
  EXPECT_EQ(Situacao(k), "I");
  EXPECT_EQ(NumeroGravado(k), 1001);
  EXPECT_EQ(Titulo(k.Titulos[2]), "1001-3");
}

// What the user reads when the print meets another user's work or loses
// its connection: the registry's words, the company or the invoice named,
// nothing printed and nothing kept.
TEST_F(FalhasTest, ALockHeldTooLongOrALostConnectionIsToldInTheRegistrysWords) {
  struct Caso {
    const char* nome;
    std::function<void(db::Session& outra, const TChavesNota& k)> prepara;
    std::function<std::string(const std::string& nota)> mensagem;
    bool entregue = false;
  };
  const db::EDBEngineError perdida = ConexaoPerdida();
  const Caso casos[] = {
      {"another print holds the company's sequence",
       [](db::Session& outra, const TChavesNota&) {
         outra.Execute("SELECT CODIGO_EMPRESA FROM QUELM_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 1 FOR UPDATE",
                       {});
       },
       [](const std::string& nota) { return MensagemImpressaoEmUso(1, nota); }},
      {"another session holds the whole sequence table",
       [](db::Session& outra, const TChavesNota&) {
         outra.Execute("LOCK TABLE QUELM_MAT.NOTA_SAIDA_SEQUENCIA IN ACCESS EXCLUSIVE MODE", {});
       },
       [](const std::string&) { return MensagemSequenciaEmUso("as notas da seleção que ainda não saíram"); }},
      {"another user holds the invoice",
       [](db::Session& outra, const TChavesNota& k) {
         outra.Execute("UPDATE QUELM_MAT.NOTA_SAIDA SET OBSERVACOES = OBSERVACOES WHERE SEQUENCIAL_NOTA_SAIDA = " +
                           notas_teste::Numero(k.Sequencial),
                       {});
       },
       [](const std::string& nota) {
         return "O registro está em uso por outro usuário. Não foi impresso: " + nota +
                ". Nada foi gravado; aguarde alguns instantes e imprima novamente.";
       }},
      {"the connection is lost before the delivery",
       [this](db::Session&, const TChavesNota&) {
         falhas.Arma(TPontoFalha::Comando, "update QUELM_MAT.NOTA_SAIDA_SEQUENCIA", 1);
       },
       [](const std::string& nota) {
         return "A conexão com o banco de dados foi perdida. Não foi impresso: " + nota +
                ". Nada foi gravado; conecte-se novamente e imprima de novo.";
       }},
      {"the connection is lost at the commit of the numbers",
       [&](db::Session&, const TChavesNota&) {
         falhas.Arma(TFalha{TPontoFalha::Commit, {}, 1, perdida});
       },
       [](const std::string& nota) {
         return "A conexão com o banco de dados foi perdida. Não foi impresso: " + nota +
                ". Nada foi gravado; conecte-se novamente e imprima de novo.";
       }},
      // After the hand-over: the paper's number (not the invoice's old one)
      // is named, and it stays reserved for the invoice.
      {"the connection is lost at the marking's commit",
       [&](db::Session&, const TChavesNota&) {
         falhas.Arma(TFalha{TPontoFalha::Commit, {}, 2, perdida});
       },
       [](const std::string&) {
         // The paper is the invoice's, never to discard.
         return std::string("Foi impresso: nota 1001. A conexão com o banco de dados foi perdida depois que o "
                            "relatório foi entregue à impressora e antes de gravá-lo: o que saiu na impressora é "
                            "desse documento e fica com ele, com o mesmo número, que continua reservado para ele; "
                            "não o imprima de novo. A próxima impressão da empresa 1 avisa o que ficou por gravar.");
       },
       true},
  };
  // The print's session waits a fifth of a second for a lock.
  db::ConnectParams curta = params;
  curta.lockWaitMs = 200;
  auto propria = db::OpenSession(curta);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const TChavesNota k = UmaNota();
    Seleciona({k});
    const std::string antes = Estado(k);  // read before the other session holds anything
    base.SetHandle(&falhas);
    auto outra = db::OpenSession(params);
    outra->StartTransaction();
    c.prepara(*outra, k);
    if (std::string(c.nome).find("holds") != std::string::npos) {
      // the selection is the session's own
      base.SetHandle(propria.get());
      propria->Execute(
          "INSERT INTO QUELM.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, " + notas_teste::Numero(k.Sequencial) + ")", {});
    }
    form->RDprint->ClearReports();
    const std::string erro = Imprime();
    falhas.Desarma();
    outra->Rollback();
    propria->Execute("DELETE FROM QUELM.CLAUSULA_IN", {});
    base.SetHandle(&falhas);
    EXPECT_EQ(erro, c.mensagem("nota " + rtl::FloatToStr(k.Numero)));
    EXPECT_EQ(Entregue(), c.entregue);
    if (c.entregue) {
      // Unmarked, its titles as they were, but the number it printed with
      // kept for it (no other invoice gets it; a reprint shows it).
      const std::size_t terceiro = antes.find(' ', antes.find(' ', antes.find(' ') + 1) + 1);
      EXPECT_EQ(Estado(k), "G 1001 1001" + antes.substr(terceiro));
    } else {
      EXPECT_EQ(Estado(k), antes);
    }
  }
}

}  // namespace
}  // namespace saidatest
