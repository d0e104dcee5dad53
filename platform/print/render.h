// Outputs of a TRDprint report: the ESC/P stream for the printer, and the
// preview as PDF and as plain text.
#pragma once

#include <string>
#include <vector>

#include "platform/print/rdprint.h"

namespace prn {

// A placement that reaches paper: a text on the page (line 1 to 999,
// column 1 or more).
bool Prints(const TPlacement& p);

// The page length the ESC/P stream declares: the page setting's lines, or
// the lowest line printed on any page when that is further down.
int StreamPageLength(const std::vector<TPage>& pages, const TPageSetup& setup);

// ESC/P: ESC @, line spacing (ESC 2 / ESC 0), page length (ESC C, in inches
// past 127 lines, at most 22), the PC 850
// character table (ESC ( t, ESC t), the default pitch and style; then per page
// the texts in print order, each placed with ESC $ (1/60 inch from the left
// margin) after the pitch and style commands it needs, lines advanced with
// CR LF; each page ends with CR FF.
std::string EscPStream(const std::vector<TPage>& pages, const TPageSetup& setup);

// PDF: one page per form (columns x default pitch by lines x line spacing,
// larger when texts pass it), Courier at each text's pitch and style, each
// character the one the printer prints (PrinterChars).
std::string ReportPdf(const std::vector<TPage>& pages, const TPageSetup& setup);

// Plain text of every page (PageText), lines ended by "\n", pages separated
// by a form feed.
std::string ReportText(const std::vector<TPage>& pages, const TPageSetup& setup);

}  // namespace prn
