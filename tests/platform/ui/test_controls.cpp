// Behaviour of the control kinds the forms use.
#include <fstream>
#include <memory>

#include "platform/rtl/compose.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "tests/platform/ui/ui_fixture.h"

namespace {

using namespace ui;

class ControlTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    f.reset(Create<TForm>(nullptr));
    f->SetName("F_Controles");
    edit = New<TEdit>(f.get(), "Edit1", f.get());
  }
  void TearDown() override {
    f.reset();
    UiTest::TearDown();
  }
  template <class T>
  T* Add(const std::string& name, TWinControl* parent = nullptr) {
    return New<T>(f.get(), name, parent != nullptr ? parent : f.get());
  }
  std::unique_ptr<TForm> f;
  TEdit* edit = nullptr;
};

TEST_F(ControlTest, EditTypingHonoursReadOnlyCharCaseAndMaxLength) {
  auto* e = Add<TEdit>("Edit2");
  e->OnChange = Log("change");
  f->Show();
  e->SetMaxLength(4);
  e->SetCharCase(TEditCharCase::ecUpperCase);
  user::SetText(e, "abçdef");
  EXPECT_EQ(e->Text(), "ABÇD");
  EXPECT_EQ(log.size(), 4u);
  EXPECT_TRUE(e->Modified());
  e->SetReadOnly(true);
  user::Type(e, "x");
  EXPECT_EQ(e->Text(), "ABÇD");
  e->SetText("código");  // assigned text: case applies, length does not
  EXPECT_EQ(e->Text(), "CÓDIGO");
  EXPECT_FALSE(e->Modified());
}

// What a print reads from a form: an edit's and a memo's text and an input
// box's answer composed while the print runs, as typed outside it.
TEST_F(ControlTest, InsideComposedReadsEditsMemosAndInputBoxesReadComposed) {
  const std::string nfd = "PLACA SA\u0303O", nfc = "PLACA SÃO";
  auto* memo = Add<TMemo>("Memo1");
  edit->SetText(nfd);
  memo->SetText(nfd + "\r\n" + nfd);
  EXPECT_EQ(edit->Text(), nfd);
  driver.AnswerInput(nfd);
  EXPECT_EQ(InputBox("Placa", "", ""), nfd);
  {
    const rtl::TComposedReads impressao;
    EXPECT_EQ(edit->Text(), nfc);
    EXPECT_EQ(memo->Text(), nfc + "\r\n" + nfc);
    EXPECT_EQ(memo->Lines().Count(), 2);
    driver.AnswerInput(nfd);
    EXPECT_EQ(InputBox("Placa", "", ""), nfc);
  }
  EXPECT_EQ(edit->Text(), nfd);
}

TEST_F(ControlTest, CheckBoxRunsOnClickWhenItsStateChangesByCodeOrUser) {
  auto* todas = Add<TCheckBox>("ckTodas");
  todas->OnClick = Log("click");
  f->Show();
  todas->SetChecked(true);
  todas->SetChecked(true);  // no change, no click
  user::Click(todas);
  EXPECT_FALSE(todas->Checked());
  user::Check(todas, false);  // already clear
  todas->SetAllowGrayed(true);
  user::Click(todas);
  EXPECT_EQ(todas->State(), TCheckBoxState::cbGrayed);
  user::Click(todas);
  EXPECT_EQ(todas->State(), TCheckBoxState::cbChecked);
  EXPECT_EQ(log.size(), 4u);
}

TEST_F(ControlTest, RadioButtonsOfAParentAreExclusiveAndOnlyTheCheckedOneIsATabStop) {
  auto* group = Add<TGroupBox>("GroupBox1");
  auto* maiuscula = Add<TRadioButton>("RadioMaiuscula", group);
  auto* minuscula = Add<TRadioButton>("RadioMinuscula", group);
  auto* identico = Add<TRadioButton>("RadioIdentico", group);
  auto* lone = Add<TRadioButton>("Sozinho");  // another parent
  maiuscula->SetChecked(true);
  lone->SetChecked(true);
  minuscula->OnClick = Log("minuscula");
  f->Show();
  user::Click(minuscula);
  EXPECT_FALSE(maiuscula->Checked());
  EXPECT_TRUE(minuscula->Checked());
  EXPECT_FALSE(identico->Checked());
  EXPECT_TRUE(lone->Checked());
  EXPECT_TRUE(minuscula->TabStop());
  EXPECT_FALSE(maiuscula->TabStop());
  user::Click(minuscula);  // already checked: no click
  EXPECT_EQ(Joined(), "minuscula");
  edit->SetFocus();
  f->SelectNext(edit, true, true);
  EXPECT_EQ(f->ActiveControl(), minuscula);
}

