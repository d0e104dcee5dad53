// Saves that meet another user's work: the row was changed or removed since
// the form read it (db::ERecordChanged), or another session held it longer
// than the lock wait (ORA-00054). Their texts for the user live in the
// editors' translations, under the IDs below; every save of the library
// shows these texts, never the database layer's own.
#pragma once

#include <exception>
#include <functional>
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
// The same in the library's language (the data module's dispatcher;
// Portuguese without one), for the forms without a table of their own.
std::string MensagemConcorrencia(const std::exception& e);
// Runs a save; an error of another user's work goes on as an rtl::Exception
// with its text, any other error as it was. What the save undoes on the way
// out is the save's own business.
void GravaComTextoConcorrencia(const std::function<void()>& gravacao);
// What a save's own error box says: the text of another user's work, else
// `texto`.
std::string TextoGravacao(const std::exception& e, const std::string& texto);
