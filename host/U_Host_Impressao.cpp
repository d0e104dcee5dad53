#include "host/U_Host_Impressao.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <memory>
#include <cstdio>
#include <ostream>
#include <vector>

#include "host/U_Devolucao_Nota_Saida.h"
#include "host/U_Host_Biblioteca.h"
#include "host/U_Host_Saida.h"
#include "host/U_Nota_Avulsa.h"
#include "host/U_Nota_Faturada.h"
#include "host/U_Nota_Faturada_Detalhe_Impressao.h"
#include "host/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"
#include "platform/db/dbtables.h"
#include "platform/db/session.h"
#include "platform/db/session_watch.h"
#include "platform/print/printer_output.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/compose.h"
#include "platform/rtl/shown_text.h"
#include "platform/rtl/signals.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"
#include "platform/ui/user.h"

namespace fs = std::filesystem;

namespace {

const char* NomeTipo(TTipoExportacao t) {
  switch (t) {
    case TTipoExportacao::Certificado: return "sanitary certificates";
    case TTipoExportacao::Guia: return "transit guides";
    case TTipoExportacao::Duplicata: return "duplicatas";
    case TTipoExportacao::NotaSaida: return "outgoing invoices";
    case TTipoExportacao::Boleto: return "boletos";
    case TTipoExportacao::NotaAvulsa: return "standalone invoices";
    case TTipoExportacao::NotaServico: return "standalone service invoices";
    case TTipoExportacao::Devolucao: return "return invoices";
  }
  return "documents";
}

double ChaveNumerica(const std::string& chave) {
  double valor = 0;
  if (!rtl::TryStrToFloat(chave, valor) || valor != static_cast<double>(static_cast<long long>(valor)))
    throw EUsoHost("'" + chave + "' is not a document key (a whole number)");
  return valor;
}

// Set once the export is called: what fails after it is the library's to tell.
bool exportacaoChamada = false;

// The documents asked for, as the refusals name them.
std::string NomeChaves(const TPedidoImpressao& p) {
  std::string s = p.Chaves.size() == 1 ? "documento " : "documentos ";
  for (std::size_t i = 0; i < p.Chaves.size(); ++i) {
    if (i > 0) s += i + 1 == p.Chaves.size() ? " e " : ", ";
    s += p.Chaves[i];
  }
  return s;
}

// The host's own reads before the call (the key check, the form's queries)
// meet a row another session holds past the lock wait, or lose the
// connection: told in the library's words, nothing printed or stored.
void RecusaLeitura(const std::exception& erro, const TPedidoImpressao& p) {
  if (db::IsLockTimeout(erro))
    throw rtl::Exception("O registro está em uso por outro usuário. Não foi impresso: " + NomeChaves(p) +
                         ". Nada foi gravado; aguarde alguns instantes e imprima novamente.");
  if (db::IsConnectionLost(erro))
    throw rtl::Exception("A conexão com o banco de dados foi perdida. Não foi impresso: " + NomeChaves(p) +
                         ". Nada foi gravado; conecte-se novamente e imprima de novo.");
}

// A preview on the way to the port or printer of the command line: its files
// are the run's own and go when it closes; the user prints from it through
// the printer setup, unless a printer setup of the report said print already.
void PreviaDeCaminho(prn::TRDprint& rd) {
  auto configurado = std::make_shared<bool>(false);
  rd.Dialogs.Setup = [configurado](prn::TRDprint& r) {
    const auto& dialogo = prn::PrintSettings().Dialogs.Setup;
    const prn::TSetupResposta resposta = dialogo ? dialogo(r) : prn::TSetupResposta::Confirmar;
    *configurado = resposta == prn::TSetupResposta::Confirmar;
    return resposta;
  };
  rd.Dialogs.Preview = [configurado](prn::TRDprint&, const prn::TPreviewFiles& arquivos) {
    std::error_code erro;
    fs::remove(arquivos.Pdf, erro);
    fs::remove(arquivos.Text, erro);
    bool imprime = *configurado;
    *configurado = false;
    if (!imprime) {
      ui::TPrinterSetupRequest pedido;
      pedido.Caption = "RDprint";
      pedido.PreviewOffered = false;
      imprime = ui::PrinterSetup(pedido) == ui::TPrinterSetupResult::Print;
    }
    return imprime;
  };
}

// The report's output settings for the request.
void ConfiguraSaida(prn::TRDprint& rd, const TPedidoImpressao& p) {
  if (!p.PastaPreview.empty()) {
    std::error_code erro;
    fs::create_directories(p.PastaPreview, erro);
    if (!fs::is_directory(p.PastaPreview))
      throw rtl::Exception("cannot make the preview folder " + p.PastaPreview +
                           (erro ? ": " + erro.message() : std::string()));
    rd.OpcoesPreview.Preview = true;
    rd.PreviewFolder = p.PastaPreview;
    // The preview is the output: nothing goes to a printer from it.
    rd.Dialogs.Preview = [](prn::TRDprint&, const prn::TPreviewFiles&) { return false; };
  } else if (!p.Impressora.empty()) {
    rd.UsaGerenciadorImpr = true;
    rd.Impressora = p.Impressora;
    rd.OpcoesPreview.Preview = false;
    PreviaDeCaminho(rd);
  } else if (!p.Porta.empty()) {
    rd.UsaGerenciadorImpr = false;
    rd.PortaComunicacao = p.Porta;
    rd.OpcoesPreview.Preview = false;
    // A layout that turns the preview on still gets its stream to the port.
    PreviaDeCaminho(rd);
  }
}

// Moves a preview file to "<folder>/<export><extension>".
std::string Renomeia(const std::string& arquivo, const std::string& pasta, const std::string& nome) {
  if (arquivo.empty() || pasta.empty()) return arquivo;
  const fs::path destino = fs::path(pasta) / nome;
  std::error_code erro;
  fs::rename(arquivo, destino, erro);
  return erro ? arquivo : destino.string();
}

// The command line's destination.
std::string DestinoDe(const TPedidoImpressao& p) { return p.Porta.empty() ? p.Impressora : p.Porta; }

// The destination was the form's own, not the command line's.
std::string DaOrigem(const TPedidoImpressao& p) {
  return p.Porta.empty() && p.Impressora.empty() ? " (the form's own settings)" : "";
}

// One of the host's own lines: it names paths (a port, a temporary folder,
// a preview folder) that come from outside, so it is written as the
// notices are (rtl::ShownLine): none of its bytes acts, and none starts a
// line of its own.
void Linha(std::ostream& saida, const std::string& texto) { saida << rtl::ShownLine(texto) << "\n"; }

void Relata(const prn::TReport& r, const TPedidoImpressao& p, std::ostream& saida, const std::string& nome) {
  const int total = static_cast<int>(r.Pages.size());
  // A page goes out as one text: the standard output keeps nothing back, so
  // each piece written would be a write of its own.
  std::string pagina;
  for (int i = 0; i < total; ++i) {
    pagina = "---- " + p.Exportacao + ": page " + std::to_string(i + 1) + " of " + std::to_string(total) + " ----\n";
    for (const std::string& linha : prn::PageText(r.Pages[static_cast<size_t>(i)], r.Setup)) {
      pagina += linha;
      pagina += '\n';
    }
    saida << pagina;
  }
  saida << "----\n";
  const std::string paginas = std::to_string(total) + (total == 1 ? " page" : " pages");
  if (r.Previewed && p.Porta.empty() && p.Impressora.empty()) {
    const std::string& pasta = p.PastaPreview;
    saida << "preview: " << paginas << "\n";
    Linha(saida, "  PDF:  " + fs::absolute(Renomeia(r.PdfFile, pasta, nome + ".pdf")).string());
    Linha(saida, "  text: " + fs::absolute(Renomeia(r.TextFile, pasta, nome + ".txt")).string());
  } else if (r.Previewed) {
    Linha(saida, "preview: " + paginas + " shown on the way to " + DestinoDe(p) + " (its files removed)");
  }
  if (r.Printed)
    Linha(saida, "printed: " + paginas + " as ESC/P to " + r.Destination + DaOrigem(p));
  else if (!r.Kept.empty())
    Linha(saida, "not delivered: " + paginas + " as ESC/P for " + r.Destination + DaOrigem(p) +
                     ", stored as printed; kept in " + r.Kept + " to be sent again");
}

// What went out besides the reports: the text files sent to the printer
// (or handed over for a port they did not reach) and the previews written
// by the layouts themselves.
void RelataArquivos(const std::vector<const prn::TReport*>& relatorios, const TPedidoImpressao& p,
                    std::ostream& saida) {
  const prn::TPrintRun* execucao = prn::TPrintRun::Current();
  if (execucao == nullptr) return;
  for (const prn::TPrintRun::TDelivery& d : execucao->Deliveries()) {
    if (d.Report) continue;
    const std::string bytes = std::to_string(d.Bytes) + " bytes as a text file ";
    if (d.Delivered)
      Linha(saida, "sent: " + bytes + "to " + d.Where + DaOrigem(p));
    else
      Linha(saida,
            "not delivered: " + bytes + "for " + d.Where + DaOrigem(p) +
                (d.Kept.empty() ? std::string() : ", stored as printed; kept in " + d.Kept + " to be sent again"));
  }
  for (const std::string& arquivo : execucao->Previews()) {
    const bool deRelatorio = std::any_of(relatorios.begin(), relatorios.end(), [&](const prn::TReport* r) {
      return r->PdfFile == arquivo || r->TextFile == arquivo;
    });
    if (!deRelatorio) Linha(saida, "preview: " + fs::absolute(arquivo).string());
  }
}

// What the prints told besides their outcome (an interrupted earlier print),
// a line each: a notice names what records of other prints hold.
void RelataAvisos(std::ostream& saida) {
  if (const prn::TPrintRun* execucao = prn::TPrintRun::Current())
    for (const std::string& aviso : execucao->Notices) saida << rtl::ShownLine("notice: " + aviso) << "\n";
}

// Each document asked for: printed and stored, printed and not stored (to
// discard, or to keep when its print's session went), or not printed.
void RelataDocumentos(const TPedidoImpressao& p, std::ostream& saida) {
  RelataAvisos(saida);
  const prn::TPrintRun* execucao = prn::TPrintRun::Current();
  if (execucao == nullptr) return;
  for (const std::string& chave : p.Chaves) {
    const double k = rtl::StrToFloatDef(chave, -1);
    bool algum = false;
    // a document printed in pieces (its duplicatas) has a line for each
    for (const prn::TPrintRun::TDocument& d : execucao->Documents) {
      if (d.Key != k) continue;
      algum = true;
      saida << rtl::ShownLine(
                   "document " + chave + " (" + (d.Part.empty() ? "number " + rtl::FloatToStr(d.Number) : d.Part) +
                   "): " +
                   (d.Unknown ? "outcome unknown (its number is kept: check whether it came out before printing it "
                                "again)"
                    : !d.Kept.empty() ? "stored as printed, not delivered (send " + d.Kept + " to the printer again)"
                    : !d.Printed      ? "not printed"
                    : d.Stored        ? "printed and stored"
                    : d.NumberKept    ? "printed and not stored, the connection lost (keep it: its number is kept "
                                        "for it, and the next print of its company tells what is left)"
                                      : "printed and not stored (discard it)"))
            << "\n";
    }
    if (!algum) Linha(saida, "document " + chave + ": not printed");
  }
}

// Whether a document of the run was handed over with an unknown outcome.
bool Incerto() {
  const prn::TPrintRun* execucao = prn::TPrintRun::Current();
  return execucao != nullptr && std::any_of(execucao->Documents.begin(), execucao->Documents.end(),
                                            [](const prn::TPrintRun::TDocument& d) { return d.Unknown; });
}

// A print ended by SIGTERM, SIGINT or SIGHUP first ends its session on the
// server, cancelling what it runs or waits for (a series or a row another
// print or session holds), so that what the session holds is free at once;
// then it writes what it settled (the notices it took and each document's
// line) and takes the signal's course. The lines are kept written out as the
// run settles them, so that the handler only copies them; they change with
// the ending signals held back. The handler's writes never wait on the
// output: a pipe nobody reads takes what fits within a short bound, and the
// process ends all the same. A server out of reach holds the cancel no
// longer than a second: an alarm goes on from there with the lines and the
// end. A signal the process was started to ignore stays ignored.
constexpr int kSinaisFim[] = {SIGTERM, SIGINT, SIGHUP};
constexpr long long kEsperaDasLinhasMs = 2000;
constexpr unsigned kEsperaDoCancelamentoS = 1;
std::string linhasResolvidas;
char avisoSinal[3][64];
const TEscritaSemEspera* saidaSinal = nullptr;
const TEscritaSemEspera* errosSinal = nullptr;
volatile sig_atomic_t sinalEmCurso = 0;

void EscreveETermina(int sinal) noexcept {
  const long long prazo = AgoraMs() + kEsperaDasLinhasMs;
  if (saidaSinal != nullptr) saidaSinal->EscreveAte(linhasResolvidas.data(), linhasResolvidas.size(), prazo);
  for (int i = 0; i < 3; ++i)
    if (kSinaisFim[i] == sinal && errosSinal != nullptr)
      errosSinal->EscreveAte(avisoSinal[i], std::strlen(avisoSinal[i]), prazo);
  ::signal(sinal, SIG_DFL);
  sigset_t este;
  sigemptyset(&este);
  sigaddset(&este, sinal);
  ::pthread_sigmask(SIG_UNBLOCK, &este, nullptr);
  ::raise(sinal);
}

extern "C" void TerminaSemCancelar(int) { EscreveETermina(sinalEmCurso); }

extern "C" void TerminaComOResolvido(int sinal) {
  sinalEmCurso = sinal;
  struct sigaction alarme {};
  alarme.sa_handler = TerminaSemCancelar;
  sigemptyset(&alarme.sa_mask);
  ::sigaction(SIGALRM, &alarme, nullptr);
  sigset_t so;
  sigemptyset(&so);
  sigaddset(&so, SIGALRM);
  ::pthread_sigmask(SIG_UNBLOCK, &so, nullptr);
  ::alarm(kEsperaDoCancelamentoS);
  db::EndSessionsForExit();
  ::alarm(0);
  EscreveETermina(sinal);
}

class TVigiaSinais {
 public:
  explicit TVigiaSinais(prn::TPrintRun& execucao, const TPedidoImpressao& p)
      : execucao_(execucao), saida_(STDOUT_FILENO), erros_(STDERR_FILENO) {
    saidaSinal = &saida_;
    errosSinal = &erros_;
    execucao.OnSettled = [&p] {
      std::ostringstream linhas;
      RelataDocumentos(p, linhas);
      rtl::TDeferredSignals sinais;
      // What the output holds goes before the handler's lines (quelm-host's
      // holds nothing, and never waits once an ending signal waits).
      std::cout.flush();
      linhasResolvidas = linhas.str();
    };
    execucao.Settled();
    for (int i = 0; i < 3; ++i) {
      std::snprintf(avisoSinal[i], sizeof avisoSinal[i], "quelm-host: the print was ended by signal %d\n",
                    kSinaisFim[i]);
      struct sigaction atual {};
      instalado_[i] = ::sigaction(kSinaisFim[i], nullptr, &atual) == 0 && atual.sa_handler != SIG_IGN;
      if (!instalado_[i]) continue;
      struct sigaction acao {};
      acao.sa_handler = TerminaComOResolvido;
      sigemptyset(&acao.sa_mask);
      for (int s : kSinaisFim) sigaddset(&acao.sa_mask, s);
      acao.sa_flags = SA_RESTART;
      ::sigaction(kSinaisFim[i], &acao, &anterior_[i]);
    }
  }
  ~TVigiaSinais() {
    for (int i = 0; i < 3; ++i)
      if (instalado_[i]) ::sigaction(kSinaisFim[i], &anterior_[i], nullptr);
    execucao_.OnSettled = nullptr;
    linhasResolvidas.clear();
    saidaSinal = errosSinal = nullptr;
  }
  TVigiaSinais(const TVigiaSinais&) = delete;
  TVigiaSinais& operator=(const TVigiaSinais&) = delete;

