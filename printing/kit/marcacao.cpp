#include "printing/kit/marcacao.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <random>

#include "framework/U_Concorrencia.h"
#include "platform/db/dbtables.h"
#include "platform/db/end_request_watch.h"
#include "platform/print/printer_output.h"
#include "platform/print/rdprint.h"
#include "platform/print/spool_files.h"
#include "platform/rtl/compose.h"
#include "platform/rtl/hash.h"
#include "platform/rtl/shown_text.h"
#include "platform/ui/dialogs.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/textos.h"

namespace kit {

namespace {

void GravaNumero(db::TDatabase& db, const TDocumentoNumerado& documento, double nota) {
  const int64_t linhas = Executa(db,
                                 {"update " + documento.Tabela + " ", "   set " + documento.Coluna + " = :nota ",
                                  " where " + documento.Chave + " = :documento "},
                                 {{"nota", nota}, {"documento", documento.Valor}});
  if (linhas != 1)
    throw rtl::Exception("O documento " + rtl::FloatToStr(documento.Valor) + " não foi encontrado em " +
                         documento.Tabela + ".");
}

// The number the document keeps, read under the lock: its own when it is
// printed ('I') or, with MantemNumero and unless `soImpressa`, when it holds
// one.
std::optional<double> NumeroGuardado(db::TDatabase& db, const TDocumentoNumerado& d, bool soImpressa) {
  if (d.ColunaSituacao.empty() && !d.MantemNumero) return std::nullopt;
  const std::string situacao = d.ColunaSituacao.empty() ? "null" : d.ColunaSituacao;
  auto q = Abre(
      db, {"select " + situacao + ", " + d.Coluna + " from " + d.Tabela + " ", " where " + d.Chave + " = :documento "},
      {{"documento", d.Valor}});
  if (q->Eof()) return std::nullopt;
  const double numero = q->Fields(1)->IsNull() ? 0.0 : q->Fields(1)->AsFloat();
  if (!d.ColunaSituacao.empty() && kit::MesmoCodigo(q->Fields(0)->AsString(), "I")) return numero;
  if (d.MantemNumero && !soImpressa && numero != 0) return numero;
  return std::nullopt;
}

// A number the user knows the document by: one above 0 (a provisional
// number below it is the registry's own).
rtl::Variant NumeroConhecido(const rtl::Variant& numero) {
  return rtl::VarToFloatDef(numero, 0) > 0 ? numero : rtl::Null;
}

// A text of a record as a notice names it: a record is read back from a
// table others write, so what it holds is shown with its control
// characters escaped and cut to a bound (the notice then still says what
// it says, on one line).
constexpr std::size_t kTrechoMaximo = 160;
std::string Trecho(const std::string& texto) { return rtl::ShownLine(texto, kTrechoMaximo); }

// The document as the user knows it: an invoice by the number it had, a
// return by its code, anything else by its key.
std::string NomeConhecido(const std::string& tabela, const std::string& chave, const rtl::Variant& anterior) {
  const std::string t = rtl::UpperCase(tabela);
  if (t == "QUELM_MAT.NOTA_SAIDA")
    return anterior.IsNull() ? "a nota de código " + Trecho(chave) : "a nota " + rtl::FloatToStr(anterior.AsFloat());
  if (t == "QUELM_VEN.DEVOLUCAO_CLIENTE") return "a devolução " + Trecho(chave);
  return "o documento " + Trecho(chave);
}

rtl::Variant NumeroVinculado(db::TDatabase& db, const TDocumentoNumerado::TVinculo& v) {
  return Valor(db, {"select " + v.Coluna + " from " + v.Tabela + " ", " where " + v.Chave + " = :chave "},
               {{"chave", v.Valor}});
}

// The spool files a record names (quoted, separated by ", "), at most as
// many as one print makes: a record is read back, not trusted; none when
// it is not such a list.
std::optional<std::vector<std::string>> ArquivosDoRegistro(const std::string& lista) {
  constexpr std::size_t kMaximo = 64;
  std::vector<std::string> arquivos;
  for (std::size_t i = 0; i < lista.size();) {
    if (!arquivos.empty()) {
      if (lista.compare(i, 2, ", ") != 0) return std::nullopt;
      i += 2;
    }
    const std::size_t fim = i < lista.size() && lista[i] == '"' ? lista.find('"', i + 1) : std::string::npos;
    if (fim == std::string::npos || arquivos.size() == kMaximo) return std::nullopt;
    arquivos.push_back(lista.substr(i + 1, fim - i - 1));
    i = fim + 1;
  }
  return arquivos;
}

// The company of a document as the database has it, for the record of a
// copy of it alone: an invoice's own, a return's entry invoice's; none for
// a table of another kind.
std::string EmpresaDoDocumento(const std::string& tabela) {
  if (tabela == "QUELM_MAT.NOTA_SAIDA")
    return "(select codigo_empresa from quelm_mat.nota_saida where sequencial_nota_saida = :documento)";
  if (tabela == "QUELM_VEN.DEVOLUCAO_CLIENTE")
    return "(select e.codigo_empresa from quelm_ven.devolucao_cliente d, quelm_mat.nota_entrada e "
           "where d.id_devolucao_cliente = :documento and e.sequencial_nota_entrada = d.sequencial_nota_entrada)";
  return "null";
}

// The files as a record lists them: quoted, ", " between.
std::string Lista(const std::vector<std::string>& arquivos) {
  std::string lista;
  for (const std::string& f : arquivos) lista += (lista.empty() ? "\"" : ", \"") + f + "\"";
  return lista;
}

// The folder this workstation's prints keep their spool files in, as the notices name it.
std::string PastaDeSpool() {
  const std::string pasta = prn::SpoolFolder();
  return pasta.empty() ? rtl::GetTempDir() : pasta;
}

// The folder a record's spool files were kept in, as the notices name it:
// its first file's (the print's temporary folder then), else this
// workstation's.
std::string PastaDoRegistro(const std::string& arquivo) {
  const std::optional<std::vector<std::string>> arquivos = ArquivosDoRegistro(arquivo);
  if (!arquivos || arquivos->empty()) return PastaDeSpool();
  const std::string& primeiro = arquivos->front();
  const std::size_t barra = primeiro.rfind('/');
  if (barra == std::string::npos) return PastaDeSpool();
  return barra == 0 ? "/" : Trecho(primeiro.substr(0, barra));
}

// Where a record is refused from (recusada_em): the workstation and the
// folder its prints examine files in, as they name them, as the column
// keeps them (prn::StoredText: a folder's name is bytes).
std::string OndeRecusa() { return prn::StoredText(prn::SpoolStation() + " " + PastaDeSpool()); }

// The ending signals held back while a print settles its unit, and what its
// session waits for on the server bounded once one waits
// (db::TEndRequestWatch): the signal takes its course soon after, a lock
// held elsewhere or not.
struct TSinaisAdiados {
  rtl::TDeferredSignals sinais;
  db::TEndRequestWatch limite;
};

}  // namespace

std::optional<double> NumeroReservado(db::TDatabase& db, const TDocumentoNumerado& d) {
  const rtl::TStoredReads guardado;  // the kit's own record: nothing of it is printed as a text
  const rtl::Variant v = Valor(db,
                               {"select max(nota) from " + std::string(kTabelaEntrega) + " ",
                                " where tabela_documento = :tabela and valor_documento = :documento ",
                                "   and copia is null "},
                               {{"tabela", rtl::UpperCase(d.Tabela)}, {"documento", d.Valor}});
  if (v.IsNull() || v.IsEmpty()) return std::nullopt;
  return v.AsFloat();
}

double NumeroDaPrevia(db::TDatabase& db, double empresa, const TDocumentoNumerado& documento,
                      const TSequencia& sequencia) {
  if (const std::optional<double> reservado = NumeroReservado(db, documento)) return *reservado;
  return ProximoNumero(db, empresa, sequencia);
}

void RegistraDocumento(double chave, double nota, bool gravada, const std::string& parte, bool impresso,
                       bool incerto, const std::string& guardado) {
  prn::TPrintRun* execucao = prn::TPrintRun::Current();
  if (execucao == nullptr) return;
  {
    // What the run would tell changes in one step.
    rtl::TDeferredSignals sinais;
    std::erase_if(execucao->Documents,
                  [&](const prn::TPrintRun::TDocument& d) { return d.Key == chave && d.Part == parte; });
    execucao->Documents.push_back({chave, nota, gravada, parte, impresso, incerto, guardado});
  }
  execucao->Settled();
}

namespace {

// The session's lock wait (the server's lock_timeout), in milliseconds: read
// as the number the server keeps, not as it shows it ("1d", "2min").
int EsperaDaSessao(db::TDatabase& db) {
  const double ms =
      rtl::VarToFloatDef(Valor(db, {"select to_number(setting) from pg_settings where name = 'lock_timeout'"}), 0.0);
  return ms <= 0 ? db::kDefaultLockWaitMs : static_cast<int>(std::min<double>(ms, db::kMaxLockWaitMs));
}

std::string NovaEntrega() {
  static const char kHex[] = "0123456789abcdef";
  std::random_device aleatorio;
  std::string s;
  for (int i = 0; i < 32; ++i) s += kHex[aleatorio() % 16];
  return s;
}

}  // namespace

const char* const kTabelaEntrega = "QUELM_MAT.NOTA_SAIDA_ENTREGA";

// The records in the order they were numbered, ties broken by their key.
constexpr const char* kOrdemDosRegistros = "nota, entrega, tabela_documento, valor_documento";

// Where the lock of a copy to the port is held while it runs.
double IdEntrega(const std::string& entrega) {
  return 1070000000.0 + static_cast<double>(rtl::Fnv1a(entrega) % 3000000u);
}

namespace {

// The lock of a copy to the port taken at once: false while another
// session's copy holds it.
bool TomaCopia(db::TDatabase& db, const std::string& entrega) {
  return rtl::VarToFloatDef(
             Valor(db, {"select dbms_lock.request(:id, 6, 0, 0) from dual"}, {{"id", IdEntrega(entrega)}}), -1) == 0;
}

}  // namespace

double IdSerie(const std::string& tabela, double empresa) {
  return 1000000000.0 + static_cast<double>(rtl::Fnv1a(rtl::UpperCase(tabela)) % 70) * 1000000.0 +
         std::fmod(std::fabs(std::trunc(empresa)), 1000000.0);
}

TMarcacoes::~TMarcacoes() { Desfaz(); }

void TMarcacoes::Abre() {
  if (trabalho_) return;
  if (db_.InTransaction()) throw rtl::Exception(kTransacaoAberta);
  trabalho_.emplace(db_);
  if (series_.empty()) numeros_.clear();
}

void TMarcacoes::Desfaz() {
  pendentes_.clear();
  bloqueadas_.clear();
  numerados_.clear();
  reservas_.clear();
  reimpressos_.clear();
  sequencias_.clear();
  levados_.clear();
  tabela_ = false;
  inicio_.reset();
  liquidar_.clear();
  // The guard's rollback never raises: the error on its way is the one to tell.
  trabalho_.reset();
  // The lock of the unit's record, when no copy to a port took it over: its
  // last write to the record is behind it.
  if (copiaBloqueada_) Libera(entrega_);
  entrega_.clear();
  arquivos_.clear();
  copiaBloqueada_ = false;
  for (auto i = series_.rbegin(); i != series_.rend(); ++i) {
    try {
      Valor(db_, {"select dbms_lock.release(:id) from dual"}, {{"id", IdSerie(i->first, i->second)}});
    } catch (...) {
      // the session is gone, and its locks with it
    }
  }
  if (!series_.empty()) retencao_ = std::chrono::steady_clock::now() - concedida_;
  series_.clear();
}

void TMarcacoes::Descarta() { Desfaz(); }

void TMarcacoes::Documentos(std::string singular, std::string plural, const std::vector<double>& numeros) {
  documentos_ = NomeDocumentos(singular, plural, numeros);
  singular_ = std::move(singular);
  plural_ = std::move(plural);
}

std::string TMarcacoes::Nomes() const { return documentos_.empty() ? "o relatório" : documentos_; }

std::string TMarcacoes::NomesImpressos() const {
  if (!numeros_.empty() && !singular_.empty()) return NomeDocumentos(singular_, plural_, numeros_);
  return Nomes();
}

// One wait for the company's series, within what is left of the lock wait
// of the unit's first wait.
void TMarcacoes::TomaSerie(double empresa, const TSequencia& s) {
  for (const auto& [tabela, e] : series_)
    if (tabela == rtl::UpperCase(s.Tabela) && e == empresa) return;
  const auto agora = std::chrono::steady_clock::now();
  if (!inicio_) {
    inicio_ = agora;
    esperaMs_ = EsperaDaSessao(db_);
  }
  const auto passou = std::chrono::duration_cast<std::chrono::milliseconds>(agora - *inicio_).count();
  const double resta = std::max<double>(1.0, static_cast<double>(esperaMs_ - passou));
  const rtl::Variant r = Valor(db_, {"select dbms_lock.request(:id, 6, :espera, 0) from dual"},
                               {{"id", IdSerie(s.Tabela, empresa)}, {"espera", resta / 1000.0}});
  const double resultado = rtl::VarToFloatDef(r, -1);
  if (resultado == 1)
    throw EImpressaoRecusada(MensagemImpressaoEmUso(empresa, Nomes()), 54,
                             "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired");
  if (resultado != 0 && resultado != 4)
    throw rtl::Exception("A série de notas da empresa " + rtl::FloatToStr(empresa) + " não pôde ser reservada.");
  if (resultado != 0) return;
  if (series_.empty()) concedida_ = std::chrono::steady_clock::now();
  series_.emplace_back(rtl::UpperCase(s.Tabela), empresa);
}

// The row locks after the series wait only what is left of the lock wait.
// `inteira`: the next statement as a whole too (it may wait behind several
// sessions in turn, each wait as long as the lock wait allows).
void TMarcacoes::AjustaEspera(bool inteira) {
  if (!inicio_) return;
  const auto passou =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - *inicio_).count();
  const long long resta = std::max<long long>(1, esperaMs_ - passou);
  Valor(db_, {"select set_config('lock_timeout', :espera, 'true') from dual"},
        {{"espera", std::to_string(resta) + "ms"}});
  if (inteira)
    Valor(db_, {"select set_config('statement_timeout', :espera, 'true') from dual"},
          {{"espera", std::to_string(resta) + "ms"}});
}

