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
//   QUELM_SPOOLER_TIMEOUT SPOOLER TIMEOUT  seconds a spooler command may run (1 to 86400;
//                                          unset: the print's default)
//   QUELM_PORT_WAIT       PORT WAIT        seconds a FIFO port is waited for its reader
//                                          (1 to 86400; unset: the print's default)
//
// The file is the one QUELM_CONFIG names, else
// $XDG_CONFIG_HOME/quelm/quelm.conf (~/.config/quelm/quelm.conf): name=value
// lines (a UTF-8 BOM before the first is dropped), blank lines and lines
// starting with "#" or ";" ignored. A comment is a line of its own: a value
// runs to the end of its line, "#" and ";" included (a password may hold
// them), its blanks at either end dropped. A key given twice is told, and
// its last line stands. A value set in the environment wins over the file's.
// The default file missing is no file; a file QUELM_CONFIG names must be
// there, and one that is there is read only when it is a regular file of at
// most 64 kB. Whatever cannot be used is refused in one line naming it (never
// showing a password) and left out, the rest standing: a file that is not
// there, is no such file or cannot be read, a line that is not
// name=value, an unknown key, a bad number, a key given again (its earlier
// line), a password file that cannot be read or is empty.
#pragma once

#include <string>
#include <vector>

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
  // Milliseconds; 0: not set (the print's defaults stand).
  int TempoSpoolerMs = 0;
  int EsperaPortaMs = 0;
  // What was refused, one line each in Portuguese, in the order read (the
  // file's lines, then the variables).
  std::vector<std::string> Recusas;
};

// Read afresh at each call; nothing configured gives empty values. It never
// raises: what cannot be used is in Recusas.
TConfiguracaoInstalacao ConfiguracaoInstalacao();
// The print settings of the installation applied to the process's print
// settings (prn::PrintSettings): its values, the defaults where it has none.
void AplicaImpressaoInstalacao(const TConfiguracaoInstalacao& c);
// The configuration file looked for (it need not exist).
std::string ArquivoConfiguracaoInstalacao();
