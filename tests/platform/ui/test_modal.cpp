// Forms shown modally through the dialog driver, closing, releasing,
// activation.
#include <memory>

#include "tests/platform/ui/ui_fixture.h"

namespace {

using namespace ui;

class TF_Dialogo : public TForm {
 public:
  explicit TF_Dialogo(rtl::TComponent* AOwner) : TForm(AOwner) {
    SetName("F_Dialogo");
    SetCaption("Diálogo");
    Edit1 = New<TEdit>(this, "Edit1", this);
    B_OK = New<TButton>(this, "B_OK", this);
    B_OK->SetCaption("&OK");
    B_OK->SetModalResult(mrOk);
    B_Cancela = New<TSpeedButton>(this, "B_Cancela", this);
    B_Cancela->OnClick = [this](rtl::TObject*) { Close(); };
  }
  RTL_CLASSNAME(TF_Dialogo)
  TEdit* Edit1;
  TButton* B_OK;
  TSpeedButton* B_Cancela;
};

using ModalTest = UiTest;

TEST_F(ModalTest, DriverActsOnTheFormAndItsModalResultEndsTheLoop) {
  std::unique_ptr<TF_Dialogo> f(Create<TF_Dialogo>(nullptr));
  f->OnShow = Log("show");
  f->OnActivate = Log("activate");
  f->OnCloseQuery = [this](rtl::TObject*, bool&) { log.push_back("closequery"); };
  f->OnClose = [this](rtl::TObject*, TCloseAction& a) {
    log.push_back(a == TCloseAction::caHide ? "close(hide)" : "close(?)");
  };
  f->OnHide = Log("hide");
  driver.OnModal<TF_Dialogo>([this](TF_Dialogo& d) {
    EXPECT_TRUE(d.Modal());
    EXPECT_EQ(Screen->ActiveForm(), &d);
    user::SetText(d.Edit1, "abc");
    user::Click(d.B_OK);
    log.push_back(d.ModalDone() ? "done" : "open");
    EXPECT_FALSE(user::Click(d.B_OK));  // closed: no more actions
  });
  EXPECT_EQ(f->ShowModal(), mrOk);
  EXPECT_EQ(f->Edit1->Text(), "abc");
  EXPECT_FALSE(f->Visible());
  EXPECT_FALSE(f->Modal());
  EXPECT_EQ(Joined(), "show,activate,closequery,close(hide),done,hide");
  EXPECT_EQ(driver.Transcript(), "form \"Diálogo\" \"TF_Dialogo\" -> OK\n");
}

TEST_F(ModalTest, CloseQueryRefusingKeepsTheFormOpen) {
  std::unique_ptr<TF_Dialogo> f(Create<TF_Dialogo>(nullptr));
  bool allow = false;
  f->OnCloseQuery = [&](rtl::TObject*, bool& canClose) { canClose = allow; };
  driver.OnModal<TF_Dialogo>([&](TF_Dialogo& d) {
    user::Click(d.B_Cancela);  // Close: modal result Cancel, refused
    EXPECT_FALSE(d.ModalDone());
    EXPECT_EQ(d.ModalResult(), mrNone);
    EXPECT_TRUE(user::SetText(d.Edit1, "ainda aberto"));
    allow = true;
    user::Click(d.B_Cancela);
    EXPECT_TRUE(d.ModalDone());
  });
  EXPECT_EQ(f->ShowModal(), mrCancel);
  EXPECT_EQ(f->Edit1->Text(), "ainda aberto");
}

TEST_F(ModalTest, CloseActionDecidesWhatClosingDoes) {
  struct Case {
    TCloseAction action;
    bool visible;
    TWindowState state;
  };
  const Case cases[] = {{TCloseAction::caHide, false, TWindowState::wsNormal},
                        {TCloseAction::caNone, true, TWindowState::wsNormal},
                        {TCloseAction::caMinimize, true, TWindowState::wsMinimized}};
  for (const auto& c : cases) {
    std::unique_ptr<TF_Dialogo> f(Create<TF_Dialogo>(nullptr));
    f->OnClose = [&](rtl::TObject*, TCloseAction& a) { a = c.action; };
    f->Show();
    f->Close();
    EXPECT_EQ(f->Visible(), c.visible);
    EXPECT_EQ(f->WindowState(), c.state);
  }
}

TEST_F(ModalTest, CaFreeReleasesAfterTheActionThatClosedIt) {
  auto* f = Create<TF_Dialogo>(nullptr);
  f->OnClose = [](rtl::TObject*, TCloseAction& a) { a = TCloseAction::caFree; };
  bool destroyed = false;
  f->OnDestroy = [&](rtl::TObject*) { destroyed = true; };
  f->Show();
  f->B_Cancela->OnClick = [f, &destroyed](rtl::TObject*) {
    f->Close();
    EXPECT_FALSE(destroyed);  // still alive while its handler runs
  };
  user::Click(f->B_Cancela);
  EXPECT_TRUE(destroyed);
}

TEST_F(ModalTest, ReleaseFreesOnTheNextProcessMessages) {
  auto* f = Create<TF_Dialogo>(nullptr);
  int destroyed = 0;
  f->OnDestroy = [&](rtl::TObject*) { ++destroyed; };
  f->Release();
  f->Release();
  EXPECT_EQ(destroyed, 0);
  Application->ProcessMessages();
  EXPECT_EQ(destroyed, 1);
}

TEST_F(ModalTest, ModalFormClosingWithCaFreeIsReadableUntilTheCallerReturns) {
  auto* parent = Create<TF_Dialogo>(nullptr);
  parent->Show();
  int destroyed = 0;
  TModalResult result = mrNone;
  parent->B_Cancela->OnClick = [&](rtl::TObject*) {
    auto* child = Create<TF_Dialogo>(parent);
    child->OnClose = [](rtl::TObject*, TCloseAction& a) { a = TCloseAction::caFree; };
    child->OnDestroy = [&](rtl::TObject*) { ++destroyed; };
    driver.OnModal<TF_Dialogo>([](TF_Dialogo& d) { user::Click(d.B_OK); });
    result = child->ShowModal();
    EXPECT_EQ(child->Edit1->Text(), "");  // not freed yet
    EXPECT_EQ(destroyed, 0);
  };
  user::Click(parent->B_Cancela);
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(destroyed, 1);
  delete parent;
}

TEST_F(ModalTest, TheFormBelowIsActivatedAgainAfterAModalFormAndAfterAMessageBox) {
  std::unique_ptr<TF_Dialogo> f(Create<TF_Dialogo>(nullptr));
  f->OnActivate = Log("activate");
  f->OnDeactivate = Log("deactivate");
  f->Show();
  f->B_Cancela->OnClick = [&](rtl::TObject*) {
    MessageDlg("Senha e usuário não combinam !", TMsgDlgType::mtError, mbOK);
    std::unique_ptr<TF_Dialogo> child(Create<TF_Dialogo>(nullptr));
    driver.OnModal<TF_Dialogo>([](TF_Dialogo& d) { user::Click(d.B_Cancela); });
    child->ShowModal();
  };
  user::Click(f->B_Cancela);
  EXPECT_EQ(Joined(), "activate,deactivate,activate,deactivate,activate");
  EXPECT_EQ(Screen->ActiveForm(), f.get());
}

TEST_F(ModalTest, OtherFormsCannotBeReachedWhileAFormIsModal) {
  std::unique_ptr<TF_Dialogo> below(Create<TF_Dialogo>(nullptr));
  below->Show();
  std::unique_ptr<TF_Dialogo> f(Create<TF_Dialogo>(nullptr));
  driver.OnModal<TF_Dialogo>([&](TF_Dialogo& d) {
    EXPECT_FALSE(user::Click(below->B_OK));
    EXPECT_FALSE(user::SetText(below->Edit1, "x"));
    user::Click(d.B_OK);
  });
  EXPECT_EQ(f->ShowModal(), mrOk);
  EXPECT_TRUE(user::SetText(below->Edit1, "x"));
}

TEST_F(ModalTest, AScriptThatLeavesTheFormOpenIsReportedAndTheFormCancelled) {
  std::unique_ptr<TF_Dialogo> f(Create<TF_Dialogo>(nullptr));
  CatchErrors();
  driver.OnModal<TF_Dialogo>([](TF_Dialogo& d) { user::SetText(d.Edit1, "x"); });
  EXPECT_EQ(f->ShowModal(), mrCancel);
  EXPECT_FALSE(f->Visible());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "The modal form TF_Dialogo was left open by its script");
  EXPECT_EQ(driver.Shown().back().Answer, "left open");
}

