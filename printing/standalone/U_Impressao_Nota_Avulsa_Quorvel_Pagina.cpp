// The page of the Quorvel family's standalone invoices: one field table per
// block with a column of positions per variant (Quorvel, Castrelo, Bruvena,
// Ulmacenta), and the walk that places them.
#include <string>

#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/textos.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Quorvel_Comum.h"

namespace standalone::quorvel {

namespace {

using kit::Fora;
using TCelula = kit::TCelulas<TVariante>;
// Third member of a position in the tables below, carried by the invoice number of the header and
// first stub line and by the vehicle plate.
constexpr prn::TFormatos C12 = prn::Comprimir12;

const char* const kDinheiro = "###,###,##0.00";
// Ends in a space because MontaAreaItens appends the formatted amount directly.
const char* const kFrete = "VENDA SOB. CLAUSULA CIF. FRETE INCLUSO NO VALOR DA MERCADORIA......FRETE R$ ";

// Calculated cells receive the base document; this gets the invoice back, so the tables work only
// with a TNotaAvulsa.
const TNotaAvulsa& Nota(const kit::TDocumento& d) { return d.Como<TNotaAvulsa>(); }
// Reads the invoice query itself, not Dados, so it gives the invoice's column even while Dados
// points at the items or the summary.
std::string Texto(const kit::TDocumento& d, const char* coluna) { return Nota(d).Notas().FieldByName(coluna)->AsString(); }
bool Estrangeiro(const kit::TDocumento& d) { return kit::MesmoCodigo(rtl::Trim(Texto(d, "TIPO_PESSOA")), "E"); }
// A null or empty value counts as 0.0, so masks and comparisons get a number; the dataset is a
// parameter because the titles use it too.
double Valor(const db::TDataSet& q, const char* coluna) {
  const rtl::Variant v = q.FieldByName(coluna)->Value();
  return v.IsNull() || v.IsEmpty() ? 0.0 : v.AsFloat();
}

// Header and client block.
const auto& CelulasCabecalho() {
  static const TCelula celulas[] = {
      {kit::Fixo("XX"), {}, {{6, 98}, {3, 87}, {2, 85}, {4, 96}}},
      {kit::Coluna("NOTA_SAIDA"), kit::Numero("000000"), {{4, 98, C12}, {3, 120, C12}, {2, 120, C12}, {4, 128, C12}}},
      {kit::Coluna("DESCRICAO_NATUREZA_OPERACAO"), kit::Fatia(1, 40), {{12, 1}, {8, 5}, {7, 5}, {9, 1}}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         return kit::NaturezaOperacao(Texto(d, "CODIGO_NATUREZA_OPERACAO"));
       }),
       {},
       {{12, 52}, {8, 48}, {7, 47}, {9, 52}}},
      {kit::Coluna("NOME_CLIENTE"), {}, {{16, 1}, {11, 5}, {10, 5}, {12, 1}}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         // Identificacao is a member of the invoice, not a column, so it must be filled before the
         // page is printed.
         return Estrangeiro(d) ? std::string("00.000.000/0000-00") : Nota(d).Identificacao;
       }),
       {},
       {{16, 96}, {11, 92}, {11, 88}, {12, 96}}},
      {kit::Coluna("DATA_EMISSAO"), {}, {{16, 140}, {11, 123}, {11, 123}, {12, 138}}},
      {kit::Coluna("ENDERECO_CLIENTE"), {}, {{19, 1}, {13, 5}, {12, 5}, {14, 1}}},
      {kit::Coluna("BAIRRO_CLIENTE"), {}, {{19, 83}, {13, 81}, {13, 81}, {14, 83}}},
      {kit::Coluna("CEP_CLIENTE"), {}, {{19, 112}, {13, 104}, {13, 103}, {14, 111}}},
      {kit::Coluna("DATA_SAIDA"), {}, {{19, 140}, {13, 123}, {13, 123}, {14, 138}}},
      {kit::Coluna("CIDADE_CLIENTE"), {}, {{21, 1}, {15, 5}, {14, 5}, {16, 1}}},
      {kit::Coluna("FONE_CLIENTE"), {}, {{21, 61}, {15, 61}, {15, 61}, {16, 68}}},
      {kit::Coluna("UF_CLIENTE"), {}, {{21, 89}, {15, 83}, {15, 81}, {16, 89}}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         // A foreign client gets ISENTO even when a registration is stored.
         return Estrangeiro(d) ? std::string("ISENTO") : Texto(d, "INSCRICAO_ESTADUAL_CLIENTE");
       }),
       {},
       {{21, 96}, {15, 92}, {15, 92}, {16, 96}}},
      {kit::Coluna("HORA_SAIDA"), {}, {{21, 140}, {15, 123}, {15, 123}, Fora}},
  };
  return celulas;
}

