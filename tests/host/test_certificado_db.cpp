// The host's certificate form on the host database stand-in: its statements
// run through the dialect bridge, and a certificate prints from what they read.
#include <fstream>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

#include "host/U_Nota_Avulsa.h"
#include "host/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"
#include "platform/db/dbtables.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/compose.h"
#include "printing/sanitary/U_Impressao_Certificado_Avulso_Quorvel.h"
#include "tests/support/test_hostdb.h"

namespace {

// The statements of a script, one per ";" at a line's end.
std::vector<std::string> Statements(const std::string& path) {
  // A path that doesn't open gives an empty list, since the first getline already fails.
  std::ifstream in(path);
  std::vector<std::string> out;
  std::string line, current;
  while (std::getline(in, line)) {
    // Only a "--" in the first column drops the line; an indented one stays in the statement's
    // text. The newline added below keeps such a comment from swallowing the line after it.
    if (line.rfind("--", 0) == 0) continue;
    current += line + "\n";
    // The ";" must be the line's very last character. One in mid-line doesn't split, so two
    // statements on one line would go out as one.
    if (!line.empty() && line.back() == ';') {
      // Cuts from the terminator on, so "SELECT 1;\n" becomes "SELECT 1"; a ";" earlier in the
      // statement stays.
      current.erase(current.find_last_of(';'));
      out.push_back(current);
      current.clear();
    }
  }
  // Text after the last terminator is still in `current` and is not returned, so a script's final
  // statement needs its ";" too.
  return out;
}

// Gives each test a new database filled by the demo script, and the two forms the certificate
// needs: the invoice form, and the certificate form that loads through it. Tests may change rows
// freely, as nothing carries over to the next one.
class CertificadoDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = db::OpenSession(test_hostdb::FreshDatabase());
    for (const std::string& s : Statements(std::string(QUELM_SOURCE_DIR) + "/host/certificado_demo.sql"))
      session_->Execute(s, {});
    // The database gets its name and session before the forms are created, so that they can
    // already use it while being built. The handle is a plain pointer; session_ keeps the
    // ownership.
    database_.SetDatabaseName("Data_Base");
    database_.SetHandle(session_.get());
    nota_.reset(ui::Create<TF_Nota_Avulsa>(nullptr));
    form_.reset(ui::Create<TF_Rel_Nota_Avulsa_Certificado_Inspecao>(nullptr));
  }
  void TearDown() override {
    // The certificate form goes first because after a load its NotaAvulsa points at nota_.
    form_.reset();
    nota_.reset();
  }

  // Members are destroyed from the last to the first, so the session declared here outlives the
  // database holding its pointer, and both outlive the forms.
  std::unique_ptr<db::Session> session_;
  db::TDatabase database_;
  std::unique_ptr<TF_Nota_Avulsa> nota_;
  std::unique_ptr<TF_Rel_Nota_Avulsa_Certificado_Inspecao> form_;
};

