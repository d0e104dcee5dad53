// The library's data module: the database connection every query runs
// through ("Data_Base"), the translation dispatcher of the forms and the
// grid components' localizer.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/forms.h"

namespace db {
class TDatabase;
}
namespace ui {
class TsiLangDispatcher;
}

// The localizer of the grid components: the resource strings of an ini
// file whose sections are decimal language identifiers ("[1046]") holding
// "id=value" lines. Blank lines and lines starting with ";" are ignored.
class TcxLocalizer : public rtl::TComponent {
 public:
  explicit TcxLocalizer(rtl::TComponent* AOwner = nullptr) : rtl::TComponent(AOwner) {}
  RTL_CLASSNAME(TcxLocalizer)

  // Replaces the cache with the file's languages. rtl::EInOutError when the
  // file cannot be read or is not of the form above; the cache and the
  // selected language then stay as they were.
  void LoadFromFile(const std::string& fileName);
  const std::string& FileName() const { return fileName_; }
  // The language identifiers of the loaded file, in file order.
  const std::vector<int>& Languages() const { return languages_; }
  // Selected language, counted from 0; set clamped to the list (-1 when it is empty).
  int LanguageIndex() const { return languageIndex_; }
  void SetLanguageIndex(int index);
  bool Active() const { return active_; }
  void SetActive(bool active) { active_ = active; }
  // The text of a resource string in the selected language while active;
  // "" when there is none (the component keeps its built-in text).
  std::string Translate(std::string_view id) const;

 private:
  struct Texto {
    int language;
    std::string id;
    std::string value;
  };
  std::string fileName_;
  std::vector<int> languages_;
  std::vector<Texto> textos_;
  int languageIndex_ = -1;
  bool active_ = false;
};

// Created with ui::Create<TDataModule_Library>(owner), which runs
// DataModuleCreate once the components exist.
class TDataModule_Library : public ui::TDataModule {
 public:
  explicit TDataModule_Library(rtl::TComponent* AOwner);
  ~TDataModule_Library() override;
  RTL_CLASSNAME(TDataModule_Library)

  // Languages 1 Portuguese, 2 Spanish, 3 English; 1 at creation.
  ui::TsiLangDispatcher* siLangDispatcher_Main;
  // "Data_Base": attached to the host's session by DBSync; before that it
  // connects by itself with its own parameters (installation settings) and
  // then runs Database1AfterConnect.
  db::TDatabase* Database1;
  TcxLocalizer* cxLocalizer;

  // Loads "traducaodevexpress.ini" from the host executable's folder into
  // cxLocalizer when the file is there; a file that cannot be loaded is
  // reported by the application object and leaves the localizer inactive.
  void DataModuleCreate(rtl::TObject* Sender);
  // Runs when Database1 connects by itself (never when a handle is
  // attached): refuses a database of another schema than the library's
  // (db::ESchemaVersion, in the dispatcher's language), takes the role
  // QUELM_USER, sets the session's NLS formats and the company of "DEFAULT
  // COMPANY" (1 when missing or not a number).
  void Database1AfterConnect(rtl::TObject* Sender);
  // Sets the current company of the database session.
  void SetEmpresa(double codigo_empresa);
};

// Created at load, freed by LibExit.
extern TDataModule_Library* DataModule_Library;

// The folder of the host executable, with its trailing separator; the data
// module looks for its translation file there. Replaceable (tests).
extern std::function<std::string()> PastaExecutavelHost;
