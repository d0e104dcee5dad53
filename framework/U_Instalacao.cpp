#include "framework/U_Instalacao.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <utility>

#include "platform/print/rdprint.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"

namespace {

constexpr std::size_t kTamanhoConfiguracao = 64 * 1024;

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? std::string(v) : std::string();
}

}  // namespace

std::string ArquivoConfiguracaoInstalacao() {
  if (std::string f = Env("QUELM_CONFIG"); !f.empty()) return f;
  std::string base = Env("XDG_CONFIG_HOME");
  if (base.empty()) {
    const std::string home = Env("HOME");
    if (home.empty()) return {};
    base = rtl::IncludeTrailingPathDelimiter(home) + ".config";
  }
  return rtl::IncludeTrailingPathDelimiter(base) + "quelm/quelm.conf";
}

namespace {

const char* const kSegundos = "um número de segundos de 1 a 86400";
// The mark some editors put before a UTF-8 file's text.
const char kBom[] = "\xEF\xBB\xBF";

// A number of seconds (1 to a day) in milliseconds; 0 when it is none.
int Segundos(const std::string& valor) {
  int n = 0;
  if (!rtl::TryStrToInt(valor, n) || n < 1 || n > 86400) return 0;
  return n * 1000;
}

// Why the file cannot be read, in the user's words; empty when it can be,
// or when it is not there and need not be (the default file).
std::string Ilegivel(const std::string& arquivo, bool exigido) {
  struct stat st {};
  if (::stat(arquivo.c_str(), &st) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) return "não pôde ser aberto";
    // A link that leads nowhere was put there: it is told as a file named.
    if (::lstat(arquivo.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return "é um link para um arquivo que não existe";
    return exigido ? "não existe" : "";
  }
  if (S_ISDIR(st.st_mode)) return "é uma pasta, não um arquivo";
  if (!S_ISREG(st.st_mode)) return "não é um arquivo comum";
  if (static_cast<unsigned long long>(st.st_size) > kTamanhoConfiguracao) return "passa de 64 kB";
  if (::access(arquivo.c_str(), R_OK) != 0) return "não há permissão para lê-lo";
  return "";
}

// The file's settings into `c`, each line that cannot be used refused and
// left out. A comment is a line of its own: a value runs to the end of its
// line, "#" and ";" included, as a password may hold them. A key given
// again is told, and its last line stands.
void LeArquivo(const std::string& arquivo, const std::string& texto, TConfiguracaoInstalacao& c) {
  const std::string doArquivo = "do arquivo de configuração \"" + arquivo + "\"";
  std::map<std::string, int> tomadas;  // key -> the line whose value stands
  rtl::TStringList linhas;
  linhas.SetText(texto.rfind(kBom, 0) == 0 ? texto.substr(sizeof kBom - 1) : texto);
  for (int i = 0; i < linhas.Count(); ++i) {
    const std::string linha = rtl::Trim(linhas[i]);
    if (linha.empty() || linha[0] == '#' || linha[0] == ';') continue;
    const std::string naLinha = "na linha " + rtl::IntToStr(i + 1) + " " + doArquivo;
    // The line is not shown: it may hold a password.
    const size_t igual = linha.find('=');
    if (igual == std::string::npos) {
      c.Recusas.push_back("A linha " + rtl::IntToStr(i + 1) + " " + doArquivo + " não é nome=valor.");
      continue;
    }
    const std::string nome = rtl::UpperCase(rtl::Trim(linha.substr(0, igual)));
    const std::string valor = rtl::Trim(linha.substr(igual + 1));
    if (nome == "SERVER NAME")
      c.ServidorBanco = valor;
    else if (nome == "USER NAME")
      c.UsuarioBanco = valor;
    else if (nome == "PASSWORD")
      c.SenhaBanco = valor;
    else if (nome == "ROLE PASSWORD")
      c.SenhaRole = valor;
    else if (nome == "CEP SERVICE")
      c.ServicoCep = valor;
    else if (nome == "CEP TOKEN")
      c.TokenCep = valor;
    else if (nome == "PAMCARD SERVICE")
      c.ServicoPamCard = valor;
    else if (nome == "PAMCARD NAMESPACE")
      c.NamespacePamCard = valor;
    else if (nome == "CA BUNDLE")
      c.CertificadosCA = valor;
    else if (nome == "SPOOLER TIMEOUT" || nome == "PORT WAIT") {
      const int ms = Segundos(valor);
      if (ms <= 0) {
        const bool comentario = valor.find_first_of("#;") != std::string::npos;
        c.Recusas.push_back(nome + " " + naLinha + " deve ser " + kSegundos + ", não \"" + valor + "\"" +
                            (comentario ? " (um comentário vai numa linha própria, começada por # ou ;)." : "."));
        continue;
      }
      (nome == "PORT WAIT" ? c.EsperaPortaMs : c.TempoSpoolerMs) = ms;
    } else {
      c.Recusas.push_back("A chave \"" + nome + "\" " + naLinha + " não é conhecida.");
      continue;
    }
    if (const auto antes = tomadas.find(nome); antes != tomadas.end())
      c.Recusas.push_back("A chave \"" + nome + "\" aparece de novo " + naLinha +
                          ": vale a desta linha, não a da linha " + rtl::IntToStr(antes->second) + ".");
    tomadas[nome] = i + 1;
  }
}

}  // namespace

TConfiguracaoInstalacao ConfiguracaoInstalacao() {
  TConfiguracaoInstalacao c;
  if (const std::string arquivo = ArquivoConfiguracaoInstalacao(); !arquivo.empty()) {
    const std::string motivo = Ilegivel(arquivo, !Env("QUELM_CONFIG").empty());
    if (!motivo.empty()) {
      c.Recusas.push_back("O arquivo de configuração \"" + arquivo + "\" não pôde ser lido: " + motivo + ".");
    } else if (rtl::FileExists(arquivo)) {
      // A regular file of a few settings: it is read only up to its bound.
      try {
        LeArquivo(arquivo, rtl::ReadRegularFile(arquivo, kTamanhoConfiguracao), c);
      } catch (const rtl::EInOutError&) {
        c.Recusas.push_back("O arquivo de configuração \"" + arquivo + "\" não pôde ser lido.");
      }
    }
  }
  if (std::string v = Env("QUELM_DB_SERVER"); !v.empty()) c.ServidorBanco = v;
  if (std::string v = Env("QUELM_DB_USER"); !v.empty()) c.UsuarioBanco = v;
  if (std::string v = Env("QUELM_DB_PASSWORD"); !v.empty()) {
    // The variable once held the password itself: its value is not shown.
    try {
      if (std::string senha = rtl::ReadPasswordFile(v); !senha.empty())
        c.SenhaBanco = std::move(senha);
      else
        c.Recusas.push_back("O arquivo de senha que QUELM_DB_PASSWORD indica está vazio.");
    } catch (const rtl::EInOutError&) {
      c.Recusas.push_back("Não foi possível ler o arquivo de senha que QUELM_DB_PASSWORD indica.");
    }
  }
  if (std::string v = Env("QUELM_ROLE_PASSWORD"); !v.empty()) c.SenhaRole = v;
  if (std::string v = Env("QUELM_CEP_SERVICE"); !v.empty()) c.ServicoCep = v;
  if (std::string v = Env("QUELM_CEP_TOKEN"); !v.empty()) c.TokenCep = v;
  if (std::string v = Env("QUELM_PAMCARD_SERVICE"); !v.empty()) c.ServicoPamCard = v;
  if (std::string v = Env("QUELM_PAMCARD_NAMESPACE"); !v.empty()) c.NamespacePamCard = v;
  if (std::string v = Env("QUELM_CA_BUNDLE"); !v.empty()) c.CertificadosCA = v;
  for (const auto& [variavel, ms] : {std::pair<const char*, int*>{"QUELM_SPOOLER_TIMEOUT", &c.TempoSpoolerMs},
                                     std::pair<const char*, int*>{"QUELM_PORT_WAIT", &c.EsperaPortaMs}})
    if (const std::string v = Env(variavel); !v.empty()) {
      if (const int n = Segundos(v); n > 0)
        *ms = n;
      else
        c.Recusas.push_back(std::string(variavel) + " deve ser " + kSegundos + ", não \"" + v + "\".");
    }
  return c;
}

void AplicaImpressaoInstalacao(const TConfiguracaoInstalacao& c) {
  const prn::TPrintSettings padrao;
  prn::PrintSettings().SpoolerTimeoutMs = c.TempoSpoolerMs > 0 ? c.TempoSpoolerMs : padrao.SpoolerTimeoutMs;
  prn::PrintSettings().PortWaitMs = c.EsperaPortaMs > 0 ? c.EsperaPortaMs : padrao.PortWaitMs;
}
