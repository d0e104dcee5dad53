// Focus, tab order and the enter/exit handlers.
#include <memory>

#include "tests/platform/ui/ui_fixture.h"

namespace {

using namespace ui;

// Panel1 { Edit1, Edit2 }, Panel2 { Edit3, Memo1 }, B_OK, SpeedButton1.
class TF_Foco : public TForm {
 public:
  explicit TF_Foco(rtl::TComponent* AOwner) : TForm(AOwner) {
    SetName("F_Foco");
    Panel1 = New<TPanel>(this, "Panel1", this);
    Edit1 = New<TEdit>(this, "Edit1", Panel1);
    Edit2 = New<TEdit>(this, "Edit2", Panel1);
    Panel2 = New<TPanel>(this, "Panel2", this);
    Edit3 = New<TEdit>(this, "Edit3", Panel2);
    Memo1 = New<TMemo>(this, "Memo1", Panel2);
    B_OK = New<TButton>(this, "B_OK", this);
    SpeedButton1 = New<TSpeedButton>(this, "SpeedButton1", this);
  }
  RTL_CLASSNAME(TF_Foco)
  TPanel* Panel1;
  TEdit* Edit1;
  TEdit* Edit2;
  TPanel* Panel2;
  TEdit* Edit3;
  TMemo* Memo1;
  TButton* B_OK;
  TSpeedButton* SpeedButton1;
};

class FocusTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    f.reset(Create<TF_Foco>(nullptr));
  }
  void TearDown() override {
    f.reset();
    UiTest::TearDown();
  }
  // Logs the enter and exit of every window control of the form.
  void Watch() {
    for (TWinControl* c : std::initializer_list<TWinControl*>{f->Panel1, f->Edit1, f->Edit2, f->Panel2, f->Edit3,
                                                             f->Memo1, f->B_OK}) {
      c->OnEnter = Log(c->Name() + ".enter");
      c->OnExit = Log(c->Name() + ".exit");
    }
  }
  std::string Active() const { return f->ActiveControl() ? f->ActiveControl()->Name() : "-"; }
  std::unique_ptr<TF_Foco> f;
};

TEST_F(FocusTest, ShowFocusesFirstTabStopAfterActivate) {
  Watch();
  f->OnShow = Log("show");
  f->OnActivate = Log("activate");
  f->Show();
  EXPECT_EQ(Active(), "Edit1");
  EXPECT_TRUE(f->Edit1->Focused());
  EXPECT_EQ(Joined(), "show,activate,Panel1.enter,Edit1.enter");
}

