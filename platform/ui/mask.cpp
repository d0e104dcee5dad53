#include "platform/ui/mask.h"

#include <algorithm>

#include "platform/rtl/sysutils.h"
#include "platform/ui/dump.h"

namespace ui {

namespace {

bool IsDigit(rtl::Char c) { return c >= U'0' && c <= U'9'; }

bool IsLetter(rtl::Char c) {
  if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z')) return true;
  return c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7;
}

rtl::Char ApplyCase(rtl::Char c, bool upper) {
  std::string s = rtl::CharToStr(c);
  s = upper ? rtl::AnsiUpperCase(s) : rtl::AnsiLowerCase(s);
  std::u32string u = rtl::ToChars(s);
  return u.size() == 1 ? u[0] : c;
}

}  // namespace

TEditMask::TEditMask(std::string_view mask) : source_(mask) {
  const std::u32string m = rtl::ToChars(mask);
  Case letterCase = Case::None;
  size_t i = 0;
  for (; i < m.size(); ++i) {
    const rtl::Char c = m[i];
    if (c == U'\\') {
      if (i + 1 < m.size()) positions_.push_back({Kind::Literal, m[++i], letterCase});
      continue;
    }
    if (c == U';') break;
    switch (c) {
      case U'>': letterCase = Case::Upper; break;
      case U'<':
        if (i + 1 < m.size() && m[i + 1] == U'>') {
          letterCase = Case::None;
          ++i;
        } else {
          letterCase = Case::Lower;
        }
        break;
      case U'!': break;
      case U'L': case U'l': case U'A': case U'a': case U'C': case U'c': case U'0': case U'9': case U'#':
        positions_.push_back({Kind::Mask, c, letterCase});
        break;
      case U':':
        positions_.push_back({Kind::Literal, static_cast<rtl::Char>(rtl::FormatSettings.TimeSeparator), letterCase});
        break;
      case U'/':
        positions_.push_back({Kind::Literal, static_cast<rtl::Char>(rtl::FormatSettings.DateSeparator), letterCase});
        break;
      case U'_': positions_.push_back({Kind::Literal, U' ', letterCase}); break;
      default: positions_.push_back({Kind::Literal, c, letterCase}); break;
    }
  }
  // The fields after the mask: whether literals are saved, then the blank.
  if (i < m.size()) {
    const size_t save = i + 1;
    if (save < m.size() && m[save] != U';') saveLiterals_ = m[save] != U'0';
    const size_t sep = m.find(U';', save);
    if (sep != std::u32string::npos && sep + 1 < m.size()) blank_ = m[sep + 1];
  }
}

bool TEditMask::IsLiteral(int pos) const {
  return pos >= 0 && pos < Size() && positions_[static_cast<size_t>(pos)].kind == Kind::Literal;
}

bool TEditMask::IsRequired(int pos) const {
  if (pos < 0 || pos >= Size()) return false;
  const Position& p = positions_[static_cast<size_t>(pos)];
  return p.kind == Kind::Mask && (p.ch == U'L' || p.ch == U'A' || p.ch == U'C' || p.ch == U'0');
}

rtl::Char TEditMask::LiteralAt(int pos) const { return IsLiteral(pos) ? positions_[static_cast<size_t>(pos)].ch : 0; }

std::string TEditMask::EmptyEditText() const { return FromRaw("", blank_); }

rtl::Char TEditMask::Accept(int pos, rtl::Char ch) const {
  if (pos < 0 || pos >= Size()) return 0;
  const Position& p = positions_[static_cast<size_t>(pos)];
  if (p.kind != Kind::Mask) return 0;
  bool ok = false;
  switch (p.ch) {
    case U'0': ok = IsDigit(ch); break;
    case U'9': ok = IsDigit(ch) || ch == U' '; break;
    case U'#': ok = IsDigit(ch) || ch == U'+' || ch == U'-' || ch == U' '; break;
    case U'L': ok = IsLetter(ch); break;
    case U'l': ok = IsLetter(ch) || ch == U' '; break;
    case U'A': ok = IsLetter(ch) || IsDigit(ch); break;
    case U'a': ok = IsLetter(ch) || IsDigit(ch) || ch == U' '; break;
    case U'C': case U'c': ok = ch >= 32; break;
    default: break;
  }
  if (!ok) return 0;
  if (ch == U' ' && p.ch != U'C' && p.ch != U'c') return blank_;
  if (p.letterCase != Case::None && IsLetter(ch)) return ApplyCase(ch, p.letterCase == Case::Upper);
  return ch;
}

std::string TEditMask::FromRaw(std::string_view raw, rtl::Char blank) const {
  const std::u32string r = rtl::ToChars(raw);
  std::u32string out;
  size_t vi = 0;
  for (const Position& p : positions_) {
    if (p.kind == Kind::Literal) {
      out += p.ch;
      continue;
    }
    rtl::Char c = vi < r.size() ? r[vi] : blank;
    ++vi;
    if (c == U' ' && p.ch != U'C' && p.ch != U'c') c = blank;
    out += c;
  }
  return rtl::FromChars(out);
}

std::string TEditMask::ToEditText(std::string_view text) const { return Format(text, blank_); }

std::string TEditMask::Format(std::string_view text, rtl::Char blank) const {
  if (!saveLiterals_) return FromRaw(text, blank);
  // The text carries its literals: each run of mask positions takes the
  // characters up to the literal that follows it, padded with blanks.
  const std::u32string r = rtl::ToChars(text);
  std::u32string out;
  size_t vi = 0;
  const size_t n = positions_.size();
  size_t p = 0;
  auto put = [&](const Position& pos, rtl::Char c) {
    if (c == U' ' && pos.ch != U'C' && pos.ch != U'c') c = blank;
    out += c;
  };
  while (p < n) {
    if (positions_[p].kind == Kind::Literal) {
      out += positions_[p].ch;
      if (vi < r.size() && r[vi] == positions_[p].ch) ++vi;
      ++p;
      continue;
    }
    size_t q = p;
    while (q < n && positions_[q].kind == Kind::Mask) ++q;
    const size_t segLen = q - p;
    size_t take = std::min(segLen, r.size() - std::min(vi, r.size()));
    if (q < n) {
      const size_t k = r.find(positions_[q].ch, vi);
      if (k != std::u32string::npos && k - vi <= segLen) take = k - vi;
    }
    for (size_t j = 0; j < segLen; ++j) put(positions_[p + j], j < take ? r[vi + j] : blank);
    vi += take;
    p = q;
  }
  return rtl::FromChars(out);
}

std::string TEditMask::ToRaw(std::string_view editText) const {
  const std::u32string e = rtl::ToChars(editText);
  std::u32string raw;
  for (size_t i = 0; i < positions_.size(); ++i) {
    if (positions_[i].kind != Kind::Mask) continue;
    raw += i < e.size() ? e[i] : blank_;
  }
  while (!raw.empty() && raw.back() == blank_) raw.pop_back();
  std::replace(raw.begin(), raw.end(), blank_, U' ');
  return rtl::FromChars(raw);
}

std::string TEditMask::ToText(std::string_view editText) const {
  std::string raw = ToRaw(editText);
  return saveLiterals_ ? FromRaw(raw, U' ') : raw;
}

int TEditMask::FirstInvalid(std::string_view editText) const {
  const std::u32string e = rtl::ToChars(editText);
  for (size_t i = 0; i < positions_.size(); ++i) {
    if (!IsRequired(static_cast<int>(i))) continue;
    const rtl::Char c = i < e.size() ? e[i] : blank_;
    if (c == blank_ || (c == U' ' && positions_[i].ch != U'C')) return static_cast<int>(i);
  }
  return -1;
}

std::string FormatMaskText(std::string_view mask, std::string_view value) {
  TEditMask m(mask);
  if (m.Empty()) return std::string(value);
  return m.Format(value, U' ');
}

// ---- TCustomMaskEdit ---------------------------------------------------------------

void TCustomMaskEdit::SetEditMask(const std::string& mask) {
  if (mask == maskText_) return;
  const bool wasMasked = IsMasked();
  const std::string raw = wasMasked ? mask_.ToRaw(text_) : text_;
  const std::string oldText = Text();
  maskText_ = mask;
  mask_ = TEditMask(mask);
  // A text typed without a mask may already hold the new mask's literals
  // ("17012-000"): it goes in as assigning Text does, not character by
  // character into the mask positions.
  std::string next = !IsMasked() ? oldText
                     : wasMasked ? mask_.FromRaw(raw, mask_.Blank())
                                 : mask_.ToEditText(oldText);
  selStart_ = 0;
  selLength_ = 0;
  if (next == text_) return;
  text_ = std::move(next);
  TextChanged();
}

std::string TCustomMaskEdit::Text() const { return IsMasked() ? mask_.ToText(text_) : text_; }

void TCustomMaskEdit::SetText(const std::string& s) {
  if (!IsMasked()) {
    TCustomEdit::SetText(s);
    return;
  }
  std::string t = mask_.ToEditText(s);
  if (t == text_) return;
  modified_ = false;
  selStart_ = 0;
  selLength_ = 0;
  oldValue_ = t;  // Esc goes back to what the program last put here
  text_ = std::move(t);
  TextChanged();
}

void TCustomMaskEdit::SetEditText(const std::string& s) {
  if (!IsMasked()) {
    TCustomEdit::SetText(s);
    return;
  }
  std::u32string e = rtl::ToChars(s);
  std::u32string out;
  for (int i = 0; i < mask_.Size(); ++i) {
    if (mask_.IsLiteral(i)) {
      out += mask_.LiteralAt(i);
    } else {
      out += static_cast<size_t>(i) < e.size() ? e[static_cast<size_t>(i)] : mask_.Blank();
    }
  }
  std::string t = rtl::FromChars(out);
  if (t == text_) return;
  modified_ = false;
  oldValue_ = t;
  text_ = std::move(t);
  TextChanged();
}

std::string TCustomMaskEdit::FilterText(const std::string& s) const {
  return IsMasked() ? s : TCustomEdit::FilterText(s);
}

void TCustomMaskEdit::BlankRange(int start, int count) {
  std::u32string e = rtl::ToChars(text_);
  for (int i = start; i < start + count && i < static_cast<int>(e.size()); ++i) {
    if (!mask_.IsLiteral(i)) e[static_cast<size_t>(i)] = mask_.Blank();
  }
  std::string next = rtl::FromChars(e);
  selStart_ = start;
  selLength_ = 0;
  modified_ = true;
  if (next == text_) return;
  text_ = std::move(next);
  TextChanged();
}

void TCustomMaskEdit::TypeChar(rtl::Char ch) {
  if (!IsMasked()) {
    TCustomEdit::TypeChar(ch);
    return;
  }
  int p = selStart_;
  if (selLength_ > 0) {
    BlankRange(selStart_, selLength_);
    p = selStart_;
  }
  const int size = mask_.Size();
  // Typing the literal that stands at the caret steps over it.
  if (p < size && mask_.IsLiteral(p) && ch == mask_.LiteralAt(p)) {
    selStart_ = p + 1;
    return;
  }
  int q = p;
  while (q < size && mask_.IsLiteral(q)) ++q;
  if (q >= size) return;
  const rtl::Char c = mask_.Accept(q, ch);
  if (c == 0) return;
  std::u32string e = rtl::ToChars(text_);
  e[static_cast<size_t>(q)] = c;
  std::string next = rtl::FromChars(e);
  int caret = q + 1;
  while (caret < size && mask_.IsLiteral(caret)) ++caret;
  selStart_ = caret;
  selLength_ = 0;
  modified_ = true;
  if (next == text_) return;
  text_ = std::move(next);
  TextChanged();
}

void TCustomMaskEdit::Backspace() {
  if (!IsMasked()) {
    TCustomEdit::Backspace();
    return;
  }
  if (selLength_ > 0) {
    BlankRange(selStart_, selLength_);
    return;
  }
  int q = selStart_ - 1;
  while (q >= 0 && mask_.IsLiteral(q)) --q;
  if (q < 0) return;
  BlankRange(q, 1);
}

void TCustomMaskEdit::DeleteForward() {
  if (!IsMasked()) {
    TCustomEdit::DeleteForward();
    return;
  }
  if (selLength_ > 0) {
    BlankRange(selStart_, selLength_);
    return;
  }
  const int caret = selStart_;
  int q = caret;
  while (q < mask_.Size() && mask_.IsLiteral(q)) ++q;
  if (q >= mask_.Size()) return;
  BlankRange(q, 1);
  selStart_ = caret;
}

void TCustomMaskEdit::ValidateEdit() {
  if (!IsMasked() || !modified_) return;
  const int pos = mask_.FirstInvalid(text_);
  if (pos < 0) return;
  Refocus();
  SetSelStart(pos);
  throw EDBEditError("Invalid input value.  Use escape key to abandon changes");
}

void TCustomMaskEdit::Refocus() {
  if (!CanFocus()) return;
  reEnter_ = true;
  try {
    SetFocus();
  } catch (...) {
    reEnter_ = false;
    throw;
  }
  reEnter_ = false;
}

void TCustomMaskEdit::Reset() {
  if (!modified_) return;
  modified_ = false;
  if (oldValue_ == text_) return;
  text_ = oldValue_;
  TextChanged();
}

void TCustomMaskEdit::DoEnter() {
  if (reEnter_) return;
  oldValue_ = text_;
  TCustomEdit::DoEnter();
}

void TCustomMaskEdit::DoExit() {
  ValidateEdit();
  TCustomEdit::DoExit();
}

bool TCustomMaskEdit::WantsKey(Word key) const {
  return key == VK_ESCAPE && IsMasked() && modified_;
}

void TCustomMaskEdit::KeyDown(Word& key, TShiftState shift) {
  if (key == VK_ESCAPE && shift == 0 && IsMasked() && modified_) {
    TWinControl::KeyDown(key, shift);
    if (key == 0) return;
    Reset();
    key = 0;
    return;
  }
  TCustomEdit::KeyDown(key, shift);
}

bool TCustomMaskEdit::GetProp(std::string_view name, std::string& value) const {
  if (rtl::SameText(name, "EditText")) {
    value = text_;
    return true;
  }
  if (rtl::SameText(name, "EditMask")) {
    value = maskText_;
    return true;
  }
  return TCustomEdit::GetProp(name, value);
}

std::string TCustomMaskEdit::DumpText() const { return IsMasked() ? text_ : TCustomEdit::DumpText(); }

}  // namespace ui
