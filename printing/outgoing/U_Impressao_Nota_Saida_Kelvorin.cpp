// The Kelvorin outgoing-invoice form: header and client block on every
// page, installments in pairs from line 17, items from line 21 carried over
// (18 lines on the first page, 17 after "DE TRANSPORTE"), totals, carrier,
// volumes and the order's observation.
#include "printing/outgoing/U_Impressao_Nota_Saida_Kelvorin.h"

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
using kit::Alinhado;
using kit::Coluna;
using kit::Fatia;
using kit::Fixo;
using kit::Numero;

// One variant only, so each cell below has a single position. The enumerator order is the order of
// the positions in a cell, and Quantidade stays last as the count.
enum class TVariante { Kelvorin, Quantidade };
using TCelula = kit::TCelulas<TVariante>;

// At most 14 characters up to 999,999,999.99; the cells that use it set their own width and are
// right-justified, so the amounts line up on their last digit.
const char* const kValor = "###,###,##0.00";
constexpr auto kJusta = kit::TAlinhamento::JustificaDireita;

// Takes the number from NumeroNota rather than from the NOTA_SAIDA column, so a number counted on
// in this run is printed before Marca has stored it. The header and the totals share this source,
// which keeps both ends of the page equal.
kit::TFonte TextoNumero() {
  return Calculo([](const TNotaFormulario& n) { return rtl::Variant(kit::SeisDigitos(n.NumeroNota)); });
}

// The lines here are absolute, because the block goes to the same place on each page: Imprime
// prints it for the first one and the Cabecalho callback for those that follow. It must therefore
// read the invoice and not an item row. The time at 14,126 is taken when the cell is printed, so
// it can differ between the pages of one invoice.
const auto& CelulasCabecalho() {
  static const TCelula celulas[] = {
      {Fixo("XX"), {}, {{2, 90}}},
      {TextoNumero(), {}, {{3, 124}}},
      {Coluna("DESCRICAO_NATUREZA_OPERACAO"), {}, {{7, 2}}},
      {Coluna("CODIGO_NATUREZA_OPERACAO"), {}, {{7, 47}}},
      {Coluna("RAZAO_SOCIAL_CLIENTE"), {}, {{10, 2}}},
      {Calculo([](const TNotaFormulario& n) {
         // The query has already stripped dots, dashes and slashes from CGC_CLIENTE, so
         // DocumentoFatiado gets bare digits; TIPO_PESSOA "J" selects which of its two layouts is
         // used.
         return rtl::Variant(DocumentoFatiado(kit::MesmoCodigo(n.Texto("TIPO_PESSOA"), "J"), n.Texto("CGC_CLIENTE")));
       }),
       {},
       {{10, 90}}},
      {Coluna("DATA_EMISSAO"), {}, {{10, 125}}},
      {Coluna("ENDERECO_CLIENTE"), {}, {{12, 2}}},
      {Coluna("BAIRRO_CLIENTE"), {}, {{12, 65}}},
      {Coluna("CEP_CLIENTE"), {}, {{12, 104}}},
      {Coluna("DATA_SAIDA"), Fatia(1, 10), {{12, 125}}},
      {Coluna("CIDADE_CLIENTE"), {}, {{14, 2}}},
      {Coluna("UF_CLIENTE"), {}, {{14, 84}}},
      {Coluna("INSCRICAO_ESTADUAL_CLIENTE"), {}, {{14, 90}}},
      {Calculo([](const TNotaFormulario&) { return rtl::Variant(rtl::FormatDateTime("hh:nn:ss", rtl::Now())); }),
       {},
       {{14, 126}}},
  };
  return celulas;
}

const auto& CelulasParcelaEsquerda() {
  static const TCelula celulas[] = {
      {Coluna("NUMERO_TITULO"), {}, {{0, 2}}},
      {Coluna("VENCIMENTO"), {}, {{0, 24}}},
      {Coluna("VALOR_PARCELA"), Numero(kValor, 21, kJusta), {{0, 44}}},
  };
  return celulas;
}
// The same three fields as the left half, each moved 64 columns to the right (2 to 66, 24 to 88,
// 44 to 108). A change to one half needs the same change in the other.
const auto& CelulasParcelaDireita() {
  static const TCelula celulas[] = {
      {Coluna("NUMERO_TITULO"), {}, {{0, 66}}},
      {Coluna("VENCIMENTO"), {}, {{0, 88}}},
      {Coluna("VALOR_PARCELA"), Numero(kValor, 21, kJusta), {{0, 108}}},
  };
  return celulas;
}

