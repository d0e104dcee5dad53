// Text renderings of whole certificates against reviewed copies. Set
// QUELM_UPDATE_GOLDEN=1 to write the renderings instead (then review them).
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "certificado_test.h"
#include "printing/sanitary/U_Impressao_Certificado_Avulso_Hestowin.h"
#include "printing/sanitary/U_Impressao_Certificado_Avulso_Quorvel.h"

using namespace sanitario;

namespace {

// The header before each page makes a line that moves to another page show up as a difference,
// even when its text stays the same.
std::string Renderiza(const prn::TRDprint& r) {
  std::string out;
  for (int page = 1; page <= static_cast<int>(r.Pages().size()); ++page) {
    out += "---- page " + std::to_string(page) + "\n";
    for (const std::string& line : r.PageText(page)) out += line + "\n";
  }
  return out;
}

void Compara(const prn::TRDprint& r, const std::string& arquivo) {
  // The path is relative, so the test needs a working directory that holds golden/.
  const std::string path = "golden/" + arquivo;
  const std::string texto = Renderiza(r);
  // The variable's presence decides, not its value: 0 also writes. In this mode the function
  // returns before any comparison.
  if (std::getenv("QUELM_UPDATE_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << texto;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path;
  std::stringstream esperado;
  esperado << in.rdbuf();
  EXPECT_EQ(texto, esperado.str()) << path;
}

class GoldenTest : public CertificadoTest {
 protected:
  // The form fields get fixed values, the time included, so that two runs render the same text.
  void Prepara(int linhas, const std::string& obs) {
    host->Linhas(linhas);
    host->Prepara();
    TF_Rel_Nota_Avulsa_Certificado_Inspecao& f = *host->form;
    f.Memo1->SetText(obs);
    f.edGrau1->SetText("-18");
    f.edPlaca->SetText("ABC1D23");
    f.edNumeroLacre->SetText("445566");
    f.AdrockDateTimeEdit3->SetTime(rtl::EncodeTime(16, 20, 0, 0));
  }
};

TEST_F(GoldenTest, QuorvelEdible) {
  Prepara(3, "MANTER CONGELADO A -18 GRAUS. TRANSPORTE EM VEICULO FRIGORIFICADO.");
  impressao_certificado_sanitario_quorvel(&host->formVar);
  Compara(*host->form->RDprint1, "quorvel_comestivel.txt");
}

TEST_F(GoldenTest, HestowinTwoPages) {
  // The page count is not asserted on its own: the second page is checked through the "---- page
  // 2" header in the stored text.
  Prepara(13, "MANTER CONGELADO A -18 GRAUS.");
  impressao_certificado_sanitario_hestowin(&host->formVar);
  Compara(*host->form->RDprint1, "hestowin.txt");
}

}  // namespace
