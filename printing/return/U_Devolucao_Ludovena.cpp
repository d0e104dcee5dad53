/*
 * Prints customer returns on the old and the new Ludovena form, over as many pages as the items
 * need. ImprimeLudovena fills the layout with this form's own queries and passes it to
 * ImprimeDevolucoes, with Numero and ImprimeDocumento as callbacks. ImprimeDocumento writes the
 * first header itself, lets kit::ImprimeCorpo break the item lines into pages under the rules from
 * Continuacao, and adds observation and totals on the last page. The column aliases in
 * SqlDevolucoesLudovena are the names the cells look up, so the two must change together.
 */
#include "printing/return/U_Devolucao_Ludovena.h"

#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/continuacao.h"
#include "printing/kit/textos.h"
#include "printing/return/U_Devolucao_Moldura.h"

namespace devolucao {

namespace {

using kit::Fora;
using C = kit::TCelulas<TLudovena>;

// Brings a cell source from the general document back to the return, whose Numero it needs; valid
// only for a TDevolucaoImpressa.
const TDevolucaoImpressa& Doc(const kit::TDocumento& d) { return d.Como<TDevolucaoImpressa>(); }

// The number's last six characters.
kit::TFonte NumeroDocumento() {
  return kit::Calculado([](const kit::TDocumento& d) { return rtl::Variant(kit::SeisDigitos(Doc(d).Numero)); });
}
// Turns a function of the current row into a cell source. The function is copied into the lambda
// because the static cell tables outlive this call, and the row is taken from d.Dados at the
// moment of printing.
kit::TFonte Texto(std::function<std::string(const db::TDataSet&)> f) {
  return kit::Calculado([f](const kit::TDocumento& d) { return rtl::Variant(f(*d.Dados)); });
}
std::string Campo(const db::TDataSet& q, const char* nome) { return q.FieldByName(nome)->AsString(); }
// A rate as "12%", a missing one as the percent sign alone.
kit::TFonte Percentual(const char* coluna, const char* mascaraNula) {
  // A stored rate of zero prints "0%", so it stays distinct from a missing one. The lambda keeps
  // only the two pointers, so column and mask must be string literals or live as long as the
  // static tables.
  return kit::Calculado([coluna, mascaraNula](const kit::TDocumento& d) {
    const db::TField* f = d.Dados->FieldByName(coluna);
    return rtl::Variant(f->IsNull() ? rtl::FormatFloat(mascaraNula, 0) : rtl::FormatFloat("0%", f->AsFloat()));
  });
}
// Two overloads: this one formats a number by its mask and then aligns it right, the other aligns
// a text that is already finished, such as the result of Percentual.
kit::TFormato Justificado(const char* mascara, int largura) {
  return kit::Numero(mascara, largura, kit::TAlinhamento::JustificaDireita);
}
kit::TFormato Justificado(int largura) { return kit::Alinhado(kit::TAlinhamento::JustificaDireita, largura); }
const char* const kDinheiro = "###,###,##0.00";

// Old | new.
const auto& CelulasCabecalho() {
  static const C celulas[] = {
      {kit::Fixo("X"), {}, {{3, 112}, {3, 112}}},
      {NumeroDocumento(), {}, {{3, 130}, {3, 130}}},
      {kit::Coluna("DESCRICAO_NATUREZA_OPERACAO"), kit::Fatia(1, 25), {{8, 24}, {8, 24}}},
      {kit::Coluna("CODIGO_NATUREZA_OPERACAO"), {}, {{8, 50}, {8, 50}}},
      {Texto([](const db::TDataSet& q) { return Campo(q, "CODIGO_CLIENTE") + "- " + Campo(q, "RAZAO_SOCIAL_CLIENTE"); }),
       {}, {{11, 24}, {11, 24}}},
      {kit::Coluna("CGC_CLIENTE"), {}, {{11, 101}, {11, 101}}},
      {kit::Coluna("DATA_EMISSAO"), {}, {{11, 126}, {11, 126}}},
      {kit::Coluna("ENDERECO_CLIENTE"), {}, {{13, 24}, {13, 24}}},
      {kit::Coluna("BAIRRO_CLIENTE"), {}, {{13, 81}, {13, 81}}},
      {kit::Coluna("DATA_ENTRADA"), kit::Fatia(1, 10), {{13, 126}, {13, 126}}},
      {kit::Coluna("CIDADE_CLIENTE"), {}, {{15, 24}, {15, 24}}},
      {kit::Coluna("FONE_CLIENTE"), {}, {{15, 75}, {15, 75}}},
      {kit::Coluna("UF_CLIENTE"), {}, {{15, 92}, {15, 92}}},
      {kit::Coluna("INSCRICAO_ESTADUAL_CLIENTE"), {}, {{15, 102}, {15, 102}}},
      {kit::Coluna("DATA_ENTRADA"), kit::Fatia(11, 30), {{15, 126}, {15, 126}}},
  };
  return celulas;
}
const auto& CelulasCepPrimeira() {
  // The first page prints the CEP as the query gives it, at the same place that CelulasCepSeguinte
  // uses on the pages after it.
  static const C celulas[] = {{kit::Coluna("CEP_CLIENTE"), {}, {{13, 109}, {13, 109}}}};
  return celulas;
}
const auto& CelulasCepSeguinte() {
  static const C celulas[] = {
      {Texto([](const db::TDataSet& q) {
         // Puts the hyphen into a CEP of eight plain digits: characters 1 to 5, a hyphen, then
         // three from the sixth, so 12345678 prints as 12345-678.
         const std::string cep = Campo(q, "CEP_CLIENTE");
         return rtl::Copy(cep, 1, 5) + "-" + rtl::Copy(cep, 6, 3);
       }),
       {}, {{13, 109}, {13, 109}}},
  };
  return celulas;
}

const auto& CelulasProduto() {
  static const C celulas[] = {
      {kit::Coluna("CODIGO_PRODUTO"), Justificado("######", 7), {{0, 24}, {0, 24}}},
      {kit::Coluna("DESCRICAO_PRODUTO"), kit::Fatia(1, 25), {{0, 33}, {0, 33}}},
      {kit::Coluna("CODIGO_SITUACAO_TRIBUTARIA"), {}, {{0, 89}, {0, 80}}},
      {kit::Coluna("QUANTIDADE"), Justificado("##0.000#", 10), {{0, 95}, {0, 88}}},
      {kit::Coluna("VALOR_UNITARIO"), Justificado(kDinheiro, 10), {{0, 107}, {0, 96}}},
      {kit::Coluna("VALOR_TOTAL_PRODUTO"), Justificado(kDinheiro, 11), {{0, 122}, {0, 111}}},
      {Percentual("ALIQUOTA_ICMS", "###%"), Justificado(5), {{0, 133}, Fora}},
      {Percentual("ALIQUOTA_ICMS", "##%"), Justificado(3), {Fora, {0, 123}}},
      {Percentual("ALIQUOTA_IPI", "##%"), Justificado(3), {Fora, {0, 127}}},
      {kit::Coluna("VALOR_IPI"), Justificado("###,##0.00", 9), {Fora, {0, 129}}},
  };
  return celulas;
}

const auto& CelulasRodape() {
  // The totals block, printed once on the last page after the items. Both forms use the same
  // positions, but each cell still needs its two entries. Most of these fields have a counterpart
  // in AsteriscosRodape, so a moved field usually has to be moved there too.
  static const C celulas[] = {
      {kit::Coluna("BASE_ICMS"), Justificado(kDinheiro, 15), {{41, 24}, {41, 24}}},
      {kit::Coluna("IMPOSTO_ICMS"), Justificado(kDinheiro, 15), {{41, 41}, {41, 41}}},
      {kit::Fixo("0,00"), {}, {{41, 72}, {41, 72}}},
      {kit::Fixo("0,00"), {}, {{41, 94}, {41, 94}}},
      {kit::Coluna("TOTAL_PRODUTOS"), Justificado(kDinheiro, 21), {{41, 105}, {41, 105}}},
      {kit::Coluna("FRETE"), Justificado(kDinheiro, 15), {{43, 24}, {43, 24}}},
      {kit::Fixo("0,00"), {}, {{43, 52}, {43, 52}}},
      {kit::Fixo("0,00"), {}, {{43, 94}, {43, 94}}},
      {kit::Coluna("VALOR_TOTAL"), Justificado(kDinheiro, 21), {{43, 105}, {43, 105}}},
      {kit::Coluna("RAZAO_SOCIAL_TRANSPORTADORA"), {}, {{46, 24}, {46, 24}}},
      {kit::Coluna("TIPO_FRETE"), {}, {{46, 91}, {46, 91}}},
      {kit::Coluna("UF_TRANSPORTADORA"), {}, {{46, 109}, {46, 109}}},
      {kit::Coluna("CGC_TRANSPORTADORA"), {}, {{46, 114}, {46, 114}}},
      {kit::Coluna("ENDERECO_TRANSPORTADORA"), {}, {{48, 24}, {48, 24}}},
      {kit::Coluna("CIDADE_TRANSPORTADORA"), {}, {{48, 81}, {48, 81}}},
      {kit::Coluna("QUANTIDADE_VOLUMES"), {}, {{50, 30}, {50, 30}}},
      {kit::Coluna("ESPECIE_VOLUMES"), {}, {{50, 46}, {50, 46}}},
      {kit::Coluna("PESO_BRUTO"), Justificado("#,##0.000", 9), {{50, 102}, {50, 102}}},
      {kit::Coluna("PESO_LIQUIDO"), Justificado("#,##0.000", 9), {{50, 119}, {50, 119}}},
  };
  return celulas;
}

// On every page: the fiscal post and the number on the stub.
const auto& CelulasRodapePagina() {
  static const C celulas[] = {
      {Texto([](const db::TDataSet& q) {
         // Looks the company up in the configured map with find, which adds no entry. A company
         // without one still prints the label, with nothing after it.
         const auto& postos = Ajustes().PostoFiscal;
         const auto i = postos.find(q.FieldByName("CODIGO_EMPRESA")->AsInteger());
         return "CODIGO DO POSTO FISCAL: " + (i == postos.end() ? std::string() : i->second);
       }),
       {}, {{53, 78}, {53, 78}}},
      {NumeroDocumento(), {}, {{64, 124}, {64, 124}}},
  };
  return celulas;
}

const auto& AsteriscosRodape() {
  // Stands in the totals fields of a page that is continued, where no totals can be given yet.
  // Continuacao copies the list into its Preenchimentos, so the texts belong to the page break and
  // not to CelulasRodape.
  static const kit::TTextoFixo asteriscosRodape[] = {
      {41, 24, "******"}, {41, 52, "******"}, {41, 72, "******"}, {41, 94, "******"}, {41, 114, "******"},
      {43, 24, "******"}, {43, 52, "******"}, {43, 94, "******"}, {43, 114, "******"},
      {46, 24, "****************"}, {46, 109, "***"}, {46, 114, "********"},
      {48, 24, "****************"}, {48, 81, "*******"}, {48, 114, "*********"},
      {50, 30, "***"}, {50, 46, "*****"}, {50, 64, "DIVERSAS"}, {50, 102, "*******"}, {50, 119, "*******"},
  };
  return asteriscosRodape;
}

// Items 19 to 37 (a continued page: "DE TRANSPORTE" on 19, items from 20),
// the carry on 38. A continued return whose last item fills its page turns
// it too: its last page holds the header, the observation and the totals.
// With an observation (lines 36 to 38) the last page's items end on 35: a
// last item that would pass it goes to a further page.
kit::TContinuacao Continuacao(bool observacao) {
  // The first page's 19 lines run from 19 to 37 (19 + 19 - 1). A continued page has the same 19,
  // but "DE TRANSPORTE" takes the first, which leaves 18 for items, 20 to 37.
  kit::TContinuacao c;
  c.PrimeiraLinha = 19;
  c.Linhas = 19;
  c.PrimeiraLinhaSeguinte = 19;
  c.LinhasSeguinte = 19;
  c.ATransportar = {"A TRANSPORTAR....    ", 32, "##,###,##0.00"};
  c.DeTransporte = {"DE TRANSPORTE .....  ", 32, "###,###,##0.00"};
  c.Condicao = kit::TCondicaoTransporte::TotalNaoZero;
  c.JuntasTransbordam = true;
  c.ReservaUltima = observacao ? 2 : 0;
  c.QuebraCheia = kit::TQuebraCheia::AposUltima;
  c.TransporteComLinha = true;
  c.Preenchimentos.assign(std::begin(AsteriscosRodape()), std::end(AsteriscosRodape()));
  return c;
}

// An item takes a line, and its ICMS rule's observation one more, printed
// below it even past the page's last item line (the carry then one lower).
std::vector<kit::TLinhaCorpo> LinhasCorpo(TDevolucaoImpressa& d) {
  // LinhasItens takes two printing functions and gets the same one for both, as an item looks
  // alike wherever it falls. The line number comes in from the page break, so no position is fixed
  // here.
  const auto produto = [](TDevolucaoImpressa& doc, db::TDataSet& item, int l) {
    doc.Celulas(CelulasProduto(), &item, l);
  };
  std::vector<kit::TLinhaCorpo> itens = LinhasItens(d, produto, produto, 33);
  std::vector<kit::TLinhaCorpo> linhas;
  db::TQuery& q = *d.Itens;
  // i runs alongside the cursor: itens[i] must be the line of the i-th row, so LinhasItens has to
  // return one line per item in query order. Should it return fewer, at() throws instead of
  // pairing an observation with the wrong item.
  std::size_t i = 0;
  for (q.First(); !q.Eof(); q.Next(), ++i) {
    linhas.push_back(std::move(itens.at(i)));
    if (!q.FieldByName("OBSERVACAO")->IsNull()) {
      // The observation becomes a single line cut to 80 characters, and it is captured by value
      // because the cursor will have moved on by the time the line is printed. d is held by
      // reference, so the lines must not outlive the document.
      const std::string texto = rtl::Copy(JuntaLinhas(q.FieldByName("OBSERVACAO")->AsString()), 1, 80);
      // A value of 0.0 keeps the observation out of the carried total, and ComAnterior ties it to
      // its item so that a page break cannot come between them.
      linhas.push_back({.Imprime = [&d, texto](int l) { d.Imprime(l, 33, texto); }, .Valor = 0.0, .ComAnterior = true});
    }
  }
  // Leaves the item query on its first row again for whoever reads it next.
  q.First();
  return linhas;
}

void ImprimeDocumento(TDevolucaoImpressa& d) {
  // The first page's header is written here, before the body; paginas.Cabecalho serves only the
  // pages that follow, which is why it uses the other CEP cells.
  d.Celulas(CelulasCabecalho());
  d.Celulas(CelulasCepPrimeira());
  kit::TPaginasCorpo paginas;
  paginas.Cabecalho = [&d](int) {
    d.Celulas(CelulasCabecalho());
    d.Celulas(CelulasCepSeguinte());
  };
  // Runs for a page that is left behind, so its post and stub number are printed there. The last
  // page gets the same cells from the final line of this function.
  paginas.Continua = [&d](int, int) { d.Celulas(CelulasRodapePagina()); };
  // Cut into at most three pieces of 80 characters before the body is laid out, since whether
  // there is anything to see in them decides how many lines Continuacao reserves on the last page.
  const std::vector<std::string> pecas =
      kit::Fatias(JuntaLinhas(d.Devolucao->FieldByName("OBSERVACAO")->AsString()), 80, 3);
  kit::ImprimeCorpo(d.Report(), Continuacao(Visivel(pecas)), LinhasCorpo(d), paginas);
  for (std::size_t i = 0; i < pecas.size(); ++i) d.Imprime(36 + static_cast<int>(i), 33, pecas[i]);
  d.Celulas(CelulasRodape());
  d.Celulas(CelulasRodapePagina());
}

// A return not printed yet gets the company's next number once; a printed one
// prints its entry invoice's.
double Numero(TDevolucaoImpressa& d) {
  const db::TDataSet& r = *d.Devolucao;
  // Tests SITUACAO_DEVOLUCAO, the return's own state. The query also delivers SITUACAO, which is
  // that of the entry invoice and may differ.
  if (kit::MesmoCodigo(r.FieldByName("SITUACAO_DEVOLUCAO")->AsString(), "I"))
    return r.FieldByName("NOTA_ENTRADA")->AsFloat();
  return NumeraDevolucao(d, true);
}

}  // namespace

// Reads the returns whose keys stand in clausula_in under chave 0, so these must be stored first.
// Carrier, nature of operation and rural property are outer joined: a return without them is still
// printed, with "O PROPRIO" as the carrier. The client is joined plainly, so a return without one
// is not selected. Address and registration come from the rural property where it has them, else
// from the client, and for clients of UF 'EX' the CEP, UF and state registration are left blank.
std::vector<std::string> SqlDevolucoesLudovena() {
  return {
      "SELECT DEVOLUCAO_CLIENTE.ID_DEVOLUCAO_CLIENTE, DEVOLUCAO_CLIENTE.SITUACAO SITUACAO_DEVOLUCAO, ",
      "       DEVOLUCAO_CLIENTE.OBSERVACAO, NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA.USO_INTERNO, ",
      "       NOTA_ENTRADA.NOTA_ENTRADA, NOTA_ENTRADA.CODIGO_EMPRESA, NOTA_ENTRADA.CODIGO_FORNECEDOR, ",
      "       NOTA_ENTRADA.ESPECIE, NOTA_ENTRADA.SERIE, NOTA_ENTRADA.DATA_ENTRADA, NOTA_ENTRADA.DATA_EMISSAO, ",
      "       NOTA_ENTRADA.TOTAL_PRODUTOS, NOTA_ENTRADA.VALOR_TOTAL, NOTA_ENTRADA.DESCONTOS DESCONTO, ",
      "       NOTA_ENTRADA.FRETE, NOTA_ENTRADA.DESPESAS_ACESSORIAS, 0 QUANTIDADE_VOLUMES, ",
      "       NOTA_ENTRADA.ESPECIE_VOLUMES, NOTA_ENTRADA.SITUACAO, ",
      "       DECODE(NOTA_ENTRADA.TIPO_FRETE, 'C', '1', '2') TIPO_FRETE, ",
      "       NOTA_ENTRADA.SEQUENCIAL_LANCAMENTO, NOTA_ENTRADA.PESO_BRUTO, NOTA_ENTRADA.PESO_LIQUIDO, ",
      "       CLIENTE.CODIGO_CLIENTE, CLIENTE.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, CLIENTE.NOME_FANTAZIA, ",
      "       NVL(PROPRIEDADE_RURAL.ENDERECO, CLIENTE.ENDERECO || ' ' || CLIENTE.NUMERO) ENDERECO_CLIENTE, ",
      "       NVL(PROPRIEDADE_RURAL.BAIRRO, CLIENTE.BAIRRO) BAIRRO_CLIENTE, ",
      "       DECODE(CLIENTE.UF, 'EX', '', NVL(PROPRIEDADE_RURAL.INSCRICAO_ESTADUAL, CLIENTE.INSCRICAO_ESTADUAL)) ",
      "       INSCRICAO_ESTADUAL_CLIENTE, ",
      "       NVL(PROPRIEDADE_RURAL.CIDADE, CLIENTE.CIDADE) CIDADE_CLIENTE, ",
      "       DECODE(CLIENTE.UF, 'EX', '', NVL(PROPRIEDADE_RURAL.CEP, CLIENTE.CEP)) CEP_CLIENTE, ",
      "       DECODE(CLIENTE.UF, 'EX', '', NVL(PROPRIEDADE_RURAL.UF, CLIENTE.UF)) UF_CLIENTE, ",
      "       NVL(PROPRIEDADE_RURAL.CNPJ, CLIENTE.CGC) CGC_CLIENTE, ",
      "       NVL(PROPRIEDADE_RURAL.TELEFONE, CLIENTE.FONE) FONE_CLIENTE, CLIENTE.TIPO_PESSOA, ",
      "       TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA, ",
      "       CASE WHEN TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA IS NULL THEN 'O PROPRIO' ",
      "            ELSE TRANSPORTADORA.RAZAO_SOCIAL END RAZAO_SOCIAL_TRANSPORTADORA, ",
      "       TRANSPORTADORA.ENDERECO || ' ' || TRANSPORTADORA.NUMERO ENDERECO_TRANSPORTADORA, ",
      "       TRANSPORTADORA.CIDADE CIDADE_TRANSPORTADORA, TRANSPORTADORA.UF UF_TRANSPORTADORA, ",
      "       TRANSPORTADORA.CGC CGC_TRANSPORTADORA, TRANSPORTADORA.PLACA_VEICULO, ",
      "       QUELM_MAT.F_NATUREZA_OPERACAO(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) CODIGO_NATUREZA_OPERACAO, ",
      "       NATUREZA_OPERACAO.NOME DESCRICAO_NATUREZA_OPERACAO, ",
      "       QUELM_MAT.F_ALIQUOTA_ICMS(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) ALIQUOTA_ICMS, ",
      "       QUELM_MAT.F_BASE_ICMS(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) BASE_ICMS, ",
      "       QUELM_MAT.F_VALOR_ICMS(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) IMPOSTO_ICMS, ",
      "       QUELM_MAT.F_VALOR_IPI(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) VALOR_TOTAL_IPI ",
      "  FROM QUELM_VEN.TRANSPORTADORA, QUELM_MAT.NATUREZA_OPERACAO, QUELM_FIN.CLIENTE, ",
      "       QUELM_COOP.PROPRIEDADE_RURAL, QUELM_MAT.NOTA_ENTRADA, QUELM_VEN.DEVOLUCAO_CLIENTE ",
      " WHERE TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA (+) = NOTA_ENTRADA.SEQUENCIAL_TRANSPORTADORA ",
      "   AND NATUREZA_OPERACAO.CODIGO_NATUREZA_OPERACAO (+) = ",
      "       QUELM_MAT.NATUREZA_DEVOLUCAO(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) ",
      "   AND PROPRIEDADE_RURAL.ID_PROPRIEDADE_RURAL (+) = NOTA_ENTRADA.ID_PROPRIEDADE_RURAL ",
      "   AND CLIENTE.CODIGO_CLIENTE = NOTA_ENTRADA.CODIGO_CLIENTE ",
      "   AND NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA = DEVOLUCAO_CLIENTE.SEQUENCIAL_NOTA_ENTRADA ",
      "   AND DEVOLUCAO_CLIENTE.ID_DEVOLUCAO_CLIENTE IN (select numero from quelm.clausula_in where chave = 0) ",
      " ORDER BY NOTA_ENTRADA.NOTA_ENTRADA, DEVOLUCAO_CLIENTE.ID_DEVOLUCAO_CLIENTE "};
}

// The IPI columns are asked for only when the form prints them, which ImprimeLudovena decides by
// the variant.
std::vector<std::string> SqlItensLudovena(bool ipi) {
  TOpcoesProdutos o;
  o.PorQuantidade = true;
  o.IpiSaida = ipi;
  return SqlProdutos(o);
}

// Both variants share geometry, guard, returns query and callbacks. They differ only in the item
// query and, through v, in which position each cell uses.
void ImprimeLudovena(TF_Devolucao_Nota_Saida& form, prn::TRDprint& report, TLudovena variante) {
  const std::size_t v = kit::Variante(variante);
  TLayoutDevolucao l;
  // The form's fields run to column 138: at 80 columns most of it would be dropped.
  l.Geometria = {68, 140, prn::Oito, prn::S17cpp, std::nullopt, std::nullopt};
  l.Portao = TPortao::Nenhum;
  l.Guarda = TGuarda::DevolucaoEEntrada;
  l.DevolucoesProprias = SqlDevolucoesLudovena();
  l.ItensProprios = SqlItensLudovena(variante == TLudovena::Novo);
  l.Numero = Numero;
  l.Imprime = ImprimeDocumento;
  ImprimeDevolucoes(form, report, l, v);
}

}  // namespace devolucao
