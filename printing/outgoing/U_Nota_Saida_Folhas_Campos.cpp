// The sheet layouts' positions (one column per form), the item walk over the
// sheets and the blocks under the items.
#include <memory>
#include <string>
#include <vector>

#include "framework/U_Rotinas.h"
#include "host/U_Nota_Faturada.h"
#include "platform/db/dbtables.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/continuacao.h"
#include "printing/kit/moeda.h"
#include "printing/kit/textos.h"
#include "printing/kit/transacao.h"
#include "printing/outgoing/U_Nota_Saida_Folhas_Interno.h"

namespace saida::folhas {

namespace {

using kit::Fora;
using C = kit::TCelulas<TVariante>;
constexpr prn::TFormatos E = prn::Expandido, C12 = prn::Comprimir12, C17 = prn::Comprimir17, C20 = prn::Comprimir20;

const TNotaFolhas& Doc(const kit::TDocumento& d) { return d.Como<TNotaFolhas>(); }
// Reads through Dados, so the same helper serves the invoice and the items: LinhasCorpo points
// Dados at the item query while a row's cells print and back at the invoice afterwards.
std::string Campo(const kit::TDocumento& d, const char* coluna) { return d.Dados->FieldByName(coluna)->AsString(); }
double Valor(const kit::TDocumento& d, const char* coluna) { return d.Dados->FieldByName(coluna)->AsFloat(); }
bool Kg(const kit::TDocumento& d) { return kit::MesmoCodigo(Campo(d, "CODIGO_UNIDADE_MEDIDA"), "KG"); }

const kit::TFormato kDinheiro = kit::Numero("###,###,##0.00");
const kit::TFormato kDinheiro10 = kit::Numero("###,###,##0.00", 10);
const kit::TFormato k40 = kit::Fatia(1, 40);
const kit::TFormato kPeso = kit::Numero("###.00");

// Taken from the document, not from a column: NumeroNota must be set before ImprimeNota is called.
kit::TFonte NumeroNota() {
  return kit::Calculado([](const kit::TDocumento& d) { return rtl::Variant(Doc(d).NumeroNota); });
}
// The client's CNPJ or CPF from its digits, zeros for a foreign client.
kit::TFonte Documento() {
  return kit::Calculado([](const kit::TDocumento& d) {
    const std::string tipo = Campo(d, "TIPO_PESSOA"), c = Campo(d, "CGC_CLIENTE");
    if (kit::MesmoCodigo(tipo, "E")) return rtl::Variant("00.000.000/0000-00");
    // The digits 12345678000195 become 12.345.678/0001-95. A kind other than E or J falls through
    // to the CPF mask below, where 12345678909 becomes 123.456.789-09.
    if (kit::MesmoCodigo(tipo, "J"))
      return rtl::Variant(rtl::Copy(c, 1, 2) + "." + rtl::Copy(c, 3, 3) + "." + rtl::Copy(c, 6, 3) + "/" +
                          rtl::Copy(c, 9, 4) + "-" + rtl::Copy(c, 13, 2));
    return rtl::Variant(rtl::Copy(c, 1, 3) + "." + rtl::Copy(c, 4, 3) + "." + rtl::Copy(c, 7, 3) + "-" +
                        rtl::Copy(c, 10, 2));
  });
}
kit::TFonte Inscricao() {
  return kit::Calculado([](const kit::TDocumento& d) {
    return rtl::Variant(kit::MesmoCodigo(Campo(d, "TIPO_PESSOA"), "E") ? std::string("ISENTO")
                                                                       : Campo(d, "INSCRICAO_ESTADUAL_CLIENTE"));
  });
}
kit::TFonte Cfop() {
  return kit::Calculado([](const kit::TDocumento& d) {
    return rtl::Variant(kit::NaturezaOperacao(Campo(d, "CODIGO_NATUREZA_OPERACAO")));
  });
}
// A number only when it is not 0 (or above 0).
kit::TFonte SeNaoZero(const char* coluna, bool positivo = false) {
  return kit::Calculado([coluna, positivo](const kit::TDocumento& d) {
    const double v = Valor(d, coluna);
    // The two tests differ for negative amounts: -5 prints by default and is left out when
    // positivo is set.
    return (positivo ? v > 0 : v != 0) ? rtl::Variant(v) : rtl::Unassigned;
  });
}
kit::TFonte Prefixo(const char* texto, const char* coluna, int corte = 0) {
  return kit::Calculado([texto, coluna, corte](const kit::TDocumento& d) {
    const std::string s = texto + Campo(d, coluna);
    // The cut counts the label too. "Cliente: " takes 9 characters, so a cut of 60 leaves 51 for
    // the name and a cut of 50 leaves 41.
    return rtl::Variant(corte > 0 ? rtl::Copy(s, 1, corte) : s);
  });
}
kit::TFonte ValorTotal(const char* continuada, const char* ultima) {
  return kit::Calculado([continuada, ultima](const kit::TDocumento& d) {
    // Both labels go before the total of the whole invoice, not of the sheet. Continuada, which
    // Canhoto sets around the stub's cells, picks the label; the two differ on PendaxGi only.
    return rtl::Variant((Doc(d).Continuada ? continuada : ultima) + rtl::FormatFloat("###,###,##0.00", Valor(d, "VALOR_TOTAL")));
  });
}
kit::TFonte LocalEntrega() {
  return kit::Calculado([](const kit::TDocumento& d) {
    if (d.Dados->FieldByName("FILIAL_LOCAL_ENTREGA")->IsNull()) return rtl::Unassigned;
    // The 70 characters include the label's 18, which leaves 52 for the place. The cut comes
    // before the special characters are replaced.
    return rtl::Variant(TrocaCaracteresEspeciais(rtl::Copy("Local de Entrega: " + Campo(d, "FILIAL_LOCAL_ENTREGA"), 1, 70)));
  });
}
// Marvique and Varnholt: the description of a product sold by the kilogram carries its quantity.
kit::TFonte DescricaoKg(int largura, int larguraKg) {
  return kit::Calculado([largura, larguraKg](const kit::TDocumento& d) {
    // A product sold by the kilogram is cut at larguraKg so that the quantity can follow it.
    // Varnholt gives it 20 characters instead of 27; Marvique keeps 40 in both cases.
    if (!Kg(d)) return rtl::Variant(rtl::Copy(Campo(d, "DESCRICAO"), 1, largura));
    return rtl::Variant(rtl::Copy(Campo(d, "DESCRICAO"), 1, larguraKg) + " - " +
                        rtl::FormatFloat("00#.###", Valor(d, "QUANTIDADE")));
  });
}
// Works as a pair with PesoMarvique, whose column overlaps this one: a product sold by the
// kilogram shows its weight there and its quantity in the description, and the others show their
// quantity here. The two conditions must stay exclusive, or both numbers would land on the same
// place.
kit::TFonte QuantidadeMarvique() {
  return kit::Calculado([](const kit::TDocumento& d) {
    return !Kg(d) && Valor(d, "QUANTIDADE") != 0 ? rtl::Variant(Valor(d, "QUANTIDADE")) : rtl::Unassigned;
  });
}
kit::TFonte PesoMarvique() {
  return kit::Calculado([](const kit::TDocumento& d) { return Kg(d) ? rtl::Variant(Valor(d, "PESO_LIQUIDO")) : rtl::Unassigned; });
}
// Varnholt has a single column for both measures, so the unit picks the field and no row is left
// without a number.
kit::TFonte QuantidadeVarnholt() {
  return kit::Calculado([](const kit::TDocumento& d) { return rtl::Variant(Valor(d, Kg(d) ? "PESO_LIQUIDO" : "QUANTIDADE")); });
}
kit::TFonte AliquotaVarnholt() {
  return kit::Calculado([](const kit::TDocumento& d) {
    // Suframa is worked out in ImprimeNota before the items print, and can be true on Varnholt
    // only.
    return Doc(d).Suframa ? rtl::Unassigned : rtl::Variant(Valor(d, "ALIQUOTA_ICMS"));
  });
}
// The freight box: zero unless the parameters or the destination's freight row say it is charged.
kit::TFonte Frete() {
  return kit::Calculado([](const kit::TDocumento& d) {
    // Depends on two queries of the form: Q_Parametros, opened before the invoice prints, and
    // Q_Frete, which AbreFrete must have opened before CelulasTotais is printed. Either condition
    // is enough to show the amount. The result is already text, which is why Varnholt's row only
    // aligns it.
    const TF_Nota_Faturada& f = Doc(d).Form();
    const bool imprime = f.Q_Parametros->FieldByName("IMPRIME_FRETE_NOTA")->AsFloat() != 0;
    const bool cif = !f.Q_Frete->Eof() && kit::MesmoCodigo(f.Q_Frete->FieldByName("TIPO_FRETE")->AsString(), "1");
    if (!imprime && !cif) return rtl::Variant("0,00");
    return rtl::Variant(rtl::FormatFloat("###,###,##0.00", Valor(d, "FRETE")));
  });
}
// The brand, except on kinds NS/NA and categories 99/150.
kit::TFonte Marca() {
  return kit::Calculado([](const kit::TDocumento& d) {
    const std::string e = Campo(d, "ESPECIE"), c = Campo(d, "CATEGORIA_PEDIDO_NOTA");
    if (kit::MesmoCodigo(e, "NS") || kit::MesmoCodigo(e, "NA") || kit::MesmoCodigo(c, "99") ||
        kit::MesmoCodigo(c, "150"))
      return rtl::Unassigned;
    return rtl::Variant(Campo(d, "MARCA"));
  });
}
kit::TFonte Volumes() {
  return kit::Calculado([](const kit::TDocumento& d) {
    // The zero test is numeric, but what prints is the field's own text, without a mask.
    return Valor(d, "QUANTIDADE_VOLUMES") != 0 ? rtl::Variant(Campo(d, "QUANTIDADE_VOLUMES")) : rtl::Unassigned;
  });
}
// The carrier's document formatted by its person kind; one without digits prints as stored.
kit::TFonte DocumentoTransportadora() {
  return kit::Calculado([](const kit::TDocumento& d) {
    std::string c = Campo(d, "CGC_TRANSPORTADORA");
    const std::string tipo = Campo(d, "TIPO_PESSOA_TRANSP");
    if (kit::MesmoCodigo(c, ".")) return rtl::Variant(c);
    if (kit::MesmoCodigo(tipo, "J")) return rtl::Variant(FormataCNPJ(c));
    if (kit::MesmoCodigo(tipo, "F")) return rtl::Variant(FormataCPF(c));
    return rtl::Variant(c);
  });
}
kit::TFonte InscricaoTransportadora() {
  return kit::Calculado([](const kit::TDocumento& d) {
    const std::string ie = Campo(d, "INSCRICAO_ESTADUAL_TRANSP");
    // A registration stored as "0" counts as none, the same as an empty one.
    return ie.empty() || kit::MesmoCodigo(ie, "0") ? rtl::Unassigned : rtl::Variant(ie);
  });
}
kit::TFonte PesoBrutoExterior() {
  return kit::Calculado([](const kit::TDocumento& d) {
    return kit::MesmoCodigo(Campo(d, "TIPO_PESSOA"), "E") ? rtl::Variant(Valor(d, "PESO_BRUTO")) : rtl::Unassigned;
  });
}
kit::TFonte Vendedor() {
  return kit::Calculado([](const kit::TDocumento& d) {
    return rtl::Variant("Vendedor: " + rtl::Copy(Campo(d, "NOME_FANTASIA_REPRESENTANTE"), 1, 30) +
                        Campo(d, "FONE_REPRESENTANTE"));
  });
}
kit::TFonte Seq() {
  return kit::Calculado([](const kit::TDocumento& d) {
    return rtl::Variant("Seq." + rtl::FormatFloat("000", Valor(d, "ORDEM_CARREGAMENTO")));
  });
}

//                  Pendax | Pendax Quimica | PendaxGi | Marvique | Varnholt
const auto& CelulasCabecalho() {
  // The positions are absolute here: line, column and, where needed, the type size. The five
  // places follow the order of TVariante, because the variant's number is the index. A field that
  // a form has to cut or move has a second row with Fora for the other forms. Cabecalho prints
  // this table on every sheet, so a cell meant for one sheet belongs in CelulasPrimeira.
  static const C celulas[] = {
      {kit::Fixo("XX"), {}, {{4, 106}, {4, 108}, {8, 102}, {3, 103, C12}, {6, 52}}},
      {NumeroNota(), kit::Numero("000000"), {{4, 144, E}, {4, 144, E}, {4, 144, E}, {3, 144, E}, {6, 70, E}}},
      {kit::Coluna("DESCRICAO_NATUREZA_OPERACAO"), k40, {{9, 2, C17}, {9, 5, C17}, {14, 2, C17}, {8, 1, C17}, {11, 2, C17}}},
      {Cfop(), {}, {{9, 49}, {9, 50}, {14, 49}, {8, 56}, {11, 28, C20}}},
      {kit::Coluna("NOME_CLIENTE"), {}, {{12, 2}, {12, 5}, {17, 2}, {11, 1}, Fora}},
      {kit::Coluna("NOME_CLIENTE"), kit::Fatia(1, 94), {Fora, Fora, Fora, Fora, {14, 2, C17}}},
      {Documento(), {}, {{12, 104}, {12, 105}, {17, 104}, {11, 104}, {14, 53}}},
      {kit::Coluna("DATA_EMISSAO"), {}, {{12, 148}, {12, 148}, {17, 148}, Fora, {14, 73}}},
      {kit::Coluna("ENDERECO_CLIENTE"), {}, {{14, 4}, {14, 5}, {19, 4}, {13, 1}, Fora}},
      {kit::Coluna("ENDERECO_CLIENTE"), kit::Fatia(1, 77), {Fora, Fora, Fora, Fora, {16, 2, C17}}},
      {kit::Coluna("BAIRRO_CLIENTE"), {}, {{14, 90}, {14, 90}, {19, 79}, {13, 80}, Fora}},
      {kit::Coluna("BAIRRO_CLIENTE"), kit::Fatia(1, 23), {Fora, Fora, Fora, Fora, {16, 49, C17}}},
      {kit::Coluna("CEP_CLIENTE"), {}, {{14, 124}, {14, 124}, {19, 124}, {13, 124}, {16, 62}}},
      {kit::Coluna("DATA_SAIDA"), {}, {{14, 148}, {14, 148}, {19, 148}, {13, 146}, {16, 73}}},
      {kit::Coluna("CIDADE_CLIENTE"), {}, {{16, 4}, {16, 5}, {21, 4}, {15, 1}, {18, 2}}},
      {kit::Coluna("FONE_CLIENTE"), {}, {{16, 66}, {16, 66}, {21, 66}, {15, 66}, {18, 38, C17}}},
      {kit::Coluna("UF_CLIENTE"), {}, {{16, 95}, {16, 96}, {21, 95}, {15, 97}, {18, 49}}},
      {Inscricao(), {}, {{16, 106}, {16, 106}, {21, 106}, {15, 106}, {18, 53}}},
  };
  return celulas;
}
// Marvique's emission date moves on its continued sheets.
const auto& CelulasEmissaoPrimeira() {
  // Fora stands for the other forms because their emission date is already in CelulasCabecalho,
  // where Marvique's place is Fora in turn.
  static const C celulas[] = {{kit::Coluna("DATA_EMISSAO"), {}, {Fora, Fora, Fora, {11, 146}, Fora}}};
  return celulas;
}
const auto& CelulasEmissaoSeguinte() {
  static const C celulas[] = {{kit::Coluna("DATA_EMISSAO"), {}, {Fora, Fora, Fora, {11, 148}, Fora}}};
  return celulas;
}

// First sheet only.
const auto& CelulasPrimeira() {
  static const C celulas[] = {
      {kit::Calculado([](const kit::TDocumento& d) {
         // Reads the parameters of the invoice's own company, so Q_Parametros has to be open for
         // it by now. A value other than 1 leaves the seal line out.
         if (Doc(d).Form().Q_Parametros->FieldByName("UTILIZA_SELO_FISCAL")->AsFloat() != 1) return rtl::Unassigned;
         return rtl::Variant("ESTA NF ACOMPANHA SELO FISCAL N. " + Campo(d, "SELO_FISCAL"));
       }),
       {},
       {{17, 10}, Fora, {22, 10}, {16, 10}, {19, 14}}},
      {kit::Coluna("HORA_SAIDA"), {}, {Fora, Fora, Fora, Fora, {18, 74}}},
  };
  return celulas;
}

const auto& CelulasProduto() {
  // The line part is an offset from the body line that the row is given, not a line of the sheet.
  // Rows repeat a field where the forms need another mask or width: VALOR_UNITARIO has two
  // decimals on four forms and four on Marvique. The IPI rate and amount are printed by Pendax
  // Quimica only.
  static const C celulas[] = {
      {kit::Coluna("CODIGO_PRODUTO"), kit::Numero("#######", 7), {{0, 2}, {0, 6}, {0, 2}, {0, 2}, Fora}},
      {kit::Coluna("CODIGO_PRODUTO"), kit::Numero("#####", 5), {Fora, Fora, Fora, Fora, {0, 2, C12}}},
      {kit::Coluna("DESCRICAO"), k40, {{0, 12}, {0, 22}, {0, 12}, Fora, Fora}},
      {DescricaoKg(40, 40), {}, {Fora, Fora, Fora, {0, 14}, Fora}},
      {DescricaoKg(27, 20), {}, {Fora, Fora, Fora, Fora, {0, 8, C12}}},
      {kit::Coluna("CODIGO_NATUREZA_OPERACAO"), kit::Fatia(1, 25), {Fora, Fora, Fora, Fora, {0, 31, C12}}},
      {kit::Coluna("PESO_LIQUIDO"), kit::Numero("#####.00", 7), {{0, 58}, Fora, {0, 72}, Fora, Fora}},
      {kit::Coluna("CODIGO_CLASSIFICACAO"), kit::Fatia(1, 4), {{0, 70}, {0, 63}, {0, 83}, {0, 70}, {0, 36, C12}}},
      {kit::Coluna("CODIGO_SITUACAO_TRIBUTARIA"), {}, {{0, 75}, {0, 67}, {0, 88}, {0, 77}, {0, 40, C12}}},
      {kit::Coluna("CODIGO_UNIDADE_MEDIDA"), kit::Fatia(1, 3), {{0, 81}, {0, 75}, {0, 94}, {0, 85}, {0, 44, C12}}},
      {SeNaoZero("QUANTIDADE"), kit::Numero("00#.###", 7), {{0, 87}, {0, 82}, {0, 99}, Fora, Fora}},
      {QuantidadeMarvique(), kit::Numero("00#.###", 7), {Fora, Fora, Fora, {0, 94}, Fora}},
      {PesoMarvique(), kit::Numero("#,###,###.000", 12), {Fora, Fora, Fora, {0, 91}, Fora}},
      {QuantidadeVarnholt(), kit::Numero("##,###.000", 12), {Fora, Fora, Fora, Fora, {0, 45, C12}}},
      {kit::Coluna("VALOR_UNITARIO"), kDinheiro10, {{0, 100}, {0, 97}, {0, 119}, Fora, Fora}},
      {kit::Coluna("VALOR_UNITARIO"), kit::Numero("###,###,##0.0000", 10), {Fora, Fora, Fora, {0, 106}, Fora}},
      {kit::Coluna("VALOR_UNITARIO"), kit::Numero("###,###,##0.00", 9), {Fora, Fora, Fora, Fora, {0, 55, C12}}},
      {kit::Coluna("TOTAL_ITEM"), kDinheiro10, {{0, 120}, {0, 112}, {0, 145}, {0, 126}, {0, 65, C12}}},
      {kit::Coluna("ALIQUOTA_ICMS"), kit::Numero("#0.0"), {{0, 136}, Fora, {0, 156}, {0, 140}, Fora}},
      {kit::Coluna("ALIQUOTA_ICMS"), kit::Numero("#0"), {Fora, {0, 135}, Fora, Fora, Fora}},
      {AliquotaVarnholt(), kit::Numero("#0", 2), {Fora, Fora, Fora, Fora, {0, 76, C12}}},
      {kit::Coluna("ALIQUOTA_IPI"), kit::Numero("#0"), {Fora, {0, 142}, Fora, Fora, Fora}},
      {kit::Coluna("VALOR_IPI"), kDinheiro, {Fora, {0, 150}, Fora, Fora, Fora}},
  };
  return celulas;
}

// A row without product: discount, seal number and the like.
const auto& CelulasDescricao() {
  // An amount of 0 or below is not printed, yet LinhasCorpo still hands it on with the line for
  // the carried total.
  static const C celulas[] = {
      {kit::Coluna("DESCRICAO"), k40, {{0, 12}, {0, 12}, {0, 12}, {0, 14}, {0, 8, C12}}},
      {SeNaoZero("TOTAL_ITEM", true), kDinheiro10, {{0, 120}, {0, 120}, {0, 120}, {0, 126}, {0, 65, C12}}},
  };
  return celulas;
}

const auto& CelulasObservacaoVarnholt() {
  // Varnholt joins the whole observation into one body line in small type, so the SUFRAMA discount
  // can stand beside it. The other forms spread the text over several lines instead.
  static const C celulas[] = {
      {kit::Calculado([](const kit::TDocumento& d) { return rtl::Variant(JuntaLinhas(Campo(d, "OBSERVACAO_CORPO"))); }),
       {},
       {Fora, Fora, Fora, Fora, {0, 2, C17}}},
      {SeNaoZero("DESCONTO_SUFRAMA"), kDinheiro10, {Fora, Fora, Fora, Fora, {0, 65, C12}}},
  };
  return celulas;
}

// Totals, carrier, volumes and order.
const auto& CelulasTotais() {
  // Printed once, after the items, on the last sheet. The earlier sheets carry asterisks in these
  // boxes, so a box moved here has to be moved in kAsteriscos as well. Varnholt has rows of its
  // own for the amounts because its narrower boxes are right-aligned to 10 characters.
  static const C celulas[] = {
      {kit::Coluna("OBSERVACOES"), {}, {{38, 40}, {38, 40}, {38, 40}, Fora, Fora}},
      {kit::Coluna("BASE_ICMS"), kDinheiro, {{39, 12}, {39, 12}, {42, 12}, {42, 12}, Fora}},
      {kit::Coluna("IMPOSTO_ICMS"), kDinheiro, {{39, 44}, {39, 44}, {42, 44}, {42, 44}, Fora}},
      {kit::Fixo("0,00"), {}, {{39, 80}, {39, 80}, {42, 80}, {42, 80}, Fora}},
      {kit::Fixo("0,00"), {}, {{39, 110}, {39, 110}, {42, 110}, {42, 110}, Fora}},
      {kit::Coluna("TOTAL_PRODUTOS"), kDinheiro, {{39, 138}, {39, 138}, {42, 138}, {42, 138}, Fora}},
      {Frete(), {}, {{41, 12}, {41, 12}, {44, 12}, {44, 12}, Fora}},
      {kit::Fixo("0,00"), {}, {{41, 44}, {41, 44}, {44, 44}, {44, 44}, Fora}},
      {kit::Coluna("DESPESAS_ACESSORIAS"), kDinheiro, {{41, 80}, {41, 80}, {44, 80}, {44, 80}, Fora}},
      {kit::Coluna("VALOR_TOTAL_IPI"), kDinheiro, {{41, 110}, {41, 110}, {44, 110}, {44, 110}, Fora}},
      {kit::Coluna("VALOR_TOTAL"), kDinheiro, {{41, 138}, {41, 138}, {44, 138}, {44, 138}, Fora}},
      {kit::Coluna("BASE_ICMS"), kDinheiro10, {Fora, Fora, Fora, Fora, {47, 3}}},
      {kit::Coluna("IMPOSTO_ICMS"), kDinheiro10, {Fora, Fora, Fora, Fora, {47, 20}}},
      {kit::Coluna("TOTAL_PRODUTOS"), kDinheiro10, {Fora, Fora, Fora, Fora, {47, 70}}},
      {Frete(), kit::Alinhado(kit::TAlinhamento::AlinhaDireita, 10), {Fora, Fora, Fora, Fora, {49, 3}}},
      {kit::Coluna("DESPESAS_ACESSORIAS"), kDinheiro10, {Fora, Fora, Fora, Fora, {49, 36}}},
      {kit::Coluna("VALOR_TOTAL_IPI"), kDinheiro10, {Fora, Fora, Fora, Fora, {49, 50}}},
      {kit::Coluna("VALOR_TOTAL"), kDinheiro10, {Fora, Fora, Fora, Fora, {49, 70}}},
      {kit::Coluna("RAZAO_SOCIAL_TRANSPORTADORA"), {}, {{44, 2}, {44, 4}, {47, 2}, {47, 1}, {52, 2}}},
      {kit::Coluna("TIPO_FRETE"), {}, {{44, 99}, {44, 100}, {47, 99}, {47, 94}, {52, 50}}},
      {kit::Coluna("PLACA_VEICULO"),
       {},
       {{44, 102, C12}, {44, 104, C12}, {47, 102, C12}, {47, 102, C12}, {52, 53, C12}}},
      {kit::Coluna("CGC_TRANSPORTADORA"), {}, {{44, 128}, {44, 128}, {47, 128}, Fora, Fora}},
      {DocumentoTransportadora(), {}, {Fora, Fora, Fora, {47, 128}, {52, 65}}},
      {kit::Coluna("ENDERECO_TRANSPORTADORA"), {}, {{46, 2}, {46, 4}, {49, 2}, {49, 1}, {54, 2}}},
      {kit::Coluna("CIDADE_TRANSPORTADORA"), {}, {{46, 82}, {46, 84}, {49, 82}, {49, 82}, {54, 44}}},
      {kit::Coluna("UF_TRANSPORTADORA"), {}, {{46, 120}, {46, 122}, {49, 120}, {49, 120}, {54, 63}}},
      {kit::Coluna("INSCRICAO_ESTADUAL_TRANSP"), {}, {{46, 128}, {46, 128}, {49, 128}, {49, 128}, Fora}},
      {InscricaoTransportadora(), {}, {Fora, Fora, Fora, Fora, {54, 66}}},
      {Volumes(), {}, {{48, 12}, {48, 12}, {51, 12}, {51, 5}, Fora}},
      {kit::Coluna("QUANTIDADE_VOLUMES"), {}, {Fora, Fora, Fora, Fora, {56, 6}}},
      {kit::Coluna("ESPECIE_VOLUMES"), {}, {{48, 20}, {48, 22}, {51, 20}, {51, 20}, {56, 19}}},
      {Marca(), {}, {{48, 50}, {48, 52}, {51, 50}, Fora, Fora}},
      {kit::Coluna("MARCA"), {}, {Fora, Fora, Fora, {51, 54}, {56, 33}}},
      {kit::Coluna("PESO_BRUTO"), kPeso, {{48, 116}, {48, 118}, {51, 116}, {51, 116}, Fora}},
      {PesoBrutoExterior(), kit::Numero("###.00", 10), {Fora, Fora, Fora, Fora, {56, 56}}},
      {kit::Coluna("PESO_LIQUIDO"), kPeso, {{48, 142}, {48, 144}, {51, 142}, {51, 142}, Fora}},
      {kit::Coluna("PESO_LIQUIDO"), kit::Numero("###.00", 10), {Fora, Fora, Fora, Fora, {56, 70}}},
      {Prefixo("Pedido No. - ", "NUMERO_PEDIDO"), {}, {{49, 30}, {50, 30}, {52, 30}, {52, 30}, Fora}},
      {Vendedor(), {}, {Fora, Fora, Fora, Fora, {57, 13, C17}}},
      {kit::Coluna("NUMERO_PEDIDO"), {}, {Fora, Fora, Fora, Fora, {58, 7, C17}}},
      {kit::Coluna("CODIGO_REPRESENTANTE"), {}, {Fora, Fora, Fora, Fora, {58, 28, C17}}},
      {Seq(), {}, {Fora, Fora, Fora, Fora, {58, 35}}},
  };
  return celulas;
}

// The stub, on every sheet.
const auto& CelulasCanhoto() {
  // Printed through Canhoto, which sets Continuada first; ValorTotal depends on it.
  static const C celulas[] = {
      {Prefixo("Cliente: ", "NOME_CLIENTE", 60), {}, {{61, 30}, {61, 31}, Fora, {63, 40}, Fora}},
      {Prefixo("Cliente: ", "NOME_CLIENTE", 50), {}, {Fora, Fora, {63, 63}, Fora, Fora}},
      {kit::Coluna("NOME_CLIENTE"), kit::Fatia(1, 60), {Fora, Fora, Fora, Fora, {69, 24, C17}}},
      {ValorTotal("Valor Total: ", "Valor Total: "), {}, {{61, 95}, {61, 96}, Fora, {63, 105}, Fora}},
      {ValorTotal("Valor Total: ", "Total: "), {}, {Fora, Fora, {63, 115}, Fora, Fora}},
      {kit::Coluna("VALOR_TOTAL"), kit::Numero("#0.00", 10), {Fora, Fora, Fora, Fora, {69, 57}}},
      {LocalEntrega(), {}, {{62, 30}, {62, 31}, {64, 30}, Fora, Fora}},
      {NumeroNota(), kit::Numero("000000"), {{62, 144, E}, {62, 142, E}, {63, 144, E}, {63, 144, E}, {69, 71, E}}},
  };
  return celulas;
}

const char* const kEmissaoAutorizada = "EMISSAO AUTORIZADA PELA PORTARIA CAT No. 32/96 ARTIGO 32";

// The fills of a sheet that is left (column, length per form; line per form).
struct TPreenche {
  int Linha[5];
  int Coluna[5];
  int Tamanho[5];
};
const TPreenche kAsteriscos[] = {
    {{39, 39, 42, 42, 47}, {12, 12, 12, 12, 2}, {6, 6, 6, 6, 10}},
    {{39, 39, 42, 42, 47}, {44, 44, 44, 44, 20}, {6, 6, 6, 6, 10}},
    {{39, 39, 42, 42, 47}, {80, 80, 80, 80, 36}, {6, 6, 6, 6, 10}},
    {{39, 39, 42, 42, 47}, {110, 110, 110, 110, 50}, {6, 6, 6, 6, 10}},
    {{39, 39, 42, 42, 47}, {138, 138, 138, 138, 67}, {6, 6, 6, 6, 10}},
    {{41, 41, 44, 44, 49}, {12, 12, 12, 12, 2}, {6, 6, 6, 6, 10}},
    {{41, 41, 44, 44, 49}, {44, 44, 44, 44, 20}, {6, 6, 6, 6, 10}},
    {{41, 41, 44, 44, 49}, {80, 80, 80, 80, 36}, {6, 6, 6, 6, 10}},
    {{41, 41, 44, 44, 49}, {110, 110, 110, 110, 50}, {6, 6, 6, 6, 10}},
    {{41, 41, 44, 44, 49}, {138, 138, 138, 138, 67}, {6, 6, 6, 6, 10}},
    {{44, 44, 47, 47, 52}, {2, 4, 2, 2, 2}, {16, 16, 16, 16, 20}},
    {{44, 44, 47, 47, 52}, {98, 100, 98, 94, 53}, {2, 2, 2, 2, 10}},
    {{44, 44, 47, 47, 52}, {102, 104, 102, 102, 63}, {8, 8, 8, 8, 2}},
    {{44, 44, 47, 47, 52}, {128, 128, 128, 128, 67}, {8, 8, 8, 8, 10}},
    {{46, 46, 49, 49, 54}, {2, 4, 2, 2, 2}, {16, 16, 16, 16, 20}},
    {{46, 46, 49, 49, 54}, {82, 84, 82, 82, 44}, {16, 16, 16, 16, 20}},
    {{46, 46, 49, 49, 54}, {120, 122, 120, 120, 63}, {3, 3, 3, 3, 2}},
    {{46, 46, 49, 49, 54}, {128, 128, 128, 128, 67}, {9, 9, 9, 9, 10}},
    {{48, 48, 51, 51, 56}, {12, 12, 12, 5, 2}, {3, 3, 3, 3, 2}},
    {{48, 48, 51, 51, 56}, {20, 22, 20, 20, 15}, {5, 5, 5, 5, 10}},
    {{48, 48, 51, 51, 56}, {116, 118, 116, 116, 33}, {7, 7, 7, 7, 10}},
    {{48, 48, 51, 51, 56}, {142, 144, 142, 142, 44}, {7, 7, 7, 7, 10}},
    {{0, 0, 0, 0, 56}, {0, 0, 0, 0, 57}, {0, 0, 0, 0, 10}},
    {{0, 0, 0, 0, 56}, {0, 0, 0, 0, 71}, {0, 0, 0, 0, 10}},
};

// What differs between the forms beyond the cells.
struct TForma {
  // Both kinds of sheet start their items at PrimeiraLinha; only the number of lines may differ,
  // as on Varnholt with 11 on the first sheet and 12 on a continued one.
  int PrimeiraLinha, Linhas, LinhasSeguinte;  // the item lines of the first sheet, of a continued one
  // A column of 0 here or in EmissaoUltima means that the form prints no such line.
  kit::TPosicao Emissao;                      // the authorisation line of a sheet that is left
  kit::TPosicao EmissaoUltima;                // ... and of the last sheet of several
  kit::TPosicao Folha;                        // "Folha n / m - Continua..."
  int ColunaObservacaoCorpo;
  // An SQL comment put into the statements built for the form; it does not change what they
  // return.
  const char* Etiqueta;
};
// Indexed by the variant's number, so the rows must keep the order of TVariante.
const TForma kFormas[] = {
    {20, 14, 14, {36, 12}, {36, 88}, {56, 2}, 2, "/*PRG#6197*/"},
    {20, 15, 15, Fora, Fora, {56, 3}, 3, "/*PRG#6811*/"},
    {25, 13, 13, {39, 12}, {39, 88}, {52, 2}, 3, "/*PRG#6721*/"},
    {19, 17, 17, {39, 12}, {39, 12}, {59, 2}, 1, "/*PRG#7592*/"},
    {25, 11, 12, {37, 8, C12}, {37, 8}, {65, 13}, 2, "/*PRG#6197*/"},
};

const TForma& Forma(const TNotaFolhas& n) { return kFormas[n.Variante]; }

// Turns the form's row of kFormas and its column of kAsteriscos into the rules by which the kit
// breaks the items over sheets: where the lines go, how the total is carried, and what is filled
// in on a sheet that is left.
kit::TContinuacao Continuacao(const TNotaFolhas& n) {
  const std::size_t v = n.Variante;
  const TForma& f = kFormas[v];
  kit::TContinuacao c;
  c.PrimeiraLinha = f.PrimeiraLinha;
  c.Linhas = f.Linhas;
  c.PrimeiraLinhaSeguinte = f.PrimeiraLinha;
  c.LinhasSeguinte = f.LinhasSeguinte;
  if (n.Layout() == TVariante::Varnholt) {
    // Both labels have 13 characters, so with 43 dots each comes to 56 and the two dotted lines
    // end at the same column.
    const std::string pontos(43, '.');
    c.ATransportar = {"A TRANSPORTAR" + pontos, 8, "##,###,##0.00", 66, 9, C12};
    c.DeTransporte = {"DE TRANSPORTE" + pontos, 8, "###,###,##0.00", 65, 10, C12};
  } else {
    c.ATransportar = {"A TRANSPORTAR....    ", 28, "##,###,##0.00"};
    c.DeTransporte = {"DE TRANSPORTE .....  ", 10, "###,###,##0.00"};
  }
  c.Condicao = kit::TCondicaoTransporte::TotalPositivo;
  if (f.Emissao.Coluna != 0) c.Preenchimentos.push_back({f.Emissao.Linha, f.Emissao.Coluna, kEmissaoAutorizada, f.Emissao.Formatos});
  // Skips the boxes that this form does not have.
  for (const TPreenche& p : kAsteriscos)
    if (p.Linha[v] != 0) c.Preenchimentos.push_back({p.Linha[v], p.Coluna[v], std::string(static_cast<std::size_t>(p.Tamanho[v]), '*')});
  c.Folha = kit::TLinhaFolha{f.Folha.Linha, f.Folha.Coluna, "00", false};
  // The Pendax forms test the sheet after every row, the last one included: a continued invoice
  // whose last row fills its sheet has its closing blocks on a sheet of their own. Marvique tests
  // before a further row; Varnholt turns only for one.
  const bool pendax =
      n.Layout() == TVariante::Pendax || n.Layout() == TVariante::PendaxQuimica || n.Layout() == TVariante::PendaxGi;
  c.QuebraCheia = pendax ? kit::TQuebraCheia::AposUltima : kit::TQuebraCheia::Seguinte;
  c.TransporteComLinha = true;
  return c;
}

// Moves an item query forward (or back to its start) to row k.
struct TCursor {
  db::TQuery* Q;
  int Atual = 0;
  void Vai(int k) {
    // Going back restarts from the first row and steps forward. From row 5, Vai(7) takes two
    // steps, while Vai(3) rewinds and takes three; asking for the current row moves nothing.
    if (k < Atual) {
      Q->First();
      Atual = 0;
    }
    for (; Atual < k; ++Atual) Q->Next();
  }
};

// The lines of a body observation. Pendax forms: a line per line break and
// one more (empty when the text ends with a break). Marvique: a line per
// line of the text, none for an empty last one.
std::vector<std::string> LinhasObservacao(const TNotaFolhas& n, const std::string& texto) {
  const bool marvique = n.Layout() == TVariante::Marvique;
  const std::string t = marvique ? texto : TrocaCaracteresEspeciais(texto);
  // Without a carriage return the text stays one line just as it is, line feeds included.
  if (!marvique && t.find('\r') == std::string::npos) return {t};
  std::vector<std::string> linhas(1);
  // Carriage returns split and line feeds are dropped. "A", break, "B", break gives A, B and an
  // empty line on the Pendax forms; Marvique drops the empty last one, and so gets no line at all
  // from an empty text.
  for (char ch : t) {
    if (ch == '\r')
      linhas.emplace_back();
    else if (ch != '\n')
      linhas.back() += ch;
  }
  if (marvique && linhas.back().empty()) linhas.pop_back();
  return linhas;
}

const char* const kLacreVazio = "NUMERO DO LACRE..........:  .";

// Every line the items take, each row's value on its first line.
std::vector<kit::TLinhaCorpo> LinhasCorpo(TNotaFolhas& n, std::shared_ptr<TCursor> cursor) {
  db::TQuery& itens = n.Itens();
  const TVariante v = n.Layout();
  const int coluna = Forma(n).ColunaObservacaoCorpo;
  // True when this invoice's loading order is the lowest one; Varnholt prints its rows of TIPO 3
  // on that invoice only.
  const bool primeiraCarga = n.Texto("ORDEM_CARREGAMENTO") == n.Texto("MENOR_ORDEM_CARREGAMENTO");
  std::vector<kit::TLinhaCorpo> linhas;
  int k = 0;
  for (itens.First(); !itens.Eof(); itens.Next(), ++k) {
    const double valor = itens.FieldByName("TOTAL_ITEM")->AsFloat();
    // Pendax Quimica leaves out a row whose description is exactly the unfilled seal text, unless
    // it is the first row. The row takes no line and adds no amount. The loop's own step still
    // raises k, so k remains the row's position in the query, which TCursor relies on.
    if (v == TVariante::PendaxQuimica && k > 0 && itens.FieldByName("DESCRICAO")->AsString() == kLacreVazio) continue;
    // Builds the printing function for one row. k is copied, so each line remembers its own row,
    // and the shared cursor lives as long as the lines do. The tables are static, so keeping a
    // pointer to them is sound; n and the item query are held by reference and must outlive the
    // lines.
    auto celulas = [&n, &itens, cursor, k](const C* tabela, std::size_t tamanho) {
      return [&n, &itens, cursor, k, tabela, tamanho](int l) {
        cursor->Vai(k);
        // Dados points at the items only while the row's cells print. Headers and stubs are
        // printed between rows when a sheet turns, and they read the invoice through the same
        // pointer.
        n.Dados = &itens;
        kit::ImprimeCelulas<kit::kVariantes<TVariante>>(n, std::span<const C>(tabela, tamanho), l);
        n.Dados = &n.Nota();
      };
    };
    // The order of the tests decides the kind of row: a product code comes first, then a row
    // without an observation, and last the observation in the manner of the form.
    if (!itens.FieldByName("CODIGO_PRODUTO")->IsNull()) {
      linhas.push_back({celulas(CelulasProduto(), std::size(CelulasProduto())), valor});
    } else if (itens.FieldByName("OBSERVACAO_CORPO")->IsNull()) {
      const bool lacre = v == TVariante::Varnholt && itens.FieldByName("TIPO")->AsFloat() == 3;
      if (lacre && !primeiraCarga)
        linhas.push_back({nullptr, valor});
      else
        linhas.push_back({celulas(CelulasDescricao(), std::size(CelulasDescricao())), valor});
    } else if (v == TVariante::Varnholt) {
      linhas.push_back({celulas(CelulasObservacaoVarnholt(), std::size(CelulasObservacaoVarnholt())), valor});
    } else {
      // The amount goes with the first line only, so that the carried total counts the row once: a
      // text of three lines with 50.00 gives 50.00, 0 and 0.
      bool primeira = true;
      for (const std::string& texto : LinhasObservacao(n, itens.FieldByName("OBSERVACAO_CORPO")->AsString())) {
        linhas.push_back({[&n, texto, coluna](int l) {
                            if (!texto.empty()) n.Imprime(l, coluna, texto);
                          },
                          primeira ? valor : 0.0});
        primeira = false;
      }
      // A text that yields no line still takes a blank one, or its amount would be missing from
      // the carried total.
      if (primeira) linhas.push_back({nullptr, valor});
    }
  }
  // Query and cursor are put back to row 0 together, which is the state that TCursor::Vai starts
  // from.
  itens.First();
  cursor->Atual = 0;
  return linhas;
}

// Q_Item_Nota is the query that runs; the other two only supply their SQL text, Varnholt's own or
// the one shared by the other forms. The text has to be in place before its parameter is set, and
// the parameter before the query opens.
void AbreItens(TNotaFolhas& n) {
  TF_Nota_Faturada& f = n.Form();
  db::TQuery& q = *f.Q_Item_Nota;
  q.Close();
  q.SQL().Clear();
  q.SQL().SetText((n.Layout() == TVariante::Varnholt ? f.Q_Item_Nota_Varnholt : f.Q_Item_Nota_Frig)->SQL().Text());
  q.ParamByName("SEQUENCIAL_NOTA_SAIDA")->SetAsFloat(n.Numero("SEQUENCIAL_NOTA_SAIDA"));
  q.Open();
}

std::unique_ptr<db::TQuery> Consulta(const std::vector<std::string>& linhas, const kit::TParametros& parametros) {
  auto q = std::make_unique<db::TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  // Groups the lines so that the statement is taken as a whole at EndUpdate and not after each
  // partial line; its parameters are bound after that.
  q->SQL().BeginUpdate();
  for (const std::string& l : linhas) q->SQL().Add(l);
  q->SQL().EndUpdate();
  for (const auto& [nome, valor] : parametros) {
    // Text values are bound as strings and everything else as a number.
    if (valor.Type() == rtl::VarType::String)
      q->ParamByName(nome)->SetAsString(valor.AsString());
    else
      q->ParamByName(nome)->SetAsFloat(valor.AsFloat());
  }
  q->Open();
  return q;
}

// Slices of one observation joined to a line, each non-empty one on a line
// of its own; the line after the last.
int ImprimeObservacao(TNotaFolhas& n, int linha, const std::string& texto) {
  struct TFatias {
    int Largura[3];
    int Coluna[3];
    prn::TFormatos Formatos;
  };
  // Indexed by the variant's number: the widths and columns of the three slices and their type
  // size.
  static const TFatias kFatias[] = {
      {{143, 143, 143}, {2, 2, 2}, 0}, {{150, 145, 150}, {3, 3, 6}, 0}, {{143, 143, 143}, {3, 3, 3}, 0},
      {{152, 152, 152}, {1, 1, 1}, 0}, {{70, 70, 70}, {2, 2, 2}, C17},
  };
  const TFatias& f = kFatias[n.Variante];
  const std::string t = JuntaLinhas(texto);
  int inicio = 1;
  for (int i = 0; i < 3; ++i) {
    const std::string fatia = rtl::Copy(t, inicio, f.Largura[i]);
    inicio += f.Largura[i];
    if (fatia.empty()) continue;
    n.Imprime(linha, f.Coluna[i], fatia, f.Formatos);
    ++linha;
  }
  return linha;
}

// The ICMS observations of the invoice's tax groups from `linha`.
int ImprimeObservacoes(TNotaFolhas& n, int linha) {
  TF_Nota_Faturada& f = n.Form();
  const TVariante v = n.Layout();
  const bool soComDiferenca = v == TVariante::Pendax || v == TVariante::Marvique || v == TVariante::Varnholt;
  // Marvique and Varnholt are tested first, so their forms never read the two checking queries
  // here. On the Pendax forms a quantity above 0 in either one selects the other observation text.
  const bool vedodoru = v != TVariante::Marvique && v != TVariante::Varnholt &&
                        (f.Q_VerificaVedodoru->FieldByName("QUANTIDADE")->AsFloat() > 0 ||
                         f.Q_VerificaCarga->FieldByName("QUANTIDADE")->AsFloat() > 0);
  db::TQuery& q = *f.Q_Observacao;
  q.Close();
  q.SQL().Clear();
  q.SQL().SetText((vedodoru ? f.Q_ObservacaoVedodoru : f.Q_Observacao_MetodoC)->SQL().Text());
  q.ParamByName("SEQUENCIAL_NOTA_SAIDA")->SetAsFloat(n.Numero("SEQUENCIAL_NOTA_SAIDA"));
  q.Open();
  // On these three forms equal totals mean that there is nothing to explain, and the line comes
  // back unchanged. The query has been opened by then all the same.
  if (soComDiferenca && n.Numero("TOTAL_PRODUTOS") == n.Numero("BASE_ICMS")) return linha;
  for (q.First(); !q.Eof(); q.Next()) linha = ImprimeObservacao(n, linha, q.FieldByName("OBSERVACAO")->AsString());
  return linha;
}

// The order's body observation; its errors are dropped, as the form always did.
void ImprimeCorpoPedido(TNotaFolhas& n, int linha, int largura) {
  try {
    // The statement removes the carriage returns and cuts the text to largura. The callers ask for
    // 85 or 140 characters, below the first slice's 143 or 150, so the observation normally stays
    // on one line.
    auto q = Consulta({std::string("SELECT ") + Forma(n).Etiqueta + " SUBSTR(REPLACE(PEDIDO.OBSERVACAO_CORPO_NOTA,CHR(13),''),1," +
                           std::to_string(largura) + ") OBSERVACAO",
                       "  FROM QUELM_VEN.PEDIDO, QUELM_MAT.NOTA_SAIDA",
                       " WHERE PEDIDO.SEQUENCIAL_PEDIDO = NOTA_SAIDA.SEQUENCIAL_PEDIDO",
                       "   AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA = :Sequencial_Nota_Saida"},
                      {{"Sequencial_Nota_Saida", n.Numero("SEQUENCIAL_NOTA_SAIDA")}});
    for (q->First(); !q->Eof(); q->Next()) linha = ImprimeObservacao(n, linha, q->FieldByName("OBSERVACAO")->AsString());
  } catch (const std::exception&) {
    // the observation is optional on this form: the invoice prints without it
  }
}

// Takes the freight kind from the row on which the item query stands, so ImprimeNota moves it to
// the last row first.
void AbreFrete(TNotaFolhas& n) {
  TF_Nota_Faturada& f = n.Form();
  f.Q_Frete->Close();
  f.Q_Frete->ParamByName("sequencial_nota_saida")->SetAsFloat(n.Numero("SEQUENCIAL_NOTA_SAIDA"));
  // An invoice without items has no row to read, so the kind is bound as an empty string.
  f.Q_Frete->ParamByName("TIPO_FRETE")->SetAsString(n.Itens().Eof() && n.Itens().RecordCount() == 0
                                                        ? std::string()
                                                        : n.Itens().FieldByName("TIPO_FRETE")->AsString());
  f.Q_Frete->Open();
}

// The ICMS summary from the line after `linha`; the line of its last row.
int ImprimeResumo(TNotaFolhas& n, int linha, int coluna, int d) {
  static const char* const kCabecalhoResumo =
      "Nat. Op. Base Calculo ICMS                     Valor do ICMS  Aliquota";
  TF_Nota_Faturada& f = n.Form();
  n.Imprime(linha, coluna, kCabecalhoResumo);
  db::TQuery& q = *f.Q_Resumo;
  q.Close();
  q.ParamByName("SEQUENCIAL_NOTA_SAIDA")->SetAsFloat(n.Numero("SEQUENCIAL_NOTA_SAIDA"));
  q.Open();
  for (q.First(); !q.Eof(); q.Next()) {
    ++linha;
    n.Imprime(linha, 2 + d, JustificaDireita(q.FieldByName("CODIGO_NATUREZA_OPERACAO")->AsString(), 7));
    n.Imprime(linha, 11 + d, JustificaDireita(rtl::FormatFloat("#,###,##0.00", q.FieldByName("BASE_CALCULO")->AsFloat()), 12));
    n.Imprime(linha, 24 + d, JustificaEsquerda(q.FieldByName("OBSERVACAO")->AsString(), 22));
    n.Imprime(linha, 49 + d,
              JustificaDireita(rtl::FormatFloat("#,###,##0.00", q.FieldByName("IMPOSTO_DEBITADO")->AsFloat()), 12));
    n.Imprime(linha, 66 + d, rtl::FormatFloat("##0.00", q.FieldByName("ALIQUOTA")->AsFloat()));
  }
  return linha;
}

// The fiscal price list: the products whose list price is above their unit
// value, with the ICMS on the difference, under the heading on line `h`, while
// the line is below `limite`.
void ImprimePauta(TNotaFolhas& n, int h, int limite) {
  TF_Nota_Faturada& f = n.Form();
  const rtl::Variant tabela =
      kit::Valor(n.Banco(), {std::string("SELECT ") + Forma(n).Etiqueta + " C.tabela_pauta  ", "  FROM quelm.config_quelm C"});
  db::TQuery& itens = n.Itens();
  int linha = h;
  // Walks the item query itself, so whatever needs its current row must have read it before, as
  // AbreFrete has.
  for (itens.First(); !itens.Eof(); itens.Next()) {
    db::TQuery& reducao = *f.Q_VerificaReducao;
    reducao.Close();
    reducao.ParamByName("sequencial_produto")->SetAsFloat(itens.FieldByName("SEQUENCIAL_PRODUTO")->AsFloat());
    reducao.ParamByName("sequencial_pedido")->SetAsFloat(n.Numero("SEQUENCIAL_PEDIDO"));
    reducao.Open();
    db::TQuery& pauta = *f.Q_VerificaPauta;
    pauta.Close();
    pauta.ParamByName("Sequencial_Produto")->SetAsFloat(itens.FieldByName("SEQUENCIAL_PRODUTO")->AsFloat());
    pauta.ParamByName("Sequencial_Tabela_Preco")->SetAsFloat(rtl::VarToFloatDef(tabela, 0));
    pauta.Open();
    if (pauta.Eof()) continue;
    const double preco = pauta.FieldByName("PRECO")->AsFloat();
    if (!(preco > itens.FieldByName("VALOR_UNITARIO")->AsFloat()) || linha >= limite) continue;
    ++linha;
    // reduction and rate in percent; none without both
    double r = 0, a = 0;
    // If either value is missing both stay 0: the base is then the full difference and the tax is
    // 0.
    if (!reducao.Eof() && !reducao.FieldByName("REDUCAO")->IsNull() && !reducao.FieldByName("ALIQUOTA")->IsNull()) {
      r = reducao.FieldByName("REDUCAO")->AsFloat();
      a = reducao.FieldByName("ALIQUOTA")->AsFloat();
    }
    // the base and its tax worked out exactly, each rounded once where printed
    const kit::TValorExato diferenca = kit::TValorExato(itens.FieldByName("PESO_LIQUIDO")->AsFloat()) * preco -
                                       kit::TValorExato(itens.FieldByName("TOTAL_ITEM")->AsFloat());
    const kit::TValorExato base = diferenca - diferenca * r / 100;
    // The heading waits for the first product that qualifies, so an invoice without one leaves
    // line h untouched.
    if (linha == h + 1) n.Imprime(h, 2, "Pauta Fiscal:   Produto   Base Calculo   ICMS");
    n.Imprime(linha, 16, JustificaDireita(itens.FieldByName("CODIGO_PRODUTO")->AsString(), 7));
    n.Imprime(linha, 28, JustificaDireita(rtl::FormatFloat("#,###,##0.00", base.Centavos()), 12));
    n.Imprime(linha, 35, JustificaDireita(rtl::FormatFloat("#,###,##0.00", (base * a / 100).Centavos()), 12));
  }
}

// An export order: the contract, the order's note in slices, the exchange rate.
void ImprimeExportacao(TNotaFolhas& n, kit::TPosicao contrato, int linhaNota, int fatias, int largura,
                       kit::TPosicao cotacao) {
  const std::string tag = Forma(n).Etiqueta;
  const double seq = n.Numero("SEQUENCIAL_NOTA_SAIDA");
  const rtl::Variant numero =
      kit::Valor(n.Banco(),
                 {"SELECT " + tag + " QUELM_PCP.NUMERO_CONTRATO(N.SEQUENCIAL_NOTA_SAIDA) NUMERO_CONTRATO ",
                  "  FROM QUELM_MAT.NOTA_SAIDA N", " WHERE N.SEQUENCIAL_NOTA_SAIDA =:seq_nota_saida"},
                 {{"seq_nota_saida", seq}});
  if (!numero.IsNull() && !numero.IsEmpty()) n.Imprime(contrato.Linha, contrato.Coluna, numero.AsString());
  auto nota = Consulta({" select " + tag + " REPLACE(observacao_nota,CHR(13),'') observacao from quelm_ven.pedido ",
                        "  where sequencial_pedido = :sequencial "},
                       {{"sequencial", n.Numero("SEQUENCIAL_PEDIDO")}});
  if (!nota->Eof()) {
    std::string t = nota->FieldByName("OBSERVACAO")->AsString();
    // The statement has already removed the carriage returns; Marvique also replaces special
    // characters and joins what line breaks remain before the text is sliced.
    if (n.Layout() == TVariante::Marvique) t = JuntaLinhas(TrocaCaracteresEspeciais(t));
    const std::vector<std::string> pedacos = kit::Fatias(t, largura, fatias);
    for (std::size_t i = 0; i < pedacos.size(); ++i)
      n.Imprime(linhaNota + static_cast<int>(i), 2 - (n.Layout() == TVariante::Marvique ? 1 : 0), pedacos[i]);
  }
  // A column of 0 leaves out the exchange rate. Marvique passes Fora and ends here, without
  // running the query below.
  if (cotacao.Coluna == 0) return;
  auto c = Consulta({"SELECT " + tag + " 'COTACAO ' || m.descricao || ' R$' desc_cotacao, C.valor_taxa_cambio valor_cotacao",
                     "  FROM quelm_ven.container_produto CP, quelm_ven.invoice I, quelm_ven.container C,",
                     "       quelm_ven.ordem_venda O, quelm_fin.indice m",
                     " WHERE C.id_container = CP.id_container AND I.id_invoice = C.id_invoice",
                     "   AND O.id_ordem_venda = I.id_ordem_venda AND m.codigo_indice = O.codigo_moeda",
                     "   AND CP.sequencial_pedido = :sequencial_pedido"},
                    {{"sequencial_pedido", n.Numero("SEQUENCIAL_PEDIDO")}});
  // One rate is printed, from the first row, even when the order is spread over several
  // containers.
  if (!c->Eof())
    n.Imprime(cotacao.Linha, cotacao.Coluna,
              c->FieldByName("DESC_COTACAO")->AsString() +
                  rtl::FormatFloat("###,###,##0.000", c->FieldByName("VALOR_COTACAO")->AsFloat()));
}

// The tax classification legend: four on the line, four on the next.
void ImprimeClassificacoes(TNotaFolhas& n, int linha, const int (&colunas)[4], prn::TFormatos formatos = 0) {
  // DISTINCT keeps a classification shared by several items from appearing more than once.
  auto q = Consulta({std::string(" SELECT ") + Forma(n).Etiqueta + " DISTINCT CF.Codigo_Classificacao Codigo_Classificacao, ",
                     "        CF.CODIGO_NCM Classificacao_Fiscal ",
                     "   FROM Quelm_Fis.Classificacao_Fiscal CF, QUELM_VEN.PRODUTO P, QUELM_VEN.ITEM_SAIDA_PRODUTO NS ",
                     "  WHERE CF.Id_Classificacao_Fiscal = P.Id_Classificacao_Fiscal ",
                     "    AND P.Sequencial_Produto = NS.Sequencial_Produto ",
                     "    AND NS.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA "},
                    {{"SEQ_NOTA", n.Numero("SEQUENCIAL_NOTA_SAIDA")}});
  int i = 0;
  for (q->First(); !q->Eof() && i < 8; q->Next(), ++i) {
    // The line moves down once, at the fifth entry, while i % 4 starts the columns over. Six
    // entries put four on the first line and two below them, in the first two columns; a ninth is
    // not printed.
    if (i == 4) ++linha;
    n.Imprime(linha, colunas[i % 4],
              q->FieldByName("CODIGO_CLASSIFICACAO")->AsString() + "-" + q->FieldByName("CLASSIFICACAO_FISCAL")->AsString(),
              formatos);
  }
}

// "NCM: " and the invoice's NCM codes.
void ImprimeNcm(TNotaFolhas& n, int linha) {
  auto q = Consulta({std::string(" SELECT ") + Forma(n).Etiqueta + " DISTINCT CF.CODIGO_NCM Classificacao_Fiscal ",
                     "   FROM Quelm_Fis.Classificacao_Fiscal CF, QUELM_VEN.PRODUTO P, QUELM_VEN.ITEM_SAIDA_PRODUTO NS ",
                     "  WHERE CF.Id_Classificacao_Fiscal = P.Id_Classificacao_Fiscal ",
                     "    AND P.Sequencial_Produto = NS.Sequencial_Produto ",
                     "    AND NS.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA "},
                    {{"SEQ_NOTA", n.Numero("SEQUENCIAL_NOTA_SAIDA")}});
  std::string t;
  // The separator goes before every code but the first, so two codes read "A / B".
  for (q->First(); !q->Eof(); q->Next()) t += (t.empty() ? "" : " / ") + q->FieldByName("CLASSIFICACAO_FISCAL")->AsString();
  n.Imprime(linha, 2, "NCM: " + t);
}

// Used for the last sheet, where the current number and the total are the same: an invoice of
// three sheets gives "Folha 03 / 03".
std::string FolhaFinal(int paginas) {
  return "Folha " + rtl::FormatFloat("00", paginas) + " / " + rtl::FormatFloat("00", paginas);
}

// Pendax Quimica: the due dates of the invoice's titles.
void ImprimeVencimentos(TNotaFolhas& n) {
  // The window count runs over the grouped rows, so NUM is the number of different due dates and
  // not of titles: three titles falling on two dates give 2.
  auto q = Consulta({"SELECT /*PRG#6811*/ tr.Data_Vencimento, COUNT(*) OVER () num",
                     "  FROM QUELM_MAT.nota_saida ns, quelm_fin.titulo_receber tr, quelm_fin.relacionamento_titulo_receber rtr",
                     " WHERE ns.CODIGO_EMPRESA = :codigo_empresa AND ns.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida",
                     "   AND rtr.SEQUENCIAL_NOTA_SAIDA = ns.SEQUENCIAL_NOTA_SAIDA",
                     "   AND tr.sequencial_titulo_receber = rtr.sequencial_titulo_receber",
                     " GROUP BY tr.Data_Vencimento ORDER BY tr.Data_Vencimento"},
                    {{"codigo_empresa", n.Numero("CODIGO_EMPRESA")}, {"sequencial_nota_saida", n.Numero("SEQUENCIAL_NOTA_SAIDA")}});
  std::string t = "Data Vencimento: ";
  // No date leaves the label alone and a single date follows it directly. Several dates each get "
  // / " in front, the first one included.
  if (q->Eof() || q->FieldByName("NUM")->AsFloat() <= 1) {
    if (!q->Eof()) t += q->FieldByName("DATA_VENCIMENTO")->AsString();
  } else {
    for (q->First(); !q->Eof(); q->Next()) t += " / " + q->FieldByName("DATA_VENCIMENTO")->AsString();
  }
  // The 60 characters include the 17 of the label, which leaves 43 for the dates.
  n.Imprime(56, 5, rtl::Copy(t, 1, 60));
}

// Varnholt: the installments under the header, three on a line.
void ImprimeParcelasVarnholt(TNotaFolhas& n) {
  db::TQuery& q = *n.Form().Q_Fatura;
  q.Close();
  q.ParamByName("SEQUENCIAL_NOTA_SAIDA")->SetAsFloat(n.Numero("SEQUENCIAL_NOTA_SAIDA"));
  q.Open();
  static const int kColunas[3][2] = {{8, 19}, {34, 45}, {60, 71}};
  int i = 0;
  for (q.First(); !q.Eof(); q.Next(), ++i) {
    const int linha = 21 + i / 3;
    const int* c = kColunas[i % 3];
    const char* mascara = i >= 3 && i % 3 == 0 ? "###,##0.00" : "###,###,##0.00";
    n.Imprime(linha, c[0], q.FieldByName("DATA_VENCIMENTO")->AsString());
    n.Imprime(linha, c[1], JustificaDireita(rtl::FormatFloat(mascara, q.FieldByName("VALOR")->AsFloat()), 10));
  }
  q.Close();
}

// Varnholt line 59: the ICMS waived on a sale to a public body, or the reduced bases.
void ImprimeIcmsVarnholt(TNotaFolhas& n) {
  const double seq = n.Numero("SEQUENCIAL_NOTA_SAIDA");
  // The tables and joins are shared by both queries below, each of which adds its own conditions
  // to juncoes. A column or alias changed here affects both.
  const std::string grupos =
      "  FROM QUELM_FIS.TRIBUTACAO_SAIDA V, QUELM_VEN.ITEM_SAIDA_PRODUTO ISP, QUELM_VEN.PRODUTO P,"
      " QUELM_MAT.NOTA_SAIDA N, QUELM_VEN.PEDIDO PE, QUELM_FIN.CLIENTE C, QUELM_MAT.ESTADO E, QUELM_VEN.ITEM_GRUPO_ICMS IGI";
  const std::string juncoes =
      " WHERE N.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida AND ISP.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA"
      "   AND V.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA AND V.CODIGO_TIPO_IMPOSTO = 1"
      "   AND P.SEQUENCIAL_PRODUTO = ISP.SEQUENCIAL_PRODUTO AND PE.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO"
      "   AND C.CODIGO_CLIENTE = PE.CODIGO_CLIENTE AND E.UF = C.UF"
      "   AND IGI.SEQUENCIAL_GRUPO_ICMS = P.SEQUENCIAL_GRUPO_ICMS AND IGI.DESTINO = E.CODIGO_REGIAO_UF"
      "   AND IGI.SEQUENCIAL_CATEGORIA_PEDIDO = PE.SEQUENCIAL_CATEGORIA_PEDIDO";
  // A sale to a public body shows the waived tax or nothing; the reduced bases further down are
  // for the other sales.
  if (n.Numero("VENDA_ORGAO_PUBLICO") != 0) {
    // Each item is rounded at every step before the sum: a base of 100.00 with a reduction of 10
    // and a rate of 18 gives 90.00 and then 16.20. V is joined by invoice alone and so repeats the
    // items for each of its rows; DISTINCT with the item's id brings them back to one each.
    const rtl::Variant icms = kit::Valor(
        n.Banco(),
        {"SELECT SUM(ROUND((B.BASE - ROUND(B.BASE * B.REDUCAO / 100, 2)) * B.ALIQUOTA / 100, 2)) VALOR_ICMS",
         "  FROM (SELECT DISTINCT ISP.ID_ITEM_SAIDA_PRODUTO, ROUND(ISP.PESO * ISP.VALOR_UNITARIO, 2) BASE,"
         " IGI.REDUCAO, IGI.ALIQUOTA",
         grupos, juncoes + " AND IGI.ALIQUOTA > 0) B"},
        {{"sequencial_nota_saida", seq}});
    if (rtl::VarToFloatDef(icms, 0) > 0)
      n.Imprime(59, 2, "Valor do ICMS descontado R$ " + rtl::FormatFloat("#,###,##0.00", icms.AsFloat()), C12);
    return;
  }
  // The joins repeat the tax rows once per matching item, so DISTINCT is applied before the bases
  // are added up by rate.
  auto q = Consulta({"SELECT B.ALIQUOTA, 'Base C.Reduz.' || B.ALIQUOTA || '%.R$' OBSERVACAO, SUM(B.BASE_CALCULO) BASE_CALCULO",
                     "  FROM (SELECT DISTINCT V.ALIQUOTA, V.BASE_CALCULO", grupos,
                     juncoes + " AND RTRIM(V.OBSERVACAO) IS NOT NULL AND V.ALIQUOTA > 0 AND IGI.REDUCAO > 0) B",
                     " GROUP BY B.ALIQUOTA ORDER BY B.ALIQUOTA"},
                    {{"sequencial_nota_saida", seq}});
  int desvio = 0;
  // The first rate prints at columns 2 and 15; the shift of 25 puts the second at 27 and 40 on the
  // same line.
  for (q->First(); !q->Eof(); q->Next(), desvio = 25) {
    n.Imprime(59, 2 + desvio, q->FieldByName("OBSERVACAO")->AsString(), C17);
    n.Imprime(59, 15 + desvio,
              AlinhaDireitaNota(rtl::FormatFloat("###,###,##0.00", q->FieldByName("BASE_CALCULO")->AsFloat()), 10),
              C17);
  }
}

}  // namespace

namespace {

bool Suframa(const TNotaFolhas& n) {
  // A missing registration or validity date counts as no benefit, and these tests also keep the
  // date comparison below from reading a null.
  if (n.Numero("VALIDA_SUFRAMA") == 0 || n.Nulo("SUFRAMA") || n.Nulo("DATA_VALIDADE_SUFRAMA")) return false;
  // An invoice issued at the very moment the validity ends still qualifies.
  return n.Nota().FieldByName("DATA_EMISSAO")->AsDateTime() <= n.Nota().FieldByName("DATA_VALIDADE_SUFRAMA")->AsDateTime();
}

// PendaxGi's notice of its company's new registration and address (settings of the company).
std::vector<std::string> AvisoEndereco(TNotaFolhas& n) {
  // Returns three lines ready to print, or none when the company has no row, in which case the
  // caller's loop prints nothing.
  auto q = Consulta({"SELECT /*PRG#6721*/ aviso_inscricao_estadual, aviso_endereco, aviso_bairro, aviso_cidade, aviso_uf, aviso_cep",
                     "  FROM quelm_fis.empresa WHERE codigo_empresa = :empresa"},
                    {{"empresa", n.Numero("CODIGO_EMPRESA")}});
  if (q->Eof()) return {};
  auto c = [&q](const char* coluna) { return q->FieldByName(coluna)->AsString(); };
  return {"NOVA INSCRIÇÃO ESTADUAL: " + c("AVISO_INSCRICAO_ESTADUAL"), "NOVO ENDEREÇO: " + c("AVISO_ENDERECO"),
          c("AVISO_BAIRRO") + " - " + c("AVISO_CIDADE") + " - " + c("AVISO_UF") + " - CEP- " + c("AVISO_CEP")};
}

// Called directly for the first sheet and through the kit's callback for the later ones, so the
// header is the same on all of them apart from the place of Marvique's emission date.
void Cabecalho(TNotaFolhas& n, int pagina) {
  n.Celulas(CelulasCabecalho());
  n.Celulas(pagina == 1 ? CelulasEmissaoPrimeira() : CelulasEmissaoSeguinte());
}

void Canhoto(TNotaFolhas& n, bool continuada) {
  // The flag is raised only while the stub prints and is lowered again at once, so that other
  // cells never see the state of a continued sheet.
  n.Continuada = continuada;
  n.Celulas(CelulasCanhoto());
  n.Continuada = false;
}

}  // namespace

// Prints one whole invoice in a fixed order: header, items over as many sheets as they need, then
// the closing blocks on the last sheet. The blocks come after the items because the number of
// sheets and the line after the items are known only then. The steps share the form's queries, so
// moving one changes the row that the next one reads.
void ImprimeNota(TNotaFolhas& n) {
  const TVariante v = n.Layout();
  const TForma& forma = Forma(n);
  // Has to come before the items, whose rate column on Varnholt depends on it.
  n.Suframa = v == TVariante::Varnholt && Suframa(n);
  Cabecalho(n, 1);
  n.Celulas(CelulasPrimeira());
  if (v == TVariante::Varnholt) ImprimeParcelasVarnholt(n);

  AbreItens(n);
  // Made after AbreItens, so that its position 0 matches the freshly opened query. The printing
  // functions in linhas share it.
  auto cursor = std::make_shared<TCursor>(TCursor{&n.Itens()});
  const std::vector<kit::TLinhaCorpo> linhas = LinhasCorpo(n, cursor);
  kit::TPaginasCorpo paginas;
  paginas.Cabecalho = [&n](int pagina) { Cabecalho(n, pagina); };
  // A sheet that is left gets its stub here; the last sheet gets its own at the end of the
  // function.
  paginas.Continua = [&n](int, int) { Canhoto(n, true); };
  const kit::TCorpoImpresso corpo = kit::ImprimeCorpo(n.Report(), Continuacao(n), linhas, paginas);
  n.Paginas = corpo.Paginas;
  const bool varias = corpo.Paginas > 1;
  // Q_Frete reads the freight kind of the last item row
  n.Itens().Last();

  int linha = 0;
  // The blocks right under the items. Marvique and Varnholt keep the line returned by the
  // observations because their later blocks continue from it; the Pendax forms use fixed lines and
  // drop it.
  switch (v) {
    case TVariante::Pendax:
      ImprimeNcm(n, corpo.Linha);
      ImprimeObservacoes(n, 34);
      ImprimeCorpoPedido(n, 36, 85);
      break;
    case TVariante::PendaxQuimica:
      ImprimeNcm(n, corpo.Linha);
      ImprimeObservacoes(n, 36);
      ImprimeCorpoPedido(n, 37, 140);
      break;
    case TVariante::PendaxGi:
      ImprimeNcm(n, corpo.Linha);
      ImprimeObservacoes(n, 37);
      ImprimeCorpoPedido(n, 39, 85);
      break;
    case TVariante::Marvique: linha = ImprimeObservacoes(n, 37); break;
    case TVariante::Varnholt:
      ImprimeIcmsVarnholt(n);
      linha = ImprimeObservacoes(n, 60);
      break;
    case TVariante::Quantidade: break;
  }
  // The authorisation line goes on the last sheet only when there were others before it;
  // Continuacao puts it on those.
  if (varias && forma.EmissaoUltima.Coluna != 0)
    n.Imprime(forma.EmissaoUltima.Linha, forma.EmissaoUltima.Coluna, kEmissaoAutorizada, forma.EmissaoUltima.Formatos);
  // Needs the item query on its last row, and must come before the totals, whose freight box reads
  // Q_Frete.
  AbreFrete(n);
  n.Celulas(CelulasTotais());

  // An invoice whose client has a state gets the summary and the price list; one without a state
  // gets the export blocks.
  const bool interno = !n.Exterior();
  const double percentual = n.Form().Q_Parametros->FieldByName("PERCENTUAL_BASE")->AsFloat();
  switch (v) {
    case TVariante::Pendax:
    case TVariante::PendaxQuimica:
    case TVariante::PendaxGi: {
      const bool gi = v == TVariante::PendaxGi, quimica = v == TVariante::PendaxQuimica;
      const int topo = gi ? 53 : quimica ? 51 : 50;
      if (interno) {
        // Without a summary neither 34 nor 0 equals base, so the price list below starts on base
        // itself.
        linha = v == TVariante::Pendax ? 34 : 0;
        if (percentual == 0) linha = ImprimeResumo(n, topo, quimica ? 3 : 2, 0);
        const int base = gi ? 55 : 52;
        // On PendaxGi an invoice of kind NS and category 99 gets the notice of the new address
        // under the summary, in place of the price list.
        if (gi && kit::MesmoCodigo(n.Texto("ESPECIE"), "NS") &&
            kit::MesmoCodigo(n.Texto("CATEGORIA_PEDIDO_NOTA"), "99")) {
          int l = linha;
          for (const std::string& aviso : AvisoEndereco(n)) n.Imprime(++l, 2, aviso);
        } else {
          ImprimePauta(n, linha == base ? base + 1 : base, (gi ? 60 : 56) - (varias ? 1 : 0));
        }
        if (quimica) ImprimeVencimentos(n);
        linha = gi ? 60 : 56;
      } else {
        if (gi)
          ImprimeExportacao(n, {52, 60}, 53, 7, 73, {55, 2});
        else if (quimica)
          ImprimeExportacao(n, {50, 60}, 51, 2, 73, {53, 2});
        else
          ImprimeExportacao(n, {49, 60}, 50, 3, 73, {53, 2});
        linha = gi ? 60 : quimica ? 56 : 58;
      }
      if (varias) {
        if (gi)
          n.Imprime(52, 2, FolhaFinal(corpo.Paginas));
        else if (quimica)
          n.Imprime(56, 45, FolhaFinal(corpo.Paginas));
        else
          n.Imprime(linha, 2, FolhaFinal(corpo.Paginas));
      }
      if (!gi) ++linha;
      static const int kColunasPendax[4] = {2, 18, 34, 50}, kColunasQuimica[4] = {3, 18, 34, 50};
      ImprimeClassificacoes(n, linha, quimica ? kColunasQuimica : kColunasPendax);
      break;
    }
    case TVariante::Marvique: {
      if (interno) {
        // With a percentage other than 0 there is no summary, and linha remains the line after the
        // observations; the sheet number and the legend then follow from there.
        if (percentual == 0) linha = ImprimeResumo(n, 54, 1, -1);
      } else {
        ImprimeExportacao(n, {52, 60}, 54, 5, 79, Fora);
        linha = 58;
      }
      if (varias) n.Imprime(linha, 2, FolhaFinal(corpo.Paginas));
      static const int kColunas[4] = {1, 18, 34, 50};
      ImprimeClassificacoes(n, linha + 1, kColunas);
      break;
    }
    case TVariante::Varnholt: {
      if (varias) {
        n.Imprime(65, 13, FolhaFinal(corpo.Paginas));
        // With several sheets the legend starts one line lower.
        ++linha;
      }
      static const int kColunas[4] = {2, 18, 34, 50};
      ImprimeClassificacoes(n, linha, kColunas, C17);
      break;
    }
    case TVariante::Quantidade: break;
  }
  // The last sheet's stub comes at the very end, with the label of a finished invoice.
  Canhoto(n, false);
}

}  // namespace saida::folhas
