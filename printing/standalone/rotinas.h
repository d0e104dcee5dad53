// The print routines of the standalone invoices, as the print exports call
// them (each with the host's arguments unchanged).
#pragma once

#include "printing/standalone/U_Impressao_Nota_Avulsa_Pendax.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_PendaxGi.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Pendax_Quimica.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Hestowin.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_HestowinNorte.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Saltrevo.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Mervaso.h"
