// The Mervaso outgoing-invoice form: header and client block, the items
// from line 28 in the column set of the company's IPI setting, the discount
// block, observations, totals, carrier, the tax area, the closing lines and
// the stub.
#include "printing/outgoing/U_Impressao_Nota_Saida_Mervaso.h"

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

// The column sets: with the IPI columns (IMPRIME_IPI_NOTA 1) or without.
enum class TVariante { ComIpi, SemIpi, Quantidade };
using TCelula = kit::TCelulas<TVariante>;

// The totals use this mask with kSolto and width 0, so their text starts at the given column
// instead of being aligned to its right edge.
const char* const kValor = "###,###,##0.00";
// Exactly 12 characters at 9,999,999.99, the width to which Imposto pads.
const char* const kImposto = "#,###,##0.00";
constexpr auto kSolto = kit::TAlinhamento::Nenhum;

// A null setting reads as 0. The switches are compared with 1 and are then off, while a null
// PERCENTUAL_BASE leads AreaImposto into its table of product taxes.
double Parametro(const TNotaFormulario& n, const char* coluna) {
  return rtl::VarToFloatDef(n.Form().Q_Parametros->FieldByName(coluna)->Value(), 0);
}
double Frete(const TNotaFormulario& n) { return n.Numero("FRETE"); }
// Reads the current row of Q_Frete, so it is used only in AreaImposto, which Imprime calls after
// AbreFretePeso.
double AliquotaFrete(const TNotaFormulario& n) {
  return rtl::VarToFloatDef(n.Form().Q_Frete->FieldByName("ALIQUOTA_ICMS")->Value(), 0);
}
// The category is truncated before the comparison, so 1.9 would still count as 1. It decides
// whether the freight shows in the totals and whether AreaImposto prints a freight line.
bool Serosa(const TNotaFormulario& n) { return rtl::Trunc(n.Numero("CATEGORIA_SEROSA")) == 1; }
// Depends on the company of the invoice, not on the client. It lifts the suppression of own ICMS
// in SemIcmsProprio and adds the legal text in Fechamento.
bool Soap(const TNotaFormulario& n) {
  return kit::MesmoCodigo(RamoAtividadeEmpresa(n.Numero("CODIGO_EMPRESA")), "SOAP");
}
// ICMS substitution of a company that is not "SOAP": no own ICMS printed.
bool SemIcmsProprio(const TNotaFormulario& n) { return n.Numero("BASE_ICMS_SUBSTITUICAO") > 0 && !Soap(n); }

// Hands over the bare number; the mask "000000" in its two cells pads it, so 123 prints as 000123.
kit::TFonte NumeroNota() {
  return Calculo([](const TNotaFormulario& n) { return rtl::Variant(n.NumeroNota); });
}

