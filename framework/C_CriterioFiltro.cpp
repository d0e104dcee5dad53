#include "framework/C_CriterioFiltro.h"

#include "framework/C_Pesquisa.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

namespace {

enum class TTipoToken { Fim, Erro, Nome, CampoAspas, Texto, Numero, Operador, Abre, Fecha, Virgula, Outro };

struct TToken {
  TTipoToken Tipo = TTipoToken::Fim;
  std::string Valor;   // the name, the text without its quotes, the number or the operator
  std::string Trecho;  // the text as written, from the token to the end (for messages)
};

bool InicioNome(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80; }
bool ParteNome(char32_t c) { return InicioNome(c) || (c >= '0' && c <= '9') || c == '$' || c == '#'; }
bool Digito(char32_t c) { return c >= '0' && c <= '9'; }
bool Branco(char32_t c) { return c <= ' '; }

[[noreturn]] void Recusa(const std::string& motivo) {
  throw ECriterioInvalido("Critério de seleção inválido: " + motivo);
}

// A text the tokens cannot go past: the reader refuses it when it gets there,
// so that an earlier fault is the one reported.
struct TErroToken {
  std::string motivo;
};

std::string Trecho(const std::u32string& s, size_t pos) {
  std::u32string t = s.substr(pos, 30);
  std::string out = rtl::Trim(rtl::FromChars(t));
  if (s.size() - pos > 30) out += "...";
  return out;
}

std::vector<TToken> Tokens(std::string_view texto) {
  const std::u32string s = rtl::ToChars(texto);
  std::vector<TToken> out;
  size_t i = 0;
  auto Recusa = [](const std::string& motivo) { throw TErroToken{motivo}; };
  try {
    while (true) {
      while (i < s.size() && Branco(s[i])) ++i;
      TToken t;
      t.Trecho = Trecho(s, i);
      if (i >= s.size()) {
        out.push_back(t);
        return out;
      }
      const char32_t c = s[i];
      if (c == '\'' || c == '"') {
        // A text ('...') or a quoted name ("..."); the quote doubled inside.
        std::u32string v;
        size_t j = i + 1;
        bool fechado = false;
        while (j < s.size()) {
          if (s[j] == c) {
            if (j + 1 < s.size() && s[j + 1] == c) {
              v += c;
              j += 2;
              continue;
            }
            fechado = true;
            ++j;
            break;
          }
          v += s[j++];
        }
        if (!fechado) {
          Recusa(c == '\'' ? "texto sem o apóstrofo de fechamento em \"" + t.Trecho + "\"."
                           : "nome de campo sem as aspas de fechamento em \"" + t.Trecho + "\".");
        }
        t.Tipo = c == '\'' ? TTipoToken::Texto : TTipoToken::CampoAspas;
        t.Valor = rtl::FromChars(v);
        i = j;
      } else if (Digito(c) || (c == '-' && i + 1 < s.size() && Digito(s[i + 1]))) {
        size_t j = i + 1;
        while (j < s.size() && Digito(s[j])) ++j;
        if (j + 1 < s.size() && (s[j] == '.' || s[j] == ',') && Digito(s[j + 1])) {
          ++j;
          while (j < s.size() && Digito(s[j])) ++j;
        }
        if (j < s.size() && ParteNome(s[j])) Recusa("número inválido em \"" + t.Trecho + "\".");
        t.Tipo = TTipoToken::Numero;
        t.Valor = rtl::FromChars(s.substr(i, j - i));
        i = j;
      } else if (InicioNome(c)) {
        size_t j = i + 1;
        while (j < s.size() && ParteNome(s[j])) ++j;
        t.Tipo = TTipoToken::Nome;
        t.Valor = rtl::FromChars(s.substr(i, j - i));
        i = j;
      } else if (c == '=' || c == '<' || c == '>' || c == '!') {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '=' || (c == '<' && s[j] == '>'))) ++j;
        t.Valor = rtl::FromChars(s.substr(i, j - i));
        t.Tipo = t.Valor == "!" ? TTipoToken::Outro : TTipoToken::Operador;
        i = j;
      } else {
        t.Tipo = c == '('   ? TTipoToken::Abre
                 : c == ')' ? TTipoToken::Fecha
                 : c == ',' ? TTipoToken::Virgula
                            : TTipoToken::Outro;
        t.Valor = rtl::FromChars(s.substr(i, 1));
        ++i;
      }
      out.push_back(std::move(t));
    }
  } catch (const TErroToken& e) {
    TToken t;
    t.Tipo = TTipoToken::Erro;
    t.Valor = e.motivo;
    out.push_back(t);
    return out;
  }
}

