/*
 * Lays bands of labels, data texts, images and shapes onto pages, then renders those pages as
 * plain text or PDF. Prepare walks the data set and fills pages_ with items already positioned in
 * page pixels; PageText, ToText and ToPdf only read pages_, so they show whatever the last Prepare
 * left there. Preview runs that whole chain and saves both renderings. Reports, bands and
 * printables point at each other with raw pointers, and the SetParent methods and destructors keep
 * both ends of each link in step.
 */
#include "platform/print/quickrep.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unistd.h>

#include "platform/print/codepage.h"
#include "platform/print/pdfdoc.h"
#include "platform/print/printer_output.h"
#include "platform/print/text_grid.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

namespace prn {
namespace {

constexpr double kPtPerPx = 72.0 / kPixelsPerInch;
constexpr int kCharPx = 8;
constexpr int kLinePx = 16;

// Rounds to the nearest pixel: 10 mm is 37.8 and gives 38, 297 mm is 1122.5 and gives 1123.
int MmToPx(double mm) { return static_cast<int>(std::lround(mm * kPixelsPerInch / 25.4)); }

// Unlinks the item without deleting it and keeps the order of the others, which is the order they
// print in.
template <class T>
void EraseFrom(std::vector<T*>& v, T* item) {
  v.erase(std::remove(v.begin(), v.end(), item), v.end());
}

}  // namespace

// ---- Ownership of the parent links -----------------------------------------

TQRPrintable::~TQRPrintable() { SetParent(nullptr); }

// Leaves the old band's list before joining the new one, so an item is never listed by two bands.
// The early return matters too: setting the same band again must not move the item to the end of
// the print order.
void TQRPrintable::SetParent(TQRBand* band) {
  if (parent_ == band) return;
  if (parent_) EraseFrom(parent_->printables_, this);
  parent_ = band;
  if (band) band->printables_.push_back(this);
}

// Clears the printables' links directly, because their SetParent(nullptr) would erase from the
// list being walked. The printables are not deleted here; one destroyed later finds no parent and
// does not touch the dead band.
TQRBand::~TQRBand() {
  for (TQRPrintable* p : printables_) p->parent_ = nullptr;
  printables_.clear();
  SetParent(nullptr);
}

// Appending makes link order the print order among bands of the same type.
void TQRBand::SetParent(TQuickRep* report) {
  if (parent_ == report) return;
  if (parent_) EraseFrom(parent_->bands_, this);
  parent_ = report;
  if (report) report->bands_.push_back(this);
}

// Ownership and placement are separate: the owner goes to the constructor, while SetParent makes
// the band print with the report.
TQRBand* NewBand(TQuickRep& report, const std::string& name, TQRBandType type, int height, rtl::TComponent* owner) {
  auto* band = new TQRBand(owner != nullptr ? owner : &report);
  band->SetName(name);
  band->BandType = type;
  band->Height = height;
  band->SetParent(&report);
  return band;
}

int TQRBand::Width() const { return parent_ ? parent_->BandWidthPx() : 0; }

// Bands destroyed after this point see no parent and so leave the vanished bands_ alone.
TQuickRep::~TQuickRep() {
  for (TQRBand* b : bands_) b->parent_ = nullptr;
  bands_.clear();
}

int TQuickRep::PageWidthPx() const { return MmToPx(Page.Width()); }
int TQuickRep::PageHeightPx() const { return MmToPx(Page.Length()); }
// Subtracts in millimetres and rounds once: portrait with the default margins is 190 mm, or 718
// pixels.
int TQuickRep::BandWidthPx() const { return MmToPx(Page.Width() - Page.LeftMargin - Page.RightMargin); }

// ---- Layout --------------------------------------------------------------------

std::vector<std::string> WrapText(const std::string& text, int width) {
  // At least one character per line, otherwise the loop that cuts long words would never end. A
  // width of 65 gives 8 characters.
  const size_t perLine = static_cast<size_t>(std::max(1, width / kCharPx));
  std::vector<std::string> out;
  std::u32string line;
  // Pushes the line even when it is empty, which is how blank lines in a text survive.
  auto flush = [&] {
    while (!line.empty() && line.back() == U' ') line.pop_back();
    out.push_back(rtl::FromChars(line));
    line.clear();
  };
  const std::u32string t = rtl::ToChars(text);
  size_t i = 0;
  // Runs one step past the last character so that the end of the text flushes like a line break.
  // An empty text therefore gives one empty line, and "a\n" gives "a" and an empty line.
  while (i <= t.size()) {
    if (i == t.size() || t[i] == U'\r' || t[i] == U'\n') {
      flush();
      // CR followed by LF counts as one break, not two.
      if (i < t.size() && t[i] == U'\r' && i + 1 < t.size() && t[i + 1] == U'\n') ++i;
      ++i;
      continue;
    }
    size_t end = i;
    while (end < t.size() && t[end] != U' ' && t[end] != U'\r' && t[end] != U'\n') ++end;
    std::u32string word = t.substr(i, end - i);
    // Counts the blank that would join the word to the line: with 8 characters per line, "total
    // sum" needs 5 + 1 + 3 = 9 and breaks.
    const size_t need = (line.empty() ? 0 : line.size() + 1) + word.size();
    if (!line.empty() && need > perLine) flush();
    // The line is empty whenever this loop runs, since a word this long has just forced a flush,
    // so the pieces go out in order. With 8 per line a word of 20 leaves two full lines and 4
    // characters that the next word may join.
    while (word.size() > perLine) {
      out.push_back(rtl::FromChars(word.substr(0, perLine)));
      word.erase(0, perLine);
    }
    if (!line.empty()) line += U' ';
    line += word;
    i = end;
    while (i < t.size() && t[i] == U' ') ++i;
  }
  return out;
}

// Drops the old pages first, so a run refused by BeforePrint or by an empty data set leaves no
// pages. DataSet is read only after the handler, which may therefore still assign it.
void TQuickRep::Prepare() {
  pages_.clear();
  bool printReport = true;
  if (BeforePrint) BeforePrint(this, printReport);
  if (!printReport) return;

  // Taken once, so date and time items agree on all pages.
  const rtl::TDateTime now = rtl::Now();
  // A report without a data set counts as empty; with PrintIfEmpty it still gets one page, without
  // detail bands.
  bool empty = true;
  if (DataSet) {
    DataSet->First();
    empty = DataSet->Eof();
  }
  if (empty && !PrintIfEmpty) return;

  // Enabled is sampled here for the whole run; a handler that wants to leave out a band later must
  // use PrintBand.
  auto bandsOf = [&](TQRBandType type) {
    std::vector<TQRBand*> out;
    for (TQRBand* b : bands_)
      if (b->Enabled && b->BandType == type) out.push_back(b);
    return out;
  };
  const auto titles = bandsOf(rbTitle), headers = bandsOf(rbPageHeader), columnHeaders = bandsOf(rbColumnHeader),
             details = bandsOf(rbDetail), footers = bandsOf(rbPageFooter);
  int footerHeight = 0;
  for (TQRBand* b : footers) footerHeight += b->Height;
  const int left = MmToPx(Page.LeftMargin);
  const int top = MmToPx(Page.TopMargin);
  // Lowest pixel the details may reach. Portrait with default margins and a footer of 20 gives
  // 1123 - 38 - 20 = 1065.
  const int bodyEnd = PageHeightPx() - MmToPx(Page.BottomMargin) - footerHeight;

  // Pictures are taken once per report, whatever the number of pages.
  std::map<const TQRImage*, std::shared_ptr<const TPicture>> pictures;
  // The next free pixel row of the current page, shared by place, startPage and endPage.
  int y = top;

  // Past the last row the text is empty, so no field is read without a row behind it.
  auto textOf = [&](const TQRDBText* d) {
    IRowSource* ds = d->DataSet ? d->DataSet : DataSet;
    return ds && !ds->Eof() ? ds->FieldText(d->DataField) : std::string();
  };
  auto wraps = [](const TQRPrintable* p) -> const TQRDBText* {
    auto* d = dynamic_cast<const TQRDBText*>(p);
    return d != nullptr && d->Enabled && d->WordWrap && !d->AutoSize ? d : nullptr;
  };
  // The band's height with its memos grown to their lines.
  auto heightOf = [&](const TQRBand* band) {
    // Depends on the current row, so it is worked out again for each placement. A band of 20 with
    // a memo at Top 2, Height 17 and three lines grows to 2 + 3 * 17 = 53.
    int h = band->Height;
    for (const TQRPrintable* p : band->Printables())
      if (const TQRDBText* d = wraps(p))
        h = std::max(h, d->Top + static_cast<int>(WrapText(textOf(d), d->Width).size()) * d->Height);
    return h;
  };

  // The handler runs before anything is measured or copied, so its changes to captions, sizes or
  // positions show in this very placement. A band it leaves out takes no space.
  auto place = [&](TQRBand* band) {
    bool printBand = true;
    if (band->BeforePrint) band->BeforePrint(band, printBand);
    if (!printBand) return;
    TQRLaidPage& page = pages_.back();
    const size_t bandIndex = page.Bands.size();
    const int height = heightOf(band);
    page.Bands.push_back({band, band->BandType, y, height});
    for (const TQRPrintable* p : band->Printables()) {
      if (!p->Enabled) continue;
      TQRLaidItem it;
      it.Source = p;
      it.Band = bandIndex;
      it.Left = left + p->Left;
      it.Top = y + p->Top;
      it.Width = p->Width;
      it.Height = p->Height;
      it.Alignment = p->Alignment;
      it.AutoSize = p->AutoSize;
      it.Font = p->Font;
      if (auto* l = dynamic_cast<const TQRLabel*>(p)) {
        it.Texto = l->Caption;
      } else if (const TQRDBText* memo = wraps(p)) {
        // Each memo line becomes an item of its own, one memo Height below the last, so the
        // renderers need to know nothing about wrapping.
        int top = it.Top;
        for (std::string& line : WrapText(textOf(memo), memo->Width)) {
          TQRLaidItem part = it;
          part.Top = top;
          part.Texto = std::move(line);
          page.Items.push_back(std::move(part));
          top += memo->Height;
        }
        continue;
      } else if (auto* d = dynamic_cast<const TQRDBText*>(p)) {
        it.Texto = textOf(d);
      } else if (auto* s = dynamic_cast<const TQRSysData*>(p)) {
        switch (s->Data) {
          case qrsDate: it.Texto = rtl::DateToStr(now); break;
          case qrsTime: it.Texto = rtl::TimeToStr(now); break;
          case qrsDateTime: it.Texto = rtl::DateTimeToStr(now); break;
          case qrsPageNumber: it.Texto = std::to_string(page.Number); break;
        }
      } else if (auto* img = dynamic_cast<const TQRImage*>(p)) {
        if (img->Picture.Empty()) continue;
        auto& pic = pictures[img];
        // The items share this copy and keep it alive after the map is gone, so rendering does not
        // go back to the TQRImage.
        if (!pic) pic = std::make_shared<const TPicture>(img->Picture);
        it.kind = TQRLaidItem::Image;
        it.Picture = pic;
        it.Stretch = img->Stretch;
      } else if (auto* sh = dynamic_cast<const TQRShape*>(p)) {
        it.kind = sh->Shape == qrsRectangle ? TQRLaidItem::Rectangle : TQRLaidItem::Line;
        it.PenWidth = sh->PenWidth;
        // Lines run through the middle of their box: a vertical one of Width 65 moves 32 to the
        // right and gets Width 0. PageText relies on the zero Height to recognise horizontal
        // lines.
        if (sh->Shape == qrsVertLine) {
          it.Left += it.Width / 2;
          it.Width = 0;
        } else if (sh->Shape == qrsHorLine) {
          it.Top += it.Height / 2;
          it.Height = 0;
        }
      } else {
        continue;
      }
      page.Items.push_back(std::move(it));
    }
    y += height;
  };
  // The number is set before any band is placed, because page number items read it. Titles come
  // between page headers and column headers, on page 1 only.
  auto startPage = [&]() {
    pages_.emplace_back();
    pages_.back().Number = static_cast<int>(pages_.size());
    y = top;
    for (TQRBand* b : headers) place(b);
    if (pages_.size() == 1)
      for (TQRBand* b : titles) place(b);
    for (TQRBand* b : columnHeaders) place(b);
  };
  auto endPage = [&]() {
    // Footers start at the same height however full the page is.
    y = bodyEnd;
    for (TQRBand* b : footers) place(b);
  };

  startPage();
  if (DataSet && !empty) {
    bool detailOnPage = false;
    for (; !DataSet->Eof(); DataSet->Next()) {
      for (TQRBand* b : details) {
        // Breaks only when the page already holds a detail, so a band taller than the body is
        // placed anyway instead of producing pages without end. Each detail band is tested by
        // itself, so the bands of one row may fall on two pages.
        if (detailOnPage && y + heightOf(b) > bodyEnd) {
          endPage();
          startPage();
          detailOnPage = false;
        }
        place(b);
        detailOnPage = true;
      }
    }
  }
  endPage();
}

// ---- Text ------------------------------------------------------------------------

std::vector<std::string> TQuickRep::PageText(int number) const {
  if (number < 1 || number > PageCount()) return {};
  const TQRLaidPage& page = pages_[static_cast<size_t>(number - 1)];
  const int left = MmToPx(Page.LeftMargin);
  // First text line and line count of each band, in page order.
  std::vector<int> first(page.Bands.size()), count(page.Bands.size());
  int next = 0;
  for (size_t i = 0; i < page.Bands.size(); ++i) {
    const TQRLaidBand& b = page.Bands[i];
    first[i] = std::max(next, static_cast<int>(std::lround(static_cast<double>(b.Top) / kLinePx)));
    count[i] = std::max(1, static_cast<int>(std::lround(static_cast<double>(b.Height) / kLinePx)));
    next = first[i] + count[i];
  }
  TTextGrid grid(next);
  for (const TQRLaidItem& it : page.Items) {
    const TQRLaidBand& b = page.Bands[it.Band];
    // Keeps the item within its band's lines. A band of 20 has one line, so a label at Top 10,
    // which rounds to 1, still goes on that line.
    const int offset = std::min(count[it.Band] - 1,
                                static_cast<int>(std::lround(static_cast<double>(it.Top - b.Top) / kLinePx)));
    const int line = first[it.Band] + std::max(0, offset);
    const int col = static_cast<int>(std::lround(static_cast<double>(it.Left - left) / kCharPx));
    if (it.kind == TQRLaidItem::Text) {
      std::u32string text = rtl::ToChars(it.Texto);
      if (it.AutoSize) {
        grid.Put(line, col, text);
        continue;
      }
      // Fixed-width text is cut at its end, then shifted by the padding: Width 65 is 8 cells, so a
      // right-justified "12.50" moves 3 columns.
      const size_t width = static_cast<size_t>(std::max(0, it.Width / kCharPx));
      if (text.size() > width) text.resize(width);
      const size_t pad = width - text.size();
      const size_t before = it.Alignment == taRightJustify ? pad : it.Alignment == taCenter ? pad / 2 : 0;
      grid.Put(line, col + static_cast<int>(before), text);
    } else if (it.kind == TQRLaidItem::Line && it.Height == 0) {
      // Only horizontal lines are drawn as characters; vertical lines, rectangles and images leave
      // no mark in the text.
      grid.Put(line, col, std::u32string(static_cast<size_t>(std::max(1, it.Width / kCharPx)), U'-'));
    }
  }
  return grid.Lines();
}

std::string TQuickRep::ToText() const {
  std::string out;
  for (int n = 1; n <= PageCount(); ++n) {
    if (n > 1) out += '\f';
    for (const auto& line : PageText(n)) {
      out += line;
      out += '\n';
    }
  }
  return out;
}

// ---- PDF -------------------------------------------------------------------------

std::string TQuickRep::ToPdf() const {
  PdfDoc doc;
  const double pageW = Page.Width() / 25.4 * 72.0;
  const double pageH = Page.Length() / 25.4 * 72.0;
  auto X = [](int px) { return px * kPtPerPx; };
  // PDF heights count from the bottom of the page: in portrait, pixel 38 becomes 841.9 - 28.5 =
  // 813.4 points.
  auto Y = [&](int px) { return pageH - px * kPtPerPx; };  // page pixels from the top to PDF points
  for (const TQRLaidPage& page : pages_) {
    doc.AddPage(pageW, pageH);
    for (const TQRLaidItem& it : page.Items) {
      switch (it.kind) {
        case TQRLaidItem::Text: {
          // Converted before measuring, so the width belongs to the bytes actually drawn.
          const std::string text = ToWinAnsi(it.Texto);
          const auto font = PdfDoc::Styled(PdfDoc::Helvetica, it.Font.Bold, it.Font.Italic);
          const double size = it.Font.Size;
          const double textW = doc.TextWidth(font, size, text);
          const double boxW = it.AutoSize ? textW : X(it.Width);
          double x = X(it.Left);
          if (!it.AutoSize && it.Alignment == taRightJustify) x += boxW - textW;
          else if (!it.AutoSize && it.Alignment == taCenter) x += (boxW - textW) / 2;
          // Puts the baseline nine tenths of the font size below the item's top: 9 points for a 10
          // point font.
          const double baseline = Y(it.Top) - size * 0.9;
          if (!it.AutoSize) doc.PushClip(X(it.Left), Y(it.Top + it.Height), boxW, X(it.Height));
          doc.BeginText();
          doc.Text(x, baseline, font, size, 100, text);
          doc.EndText();
          if (!it.AutoSize) doc.PopClip();
          break;
        }
        case TQRLaidItem::Image: {
          const TPicture& pic = *it.Picture;
          if (it.Stretch) {
            doc.Image(pic, X(it.Left), Y(it.Top + it.Height), X(it.Width), X(it.Height));
          } else {
            // At natural size one picture pixel takes one page pixel, 0.75 point, from the box's
            // top left corner; the clip cuts what exceeds the box.
            doc.PushClip(X(it.Left), Y(it.Top + it.Height), X(it.Width), X(it.Height));
            doc.Image(pic, X(it.Left), Y(it.Top + pic.Height()), X(pic.Width()), X(pic.Height()));
            doc.PopClip();
          }
          break;
        }
        case TQRLaidItem::Line:
          doc.Line(X(it.Left), Y(it.Top), X(it.Left + it.Width), Y(it.Top + it.Height), X(it.PenWidth));
          break;
        case TQRLaidItem::Rectangle: {
          const int l = it.Left, t = it.Top, r = it.Left + it.Width, b = it.Top + it.Height;
          doc.Line(X(l), Y(t), X(r), Y(t), X(it.PenWidth));
          doc.Line(X(r), Y(t), X(r), Y(b), X(it.PenWidth));
          doc.Line(X(r), Y(b), X(l), Y(b), X(it.PenWidth));
          doc.Line(X(l), Y(b), X(l), Y(t), X(it.PenWidth));
          break;
        }
      }
    }
  }
  return doc.Bytes();
}

// ---- Preview -----------------------------------------------------------------------

TPreviewFiles TQuickRep::Preview() {
  Prepare();
  std::string folder = PreviewFolder.empty() ? PrintSettings().PreviewFolder : PreviewFolder;
  if (folder.empty()) folder = rtl::GetTempDir();
  const std::string prefix = (Name().empty() ? std::string("QuickRep") : Name()) + "-";
  // Both renderings are made before any file is written, so a failure here leaves no file behind.
  const std::string pdf = ToPdf();
  const std::string text = ToText();
  TPreviewFiles files;
  files.Pages = PageCount();
  files.Pdf = SavePreviewFile(folder, prefix, ".pdf", pdf);
  // The two files stand or fall together: without the text, the PDF is removed and the error goes
  // on to the caller.
  try {
    files.Text = SavePreviewFile(folder, prefix, ".txt", text);
  } catch (...) {
    ::unlink(files.Pdf.c_str());
    throw;
  }
  if (PrintSettings().Dialogs.ListingPreview) PrintSettings().Dialogs.ListingPreview(*this, files);
  return files;
}

}  // namespace prn