// Each cell has two positions, the first for ComIpi and the second for SemIpi, in the order of the
// enum. In this block they are equal; they must still both be given, because n.Variante picks one
// of them.
const auto& CelulasCabecalho() {
  static const TCelula celulas[] = {
      {Calculo([](const TNotaFormulario& n) {
         // Settings 1 and 3 both print the mark; with any other value the cell gets an empty
         // Variant instead of a text.
         const double tipo = Parametro(n, "IMPRIME_TIPO_NOTA");
         return tipo == 1 || tipo == 3 ? rtl::Variant("XX") : rtl::Variant();
       }),
       {},
       {{8, 105}, {8, 105}}},
      {NumeroNota(), Numero("000000"), {{7, 148, prn::Expandido}, {7, 148, prn::Expandido}}},
      {Coluna("DESCRICAO_NATUREZA_OPERACAO"), Fatia(1, 40), {{14, 5, prn::Comprimir17}, {14, 5, prn::Comprimir17}}},
      {Coluna("CODIGO_NATUREZA_OPERACAO"), {}, {{14, 48}, {14, 48}}},
      {Coluna("NOME_CLIENTE"), {}, {{17, 5}, {17, 5}}},
      {Calculo([](const TNotaFormulario& n) {
         return rtl::Variant(DocumentoFatiado(kit::MesmoCodigo(n.Texto("TIPO_PESSOA"), "J"), n.Texto("CGC_CLIENTE")));
       }),
       {},
       {{17, 115}, {17, 115}}},
      {Coluna("DATA_EMISSAO"), {}, {{17, 150}, {17, 150}}},
      {Coluna("ENDERECO_CLIENTE"), {}, {{19, 5}, {19, 5}}},
      {Coluna("BAIRRO_CLIENTE"), {}, {{19, 85}, {19, 85}}},
      {Coluna("CEP_CLIENTE"), {}, {{19, 128}, {19, 128}}},
      {Coluna("DATA_SAIDA"), {}, {{19, 150}, {19, 150}}},
      {Coluna("CIDADE_CLIENTE"), {}, {{21, 5}, {21, 5}}},
      {Coluna("FONE_CLIENTE"), {}, {{21, 70}, {21, 70}}},
      {Coluna("UF_CLIENTE"), {}, {{21, 98}, {21, 98}}},
      {Calculo([](const TNotaFormulario& n) {
         // Only a client of type "J" shows its state registration; for the others the column is
         // ignored and ISENTO is printed.
         return kit::MesmoCodigo(n.Texto("TIPO_PESSOA"), "J") ? n.Valor("INSCRICAO_ESTADUAL_CLIENTE")
                                                              : rtl::Variant("ISENTO");
       }),
       {},
       {{21, 120}, {21, 120}}},
      {Calculo([](const TNotaFormulario& n) {
         // The whole sentence depends on the setting, so the seal number is not looked at when
         // seals are not in use.
         if (Parametro(n, "UTILIZA_SELO_FISCAL") != 1) return rtl::Variant();
         return rtl::Variant("ESTA NF ACOMPANHA SELO FISCAL N. " + n.Texto("SELO_FISCAL"));
       }),
       {},
       {{24, 9}, {24, 9}}},
      {Fixo("NCM"), {}, {{26, 65}, {26, 65}}},
  };
  return celulas;
}

const auto& CelulasItem() {
  static const TCelula celulas[] = {
      {Coluna("CODIGO_PRODUTO"), Numero("#######", 7), {{0, 5}, {0, 5}}},
      {Coluna("DESCRICAO"), Fatia(1, 40), {{0, 15}, {0, 15}}},
      {Coluna("CODIGO_NCM"), kit::Alinhado(kit::TAlinhamento::AlinhaDireita, 8), {{0, 60}, {0, 60}}},
      {Coluna("PESO_LIQUIDO"), Numero("#,###,###.000", 12), {{0, 70}, {0, 77}}},
      {Coluna("CODIGO_SITUACAO_TRIBUTARIA"), {}, {{0, 86}, {0, 92}}},
      {Coluna("CODIGO_UNIDADE_MEDIDA"), Fatia(1, 3), {{0, 92}, {0, 97}}},
      {Coluna("QUANTIDADE"), Numero("00#.###", 7), {{0, 95}, {0, 105}}},
      {Coluna("VALOR_UNITARIO"), Numero(kValor, 10), {{0, 103}, {0, 121}}},
      {Coluna("TOTAL_ITEM"), Numero(kValor, 10), {{0, 127}, {0, 147}}},
      {Coluna("ALIQUOTA_ICMS"), Numero("##0.00", 0, kSolto), {{0, 142}, {0, 159}}},
      {Coluna("ALIQUOTA_IPI"), Numero("##0.00", 0, kSolto), {{0, 148}, kit::Fora}},
      {Coluna("VALOR_IPI"), Numero("##0.00", 8, kit::TAlinhamento::JustificaDireita), {{0, 154}, kit::Fora}},
  };
  return celulas;
}

