// CharacterIterator, UCharCharacterIterator and StringCharacterIterator.
#include "vok/schriter.h"
#include "vok/ustring.h"
#include "vok/utf.h"

#include "containers/uhash.h"

// Moves through UTF-16 text by code unit or, in the methods with 32 in their names, by code point.
// CharacterIterator holds the text length, the position and the iteration range, and its
// constructor forces them into 0 <= begin <= pos <= end <= textLength, which the moving methods
// then keep. UCharCharacterIterator reads a buffer that it does not own, while
// StringCharacterIterator keeps its own string and points the inherited buffer pointer at it.
// Running off either end returns DONE.
U_NAMESPACE_BEGIN

ForwardCharacterIterator::~ForwardCharacterIterator() {}

// ---- CharacterIterator ---------------------------------------------------

CharacterIterator::CharacterIterator() : textLength(0), pos(0), begin(0), end(0) {}

CharacterIterator::CharacterIterator(int32_t length) : CharacterIterator(length, 0, length, 0) {}

CharacterIterator::CharacterIterator(int32_t length, int32_t position)
    : CharacterIterator(length, 0, length, position) {}

CharacterIterator::CharacterIterator(int32_t length, int32_t textBegin, int32_t textEnd,
                                     int32_t position)
    : textLength(length < 0 ? 0 : length), pos(position), begin(textBegin), end(textEnd) {
    // The order matters: begin is limited by textLength, then end by begin, then pos by both.
    // Length 10 with begin 3, end 20 and position 1 becomes begin 3, end 10 and pos 3.
    if (begin < 0) {
        begin = 0;
    } else if (begin > textLength) {
        begin = textLength;
    }
    if (end < begin) {
        end = begin;
    } else if (end > textLength) {
        end = textLength;
    }
    if (pos < begin) {
        pos = begin;
    } else if (pos > end) {
        pos = end;
    }
}

CharacterIterator::CharacterIterator(const CharacterIterator &that)
    : ForwardCharacterIterator(that), textLength(that.textLength), pos(that.pos),
      begin(that.begin), end(that.end) {}

CharacterIterator &CharacterIterator::operator=(const CharacterIterator &that) {
    ForwardCharacterIterator::operator=(that);
    textLength = that.textLength;
    pos = that.pos;
    begin = that.begin;
    end = that.end;
    return *this;
}

CharacterIterator::~CharacterIterator() {}

// ---- UCharCharacterIterator ----------------------------------------------

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(UCharCharacterIterator)

namespace {

// Null text counts as empty whatever length is given, and a negative length means that the text is
// NUL-terminated.
int32_t measuredLength(const UChar *text, int32_t length) {
    if (text == nullptr) {
        return 0;
    }
    return length < 0 ? u_strlen(text) : length;
}

}  // namespace

UCharCharacterIterator::UCharCharacterIterator() : CharacterIterator(), text(nullptr) {}

UCharCharacterIterator::UCharCharacterIterator(const UChar *textPtr, int32_t length)
    : CharacterIterator(measuredLength(textPtr, length)), text(textPtr) {}

UCharCharacterIterator::UCharCharacterIterator(const UChar *textPtr, int32_t length,
                                               int32_t position)
    : CharacterIterator(measuredLength(textPtr, length), position), text(textPtr) {}

UCharCharacterIterator::UCharCharacterIterator(const UChar *textPtr, int32_t length,
                                               int32_t textBegin, int32_t textEnd,
                                               int32_t position)
    : CharacterIterator(measuredLength(textPtr, length), textBegin, textEnd, position),
      text(textPtr) {}

UCharCharacterIterator::UCharCharacterIterator(const UCharCharacterIterator &that)
    : CharacterIterator(that), text(that.text) {}

UCharCharacterIterator &UCharCharacterIterator::operator=(const UCharCharacterIterator &that) {
    CharacterIterator::operator=(that);
    text = that.text;
    return *this;
}

UCharCharacterIterator::~UCharCharacterIterator() {}

UBool UCharCharacterIterator::operator==(const ForwardCharacterIterator &that) const {
    if (this == &that) {
        return TRUE;
    }
    // Objects of different classes are unequal, and a matching class ID is what makes the cast
    // below valid.
    if (getDynamicClassID() != that.getDynamicClassID()) {
        return FALSE;
    }
    const UCharCharacterIterator &other = (const UCharCharacterIterator &)that;
    // Compares the text pointers, not the characters: equal text in two buffers gives unequal
    // iterators.
    return text == other.text && textLength == other.textLength && pos == other.pos &&
           begin == other.begin && end == other.end;
}

