// The Caspelune outgoing-invoice form: header and client block on every
// page, four installments in a two-by-two box (by the title's index), items
// from line 21 with their product observations, carried over (16 lines on
// the first page, 15 after "DE TRANSPORTE"), observations from line 34,
// totals, carrier and the packaging declaration.
#include "printing/outgoing/U_Impressao_Nota_Saida_Caspelune.h"

#include <string>
#include <vector>

#include "framework/U_Rotinas.h"
#include "host/U_Nota_Faturada.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/continuacao.h"
#include "printing/kit/moeda.h"
#include "printing/kit/textos.h"
#include "printing/outgoing/U_Nota_Saida_Formularios.h"

namespace {

using namespace saida::formularios;
using kit::Alinhado;
using kit::Coluna;
using kit::Fatia;
using kit::Fixo;
using kit::Numero;

// The type the cell tables are built on; FormularioCaspelune registers the form as Caspelune.
enum class TVariante { Caspelune, Quantidade };
using TCelula = kit::TCelulas<TVariante>;

const char* const kValor = "###,###,##0.00";
// kJusta goes with a field width; kSolto goes with width 0, in the totals.
constexpr auto kJusta = kit::TAlinhamento::JustificaDireita;
constexpr auto kSolto = kit::TAlinhamento::Nenhum;

// The installation's texts of this form.
std::string Configuracao(const char* coluna) { return rtl::VarToStr(PegaConfig(coluna)); }
// Read when the cell is printed, so the setting is looked up again on each page.
std::string Registro() { return Configuracao("registro_estabelecimento_nota"); }

// Each cell gives a source, a format and its positions as row and column, here absolute rows of
// the page. The table is built once and shared by all invoices, so a cell must take its data from
// the TNotaFormulario it receives and never hold on to one invoice. The column names must match
// the aliases of the query in FormularioCaspelune.
const auto& CelulasCabecalho() {
  static const TCelula celulas[] = {
      {Fixo("XX"), {}, {{2, 63}}},
      {Coluna("DESCRICAO_NATUREZA_OPERACAO"), {}, {{7, 2}}},
      {Coluna("CODIGO_NATUREZA_OPERACAO"), {}, {{7, 34}}},
      {Coluna("RAZAO_SOCIAL_CLIENTE"), {}, {{10, 2}}},
      {Calculo([](const TNotaFormulario& n) {
         return rtl::Variant(DocumentoFatiado(kit::MesmoCodigo(n.Texto("TIPO_PESSOA"), "J"), n.Texto("CGC_CLIENTE")));
       }),
       {},
       {{10, 64}}},
      {Coluna("DATA_EMISSAO"), {}, {{10, 87}}},
      {Coluna("ENDERECO_CLIENTE"), {}, {{12, 2}}},
      {Coluna("BAIRRO_CLIENTE"), {}, {{12, 48}}},
      {Coluna("CEP_CLIENTE"), {}, {{12, 73}}},
      {Coluna("DATA_SAIDA"), Fatia(1, 10), {{12, 87}}},
      {Coluna("CIDADE_CLIENTE"), {}, {{14, 2}}},
      {Coluna("UF_CLIENTE"), {}, {{14, 60}}},
      {Coluna("INSCRICAO_ESTADUAL_CLIENTE"), {}, {{14, 64}}},
  };
  return celulas;
}

// The installment's value times the index factor, rounded once to the cent
// (half away from zero); its title number as the invoice's number gives it.
kit::TFonte ValorParcela() {
  // Needs n.Fator, which Parcelas sets before it prints these cells. A value that is null or not a
  // number counts as 0; 150.00 with a factor of 2 prints as 300.00.
  return Calculo([](const TNotaFormulario& n) {
    return rtl::Variant(kit::Produto(rtl::VarToFloatDef(Campo(n, "VALOR_PARCELA"), 0), n.Fator).AsDouble());
  });
}
kit::TFonte Titulo() {
  return Calculo([](const TNotaFormulario& n) {
    const std::string titulo = rtl::VarToStr(Campo(n, "NUMERO_TITULO"));
    // The stored title number stands when the host has set the invoice number or the invoice's
    // situation is "I"; otherwise the number is worked out from the title and the number this
    // invoice is printed with.
    if (n.Form().NumeroNotaDefinido != 0 || kit::MesmoCodigo(n.Texto("SITUACAO"), "I")) return rtl::Variant(titulo);
    return rtl::Variant(kit::NumeroTitulo(titulo, n.NumeroNota));
  });
}
// Row 0 is relative: Parcelas passes the real row, 17 or 18, and the title query that Campo reads
// from.
const auto& CelulasParcelaEsquerda() {
  static const TCelula celulas[] = {
      {Titulo(), {}, {{0, 2}}},
      {Coluna("VENCIMENTO"), {}, {{0, 17}}},
      {ValorParcela(), Numero(kValor, 15, kJusta), {{0, 31}}},
  };
  return celulas;
}
// The same three fields as the left half, moved to columns 50, 65 and 78 and with a wider value
// field; a change of source or mask belongs in both tables.
const auto& CelulasParcelaDireita() {
  static const TCelula celulas[] = {
      {Titulo(), {}, {{0, 50}}},
      {Coluna("VENCIMENTO"), {}, {{0, 65}}},
      {ValorParcela(), Numero(kValor, 21, kJusta), {{0, 78}}},
  };
  return celulas;
}

// One product row, placed on the body line chosen by kit::ImprimeCorpo. Campo reads the item query
// here, because Itens points n.Dados at it while the cells are printed.
const auto& CelulasProduto() {
  static const TCelula celulas[] = {
      {Coluna("CODIGO_PRODUTO"), {}, {{0, 2}}},
      {Calculo([](const TNotaFormulario& n) {
         // At most 25 + 1 + 20 = 46 characters, more than the 40 columns between 8 and the next
         // cell at 48, hence the compressed print.
         return rtl::Variant(rtl::Copy(rtl::VarToStr(Campo(n, "NOME_PRODUTO")), 1, 25) + "/" +
                             rtl::Copy(rtl::VarToStr(Campo(n, "NOME_LINHA")), 1, 20));
       }),
       {},
       {{0, 8, prn::Comprimir17}}},
      {Coluna("CODIGO_SITUACAO_TRIBUTARIA"), {}, {{0, 48}}},
      {Coluna("CODIGO_UNIDADE_MEDIDA"), {}, {{0, 52}}},
      {Coluna("QUANTIDADE"), Numero(",0.00", 6, kJusta), {{0, 55}}},
      {Coluna("VALOR_UNITARIO"), Numero("#,##0.000000", 12, kJusta), {{0, 65}}},
      {Coluna("VALOR_TOTAL_PRODUTO"), Numero("##,###,##0.00#", 14, kJusta), {{0, 79}}},
      {Calculo([](const TNotaFormulario& n) { return rtl::Variant(AliquotaPercentual(Campo(n, "ALIQUOTA_ICMS"))); }),
       Alinhado(kJusta, 5),
       {{0, 92}}},
  };
  return celulas;
}
// The opening 55 characters of the observation; CelulasObservacaoProduto2 goes on from character
// 56, and Itens compares the length with the same 55. The three have to change together.
const auto& CelulasObservacaoProduto() {
  static const TCelula celulas[] = {
      {Coluna("OBSERVACAO_PRODUTO"), Fatia(1, 55), {{0, 7, prn::Comprimir17}}},
  };
  return celulas;
}
const auto& CelulasObservacaoProduto2() {
  static const TCelula celulas[] = {
      {Coluna("OBSERVACAO_PRODUTO"), Fatia(56, 175), {{0, 7, prn::Comprimir17}}},
  };
  return celulas;
}

// The order number and the registration text: on every page.
const auto& CelulasPedido() {
  // Absolute rows, below the body and its carry line. Imprime prints them through the Continua
  // callback on pages that are carried over and by a direct call on the last one.
  static const TCelula celulas[] = {
      {Calculo([](const TNotaFormulario& n) { return rtl::Variant("Nr. Pedido: " + n.Texto("NUMERO_PEDIDO")); }),
       {},
       {{39, 8}}},
      {Calculo([](const TNotaFormulario&) { return rtl::Variant(Registro()); }), {}, {{40, 78}}},
  };
  return celulas;
}

// Printed once per invoice, after the body. Several boxes always show 0,00 whatever the data
// holds. In rows 47 to 51 the columns are the same as those of Asteriscos, so a cell moved here
// has to be moved there too.
const auto& CelulasTotais() {
  static const TCelula celulas[] = {
      {Coluna("BASE_ICMS"), Numero(kValor, 0, kSolto), {{42, 3}}},
      {Coluna("IMPOSTO_ICMS"), Numero(kValor, 0, kSolto), {{42, 22}}},
      {Fixo("0,00"), {}, {{42, 50}}},
      {Fixo("0,00"), {}, {{42, 70}}},
      {Coluna("TOTAL_PRODUTOS"), Numero(kValor, 0, kSolto), {{42, 82}}},
      {Coluna("FRETE"), Numero(kValor, 0, kSolto), {{44, 3}}},
      {Fixo("0,00"), {}, {{44, 22}}},
      {Fixo("0,00"), {}, {{44, 50}}},
      {Fixo("0,00"), {}, {{44, 70}}},
      {Coluna("VALOR_TOTAL"), Numero(kValor, 0, kSolto), {{44, 82}}},
      {Coluna("TRANSPORTATORA_E_MOTORISTA"), {}, {{47, 4, prn::Comprimir17}}},
      {Coluna("TIPO_FRETE"), {}, {{47, 58}}},
      {Coluna("PLACA_VEICULO"), {}, {{47, 60}}},
      {Calculo([](const TNotaFormulario& n) { return rtl::Variant(DocumentoTransportadora(n, "/*PRG #6467*/ ")); }),
       {},
       {{47, 75}}},
      {Coluna("ENDERECO_TRANSPORTADORA"), {}, {{49, 4}}},
      {Coluna("CIDADE_TRANSPORTADORA"), {}, {{49, 48}}},
      {Coluna("UF_TRANSPORTADORA"), {}, {{49, 71}}},
      {Coluna("INSCRICAO_ESTADUAL_TRANSP"), {}, {{49, 75}}},
      {Coluna("QUANTIDADE_VOLUMES"), {}, {{51, 10}}},
      {Coluna("ESPECIE_VOLUMES"), {}, {{51, 20}}},
      {Coluna("PESO_BRUTO"), Numero("#,##0.000", 9, kJusta), {{51, 72}}},
      {Coluna("PESO_LIQUIDO"), Numero("#,##0.000", 9, kJusta), {{51, 85}}},
      {Calculo([](const TNotaFormulario& n) { return rtl::Variant(JuntaLinhas(n.Texto("OBSERVACAO_NOTA"))); }),
       {},
       {{54, 10}}},
  };
  return celulas;
}

// The packaging declaration, with the installation's return address.
std::string Declaracao() {
  // The text is cut by length when it is printed, so any change of wording shifts all the line
  // ends after it. The address stands last, so when the whole is too long it is the end of the
  // address that is lost and not the declaration.
  return std::string(
             "Declaramos que o(s) produto(s) está(ao) adequadamente embalado(s) e acondicionado(s) para suportar ") +
         "os riscos de carregamento, transporte, descarga e transbordo conf. Legislação em vigor." +
         "Siga as instruções contidas no rotulo e bula. LOCAL DE DEVOLUCAO DE EMBALAGEM VAZIA:" +
         Configuracao("local_devolucao_embalagem");
}

// The marks that ContinuacaoCorpo puts in the total and carrier boxes, which hold real values only
// where CelulasTotais is printed.
std::vector<kit::TTextoFixo> Asteriscos() {
  std::vector<kit::TTextoFixo> p;
  for (int coluna : {8, 24, 50, 70, 82}) p.push_back({42, coluna, "******"});
  for (int coluna : {8, 24, 50, 70, 82}) p.push_back({44, coluna, "******"});
  p.insert(p.end(), {{47, 4, "****************"},
                     {47, 58, "**"},
                     {47, 60, "********"},
                     {47, 75, "***"},
                     {49, 4, "****************"},
                     {49, 48, "****************"},
                     {49, 71, "***"},
                     {49, 75, "*********"},
                     {51, 10, "***"},
                     {51, 20, "*****"},
                     {51, 72, "*******"},
                     {51, 85, "*******"}});
  return p;
}

// 16 lines from 21 on the first page; "A TRANSPORTAR" one line below the
// last; a continued page opens with "DE TRANSPORTE" on 22 and holds 15 more.
const kit::TContinuacao& ContinuacaoCorpo() {
  // The first page fills rows 21 to 36 and puts "A TRANSPORTAR" on 37. A continued page has 16
  // rows from 22 to 37, of which "DE TRANSPORTE" takes the first, hence the 15 left for items; its
  // own "A TRANSPORTAR" falls on 38, right above the order number on 39. One more line per
  // continued page would run into that row.
  static const kit::TContinuacao continuacaoCorpo{
      .PrimeiraLinha = 21,
      .Linhas = 16,
      .PrimeiraLinhaSeguinte = 22,
      .LinhasSeguinte = 16,
      .ATransportar = {.Texto = "A TRANSPORTAR....    ", .Coluna = 28, .Mascara = "##,###,##0.00"},
      .DeTransporte = {.Texto = "DE TRANSPORTE .....  ", .Coluna = 1, .Mascara = "###,###,##0.00"},
      .Condicao = kit::TCondicaoTransporte::TotalPositivo,
      .Preenchimentos = Asteriscos(),
      .QuebraCheia = kit::TQuebraCheia::AposUltima,
      .TransporteComLinha = true,
      .AfastamentoTransportar = 1,
  };
  return continuacaoCorpo;
}

// The index factor of the invoice's titles at its issue date: 1 for the
// currency ("REAL") and for titles without an index.
double Fator(const TNotaFormulario& n) {
  // The titles are reached from the invoice through its order. Only the first row is read, so one
  // factor serves all the installments of the invoice.
  auto q = kit::Abre(
      n.Banco(),
      {"SELECT /*PRG #6467*/ quelm_fin.valor_indice( t.codigo_indice, :p_data_base) valor_indice,",
       "       i.descricao", "  FROM quelm_fin.titulo_receber t, quelm_mat.nota_saida n, quelm_ven.pedido p,",
       "       quelm_fin.indice i, quelm_fin.relacionamento_titulo_receber r",
       " WHERE t.sequencial_titulo_receber = r.sequencial_titulo_receber",
       "   AND r.sequencial_pedido = p.sequencial_pedido", "   AND p.sequencial_pedido = n.sequencial_pedido",
       "   AND t.codigo_indice = i.codigo_indice", "   AND n.sequencial_nota_saida = :p_sequencial_nota_saida"},
      {{"p_sequencial_nota_saida", n.Numero("SEQUENCIAL_NOTA_SAIDA")}, {"p_data_base", n.Valor("DATA_EMISSAO")}});
  // An order without a title that has an index gives no row, and the values stay as they are.
  if (q->Eof()) return 1;
  if (kit::MesmoCodigo(rtl::AnsiUpperCase(q->FieldByName("DESCRICAO")->AsString()), "REAL")) return 1;
  // An index without a value at that date also counts as 1; taken as a number it could turn every
  // installment into zero.
  const rtl::Variant v = q->FieldByName("VALOR_INDICE")->Value();
  return v.IsNull() || v.IsEmpty() ? 1 : v.AsFloat();
}

// Prints the installments of the current invoice, and leaves its index factor in n.Fator.
void Parcelas(TNotaFormulario& n) {
  db::TQuery& q = *n.Form().Q_TituloNota;
  q.Close();
  q.ParamByName("Sequencial_Nota_Saida")->SetAsFloat(n.Numero("SEQUENCIAL_NOTA_SAIDA"));
  q.Open();
  // Must come before the cells are printed, since ValorParcela multiplies by it.
  n.Fator = Fator(n);
  // The box fills downwards, left half first: installments 0 and 1 go to rows 17 and 18 on the
  // left, 2 and 3 to rows 17 and 18 on the right. A fifth installment is not printed.
  for (int i = 0; i < 4 && !q.Eof(); ++i, q.Next())
    n.Celulas(i < 2 ? CelulasParcelaEsquerda() : CelulasParcelaDireita(), &q, 17 + i % 2);
  q.Close();
}

// The product rows with their observation lines (the rows without a
// product print nothing).
std::vector<kit::TLinhaCorpo> Itens(TNotaFormulario& n, db::TQuery& q) {
  // Nothing is printed here: each entry holds a function that prints its line later, once
  // kit::ImprimeCorpo has settled its page and row. The item query must therefore stay open, and n
  // alive, until the body is done.
  std::vector<kit::TLinhaCorpo> linhas;
  for (q.First(); !q.Eof(); q.Next()) {
    if (q.FieldByName("ID_ITEM_SAIDA_PRODUTO")->AsFloat() == 0) continue;
    // The record number is kept because the loop has moved the query to its end by the time the
    // line is printed.
    const int registro = q.RecNo();
    // Capturing the span alone is enough, because the cell tables it points into are static and
    // outlive the lines.
    auto imprime = [&n, &q, registro](std::span<const TCelula> celulas) {
      return [&n, &q, registro, celulas](int linha) {
        q.SetRecNo(registro);
        // The cells read item columns while the line is printed; afterwards Dados goes back to the
        // invoice, which the header and order cells of a page change depend on.
        n.Dados = &q;
        kit::ImprimeCelulas<1>(n, celulas, linha);
        n.Dados = &n.Nota();
      };
    };
    // Only the product line carries a value, so the observation lines add nothing to the amount
    // carried over.
    linhas.push_back({.Imprime = imprime(CelulasProduto()), .Valor = q.FieldByName("VALOR_TOTAL_PRODUTO")->AsFloat()});
    const db::TField* obs = q.FieldByName("OBSERVACAO_PRODUTO");
    if (obs->IsNull()) continue;
    // ComAnterior ties the line to the one before it. A product with an observation of 80
    // characters gives three body lines: the product, characters 1 to 55, and the text from 56 on.
    linhas.push_back({.Imprime = imprime(CelulasObservacaoProduto()), .ComAnterior = true});
    if (rtl::Length(obs->AsString()) > 55)
      linhas.push_back({.Imprime = imprime(CelulasObservacaoProduto2()), .ComAnterior = true});
  }
  return linhas;
}

void Observacoes(TNotaFormulario& n) {
  db::TQuery& q = *n.Form().Q_Obs_Caspo;
  q.Close();
  q.ParamByName("seq_nota")->SetAsFloat(n.Numero("SEQUENCIAL_NOTA_SAIDA"));
  q.Open();
  // One less than the first row, because the counter is raised before each print: the first
  // observation goes to 34, the second to 35.
  int linha = 33;
  for (q.First(); !q.Eof(); q.Next()) n.Imprime(++linha, 2, JuntaLinhas(q.FieldByName("OBSERVACAO")->AsString()));
}

// Prints one invoice from header to declaration. The order of the calls matters: whatever comes
// before the body lands on the first page, and whatever follows it lands on the page where the
// body ended.
void Imprime(TNotaFormulario& n) {
  db::TQuery& itens = *n.Form().Q_Item_Pedido;
  itens.Close();
  itens.ParamByName("seq_nota")->SetAsFloat(n.Numero("SEQUENCIAL_NOTA_SAIDA"));
  itens.Open();
  n.Celulas(CelulasCabecalho());
  Parcelas(n);
  // The item query has to be open by now, and it stays open while ImprimeCorpo runs the functions
  // collected here.
  const std::vector<kit::TLinhaCorpo> linhas = Itens(n, itens);
  // The header is repeated on continued pages through this callback; the installments are not part
  // of it, so they stand on the first page only.
  kit::ImprimeCorpo(n.Report(), ContinuacaoCorpo(), linhas,
                    {.Cabecalho = [&n](int) { n.Celulas(CelulasCabecalho()); },
                     .Continua = [&n](int, int) { n.Celulas(CelulasPedido()); }});
  Observacoes(n);
  // The Continua callback serves the pages that are carried over; this call serves the last page,
  // or the only one.
  n.Celulas(CelulasPedido());
  n.Celulas(CelulasTotais());
  // Seven slices of up to 60 characters go to rows 53 to 59, the last one cut to 40, so 6 x 60 +
  // 40 = 400 characters can appear. Special characters are replaced after the cut, so the lengths
  // count the text as written.
  const std::vector<std::string> fatias = kit::Fatias(Declaracao(), 60, 7);
  for (std::size_t i = 0; i < fatias.size(); ++i)
    n.Imprime(53 + static_cast<int>(i), 2, TrocaCaracteresEspeciais(rtl::Copy(fatias[i], 1, i == 6 ? 40 : 60)),
              prn::Comprimir17);
}

// Printed (a new invoice with its number, series '1', the order's print
// date, its titles and the company's last number; counted on from the
// host's number, series 'U'), then the order's lots take the number.
kit::TMarcacoes::TMarca Marca(const TNotaFormulario& n) {
  // True when the host gave no number, so that the invoice is numbered by this run.
  const bool numerada = n.Form().NumeroNotaDefinido == 0;
  // Everything the update needs is copied out of the invoice now, because the returned function is
  // handed over to run later and must not depend on the row n stands on then.
  const kit::TNotaImpressa nota{.SequencialNotaSaida = n.Numero("SEQUENCIAL_NOTA_SAIDA"),
                                .SequencialPedido = n.Numero("SEQUENCIAL_PEDIDO"),
                                .Empresa = n.Numero("CODIGO_EMPRESA"),
                                .Nota = n.NumeroNota,
                                .Serie = "1",
                                .SemAdiantamento = true};
  return [nota, numerada](db::TDatabase& banco) {
    const bool nova = numerada ? kit::MarcaNotaSaida(banco, nota)
                               : kit::MarcaSituacao(banco, "quelm_mat.nota_saida", "sequencial_nota_saida",
                                                    nota.SequencialNotaSaida, {{"serie", std::string("U")}});
    // When the marking reports that nothing was new, the lots keep the document number they have.
    if (!nova) return;
    // The lots are found through the invoice's order: every lot entry of that order's items takes
    // the number just printed.
    kit::Executa(banco,
                 {"UPDATE /*PRG #6467*/ quelm_ven.conta_corrente_produto", "   SET documento = :nota_saida",
                  " WHERE sequencial_conta_corrente IN (", " SELECT /*PRG #6467*/ l.sequencial_conta_corrente",
                  "   FROM quelm_ven.item_pedido_lote l, ", "        quelm_ven.item_pedido i,",
                  "        quelm_mat.nota_saida n", "  WHERE l.sequencial_item_pedido = i.sequencial_item_pedido ",
                  "    AND i.sequencial_pedido      = n.sequencial_pedido",
                  "    AND n.sequencial_nota_saida  = :sequencial_nota_saida)"},
                 {{"nota_saida", nota.Nota}, {"sequencial_nota_saida", nota.SequencialNotaSaida}});
  };
}

// The client's column, or the rural property's when the invoice has one.
std::string DaPropriedade(const char* propriedade, const char* cliente, const char* nome) {
  // DECODE treats two nulls as equal, so a missing property selects the client's column. For the
  // city this gives "DECODE(PR.ID_PROPRIEDADE_RURAL, NULL, C.CIDADE, PR.CIDADE) CIDADE_CLIENTE,".
  // The closing comma means it cannot be the last column of the select.
  return std::string("       DECODE(PR.ID_PROPRIEDADE_RURAL, NULL, ") + cliente + ", " + propriedade + ") " + nome +
         ",";
}

// Describes the form to ImprimeNotas: page, query, numbering and the two functions called for an
// invoice. The aliases of the select are the names the cells ask for, so a renamed alias has to be
// renamed in the cell tables as well. Carrier, property and driver are outer joined and may be
// missing, and a missing carrier reads 'O PROPRIO'; without its client, order or load an invoice
// does not come up at all.
const TFormulario& FormularioCaspelune() {
  static const TFormulario formularioCaspelune{
      .Variante = kit::Variante(TVariante::Caspelune),
      .Relatorio = &TF_Nota_Faturada::RDprint3,
      .Setup = true,
      .Pagina =
          [](prn::TRDprint& rd) {
            rd.TamanhoQteLinhas = 66;
            rd.FonteTamanhoPadrao = prn::S12cpp;
            // The width is only ever raised: 80 columns become 96, while 132 set on the report
            // stays 132.
            if (rd.TamanhoQteColunas < 96) rd.TamanhoQteColunas = 96;
          },
      .Selecao = TSelecao::NotasSelecionadas,
      .Consulta =
          {"SELECT /*PRG #6467*/ N.SEQUENCIAL_NOTA_SAIDA,",
           "       N.NOTA_SAIDA, N.SITUACAO, P.CODIGO_EMPRESA, P.SEQUENCIAL_PEDIDO, N.DATA_SAIDA, N.DATA_EMISSAO,",
           "       N.TOTAL_PRODUTOS, N.VALOR_TOTAL, N.OBSERVACOES, N.DESCONTO, N.FRETE, N.DESPESAS_ACESSORIAS,",
           "       N.OBSERVACOES_CORPO, N.OBSERVACOES_ADICIONAIS, N.QUANTIDADE_VOLUMES, N.ESPECIE_VOLUMES, N.MARCA,",
           "       DECODE(N.TIPO_FRETE, 'C','1','2') TIPO_FRETE, N.PESO_BRUTO, N.PESO_LIQUIDO,",
           "       C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE,",
           "       DECODE(PR.ID_PROPRIEDADE_RURAL,NULL,C.ENDERECO ||' '|| C.NUMERO,PR.NOME||'-'||PR.ENDERECO)"
           " ENDERECO_CLIENTE,",
           "       DECODE(PR.ID_PROPRIEDADE_RURAL,NULL,C.BAIRRO,' ') BAIRRO_CLIENTE,",
           "       TRANSLATE(C.CGC, '0123456789.-/', '0123456789') CGC_CLIENTE,",
           DaPropriedade("PR.INSCRICAO_ESTADUAL", "C.INSCRICAO_ESTADUAL", "INSCRICAO_ESTADUAL_CLIENTE"),
           DaPropriedade("PR.FONE", "C.FONE", "FONE_CLIENTE"),
           DaPropriedade("PR.CIDADE", "C.CIDADE", "CIDADE_CLIENTE"),
           DaPropriedade("PR.CEP", "C.CEP", "CEP_CLIENTE"),
           "       C.TIPO_PESSOA,",
           DaPropriedade("PR.UF", "C.UF", "UF_CLIENTE"),
           "       C.SUFRAMA, T.SEQUENCIAL_TRANSPORTADORA,",
           "       (CASE WHEN (T.SEQUENCIAL_TRANSPORTADORA IS NULL) THEN 'O PROPRIO' ELSE T.RAZAO_SOCIAL END)"
           " RAZAO_SOCIAL_TRANSPORTADORA,",
           "       DECODE(R.NOME_MOTORISTA, NULL, F.NOME, R.NOME_MOTORISTA) NOME_MOTORISTA,",
           "       (CASE WHEN (T.SEQUENCIAL_TRANSPORTADORA IS NULL) THEN 'O PROPRIO' ELSE T.RAZAO_SOCIAL END)"
           " || ' - ' || DECODE(R.NOME_MOTORISTA, NULL, F.NOME, R.NOME_MOTORISTA) TRANSPORTATORA_E_MOTORISTA,",
           "       T.ENDERECO ||' '|| T.NUMERO ENDERECO_TRANSPORTADORA, T.BAIRRO BAIRRO_TRANSPORTADORA,",
           "       T.CIDADE CIDADE_TRANSPORTADORA, T.UF UF_TRANSPORTADORA, T.CGC CGC_TRANSPORTADORA,",
           "       T.INSCRICAO_ESTADUAL INSCRICAO_ESTADUAL_TRANSP,",
           "       P.PEDIDO_CLIENTE, P.OBSERVACAO_NOTA, P.DESCONTO_ESPECIAL, P.NUMERO_PEDIDO, R.PLACA_VEICULO,",
           "       QUELM_VEN.CODIGO_NATUREZA(N.SEQUENCIAL_NOTA_SAIDA) CODIGO_NATUREZA_OPERACAO,",
           "       QUELM_VEN.DESCRICAO_NATUREZA(N.SEQUENCIAL_NOTA_SAIDA) DESCRICAO_NATUREZA_OPERACAO,",
           "       QUELM_FIS.ALIQUOTA_ICMS(N.SEQUENCIAL_NOTA_SAIDA) ALIQUOTA_ICMS,",
           "       QUELM_FIS.BASE_ICMS(N.SEQUENCIAL_NOTA_SAIDA) BASE_ICMS,",
           "       QUELM_FIS.VALOR_ICMS(N.SEQUENCIAL_NOTA_SAIDA) IMPOSTO_ICMS,",
           "       QUELM_FIS.VALOR_IPI(N.SEQUENCIAL_NOTA_SAIDA) VALOR_TOTAL_IPI",
           "  FROM QUELM_MAT.NOTA_SAIDA N, QUELM_FIN.CLIENTE C, QUELM_AGR.PROPRIEDADE_RURAL PR,",
           "       QUELM_VEN.TRANSPORTADORA T, QUELM_VEN.PEDIDO P, QUELM_VEN.ROMANEIO R, QUELM_RH.FUNCIONARIO F",
           " WHERE C.CODIGO_CLIENTE = N.CODIGO_CLIENTE",
           "   AND P.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO",
           "   AND T.SEQUENCIAL_TRANSPORTADORA (+) = N.SEQUENCIAL_TRANSPORTADORA",
           "   AND R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO",
           "   AND PR.ID_PROPRIEDADE_RURAL (+) = N.ID_PROPRIEDADE_RURAL",
           "   AND F.CODIGO_FUNCIONARIO (+) = R.CODIGO_MOTORISTA"},
      .ChaveSelecao = "N.SEQUENCIAL_NOTA_SAIDA",
      // one row per invoice, however many of its load items are of kind GE or EX
      .Restricao = {"   AND EXISTS (SELECT 1 FROM QUELM_VEN.ITEM_ROMANEIO I",
                    "                WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO",
                    "                  AND I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA",
                    "                  AND I.TIPO_ITEM IN ('GE','EX'))"},
      .Ordem = " ORDER BY N.NOTA_SAIDA, N.SEQUENCIAL_NOTA_SAIDA",
      .Numeracao = TNumeracao::Sequencia,
      .SeisDigitos = true,
      .SaltoFormulario = true,
      .GravaNumeroDado = false,
      .Imprime = Imprime,
      .Marca = Marca,
  };
  return formularioCaspelune;
}

}  // namespace

// ImprimeNotas drives the run and calls back into Imprime for the pages and Marca for the update
// that belongs to each invoice.
void impressao_nota_saida_caspelune(TF_Nota_Faturada** Form) { ImprimeNotas(Form, FormularioCaspelune()); }
