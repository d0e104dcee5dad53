// The edit-mask engine of Delphi's Mask unit and the masked edit.
//
// A mask is "mask;save;blank". Mask characters: 0 digit, 9 digit or blank,
// # digit, sign or blank, L letter, l letter or blank, A letter or digit,
// a letter, digit or blank, C any character, c any character or blank;
// > upper-cases and < lower-cases what follows (<> stops both); \ makes the
// next character a literal; : and / are the time and date separators; _ is a
// literal blank; ! is accepted and ignored; every other character is a
// literal. "save" 0 drops the literals from Text (1, the default, keeps
// them); "blank" is the character shown in empty positions ('_' by default).
//
// EditText is what the edit shows: one character per position, literals in
// place, blank characters in empty positions. Text is the value: without the
// trailing empty positions, blanks as spaces, and, with "save" 1, laid out
// again with its literals ("     -   " for an empty "00000\-000;1;_").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/stdctrls.h"

namespace ui {

class EDBEditError : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
  std::string ClassName() const override { return "EDBEditError"; }
};

class TEditMask {
 public:
  TEditMask() = default;
  explicit TEditMask(std::string_view mask);

  const std::string& Mask() const { return source_; }
  bool Empty() const { return positions_.empty(); }
  bool SaveLiterals() const { return saveLiterals_; }
  rtl::Char Blank() const { return blank_; }
  // Number of characters of EditText.
  int Size() const { return static_cast<int>(positions_.size()); }
  bool IsLiteral(int pos) const;     // 0-based position
  bool IsRequired(int pos) const;
  rtl::Char LiteralAt(int pos) const;

  std::string EmptyEditText() const;
  // Text -> EditText (what assigning Text does).
  std::string ToEditText(std::string_view text) const;
  // The same with another blank character (FormatMaskText uses spaces).
  std::string Format(std::string_view text, rtl::Char blank) const;
  // EditText -> Text.
  std::string ToText(std::string_view editText) const;
  // EditText -> the characters of its mask positions, without trailing
  // empty ones, blanks as spaces.
  std::string ToRaw(std::string_view editText) const;
  // Characters for the mask positions (no literals) -> EditText.
  std::string FromRaw(std::string_view raw, rtl::Char blank) const;
  // The character typed at a mask position as it is stored (case applied),
  // or 0 when the position does not take it.
  rtl::Char Accept(int pos, rtl::Char ch) const;
  // First required position left empty, or -1 when EditText is complete.
  int FirstInvalid(std::string_view editText) const;

 private:
  enum class Kind { Literal, Mask };
  enum class Case { None, Upper, Lower };
  struct Position {
    Kind kind;
    rtl::Char ch;  // the literal, or the mask character
    Case letterCase;
  };
  std::string source_;
  std::vector<Position> positions_;
  bool saveLiterals_ = true;
  rtl::Char blank_ = U'_';
};

// Delphi's FormatMaskText: the value laid out in the mask with blanks as spaces.
std::string FormatMaskText(std::string_view mask, std::string_view value);

// An edit with an EditMask (an empty mask makes it a plain edit). Typing
// overwrites mask positions, skips literals and refuses characters the
// position does not take; Backspace and Delete blank positions. Leaving a
// changed edit whose required positions are not all filled raises
// EDBEditError "Invalid input value.  Use escape key to abandon changes"
// (the focus stays); Esc restores the text it had when the focus entered
// (or when the program last set it).
class TCustomMaskEdit : public TCustomEdit {
 public:
  using TCustomEdit::TCustomEdit;
  RTL_CLASSNAME(TCustomMaskEdit)

  const std::string& EditMask() const { return maskText_; }
  // The current value is laid out again in the new mask.
  void SetEditMask(const std::string& mask);
  bool IsMasked() const { return !mask_.Empty(); }
  const TEditMask& Mask() const { return mask_; }

  std::string Text() const override;
  void SetText(const std::string& s) override;
  std::string EditText() const { return text_; }
  void SetEditText(const std::string& s);

  // EDBEditError when a changed masked text is incomplete.
  void ValidateEdit();
  // Back to the text of when the focus entered.
  virtual void Reset();

  void DoEnter() override;
  void DoExit() override;
  void KeyDown(Word& key, TShiftState shift) override;
  // Esc, while a changed masked text can be restored.
  bool WantsKey(Word key) const override;
  bool GetProp(std::string_view name, std::string& value) const override;

 protected:
  std::string FilterText(const std::string& s) const override;
  void TypeChar(rtl::Char ch) override;
  void Backspace() override;
  void DeleteForward() override;
  std::string DumpText() const override;
  // A refused exit takes the focus back without running the enter handling
  // again (the text stays as the user left it).
  void Refocus();
  bool reEnter_ = false;

 private:
  void BlankRange(int start, int count);
  std::string maskText_;
  TEditMask mask_;
  std::string oldValue_;
};

class TMaskEdit : public TCustomMaskEdit {
 public:
  using TCustomMaskEdit::TCustomMaskEdit;
  RTL_CLASSNAME(TMaskEdit)
};

}  // namespace ui