const auto& CelulasProduto() {
  static const TCelula celulas[] = {
      {Coluna("CODIGO_PRODUTO"), Alinhado(kJusta, 8), {{0, 1}}},
      {Coluna("NOME_PRODUTO"), Fatia(1, 50), {{0, 10}}},
      {Coluna("CLASSIFICACAO_FISCAL"), {}, {{0, 62}}},
      {Coluna("CODIGO_SITUACAO_TRIBUTARIA"), {}, {{0, 67}}},
      {Coluna("CODIGO_UNIDADE_MEDIDA"), {}, {{0, 74}}},
      {Coluna("QUANTIDADE"), Numero(",0.00", 6, kJusta), {{0, 84}}},
      {Coluna("VALOR_UNITARIO"), Numero("#,##0.00####", 12, kJusta), {{0, 95}}},
      {Coluna("VALOR_TOTAL_PRODUTO"), Numero("##,###,##0.00#", 14, kJusta), {{0, 119}}},
      {Calculo([](const TNotaFormulario& n) { return rtl::Variant(AliquotaPercentual(Campo(n, "ALIQUOTA_ICMS"))); }),
       Alinhado(kJusta, 5),
       {{0, 132}}},
  };
  return celulas;
}
// The text is joined into one line because the row was given a single body line; a line break left
// in it would upset the line count that the page turns rely on.
const auto& CelulasObservacao() {
  static const TCelula celulas[] = {
      {Calculo(
           [](const TNotaFormulario& n) { return rtl::Variant(JuntaLinhas(rtl::VarToStr(Campo(n, "OBSERVACAO")))); }),
       {},
       {{0, 15}}},
  };
  return celulas;
}

const auto& CelulasTotais() {
  static const TCelula celulas[] = {
      {Coluna("BASE_ICMS"), Numero(kValor, 15, kJusta), {{42, 10}}},
      {Coluna("IMPOSTO_ICMS"), Numero(kValor, 15, kJusta), {{42, 35}}},
      {Fixo("0,00"), {}, {{42, 72}}},
      {Fixo("0,00"), {}, {{42, 99}}},
      {Coluna("TOTAL_PRODUTOS"), Numero(kValor, 21, kJusta), {{42, 114}}},
      {Coluna("FRETE"), Numero(kValor, 15, kJusta), {{44, 10}}},
      {Fixo("0,00"), {}, {{44, 72}}},
      {Coluna("VALOR_TOTAL_IPI"), Numero(kValor, 12, kJusta), {{44, 91}}},
      {Coluna("VALOR_TOTAL"), Numero(kValor, 21, kJusta), {{44, 114}}},
      {Coluna("RAZAO_SOCIAL_TRANSPORTADORA"), {}, {{47, 2}}},
      {Coluna("TIPO_FRETE"), {}, {{47, 81}}},
      {Coluna("PLACA_VEICULO"), {}, {{47, 85}}},
      {Calculo([](const TNotaFormulario& n) { return rtl::Variant(DocumentoTransportadora(n, "")); }), {}, {{47, 107}}},
      {Coluna("ENDERECO_TRANSPORTADORA"), {}, {{49, 2}}},
      {Coluna("CIDADE_TRANSPORTADORA"), {}, {{49, 64}}},
      {Coluna("UF_TRANSPORTADORA"), {}, {{49, 101}}},
      {Coluna("INSCRICAO_ESTADUAL_TRANSP"), {}, {{49, 107}}},
      {Coluna("QUANTIDADE_VOLUMES"), {}, {{51, 4}}},
      {Coluna("ESPECIE_VOLUMES"), {}, {{51, 21}}},
      {Coluna("PESO_BRUTO"), Numero("#,##0.000", 9, kJusta), {{51, 103}}},
      {Coluna("PESO_LIQUIDO"), Numero("#,##0.000", 9, kJusta), {{51, 126}}},
      {Calculo([](const TNotaFormulario& n) { return rtl::Variant(JuntaLinhas(n.Texto("OBSERVACAO_NOTA"))); }),
       {},
       {{54, 10}}},
      {TextoNumero(), {}, {{63, 124}}},
  };
  return celulas;
}

