#include "printing/sanitary/U_Impressao_Guia_Transito_Avulso_Dravo.h"

#include "host/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"
#include "platform/print/rdprint.h"
#include "printing/sanitary/U_Certificado_Corpo.h"

using namespace sanitario;

namespace {

using campo::R;
constexpr prn::TFormatos N10 = prn::Normal10;

const auto& CamposQuintela() {
  static const TCampo<1> campos[] = {
      {campo::Notas, {{33, 18}}},
      {campo::Serie, {{33, 41}}},
      {campo::PesoPagina, {{33, 68}}},
      {campo::QuantidadePagina, {{33, 86}}},
      {campo::TemperaturaInformada, {{33, 115}}},
      {campo::Coluna("PONTO_EMBARQUE"), {{36, 22}}},
      {campo::Coluna("REMETENTE"), {{36, 83}}},
      {campo::Fixo("DOVRANTE"), {{38, 22}}},
      {campo::Consignatario, {{38, 83}}},
      {campo::SifDigitado, {{40, 32}}},
      {campo::Embarcador, {{40, 83}}},
      {campo::TransporteOuPlaca, {{42, 25}}},
      {campo::Coluna("DESTINO"), {{42, 83}}},
      {campo::HoraLacreLongaInformada, {{44, 42}}},
      {campo::NumeroLacre, {{44, 83}}},
      {campo::Vias, {{46, 81}}},
      {campo::LugarEmbarque, {{49, 33}}},
      {campo::Dia, {{49, 73}}},
      {campo::Mes, {{49, 83}}},
      {campo::Ano, {{49, 123}}},
  };
  return campos;
}

// The Dravo frame by layout and by why it is printed: a page turned by the
// rows, a page turned by the observation, the last page.
enum TMolduraDravo : std::size_t {
  NaoComestivelItens,
  NaoComestivelObservacao,
  NaoComestivelFinal,
  ComestivelItens,
  ComestivelObservacao,
  ComestivelFinal,
  Quantidade
};

R SerieNaoUm(const TCertificado& c) {
  const std::string serie = c.Form().edSerie->Text();
  if (serie == "1") return std::nullopt;
  return serie;
}

R SerieUm(const TCertificado& c) {
  if (c.Form().edSerie->Text() != "1") return std::nullopt;
  return "3";
}

R Sif(const TCertificado& c) { return "SIF - " + c.Texto("SIF"); }

// Columns: TMolduraDravo. The date line is in Normal10 or Comprimir17 by the
// column.
const auto& CamposDravo() {
  constexpr TPos L17{40, 49}, L18{40, 99}, L19{40, 113}, L20{40, 143};
  static const TCampos<TMolduraDravo> campos[] = {
      {campo::Notas, {{27, 26}, {27, 26}, {27, 26}, {27, 26}, {27, 26}, {27, 26}}},
      {SerieNaoUm, {{27, 53}, {27, 53}, {27, 53}, {27, 53}, {27, 53}, {27, 53}}},
      {SerieUm, {{27, 53}, {27, 53}, {27, 53}, {27, 60}, {27, 53}, {27, 53}}},
      {campo::PesoPagina, {{27, 80}, {27, 80}, {27, 80}, {27, 80}, {27, 80}, {27, 80}}},
      {campo::QuantidadePagina, {{27, 101}, {27, 101}, {27, 101}, {27, 101}, {27, 101}, {27, 101}}},
      {campo::TemperaturaInformada, {{27, 116}, {27, 116}, {27, 116}, {27, 116}, {27, 116}, {27, 116}}},
      {campo::Coluna("PONTO_EMBARQUE"), {{29, 40}, {29, 40}, {29, 40}, {29, 40}, {29, 40}, {29, 40}}},
      {campo::Coluna("REMETENTE"), {{29, 104}, {29, 104}, {29, 104}, {29, 104}, {29, 104}, {29, 104}}},
      {campo::Coluna("MARCA"), {{30, 40}, {30, 40}, {30, 40}, {30, 40}, {30, 40}, {30, 40}}},
      {campo::Consignatario, {{30, 104}, {30, 104}, {30, 104}, {30, 104}, {30, 104}, {30, 104}}},
      {Sif, {{31, 40}, {31, 40}, {31, 40}, {31, 40}, {31, 40}, {31, 40}}},
      {campo::Embarcador, {{31, 104}, {31, 104}, {31, 104}, {31, 104}, {31, 104}, {31, 104}}},
      {campo::TransporteOuPlaca, {{32, 40}, {32, 40}, {32, 40}, {32, 40}, {32, 40}, {32, 40}}},
      {campo::Coluna("DESTINO"), {{32, 104}, {32, 104}, {32, 104}, {32, 104}, {32, 104}, {32, 104}}},
      {campo::HoraLacreLongaInformada, {{33, 40}, {33, 40}, {33, 40}, {33, 40}, {33, 40}, {33, 40}}},
      {campo::NumeroLacre, {{33, 104}, {33, 104}, {33, 104}, {33, 104}, {33, 104}, {33, 104}}},
      {campo::Vias, {{34, 89}, {34, 104}, {34, 104}, {34, 89}, {34, 89}, {34, 89}}},
      {campo::LugarEmbarque, {L17, L17, X, X, L17, L17}, N10},
      {campo::LugarEmbarque, {X, X, L17, L17, X, X}},
      {campo::Dia, {L18, L18, X, X, L18, L18}, N10},
      {campo::Dia, {X, X, L18, L18, X, X}},
      {campo::Mes, {L19, L19, X, X, L19, L19}, N10},
      {campo::Mes, {X, X, L19, L19, X, X}},
      {campo::Ano2, {L20, L20, X, X, L20, L20}, N10},
      {campo::Ano2, {X, X, L20, L20, X, X}},
  };
  return campos;
}

TMolduraDravo MolduraDravo(bool comestivel, TCertificado::TQuebra quebra) {
  switch (quebra) {
    case TCertificado::TQuebra::Itens: return comestivel ? ComestivelItens : NaoComestivelItens;
    case TCertificado::TQuebra::Final: return comestivel ? ComestivelFinal : NaoComestivelFinal;
    default: return comestivel ? ComestivelObservacao : NaoComestivelObservacao;
  }
}

}  // namespace

