// The converter selector: one bit vector per code point (one bit per
// converter) in a properties-vectors trie, selections as the intersection of
// the vectors of a text's code points, and the "CSel" image with its swapper.
#include <stdint.h>
#include <string.h>

#include "vok/ucnv.h"
#include "vok/ucnvsel.h"
#include "vok/udata.h"
#include "vok/uenum.h"
#include "vok/uset.h"
#include "vok/ustring.h"

#include "containers/propsvec.h"
#include "containers/uenumimp.h"
#include "data/udataswp.h"
#include "foundation/cmemory.h"
#include "tries/utrie2.h"

// Answers which converters can handle a whole text by ANDing the bit vectors of its code points. A
// selector is built either from converter names, which fills the trie and vectors from each
// converter's Unicode set, or from a serialized image, whose vectors and names are then used in
// place. The select functions start from an all-ones mask, narrow it for each code point and hand
// it to an enumeration that reads names straight from the selector. Serializing writes header,
// indexes, trie, vectors and names in that order, and the opener and swapper walk the same order.
// The selector must therefore outlive its enumerations, and an unswapped image must outlive its
// selector.
struct UConverterSelector {
    UTrie2 *trie;       // code point -> position of its vector in pv, in words
    uint32_t *pv;       // the distinct vectors, columns words each
    int32_t pvCount;    // words in pv
    char **encodings;   // converter names, in selector order
    int32_t encodingsCount;
    int32_t encodingStrLength;  // bytes of the names block, padded to a multiple of 4
    uint8_t *swapped;   // an image of the other byte order, swapped; owned
    // Both stay false for a selector opened from an image, because pv and the names then point
    // into the image and must not be freed separately.
    UBool ownPv, ownEncodingStrings;
};

