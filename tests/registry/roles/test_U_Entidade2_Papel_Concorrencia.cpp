// Every role form against another user: while the form is open another
// session changes the role row and commits; the form's save shows the
// library's text, writes nothing, and the save done again keeps both
// changes (the other user's column and the user's own).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/C_PesquisaGlobal.h"
#include "platform/db/dbtables.h"
#include "registry/roles/U_Entidade2_AssessorPecuario.h"
#include "registry/roles/U_Entidade2_Cooperado.h"
#include "registry/roles/U_Entidade2_Fornecedor.h"
#include "registry/roles/U_Entidade2_Funcionario.h"
#include "registry/roles/U_Entidade2_Pecuarista.h"
#include "registry/roles/U_Entidade2_Representante.h"
#include "registry/roles/U_Entidade2_Terceiro.h"
#include "registry/roles/U_Entidade2_Transportadora.h"
#include "tests/registry/roles/pessoal_fixture.h"
#include "tests/registry/roles/representante_fixture.h"

namespace {

using ui::user::Click;

const char* const kAlteradoPorOutro =
    "O registro foi alterado por outro usuário depois que você o abriu. Nada foi gravado: os dados dele foram "
    "carregados junto com as suas alterações; confira e grave novamente.";

class PapelConcorrencia : public PessoalTest {
 protected:
  void SetUp() override {
    PessoalTest::SetUp();
    RegraRe("E");
    Exec("UPDATE QUELM.CONFIG_QUELM SET CTE_VALIDA_CAD_SUBCONTRATADO = 0");
    Exec("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(1); END;");
    F_PesquisaGlobal = ui::Create<TF_PesquisaGlobal>(ui::Application);
  }
  void TearDown() override {
    rtl::FreeAndNil(F_PesquisaGlobal);
    PessoalTest::TearDown();
  }

 public:
  // Shows role form T on the open detail form, its form variable set as the
  // role box sets it.
  template <class T>
  ui::TModalResult Mostra(T*& variavel, std::function<void(TF_DetailGridBase&)> script) {
    return MostraPapel<T>([&](T& f) {
      variavel = &f;
      script(f);
    });
  }
  // The role row of the entity as this connection sees it, column by column.
  std::string Linha(const std::string& tabela, int id) {
    db::ResultSet rs =
        Exec("SELECT * FROM " + tabela + " WHERE ID_ENTIDADE = :ID ORDER BY 1", {{"ID", db::TFieldType::ftFloat, id}});
    std::string out;
    for (const auto& linha : rs.rows)
      for (const rtl::Variant& v : linha) out += rtl::VarToStr(v) + "|";
    return out;
  }
  std::string Valor(const std::string& tabela, const std::string& coluna, int id) {
    db::ResultSet rs = Exec("SELECT " + coluna + " FROM " + tabela + " WHERE ID_ENTIDADE = :ID",
                            {{"ID", db::TFieldType::ftFloat, id}});
    return rs.rows.empty() ? "<none>" : rtl::VarToStr(rs.rows[0][0]);
  }
  // What the user was told: error route and message boxes.
  std::vector<std::string> Avisos() const {
    std::vector<std::string> out = errors;
    for (const std::string& m : driver.Messages()) out.push_back(m);
    return out;
  }