TEST_F(ModalTest, AnUnexpectedModalFormIsAnError) {
  std::unique_ptr<TF_Dialogo> f(Create<TF_Dialogo>(nullptr));
  CatchErrors();
  EXPECT_EQ(f->ShowModal(), mrCancel);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("No scripted answer for the modal form TF_Dialogo"), std::string::npos);
}

TEST_F(ModalTest, ShowModalRefusesAVisibleForm) {
  std::unique_ptr<TF_Dialogo> f(Create<TF_Dialogo>(nullptr));
  f->Show();
  EXPECT_THROW(f->ShowModal(), EInvalidOperation);
}

TEST_F(ModalTest, ModalResultSetInOnShowIsIgnoredAndTheCursorIsDefaultMeanwhile) {
  std::unique_ptr<TF_Dialogo> f(Create<TF_Dialogo>(nullptr));
  f->OnShow = [&](rtl::TObject*) { f->SetModalResult(mrYes); };
  Screen->SetCursor(crHourGlass);
  TCursor during = crNone;
  driver.OnModal<TF_Dialogo>([&](TF_Dialogo& d) {
    during = Screen->Cursor();
    user::Click(d.B_OK);
  });
  EXPECT_EQ(f->ShowModal(), mrOk);
  EXPECT_EQ(during, crDefault);
  EXPECT_EQ(Screen->Cursor(), crHourGlass);
}

TEST_F(ModalTest, OnCreateAndOnDestroyRunAroundTheWholeForm) {
  class TF_Eventos : public TF_Dialogo {
   public:
    explicit TF_Eventos(rtl::TComponent* AOwner, std::vector<std::string>& log) : TF_Dialogo(AOwner), log_(log) {
      OnCreate = [this](rtl::TObject*) { log_.push_back("create:" + Edit1->Name()); };
      OnDestroy = [this](rtl::TObject*) { log_.push_back("destroy:" + Edit1->Name() + ":" + tag_); };
    }
    std::string tag_ = "intact";
    std::vector<std::string>& log_;
  };
  {
    std::unique_ptr<TForm> owner(Create<TForm>(nullptr));
    Create<TF_Eventos>(owner.get(), log);
    EXPECT_EQ(Joined(), "create:Edit1");
  }
  EXPECT_EQ(Joined(), "create:Edit1,destroy:Edit1:intact");
}

TEST_F(ModalTest, ScreenListsTheFormsThatExist) {
  const int before = Screen->FormCount();
  auto* f = Create<TF_Dialogo>(nullptr);
  EXPECT_EQ(Screen->FormCount(), before + 1);
  EXPECT_EQ(Screen->Forms(before), f);
  delete f;
  EXPECT_EQ(Screen->FormCount(), before);
}

}  // namespace
