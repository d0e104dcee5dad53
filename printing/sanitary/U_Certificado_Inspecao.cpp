/*
 * Fills in the data blocks of four pre-printed forms from tables that pair a text source with a
 * line and column per variant. Each public frame routine picks its table and variant and hands
 * both to ImprimeMoldura, which prints them through a short-lived TCertificado over the host form.
 * A source returns no value when its text does not apply, which lets alternatives stand side by
 * side in one table. VerificaConsignatarioDestino sets the flag ConsignatarioDestinoDiferem that
 * the DIVERSOS sources read, so it has to run before a frame that depends on it.
 */
#include "printing/sanitary/U_Certificado_Inspecao.h"

#include "framework/U_Rotinas.h"
#include "host/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/variant.h"
#include "printing/kit/textos.h"
#include "printing/sanitary/U_Certificado_Comum.h"

using namespace sanitario;

// The Atual fields follow the row on each call, but the comparison is made once and kept until
// ConsignatarioDestinoVerificado is cleared. Both parts must differ: with consignee A and port P
// before, and B and P now, the result is false and the single consignee is still printed.
void VerificaConsignatarioDestino(TF_Rel_Nota_Avulsa_Certificado_Inspecao& form) {
  form.ConsignatarioAtual = form.Q_Relatorio->FieldByName("CONSIGNATARIO")->AsString();
  form.DestinoAtual = form.Q_Relatorio->FieldByName("DESTINO")->AsString();
  if (form.ConsignatarioDestinoVerificado) return;
  form.ConsignatarioDestinoDiferem =
      form.ConsignatarioAnterior != form.ConsignatarioAtual && form.DestinoAnterior != form.DestinoAtual;
  form.ConsignatarioDestinoVerificado = true;
}

std::string TrocaQuebraLinha(std::string_view texto) {
  const int n = rtl::Length(rtl::Trim(texto));
  // One element per character, so replacing by index cannot split a multi-byte character. A CR LF
  // pair gives two blanks, so the length does not change. A text of only blanks and breaks has n =
  // 0 and comes back as it was.
  std::u32string chars = rtl::ToChars(texto);
  for (int i = 0; i < n && i < static_cast<int>(chars.size()); ++i)
    if (chars[i] == U'\r' || chars[i] == U'\n') chars[i] = U' ';
  return rtl::FromChars(chars);
}

