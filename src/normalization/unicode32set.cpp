/*
 * Builds the set of characters of Unicode 3.2 by scanning the age of every code point, and shares
 * it through a singleton.
 */
#include "normalization/unicode32set.h"

#include "foundation/singleton.h"
#include "vok/uchar.h"

U_NAMESPACE_BEGIN

namespace {

STATIC_SIMPLE_SINGLETON(unicode32Singleton);

// Every code point whose age is 1.1 through 3.2, the same as the pattern [:age=3.2:].
void *U_CALLCONV createUnicode32Set(const void *, UErrorCode &errorCode) {
    UnicodeSet *set = new UnicodeSet();
    if (set == nullptr) {
        errorCode = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    UChar32 rangeStart = -1;
    // The loop runs one step past U+10FFFF. That extra value counts as unassigned and so closes a
    // range still open at the end.
    for (UChar32 c = 0; c <= 0x110000; ++c) {
        bool assigned = false;
        if (c <= 0x10ffff) {
            UVersionInfo age;
            u_charAge(c, age);
            // Major version 0 marks an unassigned code point. Age 3.2 passes, 4.0 does not.
            assigned = age[0] != 0 && (age[0] < 3 || (age[0] == 3 && age[1] <= 2));
        }
        if (assigned && rangeStart < 0) {
            rangeStart = c;
        } else if (!assigned && rangeStart >= 0) {
            set->add(rangeStart, c - 1);
            rangeStart = -1;
        }
    }
    set->freeze();
    return set;
}

}  // namespace

const UnicodeSet *uniset_getUnicode32Instance(UErrorCode &errorCode) {
    if (U_FAILURE(errorCode)) return nullptr;
    // Receives a surplus set if another thread's set was installed first; it is freed here.
    void *duplicate = nullptr;
    void *set = unicode32Singleton.getInstance(createUnicode32Set, nullptr, duplicate, errorCode);
    delete static_cast<UnicodeSet *>(duplicate);
    return static_cast<const UnicodeSet *>(set);
}

void uniset_deleteUnicode32Instance() {
    delete static_cast<UnicodeSet *>(unicode32Singleton.fInstance);
    unicode32Singleton.reset();
}

U_NAMESPACE_END
