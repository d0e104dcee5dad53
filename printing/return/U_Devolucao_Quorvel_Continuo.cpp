/*
 * Prints returns on two continuous forms, where a long item list runs over several pages.
 * ImprimeQuorvelContinuo builds the layout with the item statement of SqlItensContinuo and passes
 * it to ImprimeDevolucoes, with ImprimeDocumento as callback. That function turns the rows into
 * body lines and lets kit::ImprimeCorpo spread them over pages by the rules from Continuacao,
 * which fill the total boxes of a carried page with asterisks. The observation, the real totals
 * and the referenced invoices follow once the body is done. The form's index selects the row in
 * kFormas and the position in each cell.
 */
#include "platform/db/dbtables.h"
#include "printing/kit/continuacao.h"
#include "printing/kit/textos.h"
#include "printing/return/U_Devolucao_Moldura.h"
#include "printing/return/U_Devolucao_Quorvel.h"

namespace devolucao {

namespace {

using kit::Fora;
using C = kit::TCelulas<TQuorvelContinuo>;
constexpr prn::TFormatos E = prn::Expandido, C12 = prn::Comprimir12, C17 = prn::Comprimir17,
                         C20 = prn::Comprimir20;

// The same tag goes into the statements for the returns, the items and the referenced invoices.
const char* const kEtiqueta = "/*PRG #7956*/";

// The cell functions receive the kit's general document; this gets back the return type that holds
// Numero. It fits only cells printed for a TDevolucaoImpressa.
const TDevolucaoImpressa& Doc(const kit::TDocumento& d) { return d.Como<TDevolucaoImpressa>(); }

// The number is read when the cell is printed, not when the table is built, so one static table
// serves every return.
kit::TFonte NumeroDocumento() {
  return kit::Calculado([](const kit::TDocumento& d) { return rtl::Variant(Doc(d).Numero); });
}
kit::TFonte CnpjCpf() {
  return kit::Calculado([](const kit::TDocumento& d) {
    return rtl::Variant(kit::DocumentoPessoa(d.Dados->FieldByName("TIPO_PESSOA")->AsString(),
                                             d.Dados->FieldByName("CGC_CLIENTE")->AsString()));
  });
}
// Zero and negative values become Unassigned instead of a number. The lambda keeps the pointer,
// not a copy of the name, and lives in a static table, so coluna must last as long as the program,
// as a literal does.
kit::TFonte SoPositivo(const char* coluna) {
  return kit::Calculado([coluna](const kit::TDocumento& d) {
    const double v = d.Dados->FieldByName(coluna)->AsFloat();
    return v > 0 ? rtl::Variant(v) : rtl::Unassigned;
  });
}

const kit::TFormato kDinheiro = kit::Numero("###,###,##0.00");
const kit::TFormato k40 = kit::Fatia(1, 40);
// Sets the number against the right edge of its width, so that digits line up from row to row: a
// code in column 1 with width 7 ends on column 7.
kit::TFormato Justificado(const char* mascara, int largura) {
  return kit::Numero(mascara, largura, kit::TAlinhamento::JustificaDireita);
}

// Novalgo | Oskaveli. The header goes again on every continued page.
const auto& CelulasCabecalho() {
  // The document number goes on the form twice, 80 lines apart: 1 and 81 on Novalgo, 3 and 83 on
  // Oskaveli. Both belong to the header, so a continued page gets them too.
  static const C celulas[] = {
      {kit::Fixo("XX"), {}, {{3, 112}, {2, 115}}},
      {NumeroDocumento(), kit::Numero("000000"), {{1, 147, E}, {3, 147, E}}},
      {NumeroDocumento(), kit::Numero("000000"), {{81, 147, E}, {83, 147, E}}},
      {kit::Coluna("DESCRICAO_NATUREZA_OPERACAO"), k40, {{9, 2, C20}, {9, 3, C17}}},
      {kit::Coluna("CODIGO_NATUREZA_OPERACAO"), {}, {{9, 48}, {9, 55}}},
      {kit::Coluna("RAZAO_SOCIAL_CLIENTE"), {}, {{13, 3}, {12, 3}}},
      {CnpjCpf(), {}, {{13, 104}, {12, 104}}},
      {kit::Coluna("DATA_EMISSAO"), {}, {{13, 150}, {12, 150}}},
      {kit::Coluna("ENDERECO_CLIENTE"), {}, {{16, 3}, {14, 3}}},
      {kit::Coluna("BAIRRO_CLIENTE"), {}, {{16, 90}, {14, 90}}},
      {kit::Coluna("CEP_CLIENTE"), {}, {{16, 119}, {14, 119}}},
      {kit::Coluna("DATA_ENTRADA"), {}, {{16, 150}, {14, 150}}},
      {kit::Coluna("CIDADE_CLIENTE"), {}, {{19, 3}, {16, 3}}},
      {kit::Coluna("FONE_CLIENTE"), {}, {{19, 66}, {16, 64}}},
      {kit::Coluna("UF_CLIENTE"), {}, {{19, 95}, {16, 93}}},
      {kit::Coluna("INSCRICAO_ESTADUAL_CLIENTE"), {}, {{19, 103}, {16, 103}}},
      {kit::Coluna("HORA_ENTRADA"), {}, {{19, 150}, {16, 150}}},
  };
  return celulas;
}

const auto& CelulasProduto() {
  static const C celulas[] = {
      {kit::Coluna("CODIGO_PRODUTO"), Justificado("#######", 7), {{0, 1}, {0, 2}}},
      {kit::Coluna("DESCRICAO_PRODUTO"), k40, {{0, 10}, {0, 14}}},
      {kit::Coluna("QUANTIDADE"), Justificado("00#.###", 8), {{0, 53}, {0, 61}}},
      {kit::Coluna("CLASSIFICACAO_FISCAL"), kit::Fatia(1, 5), {{0, 64}, {0, 71}}},
      {kit::Coluna("CODIGO_SITUACAO_TRIBUTARIA"), {}, {{0, 70}, {0, 79}}},
      {kit::Coluna("CODIGO_UNIDADE_MEDIDA"), kit::Fatia(1, 3), {{0, 75}, {0, 89}}},
      {kit::Coluna("PESO"), Justificado("#,###,###.000", 10), {{0, 79}, {0, 100}}},
      {kit::Coluna("VALOR_UNITARIO"), Justificado("###,###,##0.00", 10), {{0, 88}, {0, 120}}},
      {kit::Coluna("VALOR_TOTAL_PRODUTO"), Justificado("###,###,##0.00", 10), {{0, 110}, {0, 140}}},
      {kit::Coluna("ALIQUOTA_ICMS"), kit::Numero("#0.0"), {{0, 132}, {0, 153}}},
  };
  return celulas;
}

// A discount's value stands at 135 on both forms, not in the item-total column.
const auto& CelulasDesconto() {
  static const C celulas[] = {
      {kit::Coluna("DESCRICAO_PRODUTO"), k40, {{0, 10}, {0, 14}}},
      {SoPositivo("VALOR_DESCONTO"), kit::Numero("#,0.00;0", 10), {{0, 135}, {0, 135}}},
  };
  return celulas;
}

const auto& CelulasRodape() {
  static const C celulas[] = {
      {kit::Coluna("BASE_ICMS"), kDinheiro, {{53, 18}, {52, 19}}},
      {kit::Coluna("IMPOSTO_ICMS"), kDinheiro, {{53, 45}, {52, 50}}},
      {kit::Coluna("BASE_ICMS_SUBSTITUICAO"), kDinheiro, {{53, 80}, {52, 85}}},
      {kit::Coluna("IMPOSTO_ICMS_SUBSTITUICAO"), kDinheiro, {{53, 110}, {52, 115}}},
      {kit::Coluna("TOTAL_PRODUTOS"), kDinheiro, {{53, 145}, {52, 145}}},
      {kit::Coluna("FRETE"), kDinheiro, {{56, 19}, {54, 19}}},
      {kit::Fixo("0,00"), {}, {{56, 45}, {54, 50}}},
      {kit::Coluna("DESPESAS_ACESSORIAS"), kDinheiro, {{56, 80}, {54, 85}}},
      {kit::Coluna("VALOR_TOTAL_IPI"), kDinheiro, {{56, 110}, {54, 115}}},
      {kit::Coluna("VALOR_TOTAL"), kDinheiro, {{56, 145}, {54, 145}}},
      {kit::Coluna("RAZAO_SOCIAL_TRANSPORTADORA"), {}, {{60, 3}, {58, 3}}},
      {kit::Coluna("TIPO_FRETE"), {}, {{60, 92}, {58, 99}}},
      {kit::Coluna("PLACA_VEICULO"), {}, {{60, 98, C12}, {58, 107, C12}}},
      {kit::Coluna("CGC_TRANSPORTADORA"), {}, {{60, 133}, {58, 133}}},
      {kit::Coluna("ENDERECO_TRANSPORTADORA"), {}, {{62, 3}, {60, 3}}},
      {kit::Coluna("CIDADE_TRANSPORTADORA"), {}, {{62, 80}, {60, 96}}},
      {kit::Coluna("UF_TRANSPORTADORA"), {}, {{62, 119}, {60, 126}}},
      {kit::Coluna("INSCRICAO_ESTADUAL_TRANSP"), {}, {{62, 133}, {60, 133}}},
      {kit::Coluna("QUANTIDADE_VOLUMES"), {}, {{65, 11}, {62, 11}}},
      {kit::Coluna("ESPECIE_VOLUMES"), {}, {{65, 23}, {62, 23}}},
      {kit::Coluna("PESO_BRUTO"), Justificado("#,##0.000", 9), {{65, 117}, {62, 125}}},
      {kit::Coluna("PESO_LIQUIDO"), Justificado("#,##0.000", 9), {{65, 145}, {62, 149}}},
      {NumeroDocumento(), kit::Numero("000000"), {Fora, {69, 108}}},
  };
  return celulas;
}

// The boxes of a page that is carried over.
const auto& CelulasAsteriscos() {
  // Follows the boxes of CelulasRodape, so a box moved there has to be moved here as well. A few
  // columns differ on purpose of the table: the volumes on Novalgo start at 5 here and at 11
  // there. Only fixed texts work, because Continuacao copies the text and the position and ignores
  // any print format.
  static const C celulas[] = {
      {kit::Fixo("********"), {}, {{53, 18}, {52, 19}}},
      {kit::Fixo("********"), {}, {{53, 45}, {52, 50}}},
      {kit::Fixo("********"), {}, {{53, 80}, {52, 85}}},
      {kit::Fixo("********"), {}, {{53, 110}, {52, 115}}},
      {kit::Fixo("********"), {}, {{53, 145}, {52, 145}}},
      {kit::Fixo("********"), {}, {{56, 19}, {54, 19}}},
      {kit::Fixo("********"), {}, {{56, 45}, {54, 50}}},
      {kit::Fixo("********"), {}, {{56, 80}, {54, 85}}},
      {kit::Fixo("********"), {}, {{56, 110}, {54, 115}}},
      {kit::Fixo("********"), {}, {{56, 145}, {54, 145}}},
      {kit::Fixo("********"), {}, {{60, 2}, {58, 3}}},
      {kit::Fixo("*"), {}, {{60, 92}, {58, 99}}},
      {kit::Fixo("********"), {}, {{60, 98}, {58, 107}}},
      {kit::Fixo("********"), {}, {{60, 133}, {58, 133}}},
      {kit::Fixo("********"), {}, {{62, 3}, {60, 3}}},
      {kit::Fixo("********"), {}, {{62, 80}, {60, 96}}},
      {kit::Fixo("**"), {}, {{62, 119}, {60, 126}}},
      {kit::Fixo("********"), {}, {{62, 133}, {60, 133}}},
      {kit::Fixo("********"), {}, {{65, 5}, Fora}},
      {kit::Fixo("*****"), {}, {Fora, {62, 11}}},
      {kit::Fixo("********"), {}, {{65, 23}, Fora}},
      {kit::Fixo("*****"), {}, {Fora, {62, 23}}},
      {kit::Fixo("********"), {}, {{65, 117}, {62, 125}}},
      {kit::Fixo("********"), {}, {{65, 145}, {62, 149}}},
  };
  return celulas;
}

struct TForma {
  int PrimeiraLinha;  // first item line; a continued page opens on it with "DE TRANSPORTE"
  int Linhas;         // item lines of a page (the carry line follows them, on 52)
  int ColunaPecas;    // the entry invoice's observation, in pieces of 141
  int Referencias;    // heading of the referenced invoices (listed up to line 77)
  TTipoNota TipoNota;
};
// In the order of TQuorvelContinuo. First line and line count add up to the carry line on both
// forms, 28 + 24 and 27 + 25 giving 52, so the two must change together.
const TForma kFormas[] = {
    {28, 24, 10, 68, TTipoNota::AposRegiaoVenda},
    {27, 25, 11, 64, TTipoNota::AposCodigoCliente},
};
constexpr int kLarguraPecas = 141;

// The first page and the following ones get the same first line and line count, since the header
// is repeated in full. reserva is the number of observation pieces to keep room for after the last
// row.
kit::TContinuacao Continuacao(std::size_t v, int reserva) {
  const TForma& f = kFormas[v];
  kit::TContinuacao c;
  c.PrimeiraLinha = f.PrimeiraLinha;
  c.Linhas = f.Linhas;
  c.PrimeiraLinhaSeguinte = f.PrimeiraLinha;
  c.LinhasSeguinte = f.Linhas;
  c.ATransportar = {"A TRANSPORTAR....           ", 10};
  c.DeTransporte = {"DE TRANSPORTE....           ", 10};
  c.Condicao = kit::TCondicaoTransporte::Sempre;
  // Column 0 marks a box the form does not have. Each form skips two of the 24 rows, those of the
  // other form's volume boxes, and fills 22.
  for (const C& p : CelulasAsteriscos())
    if (p.Pos[v].Coluna != 0) c.Preenchimentos.push_back({p.Pos[v].Linha, p.Pos[v].Coluna, p.Fonte.Texto});
  // The observation after the last row stays on its page; it is never carried itself.
  c.ReservaUltima = reserva;
  return c;
}

void ImprimeDocumento(TDevolucaoImpressa& d) {
  const TForma& f = kFormas[d.Variante];
  // Cut before the body is laid out, because the number of pieces is the reserve passed to
  // Continuacao.
  const std::vector<std::string> pecas =
      PecasObservacao(d.Devolucao->FieldByName("OBSERVACOES")->AsString(), kLarguraPecas);
  // Serves the first page; the callback below repeats it for the continued ones. It holds d by
  // reference and is used only while ImprimeCorpo runs.
  d.Celulas(CelulasCabecalho());
  kit::TPaginasCorpo paginas;
  paginas.Cabecalho = [&d](int) { d.Celulas(CelulasCabecalho()); };
  const auto produto = [](TDevolucaoImpressa& doc, db::TDataSet& item, int l) {
    doc.Celulas(CelulasProduto(), &item, l);
  };
  const auto desconto = [](TDevolucaoImpressa& doc, db::TDataSet& item, int l) {
    doc.Celulas(CelulasDesconto(), &item, l);
  };
  // The rows are gathered with their print functions first and get their lines later, in
  // ImprimeCorpo, which needs the full list to know where pages break.
  const std::vector<kit::TLinhaCorpo> linhas = LinhasItens(d, produto, desconto, 8);
  const kit::TCorpoImpresso corpo = kit::ImprimeCorpo(
      d.Report(), Continuacao(d.Variante, static_cast<int>(pecas.size())), linhas, paginas);
  // A return without body lines prints no observation either. Otherwise the first piece goes on
  // corpo.Linha itself, with no blank line added here, and the others follow one by one.
  if (!linhas.empty()) {
    int linha = corpo.Linha;
    for (const std::string& peca : pecas) d.Imprime(linha++, f.ColunaPecas, peca);
  }
  d.Celulas(CelulasRodape());
  d.NotasReferenciadas(f.Referencias, 77, 3, kEtiqueta);
}

}  // namespace

// Wraps the shared item statement to sort and count its rows. Dropping the last element relies on
// SqlItens ending with its ORDER BY as one single string; were it split in two, half of it would
// stay inside the brackets.
std::vector<std::string> SqlItensContinuo() {
  std::vector<std::string> uniao = SqlItens(TOpcoesItens{kEtiqueta, false, false});
  uniao.pop_back();  // its ORDER BY: the rows are ordered by description outside
  // Over() without a partition counts the whole result: 12 products and 3 discounts put 15 on each
  // of the 15 rows.
  std::vector<std::string> s = {"SELECT I.*, ", "       COUNT(1) Over() QTD_ITENS ", "  FROM ("};
  s.insert(s.end(), uniao.begin(), uniao.end());
  s.push_back(") I ");
  // The ids and ORDEM_ITEM settle the order of rows with equal descriptions. The names are read
  // from I, so the inner statement must return these columns.
  s.push_back(" ORDER BY DESCRICAO_PRODUTO, ID_DEVOLUCAO_CLIENTE_NOTA, ID_DEVOLUCAO_CLIENTE_ITEM, ORDEM_ITEM ");
  return s;
}

void ImprimeQuorvelContinuo(TF_Devolucao_Nota_Saida& form, prn::TRDprint& report, TQuorvelContinuo variante) {
  const std::size_t v = kit::Variante(variante);
  TLayoutDevolucao l;
  l.Geometria = {88, 165, prn::Oito, prn::S20cpp, std::nullopt, std::nullopt};
  l.Portao = TPortao::Setup;
  l.Guarda = TGuarda::SituacaoDevolucao;
  // Both forms share these options except for the note type, which comes from kFormas.
  l.Devolucoes = {kEtiqueta, true, true, kFormas[v].TipoNota, true};
  // Takes the place that Itens has in the single-sheet layout. No limit or counting function is
  // set, as long returns continue on a further page.
  l.ItensProprios = SqlItensContinuo();
  l.Imprime = ImprimeDocumento;
  ImprimeDevolucoes(form, report, l, v);
}

}  // namespace devolucao
