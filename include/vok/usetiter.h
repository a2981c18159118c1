/**
 * @file
 * vok: UnicodeSetIterator walks a set's code points (one at a time or as
 * whole ranges) in order, then its strings in order.
 */
#ifndef VOK_USETITER_H
#define VOK_USETITER_H

#include "vok/utypes.h"

#ifdef __cplusplus

#include "vok/unistr.h"

U_NAMESPACE_BEGIN

class UnicodeSet;

/** Iterates over the code points (or ranges) of a UnicodeSet, then its strings. */
class U_COMMON_API UnicodeSetIterator : public UObject {
public:
    /** The set must outlive the iterator (or the next reset). */
    explicit UnicodeSetIterator(const UnicodeSet &set);
    /** Iterates nothing until reset with a set. */
    UnicodeSetIterator();
    virtual ~UnicodeSetIterator();

    /** The current item is a string (then getCodepoint() is -1). */
    UBool isString() const { return codepoint == IS_STRING; }
    /** The current code point (the first of the range after nextRange); -1 for a string. */
    UChar32 getCodepoint() const { return codepoint; }
    /** The last code point of the current range (after nextRange). */
    UChar32 getCodepointEnd() const { return codepointEnd; }
    /** The current string, or a string of the current code point. */
    const UnicodeString &getString();

    /** Advances to the next code point or string; false at the end. */
    UBool next();
    /** Advances to the next range or string; false at the end. */
    UBool nextRange();
    /** Starts over on another set, which must outlive the iterator. */
    void reset(const UnicodeSet &set);
    /** Starts over on the same set, from its first item. */
    void reset();

    UOBJECT_DECLARE_RTTI()

private:
    enum { IS_STRING = -1 };

    UChar32 codepoint;
    UChar32 codepointEnd;
    const UnicodeString *string;  // the current string item, or null
    const UnicodeSet *set;
    int32_t endRange;
    int32_t range;
    UChar32 endElement;
    UChar32 nextElement;
    int32_t nextString;
    int32_t stringCount;
    UnicodeString cpString;  // built by getString for a code point item
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
