// The Varnholt and Tirolanz return forms: the carry after every full sheet,
// the last one included, and the count of the full sheets, the
// foreign client's document, the nature code, the carrier's document as
// stored when it has no digits, the ICMS observations and the marking.
#include <string>
#include <vector>

#include "platform/rtl/sysutils.h"
#include "printing/return/rotinas.h"
#include "tests/printing/return/dados_devolucoes_2.h"
#include "tests/printing/return/devolucao_fixture.h"
#include "tests/support/paginas.h"

namespace {

using devolucao_teste::DevolucaoTest;
using notas_teste::TCliente;
using notas_teste::TDevolucao;

class DevolucaoVarnholtTest : public DevolucaoTest {
 public:
  double Devolucao(int itens, TCliente cliente = TCliente::Juridica, bool transportadora = false,
                   const std::string& entrada = "A") {
    TDevolucao d;
    d.Itens = itens;
    d.Cliente = cliente;
    d.Transportadora = transportadora;
    d.SituacaoEntrada = entrada;
    return construtor.Devolucao(d).Id;
  }
  void Complementa() {
    construtor.Executa(*session);
    for (const std::string& s : devolucao_teste::ComplementoDevolucoes2(800000)) Sql(s);
  }
  bool Varnholt(double id) {
    Complementa();
    Form({id});
    dialogos.AnswerPrint(true);
    return Roda(impressao_nota_devolucao_varnholt);
  }
  // The host's preview switched off: the form shows it anyway.
  bool Tirolanz(double id) {
    Complementa();
    Form({id});
    Rd().OpcoesPreview.Preview = false;
    return Roda(impressao_nota_devolucao_tirolanz);
  }
  void Apaga(double id) {
    Sql("DELETE FROM QUELM_VEN.DEVOLUCAO_CLIENTE WHERE ID_DEVOLUCAO_CLIENTE = " + notas_teste::Numero(id));
  }
  // Whether one of the texts at a position is `texto`.
  bool Tem(int pagina, int linha, int coluna, const std::string& texto) const {
    for (const prn::TPlacement& p : paginas::Em(Pagina(pagina), linha, coluna))
      if (p.Texto == texto) return true;
    return false;
  }
  static std::string Folha(int pagina, int paginas, bool continua, const std::string& prefixo = "Folha ") {
    return prefixo + rtl::FormatFloat("00", pagina) + " / " + rtl::FormatFloat("00", paginas) +
           (continua ? " - Continua..." : "");
  }
};

// Rows at and around every full sheet (11 a sheet, a continued one after its
// "DE TRANSPORTE" line), read back sheet by sheet: the carry follows every
// full sheet, the last one included, so a continued return whose last row
// fills its sheet gets one more with the totals alone and no "DE TRANSPORTE"
// line; the sheet count is that of the full sheets, which that last one
// repeats.
TEST_F(DevolucaoVarnholtTest, ElevenRowsASheetCarriedAfterEveryFullSheetTheLastOneIncluded) {
  struct Caso {
    int itens;
    std::vector<int> porFolha;  // rows on each sheet
  };
  const Caso casos[] = {{10, {10}},         {11, {11}},         {12, {11, 1}},         {21, {11, 10}},
                        {22, {11, 11, 0}},  {23, {11, 11, 1}},  {32, {11, 11, 10}},    {33, {11, 11, 11, 0}},
                        {34, {11, 11, 11, 1}}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.itens);
    const double id = Devolucao(c.itens);
    ASSERT_FALSE(Varnholt(id));
    const int folhas = static_cast<int>(c.porFolha.size());
    ASSERT_EQ(Paginas(), folhas);
    EXPECT_TRUE(Rd().Refusals().empty());
    const int contadas = (c.itens + 10) / 11;
    for (int p = 1; p <= folhas; ++p) {
      SCOPED_TRACE("sheet " + std::to_string(p));
      const bool ultima = p == folhas;
      EXPECT_NE(Em(p, 6, 70), "<none>");
      const int n = c.porFolha[static_cast<std::size_t>(p) - 1];
      if (p > 1) {
        EXPECT_EQ(Em(p, 25, 8), n > 0 ? "DE TRANSPORTE" + std::string(43, '.') : "<none>");
      }
      const int primeira = p == 1 ? 25 : 26;
      for (int l = primeira; l < primeira + n; ++l) EXPECT_NE(Em(p, l, 2), "<none>") << l;
      for (int l = primeira + n; l <= 37; ++l) EXPECT_EQ(Em(p, l, 2), "<none>") << l;
      if (!ultima) {
        // A continued sheet's eleventh row puts the carry on the authorisation line.
        const int carry = primeira + n;
        EXPECT_TRUE(Tem(p, carry, 8, "A TRANSPORTAR" + std::string(43, '.'))) << carry;
        EXPECT_EQ(Em(p, 65, 13), Folha(p, contadas, true));
        EXPECT_EQ(Em(p, 47, 2), std::string(10, '*'));
        EXPECT_EQ(Em(p, 69, 71), Em(folhas, 69, 71));
        if (c.porFolha[static_cast<std::size_t>(p)] > 0) {
          EXPECT_EQ(rtl::Trim(Em(p, carry, 66)), rtl::Trim(Em(p + 1, 25, 65)));
        }
      } else {
        EXPECT_FALSE(Contem(p, "A TRANSPORTAR"));
        EXPECT_EQ(Em(p, 65, 13), folhas > 1 ? Folha(contadas, contadas, false) : "<none>");
        EXPECT_NE(Em(p, 47, 70), std::string(10, '*'));
      }
    }
    EXPECT_EQ(SituacaoDevolucao(id), "I");
    Apaga(id);
  }
}

