// quelm-host as the user runs it, on a fresh host database with the demo
// data: the exports it lists, every certificate export printed into a
// preview folder or a port file, the dialogs answered from a file, a walk
// through the entity registry, and bad input told with a message and a
// non-zero exit, never a crash.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bridge/U_Exportacoes.h"
#include "platform/db/session.h"
#include "platform/print/codepage.h"
#include "platform/print/spool_files.h"
#include "platform/rtl/variant.h"
#include "tests/host/dados_demo.h"
#include "tests/platform/print/escp_decoder.h"
#include "tests/support/paginas.h"
#include "tests/support/pasta_temporaria.h"
#include "tests/support/processo.h"
#include "tests/support/test_cups.h"
#include "tests/support/test_hostdb.h"
#include "tests/support/texto_mostrado.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

std::string Le(const fs::path& arquivo) {
  std::ifstream in(arquivo, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Execucao {
  processo::TFim status;  // equal to a number only when it exited with it
  std::string saida, erros;
};

class QuelmHost : public ::testing::Test {
 protected:
  void SetUp() override {
    dados_demo::Carrega(*sessao_);
    pasta_ = fs::path(::testing::TempDir()) / ("quelm-host-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(pasta_);
    fs::create_directories(pasta_);
  }
  void TearDown() override { fs::remove_all(pasta_); }

  std::string Servidor() const {
    return params_.host + ":" + std::to_string(params_.port) + "/" + params_.database;
  }
  // quelm-host's command line with the arguments (and the database options
  // unless told not).
  std::vector<std::string> Linha(std::vector<std::string> args, bool banco = true) {
    if (banco) {
      for (const std::string& a : {std::string("--server"), Servidor(), std::string("--user"), params_.user,
                                   std::string("--password-file"), test_hostdb::ClusterDir() + "/secrets/app_password"})
        args.push_back(a);
    }
    if (std::find(args.begin(), args.end(), "--library") == args.end()) {
      args.push_back("--library");
      args.push_back(QUELM_PLUGIN);
    }
    args.insert(args.begin(), QUELM_HOST);
    return args;
  }
  // quelm-host with the arguments (and the database options unless told not).
  Execucao Roda(std::vector<std::string> args, bool banco = true) {
    const processo::TExecucao e = processo::Roda(Linha(std::move(args), banco), pasta_, "quelm-host", {}, guarda_);
    Execucao r;
    r.status = e.fim;
    r.saida = e.saida;
    r.erros = e.erros;
    return r;
  }
  // A fresh copy of the demo data in place of the test's database.
  void NovaBase() {
    params_ = test_hostdb::FreshDatabase();
    sessao_ = db::OpenSession(params_);
    dados_demo::Carrega(*sessao_);
  }
  size_t LinhasSessao() {
    return sessao_->Execute("SELECT NAME FROM QUELM.QUELM_SESSION", {}).rows.size();
  }
  // quelm-host printing `nota` with Ulmacenta to the FIFO `fifo`, whose
  // reader is there, its pipe full, and reads nothing: ended with `sinal`
  // once `pronto` holds, it dies by that signal.
  void InterrompeCopia(const char* nota, const fs::path& fifo, const fs::path& respostas, int sinal,
                       const std::function<bool()>& pronto);
  // quelm-host printing `nota` with Ulmacenta to the port file `porta`, its dialogs answered by `respostas`.
  Execucao ImprimeNaPorta(const char* nota, const fs::path& porta, const fs::path& respostas) {
    return Roda(
        {"print", "ex_ImpressaoNotaSaidaUlmacenta", nota, "--port", porta.string(), "--answers", respostas.string()});
  }
  // The first value of the statement's first row, as text; empty when it has none.
  std::string Um(const std::string& sql) {
    const auto rows = sessao_->Execute(sql, {}).rows;
    return rows.empty() ? std::string() : rtl::VarToStr(rows[0][0]);
  }

  db::ConnectParams params_ = test_hostdb::FreshDatabase();
  std::unique_ptr<db::Session> sessao_ = db::OpenSession(params_);
  fs::path pasta_;
  // With a bound, a program that hangs is killed and told as such.
  std::chrono::seconds guarda_ = processo::kSemLimite;
};

TEST_F(QuelmHost, HelpListsTheExportsOfTheLibrary) {
  const Execucao r = Roda({"--help"}, false);
  ASSERT_EQ(r.status, 0) << r.erros;
  for (const TExportacao& e : kExportacoesImpressao) EXPECT_NE(r.saida.find(e.Nome), std::string::npos) << e.Nome;
}

// The help says where the settings file is, how its comments are read, and
// names every setting, its line in the file beside its variable, and every
// other variable the host and the library read.
TEST_F(QuelmHost, HelpTellsWhereTheSettingsFileIsAndEveryVariable) {
  const Execucao r = Roda({"--help"}, false);
  ASSERT_EQ(r.status, 0) << r.erros;
  for (const char* texto : {"$QUELM_CONFIG names, else $XDG_CONFIG_HOME/quelm/quelm.conf", "~/.config/quelm/quelm.conf",
                            "A variable wins over the file, an option over\nboth",
                            "a line that starts with # or ; is a comment, and only such a\nline: a value runs to the "
                            "end of its line, # and ; included",
                            "A NAME given twice is told, and its last\nline stands."})
    EXPECT_NE(r.saida.find(texto), std::string::npos) << texto << "\n" << r.saida;
  const std::pair<const char*, const char*> linhas[] = {{"SERVER NAME", "QUELM_DB_SERVER"},
                                                        {"USER NAME", "QUELM_DB_USER"},
                                                        {"PASSWORD", "QUELM_DB_PASSWORD"},
                                                        {"ROLE PASSWORD", "QUELM_ROLE_PASSWORD"},
                                                        {"CEP SERVICE", "QUELM_CEP_SERVICE"},
                                                        {"CEP TOKEN", "QUELM_CEP_TOKEN"},
                                                        {"PAMCARD SERVICE", "QUELM_PAMCARD_SERVICE"},
                                                        {"PAMCARD NAMESPACE", "QUELM_PAMCARD_NAMESPACE"},
                                                        {"CA BUNDLE", "QUELM_CA_BUNDLE"},
                                                        {"SPOOLER TIMEOUT", "QUELM_SPOOLER_TIMEOUT"},
                                                        {"PORT WAIT", "QUELM_PORT_WAIT"},
                                                        {"", "QUELM_LOCK_WAIT"},
                                                        {"", "QUELM_PLUGIN"},
                                                        {"", "QUELM_ARQUIVOS_DIGITAIS"},
                                                        {"", "TMPDIR"},
                                                        {"", "XDG_CACHE_HOME"}};
  for (const auto& [chave, variavel] : linhas)
    EXPECT_TRUE(std::regex_search(r.saida, std::regex("\n  "s + chave + " +" + variavel + " ")))
        << chave << " " << variavel << "\n"
        << r.saida;
}

TEST_F(QuelmHost, RegistryHelpTellsTheAnswersFileAndTheDump) {
  const Execucao r = Roda({"registry", "--help"}, false);
  ASSERT_EQ(r.status, 0) << r.erros;
  for (const char* texto : {"usage: quelm-host registry", "message yes", "a box with only OK takes no line",
                            "form F_Entidade2_Detalhe", "click B_Grava", "--dump", "--lock-wait"})
    EXPECT_NE(r.saida.find(texto), std::string::npos) << texto << "\n" << r.saida;
}

TEST_F(QuelmHost, EveryCertificateAndGuideExportPrintsADemoInvoiceIntoThePreviewFolder) {
  struct Caso {
    const char* exportacao;
    const char* nota;
    const char* texto;  // a text of its first page
    std::vector<std::string> campos;  // --set NAME=TEXT
  };
  const Caso casos[] = {
      {"ex_impressao_certificado_sanitario_quorvel", "7001", "CONTRAFILE BOVINO CONGELADO", {}},
      {"ex_impressao_certificado_sanitario_quorvel_novalgo", "7001", "PICANHA BOVINA RESFRIADA", {}},
      {"ex_impressao_certificado_sanitario_quorvel_oskaveli", "7001", "CUPIM BOVINO RESFRIADO", {}},
      {"ex_ImpressaoCertificadoSanitarioQuorvelDravo", "7001", "FIGADO BOVINO CONGELADO", {}},
      {"ex_impressao_certificado_sanitario_hestowin", "7003", "ACEM BOVINO CONGELADO", {}},
      {"ex_impressao_certificado_sanitario_hestowinnorte", "7003", "COSTELA BOVINA CONGELADA", {}},
      {"ex_impressao_certificado_sanitario_saltrevo", "7004", "RABADA BOVINA CONGELADA", {}},
      {"ex_impressao_certificado_sanitario_altrevo", "7005", "FRALDINHA BOVINA RESFRIADA", {}},
      {"ex_impressao_guia_transito_quorvel", "7012", "MUSCULO BOVINO CONGELADO", {}},
      {"ex_impressao_guia_transito_quorvel_novalgo", "7013", "PICANHA BOVINA RESFRIADA", {}},
      {"ex_ImpressaoGuiaTransitoQuorvelDravo", "7011", "SEBO BOVINO INDUSTRIAL", {}},
      {"ex_impressao_guia_transito_quintela", "7001", "CONTRAFILE BOVINO CONGELADO", {}},
      // The product code and the plant's SIF, from the Q_RelatorioMelkir text.
      {"ex_impressao_guia_transito_dravo", "7013", "1020/3107", {}},
      {"ex_impressao_guia_transito_hestowin", "7003", "ACEM BOVINO CONGELADO", {}},
      {"ex_impressao_certificado_sanitario_kerimo", "7002", "SEBO BOVINO INDUSTRIAL", {}},
      {"ex_impressao_certificado_sanitario_pendax", "7012", "LINGUA BOVINA CONGELADA", {}},
      {"ex_impressao_certificado_sanitario_varnholt", "7013", "ALCATRA BOVINA RESFRIADA", {}},
      {"ex_impressao_certificado_sanitario_mervaso", "7001", "PICANHA BOVINA RESFRIADA", {}},
      {"ex_impressaoGuiaTransitoMelkir", "7005", "FRALDINHA BOVINA RESFRIADA", {}},
      {"ex_impressao_guia_transito_quessamar", "7004", "RABADA BOVINA CONGELADA", {}},
      {"ex_impressao_certificado_sanitario_orquenta", "7012", "SEBO BOVINO INDUSTRIAL", {}},
      {"ex_impressao_guia_transito_orquenta", "7011", "FARINHA DE CARNE E OSSOS", {}},
      {"ex_impressao_certificado_sanitario_halvestre", "7013", "FRALDINHA BOVINA RESFRIADA", {}},
      {"ex_impressao_certificado_sanitario_avulso_torvikbeef", "7001", "CUPIM BOVINO RESFRIADO", {}},
      {"ex_impressao_certificado_sanitario_polvane_alimentos", "7002", "FARINHA DE CARNE E OSSOS", {}},
      {"ex_impressao_guia_transito_halvestre", "7003", "COSTELA BOVINA CONGELADA", {}},
      {"ex_ImpressaoGuiaTransitoAltrevo", "7005", "CUPIM BOVINO RESFRIADO", {}},
      {"ex_impressao_guia_transito_avulso_torvikbeef", "7012", "LINGUA BOVINA CONGELADA",
       {"--set", "ModeloGuiaAlternativo=1"}},
      {"ex_impressao_guia_transito_polvane_alimentos", "7004", "PATINHO BOVINO CONGELADO", {}},
      {"ex_impressao_guia_transito_melkir_tovelinga", "7013", "PICANHA BOVINA RESFRIADA", {}},
  };
  size_t documentos = 0;
  for (const TExportacao& e : kExportacoesImpressao)
    documentos += e.Tipo == TTipoExportacao::Certificado || e.Tipo == TTipoExportacao::Guia;
  EXPECT_EQ(std::size(casos), documentos);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.exportacao);
    const fs::path preview = pasta_ / "preview";
    std::vector<std::string> args = {"print", c.exportacao, c.nota, "--preview", preview.string()};
    args.insert(args.end(), c.campos.begin(), c.campos.end());
    const Execucao r = Roda(args);
    ASSERT_EQ(r.status, 0) << r.erros;
    EXPECT_EQ(r.erros.find("cannot hold it"), std::string::npos) << r.erros;
    EXPECT_NE(r.saida.find("---- " + std::string(c.exportacao) + ": page 1 of "), std::string::npos);
    EXPECT_NE(r.saida.find(c.texto), std::string::npos) << r.saida;
    const fs::path pdf = preview / (std::string(c.exportacao) + ".pdf");
    const fs::path txt = preview / (std::string(c.exportacao) + ".txt");
    EXPECT_EQ(Le(pdf).rfind("%PDF", 0), 0u);
    EXPECT_NE(Le(txt).find(c.texto), std::string::npos);
    EXPECT_NE(r.saida.find(fs::absolute(pdf).string()), std::string::npos);
    EXPECT_EQ(LinhasSessao(), 0u);  // written and read back in the host's transaction
  }
}

// Every duplicata export sends the demo invoices' duplicatas to a port file
// as ESC SI blocks of 36 lines after the selection of PC 850; the titles delivered are marked printed, the
// installments of the invoice without titles print and mark nothing.
TEST_F(QuelmHost, EveryDuplicataExportSendsTheDemoDuplicatasToThePort) {
  struct Caso {
    const char* exportacao;
    const char* nota;
    std::size_t blocos;
    bool marca;
  };
  const Caso casos[] = {
      {"ex_impressao_duplicata_saltrevo", "500101", 2, true},
      {"ex_impressao_duplicata_mervaso", "500107", 2, true},
      {"ex_impressao_duplicata_ostravene", "592001", 3, false},
  };
  // and the page printers: one page per title on the duplicata printer
  struct CasoPagina {
    const char* exportacao;
    const char* nota;
    const char* texto;
  };
  const CasoPagina paginas[] = {
      {"ex_impressao_duplicata_caspelune", "592011", "    525,00"},
      // the host lists the invoice's titles; the special conditions take their default
      {"ex_impressao_duplicata_ludovena", "592011", "APOS VCTO COBRAR COMIS.DE PERMANEN.DE 5,00% AO MES"},
  };
  size_t documentos = 0;
  for (const TExportacao& e : kExportacoesImpressao) documentos += e.Tipo == TTipoExportacao::Duplicata;
  EXPECT_EQ(std::size(casos) + std::size(paginas), documentos);
  const auto impressas = [&](const char* nota) {
    return sessao_
        ->Execute("SELECT COUNT(*) FROM QUELM_FIN.TITULO_RECEBER T, QUELM_FIN.RELACIONAMENTO_TITULO_RECEBER R"
                  " WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER AND T.SITUACAO_DUPLICATA = 'I'"
                  " AND R.SEQUENCIAL_NOTA_SAIDA = " + std::string(nota), {})
        .rows[0][0]
        .AsFloat();
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.exportacao);
    const fs::path porta = pasta_ / (std::string(c.exportacao) + ".prn");
    const Execucao r = Roda({"print", c.exportacao, c.nota, "--port", porta.string()});
    ASSERT_EQ(r.status, 0) << r.erros;
    const std::string bytes = Le(porta);
    std::size_t linhas = 0;
    for (std::size_t p = 0; (p = bytes.find("\r\n", p)) != std::string::npos; p += 2) ++linhas;
    EXPECT_EQ(linhas, c.blocos * 36 + 1);
    EXPECT_EQ(bytes.rfind(std::string(prn::kSelectPC850) + "\x1B\x0F\r\n", 0), 0u);  // PC 850 first
    EXPECT_EQ(bytes.substr(bytes.size() - 4), "\x1B\x12\r\n");
    EXPECT_EQ(impressas(c.nota), c.marca ? static_cast<double>(c.blocos) : 0.0);
  }
  for (const CasoPagina& c : paginas) {
    SCOPED_TRACE(c.exportacao);
    const fs::path preview = pasta_ / "preview";
    const Execucao r = Roda({"print", c.exportacao, c.nota, "--preview", preview.string()});
    ASSERT_EQ(r.status, 0) << r.erros;
    EXPECT_NE(r.saida.find("---- " + std::string(c.exportacao) + ": page 1 of 1"), std::string::npos) << r.saida;
    EXPECT_NE(r.saida.find(c.texto), std::string::npos) << r.saida;
  }
}

// Every boleto export prints the demo run of its bank to a port file; each
// bank's titles are numbered from the first number given and marked printed.
TEST_F(QuelmHost, EveryBoletoExportPrintsItsBanksDemoRunAndNumbersItsTitles) {
  struct Caso {
    const char* exportacao;
    std::vector<std::string> titulos;
    const char* texto;  // a text of its first page
  };
  const Caso casos[] = {
      {"ex_imprime_boletos_nota_saida_bradesco", {"500128", "500129", "500130"}, "CNPJ cedente: "},
      {"ex_imprime_boletos_nota_saida_banco_do_brasil", {"592111", "592112"},
       "Apos o vencimento pagar somente no Banco do Brasil."},
      {"ex_imprime_boletos_nota_saida_real", {"592121", "592122"},
       "APOS O VENCIMENTO COBRAR COMISSAO DE PERMANENCIA DE 5%"},
      {"ex_imprime_boletos_nota_saida_credinosp", {"592131", "592132"}, "DE 5% AO MES"},
      {"ex_impressao_boleto_mervaso", {"592141", "592142"}, "NAO EFETUAR DEPOSITOS"},
  };
  size_t documentos = 0;
  for (const TExportacao& e : kExportacoesImpressao) documentos += e.Tipo == TTipoExportacao::Boleto;
  EXPECT_EQ(std::size(casos), documentos);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.exportacao);
    const fs::path porta = pasta_ / (std::string(c.exportacao) + ".prn");
    std::vector<std::string> args = {"print", c.exportacao};
    args.insert(args.end(), c.titulos.begin(), c.titulos.end());
    // the printer dialog, confirmed
    const fs::path respostas = pasta_ / "respostas";
    std::ofstream(respostas) << "printer-setup print\n";
    for (const std::string& a : {"--first-boleto"s, "700"s, "--answers"s, respostas.string(), "--port"s, porta.string()})
      args.push_back(a);
    const Execucao r = Roda(args);
    ASSERT_EQ(r.status, 0) << r.erros;
    EXPECT_NE(r.saida.find(c.texto), std::string::npos) << r.saida;
    EXPECT_NE(r.saida.find("printed: " + std::to_string(c.titulos.size()) + " pages as ESC/P to"), std::string::npos)
        << r.saida;
    EXPECT_FALSE(Le(porta).empty());
    for (std::size_t i = 0; i < c.titulos.size(); ++i) {
      const auto linha = sessao_->Execute(
          "SELECT NUMERO_TITULO_BANCO, SITUACAO FROM QUELM_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " +
              c.titulos[i], {});
      EXPECT_EQ(linha.rows.at(0).at(0).AsString(), std::to_string(700 + i));
      EXPECT_EQ(linha.rows.at(0).at(1).AsString(), "I");
    }
  }
}

// Every outgoing-invoice export prints a demo invoice into the preview
// folder; a preview numbers and marks nothing.
TEST_F(QuelmHost, EveryOutgoingInvoiceExportPrintsADemoInvoiceIntoThePreviewFolder) {
  struct Caso {
    const char* exportacao;
    const char* nota;
    const char* texto;  // a text of its first page
    int status = 0;     // 1: the silent abort that ends a hand-over
    const char* respostas = "printer-setup print\n";
  };
  const Caso casos[] = {
      {"ex_ImpressaoNotaSaidaUlmacenta", "510101", "SUPERMERCADOS BOA COLHEITA LTDA"},
      {"ex_impressao_nota_saida_quorvel", "510108", "MERCADORIA PRODUZIDA POR FRIGORIFICO QUORVEL UNIDADE 2 SIF 3107"},
      // the company-4 invoice goes to the Castrelo form: its producer line in pieces of 48
      {"ex_impressao_nota_saida_quorvel", "510118", "MERCADORIA PRODUZIDA POR EMPRESA 4 ALIMENTOS LTD", 1},
      {"ex_impressao_nota_saida_quorvel_castrelo", "510118", "MERCADORIA PRODUZIDA POR EMPRESA 4 ALIMENTOS LTD"},
      {"ex_impressao_nota_saida_quorvel_bruvena", "510127", "Pauta Fiscal:"},
      {"ex_impressao_nota_saida_drusenval", "510135", "Produto   Valor Pauta"},
      {"ex_ImpressaoNotaSaidaPelvo", "510143", "A-02023000"},
      {"ex_impressao_nota_saida_olvira", "510151", "ANTONIO PEREIRA DOS SANTOS"},
      // the continuous forms: 26 rows over two forms; a company in MS with its freight's ICMS
      {"ex_impressao_nota_saida_quorvel_continuo", "570101", "A TRANSPORTAR....           "},
      {"ex_impressao_nota_saida_quorvel_continuo", "570107", " Aliq: 12,00"},
      {"ex_impressao_nota_saida_quorvel_oskaveli", "570101", "DE TRANSPORTE....           "},
      {"ex_impressao_nota_saida_novalgo", "570101", "A TRANSPORTAR....           "},
      {"ex_impressao_nota_saida_pendax", "560101", "A TRANSPORTAR....    "},
      // the company-6 invoice goes to the Pendax Quimica form, behind the print dialog
      {"ex_impressao_nota_saida_pendax", "560107", "NCM: 02023000", 1, "print ok\n"},
      {"ex_impressao_nota_saida_pendaxgi", "560113", "NCM: 02023000"},
      {"ex_impressao_nota_saida_marvique", "560119", "FRIGORIFICO DEL PLATA S.A.", 0, "print ok\n"},
      {"ex_impressao_nota_saida_varnholt", "560125", "Seq.001"},
      {"ex_impressao_nota_saida_hestowin", "560133", "RG:", 0, "print ok\n"},
      {"ex_impressao_nota_saida_hestowinnorte", "560139", "GADO ABATIDO NO FRIGORIFICO FRIGORIFICO HESTOWIN UNIDADE 2"},
      {"ex_impressao_nota_saida_ludovena", "560145", "A TRANSPORTAR....    "},
      {"ex_ImpressaoNotaSaidaLudovenaNovo", "560151", "CODIGO DO POSTO FISCAL: 0412-7"},
      {"ex_impressao_nota_saida_tirolanz", "577101", "A TRANSPORTAR..........."},
      {"ex_impressao_nota_saida_ostravene", "577107", "Pedido No. - ", 0, "print ok\n"},
      {"ex_impressao_nota_saida_kelvorin", "577113", "O PROPRIO"},
      {"ex_impressao_nota_saida_caspelune", "577119", "Nr. Pedido: "},
      // its product observation with the lots, the PIS/COFINS sentence, the ICMS substitution line
      {"ex_impressao_nota_saida_caspelune", "577119", "GRAUS C     Lotes: L2612-0041"},
      {"ex_impressao_nota_saida_caspelune", "577119", "PIS E COFINS RECOLHIDOS PELO REGIME DE SUBSTITUICAO TRIBUTARIA"},
      {"ex_impressao_nota_saida_caspelune", "577119", "ICMS RETIDO R$ 42,02"},
      {"ex_impressao_nota_saida_mervaso", "577128", "FAVOR DEVOLVER O CANHOTO CARIMBADO", 0, "print ok\n"},
  };
  std::set<std::string> exportacoes, todas;
  for (const Caso& c : casos) exportacoes.insert(c.exportacao);
  for (const TExportacao& e : kExportacoesImpressao)
    if (e.Tipo == TTipoExportacao::NotaSaida) todas.insert(e.Nome);
  EXPECT_EQ(exportacoes, todas);
  const auto situacoes = [&] {
    std::string s;
    for (const auto& row : sessao_->Execute("SELECT SITUACAO, NOTA_SAIDA FROM QUELM_MAT.NOTA_SAIDA ORDER BY 1, 2", {}).rows)
      s += rtl::VarToStr(row[0]) + rtl::VarToStr(row[1]) + " ";
    return s;
  };
  const std::string antes = situacoes();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.exportacao);
    const fs::path preview = pasta_ / "preview";
    const fs::path respostas = pasta_ / "respostas";
    std::ofstream(respostas) << c.respostas;
    const Execucao r =
        Roda({"print", c.exportacao, c.nota, "--preview", preview.string(), "--answers", respostas.string()});
    ASSERT_EQ(r.status, c.status) << r.erros;
    EXPECT_NE(r.saida.find("---- " + std::string(c.exportacao) + ": page 1 of "), std::string::npos) << r.saida;
    EXPECT_NE(r.saida.find(c.texto), std::string::npos) << r.saida;
    EXPECT_EQ(Le(preview / (std::string(c.exportacao) + ".pdf")).rfind("%PDF", 0), 0u);
  }
  EXPECT_EQ(situacoes(), antes);
}

