/**
 * @file
 * vok: UnicodeMatcher, the interface of objects that match text at an
 * offset of a Replaceable (sets, and the matchers of rule languages).
 */
#ifndef VOK_UNIMATCH_H
#define VOK_UNIMATCH_H

#include "vok/utypes.h"

/** Results of UnicodeMatcher::matches. */
typedef enum UMatchDegree {
    U_MISMATCH, /**< no match at the offset */
    /** The text ended inside a possible match (incremental matching only). */
    U_PARTIAL_MATCH,
    U_MATCH /**< a complete match */
} UMatchDegree;

#ifdef __cplusplus

#include "vok/unistr.h"

U_NAMESPACE_BEGIN

class UnicodeSet;

/** An object that matches text at an offset: sets and the matchers of rule languages. */
class U_COMMON_API UnicodeMatcher {
public:
    virtual ~UnicodeMatcher();
    /** Matches text from offset toward limit (backward when offset > limit),
       moving offset past the match. */
    virtual UMatchDegree matches(const Replaceable &text, int32_t &offset, int32_t limit,
                                 UBool incremental) = 0;
    /** Sets result to the pattern of this matcher (unprintable characters escaped on request). */
    virtual UnicodeString &toPattern(UnicodeString &result,
                                     UBool escapeUnprintable = false) const = 0;
    /** Whether a match can start with a character whose low byte is v. */
    virtual UBool matchesIndexValue(uint8_t v) const = 0;
    /** Adds everything this matcher can match to toUnionTo. */
    virtual void addMatchSetTo(UnicodeSet &toUnionTo) const = 0;
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
