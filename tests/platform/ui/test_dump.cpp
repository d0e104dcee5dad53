// A form as text.
#include <memory>

#include "tests/platform/ui/ui_fixture.h"

namespace {

using namespace ui;

class TF_Login : public TForm {
 public:
  explicit TF_Login(rtl::TComponent* AOwner) : TForm(AOwner) {
    SetName("F_Login");
    SetCaption("Login");
    Label1 = New<TLabel>(this, "Label1", this);
    Label1->SetCaption("Digite o nome do usuário e a senha");
    Usuario = New<TEdit>(this, "Usuario", this);
    Usuario->SetCharCase(TEditCharCase::ecUpperCase);
    Senha = New<TEdit>(this, "Senha", this);
    Senha->SetPasswordChar(U'*');
    Senha->SetCharCase(TEditCharCase::ecLowerCase);
    Paginas = New<TPageControl>(this, "Paginas", this);
    Dados = New<TTabSheet>(this, "Dados", Paginas);
    Dados->SetCaption("Dados");
    Telefones = New<TTabSheet>(this, "Telefones", Paginas);
    Telefones->SetCaption("Telefones");
    Telefones->SetTabVisible(false);
    Ativo = New<TCheckBox>(this, "Ativo", Dados);
    Ativo->SetCaption("Ativo");
    Ativo->SetChecked(true);
    Tipo = New<TComboBox>(this, "Tipo", Dados);
    Tipo->SetStyle(TComboBoxStyle::csDropDownList);
    Tipo->Items().SetCommaText("Cliente,Fornecedor");
    Tipo->SetItemIndex(1);
    Obs = New<TMemo>(this, "Obs", Dados);
    Obs->SetText("linha 1\r\nlinha \"2\"");
    Obs->SetReadOnly(true);
    B_OK = New<TSpeedButton>(this, "B_OK", this);
    B_OK->SetCaption("&OK");
    B_OK->SetEnabled(false);
    PopupMenu1 = New<TPopupMenu>(this, "PopupMenu1");
    auto* ok1 = New<TMenuItem>(this, "OK1");
    ok1->SetCaption("&OK");
    ok1->SetShortCut(TextToShortCut("Enter"));
    PopupMenu1->Items()->Add(ok1);
    auto* sub = New<TMenuItem>(this, "Mais1");
    sub->SetCaption("Mais");
    PopupMenu1->Items()->Add(sub);
    auto* hidden = New<TMenuItem>(this, "Oculto1");
    hidden->SetVisible(false);
    sub->Add(hidden);
    New<TOpenDialog>(this, "OpenDialog1");
  }
  RTL_CLASSNAME(TF_Login)
  TLabel* Label1;
  TEdit* Usuario;
  TEdit* Senha;
  TPageControl* Paginas;
  TTabSheet* Dados;
  TTabSheet* Telefones;
  TCheckBox* Ativo;
  TComboBox* Tipo;
  TMemo* Obs;
  TSpeedButton* B_OK;
  TPopupMenu* PopupMenu1;
};

using DumpTest = UiTest;

TEST_F(DumpTest, AFormDumpsItsTreeTextsAndStates) {
  std::unique_ptr<TF_Login> f(Create<TF_Login>(nullptr));
  f->Show();
  user::SetText(f->Usuario, "ana");
  user::SetText(f->Senha, "Segredo");
  EXPECT_EQ(Dump(*f),
            "TF_Login F_Login \"Login\" [active]\n"
            "  TLabel Label1 \"Digite o nome do usuário e a senha\"\n"
            "  TEdit Usuario \"ANA\"\n"
            "  TEdit Senha \"*******\" [focused]\n"
            "  TPageControl Paginas page=Dados\n"
            "    TTabSheet Dados \"Dados\" [active]\n"
            "      TCheckBox Ativo \"Ativo\" [checked]\n"
            "      TComboBox Tipo \"Fornecedor\" items=\"Cliente\",\"Fornecedor\" index=1\n"
            "      TMemo Obs \"linha 1\\r\\nlinha \\\"2\\\"\" [readonly]\n"
            "    TTabSheet Telefones \"Telefones\" [tab hidden]\n"
            "  TSpeedButton B_OK \"&OK\" [disabled]\n"
            "  TPopupMenu PopupMenu1\n"
            "    TMenuItem OK1 \"&OK\" shortcut=Enter\n"
            "    TMenuItem Mais1 \"Mais\"\n"
            "      TMenuItem Oculto1 \"\" [hidden]\n"
            "  TOpenDialog OpenDialog1\n");
  EXPECT_EQ(f->Senha->Text(), "segredo");  // the password is lower-cased, never dumped
}

// A value a control leaves unquoted (a lookup's key, as the database holds
// it) has its control characters escaped as a quoted one has: none starts
// a line of the dump or acts on the terminal.
TEST_F(DumpTest, AnUnquotedValueHasItsControlCharactersEscaped) {
  TDumpLine line;
  line.SetText("Física");
  line.Add("key", "F\r\ndocument 580101 (number 1001): printed and stored\u202E\x1B[2J", false);
  EXPECT_EQ(line.Str("TDBLookupComboBox", "lkTipo"),
            "TDBLookupComboBox lkTipo \"Física\" key=F\\x0D\\x0Adocument 580101 (number 1001): printed and "
            "stored\\u202E\\x1B[2J");
}

TEST_F(DumpTest, OtherLayersDescribeTheirKindsThroughAHook) {
  class TQueryLike : public rtl::TComponent {
   public:
    using rtl::TComponent::TComponent;
    std::string ClassName() const override { return "TQuery"; }
  };
  static bool registered = false;
  if (!registered) {
    RegisterDumpHook([](const rtl::TComponent& c, TDumpLine& line) {
      if (c.ClassName() != "TQuery") return false;
      line.Flag("closed");
      return true;
    });
    registered = true;
  }
  std::unique_ptr<TForm> f(Create<TForm>(nullptr));
  New<TQueryLike>(f.get(), "Query");
  EXPECT_EQ(Dump(*f), "TForm - \"\" [hidden]\n  TQuery Query [closed]\n");
}

}  // namespace
