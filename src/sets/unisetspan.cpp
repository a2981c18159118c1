// UnicodeSetStringSpan: contained, simple and not-contained spans over sets
// with strings, in UTF-16 and UTF-8, forward and backward. One algorithm per
// span kind and direction, shared by both encodings through small traits.
#include "sets/unisetspan.h"

#include "containers/uvector.h"
#include "foundation/cmemory.h"
#include "vok/utf16.h"
#include "vok/utf8.h"

// Computes spans for sets with strings that code points alone cannot cover. The constructor finds
// those strings and records how much of each one's start and end the code points cover, plus a
// UTF-8 form. The public methods choose an algorithm by condition and instantiate it with
// SpanUTF16 or SpanUTF8, which supply string views, matching and code point steps. The prepared
// arrays run parallel to the string vector, so its strings and their order must not change.
// Contained spans explore matches through an OffsetList; the greedy simple spans also stand in
// when that list gets no memory.
U_NAMESPACE_BEGIN

namespace {

/*
 * The end offsets (1..capacity, relative to the current position) of string
 * matches still to be explored, as a circular array of flags. Offsets beyond
 * 16 need a heap array; setMaxLength reports whether it could be had.
 */
class OffsetList {
public:
    // start is the slot of the current position, and length counts the flags that are set, so
    // isEmpty needs no scan.
    OffsetList() : list(staticList), capacity(16), length(0), start(0) {
        uprv_memset(staticList, 0, sizeof(staticList));
    }
    ~OffsetList() {
        if (list != staticList) {
            uprv_free(list);
        }
    }
    OffsetList(const OffsetList &) = delete;
    OffsetList &operator=(const OffsetList &) = delete;

    // Must be called before the first addOffset, because flags are not carried over into the new
    // array. After a failure the list still has only its 16 built-in slots.
    UBool setMaxLength(int32_t maxLength) {
        if (maxLength <= capacity) {
            return true;
        }
        UBool *heap = (UBool *)uprv_malloc((size_t)maxLength);
        if (heap == nullptr) {
            return false;
        }
        uprv_memset(heap, 0, (size_t)maxLength);
        list = heap;
        capacity = maxLength;
        return true;
    }
    UBool isEmpty() const { return length == 0; }
    UBool containsOffset(int32_t offset) const { return list[slot(offset)]; }
    // An offset added twice is counted once, so two strings that end at the same place lead to one
    // visit.
    void addOffset(int32_t offset) {
        UBool &flag = list[slot(offset)];
        if (!flag) {
            flag = true;
            ++length;
        }
    }
    /* Moves the origin forward by delta; the offset equal to delta is dropped. */
    void shift(int32_t delta) {
        // delta must not exceed the smallest pending offset. A flag that is passed over would stay
        // set and reappear as a large offset: with capacity 16, offset 1 would read as 15 after a
        // shift by 2.
        const int32_t i = slot(delta);
        if (list[i]) {
            list[i] = false;
            --length;
        }
        start = i;
    }
    /* Removes and returns the smallest offset, moving the origin to it. */
    int32_t popMinimum() {
        // The list must not be empty, since finding a flag is the only way out of this loop.
        for (int32_t offset = 1;; ++offset) {
            if (list[slot(offset)]) {
                shift(offset);
                return offset;
            }
        }
    }

private:
    // start is below capacity and offset at most capacity, so one subtraction is enough to wrap:
    // with capacity 16 and start 10, offset 8 gives 18 and then slot 2. Offset 16 falls on start
    // itself, which is free because shift() clears the slot it moves to.
    int32_t slot(int32_t offset) const {
        const int32_t i = start + offset;
        return i >= capacity ? i - capacity : i;
    }

    UBool *list;
    int32_t capacity;
    int32_t length;
    int32_t start;
    UBool staticList[16];
};

// Spans of LONG_SPAN or more lose their exact length here; containedOverlap then works with an
// upper bound instead.
uint8_t makeSpanLengthByte(int32_t spanLength) {
    return spanLength < UnicodeSetStringSpan::LONG_SPAN ? (uint8_t)spanLength
                                                        : UnicodeSetStringSpan::LONG_SPAN;
}

/* The UTF-8 length of s, or -1 when it holds an unpaired surrogate. */
int32_t getUTF8Length(const UnicodeString &s) {
    int32_t length8 = 0;
    for (int32_t i = 0; i < s.length();) {
        const UChar32 c = s.char32At(i);
        // char32At joins a proper pair, so a surrogate seen here stands alone and has no
        // well-formed UTF-8. The constructor treats -1 like 0 and stores no UTF-8 form for such a
        // string.
        if (U16_IS_SURROGATE(c)) {
            return -1;
        }
        length8 += U8_LENGTH(c);
        i += U16_LENGTH(c);
    }
    return length8;
}

// dest needs room for getUTF8Length(s) bytes, and that call must have returned a positive length:
// U8_APPEND_UNSAFE checks neither bounds nor surrogates.
void appendUTF8(const UnicodeString &s, uint8_t *dest) {
    int32_t k = 0;
    for (int32_t i = 0; i < s.length();) {
        const UChar32 c = s.char32At(i);
        U8_APPEND_UNSAFE(dest, k, c);
        i += U16_LENGTH(c);
    }
}

const UnicodeString &stringAt(const UVector &strings, int32_t i) {
    return *(const UnicodeString *)strings.elementAt(i);
}

}  // namespace