// The prints of the company whose session ended while their numbers were
// in delivery, or while their report was copied to its port: told once to
// the user, each as what its record names is (examined first: a spool file
// of ours here, one kept on another workstation, or what no print takes).
// A print still running (its session's lock, or VidaSemSessao) is told
// nothing, or, on another workstation before its deadline, told as one
// that may still be printing.
// A record refused from this workstation and folder is read no more; one
// made needless is settled here when its files are this workstation's,
// silently (another workstation's are not read).
void TMarcacoes::Pendencias(double empresa, const TSequencia& s, bool etiqueta) {
  // Each part a range of one index: those not told, those refused from
  // another workstation or folder (on either side of this one's), this
  // workstation's needless ones.
  const std::string daSerie = " where tabela_sequencia = :tabela and codigo_empresa = :empresa ";
  const std::string naoAvisada = "   and avisada is null and superada is null ";
  const std::vector<std::vector<std::string>> partes = {
      {daSerie, naoAvisada, "   and recusada is null "},
      {daSerie, naoAvisada, "   and recusada is not null and recusada_em < :onde "},
      {daSerie, naoAvisada, "   and recusada is not null and recusada_em > :onde "},
      {daSerie, "   and superada is not null and (estacao = :estacao or estacao is null) ",
       "   and (recusada is null or recusada_em < :onde or recusada_em > :onde) "},
  };
  const TParametros parametros = {{"tabela", rtl::UpperCase(s.Tabela)},
                                  {"empresa", empresa},
                                  {"onde", OndeRecusa()},
                                  {"estacao", prn::SpoolStation()}};
  const std::vector<TRegistro> pendencias = RegistrosUnidos(partes, parametros, etiqueta, kOrdemDosRegistros);
  if (pendencias.empty()) return;
  // The locks read between two reads of the records: a print takes its lock
  // before its record is kept and frees it only after its last write to
  // it, so a record read on both sides of a free lock is a print's that
  // has ended.
  const std::set<double> vivas = EntregasVivas();
  const std::set<TChave> lidas = ChavesUnidas(partes, parametros, etiqueta);
  std::vector<TRegistro> liquidar;  // settled together, once all are read
  for (const TRegistro& p : pendencias) {
    if (lidas.count(Chave(p)) == 0 || Tomado(p)) continue;
    if (vivas.count(IdEntrega(p.Entrega)) != 0) continue;
    if (const TVida vida = VidaSemSessao(p); vida != TVida::Morta) {
      if (vida == TVida::TalvezViva && !p.Superada) talvez_.push_back({empresa, p.Nota, p.Estacao, p.Prazo});
      // What the print could not write: its record removed, its copy done.
      if (vida == TVida::Concluida) Liquida(p);
      continue;
    }
    if (p.Superada) {
      liquidar.push_back(p);
      continue;
    }
    if (p.Porta.empty() && !p.Copia) {
      avisos_.push_back({MensagemImpressaoInterrompida(empresa, p.Nota, NomeConhecido(p.Tabela, p.Documento, p.Anterior)),
                         p.Entrega, p.Tabela, p.Documento});
      avisados_.insert(Chave(p));
      continue;
    }
    std::vector<std::string> presentes;
    if (const std::string recusados = Recusados(p, &presentes); !recusados.empty()) {
      Recusa(p, recusados);
      continue;
    }
    if (p.Porta.empty()) {
      // A reprint that died before its copy began: nothing went, nothing to
      // tell; its spool file goes, then its record.
      liquidar.push_back(p);
      continue;
    }
    TAviso aviso{{}, p.Entrega, p.Tabela, p.Documento, TTipoAviso::Aviso, p.Nota};
    aviso.Linha = p.Linha;
    if (!p.DestaEstacao()) {
      aviso.Mensagem = MensagemImpressaoNaoEnviadaOutraEstacao(empresa, p.Nota, Trecho(p.Porta), Trecho(p.Arquivo),
                                                               Trecho(p.Estacao));
      aviso.Tipo = TTipoAviso::OutraEstacao;
      aviso.Empresa = empresa;
      aviso.Estacao = p.Estacao;
    } else if (presentes.empty()) {
      aviso.Mensagem = MensagemImpressaoNaoEnviadaSemArquivo(empresa, p.Nota, Trecho(p.Porta), PastaDoRegistro(p.Arquivo));
    } else {
      aviso.Mensagem = MensagemImpressaoNaoEnviada(empresa, p.Nota, Trecho(p.Porta), Lista(presentes));
    }
    avisos_.push_back(std::move(aviso));
    avisados_.insert(Chave(p));
  }
  Liquida(liquidar);
}

