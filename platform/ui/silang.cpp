#include "platform/ui/silang.h"

#include <algorithm>

#include "platform/rtl/sysutils.h"
#include "platform/ui/dump.h"

namespace ui {

// ---- TsiLangDispatcher -----------------------------------------------------------

TsiLangDispatcher::TsiLangDispatcher(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) {}

TsiLangDispatcher::~TsiLangDispatcher() {
  for (TsiLang* l : linked_) l->dispatcher_ = nullptr;
  linked_.clear();
}

void TsiLangDispatcher::SetActiveLanguage(int language) {
  if (language == language_) return;
  language_ = language;
  const std::vector<TsiLang*> linked = linked_;  // a translation may create or free forms
  for (TsiLang* l : linked) {
    if (std::find(linked_.begin(), linked_.end(), l) != linked_.end()) l->SetActiveLanguage(language);
  }
  if (OnLanguageChanged) OnLanguageChanged(this);
}

void TsiLangDispatcher::Link(TsiLang* l) {
  if (std::find(linked_.begin(), linked_.end(), l) == linked_.end()) linked_.push_back(l);
}

void TsiLangDispatcher::Unlink(TsiLang* l) { linked_.erase(std::remove(linked_.begin(), linked_.end(), l), linked_.end()); }

void TsiLangDispatcher::DumpState(TDumpLine& line) const { line.Add("language", rtl::IntToStr(language_), false); }

// ---- TsiLang -------------------------------------------------------------------------

TsiLang::TsiLang(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) {}

TsiLang::~TsiLang() {
  if (dispatcher_ != nullptr) dispatcher_->Unlink(this);
}

void TsiLang::SetLangDispatcher(TsiLangDispatcher* d) {
  if (d == dispatcher_) return;
  if (dispatcher_ != nullptr) {
    dispatcher_->Unlink(this);
    RemoveFreeNotification(dispatcher_);
  }
  dispatcher_ = d;
  if (d != nullptr) {
    d->Link(this);
    FreeNotification(d);
    SetActiveLanguage(d->ActiveLanguage());
  }
}

void TsiLang::Notification(rtl::TComponent* c, rtl::TOperation op) {
  rtl::TComponent::Notification(c, op);
  if (op == rtl::TOperation::opRemove && c == static_cast<rtl::TComponent*>(dispatcher_)) dispatcher_ = nullptr;
}

void TsiLang::SetActiveLanguage(int language) {
  language_ = language;
  Translate();
}

void TsiLang::AddProp(const std::string& key, TTexts texts) {
  for (auto& entry : props_) {
    if (rtl::SameText(entry.first, key)) {
      entry.second = std::move(texts);
      return;
    }
  }
  props_.emplace_back(key, std::move(texts));
}

void TsiLang::AddString(const std::string& id, TTexts texts) { strings_[id] = std::move(texts); }

std::string TsiLang::TextFor(const TTexts& t) const {
  if (t.empty()) return {};
  const size_t i = language_ >= 1 && static_cast<size_t>(language_) <= t.size() ? static_cast<size_t>(language_ - 1) : 0;
  return t[i].empty() ? t[0] : t[i];
}

std::string TsiLang::GetTextOrDefault(std::string_view id) const {
  auto it = strings_.find(id);
  return it == strings_.end() ? std::string() : TextFor(it->second);
}

void TsiLang::Translate() {
  rtl::TComponent* owner = Owner();
  if (owner == nullptr) return;
  for (const auto& [key, texts] : props_) {
    const size_t dot = key.find('.');
    if (dot == std::string::npos) continue;
    const std::string name = key.substr(0, dot);
    const std::string prop = key.substr(dot + 1);
    rtl::TComponent* target = nullptr;
    if (name.empty() || rtl::SameText(name, owner->Name())) {
      target = owner;
    } else {
      target = owner->FindComponent(name);
    }
    auto* published = dynamic_cast<IPublished*>(target);
    if (published != nullptr) published->SetProp(prop, TextFor(texts));
  }
}

void TsiLang::Loaded() {
  if (dispatcher_ != nullptr) language_ = dispatcher_->ActiveLanguage();
  Translate();
}

void TsiLang::DumpState(TDumpLine& line) const { line.Add("language", rtl::IntToStr(language_), false); }

}  // namespace ui
