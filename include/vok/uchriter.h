/**
 * @file
 * vok: UCharCharacterIterator, a CharacterIterator over a UTF-16 array that
 * it does not own (the array must outlive it).
 */
#ifndef VOK_UCHRITER_H
#define VOK_UCHRITER_H

#include "vok/chariter.h"

#ifdef __cplusplus

U_NAMESPACE_BEGIN

/** A CharacterIterator over a UTF-16 array it does not own; the overrides behave as documented there. */
class U_COMMON_API UCharCharacterIterator : public CharacterIterator {
public:
    /** A null text or a negative length measures the text up to its NUL. */
    UCharCharacterIterator(const UChar *textPtr, int32_t length);
    /** The same, starting at position (pinned to the text). */
    UCharCharacterIterator(const UChar *textPtr, int32_t length, int32_t position);
    /** The same, iterating over [textBegin, textEnd) only (pinned to the text). */
    UCharCharacterIterator(const UChar *textPtr, int32_t length, int32_t textBegin,
                           int32_t textEnd, int32_t position);
    /** An iterator over the same array, with the same range and position. */
    UCharCharacterIterator(const UCharCharacterIterator &that);
    virtual ~UCharCharacterIterator();
    /** Takes the array, range and position of that. */
    UCharCharacterIterator &operator=(const UCharCharacterIterator &that);

    UBool operator==(const ForwardCharacterIterator &that) const override;
    int32_t hashCode() const override;
    UCharCharacterIterator *clone() const override;

    UChar first() override;
    UChar firstPostInc() override;
    UChar32 first32() override;
    UChar32 first32PostInc() override;
    UChar last() override;
    UChar32 last32() override;
    UChar setIndex(int32_t position) override;
    UChar32 setIndex32(int32_t position) override;
    UChar current() const override;
    UChar32 current32() const override;
    UChar next() override;
    UChar nextPostInc() override;
    UChar32 next32() override;
    UChar32 next32PostInc() override;
    UBool hasNext() override;
    UChar previous() override;
    UChar32 previous32() override;
    UBool hasPrevious() override;
    int32_t move(int32_t delta, EOrigin origin) override;
    int32_t move32(int32_t delta, EOrigin origin) override;
    void getText(UnicodeString &result) override;

    /** Iterates the whole new text from its start; a null text or negative length gives length 0. */
    void setText(const UChar *newText, int32_t newTextLength);

    UOBJECT_DECLARE_RTTI()

protected:
    UCharCharacterIterator();
    const UChar *text;
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