std::set<double> TMarcacoes::EntregasVivas() {
  std::set<double> vivas;
  auto q = kit::Abre(db_, {"select cast(objid as bigint) from pg_locks ",
                           " where locktype = 'advisory' and granted and classid = 0 and objsubid = 1 ",
                           "   and database = (select oid from pg_database where datname = current_database()) "});
  for (; !q->Eof(); q->Next()) vivas.insert(q->Fields(0)->AsFloat());
  return vivas;
}

bool TMarcacoes::Tomado(const TRegistro& r) const {
  const TChave chave = Chave(r);
  return avisados_.count(chave) != 0 || recusados_.count(chave) != 0;
}

void TMarcacoes::Esquece(const TRegistro& r) {
  if (avisados_.erase(Chave(r)) == 0) return;
  std::erase_if(avisos_, [&](const TAviso& a) {
    return a.Tipo != TTipoAviso::Recusa && a.Entrega == r.Entrega && a.Tabela == r.Tabela &&
           a.Documento == r.Documento;
  });
}

void TMarcacoes::Mostra(const std::string& mensagem) {
  ui::MessageDlg(mensagem, ui::TMsgDlgType::mtWarning, ui::mbOK);
  if (prn::TPrintRun* execucao = prn::TPrintRun::Current()) {
    {
      rtl::TDeferredSignals sinais;
      execucao->Notices.push_back(mensagem);
    }
    execucao->Settled();
  }
}

// Once shown, a notice's record is told: an interrupted print's number stays
// with its document until a print settles it; an interrupted copy's record
// keeps its spool file until the document is printed again. The copies kept
// on another workstation are told together for each company and
// workstation (past ten workstations, the rest as one count:
// AvisaOutrasEstacoes), and the records refused together: the one's own
// notice, or the count of them all.
void TMarcacoes::Avisa() {
  AvisaTalvez();
  std::vector<TAviso> avisos = std::move(avisos_);
  avisos_.clear();
  avisados_.clear();
  recusados_.clear();
  std::vector<const TAviso*> recusas;
  std::vector<std::vector<const TAviso*>> outras;  // by company and workstation, in the order they came
  std::map<std::pair<double, std::string>, std::size_t> estacoes;
  for (const TAviso& aviso : avisos) {
    if (aviso.Tipo == TTipoAviso::Recusa) {
      recusas.push_back(&aviso);
      continue;
    }
    if (aviso.Tipo == TTipoAviso::OutraEstacao) {
      const auto [e, nova] = estacoes.emplace(std::make_pair(aviso.Empresa, aviso.Estacao), outras.size());
      if (nova) outras.emplace_back();
      outras[e->second].push_back(&aviso);
      continue;
    }
    Mostra(aviso.Mensagem);
    Marca({&aviso}, "avisada = 'S'");
  }
  AvisaOutrasEstacoes(outras);
  if (recusas.empty()) return;
  Mostra(recusas.size() == 1
             ? MensagemArquivoRecusado(recusas.front()->Nota, Trecho(recusas.front()->Arquivos), PastaDeSpool())
             : MensagemArquivosRecusados(recusas.size(), PastaDeSpool()));
  Marca(recusas, "recusada = 'S', recusada_em = :onde", {{"onde", OndeRecusa()}});
}

// The prints of other workstations that may still be printing, one notice
// for each company: the later deadline is the one to wait for. Never marked:
// once the deadline has passed, the next print tells the record as what it is.
void TMarcacoes::AvisaTalvez() {
  std::vector<TTalvez> talvez = std::move(talvez_);
  talvez_.clear();
  std::map<double, std::vector<const TTalvez*>> porEmpresa;
  for (const TTalvez& t : talvez) porEmpresa[t.Empresa].push_back(&t);
  for (const auto& [empresa, grupo] : porEmpresa) {
    const auto [menor, maior] = std::minmax_element(
        grupo.begin(), grupo.end(), [](const TTalvez* a, const TTalvez* b) { return a->Nota < b->Nota; });
    const auto ultimo = std::max_element(grupo.begin(), grupo.end(),
                                         [](const TTalvez* a, const TTalvez* b) { return a->Prazo < b->Prazo; });
    Mostra(grupo.size() == 1
               ? MensagemImpressaoTalvezEmAndamento(empresa, grupo.front()->Nota, Trecho(grupo.front()->Estacao),
                                                    Trecho((*ultimo)->Prazo))
               : MensagemImpressoesTalvezEmAndamento(empresa, grupo.size(), (*menor)->Nota, (*maior)->Nota,
                                                     Trecho((*ultimo)->Prazo)));
  }
}

namespace {

// The workstations whose copies a print tells one by one; those past them
// are told together, as one count for each company.
constexpr std::size_t kEstacoesAvisadas = 10;

// The lowest and highest numbers of the notices.
template <class C>
std::pair<double, double> Numeros(const C& avisos) {
  double menor = 0, maior = 0;
  for (auto a = avisos.begin(); a != avisos.end(); ++a) {
    if (a == avisos.begin() || (*a)->Nota < menor) menor = (*a)->Nota;
    if (a == avisos.begin() || (*a)->Nota > maior) maior = (*a)->Nota;
  }
  return {menor, maior};
}

}  // namespace

// Each workstation's copies (`outras`, one group for each company and
// workstation) told together, its one notice or its count, each marked told
// once shown; past kEstacoesAvisadas, the first of them each so and the
// rest of each company's as one count, so that copies of thousands of
// workstations give a few dialogs.
void TMarcacoes::AvisaOutrasEstacoes(const std::vector<std::vector<const TAviso*>>& outras) {
  const std::size_t avulsas = outras.size() <= kEstacoesAvisadas ? outras.size() : kEstacoesAvisadas - 1;
  for (std::size_t i = 0; i < avulsas; ++i) {
    const std::vector<const TAviso*>& grupo = outras[i];
    if (grupo.size() == 1) {
      Mostra(grupo.front()->Mensagem);
    } else {
      const auto [menor, maior] = Numeros(grupo);
      Mostra(MensagemImpressoesNaoEnviadasOutraEstacao(grupo.front()->Empresa, grupo.size(),
                                                       Trecho(grupo.front()->Estacao), menor, maior));
    }
    Marca(grupo, "avisada = 'S'");
  }
  // The rest by company, in the order they came.
  std::vector<std::pair<std::vector<const TAviso*>, std::size_t>> resto;  // the notices, their workstations
  for (std::size_t i = avulsas; i < outras.size(); ++i) {
    const double empresa = outras[i].front()->Empresa;
    auto e =
        std::find_if(resto.begin(), resto.end(), [&](const auto& r) { return r.first.front()->Empresa == empresa; });
    if (e == resto.end()) e = resto.insert(resto.end(), {{}, 0});
    e->first.insert(e->first.end(), outras[i].begin(), outras[i].end());
    ++e->second;
  }
  for (const auto& [avisos, estacoes] : resto) {
    const auto [menor, maior] = Numeros(avisos);
    Mostra(MensagemImpressoesNaoEnviadasOutrasEstacoes(avisos.front()->Empresa, avisos.size(), estacoes, menor, maior));
    Marca(avisos, "avisada = 'S'");
  }
}

namespace {

// The texts as one array literal of the server's: each quoted, a quote and
// a backslash escaped (a record's key is read back from a table others
// write: any text goes through whole).
std::string ArrayDeTextos(const std::vector<std::string>& textos) {
  std::string a = "{";
  for (const std::string& t : textos) {
    if (a.size() > 1) a += ',';
    a += '"';
    for (char c : t) {
      if (c == '"' || c == '\\') a += '\\';
      a += c;
    }
    a += '"';
  }
  return a + "}";
}

// The statement `inicio` (an update with its set clause, or a delete) on
// the records of `chaves` that `onde` picks (a condition followed by "and",
// or nothing), in one statement whatever their number: the keys go as
// three arrays, each key as the server wrote it. The rows it touched.
// A record's key (TMarcacoes::TChave): entrega, tabela_documento, valor_documento.
using TChaveRegistro = std::tuple<std::string, std::string, std::string>;
int64_t PorChaves(db::TDatabase& db, const std::string& inicio, const std::vector<TChaveRegistro>& chaves,
                  const std::string& onde = {}, const TParametros& valores = {}) {
  if (chaves.empty()) return 0;
  std::vector<std::string> entregas, tabelas, documentos;
  for (const auto& [entrega, tabela, documento] : chaves) {
    entregas.push_back(entrega);
    tabelas.push_back(tabela);
    documentos.push_back(documento);
  }
  TParametros parametros = valores;
  parametros.emplace_back("entregas", ArrayDeTextos(entregas));
  parametros.emplace_back("tabelas", ArrayDeTextos(tabelas));
  parametros.emplace_back("documentos", ArrayDeTextos(documentos));
  return Executa(db,
                 {inicio + " ", " where " + onde, " (entrega, tabela_documento, valor_documento) in ",
                  "       (select * from unnest(cast(:entregas as varchar[]), cast(:tabelas as varchar[]), ",
                  "                             cast(:documentos as numeric[]))) "},
                 parametros);
}

}  // namespace