// Absolute lines, printed after the items and observations. The net weight cell reads Q_PesoNota,
// so AbreFretePeso has to come before this block.
const auto& CelulasTotais() {
  static const TCelula celulas[] = {
      {Coluna("OBSERVACOES"), {}, {{43, 45}, {43, 45}}},
      {Calculo([](const TNotaFormulario& n) { return SemIcmsProprio(n) ? rtl::Variant(0.0) : n.Valor("BASE_ICMS"); }),
       Numero(kValor, 0, kSolto),
       {{45, 26}, {45, 26}}},
      {Calculo([](const TNotaFormulario& n) {
         // The tax has one more condition than its base: unless DESTACA_ICMS is 1 it prints as
         // zero even where the base beside it is shown.
         if (SemIcmsProprio(n) || n.Numero("DESTACA_ICMS") != 1) return rtl::Variant(0.0);
         return n.Valor("IMPOSTO_ICMS");
       }),
       Numero(kValor, 0, kSolto),
       {{45, 60}, {45, 60}}},
      {Coluna("BASE_ICMS_SUBSTITUICAO"), Numero(kValor, 0, kSolto), {{45, 85}, {45, 85}}},
      {Coluna("IMPOSTO_ICMS_SUBSTITUICAO"), Numero(kValor, 0, kSolto), {{45, 116}, {45, 120}}},
      {Coluna("TOTAL_PRODUTOS"), Numero(kValor, 0, kSolto), {{45, 148}, {45, 148}}},
      {Calculo([](const TNotaFormulario& n) { return rtl::Variant(Serosa(n) ? Frete(n) : 0.0); }),
       Numero(kValor, 0, kSolto),
       {{47, 26}, {47, 26}}},
      {Fixo("0,00"), {}, {{47, 60}, {47, 60}}},
      {Coluna("DESPESAS_ACESSORIAS"), Numero(kValor, 0, kSolto), {{47, 85}, {47, 85}}},
      {Coluna("VALOR_TOTAL_IPI"), Numero(kValor, 0, kSolto), {{47, 116}, {47, 120}}},
      {Coluna("VALOR_TOTAL"), Numero(kValor, 0, kSolto), {{47, 148}, {47, 148}}},
      {Coluna("RAZAO_SOCIAL_TRANSPORTADORA"), {}, {{50, 9}, {50, 9}}},
      {Coluna("TIPO_FRETE"), {}, {{50, 94}, {50, 94}}},
      {Coluna("PLACA_VEICULO"), {}, {{50, 103, prn::Comprimir12}, {50, 103, prn::Comprimir12}}},
      {Coluna("CGC_TRANSPORTADORA"), {}, {{50, 138}, {50, 138}}},
      {Coluna("ENDERECO_TRANSPORTADORA"), {}, {{52, 9}, {52, 9}}},
      {Coluna("CIDADE_TRANSPORTADORA"), {}, {{52, 79}, {52, 79}}},
      {Coluna("UF_TRANSPORTADORA"), {}, {{52, 124}, {52, 124}}},
      {Coluna("INSCRICAO_ESTADUAL_TRANSP"), {}, {{52, 138}, {52, 138}}},
      {Coluna("QUANTIDADE_VOLUMES"), {}, {{54, 20}, {54, 20}}},
      {Calculo([](const TNotaFormulario& n) {
         // A kind made of blanks counts as missing, hence the Trim before the test.
         return rtl::Trim(n.Texto("ESPECIE_VOLUMES")).empty() ? rtl::Variant("DIVERSOS") : n.Valor("ESPECIE_VOLUMES");
       }),
       {},
       {{54, 34}, {54, 34}}},
      {Coluna("PESO_BRUTO"), Numero("###.000", 0, kSolto), {{54, 130}, {54, 130}}},
      {Calculo([](const TNotaFormulario& n) {
         // The weight from Q_PesoNota wins when it is above zero; null or zero falls back on the
         // weight stored with the invoice.
         const double peso = rtl::VarToFloatDef(n.Form().Q_PesoNota->FieldByName("PESO_LIQUIDO")->Value(), 0);
         return peso > 0 ? rtl::Variant(peso) : n.Valor("PESO_LIQUIDO");
       }),
       Numero("###.000", 0, kSolto),
       {{54, 152}, {54, 152}}},
      {Calculo([](const TNotaFormulario& n) {
         if (n.Numero("CODIGO_EMPRESA") != 60) return rtl::Variant();
         return rtl::Variant("Pedido No. - " + n.Texto("NUMERO_PEDIDO"));
       }),
       {},
       {{69, 115}, {69, 115}}},
      {NumeroNota(), Numero("000000"), {{68, 107, prn::Expandido}, {68, 107, prn::Expandido}}},
  };
  return celulas;
}

