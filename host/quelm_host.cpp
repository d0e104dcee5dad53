// quelm-host: the stand-in of the host application. It opens the host
// database, hands its session over to the plug-in (DBSync) and prints a
// document through a print export, as the host ERP does.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/U_Driver_Terminal.h"
#include "host/U_Host_Biblioteca.h"
#include "host/U_Host_Impressao.h"
#include "host/U_Host_Saida.h"
#include "host/U_Host_Sessao.h"
#include "platform/db/session.h"
#include "platform/db/transaction.h"
#include "platform/print/printer_output.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/shown_text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"
#include "platform/ui/scriptdriver.h"

namespace {

const char* const kUso =
    "usage: quelm-host print EXPORT [KEY...] [--preview DIR | --port PATH | --printer NAME] [options]\n"
    "       quelm-host registry [--dump] [options]\n"
    "       quelm-host registry --help\n"
    "       quelm-host --help\n"
    "\n"
    "print: opens the host database, writes the session rows, loads the library, calls\n"
    "DBSync, writes the keys into its selection lists, fills the host's form for the\n"
    "documents KEY..., calls EXPORT with the form's report and tells where the output\n"
    "went; each text the form could not hold is named on the error output.\n"
    "registry: the same hand-over, then the entity registry through ex_entidade2 (modal):\n"
    "its forms act on the lines of the answers file or, at a terminal, on what the user\n"
    "types (set NAME TEXT, click NAME, cell GRID ROW, ...; dump shows the form again).\n"
    "Both end with exit status 3, having done nothing, when the library refuses the\n"
    "database for its schema (older: upgraded by hostdb/hostdb.sh upgrade; newer).\n"
    "  --dump               write every form the registry shows, as text, here: when it\n"
    "                       is shown and as it closes\n"
    "  --preview DIR        write the preview into DIR (EXPORT.pdf, EXPORT.txt) and show\n"
    "                       its text pages here (the print dialog and the printer\n"
    "                       setup are then confirmed unless answered otherwise)\n"
    "  --port PATH          send the ESC/P stream to a device or file\n"
    "  --printer NAME       send the ESC/P stream through the printer spooler (lp -o raw)\n"
    "                       to the printer (queue) NAME\n"
    "                       (a preview the layout turns on is shown on the way: it\n"
    "                       prints once the printer setup says so, its files removed)\n"
    "                       (--port and --printer win over the form's and the\n"
    "                       layout's settings; none of these: the form's own settings;\n"
    "                       the summary names where the output went, and the exit\n"
    "                       status is 1 when nothing was printed)\n"
    "  --answers FILE       answers to the dialogs (the ui script format, a regular\n"
    "                       file of at most 4 MB); without it the user answers at the\n"
    "                       terminal, or the defaults apply; a dialog it does not fit\n"
    "                       makes the exit status 1\n"
    "  --set NAME=TEXT      type TEXT into the field NAME of the host's form\n"
    "                       (ModeloGuiaAlternativo=N: the guides' alternative model)\n"
    "  --cursor KEY         the document under the cursor of the host's grid, one of\n"
    "                       the KEYs (default: the first); the host works in its company\n"
    "  --property ID        the rural property chosen on the form (IdPropriedadeRural)\n"
    "  --number N           the first invoice number (1 or more), as the user gives it\n"
    "                       (default: the company's sequence numbers the invoices)\n"
    "  --bank N             boletos: the bank (default 0, every bank)\n"
    "  --first-boleto N     boletos: the first boleto number (default: the highest one\n"
    "                       stored, plus one)\n"
    "  --trace              write the arguments handed to the export\n"
    "  --server SERVER      the database, \"<socket folder>[:<port>]/<database>\"\n"
    "                       (default $QUELM_DB_SERVER)\n"
    "  --user USER          the database user (default $QUELM_DB_USER, else quelm)\n"
    "  --password-file FILE the file that holds the password (default: the file\n"
    "                       $QUELM_DB_PASSWORD names); a regular file of at most\n"
    "                       4 kB, its line end dropped\n"
    "  --company N          the company the host works in, one the host database\n"
    "                       holds (default 1)\n"
    "  --language N         1 Portuguese, 2 Spanish, 3 English (default 1)\n"
    "  --spooler-timeout SECONDS\n"
    "                       how long a spooler command may run before it is ended,\n"
    "                       1 to 86400 (default $QUELM_SPOOLER_TIMEOUT, else the\n"
    "                       settings file's SPOOLER TIMEOUT, else 120)\n"
    "  --port-wait SECONDS  how long a FIFO port is waited for its reader, 1 to 86400\n"
    "                       (default $QUELM_PORT_WAIT, else the settings file's\n"
    "                       PORT WAIT, else 60)\n"
    "  --lock-wait SECONDS  how long a save waits for a record another user holds before\n"
    "                       it is refused with a message, 1 to 86400 (default\n"
    "                       $QUELM_LOCK_WAIT, else 5)\n"
    "  --library PATH       the plug-in (default $QUELM_PLUGIN, else the one built with\n"
    "                       this program)\n"
    "\n"
    "The library reads its settings as it is loaded: from the settings file, the one\n"
    "$QUELM_CONFIG names, else $XDG_CONFIG_HOME/quelm/quelm.conf (without\n"
    "XDG_CONFIG_HOME, ~/.config/quelm/quelm.conf), lines NAME=VALUE (below), and from\n"
    "the variables. A variable wins over the file, an option over\n"
    "both; a line or variable the library cannot use is told in one line and left out\n"
    "(a wait in a variable that quelm-host cannot hold is refused, as the option is).\n"
    "The host connects by its own options and variables (the file's database lines\n"
    "serve the library when it connects by itself).\n"
    "  file              variable\n"
    "  SERVER NAME       QUELM_DB_SERVER          the database, as --server\n"
    "  USER NAME         QUELM_DB_USER            the database user, as --user\n"
    "  PASSWORD          QUELM_DB_PASSWORD        the password (the variable names the\n"
    "                                             file that holds it, as --password-file)\n"
    "  ROLE PASSWORD     QUELM_ROLE_PASSWORD      the password of the role QUELM_USER\n"
    "  CEP SERVICE       QUELM_CEP_SERVICE        the postal-code service, https://host[:port]\n"
    "  CEP TOKEN         QUELM_CEP_TOKEN          the postal-code service's access token\n"
    "  PAMCARD SERVICE   QUELM_PAMCARD_SERVICE    the freight-card service, https://host[:port]\n"
    "  PAMCARD NAMESPACE QUELM_PAMCARD_NAMESPACE  the freight-card service's namespace URI\n"
    "  CA BUNDLE         QUELM_CA_BUNDLE          PEM file of the trusted roots (none: the\n"
    "                                             system's)\n"
    "  SPOOLER TIMEOUT   QUELM_SPOOLER_TIMEOUT    as --spooler-timeout\n"
    "  PORT WAIT         QUELM_PORT_WAIT          as --port-wait\n"
    "                    QUELM_LOCK_WAIT          as --lock-wait (the host's only)\n"
    "                    QUELM_PLUGIN             as --library (the host's only)\n"
    "                    QUELM_ARQUIVOS_DIGITAIS  the types of an employee's digital files\n"
    "                                             the registry opens once written: their\n"
    "                                             extensions, blanks or commas between\n"
    "                                             (unset: documents and images)\n"
    "                    TMPDIR                   the folder of the previews (without\n"
    "                                             --preview), of the spool files a print\n"
    "                                             keeps and of the files the registry\n"
    "                                             opens (unset: /tmp)\n"
    "                    XDG_CACHE_HOME           the folder whose quelm/ keeps the\n"
    "                                             prints' rewritten queries for the next\n"
    "                                             print (unset: ~/.cache)\n"
    "In the settings file a line that starts with # or ; is a comment, and only such a\n"
    "line: a value runs to the end of its line, # and ; included (a password may hold\n"
    "them), its blanks at either end dropped. A NAME given twice is told, and its last\n"
    "line stands.\n";

const char* const kUsoCadastro =
    "usage: quelm-host registry [--answers FILE] [--dump] [options]\n"
    "\n"
    "Opens the entity registry (ex_entidade2) on the host's session, as the host ERP\n"
    "does. Each form and dialog it shows is answered, in the order they appear, by the\n"
    "next line of the answers file; without one, at a terminal, the user types the\n"
    "lines; otherwise each dialog takes its default answer.\n"
    "\n"
    "The answers file, one line per dialog (# starts a comment, blank lines are skipped):\n"
    "  message yes          a message box: ok cancel yes no abort retry ignore all\n"
    "                       yestoall notoall (a box with only OK takes no line)\n"
    "  input TEXT           an input box (quote the text to keep blanks: input \"  x \")\n"
    "  input-cancel         cancel an input box\n"
    "  open PATH, save PATH a file dialog; file-cancel cancels one\n"
    "  form NAME            a modal form (its name, its class or *), then its actions\n"
    "    ACTION             up to a line \"end\", acting as the user does:\n"
    "    ...                  set NAME TEXT, type NAME TEXT, click NAME, dblclick NAME,\n"
    "  end                    check NAME [on|off], select NAME ITEM|INDEX, key KEYS [NAME],\n"
    "                         cell GRID ROW [COL], cellclick GRID ROW COL [ctrl|shift], title GRID COL,\n"
    "                         nav NAVIGATOR insert|post|cancel|..., close\n"
    "A dialog that finds no fitting line is answered by default and reported; the\n"
    "program then exits with 1. A file the registry would open with the desktop's\n"
    "program (a signature card, a document) is written and named on the output as\n"
    "\"opened PATH\" instead.\n"
    "\n"
    "Example: find an entity by name, change its street and save it.\n"
    "  form F_Entidade2\n"
    "    select ComboBox1 nome\n"
    "    set Word_Search boa vista\n"
    "    click B_Pesquisa\n"
    "    cell ListaEntidades 0\n"
    "    click B_Altera\n"
    "    click B_Sair\n"
    "  end\n"
    "  form F_Entidade2_Detalhe\n"
    "    set dbeEndereco AVENIDA RODRIGUES ALVES\n"
    "    click B_Grava\n"
    "  end\n"
    "\n"
    "  --answers FILE       the answers file\n"
    "  --dump               write every form the registry shows to the output as text,\n"
    "                       once when it is shown and once as it closes: each control on\n"
    "                       a line with its class, name, caption or text, and state\n"
    "                       (grids with their rows); the dialogs and their answers go to\n"
    "                       the error output\n"
    "The database options are those of quelm-host --help (--server, --user,\n"
    "--password-file, --company, --language, --lock-wait, --library).\n";

const char* Chave(TTipoExportacao t) {
  switch (t) {
    case TTipoExportacao::Certificado:
      return "sanitary certificate; KEY...: NOTA_SAIDA of one or more standalone invoices of one company";
    case TTipoExportacao::Guia:
      return "transit guide; KEY...: NOTA_SAIDA of one or more standalone invoices of one company";
    case TTipoExportacao::Duplicata: return "duplicatas; KEY...: SEQUENCIAL_NOTA_SAIDA of billed invoices";
    case TTipoExportacao::NotaSaida: return "outgoing invoices; KEY...: SEQUENCIAL_NOTA_SAIDA of billed invoices";
    case TTipoExportacao::Boleto: return "boletos; KEY...: SEQUENCIAL_TITULO_RECEBER of receivable titles";
    case TTipoExportacao::NotaAvulsa: return "standalone invoices; KEY...: SEQUENCIAL_NOTA_SAIDA";
    case TTipoExportacao::NotaServico: return "service invoices; KEY...: SEQUENCIAL_NOTA_SAIDA";
    case TTipoExportacao::Devolucao: return "return invoices; KEY...: ID_DEVOLUCAO_CLIENTE";
  }
  return "";
}

struct TOpcoes {
  bool ajuda = false;
  std::string comando;
  TPedidoImpressao pedido;
  std::string respostas;
  bool dump = false;
  std::optional<std::string> servidor, usuario, arquivoSenha;
  int empresa = 1, idioma = 1;
  std::optional<int> esperaBloqueio;  // seconds
  std::optional<int> tempoSpooler, esperaPorta;  // seconds
  std::string biblioteca;
};

int Inteiro(const std::string& opcao, const std::string& valor) {
  int v = 0;
  if (!rtl::TryStrToInt(valor, v)) throw EUsoHost(opcao + " takes a whole number, not '" + valor + "'");
  return v;
}

// A wait in seconds: 1 up to a day (the longest lock wait a connection holds).
int Segundos(const std::string& opcao, const std::string& valor) {
  const int segundos = Inteiro(opcao, valor);
  if (segundos < 1 || segundos > db::kMaxLockWaitMs / 1000)
    throw EUsoHost(opcao + " takes 1 to " + std::to_string(db::kMaxLockWaitMs / 1000) + " seconds, not " + valor);
  return segundos;
}

TOpcoes Le(const std::vector<std::string>& args) {
  TOpcoes o;
  std::vector<std::string> posicionais;
  std::set<std::string> saidas;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto valor = [&]() -> std::string {
      if (i + 1 >= args.size()) throw EUsoHost(a + " needs a value");
      return args[++i];
    };
    // An output option given twice would leave one of them unsaid.
    auto umaVez = [&](std::set<std::string>& vistas) {
      if (!vistas.insert(a).second) throw EUsoHost(a + " is given twice: give it once");
    };
    if (a == "--help" || a == "-h") {
      o.ajuda = true;
    } else if (a == "--preview") {
      umaVez(saidas);
      o.pedido.PastaPreview = valor();
      if (o.pedido.PastaPreview.empty()) throw EUsoHost("--preview takes a folder");
    } else if (a == "--port") {
      umaVez(saidas);
      o.pedido.Porta = valor();
      if (o.pedido.Porta.empty() || o.pedido.Porta[0] == '|') throw EUsoHost("--port takes a device or file path");
    } else if (a == "--printer") {
      umaVez(saidas);
      o.pedido.Impressora = valor();
      if (!prn::ValidPrinterName(o.pedido.Impressora)) throw EUsoHost("--printer takes a printer name, not '" + o.pedido.Impressora + "'");
    } else if (a == "--dump") {
      o.dump = true;
    } else if (a == "--answers") {
      o.respostas = valor();
    } else if (a == "--set") {
      const std::string v = valor();
      const size_t igual = v.find('=');
      if (igual == std::string::npos || igual == 0) throw EUsoHost("--set takes NAME=TEXT, not '" + v + "'");
      o.pedido.Campos.emplace_back(v.substr(0, igual), v.substr(igual + 1));
    } else if (a == "--cursor") {
      o.pedido.Cursor = valor();
    } else if (a == "--property") {
      o.pedido.Propriedade = Inteiro(a, valor());
    } else if (a == "--number") {
      o.pedido.NumeroNota = Inteiro(a, valor());
      if (o.pedido.NumeroNota < 1) throw EUsoHost("--number takes an invoice number (1 or more), not " + args[i]);
    } else if (a == "--bank") {
      o.pedido.Banco = Inteiro(a, valor());
    } else if (a == "--first-boleto") {
      o.pedido.PrimeiroBoleto = Inteiro(a, valor());
    } else if (a == "--trace") {
      o.pedido.Rastreia = true;
    } else if (a == "--server") {
      o.servidor = valor();
    } else if (a == "--user") {
      o.usuario = valor();
      if (o.usuario->empty()) throw EUsoHost("--user takes a user name");
    } else if (a == "--password-file") {
      o.arquivoSenha = valor();
      if (o.arquivoSenha->empty()) throw EUsoHost("--password-file takes a file");
    } else if (a == "--company") {
      o.empresa = Inteiro(a, valor());
      if (o.empresa < 1) throw EUsoHost("--company takes a company code (1 or more), not " + args[i]);
    } else if (a == "--language") {
      o.idioma = Inteiro(a, valor());
      if (o.idioma < 1 || o.idioma > 3)
        throw EUsoHost("--language takes 1 (Portuguese), 2 (Spanish) or 3 (English), not " + args[i]);
    } else if (a == "--lock-wait") {
      o.esperaBloqueio = Segundos(a, valor());
    } else if (a == "--spooler-timeout") {
      o.tempoSpooler = Segundos(a, valor());
    } else if (a == "--port-wait") {
      o.esperaPorta = Segundos(a, valor());
    } else if (a == "--library") {
      o.biblioteca = valor();
    } else if (a.size() > 1 && a[0] == '-') {
      throw EUsoHost("unknown option " + a);
    } else {
      posicionais.push_back(a);
    }
  }
  if (o.ajuda) {
    if (!posicionais.empty()) o.comando = posicionais[0];
    return o;
  }
  if (posicionais.empty()) throw EUsoHost("what to do? (quelm-host --help)");
  o.comando = posicionais[0];
  if (o.comando == "registry") {
    if (posicionais.size() > 1) throw EUsoHost("registry takes no arguments, not '" + posicionais[1] + "'");
    return o;
  }
  if (o.comando != "print") throw EUsoHost("unknown command '" + o.comando + "' (quelm-host --help)");
  if (o.dump) throw EUsoHost("--dump is an option of registry");
  if (posicionais.size() < 2) throw EUsoHost("print needs the name of an export (quelm-host --help lists them)");
  o.pedido.Exportacao = posicionais[1];
  o.pedido.Chaves.assign(posicionais.begin() + 2, posicionais.end());
  if (!o.pedido.Cursor.empty()) {
    double cursor = 0, chave = 0;
    const bool numero =
        rtl::TryStrToFloat(o.pedido.Cursor, cursor) && cursor == static_cast<double>(static_cast<long long>(cursor));
    const bool dasChaves =
        numero && std::any_of(o.pedido.Chaves.begin(), o.pedido.Chaves.end(),
                              [&](const std::string& c) { return rtl::TryStrToFloat(c, chave) && chave == cursor; });
    if (!dasChaves) throw EUsoHost("--cursor takes one of the keys given, not '" + o.pedido.Cursor + "'");
  }
  return o;
}

