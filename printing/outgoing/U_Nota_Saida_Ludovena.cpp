// The Ludovena forms: the invoices of the host's key list bound one by one,
// the body over pages of 20 units (a discount or observation row takes two),
// numbering under the sequence's lock, marking after delivery.
#include "printing/outgoing/U_Nota_Saida_Ludovena.h"

#include <memory>
#include <string>
#include <vector>

#include "framework/U_Rotinas.h"
#include "host/U_Nota_Faturada.h"
#include "platform/db/dbtables.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "printing/kit/celulas.h"
#include "printing/kit/continuacao.h"
#include "printing/kit/marcacao.h"
#include "printing/kit/numeracao.h"
#include "printing/kit/textos.h"
#include "printing/kit/transacao.h"
#include "printing/outgoing/U_Nota_Saida.h"
#include "printing/outgoing/U_Nota_Saida_Hestowin.h"

namespace saida::ludovena {

// Short numbers go out without zeros in front: 4512 gives "4512", while 1234567 has seven
// characters and goes through kit::SeisDigitos. The header and the common footer both print this
// form; the title line prints the whole number instead.
std::string NumeroImpresso(double numero) {
  const std::string t = rtl::FloatToStr(numero);
  return rtl::Length(t) > 6 ? kit::SeisDigitos(numero) : t;
}

// The column aliases are the names the cell tables and TNota::Texto and Numero read, so an alias
// and its readers change together. The outer joins keep an invoice that has no order, carrier,
// load, representative or rural property; the client join is an inner one. The rural property's
// data go before the client's, and the order's company before the invoice's. A client of UF 'EX'
// gets no document, state registration, telephone, postal code or UF, but keeps address, district
// and city.
std::vector<std::string> SqlNotas(const std::vector<double>& chaves) {
  std::vector<std::string> l = {
      "SELECT /*PRG#4492*/ NOTA_SAIDA.NOTA_SAIDA, NOTA_SAIDA.SITUACAO, NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA,",
      "       NOTA_SAIDA.SEQUENCIAL_PEDIDO, NOTA_SAIDA.DATA_EMISSAO, NOTA_SAIDA.DATA_SAIDA, NOTA_SAIDA.OBSERVACOES,",
      "       NOTA_SAIDA.FRETE, NOTA_SAIDA.TOTAL_PRODUTOS, NOTA_SAIDA.VALOR_TOTAL, NOTA_SAIDA.QUANTIDADE_VOLUMES,",
      "       NOTA_SAIDA.ESPECIE_VOLUMES, NOTA_SAIDA.PESO_BRUTO, NOTA_SAIDA.PESO_LIQUIDO, NOTA_SAIDA.VALOR_ICMS_FRETE,",
      "       DECODE(NOTA_SAIDA.TIPO_FRETE, 'C', '1', '2') TIPO_FRETE,",
      "       NVL(PEDIDO.CODIGO_EMPRESA, NOTA_SAIDA.CODIGO_EMPRESA) CODIGO_EMPRESA, PEDIDO.NUMERO_PEDIDO,",
      "       PEDIDO.PEDIDO_CLIENTE, PEDIDO.OBSERVACAO_NOTA, CLIENTE.CODIGO_CLIENTE,",
      "       CLIENTE.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE,",
      "       NVL(PR.ENDERECO, CLIENTE.ENDERECO || ' ' || CLIENTE.NUMERO) ENDERECO_CLIENTE,",
      "       NVL(PR.BAIRRO, CLIENTE.BAIRRO) BAIRRO_CLIENTE, NVL(PR.CIDADE, CLIENTE.CIDADE) CIDADE_CLIENTE,",
      "       CASE WHEN CLIENTE.UF = 'EX' THEN NULL ELSE NVL(PR.CNPJ, CLIENTE.CGC) END CGC_CLIENTE,",
      "       CASE WHEN CLIENTE.UF = 'EX' THEN NULL ELSE NVL(PR.INSCRICAO_ESTADUAL, CLIENTE.INSCRICAO_ESTADUAL) END"
      " INSCRICAO_ESTADUAL_CLIENTE,",
      "       CASE WHEN CLIENTE.UF = 'EX' THEN NULL ELSE NVL(PR.TELEFONE, CLIENTE.FONE) END FONE_CLIENTE,",
      "       CASE WHEN CLIENTE.UF = 'EX' THEN NULL ELSE NVL(PR.CEP, CLIENTE.CEP) END CEP_CLIENTE,",
      "       CASE WHEN CLIENTE.UF = 'EX' THEN NULL ELSE NVL(PR.UF, CLIENTE.UF) END UF_CLIENTE,",
      "       PR.CNPJ CNPJ_PR,",
      "       QUELM_VEN.CODIGO_NATUREZA(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) CODIGO_NATUREZA_OPERACAO,",
      "       QUELM_VEN.DESCRICAO_NATUREZA(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) DESCRICAO_NATUREZA_OPERACAO,",
      "       QUELM_FIS.BASE_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) BASE_ICMS,",
      "       QUELM_FIS.VALOR_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) IMPOSTO_ICMS,",
      "       QUELM_FIS.BASE_ICMS_SUBSTITUICAO(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) BASE_ICMS_SUBSTITUICAO,",
      "       QUELM_FIS.VALOR_ICMS_SUBSTITUICAO(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) IMPOSTO_ICMS_SUBSTITUICAO,",
      "       ROMANEIO.TIPO_TRANSPORTE, ROMANEIO.PLACA_VEICULO,",
      "       DECODE(NOTA_SAIDA.SEQUENCIAL_TRANSPORTADORA, NULL, 'O PROPRIO', TRANSPORTADORA.RAZAO_SOCIAL)"
      " RAZAO_SOCIAL_TRANSPORTADORA,",
      "       TRANSPORTADORA.ENDERECO || ' ' || TRANSPORTADORA.NUMERO ENDERECO_TRANSPORTADORA,",
      "       TRANSPORTADORA.CIDADE CIDADE_TRANSPORTADORA, TRANSPORTADORA.UF UF_TRANSPORTADORA,",
      "       TRANSPORTADORA.CGC CGC_TRANSPORTADORA, TRANSPORTADORA.INSCRICAO_ESTADUAL INSCRICAO_ESTADUAL_TRANSP,",
      "       REPRESENTANTE.CODIGO_REPRESENTANTE || '-' || REPRESENTANTE.NOME_FANTASIA REPRESENTANTE_FANTASIA",
      "  FROM QUELM_MAT.NOTA_SAIDA NOTA_SAIDA, QUELM_VEN.PEDIDO PEDIDO, QUELM_FIN.CLIENTE CLIENTE,",
      "       QUELM_VEN.TRANSPORTADORA TRANSPORTADORA, QUELM_VEN.ROMANEIO ROMANEIO,",
      "       QUELM_FIN.REPRESENTANTE REPRESENTANTE, QUELM_COOP.PROPRIEDADE_RURAL PR",
      " WHERE PEDIDO.SEQUENCIAL_PEDIDO (+) = NOTA_SAIDA.SEQUENCIAL_PEDIDO",
      "   AND CLIENTE.CODIGO_CLIENTE = NOTA_SAIDA.CODIGO_CLIENTE",
      "   AND TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA (+) = NOTA_SAIDA.SEQUENCIAL_TRANSPORTADORA",
      "   AND ROMANEIO.SEQUENCIAL_ROMANEIO (+) = NOTA_SAIDA.SEQUENCIAL_ROMANEIO",
      "   AND REPRESENTANTE.CODIGO_REPRESENTANTE (+) = PEDIDO.CODIGO_REPRESENTANTE",
      "   AND PR.ID_PROPRIEDADE_RURAL (+) = NOTA_SAIDA.ID_PROPRIEDADE_RURAL"};
  std::string in;
  // Three keys give ":nota0, :nota1, :nota2". The caller binds the same names by the same index,
  // and the list must hold at least one key, since "IN ()" is not valid SQL.
  for (std::size_t i = 0; i < chaves.size(); ++i) in += (i ? ", :nota" : ":nota") + std::to_string(i);
  l.push_back("   AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA IN (" + in + ")");
  // This is also the order in which the report numbers and prints the invoices; the key settles
  // equal numbers.
  l.push_back(" ORDER BY NOTA_SAIDA.NOTA_SAIDA, NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA");
  return l;
}

namespace {

using kit::Fora;
using C = kit::TCelulas<TVariante>;

// One invoice as the cells see it. It holds no copy of the row: Texto and Numero read wherever
// Q_Imprime_Nota stands, so an object serves only while the query stays on its invoice.
// NumeroNota, TipoPessoa and PostoFiscal have to be filled before the cells that print them run.
class TNota : public kit::TDocumento {
 public:
  TNota(TF_Nota_Faturada& f, prn::TRDprint& rd, TVariante v) : kit::TDocumento(rd, kit::Variante(v)), Form(f) {
    Dados = f.Q_Imprime_Nota;
  }
  TVariante Layout() const { return static_cast<TVariante>(Variante); }
  db::TDatabase& Banco() const { return *db::DefaultSession().OpenDatabase("Data_Base"); }
  // Texto and Numero read the invoice query whatever Dados points to, so a computed cell gets
  // invoice columns even while an item row is printed.
  std::string Texto(const char* c) const { return Form.Q_Imprime_Nota->FieldByName(c)->AsString(); }
  double Numero(const char* c) const { return Form.Q_Imprime_Nota->FieldByName(c)->AsFloat(); }
  template <std::size_t M>
  void Celulas(const C (&celulas)[M], db::TDataSet* dados = nullptr, int linha = 0) {
    Dados = dados != nullptr ? dados : Form.Q_Imprime_Nota;
    kit::ImprimeCelulas(*this, celulas, linha);
    // Dados goes back to the invoice, so that the next table without a data set of its own does
    // not read the item query.
    Dados = Form.Q_Imprime_Nota;
  }
  TF_Nota_Faturada& Form;
  // The number to print, chosen by ImprimeNotasLudovena. It can differ from the column NOTA_SAIDA
  // of the row, for instance when the host gives the number.
  double NumeroNota = 0;
  // Read by Documento for the layout of the client's document; empty when the lookup in
  // ImprimeNota finds no client.
  std::string TipoPessoa;
  std::string PostoFiscal;
};

const TNota& Doc(const kit::TDocumento& d) { return d.Como<TNota>(); }
// Reads from Dados, thus from the item row while an item is printed, where TNota::Numero would
// still read the invoice.
double Valor(const kit::TDocumento& d, const char* c) { return d.Dados->FieldByName(c)->AsFloat(); }
// Lets a cell's function take a TNota; the documents given to these tables must therefore be TNota
// objects, as Doc casts without another choice.
kit::TFonte Calculado(std::function<rtl::Variant(const TNota&)> f) {
  return kit::Calculado([f](const kit::TDocumento& d) { return f(Doc(d)); });
}

// The document is laid out as a CNPJ for person type "J". LudovenaNovo does so also when the rural
// property has a CNPJ, because the query then puts that CNPJ in CGC_CLIENTE whatever the client's
// own type is.
kit::TFonte Documento() {
  return Calculado([](const TNota& n) {
    const std::string c = n.Texto("CGC_CLIENTE");
    const bool cnpj =
        kit::MesmoCodigo(n.TipoPessoa, "J") || (n.Layout() == TVariante::LudovenaNovo && !n.Texto("CNPJ_PR").empty());
    return rtl::Variant(kit::DocumentoPorPosicao(cnpj, c));
  });
}
kit::TFonte Aliquota(const char* coluna, const char* nula) {
  return kit::Calculado([coluna, nula](const kit::TDocumento& d) {
    // Null is tested on the field itself, since AsFloat would lose the difference between no rate
    // and a rate of zero. The masks passed for null have only optional digits, so their zero shows
    // no digit; a real zero goes through "0%" and does.
    if (d.Dados->FieldByName(coluna)->IsNull()) return rtl::Variant(rtl::FormatFloat(nula, 0));
    return rtl::Variant(rtl::FormatFloat("0%", Valor(d, coluna) / 100));
  });
}

// The width counts from the cell's column: 15 characters at column 24 end on column 38, and 21 at
// column 105 end on 125. Moving a field's right edge means changing its column or its width.
const kit::TFormato kJD15 = kit::Numero("###,###,##0.00", 15, kit::TAlinhamento::JustificaDireita);
const kit::TFormato kJD21 = kit::Numero("###,###,##0.00", 21, kit::TAlinhamento::JustificaDireita);

//                    Ludovena | LudovenaNovo
const auto& CelulasCabecalho() {
  static const C celulas[] = {
      {Calculado([](const TNota& n) { return rtl::Variant(NumeroImpresso(n.NumeroNota)); }), {}, {{3, 130}, {3, 130}}},
      {kit::Fixo("X"), {}, {{3, 104}, {3, 104}}},
      {kit::Coluna("DESCRICAO_NATUREZA_OPERACAO"), kit::Fatia(1, 25), {{8, 24}, {8, 24}}},
      {kit::Coluna("CODIGO_NATUREZA_OPERACAO"), {}, {{8, 50}, {8, 50}}},
      {Calculado([](const TNota& n) {
         return rtl::Variant(n.Texto("CODIGO_CLIENTE") + "- " + n.Texto("RAZAO_SOCIAL_CLIENTE"));
       }),
       {},
       {{11, 24}, {11, 24}}},
      {Documento(), {}, {{11, 101}, {11, 101}}},
      {kit::Coluna("DATA_EMISSAO"), {}, {{11, 126}, {11, 126}}},
      {kit::Coluna("ENDERECO_CLIENTE"), {}, {{13, 24}, {13, 24}}},
      {kit::Coluna("BAIRRO_CLIENTE"), {}, {{13, 81}, {13, 81}}},
      {kit::Coluna("CEP_CLIENTE"), {}, {{13, 109}, {13, 109}}},
      {kit::Coluna("DATA_SAIDA"), kit::Fatia(1, 10), {{13, 126}, {13, 126}}},
      {kit::Coluna("CIDADE_CLIENTE"), {}, {{15, 24}, {15, 24}}},
      {kit::Coluna("FONE_CLIENTE"), {}, {{15, 75}, {15, 75}}},
      {kit::Coluna("UF_CLIENTE"), {}, {{15, 92}, {15, 92}}},
      {kit::Coluna("INSCRICAO_ESTADUAL_CLIENTE"), {}, {{15, 102}, {15, 102}}},
      {kit::Coluna("DATA_SAIDA"), kit::Fatia(11, 30), {{15, 126}, {15, 126}}},
  };
  return celulas;
}

const auto& CelulasItem() {
  // The positions are relative to the row's line. Fora leaves a cell out of a layout: Ludovena
  // prints the ICMS rate five wide at column 133 and no IPI, while LudovenaNovo moves the amounts
  // to the left and fits the ICMS rate, the IPI rate and the IPI value from column 123 on.
  static const C celulas[] = {
      {kit::Coluna("CODIGO_GRUPO"), {}, {{0, 20}, {0, 20}}},
      {kit::Coluna("CODIGO_PRODUTO"), kit::Numero("######", 7, kit::TAlinhamento::JustificaDireita), {{0, 24}, {0, 24}}},
      {kit::Coluna("NOME_PRODUTO"), kit::Fatia(1, 25), {{0, 33}, {0, 33}}},
      {kit::Coluna("QUANTIDADE"), kit::Numero("###", 3, kit::TAlinhamento::JustificaDireita), {{0, 60}, {0, 60}}},
      {kit::Fixo("PC"), {}, {{0, 65}, {0, 65}}},
      {kit::Coluna("CODIGO_SITUACAO_TRIBUTARIA"), {}, {{0, 89}, {0, 80}}},
      {kit::Coluna("CODIGO_UNIDADE_MEDIDA"), {}, {{0, 93}, {0, 88}}},
      {kit::Coluna("PESO_LIQUIDO"), kit::Numero("##0.000#", 10, kit::TAlinhamento::JustificaDireita), {{0, 95}, {0, 89}}},
      {kit::Coluna("VALOR_UNITARIO"), kit::Numero("###,###,##0.00", 10, kit::TAlinhamento::JustificaDireita),
       {{0, 107}, {0, 96}}},
      {kit::Coluna("VALOR_TOTAL_PRODUTO"), kit::Numero("###,###,##0.00", 11, kit::TAlinhamento::JustificaDireita),
       {{0, 122}, {0, 111}}},
      {Aliquota("ALIQUOTA_ICMS", "###%"), kit::Alinhado(kit::TAlinhamento::JustificaDireita, 5), {{0, 133}, Fora}},
      {Aliquota("ALIQUOTA_ICMS", "##%"), kit::Alinhado(kit::TAlinhamento::JustificaDireita, 3), {Fora, {0, 123}}},
      {Aliquota("ALIQUOTA_IPI", "##%"), kit::Alinhado(kit::TAlinhamento::JustificaDireita, 3), {Fora, {0, 127}}},
      {kit::Coluna("VALOR_IPI"), kit::Numero("###,##0.00", 9, kit::TAlinhamento::JustificaDireita), {Fora, {0, 129}}},
  };
  return celulas;
}

const auto& CelulasDesconto() {
  // The amount stands at column 101, apart from the items' totals. It is printed only: LinhasCorpo
  // gives the row 0.0 for the carry.
  static const C celulas[] = {
      {kit::Coluna("NOME_PRODUTO"), kit::Fatia(1, 35), {{0, 33}, {0, 33}}},
      {kit::Coluna("VALOR_TOTAL_PRODUTO"), kit::Numero("###,###,##0.00", 11, kit::TAlinhamento::JustificaDireita),
       {{0, 101}, {0, 101}}},
  };
  return celulas;
}

// On every page: the order, the fiscal post, the representative, the number.
const auto& CelulasRodapeComum() {
  static const C celulas[] = {
      {kit::Coluna("NUMERO_PEDIDO"), {}, {{50, 83}, {50, 83}}},
      {kit::Fixo("DIVERSAS"), {}, {{50, 64}, {50, 64}}},
      {Calculado([](const TNota& n) {
         // "S/N" and "-" are entries for an order without a client reference; they yield no value,
         // so the caption is left out too.
         const std::string p = n.Texto("PEDIDO_CLIENTE");
         return kit::MesmoCodigo(p, "S/N") || kit::MesmoCodigo(p, "-") ? rtl::Unassigned
                                                                       : rtl::Variant("Ref. Pedido Nº " + p);
       }),
       {},
       {{51, 55}, {51, 55}}},
      {Calculado([](const TNota& n) { return rtl::Variant("CODIGO DO POSTO FISCAL: " + n.PostoFiscal); }),
       {},
       {{53, 78}, {53, 78}}},
      {kit::Coluna("REPRESENTANTE_FANTASIA"), {}, {{59, 78}, {59, 78}}},
      {Calculado([](const TNota& n) { return rtl::Variant(NumeroImpresso(n.NumeroNota)); }),
       {},
       {{64, 124}, {64, 124}}},
  };
  return celulas;
}

const auto& CelulasRodape() {
  // Printed once, on the invoice's last page. The pages before it get asterisks in these fields
  // from Continuacao, so a field moved here has to be moved there as well.
  static const C celulas[] = {
      {kit::Coluna("OBSERVACOES"), {}, {{39, 45}, {39, 45}}},
      {kit::Coluna("BASE_ICMS"), kJD15, {{41, 24}, {41, 24}}},
      {kit::Coluna("IMPOSTO_ICMS"), kJD15, {{41, 41}, {41, 41}}},
      {kit::Coluna("BASE_ICMS_SUBSTITUICAO"), kJD15, {{41, 72}, {41, 72}}},
      {kit::Coluna("IMPOSTO_ICMS_SUBSTITUICAO"), kJD15, {{41, 94}, {41, 94}}},
      {kit::Coluna("TOTAL_PRODUTOS"), kJD21, {{41, 105}, {41, 105}}},
      {kit::Coluna("FRETE"), kJD15, {{43, 24}, {43, 24}}},
      {kit::Fixo("0,00"), {}, {{43, 52}, {43, 52}}},
      {kit::Fixo("0,00"), {}, {{43, 94}, {43, 94}}},
      {kit::Coluna("VALOR_TOTAL"), kJD21, {{43, 105}, {43, 105}}},
      {Calculado([](const TNota& n) {
         return kit::MesmoCodigo(n.Texto("TIPO_TRANSPORTE"), "PR") ? rtl::Variant("CARGA PROPRIA") : rtl::Unassigned;
       }),
       {},
       {{44, 65}, {44, 65}}},
      {kit::Coluna("RAZAO_SOCIAL_TRANSPORTADORA"), {}, {{46, 24}, {46, 24}}},
      {Calculado([](const TNota& n) {
         return kit::MesmoCodigo(n.Texto("TIPO_TRANSPORTE"), "PR") ? rtl::Unassigned
                                                                   : rtl::Variant(n.Texto("TIPO_FRETE"));
       }),
       {},
       {{46, 91}, {46, 91}}},
      {kit::Coluna("PLACA_VEICULO"), {}, {{46, 95}, {46, 95}}},
      {kit::Coluna("UF_TRANSPORTADORA"), {}, {{46, 109}, {46, 109}}},
      {kit::Coluna("CGC_TRANSPORTADORA"), {}, {{46, 114}, {46, 114}}},
      {kit::Coluna("ENDERECO_TRANSPORTADORA"), {}, {{48, 24}, {48, 24}}},
      {kit::Coluna("CIDADE_TRANSPORTADORA"), {}, {{48, 81}, {48, 81}}},
      {kit::Coluna("INSCRICAO_ESTADUAL_TRANSP"), {}, {{48, 114}, {48, 114}}},
      {kit::Coluna("QUANTIDADE_VOLUMES"), {}, {{50, 30}, {50, 30}}},
      {kit::Coluna("ESPECIE_VOLUMES"), {}, {{50, 46}, {50, 46}}},
      {kit::Coluna("PESO_BRUTO"),
       kit::Numero("#,##0.000", 9, kit::TAlinhamento::JustificaDireita),
       {{50, 102}, {50, 102}}},
      {kit::Coluna("PESO_LIQUIDO"),
       kit::Numero("#,##0.000", 9, kit::TAlinhamento::JustificaDireita),
       {{50, 119}, {50, 119}}},
      {Calculado([](const TNota& n) {
         const double v = n.Numero("VALOR_ICMS_FRETE");
         if (v == 0) return rtl::Unassigned;
         return rtl::Variant("ICMS do Frete R$ " + rtl::FormatFloat("###,###,##0.00", v) + " , a ser recolhido em conta");
       }),
       {},
       {{58, 24}, {58, 24}}},
      {Calculado([](const TNota& n) {
         return n.Numero("VALOR_ICMS_FRETE") == 0 ? rtl::Unassigned : rtl::Variant(" grafica.");
       }),
       {},
       {{59, 24}, {59, 24}}},
  };
  return celulas;
}

// Rows 19 to 38, the carry on 39; a continued page opens with "DE TRANSPORTE"
// on 19. The second line of a discount or observation row stays with its row,
// also past line 38 (the carry then one lower). A continued invoice whose last
// row fills its page turns it too: the footer of the last page then stands
// under the header alone.
kit::TContinuacao Continuacao() {
  kit::TContinuacao c;
  c.PrimeiraLinha = 19;
  c.Linhas = 20;
  c.PrimeiraLinhaSeguinte = 19;
  c.LinhasSeguinte = 20;
  c.ATransportar = {"A TRANSPORTAR....    ", 32, "##,###,##0.00"};
  c.DeTransporte = {"DE TRANSPORTE .....  ", 32, "###,###,##0.00"};
  c.Condicao = kit::TCondicaoTransporte::TotalNaoZero;
  // The columns fall inside the right-justified amounts of CelulasRodape, not always at their
  // start: 52 lies in IMPOSTO_ICMS, which covers 41 to 55, and 115 lies in the 21 characters from
  // column 105.
  const std::pair<int, int> seis[] = {{41, 24}, {41, 52}, {41, 72}, {41, 94}, {41, 115}, {43, 24}, {43, 52}, {43, 94}, {43, 115}};
  for (const auto& [l, col] : seis) c.Preenchimentos.push_back({l, col, "******"});
  c.Preenchimentos.push_back({46, 24, std::string(16, '*')});
  c.Preenchimentos.push_back({48, 24, std::string(16, '*')});
  c.Preenchimentos.push_back({46, 95, "*******"});
  c.Preenchimentos.push_back({48, 81, "*******"});
  c.Preenchimentos.push_back({46, 114, "********"});
  c.Preenchimentos.push_back({48, 114, "*********"});
  c.Preenchimentos.push_back({50, 30, "***"});
  c.Preenchimentos.push_back({50, 46, "*****"});
  c.Preenchimentos.push_back({50, 102, "*******"});
  c.Preenchimentos.push_back({50, 119, "*******"});
  c.JuntasTransbordam = true;
  c.QuebraCheia = kit::TQuebraCheia::AposUltima;
  c.TransporteComLinha = true;
  return c;
}

// Opens a query on "Data_Base" and hands it to the caller, who owns it; it is closed with the
// pointer. Parameters are bound as floats whatever their variant holds, so this serves numeric
// keys only.
std::unique_ptr<db::TQuery> Consulta(const std::vector<std::string>& linhas, const kit::TParametros& parametros) {
  auto q = std::make_unique<db::TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  // The text is changed as one block, so the query does not take up a half-built statement after
  // each line.
  q->SQL().BeginUpdate();
  for (const std::string& l : linhas) q->SQL().Add(l);
  q->SQL().EndUpdate();
  for (const auto& [nome, valor] : parametros) q->ParamByName(nome)->SetAsFloat(valor.AsFloat());
  q->Open();
  return q;
}

// The title line of the first page: the invoice's first title by due date.
void ImprimeTitulo(TNota& n) {
  // The titles are looked up by the order's key, not the invoice's. The configuration decides
  // whether the original or the current due date is printed, while the rows are sorted by the
  // current one in both cases. Only the first row is used.
  auto q = Consulta({"SELECT T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO,",
                     "       DECODE(C.IMPRESSAO_VENCIMENTO_FAT, 'O', T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO)"
                     " DATA_VENCIMENTO, T.VALOR, R.SEQUENCIAL_NOTA_SAIDA",
                     "  FROM QUELM_FIN.RELACIONAMENTO_TITULO_RECEBER R, QUELM_FIN.TITULO_RECEBER T, QUELM.CONFIG_QUELM C",
                     " WHERE T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER",
                     "   AND R.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
                     " ORDER BY T.DATA_VENCIMENTO, T.SEQUENCIAL_TITULO_RECEBER"},
                    {{"SEQUENCIAL_PEDIDO", n.Numero("SEQUENCIAL_PEDIDO")}});
  // Without a title the line stays blank, caption included.
  if (q->Eof()) return;
  const std::string titulo = q->FieldByName("NUMERO_TITULO")->AsString();
  const std::size_t traco = titulo.find('-');
  // Only the part after the first dash is kept and joined to the invoice's number: title "0099-2"
  // on invoice 4512 prints "4512-2". A title without a dash is used whole.
  const std::string parte = traco == std::string::npos ? titulo : titulo.substr(traco + 1);
  n.Imprime(16, 45,
            "Titulo : " + rtl::FloatToStr(n.NumeroNota) + "-" + parte + "  VENC : " +
                q->FieldByName("DATA_VENCIMENTO")->AsString() + " Valor : " + q->FieldByName("VALOR")->AsString());
}

// The body: an item row one unit on one line, a discount row two units (the
// second an empty line kept with it), an observation row two units on two
// lines, likewise.
std::vector<kit::TLinhaCorpo> LinhasCorpo(TNota& n) {
  // Builds the list without printing. The product and discount rows keep references to n and to
  // the item query and read their data only when drawn, so the list must be used while both are
  // alive and the query is open on the same invoice.
  db::TQuery& itens = *n.Form.Q_Item_Nota_Ludovena;
  std::vector<kit::TLinhaCorpo> linhas;
  int k = 0;
  // The index of the row the item query stands on during drawing, shared by all the row functions
  // so that each knows where the last one left it.
  auto atual = std::make_shared<int>(0);
  for (itens.First(); !itens.Eof(); itens.Next(), ++k) {
    auto celulas = [&n, &itens, atual, k](bool desconto) {
      return [&n, &itens, atual, k, desconto](int l) {
        // The query is moved to row k on demand. Drawn in order, each row costs a step or two; a
        // row before the current one starts again from the first. After row 3, drawing row 1 means
        // First and one Next.
        if (k < *atual) {
          itens.First();
          *atual = 0;
        }
        // Observation rows do not move the query, so the next product may have to step over them:
        // with an observation at 1, going from row 0 to row 2 takes two steps.
        for (; *atual < k; ++*atual) itens.Next();
        if (desconto)
          n.Celulas(CelulasDesconto(), &itens, l);
        else
          n.Celulas(CelulasItem(), &itens, l);
      };
    };
    const double valor = itens.FieldByName("VALOR_TOTAL_PRODUTO")->AsFloat();
    // A row with a product id is an item and brings its value to the carry. Without one, a null
    // OBSERVACAO makes it a discount and a filled one an observation; both bring 0.0.
    if (itens.FieldByName("ID_ITEM_SAIDA_PRODUTO")->AsFloat() != 0) {
      linhas.push_back({celulas(false), valor});
    } else if (itens.FieldByName("OBSERVACAO")->IsNull()) {
      linhas.push_back({celulas(true), 0.0});
      linhas.push_back({.Imprime = nullptr, .Valor = 0.0, .ComAnterior = true});
    } else {
      // The text is copied into the row's function, so drawing it needs neither the item query nor
      // the shared index.
      const std::string texto = JuntaLinhas(itens.FieldByName("OBSERVACAO")->AsString());
      linhas.push_back({[&n, texto](int l) { n.Imprime(l, 24, texto); }, 0.0});
      linhas.push_back({.Imprime = nullptr, .Valor = 0.0, .ComAnterior = true});
    }
  }
  // The loop leaves the query at its end while the shared index says 0. Without this step the
  // first row drawn would see no need to move and would read from the wrong place.
  itens.First();
  return linhas;
}

void ImprimeNota(TNota& n) {
  TF_Nota_Faturada& f = n.Form;
  auto tipo = Consulta({"select tipo_pessoa from quelm_fin.cliente where codigo_cliente = :codigo_cliente"},
                       {{"codigo_cliente", n.Numero("CODIGO_CLIENTE")}});
  n.TipoPessoa = tipo->Eof() ? std::string() : tipo->FieldByName("TIPO_PESSOA")->AsString();
  const rtl::Variant posto = kit::Valor(n.Banco(), {"select codigo_posto_fiscal from quelm_fis.empresa where codigo_empresa = :empresa"},
                                        {{"empresa", n.Numero("CODIGO_EMPRESA")}});
  // A null post becomes an empty text, which leaves the footer's caption with nothing after it.
  n.PostoFiscal = rtl::VarToStr(posto);
  db::TQuery& itens = *f.Q_Item_Nota_Ludovena;
  // The item query is shared by the invoices of the run; it is closed and opened again so that the
  // new key takes effect.
  itens.Close();
  itens.ParamByName("SEQ_NOTA")->SetAsFloat(n.Numero("SEQUENCIAL_NOTA_SAIDA"));
  itens.Open();
  n.Celulas(CelulasCabecalho());
  // Called here and not in paginas.Cabecalho, so the title stands on the first page only.
  ImprimeTitulo(n);
  kit::TPaginasCorpo paginas;
  // kit::ImprimeCorpo calls these two when the body goes over the page: Continua completes the
  // page being left, Cabecalho opens the next. The last page's footer is printed below, after the
  // body.
  paginas.Cabecalho = [&n](int) { n.Celulas(CelulasCabecalho()); };
  paginas.Continua = [&n](int, int) { n.Celulas(CelulasRodapeComum()); };
  const kit::TCorpoImpresso corpo = kit::ImprimeCorpo(n.Report(), Continuacao(), LinhasCorpo(n), paginas);
  // The order's observation starts on the line the body returned, so its place depends on how many
  // rows the last page took.
  if (!f.Q_Imprime_Nota->FieldByName("OBSERVACAO_NOTA")->IsNull())
    n.Imprime(corpo.Linha, 24, JuntaLinhas(n.Texto("OBSERVACAO_NOTA")));
  n.Celulas(CelulasRodape());
  n.Celulas(CelulasRodapeComum());
}

}  // namespace

// Prints the selected invoices as one report. The keys are bound and read first, the companies to
// number are locked, then each invoice gets its number, is printed and queues its marking;
// marcacoes closes the report at the end. A preview takes no lock through Bloqueia and queues no
// marking.
void ImprimeNotasLudovena(TF_Nota_Faturada** Form, TVariante variante) {
  TF_Nota_Faturada& f = **Form;
  kit::ForaDaUnidade(
      [&] {
        const std::vector<double> chaves = NotasSelecionadas(f.NotasSelecionadas);
        // Leaves before SqlNotas, which cannot build a valid statement from an empty list.
        if (chaves.empty()) return;
        db::TQuery& q = *f.Q_Imprime_Nota;
        q.Close();
        q.SQL().BeginUpdate();
        q.SQL().Clear();
        for (const std::string& l : SqlNotas(chaves)) q.SQL().Add(l);
        q.SQL().EndUpdate();
        for (std::size_t i = 0; i < chaves.size(); ++i)
          q.ParamByName("nota" + std::to_string(i))->SetAsFloat(chaves[i]);
        q.Open();
        if (q.Eof()) {
          q.Close();
          return;
        }
        // One given number would go on every invoice of the selection. The check stands before
        // Abrir, so a refusal leaves no report open.
        if (f.NumeroNotaDefinido != 0 && q.RecordCount() > 1) {
          ui::MessageDlg(saida::hestowin::kNumeroUnico, ui::TMsgDlgType::mtWarning, ui::mbOK);
          rtl::Abort();
        }
        db::TDatabase& banco = *db::DefaultSession().OpenDatabase("Data_Base");
        kit::VerificaSemTransacao(banco);

        prn::TRDprint& rd = *f.RDprint1;
        rd.FonteTamanhoPadrao = prn::S17cpp;
        rd.TamanhoQteColunas = 140;  // the form's texts reach column 133 and run on
        rd.TamanhoQteLinhas = 68;
        rd.TamanhoQteLPP = prn::Oito;
        if (variante == TVariante::LudovenaNovo) rd.UsaGerenciadorImpr = true;
        rd.Abrir();
        const bool preview = rd.OpcoesPreview.Preview;
        kit::TMarcacoes marcacoes(banco);
        kit::TSequencia sequencia;
        sequencia.SeisDigitos = true;
        try {
          std::vector<double> notas;
          // This pass leaves the query at its end, which is why the printing loop begins with
          // First again.
          for (q.First(); !q.Eof(); q.Next()) notas.push_back(q.FieldByName("NOTA_SAIDA")->AsFloat());
          marcacoes.Documentos("nota", "notas", notas);
          // The companies the report numbers for are locked first, in one order.
          if (!preview && f.NumeroNotaDefinido == 0) marcacoes.Bloqueia(EmpresasANumerar(q), sequencia);
          for (q.First(); !q.Eof(); q.Next()) {
            // RecNo counts from 1: the first invoice uses the page the report opened with, each
            // later one turns the page.
            if (q.RecNo() > 1) rd.NovaPagina();
            TNota n(f, rd, variante);
            // Situation "I" marks an invoice already printed: it keeps its stored number and is
            // not marked again.
            bool impressa = kit::MesmoCodigo(n.Texto("SITUACAO"), "I");
            const double empresa = n.Numero("CODIGO_EMPRESA");
            // The order of the cases matters. The host's number goes before everything, even for a
            // printed invoice; a printed one never takes a new number; a preview asks for its
            // number through NumeroDaPrevia, and only a real run reaches Numera.
            if (f.NumeroNotaDefinido != 0) {
              n.NumeroNota = f.NumeroNotaImpressao;
            } else if (impressa) {
              n.NumeroNota = n.Numero("NOTA_SAIDA");
            } else if (preview) {
              n.NumeroNota = kit::NumeroDaPrevia(
                  banco, empresa, kit::TDocumentoNumerado{.Valor = n.Numero("SEQUENCIAL_NOTA_SAIDA")}, sequencia);
            } else {
              const kit::TNumero numero = marcacoes.Numera(
                  empresa, kit::TDocumentoNumerado{.Valor = n.Numero("SEQUENCIAL_NOTA_SAIDA")}, sequencia);
              n.NumeroNota = numero.Nota;
              // Numera can report the invoice as printed although the row read earlier did not say
              // so; taking its answer here keeps the invoice from being marked below.
              impressa = numero.Impressa;
            }
            // The host's form receives the number used; after several invoices it holds the last
            // one's.
            f.NumeroNotaImpressao = n.NumeroNota;
            ImprimeNota(n);
            marcacoes.Leva(n.Numero("SEQUENCIAL_NOTA_SAIDA"), n.NumeroNota, f.NumeroNotaDefinido != 0 || impressa);
            // Only invoices numbered by this run are marked: not previews, not reprints, not those
            // with the host's number.
            if (f.NumeroNotaDefinido == 0 && !impressa && !preview) {
              kit::TNotaImpressa nota;
              nota.SequencialNotaSaida = n.Numero("SEQUENCIAL_NOTA_SAIDA");
              nota.SequencialPedido = n.Numero("SEQUENCIAL_PEDIDO");
              nota.Empresa = empresa;
              nota.Nota = n.NumeroNota;
              nota.Serie = "1";
              nota.SemAdiantamento = true;
              // nota and sequencia are captured by value because the marking runs after the loop
              // has moved on, when n is gone and the query is closed.
              marcacoes.Adiciona([nota, sequencia](db::TDatabase& b) { kit::MarcaNotaSaida(b, nota, sequencia); });
            }
          }
        } catch (...) {
          // nothing of a run that failed goes to the printer or is kept
          marcacoes.Falhou(rd);
        }
        q.Close();
        marcacoes.Fecha(rd);
      },
      kNotasDaSelecao);
}

}  // namespace saida::ludovena