// Ten characters hold amounts up to 999,999.99. The Currency overload below spares a rounded
// amount the way through a double.
std::string Valor10(double v) { return AlinhaDireitaNota(rtl::FormatFloat(kValor, v), 10); }
std::string Valor10(rtl::Currency v) { return AlinhaDireitaNota(rtl::FormatFloat(kValor, v), 10); }
// Pads on the left to 12 characters, so 1234.5 becomes eight characters behind four blanks and the
// tax columns end on the same digit.
std::string Imposto(rtl::Currency v) { return JustificaDireita(rtl::FormatFloat(kImposto, v), 12); }
// A double goes through kit::Moeda first, so both overloads format a Currency.
std::string Imposto(double v) { return Imposto(kit::Moeda(v)); }

// The first line of the discount block by the item count (ten rows fill lines 28-37).
int LinhaDesconto(int itens) {
  if (itens < 10) return 35;
  if (itens == 10) return 38;
  return itens <= 12 ? 36 : 37;
}

// DESCONTO_PROMOCIONAL is a percentage; at zero or below the block is left out. It takes four
// lines from LinhaDesconto. With products of 1000.00 and 5 percent it prints 1000.00, then 50.00,
// and last the VALOR_TOTAL of the invoice, which is read and not worked out from the two lines
// above it.
void Desconto(TNotaFormulario& n, int itens) {
  const double desconto = n.Numero("DESCONTO_PROMOCIONAL");
  if (desconto <= 0) return;
  // The product total comes from the item rows through UltimoItem and not from the invoice, so the
  // items must have been opened first.
  const double produtos = rtl::VarToFloatDef(UltimoItem(n, "TOTAL_PRODUTOS"), 0);
  const int r = LinhaDesconto(itens);
  n.Imprime(r, 121, "SUBTOTAL.........: ");
  n.Imprime(r, 147, Valor10(produtos));
  n.Imprime(r + 1, 121, "DESCONTO (" + rtl::FormatFloat("##0.00", desconto) + "%) :");
  n.Imprime(r + 1, 147, Valor10(kit::Percentual(produtos, desconto)));
  n.Imprime(r + 2, 147, "................. ");
  n.Imprime(r + 3, 121, "VALOR TOTAL......: ");
  n.Imprime(r + 3, 147, Valor10(n.Numero("VALOR_TOTAL")));
}

// Prints the body observations and then the rows of the observation query, one below the other,
// with n.Linha as the running line. More than 12 items move the start from 39 to 41.
void Observacoes(TNotaFormulario& n, int itens) {
  n.Linha = itens <= 12 ? 39 : 41;
  db::TQuery& obs = AbreObservacoes(n);
  auto imprime = [&n](const std::string& texto, int largura) {
    const std::string junto = JuntaLinhas(texto);
    // Three slices at most per text. At width 150 they start at characters 1, 151 and 301, so a
    // text of 400 gives lines of 150, 150 and 100, and anything past 450 is not printed. Empty
    // slices use up no line.
    for (int i = 0; i < 3; ++i) {
      const std::string fatia = rtl::Copy(junto, 1 + i * largura, largura);
      if (!fatia.empty()) n.Imprime(n.Linha++, 9, fatia);
    }
  };
  if (!n.Nulo("OBSERVACOES_CORPO")) imprime(n.Texto("OBSERVACOES_CORPO"), 150);
  // These rows are cut at 139 characters, not 150, so a text of 300 gives slices of 139, 139 and
  // 22.
  for (obs.First(); !obs.Eof(); obs.Next()) imprime(obs.FieldByName("OBSERVACAO")->AsString(), 139);
}

