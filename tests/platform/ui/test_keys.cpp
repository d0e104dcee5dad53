// Keys: menu shortcuts before key handlers, key preview, shortcut texts.
#include <memory>

#include "tests/platform/ui/ui_fixture.h"

namespace {

using namespace ui;

TEST(ShortCutText, RoundTripsTheNamesTheFormsUse) {
  struct Case {
    const char* text;
    Word key;
    TShiftState shift;
  };
  const Case cases[] = {
      {"Ins", VK_INSERT, 0},          {"Enter", VK_RETURN, 0},         {"Esc", VK_ESCAPE, 0},
      {"F3", VK_F3, 0},               {"Ctrl+S", 'S', ssCtrl},         {"Ctrl+Del", VK_DELETE, ssCtrl},
      {"Alt+Enter", VK_RETURN, ssAlt}, {"Alt+F4", VK_F4, ssAlt},        {"Ctrl+F", 'F', ssCtrl},
      {"Ctrl+P", 'P', ssCtrl},        {"Shift+Tab", VK_TAB, ssShift},  {"Shift+Ctrl+Alt+F12", VK_F12, ssShift | ssCtrl | ssAlt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const TShortCut sc = ShortCut(c.key, c.shift);
    EXPECT_EQ(ShortCutToText(sc), c.text);
    EXPECT_EQ(TextToShortCut(c.text), sc);
  }
  EXPECT_EQ(TextToShortCut("ctrl+s"), ShortCut('S', ssCtrl));
  EXPECT_EQ(TextToShortCut("Return"), ShortCut(VK_RETURN, 0));
  EXPECT_EQ(TextToShortCut("Hyper+S"), scNone);
  EXPECT_EQ(TextToShortCut("F13"), scNone);
  EXPECT_EQ(TextToShortCut(""), scNone);
}

// Word_Search with its own popup menu, a grid-like list with the form's.
class TF_Pesquisa : public TForm {
 public:
  explicit TF_Pesquisa(rtl::TComponent* AOwner) : TForm(AOwner) {
    SetName("F_Pesquisa");
    SetKeyPreview(true);
    Word_Search = New<TEdit>(this, "Word_Search", this);
    Lista = New<TListBox>(this, "Lista", this);
    PopupMenu1 = New<TPopupMenu>(this, "PopupMenu1");
    OK1 = AddItem(PopupMenu1, "OK1", "Enter");
    Cancela1 = AddItem(PopupMenu1, "Cancela1", "Esc");
    Pesquisar1 = AddItem(PopupMenu1, "Pesquisar1", "F3");
    PopupMenu2 = New<TPopupMenu>(this, "PopupMenu2");
    Localizar1 = AddItem(PopupMenu2, "Localizar1", "Enter");
    SetPopupMenu(PopupMenu1);
    Word_Search->SetPopupMenu(PopupMenu2);
  }
  RTL_CLASSNAME(TF_Pesquisa)
  TMenuItem* AddItem(TMenu* menu, const std::string& name, const char* shortcut) {
    auto* item = New<TMenuItem>(this, name);
    item->SetCaption(name);
    item->SetShortCut(TextToShortCut(shortcut));
    menu->Items()->Add(item);
    return item;
  }
  TEdit* Word_Search;
  TListBox* Lista;
  TPopupMenu* PopupMenu1;
  TPopupMenu* PopupMenu2;
  TMenuItem* OK1;
  TMenuItem* Cancela1;
  TMenuItem* Pesquisar1;
  TMenuItem* Localizar1;
};

class KeyTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    f.reset(Create<TF_Pesquisa>(nullptr));
    for (TMenuItem* i : {f->OK1, f->Cancela1, f->Pesquisar1, f->Localizar1}) i->OnClick = Log(i->Name());
    f->OnKeyDown = [this](rtl::TObject*, Word& key, TShiftState) { log.push_back("form.down:" + rtl::IntToStr(key)); };
    f->OnKeyPress = [this](rtl::TObject*, rtl::Char& key) { log.push_back("form.press:" + rtl::IntToStr(key)); };
    for (TWinControl* c : {static_cast<TWinControl*>(f->Word_Search), static_cast<TWinControl*>(f->Lista)}) {
      c->OnKeyDown = [this, c](rtl::TObject*, Word& key, TShiftState) {
        log.push_back(c->Name() + ".down:" + rtl::IntToStr(key));
      };
      c->OnKeyPress = [this, c](rtl::TObject*, rtl::Char& key) {
        log.push_back(c->Name() + ".press:" + rtl::IntToStr(key));
      };
    }
    f->Show();
  }
  void TearDown() override {
    f.reset();
    UiTest::TearDown();
  }
  std::unique_ptr<TF_Pesquisa> f;
};

