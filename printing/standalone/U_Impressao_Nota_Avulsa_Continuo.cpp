// The continuous standalone forms of the Quorvel group (Continuo, Novalgo,
// Oskaveli) and of the Quintelas and Vorsimba plants: one column of
// positions per form in every table, the run of the standalone frame, the
// body carried from form to form by the kit's continuation. Every list
// stops on the line above the next block printed at its columns.
#include "printing/standalone/U_Impressao_Nota_Avulsa_Continuo.h"

#include <memory>
#include <string>
#include <vector>

#include "framework/U_Rotinas.h"
#include "host/U_Nota_Avulsa.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/continuo.h"
#include "printing/kit/selecao.h"
#include "printing/kit/textos.h"
#include "printing/kit/transacao.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Quadro.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Quorvel_Comum.h"
#include "printing/standalone/rotinas.h"

namespace standalone::continuo {

namespace {

using V = TContinuo;
using kit::Fora;
using TCelula = kit::TCelulas<TContinuo>;
using quadro::TNotaAvulsa;
// The length of the tables that hold one entry per form. They list the forms in the order of
// TContinuo, because the enum value is the index, so a new form needs an entry in each of them and
// a position in each cell.
constexpr std::size_t kN = kit::kVariantes<TContinuo>;
constexpr prn::TFormatos C12 = prn::Comprimir12;
constexpr prn::TFormatos C20 = prn::Comprimir20;
constexpr auto JD = kit::TAlinhamento::JustificaDireita;

const char* const kDinheiro = "###,###,##0.00";
const char* const kCif = "VENDA SOB. CLAUSULA CIF. FRETE INCLUSO NO VALOR DA MERCADORIA......FRETE R$ ";

const TNotaAvulsa& Nota(const kit::TDocumento& d) { return d.Como<TNotaAvulsa>(); }
std::string Coluna(const kit::TDocumento& d, const char* nome) { return Nota(d).Texto(nome); }
// The code is trimmed first, so padding around it does not matter. Type E changes two header
// cells: a document number of zeros is printed whatever CGC_CLIENTE holds, and ISENTO stands in
// for the state registration.
bool Estrangeiro(const kit::TDocumento& d) { return kit::MesmoCodigo(rtl::Trim(Coluna(d, "TIPO_PESSOA")), "E"); }
// Reads from the row Dados points at, so inside the item loop it gives the item's column and not
// the invoice's. Null or empty counts as 0.
double ValorDe(const kit::TDocumento& d, const char* nome) {
  const rtl::Variant v = d.Dados->FieldByName(nome)->Value();
  return v.IsNull() || v.IsEmpty() ? 0.0 : v.AsFloat();
}
// A text of spaces is blank too, so a producer name made of spaces does not replace the legal name
// in Prepara.
bool Vazio(const rtl::Variant& v) { return v.IsNull() || v.IsEmpty() || rtl::Trim(v.AsString()).empty(); }
V Qual(const TNotaAvulsa& n) { return static_cast<V>(n.Variante); }
// The same number is the enum value in Qual and the table index here, so TContinuo has to count
// from 0 without gaps.
std::size_t I(const TNotaAvulsa& n) { return n.Variante; }

// ---- Header (every form) -------------------------------------------------------------

const auto& CelulasCabecalho() {
  // Each cell has one {row, column} per form, some with print formats added. The table is printed
  // on every form of an invoice, so a continued form carries the customer data and the stub's
  // number as well.
  static const TCelula celulas[] = {
      {kit::Fixo("XX"), {}, {{3, 103}, {3, 104}, {2, 102}, {3, 107}}},
      {kit::Coluna("NOTA_SAIDA"), kit::Numero("000000"), {{4, 149, C12}, {1, 147, C12}, {3, 147, C12}, {3, 147, C12 | prn::Negrito}}},
      // the stub's number
      {kit::Coluna("NOTA_SAIDA"), kit::Numero("000000"), {{85, 149, C12}, {81, 147, C12}, {83, 147, C12}, {83, 147, C12}}},
      {kit::Coluna("DESCRICAO_NATUREZA_OPERACAO"), kit::Fatia(1, 40), {{10, 3}, {9, 2, C20}, {9, 3}, {9, 1}}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         return kit::NaturezaOperacao(Coluna(d, "CODIGO_NATUREZA_OPERACAO"));
       }),
       {},
       {{10, 55}, {9, 48}, {9, 55}, {9, 62}}},
      {kit::Coluna("NOME_CLIENTE"), {}, {{13, 3}, {13, 3}, {12, 3}, {12, 1}}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         if (Estrangeiro(d)) return std::string("00.000.000/0000-00");
         return quorvel::IdentificacaoCliente(Coluna(d, "TIPO_PESSOA"), Coluna(d, "CGC_CLIENTE"));
       }),
       {},
       {{13, 104}, {13, 104}, {12, 104}, {12, 112}}},
      {kit::Coluna("DATA_EMISSAO"), {}, {{13, 150}, {13, 150}, {12, 150}, {12, 142}}},
      {kit::Coluna("DATA_SAIDA"), {}, {{15, 150}, {16, 150}, {14, 150}, {14, 142}}},
      {kit::Coluna("ENDERECO_CLIENTE"), {}, {{15, 3}, {16, 3}, {14, 3}, {14, 1}}},
      {kit::Coluna("BAIRRO_CLIENTE"), {}, {{15, 90}, {16, 90}, {14, 90}, {14, 83}}},
      {kit::Coluna("CEP_CLIENTE"), {}, {{15, 119}, {16, 119}, {14, 119}, {14, 120}}},
      {kit::Coluna("CIDADE_CLIENTE"), {}, {{17, 3}, {19, 3}, {16, 3}, {16, 1}}},
      {kit::Coluna("FONE_CLIENTE"), {}, {{17, 66}, {19, 66}, {16, 66}, {16, 72}}},
      {kit::Coluna("UF_CLIENTE"), {}, {{17, 95}, {19, 95}, {16, 95}, {16, 101}}},
      {kit::Coluna("HORA_SAIDA"), {}, {{17, 150}, {19, 150}, {16, 150}, {16, 142}}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         return Estrangeiro(d) ? std::string("ISENTO") : Coluna(d, "INSCRICAO_ESTADUAL_CLIENTE");
       }),
       {},
       {{17, 103}, {19, 103}, {16, 103}, {16, 107}}},
  };
  return celulas;
}

