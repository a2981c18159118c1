// Hash table helpers for keys that are UnicodeString objects.
#include "containers/uhash.h"

#include "vok/uchar.h"
#include "vok/unistr.h"

// Lets UnicodeString objects serve as hash table keys, read through the pointer view of each
// token. A hash function must be paired with the comparator of the same case rule, because keys
// that compare equal have to hash alike for a lookup to find them.
U_NAMESPACE_USE

U_CAPI int32_t U_EXPORT2 uhash_hashUnicodeString(const UHashTok key) {
    const UnicodeString *s = (const UnicodeString *)key.pointer;
    return s == nullptr ? 0 : s->hashCode();
}

U_CAPI UBool U_EXPORT2 uhash_compareUnicodeString(const UHashTok key1, const UHashTok key2) {
    const UnicodeString *s1 = (const UnicodeString *)key1.pointer;
    const UnicodeString *s2 = (const UnicodeString *)key2.pointer;
    if (s1 == s2) {
        return TRUE;
    }
    // Two nulls have already matched by identity, so a single null here is a mismatch.
    if (s1 == nullptr || s2 == nullptr || s1->isBogus() != s2->isBogus()) {
        return FALSE;
    }
    return (UBool)(s1->isBogus() || (s1->length() == s2->length() && s1->compare(*s2) == 0));
}

U_CAPI int32_t U_EXPORT2 uhash_hashCaselessUnicodeString(const UHashTok key) {
    const UnicodeString *s = (const UnicodeString *)key.pointer;
    if (s == nullptr) {
        return 0;
    }
    // foldCase changes its string in place, so a copy is folded and the stored key keeps its case.
    UnicodeString folded(*s);
    return folded.foldCase().hashCode();
}

U_CAPI UBool U_EXPORT2 uhash_compareCaselessUnicodeString(const UHashTok key1,
                                                          const UHashTok key2) {
    const UnicodeString *s1 = (const UnicodeString *)key1.pointer;
    const UnicodeString *s2 = (const UnicodeString *)key2.pointer;
    if (s1 == s2) {
        return TRUE;
    }
    if (s1 == nullptr || s2 == nullptr || s1->isBogus() != s2->isBogus()) {
        return FALSE;
    }
    return (UBool)(s1->isBogus() || s1->caseCompare(*s2, U_FOLD_CASE_DEFAULT) == 0);
}

U_CAPI void U_EXPORT2 uhash_deleteUnicodeString(void *obj) { delete (UnicodeString *)obj; }
