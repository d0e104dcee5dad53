// The print routines of the return invoices, as the print exports call
// them (each with the host's arguments unchanged).
#pragma once
