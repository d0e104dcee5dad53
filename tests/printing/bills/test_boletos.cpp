// The boletos: the printer dialog first, the numbers drawn from the host's
// first number and never below one stored for the bank, stored with the
// printed status in one commit once the report was delivered, the host's
// pending work left alone, and the positions each form differs in.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/U_Nota_Faturada_Detalhe_Impressao.h"
#include "platform/db/dbtables.h"
#include "platform/db/session.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/forms.h"
#include "platform/ui/testdriver.h"
#include "printing/bills/U_Imprime_Boletos.h"
#include "printing/kit/transacao.h"
#include "tests/host/notas_fixture.h"
#include "tests/platform/print/escp_decoder.h"
#include "tests/support/paginas.h"
#include "tests/support/sessao_falhas.h"
#include "tests/support/test_hostdb.h"

namespace {

using notas_teste::Numero;
using Rotina = void (*)(db::TDataSet**, prn::TRDprint**);

class BoletoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Application->SetDialogDriver(&dialogos);
    banco.SetDatabaseName("Data_Base");
    banco.SetHandle(&falhas);
    form.reset(ui::Create<TF_Nota_Faturada_Detalhe_Impressao>(nullptr));
    porta = std::filesystem::temp_directory_path() / ("quelm-boletos-" + std::to_string(::getpid()) + ".prn");
    std::filesystem::remove(porta);
    prn::TRDprint& rd = *form->RDprint;
    rd.UsaGerenciadorImpr = false;
    rd.PortaComunicacao = porta.string();
    rd.PreviewFolder = std::filesystem::temp_directory_path().string();
    rd.Dialogs.Setup = [this](prn::TRDprint&) {
      if (aoPerguntar) aoPerguntar();
      if (respostas.empty()) return prn::TSetupResposta::Confirmar;
      const prn::TSetupResposta r = respostas.front();
      respostas.pop_front();
      return r;
    };
  }
  void TearDown() override {
    form.reset();
    ui::Application->SetDialogDriver(nullptr);
    std::error_code ec;
    std::filesystem::remove(porta, ec);
  }

  // `n` boleto titles of one invoice (bank 237), listed by the host.
  std::vector<double> Titulos(int n) {
    notas_teste::TNota nota;
    nota.Titulos = 0;
    nota.Boletos = n;
    const notas_teste::TChavesNota k = construtor.Nota(nota);
    construtor.Executa(*sessao);
    for (double t : k.Boletos) Sql("INSERT INTO QUELM.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, " + Numero(t) + ")");
    return k.Boletos;
  }
  // Runs the routine on the host's titles from `primeiro`; true when it
  // ended with the silent abort.
  bool Roda(Rotina rotina, double primeiro = 500) {
    form->AbreBoletos(0, primeiro, rtl::EncodeDate(2024, 3, 5));
    db::TDataSet* titulos = form->Q_Impressao_Boleto;
    prn::TRDprint* relatorio = form->RDprint;
    try {
      rotina(&titulos, &relatorio);
    } catch (const rtl::EAbort&) {
      return true;
    }
    return false;
  }

  void Sql(const std::string& sql) { sessao->Execute(sql, {}); }
  std::string Um(const std::string& sql) {
    const auto r = sessao->Execute(sql, {});
    return r.rows.empty() || r.rows[0].empty() ? std::string() : rtl::VarToStr(r.rows[0][0]);
  }
  std::string NumeroBanco(double t) {
    return Um("SELECT NUMERO_TITULO_BANCO FROM QUELM_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " +
              Numero(t));
  }
  std::string Situacao(double t) {
    return Um("SELECT SITUACAO FROM QUELM_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " + Numero(t));
  }
  std::string Entregue() const {
    std::ifstream in(porta, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  const std::vector<prn::TReport>& Relatorios() const { return form->RDprint->Reports(); }
  const prn::TPage& Pagina(std::size_t n) const { return Relatorios().back().Pages.at(n); }

  db::ConnectParams params = test_hostdb::FreshDatabase();
  // patient: a test's other user may hold a lock while a loaded machine runs it
  std::unique_ptr<db::Session> sessao = db::OpenSession(test_hostdb::Patient(params));
  SessaoFalhas falhas{*sessao};  // the layouts' session; unarmed it only forwards
  db::TDatabase banco;
  notas_teste::TConstrutorNotas construtor{970000, 1000};
  std::unique_ptr<TF_Nota_Faturada_Detalhe_Impressao> form;
  ui::TScriptedDialogDriver dialogos;
  std::deque<prn::TSetupResposta> respostas;
  std::function<void()> aoPerguntar;
  std::filesystem::path porta;
};

using paginas::TextoEm;

TEST_F(BoletoTest, ThreeTitlesFrom500AreNumberedAndMarkedInOneCommitAfterPrinting) {
  const std::vector<double> t = Titulos(3);
  std::vector<std::string> aoPerguntarNumeros;
  aoPerguntar = [&] { aoPerguntarNumeros.push_back(NumeroBanco(t[0]) + "/" + Situacao(t[0])); };
  ASSERT_FALSE(Roda(imprime_boletos_nota_saida_bradesco));
  EXPECT_EQ(aoPerguntarNumeros, std::vector<std::string>{"/G"}) << "the dialog comes before anything is stored";
  const char* numeros[] = {"500", "501", "502"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(NumeroBanco(t[i]), numeros[i]);
    EXPECT_EQ(Situacao(t[i]), "I");
  }
  EXPECT_EQ(falhas.Commits, 1);
  EXPECT_FALSE(banco.InTransaction());
  ASSERT_EQ(Relatorios().size(), 1u);
  ASSERT_EQ(Relatorios()[0].Pages.size(), 3u);
  EXPECT_EQ(TextoEm(Pagina(0), 10, 1), "500");
  EXPECT_EQ(TextoEm(Pagina(2), 10, 1), "502");
  EXPECT_FALSE(Entregue().empty());
  EXPECT_TRUE(form->RDprint->Refusals().empty());
}

// A run that delivers nothing stores nothing.
struct CasoSemEntrega {
  const char* nome;
  prn::TSetupResposta setup;
  bool falhaSaida;
};

class BoletoSemEntrega : public BoletoTest, public ::testing::WithParamInterface<CasoSemEntrega> {};

TEST_P(BoletoSemEntrega, StoresNothing) {
  const CasoSemEntrega c = GetParam();
  const std::vector<double> t = Titulos(2);
  respostas = {c.setup};
  if (c.falhaSaida) {
    form->RDprint->PortaComunicacao = "/nonexistent-folder/quelm.prn";
    EXPECT_THROW(Roda(imprime_boletos_nota_saida_banco_do_brasil), prn::EPrinter);
  } else {
    EXPECT_FALSE(Roda(imprime_boletos_nota_saida_banco_do_brasil));
  }
  for (double titulo : t) {
    EXPECT_EQ(NumeroBanco(titulo), "");
    EXPECT_EQ(Situacao(titulo), "G");
  }
  EXPECT_EQ(falhas.Commits, 0);
  EXPECT_FALSE(banco.InTransaction());
  EXPECT_FALSE(form->RDprint->Aberto());
  if (c.setup == prn::TSetupResposta::Visualizar) {
    ASSERT_EQ(Relatorios().size(), 1u);
    EXPECT_TRUE(Relatorios()[0].Previewed);
    EXPECT_EQ(TextoEm(Pagina(1), 8, 2), "501") << "the preview shows the numbers the titles would get";
  }
}

INSTANTIATE_TEST_SUITE_P(Entregas, BoletoSemEntrega,
                         ::testing::Values(CasoSemEntrega{"SetupCancelado", prn::TSetupResposta::Cancelar, false},
                                           CasoSemEntrega{"Preview", prn::TSetupResposta::Visualizar, false},
                                           CasoSemEntrega{"SaidaFalhou", prn::TSetupResposta::Confirmar, true}),
                         [](const auto& info) { return std::string(info.param.nome); });

// The numbers: a numbered title keeps its number, and no number goes below
// one already stored for the bank (another bank's numbers do not count).
struct CasoNumeracao {
  const char* nome;
  const char* numeroDoSegundo;  // "" : the second title has none
  const char* outroTitulo;      // a title outside the run holding this number ("": none)
  bool outroBanco;              // that title is of another bank
  std::vector<std::string> esperados;
};

class BoletoNumeracao : public BoletoTest, public ::testing::WithParamInterface<CasoNumeracao> {};

TEST_P(BoletoNumeracao, GivesTheseNumbers) {
  const CasoNumeracao c = GetParam();
  const std::vector<double> t = Titulos(3);
  if (*c.numeroDoSegundo)
    Sql("UPDATE QUELM_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '" + std::string(c.numeroDoSegundo) +
        "', SITUACAO = 'I' WHERE SEQUENCIAL_TITULO_RECEBER = " + Numero(t[1]));
  if (*c.outroTitulo) {
    Sql("INSERT INTO QUELM_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'BANCO DO BRASIL S.A.')");
    Sql("INSERT INTO QUELM_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, CODIGO_BANCO) VALUES"
        " (979001, 'COBRANCA', 'CO', " + std::string(c.outroBanco ? "1" : "237") + ")");
    Sql("INSERT INTO QUELM_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, ID_ESPECIE_COBRANCA,"
        " NUMERO_TITULO_BANCO, SITUACAO) VALUES (979002, '1-1', 979001, '" + std::string(c.outroTitulo) + "', 'I')");
  }
  ASSERT_FALSE(Roda(imprime_boletos_nota_saida_bradesco));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(NumeroBanco(t[i]), c.esperados[static_cast<std::size_t>(i)]) << "title " << i + 1;
    EXPECT_EQ(Situacao(t[i]), "I");
    EXPECT_EQ(TextoEm(Pagina(static_cast<std::size_t>(i)), 10, 1), c.esperados[static_cast<std::size_t>(i)]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Numeros, BoletoNumeracao,
    ::testing::Values(CasoNumeracao{"NenhumGravado", "", "", false, {"500", "501", "502"}},
                      CasoNumeracao{"OSegundoTemNumero", "520", "", false, {"521", "520", "522"}},
                      CasoNumeracao{"OutroTituloDoBanco", "", "600", false, {"601", "602", "603"}},
                      CasoNumeracao{"OutroBancoNaoConta", "", "600", true, {"500", "501", "502"}}),
    [](const auto& info) { return std::string(info.param.nome); });

// Two users at once: while another session holds the bank table and stores a
// number, the run waits for it and draws above that number.
TEST_F(BoletoTest, ARunWaitsForAnotherSessionsNumbersAndDrawsAboveThem) {
  const std::vector<double> t = Titulos(2);
  Sql("INSERT INTO QUELM_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, ID_ESPECIE_COBRANCA, SITUACAO)"
      " SELECT 979010, '1-1', ID_ESPECIE_COBRANCA, 'G' FROM QUELM_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " +
      Numero(t[0]));
  std::unique_ptr<db::Session> outro = db::OpenSession(params);
  outro->StartTransaction();
  outro->Execute("LOCK TABLE QUELM_FIN.BANCO IN EXCLUSIVE MODE", {});
  outro->Execute("UPDATE QUELM_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '800', SITUACAO = 'I'"
                 " WHERE SEQUENCIAL_TITULO_RECEBER = 979010", {});
  bool abortou = true;
  std::thread run([&] { abortou = Roda(imprime_boletos_nota_saida_bradesco); });
  // the run stands at the lock before the other session commits (a loaded
  // machine may take a while to get it there)
  bool esperando = false;
  for (const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(120);
       !esperando && std::chrono::steady_clock::now() < limite;) {
    esperando = rtl::VarToStr(outro->Execute("SELECT COUNT(*) FROM PG_LOCKS L, PG_CLASS C WHERE C.OID = L.RELATION"
                                              " AND C.RELNAME = 'banco' AND NOT L.GRANTED", {})
                                  .rows[0][0]) != "0";
    if (!esperando) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  outro->Commit();
  run.join();
  ASSERT_TRUE(esperando) << "the run did not wait for the lock";
  ASSERT_FALSE(abortou);
  EXPECT_EQ(NumeroBanco(t[0]), "801");
  EXPECT_EQ(NumeroBanco(t[1]), "802");
}

TEST_F(BoletoTest, BancoDoBrasilAfterCredinospPrintsAtSixLinesPerInch) {
  Titulos(1);
  ASSERT_FALSE(Roda(imprime_boletos_nota_saida_credinosp));
  ASSERT_FALSE(Roda(imprime_boletos_nota_saida_banco_do_brasil));
  ASSERT_EQ(Relatorios().size(), 2u);
  EXPECT_EQ(Relatorios()[0].Setup.LPP, prn::Oito);
  EXPECT_EQ(Relatorios()[0].Setup.Linhas, 32);
  EXPECT_EQ(Relatorios()[1].Setup.LPP, prn::Seis);
  EXPECT_EQ(Relatorios()[1].Setup.Linhas, 24);
}

TEST_F(BoletoTest, PendingHostWorkStaysPendingAndNothingIsPrinted) {
  const std::vector<double> t = Titulos(2);
  banco.StartTransaction();
  falhas.Execute("UPDATE QUELM_FIN.TITULO_RECEBER SET NUMERO_TITULO = 'PENDENTE' WHERE SEQUENCIAL_TITULO_RECEBER = " +
                     Numero(t[0]),
                 {});
  EXPECT_TRUE(Roda(imprime_boletos_nota_saida_bradesco));
  EXPECT_EQ(dialogos.Messages(), std::vector<std::string>{kit::kTransacaoAberta});
  EXPECT_TRUE(Relatorios().empty());
  ASSERT_TRUE(banco.InTransaction()) << "the host's transaction is neither committed nor ended";
  EXPECT_EQ(Um("SELECT NUMERO_TITULO FROM QUELM_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " + Numero(t[0])),
            "PENDENTE");
  EXPECT_EQ(falhas.Commits, 0);
  banco.Rollback();
  EXPECT_NE(Um("SELECT NUMERO_TITULO FROM QUELM_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " + Numero(t[0])),
            "PENDENTE");
  EXPECT_EQ(NumeroBanco(t[0]), "");
}

TEST_F(BoletoTest, AFailingStoreOrCommitStoresNoNumber) {
  const std::vector<double> t = Titulos(2);
  const std::vector<TCasoFalha> casos = {
      {"statement", {{TPontoFalha::Comando, "NUMERO_TITULO_BANCO = :", 2, std::nullopt}}},
      {"commit", {{TPontoFalha::Commit, {}, 1, std::nullopt}}},
      {"rollback",
       {{TPontoFalha::Comando, "NUMERO_TITULO_BANCO = :", 2, std::nullopt},
        {TPontoFalha::Rollback, {}, 1, std::nullopt}}},
  };
  EmCadaPontoDeFalha(
      falhas, casos, [&] { EXPECT_ANY_THROW(Roda(imprime_boletos_nota_saida_bradesco)); },
      [&] {
        EXPECT_FALSE(banco.InTransaction());
        for (double titulo : t) {
          EXPECT_EQ(NumeroBanco(titulo), "");
          EXPECT_EQ(Situacao(titulo), "G");
        }
      });
}

TEST_F(BoletoTest, AColumnMissingFromTheDatasetEndsTheRunWithNoReportLeftOpenAndNothingStored) {
  const std::vector<double> t = Titulos(1);
  db::TQuery& q = *form->Q_Impressao_Boleto;
  q.Close();
  q.SQL().SetText(
      "SELECT 500 NUMERO_PRIMEIRO_BOLETO, T.SEQUENCIAL_TITULO_RECEBER FROM QUELM_FIN.TITULO_RECEBER T"
      " WHERE T.SEQUENCIAL_TITULO_RECEBER IN (SELECT NUMERO FROM QUELM.CLAUSULA_IN WHERE CHAVE = 2)");
  db::TDataSet* titulos = &q;
  prn::TRDprint* relatorio = form->RDprint;
  EXPECT_ANY_THROW(imprime_boletos_nota_saida_bradesco(&titulos, &relatorio));
  EXPECT_FALSE(form->RDprint->Aberto());
  EXPECT_TRUE(Entregue().empty());
  EXPECT_FALSE(banco.InTransaction());
  EXPECT_EQ(NumeroBanco(t[0]), "");
  EXPECT_EQ(Situacao(t[0]), "G");
}

// What each form prints where it differs: the value's last character at the
// form's column, the boleto number, the fee line, the cooperative lines.
struct CasoPosicao {
  const char* nome;
  Rotina rotina;
  double valor;
  double cooperativa;              // CODIGO_COOPERATIVA
  std::vector<std::string> observacoes;  // OBSERVACAO2 of the title's observation rows
  int linha, coluna;
  std::string texto;  // "<none>": nothing there
};

class BoletoPosicao : public BoletoTest, public ::testing::WithParamInterface<CasoPosicao> {};

TEST_P(BoletoPosicao, PrintsThis) {
  const CasoPosicao c = GetParam();
  const double t = Titulos(1)[0];
  Sql("UPDATE QUELM_FIN.TITULO_RECEBER SET VALOR = " + Numero(c.valor) + " WHERE SEQUENCIAL_TITULO_RECEBER = " +
      Numero(t));
  Sql("UPDATE QUELM.CONFIG_QUELM SET CODIGO_COOPERATIVA = " + Numero(c.cooperativa));
  for (std::size_t i = 0; i < c.observacoes.size(); ++i)
    Sql("INSERT INTO QUELM_FIN.TITULO_RECEBER_OBSERVACAO (ID_TITULO_RECEBER_OBSERVACAO, SEQUENCIAL_TITULO_RECEBER,"
        " OBSERVACAO2) VALUES (" + std::to_string(979100 + i) + ", " + Numero(t) + ", " +
        notas_teste::Literal(c.observacoes[i]) + ")");
  ASSERT_FALSE(Roda(c.rotina));
  EXPECT_EQ(TextoEm(Pagina(0), c.linha, c.coluna), c.texto);
  EXPECT_TRUE(form->RDprint->Refusals().empty());
}

// Mervaso's late fee, VALOR times MORA (the charge kind's percentage / 100),
// read back from the stream that reaches the port: the exact product
// rounded once to the cent, half to even as the currency format shows it,
// where a double product falls below the half and one held to four decimals
// first lands on it.
TEST_F(BoletoTest, MervasosLateFeeIsTheCurrencyProduct) {
  struct Caso {
    double valor;
    const char* percentual;
    const char* mora;
  };
  const Caso casos[] = {
      {1234.50, "3", "R$ 37,04"},  // 37,035
      {1235.50, "3", "R$ 37,06"},  // 37,065: the even cent stays
      {1234.65, "3", "R$ 37,04"},  // 37,0395
      {1000, "3", "R$ 30,00"},
      // 16,674999, not 16,6750
      {50.03, "33.33", "R$ 16,67"},
      // 16,674966
      {1443.72, "1.155", "R$ 16,67"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.valor);
    Sql("DELETE FROM QUELM.CLAUSULA_IN WHERE CHAVE = 2");
    const double t = Titulos(1)[0];
    Sql("UPDATE QUELM_FIN.TITULO_RECEBER SET VALOR = " + Numero(c.valor) + " WHERE SEQUENCIAL_TITULO_RECEBER = " +
        Numero(t));
    Sql(std::string("UPDATE QUELM_FIN.ESPECIE_COBRANCA SET PERCENTUAL_MORA = ") + c.percentual +
        " WHERE ID_ESPECIE_COBRANCA = (SELECT ID_ESPECIE_COBRANCA FROM QUELM_FIN.TITULO_RECEBER"
        " WHERE SEQUENCIAL_TITULO_RECEBER = " +
        Numero(t) + ")");
    std::filesystem::remove(porta);
    ASSERT_FALSE(Roda(impressao_boleto_mervaso));
    const TDecodedEscP d = DecodeEscP(Entregue());
    ASSERT_EQ(d.Pages.size(), 1u);
    EXPECT_EQ(TextoEm(d.Pages[0], 9, 36), c.mora);
  }
}

// VALOR is the title's value times its index, unrounded; VALOR_DESCONTO
// that VALOR times the discount percentage, rounded to the cent; read back
// from the stream that reaches the port: Bradesco's value, discount and fee
// line, Mervaso's value and late fee (VALOR times MORA, half to even).
TEST_F(BoletoTest, TheValueIsTheIndexedTitleAndTheDiscountIsTakenOnIt) {
  struct Caso {
    const char* nome;
    double valor;
    const char* indice;    // the index's value on the base date; nullptr: no index
    const char* desconto;  // PERCENTUAL_DESCONTO
    const char* mora;      // the charge kind's PERCENTUAL_MORA
    const char* texto;     // VALOR as printed
    const char* valorDesconto, *taxa, *moraMervaso;  // taxa "": no fee line
  };
  const Caso casos[] = {
      {"IndexedWithDiscount", 1000, "1.05", "2.5", "3", "1.050,00", "R$ 26,25", "", "R$ 31,50"},
      {"UnindexedWithDiscount", 1000, nullptr, "2.5", "3", "1.000,00", "R$ 25,00", "", "R$ 30,00"},
      // 114,99975: the fee of its 0,5 % is 0,57499875, by either rounding
      {"IndexedBelowTheHalfCent", 113.58, "1.0125", "0", "0.5", "115,00", "R$ 0,00", "", "R$ 0,57"},
      // 15,015 is printed 15,02; 10 % of it, 1,5015, is 1,50; 3 % is 0,45045
      {"IndexedOnTheHalfCent", 10.01, "1.5", "10", "3", "15,02", "R$ 1,50", "", "R$ 0,45"},
      // 1,05: half of it, 0,525, rounds to 0,53 (its binary value lies below)
      {"DiscountOnTheHalfCent", 1, "1.05", "50", "3", "1,05", "R$ 0,53", "Taxa Adicional: 2,50", "R$ 0,03"},
      // 100,499949: 3 % is 3,01499847, where a value rounded first gives 3,02
      {"LateFeeBelowTheHalfCentOfTheRoundedValue", 99.99, "1.0051", "0", "3", "100,50", "R$ 0,00", "", "R$ 3,01"},
      // 9,995 prints 10,00 and is still below the minimum of 10,00
      {"JustBelowTheMinimum", 10, "0.9995", "0", "3", "10,00", "R$ 0,00", "Taxa Adicional: 2,50", "R$ 0,30"},
      {"TheMinimumItself", 10, nullptr, "0", "3", "10,00", "R$ 0,00", "", "R$ 0,30"},
  };
  Sql("INSERT INTO QUELM_FIN.INDICE (CODIGO_INDICE, DESCRICAO) VALUES (7, 'IGP-M')");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Sql("DELETE FROM QUELM.CLAUSULA_IN WHERE CHAVE = 2");
    Sql("DELETE FROM QUELM_FIN.VALOR_INDICE_DATA");
    if (c.indice != nullptr)
      Sql(std::string("INSERT INTO QUELM_FIN.VALOR_INDICE_DATA (CODIGO_INDICE, DATA, VALOR) VALUES (7, "
                      "TO_DATE('01/03/2024', 'DD/MM/YYYY'), ") + c.indice + ")");
    const double t = Titulos(1)[0];
    Sql("UPDATE QUELM_FIN.TITULO_RECEBER SET VALOR = " + Numero(c.valor) + ", CODIGO_INDICE = " +
        (c.indice != nullptr ? "7" : "NULL") + ", PERCENTUAL_DESCONTO = " + c.desconto +
        " WHERE SEQUENCIAL_TITULO_RECEBER = " + Numero(t));
    Sql(std::string("UPDATE QUELM_FIN.ESPECIE_COBRANCA SET PERCENTUAL_MORA = ") + c.mora +
        " WHERE ID_ESPECIE_COBRANCA = (SELECT ID_ESPECIE_COBRANCA FROM QUELM_FIN.TITULO_RECEBER"
        " WHERE SEQUENCIAL_TITULO_RECEBER = " + Numero(t) + ")");
    const int tamanho = static_cast<int>(rtl::Length(c.texto));

    std::filesystem::remove(porta);
    ASSERT_FALSE(Roda(imprime_boletos_nota_saida_bradesco));
    const TDecodedEscP bradesco = DecodeEscP(Entregue());
    ASSERT_EQ(bradesco.Pages.size(), 1u);
    EXPECT_EQ(TextoEm(bradesco.Pages[0], 6, 78 - tamanho), c.texto);
    EXPECT_EQ(TextoEm(bradesco.Pages[0], 8, 1), c.valorDesconto);
    EXPECT_EQ(TextoEm(bradesco.Pages[0], 13, 1), *c.taxa ? c.taxa : "<none>");

    Sql("UPDATE QUELM_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = NULL, SITUACAO = 'G'"
        " WHERE SEQUENCIAL_TITULO_RECEBER = " + Numero(t));
    std::filesystem::remove(porta);
    ASSERT_FALSE(Roda(impressao_boleto_mervaso));
    const TDecodedEscP mervaso = DecodeEscP(Entregue());
    ASSERT_EQ(mervaso.Pages.size(), 1u);
    EXPECT_EQ(TextoEm(mervaso.Pages[0], 7, 72 - tamanho), c.texto);
    EXPECT_EQ(TextoEm(mervaso.Pages[0], 9, 36), c.moraMervaso);
  }
}

const std::string kLongo = notas_teste::TConstrutorNotas::Texto(200);

INSTANTIATE_TEST_SUITE_P(
    Formularios, BoletoPosicao,
    ::testing::Values(
        CasoPosicao{"BancoDoBrasilValorAte80", imprime_boletos_nota_saida_banco_do_brasil, 1234.5, 0, {}, 6, 73,
                    "1.234,50"},
        CasoPosicao{"BradescoValorAte77", imprime_boletos_nota_saida_bradesco, 1234.5, 0, {}, 6, 70, "1.234,50"},
        CasoPosicao{"RealValorAte77", imprime_boletos_nota_saida_real, 1234.5, 0, {}, 7, 70, "1.234,50"},
        CasoPosicao{"CredinospValorAte69", imprime_boletos_nota_saida_credinosp, 1234.5, 0, {}, 9, 62, "1.234,50"},
        CasoPosicao{"MervasoValorAte71", impressao_boleto_mervaso, 1234.5, 0, {}, 7, 64, "1.234,50"},
        CasoPosicao{"BancoDoBrasilNumero", imprime_boletos_nota_saida_banco_do_brasil, 15, 0, {}, 8, 2, "500"},
        CasoPosicao{"RealSemNumero", imprime_boletos_nota_saida_real, 15, 0, {}, 10, 1, "AO MES"},
        CasoPosicao{"BradescoTaxaAbaixoDoMinimo", imprime_boletos_nota_saida_bradesco, 8, 0, {}, 13, 1,
                    "Taxa Adicional: 2,50"},
        CasoPosicao{"BradescoSemTaxa", imprime_boletos_nota_saida_bradesco, 15, 0, {}, 13, 1, "<none>"},
        CasoPosicao{"RealCooperativa", imprime_boletos_nota_saida_real, 15, 7, {"A", "B"}, 12, 1,
                    "Nota Fiscal: A/B"},
        CasoPosicao{"RealSemCooperativa", imprime_boletos_nota_saida_real, 15, 0, {"A", "B"}, 12, 1, "<none>"},
        CasoPosicao{"CredinospCooperativaLinha1", imprime_boletos_nota_saida_credinosp, 15, 7, {kLongo}, 15, 1,
                    ("Nota Fiscal: " + kLongo).substr(0, 55)},
        CasoPosicao{"CredinospCooperativaLinha2", imprime_boletos_nota_saida_credinosp, 15, 7, {kLongo}, 16, 1,
                    ("Nota Fiscal: " + kLongo).substr(55, 111)},
        CasoPosicao{"MervasoMora", impressao_boleto_mervaso, 1000, 0, {}, 9, 36, "R$ 30,00"}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
