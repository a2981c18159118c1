// StringPrep: loading and caching profiles, and preparing strings with them.
#include "idna/sprpimpl.h"

#include <string.h>

#include "containers/uhash.h"
#include "data/itemname.h"
#include "data/udatamem.h"
#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "foundation/parseerror.h"
#include "foundation/ucln.h"
#include "foundation/umutex.h"
#include "vok/uchar.h"
#include "normalization/unicode32set.h"
#include "vok/normalizer2.h"
#include "vok/ustring.h"
#include "vok/utf16.h"

// Loads StringPrep profiles from data items, shares them through a cache, and runs text through
// them. usprep_open and usprep_openByType lead to openProfile, which looks in the hash table under
// usprepMutex and otherwise loads the item, checks it with usprep_initProfile and adds it. The
// table owns the profiles until usprep_cleanup, while usprep_close just lowers a count.
// usprep_prepare maps the text, normalizes it if the profile asks for that, and then looks for
// prohibited characters and bad mixes of direction. The order matters, because the last checks
// must see the text that is returned.
U_NAMESPACE_USE

namespace {

// Data names of the profile types, in the order of UStringPrepProfileType.
const char *const PROFILE_NAMES[] = {
    "rfc3491",     "rfc3530cs",  "rfc3530csci", "rfc3491",  "rfc3530mixp", "rfc3491",   "rfc3722",
    "rfc3920node", "rfc3920res", "rfc4011",     "rfc4013",  "rfc4505",     "rfc4518",   "rfc4518ci"};

// Created by initCache and read or changed under usprepMutex from then on. Its pointer is
// published with release and acquire, so initCache can test it without the lock.
UHashMap *SHARED_DATA_HASHTABLE = nullptr;
UMTX usprepMutex = nullptr;
// The built-in profiles once opened by type, so that IDNA's per-call opening
// needs no lookup; they are also in the cache, which owns them.
UStringPrepProfile *gProfilesByType[sizeof(PROFILE_NAMES) / sizeof(PROFILE_NAMES[0])] = {};

// A cache key: the profile's data name and package path ("" for none).
struct CacheKey {
    char *name;
    char *path;
};

// Mixes both strings, because equal names from different packages are different profiles. The
// arithmetic is unsigned so that it can wrap without undefined behaviour.
int32_t U_CALLCONV hashEntry(const UHashTok parm) {
    const CacheKey *key = static_cast<const CacheKey *>(parm.pointer);
    UHashTok namekey, pathkey;
    namekey.pointer = key->name;
    pathkey.pointer = key->path;
    return (int32_t)((uint32_t)uhash_hashChars(namekey) + 37u * (uint32_t)uhash_hashChars(pathkey));
}

UBool U_CALLCONV compareEntries(const UHashTok p1, const UHashTok p2) {
    const CacheKey *a = static_cast<const CacheKey *>(p1.pointer);
    const CacheKey *b = static_cast<const CacheKey *>(p2.pointer);
    return strcmp(a->name, b->name) == 0 && strcmp(a->path, b->path) == 0;
}

// Frees a key whose strings were duplicated on the heap. The key that openProfile builds on the
// stack for lookups borrows its strings and must not come here.
void U_CALLCONV deleteKey(void *obj) {
    CacheKey *key = static_cast<CacheKey *>(obj);
    uprv_free(key->name);
    uprv_free(key->path);
    uprv_free(key);
}

// The trie and the mapping data point into the item's memory, so the profile is unusable once the
// item is closed. sprepData is null when the item could not be opened.
void unloadProfile(UStringPrepProfile *profile) {
    if (profile->sprepData != nullptr) udata_close(profile->sprepData);
    uprv_free(profile);
}

void U_CALLCONV deleteProfile(void *obj) { unloadProfile(static_cast<UStringPrepProfile *>(obj)); }

// Frees the profiles whatever their refCount says, so no thread may still be using one. The
// per-type pointers are cleared first, since they point at profiles that the table is about to
// free.
UBool U_CALLCONV usprep_cleanup() {
    for (UStringPrepProfile *&p : gProfilesByType) umtx_storeRelease(p, (UStringPrepProfile *)nullptr);
    if (SHARED_DATA_HASHTABLE != nullptr) {
        uhash_close(SHARED_DATA_HASHTABLE);  // frees every key and profile
        SHARED_DATA_HASHTABLE = nullptr;
    }
    umtx_destroy(&usprepMutex);
    return TRUE;
}

// Builds the table outside the lock and then installs it under the lock if there is still none. Of
// two threads that race here, one installs its table and the other closes its own, and both return
// TRUE.
UBool initCache(UErrorCode *status) {
    if (umtx_loadAcquire(SHARED_DATA_HASHTABLE) != nullptr) return TRUE;
    UHashMap *table = uhash_open(hashEntry, compareEntries, nullptr, status);
    if (U_FAILURE(*status)) return FALSE;
    uhash_setKeyDeleter(table, deleteKey);
    uhash_setValueDeleter(table, deleteProfile);
    {
        Mutex lock(&usprepMutex);
        if (SHARED_DATA_HASHTABLE == nullptr) {
            umtx_storeRelease(SHARED_DATA_HASHTABLE, table);
            table = nullptr;
            // Registered by the thread that installed the table, so it happens once for each
            // table.
            ucln_common_registerCleanup(UCLN_COMMON_USPREP, usprep_cleanup);
        }
    }
    if (table != nullptr) uhash_close(table);  // another thread made one first
    return TRUE;
}

// Called by udata_openChoice for a candidate item. The format version must match the trie shifts
// built into this library, because the lookup macros would otherwise compute wrong positions. On
// success the item's data version is stored through context, which is the 4-byte array in
// loadData.
UBool U_CALLCONV isSPrepAcceptable(void *context, const char *, const char *, const UDataInfo *pInfo) {
    if (pInfo->size >= 20 && pInfo->isBigEndian == 0 && pInfo->charsetFamily == U_ASCII_FAMILY &&
        pInfo->dataFormat[0] == SPRP_DATA_FORMAT_0 && pInfo->dataFormat[1] == SPRP_DATA_FORMAT_1 &&
        pInfo->dataFormat[2] == SPRP_DATA_FORMAT_2 && pInfo->dataFormat[3] == SPRP_DATA_FORMAT_3 &&
        pInfo->formatVersion[0] == SPRP_FORMAT_VERSION_0 && pInfo->formatVersion[2] == UTRIE_SHIFT &&
        pInfo->formatVersion[3] == UTRIE_INDEX_SHIFT) {
        memcpy(context, pInfo->dataVersion, 4);
        return TRUE;
    }
    return FALSE;
}

uint32_t packVersion(const uint8_t v[4]) {
    return ((uint32_t)v[0] << 24) | ((uint32_t)v[1] << 16) | ((uint32_t)v[2] << 8) | v[3];
}

// Opens and checks the data item of one profile.
void loadData(UStringPrepProfile *profile, const char *path, const char *name, UErrorCode *status) {
    uint8_t dataVersion[4] = {0, 0, 0, 0};
    profile->sprepData = udata_openChoice(path, "spp", name, isSPrepAcceptable, dataVersion, status);
    // On failure the profile may already hold an open item. openProfile releases it through
    // unloadProfile.
    if (U_FAILURE(*status)) return;
    usprep_initProfile(profile, udata_getMemory(profile->sprepData),
                       udata_getReadableLength(profile->sprepData), dataVersion, status);
}

// Whether a trie value's mapping, if it has one, lies inside the mapping data.
UBool isValueValid(const int32_t *ix, const uint16_t *mappingData, int32_t mappingLength, uint16_t value) {
    if (value >= SPRP_TYPE_LIMIT) return FALSE;
    int32_t index;
    UBool isIndex;
    // Deltas and fixed types do not refer to the mapping data, so there is nothing to check for
    // them.
    if (usprep_decodeValue(value, &index, &isIndex) != USPREP_MAP || !isIndex) return TRUE;
    // Has to come before usprep_mappingLength, which may read the length stored at index.
    if (index >= mappingLength) return FALSE;
    int32_t start;
    int32_t length = usprep_mappingLength(ix, mappingData, index, &start);
    // Subtracting avoids an overflow in start + length. With 10 units of data, index 8 and a
    // stored length of 3, start is 9 and 3 <= 1 fails, so the value is rejected.
    return length <= mappingLength - start;
}

}  // namespace

