// A host certificate form over an in-memory database session, for tests of
// the host form and of the certificate layouts: the session answers the
// form's statements (invoice, company defaults, certificate rows, company
// switch and data) and the layouts' (products, company 3, configuration)
// from the fixture's values, and records every statement with its binds.
#pragma once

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

inline rtl::Variant Texto(const std::string& s) { return s.empty() ? rtl::Variant::MakeNull() : rtl::Variant(s); }

inline db::ResultSet HostSession::Execute(std::string_view sqlView, const std::vector<db::BindValue>& binds) {
  calls.push_back(Call{std::string(sqlView), binds});
  const std::string sql(sqlView);
  using db::TFieldType;
  db::ResultSet rs;
  rs.rowsAffected = -1;
  auto row = [&](std::initializer_list<rtl::Variant> values) {
    std::vector<rtl::Variant> r;
    for (const rtl::Variant& v : values) r.push_back(v);
    rs.rows.push_back(std::move(r));
  };
  auto col = [&](const char* name, TFieldType type = TFieldType::ftString) {
    rs.columns.push_back(db::ColumnInfo{name, type, type == TFieldType::ftString ? 200 : 0, 0, 0});
  };
  const auto F = TFieldType::ftFloat;
  if (rtl::AnsiContainsText(sql, "FROM QUELM_MAT.NOTA_SAIDA NS")) {
    for (const char* c : {"NOTA_SAIDA", "SEQUENCIAL_NOTA_SAIDA", "NUMERO", "CODIGO_EMPRESA"}) col(c, F);
    if (NotaExiste) row({NotaSaida, Sequencial, 1001.0, Empresa});
  } else if (rtl::AnsiContainsText(sql, "SERIE_CERTIFICADO")) {
    col("SERIE", F), col("GRAUS", F), col("VIAS", F), col("INFORMAR_NUMERO_SIF", F);
    row({2.0, 4.0, 3.0, rtl::Variant::MakeNull()});
  } else if (rtl::AnsiContainsText(sql, "IMPRIME_DADOS_CERTIFICADO")) {
    col("IMPRIME_DADOS_CERTIFICADO", F), col("CODIGO_EMPRESA", F);
    if (ImprimeDados) row({*ImprimeDados, Empresa});
  } else if (rtl::AnsiContainsText(sql, "NOME_EMPRESA")) {
    col("CODIGO_EMPRESA", F), col("NOME_EMPRESA"), col("CIDADE");
    row({Empresa, NomeEmpresa, CidadeEmpresa});
  } else if (rtl::AnsiContainsText(sql, "DESCRICAO_CERTIFICADO")) {
    for (const char* c : {"DESCRICAO", "NATUREZA_VOLUME"}) col(c);
    col("QUANTIDADE", F), col("PESO", F);
    for (const char* c : {"CONSIGNATARIO", "DESTINO", "ENDERECO_DESTINO", "NOTAS", "PONTO_EMBARQUE", "CIDADE",
                          "ENDERECO_ORIGEM", "REMETENTE", "EMBARCADOR", "MARCA", "ESTABELECIMENTO_ORIGEM", "SIF"})
      col(c);
    col("DATA_EMISSAO", TFieldType::ftDateTime), col("QUANTIDADE_TOTAL", F), col("PESO_TOTAL", F),
        col("PRODUTO", F);
    const bool melkir = rtl::AnsiContainsText(sql, "CODIGO_PRODUTO_SIF");
    if (melkir) col("CODIGO_PRODUTO_SIF");
    col("NOTA_SAIDA", F);
    double pesoTotal = 0;
    for (const Linha& l : Linhas) pesoTotal += l.Peso;
    for (const Linha& l : Linhas) {
      std::vector<rtl::Variant> row;
      for (const std::string* t : {&l.Descricao, &l.Volume}) row.push_back(Texto(*t));
      row.push_back(rtl::Variant(l.Quantidade));
      row.push_back(rtl::Variant(l.Peso));
      for (const std::string* t : {&l.Consignatario, &l.Destino}) row.push_back(Texto(*t));
      row.push_back(rtl::Variant("RUA A, 10"));
      for (const std::string* t : {&l.Notas, &l.PontoEmbarque, &l.Cidade}) row.push_back(Texto(*t));
      row.push_back(rtl::Variant("RODOVIA B, KM 5"));
      for (const std::string* t : {&l.Remetente, &l.Embarcador, &l.Marca, &l.Estabelecimento, &l.Sif})
        row.push_back(Texto(*t));
      row.push_back(rtl::Variant(rtl::TDateTime(rtl::EncodeDate(2024, 3, 5))));
      row.push_back(rtl::Variant(static_cast<double>(Linhas.size())));
      row.push_back(rtl::Variant(pesoTotal));
      row.push_back(rtl::Variant(l.Produto));
      if (melkir) row.push_back(rtl::Variant(rtl::FloatToStr(l.Produto) + "/" + l.Sif));
      row.push_back(rtl::Variant(NotaSaida));
      rs.rows.push_back(std::move(row));
    }
  } else if (rtl::AnsiContainsText(sql, "COMESTIVEL")) {
    col("COMESTIVEL", F);
    for (double v : Comestivel) row({v});
  } else if (rtl::AnsiContainsText(sql, "codigo_empresa = 3")) {
    col("RAZAO_SOCIAL");
    if (RazaoSocialEmpresa3) row({*RazaoSocialEmpresa3});
  } else if (rtl::AnsiContainsText(sql, "calculo_faturamento")) {
    col("CALCULO_FATURAMENTO");
    row({CalculoFaturamento ? rtl::Variant(*CalculoFaturamento) : rtl::Variant::MakeNull()});
  } else {
    throw db::EDatabaseError("unexpected statement: " + sql);
  }
  return rs;
}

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
    notaAvulsa = std::make_unique<TF_Nota_Avulsa>(nullptr);
    form = std::make_unique<TF_Rel_Nota_Avulsa_Certificado_Inspecao>(nullptr);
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