// The forms: the line the header leaves, the counted body lines, the boxes
// filled on a form that is continued.
const auto& Formularios() {
  // The header line plus the limit stays above the first totals row of each form: 27 + 25 = 52
  // before 57, 27 + 24 = 51 before 53, 26 + 25 = 51 before 52, 23 + 32 = 55 before 59. The
  // asterisk rows are those of CelulasTotais, so both have to move together; a narrow box gets a
  // shorter text from the second list, such as one asterisk for the freight type.
  static const kit::TFormularioContinuo formularios[kN] = {
      {.LinhaCabecalho = 27,
       .Limite = 25,
       .Asteriscos = kit::Junta({kit::Asteriscos(57, {19, 50, 85, 115, 145}), kit::Asteriscos(59, {19, 50, 85, 115, 145}),
                                 kit::Asteriscos(63, {3, 99, 107, 133}, {{99, "*"}}),
                                 kit::Asteriscos(65, {3, 96, 126, 133}, {{126, "**"}}),
                                 kit::Asteriscos(67, {5, 23, 128, 151})})},
      {.LinhaCabecalho = 27,
       .Limite = 24,
       .Asteriscos = kit::Junta({kit::Asteriscos(53, {18, 45, 80, 110, 145}), kit::Asteriscos(56, {19, 45, 80, 110, 145}),
                                 kit::Asteriscos(60, {2, 92, 98, 133}, {{92, "*"}}),
                                 kit::Asteriscos(62, {3, 80, 119, 133}, {{119, "**"}}),
                                 kit::Asteriscos(65, {5, 23, 117, 145})})},
      {.LinhaCabecalho = 26,
       .Limite = 25,
       .Asteriscos = kit::Junta({kit::Asteriscos(52, {19, 50, 85, 115, 145}), kit::Asteriscos(54, {19, 50, 85, 115, 145}),
                                 kit::Asteriscos(58, {3, 99, 107, 133}, {{99, "*"}}),
                                 kit::Asteriscos(60, {3, 96, 126, 133}, {{126, "**"}}),
                                 kit::Asteriscos(62, {11, 23, 125, 149})})},
      {.LinhaCabecalho = 23,
       .Limite = 32,
       .Asteriscos = kit::Junta({kit::Asteriscos(59, {17, 50, 82, 115, 150}), kit::Asteriscos(61, {17, 50, 82, 115, 150}),
                                 kit::Asteriscos(64, {3, 101, 107, 135}, {{101, "*"}}),
                                 kit::Asteriscos(66, {3, 76, 129, 135}, {{129, "**"}}),
                                 kit::Asteriscos(68, {5, 27, 125, 150})})},
  };
  return formularios;
}

