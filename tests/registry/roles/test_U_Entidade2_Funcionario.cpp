// The employee form: keys, the duplicate and exclusion refusals, the
// driver checks, the permissions tab, the user name, the experience
// contract, re-admission, cost objects, companies, stored files and
// photos; and no commit of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/C_PesquisaGlobal.h"
#include "framework/U_ArquivoGuardado.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/roles/U_Entidade2_Detalhe_Funcionario_Empresa.h"
#include "registry/roles/U_Entidade2_Funcionario.h"
#include "registry/roles/U_Entidade2_Funcionario_Empresa.h"
#include "registry/roles/U_Entidade2_Funcionario_Subordinado.h"
#include "tests/support/test_hostdb.h"
#include "tests/registry/roles/pessoal_fixture.h"

namespace {

namespace fs = std::filesystem;
using ui::user::Click;
using ui::user::SelectPage;
using ui::user::SetText;

// Stands in for the component that opens a stored file, so a test can check which paths would have
// been opened without starting a program on the machine.
struct TAbridorGravado : arquivo_guardado::TAbridor {
  std::vector<std::string> abertos;
  void Abre(const std::string& caminho) override { abertos.push_back(caminho); }
};

// A 1x1 24-bit bitmap.
std::string Bitmap() {
  // The string is built field by field in file order, with no padding, so the result does not
  // depend on struct alignment or on the byte order of the machine that runs the test.
  std::string b = "BM";
  // Appends the low byte first and then shifts by eight for each further one, so 58 becomes 3A 00
  // 00 00; the 16-bit lambda below follows the same order.
  auto le32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto le16 = [&](uint16_t v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>(v >> 8);
  };
  // The sizes must agree with the bytes appended here: everything before the pixel string comes to
  // 54 bytes and the four pixel bytes bring the total to 58. A field added or removed below
  // changes both numbers.
  le32(58);
  le32(0);
  le32(54);
  le32(40);
  le32(1);
  le32(1);
  le16(1);
  le16(24);
  le32(0);
  le32(4);
  le32(2835);
  le32(2835);
  le32(0);
  le32(0);
  // The length is passed because the last byte is zero; built from the literal alone, the string
  // would stop before it and the result would be one byte shorter than the 58 written at the
  // start.
  b += std::string("\x10\x20\x30\x00", 4);
  return b;
}

// Shared ground for the employee form's tests: the lookup dialog, the recording opener and the
// default registration rule are set up here, while the session, the driver and the helpers that
// insert rows come from PessoalTest. A test normally inserts its rows first, then shows the form
// with a script, and reads the table back once the form has closed.
class Funcionario : public PessoalTest {
 protected:
  void SetUp() override {
    PessoalTest::SetUp();
    // The lookup dialog lives in a global that the tests never pass to the form, so it has to
    // exist before a script clicks a lookup button; TearDown frees it again.
    F_PesquisaGlobal = ui::Create<TF_PesquisaGlobal>(ui::Application);
    // Rule "E" is the starting point for these tests, and under it a first record's CODIGO_RE
    // equals the entity's ID. Tests about numbering by company call RegraRe("R") in their own
    // body, after this line has run.
    RegraRe("E");
    // Only the address of the member is handed over, so the opener must be taken back before the
    // fixture is destroyed.
    arquivo_guardado::DefineAbridor(&abridor_);
  }
  // Undoes SetUp in reverse: the opener is withdrawn while abridor_ still exists, the dialog is
  // freed and its global set to null, and the base is torn down last.
  void TearDown() override {
    arquivo_guardado::DefineAbridor(nullptr);
    rtl::FreeAndNil(F_PesquisaGlobal);
    PessoalTest::TearDown();
  }
  // Opens the entity and runs the script inside the modal employee form, returning the form's
  // modal result. Tests that compare commit counts call Abre and MostraPapel themselves instead,
  // because the count has to be read between the two.
  ui::TModalResult MostraFuncionario(int id, std::function<void(TF_Entidade2_Funcionario&)> script) {
    Abre(id);
    return MostraPapel<TF_Entidade2_Funcionario>([&](TF_Entidade2_Funcionario& f) {
      // The global is set before the script runs, so code that reaches the employee form through
      // it finds the instance on screen.
      F_Entidade2_Funcionario = &f;
      script(f);
    });
  }
  // A new record in company `empresa`, saved.
  static void NovoRegistro(TF_Entidade2_Funcionario& f, const char* empresa) {
    SetText(f.dbeEmpresa, empresa);
    // A blank numeric reference keeps the save clear of the check that refuses a reference already
    // held by another entity.
    SetText(f.DBEdit56, "");
    Click(f.B_Grava);
  }
  // Writes the bytes under the test temp directory and returns the full path, ready for
  // driver.AnswerFile. An existing file of that name is overwritten, so tests can repeat a name.
  std::string Arquivo(const std::string& nome, const std::string& bytes) {
    const std::string caminho = (fs::path(::testing::TempDir()) / nome).string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the path is used. Binary mode keeps line-end translation away from the bitmap
    // bytes.
    std::ofstream(caminho, std::ios::binary) << bytes;
    return caminho;
  }
  // One recorder for the whole test: paths add up over all the forms a test shows, in the order
  // they were opened.
  TAbridorGravado abridor_;
};

// The first record takes the entity's ID; a record in another company the
// next QUELM_VEN.SQ_ENTIDADE; no commit either time.
TEST_F(Funcionario, FirstRecordTakesTheEntityIdTheNextTheEntitySequence) {
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  Abre(id);
  // Read after the entity is open, so the comparison at the end covers the employee form's save
  // alone and not whatever the setup committed.
  const int commits = sessao_.Commits;
  MostraPapel<TF_Entidade2_Funcionario>([&](TF_Entidade2_Funcionario& f) { NovoRegistro(f, "1"); });
  // Under rule "E" both the key and the registration number come from the entity, so the two
  // checks expect the same value.
  EXPECT_EQ(Campo(id, "PR", "CODIGO_FUNCIONARIO"), std::to_string(id));
  EXPECT_EQ(Campo(id, "PR", "CODIGO_RE"), std::to_string(id));
  EXPECT_EQ(Campo(id, "PR", "PERMITE_INCLUIR_AGENTE"), "1");
  EXPECT_EQ(Campo(id, "PR", "TIPO"), "PR");
  // Saving the employee must also register role 7 for the entity, and exactly once.
  EXPECT_EQ(Relacoes(id, 7), 1);
  EXPECT_EQ(sessao_.Commits, commits);
}

// The list's "Novo" opens the form on no record although the entity has
// one; a new record in the company of a dismissed one is refused with the
// duplicate message, in another company it is saved under the next value
// of the entity sequence.
TEST_F(Funcionario, TheListsNewOpensEmptyADismissedRecordBlocksItsCompany) {
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Nome("ANA LIMA").Documento(kCpfValido));
  // The existing record is dismissed ("D") and sits in company 1 under the entity's own ID, so the
  // new record can neither reuse that key nor be saved in that company.
  Pessoal(id, id, 1, "PR", "D");
  Registra(id, 7);
  Abre(id);
  const int commits = sessao_.Commits;
  std::string codigoNovo;
  std::unique_ptr<TF_Entidade2_Detalhe_Funcionario_Empresa> lista(
      ui::Create<TF_Entidade2_Detalhe_Funcionario_Empresa>(ui::Application));
  // The list is created by hand here, so the global that points to it has to be set by hand as
  // well, before it is shown.
  F_Entidade2_Detalhe_Funcionario_Empresa = lista.get();
  // Modal scripts are handed to the driver before the call that opens the form, since that call
  // does not return until the form closes. The employee form's script is nested because it belongs
  // to the click on "Novo" inside the list.
  driver.OnModal<TF_Entidade2_Detalhe_Funcionario_Empresa>([&](TF_Entidade2_Detalhe_Funcionario_Empresa& l) {
    EXPECT_EQ(l.MainTable->RecordCount(), 1);
    driver.OnModal<TF_Entidade2_Funcionario>([&](TF_Entidade2_Funcionario& f) {
      EXPECT_TRUE(f.qryFuncionario->IsEmpty());
      EXPECT_TRUE(f.dbeEmpresa->Enabled());
      SetText(f.dbeEmpresa, "1");
      SetText(f.DBEdit56, "");
      // The key is already in the record before the first save. It is captured here because the
      // refusal message quotes it and the later checks look the row up by it.
      codigoNovo = f.qryFuncionario->FieldByName("CODIGO_FUNCIONARIO")->AsString();
      Click(f.B_Grava);
      // The refusal must leave the same record in edit, so the script can change the company and
      // save again without starting over.
      EXPECT_TRUE(f.Editando());
      SetText(f.dbeEmpresa, "2");
      SetText(f.DBEdit56, "");
      Click(f.B_Grava);
    });
    Click(l.B_Novo);
    // The list has to show the second company's line as soon as the employee form closes, without
    // being reopened.
    EXPECT_EQ(l.MainTable->RecordCount(), 2);
    Click(l.B_Sair);
  });
  lista->ShowModal();
  lista.reset();
  ASSERT_FALSE(driver.Messages().empty());
  EXPECT_EQ(driver.Messages().front(),
            "O Funcionário: " + codigoNovo + " - ANA LIMA já cadastrado para empresa 1 - FRIGORIFICO UM LTDA!");
  EXPECT_NE(codigoNovo, std::to_string(id));
  // The sequence stands exactly one past the new key, which shows that the refused save and the
  // change of company drew no second value.
  EXPECT_EQ(rtl::FloatToStr(Sequencia("QUELM_VEN.SQ_ENTIDADE") - 1), codigoNovo);
  EXPECT_EQ(Exec("SELECT CODIGO_EMPRESA FROM QUELM_RH.FUNCIONARIO WHERE CODIGO_FUNCIONARIO = " + codigoNovo)
                .rows.at(0).at(0).AsString(),
            "2");
  EXPECT_EQ(sessao_.Commits, commits);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// An active third person keeps the detail form from opening the employee
// form.
TEST_F(Funcionario, AnActiveThirdPersonBlocksTheEmployeeForm) {
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  Pessoal(id, id, 1, "TR", "A");
  Registra(id, 10);
  // Both roles are granted, so a missing right cannot be the reason why the employee form stays
  // closed.
  Direitos({7, 10});
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& d) {
    Click(d.rbFuncionario);
    Click(d.bbEditTipoEntidade);
    Click(d.B_Sair);
  });
  // The message is searched for rather than compared with the whole list, so other messages from
  // the detail form do not fail the test; the transcript is printed when it is absent.
  EXPECT_NE(std::find(driver.Messages().begin(), driver.Messages().end(),
                      "A Entidade " + std::to_string(id) + " já está cadastrada como \"Terceiro\"!"),
            driver.Messages().end())
      << ::testing::PrintToString(driver.Messages()) << ::testing::PrintToString(errors);
  EXPECT_EQ(Campo(id, "PR", "CODIGO_FUNCIONARIO"), "<none>");
}

