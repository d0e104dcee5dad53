// The routines of the certificate form's unit: the consignee check, the
// line-break routine and the page frames.
#include "printing/sanitary/U_Certificado_Inspecao.h"

#include "certificado_test.h"

using namespace sanitario;

namespace {

// Here n is the length of the trimmed text, but the replacement runs over the first n characters
// of the untrimmed text. With "\r\nA" the trimmed text is "A", so n = 1 and only the CR is
// replaced; the LF stays. Each replaced character becomes one blank, so the length does not
// change.
TEST(TrocaQuebraLinha, BreaksWithinTheTrimmedLengthBecomeBlanks) {
  const struct {
    const char* texto;
    const char* resultado;
  } casos[] = {
      {"AB\r\nCD", "AB  CD"},
      {"", ""},
      {"A\r\nB\r\n", "A  B\r\n"},   // n = 4: the trailing break is beyond it
      {"\r\nA", " \nA"},           // n = 1
      {"ação\rçã", "ação çã"},     // counted in characters
  };
  for (const auto& caso : casos) EXPECT_EQ(TrocaQuebraLinha(caso.texto), caso.resultado) << caso.texto;
}

// Calls the frame routines directly, without a layout around them. A test changes session values
// first, then calls Prepara(), then alters single form fields, because Prepara() would overwrite
// earlier changes to the fields it sets.
class MolduraTest : public CertificadoTest {
 protected:
  void SetUp() override {
    CertificadoTest::SetUp();
    host->Linhas(1);
  }
  // The form as a layout leaves it before calling a frame.
  void Prepara() {
    // This is the host's own routine, not a recursion. It has to run before the form is
    // dereferenced on the next line.
    host->Prepara();
    TF_Rel_Nota_Avulsa_Certificado_Inspecao& f = *host->form;
    // Chosen to differ from the single row's weight of 1001, so the expected "1.500,500" shows
    // that the frame prints the total kept on the form.
    f.TotalPeso = 1500.5;
    f.TotalQuantidade = 12;
    // Differs from the row's own consignee, so the expectations show which of the two a frame
    // prints. The destination, in contrast, is expected from the row.
    f.ConsignatarioAnterior = "CLIENTE ANTERIOR";
    f.edSerie->SetText("3");
    f.edGrau1->SetText("0");
    f.edGrau2->SetText("GRAUS");
    f.edMeioTransporte->SetText("CAMINHAO");
    f.edNumeroLacre->SetText("L9");
    f.edVias->SetValue(2);
    f.EdtSif->SetText("88");
    // Positional values with a different number per plant: the company-data cases expect 111 from
    // Mervaso, 222 from Melkir, 333 from Orquenta and 444 from Quessamar. Reordering the fields
    // would show up as a wrong registration.
    RegistrosPlanta() = {"111", "222", "333", "444", "", ""};
  }
  void TearDown() override {
    RegistrosPlanta() = {};
    CertificadoTest::TearDown();
  }
  // Numbers use a point for thousands and a comma for decimals and are right-aligned: three
  // decimals in 15 characters for weight, two in 10 for quantity.
  const std::string kPeso = Direita("1.500,500", 15);
  const std::string kQuantidade = Direita("12,00", 10);
  // The comma comes after the 24-character field, so it keeps its column whatever the length of
  // the city's name.
  const std::string kLugar = Direita("BAURU", 24) + ",";
};

// The "differ" flag needs both consignee and destination to differ from the previous ones, and it
// is settled by the first call on a form. Later calls still refresh the current texts but leave
// the flag alone, even when both values now differ.
TEST_F(MolduraTest, VerificaConsignatarioDestinoDecidesOncePerForm) {
  host->Linhas(3);
  host->session.Linhas[1].Destino = "OUTRA - MG";
  host->session.Linhas[2].Consignatario = "OUTRO";
  host->session.Linhas[2].Destino = "OUTRA - MG";
  host->Prepara();
  TF_Rel_Nota_Avulsa_Certificado_Inspecao& f = *host->form;
  f.ConsignatarioAnterior = "MERCADO CENTRAL LTDA";
  f.DestinoAnterior = "CAMPINAS - SP";
  f.Q_Relatorio->Next();  // only the destination differs
  VerificaConsignatarioDestino(f);
  EXPECT_TRUE(f.ConsignatarioDestinoVerificado);
  EXPECT_FALSE(f.ConsignatarioDestinoDiferem);
  EXPECT_EQ(f.DestinoAtual, "OUTRA - MG");
  f.Q_Relatorio->Next();  // both differ, but the check has been made
  VerificaConsignatarioDestino(f);
  EXPECT_FALSE(f.ConsignatarioDestinoDiferem);
  EXPECT_EQ(f.ConsignatarioAtual, "OUTRO");
  f.Q_Relatorio->Next();  // at the end: the last row again
  VerificaConsignatarioDestino(f);
  EXPECT_EQ(f.ConsignatarioAtual, "OUTRO");

  // The comma operator makes Novo() finish before *host is read, so the reference belongs to the
  // host that the call leaves in place. Its form has empty previous texts, and the second row
  // therefore differs in both.
  certtest::CertificadoHost& h = (Novo(), *host);
  h.Linhas(2);
  h.session.Linhas[1].Consignatario = "OUTRO";
  h.session.Linhas[1].Destino = "OUTRA - MG";
  h.Prepara();
  h.form->Q_Relatorio->Next();
  VerificaConsignatarioDestino(*h.form);  // against empty texts: both differ
  EXPECT_TRUE(h.form->ConsignatarioDestinoDiferem);
}

// Compares the whole page, including print order: (27, 33) is expected before (26, 95). No billing
// method is set, which gives the variant without city and company names.
TEST_F(MolduraTest, MervasoOtherBillingMethod) {
  Prepara();
  ImprimeMolduraMervaso(*host->form);
  const std::vector<prn::TPlacement> expected = {
      {23, 32, "1001", C17},       {23, 60, "3", C17},          {23, 76, kPeso, C17},
      {23, 97, kQuantidade, C17},  {23, 113, "0 GRAUS", C17},    {27, 33, "MELKIR", C17},
      {26, 95, "CLIENTE ANTERIOR", C17}, {29, 35, "CAMINHAO", C17}, {29, 96, "CAMPINAS - SP", C17},
      {30, 47, "00:00", C17},      {30, 100, "L9", C17},         {31, 87, "02", C17},
      {34, 94, "09", N10},         {34, 106, "Julho", N10},      {34, 135, "2025", N10},
  };
  EXPECT_EQ(Pagina(1), expected);
}

// Combines three switches. The "differ" flag turns consignee and destination into "DIVERSOS",
// company data brings the registration and the "Rodoviário - " prefix, and with the offset of 5
// weight, quantity and temperature stand at 71, 92 and 108 instead of the 76, 97 and 113 of the
// test above.
TEST_F(MolduraTest, MervasoMetodoCWithCompanyDataDiversosAndAColumnOffset) {
  host->session.CalculoFaturamento = "METODO_C";
  host->session.ImprimeDados = 1;
  Prepara();
  host->form->ConsignatarioDestinoDiferem = true;
  host->form->DeslocamentoColuna = 5;
  ImprimeMolduraMervaso(*host->form);
  const std::vector<prn::TPlacement> expected = {
      {23, 29, "1001", C17},
      {23, 49, "3", C17},
      {23, 71, kPeso, C17},
      {23, 92, kQuantidade, C17},
      {23, 108, "0 GRAUS", C17},
      {26, 36, "BAURU - SP", C17},
      {26, 100, "FRIGORIFICO MODELO LTDA", C17},
      {28, 102, "FRIGORIFICO MODELO LTDA", C17},
      {26, 42, "BAURU - SP", C17},
      {26, 108, "FRIGORIFICO MODELO LTDA", C17},
      {27, 30, "MELKIR", C17},
      {27, 94, "DIVERSOS", C17},
      {28, 52, "S.I.F. 111", C17},
      {28, 108, "FRIGORIFICO MODELO LTDA", C17},
      {29, 44, "Rodoviário - CAMINHAO", C17},
      {29, 101, "DIVERSOS", C17},
      {30, 43, "00:00", C17},
      {30, 94, "L9", C17},
      {31, 84, "02", C17},
      {34, 92, "09", N10},
      {34, 102, "Julho", N10},
      {34, 127, "2025", N10},
  };
  EXPECT_EQ(Pagina(1), expected);
}

// Without company data, the establishment line takes its registration from the form's own field,
// 88, and not from the plant's 222. The differ flag is off, so the previous consignee is printed.
TEST_F(MolduraTest, MelkirMetodoC) {
  host->session.CalculoFaturamento = "METODO_C";
  Prepara();
  ImprimeMolduraMelkir(*host->form);
  const std::vector<prn::TPlacement> expected = {
      {23, 25, "1001", C17},
      {23, 55, "3", C17},
      {23, 71, kPeso, C17},
      {23, 92, kQuantidade, C17},
      {23, 107, "0 GRAUS", C17},
      {24, 31, "BAURU - SP", C17},
      {24, 95, "FRIGORIFICO MODELO LTDA", C17},
      {26, 97, "FRIGORIFICO MODELO LTDA", C17},
      {26, 41, "FRIGORIFICO MODELO- S.I.F 88", C17},
      {25, 28, "MELKIR", C17},
      {25, 98, "CLIENTE ANTERIOR", C17},
      {27, 30, "CAMINHAO", C17},
      {27, 92, "CAMPINAS - SP", C17},
      {28, 40, "00:00", C17},
      {28, 96, "L9", C17},
      {29, 80, "02", C17},
      {32, 25, kLugar, N10},
      {32, 77, "09", N10},
      {32, 95, "Julho", N10},
      {32, 126, "2025", N10},
  };
  EXPECT_EQ(Pagina(1), expected);
}

TEST_F(MolduraTest, MelkirOtherMethodWithCompanyData) {
  host->session.CalculoFaturamento = "METODO_A";
  host->session.ImprimeDados = 1;
  Prepara();
  host->form->ConsignatarioDestinoDiferem = true;
  ImprimeMolduraMelkir(*host->form);
  const prn::TPage& p = Pagina(1);
  EXPECT_EQ(TextoEm(p, 23, 32), "1001");
  EXPECT_EQ(TextoEm(p, 27, 103), "DIVERSOS");
  EXPECT_EQ(TextoEm(p, 27, 92), "DIVERSOS");
  EXPECT_EQ(TextoEm(p, 28, 47), "S.I.F. 222");
  EXPECT_EQ(TextoEm(p, 29, 39), "Rodoviário - CAMINHAO");
  EXPECT_EQ(TextoEm(p, 28, 35), "<none>");
  EXPECT_EQ(TextoEm(p, 29, 96), "<none>");
  EXPECT_EQ(TextoEm(p, 24, 31), "<none>");
}

// This frame prints no totals, although the form holds them. Two texts are expected at (43, 41),
// registration first and company name second, which is why the complete list is compared.
TEST_F(MolduraTest, OrquentaWithCompanyData) {
  host->session.ImprimeDados = 1;
  Prepara();
  ImprimeMolduraOrquenta(*host->form);
  const std::vector<prn::TPlacement> expected = {
      {38, 25, "1001", C17},
      {38, 83, "3", C17},
      {38, 135, "0 GRAUS", C17},
      {41, 34, "BAURU - SP", C17},
      {41, 101, "FRIGORIFICO MODELO LTDA", C17},
      {42, 103, "CLIENTE ANTERIOR", C17},
      {43, 41, "S.I.F. 333", C17},
      {43, 41, "FRIGORIFICO MODELO LTDA", C17},
      {43, 100, "FRIGORIFICO MODELO LTDA", C17},
      {44, 33, "Rodoviário - CAMINHAO", C17},
      {44, 98, "CAMPINAS - SP", C17},
      {45, 48, "00:00", C17},
      {46, 30, "L9", C17},
      {47, 99, "02", C17},
      {51, 68, kLugar, N10},
      {51, 114, "09", N10},
      {51, 125, "Julho", N10},
      {51, 151, "2025", N10},
  };
  EXPECT_EQ(Pagina(1), expected);
}

// Prints both routines into one report, one page each, and compares the pages. Company data needs
// the value 1 exactly: with 2, the registration comes from the form's field and the transport has
// no prefix.
TEST_F(MolduraTest, OrquentaGuiaIsTheSameFrame) {
  host->session.ImprimeDados = 2;  // not 1
  Prepara();
  host->form->ConsignatarioDestinoDiferem = true;
  ImprimeMolduraOrquenta(*host->form);
  host->form->RDprint1->NovaPagina();
  ImprimeMolduraOrquentaGuia(*host->form);
  EXPECT_EQ(Pagina(1), Pagina(2));
  EXPECT_EQ(TextoEm(Pagina(1), 43, 41), "FRIGORIFICO MODELO- S.I.F 88");
  EXPECT_EQ(TextoEm(Pagina(1), 44, 33), "CAMINHAO");
  EXPECT_EQ(TextoEm(Pagina(1), 42, 103), "DIVERSOS");
  EXPECT_EQ(TextoEm(Pagina(1), 44, 98), "DIVERSOS");
}

// Prepara() is the same as for the other frames, yet here the date is 05 Março 2024 where those
// print 09 Julho 2025: this frame takes its date from the invoice's issue and not from the source
// the others use.
TEST_F(MolduraTest, QuessamarPrintsTheIssueDate) {
  host->session.ImprimeDados.reset();  // no parameter row: not 1
  Prepara();
  host->form->ConsignatarioDestinoDiferem = true;
  ImprimeMolduraQuessamar(*host->form);
  const std::vector<prn::TPlacement> expected = {
      {24, 25, "1001", C17},
      {24, 55, "3", C17},
      {24, 71, kPeso, C17},
      {24, 89, kQuantidade, C17},
      {24, 107, "0 GRAUS", C17},
      {27, 28, "BAURU - SP", C17},
      {27, 88, "FRIGORIFICO MODELO LTDA", C17},
      {28, 26, "QUESSAMAR - S.I.F.: 444", C17},
      {28, 90, "DIVERSOS", C17},
      {29, 90, "FRIGORIFICO MODELO LTDA", C17},
      {29, 36, "FRIGORIFICO MODELO- S.I.F 88", C17},
      {30, 27, "CAMINHAO", C17},
      {30, 87, "DIVERSOS", C17},
      {31, 38, "00:00", C17},
      {31, 89, "L9", C17},
      {32, 78, "02", C17},
      {35, 28, kLugar, N10},
      {35, 73, "05", N10},
      {35, 96, "Março", N10},
      {35, 121, "2024", N10},
  };
  EXPECT_EQ(Pagina(1), expected);
}

// A typed establishment is printed in capitals at (29, 36), in place of the company name with
// registration 88. The company data lands on the same line from column 37 on, and two texts share
// column 103, so positions must be looked up by exact column.
TEST_F(MolduraTest, QuessamarTypedEstablishmentAndCompanyData) {
  host->session.ImprimeDados = 1;
  Prepara();
  host->form->edtEstabelecimentoOrigem->SetText("entreposto sul");
  ImprimeMolduraQuessamar(*host->form);
  const prn::TPage& p = Pagina(1);
  EXPECT_EQ(TextoEm(p, 29, 36), "ENTREPOSTO SUL");
  EXPECT_EQ(TextoEm(p, 29, 37), "BAURU - SP");
  EXPECT_EQ(TextoEm(p, 29, 47), "S.I.F. 444");
  EXPECT_EQ(Em(p, 29, 103).size(), 2u);
  EXPECT_EQ(TextoEm(p, 30, 39), "Rodoviário - CAMINHAO");
  EXPECT_EQ(TextoEm(p, 30, 27), "<none>");
}

}  // namespace