// ---- Body --------------------------------------------------------------------------------

const auto& CelulasItem() {
  // Row 0 is a placeholder: only the column counts here, as the row depends on where the body line
  // lands. QUANTIDADE appears twice because the Quintelas form uses another number format. Fora
  // keeps a cell off a form, as with the weight on Quintelas and the IPI on Oskaveli.
  static const TCelula celulas[] = {
      {kit::Coluna("CODIGO_PRODUTO"), kit::Alinhado(kit::TAlinhamento::AlinhaDireita, 8), {{0, 2}, {0, 1}, {0, 2}, {0, 1}}},
      {kit::Coluna("QUANTIDADE"), kit::Numero("00#.###", 8, JD), {{0, 61}, {0, 53}, {0, 61}, Fora}},
      {kit::Coluna("CODIGO_CLASSIFICACAO"), kit::Fatia(1, 5), {{0, 71}, {0, 64}, {0, 71}, {0, 66}}},
      {kit::Coluna("CODIGO_SITUACAO_TRIBUTARIA"), {}, {{0, 79}, {0, 70}, {0, 79}, {0, 73}}},
      {kit::Coluna("CODIGO_UNIDADE_MEDIDA"), kit::Fatia(1, 3), {{0, 89}, {0, 75}, {0, 89}, {0, 79}}},
      {kit::Coluna("QUANTIDADE"), kit::Numero("000#.###", 8, JD), {Fora, Fora, Fora, {0, 85}}},
      {kit::Coluna("PESO"), kit::Numero("#####.00", 10, JD), {{0, 100}, {0, 79}, {0, 100}, Fora}},
      {kit::Coluna("VALOR_UNITARIO"), kit::Numero("###,###,##0.0000", 10, JD), {{0, 120}, {0, 88}, {0, 120}, {0, 104}}},
      {kit::Coluna("VALOR_TOTAL"), kit::Numero(kDinheiro, 10, JD), {{0, 140}, {0, 110}, {0, 140}, {0, 136}}},
      {kit::Coluna("ICMS"), kit::Numero("#0.0"), {{0, 153}, {0, 132}, {0, 153}, {0, 150}}},
      {kit::Coluna("IPI"), kit::Numero("#0.0"), {{0, 157}, {0, 136}, Fora, {0, 157}}},
  };
  return celulas;
}

// How the body differs between the forms apart from the item cells.
struct TColunasCorpo {
  // Descricao is the column of an item's description, Icms that of the observations that come from
  // their own query.
  int Descricao, Icms;
  bool Cif;  // the CIF freight line
};
// Novalgo alone leaves the freight line out, so there a freight of type 1 does not appear in the
// body.
constexpr TColunasCorpo kColunasCorpo[kN] = {{14, 14, true}, {10, 10, false}, {14, 14, true}, {10, 11, true}};
constexpr int kColunaObservacaoCorpo = 7;

// Pieces of a text that are not blank, each a body line at a column.
void Pedacos(const TNotaAvulsa& n, const std::string& texto, int largura, int coluna,
             std::vector<kit::TLinhaCorpo>& linhas) {
  // Blank pieces are skipped, so an empty observation uses up none of the lines a form has for its
  // body.
  for (const std::string& p : kit::Fatias(texto, largura))
    if (!rtl::Trim(p).empty()) linhas.push_back(kit::LinhaCorpo(n, {{coluna, p}}));
}

// ---- Before the body (first form) -----------------------------------------------------

// The amount in words: pieces of 80 at column 17 from its first line down to
// the line above the body.
struct TExtenso {
  // Both rows are inclusive; 0 in Primeira means that the form does not print the amount in words.
  int Primeira = 0, Ultima = 0;
};
// Pieces of 80 from column 17 end at column 96, so they can share rows with the titles, which
// start at column 107 on these three forms. Novalgo has its titles at columns 22 to 63 and no
// amount in words. Rows 20 to 27 have room for eight pieces, rows 19 to 23 for five.
constexpr TExtenso kExtenso[kN] = {{20, 27}, {}, {19, 26}, {19, 23}};

