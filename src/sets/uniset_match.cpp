// UnicodeSet as a UnicodeMatcher: matching strings and code points on a
// Replaceable, and the low-byte index test of rule tables.
#include "containers/uvector.h"
#include "vok/uniset.h"

U_NAMESPACE_BEGIN

namespace {

/* How many units of s match text from start toward limit, counting the
   first (already compared) unit; forward from the string's start, backward
   from its end. */
int32_t matchRest(const Replaceable &text, int32_t start, int32_t limit, const UnicodeString &s) {
    const int32_t slen = s.length();
    const UBool forward = start < limit;
    int32_t maxLen = forward ? limit - start : start - limit;
    if (maxLen > slen) {
        maxLen = slen;
    }
    for (int32_t i = 1; i < maxLen; ++i) {
        const UChar t = forward ? text.charAt(start + i) : text.charAt(start - i);
        const UChar u = forward ? s.charAt(i) : s.charAt(slen - 1 - i);
        if (t != u) {
            return 0;
        }
    }
    return maxLen;
}

}  // namespace

UMatchDegree UnicodeSet::matches(const Replaceable &text, int32_t &offset, int32_t limit,
                                 UBool incremental) {
    if (offset == limit) {
        // U+FFFF stands for the pattern anchor: it matches at the end of the text.
        if (contains(0xffff)) {
            return incremental ? U_PARTIAL_MATCH : U_MATCH;
        }
        return U_MISMATCH;
    }
    if (getStringCount() > 0) {
        const UBool forward = offset < limit;
        const UChar firstChar = text.charAt(offset);
        int32_t longest = 0;
        for (int32_t i = 0; i < getStringCount(); ++i) {
            const UnicodeString &trial = getString(i);
            if (trial.length() == 0) {
                continue;  // the empty string matches nothing here
            }
            const UChar c = forward ? trial.charAt(0) : trial.charAt(trial.length() - 1);
            if (forward && c > firstChar) {
                break;  // sorted: no later string starts with firstChar
            }
            if (c != firstChar) {
                continue;
            }
            const int32_t matchLen = matchRest(text, offset, limit, trial);
            if (incremental) {
                const int32_t maxLen = forward ? limit - offset : offset - limit;
                if (matchLen == maxLen) {
                    return U_PARTIAL_MATCH;  // the text ends inside a possible match
                }
            }
            if (matchLen == trial.length()) {
                if (matchLen > longest) {
                    longest = matchLen;
                }
                if (forward && matchLen < longest) {
                    break;
                }
            }
        }
        if (longest != 0) {
            offset += forward ? longest : -longest;
            return U_MATCH;
        }
    }
    return UnicodeFilter::matches(text, offset, limit, incremental);
}

UBool UnicodeSet::matchesIndexValue(uint8_t v) const {
    for (int32_t i = 0; i < getRangeCount(); ++i) {
        const UChar32 low = getRangeStart(i);
        const UChar32 high = getRangeEnd(i);
        if (high - low >= 0xff) {
            return true;  // every low byte occurs
        }
        if ((low & ~0xff) == (high & ~0xff)) {
            if ((low & 0xff) <= v && v <= (high & 0xff)) {
                return true;
            }
        } else if ((low & 0xff) <= v || v <= (high & 0xff)) {
            return true;
        }
    }
    for (int32_t i = 0; i < getStringCount(); ++i) {
        const UnicodeString &s = getString(i);
        const uint8_t first = s.length() == 0 ? 0xff : (uint8_t)(s.char32At(0) & 0xff);
        if (first == v) {
            return true;
        }
    }
    return false;
}

void UnicodeSet::addMatchSetTo(UnicodeSet &toUnionTo) const { toUnionTo.addAll(*this); }

U_NAMESPACE_END