// An item line (on the line the walk gives); the description is the walk's.
const auto& CelulasItem() {
  static const TCelula celulas[] = {
      {kit::Coluna("CODIGO_PRODUTO"),
       kit::Alinhado(kit::TAlinhamento::AlinhaDireita, 7),
       {{0, 1}, {0, 6}, {0, 6}, Fora}},
      {kit::Coluna("CODIGO_PRODUTO"), kit::Alinhado(kit::TAlinhamento::AlinhaDireita, 5), {Fora, Fora, Fora, {0, 1}}},
      {kit::Coluna("QUANTIDADE"), kit::Numero("00#.###", 7), {{0, 60}, {0, 68}, {0, 72}, Fora}},
      {kit::Coluna("CODIGO_CLASSIFICACAO"), kit::Fatia(1, 4), {{0, 70}, Fora, Fora, {0, 76}}},
      {kit::Coluna("CODIGO_SITUACAO_TRIBUTARIA"), {}, {{0, 76}, {0, 78}, {0, 83}, {0, 84}}},
      {kit::Coluna("CODIGO_UNIDADE_MEDIDA"), kit::Fatia(1, 3), {{0, 84}, {0, 82}, {0, 87}, {0, 93}}},
      {kit::Coluna("PESO"), kit::Numero("#####.00", 6), {{0, 97}, {0, 91}, {0, 91}, {0, 97}}},
      {kit::Coluna("VALOR_UNITARIO"), kit::Numero("###,###,##0.0000", 10), {{0, 113}, Fora, Fora, {0, 108}}},
      {kit::Coluna("VALOR_UNITARIO"), kit::Numero("###,###,##0.0000", 12), {Fora, {0, 104}, {0, 100}, Fora}},
      {kit::Coluna("VALOR_TOTAL"), kit::Numero(kDinheiro, 10), {{0, 135}, {0, 122}, {0, 118}, {0, 127}}},
      {kit::Coluna("ICMS"), kit::Numero("#0.0"), {{0, 149}, {0, 134}, {0, 133}, {0, 145}}},
      {kit::Coluna("IPI"), kit::Numero("#0.0"), {{0, 155}, Fora, Fora, Fora}},
  };
  return celulas;
}

