// Rule-text utilities: numbers, escapes, minimal quoting and small parsers.
#include "containers/ruletext.h"

#include "properties/patternprops.h"
#include "vok/uchar.h"
#include "vok/unimatch.h"
#include "vok/uniset.h"
#include "vok/utf16.h"

// Writes and reads the text form of rules. When writing, characters go either straight into the
// rule or into a quote buffer that the caller owns and passes from call to call; text in that
// buffer is missing from the rule until a flush, so a caller ends with c == -1. When reading, the
// parsers move a position forward and report failure by their return value or by a position that
// did not move. The white-space set at the end stands apart from the rest and is a new object for
// its caller.
U_NAMESPACE_BEGIN

namespace {

const UChar kDigits[] = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr UChar kApostrophe = 0x27;
constexpr UChar kBackslash = 0x5c;

/* Printable ASCII that is neither a letter nor a digit. */
UBool isQuotableSyntax(UChar32 c) {
    // The space is left out here; appendToRule catches it through its white-space test.
    return (c >= 0x21 && c <= 0x2f) || (c >= 0x3a && c <= 0x40) || (c >= 0x5b && c <= 0x60) ||
           (c >= 0x7b && c <= 0x7e);
}

UBool startsWithDoubledApostrophe(const UnicodeString &s, int32_t at) {
    return at + 1 < s.length() && s.charAt(at) == kApostrophe && s.charAt(at + 1) == kApostrophe;
}

/* Emits the quote buffer: doubled apostrophes at either end go outside the
   quotes as \', the rest between apostrophes. */
void flushQuotes(UnicodeString &rule, UnicodeString &quoteBuf) {
    // A buffer holding {'' comes out as '{'\' because the pair after the brace is cut off the end
    // and written after the closing apostrophe.
    int32_t start = 0;
    while (startsWithDoubledApostrophe(quoteBuf, start)) {
        rule.append(kBackslash).append(kApostrophe);
        start += 2;
    }
    int32_t limit = quoteBuf.length();
    int32_t trailingPairs = 0;
    // The limit - start test keeps this loop from taking pairs that the first loop already wrote
    // when the buffer holds nothing but apostrophes.
    while (limit - start >= 2 && startsWithDoubledApostrophe(quoteBuf, limit - 2)) {
        limit -= 2;
        ++trailingPairs;
    }
    if (limit > start) {
        rule.append(kApostrophe).append(quoteBuf, start, limit - start).append(kApostrophe);
    }
    while (trailingPairs-- > 0) {
        rule.append(kBackslash).append(kApostrophe);
    }
    // appendToRule looks at the buffer's length to see whether a quoted run is open, so it has to
    // be empty from here on.
    quoteBuf.remove();
}

}  // namespace

UBool VOK_Utility::isUnprintable(UChar32 c) { return !(c >= 0x20 && c <= 0x7e); }

UBool VOK_Utility::escapeUnprintable(UnicodeString &result, UChar32 c) {
    if (!isUnprintable(c)) {
        return false;
    }
    result.append(kBackslash);
    if ((c & ~0xffff) != 0) {
        result.append((UChar)0x55 /*U*/);
        appendNumber(result, c, 16, 8);
    } else {
        result.append((UChar)0x75 /*u*/);
        appendNumber(result, c, 16, 4);
    }
    return true;
}

UnicodeString &VOK_Utility::appendNumber(UnicodeString &result, int32_t n, int32_t radix,
                                         int32_t minDigits) {
    if (radix < 2 || radix > 36) {
        return result.append((UChar)0x3f /*?*/);
    }
    // The magnitude as unsigned, so that INT32_MIN needs no negation.
    uint32_t magnitude = (uint32_t)n;
    if (n < 0) {
        result.append((UChar)0x2d /*-*/);
        magnitude = 0u - magnitude;
    }
    // The longest case is 32 digits, for radix 2.
    UChar digits[33];
    int32_t count = 0;
    // Digits come out lowest first and are written back in reverse below. The body runs once even
    // for 0, which therefore prints as one digit.
    do {
        digits[count++] = kDigits[magnitude % (uint32_t)radix];
        magnitude /= (uint32_t)radix;
    } while (magnitude != 0);
    // The minus sign does not count towards minDigits: -5 with minDigits 3 gives -005.
    for (int32_t i = count; i < minDigits; ++i) {
        result.append((UChar)0x30);
    }
    while (count > 0) {
        result.append(digits[--count]);
    }
    return result;
}

