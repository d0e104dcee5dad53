// The PDF preview of a TRDprint report.
#include <algorithm>
#include <vector>

#include "platform/print/codepage.h"
#include "platform/print/pdfdoc.h"
#include "platform/print/render.h"
#include "platform/rtl/sysutils.h"

namespace prn {

std::string ReportPdf(const std::vector<TPage>& pages, const TPageSetup& setup) {
  // A text the PDF cannot show is refused by its place on the form, before
  // anything is drawn (the printer and the text preview take it whole).
  for (size_t n = 0; n < pages.size(); ++n)
    for (const TPlacement& p : pages[n])
      if (Prints(p) && ToWinAnsi(p.Texto).size() > PdfDoc::kMaxText)
        throw EPrinter("O texto da página " + std::to_string(n + 1) + ", linha " + std::to_string(p.Linha) +
                       ", coluna " + std::to_string(p.Coluna) + " (\"" + rtl::Copy(p.Texto, 1, 20) + "...\", " +
                       std::to_string(rtl::Length(p.Texto)) + " caracteres) passa do limite da visualização em PDF, " +
                       std::to_string(PdfDoc::kMaxText) + " caracteres por texto");
  PdfDoc doc;
  const TPitch cell = DefaultPitch(setup);
  const double cellW = 72.0 * cell.Den / cell.Num;
  const double lineH = 72.0 / (setup.LPP == Oito ? 8 : 6);
  struct Item {
    double x;
    int line;
    std::string text;
    PdfDoc::Font font;
    double size;
    double scale;
    bool underline;
  };
  std::vector<Item> items;
  for (const TPage& page : pages) {
    items.clear();
    int lines = std::max(setup.Linhas, 1);
    double width = std::max(setup.Colunas, 1) * cellW;
    for (const TPlacement& p : PrintOrder(page, setup)) {
      const TPitch base = PitchOf(static_cast<TFormatos>(p.Formatos & ~Expandido));
      const bool expanded = (p.Formatos & Expandido) != 0;
      // Courier advances 0.6 em: a pitch of q cpi is a size of 120/q points.
      const double size = 120.0 * base.Den / base.Num;
      const double scale = expanded ? 200.0 : 100.0;
      // The printer's characters: what its code page lacks shows as the paper gets it.
      Item it{(p.Coluna - 1) * cellW, p.Linha, ToWinAnsi(PrinterChars(p.Texto)),
              PdfDoc::Styled(PdfDoc::Courier, (p.Formatos & Negrito) != 0, (p.Formatos & Italico) != 0), size, scale,
              (p.Formatos & Sublinhado) != 0};
      width = std::max(width, it.x + it.text.size() * 0.6 * size * scale / 100.0);
      lines = std::max(lines, p.Linha);
      items.push_back(std::move(it));
    }
    const double height = lines * lineH;
    doc.AddPage(width, height);
    doc.BeginText();
    for (const Item& it : items)
      doc.Text(it.x, height - it.line * lineH + lineH * 0.25, it.font, it.size, it.scale, it.text);
    doc.EndText();
    for (const Item& it : items) {
      if (!it.underline) continue;
      const double y = height - it.line * lineH + lineH * 0.25 - 1.2;
      doc.Line(it.x, y, it.x + it.text.size() * 0.6 * it.size * it.scale / 100.0, y, 0.5);
    }
  }
  return doc.Bytes();
}

}  // namespace prn