// In one statement, whatever their number: the keys go as three arrays.
// Each row is looked for first where it stood when read, its keys checked
// there; one that moved since (or a record read without its row) is found
// by its keys alone, in a second statement.
void TMarcacoes::Marca(const std::vector<const TAviso*>& avisos, const std::string& marca,
                       const TParametros& valores) noexcept {
  if (avisos.empty()) return;
  std::vector<TChave> chaves;
  std::vector<std::string> linhas;
  for (const TAviso* a : avisos) {
    chaves.emplace_back(a->Entrega, a->Tabela, a->Documento);
    if (!a->Linha.empty()) linhas.push_back(a->Linha);
  }
  const std::string inicio = "update " + std::string(kTabelaEntrega) + " set " + marca;
  try {
    if (linhas.size() == avisos.size()) {
      TParametros porLinha = valores;
      porLinha.emplace_back("linhas", ArrayDeTextos(linhas));
      if (PorChaves(db_, inicio, chaves, "ctid = any(cast(:linhas as tid[])) and ", porLinha) ==
          static_cast<int64_t>(avisos.size()))
        return;
    }
    PorChaves(db_, inicio, chaves, {}, valores);
  } catch (...) {
    // The server is out of reach: the records are told again by the next print.
  }
}

void TMarcacoes::AvisaSemFalhar() noexcept {
  try {
    Avisa();
  } catch (...) {
    // the print's own outcome is the one to tell
  }
}

// The company's last number before the unit's first draw for it.
void TMarcacoes::Sequencia(double empresa, const TSequencia& s) {
  const auto chave = std::make_pair(rtl::UpperCase(s.Tabela), empresa);
  if (sequencias_.count(chave) != 0) return;
  const rtl::Variant antes =
      Valor(db_, {"select " + s.Coluna + " from " + s.Tabela + " ", " where " + s.Chave + " = :empresa "},
            {{"empresa", empresa}});
  sequencias_[chave] = {s, antes, antes};
}

void TMarcacoes::GravaUltimo(double empresa, const TSequencia& s, double nota, bool nuncaMenor) {
  Sequencia(empresa, s);
  const int64_t linhas =
      Executa(db_,
              {"update " + s.Tabela + " ", "   set " + s.Coluna + " = :nota ", " where " + s.Chave + " = :empresa ",
               nuncaMenor ? "   and (" + s.Coluna + " is null or " + s.Coluna + " < :nota) " : std::string()},
              {{"nota", nota}, {"empresa", empresa}});
  if (linhas > 0) sequencias_[std::make_pair(rtl::UpperCase(s.Tabela), empresa)].Ultimo = nota;
}

// A key whose lock another session holds (another print's, the same by
// chance) is drawn again: a record is only ever under its own print's lock.
void TMarcacoes::NovaEntregaBloqueada() {
  for (int i = 0; i < 8 && !copiaBloqueada_; ++i) {
    entrega_ = NovaEntrega();
    copiaBloqueada_ = TomaCopia(db_, entrega_);
  }
  // Taken before the record is kept, as the session's lock is.
  if (copiaBloqueada_ && vida_.Key() != entrega_) vida_.Take(entrega_);
}

// What a print whose session went writes in its sign of life once its copy
// to the port is done.
constexpr std::string_view kCopiaFeita = "copia feita";

double TMarcacoes::PrazoEmDias() {
  const prn::TPrintSettings& p = prn::PrintSettings();
  return (static_cast<double>(std::max(p.SpoolerTimeoutMs, 0)) + static_cast<double>(std::max(p.PortWaitMs, 0))) /
         86400000.0;
}

// The numbers drawn, recorded as in delivery and committed with them, under
// the lock of the print's record (held until its last write to it).
void TMarcacoes::Reserva() {
  NovaEntregaBloqueada();
  for (const TReserva& r : reservas_)
    Executa(db_,
            {"insert into " + std::string(kTabelaEntrega) + " ",
             "  (entrega, tabela_sequencia, codigo_empresa, tabela_documento, valor_documento, nota, nota_anterior, ",
             "   data_entrega, estacao, prazo) ",
             "values (:entrega, :sequencia, :empresa, :tabela, :documento, :nota, :anterior, sysdate, :estacao, ",
             "        sysdate + cast(:prazo as numeric)) "},
            {{"entrega", entrega_},
             {"prazo", PrazoEmDias()},
             {"estacao", prn::SpoolStation()},
             {"sequencia", rtl::UpperCase(r.Sequencia.Tabela)},
             {"empresa", r.Empresa},
             {"tabela", rtl::UpperCase(r.Documento.Tabela)},
             {"documento", r.Documento.Valor},
             {"nota", r.Nota},
             {"anterior", NumeroConhecido(r.Anterior)}});
  trabalho_->Commit();
  trabalho_.reset();
}

// Before a spool file is made: its record, committed, names it, under the
// lock of the print's copy (held until the copy is done or told). The
// unit's writes, when they wait in its transaction, are undone and made
// again once the port is reached; a unit that reserved no number records
// each of its documents as a copy alone (copia 'S'), with the number it
// prints with.
void TMarcacoes::RegistraArquivo(const std::string& arquivo) {
  if (entrega_.empty())
    NovaEntregaBloqueada();
  else if (!copiaBloqueada_ && (copiaBloqueada_ = TomaCopia(db_, entrega_)))
    vida_.Take(entrega_);
  trabalho_.reset();
  // Outside a transaction of the unit's own the record would not outlive a
  // failure of the host's.
  if (db_.InTransaction()) throw rtl::Exception(kTransacaoAberta);
  const bool primeiro = arquivos_.empty();
  arquivos_ += (primeiro ? "\"" : ", \"") + arquivo + "\"";
  db::TTransactionGuard registro(db_);
  if (primeiro) {
    std::vector<std::pair<std::string, double>> reservados;
    for (const TReserva& r : reservas_) reservados.emplace_back(rtl::UpperCase(r.Documento.Tabela), r.Documento.Valor);
    // Under the document's company and series (one the unit did not number:
    // its company as the database has it, the company's invoice series), so
    // that the company's next print tells a copy that died.
    auto copiaDe = [&](const std::string& tabela, double chave, double nota, std::optional<double> empresa,
                       const std::string& sequencia) {
      const std::pair<std::string, double> d{rtl::UpperCase(tabela), chave};
      if (std::find(reservados.begin(), reservados.end(), d) != reservados.end()) return;
      reservados.push_back(d);
      TParametros parametros = {{"entrega", entrega_},
                                {"estacao", prn::SpoolStation()},
                                {"sequencia", rtl::UpperCase(sequencia)},
                                {"tabela", d.first},
                                {"documento", chave},
                                {"nota", nota},
                                {"prazo", PrazoEmDias()}};
      if (empresa) parametros.emplace_back("empresa", *empresa);
      Executa(db_,
              {"insert into " + std::string(kTabelaEntrega) + " ",
               "  (entrega, tabela_sequencia, codigo_empresa, tabela_documento, valor_documento, nota, data_entrega, ",
               "   copia, estacao, prazo) ",
               "values (:entrega, :sequencia, " + (empresa ? std::string(":empresa") : EmpresaDoDocumento(d.first)) +
                   ", :tabela, :documento, :nota, sysdate, 'S', :estacao, sysdate + cast(:prazo as numeric)) "},
              parametros);
    };
    for (const TReimpresso& r : reimpressos_) copiaDe(r.Tabela, r.Chave, r.Nota, r.Empresa, r.Sequencia);
    for (const TLevado& l : levados_) copiaDe(l.Tabela, l.Chave, l.Nota, std::nullopt, TSequencia{}.Tabela);
  }
  Executa(db_, {"update " + std::string(kTabelaEntrega) + " set arquivo = :arquivo where entrega = :entrega "},
          {{"arquivo", prn::StoredText(arquivos_)}, {"entrega", entrega_}});
  registro.Commit();
}

// The record of a copy that never began, for a unit that reserved nothing.
void TMarcacoes::DescartaRegistro() noexcept {
  if (arquivos_.empty()) return;
  try {
    Executa(db_, {"delete from " + std::string(kTabelaEntrega) + " where entrega = :entrega "},
            {{"entrega", entrega_}});
  } catch (...) {
    // The server is out of reach: the next print of the documents settles the record.
  }
}

// A delivery that failed gives its numbers back, under the series still
// held: each document's number and each company's last as they were.
void TMarcacoes::Devolve() noexcept {
  try {
    db::TTransactionGuard devolucao(db_);
    for (auto r = reservas_.rbegin(); r != reservas_.rend(); ++r) {
      Executa(db_,
              {"update " + r->Documento.Tabela + " ", "   set " + r->Documento.Coluna + " = :nota ",
               " where " + r->Documento.Chave + " = :documento "},
              {{"nota", r->Anterior}, {"documento", r->Documento.Valor}});
      if (const auto& v = r->Documento.Vinculo)
        Executa(db_,
                {"update " + v->Tabela + " ", "   set " + v->Coluna + " = :nota ", " where " + v->Chave + " = :chave "},
                {{"nota", r->AnteriorVinculo}, {"chave", v->Valor}});
    }
    // Only where the company's last is still the unit's own: a number stored
    // meanwhile outside the series stays.
    for (const auto& [chave, a] : sequencias_) {
      if (a.Ultimo.IsNull() || a.Ultimo.IsEmpty()) continue;
      const TSequencia& s = a.Sequencia;
      Executa(db_,
              {"update " + s.Tabela + " ", "   set " + s.Coluna + " = :nota ", " where " + s.Chave + " = :empresa ",
               "   and " + s.Coluna + " = :ultimo "},
              {{"nota", a.Numero}, {"empresa", chave.second}, {"ultimo", a.Ultimo}});
    }
    Executa(db_, {"delete from " + std::string(kTabelaEntrega) + " where entrega = :entrega "}, {{"entrega", entrega_}});
    devolucao.Commit();
  } catch (...) {
    // The server is out of reach: the record stays, so the numbers stay
    // with their documents and the next print names them; the delivery's
    // own error is the one to tell.
    reservasNaoDevolvidas_ = true;
  }
}

