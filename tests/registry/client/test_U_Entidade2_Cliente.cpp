// The client role form on an open detail form: a new client's defaults and
// save, the checks before posting, the update errors, the billing postal
// code and the head-office CNPJ, the close rules, the read-only and credit
// views, the region right, the attach points of the pages and the
// coordinate key filter.
#include <gtest/gtest.h>

#include <memory>

#include "framework/C_PesquisaGlobal.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "registry/client/U_Entidade2_Cliente.h"
#include "tests/host/dados_demo.h"
#include "tests/registry/roles/papel_fixture.h"
#include "tests/support/processo.h"
#include "tests/support/sessao_encaminhada.h"
#include "tests/support/sessao_falhas.h"

namespace {

using ui::user::Click;
using ui::user::SetText;

class Cliente : public PapelTest {
 protected:
  void SetUp() override {
    PapelTest::SetUp();
    Configura();
    Exec("UPDATE QUELM.CONFIG_QUELM SET TOTAL_ITENS_NOTA = 10, CALCULO_FATURAMENTO = 'METODO_A'");
    Exec(
        "INSERT INTO QUELM_FIN.SITUACAO_CLIENTE (SEQUENCIAL_SITUACAO_CLIENTE, CODIGO_SITUACAO, DESCRICAO) "
        "VALUES (1, 1, 'ATIVO')");
    Exec(
        "INSERT INTO QUELM_FIN.TIPO_CADASTRO (ID_TIPO_CADASTRO, CODIGO, DESCRICAO, PROPRIETARIO, AGENTE_VENDA) "
        "VALUES (1, '1', 'VAREJO', 0, 0), (2, '2', 'ATACADO', 1, 1), (3, '3', 'EXPORTACAO', 0, 0)");
    Exec("INSERT INTO QUELM_FIN.TIPO_CADASTRO_USUARIO (ID_TIPO_CADASTRO, USUARIO) VALUES (1, 'quelm')");
    Exec(
        "INSERT INTO QUELM_FIN.TIPO_CLIENTE (SEQUENCIAL_TIPO_CLIENTE, CODIGO_TIPO_CLIENTE, DESCRICAO) "
        "VALUES (13, 13, 'TREZE'), (14, 14, 'QUATORZE')");
  }
  // A stored client row of entity `id` (ORIGEM "C", situation 1).
  void ClienteGravado(int id, const std::string& extras = "", const std::string& valores = "") {
    Exec(
        "INSERT INTO QUELM_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, TIPO_PESSOA, CGC, CEP, "
        "CEP_COBRANCA, ORIGEM, SEQUENCIAL_SITUACAO_CLIENTE, TIPO_TROCA, ESPECIE_PAGAMENTO" +
            extras +
            ") VALUES (:ID, :ID, 'CLIENTE TESTE', 'F', '529.982.247-25', '13010-000', '13010-000', 'C', 1, 'CH', "
            "'CO'" +
            valores + ")",
        {{"ID", db::TFieldType::ftFloat, id}});
    Exec(
        "INSERT INTO QUELM_VEN.RELACIONAMENTO_ENTIDADE (ID_RELACIONAMENTO_ENTIDADE, ID_ENTIDADE, ID_TIPO_ENTIDADE) "
        "VALUES (NEXTVAL('QUELM_VEN.SQ_RELACIONAMENTO_ENTIDADE'), :ID, :T)",
        {{"ID", db::TFieldType::ftFloat, id}, {"T", db::TFieldType::ftFloat, IdTipo(ctCliente)}});
  }
  std::string ColunaCliente(int id, const std::string& coluna) {
    db::ResultSet rs = Exec("SELECT " + coluna + " FROM QUELM_FIN.CLIENTE WHERE ID_ENTIDADE = :ID",
                            {{"ID", db::TFieldType::ftFloat, id}});
    return rs.rows.empty() ? "<none>" : rtl::VarToStr(rs.rows[0][0]);
  }
  // Shows the client form of entity `id` (opened in the detail form).
  ui::TModalResult MostraCliente(int id, std::function<void(TF_Entidade2_Cliente&)> script) {
    Abre(id);
    return MostraPapel<TF_Entidade2_Cliente>(std::move(script));
  }
  static db::TField* F(TF_Entidade2_Cliente& f, const char* c) { return f.qryCliente->FieldByName(c); }
};

// A new client: its defaults, B_Grava disabled until the first change, the
// code of the entity, one relation row after two saves, and no commit of
// the form's own (the detail form's transaction holds everything).
TEST_F(Cliente, ANewClientTakesItsDefaultsAndIsSavedOnceWithItsRelation) {
  for (const char* metodo : {"METODO_C", "METODO_A"}) {
    SCOPED_TRACE(metodo);
    Exec(std::string("UPDATE QUELM.CONFIG_QUELM SET CALCULO_FATURAMENTO = '") + metodo + "'");
    const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
    const int commits = sessao_.Commits;
    MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
      EXPECT_EQ(f.qryCliente->State(), db::dsInsert);
      EXPECT_EQ(F(f, "ESPECIE_PAGAMENTO")->AsString(), "CO");
      EXPECT_EQ(F(f, "TIPO_TROCA")->AsString(), "CH");
      EXPECT_EQ(F(f, "ORIGEM")->AsString(), "C");
      for (const char* dia : {"COMPRA_SEG_HORARIO", "COMPRA_TER_HORARIO", "COMPRA_QUA_HORARIO", "COMPRA_QUI_HORARIO",
                              "COMPRA_SEX_HORARIO", "COMPRA_SAB_HORARIO"})
        EXPECT_EQ(F(f, dia)->AsFloat(), 0.333333333333333) << dia;
      EXPECT_EQ(F(f, "QUEBRA_NOTA_ITENS")->AsInteger(), std::string(metodo) == "METODO_C" ? 1 : 0);
      EXPECT_FALSE(f.B_Grava->Enabled());
      if (std::string(metodo) == "METODO_C") SetText(f.dbeRegiaoVenda, "1");
      SetText(f.DBESITUACAO, "1");
      ui::user::Focus(f.dbeContato);
      EXPECT_TRUE(f.B_Grava->Enabled());
      EXPECT_TRUE(f.GravaDados());
      f.qryCliente->Edit();
      SetText(f.dbeContato, "JOAO");
      Click(f.B_Grava);
    });
    EXPECT_EQ(ColunaCliente(id, "CODIGO_CLIENTE"), std::to_string(id));
    EXPECT_EQ(ColunaCliente(id, "CONTATO"), "JOAO");
    EXPECT_EQ(ColunaCliente(id, "COMPRA_SEG_HORARIO"), rtl::VarToStr(rtl::Variant(0.333333333333333)));
    EXPECT_EQ(Relacoes(id, ctCliente), 1);
    EXPECT_EQ(sessao_.Commits, commits);
    form_.reset();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The checks before posting, each on a new client: what is refused, with
// which message, and what the row holds afterwards.
TEST_F(Cliente, TheChecksBeforePostingRefuseOrAdjustTheRow) {
  Exec(
      "INSERT INTO QUELM_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, CODIGO_EMPRESA, ATIVA, "
      "CLASSIFICACAO) VALUES (1, '1100', 'CLIENTES', 1, 1, '1.1'), (2, '1101', 'CLIENTES SP', 1, 1, '1.1.01')");
  struct Caso {
    const char* nome;
    std::function<void(TF_Entidade2_Cliente&)> prepara;
    const char* mensagem;  // "" none
    bool grava;
    const char* coluna;  // checked after the save ("" none)
    const char* valor;
  };
  const std::vector<Caso> casos = {
      {"items equal to the configured total",
       [](TF_Entidade2_Cliente& f) {
         F(f, "QUEBRA_NOTA_ITENS")->SetValue(1);
         F(f, "TOTAL_ITENS_QUEBRA")->SetValue(10);
       },
       "", true, "TOTAL_ITENS_QUEBRA", "10"},
      {"one item more",
       [](TF_Entidade2_Cliente& f) {
         F(f, "QUEBRA_NOTA_ITENS")->SetValue(1);
         F(f, "TOTAL_ITENS_QUEBRA")->SetValue(11);
       },
       "O total de itens para quebra da Nota Fiscal não pode ultrapassar 10!", false, "", ""},
      {"freight modality 0",
       [](TF_Entidade2_Cliente& f) {
         F(f, "COBRAR_FRETE_VENDA")->SetValue(1);
         F(f, "CODIGO_MODALIDADE_FRETE")->SetValue(0);
       },
       "", true, "CODIGO_MODALIDADE_FRETE", "0"},
      {"freight modality 3",
       [](TF_Entidade2_Cliente& f) {
         F(f, "COBRAR_FRETE_VENDA")->SetValue(1);
         F(f, "CODIGO_MODALIDADE_FRETE")->SetValue(3);
       },
       "", true, "CODIGO_MODALIDADE_FRETE", "3"},
      {"freight modality 1",
       [](TF_Entidade2_Cliente& f) {
         F(f, "COBRAR_FRETE_VENDA")->SetValue(1);
         F(f, "CODIGO_MODALIDADE_FRETE")->SetValue(1);
       },
       "Atenção! Só é permitido cobrar frete para as modalidades 0 e 3.", false, "", ""},
      {"an account with children", [](TF_Entidade2_Cliente& f) { F(f, "CONTA")->SetValue("1100"); },
       "A conta contábil não é do último nível !", false, "", ""},
      {"an account of the last level", [](TF_Entidade2_Cliente& f) { F(f, "CONTA")->SetValue("1101"); }, "", true,
       "CODIGO_CONTA_CONTABIL", "2"},
      {"fixed days off",
       [](TF_Entidade2_Cliente& f) {
         F(f, "UTILIZA_DIAS_FIXOS_VENCIMENTO")->SetValue(0);
         F(f, "TIPO_DIAS_PERMITIDOS")->SetValue("M");
         F(f, "DIAS_VENCIMENTO_PERMITIDOS")->SetValue("10,20");
         F(f, "DIAS_SEMANA_PERMITIDOS")->SetValue("2,4");
       },
       "", true,
       "COALESCE(TIPO_DIAS_PERMITIDOS, '') || COALESCE(DIAS_VENCIMENTO_PERMITIDOS, '') || "
       "COALESCE(DIAS_SEMANA_PERMITIDOS, '')",
       ""},
      {"a registration type the user holds", [](TF_Entidade2_Cliente& f) { SetText(f.DBEdit20, "1"); }, "", true,
       "ID_TIPO_CADASTRO", "1"},
      {"a registration type the user does not hold", [](TF_Entidade2_Cliente& f) { SetText(f.DBEdit20, "3"); },
       "Você não possui Permissão para Alterar o Tipo Cadastro!", true, "COALESCE(ID_TIPO_CADASTRO, 0)", "0"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    driver.Clear();
    const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
    const ui::TModalResult r = MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
      SetText(f.DBESITUACAO, "1");
      caso.prepara(f);
      Click(f.B_Grava);
      if (caso.grava) return;
      EXPECT_TRUE(f.Editando());
      if (std::string(caso.nome) == "one item more") {
        EXPECT_EQ(F(f, "TOTAL_ITENS_QUEBRA")->AsInteger(), 0);
      }
      driver.Answer(ui::mrNo);
      Click(f.B_Sair);
    });
    EXPECT_EQ(r, caso.grava ? ui::mrOk : ui::mrCancel);
    std::vector<std::string> mensagens;
    for (const std::string& m : driver.Messages())
      if (m.find("Deseja gravar os dados?") == std::string::npos) mensagens.push_back(m);
    EXPECT_EQ(mensagens, caso.mensagem[0] == 0 ? std::vector<std::string>{} : std::vector<std::string>{caso.mensagem});
    EXPECT_EQ(ColunaCliente(id, "CODIGO_CLIENTE") != "<none>", caso.grava);
    if (caso.coluna[0] != 0) {
      EXPECT_EQ(ColunaCliente(id, caso.coluna), caso.valor);
    }
    form_.reset();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The update errors of the client row: the three constraints of the host
// each give their own box only; anything else the general one with the
// database's text.
TEST_F(Cliente, AnUpdateErrorShowsItsOwnMessageOnly) {
  struct Caso {
    const char* nome;
    std::function<void(TF_Entidade2_Cliente&)> prepara;
    std::string mensagem;
  };
  const std::vector<Caso> casos = {
      {"undefined exchange type", [](TF_Entidade2_Cliente& f) { F(f, "TIPO_TROCA")->Clear(); },
       "O tipo de troca não pode estar indefinido."},
      {"undefined payment species", [](TF_Entidade2_Cliente& f) { F(f, "ESPECIE_PAGAMENTO")->Clear(); },
       "A espécie de pagamento não pode estar indefinida."},
      {"another error",
       [this](TF_Entidade2_Cliente& f) {
         ui::user::Focus(f.dbeContato);
         RecusaComando("INSERT /*PRG#4358*/ INTO QUELM_FIN.CLIENTE");
       },
       "Erro durante a gravação dos dados.\rGeneral SQL error.\nORA-02290: check constraint (QUELM.TESTE) violated"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    driver.Clear();
    const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
    MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
      SetText(f.DBESITUACAO, "1");
      caso.prepara(f);
      Click(f.B_Grava);
      sessao_.Desarma();
      EXPECT_TRUE(f.Editando());
      driver.Answer(ui::mrNo);
      Click(f.B_Sair);
    });
    std::vector<std::string> mensagens = driver.Messages();
    ASSERT_FALSE(mensagens.empty()) << driver.Transcript();
    mensagens.pop_back();  // "Deseja gravar os dados?"
    EXPECT_EQ(mensagens, std::vector<std::string>{caso.mensagem}) << driver.Transcript();
    EXPECT_EQ(ColunaCliente(id, "CODIGO_CLIENTE"), "<none>");
    EXPECT_EQ(Relacoes(id, ctCliente), 0);
    form_.reset();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// Another user changed the entity's trade name in the detail form (which
// rewrote the client's copy of it) and a column of the client written
// through NVL while this user had the client open: this user's save of the
// contact is refused with the library's text and writes nothing; saving
// again keeps the other user's name and column and this user's contact.
TEST_F(Cliente, TheClientsCopyOfItsEntityIsTheEntityAsStored) {
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  ClienteGravado(id, ", NOME_FANTAZIA, IMPRIMIR_PESO_PADRAO_DANFE", ", 'BOA VISTA CARNES', 0");
  Exec("UPDATE QUELM_VEN.ENTIDADE SET FANTASIA = 'BOA VISTA CARNES' WHERE ID_ENTIDADE = :ID",
       {{"ID", db::TFieldType::ftFloat, id}});
  database_.Commit();
  std::unique_ptr<db::Session> outro = db::OpenSession(params_);
  auto coluna = [&](const char* c) {
    db::ResultSet rs = outro->Execute(
        std::string("SELECT ") + c + " FROM QUELM_FIN.CLIENTE WHERE ID_ENTIDADE = " + std::to_string(id), {});
    return rtl::VarToStr(rs.rows.at(0).at(0));
  };
  const ui::TModalResult r = MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
    const std::string onde = " WHERE ID_ENTIDADE = " + std::to_string(id);
    outro->Execute("UPDATE QUELM_VEN.ENTIDADE SET FANTASIA = 'BOA VISTA NOVA'" + onde, {});
    outro->Execute(
        "UPDATE QUELM_FIN.CLIENTE SET NOME_FANTAZIA = 'BOA VISTA NOVA', IMPRIMIR_PESO_PADRAO_DANFE = 1" + onde, {});
    SetText(f.dbeContato, "FULANO");
    ui::user::Focus(f.dbeCargoContato);
    Click(f.B_Grava);
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(coluna("CONTATO"), "");  // nothing of the refused save
    Click(f.B_Grava);
  });
  EXPECT_EQ(r, ui::mrOk) << driver.Transcript();
  std::vector<std::string> avisos = errors;
  for (const std::string& m : driver.Messages()) avisos.push_back(m);
  EXPECT_EQ(avisos, std::vector<std::string>{"O registro foi alterado por outro usuário depois que você o abriu. Nada "
                                             "foi gravado: os dados dele foram carregados junto com as suas "
                                             "alterações; confira e grave novamente."});
  database_.Commit();
  EXPECT_EQ(coluna("NOME_FANTAZIA"), "BOA VISTA NOVA");
  EXPECT_EQ(coluna("IMPRIMIR_PESO_PADRAO_DANFE"), "1");
  EXPECT_EQ(coluna("CONTATO"), "FULANO");
}

// The head-office CNPJ placeholder is refused even by a database function
// that accepts every number (the session answers "S" for it).
class SessaoCnpjAceito : public SessaoEncaminhada {
 public:
  using SessaoEncaminhada::SessaoEncaminhada;
  db::ResultSet Execute(std::string_view sql, const std::vector<db::BindValue>& binds) override {
    std::string texto(sql);
    const std::string funcao = "QUELM_MAT.CNPJ(:cnpj)";
    if (const size_t p = texto.find(funcao); p != std::string::npos)
      texto.replace(p, funcao.size(), "NVL2(:cnpj, 'S', 'S')");
    return SessaoEncaminhada::Execute(texto, binds);
  }
};

TEST_F(Cliente, TheAllNinesHeadOfficeIsRefusedWhateverTheFunctionSays) {
  SessaoCnpjAceito aceita(*session_);
  database_.SetHandle(&aceita);
  const int id = NovaEntidade(TEntidadeTeste().Documento(kCnpjValido2));
  ClienteGravado(id);
  Exec("UPDATE QUELM_FIN.CLIENTE SET TIPO_PESSOA = 'J' WHERE ID_ENTIDADE = :ID", {{"ID", db::TFieldType::ftFloat, id}});
  struct Caso {
    const char* matriz;
    bool aceita;
  };
  // A number the check digits refuse passes here: the function is the stub's.
  for (const Caso& caso : {Caso{"99.999.999/9999-99", false}, Caso{"11.111.111/1111-11", true}, Caso{"", true}}) {
    SCOPED_TRACE(caso.matriz);
    driver.Clear();
    MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
      F(f, "CGC_MATRIZ")->SetAsString(caso.matriz);
      EXPECT_EQ(f.ValidaCNPJMatriz(), caso.aceita);
      EXPECT_EQ(driver.Messages(),
                caso.aceita ? std::vector<std::string>{} : std::vector<std::string>{"CNPJ Matriz inválido! "});
      driver.Answer(ui::mrNo);
      Click(f.B_Sair);
    });
    form_.reset();
  }
  database_.SetHandle(&sessao_);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The billing postal code at the save: under the service an empty one is
