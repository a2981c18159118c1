// Normalizer2 objects: the mode classes over a Normalizer2Impl, the no-op
// normalizer, loading of data items and the process-wide shared instances.
#include <string.h>

#include "containers/uhash.h"
#include "data/udatamem.h"
#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "foundation/singleton.h"
#include "foundation/ucln.h"
#include "foundation/umutex.h"
#include "normalization/norm2allmodes.h"
#include "normalization/unicode32set.h"

// Adapts the string interface of Normalizer2 to the algorithms of a Normalizer2Impl, and creates
// and shares the objects behind it. The UnicodeString methods check the status and arguments, then
// pass raw pointers, with a ReorderingBuffer where text is written, to overloads that switch on
// the mode. A Norm2AllModes ties one data item to four mode objects that refer to its impl, so the
// bundle must outlive pointers to them. The factory takes bundles from three singletons for
// built-in data or from a mutex-guarded cache for other items; the cleanup function deletes them,
// which ends the life of pointers handed out before.
U_NAMESPACE_BEGIN

Normalizer2::~Normalizer2() {}
UClassID Normalizer2::getDynamicClassID() const { return nullptr; }

// ---- Normalizer2WithImpl ---------------------------------------------------

Normalizer2WithImpl::~Normalizer2WithImpl() {}

namespace {

// A source usable by the normalizing operations: not bogus and readable.
const UChar *readableBuffer(const UnicodeString &s, UErrorCode &errorCode) {
    const UChar *p = s.getBuffer();
    // The error status and the null return come together, so callers need to test only the
    // pointer.
    if (p == nullptr) errorCode = U_ILLEGAL_ARGUMENT_ERROR;
    return p;
}

}  // namespace

// Replaces dest with the normalized form of src. On failure dest becomes bogus, so partial output
// cannot be taken for a result.
UnicodeString &Normalizer2WithImpl::normalize(const UnicodeString &src, UnicodeString &dest,
                                              UErrorCode &errorCode) const {
    if (U_FAILURE(errorCode)) {
        dest.setToBogus();
        return dest;
    }
    const UChar *sArray = readableBuffer(src, errorCode);
    // The same object cannot serve as both: dest is emptied below while sArray still points at the
    // text of src.
    if (sArray == nullptr || &dest == &src) {
        errorCode = U_ILLEGAL_ARGUMENT_ERROR;
        dest.setToBogus();
        return dest;
    }
    dest.remove();
    {
        // The inner block destroys the buffer, which was built over dest, before the code below
        // touches dest again.
        ReorderingBuffer buffer(impl, dest);
        if (buffer.init(src.length(), errorCode)) normalize(sArray, sArray + src.length(), buffer, errorCode);
    }
    if (U_FAILURE(errorCode)) dest.setToBogus();
    return dest;
}

// Shared body of both public append operations. The end of first may have to be reworked together
// with the start of second, since characters can reorder or combine across the join. Unlike
// normalize(), a failure leaves first with its old contents instead of making it bogus.
UnicodeString &Normalizer2WithImpl::normalizeSecondAndAppend(UnicodeString &first,
                                                             const UnicodeString &second,
                                                             UBool doNormalize,
                                                             UErrorCode &errorCode) const {
    if (U_FAILURE(errorCode)) return first;
    const UChar *secondArray = readableBuffer(second, errorCode);
    // Appending a string to itself is refused because first is rewritten while secondArray is
    // still being read.
    if (secondArray == nullptr || first.isBogus() || &first == &second) {
        errorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return first;
    }
    int32_t firstLength = first.length();
    UnicodeString safeMiddle;
    {
        ReorderingBuffer buffer(impl, first);
        if (buffer.init(firstLength + second.length(), errorCode)) {
            // Saves the original tail of first that the append is about to rework; the failure
            // branch below needs it to undo the change.
            buffer.keepOriginalText(safeMiddle);
            normalizeAndAppend(secondArray, secondArray + second.length(), doNormalize, buffer,
                               errorCode);
        }
    }
    // With a first of 10 units of which 3 were saved, the replacement starts at 7 and runs to the
    // end, so the appended text goes and the 3 old units come back. With nothing saved it starts
    // at 10 and just cuts off what was added. The huge length stands for "to the end".
    if (U_FAILURE(errorCode)) {
        // Restore the part of first that was reworked.
        first.replace(firstLength - safeMiddle.length(), 0x7fffffff, safeMiddle);
    }
    return first;
}

