// The single-form and dialog bases through small derived forms: closing,
// OK and Cancel, and what the derived forms add to them.
#include <memory>
#include <string>

#include "framework/C_DETAIL_FORM.h"
#include "framework/C_Filter.h"
#include "framework/C_Filter5.h"
#include "framework/C_Form5.h"
#include "tests/framework/teste_formularios.h"
#include "tests/platform/ui/ui_fixture.h"

namespace {

using namespace ui;

using BasesTest = UiTest;

// A single form that logs its creation and show through the base's handlers.
class TF_Janela : public TF_Teste<TF_Single_Form5> {
 public:
  using TF_Teste<TF_Single_Form5>::TF_Teste;
  void FormCreate(rtl::TObject* Sender) override {
    TF_Single_Form5::FormCreate(Sender);
    log += "create;";
  }
  void FormShow(rtl::TObject* Sender) override {
    TF_Single_Form5::FormShow(Sender);
    log += "show;";
  }
  std::string log;
};

TEST_F(BasesTest, SingleFormClosesThroughSairAndEscFromAnyControl) {
  std::unique_ptr<TF_Janela> f(Create<TF_Janela>(nullptr));
  EXPECT_EQ(f->Caption(), "Teste");
  EXPECT_TRUE(f->KeyPreview());
  f->Show();
  EXPECT_EQ(f->log, "create;show;");
  ASSERT_TRUE(user::Click(f->B_Sair));
  EXPECT_FALSE(f->Visible());

  // Esc is the popup menu's "&Sair", also from a memo.
  for (TWinControl* c : {static_cast<TWinControl*>(f->Edit1), static_cast<TWinControl*>(f->Memo1)}) {
    SCOPED_TRACE(c->Name());
    f->Show();
    ASSERT_TRUE(user::Key(c, VK_ESCAPE));
    EXPECT_FALSE(f->Visible());
  }

  driver.OnModal<TF_Janela>([](TF_Janela& j) { user::Keys(j.Edit2, "Esc"); });
  EXPECT_EQ(f->ShowModal(), mrCancel);
}

// A TFilter dialog as the registry writes them: its own B_OKClick records
// the outcome in a field the caller reads.
class TF_Dialogo : public TF_Teste<TFilter> {
 public:
  using TF_Teste<TFilter>::TF_Teste;
  void B_OKClick(rtl::TObject* Sender) override {
    confirmado = true;
    valor = Edit1->Text();
    TFilter::B_OKClick(Sender);
  }
  bool confirmado = false;
  std::string valor;
};

TEST_F(BasesTest, FilterOkReachesTheDerivedHandlerAndBothButtonsClose) {
  std::unique_ptr<TF_Dialogo> f(Create<TF_Dialogo>(nullptr));
  EXPECT_EQ(f->B_OK->Caption(), "&OK");
  EXPECT_EQ(f->B_Cancela->Caption(), "&Cancela");
  driver.OnModal<TF_Dialogo>([](TF_Dialogo& d) {
    user::SetText(d.Edit1, "123");
    user::Click(d.B_OK);
  });
  f->ShowModal();
  EXPECT_TRUE(f->confirmado);
  EXPECT_EQ(f->valor, "123");

  f->confirmado = false;
  driver.OnModal<TF_Dialogo>([](TF_Dialogo& d) {
    user::Click(d.B_Cancela);
    EXPECT_TRUE(d.ModalDone());
  });
  f->ShowModal();
  EXPECT_FALSE(f->confirmado);
}

// A TFilter5 dialog whose edit stores its value when it is left, and may
// refuse it.
class TF_Dialogo5 : public TF_Teste<TFilter5> {
 public:
  explicit TF_Dialogo5(rtl::TComponent* AOwner) : TF_Teste<TFilter5>(AOwner) {
    Edit1->OnExit = [this](rtl::TObject*) {
      if (Edit1->Text() == "0") {
        ShowMessage("Código inválido");
        Edit1->SetFocus();
        rtl::Abort();
      }
      codigo = Edit1->Text();
    };
  }
  std::string codigo;
};

TEST_F(BasesTest, Filter5StoresTheFocusedValueBeforeTheModalResult) {
  struct Caso {
    const char* botao;
    const char* texto;
    TModalResult resultado;
    const char* codigo;
  };
  const Caso casos[] = {
      {"SpeedButton2", "42", mrOk, "42"},
      {"SpeedButton1", "42", mrCancel, "42"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.botao);
    std::unique_ptr<TF_Dialogo5> f(Create<TF_Dialogo5>(nullptr));
    driver.OnModal<TF_Dialogo5>([&](TF_Dialogo5& d) {
      user::SetText(d.Edit1, c.texto);
      EXPECT_EQ(d.codigo, "");  // still being typed
      user::Click(dynamic_cast<TControl*>(d.FindComponent(c.botao)));
    });
    EXPECT_EQ(f->ShowModal(), c.resultado);
    EXPECT_EQ(f->codigo, c.codigo);
  }
}

TEST_F(BasesTest, Filter5OkStaysOpenWhenTheFocusedFieldRefusesItsValue) {
  std::unique_ptr<TF_Dialogo5> f(Create<TF_Dialogo5>(nullptr));
  driver.OnModal<TF_Dialogo5>([](TF_Dialogo5& d) {
    user::SetText(d.Edit1, "0");
    user::Click(d.SpeedButton2);
    EXPECT_FALSE(d.ModalDone());
    EXPECT_EQ(Ativo(d), "Edit1");
    user::SetText(d.Edit1, "7");
    user::Click(d.SpeedButton2);
    EXPECT_TRUE(d.ModalDone());
  });
  EXPECT_EQ(f->ShowModal(), mrOk);
  EXPECT_EQ(f->codigo, "7");
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{"Código inválido"});
}

TEST_F(BasesTest, DetailFormOkDoesWhatTheDerivedFormWiresAndSairCloses) {
  std::unique_ptr<TF_Teste<TDetail_Form>> f(Create<TF_Teste<TDetail_Form>>(nullptr));
  EXPECT_EQ(f->B_OK->Hint(), "Grava e insere um novo registro");
  EXPECT_EQ(f->B_Sair->Caption(), "&Cancela");
  int gravados = 0;
  driver.OnModal("F_Teste", [&](TCustomForm&) {
    user::Click(f->B_OK);  // nothing wired: the dialog stays open
    EXPECT_FALSE(f->ModalDone());
    f->B_OK->OnClick = [&](rtl::TObject*) { ++gravados; };
    user::Click(f->B_OK);
    EXPECT_FALSE(f->ModalDone());
    user::Click(f->B_Sair);
  });
  EXPECT_EQ(f->ShowModal(), mrCancel);
  EXPECT_EQ(gravados, 1);
}

}  // namespace
