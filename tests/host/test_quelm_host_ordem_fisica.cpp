// A print and its reprint page alike whatever order the tables keep their
// rows in (an update, a VACUUM FULL or a restore rewrites them in another):
// every print of the demo through quelm-host gives the port the same bytes
// on the demo database as loaded and on a copy whose every table holds its
// rows in reverse order; and an invoice whose product stands on rows across
// a page turn reprints as it printed after those rows are written back in
// reverse order; and so do returns whose items each meet two outgoing item
// rows and two ICMS rules.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/db/session.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/variant.h"
#include "tests/host/dados_demo.h"
#include "tests/platform/print/escp_decoder.h"
#include "tests/support/processo.h"
#include "tests/support/test_hostdb.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Every table of the database written again with its rows in reverse
// physical order (and so in reverse order in every index where keys tie);
// its triggers, foreign keys included, do not fire meanwhile.
const char* const kInverteTabelas = R"(DO $$
DECLARE t regclass;
BEGIN
  SET LOCAL session_replication_role = replica;
  FOR t IN SELECT c.oid FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
            WHERE c.relkind = 'r' AND n.nspname NOT IN ('pg_catalog', 'information_schema')
              AND n.nspname NOT LIKE 'pg\_%' ORDER BY c.oid
  LOOP
    EXECUTE format('CREATE TEMP TABLE quelm_inversa AS SELECT * FROM %s ORDER BY ctid DESC', t);
    EXECUTE format('DELETE FROM %s', t);
    EXECUTE format('INSERT INTO %s SELECT * FROM quelm_inversa', t);
    DROP TABLE quelm_inversa;
  END LOOP;
END $$)";

