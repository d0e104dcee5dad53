/*
 * Collects texts placed by line and column into pages and, when a report ends, sends it to the
 * printer or writes its preview files. Abrir starts the first page, ImpF adds to the last one, and
 * Fechar moves the pages with a snapshot of the page properties into reports_ before any output
 * starts. The open_ flag gates these calls, so nothing is placed outside Abrir and Fechar. The
 * free functions work from a page and its setup alone, which lets ended reports be rendered again
 * after the component's properties change.
 */
#include "platform/print/rdprint.h"

#include <algorithm>
#include <unistd.h>

#include "platform/print/codepage.h"
#include "platform/print/printer_output.h"
#include "platform/print/render.h"
#include "platform/print/text_grid.h"
#include "platform/rtl/sysutils.h"

namespace prn {

// ---- Formats and pitches ------------------------------------------------

TFormatos EffectiveFormat(TFormatos formatos, const TPageSetup& setup) {
  const TFormatos pitch = formatos & PitchBits;
  if (pitch != 0) {
    // Isolates the lowest set bit: Comprimir12 | Comprimir17 is 96, and 96 & -96 is 32,
    // Comprimir12. Lowest means the bit's value, not the pitch, so Comprimir17 beats Comprimir15.
    // The setup's style is not added on this path.
    const TFormatos lowest = pitch & static_cast<TFormatos>(-pitch);
    return static_cast<TFormatos>((formatos & StyleBits) | lowest);
  }
  TFormatos base = 0;
  switch (setup.Pitch) {
    case S05cpp: base = Normal10 | Expandido; break;
    case S10cpp: base = Normal10; break;
    case S12cpp: base = Comprimir12; break;
    case S17cpp: base = Comprimir17; break;
    case S20cpp: base = Comprimir20; break;
  }
  // Styles only accumulate: a placement cannot switch off one that the setup turns on.
  return static_cast<TFormatos>(base | (setup.Estilo & StyleBits) | (formatos & StyleBits));
}

// Starts at 10 cpi, which covers Normal10 and the absence of a pitch bit. Doubling the denominator
// keeps the fraction exact: Comprimir17 with Expandido is 120/14.
TPitch PitchOf(TFormatos effective) {
  TPitch p{10, 1};
  if (effective & Comprimir12) p = {12, 1};
  else if (effective & Comprimir15) p = {15, 1};
  else if (effective & Comprimir17) p = {120, 7};
  else if (effective & Comprimir20) p = {20, 1};
  if (effective & Expandido) p.Den *= 2;
  return p;
}

// Expandido as a default style must not widen the column cell, so it is removed from a copy.
// S05cpp still gives 5 cpi, because EffectiveFormat adds Expandido for that pitch itself.
TPitch DefaultPitch(const TPageSetup& setup) {
  TPageSetup plain = setup;
  plain.Estilo &= static_cast<TFormatos>(~Expandido);
  return PitchOf(EffectiveFormat(0, plain));
}

namespace {
// Pages built by hand (tests, hosts) may hold what Imp would have refused.
bool OnPage(const TPlacement& p) { return p.Linha >= 1 && p.Linha <= 999 && p.Coluna >= 1; }
}  // namespace

bool Prints(const TPlacement& p) { return !p.Texto.empty() && OnPage(p); }

namespace {
// The placements that print, in print order.
std::vector<const TPlacement*> Printed(const TPage& page) {
  // Holds pointers into the page, so the result must not outlive it or survive a change to it.
  std::vector<const TPlacement*> out;
  out.reserve(page.size());
  for (const TPlacement& p : page)
    if (Prints(p)) out.push_back(&p);
  // The sort has to be stable: texts at the same position keep their call order, which decides
  // which one is struck last.
  std::stable_sort(out.begin(), out.end(), [](const TPlacement* a, const TPlacement* b) {
    if (a->Linha != b->Linha) return a->Linha < b->Linha;
    return a->Coluna < b->Coluna;
  });
  return out;
}
}  // namespace

std::vector<TPlacement> PrintOrder(const TPage& page, const TPageSetup& setup) {
  std::vector<TPlacement> out;
  out.reserve(page.size());
  for (const TPlacement* p : Printed(page))
    out.push_back({p->Linha, p->Coluna, p->Texto, EffectiveFormat(p->Formatos, setup)});
  return out;
}

std::vector<std::string> PageText(const TPage& page, const TPageSetup& setup) {
  int lines = std::max(setup.Linhas, 0);
  for (const auto& p : page)
    if (OnPage(p)) lines = std::max(lines, p.Linha);
  TTextGrid grid(lines);
  // Struck in the printer's order, with its characters.
  for (const TPlacement* p : Printed(page)) grid.Put(p->Linha - 1, p->Coluna - 1, PrinterChars(p->Texto));
  return grid.Lines();
}

std::string ReportText(const std::vector<TPage>& pages, const TPageSetup& setup) {
  std::string out;
  for (size_t i = 0; i < pages.size(); ++i) {
    if (i > 0) out += '\f';
    for (const auto& line : PageText(pages[i], setup)) {
      out += line;
      out += '\n';
    }
  }
  return out;
}

// ---- Settings -------------------------------------------------------------

TPrintSettings& PrintSettings() {
  // Created on the first call and handed out by reference, so a change made through it reaches
  // every component.
  static TPrintSettings settings;
  return settings;
}

// ---- TRDprint ---------------------------------------------------------------

namespace {
// Gives Pages something to refer to when there is no report at all.
const std::vector<TPage> kNoPages;
}

TRDprint::TRDprint(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) {}

TPageSetup TRDprint::PageSetup() const {
  TPageSetup s;
  s.Linhas = TamanhoQteLinhas;
  s.Colunas = TamanhoQteColunas;
  s.LPP = TamanhoQteLPP;
  s.Pitch = FonteTamanhoPadrao;
  // Drops pitch bits from the style property; the pitch comes from FonteTamanhoPadrao alone.
  s.Estilo = static_cast<TFormatos>(FonteEstiloPadrao & StyleBits);
  return s;
}

// OnErro takes the place of the message box. With messageBox false and no OnErro nothing is shown,
// which is how a misplaced text stays quiet apart from its entry in refusals_.
void TRDprint::Error(const std::string& message, bool messageBox) {
  if (OnErro) {
    OnErro(this, message);
    return;
  }
  if (!messageBox) return;
  const auto& show = Dialogs.Message ? Dialogs.Message : PrintSettings().Dialogs.Message;
  if (show) show(message);
}

int TRDprint::Abrir() {
  if (open_) {
    Error("Erro #01 - (ABRIR) Relatório já foi aberto...", true);
    return 0;
  }
  open_ = true;
  // There is a page from the start, so ImpF can count on pages_.back(). A refused second Abrir
  // returns before this and leaves the open report as it was.
  pages_.assign(1, TPage{});
  texto_.reset();
  return 1;
}

bool TRDprint::Setup() {
  if (!open_) return false;
  const auto& dialog = Dialogs.Setup ? Dialogs.Setup : PrintSettings().Dialogs.Setup;
  const TSetupResposta answer = dialog ? dialog(*this) : TSetupResposta::Confirmar;
  switch (answer) {
    case TSetupResposta::Cancelar:
      open_ = false;
      pages_.clear();
      EndSetupPreview();
      return false;
    case TSetupResposta::Visualizar:
      // Remembers only a preview that was off before, so one the host had set stays on after the
      // report ends.
      if (!OpcoesPreview.Preview) previewFromSetup_ = true;
      OpcoesPreview.Preview = true;
      return true;
    case TSetupResposta::Confirmar:
      break;
  }
  return true;
}

bool TRDprint::Imp(int Linha, int Coluna, const std::string& Texto, TColor Cor) {
  return ImpF(Linha, Coluna, Texto, 0, Cor);
}

bool TRDprint::ImpF(int Linha, int Coluna, const std::string& Texto, TFormatos Formatos, TColor /*Cor*/) {
  if (!open_) {
    const std::string msg = "Erro #06 - (IMP/IMPF) Relatório não foi aberto...";
    refusals_.push_back({0, Linha, Coluna, Texto, msg});
    Error(msg, true);
    return false;
  }
  if (Linha < 1 || Linha > 999 || Coluna < 1 || Coluna > TamanhoQteColunas) {
    const std::string msg =
        "Erro #09 - (POSIÇÃO INVÁLIDA) Linha " + std::to_string(Linha) + ", Coluna " + std::to_string(Coluna);
    refusals_.push_back({static_cast<int>(pages_.size()), Linha, Coluna, Texto, msg});
    Error(msg, false);
    return false;
  }
  pages_.back().push_back({Linha, Coluna, Texto, Formatos});
  return true;
}

int TRDprint::NovaPagina() {
  if (!open_) {
    Error("Erro #04 - (NOVA PÁGINA) Relatório não foi aberto...", true);
    return 0;
  }
  pages_.emplace_back();
  return static_cast<int>(pages_.size());
}

// Do not keep the reference across Abrir, Fechar or NovaPagina: the pages may move or the answer
// may switch to another report.
const std::vector<TPage>& TRDprint::Pages() const {
  if (open_) return pages_;
  if (!reports_.empty()) return reports_.back().Pages;
  return kNoPages;
}

std::vector<std::string> TRDprint::PageText(int page) const {
  const auto& pages = Pages();
  if (page < 1 || page > static_cast<int>(pages.size())) return {};
  // Makes the same choice as Pages, so an ended report is rendered with the properties it was
  // ended with.
  const TPageSetup setup = open_ || reports_.empty() ? PageSetup() : reports_.back().Setup;
  return prn::PageText(pages[static_cast<size_t>(page - 1)], setup);
}

// Printed is set only once SendToPrinter returns; if it throws, the report stays unprinted.
void TRDprint::Print(TReport& report) {
  report.Destination = report.Texto ? SendToPrinter(*report.Texto, OutputOf(*this))
                                    : SendToPrinter(EscPStream(report.Pages, report.Setup), OutputOf(*this), true);
  report.Printed = true;
}

void TRDprint::WritePreview(TReport& report) {
  std::string folder = PreviewFolder.empty() ? PrintSettings().PreviewFolder : PreviewFolder;
  if (folder.empty()) folder = rtl::GetTempDir();
  const std::string prefix = (Name().empty() ? std::string("RDprint") : Name()) + "-";
  // Both made first: a preview that cannot be made writes nothing, and one
  // that cannot be written whole leaves nothing behind.
  const std::string pdf = ReportPdf(report.Pages, report.Setup);
  const std::string text = ReportText(report.Pages, report.Setup);
  report.PdfFile = SavePreviewFile(folder, prefix, ".pdf", pdf);
  try {
    report.TextFile = SavePreviewFile(folder, prefix, ".txt", text);
  } catch (...) {
    ::unlink(report.PdfFile.c_str());
    // The report must not go on naming a file that has just been removed.
    report.PdfFile.clear();
    throw;
  }
  report.Previewed = true;
}

// Does nothing unless Setup turned the preview on, so each way of ending a report can call it.
void TRDprint::EndSetupPreview() {
  if (previewFromSetup_) OpcoesPreview.Preview = false;
  previewFromSetup_ = false;
}

bool TRDprint::ArquivoTexto(std::string bytes) {
  if (!open_) return false;
  // A further call replaces the earlier bytes. Even an empty string counts as a text file, since
  // Fechar and Print test for presence, not length.
  texto_ = std::move(bytes);
  return true;
}

bool TRDprint::Descartar() {
  if (!open_) return false;
  open_ = false;
  pages_.clear();
  texto_.reset();
  EndSetupPreview();
  return true;
}

bool TRDprint::Fechar() {
  if (!open_) return false;
  // Closed before any output, so the report has ended even if printing or previewing throws.
  open_ = false;
  // Undoes Setup's preview on every exit, exceptions included, but only after the code below has
  // read the Preview flag.
  struct Restore {
    TRDprint* self;
    ~Restore() { self->EndSetupPreview(); }
  } restore{this};
  TReport ended;
  ended.Pages = std::move(pages_);
  ended.Setup = PageSetup();
  ended.Texto = std::move(texto_);
  // A moved-from optional still holds a value, so without the reset texto_ would keep an emptied
  // string.
  texto_.reset();
  pages_.clear();
  reports_.push_back(std::move(ended));
  // An index rather than a reference: the preview dialog receives the component and may end
  // further reports, which can reallocate reports_, or clear the list, hence the bounds test
  // before printing.
  const size_t n = reports_.size() - 1;
  // A text file goes straight to the printer even when a preview is asked for.
  if (!OpcoesPreview.Preview || reports_[n].Texto) {
    Print(reports_[n]);
    return true;
  }
  WritePreview(reports_[n]);
  const auto& dialog = Dialogs.Preview ? Dialogs.Preview : PrintSettings().Dialogs.Preview;
  const TPreviewFiles files{reports_[n].PdfFile, reports_[n].TextFile, static_cast<int>(reports_[n].Pages.size())};
  const bool printAsked = dialog ? dialog(*this, files) : false;
  if (printAsked && OpcoesPreview.BotaoImprimir == Ativo && n < reports_.size()) Print(reports_[n]);
  return true;
}

}  // namespace prn
