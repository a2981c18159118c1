// UnicodeSet patterns and property sets: the pattern parser, property
// patterns ([:...:], \p{...}, \P{...}, \N{...}), and sets built from
// property values by scanning the inclusions of their property source.
#include <stdlib.h>

#include <algorithm>

#include "containers/ruleiter.h"
#include "containers/uvectorn.h"
#include "containers/ruletext.h"
#include "foundation/cmemory.h"
#include "foundation/invchar.h"
#include "properties/patternprops.h"
#include "properties/uprops.h"
#include "vok/uniset.h"
#include "vok/uscript.h"
#include "vok/ustring.h"
#include "vok/uversion.h"

// Turns pattern text into set contents. The public applyPattern forms end in the recursive one,
// which reads a single bracket level from a RuleCharacterIterator, calls itself for nested sets
// and passes property patterns to applyPropertyPattern. That splits the text into a name and a
// value, applyPropertyAlias resolves them to a property and a number, and applyFilter collects the
// matching ranges with the help of getInclusions. Results are written into the set itself and
// errors travel in the UErrorCode, so after a failure the contents may be half built.
U_NAMESPACE_BEGIN

namespace {

/* Deeper nesting is rejected as malformed rather than risking the stack. */
constexpr int32_t kMaxNestingDepth = 100;

constexpr UChar kSetOpen = 0x5b;     // [
constexpr UChar kSetClose = 0x5d;    // ]
constexpr UChar kHyphen = 0x2d;      // -
constexpr UChar kAmpersand = 0x26;   // &
constexpr UChar kCaret = 0x5e;       // ^
constexpr UChar kBraceOpen = 0x7b;   // {
constexpr UChar kBraceClose = 0x7d;  // }
constexpr UChar kDollar = 0x24;      // $
constexpr UChar kColon = 0x3a;       // :
constexpr UChar kBackslash = 0x5c;
constexpr UChar kEquals = 0x3d;      // =

/* What the parser last saw. */
enum LastItem { kNone, kChar, kSet };

/*
 * Property and value names must be invariant characters; they become
 * NUL-terminated bytes here. Longer names than any real one fail the lookup.
 */
class InvariantName {
public:
    explicit InvariantName(const UnicodeString &s) : valid(false) {
        const int32_t length = s.length();
        // One byte is kept for the NUL, so the longest name accepted has 127 characters.
        if (length >= (int32_t)sizeof(bytes) || !uprv_isInvariantUString(s.getBuffer(), length)) {
            // An invalid name also looks empty, so callers must test isValid() before isEmpty();
            // otherwise a bad value would pass for a missing one.
            bytes[0] = 0;
            return;
        }
        u_UCharsToChars(s.getBuffer(), bytes, length);
        bytes[length] = 0;
        valid = true;
    }
    const char *data() const { return bytes; }
    UBool isValid() const { return valid; }
    UBool isEmpty() const { return bytes[0] == 0; }

private:
    char bytes[128];
    UBool valid;
};

/* Spaces trimmed at both ends and runs of spaces collapsed, as character
   names and version strings are written; false when the result is too long. */
UBool normalizeSpaces(const char *in, char *out, int32_t capacity) {
    int32_t n = 0;
    for (const char *p = in; *p != 0; ++p) {
        // A space is dropped at the start or after a space already written, so "  LATIN   SMALL "
        // becomes "LATIN SMALL " here and loses its last space below.
        if (*p == ' ' && (n == 0 || out[n - 1] == ' ')) {
            continue;
        }
        // Leaves room for the NUL. With 128 bytes of output, 127 characters fit, which is also the
        // most an InvariantName can hold.
        if (n + 1 >= capacity) {
            return false;
        }
        out[n++] = *p;
    }
    // Runs were collapsed in the loop, so at most one space can be left at the end.
    if (n > 0 && out[n - 1] == ' ') {
        --n;
    }
    out[n] = 0;
    return true;
}

/* Case-insensitive comparison ignoring '_', '-' and white space. */
UBool namesMatchLoosely(const char *a, const char *b) {
    auto skip = [](const char *&p) {
        while (*p == '_' || *p == '-' || *p == ' ' || (*p >= 0x09 && *p <= 0x0d)) ++p;
    };
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? (char)(c + 0x20) : c; };
    for (;;) {
        skip(a);
        skip(b);
        // Ignorable characters were skipped on both sides first, so the names match only if both
        // end here: "A-n_y " equals "ANY", but "AN" does not.
        if (*a == 0 || *b == 0) {
            return *a == *b;
        }
        if (lower(*a++) != lower(*b++)) {
            return false;
        }
    }
}

/* A decimal number with nothing after it; false otherwise. */
UBool parseNonNegativeInteger(const char *s, int32_t &value) {
    if (*s == 0) {
        return false;
    }
    // The value is at most INT32_MAX before each step, so ten times that plus a digit cannot
    // overflow 64 bits. 2147483647 is accepted and 2147483648 is refused.
    int64_t v = 0;
    for (; *s != 0; ++s) {
        if (*s < '0' || *s > '9') {
            return false;
        }
        v = v * 10 + (*s - '0');
        if (v > INT32_MAX) {
            return false;
        }
    }
    // The output is written only on success; after false the caller's variable keeps what it had.
    value = (int32_t)v;
    return true;
}

