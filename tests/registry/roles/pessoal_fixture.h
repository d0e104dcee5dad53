// The personnel role forms on an open detail form: two companies, the
// payroll lookups the checks read, and helpers for personnel rows.
#pragma once

#include <string>
#include <vector>

#include "tests/registry/roles/papel_fixture.h"

class PessoalTest : public PapelTest {
 protected:
  void SetUp() override {
    PapelTest::SetUp();
    Configura();
    Exec("INSERT INTO QUELM_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'FRIGORIFICO UM LTDA', "
         "'11.222.333/0001-81')");
    Exec("INSERT INTO QUELM_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (2, 'FRIGORIFICO DOIS LTDA', "
         "'11.444.777/0001-61')");
    Exec("INSERT INTO QUELM_RH.OCORRENCIA_SEFIP (ID_OCORRENCIA_SEFIP, CODIGO_OCORRENCIA_SEFIP, DESCRICAO) "
         "VALUES (7, '01', 'SEM EXPOSICAO')");
    Exec("INSERT INTO QUELM_RH.NACIONALIDADE (ID_NACIONALIDADE, CODIGO_NACIONALIDADE, DESCRICAO) "
         "VALUES (1, '10', 'BRASILEIRO')");
    Exec("INSERT INTO QUELM_RH.ESTADO_CIVIL (ID_ESTADO_CIVIL, CODIGO_ESTADO_CIVIL, DESCRICAO) "
         "VALUES (1, '1', 'SOLTEIRO')");
    Exec("INSERT INTO QUELM_MAT.ESTADO (UF, NOME) VALUES ('SP', 'SAO PAULO')");
  }
  // Sets the configuration's CODIGO_RE_FUNCIONARIO ("E", "R", other).
  void RegraRe(const std::string& regra) {
    Exec("UPDATE QUELM.CONFIG_QUELM SET CODIGO_RE_FUNCIONARIO = :R", {{"R", db::TFieldType::ftString, regra}});
  }
  // A personnel row written as another program would (CODIGO_RE the key
  // unless given).
  void Pessoal(int codigo, int entidade, int empresa, const std::string& tipo, const std::string& situacao,
               int re = 0, int referencia = 0) {
    Exec("INSERT INTO QUELM_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, CODIGO_EMPRESA, TIPO, SITUACAO, NOME, "
         "CODIGO_RE, REFERENCIA_NUMERICA, DATA_DEMISSAO) VALUES (:C, :E, :EMP, :T, :S, 'PESSOA', :RE, :REF, "
         "CASE WHEN :S2 = 'D' THEN TO_DATE('01/01/2023', 'DD/MM/YYYY') END)",
         {{"C", db::TFieldType::ftFloat, codigo},
          {"E", db::TFieldType::ftFloat, entidade},
          {"EMP", db::TFieldType::ftFloat, empresa},
          {"T", db::TFieldType::ftString, tipo},
          {"S", db::TFieldType::ftString, situacao},
          {"RE", db::TFieldType::ftFloat, re == 0 ? codigo : re},
          {"REF", db::TFieldType::ftFloat, referencia == 0 ? rtl::Null : rtl::Variant(referencia)},
          {"S2", db::TFieldType::ftString, situacao}});
  }
  // The role registered, as the detail form's save does it.
  void Registra(int entidade, int codigo) {
    Exec("INSERT INTO QUELM_VEN.RELACIONAMENTO_ENTIDADE (ID_RELACIONAMENTO_ENTIDADE, ID_ENTIDADE, ID_TIPO_ENTIDADE) "
         "VALUES (:R, :E, :T)",
         {{"R", db::TFieldType::ftFloat, entidade * 100 + codigo},
          {"E", db::TFieldType::ftFloat, entidade},
          {"T", db::TFieldType::ftFloat, IdTipo(codigo)}});
  }
  // The session user's rights on the roles of these codes.
  void Direitos(const std::vector<int>& codigos) {
    Exec("INSERT INTO QUELM_VEN.SETUP_ENTIDADE (ID_SETUP_ENTIDADE, USERNAME) VALUES (1, 'quelm')");
    for (int c : codigos)
      Exec("INSERT INTO QUELM_VEN.ITEM_SETUP_ENTIDADE (ID_SETUP_ENTIDADE, ID_TIPO_ENTIDADE, PERMISSAO_CADASTRO, "
           "PERMISSAO_APROVACAO, PERMISSAO_FULL, ALTERA_CPF_CNPJ) VALUES (1, :T, 1, 0, 0, 1)",
           {{"T", db::TFieldType::ftFloat, IdTipo(c)}});
  }
  // One column of the entity's personnel row of that kind ("<none>" without it).
  std::string Campo(int entidade, const std::string& tipo, const std::string& coluna) {
    db::ResultSet rs = Exec("SELECT " + coluna + " FROM QUELM_RH.FUNCIONARIO WHERE ID_ENTIDADE = :E AND TIPO = :T "
                            "ORDER BY CODIGO_FUNCIONARIO DESC",
                            {{"E", db::TFieldType::ftFloat, entidade}, {"T", db::TFieldType::ftString, tipo}});
    return rs.rows.empty() ? "<none>" : rtl::VarToStr(rs.rows[0][0]);
  }
  double Sequencia(const std::string& nome) {
    return Exec("SELECT " + nome + ".NEXTVAL FROM DUAL").rows.at(0).at(0).AsFloat();
  }
};
