// Every certificate on the printer's paper: the ESC/P stream that reaches the
// port declares a form long enough for every line of every page, and an
// invoice without certificate rows prints no certificate at all.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "certificado_test.h"
#include "printing/sanitary/certificados.h"
#include "tests/platform/print/escp_decoder.h"

using namespace sanitario;

namespace {

namespace fs = std::filesystem;

using TRotina = void (*)(TF_Rel_Nota_Avulsa_Certificado_Inspecao**);

// One parameter row: a layout together with the answer to the edible-product query.
struct Exportacao {
  const char* nome;
  TRotina rotina;
  double comestivel;
  // Where the frame places the year past the form's design width (line 0:
  // not there), and what it prints there on every page.
  TPos ano{};
  const char* textoAno = "";
};

const Exportacao kExportacoes[] = {
    {"quorvel", impressao_certificado_sanitario_quorvel, 1, {50, 150}, "2025"},
    {"quorvel_nao_comestivel", impressao_certificado_sanitario_quorvel, 0, {49, 150}, "2025"},
    {"quorvel_novalgo", impressao_certificado_sanitario_quorvel_novalgo, 1, {47, 150}, "2025"},
    {"quorvel_oskaveli", impressao_certificado_sanitario_quorvel_oskaveli, 1, {53, 150}, "25"},
    {"QuorvelDravo", ImpressaoCertificadoSanitarioQuorvelDravo, 1, {50, 150}, "2025"},
    {"hestowin", impressao_certificado_sanitario_hestowin, 1},
    {"hestowinnorte", impressao_certificado_sanitario_hestowinnorte, 1},
    {"saltrevo", impressao_certificado_sanitario_saltrevo, 1},
    {"altrevo", impressao_certificado_sanitario_altrevo, 1},
    {"altrevo_nao_comestivel", impressao_certificado_sanitario_altrevo, 0},
};

// GoogleTest builds the test's name from this, so each nome must be unique and consist of letters,
// digits and underscores.
std::string Nome(const ::testing::TestParamInfo<Exportacao>& i) { return i.param.nome; }

// Gives each test a directory of its own for the printer stream and the preview files.
class PapelTest : public CertificadoTest, public ::testing::WithParamInterface<Exportacao> {
 protected:
  void SetUp() override {
    CertificadoTest::SetUp();
    // The name of a parameterised test contains a slash, so this path is two levels deep, ending
    // in the case's name. The process id keeps parallel runs apart.
    pasta_ = fs::path(::testing::TempDir()) /
             ("papel-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(pasta_.parent_path());
    // Emptied before use, so a stream left by an earlier run cannot be mistaken for this one.
    fs::remove_all(pasta_);
    fs::create_directories(pasta_);
  }
  void TearDown() override {
    fs::remove_all(pasta_);
    CertificadoTest::TearDown();
  }
  fs::path pasta_;
};

// Binary mode keeps control bytes and line ends as written. A file that cannot be opened yields an
// empty string, which then fails the page count.
std::string Le(const fs::path& arquivo) {
  std::ifstream in(arquivo, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_P(PapelTest, ThePageLengthCoversEveryLineAndEachPageStartsOneFormLower) {
  host->Linhas(20);
  host->session.Comestivel = {GetParam().comestivel};
  host->Prepara();
  host->form->Memo1->SetText("MANTER CONGELADO A -18 GRAUS.");
  prn::TRDprint& rd = *host->form->RDprint1;
  const fs::path porta = pasta_ / "lpt1.prn";
  // With the print manager off, the stream goes to the named port, here an ordinary file that can
  // be read back.
  rd.UsaGerenciadorImpr = false;
  rd.PortaComunicacao = porta.string();
  rd.PreviewFolder = pasta_.string();
  rd.Dialogs.Preview = [](prn::TRDprint&, const prn::TPreviewFiles&) { return true; };  // Saltrevo previews
  GetParam().rotina(&host->formVar);
  // Copied before Fechar(), so that the decoded stream is compared with what the routine placed.
  const std::vector<prn::TPage> paginas = host->Pages();
  // Page spacing can only be observed from the second page on, hence twenty rows plus a memo.
  ASSERT_GE(paginas.size(), 2u);
  ASSERT_TRUE(rd.Fechar());

  const TDecodedEscP d = DecodeEscP(Le(porta));
  ASSERT_EQ(d.Pages.size(), paginas.size());
  const int comprimento = d.PageLength();
  EXPECT_GE(comprimento, rd.TamanhoQteLinhas);
  for (size_t i = 0; i < d.Pages.size(); ++i) {
    int ultima = 0;
    for (const prn::TPlacement& p : paginas[i]) ultima = std::max(ultima, p.Linha);
    EXPECT_LE(ultima, comprimento) << "page " << i + 1;
    // The first page starts at 0 and each later one exactly one declared form length below its
    // predecessor. A wrong length would make the print drift down the paper.
    EXPECT_EQ(d.PageStarts[i], static_cast<int>(i) * comprimento) << "page " << i + 1;
    if (GetParam().ano.Linha > 0) {
      // Before "::" only namespaces and types are looked up, so the local vector named paginas
      // does not hide the namespace.
      EXPECT_EQ(paginas::TextoEm(d.Pages[i], GetParam().ano.Linha, GetParam().ano.Coluna), GetParam().textoAno)
          << "page " << i + 1;
    }
  }
}

// The product query still gets its answer here, so the refusal is due to the missing rows. The
// single empty page is the one the report has before printing.
TEST_P(PapelTest, AnInvoiceWithoutCertificateRowsIsRefusedBeforeAnythingIsPrinted) {
  host->Linhas(0);
  host->session.Comestivel = {GetParam().comestivel};
  host->Prepara();
  TF_Rel_Nota_Avulsa_Certificado_Inspecao& f = *host->form;
  f.Memo1->SetText("OBSERVACAO");
  EXPECT_THROW(GetParam().rotina(&host->formVar), rtl::EAbort);
  ASSERT_EQ(dialogos.Shown().size(), 1u);
  EXPECT_EQ(dialogos.Shown()[0].Str(), "message error \"Erro\" \"Não há produtos para imprimir!\" [OK] -> OK");
  ASSERT_EQ(host->Pages().size(), 1u);
  EXPECT_TRUE(Pagina(1).empty());
  EXPECT_EQ(f.RDprint1->RefusalCount(), 0);
  // Nothing was written either: the report's settings and the form's fields.
  EXPECT_FALSE(f.RDprint1->OpcoesPreview.Preview);
  EXPECT_FALSE(f.ConsignatarioDestinoVerificado);
  EXPECT_EQ(f.TotalPeso, 0.0);
  EXPECT_EQ(f.ConsignatarioAnterior, "");
}

// Runs both tests once for each entry of kExportacoes.
INSTANTIATE_TEST_SUITE_P(Certificados, PapelTest, ::testing::ValuesIn(kExportacoes), Nome);

}  // namespace