/* UTF-16 text: a match must not split a surrogate pair at either end. */
struct SpanUTF16 {
    // Positions and lengths in the algorithms count these units: UTF-16 code units here, bytes in
    // SpanUTF8.
    typedef UChar Unit;
    typedef UnicodeSetStringSpan::StringView<UChar> View;

    static View string(const UnicodeSetStringSpan &sp, int32_t i) { return sp.view16(i); }
    static int32_t maxLength(const UnicodeSetStringSpan &sp) { return sp.maxLength16; }
    static int32_t span(const UnicodeSet &set, const UChar *s, int32_t length,
                        USetSpanCondition condition) {
        return set.span(s, length, condition);
    }
    static int32_t spanBack(const UnicodeSet &set, const UChar *s, int32_t length,
                            USetSpanCondition condition) {
        return set.spanBack(s, length, condition);
    }
    // Returns the length of the code point at pos and reports in `in` whether the set has it. pos
    // must be below length.
    static int32_t nextLength(const UnicodeSet &set, const UChar *s, int32_t pos, int32_t length,
                              UBool &in) {
        UChar32 c;
        int32_t i = pos;
        U16_NEXT(s, i, length, c);
        in = set.contains(c);
        return i - pos;
    }
    static int32_t prevLength(const UnicodeSet &set, const UChar *s, int32_t pos, UBool &in) {
        UChar32 c;
        int32_t i = pos;
        U16_PREV(s, 0, i, c);
        in = set.contains(c);
        return pos - i;
    }
    // Only a real surrogate pair counts as two units; a lone surrogate is one code point of one
    // unit.
    static int32_t lastCPLength(const View &t) {
        return t.length >= 2 && U16_IS_TRAIL(t.units[t.length - 1]) &&
                       U16_IS_LEAD(t.units[t.length - 2])
                   ? 2
                   : 1;
    }
    static int32_t firstCPLength(const View &t) {
        return t.length >= 2 && U16_IS_LEAD(t.units[0]) && U16_IS_TRAIL(t.units[1]) ? 2 : 1;
    }
    // s and length describe the whole text, so the units just outside the match can be examined.
    // The string must not be empty and must end within length. A string that is the lone trail
    // DC00 does not match at index 1 of the text D800 DC00, because that unit belongs to a
    // supplementary code point.
    static UBool matches(const UChar *s, int32_t start, int32_t length, const View &t) {
        const int32_t limit = start + t.length;
        if ((start > 0 && U16_IS_TRAIL(s[start]) && U16_IS_LEAD(s[start - 1])) ||
            (limit < length && U16_IS_LEAD(s[limit - 1]) && U16_IS_TRAIL(s[limit]))) {
            return false;
        }
        return uprv_memcmp(s + start, t.units, (size_t)t.length * sizeof(UChar)) == 0;
    }
};

/* UTF-8 text: matches compare bytes; an ill-formed sequence is one U+FFFD. */
struct SpanUTF8 {
    typedef uint8_t Unit;
    typedef UnicodeSetStringSpan::StringView<uint8_t> View;

    static View string(const UnicodeSetStringSpan &sp, int32_t i) { return sp.view8(i); }
    static int32_t maxLength(const UnicodeSetStringSpan &sp) { return sp.maxLength8; }
    static int32_t span(const UnicodeSet &set, const uint8_t *s, int32_t length,
                        USetSpanCondition condition) {
        return set.spanUTF8((const char *)s, length, condition);
    }
    static int32_t spanBack(const UnicodeSet &set, const uint8_t *s, int32_t length,
                            USetSpanCondition condition) {
        return set.spanBackUTF8((const char *)s, length, condition);
    }
    static int32_t nextLength(const UnicodeSet &set, const uint8_t *s, int32_t pos,
                              int32_t length, UBool &in) {
        UChar32 c;
        int32_t i = pos;
        // A truncated or otherwise ill-formed sequence still moves i by at least one byte, so the
        // callers' loops make progress.
        U8_NEXT(s, i, length, c);
        in = set.contains(c < 0 ? 0xfffd : c);
        return i - pos;
    }
    static int32_t prevLength(const UnicodeSet &set, const uint8_t *s, int32_t pos, UBool &in) {
        UChar32 c;
        int32_t i = pos;
        U8_PREV(s, 0, i, c);
        in = set.contains(c < 0 ? 0xfffd : c);
        return pos - i;
    }
    // U8_BACK_1 moves i from the end to the lead byte of the last code point. That relies on
    // well-formed bytes, which appendUTF8 wrote.
    static int32_t lastCPLength(const View &t) {
        int32_t i = t.length;
        U8_BACK_1(t.units, 0, i);
        return t.length - i;
    }
    // The lead byte alone tells the length of the sequence, so the string must not be empty.
    static int32_t firstCPLength(const View &t) { return U8_COUNT_TRAIL_BYTES(t.units[0]) + 1; }
    // No boundary test is needed: the string begins with a lead byte and ends with a complete
    // sequence, so equal bytes cannot split a well-formed one. The caller must make sure that
    // start + t.length stays within the text.
    static UBool matches(const uint8_t *s, int32_t start, int32_t /*length*/, const View &t) {
        return uprv_memcmp(s + start, t.units, (size_t)t.length) == 0;
    }
};