// refused without a message and the addresses page shows its edit; a code
// the local table does not know, without the service, leaves the client row
// applied and the form open.
TEST_F(Cliente, TheBillingPostalCodeKeepsTheFormOpen) {
  {
    Configura({{"UTILIZA_WEBSERVICE_CEP", 1}});
    const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
    MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
      SetText(f.DBESITUACAO, "1");
      F(f, "CEP_COBRANCA")->Clear();
      Click(f.B_Grava);
      EXPECT_TRUE(driver.Messages().empty());
      EXPECT_EQ(f.PageControl1->ActivePage(), f.tsEnderecoCobranca);
      EXPECT_EQ(f.ActiveControl(), f.dbeCEP);
      driver.Answer(ui::mrNo);
      Click(f.B_Sair);
    });
    EXPECT_EQ(ColunaCliente(id, "CODIGO_CLIENTE"), "<none>");
    form_.reset();
  }
  Configura({{"UTILIZA_WEBSERVICE_CEP", 0}});
  driver.Clear();
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  const ui::TModalResult r = MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
    SetText(f.DBESITUACAO, "1");
    F(f, "CEP_COBRANCA")->SetAsString("99999-999");
    EXPECT_FALSE(f.GravaDados());
    EXPECT_EQ(driver.Messages(), std::vector<std::string>{"CEP não encontrado!"});
    Click(f.B_Grava);
    EXPECT_TRUE(f.Visible());
    Click(f.B_Sair);
  });
  EXPECT_EQ(r, ui::mrCancel);
  EXPECT_EQ(ColunaCliente(id, "CEP_COBRANCA"), "99999-999");
  EXPECT_EQ(Relacoes(id, ctCliente), 1);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The close rule of a registration type that asks for an owner and an