// Invoice 560113 has two ICMS rows on one nature of operation and one rate,
// the lower key stored after the other (host/demo/dados_demo_saida_3.sql).
// Printed alone, and after 560101 in one run (each on a fresh copy of the
// demo data), its summary lists them in the order of their keys, and the
// port gets the same bytes for it in both runs.
TEST_F(QuelmHost, TiedTaxRowsPrintInTheOrderOfTheirKeysWhereverTheInvoiceStandsInTheRun) {
  struct Caso {
    const char* nome;
    std::vector<std::string> notas;
  };
  const Caso casos[] = {{"alone", {"560113"}}, {"after 560101", {"560101", "560113"}}};
  // The summary's lines below its heading (53): base and ICMS, by key.
  struct Linha {
    int linha;
    const char* base;
    const char* icms;
  };
  const Linha resumo[] = {{54, "      861,42", "      103,37"}, {55, "      644,28", "       77,31"}};
  std::vector<std::string> relatorios;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    if (!relatorios.empty()) NovaBase();
    // What the test needs of the data: a plain read gives the tied rows against their keys.
    const auto lidas = sessao_->Execute(
        "SELECT SEQUENCIAL_TRIBUTACAO_SAIDA FROM QUELM_FIS.TRIBUTACAO_SAIDA"
        " WHERE SEQUENCIAL_NOTA_SAIDA = 560113 AND CODIGO_TIPO_IMPOSTO = 1",
        {});
    ASSERT_EQ(lidas.rows.size(), 2u);
    ASSERT_GT(lidas.rows[0][0].AsFloat(), lidas.rows[1][0].AsFloat()) << "stored in the order of their keys";

    const fs::path porta = pasta_ / ("notas-" + std::to_string(relatorios.size()) + ".prn");
    const fs::path respostas = pasta_ / "respostas";
    std::ofstream(respostas) << "printer-setup print\nprinter-setup print\n";
    std::vector<std::string> args = {"print", "ex_impressao_nota_saida_pendaxgi"};
    args.insert(args.end(), c.notas.begin(), c.notas.end());
    for (const std::string& a : {"--port"s, porta.string(), "--answers"s, respostas.string()}) args.push_back(a);
    const Execucao r = Roda(args);
    ASSERT_EQ(r.status, 0) << r.erros;
    // One report per invoice, each from its ESC @: 560113's is the run's last.
    const std::string fluxo = Le(porta);
    std::size_t inicio = std::string::npos, quantos = 0;
    for (std::size_t p = 0; (p = fluxo.find("\x1b@", p)) != std::string::npos; ++p, ++quantos) inicio = p;
    ASSERT_EQ(quantos, c.notas.size()) << r.saida;
    relatorios.push_back(fluxo.substr(inicio));
    const TDecodedEscP d = DecodeEscP(relatorios.back());
    ASSERT_EQ(d.Pages.size(), 1u);
    const prn::TPage& pagina = d.Pages[0];
    EXPECT_EQ(paginas::TextoEm(pagina, 4, 144), "000113");
    for (const Linha& l : resumo) {
      EXPECT_EQ(paginas::TextoEm(pagina, l.linha, 11), l.base) << l.linha;
      EXPECT_EQ(paginas::TextoEm(pagina, l.linha, 49), l.icms) << l.linha;
    }
  }
  EXPECT_TRUE(relatorios[0] == relatorios[1]) << "560113 printed other bytes after 560101 than alone";
}

