/**
 * @file
 * vok: CanonicalIterator, which produces every string canonically equivalent
 * to a given string.
 */
#ifndef VOK_CANITER_H
#define VOK_CANITER_H

#include "vok/utypes.h"

#ifdef __cplusplus

#include "vok/normalizer2.h"
#include "vok/unistr.h"

struct UHashMap;

U_NAMESPACE_BEGIN

class Normalizer2Impl;

/**
 * Enumerates the strings canonically equivalent to a source string (all
 * orders of reorderable marks, composed and decomposed forms), each once.
 */
class U_COMMON_API CanonicalIterator : public UObject {
public:
    /** An iterator over the equivalents of source; failures as for setSource. */
    CanonicalIterator(const UnicodeString &source, UErrorCode &status);
    ~CanonicalIterator() override;
    CanonicalIterator(const CanonicalIterator &) = delete;
    CanonicalIterator &operator=(const CanonicalIterator &) = delete;
    UOBJECT_DECLARE_RTTI()

    /** The NFD form of the source. */
    UnicodeString getSource();
    /** Starts the enumeration over from the first equivalent. */
    void reset();
    /** The next equivalent string; a bogus string after the last one. */
    UnicodeString next();
    /**
     * Sets a new source. A source whose equivalents would take too much work
     * (long runs of reorderable marks) fails with U_UNSUPPORTED_ERROR.
     */
    void setSource(const UnicodeString &newSource, UErrorCode &status);

    /**
     * Adds every permutation of the code points of source to result (keyed by
     * UnicodeString*, owned by the table); with skipZeros, code points of
     * combining class 0 after the first stay in place.
     */
    static void permute(UnicodeString &source, UBool skipZeros, UHashMap *result,
                        UErrorCode &status);

private:
    void cleanPieces();
    UnicodeString *getEquivalents(const UnicodeString &segment, int32_t &resultLength,
                                  UErrorCode &status);
    void getEquivalents2(UHashMap *fillinResult, const UChar *segment, int32_t segLen,
                         int32_t depth, UErrorCode &status);
    UBool extract(UHashMap *fillinResult, UChar32 comp, const UChar *segment, int32_t segLen,
                  int32_t segmentPos, int32_t depth, UErrorCode &status);
    UBool spend(int32_t work, UErrorCode &status);

    UnicodeString source;
    UBool done = true;
    UnicodeString **pieces = nullptr;
    int32_t pieces_length = 0;
    int32_t *pieces_lengths = nullptr;
    int32_t *current = nullptr;
    int32_t current_length = 0;
    UnicodeString buffer;
    const Normalizer2 *nfd = nullptr;
    const Normalizer2Impl *nfcImpl = nullptr;
    int64_t workLeft = 0;
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
