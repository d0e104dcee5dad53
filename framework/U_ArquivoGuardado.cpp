#include "framework/U_ArquivoGuardado.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "framework/U_Rotinas.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"

namespace arquivo_guardado {

const TRegra kDocumentos = {{".pdf", ".txt", ".doc", ".xls"}};
const TRegra kTodosMenosProgramas = {};

namespace {

// Types that run as programs or scripts when opened.
const char* const kProgramas[] = {".exe", ".com", ".bat", ".cmd", ".scr", ".pif", ".msi", ".vbs", ".vbe", ".js",
                                  ".jse", ".wsf", ".wsh", ".ps1", ".lnk", ".hta", ".cpl", ".jar", ".sh", ".bash",
                                  ".csh", ".ksh", ".zsh", ".py", ".pl", ".rb", ".php", ".desktop", ".run", ".bin",
                                  ".appimage", ".deb", ".rpm", ".elf", ".so", ".reg", ".inf", ".application"};

std::string Minusculas(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string Extensao(std::string_view nome) {
  const size_t ponto = nome.rfind('.');
  return ponto == std::string_view::npos ? std::string() : Minusculas(std::string(nome.substr(ponto)));
}

// The platform's opener: the desktop's program, or the host's stand-in.
class TAbridorDesktop : public TAbridor {
 public:
  void Abre(const std::string& caminho) override { ui::OpenWithDesktop(caminho); }
};

TAbridor& Desktop() {
  static TAbridorDesktop desktop;
  return desktop;
}

TAbridor*& AbridorAtual() {
  static TAbridor* atual = &Desktop();
  return atual;
}

}  // namespace

TAbridor& Abridor() { return *AbridorAtual(); }

void DefineAbridor(TAbridor* abridor) { AbridorAtual() = abridor != nullptr ? abridor : &Desktop(); }

std::string Pasta() {
  std::string base = DiretorioTemporario();
  if (!base.empty() && base.back() != '/') base += '/';
  const std::string pasta = base + "quelm-" + std::to_string(::getuid());
  if (::mkdir(pasta.c_str(), 0700) != 0 && errno != EEXIST)
    throw rtl::Exception("Não foi possível criar a pasta " + pasta + ": " + std::strerror(errno));
  // A folder another user made, or a link, is not the user's own.
  struct stat st {};
  if (::lstat(pasta.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
    throw rtl::Exception("A pasta " + pasta + " não pertence ao usuário.");
  if ((st.st_mode & 0777) != 0700 && ::chmod(pasta.c_str(), 0700) != 0)
    throw rtl::Exception("Não foi possível proteger a pasta " + pasta + ".");
  return pasta + "/";
}

std::string NomeSeguro(std::string_view nome) {
  const size_t corte = nome.find_last_of("/\\");
  const std::string ultimo(corte == std::string_view::npos ? nome : nome.substr(corte + 1));
  if (ultimo.empty() || ultimo == "." || ultimo == "..")
    throw rtl::Exception("Nome de arquivo inválido: \"" + std::string(nome) + "\".");
  return ultimo;
}

bool PodeAbrir(std::string_view nome, const TRegra& regra) {
  const std::string ext = Extensao(nome);
  if (!regra.permitidas.empty())
    return std::any_of(regra.permitidas.begin(), regra.permitidas.end(),
                       [&](const std::string& p) { return Minusculas(p) == ext; });
  if (ext.empty()) return true;
  return std::none_of(std::begin(kProgramas), std::end(kProgramas), [&](const char* p) { return ext == p; });
}

std::string Grava(std::string_view nome, std::string_view bytes) {
  const std::string caminho = Pasta() + NomeSeguro(nome);
  // A link left in the folder is not followed; the file is replaced whole.
  try {
    rtl::WriteFileReplacing(caminho, bytes, 0600);
  } catch (const rtl::EInOutError& e) {
    throw rtl::Exception("Não foi possível gravar " + caminho + ": " + e.Message);
  }
  return caminho;
}

bool GravaEAbre(std::string_view nome, std::string_view bytes, const TRegra& regra) {
  const std::string caminho = Grava(nome, bytes);
  if (!PodeAbrir(caminho, regra)) return false;
  Abridor().Abre(caminho);
  return true;
}

const net::THttpOptions kOpcoesBaixa = {"", 10000, 30000, 50u * 1024u * 1024u};

bool BaixaEAbre(std::string_view endereco, std::string_view nome, const TRegra& regra,
                const net::THttpOptions& opcoes) {
  const std::string arquivo = NomeSeguro(nome);
  const std::string url(rtl::Trim(std::string(endereco)));
  const std::string esquema = Minusculas(url.substr(0, url.find(':')));
  if (url.find("://") == std::string::npos || (esquema != "http" && esquema != "https"))
    throw rtl::Exception("Endereço não permitido para download: \"" + url + "\".");
  net::THttpClient cliente(opcoes);
  const net::THttpResponse resposta = cliente.Get(url);
  resposta.RaiseForStatus();
  return GravaEAbre(arquivo, resposta.Body, regra);
}

}  // namespace arquivo_guardado
