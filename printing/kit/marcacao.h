// Numbering and marking printed documents: one unit of work per delivered
// report, and the records that outlive a print that did not end well.
//
// The unit's steps (TMarcacoes):
// - Bloqueia: the series lock of each company it numbers for (DBMS_LOCK,
//   its session's own), lowest company code first, so two runs never
//   deadlock; served in order of arrival, the whole unit bounded by the
//   session's lock wait; then the sequence rows.
// - Numera*: each document's state read again under the lock, its number
//   drawn there (a document printed meanwhile keeps its own).
// - Adiciona: the layout's writes for each document (its mark 'I', its
//   number, the order's print date, its titles renumbered, the company's
//   last number).
// - Fecha:
//   1. with numbers drawn, the writes tried first and undone (a document
//      that cannot be marked is not printed);
//   2. the numbers committed with their record in delivery
//      (QUELM_MAT.NOTA_SAIDA_ENTREGA), under the print's signs of life;
//   3. the report handed over: to the spooler, or, for a device or FIFO, to
//      a synced spool file named in the record before it is made, its port
//      opened (a port nobody reaches is a failed delivery);
//   4. the writes made and committed, the record removed (for a port, kept
//      with its port and files until the copy is done);
//   5. the series released;
//   6. a spool file copied to its port, then its record removed.
// - A delivery that fails is undone under the same lock: no number used
//   (each row as it was; the company's last only where it still holds the
//   unit's own). A refused lock, a failing statement, a preview or a
//   cancelled setup leave everything as it was.
// - A layout that prints one report per document runs one unit per report:
//   the documents delivered before a failure stay numbered and marked.
// - SIGTERM, SIGINT and SIGHUP wait only from the hand-over to the series'
//   release: a spooler still running is ended, a statement waiting for a
//   lock cancelled a second after (db::TEndRequestWatch), the unit settled
//   (numbers given back when the report was not read whole or its copy had
//   not begun; kept with the record when the spooler read it), then the
//   signal takes its course.
//
// The signs of life of a print, from before its record is kept until after
// its last write to it:
// - the lock of its session (IdEntrega): held, the record is a live print's;
//   it goes with the session (a backend ended, idle_session_timeout, a
//   server restart) while the print may still wait on its spooler or port;
// - its own file lock in its temporary folder (prn::TPrintLife): held while
//   the process lives, a stopped one too; a print on that workstation reads
//   it before it tells a record;
// - its deadline, kept in the record (its start plus its spooler bound and
//   port wait): what another workstation goes by.
// A record is told only when its session's lock is free and, on its own
// workstation, its file lock is free; on another, only past its deadline:
// before it, it is told as "may still be printing: look again after HH:MM",
// every time, never marked, and never as interrupted. A document whose
// reserved number a live print holds is refused as in use.
//
// What a record left behind means:
// - a number reserved, no port: the print ended between its reservation
//   and its writes; the document keeps the number (a reprint prints it) and
//   the user checks whether it came out;
// - a port set: the report, stored as printed, was on its way to the port;
//   its spool file is to be sent again (or, gone, the document printed
//   again);
// - a copy alone (copia 'S'): a reprint's spool file, no number reserved;
//   its copy not begun, it names a file nothing needs;
// - refused (recusada, recusada_em): it names what is not a spool file of
//   this user in this folder: told once, left as it is, what it names
//   untouched, read no more from that workstation and folder;
// - needless (superada): its document printed again since; settled
//   silently by a print on its workstation;
// - another workstation's (estacao): only that workstation looks at its
//   files; elsewhere it is told as kept there.
// A record's paths (arquivo, porta, recusada_em) are kept as their bytes
// (prn::StoredText: a folder of any name), its document's key as the server
// writes it (never through a double).
//
// Who settles a record, and what is told:
// - the company's next print tells it once (marked told once shown), as
//   what it names: examined first, a spool file of ours here, one kept on
//   another workstation (one notice for each, up to ten; past ten, nine
//   told one by one and the rest as one count), or one refused (one count);
// - the document's next print settles its records, told or not, refused or
//   not, where its files are ours or gone, and tells nothing of them; their
//   copies elsewhere marked needless for their workstation to settle;
// - a settle is one unit whatever comes between, and a few statements
//   whatever the number of its records (their keys as arrays): the records
//   marked needless first (with the print's marks), then their files, then
//   the records, so a record whose files went is never told again.
//
// A print that finds its session gone tells its clerk the truth:
// - before its hand-over: nothing printed; when its record could not be
//   removed, the number stays reserved for the document's next print;
// - after it: the paper is the document's, its number kept in the record
//   (never "discard it and print again"); the company's next print tells
//   what was left unwritten.
#pragma once