// Works in two passes: the first finds the relevant strings and the sizes needed, the second fills
// the arrays after a single allocation. `which` combines direction, encoding and kind flags. Zero
// maximum lengths mean that there is no string work to do, either because no string matters or
// because something failed; `failed` tells these cases apart.
UnicodeSetStringSpan::UnicodeSetStringSpan(const UnicodeSet &set, const UVector &setStrings,
                                           uint32_t which)
    : spanSet(0, 0x10ffff), pSpanNotSet(nullptr), strings(setStrings), utf8Lengths(nullptr),
      spanLengths(nullptr), spanBackLengths(nullptr), spanUTF8Lengths(nullptr),
      spanBackUTF8Lengths(nullptr), utf8(nullptr), utf8Length(0), maxLength16(0),
      maxLength8(0), all(which == ALL), failed(false), arrays(nullptr) {
    // Intersecting all code points with the set keeps its code points but not its strings. The
    // spans made on spanSet below therefore do not build another string span, which would recurse.
    spanSet.retainAll(set);
    if ((which & NOT_CONTAINED) != 0) {
        // Shared at first; addToSpanNotSet makes a copy once a code point has to be added that
        // spanSet lacks.
        pSpanNotSet = &spanSet;
    }
    const int32_t count = strings.size();
    UBool someRelevant = false;
    for (int32_t i = 0; i < count; ++i) {
        const UnicodeString &s = stringAt(strings, i);
        const int32_t length16 = s.length();
        // A string matters only if code points cannot cover it. With [a-c], abc is covered in full
        // and adds nothing, while abx is covered for 2 of 3 units and is relevant. The empty
        // string gives 0 < 0 and is not.
        const UBool relevant =
            spanSet.span(s.getBuffer(), length16, USET_SPAN_CONTAINED) < length16;
        someRelevant |= relevant;
        if ((which & UTF16) != 0 && relevant && length16 > maxLength16) {
            maxLength16 = length16;
        }
        // Contained spans in UTF-8 need the bytes of irrelevant strings too, because a simple span
        // may choose them as its match. The second pass must use the same condition, or utf8Pos
        // would not agree with the room counted here.
        if ((which & UTF8) != 0 && (relevant || (which & CONTAINED) != 0)) {
            const int32_t length8 = getUTF8Length(s);
            if (length8 > 0) {
                utf8Length += length8;
                if (length8 > maxLength8) {
                    maxLength8 = length8;
                }
            }
        }
    }
    // arrays stays null on this path, which the copy constructor takes to mean that there is
    // nothing to copy.
    if (!someRelevant) {
        maxLength16 = maxLength8 = 0;
        return;
    }
    // A frozen spanSet can no longer be changed, which is why addToSpanNotSet works on a thawed
    // copy.
    if (all) {
        spanSet.freeze();
    }
    if (spanSet.isBogus() || !allocateArrays(count, utf8Length)) {
        maxLength16 = maxLength8 = 0;
        failed = true;
        return;
    }
    int32_t utf8Pos = 0;
    for (int32_t i = 0; i < count; ++i) {
        const UnicodeString &s = stringAt(strings, i);
        const UChar *s16 = s.getBuffer();
        const int32_t length16 = s.length();
        // With [a-c] and the string abxc, 2 units are covered from the front. spanBack gives 3 for
        // it, so 4 - 3 = 1 unit is covered from the back.
        const int32_t covered = spanSet.span(s16, length16, USET_SPAN_CONTAINED);
        const UBool relevant = covered < length16;
        const UBool contained = (which & CONTAINED) != 0;
        // This default stays for irrelevant strings and for an encoding that was not asked for.
        // The contained and not-contained loops skip strings marked so.
        spanLengths[i] = spanBackLengths[i] = ALL_CP_CONTAINED;
        spanUTF8Lengths[i] = spanBackUTF8Lengths[i] = ALL_CP_CONTAINED;
        // Length 0 together with the default above hides a string without a UTF-8 form from the
        // simple spans as well, which skip empty views.
        utf8Lengths[i] = utf8Starts[i] = 0;
        if (relevant && (which & UTF16) != 0) {
            // A not-contained span uses this byte only to tell relevant strings from the others,
            // so 0 will do and the extra spans are saved.
            spanLengths[i] = contained ? makeSpanLengthByte(covered) : 0;
            spanBackLengths[i] =
                contained ? makeSpanLengthByte(
                                length16 - spanSet.spanBack(s16, length16, USET_SPAN_CONTAINED))
                          : 0;
        }
        if ((which & UTF8) != 0 && (relevant || contained)) {
            const int32_t length8 = getUTF8Length(s);
            if (length8 > 0) {
                uint8_t *s8 = utf8 + utf8Pos;
                appendUTF8(s, s8);
                utf8Lengths[i] = length8;
                utf8Starts[i] = utf8Pos;
                utf8Pos += length8;
                if (relevant) {
                    spanUTF8Lengths[i] = contained
                                             ? makeSpanLengthByte(spanSet.spanUTF8(
                                                   (const char *)s8, length8, USET_SPAN_CONTAINED))
                                             : 0;
                    spanBackUTF8Lengths[i] =
                        contained ? makeSpanLengthByte(length8 -
                                                       spanSet.spanBackUTF8((const char *)s8, length8,
                                                                            USET_SPAN_CONTAINED))
                                  : 0;
                }
            }
        }
        if (relevant && (which & NOT_CONTAINED) != 0) {
            // A not-contained span must stop where a string could begin (or end).
            if ((which & FWD) != 0) {
                addToSpanNotSet(s.char32At(0));
            }
            if ((which & BACK) != 0) {
                // For an index on a trail unit char32At returns the whole pair, so the last code
                // point is added and not half of it.
                addToSpanNotSet(s.char32At(length16 - 1));
            }
        }
    }
    if ((which & NOT_CONTAINED) != 0) {
        if (pSpanNotSet == nullptr || pSpanNotSet->isBogus()) {
            // Without the stop set the strings cannot be honoured.
            maxLength16 = maxLength8 = 0;
            failed = true;
            return;
        }
        if (all && pSpanNotSet->freeze()->isBogus()) {
            maxLength16 = maxLength8 = 0;
            failed = true;
        }
    }
}

