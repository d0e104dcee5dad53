// Internal: a thin PDF writer over libharu for the preview and the listings.
// Coordinates in points, origin at the bottom left; texts in WinAnsi bytes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace prn {

class TPicture;

class PdfDoc {
 public:
  // The longest text libharu shows at once (HPDF_LIMIT_MAX_STRING_LEN).
  static constexpr std::size_t kMaxText = 65535;

  enum Font { Courier, CourierBold, CourierOblique, CourierBoldOblique,
              Helvetica, HelveticaBold, HelveticaOblique, HelveticaBoldOblique };
  static Font Styled(Font family, bool bold, bool italic) {
    return static_cast<Font>(family + (bold ? 1 : 0) + (italic ? 2 : 0));
  }

  PdfDoc();
  ~PdfDoc();
  PdfDoc(const PdfDoc&) = delete;
  PdfDoc& operator=(const PdfDoc&) = delete;

  void AddPage(double width, double height);
  // Texts go between BeginText and EndText; lines, images and clips outside.
  void BeginText();
  void EndText();
  // A text longer than kMaxText raises EPrinter.
  void Text(double x, double baseline, Font font, double size, double hscale, const std::string& winAnsi);
  double TextWidth(Font font, double size, const std::string& winAnsi);
  void Line(double x1, double y1, double x2, double y2, double width);
  void PushClip(double x, double y, double w, double h);
  void PopClip();
  // Draws `picture` stretched into the box; the picture is embedded once per
  // document however often it is drawn.
  void Image(const TPicture& picture, double x, double y, double w, double h);
  // The document; raises EPrinter when libharu reported an error.
  std::string Bytes();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace prn