// A driver, with the commercial parameter on and the payroll tab shown,
// needs an address, then a CNH, then a PIS; with the tab hidden, none.
TEST_F(Funcionario, ADriversDataAreRequiredWhileThePayrollTabShows) {
  // Function 12 is declared the driver's function here, and the script types 12 as the employee's
  // function; the checks apply when the two agree.
  Exec("UPDATE QUELM.CONFIG_QUELM SET CODIGO_FUNCAO_MOTORISTA = 12");
  Exec("INSERT INTO QUELM_VEN.PARAMETROS (CODIGO_EMPRESA, OBRIGATORIO_MOTORISTA_CTE) VALUES (1, '1')");
  Exec("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(1); END;");
  // The same record is entered twice, first with payroll in use and then without. Only the setting
  // differs in what the checks look at, so the second pass must save on its first click.
  for (const int folha : {1, 0}) {
    SCOPED_TRACE(folha);
    Exec("UPDATE QUELM.CONFIG_QUELM SET UTILIZA_FOLHA_PAGAMENTO = " + std::to_string(folha));
    const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Endereco("").Documento(folha ? kCpfValido : "111.444.777-35"));
    // Messages from the first pass would otherwise still be in the list compared at the end of the
    // second.
    driver.Clear();
    MostraFuncionario(id, [&](TF_Entidade2_Funcionario& f) {
      SetText(f.dbeEmpresa, "1");
      SetText(f.DBECodigoFuncao, "12");
      SetText(f.DBEdit56, "");
      // Blanked on the dataset itself, so the address is missing whatever the form filled in when
      // it opened the record.
      f.qryFuncionario->FieldByName("ENDERECO")->Clear();
      Click(f.B_Grava);
      // Each click gets one check further: address, then CNH, then PIS. The fourth click finds all
      // three present and saves, which is why three messages are expected for four clicks.
      if (folha) {
        f.qryFuncionario->FieldByName("ENDERECO")->SetAsString("RUA A");
        Click(f.B_Grava);
        f.qryFuncionario->FieldByName("CNH")->SetAsString("04718293650");
        Click(f.B_Grava);
        f.qryFuncionario->FieldByName("NUMERO_PIS")->SetAsString("12056412547");
        Click(f.B_Grava);
      }
    });
    const std::vector<std::string> esperadas =
        folha ? std::vector<std::string>{
                    "É obrigatório informar Endereço quando parâmetro Comercial obriga validar os dados do motorista!",
                    "É obrigatório informar CNH quando parâmetro Comercial obriga validar os dados do motorista!",
                    "É obrigatório informar O número do PIS quando parâmetro Comercial obriga validar os dados do "
                    "motorista!"}
              : std::vector<std::string>{};
    EXPECT_EQ(driver.Messages(), esperadas);
    // Checked in both passes, so the run with messages must also end in a stored row.
    EXPECT_EQ(Campo(id, "PR", "CODIGO_FUNCAO"), "12");
    // The detail form of this pass is dropped before the next pass opens another entity.
    form_.reset();
  }
}

// The permissions tab shows for the user QUELM (the tests' session user,
// who holds no QUELM_ADMIN); unticking "Permite aprovar Títulos a Pagar"
// hides the mode and stores APROVACAO_MODO "N".
TEST_F(Funcionario, PermissionsForTheAdministratorUntickingApprovalStoresN) {
  // These two lines guard the premise: if the session user were different or held the role, a
  // visible tab would prove something else, so the test stops here.
  ASSERT_EQ(UsuarioAtual(), "QUELM");
  ASSERT_FALSE(PossuiRole("QUELM_ADMIN"));
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  Pessoal(id, id, 1, "PR", "A");
  // The mode starts as "A" with the right granted, so the final "N" can only come from the
  // unticking.
  Exec("UPDATE QUELM_RH.FUNCIONARIO SET APROVACAO_PAGAMENTO = 1, APROVACAO_MODO = 'A'");
  Registra(id, 7);
  MostraFuncionario(id, [&](TF_Entidade2_Funcionario& f) {
    EXPECT_TRUE(f.tbsPermissoes->TabVisible());
    EXPECT_FALSE(f.TabSheet9->TabVisible());
    SelectPage(f.tbsPermissoes);
    SelectPage(static_cast<ui::TTabSheet*>(f.FindComponent("tbsFinanceiro")));
    EXPECT_TRUE(f.AdrockDBRadioGroup1->Visible());
    ui::user::Check(f.DBCheckBox11, false);
    EXPECT_FALSE(f.AdrockDBRadioGroup1->Visible());
    // Moving the focus leaves the check box, so its value is in the record before the save is
    // clicked.
    ui::user::Focus(static_cast<ui::TWinControl*>(f.FindComponent("DBCheckBox31")));
    Click(f.B_Grava);
  });
  EXPECT_EQ(errors, std::vector<std::string>{});
  EXPECT_EQ(Campo(id, "PR", "APROVACAO_PAGAMENTO"), "0");
  EXPECT_EQ(Campo(id, "PR", "APROVACAO_MODO"), "N");
}

// A user that holds no QUELM_USER is refused when the edit is left; a
// holder is kept.
TEST_F(Funcionario, AUserOutsideTheRoleIsRefused) {
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  MostraFuncionario(id, [&](TF_Entidade2_Funcionario& f) {
    SetText(f.dbeEmpresa, "1");
    SetText(f.dbeUserName, "FULANO_DE_TAL");
    // The attempt to leave the edit is what triggers the check; the refusal shows as the focus
    // staying on the user name.
    ui::user::Focus(f.DBEdit56);
    EXPECT_EQ(f.ActiveControl(), f.dbeUserName);
    SetText(f.dbeUserName, "CARLA_RH");
    SetText(f.DBEdit56, "");
    Click(f.B_Grava);
  });
  // The comparison is with the whole list: one message for FULANO_DE_TAL and none for CARLA_RH.
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{"Este usuário não está criado no banco de dados, verifique!"});
  EXPECT_EQ(Campo(id, "PR", "USERNAME"), "CARLA_RH");
}

// The experience contract: 10/01/2024 with 45 days runs to 23/02/2024 and
// the extension takes the other 45 days; 30 days with 70 typed gives 60.
TEST_F(Funcionario, TheExperienceContractNeverPassesNinetyDays) {
  Exec("UPDATE QUELM.CONFIG_QUELM SET UTILIZA_FOLHA_PAGAMENTO = 1");
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  MostraFuncionario(id, [&](TF_Entidade2_Funcionario& f) {
    SetText(f.dbeEmpresa, "1");
    SelectPage(f.tbsFolhaPagamento);
    SelectPage(f.TabSheet2);
    // The days are typed before the date, and the dates are worked out when the date edit is left,
    // which is why the focus moves on before anything is read.
    SetText(f.cxDBComboBox2, "45");
    SetText(f.DateEdit1, "10/01/2024");
    ui::user::Focus(f.DBEdit54);
    // Compares dates as text in day/month/year, the form in which they are typed above.
    auto data = [&](const char* c) { return rtl::DateToStr(f.qryFuncionario->FieldByName(c)->AsDateTime()); };
    EXPECT_EQ(data("DATA_INICIO_EXPERIENCIA"), "10/01/2024");
    // The first day counts: 10 to 31 January are 22 days and 1 to 23 February another 23, which
    // makes 45.
    EXPECT_EQ(data("DATA_FINAL_EXPERIENCIA"), "23/02/2024");
    EXPECT_EQ(f.qryFuncionario->FieldByName("DIAS_PRORROGACAO")->AsString(), "45");
    EXPECT_EQ(data("DATA_INICIO_PRORROGACAO"), "24/02/2024");
    // The extension starts the day after and also counts its first day: 24 to 29 February are 6
    // days, as 2024 is a leap year, March adds 31 and 1 to 8 April the last 8, again 45.
    EXPECT_EQ(data("DATA_FINAL_PRORROGACAO"), "08/04/2024");
    EXPECT_EQ(data("DATA_ULTIMO_EXAME"), "10/01/2024");
    SetText(f.cxDBComboBox2, "30");
    // With 30 days of contract, 90 - 30 = 60 are left, so the 70 typed is cut to 60 when the edit
    // is left.
    SetText(f.DBEdit54, "70");
    ui::user::Focus(f.DateEdit1);
    EXPECT_EQ(f.qryFuncionario->FieldByName("DIAS_PRORROGACAO")->AsString(), "60");
    SetText(f.DBEdit54, "0");
    ui::user::Focus(f.DateEdit1);
    // No days of extension means no extension period, so the start date is emptied and does not
    // keep the date from the earlier calculation.
    EXPECT_TRUE(f.qryFuncionario->FieldByName("DATA_INICIO_PRORROGACAO")->IsNull());
    // The answer is queued before the click, because the question about unsaved changes is asked
    // while the click is still running. No leaves the record unsaved.
    driver.Answer(ui::mrNo);
    Click(f.B_Sair);
  });
}

// The payroll pages: the FPAS edit follows the company's payroll parameter,
// a stored contractual salary locks its edit, and the insalubrity
// percentage is hidden while its box is unticked.
TEST_F(Funcionario, PayrollPagesFollowTheParameterTheSalaryAndTheBox) {
  Exec("UPDATE QUELM.CONFIG_QUELM SET UTILIZA_FOLHA_PAGAMENTO = 1");
  Exec("INSERT INTO QUELM_RH.PARAMETRO_FOLHA (CODIGO_EMPRESA, PERMITE_PERSONALIZAR_FPAS) VALUES (1, 1)");
  Exec("INSERT INTO QUELM_RH.PARAMETRO_FOLHA (CODIGO_EMPRESA, PERMITE_PERSONALIZAR_FPAS) VALUES (2, 0)");
  struct Caso {
    int empresa;
    int salario;
    bool fpas;     // the FPAS edit enabled
    bool salarioLivre;
  };
  // The two rows differ in both respects at once: company 1 allows its own FPAS and the salary is
  // 0, company 2 does not allow it and the salary is 1500. A stored 0 counts as no salary, so the
  // edit stays free.
  const std::vector<Caso> casos = {{1, 0, true, true}, {2, 1500, false, false}};
  int documento = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.empresa);
    const int id = NovaEntidade(
        TEntidadeTeste().Tipo("F").Documento(documento++ == 0 ? kCpfValido : "111.444.777-35"));
    Pessoal(id, id, c.empresa, "PR", "A");
    Exec("UPDATE QUELM_RH.FUNCIONARIO SET SALARIO_CONTRATUAL = " + std::to_string(c.salario) +
         " WHERE CODIGO_FUNCIONARIO = " + std::to_string(id));
    Registra(id, 7);
    MostraFuncionario(id, [&](TF_Entidade2_Funcionario& f) {
      SelectPage(f.tbsFolhaPagamento);
      // Entering the payroll tab must land on this page, without the script choosing it.
      EXPECT_EQ(f.PageControl3->ActivePage(), f.TabSheet8);
      EXPECT_EQ(f.DBEdit14->Enabled(), c.fpas);
      // The lookup button has to follow the edit; if it stayed enabled, the code could still be
      // changed through the list.
      EXPECT_EQ(static_cast<ui::TControl*>(f.FindComponent("btnFPas"))->Enabled(), c.fpas);
      SelectPage(f.TabSheet2);
      EXPECT_EQ(f.DBEdit16->Enabled(), c.salarioLivre);
      SelectPage(static_cast<ui::TTabSheet*>(f.FindComponent("TabSheet6")));
      EXPECT_FALSE(f.DBPossuiInsalubridade->Visible());
      driver.Answer(ui::mrNo);
      Click(f.B_Sair);
    });
    form_.reset();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// Re-admission with "R" takes the company's highest registration number