// newParentSetStrings must hold the same strings in the same order as the vector behind other,
// because the copied arrays are matched to it by index. The copy counts as an ALL span and, if
// other has arrays, expects it to have a pSpanNotSet too.
UnicodeSetStringSpan::UnicodeSetStringSpan(const UnicodeSetStringSpan &other,
                                           const UVector &newParentSetStrings)
    : UMemory(), spanSet(other.spanSet), pSpanNotSet(nullptr), strings(newParentSetStrings),
      utf8Lengths(nullptr), spanLengths(nullptr), spanBackLengths(nullptr),
      spanUTF8Lengths(nullptr), spanBackUTF8Lengths(nullptr), utf8(nullptr),
      utf8Length(other.utf8Length), maxLength16(other.maxLength16),
      maxLength8(other.maxLength8), all(true), failed(other.failed || spanSet.isBogus()), arrays(nullptr) {
    // Points to this object's own spanSet; a pointer into other would dangle once that is
    // destroyed.
    if (other.pSpanNotSet == &other.spanSet) {
        pSpanNotSet = &spanSet;
    } else if (other.pSpanNotSet != nullptr) {
        pSpanNotSet = other.pSpanNotSet->clone();
    }
    // other had no relevant string or failed before it got its arrays. The copied zero lengths and
    // the failed flag already say so.
    if (other.arrays == nullptr) {
        return;
    }
    if (failed || pSpanNotSet == nullptr || !allocateArrays(strings.size(), utf8Length)) {
        maxLength16 = maxLength8 = 0;
        failed = true;
        return;
    }
    const int32_t count = strings.size();
    // Neighbouring arrays are copied together: utf8Lengths with utf8Starts, then the four byte
    // arrays. For 3 strings that is 24 and 12 bytes. The pointers are not copied, since they may
    // lead into the staticLengths of the other object.
    uprv_memcpy(utf8Lengths, other.utf8Lengths, (size_t)count * 2 * sizeof(int32_t));
    uprv_memcpy(spanLengths, other.spanLengths, (size_t)count * 4);
    uprv_memcpy(utf8, other.utf8, (size_t)utf8Length);
}

UnicodeSetStringSpan::~UnicodeSetStringSpan() {
    // pSpanNotSet is owned only when it is a separate copy; spanSet is a member and must not be
    // deleted.
    if (pSpanNotSet != &spanSet) {
        delete pSpanNotSet;
    }
    if (arrays != staticLengths) {
        uprv_free(arrays);
    }
}

