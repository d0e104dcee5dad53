// The error route on a host database: errors escaping a form's handler are
// shown translated with the raw message as detail, accounting errors record
// and list their inconsistencies, silent aborts show nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "framework/C_Form5.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/U_Concorrencia.h"
#include "framework/U_Erro.h"
#include "framework/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/db/dbtables.h"
#include "platform/db/oracle_errors.h"
#include "platform/db/session.h"
#include "platform/db/transaction.h"
#include "platform/print/quickrep.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/silang.h"
#include "tests/framework/formulario_banco_fixture.h"

namespace {

using db::BindValue;
using db::TFieldType;
using namespace ui;

// A registry window whose "Grava" runs what the test gives it.
class TF_Cadastro : public TF_Single_Form5 {
 public:
  explicit TF_Cadastro(rtl::TComponent* AOwner) : TF_Single_Form5(AOwner) {
    SetName("F_Cadastro");
    Edit1 = New<TEdit>(this, "Edit1", this);
    B_Grava = New<TButton>(this, "B_Grava", this);
    B_Grava->OnClick = [this](rtl::TObject*) { Grava(); };
  }
  TEdit* Edit1;
  TButton* B_Grava;
  std::function<void()> Grava;
};

class ErroTest : public FormularioBancoTest {
 protected:
  void SetUp() override {
    FormularioBancoTest::SetUp();
    form.reset(Create<TF_Cadastro>(nullptr));
    form->Show();
  }
  void TearDown() override {
    form.reset();
    FormularioBancoTest::TearDown();
  }
  // Clicks "Grava" with a handler that raises `mensagem`.
  void Falha(const std::string& mensagem) {
    form->Grava = [mensagem] { throw rtl::Exception(mensagem); };
    ASSERT_TRUE(user::Click(form->B_Grava));
  }
  // Shows the error form's text and detail as the user reads and copies
  // them, then closes it with Enter.
  void LeErro(std::string& texto, std::string& detalhe) {
    driver.OnModal<TF_Erro>([&](TF_Erro& e) {
      texto = e.Memo1->Text();
      EXPECT_TRUE(user::Click(e.Copiarinformaestcnicas1));
      detalhe = Clipboard().AsText();
      EXPECT_TRUE(user::Key(e.Memo1, VK_RETURN));
      EXPECT_TRUE(e.ModalDone());
      EXPECT_EQ(e.ModalResult(), mrOk);
    });
  }
  void Inconsistencia(int empresa, const char* data, const char* especie, int documento, const std::string& erro) {
    Exec("INSERT INTO QUELM_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, "
         "DESCRICAO_ERRO) VALUES (:E, TO_DATE(:D, 'DD/MM/YYYY'), :C, :S, :N, :T)",
         {{"E", TFieldType::ftFloat, empresa},
          {"D", TFieldType::ftString, data},
          {"C", TFieldType::ftFloat, documento * 10},
          {"S", TFieldType::ftString, especie},
          {"N", TFieldType::ftFloat, documento},
          {"T", TFieldType::ftString, erro}});
  }
  int Inconsistencias() {
    return static_cast<int>(Exec("SELECT COUNT(*) N FROM QUELM_FIS.INCONSISTENCIA_CONTABILIZACAO").rows[0][0].AsInteger());
  }
  std::unique_ptr<TF_Cadastro> form;
};

std::string Detalhe(const std::string& exibida, const std::string& tecnica) {
  // The shown lines each end in a line break, and an empty line follows.
  return "****** Mensagem Exibida ******\r\n" + exibida + "\r\n\r\n\r\n****** Mensagem Técnica ******\r\n" +
         tecnica + "\r\n";
}

TEST_F(ErroTest, OtherMessagesShowTheTranslatedTextWithTheRawMessageAsDetail) {
  struct Caso {
    const char* mensagem;
    const char* texto;
  };
  const Caso casos[] = {
      {"ORA-20001: Cliente sem limite de crédito\nORA-06512: at line 1", "Cliente sem limite de crédito"},
      {"Falha ao gravar o cliente", "Falha ao gravar o cliente"},
      // The marker counts only in upper case.
      {"ORA-20010: ctb_online sem parâmetro", "ctb_online sem parâmetro"},
  };
  Inconsistencia(1, "01/03/2024", "NF", 1, "Não apagar");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensagem);
    std::string texto, detalhe;
    LeErro(texto, detalhe);
    Falha(c.mensagem);
    EXPECT_EQ(texto, c.texto);
    EXPECT_EQ(detalhe, Detalhe(c.texto, c.mensagem));
  }
  EXPECT_EQ(Inconsistencias(), 1);  // the accounting route did not run
}

