// The library's frame: what runs when the host loads the library, DBSync
// (attaching to the host's database session) and LibExit. The exports
// themselves are declared in bridge/U_Exportacoes.h.
#pragma once

// The load entry (run once when the library is loaded): the units have
// initialised; then InicializaBiblioteca.
void EntradaBiblioteca();
// Creates the library-wide forms and the data module, each owned by the
// application object, and fixes the short date format.
void InicializaBiblioteca();
// Shows the registry list: modeless, at once (the form lives on); modal,
// only when the server's clock and the local one are at most 0.125 day
// apart (else the warning "Data/hora do servidor é muito diferente do
// computador local." and nothing opens), and the form is destroyed before
// returning in both cases. A failing server-time query reaches the caller.
class TF_Entidade2;
void AbreEntidade2(TF_Entidade2* Form, bool Modal);

// Raises again the refusal of the last DBSync when its database held
// another schema than the library's (db::ESchemaVersion): the exports call
// it first, and do nothing when it raises.
void ConfereSessaoBiblioteca();

// At unload: frees what LibExit did not (the multi-selection search form,
// which is left to its owner, the modeless registry lists, every other
// object of a class of the library the application still owns, and
// everything when LibExit never ran): the application object is the host's
// and outlives the library's code.
void FinalizaBiblioteca();
