/*
 * Prints standalone invoices on one preprinted form by filling a layout with callbacks and handing
 * it to the frame's Imprime. The callbacks share the invoice object: Prepara stores the formatted
 * registration in Extras for the header, and Areas stores there whether goods and services exist,
 * which the closing step reads. Areas turns two item queries into body rows that print later, at
 * the line they are given. Fecho then prints the body observation, the totals and the observations
 * from row 70. Prepara therefore has to run before the header, and Areas before Fecho.
 */
#include "printing/standalone/U_Impressao_Nota_Avulsa_Colvessa.h"

#include <memory>
#include <string>
#include <vector>

#include "framework/U_Rotinas.h"
#include "host/U_Nota_Avulsa.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/textos.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Quadro.h"

namespace standalone::colvessa {

namespace {

using quadro::TNotaAvulsa;
// One form: the table has one column of positions.
enum class V { Colvessa, Quantidade };
constexpr prn::TFormatos C12 = prn::Comprimir12;
constexpr auto AD = kit::TAlinhamento::AlinhaDireita;
const char* const kMoeda = "###,###,##0.00";

const TNotaAvulsa& N(const kit::TDocumento& d) { return d.Como<TNotaAvulsa>(); }
double Num(const rtl::Variant& v) { return rtl::VarToFloatDef(v, 0); }
// Only lengthens: a text of 40 characters asked for 38 comes back whole, so a caller that needs a
// hard limit has to cut with Copy first.
std::string Esquerda(const std::string& t, int largura) {
  std::string out = t;
  if (rtl::Length(out) < largura) rtl::SetLength(out, largura);
  return out;
}
std::string Direita(const std::string& t, int largura) { return AlinhaDireitaNota(t, largura); }

rtl::Variant Numero(const kit::TDocumento& d) { return kit::NumeroComZeros(N(d).NumeroNota); }
// The text starts at column 1 and is cut to 30 characters on the first page, so it ends at column
// 30 and stays clear of the code printed again at column 33. Later pages cut it to 25.
rtl::Variant Natureza(const kit::TDocumento& d) {
  const std::string t = N(d).Texto("CODIGO_NATUREZA_OPERACAO") + "-" + N(d).Texto("DESCRICAO_NATUREZA_OPERACAO");
  return rtl::Copy(t, 1, N(d).Pagina > 1 ? 25 : 30);
}
// The document by its kind of person, cut from its digits: NN.NNN.NNN/NNNN-NN
// for "J", NNN.NNN.NNN-NN for any other kind.
rtl::Variant Documento(const kit::TDocumento& d) {
  const std::string c = N(d).Texto("CGC_CLIENTE");
  // A customer without a number gets an empty cell; the mask is applied just to a text that is not
  // empty.
  if (c.empty()) return std::string();
  return kit::DocumentoPorPosicao(kit::MesmoCodigo(N(d).Texto("TIPO_PESSOA"), "J"), c);
}
// Reads the entry that Prepara adds to Extras under the same key, so the two names have to change
// together.
rtl::Variant Inscricao(const kit::TDocumento& d) { return N(d).Extra("INSCRICAO"); }

const auto& CelulasCabecalho() {
  // Each cell pairs a source and a format with one {row, column} per form, here a single one. The
  // table is static: it is built at the first call and shared by later pages and invoices, so a
  // cell has to take what it prints from the document passed to it.
  static const kit::TCelulas<V> celulas[] = {
      {kit::Fixo("XX"), {}, {{4, 63}}},
      {kit::Calculado(Numero), {}, {{3, 86}}},
      {kit::Calculado(Natureza), {}, {{11, 1}}},
      {kit::Coluna("CODIGO_NATUREZA_OPERACAO"), {}, {{11, 33}}},
      {kit::Coluna("NOME_CLIENTE"), {}, {{14, 2}}},
      {kit::Calculado(Documento), {}, {{14, 63}}},
      {kit::Coluna("DATA_EMISSAO"), {}, {{14, 86}}},
      {kit::Coluna("ENDERECO_CLIENTE"), {}, {{16, 2}}},
      {kit::Coluna("BAIRRO_CLIENTE"), {}, {{16, 49}}},
      {kit::Coluna("CEP_CLIENTE"), {}, {{16, 73}}},
      {kit::Coluna("DATA_SAIDA"), {}, {{16, 86}}},
      {kit::Coluna("CIDADE_CLIENTE"), {}, {{18, 2}}},
      {kit::Coluna("FONE_CLIENTE"), {}, {{18, 45}}},
      {kit::Coluna("UF_CLIENTE"), {}, {{18, 59}}},
      {kit::Calculado(Inscricao), {}, {{18, 63}}},
  };
  return celulas;
}

// A database function formats the state registration from the number, the kind of person and the
// state. The result comes from a query of its own, not from the invoice row, so it travels to the
// header through Extras.
void Prepara(TNotaAvulsa& n) {
  const std::vector<quadro::TLinhaConsulta> r = quadro::Consulta(
      n.Banco,
      {"Select quelm.formata_rg_inscricao(:inscricao, :tipo_pessoa, :uf ) INSCRICAO_ESTADUAL_CLIENTE From DUAL "},
      {{"inscricao", n.Texto("INSCRICAO_ESTADUAL_CLIENTE")},
       {"tipo_pessoa", n.Texto("TIPO_PESSOA")},
       {"uf", n.Texto("UF_CLIENTE")}});
  // With no row the entry is still added, as Null, so Inscricao finds its key and simply has no
  // value.
  n.Extras.emplace_back("INSCRICAO", r.empty() ? rtl::Null : quadro::Campo(r[0], "INSCRICAO_ESTADUAL_CLIENTE"));
}

// The first six installments, in due-date and title order.
void Parcelas(TNotaAvulsa& n) {
  // The relation table ties the titles to the invoice. Title number and key follow the due date in
  // the sort, so titles due on the same day take the same places on each print.
  const std::vector<quadro::TLinhaConsulta> r = quadro::Consulta(
      n.Banco,
      {" SELECT  T.SEQUENCIAL_TITULO_RECEBER,  T.NUMERO_TITULO,   T.DATA_VENCIMENTO,  T.VALOR",
       " FROM QUELM_FIN.RELACIONAMENTO_TITULO_RECEBER R, QUELM_FIN.TITULO_RECEBER T ",
       " WHERE T.SEQUENCIAL_TITULO_RECEBER  =  R.SEQUENCIAL_TITULO_RECEBER ",
       " AND   R.SEQUENCIAL_NOTA_SAIDA      = :SEQUENCIAL_NOTA_SAIDA ",
       " ORDER BY T.DATA_VENCIMENTO, T.NUMERO_TITULO, T.SEQUENCIAL_TITULO_RECEBER  "},
      {{"SEQUENCIAL_NOTA_SAIDA", n.Valor("SEQUENCIAL_NOTA_SAIDA")}});
  // An invoice without titles prints nothing here, the payment condition included.
  if (r.empty()) return;
  n.Imprime(21, 1, "Condicao.:" + n.Texto("DESCRICAO_PAGAMENTO"));
  // The places fill downwards, then to the right: titles 1 and 2 take rows 21 and 22 at column 28,
  // title 3 goes back to row 21 at column 51.
  static const std::pair<int, int> lugares[] = {{21, 28}, {22, 28}, {21, 51}, {22, 51}, {21, 74}, {22, 74}};
  // Whichever runs out first ends the loop: with four titles the last two places stay blank, with
  // eight the last two titles are not printed.
  for (std::size_t i = 0; i < r.size() && i < std::size(lugares); ++i) {
    const auto [linha, coluna] = lugares[i];
    const rtl::Variant v = quadro::Campo(r[i], "DATA_VENCIMENTO");
    // A title without a due date leaves the date blank but still prints its amount.
    n.Imprime(linha, coluna, v.IsNull() ? std::string() : rtl::FormatDateTime("dd/mm/yy", v.AsDateTime()));
    // The date takes 8 characters, so the amount starts right behind it: at column 28 the date
    // covers 28 to 35 and the amount 36 to 48, short of the next place at 51.
    n.Imprime(linha, coluna + 8, Direita(rtl::FormatFloat(kMoeda, Num(quadro::Campo(r[i], "VALOR"))), 13));
  }
}

// Builds the query for one kind of item, 'P' or 'S', with the invoice's discounts in the same
// result. A discount's rate travels in VALOR_UNITARIO and its amount in VALOR_TOTAL; TIPO 'D'
// tells it from an item, which has 'I'. tipo is pasted into the SQL as a literal, so callers pass
// constants, while the invoice key is bound.
std::vector<std::string> ConsultaItens(const char* tipo, bool servicos) {
  const std::string t = std::string("'") + tipo + "'";
  // Both halves of the UNION ALL need the same 15 columns in the same order, so a column added to
  // the items needs a NULL among the discounts. Unit '0' turns the quantity to 0, and for goods
  // the unit price too. Discounts equal in kind, rate and value become one row through DISTINCT.
  return {" SELECT * FROM ( ",
          " SELECT 'I' TIPO, NS.CODIGO_PRODUTO, " + std::string(servicos ? "NS.DESCRICAO" : "LTRIM(NS.DESCRICAO)") +
              " DESCRICAO, ",
          "        DECODE(NS.CODIGO_UNIDADE_MEDIDA, '0', 0, NS.QUANTIDADE) QUANTIDADE, NS.PESO, ",
          servicos ? "        NS.VALOR_UNITARIO, "
                   : "        DECODE(NS.CODIGO_UNIDADE_MEDIDA, '0', 0, NS.VALOR_UNITARIO) VALOR_UNITARIO, ",
          "        NS.VALOR_TOTAL, NS.INSS, NS.IRRF, NS.ISS, NS.IPI, NS.ICMS, NS.CODIGO_SITUACAO_TRIBUTARIA, ",
          "        NS.CODIGO_UNIDADE_MEDIDA, NS.SEQUENCIAL_ITEM_NOTA_SERVICO ",
          "   FROM QUELM_MAT.ITEM_NOTA_SERVICO NS ",
          "  WHERE NS.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA AND NS.TIPO = " + t,
          " UNION ALL ",
          " SELECT 'D', NULL, DECODE(D.TIPO, 'PR', 'DESCONTO PROMOCIONAL', 'ES', '(#) DESCONTO ESPECIAL', ",
          "        'CO', 'DESCONTO CONCEDIDO', 'TR', 'DESCONTO PROMOCIONAL **', ''), NULL, NULL, ",
          "        D.PERCENTUAL, D.VALOR, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL ",
          "   FROM (SELECT DISTINCT D.TIPO, D.PERCENTUAL, D.VALOR FROM QUELM_MAT.NOTA_SAIDA_DESCONTO D ",
          "          WHERE D.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA ",
          "            AND EXISTS (SELECT 1 FROM QUELM_MAT.ITEM_NOTA_SERVICO I ",
          "                         WHERE I.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA AND I.TIPO = " + t + ")) D ",
          " ) ITENS ",
          // The items in their order, the discounts after them (by kind, rate and value).
          " ORDER BY SEQUENCIAL_ITEM_NOTA_SERVICO NULLS LAST, DESCRICAO, VALOR_UNITARIO, VALOR_TOTAL "};
}

// Null becomes 0, which callers then format like any other number. Where a null has to leave the
// cell out, as with CODIGO_PRODUTO in Produtos, the caller tests for it first.
double Campo(const db::TQuery& q, const char* c) {
  const db::TField* f = q.FieldByName(c);
  return f->IsNull() ? 0.0 : f->AsFloat();
}

// Nothing prints here: the row keeps its texts and a pointer to the invoice, and prints when it is
// called with its line number. The invoice therefore has to outlive its rows, while the query they
// were read from need not. valor is the amount the row counts with, 0 when left out.
kit::TLinhaCorpo Linha(const TNotaAvulsa& n, std::vector<quadro::TTextoLinha> textos, double valor = 0.0) {
  const kit::TDocumento* d = &n;
  kit::TLinhaCorpo l;
  l.Imprime = [d, textos = std::move(textos)](int linha) {
    for (const quadro::TTextoLinha& t : textos) d->Imprime(linha, t.Coluna, t.Texto, t.Formatos);
  };
  l.Valor = valor;
  return l;
}

// A later slice of a description: the row of the line before it goes on.
kit::TLinhaCorpo LinhaSeguinte(const TNotaAvulsa& n, quadro::TTextoLinha texto) {
  // No amount is passed, so an item spread over three lines counts its total once, on the first.
  kit::TLinhaCorpo l = Linha(n, {std::move(texto)});
  l.MesmaFila = true;
  return l;
}

// Cuts 45 characters from position de before RetiraAcentos runs, then lengthens a short piece to
// 38. A full slice printed from column 8 ends at column 52; from column 5 it ends at 49, just
// before the service quantity at 50.
std::string Fatia(const std::string& descricao, int de) { return Esquerda(RetiraAcentos(rtl::Copy(descricao, de, 45)), 38); }

// The goods rows: an item with up to five slices of its description; a
// discount only when the invoice has no services.
std::vector<kit::TLinhaCorpo> Produtos(TNotaAvulsa& n, db::TQuery& q, bool servicos) {
  std::vector<kit::TLinhaCorpo> out;
  for (q.First(); !q.Eof(); q.Next()) {
    const double total = Campo(q, "VALOR_TOTAL");
    if (!kit::MesmoCodigo(q.FieldByName("TIPO")->AsString(), "I")) {
      // The service query brings the same discounts, so printing them here as well would show each
      // one twice.
      if (servicos) continue;
      out.push_back(Linha(
          n,
          {{8, RetiraAcentos(JuntaLinhas(q.FieldByName("DESCRICAO")->AsString()))},
           {74, Direita(rtl::FormatFloat("##0.00%", Campo(q, "VALOR_UNITARIO")), 10)},
           {84, Direita(rtl::FormatFloat(kMoeda, total), 10)}},
          total));
      continue;
    }
    const std::string descricao = JuntaLinhas(TrocaCaracteresEspeciais(q.FieldByName("DESCRICAO")->AsString()));
    std::vector<quadro::TTextoLinha> t;
    if (!q.FieldByName("CODIGO_PRODUTO")->IsNull())
      t.push_back({1, Direita(rtl::FormatFloat("######", Campo(q, "CODIGO_PRODUTO")), 6)});
    t.push_back({57, q.FieldByName("CODIGO_SITUACAO_TRIBUTARIA")->AsString()});
    t.push_back({62, rtl::Copy(q.FieldByName("CODIGO_UNIDADE_MEDIDA")->AsString(), 1, 3)});
    t.push_back({65, Direita(rtl::FormatFloat("00#.###", Campo(q, "QUANTIDADE")), 7)});
    t.push_back({74, Direita(rtl::FormatFloat("###,##0.0000", Campo(q, "VALOR_UNITARIO")), 10)});
    t.push_back({84, Direita(rtl::FormatFloat(kMoeda, total), 10)});
    t.push_back({95, Direita(rtl::FormatFloat("#0", Campo(q, "ICMS")), 2)});
    t.push_back({8, Fatia(descricao, 1)});
    out.push_back(Linha(n, std::move(t), total));
    // de takes 46, 91, 136 and 181, so the fifth slice ends at character 225 and the rest is not
    // printed. A text of 100 characters adds two lines (46 to 90 and 91 to 100); one of exactly 45
    // adds none.
    for (int de = 46; de <= 181 && rtl::Length(descricao) >= de; de += 45)
      out.push_back(LinhaSeguinte(n, {8, Fatia(descricao, de)}));
  }
  return out;
}

// The service rows: an item's values and its description in slices of 45,
// a line each; a discount on the line after.
std::vector<kit::TLinhaCorpo> Servicos(TNotaAvulsa& n, db::TQuery& q) {
  std::vector<kit::TLinhaCorpo> out;
  for (q.First(); !q.Eof(); q.Next()) {
    const double total = Campo(q, "VALOR_TOTAL");
    if (!kit::MesmoCodigo(q.FieldByName("TIPO")->AsString(), "I")) {
      // The rate and the amount stand under the unit price and the total of the items, at columns
      // 65 and 74. No amount is passed to Linha, so the row counts as 0.
      out.push_back(Linha(n, {{8, Esquerda(RetiraAcentos(rtl::Copy(JuntaLinhas(q.FieldByName("DESCRICAO")->AsString()),
                                                                    1, 36)),
                                           38)},
                              {65, Direita(rtl::FormatFloat("##0.00%", Campo(q, "VALOR_UNITARIO")), 10)},
                              {74, Direita(rtl::FormatFloat(kMoeda, total), 10)}}));
      continue;
    }
    const std::string descricao = JuntaLinhas(TrocaCaracteresEspeciais(q.FieldByName("DESCRICAO")->AsString()));
    out.push_back(Linha(n,
                        {{5, Fatia(descricao, 1)},
                         {50, Direita(rtl::FormatFloat("00#.###", Campo(q, "QUANTIDADE")), 7)},
                         {65, Direita(rtl::FormatFloat("###,##0.0000", Campo(q, "VALOR_UNITARIO")), 10)},
                         {74, Direita(rtl::FormatFloat(kMoeda, total), 10)}},
                        total));
    // There is no upper limit here, unlike the goods: a description of 300 characters takes seven
    // lines in all, the last starting at character 271.
    for (int de = 46; de <= rtl::Length(descricao); de += 45)
      out.push_back(LinhaSeguinte(n, {5, Fatia(descricao, de)}));
  }
  return out;
}

// Asterisks for the boxes that get no value on a continued form. The positions are those Totais
// prints at in rows 58 to 67, so moving a box there means moving it here too.
std::vector<kit::TTextoFixo> Asteriscos() {
  std::vector<kit::TTextoFixo> p;
  for (int l : {58, 60})
    for (int c : {8, 24, 50, 70, 82}) p.push_back({l, c, "******"});
  p.insert(p.end(), {{63, 4, std::string(16, '*')},
                     {63, 56, "*"},
                     {63, 60, std::string(8, '*')},
                     {63, 75, std::string(8, '*')},
                     {65, 4, std::string(16, '*')},
                     {65, 48, std::string(16, '*')},
                     {65, 70, "**"},
                     {65, 75, std::string(9, '*')},
                     {67, 10, "***"},
                     {67, 20, std::string(5, '*')},
                     {67, 72, std::string(7, '*')},
                     {67, 85, std::string(7, '*')}});
  return p;
}

// Describes one body area for the continuation: the texts and columns of the carried-forward and
// brought-forward lines, and the room on the form. primeira serves the first form and the later
// ones alike; the number of lines may differ between them.
kit::TContinuacao Area(int primeira, int linhas, int linhasSeguinte) {
  kit::TContinuacao c;
  c.ATransportar = {"A TRANSPORTAR....    ", 28, "##,###,##0.00"};
  c.DeTransporte = {"DE TRANSPORTE ..... ", 2, "###,###,##0.00"};
  c.Condicao = kit::TCondicaoTransporte::TotalPositivo;
  c.PrimeiraLinha = primeira, c.Linhas = linhas, c.PrimeiraLinhaSeguinte = primeira, c.LinhasSeguinte = linhasSeguinte;
  return c;
}

// The goods area holds 12 lines (the brought-forward line is the first of a
// continued page); the services area 13, below it. While goods remain the
// last service row waits: it goes with the last goods.
std::vector<kit::TAreaCorpo> Areas(TNotaAvulsa& n) {
  const double seq = n.Valor("SEQUENCIAL_NOTA_SAIDA");
  std::unique_ptr<db::TQuery> produtos = quadro::AbreConsulta(n, ConsultaItens("P", false), {{"SEQ_NOTA", seq}});
  std::unique_ptr<db::TQuery> servicos = quadro::AbreConsulta(n, ConsultaItens("S", true), {{"SEQ_NOTA", seq}});
  // Both queries are opened before any row is built, because Produtos has to know whether services
  // exist. Discounts come only along with an item of the same kind, through the EXISTS in the
  // query, so a result that is not empty means real service items.
  const bool temServicos = !servicos->IsEmpty();
  // The flags stay after the queries are closed: Totais reads SERVICOS and Corpo reads PRODUTOS.
  n.Extras.emplace_back("SERVICOS", temServicos ? 1 : 0);
  n.Extras.emplace_back("PRODUTOS", produtos->IsEmpty() ? 0 : 1);
  std::vector<kit::TAreaCorpo> a(2);
  a[0].Continuacao = Area(26, 12, 12);
  a[0].Continuacao.Preenchimentos = Asteriscos();
  a[0].Linhas = Produtos(n, *produtos, temServicos);
  // The goods take rows 26 to 37; the services take 42 to 54 on the first form and 42 to 55 on
  // later ones. The boxes at rows 48 and 53 lie inside that range but start at column 84, and the
  // service amounts end at 83.
  a[1].Continuacao = Area(42, 13, 14);
  // These boxes hold the service sum and the ISS, which Totais prints only for an invoice with
  // services, so without services they get no asterisks either.
  if (temServicos) a[1].Continuacao.Preenchimentos = {{53, 86, "******"}, {48, 86, "******"}};
  a[1].Linhas = Servicos(n, *servicos);
  a[1].UltimaAposAnteriores = true;
  // The rows already hold their texts, so the queries can be closed before anything is printed.
  produtos->Close();
  servicos->Close();
  return a;
}

// The body observation, after the goods (or the services of an invoice
// without goods).
void Corpo(TNotaAvulsa& n) {
  const std::string t = JuntaLinhas(n.Texto("OBSERVACOES_CORPO"));
  // Both entries may be needed below: index 0 is the goods area and index 1 the services, in the
  // order Areas returns them.
  if (t.empty() || n.Corpos.size() < 2) return;
  const bool produtos = rtl::VarToFloatDef(n.Extra("PRODUTOS"), 0) != 0;
  // A text of up to 90 characters goes on the next row, a longer one leaves three rows free first:
  // with Linha at 30 they start on 31 and 34.
  int linha = (produtos ? n.Corpos[0].Linha : n.Corpos[1].Linha) + (rtl::Length(t) > 90 ? 4 : 1);
  for (const std::string& f : kit::Fatias(t, 90, 4)) n.Imprime(linha++, 7, f);
}

const auto& CelulasTotais() {
  // The goods sum at row 58, column 82 is not in this table, because Totais gets it from a query
  // of its own and prints it just before these cells.
  static const kit::TCelulas<V> celulas[] = {
      {kit::Coluna("BASE_ICMS"), kit::Numero(kMoeda), {{58, 8}}},
      {kit::Coluna("IMPOSTO_ICMS"), kit::Numero(kMoeda), {{58, 24}}},
      {kit::Fixo("0,00"), {}, {{58, 50}}},
      {kit::Fixo("0,00"), {}, {{58, 70}}},
      {kit::Fixo("0,00"), {}, {{60, 24}}},
      {kit::Coluna("FRETE"), kit::Numero(kMoeda), {{60, 8}}},
      {kit::Coluna("DESPESAS_ACESSORIAS"), kit::Numero(kMoeda), {{60, 50}}},
      {kit::Coluna("VALOR_TOTAL_IPI"), kit::Numero(kMoeda), {{60, 70}}},
      {kit::Coluna("VALOR_TOTAL"), kit::Numero(kMoeda), {{60, 82}}},
      {kit::Coluna("RAZAO_SOCIAL_TRANSPORTADORA"), {}, {{63, 4}}},
      {kit::Coluna("TIPO_FRETE"), {}, {{63, 56}}},
      {kit::Coluna("PLACA_VEICULO"), {}, {{63, 60}}},
      {kit::Coluna("CGC_TRANSPORTADORA"), {}, {{63, 75}}},
      {kit::Coluna("ENDERECO_TRANSPORTADORA"), {}, {{65, 4}}},
      {kit::Coluna("CIDADE_TRANSPORTADORA"), {}, {{65, 48}}},
      {kit::Coluna("UF_TRANSPORTADORA"), {}, {{65, 70}}},
      {kit::Coluna("INSCRICAO_ESTADUAL_TRANSP"), {}, {{65, 75}}},
      {kit::Coluna("QUANTIDADE_VOLUMES"), {}, {{67, 10}}},
      {kit::Coluna("ESPECIE_VOLUMES"), {}, {{67, 20}}},
      {kit::Coluna("PESO_BRUTO"), kit::Numero("###.000"), {{67, 72}}},
      {kit::Coluna("PESO_LIQUIDO"), kit::Numero("###.000"), {{67, 85}}},
      {kit::Calculado(Numero), {}, {{84, 87}}},
  };
  return celulas;
}

// Takes the first column of the first row, whatever its name, so it suits queries that return one
// value. parametro is passed in because the queries name the invoice key differently. A SUM over
// no rows yields one row with null, which the callers turn into 0 with Num.
rtl::Variant Soma(TNotaAvulsa& n, const std::vector<std::string>& sql, const char* parametro) {
  const std::vector<quadro::TLinhaConsulta> r =
      quadro::Consulta(n.Banco, sql, {{parametro, n.Valor("SEQUENCIAL_NOTA_SAIDA")}});
  return r.empty() || r[0].empty() ? rtl::Null : r[0][0].second;
}

void Totais(TNotaAvulsa& n) {
  if (rtl::VarToFloatDef(n.Extra("SERVICOS"), 0) != 0) {
    const double servicos =
        Num(Soma(n,
                 {"SELECT SUM(I.valor_total) valor_total_servico   FROM QUELM_MAT.ITEM_NOTA_SERVICO I           WHERE "
                  "I.sequencial_nota_saida = :Sequencial     AND tipo = 'S'                           "},
                 "Sequencial"));
    const double iss = Num(Soma(n,
                                {"Select                                                    ",
                                 "SUM(NVL(IMPOSTO_DEBITADO,0)) Valor_ISS                    ",
                                 "FROM QUELM_FIS.TRIBUTACAO_SAIDA                           ",
                                 "WHERE SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA      ",
                                 "AND CODIGO_TIPO_IMPOSTO = 11                              "},
                                "SEQUENCIAL_NOTA_SAIDA"));
    n.Imprime(53, 84, Direita(rtl::FormatFloat(kMoeda, servicos), 10));
    n.Imprime(48, 84, Direita(rtl::FormatFloat(kMoeda, iss), 10));
  }
  const double produtos = Num(Soma(n,
                                   {"SELECT sum(valor_total) valor_total_produto    ",
                                    "FROM QUELM_MAT.ITEM_NOTA_SERVICO               ",
                                    "WHERE sequencial_nota_saida = :Sequencial      ",
                                    "AND tipo = 'P'                               "},
                                   "Sequencial"));
  // An invoice of services alone still prints this box: the null sum has become 0 and shows as a
  // zero amount.
  n.Imprime(58, 82, rtl::FormatFloat(kMoeda, produtos));
  kit::ImprimeCelulas(n, CelulasTotais());
}

// The observation area from row 70: the ICMS-group observations joined by
// "/" (else the additional observations), then the tax observations. A
// failing query reaches the host.
void Observacoes(TNotaAvulsa& n) {
  std::string texto;
  for (const quadro::TLinhaConsulta& o :
       quadro::Consulta(n.Banco,
                        {"SELECT DISTINCT ig.observacao observacao", "  FROM quelm_ven.item_grupo_icms ig,",
                         "       quelm_mat.item_nota_servico i,", "       quelm_mat.nota_saida n",
                         " WHERE n.sequencial_categoria_pedido = ig.sequencial_categoria_pedido",
                         "   AND n.sequencial_nota_saida       = i.sequencial_nota_saida",
                         "   AND n.sequencial_nota_saida       = :p_sequencial_nota_saida", " ORDER BY 1"},
                        {{"p_sequencial_nota_saida", n.Valor("SEQUENCIAL_NOTA_SAIDA")}})) {
    const std::string t = JuntaLinhas(rtl::VarToStr(quadro::Campo(o, "OBSERVACAO")));
    texto = texto.empty() ? t : texto + "/" + t;
  }
  // The additional observations are a fallback: a group observation with text is enough to keep
  // them off the form.
  if (texto.empty() && !n.Nulo("OBSERVACOES_ADICIONAIS")) texto = JuntaLinhas(n.Texto("OBSERVACOES_ADICIONAIS"));
  // One row counter serves both lists: the tax observations start right under the first text, or
  // on row 70 when there is none.
  int linha = 70;
  if (!texto.empty()) {
    const int tamanho = rtl::Length(texto);
    // Up to 48 characters go on one row without compression. Longer text is compressed and cut by
    // position, without regard to words: 100 characters fill rows 70 to 72 with 45, 45 and 10. At
    // most 177 characters are printed.
    if (tamanho <= 48) {
      n.Imprime(linha++, 7, texto);
    } else {
      n.Imprime(linha++, 7, rtl::Copy(texto, 1, 45), C12);
      n.Imprime(linha++, 7, rtl::Copy(texto, 46, 45), C12);
      if (tamanho > 91) n.Imprime(linha++, 7, rtl::Copy(texto, 91, 45), C12);
      if (tamanho > 137) n.Imprime(linha++, 7, rtl::Copy(texto, 136, 42), C12);
    }
  }
  for (const quadro::TLinhaConsulta& o : quadro::Consulta(
           n.Banco,
           {"SELECT DISTINCT o.sequencial_natureza_operacao, o.observacao   FROM quelm_mat.observacao_imposto o,   "
            "quelm_fis.tributacao_saida trib   WHERE o.sequencial_natureza_operacao = trib.codigo_natureza_operacao   "
            "AND o.codigo_tipo_imposto = trib.codigo_tipo_imposto   AND trib.sequencial_nota_saida = "
            ":sequencial_nota_saida ORDER BY 1, 2"},
           {{"sequencial_nota_saida", n.Valor("SEQUENCIAL_NOTA_SAIDA")}})) {
    const std::string t = JuntaLinhas(rtl::VarToStr(quadro::Campo(o, "OBSERVACAO")));
    // Pairs of start and length: four slices of 46 and one of 25, so at most 209 characters. Copy
    // past the end gives an empty text, which is skipped and takes no row; 100 characters use
    // three rows with 46, 46 and 8.
    for (const auto& [de, ate] : {std::pair{1, 46}, {47, 46}, {93, 46}, {139, 46}, {185, 25}}) {
      const std::string f = rtl::Copy(t, de, ate);
      if (!f.empty()) n.Imprime(linha++, 7, f);
    }
  }
}

// The line after the items is not used: Corpo takes its line from Corpos, Totais prints at fixed
// rows and Observacoes counts from row 70.
void Fecho(TNotaAvulsa& n, int /*linhaAposItens*/) {
  Corpo(n);
  Totais(n);
  Observacoes(n);
}

rtl::Variant NumeroCanhoto(const kit::TDocumento& d) { return kit::SeisDigitos(N(d).NumeroNota); }
// For a form that is left because the invoice goes on. The number goes to row 84, column 87, where
// CelulasTotais prints it on the last form, so the stub is numbered in both cases.
const auto& CelulasCanhotoDeixado() {
  static const kit::TCelulas<V> celulas[] = {
      {kit::Calculado(NumeroCanhoto), {}, {{84, 87}}},
  };
  return celulas;
}

void Imprime(TF_Nota_Avulsa& form, prn::TRDprint& rd) {
  quadro::TLayout layout;
  // 88 lines at eight to the inch make a form 11 inches long; the row numbers in the tables count
  // within these 88.
  layout.Linhas = 88;
  layout.Colunas = 166;
  layout.Lpp = prn::Oito;
  layout.Fonte = prn::S12cpp;
  layout.LigaPreview = true;
  layout.PortaoAntes = true;
  quadro::TConsulta consulta;
  consulta.NomeSemCodigo = true;
  consulta.Pagamento = true;
  layout.Consulta = quadro::ConsultaPrincipal(consulta);
  // The marking stores the invoice's own number and renumbers its titles;
  // the company's sequence is left alone.
  layout.GravaNumero = true;
  layout.GravaSequencia = false;
  layout.Prepara = Prepara;
  // Later pages repeat the header cells, but the installments stand only on page 1.
  layout.Cabecalho = [](TNotaAvulsa& n) {
    kit::ImprimeCelulas(n, CelulasCabecalho());
    if (n.Pagina == 1) Parcelas(n);
  };
  layout.Areas = Areas;
  layout.Deixa = [](TNotaAvulsa& n) { kit::ImprimeCelulas(n, CelulasCanhotoDeixado()); };
  layout.Fecho = Fecho;
  quadro::Imprime(form, rd, layout);
}

}  // namespace

}  // namespace standalone::colvessa

// Both pointers are dereferenced at once, so neither may be null.
void impressao_nota_avulsa_colvessa(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint) {
  standalone::colvessa::Imprime(*Form, *RDprint);
}