class TLeitor {
 public:
  TLeitor(std::vector<TToken> tokens, const rtl::TStringList& campos, std::string_view prefixo)
      : tokens_(std::move(tokens)), campos_(campos), prefixo_(prefixo) {}

  TCriterioAnalisado Le() {
    TCriterioAnalisado r;
    if (Atual().Tipo == TTipoToken::Fim) return r;
    r.Sql = Ou();
    if (Atual().Tipo == TTipoToken::Fecha) Recusa("parêntese \")\" sem o \"(\" correspondente.");
    if (Atual().Tipo != TTipoToken::Fim) Recusa("esperado AND ou OR em \"" + Atual().Trecho + "\".");
    r.Valores = std::move(valores_);
    return r;
  }

 private:
  const TToken& Atual() const {
    if (tokens_[pos_].Tipo == TTipoToken::Erro) Recusa(tokens_[pos_].Valor);
    return tokens_[pos_];
  }
  void Avanca() {
    if (pos_ + 1 < tokens_.size()) ++pos_;
  }
  bool Palavra(std::string_view palavra) const {
    return Atual().Tipo == TTipoToken::Nome && rtl::SameText(Atual().Valor, palavra);
  }
  static bool Reservada(std::string_view nome) {
    for (const char* p : {"AND", "OR", "NOT", "LIKE", "BETWEEN", "IS", "NULL", "TO_DATE", "SELECT", "UNION", "FROM",
                          "WHERE", "IN", "EXISTS"}) {
      if (rtl::SameText(nome, p)) return true;
    }
    return false;
  }

  std::string Ou() {
    std::string sql = E();
    while (Palavra("OR")) {
      Avanca();
      sql += " OR " + E();
    }
    return sql;
  }

  std::string E() {
    std::string sql = Fator();
    while (Palavra("AND")) {
      Avanca();
      sql += " AND " + Fator();
    }
    return sql;
  }

  std::string Fator() {
    if (Atual().Tipo == TTipoToken::Abre) {
      // each "(" reads its contents by recursion: a limit far above any real
      // criterion keeps a pasted text from exhausting the stack
      if (profundidade_ >= kMaxParenteses) {
        Recusa("mais de " + rtl::IntToStr(kMaxParenteses) + " parênteses aninhados em \"" + Atual().Trecho + "\".");
      }
      ++profundidade_;
      Avanca();
      if (Atual().Tipo == TTipoToken::Fim) Recusa("parêntese \"(\" sem o \")\" correspondente.");
      std::string sql = "(" + Ou() + ")";
      if (Atual().Tipo != TTipoToken::Fecha) {
        if (Atual().Tipo == TTipoToken::Fim) Recusa("parêntese \"(\" sem o \")\" correspondente.");
        Recusa("esperado AND, OR ou \")\" em \"" + Atual().Trecho + "\".");
      }
      Avanca();
      --profundidade_;
      return sql;
    }
    return Comparacao();
  }

  std::string Campo() {
    const TToken& t = Atual();
    if (t.Tipo == TTipoToken::Fim) Recusa("o critério termina onde se esperava um campo.");
    const bool aspas = t.Tipo == TTipoToken::CampoAspas;
    if (!aspas && (t.Tipo != TTipoToken::Nome || Reservada(t.Valor))) {
      Recusa("esperado um campo disponível em \"" + t.Trecho + "\".");
    }
    int achado = -1;
    for (int i = 0; i < campos_.Count() && achado < 0; ++i) {
      if (campos_[i] == t.Valor) achado = i;
    }
    for (int i = 0; i < campos_.Count() && achado < 0; ++i) {
      if (rtl::AnsiSameText(campos_[i], t.Valor)) achado = i;
    }
    if (achado < 0) Recusa("\"" + t.Valor + "\" não é um campo disponível.");
    Avanca();
    return AspasCampo(campos_[achado]);
  }

