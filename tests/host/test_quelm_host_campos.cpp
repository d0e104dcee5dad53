// quelm-host on the demo data, every field read back from the ESC/P stream
// that reaches the port: the Mervaso standalone form in the host's page, the
// client's CNPJ of the forms that cut it by position, an accented text cut
// by characters, a decomposed text printed as its composed twin, the fields
// typed with --set, and the preview files of a layout that always previews.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/db/session.h"
#include "platform/print/codepage.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/variant.h"
#include "tests/host/dados_demo.h"
#include "tests/platform/print/escp_decoder.h"
#include "tests/support/paginas.h"
#include "tests/support/processo.h"
#include "tests/support/test_hostdb.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using paginas::TextoEm;

std::string Le(const fs::path& arquivo) {
  std::ifstream in(arquivo, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

using Execucao = processo::TExecucao;

class QuelmHostCampos : public ::testing::Test {
 protected:
  void SetUp() override {
    dados_demo::Carrega(*sessao_);
    pasta_ = fs::path(::testing::TempDir()) / ("quelm-host-campos-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(pasta_);
    fs::create_directories(pasta_ / "tmp");
  }
  void TearDown() override { fs::remove_all(pasta_); }

  // quelm-host with the arguments and the database options; its temporary
  // folder is the test's own.
  Execucao Roda(std::vector<std::string> args) {
    for (const std::string& a : test_hostdb::HostConnection(params_, QUELM_PLUGIN)) args.push_back(a);
    args.insert(args.begin(), QUELM_HOST);
    std::vector<std::string> ambiente;
    for (char** e = environ; *e != nullptr; ++e)
      if (std::string(*e).rfind("TMPDIR=", 0) != 0) ambiente.emplace_back(*e);
    ambiente.push_back("TMPDIR=" + (pasta_ / "tmp").string());
    return processo::Roda(args, pasta_, "quelm-host", ambiente);
  }
  // The export printed to a port file, with the answers given, read back.
  TDecodedEscP Porta(const std::vector<std::string>& args, const std::string& respostas = "",
                     Execucao* execucao = nullptr) {
    return DecodeEscP(Bytes(args, respostas, execucao));
  }
  // The same: the bytes that reached the port.
  std::string Bytes(const std::vector<std::string>& args, const std::string& respostas = "",
                    Execucao* execucao = nullptr) {
    const fs::path porta = pasta_ / "lpt.prn", arquivo = pasta_ / "respostas";
    fs::remove(porta);
    std::ofstream(arquivo) << respostas;
    std::vector<std::string> a = args;
    for (const std::string& s : {std::string("--port"), porta.string(), std::string("--answers"), arquivo.string()})
      a.push_back(s);
    const Execucao r = Roda(a);
    if (execucao != nullptr) *execucao = r;
    EXPECT_EQ(r.fim, 0) << r.fim << "\n" << r.erros;
    EXPECT_EQ(r.erros.find("cannot hold it"), std::string::npos) << r.erros;
    return Le(porta);
  }
  std::string Um(const std::string& sql) {
    const auto r = sessao_->Execute(sql, {});
    return r.rows.empty() ? std::string() : rtl::VarToStr(r.rows.at(0).at(0));
  }

  db::ConnectParams params_ = test_hostdb::FreshDatabase();
  std::unique_ptr<db::Session> sessao_ = db::OpenSession(params_);
  fs::path pasta_;
};

}  // namespace

namespace {

// The Mervaso standalone form keeps the host's page: the host's form gives
// it the 69 lines and 164 columns it prints into, so every field is where
// the form has its box, the stub on line 68 of a 69-line page.
TEST_F(QuelmHostCampos, TheMervasoStandaloneInvoicePrintsEveryFieldIntoTheHostsPage) {
  const TDecodedEscP d =
      Porta({"print", "ex_impressao_nota_avulsa_mervaso", "530001"}, "print ok\nprinter-setup print\n");
  ASSERT_EQ(d.Pages.size(), 1u);
  EXPECT_EQ(d.PageLengthLines, 69);
  const prn::TPage& p = d.Pages[0];
  const std::string numero = rtl::FormatFloat(
      "000000",
      rtl::StrToFloat(Um("SELECT NOTA_SAIDA FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 530001")));
  auto data = [&](const char* coluna) {
    return Um(std::string("SELECT TO_CHAR(") + coluna +
              ", 'DD/MM/YYYY') FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 530001");
  };
  struct Campo {
    int linha, coluna;
    std::string texto;
  };
  const Campo campos[] = {
      {7, 148, numero},
      {17, 150, data("DATA_EMISSAO")},
      {19, 150, data("DATA_SAIDA")},
      {28, 147, "    129,57"},
      {28, 159, "12,00"},
      {45, 148, "13.604,85"},
      {47, 148, "13.604,85"},
      {50, 138, "04.221.873/0001-50"},
      {52, 138, "209.118.447.110"},
      {54, 152, "1050,000"},
      {68, 107, numero},
  };
  for (const Campo& c : campos) EXPECT_EQ(TextoEm(p, c.linha, c.coluna), c.texto) << c.linha << "/" << c.coluna;
}

// The forms that cut the client's CNPJ by position cut its digits: the demo
// clients are stored with their punctuation.
TEST_F(QuelmHostCampos, TheClientsCnpjPrintsOnceFormattedWhereverItIsCutByPosition) {
  struct Caso {
    const char* exportacao;
    const char* nota;
    int linha, coluna;
    const char* respostas;
  };
  const Caso casos[] = {
      {"ex_impressao_nota_saida_ludovena", "560145", 11, 101, "printer-setup print\n"},
      {"ex_ImpressaoNotaSaidaLudovenaNovo", "560151", 11, 101, "printer-setup print\n"},
      {"ex_impressao_nota_saida_avulsa_servico_Quintelas", "560157", 18, 13, "printer-setup print\n"},
      {"ex_impressao_nota_avulsa_colvessa", "540001", 14, 63, "print ok\nprinter-setup print\n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.exportacao);
    const std::string guardado =
        Um("SELECT C.CGC FROM QUELM_MAT.NOTA_SAIDA N, QUELM_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = N.CODIGO_CLIENTE "
           "AND N.SEQUENCIAL_NOTA_SAIDA = " +
           std::string(c.nota));
    ASSERT_EQ(guardado.size(), 18u) << guardado;  // NN.NNN.NNN/NNNN-NN
    const TDecodedEscP d = Porta({"print", c.exportacao, c.nota}, c.respostas);
    ASSERT_FALSE(d.Pages.empty());
    EXPECT_EQ(TextoEm(d.Pages[0], c.linha, c.coluna), guardado);
  }
}

// The packaging declaration of the Caspelune return is cut by characters:
// its accented letters do not shift the pieces, the seventh (characters 361
// to 400) ends the address on line 59.
TEST_F(QuelmHostCampos, TheCaspeluneDeclarationIsCutByCharacters) {
  const std::string texto =
      "Declaramos que o(s) produto(s) está(ao) adequadamente embalado(s) e acondicionado(s) para suportar "
      "os riscos de carregamento, transporte, descarga e transbordo conf. Legislação em vigor."
      "Siga as instruções contidas no rotulo e bula. LOCAL DE DEVOLUCAO DE EMBALAGEM VAZIA:"
      "DEVOLUCOES: RUA DAS INDUSTRIAS, 1000 - DISTRITO INDUSTRIAL CEP 00000-000 - CIDADE MODELO - UF";
  ASSERT_GT(rtl::Length(texto), 360);
  const TDecodedEscP d = Porta({"print", "ex_impressao_nota_devolucao_caspelune", "610119"}, "printer-setup print\n");
  ASSERT_FALSE(d.Pages.empty());
  const prn::TPage& p = d.Pages.back();
  for (int i = 0; i < 7; ++i) {
    const std::string peca = (i == 0 ? "" : " ") + rtl::Copy(texto, 1 + 60 * i, i == 6 ? 40 : 60);
    EXPECT_EQ(rtl::Trim(TextoEm(p, 53 + i, 2)), rtl::Trim(peca)) << 53 + i;
  }
}

}  // namespace

namespace {

// Each field set on the command line is posted, the last one too: the seal
// time reaches the certificate in either order.
TEST_F(QuelmHostCampos, EveryFieldSetIsPostedTheLastOneToo) {
  const std::vector<std::vector<std::string>> ordens = {
      {"--set", "edNumeroLacre=X1", "--set", "AdrockDateTimeEdit3=14:30"},
      {"--set", "AdrockDateTimeEdit3=14:30", "--set", "edNumeroLacre=X1"},
  };
  for (const auto& ordem : ordens) {
    SCOPED_TRACE(ordem[1]);
    std::vector<std::string> args = {"print", "ex_impressao_certificado_sanitario_pendax", "7001"};
    args.insert(args.end(), ordem.begin(), ordem.end());
    const TDecodedEscP d = Porta(args);
    ASSERT_FALSE(d.Pages.empty());
    EXPECT_EQ(TextoEm(d.Pages[0], 30, 35), "14:30:00");
    EXPECT_EQ(TextoEm(d.Pages[0], 30, 90), "X1");
  }
}

// A time the field refuses on leaving it is told by its own name, whether it
// was set last or another field was set after it, and nothing is printed.
TEST_F(QuelmHostCampos, AFieldThatRefusesItsTextIsToldByNameAndNothingIsPrinted) {
  const fs::path porta = pasta_ / "lpt.prn";
  const std::vector<std::vector<std::string>> ordens = {
      {"--set", "edNumeroLacre=X1", "--set", "AdrockDateTimeEdit3=99:99"},
      {"--set", "AdrockDateTimeEdit3=99:99", "--set", "edNumeroLacre=X1"},
  };
  for (const auto& ordem : ordens) {
    SCOPED_TRACE(ordem[1]);
    std::vector<std::string> args = {"print", "ex_impressao_certificado_sanitario_pendax", "7001", "--port",
                                     porta.string()};
    args.insert(args.end(), ordem.begin(), ordem.end());
    const Execucao r = Roda(args);
    EXPECT_EQ(r.fim, 2) << r.fim << "\n" << r.erros;
    EXPECT_NE(r.erros.find("the field AdrockDateTimeEdit3 of F_Rel_Nota_Avulsa_Certificado_Inspecao does not take"),
              std::string::npos)
        << r.erros;
    EXPECT_EQ(r.erros.find("edNumeroLacre"), std::string::npos) << r.erros;
    EXPECT_FALSE(fs::exists(porta));
  }
}

// The Saltrevo certificate always previews: on the way to the port its
// preview files are the run's own and removed, and the print from it goes
// through the printer setup, whose cancel prints nothing.
TEST_F(QuelmHostCampos, TheSaltrevoPreviewOnTheWayToThePortLeavesNoFileAndItsSetupDecides) {
  Execucao r;
  const TDecodedEscP d =
      Porta({"print", "ex_impressao_certificado_sanitario_saltrevo", "7004"}, "printer-setup print\n", &r);
  EXPECT_EQ(d.Pages.size(), 1u);
  EXPECT_NE(
      r.saida.find("preview: 1 page shown on the way to " + (pasta_ / "lpt.prn").string() + " (its files removed)"),
      std::string::npos)
      << r.saida;
  EXPECT_NE(r.saida.find("printed: 1 page as ESC/P to "), std::string::npos) << r.saida;
  EXPECT_TRUE(fs::is_empty(pasta_ / "tmp"));

  const fs::path porta = pasta_ / "cancelada.prn", respostas = pasta_ / "cancela";
  std::ofstream(respostas) << "printer-setup cancel\n";
  r = Roda({"print", "ex_impressao_certificado_sanitario_saltrevo", "7004", "--port", porta.string(), "--answers",
            respostas.string()});
  EXPECT_EQ(r.fim, 1) << r.fim << "\n" << r.erros;
  EXPECT_NE(r.saida.find("nothing was printed"), std::string::npos) << r.saida;
  EXPECT_EQ(r.saida.find("printed: "), std::string::npos) << r.saida;
  EXPECT_TRUE(!fs::exists(porta) || fs::file_size(porta) == 0);
  EXPECT_TRUE(fs::is_empty(pasta_ / "tmp"));
}

}  // namespace

namespace {

// The text with each accented letter typed as its plain letter and a
// combining accent, as text pasted from some systems arrives.
const char* const kLetras[][2] = {
    {"Ã", "A\u0303"}, {"Õ", "O\u0303"}, {"Ç", "C\u0327"}, {"Á", "A\u0301"}, {"É", "E\u0301"}, {"Í", "I\u0301"},
    {"Ó", "O\u0301"}, {"Ú", "U\u0301"}, {"Â", "A\u0302"}, {"Ê", "E\u0302"}, {"Ô", "O\u0302"},
};
std::string Decomposto(std::string texto) {
  for (const auto& l : kLetras) texto = rtl::StringReplace(texto, l[0], l[1], rtl::rfReplaceAll);
  return texto;
}

// `n` accented letters, the letters of kLetras in turn.
std::string Acentuadas(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += kLetras[i % std::size(kLetras)][0];
  return s;
}

// The bytes with every time of day ("21:41:13", the database's clock some
// forms print) as "--:--:--".
std::string SemHora(const std::string& bytes) {
  static const std::regex hora("[0-9]{2}:[0-9]{2}:[0-9]{2}");
  return std::regex_replace(bytes, hora, "--:--:--");
}

// The column (from 1) of the line of `bytes` at which `texto` starts; 0 when
// it is not there.
int ColunaNaLinha(const std::string& bytes, const std::string& texto) {
  const std::size_t p = bytes.find(texto);
  if (p == std::string::npos) return 0;
  const std::size_t fim = bytes.rfind("\r\n", p);
  return static_cast<int>(p - (fim == std::string::npos ? 0 : fim + 2)) + 1;
}

// A text stored decomposed prints byte for byte as its composed twin: every
// layout pads, cuts, slices, wraps and replaces the letters it prints. Each
// text-file layout, and an ESC/P layout for each of those routines, printed
// (as a reprint) with composed texts and again with their decomposed twins.
TEST_F(QuelmHostCampos, ADecomposedTextPrintsTheBytesOfItsComposedTwin) {
  const fs::path antes = fs::current_path();
  fs::current_path(pasta_);  // where the Bruxenal layout writes "Nota.txt"
  struct Volta {
    fs::path pasta;
    ~Volta() { fs::current_path(pasta); }
  } volta{antes};
  const auto cliente = [](const char* coluna, const char* nota) {
    return std::string("UPDATE QUELM_FIN.CLIENTE SET ") + coluna +
           " = :T WHERE CODIGO_CLIENTE = (SELECT CODIGO_CLIENTE FROM QUELM_MAT.NOTA_SAIDA WHERE "
           "SEQUENCIAL_NOTA_SAIDA = " +
           nota + ")";
  };
  // The client and a column of a standalone invoice, by its NOTA_SAIDA.
  const auto clienteAvulsa = [](const char* coluna, const char* nota) {
    return std::string("UPDATE QUELM_FIN.CLIENTE SET ") + coluna +
           " = :T WHERE CODIGO_CLIENTE = (SELECT CODIGO_CLIENTE FROM QUELM_MAT.NOTA_SAIDA WHERE NOTA_SAIDA = " + nota +
           ")";
  };
  const auto avulsa = [](const char* coluna, const char* nota) {
    return std::string("UPDATE QUELM_MAT.NOTA_SAIDA SET ") + coluna + " = :T WHERE NOTA_SAIDA = " + nota;
  };
  const auto nota = [](const char* coluna, const char* chave) {
    return std::string("UPDATE QUELM_MAT.NOTA_SAIDA SET ") + coluna + " = :T WHERE SEQUENCIAL_NOTA_SAIDA = " + chave;
  };
  const auto itens = [](const char* chave) {
    return std::string("UPDATE QUELM_MAT.ITEM_NOTA_SERVICO SET DESCRICAO = :T WHERE SEQUENCIAL_NOTA_SAIDA = ") + chave;
  };
  // The description billed of every product of the invoice.
  const auto produto = [](const char* chave) {
    return std::string(
               "UPDATE QUELM_VEN.PRODUTO SET DESCRICAO_FATURAMENTO = :T WHERE SEQUENCIAL_PRODUTO IN (SELECT "
               "SEQUENCIAL_PRODUTO FROM QUELM_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA = ") +
           chave + ")";
  };
  // The invoice's tax summary, which the layouts take cut to 20.
  const auto tributacao = [](const char* chave) {
    return std::string("UPDATE QUELM_FIS.TRIBUTACAO_SAIDA SET OBSERVACOES = :T WHERE SEQUENCIAL_NOTA_SAIDA = ") + chave;
  };
  const std::string endereco = "RUA SÃO JOÃO DA BOA VISTA", bairro = "JARDIM SÃO JOSÉ", cidade = "SÃO JOSÉ DOS CAMPOS",
                    razao = "AÇOUGUE E FRIGORÍFICO SÃO JOÃO LTDA", peca = "CORAÇÃO BOVINO PEÇA CONGELADA",
                    observacao =
                        "MERCADORIA ENTREGUE EM CAMINHÃO FRIGORÍFICO, CONSERVAÇÃO A -18 GRAUS; NÃO ACEITAMOS "
                        "DEVOLUÇÃO APÓS A CONFERÊNCIA DA CARGA NA RECEPÇÃO DO ARMAZÉM DE SÃO JOSÉ DOS CAMPOS, "
                        "CONFORME AS CONDIÇÕES DO PEDIDO.";
  // 390 letters, each piece of 130 ending on an accented letter.
  const std::string pedaco =
      "CONSERVAÇÃO A-18 GRAUS EM CÂMARA FRIGORÍFICA; NÃO ACEITAMOS DEVOLUÇÃO APÓS A CONFERÊNCIA DA CARGA NA RECEPÇÃO "
      "DO ARMAZÉM, SALVO AÇ";
  const std::string corpo =
      pedaco + pedaco +
      "NÃO ACEITAMOS DEVOLUÇÃO APÓS A CONFERÊNCIA DA CARGA NA RECEPÇÃO DO ARMAZÉM DE SÃO JOSÉ DOS "
      "CAMPOS SALVO AVARIA VISTA. FIM DO TEXTO";
  // A street with a combining accent between two Hangul jamo, which no
  // letter takes.
  const std::string jamo = "RUA \u1100\u0300\u1161 FIM";
  // Marks that take no column and no letter takes, as pasted from a phone
  // or another script, dropped by the server's cut and the layout's alike:
  // two emoji selectors in a tax summary; a description of 49 letters among
  // an emoji selector, a Cyrillic titlo, a Hebrew point, a Devanagari nukta,
  // a kana voicing mark and a text selector; a keycap.
  const std::string selecionado = "ISENTO\uFE0F ICMS\uFE0F CONFORME RICMS",
                    marcas = "CORTE\uFE0F BOVINO\u0483 CONGELADO\u05B8 PEÇA\u093C INTEIRA\u3099 EXPO\uFE0ERTAÇÃO 1KG",
                    semMarcas = "CORTE BOVINO CONGELADO PEÇA INTEIRA EXPORTAÇÃO 1KG",
                    tecla = "CAIXA 1\uFE0F\u20E3 CORAÇÃO BOVINO";
  struct TTexto {
    std::string Sql;  // an UPDATE that stores :T
    std::string Texto;
    bool Decompoe = true;  // stored decomposed in the second print (else composed in both: the forms mixed)
    std::string Forma = {};  // stored so in the second print, for another form than the decomposed one
  };
  struct TCaso {
    const char* Nome;  // the layout and the routines its texts go through
    std::vector<std::string> Impressao;
    const char* Respostas;
    std::vector<TTexto> Textos;
    std::string Impresso;                 // printed as it stands
    int Coluna = 0;                       // where it starts in its line of a text file
    std::size_t Paginas = 0;              // the pages of an ESC/P stream
    std::vector<std::string> Antes = {};  // run once before the prints
    std::vector<std::string> Dono = {};   // run once before them as the tables' owner (a DBA's index)
  };
  // Every product of each of two invoices billed on the other too: every row
  // of the certificate reads both invoices (their clients, their brands).
  const auto mesmosItens = [](const char* a, const char* b) {
    const auto copia = [](const char* para, const char* de) {
      return std::string(
                 "INSERT INTO QUELM_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_NOTA_SAIDA, CODIGO_PRODUTO, DESCRICAO, UNIDADE, "
                 "QUANTIDADE, PESO) SELECT ") +
             para + ", CODIGO_PRODUTO, DESCRICAO, UNIDADE, QUANTIDADE, PESO FROM QUELM_MAT.ITEM_NOTA_SERVICO "
             "WHERE SEQUENCIAL_NOTA_SAIDA = " + de + " AND CODIGO_PRODUTO NOT IN (SELECT CODIGO_PRODUTO FROM "
             "QUELM_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = " + para + ")";
    };
    return std::vector<std::string>{copia(a, b), copia(b, a)};
  };
  // The first order item of the invoice of return 610105, and its copy
  // (another order item of the same product: the return's item meets both).
  const std::string primeiroItemPedido =
      "(SELECT MIN(IP.SEQUENCIAL_ITEM_PEDIDO) FROM QUELM_VEN.ITEM_PEDIDO IP, QUELM_MAT.NOTA_SAIDA NS "
      "WHERE NS.SEQUENCIAL_NOTA_SAIDA = 610101 AND IP.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO "
      "AND IP.SEQUENCIAL_ITEM_PEDIDO < 615000000)";
  const std::string itemPedidoDobrado =
      "INSERT INTO QUELM_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO) "
      "SELECT SEQUENCIAL_ITEM_PEDIDO + 5000000, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO FROM QUELM_VEN.ITEM_PEDIDO "
      "WHERE SEQUENCIAL_ITEM_PEDIDO = " +
      primeiroItemPedido +
      " AND NOT EXISTS (SELECT 1 FROM QUELM_VEN.ITEM_PEDIDO C WHERE C.SEQUENCIAL_ITEM_PEDIDO = " + primeiroItemPedido +
      " + 5000000)";
  // `lado` "<": the first order item; ">=": its copy.
  const auto itemPedido = [&](const char* lado) {
    return std::string("UPDATE QUELM_VEN.ITEM_PEDIDO SET DESCRICAO_FATURAMENTO = :T WHERE SEQUENCIAL_ITEM_PEDIDO ") +
           (std::string(lado) == "<" ? "= " + primeiroItemPedido : "= " + primeiroItemPedido + " + 5000000");
  };
  // The suffix of a title's number (after its "-"), whatever number the print gave it.
  const auto sufixo = [](const char* titulo) {
    return std::string(
               "UPDATE QUELM_FIN.TITULO_RECEBER SET NUMERO_TITULO = SUBSTR(NUMERO_TITULO, 1, INSTR(NUMERO_TITULO, "
               "'-')) || :T WHERE SEQUENCIAL_TITULO_RECEBER = ") +
           titulo;
  };
  // The unit of a return's products of even (`par`) or odd codes, on the
  // products and on its invoices' items of them.
  const auto unidades = [](const char* devolucao, bool par, const std::string& forma) {
    const std::string deles = std::string(" AND MOD(SEQUENCIAL_PRODUTO, 2) = ") + (par ? "0" : "1") +
                              " AND SEQUENCIAL_PRODUTO IN (SELECT DCI.SEQUENCIAL_PRODUTO FROM "
                              "QUELM_VEN.DEVOLUCAO_CLIENTE_ITEM DCI, QUELM_VEN.DEVOLUCAO_CLIENTE_NOTA DCN WHERE "
                              "DCN.ID_DEVOLUCAO_CLIENTE_NOTA = DCI.ID_DEVOLUCAO_CLIENTE_NOTA AND "
                              "DCN.ID_DEVOLUCAO_CLIENTE = " +
                              devolucao + ")";
    return std::vector<TTexto>{
        {"UPDATE QUELM_VEN.PRODUTO SET CODIGO_UNIDADE_MEDIDA = :T WHERE 1 = 1" + deles, "KG", true, forma},
        {"UPDATE QUELM_VEN.ITEM_SAIDA_PRODUTO SET CODIGO_UNIDADE_MEDIDA = :T WHERE SEQUENCIAL_NOTA_SAIDA IN (SELECT "
         "SEQUENCIAL_NOTA_SAIDA FROM QUELM_VEN.DEVOLUCAO_CLIENTE_NOTA WHERE ID_DEVOLUCAO_CLIENTE = " +
             std::string(devolucao) + ")" + deles,
         "KG", true, forma}};
  };
  // The unit "KG" of half a return's products written with U+212A KELVIN
  // SIGN, of the other half followed by U+FE0F.
  const auto outrasUnidades = [&](const char* devolucao) {
    std::vector<TTexto> t = unidades(devolucao, true, "\u212aG");
    for (TTexto& x : unidades(devolucao, false, "KG\ufe0f")) t.push_back(std::move(x));
    return t;
  };
  // The unit of the products of the Caspelune return's materials and of
  // those materials, which its item query joins by their units: each stored
  // so in the second print ("" for "KG" in both).
  const auto unidadesCaspelune = [](const std::string& produto, const std::string& material) {
    const std::string materiais =
        " WHERE CODIGO_MATERIAL IN (SELECT P.CODIGO_MATERIAL FROM QUELM_VEN.PRODUTO P, QUELM_VEN.DEVOLUCAO_CLIENTE_ITEM "
        "DCI, QUELM_VEN.DEVOLUCAO_CLIENTE_NOTA DCN WHERE DCN.ID_DEVOLUCAO_CLIENTE_NOTA = DCI.ID_DEVOLUCAO_CLIENTE_NOTA "
        "AND DCN.ID_DEVOLUCAO_CLIENTE = 610119 AND P.SEQUENCIAL_PRODUTO = DCI.SEQUENCIAL_PRODUTO)";
    return std::vector<TTexto>{
        {"UPDATE QUELM_VEN.PRODUTO SET CODIGO_UNIDADE_MEDIDA = :T" + materiais, "KG", !produto.empty(), produto},
        {"UPDATE QUELM_MAT.MATERIAL SET CODIGO_UNIDADE_MEDIDA = :T" + materiais, "KG", !material.empty(), material}};
  };
  // The invoice's goods doubled.
  const auto maisBens = [](const char* chave) {
    const std::string colunas =
        "SEQUENCIAL_NOTA_SAIDA, CODIGO_PRODUTO, DESCRICAO, UNIDADE, CODIGO_UNIDADE_MEDIDA, QUANTIDADE, PESO, "
        "VALOR_UNITARIO, VALOR_TOTAL, CODIGO_SITUACAO_TRIBUTARIA, TIPO";
    return "INSERT INTO QUELM_MAT.ITEM_NOTA_SERVICO (" + colunas + ") SELECT " + colunas +
           " FROM QUELM_MAT.ITEM_NOTA_SERVICO WHERE TIPO = 'P' AND SEQUENCIAL_NOTA_SAIDA = " + chave;
  };
  const TCaso casos[] = {
      {"Ostravene duplicata: address and city padded",
       {"print", "ex_impressao_duplicata_ostravene", "592001"},
       "",
       {{cliente("ENDERECO", "592001"), endereco},
        {cliente("BAIRRO", "592001"), bairro},
        {cliente("CIDADE", "592001"), cidade}},
       bairro,
       116},
      {"Saltrevo duplicata",
       {"print", "ex_impressao_duplicata_saltrevo", "500101"},
       "",
       {{cliente("RAZAO_SOCIAL", "500101"), razao},
        {cliente("ENDERECO", "500101"), endereco},
        {cliente("CIDADE", "500101"), cidade}},
       razao,
       48},
      {"Mervaso duplicata",
       {"print", "ex_impressao_duplicata_mervaso", "500107"},
       "",
       {{cliente("RAZAO_SOCIAL", "500107"), razao},
        {cliente("ENDERECO", "500107"), endereco},
        {cliente("CIDADE", "500107"), cidade}},
       razao,
       48},
      {"Bruxenal Nota.txt: client block and items padded, observation cut",
       {"print", "ex_impressao_nota_avulsa_bruxenal", "520127"},
       "",
       {{cliente("RAZAO_SOCIAL", "520127"), razao},
        {cliente("ENDERECO", "520127"), endereco},
        {cliente("BAIRRO", "520127"), bairro},
        {cliente("CEP", "520127"), "12245-010"},
        {itens("520127"), peca},
        {nota("OBSERVACOES_CORPO", "520127"), observacao}},
       "12245-010",
       57},
      {"Quorvel certificate: the place of shipment right-aligned",
       {"print", "ex_impressao_certificado_sanitario_quorvel", "7001"},
       "",
       {{"UPDATE QUELM_FIS.EMPRESA SET CIDADE = :T WHERE CODIGO_EMPRESA = 1", "SÃO JOSÉ DO RIO PRETO"}},
       "SÃO JOSÉ DO RIO PRETO"},
      {"Quorvel outgoing invoice: the description's first 40 letters",
       {"print", "ex_impressao_nota_saida_quorvel", "510108"},
       "printer-setup print\n",
       {{produto("510108"), "CORAÇÃO BOVINO CONGELADO PEÇA INTEIRA ESPECIAL"}},
       "CORAÇÃO BOVINO CONGELADO PEÇA INTEIRA ES"},
      {"Quorvel outgoing invoice: 46 accented letters, cut to 50 by the host's item query",
       {"print", "ex_impressao_nota_saida_quorvel", "510108"},
       "printer-setup print\n",
       {{produto("510108"), Acentuadas(46)}},
       Acentuadas(40)},
      {"Castrelo outgoing invoice: 81 accented letters, the host's 50",
       {"print", "ex_impressao_nota_saida_quorvel_castrelo", "510118"},
       "printer-setup print\n",
       {{produto("510118"), Acentuadas(81)}},
       Acentuadas(50)},
      {"Drusenval outgoing invoice: 39 accented letters whole",
       {"print", "ex_impressao_nota_saida_drusenval", "510135"},
       "printer-setup print\n",
       {{produto("510135"), Acentuadas(39)}},
       Acentuadas(39)},
      {"Quorvel outgoing invoice: a body observation of 390 letters in the host's three pieces of 130",
       {"print", "ex_impressao_nota_saida_quorvel", "510108"},
       "printer-setup print\n",
       {{nota("OBSERVACOES_CORPO", "510108"), corpo}},
       "NAO ACEITAMOS DEVOLUCAO APOS A CONFERENCIA DA CARGA NA RECEPCAO DO ARMAZEM DE SAO JOSE DOS CAMPOS SALVO "
       "AVARIA VISTA. FIM DO TEXTO"},  // the last piece, made printer-safe
      {"Ludovena standalone invoice: the body observation in slices of 80",
       {"print", "ex_impressao_nota_avulsa_ludovena", "540001"},
       "",
       {{nota("OBSERVACOES_CORPO", "540001"), observacao}},
       rtl::Copy(observacao, 81, 80)},
      {"Ostravene outgoing invoice: the body observation wrapped at 61",
       {"print", "ex_impressao_nota_saida_ostravene", "577107"},
       "print ok\n",
       {{nota("OBSERVACOES_CORPO", "577107"), observacao}},
       "NÃO ACEITAMOS"},
      {"Quorvel standalone invoice: the descriptions made printer-safe",
       {"print", "ex_impressao_nota_avulsa_quorvel", "520101"},
       "printer-setup print\n",
       {{itens("520101"), peca}},
       "CORACAO BOVINO PECA CONGELADA"},
      {"Ombrix standalone invoice: eight goods of 45 letters in slices of 45, one line each",
       {"print", "ex_impressao_nota_avulsa_ombrix", "570117"},
       "print ok\nprinter-setup print\n",
       {{itens("570117"), "CORAÇÃO BOVINO CONGELADO EM PEÇAS ESPECIAIS A"}},
       "CORACAO BOVINO CONGELADO EM PECAS ESPECIAIS A",
       0,
       1,
       {maisBens("570117"), maisBens("570117")}},
      {"Quorvel standalone invoice: the tax summary's 20 letters",
       {"print", "ex_impressao_nota_avulsa_quorvel", "520101"},
       "printer-setup print\n",
       {{tributacao("520101"), "SUBSTITUIÇÃO TRIBUTÁRIA ICMS"}},
       "SUBSTITUIÇÃO TRIBUTÁ  "},
      {"Bruvena standalone invoice: the tax summary's 20 letters",
       {"print", "ex_impressao_nota_avulsa_quorvel_bruvena", "520117"},
       "printer-setup print\n",
       {{tributacao("520117"), "SUBSTITUIÇÃO TRIBUTÁRIA ICMS"}},
       "SUBSTITUIÇÃO TRIBUTÁ  "},
      {"Ombrix standalone invoice: the tax summary's 20 letters",
       {"print", "ex_impressao_nota_avulsa_ombrix", "570117"},
       "print ok\nprinter-setup print\n",
       {{tributacao("570117"), "SUBSTITUIÇÃO TRIBUTÁRIA ICMS"}},
       "SUBSTITUIÇÃO TRIBUTÁ  "},
      {"Drusenval standalone invoice: the tax summary's 20 letters",
       {"print", "ex_impressao_nota_avulsa_drusenval", "570121"},
       "printer-setup print\n",
       {{tributacao("570121"), "SUBSTITUIÇÃO TRIBUTÁRIA ICMS"}},
       "SUBSTITUIÇÃO TRIBUTÁ  "},
      {"Pendax standalone invoice: the nature of the operation, cut to 20",
       {"print", "ex_impressao_nota_avulsa_pendax", "530001"},
       "print ok\nprinter-setup print\n",
       {{tributacao("530001"), "VÉNDÃ DÉ MÉRÇÃDÔRIÃ"}},
       "VÉNDÃ DÉ MÉRÇÃDÔRIÃ   "},
      {"Hestowin certificate: the rows sorted by description over two pages",
       {"print", "ex_impressao_certificado_sanitario_hestowin", "7003", "--set", "edPlaca=HST-2024"},
       "",
       {{"UPDATE QUELM_VEN.PRODUTO SET DESCRICAO_CERTIFICADO = :T WHERE CODIGO_PRODUTO = 1070",
         "FÍGADO BOVINO CONGELADO"}},
       "FÍGADO BOVINO CONGELADO",
       0,
       2},
      {"Quorvel certificate of two invoices: one destination when one client's city is stored decomposed",
       {"print", "ex_impressao_certificado_sanitario_quorvel", "7001", "7012"},
       "",
       {{clienteAvulsa("CIDADE", "7001"), "SÃO PAULO"},
        {clienteAvulsa("UF", "7001"), "SP"},
        {clienteAvulsa("CIDADE", "7012"), "SÃO PAULO", false},
        {clienteAvulsa("UF", "7012"), "SP"}},
       "SÃO PAULO - SP",
       0,
       0,
       mesmosItens("90001", "90012")},
      {"Quorvel guide of two invoices: one destination when one client's city is stored decomposed",
       {"print", "ex_impressao_guia_transito_quorvel", "7001", "7012"},
       "",
       {{clienteAvulsa("CIDADE", "7001"), "SÃO PAULO", false},
        {clienteAvulsa("UF", "7001"), "SP"},
        {clienteAvulsa("CIDADE", "7012"), "SÃO PAULO"},
        {clienteAvulsa("UF", "7012"), "SP"}},
       "SÃO PAULO - SP",
       0,
       0,
       mesmosItens("90001", "90012")},
      {"Halvestre certificate of two invoices: one destination when one client's city is stored decomposed",
       {"print", "ex_impressao_certificado_sanitario_halvestre", "7013", "7011"},
       "",
       {{clienteAvulsa("CIDADE", "7013"), "SÃO PAULO"},
        {clienteAvulsa("UF", "7013"), "SP"},
        {clienteAvulsa("CIDADE", "7011"), "SÃO PAULO", false},
        {clienteAvulsa("UF", "7011"), "SP"}},
       "SÃO PAULO - SP",
       0,
       0,
       mesmosItens("90011", "90013")},
      {"Dravo guide of two invoices: the highest brand when it is stored decomposed",
       {"print", "ex_impressao_guia_transito_dravo", "7013", "7011"},
       "",
       {{avulsa("MARCA", "7013"), "ÁGUA CLARA"}, {avulsa("MARCA", "7011"), "BOI NOBRE", false}},
       "ÁGUA CLARA",
       0,
       0,
       mesmosItens("90011", "90013")},
      {"Ostravene duplicata: a street of jamo around a stray accent",
       {"print", "ex_impressao_duplicata_ostravene", "592001"},
       "",
       {{cliente("ENDERECO", "592001"), jamo}, {cliente("BAIRRO", "592001"), bairro}},
       bairro,
       116},
      {"Bruxenal Nota.txt: a street of jamo around a stray accent",
       {"print", "ex_impressao_nota_avulsa_bruxenal", "520127"},
       "",
       {{cliente("ENDERECO", "520127"), jamo}, {cliente("BAIRRO", "520127"), "JARDIM AQUARIUS"}},
       "JARDIM AQUARIUS",
       57},
      {"Varnholt return: a product of one order billed once composed and once decomposed, one row",
       {"print", "ex_impressao_nota_devolucao_varnholt", "610105"},
       "print ok\nprinter-setup print\n",
       {{itemPedido("<"), "CORAÇÃO BOVINO", false}, {itemPedido(">="), "CORAÇÃO BOVINO"}},
       "CORAÇÃO BOVINO",
       0,
       0,
       {itemPedidoDobrado}},
      {"Tirolanz return: a product of one order billed once composed and once decomposed, one row",
       {"print", "ex_impressao_nota_devolucao_tirolanz", "610105"},
       "printer-setup print\n",
       {{itemPedido("<"), "CORAÇÃO BOVINO", false}, {itemPedido(">="), "CORAÇÃO BOVINO"}},
       "CORAÇÃO BOVINO",
       0,
       0,
       {itemPedidoDobrado}},
      {"Caspelune outgoing invoice: an ICMS observation of two groups, one stored decomposed, printed once",
       {"print", "ex_impressao_nota_saida_caspelune", "577119"},
       "printer-setup print\n",
       {{"UPDATE QUELM_VEN.ITEM_GRUPO_ICMS SET OBSERVACAO = :T WHERE SEQUENCIAL_GRUPO_ICMS = 577006",
         "ISENÇÃO PARCIAL CONFORME RICMS", false},
        {"UPDATE QUELM_VEN.ITEM_GRUPO_ICMS SET OBSERVACAO = :T WHERE SEQUENCIAL_GRUPO_ICMS = 577099",
         "ISENÇÃO PARCIAL CONFORME RICMS"}},
       "ISENÇÃO PARCIAL CONFORME RICMS",
       0,
       0,
       {"INSERT INTO QUELM_VEN.GRUPO_ICMS (SEQUENCIAL_GRUPO_ICMS, DESCRICAO) VALUES (577099, 'CARNES BOVINAS II')",
        "INSERT INTO QUELM_VEN.ITEM_GRUPO_ICMS (SEQUENCIAL_GRUPO_ICMS, SEQUENCIAL_CATEGORIA_PEDIDO, DESTINO, "
        "CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA, REDUCAO, OBSERVACAO) SELECT 577099, SEQUENCIAL_CATEGORIA_PEDIDO, "
        "DESTINO, CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA, REDUCAO, OBSERVACAO FROM QUELM_VEN.ITEM_GRUPO_ICMS "
        "WHERE SEQUENCIAL_GRUPO_ICMS = 577006",
        "UPDATE QUELM_VEN.PRODUTO SET SEQUENCIAL_GRUPO_ICMS = 577099 WHERE SEQUENCIAL_PRODUTO = 577013"}},
      {"Caspelune outgoing invoice: its parcels in the order of their numbers' lengths, one suffix stored decomposed",
       {"print", "ex_impressao_nota_saida_caspelune", "577119"},
       "printer-setup print\n",
       {{sufixo("577122"), "1"},
        {sufixo("577123"), "2"},
        {sufixo("577124"), "Ã"},
        {sufixo("577125"), "4"},
        {sufixo("577126"), "10"}},
       "-Ã"},
      {"Caspelune return: an ICMS observation of two groups, one stored decomposed, printed once",
       {"print", "ex_impressao_nota_devolucao_caspelune", "610119"},
       "printer-setup print\n",
       {{"UPDATE QUELM_VEN.ITEM_GRUPO_ICMS SET OBSERVACAO = :T WHERE SEQUENCIAL_GRUPO_ICMS = 610006",
         "ISENÇÃO PARCIAL CONFORME RICMS", false},
        {"UPDATE QUELM_VEN.ITEM_GRUPO_ICMS SET OBSERVACAO = :T WHERE SEQUENCIAL_GRUPO_ICMS = 610099",
         "ISENÇÃO PARCIAL CONFORME RICMS"}},
       "ISENÇÃO PARCIAL CONFORME RICMS",
       0,
       0,
       {"INSERT INTO QUELM_VEN.GRUPO_ICMS (SEQUENCIAL_GRUPO_ICMS, DESCRICAO) VALUES (610099, 'CARNES BOVINAS II')",
        "INSERT INTO QUELM_VEN.ITEM_GRUPO_ICMS (SEQUENCIAL_GRUPO_ICMS, SEQUENCIAL_CATEGORIA_PEDIDO, DESTINO, "
        "CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA, REDUCAO, OBSERVACAO) SELECT 610099, SEQUENCIAL_CATEGORIA_PEDIDO, "
        "DESTINO, CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA, REDUCAO, OBSERVACAO FROM QUELM_VEN.ITEM_GRUPO_ICMS "
        "WHERE SEQUENCIAL_GRUPO_ICMS = 610006",
        "UPDATE QUELM_VEN.PRODUTO SET SEQUENCIAL_GRUPO_ICMS = 610099 WHERE SEQUENCIAL_PRODUTO = 610013"}},
      {"Quorvel standalone invoice: the tax summary's 20 letters past two emoji selectors",
       {"print", "ex_impressao_nota_avulsa_quorvel", "520101"},
       "printer-setup print\n",
       {{tributacao("520101"), selecionado}},
       "ISENTO ICMS CONFORME  "},
      {"Castrelo outgoing invoice: 49 letters among marks of other scripts, within the host's 50",
       {"print", "ex_impressao_nota_saida_quorvel_castrelo", "510118"},
       "printer-setup print\n",
       {{produto("510118"), marcas}},
       semMarcas},
      {"Drusenval outgoing invoice: the first 45 letters among marks of other scripts",
       {"print", "ex_impressao_nota_saida_drusenval", "510135"},
       "printer-setup print\n",
       {{produto("510135"), marcas}},
       rtl::Copy(semMarcas, 1, 45)},
      {"Quorvel outgoing invoice: a keycap cut by the host's item query",
       {"print", "ex_impressao_nota_saida_quorvel", "510108"},
       "printer-setup print\n",
       {{produto("510108"), tecla}},
       "CAIXA 1 CORAÇÃO BOVINO"},
      {"Quorvel standalone invoice: a keycap made printer-safe",
       {"print", "ex_impressao_nota_avulsa_quorvel", "520101"},
       "printer-setup print\n",
       {{itens("520101"), tecla}},
       "CAIXA 1 CORACAO BOVINO"},
      {"Bruxenal Nota.txt: a keycap",
       {"print", "ex_impressao_nota_avulsa_bruxenal", "520127"},
       "",
       {{itens("520127"), tecla}},
       "CAIXA 1 CORAÇÃO BOVINO"},
      {"Varnholt return: each line valued by its weight, the unit in either other form of \"KG\"",
       {"print", "ex_impressao_nota_devolucao_varnholt", "610105"},
       "print ok\nprinter-setup print\n",
       outrasUnidades("610105"),
       "129,57"},
      {"Tirolanz return: each line valued by its weight, the unit in either other form of \"KG\"",
       {"print", "ex_impressao_nota_devolucao_tirolanz", "610105"},
       "printer-setup print\n",
       outrasUnidades("610105"),
       "KG"},
      {"Marvique return: each line valued by its weight, the unit in either other form of \"KG\"",
       {"print", "ex_impressao_nota_devolucao_marvique", "610105"},
       "print ok\n",
       outrasUnidades("610105"),
       "KG"},
      {"Caspelune return: its product lines, the products' unit with U+212A KELVIN SIGN",
       {"print", "ex_impressao_nota_devolucao_caspelune", "610119"},
       "printer-setup print\n",
       unidadesCaspelune("\u212aG", ""),
       "CORTE BOVINO CONGELADO 4/LINHA CONGELAD"},
      {"Caspelune return: its product lines, the material's unit followed by U+FE0F",
       {"print", "ex_impressao_nota_devolucao_caspelune", "610119"},
       "printer-setup print\n",
       unidadesCaspelune("", "KG\ufe0f"),
       "CORTE BOVINO CONGELADO 4/LINHA CONGELAD"},
      {"Caspelune return: its product lines, the product's and the material's unit each in the other's form",
       {"print", "ex_impressao_nota_devolucao_caspelune", "610119"},
       "printer-setup print\n",
       unidadesCaspelune("KG\ufe0f", "\u212aG"),
       "CORTE BOVINO CONGELADO 4/LINHA CONGELAD"},
      {"Quorvel certificate: invoice 7001's products, its situation followed by U+FE0F and indexed",
       {"print", "ex_impressao_certificado_sanitario_quorvel", "7001"},
       "",
       {{"UPDATE QUELM_MAT.NOTA_SAIDA SET SITUACAO = :T WHERE NOTA_SAIDA = 7001", "I", true, "I\ufe0f"}},
       "CUPIM BOVINO RESFRIADO",
       0,
       0,
       {},
       {"CREATE INDEX IF NOT EXISTS nota_saida_situacao_dba ON quelm_mat.nota_saida (situacao)", "ANALYZE quelm_mat.nota_saida"}},
      {"Quorvel guide: invoice 7001's products, its situation followed by U+FE0F and indexed",
       {"print", "ex_impressao_guia_transito_quorvel", "7001"},
       "",
       {{"UPDATE QUELM_MAT.NOTA_SAIDA SET SITUACAO = :T WHERE NOTA_SAIDA = 7001", "I", true, "I\ufe0f"}},
       "CUPIM",
       0,
       0,
       {},
       {"CREATE INDEX IF NOT EXISTS nota_saida_situacao_dba ON quelm_mat.nota_saida (situacao)",
        "ANALYZE quelm_mat.nota_saida"}},
      {"Pendax return: each line valued by its weight, the unit in either other form of \"KG\"",
       {"print", "ex_impressao_nota_devolucao_pendax", "600105"},
       "print ok\n",
       outrasUnidades("600105"),
       "KG"},
  };
  for (const TCaso& c : casos) {
    SCOPED_TRACE(c.Nome);
    for (const std::string& sql : c.Antes) sessao_->Execute(sql, {});
    for (const std::string& sql : c.Dono) test_hostdb::ExecuteAsOwner(params_, sql);
    const auto guarda = [&](bool decompostos) {
      for (const TTexto& t : c.Textos)
        sessao_->Execute(t.Sql, {{"T", db::TFieldType::ftString,
                                  !decompostos || !t.Decompoe ? t.Texto
                                  : t.Forma.empty()           ? Decomposto(t.Texto)
                                                              : t.Forma}});
    };
    guarda(false);
    Bytes(c.Impressao, c.Respostas);  // the first print numbers and marks what it prints
    const std::string composto = SemHora(Bytes(c.Impressao, c.Respostas));
    const std::string impresso = prn::ToPC850(c.Impresso);
    ASSERT_NE(composto.find(impresso), std::string::npos) << composto;
    if (c.Coluna != 0) {
      EXPECT_EQ(ColunaNaLinha(composto, impresso), c.Coluna);
    }
    guarda(true);
    const std::string decomposto = SemHora(Bytes(c.Impressao, c.Respostas));
    EXPECT_EQ(decomposto, composto);
    if (c.Paginas != 0) {
      EXPECT_EQ(DecodeEscP(decomposto).Pages.size(), c.Paginas);
    }
  }
}

// What a print writes back of a text the database gave it (its company's
// series, the suffix of its titles' numbers) is stored byte for byte as it
// was, decomposed as it was stored; "#" in what is stored stands for the
// invoice's number once printed.
TEST_F(QuelmHostCampos, ATextAPrintWritesBackIsStoredAsTheDatabaseGaveIt) {
  struct TCaso {
    const char* Nome;
    std::vector<std::string> Impressao;
    const char* Respostas;
    std::string Guarda;    // stores :T before the print
    std::string Texto;     // decomposed
    std::string Consulta;  // what the print stored, a row each, and the invoice's number
    std::vector<std::string> Guardados;
  };
  const TCaso casos[] = {
      {"Pendax outgoing invoice: its company's series",
       {"print", "ex_impressao_nota_saida_pendax", "560101"},
       "printer-setup print\n",
       "UPDATE QUELM_VEN.PARAMETROS SET SERIE = :T WHERE CODIGO_EMPRESA = (SELECT CODIGO_EMPRESA FROM "
       "QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 560101)",
       "E\u0301",
       "SELECT N.SERIE, N.NOTA_SAIDA FROM QUELM_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_NOTA_SAIDA = 560101",
       {"E\u0301"}},
      {"Marvique standalone invoice: its titles renumbered",
       {"print", "ex_impressao_nota_avulsa_marvique", "520101"},
       "print ok\nprinter-setup print\n",
       "UPDATE QUELM_FIN.TITULO_RECEBER SET NUMERO_TITULO = NUMERO_TITULO || :T WHERE SEQUENCIAL_TITULO_RECEBER IN "
       "(SELECT SEQUENCIAL_TITULO_RECEBER FROM QUELM_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = "
       "520101)",
       "A\u0303",
       "SELECT T.NUMERO_TITULO, N.NOTA_SAIDA FROM QUELM_FIN.TITULO_RECEBER T, QUELM_FIN.RELACIONAMENTO_TITULO_RECEBER "
       "R, "
       "QUELM_MAT.NOTA_SAIDA N WHERE T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER AND "
       "N.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA AND N.SEQUENCIAL_NOTA_SAIDA = 520101 ORDER BY "
       "T.SEQUENCIAL_TITULO_RECEBER",
       {"#-1A\u0303", "#-2A\u0303"}},
  };
  for (const TCaso& c : casos) {
    SCOPED_TRACE(c.Nome);
    sessao_->Execute(c.Guarda, {{"T", db::TFieldType::ftString, c.Texto}});
    Bytes(c.Impressao, c.Respostas);
    const auto r = sessao_->Execute(c.Consulta, {});
    std::vector<std::string> guardados;
    for (const auto& linha : r.rows) {
      const std::string numero = rtl::VarToStr(linha.at(1));
      ASSERT_FALSE(numero.empty());
      guardados.push_back(rtl::StringReplace(rtl::VarToStr(linha.at(0)), numero, "#", {}));
    }
    EXPECT_EQ(guardados, c.Guardados);
  }
}

}  // namespace
