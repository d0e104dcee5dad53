// Data-aware controls over an in-memory dataset.
#include <memory>

#include "platform/rtl/sysutils.h"
#include "tests/platform/ui/memdataset.h"
#include "tests/platform/ui/ui_fixture.h"

namespace {

using namespace ui;
using db::TFieldType;

class TF_Cliente : public TForm {
 public:
  explicit TF_Cliente(rtl::TComponent* AOwner) : TForm(AOwner) {
    SetName("F_Cliente");
    Clientes = new TMemDataSet(this,
                               {{"ID", TFieldType::ftFloat},
                                {"NOME", TFieldType::ftString, 10},
                                {"CEP", TFieldType::ftString, 9},
                                {"TIPO", TFieldType::ftString, 1},
                                {"ATIVO", TFieldType::ftString, 1},
                                {"UF", TFieldType::ftString, 2},
                                {"NASCIMENTO", TFieldType::ftDateTime},
                                {"LIMITE", TFieldType::ftFloat},
                                {"OBS", TFieldType::ftMemo}},
                               {{1, "ANA", "01001-000", "F", "S", "SP", rtl::Null, 100.5, "linha 1\r\nlinha 2"},
                                {2, "BETA LTDA", rtl::Null, "J", "N", "RS", rtl::Null, rtl::Null, rtl::Null},
                                {3, "CARLOS", rtl::Null, "E", rtl::Null, rtl::Null, rtl::Null, 0, rtl::Null}});
    Clientes->SetName("qryCliente");
    Clientes->AfterOpen = [](db::TDataSet* ds) { ds->FieldByName("CEP")->EditMask = "00000\\-000;1;_"; };
    dsCliente = New<db::TDataSource>(this, "dsCliente");
    dsCliente->SetDataSet(Clientes);
    dbeNome = Bound<TDBEdit>("dbeNome", "NOME");
    dbeCEP = Bound<TDBEdit>("dbeCEP", "CEP");
    dbrgTipo = Bound<TDBRadioGroup>("dbrgFormaJuridica", "TIPO");
    dbrgTipo->Items().SetCommaText("\"Pessoa Jurídica\",\"Pessoa Física\",Exterior");
    dbrgTipo->Values().SetCommaText("J,F,E");
    dbcAtivo = Bound<TDBCheckBox>("dbcAtivo", "ATIVO");
    dbcAtivo->SetValueChecked("S;1");
    dbcAtivo->SetValueUnchecked("N;0");
    dbcbUF = Bound<TDBComboBox>("dbcbUF", "UF");
    dbcbUF->SetStyle(TComboBoxStyle::csDropDownList);
    dbcbUF->Items().SetCommaText("RS,SC,SP");
    dbdNascimento = Bound<TDBDateEdit>("dbdNascimento", "NASCIMENTO");
    dbnLimite = Bound<TDBNumEdit>("dbnLimite", "LIMITE");
    dbnLimite->SetDecimalPlaces(2);
    Edit1 = New<TEdit>(this, "Edit1", this);
  }
  RTL_CLASSNAME(TF_Cliente)
  template <class T>
  T* Bound(const char* name, const char* field) {
    T* c = New<T>(this, name, this);
    c->SetDataSource(dsCliente);
    c->SetDataField(field);
    return c;
  }
  db::TField* F(const char* name) const { return Clientes->FieldByName(name); }

  TMemDataSet* Clientes;
  db::TDataSource* dsCliente;
  TDBEdit* dbeNome;
  TDBEdit* dbeCEP;
  TDBRadioGroup* dbrgTipo;
  TDBCheckBox* dbcAtivo;
  TDBComboBox* dbcbUF;
  TDBDateEdit* dbdNascimento;
  TDBNumEdit* dbnLimite;
  TEdit* Edit1;
};

class DbControlsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    f.reset(Create<TF_Cliente>(nullptr));
    f->Clientes->Open();
    f->Show();
  }
  void TearDown() override {
    f.reset();
    UiTest::TearDown();
  }
  std::unique_ptr<TF_Cliente> f;
};

TEST_F(DbControlsTest, ControlsShowTheCurrentRecordAndFollowTheCursor) {
  EXPECT_EQ(f->dbeNome->Text(), "ANA");
  EXPECT_EQ(f->dbeCEP->EditText(), "01001-000");
  EXPECT_EQ(f->dbrgTipo->ItemIndex(), 1);
  EXPECT_TRUE(f->dbcAtivo->Checked());
  EXPECT_EQ(f->dbcbUF->ItemIndex(), 2);
  EXPECT_DOUBLE_EQ(f->dbnLimite->Value(), 100.5);
  f->Clientes->Next();
  EXPECT_EQ(f->dbeNome->Text(), "BETA LTDA");
  EXPECT_EQ(f->dbeCEP->EditText(), "_____-___");
  EXPECT_EQ(f->dbrgTipo->Value(), "J");
  EXPECT_EQ(f->dbcAtivo->State(), TCheckBoxState::cbUnchecked);
  f->Clientes->Next();
  EXPECT_EQ(f->dbcAtivo->State(), TCheckBoxState::cbGrayed);  // Null
  EXPECT_EQ(f->dbcbUF->ItemIndex(), -1);
  f->Clientes->Close();
  EXPECT_EQ(f->dbeNome->Text(), "");
}

