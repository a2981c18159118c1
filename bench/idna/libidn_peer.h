// libidn's IDNA2003 conversion behind a plain function, in its own file:
// libidn's idna.h and libidn2's idn2.h cannot be included together.
#ifndef VOK_BENCH_IDNA_LIBIDN_PEER_H
#define VOK_BENCH_IDNA_LIBIDN_PEER_H

/* idna_to_ascii_8z of name into a buffer freed by the function (true on success). */
bool libidnToASCII(const char *name);

#endif
