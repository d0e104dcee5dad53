// Sanitary certificates on the Hestowin pre-printed form (Hestowin plants and
// HestowinNorte), and the parts of it that other layouts on the same form use.
#pragma once

class TF_Rel_Nota_Avulsa_Certificado_Inspecao;
namespace sanitario {
class TCertificado;
struct TColunasItem;
}  // namespace sanitario

void impressao_certificado_sanitario_hestowin(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form);
void impressao_certificado_sanitario_hestowinnorte(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form);

namespace sanitario {

// The sender and shipper of a Hestowin document, from the first row: its
// REMETENTE and EMBARCADOR, except for the sender "ZERBALO", which stands for
// the legal name of company 3 and the shipper "FRIGORIFICO HESTOWIN LTDA".
void RemetenteEmbarcadorHestowin(TCertificado& c);
// The page frame of the Hestowin certificate form (lines 24 to 34).
void ImprimeMolduraHestowin(TCertificado& c);
// Item columns of the form's body (lines 11 to 22).
const TColunasItem& ColunasItemHestowin();

}  // namespace sanitario
