// Inclusion sets: per property source, the first code point of every range
// over which that source's properties are constant. Built on first use,
// published under the global mutex, freed by the set cleanup.
#include "foundation/ucln.h"
#include "foundation/umutex.h"
#include "normalization/normprops.h"
#include "properties/ubidi_props.h"
#include "properties/ucase.h"
#include "properties/uprops.h"
#include "vok/uniset.h"

U_NAMESPACE_BEGIN

namespace {

UnicodeSet *gInclusions[UPROPS_SRC_COUNT];

UBool U_CALLCONV deleteInclusions() {
    for (UnicodeSet *&set : gInclusions) {
        delete set;
        set = nullptr;
    }
    return true;
}

/* Fills set with the starts of source src through the property code. */
void addStarts(int32_t src, UnicodeSet &set, UErrorCode &ec) {
    const USetAdder sa = {set.toUSet(), uset_add, uset_addRange, uset_addString,
                          uset_remove, uset_removeRange};
    switch (src) {
    case UPROPS_SRC_CHAR:
        uchar_addPropertyStarts(&sa, &ec);
        break;
    case UPROPS_SRC_PROPSVEC:
        upropsvec_addPropertyStarts(&sa, &ec);
        break;
    case UPROPS_SRC_CHAR_AND_PROPSVEC:
        uchar_addPropertyStarts(&sa, &ec);
        upropsvec_addPropertyStarts(&sa, &ec);
        break;
    case UPROPS_SRC_CASE:
        ucase_addPropertyStarts(ucase_getSingleton(), &sa, &ec);
        break;
    case UPROPS_SRC_BIDI:
        ubidi_addPropertyStarts(ubidi_getSingleton(), &sa, &ec);
        break;
    case UPROPS_SRC_CASE_AND_NORM:
        unorm_addPropertyStarts(&sa, UPROPS_SRC_NFC, &ec);
        ucase_addPropertyStarts(ucase_getSingleton(), &sa, &ec);
        break;
    case UPROPS_SRC_NFC:
    case UPROPS_SRC_NFKC:
    case UPROPS_SRC_NFKC_CF:
    case UPROPS_SRC_NFC_CANON_ITER:
        unorm_addPropertyStarts(&sa, src, &ec);
        break;
    default:
        ec = U_INTERNAL_PROGRAM_ERROR;  // the names source has no inclusions
        break;
    }
}

}  // namespace

const UnicodeSet *UnicodeSet::getInclusions(int32_t src, UErrorCode &status) {
    if (U_FAILURE(status)) {
        return nullptr;
    }
    if (src < 0 || src >= UPROPS_SRC_COUNT) {
        status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    UnicodeSet *published = umtx_loadAcquire(gInclusions[src]);
    if (published != nullptr) {
        return published;
    }
    UnicodeSet *built = new UnicodeSet();
    if (built == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    addStarts(src, *built, status);
    if (U_SUCCESS(status) && built->isBogus()) {
        status = U_MEMORY_ALLOCATION_ERROR;
    }
    if (U_FAILURE(status)) {
        delete built;  // nothing is cached after a failure
        return nullptr;
    }
    built->compact();
    {
        Mutex lock;
        if (gInclusions[src] == nullptr) {
            umtx_storeRelease(gInclusions[src], built);
            built = nullptr;
            ucln_common_registerCleanup(UCLN_COMMON_USET, deleteInclusions);
        }
        published = gInclusions[src];
    }
    delete built;  // another thread was first
    return published;
}

U_NAMESPACE_END