/* One block: the UTF-8 lengths and start offsets, the four span-length byte
   arrays, then the UTF-8 forms of the strings. */
UBool UnicodeSetStringSpan::allocateArrays(int32_t count, int32_t utf8Capacity) {
    // The 32-bit arrays come first because they need alignment, while the byte arrays may start
    // anywhere. For 3 strings and 10 bytes of UTF-8 the total is 3 * 12 + 10 = 46, with
    // spanLengths at byte 24 and utf8 at byte 36.
    const size_t total = (size_t)count * (2 * sizeof(int32_t) + 4) + (size_t)utf8Capacity;
    if (total <= sizeof(staticLengths)) {
        arrays = staticLengths;
    } else {
        arrays = uprv_malloc(total);
        if (arrays == nullptr) {
            return false;
        }
    }
    utf8Lengths = (int32_t *)arrays;
    utf8Starts = utf8Lengths + count;
    spanLengths = (uint8_t *)(utf8Starts + count);
    spanBackLengths = spanLengths + count;
    spanUTF8Lengths = spanBackLengths + count;
    spanBackUTF8Lengths = spanUTF8Lengths + count;
    utf8 = spanBackUTF8Lengths + count;
    return true;
}

// Adding c to spanSet itself would make later tests take the start or end of a string for a member
// of the set, hence the copy. If copying fails, pSpanNotSet stays null and further calls do
// nothing.
void UnicodeSetStringSpan::addToSpanNotSet(UChar32 c) {
    if (pSpanNotSet == &spanSet) {
        if (spanSet.contains(c)) {
            return;  // no copy needed yet
        }
        pSpanNotSet = spanSet.cloneAsThawed();  // null on failure, checked by the constructor
    }
    if (pSpanNotSet != nullptr) {
        pSpanNotSet->add(c);
    }
}

// The view borrows the buffer of the string, so it is good only while that string is unchanged.
// The arrays must have been allocated.
UnicodeSetStringSpan::StringView<UChar> UnicodeSetStringSpan::view16(int32_t i) const {
    const UnicodeString &s = stringAt(strings, i);
    return {s.getBuffer(), s.length(), spanLengths[i], spanBackLengths[i]};
}

// The bytes lie in the common utf8 block at the start offset noted for string i.
UnicodeSetStringSpan::StringView<uint8_t> UnicodeSetStringSpan::view8(int32_t i) const {
    return {utf8 + utf8Starts[i], utf8Lengths[i], spanUTF8Lengths[i], spanBackUTF8Lengths[i]};
}

namespace {

/* How far a string may reach back into a code point span that ends where the
   string would continue: its covered prefix (forward) or suffix (backward). */
template <typename Enc>
int32_t containedOverlap(const typename Enc::View &t, uint8_t spanByte, UBool forward) {
    if (spanByte < UnicodeSetStringSpan::LONG_SPAN) {
        return spanByte;
    }
    if (spanByte == UnicodeSetStringSpan::ALL_CP_CONTAINED) {
        return t.length;  // used only by simple spans
    }
    // The exact length was lost, but a relevant string has at least one code point outside the
    // set. The overlap is thus at most the length without the code point at the far end. Starting
    // too high only costs comparisons, because the callers go on to smaller overlaps.
    return t.length - (forward ? Enc::lastCPLength(t) : Enc::firstCPLength(t));
}

}  // namespace

/*
 * Contained span: the longest prefix that code points and strings of the set
 * can cover. Positions reached by string matches are kept in the offset list
 * and explored in increasing order, each position once per string.
 */
