#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/rtl/sysutils.h"
#include "printing/kit/numeracao.h"
#include "printing/kit/transacao.h"
#include "tests/printing/kit/kit_db.h"
#include "tests/support/sessao_falhas.h"

namespace {

using kittest::KitDbTest;

kit::TDocumentoNumerado Documento(int k) {
  kit::TDocumentoNumerado d;
  d.Valor = k;
  return d;
}

TEST_F(KitDbTest, EachInvoiceGetsTheNextNumberStoredWithItInOneStep) {
  for (int k = 1; k <= 3; ++k) Nota(k);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(kit::NumeracaoNotaSaida(*base, 1, Documento(k)), 1000 + k);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(Numero(k), 1000 + k);
  EXPECT_EQ(Sequencia(), 1003);
  EXPECT_FALSE(base->InTransaction());
}

TEST_F(KitDbTest, TheSixDigitRuleSkipsANumberEndingInSixZeros) {
  Nota(1);
  Sql("update quelm_mat.nota_saida_sequencia set sequencia_nota = 999999");
  kit::TSequencia seis;
  seis.SeisDigitos = true;
  EXPECT_EQ(kit::NumeracaoNotaSaida(*base, 1, Documento(1), seis), 1000001);
  EXPECT_EQ(Sequencia(), 1000001);
}

TEST_F(KitDbTest, ACompanyWithoutASequenceRowGetsAMessageAndNothingIsStored) {
  Nota(1, 9);
  try {
    kit::NumeracaoNotaSaida(*base, 9, Documento(1));
    ADD_FAILURE() << "no error";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message, kit::SemSequencia(9));
  }
  EXPECT_EQ(Numero(1), -1);
  EXPECT_FALSE(base->InTransaction());
}

// A document printed by another session between the selection and the
// draw keeps its number; one still to print is numbered.
TEST_F(KitDbTest, ADocumentPrintedMeanwhileKeepsItsNumberUnderTheLock) {
  Nota(1);
  Nota(2);
  Sql("update quelm_mat.nota_saida set situacao = 'I', nota_saida = 555 where sequencial_nota_saida = 1");
  kit::TDocumentoNumerado impressa = Documento(1), nova = Documento(2);
  impressa.ColunaSituacao = nova.ColunaSituacao = "SITUACAO";
  EXPECT_EQ(kit::NumeracaoNotaSaida(*base, 1, impressa), 555);
  EXPECT_EQ(Sequencia(), 1000);
  EXPECT_EQ(kit::NumeracaoNotaSaida(*base, 1, nova), 1001);
  EXPECT_EQ(Numero(2), 1001);
  EXPECT_FALSE(base->InTransaction());
}

TEST_F(KitDbTest, AMissingDocumentStoresNoNumber) {
  EXPECT_THROW(kit::NumeracaoNotaSaida(*base, 1, Documento(77)), rtl::Exception);
  EXPECT_EQ(Sequencia(), 1000);
}

TEST_F(KitDbTest, TheHostsOpenTransactionIsNeitherAdoptedNorCommitted) {
  Nota(1);
  base->StartTransaction();
  Sql("insert into quelm.clausula_in (chave, numero) values (0, 1)");  // the host's pending work
  try {
    kit::NumeracaoNotaSaida(*base, 1, Documento(1));
    ADD_FAILURE() << "no refusal";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message, kit::kTransacaoAberta);
  }
  EXPECT_TRUE(base->InTransaction());
  base->Rollback();
  EXPECT_EQ(Um("select count(*) from quelm.clausula_in").AsFloat(), 0);
  EXPECT_EQ(Numero(1), -1);
  EXPECT_EQ(Sequencia(), 1000);
}

TEST_F(KitDbTest, APreviewReadsTheNextNumberAndStoresNothing) {
  Nota(1);
  EXPECT_EQ(kit::ProximoNumero(*base, 1), 1001);
  EXPECT_EQ(kit::ProximoNumero(*base, 1), 1001);
  EXPECT_EQ(Sequencia(), 1000);
}

