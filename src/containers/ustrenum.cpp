// StringEnumeration defaults, UStringEnumeration, and the UEnumeration record
// that forwards to a StringEnumeration.
#include "vok/strenum.h"

#include <typeinfo>

#include "containers/uenumimp.h"
#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "vok/ustring.h"

// Lets C++ and C code walk the same strings through either interface, as char or UChar text. The
// default next and unext both pull an item from snext, copy it into the object's unistr and return
// a pointer into storage the object holds, so a result lasts only until a later call changes that
// storage. One adapter puts the C++ interface on a C enumeration, the other wraps a C++ object in
// a heap record of C function pointers. Each adapter owns what it wraps and closes or deletes it
// along with itself.
U_NAMESPACE_BEGIN

StringEnumeration::StringEnumeration() : chars(charsBuffer), charsCapacity(sizeof(charsBuffer)) {}

StringEnumeration::~StringEnumeration() {
    // chars points either at the built-in charsBuffer or at a heap block, and just the heap block
    // may be freed.
    if (chars != charsBuffer) {
        uprv_free(chars);
    }
}

StringEnumeration *StringEnumeration::clone() const { return nullptr; }

const char *StringEnumeration::next(int32_t *resultLength, UErrorCode &status) {
    const UnicodeString *s = snext(status);
    if (U_SUCCESS(status) && s != nullptr) {
        unistr = *s;
        // The extra char is for the terminating NUL: a 32-character item needs a capacity of 33.
        ensureCharsCapacity(unistr.length() + 1, status);
        if (U_SUCCESS(status)) {
            if (resultLength != nullptr) {
                *resultLength = unistr.length();
            }
            // The invariant conversion needs no charset converter, but it is meant just for text
            // in the invariant character set.
            unistr.extract(0, INT32_MAX, chars, charsCapacity, UnicodeString::kInvariant);
            return chars;
        }
    }
    return nullptr;
}

const UChar *StringEnumeration::unext(int32_t *resultLength, UErrorCode &status) {
    const UnicodeString *s = snext(status);
    if (U_SUCCESS(status) && s != nullptr) {
        // The item from snext is const, while getTerminatedBuffer may have to modify its string to
        // add the NUL, hence the copy.
        unistr = *s;
        if (resultLength != nullptr) {
            *resultLength = unistr.length();
        }
        return unistr.getTerminatedBuffer();
    }
    return nullptr;
}

void StringEnumeration::ensureCharsCapacity(int32_t capacity, UErrorCode &status) {
    if (U_FAILURE(status) || capacity <= charsCapacity) {
        return;
    }
    // Grow by at least half, so that a run of growing items stays linear.
    if (capacity < charsCapacity + charsCapacity / 2) {
        // With a capacity of 40, a request for 45 becomes 60, while one for 100 stays 100.
        capacity = charsCapacity + charsCapacity / 2;
    }
    // The old text is dropped rather than copied, because next overwrites the whole buffer right
    // after this call.
    if (chars != charsBuffer) {
        uprv_free(chars);
    }
    chars = (char *)uprv_malloc((size_t)capacity);
    if (chars == nullptr) {
        // Going back to the built-in buffer keeps chars and charsCapacity a matching pair, so the
        // object stays usable after the failure.
        chars = charsBuffer;
        charsCapacity = sizeof(charsBuffer);
        status = U_MEMORY_ALLOCATION_ERROR;
    } else {
        charsCapacity = capacity;
    }
}

UnicodeString *StringEnumeration::setChars(const char *s, int32_t length, UErrorCode &status) {
    if (U_SUCCESS(status) && s != nullptr) {
        if (length < 0) {
            length = uprv_strlen(s);
        }
        // length + 1 would overflow at INT32_MAX, so that length ends in the allocation error
        // below without a buffer being requested.
        UChar *buffer = length < INT32_MAX ? unistr.getBuffer(length + 1) : nullptr;
        if (buffer != nullptr) {
            u_charsToUChars(s, buffer, length);
            // getBuffer leaves the string open for writing; until releaseBuffer sets the length,
            // unistr cannot be used as a string.
            unistr.releaseBuffer(length);
            return &unistr;
        }
        status = U_MEMORY_ALLOCATION_ERROR;
    }
    return nullptr;
}

UBool StringEnumeration::operator==(const StringEnumeration &that) const {
    // Only the dynamic types are compared, not the items or the position.
    return typeid(*this) == typeid(that);
}

UBool StringEnumeration::operator!=(const StringEnumeration &that) const {
    return !operator==(that);
}

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(UStringEnumeration)

UStringEnumeration::UStringEnumeration(UEnumeration *_uenum) : uenum(_uenum) {}

UStringEnumeration::~UStringEnumeration() { uenum_close(uenum); }

int32_t UStringEnumeration::count(UErrorCode &status) const {
    return uenum_count(uenum, &status);
}

const UnicodeString *UStringEnumeration::snext(UErrorCode &status) {
    int32_t length = 0;
    const UChar *s = uenum_unext(uenum, &length, &status);
    if (s == nullptr || U_FAILURE(status)) {
        return nullptr;
    }
    unistr.setTo(s, length);
    return &unistr;
}

void UStringEnumeration::reset(UErrorCode &status) { uenum_reset(uenum, &status); }

U_NAMESPACE_END

U_NAMESPACE_USE

namespace {

// USTRENUM_VT: a UEnumeration whose context is a StringEnumeration.
StringEnumeration *objectOf(UEnumeration *en) { return (StringEnumeration *)en->context; }

void U_CALLCONV ustrenumClose(UEnumeration *en) {
    // The object must go first, since its address is stored in the record that is freed next.
    delete objectOf(en);
    uprv_free(en);
}

int32_t U_CALLCONV ustrenumCount(UEnumeration *en, UErrorCode *ec) {
    return objectOf(en)->count(*ec);
}

const UChar *U_CALLCONV ustrenumUnext(UEnumeration *en, int32_t *resultLength,
                                      UErrorCode *ec) {
    return objectOf(en)->unext(resultLength, *ec);
}

const char *U_CALLCONV ustrenumNext(UEnumeration *en, int32_t *resultLength, UErrorCode *ec) {
    return objectOf(en)->next(resultLength, *ec);
}

void U_CALLCONV ustrenumReset(UEnumeration *en, UErrorCode *ec) { objectOf(en)->reset(*ec); }

// A template that is copied into each new record, whose context is then set to the adopted object.
const UEnumeration USTRENUM_VT = {
    nullptr,       nullptr,      ustrenumClose, ustrenumCount,
    ustrenumUnext, ustrenumNext, ustrenumReset,
};

} // namespace

U_CAPI UEnumeration *U_EXPORT2 uenum_openFromStringEnumeration(StringEnumeration *adopted,
                                                               UErrorCode *ec) {
    if (adopted == nullptr) {
        return nullptr;
    }
    UEnumeration *result = nullptr;
    if (ec != nullptr && U_SUCCESS(*ec)) {
        result = (UEnumeration *)uprv_malloc(sizeof(UEnumeration));
        if (result == nullptr) {
            *ec = U_MEMORY_ALLOCATION_ERROR;
        } else {
            *result = USTRENUM_VT;
            result->context = adopted;
        }
    }
    // The caller gives up adopted in every case, so a null ec, an earlier failure or a failed
    // allocation must delete it here.
    if (result == nullptr) {
        delete adopted;
    }
    return result;
}
