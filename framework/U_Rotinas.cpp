#include "framework/U_Rotinas.h"

#include "platform/rtl/compose.h"
#include "platform/rtl/sysutils.h"

namespace {

// Characters of a UTF-8 text; plain ASCII is counted by its size.
int Chars(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return rtl::Length(s);
  return static_cast<int>(s.size());
}

std::string_view TrimBlanks(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return s.substr(b, e - b);
}

// Each character through `map`, which returns the replacement (or nullptr to keep it).
template <class Map>
std::string MapChars(std::string_view texto, Map map) {
  std::string out;
  out.reserve(texto.size());
  size_t i = 0;
  while (i < texto.size()) {
    const size_t start = i;
    if (static_cast<unsigned char>(texto[i]) < 0x80) {
      const char* r = map(static_cast<char32_t>(texto[i]));
      if (r != nullptr)
        out += r;
      else
        out.push_back(texto[i]);
      ++i;
      continue;
    }
    const char32_t c = rtl::CharAt(texto.substr(i), 1);
    i += rtl::ByteOffset(texto.substr(i), 1);
    const char* r = map(c);
    if (r != nullptr)
      out += r;
    else
      out.append(texto.substr(start, i - start));
  }
  return out;
}

const char* const kMesesNomeMes[12] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                       "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
const char* const kMesesMesExtenso[12] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                          "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};

// Printer-safe replacements of U+00A0..U+00FF (nullptr keeps the character).
const char* const kLatin1Safe[96] = {
    // A0    ¡     ¢     £     ¤     ¥     ¦     §     ¨        ©     ª     «        ¬     SHY      ®        ¯
    nullptr, "I", "c", " ", " ", "y", "a", "o", nullptr, " ", "a", nullptr, " ", nullptr, nullptr, nullptr,
    // °   ±    ²    ³    ´        µ    ¶    ·        ¸        ¹        º    »        ¼    ½    ¾    ¿
    "o", " ", "2", "3", nullptr, "u", " ", nullptr, nullptr, nullptr, "o", nullptr, " ", " ", " ", " ",
    // À-Æ: A, Ç, È-Ë, Ì-Ï
    "A", "A", "A", "A", "A", "A", "A", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    // Ð    Ñ    Ò    Ó    Ô    Õ    Ö    ×        Ø    Ù    Ú    Û    Ü        Ý    Þ    ß
    "D", "N", "O", "O", "O", "O", "O", nullptr, "O", "U", "U", "U", nullptr, "Y", " ", "b",
    // à-æ: a, ç, è-ë, ì-ï
    "a", "a", "a", "a", "a", "a", "a", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    // ð        ñ    ò    ó    ô    õ    ö    ÷    ø    ù    ú    û    ü        ý    þ    ÿ
    nullptr, "n", "o", "o", "o", "o", "o", " ", "o", "u", "u", "u", nullptr, "y", " ", "y",
};

const char* PrinterSafe(char32_t c) {
  if (c < 0x80) return (c == U'"' || c == U'\'') ? " " : nullptr;
  if (c >= 0xA0 && c <= 0xFF) return kLatin1Safe[c - 0xA0];
  switch (c) {
    case U'Œ':
      return "R";
    case U'œ':
    case U'Š':
      return "S";
    case U'Ÿ':
      return "Y";
    case U'Ž':
      return "Z";
    case U'ž':
      return "z";
    case U'ƒ':
      return "f";
    case 0x201D:  // right double quotation mark
    case U'†':
    case U'‡':
      return " ";
    default:
      return nullptr;
  }
}

const char* Unaccented(char32_t c) {
  switch (c) {
    case U'À': case U'Á': case U'Â': case U'Ã': case U'Ä':
      return "A";
    case U'Ç':
      return "C";
    case U'È': case U'É': case U'Ê': case U'Ë':
      return "E";
    case U'Ì': case U'Í': case U'Î': case U'Ï':
      return "I";
    case U'Ñ':
      return "N";
    case U'Ò': case U'Ó': case U'Ô': case U'Õ': case U'Ö':
      return "O";
    case U'Ù': case U'Ú': case U'Û': case U'Ü':
      return "U";
    case U'à': case U'á': case U'â': case U'ã': case U'ä':
      return "a";
    case U'ç':
      return "c";
    case U'è': case U'é': case U'ê': case U'ë':
      return "e";
    case U'ì': case U'í': case U'î': case U'ï':
      return "i";
    case U'ñ':
      return "n";
    case U'ò': case U'ó': case U'ô': case U'õ': case U'ö':
      return "o";
    case U'ù': case U'ú': case U'û': case U'ü':
      return "u";
    default:
      return nullptr;
  }
}

}  // namespace

