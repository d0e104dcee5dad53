// Routines over the form model: switching a container's input controls
// between editable and read-only, and the per-user check-box preferences.
#include <vector>

#include "framework/U_Ansi.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/cxedit.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

namespace {

bool ClassIs(const ui::TControl* c, std::initializer_list<const char*> names) {
  const std::string n = c->ClassName();
  for (const char* name : names)
    if (n == name) return true;
  return false;
}

}  // namespace

void HabilitaComponentes(ui::TWinControl* container, bool habilita) {
  if (container == nullptr) return;
  for (int i = 0; i < container->ControlCount(); ++i) {
    ui::TControl* c = container->Controls(i);
    if (auto* w = dynamic_cast<ui::TWinControl*>(c); w != nullptr && w->ControlCount() > 0)
      HabilitaComponentes(w, habilita);
    if (auto* edit = dynamic_cast<ui::TCustomEdit*>(c)) {
      if (dynamic_cast<ui::TEdit*>(c) != nullptr || ClassIs(c, {"TDBEdit"}))
        edit->SetReadOnly(!habilita);
      else
        edit->SetEnabled(habilita);
    } else if (dynamic_cast<ui::TButton*>(c) != nullptr || dynamic_cast<ui::TSpeedButton*>(c) != nullptr ||
               dynamic_cast<ui::TCustomRadioGroup*>(c) != nullptr || dynamic_cast<ui::TCheckBox*>(c) != nullptr ||
               dynamic_cast<ui::TcxRadioGroup*>(c) != nullptr || dynamic_cast<ui::TcxDateEdit*>(c) != nullptr ||
               ClassIs(c, {"TDBCheckBox", "TcxDBRadioGroup", "TcxDBDateEdit", "TDBLookupComboBox",
                           "TcxDBCurrencyEdit", "TcxGrid", "TcxDBCheckBox"})) {
      c->SetEnabled(habilita);
    }
  }
}

// ---- Check-box preferences --------------------------------------------------------

namespace {

// An ini text held in memory: sections of name=value lines, names compared
// without regard to case.
class IniMemoria {
 public:
  void Escreve(const std::string& secao, const std::string& chave, const std::string& valor) {
    Secao& s = Acha(secao);
    for (auto& kv : s.valores)
      if (rtl::SameText(kv.first, chave)) {
        kv.second = valor;
        return;
      }
    s.valores.emplace_back(chave, valor);
  }
  std::string Le(const std::string& secao, const std::string& chave, const std::string& padrao) {
    for (const Secao& s : secoes_) {
      if (!rtl::SameText(s.nome, secao)) continue;
      for (const auto& kv : s.valores)
        if (rtl::SameText(kv.first, chave)) return kv.second;
    }
    return padrao;
  }
  // Each section followed by an empty line, as TMemIniFile writes it.
  std::string Texto() const {
    std::string t;
    for (const Secao& s : secoes_) {
      t += "[" + s.nome + "]\r\n";
      for (const auto& kv : s.valores) t += kv.first + "=" + kv.second + "\r\n";
      t += "\r\n";
    }
    return t;
  }
  void Carrega(std::string_view texto) {
    rtl::TStringList linhas;
    linhas.SetText(texto);
    Secao* atual = nullptr;
    for (int i = 0; i < linhas.Count(); ++i) {
      const std::string linha = rtl::Trim(linhas[i]);
      if (linha.empty() || linha[0] == ';') continue;
      if (linha.front() == '[' && linha.back() == ']') {
        atual = &Acha(rtl::Trim(linha.substr(1, linha.size() - 2)));
        continue;
      }
      const size_t igual = linha.find('=');
      if (atual == nullptr || igual == std::string::npos) continue;
      atual->valores.emplace_back(rtl::Trim(linha.substr(0, igual)), rtl::Trim(linha.substr(igual + 1)));
    }
  }

