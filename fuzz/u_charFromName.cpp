// Looks arbitrary text up as a character name with every choice; a name that
// is found must name its code point again (letter case aside).
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "vok/uchar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 256) return 0;
    std::string name(reinterpret_cast<const char *>(data), size);
    name = name.substr(0, name.find('\0'));
    for (int32_t choice = 0; choice <= 4; ++choice) {
        UErrorCode status = U_ZERO_ERROR;
        UChar32 c = u_charFromName((UCharNameSelector)choice, name.c_str(), &status);
        if (U_FAILURE(status) || name[0] == '<') continue;
        char buffer[256];
        int32_t length = u_charName(c, (UCharNameSelector)choice, buffer, sizeof(buffer), &status);
        if (U_FAILURE(status) || length != (int32_t)name.size() || strncasecmp(buffer, name.c_str(), length) != 0) {
            abort();
        }
    }
    return 0;
}
