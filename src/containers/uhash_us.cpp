// Hash table helpers for keys that are UnicodeString objects.
#include "containers/uhash.h"

#include "properties/ucase.h"
#include "vok/unistr.h"
#include "vok/utf16.h"

U_NAMESPACE_USE

namespace {

// The full default case folding of s, code point by code point.
UnicodeString foldedCopy(const UnicodeString &s) {
    const UCaseProps *csp = ucase_getSingleton();
    UnicodeString folded;
    for (int32_t i = 0; i < s.length(); i += U16_LENGTH(s.char32At(i))) {
        UChar32 c = s.char32At(i);
        const UChar *mapping = nullptr;
        int32_t result = ucase_toFullFolding(csp, c, &mapping, U_FOLD_CASE_DEFAULT);
        if (result < 0) {
            folded.append((UChar32)~result); // maps to itself
        } else if (result <= UCASE_MAX_STRING_LENGTH) {
            folded.append(mapping, result);
        } else {
            folded.append((UChar32)result);
        }
    }
    return folded;
}

} // namespace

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
    if (s1 == nullptr || s2 == nullptr || s1->isBogus() != s2->isBogus()) {
        return FALSE;
    }
    return (UBool)(s1->isBogus() || (s1->length() == s2->length() && s1->compare(*s2) == 0));
}

U_CAPI int32_t U_EXPORT2 uhash_hashCaselessUnicodeString(const UHashTok key) {
    const UnicodeString *s = (const UnicodeString *)key.pointer;
    return s == nullptr ? 0 : foldedCopy(*s).hashCode();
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
    return (UBool)(s1->isBogus() || foldedCopy(*s1) == foldedCopy(*s2));
}

U_CAPI void U_EXPORT2 uhash_deleteUnicodeString(void *obj) { delete (UnicodeString *)obj; }