TEST_F(ControlTest, RadioGroupItemIndexFromCodeOrUserRunsOnClick) {
  auto* rg = Add<TRadioGroup>("dbrgFormaJuridica");
  rg->Items().SetCommaText("\"Pessoa Jurídica\",\"Pessoa Física\",Exterior");
  rg->OnClick = Log("click");
  f->Show();
  rg->SetItemIndex(0);
  rg->SetItemIndex(0);
  EXPECT_TRUE(user::Select(rg, "Exterior"));
  EXPECT_EQ(rg->ItemIndex(), 2);
  rg->SetItemIndex(9);  // clamped to the last
  EXPECT_EQ(rg->ItemIndex(), 2);
  rg->SetItemIndex(-1);
  EXPECT_EQ(Joined(), "click,click");
  EXPECT_FALSE(user::Select(rg, 3));
}

TEST_F(ControlTest, ComboBoxCodeChangesAreQuietUserChoicesAreNot) {
  auto* cb = Add<TComboBox>("ComboBox2");
  cb->Items().SetCommaText("Contendo,Iniciado,Finalizado,=");
  cb->SetStyle(TComboBoxStyle::csDropDownList);
  cb->OnChange = Log("change");
  cb->OnClick = Log("click");
  f->Show();
  cb->SetItemIndex(0);
  EXPECT_EQ(cb->Text(), "Contendo");
  cb->SetText("Finalizado");
  EXPECT_EQ(cb->ItemIndex(), 2);
  cb->SetText("Ausente");
  EXPECT_EQ(cb->ItemIndex(), -1);
  EXPECT_TRUE(log.empty());
  user::Select(cb, 1);
  EXPECT_EQ(cb->Text(), "Iniciado");
  EXPECT_EQ(Joined(), "click,change");
  user::Type(cb, "x");  // a drop-down list takes no typing
  EXPECT_EQ(cb->Text(), "Iniciado");
  auto* free = Add<TComboBox>("ComboBox1");
  free->Items().SetCommaText("nome,fantasia");
  user::SetText(free, "fanTASIA");
  EXPECT_EQ(free->ItemIndex(), 1);
}

TEST_F(ControlTest, MemoLinesAndTextAreOneContent) {
  auto* memo = Add<TMemo>("Memo1");
  memo->OnChange = Log("change");
  memo->Lines().Add("primeira");
  memo->Lines().Add("segunda");
  EXPECT_EQ(memo->Text(), "primeira\r\nsegunda");
  memo->SetText("a\nb\r\nc");
  EXPECT_EQ(memo->Lines().Count(), 3);
  EXPECT_EQ(memo->Lines()[2], "c");
  memo->Lines().Clear();
  EXPECT_EQ(memo->Text(), "");
  EXPECT_EQ(log.size(), 4u);
}

// Typing into a long text edits it in place: a model of the text and the
// caret checks every step, with characters of one to four bytes.
TEST_F(ControlTest, LongTextsEditedAtTheCaretMatchAModel) {
  auto* memo = Add<TMemo>("Memo1");
  f->Show();
  const std::u32string chars = U"aç€😀 b\u00e3";
  std::u32string model;
  int caret = 0;
  for (int i = 0; i < 400; ++i) model += chars[static_cast<size_t>(i) % chars.size()];
  user::Type(memo, rtl::FromChars(model));
  caret = static_cast<int>(model.size());
  ASSERT_EQ(memo->Text(), rtl::FromChars(model));
  unsigned seed = 7;
  for (int step = 0; step < 600; ++step) {
    seed = seed * 1103515245u + 12345u;
    const unsigned op = (seed >> 16) % 7;
    const rtl::Char ch = chars[(seed >> 8) % chars.size()];
    switch (op) {
      case 0:
      case 1:
        user::Type(memo, rtl::CharToStr(ch));
        model.insert(static_cast<size_t>(caret), 1, ch);
        ++caret;
        break;
      case 2:
        user::Key(memo, VK_BACK);
        if (caret > 0) model.erase(static_cast<size_t>(--caret), 1);
        break;
      case 3:
        user::Key(memo, VK_DELETE);
        if (caret < static_cast<int>(model.size())) model.erase(static_cast<size_t>(caret), 1);
        break;
      case 4:
        user::Key(memo, VK_LEFT);
        caret = std::max(caret - 1, 0);
        break;
      case 5:
        user::Key(memo, VK_RIGHT);
        caret = std::min(caret + 1, static_cast<int>(model.size()));
        break;
      default:
        user::Key(memo, (seed & 1) ? VK_HOME : VK_END);
        caret = (seed & 1) ? 0 : static_cast<int>(model.size());
        break;
    }
    ASSERT_EQ(memo->SelStart(), caret) << step;
    ASSERT_EQ(memo->Text(), rtl::FromChars(model)) << step;
  }
  user::Key(memo, VK_END);
  user::Type(memo, "\nfim");
  EXPECT_EQ(memo->Lines()[memo->Lines().Count() - 1], "fim");
  memo->Lines().Add("outra");
  EXPECT_EQ(memo->Text(), rtl::FromChars(model) + "\r\nfim\r\noutra");
}

