// TRDprint: the dot-matrix print component. Layouts place texts at line and
// column positions; Fechar prints the report as an ESC/P stream or writes its
// preview (PDF and plain text).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/classes.h"

namespace prn {

using TColor = std::int32_t;
constexpr TColor clNone = 0x1FFFFFFF;

// Format bits of ImpF (a set: combine with |).
using TFormatos = std::uint16_t;
constexpr TFormatos Negrito = 1;
constexpr TFormatos Italico = 2;
constexpr TFormatos Sublinhado = 4;
constexpr TFormatos Expandido = 8;
constexpr TFormatos Normal10 = 16;
constexpr TFormatos Comprimir12 = 32;
constexpr TFormatos Comprimir17 = 64;
constexpr TFormatos Comprimir20 = 128;
constexpr TFormatos Comprimir15 = 256;
constexpr TFormatos PitchBits = Normal10 | Comprimir12 | Comprimir17 | Comprimir20 | Comprimir15;
constexpr TFormatos StyleBits = Negrito | Italico | Sublinhado | Expandido;

enum TTamanhoQteLPP : std::uint8_t { Seis, Oito };
// The default pitch; S05cpp is 10 cpi expanded.
enum TFonteTamanhoPadrao : std::uint8_t { S05cpp, S10cpp, S12cpp, S17cpp, S20cpp };
enum TBotaoImprimir : std::uint8_t { Ativo, Inativo, Invisivel };

struct TOpcoesPreview {
  bool Preview = false;
  TBotaoImprimir BotaoImprimir = Ativo;
};

// One text as the layout placed it.
struct TPlacement {
  int Linha = 0;
  int Coluna = 0;
  std::string Texto;
  TFormatos Formatos = 0;
  bool operator==(const TPlacement&) const = default;
};
using TPage = std::vector<TPlacement>;

// The page properties a report is output with.
struct TPageSetup {
  int Linhas = 66;
  int Colunas = 80;
  TTamanhoQteLPP LPP = Seis;
  TFonteTamanhoPadrao Pitch = S10cpp;
  TFormatos Estilo = 0;  // FonteEstiloPadrao
};

// The formats a placement prints with: exactly one pitch bit plus style bits.
// Without a pitch bit the page's default pitch and style apply (the style
// bits given are kept); with several, the lowest pitch bit wins.
TFormatos EffectiveFormat(TFormatos formatos, const TPageSetup& setup);

// Characters per inch of a pitch bit, as a fraction (17 cpi is 120/7 on the
// printer); Expandido halves it.
struct TPitch {
  int Num;
  int Den;
  double Cpi() const { return static_cast<double>(Num) / Den; }
};
TPitch PitchOf(TFormatos effective);
TPitch DefaultPitch(const TPageSetup& setup);  // the width of one column cell

// The placements of a page as they go to paper: ordered by line and then
// column (call order among equals), formats made effective; empty texts and
// texts off the page (line outside 1..999, column below 1) left out.
std::vector<TPlacement> PrintOrder(const TPage& page, const TPageSetup& setup);

// Plain text rendering of a page as the printer strikes it: one character
// per column cell, each the one the printer prints (PrinterChars), lines 1
// to the page's length (or the last used line), trailing blanks cut; texts
// laid in print order, a blank leaving what is under it and a character
// struck later showing over an earlier one; texts off the page left out.
std::vector<std::string> PageText(const TPage& page, const TPageSetup& setup);

// A report from Abrir to Fechar.
struct TReport {
  std::vector<TPage> Pages;
  TPageSetup Setup;         // the component's properties when the report was ended
  bool Previewed = false;   // Fechar wrote a preview
  bool Printed = false;     // Fechar (or the preview) sent it to the printer
  std::string Destination;  // where it was sent (prn::SendToPrinter's words)
  std::string Kept;         // not delivered: its spool files, kept to be sent again
  std::string PdfFile;      // preview files, when previewed
  std::string TextFile;
  // A report that went out as a text file a layout made (ArquivoTexto):
  // those bytes, no page.
  std::optional<std::string> Texto;
};

// A text that Imp/ImpF refused, on page Pagina of the open report (0: no
// report was open).
struct TRefusal {
  int Pagina = 0;
  int Linha = 0;
  int Coluna = 0;
  std::string Texto;
  std::string Mensagem;
};

// Failure to produce or deliver the output.
class EPrinter : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
  std::string ClassName() const override { return "EPrinter"; }
};

// The output may have been taken, and whether it was is unknown: a spooler
// command that read the whole report and was ended (or died by a signal)
// before it told.
class EPrinterOutcomeUnknown : public EPrinter {
 public:
  using EPrinter::EPrinter;
  std::string ClassName() const override { return "EPrinterOutcomeUnknown"; }
};

class TRDprint;
class TQuickRep;

enum class TSetupResposta { Confirmar, Cancelar, Visualizar };

struct TPreviewFiles {
  std::string Pdf;
  std::string Text;
  int Pages = 0;
};