struct TVaga {
  // One row of the titles block, with the columns where the title number, the due date and the
  // amount start.
  int Linha, Numero, Vencimento, Valor;
};
// Lists the places in printing order, one title a row, so the size of the list is also the number
// of titles a form can show: 4 on Continuo and Novalgo, 6 on Oskaveli, 7 on Quintelas.
std::vector<TVaga> Vagas(V v) {
  std::vector<TVaga> out;
  const auto coluna = [&](int de, int ate, int numero, int vencimento, int valor) {
    for (int l = de; l <= ate; ++l) out.push_back({l, numero, vencimento, valor});
  };
  switch (v) {
    case V::Continuo: coluna(21, 24, 107, 130, 149); break;
    case V::Novalgo: coluna(22, 25, 22, 34, 63); break;
    case V::Oskaveli: coluna(19, 24, 107, 130, 149); break;
    case V::Quintelas: coluna(18, 24, 107, 130, 149); break;
    case V::Quantidade: break;
  }
  return out;
}

// ---- Last form -------------------------------------------------------------------------

const kit::TFormato kValor = kit::Numero(kDinheiro);

// The freight goes into its box only for type 2; any other type shows zero there. Itens prints a
// type 1 freight as a body line instead, on the forms that have that line.
rtl::Variant FreteTotais(const kit::TDocumento& d) {
  if (!kit::MesmoCodigo(Coluna(d, "TIPO_FRETE"), "2")) return std::string("0,00");
  return rtl::FormatFloat(kDinheiro, Nota(d).Valor("FRETE"));
}

const auto& CelulasTotais() {
  // The column cells read through Dados, so Fecho points it at the invoice row before printing
  // them. The last cell repeats the invoice number on the Oskaveli form only.
  static const TCelula celulas[] = {
      {kit::Coluna("BASE_ICMS"), kValor, {{57, 19}, {53, 18}, {52, 19}, {59, 17}}},
      {kit::Coluna("IMPOSTO_ICMS"), kValor, {{57, 50}, {53, 45}, {52, 50}, {59, 50}}},
      {kit::Coluna("BASE_ICMS_SUBSTITUICAO"), kValor, {{57, 85}, {53, 80}, {52, 85}, {59, 82}}},
      {kit::Coluna("VALOR_ICMS_SUBSTITUICAO"), kValor, {{57, 115}, {53, 110}, {52, 115}, {59, 115}}},
      {kit::Coluna("TOTAL_PRODUTOS"), kValor, {{57, 145}, {53, 145}, {52, 145}, {59, 150}}},
      {kit::Calculado(FreteTotais), {}, {{59, 19}, {56, 19}, {54, 19}, {61, 17}}},
      {kit::Fixo("0,00"), {}, {{59, 50}, {56, 45}, {54, 50}, {61, 50}}},
      {kit::Coluna("DESPESAS_ACESSORIAS"), kValor, {{59, 85}, {56, 80}, {54, 85}, {61, 82}}},
      {kit::Coluna("VALOR_TOTAL_IPI"), kValor, {{59, 115}, {56, 110}, {54, 115}, {61, 115}}},
      {kit::Coluna("VALOR_TOTAL"), kValor, {{59, 145}, {56, 145}, {54, 145}, {61, 150}}},
      {kit::Coluna("RAZAO_SOCIAL_TRANSPORTADORA"), {}, {{63, 3}, {60, 3}, {58, 3}, {64, 3}}},
      {kit::Coluna("TIPO_FRETE"), {}, {{63, 99}, {60, 92}, {58, 99}, {64, 101}}},
      {kit::Coluna("PLACA_VEICULO"), {}, {{63, 107, C12}, {60, 98, C12}, {58, 107, C12}, {64, 107, C12}}},
      {kit::Coluna("CGC_TRANSPORTADORA"), {}, {{63, 133}, {60, 133}, {58, 133}, {64, 135}}},
      {kit::Coluna("ENDERECO_TRANSPORTADORA"), {}, {{65, 3}, {62, 3}, {60, 3}, {66, 3}}},
      {kit::Coluna("CIDADE_TRANSPORTADORA"), {}, {{65, 96}, {62, 80}, {60, 96}, {66, 76}}},
      {kit::Coluna("UF_TRANSPORTADORA"), {}, {{65, 127}, {62, 119}, {60, 127}, {66, 129}}},
      {kit::Coluna("INSCRICAO_ESTADUAL_TRANSP"), {}, {{65, 130}, {62, 133}, {60, 130}, {66, 135}}},
      {kit::Coluna("QUANTIDADE_VOLUMES"), {}, {{67, 11}, {65, 11}, {62, 11}, {68, 5}}},
      {kit::Coluna("ESPECIE_VOLUMES"), {}, {{67, 23}, {65, 23}, {62, 23}, {68, 27}}},
      {kit::Coluna("PESO_BRUTO"), kit::Numero("###.00", 10, JD), {{67, 125}, {65, 117}, {62, 125}, {68, 123}}},
      {kit::Coluna("PESO_LIQUIDO"), kit::Numero("###.00", 10, JD), {{67, 149}, {65, 145}, {62, 149}, {68, 150}}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         // The cut at 60 keeps a long name clear of the total beside it: from column 40 it ends at
         // 99, before 108, and on Quintelas from column 35 it ends at 94, before 100.
         return rtl::Copy("Cliente: " + Coluna(d, "NOME_CLIENTE"), 1, 60);
       }),
       {},
       {{85, 40}, {84, 2}, {84, 40}, {83, 35}}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         return "Valor Total: " + rtl::FormatFloat(kDinheiro, Nota(d).Valor("VALOR_TOTAL"));
       }),
       {},
       {{85, 108}, {84, 68}, {84, 108}, {83, 100}}},
      {kit::Coluna("NOTA_SAIDA"), kit::Numero("000000"), {Fora, Fora, {69, 108}, Fora}},
  };
  return celulas;
}

