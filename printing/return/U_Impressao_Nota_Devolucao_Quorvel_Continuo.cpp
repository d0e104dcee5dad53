#include "printing/kit/selecao.h"
#include "printing/return/U_Devolucao_Moldura.h"
#include "printing/return/rotinas.h"

// Company 4 prints on the Castrelo form, every other on the Bruvena form;
// the call ends as the plant layout's call ends. A company that cannot be
// read is told and prints on the Bruvena form.
void impressao_nota_devolucao_quorvel_continuo(TF_Devolucao_Nota_Saida* Form, prn::TRDprint* RDprint) {
  const rtl::Variant empresa = devolucao::EmpresaDaSelecaoOuAviso(devolucao::Banco(), "/*PRG #7956*/");
  if (!kit::EntregaEmpresa(empresa, {{4, [&] { impressao_nota_devolucao_quorvel_castrelo(Form, RDprint); }}}))
    impressao_nota_devolucao_quorvel_bruvane(Form, RDprint);
}