void impressao_guia_transito_quintela(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form) {
  TCertificado c(Form);
  c.Report().TamanhoQteLPP = prn::Oito;
  c.Report().TamanhoQteLinhas = 48;
  // Both layouts print the same: the test only refuses an invoice without products.
  ComestivelNota(c.Form());
  TCorpoReservado corpo;
  corpo.Primeira = 17;
  corpo.Linhas = 14;
  corpo.Item = {1, 68, 86, 108};
  corpo.LarguraObservacao = 131;
  corpo.ColunaObservacao = 1;
  corpo.Moldura = [](TCertificado& cert) { ImprimeCampos(cert, CamposQuintela()); };
  c.Primeiro();
  ImprimeCorpoReservado(c, corpo);
}

void impressao_guia_transito_dravo(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form) {
  TCertificado c(Form);
  const bool comestivel = ComestivelNota(c.Form()) == 1.0;
  TCorpoReservado corpo;
  corpo.Primeira = 15;
  corpo.Item = {20, 80, 101, 122};
  corpo.Item.CodigoSif = 7;
  if (comestivel) {
    corpo.Linhas = 13;
    corpo.RiscoUnico = true;
    corpo.ColunaRisco = 7;
  } else {
    // Pages of 17 rows; the observation and crossed-out lines keep above the
    // footer, which starts on line 27.
    corpo.Linhas = 17;
    corpo.LinhasObservacao = 12;
  }
  corpo.Moldura = [comestivel](TCertificado& cert) {
    cert.SetVariante(MolduraDravo(comestivel, cert.Quebra));
    ImprimeCampos(cert, CamposDravo());
  };
  c.Primeiro();
  ImprimeCorpoReservado(c, corpo);
}
