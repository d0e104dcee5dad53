// Saves and prints that meet another user's work: the row was changed or
// removed since the form read it (db::ERecordChanged), or another session
// held it longer than the lock wait (ORA-00054); a print that lost its
// connection (ORA-03113) too; a list whose rest could not be read once a
// save ended its transaction. Their texts for the user live in the editors'
// translations, under the IDs below; every save and print of the library
// shows these texts, never the database layer's own.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <string>

namespace ui {
class TsiLang;
}

extern const char* const IDS_EM_USO;    // held by another user
extern const char* const IDS_ALTERADO;  // changed by another user
extern const char* const IDS_EXCLUIDO;  // removed by another user
// A print that did not happen or was not kept: each names the company or
// what was not printed ("%s").
extern const char* const IDS_IMPRESSAO_EM_USO;           // another print holds the company's invoice sequence
extern const char* const IDS_IMPRESSAO_REGISTRO_EM_USO;  // a row the print writes is held by another user
extern const char* const IDS_IMPRESSAO_CONEXAO;          // the connection was lost before the delivery
extern const char* const IDS_IMPRESSO_SEM_GRAVAR;        // delivered, but its record was not kept
extern const char* const IDS_CONEXAO_PERDIDA;            // the connection was lost
extern const char* const IDS_IMPRESSAO_INTERROMPIDA;     // an earlier print died while its number was in delivery
extern const char* const IDS_IMPRESSAO_NAO_ENVIADA;      // an earlier print died while its report was copied to the port
extern const char* const IDS_IMPRESSAO_INCERTA;          // the spooler was ended after it read the whole report
extern const char* const IDS_SEQUENCIA_EM_USO;           // the sequence table held past the lock wait
extern const char* const IDS_ARQUIVO_RECUSADO;           // a print record names a file that is not a spool file of ours
extern const char* const IDS_ARQUIVOS_RECUSADOS;         // the same of several records, told as their count
extern const char* const IDS_IMPRESSAO_NAO_ENVIADA_OUTRA_ESTACAO;  // the same, its spool file on another workstation
extern const char* const IDS_IMPRESSAO_NAO_ENVIADA_SEM_ARQUIVO;    // the same, its spool file gone
extern const char* const IDS_IMPRESSOES_NAO_ENVIADAS_OUTRA_ESTACAO;  // several on one workstation, told as their count
extern const char* const IDS_IMPRESSOES_NAO_ENVIADAS_OUTRAS_ESTACOES;  // on several workstations, told as one count
// A list whose rest could not be read after a save (db::EListInterrupted);
// "%s" is why: in a Portuguese session the registry's words
// (QUELM.PKG_ERRO.MENSAGEM_ERRO, which are Portuguese), else, and when the
// registry has none, the library's own in the session's language (a record
// in use, the connection lost, a table's keys changed, or IDS_LISTA_RECUSADA): the server's own
// text and code stay in the error's message, the technical detail. When the
// connection was lost the list cannot be opened again in that session: the
// text says to log in again (IDS_LISTA_SEM_CONEXAO).
// A list whose rest the user may not read (ORA-01031: a right taken away
// since it opened) says so, without advice to open it again.
extern const char* const IDS_LISTA_INTERROMPIDA;
extern const char* const IDS_LISTA_SEM_CONEXAO;
extern const char* const IDS_LISTA_SEM_PERMISSAO;
extern const char* const IDS_LISTA_RECUSADA;
extern const char* const IDS_LISTA_EM_USO;
extern const char* const IDS_LISTA_CONEXAO;
extern const char* const IDS_LISTA_ALTERADA;
// Any other work (opening a list, a search, a save) that met the connection
// lost: the session is gone, the user logs in again. Told only when the
// session of "Data_Base" is no longer connected: a server's error of that
// code on a live session is the error's own.
extern const char* const IDS_SEM_CONEXAO;
// Any other work the database refused for a right the user does not hold
// (ORA-01031).
extern const char* const IDS_SEM_PERMISSAO;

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

