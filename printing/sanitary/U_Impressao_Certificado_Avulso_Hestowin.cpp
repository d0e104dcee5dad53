#include "printing/sanitary/U_Impressao_Certificado_Avulso_Hestowin.h"

#include <memory>

#include "host/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"
#include "platform/db/dbtables.h"
#include "printing/kit/textos.h"
#include "printing/sanitary/U_Certificado_Corpo.h"

using namespace sanitario;

namespace {

using campo::R;
constexpr prn::TFormatos N10 = prn::Normal10;

enum class TVariante { Hestowin, HestowinNorte, Quantidade };

R Transporte(const TCertificado& c) { return c.Form().edMeioTransporte->Text() + " - " + c.Form().edPlaca->Text(); }

// Columns: Hestowin (and the documents on its form), HestowinNorte.
const auto& CamposHestowin() {
  static const TCampos<TVariante> campos[] = {
      {campo::Notas, {{24, 22}, {24, 22}}},
      {campo::Serie, {{24, 52}, {24, 52}}},
      {campo::PesoPagina, {{24, 76}, X}},
      {campo::QuantidadePagina, {{24, 97}, X}},
      {campo::Temperatura, {{24, 116}, {24, 116}}},
      {campo::Remetente, {{26, 86}, {26, 86}}},
      {campo::Consignatario, {{27, 86}, {27, 86}}},
      {campo::Embarcador, {{28, 86}, X}},
      {campo::Coluna("EMBARCADOR"), {X, {28, 86}}},
      {Transporte, {{29, 29}, {29, 29}}},
      {campo::Coluna("DESTINO"), {{29, 86}, {29, 86}}},
      {campo::HoraLacre, {{30, 30}, {30, 30}}},
      {campo::NumeroLacre, {{30, 86}, {30, 86}}},
      {campo::Vias, {{31, 61}, {31, 61}}},
      {campo::Dia, {{34, 76}, {34, 76}}, N10},
      {campo::Mes, {{34, 86}, {34, 86}}, N10},
      {campo::Ano2, {{34, 126}, {34, 126}}, N10},
  };
  return campos;
}

void ImprimeHestowin(TF_Rel_Nota_Avulsa_Certificado_Inspecao** form, TVariante variante) {
  TCertificado c(form);
  c.SetVariante(variante);
  c.Primeiro();
  if (variante == TVariante::HestowinNorte)
    c.Remetente = "OSTRAVENE DISTRIBUIDORA LTDA";
  else
    RemetenteEmbarcadorHestowin(c);
  TCorpoFatias corpo;
  corpo.Primeira = 11;
  corpo.Linhas = 12;
  corpo.Item = ColunasItemHestowin();
  corpo.Moldura = ImprimeMolduraHestowin;
  ImprimeCorpoFatias(c, corpo);
}

}  // namespace

const TColunasItem& sanitario::ColunasItemHestowin() {
  static const TColunasItem colunas{9, 76, 97, 110};
  return colunas;
}

void sanitario::RemetenteEmbarcadorHestowin(TCertificado& c) {
  c.Remetente = c.Texto("REMETENTE");
  c.Embarcador = c.Texto("EMBARCADOR");
  if (!kit::MesmoCodigo(c.Remetente, "ZERBALO")) return;
  auto q = std::make_unique<db::TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL().BeginUpdate();
  q->SQL().Add("Select Razao_Social");
  q->SQL().Add("  from quelm_fis.empresa");
  q->SQL().Add(" where codigo_empresa = 3");
  q->SQL().EndUpdate();
  q->Open();
  c.Remetente = q->FieldByName("Razao_Social")->AsString();
  c.Embarcador = "FRIGORIFICO HESTOWIN LTDA";
}

void sanitario::ImprimeMolduraHestowin(TCertificado& c) { ImprimeCampos(c, CamposHestowin()); }

void impressao_certificado_sanitario_hestowin(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form) {
  ImprimeHestowin(Form, TVariante::Hestowin);
}

void impressao_certificado_sanitario_hestowinnorte(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form) {
  ImprimeHestowin(Form, TVariante::HestowinNorte);
}
