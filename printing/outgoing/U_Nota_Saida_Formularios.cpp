// The frame of the one-report and report-per-invoice outgoing forms.
#include "printing/outgoing/U_Nota_Saida_Formularios.h"

#include <map>
#include <string>
#include <vector>

#include "framework/U_Rotinas.h"
#include "host/U_Nota_Faturada.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/compose.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "printing/kit/marcacao.h"
#include "printing/kit/numeracao.h"
#include "printing/kit/textos.h"
#include "printing/kit/transacao.h"
#include "printing/outgoing/U_Nota_Saida.h"

namespace saida::formularios {

// Runs outgoing-invoice forms that are each described by a TFormulario. ImprimeNotas selects the
// invoices into Q_Imprime_Nota and walks its cursor; each row is numbered by TNumeros, laid out by
// the form's own Imprime, and handed with its writes to TMarcacoes, which ends each report through
// Fecha. TNotaFormulario copies no data: it reads the live row of the host form's query, so the
// cursor must stay on the invoice while it is laid out. The layout helpers reopen queries shared
// through the host form, so AbreItens has to come before UltimoItem and AbreFretePeso.
TNotaFormulario::TNotaFormulario(TF_Nota_Faturada** form, prn::TRDprint& report, std::size_t variante)
    : kit::TDocumento(report, variante), form_(form) {
  Dados = (*form)->Q_Imprime_Nota;
}

db::TDatabase& TNotaFormulario::Banco() const { return *db::DefaultSession().OpenDatabase("Data_Base"); }
db::TQuery& TNotaFormulario::Nota() const { return *Form().Q_Imprime_Nota; }
rtl::Variant TNotaFormulario::Valor(const std::string& coluna) const { return Nota().FieldByName(coluna)->Value(); }
std::string TNotaFormulario::Texto(const std::string& coluna) const { return Nota().FieldByName(coluna)->AsString(); }
double TNotaFormulario::Numero(const std::string& coluna) const { return Nota().FieldByName(coluna)->AsFloat(); }
bool TNotaFormulario::Nulo(const std::string& coluna) const { return Nota().FieldByName(coluna)->IsNull(); }

// The query is closed before the company is bound, since opening a query that is already open
// would keep the previous invoice's rows.
void AbreParametros(TNotaFormulario& n) {
  db::TQuery& q = *n.Form().Q_Parametros;
  q.Close();
  q.ParamByName("CODIGO_EMPRESA")->SetAsFloat(n.Numero("CODIGO_EMPRESA"));
  q.Open();
}

// Lets a layout write its function against TNotaFormulario while the kit calls it with the base
// document; such a cell belongs only in tables printed for a TNotaFormulario.
kit::TFonte Calculo(std::function<rtl::Variant(const TNotaFormulario&)> f) {
  return kit::Calculado([f = std::move(f)](const kit::TDocumento& d) { return f(d.Como<TNotaFormulario>()); });
}

// Reads through Dados, not Nota(), so the same cell gives an item's column while Celulas is
// walking the items; n.Valor would still give the invoice's.
rtl::Variant Campo(const TNotaFormulario& n, const std::string& coluna) {
  return n.Dados->FieldByName(coluna)->Value();
}

// The rate is rounded to a whole number: 12 gives "12%" and 17.6 gives "18%". A stored zero gives
// "0%", which keeps it distinct from a missing rate.
std::string AliquotaPercentual(const rtl::Variant& aliquota) {
  if (aliquota.IsNull() || aliquota.IsEmpty()) return "%";
  return rtl::FormatFloat("0", rtl::VarToFloatDef(aliquota, 0)) + "%";
}

std::string DocumentoFatiado(bool juridica, const std::string& documento) {
  // a document stored with its separators is cut from its digits
  std::string d;
  for (char ch : documento)
    if (ch != '.' && ch != '-' && ch != '/') d += ch;
  // Both bounds are 1-based and inclusive, while rtl::Copy wants a length: c(3, 5) copies three
  // characters from the third. "12345678000199" as a company becomes "12.345.678/0001-99".
  auto c = [&d](int de, int ate) { return rtl::Copy(d, de, ate - de + 1); };
  if (juridica) return c(1, 2) + "." + c(3, 5) + "." + c(6, 8) + "/" + c(9, 12) + "-" + c(13, 14);
  return c(1, 3) + "." + c(4, 6) + "." + c(7, 9) + "-" + c(10, 11);
}

// The text in `etiqueta` is pasted into the statement right after SELECT, not bound, so it must
// leave valid SQL there, with its own trailing space if it needs one.
std::string DocumentoTransportadora(const TNotaFormulario& n, const std::string& etiqueta) {
  std::string documento;
  if (!n.Nulo("SEQUENCIAL_TRANSPORTADORA")) {
    auto q = kit::Abre(n.Banco(),
                       {" SELECT " + etiqueta + "E.TIPO_ENTIDADE, E.CPF_CNPJ ", " FROM QUELM_VEN.ENTIDADE E, ",
                        " QUELM_VEN.TRANSPORTADORA T ", " WHERE T.SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL_TRANSP ",
                        " AND E.ID_ENTIDADE = T.ID_ENTIDADE "},
                       {{"SEQUENCIAL_TRANSP", n.Numero("SEQUENCIAL_TRANSPORTADORA")}});
    if (!q->Eof())
      documento = DocumentoFatiado(kit::MesmoCodigo(q->FieldByName("TIPO_ENTIDADE")->AsString(), "J"),
                                   q->FieldByName("CPF_CNPJ")->AsString());
  }
  // The fallback serves an invoice without a carrier key or a key without a row. An entity found
  // with a blank CPF_CNPJ does not reach it, because DocumentoFatiado still returns the separators
  // and the text is not empty.
  return documento.empty() ? DocumentoFatiado(true, n.Texto("CGC_TRANSPORTADORA")) : documento;
}

rtl::Variant ValorConsulta(const TNotaFormulario& n, const std::vector<std::string>& linhas,
                           const kit::TParametros& parametros) {
  return kit::Valor(n.Banco(), linhas, parametros);
}

std::string HoraServidor(const TNotaFormulario& n) {
  return rtl::VarToStr(ValorConsulta(n, {"SELECT TO_CHAR(SYSDATE, 'HH24:MI:SS') HORA FROM DUAL"}));
}

db::TQuery& AbreItens(TNotaFormulario& n, std::initializer_list<const char*> metodosPesoDoItem) {
  db::TQuery& q = *n.Form().Q_Item_Nota;
  q.Close();
  const std::string metodo = rtl::VarToStr(PegaConfig("calculo_faturamento"));
  // With no matching method the query keeps the text it already has; a replaced text stays on the
  // form's query for later invoices. The parameter is bound after this step because new SQL text
  // rebuilds the parameter list.
  for (const char* m : metodosPesoDoItem)
    if (metodo == m) q.SQL().SetText(n.Form().Q_Item_Nota_MetodoC->SQL().Text());
  q.ParamByName("sequencial_nota_saida")->SetAsFloat(n.Numero("SEQUENCIAL_NOTA_SAIDA"));
  q.Open();
  return q;
}

db::TQuery& AbreObservacoes(TNotaFormulario& n) {
  TF_Nota_Faturada& f = n.Form();
  // A count query that is absent, closed or without rows counts as 0, so it never selects the
  // short text by itself.
  auto conta = [](db::TQuery* q) {
    return q != nullptr && q->Active() && !q->Eof() ? q->FieldByName("QUANTIDADE")->AsFloat() : 0.0;
  };
  const bool curta = conta(f.Q_VerificaVedodoru) > 0 || conta(f.Q_VerificaCarga) > 0;
  db::TQuery& q = *f.Q_Observacao;
  q.Close();
  q.SQL().SetText((curta ? f.Q_ObservacaoVedodoru : f.Q_Observacao_MetodoC)->SQL().Text());
  q.ParamByName("sequencial_nota_saida")->SetAsFloat(n.Numero("SEQUENCIAL_NOTA_SAIDA"));
  q.Open();
  return q;
}

// Moves the shared item cursor to the last row and leaves it there, so call it after the items
// were walked, not during the walk.
rtl::Variant UltimoItem(TNotaFormulario& n, const std::string& coluna) {
  db::TQuery& itens = *n.Form().Q_Item_Nota;
  itens.Last();
  // After Last, Eof holds on a filled query too; only together with Bof does it mean that there
  // are no rows.
  if (itens.Eof() && itens.Bof()) return rtl::Null;
  return itens.FieldByName(coluna)->Value();
}

// Q_Item_Nota must already be open on this invoice, since the freight type is taken from its last
// row; the item cursor ends up there.
void AbreFretePeso(TNotaFormulario& n) {
  TF_Nota_Faturada& f = n.Form();
  const double nota = n.Numero("SEQUENCIAL_NOTA_SAIDA");
  f.Q_Frete->Close();
  f.Q_Frete->ParamByName("sequencial_nota_saida")->SetAsFloat(nota);
  f.Q_Frete->ParamByName("TIPO_FRETE")->SetAsString(rtl::VarToStr(UltimoItem(n, "TIPO_FRETE")));
  f.Q_Frete->Open();
  f.Q_PesoNota->Close();
  f.Q_PesoNota->ParamByName("sequencial_nota_saida")->SetAsFloat(nota);
  f.Q_PesoNota->Open();
}

// Two keys give " IN (:chave_0, :chave_1)". Seleciona binds the same names by index, so both must
// change together. An empty list would give " IN ()", which is not valid SQL, so callers have to
// stop before this.
std::string ParametrosChaves(const std::vector<double>& chaves) {
  std::string s = " IN (";
  for (std::size_t i = 0; i < chaves.size(); ++i) s += (i ? ", :chave_" : ":chave_") + std::to_string(i);
  return s + ")";
}

namespace {

// The invoices of the call, opened on the first; false when there are none.
bool Seleciona(TF_Nota_Faturada** Form, const TFormulario& f) {
  db::TQuery& q = *(*Form)->Q_Imprime_Nota;
  if (f.Selecao == TSelecao::ClausulaIn) {
    kit::SelecaoClausulaIn(q, (*Form)->SQLImprimeNota);
  } else {
    const std::vector<double> chaves = NotasSelecionadas((*Form)->NotasSelecionadas);
    q.Close();
    if (chaves.empty()) return false;
    q.SQL().BeginUpdate();
    q.SQL().Clear();
    for (const std::string& l : f.Consulta) q.SQL().Add(l);
    // The key condition starts with AND, so `Consulta` must already end inside a WHERE clause; the
    // restrictions follow it and the ordering comes last.
    q.SQL().Add("   AND " + f.ChaveSelecao + ParametrosChaves(chaves));
    for (const std::string& l : f.Restricao) q.SQL().Add(l);
    q.SQL().Add(f.Ordem);
    q.SQL().EndUpdate();
    // Binding waits until the whole text is in place, as the parameters exist only once the
    // statement was parsed.
    for (std::size_t i = 0; i < chaves.size(); ++i) q.ParamByName("chave_" + std::to_string(i))->SetAsFloat(chaves[i]);
    q.Open();
  }
  // On success the query stays open on its first row and ImprimeNotas closes it at the end; on
  // failure it is closed here.
  if (!q.Eof()) return true;
  q.Close();
  return false;
}

bool Impressa(const TNotaFormulario& n) { return kit::MesmoCodigo(n.Texto("SITUACAO"), "I"); }

// The number of one invoice. A preview draws nothing: it shows the numbers
// the company's sequence would give, counted on within the call. A print
// draws under the company's lock, in the report's unit of work, where an
// invoice printed meanwhile keeps its own.
class TNumeros {
 public:
  TNumeros(TF_Nota_Faturada** Form, const TFormulario& f) : form_(Form), f_(f) {}

