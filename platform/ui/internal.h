// Helpers shared by the form model's sources (not part of its interface).
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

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

// The next item after `current` that `ok` accepts, going round the list
// (backwards when !goForward), `current` itself last; from the end or the
// start of the list when `current` is not in it. nullptr when none is.
template <class T, class Ok>
T* FindNextCyclic(const std::vector<T*>& items, const T* current, bool goForward, Ok ok) {
  if (items.empty()) return nullptr;
  const int count = static_cast<int>(items.size());
  int start = static_cast<int>(std::find(items.begin(), items.end(), current) - items.begin());
  if (start == count) start = goForward ? count - 1 : 0;
  int i = start;
  do {
    if (goForward) {
      if (++i == count) i = 0;
    } else {
      if (i == 0) i = count;
      --i;
    }
    T* item = items[static_cast<size_t>(i)];
    if (ok(item)) return item;
  } while (i != start);
  return nullptr;
}

}  // namespace ui::detail
