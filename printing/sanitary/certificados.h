// The print routines of the sanitary certificates and transit guides, as the
// print exports call them (each with the host's argument unchanged).
#pragma once

#include "printing/sanitary/U_Impressao_Certificado_Avulso_Altrevo.h"
#include "printing/sanitary/U_Impressao_Certificado_Avulso_Hestowin.h"
#include "printing/sanitary/U_Impressao_Certificado_Avulso_Quorvel.h"
#include "printing/sanitary/U_Impressao_Certificado_Avulso_Saltrevo.h"