template <typename Enc>
int32_t UnicodeSetStringSpan::spanContained(const typename Enc::Unit *s, int32_t length) const {
    // Take a set of a and the string ab, and the text aab. Code points reach 2; the string can
    // overlap that span by 1, so inc is 1, and its match at index 1 ends at 3, the full length.
    int32_t spanLength = Enc::span(spanSet, s, length, USET_SPAN_CONTAINED);
    if (spanLength == length) {
        return length;
    }
    OffsetList offsets;
    // The list needs a slot for the largest inc, which is the whole length of the longest string
    // when the overlap is 0.
    if (!offsets.setMaxLength(Enc::maxLength(*this))) {
        // No memory for the list: the greedy simple span still covers only
        // what the set covers, just possibly less of it.
        return spanSimple<Enc>(s, length);
    }
    const int32_t count = strings.size();
    // pos + rest == length holds throughout. spanLength is the length of the code point span that
    // ends at pos, or 0 when pos was reached in another way.
    int32_t pos = spanLength;
    int32_t rest = length - pos;
    for (;;) {
        for (int32_t i = 0; i < count; ++i) {
            const typename Enc::View t = Enc::string(*this, i);
            if (t.spanLength == ALL_CP_CONTAINED) {
                continue;  // can never extend a span
            }
            int32_t overlap = containedOverlap<Enc>(t, t.spanLength, true);
            // Starts before this span need no test here; they were tried from the positions
            // explored earlier.
            if (overlap > spanLength) {
                overlap = spanLength;
            }
            // Moves the start of the string from pos - overlap up to pos, while its end at pos +
            // inc moves along. Ends beyond the text are ruled out by rest, and an end that is
            // already listed needs no comparison.
            for (int32_t inc = t.length - overlap; inc <= rest; --overlap, ++inc) {
                if (!offsets.containsOffset(inc) && Enc::matches(s, pos - overlap, length, t)) {
                    if (inc == rest) {
                        return length;
                    }
                    offsets.addOffset(inc);
                }
                if (overlap == 0) {
                    break;
                }
            }
        }
        if (spanLength != 0 || pos == 0) {
            // The code point at pos is not in the set.
            if (offsets.isEmpty()) {
                return pos;
            }
        } else if (offsets.isEmpty()) {
            // Nothing is pending, so the next code point span can be taken in one go. Its length
            // becomes the possible overlap for the strings in the next round.
            spanLength = Enc::span(spanSet, s + pos, rest, USET_SPAN_CONTAINED);
            if (spanLength == rest || spanLength == 0) {
                return pos + spanLength;
            }
            pos += spanLength;
            rest -= spanLength;
            continue;
        } else {
            // Step one code point at a time while string ends are pending.
            UBool in;
            // A whole span could run past a pending string end, so only one code point is taken
            // before the strings are tried again.
            const int32_t cpLength = Enc::nextLength(spanSet, s, pos, length, in);
            if (in) {
                if (cpLength == rest) {
                    return length;
                }
                pos += cpLength;
                rest -= cpLength;
                // Pending offsets are relative to pos and must move with it.
                offsets.shift(cpLength);
                spanLength = 0;
                continue;
            }
        }
        // The code point at pos leads no further, so go on from the nearest string end. The
        // farther ones stay listed in case this one turns out to be a dead end.
        const int32_t minOffset = offsets.popMinimum();
        pos += minOffset;
        rest -= minOffset;
        spanLength = 0;
    }
}

// Mirror of spanContained: dec is the distance from pos back to the start of a string whose end
// lies overlap units after pos. With b and the string ab in the set and the text abb, code points
// stop at pos 1. Overlap 1 gives dec 1, the match starts at 0, and the result is 0.
template <typename Enc>
int32_t UnicodeSetStringSpan::spanContainedBack(const typename Enc::Unit *s,
                                                int32_t length) const {
    int32_t pos = Enc::spanBack(spanSet, s, length, USET_SPAN_CONTAINED);
    if (pos == 0) {
        return 0;
    }
    OffsetList offsets;
    if (!offsets.setMaxLength(Enc::maxLength(*this))) {
        return spanSimpleBack<Enc>(s, length);
    }
    int32_t spanLength = length - pos;
    const int32_t count = strings.size();
    for (;;) {
        for (int32_t i = 0; i < count; ++i) {
            const typename Enc::View t = Enc::string(*this, i);
            if (t.spanBackLength == ALL_CP_CONTAINED) {
                continue;
            }
            int32_t overlap = containedOverlap<Enc>(t, t.spanBackLength, false);
            if (overlap > spanLength) {
                overlap = spanLength;
            }
            for (int32_t dec = t.length - overlap; dec <= pos; --overlap, ++dec) {
                if (!offsets.containsOffset(dec) && Enc::matches(s, pos - dec, length, t)) {
                    if (dec == pos) {
                        return 0;
                    }
                    offsets.addOffset(dec);
                }
                if (overlap == 0) {
                    break;
                }
            }
        }
        // pos == length means that nothing has been spanned yet, the counterpart of pos == 0 in
        // the forward direction.
        if (spanLength != 0 || pos == length) {
            if (offsets.isEmpty()) {
                return pos;
            }
        } else if (offsets.isEmpty()) {
            const int32_t oldPos = pos;
            // oldPos is passed as the length, so the code point span ends where the last match
            // begins.
            pos = Enc::spanBack(spanSet, s, oldPos, USET_SPAN_CONTAINED);
            spanLength = oldPos - pos;
            if (pos == 0 || spanLength == 0) {
                return pos;
            }
            continue;
        } else {
            UBool in;
            const int32_t cpLength = Enc::prevLength(spanSet, s, pos, in);
            if (in) {
                if (cpLength == pos) {
                    return 0;
                }
                pos -= cpLength;
                offsets.shift(cpLength);
                spanLength = 0;
                continue;
            }
        }
        // The smallest offset leads to the highest pending start, so positions are explored from
        // the end towards 0.
        pos -= offsets.popMinimum();
        spanLength = 0;
    }
}

/*
 * Simple span: at each position continue after the match that starts
 * earliest (within the preceding code point span) and, among those, reaches
 * farthest; no backtracking.
 */
