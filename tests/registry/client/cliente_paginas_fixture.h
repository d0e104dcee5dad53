// The client form's pages on an open detail form: a stored client of a
// fresh entity, the form shown modally with a script, and the rows the
// pages wrote.
#pragma once

#include <functional>
#include <string>

#include "platform/db/dbtables.h"
#include "platform/ui/user.h"
#include "registry/client/U_Entidade2_Cliente.h"
#include "tests/registry/roles/papel_fixture.h"

class ClientePaginasTest : public PapelTest {
 protected:
  void SetUp() override {
    PapelTest::SetUp();
    Configura();
    Exec("UPDATE QUELM.CONFIG_QUELM SET TOTAL_ITENS_NOTA = 10, CALCULO_FATURAMENTO = 'METODO_A'");
    Exec("INSERT INTO QUELM_FIN.SITUACAO_CLIENTE (SEQUENCIAL_SITUACAO_CLIENTE, CODIGO_SITUACAO, DESCRICAO) "
         "VALUES (1, 1, 'ATIVO')");
    Exec("INSERT INTO QUELM_FIN.TIPO_CADASTRO (ID_TIPO_CADASTRO, CODIGO, DESCRICAO, PROPRIETARIO, AGENTE_VENDA) "
         "VALUES (1, '1', 'VAREJO', 0, 0)");
    Exec("INSERT INTO QUELM_FIN.TIPO_CADASTRO_USUARIO (ID_TIPO_CADASTRO, USUARIO) VALUES (1, 'quelm')");
    Exec("INSERT INTO QUELM_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (1, 'CAPITAL')");
  }
  // A stored client of a new natural person (region 1, type 1); its code.
  int NovoCliente(TEntidadeTeste e = TEntidadeTeste().Tipo("F").Documento(kCpfValido)) {
    const int id = NovaEntidade(e);
    Exec("INSERT INTO QUELM_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, TIPO_PESSOA, CGC, CEP, "
         "CEP_COBRANCA, ORIGEM, SEQUENCIAL_SITUACAO_CLIENTE, TIPO_TROCA, ESPECIE_PAGAMENTO, SEQUENCIAL_REGIAO_VENDA, "
         "ID_TIPO_CADASTRO) VALUES (:ID, :ID, 'CLIENTE TESTE', :TIPO, :DOC, '13010-000', '13010-000', 'C', 1, 'CH', "
         "'CO', 1, 1)",
         {{"ID", db::TFieldType::ftFloat, id},
          {"TIPO", db::TFieldType::ftString, e.tipo},
          {"DOC", db::TFieldType::ftString, e.documento}});
    Exec("INSERT INTO QUELM_VEN.RELACIONAMENTO_ENTIDADE (ID_RELACIONAMENTO_ENTIDADE, ID_ENTIDADE, ID_TIPO_ENTIDADE) "
         "VALUES (NEXTVAL('QUELM_VEN.SQ_RELACIONAMENTO_ENTIDADE'), :ID, :T)",
         {{"ID", db::TFieldType::ftFloat, id}, {"T", db::TFieldType::ftFloat, IdTipo(ctCliente)}});
    return id;
  }
  // Shows the client form of entity `id`; the script ends with the form
  // closed (Sair, answering No to an open row).
  void MostraCliente(int id, std::function<void(TF_Entidade2_Cliente&)> script) {
    Abre(id);
    MostraPapel<TF_Entidade2_Cliente>([script = std::move(script), this](TF_Entidade2_Cliente& f) {
      script(f);
      if (f.ModalDone()) return;
      if (f.Editando()) driver.Answer(ui::mrNo);
      ui::user::Click(f.B_Sair);
    });
  }
  // The page object of a module.
  template <class T>
  static T& Pagina(TF_Entidade2_Cliente& f, const char* nome) {
    auto* p = dynamic_cast<T*>(f.FindComponent(nome));
    if (p == nullptr) throw std::runtime_error(std::string("no page ") + nome);
    return *p;
  }
  // Rows of `sql` (a COUNT) or its first value as text ("<none>" without a row).
  int Linhas(const std::string& sql) { return static_cast<int>(Exec(sql).rows.at(0).at(0).AsInteger()); }
  std::string Valor(const std::string& sql) {
    db::ResultSet rs = Exec(sql);
    return rs.rows.empty() ? "<none>" : rtl::VarToStr(rs.rows[0][0]);
  }
  // Nothing committed since `commits` was read: no commit of the session and
  // no COMMIT among the statements sent since the last Exec.
  ::testing::AssertionResult NadaConfirmado(int commits) const {
    if (sessao_.Commits != commits) return ::testing::AssertionFailure() << sessao_.Commits - commits << " commit(s)";
    for (const std::string& s : Sent())
      if (rtl::UpperCase(s).find("COMMIT") != std::string::npos) return ::testing::AssertionFailure() << "sent: " << s;
    return ::testing::AssertionSuccess();
  }
  // The message boxes shown since the last Clear, without the close questions.
  std::vector<std::string> Caixas() const {
    std::vector<std::string> out;
    for (const std::string& m : driver.Messages())
      if (m.find("Deseja gravar os dados?") == std::string::npos &&
          m.find("Deseja gravar o registro?") == std::string::npos)
        out.push_back(m);
    return out;
  }
};
