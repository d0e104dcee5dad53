// The Quorvel continuous return forms (Novalgo, Oskaveli): the carry over
// forms with its asterisks, the look-ahead that keeps the last row with the
// observation that follows it, and the hand-over of companies 4 and 5.
#include <string>

#include "framework/U_Rotinas.h"
#include "platform/rtl/sysutils.h"
#include "printing/return/rotinas.h"
#include "tests/printing/return/devolucao_fixture.h"

namespace {

using devolucao_teste::DevolucaoTest;
using notas_teste::TDevolucao;
using TRotina = void (*)(TF_Devolucao_Nota_Saida*, prn::TRDprint*);

double Soma(int n) {
  double t = 0;
  for (int i = 0; i < n; ++i) t += 10.5 * (i + 1) * (12.34 + i);
  return t;
}
// "1.234,56" (the report's number format) as a number.
double Valor(std::string texto) {
  std::string s;
  for (char c : rtl::Trim(texto))
    if (c == ',')
      s += '.';
    else if (c != '.')
      s += c;
  return std::stod(s);
}
std::string Dinheiro(double v) { return rtl::FormatFloat("##,###,##0.00", v); }

class DevolucaoContinuoTest : public DevolucaoTest {
 public:
  // Up to 20 items, one row each (a further item repeats a product and gives
  // more rows); discounts add a row each, worth nothing.
  double Devolucao(int itens, int observacao = 0, int empresa = 1, int descontos = 0) {
    TDevolucao d;
    d.Empresa = empresa;
    d.Itens = itens;
    for (int i = 0; i < descontos; ++i) d.Descontos.push_back({i % 2 ? "PR" : "CO", 1.0 + i});
    if (observacao > 0) d.Observacoes = std::string(static_cast<size_t>(observacao), 'O');
    return construtor.Devolucao(d).Id;
  }
};

struct CasoTransporte {
  const char* nome;
  TRotina rotina;
  int itens;
  int descontos;
  int pecas;  // of 141 characters
  int paginas;
  int linhaCarry;       // on page 1 (0: none)
  int linhaDeTransporte;  // on page 2
  int colunaDescricao;
  int linhaAsteriscos;
  std::vector<int> colunasAsteriscos;
};

class TransporteContinuo : public DevolucaoContinuoTest, public ::testing::WithParamInterface<CasoTransporte> {};

TEST_P(TransporteContinuo, APageThatIsFullCarriesItsTotalToTheNextWithTheHeaderAgain) {
  const CasoTransporte& c = GetParam();
  const double id = Devolucao(c.itens, c.pecas * 141, 1, c.descontos);
  Form({id});
  EXPECT_FALSE(Roda(c.rotina));
  ASSERT_EQ(Paginas(), c.paginas);
  EXPECT_TRUE(Rd().Refusals().empty());
  if (c.linhaCarry == 0) {
    EXPECT_FALSE(Contem(1, "A TRANSPORTAR"));
    return;
  }
  // The carry holds every product value printed on page 1, discounts worth nothing.
  const int colunaTotal = c.colunaDescricao == 10 ? 110 : 140;
  double pagina1 = 0;
  for (int l = 1; l < c.linhaCarry; ++l)
    if (const std::string t = Em(1, l, colunaTotal); t != "<none>" && l >= c.linhaDeTransporte) pagina1 += Valor(t);
  EXPECT_EQ(Em(1, c.linhaCarry, 10), "A TRANSPORTAR....           " + Dinheiro(pagina1));
  EXPECT_EQ(Em(2, c.linhaDeTransporte, 10), "DE TRANSPORTE....           " + Dinheiro(pagina1));
  // The carried row opens page 2 below it, its body lines starting there.
  EXPECT_NE(Em(2, c.linhaDeTransporte + 1, c.colunaDescricao), "<none>");
  EXPECT_EQ(Em(2, c.linhaDeTransporte - 1, c.colunaDescricao), "<none>");
  for (int coluna : c.colunasAsteriscos) EXPECT_EQ(Em(1, c.linhaAsteriscos, coluna), "********") << coluna;
  EXPECT_FALSE(Contem(2, "********"));
  EXPECT_EQ(Em(2, c.linhaAsteriscos, c.colunasAsteriscos.back()), rtl::FormatFloat("###,###,##0.00", Soma(c.itens)));
  EXPECT_EQ(Em(1, c.linhaAsteriscos, c.colunasAsteriscos.back()), "********");
  // The header again on page 2; the observation after the last row, never carried.
  EXPECT_EQ(Em(2, c.colunaDescricao == 10 ? 3 : 2, c.colunaDescricao == 10 ? 112 : 115), "XX");
  for (int k = 0; k < c.pecas; ++k)
    EXPECT_EQ(Em(2, c.linhaDeTransporte + 2 + k, c.colunaDescricao == 10 ? 10 : 11), std::string(141, 'O')) << k;
  EXPECT_EQ(SituacaoDevolucao(id), "I");
}

INSTANTIATE_TEST_SUITE_P(
    Formas, TransporteContinuo,
    ::testing::Values(
        CasoTransporte{"Novalgo24", impressao_nota_devolucao_quorvel_novalgo, 20, 4, 0, 1, 0, 0, 10, 0, {}},
        CasoTransporte{"Novalgo25", impressao_nota_devolucao_quorvel_novalgo, 20, 5, 0, 2, 52, 28, 10, 53,
                       {18, 45, 80, 110, 145}},
        // Row 20 and five pieces do not fit the 24 lines: the carry takes row 20's line.
        CasoTransporte{"Novalgo20Obs5", impressao_nota_devolucao_quorvel_novalgo, 20, 0, 5, 2, 47, 28, 10, 53,
                       {18, 45, 80, 110, 145}},
        CasoTransporte{"Novalgo20Obs4", impressao_nota_devolucao_quorvel_novalgo, 20, 0, 4, 1, 0, 0, 10, 0, {}},
        // The carry and the first totals row share line 52.
        CasoTransporte{"Oskaveli26", impressao_nota_devolucao_quorvel_oskaveli, 20, 6, 0, 2, 52, 27, 14, 52,
                       {19, 50, 85, 115, 145}}),
    [](const auto& i) { return std::string(i.param.nome); });

TEST_F(DevolucaoContinuoTest, TheOskaveliNumberAt69StandsOnTheLastPageOnly) {
  const double id = Devolucao(20, 0, 1, 6);
  Form({id});
  EXPECT_FALSE(Roda(impressao_nota_devolucao_quorvel_oskaveli));
  ASSERT_EQ(Paginas(), 2);
  const std::string numero = rtl::FormatFloat("000000", Um("SELECT NOTA_ENTRADA FROM QUELM_MAT.NOTA_ENTRADA N, "
                                                            "QUELM_VEN.DEVOLUCAO_CLIENTE D WHERE N.SEQUENCIAL_NOTA_"
                                                            "ENTRADA = D.SEQUENCIAL_NOTA_ENTRADA AND D.ID_DEVOLUCAO_"
                                                            "CLIENTE = " + notas_teste::Numero(id))
                                                             .AsFloat());
  EXPECT_EQ(Em(1, 69, 108), "<none>");
  EXPECT_EQ(Em(2, 69, 108), numero);
  EXPECT_EQ(Em(1, 83, 147), numero);
  EXPECT_EQ(Em(2, 83, 147), numero);
}

TEST_F(DevolucaoContinuoTest, CompaniesFourAndFiveGoToThePlantsAndAMixedSelectionIsRefused) {
  struct Caso {
    TRotina rotina;
    int empresa;
    bool aborta;
    int linhas;
  };
  for (const Caso& c : {Caso{impressao_nota_devolucao_quorvel_novalgo, 4, true, 96},
                        Caso{impressao_nota_devolucao_quorvel_oskaveli, 5, true, 96},
                        Caso{impressao_nota_devolucao_quorvel_novalgo, 1, false, 88}}) {
    SCOPED_TRACE(c.empresa);
    const double id = Devolucao(2, 0, c.empresa);
    Form({id});
    EXPECT_EQ(Roda(c.rotina), c.aborta);
    ASSERT_EQ(Rd().Reports().size(), 1u);
    EXPECT_EQ(Rd().Reports().back().Setup.Linhas, c.linhas);
  }
  const double a = Devolucao(2, 0, 4), b = Devolucao(2, 0, 1);
  Form({a, b});
  dialogos.Clear();
  EXPECT_TRUE(Roda(impressao_nota_devolucao_quorvel_novalgo));
  ASSERT_EQ(dialogos.Messages().size(), 1u);
  EXPECT_NE(dialogos.Messages()[0].find("1, 4"), std::string::npos) << dialogos.Messages()[0];
  EXPECT_TRUE(Rd().Reports().empty());
}

TEST_F(DevolucaoContinuoTest, AFailedCompanyReadIsToldAndTheContinuousFormPrints) {
  const double id = Devolucao(2);
  Form({id});
  dialogos.Clear();
  registro->Arma(TPontoFalha::Comando, "/*PRG #7956*/ NS.CODIGO_EMPRESA", 1);
  EXPECT_FALSE(Roda(impressao_nota_devolucao_quorvel_oskaveli));
  ASSERT_EQ(dialogos.Messages().size(), 1u);
  EXPECT_EQ(dialogos.Messages()[0], "Nota Fiscal não encontrada para impressão.");
  ASSERT_EQ(Rd().Reports().size(), 1u);
  EXPECT_EQ(Rd().Reports().back().Setup.Linhas, 88);
  EXPECT_EQ(SituacaoDevolucao(id), "I");
}

}  // namespace