void VOK_Utility::appendToRule(UnicodeString &rule, UChar32 c, UBool isLiteral,
                               UBool escapeUnprintable, UnicodeString &quoteBuf) {
    // The open quoted run is written first, so that the rule keeps the characters in the order in
    // which they arrived.
    if (isLiteral || (escapeUnprintable && isUnprintable(c)) || c < 0) {
        flushQuotes(rule, quoteBuf);
        if (c < 0) {
            return;
        }
        if (c == 0x20) {
            // Runs of spaces collapse to one.
            if (rule.length() == 0 || rule.charAt(rule.length() - 1) != 0x20) {
                rule.append((UChar)0x20);
            }
        } else if (!escapeUnprintable || !VOK_Utility::escapeUnprintable(rule, c)) {
            rule.append(c);
        }
    } else if (quoteBuf.length() == 0 && (c == kApostrophe || c == kBackslash)) {
        // With no quoted run open a backslash is enough, and the buffer stays empty, so letters
        // that follow are still written plainly.
        rule.append(kBackslash).append((UChar)c);
    } else if (quoteBuf.length() > 0 || isQuotableSyntax(c) || PatternProps::isWhiteSpace(c)) {
        // Once a run is open, letters and digits join it too: a{b}c followed by a flush gives
        // a'{b}c' rather than separate quotes around each brace.
        quoteBuf.append(c);
        if (c == kApostrophe) {
            quoteBuf.append((UChar)c);  // an apostrophe inside quotes is doubled
        }
    } else {
        rule.append(c);
    }
}

void VOK_Utility::appendToRule(UnicodeString &rule, const UnicodeString &text, UBool isLiteral,
                               UBool escapeUnprintable, UnicodeString &quoteBuf) {
    // Nothing is flushed at the end, so a quoted run can continue into the next call.
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        appendToRule(rule, c, isLiteral, escapeUnprintable, quoteBuf);
        i += U16_LENGTH(c);
    }
}

void VOK_Utility::appendToRule(UnicodeString &rule, const UnicodeMatcher *matcher,
                               UBool escapeUnprintable, UnicodeString &quoteBuf) {
    if (matcher != nullptr) {
        UnicodeString pattern;
        // Passing the pattern as literal keeps its syntax characters out of quotes and flushes
        // pending quoted text ahead of it.
        appendToRule(rule, matcher->toPattern(pattern, escapeUnprintable), true,
                     escapeUnprintable, quoteBuf);
    }
}

int32_t VOK_Utility::skipWhitespace(const UnicodeString &str, int32_t &pos, UBool advance) {
    int32_t p = pos;
    while (p < str.length()) {
        const UChar32 c = str.char32At(p);
        if (!PatternProps::isWhiteSpace(c)) {
            break;
        }
        p += U16_LENGTH(c);
    }
    if (advance) {
        pos = p;
    }
    return p;
}

UBool VOK_Utility::parseChar(const UnicodeString &id, int32_t &pos, UChar ch) {
    // The copy lets a mismatch give back the white space that was skipped. pos must not be beyond
    // the end of id, since the end test below is for equality.
    int32_t p = pos;
    skipWhitespace(id, p, true);
    if (p == id.length() || id.charAt(p) != ch) {
        return false;
    }
    pos = p + 1;
    return true;
}

int32_t VOK_Utility::parseInteger(const UnicodeString &rule, int32_t &pos, int32_t limit) {
    int32_t p = pos;
    int32_t count = 0;
    int8_t radix = 10;
    if (p < limit && rule.charAt(p) == 0x30) {
        // A 0x with no hexadecimal digit after it leaves count at 0, so the result is 0 and pos
        // does not move.
        if (p + 1 < limit && (rule.charAt(p + 1) == 0x78 || rule.charAt(p + 1) == 0x58)) {
            p += 2;
            radix = 16;
        } else {
            // The zero itself counts as something read, so a lone 0 is a valid number. 017 gives 1
            // * 8 + 7 = 15.
            ++p;
            count = 1;
            radix = 8;
        }
    }
    int64_t value = 0;
    for (; p < limit; ++p) {
        const int32_t d = u_digit(rule.charAt(p), radix);
        if (d < 0) {
            break;
        }
        ++count;
        const int64_t next = value * radix + d;
        if (next <= value || next > INT32_MAX) {
            return 0;  // no longer growing: overflow
        }
        value = next;
    }
    if (count > 0) {
        pos = p;
    }
    return (int32_t)value;
}

