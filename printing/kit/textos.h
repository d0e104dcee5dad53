// The texts the layouts share: observations and descriptions cut into
// lines, the amount in words cut into lines, the CNPJ/CPF of a client, the
// nature of operation, document numbers and the title number of a printed
// invoice.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kit {

// ---- Slicers ---------------------------------------------------------------------
// Pieces of `largura` characters from positions 1, largura + 1, ... while the
// text reaches them, at most `maximo` pieces (0: no limit). Nothing is
// trimmed.
std::vector<std::string> Fatias(std::string_view texto, int largura, int maximo = 0);
// Lines of at most `largura` characters broken at blanks or tabs (the break
// itself is dropped); a word longer than the width stays whole on a line of
// its own; with `aspas`, a passage between double quotes is not broken.
std::vector<std::string> QuebraPalavras(std::string_view texto, int largura, bool aspas = false);
// The lines of a body observation: split at carriage returns, line feeds
// dropped, each line made printer-safe (TrocaCaracteresEspeciais); a text
// ending with a line break gives no empty last line.
std::vector<std::string> LinhasObservacao(std::string_view texto);

// ---- Amount in words ------------------------------------------------------------
// The amount in words (TExtenso) in upper case; empty for 0, for negative
// amounts and for 10^12 or more.
std::string Extenso(double valor);
// The text in consecutive pieces of the given widths, the last width taking
// what is left when `resto`; each piece printer-safe. Pieces the text does
// not reach are empty.
std::vector<std::string> LinhasExtenso(std::string_view texto, const std::vector<int>& larguras, bool resto = false);

// ---- Codes -----------------------------------------------------------------------
// Whether a code the database gave (a unit, a kind of person, a situation,
// a kind of freight) is `codigo`, both compared by the letters they print
// (rtl::ComposedText), whatever form each is stored or read in: "KG"
// written with U+212A KELVIN SIGN, or followed by U+FE0F, is "KG".
bool MesmoCodigo(std::string_view texto, std::string_view codigo);

// ---- Renderings ------------------------------------------------------------------
// The CNPJ (`cnpj`) or CPF cut from its digits at the forms' positions,
// whether it is stored with its separators or without: characters 1-2,
// 3-5, 6-8, 9-12 and 13-14 as NN.NNN.NNN/NNNN-NN, or 1-3, 4-6, 7-9 and 10-11
// as NNN.NNN.NNN-NN. A document of the full digit count is the
// DocumentoPessoa text; a shorter one (an export client's empty one)
// keeps the separators.
std::string DocumentoPorPosicao(bool cnpj, std::string_view documento);
// The CNPJ or CPF of a person of kind 'J' (company) or 'F' (person), given as
// its digits or as stored with its separators: NN.NNN.NNN/NNNN-NN from 14
// digits, NNN.NNN.NNN-NN from 11. A text without digits, of another digit
// count, or of another kind (a foreign client) prints as it came.
std::string DocumentoPessoa(std::string_view tipoPessoa, std::string_view documento);
// A nature-of-operation code with its point after the first character, the
// trimmed code's first character, ".", then its characters 2 to 16: "5101"
// gives "5.101", "5" gives "5." and an empty code the point alone.
std::string NaturezaOperacao(std::string_view codigo);
// The number in `digitos` digits with zeros in front ("000042"); a longer
// number prints whole.
std::string NumeroComZeros(double numero, int digitos = 6);
// The number's decimal text; only its last six characters when it is longer.
std::string SeisDigitos(double numero);
// The six-digit rule of the numbered forms: a number longer than six
// characters whose last six read as 0 (1000000, 2000000 ...) is skipped.
double PulaSeisZeros(double numero);
// A receivable title's number for the invoice number: the number followed by
// the old number's part from its first "-" ("77-1" for 1234 gives "1234-1");
// a title without "-" gets the number alone.
std::string NumeroTitulo(std::string_view numeroAtual, double nota);

}  // namespace kit
