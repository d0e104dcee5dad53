// The one-page standalone forms of the Drusenval group (Drusenval, Pelvo,
// Olvira; 100 lines by 165 columns): one column of positions per form in
// every table, on the run of the standalone frame. An invoice of more than
// 20 item lines is refused before anything of it is placed; a selection of
// company 3 goes to the Ombrix form.
#include "printing/standalone/U_Impressao_Nota_Avulsa_Drusenval.h"

#include <memory>
#include <string>
#include <vector>

#include "framework/U_Rotinas.h"
#include "host/U_Nota_Avulsa.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "printing/kit/continuo.h"
#include "printing/kit/selecao.h"
#include "printing/kit/textos.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Ombrix.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Quadro.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Quorvel_Comum.h"

namespace standalone::drusenval {

namespace {

using V = TFormulario;
using kit::Fora;
using quadro::TNotaAvulsa;
using TCelula = kit::TCelulas<TFormulario>;
// kLinhas is sized by this count. An array with fewer initialisers than its size still compiles
// and its last rows are zeros, so a form added to the enum also needs a row there and a position
// in each cell table.
constexpr std::size_t kN = kit::kVariantes<TFormulario>;
constexpr prn::TFormatos C12 = prn::Comprimir12;
constexpr auto AD = kit::TAlinhamento::AlinhaDireita;
const char* const kDinheiro = "###,###,##0.00";
constexpr int kLimite = 20;

// The cell callbacks receive the base document, so they work just for documents that really are a
// TNotaAvulsa.
const TNotaAvulsa& Nota(const kit::TDocumento& d) { return d.Como<TNotaAvulsa>(); }
std::string Coluna(const kit::TDocumento& d, const char* nome) { return Nota(d).Texto(nome); }
// Type "E" decides two header cells together: the document number becomes a row of zeros in its
// usual mask and the state registration becomes "ISENTO".
bool Estrangeiro(const kit::TDocumento& d) { return kit::MesmoCodigo(rtl::Trim(Coluna(d, "TIPO_PESSOA")), "E"); }
double Valor(const db::TDataSet& q, const char* nome) { return rtl::VarToFloatDef(q.FieldByName(nome)->Value(), 0); }
std::string Moeda(double v) { return rtl::FormatFloat(kDinheiro, v); }
V Qual(const TNotaAvulsa& n) { return static_cast<V>(n.Variante); }
// The variant number doubles as the row index into kLinhas, so the rows there must keep the order
// of the enum.
std::size_t I(const TNotaAvulsa& n) { return n.Variante; }

const auto& CelulasCabecalho() {
  static const TCelula celulas[] = {
      {kit::Fixo("XX"), {}, {{6, 108}, Fora, Fora}},
      {kit::Coluna("NOTA_SAIDA"), kit::Numero("000000"), {{4, 106, C12}, {1, 127, prn::Expandido}, {7, 106, C12}}},
      {kit::Coluna("DESCRICAO_NATUREZA_OPERACAO"), kit::Fatia(1, 40), {{14, 12}, {11, 12}, {13, 12}}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         return kit::NaturezaOperacao(Coluna(d, "CODIGO_NATUREZA_OPERACAO"));
       }),
       {},
       {{14, 58}, {11, 58}, {13, 58}}},
      {kit::Coluna("NOME_CLIENTE"), {}, {{18, 12}, {15, 12}, {17, 12}}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         if (Estrangeiro(d)) return std::string("00.000.000/0000-00");
         return quorvel::IdentificacaoCliente(Coluna(d, "TIPO_PESSOA"), Coluna(d, "CGC_CLIENTE"));
       }),
       {},
       {{18, 110}, {15, 110}, {17, 110}}},
      {kit::Coluna("DATA_EMISSAO"), {}, {{18, 149}, {15, 149}, {17, 149}}},
      {kit::Coluna("ENDERECO_CLIENTE"), {}, {{21, 12}, {18, 12}, {20, 12}}},
      {kit::Coluna("BAIRRO_CLIENTE"), {}, {{21, 86}, {18, 86}, {20, 86}}},
      {kit::Coluna("CEP_CLIENTE"), {}, {{21, 120}, {18, 120}, {20, 120}}},
      {kit::Coluna("DATA_SAIDA"), {}, {{20, 149}, {18, 149}, {19, 149}}},
      {kit::Coluna("CIDADE_CLIENTE"), {}, {{23, 12}, {20, 12}, {22, 12}}},
      {kit::Coluna("FONE_CLIENTE"), {}, {{23, 66}, {20, 66}, {22, 66}}},
      {kit::Coluna("UF_CLIENTE"), {}, {{23, 97}, {20, 97}, {22, 97}}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         return Estrangeiro(d) ? std::string("ISENTO") : Coluna(d, "INSCRICAO_ESTADUAL_CLIENTE");
       }),
       {},
       {{23, 104}, {20, 104}, {22, 104}}},
  };
  return celulas;
}

