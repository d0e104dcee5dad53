// The handheld password of an agent (SENHA_POCKET) saved through the agent
// form: stored as typed, and in the statement trace only as "***", on a new
// row and on a changed one (whose old value the update also binds).
#include <gtest/gtest.h>

#include "platform/db/dbtables.h"
#include "platform/ui/dump.h"
#include "registry/roles/U_Entidade2_Representante.h"
#include "tests/registry/roles/papel_fixture.h"

namespace {

using ui::user::Click;
using ui::user::SelectPage;
using ui::user::SetText;

class RastroSenhaPocket : public PapelTest {
 protected:
  void SetUp() override {
    PapelTest::SetUp();
    Configura();
    Exec("INSERT INTO QUELM_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'FRIGORIFICO', "
         "'12.345.678/0001-95')");
    Exec("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(1); END;");
  }
  std::string Senha(int id) {
    db::ResultSet rs =
        Exec("SELECT SENHA_POCKET FROM QUELM_FIN.REPRESENTANTE WHERE ID_ENTIDADE = " + std::to_string(id));
    return rs.rows.empty() ? "<none>" : rtl::VarToStr(rs.rows[0][0]);
  }
};

TEST_F(RastroSenhaPocket, ThePasswordIsStoredAndTracedOnlyMasked) {
  struct Caso {
    const char* nome;
    const char* guardada;  // stored before the form opens (nullptr: a new agent)
    const char* digitada;
  };
  const std::vector<Caso> casos = {{"new agent", nullptr, "1234"}, {"changed password", "4321", "5678"}};
  int documento = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    errors.clear();
    const int id = NovaEntidade(TEntidadeTeste().Documento(documento++ == 0 ? kCnpjValido : kCnpjValido2));
    if (c.guardada != nullptr)
      Exec("INSERT INTO QUELM_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, ID_ENTIDADE, TIPO_AGENTE, RAZAO_SOCIAL, "
           "SENHA_POCKET) VALUES (:ID, :ID, 'R', 'AGENTE', :S)",
           {{"ID", db::TFieldType::ftFloat, id}, {"S", db::TFieldType::ftString, c.guardada}});
    Abre(id);
    trace_.clear();
    MostraPapel<TF_Entidade2_Representante>([&](TF_Entidade2_Representante& f) {
      SelectPage(f.Preferencias);
      SetText(f.dbeSenhaPocket, c.digitada);
      const std::string dump = ui::Dump(f);
      EXPECT_EQ(dump.find(c.digitada), std::string::npos);
      if (c.guardada != nullptr) {
        EXPECT_EQ(dump.find(c.guardada), std::string::npos);
      }
      Click(f.B_Grava);
    });
    const std::vector<db::TraceEntry> rastro = trace_;  // before the checks' own statements
    ASSERT_FALSE(rastro.empty());
    bool mascarada = false;
    for (const db::TraceEntry& e : rastro) {
      std::string texto = e.oracleSql + "\n" + e.translatedSql;
      for (const std::string& b : e.binds) {
        texto += "\n" + b;
        if (b.rfind("SENHA_POCKET=", 0) == 0) {
          EXPECT_EQ(b, "SENHA_POCKET=***");
          mascarada = true;
        }
      }
      EXPECT_EQ(texto.find(c.digitada), std::string::npos) << texto;
      if (c.guardada != nullptr) {
        EXPECT_EQ(texto.find(c.guardada), std::string::npos) << texto;
      }
    }
    EXPECT_TRUE(mascarada) << "the password was never bound in a traced statement";
    EXPECT_EQ(Senha(id), c.digitada);
    EXPECT_EQ(errors, std::vector<std::string>{});
    form_.reset();
  }
}

}  // namespace
