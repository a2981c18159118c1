// Fuzzes u_unescape and u_unescapeAt with arbitrary bytes: preflighting,
// a short buffer and an exact buffer must agree, and nothing may be written
// past the capacity.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "vok/ustring.h"

namespace {

UChar U_CALLCONV byteAt(int32_t offset, void *context) {
    return (UChar)((const uint8_t *)context)[offset];
}

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 4096) {
        return 0;
    }
    std::vector<char> src(data, data + size);
    src.push_back(0); // u_unescape reads up to the first NUL

    int32_t length = u_unescape(src.data(), nullptr, 0);
    check(length >= 0);

    // Exact buffer plus a guard unit that must stay untouched.
    const UChar guard = 0xFDD0;
    std::vector<UChar> exact((size_t)length + 1, guard);
    check(u_unescape(src.data(), exact.data(), length) == length);
    check(exact[(size_t)length] == guard);

    std::vector<UChar> terminated((size_t)length + 1, guard);
    check(u_unescape(src.data(), terminated.data(), length + 1) == length);
    check(terminated[(size_t)length] == 0);
    check(std::memcmp(exact.data(), terminated.data(), (size_t)length * sizeof(UChar)) == 0);

    if (length > 1) {
        int32_t capacity = length / 2;
        std::vector<UChar> shorter((size_t)capacity + 1, guard);
        check(u_unescape(src.data(), shorter.data(), capacity) == length);
        check(shorter[(size_t)capacity] == guard);
    }

    // One escape at every offset of the raw bytes (NULs included).
    for (int32_t offset = 0; offset < (int32_t)size; ++offset) {
        int32_t pos = offset;
        UChar32 c = u_unescapeAt(byteAt, &pos, (int32_t)size, (void *)data);
        if (c == (UChar32)0xFFFFFFFF) {
            check(pos == offset);
        } else {
            check(pos > offset && pos <= (int32_t)size);
            check(c >= 0 && c <= 0x10FFFF);
        }
    }
    return 0;
}