UnicodeString &Normalizer2WithImpl::normalizeSecondAndAppend(UnicodeString &first,
                                                             const UnicodeString &second,
                                                             UErrorCode &errorCode) const {
    return normalizeSecondAndAppend(first, second, true, errorCode);
}

UnicodeString &Normalizer2WithImpl::append(UnicodeString &first, const UnicodeString &second,
                                           UErrorCode &errorCode) const {
    // False means that the caller vouches for second being normalized in this mode already.
    return normalizeSecondAndAppend(first, second, false, errorCode);
}

UBool Normalizer2WithImpl::getDecomposition(UChar32 c, UnicodeString &decomposition) const {
    // Four units are enough: a Hangul syllable gives at most three jamos, and an algorithmic
    // mapping gives one code point of at most two units.
    UChar buffer[4];
    int32_t length;
    const UChar *d = impl.getDecomposition(c, buffer, length);
    // A false return means that c has no decomposition, and it leaves the output string as it was.
    if (d == nullptr) return false;
    // The returned pointer tells where the text lives. Text in the local array must be copied
    // before this method returns; other text lies in the data item, so the aliasing string is
    // usable only as long as that item stays loaded.
    if (d == buffer) {
        decomposition.setTo(buffer, length);
    } else {
        decomposition.setTo(false, d, length);  // read-only alias of the data
    }
    return true;
}

UBool Normalizer2WithImpl::isNormalized(const UnicodeString &s, UErrorCode &errorCode) const {
    if (U_FAILURE(errorCode)) return false;
    const UChar *sArray = readableBuffer(s, errorCode);
    if (sArray == nullptr) return false;
    // The status is tested after the scan as well, so a scan that failed is not reported as
    // normalized text.
    return isNormalized(sArray, sArray + s.length(), errorCode) && U_SUCCESS(errorCode);
}

UNormalizationCheckResult Normalizer2WithImpl::quickCheck(const UnicodeString &s,
                                                          UErrorCode &errorCode) const {
    // Decomposition and FCD have no maybe, so the exact test answers directly. An error therefore
    // gives no in these modes, while the composing modes below return maybe.
    if (!composes()) return isNormalized(s, errorCode) ? UNORM_YES : UNORM_NO;
    // Composition has maybes: characters that may combine with one before them.
    if (U_FAILURE(errorCode)) return UNORM_MAYBE;
    const UChar *sArray = readableBuffer(s, errorCode);
    if (sArray == nullptr) return UNORM_MAYBE;
    int qcResult = UNORM_YES;
    // The verdict comes back through qcResult, which starts as yes; the position that the function
    // returns is not needed here.
    impl.composeQuickCheck(sArray, sArray + s.length(), onlyContiguous(), &qcResult);
    return (UNormalizationCheckResult)qcResult;
}

int32_t Normalizer2WithImpl::spanQuickCheckYes(const UnicodeString &s, UErrorCode &errorCode) const {
    if (U_FAILURE(errorCode)) return 0;
    const UChar *sArray = readableBuffer(s, errorCode);
    if (sArray == nullptr) return 0;
    // The pointer difference is a length in UTF-16 units. Since the error paths return 0 too, a
    // caller must check the status to tell them from text that fails at its first character.
    return (int32_t)(spanQuickCheckYes(sArray, sArray + s.length(), errorCode) - sArray);
}

// ---- the operations of each mode ----------------------------------------------

void Normalizer2WithImpl::normalize(const UChar *src, const UChar *limit, ReorderingBuffer &buffer,
                                    UErrorCode &errorCode) const {
    switch (mode) {
    case DECOMPOSE: impl.decompose(src, limit, &buffer, errorCode); break;
    case FCD: impl.makeFCD(src, limit, &buffer, errorCode); break;
    // Both composing modes land here and differ only in the contiguous flag. The true argument
    // asks for output; isNormalized() passes false to the same function to get a check.
    default: impl.compose(src, limit, onlyContiguous(), true, buffer, errorCode); break;
    }
}

