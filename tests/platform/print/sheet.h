// Test support: what a page shows, cell by cell, to hold the previews
// against the paper. Lines of UTF-8, line 1 first, trailing blanks and
// trailing empty lines cut.
#pragma once

#include <string>
#include <vector>

#include "platform/print/rdprint.h"

// A page of a decoded ESC/P stream (DecodeEscP) as the printer strikes it,
// a blank striking nothing and a later strike showing over an earlier one:
// StreamLines lays each text from its cell one character a cell, whatever
// its pitch (the measure of the text preview); PaperLines puts each
// character at the cell its pitch moves it to (the measure of the paper and
// the PDF).
std::vector<std::string> StreamLines(const prn::TPage& decoded);
std::vector<std::string> PaperLines(const prn::TPage& decoded, prn::TFormatos defaultFormat);

// Every page of a PDF preview as poppler's pdftotext reads it back, each
// character at the cell (of the width `cell` and the height of a line at
// `linesPerInch`) of its left edge. Raises std::runtime_error when
// pdftotext does not exit with 0.
std::vector<std::vector<std::string>> PdfLines(const std::string& pdfFile, prn::TPitch cell, int linesPerInch);

// The lines without the empty ones at the end (a PageText to compare).
std::vector<std::string> Trimmed(std::vector<std::string> lines);