TEST_F(DevolucaoVarnholtTest, TheClientsDocumentNatureAndCarrierPrintAsTheFormWantsThem) {
  struct Caso {
    TCliente cliente;
    bool comTransportadora;
    const char* cnpjTransportadora;  // nullptr: the builder's
    const char *documento, *inscricao, *transportadora, *impresso;
    bool pesoBruto;
  };
  for (const Caso& c : {Caso{TCliente::Exterior, false, nullptr, "00.000.000/0000-00", "ISENTO", "O PROPRIO", "", true},
                        Caso{TCliente::Juridica, true, nullptr, "12.345.678/0001-95", "244.112.380.118",
                             "TRANSPORTES RODOFRIO LTDA", "04.221.873/0001-50", false},
                        Caso{TCliente::Fisica, true, "ISENTO", "123.456.789-09", "ISENTO", "TRANSPORTES RODOFRIO LTDA",
                             "ISENTO", false},
                        Caso{TCliente::Juridica, true, ".", "12.345.678/0001-95", "244.112.380.118",
                             "TRANSPORTES RODOFRIO LTDA", ".", false}}) {
    SCOPED_TRACE(c.documento + std::string(" / ") + c.impresso);
    const double id = Devolucao(2, c.cliente, c.comTransportadora);
    construtor.Executa(*session);
    if (c.cnpjTransportadora)
      Sql(std::string("UPDATE QUELM_VEN.TRANSPORTADORA SET CGC = '") + c.cnpjTransportadora + "'");
    Sql("UPDATE QUELM_MAT.NOTA_ENTRADA SET CODIGO_NATUREZA_OPERACAO = '5202'");
    ASSERT_FALSE(Varnholt(id));
    EXPECT_EQ(Em(1, 14, 53), c.documento);
    EXPECT_EQ(Em(1, 18, 53), c.inscricao);
    EXPECT_EQ(Em(1, 11, 28), "5.202");
    EXPECT_EQ(Em(1, 52, 2), c.transportadora);
    EXPECT_EQ(Em(1, 52, 65), *c.impresso ? c.impresso : "<none>");
    EXPECT_EQ(Em(1, 56, 56) != "<none>", c.pesoBruto);
    EXPECT_EQ(SituacaoDevolucao(id), "I");
    Apaga(id);
  }
}

// The ICMS observations follow the referenced invoice (line 62 after one)
// only when the products' total and the ICMS base differ.
TEST_F(DevolucaoVarnholtTest, TheIcmsObservationsFollowTheReferencedInvoicesWhenTheBaseDiffers) {
  for (const bool base : {false, true}) {
    SCOPED_TRACE(base);
    const double id = Devolucao(2);
    construtor.Executa(*session);
    if (base) Sql("UPDATE QUELM_MAT.TRIBUTACAO_ENTRADA SET BASE_CALCULO = 1");
    ASSERT_FALSE(Varnholt(id));
    EXPECT_EQ(Em(1, 59, 2), "ENTRADA DEVOLUCAO REFERENTE A:");
    EXPECT_EQ(Em(1, 60, 2).rfind("NOTA FISCAL Nro. ", 0), 0u);
    EXPECT_EQ(Em(1, 62, 2), base ? "ICMS 12% CONFORME RICMS" : "<none>");
    Apaga(id);
  }
}