// An item line (on the line the walk gives); the description is the walk's.
const auto& CelulasItem() {
  // These cells are read while Area has n.Dados on the item query. The columns are the same on the
  // three forms; what differs is the starting line, which comes from kLinhas.
  static const TCelula celulas[] = {
      {kit::Coluna("CODIGO_PRODUTO"), kit::Alinhado(AD, 7), {{0, 11}, {0, 11}, {0, 11}}},
      {kit::Coluna("QUANTIDADE"), kit::Numero("00#.###", 7, AD), {{0, 79}, {0, 79}, {0, 79}}},
      {kit::Coluna("CODIGO_SITUACAO_TRIBUTARIA"), {}, {{0, 91}, {0, 91}, {0, 91}}},
      {kit::Coluna("CODIGO_UNIDADE_MEDIDA"), kit::Fatia(1, 3), {{0, 99}, {0, 99}, {0, 99}}},
      {kit::Coluna("PESO"), kit::Numero("#####.00", 6, AD), {{0, 109}, {0, 109}, {0, 109}}},
      {kit::Coluna("VALOR_UNITARIO"), kit::Numero("###,###,##0.0000", 10, AD), {{0, 124}, {0, 124}, {0, 124}}},
      {kit::Coluna("VALOR_TOTAL"), kit::Numero(kDinheiro, 10, AD), {{0, 145}, {0, 145}, {0, 145}}},
      {kit::Coluna("ICMS"), kit::Numero("#0.0"), {{0, 157}, {0, 157}, {0, 157}}},
  };
  return celulas;
}

const kit::TFormato kValor = kit::Numero(kDinheiro);

const auto& CelulasTotais() {
  static const TCelula celulas[] = {
      // Olvira: no ICMS base where the invoice's ICMS is 0
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         // Both tests are needed: the other two forms print BASE_ICMS even when IMPOSTO_ICMS is 0.
         if (Qual(Nota(d)) == V::Olvira && Nota(d).Valor("IMPOSTO_ICMS") == 0) return 0.0;
         return Nota(d).Valor("BASE_ICMS");
       }),
       kValor,
       {{61, 23}, {58, 23}, {60, 23}}},
      {kit::Coluna("IMPOSTO_ICMS"), kValor, {{61, 52}, {58, 52}, {60, 52}}},
      {kit::Fixo("0,00"), {}, {{61, 83}, {58, 83}, {60, 83}}},
      {kit::Fixo("0,00"), {}, {{61, 111}, {58, 111}, {60, 111}}},
      {kit::Coluna("TOTAL_PRODUTOS"), kValor, {{61, 141}, {58, 141}, {60, 141}}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         // Freight is shown for TIPO_FRETE "2" alone. A freight of 150 with type "1" prints
         // "0,00", with type "2" the amount itself. Both branches return finished text, which is
         // why the cell has no number format.
         if (!kit::MesmoCodigo(Coluna(d, "TIPO_FRETE"), "2")) return std::string("0,00");
         return Moeda(Nota(d).Valor("FRETE"));
       }),
       {},
       {{64, 23}, {61, 23}, {63, 23}}},
      {kit::Fixo("0,00"), {}, {{64, 52}, {61, 52}, {63, 52}}},
      {kit::Coluna("DESPESAS_ACESSORIAS"), kValor, {{64, 83}, {61, 83}, {63, 83}}},
      {kit::Coluna("VALOR_TOTAL_IPI"), kValor, {{64, 111}, {61, 111}, {63, 111}}},
      {kit::Coluna("VALOR_TOTAL"), kValor, {{64, 141}, {61, 141}, {63, 141}}},
      // Olvira: a blank name without a carrier, where the others print "O PROPRIO"
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         if (Qual(Nota(d)) == V::Olvira && Nota(d).Nulo("SEQUENCIAL_TRANSPORTADORA")) return std::string(" ");
         return Coluna(d, "RAZAO_SOCIAL_TRANSPORTADORA");
       }),
       {},
       {{68, 12}, {65, 12}, {67, 12}}},
      {kit::Coluna("TIPO_FRETE"), {}, {{68, 99}, {65, 102}, {67, 99}}},
      {kit::Coluna("PLACA_VEICULO"), {}, {{68, 104, C12}, {65, 107, C12}, {67, 104, C12}}},
      {kit::Coluna("CGC_TRANSPORTADORA"), {}, {{68, 133}, {65, 133}, {67, 133}}},
      {kit::Coluna("ENDERECO_TRANSPORTADORA"), {}, {{71, 12}, {67, 12}, {70, 12}}},
      {kit::Coluna("CIDADE_TRANSPORTADORA"), {}, {{71, 87}, {67, 87}, {70, 87}}},
      {kit::Coluna("UF_TRANSPORTADORA"), {}, {{71, 127}, {67, 127}, {70, 127}}},
      {kit::Coluna("INSCRICAO_ESTADUAL_TRANSP"), {}, {{71, 133}, {67, 133}, {70, 133}}},
      {kit::Coluna("QUANTIDADE_VOLUMES"), {}, {{73, 15}, {70, 15}, {72, 15}}},
      {kit::Coluna("ESPECIE_VOLUMES"), {}, {{73, 28}, {70, 28}, {72, 45}}},
      {kit::Coluna("PESO_BRUTO"), kit::Numero("###.000"), {{73, 120}, {70, 120}, {72, 120}}},
      {kit::Coluna("PESO_LIQUIDO"), kit::Numero("###.000"), {{73, 141}, {70, 141}, {72, 141}}},
  };
  return celulas;
}

