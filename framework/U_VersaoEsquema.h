// The version of the database schema the library needs (kSchemaVersion,
// from hostdb/schema_version) and its check where the library meets a
// session: DBSync, and Database1's own connection.
#pragma once

#include <functional>
#include <string>

// The version the database of "Data_Base" records; 0 when it records none
// (a database older than any that does). Reads only.
int VersaoEsquemaBanco();

// What the user is told of a database whose schema is of version
// `encontrada` instead of the library's, in `idioma` (1 Portuguese,
// 2 Spanish, 3 English; Portuguese otherwise): an older one, the command
// that upgrades it; a newer one, that the library of its release is needed.
// Either way nothing was done or saved.
std::string MensagemVersaoEsquema(int encontrada, int idioma);

// Raises db::ESchemaVersion with that text when the database of
// "Data_Base" holds another version than the library's, in the language
// `idioma` gives (asked only then). Reads only.
void ConfereVersaoEsquema(const std::function<int()>& idioma);
