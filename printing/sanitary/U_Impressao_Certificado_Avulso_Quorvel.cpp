#include "printing/sanitary/U_Impressao_Certificado_Avulso_Quorvel.h"

#include <iterator>

#include "framework/U_Rotinas.h"
#include "host/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"
#include "printing/sanitary/U_Certificado_Corpo.h"

using namespace sanitario;

namespace {

using campo::R;

// The page forms, which are also the columns of the frame table.
enum class TPaginaQuorvel { QuorvelComestivel, QuorvelNaoComestivel, Novalgo, Oskaveli, Quantidade };

struct TPagina {
  int Primeira;
  int Linhas;
  TColunasItem Item;
};
const TPagina kPaginas[] = {
    {16, 18, {8, 80, 103, 122}},
    {19, 14, {8, 78, 100, 119}},
    {17, 12, {8, 85, 106, 130}},
    {20, 16, {8, 77, 100, 130}},
};
static_assert(std::size(kPaginas) == kVariantes<TPaginaQuorvel>, "one body per page form");

R LacreNaoInformado(const TCertificado& c) {
  if (c.Form().AdrockDateTimeEdit3->Time() != 0.0) return std::nullopt;
  return "XXXXXX";
}

// Columns: Quorvel edible (also Dravo), Quorvel not edible, Novalgo, Oskaveli.
const auto& CamposQuorvel() {
  static const TCampos<TPaginaQuorvel> campos[] = {
      {campo::Notas, {{35, 30}, {34, 30}, {29, 30}, {38, 30}}},
      {campo::Serie, {{35, 60}, {34, 60}, {29, 60}, {38, 60}}},
      {campo::PesoPagina, {{35, 80}, {34, 78}, {29, 85}, {38, 77}}},
      {campo::QuantidadePagina, {{35, 103}, {34, 100}, {29, 106}, {38, 100}}},
      {campo::TemperaturaInformada, {{35, 122}, {34, 120}, {29, 132}, {38, 130}}},
      {campo::Coluna("PONTO_EMBARQUE"), {{37, 37}, {36, 37}, {33, 37}, {40, 37}}},
      {campo::Coluna("REMETENTE"), {{37, 106}, {36, 106}, {33, 106}, {40, 115}}},
      {campo::Fixo("QUORVEL"), {{39, 37}, {38, 37}, {35, 37}, {42, 37}}},
      {campo::Consignatario, {{39, 106}, {38, 106}, {35, 106}, {42, 115}}},
      {campo::SifDigitado, {{41, 49}, {40, 49}, {37, 40}, {44, 40}}},
      {campo::Embarcador, {{41, 106}, {40, 106}, {37, 106}, {44, 115}}},
      {campo::TransporteOuPlaca, {{43, 36}, {42, 36}, {39, 34}, {46, 34}}},
      {campo::Coluna("DESTINO"), {{43, 106}, {42, 106}, {39, 106}, {46, 115}}},
      {campo::HoraLacreInformada, {{45, 49}, {45, 49}, {41, 49}, {48, 49}}},
      {LacreNaoInformado, {X, X, X, {48, 49}}},
      {campo::NumeroLacre, {{45, 106}, {45, 106}, {41, 106}, {48, 115}}},
      {campo::Vias, {{47, 99}, {47, 95}, {43, 85}, {50, 90}}},
      {campo::LugarEmbarque, {{50, 64}, {49, 62}, {47, 62}, {53, 62}}},
      {campo::Dia, {{50, 101}, {49, 101}, {47, 101}, {53, 101}}},
      {campo::Mes, {{50, 115}, {49, 115}, {47, 117}, {53, 117}}},
      {campo::Ano, {{50, 150}, {49, 150}, {47, 150}, X}},
      {campo::Ano2, {X, X, X, {53, 150}}},
  };
  return campos;
}

// `pagina` chooses the page form from the edible test's answer.
void ImprimeQuorvel(TF_Rel_Nota_Avulsa_Certificado_Inspecao** form, const char* primeiraLinha,
                    TPaginaQuorvel (*pagina)(bool comestivel)) {
  TCertificado c(form);
  const bool comestivel = ComestivelNota(c.Form(), primeiraLinha ? primeiraLinha : "") == 1.0;
  c.SetVariante(pagina(comestivel));
  const TPagina& p = kPaginas[c.Variante];
  TCorpoReservado corpo;
  corpo.Primeira = p.Primeira;
  corpo.Linhas = p.Linhas;
  corpo.Item = p.Item;
  corpo.Moldura = [](TCertificado& cert) { ImprimeCampos(cert, CamposQuorvel()); };
  c.Primeiro();
  ImprimeCorpoReservado(c, corpo);
}

}  // namespace

void impressao_certificado_sanitario_quorvel(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form) {
  ImprimeQuorvel(Form, nullptr, [](bool comestivel) { return comestivel ? TPaginaQuorvel::QuorvelComestivel : TPaginaQuorvel::QuorvelNaoComestivel; });
}

void impressao_certificado_sanitario_quorvel_novalgo(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form) {
  ImprimeQuorvel(Form, nullptr, [](bool) { return TPaginaQuorvel::Novalgo; });
}

void impressao_certificado_sanitario_quorvel_oskaveli(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form) {
  ImprimeQuorvel(Form, nullptr, [](bool) { return TPaginaQuorvel::Oskaveli; });
}

void ImpressaoCertificadoSanitarioQuorvelDravo(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form) {
  ImprimeQuorvel(Form, "SELECT /*PRG#8276*/ DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ",
                 [](bool) { return TPaginaQuorvel::QuorvelComestivel; });
}