// Lines of the blocks below the carrier; each list's last line is the one
// above the next block at its columns (line 0: the form has no such block).
struct TBlocos {
  // Row of the sentence that names the producing firm.
  int Produtor;
  int Adicionais;  // the line before the additional observations
  int ResumoPrimeira, ResumoUltima;
  int Resumo[5];  // code, base, observation, tax, rate
  int ClassificacaoPrimeira, ClassificacaoUltima;
  int PorLinha;  // codes on a line, 16 columns apart
  int ColunaClassificacao;
};
// The zeros in the last entry have to agree with Consultas, which asks for neither list on
// Quintelas. Rows 76 to 84 with four codes each hold 36 classifications on Continuo; rows 73 to 83
// with one code each hold 11 on Novalgo.
constexpr TBlocos kBlocos[kN] = {
    {71, 71, 72, 75, {87, 93, 110, 125, 143}, 76, 84, 4, 88},
    {68, 69, 71, 72, {3, 10, 26, 44, 60}, 73, 83, 1, 3},
    {64, 65, 69, 70, {3, 12, 26, 46, 65}, 71, 83, 1, 3},
    {71, 71, 0, 0, {}, 0, 0, 1, 0},
};

// What one invoice reads besides its row, kept for the walk.
struct TLeitura {
  // Owned here for the length of one invoice. Resumo and Classificacoes stay null on the form that
  // prints neither list.
  std::unique_ptr<db::TQuery> Itens, Titulos, Observacoes, Resumo, Classificacoes;
  std::string Produtor;
};

quorvel::TConsultas Consultas(V v) {
  quorvel::TConsultas c;
  // An ordinary SQL comment carried into the query texts, so it does not change what they return.
  c.Etiqueta = " /*PRG#7962*/";
  c.ResumoEClassificacao = v != V::Quintelas;
  return c;
}