void AreaImposto(TNotaFormulario& n) {
  const double base = Parametro(n, "PERCENTUAL_BASE");
  const bool frete = Parametro(n, "IMPRIME_FRETE_NOTA") == 1;
  const double valorFrete = Frete(n);
  // Tax on the freight at its own rate: 200.00 at 12 percent gives 24.00. The table uses it to
  // split the freight out of the rows.
  const rtl::Currency icmsFrete = kit::Percentual(valorFrete, AliquotaFrete(n));
  if (base == 0) {
    n.Imprime(57, 10, "Nat. Op. Base Calculo dos PRODUTOS   Valor do ICMS PRODUTOS  Aliquota");
    n.Linha = 57;
    db::TQuery& r = *n.Form().Q_Resumo;
    r.Close();
    r.ParamByName("Sequencial_nota_saida")->SetAsFloat(n.Numero("SEQUENCIAL_NOTA_SAIDA"));
    r.Open();
    // The freight gets its own line if the setting asks for it or the category is 1.
    const bool comFrete = frete || Serosa(n);
    // In this case the row amounts are printed whole, since ICMS was not calculated on the freight
    // and there is nothing to take out of them.
    const bool inteiro = n.Numero("CALCULA_ICMS_SOBRE_FRETE") == 0 && Serosa(n);
    for (; !r.Eof(); r.Next()) {
      // Counted up before printing, so the first row lands on 58, below the heading on 57.
      const int l = ++n.Linha;
      auto v = [&r](const char* c) { return r.FieldByName(c)->AsFloat(); };
      n.Imprime(l, 10, JustificaDireita(r.FieldByName("CODIGO_NATUREZA_OPERACAO")->AsString(), 7));
      // Base and tax must be reduced together. For a row with base 1200.00 and tax 144.00, a
      // freight of 200.00 at 12 percent leaves 1000.00 and 120.00; the freight line below then
      // shows the missing 200.00 and 24.00.
      const bool desconta = comFrete && !inteiro;
      // Both amounts pass through kit::Moeda before the subtraction, so the difference is taken in
      // Currency and not between doubles.
      n.Imprime(l, 19, Imposto(kit::Moeda(v("BASE_CALCULO")) - kit::Moeda(desconta ? valorFrete : 0)));
      n.Imprime(l, 32, JustificaEsquerda(r.FieldByName("OBSERVACAO")->AsString(), 22));
      n.Imprime(l, 57, Imposto(kit::Moeda(v("IMPOSTO_DEBITADO")) - (desconta ? icmsFrete : rtl::Currency())));
      n.Imprime(l, 74, rtl::FormatFloat("##0.00", v("ALIQUOTA")));
    }
    if (comFrete) {
      const int l = ++n.Linha;
      n.Imprime(l, 10, "Base Cálculo FRETE:");
      n.Imprime(l, 30, JustificaDireita(rtl::FormatFloat("##,##0.00", valorFrete), 9));
      n.Imprime(l, 42, "Valor ICMS Frete:");
      n.Imprime(l, 58, JustificaDireita(rtl::FormatFloat("##,##0.00", icmsFrete), 9));
      n.Imprime(l, 67, " Aliq:");
      n.Imprime(l, 74, rtl::FormatFloat("##0.00", AliquotaFrete(n)));
    }
  } else if (base > 0 && frete) {
    n.Imprime(57, 10, "SERVICO DE TRANSPORTE(CONV.ICMS No 25/90 CLAUSULA 2a)");
    n.Imprime(58, 10, "VALOR DA PRESTACAO R$        " + Imposto(valorFrete));
    n.Linha = 59;
    db::TQuery& e = *n.Form().Q_PesquisaEmpresa;
    // Withholding is printed only when the company and the invoice are in different states. Both
    // come from Q_PesquisaEmpresa, which Imprime opens for this invoice. A freight of 1000.00 with
    // a base of 80 percent and a rate of 12 gives 800.00 and 96.00.
    if (e.FieldByName("UF_EMPRESA")->AsString() != e.FieldByName("UF_NOTA")->AsString()) {
      // the tax on the exact base, each rounded once where printed
      const kit::TValorExato retencao = kit::TValorExato(valorFrete) * base / 100;
      n.Imprime(59, 10, "BASE DE CALCULO    R$        " + Imposto(retencao.Centavos()));
      n.Imprime(60, 10, "ICMS A SER RETIDO  R$        " + Imposto((retencao * AliquotaFrete(n) / 100).Centavos()));
      n.Linha = 61;
    }
    // Active is tested first because the fields of a closed query cannot be read; a closed query
    // counts as not "F".
    const bool fob = n.Form().Q_Nota_Fiscal->Active() &&
                     kit::MesmoCodigo(n.Form().Q_Nota_Fiscal->FieldByName("TIPO_FRETE")->AsString(), "F");
    const std::string responsavel = rtl::VarToStr(PegaConfig("responsavel_icms_frete"));
    // For freight type "F", or with no one configured, a blank is printed in place of the name,
    // and the line stays reserved either way.
    n.Imprime(n.Linha, 10, fob || responsavel.empty() ? std::string(" ") : "RESPONSAVEL PELO ICMS - " + responsavel);
  }
}

