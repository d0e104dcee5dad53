// Saves that meet another user's work: the row was changed or removed since
// the form read it (db::ERecordChanged), or another session held it longer
// than the lock wait (ORA-00054). Their texts for the user live in the
// editors' translations, under the IDs below.
#pragma once

#include <exception>
#include <string>

namespace ui {
class TsiLang;
}

extern const char* const IDS_EM_USO;    // held by another user
extern const char* const IDS_ALTERADO;  // changed by another user
extern const char* const IDS_EXCLUIDO;  // removed by another user

// The ID of the error's text; null for any other error.
const char* IdConcorrencia(const std::exception& e);
// Puts the three texts (Portuguese, Spanish, English) into a translation table.
void AdicionaTextosConcorrencia(ui::TsiLang& traducoes);
// The error's text in the table's language; "" for any other error.
std::string MensagemConcorrencia(const ui::TsiLang& traducoes, const std::exception& e);