// The trie value of a lead surrogate is the offset itself, so no bits have to be extracted.
U_CAPI int32_t U_EXPORT2 usprep_getFoldingOffset(uint32_t data) { return (int32_t)data; }

U_CAPI UBool U_EXPORT2 usprep_validate(const int32_t *ix, const UTrie *trie, const uint16_t *mappingData,
                                       int32_t mappingLength) {
    // The section starts must ascend and end inside the data, because usprep_mappingLength tells
    // the length of a mapping from the section its index falls in.
    if (!(0 <= ix[SPRP_ONE_UCHAR_MAPPING_INDEX_START] &&
          ix[SPRP_ONE_UCHAR_MAPPING_INDEX_START] <= ix[SPRP_TWO_UCHARS_MAPPING_INDEX_START] &&
          ix[SPRP_TWO_UCHARS_MAPPING_INDEX_START] <= ix[SPRP_THREE_UCHARS_MAPPING_INDEX_START] &&
          ix[SPRP_THREE_UCHARS_MAPPING_INDEX_START] <= ix[SPRP_FOUR_UCHARS_MAPPING_INDEX_START] &&
          ix[SPRP_FOUR_UCHARS_MAPPING_INDEX_START] <= mappingLength)) {
        return FALSE;
    }
    // Every data block that a code point lookup can reach, each once: the BMP
    // entries (lead surrogate code points included, lead code units not), and
    // the supplementary blocks of each lead unit with a valid folding offset.
    const uint16_t *index = trie->index;
    int32_t total = trie->indexLength + trie->dataLength;
    MaybeStackArray<uint8_t, 1> seen;
    // One flag for each possible block start. Index entries hold block positions shifted right by
    // UTRIE_INDEX_SHIFT, counted from the start of the index array, with the data following the
    // index.
    int32_t seenLength = (total >> UTRIE_INDEX_SHIFT) + 1;
    if (seen.resize(seenLength) == nullptr) return FALSE;
    memset(seen.getAlias(), 0, (size_t)seenLength);
    auto checkEntry = [&](int32_t entry) -> UBool {
        int32_t block = (int32_t)index[entry] << UTRIE_INDEX_SHIFT;
        // Many index entries share a block, so the flag saves checking the same values again. A
        // block with a bad value ends the whole validation, so a set flag cannot hide a failure.
        if (seen[block >> UTRIE_INDEX_SHIFT]) return TRUE;
        seen[block >> UTRIE_INDEX_SHIFT] = 1;
        for (int32_t j = 0; j < UTRIE_DATA_BLOCK_LENGTH; ++j)
            if (!isValueValid(ix, mappingData, mappingLength, index[block + j])) return FALSE;
        return TRUE;
    };
    // The initial value is what a lookup yields for code points without data of their own, so it
    // needs the same check.
    if (!isValueValid(ix, mappingData, mappingLength, (uint16_t)trie->initialValue)) return FALSE;
    for (int32_t entry = 0; entry < UTRIE_BMP_INDEX_LENGTH + UTRIE_SURROGATE_BLOCK_COUNT; ++entry) {
        // These entries serve lead surrogate code units. Their values are folding offsets and not
        // mappings, so the mapping check does not apply to them. The loop below follows them.
        if ((0xd800 >> UTRIE_SHIFT) <= entry && entry < (0xdc00 >> UTRIE_SHIFT)) continue;
        if (!checkEntry(entry)) return FALSE;
    }
    for (UChar lead = 0xd800; lead <= 0xdbff; ++lead) {
        // Reads the value for the lead unit, which gives the place of the index entries for the
        // 1024 supplementary code points starting with that unit. An offset that is not valid
        // means the unit has no entries of its own.
        int32_t offset = trie->getFoldingOffset(UTRIE_GET16_FROM_LEAD(trie, lead));
        if (!_UTRIE_FOLDING_OFFSET_IS_VALID(trie, offset)) continue;
        for (int32_t entry = offset; entry < offset + UTRIE_SURROGATE_BLOCK_COUNT; ++entry)
            if (!checkEntry(entry)) return FALSE;
    }
    return TRUE;
}