  std::string Comparacao() {
    const std::string campo = Campo();
    if (Atual().Tipo == TTipoToken::Operador) {
      if (Atual().Valor == "==") Recusa("operador \"==\" inválido em \"" + Atual().Trecho + "\" (a igualdade é \"=\").");
      std::string op = Atual().Valor == "!=" ? "<>" : Atual().Valor;
      Avanca();
      return campo + " " + op + " " + Valor();
    }
    if (Palavra("LIKE")) {
      Avanca();
      if (Atual().Tipo != TTipoToken::Texto) {
        Recusa("LIKE pede um texto entre apóstrofos em \"" + Atual().Trecho + "\".");
      }
      const std::string p = Liga(db::TFieldType::ftString, rtl::Variant(Atual().Valor));
      Avanca();
      return campo + " LIKE " + p;
    }
    if (Palavra("BETWEEN")) {
      Avanca();
      const std::string de = Valor();
      if (!Palavra("AND")) Recusa("BETWEEN pede AND entre os dois valores em \"" + Atual().Trecho + "\".");
      Avanca();
      return campo + " BETWEEN " + de + " AND " + Valor();
    }
    if (Palavra("IS")) {
      Avanca();
      bool nao = false;
      if (Palavra("NOT")) {
        nao = true;
        Avanca();
      }
      if (!Palavra("NULL")) Recusa("IS pede NULL em \"" + Atual().Trecho + "\".");
      Avanca();
      return campo + (nao ? " IS NOT NULL" : " IS NULL");
    }
    if (Atual().Tipo == TTipoToken::Fim) Recusa("o critério termina onde se esperava um operador.");
    Recusa("esperado um operador (=, <>, <, <=, >, >=, LIKE, BETWEEN, IS NULL) em \"" + Atual().Trecho + "\".");
  }

  std::string Valor() {
    const TToken t = Atual();
    if (t.Tipo == TTipoToken::Texto) {
      Avanca();
      return Liga(db::TFieldType::ftString, rtl::Variant(t.Valor));
    }
    if (t.Tipo == TTipoToken::Numero) {
      Avanca();
      const std::string n = rtl::StringReplace(t.Valor, ".", ",", rtl::rfReplaceAll);
      double v = 0;
      if (!rtl::TryStrToFloat(n, v)) Recusa("número inválido em \"" + t.Trecho + "\".");
      return Liga(db::TFieldType::ftFloat, v);
    }
    if (Palavra("TO_DATE")) {
      Avanca();
      if (Atual().Tipo != TTipoToken::Abre) Recusa("TO_DATE pede \"(\" em \"" + Atual().Trecho + "\".");
      Avanca();
      if (Atual().Tipo != TTipoToken::Texto)
        Recusa("TO_DATE pede a data entre apóstrofos em \"" + Atual().Trecho + "\".");
      const std::string data = Atual().Valor;
      Avanca();
      if (Atual().Tipo == TTipoToken::Virgula) {
        Avanca();
        if (Atual().Tipo != TTipoToken::Texto ||
            !(rtl::SameText(Atual().Valor, "DD-MM-YYYY") || rtl::SameText(Atual().Valor, "DD/MM/YYYY"))) {
          Recusa("TO_DATE aceita só o formato 'DD-MM-YYYY' em \"" + Atual().Trecho + "\".");
        }
        Avanca();
      }
      if (Atual().Tipo != TTipoToken::Fecha) Recusa("TO_DATE pede \")\" em \"" + Atual().Trecho + "\".");
      Avanca();
      std::string texto = rtl::StringReplace(rtl::Trim(data), "-", "/", rtl::rfReplaceAll);
      rtl::TDateTime d;
      if (!rtl::TryStrToDate(texto, d)) Recusa("data inválida '" + data + "' (estilo válido: DD/MM/AAAA).");
      return Liga(db::TFieldType::ftDateTime, rtl::Variant(rtl::DateOf(d)));
    }
    if (t.Tipo == TTipoToken::Fim) Recusa("o critério termina onde se esperava um valor.");
    Recusa("esperado um valor (texto entre apóstrofos, número ou TO_DATE) em \"" + t.Trecho + "\".");
  }

  std::string Liga(db::TFieldType tipo, const rtl::Variant& valor) {
    TValorCriterio v;
    v.Nome = prefixo_ + "_" + rtl::IntToStr(static_cast<int64_t>(valores_.size()) + 1);
    v.Tipo = tipo;
    v.Valor = valor;
    valores_.push_back(v);
    return ":" + v.Nome;
  }

  std::vector<TToken> tokens_;
  const rtl::TStringList& campos_;
  std::string prefixo_;
  size_t pos_ = 0;
  int profundidade_ = 0;
  std::vector<TValorCriterio> valores_;
};

}  // namespace

TCriterioAnalisado AnalisaCriterio(std::string_view texto, const rtl::TStringList& campos, std::string_view prefixo) {
  TLeitor leitor(Tokens(texto), campos, prefixo);
  return leitor.Le();
}