TEST_F(ErroTest, ADatabaseErrorOfAFormIsShownInTheUsersWords) {
  Exec("INSERT INTO QUELM_FIS.PAIS (CODIGO_PAIS, DESCRICAO) VALUES (1058, 'Brasil')");
  form->Grava = [] {
    db::TQuery q;
    q.SetDatabaseName("Data_Base");
    q.SQL().Add("INSERT INTO QUELM_FIS.PAIS (CODIGO_PAIS, DESCRICAO) VALUES (:CODIGO, :DESCRICAO)");
    q.ParamByName("CODIGO")->SetAsFloat(1058);
    q.ParamByName("DESCRICAO")->SetAsString("Brasil");
    q.ExecSQL();
  };
  std::string texto, detalhe;
  LeErro(texto, detalhe);
  ASSERT_TRUE(user::Click(form->B_Grava));
  EXPECT_EQ(texto, "Registro já cadastrado (chave duplicada).");
  EXPECT_NE(detalhe.find("ORA-00001: unique constraint (QUELM_FIS.PK_PAIS) violated"), std::string::npos) << detalhe;
}

// A save that met another user's work: the row changed or removed since the
// form read it, or held past the lock wait. The library's text is shown,
// not the database's, which stays as the detail.
TEST_F(ErroTest, ASaveThatMetAnotherUsersWorkShowsTheLibrarysText) {
  struct Caso {
    const char* nome;
    std::function<void()> outroUsuario;  // between the read and the save
    const char* texto;
    const char* tecnica;  // in the detail
  };
  const Caso casos[] = {
      {"changed", [this] { Exec("UPDATE QUELM_FIS.PAIS SET DESCRICAO = 'BRASIL' WHERE CODIGO_PAIS = 1058"); },
       "O registro foi alterado por outro usuário depois que você o abriu. Nada foi gravado: os dados dele foram "
       "carregados junto com as suas alterações; confira e grave novamente.",
       "Couldn't perform the edit because another user changed the record."},
      {"removed", [this] { Exec("DELETE FROM QUELM_FIS.PAIS WHERE CODIGO_PAIS = 1058"); },
       "O registro foi excluído por outro usuário depois que você o abriu. Nada foi gravado.", "Record/Key deleted."},
      {"held",
       [this] {
         sessao_.Arma(TFalha{TPontoFalha::Comando, "QUELM_FIS.PAIS", 0,
                             db::EDBEngineError("General SQL error.\nORA-00054: resource busy and acquire with "
                                                "NOWAIT specified or timeout expired",
                                                54, "ORA-00054: resource busy")});
       },
       "O registro está em uso por outro usuário. Nada foi gravado; aguarde alguns instantes e grave novamente.",
       "ORA-00054"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("DELETE FROM QUELM_FIS.PAIS");
    Exec("INSERT INTO QUELM_FIS.PAIS (CODIGO_PAIS, DESCRICAO) VALUES (1058, 'Brasil')");
    db::TQuery q;
    q.SetDatabaseName("Data_Base");
    q.SQL().Add("SELECT CODIGO_PAIS, DESCRICAO FROM QUELM_FIS.PAIS WHERE CODIGO_PAIS = 1058");
    db::TUpdateSQL u;
    u.ModifySQL().Add("UPDATE QUELM_FIS.PAIS SET DESCRICAO = :DESCRICAO WHERE CODIGO_PAIS = :OLD_CODIGO_PAIS");
    q.SetCachedUpdates(true);
    q.SetUpdateObject(&u);
    q.Open();
    c.outroUsuario();
    form->Grava = [&q] {
      q.Edit();
      q.FieldByName("DESCRICAO")->SetAsString("Brasil (BR)");
      q.Post();
      q.ApplyUpdates();
    };
    std::string texto, detalhe;
    LeErro(texto, detalhe);
    ASSERT_TRUE(user::Click(form->B_Grava));
    sessao_.Desarma();
    EXPECT_EQ(texto, c.texto);
    EXPECT_NE(detalhe.find(c.tecnica), std::string::npos) << detalhe;
    EXPECT_TRUE(Exec("SELECT 1 FROM QUELM_FIS.PAIS WHERE DESCRICAO = 'Brasil (BR)'").rows.empty());
  }
}

// A list whose rest the data layer could not read after a save: the
// library's text with the cause in the registry's words, or in its own when
// the registry has none (or cannot be asked); the server's text and code
// are the technical detail, never what the user reads.
TEST_F(ErroTest, AListThatCouldNotReadOnTellsWhyInTheLibrarysLanguage) {
  struct Caso {
    const char* causa;
    bool semRegistro;    // the registry's function refused
    const char* porque;  // what the text says in place of the cause
  };
  const Caso casos[] = {
      {"ORA-01476: divisor is equal to zero", false, "o banco de dados recusou a leitura."},
      {"ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired", false,
       "O registro está em uso por outro usuário. Aguarde alguns instantes e tente novamente."},
      {"ORA-20001: Cliente bloqueado", false, "Cliente bloqueado."},
      {"ORA-20001: Cliente bloqueado", true, "o banco de dados recusou a leitura."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.causa) + (c.semRegistro ? " (no registry)" : ""));
    if (c.semRegistro) sessao_.Arma(TPontoFalha::Comando, "pkg_erro.mensagem_erro");
    const std::string causa = c.causa;
    form->Grava = [causa] { throw db::EListInterrupted(causa); };
    std::string texto, detalhe;
    LeErro(texto, detalhe);
    ASSERT_TRUE(user::Click(form->B_Grava));
    sessao_.Desarma();
    EXPECT_EQ(texto, std::string("Não foi possível ler o restante desta lista: ") + c.porque +
                         " Abra-a novamente para continuar.");
    EXPECT_NE(detalhe.find("****** Mensagem Técnica ******\r\nThe rest of this list could not be read: " + causa),
              std::string::npos)
        << detalhe;
  }
}