// The dialogs of the component. Unset members: the setup confirms, the
// preview closes without printing, messages are not shown (they still reach
// OnErro and the refusal list).
struct TPrintDialogs {
  std::function<TSetupResposta(TRDprint& Sender)> Setup;
  // Shown after the preview files are written; true asks to print (honoured
  // only when OpcoesPreview.BotaoImprimir is Ativo).
  std::function<bool(TRDprint& Sender, const TPreviewFiles& files)> Preview;
  std::function<void(const std::string& Mensagem)> Message;
  // The preview of a listing report (TQuickRep::Preview).
  std::function<void(TQuickRep& Sender, const TPreviewFiles& files)> ListingPreview;
};

// Process-wide settings the host (or a test) gives every component; a
// component's own non-empty setting takes precedence.
struct TPrintSettings {
  TPrintDialogs Dialogs;
  std::string SpoolerCommand = "lp -o raw";
  // The host's default printer (spooler queue); empty: the spooler's own.
  std::string Impressora;
  std::string PreviewFolder;  // empty: the temporary folder
  // A spooler command that runs longer is ended (SIGTERM, then SIGKILL
  // after a grace); lp hands a job to the scheduler in well under a minute.
  int SpoolerTimeoutMs = 120000;
  // How long a FIFO port is waited for its reader.
  int PortWaitMs = 60000;
};
TPrintSettings& PrintSettings();

class TRDprint : public rtl::TComponent {
 public:
  explicit TRDprint(rtl::TComponent* AOwner = nullptr);
  RTL_CLASSNAME(TRDprint)

  // Page properties; they keep their values between reports.
  int TamanhoQteLinhas = 66;
  int TamanhoQteColunas = 80;
  TTamanhoQteLPP TamanhoQteLPP = Seis;
  TFonteTamanhoPadrao FonteTamanhoPadrao = S10cpp;
  TFormatos FonteEstiloPadrao = 0;  // style bits only
  bool UsaGerenciadorImpr = true;
  std::string PortaComunicacao = "LPT1";
  TOpcoesPreview OpcoesPreview;

  // The report's printer (spooler queue) when the spooler is used.
  std::string Impressora;
  // Host settings (empty: the process-wide ones of PrintSettings()).
  std::string SpoolerCommand;
  std::string PreviewFolder;
  TPrintDialogs Dialogs;

  // Receives every error message instead of the message box.
  std::function<void(rtl::TObject* Sender, const std::string& Mensagem)> OnErro;

  // Opens a report on page 1 and gives 1; 0 when one is already open.
  int Abrir();
  // The printer-setup dialog: false when cancelled, which drops the open
  // report; "Visualizar" turns OpcoesPreview.Preview on for this report (it
  // goes back to off when the report ends).
  bool Setup();
  bool Imp(int Linha, int Coluna, const std::string& Texto, TColor Cor = clNone);
  bool ImpF(int Linha, int Coluna, const std::string& Texto, TFormatos Formatos, TColor Cor = clNone);
  // Ends the page and starts the next; its number, or 0 without a report.
  int NovaPagina();
  // Ends the report: previews it when OpcoesPreview.Preview is set, else
  // prints it. False when no report is open. Raises EPrinter when the output
  // fails; the report is ended all the same.
  bool Fechar();
  // Ends the open report without printing or previewing it (as a cancelled
  // Setup does); false when none is open.
  bool Descartar();
  // The open report goes out as these bytes, as they stand (a text file
  // the layout made), instead of its pages: Fechar prints it, never
  // previews it, and the run records it as a text file sent. False when no
  // report is open.
  bool ArquivoTexto(std::string bytes);

  // ---- Inspection (tests and host) ----
  bool Aberto() const { return open_; }
  TPageSetup PageSetup() const;  // the current page properties
  // Pages of the open report; without one, of the last ended report.
  const std::vector<TPage>& Pages() const;
  // Text rendering of page `page` (1-based) of Pages().
  std::vector<std::string> PageText(int page) const;
  const std::vector<TReport>& Reports() const { return reports_; }  // ended reports, in order
  void ClearReports() { reports_.clear(); }
  // The last ended report, handed over, did not reach its printer after all
  // (its port could not be reached, or its copy failed): not printed, with
  // the spool files kept to be sent again (none: nothing kept).
  void Undelivered(const std::string& kept = {}) {
    if (reports_.empty()) return;
    reports_.back().Printed = false;
    reports_.back().Kept = kept;
  }
  const std::vector<TRefusal>& Refusals() const { return refusals_; }
  int RefusalCount() const { return static_cast<int>(refusals_.size()); }
  void ClearRefusals() { refusals_.clear(); }

 private:
  void Error(const std::string& message, bool messageBox);
  void Print(TReport& report);
  void WritePreview(TReport& report);
  void EndSetupPreview();

  bool open_ = false;
  bool previewFromSetup_ = false;  // Setup turned the preview on for the open report
  std::vector<TPage> pages_;
  std::optional<std::string> texto_;  // ArquivoTexto's bytes for the open report
  std::vector<TReport> reports_;
  std::vector<TRefusal> refusals_;
};

}  // namespace prn