namespace {

using campo::R;
constexpr prn::TFormatos N10 = prn::Normal10;

// Chooses between the company's data and what comes from the row and the edits. The transport
// sources test it in opposite senses, so exactly one of the pair has text.
bool ComDados(const TCertificado& c) { return ImprimeDadosEmpresa(c.Form()); }
bool Diferem(const TCertificado& c) { return c.Form().ConsignatarioDestinoDiferem; }

// Does no check of its own: callers test ComDados first, and so touch DadosEmpresaCertificado only
// when company data is printed.
std::string DadoEmpresa(const TCertificado& c, const char* coluna) {
  return c.Form().DadosEmpresaCertificado->Q_Dados->FieldByName(coluna)->AsString();
}

R CidadeEmpresa(const TCertificado& c) {
  if (!ComDados(c)) return std::nullopt;
  return DadoEmpresa(c, "CIDADE");
}

R NomeEmpresa(const TCertificado& c) {
  if (!ComDados(c)) return std::nullopt;
  return DadoEmpresa(c, "NOME_EMPRESA");
}

// The pointer to member lets one function serve each plant. The number is read when the field is
// printed, not when the static table is built.
TTexto Registro(std::string TRegistrosPlanta::*numero) {
  return [numero](const TCertificado& c) -> R {
    if (!ComDados(c)) return std::nullopt;
    return "S.I.F. " + RegistrosPlanta().*numero;
  };
}

// Complements ConsignatarioAnterior: the two test Diferem in opposite senses, so a table can give
// the word and the name different positions and only one is printed.
R DiversosConsignatario(const TCertificado& c) {
  if (!Diferem(c)) return std::nullopt;
  return "DIVERSOS";
}

R ConsignatarioAnterior(const TCertificado& c) {
  if (Diferem(c)) return std::nullopt;
  return c.Form().ConsignatarioAnterior;
}

R DiversosOuConsignatario(const TCertificado& c) {
  return Diferem(c) ? std::string("DIVERSOS") : c.Form().ConsignatarioAnterior;
}

R DiversosDestino(const TCertificado& c) {
  if (!Diferem(c)) return std::nullopt;
  return "DIVERSOS";
}

R DestinoSemDiversos(const TCertificado& c) {
  if (Diferem(c)) return std::nullopt;
  return c.Texto("DESTINO");
}

R DiversosOuDestino(const TCertificado& c) { return Diferem(c) ? std::string("DIVERSOS") : c.Texto("DESTINO"); }

R TransporteSemDados(const TCertificado& c) {
  if (ComDados(c)) return std::nullopt;
  return c.Form().edMeioTransporte->Text();
}

R TransporteComDados(const TCertificado& c) {
  if (!ComDados(c)) return std::nullopt;
  return "Rodoviário - " + c.Form().edMeioTransporte->Text();
}

std::string EstabelecimentoSif(const TCertificado& c) {
  return c.Texto("ESTABELECIMENTO_ORIGEM") + "- S.I.F " + c.Form().EdtSif->Text();
}

R EstabelecimentoSemDados(const TCertificado& c) {
  if (ComDados(c)) return std::nullopt;
  return EstabelecimentoSif(c);
}

R EstabelecimentoQuessamar(const TCertificado& c) {
  const std::string digitado = c.Form().edtEstabelecimentoOrigem->Text();
  return digitado.empty() ? EstabelecimentoSif(c) : digitado;
}

R FirmaQuessamar(const TCertificado&) { return "QUESSAMAR - S.I.F.: " + RegistrosPlanta().Quessamar; }

R Lugar(const TCertificado& c) { return JustificaDireita(c.Texto("CIDADE"), 24) + ","; }

R MesHoje(const TCertificado&) { return MesExtenso(DecompoeDataHora(rtl::Date()).Mes); }

// Quessamar's day, month and year all come from this date of the row, so printing again later
// gives the same date, unlike MesHoje, which reads the system date.
rtl::TDateTime Emissao(const TCertificado& c) { return c.Relatorio().FieldByName("DATA_EMISSAO")->AsDateTime(); }
R DiaEmissao(const TCertificado& c) { return rtl::FormatDateTime("dd", Emissao(c)); }
R MesEmissao(const TCertificado& c) { return MesExtenso(DecompoeDataHora(Emissao(c)).Mes); }
R AnoEmissao(const TCertificado& c) { return rtl::FormatDateTime("yyyy", Emissao(c)); }


// The columns of the Mervaso and Melkir frames: the billing method.
enum class TMetodo { Outro, MetodoC, Quantidade };
TMetodo Metodo() { return MetodoC() ? TMetodo::MetodoC : TMetodo::Outro; }
// The frames of one page form.
enum class TUnica { Unica, Quantidade };

// Static, and returned as a reference to the array, so that it is built once and ImprimeMoldura
// can still deduce its number of entries. X leaves a field out of a variant: PONTO_EMBARQUE is
// printed under METODO_C only.
const auto& CamposMervaso() {
  static const TCampos<TMetodo> campos[] = {
      {campo::Notas, {{23, 32}, {23, 24}}},
      {campo::Serie, {{23, 60}, {23, 44}}},
      {campo::PesoForm, {{23, 76}, {23, 66}}},
      {campo::QuantidadeForm, {{23, 97}, {23, 87}}},
      {campo::Temperatura, {{23, 113}, {23, 103}}},
      {campo::Coluna("PONTO_EMBARQUE"), {X, {26, 31}}},
      {campo::Coluna("REMETENTE"), {X, {26, 95}}},
      {campo::Coluna("EMBARCADOR"), {X, {28, 97}}},
      {CidadeEmpresa, {{26, 37}, {26, 37}}},
      {NomeEmpresa, {{26, 103}, {26, 103}}},
      {campo::Fixo("MELKIR"), {{27, 33}, {27, 25}}},
      {DiversosConsignatario, {{27, 103}, {27, 89}}},
      {ConsignatarioAnterior, {{26, 95}, {27, 99}}},
      {Registro(&TRegistrosPlanta::Mervaso), {{28, 47}, {28, 47}}},
      {NomeEmpresa, {{28, 103}, {28, 103}}},
      {TransporteSemDados, {{29, 35}, {29, 28}}},
      {TransporteComDados, {{29, 39}, {29, 39}}},
      {DiversosDestino, {{29, 96}, {29, 96}}},
      {DestinoSemDiversos, {{29, 96}, {29, 92}}},
      {campo::HoraLacre, {{30, 47}, {30, 38}}},
      {campo::NumeroLacre, {{30, 100}, {30, 89}}},
      {campo::Vias, {{31, 87}, {31, 79}}},
      {campo::Dia, {{34, 94}, {34, 87}}, N10},
      {MesHoje, {{34, 106}, {34, 97}}, N10},
      {campo::Ano, {{34, 135}, {34, 122}}, N10},
  };
  return campos;
}

const auto& CamposMelkir() {
  static const TCampos<TMetodo> campos[] = {
      {campo::Notas, {{23, 32}, {23, 25}}},
      {campo::Serie, {{23, 60}, {23, 55}}},
      {campo::PesoForm, {{23, 76}, {23, 71}}},
      {campo::QuantidadeForm, {{23, 97}, {23, 92}}},
      {campo::Temperatura, {{23, 113}, {23, 107}}},
      {campo::Coluna("PONTO_EMBARQUE"), {X, {24, 31}}},
      {campo::Coluna("REMETENTE"), {X, {24, 95}}},
      {campo::Coluna("EMBARCADOR"), {X, {26, 97}}},
      {[](const TCertificado& c) -> R { return EstabelecimentoSif(c); }, {X, {26, 41}}},
      {CidadeEmpresa, {{26, 37}, {26, 37}}},
      {NomeEmpresa, {{26, 103}, {26, 103}}},
      {campo::Fixo("MELKIR"), {{27, 33}, {25, 28}}},
      {DiversosOuConsignatario, {{27, 103}, {25, 98}}},
      {Registro(&TRegistrosPlanta::Melkir), {{28, 47}, {28, 47}}},
      {NomeEmpresa, {{28, 103}, {28, 103}}},
      {TransporteSemDados, {{28, 35}, {27, 30}}},
      {TransporteComDados, {{29, 39}, {29, 39}}},
      {DiversosDestino, {{27, 92}, {27, 92}}},
      {DestinoSemDiversos, {{29, 96}, {27, 92}}},
      {campo::HoraLacre, {{30, 47}, {28, 40}}},
      {campo::NumeroLacre, {{30, 100}, {28, 96}}},
      {campo::Vias, {{31, 87}, {29, 80}}},
      {Lugar, {X, {32, 25}}, N10},
      {campo::Dia, {{34, 94}, {32, 77}}, N10},
      {MesHoje, {{34, 106}, {32, 95}}, N10},
      {campo::Ano, {{34, 135}, {32, 126}}, N10},
  };
  return campos;
}

const auto& CamposOrquenta() {
  static const TCampos<TUnica> campos[] = {
      {campo::Notas, {{38, 25}}},
      {campo::Serie, {{38, 83}}},
      {campo::Temperatura, {{38, 135}}},
      {campo::Coluna("PONTO_EMBARQUE"), {{41, 34}}},
      {campo::Coluna("REMETENTE"), {{41, 101}}},
      {DiversosOuConsignatario, {{42, 103}}},
      {EstabelecimentoSemDados, {{43, 41}}},
      {Registro(&TRegistrosPlanta::Orquenta), {{43, 41}}},
      {NomeEmpresa, {{43, 41}}},
      {campo::Coluna("EMBARCADOR"), {{43, 100}}},
      {TransporteSemDados, {{44, 33}}},
      {TransporteComDados, {{44, 33}}},
      {DiversosOuDestino, {{44, 98}}},
      {campo::HoraLacre, {{45, 48}}},
      {campo::NumeroLacre, {{46, 30}}},
      {campo::Vias, {{47, 99}}},
      {Lugar, {{51, 68}}, N10},
      {campo::Dia, {{51, 114}}, N10},
      {MesHoje, {{51, 125}}, N10},
      {campo::Ano, {{51, 151}}, N10},
  };
  return campos;
}

const auto& CamposQuessamar() {
  static const TCampos<TUnica> campos[] = {
      {campo::Notas, {{24, 25}}},
      {campo::Serie, {{24, 55}}},
      {campo::PesoForm, {{24, 71}}},
      {campo::QuantidadeForm, {{24, 89}}},
      {campo::Temperatura, {{24, 107}}},
      {campo::Coluna("PONTO_EMBARQUE"), {{27, 28}}},
      {campo::Coluna("REMETENTE"), {{27, 88}}},
      {FirmaQuessamar, {{28, 26}}},
      {DiversosOuConsignatario, {{28, 90}}},
      {campo::Coluna("EMBARCADOR"), {{29, 90}}},
      {EstabelecimentoQuessamar, {{29, 36}}},
      {CidadeEmpresa, {{29, 37}}},
      {Registro(&TRegistrosPlanta::Quessamar), {{29, 47}}},
      {NomeEmpresa, {{29, 103}}},
      {NomeEmpresa, {{29, 103}}},
      {TransporteSemDados, {{30, 27}}},
      {TransporteComDados, {{30, 39}}},
      {DiversosOuDestino, {{30, 87}}},
      {campo::HoraLacre, {{31, 38}}},
      {campo::NumeroLacre, {{31, 89}}},
      {campo::Vias, {{32, 78}}},
      {Lugar, {{35, 28}}, N10},
      {DiaEmissao, {{35, 73}}, N10},
      {MesEmissao, {{35, 96}}, N10},
      {AnoEmissao, {{35, 121}}, N10},
  };
  return campos;
}

}  // namespace