 private:
  prn::TPrintRun& execucao_;
  const TEscritaSemEspera saida_, erros_;
  bool instalado_[3] = {false, false, false};
  struct sigaction anterior_[3] {};
};

// Whether the run printed, sent or previewed anything. On the way to the
// port or printer of the command line, a report's preview is no delivery.
bool Entregou(const std::vector<const prn::TReport*>& relatorios, const TPedidoImpressao& p) {
  const bool previaEntrega = p.Porta.empty() && p.Impressora.empty();
  if (std::any_of(relatorios.begin(), relatorios.end(),
                  [&](const prn::TReport* r) { return r->Printed || (previaEntrega && r->Previewed); }))
    return true;
  const prn::TPrintRun* execucao = prn::TPrintRun::Current();
  if (execucao == nullptr) return false;
  if (std::any_of(execucao->Deliveries().begin(), execucao->Deliveries().end(),
                  [](const prn::TPrintRun::TDelivery& d) { return d.Delivered; }))
    return true;
  return std::any_of(execucao->Previews().begin(), execucao->Previews().end(), [&](const std::string& arquivo) {
    return std::none_of(relatorios.begin(), relatorios.end(),
                        [&](const prn::TReport* r) { return r->PdfFile == arquivo || r->TextFile == arquivo; });
  });
}

// The layouts that read CODIGO_PRODUTO_SIF: the host gives them the
// Q_RelatorioMelkir text.
bool LeCodigoProdutoSif(const std::string& exportacao) { return exportacao == "ex_impressao_guia_transito_dravo"; }

std::string Ponteiro(const void* p) {
  char b[32];
  std::snprintf(b, sizeof b, "%p", p);
  return b;
}

// The texts the layout placed where the form has no room.
void RelataRecusas(const prn::TRDprint& rd, const TPedidoImpressao& p, std::ostream& erros) {
  for (const prn::TRefusal& r : rd.Refusals())
    erros << "quelm-host: " << p.Exportacao << ": not printed, the form cannot hold it: page " << r.Pagina << ", line "
          << r.Linha << ", column " << r.Coluna << ": \"" << rtl::ShownLine(r.Texto) << "\" ("
          << rtl::ShownLine(r.Mensagem) << ")\n";
}

bool ImprimeCertificado(const TExportacao& e, void* funcao, const TPedidoImpressao& p, std::ostream& saida,
                        std::ostream& erros) {
  if (p.Chaves.empty())
    throw EUsoHost(std::string(NomeTipo(e.Tipo)) +
                   " print standalone invoices: give the number (NOTA_SAIDA) of one or more");
  std::vector<double> notas;
  for (const std::string& chave : p.Chaves) {
    const double nota = ChaveNumerica(chave);
    if (std::find(notas.begin(), notas.end(), nota) == notas.end()) notas.push_back(nota);
  }

  std::unique_ptr<TF_Nota_Avulsa> notaAvulsa(ui::Create<TF_Nota_Avulsa>(nullptr));
  std::unique_ptr<TF_Rel_Nota_Avulsa_Certificado_Inspecao> form(
      ui::Create<TF_Rel_Nota_Avulsa_Certificado_Inspecao>(nullptr));
  form->rgTipoDocumento->SetItemIndex(e.Tipo == TTipoExportacao::Guia ? 0 : 1);
  if (!form->Carrega(*notaAvulsa, notas)) {
    std::vector<double> faltam;
    notaAvulsa->AbreNotas(notas, &faltam);
    std::string lista;
    for (double n : faltam) lista += (lista.empty() ? "" : ", ") + rtl::FloatToStr(n);
    throw rtl::Exception("there is no standalone invoice with NOTA_SAIDA " + lista);
  }
  // One certificate is one plant's shipment.
  db::TQuery& grade = *notaAvulsa->Q_Nota_Saida;
  const double empresa = grade.FieldByName("CODIGO_EMPRESA")->AsFloat();
  for (grade.Next(); !grade.Eof(); grade.Next())
    if (grade.FieldByName("CODIGO_EMPRESA")->AsFloat() != empresa)
      throw EUsoHost("the invoices of one " + std::string(e.Tipo == TTipoExportacao::Guia ? "guide" : "certificate") +
                     " must be of one company");
  grade.First();

  if (LeCodigoProdutoSif(e.Nome)) form->UsaRelatorioMelkir();

  // What the user types on the form before printing; the host's own model
  // choice of the guides goes into its field.
  form->Show();
  for (const auto& [nome, texto] : p.Campos) {
    if (nome == "ModeloGuiaAlternativo") {
      int modelo = 0;
      if (!rtl::TryStrToInt(texto, modelo)) throw EUsoHost("ModeloGuiaAlternativo takes a whole number, not '" + texto + "'");
      form->ModeloGuiaAlternativo = modelo;
      continue;
    }
    rtl::TComponent* campo = form->FindComponent(nome);
    if (campo == nullptr) throw EUsoHost("the form " + form->Name() + " has no field " + nome);
    // the text whole, as the user would put it in (a tab stays in the field)
    auto* controle = dynamic_cast<ui::TWinControl*>(campo);
    ui::TWinControl* anterior = form->ActiveControl();
    if (controle == nullptr || !ui::user::SetText(controle, texto)) {
      // A field that refuses its text keeps the focus: the fault is its own.
      if (controle != nullptr && anterior != nullptr && anterior != controle && form->ActiveControl() == anterior)
        throw EUsoHost("the field " + anterior->Name() + " of " + form->Name() + " does not take the text given");
      throw EUsoHost("the field " + nome + " of " + form->Name() + " takes no text");
    }
  }
  // The user leaves the last field for the print button: an edit posts its
  // text on exit, as each field did when the next one took the focus.
  if (ui::TWinControl* ultimo = form->ActiveControl()) {
    ui::Application->Dispatch(form.get(), [&form] { form->SetActiveControl(nullptr); });
    if (form->ActiveControl() == ultimo)
      throw EUsoHost("the field " + ultimo->Name() + " of " + form->Name() + " does not take the text given");
  }

  prn::TRDprint& rd = *form->RDprint1;
  ConfiguraSaida(rd, p);
  rd.ClearReports();
  // The host opens the report, calls the export with the address of its form
  // variable, and closes the report.
  TF_Rel_Nota_Avulsa_Certificado_Inspecao* variavel = form.get();
  if (p.Rastreia) saida << "arguments: " << Ponteiro(&variavel) << " -> " << Ponteiro(variavel) << "\n";
  rd.ClearRefusals();
  rd.Abrir();
  exportacaoChamada = true;
  ChamaExportacao(e, funcao, &variavel, nullptr);
  RelataRecusas(rd, p, erros);
  rd.Fechar();
  std::vector<const prn::TReport*> relatorios;
  if (!rd.Reports().empty()) {
    Relata(rd.Reports().back(), p, saida, p.Exportacao);
    relatorios.push_back(&rd.Reports().back());
  }
  RelataArquivos(relatorios, p, saida);
  if (!Entregou(relatorios, p)) saida << "nothing was printed\n";
  return Entregou(relatorios, p);
}

// ---- the invoice kinds

// A statement of the host on the library's session ("Data_Base").
void Executa(const std::string& sql, const std::vector<std::pair<std::string, double>>& binds = {}) {
  db::TQuery q(nullptr);
  q.SetDatabaseName("Data_Base");
  q.SQL().SetText(sql);
  for (const auto& [nome, valor] : binds) q.ParamByName(nome)->SetAsFloat(valor);
  q.ExecSQL();
}

rtl::Variant Valor(const std::string& sql, const std::string& param, double valor) {
  db::TQuery q(nullptr);
  q.SetDatabaseName("Data_Base");
  q.SQL().SetText(sql);
  q.ParamByName(param)->SetAsFloat(valor);
  q.Open();
  return q.IsEmpty() ? rtl::Variant() : q.Fields(0)->Value();
}

std::vector<double> Chaves(const TExportacao& e, const TPedidoImpressao& p, const char* oQue) {
  if (p.Chaves.empty()) throw EUsoHost(std::string(NomeTipo(e.Tipo)) + ": give the keys of the documents (" + oQue + ")");
  std::vector<double> out;
  for (const std::string& c : p.Chaves) out.push_back(ChaveNumerica(c));
  return out;
}

double CursorDe(const TPedidoImpressao& p, const std::vector<double>& chaves) {
  return p.Cursor.empty() ? chaves.front() : ChaveNumerica(p.Cursor);
}

// Every key must name a document of the kind (`sql` finds it by :S); the
// keys that do not are told, and nothing is called.
void ExigeChaves(const std::vector<double>& chaves, const std::string& sql, const std::string& oQue) {
  std::string faltam;
  for (double c : chaves)
    if (Valor(sql, "S", c).IsEmpty()) faltam += (faltam.empty() ? "" : ", ") + rtl::FloatToStr(c);
  if (!faltam.empty()) throw rtl::Exception("there is no " + oQue + " " + faltam);
}

// The host's selection: the keys written into the session's list, which the
// layouts read and never write. The host clears its list after the call.
struct TSelecao {
  std::vector<int> listas;
  // The lists cleared and filled in one block: one round trip, whole or not
  // at all.
  TSelecao(std::vector<int> l, const std::vector<double>& chaves) : listas(std::move(l)) {
    std::string bloco = "BEGIN\n";
    std::vector<std::pair<std::string, double>> binds;
    for (int lista : listas) {
      const std::string n = std::to_string(binds.size());
      bloco += "  DELETE FROM QUELM.CLAUSULA_IN WHERE CHAVE = :CHAVE_" + n + ";\n";
      binds.emplace_back("CHAVE_" + n, lista);
      for (double c : chaves) {
        const std::string k = std::to_string(binds.size());
        bloco += "  INSERT INTO QUELM.CLAUSULA_IN (CHAVE, NUMERO) VALUES (:CHAVE_" + k + ", :NUMERO_" + k + ");\n";
        binds.emplace_back("CHAVE_" + k, lista);
        binds.emplace_back("NUMERO_" + k, c);
      }
    }
    Executa(bloco + "END;", binds);
  }
  ~TSelecao() {
    try {
      Limpa();
    } catch (const rtl::Exception&) {
      // the session is gone; its list went with it
    }
  }
  void Limpa() {
    for (int lista : listas) Executa("DELETE FROM QUELM.CLAUSULA_IN WHERE CHAVE = :CHAVE", {{"CHAVE", lista}});
  }
};

// The host works in the company of the document under the cursor.
void EmpresaDoCursor(double empresa) {
  Executa("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(:EMPRESA); END;", {{"EMPRESA", empresa}});
}

// Every report of the host's form set for the request, emptied.
std::vector<prn::TRDprint*> Relatorios(ui::TForm& form, const TPedidoImpressao& p) {
  std::vector<prn::TRDprint*> out;
  for (int i = 0; i < form.ComponentCount(); ++i)
    if (auto* rd = dynamic_cast<prn::TRDprint*>(form.Components(i))) {
      ConfiguraSaida(*rd, p);
      rd->ClearReports();
      rd->ClearRefusals();
      out.push_back(rd);
    }
  return out;
}

// What the reports ended with, each report's pages in the order they ended,
// and what else went out; a silent abort of the routine (after a hand-over,
// a cancelled setup) too. The texts a form could not hold go to `erros`.
// Whether anything was printed, sent or previewed.
template <class F>
bool ChamaERelata(const std::vector<prn::TRDprint*>& relatorios, const TPedidoImpressao& p, std::ostream& saida,
                  std::ostream& erros, F chamada) {
  auto relata = [&] {
    for (const prn::TRDprint* rd : relatorios) RelataRecusas(*rd, p, erros);
    std::vector<const prn::TReport*> terminados;
    for (prn::TRDprint* rd : relatorios)
      for (const prn::TReport& r : rd->Reports()) terminados.push_back(&r);
    const size_t n = terminados.size();
    for (size_t i = 0; i < n; ++i)
      Relata(*terminados[i], p, saida, n == 1 ? p.Exportacao : p.Exportacao + "-" + std::to_string(i + 1));
    RelataArquivos(terminados, p, saida);
    const bool entregou = Entregou(terminados, p);
    if (!entregou) saida << (Incerto() ? "outcome unknown: the spooler was ended after it read the report\n"
                                       : "nothing was printed\n");
    return entregou;
  };
  try {
    exportacaoChamada = true;
    chamada();
  } catch (...) {
    // A run that stops partway says what became of every document.
    relata();
    RelataDocumentos(p, saida);
    throw;
  }
  RelataAvisos(saida);
  return relata();
}

bool ImprimeNotaFaturada(const TExportacao& e, void* funcao, const TPedidoImpressao& p, std::ostream& saida,
                         std::ostream& erros) {
  const std::vector<double> chaves = Chaves(e, p, "SEQUENCIAL_NOTA_SAIDA of billed invoices");
  ExigeChaves(chaves, "SELECT 1 FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :S AND ORIGEM = 'F'",
              "billed invoice with SEQUENCIAL_NOTA_SAIDA");
  const double cursor = CursorDe(p, chaves);
  const rtl::Variant romaneio = Valor(
      "SELECT SEQUENCIAL_ROMANEIO FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :S AND ORIGEM = 'F'", "S",
      cursor);
  if (romaneio.IsEmpty() || romaneio.IsNull())
    throw rtl::Exception("there is no billed invoice with SEQUENCIAL_NOTA_SAIDA " + rtl::FloatToStr(cursor) +
                         " on a load");
  std::unique_ptr<TF_Nota_Faturada> form(ui::Create<TF_Nota_Faturada>(nullptr));
  const double empresa = rtl::VarToFloatDef(
      Valor("SELECT CODIGO_EMPRESA FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :S", "S", cursor), 0);
  EmpresaDoCursor(empresa);
  form->AbreCarga(rtl::VarToFloatDef(romaneio, 0), empresa);
  form->PosicionaNota(cursor);
  std::string lista;
  for (size_t i = 0; i < chaves.size(); ++i) lista += (i ? "," : "") + p.Chaves[i];
  form->NotasSelecionadas = lista;
  form->NumeroNotaDefinido = p.NumeroNota > 0 ? 1 : 0;
  form->NumeroNotaImpressao = p.NumeroNota;
  TSelecao selecao({0, 1}, chaves);
  // A duplicata run also lists the titles of those invoices (CHAVE 2).
  TSelecao titulos({2}, {});
  if (e.Tipo == TTipoExportacao::Duplicata)
    Executa("INSERT INTO QUELM.CLAUSULA_IN (CHAVE, NUMERO) SELECT DISTINCT 2, R.SEQUENCIAL_TITULO_RECEBER"
            "  FROM QUELM_FIN.RELACIONAMENTO_TITULO_RECEBER R"
            " WHERE R.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM QUELM.CLAUSULA_IN WHERE CHAVE = 0)");
  const std::vector<prn::TRDprint*> relatorios = Relatorios(*form, p);
  // The host passes the address of its form variable.
  TF_Nota_Faturada* variavel = form.get();
  if (p.Rastreia) saida << "arguments: " << Ponteiro(&variavel) << " -> " << Ponteiro(variavel) << "\n";
  return ChamaERelata(relatorios, p, saida, erros, [&] { ChamaExportacao(e, funcao, &variavel, nullptr); });
}

bool ImprimeBoletos(const TExportacao& e, void* funcao, const TPedidoImpressao& p, std::ostream& saida,
                    std::ostream& erros) {
  const std::vector<double> chaves = Chaves(e, p, "SEQUENCIAL_TITULO_RECEBER of receivable titles");
  ExigeChaves(chaves, "SELECT 1 FROM QUELM_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :S",
              "receivable title with SEQUENCIAL_TITULO_RECEBER");
  std::unique_ptr<TF_Nota_Faturada_Detalhe_Impressao> form(ui::Create<TF_Nota_Faturada_Detalhe_Impressao>(nullptr));
  EmpresaDoCursor(rtl::VarToFloatDef(
      Valor("SELECT CODIGO_EMPRESA FROM QUELM_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :S", "S",
            CursorDe(p, chaves)),
      0));
  double primeiro = p.PrimeiroBoleto;
  if (primeiro <= 0) {
    db::TQuery q(nullptr);
    q.SetDatabaseName("Data_Base");
    q.SQL().SetText(
        "SELECT NVL(MAX(TO_NUMBER(NUMERO_TITULO_BANCO)), 0) + 1 FROM QUELM_FIN.TITULO_RECEBER"
        " WHERE NUMERO_TITULO_BANCO IS NOT NULL");
    q.Open();
    primeiro = rtl::VarToFloatDef(q.Fields(0)->Value(), 1);
  }
  TSelecao selecao({2}, chaves);
  form->AbreBoletos(p.Banco, primeiro, rtl::Date());
  // A title the boleto list does not show is not one to print.
  std::string fora;
  for (double c : chaves) {
    bool listado = false;
    db::TQuery& q = *form->Q_Impressao_Boleto;
    for (q.First(); !q.Eof() && !listado; q.Next())
      listado = q.FieldByName("SEQUENCIAL_TITULO_RECEBER")->AsFloat() == c;
    if (!listado) fora += (fora.empty() ? "" : ", ") + rtl::FloatToStr(c);
  }
  form->Q_Impressao_Boleto->First();
  if (!fora.empty())
    throw rtl::Exception("no boleto to print for the title " + fora +
                         ": only titles of a boleto charge kind (CO), not written off, of the bank given (--bank)");
  const std::vector<prn::TRDprint*> relatorios = Relatorios(*form, p);
  // The addresses of the host's dataset and report variables.
  db::TDataSet* titulos = form->Q_Impressao_Boleto;
  prn::TRDprint* relatorio = form->RDprint;
  if (p.Rastreia)
    saida << "arguments: " << Ponteiro(&titulos) << " -> " << Ponteiro(titulos) << ", " << Ponteiro(&relatorio)
          << " -> " << Ponteiro(relatorio) << "\n";
  return ChamaERelata(relatorios, p, saida, erros, [&] { ChamaExportacao(e, funcao, &titulos, &relatorio); });
}

bool ImprimeNotaAvulsa(const TExportacao& e, void* funcao, const TPedidoImpressao& p, std::ostream& saida,
                       std::ostream& erros) {
  const std::vector<double> chaves = Chaves(e, p, "SEQUENCIAL_NOTA_SAIDA of standalone invoices");
  ExigeChaves(chaves, "SELECT 1 FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :S AND ORIGEM = 'M'",
              "standalone invoice with SEQUENCIAL_NOTA_SAIDA");
  const double cursor = CursorDe(p, chaves);
  std::unique_ptr<TF_Nota_Avulsa> form(ui::Create<TF_Nota_Avulsa>(nullptr));
  const rtl::Variant nota = Valor(
      "SELECT NOTA_SAIDA FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :S AND ORIGEM = 'M'", "S", cursor);
  if (nota.IsEmpty() || nota.IsNull())
    throw rtl::Exception("there is no standalone invoice with SEQUENCIAL_NOTA_SAIDA " + rtl::FloatToStr(cursor));
  // The grid's cursor stands on that invoice, its company on the form.
  form->AbreNota(rtl::VarToFloatDef(nota, 0));
  EmpresaDoCursor(form->Q_Nota_Saida->FieldByName("CODIGO_EMPRESA")->AsFloat());
  form->IdPropriedadeRural = p.Propriedade;
  // Service invoices are listed under CHAVE 3, the others under CHAVE 0.
  const bool servico = e.Tipo == TTipoExportacao::NotaServico;
  TSelecao selecao({servico ? 3 : 0}, chaves);
  if (servico) {
    form->Q_NotaSaida->Close();
    form->Q_NotaSaida->Open();
  }
  const std::vector<prn::TRDprint*> relatorios = Relatorios(*form, p);
  TF_Nota_Avulsa* f = form.get();
  prn::TRDprint* rd = form->RDprint;
  if (p.Rastreia) saida << "arguments: " << Ponteiro(f) << ", " << Ponteiro(rd) << "\n";
  return ChamaERelata(relatorios, p, saida, erros, [&] { ChamaExportacao(e, funcao, f, rd); });
}

bool ImprimeDevolucao(const TExportacao& e, void* funcao, const TPedidoImpressao& p, std::ostream& saida,
                      std::ostream& erros) {
  const std::vector<double> chaves = Chaves(e, p, "ID_DEVOLUCAO_CLIENTE of customer returns");
  ExigeChaves(chaves, "SELECT 1 FROM QUELM_VEN.DEVOLUCAO_CLIENTE WHERE ID_DEVOLUCAO_CLIENTE = :S",
              "customer return with ID_DEVOLUCAO_CLIENTE");
  const double cursor = CursorDe(p, chaves);
  std::unique_ptr<TF_Devolucao_Nota_Saida> form(ui::Create<TF_Devolucao_Nota_Saida>(nullptr));
  form->AbreDevolucoes(0);
  if (!form->PosicionaDevolucao(cursor))
    throw rtl::Exception("there is no customer return with ID_DEVOLUCAO_CLIENTE " + rtl::FloatToStr(cursor));
  EmpresaDoCursor(rtl::VarToFloatDef(form->Q_Devolucao->FieldByName("CODIGO_EMPRESA")->Value(), 0));
  form->IdPropriedadeRural = p.Propriedade;
  TSelecao selecao({0}, chaves);
  const std::vector<prn::TRDprint*> relatorios = Relatorios(*form, p);
  TF_Devolucao_Nota_Saida* f = form.get();
  prn::TRDprint* rd = form->RDprint1;
  if (p.Rastreia) saida << "arguments: " << Ponteiro(f) << ", " << Ponteiro(rd) << "\n";
  return ChamaERelata(relatorios, p, saida, erros, [&] { ChamaExportacao(e, funcao, f, rd); });
}

}  // namespace

