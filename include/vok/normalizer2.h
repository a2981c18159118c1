/**
 * @file
 * vok: the Normalizer2 class (normalizer objects for C++) and FilteredNormalizer2.
 */
#ifndef VOK_NORMALIZER2_H
#define VOK_NORMALIZER2_H

#include "vok/unorm2.h"

#ifdef __cplusplus

#include "vok/uniset.h"
#include "vok/unistr.h"
#include "vok/uobject.h"

U_NAMESPACE_BEGIN

/**
 * A normalizer: one normalization form of one data item. Instances from
 * getInstance are shared and never deleted by the caller. A bogus input
 * string, or an output that is the input object, fails with
 * U_ILLEGAL_ARGUMENT_ERROR.
 */
class U_COMMON_API Normalizer2 : public UObject {
public:
    ~Normalizer2() override;
    /** The class ID of the concrete normalizer class. */
    UClassID getDynamicClassID() const override;

    /** The shared normalizer of a data item and mode (see unorm2_getInstance). */
    static const Normalizer2 *getInstance(const char *packageName, const char *name,
                                          UNormalization2Mode mode, UErrorCode &errorCode);

    /** dest = the normalized form of src; on failure dest is bogus. */
    virtual UnicodeString &normalize(const UnicodeString &src, UnicodeString &dest,
                                     UErrorCode &errorCode) const = 0;
    /** Appends normalize(second) to the normalized first, processing their junction. */
    virtual UnicodeString &normalizeSecondAndAppend(UnicodeString &first,
                                                    const UnicodeString &second,
                                                    UErrorCode &errorCode) const = 0;
    /** Appends the normalized second to the normalized first. */
    virtual UnicodeString &append(UnicodeString &first, const UnicodeString &second,
                                  UErrorCode &errorCode) const = 0;
    /** The decomposition mapping of c; false if it has none. */
    virtual UBool getDecomposition(UChar32 c, UnicodeString &decomposition) const = 0;
    /** Whether s is normalized (decides the cases quickCheck leaves open). */
    virtual UBool isNormalized(const UnicodeString &s, UErrorCode &errorCode) const = 0;
    /** UNORM_YES or UNORM_NO for s, or UNORM_MAYBE when only normalizing would tell. */
    virtual UNormalizationCheckResult quickCheck(const UnicodeString &s,
                                                 UErrorCode &errorCode) const = 0;
    /** Length of the prefix of s that is certainly normalized. */
    virtual int32_t spanQuickCheckYes(const UnicodeString &s, UErrorCode &errorCode) const = 0;
    /** Whether text before c never interacts with c and what follows. */
    virtual UBool hasBoundaryBefore(UChar32 c) const = 0;
    /** Whether c never interacts with what follows it, so text can be split after c. */
    virtual UBool hasBoundaryAfter(UChar32 c) const = 0;
    /** Whether c is unchanged by normalization and never interacts with neighbours. */
    virtual UBool isInert(UChar32 c) const = 0;
};

/** Applies a normalizer only to the characters of a set; neither is owned. */
class U_COMMON_API FilteredNormalizer2 : public Normalizer2 {
public:
    /** Applies n2 to the spans of characters in filterSet; both must outlive this object. */
    FilteredNormalizer2(const Normalizer2 &n2, const UnicodeSet &filterSet)
        : norm2(n2), set(filterSet) {}
    ~FilteredNormalizer2() override;

    UnicodeString &normalize(const UnicodeString &src, UnicodeString &dest,
                             UErrorCode &errorCode) const override;
    UnicodeString &normalizeSecondAndAppend(UnicodeString &first, const UnicodeString &second,
                                            UErrorCode &errorCode) const override;
    UnicodeString &append(UnicodeString &first, const UnicodeString &second,
                          UErrorCode &errorCode) const override;
    UBool getDecomposition(UChar32 c, UnicodeString &decomposition) const override;
    UBool isNormalized(const UnicodeString &s, UErrorCode &errorCode) const override;
    UNormalizationCheckResult quickCheck(const UnicodeString &s,
                                         UErrorCode &errorCode) const override;
    int32_t spanQuickCheckYes(const UnicodeString &s, UErrorCode &errorCode) const override;
    UBool hasBoundaryBefore(UChar32 c) const override;
    UBool hasBoundaryAfter(UChar32 c) const override;
    UBool isInert(UChar32 c) const override;

private:
    UnicodeString &normalize(const UnicodeString &src, UnicodeString &dest,
                             USetSpanCondition spanCondition, UErrorCode &errorCode) const;
    UnicodeString &normalizeSecondAndAppend(UnicodeString &first, const UnicodeString &second,
                                            UBool doNormalize, UErrorCode &errorCode) const;

    const Normalizer2 &norm2;
    const UnicodeSet &set;
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
