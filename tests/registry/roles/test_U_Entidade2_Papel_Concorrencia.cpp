// Every role form against another user: while the form is open another
// session changes the role row and commits; the form's save shows the
// library's text, writes nothing, and the save done again keeps both
// changes (the other user's column and the user's own).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/C_PesquisaGlobal.h"
#include "platform/db/dbtables.h"
#include "platform/db/oracle_lexer.h"
#include "registry/U_ConsultaPreCadastroEntidade.h"
#include "registry/client/U_Entidade2_Cliente.h"
#include "registry/property/U_PropriedadeRuralDetalhe.h"
#include "registry/registers/U_CepCadastro.h"
#include "registry/registers/U_Tipo_Tabela.h"
#include "registry/registers/U_Unidade_Medida.h"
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
      // The other user's column is one the statement sets through an expression.
      {"cattle rancher, NVL", "QUELM_PEC.PECUARISTA", "J", Forma(F_Entidade2_Pecuarista),
       digita("dbeCNPJ", "11222333000181", "dbeCPF_CNPJ"), "dbeCNPJ", "11444777000161", "dbeCPF_CNPJ", "CNPJ",
       "11.444.777/0001-61", "PREVIDENCIA_CONTRIBUICAO", "'2'"},
      {"third person, NVL", "QUELM_RH.FUNCIONARIO", "F", Forma(F_Entidade2_Terceiro),
       pessoal("dbeCODIGO_EMPRESA", "dbeREFERENCIA_NUMERICA"), "dbeNOME_PAI", "jose", "", "NOME_PAI", "JOSE",
       "LIBERACAO_MODO", "'S'"},
      {"employee, NVL", "QUELM_RH.FUNCIONARIO", "F", Forma(F_Entidade2_Funcionario), pessoal("dbeEmpresa", "DBEdit56"),
       "DBEdit17", "ssp", "", "ORGAO_EMISSOR_RG", "SSP", "LIBERACAO_MODO", "'S'"},
      {"carrier, DECODE", "QUELM_VEN.TRANSPORTADORA", "J", Forma(F_Entidade2_Transportadora), digita("DBEdit8", "sp"),
       "DBEdit8", "rj", "", "UF_PLACA", "RJ", "TIPO_EMITENTE", "1"},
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

// The modify statements of a form and of everything it owns, by their text.
void Atualizacoes(rtl::TComponent* c, std::map<std::string, db::TUpdateSQL*>& out) {
  if (auto* u = dynamic_cast<db::TUpdateSQL*>(c))
    if (const std::string texto = u->Query(db::ukModify)->Text(); !rtl::Trim(texto).empty()) out.emplace(texto, u);
  for (int i = 0; i < c->ComponentCount(); ++i) Atualizacoes(c->Components(i), out);
}

// The columns an update statement sets from a value that names a field of
// the row (":X", not ":OLD_X"), however the value is written.
std::vector<std::string> ColunasDeCampos(const std::string& sql) {
  const std::vector<db::ora::Token> t = db::ora::Lex(sql);
  std::vector<std::string> out;
  size_t i = 0;
  int nivel = 0;
  auto topo = [&](std::string_view palavra) {
    for (; i < t.size(); ++i) {
      if (t[i].IsOp("(")) ++nivel;
      if (t[i].IsOp(")")) --nivel;
      if (nivel == 0 && t[i].IsWord(palavra)) return true;
    }
    return false;
  };
  if (!topo("SET")) return out;
  for (++i; i < t.size() && !(nivel == 0 && t[i].IsWord("WHERE"));) {
    const size_t igual = i + 1;  // "C = ..." (a column without a schema or table before it)
    if (igual >= t.size() || !t[igual].IsOp("=")) return {"<not a plain assignment at " + t[i].text + ">"};
    bool campo = false;
    for (i = igual + 1; i < t.size() && !(nivel == 0 && (t[i].IsOp(",") || t[i].IsWord("WHERE"))); ++i) {
      if (t[i].IsOp("(")) ++nivel;
      if (t[i].IsOp(")")) --nivel;
      if (t[i].type == db::ora::Tok::Bind && !rtl::SameText(rtl::Copy(t[i].text, 1, 4), "OLD_")) campo = true;
    }
    if (campo) out.push_back(rtl::UpperCase(t[igual - 1].text));  // a quoted name without its quotes
    if (i < t.size() && t[i].IsOp(",")) ++i;
  }
  return out;
}