// plus one; written in a savepoint, not committed.
TEST_F(Funcionario, ReadmissionTakesTheCompanysNextRegistrationNumber) {
  RegraRe("R");
  Exec("UPDATE QUELM.CONFIG_QUELM SET UTILIZA_FOLHA_PAGAMENTO = 1");
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  Pessoal(id, id, 1, "PR", "D", 41);
  // The other employee holds 57 in the same company and the dismissed one 41, so the expected 58
  // separates the company's highest number plus one from the person's own plus one, which would be
  // 42.
  Pessoal(8800, NovaEntidade(TEntidadeTeste().Tipo("F").Documento("111.444.777-35")), 1, "PR", "A", 57);
  Registra(id, 7);
  Abre(id);
  const int commits = sessao_.Commits;
  MostraPapel<TF_Entidade2_Funcionario>([&](TF_Entidade2_Funcionario& f) {
    EXPECT_TRUE(f.sbReadimitirFuncionario->Enabled());
    SelectPage(f.tbsFolhaPagamento);
    SelectPage(f.TabSheet7);
    Click(f.sbReadimitirFuncionario);
    EXPECT_TRUE(f.qryFuncionario->FieldByName("DATA_DEMISSAO")->IsNull());
    EXPECT_EQ(f.qryFuncionario->FieldByName("CODIGO_RE")->AsString(), "58");
    // Once re-admitted, the employee is no longer dismissed and the button must not offer it a
    // second time.
    EXPECT_FALSE(f.sbReadimitirFuncionario->Enabled());
    // No answer is queued: the re-admission has already been written, so closing has nothing to
    // ask.
    Click(f.B_Sair);
  });
  EXPECT_EQ(Exec("SELECT COUNT(*) FROM QUELM_RH.FUNCIONARIO WHERE ID_ENTIDADE = :E AND CODIGO_RE = 58 AND TIPO = 'PR'",
                 {{"E", db::TFieldType::ftFloat, id}})
                .rows.at(0).at(0).AsInteger(),
            1);
  EXPECT_EQ(sessao_.Commits, commits);
}

// The cost-object lookup lists the active objects not yet linked to the
// employee; each lookup writes its column and the exit its description.
TEST_F(Funcionario, LookupsWriteTheirColumnAndDescription) {
  // The three objects share the word CENTRO, so the search alone would list them all. Object 3 is
  // inactive and object 1 is linked below, which leaves object 2 as the single line expected.
  for (int i = 1; i <= 3; ++i)
    Exec("INSERT INTO QUELM_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, CLASSIFICACAO, ATIVO) VALUES (" +
         std::to_string(i) + ", 'CENTRO " + std::to_string(i) + "', '1." + std::to_string(i) + "', " +
         (i == 3 ? "0" : "1") + ")");
  Exec("INSERT INTO QUELM_FIS.SEGURADORA (ID_SEGURADORA, NOME) VALUES (9, 'SEGURADORA BOA')");
  Exec("INSERT INTO QUELM_RH.FUNCAO (CODIGO_FUNCAO, DESCRICAO) VALUES ('12', 'MOTORISTA')");
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  Pessoal(id, id, 1, "PR", "A");
  Registra(id, 7);
  Exec("INSERT INTO QUELM_GER.OBJETO_CUSTO_FUNCIONARIO (SEQUENCIAL_OBJETO_FUNCIONARIO, CODIGO_OBJETO_CUSTO, "
       "CODIGO_FUNCIONARIO) VALUES (1, 1, " + std::to_string(id) + ")");
  struct Caso {
    const char* botao;
    const char* palavra;
    const char* coluna;
    const char* valor;
    const char* descricao;  // "" where the lookup runs no exit
    const char* texto;
  };
  // Each row names the button, the word to search for, the column it must write with its value,
  // and the description that must follow. The state lookup has no description column, so that
  // check is skipped for it.
  const std::vector<Caso> casos = {
      {"sbPesquisaObjCusto", "CENTRO", "CODIGO_OBJETO_CUSTO", "2", "DESCRICAO_OBJETO_CUSTO", "CENTRO 2"},
      {"sbPesquisaCodigoFuncao", "MOTOR", "CODIGO_FUNCAO", "12", "DESCRICAO_FUNCAO", "MOTORISTA"},
      {"btnEstadoRG", "PAULO", "UF_EMISSAO_RG", "SP", "", ""},
      {"btnSeguradora", "BOA", "ID_SEGURADORA", "9", "NOME_SEGURADORA", "SEGURADORA BOA"},
  };
  MostraFuncionario(id, [&](TF_Entidade2_Funcionario& f) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.botao);
      std::vector<std::string> listados;
      // Registered anew for each case, before the click that opens the dialog. It searches, notes
      // the first column of each line found, and picks the first line by double-click.
      driver.OnModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
        SetText(p.Word_Search, c.palavra);
        Click(p.B_Pesquisa);
        for (p.Query->First(); !p.Query->Eof(); p.Query->Next()) listados.push_back(p.Query->Fields(0)->AsString());
        // The loop above leaves the query past its last line, so it is moved back before a line is
        // chosen.
        p.Query->First();
        ui::user::DblClickCell(p.DBGrid1, 0, 0);
      });
      auto* botao = static_cast<ui::TControl*>(f.FindComponent(c.botao));
      // The button's parent is taken to be the page it sits on. The cast depends on that, so a
      // button moved into a panel or group box would need another way to find its page.
      SelectPage(static_cast<ui::TTabSheet*>(botao->Parent()));
      EXPECT_TRUE(Click(botao));
      EXPECT_EQ(listados.size(), 1u);
      EXPECT_EQ(f.qryFuncionario->FieldByName(c.coluna)->AsString(), c.valor);
      if (*c.descricao != '\0') {
        EXPECT_EQ(f.qryFuncionario->FieldByName(c.descricao)->AsString(), c.texto);
      }
    }
    driver.Answer(ui::mrNo);
    Click(f.B_Sair);
  });
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// "Inverter Seleção" on alternating checks flips each line once, and the
// links follow.
TEST_F(Funcionario, InvertingFlipsEachCostObjectOnce) {
  for (int i = 1; i <= 4; ++i)
    Exec("INSERT INTO QUELM_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, CLASSIFICACAO, ATIVO) VALUES (" +
         std::to_string(i) + ", 'CENTRO " + std::to_string(i) + "', '1." + std::to_string(i) + "', 1)");
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  Pessoal(id, id, 1, "PR", "A");
  Registra(id, 7);
  // Links on objects 1 and 3 give the checks 1010 in list order. The alternating pattern matters:
  // a line flipped twice or skipped keeps its old value and shows up in the string.
  for (int objeto : {1, 3})
    Exec("INSERT INTO QUELM_GER.OBJETO_CUSTO_FUNCIONARIO (SEQUENCIAL_OBJETO_FUNCIONARIO, CODIGO_OBJETO_CUSTO, "
         "CODIGO_FUNCIONARIO) VALUES (" + std::to_string(objeto) + ", " + std::to_string(objeto) + ", " +
         std::to_string(id) + ")");
  Abre(id);
  const int commits = sessao_.Commits;
  MostraPapel<TF_Entidade2_Funcionario>([&](TF_Entidade2_Funcionario& f) {
    SelectPage(f.tsObjCusto);
    Click(f.b_InverterSelecao);
    std::string checks;
    // The query is read again from its first line, so the string follows the order of the list:
    // 1010 must have become 0101.
    for (f.qryFuncObjCusto->First(); !f.qryFuncObjCusto->Eof(); f.qryFuncObjCusto->Next())
      checks += f.qryFuncObjCusto->FieldByName("PERMITIDO")->AsString();
    EXPECT_EQ(checks, "0101");
    driver.Answer(ui::mrNo);
    Click(f.B_Sair);
  });
  std::string links;
  for (const auto& linha : Exec("SELECT CODIGO_OBJETO_CUSTO FROM QUELM_GER.OBJETO_CUSTO_FUNCIONARIO "
                                "ORDER BY CODIGO_OBJETO_CUSTO").rows)
    links += linha.at(0).AsString();
  EXPECT_EQ(errors, std::vector<std::string>{});
  // The table must agree with the screen: the links to 1 and 3 are gone, and those to 2 and 4 have
  // taken their place. Answering No on closing does not undo them.
  EXPECT_EQ(links, "24");
  EXPECT_EQ(sessao_.Commits, commits);
}

// Permitted companies: a repeated company is refused by the database with
// the sub-form's message; "&Exclui" on the line of company 2 removes 2.
TEST_F(Funcionario, ADuplicateCompanyIsRefusedTheChosenLineIsRemoved) {
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  Pessoal(id, id, 1, "PR", "A");
  Registra(id, 7);
  int seq = 100;
  for (int empresa : {1, 2})
    Exec("INSERT INTO QUELM_RH.FUNCIONARIO_EMPRESA (SEQUENCIAL_FUNCIONARIO_EMPRESA, CODIGO_FUNCIONARIO, "
         "CODIGO_EMPRESA) VALUES (" + std::to_string(++seq) + ", " + std::to_string(id) + ", " +
         std::to_string(empresa) + ")");
  MostraFuncionario(id, [&](TF_Entidade2_Funcionario& f) {
    SelectPage(f.tsEmpresaPermitida);
    // Company 1 is already permitted, so the save in the sub-form fails. The line must stay in
    // edit, and the script leaves it with No so that the refused line is dropped.
    driver.OnModal<TF_Entidade2_Funcionario_Empresa>([&](TF_Entidade2_Funcionario_Empresa& e) {
      SetText(e.dbeEmpresa, "1");
      Click(e.B_Grava);
      EXPECT_EQ(e.qryEmpresa->State(), db::dsEdit);
      driver.Answer(ui::mrNo);
      Click(e.B_Sair);
    });
    Click(f.sbAddEmpresa);
    // Rows count from zero, so this is the second line, company 2. Picking a line other than the
    // first shows that the deletion follows the selection.
    ui::user::SelectCell(f.dbgFuncEmpresa, 1);
    driver.Answer(ui::mrYes);
    Click(f.sbExcEmpresa);
    Click(f.B_Sair);
  });
  EXPECT_EQ(driver.Messages().at(0), "Esta empresa já está cadastrada.");
  // The messages arrive in order: index 0 is the refusal, index 1 the question answered with No on
  // leaving the sub-form, and index 2 the question before the deletion, which must name the
  // company of the chosen line.
  EXPECT_EQ(driver.Messages().at(2), "Deseja excluir esta linha (FRIGORIFICO DOIS LTDA)?");
  EXPECT_EQ(Exec("SELECT CODIGO_EMPRESA FROM QUELM_RH.FUNCIONARIO_EMPRESA").rows.size(), 1u);
  EXPECT_EQ(Exec("SELECT CODIGO_EMPRESA FROM QUELM_RH.FUNCIONARIO_EMPRESA").rows.at(0).at(0).AsString(), "1");
}

