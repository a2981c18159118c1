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
    for (UCharNameSelector choice : {U_NAME_MODERN, U_NAME_UNICODE_1, U_NAME_EXTENDED, U_NAME_ALIAS}) {
        UErrorCode status = U_ZERO_ERROR;
        UChar32 c = u_charFromName(choice, name.c_str(), &status);
        if (U_FAILURE(status) || name[0] == '<') continue;
        char buffer[256];
        int32_t length = u_charName(c, choice, buffer, sizeof(buffer), &status);
        if (U_FAILURE(status) || length != (int32_t)name.size() || strncasecmp(buffer, name.c_str(), length) != 0) {
            abort();
        }
    }
    return 0;
}
