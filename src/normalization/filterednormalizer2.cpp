// FilteredNormalizer2: applies a normalizer only to the characters of a set;
// text outside the set passes unchanged.
#include "vok/normalizer2.h"

U_NAMESPACE_BEGIN

namespace {

// End of the span of s from start under the condition (start when s is unreadable).
int32_t spanFrom(const UnicodeSet &set, const UnicodeString &s, int32_t start,
                 USetSpanCondition condition) {
    const UChar *p = s.getBuffer();
    if (p == nullptr) return start;
    return start + set.span(p + start, s.length() - start, condition);
}

UnicodeString between(const UnicodeString &s, int32_t start, int32_t limit) {
    return s.tempSubString(start, limit - start);
}

// A string the checks can read: not bogus.
UBool isCheckable(const UnicodeString &s, UErrorCode &errorCode) {
    if (U_FAILURE(errorCode)) return false;
    if (s.isBogus()) {
        errorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return false;
    }
    return true;
}

// Calls check(start, limit) for each span of s in the set, in order, as long
// as it returns true.
template <typename Check>
void forEachSpanInSet(const UnicodeSet &set, const UnicodeString &s, Check check) {
    USetSpanCondition spanCondition = USET_SPAN_SIMPLE;
    for (int32_t prevSpanLimit = 0; prevSpanLimit < s.length();) {
        int32_t spanLimit = spanFrom(set, s, prevSpanLimit, spanCondition);
        if (spanCondition == USET_SPAN_NOT_CONTAINED) {
            spanCondition = USET_SPAN_SIMPLE;
        } else {
            if (!check(prevSpanLimit, spanLimit)) return;
            spanCondition = USET_SPAN_NOT_CONTAINED;
        }
        prevSpanLimit = spanLimit;
    }
}

}  // namespace

FilteredNormalizer2::~FilteredNormalizer2() {}

UnicodeString &FilteredNormalizer2::normalize(const UnicodeString &src, UnicodeString &dest,
                                              UErrorCode &errorCode) const {
    if (U_FAILURE(errorCode)) {
        dest.setToBogus();
        return dest;
    }
    if (src.isBogus() || &dest == &src) {
        errorCode = U_ILLEGAL_ARGUMENT_ERROR;
        dest.setToBogus();
        return dest;
    }
    dest.remove();
    return normalize(src, dest, USET_SPAN_SIMPLE, errorCode);
}

// Appends the filtered normalization of src to dest, starting with a span of
// the given kind.
UnicodeString &FilteredNormalizer2::normalize(const UnicodeString &src, UnicodeString &dest,
                                              USetSpanCondition spanCondition,
                                              UErrorCode &errorCode) const {
    UnicodeString tempDest;
    for (int32_t prevSpanLimit = 0; prevSpanLimit < src.length();) {
        int32_t spanLimit = spanFrom(set, src, prevSpanLimit, spanCondition);
        int32_t spanLength = spanLimit - prevSpanLimit;
        if (spanCondition == USET_SPAN_NOT_CONTAINED) {
            dest.append(src, prevSpanLimit, spanLength);
            spanCondition = USET_SPAN_SIMPLE;
        } else {
            if (spanLength != 0) {
                dest.append(norm2.normalize(between(src, prevSpanLimit, spanLimit), tempDest, errorCode));
                if (U_FAILURE(errorCode)) break;
            }
            spanCondition = USET_SPAN_NOT_CONTAINED;
        }
        prevSpanLimit = spanLimit;
    }
    return dest;
}

UnicodeString &FilteredNormalizer2::normalizeSecondAndAppend(UnicodeString &first,
                                                             const UnicodeString &second,
                                                             UErrorCode &errorCode) const {
    return normalizeSecondAndAppend(first, second, true, errorCode);
}

UnicodeString &FilteredNormalizer2::append(UnicodeString &first, const UnicodeString &second,
                                           UErrorCode &errorCode) const {
    return normalizeSecondAndAppend(first, second, false, errorCode);
}