// A print's rewrites kept in the user's cache folder serve the next print
// process: Caspelune's invoice (its titles sorted by a count of
// characters, its items grouped) printed on a fresh copy of the demo data
// with the folder empty and again on another with the folder as the first
// print left it gives the same stream, and the second print kept nothing
// new. The folder is the user's alone.
TEST_F(QuelmHost, APrintTakesTheRewritesTheLastPrintKeptAndPrintsTheSameBytes) {
  const fs::path cache = pasta_ / "cache";
  const char* antes = std::getenv("XDG_CACHE_HOME");
  const std::optional<std::string> xdg = antes ? std::optional<std::string>(antes) : std::nullopt;
  ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  const auto arquivos = [&] {
    std::map<std::string, uintmax_t> out;
    if (fs::exists(cache / "quelm"))
      for (const auto& e : fs::directory_iterator(cache / "quelm")) out[e.path().filename()] = e.file_size();
    return out;
  };
  std::vector<std::string> fluxos;
  std::vector<std::map<std::string, uintmax_t>> guardados;
  for (int i = 0; i < 2; ++i) {
    if (i > 0) NovaBase();
    const fs::path porta = pasta_ / ("caspelune-" + std::to_string(i) + ".prn");
    const fs::path respostas = pasta_ / "respostas";
    std::ofstream(respostas) << "printer-setup print\n";
    const Execucao r = Roda({"print", "ex_impressao_nota_saida_caspelune", "577119", "--port", porta.string(),
                             "--answers", respostas.string()});
    EXPECT_EQ(r.status, 0) << r.erros;
    fluxos.push_back(Le(porta));
    guardados.push_back(arquivos());
  }
  xdg ? ::setenv("XDG_CACHE_HOME", xdg->c_str(), 1) : ::unsetenv("XDG_CACHE_HOME");
  ASSERT_EQ(guardados[0].size(), 1u) << "one file of this build's rewrites";
  EXPECT_GT(guardados[0].begin()->second, 0u);
  EXPECT_EQ(guardados[1], guardados[0]) << "the second print made a rewrite again";
  EXPECT_FALSE(fluxos[0].empty());
  EXPECT_TRUE(fluxos[0] == fluxos[1]) << "the second print printed other bytes";
  struct stat st {};
  ASSERT_EQ(::stat((cache / "quelm").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// The service invoice prints its demo invoice into the preview folder and
// leaves its electronic record as it was.
TEST_F(QuelmHost, TheServiceInvoiceExportPrintsItsDemoInvoiceIntoThePreview) {
  const fs::path preview = pasta_ / "preview";
  const fs::path respostas = pasta_ / "respostas";
  std::ofstream(respostas) << "printer-setup print\n";
  const Execucao r = Roda({"print", "ex_impressao_nota_saida_avulsa_servico_Quintelas", "560157", "--preview",
                           preview.string(), "--answers", respostas.string()});
  ASSERT_EQ(r.status, 0) << r.erros;
  EXPECT_NE(r.saida.find("---- ex_impressao_nota_saida_avulsa_servico_Quintelas: page 1 of 1"), std::string::npos)
      << r.saida;
  EXPECT_NE(r.saida.find("CORTE BOVINO CONGELADO 3"), std::string::npos) << r.saida;
  const auto nfe = sessao_->Execute("SELECT SITUACAO FROM QUELM_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 560157", {});
  ASSERT_EQ(nfe.rows.size(), 1u);
  EXPECT_EQ(rtl::VarToStr(nfe.rows[0][0]), "P");
}

// Invoice number 18342 in two companies: 7001 edible (NOTAS on line 36 of
// the Quorvel guide), 7011 not edible (line 35).
TEST_F(QuelmHost, AGuideTakesTheLayoutOfItsOwnInvoiceWhenNumbersRepeat) {
  for (const auto& [nota, linha] : {std::pair{"7001", 36}, std::pair{"7011", 35}}) {
    SCOPED_TRACE(nota);
    const Execucao r =
        Roda({"print", "ex_impressao_guia_transito_quorvel", nota, "--preview", (pasta_ / "p").string()});
    ASSERT_EQ(r.status, 0) << r.erros;
    std::istringstream in(r.saida);
    std::string texto;
    int n = -1, achada = 0;
    while (std::getline(in, texto) && achada == 0) {
      if (texto.rfind("---- ex_impressao_guia_transito_quorvel: page 1", 0) == 0) {
        n = 0;  // the page's lines follow, from line 1
      } else if (n >= 0) {
        ++n;
        if (texto.find("18342") != std::string::npos) achada = n;
      }
    }
    EXPECT_EQ(achada, linha) << r.saida;
  }
}

TEST_F(QuelmHost, APortGetsTheEscPStream) {
  const fs::path porta = pasta_ / "lpt.prn";
  const Execucao r = Roda({"print", "ex_impressao_certificado_sanitario_hestowin", "7003", "--port", porta.string(),
                           "--set", "edPlaca=HST-2024"});
  ASSERT_EQ(r.status, 0) << r.erros;
  const std::string fluxo = Le(porta);
  EXPECT_EQ(fluxo.rfind("\x1b@", 0), 0u);
  EXPECT_NE(fluxo.find("HST-2024"), std::string::npos);
  EXPECT_NE(r.saida.find("printed: 2 pages as ESC/P to " + porta.string()), std::string::npos) << r.saida;
}

// The duplicatas of one page per title open one report per title: all of
// them reach the port file of the run, in the order of the titles, and each
// title delivered is marked.
TEST_F(QuelmHost, ThePortFileHoldsEveryDuplicataOfTheRunInOrder) {
  struct Caso {
    const char* exportacao;
    const char* respostas;
    bool marca;
  };
  const Caso casos[] = {
      {"ex_impressao_duplicata_caspelune", "printer-setup print\nprinter-setup print\n", false},
      {"ex_impressao_duplicata_ludovena", "input 5,00%\nprinter-setup print\nprinter-setup print\n", true},
  };
  const auto marcados = [&] {
    return sessao_
        ->Execute(
            "SELECT COUNT(*) FROM QUELM_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER IN (592014, 592015)"
            " AND SITUACAO_DUPLICATA = 'I'",
            {})
        .rows.at(0)
        .at(0)
        .AsFloat();
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.exportacao);
    const double antes = marcados();
    const fs::path porta = pasta_ / (std::string(c.exportacao) + ".prn");
    std::ofstream(porta) << "de uma impressao anterior";
    const fs::path respostas = pasta_ / "respostas";
    std::ofstream(respostas) << c.respostas;
    const Execucao r =
        Roda({"print", c.exportacao, "592011", "--port", porta.string(), "--answers", respostas.string()});
    ASSERT_EQ(r.status, 0) << r.erros;
    const std::string fluxo = Le(porta);
    EXPECT_EQ(fluxo.rfind("\x1b@", 0), 0u);
    std::size_t relatorios = 0;
    for (std::size_t p = 0; (p = fluxo.find("\x1b@", p)) != std::string::npos; ++p) ++relatorios;
    EXPECT_EQ(relatorios, 2u);
    const std::size_t primeiro = fluxo.find("922-1"), segundo = fluxo.find("922-2");
    ASSERT_NE(primeiro, std::string::npos);
    ASSERT_NE(segundo, std::string::npos);
    EXPECT_LT(primeiro, segundo);
    std::size_t resumos = 0;
    for (std::size_t p = 0;
         (p = r.saida.find("printed: 1 page as ESC/P to " + porta.string() + " (a file)\n", p)) != std::string::npos;
         ++p)
      ++resumos;
    EXPECT_EQ(resumos, 2u) << r.saida;
    EXPECT_EQ(marcados() - antes, c.marca ? 2.0 : 0.0);
  }
}

// The Ulmacenta form prints through the spooler; a port given on the command
// line takes the stream instead (a spooler that would fail is never run),
// and the summary names the file. Without one, the summary says the form's
// settings were used.
TEST_F(QuelmHost, ThePortGivenWinsOverTheFormsSpoolerAndTheSummaryNamesIt) {
  const fs::path porta = pasta_ / "ulmacenta.prn";
  const fs::path respostas = pasta_ / "respostas";
  std::ofstream(respostas) << "printer-setup print\n";
  const Execucao r = Roda({"print", "ex_ImpressaoNotaAvulsaUlmacenta", "520121", "--port", porta.string(), "--answers",
                           respostas.string()});
  ASSERT_EQ(r.status, 0) << r.erros;
  EXPECT_NE(r.saida.find("printed: 1 page as ESC/P to " + porta.string() + " (a file)\n"), std::string::npos)
      << r.saida;
  EXPECT_EQ(Le(porta).rfind("\x1b@", 0), 0u);
  EXPECT_EQ(sessao_->Execute("SELECT SITUACAO FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 520121", {})
                .rows.at(0)
                .at(0)
                .AsString(),
            "I");
}

TEST_F(QuelmHost, WithoutADestinationTheSummarySaysTheFormsOwnSettingsWereUsed) {
  test_cups::Server cups;
  if (const std::string porque = cups.Start(); !porque.empty()) GTEST_SKIP() << porque;
  const Execucao r = Roda({"print", "ex_impressao_certificado_sanitario_quorvel", "7001"});
  ASSERT_EQ(r.status, 0) << r.erros;
  EXPECT_NE(r.saida.find("printed: 1 page as ESC/P to the printer spooler, its default printer (the form's own "
                         "settings)\n"),
            std::string::npos)
      << r.saida;
  EXPECT_EQ(cups.Jobs(1).size(), 1u);
}

// Whenever nothing was printed the exit status says so: a dialog the answers
// file does not fit, a cancelled printer setup, a key that names no
// document of the kind (boletos included), a preview the PDF cannot hold.
TEST_F(QuelmHost, NothingPrintedEndsWithANonZeroExit) {
  const fs::path porta = pasta_ / "porta.prn";
  const fs::path preview = pasta_ / "preview";
  const std::string placa = "edPlaca=" + std::string(100 * 1024, 'P');
  struct Caso {
    const char* nome;
    std::vector<std::string> args;
    const char* respostas;  // nullptr: no answers file
    int status;
    std::string mensagem;  // on the error output
  };
  const Caso casos[] = {
      {"an answers file that does not fit",
       {"print", "ex_impressao_nota_avulsa_quorvel", "520101", "--port", porta.string()},
       "input 1\n",
       1,
       "the answers file did not fit every dialog"},
      {"a cancelled printer setup",
       {"print", "ex_impressao_nota_avulsa_quorvel", "520101", "--port", porta.string()},
       "printer-setup cancel\n",
       1,
       ""},
      {"an unknown boleto title",
       {"print", "ex_imprime_boletos_nota_saida_bradesco", "424242", "--port", porta.string()},
       "printer-setup print\n",
       1,
       "there is no receivable title with SEQUENCIAL_TITULO_RECEBER 424242"},
      {"a title that is no boleto",
       {"print", "ex_imprime_boletos_nota_saida_bradesco", "500128", "592014", "--port", porta.string()},
       "printer-setup print\n",
       1,
       "no boleto to print for the title 592014"},
      {"an unknown invoice beside a known one",
       {"print", "ex_impressao_duplicata_saltrevo", "500101", "424242", "--port", porta.string()},
       nullptr,
       1,
       "there is no billed invoice with SEQUENCIAL_NOTA_SAIDA 424242"},
      {"a field too long for the PDF of the preview",
       {"print", "ex_impressao_certificado_sanitario_hestowin", "7003", "--set", placa, "--preview", preview.string()},
       nullptr,
       1,
       "caracteres) passa do limite da visualização em PDF, 65535 caracteres por texto"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    std::vector<std::string> args = c.args;
    if (c.respostas != nullptr) {
      const fs::path respostas = pasta_ / "respostas";
      std::ofstream(respostas) << c.respostas;
      args.push_back("--answers");
      args.push_back(respostas.string());
    }
    const Execucao r = Roda(args);
    EXPECT_EQ(r.status, c.status) << r.erros;
    EXPECT_NE(r.erros.find(c.mensagem), std::string::npos) << r.erros;
    EXPECT_EQ(r.saida.find("printed:"), std::string::npos) << r.saida;
    EXPECT_FALSE(fs::exists(porta));
    EXPECT_TRUE(!fs::exists(preview) || fs::is_empty(preview));
  }
  // Nothing was marked or numbered on the way.
  EXPECT_EQ(sessao_->Execute("SELECT SITUACAO FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 520101", {})
                .rows.at(0)
                .at(0)
                .AsString(),
            "G");
  EXPECT_EQ(sessao_
                ->Execute("SELECT COUNT(*) FROM QUELM_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 500128"
                          " AND NUMERO_TITULO_BANCO IS NOT NULL",
                          {})
                .rows.at(0)
                .at(0)
                .AsFloat(),
            0.0);
  // The same plate goes whole to the printer: only the PDF has the limit.
  const Execucao r =
      Roda({"print", "ex_impressao_certificado_sanitario_hestowin", "7003", "--set", placa, "--port", porta.string()});
  ASSERT_EQ(r.status, 0) << r.erros;
  EXPECT_NE(Le(porta).find(placa.substr(8)), std::string::npos);
}

// The password file and the answers file are read only when they are
// regular files of a few kB and a few MB: anything else is refused at once
// with the file and the reason, and nothing is opened.
TEST_F(QuelmHost, APasswordOrAnswersFileThatIsNoSmallRegularFileIsRefused) {
  const fs::path fifo = pasta_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path grande = pasta_ / "grande";
  {
    std::ofstream f(grande, std::ios::binary);
    const std::string mega(1 << 20, '#');
    for (int i = 0; i < 10; ++i) f << mega;
  }
  struct Arquivo {
    std::string caminho;
    std::string motivo;
  };
  const Arquivo arquivos[] = {
      {"/dev/zero", "it is a character device, not a regular file"},
      {pasta_.string(), "it is a folder, not a regular file"},
      {fifo.string(), "it is a FIFO (named pipe), not a regular file"},
      {grande.string(), "it is larger than"},
  };
  // A program that hangs on a file is stopped and fails the case.
  guarda_ = std::chrono::seconds(60);
  for (const Arquivo& a : arquivos) {
    for (const std::string opcao : {"--password-file", "--answers"}) {
      SCOPED_TRACE(opcao + " " + a.caminho);
      std::vector<std::string> args = {"print", "ex_impressao_certificado_sanitario_quorvel", "7001", "--preview",
                                       (pasta_ / "p").string()};
      if (opcao == "--answers") {
        args.insert(args.end(), {"--answers", a.caminho});
      } else {
        args.insert(args.end(), {"--server", Servidor(), "--user", params_.user, "--password-file", a.caminho});
      }
      const Execucao r = Roda(args, opcao == "--answers");
      EXPECT_EQ(r.status, 2) << r.erros;
      const std::string nome = opcao == "--answers" ? "answers" : "password";
      EXPECT_NE(r.erros.find("cannot use the " + nome + " file " + a.caminho + ": " + a.motivo), std::string::npos)
          << r.erros;
      EXPECT_EQ(r.saida.find("page 1"), std::string::npos);
      EXPECT_EQ(LinhasSessao(), 0u);
    }
  }
}

// QUELM_DB_PASSWORD names the password file, as --password-file does, and
// the help says so; a value that is no such file is refused without being
// shown; neither given is said to be the cause of the refused login.
TEST_F(QuelmHost, QuelmDbPasswordNamesThePasswordFile) {
  const Execucao ajuda = Roda({"--help"}, false);
  EXPECT_NE(ajuda.saida.find("$QUELM_DB_PASSWORD names"), std::string::npos) << ajuda.saida;
  struct Caso {
    std::string valor;
    int status;
    std::string mensagem;
  };
  const Caso casos[] = {
      {test_hostdb::ClusterDir() + "/secrets/app_password", 0, ""},
      {"senha-por-engano", 2, "cannot use the password file that QUELM_DB_PASSWORD names: No such file or directory"},
      // none at all: the server's refusal is not what the user is told
      {"", 1, "no password file was given (--password-file or QUELM_DB_PASSWORD)"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.status);
    if (!c.valor.empty()) ::setenv("QUELM_DB_PASSWORD", c.valor.c_str(), 1);
    const Execucao r = Roda({"print", "ex_impressao_certificado_sanitario_quorvel", "7001", "--preview",
                             (pasta_ / "p").string(), "--server", Servidor(), "--user", params_.user},
                            false);
    ::unsetenv("QUELM_DB_PASSWORD");
    EXPECT_EQ(r.status, c.status) << r.erros;
    EXPECT_NE(r.erros.find(c.mensagem), std::string::npos) << r.erros;
    EXPECT_EQ(r.erros.find("senha-por-engano"), std::string::npos) << r.erros;
    EXPECT_EQ(r.erros.find("ORA-01017"), std::string::npos) << r.erros;
  }
}

// A setting the host cannot hold or use is refused before anything is
// opened, with exit status 2 and one line: a lock wait past a day (which
// would wrap round to a short one), a wait below a second, a spooler or
// port wait out of range (by option or variable), an empty user, an empty
// password file.
TEST_F(QuelmHost, ASettingTheHostCannotHoldIsRefusedInOneLine) {
  const fs::path vazia = pasta_ / "senha-vazia";
  std::ofstream(vazia) << "\n";
  struct Caso {
    std::vector<std::string> args;
    std::pair<const char*, const char*> variavel;  // set for the run ({} none)
    std::string linha;
  };
  const Caso casos[] = {
      {{"--lock-wait", "2147484"}, {}, "--lock-wait takes 1 to 86400 seconds, not 2147484"},
      {{"--lock-wait", "0"}, {}, "--lock-wait takes 1 to 86400 seconds, not 0"},
      {{}, {"QUELM_LOCK_WAIT", "3000000"}, "QUELM_LOCK_WAIT takes 1 to 86400 seconds, not 3000000"},
      {{"--lock-wait", "99999999999"}, {}, "--lock-wait takes a whole number, not '99999999999'"},
      {{"--spooler-timeout", "86401"}, {}, "--spooler-timeout takes 1 to 86400 seconds, not 86401"},
      {{"--port-wait", "sessenta"}, {}, "--port-wait takes a whole number, not 'sessenta'"},
      {{}, {"QUELM_SPOOLER_TIMEOUT", "0"}, "QUELM_SPOOLER_TIMEOUT takes 1 to 86400 seconds, not 0"},
      {{}, {"QUELM_PORT_WAIT", "sessenta"}, "QUELM_PORT_WAIT takes a whole number, not 'sessenta'"},
      {{}, {"QUELM_PORT_WAIT", "86401"}, "QUELM_PORT_WAIT takes 1 to 86400 seconds, not 86401"},
      {{"--user", ""}, {}, "--user takes a user name"},
      {{"--password-file", vazia.string()}, {}, "cannot use the password file " + vazia.string() + ": it is empty"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.linha);
    std::vector<std::string> args = {"print", "ex_impressao_certificado_sanitario_quorvel", "7001", "--preview",
                                     (pasta_ / "p").string(), "--server", Servidor()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    if (std::find(c.args.begin(), c.args.end(), "--user") == c.args.end())
      args.insert(args.end(), {"--user", params_.user});
    if (std::find(c.args.begin(), c.args.end(), "--password-file") == c.args.end())
      args.insert(args.end(), {"--password-file", test_hostdb::ClusterDir() + "/secrets/app_password"});
    if (c.variavel.first != nullptr) ::setenv(c.variavel.first, c.variavel.second, 1);
    const Execucao r = Roda(args, false);
    if (c.variavel.first != nullptr) ::unsetenv(c.variavel.first);
    EXPECT_EQ(r.status, 2) << r.erros;
    EXPECT_EQ(r.erros, "quelm-host: " + c.linha + "\n");
    EXPECT_EQ(r.saida, "");
    EXPECT_EQ(LinhasSessao(), 0u);
  }
}

// How long a spooler may run is set by the option, the variable or the
// settings file, the option first: a spooler that never reads the job is
// ended at that bound and the run says so.
TEST_F(QuelmHost, TheSpoolerBoundIsSetByTheOptionTheVariableOrTheSettingsFile) {
  const fs::path bin = pasta_ / "bin";
  fs::create_directories(bin);
  std::ofstream(bin / "lp") << "#!/bin/sh\nexec sleep 600\n";
  fs::permissions(bin / "lp", fs::perms::owner_all);
  const std::string caminho = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  struct Volta {
    std::string caminho;
    ~Volta() {
      ::setenv("PATH", caminho.c_str(), 1);
      for (const char* v : {"QUELM_SPOOLER_TIMEOUT", "QUELM_CONFIG"}) ::unsetenv(v);
    }
  } volta{caminho};
  ::setenv("PATH", (bin.string() + ":" + caminho).c_str(), 1);
  const fs::path conf = pasta_ / "quelm.conf";
  std::ofstream(conf) << "SPOOLER TIMEOUT=2\n";
  struct Caso {
    const char* nome;
    std::vector<std::string> args;
    const char* variavel;  // QUELM_SPOOLER_TIMEOUT (nullptr: unset)
    bool arquivo;          // QUELM_CONFIG names the file
    int segundos;
  };
  const Caso casos[] = {
      {"the settings file", {}, nullptr, true, 2},
      {"the variable over the file", {}, "3", true, 3},
      {"the option over both", {"--spooler-timeout", "1"}, "3", true, 1},
  };
  guarda_ = std::chrono::seconds(120);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    if (c.variavel)
      ::setenv("QUELM_SPOOLER_TIMEOUT", c.variavel, 1);
    else
      ::unsetenv("QUELM_SPOOLER_TIMEOUT");
    if (c.arquivo)
      ::setenv("QUELM_CONFIG", conf.c_str(), 1);
    else
      ::unsetenv("QUELM_CONFIG");
    std::vector<std::string> args = {"print", "ex_impressao_certificado_sanitario_quorvel", "7001", "--printer",
                                     "QUELM_TESTE"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Execucao r = Roda(args);
    EXPECT_EQ(r.status, 1) << r.erros;
    EXPECT_NE(r.erros.find("não terminou em " + std::to_string(c.segundos) + " s"), std::string::npos) << r.erros;
  }
}

// A settings file the library cannot use is told in one line of the
// library's language as it is loaded, once; the print then runs on what
// stands. A file that starts with a BOM is read as any other.
TEST_F(QuelmHost, ABadSettingsFileIsToldInOneLineAsTheLibraryLoads) {
  const fs::path pasta = pasta_ / "pasta.conf", chave = pasta_ / "chave.conf", nenhum = pasta_ / "nenhum.conf",
                 link = pasta_ / "link.conf", bom = pasta_ / "bom.conf";
  fs::create_directories(pasta);
  std::ofstream(chave) << "PORT WAIT=30\nSPOLER TIMEOUT=300\n";
  fs::create_symlink(pasta_ / "sumiu.conf", link);
  std::ofstream(bom) << "\xEF\xBB\xBFPORT WAIT=30\n";
  const fs::path duas = pasta_ / "duas.conf";
  std::ofstream(duas) << "PORT WAIT=30\nPORT WAIT=40\n";
  struct Volta {
    ~Volta() { ::unsetenv("QUELM_CONFIG"); }
  } volta;
  // The box's text as the error output quotes it (empty: nothing told).
  const auto ilegivel = [](const fs::path& arquivo, const std::string& motivo) {
    return "O arquivo de configuração \\\"" + arquivo.string() + "\\\" não pôde ser lido: " + motivo + ".";
  };
  const std::pair<fs::path, std::string> casos[] = {
      {pasta, ilegivel(pasta, "é uma pasta, não um arquivo")},
      {chave, "A chave \\\"SPOLER TIMEOUT\\\" na linha 2 do arquivo de configuração \\\"" + chave.string() +
                  "\\\" não é conhecida."},
      {nenhum, ilegivel(nenhum, "não existe")},
      {link, ilegivel(link, "é um link para um arquivo que não existe")},
      {bom, ""},
      {duas, "A chave \\\"PORT WAIT\\\" aparece de novo na linha 2 do arquivo de configuração \\\"" + duas.string() +
                 "\\\": vale a desta linha, não a da linha 1."},
  };
  for (const auto& [arquivo, texto] : casos) {
    SCOPED_TRACE(arquivo.string());
    ::setenv("QUELM_CONFIG", arquivo.c_str(), 1);
    const Execucao r =
        Roda({"print", "ex_impressao_certificado_sanitario_quorvel", "7001", "--preview", (pasta_ / "p").string()});
    EXPECT_EQ(r.status, 0) << r.erros;
    if (!texto.empty()) {
      EXPECT_NE(r.erros.find(texto + "\" -> OK\n"), std::string::npos) << r.erros;
    }
    std::istringstream linhas(r.erros);
    int contadas = 0;
    for (std::string l; std::getline(linhas, l);) contadas += l.find("configuração") != std::string::npos;
    EXPECT_EQ(contadas, texto.empty() ? 0 : 1) << r.erros;
  }
}

// A settings file with a line the library cannot use keeps its good lines,
// and the variables and options keep their say over them: a FIFO nobody
// reads is given up after the wait they set, the bad line told once. A bad
// variable an option stands in for, or an empty password file that
// QUELM_DB_PASSWORD names while the host connects with --password-file, is
// not the library's to read and is not told.
TEST_F(QuelmHost, ASettingsFileWithABadLineKeepsItsGoodLinesUnderTheVariablesAndTheOptions) {
  const fs::path fifo = pasta_ / "fifo", conf = pasta_ / "quelm.conf", vazia = pasta_ / "senha-vazia";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(conf) << "SPOOLER TIMEOUTS=3\nPORT WAIT=2\n";
  std::ofstream(vazia) << "\n";
  struct Volta {
    ~Volta() {
      for (const char* v : {"QUELM_CONFIG", "QUELM_PORT_WAIT", "QUELM_DB_PASSWORD"}) ::unsetenv(v);
    }
  } volta;
  const std::string recusa = "A chave \\\"SPOOLER TIMEOUTS\\\" na linha 1 do arquivo de configuração \\\"" +
                             conf.string() + "\\\" não é conhecida.\" -> OK\n";
  struct Caso {
    const char* nome;
    std::vector<std::string> args;
    std::vector<std::pair<const char*, std::string>> variaveis;
    int segundos;
  };
  const Caso casos[] = {
      {"the file's good line", {}, {}, 2},
      {"the variable over the file", {}, {{"QUELM_PORT_WAIT", "4"}}, 4},
      {"the option over both", {"--port-wait", "1"}, {{"QUELM_PORT_WAIT", "sessenta"}}, 1},
      {"an empty password file beside --password-file",
       {},
       {{"QUELM_PORT_WAIT", "1"}, {"QUELM_DB_PASSWORD", vazia}},
       1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ::setenv("QUELM_CONFIG", conf.c_str(), 1);
    for (const auto& [nome, valor] : c.variaveis) ::setenv(nome, valor.c_str(), 1);
    std::vector<std::string> args = {"print", "ex_impressao_certificado_sanitario_quorvel", "7001", "--port",
                                     fifo.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Execucao r = Roda(args);
    for (const auto& [nome, valor] : c.variaveis) ::unsetenv(nome);
    EXPECT_EQ(r.status, 1) << r.erros;
    EXPECT_NE(r.erros.find("ninguém leu a porta em " + std::to_string(c.segundos) + " s"), std::string::npos)
        << r.erros;
    EXPECT_NE(r.erros.find(recusa), std::string::npos) << r.erros;
    EXPECT_EQ(r.erros.find(recusa), r.erros.rfind(recusa)) << r.erros;
    for (const char* outra : {"QUELM_PORT_WAIT", "QUELM_DB_PASSWORD", "PORT WAIT"})
      EXPECT_EQ(r.erros.find(outra), std::string::npos) << outra << "\n" << r.erros;
  }
}

TEST_F(QuelmHost, ASetValueWithATabStaysWholeInItsField) {
  const fs::path porta = pasta_ / "lpt.prn";
  const Execucao r = Roda({"print", "ex_impressao_certificado_sanitario_hestowin", "7003", "--port", porta.string(),
                           "--set", "edPlaca=HST\t2024"});
  ASSERT_EQ(r.status, 0) << r.erros;
  const std::string fluxo = Le(porta);
  EXPECT_NE(fluxo.find("HST"), std::string::npos);
  // the part after the tab went nowhere else: the plate is printed as one text
  const size_t at = fluxo.find("HST");
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(fluxo.substr(at, 16).find("2024"), std::string::npos) << fluxo.substr(at, 16);
}

// Invoices the certificate query does not return: not printed yet (7006),
// printed without a number (7172). Every certificate export shows the
// message and sends nothing to the printer; so does every guide.
TEST_F(QuelmHost, AnInvoiceWithoutCertificateRowsPrintsNoCertificate) {
  struct Caso {
    std::string exportacao;
    const char* nota;
  };
  std::vector<Caso> casos;
  for (const TExportacao& e : kExportacoesImpressao)
    if (e.Tipo == TTipoExportacao::Certificado || e.Tipo == TTipoExportacao::Guia) casos.push_back({e.Nome, "7006"});
  casos.push_back({"ex_impressao_certificado_sanitario_quorvel", "7172"});
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.exportacao + " " + c.nota);
    const fs::path porta = pasta_ / "lpt1.prn";
    const Execucao r = Roda({"print", c.exportacao, c.nota, "--port", porta.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.erros.find("Não há produtos para imprimir!"), std::string::npos) << r.erros;
    EXPECT_NE(r.erros.find("the print routine ended with a silent abort"), std::string::npos) << r.erros;
    EXPECT_EQ(r.saida.find("page 1"), std::string::npos) << r.saida;
    EXPECT_FALSE(fs::exists(porta));
    EXPECT_EQ(LinhasSessao(), 0u);
  }
}

// One Saltrevo certificate of two invoices: the second starts a new page,
// each page's frame names its own invoice.
TEST_F(QuelmHost, TwoInvoicesPrintTheSaltrevoCertificateWithTheSecondOnANewPage) {
  const Execucao r = Roda({"print", "ex_impressao_certificado_sanitario_saltrevo", "7171", "7004", "--preview",
                           (pasta_ / "p").string()});
  ASSERT_EQ(r.status, 0) << r.erros;
  const std::string marca1 = "---- ex_impressao_certificado_sanitario_saltrevo: page 1 of 2 ----";
  const std::string marca2 = "---- ex_impressao_certificado_sanitario_saltrevo: page 2 of 2 ----";
  const size_t p1 = r.saida.find(marca1), p2 = r.saida.find(marca2);
  ASSERT_NE(p1, std::string::npos) << r.saida;
  ASSERT_NE(p2, std::string::npos) << r.saida;
  const std::string pagina1 = r.saida.substr(p1, p2 - p1), pagina2 = r.saida.substr(p2);
  for (const char* produto : {"ACEM BOVINO CONGELADO", "COSTELA BOVINA CONGELADA", "RABADA BOVINA CONGELADA"}) {
    EXPECT_NE(pagina1.find(produto), std::string::npos) << produto;
    EXPECT_EQ(pagina2.find(produto), std::string::npos) << produto;
  }
  for (const char* produto : {"PICANHA BOVINA RESFRIADA", "CUPIM BOVINO RESFRIADO"}) {
    EXPECT_EQ(pagina1.find(produto), std::string::npos) << produto;
    EXPECT_NE(pagina2.find(produto), std::string::npos) << produto;
  }
  EXPECT_NE(pagina1.find(" 2210 "), std::string::npos) << pagina1;
  EXPECT_NE(pagina2.find(" 2211 "), std::string::npos) << pagina2;
}

// The year where each layout puts it, past the certificate form's design
// width (column 143 to 151): the host's page holds it, and it reaches the
// port with nothing named as not printed.
TEST_F(QuelmHost, EveryCertificateAndGuidePrintsItsYear) {
  struct Caso {
    const char* exportacao;
    const char* nota;
    int linha, coluna;
    bool doisDigitos;
  };
  const Caso casos[] = {
      {"ex_impressao_certificado_sanitario_quorvel", "7001", 50, 150, false},
      {"ex_impressao_certificado_sanitario_quorvel_novalgo", "7001", 47, 150, false},
      {"ex_impressao_certificado_sanitario_quorvel_oskaveli", "7001", 53, 150, true},
      {"ex_ImpressaoCertificadoSanitarioQuorvelDravo", "7001", 50, 150, false},
      {"ex_impressao_guia_transito_quorvel", "7012", 51, 150, false},
      {"ex_impressao_guia_transito_quorvel_novalgo", "7013", 47, 150, false},
      {"ex_ImpressaoGuiaTransitoQuorvelDravo", "7011", 50, 150, false},
      {"ex_impressao_guia_transito_dravo", "7013", 40, 143, true},
      {"ex_impressao_certificado_sanitario_kerimo", "7002", 49, 150, false},
      {"ex_impressao_certificado_sanitario_orquenta", "7012", 51, 151, false},
      {"ex_impressao_guia_transito_orquenta", "7011", 51, 151, false},
  };
  const std::time_t agora = std::time(nullptr);
  std::tm hoje{};
  localtime_r(&agora, &hoje);
  const std::string ano = std::to_string(1900 + hoje.tm_year);
  const fs::path porta = pasta_ / "lpt1.prn";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.exportacao);
    fs::remove(porta);
    const Execucao r = Roda({"print", c.exportacao, c.nota, "--port", porta.string()});
    ASSERT_EQ(r.status, 0) << r.erros;
    EXPECT_EQ(r.erros.find("cannot hold it"), std::string::npos) << r.erros;
    const TDecodedEscP d = DecodeEscP(Le(porta));
    ASSERT_FALSE(d.Pages.empty());
    EXPECT_EQ(paginas::TextoEm(d.Pages[0], c.linha, c.coluna), c.doisDigitos ? ano.substr(2) : ano);
  }
}

// ---- Through a real spooler ----------------------------------------------------

// 2,600 characters of observation with accents: more lines than the body of
// the Quorvel form holds, so it goes on to a second page.
std::string ObservacaoLonga() {
  std::string texto;
  for (int i = 0; i < 200; ++i) texto += "AÇÃO ç ã é º ";
  return "Memo1=" + texto;
}

TEST_F(QuelmHost, ThroughCupsTheLoopbackPrinterGetsTheBytesOfThePortStream) {
  test_cups::Server cups;
  if (const std::string porque = cups.Start(); !porque.empty()) GTEST_SKIP() << porque;
  const fs::path porta = pasta_ / "lpt1.prn";
  const std::vector<std::string> certificado = {"print", "ex_impressao_certificado_sanitario_quorvel", "7001", "--set",
                                                ObservacaoLonga()};
  auto com = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = certificado;
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  };
  const Execucao arquivo = Roda(com({"--port", porta.string()}));
  ASSERT_EQ(arquivo.status, 0) << arquivo.erros;
  const std::string fluxo = Le(porta);
  ASSERT_NE(arquivo.saida.find("printed: 2 pages"), std::string::npos) << arquivo.saida;

  // The report's printer, then the spooler's default printer.
  const Execucao nomeada = Roda(com({"--printer", cups.Queue()}));
  ASSERT_EQ(nomeada.status, 0) << nomeada.erros;
  EXPECT_NE(nomeada.saida.find("printed: 2 pages as ESC/P to the printer spooler, printer " + cups.Queue()),
            std::string::npos)
      << nomeada.saida;
  const Execucao padrao = Roda(certificado);
  ASSERT_EQ(padrao.status, 0) << padrao.erros;
  const std::vector<std::string> trabalhos = cups.Jobs(2);
  ASSERT_EQ(trabalhos.size(), 2u);
  EXPECT_TRUE(trabalhos[0] == fluxo) << trabalhos[0].size() << " bytes against " << fluxo.size();
  EXPECT_TRUE(trabalhos[1] == fluxo) << trabalhos[1].size() << " bytes against " << fluxo.size();
  // The stream declares PC 850, and the accents arrive as its bytes.
  EXPECT_NE(trabalhos[0].find("\x1b(t\x03\x00\x01\x03\x00\x1bt\x01"s), std::string::npos);
  EXPECT_NE(trabalhos[0].find("A\x80\xC7O \x87 \xC6 \x82 \xA7"), std::string::npos);
  EXPECT_EQ(LinhasSessao(), 0u);
}

TEST_F(QuelmHost, ASpoolerThatCannotPrintEndsWithItsReasonAndNothingPrinted) {
  test_cups::Server cups;
  if (const std::string porque = cups.Start(); !porque.empty()) GTEST_SKIP() << porque;
  // The scheduler has taken no job when it stops: the printer gets none.
  const auto para = [&] {
    EXPECT_EQ(cups.Accepted(), 0);
    cups.Stop();
  };
  struct Caso {
    const char* nome;
    std::function<void()> antes;
    std::vector<std::string> extra;
    std::string mensagem;
  };
  const Caso casos[] = {
      {"a printer that does not exist", [] {}, {"--printer", "NAO_EXISTE"}, "The printer or class does not exist"},
      {"a printer that refuses jobs", [&] { ASSERT_EQ(cups.Tool({"cupsreject", cups.Queue()}), 0); }, {},
       "is not accepting jobs"},
      {"a stopped server", para, {"--printer", cups.Queue()}, "O servidor de impressão (CUPS) não está em execução"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    c.antes();
    std::vector<std::string> args = {"print", "ex_impressao_certificado_sanitario_quorvel", "7001"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const Execucao r = Roda(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.erros.find("quelm-host: "), std::string::npos) << r.erros;
    EXPECT_NE(r.erros.find(c.mensagem), std::string::npos) << r.erros;
    EXPECT_EQ(r.saida.find("printed:"), std::string::npos) << r.saida;
    EXPECT_EQ(LinhasSessao(), 0u);
    EXPECT_EQ(sessao_->Execute("SELECT SITUACAO FROM QUELM_MAT.NOTA_SAIDA WHERE NOTA_SAIDA = 7001", {})
                  .rows.at(0).at(0).AsString(),
              "I");
  }
  EXPECT_TRUE(cups.Jobs(0).empty());
}

// Each error the library raises during a print ends quelm-host with its
// message and exit status 1, never a signal (the library's exception is
// done with before the library is unloaded), and leaves nothing stored but
// a number handed over: a lock another print holds past the lock wait, the
// connection lost while the print waits for that lock, the connection lost
// after the spooler took the job (the marking's commit fails: the paper is
// the invoice's, its number stays reserved for it, never to discard), and a
// text file that cannot be written.
TEST_F(QuelmHost, EveryErrorOfTheLibraryEndsWithItsMessageAndStatus1AndNothingStored) {
  enum class TDerruba { Nao, NaEspera, AposEntrega };
  struct Caso {
    const char* nome;
    const char* exportacao;
    const char* nota;  // SEQUENCIAL_NOTA_SAIDA
    std::vector<std::string> extra;
    bool segura;  // another session holds company 8's invoice sequence meanwhile
    TDerruba derruba;  // the print's connection is ended
    std::vector<std::string> mensagens;
    bool entregue;  // the port or the spooler got the job
    std::string reservado = "1001";  // the number handed over, kept for the invoice
    std::string anterior = "101";    // the invoice's number before
  };
  const fs::path porta = pasta_ / "lpt1", bin = pasta_ / "bin", trabalho = pasta_ / "trabalho";
  const Caso casos[] = {
      {"the sequence held past the lock wait", "ex_ImpressaoNotaSaidaUlmacenta", "580101",
       {"--port", porta.string(), "--lock-wait", "1"}, true, TDerruba::Nao,
       {"Outra impressão da empresa 8 está em andamento", "Não foi impresso: nota 101"}, false},
      {"the connection lost while waiting for the sequence", "ex_ImpressaoNotaSaidaUlmacenta", "580101",
       {"--port", porta.string(), "--lock-wait", "600"}, true, TDerruba::NaEspera,
       {"A conexão com o banco de dados foi perdida. Não foi impresso: nota 101"}, false},
      // Its number, committed as in delivery before the hand-over, stays
      // with the invoice (and is the one the message names).
      {"the connection lost after the spooler took the job", "ex_ImpressaoNotaSaidaUlmacenta", "580101",
       {"--printer", "QUELM_TESTE"}, false, TDerruba::AposEntrega,
       {"Foi impresso: nota 1001.", "A conexão com o banco de dados foi perdida depois que o relatório foi entregue",
        "não o imprima de novo"},
       true},
      // The number the user gave is kept as a drawn one (the company's
      // last raised to it).
      {"the connection lost after the spooler took the job numbered by the user", "ex_ImpressaoNotaSaidaUlmacenta",
       "580108", {"--printer", "QUELM_TESTE", "--number", "5000"}, false, TDerruba::AposEntrega,
       {"Foi impresso: nota 5000.", "A conexão com o banco de dados foi perdida depois que o relatório foi entregue",
        "não o imprima de novo"},
       true, "5000",
       "108"},
      {"Nota.txt a folder", "ex_impressao_nota_avulsa_bruxenal", "520131", {"--port", porta.string()}, false,
       TDerruba::Nao, {"Não foi possível gravar o arquivo de impressão"}, false},
  };
  // Everything a print may write about the invoice.
  auto guardado = [&](const char* nota) {
    std::string s;
    for (const char* sql :
         {"SELECT SITUACAO, NOTA_SAIDA FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :N",
          "SELECT T.NUMERO_TITULO FROM QUELM_FIN.TITULO_RECEBER T, QUELM_FIN.RELACIONAMENTO_TITULO_RECEBER R"
          " WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER AND R.SEQUENCIAL_NOTA_SAIDA = :N"
          " ORDER BY 1",
          "SELECT CODIGO_EMPRESA, SEQUENCIA_NOTA FROM QUELM_MAT.NOTA_SAIDA_SEQUENCIA WHERE :N > 0 ORDER BY 1",
          "SELECT CODIGO_EMPRESA, SEQUENCIA_FORMULARIO FROM QUELM_MAT.FORMULARIO_SEQUENCIA WHERE :N > 0 ORDER BY 1"})
      for (const auto& linha : sessao_->Execute(sql, {{"N", db::TFieldType::ftFloat, std::stod(nota)}}).rows) {
        for (const rtl::Variant& v : linha) s += rtl::VarToStr(v) + " ";
        s += "\n";
      }
    return s;
  };
  // The spooler's stand-in: takes the job, says so, and exits 0 once the
  // test has ended the print's connection.
  fs::create_directories(bin);
  std::ofstream(bin / "lp") << "#!/bin/sh\ncat >'" << trabalho.string() << ".parcial'\nmv '" << trabalho.string()
                            << ".parcial' '" << trabalho.string() << "'\nwhile [ ! -e '" << (pasta_ / "siga").string()
                            << "' ]; do sleep 0.05; done\n";
  fs::permissions(bin / "lp", fs::perms::owner_all);
  const std::string caminho = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  struct VoltaCaminho {
    std::string caminho;
    ~VoltaCaminho() { ::setenv("PATH", caminho.c_str(), 1); }
  } voltaCaminho{caminho};
  ::setenv("PATH", (bin.string() + ":" + caminho).c_str(), 1);
  const fs::path respostas = pasta_ / "respostas";
  std::ofstream(respostas) << "printer-setup print\nprinter-setup print\n";
  // The text-file layout writes its file into the current folder: a folder
  // of that name is in the way.
  fs::create_directories(pasta_ / "Nota.txt");
  const fs::path antes = fs::current_path();
  fs::current_path(pasta_);
  struct Volta {
    fs::path pasta;
    ~Volta() { fs::current_path(pasta); }
  } volta{antes};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    for (const fs::path& p : {porta, trabalho, pasta_ / "siga"}) fs::remove(p);
    const std::string estado = guardado(c.nota);
    auto outra = db::OpenSession(params_);
    // The test's own sessions are not the print's.
    const std::string outraPid = rtl::VarToStr(outra->Execute("SELECT PG_BACKEND_PID() FROM DUAL", {}).rows[0][0]) +
                                 ", " +
                                 rtl::VarToStr(sessao_->Execute("SELECT PG_BACKEND_PID() FROM DUAL", {}).rows[0][0]);
    if (c.segura) {
      outra->StartTransaction();
      outra->Execute("SELECT CODIGO_EMPRESA FROM QUELM_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 8 FOR UPDATE",
                     {});
    }
    // Ends the print's connection once it is seen waiting for the lock, or
    // once the spooler has the job.
    std::thread derruba;
    bool derrubada = false;
    if (c.derruba != TDerruba::Nao)
      derruba = std::thread([&] {
        auto vigia = db::OpenSession(params_);
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!derrubada && std::chrono::steady_clock::now() < limite) {
          const bool pronto = c.derruba == TDerruba::NaEspera || fs::exists(trabalho);
          const db::ResultSet r =
              vigia->Execute(std::string("SELECT PID FROM PG_STAT_ACTIVITY WHERE DATNAME = CURRENT_DATABASE()"
                                         " AND PID <> PG_BACKEND_PID() AND PID NOT IN (") +
                                 outraPid + ") AND " +
                                 (c.derruba == TDerruba::NaEspera ? "WAIT_EVENT_TYPE = 'Lock'"
                                                                  : "STATE IN ('idle', 'idle in transaction')"),
                             {});
          if (pronto && r.rows.size() == 1) {
            vigia->Execute("SELECT PG_TERMINATE_BACKEND(:P) FROM QUELM_COMPAT.DUAL",
                           {{"P", db::TFieldType::ftFloat, r.rows[0][0].AsFloat()}});
            derrubada = true;
          } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
        }
        std::ofstream(pasta_ / "siga");
      });
    std::vector<std::string> args = {"print", c.exportacao, c.nota, "--answers", respostas.string()};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const Execucao r = Roda(args);
    if (derruba.joinable()) derruba.join();
    if (c.segura) outra->Rollback();
    EXPECT_EQ(derrubada, c.derruba != TDerruba::Nao);
    EXPECT_EQ(r.status, 1) << r.erros;
    for (const std::string& m : c.mensagens) EXPECT_NE(r.erros.find(m), std::string::npos) << m << "\n" << r.erros;
    // A run that stops says what became of each document.
    EXPECT_EQ(r.saida.find("printed:") != std::string::npos, c.entregue) << r.saida;
    EXPECT_NE(r.saida.find(std::string("document ") + c.nota +
                           (c.entregue ? " (number " + c.reservado +
                                             "): printed and not stored, the connection lost (keep it: its number is "
                                             "kept for it"
                                       : ": not printed")),
              std::string::npos)
        << r.saida;
    auto cheio = [](const fs::path& p) { return fs::exists(p) && fs::file_size(p) > 0; };
    EXPECT_EQ(cheio(porta) || cheio(trabalho), c.entregue);
    std::string esperado = estado;
    if (c.derruba == TDerruba::AposEntrega) {
      // not marked, its titles as they were, the number kept for it
      const std::string antes = "G " + c.anterior + " \n";
      esperado.replace(esperado.find(antes), antes.size(), "G " + c.reservado + " \n");
      const std::size_t empresa = esperado.find("\n8 ");
      esperado.replace(empresa, esperado.find('\n', empresa + 1) - empresa, "\n8 " + c.reservado + " ");
    }
    EXPECT_EQ(guardado(c.nota), esperado);
    EXPECT_EQ(LinhasSessao(), 0u);
  }
}

// A reader for the FIFO that reads nothing yet, its pipe of one page
// already full: a writer there waits until it reads.
int LeitorCheio(const fs::path& fifo) {
  const int leitor = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (leitor < 0 || ::fcntl(leitor, F_SETPIPE_SZ, 4096) <= 0) return -1;
  const int escritor = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (escritor < 0) return -1;
  const std::string enchimento(4096, '\0');
  while (::write(escritor, enchimento.data(), enchimento.size()) > 0) {
  }
  ::close(escritor);
  return leitor;
}

// Polls `pronto` until it holds, the child ends, or a generous bound
// passes; whether it held.
bool Aguarda(pid_t filho, const std::function<bool()>& pronto) {
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (std::chrono::steady_clock::now() < limite) {
    if (pronto()) return true;
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(filho), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == filho)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void QuelmHost::InterrompeCopia(const char* nota, const fs::path& fifo, const fs::path& respostas, int sinal,
                                const std::function<bool()>& pronto) {
  const int leitor = LeitorCheio(fifo);
  ASSERT_GE(leitor, 0) << std::strerror(errno);
  int erro = 0;
  const pid_t host = processo::Inicia(Linha({"print", "ex_ImpressaoNotaSaidaUlmacenta", nota, "--port", fifo.string(),
                                             "--answers", respostas.string()}),
                                      pasta_ / "saida", pasta_ / "erros", {}, erro);
  ASSERT_GT(host, 0) << std::strerror(erro);
  const bool chegou = Aguarda(host, pronto);
  if (chegou) ::kill(host, sinal);
  const processo::TFim fim = processo::Espera(host, std::chrono::seconds(120));
  ::close(leitor);
  ASSERT_TRUE(chegou) << fim << "\n" << Le(pasta_ / "erros");
  EXPECT_EQ(fim.Sinal, sinal) << fim << "\n" << Le(pasta_ / "erros");
}

// Every outcome line of a run that stops partway (a hand-over to another
// company's layout ends with its silent abort; a job the spooler refuses)
// tells what the database holds for the document: printed and stored with
// its number, or not printed.
TEST_F(QuelmHost, EveryOutcomeLineOfARunThatStopsIsWhatIsStored) {
  enum class TTipo { Nota, Devolucao, Duplicata };
  struct Caso {
    const char* nome;
    const char* exportacao;
    std::vector<std::string> chaves;
    TTipo tipo;
    const char* respostas;
    int recusado;                    // the spooler's job that is refused; 0: the run goes to a port file
    std::vector<std::string> antes;  // printed by an earlier run of the same export
    std::vector<std::string> impressos;  // what the run leaves printed (document or duplicata)
  };
  const Caso casos[] = {
      {"outgoing invoice handed to company 6", "ex_impressao_nota_saida_pendax", {"560107"}, TTipo::Nota,
       "print ok\n", 0, {}, {"560107"}},
      {"standalone invoice handed to company 6", "ex_impressao_nota_avulsa_pendax", {"530003"}, TTipo::Nota,
       "print ok\n", 0, {}, {"530003"}},
      {"return handed to company 6", "ex_impressao_nota_devolucao_pendax", {"600133"}, TTipo::Devolucao,
       "print ok\n", 0, {},
       {"600133"}},
      {"standalone invoice handed to Ombrix", "ex_impressao_nota_avulsa_drusenval", {"570117"}, TTipo::Nota,
       "print ok\nprinter-setup print\n", 0, {}, {"570117"}},
      {"the second invoice's job refused", "ex_impressao_nota_saida_tirolanz", {"577101", "577107", "577113"},
       TTipo::Nota, "printer-setup print\nprinter-setup print\n", 2, {}, {"577101"}},
      {"the second duplicata's job refused", "ex_impressao_duplicata_ludovena", {"592011"}, TTipo::Duplicata,
       "input 5,00%\nprinter-setup print\nprinter-setup print\n", 2, {}, {"922-1"}},
      {"two reprints, then the third invoice's job refused", "ex_ImpressaoNotaSaidaUlmacenta",
       {"580101", "580108", "580114"}, TTipo::Nota, "printer-setup print\nprinter-setup print\nprinter-setup print\n",
       3, {"580101", "580108"}, {"580101", "580114"}},
  };
  // The spooler's stand-in: takes every job whole and refuses the one named.
  const fs::path bin = pasta_ / "bin";
  fs::create_directories(bin);
  const std::string caminho = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  struct VoltaCaminho {
    std::string caminho;
    ~VoltaCaminho() { ::setenv("PATH", caminho.c_str(), 1); }
  } voltaCaminho{caminho};
  ::setenv("PATH", (bin.string() + ":" + caminho).c_str(), 1);
  // What the database holds for a document, or for each duplicata of its
  // titles: (document or duplicata, the line of it printed and stored, 'I').
  struct TGuardado {
    std::string item, linha;
    bool impresso;
    bool operator==(const TGuardado&) const = default;
  };
  const auto guardados = [&](TTipo tipo, const std::string& chave) {
    std::vector<TGuardado> out;
    const std::string sql =
        tipo == TTipo::Nota
            ? "SELECT SITUACAO, NOTA_SAIDA, '' FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " + chave
        : tipo == TTipo::Devolucao
            ? "SELECT D.SITUACAO, E.NOTA_ENTRADA, '' FROM QUELM_VEN.DEVOLUCAO_CLIENTE D, QUELM_MAT.NOTA_ENTRADA E"
              " WHERE E.SEQUENCIAL_NOTA_ENTRADA = D.SEQUENCIAL_NOTA_ENTRADA AND D.ID_DEVOLUCAO_CLIENTE = " + chave
            : "SELECT T.SITUACAO_DUPLICATA, 0, T.NUMERO_TITULO FROM QUELM_FIN.TITULO_RECEBER T,"
              " QUELM_FIN.RELACIONAMENTO_TITULO_RECEBER R WHERE R.SEQUENCIAL_TITULO_RECEBER ="
              " T.SEQUENCIAL_TITULO_RECEBER AND R.SEQUENCIAL_NOTA_SAIDA = " + chave + " ORDER BY 3";
    for (const auto& l : sessao_->Execute(sql, {}).rows) {
      const std::string parte = rtl::VarToStr(l[2]);
      const std::string documento = "document " + chave + (parte.empty() ? "" : " (duplicata " + parte + ")");
      out.push_back({parte.empty() ? chave : parte,
                     parte.empty() ? "document " + chave + " (number " + rtl::VarToStr(l[1]) + "): printed and stored"
                                   : documento + ": printed and stored",
                     rtl::VarToStr(l[0]) == "I"});
    }
    return out;
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const fs::path porta = pasta_ / "porta.prn";
    const fs::path respostas = pasta_ / "respostas";
    std::ofstream(respostas) << c.respostas;
    if (!c.antes.empty()) {
      std::vector<std::string> args = {"print", c.exportacao};
      args.insert(args.end(), c.antes.begin(), c.antes.end());
      for (const std::string& a : {"--port"s, porta.string(), "--answers"s, respostas.string()}) args.push_back(a);
      ASSERT_EQ(Roda(args).status, 0);
    }
    std::map<std::string, std::vector<TGuardado>> antes;
    for (const std::string& chave : c.chaves) antes[chave] = guardados(c.tipo, chave);
    fs::remove(pasta_ / "jobs");
    std::ofstream(bin / "lp") << "#!/bin/sh\necho >>'" << (pasta_ / "jobs").string() << "'\ncat >/dev/null\n"
                              << "[ \"$(wc -l <'" << (pasta_ / "jobs").string() << "')\" -ne " << c.recusado
                              << " ] || exit 1\n";
    fs::permissions(bin / "lp", fs::perms::owner_all);
    std::vector<std::string> args = {"print", c.exportacao};
    args.insert(args.end(), c.chaves.begin(), c.chaves.end());
    for (const std::string& a : {c.recusado > 0 ? "--printer"s : "--port"s, c.recusado > 0 ? "fila"s : porta.string(),
                                 "--answers"s, respostas.string()})
      args.push_back(a);
    const Execucao r = Roda(args);
    EXPECT_EQ(r.status, 1) << r.erros;
    // Printed by the run: its line is the stored state; not printed: it
    // says so, and what is stored for it is as it was.
    std::vector<std::string> impressos;
    for (const std::string& chave : c.chaves) {
      const std::vector<TGuardado> depois = guardados(c.tipo, chave);
      ASSERT_EQ(depois.size(), antes[chave].size());
      for (std::size_t i = 0; i < depois.size(); ++i) {
        const TGuardado& g = depois[i];
        SCOPED_TRACE(g.item);
        const bool impresso = std::count(c.impressos.begin(), c.impressos.end(), g.item) > 0;
        if (impresso) {
          impressos.push_back(g.item);
          EXPECT_TRUE(g.impresso);
          EXPECT_NE(r.saida.find(g.linha + "\n"), std::string::npos) << g.linha << "\n" << r.saida;
        } else {
          const std::string linha = g.item == chave ? "document " + chave + ": not printed"
                                                    : "document " + chave + " (duplicata " + g.item + "): not printed";
          EXPECT_NE(r.saida.find(linha + "\n"), std::string::npos) << linha << "\n" << r.saida;
          EXPECT_EQ(g, antes[chave][i]);
        }
      }
    }
    EXPECT_EQ(impressos, c.impressos);
  }

}

// More outcome lines of a run that stops, each asserted against what the
// database holds: the Bruxenal text file sent through the spooler, and the
// print's connection lost once the spooler has it (the marks' commit
// fails); the text file for a FIFO nobody reads (not printed, the numbers
// given back), and for a port that takes nothing (/dev/full: stored as
// printed, the file kept with its record). A text file is told as sent only
// when its port took it. With numbered forms the form number stays with its
// invoice (the paper is the invoice's, to keep; a reprint prints the same
// number, no other invoice gets it); without them the invoice keeps its own
// number. The next print tells the interrupted one, stores what it prints
// and removes a kept file.
TEST_F(QuelmHost, EveryOutcomeLineOfARunWhoseTextFileStopsOnItsWayIsWhatIsStored) {
  enum class TDestino { Spooler, FifoSemLeitor, Cheio };
  struct Caso {
    const char* nome;
    bool formularios;  // CONFIG_QUELM.CONTROLA_FORMULARIO set
    TDestino destino;
    const char* numero;   // on the paper (the next print's)
    std::string linha;    // the invoice's outcome line
    std::string arquivo;  // the text file's line, up to its destination
    std::string depois;   // what the database holds after the run
    bool aviso;           // the next print tells of the run
    std::string final;    // what it holds after the next print
  };
  const fs::path fifo = pasta_ / "lp0";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const Caso casos[] = {
      {"Bruxenal with numbered forms, the connection lost after the send", true, TDestino::Spooler, "5001",
       "document 520131 (number 5001): printed and not stored, the connection lost (keep it: its number is kept for "
       "it",
       "sent: ", "G 1 5001 \n5001 \nQUELM_MAT.FORMULARIO_SEQUENCIA 520131 5001 \n", true, "I U 5001 \n5001 \n"},
      {"Bruxenal without numbered forms, the connection lost after the send", false, TDestino::Spooler, "2007",
       "document 520131 (number 2007): printed and not stored (discard it)", "sent: ", "G 1 2007 \n5000 \n", false,
       "I 1 2007 \n5000 \n"},
      {"Bruxenal with numbered forms to a FIFO nobody reads", true, TDestino::FifoSemLeitor, "5001",
       "document 520131: not printed", "not delivered: ", "G 1 2007 \n5000 \n", false, "I U 5001 \n5001 \n"},
      {"Bruxenal with numbered forms to a port that takes nothing", true, TDestino::Cheio, "5001",
       "document 520131 (number 5001): stored as printed, not delivered", "not delivered: ",
       "I U 5001 \n5001 \nQUELM_MAT.FORMULARIO_SEQUENCIA 520131 5001 \n", false, "I U 5001 \n5001 \n"},
      {"Bruxenal without numbered forms to a port that takes nothing", false, TDestino::Cheio, "2007",
       "document 520131 (number 2007): stored as printed, not delivered",
       "not delivered: ", "I 1 2007 \n5000 \nQUELM_MAT.NOTA_SAIDA_SEQUENCIA 520131 2007 \n", false,
       "I 1 2007 \n5000 \n"},
  };
  const fs::path bin = pasta_ / "bin", trabalho = pasta_ / "trabalho", siga = pasta_ / "siga";
  fs::create_directories(bin);
  // The spooler's stand-in: takes the job whole, then exits 0 once the test
  // has ended the print's connection.
  std::ofstream(bin / "lp") << "#!/bin/sh\ncat >'" << trabalho.string() << ".parcial'\nmv '" << trabalho.string()
                            << ".parcial' '" << trabalho.string() << "'\nwhile [ ! -e '" << siga.string()
                            << "' ]; do sleep 0.05; done\n";
  fs::permissions(bin / "lp", fs::perms::owner_all);
  const std::string caminho = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  struct VoltaCaminho {
    std::string caminho;
    ~VoltaCaminho() {
      ::setenv("PATH", caminho.c_str(), 1);
      ::unsetenv("QUELM_PORT_WAIT");
    }
  } voltaCaminho{caminho};
  ::setenv("PATH", (bin.string() + ":" + caminho).c_str(), 1);
  // A FIFO's reader is waited for 1 s.
  ::setenv("QUELM_PORT_WAIT", "1", 1);
  const fs::path antes = fs::current_path();
  fs::current_path(pasta_);  // where the layout writes "Nota.txt"
  struct Volta {
    fs::path pasta;
    ~Volta() { fs::current_path(pasta); }
  } volta{antes};
  // What the database holds for the invoice: its mark, series and number,
  // the form counter and the record of numbers in delivery.
  const auto guardado = [&] {
    std::string s;
    for (const char* sql :
         {"SELECT SITUACAO, SERIE, NOTA_SAIDA FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 520131",
          "SELECT SEQUENCIA_FORMULARIO FROM QUELM_MAT.FORMULARIO_SEQUENCIA WHERE CODIGO_EMPRESA = 1",
          "SELECT TABELA_SEQUENCIA, VALOR_DOCUMENTO, NOTA FROM QUELM_MAT.NOTA_SAIDA_ENTREGA ORDER BY 2"})
      for (const auto& linha : sessao_->Execute(sql, {}).rows) {
        for (const rtl::Variant& v : linha) s += rtl::VarToStr(v) + " ";
        s += "\n";
      }
    return s;
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The demo's invoice and counter as they were.
    for (const char* sql : {"UPDATE QUELM_MAT.NOTA_SAIDA SET SITUACAO = 'G', SERIE = '1', NOTA_SAIDA = 2007"
                            " WHERE SEQUENCIAL_NOTA_SAIDA = 520131",
                            "UPDATE QUELM_MAT.FORMULARIO_SEQUENCIA SET SEQUENCIA_FORMULARIO = 5000 WHERE CODIGO_EMPRESA = 1",
                            "DELETE FROM QUELM_MAT.NOTA_SAIDA_ENTREGA"})
      sessao_->Execute(sql, {});
    sessao_->Execute(std::string("UPDATE QUELM.CONFIG_QUELM SET CONTROLA_FORMULARIO = ") + (c.formularios ? "1" : "0"),
                     {});
    for (const fs::path& p : {trabalho, siga}) fs::remove(p);
    ASSERT_EQ(guardado(), "G 1 2007 \n5000 \n");
    Execucao r;
    std::string destino;  // as the text file's line names it
    if (c.destino == TDestino::Spooler) {
      const std::string testePid = rtl::VarToStr(sessao_->Execute("SELECT PG_BACKEND_PID() FROM DUAL", {}).rows[0][0]);
      std::atomic<bool> derrubada{false};
      std::thread derruba([&] {
        auto vigia = db::OpenSession(params_);
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!derrubada && std::chrono::steady_clock::now() < limite) {
          const db::ResultSet q = vigia->Execute(
              "SELECT PID FROM PG_STAT_ACTIVITY WHERE DATNAME = CURRENT_DATABASE() AND PID <> PG_BACKEND_PID()"
              " AND PID <> " +
                  testePid + " AND STATE IN ('idle', 'idle in transaction')",
              {});
          if (fs::exists(trabalho) && q.rows.size() == 1) {
            vigia->Execute("SELECT PG_TERMINATE_BACKEND(:P) FROM QUELM_COMPAT.DUAL",
                           {{"P", db::TFieldType::ftFloat, q.rows[0][0].AsFloat()}});
            derrubada = true;
          } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
        }
        std::ofstream{siga};
      });
      r = Roda({"print", "ex_impressao_nota_avulsa_bruxenal", "520131", "--printer", "QUELM_TESTE"});
      derruba.join();
      ASSERT_TRUE(derrubada);
      destino = "the printer spooler, printer QUELM_TESTE";
      // A form number reserved is the paper's: kept, never to discard.
      EXPECT_NE(r.erros.find(std::string(c.formularios ? "Foi impresso: nota " : "Foi impresso, mas não foi gravado: nota ") +
                             c.numero + "."),
                std::string::npos)
          << r.erros;
      EXPECT_NE(r.erros.find(c.formularios ? "A conexão com o banco de dados foi perdida depois que o relatório foi "
                                             "entregue"
                                           : "A conexão com o banco de dados foi perdida."),
                std::string::npos)
          << r.erros;
      EXPECT_EQ(r.erros.find("ORA-03113"), std::string::npos) << r.erros;
      EXPECT_NE(Le(trabalho).find(std::string(69, ' ') + "    " + c.numero + "\r\n"), std::string::npos);
    } else {
      const std::string porta = c.destino == TDestino::Cheio ? "/dev/full" : fifo.string();
      r = Roda({"print", "ex_impressao_nota_avulsa_bruxenal", "520131", "--port", porta});
      destino = porta + " (a device)";
      EXPECT_NE(r.erros.find(c.destino == TDestino::Cheio ? "O relatório não chegou à porta" : "ninguém leu a porta"),
                std::string::npos)
          << r.erros;
    }
    EXPECT_EQ(r.status, 1) << r.erros;
    EXPECT_NE(r.saida.find(c.linha), std::string::npos) << r.saida;
    // The text file's line: sent only when its port took it.
    const std::size_t linhaArquivo = r.saida.find(c.arquivo);
    ASSERT_NE(linhaArquivo, std::string::npos) << r.saida;
    const std::string tamanho = c.arquivo == "sent: " ? " bytes as a text file to " : " bytes as a text file for ";
    EXPECT_NE(r.saida.find(tamanho + destino, linhaArquivo), std::string::npos) << r.saida;
    if (c.arquivo != "sent: ") {
      EXPECT_EQ(r.saida.find("sent: "), std::string::npos) << r.saida;
    }
    EXPECT_EQ(guardado(), c.depois);
    // A file kept is named by its record and by both lines.
    std::string kept;
    if (c.destino == TDestino::Cheio) {
      const auto linhas = sessao_->Execute("SELECT ARQUIVO FROM QUELM_MAT.NOTA_SAIDA_ENTREGA", {}).rows;
      ASSERT_EQ(linhas.size(), 1u);
      const std::string arquivo = rtl::VarToStr(linhas[0][0]);
      ASSERT_GE(arquivo.size(), 2u);
      kept = arquivo.substr(1, arquivo.size() - 2);
      EXPECT_TRUE(fs::exists(kept)) << kept;
      EXPECT_NE(r.saida.find(c.linha + " (send " + arquivo + " to the printer again)\n"), std::string::npos) << r.saida;
      EXPECT_NE(r.saida.find(", stored as printed; kept in " + arquivo + " to be sent again\n"), std::string::npos)
          << r.saida;
    }

    // The next print tells the interrupted one, prints the same number and
    // stores it; a file kept goes with its record.
    const fs::path porta = pasta_ / "porta.prn";
    fs::remove(porta);
    const Execucao de_novo = Roda({"print", "ex_impressao_nota_avulsa_bruxenal", "520131", "--port", porta.string()});
    EXPECT_EQ(de_novo.status, 0) << de_novo.erros;
    EXPECT_EQ(de_novo.saida.find("notice: ") != std::string::npos, c.aviso) << de_novo.saida;
    EXPECT_NE(Le(porta).find(std::string(69, ' ') + "    " + c.numero + "\r\n"), std::string::npos);
    EXPECT_EQ(guardado(), c.final);
    if (!kept.empty()) {
      EXPECT_FALSE(fs::exists(kept)) << kept;
    }
    EXPECT_EQ(LinhasSessao(), 0u);
  }
}

// An invoice as the print leaves it: SITUACAO, NOTA_SAIDA, and its records
// of numbers in delivery (number, spool files, told).
struct TEstadoNota {
  std::string situacao, numero;
  std::vector<std::vector<std::string>> entregas;
  bool operator==(const TEstadoNota&) const = default;
};
void PrintTo(const TEstadoNota& e, std::ostream* os) {
  *os << e.situacao << " " << e.numero;
  for (const auto& l : e.entregas) *os << " [" << l[0] << " " << l[1] << " " << l[2] << "]";
}

// The outcome lines of runs that stop at an edge of their delivery, on
// company 8's invoices in turn: a FIFO port nobody reads or whose reader
// closes early, a spooler that hangs after reading, a scheduler check that
// hangs, SIGKILL, SIGINT and SIGTERM with a notice pending, and a SIGHUP the
// print was started (under nohup) to ignore. Each line is what is stored,
// each run ends its own way, and printing again settles what they left.
// Only the runs that stop at the spooler's bound have one they can reach (a
// signal or a FIFO ends the others); a run whose stand-in had not got to its
// point when its bound came (read the job, or handed over to the scheduler
// check) proves nothing, and runs again, the document as it was, with twice
// the bound.
TEST_F(QuelmHost, EveryOutcomeLineOfARunThatStopsAtAnEdgeOfItsDeliveryIsWhatIsStored) {
  const fs::path bin = pasta_ / "bin";
  fs::create_directories(bin);
  const std::string caminho = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  struct VoltaCaminho {
    std::string caminho;
    ~VoltaCaminho() { ::setenv("PATH", caminho.c_str(), 1); }
  } voltaCaminho{caminho};
  ::setenv("PATH", (bin.string() + ":" + caminho).c_str(), 1);
  // Incerta: its number kept with it in the record (told as an unknown
  // outcome, or, killed, by the next print).
  enum class TLinha { NaoImpresso, Incerta, NaoEntregue, Impressa };
  enum class TDestino { Spooler, FifoSemLeitor, FifoQueFecha };
  struct Borda {
    const char* nome;
    const char* nota;  // SEQUENCIAL_NOTA_SAIDA
    TDestino destino;
    std::string lp;      // the spooler's stand-in, after it wrote its pid
    std::string lpstat;  // the scheduler check's, after it wrote its pid; empty: none
    int sinal;           // sent once the stand-in named runs (0: none)
    bool nohup;
    int status;  // its exit status, when no signal ends it
    TLinha linha;
    std::string erro;   // on its error output
    std::string aviso;  // a notice the run writes
    const char* avisada;  // the document whose record the run leaves told ('S'), or untold ("-")
  };
  const fs::path fifo = pasta_ / "lp0", pidLp = pasta_ / "pid", pidLpstat = pasta_ / "pidstat", siga = pasta_ / "siga",
                 lido = pasta_ / "lido";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string anotaPid = "echo $$ >'" + pidLp.string() + ".parcial'\nmv '" + pidLp.string() + ".parcial' '" +
                               pidLp.string() + "'\n";
  const std::string interrompida =
      "Uma impressão anterior foi interrompida depois de reservar o número 1001 para a nota 101 da empresa 8";
  const Borda bordas[] = {
      {"a FIFO nobody reads", "580101", TDestino::FifoSemLeitor, "", "", 0, false, 1, TLinha::NaoImpresso,
       "ninguém leu a porta", "", ""},
      {"a spooler that hangs after reading the job", "580101", TDestino::Spooler,
       "cat >/dev/null\n: >'" + lido.string() + "'\nexec sleep 600\n", "", 0, false, 1, TLinha::Incerta,
       "não se sabe se foi impresso", "", "-"},
      // Killed with the notice taken: it is still to be told.
      {"SIGKILL with a notice pending", "580108", TDestino::Spooler, "exec sleep 600\n", "", SIGKILL, false, 0,
       TLinha::Incerta, "", "", "-"},
      {"SIGINT with a notice pending", "580108", TDestino::Spooler, "exec sleep 600\n", "", SIGINT, false, 0,
       TLinha::NaoImpresso, "", interrompida, "580101"},
      {"SIGTERM while the scheduler check hangs", "580108", TDestino::Spooler, "cat >/dev/null\nexit 1\n",
       "exec sleep 600\n", SIGTERM, false, 0, TLinha::NaoImpresso, "", "", ""},
      // (it refuses without reading: ended at its bound, it has read nothing)
      {"a scheduler check past the spooler's bound", "580108", TDestino::Spooler, "exit 1\n", "exec sleep 600\n", 0,
       false, 1, TLinha::NaoImpresso, "recusou o relatório", "", ""},
      {"a reader that closes early", "580108", TDestino::FifoQueFecha, "", "", 0, false, 1, TLinha::NaoEntregue,
       "O relatório não chegou à porta", "", "580108"},
      {"SIGHUP under nohup", "580114", TDestino::Spooler,
       "while [ ! -e '" + siga.string() + "' ]; do sleep 0.05; done\ncat >/dev/null\n", "", SIGHUP, true, 0,
       TLinha::Impressa, "", "", ""},
  };
  // A FIFO's reader is waited for 1 s.
  ::setenv("QUELM_PORT_WAIT", "1", 1);
  struct VoltaEsperas {
    ~VoltaEsperas() {
      ::unsetenv("QUELM_PORT_WAIT");
      ::unsetenv("QUELM_SPOOLER_TIMEOUT");
    }
  } voltaEsperas;
  // What the record holds, whether told or not.
  auto semAviso = [](TEstadoNota e) {
    for (auto& l : e.entregas) l[2].clear();
    return e;
  };
  auto estado = [&](const std::string& nota) {
    TEstadoNota e;
    const auto linha = sessao_->Execute(
        "SELECT SITUACAO, NOTA_SAIDA FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " + nota, {}).rows.at(0);
    e.situacao = rtl::VarToStr(linha[0]);
    e.numero = rtl::VarToStr(linha[1]);
    for (const auto& l : sessao_->Execute("SELECT NOTA, ARQUIVO, AVISADA FROM QUELM_MAT.NOTA_SAIDA_ENTREGA"
                                          " WHERE VALOR_DOCUMENTO = " + nota + " ORDER BY 1",
                                          {}).rows)
      e.entregas.push_back({rtl::VarToStr(l[0]), rtl::VarToStr(l[1]), rtl::VarToStr(l[2])});
    return e;
  };
  const fs::path respostasBorda = pasta_ / "respostas-borda";
  std::ofstream(respostasBorda) << "printer-setup print\nprinter-setup print\n";
  std::string guardado;  // the spool file a failed copy kept
  int segundos = 3;      // the spooler's bound of a run that stops at it
  for (std::size_t i = 0; i < std::size(bordas);) {
    const Borda& c = bordas[i];
    SCOPED_TRACE(c.nome);
    const bool limite = c.destino == TDestino::Spooler && c.sinal == 0;
    ASSERT_LE(segundos, 96) << "the stand-in never got to its point";
    SCOPED_TRACE("spooler bound " + std::to_string(limite ? segundos : 86400) + " s");
    ::setenv("QUELM_SPOOLER_TIMEOUT", std::to_string(limite ? segundos : 86400).c_str(), 1);
    for (const fs::path& p : {pidLp, pidLpstat, siga, lido}) fs::remove(p);
    std::ofstream(bin / "lp") << "#!/bin/sh\n" << anotaPid << c.lp;
    fs::permissions(bin / "lp", fs::perms::owner_all);
    fs::remove(bin / "lpstat");
    if (!c.lpstat.empty()) {
      std::ofstream(bin / "lpstat") << "#!/bin/sh\necho $$ >'" << pidLpstat.string() << ".parcial'\nmv '"
                                    << pidLpstat.string() << ".parcial' '" << pidLpstat.string() << "'\n"
                                    << c.lpstat;
      fs::permissions(bin / "lpstat", fs::perms::owner_all);
    }
    const TEstadoNota antes = estado(c.nota);
    // A reader that takes 100 bytes through a pipe of one page, and goes.
    int leitor = -1;
    std::thread le;
    if (c.destino == TDestino::FifoQueFecha) {
      leitor = LeitorCheio(fifo);
      ASSERT_GE(leitor, 0) << std::strerror(errno);
    }
    std::vector<std::string> args = {"print", "ex_ImpressaoNotaSaidaUlmacenta", c.nota, "--answers",
                                      respostasBorda.string()};
    for (const std::string& a : c.destino == TDestino::Spooler ? std::vector<std::string>{"--printer", "QUELM_TESTE"}
                                                                : std::vector<std::string>{"--port", fifo.string()})
      args.push_back(a);
    std::vector<std::string> linha = Linha(args);
    if (c.nohup) linha.insert(linha.begin(), "nohup");
    int erro = 0;
    const pid_t host = processo::Inicia(linha, pasta_ / "saida", pasta_ / "erros", {}, erro);
    ASSERT_GT(host, 0) << std::strerror(erro);
    // Once the print has the FIFO open, its reader takes 100 bytes and goes.
    if (leitor >= 0)
      le = std::thread([leitor, host, &fifo] {
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        auto aberta = [&] {
          std::error_code ec;
          for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(host) + "/fd", ec))
            if (fs::read_symlink(fd.path(), ec) == fifo) return true;
          return false;
        };
        while (!aberta() && std::chrono::steady_clock::now() < limite)
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        char b[100];
        std::size_t lidos = 0;
        while (lidos < sizeof b && std::chrono::steady_clock::now() < limite) {
          const ssize_t n = ::read(leitor, b + lidos, sizeof b - lidos);
          if (n > 0) lidos += static_cast<std::size_t>(n);
          else std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::close(leitor);
      });
    bool pronto = true;
    if (c.sinal != 0) {
      const fs::path& quem = c.lpstat.empty() ? pidLp : pidLpstat;
      pronto = Aguarda(host, [&] { return fs::exists(quem); });
      if (pronto) ::kill(host, c.sinal);
      if (pronto && c.nohup) {
        // Held back while the spooler runs, and then dropped.
        pronto = Aguarda(host, [&] {
          std::ifstream status("/proc/" + std::to_string(host) + "/status");
          for (std::string l; std::getline(status, l);)
            if (l.rfind("ShdPnd:", 0) == 0) return (std::stoull(l.substr(7), nullptr, 16) & (1ull << (SIGHUP - 1))) != 0;
          return false;
        });
        std::ofstream(siga).flush();
      }
    }
    const processo::TFim fim = processo::Espera(host, std::chrono::seconds(120));
    // SIGKILL leaves the spooler behind.
    if (c.sinal == SIGKILL && fs::exists(pidLp)) ::kill(static_cast<pid_t>(std::stol(Le(pidLp))), SIGKILL);
    if (le.joinable()) le.join();
    const std::string saida = Le(pasta_ / "saida"), erros = Le(pasta_ / "erros");
    SCOPED_TRACE("output:\n" + saida + "error output:\n" + erros);
    ASSERT_TRUE(pronto) << fim << "\n" << erros;
    const TEstadoNota depois = estado(c.nota);
    if (limite && fim == c.status && semAviso(depois) == semAviso(antes) &&
        !fs::exists(c.lpstat.empty() ? lido : pidLpstat)) {
      segundos *= 2;
      continue;
    }
    if (c.sinal != 0 && c.sinal != SIGHUP) {
      // Ended by the signal: the spooler's bound, a day, not waited for.
      EXPECT_EQ(fim.Sinal, c.sinal) << fim << "\n" << erros;
    } else {
      EXPECT_EQ(fim, c.status) << erros;
    }
    EXPECT_FALSE(fim.Esgotado);
    if (!c.erro.empty()) {
      EXPECT_NE(erros.find(c.erro), std::string::npos) << erros;
    }
    if (!c.aviso.empty()) {
      EXPECT_NE(saida.find("notice: " + c.aviso), std::string::npos) << saida;
    }
    const std::string documento = std::string("document ") + c.nota;
    const bool escreve = c.sinal != SIGKILL;  // SIGKILL leaves no word
    switch (c.linha) {
      case TLinha::NaoImpresso:
        EXPECT_EQ(semAviso(depois), semAviso(antes));
        if (escreve) {
          EXPECT_NE(saida.find(documento + ": not printed\n"), std::string::npos) << saida;
        }
        EXPECT_EQ(saida.find("printed:"), std::string::npos) << saida;
        break;
      case TLinha::Incerta:
        EXPECT_EQ(depois.situacao, "G");
        ASSERT_EQ(depois.entregas.size(), 1u);
        EXPECT_EQ(depois.entregas[0][0], depois.numero);
        if (escreve) {
          EXPECT_NE(saida.find(documento + " (number " + depois.numero + "): outcome unknown"), std::string::npos)
              << saida;
          EXPECT_EQ(saida.find("not printed"), std::string::npos) << saida;
          EXPECT_EQ(saida.find("nothing was printed"), std::string::npos) << saida;
        }
        break;
      case TLinha::NaoEntregue: {
        EXPECT_EQ(depois.situacao, "I");
        ASSERT_EQ(depois.entregas.size(), 1u);
        EXPECT_EQ(depois.entregas[0][0], depois.numero);
        const std::string arquivo = depois.entregas[0][1];
        ASSERT_GE(arquivo.size(), 2u);
        guardado = arquivo.substr(1, arquivo.size() - 2);
        EXPECT_GT(fs::exists(guardado) ? fs::file_size(guardado) : 0, 100u) << guardado;
        EXPECT_NE(saida.find(documento + " (number " + depois.numero + "): stored as printed, not delivered (send " +
                             arquivo + " to the printer again)\n"),
                  std::string::npos)
            << saida;
        EXPECT_NE(saida.find("not delivered: 1 page as ESC/P for " + fifo.string() + " (a device), stored as printed"),
                  std::string::npos)
            << saida;
        EXPECT_EQ(saida.find("printed: "), std::string::npos) << saida;
        break;
      }
      case TLinha::Impressa:
        EXPECT_EQ(depois.situacao, "I");
        EXPECT_TRUE(depois.entregas.empty());
        EXPECT_NE(saida.find("printed: 1 page as ESC/P to the printer spooler"), std::string::npos) << saida;
        break;
    }
    if (std::string(c.avisada) == "-") {
      EXPECT_EQ(estado("580101").entregas.at(0).at(2), "");
    } else if (*c.avisada != '\0') {
      EXPECT_EQ(estado(c.avisada).entregas.at(0).at(2), "S");
    }
    ++i;
    segundos = 3;
  }
  // Printing the two again settles their records: the number kept printed,
  // the spool file of the failed copy removed.
  const fs::path arquivoPorta = pasta_ / "lpt1";
  const Execucao de_novo = Roda({"print", "ex_ImpressaoNotaSaidaUlmacenta", "580101", "580108", "--port",
                                 arquivoPorta.string(), "--answers", respostasBorda.string()});
  EXPECT_EQ(de_novo.status, 0) << de_novo.erros;
  EXPECT_EQ(estado("580101"), (TEstadoNota{"I", "1001", {}}));
  EXPECT_TRUE(estado("580108").entregas.empty());
  EXPECT_FALSE(guardado.empty());
  EXPECT_FALSE(fs::exists(guardado)) << guardado;
}


// A SIGTERM to a print whose spooler hangs ends both: the print settles its
// unit and then ends by the signal, its spooler gone with it. A spooler that
// never read the job gives its number back (the invoice and the company's
// sequence as they were, no record); one that read it leaves the outcome
// unknown: the number stays with the invoice in the record, and the next
// print of the company tells it and prints that number again.
TEST_F(QuelmHost, ASigtermToAPrintWhoseSpoolerHangsEndsBothAndSettlesItsNumber) {
  struct Caso {
    const char* nome;
    std::string lp;  // the spooler's stand-in, after writing its pid
    bool leu;        // it read the whole job
  };
  const fs::path bin = pasta_ / "bin", pid = pasta_ / "pid", trabalho = pasta_ / "trabalho";
  const Caso casos[] = {
      {"hangs before reading the job", "exec sleep 600\n", false},
      {"hangs after reading the job",
       "cat >'" + trabalho.string() + ".parcial'\nmv '" + trabalho.string() + ".parcial' '" + trabalho.string() +
           "'\nexec sleep 600\n",
       true},
  };
  fs::create_directories(bin);
  const std::string caminho = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  struct VoltaCaminho {
    std::string caminho;
    ~VoltaCaminho() { ::setenv("PATH", caminho.c_str(), 1); }
  } voltaCaminho{caminho};
  ::setenv("PATH", (bin.string() + ":" + caminho).c_str(), 1);
  const fs::path respostas = pasta_ / "respostas";
  std::ofstream(respostas) << "printer-setup print\nprinter-setup print\n";
  auto estado = [&] {
    std::string s;
    for (const char* sql :
         {"SELECT SITUACAO, NOTA_SAIDA FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 580101",
          "SELECT SEQUENCIA_NOTA FROM QUELM_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 8",
          "SELECT VALOR_DOCUMENTO, NOTA FROM QUELM_MAT.NOTA_SAIDA_ENTREGA ORDER BY 1"})
      for (const auto& linha : sessao_->Execute(sql, {}).rows) {
        for (const rtl::Variant& v : linha) s += rtl::VarToStr(v) + " ";
        s += "\n";
      }
    return s;
  };
  const std::string antes = estado();
  ASSERT_EQ(antes, "G 101 \n1000 \n");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    for (const fs::path& p : {pid, trabalho}) fs::remove(p);
    std::ofstream(bin / "lp") << "#!/bin/sh\necho $$ >'" << pid.string() << ".parcial'\nmv '" << pid.string()
                              << ".parcial' '" << pid.string() << "'\n"
                              << c.lp;
    fs::permissions(bin / "lp", fs::perms::owner_all);
    int erro = 0;
    const pid_t host = processo::Inicia(Linha({"print", "ex_ImpressaoNotaSaidaUlmacenta", "580101", "--printer",
                                               "QUELM_TESTE", "--answers", respostas.string()}),
                                        pasta_ / "saida", pasta_ / "erros", {}, erro);
    ASSERT_GT(host, 0) << std::strerror(erro);
    const bool pronto = Aguarda(host, [&] { return fs::exists(pid) && (!c.leu || fs::exists(trabalho)); });
    // The job whole in the stand-in, or not read at all, before the signal.
    if (pronto) ::kill(host, SIGTERM);
    const processo::TFim fim = processo::Espera(host, std::chrono::seconds(120));
    ASSERT_TRUE(pronto) << fim << "\n" << Le(pasta_ / "erros");
    EXPECT_EQ(fim.Sinal, SIGTERM) << fim << "\n" << Le(pasta_ / "erros");
    EXPECT_FALSE(fim.Esgotado);
    const pid_t spooler = static_cast<pid_t>(std::stol(Le(pid)));
    EXPECT_TRUE(::kill(spooler, 0) != 0 && errno == ESRCH) << "the spooler " << spooler << " still runs";
    EXPECT_EQ(estado(), c.leu ? "G 1001 \n1001 \n580101 1001 \n" : antes);
  }
  // The next print of the company: told of the number kept, it prints it.
  const fs::path porta = pasta_ / "lpt1";
  const Execucao r = Roda(
      {"print", "ex_ImpressaoNotaSaidaUlmacenta", "580101", "--port", porta.string(), "--answers", respostas.string()});
  EXPECT_EQ(r.status, 0) << r.erros;
  EXPECT_NE(r.saida.find("notice: Uma impressão anterior foi interrompida depois de reservar o número 1001 para a "
                         "nota 101 da empresa 8"),
            std::string::npos)
      << r.saida;
  EXPECT_EQ(estado(), "I 1001 \n1001 \n");
}