TEST_F(CertificadoDbTest, LoadsTheInvoiceGroupedByProduct) {
  ASSERT_TRUE(form_->Carrega(*nota_, 7001));
  EXPECT_EQ(form_->NotaAvulsa, nota_.get());
  EXPECT_EQ(form_->edSerie->Text(), "2");
  EXPECT_EQ(form_->edGrau1->Text(), "-18");
  EXPECT_EQ(form_->edVias->Value(), 3);
  // The edit field stays empty after the load even though the rows below carry the SIF 1234.
  EXPECT_EQ(form_->EdtSif->Text(), "");

  db::TQuery& q = *form_->Q_Relatorio;
  EXPECT_TRUE(q.Bof());
  // An ASSERT, as the loop below reads exactly three rows and would say nothing useful on another
  // count.
  ASSERT_EQ(q.RecordCount(), 3);
  struct {
    const char* descricao;
    const char* volume;
    double quantidade, peso;
  } esperado[] = {{"ACEM BOVINO RESFRIADO", "PACOTE", 6, 1200.25},
                  {"CARNE BOVINA CONGELADA", "CAIXA", 14, 350.5},
                  {"FIGADO BOVINO", "SACO", 1, 30}};
  q.First();
  for (const auto& e : esperado) {
    EXPECT_EQ(q.FieldByName("DESCRICAO")->AsString(), e.descricao);
    EXPECT_EQ(q.FieldByName("NATUREZA_VOLUME")->AsString(), e.volume);
    EXPECT_DOUBLE_EQ(q.FieldByName("QUANTIDADE")->AsFloat(), e.quantidade);
    EXPECT_DOUBLE_EQ(q.FieldByName("PESO")->AsFloat(), e.peso);
    EXPECT_EQ(q.FieldByName("CONSIGNATARIO")->AsString(), "MERCADO CENTRAL LTDA");
    EXPECT_EQ(q.FieldByName("DESTINO")->AsString(), "CAMPINAS - SP");
    EXPECT_EQ(q.FieldByName("ENDERECO_DESTINO")->AsString(), "RUA DAS FLORES, 100");
    // NOTAS shows the invoice's printed number, 1001, while the load and the NOTA_SAIDA column use
    // 7001.
    EXPECT_EQ(q.FieldByName("NOTAS")->AsString(), "1001");
    EXPECT_EQ(q.FieldByName("PONTO_EMBARQUE")->AsString(), "BAURU - SP");
    EXPECT_EQ(q.FieldByName("CIDADE")->AsString(), "BAURU");
    EXPECT_EQ(q.FieldByName("REMETENTE")->AsString(), "FRIGORIFICO MODELO LTDA");
    EXPECT_EQ(q.FieldByName("EMBARCADOR")->AsString(), "FRIGORIFICO MODELO LTDA");
    EXPECT_EQ(q.FieldByName("MARCA")->AsString(), "MODELO");
    EXPECT_EQ(q.FieldByName("SIF")->AsString(), "1234");
    // The total columns repeat on every row. QUANTIDADE_TOTAL is the number of rows, 3, not the
    // sum of the quantities; PESO_TOTAL is the sum of the weights, 1200.25 + 350.5 + 30 = 1580.75.
    EXPECT_EQ(q.FieldByName("QUANTIDADE_TOTAL")->AsFloat(), 3);
    EXPECT_DOUBLE_EQ(q.FieldByName("PESO_TOTAL")->AsFloat(), 1580.75);
    EXPECT_EQ(q.FieldByName("NOTA_SAIDA")->AsFloat(), 7001);
    q.Next();
  }
  EXPECT_DOUBLE_EQ(form_->PesoCertificado, 1580.75);
  // Here the quantities themselves are added: 6 + 14 + 1 = 21, unlike QUANTIDADE_TOTAL above.
  EXPECT_DOUBLE_EQ(form_->QuantidadeCertificado, 21);

  form_->Q_RelatorioMelkir->First();
  // The product code and the company's SIF joined by a slash: product 20, SIF 1234.
  EXPECT_EQ(form_->Q_RelatorioMelkir->FieldByName("CODIGO_PRODUTO_SIF")->AsString(), "20/1234");
  EXPECT_EQ(form_->Q_Verifica_Imprime_Dados->FieldByName("IMPRIME_DADOS_CERTIFICADO")->AsFloat(), 0);
  EXPECT_EQ(form_->DadosEmpresaCertificado->Q_Dados->FieldByName("NOME_EMPRESA")->AsString(),
            "FRIGORIFICO MODELO LTDA");
  EXPECT_EQ(form_->DadosEmpresaCertificado->Q_Dados->FieldByName("CIDADE")->AsString(), "BAURU - SP");
  // Only the certificate form was told to load, so this shows that its load also opens the company
  // query of the invoice form.
  EXPECT_EQ(nota_->Q_Empresa->FieldByName("NOME_EMPRESA")->AsString(), "FRIGORIFICO MODELO LTDA");
}