void Normalizer2WithImpl::normalizeAndAppend(const UChar *src, const UChar *limit, UBool doNormalize,
                                             ReorderingBuffer &buffer, UErrorCode &errorCode) const {
    switch (mode) {
    case DECOMPOSE: impl.decomposeAndAppend(src, limit, doNormalize, buffer, errorCode); break;
    case FCD: impl.makeFCDAndAppend(src, limit, doNormalize, buffer, errorCode); break;
    default:
        impl.composeAndAppend(src, limit, doNormalize, onlyContiguous(), buffer, errorCode);
        break;
    }
}

const UChar *Normalizer2WithImpl::spanQuickCheckYes(const UChar *src, const UChar *limit,
                                                    UErrorCode &errorCode) const {
    switch (mode) {
    // A null buffer turns decompose() and makeFCD() into checks: they write nothing and return the
    // end of the prefix known to pass. Composition has a separate function for this.
    case DECOMPOSE: return impl.decompose(src, limit, nullptr, errorCode);
    case FCD: return impl.makeFCD(src, limit, nullptr, errorCode);
    default: return impl.composeQuickCheck(src, limit, onlyContiguous(), nullptr);
    }
}

UBool Normalizer2WithImpl::isNormalized(const UChar *src, const UChar *limit,
                                        UErrorCode &errorCode) const {
    // A span that reaches limit covers the whole text, which is an exact answer in the two modes
    // without a maybe.
    if (!composes()) return spanQuickCheckYes(src, limit, errorCode) == limit;
    // A maybe is decided by composing the text around it into a scratch buffer.
    UnicodeString scratch;
    ReorderingBuffer buffer(impl, scratch);
    if (!buffer.init(5, errorCode)) return false;
    // Called with false, compose() reports by its return value whether the text is already
    // composed; the scratch string is dropped with this call.
    return impl.compose(src, limit, onlyContiguous(), false, buffer, errorCode);
}

UNormalizationCheckResult Normalizer2WithImpl::getQuickCheck(UChar32 c) const {
    uint16_t norm16 = impl.getNorm16(c);
    switch (mode) {
    case DECOMPOSE: return impl.isDecompYes(norm16) ? UNORM_YES : UNORM_NO;
    // FCD compares the class that ends one character with the class that starts the next, so a
    // code point on its own cannot break it.
    case FCD: return UNORM_YES;
    default:
        // Characters that have a combining class but do not combine backward must be accepted
        // before the next test, which covers non-zero classes too and would call them maybe.
        if (impl.isCompYesAndZeroCC(norm16) || norm16 >= NORM2_MIN_YES_YES_WITH_CC) return UNORM_YES;
        return impl.isMaybeOrNonZeroCC(norm16) ? UNORM_MAYBE : UNORM_NO;
    }
}

UBool Normalizer2WithImpl::hasBoundaryBefore(UChar32 c) const {
    switch (mode) {
    case DECOMPOSE: return impl.hasDecompBoundary(c, true);
    // The high byte of an FCD value is the lead combining class, so a value up to 0xff means that
    // nothing can reorder across the front. U+0301 has class 230 (0xe6) and value 0xe6e6, hence no
    // boundary.
    case FCD: return c < 0x300 || impl.getFCD16(c) <= 0xff;
    default: return c < impl.getMinCompNoMaybeCP() || impl.hasCompBoundaryBefore(c, impl.getNorm16(c));
    }
}

UBool Normalizer2WithImpl::hasBoundaryAfter(UChar32 c) const {
    switch (mode) {
    case DECOMPOSE: return impl.hasDecompBoundary(c, false);
    case FCD: {
        uint16_t fcd16 = impl.getFCD16(c);
        // The low byte is the trail class. Trail 0 is a boundary whatever the lead class; trail 1
        // is one only with lead 0. So 0x0001 passes, while 0x0101 and 0xe6e6 do not.
        return fcd16 <= 1 || (fcd16 & 0xff) == 0;
    }
    default: return impl.hasCompBoundaryAfter(c, onlyContiguous(), false);
    }
}

UBool Normalizer2WithImpl::isInert(UChar32 c) const {
    switch (mode) {
    // Inert is stricter than having both boundaries: a character with a mapping can have them and
    // still be changed, so it must also decompose to itself.
    case DECOMPOSE: return impl.isDecompYesAndZeroCC(impl.getNorm16(c));
    // A value of 0 or 1 means lead class 0 and trail class at most 1, which satisfies both FCD
    // boundary tests above.
    case FCD: return impl.getFCD16(c) <= 1;
    // The last argument asks for the inert test; hasBoundaryAfter() passes false to the same
    // function.
    default: return impl.hasCompBoundaryAfter(c, onlyContiguous(), true);
    }
}