// Totals, carrier and volumes.
const auto& CelulasTotais() {
  // Under ICMS substitution the variants differ: Quorvel and Bruvena print
  // VALOR_ICMS_SUBSTITUICAO, Castrelo prints IMPOSTO_ICMS_SUBSTITUICAO, and Ulmacenta prints fixed
  // zeros without reading a substitution column. The weights are listed twice because Ulmacenta
  // shows three decimals.
  static const TCelula celulas[] = {
      {kit::Coluna("BASE_ICMS"), kit::Numero(kDinheiro), {{56, 19}, {43, 21}, {39, 21}, {41, 19}}},
      {kit::Coluna("IMPOSTO_ICMS"), kit::Numero(kDinheiro), {{56, 50}, {43, 46}, {39, 46}, {41, 50}}},
      {kit::Coluna("BASE_ICMS_SUBSTITUICAO"), kit::Numero(kDinheiro), {{56, 85}, {43, 75}, {39, 75}, Fora}},
      {kit::Coluna("VALOR_ICMS_SUBSTITUICAO"), kit::Numero(kDinheiro), {{56, 115}, Fora, {39, 101}, Fora}},
      {kit::Coluna("IMPOSTO_ICMS_SUBSTITUICAO"), kit::Numero(kDinheiro), {Fora, {43, 101}, Fora, Fora}},
      {kit::Fixo("0,00"), {}, {Fora, Fora, Fora, {41, 85}}},
      {kit::Fixo("0,00"), {}, {Fora, Fora, Fora, {41, 115}}},
      {kit::Coluna("TOTAL_PRODUTOS"), kit::Numero(kDinheiro), {{56, 145}, {43, 126}, {39, 126}, {41, 140}}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         // The freight of a FOB sale; a CIF sale's is in the goods' value.
         if (!kit::MesmoCodigo(Texto(d, "TIPO_FRETE"), "2")) return std::string("0,00");
         // For freight type 1 this cell stays at 0,00 and MontaAreaItens states a positive amount
         // in the item area instead.
         return rtl::FormatFloat(kDinheiro, Valor(Nota(d).Notas(), "FRETE"));
       }),
       {},
       {{59, 19}, {45, 21}, {41, 21}, {43, 19}}},
      {kit::Fixo("0,00"), {}, {{59, 50}, {45, 46}, {41, 46}, {43, 50}}},
      {kit::Coluna("DESPESAS_ACESSORIAS"), kit::Numero(kDinheiro), {{59, 85}, {45, 75}, {41, 75}, {43, 85}}},
      {kit::Coluna("VALOR_TOTAL_IPI"), kit::Numero(kDinheiro), {{59, 115}, {45, 101}, {41, 101}, {43, 115}}},
      {kit::Coluna("VALOR_TOTAL"), kit::Numero(kDinheiro), {{59, 145}, {45, 126}, {41, 126}, {43, 140}}},
      {kit::Coluna("RAZAO_SOCIAL_TRANSPORTADORA"), {}, {{63, 2}, {48, 5}, {44, 5}, {46, 2}}},
      {kit::Coluna("TIPO_FRETE"), {}, {{63, 95}, {48, 89}, {45, 89}, {46, 73}}},
      {kit::Coluna("PLACA_VEICULO"), {}, {{63, 100, C12}, {48, 92, C12}, {45, 91, C12}, {46, 79, C12}}},
      {kit::Coluna("CGC_TRANSPORTADORA"), {}, {{63, 126}, {48, 120}, {45, 120}, {46, 105}}},
      {kit::Coluna("ENDERECO_TRANSPORTADORA"), {}, {{65, 2}, {50, 5}, {46, 5}, {48, 2}}},
      {kit::Coluna("CIDADE_TRANSPORTADORA"), {}, {{65, 90}, {50, 74}, {47, 74}, {48, 70}}},
      {kit::Coluna("UF_TRANSPORTADORA"), {}, {{65, 120}, {50, 102}, {47, 102}, {48, 97}}},
      {kit::Coluna("INSCRICAO_ESTADUAL_TRANSP"), {}, {{65, 126}, {50, 120}, {47, 120}, {48, 105}}},
      {kit::Coluna("QUANTIDADE_VOLUMES"), {}, {{68, 11}, {52, 11}, {48, 11}, {50, 11}}},
      {kit::Coluna("ESPECIE_VOLUMES"), {}, {{68, 20}, {52, 32}, {48, 32}, {50, 20}}},
      {kit::Coluna("PESO_BRUTO"), kit::Numero("###.00"), {{68, 120}, {52, 100}, {49, 100}, Fora}},
      {kit::Coluna("PESO_LIQUIDO"), kit::Numero("###.00"), {{68, 146}, {52, 120}, {49, 120}, Fora}},
      {kit::Coluna("PESO_BRUTO"), kit::Numero("###.000"), {Fora, Fora, Fora, {50, 105}}},
      {kit::Coluna("PESO_LIQUIDO"), kit::Numero("###.000"), {Fora, Fora, Fora, {50, 138}}},
  };
  return celulas;
}