TEST_F(DbControlsTest, LeavingAnEditWritesItsFieldBeforeItsExitHandler) {
  std::vector<std::string> seenInExit;
  f->dbeNome->OnExit = [&](rtl::TObject*) { seenInExit.push_back(f->F("NOME")->AsString()); };
  EXPECT_EQ(f->Clientes->State(), db::dsBrowse);
  user::SetText(f->dbeNome, "ANABELA");
  EXPECT_EQ(f->Clientes->State(), db::dsEdit);  // typing put the dataset into edit
  EXPECT_EQ(f->F("NOME")->AsString(), "ANA");   // not written yet
  user::Focus(f->Edit1);
  EXPECT_EQ(seenInExit, std::vector<std::string>{"ANABELA"});
  f->Clientes->Post();
  EXPECT_EQ(f->F("NOME")->AsString(), "ANABELA");
}

TEST_F(DbControlsTest, APostWritesTheTextOfTheFocusedEdit) {
  user::SetText(f->dbeNome, "ANA MARIA");
  f->Clientes->Post();
  EXPECT_EQ(f->F("NOME")->AsString(), "ANA MARIA");
}

TEST_F(DbControlsTest, TheFieldSizeLimitsTypingAndEscRestoresTheField) {
  user::SetText(f->dbeNome, "NOME COMPRIDO DEMAIS");
  EXPECT_EQ(f->dbeNome->Text(), "NOME COMPR");
  user::Key(VK_ESCAPE);
  EXPECT_EQ(f->dbeNome->Text(), "ANA");
  user::Focus(f->Edit1);
  EXPECT_EQ(f->F("NOME")->AsString(), "ANA");
}

TEST_F(DbControlsTest, MaskedFieldsAreWrittenWithTheirLiteralsOrNullWhenEmpty) {
  CatchErrors();
  user::SetText(f->dbeCEP, "99999999");
  user::Focus(f->Edit1);
  EXPECT_EQ(f->F("CEP")->AsString(), "99999-999");
  user::SetText(f->dbeCEP, "123");  // incomplete: refused, the focus stays
  user::Focus(f->Edit1);
  EXPECT_EQ(errors, std::vector<std::string>{"Invalid input value.  Use escape key to abandon changes"});
  EXPECT_EQ(f->ActiveControl(), f->dbeCEP);
  EXPECT_EQ(f->F("CEP")->AsString(), "99999-999");
}

TEST_F(DbControlsTest, ClearingAMaskedEditWritesNull) {
  f->dbeCEP->SetEditMask("");
  f->F("CEP")->EditMask = "99999-999;1;_";  // optional digits: an empty text is complete
  f->Clientes->First();
  user::SetText(f->dbeCEP, "");
  EXPECT_EQ(f->dbeCEP->EditText(), "_____-___");
  user::Focus(f->Edit1);
  EXPECT_TRUE(f->F("CEP")->IsNull());
}

TEST_F(DbControlsTest, ReadOnlyControlsAndDatasetsTakeNoTyping) {
  f->dbeNome->SetReadOnly(true);
  user::SetText(f->dbeNome, "X");
  EXPECT_EQ(f->dbeNome->Text(), "ANA");
  EXPECT_EQ(f->Clientes->State(), db::dsBrowse);
  f->dbeNome->SetReadOnly(false);
  f->Clientes->SetCachedUpdates(false);  // a dataset that cannot be modified
  CatchErrors();
  user::SetText(f->dbeNome, "X");
  user::Click(f->dbcAtivo);
  user::Select(f->dbrgTipo, 0);
  EXPECT_EQ(f->dbeNome->Text(), "ANA");
  EXPECT_TRUE(f->dbcAtivo->Checked());
  EXPECT_EQ(f->dbrgTipo->ItemIndex(), 1);
  EXPECT_TRUE(errors.empty());
}

