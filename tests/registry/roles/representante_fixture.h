// The agent form on an open detail form: a company, a stored agent row,
// and the pages brought forward as a user reaches a control.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/db/dbtables.h"
#include "platform/ui/extctrls.h"
#include "registry/roles/U_Entidade2_Representante.h"
#include "tests/registry/roles/papel_fixture.h"

// Brings the pages that hold `c` to the front, outermost first.
inline void MostraPaginas(ui::TControl* c) {
  std::vector<ui::TTabSheet*> paginas;
  for (ui::TControl* p = c; p != nullptr; p = p->Parent())
    if (auto* t = dynamic_cast<ui::TTabSheet*>(p)) paginas.insert(paginas.begin(), t);
  for (ui::TTabSheet* t : paginas) ui::user::SelectPage(t);
}

class Representante : public PapelTest {
 protected:
  using PapelTest::Mostra;
  void SetUp() override {
    PapelTest::SetUp();
    Configura();
    Exec(
        "INSERT INTO QUELM_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'FRIGORIFICO', "
        "'12.345.678/0001-95'), (2, 'FILIAL', '12.345.678/0002-76')");
    Exec("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(1); END;");
  }
  std::string Coluna(const std::string& sql) {
    db::ResultSet rs = Exec(sql);
    return rs.rows.empty() ? "<none>" : rtl::VarToStr(rs.rows[0][0]);
  }
  std::string Agente(int id, const char* coluna) {
    return Coluna(std::string("SELECT ") + coluna +
                  " FROM QUELM_FIN.REPRESENTANTE WHERE ID_ENTIDADE = " + std::to_string(id));
  }
  // A stored agent row for entity `id` with its code.
  void Linha(int id, int codigo, const std::string& colunas = "", const std::string& valores = "") {
    Exec("INSERT INTO QUELM_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, ID_ENTIDADE, TIPO_AGENTE, RAZAO_SOCIAL" + colunas +
             ") VALUES (:C, :ID, 'R', 'AGENTE'" + valores + ")",
         {{"C", db::TFieldType::ftFloat, codigo}, {"ID", db::TFieldType::ftFloat, id}});
  }
  ui::TModalResult Mostra(int id, std::function<void(TF_Entidade2_Representante&)> script) {
    Abre(id);
    return MostraPapel<TF_Entidade2_Representante>(std::move(script));
  }
  void SaiSemGravar(TF_Entidade2_Representante& f) {
    if (f.Editando()) driver.Answer(ui::mrNo);
    ui::user::Click(f.B_Sair);
  }
  int Links(int codigo) {
    return std::stoi(Coluna("SELECT COUNT(*) FROM QUELM_FIN.CLIENTE_REPRESENTANTE WHERE CODIGO_REPRESENTANTE = " +
                            std::to_string(codigo)));
  }
};