// A tax summary row (on the line the walk gives).
const auto& CelulasResumo() {
  // Read with Dados on the summary query. Ulmacenta is Fora throughout, and ImprimePagina returns
  // before the summary for it.
  static const TCelula celulas[] = {
      {kit::Coluna("CODIGO_NATUREZA_OPERACAO"), kit::Alinhado(kit::TAlinhamento::JustificaDireita, 7),
       {{0, 81}, {0, 54}, {0, 54}, Fora}},
      {kit::Coluna("BASE_CALCULO"), kit::Numero("#,###,##0.00", 12, kit::TAlinhamento::JustificaDireita),
       {{0, 90}, {0, 63}, {0, 63}, Fora}},
      {kit::Coluna("OBSERVACAO"), kit::Alinhado(kit::TAlinhamento::JustificaEsquerda, 22),
       {{0, 103}, {0, 76}, {0, 76}, Fora}},
      {kit::Coluna("IMPOSTO_DEBITADO"), kit::Numero("#,###,##0.00", 12, kit::TAlinhamento::JustificaDireita),
       {{0, 128}, {0, 95}, {0, 95}, Fora}},
      {kit::Coluna("ALIQUOTA"), kit::Numero("##0.00"), {{0, 145}, {0, 111}, {0, 111}, Fora}},
  };
  return celulas;
}

// The width includes the 9 characters of the label, so 60 leaves 51 for the name and 52 leaves 43.
// From column 36 the text then ends at column 95 or 87, before the total at 104 or 90.
rtl::Variant ClienteCortado(const kit::TDocumento& d, int largura) {
  return rtl::Copy("Cliente: " + Texto(d, "NOME_CLIENTE"), 1, largura);
}
rtl::Variant ValorTotal(const kit::TDocumento& d) {
  return "Valor Total: " + rtl::FormatFloat(kDinheiro, Valor(Nota(d).Notas(), "VALOR_TOTAL"));
}

// The receipt stub.
const auto& CelulasCanhoto() {
  static const TCelula celulas[] = {
      {kit::Coluna("DATA_EMISSAO"), {}, {Fora, {66, 20}, {64, 20}, Fora}},
      {kit::Calculado([](const kit::TDocumento& d) { return ClienteCortado(d, 60); }), {}, {{86, 36}, Fora, Fora, Fora}},
      {kit::Calculado([](const kit::TDocumento& d) { return ClienteCortado(d, 52); }), {}, {Fora, {66, 36}, {64, 36}, Fora}},
      {kit::Calculado(ValorTotal), {}, {{86, 104}, {66, 90}, {64, 90}, Fora}},
      {kit::Coluna("NOTA_SAIDA"), kit::Numero("000000"), {Fora, {66, 118, C12}, {64, 118, C12}, Fora}},
      {kit::Coluna("NOME_CLIENTE"), kit::Fatia(1, 52), {Fora, {70, 11}, Fora, Fora}},
      {kit::Coluna("NOTA_SAIDA"), kit::Numero("000000"), {Fora, {70, 75}, Fora, Fora}},
      {kit::Coluna("DATA_EMISSAO"), {}, {Fora, {70, 114}, Fora, Fora}},
  };
  return celulas;
}

// The receipt's item list (on the line the walk gives).
const auto& CelulasItemCanhoto() {
  static const TCelula celulas[] = {
      {kit::Coluna("CODIGO_PRODUTO"), kit::Alinhado(kit::TAlinhamento::AlinhaDireita, 7), {Fora, {0, 9}, Fora, Fora}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         // Line breaks are joined before the cut, so the 50 characters come from one running text;
         // unlike the item area, the rest of the description is not carried to another line.
         return rtl::Copy(JuntaLinhas(TrocaCaracteresEspeciais(Nota(d).Itens->FieldByName("DESCRICAO")->AsString())), 1,
                          50);
       }),
       {},
       {Fora, {0, 17}, Fora, Fora}},
      {kit::Coluna("PESO"), kit::Numero("#####.00", 6), {Fora, {0, 101}, Fora, Fora}},
      {kit::Coluna("VALOR_UNITARIO"), kit::Numero("###,###,##0.0000", 12), {Fora, {0, 108}, Fora, Fora}},
      {kit::Coluna("VALOR_TOTAL"), kit::Numero(kDinheiro, 10), {Fora, {0, 122}, Fora, Fora}},
  };
  return celulas;
}

