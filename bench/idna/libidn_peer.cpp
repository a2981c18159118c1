// libidn's IDNA2003 conversion for the IDNA benchmark.
#include "libidn_peer.h"

#include <idna.h>
#include <stdlib.h>

bool libidnToASCII(const char *name) {
    char *out = nullptr;
    bool ok = idna_to_ascii_8z(name, &out, 0) == IDNA_SUCCESS;
    free(out);
    return ok;
}
