// Reference decoding for span tests: texts are split into characters by
// plain rules written here, independently of the library's macros.
#ifndef VOK_TESTS_SETS_SPAN_REFERENCE_H
#define VOK_TESTS_SETS_SPAN_REFERENCE_H

#include <string>
#include <vector>

#include "vok/utypes.h"

namespace span_reference {

/* One decoded character of the reference: its extent and its code point. */
struct Unit {
    int32_t start, limit;
    UChar32 c;
};

inline std::vector<Unit> decodeUTF16(const std::u16string &s) {
    std::vector<Unit> units;
    for (int32_t i = 0; i < (int32_t)s.size();) {
        const UChar32 u = s[i];
        if (u >= 0xd800 && u <= 0xdbff && i + 1 < (int32_t)s.size() && s[i + 1] >= 0xdc00 &&
            s[i + 1] <= 0xdfff) {
            units.push_back({i, i + 2, 0x10000 + ((u - 0xd800) << 10) + (s[i + 1] - 0xdc00)});
            i += 2;
        } else {
            units.push_back({i, i + 1, u});
            ++i;
        }
    }
    return units;
}

/* A well-formed sequence is one character; any other byte is U+FFFD alone. */
inline std::vector<Unit> decodeUTF8(const std::string &s) {
    std::vector<Unit> units;
    const int32_t n = (int32_t)s.size();
    for (int32_t i = 0; i < n;) {
        const uint8_t b = (uint8_t)s[i];
        int32_t trail = b < 0x80 ? 0 : b >= 0xc2 && b <= 0xdf ? 1 : b >= 0xe0 && b <= 0xef ? 2
                                   : b >= 0xf0 && b <= 0xf4 ? 3 : -1;
        UChar32 c = trail == 0 ? b : trail == 1 ? b & 0x1f : trail == 2 ? b & 0xf : b & 7;
        bool ok = trail >= 0 && i + trail < n;
        for (int32_t k = 1; ok && k <= trail; ++k) {
            const uint8_t t = (uint8_t)s[i + k];
            ok = (t & 0xc0) == 0x80;
            c = (c << 6) | (t & 0x3f);
        }
        static const UChar32 kMin[4] = {0, 0x80, 0x800, 0x10000};
        ok = ok && c >= kMin[trail < 0 ? 0 : trail] && c <= 0x10ffff && !(c >= 0xd800 && c <= 0xdfff);
        if (ok) {
            units.push_back({i, i + trail + 1, c});
            i += trail + 1;
        } else {
            units.push_back({i, i + 1, 0xfffd});
            ++i;
        }
    }
    return units;
}

inline void appendUTF8(std::string &s, UChar32 c) {
    if (c < 0x80) {
        s += (char)c;
    } else if (c < 0x800) {
        s += (char)(0xc0 | (c >> 6));
        s += (char)(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        s += (char)(0xe0 | (c >> 12));
        s += (char)(0x80 | ((c >> 6) & 0x3f));
        s += (char)(0x80 | (c & 0x3f));
    } else {
        s += (char)(0xf0 | (c >> 18));
        s += (char)(0x80 | ((c >> 12) & 0x3f));
        s += (char)(0x80 | ((c >> 6) & 0x3f));
        s += (char)(0x80 | (c & 0x3f));
    }
}

inline void appendUTF16(std::u16string &s, UChar32 c) {
    if (c < 0x10000) {
        s += (char16_t)c;  // lone surrogates stay unpaired or pair up by chance
    } else {
        s += (char16_t)(0xd7c0 + (c >> 10));
        s += (char16_t)(0xdc00 | (c & 0x3ff));
    }
}

}  // namespace span_reference

#endif
