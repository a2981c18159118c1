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

class U_COMMON_API UnicodeFilter : public UnicodeFunctor, public UnicodeMatcher {
public:
    virtual ~UnicodeFilter();
    virtual UBool contains(UChar32 c) const = 0;
    UnicodeMatcher *toMatcher() const override;
    /** One code point at offset (before it, backward) that contains accepts. */
    UMatchDegree matches(const Replaceable &text, int32_t &offset, int32_t limit,
                         UBool incremental) override;
    void setData(const TransliterationRuleData *) override;
};

U_NAMESPACE_END

#endif /**< __cplusplus */

#endif
