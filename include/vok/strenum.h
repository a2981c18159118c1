/**
 * @file
 * vok: StringEnumeration, the class form of the enumeration protocol, and
 * UStringEnumeration, which presents a UEnumeration through it.
 */
#ifndef VOK_STRENUM_H
#define VOK_STRENUM_H

#include "vok/uenum.h"
#include "vok/unistr.h"

#ifdef __cplusplus

U_NAMESPACE_BEGIN

/**
 * An enumeration of strings, the C++ form of UEnumeration. Subclasses
 * implement count, snext and reset; next and unext are derived from snext.
 */
class U_COMMON_API StringEnumeration : public UObject {
public:
    virtual ~StringEnumeration();

    /** A copy of this enumeration at the same position; null unless overridden. */
    virtual StringEnumeration *clone() const;
    /** The number of items. */
    virtual int32_t count(UErrorCode &status) const = 0;
    /** The next item as invariant characters (NUL-terminated); null at the end. */
    virtual const char *next(int32_t *resultLength, UErrorCode &status);
    /** The next item as NUL-terminated UTF-16; null at the end. */
    virtual const UChar *unext(int32_t *resultLength, UErrorCode &status);
    /** The next item; null at the end. */
    virtual const UnicodeString *snext(UErrorCode &status) = 0;
    /** Back to the first item. */
    virtual void reset(UErrorCode &status) = 0;
    /** True for objects of the same class. */
    virtual UBool operator==(const StringEnumeration &that) const;
    /** The negation of operator==. */
    virtual UBool operator!=(const StringEnumeration &that) const;

protected:
    StringEnumeration();

    /** Makes the byte buffer hold at least capacity bytes. */
    void ensureCharsCapacity(int32_t capacity, UErrorCode &status);
    /** For items that are byte strings (length < 0: NUL-terminated): sets the
       current item from invariant characters and returns it. */
    UnicodeString *setChars(const char *s, int32_t length, UErrorCode &status);

    UnicodeString unistr; /**< the current item */
    char charsBuffer[32];
    char *chars;
    int32_t charsCapacity;

private:
    StringEnumeration(const StringEnumeration &) = delete;
    StringEnumeration &operator=(const StringEnumeration &) = delete;
};

/** Adopts a UEnumeration and closes it on destruction. */
class U_COMMON_API UStringEnumeration : public StringEnumeration {
public:
    /** Takes over uenum; its items are read through uenum_unext. */
    explicit UStringEnumeration(UEnumeration *uenum);
    virtual ~UStringEnumeration();
    int32_t count(UErrorCode &status) const override;
    const UnicodeString *snext(UErrorCode &status) override;
    void reset(UErrorCode &status) override;
    UOBJECT_DECLARE_RTTI()

private:
    UEnumeration *uenum;
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
