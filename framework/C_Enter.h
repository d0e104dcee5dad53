// Enter-key navigation shared by the framework's base forms (their
// FormKeyPress, with the form previewing keys).
#pragma once

#include "platform/rtl/sysutils.h"

namespace ui {
class TCustomForm;
}

// Single forms and TFilter dialogs: in a TDBGrid Enter selects the next
// column (the first after the last) and stays the grid's key; in a memo it
// stays a line break; anywhere else it is consumed and the focus moves to
// the next control in tab order (wrapping from the last to the first).
void EnterProximoControle(ui::TCustomForm& form, rtl::Char& Key);

// TFilter5 dialogs: the same, but memos move on too; nothing happens
// without an active control, and a move that fails is ignored.
void EnterProximoControleFilter5(ui::TCustomForm& form, rtl::Char& Key);
