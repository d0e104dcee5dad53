// A form as text: one line per component with its kind, name, text and
// state, indented under its parent, for tests and the host's terminal view.
//
//   TF_Teste F_Teste "Teste" [active]
//     TEdit Edit1 "abc" [focused]
//     TCheckBox CheckBox1 "Cliente" [checked]
//     TButton B_OK "&OK" [disabled]
//     TPopupMenu PopupMenu1
//       TMenuItem Novo1 "&Novo" shortcut=Ins
//
// Controls follow their parents; the other owned components (menus,
// dialogs, datasets, ...) come after the controls, in component order.
// Hidden and disabled controls are shown with their flag.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/classes.h"

namespace ui {

// One line: kind and name are set by the dumper; components add the rest.
class TDumpLine {
 public:
  // The main text, shown quoted.
  void SetText(const std::string& text) { text_ = text; hasText_ = true; }
  // key=value (the value quoted unless told otherwise; unquoted, its
  // control characters escaped all the same, rtl::EscapedText).
  void Add(std::string_view key, const std::string& value, bool quote = true);
  // A state flag: [checked, focused].
  void Flag(std::string_view flag);

  std::string Str(std::string_view kind, std::string_view name) const;

 private:
  std::string text_;
  bool hasText_ = false;
  std::vector<std::string> values_;
  std::vector<std::string> flags_;
};

class TDumpWriter {
 public:
  // The component's line (and its children) at an indentation depth.
  void Component(const rtl::TComponent& c, int depth);
  // A free line (grid rows, items) at a depth.
  void Text(int depth, const std::string& text);
  const std::string& Str() const { return out_; }

 private:
  std::string out_;
};

// Quotes a text for a dump: "..." with \" \\ \r \n \t escapes, and any other
// control character as rtl::EscapedText writes it (rtl::QuotedLine).
std::string DumpQuote(std::string_view s);

// Dumps a component with what it holds: for a form, its controls and its
// other components.
std::string Dump(const rtl::TComponent& c);

// Lets another layer describe its kinds (datasets, fields): the hook fills
// the line and returns true when it knows the component.
using TDumpHook = std::function<bool(const rtl::TComponent& c, TDumpLine& line)>;
void RegisterDumpHook(TDumpHook hook);

}  // namespace ui
