// The carrier form on an open detail form: a company of the group as the
// current company, the row helpers and the form shown modally.
#pragma once

#include <functional>
#include <string>

#include "platform/db/dbtables.h"
#include "registry/roles/U_Entidade2_Transportadora.h"
#include "tests/registry/roles/papel_fixture.h"

class Transportadora : public PapelTest {
 protected:
  using PapelTest::Mostra;
  void SetUp() override {
    PapelTest::SetUp();
    Configura();
    Exec("UPDATE QUELM.CONFIG_QUELM SET CTE_VALIDA_CAD_SUBCONTRATADO = 0");
    Exec("INSERT INTO QUELM_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'FRIGORIFICO', "
         "'12.345.678/0001-95')");
    Exec("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(1); END;");
  }
  std::string Coluna(int id, const char* coluna) {
    db::ResultSet rs = Exec(std::string("SELECT ") + coluna + " FROM QUELM_VEN.TRANSPORTADORA WHERE ID_ENTIDADE = :ID",
                            {{"ID", db::TFieldType::ftFloat, id}});
    return rs.rows.empty() ? "<none>" : rtl::VarToStr(rs.rows[0][0]);
  }
  // A stored carrier row for entity `id`.
  void Linha(int id, const std::string& colunas = "", const std::string& valores = "") {
    Exec("INSERT INTO QUELM_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE, TIPO_TRANSPORTADOR" +
         colunas + ") VALUES (:ID, :ID, 'NS'" + valores + ")",
         {{"ID", db::TFieldType::ftFloat, id}});
  }
  ui::TModalResult Mostra(int id, std::function<void(TF_Entidade2_Transportadora&)> script) {
    Abre(id);
    return MostraPapel<TF_Entidade2_Transportadora>(std::move(script));
  }
  // Leaves the form without saving (the close question answered No).
  void SaiSemGravar(TF_Entidade2_Transportadora& f) {
    if (f.Editando()) driver.Answer(ui::mrNo);
    ui::user::Click(f.B_Sair);
  }
};

