// Swapping of a serialized legacy trie: a 16-byte header of 32-bit fields,
// a 16-bit index, then 16-bit or 32-bit data.

#include "data/udataswp.h"

namespace {

// Validates a serialized trie and converts it between byte orders, section by section. The four
// header fields are decoded into local values first, and the section lengths and total size are
// derived from these. With length -1 the work stops there and only the size is returned. Otherwise
// header, index and data go through the swapper's array functions to the same offsets in the
// output.
constexpr uint32_t kTrieSignature = 0x54726965;  // "Trie"
constexpr int32_t kHeaderSize = 16;
constexpr uint32_t kIndexShiftMask = 0xf;
constexpr uint32_t kDataShiftMask = 0xf0;
constexpr uint32_t kData32Bit = 0x100;
constexpr uint32_t kLatin1Linear = 0x200;
constexpr int32_t kIndexShift = 5;
constexpr int32_t kDataGranularityShift = 2;
// 0x10000 code points in blocks of 32 need 2048 index entries, the least a valid trie can have.
constexpr int32_t kBmpIndexLength = 0x10000 >> kIndexShift;
constexpr int32_t kDataBlockLength = 1 << kIndexShift;

}  // namespace

U_CAPI int32_t U_EXPORT2 utrie_swap(const UDataSwapper *ds, const void *inData, int32_t length,
                                    void *outData, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return 0;
    }
    if (ds == nullptr || inData == nullptr || length < -1 || (length > 0 && outData == nullptr)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    // The loop below reads all 16 header bytes. With length -1 there is nothing to check, so the
    // caller must guarantee that they are readable.
    if (length >= 0 && length < kHeaderSize) {
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    const uint32_t *header = (const uint32_t *)inData;
    uint32_t fields[4];
    for (int32_t i = 0; i < 4; ++i) {
        uint32_t raw;
        // Copying the bytes avoids a direct 32-bit load from a possibly unaligned address.
        __builtin_memcpy(&raw, header + i, 4);
        fields[i] = ds->readUInt32(raw);
    }
    uint32_t options = fields[1];
    // A field of 0x80000000 or more turns negative here and fails the minimum length tests below.
    int32_t indexLength = (int32_t)fields[2];
    int32_t dataLength = (int32_t)fields[3];
    // Options of 0x125, for example, pass: the low digit is the index shift 5, the next the
    // granularity shift 2, and 0x100 selects 32-bit data. With the Latin-1 flag the data must hold
    // at least 32 + 256 = 288 entries.
    if (fields[0] != kTrieSignature || (options & kIndexShiftMask) != kIndexShift ||
        ((options & kDataShiftMask) >> 4) != kDataGranularityShift ||
        indexLength < kBmpIndexLength || (indexLength & (kDataBlockLength - 1)) != 0 ||
        dataLength < kDataBlockLength || (dataLength & ((1 << kDataGranularityShift) - 1)) != 0 ||
        ((options & kLatin1Linear) != 0 && dataLength < kDataBlockLength + 0x100)) {
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return 0;
    }
    bool data32 = (options & kData32Bit) != 0;
    // Computed in 64 bits because the products can exceed int32_t. The smallest trie with 16-bit
    // data takes 16 + 2 * 2048 + 2 * 32 = 4176 bytes.
    int64_t size = kHeaderSize + 2 * (int64_t)indexLength + (data32 ? 4 : 2) * (int64_t)dataLength;
    if (size > INT32_MAX) {
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return 0;
    }
    if (length >= 0) {
        // A longer input is accepted, but only the first size bytes are converted.
        if (length < size) {
            *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            return 0;
        }
        const uint8_t *in = (const uint8_t *)inData;
        uint8_t *out = (uint8_t *)outData;
        ds->swapArray32(ds, in, kHeaderSize, out, pErrorCode);
        int32_t indexBytes = 2 * indexLength;
        ds->swapArray16(ds, in + kHeaderSize, indexBytes, out + kHeaderSize, pErrorCode);
        const uint8_t *dataIn = in + kHeaderSize + indexBytes;
        uint8_t *dataOut = out + kHeaderSize + indexBytes;
        if (data32) {
            ds->swapArray32(ds, dataIn, 4 * dataLength, dataOut, pErrorCode);
        } else {
            ds->swapArray16(ds, dataIn, 2 * dataLength, dataOut, pErrorCode);
        }
    }
    return U_SUCCESS(*pErrorCode) ? (int32_t)size : 0;
}
