// The clipboard (plain text only).
#pragma once

#include <string>

namespace ui {

class TClipboard {
 public:
  const std::string& AsText() const { return text_; }
  void SetAsText(const std::string& s) { text_ = s; }
  void Clear() { text_.clear(); }

 private:
  std::string text_;
};

// The process's clipboard (Delphi's Clipboard function).
TClipboard& Clipboard();

}  // namespace ui
