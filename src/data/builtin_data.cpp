// The one symbol the library imports from the data library.

#include "data/builtin_data.h"

#include <stdint.h>

extern "C" const uint8_t vokdt_48_qmx48_dat[];

const void *udata_builtinPackage() { return vokdt_48_qmx48_dat; }
