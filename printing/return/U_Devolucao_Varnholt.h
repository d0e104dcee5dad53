// The return forms of the Varnholt design: Varnholt (72 x 83, 11 rows a
// sheet, the ICMS observations of the returned products and a stub) and
// Tirolanz (96 x 175, 15 rows a sheet, always in the preview). The entry
// invoice's own number, the carry at every full sheet with the real sheet
// count, and the return marked printed with it once delivered.
#pragma once

class TF_Devolucao_Nota_Saida;
namespace prn {
class TRDprint;
}

namespace devolucao {

enum class TVarnholt { Varnholt, Tirolanz, Quantidade };

void ImprimeVarnholt(TF_Devolucao_Nota_Saida& form, prn::TRDprint& report, TVarnholt variante);

}  // namespace devolucao
