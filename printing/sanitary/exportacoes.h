// The print exports of the sanitary certificates and transit guides:
// X(kind, export, routine); the routines are declared in certificados.h.
#pragma once

#define QUELM_EXPORTACOES_SANITARY(X)                                                                       \
  X(Certificado, ex_impressao_certificado_sanitario_hestowin, impressao_certificado_sanitario_hestowin)      \
  X(Certificado, ex_impressao_certificado_sanitario_hestowinnorte,                                          \
    impressao_certificado_sanitario_hestowinnorte)                                                          \
  X(Certificado, ex_impressao_certificado_sanitario_saltrevo, impressao_certificado_sanitario_saltrevo)      \
  X(Certificado, ex_impressao_certificado_sanitario_altrevo, impressao_certificado_sanitario_altrevo)        \
  X(Certificado, ex_impressao_certificado_sanitario_quorvel, impressao_certificado_sanitario_quorvel)        \
  X(Certificado, ex_impressao_certificado_sanitario_quorvel_novalgo,                                        \
    impressao_certificado_sanitario_quorvel_novalgo)                                                        \
  X(Certificado, ex_impressao_certificado_sanitario_quorvel_oskaveli,                                       \
    impressao_certificado_sanitario_quorvel_oskaveli)                                                       \
  X(Certificado, ex_ImpressaoCertificadoSanitarioQuorvelDravo, ImpressaoCertificadoSanitarioQuorvelDravo)
