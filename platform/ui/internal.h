// Helpers shared by the form model's sources (not part of its interface).
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/classes.h"
#include "platform/rtl/variant.h"

namespace ui {
struct TFont;
}

namespace ui::detail {

// True while a user action focuses a control with the mouse (an edit then
// keeps its caret instead of selecting all its text).
extern bool gMouseFocus;

// The items as lines separated by "\n", and back.
std::string JoinItems(const rtl::TStringList& items);
void SetItems(rtl::TStringList& items, const std::string& text);
// "a","b" for a dump.
std::string DumpItems(const rtl::TStringList& items);

// The rows a grid's dump shows at most.
inline constexpr int kDumpRows = 50;
// A cell's font for a grid's dump: its colour and style ("clRed,bold").
std::string DumpFont(const TFont& f);

// Two values alike: Null and Empty are one; values that cannot be compared
// differ.
bool SameValue(const rtl::Variant& a, const rtl::Variant& b);

}  // namespace ui::detail