// A print that ends while its report is copied to a FIFO port whose reader
// takes nothing (SIGTERM, SIGKILL) leaves the invoice stored as printed and
// its report whole in its spool file; a SIGTERM first writes that line. The
// next print of the company tells which file to send again, once; the file
// stays until the invoice is printed again.
TEST_F(QuelmHost, APrintEndedWhileCopyingToItsPortIsToldWithItsSpoolFile) {
  struct Caso {
    int sinal;
    const char* nota;      // printed to the FIFO
    const char* seguinte;  // the company's next print
    const char* numero;    // the first one's number
  };
  const Caso casos[] = {{SIGTERM, "580101", "580108", "1001"}, {SIGKILL, "580114", "580120", "1003"}};
  const fs::path fifo = pasta_ / "lp0", porta = pasta_ / "lpt1";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path respostas = pasta_ / "respostas";
  std::ofstream(respostas) << "printer-setup print\nprinter-setup print\n";
  std::vector<std::string> spools;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.sinal);
    // Stored, its report on its way to the FIFO.
    std::string arquivo;
    ASSERT_NO_FATAL_FAILURE(InterrompeCopia(c.nota, fifo, respostas, c.sinal, [&] {
      arquivo = Um(std::string("SELECT ARQUIVO FROM QUELM_MAT.NOTA_SAIDA_ENTREGA WHERE VALOR_DOCUMENTO = ") + c.nota);
      return !arquivo.empty() &&
             Um(std::string("SELECT SITUACAO FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = ") + c.nota) ==
                 "I";
    }));
    ASSERT_GE(arquivo.size(), 2u);
    const std::string spool = arquivo.substr(1, arquivo.size() - 2);  // quoted
    spools.push_back(spool);
    EXPECT_GT(fs::exists(spool) ? fs::file_size(spool) : 0, 0u) << spool;
    if (c.sinal == SIGTERM) {
      EXPECT_NE(Le(pasta_ / "saida")
                    .find(std::string("document ") + c.nota + " (number " + c.numero +
                          "): stored as printed, not delivered (send " + arquivo + " to the printer again)\n"),
                std::string::npos)
          << Le(pasta_ / "saida");
    }

    const Execucao r = Roda({"print", "ex_ImpressaoNotaSaidaUlmacenta", c.seguinte, "--port", porta.string(),
                             "--answers", respostas.string()});
    EXPECT_EQ(r.status, 0) << r.erros;
    EXPECT_NE(r.saida.find(std::string("notice: Uma impressão anterior da empresa 8 foi interrompida enquanto o "
                                       "relatório do número ") +
                           c.numero + ", já gravado como impresso, era enviado à porta \"" + fifo.string() + "\""),
              std::string::npos)
        << r.saida;
    EXPECT_NE(r.saida.find("envie de novo à impressora o arquivo \"" + spool + "\""), std::string::npos) << r.saida;
    EXPECT_EQ(Um(std::string("SELECT NOTA_SAIDA FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = ") + c.nota),
              c.numero);
    // Told, the file stays to be sent.
    EXPECT_TRUE(fs::exists(spool)) << spool;
  }
  // Told once.
  const Execucao r = Roda(
      {"print", "ex_ImpressaoNotaSaidaUlmacenta", "580108", "--port", porta.string(), "--answers", respostas.string()});
  EXPECT_EQ(r.status, 0) << r.erros;
  EXPECT_EQ(r.saida.find("notice:"), std::string::npos) << r.saida;
  // Printed again, the invoices need their files no more.
  const Execucao de_novo = Roda({"print", "ex_ImpressaoNotaSaidaUlmacenta", "580101", "580114", "--port",
                                 porta.string(), "--answers", respostas.string()});
  EXPECT_EQ(de_novo.status, 0) << de_novo.erros;
  for (const std::string& spool : spools) EXPECT_FALSE(fs::exists(spool)) << spool;
  EXPECT_EQ(Um("SELECT COUNT(*) FROM QUELM_MAT.NOTA_SAIDA_ENTREGA"), "0");
}