#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/db/session.h"
#include "platform/db/transaction.h"
#include "platform/print/print_life.h"
#include "platform/rtl/signals.h"
#include "printing/kit/numeracao.h"
#include "printing/kit/transacao.h"

namespace db {
class TDatabase;
}
namespace prn {
class TRDprint;
}

namespace kit {

// A print the server kept from happening, or from being kept, told in the
// user's words: the server's error (its code and line kept, so that a
// caller still knows a lock wait or a lost connection) with the sentence of
// the registry's table as its message.
class EImpressaoRecusada : public db::EDBEngineError {
 public:
  using db::EDBEngineError::EDBEngineError;
};

class TMarcacoes {
 public:
  using TMarca = std::function<void(db::TDatabase&)>;
  // `etiqueta`: the layout's program tag, written after the first word of
  // the statement every print of it runs to settle earlier copies
  // (" /*PRG#7919*/"), as the layout's own statements carry it.
  explicit TMarcacoes(db::TDatabase& db, std::string etiqueta = {}) : db_(db), etiqueta_(std::move(etiqueta)) {}
  TMarcacoes(const TMarcacoes&) = delete;
  TMarcacoes& operator=(const TMarcacoes&) = delete;
  // A unit not committed is undone (its series released).
  ~TMarcacoes();

  // What the report holds, as the messages of a print that did not happen
  // name it ("nota 135", "notas 135, 136 e 137").
  void Documentos(std::string nomes) { documentos_ = std::move(nomes); }
  // The same by kind; once the unit has numbered its documents, the
  // messages name the numbers they print with instead.
  void Documentos(std::string singular, std::string plural, const std::vector<double>& numeros);
  const std::string& Documentos() const { return documentos_; }

  // Opens the unit (refused inside the host's transaction: kTransacaoAberta)
  // and locks the sequence rows of the companies, lowest code first; a
  // company already locked by the unit is skipped. A company without a
  // sequence row takes the whole sequence table instead. A lock another
  // print holds longer than the lock wait ends the unit with
  // MensagemImpressaoEmUso (nothing printed, nothing written).
  void Bloqueia(std::vector<double> empresas, const TSequencia& sequencia = {});
  // The document's number under the lock (the company is locked first when
  // Bloqueia did not name it). A document printed meanwhile keeps its
  // number (Impressa); any other gets the company's next number, written
  // with the sequence into the unit. Raises SemSequencia for a company
  // without a sequence row. A preview does not call it: it reads
  // ProximoNumero.
  TNumero Numera(double empresa, const TDocumentoNumerado& documento, const TSequencia& sequencia = {});
  // The same with the layout's own statement for the number (its first
  // column, Null reading 0); the sequence row is left as it is.
  TNumero NumeraPropria(double empresa, const std::vector<std::string>& maximo, const TParametros& parametros,
                        const TDocumentoNumerado& documento, const TSequencia& sequencia = {});
  // The same with the number given (the host's, or the document's own):
  // the lock and the document's state read again; with `reserva` the number
  // is written into the unit as a drawn one is (the document's column, and
  // the company's last when it is above it), else it is the marking's to
  // write.
  TNumero NumeraDado(double empresa, double nota, const TDocumentoNumerado& documento, const TSequencia& sequencia = {},
                     bool reserva = false);

  // One delivered document's writes, run by Fecha inside the unit; they
  // read what they store as the database holds it (a title's number).
  void Adiciona(TMarca marca);
  // A document the report holds (the host's key, of `tabela`) and the
  // number it prints with: once the report is delivered, the run's record
  // of outcomes has it as printed, stored when the unit's writes are kept or
  // when it was printed before (`impressa`).
  void Leva(double chave, double nota, bool impressa = false, const std::string& tabela = "QUELM_MAT.NOTA_SAIDA");
  std::size_t Pendentes() const { return pendentes_.size(); }
  // Undoes the unit and forgets what waits (the lock goes with it).
  void Descarta();

