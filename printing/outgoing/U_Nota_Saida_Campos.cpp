// The fixed blocks of the outgoing invoices: one column of positions per
// layout (TVariante).
#include <string>

#include "framework/U_Rotinas.h"
#include "host/U_Nota_Faturada.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/textos.h"
#include "printing/outgoing/U_Nota_Saida_Interno.h"

namespace saida {

namespace {

using kit::Fora;
using TCelula = kit::TCelulas<TVariante>;
// Short names keep the position tables below narrow; a place without one of them carries no print
// format of its own.
constexpr prn::TFormatos E = prn::Expandido;
constexpr prn::TFormatos C17 = prn::Comprimir17;
constexpr prn::TFormatos C12 = prn::Comprimir12;

// The cells receive the general document type; this cast holds because these tables are printed
// with a TNotaSaida only.
const TNotaSaida& Nota(const kit::TDocumento& d) { return d.Como<TNotaSaida>(); }
// Reads the invoice row through TNotaSaida, whatever row Dados points to at that moment.
std::string Coluna(const kit::TDocumento& d, const char* nome) { return Nota(d).Texto(nome); }
bool Estrangeiro(const kit::TDocumento& d) { return kit::MesmoCodigo(Coluna(d, "TIPO_PESSOA"), "E"); }

rtl::Variant CodigoOperacao(const kit::TDocumento& d) {
  return kit::NaturezaOperacao(Coluna(d, "CODIGO_NATUREZA_OPERACAO"));
}

// A foreign customer gets a fixed mask of zeros in place of a document. Otherwise J is formatted
// as such and any other person type as F.
rtl::Variant DocumentoCliente(const kit::TDocumento& d) {
  if (Estrangeiro(d)) return std::string("00.000.000/0000-00");
  return kit::DocumentoPessoa(kit::MesmoCodigo(Coluna(d, "TIPO_PESSOA"), "J") ? "J" : "F", Coluna(d, "CGC_CLIENTE"));
}

const auto& CelulasCabecalho() {
  static const TCelula celulas[] = {
      {kit::Fixo("XX"), {}, {{4, 96}, {6, 98}, {3, 87}, {2, 85}, {6, 108}, Fora, Fora}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant { return Nota(d).NumeroNota; }),
       kit::Numero("000000"),
       {{4, 128, E}, {4, 98, E}, {3, 120, E}, {2, 120, E}, {4, 106, E}, {1, 127, E}, {7, 106, E}}},
      {kit::Coluna("DESCRICAO_NATUREZA_OPERACAO"),
       kit::Fatia(1, 40),
       {{9, 1, C17}, {12, 1, C17}, {8, 5}, {7, 5}, {14, 12}, {11, 12}, {13, 12}}},
      {kit::Calculado(CodigoOperacao), {}, {{9, 52}, {12, 51}, {8, 48}, {7, 47}, {14, 58}, {11, 58}, {13, 58}}},
      {kit::Coluna("NOME_CLIENTE"), {}, {{12, 1}, {16, 1}, {11, 5}, {10, 5}, {18, 12}, {15, 12}, {17, 12}}},
      {kit::Calculado(DocumentoCliente), {}, {{12, 96}, {16, 96}, {11, 92}, {11, 88}, {18, 110}, {15, 110}, {17, 110}}},
      {kit::Coluna("DATA_EMISSAO"), {}, {{12, 138}, {16, 140}, {11, 123}, {11, 123}, {18, 149}, {15, 149}, {17, 149}}},
      {kit::Coluna("ENDERECO_CLIENTE"), {}, {{14, 1}, {19, 1}, {13, 5}, {12, 5}, {21, 12}, {18, 12}, {19, 12}}},
      {kit::Coluna("BAIRRO_CLIENTE"), {}, {{14, 83}, {19, 83}, {13, 81}, {13, 81}, {21, 86}, {18, 86}, {19, 86}}},
      {kit::Coluna("CEP_CLIENTE"), {}, {{14, 111}, {19, 112}, {13, 104}, {13, 103}, {21, 120}, {18, 120}, {19, 120}}},
      {kit::Coluna("DATA_SAIDA"), {}, {{14, 138}, {19, 140}, {13, 123}, {13, 123}, {20, 149}, {18, 149}, {19, 149}}},
      {kit::Coluna("CIDADE_CLIENTE"), {}, {{16, 1}, {21, 1}, {15, 5}, {14, 5}, {23, 12}, {20, 12}, {22, 12}}},
      {kit::Coluna("FONE_CLIENTE"), {}, {{16, 68}, {21, 61}, {15, 61}, {15, 61}, {23, 66}, {20, 66}, {22, 66}}},
      {kit::Coluna("UF_CLIENTE"), {}, {{16, 90}, {21, 89}, {15, 83}, {15, 81}, {23, 97}, {20, 97}, {22, 97}}},
      {kit::Coluna("HORA_SAIDA"), {}, {Fora, {21, 140}, {15, 123}, {15, 123}, Fora, Fora, Fora}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         // A foreign customer has no state registration to show, so the field reads ISENTO
         // whatever the row holds.
         return Estrangeiro(d) ? std::string("ISENTO") : Coluna(d, "INSCRICAO_ESTADUAL_CLIENTE");
       }),
       {},
       {{16, 96}, {21, 96}, {15, 92}, {15, 92}, {23, 104}, {20, 104}, {22, 104}}},
  };
  return celulas;
}

