/**
 * @file
 * vok: UnicodeFunctor, the root of objects that rule-based text processing
 * treats as matchers or replacers.
 */
#ifndef VOK_UNIFUNCT_H
#define VOK_UNIFUNCT_H

#include "vok/utypes.h"

#ifdef __cplusplus

#include "vok/uobject.h"

U_NAMESPACE_BEGIN

class UnicodeMatcher;
class UnicodeReplacer;
class TransliterationRuleData;

/** The root of matchers and replacers of rule-based text processing. */
class U_COMMON_API UnicodeFunctor : public UObject {
public:
    virtual ~UnicodeFunctor();
    /** A heap copy. */
    virtual UnicodeFunctor *clone() const = 0;
    /** This object as a matcher, or null when it is none. */
    virtual UnicodeMatcher *toMatcher() const;
    /** This object as a replacer, or null when it is none. */
    virtual UnicodeReplacer *toReplacer() const;
    /** Tells the functor the rule data it belongs to. */
    virtual void setData(const TransliterationRuleData *) = 0;
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