TEST_F(KitDbTest, AStoredNumberNeverMovesTheSequenceBack) {
  kit::GravaSequencia(*base, 1, 990);
  EXPECT_EQ(Sequencia(), 1000);
  kit::GravaSequencia(*base, 1, 1000);
  EXPECT_EQ(Sequencia(), 1000);
  kit::GravaSequencia(*base, 1, 1012);
  EXPECT_EQ(Sequencia(), 1012);
}

// The fault points of the load test: the sequence's update, the invoice's
// update and the commit, each failing at every 4th call.
struct TPontoCarga {
  const char* nome;
  TPontoFalha ponto;
  const char* trecho;
};
const TPontoCarga kPontosCarga[] = {
    {"SequenceUpdate", TPontoFalha::Comando, "update QUELM_MAT.NOTA_SAIDA_SEQUENCIA "},
    {"DocumentUpdate", TPontoFalha::Comando, "update QUELM_MAT.NOTA_SAIDA \r"},
    {"Commit", TPontoFalha::Commit, ""},
};

class NumeracaoCargaTest : public KitDbTest, public ::testing::WithParamInterface<TPontoCarga> {};

// K sessions draw M numbers each at once; every 4th step of each fails at the
// fault point and the session draws again: the invoices hold exactly 1001 ..
// 1000 + K * M and the sequence ends on the last.
TEST_P(NumeracaoCargaTest, KSessionsDrawingAtOnceGetEveryNumberOnceWithoutGaps) {
  constexpr int K = 4, M = 20;
  for (int k = 1; k <= K * M; ++k) Nota(k);

  std::vector<std::unique_ptr<db::Session>> reais;
  std::vector<std::unique_ptr<SessaoFalhas>> sessoes;
  std::vector<std::unique_ptr<db::TDatabase>> bases;
  for (int s = 0; s < K; ++s) {
    reais.push_back(db::OpenSession(params));
    sessoes.push_back(std::make_unique<SessaoFalhas>(*reais.back()));
    TFalha falha;
    falha.ponto = GetParam().ponto;
    falha.trecho = GetParam().trecho;
    falha.cada = 4;
    sessoes.back()->Arma(falha);
    bases.push_back(std::make_unique<db::TDatabase>(nullptr));
    bases.back()->SetDatabaseName("Carga" + std::to_string(s));
    bases.back()->SetHandle(sessoes.back().get());
  }
  std::atomic<int> erros{0};
  std::vector<std::thread> threads;
  for (int s = 0; s < K; ++s) {
    threads.emplace_back([&, s] {
      for (int m = 0; m < M; ++m) {
        const int k = s * M + m + 1;
        for (int tentativa = 0;; ++tentativa) {
          try {
            kit::NumeracaoNotaSaida(*bases[s], 1, Documento(k));
            break;
          } catch (const db::EDatabaseError&) {
            if (tentativa > 5) {
              ++erros;
              break;
            }
          } catch (...) {
            ++erros;
            break;
          }
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(erros, 0);

  int falhas = 0;
  for (auto& s : sessoes) falhas += s->Disparos(GetParam().ponto);
  EXPECT_GT(falhas, 0);
  std::vector<double> numeros;
  for (const rtl::Variant& v : Coluna("select nota_saida from quelm_mat.nota_saida order by nota_saida"))
    numeros.push_back(v.AsFloat());
  std::vector<double> esperados;
  for (int n = 1001; n <= 1000 + K * M; ++n) esperados.push_back(n);
  EXPECT_EQ(numeros, esperados);
  EXPECT_EQ(Sequencia(), 1000 + K * M);
  for (auto& b : bases) EXPECT_FALSE(b->InTransaction());
  bases.clear();
}

INSTANTIATE_TEST_SUITE_P(FaultPoints, NumeracaoCargaTest, ::testing::ValuesIn(kPontosCarga),
                         [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