// The page of each variant and the rules of its item area.
struct TModelo {
  int Linhas, Colunas;
  prn::TTamanhoQteLPP Lpp;
  bool Spooler;  // sets the spooler on; else as the host left it
  int InicioItens;
  // Limite is the most lines that may count; below Branco counted lines, a blank one is added
  // before the freight. Branco is one less than Limite in each row, which leaves room for the
  // freight line.
  int Limite, Branco;
  int ColunaDescricao;
  bool DescricaoInteira;  // as stored on the item's one line
  int LarguraCorpo, ColunaCorpo;
  // The first piece of an ICMS observation goes at ColunaIcms and its continuations at
  // ColunaIcmsResto; on Castrelo and Bruvena these are 16 and 11.
  int LarguraIcms, ColunaIcms, ColunaIcmsResto;
  int ColunaFrete;
};
// Rows follow the order of TVariante, since Modelo indexes by it.
const TModelo kModelos[] = {
    {86, 160, prn::Oito, false, 32, 20, 19, 11, false, 150, 11, 143, 11, 11, 11},
    {96, 150, prn::Oito, false, 21, 20, 19, 16, false, 122, 16, 122, 16, 11, 16},
    {96, 150, prn::Oito, false, 20, 20, 19, 16, false, 122, 16, 122, 16, 11, 16},
    {66, 160, prn::Seis, true, 21, 13, 12, 9, true, 150, 9, 143, 9, 9, 11},
};
// Stops the build when the number of rows and variants differ; it cannot notice rows in the wrong
// order.
static_assert(std::size(kModelos) == kit::kVariantes<TVariante>);

// Quantidade has no row, so only the four layouts may be passed.
const TModelo& Modelo(TVariante v) { return kModelos[kit::Variante(v)]; }

// The title slots of the grids: line, number, due date and value columns.
struct TVaga {
  int Linha, Numero, Vencimento, Valor;
};
const TVaga kVagasCastrelo[] = {
    {17, 12, 38, 57}, {17, 79, 104, 123}, {18, 12, 38, 57}, {18, 79, 104, 123}, {19, 79, 104, 123}};
const TVaga kVagasBruvena[] = {{17, 12, 38, 57}, {17, 79, 104, 123}, {18, 12, 38, 57}, {18, 79, 104, 123}};

std::string Vencimento(const db::TDataSet& t) { return t.FieldByName("data_vencimento")->AsString(); }
std::string ValorTitulo(const db::TDataSet& t) {
  return JustificaDireita(rtl::FormatFloat(kDinheiro, Valor(t, "VALOR")), 10);
}

// Quorvel starts at the current line, so ImprimePagina must have placed the amount in words first;
// the other layouts use fixed lines. Where Linha ends here does not matter later, because
// ImprimeAreaItens sets it again.
void ImprimeTitulos(TNotaAvulsa& n) {
  db::TQuery& t = *n.Titulos;
  const auto grade = [&](const TVaga* vagas, std::size_t quantas) {
    std::size_t k = 0;
    for (t.First(); !t.Eof(); t.Next(), ++k) {
      if (k >= quantas) continue;  // read, not printed
      n.Imprime(vagas[k].Linha, vagas[k].Numero, t.FieldByName("numero_titulo")->AsString());
      n.Imprime(vagas[k].Linha, vagas[k].Vencimento, Vencimento(t));
      n.Imprime(vagas[k].Linha, vagas[k].Valor, ValorTitulo(t));
    }
  };
  switch (n.Qual()) {
    case TVariante::Quorvel: {
      int k = 0;
      for (t.First(); !t.Eof(); t.Next(), ++k) {
        if (k >= 5) continue;
        const int linha = n.Linha + k;
        n.Imprime(linha, 101, t.FieldByName("numero_titulo")->AsString());
        n.Imprime(linha, 123, Vencimento(t));
        n.Imprime(linha, 145, ValorTitulo(t));
      }
      break;
    }
    case TVariante::Castrelo: grade(kVagasCastrelo, std::size(kVagasCastrelo)); break;
    case TVariante::Bruvena: grade(kVagasBruvena, std::size(kVagasBruvena)); break;
    case TVariante::Ulmacenta: {
      // Every title, flowing along the lines from 18.
      n.Linha = 18;
      int coluna = 1;
      for (t.First(); !t.Eof(); t.Next()) {
        const std::string texto = t.FieldByName("numero_titulo")->AsString() + "  " + Vencimento(t) + "  " +
                                  rtl::FormatFloat(kDinheiro, Valor(t, "VALOR"));
        const int largura = rtl::Length(texto);
        if (largura + coluna > 146) {
          ++n.Linha;
          coluna = 1;
        }
        n.Imprime(n.Linha, coluna, texto);
        coluna += largura + 10;
      }
      break;
    }
    case TVariante::Quantidade: break;
  }
}