// The profile must be zeroed beforehand, as openProfile does, since fields such as bdp are set
// just under some options. The payload must stay in memory as long as the profile is used.
U_CAPI void U_EXPORT2 usprep_initProfile(UStringPrepProfile *profile, const void *payload, int32_t length,
                                          const uint8_t dataVersion[4], UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) return;
    const uint8_t *p = static_cast<const uint8_t *>(payload);
    if (p == nullptr || (length >= 0 && length < SPRP_INDEXES_SIZE)) {
        *status = U_INVALID_FORMAT_ERROR;
        return;
    }
    memcpy(profile->indexes, p, sizeof(profile->indexes));
    const int32_t *ix = profile->indexes;
    int32_t trieSize = ix[SPRP_INDEX_TRIE_SIZE], mappingSize = ix[SPRP_INDEX_MAPPING_DATA_SIZE];
    // The sizes are tested for their sign first, so that the overflow test in the next condition
    // cannot itself overflow and the final sum is valid. The trie size is a multiple of 4 and the
    // mapping size is even, which keeps the 16-bit mapping units whole and aligned after the trie.
    if (trieSize < 0 || mappingSize < 0 || mappingSize % 2 != 0 || trieSize % 4 != 0 ||
        trieSize > INT32_MAX - SPRP_INDEXES_SIZE - mappingSize ||
        (length >= 0 && length < SPRP_INDEXES_SIZE + trieSize + mappingSize)) {
        *status = U_INVALID_FORMAT_ERROR;
        return;
    }
    UErrorCode trieStatus = U_ZERO_ERROR;
    int32_t used = utrie_unserialize(&profile->sprepTrie, p + SPRP_INDEXES_SIZE, trieSize, &trieStatus);
    // A trie with 32-bit values is refused, because the lookups here read 16-bit values.
    if (U_FAILURE(trieStatus) || used < 0 || profile->sprepTrie.data32 != nullptr) {
        *status = U_INVALID_FORMAT_ERROR;
        return;
    }
    profile->sprepTrie.getFoldingOffset = usprep_getFoldingOffset;
    profile->mappingData = reinterpret_cast<const uint16_t *>(p + SPRP_INDEXES_SIZE + trieSize);
    // Done once at loading, so that usprep_map can follow mapping indexes without testing them for
    // each character.
    if (!usprep_validate(ix, &profile->sprepTrie, profile->mappingData, mappingSize / 2)) {
        *status = U_INVALID_FORMAT_ERROR;
        return;
    }
    // Data whose normalization corrections are newer than this library cannot be normalized.
    UVersionInfo unicodeVersion;
    u_getUnicodeVersion(unicodeVersion);
    uint32_t libVersion = packVersion(unicodeVersion);
    uint32_t normCorrVersion = (uint32_t)ix[SPRP_NORM_CORRECTNS_LAST_UNI_VERSION];
    profile->doNFKC = (UBool)((ix[SPRP_OPTIONS] & SPRP_NORMALIZATION_ON) != 0);
    profile->checkBiDi = (UBool)((ix[SPRP_OPTIONS] & SPRP_CHECK_BIDI_ON) != 0);
    // Both comparisons must hold. A library at 3.1 with data and corrections at 3.2 is refused,
    // while a library at 4.0 is accepted. Profiles without normalization skip the test.
    if (profile->doNFKC && libVersion < packVersion(dataVersion) && libVersion < normCorrVersion) {
        *status = U_INVALID_FORMAT_ERROR;
        return;
    }
    // bdp stays null for the other profiles. usprep_prepare uses it under the same flag.
    if (profile->checkBiDi) profile->bdp = ubidi_getSingleton();
    profile->isDataLoaded = TRUE;
}