// Opens the queries of one invoice once and leaves them open: the header reads the titles, Itens
// the items and observations, Fecho the two lists. Each reader starts with First, so it does not
// depend on where the cursor stands.
void Prepara(TNotaAvulsa& n, TLeitura& l) {
  const quorvel::TConsultas c = Consultas(Qual(n));
  const double chave = n.Valor("SEQUENCIAL_NOTA_SAIDA");
  // Drops whatever an earlier invoice left, so none of its lists can print on this one.
  l = TLeitura{};
  l.Itens = quadro::AbreConsulta(n, quorvel::TextoItens(c), {{"SEQ_NOTA", chave}});
  l.Titulos = quadro::AbreConsulta(n, quorvel::TextoTitulos(c), {{"SEQUENCIAL_NOTA_SAIDA", chave}});
  l.Observacoes = quadro::AbreConsulta(n, quorvel::TextoObservacoes(c), {{"sequencial_nota", chave}});
  if (c.ResumoEClassificacao) {
    l.Resumo = quadro::AbreConsulta(n, quorvel::TextoResumo(c), {{"SEQUENCIAL_NOTA_SAIDA", chave}});
    l.Classificacoes = quadro::AbreConsulta(n, quorvel::TextoClassificacoes(c), {{"SEQ_NOTA", chave}});
  }
  // Companies 2 and 6 (on the Oskaveli form 9 too) print the producing firm
  // the installation sets; Quintelas always its own legal name.
  l.Produtor = n.Texto("RAZAO_SOCIAL_EMPRESA");
  const double empresa = n.Valor("CODIGO_EMPRESA");
  const bool definido = Qual(n) != V::Quintelas && (empresa == 2 || empresa == 6 || (empresa == 9 && Qual(n) == V::Oskaveli));
  if (definido) {
    const rtl::Variant nome = kit::Valor(n.Banco,
                                         {"SELECT" + c.Etiqueta + " RAZAO_SOCIAL_PRODUTOR",
                                          "  FROM QUELM_MAT.NOTA_AVULSA_PRODUTOR WHERE CODIGO_EMPRESA = :empresa"},
                                         {{"empresa", empresa}});
    // With no row or a blank name, the legal name set above stays.
    if (!Vazio(nome)) l.Produtor = nome.AsString();
  }
}

void Cabecalho(TNotaAvulsa& n, TLeitura& l) {
  // Itens points Dados at the item query while it runs, so the header sets it to the invoice row
  // itself and does not rely on the step before it.
  n.Dados = &n.Nota;
  kit::ImprimeCelulas(n, CelulasCabecalho());
  if (n.Pagina > 1) return;
  // The amount in words and the titles: first form only.
  const TExtenso& e = kExtenso[I(n)];
  if (e.Primeira > 0) {
    int linha = e.Primeira;
    for (const std::string& p : kit::Fatias(kit::Extenso(n.Valor("VALOR_TOTAL")), 80)) {
      // Stops at the last row of the block even if words remain, and at the first blank piece, so
      // a short amount takes no empty rows.
      if (linha > e.Ultima || rtl::Trim(p).empty()) break;
      n.Imprime(linha++, 17, TrocaCaracteresEspeciais(p));
    }
  }
  const std::vector<TVaga> vagas = Vagas(Qual(n));
  db::TQuery& t = *l.Titulos;
  std::size_t i = 0;
  // Titles beyond the places of the form are not printed: with 4 places the loop ends before the
  // fifth title.
  for (t.First(); !t.Eof() && i < vagas.size(); t.Next(), ++i) {
    n.Imprime(vagas[i].Linha, vagas[i].Numero, t.FieldByName("numero_titulo")->AsString());
    n.Imprime(vagas[i].Linha, vagas[i].Vencimento, t.FieldByName("data_vencimento")->AsString());
    // A title with a null amount prints a zero and does not leave the column empty.
    const rtl::Variant valor = t.FieldByName("VALOR")->Value();
    n.Imprime(vagas[i].Linha, vagas[i].Valor,
              JustificaDireita(rtl::FormatFloat(kDinheiro, rtl::VarToFloatDef(valor, 0)), 10));
  }
}

