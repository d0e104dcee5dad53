#include "printing/sanitary/U_Impressao_Certificado_Avulso_Saltrevo.h"

#include "host/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"
#include "printing/sanitary/U_Certificado_Corpo.h"
#include "printing/sanitary/U_Impressao_Certificado_Avulso_Hestowin.h"

using namespace sanitario;

void impressao_certificado_sanitario_saltrevo(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form) {
  TCertificado c(Form);
  c.Report().OpcoesPreview.Preview = true;
  c.Primeiro();
  RemetenteEmbarcadorHestowin(c);
  TCorpoBloco corpo;
  corpo.Primeira = 11;
  corpo.Linhas = 12;
  corpo.Item = ColunasItemHestowin();
  corpo.LarguraBloco = 126;
  corpo.ColunaBloco = 9;
  corpo.QuebraPorNota = true;
  corpo.Continua = TPos{23, 124};
  corpo.Moldura = ImprimeMolduraHestowin;
  ImprimeCorpoBloco(c, corpo);
}
