// The character name functions over the names item, loaded on first use.
#include "properties/unames.h"

#include "data/udatamem.h"
#include "foundation/cenum.h"
#include "foundation/ucln.h"
#include "foundation/umutex.h"
#include "properties/unames_data.h"
#include "vok/uchar.h"
#include "vok/ustring.h"

// Public entry points check their arguments, fetch one shared CharNames object and pass the lookup
// on to it. The object and the item it reads sit in two globals that loadCharNames fills and
// unames_cleanup empties. Readers take the object with an acquire load and no lock; the mutex
// serves to publish the outcome of a load. The functions that take an error code return at once
// when it already holds a failure.
U_NAMESPACE_USE

namespace {

UDataMemory *gNamesMemory = nullptr;
CharNames *gCharNames = nullptr;
// A failed load is remembered until u_cleanup: every later call fails with its code.
UErrorCode gLoadError = U_ZERO_ERROR;

// The CharNames object goes first because it points into the item's memory, which is closed after
// it.
UBool U_CALLCONV unames_cleanup() {
    delete gCharNames;
    gCharNames = nullptr;
    udata_close(gNamesMemory);
    gNamesMemory = nullptr;
    gLoadError = U_ZERO_ERROR;  // u_cleanup lets a later call load again
    return true;
}

const CharNames *loadCharNames(UErrorCode &errorCode) {
    if (U_FAILURE(errorCode)) return nullptr;
    const CharNames *names = umtx_loadAcquire(gCharNames);
    if (names != nullptr) return names;
    UErrorCode remembered = umtx_loadAcquire(gLoadError);
    if (U_FAILURE(remembered)) {
        errorCode = remembered;
        return nullptr;
    }
    // Opening and validating run outside the lock, so several threads may do this work at once;
    // the locked part below keeps one result and discards the others. The local code leaves the
    // caller's code untouched unless the load fails.
    UErrorCode loadError = U_ZERO_ERROR;
    UDataMemory *memory =
        udata_openChoice(nullptr, "vok", "unames", CharNames::isAcceptable, nullptr, &loadError);
    CharNames *created = nullptr;
    if (U_SUCCESS(loadError)) {
        created = new CharNames();
        if (created == nullptr) {
            loadError = U_MEMORY_ALLOCATION_ERROR;
        } else {
            created->init(udata_getMemory(memory), udata_getReadableLength(memory), loadError);
        }
    }
    Mutex lock;
    if (U_FAILURE(loadError)) {
        delete created;
        udata_close(memory);
        umtx_storeRelease(gLoadError, loadError);
        // Registering the cleanup after a failure too is what lets u_cleanup erase the remembered
        // code.
        ucln_common_registerCleanup(UCLN_COMMON_UNAMES, unames_cleanup);
        errorCode = loadError;
        return nullptr;
    }
    if (gCharNames != nullptr) {
        // Another thread was first.
        delete created;
        udata_close(memory);
        return gCharNames;
    }
    gNamesMemory = memory;
    // The release store comes after init has finished, so a thread that sees the pointer without
    // the lock also sees the completed object.
    umtx_storeRelease(gCharNames, created);
    ucln_common_registerCleanup(UCLN_COMMON_UNAMES, unames_cleanup);
    return created;
}

bool isPublicChoice(const UCharNameSelector &choice) {
    // The unsigned cast turns a negative choice into a huge number, so one comparison rejects both
    // ends.
    return static_cast<uint32_t>(enumArgument(choice)) <= U_NAME_ALIAS;
}

bool isBadBuffer(const char *buffer, int32_t capacity) {
    // A null buffer with capacity 0 passes, so a caller can ask for the length alone.
    return capacity < 0 || (capacity > 0 && buffer == nullptr);
}

int32_t nameOf(UChar32 c, int32_t choice, char *buffer, int32_t capacity, UErrorCode *pErrorCode) {
    // Negative values become large through the cast as well; a value that is no code point gives
    // length 0 without loading the item.
    if (static_cast<uint32_t>(c) > 0x10FFFF) return u_terminateChars(buffer, capacity, 0, pErrorCode);
    const CharNames *names = loadCharNames(*pErrorCode);
    if (names == nullptr) return 0;
    int32_t length = names->getName(c, choice, buffer, capacity);
    // The length counts the whole name even when the buffer is shorter, so the terminating call
    // can compare it with the capacity.
    return u_terminateChars(buffer, capacity, length, pErrorCode);
}

}  // namespace

U_CAPI int32_t U_EXPORT2 u_charName(UChar32 code, UCharNameSelector nameChoice, char *buffer,
                                    int32_t bufferLength, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return 0;
    if (!isPublicChoice(nameChoice) || isBadBuffer(buffer, bufferLength)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    return nameOf(code, nameChoice, buffer, bufferLength, pErrorCode);
}

U_CAPI int32_t U_EXPORT2 u_getISOComment(UChar32 c, char *dest, int32_t destCapacity,
                                         UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return 0;
    if (isBadBuffer(dest, destCapacity)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    return nameOf(c, UNAMES_ISO_COMMENT, dest, destCapacity, pErrorCode);
}

U_CAPI UChar32 U_EXPORT2 u_charFromName(UCharNameSelector nameChoice, const char *name,
                                        UErrorCode *pErrorCode) {
    // Failure returns 0xFFFF and not 0, because 0 is itself a code point.
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return 0xFFFF;
    if (!isPublicChoice(nameChoice) || name == nullptr || *name == 0) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0xFFFF;
    }
    const CharNames *names = loadCharNames(*pErrorCode);
    if (names == nullptr) return 0xFFFF;
    return names->findCodePoint(nameChoice, name, *pErrorCode);
}

U_CAPI void U_EXPORT2 u_enumCharNames(UChar32 start, UChar32 limit, UCharNameEnumFn *fn,
                                      void *context, UCharNameSelector nameChoice,
                                      UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return;
    if (!isPublicChoice(nameChoice) || fn == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    // A start of -5 and a limit of 0x200000 become 0 and 0x110000. An empty or reversed range then
    // returns without an error and before any load.
    if (limit > 0x110000) limit = 0x110000;
    if (start < 0) start = 0;
    if (start >= limit) return;
    const CharNames *names = loadCharNames(*pErrorCode);
    if (names != nullptr) names->enumNames(start, limit, fn, context, nameChoice);
}

U_CAPI int32_t U_EXPORT2 uprv_getMaxCharNameLength() {
    UErrorCode errorCode = U_ZERO_ERROR;
    const CharNames *names = loadCharNames(errorCode);
    return names != nullptr ? names->getMaxNameLength() : 0;
}

U_CAPI void U_EXPORT2 uprv_getCharNameCharacters(const USetAdder *sa) {
    UErrorCode errorCode = U_ZERO_ERROR;
    const CharNames *names = loadCharNames(errorCode);
    if (names != nullptr && sa != nullptr) names->addNameCharacters(sa);
}