namespace {

// Indexes of the image, after the data header.
enum {
    UCNVSEL_INDEX_TRIE_SIZE,
    UCNVSEL_INDEX_PV_COUNT,
    UCNVSEL_INDEX_NAMES_COUNT,
    UCNVSEL_INDEX_NAMES_LENGTH,
    // The total body size sits in the last slot; slots 4 to 14 are written as zero.
    UCNVSEL_INDEX_SIZE = 15,
    UCNVSEL_INDEX_COUNT = 16
};

constexpr int32_t kIndexesBytes = UCNVSEL_INDEX_COUNT * 4;
// Four bytes of header size and magic plus the 20 bytes of UDataInfo make 24; the other 8 are zero
// padding. The body then starts at a multiple of 4, as its 32-bit arrays require.
constexpr int32_t kHeaderSize = 32;
constexpr int32_t kInfoSize = 20;

const uint8_t kDataFormat[4] = {0x43, 0x53, 0x65, 0x6c};  // "CSel"

// Rounds up to whole 32-bit words: 32 converters need 1 column, 33 need 2. The sum is taken in 64
// bits because adding 31 to a count near INT32_MAX would overflow.
inline int32_t columnsFor(int32_t converterCount) {
    return (int32_t)(((int64_t)converterCount + 31) / 32);
}

// Also serves selectors that were only partly built, whose remaining members are still null from
// allocSelector.
void freeSelector(UConverterSelector *sel) {
    if (sel->ownEncodingStrings && sel->encodings != nullptr) {
        // The names share one allocation that begins with the first name, so freeing encodings[0]
        // releases them all.
        uprv_free(sel->encodings[0]);
    }
    uprv_free(sel->encodings);
    if (sel->ownPv) {
        uprv_free(sel->pv);
    }
    utrie2_close(sel->trie);
    uprv_free(sel->swapped);
    uprv_free(sel);
}

UConverterSelector *allocSelector(UErrorCode *status) {
    UConverterSelector *sel = (UConverterSelector *)uprv_malloc(sizeof(UConverterSelector));
    if (sel == nullptr) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    // Zeroed ownership flags and pointers let freeSelector run after a failure at any later step.
    memset(sel, 0, sizeof(UConverterSelector));
    return sel;
}

// Sets all bits of every column over [start, end].
void setAllColumns(UPropsVectorsBuilder *upvec, UChar32 start, UChar32 end, int32_t columns,
                   UErrorCode *status) {
    for (int32_t col = 0; col < columns && U_SUCCESS(*status); ++col) {
        // Value and mask are both all ones, so the whole word is set for the range, including bits
        // beyond the last converter.
        upvec_setValue(upvec, start, end, col, ~0u, ~0u, status);
    }
}

// Fills the builder with the converters' sets and the excluded code points,
// then compacts it into the selector's trie and vectors.
void generateSelectorData(UConverterSelector *sel, UPropsVectorsBuilder *upvec,
                          const USet *excludedCodePoints, UConverterUnicodeSet whichSet,
                          UErrorCode *status) {
    const int32_t columns = columnsFor(sel->encodingsCount);
    // Ill-formed text and code points beyond U+10FFFF narrow nothing.
    setAllColumns(upvec, UPVEC_ERROR_VALUE_CP, UPVEC_ERROR_VALUE_CP, columns, status);
    for (int32_t i = 0; i < sel->encodingsCount && U_SUCCESS(*status); ++i) {
        UConverter *cnv = ucnv_open(sel->encodings[i], status);
        USet *set = uset_openEmpty();
        if (U_SUCCESS(*status) && set == nullptr) {
            *status = U_MEMORY_ALLOCATION_ERROR;
        }
        ucnv_getUnicodeSet(cnv, set, whichSet, status);
        // Converter i owns bit i % 32 of column i / 32: converter 37 is bit 5 of column 1, mask
        // 0x20. selectForMask reads the bits back with the same arithmetic.
        const uint32_t mask = (uint32_t)1 << (i % 32);
        // A failure gives a count of zero instead of leaving the loop, so the converter and the
        // set are still closed below.
        const int32_t itemCount = U_SUCCESS(*status) ? uset_getItemCount(set) : 0;
        for (int32_t j = 0; j < itemCount && U_SUCCESS(*status); ++j) {
            UChar32 start, end;
            UErrorCode itemStatus = U_ZERO_ERROR;  // string items fail here and are skipped
            uset_getItem(set, j, &start, &end, nullptr, 0, &itemStatus);
            if (U_SUCCESS(itemStatus)) {
                // The mask limits the write to this converter's bit, so bits set by earlier
                // converters over the same range survive.
                upvec_setValue(upvec, start, end, i / 32, ~0u, mask, status);
            }
        }
        ucnv_close(cnv);
        uset_close(set);
    }
    // An excluded code point gets every bit, so ANDing its vector leaves a selection unchanged: it
    // is ignored rather than treated as unsupported.
    if (excludedCodePoints != nullptr) {
        const int32_t itemCount = uset_getItemCount(excludedCodePoints);
        for (int32_t j = 0; j < itemCount && U_SUCCESS(*status); ++j) {
            UChar32 start, end;
            uset_getItem(excludedCodePoints, j, &start, &end, nullptr, 0, status);
            setAllColumns(upvec, start, end, columns, status);
        }
    }
    // Compaction merges equal vectors and must come after the last upvec_setValue and before the
    // clone, since the trie values are positions in the compacted array.
    sel->trie = upvec_compactToUTrie2WithRowIndexes(upvec, status);
    int32_t rows = 0;
    sel->pv = upvec_cloneArray(upvec, &rows, nullptr, status);
    sel->ownPv = true;
    // pvCount is in words, not rows: 40 converters need 2 columns, so 3 distinct vectors give 6
    // words and the trie holds 0, 2 or 4.
    sel->pvCount = rows * columns;
}

// Copies the names into one block padded with zeros to a multiple of 4.
void copyNames(UConverterSelector *sel, const char *const *names, UErrorCode *status) {
    const int32_t count = sel->encodingsCount;
    sel->encodings = (char **)uprv_malloc((size_t)count * sizeof(char *));
    if (sel->encodings == nullptr) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    // A 64-bit sum keeps the lengths from wrapping before the INT32_MAX check.
    int64_t total = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (names[i] == nullptr) {
            *status = U_ILLEGAL_ARGUMENT_ERROR;
            uprv_free(sel->encodings);
            sel->encodings = nullptr;
            return;
        }
        total += (int64_t)strlen(names[i]) + 1;
    }
    // Rounds up to a multiple of 4: "a" and "bc" take 2 + 3 = 5 bytes with their NULs, which
    // becomes 8. checkIndexes demands this of an image.
    total = (total + 3) & ~(int64_t)3;
    if (total > INT32_MAX) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        uprv_free(sel->encodings);
        sel->encodings = nullptr;
        return;
    }
    char *block = (char *)uprv_malloc((size_t)total);
    if (block == nullptr) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        uprv_free(sel->encodings);
        sel->encodings = nullptr;
        return;
    }
    // The padding is serialized along with the names, so it needs a defined value.
    memset(block, 0, (size_t)total);
    sel->encodingStrLength = (int32_t)total;
    sel->ownEncodingStrings = true;
    char *p = block;
    for (int32_t i = 0; i < count; ++i) {
        size_t length = strlen(names[i]) + 1;
        memcpy(p, names[i], length);
        sel->encodings[i] = p;
        p += length;
    }
}

}  // namespace

