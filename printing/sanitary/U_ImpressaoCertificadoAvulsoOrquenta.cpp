/*
 * Prints the Orquenta pages, certificate or guide, as one body walk whose frame is chosen per page
 * by the guide flag and by what turned the page.
 */
#include "printing/sanitary/U_ImpressaoCertificadoAvulsoOrquenta.h"

#include "host/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"
#include "printing/sanitary/U_Certificado_Corpo.h"
#include "printing/sanitary/U_Certificado_Inspecao.h"

using namespace sanitario;

void sanitario::ImprimePaginaOrquenta(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form, bool guia) {
  TCertificado c(Form);
  c.GravaCamposForm = true;
  TCorpoObservacaoCompleta corpo;
  corpo.Primeira = 15;
  corpo.Linhas = 22;
  corpo.Item = {7, 93, 113, 130};
  corpo.ColunaContinua = 120;
  corpo.LarguraObservacao = 150;
  corpo.ColunaObservacao = 7;
  if (guia) corpo.ColunaContinuaAntesObservacao = 120;
  // The certificate's pages turned by the memo get the guide frame.
  corpo.Moldura = [guia](TCertificado& cert) {
    if (guia || cert.Quebra == TCertificado::TQuebra::Observacao)
      ImprimeMolduraOrquentaGuia(cert.Form());
    else
      ImprimeMolduraOrquenta(cert.Form());
  };
  // The walk expects Q_Relatorio on its first row, so this has to come before it.
  c.Primeiro();
  ImprimeCorpoObservacaoCompleta(c, corpo);
}

void impressao_certificado_sanitario_orquenta(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form) {
  ImprimePaginaOrquenta(Form, false);
}