// The characters and ranges of one pattern level, added to the set together:
// adding each as it comes costs the set's length when it lands below the
// others, so patterns of many characters in descending order cost the
// square of their length. Sorted and joined, they are appended in order.
class PendingRanges {
public:
    explicit PendingRanges(UErrorCode &ec) : ranges(ec) {}
    void add(UChar32 start, UChar32 end, UErrorCode &ec) {
        // The start goes in the upper half and the end in the lower. Neither is negative, so plain
        // integer order sorts by start and then by end.
        ranges.addElement(((int64_t)start << 32) | end, ec);
    }
    void addTo(UnicodeSet &set, UErrorCode &ec) {
        // On an earlier error the ranges are dropped from the result, since the caller is about to
        // report the failure anyway.
        if (U_FAILURE(ec) || ranges.size() == 0) {
            return;
        }
        int64_t *packed = ranges.getBuffer();
        std::sort(packed, packed + ranges.size());
        UnicodeSet sorted;
        UChar32 start = (UChar32)(packed[0] >> 32), end = (UChar32)packed[0];
        for (int32_t i = 1; i < ranges.size(); ++i) {
            const UChar32 nextStart = (UChar32)(packed[i] >> 32), nextEnd = (UChar32)packed[i];
            // Ranges that overlap or touch are joined: after 0x61-0x63, a start of 0x64 is not
            // greater than 0x63 + 1 and extends the range, while 0x65 begins a new one.
            if (nextStart > end + 1) {
                sorted.add(start, end);
                start = nextStart;
            }
            // A later range can lie inside the current one, so the larger end wins: 0x61-0x7a
            // followed by 0x63-0x65 still ends at 0x7a.
            end = nextEnd > end ? nextEnd : end;
        }
        sorted.add(start, end);
        // Emptied so that the same object can go on collecting after a '-' or '&' operator forced
        // an early merge.
        ranges.removeAllElements();
        if (sorted.isBogus()) {
            ec = U_MEMORY_ALLOCATION_ERROR;
            return;
        }
        set.addAll(sorted);
    }

private:
    UVector64 ranges;
};

// A set that became bogus on the way lost an allocation: report it rather
// than return wrong contents with success.
UnicodeSet &reportAllocationFailure(UnicodeSet &set, UErrorCode &ec) {
    if (U_SUCCESS(ec) && set.isBogus()) {
        ec = U_MEMORY_ALLOCATION_ERROR;
    }
    return set;
}

/*
 * The code point of a Name (extended name) or Unicode_1_Name value. A name
 * that is not found is U_ILLEGAL_ARGUMENT_ERROR, like any unknown value; a
 * names item that cannot be loaded reports the loader's error.
 */
UChar32 characterFromName(UProperty nameProperty, const char *name, UErrorCode &ec) {
    // The lookup gets its own status so that its not-found code can be translated before the
    // caller sees it.
    UErrorCode lookup = U_ZERO_ERROR;
    UChar32 c = u_charFromName(nameProperty == UCHAR_NAME ? U_NAME_EXTENDED : U_NAME_UNICODE_1,
                               name, &lookup);
    if (U_FAILURE(lookup)) {
        ec = lookup == U_ILLEGAL_CHAR_FOUND ? U_ILLEGAL_ARGUMENT_ERROR : lookup;
        return U_SENTINEL;
    }
    return c;
}

// Context for intPropertyFilter. It lives on the stack of applyIntPropertyValue, which is long
// enough because applyFilter finishes with it before returning.
struct IntPropertyContext {
    UProperty prop;
    int32_t value;
};

// The context is a mask with one bit per category, so a single test serves both one category and a
// group. U+0041 has type 1 (Lu), giving bit 0x2, which is set in the mask for Lu and in the one
// for L.
UBool generalCategoryMaskFilter(UChar32 c, void *context) {
    return (U_MASK(u_charType(c)) & (uint32_t) * (const int32_t *)context) != 0;
}

UBool scriptExtensionsFilter(UChar32 c, void *context) {
    return uscript_hasScript(c, (UScriptCode) * (const int32_t *)context);
}

UBool intPropertyFilter(UChar32 c, void *context) {
    const IntPropertyContext *ctx = (const IntPropertyContext *)context;
    return u_getIntPropertyValue(c, ctx->prop) == ctx->value;
}

// The doubles are compared exactly, so a value written as 0.5 finds one half but 0.333 does not
// find one third.
UBool numericValueFilter(UChar32 c, void *context) {
    return u_getNumericValue(c) == *(const double *)context;
}

/* Assigned (non-zero age) no later than the version in context. */
UBool versionFilter(UChar32 c, void *context) {
    static const UVersionInfo none = {0, 0, 0, 0};
    UVersionInfo age;
    u_charAge(c, age);
    const uint8_t *version = (const uint8_t *)context;
    // The bytes run from the major version down and compare as unsigned, so byte order is version
    // order. For 3.2 the limit is {3,2,0,0}: {3,0,0,0} is included and {4,0,0,0} is not.
    return uprv_memcmp(age, none, sizeof(UVersionInfo)) > 0 &&
           uprv_memcmp(age, version, sizeof(UVersionInfo)) <= 0;
}

}  // namespace

