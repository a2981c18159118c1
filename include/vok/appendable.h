/**
 * @file
 * vok: Appendable, an output abstraction for UTF-16 text.
 */
#ifndef VOK_APPENDABLE_H
#define VOK_APPENDABLE_H

#include "vok/uobject.h"

#ifdef __cplusplus

U_NAMESPACE_BEGIN

/** A destination for UTF-16 output, appended unit by unit or in strings. */
class U_COMMON_API Appendable : public UObject {
public:
    virtual ~Appendable();
    /** Appendable has no class identity of its own: null. */
    UClassID getDynamicClassID() const override;

    /** Each returns false as soon as a unit cannot be appended. */
    virtual UBool appendCodeUnit(UChar c) = 0;
    /** One unit, or the two surrogates of a supplementary code point. */
    virtual UBool appendCodePoint(UChar32 c);
    /** length < 0: NUL-terminated. */
    virtual UBool appendString(const UChar *s, int32_t length);
    /** A hint about how many units are coming; true by default. */
    virtual UBool reserveAppendCapacity(int32_t appendCapacity);
    /** As ByteSink::GetAppendBuffer, with units. */
    virtual UChar *getAppendBuffer(int32_t minCapacity, int32_t desiredCapacityHint,
                                   UChar *scratch, int32_t scratchCapacity,
                                   int32_t *resultCapacity);
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