TEST_F(DbControlsTest, CheckBoxWritesTheFirstValueOfItsList) {
  f->Clientes->Last();  // ATIVO Null: grayed
  int clicks = 0;
  f->dbcAtivo->OnClick = [&](rtl::TObject*) { ++clicks; };
  user::Click(f->dbcAtivo);  // grayed -> checked
  user::Focus(f->Edit1);
  EXPECT_EQ(f->F("ATIVO")->AsString(), "S");
  user::Click(f->dbcAtivo);
  user::Focus(f->Edit1);
  EXPECT_EQ(f->F("ATIVO")->AsString(), "N");
  EXPECT_EQ(clicks, 2);
  f->Clientes->Edit();
  f->F("ATIVO")->SetAsString("1");  // any value of the list checks it
  EXPECT_TRUE(f->dbcAtivo->Checked());
}

TEST_F(DbControlsTest, RadioGroupSelectsByValueAndWritesTheChosenOne) {
  int changes = 0, clicks = 0;
  f->dbrgTipo->OnChange = [&](rtl::TObject*) { ++changes; };
  f->dbrgTipo->OnClick = [&](rtl::TObject*) { ++clicks; };
  f->Clientes->Next();  // shown from the field: OnChange only
  EXPECT_EQ(f->dbrgTipo->ItemIndex(), 0);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(clicks, 0);
  user::Select(f->dbrgTipo, "Exterior");
  EXPECT_EQ(f->dbrgTipo->Value(), "E");
  EXPECT_EQ(clicks, 1);
  user::Focus(f->Edit1);
  EXPECT_EQ(f->F("TIPO")->AsString(), "E");
}

TEST_F(DbControlsTest, ComboBoxWritesTheChosenItem) {
  user::Select(f->dbcbUF, "RS");
  user::Focus(f->Edit1);
  EXPECT_EQ(f->F("UF")->AsString(), "RS");
}

TEST_F(DbControlsTest, DateAndNumberEditsWriteValuesOrNull) {
  CatchErrors();
  user::SetText(f->dbdNascimento, "31022000");
  user::Focus(f->Edit1);
  EXPECT_EQ(errors, std::vector<std::string>{"'31/02/2000' is not a valid date"});
  user::SetText(f->dbdNascimento, "29022000");
  user::SetText(f->dbnLimite, "1234,5");
  user::Focus(f->Edit1);
  EXPECT_EQ(f->F("NASCIMENTO")->AsDateTime().Value, rtl::EncodeDate(2000, 2, 29).Value);
  EXPECT_DOUBLE_EQ(f->F("LIMITE")->AsFloat(), 1234.5);
  EXPECT_EQ(f->dbnLimite->Text(), "1234,50");
  user::SetText(f->dbnLimite, "");
  user::Focus(f->Edit1);
  EXPECT_TRUE(f->F("LIMITE")->IsNull());
}

TEST_F(DbControlsTest, MemoEditsTheWholeTextOfAMemoField) {
  auto* memo = f->Bound<TDBMemo>("dbmObs", "OBS");
  EXPECT_EQ(memo->Lines().Count(), 2);
  user::Type(memo, "\nlinha 3");
  user::Focus(f->Edit1);
  EXPECT_EQ(f->F("OBS")->AsString(), "linha 1\r\nlinha 2\r\nlinha 3");
  auto* text = f->Bound<TDBText>("dbtNome", "NOME");
  f->Clientes->Next();
  EXPECT_EQ(text->Caption(), "BETA LTDA");
  EXPECT_EQ(memo->Text(), "");
}

TEST_F(DbControlsTest, DevExpressEditorsWriteTheirValueWhenLeft) {
  auto* nascimento = f->Bound<TcxDBDateEdit>("cxNascimento", "NASCIMENTO");
  auto* limite = f->Bound<TcxDBCurrencyEdit>("cxLimite", "LIMITE");
  auto* ativo = New<TcxDBCheckBox>(f.get(), "cxAtivo", f.get());
  ativo->ValueChecked = "S";
  ativo->ValueUnchecked = "N";
  ativo->SetDataSource(f->dsCliente);
  ativo->SetDataField("ATIVO");
  auto* tipo = New<TcxDBRadioGroup>(f.get(), "cxTipo", f.get());
  tipo->AddItem("Jurídica", "J");
  tipo->AddItem("Física", "F");
  tipo->AddItem("Exterior", "E");
  tipo->SetDataSource(f->dsCliente);
  tipo->SetDataField("TIPO");
  EXPECT_EQ(nascimento->Date().Value, cxNullDate);
  EXPECT_DOUBLE_EQ(limite->Value(), 100.5);
  EXPECT_TRUE(ativo->Checked());
  EXPECT_EQ(tipo->ItemIndex(), 1);
  user::SetText(nascimento, "01/01/1990");
  user::SetText(limite, "250");
  user::Click(ativo);
  user::Select(tipo, "Exterior");
  user::Focus(f->Edit1);
  EXPECT_EQ(f->F("NASCIMENTO")->AsDateTime().Value, rtl::EncodeDate(1990, 1, 1).Value);
  EXPECT_DOUBLE_EQ(f->F("LIMITE")->AsFloat(), 250);
  EXPECT_EQ(f->F("ATIVO")->AsString(), "N");
  EXPECT_EQ(f->F("TIPO")->AsString(), "E");
  f->Clientes->Next();
  EXPECT_FALSE(ativo->Checked());
  EXPECT_EQ(tipo->ItemIndex(), 0);
  EXPECT_EQ(limite->Text(), "");
}

