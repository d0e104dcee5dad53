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
//   anything else  a device or file path, written from its start.
// A command is split into words at blanks (quotes group words) and run
// directly, never through a shell; it reads the stream on its standard input
// and must exit with status 0. Every failure raises EPrinter.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace prn {

struct TOutputTarget {
  enum Kind { File, Command };
  Kind kind = File;
  std::string Path;               // File
  std::vector<std::string> Argv;  // Command
};

TOutputTarget ResolveOutput(bool usaGerenciadorImpr, const std::string& portaComunicacao,
                            const std::string& spoolerCommand, const std::string& impressora = {});
// A printer (queue) name the spooler takes: 1 to 127 characters, no blank,
// control character, "/", "\\", "#" or quote, not starting with "-".
bool ValidPrinterName(std::string_view name);
std::vector<std::string> SplitCommand(std::string_view command);
void SendToPrinter(const std::string& bytes, const TOutputTarget& target);

// Writes a preview file; EPrinter when it cannot.
void SaveFile(const std::string& path, const std::string& bytes);

}  // namespace prn