  // The cases are tried in order: the invoice's own number, the host's number, the plain counter,
  // then a previewed or drawn one. NumeroNotaImpressao on the host form follows along as the
  // shared counter.
  double Numero(TNotaFormulario& n, kit::TMarcacoes& marcacoes) {
    TF_Nota_Faturada& form = **form_;
    if (f_.Numeracao == TNumeracao::Propria) return form.NumeroNotaImpressao = n.Numero("NOTA_SAIDA");
    if (Impressa(n)) return form.NumeroNotaImpressao = n.Numero("NOTA_SAIDA");
    const double empresa = n.Numero("CODIGO_EMPRESA");
    const kit::TSequencia sequencia{.SeisDigitos = f_.SeisDigitos};
    const kit::TDocumentoNumerado documento{.Valor = n.Numero("SEQUENCIAL_NOTA_SAIDA")};
    // n.Preview is already false for a preview that counts as delivered, so such a report draws
    // its numbers like a print.
    const bool sorteia = f_.Numeracao == TNumeracao::Sequencia && !n.Preview;
    if (form.NumeroNotaDefinido != 0) {
      double numero = form.NumeroNotaImpressao;
      if (sorteia) {
        const kit::TNumero dado = marcacoes.NumeraDado(empresa, numero, documento, sequencia, f_.GravaNumeroDado);
        // This return leaves the host's counter where it was, so the given number is still there
        // for the next invoice.
        if (dado.Impressa) return dado.Nota;
        numero = dado.Nota;  // an interrupted print's number, when it left one
      }
      // NumeroNotaImpressao holds the next number to use. Starting at 500, this invoice prints 500
      // and the counter goes to 501, or to 502 when the form skips one and controla_formulario is
      // above 0.
      form.NumeroNotaImpressao += 1;
      if (f_.SaltoFormulario && rtl::VarToFloatDef(PegaConfig("controla_formulario"), 0) > 0)
        form.NumeroNotaImpressao += 1;
      return numero;
    }
    if (f_.Numeracao == TNumeracao::Contador) return form.NumeroNotaImpressao = n.Numero("NOTA_SAIDA");
    double numero = 0;
    if (n.Preview && kit::NumeroReservado(n.Banco(), documento)) {
      // an interrupted print's number, kept for the invoice
      numero = *kit::NumeroReservado(n.Banco(), documento);
    } else if (n.Preview) {
      // A preview stores nothing, so asking the database again would give the same number; the
      // sequence is read once for each company and then counted in memory. If the next is 41, two
      // invoices show 41 and 42. With the six-digit rule, 999999 is not followed by 1000000, as
      // that ends in six zeros.
      double& proximo = previstos_[empresa];
      if (proximo == 0) proximo = kit::ProximoNumero(n.Banco(), empresa, sequencia);
      numero = proximo;
      proximo = f_.SeisDigitos ? kit::PulaSeisZeros(proximo + 1) : proximo + 1;
    } else {
      numero = marcacoes.Numera(empresa, documento, sequencia).Nota;
    }
    return form.NumeroNotaImpressao = numero;
  }