std::vector<kit::TTextoFixo> Asteriscos() {
  std::vector<kit::TTextoFixo> p;
  // Two lines by five columns give ten entries; the insert below adds thirteen more for the
  // carrier and volume boxes.
  for (int linha : {42, 44})
    for (int coluna : {14, 40, 63, 93, 123}) p.push_back({linha, coluna, "******"});
  p.insert(p.end(), {{47, 6, "****************"},
                     {47, 82, "***"},
                     {47, 87, "********"},
                     {47, 102, "***"},
                     {47, 114, "********"},
                     {49, 6, "****************"},
                     {49, 65, "****************"},
                     {49, 102, "***"},
                     {49, 114, "*********"},
                     {51, 6, "***"},
                     {51, 28, "*****"},
                     {51, 103, "*******"},
                     {51, 127, "*******"}});
  return p;
}

// 18 lines from 21 on the first page; a continued page opens with
// "DE TRANSPORTE" on 21 and holds 17 more; a page that fills turns at once.
// An observation stays with its row, also past line 38 (the carry then one
// lower). An invoice of 17 rows or fewer is not turned for a row that fills
// the page, only for one that finds it full, so its lines never reach the
// totals on 42.
const kit::TContinuacao& ContinuacaoCorpo() {
  // Eighteen lines from 21 end on 38 (21 + 18 - 1), which leaves 39 to 41 free above the totals on
  // 42. The amounts carried are built from the Valor of each body line, so a line without a Valor
  // takes up space but adds nothing to them.
  static const kit::TContinuacao continuacaoCorpo{
      .PrimeiraLinha = 21,
      .Linhas = 18,
      .PrimeiraLinhaSeguinte = 21,
      .LinhasSeguinte = 18,
      .ATransportar = {.Texto = "A TRANSPORTAR....    ", .Coluna = 28, .Mascara = "##,###,##0.00"},
      .DeTransporte = {.Texto = "DE TRANSPORTE .....  ", .Coluna = 10, .Mascara = "###,###,##0.00"},
      .Condicao = kit::TCondicaoTransporte::TotalPositivo,
      .Preenchimentos = Asteriscos(),
      .QuebraCheia = kit::TQuebraCheia::AoEncher,
      .TransporteComLinha = true,
      .JuntasTransbordam = true,
      .FilasSemQuebra = 17,
  };
  return continuacaoCorpo;
}

void Parcelas(TNotaFormulario& n) {
  db::TQuery& q = *n.Form().Q_TituloNota;
  // The query belongs to the host form and may still be open for the previous invoice; a new
  // parameter takes effect only when it is closed and opened again.
  q.Close();
  q.ParamByName("Sequencial_Nota_Saida")->SetAsFloat(n.Numero("SEQUENCIAL_NOTA_SAIDA"));
  q.Open();
  int linha = 17;
  for (int i = 0; !q.Eof(); q.Next(), ++i) {
    // The line moves on before each left half except the first: installments 0 and 1 go on 17, 2
    // and 3 on 18, 4 on 19.
    if (i > 0 && i % 2 == 0) ++linha;
    n.Celulas(i % 2 == 0 ? CelulasParcelaEsquerda() : CelulasParcelaDireita(), &q, linha);
  }
  q.Close();
}

// Turns the item rows into body lines without printing any, so that ImprimeCorpo knows the whole
// list before it decides on page turns. The closures keep references to n and q, so both must
// live, and q must stay open, until the body is printed. A product, then a row with an
// observation, makes three lines: the product, a blank one and the observation tied to it.
std::vector<kit::TLinhaCorpo> Itens(TNotaFormulario& n, db::TQuery& q) {
  std::vector<kit::TLinhaCorpo> linhas;
  for (q.First(); !q.Eof(); q.Next()) {
    const int registro = q.RecNo();
    // Captures the record number by value, as q has moved on by the time the closure runs. The
    // span may be copied because it points at the static cell arrays, which outlive it.
    auto imprime = [&n, &q, registro](std::span<const TCelula> celulas) {
      return [&n, &q, registro, celulas](int linha) {
        // The loop has left the query at its end, so each closure first goes back to its own row.
        q.SetRecNo(registro);
        // The cells read their columns through Dados. It points to the item row just for this call
        // and then back to the invoice, because a header or the totals may be the next thing
        // printed.
        n.Dados = &q;
        kit::ImprimeCelulas<1>(n, celulas, linha);
        n.Dados = &n.Nota();
      };
    };
    // A missing or zero product id marks a row that is not a product: it takes an empty line and
    // carries no amount.
    if (q.FieldByName("ID_ITEM_SAIDA_PRODUTO")->AsFloat() != 0) {
      linhas.push_back(
          {.Imprime = imprime(CelulasProduto()), .Valor = q.FieldByName("VALOR_TOTAL_PRODUTO")->AsFloat()});
    } else {
      // an observation goes on the line after the row's own
      linhas.push_back({});
      if (!q.FieldByName("OBSERVACAO")->IsNull())
        linhas.push_back({.Imprime = imprime(CelulasObservacao()), .ComAnterior = true});
    }
  }
  // ComAnterior above ties the observation to the line before it, so the order of this list must
  // not be changed afterwards.
  return linhas;
}