UnicodeString &FilteredNormalizer2::normalizeSecondAndAppend(UnicodeString &first,
                                                             const UnicodeString &second,
                                                             UBool doNormalize,
                                                             UErrorCode &errorCode) const {
    if (U_FAILURE(errorCode)) return first;
    if (first.isBogus() || second.isBogus() || &first == &second) {
        errorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return first;
    }
    if (first.isEmpty()) {
        if (doNormalize) return normalize(second, first, errorCode);
        return first = second;
    }
    // The in-set head of second joins the in-set tail of first.
    int32_t prefixLimit = spanFrom(set, second, 0, USET_SPAN_SIMPLE);
    if (prefixLimit != 0) {
        UnicodeString prefix(second.tempSubString(0, prefixLimit));
        int32_t suffixStart = set.spanBack(first.getBuffer(), first.length(), USET_SPAN_SIMPLE);
        if (suffixStart == 0) {
            if (doNormalize) {
                norm2.normalizeSecondAndAppend(first, prefix, errorCode);
            } else {
                norm2.append(first, prefix, errorCode);
            }
        } else {
            UnicodeString middle(first, suffixStart);
            if (doNormalize) {
                norm2.normalizeSecondAndAppend(middle, prefix, errorCode);
            } else {
                norm2.append(middle, prefix, errorCode);
            }
            if (U_SUCCESS(errorCode)) first.replace(suffixStart, 0x7fffffff, middle);
        }
    }
    if (U_SUCCESS(errorCode) && prefixLimit < second.length()) {
        UnicodeString rest(second.tempSubString(prefixLimit));
        if (doNormalize) {
            normalize(rest, first, USET_SPAN_NOT_CONTAINED, errorCode);
        } else {
            first.append(rest);
        }
    }
    return first;
}

UBool FilteredNormalizer2::getDecomposition(UChar32 c, UnicodeString &decomposition) const {
    return set.contains(c) && norm2.getDecomposition(c, decomposition);
}

UBool FilteredNormalizer2::isNormalized(const UnicodeString &s, UErrorCode &errorCode) const {
    if (!isCheckable(s, errorCode)) return false;
    UBool normalized = true;
    forEachSpanInSet(set, s, [&](int32_t start, int32_t limit) {
        normalized = norm2.isNormalized(between(s, start, limit), errorCode) && U_SUCCESS(errorCode);
        return normalized;
    });
    return normalized;
}

UNormalizationCheckResult FilteredNormalizer2::quickCheck(const UnicodeString &s,
                                                          UErrorCode &errorCode) const {
    if (!isCheckable(s, errorCode)) return UNORM_MAYBE;
    UNormalizationCheckResult result = UNORM_YES;
    forEachSpanInSet(set, s, [&](int32_t start, int32_t limit) {
        UNormalizationCheckResult qcResult = norm2.quickCheck(between(s, start, limit), errorCode);
        if (U_FAILURE(errorCode) || qcResult == UNORM_NO) {
            result = qcResult;
            return false;
        }
        if (qcResult == UNORM_MAYBE) result = qcResult;
        return true;
    });
    return result;
}

int32_t FilteredNormalizer2::spanQuickCheckYes(const UnicodeString &s, UErrorCode &errorCode) const {
    if (!isCheckable(s, errorCode)) return 0;
    int32_t yesLimit = s.length();
    forEachSpanInSet(set, s, [&](int32_t start, int32_t limit) {
        int32_t spanYesLimit = start + norm2.spanQuickCheckYes(between(s, start, limit), errorCode);
        if (U_FAILURE(errorCode) || spanYesLimit < limit) {
            yesLimit = spanYesLimit;
            return false;
        }
        return true;
    });
    return yesLimit;
}

UBool FilteredNormalizer2::hasBoundaryBefore(UChar32 c) const {
    return !set.contains(c) || norm2.hasBoundaryBefore(c);
}

UBool FilteredNormalizer2::hasBoundaryAfter(UChar32 c) const {
    return !set.contains(c) || norm2.hasBoundaryAfter(c);
}

UBool FilteredNormalizer2::isInert(UChar32 c) const {
    return !set.contains(c) || norm2.isInert(c);
}

U_NAMESPACE_END
