// Where a printed report goes.
//
// With the spooler on (UsaGerenciadorImpr) the stream goes to the spooler
// command (default "lp -o raw"), with "-d" and the printer (the queue) when
// one is named; without one the spooler's default printer takes it. A
// command that fails raises EPrinter with what it said on its error output;
// CUPS's lp that fails while the scheduler is stopped is told as such.
// Otherwise PortaComunicacao says where:
//   "|command args"  a spooler command of its own;
//   "LPT1".."LPT9", "PRN"  the parallel ports /dev/lp0.. (PRN is /dev/lp0);
//   "COM1".."COM9"  the serial ports /dev/ttyS0..;
//   anything else  a device or file path: a device or FIFO is written as it
//                  is (a link there only when it leads to a device); a
//                  regular file is started afresh by each report, or, during
//                  a print run, by the run's first report and appended to
//                  by the others (never through a link; a missing one is
//                  created, but nothing under /dev, where only a device is
//                  a port).
// A command is split into words at blanks (quotes group words) and run
// directly, never through a shell; it reads the stream on its standard input
// and must read all of it and exit with status 0: a command that exits
// without reading every byte has not taken the report, whatever its status.
// It runs with the signal mask from before any deferral of the ending
// signals, for at most PrintSettings().SpoolerTimeoutMs; one that runs
// longer, or still runs when an ending signal comes, is ended (SIGTERM,
// then SIGKILL after a grace). A FIFO is waited for its reader for at most
// PrintSettings().PortWaitMs, and given up when an ending signal waits.
// A reader that closes early makes the write fail (EPIPE), never a
// SIGPIPE. CUPS's check of its scheduler (lpstat -r) after a failed lp has
// the spooler's bound and is ended when an ending signal waits.
// Every failure raises EPrinter; EPrinterOutcomeUnknown when a command
// ended, or killed by a signal, had read the whole report.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/print/spool_files.h"

namespace prn {

class TRDprint;
class TPrintRun;

struct TOutputTarget {
  enum Kind { File, Command };
  Kind kind = File;
  std::string Path;               // File
  std::vector<std::string> Argv;  // Command
  // The spooler's default printer or a printer of its own (for the summary).
  bool Spooler = false;
  std::string Printer;
};

TOutputTarget ResolveOutput(bool usaGerenciadorImpr, const std::string& portaComunicacao,
                            const std::string& spoolerCommand, const std::string& impressora = {});
// Where a component's report goes: the run's destination when one is set,
// else its own settings (UsaGerenciadorImpr, PortaComunicacao, Impressora)
// with the process-wide defaults.
TOutputTarget OutputOf(const TRDprint& component);
// A printer (queue) name the spooler takes: 1 to 127 characters, no blank,
// control character, "/", "\", "#" or quote, not starting with "-".
bool ValidPrinterName(std::string_view name);
std::vector<std::string> SplitCommand(std::string_view command);
// Whether CUPS's scheduler is stopped, as "lpstat -r" tells (asked when
// lp fails): false when it cannot tell, the check not run, or ended (it has
// the spooler's bound and is ended when an ending signal waits).
bool CupsSchedulerStopped();

// Sends the bytes (to the run's destination when one is set); gives where
// they went as the user reads it: "<path> (a file)", "<path> (a device)",
// "the printer spooler, printer <name>", "the printer spooler, its default
// printer" or "the command "..."". `report`: the stream of a component's
// report (a text file otherwise), as the run records it.
std::string SendToPrinter(const std::string& bytes, const TOutputTarget& target, bool report = false);

// A preview file of its own in `folder` (prefix, an unguessable part,
// suffix), written whole or not at all; gives its path. EPrinter when it
// cannot be written.
std::string SavePreviewFile(const std::string& folder, std::string_view prefix, std::string_view suffix,
                            std::string_view bytes);

// The hand-over of a print that holds its numbers: while it lives, a report
// for a device or FIFO goes whole into a synced spool file of SpoolFolder()
// instead of waiting for the port, so the print holds nothing while
// the paper moves; Send then copies each file to its port. Spool files not
// sent when it ends (a print not delivered) are removed. The run records
// such a delivery as not delivered until Send has copied its file.
class THandOver {
 public:
  struct TSpooled {
    std::string File;
    std::string Port;
    int Fd = -1;        // the port, opened by Open (and shared by its later files)
    bool Fifo = false;  // the port is a FIFO
    // Its delivery in the run that was current (none: no run).
    TPrintRun* Run = nullptr;
    std::size_t Delivery = 0;
  };
  // Called with each spool file's path and port before the file is made:
  // what must know of the file (its record) is made first, so that no spool
  // file is ever left that nothing names. The file is then made at that
  // path, new and exclusive. A hook that raises fails the delivery.
  std::function<void(const std::string& file, const std::string& port)> BeforeSpool;
  THandOver();
  ~THandOver();
  THandOver(const THandOver&) = delete;
  THandOver& operator=(const THandOver&) = delete;
  static THandOver* Current();
  const std::vector<TSpooled>& Spooled() const { return spooled_; }
  // Opens each spool file's port, so that a port nobody can reach is known
  // before the print is kept: a device that opens, a FIFO that has its
  // reader (waited for up to PrintSettings().PortWaitMs, given up when an
  // ending signal waits). Raises EPrinter naming the port otherwise. The
  // ports stay open for Send.
  void Open();
  // Ends the hand-over and copies the spool files to their ports in order
  // (through the ports Open opened), each removed once sent. A copy that
  // fails raises EPrinter naming the port and the files kept (that one and
  // those after it), to be sent again; Kept() names them.
  void Send();
  // The spool files a failed Send kept, to be sent again.
  const std::vector<std::string>& Kept() const { return kept_; }
  // A spool file written for the port (SendToPrinter's).
  void Add(TSpooled spooled) { spooled_.push_back(std::move(spooled)); }
  // Removes the spool files not sent now (a delivery that failed before
  // Send), before what names them goes.
  void Discard() noexcept;

