// UEnumeration: the plain functions, the default conversions between byte and
// UTF-16 items, and the enumeration over an array of byte strings.
#include "containers/uenumimp.h"

#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "vok/ustring.h"

namespace {

// The base-context buffer: its capacity, then the data area.
struct BaseContext {
    // Usable bytes in data, not counting this header.
    int32_t capacity;
    // Declared with 8 bytes but allocated longer. The alignment lets the same area hold UChar or
    // char items.
    alignas(8) char data[8];
};

// Spare bytes added to each allocation, so that a slightly longer item can reuse the buffer.
const int32_t PAD = 8;
const size_t DATA_OFFSET = offsetof(BaseContext, data);

// The data area with room for at least capacity bytes, keeping its contents.
void *getBuffer(UEnumeration *en, int32_t capacity, UErrorCode *status) {
    // The upper bound keeps the addition of PAD below from overflowing.
    if (capacity < 0 || capacity > INT32_MAX - PAD) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    BaseContext *base = (BaseContext *)en->baseContext;
    if (base != nullptr && base->capacity >= capacity) {
        return base->data;
    }
    capacity += PAD;
    // A failed realloc leaves the old block allocated, so en->baseContext is replaced only after
    // success and uenum_close can still free the old buffer.
    base = (BaseContext *)uprv_realloc(en->baseContext, DATA_OFFSET + (size_t)capacity);
    if (base == nullptr) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    base->capacity = capacity;
    en->baseContext = base;
    return base->data;
}

// The enumeration over a caller's array of byte strings.
struct CharStringsEnumeration {
    // Has to stay the first member, because the functions below cast between UEnumeration * and
    // this type.
    UEnumeration uenum;
    int32_t index;
    int32_t count;
};

const char *U_CALLCONV charStringsNext(UEnumeration *en, int32_t *resultLength,
                                       UErrorCode *status) {
    // The end of the array is reported as null without an error, and resultLength is not written
    // then.
    CharStringsEnumeration *e = (CharStringsEnumeration *)en;
    if (U_FAILURE(*status) || e->index >= e->count) {
        return nullptr;
    }
    const char *result = ((const char *const *)e->uenum.context)[e->index++];
    if (resultLength != nullptr) {
        *resultLength = uprv_strlen(result);
    }
    return result;
}

int32_t U_CALLCONV charStringsCount(UEnumeration *en, UErrorCode * /*status*/) {
    // The total number of strings, however many have already been returned.
    return ((CharStringsEnumeration *)en)->count;
}

void U_CALLCONV charStringsReset(UEnumeration *en, UErrorCode * /*status*/) {
    ((CharStringsEnumeration *)en)->index = 0;
}

// Frees only the record; the strings and their array stay with the caller.
void U_CALLCONV charStringsClose(UEnumeration *en) { uprv_free(en); }

// Copied into each new record. The entries must follow the field order of UEnumeration. Only next
// reads the array; uNext converts what next returns.
const UEnumeration UCHARSTRENUM_VT = {
    nullptr,          nullptr,         charStringsClose, charStringsCount,
    uenum_unextDefault, charStringsNext, charStringsReset,
};

} // namespace

U_CAPI void U_EXPORT2 uenum_close(UEnumeration *en) {
    if (en == nullptr) {
        return;
    }
    // The buffer is freed either way, so that a record without a close
    // function does not leak it.
    uprv_free(en->baseContext);
    en->baseContext = nullptr;
    // A close function has to free the record itself, but not the conversion buffer, which is
    // already gone.
    if (en->close != nullptr) {
        en->close(en);
    } else {
        uprv_free(en);
    }
}

U_CAPI int32_t U_EXPORT2 uenum_count(UEnumeration *en, UErrorCode *status) {
    // Null arguments and earlier errors are stopped here, so slot functions such as
    // charStringsCount can do without these checks.
    if (en == nullptr || status == nullptr || U_FAILURE(*status)) {
        return -1;
    }
    if (en->count == nullptr) {
        *status = U_UNSUPPORTED_ERROR;
        return -1;
    }
    return en->count(en, status);
}

