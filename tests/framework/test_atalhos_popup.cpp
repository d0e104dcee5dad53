// The popup-menu shortcuts the forms offer, one table: pick lists F3
// (search), Enter (confirm, or in the search value: search and go to the
// grid), Esc (cancel).
#include <gtest/gtest.h>

#include <functional>

#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/C_PesquisaGlobal5Report.h"
#include "platform/ui/menus.h"
#include "platform/ui/user.h"
#include "tests/framework/pesquisa_fixture.h"

namespace {

const char* const kProdutos = "SELECT CODIGO \"Código\", NOME \"Nome\" FROM QUELM.T_PRODUTO";

class AtalhosPopup : public PesquisaTest {
 protected:
  // Runs the pick list `lista` through its caller; in the form, types "a"
  // into the search value, presses `tecla` on the control named `controle`
  // and tells what the key did: "ok", "cancela", "busca" (the typed value
  // searched), "busca+grade" (searched, then the focus went to the grid) or
  // "nada".
  std::string Aperta(const std::string& lista, const std::string& controle, const std::string& tecla) {
    std::string desfecho = "nada";
    auto script = [&](ui::TCustomForm& f, const std::string& parametro, const std::string& grade) {
      ui::user::SetText(dynamic_cast<ui::TWinControl*>(f.FindComponent("Word_Search")), "a");
      auto* alvo = dynamic_cast<ui::TWinControl*>(f.FindComponent(controle));
      ASSERT_NE(alvo, nullptr) << controle;
      ui::user::Keys(alvo, tecla);
      if (f.ModalDone()) {
        desfecho = f.ModalResult() == ui::mrOk ? "ok" : "cancela";
        return;
      }
      auto* q = dynamic_cast<db::TQuery*>(f.FindComponent("Query"));
      const db::TParam* p = q->Params().FindParam(parametro);
      if (p != nullptr && p->AsString() == "%A%") {
        desfecho = controle != grade && f.ActiveControl() == f.FindComponent(grade) ? "busca+grade" : "busca";
      }
      ui::user::Click(dynamic_cast<ui::TControl*>(f.FindComponent("B_Cancela")));
    };
    if (lista == "TF_PesquisaGlobal") {
      auto* f = ui::Create<TF_PesquisaGlobal>(ui::Application);
      driver.OnModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& form) { script(form, "WordSearch", "DBGrid1"); });
      f->Query->SQL().SetText("SELECT CODIGO, NOME FROM QUELM.T_PRODUTO WHERE NOME LIKE :WordSearch");
      f->WordSearch = true;
      f->Open();
      delete f;
    } else if (lista == "TF_PesquisaGlobal2") {
      auto* f = ui::Create<TF_PesquisaGlobal2>(ui::Application);
      driver.OnModal<TF_PesquisaGlobal2>([&](TF_PesquisaGlobal2& form) { script(form, "VALOR_PESQUISA", "DBGrid1"); });
      f->Open(kProdutos, 1, 2, 1, pgWordSearch);
      delete f;
    } else if (lista == "TF_PesquisaGlobal5") {
      auto* f = ui::Create<TF_PesquisaGlobal5>(ui::Application);
      driver.OnModal<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& form) { script(form, "VALOR_PESQUISA", "DBGrid1"); });
      f->Open(kProdutos, 1, 2, 3, pgWordSearch, "");
      delete f;
    } else {
      auto* f = ui::Create<TF_PesquisaGlobal5Report>(ui::Application);
      driver.OnModal<TF_PesquisaGlobal5Report>(
          [&](TF_PesquisaGlobal5Report& form) { script(form, "VALOR_PESQUISA", "cxGrid1"); });
      f->parametrosPesquisa.Sql = kProdutos;
      f->Open();
      delete f;
    }
    return desfecho;
  }
};

TEST_F(AtalhosPopup, PickLists) {
  struct Caso {
    const char* lista;
    const char* controle;
    const char* tecla;
    const char* desfecho;
  };
  const Caso casos[] = {
      {"TF_PesquisaGlobal", "DBGrid1", "F3", "busca"},
      {"TF_PesquisaGlobal", "DBGrid1", "Enter", "ok"},
      {"TF_PesquisaGlobal", "DBGrid1", "Esc", "cancela"},
      {"TF_PesquisaGlobal", "Word_Search", "Enter", "busca+grade"},
      {"TF_PesquisaGlobal2", "DBGrid1", "F3", "busca"},
      {"TF_PesquisaGlobal2", "Word_Search", "F3", "busca"},
      {"TF_PesquisaGlobal2", "DBGrid1", "Enter", "ok"},
      {"TF_PesquisaGlobal2", "DBGrid1", "Esc", "cancela"},
      {"TF_PesquisaGlobal2", "Word_Search", "Esc", "cancela"},
      {"TF_PesquisaGlobal2", "Word_Search", "Enter", "busca+grade"},
      {"TF_PesquisaGlobal5", "DBGrid1", "F3", "busca"},
      {"TF_PesquisaGlobal5", "Word_Search", "F3", "busca"},
      {"TF_PesquisaGlobal5", "DBGrid1", "Enter", "ok"},
      {"TF_PesquisaGlobal5", "DBGrid1", "Esc", "cancela"},
      {"TF_PesquisaGlobal5", "Word_Search", "Esc", "cancela"},
      {"TF_PesquisaGlobal5", "Word_Search", "Enter", "busca"},  // several hits: the focus stays
      {"TF_PesquisaGlobal5Report", "cxGrid1", "F3", "busca"},
      {"TF_PesquisaGlobal5Report", "Word_Search", "F3", "busca"},
      {"TF_PesquisaGlobal5Report", "cxGrid1", "Enter", "ok"},
      {"TF_PesquisaGlobal5Report", "cxGrid1", "Esc", "cancela"},
      {"TF_PesquisaGlobal5Report", "Word_Search", "Esc", "cancela"},
      {"TF_PesquisaGlobal5Report", "Word_Search", "Enter", "busca"},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(Aperta(c.lista, c.controle, c.tecla), c.desfecho) << c.lista << " " << c.controle << " " << c.tecla;
  }
  EXPECT_TRUE(errors.empty());
}

}  // namespace