TEST_F(CertificadoDbTest, SeveralInvoicesMakeOneCertificateWithTheLowestNumberFirst) {
  // The keys are passed highest first on purpose, so the order checked below can't come from the
  // order of the call.
  ASSERT_TRUE(form_->Carrega(*nota_, std::vector<double>{7002, 7001}));
  // The grid holds both, the lowest first and current.
  db::TQuery& grade = *nota_->Q_Nota_Saida;
  EXPECT_EQ(grade.RecordCount(), 2);
  EXPECT_EQ(grade.FieldByName("NOTA_SAIDA")->AsFloat(), 7001);
  struct {
    const char* descricao;
    const char* notas;
    const char* consignatario;
    const char* destino;
    double peso;
  } esperado[] = {{"ACEM BOVINO RESFRIADO", "1001", "MERCADO CENTRAL LTDA", "CAMPINAS - SP", 1200.25},
                  {"CARNE BOVINA CONGELADA", "1001 a 1002", "DIVERSOS", "DIVERSOS", 500.5},
                  {"FIGADO BOVINO", "1001", "MERCADO CENTRAL LTDA", "CAMPINAS - SP", 30},
                  {"MOCOTO", "1002", "ACOUGUE BOM CORTE LTDA", "SOROCABA - SP", 20}};
  db::TQuery& q = *form_->Q_Relatorio;
  ASSERT_EQ(q.RecordCount(), 4);
  // No First() here: the load itself must leave the query on its first row. CARNE BOVINA CONGELADA
  // is in both invoices, so its row adds 350.5 and 150 to 500.5, spans the numbers "1001 a 1002"
  // and shows DIVERSOS where the clients differ.
  for (const auto& e : esperado) {
    EXPECT_EQ(q.FieldByName("DESCRICAO")->AsString(), e.descricao);
    EXPECT_EQ(q.FieldByName("NOTAS")->AsString(), e.notas) << e.descricao;
    EXPECT_EQ(q.FieldByName("CONSIGNATARIO")->AsString(), e.consignatario) << e.descricao;
    EXPECT_EQ(q.FieldByName("DESTINO")->AsString(), e.destino) << e.descricao;
    EXPECT_DOUBLE_EQ(q.FieldByName("PESO")->AsFloat(), e.peso) << e.descricao;
    q.Next();
  }
  EXPECT_EQ(form_->Q_RelatorioMelkir->RecordCount(), 4);
  // The 1580.75 of the first invoice plus 170 from the second: 150 of the shared product and 20 of
  // MOCOTO.
  EXPECT_DOUBLE_EQ(form_->PesoCertificado, 1750.75);
  EXPECT_EQ(form_->edSerie->Text(), "2");

  // One missing invoice loads none.
  std::vector<double> faltam;
  EXPECT_FALSE(nota_->AbreNotas({7001, 9999, 7002, 8888}, &faltam));
  // The missing keys come back in the order asked for, not sorted.
  EXPECT_EQ(faltam, (std::vector<double>{9999, 8888}));
}

