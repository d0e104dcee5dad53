#include "framework/C_Pesquisa.h"

#include "platform/db/dbtables.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/compose.h"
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

bool OperadorLike(std::string_view operador) {
  return operador == "Contendo" || operador == "Iniciado" || operador == "Finalizado";
}

namespace {

bool OperadorComparacao(std::string_view operador) {
  return operador == "=" || operador == "<" || operador == "<=" || operador == ">" || operador == ">=" ||
         operador == "<>";
}

bool CampoNumero(const db::TField* campo) {
  if (campo == nullptr) return false;
  switch (campo->DataType()) {
    case db::TFieldType::ftSmallint:
    case db::TFieldType::ftInteger:
    case db::TFieldType::ftWord:
    case db::TFieldType::ftFloat:
    case db::TFieldType::ftCurrency:
    case db::TFieldType::ftBCD:
    case db::TFieldType::ftLargeint: return true;
    default: return false;
  }
}

bool CampoData(const db::TField* campo) {
  return campo != nullptr &&
         (campo->DataType() == db::TFieldType::ftDate || campo->DataType() == db::TFieldType::ftDateTime);
}

// What a part of the text of a number may hold ("-1234,5", as the server writes it),
// with the pattern's "%" and "_".
bool ParteDeNumero(std::string_view valor) {
  if (valor.empty()) return false;
  for (char c : valor)
    if (!(c >= '0' && c <= '9') && c != ',' && c != '-' && c != '%' && c != '_') return false;
  return true;
}

}  // namespace

std::string PredicadoPesquisa(std::string_view operador) {
  const std::string parametro = ":" + std::string(ParametroPesquisa);
  if (OperadorLike(operador)) return "LIKE " + parametro;
  if (OperadorComparacao(operador)) return std::string(operador) + " " + parametro;
  throw rtl::Exception("Operador de pesquisa inválido: " + std::string(operador));
}

std::string TextoComposto(std::string_view expressao) {
  return "QUELM_COMPAT.COMPOSED_INLINE(" + std::string(expressao) + ")";
}

std::string ComparacaoTexto(std::string_view expressao, std::string_view comparacao, std::string_view parametro,
                            TCaixaPesquisa caixa) {
  std::string coluna = TextoComposto(expressao);
  std::string valor = ":" + std::string(parametro);
  if (caixa != cpIdentico) {
    const char* funcao = caixa == cpMaiusculas ? "Upper" : "Lower";
    coluna = funcao + ("(" + coluna + ")");
    valor = funcao + ("(" + valor + ")");
  }
  return coluna + " " + std::string(comparacao) + " " + valor;
}

std::string PesquisaPalavra(std::string_view expressao) {
  return ComparacaoTexto(expressao, "LIKE", ParametroPalavra, cpMaiusculas);
}

bool PesquisaTexto(const db::TField* campo) { return !CampoNumero(campo) && !CampoData(campo); }

std::string ValorPredicado(std::string_view operador, std::string_view valor) {
  const std::string v = rtl::ComposedText(rtl::Trim(valor));
  if (operador == "Contendo") return "%" + v + "%";
  if (operador == "Iniciado") return v + "%";
  if (operador == "Finalizado") return "%" + v;
  return v;
}

std::string InicioPesquisa(std::string_view operador, std::string_view valor) {
  if (!OperadorLike(operador)) return {};
  const std::string padrao = ValorPredicado(operador, valor);
  size_t n = 0;
  while (n < padrao.size() && static_cast<unsigned char>(padrao[n]) < 0x80 && padrao[n] != '%' && padrao[n] != '_') ++n;
  return padrao.substr(0, n);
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
  // A number or a date is compared as itself: the letter case of its text
  // would make a comparison of texts ("9" > "12"). A text's value is bound
  // in the case asked for (its letters a to z; the server's Upper or Lower
  // changes the others, on both sides).
  const db::TField* campo = query.Active() ? query.FindField(std::string(coluna)) : nullptr;
  const std::string comparacao = PredicadoPesquisa(operador);
  const bool texto = PesquisaTexto(campo);
  const std::string linha =
      texto ? ComparacaoTexto(AspasCampo(coluna), OperadorLike(operador) ? "LIKE" : operador, ParametroPesquisa, caixa)
            : AspasCampo(coluna) + " " + comparacao;
  std::string v(valor);
  if (texto && caixa == cpMaiusculas) v = rtl::UpperCase(v);
  if (texto && caixa == cpMinusculas) v = rtl::LowerCase(v);
  query.Close();
  ReescreveWhere(query.SQL(), "WHERE " + linha);
  query.ParamByName(ParametroPesquisa)->SetAsString(ValorPredicado(operador, v));
}

std::string RecusaPesquisaNumerica(const db::TField* campo, std::string_view operador, std::string_view valor) {
  const std::string v = rtl::Trim(valor);
  if (!CampoNumero(campo) || v.empty()) return {};  // empty: matched as the server matches NULL
  double numero = 0;
  if (OperadorComparacao(operador) ? rtl::TryStrToFloat(v, numero) : !OperadorLike(operador) || ParteDeNumero(v))
    return {};
  return "A coluna " + campo->FieldName() + " aceita apenas números: \"" + v +
         "\" não é um número. Informe um número para pesquisar.";
}

std::string RecusaPesquisaData(const db::TField* campo, std::string_view operador, std::string_view valor) {
  if (!CampoData(campo)) return {};
  if (OperadorLike(operador))
    return "A coluna " + campo->FieldName() +
           " aceita apenas datas: pesquise-a com =, <, <=, >, >= ou <> e uma data (dd/mm/aaaa).";
  const std::string v = rtl::Trim(valor);
  if (!OperadorComparacao(operador) || v.empty()) return {};
  rtl::TDateTime data = 0;
  if (rtl::TryStrToDate(v, data)) return {};
  return "A coluna " + campo->FieldName() + " aceita apenas datas: \"" + v +
         "\" não é uma data. Informe uma data (dd/mm/aaaa) para pesquisar.";
}

std::string RecusaPesquisa(const db::TField* campo, std::string_view operador, std::string_view valor) {
  std::string recusa = RecusaPesquisaNumerica(campo, operador, valor);
  return recusa.empty() ? RecusaPesquisaData(campo, operador, valor) : recusa;
}
