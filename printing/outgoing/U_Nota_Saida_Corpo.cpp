// The item area of the outgoing invoices: item rows (products and text
// rows), the ICMS observations and the freight note, walked once to count
// the lines and once to place them.
#include <string>

#include "framework/U_Rotinas.h"
#include "host/U_Nota_Faturada.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/textos.h"
#include "printing/outgoing/U_Nota_Saida.h"

namespace saida {

namespace {

using V = TVariante;
using kit::Fora;
using TCelula = kit::TCelulas<TVariante>;

const TNotaSaida& Nota(const kit::TDocumento& d) { return d.Como<TNotaSaida>(); }
db::TField* Campo(const kit::TDocumento& d, const char* nome) { return d.Dados->FieldByName(nome); }
double Valor(const kit::TDocumento& d, const char* nome) { return Campo(d, nome)->AsFloat(); }

// The weight column: the item's weight, or its quantity when it is billed
// in a unit of its own.
rtl::Variant PesoOuQuantidade(const kit::TDocumento& d) {
  if (Campo(d, "CODIGO_UNIDADE_MEDIDA_FATURAM")->IsNull())
    return AlinhaDireita(rtl::FormatFloat("#####.00", Valor(d, "PESO_LIQUIDO")), 7);
  return AlinhaDireitaNota(rtl::FormatFloat("00#.###", Valor(d, "QUANTIDADE")), 7);
}

// A product row, one position per layout.
const auto& CelulasProduto() {
  // Each row holds a source, a format and seven positions in layout order; Fora leaves the field
  // out of that layout. The line part is 0 throughout, an offset from n.Linha. A field that the
  // layouts cut or pad differently has several rows, as DESCRICAO does with 40 and 45 characters,
  // and those rows must not share a layout or the field would print twice.
  static const TCelula celulas[] = {
      // code: Ulmacenta in five places, the others in seven
      {kit::Coluna("CODIGO_PRODUTO"), kit::Numero("#####", 5), {{0, 1}, Fora, Fora, Fora, Fora, Fora, Fora}},
      {kit::Coluna("CODIGO_PRODUTO"),
       kit::Numero("#######", 7),
       {Fora, {0, 1}, {0, 6}, {0, 6}, {0, 11}, {0, 11}, {0, 10}}},
      {kit::Coluna("DESCRICAO"), kit::Fatia(1, 40), {{0, 9}, {0, 11}, {0, 16}, {0, 16}, Fora, Fora, Fora}},
      {kit::Coluna("DESCRICAO"), kit::Fatia(1, 45), {Fora, Fora, Fora, Fora, {0, 20}, {0, 20}, {0, 20}}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         if (Valor(d, "QUANTIDADE") == 0) return rtl::Unassigned;
         return Valor(d, "QUANTIDADE");
       }),
       kit::Numero("00#.###", 7),
       {Fora, {0, 60}, {0, 68}, {0, 72}, {0, 79}, {0, 79}, {0, 79}}},
      {kit::Coluna("CODIGO_CLASSIFICACAO"), kit::Fatia(1, 5), {{0, 76}, {0, 69}, Fora, Fora, Fora, Fora, Fora}},
      {kit::Coluna("CODIGO_SITUACAO_TRIBUTARIA"), {}, {{0, 84}, {0, 76}, {0, 78}, {0, 83}, {0, 91}, {0, 91}, {0, 91}}},
      {kit::Coluna("CODIGO_UNIDADE_MEDIDA"),
       kit::Fatia(1, 3),
       {{0, 93}, {0, 84}, {0, 82}, {0, 87}, {0, 99}, {0, 99}, {0, 98}}},
      {kit::Coluna("PESO_LIQUIDO"),
       kit::Numero("#####.00", 7),
       {{0, 97}, Fora, Fora, Fora, {0, 109}, {0, 109}, {0, 109}}},
      {kit::Calculado(PesoOuQuantidade), {}, {Fora, {0, 97}, {0, 91}, {0, 91}, Fora, Fora, Fora}},
      {kit::Coluna("VALOR_UNITARIO"),
       kit::Numero("###,###,##0.00", 10),
       {{0, 108}, {0, 113}, {0, 104}, {0, 100}, {0, 124}, {0, 124}, {0, 115}}},
      {kit::Coluna("TOTAL_ITEM"),
       kit::Numero("###,###,##0.00", 10),
       {{0, 127}, {0, 135}, {0, 122}, {0, 118}, {0, 145}, {0, 145}, {0, 143}}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         if (Nota(d).Suframa) return rtl::Unassigned;
         return Valor(d, "ALIQUOTA_ICMS");
       }),
       kit::Numero("#0.0"),
       {{0, 145}, {0, 149}, {0, 134}, {0, 133}, {0, 157}, {0, 157}, {0, 156}}},
  };
  return celulas;
}

