/*
 * Entry point for the Pendax layout, which looks up the company of the selection before printing,
 * because one company has a form of its own.
 */
#include "printing/kit/selecao.h"
#include "printing/return/U_Devolucao_Pendax.h"
#include "printing/return/rotinas.h"

// Company 6 prints on its own form.
void impressao_nota_devolucao_pendax(TF_Devolucao_Nota_Saida* Form, prn::TRDprint* RDprint) {
  kit::DespachoPorEmpresa(devolucao::EmpresaDaSelecao(devolucao::Banco(), devolucao::kEtiquetaPendax),
                          {{6, [&] { impressao_nota_devolucao_pendax_quimica(Form, RDprint); }}});
  devolucao::ImprimePendax(*Form, *RDprint, devolucao::TPendax::Pendax);
}
