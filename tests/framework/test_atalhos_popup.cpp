// The popup-menu shortcuts the forms offer, one table: pick lists F3
// (search), Enter (confirm, or in the search value: search and go to the
// grid), Esc (cancel); master lists Ins, Alt+Enter, Ctrl+Del, Ctrl+F,
// Ctrl+P, Alt+F4; record editors Ins, Ctrl+S, Esc, and on their detail-grid
// menu Ins, Alt+Enter (TF_DetailGrid2) or Enter (TF_DetailGrid5), Ctrl+Del.
#include <gtest/gtest.h>

#include <functional>

#include "framework/C_DetailGrid2.h"
#include "framework/C_DetailGrid5.h"
#include "framework/C_EntryGrid2.h"
#include "framework/C_EntryGrid5.h"
#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/C_PesquisaGlobal5Report.h"
#include "platform/ui/menus.h"
#include "platform/ui/user.h"
#include "tests/framework/pesquisa_fixture.h"
#include "tests/framework/teste_formularios.h"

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

  // Shows a form of the base `base` with its buttons and the editors'
  // grid menu items answering with their names; presses `tecla` on the
  // control named `controle` and tells what it clicked ("nada" for nothing).
  std::string ApertaBase(const std::string& base, const std::string& controle, const std::string& tecla) {
    if (base == "TF_EntryGrid2") return ApertaEm(ui::Create<TF_TesteGrade<TF_EntryGrid2>>(nullptr), controle, tecla);
    if (base == "TF_EntryGrid5") return ApertaEm(ui::Create<TF_TesteGrade<TF_EntryGrid5>>(nullptr), controle, tecla);
    if (base == "TF_DetailGrid2") return ApertaEm(ui::Create<TF_TesteGrade<TF_DetailGrid2>>(nullptr), controle, tecla);
    return ApertaEm(ui::Create<TF_TesteGrade<TF_DetailGrid5>>(nullptr), controle, tecla);
  }
  template <class F>
  std::string ApertaEm(F* criado, const std::string& controle, const std::string& tecla) {
    std::unique_ptr<F> f(criado);
    std::string clicado = "nada";
    auto responde = [&](rtl::TComponent* c) {
      if (auto* b = dynamic_cast<ui::TControl*>(c)) b->OnClick = [&clicado, c](rtl::TObject*) { clicado = c->Name(); };
      if (auto* i = dynamic_cast<ui::TMenuItem*>(c)) i->OnClick = [&clicado, c](rtl::TObject*) { clicado = c->Name(); };
    };
    if constexpr (std::is_base_of_v<TF_EntryGrid2, F> || std::is_base_of_v<TF_EntryGrid5, F>) {
      if constexpr (std::is_base_of_v<TF_EntryGrid5, F>) f->MainTable->SQL().Add("SELECT 1 A FROM DUAL");
      for (rtl::TComponent* c : {static_cast<rtl::TComponent*>(f->B_Novo), static_cast<rtl::TComponent*>(f->B_Altera),
                                 static_cast<rtl::TComponent*>(f->B_Exclui), static_cast<rtl::TComponent*>(f->B_Filtro),
                                 static_cast<rtl::TComponent*>(f->B_Print), static_cast<rtl::TComponent*>(f->B_Sair)})
        responde(c);
      f->B_Print->SetEnabled(true);  // as the lists that print enable it
    } else {
      f->Grid->SetPopupMenu(f->PopupMenu2);  // as the editors attach it to their detail grids
      for (rtl::TComponent* c : {static_cast<rtl::TComponent*>(f->B_Novo), static_cast<rtl::TComponent*>(f->B_Grava),
                                 static_cast<rtl::TComponent*>(f->B_Sair), static_cast<rtl::TComponent*>(f->Adiciona1),
                                 static_cast<rtl::TComponent*>(f->Modifica1), static_cast<rtl::TComponent*>(f->Exclui1)})
        responde(c);
    }
    f->Show();
    auto* alvo = dynamic_cast<ui::TWinControl*>(f->FindComponent(controle));
    if (alvo == nullptr) return "no control " + controle;
    ui::user::Keys(alvo, tecla);
    return clicado;
  }
};

TEST_F(AtalhosPopup, ListsAndEditors) {
  struct Caso {
    const char* base;
    const char* controle;
    const char* tecla;
    const char* clicado;
  };
  const Caso casos[] = {
      {"TF_EntryGrid2", "Edit1", "Ins", "B_Novo"},
      {"TF_EntryGrid2", "Grid", "Alt+Enter", "B_Altera"},
      {"TF_EntryGrid2", "Grid", "Ctrl+Del", "B_Exclui"},
      {"TF_EntryGrid2", "Edit1", "Ctrl+F", "B_Filtro"},
      {"TF_EntryGrid2", "Memo1", "Ctrl+P", "B_Print"},
      {"TF_EntryGrid2", "Grid", "Alt+F4", "B_Sair"},
      {"TF_EntryGrid5", "Grid", "Ins", "B_Novo"},
      {"TF_EntryGrid5", "Grid", "Alt+Enter", "B_Altera"},
      {"TF_EntryGrid5", "Edit1", "Ctrl+Del", "B_Exclui"},
      {"TF_EntryGrid5", "Grid", "Ctrl+F", "B_Filtro"},
      {"TF_EntryGrid5", "Grid", "Ctrl+P", "B_Print"},
      {"TF_EntryGrid5", "Edit2", "Alt+F4", "B_Sair"},
      {"TF_DetailGrid2", "Edit1", "Ins", "B_Novo"},
      {"TF_DetailGrid2", "Memo1", "Ctrl+S", "B_Grava"},
      {"TF_DetailGrid2", "Edit2", "Esc", "B_Sair"},
      {"TF_DetailGrid2", "Grid", "Ins", "Adiciona1"},  // the grid's menu wins
      {"TF_DetailGrid2", "Grid", "Alt+Enter", "Modifica1"},
      {"TF_DetailGrid2", "Grid", "Enter", "nada"},
      {"TF_DetailGrid2", "Grid", "Ctrl+Del", "Exclui1"},
      {"TF_DetailGrid2", "Grid", "Esc", "B_Sair"},
      {"TF_DetailGrid5", "Edit1", "Ins", "B_Novo"},
      {"TF_DetailGrid5", "Edit1", "Ctrl+S", "B_Grava"},
      {"TF_DetailGrid5", "Memo1", "Esc", "B_Sair"},
      {"TF_DetailGrid5", "Grid", "Ins", "Adiciona1"},
      {"TF_DetailGrid5", "Grid", "Enter", "Modifica1"},
      {"TF_DetailGrid5", "Grid", "Alt+Enter", "nada"},
      {"TF_DetailGrid5", "Grid", "Ctrl+Del", "Exclui1"},
      {"TF_DetailGrid5", "Grid", "Ctrl+S", "B_Grava"},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(ApertaBase(c.base, c.controle, c.tecla), c.clicado) << c.base << " " << c.controle << " " << c.tecla;
  }
  EXPECT_TRUE(errors.empty());
}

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
