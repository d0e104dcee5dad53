// Helpers shared by the form model's sources (not part of its interface).
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/classes.h"

namespace ui::detail {

// True while a user action focuses a control with the mouse (an edit then
// keeps its caret instead of selecting all its text).
extern bool gMouseFocus;

// The items as lines separated by "\n", and back.
std::string JoinItems(const rtl::TStringList& items);
void SetItems(rtl::TStringList& items, const std::string& text);
// "a","b" for a dump.
std::string DumpItems(const rtl::TStringList& items);

}  // namespace ui::detail
