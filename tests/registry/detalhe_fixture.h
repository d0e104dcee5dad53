// The entity detail form on a fresh host database: one configuration row,
// Brazil as the company's country, a town with two postal codes, the shared
// search form, and the fault-injecting session. Entities are written by the fixture through Entidade(...).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/C_PesquisaGlobal2.h"
#include "platform/ui/ui.h"
#include "registry/U_Entidade2_Detalhe.h"
#include "registry/U_SEFAZ.h"
#include "tests/registry/registry_fixture.h"
#include "tests/support/sessao_falhas.h"

// The documents the tests type: valid ones and the two invalid kinds.
inline constexpr const char* kCpfValido = "529.982.247-25";
inline constexpr const char* kCpfInvalido = "529.982.247-24";
inline constexpr const char* kCnpjValido = "11.222.333/0001-81";
inline constexpr const char* kCnpjValido2 = "11.444.777/0001-61";

// An entity as the fixture writes it; the setters chain
// (TEntidadeTeste().Tipo("F").Nome("JOAO")).
struct TEntidadeTeste {
  int id = 0;
  std::string tipo = "J";
  std::string nome = "ENTIDADE TESTE LTDA";
  std::string documento = kCnpjValido;
  std::string rg = "ISENTO";
  std::string numeroRg;
  std::string cep = "13010-000";
  std::string endereco = "RUA DA CONCEICAO";
  std::string numero = "100";
  std::string bairro = "CENTRO";
  std::string cidade = "CAMPINAS";
  std::string uf = "SP";
  int ativa = 1;
#define TENTIDADE_SET(Nome, campo, Tipo) \
  TEntidadeTeste& Nome(Tipo v) {          \
    campo = v;                            \
    return *this;                         \
  }
  TENTIDADE_SET(Tipo, tipo, const std::string&)
  TENTIDADE_SET(Nome, nome, const std::string&)
  TENTIDADE_SET(Documento, documento, const std::string&)
  TENTIDADE_SET(Rg, rg, const std::string&)
  TENTIDADE_SET(NumeroRg, numeroRg, const std::string&)
  TENTIDADE_SET(Cep, cep, const std::string&)
  TENTIDADE_SET(Endereco, endereco, const std::string&)
  TENTIDADE_SET(Cidade, cidade, const std::string&)
  TENTIDADE_SET(Uf, uf, const std::string&)
  TENTIDADE_SET(Ativa, ativa, int)
#undef TENTIDADE_SET
};

class DetalheTest : public RegistroTest {
 protected:
  DetalheTest() {
    database_.SetHandle(&sessao_);
    database_.SetTrace([this](const db::TraceEntry& e) { trace_.push_back(e); });
  }
  // The database lets the session go while it still exists.
  ~DetalheTest() override { database_.SetHandle(nullptr); }
  void SetUp() override {
    RegistroTest::SetUp();
    Exec("INSERT INTO QUELM_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (1, 55, 'BRASIL')");
    Exec("INSERT INTO QUELM_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (2, 595, 'PARAGUAI')");
    Exec("INSERT INTO QUELM_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF) VALUES (10, 10, 'CAMPINAS', 'SP')");
    Exec("INSERT INTO QUELM_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE, BAIRRO) "
         "VALUES ('13010-000', 'RUA DA CONCEICAO', 10, 'CENTRO')");
    Exec("INSERT INTO QUELM_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE, BAIRRO) "
         "VALUES ('13015-100', 'AVENIDA ANDRADE NEVES', 10, 'BOTAFOGO')");
    F_PesquisaGlobal2 = ui::Create<TF_PesquisaGlobal2>(ui::Application);
  }
  void TearDown() override {
    form_.reset();
    rtl::FreeAndNil(F_PesquisaGlobal2);
    RegistroTest::TearDown();
  }

  // The configuration row: the defaults below, then the given columns.
  void Configura(const std::map<std::string, int>& valores = {}) {
    std::map<std::string, rtl::Variant> c = {
        {"CODIGO_PAIS_EMPRESA", 55},    {"UTILIZA_WEBSERVICE_CEP", 0},     {"UTILIZA_TELEMARKETING", 0},
        {"OBRIGATORIEDADE_TELEFONE", 0}, {"VALIDAR_CNPJ_CPF", 1},          {"VALIDAR_INSCRICAO_ESTADUAL", 0},
        {"UTILIZA_CONTROLE_CNPJ_TEMP", 0}, {"APROVACAO_LIMITE_CREDITO", 0}, {"VALIDAR_ENDERECO_CLIENTE", 0},
        {"UTILIZA_FOLHA_PAGAMENTO", 0},
    };
    for (const auto& [k, v] : valores) c[k] = v;
    std::string colunas = "MASCARA_CNPJ, MASCARA_CPF", valoresSql = ":MASCARA_CNPJ, :MASCARA_CPF";
    std::vector<db::BindValue> binds = {{"MASCARA_CNPJ", db::TFieldType::ftString, "00\\.000\\.000\\/0000\\-00;1;_"},
                                        {"MASCARA_CPF", db::TFieldType::ftString, "000\\.000\\.000\\-00;1;_"}};
    for (const auto& [k, v] : c) {
      colunas += ", " + k;
      valoresSql += ", :" + k;
      binds.push_back({k, db::TFieldType::ftFloat, v});
    }
    Exec("DELETE FROM QUELM.CONFIG_QUELM");
    Exec("INSERT INTO QUELM.CONFIG_QUELM (" + colunas + ") VALUES (" + valoresSql + ")", binds);
  }

