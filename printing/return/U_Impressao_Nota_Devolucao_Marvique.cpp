/*
 * Prints customer return invoices on a wide preprinted form with a stub at the foot. The entry
 * function sets up a layout and passes it to ImprimeDevolucoes, with ImprimeDocumento as the
 * drawing callback. Cell tables give the position of each field; kit::ImprimeCorpo pages the item
 * rows under the rules from Continuacao and calls back for later headers and for the stub of
 * continued pages. Observation, totals, referenced invoices and the last stub follow the body, so
 * they land on its final page.
 */
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/continuacao.h"
#include "printing/kit/textos.h"
#include "printing/return/U_Devolucao_Moldura.h"
#include "printing/return/rotinas.h"

namespace devolucao {

namespace {

// Quantidade stays last, as its value counts the variants before it.
enum class TMarvique { Marvique, Quantidade };
using C = kit::TCelulas<TMarvique>;
// Short names for the print styles that a cell may give as the third part of its position.
constexpr prn::TFormatos E = prn::Expandido, C12 = prn::Comprimir12, C17 = prn::Comprimir17;

// It has the form of an SQL comment, so a statement that carries it selects the same rows.
const char* const kEtiqueta = "/*PRG#7595*/";

// Decides where CelulasProduto puts an item's quantity and weight.
bool Kg(const db::TDataSet& q) { return kit::MesmoCodigo(q.FieldByName("CODIGO_UNIDADE_MEDIDA")->AsString(), "KG"); }
const kit::TFormato kPesoMarvique = kit::Numero("#,###,###.000", 12);

// Drawn on each page. The issue date is left out because its column differs between the first page
// and the later ones; the two small tables below supply it.
const auto& CelulasCabecalho() {
  static const C celulas[] = {
      {kit::Fixo("XX"), {}, {{3, 119}}},
      {NumeroDocumento(), kit::Numero("000000"), {{3, 144, E}}},
      {kit::Coluna("DESCRICAO_NATUREZA_OPERACAO"), kit::Fatia(1, 40), {{8, 1, C17}}},
      {kit::Coluna("CODIGO_NATUREZA_OPERACAO"), {}, {{8, 56}}},
      {kit::Coluna("RAZAO_SOCIAL_CLIENTE"), {}, {{11, 1}}},
      {CampoCalculado([](const db::TDataSet& q) {
         return rtl::Variant(
             kit::DocumentoPessoa(q.FieldByName("TIPO_PESSOA")->AsString(), q.FieldByName("CGC_CLIENTE")->AsString()));
       }),
       {}, {{11, 104}}},
      {kit::Coluna("ENDERECO_CLIENTE"), {}, {{13, 1}}},
      {kit::Coluna("BAIRRO_CLIENTE"), {}, {{13, 80}}},
      {kit::Coluna("CEP_CLIENTE"), {}, {{13, 124}}},
      {kit::Coluna("DATA_ENTRADA"), {}, {{13, 146}}},
      {kit::Coluna("CIDADE_CLIENTE"), {}, {{15, 1}}},
      {kit::Coluna("FONE_CLIENTE"), {}, {{15, 66}}},
      {kit::Coluna("UF_CLIENTE"), {}, {{15, 97}}},
      {kit::Coluna("INSCRICAO_ESTADUAL_CLIENTE"), {}, {{15, 106}}},
  };
  return celulas;
}
const auto& CelulasEmissaoPrimeira() {
  static const C celulas[] = {{kit::Coluna("DATA_EMISSAO"), {}, {{11, 146}}}};
  return celulas;
}
// Two columns further right than on the first page, 148 against 146.
const auto& CelulasEmissaoSeguinte() {
  static const C celulas[] = {{kit::Coluna("DATA_EMISSAO"), {}, {{11, 148}}}};
  return celulas;
}

// Lines are relative to the item's own line. The cells at columns 94 and 91 overlap, spanning 94
// to 100 and 91 to 102, so they must never both hold a value: the first is empty for KG items, the
// second for all others.
const auto& CelulasProduto() {
  static const C celulas[] = {
      {kit::Coluna("CODIGO_PRODUTO"), kit::Numero("#######", 7), {{0, 2}}},
      {CampoCalculado([](const db::TDataSet& q) {
         std::string t = rtl::Copy(q.FieldByName("DESCRICAO_PRODUTO")->AsString(), 1, 40);
         // A KG item shows its quantity after the description, since its quantity column holds the
         // weight: 5 adds " - 005". The suffix is added after the cut to 40 characters, so a long
         // description cannot push it out.
         if (Kg(q)) t += " - " + rtl::FormatFloat("00#.###", q.FieldByName("QUANTIDADE")->AsFloat());
         return rtl::Variant(t);
       }),
       {}, {{0, 14}}},
      {kit::Coluna("PESO"), kPesoMarvique, {{0, 55}}},
      {kit::Coluna("CODIGO_SITUACAO_TRIBUTARIA"), {}, {{0, 77}}},
      {kit::Coluna("CODIGO_UNIDADE_MEDIDA"), kit::Fatia(1, 3), {{0, 85}}},
      {CampoCalculado([](const db::TDataSet& q) {
         const double n = q.FieldByName("QUANTIDADE")->AsFloat();
         // A zero or null quantity leaves the column blank and does not print "000".
         return Kg(q) || n == 0 ? rtl::Unassigned : rtl::Variant(n);
       }),
       kit::Numero("00#.###", 7), {{0, 94}}},
      {CampoCalculado([](const db::TDataSet& q) { return Kg(q) ? q.FieldByName("PESO")->Value() : rtl::Unassigned; }), kPesoMarvique,
       {{0, 91}}},
      {kit::Coluna("VALOR_UNITARIO"), kDinheiro10, {{0, 106}}},
      {kit::Coluna("VALOR_TOTAL_PRODUTO"), kDinheiro10, {{0, 126}}},
      {kit::Coluna("ALIQUOTA_ICMS"), kit::Numero("#0.0"), {{0, 140}}},
  };
  return celulas;
}
// A discount row shows only its description and amount, the amount in the column where products
// have their total.
const auto& CelulasDesconto() {
  static const C celulas[] = {
      {kit::Coluna("DESCRICAO_PRODUTO"), kit::Fatia(1, 40), {{0, 14}}},
      {CampoCalculado([](const db::TDataSet& q) {
         const double v = q.FieldByName("VALOR_DESCONTO")->AsFloat();
         // Null reads as 0, so a missing discount leaves the amount blank, as does a negative one.
         return v > 0 ? rtl::Variant(v) : rtl::Unassigned;
       }),
       kit::Numero("#,0.00;0", 10), {{0, 126}}},
  };
  return celulas;
}

// The carrier's CNPJ or CPF by its entity's kind; one without digits as stored.
rtl::Variant DocumentoTransportadora(const db::TDataSet& q) {
  std::string documento = q.FieldByName("CGC_TRANSPORTADORA")->AsString();
  const std::string tipo = q.FieldByName("TIPO_PESSOA_TRANSP")->AsString();
  // Tested before the person kind, so that a lone "." never reaches the CNPJ or CPF formatting.
  if (kit::MesmoCodigo(documento, ".")) return rtl::Variant(documento);
  if (kit::MesmoCodigo(tipo, "J")) return rtl::Variant(FormataCNPJ(documento));
  if (kit::MesmoCodigo(tipo, "F")) return rtl::Variant(FormataCPF(documento));
  // A kind other than J or F, or none at all, prints the document as stored.
  return rtl::Variant(documento);
}

const auto& CelulasRodape() {
  static const C celulas[] = {
      {kit::Coluna("BASE_ICMS"), kDinheiro, {{42, 12}}},
      {kit::Coluna("IMPOSTO_ICMS"), kDinheiro, {{42, 44}}},
      {kit::Fixo("0,00"), {}, {{42, 80}}},
      {kit::Fixo("0,00"), {}, {{42, 110}}},
      {kit::Coluna("TOTAL_PRODUTOS"), kDinheiro, {{42, 138}}},
      {kit::Coluna("FRETE"), kDinheiro, {{44, 12}}},
      {kit::Fixo("0,00"), {}, {{44, 44}}},
      {kit::Coluna("DESPESAS_ACESSORIAS"), kDinheiro, {{44, 80}}},
      {kit::Coluna("VALOR_TOTAL_IPI"), kDinheiro, {{44, 110}}},
      {kit::Coluna("VALOR_TOTAL"), kDinheiro, {{44, 138}}},
      {kit::Coluna("RAZAO_SOCIAL_TRANSPORTADORA"), {}, {{47, 1}}},
      {kit::Coluna("TIPO_FRETE"), {}, {{47, 94}}},
      {kit::Coluna("PLACA_VEICULO"), {}, {{47, 102, C12}}},
      {CampoCalculado(DocumentoTransportadora), {}, {{47, 128}}},
      {kit::Coluna("ENDERECO_TRANSPORTADORA"), {}, {{49, 1}}},
      {kit::Coluna("CIDADE_TRANSPORTADORA"), {}, {{49, 82}}},
      {kit::Coluna("UF_TRANSPORTADORA"), {}, {{49, 120}}},
      {kit::Coluna("INSCRICAO_ESTADUAL_TRANSP"), {}, {{49, 128}}},
      {kit::Coluna("QUANTIDADE_VOLUMES"), {}, {{51, 5}}},
      {kit::Coluna("ESPECIE_VOLUMES"), {}, {{51, 20}}},
      {kit::Coluna("PESO_BRUTO"), kit::Numero("###.00"), {{51, 116}}},
      {kit::Coluna("PESO_LIQUIDO"), kit::Numero("###.00"), {{51, 142}}},
  };
  return celulas;
}

// The stub, on every page.
const auto& CelulasCanhoto() {
  static const C celulas[] = {
      {CampoCalculado([](const db::TDataSet& q) {
         // The label counts towards the 60 characters: "Cliente: " takes 9, leaving 51 for the
         // name. The text then ends at column 99, short of the total at 105.
         return rtl::Variant(rtl::Copy("Cliente: " + q.FieldByName("RAZAO_SOCIAL_CLIENTE")->AsString(), 1, 60));
       }),
       {}, {{63, 40}}},
      {CampoCalculado([](const db::TDataSet& q) {
         return rtl::Variant("Valor Total: " + rtl::FormatFloat("###,###,##0.00", q.FieldByName("VALOR_TOTAL")->AsFloat()));
       }),
       {}, {{63, 105}}},
      {NumeroDocumento(), kit::Numero("000000"), {{63, 144, E}}},
  };
  return celulas;
}

// The asterisks start in the same columns as the CelulasRodape fields, except for the carrier's
// name and address, which start one column further right. Continuacao hands the list to the kit;
// nothing here draws it directly.
const auto& Preenchimentos() {
  static const kit::TTextoFixo preenchimentos[] = {
      {39, 12, "EMISSAO AUTORIZADA PELA PORTARIA CAT No. 32/96 ARTIGO 32"},
      {42, 12, "******"}, {42, 44, "******"}, {42, 80, "******"}, {42, 110, "******"}, {42, 138, "******"},
      {44, 12, "******"}, {44, 44, "******"}, {44, 80, "******"}, {44, 110, "******"}, {44, 138, "******"},
      {47, 2, "****************"}, {47, 94, "**"}, {47, 102, "********"}, {47, 128, "********"},
      {49, 2, "****************"}, {49, 82, "****************"}, {49, 120, "***"}, {49, 128, "*********"},
      {51, 5, "***"}, {51, 20, "*****"}, {51, 116, "*******"}, {51, 142, "*******"},
  };
  return preenchimentos;
}

// Rows 19 to 35, the carry on 36; a continued page carries its total on 19
// (only when it is above 0) and rows from 20; "Folha n / m" on 59 with the
// real page count.
kit::TContinuacao Continuacao() {
  kit::TContinuacao c;
  c.PrimeiraLinha = 19;
  c.Linhas = 17;
  c.PrimeiraLinhaSeguinte = 19;
  c.LinhasSeguinte = 17;
  c.ATransportar = {"A TRANSPORTAR....    ", 28, "##,###,##0.00"};
  c.DeTransporte = {"DE TRANSPORTE .....  ", 10, "###,##0.00"};
  c.Condicao = kit::TCondicaoTransporte::TotalPositivo;
  // Begin and end come from two separate calls, which form one range only because Preenchimentos
  // returns a reference to the same static array.
  c.Preenchimentos.assign(std::begin(Preenchimentos()), std::end(Preenchimentos()));
  c.Folha = kit::TLinhaFolha{59, 2, "00", true};
  return c;
}

// The first header is drawn here and later ones by the callback. The callbacks hold the document
// by reference, which is sound because ImprimeCorpo runs while it is still alive.
void ImprimeDocumento(TDevolucaoImpressa& d) {
  d.Celulas(CelulasCabecalho());
  d.Celulas(CelulasEmissaoPrimeira());
  kit::TPaginasCorpo paginas;
  paginas.Cabecalho = [&d](int) {
    d.Celulas(CelulasCabecalho());
    d.Celulas(CelulasEmissaoSeguinte());
  };
  // Covers the pages that continue; the last page gets its stub from the final call in this
  // function, so both are needed for a stub on every page.
  paginas.Continua = [&d](int, int) { d.Celulas(CelulasCanhoto()); };
  const auto produto = [](TDevolucaoImpressa& doc, db::TDataSet& item, int l) {
    doc.Celulas(CelulasProduto(), &item, l);
  };
  const auto desconto = [](TDevolucaoImpressa& doc, db::TDataSet& item, int l) {
    doc.Celulas(CelulasDesconto(), &item, l);
  };
  // Products and discounts have separate renderers, which read the item row they are given and not
  // the document's dataset.
  kit::ImprimeCorpo(d.Report(), Continuacao(), LinhasItens(d, produto, desconto, 14), paginas);
  const std::vector<std::string> pecas =
      kit::Fatias(JuntaLinhas(d.Devolucao->FieldByName("OBSERVACAO")->AsString()), 152, 3);
  for (std::size_t i = 0; i < pecas.size(); ++i) d.Imprime(37 + static_cast<int>(i), 1, pecas[i]);
  d.Celulas(CelulasRodape());
  d.NotasReferenciadas(54, 58, 23, kEtiqueta);
  // The body has ended, so this completes the page that Continua did not handle.
  d.Celulas(CelulasCanhoto());
}

}  // namespace

}  // namespace devolucao

void impressao_nota_devolucao_marvique(TF_Devolucao_Nota_Saida* Form, prn::TRDprint* RDprint) {
  using namespace devolucao;
  // Marca is not set here and keeps the layout's default.
  TLayoutDevolucao l;
  l.Geometria = {66, 160, prn::Seis, prn::S20cpp, std::nullopt, std::nullopt};
  l.Portao = TPortao::Dialogo;
  l.Guarda = TGuarda::SituacaoEntrada;
  l.Devolucoes.Etiqueta = kEtiqueta;
  // Goes with DocumentoTransportadora, which reads the carrier's person kind from the row.
  l.Devolucoes.TipoPessoaTransportadora = true;
  l.EtiquetaPropriedade = kEtiqueta;
  l.Itens = TOpcoesItens{kEtiqueta, false, false};
  l.Imprime = ImprimeDocumento;
  ImprimeDevolucoes(*Form, *RDprint, l, kit::Variante(TMarvique::Marvique));
}
