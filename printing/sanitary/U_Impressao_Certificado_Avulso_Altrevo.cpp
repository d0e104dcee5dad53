#include "printing/sanitary/U_Impressao_Certificado_Avulso_Altrevo.h"

#include "framework/U_Rotinas.h"
#include "host/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"
#include "printing/sanitary/U_Certificado_Corpo.h"

using namespace sanitario;

namespace {

using campo::R;
constexpr prn::TFormatos N10 = prn::Normal10;

enum class TVariante { Comestivel, NaoComestivel, Quantidade };

R PesoCertificado(const TCertificado& c) { return FormataPeso(c.Form().PesoCertificado); }
R QuantidadeCertificado(const TCertificado& c) { return FormataPeso(c.Form().QuantidadeCertificado, 9); }

R Lugar(const TCertificado& c) { return JustificaDireita(c.Texto("CIDADE") + ",", 30); }

// Columns: edible, not edible (the columns already carry the layout's -1).
const auto& CamposAltrevo() {
  static const TCampos<TVariante> campos[] = {
      {campo::Notas, {{25, 22}, {25, 22}}},
      {campo::Serie, {{25, 55}, {25, 55}}},
      {PesoCertificado, {{25, 72}, {25, 76}}},
      {QuantidadeCertificado, {{25, 92}, {25, 96}}},
      {campo::Temperatura, {{25, 109}, {25, 113}}},
      {campo::Coluna("PONTO_EMBARQUE"), {{27, 33}, X}},
      {campo::MarcaOuRegistro(&TRegistrosPlanta::Altrevo, "SIF "), {{28, 33}, X}},
      {campo::Inspecao, {{29, 33}, X}},
      {campo::Rodoviario, {{30, 33}, X}},
      {campo::HoraLacreInformada, {{31, 33}, {31, 33}}},
      {campo::NumeroLacre, {{31, 89}, {31, 89}}},
      {campo::Coluna("REMETENTE"), {{27, 89}, {27, 89}}},
      {campo::Consignatario, {{28, 89}, {28, 89}}},
      {campo::Coluna("EMBARCADOR"), {{29, 89}, {29, 89}}},
      {campo::Coluna("DESTINO"), {{30, 89}, {30, 89}}},
      {campo::Vias, {{33, 71}, X}},
      {Lugar, {{35, 62}, X}},
      {campo::Dia, {{35, 94}, {35, 75}}, N10},
      {campo::Mes, {{35, 107}, {35, 103}}, N10},
      {campo::Ano2, {{35, 130}, {35, 121}}, N10},
  };
  return campos;
}

}  // namespace

void impressao_certificado_sanitario_altrevo(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form) {
  TCertificado c(Form);
  const bool comestivel = ComestivelNota(c.Form()) == 1.0;
  c.SetVariante(comestivel ? TVariante::Comestivel : TVariante::NaoComestivel);
  c.GravaCamposForm = true;
  TCorpoObservacaoCompleta corpo;
  if (comestivel) {
    corpo.Primeira = 15;
    corpo.Linhas = 10;
    corpo.Item = {4, 72, 92, 109};
  } else {
    corpo.Primeira = 12;
    corpo.Linhas = 12;
    corpo.Item = {4, 76, 96, 113};
  }
  corpo.ColunaContinua = 124;
  // The frame starts on line 25 in both page forms.
  corpo.ContinuaObservacao = TPos{25, 124};
  corpo.LarguraObservacao = 132;
  corpo.ColunaObservacao = 4;
  corpo.Moldura = [](TCertificado& cert) { ImprimeCampos(cert, CamposAltrevo()); };
  c.Primeiro();
  ImprimeCorpoObservacaoCompleta(c, corpo);
}
