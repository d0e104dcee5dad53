#include "printing/kit/selecao.h"
#include "printing/return/U_Devolucao_Moldura.h"
#include "printing/return/U_Devolucao_Quorvel.h"
#include "printing/return/rotinas.h"

// Company 4 prints on the Castrelo form, 5 on the Bruvena form, any other on
// the Oskaveli continuous form; a company that cannot be read is told.
void impressao_nota_devolucao_quorvel_oskaveli(TF_Devolucao_Nota_Saida* Form, prn::TRDprint* RDprint) {
  kit::DespachoPorEmpresa(devolucao::EmpresaDaSelecaoOuAviso(devolucao::Banco(), "/*PRG #7956*/"),
                          {{4, [&] { impressao_nota_devolucao_quorvel_castrelo(Form, RDprint); }},
                           {5, [&] { impressao_nota_devolucao_quorvel_bruvane(Form, RDprint); }}});
  devolucao::ImprimeQuorvelContinuo(*Form, *RDprint, devolucao::TQuorvelContinuo::Oskaveli);
}
