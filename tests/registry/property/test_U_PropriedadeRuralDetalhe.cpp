// The rural-property editor: sub-records of a new property, the savepoints
// in the entity detail form's transaction, and crops listed whatever codes
// they hold.
#include <gtest/gtest.h>

#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/property/U_PropriedadeRuralCulturaDetalhe.h"
#include "registry/property/U_PropriedadeRuralDetalhe.h"
#include "registry/property/U_PropriedadeRuralDetalheArrendatario.h"
#include "tests/registry/detalhe_fixture.h"

namespace {

using ui::user::Click;
using ui::user::SetText;

// The client form's property query, as the editor reads it: display names
// as field names.
const std::pair<const char*, const char*> kCampos[] = {
    {"ID_PROPRIEDADE_RURAL", "P.ID_PROPRIEDADE_RURAL"}, {"\"Propriedade Rural\"", "P.CODIGO_PROPRIEDADE_RURAL"},
    {"\"Nome\"", "P.NOME"}, {"\"Cidade\"", "P.CIDADE"}, {"\"Fone\"", "P.FONE"}, {"\"Endereço\"", "P.ENDERECO"},
    {"\"UF\"", "P.UF"}, {"\"CEP\"", "P.CEP"}, {"\"Complemento\"", "P.COMPLEMENTO"}, {"\"Celular\"", "P.CELULAR"},
    {"\"Inscrição Estadual\"", "P.INSCRICAO_ESTADUAL"}, {"ID_ENTIDADE", "P.ID_ENTIDADE"},
    {"\"Cartório\"", "P.CARTORIO"}, {"\"Cidade Cartório\"", "P.CIDADE_CARTORIO"}, {"\"UF Cartório\"", "P.UF_CARTORIO"},
    {"\"Fone Cartório\"", "P.FONE_CARTORIO"}, {"\"Área Total\"", "P.AREA_TOTAL"}, {"\"Unidade Área\"", "P.UNIDADE_AREA"},
    {"\"Área Própria\"", "P.AREA_PROPRIA"}, {"\"Área Arrendada\"", "P.AREA_ARRENDADA"},
    {"\"Produtos Usados\"", "P.PRODUTOS_USADOS"}, {"\"Coordenada Geo-Referenciada\"", "P.COORDENADA_GEO_REFERENCIADA"},
    {"\"Produtividade\"", "P.PRODUTIVIDADE"}, {"\"Unidade Produtividade\"", "P.UNIDADE_PRODUTIVIDADE"},
    {"\"Agronomo\"", "P.AGRONOMO"}, {"\"Fone Agronomo\"", "P.FONE_AGRONOMO"},
    {"\"Celular Agronomo\"", "P.CELULAR_AGRONOMO"}, {"\"Contato Agronomo\"", "P.CONTATO_AGRONOMO"},
    {"\"Plantio Direto\"", "P.PLANTIO_DIRETO"}, {"\"Nível Tecnológico\"", "P.NIVEL_TECNOLOGICO"},
    {"\"Agricultura Precisão\"", "P.AGRICULTURA_PRECISAO"},
    {"\"Possui Agricultura Precisão\"", "P.POSSUI_AGRICULTURA_PRECISAO"},
    {"\"Responsável Técnico\"", "P.RESPONSAVEL_TECNICO"}, {"\"Fone Responsável Técnico\"", "P.FONE_RESPONSAVEL_TECNICO"},
    {"\"Administrador\"", "P.ADMINISTRADOR"}, {"\"Fone Administrador\"", "P.FONE_ADMINISTRADOR"},
    {"\"Comprador\"", "P.COMPRADOR"}, {"\"Fone Comprador\"", "P.FONE_COMPRADOR"}, {"\"Nome Grupo\"", "P.NOME_GRUPO"},
    {"\"Tipo Posse\"", "P.TIPO_POSSE"}, {"\"Desc Unidade Area\"", "UA.DESCRICAO"},
    {"\"Desc Unidade Produtividade\"", "UP.DESCRICAO"}, {"\"Desc Estado\"", "E1.NOME"},
    {"\"Desc Estado Cartório\"", "E2.NOME"}, {"id_posto_coleta", "P.ID_POSTO_COLETA"},
    {"\"Código Posto Coleta\"", "PC.CODIGO_POSTO_COLETA"}, {"\"Nome Posto\"", "PC.NOME_POSTO"}};

class Propriedade : public DetalheTest {
 protected:
  void SetUp() override {
    DetalheTest::SetUp();
    Configura();
    entidade_ = NovaEntidade(TEntidadeTeste());
    Exec("INSERT INTO QUELM_AGR.CULTURA (ID_CULTURA, CODIGO_CULTURA, DESCRICAO) VALUES (11, 101, 'SOJA')");
    q_ = std::make_unique<db::TQuery>();
    q_->SetDatabaseName("Data_Base");
    std::string colunas;
    for (const auto& [alias, expressao] : kCampos)
      colunas += std::string(colunas.empty() ? "" : ", ") + expressao + " " + alias;
    q_->SetSQL({"SELECT * FROM (SELECT " + colunas,
                "  FROM QUELM_AGR.PROPRIEDADE_RURAL P, QUELM_MAT.UNIDADE_MEDIDA UA, QUELM_MAT.UNIDADE_MEDIDA UP,",
                "       QUELM_MAT.ESTADO E1, QUELM_MAT.ESTADO E2, QUELM_AGR.POSTO_COLETA PC",
                " WHERE UA.CODIGO_UNIDADE_MEDIDA (+) = P.UNIDADE_AREA",
                "   AND UP.CODIGO_UNIDADE_MEDIDA (+) = P.UNIDADE_PRODUTIVIDADE", "   AND E1.UF (+) = P.UF",
                "   AND E2.UF (+) = P.UF_CARTORIO", "   AND PC.ID_POSTO_COLETA (+) = P.ID_POSTO_COLETA",
                "   AND P.ID_ENTIDADE = :ID_ENTIDADE)"});
    q_->ParamByName("ID_ENTIDADE")->SetAsFloat(entidade_);
    q_->SetCachedUpdates(true);
    upd_ = std::make_unique<db::TUpdateSQL>();
    upd_->SetSQL(db::ukInsert, {"INSERT INTO QUELM_AGR.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, "
                                "CODIGO_PROPRIEDADE_RURAL, ID_ENTIDADE, NOME, TIPO_POSSE, PLANTIO_DIRETO, "
                                "POSSUI_AGRICULTURA_PRECISAO, AREA_ARRENDADA) VALUES (:ID_PROPRIEDADE_RURAL, "
                                ":\"Propriedade Rural\", :ID_ENTIDADE, :\"Nome\", :\"Tipo Posse\", :\"Plantio Direto\", "
                                ":\"Possui Agricultura Precisão\", :\"Área Arrendada\")"});
    upd_->SetSQL(db::ukModify, {"UPDATE QUELM_AGR.PROPRIEDADE_RURAL SET NOME = :\"Nome\" "
                                "WHERE ID_PROPRIEDADE_RURAL = :OLD_ID_PROPRIEDADE_RURAL"});
    q_->SetUpdateObject(upd_.get());
    q_->AfterInsert = [this](db::TDataSet* ds) {
      const double id = ProximoSequencial("QUELM_AGR.SQ_PROPRIEDADE_RURAL");
      ds->FieldByName("ID_PROPRIEDADE_RURAL")->SetAsFloat(id);
      ds->FieldByName("Propriedade Rural")->SetAsFloat(id);
      ds->FieldByName("ID_ENTIDADE")->SetAsFloat(entidade_);
      ds->FieldByName("Tipo Posse")->SetAsString("P");
      for (const char* c : {"Plantio Direto", "Possui Agricultura Precisão", "Área Arrendada"})
        ds->FieldByName(c)->SetAsFloat(0);
    };
    q_->Open();
    editor_.reset(ui::Create<TF_PropriedadeRuralDetalhe>(ui::Application));
  }
  void TearDown() override {
    editor_.reset();
    q_.reset();
    DetalheTest::TearDown();
  }
  int entidade_ = 0;
  std::unique_ptr<db::TQuery> q_;
  std::unique_ptr<db::TUpdateSQL> upd_;
  std::unique_ptr<TF_PropriedadeRuralDetalhe> editor_;
};

// The first crop of a property still being created saves the property
// first, as a savepoint of the open transaction: a commit of the detail
// form that the server refuses keeps neither, an accepted one keeps both.
TEST_F(Propriedade, TheFirstCropSavesTheNewPropertyFirstAndBothFollowTheDetailFormsCommit) {
  for (const bool recusa : {true, false}) {
    SCOPED_TRACE(recusa ? "refused commit" : "commit");
    database_.StartTransaction();  // the entity detail form's
    double id = 0;
    driver.OnModal<TF_PropriedadeRuralDetalhe>([&](TF_PropriedadeRuralDetalhe& p) {
      EXPECT_EQ(p.Caption(), "Propriedade Rural");
      EXPECT_TRUE(p.AdrockDBRadioGroup1->Enabled());
      SetText(p.DBEdit2, "FAZENDA BOA ESPERANCA");
      id = p.IdPropriedade();
      driver.OnModal<TF_PropriedadeRuralCulturaDetalhe>([&](TF_PropriedadeRuralCulturaDetalhe& c) {
        EXPECT_EQ(Conta("QUELM_AGR.PROPRIEDADE_RURAL"), 1);  // saved first
        EXPECT_EQ(c.RgPlantio->ItemIndex(), 0);
        SetText(c.DBEdit6, "101");
        ui::user::Focus(c.DBEdit2);
        EXPECT_EQ(p.Q_CulturaSafra->FieldByName("Descrição Cultura")->AsString(), "SOJA");
        SetText(c.DBEdit2, "250");
        Click(c.B_Grava);
      });
      p.PageControl1->SetActivePage(p.TabCultura);
      Click(p.BtAdicionaSafra);
      EXPECT_EQ(p.Q_CulturaSafra->RecordCount(), 1);
      Click(p.B_Grava);
    });
    editor_->NovoRegistro(q_.get());
    const db::ResultSet cultura =
        Exec("SELECT ID_PROPRIEDADE_RURAL, ID_CULTURA, SAFRA_SAFRINHA FROM QUELM_AGR.PROPRIEDADE_RURAL_CULTURA");
    ASSERT_EQ(cultura.rows.size(), 1u) << driver.Transcript();
    EXPECT_EQ(cultura.rows[0][0].AsFloat(), id);
    EXPECT_EQ(cultura.rows[0][1].AsInteger(), 11);
    EXPECT_EQ(cultura.rows[0][2].AsInteger(), 1);
    EXPECT_TRUE(database_.InTransaction());  // nothing committed by the editors
    if (recusa) sessao_.Arma(TPontoFalha::Commit);
    if (recusa) {
      EXPECT_THROW(database_.Commit(), rtl::Exception);
      database_.Rollback();
    } else {
      database_.Commit();
    }
    sessao_.Desarma(TPontoFalha::Commit);
    EXPECT_EQ(Conta("QUELM_AGR.PROPRIEDADE_RURAL"), recusa ? 0 : 1);
    EXPECT_EQ(Conta("QUELM_AGR.PROPRIEDADE_RURAL_CULTURA"), recusa ? 0 : 1);
    q_->Close();
    q_->Open();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// Crops and plots whose crop, variety or unit is not registered are still
// listed.
TEST_F(Propriedade, CropsAndPlotsWithUnregisteredCodesAreListed) {
  Exec("INSERT INTO QUELM_AGR.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, CODIGO_PROPRIEDADE_RURAL, ID_ENTIDADE, NOME, "
       "TIPO_POSSE) VALUES (70, 70, :E, 'SITIO', 'A')",
       {{"E", db::TFieldType::ftFloat, entidade_}});
  Exec("INSERT INTO QUELM_AGR.PROPRIEDADE_RURAL_CULTURA (ID_PROPRIEDADE_RURAL_CULTURA, ID_PROPRIEDADE_RURAL, "
       "ID_CULTURA, UNIDADE_PLANTIO, UNIDADE_PRODUTIVIDADE, SAFRA_SAFRINHA) VALUES (1, 70, 999, 'XX', 'YY', 0)");
  Exec("INSERT INTO QUELM_AGR.TALHAO (ID_TALHAO, ID_PROPRIEDADE_RURAL, NOME, UNIDADE_AREA) VALUES (1, 70, 'T1', 'ZZ')");
  q_->Close();
  q_->Open();
  driver.OnModal<TF_PropriedadeRuralDetalhe>([&](TF_PropriedadeRuralDetalhe& p) {
    EXPECT_EQ(p.Q_CulturaSafra->RecordCount(), 1);
    EXPECT_EQ(p.Q_CulturaSafra->FieldByName("Safra / Safrinha")->AsString(), "Safrinha");
    EXPECT_EQ(p.Q_Talhao->RecordCount(), 1);
    EXPECT_FALSE(p.AdrockDBRadioGroup1->Enabled());
    EXPECT_TRUE(p.TabArrendatario->TabVisible());
    Click(p.B_Sair);
  });
  editor_->AlteraRegistro(q_.get());
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace

namespace {

// The property's postal code from the local register: an unknown code is
// refused; a typed street is kept, the town and state always replaced.
TEST_F(Propriedade, ThePostalCodeFillsTownAndStateAndKeepsATypedStreet) {
  driver.OnModal<TF_PropriedadeRuralDetalhe>([&](TF_PropriedadeRuralDetalhe& p) {
    SetText(p.DBEdit2, "FAZENDA NOVA");
    ui::user::Focus(p.DBEdit7);
    SetText(p.DBEdit7, "99999999");
    ui::user::Focus(p.DBEdit2);  // refused
    ui::user::Focus(p.DBEdit7);
    SetText(p.DBEdit7, "13015-100");
    ui::user::Focus(p.DBEdit2);
    EXPECT_EQ(q_->FieldByName("Endereço")->AsString(), "AVENIDA ANDRADE NEVES");
    EXPECT_EQ(q_->FieldByName("Cidade")->AsString(), "CAMPINAS");
    EXPECT_EQ(q_->FieldByName("UF")->AsString(), "SP");
    q_->FieldByName("Endereço")->SetAsString("ESTRADA VELHA");
    q_->FieldByName("Cidade")->SetAsString("OUTRA");
    ui::user::Focus(p.DBEdit7);
    SetText(p.DBEdit7, "13010-000");
    ui::user::Focus(p.DBEdit2);
    EXPECT_EQ(q_->FieldByName("Endereço")->AsString(), "ESTRADA VELHA");
    EXPECT_EQ(q_->FieldByName("Cidade")->AsString(), "CAMPINAS");
    Click(p.B_Sair);
  });
  editor_->NovoRegistro(q_.get());
  ASSERT_FALSE(driver.Messages().empty()) << driver.Transcript();
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{"Cep inexistente no cadastro!"}) << driver.Transcript();
  EXPECT_EQ(Conta("QUELM_AGR.PROPRIEDADE_RURAL"), 0);
}

// Leaving the lessee's validity fills the due date from the server's date.
TEST_F(Propriedade, TheLesseesValidityGivesItsDueDate) {
  Exec("INSERT INTO QUELM_AGR.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, CODIGO_PROPRIEDADE_RURAL, ID_ENTIDADE, NOME, "
       "TIPO_POSSE) VALUES (71, 71, :E, 'SITIO', 'A')",
       {{"E", db::TFieldType::ftFloat, entidade_}});
  q_->Close();
  q_->Open();
  driver.OnModal<TF_PropriedadeRuralDetalhe>([&](TF_PropriedadeRuralDetalhe& p) {
    p.PageControl1->SetActivePage(p.TabArrendatario);
    driver.OnModal("F_PropriedadeRuralDetalheArrendatario", [&](ui::TCustomForm& f) {
      auto& a = dynamic_cast<TF_PropriedadeRuralDetalheArrendatario&>(f);
      SetText(a.DBEdit1, "6");
      ui::user::Focus(a.DBEdit2);
      SetText(a.DBEdit3, "joao arrendatario");
      Click(a.B_Grava);
    });
    Click(p.b_AdicionaArrend);
    Click(p.B_Sair);
  });
  editor_->AlteraRegistro(q_.get());
  const db::ResultSet rs = Exec(
      "SELECT DATA_VENCIMENTO, NOME_PROPRIETARIO_ARRENDATARIO, VALOR_CUSTO_CONTRATO FROM "
      "QUELM_AGR.PROPRIEDADE_RURAL_ARRENDAT WHERE ID_PROPRIEDADE_RURAL = 71");
  ASSERT_EQ(rs.rows.size(), 1u) << driver.Transcript();
  EXPECT_EQ(rtl::DateOf(rs.rows[0][0].AsDateTime()), rtl::IncMonth(rtl::DateOf(DataHoraServidor()), 6));
  EXPECT_EQ(rs.rows[0][1].AsString(), "JOAO ARRENDATARIO");
  EXPECT_EQ(rs.rows[0][2].AsFloat(), 0);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