// Digital files: the size in KB below one megabyte and in MB from it; a
// program is written to the user's folder and not opened, a document is
// opened.
TEST_F(Funcionario, DigitalFilesSizesAndOnlyDocumentsOpened) {
  Exec("UPDATE QUELM.CONFIG_QUELM SET UTILIZA_FOLHA_PAGAMENTO = 1");
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  Pessoal(id, id, 1, "PR", "A");
  Registra(id, 7);
  // Stores a file of the given size filled with one letter. The content is irrelevant here; the
  // size drives the display and the name decides whether it is opened.
  auto arquivo = [&](int chave, const std::string& nome, size_t tamanho) {
    Exec("INSERT INTO QUELM_RH.FUNCIONARIO_ARQUIVO (ID_FUNCIONARIO_ARQUIVO, ID_FUNCIONARIO, DESCRICAO, ARQUIVO) "
         "VALUES (:K, :F, :D, :A)",
         {{"K", db::TFieldType::ftFloat, chave},
          {"F", db::TFieldType::ftFloat, id},
          {"D", db::TFieldType::ftString, nome},
          {"A", db::TFieldType::ftBlob, std::string(tamanho, 'x')}});
  };
  // One byte under a megabyte: 1048575 / 1024 is 1023.999, still shown in KB and rounded to
  // 1,024.00. One byte more is exactly 1024 x 1024 and switches to 1.00 MB.
  arquivo(1, "C:\\docs\\ficha.pdf", 1048575);
  arquivo(2, "instalar.exe", 1048576);
  MostraFuncionario(id, [&](TF_Entidade2_Funcionario& f) {
    SelectPage(f.tbsFolhaPagamento);
    SelectPage(f.TabSheetArquivosDigitais);
    ASSERT_EQ(f.Q_Arquivo->RecordCount(), 2);
    EXPECT_EQ(f.Q_Arquivo->FieldByName("TAMANHO")->AsString(), "1,024.00 KB");
    // The click handler is called directly, and it acts on the record the query stands on. That is
    // why the query is moved on before the second call.
    f.DBGrid2CellClick(nullptr);
    f.Q_Arquivo->Next();
    EXPECT_EQ(f.Q_Arquivo->FieldByName("TAMANHO")->AsString(), "1.00 MB");
    f.DBGrid2CellClick(nullptr);
    driver.Answer(ui::mrNo);
    Click(f.B_Sair);
  });
  ASSERT_EQ(abridor_.abertos.size(), 1u);
  // The stored name carries a Windows directory, of which nothing may remain in the name of the
  // file that is opened.
  EXPECT_EQ(fs::path(abridor_.abertos[0]).filename(), "ficha.pdf");
  // The program was written but does not appear among the opened paths, since the recorder holds a
  // single entry.
  EXPECT_TRUE(fs::exists(arquivo_guardado::Pasta() + "instalar.exe"));
}

// The photo: a name of 31 characters is refused, one of 30 stored (accented
// letters count as one character each); a name holding BMP is decoded as a
// bitmap.
TEST_F(Funcionario, PhotoNamesUpToThirtyAndABitmapDecoded) {
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  Pessoal(id, id, 1, "PR", "A");
  Registra(id, 7);
  // 27 letters and the four characters of ".BMP" make 31, one too many. The next name has 4 + 22 +
  // 4 = 30 and sits exactly on the limit.
  const std::string longo = Arquivo(std::string(27, 'a') + ".BMP", Bitmap());  // 31
  const std::string certo = Arquivo("FOTO" + std::string(22, 'b') + ".BMP", Bitmap());  // 30
  // The name has 7 + 19 + 4 = 30 characters, but Ç and Ã take two bytes each in UTF-8. A check
  // that counted bytes would refuse it.
  const std::string acentuado = "FOTOÇÃO" + std::string(19, 'c') + ".BMP";              // 30 characters, 33 bytes
  MostraFuncionario(id, [&](TF_Entidade2_Funcionario& f) {
    Click(f.B_Grava);
    SelectPage(f.tsDocumentos);
    driver.AnswerFile(longo);
    ui::user::DblClick(f.Foto);
    // The refused file must not leave a picture behind, neither on screen nor for a later save.
    EXPECT_TRUE(f.Foto->Picture().Empty());
    driver.AnswerFile(certo);
    ui::user::DblClick(f.Foto);
    EXPECT_EQ(f.Foto->Picture().Format(), "bmp");
    driver.AnswerFile(Arquivo(acentuado, Bitmap()));
    ui::user::DblClick(f.Foto);
    Click(f.B_Sair);
  });
  EXPECT_EQ(errors, std::vector<std::string>{});
  // Exactly one message for three files: the long name is refused, and the two names of thirty
  // characters pass without a word.
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{"O nome do arquivo não pode ter mais que trinta caracteres!"});
  EXPECT_EQ(Campo(id, "PR", "NOME_ARQUIVO_FOTO"), acentuado);
}