  // Ends the report (TRDprint::Fechar). When it goes to the printer (not a
  // preview; with `impressaoDaPreview`, a report printed from its preview
  // too) every write waiting runs first, then the report is delivered, then
  // the unit commits. True when it was delivered and kept. A preview or no
  // open report: nothing is kept, false. A failing write drops the report
  // unprinted; an output that fails keeps nothing; both raise. An output
  // whose outcome is unknown keeps the numbers in the record and raises
  // prn::EPrinterOutcomeUnknown (MensagemImpressaoIncerta). A commit that
  // fails after the delivery raises MensagemImpressoSemGravar. The unit is
  // closed afterwards, whichever way it ends.
  bool Fecha(prn::TRDprint& report, bool impressaoDaPreview = false);

  // For a catch block of the layout: undoes the unit, drops the report
  // (with `mostraPreview`, a plain preview is shown as far as it came) and
  // raises the error on its way, told in the registry's words when it is a
  // lock held too long or a lost connection.
  [[noreturn]] void Falhou(prn::TRDprint& report, bool mostraPreview = false);

  // How long the last unit held its series, from the first one granted to
  // their release (what every other print of the company waited on).
  std::chrono::steady_clock::duration Retencao() const { return retencao_; }

 private:
  struct TReserva {
    double Empresa = 0.0;
    TSequencia Sequencia;
    TDocumentoNumerado Documento;
    rtl::Variant Anterior;  // the document's number before the unit
    rtl::Variant AnteriorVinculo;  // its linked row's number before the unit
    double Nota = 0.0;
  };
  struct TAnterior {
    TSequencia Sequencia;
    rtl::Variant Numero;  // the company's last number before the unit
    rtl::Variant Ultimo;  // the last one the unit wrote
  };
  struct TLevado {
    double Chave = 0.0;
    double Nota = 0.0;
    bool Impressa = false;
    std::string Tabela;
  };
  void Abre();
  // Undoes the unit and releases the series.
  void Desfaz();
  void TomaSerie(double empresa, const TSequencia& sequencia);
  void AjustaEspera(bool inteira);
  // `etiqueta`: read by a statement that carries the layout's tag (a print
  // that took no series, whose statements all carry it).
  void Pendencias(double empresa, const TSequencia& sequencia, bool etiqueta = false);
  void Reserva();
  void Devolve() noexcept;
  void CopiaConcluida(const std::string& entrega, bool copia) noexcept;
  void CopiaFalhou(const std::string& entrega, bool copia) noexcept;
  void Libera(const std::string& entrega) noexcept;
  // The unit's key in the record, its lock taken (a key whose lock another
  // session holds is drawn again).
  void NovaEntregaBloqueada();
  // The hand-over's hook: the record of a spool file, made before the file.
  void RegistraArquivo(const std::string& arquivo);
  void DescartaRegistro() noexcept;
  // Whether the print `entrega` is gone (the lock of its copy free).
  bool CopiaMorta(const std::string& entrega);
  // Whether a print that may still run reserved the document's number:
  // another print of it is then refused as running.
  bool ReservaEmCurso(const TDocumentoNumerado& documento);
  // The deadline of the print's record, from now, in days.
  static double PrazoEmDias();
  // A report not handed over: raises the error on its way, told as a
  // number kept for the document when the session went before the unit's
  // record could go.
  [[noreturn]] void NaoEntregue(std::exception_ptr erro);
  std::vector<std::pair<std::string, double>> DocumentosDaUnidade() const;
  // A record of another print, as a print that tells or settles it reads it.
  struct TRegistro {
    std::string Entrega, Tabela, Arquivo;
    std::string Porta;  // where its copy went; empty: the copy not begun
    // The document's key as the server writes it: read and sent as that
    // text, whatever its size (a double holds integers only to 2^53).
    std::string Documento;
    double Nota = 0.0;
    rtl::Variant Anterior;  // the document's number before its unit
    bool Copia = false;     // a copy alone: no number reserved
    bool Recusada = false;  // told already as naming what is not a spool file of ours
    bool Avisada = false;   // told already
    bool Superada = false;  // needless: its document printed again meanwhile
    std::string Estacao;    // the workstation that keeps its files; empty: an older record's
    std::string RecusadaEm;  // where it was refused from (OndeRecusa); empty: an older refusal, everywhere
    std::string Linha;       // where its row stood when read (the server's ctid)
    std::string Prazo;       // its deadline (HH:MM) while it is ahead; empty: passed, or none
    // Its files kept on this workstation (an older record's are taken as such).
    bool DestaEstacao() const;
    // Told already as refused from this workstation and folder.
    bool RecusadaAqui() const;
  };
  using TChave = std::tuple<std::string, std::string, std::string>;  // entrega, tabela, documento
  static TChave Chave(const TRegistro& r) { return {r.Entrega, r.Tabela, r.Documento}; }
  // What tells the print of a record alive once its session's lock is free:
  // on this workstation its sign of life (prn::PrintLife), elsewhere its
  // deadline.
  // Concluida: ended here after its copy to the port was done, its record
  // left only as its session went (settled silently).
  enum class TVida { Morta, Viva, TalvezViva, Concluida };
  TVida VidaSemSessao(const TRegistro& registro) const;
  // The records the union of `partes` selects (each a where clause; the
  // first statement with `etiqueta` carries the layout's tag), by `ordem`.
  std::vector<TRegistro> RegistrosUnidos(const std::vector<std::vector<std::string>>& partes,
                                         const TParametros& parametros, bool etiqueta, const std::string& ordem);
  // The keys of the records the same union selects, read alone.
  std::set<TChave> ChavesUnidas(const std::vector<std::vector<std::string>>& partes, const TParametros& parametros,
                                bool etiqueta);
  // The union's statement, of `colunas` of each record.
  std::vector<std::string> ConsultaUnida(const std::string& colunas, const std::vector<std::vector<std::string>>& partes,
                                         bool etiqueta, const std::string& ordem) const;
  // The records `onde` selects (with `etiqueta`, by a statement that carries
  // the layout's tag).
  std::vector<TRegistro> Registros(const std::vector<std::string>& onde, const TParametros& parametros,
                                   bool etiqueta = false);
  // A record settled: marked needless, its spool files removed (or gone
  // already), then the record. One that names anything else (Recusados) is
  // told once (Recusa) and stays, what it names untouched. One of another
  // workstation that names files is marked needless (Supera): it is settled
  // there. Inside a transaction only the mark is made (and a record that
  // names no file removed): the files and the record go once it is kept
  // (LiquidaAdiados).
  // Records settled together, each as Liquida settles it, in a few
  // statements whatever their number (their keys as arrays).
  void Liquida(const std::vector<TRegistro>& registros);
  void Liquida(const TRegistro& registro) { Liquida(std::vector<TRegistro>{registro}); }
  void Recusa(const TRegistro& registro, const std::string& arquivos);
  // Those not marked needless yet marked so, in one statement.
  void Supera(const std::vector<const TRegistro*>& registros);
  // The records Liquida left for after the unit's writes were kept.
  void LiquidaAdiados() noexcept;
  // The lock ids of the prints that hold theirs now (IdEntrega).
  std::set<double> EntregasVivas();
  // The files the record names that are no spool files this print may take
  // (quoted, ", " between; the whole text when it is no list of files),
  // empty when there is none: on this workstation each one examined
  // (`presentes`: those of ours still there), on another each by its form.
  std::string Recusados(const TRegistro& registro, std::vector<std::string>* presentes);
  // A notice taken of the record dropped (its document printed again);
  // a refusal stays.
  void Esquece(const TRegistro& registro);
  bool Tomado(const TRegistro& registro) const;
  // Shows the notices taken, each marked told once shown.
  void Avisa();
  void AvisaSemFalhar() noexcept;
  void AvisaTalvez();
  // The unit's documents in the run's record of what was printed (with
  // `incerta`, handed over with an unknown outcome); their keys.
  std::vector<double> Registra(bool gravada, bool incerta = false);
  // With the unit's marks (`entrega`): the records of other copies of the
  // documents it printed marked needless, as their whole report is on paper
  // again.
  void SuperaCopias(const std::string& entrega);
  // Once the unit (`entrega`) is kept (`superar`: without SuperaCopias in
  // its marks, which it runs first): those of them told as not delivered,
  // or of a print gone, settled (their files, then the record), refused or
  // not; what was to be told of them is not.
  void CopiasResolvidas(const std::string& entrega, bool superar) noexcept;
  // The companies of the documents the unit printed without taking their
  // series (a reprint that draws no number): what earlier prints of theirs
  // left is taken to be told (Pendencias), as a numbering print does.
  void PendenciasSemSerie() noexcept;
  void Sequencia(double empresa, const TSequencia& sequencia);
  // Writes the company's last number; `nuncaMenor`: only when it is above.
  void GravaUltimo(double empresa, const TSequencia& sequencia, double nota, bool nuncaMenor);
  std::string Nomes() const;  // Documentos, or "o relatório" when none were given
  std::string NomesImpressos() const;  // the same by the numbers the report printed with
  [[noreturn]] void Relanca(std::exception_ptr erro);
  [[noreturn]] static void LancaComo(const std::exception& erro, std::string mensagem);
  template <class F>
  auto Protegido(F passo) -> decltype(passo());
  TNumero NumeraCom(double empresa, const TDocumentoNumerado& documento, const TSequencia& sequencia,
                    const std::function<double()>& numero, bool grava = true);

