#include "platform/rtl/sysutils.h"
#include "platform/ui/forms.h"
#include "printing/kit/selecao.h"
#include "printing/return/U_Devolucao_Moldura.h"
#include "printing/return/rotinas.h"

// Company 4 prints on the Castrelo form, every other on the Bruvena form;
// the call ends as the plant layout's call ends. A company that cannot be
// read is told and prints on the Bruvena form.
void impressao_nota_devolucao_quorvel_continuo(TF_Devolucao_Nota_Saida* Form, prn::TRDprint* RDprint) {
  rtl::Variant empresa;
  try {
    empresa = devolucao::EmpresaDaSelecao(devolucao::Banco(), "/*PRG #7956*/");
  } catch (const rtl::EAbort&) {
    throw;
  } catch (const rtl::Exception&) {
    ui::Application->MessageBox("Nota Fiscal não encontrada para impressão.", ".:: Advertência ::.",
                                ui::MB_OK | ui::MB_ICONWARNING);
  }
  if (!kit::EntregaEmpresa(empresa, {{4, [&] { impressao_nota_devolucao_quorvel_castrelo(Form, RDprint); }}}))
    impressao_nota_devolucao_quorvel_bruvane(Form, RDprint);
}