// The certificate's rows for 7001 and 7002 (which share a product) against
// the same values counted and taken over every item row, as a print reads
// them (texts compared and read composed) and outside one: the invoices'
// clients and companies alike or not, their texts stored in both forms of
// one letter, texts missing, the second invoice in another company.
TEST_F(CertificadoDbTest, TheRowsOfSeveralInvoicesHoldWhatAGroupingOfEveryItemRowGives) {
  // The reference query. Joining the items repeats an invoice's client once per item, hence the
  // COUNT(DISTINCT ...). CONSIGNATARIO compares client codes but DESTINO compares texts, so two
  // clients of one city give DIVERSOS with a real destination. The OVER () totals run after the
  // grouping and count groups, not items. ORDER BY ends up covering all the grouping keys, so no
  // two rows tie and the results can be compared by position.
  const std::string porItem =
      "SELECT NVL(PROD.DESCRICAO_CERTIFICADO, ITEM.DESCRICAO) DESCRICAO,"
      " CASE WHEN PROD.CODIGO_PRODUTO IS NULL THEN ITEM.UNIDADE ELSE PROD.ESPECIE_VOLUME END NATUREZA_VOLUME,"
      " SUM(ITEM.QUANTIDADE) QUANTIDADE, SUM(ITEM.PESO) PESO,"
      " CASE WHEN COUNT(DISTINCT CLI.CODIGO_CLIENTE) = 1 THEN MAX(CLI.RAZAO_SOCIAL) ELSE 'DIVERSOS' END CONSIGNATARIO,"
      " CASE WHEN COUNT(DISTINCT CLI.CIDADE || ' - ' || CLI.UF) = 1 THEN MAX(CLI.CIDADE || ' - ' || CLI.UF)"
      "      ELSE 'DIVERSOS' END DESTINO,"
      " CASE WHEN COUNT(DISTINCT CLI.ENDERECO || ', ' || CLI.NUMERO) = 1 THEN MAX(CLI.ENDERECO || ', ' || CLI.NUMERO)"
      "      ELSE 'DIVERSOS' END ENDERECO_DESTINO,"
      " CASE WHEN MIN(NOTA.NUMERO) = MAX(NOTA.NUMERO) THEN TO_CHAR(MIN(NOTA.NUMERO))"
      "      ELSE TO_CHAR(MIN(NOTA.NUMERO)) || ' a ' || TO_CHAR(MAX(NOTA.NUMERO)) END NOTAS,"
      " MAX(EMP.CIDADE || ' - ' || EMP.UF) PONTO_EMBARQUE, MAX(EMP.CIDADE) CIDADE, MAX(EMP.ENDERECO) ENDERECO_ORIGEM,"
      " MAX(EMP.RAZAO_SOCIAL) REMETENTE, MAX(EMP.RAZAO_SOCIAL) EMBARCADOR, NVL(MAX(NOTA.MARCA), ' ') MARCA,"
      " MAX(EMP.ESTABELECIMENTO_ORIGEM) ESTABELECIMENTO_ORIGEM, MAX(EMP.SIF) SIF, MAX(NOTA.DATA_EMISSAO) DATA_EMISSAO,"
      " COUNT(*) OVER () QUANTIDADE_TOTAL, SUM(SUM(ITEM.PESO)) OVER () PESO_TOTAL, ITEM.CODIGO_PRODUTO PRODUTO,"
      " ITEM.CODIGO_PRODUTO || '/' || MAX(EMP.SIF) CODIGO_PRODUTO_SIF, MAX(NOTA.NOTA_SAIDA) NOTA_SAIDA"
      "  FROM QUELM_MAT.NOTA_SAIDA NOTA"
      "  JOIN QUELM_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = NOTA.CODIGO_CLIENTE"
      "  JOIN QUELM_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = NOTA.CODIGO_EMPRESA"
      "  JOIN QUELM_MAT.ITEM_NOTA_SERVICO ITEM ON ITEM.SEQUENCIAL_NOTA_SAIDA = NOTA.SEQUENCIAL_NOTA_SAIDA"
      "  LEFT JOIN QUELM_VEN.PRODUTO PROD ON PROD.CODIGO_PRODUTO = ITEM.CODIGO_PRODUTO"
      " WHERE NOTA.SEQUENCIAL_NOTA_SAIDA IN (:NOTA_SAIDA, :NOTA_SAIDA_2)"
      "   AND NOTA.SITUACAO = 'I' AND NOTA.NUMERO IS NOT NULL"
      " GROUP BY NVL(PROD.DESCRICAO_CERTIFICADO, ITEM.DESCRICAO),"
      "          CASE WHEN PROD.CODIGO_PRODUTO IS NULL THEN ITEM.UNIDADE ELSE PROD.ESPECIE_VOLUME END,"
      "          ITEM.CODIGO_PRODUTO"
      " ORDER BY MIN(NOTA.NUMERO), DESCRICAO, NATUREZA_VOLUME, PRODUTO";
  const std::string decomposto = "JUNDIAI\xCC\x81", composto = "JUNDIA\xC3\x8D";
  struct Caso {
    const char* nome;
    std::vector<std::string> mudancas;
  };
  // Each case's statements apply to the demo rows alone, and the first case leaves them as they
  // are. In the one-city case each client has one form in the city and the other in the street, so
  // neither form belongs to one client. With MARCA set to NULL, MAX skips it: the shared product
  // keeps the first invoice's mark, and MOCOTO gets the ' ' of the NVL.
  const Caso casos[] = {
      {"two clients", {}},
      {"one client", {"UPDATE QUELM_MAT.NOTA_SAIDA SET CODIGO_CLIENTE = 501 WHERE SEQUENCIAL_NOTA_SAIDA = 9002"}},
      {"one city in both forms",
       {"UPDATE QUELM_FIN.CLIENTE SET CIDADE = '" + composto + "', ENDERECO = 'RUA " + decomposto +
            "', NUMERO = '1' WHERE CODIGO_CLIENTE = 501",
        "UPDATE QUELM_FIN.CLIENTE SET CIDADE = '" + decomposto + "', ENDERECO = 'RUA " + composto +
            "', NUMERO = '1' WHERE CODIGO_CLIENTE = 502"}},
      {"another company",
       {"UPDATE QUELM_MAT.NOTA_SAIDA SET CODIGO_EMPRESA = 3, MARCA = NULL WHERE SEQUENCIAL_NOTA_SAIDA = 9002"}},
      {"another company of the same city in both forms",
       {"UPDATE QUELM_FIS.EMPRESA SET CIDADE = '" + composto + "', SIF = NULL WHERE CODIGO_EMPRESA = 1",
        "UPDATE QUELM_FIS.EMPRESA SET CIDADE = '" + decomposto + "', SIF = '77' WHERE CODIGO_EMPRESA = 3",
        "UPDATE QUELM_MAT.NOTA_SAIDA SET CODIGO_EMPRESA = 3, MARCA = 'OUTRA' WHERE SEQUENCIAL_NOTA_SAIDA = 9002"}},
  };
  // Runs a query and flattens each row to "COLUMN=value; " text, so comparing two results also
  // checks the names and order of the columns, and a failure shows which one differs. The keys
  // bound are SEQUENCIAL_NOTA_SAIDA values, not the 7001 and 7002 given to Carrega.
  const auto linhas = [&](const std::string& sql) {
    db::ResultSet r = session_->Execute(
        sql, {{"NOTA_SAIDA", db::TFieldType::ftFloat, 9001.0}, {"NOTA_SAIDA_2", db::TFieldType::ftFloat, 9002.0}});
    std::vector<std::string> out;
    for (const auto& row : r.rows) {
      std::string linha;
      for (std::size_t c = 0; c < row.size(); ++c)
        linha += r.columns[c].name + "=" + rtl::AsRead(row[c].AsString()) + "; ";
      out.push_back(linha);
    }
    return out;
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The changes are undone by the Rollback at the end of the pass, so cases don't build on each
    // other.
    session_->StartTransaction();
    for (const std::string& m : c.mudancas) session_->Execute(m, {});
    ASSERT_TRUE(form_->Carrega(*nota_, std::vector<double>{7002, 7001}));
    // Taken after the load in every case, so the text compared is the one the form holds for the
    // changed data. It is run again through `linhas`, so both queries share session, parameters
    // and reading mode.
    const std::string certificado = form_->Q_RelatorioMelkir->SQL().Text();
    for (const bool impressao : {false, true}) {
      SCOPED_TRACE(impressao ? "in a print" : "outside a print");
      std::optional<rtl::TComposedReads> composto;
      // The optional creates the object for the print pass only and ends it with the pass, so the
      // next case starts outside a print again.
      if (impressao) composto.emplace();
      const std::vector<std::string> esperadas = linhas(porItem);
      // No case touches items or products, so the groups remain the same four. The count also
      // keeps two empty results from passing as equal.
      EXPECT_EQ(esperadas.size(), 4u);
      EXPECT_EQ(linhas(certificado), esperadas);
    }
    session_->Rollback();
  }
}

