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
  X(Certificado, ex_ImpressaoCertificadoSanitarioQuorvelDravo, ImpressaoCertificadoSanitarioQuorvelDravo)    \
  X(Guia, ex_impressao_guia_transito_quorvel, impressao_guia_transito_quorvel)                               \
  X(Guia, ex_impressao_guia_transito_quorvel_novalgo, impressao_guia_transito_quorvel_novalgo)               \
  X(Guia, ex_ImpressaoGuiaTransitoQuorvelDravo, ImpressaoGuiaTransitoQuorvelDravo)                           \
  X(Guia, ex_impressao_guia_transito_quintela, impressao_guia_transito_quintela)                             \
  X(Guia, ex_impressao_guia_transito_dravo, impressao_guia_transito_dravo)                                   \
  X(Guia, ex_impressao_guia_transito_hestowin, impressao_guia_transito_hestowin)                             \
  X(Certificado, ex_impressao_certificado_sanitario_kerimo, impressao_certificado_sanitario_kerimo)          \
  X(Certificado, ex_impressao_certificado_sanitario_pendax, impressao_certificado_sanitario_pendax)          \
  X(Certificado, ex_impressao_certificado_sanitario_varnholt, impressao_certificado_sanitario_varnholt)      \
  X(Certificado, ex_impressao_certificado_sanitario_mervaso, impressao_certificado_sanitario_mervaso)        \
  X(Guia, ex_impressaoGuiaTransitoMelkir, impressaoGuiaTransitoMelkir)                                       \
  X(Guia, ex_impressao_guia_transito_quessamar, impressao_guia_transito_quessamar)                           \
  X(Certificado, ex_impressao_certificado_sanitario_orquenta, impressao_certificado_sanitario_orquenta)      \
  X(Guia, ex_impressao_guia_transito_orquenta, impressao_guia_transito_orquenta)                             \
  X(Certificado, ex_impressao_certificado_sanitario_halvestre, impressao_certificado_sanitario_halvestre)    \
  X(Certificado, ex_impressao_certificado_sanitario_avulso_torvikbeef,                                       \
    impressao_certificado_sanitario_avulso_torvikbeef)                                                       \
  X(Certificado, ex_impressao_certificado_sanitario_polvane_alimentos,                                       \
    impressao_certificado_sanitario_polvane_alimentos)                                                       \
  X(Guia, ex_impressao_guia_transito_halvestre, impressao_guia_transito_halvestre)                           \
  X(Guia, ex_ImpressaoGuiaTransitoAltrevo, ImpressaoGuiaTransitoAltrevo)                                     \
  X(Guia, ex_impressao_guia_transito_avulso_torvikbeef, impressao_guia_transito_avulso_torvikbeef)           \
  X(Guia, ex_impressao_guia_transito_polvane_alimentos, impressao_guia_transito_polvane_alimentos)           \
  X(Guia, ex_impressao_guia_transito_melkir_tovelinga, impressao_guia_transito_melkir_tovelinga)