// Prints what MontaAreaItens laid out, one page line per entry, including the blank entry, which
// uses up its line without printing.
void ImprimeAreaItens(TNotaAvulsa& n) {
  const TModelo& m = Modelo(n.Qual());
  const std::vector<TLinhaItem>& area = n.AreaItens();
  db::TQuery& itens = *n.Itens;
  int linha = m.InicioItens;
  bool frete = false;
  for (const TLinhaItem& l : area) {
    ++linha;
    if (l.Item >= 0) {
      // Text lines and items share the list, so the query is put back on the item's row each time:
      // for Item 2, First and then two Next.
      itens.First();
      for (int k = 0; k < l.Item; ++k) itens.Next();
      n.Dados = &itens;
      kit::ImprimeCelulas(n, CelulasItem(), linha);
      // Dados must return to the invoice query, or the totals printed later would look for their
      // columns in the items.
      n.Dados = &n.Notas();
    }
    if (!l.Texto.empty()) n.Imprime(linha, l.Coluna, l.Texto);
    // Keeps the flag of the last entry only; the freight line, when there is one, is pushed last.
    frete = l.Frete;
  }
  // The current line after the area: on the freight line, or below the last line.
  n.Linha = frete ? linha : linha + 1;
}

std::string Produtor(const TNotaAvulsa& n) {
  const db::TQuery& q = n.Notas();
  return "MERCADORIA PRODUZIDA POR " + n.Produtor + " SIF " + q.FieldByName("SIF")->AsString();
}

void ImprimeProdutor(TNotaAvulsa& n) {
  const db::TQuery& q = n.Notas();
  const bool temSif = !rtl::Trim(q.FieldByName("SIF")->AsString()).empty();
  // Without a SIF the current line stays where the item area left it, and on Castrelo and Bruvena
  // the additional observations go on from there.
  if (!temSif) return;
  switch (n.Qual()) {
    case TVariante::Quorvel:
      // Company 15 gets no producer line on the Quorvel layout.
      if (Valor(q, "CODIGO_EMPRESA") != 15) n.Imprime(71, 2, Produtor(n));
      break;
    case TVariante::Castrelo:
    case TVariante::Bruvena:
      n.Linha = n.Qual() == TVariante::Castrelo ? 55 : 51;
      // Up to three pieces of 48 characters from column 5 end by column 52, clear of the tax
      // summary at column 54. The line after the last piece is where the additional observations
      // continue.
      for (const std::string& p : kit::Fatias(JuntaLinhas(Produtor(n)), 48, 3)) {
        if (!p.empty()) n.Imprime(n.Linha, 5, p);
        ++n.Linha;
      }
      break;
    default: break;
  }
}