// The freight field: none when the company does not print it and the
// destination's freight is not CIF.
rtl::Variant Frete(const kit::TDocumento& d) {
  // Both queries read here are opened by AbreParametrosFrete, which has to run for this invoice
  // before the totals are printed.
  TF_Nota_Faturada& f = Nota(d).Form();
  const double imprime = rtl::VarToFloatDef(f.Q_Parametros->FieldByName("IMPRIME_FRETE_NOTA")->Value(), 0);
  // The emptiness test comes first, so the freight type is read only from an existing row. The
  // setting and the type are independent: with the setting at 0 and type 1 the freight still
  // prints.
  const bool cif = !f.Q_Frete->IsEmpty() && rtl::VarToFloatDef(f.Q_Frete->FieldByName("TIPO_FRETE")->Value(), 0) == 1;
  if (imprime == 0 && !cif) return std::string("0,00");
  return rtl::FormatFloat("###,###,##0.00", Nota(d).Numero("FRETE"));
}

const kit::TFormato kValor = kit::Numero("###,###,##0.00");

// The substitution fields are split over two entries each: a fixed 0,00 for most layouts, and the
// invoice's column for Quorvel and Olvira. Where one has a place the other has Fora; giving a
// layout a place in both would print one over the other.
const auto& CelulasTotais() {
  static const TCelula celulas[] = {
      {kit::Coluna("BASE_ICMS"), kValor, {{41, 19}, {56, 19}, {43, 21}, {39, 21}, {61, 23}, {58, 23}, {60, 23}}},
      {kit::Coluna("IMPOSTO_ICMS"), kValor, {{41, 50}, {56, 50}, {43, 46}, {39, 46}, {61, 52}, {58, 52}, {60, 52}}},
      {kit::Fixo("0,00"), {}, {{41, 85}, Fora, {43, 75}, {39, 75}, {61, 83}, {58, 83}, Fora}},
      {kit::Coluna("BASE_ICMS_SUBSTITUICAO"), kValor, {Fora, {56, 85}, Fora, Fora, Fora, Fora, {60, 83}}},
      {kit::Fixo("0,00"), {}, {{41, 115}, Fora, {43, 101}, {39, 101}, {61, 111}, {58, 111}, Fora}},
      {kit::Coluna("IMPOSTO_ICMS_SUBSTITUICAO"), kValor, {Fora, {56, 115}, Fora, Fora, Fora, Fora, {60, 111}}},
      {kit::Coluna("TOTAL_PRODUTOS"),
       kValor,
       {{41, 140}, {56, 145}, {43, 126}, {39, 126}, {61, 141}, {58, 141}, {60, 141}}},
      {kit::Calculado(Frete), {}, {{43, 19}, {59, 19}, {45, 21}, {41, 21}, {64, 23}, {61, 23}, {63, 23}}},
      {kit::Fixo("0,00"), {}, {{43, 50}, {59, 50}, {45, 46}, {41, 46}, {64, 52}, {61, 52}, {63, 52}}},
      {kit::Coluna("DESPESAS_ACESSORIAS"),
       kValor,
       {{43, 85}, {59, 85}, {45, 75}, {41, 75}, {64, 83}, {61, 83}, {63, 83}}},
      {kit::Coluna("VALOR_TOTAL_IPI"),
       kValor,
       {{43, 115}, {59, 115}, {45, 101}, {41, 101}, {64, 111}, {61, 111}, {63, 111}}},
      {kit::Coluna("VALOR_TOTAL"),
       kValor,
       {{43, 140}, {59, 145}, {45, 126}, {41, 126}, {64, 141}, {61, 141}, {63, 141}}},
      // the carrier (Olvira prints its load's driver in its place)
      {kit::Coluna("RAZAO_SOCIAL_TRANSPORTADORA"), {}, {{46, 2}, {63, 2}, {48, 5}, {45, 5}, {68, 12}, {65, 12}, Fora}},
      {kit::Coluna("TIPO_FRETE"), {}, {{46, 73}, {63, 95}, {48, 89}, {45, 89}, {68, 99}, {65, 102}, {67, 99}}},
      {kit::Coluna("PLACA_VEICULO"),
       {},
       {{46, 79, C12}, {63, 100, C12}, {48, 92}, {45, 92}, {68, 104, C12}, {65, 107, C12}, {67, 104, C12}}},
      {kit::Coluna("CGC_TRANSPORTADORA"), {}, {{46, 105}, {63, 126}, {48, 120}, {45, 120}, {68, 133}, {65, 133}, Fora}},
      {kit::Coluna("ENDERECO_TRANSPORTADORA"), {}, {{48, 2}, {65, 2}, {50, 5}, {46, 5}, {71, 12}, {67, 12}, Fora}},
      {kit::Coluna("CIDADE_TRANSPORTADORA"), {}, {{48, 70}, {65, 90}, {50, 74}, {47, 74}, {71, 87}, {67, 87}, Fora}},
      {kit::Coluna("UF_TRANSPORTADORA"), {}, {{48, 97}, {65, 120}, {50, 102}, {47, 102}, {71, 127}, {67, 127}, Fora}},
      {kit::Coluna("INSCRICAO_ESTADUAL_TRANSP"),
       {},
       {{48, 105}, {65, 126}, {50, 120}, {47, 120}, {71, 133}, {67, 133}, Fora}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         // A zero or Null quantity gives an unassigned value, not the text of a zero.
         const rtl::Variant v = Nota(d).Valor("QUANTIDADE_VOLUMES");
         if (rtl::VarToFloatDef(v, 0) == 0) return rtl::Unassigned;
         return Nota(d).Texto("QUANTIDADE_VOLUMES");
       }),
       {},
       {{50, 11}, {68, 11}, {52, 11}, {48, 11}, {73, 15}, {70, 15}, {72, 15}}},
      {kit::Coluna("ESPECIE_VOLUMES"), {}, {{50, 20}, {68, 20}, {52, 32}, {48, 32}, {73, 28}, {70, 28}, {72, 45}}},
      {kit::Coluna("MARCA"), {}, {{50, 51}, {68, 51}, {52, 52}, {48, 52}, {73, 59}, {70, 59}, Fora}},
      {kit::Coluna("PESO_BRUTO"),
       kit::Numero("###.00"),
       {{50, 105}, {68, 120}, {52, 100}, {49, 100}, {73, 120}, {70, 120}, {72, 125}}},
      {kit::Coluna("PESO_LIQUIDO"),
       kit::Numero("###.00"),
       {{50, 138}, {68, 146}, {52, 120}, {49, 120}, {73, 141}, {70, 141}, {72, 145}}},
      {kit::Calculado(
           [](const kit::TDocumento& d) -> rtl::Variant { return "Pedido No. - " + Coluna(d, "NUMERO_PEDIDO"); }),
       {},
       {{51, 23}, {70, 23}, {54, 30}, {50, 30}, {75, 23}, {71, 43}, {76, 10}}},
  };
  return celulas;
}