  std::unique_ptr<db::Session> outroUsuario_ = db::OpenSession(params_);
};

using TMostra = std::function<ui::TModalResult(PapelConcorrencia&, std::function<void(TF_DetailGridBase&)>)>;

template <class T>
TMostra Forma(T*& variavel) {
  return [&variavel](PapelConcorrencia& t, std::function<void(TF_DetailGridBase&)> s) {
    return t.Mostra<T>(variavel, std::move(s));
  };
}

// Types `texto` into the form's control `nome` (its pages brought forward);
// an empty `saida` leaves the focus there.
void Digita(TF_DetailGridBase& f, const char* nome, const char* texto, const char* saida = "") {
  auto* c = dynamic_cast<ui::TWinControl*>(f.FindComponent(nome));
  ASSERT_NE(c, nullptr) << nome;
  MostraPaginas(c);
  ASSERT_TRUE(ui::user::SetText(c, texto)) << nome;
  if (*saida != 0) {
    auto* s = dynamic_cast<ui::TWinControl*>(f.FindComponent(saida));
    ASSERT_NE(s, nullptr) << saida;
    MostraPaginas(s);
    ui::user::Focus(s);
  }
}

struct TCasoPapel {
  const char* nome;
  const char* tabela;
  const char* tipoPessoa;
  TMostra mostra;
  std::function<void(TF_DetailGridBase&)> primeira;  // a new row, before the save that writes it
  const char* controle;                              // the user's change
  const char* texto;
  const char* saida;
  const char* coluna;  // the column it writes, and what it holds once saved
  const char* valor;
  const char* colunaOutro;  // the other user's change, committed while the form is open
  const char* valorOutro;   // as an SQL literal
};

TEST_F(PapelConcorrencia, TheSecondSaverIsToldWritesNothingAndSavingAgainKeepsBothChanges) {
  auto digita = [](const char* nome, const char* texto, const char* saida = "") {
    return [=](TF_DetailGridBase& f) { Digita(f, nome, texto, saida); };
  };
  auto pessoal = [](const char* empresa, const char* referencia) {
    return [=](TF_DetailGridBase& f) {
      Digita(f, empresa, "1");
      Digita(f, referencia, "");
    };
  };
  const TCasoPapel casos[] = {
      {"cooperative member", "QUELM_COOP.COOPERADO", "J", Forma(F_Entidade2_Cooperado), digita("dbeCodigoAntigo", "a1"),
       "dbeCodigoAntigo", "b2", "", "CODIGO_ANTIGO", "B2", "OBSERVACAO", "'DO OUTRO USUARIO'"},
      {"livestock advisor", "QUELM_PEC.ASSESSOR_PECUARIO", "J", Forma(F_Entidade2_AssessorPecuario),
       digita("DBEdit1", "3", "DBEdit2"), "DBEdit1", "4", "DBEdit2", "ID_TIPO_COMISSAO", "4",
       "ID_TIPO_FECHAMENTO_COMISSAO", "2"},
      {"cattle rancher", "QUELM_PEC.PECUARISTA", "J", Forma(F_Entidade2_Pecuarista),
       digita("dbeCNPJ", "11222333000181", "dbeCPF_CNPJ"), "dbeCNPJ", "11444777000161", "dbeCPF_CNPJ", "CNPJ",
       "11.444.777/0001-61", "NR_LOTE_INICIAL", "5"},
      {"third person", "QUELM_RH.FUNCIONARIO", "F", Forma(F_Entidade2_Terceiro),
       pessoal("dbeCODIGO_EMPRESA", "dbeREFERENCIA_NUMERICA"), "dbeNOME_PAI", "jose", "", "NOME_PAI", "JOSE",
       "NOME_MAE", "'MARIA DO OUTRO USUARIO'"},
      {"supplier", "QUELM_MAT.FORNECEDOR", "J", Forma(F_Entidade2_Fornecedor),
       digita("dbeVendedor", "jose", "dbeCNPJMatriz"), "dbeVendedor", "maria", "dbeCNPJMatriz", "NOME_VENDEDOR",
       "MARIA", "PONTUALIDADE", "3"},
      {"employee", "QUELM_RH.FUNCIONARIO", "F", Forma(F_Entidade2_Funcionario), pessoal("dbeEmpresa", "DBEdit56"),
       "DBEdit17", "ssp", "", "ORGAO_EMISSOR_RG", "SSP", "NOME_MAE", "'MARIA DO OUTRO USUARIO'"},
      {"sales representative", "QUELM_FIN.REPRESENTANTE", "J", Forma(F_Entidade2_Representante),
       digita("dbeSenhaPocket", "1234"), "dbeSenhaPocket", "5678", "", "SENHA_POCKET", "5678", "PERCENTUAL_FATURAMENTO",
       "7"},
      {"carrier", "QUELM_VEN.TRANSPORTADORA", "J", Forma(F_Entidade2_Transportadora), digita("DBEdit8", "sp"),
       "DBEdit8", "rj", "", "UF_PLACA", "RJ", "CAPACIDADE_CARGA", "12"},
  };
  for (const TCasoPapel& c : casos) {
    SCOPED_TRACE(c.nome);
    const int id =
        NovaEntidade(TEntidadeTeste().Tipo(c.tipoPessoa).Documento(*c.tipoPessoa == 'F' ? kCpfValido : kCnpjValido));
    // The row as the role form first writes it, committed as the detail form does.
    Abre(id);
    ASSERT_EQ(c.mostra(*this,
                       [&](TF_DetailGridBase& f) {
                         c.primeira(f);
                         Click(f.B_Grava);
                       }),
              ui::mrOk)
        << driver.Transcript() << ::testing::PrintToString(Avisos());
    database_.Commit();
    ASSERT_EQ(Avisos(), std::vector<std::string>{});

    Abre(id);
    std::string depoisDoOutro;
    const ui::TModalResult r = c.mostra(*this, [&](TF_DetailGridBase& f) {
      Digita(f, c.controle, c.texto, c.saida);
      outroUsuario_->Execute(std::string("UPDATE ") + c.tabela + " SET " + c.colunaOutro + " = " + c.valorOutro +
                                 " WHERE ID_ENTIDADE = " + std::to_string(id),
                             {});
      depoisDoOutro = Linha(c.tabela, id);
      Click(f.B_Grava);
      EXPECT_TRUE(f.Visible());
      EXPECT_EQ(Avisos(), std::vector<std::string>{kAlteradoPorOutro}) << driver.Transcript();
      EXPECT_EQ(Linha(c.tabela, id), depoisDoOutro);  // nothing of the refused save
      Click(f.B_Grava);                               // again, on the other user's data
    });
    EXPECT_EQ(r, ui::mrOk) << driver.Transcript();
    EXPECT_EQ(Avisos(), std::vector<std::string>{kAlteradoPorOutro});
    database_.Commit();
    db::ResultSet visto = outroUsuario_->Execute(std::string("SELECT ") + c.coluna + ", " + c.colunaOutro + " FROM " +
                                                     c.tabela + " WHERE ID_ENTIDADE = " + std::to_string(id),
                                                 {});
    ASSERT_EQ(visto.rows.size(), 1u);
    EXPECT_EQ(rtl::VarToStr(visto.rows[0][0]), c.valor);
    std::string outro = c.valorOutro;  // a literal: without its quotes
    if (outro.front() == '\'') outro = outro.substr(1, outro.size() - 2);
    EXPECT_EQ(rtl::VarToStr(visto.rows[0][1]), outro);
    EXPECT_EQ(ContaDe("QUELM_VEN.RELACIONAMENTO_ENTIDADE", id), 1);
    errors.clear();
    driver.Clear();
    form_.reset();
  }
}

}  // namespace