U_CAPI void U_EXPORT2 uprv_syntaxError(const UChar *rules, int32_t pos, int32_t rulesLen,
                                       UParseError *parseError) {
    uprv_setParseError(rules, rulesLen, pos, FALSE, parseError);
}

namespace {

// usprep_open for a name known to be safe.
UStringPrepProfile *openProfile(const char *path, const char *name, UErrorCode *status) {
    if (!initCache(status)) return nullptr;
    // Borrows the caller's strings for the lookup alone. A null path becomes "", since hashing and
    // comparing need a string.
    CacheKey stackKey = {const_cast<char *>(name), const_cast<char *>(path != nullptr ? path : "")};
    UStringPrepProfile *profile;
    {
        Mutex lock(&usprepMutex);
        profile = static_cast<UStringPrepProfile *>(uhash_get(SHARED_DATA_HASHTABLE, &stackKey));
        if (profile != nullptr) {
            // Counted while the mutex is still held, so the profile is found and claimed in one
            // step.
            umtx_atomic_inc(&profile->refCount);
            return profile;
        }
    }
    profile = static_cast<UStringPrepProfile *>(uprv_malloc(sizeof(UStringPrepProfile)));
    if (profile == nullptr) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    // Zeroing leaves sprepData null, so unloadProfile works even if loading fails before an item
    // is open.
    memset(profile, 0, sizeof(*profile));
    // Runs without the mutex, so other threads can use the cache meanwhile. The price is that two
    // threads may load the same profile, which the second lookup below settles.
    loadData(profile, path, name, status);
    CacheKey *key = static_cast<CacheKey *>(uprv_malloc(sizeof(CacheKey)));
    if (U_SUCCESS(*status) && key == nullptr) *status = U_MEMORY_ALLOCATION_ERROR;
    if (key != nullptr) {
        // The cached key outlives this call, so it needs copies of both strings.
        key->name = uprv_strdup(stackKey.name);
        key->path = uprv_strdup(stackKey.path);
        if (U_SUCCESS(*status) && (key->name == nullptr || key->path == nullptr)) {
            *status = U_MEMORY_ALLOCATION_ERROR;
        }
    }
    if (U_FAILURE(*status)) {
        if (key != nullptr) deleteKey(key);
        unloadProfile(profile);
        return nullptr;
    }
    Mutex lock(&usprepMutex);
    // The lookup is repeated because the mutex was free during loading. Without it, a second
    // profile would be put under a key that is already in use.
    UStringPrepProfile *cached = static_cast<UStringPrepProfile *>(uhash_get(SHARED_DATA_HASHTABLE, key));
    if (cached != nullptr) {  // another thread loaded it meanwhile
        umtx_atomic_inc(&cached->refCount);
        deleteKey(key);
        unloadProfile(profile);
        return cached;
    }
    // Set before the profile enters the table, since other threads can raise the count as soon as
    // the mutex is released.
    profile->refCount = 1;
    uhash_put(SHARED_DATA_HASHTABLE, key, profile, status);  // the table owns both, even on failure
    return U_SUCCESS(*status) ? profile : nullptr;
}

}  // namespace

