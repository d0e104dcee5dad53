#include "printing/sanitary/U_Impressao_Certificado_Avulso_Pendax.h"

#include "host/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"
#include "printing/sanitary/U_Certificado_Corpo.h"

using namespace sanitario;

namespace {

using campo::R;
constexpr prn::TFormatos N10 = prn::Normal10;

// The brand is printed on a page closed by the rows, before the separator or
// before the first slice only.
R Marca(const TCertificado& c) {
  using Q = TCertificado::TQuebra;
  if (c.Quebra == Q::Final || (c.Quebra == Q::Observacao && c.Fatia > 0)) return std::nullopt;
  return c.Texto("MARCA");
}

R Temperatura(const TCertificado& c) { return "Temp.: " + *campo::Temperatura(c); }

R Cidade(const TCertificado& c) { return c.Texto("CIDADE") + ","; }

const auto& CamposPendax() {
  static const TCampo<1> campos[] = {
      {campo::Notas, {{24, 22}}},
      {campo::Serie, {{24, 52}}},
      {Temperatura, {{24, 110}}},
      {campo::Coluna("REMETENTE"), {{26, 90}}},
      {Marca, {{27, 35}}},
      {campo::ConsignatarioOuDiversos, {{27, 90}}},
      {campo::Coluna("EMBARCADOR"), {{28, 90}}},
      {[](const TCertificado& c) -> R { return c.Form().edPlaca->Text(); }, {{29, 50}}},
      {campo::DestinoOuDiversos, {{29, 90}}},
      {campo::HoraLacreLonga, {{30, 35}}},
      {campo::NumeroLacre, {{30, 90}}},
      {Cidade, {{34, 55}}, N10},
      {campo::Dia, {{34, 88}}, N10},
      {campo::Mes, {{34, 102}}, N10},
      {campo::Ano2, {{34, 129}}, N10},
  };
  return campos;
}

}  // namespace

void impressao_certificado_sanitario_pendax(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form) {
  TCertificado c(Form);
  // The first row's consignee and destination go to the form: "DIVERSOS" only
  // when the rows differ from them.
  c.GravaCamposForm = true;
  TCorpoFatias corpo;
  corpo.Primeira = 14;
  corpo.Linhas = 10;
  corpo.Item = {6, 70, 83, 102};
  corpo.ColunaContinua = 124;
  corpo.TamanhoSeparador = 73;
  corpo.ColunaSeparador = 6;
  corpo.LarguraFatia = 126;
  corpo.ColunaFatia = 6;
  corpo.Moldura = [](TCertificado& cert) { ImprimeCampos(cert, CamposPendax()); };
  c.Primeiro();
  ImprimeCorpoFatias(c, corpo);
}