// ---- Installments ----------------------------------------------------------------

struct TParcela {
  std::string Numero, Vencimento;
  double Valor = 0;
};

// Reads the invoice's titles into a list in the order of the query, so that the layouts below
// differ only in where they place them. The title numbers are built with n.NumeroNota, which must
// therefore be set by now.
std::vector<TParcela> Parcelas(TNotaSaida& n) {
  db::TQuery& q = *n.Form().Q_Fatura;
  // Closed before the key is bound, so the query runs again for this invoice and not with rows of
  // an earlier one.
  q.Close();
  q.ParamByName("Sequencial_Nota_Saida")->SetAsFloat(n.Numero("SEQUENCIAL_NOTA_SAIDA"));
  q.Open();
  std::vector<TParcela> out;
  for (q.First(); !q.Eof(); q.Next())
    out.push_back({kit::NumeroTitulo(q.FieldByName("NUMERO_TITULO")->AsString(), n.NumeroNota),
                   q.FieldByName("DATA_VENCIMENTO")->AsString(), q.FieldByName("VALOR")->AsFloat()});
  q.Close();
  return out;
}

std::string Valor(double v) { return rtl::FormatFloat("###,###,##0.00", v); }

// Ulmacenta: the pieces flow along the lines from 18, ten blanks apart.
void ParcelasCorridas(TNotaSaida& n) {
  // The first line is fixed, and n.Linha ends on the last line used.
  n.Linha = 18;
  int coluna = 1;
  for (const TParcela& p : Parcelas(n)) {
    const std::string pedaco = p.Numero + "  " + p.Vencimento + "  " + Valor(p.Valor);
    const int tamanho = static_cast<int>(rtl::Length(pedaco));
    // A piece may end at column 145 at the latest. Pieces of 40 characters go to columns 1, 51 and
    // 101 (40 + 101 = 141 fits); the fourth would start at 151, so it goes to column 1 of the next
    // line.
    if (tamanho + coluna > 146) {
      ++n.Linha;
      coluna = 1;
    }
    n.Escreve(n.Linha, coluna, pedaco);
    coluna += tamanho + 10;
  }
}