void TMarcacoes::LancaComo(const std::exception& erro, std::string mensagem) {
  if (const auto* servidor = dynamic_cast<const db::EDBEngineError*>(&erro))
    throw EImpressaoRecusada(std::move(mensagem), servidor->ErrorCode, servidor->ServerMessage);
  throw rtl::Exception(std::move(mensagem));
}

void TMarcacoes::Relanca(std::exception_ptr erro) {
  try {
    std::rethrow_exception(erro);
  } catch (const EImpressaoRecusada&) {
    throw;  // told already
  } catch (const std::exception& e) {
    const std::string mensagem = MensagemConcorrenciaImpressao(e, Nomes());
    if (!mensagem.empty()) LancaComo(e, mensagem);
    throw;
  }
}

template <class F>
auto TMarcacoes::Protegido(F passo) -> decltype(passo()) {
  try {
    return passo();
  } catch (...) {
    Desfaz();
    Relanca(std::current_exception());
  }
}

void TMarcacoes::Bloqueia(std::vector<double> empresas, const TSequencia& s) {
  Protegido([&] {
    Abre();
    std::sort(empresas.begin(), empresas.end());
    empresas.erase(std::unique(empresas.begin(), empresas.end()), empresas.end());
    std::erase_if(empresas, [this](double e) { return bloqueadas_.count(e) > 0; });
    if (empresas.empty()) return;
    // The series first, one wait each, in company order.
    for (double e : empresas) TomaSerie(e, s);
    AjustaEspera(false);
    if (!tabela_) {
      // A company without its row has nothing to lock: the table is taken
      // then, before any row, as the only lock of the unit.
      for (double e : empresas) {
        const rtl::Variant linhas =
            Valor(db_, {"select count(*) from " + s.Tabela + " where " + s.Chave + " = :empresa "}, {{"empresa", e}});
        if (rtl::VarToFloatDef(linhas, 0) == 0) tabela_ = true;
      }
      // Each lock within what is left of the print's lock wait, as a whole:
      // behind sessions that hold the rows outside the series one after
      // another, the print still waits no longer than its lock wait.
      const rtl::Variant limite = Valor(db_, {"select current_setting('statement_timeout') from dual"});
      for (double e : empresas) {
        try {
          AjustaEspera(true);
          if (tabela_)
            Executa(db_, {"Begin ", "lock table " + s.Tabela + " in exclusive mode; ", "End; "});
          else
            Executa(db_,
                    {"select " + s.Chave + " from " + s.Tabela + " ", " where " + s.Chave + " = :empresa ",
                     "   for update "},
                    {{"empresa", e}});
        } catch (const std::exception& erro) {
          if (db::IsLockTimeout(erro)) LancaComo(erro, MensagemImpressaoEmUso(e, Nomes()));
          const auto* servidor = dynamic_cast<const db::EDBEngineError*>(&erro);
          if (servidor == nullptr || servidor->ErrorCode != 1013) throw;
          // The statement's bound: a lock wait all the same.
          throw EImpressaoRecusada(MensagemImpressaoEmUso(e, Nomes()), 54,
                                   "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired");
        }
        if (tabela_) break;
      }
      Valor(db_, {"select set_config('statement_timeout', :limite, 'true') from dual"}, {{"limite", limite}});
    }
    for (double e : empresas) {
      Pendencias(e, s);
      bloqueadas_.insert(e);
    }
  });
}

TNumero TMarcacoes::NumeraCom(double empresa, const TDocumentoNumerado& documento, const TSequencia& s,
                              const std::function<double()>& numero, bool grava) {
  Bloqueia({empresa}, s);
  return Protegido([&] {
    const std::pair<std::string, double> chave{documento.Tabela, documento.Valor};
    if (auto i = numerados_.find(chave); i != numerados_.end()) return TNumero{i->second, false};
    // A print that died in delivery left its number with the document: a
    // number it keeps only until this print settles it.
    const std::optional<double> emEntrega = NumeroReservado(db_, documento);
    if (emEntrega && ReservaEmCurso(documento))
      throw EImpressaoRecusada(MensagemImpressaoEmUso(empresa, Nomes()), 54,
                               "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired");
    if (const std::optional<double> guardado = NumeroGuardado(db_, documento, emEntrega.has_value())) {
      numeros_.push_back(*guardado);
      reimpressos_.push_back({documento.Tabela, documento.Valor, *guardado, empresa, s.Tabela});
      return TNumero{*guardado, true};
    }
    if (!grava) {
      // The host's number: the marking writes it; nothing is reserved.
      const double nota = numero();
      numerados_[chave] = nota;
      numeros_.push_back(nota);
      return TNumero{nota, false};
    }
    TReserva reserva{empresa, s, documento, {}, {}, 0.0};
    reserva.Anterior = Valor(db_, {"select " + documento.Coluna + " from " + documento.Tabela + " ",
                                   " where " + documento.Chave + " = :documento "},
                             {{"documento", documento.Valor}});
    if (documento.Vinculo) reserva.AnteriorVinculo = NumeroVinculado(db_, *documento.Vinculo);
    const double nota = emEntrega ? *emEntrega : numero();
    GravaNumero(db_, documento, nota);
    reserva.Nota = nota;
    reservas_.push_back(std::move(reserva));
    numerados_[chave] = nota;
    numeros_.push_back(nota);
    return TNumero{nota, false};
  });
}

TNumero TMarcacoes::Numera(double empresa, const TDocumentoNumerado& documento, const TSequencia& s) {
  return NumeraCom(empresa, documento, s, [&] {
    const double nota = ProximoNumero(db_, empresa, s);
    GravaUltimo(empresa, s, nota, false);
    return nota;
  });
}

TNumero TMarcacoes::NumeraPropria(double empresa, const std::vector<std::string>& maximo, const TParametros& parametros,
                                  const TDocumentoNumerado& documento, const TSequencia& s) {
  return NumeraCom(empresa, documento, s, [&] {
    const rtl::Variant v = Valor(db_, maximo, parametros);
    return v.IsNull() || v.IsEmpty() ? 0.0 : v.AsFloat();
  });
}

TNumero TMarcacoes::NumeraDado(double empresa, double nota, const TDocumentoNumerado& documento, const TSequencia& s,
                               bool reserva) {
  return NumeraCom(
      empresa, documento, s,
      [&] {
        if (reserva) GravaUltimo(empresa, s, nota, true);
        return nota;
      },
      reserva);
}

void TMarcacoes::Leva(double chave, double nota, bool impressa, const std::string& tabela) {
  levados_.push_back({chave, nota, impressa, tabela});
}

void ForaDaUnidade(const std::function<void()>& passos, const std::string& documentos) {
  try {
    passos();
  } catch (const EImpressaoRecusada&) {
    throw;
  } catch (const std::exception& e) {
    const std::string mensagem = MensagemConcorrenciaImpressao(e, documentos);
    if (mensagem.empty()) throw;
    if (const auto* servidor = dynamic_cast<const db::EDBEngineError*>(&e))
      throw EImpressaoRecusada(mensagem, servidor->ErrorCode, servidor->ServerMessage);
    throw rtl::Exception(mensagem);
  }
}

bool Entregue(const prn::TRDprint& report, bool daPreview) {
  if (report.Reports().empty()) return false;
  const prn::TReport& r = report.Reports().back();
  return r.Printed && (daPreview || !r.Previewed);
}

namespace {

// What the run tells of its documents `chaves` (each whole, not a piece)
// changed in one step by `muda`.
void MudaDocumentos(const std::vector<double>& chaves, const std::function<void(prn::TPrintRun::TDocument&)>& muda) {
  prn::TPrintRun* execucao = prn::TPrintRun::Current();
  if (execucao == nullptr) return;
  {
    rtl::TDeferredSignals sinais;
    for (prn::TPrintRun::TDocument& d : execucao->Documents)
      if (std::find(chaves.begin(), chaves.end(), d.Key) != chaves.end() && d.Part.empty()) muda(d);
  }
  execucao->Settled();
}

// The run's documents `chaves`, printed and not stored, their numbers kept
// for them (their print's session gone).
void NumeroGuardado(const std::vector<double>& chaves) {
  MudaDocumentos(chaves, [](prn::TPrintRun::TDocument& d) { d.NumberKept = true; });
}

// The run's documents `chaves`, stored as printed, with their report kept
// in the spool files `guardado` (none: delivered).
void Guarda(const std::vector<double>& chaves, const std::string& guardado) {
  MudaDocumentos(chaves, [&](prn::TPrintRun::TDocument& d) { d.Kept = guardado; });
}

}  // namespace

void TMarcacoes::Adiciona(TMarca marca) {
  pendentes_.push_back([marca = std::move(marca)](db::TDatabase& db) {
    const rtl::TStoredReads guardado;
    marca(db);
  });
}

