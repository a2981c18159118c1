/**
 * @file
 * vok: ForwardCharacterIterator and CharacterIterator, the abstract
 * iterators over UTF-16 text by code unit and by code point, within a
 * begin/end range. Reading beyond either end gives DONE (0xFFFF).
 */
#ifndef VOK_CHARITER_H
#define VOK_CHARITER_H

#include "vok/uobject.h"

#ifdef __cplusplus

U_NAMESPACE_BEGIN

class UnicodeString;

/** Forward-only iteration by code unit or code point. */
class U_COMMON_API ForwardCharacterIterator : public UObject {
public:
    /** What the iteration functions return beyond either end. */
    enum { DONE = 0xffff };

    virtual ~ForwardCharacterIterator();
    /** Same class, same text and same position. */
    virtual UBool operator==(const ForwardCharacterIterator &that) const = 0;
    UBool operator!=(const ForwardCharacterIterator &that) const { return !operator==(that); }
    /** A hash consistent with operator==. */
    virtual int32_t hashCode() const = 0;
    /** Returns the unit at the position, then moves past it. */
    virtual UChar nextPostInc() = 0;
    /** Returns the code point at the position, then moves past it. */
    virtual UChar32 next32PostInc() = 0;
    /** Whether the position is before the end. */
    virtual UBool hasNext() = 0;

protected:
    ForwardCharacterIterator() {}
    ForwardCharacterIterator(const ForwardCharacterIterator &) : UObject() {}
    ForwardCharacterIterator &operator=(const ForwardCharacterIterator &) { return *this; }
};

/**
 * Random-access iteration over UTF-16 text by code unit or code point within
 * the range [startIndex(), endIndex()) of a text of getLength() units. The
 * forms with 32 join surrogate pairs; an unpaired surrogate is a code point.
 */
class U_COMMON_API CharacterIterator : public ForwardCharacterIterator {
public:
    /** Where move and move32 count from. */
    enum EOrigin { kStart, kCurrent, kEnd };

    virtual ~CharacterIterator();
    /** A heap copy over the same text at the same position. */
    virtual CharacterIterator *clone() const = 0;
    /** Moves to the start and returns the unit there. */
    virtual UChar first() = 0;
    /** Moves past the first unit and returns it. */
    virtual UChar firstPostInc() = 0;
    /** Moves to the start and returns the code point there. */
    virtual UChar32 first32() = 0;
    /** Moves past the first code point and returns it. */
    virtual UChar32 first32PostInc() = 0;
    /** Moves to end - 1 and returns that unit. */
    virtual UChar last() = 0;
    /** Moves onto the start of the last code point and returns it. */
    virtual UChar32 last32() = 0;
    /** Moves to position (pinned to the range) and returns the unit there. */
    virtual UChar setIndex(int32_t position) = 0;
    /** Pins the position, moves back onto the start of a pair, returns the code point. */
    virtual UChar32 setIndex32(int32_t position) = 0;
    /** The unit at the position; DONE at the end. */
    virtual UChar current() const = 0;
    /** The code point at the position (or containing it); DONE at the end. */
    virtual UChar32 current32() const = 0;
    /** Moves forward, then returns the unit there. */
    virtual UChar next() = 0;
    /** Moves past the current code point, then returns the code point there. */
    virtual UChar32 next32() = 0;
    /** Moves back, then returns the unit there. */
    virtual UChar previous() = 0;
    /** Moves back onto the previous code point and returns it. */
    virtual UChar32 previous32() = 0;
    /** Whether the position is after the start. */
    virtual UBool hasPrevious() = 0;
    /** New position = origin + delta (in units or code points), pinned to [begin, end]. */
    virtual int32_t move(int32_t delta, EOrigin origin) = 0;
    /** As move, counting code points. */
    virtual int32_t move32(int32_t delta, EOrigin origin) = 0;
    /** Copies the whole text (not only the range) into result. */
    virtual void getText(UnicodeString &result) = 0;

    /** Moves to the start of the range; returns the new position. */
    int32_t setToStart() { return move(0, kStart); }
    /** Moves to the end of the range; returns the new position. */
    int32_t setToEnd() { return move(0, kEnd); }
    /** The start of the iteration range. */
    int32_t startIndex() const { return begin; }
    /** The end (exclusive) of the iteration range. */
    int32_t endIndex() const { return end; }
    /** The position. */
    int32_t getIndex() const { return pos; }
    /** The length of the whole text. */
    int32_t getLength() const { return textLength; }

protected:
    CharacterIterator();
    /** The arguments are pinned: length >= 0, 0 <= begin <= end <= length, begin <= position <= end. */
    CharacterIterator(int32_t length);
    CharacterIterator(int32_t length, int32_t position);
    CharacterIterator(int32_t length, int32_t textBegin, int32_t textEnd, int32_t position);
    CharacterIterator(const CharacterIterator &that);
    CharacterIterator &operator=(const CharacterIterator &that);

    int32_t textLength;
    int32_t pos;
    int32_t begin;
    int32_t end;
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
