// unorm_compare: comparison of strings for canonical equivalence, optionally
// ignoring case, by decomposing and case-folding code points only where the
// strings differ.
#include "normalization/norm2allmodes.h"
#include "normalization/unicode32set.h"
#include "properties/ucase.h"
#include "vok/uchar.h"
#include "vok/unorm.h"

U_NAMESPACE_USE

namespace {

// Internal option bits.
constexpr uint32_t kStrncmpStyle = 0x1000;  // a NUL ends a level even with a length
constexpr uint32_t kCompareEquiv = 0x80000;

struct Level {
    const UChar *start, *s, *limit;
};

// One side of the comparison: a stack of at most three levels (source,
// case folding, decomposition) read one code unit at a time.
struct Side {
    const UChar *start, *s, *limit;  // current level; limit null: NUL-terminated
    Level stack[2];
    int32_t level = 0;
    UChar decomp[4];
    UChar fold[UCASE_MAX_STRING_LENGTH + 1];

    Side(const UChar *text, int32_t length)
        : start(text), s(text), limit(length < 0 ? nullptr : text + length) {}

    // The next code unit, or -1 at the end of the source level.
    UChar32 next(uint32_t options) {
        for (;;) {
            UChar32 c;
            if (s == limit || ((c = *s) == 0 && (limit == nullptr || (options & kStrncmpStyle)))) {
                if (level == 0) return -1;
            } else {
                ++s;
                return c;
            }
            do {
                --level;
                start = stack[level].start;
            } while (start == nullptr);
            s = stack[level].s;
            limit = stack[level].limit;
        }
    }

    // The code point that code unit c (just read) belongs to.
    UChar32 codePoint(UChar32 c) const {
        if (!U16_IS_SURROGATE(c)) return c;
        UChar other;
        if (U16_IS_SURROGATE_LEAD(c)) {
            if (s != limit && U16_IS_TRAIL(other = *s)) return U16_GET_SUPPLEMENTARY(c, other);
        } else if (start <= s - 2 && U16_IS_LEAD(other = *(s - 2))) {
            return U16_GET_SUPPLEMENTARY(other, c);
        }
        return c;
    }

    void push() {
        stack[level].start = start;
        stack[level].s = s;
        stack[level].limit = limit;
        ++level;
    }

    void enter(const UChar *p, int32_t length) {
        start = s = p;
        limit = p + length;
    }