std::string SomenteNumeros(std::string_view texto) {
  std::string out;
  for (char c : texto)
    if (c >= '0' && c <= '9') out.push_back(c);
  return out;
}

std::string JustificaDireita(std::string_view texto, int largura) {
  const int brancos = largura - Chars(texto);
  const std::string_view t = TrimBlanks(texto);
  std::string out;
  out.reserve(t.size() + (brancos > 0 ? static_cast<size_t>(brancos) : 0));
  if (brancos > 0) out.append(static_cast<size_t>(brancos), ' ');
  out.append(t);
  return out;
}

std::string JustificaEsquerda(std::string_view texto, int largura) {
  const int brancos = largura - Chars(texto);
  const std::string_view t = TrimBlanks(texto);
  std::string out;
  out.reserve(t.size() + (brancos > 0 ? static_cast<size_t>(brancos) : 0));
  out.append(t);
  if (brancos > 0) out.append(static_cast<size_t>(brancos), ' ');
  return out;
}

std::string AlinhaDireitaNota(std::string_view texto, int largura) {
  const int brancos = largura - Chars(texto);
  std::string out;
  out.reserve(texto.size() + (brancos > 0 ? static_cast<size_t>(brancos) : 0));
  if (brancos > 0) out.append(static_cast<size_t>(brancos), ' ');
  out.append(texto);
  return out;
}

std::string TiraBrancos(std::string_view texto) { return std::string(TrimBlanks(texto)); }

std::string TiraBrancosDireita(std::string_view texto) {
  size_t e = texto.size();
  while (e > 0 && texto[e - 1] == ' ') --e;
  return std::string(texto.substr(0, e));
}

std::string TiraBrancosEsquerda(std::string_view texto) {
  size_t b = 0;
  while (b < texto.size() && texto[b] == ' ') ++b;
  return std::string(texto.substr(b));
}

std::string ReplicaCaractere(rtl::Char caractere, int quantidade) { return rtl::StringOfChar(caractere, quantidade); }

std::string ReplicaTexto(std::string_view texto, int quantidade) { return rtl::DupeString(texto, quantidade); }

std::string Espacos(int quantidade) {
  return quantidade > 0 ? std::string(static_cast<size_t>(quantidade), ' ') : std::string();
}

std::string NomeMes(int mes) { return (mes >= 1 && mes <= 12) ? kMesesNomeMes[mes - 1] : ""; }

std::string MesExtenso(int mes) { return (mes >= 1 && mes <= 12) ? kMesesMesExtenso[mes - 1] : ""; }

TDataHoraDecomposta DecompoeDataHora(rtl::TDateTime dataHora) {
  TDataHoraDecomposta r;
  rtl::DecodeDateTime(dataHora, r.Ano, r.Mes, r.Dia, r.Hora, r.Minuto, r.Segundo, r.Milissegundo);
  return r;
}

std::string TrocaCaracteresEspeciais(std::string_view texto) {
  if (texto.empty()) return " ";
  return MapChars(rtl::ComposedText(texto), PrinterSafe);
}

std::string RetiraAcentos(std::string_view texto) { return MapChars(rtl::ComposedText(texto), Unaccented); }

std::string TrocaCaractere(std::string_view texto, rtl::Char procurar, rtl::Char colocar) {
  const std::string novo = rtl::CharToStr(colocar);
  return MapChars(texto, [&](char32_t c) { return c == procurar ? novo.c_str() : nullptr; });
}

std::string SubstituiTexto(std::string_view texto, std::string_view antigo, std::string_view novo) {
  return rtl::StringReplace(texto, antigo, novo, rtl::rfReplaceAll);
}

std::string JuntaLinhas(std::string_view texto) {
  std::string out;
  size_t i = 0;
  const size_t n = texto.size();
  while (i < n) {
    const size_t start = i;
    while (i < n && texto[i] != '\r' && texto[i] != '\n') ++i;
    out += rtl::Trim(texto.substr(start, i - start));
    out.push_back(' ');
    if (i < n && texto[i] == '\r') ++i;
    if (i < n && texto[i] == '\n') ++i;
  }
  return std::string(TrimBlanks(out));
}

double TextoParaFloat(std::string_view texto, double padrao) {
  static const rtl::TFormatSettings kPtBr;  // "," decimal separator, whatever the process settings say
  std::string semPontos;
  semPontos.reserve(texto.size());
  for (char c : texto)
    if (c != '.') semPontos.push_back(c);
  double v;
  return rtl::TryStrToFloat(semPontos, v, kPtBr) ? v : padrao;
}
