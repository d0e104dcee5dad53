// A host certificate form over an in-memory database session, for tests of
// the host form and of the certificate layouts: the session answers the
// form's statements (invoice, company defaults, certificate rows, company
// switch and data) and the layouts' (products, company 3, configuration)
// from the fixture's values, and records every statement with its binds.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/U_Nota_Avulsa.h"
#include "host/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"
#include "platform/db/dbtables.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/sysutils.h"

namespace certtest {

// One row of the certificate (Q_Relatorio).
struct Linha {
  std::string Descricao = "CARNE BOVINA";
  double Peso = 10.0;
  double Quantidade = 2.0;
  std::string Volume = "CX";
  std::string Consignatario = "MERCADO CENTRAL LTDA";
  std::string Destino = "CAMPINAS - SP";
  std::string Notas = "1001";
  std::string Remetente = "FRIGORIFICO MODELO LTDA";
  std::string Embarcador = "FRIGORIFICO MODELO LTDA";
  std::string PontoEmbarque = "BAURU - SP";
  std::string Cidade = "BAURU";
  std::string Marca = " ";
  std::string Estabelecimento = "FRIGORIFICO MODELO";
  std::string Sif = "1234";
  double Produto = 501;
};

struct Call {
  std::string sql;
  std::vector<db::BindValue> binds;
  rtl::Variant Bind(std::string_view name) const {
    for (const auto& b : binds)
      if (rtl::SameText(b.name, name)) return b.value;
    return rtl::Unassigned;
  }
};

class HostSession : public db::Session {
 public:
  // The data the statements answer with.
  std::vector<Linha> Linhas;
  std::vector<double> Comestivel = {1};  // COMESTIVEL rows of the product check
  // When set: the product check's rows by the SEQUENCIAL_NOTA_SAIDA it binds
  // (none for another value).
  std::map<double, std::vector<double>> ComestivelPorSequencial;
  std::optional<std::string> RazaoSocialEmpresa3 = "EMPRESA TRES LTDA";
  std::optional<std::string> CalculoFaturamento;  // Null when unset
  std::optional<double> ImprimeDados = 0;         // IMPRIME_DADOS_CERTIFICADO; no row when unset
  std::string NomeEmpresa = "FRIGORIFICO MODELO LTDA";
  std::string CidadeEmpresa = "BAURU - SP";
  double NotaSaida = 7001, Sequencial = 9001, Empresa = 1;
  bool NotaExiste = true;
  std::vector<Call> calls;

  db::ResultSet Execute(std::string_view sql, const std::vector<db::BindValue>& binds) override;
  void StartTransaction() override {}
  void Commit() override {}
  void Rollback() override {}
  bool InTransaction() const override { return false; }
  bool Connected() const override { return true; }
  std::string UserName() const override { return "QUELM"; }
  void SetTrace(std::function<void(const db::TraceEntry&)>) override {}

  std::vector<Call> CallsWith(std::string_view fragment) const {
    std::vector<Call> out;
    for (const auto& c : calls)
      if (rtl::AnsiContainsText(c.sql, fragment)) out.push_back(c);
    return out;
  }
};

// The host's certificate form, its standalone-invoice form and the database
// "Data_Base" they run on, for the life of a test.
struct CertificadoHost {
  HostSession session;
  db::TDatabase database;
  std::unique_ptr<TF_Nota_Avulsa> notaAvulsa;
  std::unique_ptr<TF_Rel_Nota_Avulsa_Certificado_Inspecao> form;
  TF_Rel_Nota_Avulsa_Certificado_Inspecao* formVar = nullptr;  // the host's form variable

  CertificadoHost() {
    database.SetDatabaseName("Data_Base");
    database.SetHandle(&session);
    notaAvulsa.reset(ui::Create<TF_Nota_Avulsa>(nullptr));
    form.reset(ui::Create<TF_Rel_Nota_Avulsa_Certificado_Inspecao>(nullptr));
    formVar = form.get();
  }
  ~CertificadoHost() {
    form.reset();
    notaAvulsa.reset();
  }

  // Fills the form from the fixture's data as the host does and opens the report.
  void Prepara() {
    if (!form->Carrega(*notaAvulsa, session.NotaSaida)) throw rtl::Exception("no invoice");
    form->RDprint1->Abrir();
  }

  // N rows of the default kind, descriptions "ITEM 01" ...
  void Linhas(int n) {
    session.Linhas.clear();
    for (int i = 1; i <= n; ++i) {
      Linha l;
      l.Descricao = rtl::Format("ITEM %.2d", {i});
      l.Peso = 1000.0 + i;
      l.Quantidade = i;
      session.Linhas.push_back(l);
    }
  }

  const std::vector<prn::TPage>& Pages() const { return form->RDprint1->Pages(); }
};

}  // namespace certtest