// Line numbers that vary by form. Resumo and Classificacoes must be both set or both 0, because
// Prepara opens the two queries and Fecho prints the two blocks on the test of Resumo alone.
struct TLinhas {
  int Titulos[3];  // number, due date, value
  int Itens;       // the line before the first item
  int Adicionais;  // the first line of the additional observations
  int Resumo;      // the tax summary's heading (0: none); rows below it
  int Classificacoes;  // the first of its two lines (0: none)
};
// On Drusenval the summary has the six rows 79 to 84 between its heading at 78 and the codes at
// 85. Up to six observation lines start at 79 as well, but they take columns 12 to 81 while the
// summary begins at 97, so the two blocks stand side by side.
constexpr TLinhas kLinhas[kN] = {
    {{26, 28, 29}, 34, 79, 78, 85},
    {{23, 25, 26}, 31, 76, 75, 82},
    {{27, 29, 30}, 33, 79, 0, 0},
};

// What Prepara reads for one invoice and the later steps use. It owns the queries; Resumo and
// Classificacoes stay null on Olvira, whose row in kLinhas has no summary.
struct TLeitura {
  std::unique_ptr<db::TQuery> Itens, Observacoes, Resumo, Classificacoes;
  std::vector<kit::TLinhaCorpo> Linhas;
};

// The item, observation, summary, classification, title and invoice queries are all built from
// these options, so a change here reaches each of them.
quorvel::TConsultas Consultas() {
  quorvel::TConsultas c;
  c.HoraESubstituicao = false;
  c.UnidadeDoProduto = false;
  return c;
}

// The item area: each item with its description in pieces of 45 (at most
// four), then, on the next line, the body and ICMS-group observations in
// pieces of 133.
std::vector<kit::TLinhaCorpo> Area(TNotaAvulsa& n, TLeitura& l) {
  std::vector<kit::TLinhaCorpo> linhas;
  db::TQuery& itens = *l.Itens;
  n.Dados = &itens;
  for (itens.First(); !itens.Eof(); itens.Next()) {
    quadro::TItem item;
    // The texts are taken while the cursor stands on this item. The lines are printed only after
    // the loop has moved the query to its end.
    item.Celulas = quadro::Textos(n, CelulasItem());
    item.Valor = Valor(itens, "VALOR_TOTAL");
    item.ColunaDescricao = 20;
    // A description of 100 characters gives pieces of 45, 45 and 10; four pieces cover 180
    // characters.
    item.Fatias = kit::Fatias(quadro::Descricao(itens.FieldByName("DESCRICAO")->AsString()), 45, 4);
    quadro::AcrescentaLinhas(n, item, linhas);
  }
  // Gives the cells the invoice row again: the item query now stands at its end, and Fecho frees
  // it.
  n.Dados = &n.Nota;
  // Line breaks are joined before cutting, so only the width decides the pieces: 300 characters
  // give 133, 133 and 34. Empty pieces are dropped because each line added here counts towards
  // kLimite.
  const auto pedacos = [&](const std::string& texto, int maximo) {
    for (const std::string& p : kit::Fatias(JuntaLinhas(texto), 133, maximo))
      if (!p.empty()) linhas.push_back(kit::LinhaCorpo(n, {{20, p}}));
  };
  pedacos(n.Texto("OBSERVACOES_CORPO"), 2);
  db::TQuery& obs = *l.Observacoes;
  for (obs.First(); !obs.Eof(); obs.Next()) pedacos(obs.FieldByName("OBSERVACAO")->AsString(), 3);
  return linhas;
}

