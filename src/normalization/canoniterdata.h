// Canonical closure data of a Normalizer2Impl: per code point, whether it
// starts a canonical segment, whether it has compositions, and the code points
// whose decompositions start with it.
#ifndef VOK_NORMALIZATION_CANONITERDATA_H
#define VOK_NORMALIZATION_CANONITERDATA_H

#include "containers/uvector.h"
#include "normalization/normalizer2impl.h"

U_NAMESPACE_BEGIN

enum {
    CANON_NOT_SEGMENT_STARTER = (int32_t)0x80000000,
    CANON_HAS_COMPOSITIONS = 0x40000000,
    CANON_HAS_SET = 0x200000,
    CANON_VALUE_MASK = 0x1fffff
};

struct CanonIterData : public UMemory {
    CanonIterData(const Normalizer2Impl &impl, UErrorCode &errorCode);
    ~CanonIterData();
    void addToStartSet(UChar32 origin, UChar32 decompLead, UErrorCode &errorCode);
    void addCodePoint(const Normalizer2Impl &impl, UChar32 c, uint16_t norm16, UErrorCode &errorCode);

    UTrie2 *trie = nullptr;
    UVector canonStartSets;  // of UnicodeSet, owned
};

void deleteCanonIterData(SimpleSingleton &singleton);

U_NAMESPACE_END

#endif