// The files the user hands over are read only up to these sizes.
constexpr std::size_t kMaximoRespostas = 4u << 20;

// Why a file was refused (the reason of rtl::ReadRegularFile's message).
std::string Motivo(const rtl::EInOutError& e) {
  const size_t corte = e.Message.find("\": ");
  return corte == std::string::npos ? e.Message : e.Message.substr(corte + 3);
}

std::string Env(const char* nome) {
  const char* v = std::getenv(nome);
  return v ? v : "";
}

TConexaoHost Conexao(const TOpcoes& o) {
  TConexaoHost c;
  c.Servidor = o.servidor.value_or(Env("QUELM_DB_SERVER"));
  if (c.Servidor.empty()) throw EUsoHost("which database? give --server or set QUELM_DB_SERVER");
  c.Usuario = o.usuario.value_or(Env("QUELM_DB_USER"));
  if (c.Usuario.empty()) c.Usuario = "quelm";
  // The password is read from a file only: --password-file, else the one
  // QUELM_DB_PASSWORD names.
  const std::string arquivoSenha = o.arquivoSenha.value_or(Env("QUELM_DB_PASSWORD"));
  c.ArquivoSenha = !arquivoSenha.empty();
  if (!arquivoSenha.empty()) {
    try {
      c.Senha = rtl::ReadPasswordFile(arquivoSenha);
    } catch (const rtl::EInOutError& e) {
      // The variable once held the password itself: its value is not shown.
      throw EUsoHost("cannot use the password file " +
                     (o.arquivoSenha ? arquivoSenha : std::string("that QUELM_DB_PASSWORD names")) + ": " + Motivo(e));
    }
    if (c.Senha.empty())
      throw EUsoHost("cannot use the password file " +
                     (o.arquivoSenha ? arquivoSenha : std::string("that QUELM_DB_PASSWORD names")) + ": it is empty");
  }
  c.Empresa = o.empresa;
  c.Idioma = o.idioma;
  if (o.esperaBloqueio) {
    c.EsperaBloqueio = *o.esperaBloqueio;
  } else if (const std::string v = Env("QUELM_LOCK_WAIT"); !v.empty()) {
    c.EsperaBloqueio = Segundos("QUELM_LOCK_WAIT", v);
  }
  return c;
}

