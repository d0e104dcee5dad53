// The return forms of the Hestowin design: HestowinNorte and Mervaso. One
// page per return with no item limit, the entry invoice's ICMS credit rows,
// and the company's next number drawn for a return that has none stored
// when the forms are not controlled ("controla_formulario" 0).
#pragma once

class TF_Devolucao_Nota_Saida;
namespace prn {
class TRDprint;
}

namespace devolucao {

enum class THestowin { HestowinNorte, Mervaso, Quantidade };

void ImprimeHestowin(TF_Devolucao_Nota_Saida& form, prn::TRDprint& report, THestowin variante);

}  // namespace devolucao