TEST_F(ControlTest, ASetValueGoesInWholeTabsIncluded) {
  auto* memo = Add<TMemo>("Memo1");
  auto* seguinte = Add<TEdit>("Edit2");
  f->Show();
  user::SetText(edit, "placa\t2024");
  EXPECT_EQ(edit->Text(), "placa\t2024");
  EXPECT_EQ(seguinte->Text(), "");
  EXPECT_EQ(f->ActiveControl(), edit);
  user::SetText(memo, "a\tb");
  EXPECT_EQ(memo->Text(), "a\tb");
  EXPECT_TRUE(memo->Modified());
  user::Type(edit, "\t");  // typed, a tab still moves on
  EXPECT_EQ(f->ActiveControl(), memo);
}

TEST_F(ControlTest, NumericEditsShowTheValueAndReadTheTypedText) {
  auto* valor = Add<TCurrencyEdit>("edValor");
  auto* vias = Add<TNumEdit>("edVias");
  f->Show();
  valor->SetValue(1234.5);
  EXPECT_EQ(valor->Text(), "1.234,50");
  user::SetText(valor, "-12a.5");
  EXPECT_EQ(valor->Text(), "-12,5");
  EXPECT_DOUBLE_EQ(valor->Value(), -12.5);
  user::Focus(edit);
  EXPECT_EQ(valor->Text(), "-12,50");
  vias->SetValue(3);
  EXPECT_EQ(vias->Text(), "3");
  user::SetText(vias, "2,5");
  EXPECT_EQ(vias->Text(), "25");  // no decimals
  CatchErrors();
  vias->SetMinValue(1);
  vias->SetMaxValue(9);
  user::Focus(edit);
  EXPECT_EQ(errors, std::vector<std::string>{"Value must be between 1 and 9"});
  EXPECT_EQ(f->ActiveControl(), vias);
}

TEST_F(ControlTest, DateEditReadsDatesAndRefusesWhatIsNotOne) {
  auto* d = Add<TDateEdit>("edDataBase");
  f->Show();
  EXPECT_EQ(d->Date().Value, 0.0);
  EXPECT_TRUE(d->IsEmpty());
  d->SetDate(rtl::EncodeDate(2024, 2, 29));
  EXPECT_EQ(d->Text(), "29/02/2024");
  CatchErrors();
  user::SetText(d, "31022024");
  EXPECT_EQ(d->Date().Value, 0.0);
  user::Focus(edit);
  EXPECT_EQ(errors, std::vector<std::string>{"'31/02/2024' is not a valid date"});
  EXPECT_EQ(f->ActiveControl(), d);
  user::SetText(d, "01032024");
  EXPECT_TRUE(user::Focus(edit));
  EXPECT_EQ(d->Date().Value, rtl::EncodeDate(2024, 3, 1).Value);
}

TEST_F(ControlTest, ButtonKindsAndSpeedButtonGroups) {
  auto* ok = Add<TBitBtn>("BitBtn1");
  ok->SetKind(TBitBtnKind::bkOK);
  EXPECT_EQ(ok->Caption(), "OK");
  EXPECT_EQ(ok->ModalResult(), mrOk);
  EXPECT_TRUE(ok->Default());
  auto* close = Add<TBitBtn>("BitBtn2");
  close->SetKind(TBitBtnKind::bkClose);
  close->OnClick = Log("close.click");
  f->Show();
  user::Click(close);
  EXPECT_FALSE(f->Visible());
  EXPECT_TRUE(log.empty());  // a Close button closes instead of clicking

  auto* a = Add<TSpeedButton>("a");
  auto* b = Add<TSpeedButton>("b");
  a->SetGroupIndex(1);
  b->SetGroupIndex(1);
  f->Show();
  user::Click(a);
  user::Click(b);
  EXPECT_FALSE(a->Down());
  EXPECT_TRUE(b->Down());
  user::Click(b);  // stays down unless AllowAllUp
  EXPECT_TRUE(b->Down());
}

