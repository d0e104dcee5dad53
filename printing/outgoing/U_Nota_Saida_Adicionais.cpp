// The blocks under the carrier of the outgoing invoices that print them:
// the amount in words, the producer line, the SUFRAMA registration or the
// ICMS summary and the fiscal price list, the tax classifications, the
// load's driver and the receipt stub.
#include <memory>
#include <string>
#include <vector>

#include "framework/U_Rotinas.h"
#include "host/U_Nota_Faturada.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/extenso.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/textos.h"
#include "printing/kit/transacao.h"
#include "printing/outgoing/U_Nota_Saida_Interno.h"

namespace saida {

namespace {

using V = TVariante;
// Sizes the tables below, which are indexed in the order of TVariante, so a new layout needs an
// entry at its own position in each. A position table that is short of an entry gets zeros there,
// which reads as "block not printed"; kPrograma would get a null pointer instead.
constexpr std::size_t kN = kit::kVariantes<TVariante>;

// The variant is the table index: Ulmacenta 0, Quorvel 1, and so on to Olvira 6. Reordering the
// enum would shift each layout onto its neighbour's positions.
std::size_t I(const TNotaSaida& n) { return n.Variante; }

// The program tag of a layout's own statements.
constexpr const char* kPrograma[kN] = {
    "", "/*PRG#7780*/", "/*PRG#7889*/", "/*PRG#7926*/", "/*PRG#7869*/", "/*PRG#7869*/", "/*PRG#8163*/"};

// A short-lived query on the layouts' database.
std::unique_ptr<db::TQuery> Consulta(const std::vector<std::string>& linhas) {
  // The query comes back unopened: the caller binds the parameters and opens it, and it is
  // destroyed when the caller's pointer goes out of scope.
  auto q = std::make_unique<db::TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  // Brackets the additions so that the change of the statement is announced once and not for each
  // line.
  q->SQL().BeginUpdate();
  for (const std::string& l : linhas) q->SQL().Add(l);
  q->SQL().EndUpdate();
  return q;
}

std::string Moeda(double v) { return rtl::FormatFloat("###,###,##0.00", v); }
std::string Moeda12(double v) { return JustificaDireita(rtl::FormatFloat("#,###,##0.00", v), 12); }
// Null, unassigned and blank text count as empty alike; a zero does not, since its text is not
// blank. The null tests come first, so no text is taken from a Null.
bool Vazio(const rtl::Variant& v) { return v.IsNull() || v.IsEmpty() || rtl::Trim(v.AsString()).empty(); }

// ---- Producer line ----------------------------------------------------------------

struct TProdutor {
  int Linha = 0, Coluna = 0;
  int Pedaco = 0;  // pieces of this width on lines of their own (0: one line)
};
// Quorvel writes one line at 71; Castrelo and Bruvena may take up to three, 55 to 57 and 51 to 53,
// because the text is cut into at most three pieces.
constexpr TProdutor kProdutor[kN] = {{}, {71, 2, 0}, {55, 5, 48}, {51, 5, 48}, {}, {}, {}};

// The plant of the invoice: its company's SIF and its producer name (the
// company's own setting, else its legal name).
void Produtor(TNotaSaida& n) {
  const TProdutor& p = kProdutor[I(n)];
  // Leaves before the company is queried, so layouts without the line cost no database access.
  if (p.Linha == 0) return;
  auto q = Consulta({"SELECT " + std::string(kPrograma[I(n)]) + " E.SIF, NVL(E.NOME_PRODUTOR, E.RAZAO_SOCIAL) NOME",
                     "  FROM QUELM_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = :codigo_empresa"});
  q->ParamByName("codigo_empresa")->SetAsFloat(n.Numero("CODIGO_EMPRESA"));
  q->Open();
  // A company without a SIF gets no line at all, rather than a sentence that ends in an empty
  // registration.
  if (q->Eof() || Vazio(q->FieldByName("SIF")->Value())) return;
  const std::string texto =
      "MERCADORIA PRODUZIDA POR " + q->FieldByName("NOME")->AsString() + " SIF " + q->FieldByName("SIF")->AsString();
  if (p.Pedaco == 0) {
    n.Escreve(p.Linha, p.Coluna, texto);
    return;
  }
  n.Linha = p.Linha;
  // The lines are joined before the cut, so the pieces are counted on one continuous text. n.Linha
  // ends one below the last piece: two pieces from 55 leave it at 57.
  for (const std::string& pedaco : kit::Fatias(JuntaLinhas(texto), p.Pedaco, 3)) {
    n.Escreve(n.Linha, p.Coluna, pedaco);
    ++n.Linha;
  }
}

// ---- SUFRAMA, ICMS summary, fiscal price list ------------------------------------

struct TResumo {
  int Cabecalho = 0, ColunaCabecalho = 0;  // the summary's heading (line 0: none)
  int PrimeiraLinha = 0;
  int UltimaLinha = 0;  // the line above the classification codes
  int Colunas[5] = {};  // code, base, observation, tax, rate
  int LarguraObservacao = 0;
};
// The last line of each entry is one above the layout's line in kClassificacoes (76 and 77 for
// Quorvel, 84 and 85 for Drusenval), so the two tables have to move together. The room differs:
// five rows on Quorvel, seven on Castrelo, eight on Bruvena, six on Drusenval and Pelvo.
constexpr TResumo kResumo[kN] = {
    {},
    {0, 0, 72, 76, {81, 90, 103, 128, 145}, 22},
    {0, 0, 55, 61, {54, 63, 76, 95, 111}, 18},
    {0, 0, 51, 58, {54, 63, 76, 95, 111}, 18},
    {78, 97, 79, 84, {98, 104, 117, 135, 152}, 22},
    {75, 97, 76, 81, {98, 104, 117, 135, 152}, 22},
    {},
};

void ResumoIcms(TNotaSaida& n) {
  const TResumo& r = kResumo[I(n)];
  if (r.PrimeiraLinha == 0) return;
  db::TQuery& q = *n.Form().Q_Resumo;
  // Q_Resumo belongs to the form and may still be open on another invoice, so it is closed before
  // the new key is bound and then run again.
  q.Close();
  q.ParamByName("Sequencial_nota_saida")->SetAsFloat(n.Numero("SEQUENCIAL_NOTA_SAIDA"));
  q.Open();
  // The heading is placed only when there is a row to go under it; a heading line of 0 means that
  // the layout has none.
  if (r.Cabecalho > 0 && !q.IsEmpty())
    n.Escreve(r.Cabecalho, r.ColunaCabecalho, "Nat. Op. Base Calc. ICMS             Valor do ICMS  Aliquota");
  int linha = r.PrimeiraLinha;
  // Rows that do not fit above the classification codes are left out without a message.
  for (q.First(); !q.Eof() && linha <= r.UltimaLinha; q.Next(), ++linha) {
    n.Escreve(linha, r.Colunas[0], JustificaDireita(q.FieldByName("CODIGO_NATUREZA_OPERACAO")->AsString(), 7));
    n.Escreve(linha, r.Colunas[1], Moeda12(q.FieldByName("BASE_CALCULO")->AsFloat()));
    n.Escreve(linha, r.Colunas[2], JustificaEsquerda(q.FieldByName("OBSERVACAO")->AsString(), r.LarguraObservacao));
    n.Escreve(linha, r.Colunas[3], Moeda12(q.FieldByName("IMPOSTO_DEBITADO")->AsFloat()));
    n.Escreve(linha, r.Colunas[4], rtl::FormatFloat("##0.00", q.FieldByName("ALIQUOTA")->AsFloat()));
  }
  // Leaves n.Linha on the last summary line written: three rows from 72 give 74. With no rows it
  // is one above the first line, 71 for Quorvel.
  n.Linha = linha - 1;
}

// A column of the price list: its heading line and its products below it.
struct TColunaPauta {
  // Capacidade counts the products under one heading, not the lines including it.
  int Cabecalho = 0, PrimeiraLinha = 0, Capacidade = 0;
};
struct TPauta {
  int Titulo = 0, ColunaTitulo = 0;  // "Pauta Fiscal:"
  int ColunaCodigo = 0, Passo = 0;   // the first code column; the next column's offset
  TColunaPauta Primeira, Seguintes;  // Bruvena's first column holds one product
};
constexpr TPauta kPauta[kN] = {
    {},
    {72, 2, 2, 24, {73, 74, 4}, {73, 74, 4}},
    {56, 5, 5, 27, {57, 58, 4}, {57, 58, 4}},
    {59, 5, 5, 27, {60, 61, 1}, {57, 58, 4}},
    {78, 12, 12, 24, {79, 80, 4}, {79, 80, 4}},
    {75, 12, 12, 24, {76, 77, 4}, {76, 77, 4}},
    {78, 12, 12, 24, {79, 80, 4}, {79, 80, 4}},
};
// Counts listed products, not item rows; where each column holds four, this fills three columns.
constexpr int kProdutosPauta = 12;

// The schedule's table of the installation.
rtl::Variant TabelaPauta(const TNotaSaida& n) {
  // Without a configuration row the result is Null, which PrecoPauta then binds as a Null
  // schedule.
  auto config =
      Consulta({"SELECT " + std::string(kPrograma[I(n)]) + " C.tabela_pauta  ", "  FROM quelm.config_quelm C"});
  config->Open();
  return config->Eof() ? rtl::Null : config->FieldByName("tabela_pauta")->Value();
}

// Walks the items and lists those sold below their schedule price, filling one column downwards
// before it starts the next. Prices come from n.Pautas when LePautas has filled it, otherwise from
// one query per item.
void PautaFiscal(TNotaSaida& n) {
  const TPauta& p = kPauta[I(n)];
  // With prices read beforehand the schedule is not looked up here; it is fetched further down
  // only if a product turns out to be missing from the map.
  const rtl::Variant tabela = n.Pautas ? rtl::Null : TabelaPauta(n);

  TF_Nota_Faturada& f = n.Form();
  db::TQuery& itens = *f.Q_Item_Nota;
  int listados = 0, coluna = 0, naColuna = 0;
  for (itens.First(); !itens.Eof() && listados < kProdutosPauta; itens.Next()) {
    // LePautas skips the same rows, so the products met here are the ones it read.
    if (itens.FieldByName("CODIGO_PRODUTO")->IsNull()) continue;
    const double produto = itens.FieldByName("SEQUENCIAL_PRODUTO")->AsFloat();
    rtl::Variant preco;
    // A product that is in the map with a Null price was looked up and has none, so it is not
    // queried again; only an absent key leads to a query.
    if (n.Pautas && n.Pautas->count(produto) != 0)
      preco = n.Pautas->at(produto);
    else
      preco = PrecoPauta(n, n.Pautas ? TabelaPauta(n) : tabela, produto);
    // Listed only when the schedule price is strictly higher: 10.00 against a unit price of 9.50
    // is printed, against 10.00 it is not. A product on two item rows is judged, and may be
    // listed, twice.
    if (Vazio(preco) || preco.AsFloat() <= itens.FieldByName("VALOR_UNITARIO")->AsFloat()) continue;
    const TColunaPauta& c = coluna == 0 ? p.Primeira : p.Seguintes;
    if (naColuna == c.Capacidade) {
      ++coluna;
      naColuna = 0;
    }
    // Looked up again because the step above may have moved on to a column with other lines.
    const TColunaPauta& atual = coluna == 0 ? p.Primeira : p.Seguintes;
    const int codigo = p.ColunaCodigo + coluna * p.Passo;
    // Tied to the first product listed, so an invoice with nothing to list shows no title either.
    if (listados == 0) n.Escreve(p.Titulo, p.ColunaTitulo, "Pauta Fiscal:");
    if (naColuna == 0) n.Escreve(atual.Cabecalho, codigo, "Produto   Valor Pauta");
    n.Escreve(atual.PrimeiraLinha + naColuna, codigo,
              JustificaDireita(itens.FieldByName("CODIGO_PRODUTO")->AsString(), 7));
    // Seven columns of code and two blanks come before the 12-wide price, which makes 21, the
    // width of the heading and less than the smallest step of 24.
    n.Escreve(atual.PrimeiraLinha + naColuna, codigo + 9, Moeda12(preco.AsFloat()));
    ++naColuna;
    ++listados;
  }
}

struct TLugar {
  int Linha = 0, Coluna = 0;
};
// The SUFRAMA registration; Olvira's at Drusenval's place, where its price
// list (which a SUFRAMA invoice does not print) would start.
constexpr TLugar kSuframa[kN] = {{}, {73, 2}, {55, 5}, {55, 5}, {79, 12}, {76, 12}, {79, 12}};

// ---- Classification codes ---------------------------------------------------------

struct TClassificacoes {
  int Linha = 0;
  int Colunas[4] = {};
};
// Each layout has two lines of four codes, of which Linha is the first; Ulmacenta and Olvira have
// no entry and print none.
constexpr TClassificacoes kClassificacoes[kN] = {{},
                                                 {77, {84, 100, 116, 132}},
                                                 {62, {54, 70, 86, 102}},
                                                 {59, {54, 70, 86, 102}},
                                                 {85, {97, 113, 129, 145}},
                                                 {82, {97, 113, 129, 145}},
                                                 {}};

// ---- Driver -----------------------------------------------------------------------

struct TMotorista {
  int Linha = 0, Coluna = 0, Largura = 0;
};
// The width applies to the label and the name together. Olvira's 0 is not a limit: its branch
// prints the name without cutting it.
constexpr TMotorista kMotorista[kN] = {{}, {78, 2, 80}, {63, 5, 100}, {61, 5, 100}, {}, {}, {67, 12, 0}};

// Whether the invoice lists the schedule's prices (ImprimeDadosAdicionais).
bool ListaPauta(const TNotaSaida& n) {
  // Repeats the conditions under which ImprimeDadosAdicionais reaches the price list; a change to
  // one belongs in the other, or prices are read for nothing or one by one while the layout
  // prints. n.Suframa has to be set before this is asked.
  return kSuframa[I(n)].Linha != 0 && !n.Suframa && !rtl::Trim(n.Texto("UF_CLIENTE")).empty();
}

}  // namespace

rtl::Variant PrecoPauta(TNotaSaida& n, const rtl::Variant& tabela, double produto) {
  db::TQuery& pauta = *n.Form().Q_VerificaPauta;
  // The form's query is reused for each product, so it is closed before its parameters change.
  pauta.Close();
  pauta.ParamByName("Sequencial_Produto")->SetAsFloat(produto);
  // A missing or blank schedule is bound as Null and the query still runs; no row means no price.
  if (Vazio(tabela))
    pauta.ParamByName("Sequencial_Tabela_Preco")->SetValue(rtl::Null);
  else
    pauta.ParamByName("Sequencial_Tabela_Preco")->SetAsFloat(tabela.AsFloat());
  pauta.Open();
  return pauta.Eof() ? rtl::Null : pauta.FieldByName("PRECO")->Value();
}

void ImprimeExtenso(TNotaSaida& n) {
  if (n.Layout() != V::Quorvel) return;
  TF_Nota_Faturada& f = n.Form();
  f.Extenso1->SetValue(n.Numero("VALOR_TOTAL"));
  // The whole text is kept on the form and the pieces are cut from there.
  f.ExtensoTexto = rtl::AnsiUpperCase(f.Extenso1->Text());
  n.Linha = 25;
  bool primeira = true;
  for (int inicio = 1; inicio <= 161; inicio += 80) {
    const std::string pedaco = rtl::Copy(f.ExtensoTexto, inicio, 80);
    if (pedaco.empty()) continue;
    if (!primeira) ++n.Linha;
    primeira = false;
    n.Escreve(n.Linha, 14, TrocaCaracteresEspeciais(pedaco));
  }
}

void ImprimeProdutor(TNotaSaida& n) { Produtor(n); }

void LePautas(TNotaSaida& n) {
  db::TQuery& itens = *n.Form().Q_Item_Nota;
  // When the items are not open, Pautas stays unset and PautaFiscal queries the prices as it goes.
  if (!ListaPauta(n) || !itens.Active()) return;
  const rtl::Variant tabela = TabelaPauta(n);
  std::map<double, rtl::Variant> pautas;
  for (itens.First(); !itens.Eof(); itens.Next()) {
    if (itens.FieldByName("CODIGO_PRODUTO")->IsNull()) continue;
    const double produto = itens.FieldByName("SEQUENCIAL_PRODUTO")->AsFloat();
    // A product on several item rows is queried once; a Null price is stored too, so that it
    // counts as read.
    if (pautas.count(produto) == 0) pautas[produto] = PrecoPauta(n, tabela, produto);
  }
  // Puts the shared item query back on its first row for whoever reads it next.
  itens.First();
  // Assigned only after the whole walk, so an exception on the way leaves Pautas unset instead of
  // half filled.
  n.Pautas = std::move(pautas);
}

void ImprimeDadosAdicionais(TNotaSaida& n) {
  if (kSuframa[I(n)].Linha == 0) return;
  // A SUFRAMA invoice ends here even when its registration is blank: it gets neither the ICMS
  // summary nor the price list.
  if (n.Suframa) {
    const rtl::Variant suframa = n.Valor("SUFRAMA");
    if (!Vazio(suframa))
      n.Escreve(kSuframa[I(n)].Linha, kSuframa[I(n)].Coluna, "CADASTRO SUFRAMA Nº " + suframa.AsString());
    return;
  }
  if (rtl::Trim(n.Texto("UF_CLIENTE")).empty()) return;
  // Reads Q_Parametros as AbreParametrosFrete opened it, so that call has to come first. A
  // percentage other than 0 drops the ICMS summary but not the price list; Null counts as 0.
  const double percentualBase = rtl::VarToFloatDef(n.Form().Q_Parametros->FieldByName("PERCENTUAL_BASE")->Value(), 0);
  if (percentualBase == 0) ResumoIcms(n);
  PautaFiscal(n);
}

void ImprimeClassificacoes(TNotaSaida& n) {
  const TClassificacoes& c = kClassificacoes[I(n)];
  if (c.Linha == 0) return;
  // DISTINCT makes products that share a classification print it once. The statement asks for no
  // order, so the places of the codes follow the database's.
  auto q =
      Consulta({" SELECT " + std::string(kPrograma[I(n)]) + " DISTINCT CF.Codigo_Classificacao Codigo_Classificacao, ",
                "        CF.CODIGO_NCM Classificacao_Fiscal ", "   FROM Quelm_Fis.Classificacao_Fiscal CF, ",
                "        QUELM_VEN.PRODUTO P, ", "        QUELM_VEN.ITEM_SAIDA_PRODUTO NS ",
                "  WHERE CF.Id_Classificacao_Fiscal          = P.Id_Classificacao_Fiscal ",
                "    AND P.Sequencial_Produto                = NS.Sequencial_Produto ",
                "    AND NS.SEQUENCIAL_NOTA_SAIDA            = :SEQ_NOTA "});
  q->ParamByName("SEQ_NOTA")->SetAsFloat(n.Numero("SEQUENCIAL_NOTA_SAIDA"));
  q->Open();
  int i = 0;
  // Four codes to a line, two lines: the sixth (i = 5) goes to the second line, second column,
  // which is 78 and 100 on Quorvel. A ninth and later ones are left out.
  for (q->First(); !q->Eof() && i < 8; q->Next(), ++i)
    n.Escreve(
        c.Linha + i / 4, c.Colunas[i % 4],
        q->FieldByName("Codigo_Classificacao")->AsString() + "-" + q->FieldByName("Classificacao_Fiscal")->AsString());
}

void ImprimeMotorista(TNotaSaida& n) {
  const TMotorista& m = kMotorista[I(n)];
  if (m.Linha == 0) return;
  // Olvira also prints the driver's document, so its statement joins the entity; a driver without
  // a matching entity then yields no row and nothing prints.
  const bool olvira = n.Layout() == V::Olvira;
  const std::string prg = kPrograma[I(n)];
  std::vector<std::string> sql =
      olvira
          ? std::vector<std::string>{" SELECT " + prg + " R.SEQUENCIAL_ROMANEIO, ",
                                     "        R.CODIGO_MOTORISTA, F.NOME NOME_MOTORISTA, E.CPF_CNPJ, E.TIPO_ENTIDADE ",
                                     "   FROM QUELM_VEN.ROMANEIO R, ",
                                     "        QUELM_RH.FUNCIONARIO F,",
                                     "        QUELM_VEN.ENTIDADE E",
                                     "  WHERE R.CODIGO_MOTORISTA     = F.CODIGO_FUNCIONARIO ",
                                     "    AND R.SEQUENCIAL_ROMANEIO  = :SEQUENCIAL_ROMANEIO ",
                                     "    AND F.ID_ENTIDADE  = E.ID_ENTIDADE "}
          : std::vector<std::string>{" SELECT " + prg + " R.SEQUENCIAL_ROMANEIO, ",
                                     "        R.CODIGO_MOTORISTA, F.NOME NOME_MOTORISTA ",
                                     "   FROM QUELM_VEN.ROMANEIO R, ",
                                     "        QUELM_RH.FUNCIONARIO F",
                                     "  WHERE R.CODIGO_MOTORISTA     = F.CODIGO_FUNCIONARIO ",
                                     "    AND R.SEQUENCIAL_ROMANEIO  = :SEQUENCIAL_ROMANEIO "};
  auto q = Consulta(sql);
  q->ParamByName("SEQUENCIAL_ROMANEIO")->SetAsFloat(n.Numero("SEQUENCIAL_ROMANEIO"));
  q->Open();
  if (q->Eof()) return;
  const std::string nome = q->FieldByName("NOME_MOTORISTA")->AsString();
  if (!olvira) {
    // The label takes 11 characters of the width, which leaves 69 for the name on Quorvel and 89
    // on Castrelo and Bruvena.
    n.Escreve(m.Linha, m.Coluna, rtl::Copy("Motorista: " + nome, 1, m.Largura));
    return;
  }
  n.Escreve(m.Linha, m.Coluna, nome);
  // Any type other than J is formatted as F, a blank one included.
  const std::string tipo = kit::MesmoCodigo(q->FieldByName("TIPO_ENTIDADE")->AsString(), "J") ? "J" : "F";
  n.Escreve(m.Linha, 133, kit::DocumentoPessoa(tipo, q->FieldByName("CPF_CNPJ")->AsString()));
}

// Uses n.NumeroNota, so the invoice's number must be settled before the stub prints. Layouts
// without a case here have no stub.
void ImprimeCanhoto(TNotaSaida& n) {
  const std::string cliente = n.Texto("NOME_CLIENTE");
  const std::string total = "Valor Total: " + Moeda(n.Numero("VALOR_TOTAL"));
  const std::string numero = kit::NumeroComZeros(n.NumeroNota);
  switch (n.Layout()) {
    case V::Quorvel:
      n.Escreve(86, 36, rtl::Copy("Cliente: " + cliente, 1, 60));
      n.Escreve(86, 104, total);
      return;
    case V::Castrelo:
    case V::Bruvena: {
      const int linha = n.Layout() == V::Castrelo ? 66 : 64;
      n.Escreve(linha, 20, n.Texto("DATA_EMISSAO"));
      // Cut to 52 with its label, the text ends at column 87, clear of the total at 90. The total
      // takes 13 characters of label and up to 14 of amount, which ends just before the number at
      // 118.
      n.Escreve(linha, 36, rtl::Copy("Cliente: " + cliente, 1, 52));
      n.Escreve(linha, 90, total);
      n.Escreve(linha, 118, numero, prn::Expandido);
      if (n.Layout() == V::Bruvena) return;
      n.Escreve(70, 11, rtl::Copy(cliente, 1, 52));
      n.Escreve(70, 75, rtl::Copy(n.Texto("SEQUENCIAL_ROMANEIO") + "/" + numero, 1, 52));
      n.Escreve(70, 114, n.Texto("DATA_EMISSAO"));
      db::TQuery& itens = n.Itens();
      int linha2 = 71;
      for (itens.First(); !itens.Eof(); itens.Next()) {
        ++linha2;
        if (itens.FieldByName("CODIGO_PRODUTO")->IsNull()) continue;
        n.Escreve(linha2, 9,
                  AlinhaDireitaNota(rtl::FormatFloat("#######", itens.FieldByName("CODIGO_PRODUTO")->AsFloat()), 7));
        n.Escreve(linha2, 17, rtl::Copy(itens.FieldByName("DESCRICAO")->AsString(), 1, 70));
        n.Escreve(linha2, 101,
                  AlinhaDireita(rtl::FormatFloat("#####.00", itens.FieldByName("PESO_LIQUIDO")->AsFloat()), 7));
        n.Escreve(linha2, 108, AlinhaDireitaNota(Moeda(itens.FieldByName("VALOR_UNITARIO")->AsFloat()), 10));
        n.Escreve(linha2, 122, AlinhaDireitaNota(Moeda(itens.FieldByName("TOTAL_ITEM")->AsFloat()), 10));
      }
      return;
    }
    default:
      return;
  }
}

}  // namespace saida
