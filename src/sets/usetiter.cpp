// UnicodeSetIterator: code points or ranges in order, then strings.
#include "vok/usetiter.h"

#include "vok/uniset.h"

// Walks a UnicodeSet's ranges in order and then its strings, either one code point at a time with
// next() or a range at a time with nextRange(). Both advance the same position, so calls may be
// mixed: after next() returns a from a-z, nextRange() returns b-z. The set is referenced, not
// copied, and its counts are cached by reset(), so it must outlive the iteration and a changed set
// needs another reset().
U_NAMESPACE_BEGIN

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(UnicodeSetIterator)

UnicodeSetIterator::UnicodeSetIterator(const UnicodeSet &s) : UnicodeSetIterator() { reset(s); }

// With endElement below nextElement and no ranges or strings left, next() returns false before it
// can touch the null set.
UnicodeSetIterator::UnicodeSetIterator()
    : codepoint(IS_STRING), codepointEnd(0), string(nullptr), set(nullptr), endRange(0),
      range(0), endElement(-1), nextElement(0), nextString(0), stringCount(0) {}

UnicodeSetIterator::~UnicodeSetIterator() {}

void UnicodeSetIterator::reset(const UnicodeSet &s) {
    set = &s;
    reset();
}

void UnicodeSetIterator::reset() {
    string = nullptr;
    codepoint = IS_STRING;
    nextString = 0;
    range = 0;
    if (set == nullptr) {
        endRange = -1;
        stringCount = 0;
        endElement = -1;
        nextElement = 0;
        return;
    }
    endRange = set->getRangeCount() - 1;
    stringCount = set->getStringCount();
    // A set holding only strings has no range 0 to read; the bounds 0 and -1 make an empty range,
    // so iteration goes straight to the strings.
    if (endRange >= 0) {
        nextElement = set->getRangeStart(0);
        endElement = set->getRangeEnd(0);
    } else {
        nextElement = 0;
        endElement = -1;
    }
}

UBool UnicodeSetIterator::next() {
    if (nextElement <= endElement) {
        codepoint = codepointEnd = nextElement++;
        string = nullptr;
        return true;
    }
    if (range < endRange) {
        ++range;
        nextElement = set->getRangeStart(range);
        endElement = set->getRangeEnd(range);
        codepoint = codepointEnd = nextElement++;
        string = nullptr;
        return true;
    }
    if (nextString >= stringCount) {
        return false;
    }
    codepoint = IS_STRING;
    string = &set->getString(nextString++);
    return true;
}

UBool UnicodeSetIterator::nextRange() {
    string = nullptr;
    if (nextElement <= endElement) {
        codepointEnd = endElement;
        codepoint = nextElement;
        // Moving past endElement marks the range as used up, so the next call of either kind goes
        // on to the following range.
        nextElement = endElement + 1;
        return true;
    }
    if (range < endRange) {
        ++range;
        codepointEnd = set->getRangeEnd(range);
        codepoint = set->getRangeStart(range);
        nextElement = codepointEnd + 1;
        endElement = codepointEnd;
        return true;
    }
    if (nextString >= stringCount) {
        return false;
    }
    codepoint = IS_STRING;
    string = &set->getString(nextString++);
    return true;
}

// After nextRange() this gives only the first code point of the range. A code point is written to
// cpString, which the next such call overwrites, while a string item is returned by reference from
// the set itself.
const UnicodeString &UnicodeSetIterator::getString() {
    if (string == nullptr && codepoint != IS_STRING) {
        cpString.setTo(codepoint);
        return cpString;
    }
    if (string == nullptr) {
        cpString.remove();  // no current item
        return cpString;
    }
    return *string;
}

U_NAMESPACE_END