int32_t UCharCharacterIterator::hashCode() const {
    // Hashes the characters rather than the pointer, so StringCharacterIterator objects that
    // compare equal by content also hash alike through this method.
    return uhash_hashUCharsN(text, textLength) ^ pos ^ begin ^ end;
}

UCharCharacterIterator *UCharCharacterIterator::clone() const {
    return new UCharCharacterIterator(*this);
}

UChar UCharCharacterIterator::first() {
    pos = begin;
    // DONE has the same value as the unit U+FFFF, so a loop over text that may contain that unit
    // should end on hasNext() instead.
    return pos < end ? text[pos] : (UChar)DONE;
}

UChar UCharCharacterIterator::firstPostInc() {
    pos = begin;
    return pos < end ? text[pos++] : (UChar)DONE;
}

UChar32 UCharCharacterIterator::first32() {
    pos = begin;
    return current32();
}

UChar32 UCharCharacterIterator::first32PostInc() {
    pos = begin;
    return next32PostInc();
}

UChar UCharCharacterIterator::last() {
    pos = end;
    // pos ends on the last unit, not after it; in an empty range it stays at end.
    return pos > begin ? text[--pos] : (UChar)DONE;
}

UChar32 UCharCharacterIterator::last32() {
    // previous32() steps back from end over a whole code point, so pos is left on the lead
    // surrogate if the text ends in a pair.
    pos = end;
    return previous32();
}

UChar UCharCharacterIterator::setIndex(int32_t position) {
    // Clamps rather than fails. The position end itself is allowed and makes current() return
    // DONE.
    pos = position < begin ? begin : (position > end ? end : position);
    return current();
}

UChar32 UCharCharacterIterator::setIndex32(int32_t position) {
    pos = position < begin ? begin : (position > end ? end : position);
    // A position on the trail half of a pair moves back to its lead, though not before begin. At
    // end there is no unit to look at, so the adjustment is skipped.
    if (pos < end) {
        U16_SET_CP_START(text, begin, pos);
    }
    return current32();
}

UChar UCharCharacterIterator::current() const {
    return pos >= begin && pos < end ? text[pos] : (UChar)DONE;
}

UChar32 UCharCharacterIterator::current32() const {
    if (pos < begin || pos >= end) {
        return DONE;
    }
    UChar32 c;
    // Reads the whole pair even when pos is on its trail surrogate, without moving pos. An
    // unpaired surrogate is returned as it is.
    U16_GET(text, begin, pos, end, c);
    return c;
}

UChar UCharCharacterIterator::next() {
    // Moves first and then reads, unlike nextPostInc(). From the last unit it sets pos to end, so
    // that a following previous() returns that last unit.
    if (pos + 1 < end) {
        return text[++pos];
    }
    pos = end;
    return DONE;
}

UChar UCharCharacterIterator::nextPostInc() { return pos < end ? text[pos++] : (UChar)DONE; }

UChar32 UCharCharacterIterator::next32() {
    if (pos < end) {
        // Skips the current code point, then reads the one after it; the second test is needed
        // because the skip may reach end.
        U16_FWD_1(text, pos, end);
        if (pos < end) {
            return current32();
        }
    }
    pos = end;
    return DONE;
}

UChar32 UCharCharacterIterator::next32PostInc() {
    if (pos >= end) {
        return DONE;
    }
    UChar32 c;
    U16_NEXT(text, pos, end, c);
    return c;
}

UBool UCharCharacterIterator::hasNext() { return pos < end; }

UChar UCharCharacterIterator::previous() { return pos > begin ? text[--pos] : (UChar)DONE; }

UChar32 UCharCharacterIterator::previous32() {
    // At begin the position stays put and DONE is returned, so repeated calls do no harm to pos.
    if (pos <= begin) {
        return DONE;
    }
    UChar32 c;
    U16_PREV(text, begin, pos, c);
    return c;
}

UBool UCharCharacterIterator::hasPrevious() { return pos > begin; }

int32_t UCharCharacterIterator::move(int32_t delta, EOrigin origin) {
    const int32_t base = origin == kStart ? begin : (origin == kCurrent ? pos : end);
    // The sum is made in 64 bits because base plus delta can overflow 32: from pos 4 with end 10,
    // a delta of INT32_MAX gives 2147483651, which is then clamped to 10.
    const int64_t target = (int64_t)base + delta;
    pos = target < begin ? begin : (target > end ? end : (int32_t)target);
    return pos;
}