// The copy of another employee's payroll data asks first and saves what
// was typed before it; No copies nothing. Nothing is committed.
TEST_F(Funcionario, TheCopyAsksAndSavesFirst) {
  Exec("UPDATE QUELM.CONFIG_QUELM SET UTILIZA_FOLHA_PAGAMENTO = 1");
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  Pessoal(id, id, 1, "PR", "A");
  Registra(id, 7);
  Pessoal(8800, NovaEntidade(TEntidadeTeste().Tipo("F").Documento("111.444.777-35")), 1, "PR", "A");
  // Employee 8800 gets "M" and the others "F", so the field shows at a glance whether the copy has
  // taken place.
  Exec("UPDATE QUELM_RH.FUNCIONARIO SET SEXO = DECODE(CODIGO_FUNCIONARIO, 8800, 'M', 'F')");
  Abre(id);
  const int commits = sessao_.Commits;
  MostraPapel<TF_Entidade2_Funcionario>([&](TF_Entidade2_Funcionario& f) {
    SelectPage(f.tbsFolhaPagamento);
    SetText(f.edtFuncionario, "8800");
    SelectPage(f.TabSheet8);
    // Typed and not saved by hand. The check for CODIGO_RE "77" at the end shows that the copy
    // stored it first instead of reading over it.
    SetText(f.DBEdit32, "77");
    // The first click is answered with No and the second with Yes, so the same form shows both
    // outcomes: "F" is kept, then "M" is copied.
    driver.Answer(ui::mrNo);
    Click(f.btnExecutarCopia);
    EXPECT_EQ(f.qryFuncionario->FieldByName("SEXO")->AsString(), "F");
    driver.Answer(ui::mrYes);
    Click(f.btnExecutarCopia);
    EXPECT_EQ(f.qryFuncionario->FieldByName("SEXO")->AsString(), "M");
    // Nothing is queued for this click, because the copy leaves no unsaved edit to ask about.
    Click(f.B_Sair);
  });
  EXPECT_EQ(driver.Messages().at(0), "Copiar os dados do Funcionário 8800 para o funcionário " + std::to_string(id) + "?");
  EXPECT_EQ(Campo(id, "PR", "CODIGO_RE"), "77");  // saved before the copy
  EXPECT_EQ(Campo(id, "PR", "SEXO"), "M");
  EXPECT_EQ(sessao_.Commits, commits);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The boxes that govern another: checking 98 or 23 enables the other box
// cleared; unchecking any governing box disables and clears its box.
TEST_F(Funcionario, AGoverningBoxEnablesAndClearsItsBox) {
  struct Caso {
    const char* pagina;
    const char* caixa;
    const char* coluna;
    const char* dependente;
    const char* colunaDependente;
    bool limpaAoMarcar;
  };
  // The last column tells the two kinds apart: for the first two boxes, ticking starts the
  // dependent right from zero, while DBCheckBox110 leaves the value as it was. Unticking clears it
  // in all three.
  const std::vector<Caso> casos = {
      {"tbsFinanceiro", "DBCheckBox98", "PERMITE_EXCLUIR_DISTRIB_FIN", "DBCheckBox37", "ALTERAR_DISTRIBUICAO", true},
      {"TabSheet10", "DBCheckBox23", "PESO_MANUAL", "DBCheckBox106", "OBRIGA_NUMERO_CAIXA_RECEPCAO", true},
      {"tbsProducao", "DBCheckBox110", "PERMITE_ALTERAR_LOTE_IMP_EQTA", "DBCheckBox111", "SOLICITA_SENHA_ALTERA_LOTE",
       false},
  };
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  Pessoal(id, id, 1, "PR", "A");
  Registra(id, 7);
  MostraFuncionario(id, [&](TF_Entidade2_Funcionario& f) {
    SelectPage(f.tbsPermissoes);
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.caixa);
      SelectPage(static_cast<ui::TTabSheet*>(f.FindComponent(c.pagina)));
      auto* caixa = static_cast<ui::TDBCheckBox*>(f.FindComponent(c.caixa));
      auto* dependente = static_cast<ui::TDBCheckBox*>(f.FindComponent(c.dependente));
      // Set to 1 before each of the two clicks, so a 0 afterwards has to come from the click and a
      // 1 shows the value was left alone.
      f.qryFuncionario->FieldByName(c.colunaDependente)->SetAsInteger(1);
      ui::user::Check(caixa, true);
      EXPECT_TRUE(dependente->Enabled());
      EXPECT_EQ(f.qryFuncionario->FieldByName(c.colunaDependente)->AsInteger(), c.limpaAoMarcar ? 0 : 1);
      f.qryFuncionario->FieldByName(c.colunaDependente)->SetAsInteger(1);
      ui::user::Check(caixa, false);
      EXPECT_FALSE(dependente->Enabled());
      EXPECT_EQ(f.qryFuncionario->FieldByName(c.colunaDependente)->AsInteger(), 0);
    }
    // "Permite Visualizar Comissão" unticked hides its group and sets "Ambos".
    SelectPage(static_cast<ui::TTabSheet*>(f.FindComponent("tbsVendas")));
    // Starts at a value other than the expected one, so the "2" read below must have been written
    // by the unticking.
    f.qryFuncionario->FieldByName("MODO_ALTERACAO_COMISSAO")->SetAsInteger(0);
    ui::user::Check(static_cast<ui::TDBCheckBox*>(f.FindComponent("DBCheckBox38")), true);
    EXPECT_TRUE(static_cast<ui::TControl*>(f.FindComponent("cxDBRadioGroup3"))->Visible());
    ui::user::Check(static_cast<ui::TDBCheckBox*>(f.FindComponent("DBCheckBox38")), false);
    EXPECT_FALSE(static_cast<ui::TControl*>(f.FindComponent("cxDBRadioGroup3"))->Visible());
    EXPECT_EQ(f.qryFuncionario->FieldByName("MODO_ALTERACAO_COMISSAO")->AsString(), "2");
    driver.Answer(ui::mrNo);
    Click(f.B_Sair);
  });
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// Each mode group shows with its "Modo" label exactly while its right is
// ticked, and on entering the tab as stored.
TEST_F(Funcionario, AModeGroupAndItsLabelFollowTheirRight) {
  struct Caso {
    const char* pagina;
    const char* caixa;
    const char* rotulo;
    const char* grupo;
  };
  // The rows pair a right with its label and group. Their starting state comes from the UPDATE
  // below, where the first right is granted and the other two are not.
  const std::vector<Caso> casos = {
      {"tbsFinanceiro", "DBCheckBox11", "Label3", "AdrockDBRadioGroup1"},
      {"tbsFinanceiro", "DBCheckBox31", "Label7", "AdrockDBRadioGroup4"},
      {"tbsVendas", "DBCheckBox38", "Label83", "cxDBRadioGroup3"},
  };
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  Pessoal(id, id, 1, "PR", "A");
  Exec("UPDATE QUELM_RH.FUNCIONARIO SET APROVACAO_PAGAMENTO = 1, APROVACAO_MODO = 'A', LIBERAR_BLOQUEIOS = 0, "
       "PERMITE_VISUALIZAR_COMISSAO = 0");
  Registra(id, 7);
  MostraFuncionario(id, [&](TF_Entidade2_Funcionario& f) {
    SelectPage(f.tbsPermissoes);
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.caixa);
      SelectPage(static_cast<ui::TTabSheet*>(f.FindComponent(c.pagina)));
      auto* caixa = static_cast<ui::TDBCheckBox*>(f.FindComponent(c.caixa));
      auto* rotulo = static_cast<ui::TLabel*>(f.FindComponent(c.rotulo));
      auto* grupo = static_cast<ui::TControl*>(f.FindComponent(c.grupo));
      ASSERT_NE(rotulo, nullptr);
      EXPECT_EQ(rotulo->Caption(), "Modo");
      // Must match that UPDATE: DBCheckBox11 is the one box stored as ticked, so it alone expects
      // its group visible on entering the tab.
      const bool armazenado = std::string(c.caixa) == "DBCheckBox11";
      EXPECT_EQ(rotulo->Visible(), armazenado);
      EXPECT_EQ(grupo->Visible(), armazenado);
      // The opposite of the stored state comes first and the stored state second, so both steps
      // are real changes. Ticking a box that is already ticked might run no handler and would
      // prove nothing.
      for (bool marcado : {!armazenado, armazenado}) {
        ui::user::Check(caixa, marcado);
        EXPECT_EQ(rotulo->Visible(), marcado);
        EXPECT_EQ(grupo->Visible(), marcado);
      }
    }
    driver.Answer(ui::mrNo);
    Click(f.B_Sair);
  });
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The payroll lookups: each writes its column (the CAGED code as its key)
// and the exit fills its descriptions; emptying a code keeps the
// description, except the FPAS one, which follows the code.
TEST_F(Funcionario, PayrollLookupsWriteTheirColumnAndTheDescription) {
  Exec("UPDATE QUELM.CONFIG_QUELM SET UTILIZA_FOLHA_PAGAMENTO = 1");
  // Without this permission for company 1 the FPAS edit and its button are disabled, and the
  // btnFPas case below could not open its list.
  Exec("INSERT INTO QUELM_RH.PARAMETRO_FOLHA (CODIGO_EMPRESA, PERMITE_PERSONALIZAR_FPAS) VALUES (1, 1)");
  // Where a table has both a key and a code, the two differ, such as 70 and '07' or 12 and '507'.
  // The value found in the employee's column then tells which of the two was written.
  for (const char* sql : {
           "INSERT INTO QUELM_RH.TIPO_FOLHA (ID_TIPO_FOLHA, DESCRICAO) VALUES (1, 'MENSALISTA')",
           "INSERT INTO QUELM_RH.SINDICATO (ID_SINDICATO, NOME) VALUES (3, 'SIND CARNES')",
           "INSERT INTO QUELM_RH.TIPO_FUNCIONARIO (ID_TIPO_FUNCIONARIO, DESCRICAO) VALUES (4, 'EFETIVO')",
           "INSERT INTO QUELM_RH.CARGO (ID_CARGO, DESCRICAO, NUMERO_CBO) VALUES (5, 'DESOSSADOR', '784205')",
           "INSERT INTO QUELM_RH.HORARIO_TRABALHO (ID_HORARIO_TRABALHO, DESCRICAO) VALUES (6, 'TURNO A')",
           "INSERT INTO QUELM_RH.GRAU_INSTRUCAO (ID_GRAU_INSTRUCAO, CODIGO_GRAU_INSTRUCAO, DESCRICAO) "
           "VALUES (70, '07', 'MEDIO COMPLETO')",
           "INSERT INTO QUELM_RH.TIPO_PAGAMENTO (ID_TIPO_PAGAMENTO, DESCRICAO) VALUES (8, 'DEPOSITO')",
           "INSERT INTO QUELM_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (341, 'BANCO ITAU')",
           "INSERT INTO QUELM_RH.VINCULO_EMPREGATICIO (ID_VINCULO_EMPREGATICIO, CODIGO_VINCULO_EMPREGATICIO, "
           "DESCRICAO) VALUES (90, '10', 'CLT URBANO')",
           "INSERT INTO QUELM_RH.JORNADA_TRABALHO (ID_JORNADA_TRABALHO, DESCRICAO) VALUES (11, 'SEMANAL 44H')",
           "INSERT INTO QUELM_RH.FPAS (ID_FPAS, CODIGO_FPAS, DESCRICAO) VALUES (12, '507', 'INDUSTRIA')",
           "INSERT INTO QUELM_RH.PLANO_SAUDE (ID_PLANO_SAUDE, DESCRICAO) VALUES (13, 'PLANO OURO')",
           "INSERT INTO QUELM_RH.CATEGORIA_TRABALHADOR (ID_CATEGORIA_TRABALHADOR, CODIGO_CATEGORIA_TRABALHADOR, "
           "DESCRICAO) VALUES (140, '101', 'EMPREGADO GERAL')",
           "INSERT INTO QUELM_RH.FUNCAO (CODIGO_FUNCAO, DESCRICAO) VALUES (15, 'MOTORISTA')",
           "INSERT INTO QUELM_RH.CAGED (ID_CAGED, CODIGO_CAGED, DESCRICAO) VALUES (160, '10', 'PRIMEIRO EMPREGO')"})
    Exec(sql);
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  Pessoal(id, id, 1, "PR", "A");
  Registra(id, 7);
  struct Caso {
    const char* botao;
    const char* palavra;  // "" where the list has no word search
    const char* coluna;
    const char* valor;
    const char* descricao;
    const char* texto;
  };
  // Most rows expect a description, but btnCargo expects the CBO number; its description is
  // checked after the loop, since that lookup fills both. Note that categoria and CAGED store the
  // key (140, 160), while FPAS and vínculo store the code.
  const std::vector<Caso> casos = {
      {"btnTipoFolha", "MENSAL", "ID_TIPO_FOLHA", "1", "DESCRICAO_TIPO_FOLHA", "MENSALISTA"},
      {"btnSindicato", "CARNES", "ID_SINDICATO", "3", "NOME_SINDICATO", "SIND CARNES"},
      {"btnTipo", "EFET", "ID_TIPO_FUNCIONARIO", "4", "DESCRICAO_TIPO_FUNCIONARIO", "EFETIVO"},
      {"btnCargo", "DESOSSA", "ID_CARGO", "5", "NUMERO_CBO", "784205"},
      {"btnHorario", "TURNO", "ID_HORARIO_TRABALHO", "6", "DESCRICAO_HORARIO_TRABALHO", "TURNO A"},
      {"btnGrauInstrucao", "MEDIO", "CODIGO_GRAU_INSTRUCAO", "07", "DESCRICAO_GRAU_INSTRUCAO", "MEDIO COMPLETO"},
      {"btnTipoPagamento", "DEPOS", "ID_TIPO_PAGAMENTO", "8", "DESCRICAO_TIPO_PAGAMENTO", "DEPOSITO"},
      {"btnBanco", "ITAU", "CODIGO_BANCO", "341", "NOME_BANCO", "BANCO ITAU"},
      {"btnVinculo", "CLT", "CODIGO_VINCULO_EMPREGATICIO", "10", "DESCRICAO_VINCULO_EMPREGATICIO", "CLT URBANO"},
      {"btnJornada", "SEMANAL", "ID_JORNADA_TRABALHO", "11", "DESCRICAO_JORNADA_TRABALHO", "SEMANAL 44H"},
      {"btnFPas", "", "CODIGO_FPAS", "507", "DESCRICAO_FPAS", "INDUSTRIA"},
      {"btnPlanoSaude", "OURO", "ID_PLANO_SAUDE", "13", "DESCRICAO_PLANO_SAUDE", "PLANO OURO"},
      {"btnSEFIP", "EXPOS", "CODIGO_OCORRENCIA_SEFIP", "01", "DESCRICAO_OCORRENCIA_SEFIP", "SEM EXPOSICAO"},
      {"btnCategoria", "GERAL", "ID_CATEGORIA_TRABALHADOR", "140", "DESCRICAO_CATEGORIA", "EMPREGADO GERAL"},
      {"b_funcao", "MOTOR", "CODIGO_FUNCAO", "15", "DESCRICAO_FUNCAO", "MOTORISTA"},
      {"btnCagedA", "EMPREGO", "ID_CAGED_ADMISSAO", "160", "DESCRICAO_CAGEDA", "PRIMEIRO EMPREGO"},
  };
  MostraFuncionario(id, [&](TF_Entidade2_Funcionario& f) {
    SelectPage(f.tbsFolhaPagamento);
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.botao);
      std::vector<std::string> listados;
      driver.OnModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
        // The FPAS list has no word search, so its row leaves the word empty and the list is read
        // as it opens.
        if (*c.palavra != '\0') {
          SetText(p.Word_Search, c.palavra);
          Click(p.B_Pesquisa);
        }
        for (p.Query->First(); !p.Query->Eof(); p.Query->Next()) listados.push_back(p.Query->Fields(0)->AsString());
        p.Query->First();
        ui::user::DblClickCell(p.DBGrid1, 0, 0);
      });
      auto* botao = static_cast<ui::TControl*>(f.FindComponent(c.botao));
      ASSERT_NE(botao, nullptr);
      SelectPage(static_cast<ui::TTabSheet*>(botao->Parent()));
      EXPECT_TRUE(Click(botao));
      EXPECT_EQ(listados.size(), 1u);
      EXPECT_EQ(f.qryFuncionario->FieldByName(c.coluna)->AsString(), c.valor);
      EXPECT_EQ(f.qryFuncionario->FieldByName(c.descricao)->AsString(), c.texto);
      // The text beside each button is found by name: "dbtFolha" followed by the description
      // column. Renaming either the component or the column breaks this lookup.
      auto* texto = static_cast<ui::TDBText*>(f.FindComponent(std::string("dbtFolha") + c.descricao));
      ASSERT_NE(texto, nullptr);
      // Both must sit on the same page, or the description would be filled where the user does not
      // see it.
      EXPECT_EQ(texto->Parent(), botao->Parent());
      EXPECT_EQ(texto->Caption(), c.texto);  // shown beside the button
    }
    EXPECT_EQ(f.qryFuncionario->FieldByName("DESCRICAO_CARGO")->AsString(), "DESOSSADOR");
    SelectPage(f.TabSheet8);
    // Both codes are emptied and the focus then moves on, so that the exits have run before the
    // descriptions are read.
    SetText(static_cast<ui::TWinControl*>(f.FindComponent("DBEdit3")), "");
    SetText(f.DBEdit14, "");
    ui::user::Focus(f.DBEdit32);
    EXPECT_EQ(f.qryFuncionario->FieldByName("NOME_SINDICATO")->AsString(), "SIND CARNES");
    EXPECT_TRUE(f.qryFuncionario->FieldByName("DESCRICAO_FPAS")->IsNull());
    driver.Answer(ui::mrNo);
    Click(f.B_Sair);
  });
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The insalubrity box ticked shows the percentage, which is shown with
// ",0.00" and saved with the box.
TEST_F(Funcionario, TickingInsalubrityShowsItsPercentage) {
  Exec("UPDATE QUELM.CONFIG_QUELM SET UTILIZA_FOLHA_PAGAMENTO = 1");
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  Pessoal(id, id, 1, "PR", "A");
  Registra(id, 7);
  MostraFuncionario(id, [&](TF_Entidade2_Funcionario& f) {
    SelectPage(f.tbsFolhaPagamento);
    SelectPage(static_cast<ui::TTabSheet*>(f.FindComponent("TabSheet6")));
    EXPECT_FALSE(f.DBPossuiInsalubridade->Visible());
    EXPECT_TRUE(ui::user::Check(f.DBCheckBox53, true));
    EXPECT_TRUE(f.DBPossuiInsalubridade->Visible());
    EXPECT_TRUE(f.LbPossuiInsalubridade->Visible());
    // Typed with a decimal comma and one digit. The display format adds the second digit on
    // leaving the edit, while the value saved stays 12,5.
    SetText(f.DBPossuiInsalubridade, "12,5");
    ui::user::Focus(static_cast<ui::TWinControl*>(f.FindComponent("dbcCONTRIBUI_SINDICAL")));
    EXPECT_EQ(f.qryFuncionario->FieldByName("PERCENTUAL_INSALUBRIDADE")->DisplayText(), "12,50");
    // Unticked and ticked again before the save: the percentage is only hidden by this, and the
    // 12,5 stored at the end shows it was not lost.
    EXPECT_TRUE(ui::user::Check(f.DBCheckBox53, false));
    EXPECT_FALSE(f.DBPossuiInsalubridade->Visible());
    EXPECT_TRUE(ui::user::Check(f.DBCheckBox53, true));
    Click(f.B_Grava);
  });
  EXPECT_EQ(errors, std::vector<std::string>{});
  EXPECT_EQ(Campo(id, "PR", "POSSUI_ADICIONAL_INSALUBRIDADE"), "1");
  EXPECT_EQ(Campo(id, "PR", "PERCENTUAL_INSALUBRIDADE"), "12,5");
}

