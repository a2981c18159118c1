/**
 * @file
 * vok: UnicodeFilter, a functor that matches single code points by a
 * membership test.
 */
#ifndef VOK_UNIFILT_H
#define VOK_UNIFILT_H

#include "vok/unifunct.h"
#include "vok/unimatch.h"

#ifdef __cplusplus

U_NAMESPACE_BEGIN

/** A functor that accepts or rejects single code points, and matches them in text. */
class U_COMMON_API UnicodeFilter : public UnicodeFunctor, public UnicodeMatcher {
public:
    virtual ~UnicodeFilter();
    /** Whether the filter accepts c. */
    virtual UBool contains(UChar32 c) const = 0;
    /** This filter, as a matcher. */
    UnicodeMatcher *toMatcher() const override;
    /** One code point at offset (before it, backward) that contains accepts. */
    UMatchDegree matches(const Replaceable &text, int32_t &offset, int32_t limit,
                         UBool incremental) override;
    /** Filters keep no rule data: does nothing. */
    void setData(const TransliterationRuleData *) override;
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
