#include "printing/sanitary/U_Impressao_Guia_Transito_Avulso_Quorvel.h"

#include "host/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"
#include "printing/sanitary/U_Certificado_Corpo.h"

using namespace sanitario;

namespace {

using campo::R;

// The page forms, which are also the columns of the frame table. Dravo's
// frame moves two texts on a page turned by the rows.
enum TGuiaQuorvel : std::size_t {
  QuorvelNaoComestivel,
  QuorvelComestivel,
  Novalgo,
  Dravo,
  DravoQuebraNaoComestivel,
  DravoQuebraComestivel,
  Quantidade
};

struct TPagina {
  int Primeira;
  int Linhas;
  TColunasItem Item;
};
const TPagina kPaginas[] = {
    {17, 17, {8, 80, 103, 122}},
    {17, 18, {8, 80, 103, 122}},
    {17, 12, {8, 85, 106, 130}},
    {16, 18, {8, 80, 103, 122}},
};

R SerieDigitada(const TCertificado& c) { return campo::Serie(c); }

// Columns: Quorvel not edible, Quorvel edible, Novalgo, Dravo, Dravo at a
// page turn of the rows (not edible, edible).
const auto& CamposGuiaQuorvel() {
  static const TCampos<TGuiaQuorvel> campos[] = {
      {campo::Notas, {{35, 30}, {36, 30}, {29, 30}, {35, 30}, {35, 30}, {35, 30}}},
      {campo::SerieTres, {{35, 60}, {36, 60}, {29, 60}, X, X, X}},
      {SerieDigitada, {X, X, X, {35, 60}, {35, 60}, {35, 60}}},
      {campo::PesoPagina, {{35, 80}, {36, 80}, {29, 85}, {35, 80}, {35, 80}, {35, 80}}},
      {campo::QuantidadePagina, {{35, 103}, {36, 103}, {29, 106}, {35, 103}, {35, 103}, {35, 103}}},
      {campo::TemperaturaInformada, {{35, 122}, {36, 122}, {29, 132}, {35, 122}, {35, 122}, {35, 122}}},
      {campo::Coluna("PONTO_EMBARQUE"), {{37, 37}, {38, 37}, {33, 37}, {37, 37}, {37, 37}, {37, 37}}},
      {campo::Coluna("REMETENTE"), {{37, 107}, {38, 107}, {33, 107}, {37, 106}, {37, 107}, {37, 106}}},
      {campo::Fixo("QUORVEL"), {{39, 37}, {40, 37}, {35, 37}, {39, 37}, {39, 37}, {39, 37}}},
      {campo::Consignatario, {{39, 107}, {40, 107}, {35, 107}, {39, 106}, {39, 107}, {39, 107}}},
      {campo::SifDigitado, {{42, 49}, {42, 49}, {37, 40}, {41, 49}, {41, 49}, {41, 49}}},
      {campo::Embarcador, {{42, 107}, {42, 107}, {37, 107}, {41, 106}, {41, 106}, {41, 106}}},
      {campo::TransporteOuPlaca, {{44, 36}, {44, 37}, {39, 34}, {43, 36}, {43, 36}, {43, 36}}},
      {campo::Coluna("DESTINO"), {{44, 107}, {44, 107}, {39, 107}, {43, 106}, {43, 106}, {43, 106}}},
      {campo::HoraLacreLongaInformada, {{46, 49}, {46, 49}, {41, 49}, {45, 49}, {45, 49}, {45, 49}}},
      {campo::NumeroLacre, {{46, 107}, {46, 107}, {41, 107}, {45, 106}, {45, 106}, {45, 106}}},
      {campo::Vias, {{48, 104}, {49, 104}, {43, 85}, {47, 99}, {47, 99}, {47, 99}}},
      {campo::LugarEmbarque, {{50, 64}, {51, 64}, {47, 62}, {50, 64}, {50, 64}, {50, 64}}},
      {campo::Dia, {{50, 101}, {51, 101}, {47, 101}, {50, 101}, {50, 101}, {50, 101}}},
      {campo::Mes, {{50, 115}, {51, 115}, {47, 117}, {50, 115}, {50, 115}, {50, 115}}},
      {campo::Ano, {{50, 150}, {51, 150}, {47, 150}, {50, 150}, {50, 150}, {50, 150}}},
  };
  return campos;
}

// `pagina` chooses the page form from the edible test's answer.
void ImprimeGuiaQuorvel(TF_Rel_Nota_Avulsa_Certificado_Inspecao** form, const char* primeiraLinha,
                        TGuiaQuorvel (*pagina)(bool comestivel)) {
  TCertificado c(form);
  const bool comestivel = ComestivelNota(c.Form(), primeiraLinha ? primeiraLinha : "") == 1.0;
  const TGuiaQuorvel variante = pagina(comestivel);
  const TPagina& p = kPaginas[variante];
  TCorpoReservado corpo;
  corpo.Primeira = p.Primeira;
  corpo.Linhas = p.Linhas;
  corpo.Item = p.Item;
  corpo.Moldura = [variante, comestivel](TCertificado& cert) {
    cert.Variante = variante;
    if (variante == Dravo && cert.Quebra == TCertificado::TQuebra::Itens)
      cert.Variante = comestivel ? DravoQuebraComestivel : DravoQuebraNaoComestivel;
    ImprimeCampos(cert, CamposGuiaQuorvel());
  };
  c.Primeiro();
  ImprimeCorpoReservado(c, corpo);
}

}  // namespace

void impressao_guia_transito_quorvel(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form) {
  ImprimeGuiaQuorvel(Form, nullptr, [](bool comestivel) { return comestivel ? QuorvelComestivel : QuorvelNaoComestivel; });
}

void impressao_guia_transito_quorvel_novalgo(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form) {
  ImprimeGuiaQuorvel(Form, nullptr, [](bool) { return Novalgo; });
}

void ImpressaoGuiaTransitoQuorvelDravo(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form) {
  ImprimeGuiaQuorvel(Form, "SELECT /*PRG#8275*/ DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ", [](bool) { return Dravo; });
}