// The variables the library reads as it is loaded, made to agree with the
// command line before it is: an option stands in for its variable, and a
// variable the host cannot hold is refused as the option would be.
void VariaveisDaBiblioteca(const TOpcoes& o) {
  for (const auto& [variavel, opcao] :
       {std::pair{"QUELM_SPOOLER_TIMEOUT", &o.tempoSpooler}, std::pair{"QUELM_PORT_WAIT", &o.esperaPorta}}) {
    if (*opcao)
      ::setenv(variavel, std::to_string(**opcao).c_str(), 1);
    else if (const std::string v = Env(variavel); !v.empty())
      Segundos(variavel, v);
  }
  // The library runs in the host's session and needs no password of its
  // own: the password file the option replaces is not its to read.
  if (o.arquivoSenha) ::unsetenv("QUELM_DB_PASSWORD");
}

std::string Biblioteca(const TOpcoes& o) { return o.biblioteca.empty() ? BibliotecaPadrao() : o.biblioteca; }

int Ajuda(const TOpcoes& o) {
  std::cout << kUso << "\n";
  try {
    TBibliotecaHost biblioteca(Biblioteca(o));
    DoHost([&] {
      std::cout << rtl::ShownLine("exports of " + biblioteca.Arquivo() + ":") << "\n";
      for (const TExportacao& e : biblioteca.ExportacoesImpressao())
        std::cout << "  " << e.Nome << "  (" << Chave(e.Tipo) << ")\n";
      biblioteca.LibExit();
    });
  } catch (const rtl::Exception& e) {
    std::cerr << rtl::ShownLines("quelm-host: ", e.Message);
    return 1;
  }
  return 0;
}