// Prints one invoice. The header and the installments come first because they belong to the first
// page, and the totals come last because only then is it known on which page the body ended.
void Imprime(TNotaFormulario& n) {
  db::TQuery& itens = *n.Form().Q_Item_Pedido;
  itens.Close();
  itens.ParamByName("seq_nota")->SetAsFloat(n.Numero("SEQUENCIAL_NOTA_SAIDA"));
  itens.Open();
  n.Celulas(CelulasCabecalho());
  Parcelas(n);
  const std::vector<kit::TLinhaCorpo> linhas = Itens(n, itens);
  kit::ImprimeCorpo(n.Report(), ContinuacaoCorpo(), linhas,
                    {.Cabecalho = [&n](int) { n.Celulas(CelulasCabecalho()); },
                     .Continua = [&n](int, int) { n.Imprime(63, 124, kit::SeisDigitos(n.NumeroNota)); }});
  n.Celulas(CelulasTotais());
}

// Printed; counted on from the host's number, that number and series 'U'.
kit::TMarcacoes::TMarca Marca(const TNotaFormulario& n) {
  // The key and the columns are copied into the returned function, which therefore no longer
  // depends on n when it is run against the database.
  const double nota = n.Numero("SEQUENCIAL_NOTA_SAIDA");
  kit::TParametros colunas;
  // With 0 as the host's number, or an invoice in situation "I", the columns stay empty and the
  // stored number and series are left alone. Otherwise a NumeroNota of 502 is written together
  // with series U.
  if (n.Form().NumeroNotaDefinido != 0 && !kit::MesmoCodigo(n.Texto("SITUACAO"), "I"))
    colunas = {{"serie", std::string("U")}, {"nota_saida", n.NumeroNota}};
  return [nota, colunas](db::TDatabase& banco) {
    kit::MarcaSituacao(banco, "quelm_mat.nota_saida", "sequencial_nota_saida", nota, colunas);
  };
}

