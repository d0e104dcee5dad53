// What the grids share: cell drawing state and the canvas their drawing
// hooks paint on, the in-place editor of a cell, and the cell-by-cell
// interface of the user actions.
#pragma once

#include <string>

#include "platform/ui/controls.h"

namespace db {
class TField;
}

namespace ui {

struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

enum TGridDrawStateFlag : unsigned { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = unsigned;

struct TBrush {
  TColor Color = clWindow;
};

// What a cell-drawing hook sets: the cell's background and font. Grids run
// their hook with the dataset's fields on the drawn row and read the canvas
// back (Cell colours in dumps and tests).
struct TCanvas {
  TBrush Brush;
  TFont Font;
};

struct TCellStyle {
  TColor Color = clWindow;
  TFont Font;
  bool operator==(const TCellStyle&) const = default;
};

// The in-place editor of a grid's current cell: whether it is shown, its
// text, and whether the user changed that text since it came from the field.
struct TCellEditor {
  bool Mode = false;
  bool Modified = false;
  std::string Text;

  // Shown with the field's text.
  void Open(const db::TField& field);
  // A typed character or a backspace (8); when the editor is not shown the
  // character replaces the cell's text.
  void Type(rtl::Char key);
  // A changed text into the field (none: nothing); a text the field refuses
  // stays, still changed, and the error goes on.
  void Write(db::TField* field);
};

// A grid the user acts on cell by cell. Rows are 0-based in display order,
// columns 0-based among the visible columns.
class IGridControl {
 public:
  virtual ~IGridControl() = default;
  virtual int GridRowCount() const = 0;
  virtual int GridColumnCount() const = 0;
  // Moves to the cell (a row or column of -1 stays where it is).
  virtual void UserSelectCell(int row, int column) = 0;
  // Selects the cell, then clicks it (a check-box cell toggles).
  virtual void UserClickCell(int row, int column) = 0;
  // A click with Ctrl or Shift held (grids without multiple selection take
  // it as a plain click).
  virtual void UserClickCellShift(int row, int column, TShiftState /*shift*/) { UserClickCell(row, column); }
  virtual void UserDblClickCell(int row, int column) = 0;
  virtual void UserTitleClick(int column) = 0;
  // The control the user reaches the grid through.
  virtual TWinControl* GridControl() = 0;
};

}  // namespace ui