// A print ended while its report is copied to a FIFO port whose reader
// takes nothing (SIGTERM, SIGKILL), a reprint (its copy record carries the
// invoice's company and series) or the numbering print: when the company's
// next print comes first, it tells which spool file to send again, and the
// invoice's next print removes that file with its record; when the
// invoice's next print comes first, it tells nothing (its whole report is on
// paper again) and removes both, and the company's next print tells nothing
// of it.
TEST_F(QuelmHost, ACopyEndedWhileCopyingIsSettledByItsInvoicesNextPrintToldOrNot) {
  struct Caso {
    const char* nome;
    int sinal;
    const char* nota;      // copied to the FIFO when it is stopped
    const char* seguinte;  // the company's next print
    const char* numero;
    bool reimpressao;   // the copy stopped is a reprint's; else the numbering print's
    bool notaPrimeiro;  // the invoice's next print comes before the company's
  };
  const Caso casos[] = {
      {"a reprint's, told first: SIGTERM", SIGTERM, "580101", "580108", "1001", true, false},
      {"a reprint's, told first: SIGKILL", SIGKILL, "580114", "580120", "1003", true, false},
      {"a reprint's, the invoice first: SIGTERM", SIGTERM, "580101", "580108", "1001", true, true},
      {"a reprint's, the invoice first: SIGKILL", SIGKILL, "580114", "580120", "1003", true, true},
      {"the numbering print's, the invoice first: SIGTERM", SIGTERM, "580108", "580101", "1005", false, true},
      {"the numbering print's, the invoice first: SIGKILL", SIGKILL, "580120", "580114", "1006", false, true},
  };
  const fs::path fifo = pasta_ / "lp0", porta = pasta_ / "lpt1", respostas = pasta_ / "respostas", tmp = pasta_ / "tmp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(respostas) << "printer-setup print\nprinter-setup print\n";
  const pasta_temporaria::TTmpdir temporaria(tmp.string());
  auto imprime = [&](const char* nota) { return ImprimeNaPorta(nota, porta, respostas); };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string registro = std::string(" FROM QUELM_MAT.NOTA_SAIDA_ENTREGA WHERE VALOR_DOCUMENTO = ") + c.nota;
    if (c.reimpressao) {
      const Execucao primeira = imprime(c.nota);
      ASSERT_EQ(primeira.status, 0) << primeira.erros;
    } else {
      // Printed by an earlier row: to be numbered again.
      sessao_->Execute(
          "UPDATE QUELM_MAT.NOTA_SAIDA SET SITUACAO = 'G' WHERE SEQUENCIAL_NOTA_SAIDA = " + std::string(c.nota), {});
    }
    // Its copy under way: the port set on its record once the marking is kept.
    ASSERT_NO_FATAL_FAILURE(InterrompeCopia(c.nota, fifo, respostas, c.sinal, [&] {
      return Um("SELECT COUNT(*)" + registro + " AND PORTA IS NOT NULL") == "1";
    }));
    // The copy's record, under the invoice's company and series.
    EXPECT_EQ(Um("SELECT CODIGO_EMPRESA || ' ' || TABELA_SEQUENCIA || ' ' || COPIA" + registro),
              std::string("8 QUELM_MAT.NOTA_SAIDA_SEQUENCIA ") + (c.reimpressao ? "S" : ""));
    EXPECT_EQ(Um("SELECT NOTA_SAIDA FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " + std::string(c.nota)),
              c.numero);
    const std::string arquivo = Um("SELECT ARQUIVO" + registro);
    ASSERT_GE(arquivo.size(), 2u);
    const std::string spool = arquivo.substr(1, arquivo.size() - 2);  // quoted
    EXPECT_EQ(fs::path(spool).parent_path(), fs::canonical(tmp));
    EXPECT_GT(fs::exists(spool) ? fs::file_size(spool) : 0, 0u) << spool;
    if (c.sinal == SIGTERM) {
      EXPECT_NE(Le(pasta_ / "saida")
                    .find(std::string("document ") + c.nota + " (number " + c.numero +
                          "): stored as printed, not delivered (send " + arquivo + " to the printer again)\n"),
                std::string::npos)
          << Le(pasta_ / "saida");
    }
    // Its session gone (and the lock of its copy with it), as the server tells.
    bool sozinho = false;
    for (const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(120);
         !sozinho && std::chrono::steady_clock::now() < limite;
         std::this_thread::sleep_for(std::chrono::milliseconds(20)))
      sozinho = Um("SELECT COUNT(*) FROM PG_STAT_ACTIVITY WHERE DATNAME = CURRENT_DATABASE() AND PID <> "
                   "PG_BACKEND_PID()") == "0";
    ASSERT_TRUE(sozinho) << "the stopped print's session outlived it";

    if (!c.notaPrimeiro) {
      const Execucao seguinte = imprime(c.seguinte);
      EXPECT_EQ(seguinte.status, 0) << seguinte.erros;
      EXPECT_NE(
          seguinte.saida.find(std::string("notice: Uma impressão anterior da empresa 8 foi interrompida enquanto "
                                          "o relatório do número ") +
                              c.numero + ", já gravado como impresso, era enviado à porta \"" + fifo.string() + "\""),
          std::string::npos)
          << seguinte.saida;
      EXPECT_NE(seguinte.saida.find("envie de novo à impressora o arquivo \"" + spool + "\""), std::string::npos)
          << seguinte.saida;
      EXPECT_TRUE(fs::exists(spool)) << spool;
    }

    const Execucao reimpressao = imprime(c.nota);
    EXPECT_EQ(reimpressao.status, 0) << reimpressao.erros;
    EXPECT_EQ(reimpressao.saida.find("notice:"), std::string::npos) << reimpressao.saida;
    EXPECT_NE(reimpressao.saida.find("printed: 1 page"), std::string::npos) << reimpressao.saida;
    EXPECT_FALSE(fs::exists(spool)) << spool;
    EXPECT_EQ(Um("SELECT COUNT(*)" + registro), "0");
    EXPECT_TRUE(fs::is_empty(tmp)) << fs::directory_iterator(tmp)->path();

    if (c.notaPrimeiro) {
      const Execucao seguinte = imprime(c.seguinte);
      EXPECT_EQ(seguinte.status, 0) << seguinte.erros;
      EXPECT_EQ(seguinte.saida.find("notice:"), std::string::npos) << seguinte.saida;
    }
  }
  EXPECT_EQ(Um("SELECT COUNT(*) FROM QUELM_MAT.NOTA_SAIDA_ENTREGA"), "0");
}

