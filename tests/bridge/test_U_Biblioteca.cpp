// The library's frame in-process, on a fresh host database: the load
// sequence, DBSync reading and deleting the host's session rows, the
// language, the error route, and LibExit leaving the host's session open.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bridge/U_Biblioteca.h"
#include "bridge/U_Exportacoes.h"
#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/C_PesquisaGlobal5Report.h"
#include "framework/U_Datamodule_Library.h"
#include "framework/U_Erro.h"
#include "framework/U_ProcessarContabilizacaoInconsistencia.h"
#include "hostdb/schema_version.h"
#include "platform/db/dbtables.h"
#include "platform/ui/silang.h"
#include "platform/ui/testdriver.h"
#include "platform/ui/user.h"
#include "registry/U_Entidade2.h"
#include "tests/support/sessao_falhas.h"
#include "tests/support/test_hostdb.h"

namespace {

using db::TFieldType;

struct Linha {
  std::string nome;
  std::string valor;
  double ordem;
};

class Biblioteca : public ::testing::Test {
 protected:
  void SetUp() override {
    host_->SetTrace([this](const db::TraceEntry& e) { enviados_.push_back(e.oracleSql); });
    ui::Application->SetDialogDriver(&dialogos_);
    EntradaBiblioteca();
  }
  void TearDown() override {
    FinalizaBiblioteca();
    ui::Application->SetDialogDriver(nullptr);
  }

  void Grava(const std::vector<Linha>& linhas) {
    for (const Linha& l : linhas)
      host_->Execute("INSERT INTO QUELM.QUELM_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:N, :C, :V)",
                     {{"N", TFieldType::ftString, l.nome},
                      {"C", TFieldType::ftString, l.valor},
                      {"V", TFieldType::ftFloat, l.ordem}});
    enviados_.clear();
  }
  std::vector<std::string> Restantes() {
    db::ResultSet rs = host_->Execute("SELECT NAME FROM QUELM.QUELM_SESSION ORDER BY NAME", {});
    std::vector<std::string> out;
    for (const auto& row : rs.rows) out.push_back(row[0].AsString());
    return out;
  }
  bool Enviou(const std::string& trecho) const {
    for (const std::string& s : enviados_)
      if (rtl::AnsiContainsText(s, trecho)) return true;
    return false;
  }
  static std::string Parametros() { return DataModule_Library->Database1->Params().Text(); }
  static int Idioma() { return DataModule_Library->siLangDispatcher_Main->ActiveLanguage(); }

