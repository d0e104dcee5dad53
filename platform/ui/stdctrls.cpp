/*
 * Holds the state, keyboard handling, property access and dump output of edits, memos, buttons,
 * item lists and labels. In a plain edit a typed key goes from KeyPress to TypeChar or Backspace
 * and on to ReplaceRange, which changes text_, moves the caret and reports through TextChanged.
 * Selections count characters while text_ holds multi-byte characters, so CharByte and a cached
 * index translate between the two. A memo keeps its text a second time as a list of lines, and two
 * flags decide which copy is rebuilt from the other. Check boxes, radio buttons and lists store
 * their new state before they run Click, so a handler reads the new value.
 */
#include "platform/ui/stdctrls.h"

#include <algorithm>

#include "platform/rtl/sysutils.h"
#include "platform/ui/dump.h"
#include "platform/ui/forms.h"
#include "platform/ui/internal.h"

namespace ui {

namespace detail {

// Read by TCustomEdit::DoEnter: while it is set, entering an edit puts the caret at the end
// instead of selecting the whole text.
bool gMouseFocus = false;

std::string JoinItems(const rtl::TStringList& items) {
  std::string s;
  for (int i = 0; i < items.Count(); ++i) {
    if (i > 0) s += '\n';
    s += items[i];
  }
  return s;
}

// Reverses JoinItems and also accepts CR LF breaks. Empty lines inside the text become empty
// items, but a final break adds none: "a\r\n\r\nb\n" gives "a", "" and "b".
void SetItems(rtl::TStringList& items, const std::string& text) {
  items.Clear();
  size_t start = 0;
  // start may equal text.size() after a final break. substr then yields an empty line, and the
  // branch for the last line ends the loop.
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (nl == std::string::npos) {
      if (!line.empty()) items.Add(line);
      break;
    }
    items.Add(line);
    start = nl + 1;
  }
}

std::string DumpItems(const rtl::TStringList& items) {
  std::string s;
  for (int i = 0; i < items.Count(); ++i) {
    if (i > 0) s += ',';
    s += DumpQuote(items[i]);
  }
  return s;
}

std::string DumpFont(const TFont& f) {
  std::string s = ColorToString(f.Color);
  if ((f.Style & fsBold) != 0) s += ",bold";
  if ((f.Style & fsItalic) != 0) s += ",italic";
  if ((f.Style & fsUnderline) != 0) s += ",underline";
  if ((f.Style & fsStrikeOut) != 0) s += ",strikeout";
  return s;
}

// Null and empty count as the same value, so Null against Empty is true and Null against 0 is
// false. Values whose comparison raises an rtl::Exception count as different.
bool SameValue(const rtl::Variant& a, const rtl::Variant& b) {
  const bool clearA = a.IsNull() || a.IsEmpty(), clearB = b.IsNull() || b.IsEmpty();
  if (clearA || clearB) return clearA == clearB;
  try {
    return a == b;
  } catch (const rtl::Exception&) {
    return false;
  }
}

}  // namespace detail

namespace {

std::string ApplyCase(const std::string& s, TEditCharCase c) {
  switch (c) {
    case TEditCharCase::ecUpperCase: return rtl::AnsiUpperCase(s);
    case TEditCharCase::ecLowerCase: return rtl::AnsiLowerCase(s);
    case TEditCharCase::ecNormal: break;
  }
  return s;
}

}  // namespace

// ---- TCustomEdit -----------------------------------------------------------------

TCustomEdit::TCustomEdit(rtl::TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetColor(clWindow);
}

// Derived edits override this to add their own rules. SetText, TypeChar and SetCharCase all pass
// text through it, while ReplaceRange takes its text as given.
std::string TCustomEdit::FilterText(const std::string& s) const { return ApplyCase(s, charCase_); }

void TCustomEdit::SetText(const std::string& s) {
  // The filter runs before the comparison, so assigning "abc" to an upper-case edit that already
  // holds "ABC" is no change and runs no event.
  std::string t = FilterText(s);
  if (t == text_) return;  // as the VCL: the same text keeps selection and Modified
  modified_ = false;
  // The old caret could lie beyond the end of a shorter text, so it goes back to the start before
  // OnChange can look at it.
  selStart_ = 0;
  selLength_ = 0;
  text_ = std::move(t);
  TextChanged();
}

