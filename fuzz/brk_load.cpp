// Loads arbitrary bytes as compiled break rules and, when they are accepted,
// walks a mixed text (Latin, digits, Thai, Khmer, a supplementary character)
// in every direction, checking that each answer is a position of the text
// that moves the right way. Items with a data header are also swapped to the
// other byte order and back. Seeds: compiled rule items and corrupt variants.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "breaks/rbbidata.h"
#include "data/udataswp.h"
#include "fuzz_check.h"
#include "fuzz_data_files.h"
#include "vok/rbbi.h"
#include "vok/unistr.h"

using namespace vok_48_48_qmx;

namespace {

const UChar kText[] = u"The 2 \u0e20\u0e32\u0e29\u0e32\u0e44\u0e17\u0e22 cats' \U0001F600 \u1780\u17d2\u1798\u17c2\u179a. "
                      u"\u3042\u4e00 x\u0301y\r\n12.5-3!";

void walk(RuleBasedBreakIterator &bi, int32_t length) {
    int32_t last = bi.first(), steps = 0;
    require(last == 0);
    for (int32_t p = bi.next(); p != BreakIterator::DONE; p = bi.next()) {
        require(p > last && p <= length && ++steps <= length);
        last = p;
        int32_t values[8];
        UErrorCode status = U_ZERO_ERROR;
        int32_t n = bi.getRuleStatusVec(values, 8, status);
        require(n >= 0 && (n <= 8 || status == U_BUFFER_OVERFLOW_ERROR));
        bi.getRuleStatus();
    }
    last = bi.last();
    require(last == length);
    steps = 0;
    for (int32_t p = bi.previous(); p != BreakIterator::DONE; p = bi.previous()) {
        require(p < last && p >= 0 && ++steps <= length);
        last = p;
        bi.getRuleStatus();
    }
    for (int32_t i = -1; i <= length + 1; ++i) {
        int32_t f = bi.following(i);
        require(f == BreakIterator::DONE ? i >= length : (f > i || (i < 0 && f == 0)) && f <= length);
        int32_t p = bi.preceding(i);
        require(p == BreakIterator::DONE ? i <= 0
                                         : (p < i || (i > length && p == length) || (i < 0 && p == 0)) && p >= 0);
        bi.isBoundary(i);
        require(bi.current() >= 0 && bi.current() <= length);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > (1 << 20)) return 0;
    // Whole items: the rules start after the data header, as the loader reads them.
    ItemBody body(data, size);

    UErrorCode status = U_ZERO_ERROR;
    RuleBasedBreakIterator bi((const uint8_t *)body.aligned.data(), (uint32_t)body.length, status);
    uint32_t ruleLength = 0;
    require(U_FAILURE(status) == (bi.getBinaryRules(ruleLength) == nullptr));
    if (U_SUCCESS(status)) {
        require(ruleLength <= (uint32_t)body.length);
        UnicodeString text(kText);
        const int32_t length = text.length();
        for (int32_t type = UBRK_CHARACTER; type <= UBRK_TITLE; ++type) {
            bi.setBreakType(type);
            bi.setText(text);
            walk(bi, length);
        }
        bi.getRules();
    }

    if (body.headerSize > 0) {
        // To the other byte order and back: the sizes agree, nothing is read or
        // written outside the item.
        status = U_ZERO_ERROR;
        UDataSwapper *there = udata_openSwapper(U_IS_BIG_ENDIAN, U_CHARSET_FAMILY, !U_IS_BIG_ENDIAN,
                                                U_CHARSET_FAMILY, &status);
        UDataSwapper *back = udata_openSwapper(!U_IS_BIG_ENDIAN, U_CHARSET_FAMILY, U_IS_BIG_ENDIAN,
                                               U_CHARSET_FAMILY, &status);
        std::vector<uint32_t> whole((size + 3) / 4), other(whole.size()), again(whole.size());
        memcpy(whole.data(), data, size);
        int32_t n = ubrk_swap(there, whole.data(), (int32_t)size, other.data(), &status);
        require(U_FAILURE(status) || (n > 0 && n <= (int32_t)size));
        if (U_SUCCESS(status)) {
            require(ubrk_swap(back, other.data(), -1, nullptr, &status) == n);
            require(ubrk_swap(back, other.data(), n, again.data(), &status) == n);
        }
        udata_closeSwapper(there);
        udata_closeSwapper(back);
    }
    return 0;
}
