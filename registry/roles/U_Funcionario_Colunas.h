// The personnel row (QUELM_RH.FUNCIONARIO) as the third-person ('TR') and
// the employee ('PR') role forms write it: per column, which of the four
// statements (update and insert of each kind) carry it, the value a new row
// of each kind takes, and whether its edit turns input into upper case.
//
//   atualizacao->SetSQL(db::ukModify, ComandoAtualizacao(TTipoPessoal::Funcionario, "/*PRG #4375*/"));
//   AplicaPadroes(*DataSet, TTipoPessoal::Funcionario);
//
// Columns the statements write in their own way: DATA_NASCIMENTO takes the
// parameter NASCIMENTO_ENTIDADE (the entity's birth date as the role query
// reads it), the updates write LIBERACAO_MODO as NVL(:LIBERACAO_MODO, 'N'),
// and the inserts add ALTERAR_FINANCEIRO_MATRICULA as the constant 0.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/classes.h"

namespace db {
class TDataSet;
}

namespace registry::funcionario {

// The two kinds of personnel row: TIPO 'TR' and 'PR'.
enum class TTipoPessoal { Terceiro, Funcionario };

enum TUsoColuna : unsigned {
  kAtualizaTR = 1u << 0,
  kInsereTR = 1u << 1,
  kAtualizaPR = 1u << 2,
  kInserePR = 1u << 3,
  kMaiusculaTR = 1u << 4,
  kMaiusculaPR = 1u << 5,
};

struct TColunaPessoal {
  const char* nome;
  unsigned uso;           // TUsoColuna bits
  const char* padraoTR;   // value on insert: digits are a number, "NULL" clears, anything else is text
  const char* padraoPR;   // null: no default
};

// Every column of the model, in the order the employee update writes them
// (the columns the employee statements do not carry follow).
std::span<const TColunaPessoal> Colunas();
// The column of that name (any case), null when the model has none.
const TColunaPessoal* Coluna(std::string_view nome);

bool Atualiza(const TColunaPessoal& c, TTipoPessoal tipo);
bool Insere(const TColunaPessoal& c, TTipoPessoal tipo);
bool Maiuscula(const TColunaPessoal& c, TTipoPessoal tipo);
const char* Padrao(const TColunaPessoal& c, TTipoPessoal tipo);
// "TR" or "PR".
const char* Sigla(TTipoPessoal tipo);

// The update (by :OLD_CODIGO_FUNCIONARIO), insert and delete statements,
// the tag after the first keyword.
rtl::TStringList ComandoAtualizacao(TTipoPessoal tipo, std::string_view tag);
rtl::TStringList ComandoInsercao(TTipoPessoal tipo, std::string_view tag);
rtl::TStringList ComandoExclusao(std::string_view tag);
// The defaults of a new row of that kind, on the columns the data set has.
void AplicaPadroes(db::TDataSet& linha, TTipoPessoal tipo);
// The columns whose edits turn input into upper case.
std::vector<std::string> ColunasMaiusculas(TTipoPessoal tipo);

}  // namespace registry::funcionario