// The caller keeps ownership of the list and its strings, which are copied. Any failure frees the
// partial selector and returns null with the status set.
U_CAPI UConverterSelector *U_EXPORT2 ucnvsel_open(const char *const *converterList,
                                                  int32_t converterListSize,
                                                  const USet *excludedCodePoints,
                                                  UConverterUnicodeSet whichSet,
                                                  UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    if (converterListSize < 0 || (converterList == nullptr && converterListSize != 0)) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    if (converterListSize == 0) {
        // The list of every available converter comes with the alias table.
        *status = U_UNSUPPORTED_ERROR;
        return nullptr;
    }
    UConverterSelector *sel = allocSelector(status);
    if (sel == nullptr) {
        return nullptr;
    }
    // Must precede copyNames and generateSelectorData, which both take the number of converters
    // from the selector.
    sel->encodingsCount = converterListSize;
    copyNames(sel, converterList, status);
    UPropsVectorsBuilder *upvec = upvec_open(columnsFor(converterListSize), status);
    if (U_SUCCESS(*status)) {
        generateSelectorData(sel, upvec, excludedCodePoints, whichSet, status);
    }
    // The builder is no longer needed on either path, because the trie and the cloned vectors
    // stand apart from it.
    upvec_close(upvec);
    if (U_FAILURE(*status)) {
        freeSelector(sel);
        return nullptr;
    }
    return sel;
}

U_CAPI void U_EXPORT2 ucnvsel_close(UConverterSelector *sel) {
    if (sel != nullptr) {
        freeSelector(sel);
    }
}

// Writes the image in this platform's byte order and charset family. If the buffer is too small,
// nothing is written and the needed size is returned with U_BUFFER_OVERFLOW_ERROR, so a call with
// null and capacity 0 measures the image.
U_CAPI int32_t U_EXPORT2 ucnvsel_serialize(const UConverterSelector *sel, void *buffer,
                                           int32_t bufferCapacity, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return 0;
    }
    if (sel == nullptr || bufferCapacity < 0 ||
        (bufferCapacity > 0 && (buffer == nullptr || ((uintptr_t)buffer & 3) != 0))) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    UErrorCode trieStatus = U_ZERO_ERROR;
    // A separate status is used because this measuring call is expected to report an overflow,
    // which must not reach the caller.
    const int32_t serializedTrieSize = utrie2_serialize(sel->trie, nullptr, 0, &trieStatus);
    if (trieStatus != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(trieStatus)) {
        *status = trieStatus;
        return 0;
    }
    // The initializers follow the index enum from slot 0; the remaining slots become zero, and the
    // size slot is filled in once the sum is known to fit.
    int32_t indexes[UCNVSEL_INDEX_COUNT] = {serializedTrieSize, sel->pvCount, sel->encodingsCount,
                                            sel->encodingStrLength};
    // With a trie of 1000 bytes, 6 vector words and 8 bytes of names, the body is 64 + 1000 + 24 +
    // 8 = 1096 bytes and the image 1128.
    const int64_t bodySize = (int64_t)kIndexesBytes + serializedTrieSize +
                             (int64_t)sel->pvCount * 4 + sel->encodingStrLength;
    if (kHeaderSize + bodySize > INT32_MAX) {
        *status = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    indexes[UCNVSEL_INDEX_SIZE] = (int32_t)bodySize;
    const int32_t totalSize = kHeaderSize + (int32_t)bodySize;
    if (totalSize > bufferCapacity) {
        *status = U_BUFFER_OVERFLOW_ERROR;
        return totalSize;
    }
    uint8_t *p = (uint8_t *)buffer;
    // Clears the padding and those UDataInfo fields that are not assigned below.
    memset(p, 0, kHeaderSize);
    const uint16_t headerSize = kHeaderSize, infoSize = kInfoSize;
    memcpy(p, &headerSize, 2);
    // These two magic bytes are what checkHeader looks for; as single bytes they read the same in
    // either byte order.
    p[2] = 0xda;
    p[3] = 0x27;
    // The info size is the first field of UDataInfo, which is why it goes to the address that info
    // points to next.
    memcpy(p + 4, &infoSize, 2);
    UDataInfo *info = (UDataInfo *)(p + 4);
    info->isBigEndian = U_IS_BIG_ENDIAN;
    info->charsetFamily = U_CHARSET_FAMILY;
    info->sizeofUChar = U_SIZEOF_UCHAR;
    memcpy(info->dataFormat, kDataFormat, 4);
    info->formatVersion[0] = 1;
    p += kHeaderSize;
    memcpy(p, indexes, kIndexesBytes);
    p += kIndexesBytes;
    utrie2_serialize(sel->trie, p, serializedTrieSize, status);
    p += serializedTrieSize;
    memcpy(p, sel->pv, (size_t)sel->pvCount * 4);
    p += sel->pvCount * 4;
    // encodings[0] is the start of the names block for built and deserialized selectors alike, so
    // one copy takes all names and their padding.
    memcpy(p, sel->encodings[0], (size_t)sel->encodingStrLength);
    return U_SUCCESS(*status) ? totalSize : 0;
}

