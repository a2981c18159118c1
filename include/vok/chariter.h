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

class U_COMMON_API ForwardCharacterIterator : public UObject {
public:
    enum { DONE = 0xffff };

    virtual ~ForwardCharacterIterator();
    virtual UBool operator==(const ForwardCharacterIterator &that) const = 0;
    UBool operator!=(const ForwardCharacterIterator &that) const { return !operator==(that); }
    virtual int32_t hashCode() const = 0;
    /** Returns the unit at the position, then moves past it. */
    virtual UChar nextPostInc() = 0;
    /** Returns the code point at the position, then moves past it. */
    virtual UChar32 next32PostInc() = 0;
    virtual UBool hasNext() = 0;

protected:
    ForwardCharacterIterator() {}
    ForwardCharacterIterator(const ForwardCharacterIterator &) : UObject() {}
    ForwardCharacterIterator &operator=(const ForwardCharacterIterator &) { return *this; }
};

class U_COMMON_API CharacterIterator : public ForwardCharacterIterator {
public:
    enum EOrigin { kStart, kCurrent, kEnd };

    virtual ~CharacterIterator();
    virtual CharacterIterator *clone() const = 0;
    virtual UChar first() = 0;
    virtual UChar firstPostInc() = 0;
    virtual UChar32 first32() = 0;
    virtual UChar32 first32PostInc() = 0;
    /** Moves to end - 1 and returns that unit. */
    virtual UChar last() = 0;
    virtual UChar32 last32() = 0;
    virtual UChar setIndex(int32_t position) = 0;
    /** Pins the position, moves back onto the start of a pair, returns the code point. */
    virtual UChar32 setIndex32(int32_t position) = 0;
    virtual UChar current() const = 0;
    virtual UChar32 current32() const = 0;
    /** Moves forward, then returns the unit there. */
    virtual UChar next() = 0;
    virtual UChar32 next32() = 0;
    /** Moves back, then returns the unit there. */
    virtual UChar previous() = 0;
    virtual UChar32 previous32() = 0;
    virtual UBool hasPrevious() = 0;
    /** New position = origin + delta (in units or code points), pinned to [begin, end]. */
    virtual int32_t move(int32_t delta, EOrigin origin) = 0;
    virtual int32_t move32(int32_t delta, EOrigin origin) = 0;
    /** Copies the whole text (not only the range) into result. */
    virtual void getText(UnicodeString &result) = 0;

    int32_t setToStart() { return move(0, kStart); }
    int32_t setToEnd() { return move(0, kEnd); }
    int32_t startIndex() const { return begin; }
    int32_t endIndex() const { return end; }
    int32_t getIndex() const { return pos; }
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

#endif /**< __cplusplus */

#endif