void TCustomEdit::SetCharCase(TEditCharCase v) {
  charCase_ = v;
  text_ = FilterText(text_);
  // The converted text may keep the same buffer and size, so only the count tells IndexValid that
  // the index is out of date. Counting here instead of calling TextChanged also means that no
  // OnChange runs.
  ++changes_;
}

void TCustomEdit::TextChanged() {
  ++changes_;
  if (OnChange) OnChange(this);
}

// A short text is scanned each time; a long one keeps its index while the
// text is the one it was taken from.
bool TCustomEdit::IndexValid() const {
  // Buffer and size alone would miss an edit made in place that keeps the length, such as one
  // letter replaced by another; the change count catches it. The limit of 256 is in bytes, not
  // characters.
  return text_.size() >= 256 && index_.data == text_.data() && index_.size == text_.size() && index_.changes == changes_;
}

void TCustomEdit::Reindex() const {
  // Counts the characters of the whole text once and takes the start of the text as the known
  // boundary.
  index_ = TTextIndex{text_.data(), text_.size(), changes_, rtl::Length(text_), 0, 0};
}

int TCustomEdit::CharCount() const {
  if (!IndexValid()) Reindex();
  return index_.chars;
}

// Walks from the last known boundary instead of from the start, and remembers where it ended. With
// the boundary at character 500, a request for 503 steps over three characters only. The results
// hold until the text changes.
size_t TCustomEdit::CharByte(int index) const {
  if (!IndexValid()) Reindex();
  index = std::clamp(index, 0, index_.chars);
  const std::string_view t(text_);
  if (index == index_.chars) return t.size();
  if (index < index_.atChar && index == index_.atChar - 1 && index_.atByte > 0) {
    // one back: a byte that continues no sequence starts a character
    size_t p = index_.atByte - 1;
    while (p > 0 && index_.atByte - p < 4 && (static_cast<unsigned char>(t[p]) & 0xC0) == 0x80) --p;
    // The step back counts only if the character starting at p ends exactly at the known boundary.
    // On malformed bytes it may not, and the scan from the start below decides instead.
    if (rtl::ByteOffset(t.substr(p), 1) == index_.atByte - p) {
      index_.atChar = index;
      index_.atByte = p;
      return p;
    }
  }
  // The scan runs forward only, so a target before the known boundary has to begin again at the
  // start of the text.
  if (index < index_.atChar) {
    index_.atChar = 0;
    index_.atByte = 0;
  }
  index_.atByte += rtl::ByteOffset(t.substr(index_.atByte), index - index_.atChar);
  index_.atChar = index;
  return index_.atByte;
}

void TCustomEdit::SetSelStart(int v) {
  selStart_ = std::clamp(v, 0, CharCount());
  selLength_ = 0;
}

// The selection cannot run past the end: with 10 characters and the caret at 7, asking for 5
// selects 3. A caller that sets both values must set SelStart first, because SetSelStart clears
// the length.
void TCustomEdit::SetSelLength(int v) { selLength_ = std::clamp(v, 0, CharCount() - selStart_); }

// rtl::Copy counts from 1 and selStart_ from 0, hence the + 1.
std::string TCustomEdit::SelText() const { return rtl::Copy(text_, selStart_ + 1, selLength_); }

void TCustomEdit::SetSelText(const std::string& s) { ReplaceRange(selStart_, selLength_, s); }

void TCustomEdit::SelectAll() {
  selStart_ = 0;
  selLength_ = CharCount();
}

