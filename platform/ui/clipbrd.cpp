#include "platform/ui/clipbrd.h"

namespace ui {

TClipboard& Clipboard() {
  static TClipboard clipboard;
  return clipboard;
}

}  // namespace ui