// The set starts empty and is fully constructed even when the pattern is bad, so only the status
// tells whether the contents mean anything.
UnicodeSet::UnicodeSet(const UnicodeString &pattern, UErrorCode &status) : UnicodeSet() {
    applyPattern(pattern, status);
}

UnicodeSet::UnicodeSet(const UnicodeString &pattern, uint32_t options, const SymbolTable *symbols,
                       UErrorCode &status)
    : UnicodeSet() {
    applyPattern(pattern, options, symbols, status);
}

UnicodeSet::UnicodeSet(const UnicodeString &pattern, ParsePosition &pos, uint32_t options,
                       const SymbolTable *symbols, UErrorCode &status)
    : UnicodeSet() {
    applyPattern(pattern, pos, options, symbols, status);
}

UnicodeSet &UnicodeSet::applyPattern(const UnicodeString &pattern, UErrorCode &status) {
    return applyPattern(pattern, USET_IGNORE_SPACE, nullptr, status);
}

// Requires the pattern to fill the whole string, unlike the ParsePosition form, which stops after
// the set and leaves the rest to its caller.
UnicodeSet &UnicodeSet::applyPattern(const UnicodeString &pattern, uint32_t options,
                                     const SymbolTable *symbols, UErrorCode &status) {
    ParsePosition pos(0);
    applyPattern(pattern, pos, options, symbols, status);
    if (U_FAILURE(status)) {
        return *this;
    }
    int32_t i = pos.getIndex();
    if ((options & USET_IGNORE_SPACE) != 0) {
        VOK_Utility::skipWhitespace(pattern, i, true);
    }
    // Text is left over, as in "[a]b". The set has already been replaced by then; the status is
    // what marks it as unusable.
    if (i != pattern.length()) {
        status = U_ILLEGAL_ARGUMENT_ERROR;
    }
    return *this;
}

UnicodeSet &UnicodeSet::applyPattern(const UnicodeString &pattern, ParsePosition &pos,
                                     uint32_t options, const SymbolTable *symbols,
                                     UErrorCode &status) {
    if (U_FAILURE(status) || isFrozen()) {
        return *this;
    }
    UnicodeString rebuiltPat;
    // The iterator works on pos itself, so pos has moved past the set when parsing ends, and the
    // whole-string form relies on that.
    RuleCharacterIterator chars(pattern, symbols, pos);
    applyPattern(chars, symbols, rebuiltPat, options, 0, status);
    if (U_FAILURE(status)) {
        return *this;
    }
    if (chars.inVariable()) {
        status = U_MALFORMED_SET;  // the pattern ended inside a variable's value
        return *this;
    }
    // Recorded only after a complete parse, so a failed one never stores a partial pattern.
    setPattern(rebuiltPat);
    return *this;
}

// A cheap look at the first characters only. A true result does not promise that the pattern will
// parse.
UBool UnicodeSet::resemblesPattern(const UnicodeString &pattern, int32_t pos) {
    return (pos + 1 < pattern.length() && pattern.charAt(pos) == kSetOpen) ||
           resemblesPropertyPattern(pattern, pos);
}

UBool UnicodeSet::resemblesPropertyPattern(const UnicodeString &pattern, int32_t pos) {
    // Five units is the shortest property pattern, as in "[:L:]" or "\p{L}". applyPropertyPattern
    // applies the same minimum.
    if (pos < 0 || pos + 5 > pattern.length()) {
        return false;
    }
    const UChar first = pattern.charAt(pos);
    const UChar second = pattern.charAt(pos + 1);
    return (first == kSetOpen && second == kColon) ||
           (first == kBackslash && (second == 0x70 || second == 0x50 || second == 0x4e));
}

UBool UnicodeSet::resemblesPropertyPattern(RuleCharacterIterator &chars, int32_t iterOpts) {
    // Peek at two code points without decoding escapes: the second one is
    // read without skipping white space.
    UErrorCode ec = U_ZERO_ERROR;
    UBool literal;
    RuleCharacterIterator::Pos pos;
    chars.getPos(pos);
    // With escapes decoded, the backslash of "\p" would be consumed as part of an escape and the
    // property pattern could not be recognized.
    const int32_t withoutEscapes = iterOpts & ~RuleCharacterIterator::PARSE_ESCAPES;
    UBool result = false;
    const UChar32 c = chars.next(withoutEscapes, literal, ec);
    if (c == kSetOpen || c == kBackslash) {
        // White space counts here even when it is ignored elsewhere, so "[ :a]" stays an ordinary
        // set with ':' as a member.
        const UChar32 d =
            chars.next(withoutEscapes & ~RuleCharacterIterator::SKIP_WHITESPACE, literal, ec);
        result = c == kSetOpen ? d == kColon : (d == 0x4e || d == 0x70 || d == 0x50);
    }
    // The position is restored whatever was found, so the caller reads the same text again. An
    // error during the peek only gives false.
    chars.setPos(pos);
    return result && U_SUCCESS(ec);
}

