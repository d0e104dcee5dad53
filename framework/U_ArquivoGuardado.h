// Files kept in the database and handed to the user: written into a folder
// of the user's own under the temporary folder and opened with the desktop's
// program for their type, when the caller's rule allows it.
//
//   const std::string caminho = arquivo_guardado::Grava(nome, bytes);
//   arquivo_guardado::GravaEAbre(nome, bytes, arquivo_guardado::kDocumentos);
//   arquivo_guardado::BaixaEAbre(url, nome, arquivo_guardado::kDocumentos);
//
// The folder (DiretorioTemporario() + "quelm-<uid>/", mode 0700) is kept
// across loads: a file written there stays, and a later file of the same
// name overwrites it. Only the last component of a stored name is used ('/'
// and '\' both separate); "", "." and ".." are refused.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/net/http.h"

namespace arquivo_guardado {

// Which stored files may be opened, by extension (any case).
struct TRegra {
  // With entries: only these extensions (".pdf", ...). Empty: every type
  // but the ones that run as programs.
  std::vector<std::string> permitidas;
};
// Signature cards and documents: .pdf .txt .doc .xls.
extern const TRegra kDocumentos;
// Every type but programs and scripts.
extern const TRegra kTodosMenosProgramas;

// Opens a written file; the platform's starts the desktop opener.
class TAbridor {
 public:
  virtual ~TAbridor() = default;
  virtual void Abre(const std::string& caminho) = 0;
};
// The opener in use (the platform's unless one was set); null puts the
// platform's back.
TAbridor& Abridor();
void DefineAbridor(TAbridor* abridor);

// The user's folder, created when missing, with its trailing '/'.
std::string Pasta();
// The last component of a stored name; raises on "", "." and "..".
std::string NomeSeguro(std::string_view nome);
// Whether the rule lets a file of this name be opened.
bool PodeAbrir(std::string_view nome, const TRegra& regra);
// Writes the bytes under the name's last component; gives the path.
std::string Grava(std::string_view nome, std::string_view bytes);
// Writes, then opens when the rule allows it; gives whether it was opened.
bool GravaEAbre(std::string_view nome, std::string_view bytes, const TRegra& regra);

// Downloads: connect 10 s, idle read 30 s, at most 50 MB.
extern const net::THttpOptions kOpcoesBaixa;
// Fetches `endereco` and writes it under the name's last component, then
// opens it when the rule allows; gives whether it was opened. Only http and
// https addresses are fetched: any other, and an invalid name, is refused
// before a request. A status of 400 or more, an answer over the size limit
// or one that stalls writes nothing.
bool BaixaEAbre(std::string_view endereco, std::string_view nome, const TRegra& regra,
                const net::THttpOptions& opcoes = kOpcoesBaixa);

}  // namespace arquivo_guardado