  db::TDatabase& db_;
  const std::string etiqueta_;
  std::optional<db::TTransactionGuard> trabalho_;
  std::set<double> bloqueadas_;
  // The documents the unit numbered: a second draw for one gives its number.
  std::map<std::pair<std::string, double>, double> numerados_;
  bool tabela_ = false;  // the whole sequence table is locked
  std::vector<TMarca> pendentes_;
  std::string documentos_;
  std::string singular_, plural_;
  std::vector<double> numeros_;  // the numbers the report prints with
  // The series held (sequence table, company), released when the unit ends.
  std::vector<std::pair<std::string, double>> series_;
  std::optional<std::chrono::steady_clock::time_point> inicio_;  // the unit's first wait for a series
  int esperaMs_ = 0;
  std::chrono::steady_clock::time_point concedida_{};
  std::chrono::steady_clock::duration retencao_{};
  std::vector<TReserva> reservas_;
  struct TReimpresso {
    std::string Tabela;
    double Chave = 0.0;
    double Nota = 0.0;
    double Empresa = 0.0;
    std::string Sequencia;  // the sequence table of its series
  };
  std::vector<TReimpresso> reimpressos_;  // printed with their own number
  // The companies' last numbers before the unit (sequence table, company).
  std::map<std::pair<std::string, double>, TAnterior> sequencias_;
  std::vector<TLevado> levados_;
  std::string entrega_;  // the unit's key in the record of numbers in delivery
  std::string arquivos_;         // the spool files recorded for it, quoted
  bool copiaBloqueada_ = false;  // it holds the lock of its copy (IdEntrega)
  // The print's sign of life, taken with the lock of its record and let go
  // with it (removed, unless it stays to tell the next print here what the
  // print could not write: `copiaFeita_`, its copy to the port done and its
  // record not removed).
  prn::TPrintLife vida_;
  bool copiaFeita_ = false;
  bool reservasNaoDevolvidas_ = false;  // a failed delivery's numbers left in the record
  // Prints of another workstation that may still be printing (TalvezViva),
  // told once a print, never marked.
  struct TTalvez {
    double Empresa = 0.0, Nota = 0.0;
    std::string Estacao, Prazo;
  };
  std::vector<TTalvez> talvez_;
  // An interrupted print to tell the user of; its record is marked told
  // only once it is shown.
  enum class TTipoAviso {
    Aviso,
    // A record naming what is not ours (Arquivos, of the print of number
    // Nota): the refusals of a print are told together, and marked
    // recusada once shown.
    Recusa,
    // A copy kept on another workstation (Estacao) for company Empresa:
    // those of one workstation are told together when they are several.
    OutraEstacao,
  };
  struct TAviso {
    std::string Mensagem, Entrega, Tabela;
    std::string Documento;  // TRegistro::Documento
    TTipoAviso Tipo = TTipoAviso::Aviso;
    double Nota = 0.0;
    std::string Arquivos = {};
    double Empresa = 0.0;
    std::string Estacao = {};
    std::string Linha = {};  // the record's row when read (TRegistro::Linha)
  };
  std::vector<TAviso> avisos_;
  std::set<TChave> avisados_, recusados_;  // the records avisos_ tells, as notices and as refusals
  std::vector<TRegistro> liquidar_;        // what Liquida left for after the unit's writes
  void Mostra(const std::string& mensagem);
  void AvisaOutrasEstacoes(const std::vector<std::vector<const TAviso*>>& outras);
  // The records of `avisos` marked with `marca` (a set clause).
  void Marca(const std::vector<const TAviso*>& avisos, const std::string& marca,
             const TParametros& valores = {}) noexcept;
};

// The table of the numbers in delivery.
extern const char* const kTabelaEntrega;

// The number a print that died in delivery left with the document.
std::optional<double> NumeroReservado(db::TDatabase& db, const TDocumentoNumerado& documento);

// What a preview shows for a document not printed yet: the number reserved
// for it, or else the company's next (ProximoNumero).
double NumeroDaPrevia(db::TDatabase& db, double empresa, const TDocumentoNumerado& documento,
                      const TSequencia& sequencia = {});

// The run's record of outcomes (prn::TPrintRun::Documents), for a print
// outside a unit of work: the document `chave` (or one piece of it, `parte`)
// printed with `nota`, stored or not; `impresso` false: it did not come out.
// A later word on the same document and piece replaces the earlier one.
// `incerto`: handed to a spooler that was ended after it read it (the
// number kept); `guardado`: stored as printed, its copy to the port failed,
// the spool files kept to be sent again.
void RegistraDocumento(double chave, double nota, bool gravada, const std::string& parte = {}, bool impresso = true,
                       bool incerto = false, const std::string& guardado = {});

// Where a series lock is held: (sequence table, company) -> DBMS_LOCK id.
double IdSerie(const std::string& tabela, double empresa);
// Where the lock of a print's copy to its port is held while the print
// lives (its key in the record of numbers in delivery) -> DBMS_LOCK id.
double IdEntrega(const std::string& entrega);

// Runs the steps of a print outside its units of work (the selection, the
// checks before the first report, the walk between reports): a lock held
// past the lock wait or a lost connection goes on in the registry's words
// naming `documentos` as not printed (EImpressaoRecusada); a refusal told
// already and any other error go on as they were.
void ForaDaUnidade(const std::function<void()>& passos, const std::string& documentos);

// Whether the last report the component ended went to the printer (and not
// to the preview; with `daPreview`, from the preview too).
bool Entregue(const prn::TRDprint& report, bool daPreview = false);

// "nota 135" or "notas 135, 136 e 137": what a report holds, for the messages.
std::string NomeDocumentos(const std::string& singular, const std::string& plural, const std::vector<double>& numeros);

// The printed mark of a document row: SITUACAO 'I' and the other columns
// given, only when the row is not 'I' yet. False when it was (or there is
// no such row): a document is marked once.
bool MarcaSituacao(db::TDatabase& db, const std::string& tabela, const std::string& chave, double valor,
                   const TParametros& colunas = {});

// The order's invoice-printing date: the server's date.
void DataImpressaoPedido(db::TDatabase& db, double sequencialPedido);

// The receivable titles of the order linked to the invoice (or to no
// invoice) renumbered to the invoice number followed by their part from the
// first "-" (NumeroTitulo); with `semAdiantamento` the advance-payment
// titles keep their numbers. The number of titles renumbered.
int RenumeraTitulos(db::TDatabase& db, double nota, double sequencialPedido, double sequencialNotaSaida,
                    bool semAdiantamento = false);

// An outgoing invoice printed with its number.
struct TNotaImpressa {
  double SequencialNotaSaida = 0.0;
  double SequencialPedido = 0.0;
  double Empresa = 0.0;
  double Nota = 0.0;
  std::optional<std::string> Serie = {};    // SERIE, when the layout sets it
  std::optional<std::string> Especie = {};  // ESPECIE, when the layout sets it
  bool SemAdiantamento = false;
};

// The outgoing invoice's marking: the printed mark with its number (and
// series and kind), then, only when that mark was new, the order's print
// date, the titles renumbered and the number stored as the company's last
// (never lower). Runs in the caller's step; TMarcacoes commits it.
bool MarcaNotaSaida(db::TDatabase& db, const TNotaImpressa& nota, const TSequencia& sequencia = {});

}  // namespace kit
