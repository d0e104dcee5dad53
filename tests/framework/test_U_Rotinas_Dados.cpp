// The global data routines on the host schema.
#include <gtest/gtest.h>

#include <exception>

#include "framework/U_Rotinas.h"
#include "platform/print/picture.h"
#include "platform/ui/forms.h"
#include "platform/ui/testdriver.h"
#include "tests/framework/banco_fixture.h"
#include "tests/framework/imagens.h"

namespace {

using db::BindValue;
using db::TFieldType;

class Dados : public BancoTest {
 protected:
  void SetUp() override { ui::Application->SetDialogDriver(&dialogs_); }
  void TearDown() override { ui::Application->SetDialogDriver(nullptr); }
  void Empresa(int codigo, const char* razao, const char* ramo = nullptr) {
    Exec("INSERT INTO QUELM_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, RAMO_ATIVIDADE) VALUES (:C, :R, :A)",
         {{"C", TFieldType::ftFloat, codigo},
          {"R", TFieldType::ftString, razao == nullptr ? rtl::Null : rtl::Variant(razao)},
          {"A", TFieldType::ftString, ramo == nullptr ? rtl::Null : rtl::Variant(ramo)}});
  }
  void SetEmpresaSessao(int codigo) {
    Exec("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(:E); END;", {{"E", TFieldType::ftFloat, codigo}});
  }
  ui::TScriptedDialogDriver dialogs_;
};

TEST_F(Dados, PegaCampoSendsOneLineWithoutConditionAndTwoWithIt) {
  Empresa(1, "Frigorífico Um", "Abate");
  Empresa(2, "Frigorífico Dois", "Desossa");
  EXPECT_EQ(PegaCampo("QUELM_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 2).AsString(), "Frigorífico Dois");
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(Sent()[0], "SELECT RAZAO_SOCIAL FROM QUELM_FIS.EMPRESA WHERE CODIGO_EMPRESA = :1\r\n");
  trace_.clear();

  EXPECT_EQ(PegaCampo("QUELM_FIS.Empresa", "Ramo_Atividade", "Codigo_Empresa", "ramo_atividade like 'Ab%'", 1)
                .AsString(),
            "Abate");
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(Sent()[0],
            "SELECT Ramo_Atividade FROM QUELM_FIS.Empresa WHERE Codigo_Empresa = :1\r\n"
            "AND (ramo_atividade like 'Ab%')\r\n");
  // The condition filters the row out.
  EXPECT_TRUE(PegaCampo("QUELM_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "codigo_empresa > 5", 1).IsNull());
}

TEST_F(Dados, PegaCampoBindsTheKeyAsText) {
  Empresa(1, "Um");
  Exec("UPDATE QUELM_FIS.EMPRESA SET CGC = '12345678000195' WHERE CODIGO_EMPRESA = 1");
  // A number key becomes its text, which a text column matches.
  EXPECT_EQ(PegaCampo("QUELM_FIS.EMPRESA", "RAZAO_SOCIAL", "CGC", "", 12345678000195.0).AsString(), "Um");
  EXPECT_EQ(PegaCampo("QUELM_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", "1").AsString(), "Um");
  // A key that looks like SQL is a value like any other.
  EXPECT_TRUE(PegaCampo("QUELM_FIS.EMPRESA", "RAZAO_SOCIAL", "RAZAO_SOCIAL", "", "x' OR '1'='1").IsNull());
}

TEST_F(Dados, PegaCampoOfANullColumnIsNullAsWithoutARow) {
  Empresa(3, nullptr);
  EXPECT_TRUE(PegaCampo("QUELM_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 3).IsNull());
  EXPECT_TRUE(PegaCampo("QUELM_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 99).IsNull());
}

TEST_F(Dados, NamesThatAreNoPlainIdentifiersAreRefusedBeforeTheDatabase) {
  struct Nomes {
    const char* tabela;
    const char* campo;
    const char* chave;
  };
  const Nomes rows[] = {
      {"QUELM_FIS.EMPRESA; DROP TABLE X", "RAZAO_SOCIAL", "CODIGO_EMPRESA"},
      {"QUELM_FIS.EMPRESA", "RAZAO_SOCIAL FROM DUAL --", "CODIGO_EMPRESA"},
      {"QUELM_FIS.EMPRESA", "RAZAO_SOCIAL", "1=1 OR CODIGO_EMPRESA"},
      {"", "RAZAO_SOCIAL", "CODIGO_EMPRESA"},
      {"QUELM_FIS..EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA"},
      {"QUELM_FIS.EMPRESA", "", "CODIGO_EMPRESA"},
      {"QUELM_FIS.EMPRESA", "RAZAO_SOCIAL,", "CODIGO_EMPRESA"},
      {"QUELM_FIS.EMPRESA", "RAZAO_SOCIAL", "\"CODIGO_EMPRESA\""},
  };
  for (const Nomes& n : rows) {
    EXPECT_THROW(PegaCampo(n.tabela, n.campo, n.chave, "", 1), rtl::Exception) << n.tabela << " " << n.campo;
    EXPECT_THROW(PegaRegistro(n.tabela, n.campo, n.chave, "", 1), rtl::Exception) << n.tabela << " " << n.campo;
  }
  EXPECT_THROW(PegaConfig("CONTA FROM QUELM.CONFIG_QUELM --"), rtl::Exception);
  EXPECT_TRUE(trace_.empty());
}

TEST_F(Dados, PegaRegistroGivesTheRowAsTextParameters) {
  Empresa(5, "Frigorífico Cinco", nullptr);
  Exec("UPDATE QUELM_FIS.EMPRESA SET UF = 'SP' WHERE CODIGO_EMPRESA = 5");
  std::unique_ptr<db::TParams> p =
      PegaRegistro("QUELM_FIS.EMPRESA", "CODIGO_EMPRESA, RAZAO_SOCIAL, RAMO_ATIVIDADE, UF", "CODIGO_EMPRESA", "", 5.0);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->Count(), 4);
  const char* nomes[] = {"CODIGO_EMPRESA", "RAZAO_SOCIAL", "RAMO_ATIVIDADE", "UF"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(p->Items(i)->Name(), nomes[i]);
    EXPECT_EQ(p->Items(i)->ParamType(), db::ptInputOutput);
  }
  EXPECT_EQ(p->Items(0)->DataType(), TFieldType::ftFloat);
  EXPECT_EQ(p->Items(1)->DataType(), TFieldType::ftString);
  EXPECT_EQ(p->Items(0)->Value().Type(), rtl::VarType::String);
  EXPECT_EQ(p->Items(0)->AsString(), "5");
  EXPECT_EQ(p->Items(1)->AsString(), "Frigorífico Cinco");
  EXPECT_EQ(p->Items(2)->Value().Type(), rtl::VarType::String);  // Null reads as the empty text
  EXPECT_EQ(p->Items(2)->AsString(), "");
  EXPECT_EQ(p->Items(3)->AsString(), "SP");

  EXPECT_EQ(PegaRegistro("QUELM_FIS.EMPRESA", "*", "CODIGO_EMPRESA", "", 6), nullptr);
}

TEST_F(Dados, PegaConfigReadsTheOneRow) {
  EXPECT_TRUE(PegaConfig("calculo_faturamento").IsNull());  // no row
  Exec("INSERT INTO QUELM.CONFIG_QUELM (CALCULO_FATURAMENTO, CONTROLA_FORMULARIO) VALUES ('METODO_C', 1)");
  EXPECT_EQ(PegaConfig("calculo_faturamento").AsString(), "METODO_C");
  EXPECT_EQ(PegaConfig("CONTROLA_FORMULARIO").AsInteger(), 1);
  EXPECT_TRUE(PegaConfig("MASCARA_CNPJ").IsNull());
  EXPECT_EQ(Sent().back(), "SELECT MASCARA_CNPJ FROM QUELM.CONFIG_QUELM\r\n");
}

TEST_F(Dados, EmpresaAtualFollowsSetEmpresa) {
  EXPECT_EQ(EmpresaAtual().AsInteger(), 0);  // not set yet
  SetEmpresaSessao(7);
  const rtl::Variant e = EmpresaAtual();
  EXPECT_EQ(e.Type(), rtl::VarType::Integer);
  EXPECT_EQ(e.AsInteger(), 7);
}

TEST_F(Dados, UsuarioAtualIsTheLoginUser) { EXPECT_EQ(UsuarioAtual(), rtl::UpperCase(params_.user)); }

TEST_F(Dados, NomeEmpresa) {
  Empresa(4, "Frigorífico São João Ltda");
  EXPECT_EQ(NomeEmpresa(4), "FRIGORÍFICO SÃO JOÃO LTDA");
  EXPECT_EQ(NomeEmpresa(40), "");
  trace_.clear();
  EXPECT_EQ(NomeEmpresa(0), "<Todas>");
  EXPECT_EQ(NomeEmpresa(-3), "<Todas>");
  EXPECT_TRUE(trace_.empty());
}

TEST_F(Dados, RamoAtividadeEmpresa) {
  Empresa(1, "Um", "Abate de bovinos");
  EXPECT_EQ(RamoAtividadeEmpresa(1), "Abate de bovinos");
  EXPECT_EQ(RamoAtividadeEmpresa(2), "");
}

TEST_F(Dados, LogotipoEmpresaOfTheCurrentCompany) {
  SetEmpresaSessao(1);
  EXPECT_EQ(LogotipoEmpresa(), nullptr);  // no company row
  Empresa(1, "Um");
  EXPECT_EQ(LogotipoEmpresa(), nullptr);  // no logo
  Exec("UPDATE QUELM_FIS.EMPRESA SET LOGOTIPO = :L WHERE CODIGO_EMPRESA = 1",
       {{"L", TFieldType::ftBlob, imagens::Bmp24(5, 3)}});
  std::unique_ptr<prn::TPicture> logo = LogotipoEmpresa();
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->Width(), 5);
  EXPECT_EQ(logo->Height(), 3);
  Exec("UPDATE QUELM_FIS.EMPRESA SET LOGOTIPO = :L WHERE CODIGO_EMPRESA = 1",
       {{"L", TFieldType::ftBlob, std::string("not a picture")}});
  EXPECT_EQ(LogotipoEmpresa(), nullptr);
}

TEST_F(Dados, ProximoSequencialOfATrimmedName) {
  EXPECT_EQ(ProximoSequencial("  QUELM.SQ_PREFERENCIA_USUARIO "), 1);
  EXPECT_EQ(ProximoSequencial("quelm.sq_preferencia_usuario"), 2);
  EXPECT_EQ(Sent().back(), "SELECT quelm.sq_preferencia_usuario.NEXTVAL SEQUENCIAL FROM DUAL\r\n");
}

// The routine's own message, with the database's error kept inside it.
TEST_F(Dados, ProximoSequencialOfAMissingSequence) {
  try {
    ProximoSequencial(" QUELM.SQ_NAO_EXISTE ");
    FAIL() << "no exception";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message, "Sequence QUELM.SQ_NAO_EXISTE não existe!");
    try {
      std::rethrow_if_nested(e);
      FAIL() << "the database's error is not kept";
    } catch (const db::EDatabaseError& inner) {
      EXPECT_NE(inner.Message.find("ORA-"), std::string::npos) << inner.Message;
    }
  }
  // A name that is no identifier never reaches the database.
  EXPECT_THROW(ProximoSequencial("DUAL; DELETE X"), rtl::Exception);
  EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(Dados, DataHoraServidorIsTheServerClock) {
  const rtl::TDateTime momento = rtl::EncodeDateTime(2024, 3, 15, 10, 20, 30, 0);
  test_hostdb::SetSysdate(params_, momento);
  EXPECT_DOUBLE_EQ(DataHoraServidor(), momento);
  EXPECT_EQ(Sent().back(), "SELECT SYSDATE \"Data\" FROM DUAL\r\n");
}

TEST_F(Dados, PossuiRoleOfTheSessionUser) {
  EXPECT_TRUE(PossuiRole("QUELM_USER"));
  EXPECT_FALSE(PossuiRole("quelm_user"));  // role names are upper case in the dictionary
  EXPECT_FALSE(PossuiRole("PG_MONITOR"));
  EXPECT_FALSE(PossuiRole("X') OR ('1'='1"));
  ASSERT_FALSE(trace_.empty());
  EXPECT_EQ(rtl::Pos("X')", trace_.back().oracleSql), 0);
}

TEST_F(Dados, CategoriaPedidoAtiva) {
  Exec("INSERT INTO QUELM_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, ATIVA) VALUES (1, 1)");
  Exec("INSERT INTO QUELM_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, ATIVA) VALUES (2, 0)");
  EXPECT_TRUE(CategoriaPedidoAtiva(0));
  EXPECT_TRUE(trace_.empty());  // 0 needs no query
  EXPECT_TRUE(CategoriaPedidoAtiva(1));
  EXPECT_TRUE(dialogs_.Shown().empty());
  EXPECT_FALSE(CategoriaPedidoAtiva(2));
  EXPECT_FALSE(CategoriaPedidoAtiva(3));
  ASSERT_EQ(dialogs_.Shown().size(), 2u);
  EXPECT_EQ(dialogs_.Shown()[0].Text, "Atenção! Esta categoria está desativada!");
  EXPECT_EQ(dialogs_.Shown()[0].Caption, "Atenção");
  EXPECT_EQ(dialogs_.Shown()[0].Icon, ui::TMessageIcon::Error);
  EXPECT_EQ(dialogs_.Shown()[1].Text, "Categoria não cadastrada!");
  EXPECT_EQ(dialogs_.Shown()[1].Caption, "Atenção");
  EXPECT_EQ(dialogs_.Shown()[1].Icon, ui::TMessageIcon::Warning);
}

TEST_F(Dados, LayoutExportacaoAtivo) {
  Exec("INSERT INTO QUELM_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, ATIVO) VALUES (1, 1)");
  Exec("INSERT INTO QUELM_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, ATIVO) VALUES (2, 0)");
  Exec("INSERT INTO QUELM_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, ATIVO) VALUES (3, NULL)");
  EXPECT_EQ(LayoutExportacaoAtivo(1), 1);
  EXPECT_EQ(LayoutExportacaoAtivo(2), 0);
  EXPECT_EQ(LayoutExportacaoAtivo(3), 0);
  EXPECT_EQ(LayoutExportacaoAtivo(4), 0);
}

TEST_F(Dados, ParametrosSessaoBDEReadsInOrderAndDeletes) {
  const char* rows[][3] = {
      {"*BDE*LANGUAGE", "2", "2"},
      {"*BDE*DEFAULT COMPANY", "7", "1"},
      {"*BDE*PASSWORD", "s3gr3d0", "3"},
      {"*BDE*X*BDE*Y", "dois", "4"},     // both occurrences go
      {"X*BDE*LANGUAGE", "3", "0"},      // does not begin with *BDE*
      {"*bde*LANGUAGE", "3", "0"},
      {"*BDE*LANGUAGE", "1", "5"},       // same name again: a second line
  };
  for (const auto& r : rows)
    Exec("INSERT INTO QUELM.QUELM_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:N, :C, :V)",
         {{"N", TFieldType::ftString, r[0]}, {"C", TFieldType::ftString, r[1]},
          {"V", TFieldType::ftFloat, rtl::StrToFloat(r[2])}});
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const std::string texto = ParametrosSessaoBDE();
  const std::string out = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(texto, "DEFAULT COMPANY=7\r\nLANGUAGE=2\r\nPASSWORD=s3gr3d0\r\nXY=dois\r\nLANGUAGE=1\r\n");
  EXPECT_EQ(out.find("s3gr3d0"), std::string::npos);  // nothing shows the values
  EXPECT_TRUE(dialogs_.Shown().empty());
  ASSERT_EQ(Sent().size(), 2u);
  EXPECT_EQ(Sent()[1], "delete quelm.quelm_session where name like '*BDE*%'\r\n");
  db::ResultSet left = Exec("SELECT NAME FROM QUELM.QUELM_SESSION ORDER BY NAME");
  ASSERT_EQ(left.rows.size(), 2u);
  EXPECT_EQ(left.rows[0][0].AsString(), "*bde*LANGUAGE");
  EXPECT_EQ(left.rows[1][0].AsString(), "X*BDE*LANGUAGE");
}

TEST_F(Dados, ParametrosSessaoBDEWithoutRowsStillDeletes) {
  EXPECT_EQ(ParametrosSessaoBDE(), "");
  ASSERT_EQ(Sent().size(), 2u);
  EXPECT_EQ(Sent()[1], "delete quelm.quelm_session where name like '*BDE*%'\r\n");
}

}  // namespace
