// The printed mark of the Quorvel family: titles renumbered, the company's
// last number never lowered, nothing written without delivery, the host's
// pending work left alone.
#include <gtest/gtest.h>

#include "printing/kit/transacao.h"
#include "printing/standalone/rotinas.h"
#include "tests/printing/standalone/nota_avulsa_fixture.h"

namespace avulsatest {
namespace {

using MarcaQuorvel = NotaAvulsaTest;

// The title keeps what follows its hyphen and takes the invoice number in front: 77-2 becomes
// 1234-2. A title without a hyphen becomes the bare number, 1234. The invoice number is below the
// stored sequence of 1240, so the same run also shows that the sequence is not lowered.
TEST_F(MarcaQuorvel, TitlesGetTheInvoiceNumberAndASuffixOnlyAfterAHyphen) {
  TNota extra;
  extra.Titulos = 3;
  const TChavesNota k = Nota(1234, 3, 1, extra);
  const char* antigos[] = {"77-1", "77-2", "77"};
  for (int t = 0; t < 3; ++t)
    Sql("UPDATE QUELM_FIN.TITULO_RECEBER SET NUMERO_TITULO = '" + std::string(antigos[t]) +
        "' WHERE SEQUENCIAL_TITULO_RECEBER = " + notas_teste::Numero(k.Titulos[t]));
  Seleciona({k.Sequencial});
  // False means the run was not turned away; the test with pending host work below gets true.
  ASSERT_FALSE(Imprime(impressao_nota_avulsa_quorvel));
  EXPECT_EQ(Situacao(k.Sequencial), "I");
  const char* novos[] = {"1234-1", "1234-2", "1234"};
  for (int t = 0; t < 3; ++t)
    EXPECT_EQ(Um("SELECT NUMERO_TITULO FROM QUELM_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " +
                 notas_teste::Numero(k.Titulos[t])),
              novos[t]);
  EXPECT_EQ(Um("SELECT SEQUENCIA_NOTA FROM QUELM_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 1"), "1240")
      << "an older number never moves the sequence back";
}

// The counterpart of the case above: 1250 is higher than the stored 1240, so marking raises the
// sequence to the printed number.
TEST_F(MarcaQuorvel, ANewerNumberMovesTheSequenceForward) {
  const TChavesNota k = Nota(1250);
  Seleciona({k.Sequencial});
  ASSERT_FALSE(Imprime(impressao_nota_avulsa_quorvel));
  EXPECT_EQ(Um("SELECT SEQUENCIA_NOTA FROM QUELM_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 1"), "1250");
}

TEST_F(MarcaQuorvel, APrintedInvoicePrintsAgainAndIsNotMarkedAgain) {
  TNota extra;
  // The invoice starts out as already printed. Its number 1250 is above the sequence, so a second
  // marking would betray itself by moving 1240 to 1250.
  extra.Situacao = "I";
  const TChavesNota k = Nota(1250, 3, 1, extra);
  Seleciona({k.Sequencial});
  ASSERT_FALSE(Imprime(impressao_nota_avulsa_quorvel));
  EXPECT_EQ(Paginas().size(), 1u);
  EXPECT_EQ(Um("SELECT SEQUENCIA_NOTA FROM QUELM_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 1"), "1240");
}

// A run that delivers nothing writes nothing.
struct CasoSemEntrega {
  // setup is the answer the setup dialog gives; falhaSaida sends the output to a path that can't
  // be opened. Together they cover the three ways to end without delivery: preview, cancel and a
  // failed output.
  const char* nome;
  prn::TSetupResposta setup;
  bool falhaSaida;
};

class MarcaSemEntrega : public NotaAvulsaTest, public ::testing::WithParamInterface<CasoSemEntrega> {};

TEST_P(MarcaSemEntrega, WritesNothing) {
  const CasoSemEntrega c = GetParam();
  // The number is above the sequence on purpose, so a marking that slipped through would change
  // 1240 to 1250 as well as the status.
  const TChavesNota k = Nota(1250);
  Seleciona({k.Sequencial});
  Relatorio().Dialogs.Setup = [&](prn::TRDprint&) { return c.setup; };
  // The folder doesn't exist, so the failure comes from the output itself after the dialog was
  // confirmed.
  if (c.falhaSaida) Relatorio().PortaComunicacao = "/nonexistent-folder/quelm.prn";
  // A failed output reaches the host as an exception, while preview and cancel are normal endings
  // that return false.
  if (c.falhaSaida) {
    EXPECT_THROW(Imprime(impressao_nota_avulsa_quorvel), prn::EPrinter);
  } else {
    EXPECT_FALSE(Imprime(impressao_nota_avulsa_quorvel));
  }
  // The report must be closed on all three paths, including the one that leaves by exception.
  EXPECT_FALSE(Relatorio().Aberto());
  EXPECT_EQ(Situacao(k.Sequencial), "G");
  EXPECT_EQ(Um("SELECT NUMERO_TITULO FROM QUELM_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " +
               notas_teste::Numero(k.Titulos[0])),
            "1250-1");
  EXPECT_EQ(Um("SELECT SEQUENCIA_NOTA FROM QUELM_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 1"), "1240");
}

INSTANTIATE_TEST_SUITE_P(Entregas, MarcaSemEntrega,
                         ::testing::Values(CasoSemEntrega{"Preview", prn::TSetupResposta::Visualizar, false},
                                           CasoSemEntrega{"SetupCancelado", prn::TSetupResposta::Cancelar, false},
                                           CasoSemEntrega{"SaidaFalhou", prn::TSetupResposta::Confirmar, true}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(MarcaQuorvel, PendingHostWorkStaysPendingAndNothingIsPrinted) {
  const TChavesNota k = Nota(1250);
  Seleciona({k.Sequencial});
  // The invoice is created before the transaction opens, so the rollback below undoes the change
  // of MARCA and leaves the invoice in place.
  banco.StartTransaction();
  Sql("UPDATE QUELM_MAT.NOTA_SAIDA SET MARCA = 'PENDENTE' WHERE SEQUENCIAL_NOTA_SAIDA = " +
      notas_teste::Numero(k.Sequencial));
  // The routine notices the open transaction, shows a single message and returns true before any
  // report is started. Its own commit would otherwise have made the host's change permanent.
  EXPECT_TRUE(Imprime(impressao_nota_avulsa_quorvel));
  EXPECT_EQ(dialogos.Messages(), std::vector<std::string>{kit::kTransacaoAberta});
  EXPECT_EQ(Relatorios(), 0);
  // Stops the test if the transaction is gone, because the rollback below needs it.
  ASSERT_TRUE(banco.InTransaction()) << "the host's transaction is neither committed nor ended";
  banco.Rollback();
  // The rollback brings back the old value, which proves that PENDENTE had never been committed.
  EXPECT_EQ(Um("SELECT MARCA FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " +
               notas_teste::Numero(k.Sequencial)),
            "QUORVEL");
  EXPECT_EQ(Situacao(k.Sequencial), "G");
}

// The invoices of the report are marked together with its delivery: the
// second one's mark failing (its statement, the commit after the delivery,
// its statement and the rollback after it) keeps both unmarked, their
// titles and the sequence as they were.
TEST_F(MarcaQuorvel, AFailingMarkKeepsEveryInvoiceOfTheReportAsItWas) {
  const TChavesNota a = Nota(1250), b = Nota(1251);
  Seleciona({a.Sequencial, b.Sequencial});
  const std::string chaves = notas_teste::Numero(a.Sequencial) + ", " + notas_teste::Numero(b.Sequencial);
  // The 2 picks the second marking statement, so the first invoice is already marked inside the
  // transaction when the fault strikes. The last case adds a failing rollback to that failing
  // statement.
  const std::vector<TCasoFalha> casos = {
      {"statement", {{TPontoFalha::Comando, "SET SITUACAO = 'I'", 2, std::nullopt}}},
      {"commit", {{TPontoFalha::Commit, {}, 1, std::nullopt}}},
      {"rollback",
       {{TPontoFalha::Comando, "SET SITUACAO = 'I'", 2, std::nullopt}, {TPontoFalha::Rollback, {}, 1, std::nullopt}}},
  };
  EmCadaPontoDeFalha(
      falhas, casos,
      [&] {
        // The same two invoices serve all the cases, so the starting state is written again before
        // a run. This statement sets 'G' and so doesn't match the fragment that the fault looks
        // for.
        Sql("UPDATE QUELM_MAT.NOTA_SAIDA SET SITUACAO = 'G' WHERE SEQUENCIAL_NOTA_SAIDA IN (" + chaves + ")");
        Sql("UPDATE QUELM_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 1240 WHERE CODIGO_EMPRESA = 1");
        // Titles start as 77-1, so a renumbering to 1250-1 or 1251-1 that survived the failure
        // would be visible.
        Sql("UPDATE QUELM_FIN.TITULO_RECEBER SET NUMERO_TITULO = '77-1' WHERE SEQUENCIAL_TITULO_RECEBER IN (" +
            notas_teste::Numero(a.Titulos[0]) + ", " + notas_teste::Numero(b.Titulos[0]) + ")");
        // The kind of exception is left open, since the fault strikes at different points.
        EXPECT_ANY_THROW(Imprime(impressao_nota_avulsa_quorvel));
      },
      [&] {
        // Holds even when the rollback fails: the host must not be left inside a transaction it
        // did not start.
        EXPECT_FALSE(banco.InTransaction());
        for (const TChavesNota& k : {a, b}) {
          EXPECT_EQ(Situacao(k.Sequencial), "G");
          EXPECT_EQ(Um("SELECT NUMERO_TITULO FROM QUELM_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " +
                       notas_teste::Numero(k.Titulos[0])),
                    "77-1");
        }
        EXPECT_EQ(Um("SELECT SEQUENCIA_NOTA FROM QUELM_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 1"), "1240");
      });
}

}  // namespace
}  // namespace avulsatest