std::string Le(const fs::path& arquivo) {
  std::ifstream in(arquivo, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The bytes with the times of day blanked: the Kelvorin forms print the
// workstation's clock, which no database holds.
std::string SemHora(const std::string& bytes) {
  static const std::regex hora("[0-9][0-9]:[0-9][0-9]:[0-9][0-9]");
  return std::regex_replace(bytes, hora, "hh:mm:ss");
}

// One print: the export, its keys, the answers to its dialogs (a line each),
// its other options and its exit status (1: the silent abort that ends a
// hand-over to another company's form, after that form printed).
struct TCaso {
  const char* Exportacao;
  std::vector<std::string> Chaves;
  const char* Respostas;
  std::vector<std::string> Opcoes = {};
  int Status = 0;
};

// What one print gave.
struct TImpressao {
  processo::TFim Fim;
  std::string Saida, Erros, Porta;
};

// A demo database of the test, its clock frozen, and a folder for its prints.
struct TBase {
  explicit TBase(const fs::path& raiz, const std::string& nome) : Pasta(raiz / nome) {
    fs::create_directories(Pasta / "tmp");
    const std::unique_ptr<db::Session> sessao = db::OpenSession(Params);
    dados_demo::Carrega(*sessao);
    test_hostdb::SetSysdate(Params, rtl::EncodeDate(2024, 6, 10) + rtl::EncodeTime(10, 0, 0, 0));
  }
  // The first row a plain read of the invoices gives.
  std::string PrimeiraNota() const {
    const std::unique_ptr<db::Session> sessao = db::OpenSession(Params);
    return rtl::VarToStr(sessao->Execute("SELECT SEQUENCIAL_NOTA_SAIDA FROM QUELM_MAT.NOTA_SAIDA WHERE ROWNUM = 1", {})
                             .rows.at(0)
                             .at(0));
  }
  // quelm-host started on the print `c` (the `n`th of the run), its port a
  // file of this base's folder.
  pid_t Inicia(const TCaso& c, int n) {
    const std::string nome = std::to_string(n);
    std::ofstream(Pasta / (nome + ".respostas")) << c.Respostas << (*c.Respostas ? "\n" : "");
    std::vector<std::string> args = {QUELM_HOST, "print", c.Exportacao};
    args.insert(args.end(), c.Chaves.begin(), c.Chaves.end());
    args.insert(args.end(), c.Opcoes.begin(), c.Opcoes.end());
    for (const std::string& a :
         {std::string("--port"), (Pasta / (nome + ".prn")).string(), std::string("--answers"),
          (Pasta / (nome + ".respostas")).string()})
      args.push_back(a);
    for (const std::string& a : test_hostdb::HostConnection(Params, QUELM_PLUGIN)) args.push_back(a);
    std::vector<std::string> ambiente;
    for (char** e = environ; *e != nullptr; ++e)
      if (std::string(*e).rfind("TMPDIR=", 0) != 0) ambiente.emplace_back(*e);
    ambiente.push_back("TMPDIR=" + (Pasta / "tmp").string());
    int erro = 0;
    // in its own folder: the text-file layouts write theirs into the current one
    const pid_t pid =
        processo::Inicia(args, Pasta / (nome + ".saida"), Pasta / (nome + ".erros"), ambiente, erro, Pasta);
    EXPECT_NE(pid, 0) << "quelm-host not started: errno " << erro;
    return pid;
  }
  // What the print started by Inicia gave, once it ended; the paths of this
  // base's folder written as "<pasta>", the times of day blanked.
  TImpressao Espera(pid_t pid, int n) {
    TImpressao r;
    r.Fim = processo::Espera(pid);
    const std::string nome = std::to_string(n);
    r.Saida = Le(Pasta / (nome + ".saida"));
    for (std::size_t p = 0; (p = r.Saida.find(Pasta.string(), p)) != std::string::npos;)
      r.Saida.replace(p, Pasta.string().size(), "<pasta>");
    r.Saida = SemHora(r.Saida);
    r.Erros = Le(Pasta / (nome + ".erros"));
    r.Porta = SemHora(Le(Pasta / (nome + ".prn")));
    return r;
  }
  TImpressao Imprime(const TCaso& c, int n) { return Espera(Inicia(c, n), n); }

  fs::path Pasta;
  db::ConnectParams Params = test_hostdb::FreshDatabase();
};

// A folder of the test's own, removed at its end.
fs::path PastaDoTeste() {
  std::string nome = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(nome.begin(), nome.end(), '/', '-');
  const fs::path pasta =
      fs::path(::testing::TempDir()) / ("quelm-ordem-fisica-" + std::to_string(::getpid()) + "-" + nome);
  fs::remove_all(pasta);
  fs::create_directories(pasta);
  return pasta;
}

// The sanitary certificates and transit guides.
const std::vector<TCaso>& Certificados() {
  static const std::vector<TCaso> casos = {
      {"ex_impressao_certificado_sanitario_quorvel", {"7001"}, ""},
      {"ex_impressao_certificado_sanitario_quorvel_novalgo", {"7001"}, ""},
      {"ex_impressao_certificado_sanitario_quorvel_oskaveli", {"7001"}, ""},
      {"ex_ImpressaoCertificadoSanitarioQuorvelDravo", {"7001"}, ""},
      {"ex_impressao_certificado_sanitario_hestowin", {"7003"}, ""},
      {"ex_impressao_certificado_sanitario_hestowinnorte", {"7003"}, ""},
      {"ex_impressao_certificado_sanitario_saltrevo", {"7004"}, "printer-setup print"},
      {"ex_impressao_certificado_sanitario_saltrevo", {"7171", "7004"}, "printer-setup print"},
      {"ex_impressao_certificado_sanitario_altrevo", {"7005"}, ""},
      {"ex_impressao_guia_transito_quorvel", {"7012"}, ""},
      {"ex_impressao_guia_transito_quorvel_novalgo", {"7013"}, ""},
      {"ex_ImpressaoGuiaTransitoQuorvelDravo", {"7011"}, ""},
      {"ex_impressao_guia_transito_quintela", {"7001"}, ""},
      {"ex_impressao_guia_transito_dravo", {"7013"}, ""},
      {"ex_impressao_guia_transito_hestowin", {"7003"}, ""},
      {"ex_impressao_certificado_sanitario_kerimo", {"7002"}, ""},
      {"ex_impressao_certificado_sanitario_pendax", {"7012"}, ""},
      {"ex_impressao_certificado_sanitario_varnholt", {"7013"}, ""},
      {"ex_impressao_certificado_sanitario_mervaso", {"7001"}, ""},
      {"ex_impressaoGuiaTransitoMelkir", {"7005"}, ""},
      {"ex_impressao_guia_transito_quessamar", {"7004"}, ""},
      {"ex_impressao_certificado_sanitario_orquenta", {"7012"}, ""},
      {"ex_impressao_guia_transito_orquenta", {"7011"}, ""},
      {"ex_impressao_certificado_sanitario_halvestre", {"7013"}, ""},
      {"ex_impressao_certificado_sanitario_avulso_torvikbeef", {"7001"}, ""},
      {"ex_impressao_certificado_sanitario_polvane_alimentos", {"7002"}, ""},
      {"ex_impressao_guia_transito_halvestre", {"7003"}, ""},
      {"ex_ImpressaoGuiaTransitoAltrevo", {"7005"}, ""},
      {"ex_impressao_guia_transito_avulso_torvikbeef", {"7012"}, "", {"--set", "ModeloGuiaAlternativo=1"}},
      {"ex_impressao_guia_transito_polvane_alimentos", {"7004"}, ""},
      {"ex_impressao_guia_transito_melkir_tovelinga", {"7013"}, ""},
  };
  return casos;
}

// The outgoing and service invoices.
const std::vector<TCaso>& NotasSaida() {
  static const std::vector<TCaso> casos = {
      {"ex_ImpressaoNotaSaidaUlmacenta", {"510101"}, "printer-setup print"},
      {"ex_impressao_nota_saida_quorvel", {"510108"}, "printer-setup print"},
      {"ex_impressao_nota_saida_quorvel_castrelo", {"510118"}, "printer-setup print"},
      {"ex_impressao_nota_saida_quorvel_bruvena", {"510127"}, "printer-setup print"},
      {"ex_impressao_nota_saida_drusenval", {"510135"}, "printer-setup print"},
      {"ex_ImpressaoNotaSaidaPelvo", {"510143"}, "printer-setup print"},
      {"ex_impressao_nota_saida_olvira", {"510151"}, "printer-setup print"},
      {"ex_impressao_nota_saida_quorvel_continuo", {"570101"}, "printer-setup print"},
      {"ex_impressao_nota_saida_quorvel_continuo", {"570107"}, "printer-setup print"},
      {"ex_impressao_nota_saida_quorvel_oskaveli", {"570101"}, "printer-setup print"},
      {"ex_impressao_nota_saida_novalgo", {"570101"}, "printer-setup print"},
      {"ex_impressao_nota_saida_pendax", {"560101"}, "printer-setup print"},
      {"ex_impressao_nota_saida_pendaxgi", {"560113"}, "printer-setup print"},
      {"ex_impressao_nota_saida_pendaxgi", {"560101", "560113"}, "printer-setup print\nprinter-setup print"},
      {"ex_impressao_nota_saida_marvique", {"560119"}, "print ok"},
      {"ex_impressao_nota_saida_varnholt", {"560125"}, "printer-setup print"},
      {"ex_impressao_nota_saida_hestowin", {"560133"}, "print ok"},
      {"ex_impressao_nota_saida_hestowinnorte", {"560139"}, "printer-setup print"},
      {"ex_impressao_nota_saida_ludovena", {"560145"}, "printer-setup print"},
      {"ex_ImpressaoNotaSaidaLudovenaNovo", {"560151"}, "printer-setup print"},
      {"ex_impressao_nota_saida_tirolanz", {"577101"}, "printer-setup print"},
      {"ex_impressao_nota_saida_ostravene", {"577107"}, "print ok"},
      {"ex_impressao_nota_saida_kelvorin", {"577113"}, "printer-setup print"},
      {"ex_impressao_nota_saida_caspelune", {"577119"}, "printer-setup print"},
      {"ex_impressao_nota_saida_mervaso", {"577128"}, "print ok"},
      {"ex_impressao_nota_saida_quorvel_continuo",
       {"580101", "580108", "580114", "580120"},
       "printer-setup print\nprinter-setup print\nprinter-setup print\nprinter-setup print"},
      {"ex_impressao_nota_saida_avulsa_servico_Quintelas", {"560157"}, "printer-setup print"},
  };
  return casos;
}

// The duplicatas and boletos.
const std::vector<TCaso>& Cobrancas() {
  static const std::vector<TCaso> casos = {
      {"ex_impressao_duplicata_saltrevo", {"500101"}, ""},
      {"ex_impressao_duplicata_mervaso", {"500107"}, ""},
      {"ex_impressao_duplicata_ostravene", {"592001"}, ""},
      {"ex_impressao_duplicata_caspelune", {"592011"}, "printer-setup print\nprinter-setup print"},
      {"ex_impressao_duplicata_ludovena", {"592011"}, "input 5,00%\nprinter-setup print\nprinter-setup print"},
      {"ex_imprime_boletos_nota_saida_bradesco",
       {"500128", "500129", "500130"},
       "printer-setup print",
       {"--first-boleto", "700"}},
      {"ex_imprime_boletos_nota_saida_banco_do_brasil",
       {"592111", "592112"},
       "printer-setup print",
       {"--first-boleto", "700"}},
      {"ex_imprime_boletos_nota_saida_real", {"592121", "592122"}, "printer-setup print", {"--first-boleto", "700"}},
      {"ex_imprime_boletos_nota_saida_credinosp",
       {"592131", "592132"},
       "printer-setup print",
       {"--first-boleto", "700"}},
      {"ex_impressao_boleto_mervaso", {"592141", "592142"}, "printer-setup print", {"--first-boleto", "700"}},
  };
  return casos;
}

// The standalone invoices.
const std::vector<TCaso>& NotasAvulsas() {
  static const std::vector<TCaso> casos = {
      {"ex_impressao_nota_avulsa_quorvel", {"520101"}, "printer-setup print"},
      {"ex_impressao_nota_avulsa_quorvel", {"520106"}, "printer-setup print"},
      {"ex_impressao_nota_avulsa_quorvel", {"520101", "520106"}, "printer-setup print"},
      {"ex_impressao_nota_avulsa_quorvel_castrelo", {"520110"}, "printer-setup print"},
      {"ex_impressao_nota_avulsa_quorvel_bruvena", {"520117"}, "printer-setup print"},
      {"ex_ImpressaoNotaAvulsaUlmacenta", {"520121"}, "printer-setup print"},
      {"ex_impressao_nota_avulsa_bruxenal", {"520131"}, ""},
      {"ex_impressao_nota_avulsa_quorvel_continuo", {"570113"}, "printer-setup print"},
      {"ex_impressao_nota_avulsa_quorvel_novalgo", {"570113"}, "printer-setup print"},
      {"ex_impressao_nota_avulsa_quorvel_oskaveli", {"570113"}, "printer-setup print"},
      {"ex_ImpressaoNotaAvulsaQuintelasVorsimba", {"570113"}, "printer-setup print"},
      {"ex_impressao_nota_avulsa_ombrix", {"570117"}, "print ok\nprinter-setup print"},
      {"ex_impressao_nota_avulsa_drusenval", {"570121"}, "printer-setup print"},
      {"ex_ImpressaoNotaAvulsaPelvo", {"570121"}, "printer-setup print"},
      {"ex_impressao_nota_avulsa_olvira", {"570121"}, "printer-setup print"},
      {"ex_impressao_nota_avulsa_pendax", {"530001"}, "print ok\nprinter-setup print"},
      {"ex_impressao_nota_avulsa_pendax", {"530003"}, "print ok", {}, 1},
      {"ex_impressao_nota_avulsa_pendaxgi", {"530002"}, "print ok"},
      {"ex_impressao_nota_avulsa_hestowin", {"530001"}, "print ok"},
      {"ex_impressao_nota_avulsa_hestowinnorte", {"530001"}, "print ok"},
      {"ex_impressao_nota_avulsa_saltrevo", {"530002"}, "print ok"},
      {"ex_impressao_nota_avulsa_mervaso", {"530002"}, "print ok\nprinter-setup print"},
      {"ex_impressao_nota_avulsa_ludovena", {"540001"}, ""},
      {"ex_ImpressaoNotaAvulsaLudovenaNovo", {"540002"}, ""},
      {"ex_impressao_nota_avulsa_marvique", {"540001"}, "print ok\nprinter-setup print"},
      {"ex_impressao_nota_avulsa_varnholt", {"540001"}, "printer-setup print"},
      {"ex_impressao_nota_avulsa_tirolanz", {"540001"}, "print ok\nprinter-setup print"},
      {"ex_impressao_nota_avulsa_caspelune", {"540005"}, "printer-setup print"},
      {"ex_impressao_nota_avulsa_caspelune", {"540003"}, "printer-setup print", {}, 1},
      {"ex_impressao_nota_avulsa_caspelune", {"540007"}, "printer-setup print", {}, 1},
      {"ex_impressao_nota_avulsa_kelvorin", {"540001"}, ""},
      {"ex_impressao_nota_avulsa_colvessa", {"540001"}, "print ok\nprinter-setup print"},
  };
  return casos;
}

// The returns.
const std::vector<TCaso>& Devolucoes() {
  static const std::vector<TCaso> casos = {
      {"ex_impressao_nota_devolucao_pendax", {"600105"}, "print ok"},
      {"ex_impressao_nota_devolucao_pendaxgi", {"600112"}, "print ok"},
      {"ex_impressao_nota_devolucao_quorvel_castrelo", {"600119"}, "printer-setup print"},
      {"ex_impressao_nota_devolucao_quorvel_bruvane", {"600126"}, "printer-setup print"},
      {"ex_impressao_nota_devolucao_quorvel", {"600105"}, "printer-setup print"},
      {"ex_impressao_nota_devolucao_quorvel_continuo", {"600126"}, "printer-setup print"},
      {"ex_ImpressaoNotaDevolucaoUlmacenta", {"600105"}, "printer-setup print"},
      {"ex_impressao_nota_devolucao_drusenval", {"600119"}, "printer-setup print"},
      {"ex_ImpressaoNotaDevolucaoPelvo", {"600112"}, "printer-setup print"},
      {"ex_impressao_nota_devolucao_quorvel_novalgo", {"610105"}, "printer-setup print"},
      {"ex_impressao_nota_devolucao_quorvel_oskaveli", {"610112"}, "printer-setup print"},
      {"ex_impressao_nota_devolucao_hestowinnorte", {"610112"}, "print ok"},
      {"ex_impressao_nota_devolucao_mervaso", {"610112"}, "print ok\nprinter-setup print"},
      {"ex_impressao_nota_devolucao_ludovena", {"610105"}, ""},
      {"ex_impressao_nota_devolucao_ludovena", {"610105", "610112"}, ""},
      {"ex_ImpressaoNotaDevolucaoLudovenaNovo", {"610112"}, ""},
      {"ex_impressao_nota_devolucao_kelvorine", {"610105"}, ""},
      {"ex_impressao_nota_devolucao_marvique", {"610105"}, "print ok"},
      {"ex_impressao_nota_devolucao_varnholt", {"610105"}, "print ok\nprinter-setup print"},
      {"ex_impressao_nota_devolucao_tirolanz", {"610105"}, "printer-setup print"},
      {"ex_impressao_nota_devolucao_caspelune", {"610119"}, "printer-setup print"},
      {"ex_impressao_nota_devolucao_marvique", {"600105", "600112", "600119"}, "print ok"},
  };
  return casos;
}

struct TGrupo {
  const char* Nome;
  const std::vector<TCaso>& (*Casos)();
};
void PrintTo(const TGrupo& g, std::ostream* os) { *os << g.Nome; }

class OrdemFisicaDaDemo : public ::testing::TestWithParam<TGrupo> {
 protected:
  void TearDown() override { fs::remove_all(raiz_); }
  fs::path raiz_ = PastaDoTeste();
};

// Each print of the group, on the demo as loaded and on its copy with every
// table's rows in reverse order (the two run side by side, each on its own
// database, in the group's order): the same exit status, summary and bytes
// at the port.
TEST_P(OrdemFisicaDaDemo, EveryPrintGivesThePortTheSameBytesWhateverOrderTheTablesKeepTheirRowsIn) {
  TBase carregada(raiz_, "carregada"), invertida(raiz_, "invertida");
  test_hostdb::ExecuteAsOwner(invertida.Params, kInverteTabelas);
  // What the test needs of the data: a plain read gives the rows otherwise.
  ASSERT_NE(carregada.PrimeiraNota(), invertida.PrimeiraNota());
  int n = 0;
  for (const TCaso& c : GetParam().Casos()) {
    ++n;
    std::string chaves;
    for (const std::string& k : c.Chaves) chaves += " " + k;
    SCOPED_TRACE(std::string(c.Exportacao) + chaves);
    const pid_t a = carregada.Inicia(c, n), b = invertida.Inicia(c, n);
    const TImpressao x = carregada.Espera(a, n), y = invertida.Espera(b, n);
    ASSERT_EQ(x.Fim, c.Status) << x.Fim << "\n" << x.Erros;
    ASSERT_EQ(y.Fim, c.Status) << y.Fim << "\n" << y.Erros;
    ASSERT_FALSE(x.Porta.empty()) << x.Saida;
    EXPECT_EQ(x.Saida, y.Saida);
    EXPECT_TRUE(x.Porta == y.Porta) << "the port got other bytes";
  }
}

INSTANTIATE_TEST_SUITE_P(Demo, OrdemFisicaDaDemo,
                         ::testing::Values(TGrupo{"Certificados", Certificados}, TGrupo{"NotasSaida", NotasSaida},
                                           TGrupo{"Cobrancas", Cobrancas}, TGrupo{"NotasAvulsas", NotasAvulsas},
                                           TGrupo{"Devolucoes", Devolucoes}),
                         [](const ::testing::TestParamInfo<TGrupo>& i) { return std::string(i.param.Nome); });

// Every item of the invoice the same product, on 40 rows (copies of its
// first item, each of another quantity and weight): its rows tie on product
// and kind, and a page turn falls among them.
std::string UmProduto(const std::string& nota) {
  const std::string itens = "FROM quelm_ven.item_saida_produto WHERE sequencial_nota_saida = " + nota;
  return "CREATE TEMP TABLE copias AS SELECT i.*, g FROM quelm_ven.item_saida_produto i CROSS JOIN "
         "generate_series(1, 40 - (SELECT count(*) " +
         itens +
         ")) g WHERE i.id_item_saida_produto = "
         "(SELECT min(id_item_saida_produto) " +
         itens +
         ");"
         "UPDATE copias SET id_item_saida_produto = (SELECT max(id_item_saida_produto) FROM "
         "quelm_ven.item_saida_produto) + g, quantidade = g, peso = peso + g;"
         "ALTER TABLE copias DROP COLUMN g;"
         "INSERT INTO quelm_ven.item_saida_produto SELECT * FROM copias;"
         "UPDATE quelm_ven.item_saida_produto SET sequencial_produto = (SELECT min(sequencial_produto) " +
         itens + ") WHERE sequencial_nota_saida = " + nota;
}

// The invoice's item rows written back in reverse physical order.
std::string ItensInvertidos(const std::string& nota) {
  const std::string onde = " WHERE sequencial_nota_saida = " + nota;
  return "CREATE TEMP TABLE invertidos AS SELECT * FROM quelm_ven.item_saida_produto" + onde +
         " ORDER BY ctid DESC;"
         "DELETE FROM quelm_ven.item_saida_produto" +
         onde +
         ";"
         "INSERT INTO quelm_ven.item_saida_produto SELECT * FROM invertidos";
}

// Each layout that reads the host's item query, its demo invoice's rows all
// of one product: printed (numbered and marked), then, after its item rows
// are written back in reverse order, printed again: the same pages.
TEST(OrdemFisica, AProductOnRowsAcrossAPageTurnReprintsAsItPrintedAfterItsRowsAreWrittenInReverse) {
  const fs::path raiz = PastaDoTeste();
  TBase base(raiz, "base");
  const TCaso casos[] = {
      {"ex_impressao_nota_saida_quorvel_continuo", {"570101"}, "printer-setup print"},
      {"ex_impressao_nota_saida_pendax", {"560101"}, "printer-setup print"},
      {"ex_impressao_nota_saida_pendaxgi", {"560113"}, "printer-setup print"},
      {"ex_impressao_nota_saida_marvique", {"560119"}, "print ok"},
      {"ex_impressao_nota_saida_varnholt", {"560125"}, "printer-setup print"},
      {"ex_impressao_nota_saida_ludovena", {"560145"}, "printer-setup print"},
      {"ex_impressao_nota_saida_tirolanz", {"577101"}, "printer-setup print"},
      {"ex_impressao_nota_saida_kelvorin", {"577113"}, "printer-setup print"},
      {"ex_impressao_nota_saida_caspelune", {"577119"}, "printer-setup print"},
  };
  int n = 0;
  for (const TCaso& c : casos) {
    const std::string& nota = c.Chaves.front();
    SCOPED_TRACE(std::string(c.Exportacao) + " " + nota);
    test_hostdb::ExecuteAsOwner(base.Params, UmProduto(nota));
    const TImpressao antes = base.Imprime(c, ++n);
    ASSERT_EQ(antes.Fim, 0) << antes.Fim << "\n" << antes.Erros;
    ASSERT_GE(DecodeEscP(antes.Porta).Pages.size(), 2u) << antes.Saida;
    // the rows as a plain read gives them (the whole order: where the rows
    // written back land depends on the space the table has free)
    const auto ordem = [&] {
      const std::unique_ptr<db::Session> sessao = db::OpenSession(base.Params);
      std::string ids;
      for (const auto& linha : sessao
                                   ->Execute("SELECT ID_ITEM_SAIDA_PRODUTO FROM QUELM_VEN.ITEM_SAIDA_PRODUTO"
                                             " WHERE SEQUENCIAL_NOTA_SAIDA = " +
                                                 nota,
                                             {})
                                   .rows)
        ids += rtl::VarToStr(linha.at(0)) + " ";
      return ids;
    };
    const std::string ordemAntes = ordem();
    test_hostdb::ExecuteAsOwner(base.Params, ItensInvertidos(nota));
    ASSERT_NE(ordem(), ordemAntes) << "a plain read gives the rows in another order";
    const TImpressao depois = base.Imprime(c, ++n);
    ASSERT_EQ(depois.Fim, 0) << depois.Fim << "\n" << depois.Erros;
    EXPECT_TRUE(depois.Porta == antes.Porta) << "the reprint paged otherwise";
  }
  fs::remove_all(raiz);
}

// Every outgoing item row of the returns' invoices twice (the copy of
// another discount and IPI value) and every ICMS rule twice (the copy of
// another tax situation and rate): each returned item meets four rows.
const char* const kItensDobrados = R"(
CREATE TEMP TABLE c_i AS SELECT * FROM quelm_ven.item_saida_produto
  WHERE sequencial_nota_saida IN (SELECT sequencial_nota_saida FROM quelm_ven.devolucao_cliente_nota);
UPDATE c_i SET id_item_saida_produto = id_item_saida_produto + 9000000, desconto = coalesce(desconto, 0) + 1,
  valor_ipi = coalesce(valor_ipi, 0) + 1;
INSERT INTO quelm_ven.item_saida_produto SELECT * FROM c_i;
CREATE TEMP TABLE c_g AS SELECT * FROM quelm_ven.item_grupo_icms;
UPDATE c_g SET sequencial_item_grupo_icms = sequencial_item_grupo_icms + 9000000,
  codigo_situacao_tributaria = '090', aliquota = aliquota + 1;
INSERT INTO quelm_ven.item_grupo_icms SELECT * FROM c_g;
)";

// Each return on the doubled rows, on a base as loaded and on one whose
// outgoing item rows and ICMS rules are written back in reverse order, side
// by side: the same bytes at the port.
TEST(OrdemFisica, AReturnedItemMetByTwoOutgoingRowsAndTwoIcmsRulesPrintsAlikeWhateverTheirOrder) {
  const fs::path raiz = PastaDoTeste();
  TBase carregada(raiz, "carregada"), invertida(raiz, "invertida");
  for (TBase* b : {&carregada, &invertida}) test_hostdb::ExecuteAsOwner(b->Params, kItensDobrados);
  test_hostdb::ExecuteAsOwner(invertida.Params, R"(
CREATE TEMP TABLE r_i AS SELECT * FROM quelm_ven.item_saida_produto ORDER BY ctid DESC;
DELETE FROM quelm_ven.item_saida_produto;
INSERT INTO quelm_ven.item_saida_produto SELECT * FROM r_i;
CREATE TEMP TABLE r_g AS SELECT * FROM quelm_ven.item_grupo_icms ORDER BY ctid DESC;
DELETE FROM quelm_ven.item_grupo_icms;
INSERT INTO quelm_ven.item_grupo_icms SELECT * FROM r_g;
)");
  const TCaso casos[] = {
      {"ex_impressao_nota_devolucao_pendax", {"600105"}, "print ok"},
      {"ex_impressao_nota_devolucao_quorvel", {"600105"}, "printer-setup print"},
      {"ex_impressao_nota_devolucao_ludovena", {"610105"}, ""},
      {"ex_impressao_nota_devolucao_kelvorine", {"610105"}, ""},
      {"ex_impressao_nota_devolucao_marvique", {"610105"}, "print ok"},
      {"ex_impressao_nota_devolucao_varnholt", {"610105"}, "print ok\nprinter-setup print"},
      {"ex_impressao_nota_devolucao_hestowinnorte", {"610112"}, "print ok"},
      {"ex_impressao_nota_devolucao_caspelune", {"610119"}, "printer-setup print"},
  };
  int n = 0;
  for (const TCaso& c : casos) {
    ++n;
    SCOPED_TRACE(std::string(c.Exportacao) + " " + c.Chaves.front());
    const pid_t a = carregada.Inicia(c, n), b = invertida.Inicia(c, n);
    const TImpressao x = carregada.Espera(a, n), y = invertida.Espera(b, n);
    ASSERT_EQ(x.Fim, 0) << x.Fim << "\n" << x.Erros;
    ASSERT_EQ(y.Fim, 0) << y.Fim << "\n" << y.Erros;
    ASSERT_FALSE(x.Porta.empty()) << x.Saida;
    EXPECT_TRUE(x.Porta == y.Porta) << "the port got other bytes";
  }
  fs::remove_all(raiz);
}

}  // namespace
