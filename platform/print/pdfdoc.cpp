/*
 * Builds a PDF in memory on top of libharu and hands it back as a string. AddPage comes first and
 * selects the page that all drawing goes to; Bytes comes last and serialises the document.
 * Failures inside libharu do not raise where they happen: a callback records the first one in the
 * shared Impl, and Bytes turns it into an EPrinter. Impl also remembers the font, size and scale
 * last set, so Text writes only the operators that change something.
 */
#include "platform/print/pdfdoc.h"

#include <hpdf.h>

#include <cstdio>
#include <map>
#include <vector>

#include "platform/print/picture.h"
#include "platform/print/rdprint.h"

namespace prn {

struct PdfDoc::Impl {
  HPDF_Doc pdf = nullptr;
  HPDF_Page page = nullptr;
  HPDF_STATUS error = HPDF_OK;
  HPDF_STATUS detail = 0;
  HPDF_Font fonts[8] = {};
  // Text state of the current page, to skip repeated operators.
  int curFont = -1;
  double curSize = 0;
  double curScale = 100;
  std::map<const TPicture*, HPDF_Image> images;

  // Only the first error is kept, since the failures that follow are usually its consequences.
  static void OnError(HPDF_STATUS error_no, HPDF_STATUS detail_no, void* user) {
    auto* self = static_cast<Impl*>(user);
    if (self->error == HPDF_OK) {
      self->error = error_no;
      self->detail = detail_no;
    }
  }

  // Fonts are looked up on first use and kept for the document. The names stand in the order of
  // the Font enum, which Styled relies on too: Helvetica (4) bold (+1) italic (+2) is 7,
  // Helvetica-BoldOblique.
  HPDF_Font FontOf(Font f) {
    static const char* const names[8] = {"Courier",   "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
                                         "Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"};
    if (!fonts[f]) fonts[f] = HPDF_GetFont(pdf, names[f], "WinAnsiEncoding");
    return fonts[f];
  }
};

PdfDoc::PdfDoc() : impl_(std::make_unique<Impl>()) {
  // libharu keeps this raw pointer for its callback; Impl lives on the heap at a fixed address
  // until after HPDF_Free.
  impl_->pdf = HPDF_New(&Impl::OnError, impl_.get());
  if (!impl_->pdf) throw EPrinter("Não foi possível criar o PDF");
  HPDF_SetCompressionMode(impl_->pdf, HPDF_COMP_ALL);
}

PdfDoc::~PdfDoc() {
  if (impl_->pdf) HPDF_Free(impl_->pdf);
}

void PdfDoc::AddPage(double width, double height) {
  impl_->page = HPDF_AddPage(impl_->pdf);
  // libharu accepts 3 to 14400 points.
  auto clamp = [](double v) { return static_cast<HPDF_REAL>(v < 3 ? 3 : v > 14400 ? 14400 : v); };
  HPDF_Page_SetWidth(impl_->page, clamp(width));
  HPDF_Page_SetHeight(impl_->page, clamp(height));
  // A new page starts with no font selected, so the first Text must set one even if it equals the
  // last page's.
  impl_->curFont = -1;
  impl_->curSize = 0;
  impl_->curScale = 100;
}

void PdfDoc::BeginText() {
  HPDF_Page_BeginText(impl_->page);
  impl_->curFont = -1;
  impl_->curScale = 100;
}

// Closing the text object lets paths and images be drawn again, which is why ReportPdf draws its
// underlines in a second pass.
void PdfDoc::EndText() { HPDF_Page_EndText(impl_->page); }

void PdfDoc::Text(double x, double baseline, Font font, double size, double hscale, const std::string& winAnsi) {
  if (winAnsi.empty()) return;
  if (winAnsi.size() > kMaxText)
    throw EPrinter("Um texto de " + std::to_string(winAnsi.size()) + " caracteres passa do limite do PDF, " +
                   std::to_string(kMaxText) + " caracteres por texto");
  Impl& m = *impl_;
  if (m.curFont != font || m.curSize != size) {
    HPDF_Page_SetFontAndSize(m.page, m.FontOf(font), static_cast<HPDF_REAL>(size));
    m.curFont = font;
    m.curSize = size;
  }
  if (m.curScale != hscale) {
    HPDF_Page_SetHorizontalScalling(m.page, static_cast<HPDF_REAL>(hscale));
    m.curScale = hscale;
  }
  HPDF_Page_TextOut(m.page, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(baseline), winAnsi.c_str());
}

double PdfDoc::TextWidth(Font font, double size, const std::string& winAnsi) {
  // libharu measures in thousandths of the font size: two Courier characters give 1200, which at
  // size 10 is 12 points.
  const HPDF_TextWidth w = HPDF_Font_TextWidth(impl_->FontOf(font), reinterpret_cast<const HPDF_BYTE*>(winAnsi.data()),
                                               static_cast<HPDF_UINT>(winAnsi.size()));
  return w.width * size / 1000.0;
}

void PdfDoc::Line(double x1, double y1, double x2, double y2, double width) {
  HPDF_Page page = impl_->page;
  // The width is set before MoveTo because a graphics state operator is not allowed once a path
  // has begun.
  HPDF_Page_SetLineWidth(page, static_cast<HPDF_REAL>(width));
  HPDF_Page_MoveTo(page, static_cast<HPDF_REAL>(x1), static_cast<HPDF_REAL>(y1));
  HPDF_Page_LineTo(page, static_cast<HPDF_REAL>(x2), static_cast<HPDF_REAL>(y2));
  HPDF_Page_Stroke(page);
}

void PdfDoc::PushClip(double x, double y, double w, double h) {
  HPDF_Page page = impl_->page;
  HPDF_Page_GSave(page);
  HPDF_Page_Rectangle(page, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y), static_cast<HPDF_REAL>(w),
                      static_cast<HPDF_REAL>(h));
  HPDF_Page_Clip(page);
  // Clip only marks the path; ending it without painting puts the clip into force and draws no
  // outline.
  HPDF_Page_EndPath(page);
}

