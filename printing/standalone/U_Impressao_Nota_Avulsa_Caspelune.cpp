#include "printing/standalone/U_Impressao_Nota_Avulsa_Caspelune.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/U_Rotinas.h"
#include "host/U_Nota_Avulsa.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "printing/kit/moeda.h"
#include "printing/kit/textos.h"
#include "printing/kit/transacao.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Caspelune_Familia.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Nervalt.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Quadro.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Yundra.h"

namespace standalone::caspelune {

namespace {

using quadro::TNotaAvulsa;
using V = TVariante;
using kit::Fora;
constexpr prn::TFormatos C12 = prn::Comprimir12;
constexpr prn::TFormatos C17 = prn::Comprimir17;
constexpr auto AD = kit::TAlinhamento::AlinhaDireita;
const char* const kMoeda = "###,###,##0.00";
constexpr kit::TFormato Seguro() {
  kit::TFormato f;
  f.Seguro = true;
  return f;
}
const kit::TFormato kSeguro = Seguro();
const kit::TFormato kValor = kit::Numero(kMoeda);

const TNotaAvulsa& N(const kit::TDocumento& d) { return d.Como<TNotaAvulsa>(); }
V Forma(const kit::TDocumento& d) { return static_cast<V>(d.Variante); }
double Num(const rtl::Variant& v) { return rtl::VarToFloatDef(v, 0); }
// Nervalt and Yundra print their texts printer-safe; Caspelune as stored.
std::string Texto(const kit::TDocumento& d, const std::string& t) {
  return Forma(d) == V::Caspelune ? t : TrocaCaracteresEspeciais(t);
}

// ---- Company dispatch -------------------------------------------------------------

// The form of a company's invoices.
V FormaDaEmpresa(double empresa) {
  if (empresa == 3) return V::Yundra;
  if (empresa == 7) return V::Nervalt;
  return V::Caspelune;
}

// The companies of the selection, in order.
std::vector<double> Empresas(db::TDatabase& banco) {
  std::vector<double> out;
  for (const rtl::Variant& v :
       kit::Valores(banco, {" SELECT DISTINCT codigo_empresa", "   FROM quelm_mat.nota_saida",
                            "  WHERE sequencial_nota_saida in (select numero from quelm.clausula_in where chave = 0)",
                            "  ORDER BY codigo_empresa"}))
    out.push_back(Num(v));
  return out;
}

std::string ListaEmpresas(const std::vector<double>& empresas) {
  std::string t;
  for (std::size_t i = 0; i < empresas.size(); ++i)
    t += (i == 0 ? "" : i + 1 == empresas.size() ? " e " : ", ") + rtl::FloatToStr(empresas[i]);
  return t;
}

// ---- Header and client block ------------------------------------------------------

bool Primeira(const kit::TDocumento& d) { return N(d).Pagina == 1; }

rtl::Variant Numero(const kit::TDocumento& d) {
  if (Primeira(d)) return rtl::Unassigned;
  return kit::NumeroComZeros(N(d).NumeroNota);
}
// The nature of operation: its description on the first page; code, "-"
// and description on a continued one (Nervalt: the description on every page).
rtl::Variant Natureza(const kit::TDocumento& d) {
  const std::string descricao = N(d).Texto("DESCRICAO_NATUREZA_OPERACAO");
  if (Primeira(d) || Forma(d) == V::Nervalt) return rtl::Copy(Texto(d, descricao), 1, 25);
  return rtl::Copy(N(d).Texto("CODIGO_NATUREZA_OPERACAO") + "-" + descricao, 1, 25);
}
rtl::Variant Documento(const kit::TDocumento& d) { return N(d).DocumentoCliente; }
// The state registration as the database formats it; on the first page only
// (Nervalt: on every page).
rtl::Variant Inscricao(const kit::TDocumento& d) {
  if (!Primeira(d) && Forma(d) != V::Nervalt) return rtl::Unassigned;
  return N(d).Extra("INSCRICAO");
}
// The workstation's time (Nervalt: every page; Yundra: the first one).
rtl::Variant Hora(const kit::TDocumento& d) {
  if (!Primeira(d) && Forma(d) != V::Nervalt) return rtl::Unassigned;
  return rtl::TimeToStr(rtl::Now());
}

const auto& CelulasCabecalho() {
  static const kit::TCelulas<V> celulas[] = {
      //                                                                    Caspelune   Nervalt     Yundra
      {kit::Fixo("XX"), {}, {{2, 63}, Fora, {1, 63}}},
      {kit::Calculado(Numero), {}, {{2, 86}, Fora, {1, 86}}},
      {kit::Calculado(Natureza), {}, {{7, 1}, {8, 2}, {6, 1}}},
      {kit::Coluna("CODIGO_NATUREZA_OPERACAO"), {}, {{7, 33}, {8, 30}, {6, 33}}},
      {kit::Coluna("NOME_CLIENTE"), {}, {{10, 2}, Fora, Fora}},
      {kit::Coluna("NOME_CLIENTE"), kSeguro, {Fora, {11, 2}, {9, 2}}},
      {kit::Calculado(Documento), {}, {{10, 63}, {11, 62}, {9, 63}}},
      {kit::Coluna("DATA_EMISSAO"), {}, {{10, 86}, {11, 85}, {9, 85}}},
      {kit::Coluna("ENDERECO_CLIENTE"), {}, {{12, 2}, Fora, Fora}},
      {kit::Coluna("ENDERECO_CLIENTE"), kSeguro, {Fora, {13, 2}, {11, 2}}},
      {kit::Coluna("BAIRRO_CLIENTE"), {}, {{12, 48}, Fora, Fora}},
      {kit::Coluna("BAIRRO_CLIENTE"), kSeguro, {Fora, {13, 53}, {11, 48}}},
      {kit::Coluna("CEP_CLIENTE"), {}, {{12, 73}, {13, 71}, {11, 73}}},
      {kit::Coluna("DATA_SAIDA"), {}, {{12, 86}, {13, 85}, {11, 85}}},
      {kit::Coluna("CIDADE_CLIENTE"), {}, {{14, 2}, Fora, Fora}},
      {kit::Coluna("CIDADE_CLIENTE"), kSeguro, {Fora, {15, 2}, {13, 2}}},
      {kit::Coluna("FONE_CLIENTE"), {}, {{14, 45}, {15, 39}, {13, 45}}},
      {kit::Coluna("UF_CLIENTE"), {}, {{14, 59}, {15, 58}, {13, 59}}},
      {kit::Calculado(Inscricao), {}, {{14, 63}, {15, 63}, {13, 63}}},
      {kit::Calculado(Hora), {}, {Fora, {15, 86}, {13, 85}}},
  };
  return celulas;
}

void Prepara(TNotaAvulsa& n) {
  const rtl::Variant ie =
      kit::Valor(n.Banco,
                 {std::string("Select ") + (Forma(n) == V::Caspelune ? "/*PRG #6418*/ " : "") +
                  "quelm.formata_rg_inscricao(:inscricao, :tipo_pessoa, :uf ) INSCRICAO_ESTADUAL_CLIENTE From DUAL "},
                 {{"inscricao", n.Texto("INSCRICAO_ESTADUAL_CLIENTE")},
                  {"tipo_pessoa", n.Texto("TIPO_PESSOA")},
                  {"uf", n.Texto("UF_CLIENTE")}});
  n.Extras.emplace_back("INSCRICAO", rtl::VarToStr(ie));
}

// The first four installments, two by two: left on lines 17 and 18, then
// right (Yundra: 16 and 17). A title the marking renumbers shows the number
// it takes.
void Parcelas(TNotaAvulsa& n) {
  const std::vector<quadro::TLinhaConsulta> r =
      quadro::Consulta(n.Banco,
                       {std::string(" SELECT ") + (Forma(n) == V::Caspelune ? "/*PRG #6418*/ " : "") +
                            "T.SEQUENCIAL_TITULO_RECEBER,  T.NUMERO_TITULO,   T.DATA_VENCIMENTO,  T.VALOR",
                        " FROM QUELM_FIN.RELACIONAMENTO_TITULO_RECEBER R, QUELM_FIN.TITULO_RECEBER T ",
                        " WHERE T.SEQUENCIAL_TITULO_RECEBER  =  R.SEQUENCIAL_TITULO_RECEBER ",
                        " AND   R.SEQUENCIAL_NOTA_SAIDA      = :SEQUENCIAL_NOTA_SAIDA ",
                        " ORDER BY T.DATA_VENCIMENTO, T.NUMERO_TITULO, T.SEQUENCIAL_TITULO_RECEBER  "},
                       {{"SEQUENCIAL_NOTA_SAIDA", n.Valor("SEQUENCIAL_NOTA_SAIDA")}});
  const int primeira = Forma(n) == V::Yundra ? 16 : 17;
  for (std::size_t i = 0; i < r.size() && i < 4; ++i) {
    const int linha = primeira + static_cast<int>(i % 2);
    const bool direita = i >= 2;
    std::string numero = rtl::VarToStr(quadro::Campo(r[i], "NUMERO_TITULO"));
    if (n.Numerada) numero = kit::NumeroTitulo(numero, n.NumeroNota);
    n.Imprime(linha, direita ? 50 : 2, numero);
    n.Imprime(linha, direita ? 65 : 17, rtl::VarToStr(quadro::Campo(r[i], "DATA_VENCIMENTO")));
    n.Imprime(linha, direita ? 78 : 31,
              AlinhaDireitaNota(rtl::FormatFloat(kMoeda, Num(quadro::Campo(r[i], "VALOR"))), 15));
  }
}

void Cabecalho(TNotaAvulsa& n) {
  kit::ImprimeCelulas(n, CelulasCabecalho());
  if (Primeira(n) && Forma(n) != V::Nervalt) Parcelas(n);
}

// ---- Items ------------------------------------------------------------------------

rtl::Variant Codigo(const kit::TDocumento& d) {
  const db::TField* f = d.Dados->FieldByName("CODIGO_PRODUTO");
  if (f->IsNull()) return rtl::Unassigned;
  return AlinhaDireitaNota(rtl::FormatFloat("#####", f->AsFloat()), 5);
}

const auto& CelulasItem() {
  static const kit::TCelulas<V> celulas[] = {
      //                                                                      Caspelune   Nervalt   Yundra
      {kit::Calculado(Codigo), {}, {{0, 1}, Fora, {0, 1}}},
      {kit::Coluna("CODIGO_SITUACAO_TRIBUTARIA"), {}, {{0, 48}, Fora, {0, 48}}},
      {kit::Coluna("CODIGO_UNIDADE_MEDIDA"), kit::Fatia(1, 3), {{0, 52}, Fora, {0, 52}}},
      {kit::Coluna("QUANTIDADE"), kit::Numero("00#.###", 7, AD), {{0, 53}, {0, 57}, {0, 53}}},
      {kit::Coluna("VALOR_UNITARIO"), kit::Numero("###,##0.0000", 8, AD), {{0, 65}, {0, 69}, {0, 65}}},
      {kit::Coluna("VALOR_TOTAL"), kit::Numero(kMoeda, 10, AD), {{0, 79}, {0, 81}, {0, 79}}},
      {kit::Coluna("ICMS"), kit::Numero("#0"), {{0, 94}, Fora, {0, 94}}},
  };
  return celulas;
}

std::vector<std::string> ConsultaItens(V v) {
  const bool yundra = v == V::Yundra;
  return {
      std::string(" SELECT ") + (v == V::Caspelune ? "/*PRG #6418*/ " : "") + "NS.CODIGO_PRODUTO, NS.DESCRICAO, ",
      "        DECODE(NS.CODIGO_UNIDADE_MEDIDA, '0', 0, NS.QUANTIDADE) QUANTIDADE, NS.PESO, ",
      "        DECODE(NS.CODIGO_UNIDADE_MEDIDA, '0', 0, NS.VALOR_UNITARIO) VALOR_UNITARIO, ",
      "        NS.VALOR_TOTAL, NS.INSS, NS.IRRF, NS.IPI, NS.ICMS, NS.CODIGO_SITUACAO_TRIBUTARIA, ",
      "        NS.CODIGO_UNIDADE_MEDIDA, P.OBSERVACAO, M.UTILIZA_LOTE_VALIDADE, " +
          std::string(yundra ? "NS.TIPO, " : "") + "L.DESCRICAO NOME_LINHA ",
      "   FROM QUELM_MAT.ITEM_NOTA_SERVICO NS, QUELM_VEN.PRODUTO P, QUELM_MAT.V_MATERIAL M, QUELM_VEN.LINHA L ",
      "  WHERE P.CODIGO_PRODUTO (+) = NS.CODIGO_PRODUTO ",
      "    AND M.CODIGO_MATERIAL (+) = P.CODIGO_MATERIAL ",
      "    AND L.SEQUENCIAL_LINHA (+) = P.SEQUENCIAL_LINHA ",
      "    AND NS.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA ",
      yundra ? "  ORDER BY NS.TIPO, NS.SEQUENCIAL_ITEM_NOTA_SERVICO " : "  ORDER BY NS.SEQUENCIAL_ITEM_NOTA_SERVICO "};
}

kit::TLinhaCorpo Linha(const TNotaAvulsa& n, int coluna, std::string texto, prn::TFormatos f, double valor = 0.0,
                       bool comAnterior = false) {
  const kit::TDocumento* d = &n;
  return {.Imprime =
              [d, coluna, texto = std::move(texto), f](int linha) {
                if (!texto.empty()) d->Imprime(linha, coluna, texto, f);
              },
          .Valor = valor,
          .ComAnterior = comAnterior};
}

double Valor(const db::TQuery& q, const char* coluna) {
  const db::TField* f = q.FieldByName(coluna);
  return f->IsNull() ? 0.0 : f->AsFloat();
}

// A product row: its cells and the first slice of its description, up to
// four slices more (36 characters; Nervalt 40), then its product's
// observation in one row of 55 characters or two (55 and 100 more), 17 cpi.
void Produto(TNotaAvulsa& n, const db::TQuery& q, std::vector<kit::TLinhaCorpo>& linhas) {
  const bool nervalt = Forma(n) == V::Nervalt;
  quadro::TItem item;
  item.Celulas = quadro::Textos(n, CelulasItem());
  item.Fatias = kit::Fatias(quadro::Descricao(q.FieldByName("DESCRICAO")->AsString()), nervalt ? 40 : 36, 5);
  item.ColunaDescricao = nervalt ? 14 : 7;
  item.Valor = Valor(q, "VALOR_TOTAL");
  quadro::AcrescentaLinhas(n, item, linhas);
}

void Observacao(TNotaAvulsa& n, const db::TQuery& q, std::vector<kit::TLinhaCorpo>& linhas) {
  if (q.FieldByName("OBSERVACAO")->IsNull()) return;
  const std::string o = Texto(n, q.FieldByName("OBSERVACAO")->AsString());
  const int coluna = Forma(n) == V::Nervalt ? 5 : 7;
  linhas.push_back(Linha(n, coluna, rtl::Copy(o, 1, 55), C17));
  if (rtl::Length(o) > 55) linhas.push_back(Linha(n, coluna, rtl::Copy(o, 56, 100), C17));
}

// A service row (Yundra): its description in the services area, in one row
// of 68 characters or in three (68, 68 and the rest up to 200), kept together.
void Servico(TNotaAvulsa& n, const db::TQuery& q, std::vector<kit::TLinhaCorpo>& linhas) {
  const std::string d = JuntaLinhas(TrocaCaracteresEspeciais(q.FieldByName("DESCRICAO")->AsString()));
  const double valor = Valor(q, "VALOR_TOTAL");
  if (rtl::Length(d) <= 68) {
    linhas.push_back(Linha(n, 2, d, 0, valor));
    return;
  }
  linhas.push_back(Linha(n, 2, rtl::Copy(d, 1, 68), 0, valor));
  linhas.push_back(Linha(n, 2, rtl::Copy(d, 69, 68), 0, 0.0, true));
  linhas.push_back(Linha(n, 2, rtl::Copy(d, 137, 200), 0, 0.0, true));
}

// Reads the item rows once: the body lines of the goods (and, Yundra, of
// the services), whether the packaging declaration replaces the additional
// observations, and the goods' and services' values.
struct TItens {
  std::vector<kit::TLinhaCorpo> Produtos, Servicos;
};
TItens LeItens(TNotaAvulsa& n) {
  std::unique_ptr<db::TQuery> q =
      quadro::AbreConsulta(n, ConsultaItens(Forma(n)), {{"SEQ_NOTA", n.Valor("SEQUENCIAL_NOTA_SAIDA")}});
  TItens r;
  bool embalagem = false;
  rtl::Currency produtos, servicos;
  const bool yundra = Forma(n) == V::Yundra;
  n.Dados = q.get();
  for (; !q->Eof(); q->Next()) {
    const bool observacao = !q->FieldByName("OBSERVACAO")->IsNull();
    if (observacao && kit::MesmoCodigo(q->FieldByName("UTILIZA_LOTE_VALIDADE")->AsString(), "S")) embalagem = true;
    const std::string tipo = yundra ? q->FieldByName("TIPO")->AsString() : std::string("P");
    if (kit::MesmoCodigo(tipo, "P")) {
      Produto(n, *q, r.Produtos);
      produtos += kit::Moeda(Valor(*q, "VALOR_TOTAL"));
    } else if (kit::MesmoCodigo(tipo, "S")) {
      Servico(n, *q, r.Servicos);
      servicos += kit::Moeda(Valor(*q, "VALOR_TOTAL"));
    } else {
      // A row of another kind prints nothing and takes a services row.
      r.Servicos.push_back(Linha(n, 2, {}, 0, Valor(*q, "VALOR_TOTAL")));
    }
    Observacao(n, *q, r.Produtos);
  }
  n.Dados = &n.Nota;
  q->Close();
  n.Extras.emplace_back("EMBALAGEM", embalagem ? 1 : 0);
  n.Extras.emplace_back("VALOR_PRODUTOS", produtos.AsDouble());
  n.Extras.emplace_back("VALOR_SERVICOS", servicos.AsDouble());
  return r;
}

// ---- Carry-over -------------------------------------------------------------------

std::string Asteriscos(int n) { return std::string(static_cast<std::size_t>(n), '*'); }

std::vector<kit::TTextoFixo> Preenchimentos(V v) {
  std::vector<kit::TTextoFixo> p;
  if (v == V::Nervalt) {
    return {{43, 2, Asteriscos(10)},
            {43, 19, Asteriscos(10)},
            {43, 72, Asteriscos(19)},
            {46, 2, Asteriscos(40)},
            {46, 56, "*"},
            {46, 59, Asteriscos(10)},
            {46, 76, Asteriscos(12)},
            {48, 2, Asteriscos(40)},
            {48, 50, Asteriscos(21)},
            {48, 73, "**"},
            {48, 76, Asteriscos(13)},
            {50, 2, Asteriscos(7)},
            {50, 12, Asteriscos(7)},
            {50, 70, Asteriscos(10)},
            {50, 85, Asteriscos(10)}};
  }
  // Caspelune and Yundra: the same boxes, Yundra's one line higher and with
  // its services boxes.
  const int d = v == V::Yundra ? -1 : 0;
  if (v == V::Yundra) p.insert(p.end(), {{36, 82, Asteriscos(5)}, {38, 82, Asteriscos(5)}});
  for (int l : {42, 44})
    for (int c : {8, 24, 50, 70, 82}) p.push_back({l + d, c, Asteriscos(6)});
  p.insert(p.end(), {{47 + d, 4, Asteriscos(16)},
                     {47 + d, 58, "***"},
                     {47 + d, 60, Asteriscos(8)},
                     {47 + d, 75, "***"},
                     {49 + d, 4, Asteriscos(16)},
                     {49 + d, 48, Asteriscos(16)},
                     {49 + d, 71, "***"},
                     {49 + d, 75, Asteriscos(9)},
                     {51 + d, 10, "***"},
                     {51 + d, 20, Asteriscos(5)},
                     {51 + d, 72, Asteriscos(7)},
                     {51 + d, 85, Asteriscos(7)}});
  return p;
}

// Caspelune: 13 rows from 22; Nervalt: 19 from 18, its "DE TRANSPORTE" line
// at column 28; Yundra: 8 goods rows from 21. A continued page opens with
// the "DE TRANSPORTE" line on the first row.
kit::TContinuacao Continuacao(V v) {
  const int primeira = v == V::Caspelune ? 22 : v == V::Nervalt ? 18 : 21;
  const int linhas = v == V::Caspelune ? 13 : v == V::Nervalt ? 19 : 8;
  kit::TContinuacao c;
  c.PrimeiraLinha = primeira, c.Linhas = linhas, c.PrimeiraLinhaSeguinte = primeira, c.LinhasSeguinte = linhas;
  c.ATransportar = {"A TRANSPORTAR....    ", 28, "##,###,##0.00"};
  c.DeTransporte = {"DE TRANSPORTE ..... ", v == V::Nervalt ? 28 : 1, "###,###,##0.00"};
  c.Condicao = kit::TCondicaoTransporte::TotalPositivo;
  c.Preenchimentos = Preenchimentos(v);
  // The page is tested after the last row too: a continued invoice whose last row fills its
  // page ends on a page of the "DE TRANSPORTE" line and the closing blocks.
  c.QuebraCheia = kit::TQuebraCheia::AposUltima;
  return c;
}

// Yundra: the goods above, the services below them (rows 33 to 37; 34 to 37
// on a continued page, its first row left blank under a "DE TRANSPORTE"
// line), after the goods and carried in the goods' running total. The page
// is tested after every row, the last one included: goods that fill their
// rows (in an invoice of more than 8 rows) and services that fill theirs
// turn it, and the services begin on the page after the goods' last.
std::vector<kit::TAreaCorpo> Areas(TNotaAvulsa& n) {
  TItens itens = LeItens(n);
  std::vector<kit::TAreaCorpo> a;
  kit::TAreaCorpo produtos;
  produtos.Continuacao = Continuacao(V::Yundra);
  produtos.Continuacao.QuebraCheia = kit::TQuebraCheia::AoEncher;
  produtos.Continuacao.FilasSemQuebra = 8;
  produtos.Linhas = std::move(itens.Produtos);
  a.push_back(std::move(produtos));
  kit::TAreaCorpo servicos;
  servicos.Continuacao.PrimeiraLinha = 33, servicos.Continuacao.Linhas = 5;
  servicos.Continuacao.PrimeiraLinhaSeguinte = 34, servicos.Continuacao.LinhasSeguinte = 4;
  servicos.Continuacao.QuebraCheia = kit::TQuebraCheia::AoEncher;
  servicos.Linhas = std::move(itens.Servicos);
  servicos.AposAnteriores = true;
  servicos.TotalDaPrimeira = true;
  a.push_back(std::move(servicos));
  return a;
}

// The stub of a page that is left: the number, its last six characters.
const auto& CelulasCanhoto() {
  static const kit::TCelulas<V> celulas[] = {
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant { return kit::SeisDigitos(N(d).NumeroNota); }),
       {},
       {{63, 5}, Fora, {62, 5}}},
  };
  return celulas;
}