// Unlike an unknown key, an invoice without a number does load; it is the certificate queries that
// leave it out.
TEST_F(CertificadoDbTest, AnInvoiceWithoutANumberHasNoCertificateRows) {
  ASSERT_TRUE(form_->Carrega(*nota_, 7003));
  EXPECT_TRUE(form_->Q_Relatorio->IsEmpty());
  EXPECT_TRUE(form_->Q_RelatorioMelkir->IsEmpty());
}

TEST_F(CertificadoDbTest, UnknownInvoiceIsNotLoaded) {
  EXPECT_FALSE(form_->Carrega(*nota_, 1));
  // A failed load must not leave the form tied to the invoice form.
  EXPECT_EQ(form_->NotaAvulsa, nullptr);
}

TEST_F(CertificadoDbTest, PrintsTheQuorvelCertificate) {
  ASSERT_TRUE(form_->Carrega(*nota_, 7001));
  form_->RDprint1->Abrir();
  // The print function takes the address of a form pointer, and the result of get() has none, so
  // it needs this variable.
  TF_Rel_Nota_Avulsa_Certificado_Inspecao* var = form_.get();
  impressao_certificado_sanitario_quorvel(&var);
  const std::vector<std::string> text = form_->RDprint1->PageText(1);
  // Guards the indexes below: they count from 0, so the last one, 17, needs 18 lines. The products
  // appear on successive lines in the order of the query's rows.
  ASSERT_GE(text.size(), 18u);
  EXPECT_NE(text[15].find("ACEM BOVINO RESFRIADO"), std::string::npos);
  EXPECT_NE(text[16].find("CARNE BOVINA CONGELADA"), std::string::npos);
  EXPECT_NE(text[17].find("FIGADO BOVINO"), std::string::npos);
}

}  // namespace