void TCustomEdit::ReplaceRange(int start, int count, const std::string& s) {
  // In place, on the bytes: typing costs what it inserts, not the length of
  // the text.
  const int len = CharCount();
  // start is clamped first because the limit for count depends on it. In a text of 10, start 8 and
  // count 5 become 8 and 2.
  start = std::clamp(start, 0, len);
  count = std::clamp(count, 0, len - start);
  const size_t from = CharByte(start);
  const size_t to = CharByte(start + count);
  const int inserted = rtl::Length(s);
  selStart_ = start + inserted;
  selLength_ = 0;
  // Putting in the text that is already there still moves the caret, but it is no change and runs
  // no OnChange.
  if (text_.compare(from, to - from, s) == 0) return;
  text_.replace(from, to - from, s);
  // the index follows the change: the caret is a known boundary
  index_ = TTextIndex{text_.data(), text_.size(), changes_ + 1, len - count + inserted, selStart_, from + s.size()};
  // The index above was stored with changes_ + 1, and TextChanged raises the count by exactly one,
  // which makes it valid. An override that counted differently would bring back a full scan at
  // every keystroke in a long text.
  TextChanged();
}

void TCustomEdit::TypeChar(rtl::Char ch) {
  std::string s = FilterText(rtl::CharToStr(ch));
  // Selected characters are about to be replaced, so they do not count against the limit. With
  // MaxLength 5, a full text with 2 selected counts as 3 and accepts the key. A limit of 0 means
  // none.
  if (maxLength_ > 0 && CharCount() - selLength_ >= maxLength_) return;
  // Set before ReplaceRange so that an OnChange handler already sees Modified as true.
  modified_ = true;
  ReplaceRange(selStart_, selLength_, s);
}

void TCustomEdit::InsertText(std::string_view s) {
  for (rtl::Char ch : rtl::ToChars(s)) {
    // Asked again for each character, because the OnChange run by the one before may have made the
    // edit read-only.
    if (!EditCanModify()) return;
    TypeChar(ch);
  }
}

// A selection is deleted as a whole; without one, the character before the caret goes. At the
// start of the text nothing happens and modified_ stays as it was.
void TCustomEdit::Backspace() {
  if (selLength_ > 0) {
    modified_ = true;
    ReplaceRange(selStart_, selLength_, "");
  } else if (selStart_ > 0) {
    modified_ = true;
    ReplaceRange(selStart_ - 1, 1, "");
  }
}

void TCustomEdit::DeleteForward() {
  if (selLength_ > 0) {
    modified_ = true;
    ReplaceRange(selStart_, selLength_, "");
  } else if (selStart_ < CharCount()) {
    modified_ = true;
    ReplaceRange(selStart_, 1, "");
  }
}

// Focus by mouse puts the caret at the end, other focus selects everything if AutoSelect is on,
// and otherwise the old selection stays. This is settled before the inherited DoEnter runs.
void TCustomEdit::DoEnter() {
  if (autoSelect_ && !detail::gMouseFocus) {
    SelectAll();
  } else if (detail::gMouseFocus) {
    SetSelStart(CharCount());
  }
  TWinControl::DoEnter();
}

void TCustomEdit::KeyDown(Word& key, TShiftState shift) {
  // key is passed by reference, so the inherited handler can change it, and the switch below acts
  // on what is left.
  TWinControl::KeyDown(key, shift);
  switch (key) {
    case VK_DELETE:
      if (shift == 0 && EditCanModify()) DeleteForward();
      break;
    case VK_HOME: SetSelStart(0); break;
    case VK_END: SetSelStart(CharCount()); break;
    // With a selection, Left and Right only collapse it to one of its ends. For start 3 and length
    // 4, Left gives 3 and Right gives 7. Without one the caret moves by one, and SetSelStart stops
    // it at the ends of the text.
    case VK_LEFT: SetSelStart(selLength_ > 0 ? selStart_ : selStart_ - 1); break;
    case VK_RIGHT: SetSelStart(selLength_ > 0 ? selStart_ + selLength_ : selStart_ + 1); break;
    default: break;
  }
}

void TCustomEdit::KeyPress(rtl::Char& key) {
  TWinControl::KeyPress(key);
  // A zero key means the inherited handler has consumed it.
  if (key == 0) return;
  if (key == 8) {
    if (EditCanModify()) Backspace();
  } else if (key >= 32 && key != 127) {
    if (EditCanModify()) TypeChar(key);
  }
}