// ---- Closing blocks ---------------------------------------------------------------

rtl::Variant Extra(const kit::TDocumento& d, const char* nome) { return N(d).Extra(nome); }

const auto& CelulasTotais() {
  static const kit::TCelulas<V> celulas[] = {
      //                                                                     Caspelune   Nervalt    Yundra
      {kit::Coluna("VALOR_ISS"), kValor, {Fora, Fora, {36, 82}}},
      {kit::Calculado([](const kit::TDocumento& d) { return Extra(d, "VALOR_SERVICOS"); }),
       kValor,
       {Fora, Fora, {38, 82}}},
      {kit::Coluna("BASE_ICMS"), kValor, {{42, 8}, Fora, {41, 8}}},
      {kit::Coluna("IMPOSTO_ICMS"), kValor, {{42, 24}, Fora, {41, 24}}},
      {kit::Fixo("0,00"), {}, {{42, 50}, Fora, {41, 50}}},
      {kit::Fixo("0,00"), {}, {{42, 70}, Fora, {41, 70}}},
      {kit::Coluna("TOTAL_PRODUTOS"), kValor, {{42, 82}, Fora, Fora}},
      {kit::Calculado([](const kit::TDocumento& d) { return Extra(d, "VALOR_PRODUTOS"); }),
       kValor,
       {Fora, Fora, {41, 82}}},
      {kit::Coluna("FRETE"), kValor, {{44, 8}, Fora, {43, 8}}},
      {kit::Fixo("0,00"), {}, {{44, 24}, Fora, {43, 24}}},
      {kit::Coluna("DESPESAS_ACESSORIAS"), kValor, {{44, 50}, Fora, {43, 50}}},
      {kit::Coluna("VALOR_TOTAL_IPI"), kValor, {{44, 70}, Fora, {43, 70}}},
      {kit::Coluna("VALOR_TOTAL"), kValor, {{44, 82}, Fora, Fora}},
      {kit::Coluna("TOTAL_PRODUTOS"), kValor, {Fora, Fora, {43, 82}}},
      {kit::Calculado([](const kit::TDocumento& d) { return Extra(d, "BASE_ISSQN"); }), kValor, {Fora, {43, 6}, Fora}},
      {kit::Calculado([](const kit::TDocumento& d) { return Extra(d, "VALOR_ISSQN"); }),
       kValor,
       {Fora, {43, 21}, Fora}},
      {kit::Coluna("VALOR_TOTAL"), kValor, {Fora, {43, 75}, Fora}},
      // The carrier and the volumes.
      {kit::Coluna("RAZAO_SOCIAL_TRANSPORTADORA"), {}, {{47, 4}, Fora, Fora}},
      {kit::Coluna("RAZAO_SOCIAL_TRANSPORTADORA"), kSeguro, {Fora, {46, 2}, {46, 4}}},
      {kit::Coluna("TIPO_FRETE"), {}, {{47, 58}, {46, 56}, {46, 58}}},
      {kit::Coluna("PLACA_VEICULO"), {}, {{47, 60}, {46, 59}, {46, 60}}},
      {kit::Coluna("CGC_TRANSPORTADORA"), {}, {{47, 75}, {46, 77}, {46, 75}}},
      {kit::Coluna("ENDERECO_TRANSPORTADORA"), {}, {{49, 4}, Fora, Fora}},
      {kit::Coluna("ENDERECO_TRANSPORTADORA"), kSeguro, {Fora, {48, 2}, {48, 4}}},
      {kit::Coluna("CIDADE_TRANSPORTADORA"), {}, {{49, 48}, Fora, Fora}},
      {kit::Coluna("CIDADE_TRANSPORTADORA"), kSeguro, {Fora, {48, 50}, {48, 48}}},
      {kit::Coluna("UF_TRANSPORTADORA"), {}, {{49, 71}, {48, 73}, {48, 71}}},
      {kit::Coluna("INSCRICAO_ESTADUAL_TRANSP"), {}, {{49, 75}, {48, 77}, {48, 75}}},
      {kit::Coluna("QUANTIDADE_VOLUMES"), {}, {{51, 10}, {50, 6}, {50, 10}}},
      {kit::Coluna("ESPECIE_VOLUMES"), {}, {{51, 20}, {50, 15}, {50, 20}}},
      {kit::Coluna("PESO_BRUTO"), kit::Numero("###.000"), {{51, 72}, {50, 71}, {50, 72}}},
      {kit::Coluna("PESO_LIQUIDO"), kit::Numero("###.000"), {{51, 85}, {50, 86}, {50, 85}}},
  };
  return celulas;
}

