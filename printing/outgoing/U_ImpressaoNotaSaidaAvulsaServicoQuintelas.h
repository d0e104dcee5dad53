#pragma once

class TF_Nota_Avulsa;
namespace prn {
class TRDprint;
}

// Quintelas' service invoice (ISS), on a continuous form at 20 cpi and eight
// lines per inch: the host's service invoices one after the other, each
// invoice's electronic record set to 'A' once the report was delivered.
void impressao_nota_saida_avulsa_servico_Quintelas(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint);
