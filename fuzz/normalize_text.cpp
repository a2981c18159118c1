// Normalizes arbitrary UTF-16 (lone surrogates included) with the built-in
// normalizers and checks what holds for every text: each result is normalized
// and normalizes to itself, the forms agree with each other (NFC of NFD is
// NFC, NFD of NFC is NFD, likewise for the compatibility forms), the quick
// checks never deny a normalized text, and normalizing a text in two parts
// gives what normalizing it whole gives.
#include <stddef.h>
#include <stdint.h>

#include <initializer_list>

#include "fuzz_check.h"
#include "vok/normalizer2.h"
#include "vok/unistr.h"
#include "vok/utf16.h"

U_NAMESPACE_USE

namespace {

UnicodeString normalized(const Normalizer2 *n2, const UnicodeString &s) {
    UErrorCode status = U_ZERO_ERROR;
    UnicodeString result;
    n2->normalize(s, result, status);
    require(U_SUCCESS(status));
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 4096) {
        return 0;
    }
    UErrorCode status = U_ZERO_ERROR;
    const Normalizer2 *nfc = Normalizer2::getInstance(nullptr, "nfc", UNORM2_COMPOSE, status);
    const Normalizer2 *nfd = Normalizer2::getInstance(nullptr, "nfc", UNORM2_DECOMPOSE, status);
    const Normalizer2 *nfkc = Normalizer2::getInstance(nullptr, "nfkc", UNORM2_COMPOSE, status);
    const Normalizer2 *nfkd = Normalizer2::getInstance(nullptr, "nfkc", UNORM2_DECOMPOSE, status);
    const Normalizer2 *nfkcCf = Normalizer2::getInstance(nullptr, "nfkc_cf", UNORM2_COMPOSE, status);
    require(U_SUCCESS(status));
    UnicodeString text;
    for (size_t i = 0; i + 1 < size; i += 2) {
        text.append((UChar)(data[i] | (data[i + 1] << 8)));
    }

    // Case folding removes default ignorables, which may join a lone lead and
    // a lone trail surrogate into a pair that normalizes further: its
    // results are checked on well-formed text only.
    bool wellFormed = true;
    for (int32_t i = 0; i < text.length(); ++i) {
        if (U16_IS_LEAD(text[i]) && i + 1 < text.length() && U16_IS_TRAIL(text[i + 1])) {
            ++i;
        } else if (U16_IS_SURROGATE(text[i])) {
            wellFormed = false;
        }
    }
    for (const Normalizer2 *n2 : {nfc, nfd, nfkc, nfkd, nfkcCf}) {
        if (n2 == nfkcCf && !wellFormed) {
            continue;
        }
        const UnicodeString result = normalized(n2, text);
        require(n2->isNormalized(result, status) && U_SUCCESS(status));
        require(n2->quickCheck(result, status) != UNORM_NO);
        require(normalized(n2, result) == result);
        const int32_t span = n2->spanQuickCheckYes(text, status);
        require(U_SUCCESS(status) && 0 <= span && span <= text.length());
        require(n2->isNormalized(UnicodeString(text, 0, span), status));

        // In two parts (not within a surrogate pair): the first normalized,
        // then the second normalized onto it.
        int32_t split = text.length() == 0 ? 0 : (int32_t)(data[0] % (text.length() + 1));
        if (split > 0 && split < text.length() && U16_IS_LEAD(text[split - 1]) &&
            U16_IS_TRAIL(text[split])) {
            ++split;
        }
        UnicodeString first = normalized(n2, UnicodeString(text, 0, split));
        n2->normalizeSecondAndAppend(first, UnicodeString(text, split), status);
        require(U_SUCCESS(status) && first == result);
    }
    require(normalized(nfc, normalized(nfd, text)) == normalized(nfc, text));
    require(normalized(nfd, normalized(nfc, text)) == normalized(nfd, text));
    require(normalized(nfkc, normalized(nfkd, text)) == normalized(nfkc, text));
    require(normalized(nfkd, normalized(nfkc, text)) == normalized(nfkd, text));
    require(normalized(nfkd, normalized(nfd, text)) == normalized(nfkd, text));
    return 0;
}