// Nervalt: the base and value of tax type 11 (none: 0).
void ImpostoServico(TNotaAvulsa& n) {
  const std::vector<quadro::TLinhaConsulta> r =
      quadro::Consulta(n.Banco,
                       {"SELECT ts.base_calculo,", "      ts.imposto_debitado", " FROM quelm_fis.tributacao_saida ts",
                        "WHERE ts.sequencial_nota_saida = :sequencial_nota_saida", "  AND ts.codigo_tipo_imposto = 11"},
                       {{"sequencial_nota_saida", n.Valor("SEQUENCIAL_NOTA_SAIDA")}});
  n.Extras.emplace_back("BASE_ISSQN", r.empty() ? 0.0 : Num(quadro::Campo(r[0], "BASE_CALCULO")));
  n.Extras.emplace_back("VALOR_ISSQN", r.empty() ? 0.0 : Num(quadro::Campo(r[0], "IMPOSTO_DEBITADO")));
}

// Yundra: the withholdings (every tax type but 1, 2 and 11) under their
// heading on line 53, one per line from 54, by description and rate.
void Retencoes(TNotaAvulsa& n) {
  const std::vector<quadro::TLinhaConsulta> r =
      quadro::Consulta(n.Banco,
                       {"SELECT I.DESCRICAO, T.ALIQUOTA,                        ",
                        "       SUM(T.IMPOSTO_DEBITADO) IMPOSTO_DEBITADO        ",
                        "  FROM QUELM_FIS.TRIBUTACAO_SAIDA T,                   ",
                        "       QUELM_FIS.TIPO_IMPOSTO I                        ",
                        " WHERE T.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA      ",
                        "   AND T.CODIGO_TIPO_IMPOSTO   = I.CODIGO_TIPO_IMPOSTO ",
                        "   AND I.CODIGO_TIPO_IMPOSTO NOT IN (1,2,11)           ",
                        "GROUP BY I.DESCRICAO, T.ALIQUOTA                       ",
                        "ORDER BY I.DESCRICAO, T.ALIQUOTA"},
                       {{"SEQUENCIAL_NOTA", n.Valor("SEQUENCIAL_NOTA_SAIDA")}});
  if (r.empty()) return;
  n.Imprime(53, 2, "RETENCAO CONFORME LEI 10833/2003");
  int linha = 54;
  for (const quadro::TLinhaConsulta& t : r) {
    n.Imprime(linha, 2, rtl::VarToStr(quadro::Campo(t, "DESCRICAO")));
    n.Imprime(linha, 14, rtl::FormatFloat("##0.00%", Num(quadro::Campo(t, "ALIQUOTA"))));
    n.Imprime(linha, 22, AlinhaDireitaNota(rtl::FormatFloat(kMoeda, Num(quadro::Campo(t, "IMPOSTO_DEBITADO"))), 10));
    ++linha;
  }
}