void PdfDoc::PopClip() {
  HPDF_Page_GRestore(impl_->page);
  // The restore also brings back the font from before PushClip, so the remembered one no longer
  // counts.
  impl_->curFont = -1;
  impl_->curScale = 100;
}

void PdfDoc::Image(const TPicture& picture, double x, double y, double w, double h) {
  if (picture.Empty()) return;
  Impl& m = *impl_;
  // The key is the picture's address. A failed load leaves a null entry, so nothing is drawn and
  // the recorded error surfaces in Bytes.
  HPDF_Image& img = m.images[&picture];
  if (!img)
    img = HPDF_LoadRawImageFromMem(m.pdf, picture.Rgb().data(), static_cast<HPDF_UINT>(picture.Width()),
                                   static_cast<HPDF_UINT>(picture.Height()), HPDF_CS_DEVICE_RGB, 8);
  if (img)
    HPDF_Page_DrawImage(m.page, img, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y), static_cast<HPDF_REAL>(w),
                        static_cast<HPDF_REAL>(h));
}

std::string PdfDoc::Bytes() {
  Impl& m = *impl_;
  if (m.error == HPDF_OK) HPDF_SaveToStream(m.pdf);
  std::string out;
  if (m.error == HPDF_OK) {
    out.resize(HPDF_GetStreamSize(m.pdf));
    HPDF_UINT32 size = static_cast<HPDF_UINT32>(out.size());
    HPDF_ReadFromStream(m.pdf, reinterpret_cast<HPDF_BYTE*>(out.data()), &size);
    // The error callback also fires for end of stream, which is expected here and must not be
    // reported as a failure.
    if (m.error == HPDF_STREAM_EOF) {  // reading the whole stream ends there
      m.error = HPDF_OK;
      HPDF_ResetError(m.pdf);
    }
    out.resize(size);
  }
  if (m.error != HPDF_OK) {
    char code[32];
    std::snprintf(code, sizeof code, "0x%04X/%u", static_cast<unsigned>(m.error), static_cast<unsigned>(m.detail));
    throw EPrinter(std::string("Erro ao gerar o PDF (código ") + code + ")");
  }
  return out;
}

}  // namespace prn