bool TMarcacoes::Fecha(prn::TRDprint& report, bool impressaoDaPreview) {
  // From the delivery to the series' release the ending signals wait: the
  // delivery gives up when one comes (the spooler command is ended), a
  // statement waiting for a lock is cancelled once it came (TSinaisAdiados),
  // and the unit is settled and its notices shown before the signal takes
  // its course.
  std::optional<TSinaisAdiados> sinais;
  struct TFim {
    TMarcacoes& m;
    ~TFim() { m.AvisaSemFalhar(); }
  } fim{*this};
  std::vector<TMarca> marcas = std::move(pendentes_);
  pendentes_.clear();
  if (!report.Aberto() || (report.OpcoesPreview.Preview && !impressaoDaPreview)) {
    // Nothing of a preview is kept (and a plain preview wrote nothing).
    Desfaz();
    report.Fechar();
    return false;
  }
  const bool reservada = !reservas_.empty();
  try {
    if (!marcas.empty()) Abre();
    if (reservada) {
      // A document that cannot be marked is not printed: its writes are
      // tried first, then the numbers alone are committed as in delivery.
      {
        db::TTransactionGuard ensaio(db_, "QUELM_ENSAIO");
        for (TMarca& marca : marcas) marca(db_);
      }
      Reserva();
    } else {
      for (TMarca& marca : marcas) marca(db_);
    }
  } catch (...) {
    // A document that cannot be marked is not printed: nor is the rest of its report.
    Desfaz();
    report.Descartar();
    Relanca(std::current_exception());
  }
  // A report for a port goes into a spool file, recorded before it is made.
  prn::THandOver entrega;
  entrega.BeforeSpool = [this](const std::string& arquivo, const std::string&) { RegistraArquivo(arquivo); };
  // A delivery that failed: its spool files go, then its record (the
  // numbers given back), then (Desfaz) the lock of its record.
  auto desiste = [&] {
    entrega.Discard();
    if (reservada)
      Devolve();
    else
      DescartaRegistro();
    Desfaz();
  };
  sinais.emplace();
  const std::size_t antes = report.Reports().size();
  try {
    report.Fechar();
  } catch (const prn::EPrinterOutcomeUnknown& e) {
    // The spooler may have the report: the numbers stay with their
    // documents in the record, and the next print of the company names them.
    const std::string mensagem = reservada ? MensagemImpressaoIncerta(e.Message, NomesImpressos()) : e.Message;
    Registra(false, true);
    Desfaz();
    throw prn::EPrinterOutcomeUnknown(mensagem);
  } catch (...) {
    desiste();
    NaoEntregue(std::current_exception());
  }
  if (report.Reports().size() == antes || !Entregue(report, impressaoDaPreview)) {
    desiste();
    return false;
  }
  // A port nobody can reach (a FIFO without its reader, a device that does
  // not open) is known before anything is kept: the delivery failed.
  if (!entrega.Spooled().empty()) {
    try {
      entrega.Open();
    } catch (...) {
      report.Undelivered();
      desiste();
      NaoEntregue(std::current_exception());
    }
  }
  // A report for a port waits in its spool file: its record stays until
  // the copy is done, under a lock of the print's own that tells the next
  // prints it is still on its way.
  const bool aPorta = !entrega.Spooled().empty();
  std::string portas;
  for (const prn::THandOver::TSpooled& s : entrega.Spooled())
    if (portas.find("\"" + s.Port + "\"") == std::string::npos)
      portas += (portas.empty() ? "\"" : ", \"") + s.Port + "\"";
  const std::string arquivos = arquivos_, chaveEntrega = entrega_;
  // The copy to the port keeps the lock of the record until it is done.
  const bool copia = aPorta && copiaBloqueada_;
  try {
    if (reservada || aPorta) {
      // The writes were tried (or made and undone when the spool file was
      // recorded): made now, with the record.
      db::TTransactionGuard marcacao(db_);
      for (TMarca& marca : marcas) marca(db_);
      // What a print that died left for the same documents, refused or not
      // (an interrupted copy not told yet stays, with its file), and the
      // earlier copies of all of them made needless, with the marks.
      for (const TReserva& r : reservas_) {
        TParametros documento = {{"tabela", rtl::UpperCase(r.Documento.Tabela)}, {"documento", r.Documento.Valor}};
        if (aPorta) documento.emplace_back("entrega", chaveEntrega);
        const std::vector<std::string> onde = {" where tabela_documento = :tabela and valor_documento = :documento ",
                                               "   and copia is null and (porta is null or avisada is not null) ",
                                               aPorta ? "   and entrega <> :entrega " : ""};
        Liquida(Registros(onde, documento));
      }
      SuperaCopias(chaveEntrega);
      if (aPorta)
        Executa(db_,
                {"update " + std::string(kTabelaEntrega) + " ", "   set porta = :porta ", " where entrega = :entrega "},
                {{"porta", prn::StoredText(portas)}, {"entrega", chaveEntrega}});
      marcacao.Commit();
    } else if (trabalho_) {
      trabalho_->Commit();
    }
  } catch (const std::exception& e) {
    if (aPorta && rtl::EndRequested()) {
      // Asked to end (its wait for a row cancelled, say): the copy to the
      // port would not begin, so nothing goes out, and nothing is kept.
      report.Undelivered();
      desiste();
      Relanca(std::current_exception());
    }
    // The record stays (reserved numbers keep their documents); the report
    // goes out as it was handed over. With the session gone, the paper is
    // the document's, its number kept in the record, and the company's next
    // print tells it; otherwise the user is told to discard it.
    const bool semSessao = reservada && db::IsConnectionLost(e);
    const std::string mensagem = semSessao ? MensagemImpressoSemSessao(reservas_.front().Empresa, NomesImpressos())
                                           : MensagemImpressoSemGravar(e, NomesImpressos());
    const std::vector<double> chaves = Registra(false);
    if (semSessao) NumeroGuardado(chaves);
    if (copia) copiaBloqueada_ = false;
    Desfaz();
    AvisaSemFalhar();
    sinais.reset();
    try {
      entrega.Send();
    } catch (...) {
      // what was not stored is the message to give
    }
    // Its files are its own until the copy is done.
    if (copia) Libera(chaveEntrega);
    LancaComo(e, mensagem);
  }
  // What earlier prints of the companies left is told, as a numbering
  // print tells it; the spool files of earlier copies of these documents
  // are needless now (marked so with the marks, when they were made in a
  // transaction of the unit's: at once otherwise), and what the unit found
  // to settle is settled.
  PendenciasSemSerie();
  CopiasResolvidas(chaveEntrega, !(reservada || aPorta));
  LiquidaAdiados();
  const std::vector<double> levados = Registra(true);
  // Until the copy is done, their report waits in its spool files: what a
  // run ended meanwhile tells of them.
  if (aPorta) Guarda(levados, arquivos);
  if (copia) copiaBloqueada_ = false;
  Desfaz();
  AvisaSemFalhar();
  sinais.reset();
  // The copy to the port: a print that ends meanwhile leaves its record,
  // which the next print of the company tells with the spool file to send.
  try {
    entrega.Send();
  } catch (...) {
    // Told now, with the files to send again: stored as printed, not
    // delivered; the record keeps the files until the document is printed
    // again.
    const std::string guardados = Lista(entrega.Kept());
    report.Undelivered(guardados);
    Guarda(levados, guardados);
    if (aPorta) CopiaFalhou(chaveEntrega, copia);
    throw;
  }
  if (aPorta) {
    Guarda(levados, {});
    CopiaConcluida(chaveEntrega, copia);
  }
  return true;
}

// A copy to the port that failed and was told: its record kept as told,
// with its files, until the document is printed again; the copy's lock
// released.
void TMarcacoes::CopiaFalhou(const std::string& entrega, bool copia) noexcept {
  const TSinaisAdiados sinais;
  try {
    Executa(db_, {"update " + std::string(kTabelaEntrega) + " set avisada = 'S' where entrega = :entrega "},
            {{"entrega", entrega}});
  } catch (...) {
    // The server is out of reach: the next print tells the record again.
  }
  if (copia) Libera(entrega);
}

// The record of a copy to the port removed once it is done or told, and
// the copy's lock released.
void TMarcacoes::CopiaConcluida(const std::string& entrega, bool copia) noexcept {
  const TSinaisAdiados sinais;
  try {
    Executa(db_, {"delete from " + std::string(kTabelaEntrega) + " where entrega = :entrega "}, {{"entrega", entrega}});
  } catch (...) {
    // The server is out of reach: the next print here removes the record
    // (its sign of life says the copy was done); elsewhere it tells it, to be checked.
    copiaFeita_ = true;
  }
  if (copia) Libera(entrega);
}

void TMarcacoes::Libera(const std::string& entrega) noexcept {
  try {
    Valor(db_, {"select dbms_lock.release(:id) from dual"}, {{"id", IdEntrega(entrega)}});
  } catch (...) {
    // the session is gone, and its locks with it
  }
  if (vida_.Key() != entrega) return;
  vida_.Release(!copiaFeita_, copiaFeita_ ? kCopiaFeita : std::string_view());
  copiaFeita_ = false;
}

std::vector<double> TMarcacoes::Registra(bool gravada, bool incerta) {
  std::vector<double> chaves;
  for (const TLevado& l : levados_) {
    RegistraDocumento(l.Chave, l.Nota, gravada || l.Impressa, {}, !incerta, incerta);
    chaves.push_back(l.Chave);
  }
  for (const TReserva& r : reservas_) {
    RegistraDocumento(r.Documento.Valor, r.Nota, gravada, {}, !incerta, incerta);
    chaves.push_back(r.Documento.Valor);
  }
  // Printed with the number they had: stored already.
  for (const TReimpresso& r : reimpressos_) {
    RegistraDocumento(r.Chave, r.Nota, true, {}, !incerta, incerta);
    chaves.push_back(r.Chave);
  }
  return chaves;
}