// Reads one set into this object and appends its text to rebuiltPat on success. A character is
// held in lastChar until the next item shows whether it starts a range. In "[a-cx]", 'a' is held,
// '-' becomes op, 'c' completes the range, 'x' is held, and ']' releases it.
void UnicodeSet::applyPattern(RuleCharacterIterator &chars, const SymbolTable *symbols,
                              UnicodeString &rebuiltPat, uint32_t options, int32_t depth,
                              UErrorCode &ec) {
    if (U_FAILURE(ec)) {
        return;
    }
    // The outermost set has depth 0, so 101 nested levels parse and the next one is refused.
    if (depth > kMaxNestingDepth) {
        ec = U_MALFORMED_SET;
        return;
    }
    int32_t opts = RuleCharacterIterator::PARSE_VARIABLES | RuleCharacterIterator::PARSE_ESCAPES;
    if ((options & USET_IGNORE_SPACE) != 0) {
        opts |= RuleCharacterIterator::SKIP_WHITESPACE;
    }
    UnicodeString patLocal;
    UnicodeSet scratch;
    RuleCharacterIterator::Pos backup;
    int32_t mode = 0;  // 0 before '[', 1 inside, 2 after ']'
    LastItem lastItem = kNone;
    // Meaningful only while lastItem is kChar.
    UChar32 lastChar = 0;
    // The operator waiting for its right side: 0 for none, '-' for a range or difference, '&' for
    // an intersection.
    UChar op = 0;
    UBool invert = false;
    // Set when the text holds something that the contents alone can't reproduce, such as nested
    // sets or the anchor. The source text is then kept instead of a generated pattern.
    UBool usePat = false;
    PendingRanges pending(ec);

    // A pending character becomes a member once it is clear it starts no range.
    auto flushLastChar = [&]() {
        // lastItem is left unchanged, so a caller that goes on reading this level must reset it,
        // or the character would be written to the pattern twice.
        if (lastItem == kChar) {
            pending.add(lastChar, lastChar, ec);
            appendToPattern(patLocal, lastChar, false);
        }
    };

    // The old contents go before anything is read, so a malformed pattern does not leave the
    // previous set in place.
    clear();
    while (mode != 2 && !chars.atEnd()) {
        UChar32 c = 0;
        UBool literal = false;
        enum { kNoSet, kPatternSet, kPropertySet, kPreparsedSet } setKind = kNoSet;
        const UnicodeSet *preparsed = nullptr;

        // Tested before anything is read, because "[:" would otherwise be taken for the '[' of an
        // ordinary set.
        if (resemblesPropertyPattern(chars, opts)) {
            setKind = kPropertySet;
        } else {
            chars.getPos(backup);
            c = chars.next(opts, literal, ec);
            if (U_FAILURE(ec)) {
                break;
            }
            if (c == kSetOpen && !literal) {
                if (mode == 1) {
                    // The '[' is handed back because the recursive call expects to read its own
                    // opening bracket.
                    chars.setPos(backup);
                    setKind = kPatternSet;
                } else {
                    mode = 1;
                    patLocal.append(kSetOpen);
                    // Saved again after the '[' so that the next character, unless it is '^' or
                    // '-', is reread by the main loop. Only there are nested sets and property
                    // patterns recognized, as in "[[:L:]]".
                    chars.getPos(backup);
                    c = chars.next(opts, literal, ec);
                    if (U_FAILURE(ec)) {
                        break;
                    }
                    if (c == kCaret && !literal) {
                        invert = true;
                        patLocal.append(kCaret);
                        chars.getPos(backup);
                        c = chars.next(opts, literal, ec);
                        if (U_FAILURE(ec)) {
                            break;
                        }
                    }
                    if (c != kHyphen) {
                        chars.setPos(backup);
                        continue;
                    }
                    literal = true;  // a leading '-' is a member
                }
            } else if (symbols != nullptr) {
                // A symbol table can let one code point stand for an already parsed set, which
                // then serves as an operand like a nested one.
                const UnicodeFunctor *m = symbols->lookupMatcher(c);
                if (m != nullptr) {
                    // The cast below is valid only for a UnicodeSet, so another kind of matcher
                    // makes the pattern malformed.
                    if (m->getDynamicClassID() != UnicodeSet::getStaticClassID()) {
                        ec = U_MALFORMED_SET;
                        break;
                    }
                    preparsed = static_cast<const UnicodeSet *>(m);
                    setKind = kPreparsedSet;
                }
            }
        }

        if (setKind != kNoSet) {
            // In "[a[b]]" the held 'a' is an ordinary member and is released before the set is
            // combined.
            if (lastItem == kChar) {
                if (op != 0) {
                    ec = U_MALFORMED_SET;  // a range up to a set
                    break;
                }
                flushLastChar();
                lastItem = kNone;
            }
            if (op != 0) {
                patLocal.append(op);
            }
            scratch.clear();
            const UnicodeSet *nested = &scratch;
            switch (setKind) {
            case kPatternSet:
                scratch.applyPattern(chars, symbols, patLocal, options, depth + 1, ec);
                break;
            case kPropertySet:
                // The peek may have passed over white space, but applyPropertyPattern expects the
                // '[' or backslash at the very start of its text.
                chars.skipIgnored(opts);
                scratch.applyPropertyPattern(chars, patLocal, ec);
                break;
            default: {
                nested = preparsed;
                UnicodeString nestedPattern;
                patLocal.append(preparsed->toPattern(nestedPattern, false));
                break;
            }
            }
            if (U_FAILURE(ec)) {
                break;
            }
            usePat = true;
            // Only a property pattern or a symbol table's set gets here, because a plain '[' has
            // already moved mode to 1.
            if (mode == 0) {
                // The whole pattern is this one nested set.
                *this = *nested;
                mode = 2;
                break;
            }
            // Characters read so far must be in the set before the operator acts on it. In
            // "[5[0-9]-[5]]" the 5 is still pending; if it were merged only at the end, it would
            // return after having been removed.
            if (op == kHyphen) {
                pending.addTo(*this, ec);
                removeAll(*nested);
            } else if (op == kAmpersand) {
                // Same order as for a difference: in "[x[a-z]&[a-c]]" a pending 'x' would
                // otherwise escape the intersection.
                pending.addTo(*this, ec);
                retainAll(*nested);
            } else {
                // A union gives the same result in either order, so pending characters can wait.
                addAll(*nested);
            }
            op = 0;
            lastItem = kSet;
            continue;
        }

        if (mode == 0) {
            ec = U_MALFORMED_SET;  // a pattern starts with '[' or a property
            break;
        }

        // Escaped characters skip the syntax tests below and are always members, so "\]" does not
        // close the set.
        if (!literal) {
            if (c == kSetClose) {
                // Releases the last held character before a trailing '-' is handled, so "[a-]"
                // holds 'a' and '-'.
                flushLastChar();
                if (op == kHyphen) {
                    pending.add(kHyphen, kHyphen, ec);  // a trailing '-' is a member
                    patLocal.append(kHyphen);
                } else if (op == kAmpersand) {
                    ec = U_MALFORMED_SET;
                    break;
                }
                patLocal.append(kSetClose);
                mode = 2;
                continue;
            }
            if (c == kHyphen) {
                if (op == 0) {
                    // Whether this is a range or a difference depends on what follows, so it is
                    // only noted. After a character, a set is refused; after a set, a character
                    // is.
                    if (lastItem != kNone) {
                        op = kHyphen;
                        continue;
                    }
                    // A '-' after a string or range must close the set.
                    pending.add(c, c, ec);
                    // Looks one character ahead: "[a-z-]" is accepted with '-' as a member, but
                    // "[a-z-9]" is malformed.
                    c = chars.next(opts, literal, ec);
                    if (U_FAILURE(ec)) {
                        break;
                    }
                    if (c == kSetClose && !literal) {
                        patLocal.append(kHyphen).append(kSetClose);
                        mode = 2;
                        continue;
                    }
                }
                ec = U_MALFORMED_SET;
                break;
            }
            if (c == kAmpersand) {
                // An intersection needs a set on its left, so "[a&[b]]" is refused.
                if (lastItem == kSet && op == 0) {
                    op = kAmpersand;
                    continue;
                }
                ec = U_MALFORMED_SET;
                break;
            }
            // An unescaped '^' has a meaning only straight after the opening bracket, where it was
            // already consumed.
            if (c == kCaret) {
                ec = U_MALFORMED_SET;
                break;
            }
            if (c == kBraceOpen) {
                // A string can be neither the end of a range nor the right side of '-' or '&'; to
                // remove one, it has to be wrapped in a set of its own.
                if (op != 0) {
                    ec = U_MALFORMED_SET;
                    break;
                }
                flushLastChar();
                lastItem = kNone;
                UnicodeString member;
                UBool closed = false;
                while (!chars.atEnd()) {
                    // The same options apply inside braces, so with USET_IGNORE_SPACE "{a b}" is
                    // the string "ab", and an escaped '}' can be part of a string.
                    c = chars.next(opts, literal, ec);
                    if (U_FAILURE(ec)) {
                        break;
                    }
                    if (c == kBraceClose && !literal) {
                        closed = true;
                        break;
                    }
                    member.append(c);
                }
                if (U_FAILURE(ec)) {
                    break;
                }
                // Tells a real '}' from the end of the text, and also refuses the empty string
                // "{}".
                if (!closed || member.length() == 0) {
                    ec = U_MALFORMED_SET;
                    break;
                }
                // Strings go straight into the set, since pending holds only code points.
                add(member);
                patLocal.append(kBraceOpen);
                appendToPattern(patLocal, member, false);
                patLocal.append(kBraceClose);
                continue;
            }
            if (c == kDollar) {
                chars.getPos(backup);
                c = chars.next(opts, literal, ec);
                if (U_FAILURE(ec)) {
                    break;
                }
                const UBool anchor = c == kSetClose && !literal;
                // What follows decides the meaning: before an unescaped ']' it is the anchor, and
                // elsewhere it is a plain member if there is no symbol table. With a table it is
                // an error, as is an anchor after an operator, as in "[a-$]".
                if (symbols == nullptr && !anchor) {
                    c = kDollar;  // without variables a '$' is a member
                    chars.setPos(backup);
                } else if (anchor && op == 0) {
                    // "$]": the anchor, matching at the end of the text.
                    flushLastChar();
                    // U+FFFF is the value that matches() looks for when it is called at the limit
                    // of the text.
                    pending.add(0xffff, 0xffff, ec);
                    usePat = true;
                    patLocal.append(kDollar).append(kSetClose);
                    mode = 2;
                    continue;
                } else {
                    ec = U_MALFORMED_SET;
                    break;
                }
            }
        }

        // A literal character.
        if (lastItem == kNone) {
            // Held back rather than added, because a '-' may follow and make it the start of a
            // range.
            lastItem = kChar;
            lastChar = c;
        } else if (lastItem == kChar) {
            if (op == kHyphen) {
                // Equal ends are refused as well, so "a-a" is malformed.
                if (lastChar >= c) {
                    ec = U_MALFORMED_SET;  // an empty or inverted range
                    break;
                }
                pending.add(lastChar, c, ec);
                appendToPattern(patLocal, lastChar, false);
                patLocal.append(kHyphen);
                appendToPattern(patLocal, c, false);
                // The end of a range cannot start another one, so in "a-c-e" the second '-' is
                // rejected.
                lastItem = kNone;
                op = 0;
            } else {
                pending.add(lastChar, lastChar, ec);
                appendToPattern(patLocal, lastChar, false);
                lastChar = c;
            }
        } else {
            if (op != 0) {
                ec = U_MALFORMED_SET;  // an operator between a set and a character
                break;
            }
            lastChar = c;
            lastItem = kChar;
        }
    }
    // Merges what is still pending. This has to come before case closure and inversion, which must
    // see the complete contents.
    pending.addTo(*this, ec);
    if (U_FAILURE(ec)) {
        return;
    }
    // The text ran out before the closing bracket.
    if (mode != 2) {
        ec = U_MALFORMED_SET;
        return;
    }
    // Moves past ignorable text after the set, so the caller's position lies at the next
    // meaningful character.
    chars.skipIgnored(opts);
    // Closure comes before inversion. For a case-insensitive "[^a]" the set grows to 'a' and 'A'
    // and both are then excluded; in the other order the remaining 'A' would bring 'a' back. If
    // both options are given, this one wins.
    if ((options & USET_CASE_INSENSITIVE) != 0) {
        closeOver(USET_CASE_INSENSITIVE);
    } else if ((options & USET_ADD_CASE_MAPPINGS) != 0) {
        closeOver(USET_ADD_CASE_MAPPINGS);
    }
    if (invert) {
        complement();
    }
    // The kept text already contains the '^', whereas a generated pattern is built from the final
    // contents.
    if (usePat) {
        rebuiltPat.append(patLocal);
    } else {
        generatePattern(rebuiltPat, false);
    }
    if (isBogus()) {
        ec = U_MEMORY_ALLOCATION_ERROR;
    }
}

