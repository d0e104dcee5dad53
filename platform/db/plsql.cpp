/*
 * Turns the tokens of an anonymous block into a tree of PlStmt by recursive descent. Stmts
 * collects statements, Stmt picks the form by its leading word, and If and For call Stmts again
 * for their bodies. Plain statements, loop queries and conditions are cut out as runs of tokens,
 * have loop record columns replaced by binds, and are translated during the parse, so a runner
 * needs no further translation. All methods share one read position, and whatever falls outside
 * the accepted forms raises error 6550.
 */
#include "platform/db/plsql.h"

#include "platform/rtl/sysutils.h"

namespace db::ora {

namespace {

[[noreturn]] void Unsupported(const std::string& what) {
  Raise(6550, "PL/SQL: " + what + " is not supported by this host database");
}

// Makes the words that Stmt and Condition put around the block's own tokens.
Token Word(const char* w) {
  Token t;
  t.type = Tok::Ident;
  t.text = w;
  t.spaceBefore = true;
  return t;
}

// Keeps a reference to the tokens, not a copy, so they must outlive the parser. The read position
// is not reset: one parser serves one Run.
class Parser {
 public:
  explicit Parser(const std::vector<Token>& t) : t_(t) {}

  std::vector<PlStmt> Run() {
    if (At("DECLARE")) Unsupported("DECLARE");
    Expect("BEGIN");
    std::vector<PlStmt> body = Stmts();
    Expect("END");
    // The name after END is skipped without being compared to anything, and the last semicolon may
    // be missing; a token left after that is an error.
    if (i_ < t_.size() && t_[i_].type == Tok::Ident) ++i_;  // END name
    if (i_ < t_.size() && t_[i_].IsOp(";")) ++i_;
    if (i_ < t_.size()) Raise(6550, "PLS-00103: Encountered the symbol \"" + t_[i_].text + "\" after the end of the block");
    return body;
  }

 private:
  const std::vector<Token>& t_;
  size_t i_ = 0;
  // Upper-case record names of the FOR loops whose bodies are being parsed, innermost last.
  // Records replaces only names found here.
  std::vector<std::string> loops_;
  int depth_ = 0;

  bool At(const char* w) const { return i_ < t_.size() && t_[i_].IsWord(w); }
  bool AtOp(const char* op) const { return i_ < t_.size() && t_[i_].IsOp(op); }

  void Expect(const char* w) {
    if (!At(w)) {
      std::string got = i_ < t_.size() ? t_[i_].text : "end-of-file";
      Raise(6550, "PLS-00103: Encountered the symbol \"" + got + "\" when expecting \"" + w + "\"");
    }
    ++i_;
  }
  void ExpectOp(const char* op) {
    if (!AtOp(op)) {
      std::string got = i_ < t_.size() ? t_[i_].text : "end-of-file";
      Raise(6550, "PLS-00103: Encountered the symbol \"" + got + "\" when expecting \"" + op + "\"");
    }
    ++i_;
  }

  // The end of the tokens counts as a block end too, so Stmts returns and the caller's Expect
  // reports what is missing.
  bool AtBlockEnd() const {
    return i_ >= t_.size() || At("END") || At("ELSIF") || At("ELSE") || At("EXCEPTION");
  }

  std::vector<PlStmt> Stmts() {
    std::vector<PlStmt> out;
    while (!AtBlockEnd()) {
      // Semicolons with no statement before them are skipped.
      if (AtOp(";")) {
        ++i_;
        continue;
      }
      out.push_back(Stmt());
    }
    if (At("EXCEPTION")) Unsupported("an EXCEPTION section");
    return out;
  }

  // Tokens up to the next ';' (or until a stop word at depth 0 for conditions).
  std::vector<Token> Until(const char* stopWord) {
    // The stop token is left unread for the caller to step over. One inside parentheses does not
    // stop the run.
    std::vector<Token> out;
    int depth = 0;
    while (i_ < t_.size()) {
      const Token& x = t_[i_];
      if (depth == 0 && (stopWord ? x.IsWord(stopWord) : x.IsOp(";"))) break;
      if (x.IsOp("(")) ++depth;
      if (x.IsOp(")")) --depth;
      out.push_back(x);
      ++i_;
    }
    // Running out of tokens raises here, so a caller's step past the stop token stays within the
    // list.
    if (i_ >= t_.size()) Raise(6550, std::string("PLS-00103: Encountered the symbol \"end-of-file\" when expecting \"") +
                                         (stopWord ? stopWord : ";") + "\"");
    return out;
  }