// The documents the unit printed, each once: by their table and key.
std::vector<std::pair<std::string, double>> TMarcacoes::DocumentosDaUnidade() const {
  std::vector<std::pair<std::string, double>> documentos;
  auto junta = [&](const std::string& tabela, double chave) {
    const std::pair<std::string, double> d{rtl::UpperCase(tabela), chave};
    if (std::find(documentos.begin(), documentos.end(), d) == documentos.end()) documentos.push_back(d);
  };
  for (const TReserva& r : reservas_) junta(r.Documento.Tabela, r.Documento.Valor);
  for (const TReimpresso& r : reimpressos_) junta(r.Tabela, r.Chave);
  for (const TLevado& l : levados_) junta(l.Tabela, l.Chave);
  return documentos;
}

namespace {

// What a print reads of a record, as TRegistro holds it.
constexpr const char* kColunasDoRegistro =
    "entrega, tabela_documento, cast(valor_documento as varchar(4000)), nota, arquivo, porta, recusada, "
    "nota_anterior, copia, avisada, superada, estacao, recusada_em, cast(ctid as varchar(30)), "
    "case when prazo > sysdate then to_char(prazo, 'HH24:MI') end";
// Its key alone, the document's as the server writes it.
constexpr const char* kChaveDoRegistro = "entrega, tabela_documento, cast(valor_documento as varchar(4000))";

// How many records a read takes from the server in each step: thousands
// left by a plant take a few.
constexpr int kRegistrosPorLeitura = 5000;

}  // namespace

std::vector<std::string> TMarcacoes::ConsultaUnida(const std::string& colunas,
                                                   const std::vector<std::vector<std::string>>& partes,
                                                   bool etiqueta, const std::string& ordem) const {
  std::vector<std::string> consulta;
  for (const std::vector<std::string>& onde : partes) {
    consulta.push_back((consulta.empty() ? "" : " union all ") + std::string("select") +
                       (etiqueta && consulta.empty() ? etiqueta_ : std::string()) + " " + colunas + " from " +
                       std::string(kTabelaEntrega) + " ");
    consulta.insert(consulta.end(), onde.begin(), onde.end());
  }
  if (!ordem.empty()) consulta.push_back(" order by " + ordem + " ");
  return consulta;
}

std::vector<TMarcacoes::TRegistro> TMarcacoes::RegistrosUnidos(const std::vector<std::vector<std::string>>& partes,
                                                               const TParametros& parametros, bool etiqueta,
                                                               const std::string& ordem) {
  // as the database holds them: a record names its files by their paths
  const rtl::TStoredReads guardado;
  std::vector<TRegistro> registros;
  auto q = kit::Abre(db_, ConsultaUnida(kColunasDoRegistro, partes, etiqueta, ordem), parametros,
                     kRegistrosPorLeitura);
  for (; !q->Eof(); q->Next())
    registros.push_back(
        {q->Fields(0)->AsString(), q->Fields(1)->AsString(), prn::TextOfStored(q->Fields(4)->AsString()),
         prn::TextOfStored(q->Fields(5)->AsString()), q->Fields(2)->AsString(),
         rtl::VarToFloatDef(q->Fields(3)->Value(), 0.0), q->Fields(7)->IsNull() ? rtl::Null : q->Fields(7)->Value(),
         kit::MesmoCodigo(q->Fields(8)->AsString(), "S"), !q->Fields(6)->IsNull(), !q->Fields(9)->IsNull(),
         !q->Fields(10)->IsNull(), q->Fields(11)->AsString(), q->Fields(12)->AsString(), q->Fields(13)->AsString(),
         q->Fields(14)->AsString()});
  return registros;
}

std::set<TMarcacoes::TChave> TMarcacoes::ChavesUnidas(const std::vector<std::vector<std::string>>& partes,
                                                      const TParametros& parametros, bool etiqueta) {
  const rtl::TStoredReads guardado;
  std::set<TChave> chaves;
  auto q = kit::Abre(db_, ConsultaUnida(kChaveDoRegistro, partes, etiqueta, {}), parametros, kRegistrosPorLeitura);
  for (; !q->Eof(); q->Next())
    chaves.emplace_hint(chaves.end(), q->Fields(0)->AsString(), q->Fields(1)->AsString(), q->Fields(2)->AsString());
  return chaves;
}

std::vector<TMarcacoes::TRegistro> TMarcacoes::Registros(const std::vector<std::string>& onde,
                                                         const TParametros& parametros, bool etiqueta) {
  return RegistrosUnidos({onde}, parametros, etiqueta, {});
}

bool TMarcacoes::TRegistro::DestaEstacao() const { return Estacao.empty() || Estacao == prn::SpoolStation(); }

bool TMarcacoes::TRegistro::RecusadaAqui() const { return Recusada && (RecusadaEm.empty() || RecusadaEm == OndeRecusa()); }

std::string TMarcacoes::Recusados(const TRegistro& registro, std::vector<std::string>* presentes) {
  const std::optional<std::vector<std::string>> arquivos = ArquivosDoRegistro(registro.Arquivo);
  if (!arquivos) return registro.Arquivo;
  const bool aqui = registro.DestaEstacao();
  std::vector<std::string> recusados;
  for (const std::string& f : *arquivos) {
    if (!aqui) {
      if (!prn::SpoolPath(f)) recusados.push_back(f);
      continue;
    }
    // A file of another folder that is no longer there names nothing to take.
    const prn::TSpoolFile o = prn::ExamineSpoolFile(f);
    if (o == prn::TSpoolFile::Other && !prn::SpoolFileGone(f)) recusados.push_back(f);
    if (o == prn::TSpoolFile::Ours && presentes != nullptr) presentes->push_back(f);
  }
  return Lista(recusados);
}

// Each file checked before any goes: a record that names one that is not
// ours keeps all of them. One that names no file (its print died before
// any) goes wherever it was made. Files go only from a record marked
// needless: whatever ends the settle between its files and its record
// (a signal, a statement cancelled, the server), what stays is a needless
// record, settled later, silently, and never one told as a file to send
// again or a document to print again.
void TMarcacoes::Liquida(const std::vector<TRegistro>& registros) {
  // Asked to end, the print leaves to the next one what needs no settling now.
  if (registros.empty() || (rtl::EndRequested() && !db_.InTransaction())) return;
  // Each examined first: the mark of them all, then their files, then the records.
  std::vector<const TRegistro*> superar, comArquivos;
  std::vector<TChave> apagar;
  for (const TRegistro& r : registros) {
    const std::string recusados = Recusados(r, nullptr);
    if (!recusados.empty()) {
      Recusa(r, recusados);
      continue;
    }
    if (ArquivosDoRegistro(r.Arquivo)->empty()) {
      apagar.push_back(Chave(r));
      continue;
    }
    superar.push_back(&r);
    if (!r.DestaEstacao()) continue;
    if (db_.InTransaction())
      liquidar_.push_back(r);  // the files once the mark is kept
    else
      comArquivos.push_back(&r);
  }
  Supera(superar);
  for (const TRegistro* r : comArquivos) {
    std::vector<std::string> refeitos;
    const std::vector<std::string> arquivos = *ArquivosDoRegistro(r->Arquivo);
    for (const std::string& f : arquivos)
      if (prn::RemoveSpoolFile(f) == prn::TSpoolFile::Other && !prn::SpoolFileGone(f)) refeitos.push_back(f);
    if (refeitos.empty())
      apagar.push_back(Chave(*r));
    else
      Recusa(*r, Lista(refeitos));
  }
  PorChaves(db_, "delete from " + std::string(kTabelaEntrega), apagar);
}

// A mark made in a transaction the unit's own may undo since (a spool
// file's record undoes the unit's writes): made again, at once, first.
void TMarcacoes::LiquidaAdiados() noexcept {
  std::vector<TRegistro> registros = std::move(liquidar_);
  liquidar_.clear();
  for (TRegistro& r : registros) r.Superada = false;
  try {
    Liquida(registros);
  } catch (...) {
    // The server is out of reach: the records stay, needless, and their files with them.
  }
}

// A record whose files another workstation keeps, needless now: the next
// print of the company there removes them with it. A row marked already
// is not written again.
void TMarcacoes::Supera(const std::vector<const TRegistro*>& registros) {
  std::vector<TChave> chaves;
  for (const TRegistro* r : registros)
    if (!r->Superada) chaves.push_back(Chave(*r));
  PorChaves(db_, "update " + std::string(kTabelaEntrega) + " set superada = 'S'", chaves, "superada is null and ");
}

void TMarcacoes::Recusa(const TRegistro& registro, const std::string& arquivos) {
  if (registro.RecusadaAqui() || !recusados_.insert(Chave(registro)).second) return;
  TAviso aviso{{}, registro.Entrega, registro.Tabela, registro.Documento, TTipoAviso::Recusa, registro.Nota, arquivos};
  aviso.Linha = registro.Linha;
  avisos_.push_back(std::move(aviso));
}