U_CAPI const UChar *U_EXPORT2 uenum_unext(UEnumeration *en, int32_t *resultLength,
                                          UErrorCode *status) {
    if (en == nullptr || status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    if (en->uNext == nullptr) {
        *status = U_UNSUPPORTED_ERROR;
        return nullptr;
    }
    return en->uNext(en, resultLength, status);
}

U_CAPI const char *U_EXPORT2 uenum_next(UEnumeration *en, int32_t *resultLength,
                                        UErrorCode *status) {
    if (en == nullptr || status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    if (en->next == nullptr) {
        *status = U_UNSUPPORTED_ERROR;
        return nullptr;
    }
    return en->next(en, resultLength, status);
}

U_CAPI void U_EXPORT2 uenum_reset(UEnumeration *en, UErrorCode *status) {
    if (en == nullptr || status == nullptr || U_FAILURE(*status)) {
        return;
    }
    if (en->reset == nullptr) {
        *status = U_UNSUPPORTED_ERROR;
        return;
    }
    en->reset(en, status);
}

U_CAPI const UChar *U_EXPORT2 uenum_unextDefault(UEnumeration *en, int32_t *resultLength,
                                                 UErrorCode *status) {
    UChar *ustr = nullptr;
    int32_t len = 0;
    // next has to be a real implementation: with uenum_nextDefault in that slot the two defaults
    // would call each other without end.
    if (en->next == nullptr) {
        *status = U_UNSUPPORTED_ERROR;
    } else {
        const char *cstr = en->next(en, &len, status);
        if (cstr != nullptr && U_SUCCESS(*status)) {
            // Keeps (len + 1) * sizeof(UChar) within int32_t and within the limit that getBuffer
            // accepts.
            if (len < 0 || len >= (INT32_MAX - PAD) / (int32_t)sizeof(UChar)) {
                *status = U_MEMORY_ALLOCATION_ERROR;
            } else {
                ustr = (UChar *)getBuffer(en, (len + 1) * (int32_t)sizeof(UChar), status);
                if (ustr != nullptr) {
                    // The extra unit is the terminating NUL, so next has to return terminated
                    // strings. The result stays valid only until the next conversion reuses the
                    // buffer.
                    u_charsToUChars(cstr, ustr, len + 1);
                }
            }
        }
        // Covers the end of the items as well as failures, so a null result comes with length 0.
        if (ustr == nullptr) {
            len = 0;
        }
    }
    if (resultLength != nullptr) {
        *resultLength = len;
    }
    return ustr;
}

U_CAPI const char *U_EXPORT2 uenum_nextDefault(UEnumeration *en, int32_t *resultLength,
                                               UErrorCode *status) {
    if (en->uNext == nullptr) {
        *status = U_UNSUPPORTED_ERROR;
        return nullptr;
    }
    int32_t dummyLength;
    // The conversion needs the length even when the caller does not ask for it.
    if (resultLength == nullptr) {
        resultLength = &dummyLength;
    }
    const UChar *ustr = en->uNext(en, resultLength, status);
    if (ustr == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    if (*resultLength < 0 || *resultLength >= INT32_MAX - PAD) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    char *cstr = (char *)getBuffer(en, *resultLength + 1, status);
    if (cstr != nullptr) {
        u_UCharsToChars(ustr, cstr, *resultLength + 1);
    }
    return cstr;
}

U_CAPI UEnumeration *U_EXPORT2 uenum_openCharStringsEnumeration(const char *const strings[],
                                                                int32_t count,
                                                                UErrorCode *ec) {
    if (ec == nullptr || U_FAILURE(*ec)) {
        return nullptr;
    }
    // Null strings are accepted with count 0 and give an enumeration that ends at once.
    if (count < 0 || (count > 0 && strings == nullptr)) {
        *ec = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    CharStringsEnumeration *result =
        (CharStringsEnumeration *)uprv_malloc(sizeof(CharStringsEnumeration));
    if (result == nullptr) {
        *ec = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    result->uenum = UCHARSTRENUM_VT;
    // Only the pointer is kept, so the array and its strings must stay valid while the enumeration
    // is in use.
    result->uenum.context = (void *)strings;
    result->index = 0;
    result->count = count;
    // The address of the first member is also that of the whole record, which is why
    // charStringsClose can free it.
    return &result->uenum;
}