// The name is checked before it is used to find an item. usprep_openByType skips the check because
// its names come from PROFILE_NAMES.
U_CAPI UStringPrepProfile *U_EXPORT2 usprep_open(const char *path, const char *name, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) return nullptr;
    if (!uprv_checkItemName(name, status)) return nullptr;
    return openProfile(path, name, status);
}

U_CAPI UStringPrepProfile *U_EXPORT2 usprep_openByType(UStringPrepProfileType type, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) return nullptr;
    int32_t index = (int32_t)type;
    if (index < 0 || index >= (int32_t)(sizeof(PROFILE_NAMES) / sizeof(PROFILE_NAMES[0]))) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    // The acquire load pairs with the release store below, so a thread that sees the pointer also
    // sees the filled-in profile.
    UStringPrepProfile *profile = umtx_loadAcquire(gProfilesByType[index]);
    if (profile != nullptr) {
        umtx_atomic_inc(&profile->refCount);
        return profile;
    }
    profile = openProfile(nullptr, PROFILE_NAMES[index], status);
    if (profile != nullptr) {
        Mutex lock(&usprepMutex);
        // Two threads may both get here for one type, but the cache gives them the same profile,
        // so the second store changes nothing. Types with the same data name, such as the three
        // "rfc3491" entries, share one profile too.
        umtx_storeRelease(gProfilesByType[index], profile);
    }
    return profile;
}

U_CAPI void U_EXPORT2 usprep_close(UStringPrepProfile *profile) {
    // Only counts: the profile stays cached until cleanup.
    if (profile != nullptr) umtx_atomic_dec(&profile->refCount);
}