void UnicodeSet::applyPropertyPattern(RuleCharacterIterator &chars, UnicodeString &rebuiltPat,
                                      UErrorCode &ec) {
    if (U_FAILURE(ec)) {
        return;
    }
    UnicodeString pattern;
    // The property code works on a plain string, so the iterator's upcoming text is copied out and
    // parsed from index 0.
    chars.lookahead(pattern);
    ParsePosition pos(0);
    applyPropertyPattern(pattern, pos, ec);
    if (U_FAILURE(ec)) {
        return;
    }
    if (pos.getIndex() == 0) {
        ec = U_MALFORMED_SET;
        return;
    }
    // Advances the iterator by exactly the length that was parsed, keeping it in step with the
    // copied text.
    chars.jumpahead(pos.getIndex());
    rebuiltPat.append(pattern, 0, pos.getIndex());
}

UnicodeSet &UnicodeSet::applyPropertyPattern(const UnicodeString &pattern, ParsePosition &ppos,
                                             UErrorCode &ec) {
    if (U_FAILURE(ec)) {
        return *this;
    }
    // Works on a copy of the index, so ppos stays where it was if anything fails.
    int32_t pos = ppos.getIndex();
    if (pos + 5 > pattern.length()) {
        ec = U_ILLEGAL_ARGUMENT_ERROR;
        return *this;
    }
    UBool posix = false;
    UBool isName = false;
    UBool invert = false;
    if (pattern.charAt(pos) == kSetOpen && pattern.charAt(pos + 1) == kColon) {
        posix = true;
        pos += 2;
        VOK_Utility::skipWhitespace(pattern, pos, true);
        if (pos < pattern.length() && pattern.charAt(pos) == kCaret) {
            ++pos;
            invert = true;
        }
    } else if (pattern.charAt(pos) == kBackslash) {
        const UChar kind = pattern.charAt(pos + 1);
        if (kind != 0x70 && kind != 0x50 && kind != 0x4e) {
            ec = U_ILLEGAL_ARGUMENT_ERROR;
            return *this;
        }
        invert = kind == 0x50;
        isName = kind == 0x4e;
        pos += 2;
        VOK_Utility::skipWhitespace(pattern, pos, true);
        // The increment steps over the '{', leaving pos at the first character of the name.
        if (pos == pattern.length() || pattern.charAt(pos++) != kBraceOpen) {
            ec = U_ILLEGAL_ARGUMENT_ERROR;
            return *this;
        }
    } else {
        ec = U_ILLEGAL_ARGUMENT_ERROR;
        return *this;
    }
    static const UChar posixClose[] = {kColon, kSetClose, 0};
    const int32_t close = posix ? pattern.indexOf(UnicodeString(true, posixClose, 2), pos)
                                : pattern.indexOf((UChar)kBraceClose, pos);
    if (close < 0) {
        ec = U_ILLEGAL_ARGUMENT_ERROR;
        return *this;
    }
    const int32_t equals = pattern.indexOf((UChar)kEquals, pos);
    UnicodeString propName, valueName;
    // An '=' beyond the closing mark belongs to later text and does not count. For \N everything
    // up to the '}' is the name.
    if (equals >= 0 && equals < close && !isName) {
        pattern.extractBetween(pos, equals, propName);
        pattern.extractBetween(equals + 1, close, valueName);
    } else {
        pattern.extractBetween(pos, close, propName);
        // \N{X} is handled as the property "na" with the value X.
        if (isName) {
            valueName = propName;
            propName = UnicodeString(u"na");
        }
    }
    applyPropertyAlias(propName, valueName, ec);
    if (U_SUCCESS(ec)) {
        if (invert) {
            complement();
        }
        // Steps over ":]" or "}". In "[:L:]" close is 3 and in "\p{L}" it is 4, and both end at
        // index 5.
        ppos.setIndex(close + (posix ? 2 : 1));
    }
    return *this;
}

