// The client's certificates and rural properties: a new certificate's
// expiry by the server's date, the latest first, the required fields; a new
// property's defaults, properties listed whatever their units, and the page
// only for an agribusiness company.
#include <gtest/gtest.h>

#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "registry/client/U_Entidade2_Cliente_CND.h"
#include "registry/property/U_PropriedadeRuralDetalhe.h"
#include "tests/registry/client/cliente_fixture.h"

namespace {

using ui::user::Click;
using ui::user::SetText;

class CND : public ClienteTest {};

// The modal form's checks run inside the click that opens it, so the order to read is: seed, set
// the clock, open the client, queue the handler, click, then read the stored row.
TEST_F(CND, ANewCertificateExpiresThirtyDaysAfterTheServersDateAndTheLatestComesFirst) {
  const int id = NovoCliente();
  // A-2 is valid until June and A-1 until January, so the June row must be the first one read
  // although it was inserted second.
  Exec("INSERT INTO QUELM_FIN.CLIENTE_CND (ID_CLIENTE_CND, CODIGO_CLIENTE, NUMERO, PROTOCOLO, DATA_VALIDADE) VALUES "
       "(901, :C, 'A-1', 'P-1', TIMESTAMP '2026-01-10 00:00:00'), (902, :C, 'A-2', 'P-2', TIMESTAMP '2026-06-10 00:00:00')",
       {{"C", db::TFieldType::ftFloat, id}});
  // A late hour is set on purpose: 1 March plus 30 days is 31 March, and the expected 00:00 shows
  // that the 22:15 is dropped from the expiry.
  Relogio("2026-03-01 22:15:00");
  MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
    db::TQuery* q = f.Conjunto("qryCND");
    q->First();
    EXPECT_EQ(q->FieldByName("NUMERO")->AsString(), "A-2");
    f.PageControl1->SelectByUser(f.tabCND);
    // The handler has to be queued before the button is clicked, because the editor is modal and
    // the click does not return until it closes.
    driver.OnModal<TF_Entidade2_Cliente_CND>([&](TF_Entidade2_Cliente_CND& e) {
      EXPECT_EQ(rtl::FormatDateTime("yyyy-mm-dd hh:nn", e.MainTable->FieldByName("DATA_VALIDADE")->AsDateTime()),
                "2026-03-31 00:00");
      // The refused save must leave the editor open, since the same form is then filled in and
      // saved again.
      Click(e.B_Grava);  // no number yet
      EXPECT_TRUE(e.Visible());
      SetText(e.edtNome, "CND-2026-77");
      SetText(e.edtProtocolo, "PROT-5");
      Click(e.B_Grava);
    });
    Click(C<ui::TControl>(f, "btnIncluirCND"));
    Sai(f);
  });
  EXPECT_EQ(Valor("SELECT TO_CHAR(DATA_VALIDADE, 'YYYY-MM-DD HH24:MI') FROM QUELM_FIN.CLIENTE_CND WHERE NUMERO = "
                  "'CND-2026-77'"),
            "2026-03-31 00:00");
  EXPECT_EQ(driver.Messages().at(0), "ATENÇÃO! É necessário informar o Número da CND, por favor verifique.");
  EXPECT_EQ(errors, std::vector<std::string>{});
}

class Propriedades : public ClienteTest {
 protected:
  // Inserts company 40 with the given branch and then makes it the current one. The code is fixed,
  // so a second call in one test needs the earlier row deleted first.
  void Ramo(const char* ramo) {
    Exec("INSERT INTO QUELM_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, RAMO_ATIVIDADE) VALUES (40, 'AGRO', :R)",
         {{"R", db::TFieldType::ftString, ramo}});
    Empresa(40);
  }
};

// Only "AGRI" shows the page and reads the list (not "agri", not another branch).
TEST_F(Propriedades, ThePageIsOnlyForAnAgribusinessCompany) {
  for (const char* ramo : {"AGRI", "agri", "FRIG"}) {
    SCOPED_TRACE(ramo);
    // Clears the row of the previous round, as Ramo inserts code 40 again; in the first round
    // there is nothing to delete.
    Exec("DELETE FROM QUELM_FIS.EMPRESA WHERE CODIGO_EMPRESA = 40");
    Ramo(ramo);
    const int id = NovoCliente();
    MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
      const bool agri = std::string(ramo) == "AGRI";
      EXPECT_EQ(f.TabPropriedade->TabVisible(), agri);
      EXPECT_EQ(f.Conjunto("Q_Propriedade")->Active(), agri);
      Sai(f);
    });
    // The fixture's form is released before the next round replaces the company row.
    form_.reset();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// A new property: code = key, tenure "P", leased area 0, no direct
// planting; a property whose area unit and state are not registered is
// listed too.
TEST_F(Propriedades, ANewPropertyTakesItsDefaultsAndEveryPropertyIsListed) {
  Ramo("AGRI");
  const int id = NovoCliente();
  // An inner join to the unit or state tables would drop this row and make the count below 0
  // instead of 1.
  Exec("INSERT INTO QUELM_AGR.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, CODIGO_PROPRIEDADE_RURAL, ID_ENTIDADE, NOME, "
       "UNIDADE_AREA, UF) VALUES (9001, 9001, :E, 'SITIO VELHO', 'XX', 'ZZ')",
       {{"E", db::TFieldType::ftFloat, id}});
  // Declared outside the callbacks because the key is known only while the editor is open and is
  // compared with the stored code after it closes.
  double chave = 0;
  MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
    db::TQuery* q = f.Conjunto("Q_Propriedade");
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName("Nome")->AsString(), "SITIO VELHO");
    f.PageControl1->SelectByUser(f.TabPropriedade);
    driver.OnModal<TF_PropriedadeRuralDetalhe>([&](TF_PropriedadeRuralDetalhe& p) {
      chave = p.IdPropriedade();
      EXPECT_EQ(p.MainTable->FieldByName("Propriedade Rural")->AsFloat(), chave);
      EXPECT_EQ(p.MainTable->FieldByName("Tipo Posse")->AsString(), "P");
      EXPECT_EQ(p.MainTable->FieldByName("Área Arrendada")->AsFloat(), 0);
      SetText(p.DBEdit2, "FAZENDA SANTA RITA");
      Click(p.B_Grava);
    });
    Click(C<ui::TControl>(f, "b_add_propriedade"));
    Sai(f);
  });
  db::ResultSet rs = Exec(
      "SELECT CODIGO_PROPRIEDADE_RURAL, TIPO_POSSE, AREA_ARRENDADA, PLANTIO_DIRETO, POSSUI_AGRICULTURA_PRECISAO "
      "FROM QUELM_AGR.PROPRIEDADE_RURAL WHERE NOME = 'FAZENDA SANTA RITA'");
  // Stops the test here if the row is missing, before rows[0] is indexed.
  ASSERT_EQ(rs.rows.size(), 1u);
  EXPECT_EQ(rs.rows[0][0].AsFloat(), chave);
  EXPECT_EQ(rs.rows[0][1].AsString(), "P");
  EXPECT_EQ(rs.rows[0][2].AsFloat(), 0);
  EXPECT_EQ(rs.rows[0][3].AsFloat(), 0);
  EXPECT_EQ(rs.rows[0][4].AsFloat(), 0);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
