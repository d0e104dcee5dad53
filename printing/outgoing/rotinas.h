// The print routines of the outgoing invoices, as the print exports call
// them (each with the host's arguments unchanged).
#pragma once

#include "printing/outgoing/U_Impressao_Nota_Saida_Drusenval.h"
#include "printing/outgoing/U_Impressao_Nota_Saida_Hestowin.h"
#include "printing/outgoing/U_Impressao_Nota_Saida_HestowinNorte.h"
#include "printing/outgoing/U_ImpressaoNotaSaidaAvulsaServicoQuintelas.h"
#include "printing/outgoing/U_ImpressaoNotaSaidaLudovenaNovo.h"
#include "printing/outgoing/U_Impressao_Nota_Saida_Ludovena.h"
#include "printing/outgoing/U_Impressao_Nota_Saida_Marvique.h"
#include "printing/outgoing/U_Impressao_Nota_Saida_Pendax.h"
#include "printing/outgoing/U_Impressao_Nota_Saida_PendaxGi.h"
#include "printing/outgoing/U_Impressao_Nota_Saida_Pendax_Quimica.h"
#include "printing/outgoing/U_Impressao_Nota_Saida_Quorvel.h"
#include "printing/outgoing/U_Impressao_Nota_Saida_Ulmacenta.h"
#include "printing/outgoing/U_Impressao_Nota_Saida_Varnholt.h"
#include "printing/outgoing/U_Impressao_Nota_Saida_Tirolanz.h"
#include "printing/outgoing/U_Impressao_Nota_Saida_Ostravene.h"
#include "printing/outgoing/U_Impressao_Nota_Saida_Kelvorin.h"
#include "printing/outgoing/U_Impressao_Nota_Saida_Caspelune.h"
#include "printing/outgoing/U_Impressao_Nota_Saida_Mervaso.h"