// PATH led by `bin` (a test's stand-ins for the spooler) while it lives,
// as it was afterwards.
class TCaminhoCom {
 public:
  explicit TCaminhoCom(const fs::path& bin) { ::setenv("PATH", (bin.string() + ":" + antes_).c_str(), 1); }
  ~TCaminhoCom() { ::setenv("PATH", antes_.c_str(), 1); }
  TCaminhoCom(const TCaminhoCom&) = delete;
  TCaminhoCom& operator=(const TCaminhoCom&) = delete;

 private:
  const std::string antes_ = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
};

// A print whose server session ends while its report waits on its spooler
// or on its FIFO's reader (its backend ended, reaped by the server's
// idle_session_timeout, or every session of the database ended at once, as
// a restart ends them): a colleague's reprint beside it tells nothing of it
// and a colleague's print of its invoice is refused as running, while its
// paper has not come out; once it is out, its clerk is told to keep it with
// its number, the company's next print settles or tells what is left (a
// record its print could not remove after its copy was done goes
// silently, its sign of life saying so), and clerks who
// follow every line keep one paper of the number. A print stopped (SIGSTOP)
// is as much alive.
TEST_F(QuelmHost, APrintWhoseSessionEndsWhileItPrintsIsNeverToldAsInterruptedAndKeepsOnePaperOfItsNumber) {
  enum class TPerda { Encerrada, Ociosa, Todas };
  struct Caso {
    const char* nome;
    TPerda perda;
    bool fifo;  // to a FIFO; else through the spooler
  };
  const Caso casos[] = {
      {"its backend ended, to the spooler", TPerda::Encerrada, false},
      {"its backend ended, to a FIFO", TPerda::Encerrada, true},
      {"reaped by idle_session_timeout, to the spooler", TPerda::Ociosa, false},
      {"reaped by idle_session_timeout, to a FIFO", TPerda::Ociosa, true},
      {"every session ended as a restart ends them, to the spooler", TPerda::Todas, false},
      {"every session ended as a restart ends them, to a FIFO", TPerda::Todas, true},
  };
  const fs::path bin = pasta_ / "bin", papeis = pasta_ / "papeis", portao = pasta_ / "portao",
                 iniciado = pasta_ / "iniciado", fifo = pasta_ / "lp0", porta = pasta_ / "lpt1",
                 respostas = pasta_ / "respostas", tmp = pasta_ / "tmp";
  fs::create_directories(bin);
  // The spooler's stand-in: says it started, reads the job only once the
  // test opens its gate, and keeps each job as a paper of its own.
  std::ofstream(bin / "lp") << "#!/bin/sh\n: >'" << iniciado.string() << "'\nread x <'" << portao.string()
                            << "'\nf=$(mktemp '" << (papeis / "papel-XXXXXX").string() << "')\ncat >\"$f\"\n";
  fs::permissions(bin / "lp", fs::perms::owner_all);
  const TCaminhoCom caminho(bin);
  std::ofstream(respostas) << "printer-setup print\nprinter-setup print\n";
  const pasta_temporaria::TTmpdir temporaria(tmp.string());
  const std::string numero = "001002";  // as the layout prints 1002
  auto conta = [&](const std::string& bytes) {
    std::size_t n = 0;
    for (std::size_t i = bytes.find(numero); i != std::string::npos; i = bytes.find(numero, i + 1)) ++n;
    return n;
  };
  // The backends of the database other than the test's own session.
  auto outras = [&] {
    return sessao_
        ->Execute(
            "SELECT PID FROM PG_STAT_ACTIVITY WHERE DATNAME = CURRENT_DATABASE() AND PID <> "
            "PG_BACKEND_PID()",
            {})
        .rows;
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    NovaBase();
    for (const fs::path& p : {papeis, tmp}) {
      fs::remove_all(p);
      fs::create_directories(p);
    }
    for (const fs::path& p : {iniciado, portao, fifo, porta}) fs::remove(p);
    ASSERT_EQ(::mkfifo((c.fifo ? fifo : portao).c_str(), 0600), 0);
    std::size_t papeisDoNumero = 0;
    // Clerk 2 prints 580108 (1001) to the port file; its reprints later.
    auto colega = [&](const char* nota) {
      const Execucao r = ImprimeNaPorta(nota, porta, respostas);
      papeisDoNumero += conta(Le(porta));
      return r;
    };
    const Execucao primeira = colega("580108");
    ASSERT_EQ(primeira.status, 0) << primeira.erros;

    // Clerk 1 prints 580101, numbered 1002.
    const int leitor = c.fifo ? LeitorCheio(fifo) : -1;
    ASSERT_TRUE(!c.fifo || leitor >= 0) << std::strerror(errno);
    // The server reaps the sessions opened from now on once idle for 2 s:
    // the print's, as it waits on its spooler or its FIFO.
    const std::string ociosa = "ALTER DATABASE " + params_.database + " SET idle_session_timeout = ";
    if (c.perda == TPerda::Ociosa) test_hostdb::ExecuteAsOwner(params_, ociosa + "'2s'");
    std::vector<std::string> args = {"print", "ex_ImpressaoNotaSaidaUlmacenta", "580101", "--answers",
                                     respostas.string()};
    for (const std::string& a : c.fifo ? std::vector<std::string>{"--port", fifo.string()}
                                       : std::vector<std::string>{"--printer", "QUELM_TESTE"})
      args.push_back(a);
    int erro = 0;
    const pid_t host = processo::Inicia(Linha(args), pasta_ / "saida", pasta_ / "erros", {}, erro);
    ASSERT_GT(host, 0) << std::strerror(erro);
    // Its number reserved and its report handed over: to the spooler that
    // has not read it, or, kept as printed, on its way to the FIFO.
    const bool entregando = Aguarda(host, [&] {
      return c.fifo ? Um("SELECT COUNT(*) FROM QUELM_MAT.NOTA_SAIDA_ENTREGA WHERE VALOR_DOCUMENTO = 580101 AND "
                         "PORTA IS NOT NULL") == "1"
                    : fs::exists(iniciado);
    });
    if (!entregando) ::kill(host, SIGKILL);
    ASSERT_TRUE(entregando) << processo::Espera(host) << "\n" << Le(pasta_ / "erros");
    if (c.perda == TPerda::Encerrada) {
      for (const auto& linha : outras())
        sessao_->Execute("SELECT PG_TERMINATE_BACKEND(:P) FROM QUELM_COMPAT.DUAL",
                         {{"P", db::TFieldType::ftFloat, linha[0].AsFloat()}});
    } else if (c.perda == TPerda::Todas) {
      // The clerks' sessions: a server's own worker on the database (an
      // autovacuum) is no session this user may end.
      auto dba = db::OpenSession(params_);
      dba->Execute(
          "SELECT COUNT(PG_TERMINATE_BACKEND(PID)) FROM PG_STAT_ACTIVITY WHERE DATNAME = "
          "CURRENT_DATABASE() AND USENAME = CURRENT_USER AND BACKEND_TYPE = 'client backend' "
          "AND PID <> PG_BACKEND_PID()",
          {});
      dba.reset();
      sessao_ = db::OpenSession(params_);
    }
    // Its session gone, as the server tells, the print still waiting.
    bool sozinho = false;
    for (const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(120);
         !sozinho && std::chrono::steady_clock::now() < limite;
         std::this_thread::sleep_for(std::chrono::milliseconds(20)))
      sozinho = outras().empty();
    ASSERT_TRUE(sozinho) << "the print's session outlived what ends it";
    if (c.perda == TPerda::Ociosa) test_hostdb::ExecuteAsOwner(params_, ociosa + "default");

    // Clerk 2 beside it, the print stopped meanwhile: its reprint tells
    // nothing, and a print of 580101 is refused as running while its number
    // may still be coming out.
    ASSERT_EQ(::kill(host, SIGSTOP), 0);
    const Execucao durante = colega("580108");
    EXPECT_EQ(durante.status, 0) << durante.erros;
    EXPECT_EQ(durante.saida.find("notice:"), std::string::npos) << durante.saida;
    if (!c.fifo) {
      const Execucao recusada = colega("580101");
      EXPECT_EQ(recusada.status, 1) << recusada.erros;
      EXPECT_NE(recusada.erros.find("Outra impressão da empresa 8 está em andamento"), std::string::npos)
          << recusada.erros;
      EXPECT_NE(recusada.saida.find("document 580101: not printed"), std::string::npos) << recusada.saida;
    }

    ASSERT_EQ(::kill(host, SIGCONT), 0);
    // Clerk 1's paper comes out whole.
    std::string lido;
    if (c.fifo) {
      ::fcntl(leitor, F_SETFL, ::fcntl(leitor, F_GETFL) & ~O_NONBLOCK);
      char bloco[4096];
      for (ssize_t n; (n = ::read(leitor, bloco, sizeof bloco)) != 0;) {
        if (n > 0)
          lido.append(bloco, static_cast<std::size_t>(n));
        else if (errno != EINTR)
          break;
      }
      ::close(leitor);
    } else {
      std::ofstream(portao) << "siga\n";
    }
    const processo::TFim fim = processo::Espera(host, std::chrono::seconds(120));
    const std::string saida = Le(pasta_ / "saida"), erros = Le(pasta_ / "erros");
    papeisDoNumero += conta(lido);
    for (const auto& e : fs::directory_iterator(papeis)) papeisDoNumero += conta(Le(e.path()));
    if (c.fifo) {
      // Kept as printed before its session went: the copy ends as it would.
      EXPECT_EQ(fim, 0) << fim << "\n" << erros;
      EXPECT_NE(saida.find("printed: 1 page as ESC/P to " + fifo.string()), std::string::npos) << saida;
    } else {
      EXPECT_EQ(fim, 1) << fim << "\n" << erros;
      EXPECT_NE(erros.find("Foi impresso: nota 1002. A conexão com o banco de dados foi perdida depois"),
                std::string::npos)
          << erros;
      EXPECT_NE(saida.find("document 580101 (number 1002): printed and not stored, the connection lost (keep it"),
                std::string::npos)
          << saida;
    }
    EXPECT_EQ(Um("SELECT SITUACAO || ' ' || NOTA_SAIDA FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 580101"),
              c.fifo ? "I 1002" : "G 1002");
    EXPECT_EQ(erros.find("discard"), std::string::npos) << erros;
    EXPECT_EQ(saida.find("discard"), std::string::npos) << saida;

    // The company's next print settles what is left: the record of a copy
    // that was done goes silently; a number not stored is told, once, and
    // the clerk checks the paper, which came out whole, and prints nothing
    // again.
    const Execucao depois = colega("580108");
    EXPECT_EQ(depois.status, 0) << depois.erros;
    if (c.fifo) {
      EXPECT_EQ(depois.saida.find("notice:"), std::string::npos) << depois.saida;
      EXPECT_EQ(Um("SELECT COUNT(*) FROM QUELM_MAT.NOTA_SAIDA_ENTREGA WHERE VALOR_DOCUMENTO = 580101"), "0");
    } else {
      EXPECT_NE(depois.saida.find("notice: Uma impressão anterior foi interrompida depois de reservar o número 1002 "
                                  "para a nota 101 da empresa 8"),
                std::string::npos)
          << depois.saida;
      EXPECT_EQ(depois.saida.find("interrompida", depois.saida.find("interrompida") + 1), std::string::npos)
          << depois.saida;
    }
    const Execucao outraVez = colega("580108");
    EXPECT_EQ(outraVez.status, 0) << outraVez.erros;
    EXPECT_EQ(outraVez.saida.find("notice:"), std::string::npos) << outraVez.saida;
    EXPECT_EQ(papeisDoNumero, 1u);
    // The print's sign of life is gone with the notice.
    EXPECT_TRUE(fs::is_empty(tmp)) << fs::directory_iterator(tmp)->path();
  }
}

// A record of an earlier print of another invoice of the company (580108),
// its copy interrupted, not told: the company's next print (580101) tells it
// once as what it names, and no byte of what the record holds acts on the
// terminal, on the output or the error output. Another workstation's file
// is told as kept there (a file at the same path here is none of its), and
// stays with its record, which the invoice's own reprint here marks
// needless without removing it; a file outside the folder is refused and
// never told as one to send; control characters and a long name are shown
// escaped, cut to a bound.
TEST_F(QuelmHost, AnEarlierPrintsRecordIsToldOnceAsWhatItNamesAndNothingOfItActsOnTheTerminal) {
  const fs::path porta = pasta_ / "lpt1", respostas = pasta_ / "respostas", tmp = pasta_ / "tmp";
  std::ofstream(respostas) << "printer-setup print\nprinter-setup print\n";
  const pasta_temporaria::TTmpdir temporaria(tmp.string());
  const std::string spool = fs::canonical(tmp).string();
  const std::string nosso = spool + "/quelm-spool-AbCdEf012345.prn", salarios = (pasta_ / "salarios.txt").string();
  const std::string outra = "outra@caixa-9 0123456789abcdef0123456789abcdef";
  const std::string forjado = "\x1B]0;quelm\x07\x1B[2J\rdocument 580108 (number 1002): printed and stored\u202E\n";
  auto entre = [](const std::string& arquivo) { return "\"" + arquivo + "\""; };
  struct Caso {
    const char* nome;
    std::string estacao, arquivo, porta;
    std::string aviso;  // what the notice line holds
    bool recusada;
  };
  const std::string lp0 = "\"" + (pasta_ / "lp0").string() + "\"";
  const Caso casos[] = {
      {"another workstation's spool file, a file of ours at the same path here", outra, entre(nosso), lp0,
       "notice: Uma impressão anterior da empresa 8 foi interrompida na estação " + outra +
           " enquanto o relatório do número 1002, já gravado como impresso, era enviado à porta " + lp0 +
           ". O arquivo " + entre(nosso) + ", que guarda o relatório inteiro, ficou nessa estação",
       false},
      {"a file outside the folder", prn::SpoolStation(), entre(salarios), lp0,
       "notice: O registro de uma impressão anterior do número 1002 nomeia " + entre(salarios) +
           ", que não é um arquivo de impressão guardado por este usuário em " + spool,
       true},
      {"control characters and a long name in the file", prn::SpoolStation(),
       entre(spool + "/" + forjado + std::string(3800, 'x')), lp0,
       "notice: O registro de uma impressão anterior do número 1002 nomeia \"" + spool +
           "/\\x1B]0;quelm\\x07\\x1B[2J\\x0Ddocument 580108",
       true},
      {"control characters in another workstation's name and its port", "caixa\x1B[2J\u009B9", entre(nosso),
       "\"" + forjado + "\"",
       "notice: Uma impressão anterior da empresa 8 foi interrompida na estação caixa\\x1B[2J\\u009B9 enquanto o "
       "relatório do número 1002, já gravado como impresso, era enviado à porta \"\\x1B]0;quelm\\x07\\x1B[2J\\x0D",
       false},
  };
  auto imprime = [&](const char* nota) { return ImprimeNaPorta(nota, porta, respostas); };
  ASSERT_EQ(imprime("580101").status, 0);
  ASSERT_EQ(imprime("580108").status, 0);
  ASSERT_EQ(Um("SELECT NOTA_SAIDA FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 580108"), "1002");
  const std::string registro = "SELECT COUNT(*) FROM QUELM_MAT.NOTA_SAIDA_ENTREGA WHERE ENTREGA = 'plantada'";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    std::ofstream(nosso) << "NOTA 1002";
    std::ofstream(salarios) << "salarios";
    sessao_->Execute("DELETE FROM QUELM_MAT.NOTA_SAIDA_ENTREGA", {});
    sessao_->Execute(
        "INSERT INTO QUELM_MAT.NOTA_SAIDA_ENTREGA (ENTREGA, TABELA_SEQUENCIA, CODIGO_EMPRESA, TABELA_DOCUMENTO, "
        "VALOR_DOCUMENTO, NOTA, COPIA, PORTA, ARQUIVO, ESTACAO, DATA_ENTREGA) VALUES ('plantada', "
        "'QUELM_MAT.NOTA_SAIDA_SEQUENCIA', 8, 'QUELM_MAT.NOTA_SAIDA', 580108, 1002, 'S', :PORTA, :ARQUIVO, :ESTACAO, "
        "SYSDATE)",
        {{"PORTA", db::TFieldType::ftString, c.porta},
         {"ARQUIVO", db::TFieldType::ftString, c.arquivo},
         {"ESTACAO", db::TFieldType::ftString, c.estacao}});

    const Execucao seguinte = imprime("580101");
    EXPECT_EQ(seguinte.status, 0) << seguinte.erros;
    EXPECT_EQ(texto_mostrado::NadaAgeNoTerminal(seguinte.saida), "") << seguinte.saida;
    EXPECT_EQ(texto_mostrado::NadaAgeNoTerminal(seguinte.erros), "") << seguinte.erros;
    EXPECT_NE(seguinte.saida.find(c.aviso), std::string::npos) << seguinte.saida;
    EXPECT_EQ(seguinte.saida.find("envie de novo à impressora o arquivo"), std::string::npos) << seguinte.saida;
    std::size_t avisos = 0;
    for (std::size_t p = seguinte.saida.find("notice: "); p != std::string::npos;
         p = seguinte.saida.find("notice: ", p + 1))
      ++avisos;
    EXPECT_EQ(avisos, 1u) << seguinte.saida;
    EXPECT_EQ(Le(salarios), "salarios");
    EXPECT_TRUE(fs::exists(nosso));
    EXPECT_EQ(Um(registro + (c.recusada ? " AND RECUSADA = 'S'" : " AND AVISADA = 'S'")), "1");

    // Told once.
    const Execucao depois = imprime("580101");
    EXPECT_EQ(depois.status, 0) << depois.erros;
    EXPECT_EQ(depois.saida.find("notice:"), std::string::npos) << depois.saida;
    if (c.recusada) continue;
    // The invoice printed again here: another workstation's record is marked needless, its file left there.
    const Execucao reimpressao = imprime("580108");
    EXPECT_EQ(reimpressao.status, 0) << reimpressao.erros;
    EXPECT_EQ(reimpressao.saida.find("notice:"), std::string::npos) << reimpressao.saida;
    EXPECT_EQ(Um(registro + " AND SUPERADA = 'S'"), "1");
    EXPECT_TRUE(fs::exists(nosso));
  }
}

