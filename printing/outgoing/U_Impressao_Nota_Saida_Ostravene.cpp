// The Ostravene outgoing-invoice form: header and client block, the items
// from line 23, the observations wrapped at 61 from the line the item count
// gives, totals, carrier, the tax area and the stub.
#include "printing/outgoing/U_Impressao_Nota_Saida_Ostravene.h"

#include <string>

#include "framework/U_Rotinas.h"
#include "host/U_Nota_Faturada.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/moeda.h"
#include "printing/kit/textos.h"
#include "printing/outgoing/U_Nota_Saida_Formularios.h"

namespace {

using namespace saida::formularios;
using kit::Coluna;
using kit::Fatia;
using kit::Fixo;
using kit::Numero;

// Names the layouts of this form, here just one, so each cell below carries a single position;
// Quantidade stands last and therefore equals the number of layouts, 1.
enum class TVariante { Ostravene, Quantidade };
using TCelula = kit::TCelulas<TVariante>;

// In these masks the comma marks thousands and the point marks decimals, while the fixed cells
// further down spell their zero as it appears on paper, "0,00".
const char* const kValor = "###,###,##0.00";
const char* const kImposto = "#,###,##0.00";

// Reads a column of the host's parameter query as a number; a null counts as 0, so a switch that
// was left unset behaves as turned off.
double Parametro(const TNotaFormulario& n, const char* coluna) {
  return rtl::VarToFloatDef(n.Form().Q_Parametros->FieldByName(coluna)->Value(), 0);
}
double Frete(const TNotaFormulario& n) { return n.Numero("FRETE"); }
// The freight's ICMS rate as a percentage, taken from the host's freight query and not from the
// invoice row; null gives 0 and so no freight tax.
double AliquotaFrete(const TNotaFormulario& n) {
  return rtl::VarToFloatDef(n.Form().Q_Frete->FieldByName("ALIQUOTA_ICMS")->Value(), 0);
}

// Built on the first call and kept for the whole run, so no cell may hold on to an invoice: the
// lambdas get the one being printed as n. Each row is a source, a format and a position given as
// line and column.
const auto& CelulasCabecalho() {
  static const TCelula celulas[] = {
      {Fixo("XX"), {}, {{2, 61}}},
      {Calculo([](const TNotaFormulario& n) { return rtl::Variant(n.NumeroNota); }), Numero("000000"), {{2, 88}}},
      {Coluna("DESCRICAO_NATUREZA_OPERACAO"), Fatia(1, 28), {{7, 2}}},
      {Coluna("CODIGO_NATUREZA_OPERACAO"), {}, {{7, 31}}},
      {Coluna("NOME_ENTIDADE_CLIENTE"), {}, {{10, 2}}},
      {Calculo([](const TNotaFormulario& n) {
         // The flag is true for person type "J" and picks how CGC_CLIENTE is sliced, so the type
         // and the number must come from the same invoice.
         return rtl::Variant(DocumentoFatiado(kit::MesmoCodigo(n.Texto("TIPO_PESSOA"), "J"), n.Texto("CGC_CLIENTE")));
       }),
       {},
       {{10, 62}}},
      {Coluna("DATA_EMISSAO"), {}, {{10, 86}}},
      {Coluna("ENDERECO_CLIENTE"), {}, {{12, 2}}},
      {Coluna("BAIRRO_CLIENTE"), {}, {{12, 53}}},
      {Coluna("CEP_CLIENTE"), {}, {{12, 73}}},
      {Coluna("DATA_SAIDA"), {}, {{12, 86}}},
      {Coluna("CIDADE_CLIENTE"), {}, {{14, 2}}},
      {Coluna("FONE_CLIENTE"), {}, {{14, 37}}},
      {Coluna("UF_CLIENTE"), {}, {{14, 57}}},
      {Calculo([](const TNotaFormulario& n) {
         // The state registration is formatted by a database function from the number, the person
         // type and the state, which costs one query for each header printed.
         return ValorConsulta(n,
                              {"Select quelm.formata_rg_inscricao(:inscricao, :tipo_pessoa, :uf ) "
                               "INSCRICAO_ESTADUAL_CLIENTE From DUAL "},
                              {{"inscricao", n.Texto("INSCRICAO_ESTADUAL_CLIENTE")},
                               {"tipo_pessoa", n.Texto("TIPO_PESSOA")},
                               {"uf", n.Texto("UF_CLIENTE")}});
       }),
       {},
       {{14, 62}}},
      {Calculo([](const TNotaFormulario& n) {
         // The seal text needs the parameter to be exactly 1; otherwise the cell yields an empty
         // Variant and SELO_FISCAL is not read.
         if (Parametro(n, "UTILIZA_SELO_FISCAL") != 1) return rtl::Variant();
         return rtl::Variant("ESTA NF ACOMPANHA SELO FISCAL N. " + n.Texto("SELO_FISCAL"));
       }),
       {},
       {{15, 10}}},
  };
  return celulas;
}

const auto& CelulasItem() {
  static const TCelula celulas[] = {
      {Coluna("CODIGO_PRODUTO"), Numero("#####", 5), {{0, 1}}},
      {Coluna("DESCRICAO"), Fatia(1, 40), {{0, 7}}},
      {Coluna("CODIGO_SITUACAO_TRIBUTARIA"), {}, {{0, 51}}},
      {Coluna("CODIGO_UNIDADE_MEDIDA"), Fatia(1, 3), {{0, 55}}},
      {Coluna("QUANTIDADE"), Numero("00#.###", 7), {{0, 57}}},
      {Coluna("PESO_LIQUIDO"), Numero("#####.00", 6), {{0, 65}}},
      {Coluna("VALOR_UNITARIO"), Numero("###,##0.00", 8), {{0, 72}}},
      {Coluna("TOTAL_ITEM"), Numero(kValor, 10), {{0, 83}}},
      {Coluna("ALIQUOTA_ICMS"), Numero("#0"), {{0, 94}}},
  };
  return celulas;
}

// Positions here are absolute, on the lower part of the page. The freight, volume and weight cells
// read other queries of the host besides the invoice row, so those must be on the right invoice
// before this table is printed.
const auto& CelulasTotais() {
  static const TCelula celulas[] = {
      {Coluna("OBSERVACOES"), {}, {{38, 40}}},
      {Coluna("BASE_ICMS"), Numero(kValor, 0, kit::TAlinhamento::Nenhum), {{40, 14}}},
      {Coluna("IMPOSTO_ICMS"), Numero(kValor, 0, kit::TAlinhamento::Nenhum), {{40, 30}}},
      {Fixo("0,00"), {}, {{40, 55}}},
      {Fixo("0,00"), {}, {{40, 70}}},
      {Coluna("TOTAL_PRODUTOS"), Numero(kValor, 0, kit::TAlinhamento::Nenhum), {{40, 82}}},
      {Calculo([](const TNotaFormulario& n) {
         // Freight becomes 0 only when the parameter is 0 and the freight type is not 1. With a
         // freight of 50.00 and the parameter at 0, type 2 prints zero and type 1 prints 50.00;
         // with the parameter at 1 the type does not matter.
         const bool semFrete = Parametro(n, "IMPRIME_FRETE_NOTA") == 0 &&
                               rtl::VarToFloatDef(n.Form().Q_Frete->FieldByName("TIPO_FRETE")->Value(), 0) != 1;
         return rtl::Variant(semFrete ? 0.0 : Frete(n));
       }),
       Numero(kValor, 0, kit::TAlinhamento::Nenhum),
       {{42, 14}}},
      {Fixo("0,00"), {}, {{42, 30}}},
      {Coluna("DESPESAS_ACESSORIAS"), Numero(kValor, 0, kit::TAlinhamento::Nenhum), {{42, 55}}},
      {Coluna("VALOR_TOTAL_IPI"), Numero(kValor, 0, kit::TAlinhamento::Nenhum), {{42, 70}}},
      {Coluna("VALOR_TOTAL"), Numero(kValor, 0, kit::TAlinhamento::Nenhum), {{42, 82}}},
      {Coluna("RAZAO_SOCIAL_TRANSPORTADORA"), {}, {{45, 2}}},
      {Coluna("TIPO_FRETE"), {}, {{45, 57}}},
      {Coluna("PLACA_VEICULO"), {}, {{45, 59}}},
      {Coluna("CGC_TRANSPORTADORA"), {}, {{45, 75}}},
      {Coluna("ENDERECO_TRANSPORTADORA"), {}, {{47, 2}}},
      {Coluna("CIDADE_TRANSPORTADORA"), {}, {{47, 48}}},
      {Coluna("UF_TRANSPORTADORA"), {}, {{47, 70}}},
      {Coluna("INSCRICAO_ESTADUAL_TRANSP"), {}, {{47, 75}}},
      {Coluna("QUANTIDADE_VOLUMES"), {}, {{49, 10}}},
      {Calculo([](const TNotaFormulario& n) {
         // Cells receive a const form while UltimoItem is called with a mutable one, hence the
         // cast.
         TNotaFormulario& m = const_cast<TNotaFormulario&>(n);
         // The last item's quantity decides: up to 1, or null, prints the invoice's own volume
         // kind, and anything above 1 prints "DIVERSOS".
         return rtl::VarToFloatDef(UltimoItem(m, "QUANTIDADE"), 0) <= 1 ? n.Valor("ESPECIE_VOLUMES")
                                                                        : rtl::Variant("DIVERSOS");
       }),
       {},
       {{49, 20}}},
      {Coluna("PESO_BRUTO"), Numero("###.000", 0, kit::TAlinhamento::Nenhum), {{49, 67}}},
      {Calculo([](const TNotaFormulario& n) { return n.Form().Q_PesoNota->FieldByName("PESO_LIQUIDO")->Value(); }),
       Numero("###.000", 0, kit::TAlinhamento::Nenhum),
       {{49, 84}}},
      {Calculo([](const TNotaFormulario& n) { return rtl::Variant("Pedido No. - " + n.Texto("NUMERO_PEDIDO")); }),
       {},
       {{51, 20}}},
      {Calculo([](const TNotaFormulario& n) { return rtl::Variant(n.NumeroNota); }), Numero("000000"), {{61, 86}}},
      {Coluna("NOME_CLIENTE"), {}, {{63, 20}}},
      {Calculo([](const TNotaFormulario& n) {
         // The mask is applied here because the "R$ " prefix makes the value a text, which a
         // number format on the cell could no longer handle.
         return rtl::Variant("R$ " + rtl::FormatFloat(kValor, n.Numero("VALOR_TOTAL")));
       }),
       {},
       {{63, 75}}},
  };
  return celulas;
}

// Pads to 12 characters, the full width of the mask, so amounts line up on the right: 150 becomes
// "150.00" with six blanks before it.
std::string Imposto(rtl::Currency valor) { return JustificaDireita(rtl::FormatFloat(kImposto, valor), 12); }
// Converts to Currency first, which leads to the overload above and keeps a single place for the
// mask and the width.
std::string Imposto(double valor) { return Imposto(kit::Moeda(valor)); }

// The first observation line by the item count (ten rows fill lines 23-32).
int LinhaObservacoes(int itens) {
  if (itens < 10) return 34;
  if (itens == 10) return 33;
  return itens <= 12 ? 35 : 36;
}

// Prints the invoice's own body text first and then each row of the observations query. Both share
// n.Linha as the running line, so every text continues right under the one before it.
void Observacoes(TNotaFormulario& n, int itens) {
  n.Linha = LinhaObservacoes(itens);
  db::TQuery& obs = AbreObservacoes(n);
  auto imprime = [&n](const std::string& texto) {
    // The stored line breaks are joined away before wrapping, so only the 61-character width
    // decides where a line ends; a text of 130 characters takes at least three lines.
    for (const std::string& l : kit::QuebraPalavras(JuntaLinhas(texto), 61, true)) n.Imprime(n.Linha++, 11, l);
  };
  if (!n.Nulo("OBSERVACOES_CORPO")) imprime(n.Texto("OBSERVACOES_CORPO"));
  for (obs.First(); !obs.Eof(); obs.Next()) imprime(obs.FieldByName("OBSERVACAO")->AsString());
}

// Picks the tax area by PERCENTUAL_BASE: 0 prints the summary by operation, and a positive value
// prints the transport service block if freight is to be shown. In the remaining cases the area
// stays blank.
void AreaImposto(TNotaFormulario& n) {
  const double base = Parametro(n, "PERCENTUAL_BASE");
  const bool frete = Parametro(n, "IMPRIME_FRETE_NOTA") == 1;
  const double valorFrete = Frete(n);
  // Worked out once and used both for the deduction in the rows and for the freight line, so the
  // two agree: a freight of 200.00 at 12 percent gives 24.00.
  const rtl::Currency icmsFrete = kit::Percentual(valorFrete, AliquotaFrete(n));
  if (base == 0) {
    n.Imprime(52, 2, "Nat Op Base Calc ICMS  Valor do ICMS Aliq");
    db::TQuery& r = *n.Form().Q_Resumo;
    // The query belongs to the host and is used again for the next invoice, so it is closed before
    // the new key is set; otherwise the old rows would remain.
    r.Close();
    r.ParamByName("Sequencial_nota_saida")->SetAsFloat(n.Numero("SEQUENCIAL_NOTA_SAIDA"));
    r.Open();
    // Starts on the heading's own line and is raised before each row, so the first row lands on
    // 53.
    int linha = 52;
    for (; !r.Eof(); r.Next()) {
      ++linha;
      auto v = [&r](const char* c) { return r.FieldByName(c)->AsFloat(); };
      n.Imprime(linha, 2, JustificaDireita(r.FieldByName("CODIGO_NATUREZA_OPERACAO")->AsString(), 7));
      // With freight shown, its share comes off the row and is printed on a line of its own. A
      // base of 1000.00 with tax of 120.00, and a freight of 200.00 at 12 percent, prints 800.00
      // and 96.00. The columns differ to make room for the observation.
      if (!frete) {
        n.Imprime(linha, 10, Imposto(v("BASE_CALCULO")));
        n.Imprime(linha, 25, Imposto(v("IMPOSTO_DEBITADO")));
        n.Imprime(linha, 39, rtl::FormatFloat("##0.00", v("ALIQUOTA")));
      } else {
        // Both sides become Currency before the subtraction, so the difference is exact to the
        // cent and free of binary fractions.
        n.Imprime(linha, 11, Imposto(kit::Moeda(v("BASE_CALCULO")) - kit::Moeda(valorFrete)));
        n.Imprime(linha, 24, JustificaEsquerda(r.FieldByName("OBSERVACAO")->AsString(), 22));
        n.Imprime(linha, 49, Imposto(kit::Moeda(v("IMPOSTO_DEBITADO")) - icmsFrete));
        n.Imprime(linha, 66, rtl::FormatFloat("##0.00", v("ALIQUOTA")));
      }
    }
    if (frete) {
      ++linha;
      n.Imprime(linha, 2, "Base de Cálculo do Frete: ");
      n.Imprime(linha, 31, Imposto(valorFrete));
      n.Imprime(linha, 57, "ICMS Frete: ");
      n.Imprime(linha, 66, Imposto(icmsFrete));
    }
  } else if (base > 0 && frete) {
    // the tax on the exact base, each rounded once where printed
    const kit::TValorExato retencao = kit::TValorExato(valorFrete) * base / 100;
    // With a freight of 200.00, a base of 80 percent and a rate of 12, the three amounts are
    // 200.00, 160.00 and 19.20.
    n.Imprime(52, 2, "SERVICO DE TRANSPORTE(CONV.ICMS No 25/90 CLAUSULA 2a)");
    n.Imprime(53, 5, "VALOR DA PRESTACAO R$        " + Imposto(valorFrete));
    n.Imprime(54, 5, "BASE DE CALCULO    R$        " + Imposto(retencao.Centavos()));
    n.Imprime(55, 5, "ICMS A SER RETIDO  R$        " + Imposto((retencao * AliquotaFrete(n) / 100).Centavos()));
  }
}

// The item count ties the steps together: it places each row and then the observations, so the
// items must be printed first.
void Imprime(TNotaFormulario& n) {
  n.Celulas(CelulasCabecalho());
  db::TQuery& itens = AbreItens(n, {"METODO_J"});
  int quantos = 0;
  for (itens.First(); !itens.Eof(); itens.Next(), ++quantos) n.Celulas(CelulasItem(), &itens, 23 + quantos);
  Observacoes(n, quantos);
  // The totals and the tax area read the parameters, the freight and the weight, so these calls
  // have to come before both.
  AbreParametros(n);
  AbreFretePeso(n);
  n.Celulas(CelulasTotais());
  AreaImposto(n);
}

// Printed with its number, series '1', the order's print date, the titles
// (advances kept) and the company's last number.
kit::TMarcacoes::TMarca Marca(const TNotaFormulario& n) {
  // The values are copied out of the form here, and the returned function needs nothing but the
  // database, so it stays correct if the form has moved on to another invoice.
  const kit::TNotaImpressa nota{.SequencialNotaSaida = n.Numero("SEQUENCIAL_NOTA_SAIDA"),
                                .SequencialPedido = n.Numero("SEQUENCIAL_PEDIDO"),
                                .Empresa = n.Numero("CODIGO_EMPRESA"),
                                .Nota = n.NumeroNota,
                                .Serie = "1",
                                .SemAdiantamento = true};
  return [nota](db::TDatabase& banco) { kit::MarcaNotaSaida(banco, nota); };
}

// The description that drives ImprimeNotas: the page setup, the numbering mode and the two
// callbacks, Imprime for the page and Marca for the database.
const TFormulario& FormularioOstravene() {
  static const TFormulario formularioOstravene{
      .Variante = kit::Variante(TVariante::Ostravene),
      .Relatorio = &TF_Nota_Faturada::RDprint,
      .Dialogo = true,
      .Pagina =
          [](prn::TRDprint& rd) {
            rd.TamanhoQteLinhas = 66;
            rd.TamanhoQteColunas = 166;
            rd.FonteTamanhoPadrao = prn::S12cpp;
          },
      .UmaEmpresa = true,
      .Numeracao = TNumeracao::Sequencia,
      .Imprime = Imprime,
      .Marca = Marca,
  };
  return formularioOstravene;
}

}  // namespace

void impressao_nota_saida_ostravene(TF_Nota_Faturada** Form) { ImprimeNotas(Form, FormularioOstravene()); }