namespace {

// Checks the indexes of an image body against each other and against the
// bytes available after the header (-1: unknown); returns the body size.
int32_t checkIndexes(const int32_t indexes[UCNVSEL_INDEX_COUNT], int32_t available,
                     UErrorCode *status) {
    const int32_t trieSize = indexes[UCNVSEL_INDEX_TRIE_SIZE];
    const int32_t pvCount = indexes[UCNVSEL_INDEX_PV_COUNT];
    const int32_t count = indexes[UCNVSEL_INDEX_NAMES_COUNT];
    const int32_t namesLength = indexes[UCNVSEL_INDEX_NAMES_LENGTH];
    const int32_t size = indexes[UCNVSEL_INDEX_SIZE];
    // Every name takes at least its NUL in the names block.
    if (trieSize < 0 || (trieSize & 3) != 0 || pvCount < 0 || count <= 0 || namesLength < 0 ||
        (namesLength & 3) != 0 || count > namesLength ||
        (int64_t)kIndexesBytes + trieSize + (int64_t)pvCount * 4 + namesLength != size) {
        *status = U_INVALID_FORMAT_ERROR;
        return 0;
    }
    // Tested after consistency, so a short buffer is reported as out of bounds only when the
    // indexes themselves agree.
    if (available >= 0 && available < size) {
        *status = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    return size;
}

// Whether the first bytes of an image form a data header of the "CSel"
// format (status set otherwise); returns the header size.
int32_t checkHeader(const uint8_t *p, int32_t length, UErrorCode *status) {
    const UDataInfo *info = (const UDataInfo *)(p + 4);
    if (p[2] != 0xda || p[3] != 0x27 || memcmp(info->dataFormat, kDataFormat, 4) != 0) {
        *status = U_INVALID_FORMAT_ERROR;
        return 0;
    }
    if (info->formatVersion[0] != 1) {
        *status = U_UNSUPPORTED_ERROR;
        return 0;
    }
    uint16_t headerSize, infoSize;
    memcpy(&headerSize, p, 2);
    memcpy(&infoSize, p + 4, 2);
    // Only the two 16-bit sizes depend on byte order; the fields tested above are single bytes. A
    // header size of 32 from the other order reads as 0x2000 and is turned back into 0x0020.
    if (info->isBigEndian != U_IS_BIG_ENDIAN) {
        headerSize = (uint16_t)((headerSize << 8) | (headerSize >> 8));
        infoSize = (uint16_t)((infoSize << 8) | (infoSize >> 8));
    }
    if (infoSize < kInfoSize || headerSize < infoSize + 4 || (headerSize & 3) != 0) {
        *status = U_INVALID_FORMAT_ERROR;
        return 0;
    }
    // Success guarantees that the indexes can be read too, which both the opener and the measuring
    // pass in swapToPlatform rely on.
    if (length < headerSize + kIndexesBytes) {
        *status = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    return headerSize;
}

// Every vector position the trie can return must leave a whole vector
// inside the vector array.
bool trieValuesInBounds(const UTrie2 *trie, int32_t columns, int32_t pvCount) {
    // In a trie with 16-bit values the data array directly follows the index array.
    const uint16_t *data16 = trie->index + trie->indexLength;
    for (int32_t i = 0; i < trie->dataLength; ++i) {
        // With 6 words and 2 columns the largest position allowed is 4, which covers words 4 and
        // 5. The select loops add the value to pv without a check of their own.
        if ((int32_t)data16[i] > pvCount - columns) {
            return false;
        }
    }
    return true;
}

// Points the selector's names at the names block; each must end inside it.
bool setNames(UConverterSelector *sel, char *block, int32_t length) {
    char *p = block, *const limit = block + length;
    for (int32_t i = 0; i < sel->encodingsCount; ++i) {
        // The search stops at the end of the block. If fewer strings than encodingsCount are
        // present, p reaches limit, the search covers zero bytes and the image is refused. Padding
        // after the last name is not examined.
        char *nul = (char *)memchr(p, 0, (size_t)(limit - p));
        if (nul == nullptr) {
            return false;
        }
        sel->encodings[i] = p;
        p = nul + 1;
    }
    return true;
}

// A copy of an image of the other byte order or charset family, swapped to
// this platform's form; stores the swapped length in *pLength.
uint8_t *swapToPlatform(const void *buffer, int32_t *pLength, UErrorCode *status) {
    UDataSwapper *ds = udata_openSwapperForInputData(buffer, *pLength, U_IS_BIG_ENDIAN,
                                                     U_CHARSET_FAMILY, status);
    // The first pass has no output and an unknown length, so it only validates and measures.
    // checkHeader has already shown that the header and indexes it reads are present.
    const int32_t totalSize = ucnvsel_swap(ds, buffer, -1, nullptr, status);
    uint8_t *swapped = nullptr;
    // Must come before the second pass, which reads totalSize bytes from the input.
    if (U_SUCCESS(*status) && *pLength < totalSize) {
        *status = U_INDEX_OUTOFBOUNDS_ERROR;
    }
    if (U_SUCCESS(*status)) {
        swapped = (uint8_t *)uprv_malloc((size_t)totalSize);
        if (swapped == nullptr) {
            *status = U_MEMORY_ALLOCATION_ERROR;
        }
    }
    if (U_SUCCESS(*status)) {
        ucnvsel_swap(ds, buffer, totalSize, swapped, status);
        if (U_FAILURE(*status)) {
            uprv_free(swapped);
            swapped = nullptr;
        }
    }
    udata_closeSwapper(ds);
    *pLength = totalSize;
    return swapped;
}

}  // namespace

// The buffer must be 4-byte aligned because the vectors are read in place as 32-bit words. Unless
// the image had to be swapped, the selector refers to the caller's buffer, which must stay
// unchanged until ucnvsel_close.
U_CAPI UConverterSelector *U_EXPORT2 ucnvsel_openFromSerialized(const void *buffer, int32_t length,
                                                                UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    if (length <= 0 || buffer == nullptr || ((uintptr_t)buffer & 3) != 0) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    if (length < kHeaderSize) {
        *status = U_INDEX_OUTOFBOUNDS_ERROR;
        return nullptr;
    }
    const uint8_t *p = (const uint8_t *)buffer;
    int32_t headerSize = checkHeader(p, length, status);
    if (U_FAILURE(*status)) {
        return nullptr;
    }
    const UDataInfo *info = (const UDataInfo *)(p + 4);
    uint8_t *swapped = nullptr;
    if (info->isBigEndian != U_IS_BIG_ENDIAN || info->charsetFamily != U_CHARSET_FAMILY) {
        // Replaces length with the swapped image's size, so the checks below measure the copy. The
        // header size found earlier still applies, as swapping does not change it.
        swapped = swapToPlatform(buffer, &length, status);
        if (swapped == nullptr) {
            return nullptr;
        }
        p = swapped;
    }
    int32_t indexes[UCNVSEL_INDEX_COUNT];
    memcpy(indexes, p + headerSize, kIndexesBytes);
    checkIndexes(indexes, length - headerSize, status);
    UConverterSelector *sel = U_SUCCESS(*status) ? allocSelector(status) : nullptr;
    if (sel == nullptr) {
        // No selector exists yet to own the swapped copy, so it is released by hand; after the
        // assignment below, freeSelector does it.
        uprv_free(swapped);
        return nullptr;
    }
    sel->swapped = swapped;
    sel->encodingsCount = indexes[UCNVSEL_INDEX_NAMES_COUNT];
    sel->pvCount = indexes[UCNVSEL_INDEX_PV_COUNT];
    sel->encodingStrLength = indexes[UCNVSEL_INDEX_NAMES_LENGTH];
    sel->encodings = (char **)uprv_malloc((size_t)sel->encodingsCount * sizeof(char *));
    if (sel->encodings == nullptr) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        freeSelector(sel);
        return nullptr;
    }
    const uint8_t *body = p + headerSize + kIndexesBytes;
    const int32_t trieSize = indexes[UCNVSEL_INDEX_TRIE_SIZE];
    UErrorCode trieStatus = U_ZERO_ERROR;
    sel->trie = utrie2_openFromSerialized(UTRIE2_16_VALUE_BITS, body, trieSize, nullptr,
                                          &trieStatus);
    // Errors other than lack of memory are reported as a malformed image, whatever code the trie
    // gave.
    if (U_FAILURE(trieStatus)) {
        *status = trieStatus == U_MEMORY_ALLOCATION_ERROR ? trieStatus : U_INVALID_FORMAT_ERROR;
    }
    const int32_t columns = columnsFor(sel->encodingsCount);
    // The order matters: the trie is looked at only if it opened, and pvCount must hold at least
    // one whole vector before the positions are compared with it.
    if (U_SUCCESS(*status) &&
        (sel->pvCount < columns || sel->pvCount % columns != 0 ||
         !trieValuesInBounds(sel->trie, columns, sel->pvCount))) {
        *status = U_INVALID_FORMAT_ERROR;
    }
    if (U_SUCCESS(*status)) {
        // The const is cast away only to fit the member type; ownPv stays false.
        sel->pv = (uint32_t *)(body + trieSize);
        char *names = (char *)(body + trieSize + sel->pvCount * 4);
        if (!setNames(sel, names, sel->encodingStrLength)) {
            *status = U_INVALID_FORMAT_ERROR;
        }
    }
    if (U_FAILURE(*status)) {
        freeSelector(sel);
        return nullptr;
    }
    return sel;
}

namespace {

struct Enumerator {
    int32_t *index;  // selected converters, ascending
    int32_t length;
    int32_t cur;
    // Borrowed: the names handed out are pointers into this selector, so it must stay open while
    // the enumeration or its results are in use.
    const UConverterSelector *sel;
};

// The enumeration owns its context and the index array, but not the selector. The context is freed
// before the enumeration that points to it.
void U_CALLCONV closeIterator(UEnumeration *enumerator) {
    Enumerator *e = (Enumerator *)enumerator->context;
    uprv_free(e->index);
    uprv_free(e);
    uprv_free(enumerator);
}

int32_t U_CALLCONV countEncodings(UEnumeration *enumerator, UErrorCode *status) {
    if (U_FAILURE(*status)) {
        return 0;
    }
    return ((Enumerator *)enumerator->context)->length;
}

const char *U_CALLCONV nextEncoding(UEnumeration *enumerator, int32_t *resultLength,
                                    UErrorCode *status) {
    if (U_FAILURE(*status)) {
        return nullptr;
    }
    Enumerator *e = (Enumerator *)enumerator->context;
    if (e->cur >= e->length) {
        if (resultLength != nullptr) {
            *resultLength = 0;
        }
        return nullptr;
    }
    // cur counts positions in index, not converters: with index {1, 4}, the second call returns
    // encodings[4].
    const char *name = e->sel->encodings[e->index[e->cur++]];
    if (resultLength != nullptr) {
        *resultLength = (int32_t)strlen(name);
    }
    return name;
}

void U_CALLCONV resetIterator(UEnumeration *enumerator, UErrorCode *status) {
    if (U_SUCCESS(*status)) {
        ((Enumerator *)enumerator->context)->cur = 0;
    }
}

// A template copied for each enumeration, which then gets its own context. The UChar variant uses
// the library default, which converts what nextEncoding returns.
const UEnumeration defaultEncodings = {nullptr,        nullptr,           closeIterator,
                                       countEncodings, uenum_unextDefault, nextEncoding,
                                       resetIterator};

// Turns a mask of selected converters into an enumeration of their names;
// frees the mask.
UEnumeration *selectForMask(const UConverterSelector *sel, uint32_t *mask, UErrorCode *status) {
    Enumerator *e = (Enumerator *)uprv_malloc(sizeof(Enumerator));
    UEnumeration *en = (UEnumeration *)uprv_malloc(sizeof(UEnumeration));
    int32_t *index = (int32_t *)uprv_malloc((size_t)sel->encodingsCount * sizeof(int32_t));
    if (e == nullptr || en == nullptr || index == nullptr) {
        uprv_free(e);
        uprv_free(en);
        uprv_free(index);
        uprv_free(mask);
        *status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    int32_t length = 0;
    // Stopping at encodingsCount ignores the spare high bits of the last column, which fullMask
    // sets: with 40 converters, column 1 has 8 meaningful bits and 24 spare ones.
    for (int32_t i = 0; i < sel->encodingsCount; ++i) {
        if ((mask[i / 32] >> (i % 32)) & 1) {
            index[length++] = i;
        }
    }
    uprv_free(mask);
    e->index = index;
    e->length = length;
    e->cur = 0;
    e->sel = sel;
    memcpy(en, &defaultEncodings, sizeof(UEnumeration));
    en->context = e;
    return en;
}

// ANDs one vector into the mask; returns whether any bit is left.
bool intersectMasks(uint32_t *dest, const uint32_t *source, int32_t columns) {
    uint32_t any = 0;
    for (int32_t i = 0; i < columns; ++i) {
        // Narrows dest and collects what is left in one step: 0110 AND 0011 leaves 0010. Columns
        // that are already zero must not end the loop, as a later one may still have bits.
        any |= (dest[i] &= source[i]);
    }
    return any != 0;
}

// A mask of columns words with every bit set, or null (status set).
uint32_t *fullMask(int32_t columns, UErrorCode *status) {
    uint32_t *mask = (uint32_t *)uprv_malloc((size_t)columns * 4);
    if (mask == nullptr) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    // All ones is the neutral start for the intersection, so empty text selects every converter.
    memset(mask, 0xff, (size_t)columns * 4);
    return mask;
}

}  // namespace

U_CAPI UEnumeration *U_EXPORT2 ucnvsel_selectForString(const UConverterSelector *sel,
                                                       const UChar *s, int32_t length,
                                                       UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    if (sel == nullptr || (s == nullptr && length != 0)) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    const int32_t columns = columnsFor(sel->encodingsCount);
    uint32_t *mask = fullMask(columns, status);
    if (mask == nullptr) {
        return nullptr;
    }
    if (s != nullptr) {
        // A negative length means the text is NUL-terminated.
        const UChar *limit = s + (length < 0 ? u_strlen(s) : length);
        while (s != limit) {
            UChar32 c;
            uint16_t pvIndex;
            // The macro advances s past a whole code point, taking a surrogate pair as one, and
            // stores its vector's position in pvIndex. c is required by the macro but not used
            // afterwards.
            UTRIE2_U16_NEXT16(sel->trie, s, limit, c, pvIndex);
            // ANDing can only clear bits, so once none is left the rest of the text cannot change
            // the result.
            if (!intersectMasks(mask, sel->pv + pvIndex, columns)) {
                break;
            }
        }
    }
    return selectForMask(sel, mask, status);
}

// Works like ucnvsel_selectForString, with length counting bytes.
U_CAPI UEnumeration *U_EXPORT2 ucnvsel_selectForUTF8(const UConverterSelector *sel,
                                                     const char *s, int32_t length,
                                                     UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    if (sel == nullptr || (s == nullptr && length != 0)) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    const int32_t columns = columnsFor(sel->encodingsCount);
    uint32_t *mask = fullMask(columns, status);
    if (mask == nullptr) {
        return nullptr;
    }
    if (s != nullptr) {
        const char *limit = s + (length < 0 ? (int32_t)strlen(s) : length);
        while (s != limit) {
            uint16_t pvIndex;
            // Looks up the vector directly from the bytes, without producing the code point, and
            // moves s past the sequence.
            UTRIE2_U8_NEXT16(sel->trie, s, limit, pvIndex);
            if (!intersectMasks(mask, sel->pv + pvIndex, columns)) {
                break;
            }
        }
    }
    return selectForMask(sel, mask, status);
}

// A negative length only validates and returns the total size, leaving outData unused. Otherwise
// outData must have room for the whole image and may be the same as inData.
U_CAPI int32_t U_EXPORT2 ucnvsel_swap(const UDataSwapper *ds, const void *inData, int32_t length,
                                      void *outData, UErrorCode *status) {
    // Runs before the status is tested here because it checks the status itself; its failure is
    // caught by the next test.
    const int32_t headerSize = udata_swapDataHeader(ds, inData, length, outData, status);
    if (status == nullptr || U_FAILURE(*status)) {
        return 0;
    }
    const UDataInfo *info = (const UDataInfo *)((const char *)inData + 4);
    if (memcmp(info->dataFormat, kDataFormat, 4) != 0) {
        udata_printError(ds,
                         "ucnvsel_swap(): data format %02x.%02x.%02x.%02x is not recognized as "
                         "UConverterSelector data\n",
                         info->dataFormat[0], info->dataFormat[1], info->dataFormat[2],
                         info->dataFormat[3]);
        *status = U_INVALID_FORMAT_ERROR;
        return 0;
    }
    if (info->formatVersion[0] != 1) {
        udata_printError(ds, "ucnvsel_swap(): format version %02x is not supported\n",
                         info->formatVersion[0]);
        *status = U_UNSUPPORTED_ERROR;
        return 0;
    }
    // The body is read and swapped as 32- and 16-bit arrays.
    if ((headerSize & 3) != 0 || ((uintptr_t)inData & 3) != 0 || ((uintptr_t)outData & 3) != 0) {
        udata_printError(ds, "ucnvsel_swap(): the UConverterSelector data is not 4-byte aligned\n");
        *status = U_INVALID_FORMAT_ERROR;
        return 0;
    }
    if (length >= 0) {
        // From here on length counts only the bytes after the header; a negative value is left
        // alone and tells checkIndexes that the size is unknown.
        length -= headerSize;
        if (length < kIndexesBytes) {
            udata_printError(ds,
                             "ucnvsel_swap(): too few bytes (%d after header) for UConverterSelector "
                             "data\n",
                             length);
            *status = U_INDEX_OUTOFBOUNDS_ERROR;
            return 0;
        }
    }
    const uint8_t *inBytes = (const uint8_t *)inData + headerSize;
    uint8_t *outBytes = outData != nullptr ? (uint8_t *)outData + headerSize : nullptr;
    const int32_t *inIndexes = (const int32_t *)inBytes;
    int32_t indexes[UCNVSEL_INDEX_COUNT];
    for (int32_t i = 0; i < UCNVSEL_INDEX_COUNT; ++i) {
        // Decoded into a local array first, because swapping in place overwrites the input indexes
        // while their values are still needed for the section sizes.
        indexes[i] = udata_readInt32(ds, inIndexes[i]);
    }
    const int32_t size = checkIndexes(indexes, length, status);
    if (*status == U_INDEX_OUTOFBOUNDS_ERROR) {
        udata_printError(ds,
                         "ucnvsel_swap(): too few bytes (%d after header) for all of "
                         "UConverterSelector data\n",
                         length);
        return 0;
    }
    if (U_FAILURE(*status)) {
        udata_printError(ds, "ucnvsel_swap(): the UConverterSelector indexes are inconsistent\n");
        return 0;
    }
    if (length >= 0) {
        // The pointers are equal when swapping in place, and memcpy must not be given overlapping
        // areas.
        if (inBytes != outBytes) {
            memcpy(outBytes, inBytes, (size_t)size);
        }
        int32_t offset = 0;
        ds->swapArray32(ds, inBytes, kIndexesBytes, outBytes, status);
        offset += kIndexesBytes;
        const int32_t trieSize = indexes[UCNVSEL_INDEX_TRIE_SIZE];
        utrie2_swap(ds, inBytes + offset, trieSize, outBytes + offset, status);
        offset += trieSize;
        const int32_t pvBytes = indexes[UCNVSEL_INDEX_PV_COUNT] * 4;
        ds->swapArray32(ds, inBytes + offset, pvBytes, outBytes + offset, status);
        offset += pvBytes;
        // The names are text, so they are converted between charset families rather than
        // byte-swapped. Their length includes the NULs and padding.
        ds->swapInvChars(ds, inBytes + offset, indexes[UCNVSEL_INDEX_NAMES_LENGTH],
                         outBytes + offset, status);
        if (U_FAILURE(*status)) {
            return 0;
        }
    }
    return headerSize + size;
}