// Quorvel: five titles, one a line from the current one.
void ParcelasEmLista(TNotaSaida& n) {
  // Starts on the line n.Linha holds on entry, so the block printed before it decides the
  // position. The line advances before each title but the first: five titles move it down by four,
  // none leaves it as it was.
  int i = 0;
  for (const TParcela& p : Parcelas(n)) {
    if (i == 5) break;
    if (i++ > 0) ++n.Linha;
    n.Escreve(n.Linha, 101, p.Numero);
    n.Escreve(n.Linha, 123, p.Vencimento);
    n.Escreve(n.Linha, 145, JustificaDireita(Valor(p.Valor), 10));
  }
}

// Castrelo (five) and Bruvena (four): each title at a place of its own.
struct TLugarParcela {
  int Linha, Numero, Vencimento, Valor;
};
constexpr TLugarParcela kLugaresPlanta[] = {
    {17, 12, 38, 57}, {17, 79, 104, 123}, {18, 12, 38, 57}, {18, 79, 104, 123}, {19, 79, 104, 123}};

// `quantas` may not exceed the five places of the table, since the index is not checked against
// its size. Further titles are left out.
void ParcelasEmLugares(TNotaSaida& n, int quantas) {
  int i = 0;
  for (const TParcela& p : Parcelas(n)) {
    if (i == quantas) break;
    const TLugarParcela& l = kLugaresPlanta[i++];
    n.Escreve(l.Linha, l.Numero, p.Numero);
    n.Escreve(l.Linha, l.Vencimento, p.Vencimento);
    n.Escreve(l.Linha, l.Valor, JustificaDireita(Valor(p.Valor), 10));
  }
}

