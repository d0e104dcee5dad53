/*
 * Prints the selected returns on three forms that differ in cell positions, in a few columns and,
 * for Gi, in where the number comes from. The variant index picks both the position inside each
 * cell and the row of kFormas, so these must keep one order. ImprimePendax fills in a layout and
 * hands it to ImprimeDevolucoes, which calls back NumeroGi, when set, for the number and
 * ImprimeDocumento for each return. For a Gi return that needs a new number, a preview only reads
 * the next one of series 6, while a delivered print draws it through the report's TMarcacoes.
 */
#include "printing/return/U_Devolucao_Pendax.h"

#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "printing/kit/continuacao.h"
#include "printing/kit/numeracao.h"
#include "printing/kit/textos.h"

namespace devolucao {

namespace {

using kit::Fora;
using C = kit::TCelulas<TPendax>;
constexpr prn::TFormatos E = prn::Expandido, C12 = prn::Comprimir12, C17 = prn::Comprimir17;


// Pendax | Pendax Quimica | PendaxGi.
const auto& CelulasCabecalho() {
  static const C celulas[] = {
      {kit::Fixo("XX"), {}, {{4, 123}, {4, 108}, {8, 102}}},
      {NumeroDocumento(), kit::Numero("000000"), {{4, 144, E}, {4, 144, E}, {4, 144, E}}},
      {kit::Coluna("DESCRICAO_NATUREZA_OPERACAO"), k40, {{9, 2, C17}, {9, 5, C17}, {14, 2, C17}}},
      {kit::Coluna("CODIGO_NATUREZA_OPERACAO"), {}, {{9, 49}, {9, 50}, {14, 49}}},
      {kit::Coluna("RAZAO_SOCIAL_CLIENTE"), {}, {{12, 2}, {12, 5}, {17, 2}}},
      {CnpjCpf(), {}, {{12, 104}, {12, 105}, {17, 104}}},
      {kit::Coluna("DATA_EMISSAO"), {}, {{12, 148}, {12, 148}, {17, 148}}},
      {kit::Coluna("ENDERECO_CLIENTE"), {}, {{14, 4}, {14, 5}, {19, 4}}},
      {kit::Coluna("BAIRRO_CLIENTE"), {}, {{14, 90}, {14, 90}, {19, 79}}},
      {kit::Coluna("CEP_CLIENTE"), {}, {{14, 124}, {14, 124}, {19, 124}}},
      {kit::Coluna("DATA_ENTRADA"), {}, {{14, 148}, {14, 148}, {19, 148}}},
      {kit::Coluna("CIDADE_CLIENTE"), {}, {{16, 4}, {16, 5}, {21, 4}}},
      {kit::Coluna("FONE_CLIENTE"), {}, {{16, 66}, {16, 66}, {21, 66}}},
      {kit::Coluna("UF_CLIENTE"), {}, {{16, 95}, {16, 96}, {21, 95}}},
      {kit::Coluna("INSCRICAO_ESTADUAL_CLIENTE"), {}, {{16, 106}, {16, 106}, {21, 106}}},
  };
  return celulas;
}

// Cells of one product row. Their line is 0 because the body line is handed to Celulas at print
// time, and Fora leaves a cell out of a form. ALIQUOTA_ICMS is listed twice since Quimica prints
// it without the decimal the others show. The item query returns the IPI columns only when its Ipi
// option is on, which ImprimePendax sets for Quimica alone, so the other forms must keep those
// cells at Fora.
const auto& CelulasProduto() {
  static const C celulas[] = {
      {kit::Coluna("CODIGO_PRODUTO"), kit::Numero("#######", 7), {{0, 2}, {0, 6}, {0, 2}}},
      {kit::Coluna("DESCRICAO_PRODUTO"), k40, {{0, 12}, {0, 22}, {0, 12}}},
      {kit::Coluna("PESO"), kit::Numero("#,###,###.000", 12), {{0, 55}, Fora, {0, 72}}},
      {kit::Coluna("CODIGO_SITUACAO_TRIBUTARIA"), {}, {{0, 75}, {0, 67}, {0, 88}}},
      {kit::Coluna("CODIGO_UNIDADE_MEDIDA"), kit::Fatia(1, 3), {{0, 81}, {0, 75}, {0, 94}}},
      {kit::Coluna("QUANTIDADE"), kit::Numero("00#.###", 7), {{0, 87}, {0, 82}, {0, 99}}},
      {kit::Coluna("VALOR_UNITARIO"), kDinheiro10, {{0, 100}, {0, 97}, {0, 119}}},
      {kit::Coluna("VALOR_TOTAL_PRODUTO"), kDinheiro10, {{0, 120}, {0, 112}, {0, 145}}},
      {kit::Coluna("ALIQUOTA_ICMS"), kit::Numero("#0.0"), {{0, 136}, Fora, {0, 156}}},
      {kit::Coluna("ALIQUOTA_ICMS"), kit::Numero("#0"), {Fora, {0, 135}, Fora}},
      {kit::Coluna("ALIQUOTA_IPI"), kit::Numero("#0"), {Fora, {0, 142}, Fora}},
      {kit::Coluna("VALOR_IPI"), kDinheiro, {Fora, {0, 150}, Fora}},
  };
  return celulas;
}

// A discount row shows only its description and its amount, and the amount is left out unless it
// is positive. All three forms use the same columns here, unlike the product cells.
const auto& CelulasDesconto() {
  static const C celulas[] = {
      {kit::Coluna("DESCRICAO_PRODUTO"), k40, {{0, 12}, {0, 12}, {0, 12}}},
      {SoPositivo("VALOR_DESCONTO"), kit::Numero("#,0.00;0", 10), {{0, 120}, {0, 120}, {0, 120}}},
  };
  return celulas;
}

// Totals, carrier and volumes.
const auto& CelulasRodape() {
  // These lines are absolute, and Gi prints them three lines lower. The block belongs to the last
  // page only; on a page that is left, CelulasPreenchimentos covers the totals and carrier
  // positions, so a cell moved here has to be moved there too.
  static const C celulas[] = {
      {kit::Coluna("BASE_ICMS"), kDinheiro, {{39, 12}, {39, 12}, {42, 12}}},
      {kit::Coluna("IMPOSTO_ICMS"), kDinheiro, {{39, 44}, {39, 44}, {42, 44}}},
      {kit::Fixo("0,00"), {}, {{39, 80}, {39, 80}, {42, 80}}},
      {kit::Fixo("0,00"), {}, {{39, 110}, {39, 110}, {42, 110}}},
      {kit::Coluna("TOTAL_PRODUTOS"), kDinheiro, {{39, 138}, {39, 138}, {42, 138}}},
      {kit::Coluna("FRETE"), kDinheiro, {{41, 12}, {41, 12}, {44, 12}}},
      {kit::Fixo("0,00"), {}, {{41, 44}, {41, 44}, {44, 44}}},
      {kit::Coluna("DESPESAS_ACESSORIAS"), kDinheiro, {{41, 80}, {41, 80}, {44, 80}}},
      {kit::Coluna("VALOR_TOTAL_IPI"), kDinheiro, {{41, 110}, {41, 110}, {44, 110}}},
      {kit::Coluna("VALOR_TOTAL"), kDinheiro, {{41, 138}, {41, 138}, {44, 138}}},
      {kit::Coluna("RAZAO_SOCIAL_TRANSPORTADORA"), {}, {{44, 2}, {44, 4}, {47, 2}}},
      {kit::Coluna("TIPO_FRETE"), {}, {{44, 98}, {44, 100}, {47, 98}}},
      {kit::Coluna("PLACA_VEICULO"), {}, {{44, 102, C12}, {44, 104, C12}, {47, 102, C12}}},
      {kit::Coluna("CGC_TRANSPORTADORA"), {}, {{44, 128}, {44, 128}, {47, 128}}},
      {kit::Coluna("ENDERECO_TRANSPORTADORA"), {}, {{46, 2}, {46, 4}, {49, 2}}},
      {kit::Coluna("CIDADE_TRANSPORTADORA"), {}, {{46, 82}, {46, 84}, {49, 82}}},
      {kit::Coluna("UF_TRANSPORTADORA"), {}, {{46, 120}, {46, 122}, {49, 120}}},
      {kit::Coluna("INSCRICAO_ESTADUAL_TRANSP"), {}, {{46, 128}, {46, 128}, {49, 128}}},
      {kit::Coluna("QUANTIDADE_VOLUMES"), {}, {{48, 12}, {48, 12}, {51, 12}}},
      {kit::Coluna("ESPECIE_VOLUMES"), {}, {{48, 20}, {48, 21}, {51, 20}}},
      {kit::Fixo("PENDAX"), {}, {{48, 50}, {48, 52}, {51, 50}}},
      {kit::Coluna("PESO_BRUTO"), kPeso, {{48, 96}, Fora, Fora}},
      {kit::Coluna("PESO_LIQUIDO"), kPeso, {{48, 118}, Fora, Fora}},
  };
  return celulas;
}

// The number repeated at the foot. It is its own table because every page needs it: the Continua
// callback prints it on a page that is left, and ImprimeDocumento on the last one.
const auto& CelulasNumeroRodape() {
  static const C celulas[] = {
      {NumeroDocumento(), kit::Numero("000000"), {{62, 144, E}, {62, 142, E}, {63, 144, E}}},
  };
  return celulas;
}

// The fills of a page that is left.
const auto& CelulasPreenchimentos() {
  // Only the position and the fixed text of these cells are used: Continuacao copies them and
  // drops the format and font. An entry must therefore be a kit::Fixo, not a column.
  static const C celulas[] = {
      {kit::Fixo("EMISSAO AUTORIZADA PELA PORTARIA CAT No. 32/96 ARTIGO 32"), {}, {{36, 12}, {37, 12}, {39, 12}}},
      {kit::Fixo("******"), {}, {{39, 12}, {39, 12}, {42, 12}}},
      {kit::Fixo("******"), {}, {{39, 44}, {39, 44}, {42, 44}}},
      {kit::Fixo("******"), {}, {{39, 80}, {39, 80}, {42, 80}}},
      {kit::Fixo("******"), {}, {{39, 110}, {39, 110}, {42, 110}}},
      {kit::Fixo("******"), {}, {{39, 138}, {39, 138}, {42, 138}}},
      {kit::Fixo("******"), {}, {{41, 12}, {41, 12}, {44, 12}}},
      {kit::Fixo("******"), {}, {{41, 44}, {41, 44}, {44, 44}}},
      {kit::Fixo("******"), {}, {{41, 80}, {41, 80}, {44, 80}}},
      {kit::Fixo("******"), {}, {{41, 110}, {41, 110}, {44, 110}}},
      {kit::Fixo("******"), {}, {{41, 138}, {41, 138}, {44, 138}}},
      {kit::Fixo("****************"), {}, {{44, 2}, {44, 4}, {47, 2}}},
      {kit::Fixo("**"), {}, {{44, 98}, {44, 100}, {47, 98}}},
      {kit::Fixo("********"), {}, {{44, 102}, {44, 104}, {47, 102}}},
      {kit::Fixo("********"), {}, {{44, 128}, {44, 128}, {47, 128}}},
      {kit::Fixo("****************"), {}, {{46, 2}, {46, 4}, {49, 2}}},
      {kit::Fixo("****************"), {}, {{46, 82}, {46, 84}, {49, 82}}},
      {kit::Fixo("***"), {}, {{46, 120}, {46, 122}, {49, 120}}},
      {kit::Fixo("*********"), {}, {{46, 128}, {46, 128}, {49, 128}}},
      {kit::Fixo("***"), {}, {{48, 12}, {48, 12}, {51, 12}}},
      {kit::Fixo("*****"), {}, {{48, 20}, {48, 22}, {51, 20}}},
      {kit::Fixo("*******"), {}, {{48, 116}, {48, 118}, {51, 116}}},
      {kit::Fixo("*******"), {}, {{48, 142}, {48, 144}, {51, 142}}},
  };
  return celulas;
}

// What differs between the forms beyond the cells.
struct TForma {
  int PrimeiraLinha;           // first body line of the first page
  int PrimeiraLinhaSeguinte;   // the "DE TRANSPORTE" line of a continued page
  kit::TPosicao Folha;         // "Folha n / m"
  kit::TPosicao Referencias;   // heading of the referenced invoices
  const char* Etiqueta;        // the program tag of its statements
};
// Indexed by the variant, in the same order as the positions in the cell tables. Only the first
// form tags its statements.
const TForma kFormas[] = {
    {20, 21, {56, 2}, {53, 23}, kEtiquetaPendax},
    {20, 21, {56, 3}, {53, 23}, ""},
    {25, 22, {52, 2}, {53, 23}, ""},
};

// The page-break rules of one form, built anew for each return from its kFormas row.
kit::TContinuacao Continuacao(std::size_t v) {
  const TForma& f = kFormas[v];
  kit::TContinuacao c;
  c.PrimeiraLinha = f.PrimeiraLinha;
  c.Linhas = 14;
  c.PrimeiraLinhaSeguinte = f.PrimeiraLinhaSeguinte;
  c.LinhasSeguinte = 14;
  c.ATransportar = {"A TRANSPORTAR....    ", 28};
  c.DeTransporte = {"DE TRANSPORTE .....  ", 10, "###,##0.00"};
  c.Condicao = kit::TCondicaoTransporte::TotalPositivo;
  for (const C& p : CelulasPreenchimentos())
    c.Preenchimentos.push_back({p.Pos[v].Linha, p.Pos[v].Coluna, p.Fonte.Texto});
  c.Folha = kit::TLinhaFolha{f.Folha.Linha, f.Folha.Coluna, "00", true};
  c.QuebraCheia = kit::TQuebraCheia::AoEncher;
  c.TransporteComLinha = true;
  return c;
}

// Prints one return: header, body with as many pages as the items need, then totals, referenced
// invoices and foot number. The totals come after ImprimeCorpo because only then is the report on
// the return's last page.
void ImprimeDocumento(TDevolucaoImpressa& d) {
  const TForma& f = kFormas[d.Variante];
  // The first page's header is printed here; the callback below repeats it on the pages that the
  // body opens.
  d.Celulas(CelulasCabecalho());
  kit::TPaginasCorpo paginas;
  paginas.Cabecalho = [&d](int) { d.Celulas(CelulasCabecalho()); };
  paginas.Continua = [&d](int, int) { d.Celulas(CelulasNumeroRodape()); };
  const auto produto = [](TDevolucaoImpressa& doc, db::TDataSet& item, int l) {
    doc.Celulas(CelulasProduto(), &item, l);
  };
  const auto desconto = [](TDevolucaoImpressa& doc, db::TDataSet& item, int l) {
    doc.Celulas(CelulasDesconto(), &item, l);
  };
  kit::ImprimeCorpo(d.Report(), Continuacao(d.Variante), LinhasItens(d, produto, desconto, 2), paginas);
  d.Celulas(CelulasRodape());
  d.NotasReferenciadas(f.Referencias.Linha, f.Referencias.Linha + 4, f.Referencias.Coluna, f.Etiqueta);
  d.Celulas(CelulasNumeroRodape());
}

// Decides the number of a Gi return. The entry invoice's stored number is kept when
// controla_formulario is missing or not zero, or when the return is already 'I'; a new one is
// looked for only with the setting at 0 and another status.
double NumeroGi(TDevolucaoImpressa& d) {
  const db::TDataSet& r = *d.Devolucao;
  const double entrada = r.FieldByName("NOTA_ENTRADA")->AsFloat();
  const rtl::Variant controla = PegaConfig("controla_formulario");
  // Null and empty are tested first, so that AsFloat is reached only with a value.
  if (controla.IsNull() || controla.IsEmpty() || controla.AsFloat() != 0 ||
      kit::MesmoCodigo(r.FieldByName("SITUACAO_DEVOLUCAO")->AsString(), "I"))
    return entrada;
  const double empresa = r.FieldByName("CODIGO_EMPRESA")->AsFloat();
  if (!d.Entrega) {
    // A preview shows the number an interrupted print reserved for the
    // return, else the one the draw would give, and stores nothing.
    const std::optional<double> reservado =
        kit::NumeroReservado(d.Banco, DocumentoDevolucao(r.FieldByName("ID_DEVOLUCAO_CLIENTE")->AsFloat()));
    if (reservado) return *reservado;
    const rtl::Variant v = kit::Valor(d.Banco, SqlSerieSeis(), {{"CODIGO_EMPRESA", empresa}});
    // The query gives Null when the company has no series 6 invoice on either side, and the
    // preview then shows 0.
    return v.IsNull() || v.IsEmpty() ? 0.0 : v.AsFloat();
  }
  // From here on the report is being delivered, so Marcacoes must be set. The entry invoice is
  // passed along to take the same number as the return.
  return NumeraSerieSeis(*d.Marcacoes, empresa, r.FieldByName("ID_DEVOLUCAO_CLIENTE")->AsFloat(),
                         EntradaDaDevolucao(r));
}

}  // namespace

// One above the company's highest 'NF' number of series '6' across entry and outgoing invoices,
// which share the sequence: with 120 as the highest entry and 134 as the highest outgoing number
// it gives 135. A side without invoices yields Null, which the outer MAX ignores.
std::vector<std::string> SqlSerieSeis() {
  return {"SELECT MAX(NUMERO) + 1 NUMERO_NOTA ",
          "  FROM (SELECT MAX(NOTA_ENTRADA) NUMERO FROM QUELM_MAT.NOTA_ENTRADA ",
          "         WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND SERIE = '6' AND ESPECIE = 'NF' ",
          "        UNION ",
          "        SELECT MAX(NOTA_SAIDA) FROM QUELM_MAT.NOTA_SAIDA ",
          "         WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND SERIE = '6' AND ESPECIE = 'NF') SERIE_SEIS "};
}

// Draws with the series 6 statement instead of the company's usual sequence. The document says
// where the number is written, and the link, when given, writes it to the entry invoice as well.
double NumeraSerieSeis(kit::TMarcacoes& marcacoes, double empresa, double idDevolucao,
                       std::optional<kit::TDocumentoNumerado::TVinculo> entrada) {
  const kit::TParametros parametros = {{"CODIGO_EMPRESA", empresa}};
  kit::TDocumentoNumerado documento = DocumentoDevolucao(idDevolucao);
  documento.Vinculo = std::move(entrada);
  return marcacoes.NumeraPropria(empresa, SqlSerieSeis(), parametros, documento).Nota;
}

void ImprimePendax(TF_Devolucao_Nota_Saida& form, prn::TRDprint& report, TPendax variante) {
  const std::size_t v = kit::Variante(variante);
  TLayoutDevolucao l;
  // The two nullopt values leave the spooler and preview options of the report as they are.
  l.Geometria = {66, 166, prn::Seis, prn::S20cpp, std::nullopt, std::nullopt};
  l.Portao = TPortao::Dialogo;
  // A return whose entry invoice is already 'I' or 'C' is not marked by this run.
  l.Guarda = TGuarda::SituacaoEntrada;
  l.Devolucoes.Etiqueta = kFormas[v].Etiqueta;
  // The first flag brings in the body observation, which prints among the items at column 2. The
  // second adds the IPI columns and with them the rule that can drop an item's ICMS observation.
  // No Limite is set, so a long return continues on further pages instead of being refused.
  l.Itens = TOpcoesItens{kFormas[v].Etiqueta, true, variante == TPendax::Quimica};
  // The other two forms leave Numero unset and so print NOTA_ENTRADA as stored.
  if (variante == TPendax::Gi) l.Numero = NumeroGi;
  l.Imprime = ImprimeDocumento;
  ImprimeDevolucoes(form, report, l, v);
}

}  // namespace devolucao
