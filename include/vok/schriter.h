/**
 * @file
 * vok: StringCharacterIterator, a CharacterIterator over its own copy of a
 * UnicodeString.
 */
#ifndef VOK_SCHRITER_H
#define VOK_SCHRITER_H

#include "vok/uchriter.h"
#include "vok/unistr.h"

#ifdef __cplusplus

U_NAMESPACE_BEGIN

/** A CharacterIterator over its own copy of a UnicodeString. */
class U_COMMON_API StringCharacterIterator : public UCharCharacterIterator {
public:
    /** Iterates over a copy of textStr from its start. */
    StringCharacterIterator(const UnicodeString &textStr);
    /** The same, starting at textPos (pinned to the text). */
    StringCharacterIterator(const UnicodeString &textStr, int32_t textPos);
    /** The same, iterating over [textBegin, textEnd) only (pinned to the text). */
    StringCharacterIterator(const UnicodeString &textStr, int32_t textBegin, int32_t textEnd,
                            int32_t textPos);
    /** A copy of the text, range and position of that. */
    StringCharacterIterator(const StringCharacterIterator &that);
    virtual ~StringCharacterIterator();
    /** Takes a copy of the text, range and position of that. */
    StringCharacterIterator &operator=(const StringCharacterIterator &that);

    /** Equal when the texts are equal (not necessarily the same buffer) and the positions agree. */
    UBool operator==(const ForwardCharacterIterator &that) const override;
    StringCharacterIterator *clone() const override;
    void getText(UnicodeString &result) override;
    /** Iterates a copy of newText from its start, over its whole range. */
    void setText(const UnicodeString &newText);

    UOBJECT_DECLARE_RTTI()

protected:
    UnicodeString text;
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