// Every spool file a print keeps is named by a record made before the file
// (a reprint that reserves no number included), and the next print of its
// invoice removes it from the temporary folder: reprints whose copy fails
// (/dev/full; each one stored settles the copies before it), and prints
// killed (SIGKILL) while they wait for a FIFO's reader, a number reserved or
// a reprint, then a good print of the invoice.
TEST_F(QuelmHost, EverySpoolFileKeptHasARecordAndTheNextPrintRemovesIt) {
  struct Caso {
    const char* nome;
    const char* nota;  // SEQUENCIAL_NOTA_SAIDA
    bool reimpressao;  // printed before: the runs reserve no number
    bool mata;         // killed while it waits for the FIFO's reader; else its copy fails
    int vezes;
  };
  const Caso casos[] = {
      {"reprints whose copy fails", "580101", true, false, 3},
      {"a print killed while it waits for its FIFO's reader", "580108", false, true, 1},
      {"a reprint killed while it waits for its FIFO's reader", "580114", true, true, 1},
  };
  const fs::path fifo = pasta_ / "lp0", porta = pasta_ / "lpt1", respostas = pasta_ / "respostas";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(respostas) << "printer-setup print\nprinter-setup print\n";
  struct VoltaTmp {
    ~VoltaTmp() { ::unsetenv("TMPDIR"); }
  } voltaTmp;
  const auto spools = [](const fs::path& pasta) {
    std::set<std::string> out;
    for (const auto& f : fs::directory_iterator(pasta))
      if (f.path().filename().string().rfind("quelm-spool-", 0) == 0) out.insert(f.path().string());
    return out;
  };
  auto um = [&](const std::string& sql) { return rtl::VarToStr(sessao_->Execute(sql, {}).rows.at(0).at(0)); };
  // Every spool file the records name.
  const auto registrados = [&] {
    std::set<std::string> out;
    for (const auto& l :
         sessao_->Execute("SELECT ARQUIVO FROM QUELM_MAT.NOTA_SAIDA_ENTREGA WHERE ARQUIVO IS NOT NULL", {}).rows) {
      const std::string lista = rtl::VarToStr(l[0]);
      for (std::size_t i = lista.find('"'); i != std::string::npos;) {
        const std::size_t fim = lista.find('"', i + 1);
        out.insert(lista.substr(i + 1, fim - i - 1));
        i = lista.find('"', fim + 1);
      }
    }
    return out;
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const fs::path tmpA = pasta_ / (std::string("tmp-a-") + c.nota);
    fs::create_directories(tmpA);
    const std::vector<std::string> imprime = {
        "print", "ex_ImpressaoNotaSaidaUlmacenta", c.nota, "--answers", respostas.string(), "--port"};
    if (c.reimpressao) {
      std::vector<std::string> args = imprime;
      args.push_back(porta.string());
      ASSERT_EQ(Roda(args).status, 0);
    }
    ::setenv("TMPDIR", tmpA.c_str(), 1);
    for (int i = 0; i < c.vezes; ++i) {
      std::vector<std::string> args = imprime;
      if (c.mata) {
        args.push_back(fifo.string());
        int erro = 0;
        const pid_t host = processo::Inicia(Linha(args), pasta_ / "saida", pasta_ / "erros", {}, erro);
        ASSERT_GT(host, 0) << std::strerror(erro);
        const bool pronto = Aguarda(host, [&] { return !spools(tmpA).empty(); });
        if (pronto) ::kill(host, SIGKILL);
        const processo::TFim fim = processo::Espera(host, std::chrono::seconds(120));
        ASSERT_TRUE(pronto) << fim << "\n" << Le(pasta_ / "erros");
        EXPECT_EQ(fim.Sinal, SIGKILL) << fim;
      } else {
        args.push_back("/dev/full");
        const Execucao r = Roda(args);
        EXPECT_EQ(r.status, 1) << r.erros;
        EXPECT_NE(r.saida.find("stored as printed, not delivered"), std::string::npos) << r.saida;
      }
    }
    // Kept with its record: one, as each reprint that is stored settles the
    // copies of the invoice before it.
    const std::set<std::string> guardados = spools(tmpA), nomeados = registrados();
    EXPECT_EQ(guardados.size(), 1u);
    for (const std::string& f : guardados) EXPECT_EQ(nomeados.count(f), 1u) << f << " has no record";

    std::vector<std::string> args = imprime;
    args.push_back(porta.string());
    const Execucao r = Roda(args);
    EXPECT_EQ(r.status, 0) << r.erros;
    EXPECT_TRUE(spools(tmpA).empty()) << *spools(tmpA).begin();
    EXPECT_EQ(um(std::string("SELECT COUNT(*) FROM QUELM_MAT.NOTA_SAIDA_ENTREGA WHERE VALOR_DOCUMENTO = ") + c.nota),
              "0");
    EXPECT_EQ(um(std::string("SELECT SITUACAO FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = ") + c.nota),
              "I");
    ::unsetenv("TMPDIR");
  }
}

// A temporary folder named in Latin-1 (its path no UTF-8): a print to a
// port named so too, or to a printer, prints and stores its number; a copy
// that fails keeps its spool file there under a record that names it,
// told with the path shown escaped, and the invoice's next print settles
// it, file and record.
TEST_F(QuelmHost, APrintFromATemporaryFolderNamedInLatin1PrintsAndSettlesItsFiles) {
  const fs::path porta = pasta_ / "lpt\xE7", respostas = pasta_ / "respostas", tmp = pasta_ / "jo\xE3o";
  std::ofstream(respostas) << "printer-setup print\nprinter-setup print\n";
  const pasta_temporaria::TTmpdir temporaria(tmp.string());
  auto imprime = [&](const char* nota, const fs::path& destino) {
    return Roda(
        {"print", "ex_ImpressaoNotaSaidaUlmacenta", nota, "--port", destino.string(), "--answers", respostas.string()});
  };
  const Execucao primeira = imprime("580101", porta);
  ASSERT_EQ(primeira.status, 0) << primeira.erros;
  EXPECT_NE(primeira.saida.find("printed: 1 page"), std::string::npos) << primeira.saida;
  EXPECT_EQ(Um("SELECT NOTA_SAIDA || SITUACAO FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 580101"),
            "1001I");
  {
    // To a printer: the spooler's stand-in keeps the job it reads.
    const fs::path bin = pasta_ / "bin", papel = pasta_ / "papel";
    fs::create_directories(bin);
    std::ofstream(bin / "lp") << "#!/bin/sh\ncat >'" << papel.string() << "'\n";
    fs::permissions(bin / "lp", fs::perms::owner_all);
    const TCaminhoCom caminho(bin);
    const Execucao impressora = Roda({"print", "ex_ImpressaoNotaSaidaUlmacenta", "580114", "--printer", "QUELM_TESTE",
                                      "--answers", respostas.string()});
    EXPECT_EQ(impressora.status, 0) << impressora.erros;
    EXPECT_NE(Le(papel).find("001002"), std::string::npos);
    EXPECT_EQ(Um("SELECT NOTA_SAIDA || SITUACAO FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 580114"),
              "1002I");
  }

  const Execucao falha = imprime("580108", "/dev/full");
  EXPECT_EQ(falha.status, 1) << falha.erros;
  std::vector<fs::path> guardados;
  for (const auto& f : fs::directory_iterator(tmp)) guardados.push_back(f.path());
  ASSERT_EQ(guardados.size(), 1u);
  const std::string mostrado = (pasta_ / "jo\\xE3o").string() + "/" + guardados[0].filename().string();
  EXPECT_NE(falha.saida.find("document 580108 (number 1003): stored as printed, not delivered (send \"" + mostrado +
                             "\" to the printer again)"),
            std::string::npos)
      << falha.saida;
  EXPECT_EQ(Um("SELECT NOTA_SAIDA || SITUACAO FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 580108"),
            "1003I");

  const Execucao reimpressao = imprime("580108", porta);
  EXPECT_EQ(reimpressao.status, 0) << reimpressao.erros;
  EXPECT_EQ(reimpressao.saida.find("notice:"), std::string::npos) << reimpressao.saida;
  EXPECT_NE(reimpressao.saida.find("printed: 1 page"), std::string::npos) << reimpressao.saida;
  EXPECT_TRUE(fs::is_empty(tmp));
  EXPECT_EQ(Um("SELECT COUNT(*) FROM QUELM_MAT.NOTA_SAIDA_ENTREGA"), "0");
}

// A port or temporary folder whose path holds a CR, an ESC, a line feed
// followed by a forged outcome line and a line separator: the host's own
// lines that name it ("printed: … to PATH", "not delivered: … kept in
// PATH") show it escaped, on their one line, as the notices show a path.
TEST_F(QuelmHost, ThePathsOnTheHostsLinesAreShownEscaped) {
  const std::string forjada = "document 580101 (number 1001): printed and stored";
  const std::string sujo = "x\x1B[2J\r\n" + forjada + "\u2028y",
                    mostrado = "x\\x1B[2J\\x0D\\x0A" + forjada + "\\u2028y";
  const fs::path respostas = pasta_ / "respostas", tmp = pasta_ / ("tmp-" + sujo);
  std::ofstream(respostas) << "printer-setup print\nprinter-setup print\n";
  const pasta_temporaria::TTmpdir temporaria(tmp.string());
  auto imprime = [&](const char* nota, const std::string& destino) {
    return Roda({"print", "ex_ImpressaoNotaSaidaUlmacenta", nota, "--port", destino, "--answers", respostas.string()});
  };
  const Execucao porta = imprime("580101", (pasta_ / ("lp-" + sujo)).string());
  EXPECT_EQ(porta.status, 0) << porta.erros;
  EXPECT_NE(porta.saida.find("\nprinted: 1 page as ESC/P to " + pasta_.string() + "/lp-" + mostrado), std::string::npos)
      << porta.saida;
  const Execucao guardada = imprime("580108", "/dev/full");
  EXPECT_EQ(guardada.status, 1) << guardada.erros;
  EXPECT_NE(guardada.saida.find("\nnot delivered: 1 page as ESC/P for /dev/full (a device), stored as printed; kept "
                                "in \"" +
                                pasta_.string() + "/tmp-" + mostrado + "/quelm-spool-"),
            std::string::npos)
      << guardada.saida;
  for (const Execucao* r : {&porta, &guardada}) {
    EXPECT_EQ(texto_mostrado::NadaAgeNoTerminal(r->saida), "") << r->saida;
    EXPECT_EQ(texto_mostrado::NadaAgeNoTerminal(r->erros), "") << r->erros;
    EXPECT_EQ(("\n" + r->saida).find("\n" + forjada), std::string::npos) << r->saida;
  }
}

