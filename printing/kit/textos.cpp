/*
 * Cuts and formats the texts that layouts print. The slicers work by character position from 1, by
 * words or by carriage returns, and return one string for each printed line. The document
 * functions first reduce their input to digits and then choose a format by kind and digit count.
 * The number functions work on the decimal text of a double, so their rules about six digits are
 * rules about characters. Nothing here keeps state between calls.
 */
#include "printing/kit/textos.h"

#include <cmath>

#include "framework/U_Rotinas.h"
#include "platform/rtl/compose.h"
#include "platform/rtl/extenso.h"
#include "platform/rtl/sysutils.h"

namespace kit {

std::vector<std::string> Fatias(std::string_view texto, int largura, int maximo) {
  std::vector<std::string> out;
  // A width of zero or less would never move inicio forward. With width 4, ten characters are cut
  // at 1, 5 and 9, the last piece having two.
  if (largura <= 0) return out;
  const int n = rtl::Length(texto);
  for (int inicio = 1; inicio <= n && (maximo <= 0 || static_cast<int>(out.size()) < maximo); inicio += largura)
    out.push_back(rtl::Copy(texto, inicio, largura));
  return out;
}

std::vector<std::string> QuebraPalavras(std::string_view texto, int largura, bool aspas) {
  // Words with the blanks and tabs before them; a quoted passage is one word.
  struct Palavra {
    // Kept apart from the word so that it counts toward the width when the word joins a line and
    // disappears when the word starts one.
    std::string antes;
    std::string texto;
  };
  std::vector<Palavra> palavras;
  std::size_t i = 0;
  while (i < texto.size()) {
    Palavra p;
    while (i < texto.size() && (texto[i] == ' ' || texto[i] == '\t')) p.antes += texto[i++];
    // A quote that is never closed makes the rest of the text a single word.
    bool entreAspas = false;
    while (i < texto.size() && (entreAspas || (texto[i] != ' ' && texto[i] != '\t'))) {
      if (aspas && texto[i] == '"') entreAspas = !entreAspas;
      p.texto += texto[i++];
    }
    // Blanks at the end of the text leave a word without letters, which is dropped here.
    if (!p.texto.empty()) palavras.push_back(std::move(p));
  }

  std::vector<std::string> linhas;
  std::string linha;
  int tamanho = 0;
  for (const Palavra& p : palavras) {
    const int n = rtl::Length(p.texto);
    if (linha.empty()) {
      linha = p.texto;
      tamanho = n;
    } else if (tamanho + rtl::Length(p.antes) + n <= largura) {
      linha += p.antes + p.texto;
      tamanho += rtl::Length(p.antes) + n;
    } else {
      linhas.push_back(std::move(linha));
      linha = p.texto;
      tamanho = n;
    }
  }
  if (!linha.empty()) linhas.push_back(std::move(linha));
  return linhas;
}

std::vector<std::string> LinhasObservacao(std::string_view texto) {
  std::vector<std::string> out;
  if (texto.empty()) return out;
  // Line feeds go before the split, so a carriage return and line feed pair counts as one break.
  const std::string s = SubstituiTexto(TrocaCaracteresEspeciais(texto), "\n", "");
  std::size_t inicio = 0;
  // Strictly less, so a final carriage return adds no line, while two in a row still give an empty
  // line between them.
  while (inicio < s.size()) {
    const std::size_t cr = s.find('\r', inicio);
    if (cr == std::string::npos) {
      out.push_back(s.substr(inicio));
      break;
    }
    out.push_back(s.substr(inicio, cr - inicio));
    inicio = cr + 1;
  }
  return out;
}

std::string Extenso(double valor) { return rtl::AnsiUpperCase(rtl::ValorPorExtenso(valor)); }

// The result has one entry for each width, so a caller can index it by form line. Positions
// advance over the original text, and each piece is made printer-safe after it is cut, so a
// replacement that changes the length cannot shift the next piece.
std::vector<std::string> LinhasExtenso(std::string_view texto, const std::vector<int>& larguras, bool resto) {
  std::vector<std::string> out;
  int inicio = 1;
  for (std::size_t k = 0; k < larguras.size(); ++k) {
    const bool ultima = k + 1 == larguras.size();
    const std::string peca = (ultima && resto) ? rtl::Copy(texto, inicio) : rtl::Copy(texto, inicio, larguras[k]);
    out.push_back(peca.empty() ? std::string() : TrocaCaracteresEspeciais(peca));
    inicio += larguras[k];
  }
  return out;
}

std::string DocumentoPorPosicao(bool cnpj, std::string_view documento) {
  const std::string d = SomenteNumeros(documento);
  // Any other digit count is cut by position: an empty CNPJ gives "../-", and digits past the last
  // position are dropped.
  if (rtl::Length(d) == (cnpj ? 14 : 11)) return DocumentoPessoa(cnpj ? "J" : "F", d);
  auto p = [&d](int de, int n) { return rtl::Copy(d, de, n); };
  if (cnpj) return p(1, 2) + "." + p(3, 3) + "." + p(6, 3) + "/" + p(9, 4) + "-" + p(13, 2);
  return p(1, 3) + "." + p(4, 3) + "." + p(7, 3) + "-" + p(10, 2);
}

bool MesmoCodigo(std::string_view texto, std::string_view codigo) {
  return texto == codigo || rtl::ComposedText(texto) == rtl::ComposedText(codigo);
}

// Kind and digit count must agree. Otherwise the text returns untouched, with its own separators
// and not the stripped digits.
std::string DocumentoPessoa(std::string_view tipoPessoa, std::string_view documento) {
  std::string digitos = SomenteNumeros(documento);
  const std::string tipo = rtl::UpperCase(rtl::Trim(tipoPessoa));
  if (MesmoCodigo(tipo, "J") && digitos.size() == 14) return FormataCNPJ(digitos);
  if (MesmoCodigo(tipo, "F") && digitos.size() == 11) return FormataCPF(digitos);
  return std::string(documento);
}

std::string NaturezaOperacao(std::string_view codigo) {
  const std::string c = rtl::Trim(codigo);
  return rtl::Copy(c, 1, 1) + "." + rtl::Copy(c, 2, 15);
}

std::string NumeroComZeros(double numero, int digitos) {
  // The mask has one zero for each digit. At least one is kept, since a negative count converted
  // to size_t would ask for an enormous string.
  return rtl::FormatFloat(std::string(static_cast<std::size_t>(digitos > 0 ? digitos : 1), '0'), numero);
}

std::string SeisDigitos(double numero) {
  const std::string t = rtl::FloatToStr(numero);
  const int n = rtl::Length(t);
  // For 1234567, n is 7 and the copy starts at 2, giving "234567".
  return n > 6 ? rtl::Copy(t, n - 5, 6) : t;
}

double PulaSeisZeros(double numero) {
  const std::string t = rtl::FloatToStr(numero);
  const int n = rtl::Length(t);
  // 1000000 becomes 1000001. One step is enough, as the next number cannot end in six zeros as
  // well.
  if (n > 6 && rtl::Copy(t, n - 5, 6) == "000000") return numero + 1;
  return numero;
}

std::string NumeroTitulo(std::string_view numeroAtual, double nota) {
  const std::size_t hifen = numeroAtual.find('-');
  // The hyphen stays in the suffix, and everything after the first one is kept: "77-1-2" for 1234
  // gives "1234-1-2".
  const std::string sufixo = hifen == std::string_view::npos ? std::string() : std::string(numeroAtual.substr(hifen));
  return rtl::FloatToStr(nota) + sufixo;
}

}  // namespace kit