// Replaces the contents with the code points that have the named property value. An empty value
// means that prop alone names a category, script, binary property or special set.
UnicodeSet &UnicodeSet::applyPropertyAlias(const UnicodeString &prop, const UnicodeString &value,
                                           UErrorCode &ec) {
    if (U_FAILURE(ec) || isFrozen()) {
        return *this;
    }
    const InvariantName pname(prop);
    const InvariantName vname(value);
    if (!pname.isValid() || !vname.isValid()) {
        ec = U_ILLEGAL_ARGUMENT_ERROR;
        return *this;
    }
    UProperty p;
    int32_t v;
    UBool mustNotBeEmpty = false;
    UBool invert = false;
    if (!vname.isEmpty()) {
        p = u_getPropertyEnum(pname.data());
        if (p == UCHAR_INVALID_CODE) {
            ec = U_ILLEGAL_ARGUMENT_ERROR;
            return *this;
        }
        if (p == UCHAR_GENERAL_CATEGORY) {
            // The mask form accepts groups such as L as well as single categories, and its filter
            // handles both.
            p = UCHAR_GENERAL_CATEGORY_MASK;
        }
        if ((p >= UCHAR_BINARY_START && p < UCHAR_BINARY_LIMIT) ||
            (p >= UCHAR_INT_START && p < UCHAR_INT_LIMIT) ||
            (p >= UCHAR_MASK_START && p < UCHAR_MASK_LIMIT)) {
            v = u_getPropertyValueEnum(p, vname.data());
            if (v == UCHAR_INVALID_CODE) {
                // Combining classes may also be given as numbers.
                if ((p == UCHAR_CANONICAL_COMBINING_CLASS ||
                     p == UCHAR_LEAD_CANONICAL_COMBINING_CLASS ||
                     p == UCHAR_TRAIL_CANONICAL_COMBINING_CLASS) &&
                    parseNonNegativeInteger(vname.data(), v)) {
                    // A number is not checked against any list of values, so an empty result is
                    // the only sign that it is not in use.
                    mustNotBeEmpty = true;
                } else {
                    ec = U_ILLEGAL_ARGUMENT_ERROR;
                    return *this;
                }
            }
        } else if (p == UCHAR_NUMERIC_VALUE) {
            char *end;
            double numericValue = strtod(vname.data(), &end);
            // The whole value must be a number: for "1/2" the conversion stops at the '/', and the
            // value is refused.
            if (*end != 0 || end == vname.data()) {
                ec = U_ILLEGAL_ARGUMENT_ERROR;
                return *this;
            }
            applyFilter(numericValueFilter, &numericValue, UPROPS_SRC_CHAR, ec);
            return reportAllocationFailure(*this, ec);
        } else if (p == UCHAR_NAME || p == UCHAR_UNICODE_1_NAME) {
            char name[128];
            if (!normalizeSpaces(vname.data(), name, (int32_t)sizeof(name))) {
                ec = U_ILLEGAL_ARGUMENT_ERROR;
                return *this;
            }
            const UChar32 c = characterFromName(p, name, ec);
            if (U_SUCCESS(ec)) {
                // Cleared only once the name is known, so an unknown name leaves the old contents
                // alone.
                clear();
                add(c);
            }
            return reportAllocationFailure(*this, ec);
        } else if (p == UCHAR_AGE) {
            char versionString[128];
            if (!normalizeSpaces(vname.data(), versionString, (int32_t)sizeof(versionString))) {
                ec = U_ILLEGAL_ARGUMENT_ERROR;
                return *this;
            }
            UVersionInfo version;
            u_versionFromString(version, versionString);
            applyFilter(versionFilter, version, UPROPS_SRC_PROPSVEC, ec);
            return reportAllocationFailure(*this, ec);
        } else if (p == UCHAR_SCRIPT_EXTENSIONS) {
            // Values are looked up under Script, but p stays Script_Extensions so that
            // applyIntPropertyValue picks the matching filter.
            v = u_getPropertyValueEnum(UCHAR_SCRIPT, vname.data());
            if (v == UCHAR_INVALID_CODE) {
                ec = U_ILLEGAL_ARGUMENT_ERROR;
                return *this;
            }
        } else {
            ec = U_ILLEGAL_ARGUMENT_ERROR;
            return *this;
        }
    } else {
        // A bare name: a category, a script, a binary property, or a special name.
        p = UCHAR_GENERAL_CATEGORY_MASK;
        // The order decides what a name means: category first, then script, then binary property,
        // and the special names last.
        v = u_getPropertyValueEnum(p, pname.data());
        if (v == UCHAR_INVALID_CODE) {
            p = UCHAR_SCRIPT;
            v = u_getPropertyValueEnum(p, pname.data());
            if (v == UCHAR_INVALID_CODE) {
                p = u_getPropertyEnum(pname.data());
                if (p >= UCHAR_BINARY_START && p < UCHAR_BINARY_LIMIT) {
                    // A bare binary property name selects the code points for which it is true.
                    v = 1;
                } else if (namesMatchLoosely(pname.data(), "ANY")) {
                    set(0, 0x10ffff);
                    return reportAllocationFailure(*this, ec);
                } else if (namesMatchLoosely(pname.data(), "ASCII")) {
                    set(0, 0x7f);
                    return reportAllocationFailure(*this, ec);
                } else if (namesMatchLoosely(pname.data(), "Assigned")) {
                    // Built as the complement of the unassigned category Cn.
                    p = UCHAR_GENERAL_CATEGORY_MASK;
                    v = (int32_t)U_GC_CN_MASK;
                    invert = true;
                } else {
                    ec = U_ILLEGAL_ARGUMENT_ERROR;
                    return *this;
                }
            }
        }
    }
    applyIntPropertyValue(p, v, ec);
    if (invert) {
        complement();
    }
    // A bogus set is skipped here so that a lost allocation is reported as such below, not as a
    // bad value.
    if (U_SUCCESS(ec) && mustNotBeEmpty && isEmpty() && !isBogus()) {
        ec = U_ILLEGAL_ARGUMENT_ERROR;  // a number that is no combining class in use
    }
    return reportAllocationFailure(*this, ec);
}