    // Whether code unit c is part of a surrogate pair in the current level.
    bool inPair(UChar32 c) const {
        return (c <= 0xdbff && s != limit && U16_IS_TRAIL(*s)) ||
               (U16_IS_TRAIL(c) && start != s - 1 && U16_IS_LEAD(*(s - 2)));
    }
};

// A replacement for the code point of c (read from `self`) takes effect: a lead
// unit's trail is consumed; for a trail unit, the other side steps back one unit
// so that its whole code point is compared with the replacement.
void replaceCodePoint(Side &self, UChar32 c, Side &other, UChar32 &otherC) {
    if (!U16_IS_SURROGATE(c)) return;
    if (U16_IS_SURROGATE_LEAD(c)) {
        ++self.s;
    } else {
        --other.s;
        otherC = *(other.s - 1);
    }
}

bool tryFold(Side &side, UChar32 c, UChar32 cp, Side &other, UChar32 &otherC,
             const UCaseProps *csp, uint32_t options) {
    if (side.level != 0 || csp == nullptr) return false;
    const UChar *p;
    int32_t length = ucase_toFullFolding(csp, cp, &p, options);
    if (length < 0) return false;
    replaceCodePoint(side, c, other, otherC);
    side.push();
    if (length <= UCASE_MAX_STRING_LENGTH) {
        for (int32_t i = 0; i < length; ++i) side.fold[i] = p[i];
    } else {
        int32_t i = 0;
        U16_APPEND_UNSAFE(side.fold, i, length);
        length = i;
    }
    side.enter(side.fold, length);
    return true;
}

bool tryDecompose(Side &side, UChar32 c, UChar32 cp, Side &other, UChar32 &otherC,
                  const Normalizer2Impl *nfcImpl) {
    if (side.level >= 2) return false;
    int32_t length;
    const UChar *p = nfcImpl->getDecomposition(cp, side.decomp, length);
    if (p == nullptr) return false;
    replaceCodePoint(side, c, other, otherC);
    side.push();
    if (side.level < 2) side.stack[side.level++].start = nullptr;  // no folding of a decomposition
    side.enter(p, length);
    return true;
}

int32_t compareEquivFold(const UChar *s1, int32_t length1, const UChar *s2, int32_t length2,
                         uint32_t options, UErrorCode &errorCode) {
    const Normalizer2Impl *nfcImpl = Normalizer2Factory::getNFCImpl(errorCode);
    const UCaseProps *csp = (options & U_COMPARE_IGNORE_CASE) ? ucase_getSingleton() : nullptr;
    if (U_FAILURE(errorCode)) return 0;
    Side side1(s1, length1), side2(s2, length2);
    UChar32 c1 = -1, c2 = -1;
    for (;;) {
        if (c1 < 0) c1 = side1.next(options);
        if (c2 < 0) c2 = side2.next(options);
        if (c1 == c2) {
            if (c1 < 0) return 0;
            c1 = c2 = -1;
            continue;
        }
        if (c1 < 0) return -1;
        if (c2 < 0) return 1;
        UChar32 cp1 = side1.codePoint(c1), cp2 = side2.codePoint(c2);
        if (tryFold(side1, c1, cp1, side2, c2, csp, options)) {
            c1 = -1;
            continue;
        }
        if (tryFold(side2, c2, cp2, side1, c1, csp, options)) {
            c2 = -1;
            continue;
        }
        if (tryDecompose(side1, c1, cp1, side2, c2, nfcImpl)) {
            c1 = -1;
            continue;
        }
        if (tryDecompose(side2, c2, cp2, side1, c1, nfcImpl)) {
            c2 = -1;
            continue;
        }
        // In code point order, BMP code points sort below supplementary ones.
        if (c1 >= 0xd800 && c2 >= 0xd800 && (options & U_COMPARE_CODE_POINT_ORDER)) {
            if (!side1.inPair(c1)) c1 -= 0x2800;
            if (!side2.inPair(c2)) c2 -= 0x2800;
        }
        return c1 - c2;
    }
}

// s as FCD (or NFD): the quick-check yes prefix plus the rest normalized; s itself
// when it already qualifies.
bool makeComparable(const Normalizer2 &n2, const UChar *&s, int32_t &length, UnicodeString &buffer,
                    UErrorCode &errorCode) {
    UnicodeString str(length < 0, s, length);
    int32_t spanYes = n2.spanQuickCheckYes(str, errorCode);
    if (U_FAILURE(errorCode)) return false;
    if (spanYes < str.length()) {
        UnicodeString unnormalized = str.tempSubString(spanYes);
        buffer.setTo(false, str.getBuffer(), spanYes);
        n2.normalizeSecondAndAppend(buffer, unnormalized, errorCode);
        s = buffer.getBuffer();
        length = buffer.length();
    }
    return U_SUCCESS(errorCode);
}

}  // namespace

U_CAPI int32_t U_EXPORT2 unorm_compare(const UChar *s1, int32_t length1, const UChar *s2,
                                       int32_t length2, uint32_t options, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return 0;
    if (s1 == nullptr || length1 < -1 || s2 == nullptr || length2 < -1) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    int32_t normOptions = (int32_t)(options >> UNORM_COMPARE_NORM_OPTIONS_SHIFT);
    options |= kCompareEquiv;
    // Canonical caseless match is NFD(fold(NFD(x))); checking for FCD (or NFD for the
    // Turkic folding, which can produce non-FCD text) suffices for the inner step.
    UnicodeString fcd1, fcd2;
    if (!(options & UNORM_INPUT_IS_FCD) || (options & U_FOLD_CASE_EXCLUDE_SPECIAL_I)) {
        const Normalizer2 *n2 = (options & U_FOLD_CASE_EXCLUDE_SPECIAL_I)
                                    ? Normalizer2Factory::getNFDInstance(*pErrorCode)
                                    : Normalizer2Factory::getFCDInstance(*pErrorCode);
        if (U_FAILURE(*pErrorCode)) return 0;
        const UnicodeSet *uni32 = nullptr;
        if (normOptions & UNORM_UNICODE_3_2) {
            uni32 = uniset_getUnicode32Instance(*pErrorCode);
            if (U_FAILURE(*pErrorCode)) return 0;
        }
        if (uni32 != nullptr) {
            FilteredNormalizer2 filtered(*n2, *uni32);
            if (!makeComparable(filtered, s1, length1, fcd1, *pErrorCode) ||
                !makeComparable(filtered, s2, length2, fcd2, *pErrorCode))
                return 0;
        } else if (!makeComparable(*n2, s1, length1, fcd1, *pErrorCode) ||
                   !makeComparable(*n2, s2, length2, fcd2, *pErrorCode)) {
            return 0;
        }
    }
    return compareEquivFold(s1, length1, s2, length2, options, *pErrorCode);
}
