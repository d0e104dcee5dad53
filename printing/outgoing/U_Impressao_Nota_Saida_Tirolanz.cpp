// The Tirolanz outgoing-invoice form: header and client block on every
// page, installments in pairs from line 25, items from line 32 carried over
// pages of 20 rows, the totals, carrier, classifications and stub.
#include "printing/outgoing/U_Impressao_Nota_Saida_Tirolanz.h"

#include <string>
#include <vector>

#include "framework/U_Rotinas.h"
#include "host/U_Nota_Faturada.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/continuacao.h"
#include "printing/kit/textos.h"
#include "printing/outgoing/U_Nota_Saida_Formularios.h"

namespace {

using namespace saida::formularios;
using kit::Coluna;
using kit::Fatia;
using kit::Fixo;
using kit::Numero;

// A single layout again, which is why each cell has one position and the item rows are printed
// with ImprimeCelulas<1>.
enum class TVariante { Tirolanz, Quantidade };
using TCelula = kit::TCelulas<TVariante>;

const char* const kValor = "###,###,##0.00";
// The dot leader of the two carry lines. Both labels have 13 characters, so each text comes to 56
// and the leaders end together.
const std::string& Pontos() {
  static const std::string pontos(43, '.');
  return pontos;
}

// Person type "E" changes three things on the form: the client's tax number, the state
// registration and whether the gross weight is printed.
bool Exterior(const TNotaFormulario& n) { return kit::MesmoCodigo(n.Texto("TIPO_PESSOA"), "E"); }

// Header and client block, on every page.
const auto& CelulasCabecalho() {
  // Imprime prints this table for the first page and the body's Cabecalho callback repeats it for
  // later ones, so its cells may depend only on the invoice and not on the current item row.
  static const TCelula celulas[] = {
      {Fixo("XX"), {}, {{4, 110}}},
      {Calculo([](const TNotaFormulario& n) { return rtl::Variant(n.NumeroNota); }), Numero("000000"), {{4, 155}}},
      {Coluna("DESCRICAO_NATUREZA_OPERACAO"), Fatia(1, 40), {{11, 2}}},
      {Calculo([](const TNotaFormulario& n) {
         return rtl::Variant(kit::NaturezaOperacao(n.Texto("CODIGO_NATUREZA_OPERACAO")));
       }),
       {},
       {{11, 62}}},
      {Coluna("NOME_CLIENTE"), {}, {{15, 2}}},
      {Calculo([](const TNotaFormulario& n) {
         // An "E" client gets this zero-filled number whatever CGC_CLIENTE holds; the others get
         // their number sliced by whether the type is "J".
         if (Exterior(n)) return rtl::Variant("00.000.000/0000-00");
         return rtl::Variant(DocumentoFatiado(kit::MesmoCodigo(n.Texto("TIPO_PESSOA"), "J"), n.Texto("CGC_CLIENTE")));
       }),
       {},
       {{15, 110}}},
      {Coluna("DATA_EMISSAO"), {}, {{15, 151}}},
      {Coluna("ENDERECO_CLIENTE"), {}, {{17, 2}}},
      {Coluna("BAIRRO_CLIENTE"), {}, {{17, 90}}},
      {Coluna("CEP_CLIENTE"), {}, {{17, 130}}},
      {Coluna("DATA_SAIDA"), {}, {{17, 151}}},
      {Coluna("CIDADE_CLIENTE"), {}, {{20, 2}}},
      {Coluna("FONE_CLIENTE"), {}, {{20, 75}}},
      {Coluna("UF_CLIENTE"), {}, {{20, 103}}},
      {Calculo([](const TNotaFormulario& n) {
         // The same test as for the tax number, so an "E" client shows the zero number and
         // "ISENTO" together.
         return Exterior(n) ? rtl::Variant("ISENTO") : n.Valor("INSCRICAO_ESTADUAL_CLIENTE");
       }),
       {},
       {{20, 115}}},
      {Calculo([](const TNotaFormulario& n) { return rtl::Variant(HoraServidor(n)); }), {}, {{20, 152}}},
  };
  return celulas;
}

// One installment pair (rows of Q_Fatura), on the installment line.
const auto& CelulasParcelaEsquerda() {
  static const TCelula celulas[] = {
      {Coluna("DATA_VENCIMENTO"), {}, {{0, 90}}},
      {Coluna("VALOR"), Numero(kValor, 10, kit::TAlinhamento::JustificaDireita), {{0, 52}}},
  };
  return celulas;
}
const auto& CelulasParcelaDireita() {
  static const TCelula celulas[] = {
      {Coluna("DATA_VENCIMENTO"), {}, {{0, 149}}},
      {Coluna("VALOR"), Numero(kValor, 10, kit::TAlinhamento::JustificaDireita), {{0, 120}}},
  };
  return celulas;
}

// A value of the item row only when it is above 0.
kit::TFonte Positivo(const char* coluna) {
  // The lambda keeps the pointer and not a copy of the text, and the tables that use it live for
  // the whole run, so the column name must be a string literal. A null counts as 0 and yields an
  // empty value.
  return Calculo([coluna](const TNotaFormulario& n) {
    const rtl::Variant v = Campo(n, coluna);
    return rtl::VarToFloatDef(v, 0) > 0 ? v : rtl::Variant();
  });
}

// The item rows by their kind.
const auto& CelulasProduto() {
  // Used for rows that have a product code. The ICMS rate is left empty while n.Suframa is set, so
  // Imprime has to work out that flag before the body is printed.
  static const TCelula celulas[] = {
      {Coluna("CODIGO_PRODUTO"), Numero("#####", 5), {{0, 1}}},
      {Coluna("DESCRICAO"), Fatia(1, 27), {{0, 11}}},
      {Coluna("CODIGO_CLASSIFICACAO"), Fatia(1, 4), {{0, 87}}},
      {Coluna("CODIGO_SITUACAO_TRIBUTARIA"), {}, {{0, 93}}},
      {Coluna("CODIGO_UNIDADE_MEDIDA"), Fatia(1, 3), {{0, 100}}},
      {Coluna("PESO_LIQUIDO"), Numero("##,###.000", 12), {{0, 69}}},
      {Coluna("QUANTIDADE"), Numero("##,###.000", 12), {{0, 103}}},
      {Coluna("VALOR_UNITARIO"), Numero(kValor, 9), {{0, 122}}},
      {Coluna("TOTAL_ITEM"), Numero(kValor, 10), {{0, 145}}},
      {Calculo([](const TNotaFormulario& n) { return n.Suframa ? rtl::Variant() : Campo(n, "ALIQUOTA_ICMS"); }),
       Numero("#0", 2),
       {{0, 160}}},
  };
  return celulas;
}
// Used for rows without a product that carry a body text. The text is set in the 20-pitch
// compressed type, which leaves room for a long sentence on one line.
const auto& CelulasTextoCorpo() {
  static const TCelula celulas[] = {
      {Calculo([](const TNotaFormulario& n) {
         // Line breaks are joined because the body counts one line for each record; a text that
         // broke would run into the next row.
         return rtl::Variant(JuntaLinhas(rtl::VarToStr(Campo(n, "OBSERVACAO_CORPO"))));
       }),
       {},
       {{0, 2, prn::Comprimir20}}},
      {Calculo([](const TNotaFormulario& n) {
         // Tests for not 0 where Positivo tests for above 0, so a negative discount is printed
         // too.
         const rtl::Variant v = Campo(n, "DESCONTO_SUFRAMA");
         return rtl::VarToFloatDef(v, 0) != 0 ? v : rtl::Variant();
       }),
       Numero(kValor, 10),
       {{0, 65}}},
  };
  return celulas;
}
// For type 3 rows, which Itens prints only on the first loading order; the text starts in column
// 11, under the product descriptions.
const auto& CelulasLacre() {
  static const TCelula celulas[] = {
      {Coluna("DESCRICAO"), Fatia(1, 40), {{0, 11}}},
      {Positivo("TOTAL_ITEM"), Numero(kValor, 10), {{0, 65}}},
  };
  return celulas;
}
// For the remaining text rows: the same cells as the table above, but with the text starting at
// the left edge, in column 2.
const auto& CelulasTexto() {
  static const TCelula celulas[] = {
      {Coluna("DESCRICAO"), Fatia(1, 40), {{0, 2}}},
      {Positivo("TOTAL_ITEM"), Numero(kValor, 10), {{0, 65}}},
  };
  return celulas;
}

std::vector<kit::TTextoFixo> Asteriscos() {
  const std::string a10(10, '*'), a20(20, '*');
  std::vector<kit::TTextoFixo> p;
  // Two lines by five columns give the ten runs of the totals boxes.
  for (int linha : {60, 63})
    for (int coluna : {3, 40, 77, 115, 145}) p.push_back({linha, coluna, a10});
  p.insert(p.end(), {{67, 3, a20},
                     {67, 89, "**"},
                     {67, 105, a10},
                     {67, 124, "**"},
                     {67, 135, a10},
                     {69, 3, a20},
                     {69, 75, a20},
                     {69, 124, "**"},
                     {69, 135, a10},
                     {72, 3, "**"}});
  for (int coluna : {30, 45, 75, 105, 150}) p.push_back({72, coluna, a10});
  return p;
}

// Rows 1-20 on lines 32-51, "A TRANSPORTAR" on 52; a continued page opens
// with "DE TRANSPORTE" on 32 when the total is above 0.
const kit::TContinuacao& ContinuacaoCorpo() {
  // The two carry values have different widths but end in the same column: 9 characters from
  // column 66 and 10 from column 65 both end in 74. A change to one width needs its column moved
  // too.
  static const kit::TContinuacao continuacaoCorpo{
      .PrimeiraLinha = 32,
      .Linhas = 20,
      .PrimeiraLinhaSeguinte = 32,
      .LinhasSeguinte = 21,
      .ATransportar = {.Texto = "A TRANSPORTAR" + Pontos(),
                       .Coluna = 8,
                       .Mascara = "##,###,##0.00",
                       .ColunaValor = 66,
                       .Largura = 9,
                       .Formatos = prn::Comprimir12},
      .DeTransporte = {.Texto = "DE TRANSPORTE" + Pontos(),
                       .Coluna = 8,
                       .Mascara = kValor,
                       .ColunaValor = 65,
                       .Largura = 10,
                       .Formatos = prn::Comprimir12},
      .Condicao = kit::TCondicaoTransporte::TotalPositivo,
      .Preenchimentos = Asteriscos(),
  };
  return continuacaoCorpo;
}

// Totals and carrier of the last page.
const auto& CelulasTotais() {
  // Printed once, after the body, on the last page. The freight cell reads Q_Frete, so Frete must
  // have run for this invoice; the gross weight is filled in for "E" clients only, while the net
  // weight is printed for all.
  static const TCelula celulas[] = {
      {Coluna("BASE_ICMS"), Numero(kValor, 10), {{60, 3}}},
      {Coluna("IMPOSTO_ICMS"), Numero(kValor, 10), {{60, 40}}},
      {Coluna("TOTAL_PRODUTOS"), Numero(kValor, 10), {{60, 145}}},
      {Calculo([](const TNotaFormulario& n) {
         auto valor = [](db::TQuery* q, const char* c) { return rtl::VarToFloatDef(q->FieldByName(c)->Value(), 0); };
         // Zero is printed only when the parameter is 0 and the freight type is not 1. A freight
         // of 80.00 thus prints as zero for type 2, and as 80.00 for type 1 or with the parameter
         // at 1.
         const bool semFrete =
             valor(n.Form().Q_Parametros, "IMPRIME_FRETE_NOTA") == 0 && valor(n.Form().Q_Frete, "TIPO_FRETE") != 1;
         return semFrete ? rtl::Variant(0.0) : n.Valor("FRETE");
       }),
       Numero(kValor, 10),
       {{63, 3}}},
      {Coluna("DESPESAS_ACESSORIAS"), Numero(kValor, 10), {{63, 40}}},
      {Coluna("VALOR_TOTAL_IPI"), Numero(kValor, 10), {{63, 110}}},
      {Coluna("VALOR_TOTAL"), Numero(kValor, 10), {{63, 145}}},
      {Coluna("RAZAO_SOCIAL_TRANSPORTADORA"), {}, {{67, 2}}},
      {Coluna("TIPO_FRETE"), {}, {{67, 89}}},
      {Coluna("PLACA_VEICULO"), {}, {{67, 105}}},
      {Calculo([](const TNotaFormulario& n) {
         // The number is formatted only for person types "J" and "F". A lone "." or another type
         // goes out as stored, since there is no document pattern to apply.
         const std::string cgc = n.Texto("CGC_TRANSPORTADORA");
         const std::string tipo = n.Texto("TIPO_PESSOA_TRANSP");
         if (kit::MesmoCodigo(cgc, ".") || (!kit::MesmoCodigo(tipo, "J") && !kit::MesmoCodigo(tipo, "F")))
           return rtl::Variant(cgc);
         return rtl::Variant(kit::DocumentoPessoa(tipo, cgc));
       }),
       {},
       {{67, 135}}},
      {Coluna("ENDERECO_TRANSPORTADORA"), {}, {{69, 2}}},
      {Coluna("CIDADE_TRANSPORTADORA"), {}, {{69, 75}}},
      {Coluna("UF_TRANSPORTADORA"), {}, {{69, 124}}},
      {Calculo([](const TNotaFormulario& n) {
         // Both null and "0" mean there is no registration to show, and they leave the box empty.
         const rtl::Variant ie = n.Valor("INSCRICAO_ESTADUAL_TRANSP");
         return ie.IsNull() || kit::MesmoCodigo(rtl::VarToStr(ie), "0") ? rtl::Variant() : ie;
       }),
       {},
       {{69, 135}}},
      {Coluna("QUANTIDADE_VOLUMES"), {}, {{72, 6}}},
      {Coluna("ESPECIE_VOLUMES"), {}, {{72, 30}}},
      {Coluna("MARCA"), {}, {{72, 50}}},
      {Calculo([](const TNotaFormulario& n) { return Exterior(n) ? n.Valor("PESO_BRUTO") : rtl::Variant(); }),
       Numero("###.00", 10),
       {{72, 90}}},
      {Coluna("PESO_LIQUIDO"), Numero("###.00", 10), {{72, 150}}},
  };
  return celulas;
}

// The stub, on every page.
const auto& CelulasCanhoto() {
  static const TCelula celulas[] = {
      {Coluna("NOME_FANTAZIA"), {}, {{90, 80}}},
      {Coluna("PLACA_VEICULO"), {}, {{90, 132}}},
      {Calculo([](const TNotaFormulario& n) { return rtl::Variant(n.NumeroNota); }), Numero("000000"), {{90, 151}}},
  };
  return celulas;
}

// True only if the check is switched on, the client has a SUFRAMA registration and its validity
// has not passed at the issue date; an issue date equal to the validity still counts. A missing
// validity date is refused before the comparison, so no null is compared as a date.
bool Suframa(const TNotaFormulario& n) {
  if (n.Numero("VALIDA_SUFRAMA") == 0 || n.Nulo("SUFRAMA")) return false;
  if (n.Nulo("DATA_VALIDADE_SUFRAMA")) return false;
  return n.Nota().FieldByName("DATA_EMISSAO")->AsDateTime() <=
         n.Nota().FieldByName("DATA_VALIDADE_SUFRAMA")->AsDateTime();
}

// Two digits on both sides, so page 2 of 3 reads "02 / 03".
std::string Folha(int pagina, int paginas) {
  return rtl::FormatFloat("00", pagina) + " / " + rtl::FormatFloat("00", paginas);
}

// Even counts go to the left half and odd ones to the right, two installments to a line. The
// host's query is closed before the new key is set and again at the end.
void Parcelas(TNotaFormulario& n) {
  db::TQuery& q = *n.Form().Q_Fatura;
  q.Close();
  q.ParamByName("Sequencial_Nota_Saida")->SetAsFloat(n.Numero("SEQUENCIAL_NOTA_SAIDA"));
  q.Open();
  int linha = 25, parcela = 0;
  for (; !q.Eof(); q.Next(), ++parcela) {
    if (parcela > 1 && parcela % 2 == 0) ++linha;
    if (parcela % 2 == 0)
      n.Celulas(CelulasParcelaEsquerda(), &q, linha);
    else
      n.Celulas(CelulasParcelaDireita(), &q, linha);
  }
  q.Close();
}

// The item rows as body lines, each printed with its row current.
std::vector<kit::TLinhaCorpo> Itens(TNotaFormulario& n) {
  db::TQuery& q = *n.Form().Q_Item_Nota;
  q.Close();
  // The item query borrows the text of the general one. The text must be replaced while the query
  // is closed and before the parameter is set, because new text rebuilds the parameter list.
  q.SQL().SetText(n.Form().Q_Item_Nota_Geral->SQL().Text());
  q.ParamByName("sequencial_nota_saida")->SetAsFloat(n.Numero("SEQUENCIAL_NOTA_SAIDA"));
  q.Open();
  // The null test matters because two missing orders could otherwise compare as equal and pass for
  // the first loading.
  const bool primeiraOrdem =
      n.Numero("ORDEM_CARREGAMENTO") == n.Numero("MENOR_ORDEM_CARREGAMENTO") && !n.Nulo("ORDEM_CARREGAMENTO");
  std::vector<kit::TLinhaCorpo> linhas;
  for (q.First(); !q.Eof(); q.Next()) {
    // A view into one of the static tables, which outlive the function, so the lambdas stored
    // below can keep it.
    std::span<const TCelula> celulas;
    // The order decides when a row fits several kinds: the product code wins over the body text,
    // and that over the type. A type 3 row outside the first loading gets no cells, yet it still
    // takes a line and its total is still handed on.
    if (!q.FieldByName("CODIGO_PRODUTO")->IsNull())
      celulas = CelulasProduto();
    else if (!q.FieldByName("OBSERVACAO_CORPO")->IsNull())
      celulas = CelulasTextoCorpo();
    else if (q.FieldByName("TIPO")->AsFloat() == 3)
      celulas = primeiraOrdem ? std::span<const TCelula>(CelulasLacre()) : std::span<const TCelula>();
    else
      celulas = CelulasTexto();
    // The lines are printed after this loop has run to the end of the query, so each one must
    // remember its own record.
    const int registro = q.RecNo();
    // The lambda refers to the form and to the host's query, so the query has to stay open on this
    // invoice until the body is printed. The row's TOTAL_ITEM goes along as the amount for the
    // carried total.
    linhas.push_back({.Imprime =
                          [&n, &q, registro, celulas](int linha) {
                            q.SetRecNo(registro);
                            // Column cells read from n.Dados, so it points to the item query just
                            // for this row.
                            n.Dados = &q;
                            kit::ImprimeCelulas<1>(n, celulas, linha);
                            // Set back to the invoice, or the header, totals and stub cells
                            // printed afterwards would look for their columns in the item query.
                            n.Dados = &n.Nota();
                          },
                      .Valor = q.FieldByName("TOTAL_ITEM")->AsFloat()});
  }
  return linhas;
}

// Lists each distinct classification of the invoice's products once, as code and NCM joined by a
// dash. DISTINCT keeps ten items of one class from filling ten lines.
void Classificacoes(TNotaFormulario& n) {
  auto q = kit::Abre(n.Banco(),
                     {" SELECT /*PRG#6197*/ DISTINCT CF.Codigo_Classificacao Codigo_Classificacao, ",
                      "        CF.CODIGO_NCM Classificacao_Fiscal ", "   FROM Quelm_Fis.Classificacao_Fiscal CF, ",
                      "        QUELM_VEN.PRODUTO P, ", "        QUELM_VEN.ITEM_SAIDA_PRODUTO NS ",
                      "  WHERE CF.Id_Classificacao_Fiscal          = P.Id_Classificacao_Fiscal ",
                      "    AND P.Sequencial_Produto                = NS.Sequencial_Produto ",
                      "    AND NS.SEQUENCIAL_NOTA_SAIDA            = :SEQ_NOTA "},
                     {{"SEQ_NOTA", n.Numero("SEQUENCIAL_NOTA_SAIDA")}});
  int linha = n.Paginas > 1 ? 78 : 77;
  for (int i = 0; i < 8 && !q->Eof(); ++i, q->Next())
    n.Imprime(
        linha++, 2,
        q->FieldByName("CODIGO_CLASSIFICACAO")->AsString() + "-" + q->FieldByName("CLASSIFICACAO_FISCAL")->AsString());
}

// The freight query needs a freight type besides the invoice, and that type is taken from the last
// item. The query is left open because the freight cell of the totals reads it.
void Frete(TNotaFormulario& n) {
  const std::string tipo = rtl::VarToStr(UltimoItem(n, "TIPO_FRETE"));
  db::TQuery& q = *n.Form().Q_Frete;
  q.Close();
  q.ParamByName("sequencial_nota_saida")->SetAsFloat(n.Numero("SEQUENCIAL_NOTA_SAIDA"));
  q.ParamByName("TIPO_FRETE")->SetAsString(tipo);
  q.Open();
}

// The flag comes first, since the item cells test it, and the first page's header and installments
// go out before the body. Only what belongs to the last page follows the body.
void Imprime(TNotaFormulario& n) {
  n.Suframa = Suframa(n);
  n.Celulas(CelulasCabecalho());
  Parcelas(n);
  const std::vector<kit::TLinhaCorpo> linhas = Itens(n);
  // Counted before anything of the body is printed, because a continued page already shows the
  // total number of sheets.
  n.Paginas = kit::PaginasCorpo(ContinuacaoCorpo(), linhas);
  kit::ImprimeCorpo(n.Report(), ContinuacaoCorpo(), linhas,
                    {.Cabecalho = [&n](int) { n.Celulas(CelulasCabecalho()); },
                     .Continua =
                         [&n](int pagina, int) {
                           // Closes a page that goes on to another; the last page gets the same
                           // two parts from the end of this function.
                           n.Imprime(89, 153, Folha(pagina, n.Paginas));
                           n.Celulas(CelulasCanhoto());
                         }});
  Frete(n);
  n.Celulas(CelulasTotais());
  // A form of one page carries no sheet number.
  if (n.Paginas > 1) n.Imprime(89, 153, Folha(n.Paginas, n.Paginas));
  Classificacoes(n);
  n.Celulas(CelulasCanhoto());
}

// The printed mark with the company's series (its own when it controls the
// numbering, else "1") and the order's print date; number, titles and
// sequence stay.
kit::TMarcacoes::TMarca Marca(const TNotaFormulario& n) {
  auto q = kit::Abre(
      n.Banco(),
      {"select controla_numeracao_nota, serie from quelm_ven.parametros ", " where codigo_empresa = :empresa "},
      {{"empresa", n.Numero("CODIGO_EMPRESA")}});
  // A company without a parameter row, or with the switch null or 0, falls back to series "1"; the
  // end test comes first so no field is read from an empty result.
  const bool controla = !q->Eof() && q->FieldByName("CONTROLA_NUMERACAO_NOTA")->AsFloat() != 0;
  const std::string serie = controla ? q->FieldByName("SERIE")->AsString() : std::string("1");
  const double nota = n.Numero("SEQUENCIAL_NOTA_SAIDA"), pedido = n.Numero("SEQUENCIAL_PEDIDO");
  // Series and keys are held by value, so the function can run later without the form or the query
  // above.
  return [nota, pedido, serie](db::TDatabase& banco) {
    // The order's print date is written only if the invoice mark reports success, so a failed mark
    // leaves the order untouched.
    if (kit::MarcaSituacao(banco, "quelm_mat.nota_saida", "sequencial_nota_saida", nota, {{"serie", serie}}))
      kit::DataImpressaoPedido(banco, pedido);
  };
}

// Tells ImprimeNotas how to run this form: the page setup, the numbering mode and the callbacks
// Imprime and Marca.
const TFormulario& FormularioTirolanz() {
  static const TFormulario formularioTirolanz{
      .Variante = kit::Variante(TVariante::Tirolanz),
      .Relatorio = &TF_Nota_Faturada::RDprint,
      .RelatorioPorNota = true,
      .MarcaDaPreview = true,
      .Pagina =
          [](prn::TRDprint& rd) {
            rd.OpcoesPreview.Preview = true;
            rd.TamanhoQteLinhas = 96;
            // The 175 columns at 20 characters per inch take 8.75 inches, and the cell columns
            // above are counted in this pitch.
            rd.TamanhoQteColunas = 175;
            rd.TamanhoQteLPP = prn::Oito;
            rd.FonteTamanhoPadrao = prn::S20cpp;
            rd.UsaGerenciadorImpr = true;
          },
      .UmaEmpresa = true,
      .Numeracao = TNumeracao::Propria,
      .Imprime = Imprime,
      .Marca = Marca,
  };
  return formularioTirolanz;
}

}  // namespace

void impressao_nota_saida_tirolanz(TF_Nota_Faturada** Form) { ImprimeNotas(Form, FormularioTirolanz()); }
