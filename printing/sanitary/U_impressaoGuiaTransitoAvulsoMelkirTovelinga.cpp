#include "printing/sanitary/U_impressaoGuiaTransitoAvulsoMelkirTovelinga.h"

#include "framework/U_Rotinas.h"
#include "host/U_Nota_Avulsa.h"
#include "host/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"
#include "platform/db/dbtables.h"
#include "printing/sanitary/U_Certificado_Corpo.h"

using namespace sanitario;

namespace {

using campo::R;
constexpr prn::TFormatos N10 = prn::Normal10;

bool ComDados(const TCertificado& c) { return ImprimeDadosEmpresa(c.Form()); }

// A column of the company selected on the standalone-invoice form.
std::string Empresa(const TCertificado& c, const char* coluna) {
  if (c.Form().NotaAvulsa == nullptr)
    throw rtl::Exception("O formulário de notas avulsas não foi informado ao certificado.");
  return c.Form().NotaAvulsa->Q_Empresa->FieldByName(coluna)->AsString();
}

R CidadeEmpresa(const TCertificado& c) {
  if (!ComDados(c)) return std::nullopt;
  return Empresa(c, "CIDADE");
}

R NomeEmpresa(const TCertificado& c) {
  if (!ComDados(c)) return std::nullopt;
  return rtl::Copy(Empresa(c, "NOME_EMPRESA"), 1, 35);
}

R Estabelecimento(const TCertificado& c) {
  return c.Texto("ESTABELECIMENTO_ORIGEM") + "- S.I.F " + c.Form().EdtSif->Text();
}

R Consignatario(const TCertificado& c) {
  return c.Form().ConsignatarioDestinoDiferem ? std::string("DIVERSOS") : c.Form().ConsignatarioAnterior;
}

R Transporte(const TCertificado& c) {
  if (ComDados(c)) return "Rodoviário - " + c.Form().edPlaca->Text();
  return c.Form().edMeioTransporte->Text();
}

R Lugar(const TCertificado& c) { return JustificaDireita(c.Texto("CIDADE"), 24) + ","; }

// In the order printed; the columns carry the layout's -5.
const auto& CamposTovelinga() {
  static const TCampo<1> campos[] = {
      {campo::Notas, {{24, 20}}},
      {campo::Serie, {{24, 50}}},
      {campo::PesoForm, {{24, 68}}},
      {campo::QuantidadeForm, {{24, 91}}},
      {campo::Temperatura, {{24, 107}}},
      {campo::Coluna("PONTO_EMBARQUE"), {{26, 21}}},
      {campo::Coluna("REMETENTE"), {{26, 84}}},
      {[](const TCertificado& c) -> R { return rtl::Copy(c.Texto("EMBARCADOR"), 1, 35); }, {{28, 84}}},
      {Estabelecimento, {{28, 22}}},
      {CidadeEmpresa, {{28, 32}}},
      {campo::Fixo("MELKIR"), {{27, 20}}},
      {Consignatario, {{27, 85}}},
      {NomeEmpresa, {{28, 22}}},
      {Transporte, {{29, 21}}},
      {campo::DestinoOuDiversos, {{29, 82}}},
      {campo::HoraLacreLonga, {{30, 31}}},
      {campo::NumeroLacre, {{30, 82}}},
      {campo::Vias, {{31, 55}}},
      {Lugar, {{34, 20}}, N10},
      {campo::Dia, {{34, 70}}, N10},
      {campo::Mes, {{34, 90}}, N10},
      {campo::Ano2, {{34, 115}}, N10},
  };
  return campos;
}

}  // namespace

void impressao_guia_transito_melkir_tovelinga(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form) {
  TCertificado c(Form);
  c.GravaCamposForm = true;
  TCorpoFatias corpo;
  corpo.Primeira = 11;
  corpo.Linhas = 12;
  corpo.Item = {2, 68, 92, 108};
  corpo.ColunaContinua = 120;
  corpo.TamanhoSeparador = 70;
  corpo.ColunaSeparador = 3;
  corpo.LarguraFatia = 126;
  corpo.ColunaFatia = 10;
  corpo.Moldura = [](TCertificado& cert) { ImprimeCampos(cert, CamposTovelinga()); };
  c.Primeiro();
  ImprimeCorpoFatias(c, corpo);
}