// The packaging declaration, with the place that takes back empty
// packaging (a setting of the installation).
std::string TextoDeclaracao() {
  return std::string(
             "Declaramos que o(s) produto(s) está(ao) adequadamente embalado(s) e acondicionado(s) para "
             "suportar ") +
         "os riscos de carregamento, transporte, descarga e transbordo conf. Legislação em vigor." +
         "Siga as instruções contidas no rotulo e bula. LOCAL DE DEVOLUCAO DE EMBALAGEM VAZIA:" +
         rtl::VarToStr(PegaConfig("local_devolucao_embalagem"));
}

// Its slices of 60 characters (the seventh of 40), one per row.
std::vector<std::string> LinhasDeclaracaoEmbalagem() {
  const std::string t = TextoDeclaracao();
  std::vector<std::string> linhas;
  for (int de = 1; de <= 361; de += 60) {
    const std::string fatia = rtl::Copy(t, de, de == 361 ? 40 : 60);
    if (!fatia.empty()) linhas.push_back(fatia);
  }
  return linhas;
}

// The additional observations from line 54 (Nervalt: 52): a short text in
// the default pitch, a longer one in rows of 42 in 12 cpi; on Caspelune the
// packaging declaration takes their place, one row per slice at column 2,
// 17 cpi. Nervalt has no declaration: then nothing.
void Adicionais(TNotaAvulsa& n) {
  const V v = Forma(n);
  const bool embalagem = Num(n.Extra("EMBALAGEM")) != 0;
  if (embalagem) {
    if (v == V::Caspelune) quadro::ImprimeFatias(n, LinhasDeclaracaoEmbalagem(), 54, 2, C17);
    return;
  }
  if (n.Nulo("OBSERVACOES_ADICIONAIS")) return;
  const std::string t = Texto(n, JuntaLinhas(n.Texto("OBSERVACOES_ADICIONAIS")));
  const int linha = v == V::Nervalt ? 52 : 54;
  const int coluna = v == V::Nervalt ? 2 : 1;
  const int curto = v == V::Nervalt ? 41 : 42;
  if (rtl::Length(t) <= curto) {
    n.Imprime(linha, coluna, t);
    return;
  }
  quadro::ImprimeFatias(n, kit::Fatias(t, 42, 4), linha, coluna, C12);
}