// The same text in an editor's language: in Portuguese the cause in the
// registry's words; in Spanish and English, where the registry has only
// Portuguese ones, the library's own in that language.
TEST_F(ErroTest, AListThatCouldNotReadOnTellsWhyInTheEditorsLanguage) {
  struct Caso {
    int idioma;
    const char* causa;
    const char* texto;
  };
  const char* const emUso = "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired";
  const Caso casos[] = {
      {siPortuguese, emUso,
       "Não foi possível ler o restante desta lista: O registro está em uso por outro usuário. Aguarde alguns "
       "instantes e tente novamente. Abra-a novamente para continuar."},
      {siSpanish, emUso,
       "No se pudo leer el resto de esta lista: un registro de ella está en uso por otro usuario. Ábrala de nuevo "
       "para continuar."},
      {siEnglish, emUso,
       "The rest of this list could not be read: one of its records is in use by another user. Open it again to "
       "read on."},
      {siPortuguese, "ORA-03113: end-of-file on communication channel",
       "Não foi possível ler o restante desta lista: a conexão com o banco de dados foi perdida. Saia do sistema e "
       "entre novamente para continuar."},
      {siSpanish, "ORA-03113: end-of-file on communication channel",
       "No se pudo leer el resto de esta lista: se perdió la conexión con la base de datos. Salga del sistema y "
       "entre de nuevo para continuar."},
      {siEnglish, "ORA-03114: not connected to ORACLE",
       "The rest of this list could not be read: the connection to the database was lost. Leave the system and log "
       "in again to read on."},
      {siEnglish, "ORA-20001: Cliente bloqueado",
       "The rest of this list could not be read: the database refused to read it. Open it again to read on."},
      {siPortuguese, "ORA-08103: object no longer exists",
       "Não foi possível ler o restante desta lista: a estrutura de uma tabela dela foi alterada. Abra-a novamente "
       "para continuar."},
      {siSpanish, "ORA-08103: object no longer exists",
       "No se pudo leer el resto de esta lista: la estructura de una de sus tablas fue modificada. Ábrala de nuevo "
       "para continuar."},
      {siEnglish, "ORA-08103: object no longer exists",
       "The rest of this list could not be read: the structure of one of its tables was changed. Open it again to "
       "read on."},
  };
  TsiLang traducoes(nullptr);
  AdicionaTextosConcorrencia(traducoes);
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.idioma) + " " + c.causa);
    traducoes.SetActiveLanguage(c.idioma);
    EXPECT_EQ(MensagemConcorrencia(traducoes, db::EListInterrupted(c.causa)), c.texto);
  }
}

