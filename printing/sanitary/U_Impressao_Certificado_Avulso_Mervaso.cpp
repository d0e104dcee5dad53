#include "printing/sanitary/U_Impressao_Certificado_Avulso_Mervaso.h"

#include "host/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"
#include "printing/sanitary/U_Certificado_Corpo.h"
#include "printing/sanitary/U_Certificado_Inspecao.h"

using namespace sanitario;

namespace {

// Columns before the page's column offset.
struct TColunasCurtas {
  TColunasItem Item;
  int TamanhoSeparador;
  int ColunaSeparador;
  int LarguraFatia;
  int ColunaFatia;
  TColunasContinua Continua;
};
const TColunasCurtas kMervasoMelkir{{15, 76, 97, 113}, 70, 15, 126, 15, {125}};
const TColunasCurtas kQuessamar{{8, 73, 89, 113}, 74, 8, 119, 15, {125, 63, 100, 90}};

struct TPagina {
  int Primeira;
  int Linhas;
  int Deslocamento;
  const TColunasCurtas* Colunas;
  void (*Moldura)(TF_Rel_Nota_Avulsa_Certificado_Inspecao&);
};

TPagina Pagina(TPaginaCurta pagina) {
  switch (pagina) {
    case TPaginaCurta::Mervaso:
      return MetodoC() ? TPagina{13, 10, -10, &kMervasoMelkir, ImprimeMolduraMervaso}
                       : TPagina{12, 10, 0, &kMervasoMelkir, ImprimeMolduraMervaso};
    case TPaginaCurta::Melkir:
      return MetodoC() ? TPagina{11, 12, -5, &kMervasoMelkir, ImprimeMolduraMelkir}
                       : TPagina{12, 12, 0, &kMervasoMelkir, ImprimeMolduraMelkir};
    case TPaginaCurta::Quessamar:
      break;
  }
  return {14, 10, -3, &kQuessamar, ImprimeMolduraQuessamar};
}

}  // namespace

void sanitario::ImprimePaginaCurta(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form, TPaginaCurta pagina) {
  TCertificado c(Form);
  const TPagina p = Pagina(pagina);
  const TColunasCurtas& k = *p.Colunas;
  const int d = p.Deslocamento;
  c.GravaCamposForm = true;
  TCorpoFatias corpo;
  corpo.Primeira = p.Primeira;
  corpo.Linhas = p.Linhas;
  corpo.Item = {k.Item.Descricao + d, k.Item.Peso + d, k.Item.Quantidade + d, k.Item.Volume + d};
  corpo.ColunaContinua = {k.Continua.Itens + d, k.Continua.Separador + d, k.Continua.PrimeiraFatia + d,
                          k.Continua.Fatias + d};
  corpo.TamanhoSeparador = k.TamanhoSeparador;
  corpo.ColunaSeparador = k.ColunaSeparador + d;
  corpo.LarguraFatia = k.LarguraFatia;
  corpo.ColunaFatia = k.ColunaFatia + d;
  corpo.Moldura = [moldura = p.Moldura](TCertificado& cert) { moldura(cert.Form()); };
  c.Primeiro();
  ImprimeCorpoFatias(c, corpo);
}

void impressao_certificado_sanitario_mervaso(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form) {
  ImprimePaginaCurta(Form, TPaginaCurta::Mervaso);
}