// Every update statement of the registry's forms, the role forms and what
// they own: every column it sets from the row's fields, through any
// expression, is compared before the write, and the statement that reads
// them back under the row lock runs on the server as the forms bind it.
TEST_F(PapelConcorrencia, EveryUpdateStatementChecksEveryColumnItSetsFromTheRow) {
  const int id = NovaEntidade(TEntidadeTeste().Tipo("J").Documento(kCnpjValido));
  Abre(id);
  std::vector<std::unique_ptr<rtl::TComponent>> formas;
  auto cria = [&]<class T>(T** variavel) {
    T* f = ui::Create<T>(ui::Application);
    if (variavel) *variavel = f;
    formas.emplace_back(f);
  };
  cria(&F_Entidade2_Cliente);
  cria(&F_Entidade2_Fornecedor);
  cria(&F_Entidade2_Funcionario);
  cria(&F_Entidade2_Terceiro);
  cria(&F_Entidade2_Representante);
  cria(&F_Entidade2_Transportadora);
  cria(&F_Entidade2_Pecuarista);
  cria(&F_Entidade2_AssessorPecuario);
  cria(&F_Entidade2_Cooperado);
  cria(static_cast<TF_PropriedadeRuralDetalhe**>(nullptr));
  cria(static_cast<TF_CepCadastro**>(nullptr));
  cria(static_cast<TF_Tipo_Tabela**>(nullptr));
  cria(static_cast<TF_Unidade_Medida**>(nullptr));
  cria(static_cast<TF_ConsultaPreCadastroEntidade**>(nullptr));
  std::map<std::string, db::TUpdateSQL*> atualizacoes;
  Atualizacoes(form_.get(), atualizacoes);
  for (const auto& f : formas) Atualizacoes(f.get(), atualizacoes);
  ASSERT_FALSE(atualizacoes.empty());
  // Each dataset opened (on no row) for the types of its fields; a detail
  // once its master is.
  std::map<db::TQuery*, std::string> naoAbriu;
  for (int passo = 0; passo < 3; ++passo)
    for (const auto& [texto, upd] : atualizacoes)
      if (auto* q = dynamic_cast<db::TQuery*>(upd->DataSet()); q != nullptr && !q->Active()) {
        try {
          if (passo > 0)  // a parameter its page sets from the client row: none
            for (int i = 0; i < q->ParamCount(); ++i)
              if (!q->Params()[i]->Bound()) q->Params()[i]->Clear();
          q->Open();
        } catch (const rtl::Exception& e) {
          naoAbriu[q] = e.Message;  // its master is not open yet: the next pass
        }
      }
  std::vector<std::string> todas;
  for (const auto& [texto, upd] : atualizacoes) {
    SCOPED_TRACE(upd->Name() + ": " + texto);
    std::vector<std::string> esperadas = ColunasDeCampos(texto);
    std::vector<std::string> verificadas = db::TUpdateSQL::CheckedColumns(texto);
    for (std::string& c : verificadas) c = rtl::UpperCase(rtl::StringReplace(c, "\"", "", rtl::rfReplaceAll));
    std::sort(esperadas.begin(), esperadas.end());
    std::sort(verificadas.begin(), verificadas.end());
    EXPECT_EQ(verificadas, esperadas);
    todas.insert(todas.end(), verificadas.begin(), verificadas.end());
    const std::string leitura = db::TUpdateSQL::CheckSelect(texto);
    if (leitura.empty()) continue;
    // Bound as the forms bind it: each field's type, no value (no row).
    std::vector<db::BindValue> binds;
    for (const std::string& nome : db::ParseParamNames(leitura)) {
      const std::string campo = rtl::SameText(rtl::Copy(nome, 1, 4), "OLD_") ? rtl::Copy(nome, 5) : nome;
      const db::TField* f = upd->DataSet() ? upd->DataSet()->FindField(campo) : nullptr;
      binds.push_back({nome, f ? f->DataType() : db::TFieldType::ftString, rtl::Null});
    }
    try {
      try {
        EXPECT_EQ(Exec(leitura, binds).rows.size(), 0u);
      } catch (const rtl::Exception& e) {
        // A view the server cannot lock is read as the check reads it then.
        if (e.Message.find("ORA-03001") == std::string::npos) throw;
        EXPECT_EQ(Exec(leitura.substr(0, leitura.rfind(" FOR UPDATE")), binds).rows.size(), 0u);
      }
    } catch (const rtl::Exception& e) {
      ADD_FAILURE() << leitura << "\n"
                    << e.Message
                    << (upd->DataSet() && upd->DataSet()->Active()
                            ? ""
                            : "\n(its dataset did not open: " + naoAbriu[dynamic_cast<db::TQuery*>(upd->DataSet())] +
                                  ")");
    }
  }
  // Among them, the columns the forms write through NVL, DECODE, TRUNC and
  // TO_NUMBER.
  for (const char* c : {"PREVIDENCIA_CONTRIBUICAO", "LIBERACAO_MODO", "TIPO_EMITENTE", "IMPRIMIR_PESO_PADRAO_DANFE",
                        "INSCRICAO_ESTADUAL", "DATA_NASCIMENTO", "SAFRA_SAFRINHA", "CODIGO_SIF"})
    EXPECT_NE(std::find(todas.begin(), todas.end(), c), todas.end()) << c;
  formas.clear();
  F_Entidade2_Cliente = nullptr;
  F_Entidade2_Fornecedor = nullptr;
  F_Entidade2_Funcionario = nullptr;
  F_Entidade2_Terceiro = nullptr;
  F_Entidade2_Representante = nullptr;
  F_Entidade2_Transportadora = nullptr;
  F_Entidade2_Pecuarista = nullptr;
  F_Entidade2_AssessorPecuario = nullptr;
  F_Entidade2_Cooperado = nullptr;
}

}  // namespace
