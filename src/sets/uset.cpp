// The uset_ functions: the C face of UnicodeSet.
#include "foundation/cenum.h"
#include "vok/uniset.h"

// Exposes C++ UnicodeSet objects to C callers as opaque USet handles. Each wrapper turns the
// handle back into the object, forwards to a member function and returns a plain C result, so the
// set logic stays in UnicodeSet. C has no overloading, which is why one overloaded member such as
// add or contains is reached through several distinct names. A handle from an open or clone call
// belongs to the caller until uset_close. Only uset_contains and the span functions test the set
// for null.
U_NAMESPACE_USE

namespace {

// The two overloads keep constness intact: a const handle yields a const UnicodeSet, so a wrapper
// taking const USet cannot call a mutating member by mistake.
UnicodeSet *cast(USet *set) { return UnicodeSet::fromUSet(set); }
const UnicodeSet *cast(const USet *set) { return UnicodeSet::fromUSet(set); }

// A span with the condition read as the integer a C caller passes: an unknown
// condition spans nothing, as does a null set (a null text is the span's own check).
template <typename Unit>
int32_t spanWith(const USet *set, const Unit *s, int32_t length, USetSpanCondition condition,
                 int32_t (UnicodeSet::*span)(const Unit *, int32_t, USetSpanCondition) const) {
    // The range test works on the integer, and the value becomes a USetSpanCondition again only
    // once it is known to lie between 0 and USET_SPAN_CONDITION_COUNT - 1.
    const int32_t value = enumArgument(condition);
    if (set == nullptr || value < 0 || value >= USET_SPAN_CONDITION_COUNT) {
        return 0;
    }
    // Unit is deduced from both the text and the member pointer, so the two must agree: UChar for
    // the UTF-16 spans, char for the UTF-8 ones.
    return (cast(set)->*span)(s, length, (USetSpanCondition)value);
}

}  // namespace

U_CAPI USet *U_EXPORT2 uset_openEmpty() {
    UnicodeSet *set = new UnicodeSet();
    // A null result from new is passed on as a null handle, so callers must check it before use.
    return set != nullptr ? set->toUSet() : nullptr;
}

U_CAPI USet *U_EXPORT2 uset_open(UChar32 start, UChar32 end) {
    UnicodeSet *set = new UnicodeSet(start, end);
    return set != nullptr ? set->toUSet() : nullptr;
}

// Destroys the UnicodeSet itself, so the handle and anything borrowed from the set are dead
// afterwards.
U_CAPI void U_EXPORT2 uset_close(USet *set) { delete cast(set); }

U_CAPI USet *U_EXPORT2 uset_clone(const USet *set) {
    UnicodeSet *copy = cast(set)->clone();
    return copy != nullptr ? copy->toUSet() : nullptr;
}

U_CAPI USet *U_EXPORT2 uset_cloneAsThawed(const USet *set) {
    UnicodeSet *copy = cast(set)->cloneAsThawed();
    return copy != nullptr ? copy->toUSet() : nullptr;
}

// The result is a const handle, which the compiler rejects for the mutating functions and for
// uset_close; keep the original handle to close the set.
U_CAPI const USet *U_EXPORT2 uset_freeze(USet *set) { return cast(set)->freeze()->toUSet(); }

U_CAPI UBool U_EXPORT2 uset_isFrozen(const USet *set) { return cast(set)->isFrozen(); }

U_CAPI void U_EXPORT2 uset_set(USet *set, UChar32 start, UChar32 end) {
    cast(set)->set(start, end);
}

U_CAPI void U_EXPORT2 uset_add(USet *set, UChar32 c) { cast(set)->add(c); }

U_CAPI void U_EXPORT2 uset_addAll(USet *set, const USet *additionalSet) {
    // Only the first set is modified; the second is read through a const reference. The other
    // set-with-set operations below follow the same pattern.
    cast(set)->addAll(*cast(additionalSet));
}