// The defaults of a print into the preview folder: the print dialog and
// the printer setup are confirmed, since the preview is where the document
// goes (the other dialogs keep their defaults).
class TPadraoPreview : public ui::TDefaultDialogDriver {
 public:
  ui::TPrinterSetupResult PrinterSetup(ui::TPrinterSetupRequest&) override { return ui::TPrinterSetupResult::Print; }
  bool PrintDialog(ui::TPrintDialogRequest&) override { return true; }
};

// Dialogs go through the ui driver: the answers file, the user at the
// terminal, or the defaults (each dialog then written to the error output).
struct TDialogos {
  std::unique_ptr<ui::TScriptFileDriver> script;
  std::unique_ptr<TDriverTerminal> terminal;
  ui::TDefaultDialogDriver padrao;
  TPadraoPreview padraoPreview;
  std::unique_ptr<TDriverRelatado> relatado;

  std::unique_ptr<TDriverFormularios> formularios;

  // `dump`: every modal form also written to the output as text.
  explicit TDialogos(const std::string& respostas, bool dump = false, bool preview = false) {
    ui::TDialogDriver* driver = nullptr;
    if (!respostas.empty()) {
      std::string texto;
      try {
        texto = rtl::ReadRegularFile(respostas, kMaximoRespostas);
      } catch (const rtl::EInOutError& e) {
        throw EUsoHost("cannot use the answers file " + respostas + ": " + Motivo(e));
      }
      script = std::make_unique<ui::TScriptFileDriver>(texto, &std::cerr);
      driver = script.get();
    } else if (::isatty(STDIN_FILENO)) {
      terminal = std::make_unique<TDriverTerminal>(std::cin, std::cerr);
      driver = terminal.get();
    } else {
      relatado = std::make_unique<TDriverRelatado>(preview ? padraoPreview : padrao, std::cerr);
      driver = relatado.get();
    }
    if (dump) {
      formularios = std::make_unique<TDriverFormularios>(*driver, std::cout);
      driver = formularios.get();
    }
    ui::Application->SetDialogDriver(driver);
    prn::TPrintDialogs& d = prn::PrintSettings().Dialogs;
    d.Setup = [](prn::TRDprint&) {
      ui::TPrinterSetupRequest r;
      r.Caption = "RDprint";
      switch (ui::PrinterSetup(r)) {
        case ui::TPrinterSetupResult::Print: return prn::TSetupResposta::Confirmar;
        case ui::TPrinterSetupResult::Preview: return prn::TSetupResposta::Visualizar;
        case ui::TPrinterSetupResult::Cancel: break;
      }
      return prn::TSetupResposta::Cancelar;
    };
    d.Message = [](const std::string& mensagem) {
      ui::Application->MessageBox(mensagem, "RDprint", ui::MB_OK | ui::MB_ICONERROR);
    };
  }
  ~TDialogos() {
    prn::PrintSettings().Dialogs = {};
    ui::Application->SetDialogDriver(nullptr);
    if (!Ajustado()) std::cerr << "quelm-host: the answers file did not fit every dialog\n";
    if (script)
      for (const std::string& linha : script->Unused())
        std::cerr << rtl::ShownLines("quelm-host: no dialog used the answers file's ", linha);
  }
  // Every dialog found its line of the answers file (true without one).
  bool Ajustado() const { return !script || script->Errors().empty(); }
};