TEST_F(KeyTest, ShortcutsBeatKeyHandlersFromTheFocusedControlOutward) {
  struct Case {
    const char* name;
    std::function<void(TF_Pesquisa&)> setup;
    const char* target;
    Word key;
    TShiftState shift;
    const char* log;
  };
  const Case cases[] = {
      {"the control's menu first", nullptr, "Word_Search", VK_RETURN, 0, "Localizar1"},
      {"then the form's", nullptr, "Lista", VK_RETURN, 0, "OK1"},
      {"a key the control's menu lacks goes to the form's", nullptr, "Word_Search", VK_F3, 0,
       "Pesquisar1"},
      {"a disabled item swallows the key without clicking",
       [](TF_Pesquisa& x) { x.Localizar1->SetEnabled(false); }, "Word_Search", VK_RETURN, 0, ""},
      {"a hidden item still answers its shortcut", [](TF_Pesquisa& x) { x.OK1->SetVisible(false); },
       "Lista", VK_RETURN, 0, "OK1"},
      {"modifiers are part of the shortcut", nullptr, "Lista", VK_RETURN, ssAlt,
       "form.down:13,Lista.down:13"},
      {"no shortcut: preview, control, then the character", nullptr, "Lista", 'X', 0,
       "form.down:88,Lista.down:88,form.press:120,Lista.press:120"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    if (c.setup) c.setup(*f);
    auto* target = static_cast<TWinControl*>(f->FindComponent(c.target));
    target->SetFocus();
    log.clear();
    user::Key(c.key, c.shift);
    EXPECT_EQ(Joined(), c.log);
  }
}

TEST_F(KeyTest, MainMenuShortcutsWorkAfterThePopupMenus) {
  auto* menu = New<TMainMenu>(f.get(), "MainMenu1");
  f->SetMenu(menu);
  auto* arquivo = f->AddItem(menu, "Arquivo1", "");
  auto* sair = New<TMenuItem>(f.get(), "Sair1");
  sair->SetShortCut(TextToShortCut("Alt+F4"));
  sair->OnClick = Log("Sair1");
  arquivo->Add(sair);
  arquivo->OnClick = Log("Arquivo1");
  f->Lista->SetFocus();
  log.clear();
  user::Keys(nullptr, "Alt+F4");
  EXPECT_EQ(Joined(), "Arquivo1,Sair1");  // the parent item is clicked on the way, as the VCL does
  log.clear();
  arquivo->SetEnabled(false);
  user::Keys(nullptr, "Alt+F4");
  EXPECT_EQ(Joined(), "");
}

TEST_F(KeyTest, PreviewHandlerClearingTheKeyStopsIt) {
  f->OnKeyDown = [this](rtl::TObject*, Word& key, TShiftState) {
    log.push_back("form.down");
    if (key == VK_F5) key = 0;
  };
  f->OnKeyPress = [this](rtl::TObject*, rtl::Char& key) {
    log.push_back("form.press");
    if (key == U'q') key = 0;
  };
  f->Lista->SetFocus();
  log.clear();
  user::Key(VK_F5);
  EXPECT_EQ(Joined(), "form.down");
  log.clear();
  user::Key('Q');
  EXPECT_EQ(Joined(), "form.down,Lista.down:81,form.press");
  f->SetKeyPreview(false);
  log.clear();
  user::Key('Q');
  EXPECT_EQ(Joined(), "Lista.down:81,Lista.press:113");
}

TEST_F(KeyTest, F3InACodeEditClicksItsLookupButton) {
  // The framework's lookup convention: F3 clicks the button when enabled.
  auto* b = New<TSpeedButton>(f.get(), "sbPesquisa", f.get());
  b->OnClick = Log("lookup");
  f->Word_Search->SetPopupMenu(nullptr);
  f->SetPopupMenu(nullptr);
  f->Word_Search->OnKeyDown = [b](rtl::TObject*, Word& key, TShiftState) {
    if (key == VK_F3 && b->Enabled()) b->Click();
  };
  log.clear();
  user::Key(f->Word_Search, VK_F3);
  b->SetEnabled(false);
  user::Key(f->Word_Search, VK_F3);
  EXPECT_EQ(Joined(), "form.down:114,lookup,form.down:114");
}

TEST_F(KeyTest, TypingGoesThroughTheKeyHandlersAndCanBeFiltered) {
  f->SetKeyPreview(false);
  // Only digits, comma, Backspace and Enter pass (a registry key filter).
  f->Word_Search->OnKeyPress = [](rtl::TObject*, rtl::Char& key) {
    if (!((key >= U'0' && key <= U'9') || key == U',' || key == 8 || key == 13)) key = 0;
  };
  user::Type(f->Word_Search, "1a2,5x");
  EXPECT_EQ(f->Word_Search->Text(), "12,5");
  user::Key(f->Word_Search, VK_BACK);
  EXPECT_EQ(f->Word_Search->Text(), "12,");
}

TEST_F(KeyTest, HandlerExceptionsGoToTheApplication) {
  CatchErrors();
  f->OK1->OnClick = [](rtl::TObject*) { throw rtl::Exception("menu falhou"); };
  f->Lista->OnKeyDown = [](rtl::TObject*, Word&, TShiftState) { throw rtl::Exception("tecla falhou"); };
  f->Lista->SetFocus();
  user::Key(VK_RETURN);
  user::Key(VK_F2);
  EXPECT_EQ(errors, (std::vector<std::string>{"menu falhou", "tecla falhou"}));
}

TEST_F(KeyTest, EnterClicksTheFocusedButtonOrTheDefaultOneAndEscTheCancelOne) {
  f->SetPopupMenu(nullptr);
  f->Word_Search->SetPopupMenu(nullptr);
  f->SetKeyPreview(false);
  auto* ok = New<TButton>(f.get(), "B_OK", f.get());
  ok->SetDefault(true);
  ok->OnClick = Log("ok");
  auto* cancel = New<TButton>(f.get(), "B_Cancel", f.get());
  cancel->SetCancel(true);
  cancel->OnClick = Log("cancel");
  f->Lista->SetFocus();
  log.clear();
  user::Key(VK_RETURN);
  user::Key(VK_ESCAPE);
  cancel->SetFocus();
  user::Key(VK_RETURN);
  EXPECT_EQ(Joined(), "ok,cancel,cancel");
}

}  // namespace