// Drusenval's group: four columns, number, due date and value on lines of
// their own.
struct TLinhasParcela {
  // These are line numbers, not columns; the columns are the same for the three layouts that use
  // them.
  int Numero, Vencimento, Valor;
};
void ParcelasEmColunas(TNotaSaida& n, const TLinhasParcela& linhas) {
  // The closest columns are 26 apart and each text is set to 20, which leaves blanks between
  // neighbouring titles. A fifth title and later ones are not printed.
  constexpr int kColunas[] = {59, 85, 113, 139};
  int i = 0;
  for (const TParcela& p : Parcelas(n)) {
    if (i == 4) break;
    const int c = kColunas[i++];
    n.Escreve(linhas.Numero, c, JustificaDireita(p.Numero, 20));
    n.Escreve(linhas.Vencimento, c, JustificaDireita(p.Vencimento, 20));
    n.Escreve(linhas.Valor, c, JustificaDireita(Valor(p.Valor), 20));
  }
}

}  // namespace

void ImprimeCabecalho(TNotaSaida& n) {
  // The column cells read the row Dados points to, so it is set to the invoice before the table is
  // walked.
  n.Dados = &n.Nota();
  kit::ImprimeCelulas(n, CelulasCabecalho());
}

// Each layout has its own arrangement; the three numbers given to ParcelasEmColunas are the lines
// of number, due date and value. Without a default branch, a compiler can warn when a new layout
// is not handled.
void ImprimeParcelas(TNotaSaida& n) {
  switch (n.Layout()) {
    case TVariante::Ulmacenta:
      ParcelasCorridas(n);
      break;
    case TVariante::Quorvel:
      ParcelasEmLista(n);
      break;
    case TVariante::Castrelo:
      ParcelasEmLugares(n, 5);
      break;
    case TVariante::Bruvena:
      ParcelasEmLugares(n, 4);
      break;
    case TVariante::Drusenval:
      ParcelasEmColunas(n, {26, 28, 29});
      break;
    case TVariante::Pelvo:
      ParcelasEmColunas(n, {23, 24, 26});
      break;
    case TVariante::Olvira:
      ParcelasEmColunas(n, {25, 27, 28});
      break;
    case TVariante::Quantidade:
      break;
  }
}

// Prepares what later blocks read: Frete needs both queries, and ImprimeDadosAdicionais takes its
// base percentage from Q_Parametros. It therefore has to run before ImprimeTotais and the
// additional data.
void AbreParametrosFrete(TNotaSaida& n) {
  TF_Nota_Faturada& f = n.Form();
  f.Q_Parametros->Close();
  // The settings are those of the current company, not of the invoice's CODIGO_EMPRESA; without a
  // current company 0 is bound.
  f.Q_Parametros->ParamByName("CODIGO_EMPRESA")->SetAsFloat(rtl::VarToFloatDef(EmpresaAtual(), 0));
  f.Q_Parametros->Open();
  db::TQuery& itens = *f.Q_Item_Nota;
  std::string tipo;
  if (itens.Active() && !itens.IsEmpty()) {
    // The freight type is taken from the last item row; without items it stays blank. This moves
    // the cursor of the shared item query, so a walk that follows has to start with First, as
    // those of the additional data do.
    itens.Last();
    tipo = itens.FieldByName("TIPO_FRETE")->AsString();
  }
  f.Q_Frete->Close();
  f.Q_Frete->ParamByName("sequencial_nota_saida")->SetAsFloat(n.Numero("SEQUENCIAL_NOTA_SAIDA"));
  f.Q_Frete->ParamByName("TIPO_FRETE")->SetAsString(tipo);
  f.Q_Frete->Open();
}

void ImprimeTotais(TNotaSaida& n) {
  // Set again because the body walk points Dados at item rows; without this the totals would be
  // looked up in an item.
  n.Dados = &n.Nota();
  kit::ImprimeCelulas(n, CelulasTotais());
}

}  // namespace saida