// The print's texts, in the library's language (Portuguese without the data
// module). Another print holds the company's sequence: nothing printed or
// written.
std::string MensagemImpressaoEmUso(double empresa, const std::string& documentos);
// A row held past the lock wait or a lost connection met before the
// delivery: nothing printed or written; "" for any other error.
std::string MensagemConcorrenciaImpressao(const std::exception& e, const std::string& documentos);
// The report was delivered but the commit of its record failed (the cause
// in the table's words when it has them).
std::string MensagemImpressoSemGravar(const std::exception& e, const std::string& documentos);
// An earlier print of the company ended (its process, connection or server)
// after its number was drawn and before it was kept: the document (named
// as the user knows it, "a nota 101") keeps that number; the user checks
// whether it came out.
std::string MensagemImpressaoInterrompida(double empresa, double nota, const std::string& documento);
// An earlier print of the company ended while its report, stored as
// printed, was copied from its spool file (`arquivo`) to the port.
std::string MensagemImpressaoNaoEnviada(double empresa, double nota, const std::string& porta,
                                        const std::string& arquivo);
// The same, the print and its spool file on another workstation
// (`estacao`, as the record names it): the file is sent again from there.
std::string MensagemImpressaoNaoEnviadaOutraEstacao(double empresa, double nota, const std::string& porta,
                                                    const std::string& arquivo, const std::string& estacao);
// The same, its spool file no longer in this workstation's folder `pasta`:
// the document is printed again when its report did not come out whole.
std::string MensagemImpressaoNaoEnviadaSemArquivo(double empresa, double nota, const std::string& porta,
                                                  const std::string& pasta);
// `impressoes` such prints of the company on the workstation `estacao`, of
// the numbers from `menor` to `maior`, told at once.
std::string MensagemImpressoesNaoEnviadasOutraEstacao(double empresa, std::size_t impressoes, const std::string& estacao,
                                                      double menor, double maior);
// The same of `impressoes` such prints on `estacoes` other workstations.
std::string MensagemImpressoesNaoEnviadasOutrasEstacoes(double empresa, std::size_t impressoes, std::size_t estacoes,
                                                        double menor, double maior);
// The spooler was ended after it read the whole report (`causa`): whether
// it printed is unknown, and the documents keep their numbers.
std::string MensagemImpressaoIncerta(const std::string& causa, const std::string& documentos);
// The company's invoice sequence held by another print past the lock wait
// while the print checked it (nothing printed or written).
std::string MensagemSequenciaEmUso(const std::string& documentos);
// A record of an earlier print (of number `nota`) names `arquivos`, which
// are not spool files this user's prints keep in `pasta`: nothing removed,
// the record left as it is.
std::string MensagemArquivoRecusado(double nota, const std::string& arquivos, const std::string& pasta);
// The same of `registros` records at once.
std::string MensagemArquivosRecusados(std::size_t registros, const std::string& pasta);
// The report was handed over, and then the print's session was gone before
// its writes were kept: the paper is the document's, its number kept with
// it (its record stays), and the company's next print tells what is left.
std::string MensagemImpressoSemSessao(double empresa, const std::string& documentos);
// The print's session was gone before its report was handed over, its
// record left: nothing printed, the document's next print takes the number.
std::string MensagemNaoImpressoNumeroReservado(const std::string& documentos);
// A print of another workstation (`estacao`) whose session ended while it
// may still be printing, until `hora` (HH:MM, its deadline): told as such,
// never as interrupted, and told again by the next print.
std::string MensagemImpressaoTalvezEmAndamento(double empresa, double nota, const std::string& estacao,
                                               const std::string& hora);
// `impressoes` such prints of the company at once, numbers `menor` to
// `maior`, the last deadline `hora`.
std::string MensagemImpressoesTalvezEmAndamento(double empresa, std::size_t impressoes, double menor, double maior,
                                                const std::string& hora);
