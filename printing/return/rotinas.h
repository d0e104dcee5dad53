// The print routines of the return invoices, as the print exports call
// them (each with the host's arguments unchanged).
#pragma once

class TF_Devolucao_Nota_Saida;
namespace prn {
class TRDprint;
}

// Pendax group (company 6 is handed to Pendax Quimica, which has no export).
void impressao_nota_devolucao_pendax(TF_Devolucao_Nota_Saida* Form, prn::TRDprint* RDprint);
void impressao_nota_devolucao_pendax_quimica(TF_Devolucao_Nota_Saida* Form, prn::TRDprint* RDprint);
void impressao_nota_devolucao_pendaxgi(TF_Devolucao_Nota_Saida* Form, prn::TRDprint* RDprint);
// Quorvel group: the plants, the dispatchers and the single-sheet forms.
void impressao_nota_devolucao_quorvel_castrelo(TF_Devolucao_Nota_Saida* Form, prn::TRDprint* RDprint);
void impressao_nota_devolucao_quorvel_bruvane(TF_Devolucao_Nota_Saida* Form, prn::TRDprint* RDprint);
void impressao_nota_devolucao_quorvel(TF_Devolucao_Nota_Saida* Form, prn::TRDprint* RDprint);
void impressao_nota_devolucao_quorvel_continuo(TF_Devolucao_Nota_Saida* Form, prn::TRDprint* RDprint);
void ImpressaoNotaDevolucaoUlmacenta(TF_Devolucao_Nota_Saida* Form, prn::TRDprint* RDprint);
void impressao_nota_devolucao_drusenval(TF_Devolucao_Nota_Saida* Form, prn::TRDprint* RDprint);
void ImpressaoNotaDevolucaoPelvo(TF_Devolucao_Nota_Saida* Form, prn::TRDprint* RDprint);
// Quorvel continuous forms (companies 4 and 5 are handed to the plants).
void impressao_nota_devolucao_quorvel_novalgo(TF_Devolucao_Nota_Saida* Form, prn::TRDprint* RDprint);
void impressao_nota_devolucao_quorvel_oskaveli(TF_Devolucao_Nota_Saida* Form, prn::TRDprint* RDprint);
// Hestowin design.
void impressao_nota_devolucao_hestowinnorte(TF_Devolucao_Nota_Saida* Form, prn::TRDprint* RDprint);
void impressao_nota_devolucao_mervaso(TF_Devolucao_Nota_Saida* Form, prn::TRDprint* RDprint);
// Ludovena, old and new forms.
void impressao_nota_devolucao_ludovena(TF_Devolucao_Nota_Saida* Form, prn::TRDprint* RDprint);
void ImpressaoNotaDevolucaoLudovenaNovo(TF_Devolucao_Nota_Saida* Form, prn::TRDprint* RDprint);
// Single forms.
void impressao_nota_devolucao_kelvorine(TF_Devolucao_Nota_Saida* Form, prn::TRDprint* RDprint);
void impressao_nota_devolucao_marvique(TF_Devolucao_Nota_Saida* Form, prn::TRDprint* RDprint);
void impressao_nota_devolucao_caspelune(TF_Devolucao_Nota_Saida* Form, prn::TRDprint* RDprint);
// Varnholt design: Varnholt and Tirolanz.
void impressao_nota_devolucao_varnholt(TF_Devolucao_Nota_Saida* Form, prn::TRDprint* RDprint);
void impressao_nota_devolucao_tirolanz(TF_Devolucao_Nota_Saida* Form, prn::TRDprint* RDprint);
