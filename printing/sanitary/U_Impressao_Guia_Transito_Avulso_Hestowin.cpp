#include "printing/sanitary/U_Impressao_Guia_Transito_Avulso_Hestowin.h"

#include "host/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"
#include "platform/db/dbtables.h"
#include "printing/sanitary/U_Certificado_Corpo.h"
#include "printing/sanitary/U_Impressao_Certificado_Avulso_Hestowin.h"

using namespace sanitario;

namespace {

using campo::R;
constexpr prn::TFormatos N10 = prn::Normal10;

bool Diferem(const TCertificado& c) { return c.Form().ConsignatarioDestinoDiferem; }

R Quantidade(const TCertificado& c) { return FormataQuantidade(c.TotalQuantidade, 9); }

R Estabelecimento(const TCertificado& c) {
  const std::string estabelecimento = c.Texto("ESTABELECIMENTO_ORIGEM");
  return estabelecimento.empty() ? "S.I.F " + c.Texto("SIF") : estabelecimento;
}

R Destino(const TCertificado& c) {
  if (Diferem(c)) return std::nullopt;
  return c.Texto("DESTINO");
}

R DestinoDiversos(const TCertificado& c) {
  if (!Diferem(c)) return std::nullopt;
  return "DIVERSOS";
}

R LacreSif(const TCertificado& c) { return c.Form().edNumeroLacre->Text() + " / S.I.F " + c.Texto("SIF"); }

const auto& CamposGuiaHestowin() {
  static const TCampo<1> campos[] = {
      {campo::Notas, {{27, 18}}},
      {campo::Serie, {{27, 58}}},
      {campo::Temperatura, {{27, 122}}},
      {campo::PesoPagina, {{27, 76}}},
      {Quantidade, {{27, 96}}},
      {campo::Coluna("PONTO_EMBARQUE"), {{29, 28}}},
      {campo::Remetente, {{29, 84}}},
      {campo::Fixo("CARIMBO OFICIAL"), {{31, 28}}},
      {campo::ConsignatarioOuDiversos, {{31, 84}}},
      {Estabelecimento, {{32, 35}}},
      {campo::Embarcador, {{32, 86}}},
      {[](const TCertificado& c) -> R { return c.Form().edMeioTransporte->Text(); }, {{34, 33}}},
      {Destino, {{34, 84}}},
      {DestinoDiversos, {{34, 86}}},
      {campo::HoraLacreLonga, {{35, 35}}},
      {LacreSif, {{35, 84}}},
      {campo::Vias, {{37, 74}}},
      {campo::Coluna("CIDADE"), {{39, 72}}},
      {campo::Dia, {{39, 98}}, N10},
      {campo::Mes, {{39, 110}}, N10},
      {campo::Ano, {{39, 128}}, N10},
  };
  return campos;
}

}  // namespace

sanitario::TOrdenaPorProduto::TOrdenaPorProduto(db::TQuery& query) : query_(query), aberta_(query.Active()) {
  texto_.Assign(query.SQL());
  query_.Close();
  query_.SQL().SetText("SELECT * FROM ( " + texto_.Text() + " ) ORDER BY PRODUTO, DESCRICAO, NATUREZA_VOLUME");
  try {
    query_.Open();
  } catch (...) {
    Restaura();
    throw;
  }
}

sanitario::TOrdenaPorProduto::~TOrdenaPorProduto() {
  if (restaurada_) return;
  try {
    Restaura();
  } catch (...) {
    // Already leaving on an exception: that one reaches the host.
  }
}

void sanitario::TOrdenaPorProduto::Restaura() {
  restaurada_ = true;
  query_.Close();
  query_.SQL().Assign(texto_);
  if (aberta_) query_.Open();
}

void impressao_guia_transito_hestowin(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form) {
  TCertificado c(Form);
  TOrdenaPorProduto ordem(c.Relatorio());
  // The first row's consignee and destination go to the form: "DIVERSOS" only
  // when the rows differ from them.
  c.GravaCamposForm = true;
  c.Primeiro();
  RemetenteEmbarcadorHestowin(c);
  TCorpoBloco corpo;
  corpo.Primeira = 12;
  corpo.Linhas = 15;
  corpo.Item = {5, 76, 96, 115};
  corpo.Item.LarguraQuantidade = 9;
  corpo.LarguraBloco = 126;
  corpo.ColunaBloco = 5;
  corpo.Moldura = [](TCertificado& cert) { ImprimeCampos(cert, CamposGuiaHestowin()); };
  ImprimeCorpoBloco(c, corpo);
  ordem.Restaura();
}