// ---- no-op -------------------------------------------------------------------

NoopNormalizer2::~NoopNormalizer2() {}

UnicodeString &NoopNormalizer2::normalize(const UnicodeString &src, UnicodeString &dest,
                                          UErrorCode &errorCode) const {
    if (U_SUCCESS(errorCode)) {
        if (&dest != &src) {
            dest = src;
        } else {
            // Refusing the same object keeps the argument rule of the real normalizers, although
            // here dest stays unchanged on an error instead of turning bogus.
            errorCode = U_ILLEGAL_ARGUMENT_ERROR;
        }
    }
    return dest;
}
UnicodeString &NoopNormalizer2::normalizeSecondAndAppend(UnicodeString &first,
                                                         const UnicodeString &second,
                                                         UErrorCode &errorCode) const {
    // Nothing is normalized here, so both append operations are plain concatenation.
    return append(first, second, errorCode);
}
UnicodeString &NoopNormalizer2::append(UnicodeString &first, const UnicodeString &second,
                                       UErrorCode &errorCode) const {
    if (U_SUCCESS(errorCode)) {
        if (&first != &second) {
            first.append(second);
        } else {
            errorCode = U_ILLEGAL_ARGUMENT_ERROR;
        }
    }
    return first;
}

// ---- loading -------------------------------------------------------------------

namespace {

// Decides whether an item can be read by this code. The multi-byte values are later read in place
// as native integers, hence the byte-order condition; of the format version only the first byte
// counts, so items that differ in the later bytes are still accepted. The context receives the
// four data version bytes, and only on acceptance.
UBool U_CALLCONV isAcceptable(void *context, const char *, const char *, const UDataInfo *pInfo) {
    if (pInfo->size >= 20 && pInfo->isBigEndian == 0 && pInfo->charsetFamily == U_ASCII_FAMILY &&
        pInfo->dataFormat[0] == NORM2_DATA_FORMAT_0 && pInfo->dataFormat[1] == NORM2_DATA_FORMAT_1 &&
        pInfo->dataFormat[2] == NORM2_DATA_FORMAT_2 && pInfo->dataFormat[3] == NORM2_DATA_FORMAT_3 &&
        pInfo->formatVersion[0] == NORM2_FORMAT_VERSION_0) {
        memcpy(context, pInfo->dataVersion, 4);
        return true;
    }
    return false;
}

// Reads the header length of an item image; 0 when it is not a valid header.
int32_t headerLength(const void *item, int32_t length) {
    const uint8_t *p = static_cast<const uint8_t *>(item);
    // A header needs at least 24 bytes: 4 in front and the 20-byte UDataInfo after them.
    if (p == nullptr || length < 24 || p[2] != 0xda || p[3] != 0x27) return 0;
    // The size is stored low byte first: bytes 0x20, 0x00 give 32.
    int32_t size = p[0] | (p[1] << 8);
    return size <= length ? size : 0;
}

}  // namespace

// The memory member stays null in a bundle read from a caller's image, whose bytes remain the
// caller's.
Norm2AllModes::~Norm2AllModes() { udata_close(memory); }