// The connection lost (the server ended the session): a list reading on, a
// new list, a search and a save each tell the clerk that it was lost and to
// log in again, in the library's words; the server's own is the detail.
TEST_F(ErroTest, ALostConnectionIsToldAsSuchWhereverTheClerkMeetsIt) {
  Exec("CREATE TABLE QUELM.T_LISTA (ID NUMBER NOT NULL PRIMARY KEY, NOME VARCHAR2(30))");
  Exec("INSERT INTO QUELM.T_LISTA (ID, NOME) SELECT G, 'NOME ' || G FROM GENERATE_SERIES(1, 200) G");
  Exec("INSERT INTO QUELM_FIS.PAIS (CODIGO_PAIS, DESCRICAO) VALUES (1058, 'Brasil')");
  const char* const semConexao =
      "A conexão com o banco de dados foi perdida. Saia do sistema e entre novamente para continuar.";
  enum class Onde { Leitura, NovaLista, Pesquisa, Gravacao };
  struct Caso {
    const char* nome;
    Onde onde;
    const char* texto;
  };
  const Caso casos[] = {
      {"a list reading on", Onde::Leitura,
       "Não foi possível ler o restante desta lista: a conexão com o banco de dados foi perdida. Saia do sistema e "
       "entre novamente para continuar."},
      {"a new list", Onde::NovaLista, semConexao},
      {"a search", Onde::Pesquisa, semConexao},
      {"a save", Onde::Gravacao, semConexao},
  };
  F_PesquisaGlobal2 = Create<TF_PesquisaGlobal2>(Application);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    std::unique_ptr<db::Session> sessao = db::OpenSession(params_);
    database_.SetHandle(sessao.get());
    // The server ends the session and is waited for until it is gone.
    auto encerra = [&] {
      const rtl::Variant pid = sessao->Execute("SELECT PG_BACKEND_PID() FROM DUAL", {}).rows.at(0).at(0);
      EXPECT_TRUE(Exec("SELECT PG_TERMINATE_BACKEND(:P, 600000) FROM DUAL", {{"P", TFieldType::ftFloat, pid}})
                      .rows.at(0)
                      .at(0)
                      .AsBoolean());
    };
    db::TQuery lista, pais;
    lista.SetDatabaseName("Data_Base");
    lista.FetchRows = 20;
    lista.SQL().SetText("SELECT ID, NOME FROM QUELM.T_LISTA ORDER BY ID");
    lista.Open();
    db::TUpdateSQL u;
    u.ModifySQL().Add("UPDATE QUELM_FIS.PAIS SET DESCRICAO = :DESCRICAO WHERE CODIGO_PAIS = :OLD_CODIGO_PAIS");
    pais.SetDatabaseName("Data_Base");
    pais.SQL().SetText("SELECT CODIGO_PAIS, DESCRICAO FROM QUELM_FIS.PAIS WHERE CODIGO_PAIS = 1058");
    pais.SetCachedUpdates(true);
    pais.SetUpdateObject(&u);
    pais.Open();
    std::string texto, detalhe;
    switch (c.onde) {
      case Onde::Leitura: form->Grava = [&] { lista.Last(); }; break;
      case Onde::NovaLista:
        form->Grava = [] {
          db::TQuery outra;
          outra.SetDatabaseName("Data_Base");
          outra.SQL().SetText("SELECT ID, NOME FROM QUELM.T_LISTA WHERE NOME LIKE 'NOME 1%'");
          outra.Open();
        };
        break;
      case Onde::Pesquisa:
        form->Grava = [] { F_PesquisaGlobal2->Open("SELECT ID, NOME FROM QUELM.T_LISTA", 1, 2, 1, pgWordSearch); };
        driver.OnModal<TF_PesquisaGlobal2>([&](TF_PesquisaGlobal2& f) {
          encerra();
          user::Select(f.ComboBox2, "Contendo");
          user::SetText(f.Word_Search, "NOME 1");
          user::Key(f.Word_Search, VK_RETURN);
          user::Click(f.B_Cancela);
        });
        break;
      case Onde::Gravacao:
        form->Grava = [&] {
          pais.Edit();
          pais.FieldByName("DESCRICAO")->SetAsString("Brasil (BR)");
          pais.Post();
          db::TTransactionGuard trabalho(database_);
          pais.ApplyUpdates();
          trabalho.Commit();
        };
        break;
    }
    if (c.onde != Onde::Pesquisa) encerra();
    LeErro(texto, detalhe);
    ASSERT_TRUE(user::Click(form->B_Grava));
    EXPECT_EQ(texto, c.texto);
    EXPECT_NE(detalhe.find("ORA-0311"), std::string::npos) << detalhe;
    database_.SetHandle(&sessao_);
  }
  rtl::FreeAndNil(F_PesquisaGlobal2);
  EXPECT_EQ(Exec("SELECT DESCRICAO FROM QUELM_FIS.PAIS WHERE CODIGO_PAIS = 1058").rows.at(0).at(0).AsString(),
            "Brasil");
}