// Builds the whole body in print order: the items with their description lines, the body
// observation, the queried observations and the freight line. The rows are only collected here;
// the continuation set in the layout spreads them over the forms.
std::vector<kit::TLinhaCorpo> Itens(TNotaAvulsa& n, TLeitura& l) {
  const TColunasCorpo& c = kColunasCorpo[I(n)];
  std::vector<kit::TLinhaCorpo> linhas;
  db::TQuery& itens = *l.Itens;
  // From here until it is set back, the cells and ValorDe see the current item and not the
  // invoice.
  n.Dados = &itens;
  for (itens.First(); !itens.Eof(); itens.Next()) {
    quadro::TItem item;
    // The cells become texts now, while the query stands on this item; by the time the line
    // prints, the query has moved on.
    item.Celulas = quadro::Textos(n, CelulasItem());
    item.Valor = ValorDe(n, "VALOR_TOTAL");
    item.ColunaDescricao = c.Descricao;
    // Slices of 45 from column 14 end at column 58, before the quantity at 61. Blank slices at the
    // end are removed, but the first is kept even when blank, as it belongs to the line with the
    // item's values.
    item.Fatias = kit::Fatias(quadro::Descricao(itens.FieldByName("DESCRICAO")->AsString()), 45);
    // further pieces while what remains is not blank
    while (item.Fatias.size() > 1 && rtl::Trim(item.Fatias.back()).empty()) item.Fatias.pop_back();
    quadro::AcrescentaLinhas(n, item, linhas);
  }
  // Back to the invoice row, so that later steps reading through Dados do not meet an item query
  // that is at its end.
  n.Dados = &n.Nota;
  // 150 characters from column 7 end at column 156, and the 145 of the next list end at 158 when
  // they start at column 14; both stay inside the layout's 165 columns.
  Pedacos(n, JuntaLinhas(n.Texto("OBSERVACOES_CORPO")), 150, kColunaObservacaoCorpo, linhas);
  db::TQuery& obs = *l.Observacoes;
  for (obs.First(); !obs.Eof(); obs.Next())
    Pedacos(n, JuntaLinhas(obs.FieldByName("OBSERVACAO")->AsString()), 145, c.Icms, linhas);
  const double frete = n.Valor("FRETE");
  // The form must have the line, the freight must be of type 1 and the amount above zero; a null
  // or zero freight adds no line.
  if (c.Cif && kit::MesmoCodigo(n.Texto("TIPO_FRETE"), "1") && frete > 0)
    linhas.push_back(kit::LinhaCorpo(n, {{11, kCif + rtl::FormatFloat("#,###,##0.00", frete)}}));
  return linhas;
}

// Closes the last form with the totals, the producer sentence, the additional observations and the
// two lists where the form has them. It uses what Prepara loaded and releases it at the end, so
// each call needs a Prepara before it.
void Fecho(TNotaAvulsa& n, TLeitura& l) {
  const TBlocos& b = kBlocos[I(n)];
  n.Dados = &n.Nota;
  kit::ImprimeCelulas(n, CelulasTotais());
  const std::string sif = n.Texto("SIF");
  // Quintelas prints the sentence even with a blank SIF. On the other forms company 15 never gets
  // it, and the other companies only when SIF has text.
  const bool produtor = Qual(n) == V::Quintelas || (n.Valor("CODIGO_EMPRESA") != 15 && !rtl::Trim(sif).empty());
  if (produtor) n.Imprime(b.Produtor, 3, "MERCADORIA PRODUZIDA POR " + l.Produtor + " SIF " + sif);
  const std::string adicionais = JuntaLinhas(n.Texto("OBSERVACOES_ADICIONAIS"));
  if (!n.Nulo("OBSERVACOES_ADICIONAIS")) {
    // At most two rows of 70 characters: a text of 100 prints 70 on the row after Adicionais and
    // 30 on the next, and what follows character 140 is left out.
    n.Imprime(b.Adicionais + 1, 3, rtl::Copy(adicionais, 1, 70));
    if (rtl::Length(adicionais) > 70) n.Imprime(b.Adicionais + 2, 3, rtl::Copy(adicionais, 71, 70));
  }
  // A first row of 0 goes with a null Resumo pointer, so this test has to come before the pointer
  // is dereferenced; the classification block below works the same way.
  if (b.ResumoPrimeira > 0) {
    db::TQuery& r = *l.Resumo;
    int linha = b.ResumoPrimeira;
    // One record a row until ResumoUltima: rows 72 to 75 hold four, and a fifth is not printed.
    for (r.First(); !r.Eof() && linha <= b.ResumoUltima; r.Next(), ++linha) {
      // Null counts as zero, and the width of 12 makes the amounts line up at their right edge.
      const auto moeda = [&](const char* c) {
        return JustificaDireita(rtl::FormatFloat("#,###,##0.00", rtl::VarToFloatDef(r.FieldByName(c)->Value(), 0)), 12);
      };
      n.Imprime(linha, b.Resumo[0], JustificaDireita(r.FieldByName("CODIGO_NATUREZA_OPERACAO")->AsString(), 7));
      n.Imprime(linha, b.Resumo[1], moeda("BASE_CALCULO"));
      n.Imprime(linha, b.Resumo[2], JustificaEsquerda(r.FieldByName("OBSERVACAO")->AsString(), 22));
      n.Imprime(linha, b.Resumo[3], moeda("IMPOSTO_DEBITADO"));
      n.Imprime(linha, b.Resumo[4], rtl::FormatFloat("##0.00", rtl::VarToFloatDef(r.FieldByName("ALIQUOTA")->Value(), 0)));
    }
  }
  if (b.ClassificacaoPrimeira > 0) {
    db::TQuery& c = *l.Classificacoes;
    int i = 0;
    for (c.First(); !c.Eof(); c.Next(), ++i) {
      // Codes run from left to right, then down. With four on a line from row 76 and column 88,
      // the sixth code (i = 5) goes to row 76 + 5 / 4 = 77 and column 88 + 16 * 1 = 104.
      const int linha = b.ClassificacaoPrimeira + i / b.PorLinha;
      // Codes that do not fit are dropped, as going on would print below the block's last row.
      if (linha > b.ClassificacaoUltima) break;
      n.Imprime(linha, b.ColunaClassificacao + 16 * (i % b.PorLinha),
                c.FieldByName("Codigo_Classificacao")->AsString() + "-" +
                    c.FieldByName("Classificacao_Fiscal")->AsString());
    }
  }
  // Frees the queries as soon as the invoice is finished; the next invoice opens its own in
  // Prepara.
  l = TLeitura{};
}

}  // namespace