// agent (entities registered after 5 January 2004, read as a date also
// under a month-first format): client type 13 without an owner stays open;
// type 14 needs no owner, and an agent link marked removed counts.
TEST_F(Cliente, TheRegistrationTypeAsksForAnOwnerAndAnAgentBeforeClosing) {
  struct Caso {
    const char* nome;
    const char* cadastro;  // the entity's DATA_CADASTRO, YYYY-MM-DD
    int tipoCliente;
    bool agente;
    std::vector<std::string> avisos;
  };
  const std::vector<Caso> casos = {
      {"type 13 without an owner", "2024-01-02", 13, true, {"É necessário incluir o proprietário"}},
      {"type 14 with a removed agent link", "2024-01-02", 14, true, {}},
      {"type 14 without an agent", "2024-01-02", 14, false, {"É necessário incluir o Agente de Venda!"}},
      {"between 5 January and 1 May 2004", "2004-03-01", 13, true, {"É necessário incluir o proprietário"}},
      {"before 5 January 2004", "2004-01-03", 13, false, {}},
  };
  const std::string formato = rtl::FormatSettings.ShortDateFormat;
  rtl::FormatSettings.ShortDateFormat = "mm/dd/yyyy";
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    driver.Clear();
    const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
    Exec("UPDATE QUELM_VEN.ENTIDADE SET DATA_CADASTRO = TO_DATE(:D, 'YYYY-MM-DD') WHERE ID_ENTIDADE = :ID",
         {{"D", db::TFieldType::ftString, caso.cadastro}, {"ID", db::TFieldType::ftFloat, id}});
    ClienteGravado(id, ", ID_TIPO_CADASTRO, SEQUENCIAL_TIPO_CLIENTE", ", 2, " + std::to_string(caso.tipoCliente));
    if (caso.agente)
      Exec(
          "INSERT INTO QUELM_FIN.CLIENTE_REPRESENTANTE (ID_CLIENTE_REPRESENTANTE, CODIGO_CLIENTE, "
          "CODIGO_REPRESENTANTE, "
          "DATA_EXCLUSAO) VALUES (:ID, :ID, 1, TO_DATE('01/02/2024', 'DD/MM/YYYY'))",
          {{"ID", db::TFieldType::ftFloat, id}});
    int fechamentos = 0;
    MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
      driver.Answer(ui::mrNo);
      Click(f.B_Sair);
      ++fechamentos;
      if (f.ModalResult() != ui::mrNone) return;
      // Still open: the owner and the agent are registered and it closes.
      Exec("INSERT INTO QUELM_FIN.CLIENTE_PROPRIETARIO (ID_CLIENTE_PROPRIETARIO, CODIGO_CLIENTE) VALUES (:ID, :ID)",
           {{"ID", db::TFieldType::ftFloat, id}});
      Exec(
          "INSERT INTO QUELM_FIN.CLIENTE_REPRESENTANTE (ID_CLIENTE_REPRESENTANTE, CODIGO_CLIENTE) VALUES (:ID * 10, "
          ":ID)",
          {{"ID", db::TFieldType::ftFloat, id}});
      driver.Answer(ui::mrNo);
      Click(f.B_Sair);
      ++fechamentos;
    });
    std::vector<std::string> avisos;
    for (const std::string& m : driver.Messages())
      if (m != "Deseja gravar os dados?") avisos.push_back(m);
    EXPECT_EQ(avisos, caso.avisos);
    EXPECT_EQ(fechamentos, caso.avisos.empty() ? 1 : 2);
    form_.reset();
  }
  rtl::FormatSettings.ShortDateFormat = formato;
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// An inactive entity's client is read-only; an active entity's client is
// editable even when it did not come from this form (ORIGEM other than "C").
TEST_F(Cliente, AnInactiveEntitysClientIsReadOnly) {
  struct Caso {
    int ativa;
    const char* origem;
    bool editavel;
  };
  for (const Caso& caso : {Caso{0, "C", false}, Caso{1, "X", true}, Caso{1, "C", true}}) {
    SCOPED_TRACE(std::to_string(caso.ativa) + caso.origem);
    const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido).Ativa(caso.ativa));
    ClienteGravado(id);
    Exec("UPDATE QUELM_FIN.CLIENTE SET ORIGEM = :O WHERE ID_ENTIDADE = :ID",
         {{"O", db::TFieldType::ftString, caso.origem}, {"ID", db::TFieldType::ftFloat, id}});
    MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
      EXPECT_EQ(f.dbeContato->ReadOnly(), !caso.editavel);
      EXPECT_EQ(f.b_Setor->Enabled(), caso.editavel);
      // An existing row is in edit from the show on: saved unless inactive.
      EXPECT_EQ(f.B_Grava->Enabled(), caso.editavel);
      // A stored client's situation is not changed here.
      EXPECT_FALSE(f.DBESITUACAO->Enabled());
      EXPECT_TRUE(f.B_Sair->Enabled());
      driver.Answer(ui::mrNo);
      Click(f.B_Sair);
    });
    form_.reset();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The credit situation shown by the limit: 0 "Pendente", a positive limit