std::string TCustomEdit::DumpText() const {
  // The dump shows a password as its mask character repeated, so it gives the length but not the
  // content.
  if (passwordChar_ != 0) return rtl::StringOfChar(passwordChar_, rtl::Length(Text()));
  return Text();
}

bool TCustomEdit::GetProp(std::string_view name, std::string& value) const {
  return TWinControl::GetProp(name, value);
}

void TCustomEdit::DumpState(TDumpLine& line) const {
  TWinControl::DumpState(line);
  line.SetText(DumpText());
  if (ReadOnly()) line.Flag("readonly");
}

// ---- TCustomMemo -----------------------------------------------------------------

TCustomMemo::TCustomMemo(rtl::TComponent* AOwner) : TCustomEdit(AOwner) {
  SetAutoSelect(false);
  // Edits made directly on the list flow back into the text through this hook. SyncLines sets
  // syncing_ to keep its own changes out of it.
  lines_.OnChange = [this](rtl::TObject*) { LinesChanged(); };
}

void TCustomMemo::SetText(const std::string& s) { TCustomEdit::SetText(s); }

void TCustomMemo::TextChanged() {
  linesStale_ = true;
  TCustomEdit::TextChanged();
}

// Rebuilds lines_ from text_ if the text has changed since the last read. CR, LF and CR LF each
// end a line. It can be const because the list and both flags are mutable.
void TCustomMemo::SyncLines() const {
  if (!linesStale_) return;
  linesStale_ = false;
  // Without this flag, Clear and Add would reach LinesChanged, which would overwrite text_ with
  // the half-built list while it is being split.
  syncing_ = true;
  lines_.Clear();
  if (!text_.empty()) {
    std::u32string t = rtl::ToChars(text_);
    std::u32string line;
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i] == U'\r' || t[i] == U'\n') {
        lines_.Add(rtl::FromChars(line));
        line.clear();
        if (t[i] == U'\r' && i + 1 < t.size() && t[i + 1] == U'\n') ++i;
        // A break at the very end opens one more, empty line: "a\r\n" gives "a" and "". Joining
        // the two with CR LF gives the same text again.
        if (i + 1 == t.size()) lines_.Add("");
      } else {
        line += t[i];
      }
    }
    if (!line.empty()) lines_.Add(rtl::FromChars(line));
  }
  syncing_ = false;
}

void TCustomMemo::LinesChanged() {
  if (syncing_) return;
  // The list is now the newer copy. Were it still marked stale, the next read would rebuild it
  // from the old text and lose the edit.
  linesStale_ = false;
  std::string t;
  for (int i = 0; i < lines_.Count(); ++i) {
    if (i > 0) t += "\r\n";
    t += lines_[i];
  }
  if (t == text_) return;
  text_ = std::move(t);
  selStart_ = 0;
  selLength_ = 0;
  // Calls the base version directly, because the memo's own TextChanged would mark the list stale
  // although the text was just built from it.
  TCustomEdit::TextChanged();
}

void TCustomMemo::KeyPress(rtl::Char& key) {
  // Enter and Tab lie below 32, so TCustomEdit::KeyPress would drop them. They are handled here
  // and go through TWinControl::KeyPress only once.
  if (key == U'\r' || key == U'\t') {
    TWinControl::KeyPress(key);
    if (key == 0) return;
    if (((key == U'\r' && wantReturns_) || (key == U'\t' && wantTabs_)) && EditCanModify()) {
      modified_ = true;
      ReplaceRange(selStart_, selLength_, key == U'\r' ? "\r\n" : "\t");
    }
    return;
  }
  TCustomEdit::KeyPress(key);
}

bool TCustomMemo::WantsKey(Word key) const {
  return (key == VK_RETURN && wantReturns_) || (key == VK_TAB && wantTabs_);
}

bool TCustomMemo::GetProp(std::string_view name, std::string& value) const {
  if (rtl::SameText(name, "Lines")) {
    value = detail::JoinItems(Lines());
    return true;
  }
  return TCustomEdit::GetProp(name, value);
}

bool TCustomMemo::SetProp(std::string_view name, const std::string& value) {
  if (rtl::SameText(name, "Lines")) {
    detail::SetItems(Lines(), value);
    return true;
  }
  return TCustomEdit::SetProp(name, value);
}

