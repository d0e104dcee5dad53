// The cattle rancher form: the lot panel and its checks, the FUNRURAL rule,
// the RUC check abroad, signature cards, documents and their returned file,
// and the CPF/CNPJ hand-over from the detail form.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/U_ArquivoGuardado.h"
#include "platform/db/dbtables.h"
#include "platform/net/testing/standin.h"
#include "platform/net/testing/test_pki.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/roles/U_Entidade2_Pecuarista.h"
#include "tests/registry/roles/papel_fixture.h"

namespace {

namespace fs = std::filesystem;
namespace ag = arquivo_guardado;
using ui::user::Click;
using ui::user::SelectPage;
using ui::user::SetText;

// Stands in for the program that would open a stored file: it keeps the paths it is given, in call
// order, so a test can check which files were opened without starting anything.
struct TAbridorGravado : ag::TAbridor {
  std::vector<std::string> abertos;
  void Abre(const std::string& caminho) override { abertos.push_back(caminho); }
};

// Reads the whole file as raw bytes. A file that does not exist gives an empty string rather than
// an error, so compare the result with known content and not with "".
std::string Le(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Fixture for the rancher form. Each test works in its own temporary folder, with TMPDIR pointing
// there and a recording opener installed, so files the form writes can be looked up under Pasta()
// and nothing is left behind. ComPecuarista and Documento put rows straight into the tables; Valor
// reads back what the form wrote.
class Pecuarista : public PapelTest {
 protected:
  void SetUp() override {
    PapelTest::SetUp();
    // The process id and the test's name keep test processes running at the same time out of each
    // other's folders, as TearDown removes the folder with everything in it.
    base_ = fs::path(::testing::TempDir()) / ("pecuarista-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an interrupted run that had the same process id would otherwise bring old
    // files into the checks.
    fs::remove_all(base_);
    fs::create_directories(base_);
    const char* antes = std::getenv("TMPDIR");
    // Copied at once, because the pointer from getenv may no longer hold once setenv changes the
    // variable. An empty copy stands for a variable that was not set, and TearDown then unsets it.
    if (antes != nullptr) tmpdirAntes_ = antes;
    ::setenv("TMPDIR", base_.c_str(), 1);
    // The opener is handed over by address, so it has to be a member that lives until TearDown
    // takes it out again.
    ag::DefineAbridor(&abridor_);
  }
  void TearDown() override {
    // Goes first: the recorder is destroyed with the fixture and must not stay installed after
    // that.
    ag::DefineAbridor(nullptr);
    if (tmpdirAntes_.empty())
      ::unsetenv("TMPDIR");
    else
      ::setenv("TMPDIR", tmpdirAntes_.c_str(), 1);
    fs::remove_all(base_);
    PapelTest::TearDown();
  }
  // The folder the stored files go to.
  fs::path Pasta() const { return base_ / ("quelm-" + std::to_string(::getuid())); }
  // A file the user picks.
  std::string Arquivo(const std::string& nome, const std::string& bytes) {
    const fs::path p = base_ / nome;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the caller gets the path and lets the form read the file.
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  // A natural person with a rancher row (committed), open in the detail form.
  int ComPecuarista(const std::string& colunas = "", const std::string& valores = "") {
    // The two arguments are pasted into the column list and the value list, so each must start
    // with a comma and they must match one for one, such as ", CNPJ" with ", NULL".
    const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido).NumeroRg("123"));
    // The same number serves as ID_PECUARISTA and ID_ENTIDADE, which is why callers can pass the
    // returned id both to Documento and to queries on either column. Both lot numbers start at 0,
    // a value the lot checks refuse when they are on.
    Exec("INSERT INTO QUELM_PEC.PECUARISTA (ID_PECUARISTA, ID_ENTIDADE, CPF_CNPJ, POSSUI_CNPJ, UTILIZA_CNPJ_SEFAZ, "
         "DESTACA_FUNRURAL, INCIDENCIA_FUNRURAL, ALIQUOTA_FUNRURAL, PREVIDENCIA_CONTRIBUICAO, TIPO_PESSOA, "
         "NR_LOTE_INICIAL, NR_LOTE_FINAL" + colunas + ") VALUES (:ID, :ID, :DOC, 0, 0, 0, 'R', 0, '1', 'F', 0, 0" +
             valores + ")",
         {{"ID", db::TFieldType::ftFloat, id}, {"DOC", db::TFieldType::ftString, kCpfValido}});
    Abre(id);
    return id;
  }
  // Inserts a document directly, past the form's checks. `emissao` must be written as DD/MM/YYYY
  // HH:MM in 24 hours; an `integracao` other than 0 makes it an integrated document, and
  // `excluido` 1 a withdrawn one.
  int Documento(int pecuarista, int tipo, const std::string& emissao, int integracao = 0, int excluido = 0,
                const std::string& url = "", const std::string& nome = "") {
    // The first document of a test gets 701. The counter belongs to the fixture, so it goes on
    // through the cases of one test and their documents never share a key.
    const int id = ++documento_;
    Exec("INSERT INTO QUELM_PEC.PECUARISTA_DOCUMENTOS (ID_PECUARISTA_DOCUMENTOS, ID_PECUARISTA, DESCRICAO, TIPO, "
         "RESULTADO, DATA_EMISSAO_CERTIDAO, EXCLUIDO, ID_INTEGRACAO, URL_RETORNO_NICEPLANET, NOME_ARQUIVO) "
         "VALUES (:ID, :P, 'DOC', :T, 1, TO_DATE(:E, 'DD/MM/YYYY HH24:MI'), :X, :I, :U, :N)",
         {{"ID", db::TFieldType::ftFloat, id},
          {"P", db::TFieldType::ftFloat, pecuarista},
          {"T", db::TFieldType::ftFloat, tipo},
          {"E", db::TFieldType::ftString, emissao},
          {"X", db::TFieldType::ftFloat, excluido},
          {"I", db::TFieldType::ftFloat, integracao},
          {"U", db::TFieldType::ftString, url},
          {"N", db::TFieldType::ftString, nome}});
    return id;
  }
  std::string Valor(const std::string& sql) {
    db::ResultSet rs = Exec(sql);
    return rs.rows.empty() ? "<none>" : rtl::VarToStr(rs.rows[0][0]);
  }

  fs::path base_;
  std::string tmpdirAntes_;
  TAbridorGravado abridor_;
  int documento_ = 700;
};

// No form is opened here, so the hook on the detail form must hold a target without the rancher
// form having been shown by this test.
TEST_F(Pecuarista, TheHandOverIsInstalledWhenTheProgramStarts) {
  EXPECT_TRUE(static_cast<bool>(TF_Entidade2_Detalhe::AtualizaDocumentoPecuarista));
}

// LOTES_ABATE_MANUAL_RESERVADOS 1: the lot panel shows, the form is 502 high
// and the lots are checked; with 0 the panel is hidden, 413 high, no check.
TEST_F(Pecuarista, TheLotPanelAndItsChecksFollowTheConfiguration) {
  struct Caso {
    int config;
    const char* inicial;
    const char* final;
    int altura;
    const char* mensagem;  // "" saved
  };
  // With 5 and an empty final lot the expected text is the one about the final lot's value, not
  // the one comparing the two, though an empty lot read as 0 would also be below 5: the zero
  // checks come before the comparison. The last case repeats 5 and 3 with the configuration off
  // and must save.
  const std::vector<Caso> casos = {
      {1, "5", "3", 502, "Atenção! O lote Inicial não pode ser menor que o Final! "},
      {1, "0", "3", 502, "Atenção! O campo Lote Inicial deve conter valor maior que Zero. "},
      {1, "5", "", 502, "Atenção! O campo Lote Final deve conter valor maior que Zero. "},
      {1, "3", "5", 502, ""},
      {0, "5", "3", 413, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.inicial) + ".." + c.final + " config " + std::to_string(c.config));
    Configura({{"LOTES_ABATE_MANUAL_RESERVADOS", c.config}});
    // The new entity has no rancher row yet, so the count further down tells a refused save (0)
    // from a written one (1).
    const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido).NumeroRg("123"));
    Abre(id);
    // Messages from opening the detail form must not mix with those compared below.
    driver.Clear();
    MostraPapel<TF_Entidade2_Pecuarista>([&](TF_Entidade2_Pecuarista& f) {
      EXPECT_EQ(f.Height(), c.altura);
      EXPECT_EQ(f.pnlLoteAbate->Visible(), c.config == 1);
      // Set on the dataset and not typed, so the same steps also work in the case where the lot
      // panel is hidden.
      f.Q_Pecuarista->FieldByName("NR_LOTE_INICIAL")->SetAsString(c.inicial);
      f.Q_Pecuarista->FieldByName("NR_LOTE_FINAL")->SetAsString(c.final);
      Click(f.B_Grava);
      // A refused save leaves the form open and still editing, so the script has to leave it
      // itself. The answer is queued before the click because the question comes up during it; No
      // drops the row.
      if (*c.mensagem != '\0') {
        EXPECT_TRUE(f.Visible());
        EXPECT_TRUE(f.Papel().Editando());
        driver.Answer(ui::mrNo);
        Click(f.B_Sair);
      }
    });
    std::vector<std::string> esperadas;
    if (*c.mensagem != '\0') esperadas = {c.mensagem, "Deseja gravar os dados?"};
    EXPECT_EQ(driver.Messages(), esperadas);
    EXPECT_EQ(ContaDe("QUELM_PEC.PECUARISTA", id), *c.mensagem != '\0' ? 0 : 1);
    // Drops the detail form so that the next case opens a new one under its own configuration.
    form_.reset();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// A new row takes the entity's document and the defaults.
TEST_F(Pecuarista, ANewRowTakesTheEntitysDocumentAndTheDefaults) {
  Configura();
  const int id = NovaEntidade(TEntidadeTeste().Tipo("J").Documento(kCnpjValido2));
  Abre(id);
  MostraPapel<TF_Entidade2_Pecuarista>([&](TF_Entidade2_Pecuarista& f) {
    EXPECT_EQ(f.Q_Pecuarista->State(), db::dsInsert);
    EXPECT_EQ(f.lblCPF_CNPJ->Caption(), "CNPJ");
    // There is nothing to save until the user changes something: the inserted row with its
    // defaults does not enable the button. Typing a value and moving the focus out of the field
    // does.
    EXPECT_FALSE(f.B_Grava->Enabled());
    SetText(f.dbeCNPJ, "11222333000181");
    ui::user::Focus(f.dbeCPF_CNPJ);
    EXPECT_TRUE(f.B_Grava->Enabled());
    Click(f.B_Grava);
  });
  // There is no WHERE, so this counts on a single rancher row in the table. In order: the entity's
  // own document and type, the defaults R, 1 and 0, then the CNPJ typed as bare digits and stored
  // with its punctuation.
  EXPECT_EQ(Valor("SELECT CPF_CNPJ || ' ' || TIPO_PESSOA || ' ' || INCIDENCIA_FUNRURAL || ' ' || "
                  "PREVIDENCIA_CONTRIBUICAO || ' ' || DESTACA_FUNRURAL || ' ' || CNPJ FROM QUELM_PEC.PECUARISTA"),
            std::string(kCnpjValido2) + " J R 1 0 11.222.333/0001-81");
  EXPECT_EQ(Relacoes(id, ctPecuarista), 1);
}

// Unticking "Destaca Funrural" while editing puts the rate to 0 and the
// incidence to "R"; ticked with incidence "F" the rate is editable.
TEST_F(Pecuarista, UntickingDestacaFunruralZeroesTheRate) {
  Configura();
  const int id = ComPecuarista(", CNPJ", ", NULL");
  // Changed after the detail form is open but before the role form is, so the role form starts
  // from a ticked box, incidence "F" and a rate of 2.5.
  Exec("UPDATE QUELM_PEC.PECUARISTA SET DESTACA_FUNRURAL = 1, INCIDENCIA_FUNRURAL = 'F', ALIQUOTA_FUNRURAL = 2.5");
  MostraPapel<TF_Entidade2_Pecuarista>([&](TF_Entidade2_Pecuarista& f) {
    EXPECT_TRUE(f.dbeAliquota->Enabled());
    // The expected text goes through the same formatting, so the check holds with a decimal point
    // or a decimal comma.
    EXPECT_EQ(f.dbeAliquota->Text(), rtl::FormatFloat("##0.00", 2.5));
    Click(f.dbcDestacaFunrural);
    EXPECT_FALSE(f.dbeAliquota->Enabled());
    EXPECT_EQ(f.dbeAliquota->Color(), ui::clBtnFace);
    EXPECT_EQ(f.Q_Pecuarista->FieldByName("ALIQUOTA_FUNRURAL")->AsFloat(), 0);
    EXPECT_EQ(f.Q_Pecuarista->FieldByName("INCIDENCIA_FUNRURAL")->AsString(), "R");
    Click(f.B_Grava);
  });
  // The CASE turns a rate of 0 into a word, so the comparison does not depend on whether the
  // number comes back as "0" or "0.00". Another rate would give nothing there and fail the check.
  EXPECT_EQ(Valor("SELECT DESTACA_FUNRURAL || ' ' || INCIDENCIA_FUNRURAL || ' ' || "
                  "CASE WHEN ALIQUOTA_FUNRURAL = 0 THEN 'zero' END FROM QUELM_PEC.PECUARISTA WHERE ID_ENTIDADE = " +
                  std::to_string(id)),
            "0 R zero");
}

// A company abroad with the RUC check on: a wrong check digit is refused,
// except for a natural person.
TEST_F(Pecuarista, AbroadAWrongRucDigitIsRefusedExceptForANaturalPerson) {
  struct Caso {
    const char* documento;
    const char* tipo;
    bool recusa;
  };
  // The check digit of 80012345 is 0: weights 2 to 9 from the right sum to 122, which leaves 1
  // modulo 11, and that remainder gives 0. So -7 is wrong and -0 is right. Type "A" shows that the
  // exemption is for "F" and not for whatever is not "J".
  for (const Caso& c : {Caso{"80012345-7", "J", true}, Caso{"80012345-0", "J", false}, Caso{"80012345-7", "F", false},
                        Caso{"80012345-7", "A", true}}) {
    SCOPED_TRACE(std::string(c.documento) + " " + c.tipo);
    Configura({{"CODIGO_PAIS_EMPRESA", 595}, {"VALIDA_RUC_REGISTRO_EXTERIOR", 1}});
    const int id = NovaEntidade(TEntidadeTeste().Tipo("J").Documento(c.documento));
    Abre(id);
    driver.Clear();
    MostraPapel<TF_Entidade2_Pecuarista>([&](TF_Entidade2_Pecuarista& f) {
      // The entity is "J" in every case; the type is changed on the rancher row alone, so it is
      // this row's type that decides about the exemption.
      f.Q_Pecuarista->FieldByName("TIPO_PESSOA")->SetAsString(c.tipo);
      Click(f.B_Grava);
      if (c.recusa) {
        driver.Answer(ui::mrNo);
        Click(f.B_Sair);
      }
    });
    if (c.recusa)
      EXPECT_EQ(driver.Messages(),
                (std::vector<std::string>{"Dígito Verificador do RUC inválido! ", "Deseja gravar os dados?"}));
    else
      EXPECT_EQ(driver.Messages(), std::vector<std::string>{});
    EXPECT_EQ(ContaDe("QUELM_PEC.PECUARISTA", id), c.recusa ? 0 : 1);
    form_.reset();
  }
}

// A second card closes the first one on the server's date; nothing is
// committed. A failing card leaves nothing and keeps the first one current.
TEST_F(Pecuarista, ASecondCardClosesTheFirstAndAFailingOneLeavesNothing) {
  Configura();
  const int id = ComPecuarista();
  // Taken after the setup, so a commit made while preparing the data does not count.
  const int commits = sessao_.Commits;
  MostraPapel<TF_Entidade2_Pecuarista>([&](TF_Entidade2_Pecuarista& f) {
    SelectPage(f.tsCartaoAssinatura);
    // The file has to be queued before the click, as the button asks for it while the click is
    // being handled.
    driver.AnswerFile(Arquivo("primeiro.pdf", "PDF-1"));
    Click(f.btnIncluirCartaoAssinatura);
    driver.AnswerFile(Arquivo("segundo.pdf", "PDF-2"));
    Click(f.btnIncluirCartaoAssinatura);
    EXPECT_EQ(f.Q_CartaoAssinatura->RecordCount(), 2);
    // Armed once two cards are in, so the third fails at the statement that stores its file. By
    // then the second card may already have been closed, and that has to be undone too.
    RecusaComando("SET cartao_assinatura_arquivo");
    driver.AnswerFile(Arquivo("terceiro.pdf", "PDF-3"));
    Click(f.btnIncluirCartaoAssinatura);
    // Disarmed before the save, which must run without the planted failure.
    sessao_.Desarma(TPontoFalha::Comando);
    EXPECT_EQ(f.Q_CartaoAssinatura->RecordCount(), 2);
    Click(f.B_Grava);
  });
  ASSERT_EQ(driver.Messages().size(), 1u);
  EXPECT_EQ(driver.Messages()[0],
            "Problemas ao Incluir o Cartão de Assinatura \rGeneral SQL error.\nORA-02290: check constraint (QUELM.TESTE) violated");
  // Even the form's save leaves the session's commit count alone: the cards stay in the open
  // transaction for the detail form to commit.
  EXPECT_EQ(sessao_.Commits, commits);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM QUELM_PEC.PECUARISTA_ASSINATURA"), "2");
  // TRUNC drops the time of day, as the closing moment is not known to the test. A card left open
  // has no date and would not give "hoje".
  EXPECT_EQ(Valor("SELECT CASE WHEN TRUNC(DATA_VIGENCIA) = TRUNC(SYSDATE) THEN 'hoje' END FROM "
                  "QUELM_PEC.PECUARISTA_ASSINATURA WHERE CARTAO_ASSINATURA_NOME = 'primeiro.pdf'"),
            "hoje");
  // The second card still has no DATA_VIGENCIA, so the closing that the third card would have
  // caused did not stay.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM QUELM_PEC.PECUARISTA_ASSINATURA WHERE DATA_VIGENCIA IS NULL "
                  "AND CARTAO_ASSINATURA_NOME = 'segundo.pdf' AND ID_PECUARISTA = " + std::to_string(id)),
            "1");
  EXPECT_EQ(Valor("SELECT ENCODE(CARTAO_ASSINATURA_ARQUIVO, 'escape') FROM QUELM_PEC.PECUARISTA_ASSINATURA "
                  "WHERE CARTAO_ASSINATURA_NOME = 'segundo.pdf'"),
            "PDF-2");
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// Deleting the current card asks first, removes it in a savepoint of the
// open transaction and leaves the previous card's DATA_VIGENCIA as it was.
TEST_F(Pecuarista, DeletingACardLeavesThePreviousCardClosed) {
  Configura();
  const int id = ComPecuarista();
  // Card 1 was closed on the day card 2 began, so reopening it after the deletion would show as a
  // lost date.
  Exec("INSERT INTO QUELM_PEC.PECUARISTA_ASSINATURA (ID_PECUARISTA_ASSINATURA, ID_PECUARISTA, USUARIO, DATA_INCLUSAO, "
       "DATA_VIGENCIA, CARTAO_ASSINATURA_NOME) VALUES "
       "(1, :P, 'A', TO_DATE('01/01/2024', 'DD/MM/YYYY'), TO_DATE('05/02/2024', 'DD/MM/YYYY'), 'velho.pdf'), "
       "(2, :P, 'A', TO_DATE('05/02/2024', 'DD/MM/YYYY'), NULL, 'atual.pdf')",
       {{"P", db::TFieldType::ftFloat, id}});
  const int commits = sessao_.Commits;
  MostraPapel<TF_Entidade2_Pecuarista>([&](TF_Entidade2_Pecuarista& f) {
    SelectPage(f.tsCartaoAssinatura);
    // Rows count from 0, so this is the second card, the current one.
    ui::user::SelectCell(f.grdCartaoAssinatura, 1);
    driver.Answer(ui::mrYes);
    Click(f.btnExcluiCartaoAssinatura);
    EXPECT_EQ(f.Q_CartaoAssinatura->RecordCount(), 1);
    driver.Answer(ui::mrNo);
    Click(f.B_Sair);
  });
  // One question for the deletion and one on leaving. Answering No to the second does not bring
  // the deleted card back, as the queries below show.
  EXPECT_EQ(driver.Messages().size(), 2u);
  EXPECT_EQ(sessao_.Commits, commits);
  EXPECT_EQ(Valor("SELECT CARTAO_ASSINATURA_NOME || ' ' || TO_CHAR(DATA_VIGENCIA, 'DD/MM/YYYY') "
                  "FROM QUELM_PEC.PECUARISTA_ASSINATURA"),
            "velho.pdf 05/02/2024");
  // The query above reads just the first row, so the count is needed to prove that the other card
  // is gone.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM QUELM_PEC.PECUARISTA_ASSINATURA"), "1");
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// A stored name with folders is written under its last component; only the
// document types are opened; a card without a name is told.
TEST_F(Pecuarista, AStoredCardIsWrittenUnderItsLastNameAndOpenedByItsType) {
  Configura();
  const int id = ComPecuarista();
  // Three rows for three outcomes: a name with folders, stored as a\b\x.pdf; a type that must not
  // be opened; and no name at all.
  Exec("INSERT INTO QUELM_PEC.PECUARISTA_ASSINATURA (ID_PECUARISTA_ASSINATURA, ID_PECUARISTA, USUARIO, DATA_INCLUSAO, "
       "CARTAO_ASSINATURA_NOME, CARTAO_ASSINATURA_ARQUIVO) VALUES "
       "(1, :P, 'A', TO_DATE('01/01/2024', 'DD/MM/YYYY'), 'a\\b\\x.pdf', 'X'), "
       "(2, :P, 'A', TO_DATE('02/01/2024', 'DD/MM/YYYY'), 'y.exe', 'Y'), "
       "(3, :P, 'A', TO_DATE('03/01/2024', 'DD/MM/YYYY'), NULL, 'Z')",
       {{"P", db::TFieldType::ftFloat, id}});
  MostraPapel<TF_Entidade2_Pecuarista>([&](TF_Entidade2_Pecuarista& f) {
    SelectPage(f.tsCartaoAssinatura);
    for (int linha = 0; linha < 3; ++linha) {
      ui::user::SelectCell(f.grdCartaoAssinatura, linha);
      Click(f.btnArquivo);
    }
    driver.Answer(ui::mrNo);
    Click(f.B_Sair);
  });
  // y.exe is written to the folder, as its content is checked below, but never reaches the opener.
  EXPECT_EQ(abridor_.abertos, std::vector<std::string>{(Pasta() / "x.pdf").string()});
  EXPECT_EQ(Le(Pasta() / "x.pdf"), "X");
  EXPECT_EQ(Le(Pasta() / "y.exe"), "Y");
  EXPECT_EQ(driver.Messages(),
            (std::vector<std::string>{"Cartão de Assinatura não anexado! Verifique.", "Deseja gravar os dados?"}));
}

// Two type-1 documents with the same issue day cannot coexist; a withdrawn
// one does not count; another day is taken.
TEST_F(Pecuarista, TwoTypeOneDocumentsOfTheSameIssueDayAreRefused) {
  struct Caso {
    const char* nome;
    const char* emissao;  // of the stored document
    int excluido;
    bool recusa;
  };
  // The new document is issued on 10/03/2024 at 15:30 and the stored one at 08:00, so the first
  // case is refused only if the days are compared without their times.
  for (const Caso& c : {Caso{"same day", "10/03/2024 08:00", 0, true}, Caso{"withdrawn", "10/03/2024 08:00", 1, false},
                        Caso{"another day", "11/03/2024 08:00", 0, false}}) {
    SCOPED_TRACE(c.nome);
    Configura();
    const int id = ComPecuarista();
    Documento(id, 1, c.emissao, 7, c.excluido);
    driver.Clear();
    MostraPapel<TF_Entidade2_Pecuarista>([&](TF_Entidade2_Pecuarista& f) {
      SelectPage(f.tsDocumentos);
      // The script must be registered before the button is clicked, because the click shows the
      // document form and returns once it is closed.
      driver.OnModal<TF_EntidadePecuaristaDocumentos>([&](TF_EntidadePecuaristaDocumentos& d) {
        SetText(d.dbeDescricao, "CERTIDAO NOVA");
        // The document form edits the rancher form's own dataset, so the fields can be set from
        // here while it is open.
        f.Q_Documentos->FieldByName("TIPO")->SetAsInteger(1);
        f.Q_Documentos->FieldByName("RESULTADO")->SetAsInteger(1);
        f.Q_Documentos->FieldByName("DATA_EMISSAO_CERTIDAO")
            ->SetAsDateTime(rtl::EncodeDate(2024, 3, 10) + rtl::EncodeTime(15, 30, 0, 0));
        Click(d.B_Grava);
        if (c.recusa) {
          EXPECT_TRUE(d.Visible());
          driver.Answer(ui::mrNo);
          Click(d.B_Sair);
        }
      });
      Click(f.btnInserirDocumento);
      Click(f.B_Grava);
    });
    std::vector<std::string> mensagens = driver.Messages();
    if (c.recusa) {
      ASSERT_FALSE(mensagens.empty());
      EXPECT_EQ(mensagens[0],
                "Não é possível inserir este documento, pois já existe outro documento com a mesma data de emissão "
                "certidão! ");
    } else {
      EXPECT_EQ(mensagens, std::vector<std::string>{});
    }
    // The withdrawn document still has its row, so that case also ends with 2. In the refused case
    // the stored document alone remains.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM QUELM_PEC.PECUARISTA_DOCUMENTOS WHERE ID_PECUARISTA = " +
                    std::to_string(id)),
              c.recusa ? "1" : "2");
    form_.reset();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// Deleting an integrated document withdraws it; any other is removed.
// Changing an integrated one is refused.
TEST_F(Pecuarista, DeletingAnIntegratedDocumentWithdrawsIt) {
  Configura();
  const int id = ComPecuarista();
  const int integrado = Documento(id, 3, "10/03/2024 08:00", 55);
  const int livre = Documento(id, 3, "11/03/2024 08:00", 0);
  MostraPapel<TF_Entidade2_Pecuarista>([&](TF_Entidade2_Pecuarista& f) {
    SelectPage(f.tsDocumentos);
    EXPECT_EQ(f.Q_Documentos->RecordCount(), 2);
    // Row 0 is the integrated document. The change is refused with a message and no document form
    // is shown, so no script is registered for one.
    ui::user::SelectCell(f.grdDocumentos, 0);
    Click(f.btnAlterarDocumentos);
    // Row 0 both times: once the integrated document is withdrawn it leaves the list, and the
    // other one moves up into its place.
    for (int vez = 0; vez < 2; ++vez) {
      ui::user::SelectCell(f.grdDocumentos, 0);
      driver.Answer(ui::mrYes);
      Click(f.btnExcluirDocumento);
    }
    EXPECT_TRUE(f.Q_Documentos->IsEmpty());
    Click(f.B_Grava);
  });
  EXPECT_EQ(driver.Messages(), (std::vector<std::string>{"Já foi integrado a NicePlanet", "Deseja excluir registro?",
                                                         "Deseja excluir registro?"}));
  EXPECT_EQ(Valor("SELECT EXCLUIDO FROM QUELM_PEC.PECUARISTA_DOCUMENTOS WHERE ID_PECUARISTA_DOCUMENTOS = " +
                  std::to_string(integrado)),
            "1");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM QUELM_PEC.PECUARISTA_DOCUMENTOS WHERE ID_PECUARISTA_DOCUMENTOS = " +
                  std::to_string(livre)),
            "0");
}

