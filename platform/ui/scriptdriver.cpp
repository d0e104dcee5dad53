#include "platform/ui/scriptdriver.h"

#include <ostream>
#include <sstream>

#include "platform/rtl/shown_text.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dump.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/user.h"

namespace ui {

namespace {

std::string Trimmed(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return std::string(s.substr(b, e - b));
}

// A quoted argument loses its quotes (\" and \\ escapes); others stay as written.
std::string Unquote(const std::string& s) {
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return s;
  std::string out;
  for (size_t i = 1; i + 1 < s.size(); ++i) {
    if (s[i] == '\\' && i + 2 < s.size()) ++i;
    out += s[i];
  }
  return out;
}

bool ParseResult(const std::string& word, TModalResult& r) {
  static const std::pair<const char*, TModalResult> kNames[] = {
      {"ok", mrOk},         {"cancel", mrCancel}, {"yes", mrYes},       {"no", mrNo},
      {"abort", mrAbort},   {"retry", mrRetry},   {"ignore", mrIgnore}, {"all", mrAll},
      {"yestoall", mrYesToAll}, {"notoall", mrNoToAll}};
  for (const auto& [name, result] : kNames) {
    if (rtl::SameText(word, name)) {
      r = result;
      return true;
    }
  }
  return false;
}

// The action as logged: what is typed into a password edit is hidden.
std::string Described(TCustomForm& form, const std::string& action) {
  std::istringstream in(action);
  std::string verb, name;
  in >> verb >> name;
  verb = rtl::LowerCase(verb);
  if (verb != "set" && verb != "type") return action;
  auto* edit = dynamic_cast<TCustomEdit*>(form.FindComponent(name));
  if (edit == nullptr || edit->PasswordChar() == 0) return action;
  return verb + " " + name + " ***";
}

}  // namespace

// A dialog as the transcript names it: its kind and caption, quoted, then
// its text.
struct TScriptFileDriver::Shown {
  Shown(const std::string& kind, const std::string& caption, std::string text)
      : head(kind + " " + DumpQuote(caption) + " "), text(std::move(text)) {}
  // On one line, the text quoted whole.
  std::string Line() const { return head + DumpQuote(text); }
  std::string head;
  std::string text;
};

TScriptFileDriver TScriptFileDriver::FromFile(const std::string& path, std::ostream* log) {
  return TScriptFileDriver(rtl::ReadFileBytes(path), log);
}

TScriptFileDriver::TScriptFileDriver(const std::string& script, std::ostream* log) : log_(log) { Parse(script); }

void TScriptFileDriver::Parse(const std::string& script) {
  std::istringstream in(script);
  std::string raw;
  int number = 0;
  Line* form = nullptr;
  while (std::getline(in, raw)) {
    ++number;
    const std::string text = Trimmed(raw);
    if (text.empty() || text[0] == '#') continue;
    const size_t sp = text.find_first_of(" \t");
    const std::string verb = rtl::LowerCase(text.substr(0, sp));
    const std::string arg = sp == std::string::npos ? std::string() : Trimmed(text.substr(sp));
    if (form != nullptr) {
      if (verb == "end" && arg.empty()) {
        form = nullptr;
      } else {
        form->actions.emplace_back(number, text);
      }
      continue;
    }
    auto bad = [&](const std::string& why) {
      throw EScriptError("line " + rtl::IntToStr(number) + ": " + why + " (\"" + text + "\")");
    };
    TModalResult r;
    if (verb == "message") {
      if (!ParseResult(arg, r)) bad("unknown answer");
    } else if (verb == "printer-setup") {
      const std::string a = rtl::LowerCase(arg);
      if (a != "print" && a != "preview" && a != "cancel") bad("printer-setup takes print, preview or cancel");
    } else if (verb == "print") {
      const std::string a = rtl::LowerCase(arg);
      if (a != "ok" && a != "cancel") bad("print takes ok or cancel");
    } else if (verb == "open" || verb == "save") {
      if (arg.empty()) bad("which file?");
    } else if (verb != "input" && verb != "input-cancel" && verb != "file-cancel" && verb != "form") {
      bad("unknown line");
    }
    lines_.push_back({number, verb, Unquote(arg), {}});
    if (verb == "form") form = &lines_.back();
  }
  if (form != nullptr) throw EScriptError("line " + rtl::IntToStr(form->number) + ": form without end");
}

const TScriptFileDriver::Line* TScriptFileDriver::Next(const std::string& verb) const {
  if (next_ >= lines_.size()) return nullptr;
  const Line& l = lines_[next_];
  const bool match = l.verb == verb || (verb == "input" && l.verb == "input-cancel") ||
                     ((verb == "open" || verb == "save") && l.verb == "file-cancel");
  return match ? &l : nullptr;
}

bool TScriptFileDriver::Finished() const { return next_ >= lines_.size(); }

std::vector<std::string> TScriptFileDriver::Unused() const {
  std::vector<std::string> out;
  for (size_t i = next_; i < lines_.size(); ++i)
    out.push_back("line " + rtl::IntToStr(lines_[i].number) + ": " + lines_[i].verb +
                  (lines_[i].arg.empty() ? "" : " " + lines_[i].arg));
  return out;
}

void TScriptFileDriver::Report(const std::string& head, const std::string& text) {
  errors_.push_back(head + text);
  Log("error: " + head, text);
}

void TScriptFileDriver::Report(const std::string& before, const Shown& dialog, const std::string& after) {
  errors_.push_back(before + dialog.Line() + after);
  if (log_ != nullptr)
    *log_ << rtl::ShownLines("error: " + before + dialog.head, dialog.text, after, rtl::TShownAs::Quoted);
}

// Lines of the transcript: a text of several lines (a server's error with
// its detail) is a line for each of its lines, each under the same head and
// cut to what a terminal shows of it; none of its line breaks starts a line
// of its own.
void TScriptFileDriver::Log(const std::string& head, const std::string& text) {
  if (log_ != nullptr) *log_ << rtl::ShownLines(head, text);
}

void TScriptFileDriver::Log(const Shown& dialog, const std::string& after) {
  if (log_ != nullptr) *log_ << rtl::ShownLines(dialog.head, dialog.text, after, rtl::TShownAs::Quoted);
}

TModalResult TScriptFileDriver::MessageBox(const TMessageRequest& request) {
  const Shown shown("message", request.Caption, request.Text);
  TModalResult r = request.Default;
  if (request.Buttons.size() == 1 && request.Buttons.front() == mrOk) {
    // Nothing to choose: the box takes no line.
    r = mrOk;
  } else if (const Line* l = Next("message")) {
    ++next_;
    TModalResult wanted = mrNone;
    ParseResult(l->arg, wanted);
    bool isButton = false;
    for (TModalResult b : request.Buttons) isButton = isButton || b == wanted;
    if (isButton) {
      r = wanted;
    } else {
      Report("line " + rtl::IntToStr(l->number) + ": " + l->arg + " is not a button of ", shown);
    }
  } else {
    Report("no answer for ", shown);
  }
  Log(shown, " -> " + ModalResultName(r));
  return r;
}

bool TScriptFileDriver::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  const Shown shown("input", caption, prompt);
  const Line* l = Next("input");
  if (l == nullptr) {
    Report("no answer for ", shown);
    Log(shown, " -> cancel");
    return false;
  }
  ++next_;
  if (l->verb == "input-cancel") {
    Log(shown, " -> cancel");
    return false;
  }
  value = l->arg;
  Log(shown, " -> " + DumpQuote(value));
  return true;
}