TEST_F(ControlTest, PageControlUserChangesAskAndCodeChangesDoNot) {
  auto* pc = Add<TPageControl>("PageControl1");
  auto* dados = New<TTabSheet>(f.get(), "Dados", pc);
  auto* fones = New<TTabSheet>(f.get(), "Telefones", pc);
  auto* mail = New<TTabSheet>(f.get(), "Email", pc);
  auto* inner = New<TEdit>(f.get(), "dbeNome", dados);
  bool allow = false;
  pc->OnChanging = [&](rtl::TObject*, bool& ok) {
    log.push_back("changing");
    ok = allow;
  };
  pc->OnChange = Log("change");
  inner->OnExit = Log("exit");
  f->Show();
  EXPECT_EQ(pc->ActivePage(), dados);
  inner->SetFocus();
  EXPECT_FALSE(user::SelectPage(fones));
  EXPECT_EQ(pc->ActivePage(), dados);
  allow = true;
  EXPECT_TRUE(user::SelectPage(fones));
  EXPECT_EQ(Joined(), "exit,changing,changing,change");  // the tab takes the focus first
  EXPECT_FALSE(inner->CanFocus());
  log.clear();
  pc->SetActivePage(mail);
  fones->SetTabVisible(false);
  EXPECT_TRUE(log.empty());
  mail->SetTabVisible(false);  // the active tab hidden: the next visible one shows
  EXPECT_EQ(pc->ActivePage(), dados);
  EXPECT_FALSE(user::SelectPage(mail));
  EXPECT_TRUE(user::Select(pc, "Dados"));
}

TEST_F(ControlTest, PicturesKeepBytesAndFormat) {
  TPicture p;
  EXPECT_TRUE(p.Empty());
  const std::string path = rtl::GetTempDir() + "quelm_ui_test.jpg";
  {
    std::ofstream out(path, std::ios::binary);
    out << "\xFF\xD8\xFF\xE0 fake jpeg";
  }
  p.LoadFromFile(path);
  EXPECT_EQ(p.Format(), "jpeg");
  EXPECT_EQ(p.Data().size(), 14u);
  p.Assign("BM....");
  EXPECT_EQ(p.Format(), "bmp");
  p.Assign("????", "png");
  EXPECT_EQ(p.Format(), "png");
  rtl::DeleteFile(path);
  EXPECT_THROW(p.LoadFromFile(path), rtl::EInOutError);
}

TEST_F(ControlTest, CxEditorsPostTheirValueWhenLeft) {
  auto* date = Add<TcxDateEdit>("cxDataValidade");
  auto* time = Add<TcxTimeEdit>("AdrockDateTimeEdit3");
  auto* money = Add<TcxCurrencyEdit>("cxLimite");
  auto* rg = Add<TcxRadioGroup>("cxRGAtivas");
  rg->AddItem("Ativas", 1);
  rg->AddItem("Inativas", 0);
  date->OnEditValueChanged = Log("date");
  rg->OnChange = Log("rg.change");
  rg->OnClick = Log("rg.click");
  f->Show();
  EXPECT_EQ(date->Date().Value, cxNullDate);
  EXPECT_EQ(time->Time().Value, 0.0);
  user::SetText(date, "15/03/2024");
  EXPECT_TRUE(date->EditValue().IsNull());  // not posted yet
  user::Focus(edit);
  EXPECT_EQ(date->Date().Value, rtl::EncodeDate(2024, 3, 15).Value);
  user::SetText(time, "10:30:00");
  user::SetText(money, "1.500,25");
  user::Focus(edit);
  EXPECT_DOUBLE_EQ(money->Value(), 1500.25);
  EXPECT_EQ(money->Text(), "1.500,25");
  EXPECT_NEAR(time->Time().Value, rtl::EncodeTime(10, 30, 0, 0).Value, 1e-9);
  rg->SetItemIndex(0);
  user::Select(rg, 1);
  EXPECT_EQ(rg->EditValue().AsInteger(), 0);
  EXPECT_EQ(Joined(), "date,rg.change,rg.change,rg.click");
  CatchErrors();
  user::SetText(date, "nada");
  user::Focus(edit);
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(f->ActiveControl(), date);
}

TEST_F(ControlTest, SpinEditTakesWholeNumbersAndSteps) {
  auto* spin = Add<TcxSpinEdit>("spnLimite");
  spin->SetValue(30);
  spin->OnEditValueChanged = Log("changed");
  f->Show();
  EXPECT_EQ(spin->Text(), "30");
  user::Key(spin, VK_UP);
  EXPECT_EQ(spin->Value(), 31);
  user::SetText(spin, "-5");
  user::Key(spin, VK_DOWN);  // the typed text posts first
  EXPECT_EQ(spin->Value(), -6);
  user::SetText(spin, "");
  user::Focus(edit);
  EXPECT_EQ(spin->Value(), 0);
  EXPECT_EQ(Joined(), "changed,changed,changed,changed");
  spin->SetMinValue(1);
  spin->SetMaxValue(100);
  spin->SetValue(500);
  EXPECT_EQ(spin->Value(), 100);
  CatchErrors();
  user::SetText(spin, "2,5");
  user::Focus(edit);
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(f->ActiveControl(), spin);
}

}  // namespace