namespace {

inline uint16_t trieValue(const UStringPrepProfile *profile, UChar32 c) {
    uint16_t result;
    UTRIE_GET16(&profile->sprepTrie, c, result);
    return result;
}

// The mapping step: appends each code point's mapping (counted beyond the capacity).
int32_t usprep_map(const UStringPrepProfile *profile, const UChar *src, int32_t srcLength, UChar *dest,
                   int32_t destCapacity, int32_t options, UParseError *parseError, UErrorCode *status) {
    UBool allowUnassigned = (UBool)((options & USPREP_OPT_ALLOW_UNASSIGNED) != 0);
    int32_t destIndex = 0;
    auto append = [&](UChar u) {
        if (destIndex < destCapacity) dest[destIndex] = u;
        ++destIndex;
    };
    auto appendCodePoint = [&](UChar32 c) {
        if (c <= 0xffff) {
            append((UChar)c);
        } else {
            append(U16_LEAD(c));
            append(U16_TRAIL(c));
        }
    };
    for (int32_t srcIndex = 0; srcIndex < srcLength;) {
        int32_t start = srcIndex;
        UChar32 ch;
        // An unpaired surrogate comes back as its own code point and is looked up like any other
        // character. start keeps the position of the character for the error report.
        U16_NEXT(src, srcIndex, srcLength, ch);
        int32_t value;
        UBool isIndex;
        UStringPrepType type = usprep_decodeValue(trieValue(profile, ch), &value, &isIndex);
        if (type == USPREP_UNASSIGNED && !allowUnassigned) {
            uprv_syntaxError(src, start, srcLength, parseError);
            *status = U_STRINGPREP_UNASSIGNED_ERROR;
            return 0;
        }
        if (type == USPREP_MAP) {
            if (isIndex) {
                int32_t unitsStart;
                int32_t length = usprep_mappingLength(profile->indexes, profile->mappingData, value, &unitsStart);
                // The units are copied as stored and are not mapped again.
                for (int32_t i = 0; i < length; ++i) append(profile->mappingData[unitsStart + i]);
                continue;
            }
            // The delta is subtracted: the trie value 0xff80 decodes to -32, so U+0041 becomes
            // U+0061.
            ch -= value;
            // The unsigned comparison also catches a negative result, which becomes a very large
            // number.
            if ((uint32_t)ch > 0x10ffff) ch = 0xfffd;  // a delta beyond the code space in odd data
        } else if (type == USPREP_DELETE) {
            continue;
        }
        appendCodePoint(ch);
    }
    return u_terminateUChars(dest, destCapacity, destIndex, status);
}

// NFKC of Unicode 3.2: normalization of the characters assigned in 3.2 only.
class NFKC32 {
public:
    explicit NFKC32(UErrorCode &status)
        : nfkc(Normalizer2::getInstance(nullptr, "nfkc", UNORM2_COMPOSE, status)),
          uni32(uniset_getUnicode32Instance(status)),
          filtered(U_SUCCESS(status) ? new (storage) FilteredNormalizer2(*nfkc, *uni32) : nullptr) {}
    ~NFKC32() {
        // The object was made with placement new, so its destructor is called directly and no
        // memory is freed.
        if (filtered != nullptr) filtered->~FilteredNormalizer2();
    }
    // filtered points into the object's own storage, so a copied object would point into the one
    // it was copied from.
    NFKC32(const NFKC32 &) = delete;
    NFKC32 &operator=(const NFKC32 &) = delete;
    // Whether the text is certainly normalized already.
    UBool isNormalized(const UChar *src, int32_t srcLength, UErrorCode *status) const {
        UnicodeString s(FALSE, src, srcLength);
        // The span is the leading part that a quick check can vouch for. A shorter span does not
        // prove that the text needs changes, just that normalize has to be run.
        return filtered->spanQuickCheckYes(s, *status) == srcLength;
    }
    int32_t normalize(const UChar *src, int32_t srcLength, UChar *dest, int32_t destCapacity,
                      UErrorCode *status) const {
        UnicodeString s(FALSE, src, srcLength), result;
        filtered->normalize(s, result, *status);
        return result.extract(dest, destCapacity, *status);
    }

private:
    const Normalizer2 *nfkc;
    const UnicodeSet *uni32;
    alignas(FilteredNormalizer2) char storage[sizeof(FilteredNormalizer2)];
    // Declared last because members are initialized in this order, and building the filter needs
    // nfkc, uni32 and storage.
    FilteredNormalizer2 *filtered;
};

// Runs one step into buffer, growing it to the exact size once when it overflows.
template <typename Step>
int32_t runStep(MaybeStackArray<UChar, 300> &buffer, UErrorCode *status, Step step) {
    int32_t length = step(buffer.getAlias(), buffer.getCapacity(), status);
    if (*status == U_BUFFER_OVERFLOW_ERROR) {
        *status = U_ZERO_ERROR;
        if (buffer.resize(length + 1) == nullptr) {
            *status = U_MEMORY_ALLOCATION_ERROR;
            return 0;
        }
        length = step(buffer.getAlias(), buffer.getCapacity(), status);
    }
    return length;
}

}  // namespace

