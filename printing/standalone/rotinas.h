// The print routines of the standalone invoices, as the print exports call
// them (each with the host's arguments unchanged).
#pragma once
