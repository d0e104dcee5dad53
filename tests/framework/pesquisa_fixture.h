// The search and filter forms over a small table on a fresh database
// ("Data_Base"), driven through the scripted dialog driver.
//
// QUELM.T_PRODUTO:
//   CODIGO  NOME        CADASTRO    ATIVO
//   1       ALCATRA     10/01/2024  1
//   2       PICANHA     15/02/2024  1
//   3       COSTELA     20/03/2024  0
//   4       O'Brien     01/04/2024  1
//   5       MAMINHA     (null)      0
//   6       AÇÉM        05/05/2024  1
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/dbtables.h"
#include "platform/ui/testdriver.h"
#include "platform/ui/ui.h"
#include "tests/framework/banco_fixture.h"

class PesquisaTest : public BancoTest {
 protected:
  void SetUp() override {
    Exec("CREATE TABLE QUELM.T_PRODUTO (CODIGO NUMBER NOT NULL, NOME VARCHAR2(40), CADASTRO DATE, ATIVO NUMBER)");
    struct Linha {
      int codigo;
      const char* nome;
      const char* cadastro;
      int ativo;
    };
    const Linha linhas[] = {{1, "ALCATRA", "2024-01-10", 1}, {2, "PICANHA", "2024-02-15", 1},
                            {3, "COSTELA", "2024-03-20", 0}, {4, "O'Brien", "2024-04-01", 1},
                            {5, "MAMINHA", nullptr, 0},      {6, "AÇÉM", "2024-05-05", 1}};
    for (const Linha& l : linhas) {
      Exec(std::string("INSERT INTO QUELM.T_PRODUTO VALUES (:C, :N, ") +
               (l.cadastro ? "TO_DATE(:D, 'YYYY-MM-DD')" : "NULL") + ", :A)",
           {{"C", db::TFieldType::ftFloat, l.codigo},
            {"N", db::TFieldType::ftString, l.nome},
            {"D", db::TFieldType::ftString, l.cadastro ? l.cadastro : ""},
            {"A", db::TFieldType::ftFloat, l.ativo}});
    }
    ui::Application->SetDialogDriver(&driver);
    ui::Application->OnException = [this](rtl::TObject*, const rtl::Exception& e) { errors.push_back(e.Message); };
    ui::Screen->SetCursor(ui::crDefault);
  }

  void TearDown() override {
    ui::Application->ProcessMessages();
    ui::Application->OnException = nullptr;
    ui::Application->SetDialogDriver(nullptr);
    EXPECT_EQ(driver.Pending(), 0) << "scripted answers left unused";
    EXPECT_EQ(ui::Screen->Cursor(), ui::crDefault) << "cursor left changed";
  }

  // The values of one column of every row of an open dataset, as text.
  static std::vector<std::string> Coluna(db::TDataSet& ds, const std::string& campo) {
    std::vector<std::string> out;
    ds.First();
    while (!ds.Eof()) {
      out.push_back(ds.FieldByName(campo)->AsString());
      ds.Next();
    }
    ds.First();
    return out;
  }

  // Whether a statement holding `texto` reached the database.
  bool Enviado(const std::string& texto) const {
    for (const std::string& s : Sent()) {
      if (s.find(texto) != std::string::npos) return true;
    }
    return false;
  }

  ui::TScriptedDialogDriver driver;
  std::vector<std::string> errors;
};
