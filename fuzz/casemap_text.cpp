// Case mapping of arbitrary text. The first byte chooses the locale and the
// folding option; the rest is mapped as UTF-8 through a case mapper and, two
// bytes a unit, as UTF-16. Preflighting gives the length that filling gives,
// no capacity is written past, mapping in place gives what mapping into
// another buffer gives, a string compares equal to its folding, and
// comparisons of the two halves are antisymmetric.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "fuzz_check.h"
#include "vok/uchar.h"
#include "vok/ucasemap.h"
#include "vok/ustring.h"

namespace {

const char *const kLocales[] = {"", "tr", "lt", "nl"};

typedef int32_t UTF8Fn(const UCaseMapper *, char *, int32_t, const char *, int32_t, UErrorCode *);

void checkUTF8(const UCaseMapper *csm, UTF8Fn *fn, const char *src, int32_t length) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t needed = fn(csm, nullptr, 0, src, length, &status);
    require(status == U_BUFFER_OVERFLOW_ERROR || (needed == 0 && status == U_STRING_NOT_TERMINATED_WARNING));
    for (int32_t capacity : {needed / 2, needed, needed + 1}) {
        std::vector<char> dest(size_t(capacity) + 1, '\x5a');
        status = U_ZERO_ERROR;
        require(fn(csm, dest.data(), capacity, src, length, &status) == needed);
        require(dest[size_t(capacity)] == '\x5a');
        require(capacity < needed ? status == U_BUFFER_OVERFLOW_ERROR : U_SUCCESS(status));
    }
}

typedef int32_t UTF16Fn(UChar *, int32_t, const UChar *, int32_t, const char *, uint32_t, UErrorCode *);

int32_t lower(UChar *d, int32_t c, const UChar *s, int32_t n, const char *loc, uint32_t, UErrorCode *e) {
    return u_strToLower(d, c, s, n, loc, e);
}
int32_t upper(UChar *d, int32_t c, const UChar *s, int32_t n, const char *loc, uint32_t, UErrorCode *e) {
    return u_strToUpper(d, c, s, n, loc, e);
}
int32_t fold(UChar *d, int32_t c, const UChar *s, int32_t n, const char *, uint32_t options, UErrorCode *e) {
    return u_strFoldCase(d, c, s, n, options, e);
}

// The units of v; never NULL, since a NULL source is an argument error.
const UChar *unitsOf(const std::vector<UChar> &v) { return v.empty() ? u"" : v.data(); }

std::vector<UChar> checkUTF16(UTF16Fn *fn, const std::vector<UChar> &src, const char *locale, uint32_t options) {
    int32_t length = int32_t(src.size());
    UErrorCode status = U_ZERO_ERROR;
    int32_t needed = fn(nullptr, 0, unitsOf(src), length, locale, options, &status);
    std::vector<UChar> out(size_t(needed) + 1, 0x5a5a);
    status = U_ZERO_ERROR;
    require(fn(out.data(), needed, unitsOf(src), length, locale, options, &status) == needed);
    require(U_SUCCESS(status) && out[size_t(needed)] == 0x5a5a);
    out.resize(size_t(needed));
    // In place: the source at the start of a buffer large enough for the result.
    std::vector<UChar> inPlace(src);
    inPlace.resize(size_t(needed > length ? needed : length) + 1);
    status = U_ZERO_ERROR;
    require(fn(inPlace.data(), int32_t(inPlace.size()), inPlace.data(), length, locale, options, &status) == needed);
    require(U_SUCCESS(status) && memcmp(inPlace.data(), out.data(), size_t(needed) * sizeof(UChar)) == 0);
    return out;
}

int sign(int32_t x) { return (x > 0) - (x < 0); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > 4096) return 0;
    const char *locale = kLocales[data[0] & 3];
    uint32_t options = (data[0] & 4) ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT;
    const char *text = reinterpret_cast<const char *>(data + 1);
    int32_t textLength = int32_t(size - 1);

    UErrorCode status = U_ZERO_ERROR;
    UCaseMapper *csm = ucasemap_open(locale, options, &status);
    require(U_SUCCESS(status));
    checkUTF8(csm, ucasemap_utf8ToLower, text, textLength);
    checkUTF8(csm, ucasemap_utf8ToUpper, text, textLength);
    checkUTF8(csm, ucasemap_utf8FoldCase, text, textLength);
    ucasemap_close(csm);

    std::vector<UChar> units(size_t(textLength / 2));
    for (size_t i = 0; i < units.size(); ++i) units[i] = UChar(data[1 + 2 * i] | (data[2 + 2 * i] << 8));
    checkUTF16(lower, units, locale, options);
    checkUTF16(upper, units, locale, options);
    std::vector<UChar> folded = checkUTF16(fold, units, locale, options);
    int32_t n = int32_t(units.size());
    status = U_ZERO_ERROR;
    require(u_strCaseCompare(unitsOf(units), n, unitsOf(folded), int32_t(folded.size()), options, &status) == 0);
    int32_t half = n / 2;
    for (uint32_t order : {0u, uint32_t(U_COMPARE_CODE_POINT_ORDER)}) {
        int32_t ab = u_strCaseCompare(unitsOf(units), half, unitsOf(units) + half, n - half, options | order, &status);
        int32_t ba = u_strCaseCompare(unitsOf(units) + half, n - half, unitsOf(units), half, options | order, &status);
        require(sign(ab) == -sign(ba));
    }
    return 0;
}
