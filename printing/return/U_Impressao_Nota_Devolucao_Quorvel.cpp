#include "printing/kit/selecao.h"
#include "printing/return/U_Devolucao_Moldura.h"
#include "printing/return/U_Devolucao_Quorvel.h"
#include "printing/return/rotinas.h"

// Company 4 prints on the Castrelo form, 5 on the Bruvena form, any other on
// the Quorvel form.
void impressao_nota_devolucao_quorvel(TF_Devolucao_Nota_Saida* Form, prn::TRDprint* RDprint) {
  kit::DespachoPorEmpresa(devolucao::EmpresaDaSelecao(devolucao::Banco()),
                          {{4, [&] { impressao_nota_devolucao_quorvel_castrelo(Form, RDprint); }},
                           {5, [&] { impressao_nota_devolucao_quorvel_bruvane(Form, RDprint); }}});
  devolucao::ImprimeQuorvel(*Form, *RDprint, devolucao::TQuorvel::Quorvel);
}