TEST_F(FocusTest, SelectNextFollowsTabOrderAndWraps) {
  struct Case {
    const char* name;
    std::function<void(TF_Foco&)> setup;
    const char* from;
    bool forward;
    const char* to;
  };
  const Case cases[] = {
      {"next in the same panel", nullptr, "Edit1", true, "Edit2"},
      {"into the next container", nullptr, "Edit2", true, "Edit3"},
      {"last wraps to first", nullptr, "B_OK", true, "Edit1"},
      {"first wraps back to last", nullptr, "Edit1", false, "B_OK"},
      {"disabled is skipped", [](TF_Foco& x) { x.Edit2->SetEnabled(false); }, "Edit1", true, "Edit3"},
      {"hidden is skipped", [](TF_Foco& x) { x.Edit3->Hide(); }, "Edit2", true, "Memo1"},
      {"control in a disabled panel is skipped", [](TF_Foco& x) { x.Panel2->SetEnabled(false); }, "Edit2", true, "B_OK"},
      {"no tab stop is skipped", [](TF_Foco& x) { x.Edit2->SetTabStop(false); }, "Edit1", true, "Edit3"},
      {"tab order changed", [](TF_Foco& x) { x.Edit2->SetTabOrder(0); }, "Edit2", true, "Edit1"},
      {"panel order changed", [](TF_Foco& x) { x.Panel2->SetTabOrder(0); }, "Memo1", true, "Edit1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    f.reset(Create<TF_Foco>(nullptr));
    if (c.setup) c.setup(*f);
    f->Show();
    auto* from = static_cast<TWinControl*>(f->FindComponent(c.from));
    from->SetFocus();
    f->SelectNext(from, c.forward, true);
    EXPECT_EQ(Active(), c.to);
  }
}

TEST_F(FocusTest, ExitAndEnterRunFromInnermostOutAndOutermostIn) {
  f->Show();
  Watch();
  f->Memo1->SetFocus();
  EXPECT_EQ(Joined(), "Edit1.exit,Panel1.exit,Panel2.enter,Memo1.enter");
  log.clear();
  f->Edit3->SetFocus();  // same panel: only the controls themselves
  EXPECT_EQ(Joined(), "Memo1.exit,Edit3.enter");
}

TEST_F(FocusTest, ExitHandlerThatTakesTheFocusBackStopsTheMove) {
  f->Show();
  Watch();
  f->Edit1->OnExit = [this](rtl::TObject*) {
    log.push_back("Edit1.exit");
    f->Edit1->SetFocus();
    rtl::Abort();
  };
  CatchErrors();
  EXPECT_TRUE(user::Click(f->Edit3));
  EXPECT_EQ(Active(), "Edit1");
  EXPECT_EQ(Joined(), "Edit1.exit,Edit1.enter");  // neither Panel2 nor Edit3 entered
  EXPECT_TRUE(errors.empty());  // the silent abort shows nothing
  EXPECT_TRUE(driver.Shown().empty());
}

TEST_F(FocusTest, ExitHandlerThatWarnsAndTakesTheFocusBackStopsTheMove) {
  f->Show();
  Watch();
  f->Edit1->OnExit = [this](rtl::TObject*) {
    log.push_back("Edit1.exit");
    ShowMessage("Código inválido");
    f->Edit1->SetFocus();
    rtl::Abort();
  };
  f->Edit3->OnExit = [this](rtl::TObject*) {
    log.push_back("Edit3.exit");
    ShowMessage("Preencha o campo");
    f->Edit3->SetFocus();
  };
  CatchErrors();
  EXPECT_TRUE(user::Click(f->Edit3));
  EXPECT_EQ(Active(), "Edit1");
  EXPECT_EQ(Joined(), "Edit1.exit,Edit1.enter");  // the dialog's end does not enter Edit3
  ASSERT_EQ(driver.Shown().size(), 1u);
  EXPECT_TRUE(errors.empty());
}

TEST_F(FocusTest, ExitHandlerThatWarnsLetsTheMoveGoOn) {
  f->Show();
  Watch();
  f->Edit1->OnExit = [this](rtl::TObject*) {
    log.push_back("Edit1.exit");
    ShowMessage("Confira o campo");
  };
  EXPECT_TRUE(user::Click(f->Edit3));
  EXPECT_EQ(Active(), "Edit3");
  EXPECT_EQ(Joined(), "Edit1.exit,Panel1.exit,Panel2.enter,Edit3.enter");
}

TEST_F(FocusTest, ExitHandlerErrorGoesToTheApplicationAndTheFocusMovesOn) {
  f->Show();
  CatchErrors();
  f->Edit1->OnExit = [](rtl::TObject*) { throw rtl::Exception("Código inválido"); };
  user::Focus(f->Edit2);
  EXPECT_EQ(Active(), "Edit2");
  EXPECT_EQ(errors, std::vector<std::string>{"Código inválido"});
}

TEST_F(FocusTest, SpeedButtonKeepsTheFocusButtonTakesIt) {
  f->Show();
  Watch();
  f->SpeedButton1->OnClick = Log("speed.click");
  f->B_OK->OnClick = Log("ok.click");
  user::Click(f->SpeedButton1);
  EXPECT_EQ(Joined(), "speed.click");
  EXPECT_EQ(Active(), "Edit1");
  log.clear();
  user::Click(f->B_OK);
  EXPECT_EQ(Joined(), "Edit1.exit,Panel1.exit,B_OK.enter,ok.click");
}

TEST_F(FocusTest, HidingOrDisablingTheFocusedControlRunsItsExit) {
  f->Show();
  Watch();
  f->Edit1->SetEnabled(false);
  EXPECT_EQ(Joined(), "Edit1.exit,Panel1.exit");
  EXPECT_EQ(f->ActiveControl(), nullptr);
  log.clear();
  f->Edit2->SetFocus();
  f->Panel1->Hide();
  EXPECT_EQ(Joined(), "Panel1.enter,Edit2.enter,Edit2.exit,Panel1.exit");
  EXPECT_EQ(f->ActiveControl(), nullptr);
}

TEST_F(FocusTest, DestroyingTheFocusedControlClearsTheActiveControl) {
  f->Show();
  f->Edit2->SetFocus();
  delete f->Edit2;
  f->Edit2 = nullptr;
  EXPECT_EQ(f->ActiveControl(), nullptr);
  f->SelectNext(nullptr, true, true);
  EXPECT_EQ(Active(), "Edit1");
}

TEST_F(FocusTest, CannotFocusWhatCannotTakeTheFocus) {
  f->Show();
  f->Edit3->Hide();
  EXPECT_FALSE(f->Edit3->CanFocus());
  EXPECT_THROW(f->Edit3->SetFocus(), EInvalidOperation);
  f->Panel1->SetEnabled(false);
  EXPECT_FALSE(f->Edit1->CanFocus());
  EXPECT_THROW(f->SetActiveControl(f->Edit1), EInvalidOperation);
  EXPECT_FALSE(user::Click(f->Edit1));
}

TEST_F(FocusTest, ActiveControlBeforeShowGetsTheFocusWithoutEvents) {
  Watch();
  f->SetActiveControl(f->Edit3);  // as a design-time ActiveControl
  EXPECT_TRUE(log.empty());
  f->Show();
  EXPECT_EQ(Active(), "Edit3");
  EXPECT_EQ(Joined(), "Panel2.enter,Edit3.enter");
}

TEST_F(FocusTest, EnterMovesToTheNextControlExceptInAMemo) {
  // The framework's Enter convention, written as the base forms write it.
  f->SetKeyPreview(true);
  f->OnKeyPress = [this](rtl::TObject*, rtl::Char& key) {
    if (key != U'\r' || dynamic_cast<TCustomMemo*>(f->ActiveControl()) != nullptr) return;
    key = 0;
    f->SelectNext(f->ActiveControl(), true, true);
  };
  f->Show();
  const char* expected[] = {"Edit2", "Edit3", "Memo1"};
  for (const char* name : expected) {
    user::Key(VK_RETURN);
    EXPECT_EQ(Active(), name);
  }
  user::Type(f->Memo1, "a");
  user::Key(VK_RETURN);
  user::Type(f->Memo1, "b");
  EXPECT_EQ(Active(), "Memo1");
  EXPECT_EQ(f->Memo1->Text(), "a\r\nb");
  EXPECT_EQ(f->Memo1->Lines().Count(), 2);
}

TEST_F(FocusTest, TabMovesLikeTheDialogAndShiftTabGoesBack) {
  f->Show();
  user::Key(VK_TAB);
  EXPECT_EQ(Active(), "Edit2");
  user::Key(VK_TAB, ssShift);
  user::Key(VK_TAB, ssShift);
  EXPECT_EQ(Active(), "B_OK");
}

}  // namespace