  // r.COL of an open loop -> the bind "R.COL".
  std::vector<Token> Records(std::vector<Token> s) const {
    if (loops_.empty()) return s;
    std::vector<Token> out;
    for (size_t k = 0; k < s.size(); ++k) {
      // A name after a dot belongs to something else: in a.r.col, r is not taken for a record.
      // With R open, r.col becomes the one bind R.COL; a QIdent column keeps its text as it
      // stands.
      if (s[k].type == Tok::Ident && k + 2 < s.size() && s[k + 1].IsOp(".") &&
          (s[k + 2].type == Tok::Ident || s[k + 2].type == Tok::QIdent) && (k == 0 || !s[k - 1].IsOp("."))) {
        std::string v = rtl::UpperCase(s[k].text);
        bool isLoop = false;
        for (const auto& l : loops_)
          if (l == v) isLoop = true;
        if (isLoop) {
          Token b = s[k];
          b.type = Tok::Bind;
          b.text = v + "." + (s[k + 2].type == Tok::Ident ? rtl::UpperCase(s[k + 2].text) : s[k + 2].text);
          out.push_back(b);
          k += 2;
          continue;
        }
      }
      out.push_back(s[k]);
    }
    return out;
  }

  // BEGIN, IF and FOR nest through Stmt: refused past the limit, before the
  // recursion can exhaust the stack.
  struct Level {
    // If this throws, the destructor does not run and depth_ stays one too high; the error ends
    // the parse, so the count is not used again.
    explicit Level(int& depth) : depth_(depth) {
      if (++depth_ > kMaxBlockNesting)
        Raise(6550, "PLS-00123: program too large: BEGIN, IF and FOR nested more than " +
                        std::to_string(kMaxBlockNesting) + " levels deep");
    }
    ~Level() { --depth_; }
    int& depth_;
  };

  // Reads one statement with its semicolon. The words with a form of their own are tested first;
  // the rest is taken as SQL or a procedure call.
  PlStmt Stmt() {
    Level level(depth_);
    PlStmt st;
    if (At("BEGIN")) {
      ++i_;
      st.kind = PlStmt::Kind::Block;
      st.body = Stmts();
      Expect("END");
      if (i_ < t_.size() && t_[i_].type == Tok::Ident && !AtOp(";")) ++i_;
      ExpectOp(";");
      return st;
    }
    if (At("IF")) return If();
    if (At("FOR")) return For();
    if (At("DECLARE")) Unsupported("DECLARE");
    if (At("WHILE") || At("LOOP")) Unsupported("a WHILE or plain LOOP");
    if (At("EXECUTE")) Unsupported("EXECUTE IMMEDIATE");
    if (At("RAISE")) Unsupported("RAISE");
    if (At("NULL") && i_ + 1 < t_.size() && t_[i_ + 1].IsOp(";")) {
      i_ += 2;
      st.kind = PlStmt::Kind::Null;
      return st;
    }
    if ((At("COMMIT") || At("ROLLBACK")) &&
        i_ + 1 < t_.size() && (t_[i_ + 1].IsOp(";") || t_[i_ + 1].IsWord("WORK"))) {
      // The kind has to be read before the position moves off the word.
      st.kind = At("COMMIT") ? PlStmt::Kind::Commit : PlStmt::Kind::Rollback;
      ++i_;
      if (At("WORK")) ++i_;
      ExpectOp(";");
      return st;
    }
    std::vector<Token> s = Until(nullptr);
    ++i_;  // ;
    for (size_t k = 0; k < s.size(); ++k)
      if (s[k].IsOp(":=")) Unsupported("an assignment");
    st.kind = PlStmt::Kind::Sql;
    StatementType type = Classify(s);
    if (type == StatementType::Query) {
      for (const Token& x : s)
        if (x.IsWord("INTO")) Unsupported("SELECT ... INTO");
    }
    if (type == StatementType::Other) {
      // a procedure call: name[(args)]
      if (s.empty() || s[0].type != Tok::Ident) Raise(6550, "PLS-00103: Encountered the symbol \"" + (s.empty() ? std::string(";") : s[0].text) + "\"");
      // A call runs as a query: p(1) becomes SELECT p(1), and a bare p becomes SELECT p().
      s.insert(s.begin(), Word("SELECT"));
      if (!s.back().IsOp(")")) {  // a call without arguments
        Token open;
        open.text = "(";
        Token close;
        close.text = ")";
        s.push_back(open);
        s.push_back(close);
      }
    }
    st.sql = TranslateTokens(Records(std::move(s)));
    // The translation was given a SELECT, so the type is set back to mark the statement as a call.
    if (type == StatementType::Other) st.sql.type = StatementType::Other;
    return st;
  }

