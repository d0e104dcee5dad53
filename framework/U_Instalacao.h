// Installation settings: the database service, user and password with which
// Database1 connects by itself, the password of the role QUELM_USER, the
// postal-code service and the trusted roots of the HTTPS clients. They come
// from the environment, or from a configuration file outside the program's
// folders, never from the code; nothing logs or shows them.
//
//   environment           file key         meaning
//   QUELM_DB_SERVER       SERVER NAME      "<host or socket folder>[:<port>]/<database>"
//   QUELM_DB_USER         USER NAME        the database user
//   QUELM_DB_PASSWORD     PASSWORD         that user's password (the variable names
//                                          a file that holds it, as quelm-host's
//                                          --password-file: a regular file of at
//                                          most 4 kB, its line end dropped)
//   QUELM_ROLE_PASSWORD   ROLE PASSWORD    the password of SET ROLE QUELM_USER
//   QUELM_CEP_SERVICE     CEP SERVICE      the postal-code service: "https://host[:port]"
//                                          (its SOAP endpoint path is the program's)
//   QUELM_CEP_TOKEN       CEP TOKEN        the access token sent with every postal-code call
//   QUELM_PAMCARD_SERVICE PAMCARD SERVICE  the freight-card service: "https://host[:port]"
//                                          (its SOAP endpoint path is the program's)
//   QUELM_PAMCARD_NAMESPACE PAMCARD NAMESPACE  the provider's service namespace URI
//   QUELM_CA_BUNDLE       CA BUNDLE        PEM file of the trusted roots (empty: the system's)
//
// The file is the one QUELM_CONFIG names, else
// $XDG_CONFIG_HOME/quelm/quelm.conf (~/.config/quelm/quelm.conf): name=value
// lines, blank lines and lines starting with "#" or ";" ignored. A value set
// in the environment wins over the file's. The file is read only when it is
// a regular file of at most 64 kB (EInOutError naming it otherwise).
#pragma once

#include <string>

struct TConfiguracaoInstalacao {
  std::string ServidorBanco;
  std::string UsuarioBanco;
  std::string SenhaBanco;
  std::string SenhaRole;
  std::string ServicoCep;
  std::string TokenCep;
  std::string ServicoPamCard;
  std::string NamespacePamCard;
  std::string CertificadosCA;
};

// Read afresh at each call; a missing file gives empty values. A file that
// exists but cannot be read, or a password file that is not one, raises
// rtl::EInOutError (naming the file only).
TConfiguracaoInstalacao ConfiguracaoInstalacao();
// The configuration file looked for (it need not exist).
std::string ArquivoConfiguracaoInstalacao();
