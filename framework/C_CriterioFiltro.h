// The criterion a user types in the filter dialog, read as a restricted
// grammar and written back as SQL whose values are all parameters:
//
//   criterio   := ou
//   ou         := e { OR e }
//   e          := fator { AND fator }
//   fator      := "(" ou ")" | comparacao
//   comparacao := campo operador valor
//               | campo LIKE texto
//               | campo BETWEEN valor AND valor
//               | campo IS [NOT] NULL
//   operador   := "=" | "<>" | "!=" | "<" | "<=" | ">" | ">="
//   valor      := texto | numero | TO_DATE "(" texto [ "," texto ] ")"
//   campo      := "Nome" | Nome     (a field of the list's dataset)
//   texto      := 'a''b'            numero := [-]123[.45 | ,45]
//
// Parentheses nest at most kMaxParenteses deep. Keywords and field names are
// matched without regard to case; a field is
// written back under its dataset name, double-quoted. Anything else (another
// keyword, a name that is not a field, a value where a field is expected, an
// unterminated text, an unbalanced parenthesis) is refused.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/session.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/variant.h"

// A criterion that the grammar refuses; Message says what and where.
class ECriterioInvalido : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
  std::string ClassName() const override { return "ECriterioInvalido"; }
};

inline constexpr int kMaxParenteses = 100;

// One value of the criterion, bound under its parameter name.
struct TValorCriterio {
  std::string Nome;  // without the colon
  db::TFieldType Tipo = db::TFieldType::ftString;
  rtl::Variant Valor;
};

struct TCriterioAnalisado {
  std::string Sql;  // empty for an empty (blank) criterion
  std::vector<TValorCriterio> Valores;
};

// Reads `texto` over the field names `campos`; the parameters are named
// prefixo + "_1", prefixo + "_2", ... in the order the values appear. Raises
// ECriterioInvalido.
TCriterioAnalisado AnalisaCriterio(std::string_view texto, const rtl::TStringList& campos, std::string_view prefixo);