// A table the host's key check reads, held by another session (ACCESS
// EXCLUSIVE): the print waits for it once, for the lock wait, and is
// refused in the registry's words; a connection lost during that wait is
// told as such. Nothing is printed or stored.
TEST_F(QuelmHost, AKeyCheckOnATableHeldElsewhereIsRefusedAfterOneLockWait) {
  struct Caso {
    const char* nome;
    const char* exportacao;
    const char* chave;
    const char* tabela;
    bool derruba;  // the print's connection is ended while it waits
    const char* mensagem;
  };
  const Caso casos[] = {
      {"outgoing invoices held", "ex_ImpressaoNotaSaidaUlmacenta", "580101", "QUELM_MAT.NOTA_SAIDA", false,
       "quelm-host: O registro está em uso por outro usuário. Não foi impresso: documento 580101. Nada foi gravado; "
       "aguarde alguns instantes e imprima novamente.\n"},
      {"returns held", "ex_impressao_nota_devolucao_pendax", "600105", "QUELM_VEN.DEVOLUCAO_CLIENTE", false,
       "quelm-host: O registro está em uso por outro usuário. Não foi impresso: documento 600105. Nada foi gravado; "
       "aguarde alguns instantes e imprima novamente.\n"},
      {"the connection lost in the wait", "ex_ImpressaoNotaSaidaUlmacenta", "580101", "QUELM_MAT.NOTA_SAIDA", true,
       "quelm-host: A conexão com o banco de dados foi perdida. Não foi impresso: documento 580101. Nada foi "
       "gravado; conecte-se novamente e imprima de novo.\n"},
  };
  const fs::path porta = pasta_ / "lpt1";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    auto outra = db::OpenSession(params_);
    auto vigia = db::OpenSession(params_);
    const std::string nossas =
        rtl::VarToStr(outra->Execute("SELECT PG_BACKEND_PID() FROM DUAL", {}).rows[0][0]) + ", " +
        rtl::VarToStr(vigia->Execute("SELECT PG_BACKEND_PID() FROM DUAL", {}).rows[0][0]) + ", " +
        rtl::VarToStr(sessao_->Execute("SELECT PG_BACKEND_PID() FROM DUAL", {}).rows[0][0]);
    outra->StartTransaction();
    outra->Execute(std::string("LOCK TABLE ") + c.tabela + " IN ACCESS EXCLUSIVE MODE", {});
    // Each wait of the print for the table, by when it began.
    std::set<std::string> esperas;
    std::atomic<bool> acabou{false};
    std::thread conta([&] {
      while (!acabou) {
        const db::ResultSet r =
            vigia->Execute(std::string("SELECT L.PID, TO_CHAR(L.WAITSTART, 'YYYY-MM-DD HH24:MI:SS.FF6') FROM PG_LOCKS L"
                                       " WHERE NOT L.GRANTED AND L.RELATION = TO_REGCLASS('") +
                               c.tabela + "') AND L.PID NOT IN (" + nossas + ")",
                           {});
        for (const auto& linha : r.rows) {
          esperas.insert(rtl::VarToStr(linha[0]) + " " + rtl::VarToStr(linha[1]));
          if (c.derruba)
            vigia->Execute("SELECT PG_TERMINATE_BACKEND(:P) FROM QUELM_COMPAT.DUAL",
                           {{"P", db::TFieldType::ftFloat, linha[0].AsFloat()}});
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
    const Execucao r =
        Roda({"print", c.exportacao, c.chave, "--port", porta.string(), "--lock-wait", c.derruba ? "600" : "3"});
    acabou = true;
    conta.join();
    outra->Rollback();
    EXPECT_EQ(r.status, 1) << r.erros;
    EXPECT_NE(r.erros.find(c.mensagem), std::string::npos) << r.erros;
    EXPECT_EQ(esperas.size(), 1u) << ::testing::PrintToString(esperas);
    EXPECT_FALSE(fs::exists(porta));
    EXPECT_EQ(LinhasSessao(), 0u);
    EXPECT_EQ(rtl::VarToStr(sessao_
                                ->Execute("SELECT SITUACAO FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = "
                                          "580101",
                                          {})
                                .rows.at(0)
                                .at(0)),
              "G");
  }
}

TEST_F(QuelmHost, DialogsAreAnsweredFromTheAnswersFile) {
  sessao_->Execute(
      "INSERT INTO QUELM_MAT.NOTA_SAIDA (NOTA_SAIDA, SEQUENCIAL_NOTA_SAIDA, NUMERO, SERIE, CODIGO_EMPRESA, "
      "CODIGO_CLIENTE, DATA_EMISSAO, SITUACAO) VALUES (7100, 90100, 18400, '1', 1, 501, SYSDATE, 'I')",
      {});
  const fs::path respostas = pasta_ / "respostas.txt";
  // An error box has only OK: it takes no line of the file.
  std::ofstream(respostas) << "# the error box of a certificate without products: nothing to answer\n";
  const Execucao r = Roda({"print", "ex_impressao_certificado_sanitario_quorvel", "7100", "--preview",
                           (pasta_ / "p").string(), "--answers", respostas.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.erros.find("Não há produtos para imprimir!"), std::string::npos) << r.erros;
  EXPECT_NE(r.erros.find("-> OK"), std::string::npos) << r.erros;
  EXPECT_NE(r.erros.find("silent abort"), std::string::npos) << r.erros;
  EXPECT_EQ(r.erros.find("did not fit"), std::string::npos) << r.erros;
}

// What the database holds or a trigger raises reaches the terminal a line
// for each of its lines, each under its own head: a server error of three
// lines (700, 700 and 60 characters) keeps its third line on the error
// output and in the transcript of its dialog, a line break in it, in a
// notice or in an entity's name starts no line that looks like
// quelm-host's own outcome line, and no control character, bidirectional
// control nor line or paragraph separator of them acts.
TEST_F(QuelmHost, EachLineOfADatabaseTextReachesTheTerminalUnderItsOwnHead) {
  const std::string forjada = "document 580101 (number 1001): printed and stored";
  const std::string a(700, 'a'), b(700, 'b'), c(10, 'c');
  // Its third line: the forged outcome line, a right-to-left override and ten letters.
  ASSERT_NO_THROW(
      test_hostdb::ExecuteAsOwner(params_,
                                  "CREATE FUNCTION quelm_mat.t_recusa() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                  "RAISE NOTICE USING MESSAGE = E'recusando\\r\\n" +
                                      forjada +
                                      "\\u202E\\u2028'; RAISE EXCEPTION USING MESSAGE = repeat('a', 700) || E'\\n' || "
                                      "repeat('b', 700) || E'\\n" +
                                      forjada + "\\u202E\\u2029' || repeat('c', 10); END $$;\n"));
  sessao_->Execute(
      "UPDATE QUELM_VEN.ENTIDADE SET NOME = 'FRIGORIFICO BOA VISTA' || CHR(13) || CHR(10) || :F || "
      "UNISTR('\\202E\\2028') || ' LTDA' WHERE ID_ENTIDADE = 1001",
      {{"F", db::TFieldType::ftString, forjada}});
  const fs::path porta = pasta_ / "lpt1", respostas = pasta_ / "respostas", registro = pasta_ / "registro";
  std::ofstream(respostas) << "printer-setup print\n";
  std::ofstream(registro) << "form F_Entidade2\n"
                             "  select ComboBox1 nome\n"
                             "  select ComboBox2 Contendo\n"
                             "  set Word_Search boa vista\n"
                             "  click B_Pesquisa\n"
                             "  cell ListaEntidades 0\n"
                             "  click B_Altera\n"
                             "  click B_Sair\n"
                             "end\n"
                             "form F_Entidade2_Detalhe\n"
                             "  set DBENUMERO 3-45\n"
                             "  click B_Grava\n"
                             "  click B_Sair\n"
                             "end\n"
                             "message no\n";
  const std::string notice = "NOTICE:  recusando\nNOTICE:  " + forjada + "\\u202E\\u2028\n";
  struct Caso {
    const char* nome;
    const char* tabela;  // the trigger's
    std::vector<std::string> args;
    int status;
    std::string erro;                       // the error's last three lines as they reach the error output
    std::string saida;                      // a line of the output: the outcome, the entity's name in the dump
    std::vector<std::string_view> cabecas;  // every line of the error output starts with one
  };
  const Caso casos[] = {
      {"a print whose invoice is refused its update",
       "quelm_mat.nota_saida",
       {"print", "ex_ImpressaoNotaSaidaUlmacenta", "580101", "--port", porta.string(), "--answers", respostas.string()},
       1,
       "\nquelm-host: " + a + "\nquelm-host: " + b + "\nquelm-host: " + forjada + "\\u202E\\u2029" + c + "\n",
       "\ndocument 580101: not printed\n",
       {"printer-setup ", "NOTICE:  ", "quelm-host: "}},
      {"a save of the registry refused, its forms dumped",
       "quelm_ven.entidade",
       {"registry", "--answers", registro.string(), "--dump"},
       0,
       "\nmessage \"Erro\" \"" + a + "\"\nmessage \"Erro\" \"" + b + "\"\nmessage \"Erro\" \"" + forjada +
           "\\u202E\\u2029" + c + "\" -> OK\n",
       "TDBEdit dbeRazaoSocial \"FRIGORIFICO BOA VISTA\\r\\n" + forjada + "\\u202E\\u2028 LTDA\"",
       {"form ", "TF_", "  ", "> ", "message ", "NOTICE:  "}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    ASSERT_NO_THROW(test_hostdb::ExecuteAsOwner(params_, std::string("CREATE TRIGGER t_recusa BEFORE UPDATE ON ") +
                                                             caso.tabela +
                                                             " FOR EACH ROW EXECUTE FUNCTION quelm_mat.t_recusa();\n"));
    const Execucao r = Roda(caso.args);
    ASSERT_NO_THROW(
        test_hostdb::ExecuteAsOwner(params_, std::string("DROP TRIGGER t_recusa ON ") + caso.tabela + ";\n"));
    EXPECT_EQ(r.status, caso.status) << r.erros;
    EXPECT_NE(r.erros.find(caso.erro), std::string::npos) << r.erros;
    EXPECT_NE(r.erros.find(notice), std::string::npos) << r.erros;
    EXPECT_NE(r.saida.find(caso.saida), std::string::npos) << r.saida;
    EXPECT_EQ(texto_mostrado::LinhaSemDono(r.erros, caso.cabecas), "") << r.erros;
    EXPECT_EQ(texto_mostrado::NadaAgeNoTerminal(r.saida), "") << r.saida;
    EXPECT_EQ(texto_mostrado::NadaAgeNoTerminal(r.erros), "") << r.erros;
    EXPECT_EQ(("\n" + r.saida).find("\n" + forjada), std::string::npos) << r.saida;
    EXPECT_EQ(("\n" + r.erros).find("\n" + forjada), std::string::npos) << r.erros;
  }
}

TEST_F(QuelmHost, BadInputIsToldWithAMessageAndANonZeroExit) {
  const std::string preview = (pasta_ / "p").string();
  const std::string vazia = (pasta_ / "vazia").string();
  fs::create_directories(vazia);
  struct Caso {
    const char* nome;
    std::vector<std::string> args;
    bool banco;
    int status;
    std::string mensagem;
  };
  const Caso casos[] = {
      {"unknown export",
       {"print", "ex_nao_existe", "7001", "--preview", preview},
       true,
       2,
       "unknown export 'ex_nao_existe'"},
      {"keys that select nothing",
       {"print", "ex_impressao_certificado_sanitario_quorvel", "9999", "--preview", preview},
       true,
       1,
       "no standalone invoice with NOTA_SAIDA 9999"},
      {"no key",
       {"print", "ex_impressao_certificado_sanitario_quorvel", "--preview", preview},
       true,
       2,
       "give the number (NOTA_SAIDA) of one or more"},
      {"one of several keys that selects nothing",
       {"print", "ex_impressao_certificado_sanitario_saltrevo", "7004", "9999", "7171", "--preview", preview},
       true,
       1,
       "no standalone invoice with NOTA_SAIDA 9999"},
      {"invoices of two companies",
       {"print", "ex_impressao_certificado_sanitario_quorvel", "7001", "7004", "--preview", preview},
       true,
       2,
       "the invoices of one certificate must be of one company"},
      {"a key that is not a number",
       {"print", "ex_impressao_certificado_sanitario_quorvel", "70x1", "--preview", preview},
       true,
       2,
       "'70x1' is not a document key"},
      {"a database that is not running",
       {"print", "ex_impressao_certificado_sanitario_quorvel", "7001", "--preview", preview, "--server",
        vazia + "/quelm", "--password-file", test_hostdb::ClusterDir() + "/secrets/app_password"},
       false,
       1,
       "cannot connect to the database " + vazia + "/quelm"},
      {"a port that cannot be written",
       {"print", "ex_impressao_certificado_sanitario_quorvel", "7001", "--port", vazia + "/nao/ha/lpt1"},
       true,
       1,
       vazia + "/nao/ha/lpt1"},
      {"a field the form does not have",
       {"print", "ex_impressao_certificado_sanitario_quorvel", "7001", "--preview", preview, "--set", "edNada=1"},
       true,
       2,
       "has no field edNada"},
      {"an unknown option",
       {"print", "ex_impressao_certificado_sanitario_quorvel", "7001", "--cor"},
       true,
       2,
       "unknown option --cor"},
      {"a library that cannot be loaded",
       {"--help", "--library", vazia + "/libnada.so"},
       false,
       1,
       "cannot load the library"},
      {"registry with an argument", {"registry", "1001"}, true, 2, "registry takes no arguments"},
      {"a company the host cannot have",
       {"registry", "--company", "-1"},
       true,
       2,
       "--company takes a company code (1 or more), not -1"},
      {"company 0",
       {"print", "ex_impressao_certificado_sanitario_quorvel", "7001", "--company", "0"},
       true,
       2,
       "--company takes a company code"},
      {"invoice number 0",
       {"print", "ex_ImpressaoNotaSaidaUlmacenta", "580101", "--number", "0", "--port", vazia + "/a"},
       true,
       2,
       "--number takes an invoice number (1 or more), not 0"},
      {"a negative invoice number",
       {"print", "ex_ImpressaoNotaSaidaUlmacenta", "580101", "--number", "-1", "--port", vazia + "/a"},
       true,
       2,
       "--number takes an invoice number (1 or more), not -1"},
      {"a language the host does not have",
       {"registry", "--language", "99"},
       true,
       2,
       "--language takes 1 (Portuguese), 2 (Spanish) or 3 (English), not 99"},
      {"language 0", {"registry", "--language", "0"}, true, 2, "--language takes 1"},
      {"a cursor that is not one of the keys",
       {"print", "ex_impressao_nota_avulsa_quorvel", "520101", "--cursor", "7002", "--preview", preview},
       true,
       2,
       "--cursor takes one of the keys given, not '7002'"},
      {"a cursor that is not a number",
       {"print", "ex_impressao_nota_avulsa_quorvel", "520101", "--cursor", "x", "--preview", preview},
       true,
       2,
       "--cursor takes one of the keys given, not 'x'"},
      {"a company the host database does not hold",
       {"print", "ex_impressao_certificado_sanitario_quorvel", "7001", "--company", "999", "--preview", preview},
       true,
       2,
       "the host database holds no company 999"},
      {"a registry in a company the host database does not hold",
       {"registry", "--company", "999"},
       true,
       2,
       "the host database holds no company 999"},
      {"the preview twice",
       {"print", "ex_impressao_certificado_sanitario_quorvel", "7001", "--preview", preview, "--preview", vazia},
       true,
       2,
       "--preview is given twice"},
      {"the port twice",
       {"print", "ex_impressao_certificado_sanitario_quorvel", "7001", "--port", vazia + "/a", "--port", vazia + "/b"},
       true,
       2,
       "--port is given twice"},
      {"the printer twice",
       {"print", "ex_impressao_certificado_sanitario_quorvel", "7001", "--printer", "A", "--printer", "B"},
       true,
       2,
       "--printer is given twice"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const Execucao r = Roda(c.args, c.banco);
    EXPECT_EQ(r.status, c.status) << r.erros;
    EXPECT_NE(r.erros.find(c.mensagem), std::string::npos) << r.erros;
    EXPECT_EQ(LinhasSessao(), 0u);
  }
}

// A registry session from an answers file: find an entity by name, change
// its address, save; the row is changed in the database.
TEST_F(QuelmHost, ARegistryWalkChangesAnEntitysAddress) {
  const fs::path respostas = pasta_ / "registro.txt";
  std::ofstream(respostas) << "# the list: search by name, open the row found\n"
                              "form F_Entidade2\n"
                              "  select ComboBox1 nome\n"
                              "  select ComboBox2 Contendo\n"
                              "  set Word_Search boa vista\n"
                              "  click B_Pesquisa\n"
                              "  cell ListaEntidades 0\n"
                              "  click B_Altera\n"
                              "  click B_Sair\n"
                              "end\n"
                              "# the entity: another street and number, saved\n"
                              "form F_Entidade2_Detalhe\n"
                              "  set dbeEndereco AVENIDA RODRIGUES ALVES\n"
                              "  set DBENUMERO 3-45\n"
                              "  set dbeCEP 17015300\n"
                              "  click B_Grava\n"
                              "end\n";
  const Execucao r = Roda({"registry", "--answers", respostas.string(), "--dump"});
  ASSERT_EQ(r.status, 0) << r.erros;
  const db::ResultSet rs = sessao_->Execute(
      "SELECT ENDERECO, NUMERO, CEP, CIDADE, NOME FROM QUELM_VEN.ENTIDADE WHERE ID_ENTIDADE = 1001", {});
  ASSERT_EQ(rs.rows.size(), 1u);
  EXPECT_EQ(rs.rows[0][0].AsString(), "AVENIDA RODRIGUES ALVES") << r.erros;
  EXPECT_EQ(rs.rows[0][1].AsString(), "3-45");
  EXPECT_EQ(rs.rows[0][2].AsString(), "17015-300");
  EXPECT_EQ(rs.rows[0][4].AsString(), "FRIGORIFICO BOA VISTA LTDA");
  // Its client row follows the entity.
  const db::ResultSet cliente =
      sessao_->Execute("SELECT ENDERECO, CEP FROM QUELM_FIN.CLIENTE WHERE ID_ENTIDADE = 1001", {});
  ASSERT_EQ(cliente.rows.size(), 1u);
  EXPECT_EQ(cliente.rows[0][0].AsString(), "AVENIDA RODRIGUES ALVES");
  // The forms were written as text: the list with the row found, the entity.
  EXPECT_NE(r.saida.find("---- form F_Entidade2 shown:"), std::string::npos) << r.saida;
  EXPECT_NE(r.saida.find("---- form F_Entidade2_Detalhe shown:"), std::string::npos);
  EXPECT_NE(r.saida.find("RUA BATISTA DE CARVALHO"), std::string::npos);
  EXPECT_EQ(r.erros.find("error:"), std::string::npos) << r.erros;
  EXPECT_EQ(LinhasSessao(), 0u);
  // Nothing else changed.
  EXPECT_EQ(sessao_->Execute("SELECT ENDERECO FROM QUELM_VEN.ENTIDADE WHERE ID_ENTIDADE = 1002", {})
                .rows.at(0).at(0).AsString(),
            "AVENIDA SAMPAIO VIDAL");
}

// With the state-registration check on and no library path set, the
// program finds libDllInscE32.so by itself: a valid registration is saved,
// an invalid one refused with the check's message and nothing written.
TEST_F(QuelmHost, TheStateRegistrationIsCheckedWithNoLibraryPathSet) {
  ::unsetenv("LD_LIBRARY_PATH");
  sessao_->Execute("UPDATE QUELM.CONFIG_QUELM SET VALIDAR_INSCRICAO_ESTADUAL = 1", {});
  // `fim`: the form's last actions; `depois`: the answers to the dialogs they open.
  auto caminhada = [&](const std::string& inscricao, const std::string& fim, const std::string& depois) {
    const fs::path respostas = pasta_ / "registro.txt";
    std::ofstream(respostas) << "form F_Entidade2\n"
                                "  select ComboBox1 nome\n"
                                "  select ComboBox2 Contendo\n"
                                "  set Word_Search boa vista\n"
                                "  click B_Pesquisa\n"
                                "  cell ListaEntidades 0\n"
                                "  click B_Altera\n"
                                "  click B_Sair\n"
                                "end\n"
                                "form F_Entidade2_Detalhe\n"
                                "  set dbeRG_IE " << inscricao << "\n"
                                "  click B_Grava\n" << fim << "end\n" << depois;
    return Roda({"registry", "--answers", respostas.string()});
  };
  auto inscricao = [&] {
    return sessao_->Execute("SELECT RG_INSCRICAO FROM QUELM_VEN.ENTIDADE WHERE ID_ENTIDADE = 1001", {})
        .rows.at(0).at(0).AsString();
  };
  // An invalid one: refused on leaving the field and at the save; the form is
  // closed without saving.
  Execucao r = caminhada("110.042.490.115", "  click B_Sair\n", "message no\n");
  EXPECT_NE(r.erros.find("A Inscrição Estadual não é válida !"), std::string::npos) << r.erros;
  EXPECT_EQ(r.erros.find("não carregada"), std::string::npos) << r.erros;
  EXPECT_EQ(inscricao(), "ISENTO");
  // A valid one of the same state is saved.
  r = caminhada("110.042.490.114", "", "");
  EXPECT_EQ(r.status, 0) << r.erros;
  EXPECT_EQ(r.erros.find("não é válida"), std::string::npos) << r.erros;
  EXPECT_EQ(inscricao(), "110042490114") << r.erros;
}

// The standalone-invoice exports of the Pendax and Hestowin forms, each on a
// demo invoice in the preview as a new user tries them: the preview shows
// page 1 and marks nothing.
TEST_F(QuelmHost, EveryPendaxAndHestowinStandaloneExportPrintsADemoInvoiceIntoThePreviewAndMarksNothing) {
  struct Caso {
    const char* exportacao;
    const char* nota;
    const char* texto;  // a text of its first page
    const char* respostas;
    bool abortada;      // ends with the hand-over's silent abort
  };
  const Caso casos[] = {
      {"ex_impressao_nota_avulsa_pendax", "530001", "A TRANSPORTAR....", "print ok\nprinter-setup print\n", false},
      {"ex_impressao_nota_avulsa_pendax", "530003", "CORTE BOVINO CONGELADO 3", "print ok\n", true},
      {"ex_impressao_nota_avulsa_pendaxgi", "530002", "ESTRADA MUNICIPAL MRL-040, KM 6 S/N", "print ok\n", false},
      {"ex_impressao_nota_avulsa_hestowin", "530001", "CORTE BOVINO CONGELADO 14", "print ok\n", false},
      {"ex_impressao_nota_avulsa_hestowinnorte", "530001", "CORTE BOVINO CONGELADO 12", "print ok\n", false},
      {"ex_impressao_nota_avulsa_saltrevo", "530002", "FAZENDA BOA ESPERANCA", "print ok\n", false},
      {"ex_impressao_nota_avulsa_mervaso", "530002", "FAVOR DEVOLVER O CANHOTO CARIMBADO", "print ok\n", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.exportacao) + " " + c.nota);
    const fs::path respostas = pasta_ / "respostas";
    std::ofstream(respostas) << c.respostas;
    const fs::path preview = pasta_ / "preview";
    const Execucao r = Roda({"print", c.exportacao, c.nota, "--preview", preview.string(), "--answers",
                             respostas.string()});
    ASSERT_EQ(r.status, c.abortada ? 1 : 0) << r.erros;
    EXPECT_NE(r.saida.find("---- " + std::string(c.exportacao) + ": page 1 of "), std::string::npos) << r.saida;
    EXPECT_NE(r.saida.find(c.texto), std::string::npos) << r.saida;
    EXPECT_EQ(r.erros.find("silent abort") != std::string::npos, c.abortada) << r.erros;
    EXPECT_EQ(r.erros.find("did not fit"), std::string::npos) << r.erros;
    const auto situacao =
        sessao_->Execute("SELECT SITUACAO FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " +
                             std::string(c.nota),
                         {});
    ASSERT_EQ(situacao.rows.size(), 1u);
    EXPECT_EQ(rtl::VarToStr(situacao.rows[0][0]), "G");
    const auto numero = sessao_->Execute(
        "SELECT NOTA_SAIDA FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " + std::string(c.nota), {});
    EXPECT_EQ(rtl::VarToStr(numero.rows[0][0]), std::to_string(std::stoi(c.nota) - 528000));
  }
}

// The standalone-invoice exports of the Ludovena, Marvique, Varnholt,
// Tirolanz, Caspelune, Kelvorin and Colvessa forms, each on a demo invoice in
// the preview: page 1 shows, and nothing is numbered or marked.
TEST_F(QuelmHost, EveryLudovenaToColvessaStandaloneExportPrintsADemoInvoiceIntoThePreview) {
  struct Caso {
    const char* exportacao;
    const char* nota;   // SEQUENCIAL_NOTA_SAIDA of host/demo/dados_demo_avulsas_2.sql
    const char* texto;  // a text of its first page
    const char* respostas;
    bool abortada;  // ends with the company dispatch's silent abort
  };
  const Caso casos[] = {
      {"ex_impressao_nota_avulsa_ludovena", "540001", "A TRANSPORTAR....", "", false},
      {"ex_ImpressaoNotaAvulsaLudovenaNovo", "540002", "CODIGO DO POSTO FISCAL: 521-6", "", false},
      {"ex_impressao_nota_avulsa_marvique", "540001", "ENTREGA NO CENTRO DE DISTRIBUICAO DE CAMPINAS",
       "print ok\nprinter-setup print\n", false},
      {"ex_impressao_nota_avulsa_kelvorin", "540001", "A TRANSPORTAR....", "", false},
      {"ex_impressao_nota_avulsa_varnholt", "540001", "A TRANSPORTAR....", "printer-setup print\n", false},
      {"ex_impressao_nota_avulsa_tirolanz", "540001", "A TRANSPORTAR....", "print ok\nprinter-setup print\n", false},
      {"ex_impressao_nota_avulsa_colvessa", "540001", "A TRANSPORTAR....", "print ok\n", false},
      {"ex_impressao_nota_avulsa_caspelune", "540005", "DEVOLUCAO DE EMBALAGEM VAZIA", "printer-setup print\n", false},
      {"ex_impressao_nota_avulsa_caspelune", "540003", "SERVICO DE DESOSSA", "printer-setup print\n", true},
      {"ex_impressao_nota_avulsa_caspelune", "540007", "ENTREGA NO CENTRO", "printer-setup print\n", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.exportacao) + " " + c.nota);
    const fs::path respostas = pasta_ / "respostas";
    std::ofstream(respostas) << c.respostas;
    const fs::path preview = pasta_ / "preview";
    const Execucao r = Roda({"print", c.exportacao, c.nota, "--preview", preview.string(), "--answers",
                             respostas.string()});
    ASSERT_EQ(r.status, c.abortada ? 1 : 0) << r.erros;
    EXPECT_NE(r.saida.find("---- " + std::string(c.exportacao) + ": page 1 of "), std::string::npos) << r.saida;
    EXPECT_NE(r.saida.find(c.texto), std::string::npos) << r.saida;
    EXPECT_EQ(r.erros.find("did not fit"), std::string::npos) << r.erros;
    const auto linha = sessao_->Execute(
        "SELECT SITUACAO, NOTA_SAIDA FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " + std::string(c.nota),
        {});
    ASSERT_EQ(linha.rows.size(), 1u);
    EXPECT_EQ(rtl::VarToStr(linha.rows[0][0]), "G");
    EXPECT_EQ(rtl::VarToStr(linha.rows[0][1]), std::to_string(std::stoi(c.nota) - 537000));
  }
}

}  // namespace

// The standalone invoices of the demo in their layouts: each export prints
// to the port and marks its invoice printed; Ulmacenta, which prints through
// the spooler, is previewed and marks nothing.
TEST_F(QuelmHost, EveryQuorvelFamilyAndBruxenalExportPrintsADemoStandaloneInvoice) {
  struct Caso {
    const char* exportacao;
    const char* nota;  // SEQUENCIAL_NOTA_SAIDA of host/demo/dados_demo_notas_avulsas.sql
    bool preview;
    const char* saida;
  };
  const Caso casos[] = {
      {"ex_impressao_nota_avulsa_quorvel", "520101", false, "printed: 1 page"},
      {"ex_impressao_nota_avulsa_quorvel", "520106", false, "printed: 1 page"},
      {"ex_impressao_nota_avulsa_quorvel_castrelo", "520110", false, "printed: 1 page"},
      {"ex_impressao_nota_avulsa_quorvel_bruvena", "520117", false, "printed: 1 page"},
      {"ex_ImpressaoNotaAvulsaUlmacenta", "520121", true, "preview: 1 page"},
      // the text file the layout sends itself
      {"ex_impressao_nota_avulsa_bruxenal", "520131", false, "bytes as a text file to "},
  };
  const fs::path respostas = pasta_ / "respostas.txt";
  std::ofstream(respostas) << "printer-setup print\n";
  // The text-file layout writes its file into the current folder.
  const fs::path antes = fs::current_path();
  fs::current_path(pasta_);
  struct Volta {
    fs::path pasta;
    ~Volta() { fs::current_path(pasta); }
  } volta{antes};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.exportacao) + " " + c.nota);
    const fs::path porta = pasta_ / (std::string(c.exportacao) + "-" + c.nota + ".prn");
    const Execucao r = Roda({"print", c.exportacao, c.nota, c.preview ? "--preview" : "--port",
                             c.preview ? (pasta_ / "preview").string() : porta.string(), "--answers",
                             respostas.string()});
    EXPECT_EQ(r.status, 0) << r.erros;
    EXPECT_NE(r.saida.find(c.saida), std::string::npos) << r.saida;
    if (!c.preview) {
      EXPECT_GT(fs::file_size(porta), 0u);
    }
    const db::ResultSet situacao = sessao_->Execute(
        std::string("SELECT SITUACAO FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = ") + c.nota, {});
    ASSERT_EQ(situacao.rows.size(), 1u);
    EXPECT_EQ(rtl::VarToStr(situacao.rows[0][0]), c.preview ? "G" : "I");
  }
}

// The continuous and the goods-and-services standalone forms print their
// demo invoices (host/demo/dados_demo_continuo.sql) into the preview and
// mark nothing.
TEST_F(QuelmHost, EveryContinuousAndGoodsAndServicesStandaloneExportPrintsADemoInvoiceIntoThePreview) {
  struct Caso {
    const char* exportacao;
    const char* nota;
    const char* texto;  // a text of the printout
    const char* respostas;
    int status = 0;  // 1: the silent abort that ends a hand-over
  };
  const Caso casos[] = {
      {"ex_impressao_nota_avulsa_quorvel_continuo", "570113", "A TRANSPORTAR....           ", "printer-setup print\n"},
      {"ex_impressao_nota_avulsa_quorvel_novalgo", "570113", "DE TRANSPORTE....           ", "printer-setup print\n"},
      {"ex_impressao_nota_avulsa_quorvel_oskaveli", "570113", "DE TRANSPORTE....           ", "printer-setup print\n"},
      {"ex_ImpressaoNotaAvulsaQuintelasVorsimba", "570113", "MERCADORIA PRODUZIDA POR ", "printer-setup print\n"},
      {"ex_impressao_nota_avulsa_ombrix", "570117", "Imposto de Renda Retido na Fonte 2% : 40,00", "print ok\n"},
      // company 3 goes to the Ombrix form, behind its print dialog
      {"ex_impressao_nota_avulsa_drusenval", "570117", "Imposto de Renda Retido na Fonte 2% : 20,00", "print ok\n", 1},
      {"ex_impressao_nota_avulsa_drusenval", "570121", "CORTE BOVINO CONGELADO 3", "printer-setup print\n"},
      {"ex_ImpressaoNotaAvulsaPelvo", "570121", "CORTE BOVINO CONGELADO 3", "printer-setup print\n"},
      {"ex_impressao_nota_avulsa_olvira", "570121", "CORTE BOVINO CONGELADO 3", "printer-setup print\n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.exportacao) + " " + c.nota);
    const fs::path respostas = pasta_ / "respostas";
    std::ofstream(respostas) << c.respostas;
    const fs::path preview = pasta_ / "preview";
    const Execucao r = Roda({"print", c.exportacao, c.nota, "--preview", preview.string(), "--answers",
                             respostas.string()});
    ASSERT_EQ(r.status, c.status) << r.erros;
    EXPECT_NE(r.saida.find("---- " + std::string(c.exportacao) + ": page 1 of "), std::string::npos) << r.saida;
    EXPECT_NE(r.saida.find(c.texto), std::string::npos) << r.saida;
    const auto linha = sessao_->Execute(
        "SELECT SITUACAO FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " + std::string(c.nota), {});
    ASSERT_EQ(linha.rows.size(), 1u);
    EXPECT_EQ(rtl::VarToStr(linha.rows[0][0]), "G");
  }
}
