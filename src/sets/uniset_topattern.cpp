// UnicodeSet::toPattern: the cached pattern, or one generated from the set.
#include "containers/ruletext.h"
#include "properties/patternprops.h"
#include "vok/uniset.h"
#include "vok/utf16.h"

U_NAMESPACE_BEGIN

namespace {

constexpr UChar kBackslash = 0x5c;

}  // namespace

/* Appends c, escaped when it is a pattern syntax character or white space
   (or unprintable, when asked). */
void UnicodeSet::appendToPattern(UnicodeString &result, UChar32 c, UBool escapeUnprintable) {
    if (escapeUnprintable && VOK_Utility::escapeUnprintable(result, c)) {
        return;
    }
    switch (c) {
    case 0x24:  // $
    case 0x26:  // &
    case 0x2d:  // -
    case 0x3a:  // :
    case 0x5b:  // [
    case 0x5c:  // backslash
    case 0x5d:  // ]
    case 0x5e:  // ^
    case 0x7b:  // {
    case 0x7d:  // }
        result.append(kBackslash);
        break;
    default:
        if (PatternProps::isWhiteSpace(c)) {
            result.append(kBackslash);
        }
        break;
    }
    result.append(c);
}

void UnicodeSet::appendToPattern(UnicodeString &buf, const UnicodeString &s,
                                 UBool escapeUnprintable) {
    for (int32_t k = 0; k < s.length();) {
        const UChar32 c = s.char32At(k);
        appendToPattern(buf, c, escapeUnprintable);
        k += U16_LENGTH(c);
    }
}

namespace {

/*
 * Appends a range. previousEnd is the last code point written before it: a
 * range that starts with a trail surrogate right after a lead surrogate is
 * bracketed, because pattern text reads such a pair as one code point.
 */
void appendRange(UnicodeString &result, UChar32 start, UChar32 end, UChar32 previousEnd,
                 UBool escapeUnprintable) {
    const UBool separate = U16_IS_LEAD(previousEnd) && U16_IS_TRAIL(start);
    if (separate) {
        result.append((UChar)0x5b);
    }
    UnicodeSet::appendToPattern(result, start, escapeUnprintable);
    if (end != start) {
        if (end != start + 1) {
            result.append((UChar)0x2d);
        }
        UnicodeSet::appendToPattern(result, end, escapeUnprintable);
    }
    if (separate) {
        result.append((UChar)0x5d);
    }
}

}  // namespace

UnicodeString &UnicodeSet::toPattern(UnicodeString &result, UBool escapeUnprintable) const {
    result.remove();
    if (pat == nullptr) {
        return generatePattern(result, escapeUnprintable);
    }
    // Copy the cached pattern, escaping unprintable characters on request. An
    // odd run of backslashes before one already escapes it: drop one of them.
    const UnicodeString cached(true, pat, patLen);
    int32_t backslashes = 0;
    for (int32_t i = 0; i < patLen;) {
        const UChar32 c = cached.char32At(i);
        i += U16_LENGTH(c);
        if (escapeUnprintable && VOK_Utility::isUnprintable(c)) {
            if ((backslashes & 1) != 0) {
                result.truncate(result.length() - 1);
            }
            VOK_Utility::escapeUnprintable(result, c);
            backslashes = 0;
        } else {
            result.append(c);
            backslashes = c == kBackslash ? backslashes + 1 : 0;
        }
    }
    return result;
}

UnicodeString &UnicodeSet::generatePattern(UnicodeString &result, UBool escapeUnprintable) const {
    result.append((UChar)0x5b);
    const int32_t count = getRangeCount();
    if (count > 1 && getRangeStart(0) == 0 && getRangeEnd(count - 1) == 0x10ffff) {
        // Shorter as the complement: write the gaps between the ranges.
        result.append((UChar)0x5e);
        for (int32_t i = 1; i < count; ++i) {
            const UChar32 previousEnd = i > 1 ? getRangeStart(i - 1) - 1 : -1;
            appendRange(result, getRangeEnd(i - 1) + 1, getRangeStart(i) - 1, previousEnd,
                        escapeUnprintable);
        }
    } else {
        for (int32_t i = 0; i < count; ++i) {
            const UChar32 previousEnd = i > 0 ? getRangeEnd(i - 1) : -1;
            appendRange(result, getRangeStart(i), getRangeEnd(i), previousEnd, escapeUnprintable);
        }
    }
    for (int32_t i = 0; i < getStringCount(); ++i) {
        result.append((UChar)0x7b);
        appendToPattern(result, getString(i), escapeUnprintable);
        result.append((UChar)0x7d);
    }
    return result.append((UChar)0x5d);
}

U_NAMESPACE_END