void ImprimeNotasContinuas(TF_Nota_Avulsa* form, prn::TRDprint* rd, TContinuo variante) {
  // One record is reused for all invoices of the run. The lambdas below hold it by reference,
  // which works because the layout is used only by the quadro::Imprime call at the end of this
  // function.
  TLeitura leitura;
  quadro::TLayout layout;
  layout.Variante = kit::Variante(variante);
  layout.Linhas = 88;
  layout.Colunas = 165;
  layout.Lpp = prn::Oito;
  layout.Fonte = prn::S20cpp;
  layout.Setup = true;
  layout.Portao = false;
  // The list of invoices comes from the same Consultas settings that Prepara uses for the queries
  // of each invoice.
  layout.Consulta = quorvel::TextoNotas(Consultas(variante));
  layout.Prepara = [&](TNotaAvulsa& n) { Prepara(n, leitura); };
  layout.Cabecalho = [&](TNotaAvulsa& n) { Cabecalho(n, leitura); };
  layout.Itens = [&](TNotaAvulsa& n) { return Itens(n, leitura); };
  layout.Continuacao = kit::Continuacao(Formularios()[kit::Variante(variante)]);
  // The line after the items is ignored, because the blocks of the last form stand at rows fixed
  // in the tables.
  layout.Fecho = [&](TNotaAvulsa& n, int) { Fecho(n, leitura); };
  rd->UsaGerenciadorImpr = true;
  // A preview is not the printed form: it cannot be printed from.
  rd->OpcoesPreview.BotaoImprimir = rd->OpcoesPreview.Preview ? prn::Inativo : prn::Ativo;
  quadro::Imprime(*form, *rd, layout);
}

void DespachoQuorvel(TF_Nota_Avulsa* form, prn::TRDprint* rd) {
  db::TDatabase& banco = *db::DefaultSession().OpenDatabase("Data_Base");
  // A selection of several companies is refused: no plant's form would fit all of them.
  const rtl::Variant empresa = kit::EmpresaDaSelecao(
      banco, {"SELECT DISTINCT codigo_empresa FROM QUELM_MAT.NOTA_SAIDA",
              " WHERE sequencial_nota_saida in (select numero from quelm.clausula_in where chave = 0)"});
  // Company 4 goes to one form and company 5 to the other. The calls sit in lambdas, so building
  // the table prints nothing.
  kit::DespachoPorEmpresa(empresa, {{4, [&] { impressao_nota_avulsa_quorvel_castrelo(form, rd); }},
                                    {5, [&] { impressao_nota_avulsa_quorvel_bruvena(form, rd); }}});
}

}  // namespace standalone::continuo