// The host's side of the hand-over: the session opened, the session rows
// written in its transaction, the library loaded and DBSync called; LibExit
// and the unload when it goes. What runs while it lives runs through DoHost,
// so that no exception of the library's outlives the library.
struct TSessaoBiblioteca {
  std::unique_ptr<db::Session> sessao;
  // The hand-over's transaction, until the caller commits it; rolled back
  // before LibExit otherwise.
  std::optional<db::SessionTransactionGuard> transacao;
  std::unique_ptr<TBibliotecaHost> biblioteca;

  TSessaoBiblioteca(const TConexaoHost& conexao, const std::string& arquivo) {
    try {
      sessao = AbreSessaoHost(conexao);
    } catch (const rtl::Exception& erro) {
      // The server's refusal of a login without a password says nothing of why.
      if (!conexao.ArquivoSenha && erro.Message.find("ORA-01017") != std::string::npos)
        throw rtl::Exception("cannot connect to the database " + conexao.Servidor +
                             ": no password file was given (--password-file or QUELM_DB_PASSWORD)");
      throw rtl::Exception("cannot connect to the database " + conexao.Servidor + ": " + erro.Message);
    }
    // The host works in a company of its own database.
    if (sessao
            ->Execute("SELECT COUNT(*) FROM QUELM_FIS.EMPRESA WHERE CODIGO_EMPRESA = :E",
                      {{"E", db::TFieldType::ftFloat, static_cast<double>(conexao.Empresa)}})
            .rows.at(0)
            .at(0)
            .AsFloat() == 0)
      throw EUsoHost("the host database holds no company " + std::to_string(conexao.Empresa) + " (--company)");
    transacao.emplace(*sessao);
    GravaSessaoBDE(*sessao, conexao);
    biblioteca = std::make_unique<TBibliotecaHost>(arquivo);
    try {
      DoHost([&] { biblioteca->DBSync(sessao.get()); });
    } catch (...) {
      Sai();
      throw;
    }
  }
  ~TSessaoBiblioteca() {
    transacao.reset();
    Sai();
  }
  void Sai() {
    if (!biblioteca) return;
    try {
      biblioteca->LibExit();
    } catch (const std::exception& e) {
      std::cerr << rtl::ShownLines("quelm-host: LibExit: ", e.what());
    } catch (...) {
      std::cerr << "quelm-host: LibExit ended with an error of a kind the host does not know\n";
    }
    biblioteca.reset();
  }
};