// The permission boxes with a rule of their own: manual boning weighing
// shows its entry modes, "all regions" writes its flag at the click, and
// "Pagamento Orçamento" shows its mode and enables the save.
TEST_F(Funcionario, PermissionBoxesShowTheirPanelsAndWriteAtTheClick) {
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  Pessoal(id, id, 1, "PR", "A");
  // Manual weighing is on while the budget mode is "N" and the pedidos flag 0, so one panel must
  // open visible and the other controls start from the off state.
  Exec("UPDATE QUELM_RH.FUNCIONARIO SET PERMITE_PESAGEM_DESOSSA_MANUAL = 1, APROVACAO_ORCAMENTO = 'N', "
       "VISUALIZAR_PEDIDOS = 0");
  Registra(id, 7);
  MostraFuncionario(id, [&](TF_Entidade2_Funcionario& f) {
    // Shown as stored.
    EXPECT_TRUE(f.pnlLeitorBalanca->Visible());
    EXPECT_FALSE(f.CheckBox1->Checked());
    SelectPage(f.tbsPermissoes);
    EXPECT_EQ(f.PageControl2->ActivePageIndex(), 0);
    EXPECT_FALSE(f.AdrockDBRadioGroup2->Visible());
    SelectPage(static_cast<ui::TTabSheet*>(f.FindComponent("tbsProducao")));
    ui::user::Check(f.DBCheckBox54, false);
    EXPECT_FALSE(f.pnlLeitorBalanca->Visible());
    ui::user::Check(f.DBCheckBox54, true);
    EXPECT_TRUE(f.pnlLeitorBalanca->Visible());
    ui::user::Check(static_cast<ui::TControl*>(f.FindComponent("dbcPESAGEM_DESOSSA_LEITOR")), true);
    SelectPage(static_cast<ui::TTabSheet*>(f.FindComponent("tbsVendas")));
    ui::user::Check(f.dbCbVisuTodosPedidos, true);
    // Read straight after the tick, with the focus still on the box. A value written only on
    // leaving it would still be 0 here.
    EXPECT_EQ(f.qryFuncionario->FieldByName("VISUALIZAR_PEDIDOS")->AsString(), "1");  // before the box is left
    SelectPage(static_cast<ui::TTabSheet*>(f.FindComponent("TabSheet10")));
    // Disabled by hand, so that finding it enabled two lines further down can be put down to the
    // click on CheckBox1.
    f.B_Grava->SetEnabled(false);
    ui::user::Check(f.CheckBox1, true);
    EXPECT_TRUE(f.B_Grava->Enabled());
    EXPECT_TRUE(f.Label4->Visible());
    EXPECT_TRUE(f.AdrockDBRadioGroup2->Visible());
    // The choice in the group decides the letter stored: "Aprovação" ends up as "A" in
    // APROVACAO_ORCAMENTO.
    ui::user::Select(f.AdrockDBRadioGroup2, "Aprovação");
    Click(f.B_Grava);
    EXPECT_EQ(f.ModalResult(), ui::mrOk);
  });
  EXPECT_EQ(errors, std::vector<std::string>{});
  EXPECT_EQ(Campo(id, "PR", "APROVACAO_ORCAMENTO"), "A");
  EXPECT_EQ(Campo(id, "PR", "VISUALIZAR_PEDIDOS"), "1");
  EXPECT_EQ(Campo(id, "PR", "PESAGEM_DESOSSA_LEITOR"), "1");
}

// The current company decides the order-approval group (levels for the
// agricultural branch) and, by its export layout, the caption of the
// integrated shipping-list right.
TEST_F(Funcionario, TheCurrentCompanyDecidesApprovalLevelsAndTheShippingListCaption) {
  struct Caso {
    const char* ramo;
    int layout;  // -1: no commercial parameters
    bool niveis;
    const char* legenda;
  };
  // Branch and layout vary independently: the plain caption appears once with AGRI and once with
  // FRIGORIFICO, so the branch does not influence it. Layout 0 and a company with no parameter row
  // must give the same caption.
  const std::vector<Caso> casos = {
      {"AGRI", 2, true, "Permite alterar Romaneio já Integrado no Roteirizador Visilog"},
      {"FRIGORIFICO", 1, false, "Permite alterar Romaneio já Integrado no Roteirizador"},
      {"FRIGORIFICO", 3, false, "Permite alterar Romaneio já Integrado no Pathfind"},
      {"AGRI", 0, true, "Permite alterar Romaneio já Integrado"},
      {"FRIGORIFICO", -1, false, "Permite alterar Romaneio já Integrado"},
  };
  Exec("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(1); END;");
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  Pessoal(id, id, 1, "PR", "A");
  Registra(id, 7);
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.ramo) + " " + std::to_string(c.layout));
    Exec("UPDATE QUELM_FIS.EMPRESA SET RAMO_ATIVIDADE = :R WHERE CODIGO_EMPRESA = 1",
         {{"R", db::TFieldType::ftString, c.ramo}});
    // Cleared on each pass, so the last case really runs with no row and no pass finds the layout
    // of the one before.
    Exec("DELETE FROM QUELM_VEN.PARAMETROS");
    if (c.layout >= 0)
      Exec("INSERT INTO QUELM_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS) VALUES (1, :L)",
           {{"L", db::TFieldType::ftFloat, c.layout}});
    MostraFuncionario(id, [&](TF_Entidade2_Funcionario& f) {
      EXPECT_EQ(f.RB_Aprova_Pedido_AGR->Visible(), c.niveis);
      // The two groups exclude each other: the one with levels shows for the agricultural branch,
      // the simple one otherwise.
      EXPECT_EQ(f.RB_Aprova_Pedido->Visible(), !c.niveis);
      EXPECT_EQ(f.ckbPermiteAlterarRomaneioIntegrado()->Caption(), c.legenda);
      driver.Answer(ui::mrNo);
      Click(f.B_Sair);
    });
    form_.reset();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The permissions tab by the session's own database user: shown to a
// holder of QUELM_ADMIN, hidden from a user without it, whose save keeps
// the stored rights.
TEST_F(Funcionario, PermissionsTabOnlyForAnAdministratorGrantee) {
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  Pessoal(id, id, 1, "PR", "A");
  // Each right gets a value worth losing, so a save that wrote defaults for the controls it hides
  // would show in the comparison below.
  Exec("UPDATE QUELM_RH.FUNCIONARIO SET APROVACAO_PAGAMENTO = 1, APROVACAO_MODO = 'A', APROVACAO_ORCAMENTO = 'V', "
       "LIBERAR_BLOQUEIOS = 1, LIBERACAO_MODO = 'F'");
  Registra(id, 7);
  struct Caso {
    const char* usuario;
    bool aba;
  };
  for (const Caso& c : {Caso{"quelm_teste_admin", true}, Caso{"quelm_teste_usuario", false}}) {
    SCOPED_TRACE(c.usuario);
    // A session of its own for each user, because the role is looked up for the user who is
    // connected. The pointer set on database_ does not own it; the unique_ptr does.
    std::unique_ptr<db::Session> sessao = db::OpenSession(test_hostdb::AsUser(params_, c.usuario));
    database_.SetHandle(sessao.get());
    EXPECT_EQ(rtl::UpperCase(UsuarioAtual()), rtl::UpperCase(c.usuario));
    EXPECT_EQ(PossuiRole("QUELM_ADMIN"), c.aba);
    MostraFuncionario(id, [&](TF_Entidade2_Funcionario& f) {
      EXPECT_EQ(f.tbsPermissoes->TabVisible(), c.aba);
      // SelectPage also has to fail for the hidden tab, which confirms that the page cannot be
      // reached, not just that a property says so.
      EXPECT_EQ(SelectPage(f.tbsPermissoes), c.aba);
      SelectPage(f.tsGeral);
      SetText(f.DBEdit56, "321");
      ui::user::Focus(f.dbeUserName);
      Click(f.B_Grava);
    });
    EXPECT_EQ(errors, std::vector<std::string>{}) << driver.Transcript();
    // The save is the detail form's, still open on that user's session.
    const db::ResultSet rs = sessao->Execute(
        "SELECT REFERENCIA_NUMERICA, APROVACAO_PAGAMENTO, APROVACAO_MODO, APROVACAO_ORCAMENTO, LIBERACAO_MODO "
        "FROM QUELM_RH.FUNCIONARIO WHERE CODIGO_FUNCIONARIO = :C",
        {{"C", db::TFieldType::ftFloat, id}});
    std::string linha;
    for (const rtl::Variant& v : rs.rows.at(0)) linha += rtl::VarToStr(v) + "|";
    // The first value is the new reference, proof that the save took place; the other four are the
    // rights exactly as stored before it.
    EXPECT_EQ(linha, "321|1|A|V|F|");
    // The order matters: the form goes first, while its session is still open, then the shared
    // session is put back, and the user's session is closed last. Closing it earlier would leave
    // database_ pointing at a destroyed object.
    form_.reset();
    database_.SetHandle(&sessao_);
    sessao.reset();
  }
}

