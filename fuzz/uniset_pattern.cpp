// Parses arbitrary text as a set pattern with every option combination:
// parsing must fail cleanly or give a set whose generated pattern parses
// back to the same set.
#include <cstdlib>
#include <vector>

#include "vok/uniset.h"

U_NAMESPACE_USE

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const uint32_t options = data[0] & 7;
    std::vector<UChar> units((size - 1) / 2);
    for (size_t i = 0; i < units.size(); ++i) {
        units[i] = (UChar)(data[1 + 2 * i] | (data[2 + 2 * i] << 8));
    }
    const UnicodeString pattern(units.data(), (int32_t)units.size());
    UErrorCode ec = U_ZERO_ERROR;
    ParsePosition pos(0);
    UnicodeSet set;
    set.applyPattern(pattern, pos, options, nullptr, ec);
    if (U_FAILURE(ec)) {
        return 0;
    }
    if (pos.getIndex() > pattern.length()) {
        std::abort();
    }
    UnicodeString regenerated;
    UnicodeSet plain;
    plain.addAll(set);  // without the cached pattern, so that it is generated
    plain.toPattern(regenerated, true);
    UnicodeSet reparsed(regenerated, 0, nullptr, ec);
    if (U_FAILURE(ec) || !(reparsed == plain)) {
        std::abort();
    }
    set.freeze();
    (void)set.span(units.data(), (int32_t)units.size(), USET_SPAN_CONTAINED);
    (void)set.spanBack(units.data(), (int32_t)units.size(), USET_SPAN_NOT_CONTAINED);
    return 0;
}
