// libquelm_plugin.so as the host loads it: every export of the table
// resolves and hands its arguments to its routine unchanged, the texts it
// reads composed; load, DBSync and LibExit run on the host's session and
// leave it open; a certificate prints through its export on the host's form,
// and what the routine raises comes back to the host as it was raised.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "bridge/U_Exportacoes.h"
#include "host/U_Host_Biblioteca.h"
#include "host/U_Nota_Avulsa.h"
#include "host/U_Nota_Faturada.h"
#include "host/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"
#include "platform/db/dbtables.h"
#include "platform/print/rdprint.h"
#include "platform/ui/testdriver.h"
#include "tests/bridge/sonda.h"
#include "tests/host/dados_demo.h"
#include "tests/support/test_hostdb.h"

namespace {

// The host's form classes the plug-in names by type are in this program, as
// they are in quelm-host.
[[maybe_unused]] const std::type_info& kFormasDoHost = typeid(TF_Nota_Faturada);

int Argumentos(TTipoExportacao t) {
  switch (t) {
    case TTipoExportacao::Boleto:
    case TTipoExportacao::NotaAvulsa:
    case TTipoExportacao::NotaServico:
    case TTipoExportacao::Devolucao:
      return 2;
    default:
      return 1;
  }
}

TEST(Plugin, EveryExportOfTheTableResolves) {
  TBibliotecaHost biblioteca(QUELM_PLUGIN);
  for (const char* nome : {"DBSync", "LibExit"}) EXPECT_NE(biblioteca.Procura(nome), nullptr) << nome;
  for (const TExportacao& e : kExportacoesImpressao) EXPECT_NE(biblioteca.Procura(e.Nome), nullptr) << e.Nome;
  EXPECT_EQ(biblioteca.ExportacoesImpressao().size(), std::size(kExportacoesImpressao));
  // The library's own code stays inside it.
  EXPECT_EQ(biblioteca.Procura("InicializaBiblioteca"), nullptr);
  EXPECT_EQ(biblioteca.Procura("impressao_certificado_sanitario_quorvel"), nullptr);
  biblioteca.LibExit();
}

// An error the library raises reaches the host, through DoHost, as the
// host's own copy of its kind and message, which outlives the library: the
// library is unloaded while the copy unwinds, and the handler still reads
// it and ends it. The silent abort stays a silent abort.
TEST(Plugin, AnErrorOfTheLibraryReachesTheHostAsItsOwnCopyThatOutlivesTheUnload) {
  std::string mensagem;
  try {
    TBibliotecaHost biblioteca(QUELM_PLUGIN);
    DoHost([&] { biblioteca.DBSync(nullptr); });
    ADD_FAILURE() << "no error";
  } catch (const rtl::EAbort&) {
    ADD_FAILURE() << "a silent abort";
  } catch (const rtl::Exception& e) {
    mensagem = e.Message;
  }
  EXPECT_EQ(mensagem, "DBSync: handle de banco de dados inválido.");
  EXPECT_THROW(DoHost([] { throw rtl::EAbort(); }), rtl::EAbort);
  EXPECT_THROW(DoHost([] { throw std::runtime_error("x"); }), rtl::Exception);
  EXPECT_EQ(DoHost([] { return 7; }), 7);
}

TEST(Plugin, EachExportHandsItsArgumentsToItsRoutineUnchangedWithItsTextsReadComposed) {
  void* sonda = ::dlopen(QUELM_PLUGIN_SONDA, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(sonda, nullptr) << ::dlerror();
  auto ultima = reinterpret_cast<TSondaUltima>(::dlsym(sonda, "quelm_sonda_ultima"));
  ASSERT_NE(ultima, nullptr);
  char alvos[2 * std::size(kExportacoesImpressao)];
  int i = 0;
  for (const TExportacao& e : kExportacoesImpressao) {
    SCOPED_TRACE(e.Nome);
    EXPECT_EQ(std::string(e.Nome), std::string("ex_") + e.Rotina);
    void* funcao = ::dlsym(sonda, e.Nome);
    ASSERT_NE(funcao, nullptr);
    void* a = &alvos[i++];
    void* b = &alvos[i++];
    ChamaExportacao(e, funcao, a, b);
    const TChamadaSonda& c = *ultima();
    ASSERT_NE(c.Rotina, nullptr);
    EXPECT_STREQ(c.Rotina, e.Rotina);
    EXPECT_TRUE(c.LeituraComposta);
    ASSERT_EQ(c.Argumentos, Argumentos(e.Tipo));
    EXPECT_EQ(c.Argumento[0], a);
    if (c.Argumentos == 2) {
      EXPECT_EQ(c.Argumento[1], b);
    }
  }
  ::dlclose(sonda);
}

// A host on a fresh database with the demo data: its session, the scripted
// dialogs, and the library loaded.
class PluginNoBanco : public ::testing::Test {
 protected:
  void SetUp() override {
    dados_demo::Carrega(*host_);
    host_->SetTrace([this](const db::TraceEntry& e) { enviados_.push_back(e.oracleSql); });
    ui::Application->SetDialogDriver(&dialogos_);
    biblioteca_ = std::make_unique<TBibliotecaHost>(QUELM_PLUGIN);
  }
  void TearDown() override {
    if (biblioteca_) {
      biblioteca_->LibExit();
      biblioteca_.reset();
    }
    ui::Application->SetDialogDriver(nullptr);
  }
  void Linha(const std::string& nome, const std::string& valor, double ordem) {
    host_->Execute("INSERT INTO QUELM.QUELM_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:N, :C, :V)",
                   {{"N", db::TFieldType::ftString, nome},
                    {"C", db::TFieldType::ftString, valor},
                    {"V", db::TFieldType::ftFloat, ordem}});
  }
  size_t Linhas() { return host_->Execute("SELECT NAME FROM QUELM.QUELM_SESSION", {}).rows.size(); }

  // Prints the invoice's certificate through the export as the host does.
  void Imprime(const char* exportacao, double nota) {
    nota_.reset(ui::Create<TF_Nota_Avulsa>(nullptr));
    form_.reset(ui::Create<TF_Rel_Nota_Avulsa_Certificado_Inspecao>(nullptr));
    ASSERT_TRUE(form_->Carrega(*nota_, nota));
    TF_Rel_Nota_Avulsa_Certificado_Inspecao* variavel = form_.get();
    form_->RDprint1->Abrir();
    ChamaExportacao(*ExportacaoImpressao(exportacao), biblioteca_->Procura(exportacao), &variavel, nullptr);
  }
  void LiberaForms() {
    form_.reset();
    nota_.reset();
  }

  db::ConnectParams params_ = test_hostdb::FreshDatabase();
  std::unique_ptr<db::Session> host_ = db::OpenSession(params_);
  std::vector<std::string> enviados_;
  ui::TScriptedDialogDriver dialogos_;
  std::unique_ptr<TBibliotecaHost> biblioteca_;
  std::unique_ptr<TF_Nota_Avulsa> nota_;
  std::unique_ptr<TF_Rel_Nota_Avulsa_Certificado_Inspecao> form_;
};

TEST_F(PluginNoBanco, LoadDBSyncLibExitAndTheHostsSessionGoesOn) {
  Linha("*BDE*LANGUAGE", "2", 1);
  Linha("*BDE*DEFAULT COMPANY", "5", 2);
  Linha("HOST ONLY", "x", 3);
  host_->StartTransaction();
  enviados_.clear();
  biblioteca_->DBSync(host_.get());
  EXPECT_EQ(Linhas(), 1u);
  for (const std::string& s : enviados_) {
    EXPECT_EQ(s.find("SET ROLE"), std::string::npos) << s;
    EXPECT_EQ(s.find("SET_EMPRESA"), std::string::npos) << s;
  }
  biblioteca_->LibExit();
  biblioteca_.reset();  // unloaded
  EXPECT_TRUE(host_->Connected());
  EXPECT_TRUE(host_->InTransaction());
  EXPECT_EQ(host_->Execute("SELECT NOTA_SAIDA FROM QUELM_MAT.NOTA_SAIDA WHERE NOTA_SAIDA = 7001", {}).rows.size(), 1u);
  host_->Commit();
  EXPECT_EQ(db::DefaultSession().FindDatabase("Data_Base"), nullptr);
  // Nothing of the unloaded library is left in the application object.
  ui::Application->Guard(nullptr, [] { throw rtl::Exception("depois da biblioteca."); });
  EXPECT_EQ(dialogos_.Messages(), std::vector<std::string>{"depois da biblioteca."});
}

TEST_F(PluginNoBanco, TheHostsFormPrintsThroughTheExport) {
  biblioteca_->DBSync(host_.get());
  // The host's form runs on "Data_Base", which is the library's database
  // attached to the host's session.
  Imprime("ex_impressao_certificado_sanitario_quorvel", 7001);
  form_->RDprint1->OpcoesPreview.Preview = true;
  form_->RDprint1->PreviewFolder = ::testing::TempDir();
  ASSERT_TRUE(form_->RDprint1->Fechar());
  ASSERT_EQ(form_->RDprint1->Pages().size(), 1u);
  const std::vector<std::string> texto = form_->RDprint1->PageText(1);
  ASSERT_GE(texto.size(), 17u);
  EXPECT_EQ(rtl::Trim(texto[15].substr(0, 40)), "ALCATRA BOVINA RESFRIADA");
  EXPECT_NE(texto[16].find("CONTRAFILE BOVINO CONGELADO"), std::string::npos);
  EXPECT_NE(texto[16].find("1.264,150"), std::string::npos);
  LiberaForms();
}

TEST_F(PluginNoBanco, ASilentAbortOfTheRoutineReachesTheHostAsSuch) {
  // A printed invoice without items: no product to certify.
  host_->Execute(
      "INSERT INTO QUELM_MAT.NOTA_SAIDA (NOTA_SAIDA, SEQUENCIAL_NOTA_SAIDA, NUMERO, SERIE, CODIGO_EMPRESA, "
      "CODIGO_CLIENTE, DATA_EMISSAO, SITUACAO) VALUES (7100, 90100, 18400, '1', 1, 501, SYSDATE, 'I')",
      {});
  biblioteca_->DBSync(host_.get());
  EXPECT_THROW(Imprime("ex_impressao_certificado_sanitario_quorvel", 7100), rtl::EAbort);
  EXPECT_EQ(dialogos_.Messages(), std::vector<std::string>{"Não há produtos para imprimir!"});
  EXPECT_TRUE(form_->RDprint1->Aberto());  // the host closes its report
  EXPECT_TRUE(form_->RDprint1->Pages().front().empty());
  LiberaForms();
}

}  // namespace
