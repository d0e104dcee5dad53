#include "platform/ui/dump.h"

#include "platform/rtl/shown_text.h"
#include "platform/ui/controls.h"
#include "platform/ui/forms.h"

namespace ui {

namespace {

std::vector<TDumpHook>& Hooks() {
  static std::vector<TDumpHook> hooks;
  return hooks;
}

}  // namespace

std::string DumpQuote(std::string_view s) { return rtl::QuotedLine(s); }

void TDumpLine::Add(std::string_view key, const std::string& value, bool quote) {
  values_.push_back(std::string(key) + "=" + (quote ? DumpQuote(value) : rtl::EscapedText(value)));
}

void TDumpLine::Flag(std::string_view flag) { flags_.emplace_back(flag); }

std::string TDumpLine::Str(std::string_view kind, std::string_view name) const {
  std::string s(kind);
  s += ' ';
  s += name.empty() ? std::string("-") : std::string(name);
  if (hasText_) s += " " + DumpQuote(text_);
  for (const auto& v : values_) s += " " + v;
  if (!flags_.empty()) {
    s += " [";
    for (size_t i = 0; i < flags_.size(); ++i) {
      if (i > 0) s += ", ";
      s += flags_[i];
    }
    s += ']';
  }
  return s;
}

void TDumpWriter::Text(int depth, const std::string& text) {
  out_.append(static_cast<size_t>(depth) * 2, ' ');
  out_ += text;
  out_ += '\n';
}

void TDumpWriter::Component(const rtl::TComponent& c, int depth) {
  TDumpLine line;
  const auto* published = dynamic_cast<const IPublished*>(&c);
  if (published != nullptr) {
    published->DumpState(line);
  } else {
    for (const auto& hook : Hooks())
      if (hook(c, line)) break;
  }
  Text(depth, line.Str(c.ClassName(), c.Name()));
  if (const auto* w = dynamic_cast<const TWinControl*>(&c)) {
    for (int i = 0; i < w->ControlCount(); ++i) Component(*w->Controls(i), depth + 1);
  }
  if (published != nullptr) published->DumpChildren(*this, depth + 1);
  if (dynamic_cast<const TCustomForm*>(&c) != nullptr || dynamic_cast<const TDataModule*>(&c) != nullptr) {
    for (int i = 0; i < c.ComponentCount(); ++i) {
      const rtl::TComponent* owned = c.Components(i);
      if (const auto* ctl = dynamic_cast<const TControl*>(owned)) {
        if (ctl->Parent() != nullptr) continue;  // listed under its parent
      } else if (const auto* p = dynamic_cast<const IPublished*>(owned)) {
        if (p->DumpedByParent()) continue;
      }
      Component(*owned, depth + 1);
    }
  }
}

std::string Dump(const rtl::TComponent& c) {
  TDumpWriter w;
  w.Component(c, 0);
  return w.Str();
}

void RegisterDumpHook(TDumpHook hook) { Hooks().push_back(std::move(hook)); }

}  // namespace ui
