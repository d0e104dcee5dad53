// The lookup protocol shared by the search forms, the filters and the grid
// sorts: a query's SQL is a list of lines in which the marker lines
// "/* Clausula WHERE */" and "/* Clausula ORDER BY */" mark where a generated
// WHERE clause and a generated ORDER BY clause go.
//
// Values typed by the user never enter the SQL text: the comparisons name a
// parameter and the caller binds the value to it.
#pragma once

#include <string>
#include <string_view>

namespace db {
class TField;
class TQuery;
}
namespace rtl {
class TStringList;
}

// What a search form shows: only the grid, or the search panel as well.
enum pgStyle { pgSingle, pgWordSearch };

inline constexpr std::string_view MarcadorWhere = "/* Clausula WHERE */";
inline constexpr std::string_view MarcadorOrderBy = "/* Clausula ORDER BY */";

// The parameter the search forms bind the searched value to.
inline constexpr std::string_view ParametroPesquisa = "VALOR_PESQUISA";

// The 0-based index of the last line that holds the text anywhere; 0 when no
// line holds it.
int UltimaLinhaCom(const rtl::TStringList& linhas, std::string_view texto);

// A column name as a double-quoted identifier (an embedded quote doubled).
std::string AspasCampo(std::string_view nome);

// Whether the search operator compares with a LIKE pattern: "Contendo",
// "Iniciado" and "Finalizado".
bool OperadorLike(std::string_view operador);

// The comparison that follows the column expression of a search: "LIKE" for
// "Contendo", "Iniciado" and "Finalizado", else one of "=", "<", "<=", ">",
// ">=", "<>", followed by the parameter ":VALOR_PESQUISA". Any other operator
// raises rtl::Exception.
std::string PredicadoPesquisa(std::string_view operador);

// A text is searched whatever form its letters were stored or typed in (a
// letter and its accents as one character, or apart): the column's text is
// compared composed by the server (QUELM_COMPAT.COMPOSED_INLINE, which an
// ASCII text passes at the cost of two byte counts) with the value
// composed as typed (rtl::ComposedText, the same composing), so that a name
// stored with its accents apart is found by the name as typed, and the
// other way round. This is the column expression composed; an index on the
// composed column serves the comparison where one on the column would.
std::string TextoComposto(std::string_view expressao);

// How a search compares letters: in upper case, in lower case, or as they
// are.
enum TCaixaPesquisa { cpMaiusculas, cpMinusculas, cpIdentico };

// The comparison of a search on a text: the column expression composed
// (TextoComposto), `comparacao` ("LIKE", "=", ...) and the parameter
// `parametro` (bound to the value composed as typed), both sides inside
// Upper (cpMaiusculas), Lower (cpMinusculas) or bare (cpIdentico). The
// server changes the case of both alike, accented letters too, so that
// "josé" and "JOSÉ" find "jose´ da silva" stored with its accent apart.
std::string ComparacaoTexto(std::string_view expressao, std::string_view comparacao, std::string_view parametro,
                            TCaixaPesquisa caixa);

// The parameter of TF_PesquisaGlobal's word search.
inline constexpr std::string_view ParametroPalavra = "WordSearch";
// The search step of the word-search pick lists (TF_PesquisaGlobal): the
// caller's column expression compared with the :WordSearch pattern the form
// binds, composed and in upper case on both sides (ComparacaoTexto). Every
// list over that form writes its condition on the searched column with it.
std::string PesquisaPalavra(std::string_view expressao);

// Whether a search on the column compares texts: any column but a number or
// a date (`campo` null: not known, a text).
bool PesquisaTexto(const db::TField* campo);
// The value bound to that parameter: the trimmed value, composed
// (rtl::ComposedText: a number's or a date's text stays as it is), inside
// "%" for "Contendo", followed by "%" for "Iniciado", preceded by "%" for
// "Finalizado". "%" and "_" typed by the user keep their LIKE meaning.
std::string ValorPredicado(std::string_view operador, std::string_view valor);

// The parameter a list binds InicioPesquisa to.
inline constexpr std::string_view ParametroInicioPesquisa = "INICIO_PESQUISA";
// The least text a LIKE search for the value can find, in the code point
// order of the server (the clusters' collation, C.UTF-8): the characters of
// its pattern (ValorPredicado's) before the first "%", "_" or character past
// ASCII; "" when there are none ("Contendo", "Finalizado", any other
// operator). Composing leaves ASCII characters that no mark follows as they
// are, so a text whose composed form begins with those characters, however
// it is stored, holds them too up to where it holds a character past ASCII
// instead, which that order puts after every ASCII one. "column >= it"
// beside the composed comparison finds the same rows, and lets the server
// walk the column's index in order from there.
std::string InicioPesquisa(std::string_view operador, std::string_view valor);

// Search: the lines from the WHERE marker up to the ORDER BY marker become
// the WHERE marker and `linhaWhere`.
void ReescreveWhere(rtl::TStringList& sql, const std::string& linhaWhere);
// Title-click sort: the ORDER BY marker and every line after it become the
// marker and "ORDER BY " + the quoted field name.
void ReescreveOrderBy(rtl::TStringList& sql, std::string_view campo);

// The search step of the marker pick lists on their query's SQL: the WHERE
// line "WHERE " + the comparison of the chosen column, and the value bound
// to its parameter (ValorPredicado). A text column is compared as
// ComparacaoTexto says, in the case of `caixa`; a number or a date column
// (the query open with that field) bare, whatever `caixa` says. The query is
// left closed.
void AplicaPesquisa(db::TQuery& query, std::string_view coluna, std::string_view operador, std::string_view valor,
                    TCaixaPesquisa caixa);

// A search on a numeric column needs a number with a comparison operator
// (the server would refuse the text with ORA-01722, or a text comparison
// would not say what the clerk meant) and a part of a number's text (digits,
// ",", "-" and the pattern's "%" and "_") with "Contendo", "Iniciado" and
// "Finalizado": the message for the user when `valor` is neither, "" when
// the search can run (also for an empty value). `campo` is the column's
// field in the list (null: not known, nothing to say).
std::string RecusaPesquisaNumerica(const db::TField* campo, std::string_view operador, std::string_view valor);
// The same for a date column: the value must be a date (dd/mm/yyyy; the
// server would refuse "31/02/2020" with ORA-01861), and a date is not
// searched as a text ("Contendo" would be refused with ORA-00932).
std::string RecusaPesquisaData(const db::TField* campo, std::string_view operador, std::string_view valor);
// The first of the two that has something to say.
std::string RecusaPesquisa(const db::TField* campo, std::string_view operador, std::string_view valor);
