// The Hestowin forms (Hestowin, HestowinNorte): field table, numbering under
// the sequence's lock, marking after delivery.
#include "printing/outgoing/U_Nota_Saida_Hestowin.h"

#include <memory>
#include <string>
#include <vector>

#include "framework/U_Rotinas.h"
#include "host/U_Nota_Faturada.h"
#include "platform/db/dbtables.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "printing/kit/celulas.h"
#include "printing/kit/marcacao.h"
#include "printing/kit/numeracao.h"
#include "printing/kit/selecao.h"
#include "printing/kit/textos.h"
#include "printing/kit/transacao.h"
#include "printing/outgoing/U_Nota_Saida.h"

namespace saida::hestowin {

// Prints the outgoing invoice in two layouts, Hestowin and HestowinNorte, from shared cell tables
// that give each cell one position for each layout. ImprimeNotasHestowin selects the invoices,
// opens one report for them all and, row by row, gets a number from Numero, lays the page out with
// ImprimeNota and queues the marking in TMarcacoes until Fecha. Cells read the live rows of the
// host form's queries, so ImprimeNota has to open the parameter, item, freight and weight queries
// before it prints the cells that use them. What the tables cannot express, such as row limits and
// the statement's wording, sits in kFormas.
const char* const kNumeroUnico =
    "O número de nota informado vale para uma nota só. Selecione uma única nota para imprimir com ele.";

// Up to six digits both layouts pad with zeros: 1234 gives "001234". For 1234567, HestowinNorte
// prints all seven digits, as the mask sets a minimum and not a limit, while Hestowin goes through
// kit::SeisDigitos.
std::string NumeroImpresso(TVariante variante, double numero) {
  const std::string texto = rtl::FloatToStr(numero);
  if (variante == TVariante::Hestowin && rtl::Length(texto) > 6) return kit::SeisDigitos(numero);
  return rtl::FormatFloat("000000", numero);
}

namespace {

using kit::Fora;
using C = kit::TCelulas<TVariante>;
constexpr prn::TFormatos N10 = prn::Normal10, C12 = prn::Comprimir12, C17 = prn::Comprimir17;

// One invoice on the page. It keeps a reference to the host form and reads Q_Imprime_Nota on its
// current row, so an object is valid only until the cursor moves on.
class TNota : public kit::TDocumento {
 public:
  TNota(TF_Nota_Faturada& f, prn::TRDprint& rd, TVariante v) : kit::TDocumento(rd, kit::Variante(v)), Form(f) {
    Dados = f.Q_Imprime_Nota;
  }
  TVariante Layout() const { return static_cast<TVariante>(Variante); }
  db::TDatabase& Banco() const { return *db::DefaultSession().OpenDatabase("Data_Base"); }
  std::string Texto(const char* c) const { return Form.Q_Imprime_Nota->FieldByName(c)->AsString(); }
  double Numero(const char* c) const { return Form.Q_Imprime_Nota->FieldByName(c)->AsFloat(); }
  template <std::size_t M>
  void Celulas(const C (&celulas)[M], db::TDataSet* dados = nullptr, int linha = 0) {
    // Only Dados is switched to the item row; Texto and Numero still read the invoice. It is set
    // back afterwards so that later cells do not read an item by mistake.
    Dados = dados != nullptr ? dados : Form.Q_Imprime_Nota;
    kit::ImprimeCelulas(*this, celulas, linha);
    Dados = Form.Q_Imprime_Nota;
  }
  TF_Nota_Faturada& Form;
  // Must be set before ImprimeNota runs, as the header and the stub both print it.
  double NumeroNota = 0;
  // The client's formatted registration, filled by ImprimeNota before the header cells that print
  // it.
  std::string Inscricao;
};

const TNota& Doc(const kit::TDocumento& d) { return d.Como<TNota>(); }
std::string Campo(const kit::TDocumento& d, const char* c) { return d.Dados->FieldByName(c)->AsString(); }

// The document is cut by position, with start and length, so it counts on bare digits: type J
// turns "12345678000199" into "12.345.678/0001-99"; every other type is cut as 3, 3, 3 and 2
// digits.
kit::TFonte Documento() {
  return kit::Calculado([](const kit::TDocumento& d) {
    const std::string c = Campo(d, "CGC_CLIENTE");
    if (kit::MesmoCodigo(Campo(d, "TIPO_PESSOA"), "J"))
      return rtl::Variant(rtl::Copy(c, 1, 2) + "." + rtl::Copy(c, 3, 3) + "." + rtl::Copy(c, 6, 3) + "/" +
                          rtl::Copy(c, 9, 4) + "-" + rtl::Copy(c, 13, 2));
    return rtl::Variant(rtl::Copy(c, 1, 3) + "." + rtl::Copy(c, 4, 3) + "." + rtl::Copy(c, 7, 3) + "-" +
                        rtl::Copy(c, 10, 2));
  });
}
// Hestowin puts the code and a dash before the description and so keeps 25 characters of it;
// HestowinNorte prints the description alone, up to 28.
kit::TFonte Natureza() {
  return kit::Calculado([](const kit::TDocumento& d) {
    if (Doc(d).Layout() == TVariante::HestowinNorte)
      return rtl::Variant(rtl::Copy(Campo(d, "DESCRICAO_NATUREZA_OPERACAO"), 1, 28));
    return rtl::Variant(Campo(d, "CODIGO_NATUREZA_OPERACAO") + "-" +
                        rtl::Copy(Campo(d, "DESCRICAO_NATUREZA_OPERACAO"), 1, 25));
  });
}
// Only a text of exactly 14 characters is punctuated, and only on Hestowin; a shorter one, or one
// stored with its separators, prints as it stands.
kit::TFonte Transportadora() {
  return kit::Calculado([](const kit::TDocumento& d) {
    const std::string c = Campo(d, "CGC_TRANSPORTADORA");
    if (Doc(d).Layout() == TVariante::Hestowin && rtl::Length(c) == 14)
      return rtl::Variant(rtl::Copy(c, 1, 2) + "." + rtl::Copy(c, 3, 3) + "." + rtl::Copy(c, 6, 3) + "/" +
                          rtl::Copy(c, 9, 4) + "-" + rtl::Copy(c, 13, 2));
    return rtl::Variant(c);
  });
}
// The freight value shows when the company's setting is on or the freight row has type 1;
// otherwise the cell prints "0,00". Q_Parametros and Q_Frete must both be open on this invoice by
// then, which ImprimeNota sees to before the totals.
kit::TFonte Frete() {
  return kit::Calculado([](const kit::TDocumento& d) {
    const TF_Nota_Faturada& f = Doc(d).Form;
    const bool imprime = f.Q_Parametros->FieldByName("IMPRIME_FRETE_NOTA")->AsFloat() != 0;
    const bool cif = !f.Q_Frete->Eof() && kit::MesmoCodigo(f.Q_Frete->FieldByName("TIPO_FRETE")->AsString(), "1");
    if (!imprime && !cif) return rtl::Variant("0,00");
    return rtl::Variant(rtl::FormatFloat("###,###,##0.00", d.Dados->FieldByName("FRETE")->AsFloat()));
  });
}
// Reads the item query on whatever row it stands; ImprimeNota leaves it on the last item before
// the totals are printed.
kit::TFonte Especie() {
  return kit::Calculado([](const kit::TDocumento& d) {
    const db::TQuery& itens = *Doc(d).Form.Q_Item_Nota;
    const bool varios = !itens.IsEmpty() && itens.FieldByName("QUANTIDADE")->AsFloat() > 1;
    return rtl::Variant(varios ? std::string("DIVERSOS") : Campo(d, "ESPECIE_VOLUMES"));
  });
}
// For cells that format their own text from the invoice; the kit's function of the same name takes
// any document and returns a Variant.
kit::TFonte Calculado(std::function<std::string(const TNota&)> f) {
  return kit::Calculado([f](const kit::TDocumento& d) { return rtl::Variant(f(Doc(d))); });
}

const kit::TFormato kDinheiro = kit::Numero("###,###,##0.00");

//                Hestowin | HestowinNorte
const auto& CelulasCabecalho() {
  // Each position is row, column and, where given, font, in the order of TVariante; Fora leaves
  // the cell out of that layout. The number is left out for Hestowin because ImprimeNota prints it
  // itself, in a font that depends on its length.
  static const C celulas[] = {
      {kit::Fixo("XX"), {}, {{3, 60, N10}, {2, 60}}},
      {Calculado([](const TNota& n) { return NumeroImpresso(TVariante::HestowinNorte, n.NumeroNota); }), {},
       {Fora, {2, 86}}},
      {Natureza(), {}, {{8, 2, N10}, {7, 2}}},
      {kit::Coluna("CODIGO_NATUREZA_OPERACAO"), {}, {{8, 30, N10}, {7, 30}}},
      {kit::Coluna("NOME_ENTIDADE_CLIENTE"), {}, {{11, 2, N10}, {10, 2}}},
      {Documento(), {}, {{11, 62, N10}, {10, 62}}},
      {kit::Coluna("DATA_EMISSAO"), {}, {{11, 85, N10}, {10, 86}}},
      {kit::Coluna("ENDERECO_CLIENTE"), {}, {{13, 2, N10}, {12, 2}}},
      {kit::Coluna("BAIRRO_CLIENTE"), {}, {{13, 53, N10}, {12, 52}}},
      {kit::Coluna("CEP_CLIENTE"), {}, {{13, 73, N10}, {12, 73}}},
      {kit::Coluna("DATA_SAIDA"), {}, {{13, 85, N10}, {12, 86}}},
      {kit::Coluna("HORA_SAIDA"), kit::Fatia(1, 5), {{14, 86}, {14, 86}}},
      {kit::Coluna("CIDADE_CLIENTE"), {}, {{15, 2, N10}, {14, 2}}},
      {kit::Coluna("FONE_CLIENTE"), {}, {{15, 38, N10}, {14, 37}}},
      {kit::Coluna("UF_CLIENTE"), {}, {{15, 57, N10}, {14, 56}}},
      {Calculado([](const TNota& n) { return n.Inscricao; }), {}, {{15, 62, N10}, {14, 62}}},
      {kit::Calculado([](const kit::TDocumento& d) {
         if (Doc(d).Form.Q_Parametros->FieldByName("UTILIZA_SELO_FISCAL")->AsFloat() != 1) return rtl::Unassigned;
         return rtl::Variant("ESTA NF ACOMPANHA SELO FISCAL N. " + Campo(d, "SELO_FISCAL"));
       }),
       {},
       {{16, 10, N10}, {15, 10}}},
  };
  return celulas;
}

const auto& CelulasItem() {
  // Rows are 0 here because Celulas receives the item's row as an offset: the first item falls on
  // row 19 for Hestowin and 23 for HestowinNorte. Where the layouts need different formats, the
  // column appears twice, each time with Fora for the other layout.
  static const C celulas[] = {
      {kit::Coluna("CODIGO_PRODUTO"), kit::Numero("####", 5), {{0, 1, C12}, Fora}},
      {kit::Coluna("CODIGO_PRODUTO"), kit::Numero("#####", 5), {Fora, {0, 1}}},
      {kit::Coluna("DESCRICAO"), kit::Fatia(1, 40), {{0, 7, C12}, {0, 7}}},
      {kit::Coluna("CODIGO_SITUACAO_TRIBUTARIA"), {}, {{0, 51, C12}, {0, 50}}},
      {kit::Coluna("CODIGO_UNIDADE_MEDIDA"), kit::Fatia(1, 2), {{0, 55, C12}, Fora}},
      {kit::Coluna("CODIGO_UNIDADE_MEDIDA"), kit::Fatia(1, 3), {Fora, {0, 54}}},
      {kit::Coluna("QUANTIDADE"), kit::Numero("00#.###", 7), {{0, 57, C12}, {0, 56}}},
      {kit::Coluna("PESO_LIQUIDO"), kit::Numero("#####.00", 6), {{0, 65, C12}, {0, 64}}},
      {kit::Coluna("VALOR_UNITARIO"), kit::Numero("###,##0.00", 8), {{0, 72, C12}, {0, 72}}},
      {kit::Coluna("TOTAL_ITEM"), kit::Numero("###,###,##0.00", 10), {{0, 83, C12}, {0, 83}}},
      {kit::Coluna("ALIQUOTA_ICMS"), kit::Numero("#0"), {{0, 94, C12}, {0, 94}}},
  };
  return celulas;
}

const auto& CelulasTotais() {
  // These cells read the freight, parameter, item and weight queries besides the invoice, so they
  // may be printed only after ImprimeNota has reopened all four. The net weight comes from
  // Q_PesoNota, not from the invoice row.
  static const C celulas[] = {
      {kit::Coluna("OBSERVACOES"), {}, {{39, 40}, {38, 40}}},
      {kit::Coluna("BASE_ICMS"), kDinheiro, {{41, 8, N10}, {40, 8}}},
      {kit::Coluna("IMPOSTO_ICMS"), kDinheiro, {{41, 24, N10}, {40, 24}}},
      {kit::Fixo("0,00"), {}, {{41, 50, N10}, {40, 50}}},
      {kit::Fixo("0,00"), {}, {{41, 70, N10}, {40, 70}}},
      {kit::Coluna("TOTAL_PRODUTOS"), kDinheiro, {{41, 82, N10}, {40, 82}}},
      {Frete(), {}, {{43, 8, N10}, {42, 8}}},
      {kit::Fixo("0,00"), {}, {{43, 24, N10}, {42, 24}}},
      {kit::Coluna("DESPESAS_ACESSORIAS"), kDinheiro, {{43, 50, N10}, {42, 50}}},
      {kit::Coluna("VALOR_TOTAL_IPI"), kDinheiro, {{43, 70, N10}, {42, 70}}},
      {kit::Coluna("VALOR_TOTAL"), kDinheiro, {{43, 82, N10}, {42, 82}}},
      {kit::Coluna("RAZAO_SOCIAL_TRANSPORTADORA"), {}, {{46, 2, N10}, {45, 2}}},
      {kit::Coluna("TIPO_FRETE"), {}, {{46, 56, N10}, {45, 55}}},
      {kit::Coluna("PLACA_VEICULO"), {}, {{46, 59, N10}, {45, 59}}},
      {Transportadora(), {}, {{46, 75, N10}, {45, 75}}},
      {kit::Coluna("ENDERECO_TRANSPORTADORA"), {}, {{48, 2, N10}, {47, 2}}},
      {kit::Coluna("CIDADE_TRANSPORTADORA"), kit::Fatia(1, 18), {{48, 48, N10}, Fora}},
      {kit::Coluna("CIDADE_TRANSPORTADORA"), {}, {Fora, {47, 48}}},
      {kit::Coluna("UF_TRANSPORTADORA"), {}, {{48, 71, N10}, {47, 70}}},
      {kit::Coluna("INSCRICAO_ESTADUAL_TRANSP"), {}, {{48, 75, N10}, {47, 75}}},
      {kit::Coluna("QUANTIDADE_VOLUMES"), {}, {{50, 10, N10}, {49, 10}}},
      {Especie(), {}, {{50, 20, N10}, {49, 20}}},
      {kit::Coluna("PESO_BRUTO"), kit::Numero("###.000"), {{50, 67, N10}, {49, 67}}},
      {Calculado([](const TNota& n) {
         return rtl::FormatFloat("###.000", n.Form.Q_PesoNota->FieldByName("PESO_LIQUIDO")->AsFloat());
       }),
       {},
       {{50, 84, N10}, {49, 84}}},
  };
  return celulas;
}

const auto& CelulasCanhoto() {
  // The stub takes rows 61 to 64 of the 66-line page, below everything else the layouts print.
  static const C celulas[] = {
      {kit::Fixo("RG:"), {}, {{62, 54, C12}, {61, 54}}},
      {Calculado([](const TNota& n) { return NumeroImpresso(n.Layout(), n.NumeroNota); }), {}, {{62, 86, C12}, {61, 86}}},
      {kit::Coluna("NOME_CLIENTE"), {}, {{64, 20, C12}, {63, 20}}},
      {Calculado([](const TNota& n) { return "R$ " + rtl::FormatFloat("###,###,##0.00", n.Numero("VALOR_TOTAL")); }), {},
       {{64, 75, C12}, {63, 75}}},
  };
  return celulas;
}

// What differs between the two forms beyond the cells.
struct TForma {
  // Page width in columns, given to the report before it opens.
  int Colunas;
  // Row of the first printed item; each further one takes the next row.
  int PrimeiroItem;
  int Corpo[3];            // body observation row: up to 10 items, 11 or 12, more
  int Observacoes[2];      // the rows of the ICMS observations
  kit::TPosicao Abate[2];  // the two lines of the slaughter statement
  int Vencimentos[2];      // the due-date row with and without the statement (0: none)
  const char* Frigorifico; // the statement's opening words
};
// Indexed by the layout's variant number, so the entries must keep the order of TVariante.
const TForma kFormas[] = {
    {96, 19, {35, 36, 37}, {53, 56}, {{57, 1, C12}, {58, 1, C12}}, {0, 0}, "GADO ABATIDO NO FRIGOIFICO "},
    {166, 23, {34, 35, 36}, {52, 55}, {{56, 1}, {57, 1}}, {55, 57}, "GADO ABATIDO NO FRIGORIFICO "},
};

// Opens a query of its own on the same database and hands it to the caller. String values are
// bound as text and all others as numbers, so a code that the database compares as text must be
// passed as a string.
std::unique_ptr<db::TQuery> Consulta(const std::vector<std::string>& linhas, const kit::TParametros& parametros) {
  auto q = std::make_unique<db::TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL().BeginUpdate();
  for (const std::string& l : linhas) q->SQL().Add(l);
  q->SQL().EndUpdate();
  for (const auto& [nome, valor] : parametros) {
    if (valor.Type() == rtl::VarType::String)
      q->ParamByName(nome)->SetAsString(valor.AsString());
    else
      q->ParamByName(nome)->SetAsFloat(valor.AsFloat());
  }
  q->Open();
  return q;
}

// Closing first matters: Open on a query that is already open does nothing, and the page would
// show the previous invoice's rows.
void Reabre(db::TQuery& q, const char* parametro, double valor) {
  q.Close();
  q.ParamByName(parametro)->SetAsFloat(valor);
  q.Open();
}

// The slaughter statement of companies 1 (categories below 210) and 2, from
// the producing plant's settings; empty when the invoice has none.
std::vector<std::string> Abate(const TNota& n) {
  const double empresa = n.Numero("CODIGO_EMPRESA");
  if (!(empresa == 2 || (empresa == 1 && n.Numero("CATEGORIA_PEDIDO_NOTA") < 210))) return {};
  // The IS NOT NULL condition makes an empty result mean that the company has no statement to
  // print.
  auto q = Consulta({"SELECT abate_razao_social, abate_cidade, abate_uf, abate_cnpj FROM quelm_fis.empresa",
                     " WHERE codigo_empresa = :empresa AND abate_razao_social IS NOT NULL"},
                    {{"empresa", empresa}});
  if (q->Eof()) return {};
  std::string cnpj = q->FieldByName("ABATE_CNPJ")->AsString();
  // For company 2 on Hestowin's form only the opening words come from the second layout; the rows
  // and the font remain those of Hestowin.
  const std::string frigorifico =
      n.Layout() == TVariante::Hestowin && empresa == 2 ? kFormas[1].Frigorifico : kFormas[kit::Variante(n.Layout())].Frigorifico;
  // Two lines at most, because ImprimeNota places line i at forma.Abate[i], which has two entries.
  return {frigorifico + q->FieldByName("ABATE_RAZAO_SOCIAL")->AsString() + " ",
          q->FieldByName("ABATE_CIDADE")->AsString() + "/" + q->FieldByName("ABATE_UF")->AsString() + " - CNPJ " +
              FormataCNPJ(cnpj)};
}

// Lays out one page from top to bottom. The cursor must be on the invoice and NumeroNota already
// set; the queries it reopens stay open afterwards and are reopened for the next invoice.
void ImprimeNota(TNota& n, const std::string& calculo) {
  TF_Nota_Faturada& f = n.Form;
  const TForma& forma = kFormas[n.Variante];
  const double seq = n.Numero("SEQUENCIAL_NOTA_SAIDA");
  // Comes first because the fiscal seal cell of the header and the freight cell of the totals read
  // these parameters.
  Reabre(*f.Q_Parametros, "CODIGO_EMPRESA", n.Numero("CODIGO_EMPRESA"));
  // The registration is formatted by a database function that takes the person type and the state,
  // so it is fetched before the header cells; without a row it prints empty.
  auto ie = Consulta({"Select quelm.formata_rg_inscricao(:inscricao, :tipo_pessoa, :uf ) INSCRICAO_ESTADUAL_CLIENTE "
                      "From DUAL "},
                     {{"inscricao", n.Texto("INSCRICAO_ESTADUAL_CLIENTE")},
                      {"tipo_pessoa", n.Texto("TIPO_PESSOA")},
                      {"uf", n.Texto("UF_CLIENTE")}});
  n.Inscricao = ie->Eof() ? std::string() : ie->FieldByName("INSCRICAO_ESTADUAL_CLIENTE")->AsString();
  n.Celulas(CelulasCabecalho());
  if (n.Layout() == TVariante::Hestowin) {
    const std::string numero = NumeroImpresso(TVariante::Hestowin, n.NumeroNota);
    // The same length test as in NumeroImpresso, so text and font change together: 1234 prints
    // "001234" in the 10-pitch font, while 1234567 prints without it.
    if (rtl::Length(rtl::FloatToStr(n.NumeroNota)) > 6)
      n.Imprime(3, 86, numero);
    else
      n.Imprime(3, 86, numero, N10);
  }

  db::TQuery& itens = *f.Q_Item_Nota;
  itens.Close();
  // The replaced text stays on the form's query for the invoices after this one. The parameter is
  // bound only after it, since changing the SQL rebuilds the parameter list.
  if (kit::MesmoCodigo(calculo, "METODO_E")) {
    itens.SQL().Clear();
    itens.SQL().SetText(f.Q_Item_Nota_MetodoC->SQL().Text());
  }
  itens.ParamByName("SEQUENCIAL_NOTA_SAIDA")->SetAsFloat(seq);
  itens.Open();
  int linha = forma.PrimeiroItem, quantos = 0;
  // Rows with a body observation take no line and are not counted. FindField is asked first
  // because it returns null for a column that the current statement lacks, where FieldByName would
  // raise an error.
  for (itens.First(); !itens.Eof(); itens.Next()) {
    // the body observation is printed whole below the items
    if (itens.FindField("OBSERVACAO_CORPO") != nullptr && !itens.FieldByName("OBSERVACAO_CORPO")->IsNull()) continue;
    n.Celulas(CelulasItem(), &itens, linha++);
    ++quantos;
  }
  // Settles the cursor on the last item, whose TIPO_FRETE is bound below and whose QUANTIDADE the
  // Especie cell reads.
  if (!itens.IsEmpty()) itens.Last();

  // The start row moves down with the number of printed items: 11 of them on Hestowin fill rows 19
  // to 29, so the observation starts at row 36; a thirteenth item moves it to 37.
  int corpo = quantos <= 10 ? forma.Corpo[0] : quantos <= 12 ? forma.Corpo[1] : forma.Corpo[2];
  // The stored lines are joined first and then broken again at 61 characters, so the old line ends
  // do not leave short rows.
  if (!f.Q_Imprime_Nota->FieldByName("OBSERVACOES_CORPO")->IsNull())
    for (const std::string& l : kit::QuebraPalavras(JuntaLinhas(n.Texto("OBSERVACOES_CORPO")), 61, true))
      n.Imprime(corpo++, 11, l);

  // Both counts are only read here, so the two queries must have been opened before the layout
  // starts.
  const bool vedodoru = f.Q_VerificaVedodoru->FieldByName("QUANTIDADE")->AsFloat() > 0 ||
                        f.Q_VerificaCarga->FieldByName("QUANTIDADE")->AsFloat() > 0;
  db::TQuery& obs = *f.Q_Observacao;
  obs.Close();
  obs.SQL().Clear();
  // The text is set while the query is closed; Reabre then binds the invoice to the new statement
  // and opens it.
  obs.SQL().SetText((vedodoru ? f.Q_ObservacaoVedodoru : f.Q_Observacao_MetodoC)->SQL().Text());
  Reabre(obs, "SEQUENCIAL_NOTA_SAIDA", seq);

  f.Q_Frete->Close();
  f.Q_Frete->ParamByName("sequencial_nota_saida")->SetAsFloat(seq);
  // Two parameters are needed, so Reabre does not fit here. Without items the freight type is
  // bound as an empty text.
  f.Q_Frete->ParamByName("TIPO_FRETE")->SetAsString(itens.IsEmpty() ? std::string() : itens.FieldByName("TIPO_FRETE")->AsString());
  f.Q_Frete->Open();
  Reabre(*f.Q_PesoNota, "sequencial_nota_saida", seq);
  n.Celulas(CelulasTotais());

  // Observations share four rows, 53 to 56 on Hestowin and 52 to 55 on HestowinNorte. Wrapped
  // lines beyond the last row are dropped, which keeps them off the slaughter statement just
  // below.
  int l = forma.Observacoes[0];
  for (obs.First(); !obs.Eof(); obs.Next())
    for (const std::string& t : kit::QuebraPalavras(JuntaLinhas(obs.FieldByName("OBSERVACAO")->AsString()), 61, true))
      if (l <= forma.Observacoes[1]) n.Imprime(l++, 2, t, C17);

  // Read before the due dates because they move to make room: on HestowinNorte the statement takes
  // rows 56 and 57, so the due dates go to row 55 with it and to row 57 without it.
  const std::vector<std::string> abate = Abate(n);
  if (forma.Vencimentos[0] != 0) {
    // Only whether a row exists matters: due dates are printed when the order's collection type is
    // 'CO', and Q_Fatura is not opened otherwise.
    auto cobranca = Consulta({"Select 1 ", "  from quelm_ven.pedido p,", "       quelm_fin.especie_cobranca e",
                              " where p.sequencial_pedido = :sequencial_pedido ",
                              "   and p.id_especie_cobranca = e.id_especie_cobranca", "   and e.tipo = 'CO' "},
                             {{"sequencial_pedido", n.Numero("SEQUENCIAL_PEDIDO")}});
    if (!cobranca->Eof()) {
      Reabre(*f.Q_Fatura, "SEQUENCIAL_NOTA_SAIDA", seq);
      std::string t = "Venc. ";
      for (f.Q_Fatura->First(); !f.Q_Fatura->Eof(); f.Q_Fatura->Next())
        t += f.Q_Fatura->FieldByName("DATA_VENCIMENTO")->AsString() + "  ";
      n.Imprime(forma.Vencimentos[abate.empty() ? 1 : 0], 1, t, C17);
    }
  }
  for (std::size_t i = 0; i < abate.size(); ++i) n.Imprime(forma.Abate[i].Linha, forma.Abate[i].Coluna, abate[i], forma.Abate[i].Formatos);
  n.Celulas(CelulasCanhoto());
}

// The number the invoice prints with. A printed invoice keeps its own; a
// preview shows the next one and stores nothing; otherwise the number is
// drawn under the company's lock in the report's unit of work (where an
// invoice printed meanwhile keeps its own): the company's next (the
// six-digit rule on Hestowin's form) or the host's.
kit::TNumero Numero(TNota& n, bool preview, kit::TMarcacoes& marcacoes) {
  TF_Nota_Faturada& f = n.Form;
  // The true marks the invoice as already printed, and the caller then queues no marking for it.
  if (kit::MesmoCodigo(n.Texto("SITUACAO"), "I")) return {n.Numero("NOTA_SAIDA"), true};
  kit::TSequencia sequencia;
  sequencia.SeisDigitos = n.Layout() == TVariante::Hestowin;
  const double empresa = n.Numero("CODIGO_EMPRESA");
  const kit::TDocumentoNumerado documento{.Valor = n.Numero("SEQUENCIAL_NOTA_SAIDA")};
  // Zero means that the host gave no number and the company's sequence decides; any other value
  // makes NumeroNotaImpressao the number to use.
  if (f.NumeroNotaDefinido == 0)
    return preview ? kit::TNumero{kit::NumeroDaPrevia(n.Banco(), empresa, documento, sequencia), false}
                   : marcacoes.Numera(empresa, documento, sequencia);
  // The given number is shown as it stands; reserving it is left to a real print.
  if (preview) return {f.NumeroNotaImpressao, false};
  return marcacoes.NumeraDado(empresa, f.NumeroNotaImpressao, documento, sequencia, true);
}

}  // namespace

// Entry point for both layouts. Numbers are drawn and marks queued only when the report does not
// go to the preview, and all invoices of the selection share one report and one TMarcacoes.
void ImprimeNotasHestowin(TF_Nota_Faturada** Form, TVariante variante) {
  TF_Nota_Faturada& f = **Form;
  const std::string calculo = rtl::VarToStr(PegaConfig("calculo_faturamento"));
  const bool hestowin = variante == TVariante::Hestowin;
  // Hestowin asks through the print dialog before anything is selected; HestowinNorte asks through
  // the report's own setup once it is open.
  if (hestowin && !f.PrintDialog1->Execute()) return;
  prn::TRDprint& rd = hestowin ? *f.RDprint4 : *f.RDprint;
  // The page size is set before Abrir.
  rd.TamanhoQteLinhas = 66;
  rd.TamanhoQteColunas = kFormas[kit::Variante(variante)].Colunas;
  rd.FonteTamanhoPadrao = prn::S12cpp;

  kit::ForaDaUnidade(
      [&] {
        db::TQuery& q = *f.Q_Imprime_Nota;
        kit::SelecaoClausulaIn(q, f.SQLImprimeNota);
        if (q.Eof()) {
          q.Close();
          return;
        }
        db::TDatabase& banco = *db::DefaultSession().OpenDatabase("Data_Base");
        // A negative value allows one invoice only: the counter below advances only for positive
        // values, so a second invoice would be offered the same number.
        if (f.NumeroNotaDefinido < 0 && q.RecordCount() > 1) {
          ui::MessageDlg(kNumeroUnico, ui::TMsgDlgType::mtWarning, ui::mbOK);
          rtl::Abort();
        }
        kit::VerificaSemTransacao(banco);
        rd.Abrir();
        if (!hestowin && !rd.Setup()) rtl::Abort();
        // Taken once, after the printer setup, so that locking, numbering and marking agree for
        // the whole run.
        const bool preview = rd.OpcoesPreview.Preview;
        // Declared outside the try because the failure handler and the final Fecha both need it.
        kit::TMarcacoes marcacoes(banco);
        try {
          // Collects the stored numbers, which the messages use to name the documents. The walk
          // leaves the cursor at the end, so the printing loop starts again with First.
          std::vector<double> notas;
          for (q.First(); !q.Eof(); q.Next()) notas.push_back(q.FieldByName("NOTA_SAIDA")->AsFloat());
          marcacoes.Documentos("nota", "notas", notas);
          // Every company the report numbers for is locked first, in one order.
          if (!preview) marcacoes.Bloqueia(EmpresasANumerar(q), kit::TSequencia{.SeisDigitos = hestowin});
          for (q.First(); !q.Eof(); q.Next()) {
            if (q.RecNo() > 1) rd.NovaPagina();
            // A new object for each invoice, so no number or registration carries over from the
            // one before.
            TNota n(f, rd, variante);
            const kit::TNumero numero = Numero(n, preview, marcacoes);
            n.NumeroNota = numero.Nota;
            // Keeps the host form on the number just used; the increment at the end of the loop
            // starts from here.
            f.NumeroNotaImpressao = n.NumeroNota;
            ImprimeNota(n, calculo);
            marcacoes.Leva(n.Numero("SEQUENCIAL_NOTA_SAIDA"), numero.Nota, numero.Impressa);
            // A preview stores nothing, and an invoice already printed, even one printed meanwhile
            // by another run, is not marked again. The values are copied into `nota` because the
            // mark runs after the cursor has moved on.
            if (!preview && !numero.Impressa) {
              kit::TNotaImpressa nota;
              nota.SequencialNotaSaida = n.Numero("SEQUENCIAL_NOTA_SAIDA");
              nota.SequencialPedido = n.Numero("SEQUENCIAL_PEDIDO");
              nota.Empresa = n.Numero("CODIGO_EMPRESA");
              nota.Nota = n.NumeroNota;
              nota.Serie = "1";
              nota.SemAdiantamento = true;
              marcacoes.Adiciona([nota](db::TDatabase& b) { kit::MarcaNotaSaida(b, nota); });
            }
            // With a host number of 500, the first invoice prints 500 and the next is offered 501.
            if (f.NumeroNotaDefinido > 0) f.NumeroNotaImpressao += 1;
          }
        } catch (...) {
          // nothing of a run that failed goes to the printer or is kept
          marcacoes.Falhou(rd);
        }
        q.Close();
        // One call ends the report for all invoices, so their queued marks depend on the same
        // delivery.
        marcacoes.Fecha(rd);
      },
      kNotasDaSelecao);
}

}  // namespace saida::hestowin
