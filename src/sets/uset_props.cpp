// The uset_ functions for patterns, property sets and case closure.
#include "foundation/cenum.h"
#include "vok/uniset.h"

// Lets C callers build, change and print a UnicodeSet through its USet handle. Text arguments are
// wrapped by aliasOf and passed to the UnicodeSet method, whose errors come back through the
// caller's error code. The two open functions share openPattern and return a set that the caller
// must close, while the apply functions and uset_closeOver change the caller's own set in place.
U_NAMESPACE_USE

namespace {

// Wraps the caller's buffer without copying it, so s must stay valid and unchanged while the
// string is in use. A negative length marks s as NUL-terminated and leaves its length to be
// measured.
UnicodeString aliasOf(const UChar *s, int32_t length) { return UnicodeString(length < 0, s, length); }

USet *openPattern(const UChar *pattern, int32_t patternLength, uint32_t options, UErrorCode *ec) {
    if (ec == nullptr || U_FAILURE(*ec)) {
        return nullptr;
    }
    UnicodeSet *set = new UnicodeSet();
    if (set == nullptr || set->isBogus()) {
        delete set;
        *ec = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    set->applyPattern(aliasOf(pattern, patternLength), options, nullptr, *ec);
    // A pattern error is found only after the set exists, and no caller holds it yet, so it must
    // be deleted here or it would leak.
    if (U_FAILURE(*ec)) {
        delete set;
        return nullptr;
    }
    return set->toUSet();
}

}  // namespace

U_CAPI USet *U_EXPORT2 uset_openPattern(const UChar *pattern, int32_t patternLength,
                                        UErrorCode *ec) {
    return openPattern(pattern, patternLength, USET_IGNORE_SPACE, ec);
}

U_CAPI USet *U_EXPORT2 uset_openPatternOptions(const UChar *pattern, int32_t patternLength,
                                               uint32_t options, UErrorCode *ec) {
    return openPattern(pattern, patternLength, options, ec);
}

U_CAPI int32_t U_EXPORT2 uset_applyPattern(USet *set, const UChar *pattern,
                                           int32_t patternLength, uint32_t options,
                                           UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return 0;
    }
    if (set == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    // applyPattern moves pos from 0 to just past the pattern, so other text may follow it:
    // "[a-c]xyz" gives 5.
    ParsePosition pos(0);
    UnicodeSet::fromUSet(set)->applyPattern(aliasOf(pattern, patternLength), pos, options,
                                            nullptr, *status);
    return pos.getIndex();
}

U_CAPI UBool U_EXPORT2 uset_resemblesPattern(const UChar *pattern, int32_t patternLength,
                                             int32_t pos) {
    return UnicodeSet::resemblesPattern(aliasOf(pattern, patternLength), pos);
}

U_CAPI int32_t U_EXPORT2 uset_toPattern(const USet *set, UChar *result, int32_t resultCapacity,
                                        UBool escapeUnprintable, UErrorCode *ec) {
    if (ec == nullptr || U_FAILURE(*ec)) {
        return 0;
    }
    // extract returns the full length even when result is too small, so a caller can pass capacity
    // 0 to learn the size needed and then call again.
    UnicodeString pattern;
    return UnicodeSet::fromUSet(set)->toPattern(pattern, escapeUnprintable)
        .extract(result, resultCapacity, *ec);
}

U_CAPI void U_EXPORT2 uset_applyIntPropertyValue(USet *set, UProperty prop, int32_t value,
                                                 UErrorCode *ec) {
    if (ec == nullptr || U_FAILURE(*ec)) {
        return;
    }
    // Only property numbers that UProperty can hold are read as one.
    const int32_t property = enumArgument(prop);
    // The upper bound is exclusive. Numbers between the property groups pass this test and are
    // left to applyIntPropertyValue.
    if (property < UCHAR_BINARY_START || property >= UCHAR_OTHER_PROPERTY_LIMIT) {
        *ec = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    UnicodeSet::fromUSet(set)->applyIntPropertyValue((UProperty)property, value, *ec);
}

U_CAPI void U_EXPORT2 uset_applyPropertyAlias(USet *set, const UChar *prop, int32_t propLength,
                                              const UChar *value, int32_t valueLength,
                                              UErrorCode *ec) {
    if (ec == nullptr) {
        return;
    }
    UnicodeSet::fromUSet(set)->applyPropertyAlias(aliasOf(prop, propLength),
                                                  aliasOf(value, valueLength), *ec);
}

U_CAPI void U_EXPORT2 uset_closeOver(USet *set, int32_t attributes) {
    UnicodeSet::fromUSet(set)->closeOver(attributes);
}