TEST_F(DevolucaoVarnholtTest, OnlyADeliveredReturnWhoseEntryIsNeitherPrintedNorCancelledIsMarked) {
  struct Caso {
    std::string entrada;
    bool imprime;
    std::string situacao;
  };
  for (const Caso& c : {Caso{"A", true, "I"}, Caso{"I", true, "G"}, Caso{"C", true, "G"}, Caso{"A", false, "G"}}) {
    SCOPED_TRACE(c.entrada + (c.imprime ? "" : " declined"));
    const double id = Devolucao(2, TCliente::Juridica, false, c.entrada);
    Complementa();
    Form({id});
    dialogos.AnswerPrint(c.imprime);
    const double numero =
        Um("SELECT NOTA_ENTRADA FROM QUELM_MAT.NOTA_ENTRADA N, QUELM_VEN.DEVOLUCAO_CLIENTE D "
           "WHERE N.SEQUENCIAL_NOTA_ENTRADA = D.SEQUENCIAL_NOTA_ENTRADA AND D.ID_DEVOLUCAO_CLIENTE = " +
           notas_teste::Numero(id))
            .AsFloat();
    ASSERT_FALSE(Roda(impressao_nota_devolucao_varnholt));
    EXPECT_EQ(Paginas(), c.imprime ? 1 : 0);
    EXPECT_EQ(SituacaoDevolucao(id), c.situacao);
    if (c.situacao == "I") {
      EXPECT_EQ(NumeroGravado(id).AsFloat(), numero);
    }
    EXPECT_FALSE(registro->InTransaction());
    Apaga(id);
  }
}

// Tirolanz: 15 rows a sheet, the same carry after every full sheet, the sheet
// number at the foot without the word; the preview is always shown.
TEST_F(DevolucaoVarnholtTest, TirolanzCarriesAfterEveryFifteenRowsAndAlwaysShowsItsPreview) {
  struct Caso {
    int itens;
    std::vector<int> porFolha;  // rows on each sheet
  };
  const Caso casos[] = {{14, {14}},        {15, {15}},        {16, {15, 1}},        {29, {15, 14}},
                        {30, {15, 15, 0}}, {31, {15, 15, 1}}, {45, {15, 15, 15, 0}}, {46, {15, 15, 15, 1}}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.itens);
    const double id = Devolucao(c.itens);
    ASSERT_FALSE(Tirolanz(id));
    EXPECT_TRUE(Rd().OpcoesPreview.Preview);
    const int folhas = static_cast<int>(c.porFolha.size());
    ASSERT_EQ(Paginas(), folhas);
    EXPECT_TRUE(Rd().Refusals().empty());
    const int contadas = (c.itens + 14) / 15;
    EXPECT_NE(Em(1, 32, 69), "<none>");
    EXPECT_NE(Em(1, 32, 103), "<none>");
    for (int p = 1; p <= folhas; ++p) {
      SCOPED_TRACE("sheet " + std::to_string(p));
      const bool ultima = p == folhas;
      EXPECT_EQ(Sobreposta(Pagina(p)), "");
      const int n = c.porFolha[static_cast<std::size_t>(p) - 1];
      if (p > 1) {
        EXPECT_EQ(Em(p, 32, 8), n > 0 ? "DE TRANSPORTE" + std::string(43, '.') : "<none>");
      }
      const int primeira = p == 1 ? 32 : 33;
      for (int l = primeira; l < primeira + n; ++l) EXPECT_NE(Em(p, l, 1), "<none>") << l;
      for (int l = primeira + n; l <= 48; ++l) EXPECT_EQ(Em(p, l, 1), "<none>") << l;
      EXPECT_NE(Em(p, 90, 151), "<none>");
      if (!ultima) {
        EXPECT_EQ(Em(p, primeira + n, 8), "A TRANSPORTAR" + std::string(43, '.'));
        EXPECT_EQ(Em(p, 89, 153), Folha(p, contadas, false, ""));
        EXPECT_EQ(Em(p, 90, 151), Em(folhas, 90, 151));
        EXPECT_EQ(Em(p, 60, 3), std::string(10, '*'));
      } else {
        EXPECT_FALSE(Contem(p, "A TRANSPORTAR"));
        EXPECT_EQ(Em(p, 89, 153), folhas > 1 ? Folha(contadas, contadas, false, "") : "<none>");
      }
    }
    // Seen in the preview, not printed from it: nothing marked.
    EXPECT_EQ(SituacaoDevolucao(id), "G");
    Apaga(id);
  }
}

}  // namespace