// The earlier copies of this unit's documents, needless now that their
// whole report is on paper again, told or not, refused or not: marked so,
// each in one statement with the unit's marks (or alone, when the unit kept
// them without a transaction of its own).
void TMarcacoes::SuperaCopias(const std::string& entrega) {
  for (const auto& [tabela, chave] : DocumentosDaUnidade())
    Executa(db_,
            {"update" + etiqueta_ + " " + std::string(kTabelaEntrega) + " set superada = 'S' ",
             " where tabela_documento = :tabela and valor_documento = :documento and entrega <> :entrega ",
             "   and (porta is not null or copia = 'S') and superada is null "},
            {{"tabela", tabela}, {"documento", chave}, {"entrega", entrega.empty() ? "-" : entrega}});
}

// Then settled, each file removed first, then its record; one whose print
// still runs, or whose files another workstation keeps, stays needless, to
// be settled where they are once its print is gone. What was to be told of
// them is not.
void TMarcacoes::CopiasResolvidas(const std::string& entrega, bool superar) noexcept {
  rtl::TDeferredSignals sinais;
  try {
    if (superar) SuperaCopias(entrega);
    for (const auto& [tabela, chave] : DocumentosDaUnidade()) {
      const std::vector<TRegistro> registros =
          Registros({" where tabela_documento = :tabela and valor_documento = :documento ",
                     "   and entrega <> :entrega and (porta is not null or copia = 'S') "},
                    {{"tabela", tabela}, {"documento", chave}, {"entrega", entrega.empty() ? "-" : entrega}}, true);
      std::vector<TRegistro> liquidar;
      std::vector<const TRegistro*> superar;
      for (const TRegistro& r : registros) {
        Esquece(r);
        // Asked to end: the records stay needless, for the next print to settle.
        if (rtl::EndRequested()) continue;
        if (r.DestaEstacao() && (r.Avisada || (CopiaMorta(r.Entrega) && VidaSemSessao(r) != TVida::Viva)))
          liquidar.push_back(r);
        else
          superar.push_back(&r);
      }
      Supera(superar);
      Liquida(liquidar);
    }
  } catch (...) {
    // The server is out of reach: the records stay, and their files with them.
  }
}

void TMarcacoes::PendenciasSemSerie() noexcept {
  try {
    std::set<double> empresas;
    for (const TLevado& l : levados_) {
      // One the unit numbered: its company's series taken, and told then.
      const bool numerado = numerados_.count({l.Tabela, l.Chave}) != 0 ||
                            std::any_of(reimpressos_.begin(), reimpressos_.end(), [&](const TReimpresso& r) {
                              return rtl::UpperCase(r.Tabela) == rtl::UpperCase(l.Tabela) && r.Chave == l.Chave;
                            });
      if (numerado) continue;
      const rtl::Variant empresa =
          Valor(db_, {"select" + etiqueta_ + " " + EmpresaDoDocumento(rtl::UpperCase(l.Tabela)) + " from dual"},
                {{"documento", l.Chave}});
      if (!empresa.IsNull() && !empresa.IsEmpty() && bloqueadas_.count(empresa.AsFloat()) == 0)
        empresas.insert(empresa.AsFloat());
    }
    for (double empresa : empresas) Pendencias(empresa, TSequencia{}, true);
  } catch (...) {
    // The server is out of reach: the next print tells them.
  }
}

// Whether the print `entrega` is gone (the lock of its copy is free).
bool TMarcacoes::CopiaMorta(const std::string& entrega) {
  const bool morta = TomaCopia(db_, entrega);
  if (morta) Libera(entrega);
  return morta;
}

TMarcacoes::TVida TMarcacoes::VidaSemSessao(const TRegistro& r) const {
  if (r.DestaEstacao()) {
    std::string desfecho;
    const prn::TLife vida = prn::PrintLife(r.Entrega, &desfecho);
    if (vida == prn::TLife::Running) return TVida::Viva;
    return vida == prn::TLife::Ended && desfecho == kCopiaFeita && !r.Porta.empty() ? TVida::Concluida : TVida::Morta;
  }
  return r.Prazo.empty() ? TVida::Morta : TVida::TalvezViva;
}

bool TMarcacoes::ReservaEmCurso(const TDocumentoNumerado& d) {
  for (const TRegistro& r :
       Registros({" where tabela_documento = :tabela and valor_documento = :documento ", "   and copia is null "},
                 {{"tabela", rtl::UpperCase(d.Tabela)}, {"documento", d.Valor}})) {
    if (!CopiaMorta(r.Entrega)) return true;
    if (const TVida vida = VidaSemSessao(r); vida == TVida::Viva || vida == TVida::TalvezViva) return true;
  }
  return false;
}

void TMarcacoes::NaoEntregue(std::exception_ptr erro) {
  try {
    std::rethrow_exception(erro);
  } catch (const std::exception& e) {
    // Only a record that stayed keeps the number: Devolve could not remove it.
    if (db::IsConnectionLost(e) && reservasNaoDevolvidas_) {
      reservasNaoDevolvidas_ = false;
      LancaComo(e, MensagemNaoImpressoNumeroReservado(NomesImpressos()));
    }
  } catch (...) {
  }
  std::rethrow_exception(erro);
}

void TMarcacoes::Falhou(prn::TRDprint& report, bool mostraPreview) {
  const std::exception_ptr erro = std::current_exception();
  Desfaz();
  try {
    Avisa();
  } catch (...) {
    // the layout's own error is the one to tell
  }
  if (report.Aberto()) {
    if (mostraPreview && report.OpcoesPreview.Preview) {
      try {
        report.Fechar();
      } catch (...) {
        // the layout's own error is the one to tell
      }
    } else {
      report.Descartar();
    }
  }
  Relanca(erro);
}

std::string NomeDocumentos(const std::string& singular, const std::string& plural, const std::vector<double>& numeros) {
  if (numeros.empty()) return plural;
  if (numeros.size() == 1) return singular + " " + rtl::FloatToStr(numeros[0]);
  std::string s = plural + " ";
  for (std::size_t i = 0; i < numeros.size(); ++i) {
    if (i > 0) s += i + 1 == numeros.size() ? " e " : ", ";
    s += rtl::FloatToStr(numeros[i]);
  }
  return s;
}

bool MarcaSituacao(db::TDatabase& db, const std::string& tabela, const std::string& chave, double valor,
                   const TParametros& colunas) {
  std::vector<std::string> linhas = {"update " + tabela + " ", "   set situacao = 'I' "};
  TParametros parametros = colunas;
  for (const auto& [coluna, _] : colunas) linhas.push_back("     , " + coluna + " = :" + coluna + " ");
  linhas.push_back(" where " + chave + " = :chave_documento ");
  linhas.push_back("   and (situacao is null or situacao <> 'I') ");
  parametros.emplace_back("chave_documento", valor);
  return Executa(db, linhas, parametros) > 0;
}

void DataImpressaoPedido(db::TDatabase& db, double sequencialPedido) {
  Executa(db,
          {"update quelm_ven.pedido ", "   set data_impressao_nota = sysdate ",
           " where sequencial_pedido = :sequencial_pedido "},
          {{"sequencial_pedido", sequencialPedido}});
}

int RenumeraTitulos(db::TDatabase& db, double nota, double sequencialPedido, double sequencialNotaSaida,
                    bool semAdiantamento) {
  auto q = std::make_unique<db::TQuery>(nullptr);
  q->SetDatabaseName(db.DatabaseName());
  q->SQL().BeginUpdate();
  q->SQL().Add("select t.sequencial_titulo_receber, t.numero_titulo ");
  q->SQL().Add("  from quelm_fin.titulo_receber t, quelm_fin.relacionamento_titulo_receber r ");
  q->SQL().Add(" where r.sequencial_titulo_receber = t.sequencial_titulo_receber ");
  q->SQL().Add("   and r.sequencial_pedido = :sequencial_pedido ");
  q->SQL().Add("   and (r.sequencial_nota_saida = :sequencial_nota_saida or r.sequencial_nota_saida is null) ");
  if (semAdiantamento) q->SQL().Add("   and nvl(r.titulo_adiantamento, '0') = '0' ");
  q->SQL().EndUpdate();
  q->ParamByName("sequencial_pedido")->SetAsFloat(sequencialPedido);
  q->ParamByName("sequencial_nota_saida")->SetAsFloat(sequencialNotaSaida);
  q->Open();
  int n = 0;
  for (; !q->Eof(); q->Next()) {
    const std::string novo = NumeroTitulo(q->FieldByName("NUMERO_TITULO")->AsString(), nota);
    Executa(db,
            {"update quelm_fin.titulo_receber ", "   set numero_titulo = :numero_titulo ",
             " where sequencial_titulo_receber = :sequencial_titulo_receber "},
            {{"numero_titulo", novo},
             {"sequencial_titulo_receber", q->FieldByName("SEQUENCIAL_TITULO_RECEBER")->AsFloat()}});
    ++n;
  }
  return n;
}

bool MarcaNotaSaida(db::TDatabase& db, const TNotaImpressa& nota, const TSequencia& sequencia) {
  TParametros colunas = {{"nota_saida", nota.Nota}};
  if (nota.Serie) colunas.emplace_back("serie", *nota.Serie);
  if (nota.Especie) colunas.emplace_back("especie", *nota.Especie);
  if (!MarcaSituacao(db, "quelm_mat.nota_saida", "sequencial_nota_saida", nota.SequencialNotaSaida, colunas))
    return false;
  DataImpressaoPedido(db, nota.SequencialPedido);
  RenumeraTitulos(db, nota.Nota, nota.SequencialPedido, nota.SequencialNotaSaida, nota.SemAdiantamento);
  GravaSequencia(db, nota.Empresa, nota.Nota, sequencia);
  return true;
}

}  // namespace kit