std::string TCustomMemo::DumpText() const { return text_; }

// ---- Buttons ---------------------------------------------------------------------

TButtonControl::TButtonControl(rtl::TComponent* AOwner) : TWinControl(AOwner) { SetTabStop(true); }

void TButton::Click() {
  TCustomForm* form = GetParentForm(this);
  // The result is set before the inherited Click, so code that runs in the click can still replace
  // it.
  if (form != nullptr && modalResult_ != mrNone) form->SetModalResult(modalResult_);
  TButtonControl::Click();
}

void TButton::KeyPress(rtl::Char& key) {
  TButtonControl::KeyPress(key);
  if (key == U' ') {
    // Zero marks the key as consumed for whoever called KeyPress.
    key = 0;
    Click();
  }
}

void TCustomCheckBox::SetState(TCheckBoxState s) {
  // Setting the current state again runs no Click, so a handler that sets the same state once more
  // does not recurse.
  if (s == state_) return;
  state_ = s;
  Click();
}

void TCustomCheckBox::Toggle() {
  switch (state_) {
    case TCheckBoxState::cbUnchecked:
      SetState(allowGrayed_ ? TCheckBoxState::cbGrayed : TCheckBoxState::cbChecked);
      break;
    case TCheckBoxState::cbChecked: SetState(TCheckBoxState::cbUnchecked); break;
    case TCheckBoxState::cbGrayed: SetState(TCheckBoxState::cbChecked); break;
  }
}

void TCustomCheckBox::KeyPress(rtl::Char& key) {
  TButtonControl::KeyPress(key);
  if (key == U' ') {
    key = 0;
    Toggle();
  }
}

void TCustomCheckBox::DumpState(TDumpLine& line) const {
  TButtonControl::DumpState(line);
  if (state_ == TCheckBoxState::cbChecked) line.Flag("checked");
  if (state_ == TCheckBoxState::cbGrayed) line.Flag("grayed");
}

TRadioButton::TRadioButton(rtl::TComponent* AOwner) : TButtonControl(AOwner) { SetTabStop(false); }

void TRadioButton::SetChecked(bool v) {
  if (v == checked_) return;
  // Stored before the siblings are visited, so the button already counts as checked when they
  // change. Each sibling's SetChecked(false) returns before the loop and before Click, so one
  // choice runs a single Click, after the group has settled.
  checked_ = v;
  SetTabStop(v);
  if (!v) return;
  if (TWinControl* p = Parent()) {
    for (int i = 0; i < p->ControlCount(); ++i) {
      auto* other = dynamic_cast<TRadioButton*>(p->Controls(i));
      if (other != nullptr && other != this) other->SetChecked(false);
    }
  }
  Click();
}

void TRadioButton::DumpState(TDumpLine& line) const {
  TButtonControl::DumpState(line);
  if (checked_) line.Flag("checked");
}

// ---- TCustomComboBox ---------------------------------------------------------------

TCustomComboBox::TCustomComboBox(rtl::TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetColor(clWindow);
}

// The list can shrink without the control being told, so the stored index is checked at each read:
// index 4 with 3 items left reads as -1.
int TCustomComboBox::ItemIndex() const { return itemIndex_ < items_.Count() ? itemIndex_ : -1; }

void TCustomComboBox::SetItemIndex(int index) {
  // An index out of range means no selection, and the text is then cleared along with it.
  if (index < -1 || index >= items_.Count()) index = -1;
  itemIndex_ = index;
  text_ = index >= 0 ? items_[index] : std::string();
}

void TCustomComboBox::SetText(const std::string& s) {
  if (style_ == TComboBoxStyle::csDropDownList) {
    SetItemIndex(items_.IndexOf(s));
    return;
  }
  text_ = ApplyCase(s, charCase_);
  itemIndex_ = items_.IndexOf(text_);
}

void TCustomComboBox::SelectByUser(int index) {
  SetItemIndex(index);
  Click();
  if (OnSelect) {
    OnSelect(this);
  } else if (OnChange) {
    OnChange(this);
  }
}

