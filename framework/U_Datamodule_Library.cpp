/*
 * Opens and prepares the library's database session and loads the translated texts of the grid
 * components. The constructor wires everything up from the installation settings without
 * connecting; Database1AfterConnect later checks the schema, takes the role and sets formats and
 * company, in that order. DataModuleCreate runs after construction and fills TcxLocalizer, which
 * parses its file into flat lists and answers Translate from them. The connection and the direct
 * queries share the name "Data_Base", which is how those queries find Database1.
 */
#include "framework/U_Datamodule_Library.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <sstream>

#include "framework/U_Instalacao.h"
#include "framework/U_VersaoEsquema.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/silang.h"

TDataModule_Library* DataModule_Library = nullptr;

// readlink does not terminate its result, so the string is built from the returned length. A
// failed or empty read gives an empty folder instead of an exception.
std::function<std::string()> PastaExecutavelHost = [] {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  return rtl::ExtractFilePath(std::string(buf, static_cast<size_t>(n)));
};

// ---- TcxLocalizer --------------------------------------------------------------------

namespace {

bool Decimal(std::string_view s) {
  // Nine digits at most keep the value within a 32-bit int: 999999999 fits, while ten digits could
  // overflow in StrToInt. Signs and spaces are refused too.
  if (s.empty() || s.size() > 9) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Parses into local lists and hands them to the members only at the end, so a throw on any line
// leaves the loaded state untouched.
void TcxLocalizer::LoadFromFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  std::ostringstream bytes;
  if (in) bytes << in.rdbuf();
  // A file that did not open is caught here through the stream's fail state. An empty file marks
  // only the output stream as failed, so it loads as a list with no languages.
  if (!in || in.bad()) throw rtl::EInOutError("Cannot open file \"" + fileName + "\"");
  rtl::TStringList linhas;
  linhas.SetText(bytes.str());
  std::vector<int> languages;
  std::vector<Texto> textos;
  for (int i = 0; i < linhas.Count(); ++i) {
    const std::string linha = rtl::Trim(linhas[i]);
    if (linha.empty() || linha[0] == ';') continue;
    const auto bad = [&] {
      throw rtl::EInOutError("Invalid localization file \"" + fileName + "\" (line " + rtl::IntToStr(i + 1) + ")");
    };
    if (linha.front() == '[') {
      // "[1046]" has 6 characters, so 4 are taken from position 1, giving "1046". A lone "[" would
      // make size - 2 wrap around, hence the guard; it yields an empty id and is refused below.
      const std::string id = rtl::Trim(linha.substr(1, linha.size() >= 2 ? linha.size() - 2 : 0));
      if (linha.back() != ']' || !Decimal(id)) bad();
      languages.push_back(rtl::StrToInt(id));
      continue;
    }
    const size_t igual = linha.find('=');
    // A text needs a section above it to give its language, and at least one character before the
    // "=".
    if (languages.empty() || igual == std::string::npos || igual == 0) bad();
    // Only the first "=" separates: "a = b=c" gives the id "a" and the value " b=c", with its
    // leading space kept.
    textos.push_back(Texto{languages.back(), rtl::Trim(linha.substr(0, igual)), linha.substr(igual + 1)});
  }
  fileName_ = fileName;
  languages_ = std::move(languages);
  textos_ = std::move(textos);
  // Fits the earlier selection to the new list: the initial -1 becomes 0 once there is a language,
  // and any index becomes -1 when there is none.
  SetLanguageIndex(languageIndex_);
}

void TcxLocalizer::SetLanguageIndex(int index) {
  const int n = static_cast<int>(languages_.size());
  // With two languages, 5 becomes 1 and -3 becomes 0. The empty list is handled apart because
  // std::clamp requires its lower bound not to exceed the upper one.
  languageIndex_ = n == 0 ? -1 : std::clamp(index, 0, n - 1);
}

std::string TcxLocalizer::Translate(std::string_view id) const {
  if (!active_ || languageIndex_ < 0) return {};
  const int language = languages_[static_cast<size_t>(languageIndex_)];
  // Linear search in file order, ignoring case in the id; when an id is repeated within a
  // language, the first entry wins.
  for (const Texto& t : textos_)
    if (t.language == language && rtl::SameText(t.id, id)) return t.value;
  return {};
}

// ---- TDataModule_Library ---------------------------------------------------------------

TDataModule_Library::TDataModule_Library(rtl::TComponent* AOwner) : ui::TDataModule(AOwner) {
  SetName("DataModule_Library");
  siLangDispatcher_Main = new ui::TsiLangDispatcher(this);
  siLangDispatcher_Main->SetName("siLangDispatcher_Main");

  Database1 = new db::TDatabase(this);
  Database1->SetName("Database1");
  Database1->SetDatabaseName("Data_Base");
  Database1->DriverName = "ORACLE";
  Database1->LoginPrompt = false;
  Database1->SessionName = "Default";
  // A setting that cannot be used is told as the library is loaded, in a
  // box of its own, and left out; the others stand.
  const TConfiguracaoInstalacao inst = ConfiguracaoInstalacao();
  for (const std::string& recusa : inst.Recusas) ui::Application->ShowException(rtl::EInOutError(recusa));
  AplicaImpressaoInstalacao(inst);
  rtl::TStringList& p = Database1->Params();
  p.Add("SERVER NAME=" + inst.ServidorBanco);
  p.Add("USER NAME=" + inst.UsuarioBanco);
  p.Add("NET PROTOCOL=TNS");
  p.Add("OPEN MODE=READ/WRITE");
  p.Add("SCHEMA CACHE SIZE=8");
  p.Add("LANGDRIVER=BLLT1PT0");
  p.Add("SQLQRYMODE=SERVER");
  p.Add("SQLPASSTHRU MODE=SHARED AUTOCOMMIT");
  p.Add("SCHEMA CACHE TIME=-1");
  p.Add("MAX ROWS=-1");
  p.Add("BATCH COUNT=200");
  p.Add("ENABLE SCHEMA CACHE=FALSE");
  p.Add("SCHEMA CACHE DIR=");
  p.Add("ENABLE BCD=FALSE");
  p.Add("ENABLE INTEGERS=FALSE");
  p.Add("LIST SYNONYMS=NONE");
  p.Add("ROWSET SIZE=20");
  p.Add("BLOBS TO CACHE=6144");
  p.Add("BLOB SIZE=8192");
  p.Add("PASSWORD=" + inst.SenhaBanco);
  // Read back by Database1AfterConnect to choose the session's company.
  p.Add("DEFAULT COMPANY=1");
  Database1->AfterConnect = ui::Bind(this, &TDataModule_Library::Database1AfterConnect);

  cxLocalizer = new TcxLocalizer(this);
  cxLocalizer->SetName("cxLocalizer");

  OnCreate = ui::Bind(this, &TDataModule_Library::DataModuleCreate);
}

TDataModule_Library::~TDataModule_Library() {
  // Closing lets an attached host session go without closing it.
  Database1->Close();
  // Clears the global only when it points to this instance, so destroying another one does not
  // disturb it.
  if (DataModule_Library == this) DataModule_Library = nullptr;
}

void TDataModule_Library::DataModuleCreate(rtl::TObject* /*Sender*/) {
  const std::string arquivo = rtl::IncludeTrailingPathDelimiter(PastaExecutavelHost()) + "traducaodevexpress.ini";
  if (!rtl::FileExists(arquivo)) return;
  // A file that cannot be loaded raises out of OnCreate: the application
  // object reports it and the module stays, with the localizer inactive.
  cxLocalizer->LoadFromFile(arquivo);
  // Index 1 is the file's second section; a file with a single section is clamped to its first.
  // Activation comes last, after a successful load.
  cxLocalizer->SetLanguageIndex(1);
  cxLocalizer->SetActive(true);
}

namespace {

// The role password as SET ROLE takes it: plain when it is a simple word,
// else in double quotes. A password that cannot be written so is refused
// without being shown.
std::string SenhaRole(const std::string& senha) {
  const bool simples = !senha.empty() && std::all_of(senha.begin(), senha.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
  if (simples) return senha;
  // Quotes are refused because they would end the quoted form early. The unsigned cast matters
  // where char is signed: bytes of accented UTF-8 letters would be negative and pass for control
  // characters. So abc_1 stays plain, "a b" is quoted, and an empty password is refused.
  const bool citavel = !senha.empty() && std::none_of(senha.begin(), senha.end(), [](char c) {
    return c == '"' || static_cast<unsigned char>(c) < 0x20;
  });
  if (!citavel) throw rtl::Exception("A senha do papel QUELM_USER (ROLE PASSWORD) não está configurada ou é inválida.");
  return "\"" + senha + "\"";
}

}  // namespace

void TDataModule_Library::Database1AfterConnect(rtl::TObject* Sender) {
  auto* database = dynamic_cast<db::TDatabase*>(Sender);
  // A password that cannot be written is refused before the database is
  // asked anything; then a database of another schema than the library's
  // (the connection is given up).
  const std::string papel = "SET ROLE QUELM_USER IDENTIFIED BY " + SenhaRole(ConfiguracaoInstalacao().SenhaRole);
  // The language is passed as a callback, so the dispatcher is asked only if and when the check
  // calls it.
  ConfereVersaoEsquema([this] { return siLangDispatcher_Main->ActiveLanguage(); });
  db::TQuery q;
  q.SetDatabaseName("Data_Base");
  q.SQL().SetText(papel);
  q.ExecSQL();
  q.SQL().SetText("BEGIN QUELM.SET_NLS_PARAMETERS; END;");
  q.ExecSQL();
  q.SQL().SetText("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(:empresa); END;");
  double empresa = 1;
  // A sender that is not a TDatabase short-circuits before its parameters are read. The assignment
  // below restores 1 whatever the failed conversion left in the variable.
  if (database == nullptr ||
      !rtl::TryStrToFloat(rtl::Trim(database->Params().Values("DEFAULT COMPANY")), empresa))
    empresa = 1;
  q.ParamByName("empresa")->SetAsFloat(empresa);
  q.ExecSQL();
}

// Changes the session only: "DEFAULT COMPANY" is not rewritten, so a later connection that runs
// Database1AfterConnect starts from that parameter again.
void TDataModule_Library::SetEmpresa(double codigo_empresa) {
  db::TQuery q;
  q.SetDatabaseName("Data_Base");
  q.SQL().SetText("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(:empresa); END;");
  q.ParamByName("empresa")->SetAsFloat(codigo_empresa);
  q.ExecSQL();
}
