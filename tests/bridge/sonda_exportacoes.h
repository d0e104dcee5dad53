// The test build's own print exports: one per argument kind, each over a
// recording routine, so that every kind goes through the host and the
// export's thunk before any layout of that kind exists.
#pragma once

#define QUELM_EXPORTACOES_DE_TESTE(X)                      \
  X(Guia, ex_sonda_guia, sonda_guia)                       \
  X(Duplicata, ex_sonda_duplicata, sonda_duplicata)        \
  X(NotaSaida, ex_sonda_nota_saida, sonda_nota_saida)      \
  X(Boleto, ex_sonda_boleto, sonda_boleto)                 \
  X(NotaAvulsa, ex_sonda_nota_avulsa, sonda_nota_avulsa)   \
  X(NotaServico, ex_sonda_nota_servico, sonda_nota_servico) \
  X(Devolucao, ex_sonda_devolucao, sonda_devolucao)

#define QUELM_SONDA_DECLARA(tipo, exportacao, rotina) void rotina(QUELM_PARAMETROS_##tipo);
QUELM_EXPORTACOES_DE_TESTE(QUELM_SONDA_DECLARA)
#undef QUELM_SONDA_DECLARA
