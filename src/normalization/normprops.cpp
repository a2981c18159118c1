/*
 * Answers questions about single characters from the shared normalization data, going from a code
 * point to its norm16 value or trie entry and from there to a class, a range test or a trial
 * normalization. Functions without a status parameter keep a local error code and turn a failure
 * to get the data into 0 or false, so their callers can't tell that case from a real answer.
 * Functions with a status pointer return early when it already holds a failure. The closure
 * function also combines case folding with NFKC, and the last function reports where property
 * values can change.
 */
#include "normalization/normprops.h"

#include "normalization/norm2allmodes.h"
#include "properties/ucase.h"
#include "vok/uchar.h"
#include "vok/ustring.h"

U_NAMESPACE_USE

namespace {

// Full case folding (default options) of a string.
UnicodeString foldCase(const UnicodeString &s) {
    const UCaseProps *csp = ucase_getSingleton();
    UnicodeString result;
    for (int32_t i = 0; i < s.length();) {
        UChar32 c = s.char32At(i);
        i += U16_LENGTH(c);
        const UChar *folded;
        // The result has three forms: negative means that c folds to itself, a value above
        // UCASE_MAX_STRING_LENGTH is itself the single folded code point, and anything else is the
        // length of the string that folded points to. The negative case must be tested first.
        int32_t length = ucase_toFullFolding(csp, c, &folded, U_FOLD_CASE_DEFAULT);
        if (length < 0) {
            result.append(c);
        } else if (length > UCASE_MAX_STRING_LENGTH) {
            result.append((UChar32)length);
        } else {
            result.append(folded, length);
        }
    }
    return result;
}

}  // namespace

// Returns 0 without data, which is also the class of ordinary base characters.
U_CAPI uint8_t U_EXPORT2 u_getCombiningClass(UChar32 c) {
    UErrorCode errorCode = U_ZERO_ERROR;
    const Normalizer2Impl *impl = Normalizer2Factory::getNFCImpl(errorCode);
    return U_SUCCESS(errorCode) ? impl->getCC(impl->getNorm16(c)) : 0;
}

U_CAPI uint16_t U_EXPORT2 unorm_getFCD16(UChar32 c) {
    UErrorCode errorCode = U_ZERO_ERROR;
    const Normalizer2Impl *impl = Normalizer2Factory::getNFCImpl(errorCode);
    return U_SUCCESS(errorCode) ? impl->getFCD16(c) : 0;
}

U_CAPI const uint16_t *U_EXPORT2 unorm_getFCDTrieIndex(UChar32 *pFCDHighStart,
                                                       UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return nullptr;
    const Normalizer2Impl *impl = Normalizer2Factory::getNFCImpl(*pErrorCode);
    const UTrie2 *trie = impl != nullptr ? impl->getFCDTrie(*pErrorCode) : nullptr;
    if (trie == nullptr) return nullptr;
    // Written only on success, so after a null return the caller's variable keeps its old value.
    if (pFCDHighStart != nullptr) *pFCDHighStart = trie->highStart;
    return trie->index;
}

U_CAPI UBool U_EXPORT2 unorm_isInertInMode(UChar32 c, UNormalizationMode mode) {
    UErrorCode errorCode = U_ZERO_ERROR;
    const Normalizer2 *n2 = Normalizer2Factory::getInstance(mode, errorCode);
    return U_SUCCESS(errorCode) && n2->isInert(c);
}

U_CAPI UBool U_EXPORT2 unorm_isFullCompositionExclusion(UChar32 c) {
    UErrorCode errorCode = U_ZERO_ERROR;
    const Normalizer2Impl *impl = Normalizer2Factory::getNFCImpl(errorCode);
    if (U_FAILURE(errorCode)) return false;
    uint16_t norm16 = impl->getNorm16(c);
    // The bounds come from the loaded data and form a half-open range: minNoNo itself counts as
    // excluded, minMaybeYes does not.
    return impl->getMinNoNo() <= norm16 && norm16 < impl->getMinMaybeYes();
}

U_CAPI UBool U_EXPORT2 unorm_isCanonSegmentStarter(UChar32 c) {
    UErrorCode errorCode = U_ZERO_ERROR;
    const Normalizer2Impl *impl = Normalizer2Factory::getNFCImpl(errorCode);
    // The order matters: the canonical iteration data is built on demand and must exist before
    // isCanonSegmentStarter reads it.
    return impl != nullptr && impl->ensureCanonIterData(errorCode) && impl->isCanonSegmentStarter(c);
}

