// The Quorvel-design return forms: the company hand-over of the dispatchers,
// the item limits counted before anything is printed, the return-status
// guard and the printer setup, and each form's own places.
#include "framework/U_Rotinas.h"
#include "platform/rtl/sysutils.h"
#include "printing/return/rotinas.h"
#include "tests/printing/return/devolucao_fixture.h"

namespace {

using devolucao_teste::DevolucaoTest;
using notas_teste::TCliente;
using notas_teste::TDevolucao;
using TRotina = void (*)(TF_Devolucao_Nota_Saida*, prn::TRDprint*);

// Linhas and Colunas read the last report, so at least one must exist when they are called. They
// are const, and so is Rd, which they go through.
class DevolucaoQuorvelTest : public DevolucaoTest {
 public:
  double Devolucao(int empresa, int itens = 2) {
    TDevolucao d;
    d.Empresa = empresa;
    d.Itens = itens;
    return construtor.Devolucao(d).Id;
  }
  int Linhas() const { return Rd().Reports().back().Setup.Linhas; }
  int Colunas() const { return Rd().Reports().back().Setup.Colunas; }
  prn::TRDprint& Rd() const { return *form->RDprint1; }
};

TEST_F(DevolucaoQuorvelTest, TheDispatchersHandTheSelectionToThePlantOfItsCompany) {
  // The page size and the place of the XX show which form did the printing, since the dispatcher
  // itself leaves no trace on the page.
  struct Caso {
    const char* nome;
    TRotina rotina;
    int empresa;  // 0: a return that refers to no outgoing invoice
    bool aborta;
    int linhas, colunas;
    int linhaXX, colunaXX;
  };
  // Through the Quorvel dispatcher, companies 4 and 5 go to forms of 96 by 150 and the call ends
  // in an abort; company 1, or no company, stays on the 86 by 160 form. The continuous dispatcher
  // keeps 96 by 150 throughout, returns normally, and prints company 1 with the XX where company 5
  // has it.
  const Caso casos[] = {
      {"Quorvel, company 4", impressao_nota_devolucao_quorvel, 4, true, 96, 150, 3, 100},
      {"Quorvel, company 5", impressao_nota_devolucao_quorvel, 5, true, 96, 150, 2, 85},
      {"Quorvel, company 0", impressao_nota_devolucao_quorvel, 0, false, 86, 160, 6, 116},
      {"Quorvel, company 1", impressao_nota_devolucao_quorvel, 1, false, 86, 160, 6, 116},
      {"continuous, company 4", impressao_nota_devolucao_quorvel_continuo, 4, false, 96, 150, 3, 100},
      {"continuous, company 5", impressao_nota_devolucao_quorvel_continuo, 5, false, 96, 150, 2, 85},
      {"continuous, company 1", impressao_nota_devolucao_quorvel_continuo, 1, false, 96, 150, 2, 85},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Company 0 cannot be built as such. The return is built for company 1, and the row that ties
    // it to an outgoing invoice is deleted below, once Executa has written it.
    const double id = Devolucao(c.empresa == 0 ? 1 : c.empresa);
    construtor.Executa(*session);
    if (c.empresa == 0)
      Sql("DELETE FROM QUELM_VEN.DEVOLUCAO_CLIENTE_NOTA WHERE ID_DEVOLUCAO_CLIENTE = " + notas_teste::Numero(id));
    Form({id});
    EXPECT_EQ(Roda(c.rotina), c.aborta);
    // Exactly one report: a dispatcher that handed over and then went on to print its own form
    // would leave two.
    ASSERT_EQ(Rd().Reports().size(), 1u);
    EXPECT_EQ(Linhas(), c.linhas);
    EXPECT_EQ(Colunas(), c.colunas);
    EXPECT_EQ(Em(1, c.linhaXX, c.colunaXX), "XX");
    // Marked in each case, also where the call ended in an abort, because the hand-over had
    // already printed it.
    EXPECT_EQ(SituacaoDevolucao(id), "I");
  }
}

TEST_F(DevolucaoQuorvelTest, TheDispatchersRefuseASelectionOfTwoCompaniesBeforeAnythingIsOpened) {
  for (TRotina rotina : {impressao_nota_devolucao_quorvel, impressao_nota_devolucao_quorvel_continuo}) {
    const double a = Devolucao(4), b = Devolucao(5);
    Form({a, b});
    // The loop runs twice on one fixture. Without this the second refusal would be counted
    // together with the first.
    dialogos.Clear();
    EXPECT_TRUE(Roda(rotina));
    // Stops the test when there is no message, since the next line reads the first one.
    ASSERT_EQ(dialogos.Messages().size(), 1u);
    EXPECT_NE(dialogos.Messages()[0].find("4, 5"), std::string::npos) << dialogos.Messages()[0];
    EXPECT_TRUE(Rd().Reports().empty());
    EXPECT_FALSE(Rd().Aberto());
    EXPECT_EQ(SituacaoDevolucao(a), "G");
  }
}

// Counted lines: item rows plus the pieces of the entry invoice's
// observation. Every selected return is counted first; one over the limit
// drops the report and marks none, and the component opens again.
TEST_F(DevolucaoQuorvelTest, AReturnOverItsFormsLimitIsRefusedBeforeAnythingIsPrintedOrMarked) {
  struct Caso {
    const char* nome;
    TRotina rotina;
    int itens, descontos, observacao;
    bool recusa;
  };
  // The cases sit on the edge of each limit. Castrelo takes 20 lines and cuts the observation at
  // 122 characters: 19 rows and 122 characters make 20, while 123 characters need a second piece
  // and make 21. Ulmacenta takes 13, and 142 characters on top of 12 rows go over it. A discount
  // counts as a row, so 20 products and 1 discount are 21 for Drusenval.
  const Caso casos[] = {
      {"Castrelo, 20 rows", impressao_nota_devolucao_quorvel_castrelo, 20, 0, 0, false},
      {"Castrelo, 19 rows and 123 characters", impressao_nota_devolucao_quorvel_castrelo, 19, 0, 123, true},
      {"Castrelo, 19 rows and 122 characters", impressao_nota_devolucao_quorvel_castrelo, 19, 0, 122, false},
      {"Ulmacenta, 13 rows", ImpressaoNotaDevolucaoUlmacenta, 13, 0, 0, false},
      {"Ulmacenta, 12 rows and 142 characters", ImpressaoNotaDevolucaoUlmacenta, 12, 0, 142, true},
      {"Drusenval, 21 rows", impressao_nota_devolucao_drusenval, 20, 1, 0, true},
      {"Pelvo, 20 rows", ImpressaoNotaDevolucaoPelvo, 20, 0, 0, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // A return within every limit first: it is not marked either.
    const double antes = Devolucao(1, 1);
    TDevolucao d;
    d.Itens = c.itens;
    for (int i = 0; i < c.descontos; ++i) d.Descontos.push_back({"PR", 1.0});
    if (c.observacao > 0) d.Observacoes = std::string(static_cast<size_t>(c.observacao), 'O');
    const double id = construtor.Devolucao(d).Id;
    // The return within the limit stands first in the selection, so a form that counted each
    // return only when its turn came would already have printed this one.
    Form({antes, id});
    dialogos.Clear();
    EXPECT_EQ(Roda(c.rotina), c.recusa);
    if (c.recusa) {
      EXPECT_EQ(dialogos.Messages(), (std::vector<std::string>{"A nota possui mais itens que o permitido!"}));
      EXPECT_TRUE(Rd().Reports().empty());
      EXPECT_FALSE(Rd().Aberto());
      EXPECT_EQ(SituacaoDevolucao(antes), "G");
      EXPECT_EQ(SituacaoDevolucao(id), "G");
      // A successful Abrir shows that the refusal left the component closed and usable. Descartar
      // then drops the report opened for this check.
      EXPECT_EQ(Rd().Abrir(), 1);
      Rd().Descartar();
    } else {
      EXPECT_TRUE(dialogos.Messages().empty());
      // One page for each return, so the one at its limit still fits on a single page.
      EXPECT_EQ(Paginas(), 2);
      EXPECT_EQ(SituacaoDevolucao(id), "I");
    }
  }
}

TEST_F(DevolucaoQuorvelTest, NothingChangesForAPrintedReturnAPreviewOrACancelledSetup) {
  struct Caso {
    const char* nome;
    std::string situacao;
    prn::TSetupResposta resposta;
  };
  const Caso casos[] = {
      {"return printed", "I", prn::TSetupResposta::Confirmar},
      {"return cancelled", "C", prn::TSetupResposta::Confirmar},
      {"preview chosen in the setup", "G", prn::TSetupResposta::Visualizar},
      {"setup cancelled", "G", prn::TSetupResposta::Cancelar},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TDevolucao d;
    d.Situacao = c.situacao;
    // The number is above the starting sequence of 1000, so a mark made by mistake would also
    // raise the sequence.
    d.NumeroEntrada = 1500;
    const double id = construtor.Devolucao(d).Id;
    Form({id});
    setup = {c.resposta};
    // Cancelling the setup ends this routine in an abort, whereas the Pendax form returns normally
    // from a cancelled dialog.
    EXPECT_EQ(Roda(impressao_nota_devolucao_drusenval), c.resposta == prn::TSetupResposta::Cancelar);
    EXPECT_EQ(SituacaoDevolucao(id), c.situacao);
    EXPECT_TRUE(NumeroGravado(id).IsNull());
    EXPECT_EQ(Sequencia(1), 1000);
    if (c.resposta != prn::TSetupResposta::Cancelar) {
      // The number is still printed on the page in the cases that store nothing, taken from the
      // entry invoice.
      EXPECT_EQ(Em(1, 6, 113), "001500");
    }
  }
}

// The property chosen on the form replaces the client's address lines; the
// name, CNPJ and telephone stay the client's.
TEST_F(DevolucaoQuorvelTest, ThePropertyChosenOnTheFormIsTheAddressOfTheClientBlock) {
  const double id = Devolucao(5);
  const double p = construtor.Propriedade("ESTRADA D'AVILA, KM 4", "TUPA");
  Form({id});
  form->IdPropriedadeRural = p;
  ASSERT_FALSE(Roda(impressao_nota_devolucao_quorvel_bruvane));
  EXPECT_EQ(Em(1, 12, 5), "ESTRADA D'AVILA, KM 4");
  EXPECT_EQ(Em(1, 13, 81), "0");
  EXPECT_EQ(Em(1, 14, 5), "TUPA");
  EXPECT_EQ(Em(1, 13, 103), "16400-000");
  // The registration comes from the property as well; the client's own is 244.112.380.118.
  EXPECT_EQ(Em(1, 15, 92), "123.456.789");
  EXPECT_EQ(Em(1, 11, 88), "12.345.678/0001-95");
  EXPECT_EQ(Em(1, 15, 61), "(19) 3226-4400");
  // Searches for the part after the apostrophe, so one check catches the address in a command's
  // text however the quote was written.
  for (const std::string& c : registro->Comandos) EXPECT_EQ(c.find("AVILA"), std::string::npos) << c;
}

TEST_F(DevolucaoQuorvelTest, EachFormPrintsTheReturnWhereItsPaperHasTheFields) {
  struct Caso {
    const char* nome;
    TRotina rotina;
    struct Texto {
      int linha, coluna;
      std::string texto;
    };
    std::vector<Texto> textos;
  };
  // Six digits in a field of 7, so the expected text starts with a blank. Ulmacenta prints the
  // bare code and is compared with "800010" instead.
  const std::string produto1 = AlinhaDireitaNota("800010", 7);
  const Caso casos[] = {
      {"Castrelo",
       impressao_nota_devolucao_quorvel_castrelo,
       {{22, 6, produto1},
        {22, 16, "CORTE BOVINO CONGELADO 1"},
        {25, 16, "DESCONTO PROMOCIONAL.....:  2.00%"},
        {26, 16, "DESCONTO CONCEDIDO.......:  1.50%"},
        {27, 16, "12.00%"},
        {29, 16, std::string(122, 'O')},
        {30, 16, "OO"},
        {43, 75, "0,00"},
        {48, 5, "O PROPRIO"},
        {55, 5, "ENTRADA DEVOLUCAO REFERENTE A:"},
        {72, 9, produto1},
        {75, 9, "<none>"}}},
      {"Bruvena",
       impressao_nota_devolucao_quorvel_bruvane,
       {{21, 6, produto1}, {39, 75, "0,00"}, {51, 5, "ENTRADA DEVOLUCAO REFERENTE A:"}, {72, 9, "<none>"}}},
      {"Quorvel", impressao_nota_devolucao_quorvel, {{33, 1, produto1}, {33, 69, "0202."}, {72, 2, "ENTRADA DEVOLUCAO REFERENTE A:"}}},
      {"Ulmacenta", ImpressaoNotaDevolucaoUlmacenta, {{22, 1, "800010"}, {22, 9, "CORTE BOVINO CONGELADO 1"}, {41, 85, "0,00"}}},
      {"Drusenval", impressao_nota_devolucao_drusenval, {{29, 12, produto1}, {36, 22, std::string(124, 'O')}, {72, 12, "ENTRADA DEVOLUCAO REFERENTE A:"}}},
      {"Pelvo", ImpressaoNotaDevolucaoPelvo, {{26, 11, produto1}, {74, 12, "ENTRADA DEVOLUCAO REFERENTE A:"}, {1, 127, "<any>"}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TDevolucao d;
    d.Itens = 3;
    d.Descontos = {{"PR", 2.0}, {"CO", 1.5}, {"ES", 3.0}, {"XX", 12.0}};
    d.Observacoes = std::string(124, 'O');
    const double id = construtor.Devolucao(d).Id;
    Form({id});
    ASSERT_FALSE(Roda(c.rotina));
    for (const auto& t : c.textos) {
      // "<any>" asks only that something is printed at the place, for a text the case does not
      // fix.
      if (t.texto == "<any>")
        EXPECT_NE(Em(1, t.linha, t.coluna), "<none>") << t.linha << "/" << t.coluna;
      else
        EXPECT_EQ(Em(1, t.linha, t.coluna), t.texto) << t.linha << "/" << t.coluna;
    }
    // The message part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Rd().Refusals().empty()) << Rd().Refusals().front().Texto;
  }
}

}  // namespace
