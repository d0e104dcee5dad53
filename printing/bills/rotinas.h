// The print routines of the duplicatas and boletos, as the print exports call
// them (each with the host's arguments unchanged).
#pragma once