void Fecho(TNotaAvulsa& n, int /*linhaAposItens*/) {
  const V v = Forma(n);
  // The body observations: four rows of 90 from line 36 (Nervalt 38, Yundra 29).
  const std::string corpo = Texto(n, JuntaLinhas(n.Texto("OBSERVACOES_CORPO")));
  const int linha = v == V::Caspelune ? 36 : v == V::Nervalt ? 38 : 29;
  quadro::ImprimeFatias(n, kit::Fatias(corpo, 90, 4), linha, v == V::Nervalt ? 5 : 7);
  if (v == V::Nervalt) ImpostoServico(n);
  kit::ImprimeCelulas(n, CelulasTotais());
  if (v == V::Yundra) Retencoes(n);
  if (v != V::Yundra) Adicionais(n);
}

}  // namespace

std::string EmpresasMisturadas(const std::vector<double>& empresas) {
  return "As notas selecionadas são de empresas impressas em formulários diferentes (empresas " +
         ListaEmpresas(empresas) + "). Selecione as notas de um formulário por vez.";
}

void Imprime(TF_Nota_Avulsa& form, prn::TRDprint& rd, TVariante v) {
  db::TDatabase& banco = *db::DefaultSession().OpenDatabase("Data_Base");
  if (v == V::Caspelune) {
    // The companies of 3 and 7 print on their own forms; a selection that
    // would need two forms is refused before anything is printed or written.
    const std::vector<double> empresas = Empresas(banco);
    std::set<V> formas;
    for (double e : empresas) formas.insert(FormaDaEmpresa(e));
    if (formas.size() > 1) {
      ui::MessageDlg(EmpresasMisturadas(empresas), ui::TMsgDlgType::mtError, ui::mbOK);
      rtl::Abort();
    }
    if (!formas.empty() && *formas.begin() != V::Caspelune) {
      if (*formas.begin() == V::Yundra)
        impressao_nota_avulsa_yundra(&form, &rd);
      else
        impressao_nota_avulsa_nervalt(&form, &rd);
      rtl::Abort();
    }
  }
  quadro::TLayout layout;
  layout.Variante = kit::Variante(v);
  layout.Linhas = 66;
  layout.Colunas = 166;
  layout.Fonte = prn::S12cpp;
  layout.Setup = true;
  layout.Portao = false;
  quadro::TConsulta consulta;
  consulta.Marca = v == V::Caspelune ? "/*PRG #6418*/" : "";
  consulta.NomeSemCodigo = true;
  consulta.PropriedadeAgricola = true;
  consulta.NomePropriedade = v == V::Caspelune;
  consulta.ValorIss = v == V::Yundra;
  layout.Consulta = quadro::ConsultaPrincipal(consulta);
  // Caspelune numbers its invoices when the forms are numbered by the system
  // (else it marks them printed and writes nothing more); Nervalt and Yundra
  // number every invoice not yet printed.
  const rtl::Variant controla = PegaConfig("controla_formulario");
  const bool numera =
      v != V::Caspelune || (!(controla.IsNull() || controla.IsEmpty()) && rtl::VarToFloatDef(controla, 1) == 0);
  if (numera) {
    layout.Numeracao = quadro::TNumeracao::SequenciaSeisDigitos;
    layout.NumeraSempre = v != V::Caspelune;
    layout.GravaNumero = true;
    layout.ColunasMarca = [](const TNotaAvulsa& n) {
      return std::vector<std::pair<std::string, rtl::Variant>>{{"uf", n.Texto("UF_CLIENTE")}};
    };
  } else {
    layout.MarcaSoSituacao = true;
  }
  layout.Prepara = Prepara;
  layout.Cabecalho = Cabecalho;
  if (v == V::Yundra) {
    layout.Areas = Areas;
  } else {
    layout.Itens = [](TNotaAvulsa& n) { return LeItens(n).Produtos; };
    layout.Continuacao = Continuacao(v);
  }
  layout.Deixa = [](TNotaAvulsa& n) { kit::ImprimeCelulas(n, CelulasCanhoto()); };
  layout.Fecho = Fecho;
  quadro::Imprime(form, rd, layout);
}

}  // namespace standalone::caspelune

void impressao_nota_avulsa_caspelune(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint) {
  standalone::caspelune::Imprime(*Form, *RDprint, standalone::caspelune::TVariante::Caspelune);
}