 private:
  void Close() noexcept;
  THandOver* previous_ = nullptr;
  std::vector<TSpooled> spooled_;
  std::vector<std::string> kept_;
};

// One print run (a host's print of a selection): every report and text file
// of the run that goes to one regular file goes there in order, the first
// one starting it afresh; the run's destination, when set, takes every
// delivery whatever the component or the layout says; what was delivered and
// previewed is kept for the summary. The newest run alive is the current
// one; without a run each delivery stands alone.
class TPrintRun {
 public:
  struct TDelivery {
    std::string Where;  // as SendToPrinter gives it
    std::size_t Bytes = 0;
    bool Report = false;
    // False: handed to a hand-over whose copy to the port did not happen
    // (yet); Kept names the spool files a failed copy kept to be sent
    // again (none: nothing kept).
    bool Delivered = true;
    std::string Kept = {};
  };

  TPrintRun();
  ~TPrintRun();
  TPrintRun(const TPrintRun&) = delete;
  TPrintRun& operator=(const TPrintRun&) = delete;

  static TPrintRun* Current();

  std::optional<TOutputTarget> Destination;
  // What the run's prints told the user besides their own outcome (an
  // earlier print of the company that was interrupted).
  std::vector<std::string> Notices;
  // The documents the run handed over, as their prints settled them (a
  // document not here was not printed).
  struct TDocument {
    double Key = 0.0;
    double Number = 0.0;
    bool Stored = false;  // printed and stored; else printed and not stored (to discard)
    // One of several pieces printed for the document (a duplicata "922-1");
    // empty: the document itself.
    std::string Part = {};
    bool Printed = true;  // false: that piece did not come out
    // Handed to a spooler that was ended after it read it: whether it came
    // out is unknown (its number kept for it).
    bool Unknown = false;
    // Stored as printed, but its copy to the port failed: the spool files
    // kept, to be sent again.
    std::string Kept = {};
    // Printed, and its print's session gone before it was stored: the
    // paper is the document's, its number kept for it (not to discard).
    bool NumberKept = false;
  };
  std::vector<TDocument> Documents;
  // Called after the prints change Notices or Documents (the host keeps
  // what it would tell of the run up to date).
  std::function<void()> OnSettled;
  void Settled() {
    if (OnSettled) OnSettled();
  }

  const std::vector<TDelivery>& Deliveries() const { return deliveries_; }
  const std::vector<std::string>& Previews() const { return previews_; }

 private:
  friend std::string SendToPrinter(const std::string&, const TOutputTarget&, bool);
  friend std::string SavePreviewFile(const std::string&, std::string_view, std::string_view, std::string_view);
  friend class THandOver;

  TPrintRun* previous_ = nullptr;
  std::set<std::pair<unsigned long long, unsigned long long>> started_;  // regular files begun (device, inode)
  std::vector<TDelivery> deliveries_;
  std::vector<std::string> previews_;
};

}  // namespace prn
