#pragma once

class TF_Nota_Avulsa;
namespace prn {
class TRDprint;
}

// The Pelvo plant's form; a selection of company 3 goes to the Ombrix form.
void ImpressaoNotaAvulsaPelvo(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint);
