#include "framework/U_Instalacao.h"

#include <cstdlib>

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

TConfiguracaoInstalacao ConfiguracaoInstalacao() {
  TConfiguracaoInstalacao c;
  const std::string arquivo = ArquivoConfiguracaoInstalacao();
  if (!arquivo.empty() && rtl::FileExists(arquivo)) {
    // A regular file of a few settings: anything else, or a larger one, is refused.
    std::string texto;
    try {
      texto = rtl::ReadRegularFile(arquivo, kTamanhoConfiguracao);
    } catch (const rtl::EInOutError& e) {
      throw rtl::EInOutError("Cannot read the installation settings file: " + e.Message);
    }
    rtl::TStringList linhas;
    linhas.SetText(texto);
    for (int i = 0; i < linhas.Count(); ++i) {
      const std::string linha = rtl::Trim(linhas[i]);
      if (linha.empty() || linha[0] == '#' || linha[0] == ';') continue;
      const size_t igual = linha.find('=');
      if (igual == std::string::npos) continue;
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
    }
  }
  if (std::string v = Env("QUELM_DB_SERVER"); !v.empty()) c.ServidorBanco = v;
  if (std::string v = Env("QUELM_DB_USER"); !v.empty()) c.UsuarioBanco = v;
  if (std::string v = Env("QUELM_DB_PASSWORD"); !v.empty()) {
    try {
      c.SenhaBanco = rtl::ReadPasswordFile(v);
    } catch (const rtl::EInOutError&) {
      // The variable once held the password itself: its value is not shown.
      throw rtl::EInOutError("Cannot read the password file that QUELM_DB_PASSWORD names");
    }
  }
  if (std::string v = Env("QUELM_ROLE_PASSWORD"); !v.empty()) c.SenhaRole = v;
  if (std::string v = Env("QUELM_CEP_SERVICE"); !v.empty()) c.ServicoCep = v;
  if (std::string v = Env("QUELM_CEP_TOKEN"); !v.empty()) c.TokenCep = v;
  if (std::string v = Env("QUELM_PAMCARD_SERVICE"); !v.empty()) c.ServicoPamCard = v;
  if (std::string v = Env("QUELM_PAMCARD_NAMESPACE"); !v.empty()) c.NamespacePamCard = v;
  if (std::string v = Env("QUELM_CA_BUNDLE"); !v.empty()) c.CertificadosCA = v;
  return c;
}