 private:
  struct Secao {
    std::string nome;
    std::vector<std::pair<std::string, std::string>> valores;
  };
  // The section of that name, added when missing.
  Secao& Acha(const std::string& nome) {
    for (Secao& s : secoes_)
      if (rtl::SameText(s.nome, nome)) return s;
    secoes_.push_back(Secao{nome, {}});
    return secoes_.back();
  }
  std::vector<Secao> secoes_;
};

void SalvaCheckBoxes(ui::TWinControl* container, IniMemoria& ini) {
  for (int i = 0; i < container->ControlCount(); ++i) {
    ui::TControl* c = container->Controls(i);
    if (auto* cb = dynamic_cast<ui::TCheckBox*>(c))
      ini.Escreve(cb->Name(), "Checked", cb->Checked() ? "True" : "False");
    else if (auto* w = dynamic_cast<ui::TWinControl*>(c))
      SalvaCheckBoxes(w, ini);
  }
}

// "True"/"False" in any case, or a number (0 is false); anything else is no Boolean.
bool LeBooleano(const std::string& s, bool& valor) {
  if (rtl::SameText(s, "True")) return valor = true, true;
  if (rtl::SameText(s, "False")) return valor = false, true;
  double n = 0;
  if (rtl::TryStrToFloat(s, n)) return valor = n != 0, true;
  return false;
}

void RestauraCheckBoxes(ui::TWinControl* container, IniMemoria& ini) {
  for (int i = 0; i < container->ControlCount(); ++i) {
    ui::TControl* c = container->Controls(i);
    if (auto* cb = dynamic_cast<ui::TCheckBox*>(c)) {
      bool valor = false;
      if (LeBooleano(ini.Le(cb->Name(), "Checked", cb->Checked() ? "True" : "False"), valor)) cb->SetChecked(valor);
    } else if (auto* w = dynamic_cast<ui::TWinControl*>(c)) {
      RestauraCheckBoxes(w, ini);
    }
  }
}

}  // namespace

void GravaPreferencias(std::string_view form, ui::TWinControl* grupo) {
  IniMemoria ini;
  if (grupo != nullptr) SalvaCheckBoxes(grupo, ini);
  const std::string bytes = ParaAnsi(ini.Texto());
  db::TQuery q;
  q.SetDatabaseName("Data_Base");
  rtl::TStringList& sql = q.SQL();
  sql.BeginUpdate();
  for (const char* l :
       {"BEGIN ", "  UPDATE QUELM.PREFERENCIA_USUARIO ", "     SET PREFERENCIA = :PREFERENCIA ",
        "   WHERE USERNAME = USER ", "     AND FORM = :FORM; ", " IF SQL%NOTFOUND THEN ",
        "   INSERT INTO QUELM.PREFERENCIA_USUARIO ( ", "     ID_PREFERENCIA_USUARIO, ", "     USERNAME, ",
        "     FORM, ", "     PREFERENCIA) ", "   VALUES ( ", "     QUELM.SQ_PREFERENCIA_USUARIO.NEXTVAL, ",
        "     USER, ", "     :FORM, ", "     :PREFERENCIA ", "   ); ", " END IF; ", "END; "})
    sql.Add(l);
  sql.EndUpdate();
  q.ParamByName("FORM")->SetAsString(form);
  q.ParamByName("PREFERENCIA")->SetAsBlob(bytes);
  q.ExecSQL();
}

void CarregaPreferencias(std::string_view form, ui::TWinControl* grupo) {
  db::TQuery q;
  q.SetDatabaseName("Data_Base");
  for (const char* l : {"SELECT P.PREFERENCIA ", "  FROM QUELM.PREFERENCIA_USUARIO P ", " WHERE P.USERNAME = USER ",
                        "   AND P.FORM = :FORM "})
    q.SQL().Add(l);
  q.ParamByName("FORM")->SetAsString(form);
  q.Open();
  std::string bytes;
  if (!q.IsEmpty()) bytes = q.FieldByName("PREFERENCIA")->AsString();
  q.Close();
  // Read in memory: no file is written for it.
  IniMemoria ini;
  ini.Carrega(DeAnsi(bytes));
  if (grupo != nullptr) RestauraCheckBoxes(grupo, ini);
}