 private:
  TF_Nota_Faturada** form_;
  // Held by reference, so the TFormulario must outlive this object.
  const TFormulario& f_;
  // The next number to show in a preview, by company code; the 0 that a new entry starts with
  // means it was not read yet.
  std::map<double, double> previstos_;
};

// One invoice on the report: numbered, laid out; its writes wait for the delivery.
void ImprimeUma(TF_Nota_Faturada** Form, const TFormulario& f, prn::TRDprint& rd, TNumeros& numeros,
                kit::TMarcacoes& marcacoes) {
  TNotaFormulario n(Form, rd, f.Variante);
  // Set before numbering, because TNumeros decides by it whether a number is drawn or only shown.
  n.Preview = rd.OpcoesPreview.Preview && !f.MarcaDaPreview;
  if (f.UmaEmpresa) AbreParametros(n);
  n.NumeroNota = numeros.Numero(n, marcacoes);
  f.Imprime(n);
  marcacoes.Leva(n.Numero("SEQUENCIAL_NOTA_SAIDA"), n.NumeroNota, Impressa(n));
  if (!rd.OpcoesPreview.Preview || f.MarcaDaPreview) {
    const rtl::TStoredReads guardado;  // what the mark stores (a series) as the database holds it
    // The mark is built while the cursor is still on this invoice but runs later, when `n` is gone
    // and the cursor has moved, so it must carry copies of the values it needs.
    marcacoes.Adiciona(f.Marca(n));
  }
}

// The invoice numbers of every row (or of the current one alone), as the
// messages name them; the query is left on its first row (or where it was).
std::string Documentos(db::TQuery& q, bool todas) {
  std::vector<double> numeros;
  if (!todas) {
    numeros.push_back(q.FieldByName("NOTA_SAIDA")->AsFloat());
  } else {
    for (q.First(); !q.Eof(); q.Next()) numeros.push_back(q.FieldByName("NOTA_SAIDA")->AsFloat());
    q.First();
  }
  return kit::NomeDocumentos("nota", "notas", numeros);
}

// The report of a failed invoice: a report that numbers is dropped with its
// unit (nothing printed, nothing kept); any other is ended with the invoices
// laid out before the failure, which are marked. The failure goes on.
template <class F>
void Protegido(prn::TRDprint& rd, kit::TMarcacoes& marcacoes, const TFormulario& f, F passo) {
  try {
    passo();
  } catch (...) {
    if (f.Numeracao == TNumeracao::Sequencia) marcacoes.Falhou(rd);
    try {
      marcacoes.Fecha(rd, f.MarcaDaPreview);
    } catch (...) {
      // the layout's own error is the one to tell
    }
    // Once the inner handler has ended, this rethrows the error of `passo`, not one raised by
    // Fecha.
    throw;
  }
}

}  // namespace

void ImprimeNotas(TF_Nota_Faturada** Form, const TFormulario& f) {
  if (f.Dialogo && !(*Form)->PrintDialog1->Execute()) return;
  prn::TRDprint& rd = *((*Form)->*f.Relatorio);
  // Page properties are set before either branch opens the report.
  if (f.Pagina) f.Pagina(rd);
  kit::ForaDaUnidade(
      [&] {
        if (!Seleciona(Form, f)) return;
        db::TQuery& q = *(*Form)->Q_Imprime_Nota;
        db::TDatabase& banco = *db::DefaultSession().OpenDatabase("Data_Base");
        // The refusals run before any report is opened, so a refused call leaves no report half
        // begun.
        if (f.UmaEmpresa) EmpresaSelecionada(Form);
        kit::VerificaSemTransacao(banco);
        if (f.Numeracao == TNumeracao::Sequencia) VerificaSequencias(Form, banco);
        kit::TMarcacoes marcacoes(banco);
        // One object serves the whole call, so previewed numbers keep counting even when each
        // invoice has its own report.
        TNumeros numeros(Form, f);
        if (f.RelatorioPorNota) {
          // Each invoice is opened, set up and ended by itself: cancelling the setup of the third
          // stops the rest, while the first two have already been through Fecha.
          for (; !q.Eof(); q.Next()) {
            rd.Abrir();
            if (!rd.Setup()) rtl::Abort();
            // Only the current row is named here, since walking all rows would move the cursor
            // this loop depends on.
            marcacoes.Documentos(Documentos(q, false));
            Protegido(rd, marcacoes, f, [&] { ImprimeUma(Form, f, rd, numeros, marcacoes); });
            marcacoes.Fecha(rd, f.MarcaDaPreview);
          }
        } else {
          rd.Abrir();
          if (f.Setup && !rd.Setup()) rtl::Abort();
          marcacoes.Documentos(Documentos(q, true));
          Protegido(rd, marcacoes, f, [&] {
            // Every company the report numbers for is locked first, in one order.
            if (f.Numeracao == TNumeracao::Sequencia && (!rd.OpcoesPreview.Preview || f.MarcaDaPreview))
              marcacoes.Bloqueia(EmpresasANumerar(q), kit::TSequencia{.SeisDigitos = f.SeisDigitos});
            // The page break comes before each invoice but the first, so the report does not end
            // on an empty page.
            for (bool primeira = true; !q.Eof(); q.Next(), primeira = false) {
              if (!primeira) rd.NovaPagina();
              ImprimeUma(Form, f, rd, numeros, marcacoes);
            }
          });
          marcacoes.Fecha(rd, f.MarcaDaPreview);
        }
        q.Close();
      },
      kNotasDaSelecao);
}

}  // namespace saida::formularios
