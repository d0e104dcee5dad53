#include "framework/C_Pesquisa.h"

#include "platform/db/dbtables.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"

int UltimaLinhaCom(const rtl::TStringList& linhas, std::string_view texto) {
  int ultima = 0;
  for (int i = 0; i < linhas.Count(); ++i) {
    if (linhas[i].find(texto) != std::string::npos) ultima = i;
  }
  return ultima;
}

std::string AspasCampo(std::string_view nome) {
  return "\"" + rtl::StringReplace(nome, "\"", "\"\"", rtl::rfReplaceAll) + "\"";
}

namespace {

bool OperadorLike(std::string_view operador) {
  return operador == "Contendo" || operador == "Iniciado" || operador == "Finalizado";
}

bool OperadorComparacao(std::string_view operador) {
  return operador == "=" || operador == "<" || operador == "<=" || operador == ">" || operador == ">=" ||
         operador == "<>";
}

}  // namespace

std::string PredicadoPesquisa(std::string_view operador) {
  const std::string parametro = ":" + std::string(ParametroPesquisa);
  if (OperadorLike(operador)) return "LIKE " + parametro;
  if (OperadorComparacao(operador)) return std::string(operador) + " " + parametro;
  throw rtl::Exception("Operador de pesquisa inválido: " + std::string(operador));
}

std::string ValorPredicado(std::string_view operador, std::string_view valor) {
  const std::string v = rtl::Trim(valor);
  if (operador == "Contendo") return "%" + v + "%";
  if (operador == "Iniciado") return v + "%";
  if (operador == "Finalizado") return "%" + v;
  return v;
}

void ReescreveWhere(rtl::TStringList& sql, const std::string& linhaWhere) {
  const int w = UltimaLinhaCom(sql, MarcadorWhere);
  const int o = UltimaLinhaCom(sql, MarcadorOrderBy);
  sql.BeginUpdate();
  for (int i = 0; i < o - w; ++i) sql.Delete(w);
  sql.Insert(w, std::string(MarcadorWhere));
  sql.Insert(w + 1, linhaWhere);
  sql.EndUpdate();
}

void ReescreveOrderBy(rtl::TStringList& sql, std::string_view campo) {
  const int o = UltimaLinhaCom(sql, MarcadorOrderBy);
  sql.BeginUpdate();
  while (sql.Count() > o) sql.Delete(o);
  sql.Add(std::string(MarcadorOrderBy));
  sql.Add("ORDER BY " + AspasCampo(campo));
  sql.EndUpdate();
}

void AplicaPesquisa(db::TQuery& query, std::string_view coluna, std::string_view operador, std::string_view valor,
                    TCaixaPesquisa caixa) {
  std::string expressao = AspasCampo(coluna);
  std::string texto(valor);
  if (caixa == cpMaiusculas) {
    expressao = "Upper(" + expressao + ")";
    texto = rtl::UpperCase(texto);
  } else if (caixa == cpMinusculas) {
    expressao = "Lower(" + expressao + ")";
    texto = rtl::LowerCase(texto);
  }
  const std::string comparacao = PredicadoPesquisa(operador);
  query.Close();
  ReescreveWhere(query.SQL(), "WHERE " + expressao + " " + comparacao);
  query.ParamByName(ParametroPesquisa)->SetAsString(ValorPredicado(operador, texto));
}

std::string RecusaPesquisaNumerica(const db::TField* campo, std::string_view operador, std::string_view valor) {
  if (campo == nullptr || !OperadorComparacao(operador)) return {};
  switch (campo->DataType()) {
    case db::TFieldType::ftSmallint:
    case db::TFieldType::ftInteger:
    case db::TFieldType::ftWord:
    case db::TFieldType::ftFloat:
    case db::TFieldType::ftCurrency:
    case db::TFieldType::ftBCD:
    case db::TFieldType::ftLargeint: break;
    default: return {};
  }
  double numero = 0;
  if (rtl::TryStrToFloat(rtl::Trim(valor), numero)) return {};
  return "A coluna " + campo->FieldName() + " aceita apenas números: \"" + rtl::Trim(valor) +
         "\" não é um número. Informe um número para pesquisar.";
}

std::string RecusaPesquisaData(const db::TField* campo, std::string_view operador, std::string_view valor) {
  if (campo == nullptr || !OperadorComparacao(operador)) return {};
  switch (campo->DataType()) {
    case db::TFieldType::ftDate:
    case db::TFieldType::ftDateTime: break;
    default: return {};
  }
  rtl::TDateTime data = 0;
  if (rtl::TryStrToDate(rtl::Trim(valor), data)) return {};
  return "A coluna " + campo->FieldName() + " aceita apenas datas: \"" + rtl::Trim(valor) +
         "\" não é uma data. Informe uma data (dd/mm/aaaa) para pesquisar.";
}