// The returned file of the geo-monitoring service, from a TLS stand-in: an
// http(s) address is fetched, written and opened; any other scheme is
// refused with no request; an error status, an oversize or a stalled answer
// leaves no file.
class Retorno : public Pecuarista {
 protected:
  // The certificates are made once and shared by the tests of this suite; TearDownTestSuite frees
  // them.
  static void SetUpTestSuite() { pki = std::make_unique<net::testing::TTestPki>(); }
  static void TearDownTestSuite() { pki.reset(); }
  static std::unique_ptr<net::testing::TTestPki> pki;
};
std::unique_ptr<net::testing::TTestPki> Retorno::pki;

TEST_F(Retorno, TheReturnedFileIsFetchedOnlyOverHttpAndWithinItsLimits) {
  struct Caso {
    const char* nome;
    const char* endereco;  // "" the stand-in's
    int status;
    size_t tamanho;
    int atraso;
    bool gravado;
    int pedidos;
  };
  const std::vector<Caso> casos = {
      {"fetched", "", 200, 64, 0, true, 1},
      {"file scheme", "file:///etc/passwd", 200, 64, 0, false, 0},
      {"ftp scheme", "ftp://127.0.0.1/retorno.pdf", 200, 64, 0, false, 0},
      {"not found", "", 404, 64, 0, false, 1},
      {"oversize", "", 200, 5000, 0, false, 1},
      {"too slow", "", 200, 64, 120000, false, 1},  // far past the time-out, cut short at the stand-in's stop
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Configura();
    // A new server for each case, so its request count starts at 0. The handler refers to the
    // case, which outlives the server.
    net::testing::TStandInServer servidor(
        [&](const net::testing::TRecordedRequest&) {
          return net::testing::TStandInReply{c.status, {}, std::string(c.tamanho, 'r'), c.atraso};
        },
        pki->ServerOptions(net::testing::TTestPki::Trusted));
    const std::string endereco = *c.endereco != '\0' ? c.endereco : servidor.BaseUrl() + "/retorno.pdf";
    const int id = ComPecuarista();
    // The stored name carries a Windows folder; the file is looked for below as plain retorno.pdf
    // in the stored files' folder.
    Documento(id, 3, "10/03/2024 08:00", 9, 0, endereco, "C:\\NicePlanet\\retorno.pdf");
    errors.clear();
    abridor_.abertos.clear();
    MostraPapel<TF_Entidade2_Pecuarista>([&](TF_Entidade2_Pecuarista& f) {
      f.OpcoesRetorno.CaBundle = pki->CaFile();
      // a short time-out only where it is what the case checks
      f.OpcoesRetorno.ReadTimeoutMs = c.atraso > 0 ? 500 : 60000;
      f.OpcoesRetorno.MaxBodyBytes = 1000;
      SelectPage(f.tsDocumentos);
      ui::user::ClickCell(f.grdDocumentos, 0, 6);
      driver.Answer(ui::mrNo);
      Click(f.B_Sair);
    });
    EXPECT_EQ(fs::exists(Pasta() / "retorno.pdf"), c.gravado);
    EXPECT_EQ(abridor_.abertos.size(), c.gravado ? 1u : 0u);
    // A failed fetch goes to the error route exactly once, and a good one reports nothing there.
    EXPECT_EQ(errors.size(), c.gravado ? 0u : 1u);
    EXPECT_EQ(servidor.RequestCount(), static_cast<size_t>(c.pedidos));
    // Without this the file of the first case would still be there and the later cases would seem
    // to have written one.
    fs::remove_all(Pasta());
    form_.reset();
  }
}

