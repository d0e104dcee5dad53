#include "tests/host/certificado_fixture.h"

namespace certtest {

db::ResultSet HostSession::Execute(std::string_view sqlView, const std::vector<db::BindValue>& binds) {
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
      std::vector<rtl::Variant>& row = rs.rows.emplace_back();
      auto texto = [&](const std::string& t) {
        if (t.empty())
          row.emplace_back(rtl::Null);
        else
          row.emplace_back(t);
      };
      texto(l.Descricao);
      texto(l.Volume);
      row.emplace_back(l.Quantidade);
      row.emplace_back(l.Peso);
      texto(l.Consignatario);
      texto(l.Destino);
      texto("RUA A, 10");
      texto(l.Notas);
      texto(l.PontoEmbarque);
      texto(l.Cidade);
      texto("RODOVIA B, KM 5");
      for (const std::string* t : {&l.Remetente, &l.Embarcador, &l.Marca, &l.Estabelecimento, &l.Sif}) texto(*t);
      row.emplace_back(rtl::TDateTime(rtl::EncodeDate(2024, 3, 5)));
      row.emplace_back(static_cast<double>(Linhas.size()));
      row.emplace_back(pesoTotal);
      row.emplace_back(l.Produto);
      if (melkir) texto(rtl::FloatToStr(l.Produto) + "/" + l.Sif);
      row.emplace_back(NotaSaida);
    }
  } else if (rtl::AnsiContainsText(sql, "COMESTIVEL")) {
    col("COMESTIVEL", F);
    const std::vector<double>* valores = &Comestivel;
    if (!ComestivelPorSequencial.empty()) {
      static const std::vector<double> nenhum;
      valores = &nenhum;
      for (const auto& b : binds)
        if (rtl::SameText(b.name, "SEQUENCIAL_NOTA_SAIDA") && ComestivelPorSequencial.count(b.value.AsFloat()))
          valores = &ComestivelPorSequencial.at(b.value.AsFloat());
    }
    for (double v : *valores) row({v});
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

}  // namespace certtest
