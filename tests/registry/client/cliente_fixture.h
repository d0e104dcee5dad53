// The client form's pages on an open detail form: the catalogue rows a
// client row needs, a stored client, the client form shown modally, the
// server clock and the current company.
#pragma once

#include <functional>
#include <string>

#include "platform/db/dbtables.h"
#include "registry/client/U_Entidade2_Cliente.h"
#include "tests/registry/roles/papel_fixture.h"

class ClienteTest : public PapelTest {
 protected:
  void SetUp() override {
    PapelTest::SetUp();
    Configura();
    Exec("UPDATE QUELM.CONFIG_QUELM SET TOTAL_ITENS_NOTA = 10, CALCULO_FATURAMENTO = 'METODO_A'");
    Exec(
        "INSERT INTO QUELM_FIN.SITUACAO_CLIENTE (SEQUENCIAL_SITUACAO_CLIENTE, CODIGO_SITUACAO, DESCRICAO) "
        "VALUES (1, 1, 'ATIVO'), (2, 2, 'BLOQUEADO')");
    Exec(
        "INSERT INTO QUELM_FIN.TIPO_CADASTRO (ID_TIPO_CADASTRO, CODIGO, DESCRICAO, PROPRIETARIO, AGENTE_VENDA) "
        "VALUES (1, '1', 'VAREJO', 0, 0)");
    Exec("INSERT INTO QUELM_FIN.TIPO_CADASTRO_USUARIO (ID_TIPO_CADASTRO, USUARIO) VALUES (1, 'quelm')");
  }
  void TearDown() override {
    Exec("SELECT quelm_compat.set_sysdate(NULL)");
    PapelTest::TearDown();
  }
  // A stored client row of entity `id` (ORIGEM "C", situation 1, type 1).
  void ClienteGravado(int id, const std::string& extras = "", const std::string& valores = "") {
    Exec(
        "INSERT INTO QUELM_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, TIPO_PESSOA, CGC, CEP, "
        "CEP_COBRANCA, ORIGEM, SEQUENCIAL_SITUACAO_CLIENTE, TIPO_TROCA, ESPECIE_PAGAMENTO, ID_TIPO_CADASTRO" +
            extras +
            ") VALUES (:ID, :ID, 'CLIENTE TESTE', 'F', '529.982.247-25', '13010-000', '13010-000', 'C', 1, 'CH', "
            "'CO', 1" +
            valores + ")",
        {{"ID", db::TFieldType::ftFloat, id}});
    Exec(
        "INSERT INTO QUELM_VEN.RELACIONAMENTO_ENTIDADE (ID_RELACIONAMENTO_ENTIDADE, ID_ENTIDADE, ID_TIPO_ENTIDADE) "
        "VALUES (NEXTVAL('QUELM_VEN.SQ_RELACIONAMENTO_ENTIDADE'), :ID, :T)",
        {{"ID", db::TFieldType::ftFloat, id}, {"T", db::TFieldType::ftFloat, IdTipo(ctCliente)}});
  }
  // A stored client on a new natural person; its code.
  int NovoCliente(const std::string& extras = "", const std::string& valores = "") {
    const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
    ClienteGravado(id, extras, valores);
    return id;
  }
  int Linhas(const std::string& sql, const std::vector<db::BindValue>& binds = {}) {
    return static_cast<int>(Exec(sql, binds).rows.at(0).at(0).AsInteger());
  }
  std::string Valor(const std::string& sql) {
    db::ResultSet rs = Exec(sql);
    return rs.rows.empty() ? "<none>" : rtl::VarToStr(rs.rows[0][0]);
  }
  // Shows the client form of entity `id` (opened in the detail form).
  ui::TModalResult MostraCliente(int id, std::function<void(TF_Entidade2_Cliente&)> script) {
    Abre(id);
    return MostraPapel<TF_Entidade2_Cliente>(std::move(script));
  }
  // Leaves the form without saving.
  void Sai(TF_Entidade2_Cliente& f) {
    if (f.Editando()) driver.Answer(ui::mrNo);
    ui::user::Click(f.B_Sair);
  }
  // The server clock stands at `quando` ("2026-03-01 10:15:00").
  void Relogio(const std::string& quando) { Exec("SELECT quelm_compat.set_sysdate('" + quando + "')"); }
  void Empresa(int codigo) { Exec("SELECT quelm.pkg_quelm__set_empresa(" + std::to_string(codigo) + ")"); }
  template <class T>
  static T* C(TF_Entidade2_Cliente& f, const char* nome) {
    T* c = dynamic_cast<T*>(f.FindComponent(nome));
    EXPECT_NE(c, nullptr) << nome;
    return c;
  }
  static db::TField* F(TF_Entidade2_Cliente& f, const char* c) { return f.qryCliente->FieldByName(c); }
};