// "Gerar próximo código" takes the highest numeric reference of every
// personnel row plus one (no gap is filled), only while editing.
TEST_F(Funcionario, TheNextNumericReferenceIsTheHighestPlusOne) {
  struct Caso {
    std::vector<int> referencias;  // of other entities' rows
    std::string esperado;
  };
  // The first row has a gap at 4 and still expects 6. With no references at all the count starts
  // at 1.
  const std::vector<Caso> casos = {{{1, 2, 3, 5}, "6"}, {{}, "1"}, {{40}, "41"}};
  int documento = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.esperado);
    Exec("DELETE FROM QUELM_RH.FUNCIONARIO");
    int outro = 7000;
    for (int r : c.referencias) {
      const int codigo = ++outro;
      // The other rows lie in company 2 and alternate between "TR" and "PR". In the last case 40
      // belongs to key 7001, a third person, so the highest number has to be sought across both
      // types and across companies.
      Pessoal(codigo, NovaEntidade(TEntidadeTeste().Tipo("F").Documento("111.444.777-35")), 2, codigo % 2 ? "TR" : "PR",
              "A", 0, r);
    }
    const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(documento++ % 2 ? kCpfValido : "390.533.447-05"));
    Pessoal(id, id, 1, "PR", "A");
    Registra(id, 7);
    MostraFuncionario(id, [&](TF_Entidade2_Funcionario& f) {
      ASSERT_TRUE(f.Editando());
      Click(f.SpeedButton2);
      EXPECT_EQ(f.qryFuncionario->FieldByName("REFERENCIA_NUMERICA")->AsString(), c.esperado);
      EXPECT_EQ(f.ActiveControl(), f.DBEdit56);
      // Cancel takes the record out of edit, and the second call then goes to the handler
      // directly. The reference must be back at its stored null and stay there.
      f.qryFuncionario->Cancel();
      f.SpeedButton2Click(nullptr);  // not in edit: nothing
      EXPECT_TRUE(f.qryFuncionario->FieldByName("REFERENCIA_NUMERICA")->IsNull());
      Click(f.B_Sair);
    });
    form_.reset();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// With registration numbers by company, a number another employee of the
// company holds is offered the next free one: No stays on the number, Yes
// saves with it.
TEST_F(Funcionario, ATakenRegistrationNumberIsOfferedTheNextOne) {
  RegraRe("R");
  Exec("UPDATE QUELM.CONFIG_QUELM SET UTILIZA_FOLHA_PAGAMENTO = 1");
  Pessoal(8800, NovaEntidade(TEntidadeTeste().Tipo("F").Nome("JOSE PRADO").Documento("111.444.777-35")), 1, "PR",
          "A", 57);
  // The employee row now spells the name differently from the entity, so the "JOSE PRADO" expected
  // in the message cannot be the row's text as it stands.
  Exec("UPDATE QUELM_RH.FUNCIONARIO SET NOME = 'Jose Prado'");
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  MostraFuncionario(id, [&](TF_Entidade2_Funcionario& f) {
    SetText(f.dbeEmpresa, "1");
    SetText(f.DBEdit56, "");
    // Entering the company proposes 57 + 1 = 58. The script then types the taken 57 over it to
    // provoke the question.
    EXPECT_EQ(f.qryFuncionario->FieldByName("CODIGO_RE")->AsString(), "58");
    SelectPage(f.tbsFolhaPagamento);
    SetText(f.DBEdit32, "57");
    // The save is clicked from another page on purpose: after No, the form must go back to the
    // payroll tab, to the right page in it, and to the number's edit.
    SelectPage(f.tsGeral);
    driver.Answer(ui::mrNo);
    Click(f.B_Grava);
    EXPECT_EQ(f.PageControl1->ActivePage(), f.tbsFolhaPagamento);
    EXPECT_EQ(f.PageControl3->ActivePage(), f.TabSheet8);
    EXPECT_EQ(f.ActiveControl(), f.DBEdit32);
    // Still an insert: the refused number has written nothing, and the next click saves the same
    // record.
    EXPECT_EQ(f.qryFuncionario->State(), db::dsInsert);
    driver.Answer(ui::mrYes);
    Click(f.B_Grava);
  });
  // The same question comes up twice, as the number was left at 57 after the No.
  ASSERT_EQ(driver.Messages().size(), 2u);
  EXPECT_EQ(driver.Messages()[0],
            "Número de Registro 57 já cadastrado para o funcionário \"JOSE PRADO\", na empresa 1 - FRIGORIFICO UM LTDA, "
            "será gravado o número 58, confirma o novo número?");
  EXPECT_EQ(Campo(id, "PR", "CODIGO_RE"), "58");
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// "Exibir Detalhes" shows a former record read-only with the way back; the
// close question is not asked there, and "Retornar" goes back to the
// active record.
TEST_F(Funcionario, AFormerRecordIsShownReadOnlyAndTheFormReturns) {
  Exec("UPDATE QUELM.CONFIG_QUELM SET UTILIZA_FOLHA_PAGAMENTO = 1");
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  Pessoal(id, id, 1, "PR", "A", 31);
  // The former record belongs to another company and has its own key, so the two can be told apart
  // by CODIGO_FUNCIONARIO alone.
  Pessoal(5500, id, 2, "PR", "D", 12);
  Registra(id, 7);
  MostraFuncionario(id, [&](TF_Entidade2_Funcionario& f) {
    // With two records the form must open on the active one.
    EXPECT_EQ(f.qryFuncionario->FieldByName("CODIGO_EMPRESA")->AsString(), "1");
    SelectPage(f.tbsFolhaPagamento);
    SelectPage(f.TabSheet7);
    ASSERT_TRUE(f.SpeedButton1->Enabled());
    Click(f.SpeedButton1);
    EXPECT_EQ(f.qryFuncionario->FieldByName("CODIGO_FUNCIONARIO")->AsString(), "5500");
    EXPECT_TRUE(f.B_Retornar->Visible());
    EXPECT_FALSE(f.dbeObjCusto->Enabled());
    EXPECT_FALSE(f.B_Grava->Enabled());
    Click(f.B_Retornar);
    EXPECT_FALSE(f.B_Retornar->Visible());
    EXPECT_EQ(f.qryFuncionario->FieldByName("CODIGO_FUNCIONARIO")->AsString(), std::to_string(id));
    SelectPage(f.tbsFolhaPagamento);
    SelectPage(f.TabSheet7);
    // Shown a second time to leave straight from the former record; no answer is queued, so a
    // question here would go unanswered.
    Click(f.SpeedButton1);
    Click(f.B_Sair);  // no question while a former record shows
  });
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// Subordinates: a new line approves nothing, the name shows only for an
// employee of the current company (another one is saved all the same), a
// repeated subordinate is refused, and "Exclui" removes the line.
TEST_F(Funcionario, SubordinatesAddedNamedForTheCurrentCompanyRepeatedRefused) {
  Exec("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(1); END;");
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  Pessoal(id, id, 1, "PR", "A");
  Registra(id, 7);
  Pessoal(8801, NovaEntidade(TEntidadeTeste().Tipo("F").Documento("111.444.777-35")), 1, "PR", "A");
  Pessoal(8802, NovaEntidade(TEntidadeTeste().Tipo("F").Documento("390.533.447-05")), 2, "PR", "A");
  Abre(id);
  const int commits = sessao_.Commits;
  struct Caso {
    const char* codigo;
    const char* nome;  // shown under the code
    bool salva;
  };
  MostraPapel<TF_Entidade2_Funcionario>([&](TF_Entidade2_Funcionario& f) {
    // Set here because this test calls MostraPapel itself to read the commit count first; in the
    // others MostraFuncionario does it.
    F_Entidade2_Funcionario = &f;
    SelectPage(f.tsSubordinados);
    // The order is part of the test: the third entry repeats the first and is refused only because
    // that one was saved. 8802 works in company 2, so it has no name to show and is saved
    // nevertheless.
    for (const Caso& c : {Caso{"8801", "PESSOA", true}, Caso{"8802", "", true}, Caso{"8801", "PESSOA", false}}) {
      SCOPED_TRACE(c.codigo);
      driver.OnModal<TF_Entidade2_Funcionario_Subordinado>([&](TF_Entidade2_Funcionario_Subordinado& s) {
        EXPECT_EQ(s.qrySubordinado->FieldByName("APROVACAO_TITULO")->AsString(), "0");
        SetText(s.dbeSubordinado, c.codigo);
        ui::user::Focus(s.DBCheckBox1);
        EXPECT_EQ(s.lbSubordinado->Caption(), c.nome);
        Click(s.B_Grava);
        // A successful save closes the sub-form by itself. After the refusal it stays open with
        // the line in edit, and the script has to close it with No.
        EXPECT_EQ(s.ModalDone(), c.salva) << driver.Transcript();
        if (!c.salva) {
          EXPECT_EQ(s.qrySubordinado->State(), db::dsEdit);
          driver.Answer(ui::mrNo);
          Click(s.B_Sair);
        }
      });
      Click(f.sbAddSubordinado);
    }
    EXPECT_EQ(f.qryFuncSubordinado->RecordCount(), 2) << driver.Transcript();
    ui::user::SelectCell(f.dbgSubordinado, 0);
    // Noted before the deletion, so the check afterwards can tell that the selected line went and
    // not the other.
    const std::string primeiro = f.qryFuncSubordinado->FieldByName("CODIGO_SUBORDINADO")->AsString();
    driver.Answer(ui::mrYes);
    Click(f.sbExcSubordinado);
    EXPECT_EQ(f.qryFuncSubordinado->RecordCount(), 1);
    EXPECT_NE(f.qryFuncSubordinado->FieldByName("CODIGO_SUBORDINADO")->AsString(), primeiro);
    Click(f.B_Sair);  // saved before the first sub-form: nothing to ask
  });
  EXPECT_NE(std::find(driver.Messages().begin(), driver.Messages().end(), "Este subordinado já está cadastrado."),
            driver.Messages().end())
      << driver.Transcript();
  EXPECT_EQ(Exec("SELECT COUNT(*) FROM QUELM_RH.FUNCIONARIO_SUBORDINADO").rows.at(0).at(0).AsInteger(), 1);
  EXPECT_EQ(sessao_.Commits, commits);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The list's "Exclui" removes the company's latest record (its highest
// key) only: the earlier record of that company is listed in its place.
TEST_F(Funcionario, TheListsDeleteRemovesTheCompanysLatestRecordOnly) {
  Exec("UPDATE QUELM.CONFIG_QUELM SET UTILIZA_FOLHA_PAGAMENTO = 1");
  struct Caso {
    int outro;  // the entity's other record in company 1
    const char* situacaoPrimeiro;
  };
  // A later record under the entity sequence; a record written by another
  // program under a lower key than the entity's own, so the latest record
  // does not hold the company's highest registration number the line shows.
  const std::vector<Caso> casos = {{9600, "D"}, {6600, "A"}};
  int documento = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.outro);
    Exec("DELETE FROM QUELM_RH.FUNCIONARIO");
    const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(documento++ ? "390.533.447-05" : kCpfValido));
    Pessoal(id, id, 1, "PR", c.situacaoPrimeiro, 11);
    Pessoal(c.outro, id, 1, "PR", c.outro > id ? "A" : "D", 22);
    // A record in company 2 with a key above both others: the deletion must keep to the company of
    // the selected line.
    Pessoal(9700, id, 2, "PR", "A", 33);
    Registra(id, 7);
    Abre(id);
    const int commits = sessao_.Commits;
    const int ultimo = std::max(id, c.outro), anterior = std::min(id, c.outro);
    driver.Clear();
    std::unique_ptr<TF_Entidade2_Detalhe_Funcionario_Empresa> lista(
        ui::Create<TF_Entidade2_Detalhe_Funcionario_Empresa>(ui::Application));
    F_Entidade2_Detalhe_Funcionario_Empresa = lista.get();
    driver.OnModal<TF_Entidade2_Detalhe_Funcionario_Empresa>([&](TF_Entidade2_Detalhe_Funcionario_Empresa& l) {
      // One line per company: three records, but two lines. The count is again 2 after the
      // deletion, because the earlier record of company 1 takes the free place.
      ASSERT_EQ(l.MainTable->RecordCount(), 2);
      ui::user::SelectCell(l.cxGrid1, 0);
      EXPECT_EQ(l.MainTable->FieldByName("CODIGO_FUNCIONARIO")->AsInteger(), ultimo);
      driver.Answer(ui::mrYes);
      Click(l.B_Exclui);
      ASSERT_EQ(l.MainTable->RecordCount(), 2);
      EXPECT_EQ(l.MainTable->FieldByName("CODIGO_EMPRESA")->AsString(), "1");
      EXPECT_EQ(l.MainTable->FieldByName("CODIGO_FUNCIONARIO")->AsInteger(), anterior);
      Click(l.B_Sair);
    });
    lista->ShowModal();
    lista.reset();
    F_Entidade2_Detalhe_Funcionario_Empresa = nullptr;
    EXPECT_EQ(driver.Messages(), std::vector<std::string>{"Deseja excluir registro?"});
    std::string restantes;
    for (const auto& linha :
         Exec("SELECT CODIGO_FUNCIONARIO FROM QUELM_RH.FUNCIONARIO ORDER BY CODIGO_FUNCIONARIO").rows)
      restantes += linha.at(0).AsString() + " ";
    EXPECT_EQ(restantes, std::to_string(anterior) + " 9700 ");
    EXPECT_EQ(sessao_.Commits, commits);
    EXPECT_EQ(errors, std::vector<std::string>{});
    errors.clear();
    form_.reset();
  }
}

// A save refused by a check (the numeric reference of another entity)
// stops the photo, the signature and a cost-object check: no file is asked
// for and nothing is written.
TEST_F(Funcionario, NothingIsWrittenAfterARefusedSave) {
  Exec("INSERT INTO QUELM_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, CLASSIFICACAO, ATIVO) "
       "VALUES (1, 'CENTRO 1', '1.1', 1)");
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  Pessoal(id, id, 1, "PR", "A");
  Registra(id, 7);
  // Holds reference 5, the number typed in each case below to have the save refused.
  Pessoal(8800, NovaEntidade(TEntidadeTeste().Tipo("F").Documento("111.444.777-35")), 1, "PR", "A", 0, 5);
  const std::string foto = Arquivo("FOTO.BMP", Bitmap());
  struct Caso {
    const char* nome;
    std::function<void(TF_Entidade2_Funcionario&)> acao;
    bool arquivo;  // the action would ask for a file
  };
  // Each action first tries to save the pending edit. The flag tells whether it would go on to ask
  // for a file, and so whether an answer is queued for it.
  const std::vector<Caso> casos = {
      {"photo", [](TF_Entidade2_Funcionario& f) { SelectPage(f.tsDocumentos); ui::user::DblClick(f.Foto); }, true},
      {"signature", [](TF_Entidade2_Funcionario& f) { SelectPage(f.tsGeral); ui::user::DblClick(f.DBImage1); }, true},
      {"cost object",
       [](TF_Entidade2_Funcionario& f) {
         SelectPage(f.tsObjCusto);
         ui::user::ClickCell(f.cxGrid1, 0, 0);
         EXPECT_EQ(f.qryFuncObjCusto->FieldByName("PERMITIDO")->AsString(), "0");
       },
       false},
  };
  MostraFuncionario(id, [&](TF_Entidade2_Funcionario& f) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.nome);
      driver.Clear();
      SelectPage(f.tsGeral);
      // Typed again in each pass, so that there is an unsaved edit for the action to save and for
      // the check to refuse.
      SetText(f.DBEdit56, "5");
      if (c.arquivo) driver.AnswerFile(foto);
      c.acao(f);
      // The queued file serves as a probe: if it is still pending after the action, no file dialog
      // was opened. With no file queued, the count is simply 0.
      EXPECT_EQ(driver.Pending(), c.arquivo ? 1 : 0) << "a file was asked for";
      driver.Clear();
      EXPECT_TRUE(f.Editando());
    }
    // Drops the refused edit, so the form can close without a question.
    f.qryFuncionario->Cancel();
    Click(f.B_Sair);
  });
  EXPECT_EQ(Exec("SELECT COUNT(*) FROM QUELM_RH.FUNCIONARIO WHERE FOTO IS NOT NULL OR ASSINATURA IS NOT NULL")
                .rows.at(0).at(0).AsInteger(),
            0);
  EXPECT_EQ(Exec("SELECT COUNT(*) FROM QUELM_GER.OBJETO_CUSTO_FUNCIONARIO").rows.at(0).at(0).AsInteger(), 0);
  EXPECT_EQ(Campo(id, "PR", "REFERENCIA_NUMERICA"), "");
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// A refused registration undoes the row's insert with it; the next save
// writes the row again, with its registration, instead of updating a row
// that was never kept.
TEST_F(Funcionario, AfterARefusedRegistrationTheNextSaveWritesTheRow) {
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  Abre(id);
  const int commits = sessao_.Commits;
  // Makes the first command that registers the role fail. The employee row is inserted before
  // that, so this reaches the case in which the row has to be taken back.
  sessao_.Arma(TPontoFalha::Comando, "INTO QUELM_VEN.RELACIONAMENTO_ENTIDADE", 1);
  MostraPapel<TF_Entidade2_Funcionario>([&](TF_Entidade2_Funcionario& f) {
    SetText(f.dbeEmpresa, "1");
    SetText(f.DBEdit56, "");
    Click(f.B_Grava);
    EXPECT_NE(f.ModalResult(), ui::mrOk);
    // The insert has been undone in the database, while the form is still open with the data as
    // typed.
    EXPECT_EQ(ContaDe("QUELM_RH.FUNCIONARIO", id), 0);
    errors.clear();
    driver.Clear();
    // Nothing is typed again. If the form still took the row for stored, it would send an update
    // that matches no row, and the count of 1 below would fail.
    Click(f.B_Grava);
    EXPECT_EQ(f.ModalResult(), ui::mrOk) << driver.Transcript() << ::testing::PrintToString(errors);
  });
  sessao_.Desarma();
  EXPECT_EQ(errors, std::vector<std::string>{});
  EXPECT_EQ(ContaDe("QUELM_RH.FUNCIONARIO", id), 1);
  EXPECT_EQ(Relacoes(id, 7), 1);
  EXPECT_EQ(sessao_.Commits, commits);
}