U_CAPI UBool U_EXPORT2 unorm_changesWhenNFKCCasefolded(UChar32 c) {
    UErrorCode errorCode = U_ZERO_ERROR;
    const Normalizer2Impl *impl = Normalizer2Factory::getNFKC_CFImpl(errorCode);
    if (U_FAILURE(errorCode)) return false;
    UnicodeString src(c);
    UnicodeString dest;
    {
        // The inner block ends the buffer's life before dest is compared. init() opens dest's
        // memory with getBuffer(), and the string is not usable until that memory is released
        // again.
        ReorderingBuffer buffer(*impl, dest);
        if (buffer.init(5, errorCode)) {
            const UChar *s = src.getBuffer();
            impl->compose(s, s + src.length(), false, true, buffer, errorCode);
        }
    }
    return U_SUCCESS(errorCode) && dest != src;
}

U_CAPI int32_t U_EXPORT2 u_getFC_NFKC_Closure(UChar32 c, UChar *dest, int32_t destCapacity,
                                              UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return 0;
    // A null dest with capacity 0 is allowed, so that a caller can ask for the length alone.
    if (destCapacity < 0 || (dest == nullptr && destCapacity > 0)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    const Normalizer2 *nfkc = Normalizer2Factory::getNFKCInstance(*pErrorCode);
    const Normalizer2Impl *nfkcImpl = Normalizer2Factory::getNFKCImpl(*pErrorCode);
    if (U_FAILURE(*pErrorCode)) return 0;
    const UChar *folded;
    int32_t length = ucase_toFullFolding(ucase_getSingleton(), c, &folded, U_FOLD_CASE_DEFAULT);
    UnicodeString start;
    if (length < 0) {
        // c does not fold here. If NFKC leaves it alone too, folding and normalizing again would
        // give c once more, so the closure is empty and its length is 0.
        uint16_t norm16 = nfkcImpl->getNorm16(c);
        if (nfkcImpl->isCompYesAndZeroCC(norm16) || nfkcImpl->isMaybeOrNonZeroCC(norm16))
            return u_terminateUChars(dest, destCapacity, 0, pErrorCode);  // quick check not No
        start.setTo(c);
    } else if (length > UCASE_MAX_STRING_LENGTH) {
        start.setTo((UChar32)length);
    } else {
        start.setTo(folded, length);
    }
    UnicodeString s1, s2;
    // s1 is NFKC(fold(c)) and s2 is NFKC(fold(s1)); only a difference between them is a closure
    // mapping. For U+2122, which has no folding, s1 is "TM" and s2 is "tm", so the result is "tm"
    // with length 2. When both are equal the result is empty.
    nfkc->normalize(start, s1, *pErrorCode);
    UnicodeString refolded = foldCase(s1);
    nfkc->normalize(refolded, s2, *pErrorCode);
    if (U_FAILURE(*pErrorCode) || s1 == s2) return u_terminateUChars(dest, destCapacity, 0, pErrorCode);
    return s2.extract(dest, destCapacity, *pErrorCode);
}

namespace {

// Bridges the callback form that the data classes call to the C set adder, which arrives as the
// untyped context.
void U_CALLCONV addToAdder(void *context, UChar32 start) {
    const USetAdder *sa = static_cast<const USetAdder *>(context);
    sa->add(sa->set, start);
}

}  // namespace

U_CAPI void U_EXPORT2 unorm_addPropertyStarts(const USetAdder *sa, int32_t source,
                                              UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return;
    if (sa == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    const Normalizer2Impl *impl;
    switch (source) {
    case 8:
    case 11: impl = Normalizer2Factory::getNFCImpl(*pErrorCode); break;
    case 9: impl = Normalizer2Factory::getNFKCImpl(*pErrorCode); break;
    case 10: impl = Normalizer2Factory::getNFKC_CFImpl(*pErrorCode); break;
    default: *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR; return;
    }
    if (U_FAILURE(*pErrorCode)) return;
    if (source == 11) {
        // The const_cast only fits the adder through the void pointer; addToAdder makes it const
        // again.
        impl->addCanonIterPropertyStarts(addToAdder, const_cast<USetAdder *>(sa), *pErrorCode);
    } else {
        impl->addPropertyStarts(addToAdder, const_cast<USetAdder *>(sa));
    }
}
