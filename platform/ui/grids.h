// What the grids share: cell drawing state and the canvas their drawing
// hooks paint on, and the cell-by-cell interface of the user actions.
#pragma once

#include "platform/ui/controls.h"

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
  virtual void UserDblClickCell(int row, int column) = 0;
  virtual void UserTitleClick(int column) = 0;
  // The control the user reaches the grid through.
  virtual TWinControl* GridControl() = 0;
};

}  // namespace ui