int32_t UCharCharacterIterator::move32(int32_t delta, EOrigin origin) {
    // Counts code points from the origin but returns a unit index. In the units 0061 D83D DE00
    // 0062, moving by 2 from kStart gives 3, since the pair is one step of two units. Both macros
    // stop at the range's ends.
    pos = origin == kStart ? begin : (origin == kCurrent ? pos : end);
    if (delta > 0) {
        U16_FWD_N(text, pos, end, delta);
    } else if (delta < 0) {
        // INT32_MIN has no positive counterpart in 32 bits. INT32_MAX steps are enough instead, as
        // no range holds more units than that.
        U16_BACK_N(text, begin, pos, delta == INT32_MIN ? INT32_MAX : -delta);
    }
    return pos;
}

// Gives the whole text, not just the part between begin and end.
void UCharCharacterIterator::getText(UnicodeString &result) { result = UnicodeString(text, textLength); }

void UCharCharacterIterator::setText(const UChar *newText, int32_t newTextLength) {
    text = newText;
    // Unlike in the constructors, a negative length is not measured here but makes the text empty.
    // Any earlier iteration range is dropped in favour of the whole new text.
    textLength = newText == nullptr || newTextLength < 0 ? 0 : newTextLength;
    begin = 0;
    end = textLength;
    pos = 0;
}

// ---- StringCharacterIterator ---------------------------------------------

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(StringCharacterIterator)

// The inherited text pointer always points at this object's own copy.
StringCharacterIterator::StringCharacterIterator(const UnicodeString &textStr)
    : UCharCharacterIterator(textStr.getBuffer(), textStr.length()), text(textStr) {
    // The base is constructed before the member text exists, so it starts out with textStr's
    // buffer. It must be pointed at the copy, as textStr may change or go away while this iterator
    // lives.
    UCharCharacterIterator::text = text.getBuffer();
}

StringCharacterIterator::StringCharacterIterator(const UnicodeString &textStr, int32_t textPos)
    : UCharCharacterIterator(textStr.getBuffer(), textStr.length(), textPos), text(textStr) {
    UCharCharacterIterator::text = text.getBuffer();
}

StringCharacterIterator::StringCharacterIterator(const UnicodeString &textStr, int32_t textBegin,
                                                 int32_t textEnd, int32_t textPos)
    : UCharCharacterIterator(textStr.getBuffer(), textStr.length(), textBegin, textEnd, textPos),
      text(textStr) {
    UCharCharacterIterator::text = text.getBuffer();
}

StringCharacterIterator::StringCharacterIterator(const StringCharacterIterator &that)
    : UCharCharacterIterator(that), text(that.text) {
    // The base copy took over that object's pointer, which would dangle once that object is gone.
    UCharCharacterIterator::text = text.getBuffer();
}

StringCharacterIterator::~StringCharacterIterator() {}

StringCharacterIterator &StringCharacterIterator::operator=(const StringCharacterIterator &that) {
    UCharCharacterIterator::operator=(that);
    text = that.text;
    // Must follow the assignment to text, which can replace the buffer the pointer referred to.
    UCharCharacterIterator::text = text.getBuffer();
    return *this;
}

UBool StringCharacterIterator::operator==(const ForwardCharacterIterator &that) const {
    if (this == &that) {
        return TRUE;
    }
    if (getDynamicClassID() != that.getDynamicClassID()) {
        return FALSE;
    }
    const StringCharacterIterator &other = (const StringCharacterIterator &)that;
    // Compares contents, because each iterator has its own copy and the inherited pointer
    // comparison could reject equal text. Equal strings have equal lengths, so textLength needs no
    // test.
    return text == other.text && pos == other.pos && begin == other.begin && end == other.end;
}

StringCharacterIterator *StringCharacterIterator::clone() const {
    return new StringCharacterIterator(*this);
}

void StringCharacterIterator::getText(UnicodeString &result) { result = text; }

void StringCharacterIterator::setText(const UnicodeString &newText) {
    // Copies first, so that the base receives the buffer of this object's copy and not the
    // caller's; the base call also resets the range and position.
    text = newText;
    UCharCharacterIterator::setText(text.getBuffer(), text.length());
}

U_NAMESPACE_END