U_CAPI void U_EXPORT2 uset_addRange(USet *set, UChar32 start, UChar32 end) {
    cast(set)->add(start, end);
}

U_CAPI void U_EXPORT2 uset_remove(USet *set, UChar32 c) { cast(set)->remove(c); }

U_CAPI void U_EXPORT2 uset_removeRange(USet *set, UChar32 start, UChar32 end) {
    cast(set)->remove(start, end);
}

U_CAPI void U_EXPORT2 uset_removeAll(USet *set, const USet *removeSet) {
    cast(set)->removeAll(*cast(removeSet));
}

U_CAPI void U_EXPORT2 uset_retain(USet *set, UChar32 start, UChar32 end) {
    cast(set)->retain(start, end);
}

U_CAPI void U_EXPORT2 uset_retainAll(USet *set, const USet *retain) {
    cast(set)->retainAll(*cast(retain));
}

U_CAPI void U_EXPORT2 uset_compact(USet *set) { cast(set)->compact(); }

U_CAPI void U_EXPORT2 uset_complement(USet *set) { cast(set)->complement(); }

U_CAPI void U_EXPORT2 uset_complementAll(USet *set, const USet *complement) {
    cast(set)->complementAll(*cast(complement));
}

U_CAPI void U_EXPORT2 uset_clear(USet *set) { cast(set)->clear(); }

namespace {

/* A read-only alias of the caller's string (length -1: NUL-terminated). */
UnicodeString aliasOf(const UChar *str, int32_t strLen) {
    // The first argument says whether the text is NUL-terminated: -1 gives true, while 3 gives
    // false and uses exactly three units. Since the units are not copied here, the caller's buffer
    // must stay valid and unchanged until the wrapper returns.
    return UnicodeString(strLen < 0, str, strLen);
}

}  // namespace

U_CAPI void U_EXPORT2 uset_addString(USet *set, const UChar *str, int32_t strLen) {
    cast(set)->add(aliasOf(str, strLen));
}

U_CAPI void U_EXPORT2 uset_removeString(USet *set, const UChar *str, int32_t strLen) {
    cast(set)->remove(aliasOf(str, strLen));
}

U_CAPI void U_EXPORT2 uset_removeAllStrings(USet *set) { cast(set)->removeAllStrings(); }

U_CAPI void U_EXPORT2 uset_addAllCodePoints(USet *set, const UChar *str, int32_t strLen) {
    // addAll takes the text apart into code points, so "abc" contributes a, b and c, whereas
    // uset_addString passes it to add as one element.
    cast(set)->addAll(aliasOf(str, strLen));
}

U_CAPI UBool U_EXPORT2 uset_containsString(const USet *set, const UChar *str, int32_t strLen) {
    return cast(set)->contains(aliasOf(str, strLen));
}

U_CAPI UBool U_EXPORT2 uset_containsAllCodePoints(const USet *set, const UChar *str,
                                                  int32_t strLen) {
    return cast(set)->containsAll(aliasOf(str, strLen));
}

U_CAPI int32_t U_EXPORT2 uset_getItemCount(const USet *set) {
    const UnicodeSet *s = cast(set);
    return s->getRangeCount() + s->getStringCount();
}

// Items are numbered with the ranges first and the strings after them. A range returns 0 and fills
// start and end; a string returns its length and leaves those two untouched. With two ranges and
// the string "ab", index 2 becomes string 0 and returns 2, while index 3 becomes 1 and fails with
// -1.
U_CAPI int32_t U_EXPORT2 uset_getItem(const USet *set, int32_t itemIndex, UChar32 *start,
                                      UChar32 *end, UChar *str, int32_t strCapacity,
                                      UErrorCode *ec) {
    if (ec == nullptr || U_FAILURE(*ec)) {
        // This 0 equals the result for a range, so callers must look at the error code before
        // trusting start and end.
        return 0;
    }
    const UnicodeSet *s = cast(set);
    // Must precede the range test, which a negative index would also pass.
    if (itemIndex < 0) {
        *ec = U_ILLEGAL_ARGUMENT_ERROR;
        return -1;
    }
    if (itemIndex < s->getRangeCount()) {
        *start = s->getRangeStart(itemIndex);
        *end = s->getRangeEnd(itemIndex);
        return 0;
    }
    itemIndex -= s->getRangeCount();
    if (itemIndex < s->getStringCount()) {
        // If str is too small, extract reports that through ec and still returns the full length.
        return s->getString(itemIndex).extract(str, strCapacity, *ec);
    }
    *ec = U_INDEX_OUTOFBOUNDS_ERROR;
    return -1;
}