// Continues below the tax area, counting n.Linha up before each line, so it has to run after
// AreaImposto.
void Fechamento(TNotaFormulario& n) {
  // The sum without grouping always yields one row, even for companies other than 6; the outer
  // condition on imposto_debitado then drops it unless there is tax, so no base comes back for
  // them.
  const rtl::Variant base = ValorConsulta(
      n,
      {"SELECT *", "  FROM(SELECT SUM(base_calculo) base_calculo,",
       "              SUM(t.imposto_debitado) imposto_debitado", "         FROM quelm_mat.nota_saida n,",
       "              quelm_fis.tributacao_saida t", "        WHERE n.sequencial_nota_saida = t.sequencial_nota_saida",
       "          AND t.codigo_tipo_imposto   = 1", "          AND n.codigo_empresa        = 6",
       "          AND n.sequencial_nota_saida = :sequencial_nota_saida", ")WHERE imposto_debitado > 0"},
      {{"sequencial_nota_saida", n.Numero("SEQUENCIAL_NOTA_SAIDA")}});
  // Null and Empty are different states of a Variant, so both are ruled out before the value is
  // formatted.
  if (!base.IsNull() && !base.IsEmpty())
    n.Imprime(++n.Linha, 10, "BASE ICMS(R$ " + rtl::FormatFloat("##,###,##0.00", base.AsFloat()) + ")");
  if (Soap(n)) {
    n.Imprime(++n.Linha, 10, "O DESTINATARIO DEVERA, COM RELACAO AS OPERACOES C/ MERCADORIAS RECEBIDAS");
    n.Imprime(++n.Linha, 10, "COM IMPOSTO RETIDO, ESCRITURAR O DOCUMENTO FISCAL NOS TERMOS DO ARTIGO 278");
    n.Imprime(++n.Linha, 10, "DO RICMS.");
  }
  n.Imprime(++n.Linha, 10, "FAVOR DEVOLVER O CANHOTO CARIMBADO E ASSINADO POR EXTENSO E DATADO.");
  // Three texts share this line. The label takes 13 characters from column 10, which leaves 23 to
  // 32 for the order number; the region has 36 and 37 before the date part starts on 38.
  const int l = ++n.Linha;
  n.Imprime(l, 10, "Pedido No. - " + n.Texto("NUMERO_PEDIDO"));
  n.Imprime(l, 33, " - " + n.Texto("SEQUENCIAL_REGIAO_VENDA"));
  n.Imprime(l, 38, " - " + n.Texto("DATA_PEDIDO"));
}