template <typename Enc>
int32_t UnicodeSetStringSpan::spanSimple(const typename Enc::Unit *s, int32_t length) const {
    // Can stop short of spanContained. With a, b and the strings ab and bc in the set and the text
    // abc, code points reach 2. ab overlaps by 2 and beats bc, which overlaps by 1; nothing
    // continues from 2, so 2 is returned. spanContained joins a and bc and gets 3.
    int32_t spanLength = Enc::span(spanSet, s, length, USET_SPAN_CONTAINED);
    if (spanLength == length) {
        return length;
    }
    const int32_t count = strings.size();
    int32_t pos = spanLength;
    int32_t rest = length - pos;
    for (;;) {
        int32_t maxInc = 0;
        int32_t maxOverlap = 0;
        for (int32_t i = 0; i < count; ++i) {
            const typename Enc::View t = Enc::string(*this, i);
            if (t.length == 0) {
                continue;  // the empty string never moves the span
            }
            int32_t overlap = containedOverlap<Enc>(t, t.spanLength, true);
            if (overlap > spanLength) {
                overlap = spanLength;
            }
            // A larger overlap means an earlier start and wins outright; with equal overlap only a
            // larger inc helps. The condition drops a string as soon as it can no longer beat the
            // best match so far.
            for (int32_t inc = t.length - overlap;
                 overlap > maxOverlap || (overlap == maxOverlap && inc > maxInc);
                 --overlap, ++inc) {
                if (inc > rest) {
                    break;
                }
                // The first match found is the earliest start this string can have, so its smaller
                // overlaps need no test.
                if (Enc::matches(s, pos - overlap, length, t)) {
                    maxInc = inc;
                    maxOverlap = overlap;
                    break;
                }
                if (overlap == 0) {
                    break;
                }
            }
        }
        // maxInc is 0 when the best match ends exactly at pos. pos then stays put, but spanLength
        // 0 limits the next overlaps to 0, so any further match has to advance.
        if (maxInc != 0 || maxOverlap != 0) {
            pos += maxInc;
            rest -= maxInc;
            if (rest == 0) {
                return length;
            }
            spanLength = 0;
            continue;
        }
        // No string matched, and code points have just been tried up to pos or stopped at the very
        // start, so nothing can go on.
        if (spanLength != 0 || pos == 0) {
            return pos;
        }
        spanLength = Enc::span(spanSet, s + pos, rest, USET_SPAN_CONTAINED);
        if (spanLength == rest || spanLength == 0) {
            return pos + spanLength;
        }
        pos += spanLength;
        rest -= spanLength;
    }
}

// Mirror of spanSimple: the preferred match is the one that ends latest within the code point span
// after pos and, among those, starts earliest.
template <typename Enc>
int32_t UnicodeSetStringSpan::spanSimpleBack(const typename Enc::Unit *s, int32_t length) const {
    int32_t pos = Enc::spanBack(spanSet, s, length, USET_SPAN_CONTAINED);
    if (pos == 0) {
        return 0;
    }
    int32_t spanLength = length - pos;
    const int32_t count = strings.size();
    for (;;) {
        int32_t maxDec = 0;
        int32_t maxOverlap = 0;
        for (int32_t i = 0; i < count; ++i) {
            const typename Enc::View t = Enc::string(*this, i);
            if (t.length == 0) {
                continue;
            }
            int32_t overlap = containedOverlap<Enc>(t, t.spanBackLength, false);
            if (overlap > spanLength) {
                overlap = spanLength;
            }
            // dec grows as overlap shrinks, so the end of the string moves left towards pos and
            // its start moves left with it.
            for (int32_t dec = t.length - overlap;
                 overlap > maxOverlap || (overlap == maxOverlap && dec > maxDec);
                 --overlap, ++dec) {
                if (dec > pos) {
                    break;
                }
                if (Enc::matches(s, pos - dec, length, t)) {
                    maxDec = dec;
                    maxOverlap = overlap;
                    break;
                }
                if (overlap == 0) {
                    break;
                }
            }
        }
        // A match that starts exactly at pos has maxDec 0. It still sets spanLength to 0, so the
        // next round can only match strings that end at pos.
        if (maxDec != 0 || maxOverlap != 0) {
            pos -= maxDec;
            if (pos == 0) {
                return 0;
            }
            spanLength = 0;
            continue;
        }
        if (spanLength != 0 || pos == length) {
            return pos;
        }
        // Reached only after a string match with no further string to follow, so code points get
        // their turn from here.
        const int32_t oldPos = pos;
        pos = Enc::spanBack(spanSet, s, oldPos, USET_SPAN_CONTAINED);
        spanLength = oldPos - pos;
        if (pos == 0 || spanLength == 0) {
            return pos;
        }
    }
}

/* Not-contained span: stop before any set code point and before any
   position where a relevant string matches. */
