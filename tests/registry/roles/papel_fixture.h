// The role forms on an open detail form: the entity is prepared as the
// registry list does it, and a role form is shown modally on it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/C_DetailGridBase.h"
#include "platform/ui/user.h"
#include "tests/registry/detalhe_fixture.h"

class PapelTest : public DetalheTest {
 protected:
  // Rows of `tabela` (a role table or the relation table) for entity `id`.
  int ContaDe(const std::string& tabela, int id) {
    return static_cast<int>(Exec("SELECT COUNT(*) FROM " + tabela + " WHERE ID_ENTIDADE = :ID",
                                 {{"ID", db::TFieldType::ftFloat, id}})
                                .rows.at(0).at(0).AsInteger());
  }
  int Relacoes(int id, int codigo) {
    return static_cast<int>(Exec("SELECT COUNT(*) FROM QUELM_VEN.RELACIONAMENTO_ENTIDADE WHERE ID_ENTIDADE = :ID "
                                 "AND ID_TIPO_ENTIDADE = :T",
                                 {{"ID", db::TFieldType::ftFloat, id}, {"T", db::TFieldType::ftFloat, IdTipo(codigo)}})
                                .rows.at(0).at(0).AsInteger());
  }
  // Creates the role form T on the open detail form and shows it modally
  // with `script`.
  template <class T>
  ui::TModalResult MostraPapel(std::function<void(T&)> script) {
    std::unique_ptr<T> f(ui::Create<T>(ui::Application));
    driver.OnModal<T>(std::move(script));
    return f->ShowModal();
  }
};