U_CAPI UBool U_EXPORT2 uset_isEmpty(const USet *set) { return cast(set)->isEmpty(); }

U_CAPI UBool U_EXPORT2 uset_contains(const USet *set, UChar32 c) {
    // The null test must come first, because && then skips the member call.
    return set != nullptr && cast(set)->contains(c);
}

U_CAPI UBool U_EXPORT2 uset_containsRange(const USet *set, UChar32 start, UChar32 end) {
    return cast(set)->contains(start, end);
}

U_CAPI int32_t U_EXPORT2 uset_indexOf(const USet *set, UChar32 c) {
    return cast(set)->indexOf(c);
}

U_CAPI UChar32 U_EXPORT2 uset_charAt(const USet *set, int32_t charIndex) {
    return cast(set)->charAt(charIndex);
}

U_CAPI int32_t U_EXPORT2 uset_size(const USet *set) { return cast(set)->size(); }

U_CAPI UBool U_EXPORT2 uset_containsAll(const USet *set1, const USet *set2) {
    // Argument order matters: this asks whether set1 holds everything in set2. For {a, b, c} and
    // {b} it is true, and swapped it is false.
    return cast(set1)->containsAll(*cast(set2));
}

U_CAPI UBool U_EXPORT2 uset_containsNone(const USet *set1, const USet *set2) {
    return cast(set1)->containsNone(*cast(set2));
}

U_CAPI UBool U_EXPORT2 uset_containsSome(const USet *set1, const USet *set2) {
    return cast(set1)->containsSome(*cast(set2));
}

U_CAPI UBool U_EXPORT2 uset_equals(const USet *set1, const USet *set2) {
    // Dereferencing both sides compares the sets' contents, so two separate handles can be equal.
    return *cast(set1) == *cast(set2);
}

U_CAPI int32_t U_EXPORT2 uset_span(const USet *set, const UChar *s, int32_t length,
                                   USetSpanCondition spanCondition) {
    return spanWith(set, s, length, spanCondition, &UnicodeSet::span);
}

U_CAPI int32_t U_EXPORT2 uset_spanBack(const USet *set, const UChar *s, int32_t length,
                                       USetSpanCondition spanCondition) {
    return spanWith(set, s, length, spanCondition, &UnicodeSet::spanBack);
}

U_CAPI int32_t U_EXPORT2 uset_spanUTF8(const USet *set, const char *s, int32_t length,
                                       USetSpanCondition spanCondition) {
    return spanWith(set, s, length, spanCondition, &UnicodeSet::spanUTF8);
}

U_CAPI int32_t U_EXPORT2 uset_spanBackUTF8(const USet *set, const char *s, int32_t length,
                                           USetSpanCondition spanCondition) {
    return spanWith(set, s, length, spanCondition, &UnicodeSet::spanBackUTF8);
}

U_CAPI int32_t U_EXPORT2 uset_serialize(const USet *set, uint16_t *dest, int32_t destCapacity,
                                        UErrorCode *pErrorCode) {
    // The null test guards both the read in U_FAILURE and the reference bound in the call below.
    // An earlier failure returns 0 with dest unwritten.
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return 0;
    }
    return cast(set)->serialize(dest, destCapacity, *pErrorCode);
}