bool ImprimeDocumento(const TBibliotecaHost& biblioteca, const TPedidoImpressao& p, std::ostream& saida,
                      std::ostream& erros) {
  const TExportacao* e = ExportacaoImpressao(p.Exportacao);
  if (e == nullptr) throw EUsoHost("unknown export '" + p.Exportacao + "' (quelm-host --help lists the exports)");
  void* funcao = biblioteca.Procura(e->Nome);
  if (funcao == nullptr) throw EUsoHost("the library " + biblioteca.Arquivo() + " has no export " + e->Nome);
  if ((!p.PastaPreview.empty()) + (!p.Porta.empty()) + (!p.Impressora.empty()) > 1)
    throw EUsoHost("give one of --preview, --port and --printer");
  // One run: its reports go to the port in order, and the command line's
  // destination takes them whatever the form or the layout sets.
  prn::TPrintRun execucao;
  if (!p.Porta.empty())
    execucao.Destination = prn::ResolveOutput(false, p.Porta, {});
  else if (!p.Impressora.empty())
    execucao.Destination = prn::ResolveOutput(true, {}, prn::PrintSettings().SpoolerCommand, p.Impressora);
  exportacaoChamada = false;
  const TVigiaSinais vigia(execucao, p);
  // The queries the host opens for the layouts are the print's own: they cut
  // and sort texts as the print reads them.
  const rtl::TComposedReads impressao;
  try {
    switch (e->Tipo) {
      case TTipoExportacao::Certificado:
      case TTipoExportacao::Guia:
        return ImprimeCertificado(*e, funcao, p, saida, erros);
      case TTipoExportacao::Duplicata:
      case TTipoExportacao::NotaSaida:
        return ImprimeNotaFaturada(*e, funcao, p, saida, erros);
      case TTipoExportacao::Boleto:
        return ImprimeBoletos(*e, funcao, p, saida, erros);
      case TTipoExportacao::NotaAvulsa:
      case TTipoExportacao::NotaServico:
        return ImprimeNotaAvulsa(*e, funcao, p, saida, erros);
      case TTipoExportacao::Devolucao:
        return ImprimeDevolucao(*e, funcao, p, saida, erros);
    }
  } catch (const std::exception& erro) {
    if (!exportacaoChamada) RecusaLeitura(erro, p);
    throw;
  }
  return false;
}