int32_t VOK_Utility::parseNumber(const UnicodeString &text, int32_t &pos, int8_t radix) {
    int64_t value = 0;
    int32_t p = pos;
    while (p < text.length()) {
        const int32_t d = u_digit(text.char32At(p), radix);
        if (d < 0) {
            break;
        }
        // value is at most INT32_MAX before this step, so the 64-bit product cannot overflow. Both
        // failure returns leave pos untouched.
        value = value * radix + d;
        if (value > INT32_MAX) {
            return -1;
        }
        ++p;  // digits are BMP characters
    }
    if (p == pos) {
        return -1;
    }
    pos = p;
    return (int32_t)value;
}

int32_t VOK_Utility::parsePattern(const UnicodeString &rule, int32_t pos, int32_t limit,
                                  const UnicodeString &pattern, int32_t *parsedInts) {
    // parsedInts needs one element for each # in the pattern. Integers are stored as they are met,
    // so after a result of -1 the array may already be partly written.
    int32_t intCount = 0;
    for (int32_t i = 0; i < pattern.length(); ++i) {
        const UChar cpat = pattern.charAt(i);
        switch (cpat) {
        case 0x20:  // one white-space character, then optional white space
            if (pos >= limit || !PatternProps::isWhiteSpace(rule.charAt(pos))) {
                return -1;
            }
            ++pos;
            [[fallthrough]];
        case 0x7e:  // ~: optional white space
            while (pos < limit && PatternProps::isWhiteSpace(rule.charAt(pos))) {
                ++pos;
            }
            break;
        case 0x23: {  // #: an integer
            int32_t p = pos;
            // A return value of 0 is ambiguous, so success is judged by whether p moved.
            parsedInts[intCount++] = parseInteger(rule, p, limit);
            if (p == pos) {
                return -1;
            }
            pos = p;
            break;
        }
        default:
            // Only the rule side is lowercased, so an uppercase letter in the pattern does not
            // match its own uppercase form in the rule.
            if (pos >= limit || (UChar32)u_tolower(rule.charAt(pos)) != cpat) {
                return -1;
            }
            ++pos;
            break;
        }
    }
    return pos;
}

int32_t VOK_Utility::parsePattern(const UnicodeString &pattern, const Replaceable &text,
                                  int32_t index, int32_t limit) {
    int32_t ipat = 0;
    // Unlike the other overload this one compares exact code points, and a space or # in the
    // pattern matches only itself.
    while (ipat < pattern.length()) {
        const UChar32 cpat = pattern.char32At(ipat);
        if (cpat == 0x7e) {
            // Optional white space: skip it, then go on with the next pattern character.
            while (index < limit && PatternProps::isWhiteSpace(text.char32At(index))) {
                index += U16_LENGTH(text.char32At(index));
            }
            ++ipat;
            if (ipat == pattern.length()) {
                return index;
            }
            continue;
        }
        if (index >= limit || text.char32At(index) != cpat) {
            return -1;
        }
        index += U16_LENGTH(cpat);
        ipat += U16_LENGTH(cpat);
    }
    return index;
}

UnicodeString VOK_Utility::parseUnicodeIdentifier(const UnicodeString &str, int32_t &pos) {
    UnicodeString identifier;
    int32_t p = pos;
    while (p < str.length()) {
        const UChar32 c = str.char32At(p);
        // An empty identifier marks the first character, which has to pass the start test: a1 is
        // read whole, while 1a gives an empty string and leaves pos where it was.
        if (identifier.length() == 0 ? !u_isIDStart(c) : !u_isIDPart(c)) {
            break;
        }
        identifier.append(c);
        p += U16_LENGTH(c);
    }
    pos = p;
    return identifier;
}

U_NAMESPACE_END

U_NAMESPACE_USE

U_CAPI USet *U_EXPORT2 uprv_openPatternWhiteSpaceSet(UErrorCode *ec) {
    if (ec == nullptr || U_FAILURE(*ec)) {
        return nullptr;
    }
    UnicodeSet *set = new UnicodeSet(9, 0xd);
    if (set == nullptr) {
        *ec = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    set->add(0x20).add(0x85).add(0x200e, 0x200f).add(0x2028, 0x2029);
    // A set that runs out of memory while growing turns bogus, so one test after the last add
    // covers the whole chain.
    if (set->isBogus()) {
        delete set;
        *ec = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    // Ownership passes to the caller.
    return set->toUSet();
}