// Prints one invoice on one page: the items are not carried over. Their count goes on to Desconto
// and Observacoes, which choose their lines by it. The queries are opened between the blocks
// because the totals, the tax area and the closing lines read them.
void Imprime(TNotaFormulario& n) {
  // Must come before the first call of Celulas, as the variant selects the position of each cell.
  // It replaces the SemIpi the form record starts with.
  n.Variante = kit::Variante(Parametro(n, "IMPRIME_IPI_NOTA") == 1 ? TVariante::ComIpi : TVariante::SemIpi);
  n.Celulas(CelulasCabecalho());
  db::TQuery& itens = AbreItens(n, {"METODO_C", "METODO_F"});
  int quantos = 0;
  for (itens.First(); !itens.Eof(); itens.Next(), ++quantos) n.Celulas(CelulasItem(), &itens, 28 + quantos);
  Desconto(n, quantos);
  Observacoes(n, quantos);
  AbreParametros(n);
  AbreFretePeso(n);
  // AreaImposto compares the two states from this query, so it is opened again with the company
  // and key of the current invoice.
  db::TQuery& empresa = *n.Form().Q_PesquisaEmpresa;
  empresa.Close();
  empresa.ParamByName("codigo_empresa")->SetAsFloat(n.Numero("CODIGO_EMPRESA"));
  empresa.ParamByName("sequencial_nota_saida")->SetAsFloat(n.Numero("SEQUENCIAL_NOTA_SAIDA"));
  empresa.Open();
  n.Celulas(CelulasTotais());
  AreaImposto(n);
  Fechamento(n);
}

// Printed with its number, the category's series and kind, the order's
// print date, the titles, the company's last number and the current-account
// documents.
kit::TMarcacoes::TMarca Marca(const TNotaFormulario& n) {
  // All values are copied into nota here, and the returned function captures that copy, so it does
  // not need n any more when it runs.
  const kit::TNotaImpressa nota{.SequencialNotaSaida = n.Numero("SEQUENCIAL_NOTA_SAIDA"),
                                .SequencialPedido = n.Numero("SEQUENCIAL_PEDIDO"),
                                .Empresa = n.Numero("CODIGO_EMPRESA"),
                                .Nota = n.NumeroNota,
                                .Serie = n.Texto("SERIE_CATEGORIA"),
                                .Especie = n.Texto("ESPECIE_CATEGORIA")};
  return [nota](db::TDatabase& banco) {
    // If the invoice was not marked, the current-account documents are left as they are, so they
    // never get a number the invoice did not take.
    if (!kit::MarcaNotaSaida(banco, nota)) return;
    // The condition on documento limits the update to rows that are null or hold another number; a
    // second run with the same number changes nothing.
    kit::Executa(banco,
                 {"update quelm_ven.conta_corrente_entidade ", "   set documento = to_char(:nota) ",
                  " where sequencial_nota_saida = :sequencial_nota_saida ",
                  "   and (documento is null or documento <> to_char(:nota)) "},
                 {{"nota", nota.Nota}, {"sequencial_nota_saida", nota.SequencialNotaSaida}});
  };
}

// The record for ImprimeNotas, built once at the first call. It gives no query of its own, unlike
// a form with a Consulta. SemIpi is only the starting variant, since Imprime sets it anew for each
// invoice.
const TFormulario& FormularioMervaso() {
  static const TFormulario formularioMervaso{
      .Variante = kit::Variante(TVariante::SemIpi),
      .Relatorio = &TF_Nota_Faturada::RDprint,
      .Dialogo = true,
      // no page property: the host's page holds the 69 lines and 164 columns it takes
      .UmaEmpresa = true,
      .Numeracao = TNumeracao::Sequencia,
      .Imprime = Imprime,
      .Marca = Marca,
  };
  return formularioMervaso;
}

}  // namespace

// Hands the host form and the record to ImprimeNotas, which calls Imprime and Marca through it.
void impressao_nota_saida_mervaso(TF_Nota_Faturada** Form) { ImprimeNotas(Form, FormularioMervaso()); }