// A text row without a body observation: its description (Drusenval's
// group leaves a "." out) and its amount when there is one.
const auto& CelulasTexto() {
  static const TCelula celulas[] = {
      {kit::Coluna("DESCRICAO"), kit::Fatia(1, 40), {{0, 9}, Fora, Fora, Fora, Fora, Fora, Fora}},
      {kit::Coluna("DESCRICAO"), kit::Fatia(1, 50), {Fora, {0, 11}, {0, 16}, {0, 16}, Fora, Fora, Fora}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         const std::string t = Campo(d, "DESCRICAO")->AsString();
         if (kit::MesmoCodigo(t, ".")) return rtl::Unassigned;
         return rtl::Copy(t, 1, 40);
       }),
       {},
       {Fora, Fora, Fora, Fora, {0, 20}, {0, 20}, {0, 20}}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         if (Valor(d, "TOTAL_ITEM") <= 0) return rtl::Unassigned;
         return Valor(d, "TOTAL_ITEM");
       }),
       kit::Numero("###,###,##0.00", 10),
       {{0, 135}, {0, 135}, {0, 122}, {0, 122}, {0, 145}, {0, 145}, {0, 145}}},
  };
  return celulas;
}

// The SUFRAMA discount beside a body observation.
const auto& CelulasDesconto() {
  static const TCelula celulas[] = {
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         if (Valor(d, "DESCONTO_SUFRAMA") == 0) return rtl::Unassigned;
         return Valor(d, "DESCONTO_SUFRAMA");
       }),
       kit::Numero("###,###,##0.00", 10),
       {{0, 135}, {0, 135}, {0, 122}, {0, 122}, {0, 145}, {0, 145}, {0, 145}}},
  };
  return celulas;
}

template <std::size_t M>
void Imprime(TNotaSaida& n, const TCelula (&tabela)[M]) {
  // The counting pass prints no cells, but the caller has already moved Linha and ContadorItens,
  // so both passes reach the same numbers.
  if (!n.Contando) kit::ImprimeCelulas(n, tabela, n.Linha);
}

bool Vazio(db::TField* campo) { return campo->IsNull() || campo->AsString().empty(); }

double Quantidade(db::TQuery* q) {
  // A null, closed or empty query counts as 0, so AbreObservacoes can ask both of its queries
  // without testing them first.
  if (q == nullptr || !q->Active() || q->IsEmpty()) return 0;
  return q->FieldByName("QUANTIDADE")->AsFloat();
}

}  // namespace

// On entry n.Linha is the first free line, and on return it is so again: each non-empty slice is
// written first and then moves Linha and ContadorItens by one. An empty slice takes no line and is
// not counted.
void ImprimeObservacao(TNotaSaida& n, const TCorpo& corpo, const std::string& Texto) {
  for (const std::string& pedaco : kit::Fatias(JuntaLinhas(Texto), corpo.LarguraObservacao, 3)) {
    if (pedaco.empty()) continue;
    n.Escreve(n.Linha, corpo.ColunaObservacao, pedaco);
    ++n.Linha;
    ++n.ContadorItens;
  }
}

void ImprimeObservacaoCorpo(TNotaSaida& n, const TCorpo& corpo, const std::string& Texto) {
  if (Texto.find('\r') == std::string::npos) {
    n.Escreve(n.Linha, corpo.ColunaObservacao, TrocaCaracteresEspeciais(Texto));
    return;
  }
  // With the line feeds gone, a text closed by a CR LF pair ends in a carriage return, which is
  // what the test in the loop looks for.
  const std::string semAvanco = SubstituiTexto(Texto, "\n", "");
  const std::vector<std::string> linhas = kit::LinhasObservacao(Texto);
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    n.Escreve(n.Linha, corpo.ColunaObservacao, linhas[i]);
    // every line but the last ends with its line break; the last one too
    // when the text does
    if (i + 1 < linhas.size() || (!semAvanco.empty() && semAvanco.back() == '\r')) {
      ++n.Linha;
      ++n.ContadorItens;
    }
  }
}