UnicodeSet &UnicodeSet::applyIntPropertyValue(UProperty prop, int32_t value, UErrorCode &ec) {
    if (U_FAILURE(ec) || isFrozen()) {
        return *this;
    }
    // Picks the filter together with the source whose inclusions cover it. The context is a local
    // or a parameter, needed only during the call.
    if (prop == UCHAR_GENERAL_CATEGORY_MASK) {
        applyFilter(generalCategoryMaskFilter, &value, UPROPS_SRC_CHAR, ec);
    } else if (prop == UCHAR_SCRIPT_EXTENSIONS) {
        applyFilter(scriptExtensionsFilter, &value, UPROPS_SRC_PROPSVEC, ec);
    } else {
        IntPropertyContext context = {prop, value};
        applyFilter(intPropertyFilter, &context, uprops_getSource(prop), ec);
    }
    return *this;
}

// Tests the filter only at the inclusions, so its answer must depend on nothing but properties of
// src; with the wrong source, changes between two inclusions would be missed.
void UnicodeSet::applyFilter(Filter filter, void *context, int32_t src, UErrorCode &status) {
    // Fetched before the set is cleared, so a failure here keeps the old contents. The inclusion
    // set is a shared cached object and must not be changed or deleted.
    const UnicodeSet *inclusions = getInclusions(src, status);
    if (U_FAILURE(status)) {
        return;
    }
    clear();
    // The property is constant from each inclusion to the next one.
    UChar32 startHasProperty = -1;
    const int32_t rangeCount = inclusions->getRangeCount();
    for (int32_t j = 0; j < rangeCount; ++j) {
        const UChar32 end = inclusions->getRangeEnd(j);
        for (UChar32 c = inclusions->getRangeStart(j); c <= end; ++c) {
            if (filter(c, context)) {
                if (startHasProperty < 0) {
                    startHasProperty = c;
                }
            } else if (startHasProperty >= 0) {
                // The range ends just before the first inclusion that fails. If the filter holds
                // at 0x41 and fails at the next inclusion, 0x5b, then 0x41-0x5a is added.
                add(startHasProperty, c - 1);
                startHasProperty = -1;
            }
        }
    }
    // No later inclusion ended the open range, so the property holds up to the last code point.
    if (startHasProperty >= 0) {
        add(startHasProperty, 0x10ffff);
    }
    if (isBogus()) {
        status = U_MEMORY_ALLOCATION_ERROR;
    }
}

U_NAMESPACE_END
