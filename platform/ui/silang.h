// Translations in the manner of TsiLang: a dispatcher holds the active
// language (1 Portuguese, 2 Spanish, 3 English); each form has a TsiLang
// with its tables: properties of its components ("B_Novo.Caption",
// "B_Novo.Hint", "RadioGroup1.Items", "F_Teste.Caption" or ".Caption" for the
// form) and strings by ID ("IDS_0"), each with its texts per language. A
// TsiLang linked to the dispatcher follows it: when the language changes,
// it sets every listed property of its owner's components to the text of
// the new language. An empty text for a language falls back to the first
// language's; a language outside 1..3 uses the first language's texts.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/forms.h"

namespace ui {

class TsiLang;

constexpr int siPortuguese = 1, siSpanish = 2, siEnglish = 3;

class TsiLangDispatcher : public rtl::TComponent, public IPublished {
 public:
  explicit TsiLangDispatcher(rtl::TComponent* AOwner);
  ~TsiLangDispatcher() override;
  RTL_CLASSNAME(TsiLangDispatcher)

  int ActiveLanguage() const { return language_; }
  // Every linked TsiLang translates its form.
  void SetActiveLanguage(int language);
  int NumOfLanguages() const { return 3; }
  void DumpState(TDumpLine& line) const override;
  rtl::TNotifyEvent OnLanguageChanged;

 private:
  friend class TsiLang;
  void Link(TsiLang* l);
  void Unlink(TsiLang* l);
  int language_ = siPortuguese;
  std::vector<TsiLang*> linked_;
};

class TsiLang : public rtl::TComponent, public IPublished, public ILoaded {
 public:
  using TTexts = std::vector<std::string>;  // one per language, from 1

  explicit TsiLang(rtl::TComponent* AOwner);
  ~TsiLang() override;
  RTL_CLASSNAME(TsiLang)

  TsiLangDispatcher* LangDispatcher() const { return dispatcher_; }
  // Links and takes the dispatcher's language at once.
  void SetLangDispatcher(TsiLangDispatcher* d);
  int ActiveLanguage() const { return language_; }
  // Translates the owner's components to the language.
  void SetActiveLanguage(int language);

  // "Component.Property" -> texts (replaces an earlier entry).
  void AddProp(const std::string& key, TTexts texts);
  // ID -> texts.
  void AddString(const std::string& id, TTexts texts);
  // The string's text in the active language (the first language's when
  // empty); "" for an unknown ID.
  std::string GetTextOrDefault(std::string_view id) const;
  std::string GetText(std::string_view id) const { return GetTextOrDefault(id); }
  // Applies the tables to the owner's components for the active language.
  // Keys naming a component the owner does not have are skipped.
  void Translate();

  void Loaded() override;
  void DumpState(TDumpLine& line) const override;

 protected:
  void Notification(rtl::TComponent* c, rtl::TOperation op) override;

 private:
  friend class TsiLangDispatcher;
  std::string TextFor(const TTexts& t) const;
  TsiLangDispatcher* dispatcher_ = nullptr;
  int language_ = siPortuguese;
  std::vector<std::pair<std::string, TTexts>> props_;  // in insertion order
  std::map<std::string, TTexts, std::less<>> strings_;
};

}  // namespace ui