  db::ConnectParams params_ = test_hostdb::FreshDatabase();
  std::unique_ptr<db::Session> host_ = db::OpenSession(params_);
  std::vector<std::string> enviados_;
  ui::TScriptedDialogDriver dialogos_;
};

TEST_F(Biblioteca, LoadCreatesTheFormsAndTheDataModuleOwnedByTheApplication) {
  FinalizaBiblioteca();
  rtl::FormatSettings.ShortDateFormat = "yyyy-mm-dd";
  std::vector<std::string> criados;
  const int antes = ui::Application->ComponentCount();
  EntradaBiblioteca();
  for (int i = antes; i < ui::Application->ComponentCount(); ++i)
    criados.push_back(ui::Application->Components(i)->Name());
  EXPECT_EQ(criados, (std::vector<std::string>{"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5",
                                                "F_PesquisaGlobal5Report", "F_Erro", "DataModule_Library"}));
  ASSERT_NE(F_PesquisaGlobal, nullptr);
  ASSERT_NE(F_PesquisaGlobal2, nullptr);
  ASSERT_NE(F_PesquisaGlobal5, nullptr);
  ASSERT_NE(F_PesquisaGlobal5Report, nullptr);
  ASSERT_NE(F_Erro, nullptr);
  ASSERT_NE(DataModule_Library, nullptr);
  EXPECT_EQ(rtl::FormatSettings.ShortDateFormat, "dd/mm/yyyy");
  // Loaded, not attached: Database1 has its own parameters and no handle.
  EXPECT_FALSE(DataModule_Library->Database1->Connected());
  EXPECT_NE(DataModule_Library->Database1->Params().IndexOfName("SQLQRYMODE"), -1);
}

TEST_F(Biblioteca, DBSyncTakesTheSessionRowsAsTheParametersAndTheLanguage) {
  struct Caso {
    const char* nome;
    std::vector<Linha> linhas;
    const char* parametros;  // Database1's whole list afterwards
    int idioma;
    std::vector<std::string> restantes;  // rows DBSync leaves
  };
  const Caso casos[] = {
      {"no *BDE* rows", {{"LANGUAGE", "2", 1}, {"X*BDE*LANGUAGE", "3", 2}}, "", 1, {"LANGUAGE", "X*BDE*LANGUAGE"}},
      {"*BDE* twice in a name", {{"*BDE*A*BDE*B", "dois", 1}}, "AB=dois\r\n", 1, {}},
      {"*BDE* after the first character",
       {{" *BDE*LANGUAGE", "3", 1}, {"*bde*LANGUAGE", "3", 2}, {"*BDE*LANGUAGE", "2", 3}},
       "LANGUAGE=2\r\n", 2, {" *BDE*LANGUAGE", "*bde*LANGUAGE"}},
      {"two rows with one name, in n_value order",
       {{"*BDE*LANGUAGE", "2", 9}, {"*BDE*DEFAULT COMPANY", "7", 5}, {"*BDE*LANGUAGE", "3", 6}},
       "DEFAULT COMPANY=7\r\nLANGUAGE=3\r\nLANGUAGE=2\r\n", 3, {}},
      {"LANGUAGE 2", {{"*BDE*LANGUAGE", "2", 1}}, "LANGUAGE=2\r\n", 2, {}},
      {"LANGUAGE 3", {{"*BDE*LANGUAGE", "3", 1}}, "LANGUAGE=3\r\n", 3, {}},
      {"LANGUAGE not an integer", {{"*BDE*LANGUAGE", "2,5", 1}}, "LANGUAGE=2,5\r\n", 1, {}},
      {"LANGUAGE not a number", {{"*BDE*LANGUAGE", "espanhol", 1}}, "LANGUAGE=espanhol\r\n", 1, {}},
      {"the host's parameters travel as they are",
       {{"*BDE*SERVER NAME", "/tmp/x/quelm", 1}, {"*BDE*USER NAME", "quelm", 2}},
       "SERVER NAME=/tmp/x/quelm\r\nUSER NAME=quelm\r\n", 1, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    host_->Execute("DELETE FROM QUELM.QUELM_SESSION", {});
    Grava(c.linhas);
    DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(3);
    DBSync(nullptr, host_.get(), nullptr);
    EXPECT_EQ(Parametros(), c.parametros);
    EXPECT_EQ(Idioma(), c.idioma);
    EXPECT_EQ(Restantes(), c.restantes);
    EXPECT_EQ(DataModule_Library->Database1->Handle(), host_.get());
    // Attaching is not connecting: none of the after-connect statements ran.
    EXPECT_FALSE(Enviou("SET ROLE"));
    EXPECT_FALSE(Enviou("SET_NLS_PARAMETERS"));
    EXPECT_FALSE(Enviou("SET_EMPRESA"));
  }
}

TEST_F(Biblioteca, DBSyncWorksInTheHostsTransactionAndCommitsNothing) {
  Grava({{"*BDE*LANGUAGE", "2", 1}});
  host_->StartTransaction();
  DBSync(nullptr, host_.get(), nullptr);
  EXPECT_TRUE(host_->InTransaction());
  EXPECT_TRUE(Restantes().empty());
  host_->Rollback();
  EXPECT_EQ(Restantes(), std::vector<std::string>{"*BDE*LANGUAGE"});
}

TEST_F(Biblioteca, DBSyncAgainReadsTheRowsAfresh) {
  Grava({{"*BDE*LANGUAGE", "2", 1}});
  DBSync(nullptr, host_.get(), nullptr);
  ASSERT_EQ(Idioma(), 2);
  DBSync(nullptr, host_.get(), nullptr);
  EXPECT_EQ(Parametros(), "");
  EXPECT_EQ(Idioma(), 1);
}

TEST_F(Biblioteca, AFailingDBSyncPropagatesAndLeavesParametersAndLanguage) {
  Grava({{"*BDE*LANGUAGE", "3", 1}});
  DBSync(nullptr, host_.get(), nullptr);
  Grava({{"*BDE*LANGUAGE", "2", 1}});
  SessaoFalhas quebrada(*host_);
  quebrada.Arma(TPontoFalha::Comando);  // every statement
  EXPECT_THROW(DBSync(nullptr, &quebrada, nullptr), db::EDBEngineError);
  EXPECT_EQ(Parametros(), "LANGUAGE=3\r\n");
  EXPECT_EQ(Idioma(), 3);
  EXPECT_EQ(Restantes(), std::vector<std::string>{"*BDE*LANGUAGE"});
}

// A database of another schema than the library's: DBSync refuses it in the
// hand-over's language before it writes anything (the hand-over rows stay)
// and leaves it detached; ex_entidade2 refuses it likewise, opening
// nothing, until a DBSync attaches a database of the library's schema.
TEST_F(Biblioteca, DBSyncRefusesADatabaseOfAnotherSchemaBeforeItWritesAnything) {
  const std::string n = std::to_string(kSchemaVersion);
  struct Caso {
    const char* nome;
    std::string mudanca;  // made to the database as its owner
    const char* idioma;
    int encontrada;
    std::vector<std::string> palavras;
  };
  const Caso casos[] = {
      {"recording no version", "DROP TABLE quelm_compat.schema_version", "3", 0,
       {"The database holds a schema older than this version of the library (schema version 0; the library needs "
        "version " + n + ")",
        "Nothing was done or saved.", "\"hostdb/hostdb.sh upgrade DIR NAME\""}},
      {"of an older version", "UPDATE quelm_compat.schema_version SET version = " + std::to_string(kSchemaVersion - 1),
       "2", kSchemaVersion - 1,
       {"La base de datos tiene un esquema anterior a esta versión de la biblioteca (versión " +
            std::to_string(kSchemaVersion - 1) + " del esquema; la biblioteca necesita la versión " + n + ")",
        "No se hizo ni se grabó nada.", "\"hostdb/hostdb.sh upgrade CARPETA BASE\""}},
      {"of a newer version", "UPDATE quelm_compat.schema_version SET version = " + std::to_string(kSchemaVersion + 1),
       "1", kSchemaVersion + 1,
       {"O banco de dados tem um esquema mais novo que esta versão da biblioteca (versão " +
            std::to_string(kSchemaVersion + 1) + " do esquema; a biblioteca usa a versão " + n + ")",
        "Nada foi feito nem gravado."}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const db::ConnectParams banco = test_hostdb::FreshDatabase();
    test_hostdb::ExecuteAsOwner(banco, c.mudanca);
    const std::unique_ptr<db::Session> host = db::OpenSession(banco);
    host->Execute("INSERT INTO QUELM.QUELM_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGUAGE', :C, 1)",
                  {{"C", TFieldType::ftString, std::string(c.idioma)}});
    const auto restantes = [&] { return host->Execute("SELECT NAME FROM QUELM.QUELM_SESSION", {}).rows.size(); };
    try {
      DBSync(nullptr, host.get(), nullptr);
      ADD_FAILURE() << "DBSync took the database";
    } catch (const db::ESchemaVersion& e) {
      EXPECT_EQ(e.Found, c.encontrada);
      EXPECT_EQ(e.Needed, kSchemaVersion);
      for (const std::string& p : c.palavras) EXPECT_NE(e.Message.find(p), std::string::npos) << e.Message;
      EXPECT_EQ(e.Message.find("ORA-"), std::string::npos) << e.Message;
    }
    EXPECT_EQ(restantes(), 1u);
    EXPECT_EQ(DataModule_Library->Database1->Handle(), nullptr);
    EXPECT_EQ(Idioma(), std::stoi(c.idioma));
    EXPECT_THROW(ex_entidade2(nullptr, 1), db::ESchemaVersion);
    EXPECT_EQ(F_Entidade2, nullptr);
    EXPECT_EQ(restantes(), 1u);
  }
  DBSync(nullptr, host_.get(), nullptr);
  EXPECT_EQ(DataModule_Library->Database1->Handle(), host_.get());
  EXPECT_NO_THROW(ConfereSessaoBiblioteca());
}

TEST_F(Biblioteca, ANullHandleIsRefusedInsteadOfConnectingByItself) {
  const std::string antes = Parametros();
  EXPECT_THROW(DBSync(nullptr, nullptr, nullptr), db::EDatabaseError);
  EXPECT_FALSE(DataModule_Library->Database1->Connected());
  EXPECT_EQ(Parametros(), antes);
}

TEST_F(Biblioteca, TheErrorRouteShowsWhatEscapesFromDBSyncToLibExit) {
  const auto falha = [] { throw rtl::Exception("ORA-20999: falha de teste."); };
  DBSync(nullptr, host_.get(), nullptr);
  bool mostrado = false;
  dialogos_.OnModal<TF_Erro>([&](TF_Erro& f) {
    mostrado = true;
    f.SpeedButton1Click(&f);
  });
  ui::Application->Guard(nullptr, falha);
  EXPECT_TRUE(mostrado);
  // After LibExit the handler is gone with the form: the application's own
  // message box reports the next one.
  LibExit();
  dialogos_.Clear();
  ui::Application->Guard(nullptr, falha);
  EXPECT_EQ(dialogos_.Messages(), std::vector<std::string>{"ORA-20999: falha de teste."});
  EntradaBiblioteca();
}

TEST_F(Biblioteca, LibExitFreesInOrderAndLeavesTheHostsSessionOpen) {
  host_->StartTransaction();
  DBSync(nullptr, host_.get(), nullptr);
  std::vector<std::string> liberados;
  const auto registra = [&](ui::TCustomForm* f) {
    f->OnDestroy = [&liberados, f](rtl::TObject*) { liberados.push_back(f->Name()); };
  };
  registra(F_PesquisaGlobal);
  registra(F_PesquisaGlobal2);
  registra(F_PesquisaGlobal5);
  registra(F_Erro);
  DataModule_Library->OnDestroy = [&](rtl::TObject*) {
    liberados.push_back("DataModule_Library");
    // Each global is null before its object goes.
    EXPECT_EQ(DataModule_Library, nullptr);
    EXPECT_EQ(F_Erro, nullptr);
  };
  LibExit();
  EXPECT_EQ(liberados, (std::vector<std::string>{"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5",
                                                 "F_Erro", "DataModule_Library"}));
  for (const void* global : {static_cast<const void*>(F_PesquisaGlobal), static_cast<const void*>(F_PesquisaGlobal2),
                             static_cast<const void*>(F_PesquisaGlobal5), static_cast<const void*>(F_Erro),
                             static_cast<const void*>(DataModule_Library)})
    EXPECT_EQ(global, nullptr);
  // The multi-selection search form stays with its owner until the unload.
  ASSERT_NE(F_PesquisaGlobal5Report, nullptr);
  EXPECT_EQ(F_PesquisaGlobal5Report->Owner(), ui::Application);
  EXPECT_EQ(db::DefaultSession().FindDatabase("Data_Base"), nullptr);
  EXPECT_TRUE(host_->Connected());
  EXPECT_TRUE(host_->InTransaction());
  EXPECT_EQ(host_->Execute("SELECT 1 X FROM DUAL", {}).rows.size(), 1u);
  host_->Commit();
  LibExit();  // a second call finds nothing to free
  FinalizaBiblioteca();
  EXPECT_EQ(F_PesquisaGlobal5Report, nullptr);
  EntradaBiblioteca();
}

// A form a unit created with the application as its owner and kept goes at
// the unload too: the application is destroyed after the library's code is
// gone. What the application owns of the platform's own classes stays.
TEST_F(Biblioteca, TheUnloadFreesEveryObjectOfTheLibrarysClassesTheApplicationStillOwns) {
  DBSync(nullptr, host_.get(), nullptr);
  auto* deixado = ui::Create<TF_ProcessarContabilizacaoInconsistencia>(ui::Application);
  deixado->SetName("F_Deixado");
  auto* daPlataforma = new rtl::TComponent(ui::Application);
  daPlataforma->SetName("F_DaPlataforma");
  FinalizaBiblioteca();
  EXPECT_EQ(ui::Application->FindComponent("F_Deixado"), nullptr);
  EXPECT_EQ(ui::Application->FindComponent("F_DaPlataforma"), daPlataforma);
  delete daPlataforma;
  EntradaBiblioteca();
}

}  // namespace
