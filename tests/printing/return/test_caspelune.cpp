// The Caspelune return form: a new return numbered once and stored at once,
// marked and its lots stamped only after delivery; the referenced invoices
// named in a bound line (none when there are none); each return's own rural
// property; and the carry at every full sheet.
#include <string>

#include "platform/rtl/sysutils.h"
#include "printing/kit/transacao.h"
#include "printing/return/rotinas.h"
#include "tests/printing/return/dados_devolucoes_2.h"
#include "tests/printing/return/devolucao_fixture.h"

namespace {

using devolucao_teste::DevolucaoTest;
using notas_teste::Numero;
using notas_teste::TChavesDevolucao;
using notas_teste::TDevolucao;

// Runs the Caspelune return routine on rows made by the fixture builder, then compares the printed
// sheets and the tables with what is expected. A test creates its returns with Devolucao, may give
// them stock lots with Lotes, and then calls Imprime, which prepares the database and form through
// Prepara before it runs the routine. The builder, session, form and registro come from the base
// fixture and are shared by all steps of a test. Tests that loop over cases delete returns and
// lots at the end of a pass, so that one case does not see the rows of another.
class DevolucaoCaspeluneTest : public DevolucaoTest {
 public:
  // The entry invoice is given status 'A', so the tests that need another one, such as 'C', fill
  // in a TDevolucao themselves. The returned keys serve to find the return, its entry invoice and
  // its outgoing invoice later.
  TChavesDevolucao Devolucao(int itens, const std::string& situacao = "G") {
    TDevolucao d;
    d.Itens = itens;
    d.Situacao = situacao;
    d.SituacaoEntrada = "A";
    return construtor.Devolucao(d);
  }
  // The builder's commands run first, because the complement and the setting work on the database
  // they fill. CONTROLA_FORMULARIO is written on every call, so a value set by a test beforehand
  // is lost; it has to come in through controla. Tests that must act between the preparation and
  // the run call this directly instead of Imprime.
  void Prepara(const std::vector<double>& ids, int controla = 0) {
    construtor.Executa(*session);
    for (const std::string& s : devolucao_teste::ComplementoDevolucoes2(800000)) Sql(s);
    Sql("UPDATE QUELM.CONFIG_QUELM SET CONTROLA_FORMULARIO = " + std::to_string(controla));
    Form(ids);
  }
  // Passes on the result of Roda: the tests that print expect false, and the one that finds the
  // host's transaction open expects true.
  bool Imprime(const std::vector<double>& ids, bool preview = false, int controla = 0) {
    Prepara(ids, controla);
    Rd().OpcoesPreview.Preview = preview;
    return Roda(impressao_nota_devolucao_caspelune);
  }
  // One stock lot per item of the return, its document empty.
  void Lotes(double id, double primeiro) {
    // The inserts below select from the item rows, so the builder's commands must have run by now;
    // otherwise they would find no items and add no lots.
    construtor.Executa(*session);
    Sql("INSERT INTO QUELM_VEN.CONTA_CORRENTE_PRODUTO (SEQUENCIAL_CONTA_CORRENTE) "
        "SELECT " +
        Numero(primeiro) +
        " + I.ID_DEVOLUCAO_CLIENTE_ITEM FROM QUELM_VEN.DEVOLUCAO_CLIENTE_ITEM I, "
        "QUELM_VEN.DEVOLUCAO_CLIENTE_NOTA D WHERE I.ID_DEVOLUCAO_CLIENTE_NOTA = D.ID_DEVOLUCAO_CLIENTE_NOTA "
        "AND D.ID_DEVOLUCAO_CLIENTE = " +
        Numero(id));
    // Uses the same sum of primeiro and item key as the insert above, which is what joins each
    // item to its own lot.
    Sql("INSERT INTO QUELM_VEN.DEVOLUCAO_CLIENTE_ITEM_LOTE (ID_DEVOLUCAO_CLIENTE_ITEM, SEQUENCIAL_CONTA_CORRENTE) "
        "SELECT I.ID_DEVOLUCAO_CLIENTE_ITEM, " +
        Numero(primeiro) +
        " + I.ID_DEVOLUCAO_CLIENTE_ITEM "
        "FROM QUELM_VEN.DEVOLUCAO_CLIENTE_ITEM I, QUELM_VEN.DEVOLUCAO_CLIENTE_NOTA D "
        "WHERE I.ID_DEVOLUCAO_CLIENTE_NOTA = D.ID_DEVOLUCAO_CLIENTE_NOTA AND D.ID_DEVOLUCAO_CLIENTE = " +
        Numero(id));
  }
  // The documents of the return's lots, "a,b" in order (NULL as "-").
  std::string Documentos(double primeiro) {
    db::ResultSet r = session->Execute(
        "SELECT DOCUMENTO FROM QUELM_VEN.CONTA_CORRENTE_PRODUTO WHERE SEQUENCIAL_CONTA_CORRENTE > " + Numero(primeiro) +
            " AND SEQUENCIAL_CONTA_CORRENTE < " + Numero(primeiro + 100000) + " ORDER BY SEQUENCIAL_CONTA_CORRENTE",
        {});
    std::string s;
    for (const auto& row : r.rows) s += (s.empty() ? "" : ",") + (row[0].IsNull() ? "-" : row[0].AsString());
    return s;
  }
  // The line at column 2 holding the text, or 0.
  int LinhaCom(int pagina, const std::string& texto) const {
    // The whole text must match, not a part of it, and the first match on the page wins.
    for (const prn::TPlacement& p : Pagina(pagina))
      if (p.Coluna == 2 && p.Texto == texto) return p.Linha;
    return 0;
  }
};

// The preview pass comes first and must leave the sequence where it was, while the printed pass
// moves it on by two. Both passes expect the same numbers on paper relative to the sequence read
// at their start.
TEST_F(DevolucaoCaspeluneTest, TwoNewReturnsGetConsecutiveStoredNumbersAndTheirLotsAreStampedAfterDelivery) {
  for (const bool preview : {true, false}) {
    SCOPED_TRACE(preview ? "preview" : "printed");
    const TChavesDevolucao a = Devolucao(2), b = Devolucao(2);
    Lotes(a.Id, 1000000);
    Lotes(b.Id, 2000000);
    construtor.Executa(*session);
    const double sequencia = Sequencia(1);
    ASSERT_FALSE(Imprime({a.Id, b.Id}, preview));
    ASSERT_EQ(Paginas(), 2);
    EXPECT_TRUE(Rd().Refusals().empty());
    // a preview shows the numbers the draw would give and keeps none
    EXPECT_EQ(rtl::VarToFloatDef(NumeroGravado(a.Id), 0), preview ? 0 : sequencia + 1);
    // A number that was not stored reads as 0 here, so one comparison serves both passes. The
    // second return is two above the starting sequence, because the first has already taken the
    // next number.
    EXPECT_EQ(rtl::VarToFloatDef(NumeroGravado(b.Id), 0), preview ? 0 : sequencia + 2);
    EXPECT_EQ(Sequencia(1), preview ? sequencia : sequencia + 2);
    EXPECT_EQ(Em(1, 61, 5), rtl::FormatFloat("000000", sequencia + 1));
    EXPECT_EQ(Em(2, 61, 5), rtl::FormatFloat("000000", sequencia + 2));
    const std::string na = Numero(sequencia + 1), nb = Numero(sequencia + 2);
    EXPECT_EQ(Documentos(1000000), preview ? "-,-" : na + "," + na);
    EXPECT_EQ(Documentos(2000000), preview ? "-,-" : nb + "," + nb);
    EXPECT_EQ(SituacaoDevolucao(a.Id), preview ? "G" : "I");
    EXPECT_EQ(SituacaoDevolucao(b.Id), preview ? "G" : "I");
    // Neither a transaction nor the lock on the sequence may outlive the run, whether it was a
    // preview or a print.
    EXPECT_FALSE(registro->InTransaction());
    EXPECT_TRUE(OutraConexaoBloqueia());
    // The second pass uses the same lot offsets again, and Documentos reads by key range, so lots
    // left from the first pass could turn up in its list.
    Sql("DELETE FROM QUELM_VEN.DEVOLUCAO_CLIENTE");
    Sql("DELETE FROM QUELM_VEN.DEVOLUCAO_CLIENTE_ITEM_LOTE");
    Sql("DELETE FROM QUELM_VEN.CONTA_CORRENTE_PRODUTO");
  }
}

// A new number is drawn once, stored at once (also for a cancelled entry
// invoice, whose lots get it), and skips six trailing zeros.
TEST_F(DevolucaoCaspeluneTest, TheDrawnNumberIsAlwaysStoredAndSkipsSixTrailingZeros) {
  struct Caso {
    std::string entrada;
    double sequencia, numero;
  };
  // After 2999999 comes 3000000, which ends in six zeros, so 3000001 is expected. From 1500 the
  // next number is simply 1501, and 999998 gives 999999, the last one before such a number.
  for (const Caso& c : {Caso{"A", 2999999, 3000001}, Caso{"C", 1500, 1501}, Caso{"A", 999998, 999999}}) {
    SCOPED_TRACE(c.entrada + " " + Numero(c.sequencia));
    TDevolucao d;
    d.SituacaoEntrada = c.entrada;
    const TChavesDevolucao a = construtor.Devolucao(d);
    Lotes(a.Id, 1000000);
    construtor.Executa(*session);
    Sql("UPDATE QUELM_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = " + Numero(c.sequencia) +
        " WHERE CODIGO_EMPRESA = 1");
    ASSERT_FALSE(Imprime({a.Id}));
    EXPECT_EQ(NumeroGravado(a.Id).AsFloat(), c.numero);
    EXPECT_EQ(Sequencia(1), c.numero);
    // The format pads to six digits but does not cut: 1501 prints as 001501, and 3000001 keeps its
    // seven digits.
    EXPECT_EQ(Em(1, 61, 5), rtl::FormatFloat("000000", c.numero));
    EXPECT_EQ(Documentos(1000000), Numero(c.numero) + "," + Numero(c.numero));
    EXPECT_EQ(SituacaoDevolucao(a.Id), "I");
    Sql("DELETE FROM QUELM_VEN.DEVOLUCAO_CLIENTE");
    Sql("DELETE FROM QUELM_VEN.DEVOLUCAO_CLIENTE_ITEM_LOTE");
    Sql("DELETE FROM QUELM_VEN.CONTA_CORRENTE_PRODUTO");
  }
}

// A return printed before, one on controlled forms and one of kind 'T' print
// the entry invoice's number and take none; only the first changes nothing.
TEST_F(DevolucaoCaspeluneTest, TheEntryInvoicesNumberIsKeptWhereNoNumberIsTaken) {
  struct Caso {
    std::string situacao;
    int controla;
    std::string tipo;
    // Tells whether the lots are stamped, not whether the return is marked: its status is 'I'
    // after every case, in the first because it started that way.
    bool marcada;
  };
  for (const Caso& c : {Caso{"I", 0, "", false}, Caso{"G", 1, "", true}, Caso{"G", 0, "T", true}}) {
    SCOPED_TRACE(c.situacao + std::to_string(c.controla) + c.tipo);
    const TChavesDevolucao a = Devolucao(2, c.situacao);
    Lotes(a.Id, 1000000);
    construtor.Executa(*session);
    // An empty tipo leaves the kind that the builder gave the return.
    if (!c.tipo.empty())
      Sql("UPDATE QUELM_VEN.DEVOLUCAO_CLIENTE SET TIPO_NOTA = '" + c.tipo +
          "' WHERE ID_DEVOLUCAO_CLIENTE = " + Numero(a.Id));
    const double sequencia = Sequencia(1);
    // The expected number is read from the entry invoice itself, so the test does not depend on
    // how the builder numbers it.
    const double numero =
        Um("SELECT NOTA_ENTRADA FROM QUELM_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = " + Numero(a.NotaEntrada))
            .AsFloat();
    // The setting goes in as an argument because Prepara, called from here, overwrites it.
    ASSERT_FALSE(Imprime({a.Id}, false, c.controla));
    EXPECT_EQ(Em(1, 61, 5), rtl::FormatFloat("000000", numero));
    EXPECT_EQ(Sequencia(1), sequencia);
    EXPECT_TRUE(NumeroGravado(a.Id).IsNull());
    EXPECT_EQ(Documentos(1000000), c.marcada ? Numero(numero) + "," + Numero(numero) : "-,-");
    EXPECT_EQ(SituacaoDevolucao(a.Id), "I");
    Sql("DELETE FROM QUELM_VEN.DEVOLUCAO_CLIENTE");
    Sql("DELETE FROM QUELM_VEN.DEVOLUCAO_CLIENTE_ITEM_LOTE");
    Sql("DELETE FROM QUELM_VEN.CONTA_CORRENTE_PRODUTO");
  }
}

TEST_F(DevolucaoCaspeluneTest, AFailingNumberingStoresNothingAndLeavesNoLock) {
  const TChavesDevolucao a = Devolucao(2);
  // Everything is prepared before the fault is armed, so that it strikes the routine's own update
  // and not a statement of the setup.
  Prepara({a.Id});
  const double sequencia = Sequencia(1);
  registro->Arma(TPontoFalha::Comando, "update QUELM_VEN.DEVOLUCAO_CLIENTE");
  EXPECT_THROW(impressao_nota_devolucao_caspelune(form.get(), form->RDprint1), std::exception);
  // Disarmed before the checks, which send statements of their own.
  registro->Desarma();
  EXPECT_FALSE(Rd().Aberto());
  EXPECT_TRUE(Rd().Reports().empty());
  EXPECT_TRUE(NumeroGravado(a.Id).IsNull());
  // The failing update belongs to the return, yet the sequence must be back at its old value too:
  // the draw and the storing of the number stand or fall together.
  EXPECT_EQ(Sequencia(1), sequencia);
  EXPECT_EQ(SituacaoDevolucao(a.Id), "G");
  EXPECT_FALSE(registro->InTransaction());
  EXPECT_TRUE(OutraConexaoBloqueia());
}

TEST_F(DevolucaoCaspeluneTest, TheHostsOpenWorkIsLeftAsItIsAndNothingIsNumbered) {
  const TChavesDevolucao a = Devolucao(2);
  Prepara({a.Id});
  const double sequencia = Sequencia(1);
  session->StartTransaction();
  // Stands for work the host has not committed yet. The routine must neither commit it nor roll it
  // back.
  Sql("INSERT INTO QUELM.CLAUSULA_IN (CHAVE, NUMERO) VALUES (77, 1)");
  // Older messages are dropped so that the list compared below holds just those of this run.
  dialogos.Clear();
  EXPECT_TRUE(Roda(impressao_nota_devolucao_caspelune));
  EXPECT_EQ(dialogos.Messages(), (std::vector<std::string>{kit::kTransacaoAberta}));
  // The transaction still being open shows that nothing was committed, and the row counted next
  // shows that nothing was rolled back.
  EXPECT_TRUE(session->InTransaction());
  EXPECT_EQ(Um("SELECT COUNT(*) FROM QUELM.CLAUSULA_IN WHERE CHAVE = 77").AsFloat(), 1);
  EXPECT_TRUE(Rd().Reports().empty());
  session->Rollback();
  EXPECT_TRUE(NumeroGravado(a.Id).IsNull());
  EXPECT_EQ(Sequencia(1), sequencia);
}

TEST_F(DevolucaoCaspeluneTest, TheReferencedInvoicesAreNamedInOneLineAndAReturnWithoutThemPrintsNoEmptyRow) {
  const TChavesDevolucao a = Devolucao(2);
  notas_teste::TNota outra;
  outra.Numero = 1498;
  outra.Titulos = 0;
  const notas_teste::TChavesNota n = construtor.Nota(outra);
  const TChavesDevolucao sem = Devolucao(2);
  construtor.Executa(*session);
  // The return's own invoice becomes 1500 and the one linked after it is 1498, yet 1498 is
  // expected first on the line: the numbers do not follow the order of the links.
  Sql("UPDATE QUELM_MAT.NOTA_SAIDA SET NOTA_SAIDA = 1500 WHERE SEQUENCIAL_NOTA_SAIDA = " + Numero(a.NotaSaida));
  Sql("INSERT INTO QUELM_VEN.DEVOLUCAO_CLIENTE_NOTA (ID_DEVOLUCAO_CLIENTE_NOTA, ID_DEVOLUCAO_CLIENTE, "
      "SEQUENCIAL_NOTA_SAIDA) VALUES (899990, " +
      Numero(a.Id) + ", " + Numero(n.Sequencial) + ")");
  // Items are reached through these invoice rows, as the joins in Lotes show, so the return loses
  // its item lines together with its references.
  Sql("DELETE FROM QUELM_VEN.DEVOLUCAO_CLIENTE_NOTA WHERE ID_DEVOLUCAO_CLIENTE = " + Numero(sem.Id));
  ASSERT_FALSE(Imprime({a.Id, sem.Id}));
  ASSERT_EQ(Paginas(), 2);
  const int referencias = LinhaCom(1, "DEVOLUCAO REFERENTE NF(s): 1498/1500");
  EXPECT_GT(referencias, LinhaCom(1, "ICMS 12% CONFORME RICMS"));
  // LinhaCom gives 0 for a text it does not find, and the comparison above would then pass for a
  // missing ICMS line. This check rules that out.
  EXPECT_GT(LinhaCom(1, "ICMS 12% CONFORME RICMS"), 24);
  // The return without invoices: no item line at all.
  for (int l = 22; l <= 35; ++l) EXPECT_EQ(Em(2, l, 2), "<none>") << l;
  EXPECT_FALSE(Contem(2, "DEVOLUCAO REFERENTE"));
  // The line is bound, never written into a statement.
  for (const std::string& comando : registro->Comandos)
    EXPECT_EQ(comando.find("DEVOLUCAO REFERENTE"), std::string::npos) << comando;
}

TEST_F(DevolucaoCaspeluneTest, EachReturnPrintsTheRuralPropertyOfItsOwnInvoice) {
  const TChavesDevolucao a = Devolucao(2), b = Devolucao(2), c = Devolucao(2);
  construtor.Executa(*session);
  // Two properties for three returns: the third keeps none, to show what prints without one.
  const std::pair<double, const char*> propriedades[] = {{899001, "FAZENDA BOA VISTA"}, {899002, "SITIO SAO JOSE"}};
  for (const auto& [id, nome] : propriedades)
    Sql("INSERT INTO QUELM_AGR.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, NOME, ENDERECO, CIDADE, CEP, UF, "
        "INSCRICAO_ESTADUAL) VALUES (" +
        Numero(id) + ", '" + nome +
        "', 'ESTRADA MUNICIPAL KM 4', 'MARILIA', "
        "'17500-000', 'SP', '555.666.777')");
  Sql("UPDATE QUELM_MAT.NOTA_SAIDA SET ID_PROPRIEDADE_RURAL = 899001 WHERE SEQUENCIAL_NOTA_SAIDA = " +
      Numero(a.NotaSaida));
  Sql("UPDATE QUELM_MAT.NOTA_SAIDA SET ID_PROPRIEDADE_RURAL = 899002 WHERE SEQUENCIAL_NOTA_SAIDA = " +
      Numero(b.NotaSaida));
  ASSERT_FALSE(Imprime({a.Id, b.Id, c.Id}));
  ASSERT_EQ(Paginas(), 3);
  EXPECT_EQ(Em(1, 12, 2), "FAZENDA BOA VISTA-ESTRADA MUNICIPAL KM 4");
  EXPECT_EQ(Em(1, 14, 64), "555.666.777");
  EXPECT_EQ(Em(2, 12, 2), "SITIO SAO JOSE-ESTRADA MUNICIPAL KM 4");
  // With no property of its own, the third return must print another address and registration, not
  // those left over from the second.
  EXPECT_EQ(Em(3, 12, 2), "AVENIDA JOHN BOYD DUNLOP 3900");
  EXPECT_EQ(Em(3, 14, 64), "244.112.380.118");
}

// 16 products and the references line: 15 on the first sheet, the carry on
// 37; the 16th below "DE TRANSPORTE" and the references a blank line lower.
TEST_F(DevolucaoCaspeluneTest, SixteenProductsCarryFifteenToTheSecondSheet) {
  const TChavesDevolucao a = Devolucao(16);
  ObservacaoIcms(0);
  ASSERT_FALSE(Imprime({a.Id}));
  ASSERT_EQ(Paginas(), 2);
  EXPECT_TRUE(Rd().Refusals().empty());
  // Rows 22 to 36 are the 15 item rows of a full sheet.
  for (int l = 22; l <= 36; ++l) EXPECT_NE(Em(1, l, 2), "<none>") << l;
  // Calling rfind with position 0 tests whether the text starts with the label, whatever amount
  // follows.
  EXPECT_EQ(Em(1, 37, 28).rfind("A TRANSPORTAR....    ", 0), 0u) << Em(1, 37, 28);
  EXPECT_EQ(Em(1, 42, 8), "******");
  EXPECT_EQ(Em(1, 40, 78), Em(2, 40, 78));
  EXPECT_EQ(Em(2, 22, 1).rfind("DE TRANSPORTE .....  ", 0), 0u) << Em(2, 22, 1);
  // Both labels are 21 characters long, so what remains from there is the carried amount, which
  // must be equal on the two sheets.
  EXPECT_EQ(Em(1, 37, 28).substr(21), Em(2, 22, 1).substr(21));
  EXPECT_NE(Em(2, 23, 2), "<none>");
  EXPECT_EQ(Em(2, 24, 2), "<none>");
  // Row 22 holds the carried amount, row 23 the 16th product and row 24 stays blank, which puts
  // the references on row 25.
  EXPECT_EQ(LinhaCom(2, "DEVOLUCAO REFERENTE NF(s): " + Numero(a.NotaSaida - 800000)), 25);
  EXPECT_NE(Em(1, 63, 5), "<none>");
}

}  // namespace
