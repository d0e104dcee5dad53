/*
 * Describes two variants of one standalone invoice form and hands the description to
 * quadro::Imprime, which drives the pages. Cell tables hold the places of both variants side by
 * side, with Fora where a variant leaves a cell out. Areas turns the product and service queries
 * into ready body lines and notes in n.Extras whether there are services. Fecho reads that note
 * when it prints the totals and observations, so it depends on Areas having run. Fixed rows link
 * several functions: the fillers, the totals and the observations have to agree on them.
 */
#include "printing/standalone/U_Impressao_Nota_Avulsa_Varnholt.h"

#include <memory>
#include <string>
#include <vector>

#include "framework/U_Rotinas.h"
#include "host/U_Nota_Avulsa.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/moeda.h"
#include "printing/kit/textos.h"
#include "printing/kit/transacao.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Quadro.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Varnholt_Familia.h"

namespace standalone::varnholt {

namespace {

using quadro::TNotaAvulsa;
using V = TVariante;
using kit::Fora;
constexpr prn::TFormatos C12 = prn::Comprimir12;
constexpr prn::TFormatos C17 = prn::Comprimir17;
constexpr prn::TFormatos C20 = prn::Comprimir20;
constexpr prn::TFormatos Exp = prn::Expandido;
constexpr auto AD = kit::TAlinhamento::AlinhaDireita;
const char* const kMoeda = "###,###,##0.00";

// The cell callbacks receive the kit's general document. This gives them the invoice view, so
// these tables can only serve a TNotaAvulsa.
const TNotaAvulsa& N(const kit::TDocumento& d) { return d.Como<TNotaAvulsa>(); }
bool Tirolanz(const kit::TDocumento& d) { return d.Variante == kit::Variante(V::Tirolanz); }
// A TIPO_PESSOA of E makes Documento and Inscricao print fixed texts in place of the client's
// stored data.
bool Estrangeiro(const kit::TDocumento& d) { return kit::MesmoCodigo(N(d).Texto("TIPO_PESSOA"), "E"); }
// The fallback of 0 matters for sums over no rows: the database answers null and the box still
// gets a formatted zero.
double Num(const rtl::Variant& v) { return rtl::VarToFloatDef(v, 0); }
std::string Direita(const std::string& t, int largura) { return AlinhaDireitaNota(t, largura); }

rtl::Variant Numero(const kit::TDocumento& d) { return kit::NumeroComZeros(N(d).NumeroNota); }
rtl::Variant Natureza(const kit::TDocumento& d) {
  return kit::NaturezaOperacao(N(d).Texto("CODIGO_NATUREZA_OPERACAO"));
}
rtl::Variant Documento(const kit::TDocumento& d) {
  return Estrangeiro(d) ? std::string("00.000.000/0000-00") : N(d).DocumentoCliente;
}
rtl::Variant Inscricao(const kit::TDocumento& d) {
  return Estrangeiro(d) ? std::string("ISENTO") : N(d).Texto("INSCRICAO_ESTADUAL_CLIENTE");
}
// Continued pages carry the server's time.
rtl::Variant Hora(const kit::TDocumento& d) {
  // Unassigned stands for no text, so the first page leaves this cell blank.
  if (N(d).Pagina == 1) return rtl::Unassigned;
  return rtl::FormatDateTime("hh:nn:ss", DataHoraServidor());
}

// Each entry is a source, a format and one place per variant, given as row, column and optional
// print formats. A column that is cut in one variant and whole in the other takes two entries with
// Fora on opposite sides: NOME_CLIENTE is cut to 94 characters in Varnholt and goes uncut in
// Tirolanz.
const auto& CelulasCabecalho() {
  static const kit::TCelulas<V> celulas[] = {
      //                                                                  Varnholt        Tirolanz
      {kit::Fixo("XX"), {}, {{6, 52}, {4, 110}}},
      {kit::Calculado(Numero), {}, {{6, 70, Exp}, {4, 155}}},
      {kit::Coluna("DESCRICAO_NATUREZA_OPERACAO"), kit::Fatia(1, 40), {{11, 2, C17}, {11, 2}}},
      {kit::Calculado(Natureza), {}, {{11, 28, C20}, {11, 62}}},
      {kit::Coluna("NOME_CLIENTE"), kit::Fatia(1, 94), {{14, 2, C17}, Fora}},
      {kit::Coluna("NOME_CLIENTE"), {}, {Fora, {15, 2}}},
      {kit::Calculado(Documento), {}, {{14, 53}, {15, 110}}},
      {kit::Coluna("DATA_EMISSAO"), {}, {{14, 73}, {15, 151}}},
      {kit::Coluna("ENDERECO_CLIENTE"), kit::Fatia(1, 77), {{16, 2, C17}, Fora}},
      {kit::Coluna("ENDERECO_CLIENTE"), {}, {Fora, {17, 2}}},
      {kit::Coluna("BAIRRO_CLIENTE"), kit::Fatia(1, 23), {{16, 49, C17}, Fora}},
      {kit::Coluna("BAIRRO_CLIENTE"), {}, {Fora, {17, 90}}},
      {kit::Coluna("CEP_CLIENTE"), {}, {{16, 62}, {17, 130}}},
      {kit::Coluna("DATA_SAIDA"), {}, {{16, 73}, {17, 151}}},
      {kit::Coluna("CIDADE_CLIENTE"), {}, {{18, 2}, {20, 2}}},
      {kit::Coluna("FONE_CLIENTE"), {}, {{18, 38, C17}, {20, 75}}},
      {kit::Coluna("UF_CLIENTE"), {}, {{18, 49}, {20, 103}}},
      {kit::Calculado(Inscricao), {}, {{18, 53}, {20, 115}}},
      {kit::Calculado(Hora), {}, {{18, 74}, {20, 152}}},
  };
  return celulas;
}

// The installments: three to a line from line 21 (Varnholt), two to a line
// from line 25 (Tirolanz).
void Parcelas(TNotaAvulsa& n) {
  // With IMPRESSAO_VENCIMENTO_FAT at 'O' the original due date is printed, yet the rows are still
  // sorted by T.DATA_VENCIMENTO. CONFIG_QUELM has no join condition, so the query counts on that
  // table holding one row; a second row would double the installments.
  const std::vector<quadro::TLinhaConsulta> r = quadro::Consulta(
      n.Banco,
      {"SELECT DECODE(C.IMPRESSAO_VENCIMENTO_FAT, 'O', T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO) DATA_VENCIMENTO, ",
       "       T.VALOR VALOR ",
       "  FROM QUELM.CONFIG_QUELM C, QUELM_MAT.NOTA_SAIDA N, QUELM_FIN.RELACIONAMENTO_TITULO_RECEBER R, ",
       "       QUELM_FIN.TITULO_RECEBER T, QUELM_FIN.ESPECIE_TITULO ESP_TIT ",
       " WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA ",
       "   AND R.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA ",
       "   AND T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER ",
       "   AND ESP_TIT.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO ",
       " ORDER BY T.DATA_VENCIMENTO, T.SEQUENCIAL_TITULO_RECEBER "},
      {{"SEQUENCIAL_NOTA_SAIDA", n.Valor("SEQUENCIAL_NOTA_SAIDA")}});
  const bool t = Tirolanz(n);
  // Each pair is the column of the date and the column of the amount. The number of pairs also
  // sets how many installments share a line.
  const std::vector<std::pair<int, int>> lugares =
      t ? std::vector<std::pair<int, int>>{{90, 52}, {149, 120}}
        : std::vector<std::pair<int, int>>{{8, 19}, {34, 45}, {60, 71}};
  int linha = t ? 25 : 21;
  for (std::size_t i = 0; i < r.size(); ++i) {
    const std::size_t lugar = i % lugares.size();
    if (i > 0 && lugar == 0) ++linha;
    // An installment without a date still prints its amount, with the date left empty.
    const rtl::Variant v = quadro::Campo(r[i], "DATA_VENCIMENTO");
    n.Imprime(linha, lugares[lugar].first,
              v.IsNull() ? std::string() : rtl::FormatDateTime("dd/mm/yyyy", v.AsDateTime()));
    n.Imprime(linha, lugares[lugar].second,
              JustificaDireita(rtl::FormatFloat(kMoeda, Num(quadro::Campo(r[i], "VALOR"))), 10));
  }
}

const auto& CelulasProduto() {
  static const kit::TCelulas<V> celulas[] = {
      {kit::Coluna("CODIGO_PRODUTO"), kit::Numero("#####", 5, AD), {{0, 2, C12}, {0, 1}}},
      {kit::Coluna("CODIGO_NATUREZA_OPERACAO"), kit::Fatia(1, 25), {{0, 31, C12}, Fora}},
      {kit::Coluna("CODIGO_CLASSIFICACAO"), kit::Fatia(1, 4), {{0, 36, C12}, {0, 87}}},
      {kit::Coluna("CODIGO_SITUACAO_TRIBUTARIA"), {}, {{0, 40, C12}, {0, 93}}},
      {kit::Coluna("CODIGO_UNIDADE_MEDIDA"), kit::Fatia(1, 3), {{0, 44, C12}, {0, 100}}},
      {kit::Coluna("PESO"), kit::Numero("##,###.000", 12, AD), {Fora, {0, 69}}},
      {kit::Coluna("QUANTIDADE"), kit::Numero("00#.###", 7, AD), {{0, 46, C12}, {0, 103}}},
      {kit::Coluna("VALOR_UNITARIO"), kit::Numero(kMoeda, 9, AD), {{0, 55, C12}, {0, 122}}},
      {kit::Coluna("VALOR_TOTAL"), kit::Numero(kMoeda, 10, AD), {{0, 65, C12}, {0, 145}}},
      {kit::Coluna("ICMS"), kit::Numero("#0"), {{0, 76, C12}, {0, 160}}},
  };
  return celulas;
}

// Builds the item query for tipo "P" or for services. Both forms return the same column names, the
// service one with constants for the classification, so code that reads the rows need not know
// which it has.
std::vector<std::string> ConsultaItens(const char* tipo) {
  const bool produtos = std::string(tipo) == "P";
  // Unit '0' blanks out quantity and unit price as zero but keeps VALOR_TOTAL.
  // CODIGO_NATUREZA_OPERACAO shows a decimal only when its first decimal digit is not zero: 5102
  // is formatted with '9999', 5102.1 with '9999.9'.
  std::vector<std::string> l = {
      " SELECT NS.CODIGO_PRODUTO, NS.DESCRICAO, ",
      "        DECODE(NS.CODIGO_UNIDADE_MEDIDA, '0', 0, NS.QUANTIDADE) QUANTIDADE, ",
      "        DECODE(TRUNC(NS.CODIGO_NATUREZA_OPERACAO - TRUNC(NS.CODIGO_NATUREZA_OPERACAO), 1), 0, ",
      "               TO_CHAR(NS.CODIGO_NATUREZA_OPERACAO, '9999'), TO_CHAR(NS.CODIGO_NATUREZA_OPERACAO, '9999.9')) "
      "CODIGO_NATUREZA_OPERACAO, ",
      "        NS.PESO, DECODE(NS.CODIGO_UNIDADE_MEDIDA, '0', 0, NS.VALOR_UNITARIO) VALOR_UNITARIO, NS.VALOR_TOTAL, ",
      "        NS.INSS, NS.IRRF, NS.IPI, NS.IPI_VALOR, NS.ICMS, NS.CODIGO_SITUACAO_TRIBUTARIA, NS.CODIGO_UNIDADE_MEDIDA, "};
  if (produtos) {
    // The outer joins (+) keep an item whose product or classification is not found; with plain
    // joins it would vanish from the invoice while Soma still counted it.
    l.insert(l.end(), {"        CF.CODIGO_CLASSIFICACAO, P.CLASSIFICACAO_FISCAL ",
                       "   FROM QUELM_MAT.ITEM_NOTA_SERVICO NS, QUELM_VEN.PRODUTO P, QUELM_FIS.CLASSIFICACAO_FISCAL CF ",
                       "  WHERE P.CODIGO_PRODUTO (+) = NS.CODIGO_PRODUTO ",
                       "    AND CF.ID_CLASSIFICACAO_FISCAL (+) = P.ID_CLASSIFICACAO_FISCAL ",
                       "    AND NS.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA AND NS.TIPO = 'P' "});
  } else {
    l.insert(l.end(), {"        0 CODIGO_CLASSIFICACAO, '' CLASSIFICACAO_FISCAL ",
                       "   FROM QUELM_MAT.ITEM_NOTA_SERVICO NS ",
                       "  WHERE NS.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA AND NS.TIPO = 'S' "});
  }
  l.push_back("  ORDER BY NS.SEQUENCIAL_ITEM_NOTA_SERVICO ");
  return l;
}

// Packs finished texts into a line that can be printed later on whatever row it is given. The
// closure owns the texts but holds only a pointer to the document, so n has to outlive the lines.
// valor stays 0 on description and tax lines, so that an item's amount is attached once.
kit::TLinhaCorpo Linha(const TNotaAvulsa& n, std::vector<quadro::TTextoLinha> textos, double valor = 0.0) {
  const kit::TDocumento* d = &n;
  kit::TLinhaCorpo l;
  l.Imprime = [d, textos = std::move(textos)](int linha) {
    for (const quadro::TTextoLinha& t : textos) d->Imprime(linha, t.Coluna, t.Texto, t.Formatos);
  };
  l.Valor = valor;
  return l;
}

// A later line of a description: the row of the line before it goes on.
kit::TLinhaCorpo LinhaSeguinte(const TNotaAvulsa& n, quadro::TTextoLinha texto) {
  kit::TLinhaCorpo l = Linha(n, {std::move(texto)});
  l.MesmaFila = true;
  return l;
}

// A product: its cells and characters 1-27 of its description, then up to
// six slices of 32 (characters beyond 219 are dropped).
std::vector<kit::TLinhaCorpo> Produtos(TNotaAvulsa& n, db::TQuery& q) {
  const int coluna = Tirolanz(n) ? 11 : 8;
  const prn::TFormatos f = Tirolanz(n) ? 0 : C12;
  std::vector<kit::TLinhaCorpo> out;
  // quadro::Textos reads the cell columns through n.Dados, so it must point at the item query
  // while the loop runs.
  n.Dados = &q;
  for (q.First(); !q.Eof(); q.Next()) {
    // The cleaned text is cut both for the first piece and for the later slices, so all positions
    // below count in this string and not in the stored one.
    const std::string d = JuntaLinhas(TrocaCaracteresEspeciais(q.FieldByName("DESCRICAO")->AsString()));
    std::vector<quadro::TTextoLinha> t = quadro::Textos(n, CelulasProduto());
    t.push_back({coluna, rtl::Copy(d, 1, 27), f});
    const double valor = q.FieldByName("VALOR_TOTAL")->IsNull() ? 0.0 : q.FieldByName("VALOR_TOTAL")->AsFloat();
    out.push_back(Linha(n, std::move(t), valor));
    // The starts are 28, 60, 92, 124, 156 and 188, and a slice is made only if the text reaches
    // its start. A description of 70 characters gives 1-27, 28-59 and 60-70, three lines in all.
    for (int de = 28; de <= 188 && rtl::Length(d) >= de; de += 32)
      out.push_back(LinhaSeguinte(n, {coluna, rtl::Copy(d, de, 32), f}));
  }
  // Back to the invoice row: the later cell tables read invoice columns, and q belongs to Areas,
  // which closes and destroys it before the totals are printed.
  n.Dados = &n.Nota;
  return out;
}

// A service: its description in lines of 27 (the later ones without
// accents, one row with the first, which may go on over a page), its value
// on its first line; one with income tax withheld is
// followed by the tax withheld so far, on a line kept with its last one (a
// line of the area, so that it never runs into the boxes below it).
std::vector<kit::TLinhaCorpo> Servicos(TNotaAvulsa& n, db::TQuery& q) {
  std::vector<kit::TLinhaCorpo> out;
  kit::TValorExato irrf;  // the exact sum, rounded once where printed
  for (q.First(); !q.Eof(); q.Next()) {
    const std::string d = JuntaLinhas(TrocaCaracteresEspeciais(q.FieldByName("DESCRICAO")->AsString()));
    const double valor = q.FieldByName("VALOR_TOTAL")->IsNull() ? 0.0 : q.FieldByName("VALOR_TOTAL")->AsFloat();
    out.push_back(Linha(n, {{8, rtl::Copy(d, 1, 27), C12}}, valor));
    // Unlike the products, a service has no limit on its lines. With 60 characters the pieces are
    // 1-27, 28-54 and 55-60.
    for (int de = 28; de <= rtl::Length(d); de += 27)
      out.push_back(LinhaSeguinte(n, {8, RetiraAcentos(rtl::Copy(d, de, 27)), C12}));
    const double taxa = q.FieldByName("IRRF")->IsNull() ? 0.0 : q.FieldByName("IRRF")->AsFloat();
    if (taxa > 0) {
      // irrf runs over all services, so the line shows the total up to here and not this service's
      // share. With 1.5 percent on 1000.00 and then on 200.00, the first line shows 15.00 and the
      // second 18.00. A service without a rate adds nothing and gets no tax line.
      irrf += kit::TValorExato(valor) * taxa / 100;
      kit::TLinhaCorpo l =
          Linha(n, {{8, "Imposto de Renda Retido na Fonte " + rtl::FormatFloat(kMoeda, irrf.Centavos()), C12}});
      l.ComAnterior = true;
      out.push_back(std::move(l));
    }
  }
  return out;
}

// Asterisk fillers for the boxes of totals, carrier and volumes. The rows are the ones
// CelulasTotais uses, 47 to 56 in Varnholt and 60 to 72 in Tirolanz, so a box moved there has to
// be moved here too.
std::vector<kit::TTextoFixo> Asteriscos(V v) {
  std::vector<kit::TTextoFixo> p;
  auto s = [](int n) { return std::string(static_cast<std::size_t>(n), '*'); };
  if (v == V::Varnholt) {
    for (int l : {47, 49})
      for (int c : {2, 20, 36, 50, 67}) p.push_back({l, c, s(10)});
    p.insert(p.end(), {{52, 2, s(20)}, {52, 53, s(10)}, {52, 63, "**"}, {52, 67, s(10)}, {54, 2, s(20)},
                       {54, 44, s(20)}, {54, 63, "**"}, {54, 67, s(10)}, {56, 2, "**"}});
    for (int c : {15, 33, 44, 57, 71}) p.push_back({56, c, s(10)});
  } else {
    for (int l : {60, 63})
      for (int c : {3, 40, 77, 115, 145}) p.push_back({l, c, s(10)});
    p.insert(p.end(), {{67, 3, s(20)}, {67, 89, "**"}, {67, 105, s(10)}, {67, 124, "**"}, {67, 135, s(10)},
                       {69, 3, s(20)}, {69, 75, s(20)}, {69, 124, "**"}, {69, 135, s(10)}, {72, 3, "**"}});
    for (int c : {30, 45, 75, 105, 150}) p.push_back({72, c, s(10)});
  }
  return p;
}

// A body area starts on the same row on the first and on later pages; just the line count can
// differ. Services take 5 and then 6, the extra one for the brought-forward line, while products
// stay at 10 and give up one of them. TotalPositivo ties the carry lines to a total above zero.
kit::TContinuacao Area(int primeira, int linhas, int linhasSeguinte, int colunaDeTransporte) {
  kit::TContinuacao c;
  c.ATransportar = {"A TRANSPORTAR....    ", 28, "##,###,##0.00"};
  c.DeTransporte = {"DE TRANSPORTE ..... ", colunaDeTransporte, "###,###,##0.00"};
  c.Condicao = kit::TCondicaoTransporte::TotalPositivo;
  c.PrimeiraLinha = primeira, c.Linhas = linhas, c.PrimeiraLinhaSeguinte = primeira, c.LinhasSeguinte = linhasSeguinte;
  return c;
}

// Ten product lines (the brought-forward line the first of a continued
// page); five service lines below, after their own brought-forward line. The
// last service, all its lines, waits for the last products.
std::vector<kit::TAreaCorpo> Areas(TNotaAvulsa& n) {
  const V v = static_cast<V>(n.Variante);
  const double seq = n.Valor("SEQUENCIAL_NOTA_SAIDA");
  std::unique_ptr<db::TQuery> produtos = quadro::AbreConsulta(n, ConsultaItens("P"), {{"SEQ_NOTA", seq}});
  std::unique_ptr<db::TQuery> servicos = quadro::AbreConsulta(n, ConsultaItens("S"), {{"SEQ_NOTA", seq}});
  const bool temServicos = !servicos->IsEmpty();
  // Fecho gets no access to the queries, so the fact that services exist is left for it here.
  n.Extras.emplace_back("SERVICOS", temServicos ? 1 : 0);
  const bool t = v == V::Tirolanz;
  std::vector<kit::TAreaCorpo> a(2);
  a[0].Continuacao = Area(t ? 31 : 25, 10, 10, 8);
  a[0].Continuacao.Preenchimentos = Asteriscos(v);
  // The products are built while n.Dados is switched to their query; Produtos restores it before
  // returning, so the order of the two areas does not matter for the services.
  a[0].Linhas = Produtos(n, *produtos);
  a[1].Continuacao = Area(t ? 45 : 39, 5, 6, 2);
  // These are the two boxes that Fecho fills on rows 42 and 44, under the same condition: Varnholt
  // with services. Without services they stay empty on all pages.
  if (temServicos && !t) a[1].Continuacao.Preenchimentos = {{42, 70, "******"}, {44, 70, "******"}};
  a[1].Linhas = Servicos(n, *servicos);
  a[1].UltimaAposAnteriores = true;
  // The lines already own their texts, so both queries can be closed before anything is printed.
  produtos->Close();
  servicos->Close();
  return a;
}

// Adds up the item totals of one kind. SUM over no items still returns a row, with null in it, and
// callers pass the result through Num to get 0. tipo becomes part of the SQL text, and Fecho
// passes the literals "S" and "P".
rtl::Variant Soma(TNotaAvulsa& n, const char* tipo) {
  const std::vector<quadro::TLinhaConsulta> r = quadro::Consulta(
      n.Banco,
      {"SELECT SUM(VALOR_TOTAL) VALOR FROM QUELM_MAT.ITEM_NOTA_SERVICO ",
       " WHERE SEQUENCIAL_NOTA_SAIDA = :Sequencial AND TIPO = '" + std::string(tipo) + "' "},
      {{"Sequencial", n.Valor("SEQUENCIAL_NOTA_SAIDA")}});
  return r.empty() ? rtl::Null : quadro::Campo(r[0], "VALOR");
}

// The product total is not in this table, because it comes from Soma and not from an invoice
// column; Fecho prints it on the first row of these boxes.
const auto& CelulasTotais() {
  static const kit::TCelulas<V> celulas[] = {
      {kit::Coluna("BASE_ICMS"), kit::Numero(kMoeda, 10, AD), {{47, 3}, {60, 3}}},
      {kit::Coluna("IMPOSTO_ICMS"), kit::Numero(kMoeda, 10, AD), {{47, 20}, {60, 40}}},
      {kit::Coluna("FRETE"), kit::Numero(kMoeda, 10, AD), {{49, 3}, {63, 3}}},
      {kit::Coluna("DESPESAS_ACESSORIAS"), kit::Numero(kMoeda, 10, AD), {{49, 36}, {63, 60}}},
      {kit::Coluna("VALOR_TOTAL_IPI"), kit::Numero(kMoeda, 10, AD), {{49, 50}, {63, 110}}},
      {kit::Coluna("VALOR_TOTAL"), kit::Numero(kMoeda, 10, AD), {{49, 70}, {63, 145}}},
      {kit::Coluna("RAZAO_SOCIAL_TRANSPORTADORA"), {}, {{52, 2}, {67, 2}}},
      {kit::Coluna("TIPO_FRETE"), {}, {{52, 50}, {67, 89}}},
      {kit::Coluna("PLACA_VEICULO"), {}, {{52, 53, C12}, {67, 105}}},
      {kit::Coluna("ENDERECO_TRANSPORTADORA"), {}, {{54, 2}, {69, 2}}},
      {kit::Coluna("CIDADE_TRANSPORTADORA"), {}, {{54, 44}, {69, 75}}},
      {kit::Coluna("UF_TRANSPORTADORA"), {}, {{54, 62}, {69, 124}}},
      {kit::Coluna("INSCRICAO_ESTADUAL_TRANSP"), {}, {{54, 66}, {69, 135}}},
      {kit::Coluna("QUANTIDADE_VOLUMES"), {}, {{56, 6}, {72, 6}}},
      {kit::Coluna("ESPECIE_VOLUMES"), {}, {{56, 19}, {72, 30}}},
      {kit::Coluna("MARCA"), {}, {{56, 33}, {72, 50}}},
      {kit::Coluna("PESO_BRUTO"), kit::Numero("###.00", 10, AD), {{56, 56}, {72, 90}}},
      {kit::Coluna("PESO_LIQUIDO"), kit::Numero("###.00", 10, AD), {{56, 70}, {72, 150}}},
  };
  return celulas;
}

// The carrier's CNPJ: nothing when empty, "." as it is, digits masked (a
// text without digits prints as stored).
rtl::Variant CnpjTransportadora(const kit::TDocumento& d) {
  const std::string c = N(d).Texto("CGC_TRANSPORTADORA");
  if (c.empty()) return rtl::Unassigned;
  return kit::MesmoCodigo(c, ".") ? c : kit::DocumentoPessoa("J", c);
}
const auto& CelulasCnpj() {
  static const kit::TCelulas<V> celulas[] = {
      {kit::Calculado(CnpjTransportadora), {}, {{52, 65}, {67, 135}}},
  };
  return celulas;
}

rtl::Variant Fantasia(const kit::TDocumento& d) { return N(d).Texto("NOME_FANTAZIA"); }
// The stub, on every page.
const auto& CelulasCanhoto() {
  // Only the invoice number is common to both variants. Client name and total belong to the
  // Varnholt stub, NOME_FANTAZIA and the vehicle plate to the Tirolanz one.
  static const kit::TCelulas<V> celulas[] = {
      {kit::Coluna("NOME_CLIENTE"), kit::Fatia(1, 60), {{69, 24, C17}, Fora}},
      {kit::Coluna("VALOR_TOTAL"), kit::Numero("#0.00", 10, AD), {{69, 57}, Fora}},
      {kit::Calculado(Fantasia), {}, {Fora, {90, 80}}},
      {kit::Coluna("PLACA_VEICULO"), {}, {Fora, {90, 132}}},
      {kit::Calculado(Numero), {}, {{69, 71, Exp}, {90, 151}}},
  };
  return celulas;
}

// Prints the distinct ICMS observations of the invoice, so one shared by several items appears
// once. linha is passed by reference and ends up below the last printed slice, which lets the
// caller go on from there.
void ObservacoesIcms(TNotaAvulsa& n, int& linha, int largura, int coluna, prn::TFormatos f) {
  std::vector<std::string> l = {std::string(" SELECT ") + (Tirolanz(n) ? "/*PRG#7962*/ " : "") + "V.OBSERVACAO FROM ( ",
                                "  SELECT DISTINCT ITEM_GRUPO_ICMS.OBSERVACAO "};
  for (const std::string& s : quadro::FonteObservacoesIcms()) l.push_back(s);
  l.push_back("   ) V ");
  // Each observation starts on the row that ImprimeFatias returned for the one before it. Varnholt
  // allows four slices per observation, so a long text cannot take up the whole space.
  for (const quadro::TLinhaConsulta& o :
       quadro::Consulta(n.Banco, l, {{"sequencial_nota", n.Valor("SEQUENCIAL_NOTA_SAIDA")}}))
    linha = quadro::ImprimeFatias(n, kit::Fatias(JuntaLinhas(rtl::VarToStr(quadro::Campo(o, "OBSERVACAO"))), largura,
                                                 Tirolanz(n) ? 0 : 4),
                                  linha, coluna, f);
}

// The ICMS a public body deducts (a sale to one), or the invoice's reduced
// ICMS bases, from line 59 (Varnholt).
void IcmsDescontado(TNotaAvulsa& n, int& linha) {
  const rtl::Variant seq = n.Valor("SEQUENCIAL_NOTA_SAIDA");
  // The two kinds of text exclude each other: a sale to a public body takes this branch and
  // returns, even when the sum is zero and nothing is printed.
  if (rtl::VarToFloatDef(n.Nota.FieldByName("VENDA_ORGAO_PUBLICO")->Value(), 0) != 0) {
    // An aggregate without GROUP BY always gives one row, and NVL turns its null into 0. The join
    // without a condition therefore neither drops nor repeats items when the invoice has no
    // discount.
    const std::string desconto =
        "(SELECT NVL(SUM(PERCENTUAL),0) PERCENTUAL FROM QUELM_MAT.NOTA_SAIDA_DESCONTO "
        "WHERE SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida) D ";
    // Both percentages are taken from the gross total and do not compound: 1000 with a reduction
    // of 10 and a discount of 5 gives 1000 - 100 - 50 = 850.
    const std::string base =
        "(I.VALOR_TOTAL - I.VALOR_TOTAL * NVL(I.REDUCAO_BASE_ICMS,0) / 100 - I.VALOR_TOTAL * D.PERCENTUAL / 100)";
    const std::string fonte = "  FROM QUELM_MAT.ITEM_NOTA_SERVICO I, QUELM_FIS.SITUACAO_TRIBUTARIA S, " + desconto;
    const std::string filtro =
        " WHERE I.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida "
        "   AND S.CODIGO_SITUACAO_TRIBUTARIA = I.CODIGO_SITUACAO_TRIBUTARIA ";
    // The amount joins three parts: ICMS, IPI when RECUPERA_IPI is 1, and ISS. Base times a
    // percentage is already in cents, so ROUND works on whole cents per item before the sum:
    // 123.45 at 18 gives 2222.1, then 2222, then 22.22. The IPI part leaves out the ICMS base
    // reduction.
    const rtl::Variant v = kit::Valor(
        n.Banco,
        {"SELECT SUM(VALOR) VALOR_ICMS FROM ( ", "SELECT ROUND(" + base + " * I.ICMS) / 100 VALOR ", fonte, filtro,
         " UNION ALL ",
         "SELECT ROUND((I.VALOR_TOTAL - I.VALOR_TOTAL * D.PERCENTUAL / 100) * I.IPI) / 100 VALOR ", fonte, filtro,
         "   AND I.VALOR_TOTAL > 0 AND (SELECT C.RECUPERA_IPI FROM QUELM.CONFIG_QUELM C) = 1 ", " UNION ALL ",
         "SELECT ROUND(" + base + " * I.ISS) / 100 VALOR ", fonte, filtro, "   AND I.ISS > 0 ", ") V "},
        {{"sequencial_nota_saida", seq}});
    const double icms = rtl::VarToFloatDef(v, 0);
    if (icms > 0) n.Imprime(linha++, 2, "Valor do ICMS descontado R$ " + rtl::FormatFloat("#,###,##0.00", icms), C12);
    return;
  }
  // The join to the items repeats a tax row for each matching item. The inner DISTINCT removes
  // those repeats before the outer query sums the bases per rate; without it the bases would be
  // counted several times.
  std::vector<std::string> l = {"SELECT V.ALIQUOTA, 'Base Calc.Reduzida' || V.ALIQUOTA || '%.R$' OBSERVACAO, ",
                                "       SUM(V.BASE_CALCULO) BASE_CALCULO ",
                                "  FROM (SELECT DISTINCT TRIBUTACAO_SAIDA.ALIQUOTA, TRIBUTACAO_SAIDA.BASE_CALCULO "};
  std::vector<std::string> fonte = quadro::FonteObservacoesIcms();
  // The extra table goes in after the second piece of the shared text, which has to be a point
  // inside its FROM list. The conditions appended below likewise need that text to end within its
  // WHERE clause. A change to FonteObservacoesIcms has to keep both true.
  fonte.insert(fonte.begin() + 2, "         , QUELM_FIS.TRIBUTACAO_SAIDA ");
  l.insert(l.end(), fonte.begin(), fonte.end());
  l.insert(l.end(), {"     AND TRIBUTACAO_SAIDA.SEQUENCIAL_NOTA_SAIDA = NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA ",
                     "     AND ITEM_NOTA_SERVICO.REDUCAO_BASE_ICMS > 0 ", "     AND TRIBUTACAO_SAIDA.ALIQUOTA > 0 ",
                     "     AND ITEM_GRUPO_ICMS.REDUCAO > 0 ", "       ) V ", " GROUP BY V.ALIQUOTA ",
                     " ORDER BY V.ALIQUOTA "});
  for (const quadro::TLinhaConsulta& r : quadro::Consulta(n.Banco, l, {{"sequencial_nota", seq}})) {
    n.Imprime(linha, 2, rtl::VarToStr(quadro::Campo(r, "OBSERVACAO")), C17);
    n.Imprime(linha, 29, Direita(rtl::FormatFloat(kMoeda, Num(quadro::Campo(r, "BASE_CALCULO"))), 10), C17);
    ++linha;
  }
}

// Prints what closes the invoice. Tirolanz lets the observations follow the items from
// linhaAposItens, while Varnholt ignores that row and uses fixed ones.
void Fecho(TNotaAvulsa& n, int linhaAposItens) {
  const bool t = Tirolanz(n);
  const bool servicos = rtl::VarToFloatDef(n.Extra("SERVICOS"), 0) != 0;
  const std::string corpo = JuntaLinhas(n.Texto("OBSERVACOES_CORPO"));
  if (t) {
    int linha = linhaAposItens;
    // Cuts 150 characters per row and goes on from 151; 1 << 20 is simply a count large enough to
    // mean the rest. A text of 320 characters takes rows of 150, 150 and 20. A remainder of blanks
    // ends the loop, so an empty text prints no row.
    for (std::string resto = corpo; !rtl::Trim(resto).empty(); resto = rtl::Copy(resto, 151, 1 << 20))
      n.Imprime(linha++, 1, rtl::Copy(resto, 1, 150));
    ObservacoesIcms(n, linha, 145, 1, 0);
    // The additional observations: two rows of 60 from line 82, column 26.
    if (!n.Nulo("OBSERVACOES_ADICIONAIS"))
      quadro::ImprimeFatias(n, kit::Fatias(JuntaLinhas(n.Texto("OBSERVACOES_ADICIONAIS")), 60, 2), 82, 26);
  } else {
    // The three blocks share this running row: discounted ICMS or reduced bases, then the
    // additional observations, then the ICMS observations. A block that prints nothing lets the
    // next one move up.
    int linha = 59;
    IcmsDescontado(n, linha);
    if (!n.Nulo("OBSERVACOES_ADICIONAIS")) {
      linha = quadro::ImprimeFatias(n, kit::Fatias(JuntaLinhas(n.Texto("OBSERVACOES_ADICIONAIS")), 70, 4), linha, 2,
                                    C17);
      // Leaves a blank row between the additional observations and the ICMS ones.
      ++linha;
    }
    ObservacoesIcms(n, linha, 70, 2, C17);
    // Rows 36 and 37 lie between the product area, which ends at row 34, and the services, which
    // start at 39. A third slice would come too close to them, hence the limit of two.
    quadro::ImprimeFatias(n, kit::Fatias(corpo, 95, 2), 36, 2, C12);
  }
  if (servicos && !t) {
    n.Imprime(44, 70, Direita(rtl::FormatFloat(kMoeda, Num(Soma(n, "S"))), 10));
    const std::vector<quadro::TLinhaConsulta> iss = quadro::Consulta(
        n.Banco,
        {"SELECT SUM(NVL(IMPOSTO_DEBITADO,0)) VALOR_ISS FROM QUELM_FIS.TRIBUTACAO_SAIDA ",
         " WHERE SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA AND CODIGO_TIPO_IMPOSTO = 11 "},
        {{"SEQUENCIAL_NOTA_SAIDA", n.Valor("SEQUENCIAL_NOTA_SAIDA")}});
    n.Imprime(42, 70, Direita(rtl::FormatFloat(kMoeda, iss.empty() ? 0 : Num(quadro::Campo(iss[0], "VALOR_ISS"))), 10));
  }
  // The sum comes from the database and not from the printed lines, so page breaks have no
  // influence on it. It covers the products alone; the service sum has its own box in Varnholt.
  n.Imprime(t ? 60 : 47, t ? 145 : 70, Direita(rtl::FormatFloat(kMoeda, Num(Soma(n, "P"))), 10));
  kit::ImprimeCelulas(n, CelulasTotais());
  kit::ImprimeCelulas(n, CelulasCnpj());
  kit::ImprimeCelulas(n, CelulasCanhoto());
}

}  // namespace

void Imprime(TF_Nota_Avulsa& form, prn::TRDprint& rd, TVariante v) {
  const bool t = v == V::Tirolanz;
  quadro::TLayout layout;
  layout.Variante = kit::Variante(v);
  // Both settings describe a page of the same height: 96 lines at eight per inch and 72 lines at
  // six per inch are 12 inches each. The fixed rows in the tables rely on these values.
  layout.Linhas = t ? 96 : 72;
  layout.Colunas = t ? 175 : 83;
  layout.Lpp = t ? prn::Oito : prn::Seis;
  layout.Fonte = t ? prn::S20cpp : prn::S10cpp;
  // The forms open in the preview: a report printed from it is delivered,
  // one only shown marks nothing.
  layout.LigaPreview = true;
  layout.Setup = true;
  layout.Portao = t;
  quadro::TConsulta consulta;
  // IcmsDescontado reads VENDA_ORGAO_PUBLICO from the invoice row, so the main query has to be
  // asked for it.
  consulta.VendaOrgaoPublico = true;
  layout.Consulta = quadro::ConsultaPrincipal(consulta);
  // The header cells are printed on all pages, the installments on the first one alone.
  layout.Cabecalho = [](TNotaAvulsa& n) {
    kit::ImprimeCelulas(n, CelulasCabecalho());
    if (n.Pagina == 1) Parcelas(n);
  };
  layout.Areas = Areas;
  // A page that is left for the next one gets its stub here, and the last page gets it from Fecho.
  layout.Deixa = [](TNotaAvulsa& n) { kit::ImprimeCelulas(n, CelulasCanhoto()); };
  layout.Fecho = Fecho;
  quadro::Imprime(form, rd, layout);
}

}  // namespace standalone::varnholt

// Entry point for the Varnholt variant. Both pointers are dereferenced at once, so neither may be
// null.
void impressao_nota_avulsa_varnholt(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint) {
  standalone::varnholt::Imprime(*Form, *RDprint, standalone::varnholt::TVariante::Varnholt);
}
