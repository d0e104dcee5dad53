// The Quorvel standalone invoice: its own page, and the hand-over of the
// selections of companies 4 (Castrelo) and 5 (Bruvena) to their plants' pages.
#include "platform/db/dbtables.h"
#include "printing/kit/selecao.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Quorvel_Comum.h"
#include "printing/standalone/rotinas.h"

void impressao_nota_avulsa_quorvel(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint) {
  db::TDatabase& banco = *db::DefaultSession().OpenDatabase("Data_Base");
  // A selection of several companies is refused: no plant's page would fit all of them.
  const rtl::Variant empresa = kit::EmpresaDaSelecao(
      banco, {"SELECT DISTINCT codigo_empresa FROM QUELM_MAT.NOTA_SAIDA",
              " WHERE sequencial_nota_saida in (select numero from quelm.clausula_in where chave = 0)"});
  kit::DespachoPorEmpresa(empresa, {{4, [&] { impressao_nota_avulsa_quorvel_castrelo(Form, RDprint); }},
                                    {5, [&] { impressao_nota_avulsa_quorvel_bruvena(Form, RDprint); }}});
  standalone::quorvel::ImprimeNotasAvulsasQuorvel(Form, RDprint, standalone::quorvel::TVariante::Quorvel);
}
