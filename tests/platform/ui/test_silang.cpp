// Translations following the dispatcher's language.
#include <memory>

#include "platform/ui/dialogs.h"
#include "tests/platform/ui/ui_fixture.h"

namespace {

using namespace ui;

class TF_Traduzido : public TForm {
 public:
  TF_Traduzido(rtl::TComponent* AOwner, TsiLangDispatcher* d) : TForm(AOwner) {
    SetName("F_Traduzido");
    SetCaption("Entidade");
    B_Novo = New<TSpeedButton>(this, "B_Novo", this);
    B_Novo->SetCaption("&Novo");
    B_Novo->SetHint("Cria um novo registro");
    Situacao = New<TRadioGroup>(this, "Situacao", this);
    Situacao->Items().SetCommaText("Ativas,Inativas");
    Novo1 = New<TMenuItem>(this, "Novo1");
    Novo1->SetCaption("&Novo");
    siLang = New<TsiLang>(this, "siLang_F_Traduzido");
    siLang->AddProp("F_Traduzido.Caption", {"Entidade", "Entidad", "Entity"});
    siLang->AddProp("B_Novo.Caption", {"&Novo", "&Nuevo", "&New"});
    siLang->AddProp("B_Novo.Hint", {"Cria um novo registro", "", "Creates a new record"});
    siLang->AddProp("Situacao.Items", {"Ativas\nInativas", "Activas\nInactivas", "Active\nInactive"});
    siLang->AddProp("Novo1.Caption", {"&Novo", "&Nuevo", "&New"});
    siLang->AddProp("Ausente.Caption", {"a", "b", "c"});
    siLang->AddString("IDS_0", {"Deseja excluir registro?", "¿Desea eliminar el registro?", "Delete record?"});
    siLang->SetLangDispatcher(d);
  }
  RTL_CLASSNAME(TF_Traduzido)
  TSpeedButton* B_Novo;
  TRadioGroup* Situacao;
  TMenuItem* Novo1;
  TsiLang* siLang;
};

class SiLangTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    module.reset(Create<TDataModule>(nullptr));
    dispatcher = New<TsiLangDispatcher>(module.get(), "siLangDispatcher_Main");
  }
  std::unique_ptr<TDataModule> module;
  TsiLangDispatcher* dispatcher = nullptr;
};

TEST_F(SiLangTest, FormsFollowTheActiveLanguage) {
  std::unique_ptr<TF_Traduzido> f(Create<TF_Traduzido>(nullptr, dispatcher));
  f->Situacao->SetItemIndex(1);
  struct Case {
    int language;
    const char* caption;
    const char* button;
    const char* hint;
    const char* item;
    const char* text;
  };
  const Case cases[] = {
      {siSpanish, "Entidad", "&Nuevo", "Cria um novo registro", "Inactivas", "¿Desea eliminar el registro?"},
      {siEnglish, "Entity", "&New", "Creates a new record", "Inactive", "Delete record?"},
      {siPortuguese, "Entidade", "&Novo", "Cria um novo registro", "Inativas", "Deseja excluir registro?"},
      {7, "Entidade", "&Novo", "Cria um novo registro", "Inativas", "Deseja excluir registro?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    dispatcher->SetActiveLanguage(c.language);
    EXPECT_EQ(f->Caption(), c.caption);
    EXPECT_EQ(f->B_Novo->Caption(), c.button);
    EXPECT_EQ(f->Novo1->Caption(), c.button);
    EXPECT_EQ(f->B_Novo->Hint(), c.hint);  // an empty Spanish hint keeps the Portuguese one
    EXPECT_EQ(f->Situacao->Items()[f->Situacao->ItemIndex()], c.item);
    EXPECT_EQ(f->siLang->GetTextOrDefault("IDS_0"), c.text);
  }
  EXPECT_EQ(f->siLang->GetTextOrDefault("IDS_9"), "");
}

TEST_F(SiLangTest, AFormCreatedLaterStartsInTheActiveLanguage) {
  dispatcher->SetActiveLanguage(siEnglish);
  std::unique_ptr<TF_Traduzido> f(Create<TF_Traduzido>(nullptr, dispatcher));
  EXPECT_EQ(f->B_Novo->Caption(), "&New");
  EXPECT_EQ(f->siLang->ActiveLanguage(), siEnglish);
}

TEST_F(SiLangTest, MessageBoxTitlesFollowTheLanguageOfTheFormThatShowsThem) {
  struct Case {
    int language;
    std::vector<std::string> titles;  // warning, error, information, confirmation
  };
  const Case cases[] = {
      {siPortuguese, {"Aviso", "Erro", "Informação", "Confirmação"}},
      {siSpanish, {"Advertencia", "Error", "Información", "Confirmación"}},
      {siEnglish, {"Warning", "Error", "Information", "Confirm"}},
      {7, {"Aviso", "Erro", "Informação", "Confirmação"}},
  };
  auto titles = [&] {
    driver.Clear();
    for (TMsgDlgType t : {TMsgDlgType::mtWarning, TMsgDlgType::mtError, TMsgDlgType::mtInformation,
                          TMsgDlgType::mtConfirmation})
      MessageDlg("x", t, mbOK);
    std::vector<std::string> out;
    for (const auto& d : driver.Shown()) out.push_back(d.Caption);
    return out;
  };
  EXPECT_EQ(titles(), cases[0].titles);  // no form: the library's Portuguese
  std::unique_ptr<TF_Traduzido> f(Create<TF_Traduzido>(nullptr, dispatcher));
  f->Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    dispatcher->SetActiveLanguage(c.language);
    EXPECT_EQ(titles(), c.titles);
  }
}

TEST_F(SiLangTest, FreeingEitherSideUnlinks) {
  auto* f = Create<TF_Traduzido>(nullptr, dispatcher);
  delete f;
  dispatcher->SetActiveLanguage(siSpanish);  // the freed form is not reached
  std::unique_ptr<TF_Traduzido> g(Create<TF_Traduzido>(nullptr, dispatcher));
  module.reset();
  EXPECT_EQ(g->siLang->LangDispatcher(), nullptr);
  g->siLang->SetActiveLanguage(siEnglish);
  EXPECT_EQ(g->B_Novo->Caption(), "&New");
}

}  // namespace
