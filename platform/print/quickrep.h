// Banded listing reports in the manner of QuickReport: a report holds bands
// (title, page header, column header, detail, page footer) and the bands hold
// printables (labels, data texts, system data, images, shapes). Prepare lays
// the bands out on A4 pages; the pages render to PDF and to plain text.
//
// Positions and sizes are screen pixels (96 to the inch), relative to the
// band for printables and to the page for the laid-out pages.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/print/picture.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/classes.h"

namespace prn {

// The rows of a report's detail bands. The data layer's datasets adapt to it.
class IRowSource {
 public:
  virtual ~IRowSource() = default;
  virtual void First() = 0;
  virtual void Next() = 0;
  virtual bool Eof() const = 0;
  // The text the field shows in the current row.
  virtual std::string FieldText(const std::string& field) const = 0;
};

enum TQRBandType { rbTitle, rbPageHeader, rbColumnHeader, rbDetail, rbPageFooter };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TPrinterOrientation { poPortrait, poLandscape };
enum TQRSysDataType { qrsDate, qrsTime, qrsDateTime, qrsPageNumber };
enum TQRShapeType { qrsHorLine, qrsVertLine, qrsRectangle };

constexpr double kPixelsPerInch = 96.0;

struct TQRFont {
  double Size = 10;  // points
  bool Bold = false;
  bool Italic = false;
};

class TQuickRep;
class TQRBand;

class TQRPrintable : public rtl::TComponent {
 public:
  explicit TQRPrintable(rtl::TComponent* AOwner = nullptr) : rtl::TComponent(AOwner) {}
  ~TQRPrintable() override;
  RTL_CLASSNAME(TQRPrintable)

  TQRBand* Parent() const { return parent_; }
  void SetParent(TQRBand* band);  // nullptr takes it off its band

  int Left = 0;
  int Top = 0;
  static constexpr int kDefaultHeight = 17;
  int Width = 65;
  int Height = kDefaultHeight;
  TAlignment Alignment = taLeftJustify;
  bool AutoSize = true;  // the text sets the width; off: the text is cut to Width
  bool Enabled = true;
  bool Transparent = false;
  TQRFont Font;

 private:
  friend class TQRBand;
  TQRBand* parent_ = nullptr;
};

class TQRLabel : public TQRPrintable {
 public:
  using TQRPrintable::TQRPrintable;
  RTL_CLASSNAME(TQRLabel)
  std::string Caption;
};

class TQRDBText : public TQRPrintable {
 public:
  using TQRPrintable::TQRPrintable;
  RTL_CLASSNAME(TQRDBText)
  IRowSource* DataSet = nullptr;  // null: the report's
  std::string DataField;
  // A memo: with AutoSize off the text is broken at blanks (and at its line
  // breaks) into lines of Width, one below the other Height apart, and the
  // band grows to hold them all.
  bool WordWrap = false;
};

// The lines a text of `width` pixels breaks into, one character taking the
// text rendering's 8 pixels: at line breaks, then at blanks; a word longer
// than a line is cut.
std::vector<std::string> WrapText(const std::string& text, int width);

class TQRSysData : public TQRPrintable {
 public:
  using TQRPrintable::TQRPrintable;
  RTL_CLASSNAME(TQRSysData)
  TQRSysDataType Data = qrsDate;
};

class TQRImage : public TQRPrintable {
 public:
  using TQRPrintable::TQRPrintable;
  RTL_CLASSNAME(TQRImage)
  TPicture Picture;
  bool Stretch = false;  // fill the box; otherwise natural size, cut to the box
};

class TQRShape : public TQRPrintable {
 public:
  using TQRPrintable::TQRPrintable;
  RTL_CLASSNAME(TQRShape)
  TQRShapeType Shape = qrsHorLine;
  int PenWidth = 1;
};

class TQRBand : public rtl::TComponent {
 public:
  explicit TQRBand(rtl::TComponent* AOwner = nullptr) : rtl::TComponent(AOwner) {}
  ~TQRBand() override;
  RTL_CLASSNAME(TQRBand)

  TQuickRep* Parent() const { return parent_; }
  void SetParent(TQuickRep* report);