// "Aprovado", a negative one leaves what the request says.
TEST_F(Cliente, TheCreditLimitGivesTheSituationShown) {
  struct Caso {
    int limite;
    const char* situacao;
  };
  for (const Caso& caso : {Caso{0, "Pendente"}, Caso{100, "Aprovado"}, Caso{-5, "Em Avaliação"}}) {
    SCOPED_TRACE(caso.limite);
    const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
    ClienteGravado(id, ", LIMITE_CREDITO, ID_LIMITE_SOLICITACAO", ", " + std::to_string(caso.limite) + ", :ID");
    Exec(
        "INSERT INTO QUELM_FIN.LIMITE_SOLICITACAO (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, VALOR_SOLICITADO, SITUACAO) "
        "VALUES (:ID, :ID, 500, 'E')",
        {{"ID", db::TFieldType::ftFloat, id}});
    MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
      EXPECT_EQ(F(f, "INFO_SITUACAO")->AsString(), caso.situacao);
      driver.Answer(ui::mrNo);
      Click(f.B_Sair);
    });
    form_.reset();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The sales-region right: without it an existing client's region edit is
// disabled (its lookup button comes back with the editable view); a new
// client may always set its region.
TEST_F(Cliente, TheRegionOfAnExistingClientNeedsTheEmployeeRight) {
  Exec(
      "INSERT INTO QUELM_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, ALTERAR_REGIAO_VENDA) "
      "VALUES (1, 'QUELM', 'QUELM', 0)");
  const int existente = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  ClienteGravado(existente);
  MostraCliente(existente, [&](TF_Entidade2_Cliente& f) {
    EXPECT_FALSE(f.dbeRegiaoVenda->Enabled());
    EXPECT_TRUE(f.sbPesquisaRegiao->Enabled());
    driver.Answer(ui::mrNo);
    Click(f.B_Sair);
  });
  form_.reset();
  const int novo = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  MostraCliente(novo, [&](TF_Entidade2_Cliente& f) {
    EXPECT_TRUE(f.dbeRegiaoVenda->Enabled());
    EXPECT_TRUE(f.DBESITUACAO->Enabled());
    driver.Answer(ui::mrNo);
    Click(f.B_Sair);
  });
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The region lookup on a saved row (in browse) puts it into editing, takes
// the region with its name and keeps the stored situation locked; a lookup
// closed without a choice changes nothing. A route code that does not exist
// keeps the code, clears its text and warns.
TEST_F(Cliente, TheRegionLookupAndTheRouteCheck) {
  Exec(
      "INSERT INTO QUELM_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, ALTERAR_REGIAO_VENDA) "
      "VALUES (1, 'QUELM', 'QUELM', 1)");
  Exec("INSERT INTO QUELM_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (7, 'NOROESTE PAULISTA')");
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  ClienteGravado(id);
  MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
    ASSERT_TRUE(f.GravaDados());
    ASSERT_EQ(f.qryCliente->State(), db::dsBrowse);
    driver.OnModal<TF_PesquisaGlobal>([](TF_PesquisaGlobal& p) { ui::user::Key(p.DBGrid1, ui::VK_ESCAPE); });
    Click(f.sbPesquisaRegiao);
    EXPECT_EQ(f.qryCliente->State(), db::dsBrowse);
    driver.OnModal<TF_PesquisaGlobal>([](TF_PesquisaGlobal& p) {
      SetText(p.Word_Search, "noroeste");
      ui::user::Key(p.Word_Search, ui::VK_RETURN);
      Click(p.B_OK);
    });
    Click(f.sbPesquisaRegiao);
    EXPECT_EQ(f.qryCliente->State(), db::dsEdit);
    EXPECT_EQ(F(f, "SEQUENCIAL_REGIAO_VENDA")->AsInteger(), 7);
    EXPECT_EQ(F(f, "DESCRICAO_REGIAO")->AsString(), "NOROESTE PAULISTA");
    EXPECT_FALSE(f.DBESITUACAO->Enabled());
    SetText(f.edtRota, "99");
    ui::user::Focus(f.dbeContato);
    EXPECT_EQ(F(f, "ID_CIDADE_REGIAO")->AsInteger(), 99);
    EXPECT_TRUE(F(f, "DESCRICAO_CIDADE_REGIAO")->IsNull());
    Click(f.B_Grava);
  });
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{"ATENÇÃO! Rota não localizado, por favor verifique!"});
  EXPECT_EQ(ColunaCliente(id, "SEQUENCIAL_REGIAO_VENDA"), "7");
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// A page registered at an attach point: its dataset is opened by the show
// for the client, its Insert item clicks its button only while the button
// is enabled, and nothing in the read-only view.
TEST_F(Cliente, APageAtAnAttachPointIsOpenedAndItsShortcutsClickItsButtons) {
  int cliques = 0;
  RegistraPaginaCliente(
      {.nome = "teste",
       .pagina = TPaginaCliente::Ocorrencias,
       .Controles =
           [&](TF_Entidade2_Cliente& f, ui::TTabSheet& pagina) {
             auto* grade = ui::New<ui::TDBGrid>(&f, "DBGridTeste", &pagina);
             grade->SetDataSource(dynamic_cast<db::TDataSource*>(f.FindComponent("dsQ_Teste")));
             auto* b = ui::New<ui::TSpeedButton>(&f, "btnTeste", &pagina);
             b->OnClick = [&](rtl::TObject*) { ++cliques; };
           },
       .Conjuntos = {{.nome = "Q_Teste",
                      .sql = {"SELECT CODIGO_CLIENTE, RAZAO_SOCIAL FROM QUELM_FIN.CLIENTE",
                              " WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE"},
                      .parametro = "CODIGO_CLIENTE"}},
       .Atalhos = {{"DBGridTeste", "btnTeste", {{"AdicionaTeste", "Adiciona", "btnTeste", "Insert"}}}}});
  for (int ativa : {1, 0}) {
    SCOPED_TRACE(ativa);
    cliques = 0;
    const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido).Ativa(ativa));
    ClienteGravado(id);
    Abre(id);
    std::unique_ptr<TF_Entidade2_Cliente> f(ui::Create<TF_Entidade2_Cliente>(ui::Application));
    EXPECT_FALSE(f->Conjunto("Q_Teste")->Active());
    driver.OnModal<TF_Entidade2_Cliente>([&](TF_Entidade2_Cliente& f) {
      db::TQuery* q = f.Conjunto("Q_Teste");
      ASSERT_TRUE(q->Active());
      EXPECT_EQ(q->FieldByName("CODIGO_CLIENTE")->AsInteger(), id);
      auto* item = dynamic_cast<ui::TMenuItem*>(f.FindComponent("AdicionaTeste"));
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->ShortCut(), ui::TextToShortCut("Insert"));
      auto* botao = dynamic_cast<ui::TSpeedButton*>(f.FindComponent("btnTeste"));
      item->Click();
      EXPECT_EQ(cliques, ativa);
      botao->SetEnabled(false);
      item->Click();
      f.FindComponent("DBGridTeste");
      EXPECT_EQ(cliques, ativa);
      driver.Answer(ui::mrNo);
      Click(f.B_Sair);
    });
    f->ShowModal();
    form_.reset();
  }
  RemovePaginaCliente("teste");
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// A page module's share of the form: its sub-forms made with the form and
// released with it, its show steps in their order, its page change, and its
// segmentation check stopping the save.
TEST_F(Cliente, APageModuleTakesPartInTheShowThePageChangeAndTheChecks) {
  Configura({{"APROVACAO_LIMITE_CREDITO", 1}});
  Exec("UPDATE QUELM.CONFIG_QUELM SET TOTAL_ITENS_NOTA = 10");
  Exec("INSERT INTO QUELM_VEN.PARAMETROS (CODIGO_EMPRESA, OBRIG_INF_ADIC_PRE_CADASTRO) VALUES (0, 1)");
  std::vector<std::string> passos;
  auto passo = [&](const char* nome) { return [&passos, nome](TF_Entidade2_Cliente&) { passos.push_back(nome); }; };
  TModuloPagina m{.nome = "segmentacao", .pagina = TPaginaCliente::InfoComerciais};
  m.CriaSubformularios = passo("cria");
  m.LiberaSubformularios = passo("libera");
  m.Exibicao = {{TPassoExibicao::Preferencias, passo("24")},
                {TPassoExibicao::Credito, passo("10")},
                {TPassoExibicao::PainelCredito, passo("21")},
                {TPassoExibicao::Rota, passo("17")}};
  m.AoEntrar = passo("entrou");
  m.Verificacoes = {{TVerificacaoCliente::Segmentacao, [&](TF_Entidade2_Cliente&) {
                       passos.push_back("12");
                       return false;
                     }}};
  RegistraPaginaCliente(std::move(m));
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  Abre(id);
  {
    std::unique_ptr<TF_Entidade2_Cliente> f(ui::Create<TF_Entidade2_Cliente>(ui::Application));
    driver.OnModal<TF_Entidade2_Cliente>([&](TF_Entidade2_Cliente& f) {
      EXPECT_TRUE(f.TbSCredito->TabVisible());
      f.PageControl1->SelectByUser(f.TsHitorico_Bloqueio);
      f.PageControl1->SelectByUser(f.TabInfoComerciais);
      f.PageControl1->SelectByUser(f.tsDadosPessoais);
      SetText(f.DBESITUACAO, "1");
      SetText(f.DBEdit20, "1");  // the type the credit approval asks for
      ui::user::Focus(f.dbeContato);
      Click(f.B_Grava);
      EXPECT_TRUE(f.Editando());
      driver.Answer(ui::mrNo);
      Click(f.B_Sair);
    });
    f->ShowModal();
  }
  RemovePaginaCliente("segmentacao");
  EXPECT_EQ(passos, (std::vector<std::string>{"cria", "10", "17", "21", "24", "entrou", "12", "libera"}))
      << driver.Transcript();
  EXPECT_EQ(ColunaCliente(id, "CODIGO_CLIENTE"), "<none>");
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The coordinate edits take digits, one "." and a leading "-"; the clipboard
// keys pass whatever the text holds.
TEST(FiltraTeclaCoordenada, TakesDigitsOneDotAndALeadingMinus) {
  struct Caso {
    const char* texto;
    rtl::Char tecla;
    bool passa;
  };
  const Caso casos[] = {{"", '-', true},    {"12", '-', false}, {"12", '.', true}, {"1.5", '.', false},
                        {"1.5", '7', true}, {"", 'a', false},   {"1.5", 22, true}, {"1.5", 3, true},
                        {"1", 8, true},     {"1", 13, true},    {"1", ',', false}};
  for (const Caso& c : casos) {
    rtl::Char k = c.tecla;
    registry::cliente::FiltraTeclaCoordenada(c.texto, k);
    EXPECT_EQ(k != 0, c.passa) << c.texto << " " << static_cast<int>(c.tecla);
  }
}

// The demo data through the fault-injecting session.
class ClienteDemo : public DetalheTest {
 protected:
  ClienteDemo() { database_.SetHandle(&falhas_); }
  ~ClienteDemo() override { database_.SetHandle(nullptr); }
  void SetUp() override {
    DetalheTest::SetUp();
    Exec("DELETE FROM QUELM_FIN.CEP");
    Exec("DELETE FROM QUELM_FIN.CIDADE");
    Exec("DELETE FROM QUELM_FIS.PAIS");
    dados_demo::Carrega(*session_);
  }
  int Linhas(const std::string& sql) { return static_cast<int>(Exec(sql).rows.at(0).at(0).AsInteger()); }
  SessaoFalhas falhas_{*session_};
};

// The demo supplier 1002 becomes a client from the role box: its client row
// and its client relation are kept together or not at all, whichever
// statement, savepoint, rollback or commit fails.
TEST_F(ClienteDemo, BecomingAClientIsWholeAtEveryPointOfFailure) {
  auto cliente = [&] { return Linhas("SELECT COUNT(*) FROM QUELM_FIN.CLIENTE WHERE ID_ENTIDADE = 1002"); };
  auto relacao = [&] {
    return Linhas(
        "SELECT COUNT(*) FROM QUELM_VEN.RELACIONAMENTO_ENTIDADE R, QUELM_VEN.TIPO_ENTIDADE T "
        "WHERE R.ID_ENTIDADE = 1002 AND T.ID_TIPO_ENTIDADE = R.ID_TIPO_ENTIDADE "
        "AND T.CODIGO_TIPO_ENTIDADE = 1");
  };
  auto torna = [&] {
    driver.Clear();
    Abre(1002);
    driver.OnModal<TF_Entidade2_Detalhe>([&](TF_Entidade2_Detalhe& f) {
      Click(f.rbCliente);
      Click(f.bbEditTipoEntidade);
      Click(f.B_Sair);
      if (!f.ModalDone()) Click(f.B_Sair);  // the refused commit kept it open
    });
    driver.OnModal<TF_Entidade2_Cliente>([&](TF_Entidade2_Cliente& f) {
      SetText(f.DBESITUACAO, "1");
      ui::user::Focus(f.dbeContato);
      Click(f.B_Grava);
      if (f.ModalResult() != ui::mrNone) return;
      driver.Answer(ui::mrNo);  // the refused save kept it open
      Click(f.B_Sair);
    });
    form_->ShowModal();
  };
  EmCadaPontoDeFalha(falhas_, PontosDeFalha("INSERT /*PRG#4358*/ INTO QUELM_VEN.RELACIONAMENTO_ENTIDADE"), torna, [&] {
    EXPECT_FALSE(database_.InTransaction());
    EXPECT_EQ(cliente(), 0) << driver.Transcript();
    EXPECT_EQ(relacao(), 0);
  });
  errors.clear();
  torna();
  EXPECT_EQ(cliente(), 1) << driver.Transcript();
  EXPECT_EQ(relacao(), 1);
  EXPECT_EQ(Linhas("SELECT CODIGO_CLIENTE FROM QUELM_FIN.CLIENTE WHERE ID_ENTIDADE = 1002"),
            Linhas("SELECT CODIGO_ENTIDADE FROM QUELM_VEN.ENTIDADE WHERE ID_ENTIDADE = 1002"));
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// A DBA adds a column to the company's sales parameters while the clerks
// are logged in: client 1001's form, whose parameters read every column of
// them, opens before and after it without an error, with the new column,
// whatever the language of the server's messages (a session opened after
// the server speaks German).
TEST_F(ClienteDemo, TheClientFormOpensAfterAColumnIsAddedToItsSalesParameters) {
  struct Caso {
    const char* idioma;
    const char* locale;  // "": the server's own
    const char* coluna;
  };
  const Caso casos[] = {{"English", "", "PRAZO_ENTREGA"}, {"German", "de_DE.UTF-8", "PRAZO_COLETA"}};
  std::unique_ptr<db::Session> sessao;
  // The form's database goes back to the fixture's session before this one goes.
  struct Volta {
    db::TDatabase& banco;
    db::Session* antes;
    ~Volta() { banco.SetHandle(antes); }
  } volta{database_, &falhas_};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.idioma);
    if (*c.locale != '\0') {
      test_hostdb::ServerLanguage(params_, c.locale);
      sessao = db::OpenSession(params_);
      database_.SetHandle(sessao.get());
    }
    for (int vez = 1; vez <= 4; ++vez) {
      SCOPED_TRACE("opening " + std::to_string(vez));
      if (vez == 3)
        test_hostdb::ExecuteAsOwner(
            params_, std::string("ALTER TABLE quelm_ven.parametros ADD COLUMN ") + c.coluna + " numeric");
      driver.Clear();
      errors.clear();
      Abre(1001);
      bool aberto = false, comColuna = false;
      driver.OnModal<TF_Entidade2_Detalhe>([&](TF_Entidade2_Detalhe& f) {
        Click(f.rbCliente);
        Click(f.bbEditTipoEntidade);
        Click(f.B_Sair);
      });
      driver.OnModal<TF_Entidade2_Cliente>([&](TF_Entidade2_Cliente& f) {
        aberto = f.Q_ParametrosVenda->Active();
        comColuna = aberto && f.Q_ParametrosVenda->FindField(c.coluna) != nullptr;
        if (f.Editando()) driver.Answer(ui::mrNo);
        Click(f.B_Sair);
      });
      form_->ShowModal();
      EXPECT_EQ(errors, std::vector<std::string>{}) << driver.Transcript();
      EXPECT_TRUE(aberto);
      EXPECT_EQ(comColuna, vez >= 3);
    }
  }
}

}  // namespace