Norm2AllModes *Norm2AllModes::createInstance(const char *packageName, const char *name,
                                             UErrorCode &errorCode) {
    if (U_FAILURE(errorCode)) return nullptr;
    Norm2AllModes *modes = new Norm2AllModes();
    if (modes == nullptr) {
        errorCode = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    uint8_t version[4] = {0, 0, 0, 0};
    // The handle goes into the bundle at once, so that deleting the bundle on a later failure also
    // releases the data. The version array is filled by isAcceptable() through the context
    // pointer.
    modes->memory = udata_openChoice(packageName, "nrm", name, isAcceptable, version, &errorCode);
    if (U_SUCCESS(errorCode)) {
        const void *payload = udata_getMemory(modes->memory);
        int32_t length = udata_getReadableLength(modes->memory);
        // An item of unknown size (the built-in image) is bounded by its own total size.
        if (length < 0 && payload != nullptr) {
            memcpy(&length, static_cast<const uint8_t *>(payload) + 4 * NORM2_IX_TOTAL_SIZE, 4);
        }
        modes->impl.init(payload, length, errorCode);
        modes->impl.setDataVersion(version);
    }
    if (U_FAILURE(errorCode)) {
        delete modes;
        return nullptr;
    }
    return modes;
}

Norm2AllModes *Norm2AllModes::createInstance(const void *item, int32_t length,
                                             UErrorCode &errorCode) {
    if (U_FAILURE(errorCode)) return nullptr;
    int32_t header = headerLength(item, length);
    const uint8_t *p = static_cast<const uint8_t *>(item);
    uint8_t version[4];
    UDataInfo info;
    // The 4 leading bytes and the 20-byte UDataInfo must lie inside the header, because the copy
    // below reads them without a further test.
    if (header == 0 || header < 4 + 20) {
        errorCode = U_INVALID_FORMAT_ERROR;
        return nullptr;
    }
    // Copying avoids any alignment demand on the header fields.
    memcpy(&info, p + 4, sizeof(info));
    if (!isAcceptable(version, "nrm", "", &info)) {
        errorCode = U_INVALID_FORMAT_ERROR;
        return nullptr;
    }
    Norm2AllModes *modes = new Norm2AllModes();
    if (modes == nullptr) {
        errorCode = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    // The payload begins right after the header, and init() rejects one that is not on a multiple
    // of four. For an image at such an address, a 32-byte header passes and a 30-byte one fails.
    modes->impl.init(p + header, length - header, errorCode);
    modes->impl.setDataVersion(version);
    if (U_FAILURE(errorCode)) {
        delete modes;
        return nullptr;
    }
    return modes;
}

// The result points into this bundle and shares its lifetime. An unknown mode gives null without
// touching any status.
const Normalizer2 *Norm2AllModes::getMode(int32_t mode) const {
    switch (mode) {
    case UNORM2_COMPOSE: return &comp;
    case UNORM2_DECOMPOSE: return &decomp;
    case UNORM2_FCD: return &fcd;
    case UNORM2_COMPOSE_CONTIGUOUS: return &fcc;
    default: return nullptr;
    }
}

// ---- shared instances --------------------------------------------------------

namespace {

STATIC_SIMPLE_SINGLETON(nfcSingleton);
STATIC_SIMPLE_SINGLETON(nfkcSingleton);
STATIC_SIMPLE_SINGLETON(nfkc_cfSingleton);
STATIC_SIMPLE_SINGLETON(noopSingleton);
// Created on first use and accessed by getCachedModes() under the mutex.
UHashMap *cache = nullptr;

// Frees the shared objects and resets each holder so that a later request can build them again. It
// takes no lock, so no thread may still be using a normalizer when it runs.
UBool U_CALLCONV uprv_normalizer2_cleanup() {
    delete static_cast<Norm2AllModes *>(nfcSingleton.fInstance);
    nfcSingleton.reset();
    delete static_cast<Norm2AllModes *>(nfkcSingleton.fInstance);
    nfkcSingleton.reset();
    delete static_cast<Norm2AllModes *>(nfkc_cfSingleton.fInstance);
    nfkc_cfSingleton.reset();
    delete static_cast<Normalizer2 *>(noopSingleton.fInstance);
    noopSingleton.reset();
    // Closing the table runs its deleters, which free the copied names and the bundles.
    uhash_close(cache);
    cache = nullptr;
    uniset_deleteUnicode32Instance();
    return true;
}

void *U_CALLCONV createBuiltinModes(const void *context, UErrorCode &errorCode) {
    // Registered before loading, so cleanup is in place by the time an instance can be published.
    ucln_common_registerCleanup(UCLN_COMMON_NORMALIZER2, uprv_normalizer2_cleanup);
    return Norm2AllModes::createInstance(nullptr, static_cast<const char *>(context), errorCode);
}

void *U_CALLCONV createNoop(const void *, UErrorCode &errorCode) {
    ucln_common_registerCleanup(UCLN_COMMON_NORMALIZER2, uprv_normalizer2_cleanup);
    Normalizer2 *noop = new NoopNormalizer2();
    if (noop == nullptr) errorCode = U_MEMORY_ALLOCATION_ERROR;
    return noop;
}

const Norm2AllModes *getBuiltinModes(SimpleSingleton &singleton, const char *name,
                                     UErrorCode &errorCode) {
    if (U_FAILURE(errorCode)) return nullptr;
    void *duplicate = nullptr;
    void *instance = singleton.getInstance(createBuiltinModes, name, duplicate, errorCode);
    // When threads race to create the instance, the surplus object comes back in duplicate and
    // belongs to this caller; with no race this deletes null, which does nothing.
    delete static_cast<Norm2AllModes *>(duplicate);
    return static_cast<const Norm2AllModes *>(instance);
}

const Normalizer2 *modeOf(const Norm2AllModes *modes, int32_t mode) {
    // Letting null through allows the getters to nest their calls without checking for a failed
    // load.
    return modes != nullptr ? modes->getMode(mode) : nullptr;
}

void U_CALLCONV deleteModes(void *modes) { delete static_cast<Norm2AllModes *>(modes); }

// A custom item, loaded once per name and kept in the cache.
const Norm2AllModes *getCachedModes(const char *packageName, const char *name,
                                    UErrorCode &errorCode) {
    {
        // The lock covers just the lookup, not the loading, so a slow load does not hold up other
        // threads. Two threads may therefore load the same name, which the second lookup below
        // settles.
        Mutex lock;
        if (cache != nullptr) {
            const void *found = uhash_get(cache, name);
            if (found != nullptr) return static_cast<const Norm2AllModes *>(found);
        }
    }
    Norm2AllModes *created = Norm2AllModes::createInstance(packageName, name, errorCode);
    if (created == nullptr) return nullptr;
    Mutex lock;
    if (cache == nullptr) {
        cache = uhash_open(uhash_hashChars, uhash_compareChars, nullptr, &errorCode);
        if (U_FAILURE(errorCode)) {
            uhash_close(cache);
            cache = nullptr;
            delete created;
            return nullptr;
        }
        uhash_setKeyDeleter(cache, uprv_free);
        uhash_setValueDeleter(cache, deleteModes);
        ucln_common_registerCleanup(UCLN_COMMON_NORMALIZER2, uprv_normalizer2_cleanup);
    }
    // Another thread may have stored the item while this one was loading. The stored bundle wins,
    // so that callers share one object, and the new one is deleted.
    void *existing = uhash_get(cache, name);
    if (existing != nullptr) {
        delete created;
        return static_cast<const Norm2AllModes *>(existing);
    }
    size_t nameLength = strlen(name) + 1;
    // The caller's name may not outlive this call, so the table gets its own copy, to be freed by
    // its key deleter.
    char *key = static_cast<char *>(uprv_malloc(nameLength));
    if (key == nullptr) {
        errorCode = U_MEMORY_ALLOCATION_ERROR;
        delete created;
        return nullptr;
    }
    memcpy(key, name, nameLength);
    // From here on the table owns key and value, so the error path must not delete created a
    // second time.
    uhash_put(cache, key, created, &errorCode);
    if (U_FAILURE(errorCode)) return nullptr;  // the table's deleters freed key and value
    return created;
}

}  // namespace

const Normalizer2 *Normalizer2::getInstance(const char *packageName, const char *name,
                                            UNormalization2Mode mode, UErrorCode &errorCode) {
    return Normalizer2Factory::getNamedInstance(packageName, name, mode, errorCode);
}

const Normalizer2 *Normalizer2Factory::getNamedInstance(const char *packageName, const char *name,
                                                        int32_t mode, UErrorCode &errorCode) {
    if (U_FAILURE(errorCode)) return nullptr;
    // The mode arrives as a plain integer, so its range is checked before it can reach getMode().
    if (name == nullptr || *name == 0 || mode < UNORM2_COMPOSE || mode > UNORM2_COMPOSE_CONTIGUOUS) {
        errorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    const Norm2AllModes *modes;
    if (packageName == nullptr && strcmp(name, "nfc") == 0) {
        modes = getBuiltinModes(nfcSingleton, "nfc", errorCode);
    } else if (packageName == nullptr && strcmp(name, "nfkc") == 0) {
        modes = getBuiltinModes(nfkcSingleton, "nfkc", errorCode);
    } else if (packageName == nullptr && strcmp(name, "nfkc_cf") == 0) {
        modes = getBuiltinModes(nfkc_cfSingleton, "nfkc_cf", errorCode);
    } else {
        modes = getCachedModes(packageName, name, errorCode);
    }
    // Building the FCD trie now turns a failure into an error status and a null result at the
    // point of request.
    if (U_SUCCESS(errorCode) && mode == UNORM2_FCD && modes != nullptr) modes->impl.getFCDTrie(errorCode);
    if (U_FAILURE(errorCode)) return nullptr;
    return modeOf(modes, mode);
}

// ---- factory -------------------------------------------------------------------

const Normalizer2 *Normalizer2Factory::getNFCInstance(UErrorCode &errorCode) {
    return modeOf(getBuiltinModes(nfcSingleton, "nfc", errorCode), UNORM2_COMPOSE);
}
const Normalizer2 *Normalizer2Factory::getNFDInstance(UErrorCode &errorCode) {
    return modeOf(getBuiltinModes(nfcSingleton, "nfc", errorCode), UNORM2_DECOMPOSE);
}
const Normalizer2 *Normalizer2Factory::getFCDInstance(UErrorCode &errorCode) {
    const Norm2AllModes *modes = getBuiltinModes(nfcSingleton, "nfc", errorCode);
    if (modes != nullptr) modes->impl.getFCDTrie(errorCode);
    return U_SUCCESS(errorCode) ? modeOf(modes, UNORM2_FCD) : nullptr;
}
// The contiguous mode has no data of its own; it is another mode object over the nfc item.
const Normalizer2 *Normalizer2Factory::getFCCInstance(UErrorCode &errorCode) {
    return modeOf(getBuiltinModes(nfcSingleton, "nfc", errorCode), UNORM2_COMPOSE_CONTIGUOUS);
}
const Normalizer2 *Normalizer2Factory::getNFKCInstance(UErrorCode &errorCode) {
    return modeOf(getBuiltinModes(nfkcSingleton, "nfkc", errorCode), UNORM2_COMPOSE);
}
const Normalizer2 *Normalizer2Factory::getNFKDInstance(UErrorCode &errorCode) {
    return modeOf(getBuiltinModes(nfkcSingleton, "nfkc", errorCode), UNORM2_DECOMPOSE);
}
const Normalizer2 *Normalizer2Factory::getNFKC_CFInstance(UErrorCode &errorCode) {
    return modeOf(getBuiltinModes(nfkc_cfSingleton, "nfkc_cf", errorCode), UNORM2_COMPOSE);
}
const Normalizer2 *Normalizer2Factory::getNoopInstance(UErrorCode &errorCode) {
    if (U_FAILURE(errorCode)) return nullptr;
    void *duplicate = nullptr;
    void *instance = noopSingleton.getInstance(createNoop, nullptr, duplicate, errorCode);
    delete static_cast<Normalizer2 *>(duplicate);
    return static_cast<const Normalizer2 *>(instance);
}
const Normalizer2 *Normalizer2Factory::getInstance(int32_t unormMode, UErrorCode &errorCode) {
    switch (unormMode) {
    case 2: return getNFDInstance(errorCode);
    case 3: return getNFKDInstance(errorCode);
    case 4: return getNFCInstance(errorCode);
    case 5: return getNFKCInstance(errorCode);
    case 6: return getFCDInstance(errorCode);
    default: return getNoopInstance(errorCode);
    }
}
const Normalizer2Impl *Normalizer2Factory::getNFCImpl(UErrorCode &errorCode) {
    const Norm2AllModes *modes = getBuiltinModes(nfcSingleton, "nfc", errorCode);
    // The impl is a member of the singleton's bundle, so the caller must not delete it.
    return modes != nullptr ? &modes->impl : nullptr;
}
const Normalizer2Impl *Normalizer2Factory::getNFKCImpl(UErrorCode &errorCode) {
    const Norm2AllModes *modes = getBuiltinModes(nfkcSingleton, "nfkc", errorCode);
    return modes != nullptr ? &modes->impl : nullptr;
}
const Normalizer2Impl *Normalizer2Factory::getNFKC_CFImpl(UErrorCode &errorCode) {
    const Norm2AllModes *modes = getBuiltinModes(nfkc_cfSingleton, "nfkc_cf", errorCode);
    return modes != nullptr ? &modes->impl : nullptr;
}
// The cast at run time yields null for the no-op normalizer and for a null argument, so callers
// must be ready for a normalizer without an impl.
const Normalizer2Impl *Normalizer2Factory::getImpl(const Normalizer2 *norm2) {
    const Normalizer2WithImpl *withImpl = dynamic_cast<const Normalizer2WithImpl *>(norm2);
    return withImpl != nullptr ? &withImpl->impl : nullptr;
}

U_NAMESPACE_END