// Asked of the configuration on each call, with nothing kept here. VarToStr turns a Null setting
// into text, so a missing value takes the Outro positions instead of raising a conversion error.
bool sanitario::MetodoC() { return kit::MesmoCodigo(rtl::VarToStr(PegaConfig("calculo_faturamento")), "METODO_C"); }

namespace {

// V is deduced from both the table and the variant, so a table laid out for one enum cannot be
// called with a value of another.
template <class V, std::size_t M>
void ImprimeMoldura(TF_Rel_Nota_Avulsa_Certificado_Inspecao& form, const TCampos<V> (&campos)[M], V variante) {
  TCertificado c(form);
  // Must come before ImprimeCampos, which needs the variant to choose the position of each field.
  c.SetVariante(variante);
  ImprimeCampos(c, campos, form.DeslocamentoColuna);
}

}  // namespace

void ImprimeMolduraMervaso(TF_Rel_Nota_Avulsa_Certificado_Inspecao& form) {
  ImprimeMoldura(form, CamposMervaso(), Metodo());
}

void ImprimeMolduraMelkir(TF_Rel_Nota_Avulsa_Certificado_Inspecao& form) {
  ImprimeMoldura(form, CamposMelkir(), Metodo());
}

void ImprimeMolduraOrquenta(TF_Rel_Nota_Avulsa_Certificado_Inspecao& form) {
  ImprimeMoldura(form, CamposOrquenta(), TUnica::Unica);
}

// Same data and positions as the certificate, under a name of its own for the guide pages.
void ImprimeMolduraOrquentaGuia(TF_Rel_Nota_Avulsa_Certificado_Inspecao& form) { ImprimeMolduraOrquenta(form); }

void ImprimeMolduraQuessamar(TF_Rel_Nota_Avulsa_Certificado_Inspecao& form) {
  ImprimeMoldura(form, CamposQuessamar(), TUnica::Unica);
}
