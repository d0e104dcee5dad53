// The spool files of the hand-overs (THandOver, printer_output.h): where
// they are made, and what a print may do with one a record names. A record
// is read back from a table others can write, so the file it names is
// removed only when it is one this user's prints make, where they make
// theirs, reached by that very path.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace prn {

// A spool file's name: the prefix, kSpoolRandom letters and digits, the suffix.
inline constexpr std::string_view kSpoolPrefix = "quelm-spool-", kSpoolSuffix = ".prn";
inline constexpr std::size_t kSpoolRandom = 12;
bool SpoolName(std::string_view name);

// The folder the hand-overs make their spool files in: the temporary folder
// ($TMPDIR or /tmp), resolved (no link, no "." or ".."), without a trailing
// "/" (the root is "/"); empty when it cannot be resolved.
std::string SpoolFolder();

// A path as a spool file's is written: absolute, every folder of it named
// (no empty part, no "." or "..", no NUL), and its name a spool file's. What a
// record of another workstation may name (nothing here can look at it).
bool SpoolPath(std::string_view path);

// This workstation, as a record of a spool file names where its files are:
// the user, the host's name and the machine's identity (/etc/machine-id),
// "quelm@caixa-2 3d1219c7c4c5404aaa1f6d2a48adfda4". A spool file is this
// user's file on this machine: the host's name alone may repeat (machines
// set up from one image, containers) or change, the machine's identity
// stays for the life of the installation; the name is what the user reads.
// Without a machine identity, the user and the host's name.
const std::string& SpoolStation();

// What a file a record names is, to this user's prints now.
enum class TSpoolFile {
  // A regular file of this user, named as a spool file, in SpoolFolder() by
  // that very path: every folder of it reached from the root without a link.
  Ours,
  // Such a path, where nothing is.
  Gone,
  // Anything else (another folder, a path through "..", "." or a link, a
  // link, a folder, a FIFO, a file of another user, another name): left alone.
  Other,
};
TSpoolFile ExamineSpoolFile(const std::string& file);
// Whether nothing is at `file`, a path as a spool file's is written
// (SpoolPath), in whatever folder: a folder of it, or the file, not there,
// each folder reached from the root without a link (a link, or a folder
// this user cannot search, is no sign of that).
bool SpoolFileGone(const std::string& file);
// Removes the file when it is Ours (its folder reached without a link, the
// name removed only while it is still the file examined); what it was.
TSpoolFile RemoveSpoolFile(const std::string& file);

// A record's text that holds paths (its files, its ports, where it was
// refused from) as its text column keeps it: a path is bytes, and the
// column takes only UTF-8. A text that is UTF-8 and does not begin with a
// backslash is kept as it is (as an earlier release kept it); any other is
// a backslash, then the text with each backslash, each NUL and each byte
// that is no UTF-8 written as "\xNN" (two hex digits).
std::string StoredText(std::string_view bytes);
// The bytes a stored text holds, exactly: StoredText's inverse (a text
// written otherwise is read as it is).
std::string TextOfStored(std::string_view stored);

}  // namespace prn