// The detail form's hand-over: a changed document reaches the rancher row;
// a rancher failing its checks stops the entity's save.
TEST_F(Pecuarista, TheEntitysNewDocumentReachesTheRancherRowOrItsCheckStopsTheSave) {
  struct Caso {
    int lotes;
    bool passa;
    const char* documento;
    const char* gravado;
  };
  // ComPecuarista stores both lots as 0. With the configuration off that passes and the new
  // document is stored with its punctuation; with it on, the initial lot of 0 fails and the save
  // stops.
  for (const Caso& c : {Caso{0, true, "11144477735", "111.444.777-35"}, Caso{1, false, "12345678909", ""}}) {
    SCOPED_TRACE(c.lotes);
    Configura({{"LOTES_ABATE_MANUAL_RESERVADOS", c.lotes}});
    Exec("DELETE FROM QUELM_PEC.PECUARISTA");
    const int id = ComPecuarista();
    // Marks the entity as a rancher. ComPecuarista has already opened the detail form, so it is
    // opened again afterwards to start from this row.
    Exec("INSERT INTO QUELM_VEN.RELACIONAMENTO_ENTIDADE (ID_RELACIONAMENTO_ENTIDADE, ID_ENTIDADE, ID_TIPO_ENTIDADE) "
         "VALUES (:ID, :ID, :T)",
         {{"ID", db::TFieldType::ftFloat, id}, {"T", db::TFieldType::ftFloat, IdTipo(ctPecuarista)}});
    Abre(id);
    driver.Clear();
    Mostra([&](TF_Entidade2_Detalhe& f) {
      SetText(f.dbeCPF_CNPJ, c.documento);
      Click(f.B_Grava);
      // A stopped save leaves the detail form open, and the call would not return until something
      // closes it.
      if (!c.passa) ui::user::Close(&f);
    });
    const std::string esperado = c.passa ? c.gravado : kCpfValido;
    EXPECT_EQ(Valor("SELECT CPF_CNPJ FROM QUELM_PEC.PECUARISTA WHERE ID_ENTIDADE = " + std::to_string(id)), esperado);
    // The entity and the rancher row must agree in both cases: both take the new document or both
    // keep the old one.
    EXPECT_EQ(rtl::VarToStr(Coluna(id, "CPF_CNPJ")), esperado);
    if (!c.passa) {
      ASSERT_FALSE(driver.Messages().empty());
      EXPECT_EQ(driver.Messages()[0], "Atenção! O campo Lote Inicial deve conter valor maior que Zero. ");
    }
    form_.reset();
  }
}

}  // namespace