void TCustomComboBox::KeyPress(rtl::Char& key) {
  TWinControl::KeyPress(key);
  if (key == 0 || style_ == TComboBoxStyle::csDropDownList) return;
  // Typing works on characters, not bytes, so Backspace removes a whole character. There is no
  // caret here: keys add or remove at the end.
  std::u32string t = rtl::ToChars(text_);
  if (key == 8) {
    if (t.empty()) return;
    t.pop_back();
  } else if (key >= 32 && key != 127) {
    if (maxLength_ > 0 && static_cast<int>(t.size()) >= maxLength_) return;
    t += rtl::ToChars(ApplyCase(rtl::CharToStr(key), charCase_));
  } else {
    return;
  }
  text_ = rtl::FromChars(t);
  // The typed text selects an item when it matches one, and otherwise leaves none selected.
  itemIndex_ = items_.IndexOf(text_);
  if (OnChange) OnChange(this);
}

bool TCustomComboBox::GetProp(std::string_view name, std::string& value) const {
  if (rtl::SameText(name, "Items")) {
    value = detail::JoinItems(items_);
    return true;
  }
  return TWinControl::GetProp(name, value);
}

bool TCustomComboBox::SetProp(std::string_view name, const std::string& value) {
  if (rtl::SameText(name, "Items")) {
    // Taken before the items are replaced and applied again afterwards, so the same position stays
    // selected and the text follows the new item there. Position 2 in a new list of two items
    // becomes -1.
    const int index = ItemIndex();
    detail::SetItems(items_, value);
    SetItemIndex(index);
    return true;
  }
  return TWinControl::SetProp(name, value);
}

void TCustomComboBox::DumpState(TDumpLine& line) const {
  TWinControl::DumpState(line);
  line.SetText(Text());
  line.Add("items", detail::DumpItems(items_), false);
  line.Add("index", rtl::IntToStr(ItemIndex()), false);
}

// ---- TCustomListBox ----------------------------------------------------------------

TCustomListBox::TCustomListBox(rtl::TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetColor(clWindow);
}

int TCustomListBox::ItemIndex() const { return itemIndex_ < items_.Count() ? itemIndex_ : -1; }

void TCustomListBox::SetItemIndex(int index) {
  if (index < -1 || index >= items_.Count()) index = -1;
  itemIndex_ = index;
}

void TCustomListBox::SelectByUser(int index) {
  SetItemIndex(index);
  Click();
}

bool TCustomListBox::GetProp(std::string_view name, std::string& value) const {
  if (rtl::SameText(name, "Items")) {
    value = detail::JoinItems(items_);
    return true;
  }
  return TWinControl::GetProp(name, value);
}

bool TCustomListBox::SetProp(std::string_view name, const std::string& value) {
  if (rtl::SameText(name, "Items")) {
    detail::SetItems(items_, value);
    return true;
  }
  return TWinControl::SetProp(name, value);
}

void TCustomListBox::DumpState(TDumpLine& line) const {
  TWinControl::DumpState(line);
  line.Add("items", detail::DumpItems(items_), false);
  line.Add("index", rtl::IntToStr(ItemIndex()), false);
}

// ---- Labels --------------------------------------------------------------------------

TCustomLabel::TCustomLabel(rtl::TComponent* AOwner) : TGraphicControl(AOwner) { SetColor(clBtnFace); }

void TCustomLabel::SetFocusControl(TWinControl* c) {
  if (c == focusControl_) return;
  // The label asks to be told when its focus control is destroyed, and withdraws that request from
  // the old control before it takes a new one.
  if (focusControl_ != nullptr) RemoveFreeNotification(focusControl_);
  focusControl_ = c;
  if (c != nullptr) FreeNotification(c);
}

void TCustomLabel::Notification(rtl::TComponent* c, rtl::TOperation op) {
  TGraphicControl::Notification(c, op);
  // Drops the pointer when the control goes away, so FocusControl never returns a destroyed
  // object.
  if (op == rtl::TOperation::opRemove && c == static_cast<rtl::TComponent*>(focusControl_)) focusControl_ = nullptr;
}

}  // namespace ui