// Prints from the current line, so its place depends on what ran before: the summary on Quorvel,
// the producer text on Castrelo and Bruvena.
void ImprimeObservacoesAdicionais(TNotaAvulsa& n) {
  const std::string obs = JuntaLinhas(n.Notas().FieldByName("OBSERVACOES_ADICIONAIS")->AsString());
  if (obs.empty()) return;
  if (n.Qual() == TVariante::Quorvel) {
    n.Imprime(n.Linha, 2, rtl::Copy(obs, 1, 70));
    // Two lines of 70 characters at most: a text of 100 prints as 70 and 30, and anything past
    // character 140 is not printed.
    if (rtl::Length(obs) > 70) {
      ++n.Linha;
      n.Imprime(n.Linha, 2, rtl::Copy(obs, 71, 70));
    }
    return;
  }
  for (const std::string& p : kit::Fatias(obs, 48, 6)) {
    if (!p.empty()) n.Imprime(n.Linha, 5, p);
    ++n.Linha;
  }
}

void ImprimeResumo(TNotaAvulsa& n) {
  db::TQuery& r = *n.Resumo;
  r.First();
  if (n.Qual() == TVariante::Quorvel)
    n.Linha = 71;
  else if (!r.Eof())
    n.Linha = n.Qual() == TVariante::Castrelo ? 54 : 51;
  n.Dados = &r;
  // The line advances before each row, so the first one lands on 72 for Quorvel, 55 for Castrelo
  // and 52 for Bruvena.
  for (; !r.Eof(); r.Next()) kit::ImprimeCelulas(n, CelulasResumo(), ++n.Linha);
  n.Dados = &n.Notas();
}

void ImprimeClassificacoes(TNotaAvulsa& n) {
  // Four codes a line, 16 columns apart, on two lines.
  const int linha = n.Qual() == TVariante::Quorvel ? 77 : n.Qual() == TVariante::Castrelo ? 62 : 59;
  const int coluna = n.Qual() == TVariante::Quorvel ? 84 : 54;
  db::TQuery& c = *n.Classificacoes;
  int k = 0;
  for (c.First(); !c.Eof(); c.Next(), ++k) {
    // Codes from the ninth on are read but not printed.
    if (k >= 8) continue;
    const std::string texto =
        c.FieldByName("Codigo_Classificacao")->AsString() + "-" + c.FieldByName("Classificacao_Fiscal")->AsString();
    n.Imprime(linha + k / 4, coluna + 16 * (k % 4), texto);
  }
}

void ImprimeItensCanhoto(TNotaAvulsa& n) {
  db::TQuery& itens = *n.Itens;
  n.Linha = 71;
  n.Dados = &itens;
  for (itens.First(); !itens.Eof(); itens.Next()) kit::ImprimeCelulas(n, CelulasItemCanhoto(), ++n.Linha);
  n.Dados = &n.Notas();
}

}  // namespace

// To be compared with the count from MontaAreaItens, which includes the freight line but not the
// blank one.
int LimiteItens(TVariante variante) { return Modelo(variante).Limite; }

void Geometria(prn::TRDprint& report, TVariante variante) {
  const TModelo& m = Modelo(variante);
  report.TamanhoQteLinhas = m.Linhas;
  report.TamanhoQteColunas = m.Colunas;
  report.TamanhoQteLPP = m.Lpp;
  report.FonteTamanhoPadrao = prn::S20cpp;
  // Only ever switched on here, so a spooler the host already enabled stays on for the other
  // variants.
  if (m.Spooler) report.UsaGerenciadorImpr = true;
}

