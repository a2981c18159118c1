// Compiles arbitrary UTF-8 text as break rules through ubrk_openRules: it
// must fail cleanly or give an iterator whose boundaries over a sample text
// go strictly forwards with next() and strictly backwards with previous(),
// and whose random access stays inside the text. (Rules whose directions
// disagree may give following() and preceding() answers that differ from
// next(), so only their range is checked.)
#include <string.h>

#include <vector>

#include "fuzz_check.h"
#include "vok/ubrk.h"
#include "vok/ustrtrns.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Rule texts grow the compiler's work quadratically with the number of
    // rules; the shipped rule texts are a few kilobytes.
    if (size > 8192) {
        return 0;
    }
    std::vector<UChar> rules(size + 1);
    int32_t length = 0;
    UErrorCode ec = U_ZERO_ERROR;
    u_strFromUTF8WithSub(rules.data(), (int32_t)rules.size(), &length, (const char *)data,
                         (int32_t)size, 0xfffd, nullptr, &ec);
    if (U_FAILURE(ec)) {
        return 0;
    }
    static const UChar text[] = u"The 12.5% \"quick\" (brown) fox\u2014can't\r\njump!\u0e01\u0e32 \u4e00\u3042? Ok.";
    const int32_t textLength = (int32_t)(sizeof(text) / sizeof(text[0])) - 1;
    UParseError pe;
    UBreakIterator *bi = ubrk_openRules(rules.data(), length, text, textLength, &pe, &ec);
    if (U_FAILURE(ec)) {
        require(bi == nullptr);
        return 0;
    }
    require(bi != nullptr);
    std::vector<int32_t> forward;
    for (int32_t p = ubrk_first(bi); p != UBRK_DONE; p = ubrk_next(bi)) {
        require(forward.empty() || p > forward.back());
        require(p <= textLength);
        forward.push_back(p);
    }
    int32_t last = textLength + 1;
    for (int32_t p = ubrk_last(bi); p != UBRK_DONE; p = ubrk_previous(bi)) {
        require(p < last && p >= 0);
        last = p;
    }
    for (int32_t i = 0; i <= textLength; ++i) {
        const int32_t f = ubrk_following(bi, i);
        require(f == UBRK_DONE || (f >= 0 && f <= textLength));
        const int32_t p = ubrk_preceding(bi, i);
        require(p == UBRK_DONE || (p >= 0 && p <= textLength));
        (void)ubrk_isBoundary(bi, i);
        (void)ubrk_getRuleStatus(bi);
    }
    ubrk_close(bi);
    return 0;
}