void Prepara(TNotaAvulsa& n, TLeitura& l) {
  // One key serves the four queries, under the parameter name that each query text uses.
  const double chave = n.Valor("SEQUENCIAL_NOTA_SAIDA");
  l = TLeitura{};
  l.Itens = quadro::AbreConsulta(n, quorvel::TextoItens(Consultas()), {{"SEQ_NOTA", chave}});
  l.Observacoes = quadro::AbreConsulta(n, quorvel::TextoObservacoes(Consultas()), {{"sequencial_nota", chave}});
  // Fecho repeats this test before it dereferences the two pointers; the conditions must stay the
  // same.
  if (kLinhas[I(n)].Resumo > 0) {
    l.Resumo = quadro::AbreConsulta(n, quorvel::TextoResumo(Consultas()), {{"SEQUENCIAL_NOTA_SAIDA", chave}});
    l.Classificacoes =
        quadro::AbreConsulta(n, quorvel::TextoClassificacoes(Consultas()), {{"SEQ_NOTA", chave}});
  }
  l.Linhas = Area(n, l);
  // Counted before anything of the invoice is placed.
  if (static_cast<int>(l.Linhas.size()) > kLimite) {
    ui::MessageDlg(quorvel::kItensDemais, ui::TMsgDlgType::mtInformation, ui::mbOK);
    rtl::Abort();
  }
}

void Cabecalho(TNotaAvulsa& n) {
  n.Dados = &n.Nota;
  kit::ImprimeCelulas(n, CelulasCabecalho());
  constexpr int kColunas[] = {59, 85, 113, 139};
  const TLinhas& linhas = kLinhas[I(n)];
  int i = 0;
  for (const quadro::TLinhaConsulta& t :
       quadro::Consulta(n.Banco, quorvel::TextoTitulos(Consultas()),
                        {{"SEQUENCIAL_NOTA_SAIDA", n.Valor("SEQUENCIAL_NOTA_SAIDA")}})) {
    // There are four title columns; without this stop a fifth title would index past the end of
    // kColunas.
    if (i == 4) break;
    const int c = kColunas[i++];
    // Padding to 20 aligns the right edges of number, date and value: from column 59 the text ends
    // at 78, clear of the next title at 85.
    n.Imprime(linhas.Titulos[0], c, JustificaDireita(rtl::VarToStr(quadro::Campo(t, "NUMERO_TITULO")), 20));
    n.Imprime(linhas.Titulos[1], c, JustificaDireita(rtl::VarToStr(quadro::Campo(t, "data_vencimento")), 20));
    n.Imprime(linhas.Titulos[2], c, JustificaDireita(Moeda(rtl::VarToFloatDef(quadro::Campo(t, "VALOR"), 0)), 20));
  }
}

