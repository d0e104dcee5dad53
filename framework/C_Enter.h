// Enter-key navigation shared by the framework's base forms (their
// FormKeyPress, with the form previewing keys).
#pragma once

#include "platform/rtl/sysutils.h"

namespace ui {
class TCustomForm;
}

// Single forms and TFilter dialogs: in a memo Enter stays a line break;
// anywhere else the key is consumed and the focus moves to the next
// control in tab order (wrapping from the last to the first).
void EnterProximoControle(ui::TCustomForm& form, rtl::Char& Key);

// TFilter5 dialogs: memos move on too; nothing happens without an active
// control, and a move that fails is ignored.
void EnterProximoControleFilter5(ui::TCustomForm& form, rtl::Char& Key);
