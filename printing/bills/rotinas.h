// The print routines of the duplicatas and boletos, as the print exports call
// them (each with the host's arguments unchanged).
#pragma once

#include "printing/bills/U_Duplicata_Texto.h"
#include "printing/bills/U_Impressao_Duplicata_Caspelune.h"
#include "printing/bills/U_Impressao_Duplicata_Ludovena.h"
#include "printing/bills/U_Imprime_Boletos.h"