TEST_F(DbControlsTest, LookupShowsTheListTextOfTheKeyAndWritesTheChosenKey) {
  auto* tipos = new TMemDataSet(f.get(), {{"CODIGO", TFieldType::ftString, 1}, {"DESCRICAO", TFieldType::ftString, 20}},
                                {{"J", "Jurídica"}, {"F", "Física"}, {"E", "Estrangeira"}}, false);
  auto* dsTipos = New<db::TDataSource>(f.get(), "dsTipos");
  dsTipos->SetDataSet(tipos);
  auto* lk = New<TDBLookupComboBox>(f.get(), "lkTipo", f.get());
  lk->SetListSource(dsTipos);
  lk->SetKeyField("CODIGO");
  lk->SetListField("DESCRICAO;CODIGO");
  lk->SetDataSource(f->dsCliente);
  lk->SetDataField("TIPO");
  tipos->Open();
  EXPECT_EQ(lk->Text(), "Física");
  int clicks = 0;
  lk->OnClick = [&](rtl::TObject*) { ++clicks; };
  EXPECT_TRUE(user::Select(lk, "Estrangeira"));
  EXPECT_EQ(f->F("TIPO")->AsString(), "E");  // written at once
  EXPECT_EQ(f->Clientes->State(), db::dsEdit);
  EXPECT_EQ(lk->Text(), "Estrangeira");
  EXPECT_EQ(tipos->RecNo(), 1);  // the list's cursor stays
  EXPECT_EQ(clicks, 1);
  f->F("TIPO")->SetAsString("X");
  EXPECT_EQ(lk->Text(), "");
  EXPECT_EQ(Dump(*lk), "TDBLookupComboBox lkTipo \"\" key=X [focused]\n");
}

TEST_F(DbControlsTest, NavigatorButtonsFollowTheDatasetAndDeleteAsks) {
  auto* nav = New<TDBNavigator>(f.get(), "DBNavigator1", f.get());
  nav->SetDataSource(f->dsCliente);
  nav->SetVisibleButtons((1u << nbInsert) | (1u << nbDelete));
  EXPECT_FALSE(nav->ButtonEnabled(nbNext));  // not a visible button
  EXPECT_TRUE(nav->ButtonEnabled(nbDelete));
  driver.Answer(mrCancel);
  EXPECT_TRUE(user::Navigate(nav, nbDelete));
  EXPECT_EQ(f->Clientes->RecordCount(), 3);
  driver.Answer(mrOk);
  user::Navigate(nav, nbDelete);
  EXPECT_EQ(f->Clientes->RecordCount(), 2);
  EXPECT_EQ(driver.Messages(), (std::vector<std::string>{"Delete record?", "Delete record?"}));
  nav->SetConfirmDelete(false);
  nav->BeforeAction = [](rtl::TObject*, TNavigateBtn b) {
    if (b == nbDelete) rtl::Abort();
  };
  user::Navigate(nav, nbDelete);
  EXPECT_EQ(f->Clientes->RecordCount(), 2);
  user::Navigate(nav, nbInsert);
  EXPECT_EQ(f->Clientes->State(), db::dsInsert);
  EXPECT_FALSE(nav->ButtonEnabled(nbEdit));
}

TEST_F(DbControlsTest, ControlGridMovesBetweenRecordsFromItsControls) {
  auto* grid = New<TDBCtrlGrid>(f.get(), "DBCtrlGrid1", f.get());
  grid->SetDataSource(f->dsCliente);
  auto* nome = New<TDBEdit>(f.get(), "DBEdit1", grid);
  nome->SetDataSource(f->dsCliente);
  nome->SetDataField("NOME");
  EXPECT_TRUE(user::SelectCell(grid, 2));
  EXPECT_EQ(nome->Text(), "CARLOS");
  user::SetText(nome, "CARLA");
  user::Key(VK_UP);  // the grid takes the arrow keys of its controls
  EXPECT_EQ(f->Clientes->RecNo(), 2);
  EXPECT_EQ(nome->Text(), "BETA LTDA");
  f->Clientes->Last();
  EXPECT_EQ(f->F("NOME")->AsString(), "CARLA");  // posted when the record was left
  EXPECT_FALSE(user::SelectCell(grid, 3));
}

}  // namespace
