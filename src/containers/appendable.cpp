// Appendable defaults.
#include "vok/appendable.h"

#include "vok/utf16.h"

// Reduces code points and strings to a series of appendCodeUnit calls that stops at the first
// failure, without taking back units already delivered.
U_NAMESPACE_BEGIN

Appendable::~Appendable() {}

UClassID Appendable::getDynamicClassID() const { return nullptr; }

UBool Appendable::appendCodePoint(UChar32 c) {
    if (c <= 0xFFFF) {
        return appendCodeUnit((UChar)c);
    }
    // Above 0xFFFF the lead surrogate goes first, so 0x1F600 becomes 0xD83D then 0xDE00; if the
    // lead fails, the trail is not tried.
    return appendCodeUnit(U16_LEAD(c)) && appendCodeUnit(U16_TRAIL(c));
}

UBool Appendable::appendString(const UChar *s, int32_t length) {
    if (s == nullptr) {
        return TRUE; // nothing to append
    }
    // A negative length means s is NUL-terminated; the NUL itself is not appended.
    if (length < 0) {
        for (UChar c; (c = *s++) != 0;) {
            if (!appendCodeUnit(c)) {
                return FALSE;
            }
        }
    } else {
        for (const UChar *limit = s + length; s < limit; ++s) {
            if (!appendCodeUnit(*s)) {
                return FALSE;
            }
        }
    }
    return TRUE;
}

UBool Appendable::reserveAppendCapacity(int32_t /*appendCapacity*/) { return TRUE; }

UChar *Appendable::getAppendBuffer(int32_t minCapacity, int32_t /*desiredCapacityHint*/,
                                   UChar *scratch, int32_t scratchCapacity,
                                   int32_t *resultCapacity) {
    // Hands back the caller's scratch only if it holds minCapacity units, and at least one must be
    // requested.
    if (minCapacity < 1 || scratchCapacity < minCapacity) {
        *resultCapacity = 0;
        return nullptr;
    }
    *resultCapacity = scratchCapacity;
    return scratch;
}

U_NAMESPACE_END