void Fecho(TNotaAvulsa& n, TLeitura& l) {
  const TLinhas& linhas = kLinhas[I(n)];
  n.Dados = &n.Nota;
  kit::ImprimeCelulas(n, CelulasTotais());
  int linha = linhas.Adicionais;
  if (!n.Nulo("OBSERVACOES_ADICIONAIS"))
    for (const std::string& p : kit::Fatias(JuntaLinhas(n.Texto("OBSERVACOES_ADICIONAIS")), 70, 6))
      if (!p.empty()) n.Imprime(linha++, 12, p);
  if (linhas.Resumo > 0) {
    // Rows below the heading, down to the line above the classification codes.
    db::TQuery& r = *l.Resumo;
    // The heading depends on a first row, so an invoice without tax rows leaves the block blank.
    r.First();
    if (!r.Eof()) n.Imprime(linhas.Resumo, 97, "Nat. Op. Base Calc. ICMS             Valor do ICMS  Aliquota");
    for (int x = linhas.Resumo + 1; !r.Eof() && x < linhas.Classificacoes; r.Next(), ++x) {
      n.Imprime(x, 98, JustificaDireita(r.FieldByName("CODIGO_NATUREZA_OPERACAO")->AsString(), 7));
      n.Imprime(x, 104, JustificaDireita(rtl::FormatFloat("#,###,##0.00", Valor(r, "BASE_CALCULO")), 12));
      n.Imprime(x, 117, JustificaEsquerda(r.FieldByName("OBSERVACAO")->AsString(), 22));
      n.Imprime(x, 135, JustificaDireita(rtl::FormatFloat("#,###,##0.00", Valor(r, "IMPOSTO_DEBITADO")), 12));
      n.Imprime(x, 152, rtl::FormatFloat("##0.00", Valor(r, "ALIQUOTA")));
    }
    constexpr int kColunas[] = {91, 107, 123, 139};
    db::TQuery& c = *l.Classificacoes;
    int i = 0;
    // Eight codes fill two lines of four: the sixth has i = 5, so it goes to the second line (5 /
    // 4 = 1) at column 107 (5 % 4 = 1).
    for (c.First(); !c.Eof() && i < 8; c.Next(), ++i)
      n.Imprime(linhas.Classificacoes + i / 4, kColunas[i % 4],
                c.FieldByName("Codigo_Classificacao")->AsString() + "-" +
                    c.FieldByName("Classificacao_Fiscal")->AsString());
  }
  // Frees the queries and lines of the finished invoice. The same object serves the next one,
  // which Prepara fills anew.
  l = TLeitura{};
}

}  // namespace

void ImprimeNotas(TF_Nota_Avulsa* form, prn::TRDprint* rd, TFormulario formulario) {
  db::TDatabase& banco = *db::DefaultSession().OpenDatabase("Data_Base");
  // A selection of several companies is refused: it would print under one
  // company's form.
  const rtl::Variant empresa = kit::EmpresaDaSelecao(
      banco, {"SELECT DISTINCT codigo_empresa FROM QUELM_MAT.NOTA_SAIDA",
              " WHERE sequencial_nota_saida in (select numero from quelm.clausula_in where chave = 0)"});
  // The selection is read from quelm.clausula_in under key 0, so that table must be filled before
  // the call. The dispatch comes ahead of the layout so that company 3 is handed over before this
  // form sets anything up.
  kit::DespachoPorEmpresa(empresa, {{3, [&] { impressao_nota_avulsa_ombrix(form, rd); }}});

  // The callbacks below hold this local by reference, so it must outlive the call to
  // quadro::Imprime at the end.
  TLeitura leitura;
  quadro::TLayout layout;
  layout.Variante = kit::Variante(formulario);
  layout.Linhas = 100;
  layout.Colunas = 165;
  layout.Lpp = prn::Oito;
  layout.Fonte = prn::S20cpp;
  layout.Setup = true;
  layout.Portao = false;
  layout.Consulta = quorvel::TextoNotas(Consultas());
  layout.Prepara = [&](TNotaAvulsa& n) { Prepara(n, leitura); };
  layout.Cabecalho = Cabecalho;
  // The lambda returns a copy, so the lines handed to the walk do not depend on Fecho clearing the
  // original.
  layout.Itens = [&](TNotaAvulsa&) { return leitura.Linhas; };
  // One page: the area holds every line the count let through.
  layout.Continuacao = kit::TContinuacao{.PrimeiraLinha = kLinhas[kit::Variante(formulario)].Itens + 1,
                                         .Linhas = 2 * kLimite,
                                         .PrimeiraLinhaSeguinte = kLinhas[kit::Variante(formulario)].Itens + 1,
                                         .LinhasSeguinte = 2 * kLimite};
  layout.Fecho = [&](TNotaAvulsa& n, int) { Fecho(n, leitura); };
  quadro::Imprime(*form, *rd, layout);
}

}  // namespace standalone::drusenval

void impressao_nota_avulsa_drusenval(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint) {
  standalone::drusenval::ImprimeNotas(Form, RDprint, standalone::drusenval::TFormulario::Drusenval);
}