bool TScriptFileDriver::FileDialog(TFileDialogRequest& request) {
  const std::string verb = request.Kind == TFileDialogKind::Save ? "save" : "open";
  const Shown shown(verb, request.Title, request.Filter);
  const Line* l = Next(verb);
  if (l == nullptr) {
    Report("no answer for ", shown);
    Log(shown, " -> cancel");
    return false;
  }
  ++next_;
  if (l->verb == "file-cancel") {
    Log(shown, " -> cancel");
    return false;
  }
  request.FileName = l->arg;
  request.Files = {l->arg};
  Log(shown, " -> " + DumpQuote(l->arg));
  return true;
}

TPrinterSetupResult TScriptFileDriver::PrinterSetup(TPrinterSetupRequest& request) {
  const Shown shown("printer-setup", request.Caption, request.Printer);
  TPrinterSetupResult r = TPrinterSetupResult::Cancel;
  if (const Line* l = Next("printer-setup")) {
    ++next_;
    const std::string a = rtl::LowerCase(l->arg);
    r = a == "print" ? TPrinterSetupResult::Print : a == "preview" ? TPrinterSetupResult::Preview
                                                                   : TPrinterSetupResult::Cancel;
  } else {
    Report("no answer for ", shown);
  }
  Log(shown, std::string(" -> ") + (r == TPrinterSetupResult::Print     ? "print"
                                    : r == TPrinterSetupResult::Preview ? "preview"
                                                                        : "cancel"));
  return r;
}

bool TScriptFileDriver::PrintDialog(TPrintDialogRequest& request) {
  const Shown shown("print", "", request.Printer);
  bool ok = false;
  if (const Line* l = Next("print")) {
    ++next_;
    ok = rtl::SameText(l->arg, "ok");
  } else {
    Report("no answer for ", shown);
  }
  Log(shown, std::string(" -> ") + (ok ? "ok" : "cancel"));
  return ok;
}

void TScriptFileDriver::RunModal(TCustomForm& form) {
  const Shown shown("form", form.Caption(), form.ClassName());
  Log(shown, "");
  // The dump a line of the transcript for each of its lines (its texts come
  // quoted, DumpQuote), not one line cut to its bound.
  if (log_ != nullptr) *log_ << rtl::ShownText(Dump(form)) << '\n';
  const Line* l = Next("form");
  if (l == nullptr || !(l->arg.empty() || l->arg == "*" || rtl::SameText(l->arg, form.Name()) ||
                        rtl::SameText(l->arg, form.ClassName()))) {
    Report("no actions for ", shown);
    return;
  }
  ++next_;
  const Line line = *l;  // nested modal forms move next_ on
  for (const auto& [number, action] : line.actions) {
    if (form.ModalDone()) {
      Report("line " + rtl::IntToStr(number) + ": the form had already closed before ", "\"" + action + "\"");
      break;
    }
    Log("> ", Described(form, action));
    try {
      if (!user::Perform(form, action)) Report("line " + rtl::IntToStr(number) + ": could not ", action);
    } catch (const rtl::Exception& e) {
      Report("line " + rtl::IntToStr(number) + ": ", e.Message);
    }
  }
  if (!form.ModalDone() && form.ModalResult() == mrNone) {
    Report("line " + rtl::IntToStr(line.number) + ": ", shown, " still open after its actions");
  }
  Log(shown, " -> " + ModalResultName(form.ModalResult()));
}

}  // namespace ui