// A cost object ticked in its column is linked, unticked unlinked; no
// commit.
TEST_F(Funcionario, TickingACostObjectLinksIt) {
  Exec("INSERT INTO QUELM_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, CLASSIFICACAO, ATIVO) "
       "VALUES (1, 'CENTRO 1', '1.1', 1)");
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  Pessoal(id, id, 1, "PR", "A");
  Registra(id, 7);
  Abre(id);
  const int commits = sessao_.Commits;
  // Counts afresh on each call, so the link can be checked after every click while the form is
  // still open.
  auto links = [&] { return Exec("SELECT COUNT(*) FROM QUELM_GER.OBJETO_CUSTO_FUNCIONARIO").rows.at(0).at(0).AsInteger(); };
  MostraPapel<TF_Entidade2_Funcionario>([&](TF_Entidade2_Funcionario& f) {
    SelectPage(f.tsObjCusto);
    ui::user::ClickCell(f.cxGrid1, 0, 0);
    EXPECT_EQ(f.qryFuncObjCusto->FieldByName("PERMITIDO")->AsString(), "1");
    EXPECT_EQ(links(), 1);
    // The first column alone carries the tick; a click on the second must neither link nor unlink.
    ui::user::ClickCell(f.cxGrid1, 0, 1);  // another column: nothing
    EXPECT_EQ(links(), 1);
    ui::user::ClickCell(f.cxGrid1, 0, 0);
    EXPECT_EQ(links(), 0);
    Click(f.B_Sair);
  });
  EXPECT_EQ(sessao_.Commits, commits);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The employee's save failing at each point it passes (its statement, its
// savepoint, the way back to it): neither the employee row nor its role
// registration stays, and no COMMIT is sent.
TEST_F(Funcionario, ASaveFailingAtAnyPointLeavesNoRecordAndNoRegistration) {
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  Abre(id);
  const int commits = sessao_.Commits;
  std::vector<TCasoFalha> casos;
  // The commit point is left out because this save never sends one, so a failure armed there would
  // not be reached.
  for (const TCasoFalha& c : PontosDeFalha("INTO QUELM_RH.FUNCIONARIO"))
    if (c.nome != "commit") casos.push_back(c);
  // The role registration is a statement of its own after the row's insert, so it is added to the
  // points to fail at.
  casos.push_back({"registration statement",
                   {{TPontoFalha::Comando, "INTO QUELM_VEN.RELACIONAMENTO_ENTIDADE", 1, std::nullopt}}});
  EmCadaPontoDeFalha(
      sessao_, casos,
      [&] {
        errors.clear();
        driver.Clear();
        MostraPapel<TF_Entidade2_Funcionario>([&](TF_Entidade2_Funcionario& f) {
          SetText(f.dbeEmpresa, "1");
          SetText(f.DBEdit56, "");
          Click(f.B_Grava);
          EXPECT_TRUE(f.Editando());
          EXPECT_NE(f.ModalResult(), ui::mrOk);
          driver.Answer(ui::mrNo);
          Click(f.B_Sair);
        });
        // Reported once: the apply's own box, or the error route.
        EXPECT_EQ(errors.size() + driver.Messages().size(), 2u) << ::testing::PrintToString(errors)
                                                                << driver.Transcript();
      },
      [&] {
        EXPECT_EQ(ContaDe("QUELM_RH.FUNCIONARIO", id), 0);
        EXPECT_EQ(Relacoes(id, 7), 0);
        EXPECT_EQ(sessao_.Commits, commits);
      });
  errors.clear();
  driver.Clear();
  // With no failure armed the same entity is saved normally, which shows that the failed attempts
  // left nothing behind that stands in the way of a later save.
  MostraPapel<TF_Entidade2_Funcionario>([&](TF_Entidade2_Funcionario& f) { NovoRegistro(f, "1"); });
  EXPECT_EQ(ContaDe("QUELM_RH.FUNCIONARIO", id), 1);
  EXPECT_EQ(Relacoes(id, 7), 1);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