U_CAPI int32_t U_EXPORT2 usprep_prepare(const UStringPrepProfile *profile, const UChar *src, int32_t srcLength,
                                        UChar *dest, int32_t destCapacity, int32_t options,
                                        UParseError *parseError, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) return 0;
    if (profile == nullptr || src == nullptr || srcLength < -1 || destCapacity < 0 ||
        (dest == nullptr && destCapacity != 0)) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    if (srcLength == -1) srcLength = u_strlen(src);

    MaybeStackArray<UChar, 300> mapped, normalized;
    int32_t mappedLength = runStep(mapped, status, [&](UChar *d, int32_t cap, UErrorCode *s) {
        return usprep_map(profile, src, srcLength, d, cap, options, parseError, s);
    });
    if (U_FAILURE(*status)) return 0;
    const UChar *b2 = mapped.getAlias();
    int32_t b2Len = mappedLength;
    if (profile->doNFKC) {
        NFKC32 nfkc32(*status);
        if (U_FAILURE(*status)) return 0;
        // Text that passes the quick check stays in mapped, and b2 goes on pointing there.
        // Otherwise b2 moves to the normalized text.
        if (!nfkc32.isNormalized(b2, b2Len, status)) {
            b2Len = runStep(normalized, status, [&](UChar *d, int32_t cap, UErrorCode *s) {
                return nfkc32.normalize(mapped.getAlias(), mappedLength, d, cap, s);
            });
            b2 = normalized.getAlias();
        }
        if (U_FAILURE(*status)) return 0;
    }

    // U_CHAR_DIRECTION_COUNT marks that no character has been seen yet. After the loop, dir holds
    // the class of the last character.
    UCharDirection firstDir = U_CHAR_DIRECTION_COUNT, dir = U_CHAR_DIRECTION_COUNT;
    UBool leftToRight = FALSE, rightToLeft = FALSE;
    int32_t ltrPos = -1, rtlPos = -1;
    for (int32_t b2Index = 0; b2Index < b2Len;) {
        int32_t start = b2Index;
        UChar32 ch;
        U16_NEXT(b2, b2Index, b2Len, ch);
        uint16_t value = trieValue(profile, ch);
        // The low bit marks a prohibited character among the values below the threshold. The fixed
        // types above it are compared whole, since 0xfff1 and 0xfff3 also have that bit set.
        if (value == SPRP_PROHIBITED_VALUE || (value < SPRP_TYPE_THRESHOLD && (value & SPRP_PROHIBITED_BIT))) {
            uprv_syntaxError(b2, start, b2Len, parseError);
            *status = U_STRINGPREP_PROHIBITED_ERROR;
            return 0;
        }
        if (profile->checkBiDi) {
            dir = ubidi_getClass(profile->bdp, ch);
            if (firstDir == U_CHAR_DIRECTION_COUNT) firstDir = dir;
            if (dir == U_LEFT_TO_RIGHT) {
                leftToRight = TRUE;
                ltrPos = start;
            } else if (dir == U_RIGHT_TO_LEFT || dir == U_RIGHT_TO_LEFT_ARABIC) {
                rightToLeft = TRUE;
                rtlPos = start;
            }
        }
    }
    if (profile->checkBiDi && rightToLeft) {
        auto isRTL = [](UCharDirection d) { return d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC; };
        // Text with a right-to-left character may hold no left-to-right one and must begin and end
        // with a right-to-left one. Hebrew alef, "1", bet passes, while alef followed by "1" fails
        // because the last class is a number.
        if (leftToRight || !isRTL(firstDir) || !isRTL(dir)) {
            // Reports the later of the last left-to-right and last right-to-left positions, or the
            // right-to-left one when there is no left-to-right character.
            uprv_syntaxError(b2, leftToRight && ltrPos > rtlPos ? ltrPos : rtlPos, b2Len, parseError);
            *status = U_STRINGPREP_CHECK_BIDI_ERROR;
            return 0;
        }
    }
    // A result that does not fit is not copied in part. The call still returns its length, so the
    // caller can come back with a larger buffer.
    if (b2Len <= destCapacity) u_memcpy(dest, b2, b2Len);
    return u_terminateUChars(dest, destCapacity, b2Len, status);
}