  PlStmt::Branch Condition() {
    PlStmt::Branch b;
    std::vector<Token> c = Until("THEN");
    ++i_;  // THEN
    size_t k = 0;
    // NOT is split off only for a lone SQL%FOUND or SQL%NOTFOUND, which the runner answers from
    // the row count without a query.
    if (!c.empty() && c[0].IsWord("NOT")) {
      b.negate = true;
      k = 1;
    }
    if (c.size() == k + 3 && c[k].IsWord("SQL") && c[k + 1].IsOp("%") &&
        (c[k + 2].IsWord("FOUND") || c[k + 2].IsWord("NOTFOUND"))) {
      b.test = c[k + 2].IsWord("FOUND") ? PlStmt::Branch::Test::Found : PlStmt::Branch::Test::NotFound;
      return b;
    }
    // The query below copies the condition from its first token, NOT included; a negate left set
    // would turn the result round twice.
    b.negate = false;
    std::vector<Token> q{Word("SELECT"), Word("CASE"), Word("WHEN")};
    for (size_t j = 0; j < c.size(); ++j) {
      if (c[j].IsWord("SQL") && j + 2 < c.size() && c[j + 1].IsOp("%")) {
        if (!c[j + 2].IsWord("ROWCOUNT")) Unsupported("SQL%" + c[j + 2].text + " inside a larger condition");
        Token bind = c[j];
        bind.type = Tok::Bind;
        bind.text = "SQL%ROWCOUNT";
        q.push_back(bind);
        j += 2;
        continue;
      }
      q.push_back(c[j]);
    }
    // x > 1 becomes SELECT CASE WHEN x > 1 THEN 1 ELSE 0 END. A null condition falls to ELSE and
    // gives 0, so its branch is not taken.
    for (const char* w : {"THEN", "1", "ELSE", "0", "END"}) {
      Token x = Word(w);
      if (w[0] == '1' || w[0] == '0') x.type = Tok::Number;
      q.push_back(x);
    }
    b.test = PlStmt::Branch::Test::Sql;
    b.cond = TranslateTokens(Records(std::move(q)));
    return b;
  }

  // Branches are kept in source order with ELSE last, because the runner takes the first one that
  // holds.
  PlStmt If() {
    PlStmt st;
    st.kind = PlStmt::Kind::If;
    ++i_;  // IF
    PlStmt::Branch b = Condition();
    b.body = Stmts();
    st.branches.push_back(std::move(b));
    while (At("ELSIF")) {
      ++i_;
      PlStmt::Branch e = Condition();
      e.body = Stmts();
      st.branches.push_back(std::move(e));
    }
    if (At("ELSE")) {
      ++i_;
      PlStmt::Branch e;
      e.test = PlStmt::Branch::Test::Always;
      e.body = Stmts();
      st.branches.push_back(std::move(e));
    }
    Expect("END");
    Expect("IF");
    ExpectOp(";");
    return st;
  }

  PlStmt For() {
    PlStmt st;
    st.kind = PlStmt::Kind::For;
    ++i_;  // FOR
    if (i_ >= t_.size() || t_[i_].type != Tok::Ident) Raise(6550, "PLS-00103: a loop record name is expected after FOR");
    st.loopVar = rtl::UpperCase(t_[i_].text);
    ++i_;
    Expect("IN");
    ExpectOp("(");
    std::vector<Token> q;
    // Starts at 1 for the parenthesis just read. In (SELECT f(1) FROM t) it goes to 2, back to 1
    // and to 0 at the closing one, which is left for ExpectOp.
    int depth = 1;
    while (i_ < t_.size()) {
      if (t_[i_].IsOp("(")) ++depth;
      if (t_[i_].IsOp(")") && --depth == 0) break;
      q.push_back(t_[i_++]);
    }
    ExpectOp(")");
    Expect("LOOP");
    if (Classify(q) != StatementType::Query) Unsupported("a FOR loop over anything but a SELECT");
    st.sql = TranslateTokens(Records(std::move(q)));
    // Pushed only after the loop query is translated: that query can use the records of enclosing
    // loops, but not its own.
    loops_.push_back(st.loopVar);
    st.body = Stmts();
    loops_.pop_back();
    Expect("END");
    Expect("LOOP");
    ExpectOp(";");
    return st;
  }
};

}  // namespace

// Relies on ordinary bind names holding neither a dot nor a percent sign.
bool IsRecordBind(std::string_view key) { return key.find('.') != std::string_view::npos || key.find('%') != std::string_view::npos; }

std::vector<PlStmt> ParseBlock(const std::vector<Token>& tokens) { return Parser(tokens).Run(); }

std::vector<PlStmt> ParseBlock(std::string_view text) { return ParseBlock(Lex(text)); }

}  // namespace db::ora