// A list whose read-on the database refused for a right taken away since
// it opened, and a list opened after that: each tells the right missing,
// without advice to open it again.
TEST_F(ErroTest, ARightTakenAwayIsToldAsSuchWithoutAdviceToOpenAgain) {
  struct Caso {
    int idioma;
    std::function<void()> falha;
    const char* texto;
  };
  const db::EDBEngineError recusa = db::ora::MakeError(1031, "insufficient privileges");
  const Caso casos[] = {
      {siPortuguese, [] { throw db::EListInterrupted("ORA-01031: insufficient privileges"); },
       "Não foi possível ler o restante desta lista: o usuário não tem permissão para ler uma tabela dela."},
      {siPortuguese, [&] { throw recusa; }, "O usuário não tem permissão no banco de dados para esta operação."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    form->Grava = c.falha;
    std::string texto, detalhe;
    LeErro(texto, detalhe);
    ASSERT_TRUE(user::Click(form->B_Grava));
    EXPECT_EQ(texto, c.texto);
    EXPECT_NE(detalhe.find("ORA-01031: insufficient privileges"), std::string::npos) << detalhe;
  }
  TsiLang traducoes(nullptr);
  AdicionaTextosConcorrencia(traducoes);
  const db::EListInterrupted lista("ORA-01031: insufficient privileges");
  traducoes.SetActiveLanguage(siSpanish);
  EXPECT_EQ(MensagemConcorrencia(traducoes, lista),
            "No se pudo leer el resto de esta lista: el usuario no tiene permiso para leer una de sus tablas.");
  traducoes.SetActiveLanguage(siEnglish);
  EXPECT_EQ(MensagemConcorrencia(traducoes, lista),
            "The rest of this list could not be read: the user has no permission to read one of its tables.");
  EXPECT_EQ(MensagemConcorrencia(traducoes, recusa), "The user has no permission in the database for this operation.");
  EXPECT_EQ(lista.Message, "The rest of this list could not be read: ORA-01031: insufficient privileges");
}

TEST_F(ErroTest, CopiedDetailOfATwoLineTextKeepsEveryLineInOrder) {
  std::string texto, detalhe;
  LeErro(texto, detalhe);
  Falha("Primeira linha\r\nSegunda linha");
  EXPECT_EQ(texto, "Primeira linha\r\nSegunda linha");
  EXPECT_EQ(detalhe,
            "****** Mensagem Exibida ******\r\n"
            "Primeira linha\r\nSegunda linha\r\n"
            "\r\n\r\n"
            "****** Mensagem Técnica ******\r\n"
            "Primeira linha\r\nSegunda linha\r\n");
}

TEST_F(ErroTest, TranslationFailureStillShowsTheRawMessage) {
  sessao_.Arma(TPontoFalha::Comando, "pkg_erro.mensagem_erro");
  std::string texto, detalhe;
  LeErro(texto, detalhe);
  Falha("ORA-20001: Cliente bloqueado");
  EXPECT_EQ(texto, "ORA-20001: Cliente bloqueado");
  EXPECT_EQ(detalhe, Detalhe("ORA-20001: Cliente bloqueado", "ORA-20001: Cliente bloqueado"));
}

TEST_F(ErroTest, SilentAbortShowsNothing) {
  form->Grava = [] { rtl::Abort(); };
  ASSERT_TRUE(user::Click(form->B_Grava));
  form->Edit1->OnExit = [](rtl::TObject*) { rtl::Abort(); };
  ASSERT_TRUE(user::Focus(form->Edit1));
  ASSERT_TRUE(user::Click(form->B_Grava));
  EXPECT_TRUE(driver.Shown().empty()) << driver.Transcript();
}

class ContabilTest : public ErroTest {
 protected:
  void SetUp() override {
    ErroTest::SetUp();
    Exec("INSERT INTO QUELM_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'Frigorífico Três Rios')");
    Exec("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(3); END;");
    test_hostdb::SetSysdate(params_, rtl::EncodeDateTime(2024, 3, 15, 10, 30, 0, 0));
    prn::PrintSettings().Dialogs.ListingPreview = [this](prn::TQuickRep& r, const prn::TPreviewFiles&) {
      relatorio = r.ToText();
    };
  }
  void TearDown() override {
    prn::PrintSettings().Dialogs.ListingPreview = nullptr;
    ErroTest::TearDown();
  }
  // The blocks the route sent, in order.
  std::vector<std::string> Blocos() const {
    std::vector<std::string> out;
    for (const auto& s : Sent())
      if (s.rfind("BEGIN", 0) == 0) out.push_back(s);
    return out;
  }
  std::string relatorio;
};

const char* kGrava = "BEGIN  QUELM_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;\r\n";
const char* kZera =
    "BEGIN  QUELM_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"
    "  DELETE QUELM_FIS.INCONSISTENCIA_CONTABILIZACAO;END;\r\n";

TEST_F(ContabilTest, AccountingErrorListsTheInconsistenciesPrintsThemAndEmptiesTheList) {
  const std::string longa = "Conta contábil não parametrizada para o produto 123; " + std::string(300, 'x') + " fim";
  Inconsistencia(3, "14/03/2024", "NF", 501, longa);
  Inconsistencia(3, "12/03/2024", "DUP", 77, "Histórico inexistente");
  driver.OnModal<TF_ProcessarContabilizacaoInconsistencia>([&](TF_ProcessarContabilizacaoInconsistencia& f) {
    EXPECT_EQ(f.Caption(), "Inconsistências Contábeis");
    db::TQuery* q = f.Q_Inconsistencia;
    ASSERT_EQ(q->RecordCount(), 2);
    q->First();
    EXPECT_EQ(q->FieldByName("ESPECIE")->AsString(), "DUP");  // by date
    q->Next();
    EXPECT_EQ(q->FieldByName("DOCUMENTO")->AsInteger(), 501);
    EXPECT_EQ(q->FieldByName("DESCRICAO")->AsString(), rtl::Copy(longa, 1, 250));
    EXPECT_EQ(q->FieldByName("DESCRICAO_ERRO")->AsString(), longa);
    // The grid shows them with the first 250 characters of the description.
    ui::TcxGridDBTableView* v = f.cxGrid1DBTableView1;
    ASSERT_EQ(v->RowCount(), 2);
    ASSERT_EQ(v->ColumnCount(), 6);
    EXPECT_EQ(v->Columns(0)->Caption(), "Empresa");
    EXPECT_EQ(v->Columns(3)->Caption(), "Espécie");
    EXPECT_EQ(v->CellText(0, 3), "DUP");
    EXPECT_EQ(v->CellText(1, 5), rtl::Copy(longa, 1, 250));
    EXPECT_TRUE(user::Click(f.B_Imprime));
    EXPECT_TRUE(user::Keys(&f, "Esc"));
  });
  form->Grava = [] { throw db::EDatabaseError("ORA-20999: CTB_ONLINE: conta contábil não parametrizada"); };
  ASSERT_TRUE(user::Click(form->B_Grava));

  EXPECT_EQ(driver.Shown().size(), 1u) << driver.Transcript();
  EXPECT_EQ(Blocos(), (std::vector<std::string>{kGrava, kZera}));
  EXPECT_EQ(Inconsistencias(), 0);
  EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);  // released

  for (const char* esperado : {"Relação Inconsistências Contabilização", "Empresa: FRIGORÍFICO TRÊS RIOS",
                               "Período: 15/03/2024 a 15/03/2024", "Histórico inexistente", "Emissão:", "Pag.:",
                               "Conta contábil não parametrizada", "xxxx fim"})
    EXPECT_NE(relatorio.find(esperado), std::string::npos) << esperado << "\n" << relatorio;
}

TEST_F(ContabilTest, AccountingErrorWithoutInconsistenciesShowsNothing) {
  Falha("Erro CTB_ONLINE na contabilização");
  EXPECT_TRUE(driver.Shown().empty()) << driver.Transcript();
  EXPECT_EQ(Blocos(), (std::vector<std::string>{kGrava, kZera}));
}

TEST_F(ContabilTest, FailureWhileListingStillEmptiesTheListAndReachesTheUser) {
  Inconsistencia(3, "14/03/2024", "NF", 501, "Sem conta");
  sessao_.Arma(TPontoFalha::Comando, "from quelm_fis.inconsistencia_contabilizacao i");
  Falha("CTB_ONLINE");
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{"General SQL error.\nORA-03113: end-of-file on communication channel."});
  EXPECT_EQ(Blocos(), (std::vector<std::string>{kGrava, kZera}));
  EXPECT_EQ(Inconsistencias(), 0);
}

}  // namespace