// Opens q with the SQL held by texto for one invoice. When q is already open on the same text and
// invoice it is only rewound, so the second walk over the items does not run the statement again.
void AbreNaNota(db::TQuery& q, db::TQuery& texto, double nota) {
  const std::string sql = texto.SQL().Text();
  // The parameter is compared last, once the equal text shows that q has it.
  if (q.Active() && q.SQL().Text() == sql && q.ParamByName("sequencial_nota_saida")->AsFloat() == nota) {
    q.First();
    return;
  }
  q.Close();
  q.SQL().SetText(sql);
  q.ParamByName("sequencial_nota_saida")->SetAsFloat(nota);
  q.Open();
}

db::TQuery& AbreObservacoes(TNotaSaida& n) {
  TF_Nota_Faturada& f = n.Form();
  // Either quantity above 0 selects the other observation text; both texts run in Q_Observacao.
  const bool vedodoru = Quantidade(f.Q_VerificaVedodoru) > 0 || Quantidade(f.Q_ItemPedidoLote) > 0;
  AbreNaNota(*f.Q_Observacao, vedodoru ? *f.Q_ObservacaoVedodoru : *f.Q_Observacao_MetodoC,
             n.Numero("SEQUENCIAL_NOTA_SAIDA"));
  return *f.Q_Observacao;
}

int ImprimeCorpo(TNotaSaida& n, const TCorpo& corpo) {
  TF_Nota_Faturada& f = n.Form();
  db::TQuery& itens = *f.Q_Item_Nota;
  AbreNaNota(itens, *f.Q_Item_Nota_Frig, n.Numero("SEQUENCIAL_NOTA_SAIDA"));

  // The loop moves to the next line before it prints, so it has to start one above the first. With
  // PrimeiraLinha 20 and three one-line rows, Linha goes 19, 20, 21, 22 and ContadorItens ends at
  // 3.
  n.Linha = corpo.PrimeiraLinha - 1;
  n.ContadorItens = 0;
  // The cell tables read their columns through Dados, so it points at the items for the walk and
  // goes back to the invoice afterwards.
  n.Dados = &itens;
  for (itens.First(); !itens.Eof(); itens.Next()) {
    ++n.Linha;
    ++n.ContadorItens;
    if (!Vazio(itens.FieldByName("CODIGO_PRODUTO"))) {
      Imprime(n, CelulasProduto());
    } else if (Vazio(itens.FieldByName("OBSERVACAO_CORPO"))) {
      Imprime(n, CelulasTexto());
    } else {
      ImprimeObservacaoCorpo(n, corpo, itens.FieldByName("OBSERVACAO_CORPO")->AsString());
      Imprime(n, CelulasDesconto());
    }
  }
  n.Dados = &n.Nota();
  // Linha was on the last line used; the observations expect the first free one.
  ++n.Linha;

  db::TQuery& obs = AbreObservacoes(n);
  // AbreNaNota leaves the query on its first row, opened or rewound, so no First is needed here.
  for (; !obs.Eof(); obs.Next()) ImprimeObservacao(n, corpo, obs.FieldByName("OBSERVACAO")->AsString());

  // A ColunaFrete of 0 marks a layout without the freight note. For the others a short item area
  // gets one blank line before the note; that line moves Linha but not ContadorItens.
  if (corpo.ColunaFrete > 0) {
    if (n.ContadorItens < corpo.LinhaExtraAbaixo) ++n.Linha;
    const double frete = n.Numero("FRETE");
    if (frete > 0) {
      ++n.ContadorItens;
      n.Escreve(n.Linha, corpo.ColunaFrete,
                "VENDA SOB. CLAUSULA CIF. FRETE INCLUSO NO VALOR DA MERCADORIA......FRETE R$ " +
                    rtl::FormatFloat("#,###,##0.00", frete));
    }
  }
  return n.ContadorItens;
}

}  // namespace saida
