#include "platform/ui/grids.h"

#include "platform/db/db.h"
#include "platform/rtl/sysutils.h"

namespace ui {

void TCellEditor::Open(const db::TField& field) {
  Mode = true;
  Modified = false;
  Text = field.Text();
}

void TCellEditor::Type(rtl::Char key) {
  if (!Mode) {
    Mode = true;
    Text.clear();  // the typed character replaces the cell
  }
  std::u32string t = rtl::ToChars(Text);
  if (key == 8) {
    if (!t.empty()) t.pop_back();
  } else {
    t += key;
  }
  Text = rtl::FromChars(t);
  Modified = true;
}

void TCellEditor::Write(db::TField* field) {
  if (!Mode || !Modified || field == nullptr) return;
  Modified = false;
  try {
    field->SetText(Text);
  } catch (...) {
    Modified = true;  // the cell keeps what the user typed
    throw;
  }
}

}  // namespace ui
