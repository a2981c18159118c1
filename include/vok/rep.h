/**
 * @file
 * vok: Replaceable, the abstract text that editing code works on, so that
 * styled text can be edited like a plain string.
 */
#ifndef VOK_REP_H
#define VOK_REP_H

#include "vok/uobject.h"

#ifdef __cplusplus

U_NAMESPACE_BEGIN

class UnicodeString;

/**
 * Editable UTF-16 text that may carry metadata (such as styles) with it:
 * the interface through which text transformations edit a caller's text.
 */
class U_COMMON_API Replaceable : public UObject {
public:
    virtual ~Replaceable();

    /** The number of UTF-16 units. */
    int32_t length() const { return getLength(); }
    /** The unit at offset; 0xFFFF outside the text. */
    UChar charAt(int32_t offset) const { return getCharAt(offset); }
    /** The code point containing the unit at offset; 0xFFFF outside the text. */
    UChar32 char32At(int32_t offset) const { return getChar32At(offset); }

    /** Sets target to the units of [start, limit) (pinned). */
    virtual void extractBetween(int32_t start, int32_t limit, UnicodeString &target) const = 0;
    /** Replaces [start, limit) with all of text, keeping metadata where it can. */
    virtual void handleReplaceBetween(int32_t start, int32_t limit, const UnicodeString &text) = 0;
    /** Inserts a copy of [start, limit) at dest. */
    virtual void copy(int32_t start, int32_t limit, int32_t dest) = 0;
    /** Whether the text carries metadata (styles) besides its units; true unless overridden. */
    virtual UBool hasMetaData() const;
    /** A heap copy, or null when the class cannot be cloned. */
    virtual Replaceable *clone() const;

protected:
    Replaceable() {}
    /** The number of UTF-16 units. */
    virtual int32_t getLength() const = 0;
    /** The unit at offset, 0xFFFF outside the text. */
    virtual UChar getCharAt(int32_t offset) const = 0;
    /** The code point that contains the unit at offset, 0xFFFF outside the text. */
    virtual UChar32 getChar32At(int32_t offset) const = 0;
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
