#include "printing/sanitary/U_Impressao_Certificado_Avulso_Kerimo.h"

#include "host/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"
#include "printing/sanitary/U_Certificado_Corpo.h"

using namespace sanitario;

namespace {

enum TVariante : std::size_t { Comestivel, NaoComestivel, Quantidade };

// Columns: edible, not edible.
const auto& CamposKerimo() {
  static const TCampos<TVariante> campos[] = {
      {campo::Notas, {{35, 34}, {34, 30}}},
      {campo::Serie, {{35, 64}, {34, 60}}},
      {campo::PesoPagina, {{35, 84}, {34, 78}}},
      {campo::QuantidadePagina, {{35, 107}, {34, 100}}},
      {campo::TemperaturaInformada, {{35, 126}, {34, 120}}},
      {campo::Coluna("PONTO_EMBARQUE"), {{37, 41}, {36, 37}}},
      {campo::Coluna("REMETENTE"), {{37, 110}, {36, 106}}},
      {campo::Fixo("QUORVEL"), {{39, 41}, {38, 37}}},
      {campo::Consignatario, {{39, 110}, {38, 106}}},
      {campo::SifDigitado, {{41, 53}, {40, 49}}},
      {campo::Embarcador, {{41, 110}, {40, 106}}},
      {campo::TransporteOuPlaca, {{43, 40}, {42, 36}}},
      {campo::Coluna("DESTINO"), {{43, 110}, {42, 106}}},
      {campo::HoraLacreLongaInformada, {{45, 53}, {45, 49}}},
      {campo::NumeroLacre, {{45, 110}, {45, 106}}},
      {campo::Vias, {{47, 103}, {47, 95}}},
      {campo::LugarEmbarque, {{49, 57}, {49, 62}}},
      {campo::Dia, {{49, 96}, {49, 101}}},
      {campo::Mes, {{49, 112}, {49, 115}}},
      {campo::Ano, {{49, 146}, {49, 150}}},
  };
  return campos;
}

}  // namespace

void impressao_certificado_sanitario_kerimo(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form) {
  TCertificado c(Form);
  const bool comestivel =
      ComestivelNota(c.Form(), "SELECT /*PRG#8156*/ DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ") == 1.0;
  c.SetVariante(comestivel ? Comestivel : NaoComestivel);
  TCorpoReservado corpo;
  corpo.Primeira = 18;
  if (comestivel) {
    corpo.Linhas = 16;
    corpo.Item = {12, 84, 107, 126};
    corpo.ColunaObservacao = 12;
  } else {
    corpo.Linhas = 14;
    corpo.Item = {8, 78, 100, 119};
    corpo.ColunaObservacao = 8;
  }
  corpo.Moldura = [](TCertificado& cert) { ImprimeCampos(cert, CamposKerimo()); };
  c.Primeiro();
  ImprimeCorpoReservado(c, corpo);
}
