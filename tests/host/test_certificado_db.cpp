// The host's certificate form on the host database stand-in: its statements
// run through the dialect bridge, and a certificate prints from what they read.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "host/U_Nota_Avulsa.h"
#include "host/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"
#include "platform/db/dbtables.h"
#include "platform/print/rdprint.h"
#include "printing/sanitary/U_Impressao_Certificado_Avulso_Quorvel.h"
#include "tests/support/test_hostdb.h"

namespace {

// The statements of a script, one per ";" at a line's end.
std::vector<std::string> Statements(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  std::string line, current;
  while (std::getline(in, line)) {
    if (line.rfind("--", 0) == 0) continue;
    current += line + "\n";
    if (!line.empty() && line.back() == ';') {
      current.erase(current.find_last_of(';'));
      out.push_back(current);
      current.clear();
    }
  }
  return out;
}

class CertificadoDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = db::OpenSession(test_hostdb::FreshDatabase());
    for (const std::string& s : Statements(std::string(QUELM_SOURCE_DIR) + "/host/certificado_demo.sql"))
      session_->Execute(s, {});
    database_.SetDatabaseName("Data_Base");
    database_.SetHandle(session_.get());
    nota_.reset(ui::Create<TF_Nota_Avulsa>(nullptr));
    form_.reset(ui::Create<TF_Rel_Nota_Avulsa_Certificado_Inspecao>(nullptr));
  }
  void TearDown() override {
    form_.reset();
    nota_.reset();
  }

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
  EXPECT_EQ(form_->EdtSif->Text(), "");

  db::TQuery& q = *form_->Q_Relatorio;
  EXPECT_TRUE(q.Bof());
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
    EXPECT_EQ(q.FieldByName("NOTAS")->AsString(), "1001");
    EXPECT_EQ(q.FieldByName("PONTO_EMBARQUE")->AsString(), "BAURU - SP");
    EXPECT_EQ(q.FieldByName("CIDADE")->AsString(), "BAURU");
    EXPECT_EQ(q.FieldByName("REMETENTE")->AsString(), "FRIGORIFICO MODELO LTDA");
    EXPECT_EQ(q.FieldByName("EMBARCADOR")->AsString(), "FRIGORIFICO MODELO LTDA");
    EXPECT_EQ(q.FieldByName("MARCA")->AsString(), "MODELO");
    EXPECT_EQ(q.FieldByName("SIF")->AsString(), "1234");
    EXPECT_EQ(q.FieldByName("QUANTIDADE_TOTAL")->AsFloat(), 3);
    EXPECT_DOUBLE_EQ(q.FieldByName("PESO_TOTAL")->AsFloat(), 1580.75);
    EXPECT_EQ(q.FieldByName("NOTA_SAIDA")->AsFloat(), 7001);
    q.Next();
  }
  EXPECT_DOUBLE_EQ(form_->PesoCertificado, 1580.75);
  EXPECT_DOUBLE_EQ(form_->QuantidadeCertificado, 21);

  form_->Q_RelatorioMelkir->First();
  EXPECT_EQ(form_->Q_RelatorioMelkir->FieldByName("CODIGO_PRODUTO_SIF")->AsString(), "20/1234");
  EXPECT_EQ(form_->Q_Verifica_Imprime_Dados->FieldByName("IMPRIME_DADOS_CERTIFICADO")->AsFloat(), 0);
  EXPECT_EQ(form_->DadosEmpresaCertificado->Q_Dados->FieldByName("NOME_EMPRESA")->AsString(),
            "FRIGORIFICO MODELO LTDA");
  EXPECT_EQ(form_->DadosEmpresaCertificado->Q_Dados->FieldByName("CIDADE")->AsString(), "BAURU - SP");
  EXPECT_EQ(nota_->Q_Empresa->FieldByName("NOME_EMPRESA")->AsString(), "FRIGORIFICO MODELO LTDA");
}

TEST_F(CertificadoDbTest, SeveralInvoicesMakeOneCertificateWithTheLowestNumberFirst) {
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
  for (const auto& e : esperado) {
    EXPECT_EQ(q.FieldByName("DESCRICAO")->AsString(), e.descricao);
    EXPECT_EQ(q.FieldByName("NOTAS")->AsString(), e.notas) << e.descricao;
    EXPECT_EQ(q.FieldByName("CONSIGNATARIO")->AsString(), e.consignatario) << e.descricao;
    EXPECT_EQ(q.FieldByName("DESTINO")->AsString(), e.destino) << e.descricao;
    EXPECT_DOUBLE_EQ(q.FieldByName("PESO")->AsFloat(), e.peso) << e.descricao;
    q.Next();
  }
  EXPECT_EQ(form_->Q_RelatorioMelkir->RecordCount(), 4);
  EXPECT_DOUBLE_EQ(form_->PesoCertificado, 1750.75);
  EXPECT_EQ(form_->edSerie->Text(), "2");

  // One missing invoice loads none.
  std::vector<double> faltam;
  EXPECT_FALSE(nota_->AbreNotas({7001, 9999, 7002, 8888}, &faltam));
  EXPECT_EQ(faltam, (std::vector<double>{9999, 8888}));
}

TEST_F(CertificadoDbTest, AnInvoiceWithoutANumberHasNoCertificateRows) {
  ASSERT_TRUE(form_->Carrega(*nota_, 7003));
  EXPECT_TRUE(form_->Q_Relatorio->IsEmpty());
  EXPECT_TRUE(form_->Q_RelatorioMelkir->IsEmpty());
}

TEST_F(CertificadoDbTest, UnknownInvoiceIsNotLoaded) {
  EXPECT_FALSE(form_->Carrega(*nota_, 1));
  EXPECT_EQ(form_->NotaAvulsa, nullptr);
}

TEST_F(CertificadoDbTest, PrintsTheQuorvelCertificate) {
  ASSERT_TRUE(form_->Carrega(*nota_, 7001));
  form_->RDprint1->Abrir();
  TF_Rel_Nota_Avulsa_Certificado_Inspecao* var = form_.get();
  impressao_certificado_sanitario_quorvel(&var);
  const std::vector<std::string> text = form_->RDprint1->PageText(1);
  ASSERT_GE(text.size(), 18u);
  EXPECT_NE(text[15].find("ACEM BOVINO RESFRIADO"), std::string::npos);
  EXPECT_NE(text[16].find("CARNE BOVINA CONGELADA"), std::string::npos);
  EXPECT_NE(text[17].find("FIGADO BOVINO"), std::string::npos);
}

}  // namespace