// Everything ImprimeNotas needs to know of this form, built once at the first call. In the query
// the outer join keeps orders without a carrier, which print 'O PROPRIO', whereas the load is
// joined plainly, so an order without one gives no invoice. Freight type C becomes 1 and every
// other value 2. The sort falls back on the key when numbers are equal or missing, which fixes the
// order of the invoices.
const TFormulario& FormularioKelvorin() {
  static const TFormulario formularioKelvorin{
      .Variante = kit::Variante(TVariante::Kelvorin),
      .Relatorio = &TF_Nota_Faturada::RDprint2,
      .Setup = true,
      .Pagina =
          [](prn::TRDprint& rd) {
            rd.TamanhoQteLinhas = 66;
            rd.FonteTamanhoPadrao = prn::S17cpp;
            // The rightmost field is the ICMS rate, five characters from column 132, so it ends on
            // 136. A wider setting of the host is kept.
            if (rd.TamanhoQteColunas < 136) rd.TamanhoQteColunas = 136;
          },
      .Selecao = TSelecao::NotasSelecionadas,
      .Consulta =
          {"SELECT NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA,",
           "       NOTA_SAIDA.NOTA_SAIDA, NOTA_SAIDA.SITUACAO, PEDIDO.CODIGO_EMPRESA, PEDIDO.SEQUENCIAL_PEDIDO,",
           "       NOTA_SAIDA.DATA_SAIDA, NOTA_SAIDA.DATA_EMISSAO, NOTA_SAIDA.TOTAL_PRODUTOS, NOTA_SAIDA.VALOR_TOTAL,",
           "       NOTA_SAIDA.OBSERVACOES, NOTA_SAIDA.DESCONTO, NOTA_SAIDA.FRETE, NOTA_SAIDA.DESPESAS_ACESSORIAS,",
           "       NOTA_SAIDA.OBSERVACOES_CORPO, NOTA_SAIDA.OBSERVACOES_ADICIONAIS, NOTA_SAIDA.QUANTIDADE_VOLUMES,",
           "       NOTA_SAIDA.ESPECIE_VOLUMES, NOTA_SAIDA.MARCA, DECODE(NOTA_SAIDA.TIPO_FRETE, 'C','1','2') "
           "TIPO_FRETE,",
           "       NOTA_SAIDA.PESO_BRUTO, NOTA_SAIDA.PESO_LIQUIDO,",
           "       CLIENTE.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, CLIENTE.ENDERECO ||' '|| CLIENTE.NUMERO "
           "ENDERECO_CLIENTE,",
           "       CLIENTE.BAIRRO BAIRRO_CLIENTE, TRANSLATE(CLIENTE.CGC, '0123456789.-/', '0123456789') CGC_CLIENTE,",
           "       CLIENTE.INSCRICAO_ESTADUAL INSCRICAO_ESTADUAL_CLIENTE, CLIENTE.FONE FONE_CLIENTE,",
           "       CLIENTE.CIDADE CIDADE_CLIENTE, CLIENTE.CEP CEP_CLIENTE, CLIENTE.TIPO_PESSOA, CLIENTE.UF UF_CLIENTE,",
           "       CLIENTE.SUFRAMA, TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA,",
           "       (CASE WHEN (TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA IS NULL) THEN 'O PROPRIO'"
           " ELSE TRANSPORTADORA.RAZAO_SOCIAL END) RAZAO_SOCIAL_TRANSPORTADORA,",
           "       TRANSPORTADORA.ENDERECO ||' '|| TRANSPORTADORA.NUMERO ENDERECO_TRANSPORTADORA,",
           "       TRANSPORTADORA.BAIRRO BAIRRO_TRANSPORTADORA, TRANSPORTADORA.CIDADE CIDADE_TRANSPORTADORA,",
           "       TRANSPORTADORA.UF UF_TRANSPORTADORA, TRANSPORTADORA.CGC CGC_TRANSPORTADORA,",
           "       TRANSPORTADORA.INSCRICAO_ESTADUAL INSCRICAO_ESTADUAL_TRANSP,",
           "       PEDIDO.PEDIDO_CLIENTE, PEDIDO.OBSERVACAO_NOTA, PEDIDO.DESCONTO_ESPECIAL, ROMANEIO.PLACA_VEICULO,",
           "       QUELM_VEN.CODIGO_NATUREZA(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) CODIGO_NATUREZA_OPERACAO,",
           "       QUELM_VEN.DESCRICAO_NATUREZA(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) DESCRICAO_NATUREZA_OPERACAO,",
           "       QUELM_FIS.ALIQUOTA_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) ALIQUOTA_ICMS,",
           "       QUELM_FIS.BASE_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) BASE_ICMS,",
           "       QUELM_FIS.VALOR_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) IMPOSTO_ICMS,",
           "       QUELM_FIS.VALOR_IPI(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) VALOR_TOTAL_IPI",
           "  FROM QUELM_MAT.NOTA_SAIDA, QUELM_FIN.CLIENTE, QUELM_VEN.TRANSPORTADORA, QUELM_VEN.PEDIDO,",
           "       QUELM_VEN.ROMANEIO",
           " WHERE CLIENTE.CODIGO_CLIENTE = NOTA_SAIDA.CODIGO_CLIENTE",
           "   AND PEDIDO.SEQUENCIAL_PEDIDO = NOTA_SAIDA.SEQUENCIAL_PEDIDO",
           "   AND TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA (+) = PEDIDO.SEQUENCIAL_TRANSPORTADORA",
           "   AND ROMANEIO.SEQUENCIAL_ROMANEIO = PEDIDO.SEQUENCIAL_ROMANEIO"},
      .ChaveSelecao = "NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA",
      // one row per invoice, however many of its load items are of kind GE or EX
      .Restricao = {"   AND EXISTS (SELECT 1 FROM QUELM_VEN.ITEM_ROMANEIO",
                    "                WHERE ITEM_ROMANEIO.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO",
                    "                  AND ITEM_ROMANEIO.SEQUENCIAL_NOTA_SAIDA = NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA",
                    "                  AND ITEM_ROMANEIO.TIPO_ITEM IN ('GE','EX'))"},
      .Ordem = " ORDER BY NOTA_SAIDA.NOTA_SAIDA, NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA",
      .Numeracao = TNumeracao::Contador,
      .Imprime = Imprime,
      .Marca = Marca,
  };
  return formularioKelvorin;
}

}  // namespace

// ImprimeNotas drives the run and calls back into Imprime and Marca above through the record.
void impressao_nota_saida_kelvorin(TF_Nota_Faturada** Form) { ImprimeNotas(Form, FormularioKelvorin()); }