// The registry as the host opens it: modal, on the host's session. The
// hand-over is committed first; what the registry leaves open at the end is
// rolled back.
int Cadastro(const TOpcoes& o) {
  const TConexaoHost conexao = Conexao(o);
  VariaveisDaBiblioteca(o);
  TDialogos dialogos(o.respostas, o.dump);
  // A file the library opens with the desktop's program is named instead.
  ui::SetFileOpener([](const std::string& caminho) { std::cout << rtl::ShownLine("opened " + caminho) << std::endl; });
  TSessaoBiblioteca host(conexao, Biblioteca(o));
  DoHost([&] {
    host.transacao->Commit();
    host.biblioteca->Entidade2(true);
    db::SessionTransactionGuard resto = db::SessionTransactionGuard::Adopt(*host.sessao);
    if (resto.Pending()) {
      std::cerr << "quelm-host: the registry left a transaction open; it was rolled back\n";
      resto.Rollback();
    }
  });
  host.Sai();
  if (!dialogos.Ajustado()) return 1;
  return 0;
}

int Imprime(const TOpcoes& o) {
  // Bad input is told before anything is opened.
  const TExportacao* e = ExportacaoImpressao(o.pedido.Exportacao);
  if (e == nullptr)
    throw EUsoHost("unknown export '" + o.pedido.Exportacao + "' (quelm-host --help lists the exports)");
  if ((!o.pedido.PastaPreview.empty()) + (!o.pedido.Porta.empty()) + (!o.pedido.Impressora.empty()) > 1)
    throw EUsoHost("give one of --preview, --port and --printer");
  const TConexaoHost conexao = Conexao(o);
  VariaveisDaBiblioteca(o);
  TDialogos dialogos(o.respostas, false, !o.pedido.PastaPreview.empty());
  TSessaoBiblioteca host(conexao, Biblioteca(o));
  // The command line's print settings win over the installation's, which
  // the library took as it was loaded.
  if (o.tempoSpooler) prn::PrintSettings().SpoolerTimeoutMs = *o.tempoSpooler * 1000;
  if (o.esperaPorta) prn::PrintSettings().PortWaitMs = *o.esperaPorta * 1000;
  // As for the registry, the hand-over is committed first: the host calls a
  // print outside a transaction of its own, and the layouts that number and
  // mark their documents commit each step themselves. What a layout leaves
  // open is committed with the host's work, as before.
  const bool impresso = DoHost([&] {
    host.transacao->Commit();
    const bool entregue = ImprimeDocumento(*host.biblioteca, o.pedido, std::cout, std::cerr);
    db::SessionTransactionGuard resto = db::SessionTransactionGuard::Adopt(*host.sessao);
    if (resto.Pending()) resto.Commit();
    return entregue;
  });
  return impresso && dialogos.Ajustado() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // A closed standard descriptor (cron, a service) would be taken by the
  // database connection, and the host's lines would go to the server.
  if (!AbreDescritoresPadrao()) return 1;
  // A reader that closes early (a port, the output) makes a write fail: it
  // never ends the program.
  ::signal(SIGPIPE, SIG_IGN);
  // Nor does an output nobody reads keep it from ending when it is asked to.
  const TSaidasSemEspera saidas;
  try {
    if (argc == 1) return Ajuda(TOpcoes{});
    const TOpcoes o = Le(std::vector<std::string>(argv + 1, argv + argc));
    if (o.ajuda && o.comando == "registry") {
      std::cout << kUsoCadastro;
      return 0;
    }
    if (o.ajuda) return Ajuda(o);
    if (o.comando == "registry") return Cadastro(o);
    return Imprime(o);
  } catch (const EUsoHost& e) {
    std::cerr << rtl::ShownLines("quelm-host: ", e.Message);
    return 2;
  } catch (const db::ESchemaVersion& e) {
    std::cerr << "quelm-host: " << rtl::ShownText(e.Message) << "\n";
    return 3;
  } catch (const rtl::EAbort&) {
    std::cerr << "quelm-host: the print routine ended with a silent abort\n";
    return 1;
  } catch (const rtl::Exception& e) {
    std::cerr << rtl::ShownLines("quelm-host: ", e.Message);
    return 1;
  } catch (const std::exception& e) {
    std::cerr << rtl::ShownLines("quelm-host: ", e.what());
    return 1;
  }
}
