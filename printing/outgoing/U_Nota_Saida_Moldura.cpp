// The print frame of the outgoing invoices: selection, one report per
// invoice (each its own unit of work: numbered under the company's lock,
// marked, delivered, kept), the company hand-over.
#include <memory>
#include <string>
#include <vector>

#include "framework/U_Concorrencia.h"
#include "host/U_Nota_Faturada.h"
#include "platform/db/dbtables.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/compose.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "printing/kit/marcacao.h"
#include "printing/kit/numeracao.h"
#include "printing/kit/textos.h"
#include "printing/kit/transacao.h"
#include "printing/outgoing/U_Nota_Saida.h"

namespace saida {

// kMaisItens is a whole message for the user, while kNotasDaSelecao is only a noun phrase. The
// phrase is handed to MensagemSequenciaEmUso and to kit::ForaDaUnidade, so it must keep its lower
// case and have no full stop.
const char* const kMaisItens = "A nota possui mais itens que o permitido!";
const char* const kNotasDaSelecao = "as notas da seleção que ainda não saíram";

// The form pointer is dereferenced while the base class is being built, so the host's form must
// exist before a TNotaSaida does. Dados starts on the invoice query, the row that the header cells
// read.
TNotaSaida::TNotaSaida(TF_Nota_Faturada** form, TVariante variante)
    : kit::TDocumento(*(*form)->RDprint, kit::Variante(variante)), form_(form) {
  Dados = (*form)->Q_Imprime_Nota;
}

db::TDatabase& TNotaSaida::Banco() const { return *db::DefaultSession().OpenDatabase("Data_Base"); }
db::TQuery& TNotaSaida::Nota() const { return *Form().Q_Imprime_Nota; }
db::TQuery& TNotaSaida::Itens() const { return *Form().Q_Item_Nota; }
// Passes the field on as a Variant, so a caller can still tell a null from an empty text or a
// zero. Suframa depends on this for its null tests; Texto and Numero convert at once.
rtl::Variant TNotaSaida::Valor(const std::string& coluna) const { return Nota().FieldByName(coluna)->Value(); }
std::string TNotaSaida::Texto(const std::string& coluna) const { return Nota().FieldByName(coluna)->AsString(); }
double TNotaSaida::Numero(const std::string& coluna) const { return Nota().FieldByName(coluna)->AsFloat(); }

// Drops the text while Contando is set. The same body routine can therefore run once just to count
// its lines and a second time to print them, with no separate counting code to keep in step.
void TNotaSaida::Escreve(int linha, int coluna, const std::string& texto, prn::TFormatos formatos) const {
  if (!Contando) Imprime(linha, coluna, texto, formatos);
}

// Runs over the whole selection before the first invoice is printed, so one company without a
// sequence stops the run while nothing has been numbered yet. Invoices already printed (situation
// "I") are passed over because they draw no number, and a number given by the host makes the check
// needless.
void VerificaSequencias(TF_Nota_Faturada** Form, db::TDatabase& banco) {
  if ((*Form)->NumeroNotaDefinido != 0) return;
  db::TQuery& q = *(*Form)->Q_Imprime_Nota;
  for (q.First(); !q.Eof(); q.Next()) {
    if (kit::MesmoCodigo(q.FieldByName("SITUACAO")->AsString(), "I")) continue;
    const double empresa = q.FieldByName("CODIGO_EMPRESA")->AsFloat();
    rtl::Variant linhas;
    try {
      linhas = kit::Valor(banco,
                          {"select count(*) from quelm_mat.nota_saida_sequencia where codigo_empresa = :empresa "},
                          {{"empresa", empresa}});
    } catch (const std::exception& e) {
      // The sequence table held by another print past the lock wait.
      if (!db::IsLockTimeout(e)) throw;
      // The refusal carries the server's own code and message when the exception is an
      // EDBEngineError. For another exception type that also counts as a lock timeout, 54 and an
      // empty message take their place.
      const auto* servidor = dynamic_cast<const db::EDBEngineError*>(&e);
      throw kit::EImpressaoRecusada(MensagemSequenciaEmUso(kNotasDaSelecao), servidor ? servidor->ErrorCode : 54,
                                    servidor ? servidor->ServerMessage : std::string());
    }
    // VarToFloatDef turns a null count into 0, so a missing result is treated like a company with
    // no sequence row: the user is warned and the run is aborted.
    if (rtl::VarToFloatDef(linhas, 0) == 0) {
      ui::MessageDlg(kit::SemSequencia(empresa), ui::TMsgDlgType::mtWarning, ui::mbOK);
      rtl::Abort();
    }
  }
  // The check has moved the cursor to the end. Without this rewind the print loop in
  // ImprimeNotasSaida would find Eof and print nothing.
  q.First();
}

// Gives one entry per invoice still to be numbered, in selection order and with repeats. Three
// open invoices of companies 1, 1 and 2 give {1, 1, 2}, so the list also tells how many numbers
// each company needs. The cursor is moved and then put back on the first row, not on the row it
// came from.
std::vector<double> EmpresasANumerar(db::TQuery& q) {
  std::vector<double> empresas;
  for (q.First(); !q.Eof(); q.Next())
    if (!kit::MesmoCodigo(q.FieldByName("SITUACAO")->AsString(), "I"))
      empresas.push_back(q.FieldByName("CODIGO_EMPRESA")->AsFloat());
  q.First();
  return empresas;
}

namespace {

// SUFRAMA honoured: the category validates it, the client has a number and
// the invoice is not issued after its validity.
bool Suframa(const TNotaSaida& n) {
  // The tests go from cheap to dependent: null and blank values are ruled out before AsString and
  // AsDateTime read them. A missing validity date counts as not valid, and an issue date equal to
  // the validity still qualifies.
  if (rtl::VarToFloatDef(n.Valor("VALIDA_SUFRAMA"), 0) == 0) return false;
  const rtl::Variant numero = n.Valor("SUFRAMA");
  if (numero.IsNull() || numero.IsEmpty() || rtl::Trim(numero.AsString()).empty()) return false;
  const rtl::Variant validade = n.Valor("DATA_VALIDADE_SUFRAMA");
  if (validade.IsNull() || validade.IsEmpty()) return false;
  return n.Valor("DATA_EMISSAO").AsDateTime() <= validade.AsDateTime();
}

bool Impressa(const TNotaSaida& n) { return kit::MesmoCodigo(n.Texto("SITUACAO"), "I"); }

// The number the invoice prints with: a printed invoice its own; a preview
// the next one, stored nowhere; else, under the company's lock (where an
// invoice printed meanwhile keeps its own), the host's or the company's
// next, stored with the marking.
kit::TNumero NumeroDaNota(TNotaSaida& n, bool preview, kit::TMarcacoes& marcacoes) {
  // The order of the tests matters. A printed invoice returns first, so neither the host's number
  // nor the sequence can replace its own. The host's number comes before the company's, and within
  // each of the two a preview takes the path that stores nothing.
  TF_Nota_Faturada& f = n.Form();
  if (Impressa(n)) return {n.Numero("NOTA_SAIDA"), true};
  const double empresa = n.Numero("CODIGO_EMPRESA");
  const kit::TDocumentoNumerado documento{.Valor = n.Numero("SEQUENCIAL_NOTA_SAIDA")};
  if (f.NumeroNotaDefinido > 0)
    return preview ? kit::TNumero{f.NumeroNotaImpressao, false}
                   : marcacoes.NumeraDado(empresa, f.NumeroNotaImpressao, documento, {}, true);
  if (preview) return {f.NumeroNotaImpressao = kit::NumeroDaPrevia(n.Banco(), empresa, documento), false};
  const kit::TNumero numero = marcacoes.Numera(empresa, documento);
  // NumeroNotaImpressao on the form follows the number just drawn. When the numbering finds that
  // the invoice was printed meanwhile, the number belongs to that earlier print and the form's
  // value is left alone.
  if (!numero.Impressa) f.NumeroNotaImpressao = numero.Nota;
  return numero;
}

// Collects all it needs from the current row at once and captures it by value, so the returned
// mark can run later without depending on the cursor or on n. NumeroNota must be set before this
// call, since it is the number that gets stored.
kit::TMarcacoes::TMarca Marca(const TNotaSaida& n) {
  kit::TNotaImpressa nota;
  nota.SequencialNotaSaida = n.Numero("SEQUENCIAL_NOTA_SAIDA");
  nota.SequencialPedido = n.Numero("SEQUENCIAL_PEDIDO");
  nota.Empresa = n.Numero("CODIGO_EMPRESA");
  nota.Nota = n.NumeroNota;
  nota.Serie = n.Texto("SERIE_CATEGORIA");
  nota.Especie = n.Texto("ESPECIE_CATEGORIA");
  return [nota](db::TDatabase& banco) {
    // When MarcaNotaSaida returns false the account entries stay untouched as well. The update's
    // last condition limits it to entries with no document or a different one, so entries already
    // holding this number are not rewritten.
    if (!kit::MarcaNotaSaida(banco, nota)) return;
    kit::Executa(banco,
                 {"update quelm_ven.conta_corrente_entidade ", "   set documento = to_char(:nota) ",
                  " where sequencial_nota_saida = :sequencial_nota_saida ",
                  "   and (documento is null or documento <> to_char(:nota)) "},
                 {{"nota", nota.Nota}, {"sequencial_nota_saida", nota.SequencialNotaSaida}});
  };
}

// One invoice: counted, opened, numbered, laid out, marked and delivered
// in one unit of work of its own.
void ImprimeNota(TF_Nota_Faturada** Form, const TLayoutNotaSaida& layout, kit::TMarcacoes& marcacoes) {
  TNotaSaida n(Form, layout.Variante);
  n.Suframa = Suframa(n);
  // First pass over the body: with Contando set, Escreve prints nothing and only the returned line
  // count is used. The limit is tested before the report is opened and before a number is drawn,
  // so an invoice that is too long uses up neither.
  n.Contando = true;
  if (ImprimeCorpo(n, layout.Corpo) > layout.Corpo.Limite) {
    ui::MessageDlg(kMaisItens, ui::TMsgDlgType::mtInformation, ui::mbOK);
    rtl::Abort();
  }
  n.Contando = false;
  // Points the cells back at the invoice row before the real layout, whatever the counting pass
  // left in Dados.
  n.Dados = &n.Nota();
  LePautas(n);

  prn::TRDprint& rd = *(*Form)->RDprint;
  rd.Abrir();
  if (!rd.Setup()) rtl::Abort();
  // Read only after Setup, where the user may have chosen between preview and print. The choice
  // decides whether NumeroDaNota stores a number and whether the invoice is marked at all, and a
  // preview gets its print button disabled.
  const bool preview = rd.OpcoesPreview.Preview;
  rd.OpcoesPreview.BotaoImprimir = preview ? prn::Inativo : prn::Ativo;
  marcacoes.Documentos("nota", "notas", {n.Numero("NOTA_SAIDA")});
  bool marca = false;
  try {
    // The number has to come first, because both the layout and the mark read n.NumeroNota. The
    // mark is added only for a real print of an invoice not printed before; a reprint keeps its
    // number and its mark.
    const kit::TNumero numero = NumeroDaNota(n, preview, marcacoes);
    n.NumeroNota = numero.Nota;
    layout.Imprime(n);
    marca = !preview && !numero.Impressa;
    marcacoes.Leva(n.Numero("SEQUENCIAL_NOTA_SAIDA"), numero.Nota, numero.Impressa);
    if (marca) {
      const rtl::TStoredReads guardado;  // what the mark stores (a series) as the database holds it
      marcacoes.Adiciona(Marca(n));
    }
  } catch (...) {
    // Nothing of a failed invoice is printed or kept (its number is free
    // again); a preview shows what was laid out.
    marcacoes.Falhou(rd, true);
  }
  // Only the host's own numbering is advanced here, and only once Fecha reports success. With a
  // starting number of 500, the first delivered invoice prints 500 and the next gets 501; a
  // preview or a reprint leaves the number as it is.
  if (marcacoes.Fecha(rd) && marca && (*Form)->NumeroNotaDefinido > 0) (*Form)->NumeroNotaImpressao += 1;
}

}  // namespace

// Sets the page size and font on the shared report first, since ImprimeNota opens that report anew
// for each invoice. An empty selection closes the query and returns before the database is opened
// or a sequence is checked.
void ImprimeNotasSaida(TF_Nota_Faturada** Form, const TLayoutNotaSaida& layout) {
  prn::TRDprint& rd = *(*Form)->RDprint;
  rd.TamanhoQteLinhas = layout.Linhas;
  rd.TamanhoQteColunas = layout.Colunas;
  rd.TamanhoQteLPP = layout.LPP;
  rd.FonteTamanhoPadrao = prn::S20cpp;
  rd.UsaGerenciadorImpr = true;

  db::TQuery& q = *(*Form)->Q_Imprime_Nota;
  kit::ForaDaUnidade(
      [&] {
        kit::SelecaoClausulaIn(q, (*Form)->SQLImprimeNota);
        if (q.Eof()) {
          q.Close();
          return;
        }
        db::TDatabase& banco = *db::DefaultSession().OpenDatabase("Data_Base");
        // Comes before the sequence check and the numbering because each invoice is a unit of work
        // of its own, which an already open transaction would swallow.
        kit::VerificaSemTransacao(banco);
        VerificaSequencias(Form, banco);
        kit::TMarcacoes marcacoes(banco);
        // One TMarcacoes serves the whole run, while each ImprimeNota call closes its own report
        // with it. If a later invoice aborts, those delivered before it stay printed and marked.
        for (; !q.Eof(); q.Next()) ImprimeNota(Form, layout, marcacoes);
        q.Close();
      },
      kNotasDaSelecao);
}

// Works on the keys stored in CLAUSULA_IN under chave 0, not on the form, so the selection must
// have been written there before the call. DespachoPorEmpresa inherits the same condition.
rtl::Variant EmpresaSelecionada(TF_Nota_Faturada** Form) {
  (void)Form;
  return kit::EmpresaDaSelecao(
      *db::DefaultSession().OpenDatabase("Data_Base"),
      {" SELECT /*PRG#6197*/ codigo_empresa", "   FROM quelm_mat.nota_saida",
       "  WHERE sequencial_nota_saida IN (SELECT NUMERO FROM QUELM.CLAUSULA_IN WHERE CHAVE = 0)"});
}

void DespachoPorEmpresa(TF_Nota_Faturada** Form, std::initializer_list<kit::TEntregaEmpresa> tabela) {
  kit::DespachoPorEmpresa(EmpresaSelecionada(Form), tabela);
}

// Fills up with blanks on the left: "12" at width 5 becomes three blanks and "12". A text as wide
// as the field or wider is returned whole, never cut, so it can run past its column.
std::string AlinhaDireita(const std::string& Texto, int Largura) {
  const int brancos = Largura - static_cast<int>(rtl::Length(Texto));
  return (brancos > 0 ? std::string(static_cast<std::size_t>(brancos), ' ') : std::string()) + Texto;
}

}  // namespace saida