  TQRBandType BandType = rbDetail;
  int Height = 20;
  bool Enabled = true;
  // Before the band prints (each time); PrintBand false leaves it out.
  std::function<void(TQRBand* Sender, bool& PrintBand)> BeforePrint;

  int Width() const;  // the report's printable width; 0 off a report
  const std::vector<TQRPrintable*>& Printables() const { return printables_; }

 private:
  friend class TQRPrintable;
  friend class TQuickRep;
  TQuickRep* parent_ = nullptr;
  std::vector<TQRPrintable*> printables_;
};

// A4 only; margins in millimetres.
struct TQRPage {
  TPrinterOrientation Orientation = poPortrait;
  double LeftMargin = 10;
  double RightMargin = 10;
  double TopMargin = 10;
  double BottomMargin = 10;
  double Width() const { return Orientation == poPortrait ? 210.0 : 297.0; }   // mm
  double Length() const { return Orientation == poPortrait ? 297.0 : 210.0; }  // mm
};

// ---- The laid-out report ----------------------------------------------------
struct TQRLaidBand {
  const TQRBand* Band = nullptr;
  TQRBandType BandType = rbDetail;
  int Top = 0;  // page pixels
  int Height = 0;
};

struct TQRLaidItem {
  enum Kind { Text, Image, Line, Rectangle };
  Kind kind = Text;
  const TQRPrintable* Source = nullptr;
  size_t Band = 0;  // index into the page's Bands
  int Left = 0;     // page pixels
  int Top = 0;
  int Width = 0;
  int Height = 0;
  std::string Texto;
  TAlignment Alignment = taLeftJustify;
  bool AutoSize = false;
  TQRFont Font;
  std::shared_ptr<const TPicture> Picture;
  bool Stretch = false;
  int PenWidth = 1;
};

struct TQRLaidPage {
  int Number = 0;
  std::vector<TQRLaidBand> Bands;  // top to bottom
  std::vector<TQRLaidItem> Items;
};

class TQuickRep : public rtl::TComponent {
 public:
  explicit TQuickRep(rtl::TComponent* AOwner = nullptr) : rtl::TComponent(AOwner) {}
  ~TQuickRep() override;
  RTL_CLASSNAME(TQuickRep)

  TQRPage Page;
  IRowSource* DataSet = nullptr;
  bool PrintIfEmpty = true;  // false: an empty data set prints nothing
  std::string ReportTitle;
  std::string PreviewFolder;  // empty: PrintSettings().PreviewFolder, else the temporary folder
  // Before the report is laid out; PrintReport false prints nothing.
  std::function<void(TQuickRep* Sender, bool& PrintReport)> BeforePrint;

  const std::vector<TQRBand*>& Bands() const { return bands_; }
  int PageWidthPx() const;
  int PageHeightPx() const;
  int BandWidthPx() const;  // between the left and right margins

  // Lays the report out (walking the data set from its first row).
  void Prepare();
  const std::vector<TQRLaidPage>& Pages() const { return pages_; }
  int PageCount() const { return static_cast<int>(pages_.size()); }

  std::string ToPdf() const;
  // One character 8 pixels wide (12 to the inch) and one line 16 pixels
  // high; every band gets at least one line of its own.
  std::vector<std::string> PageText(int page) const;  // 1-based
  std::string ToText() const;  // pages separated by a form feed
  // Prepares, writes the PDF and the text into the preview folder and shows
  // them through PrintSettings().Dialogs.ListingPreview.
  TPreviewFiles Preview();

 private:
  friend class TQRBand;
  std::vector<TQRBand*> bands_;
  std::vector<TQRLaidPage> pages_;
};

// ---- Building a report in code ----------------------------------------------
// A band of `report`, owned by `owner` (the report when null).
TQRBand* NewBand(TQuickRep& report, const std::string& name, TQRBandType type, int height,
                 rtl::TComponent* owner = nullptr);

// An item on `band` at a position and of a size in pixels, owned by `owner`.
template <class T>
T* NewItem(rtl::TComponent* owner, const std::string& name, TQRBand* band, int left, int top, int width,
           int height = TQRPrintable::kDefaultHeight) {
  T* item = new T(owner);
  item->SetName(name);
  item->Left = left;
  item->Top = top;
  item->Width = width;
  item->Height = height;
  item->SetParent(band);
  return item;
}

}  // namespace prn
