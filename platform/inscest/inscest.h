/* State-registration (inscrição estadual) check library, libDllInscE32.so.
 * Stand-alone C ABI: the system loads it at run time with dlopen and looks up
 * ConsisteInscricaoEstadual with dlsym. */
#ifndef QUELM_INSCEST_H
#define QUELM_INSCEST_H

#ifdef __cplusplus
extern "C" {
#endif

/* Results of ConsisteInscricaoEstadual. */
#define IE_VALIDA 0          /* the check digits (and length, prefix, range) agree */
#define IE_INVALIDA 1        /* wrong digits, length, prefix or range; characters other
                                than digits and separators; empty or null text */
#define IE_UF_DESCONHECIDA 2 /* the state abbreviation is none of the 27 (or null) */

/* Checks `inscricao` (8-bit, zero-terminated) for the state `uf` ("SP", "mg";
 * surrounding blanks are ignored). Dots, dashes, slashes, commas and blanks in
 * the registration are ignored; the letter P is accepted only in front of an SP
 * rural-producer registration. "ISENTO" is not special here: it is invalid. */
int ConsisteInscricaoEstadual(const char* inscricao, const char* uf);

typedef int (*TConsisteInscricaoEstadual)(const char* inscricao, const char* uf);

#ifdef __cplusplus
}
#endif

#endif