// Builds the list in print order: items with their descriptions, body observations, ICMS
// observations, blank line, freight. It only reads the open queries and prints nothing, so the
// count is known before the page is started. The item and observation queries are left at their
// end; later readers call First again.
void MontaAreaItens(const TNotaAvulsa& n, std::vector<TLinhaItem>& area, int& contadas, bool& branco) {
  const TModelo& m = Modelo(n.Qual());
  db::TQuery& itens = *n.Itens;
  area.clear();
  int k = 0;
  for (itens.First(); !itens.Eof(); itens.Next(), ++k) {
    const std::string descricao = itens.FieldByName("DESCRICAO")->AsString();
    if (m.DescricaoInteira) {
      area.push_back({k, m.ColunaDescricao, descricao});
      continue;
    }
    const std::vector<std::string> pecas = kit::Fatias(JuntaLinhas(TrocaCaracteresEspeciais(descricao)), 50, 4);
    // An item without a description still gets its entry, since that entry is what makes its cells
    // print.
    area.push_back({k, m.ColunaDescricao, pecas.empty() ? std::string() : pecas[0]});
    // Continuation pieces carry no item, so the cells are not repeated, but each counts as a line.
    for (std::size_t p = 1; p < pecas.size(); ++p) area.push_back({-1, m.ColunaDescricao, pecas[p]});
  }
  for (const std::string& p : kit::Fatias(JuntaLinhas(n.Notas().FieldByName("OBSERVACOES_CORPO")->AsString()),
                                          m.LarguraCorpo, 2))
    if (!p.empty()) area.push_back({-1, m.ColunaCorpo, p});
  db::TQuery& obs = *n.Observacoes;
  for (obs.First(); !obs.Eof(); obs.Next()) {
    const std::vector<std::string> pecas =
        kit::Fatias(JuntaLinhas(obs.FieldByName("OBSERVACAO")->AsString()), m.LarguraIcms, 3);
    for (std::size_t p = 0; p < pecas.size(); ++p)
      if (!pecas[p].empty()) area.push_back({-1, p == 0 ? m.ColunaIcms : m.ColunaIcmsResto, pecas[p]});
  }
  // Counted before the blank line is added, so that line never weighs against the limit.
  contadas = static_cast<int>(area.size());
  // With Limite 20 and Branco 19: 18 lines get the blank and then the freight, filling 20 lines
  // with 19 counted; 19 lines get no blank, and the freight makes 20. The blank therefore never
  // pushes the area past the limit.
  branco = contadas < m.Branco;
  if (branco) area.push_back({-1, 0, {}});
  const db::TQuery& q = n.Notas();
  const double frete = Valor(q, "FRETE");
  // A null freight reads as 0 and adds no line.
  if (kit::MesmoCodigo(q.FieldByName("TIPO_FRETE")->AsString(), "1") && frete > 0) {
    // The final true marks the freight line, by which ImprimeAreaItens decides where the current
    // line stays.
    area.push_back({-1, m.ColunaFrete, std::string(kFrete) + rtl::FormatFloat("#,###,##0.00", frete), true});
    ++contadas;
  }
}

// The order of the calls matters, because several blocks start at the line the previous one left
// in Linha. The invoice must be prepared: its queries open, its item area laid out and Dados on
// the invoice query.
void ImprimePagina(TNotaAvulsa& n) {
  const TVariante v = n.Qual();
  kit::ImprimeCelulas(n, CelulasCabecalho());
  n.Linha = 25;
  if (v == TVariante::Quorvel) {
    const std::vector<std::string> extenso =
        kit::LinhasExtenso(kit::Extenso(Valor(n.Notas(), "VALOR_TOTAL")), {80, 80, 80});
    for (std::size_t k = 0; k < extenso.size(); ++k) {
      if (extenso[k].empty()) continue;
      // Advances before printing, not after, so Linha stays on the last line of words, where the
      // Quorvel titles begin.
      if (k > 0) ++n.Linha;
      n.Imprime(n.Linha, 14, extenso[k]);
    }
  }
  ImprimeTitulos(n);
  ImprimeAreaItens(n);
  kit::ImprimeCelulas(n, CelulasTotais());
  // Ulmacenta ends with the totals, so its summary and classification queries are never touched
  // here.
  if (v == TVariante::Ulmacenta) return;
  ImprimeProdutor(n);
  // Quorvel prints the summary first and the observations under it. The other two continue the
  // observations from the producer text, and the summary then moves to its own starting line;
  // swapping the calls would put the observations below the summary.
  if (v == TVariante::Quorvel) {
    ImprimeResumo(n);
    ++n.Linha;
    ImprimeObservacoesAdicionais(n);
  } else {
    ImprimeObservacoesAdicionais(n);
    ImprimeResumo(n);
  }
  ImprimeClassificacoes(n);
  kit::ImprimeCelulas(n, CelulasCanhoto());
  if (v == TVariante::Castrelo) ImprimeItensCanhoto(n);
}

}  // namespace standalone::quorvel
