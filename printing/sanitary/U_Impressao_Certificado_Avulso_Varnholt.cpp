#include "printing/sanitary/U_Impressao_Certificado_Avulso_Varnholt.h"

#include "host/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"
#include "platform/print/rdprint.h"
#include "printing/sanitary/U_Certificado_Corpo.h"

using namespace sanitario;

namespace {

using campo::R;
constexpr prn::TFormatos Padrao = 0;  // the report's default pitch and style

R Sif(const TCertificado& c) { return "VARNHOLT - SIF " + c.Texto("SIF"); }
R ViasDigitadas(const TCertificado& c) { return c.Form().edVias->Text(); }
R LugarEmbarque(const TCertificado& c) { return rtl::Copy(c.Texto("PONTO_EMBARQUE"), 1, 21); }

const auto& CamposVarnholt() {
  static const TCampo<1> campos[] = {
      {campo::Notas, {{24, 12}}, Padrao},
      {campo::Serie, {{24, 45}}, Padrao},
      {campo::Temperatura, {{24, 75}}, Padrao},
      {campo::Coluna("REMETENTE"), {{26, 18}}, Padrao},
      {[](const TCertificado& c) -> R {
         return c.Form().ConsignatarioDestinoDiferem ? std::string("DIVERSOS") : c.Texto("CONSIGNATARIO");
       },
       {{26, 56}},
       Padrao},
      {Sif, {{27, 17}}, Padrao},
      {campo::Fixo("VARNHOLT"), {{28, 23}}, Padrao},
      {campo::Coluna("REMETENTE"), {{28, 56}}, Padrao},
      {[](const TCertificado& c) -> R { return c.Form().edPlaca->Text(); }, {{29, 18}}, Padrao},
      {campo::DestinoOuDiversos, {{29, 53}}, Padrao},
      {campo::HoraLacreLongaInformada, {{30, 24}}, Padrao},
      {campo::NumeroLacre, {{31, 13}}, Padrao},
      {ViasDigitadas, {{32, 55}}, Padrao},
      {LugarEmbarque, {{34, 47}}},
      {campo::Dia, {{34, 66}}, Padrao},
      {campo::Mes, {{34, 71}}, Padrao},
      {campo::Ano2, {{34, 89}}, Padrao},
  };
  return campos;
}

}  // namespace

void impressao_certificado_sanitario_varnholt(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form) {
  TCertificado c(Form);
  // The first row's consignee and destination go to the form: "DIVERSOS" only
  // when the rows differ from them.
  c.GravaCamposForm = true;
  prn::TRDprint& rd = c.Report();
  rd.TamanhoQteLinhas = 44;
  rd.TamanhoQteColunas = 94;
  rd.FonteTamanhoPadrao = prn::S10cpp;
  TCorpoFatias corpo;
  corpo.Primeira = 12;
  corpo.Linhas = 10;
  corpo.Item = {4, 55, 66, 78};
  corpo.Item.LarguraPeso = 10;
  corpo.Item.LarguraQuantidade = 7;
  corpo.Item.TamanhoDescricao = 50;
  corpo.Item.FormatosValores = Padrao;
  corpo.ColunaContinua = 4;
  corpo.LinhaContinua = 1;
  corpo.FormatosContinua = Padrao;
  corpo.TamanhoSeparador = 90;
  corpo.ColunaSeparador = 3;
  corpo.FormatosSeparador = Padrao;
  corpo.LarguraFatia = 86;
  corpo.ColunaFatia = 4;
  corpo.FormatosFatia = Padrao;
  corpo.Moldura = [](TCertificado& cert) { ImprimeCampos(cert, CamposVarnholt()); };
  c.Primeiro();
  ImprimeCorpoFatias(c, corpo);
}
