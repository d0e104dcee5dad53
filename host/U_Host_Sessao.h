// The host's database session: how quelm-host connects, and the session rows
// it hands over to the library.
#pragma once

#include <memory>
#include <string>

#include "platform/db/session.h"

struct TConexaoHost {
  // "<socket folder>[:<port>]/<database>", as the data layer's SERVER NAME.
  std::string Servidor;
  std::string Usuario;
  std::string Senha;  // never shown, logged or handed over
  bool ArquivoSenha = false;  // a password file was named
  int Empresa = 1;    // the company the host works in
  int Idioma = 1;     // 1 Portuguese, 2 Spanish, 3 English
  // Seconds a statement waits for a record or table another session holds.
  int EsperaBloqueio = db::kDefaultLockWaitMs / 1000;
};

// Opens the session and sets it up as the host does (session formats and
// the current company); db::EDatabaseError when the database cannot be
// reached.
std::unique_ptr<db::Session> AbreSessaoHost(const TConexaoHost& conexao);

// Writes the QUELM.QUELM_SESSION rows the library reads at DBSync, in the
// session's open transaction: "*BDE*SERVER NAME", "*BDE*USER NAME",
// "*BDE*LANGUAGE" and "*BDE*DEFAULT COMPANY", in that n_value order. The
// password is not written: the library runs in the host's session and needs
// none.
void GravaSessaoBDE(db::Session& sessao, const TConexaoHost& conexao);