  // Writes an entity (committed) and gives its ID.
  int NovaEntidade(TEntidadeTeste e) {
    if (e.id == 0) e.id = ++ultimoId_;
    Exec("INSERT INTO QUELM_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, TIPO_ENTIDADE, CPF_CNPJ, RG_INSCRICAO, "
         "NUMERO_RG, CEP, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, ATIVA, APROVACAO, DOCUMENTO_TEMPORARIO, ID_PAIS, "
         "DATA_CADASTRO, USUARIO) VALUES (:ID, :ID, :NOME, :TIPO, :DOC, :RG, :NRG, :CEP, :ENDERECO, :NUMERO, :BAIRRO, "
         ":CIDADE, :UF, :ATIVA, 'S', 0, 1, TO_DATE('02/01/2024', 'DD/MM/YYYY'), 'QUELM')",
         {{"ID", db::TFieldType::ftFloat, e.id},
          {"NOME", db::TFieldType::ftString, e.nome},
          {"TIPO", db::TFieldType::ftString, e.tipo},
          {"DOC", db::TFieldType::ftString, e.documento},
          {"RG", db::TFieldType::ftString, e.rg},
          {"NRG", db::TFieldType::ftString, e.numeroRg},
          {"CEP", db::TFieldType::ftString, e.cep},
          {"ENDERECO", db::TFieldType::ftString, e.endereco},
          {"NUMERO", db::TFieldType::ftString, e.numero},
          {"BAIRRO", db::TFieldType::ftString, e.bairro},
          {"CIDADE", db::TFieldType::ftString, e.cidade},
          {"UF", db::TFieldType::ftString, e.uf},
          {"ATIVA", db::TFieldType::ftFloat, e.ativa}});
    return e.id;
  }
  // One column of an entity as the database holds it (Null without the row).
  rtl::Variant Coluna(int id, const std::string& coluna) {
    db::ResultSet rs = Exec("SELECT " + coluna + " FROM QUELM_VEN.ENTIDADE WHERE ID_ENTIDADE = :ID",
                            {{"ID", db::TFieldType::ftFloat, id}});
    return rs.rows.empty() ? rtl::Null : rs.rows[0][0];
  }
  // Every row of the tables the form writes, as text: two pictures are equal
  // when the database holds the same.
  std::string Retrato() {
    std::string out;
    for (const char* t : {"QUELM_VEN.ENTIDADE ORDER BY ID_ENTIDADE", "QUELM_VEN.ENTIDADE_EMAIL ORDER BY ID_ENTIDADE_EMAIL",
                          "QUELM_VEN.TELEFONE_ENTIDADE ORDER BY ID_TELEFONE_ENTIDADE",
                          "QUELM_VEN.RELACIONAMENTO_ENTIDADE ORDER BY ID_RELACIONAMENTO_ENTIDADE",
                          "QUELM_FIN.CLIENTE ORDER BY CODIGO_CLIENTE", "QUELM_MAT.FORNECEDOR ORDER BY CODIGO_FORNECEDOR",
                          "QUELM_FIN.CEP ORDER BY CEP", "QUELM_FIN.CIDADE ORDER BY ID_CIDADE"}) {
      out += std::string(t) + "\n";
      for (const auto& linha : Exec(std::string("SELECT * FROM ") + t).rows) {
        for (const rtl::Variant& v : linha) out += rtl::VarToStr(v) + "|";
        out += "\n";
      }
    }
    return out;
  }
  int Conta(const std::string& tabela) {
    return static_cast<int>(Exec("SELECT COUNT(*) FROM " + tabela).rows.at(0).at(0).AsInteger());
  }

  // The detail form, prepared as the registry list does it.
  TF_Entidade2_Detalhe& Abre(int id) {
    form_.reset(ui::Create<TF_Entidade2_Detalhe>(ui::Application));
    form_->PreparaDetalhe(id, id == 0);
    form_->situacao = id == 0 ? "N" : "A";
    return *form_;
  }
  // Shows the prepared form modally, running `script` on it.
  ui::TModalResult Mostra(std::function<void(TF_Entidade2_Detalhe&)> script) {
    driver.OnModal<TF_Entidade2_Detalhe>(std::move(script));
    return form_->ShowModal();
  }
  // The message boxes shown, as the driver records them.
  std::vector<std::string> Mensagens() const {
    std::vector<std::string> out;
    for (const ui::TShownDialog& d : driver.Shown())
      if (d.Kind == ui::TDialogKind::Message) out.push_back(d.Str());
    return out;
  }
  // The new-entity dialog of the taxpayer registry, closed without a query.
  void SefazFechada() {
    driver.OnModal<TF_SEFAZ>([](TF_SEFAZ& f) { ui::user::Close(&f); });
  }

  // A statement holding `trecho` is refused by a check constraint while armed.
  void RecusaComando(const std::string& trecho) {
    sessao_.Arma(TFalha{TPontoFalha::Comando, trecho, 0, RestricaoVioladaTeste()});
  }

  SessaoFalhas sessao_{*session_};
  std::unique_ptr<TF_Entidade2_Detalhe> form_;
  int ultimoId_ = 9000;
};