template <typename Enc>
int32_t UnicodeSetStringSpan::spanNot(const typename Enc::Unit *s, int32_t length) const {
    // Take a set of x and the string ab, and the text acab. The span over pSpanNotSet stops at the
    // first a, where ab does not match, so the a is stepped over. The next stop is at 2, where ab
    // matches, and 2 is returned.
    const int32_t count = strings.size();
    int32_t pos = 0;
    int32_t rest = length;
    do {
        const int32_t i = Enc::span(*pSpanNotSet, s + pos, rest, USET_SPAN_NOT_CONTAINED);
        if (i == rest) {
            return length;
        }
        pos += i;
        rest -= i;
        UBool in;
        // pSpanNotSet also holds the first code points of strings, so the stop is checked against
        // spanSet: a member ends the span at once, a mere string start calls for a comparison.
        const int32_t cpLength = Enc::nextLength(spanSet, s, pos, length, in);
        if (in) {
            return pos;
        }
        for (int32_t k = 0; k < count; ++k) {
            const typename Enc::View t = Enc::string(*this, k);
            // The length test has to come before matches(), which reads t.length units without
            // checking the end of the text.
            if (t.spanLength != ALL_CP_CONTAINED && t.length <= rest &&
                Enc::matches(s, pos, length, t)) {
                return pos;
            }
        }
        // No string begins here after all, so this code point belongs to the span and the search
        // goes on behind it.
        pos += cpLength;
        rest -= cpLength;
    } while (rest != 0);
    return length;
}

// Works from the end and looks for strings that end at pos. The stops come from the last code
// points of strings, which the constructor adds under the BACK flag.
template <typename Enc>
int32_t UnicodeSetStringSpan::spanNotBack(const typename Enc::Unit *s, int32_t length) const {
    const int32_t count = strings.size();
    int32_t pos = length;
    do {
        pos = Enc::spanBack(*pSpanNotSet, s, pos, USET_SPAN_NOT_CONTAINED);
        if (pos == 0) {
            return 0;
        }
        UBool in;
        const int32_t cpLength = Enc::prevLength(spanSet, s, pos, in);
        if (in) {
            return pos;
        }
        for (int32_t k = 0; k < count; ++k) {
            const typename Enc::View t = Enc::string(*this, k);
            // t.length <= pos keeps the start of the string from falling before the text.
            if (t.spanBackLength != ALL_CP_CONTAINED && t.length <= pos &&
                Enc::matches(s, pos - t.length, length, t)) {
                return pos;
            }
        }
        pos -= cpLength;
    } while (pos != 0);
    return 0;
}

// length must be the real length, not a negative marker, and the object must have been built with
// the flags for this encoding, direction and condition. Without NOT_CONTAINED, for one,
// pSpanNotSet is null and spanNot cannot run.
int32_t UnicodeSetStringSpan::span(const UChar *s, int32_t length,
                                   USetSpanCondition spanCondition) const {
    if (spanCondition == USET_SPAN_NOT_CONTAINED) {
        return spanNot<SpanUTF16>(s, length);
    }
    return spanCondition == USET_SPAN_SIMPLE ? spanSimple<SpanUTF16>(s, length)
                                             : spanContained<SpanUTF16>(s, length);
}

// Returns the offset where the span starts: length when it is empty, 0 when it takes in the whole
// text.
int32_t UnicodeSetStringSpan::spanBack(const UChar *s, int32_t length,
                                       USetSpanCondition spanCondition) const {
    if (spanCondition == USET_SPAN_NOT_CONTAINED) {
        return spanNotBack<SpanUTF16>(s, length);
    }
    return spanCondition == USET_SPAN_SIMPLE ? spanSimpleBack<SpanUTF16>(s, length)
                                             : spanContainedBack<SpanUTF16>(s, length);
}

// length and the result count bytes. Strings with an unpaired surrogate have no UTF-8 form and
// take no part here.
int32_t UnicodeSetStringSpan::spanUTF8(const uint8_t *s, int32_t length,
                                       USetSpanCondition spanCondition) const {
    if (spanCondition == USET_SPAN_NOT_CONTAINED) {
        return spanNot<SpanUTF8>(s, length);
    }
    return spanCondition == USET_SPAN_SIMPLE ? spanSimple<SpanUTF8>(s, length)
                                             : spanContained<SpanUTF8>(s, length);
}

// Like spanBack, with the result as a byte offset from s.
int32_t UnicodeSetStringSpan::spanBackUTF8(const uint8_t *s, int32_t length,
                                           USetSpanCondition spanCondition) const {
    if (spanCondition == USET_SPAN_NOT_CONTAINED) {
        return spanNotBack<SpanUTF8>(s, length);
    }
    return spanCondition == USET_SPAN_SIMPLE ? spanSimpleBack<SpanUTF8>(s, length)
                                             : spanContainedBack<SpanUTF8>(s, length);
}

U_NAMESPACE_END
