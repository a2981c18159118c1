// Byte-order and charset-family swapping of "cnv" conversion tables: the data
// header, the static data header, the MBCS header and tables, and the
// extension table.
#include <string.h>

#include "conversion/ucnv_bld.h"
#include "conversion/ucnv_ext.h"
#include "conversion/ucnvmbcs.h"
#include "data/udataswp.h"

namespace {

// A region [offset, offset + length) of the MBCS part; false when it leaves
// the part or is malformed.
inline bool inside(uint64_t offset, uint64_t length, uint64_t size) {
    // Testing offset first keeps size - offset from wrapping, and no sum is formed that could
    // overflow. With size 100 and offset 96, a length of 4 passes and 8 fails; an empty region at
    // the very end passes.
    return offset <= size && length <= size - offset;
}

}  // namespace

// Works front to back: each header is read in the input's byte order and checked before the sizes
// in it are used. A negative length skips the bounds checks and all writing but still computes the
// total, so outData may then be null.
U_CAPI int32_t U_EXPORT2 ucnv_swap(const UDataSwapper *ds, const void *inData, int32_t length,
                                   void *outData, UErrorCode *pErrorCode) {
    int32_t headerSize = udata_swapDataHeader(ds, inData, length, outData, pErrorCode);
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return 0;
    }
    // The info block follows the first four header bytes. Just its single-byte fields are read
    // here, so it does not matter that an in-place call has already swapped the header.
    const UDataInfo *pInfo = (const UDataInfo *)((const char *)inData + 4);
    if (!(pInfo->dataFormat[0] == 'c' && pInfo->dataFormat[1] == 'n' &&
          pInfo->dataFormat[2] == 'v' && pInfo->dataFormat[3] == 't' &&
          pInfo->formatVersion[0] == 6 && pInfo->formatVersion[1] >= 2)) {
        udata_printError(ds,
                         "ucnv_swap(): data format %02x.%02x.%02x.%02x (format version "
                         "%02x.%02x) is not recognized as an VOK .cnv conversion table\n",
                         pInfo->dataFormat[0], pInfo->dataFormat[1], pInfo->dataFormat[2],
                         pInfo->dataFormat[3], pInfo->formatVersion[0], pInfo->formatVersion[1]);
        *pErrorCode = U_UNSUPPORTED_ERROR;
        return 0;
    }
    const uint8_t *inBytes = (const uint8_t *)inData + headerSize;
    uint8_t *outBytes = outData != nullptr ? (uint8_t *)outData + headerSize : nullptr;
    // From here on length counts the bytes left after the headers passed so far. A negative value
    // is left alone because it marks a measuring call.
    if (length >= 0) {
        length -= headerSize;
    }

    // The static data header.
    const UConverterStaticInfo *inStatic = (const UConverterStaticInfo *)inBytes;
    uint32_t structSize = ds->readUInt32((uint32_t)inStatic->structSize);
    if (length >= 0 && (length < (int32_t)sizeof(UConverterStaticInfo) ||
                        (uint32_t)length < structSize)) {
        udata_printError(ds,
                         "ucnv_swap(): too few bytes (%d after header) for an VOK .cnv "
                         "conversion table\n",
                         length);
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    // The lower bound guarantees the fields used below exist. The upper bound keeps the later
    // int32_t casts and subtractions small. A structure longer than the known one is accepted, and
    // its extra bytes are copied unchanged.
    if (structSize < sizeof(UConverterStaticInfo) || structSize > 0x10000) {
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return 0;
    }
    if (length >= 0) {
        UConverterStaticInfo *outStatic = (UConverterStaticInfo *)outBytes;
        // The plain copy carries over all fields that need no swapping; the calls below then
        // overwrite the others. An in-place swap has nothing to copy, and memcpy must not be given
        // overlapping buffers.
        if (outBytes != inBytes) {
            memcpy(outBytes, inBytes, structSize);
        }
        // structSize was read into a local before this point, because an in-place swap changes the
        // stored field to the output order.
        ds->swapArray32(ds, &inStatic->structSize, 4, &outStatic->structSize, pErrorCode);
        ds->swapArray32(ds, &inStatic->codepage, 4, &outStatic->codepage, pErrorCode);
        // The search stops at the end of the field, so a name without a terminator is converted
        // over its full width instead of running into the next field.
        const void *end = memchr(inStatic->name, 0, sizeof(inStatic->name));
        int32_t nameLength = end != nullptr ? (int32_t)((const char *)end - inStatic->name)
                                            : (int32_t)sizeof(inStatic->name);
        ds->swapInvChars(ds, inStatic->name, nameLength, outStatic->name, pErrorCode);
        if (U_FAILURE(*pErrorCode)) {
            udata_printError(ds, "ucnv_swap(): error swapping converter name\n");
            return 0;
        }
    }
    if (inStatic->conversionType != UCNV_MBCS) {
        udata_printError(ds, "ucnv_swap(): unknown conversionType=%d!=UCNV_MBCS\n",
                         inStatic->conversionType);
        *pErrorCode = U_UNSUPPORTED_ERROR;
        return 0;
    }
    // Decides the length of stage 1 further down: tables with supplementary code points have a
    // longer one.
    const bool supplementary = (inStatic->unicodeMask & 1) != 0;
    inBytes += structSize;
    if (outBytes != nullptr) {
        outBytes += structSize;
    }
    if (length >= 0) {
        length -= (int32_t)structSize;
        // Ten 32-bit words are read below whatever the header version is, so 40 bytes must be
        // present even where the header itself has only eight words.
        if (length < 40) {
            udata_printError(ds,
                             "ucnv_swap(): too few bytes (%d after headers) for an VOK MBCS "
                             ".cnv conversion table\n",
                             length);
            *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            return 0;
        }
    }

    // The MBCS header.
    uint32_t h[10] = {};
    // Word 0 holds four version bytes and is read bytewise. The others follow the field order of
    // MBCSHeader: h[3], h[4] and h[5] are the offsets of the code units, the fromUnicode stages
    // and the result bytes, h[6] the flags, h[7] the length of the result bytes. The copies stay
    // valid when an in-place swap rewrites the header.
    for (int32_t i = 1; i < 10; ++i) {
        h[i] = ds->readUInt32(((const uint32_t *)inBytes)[i]);
    }
    uint32_t headerLength;
    bool noFromU = false;
    // Version 4 has a fixed length in words; version 5 stores it in the low six option bits. With
    // h[8] = 0x49 the header has 9 words and no fromUnicode results. Option values above 0x7f
    // carry unknown bits and are refused.
    if (inBytes[0] == 4 && inBytes[1] >= 1) {
        headerLength = MBCS_HEADER_V4_LENGTH;
    } else if (inBytes[0] == 5 && inBytes[1] >= 3 && h[8] <= 0x7f) {
        headerLength = h[8] & MBCS_OPT_LENGTH_MASK;
        noFromU = (h[8] & MBCS_OPT_NO_FROM_U) != 0;
    } else {
        udata_printError(ds, "ucnv_swap(): unsupported _MBCSHeader.version %d.%d\n", inBytes[0],
                         inBytes[1]);
        *pErrorCode = U_UNSUPPORTED_ERROR;
        return 0;
    }
    // The flags word holds two values: the low byte is the output type, the upper 24 bits the
    // offset of the extension table. For example, 0x12409 means type 9 with the extension at
    // 0x124.
    uint32_t outputType = h[6] & 0xff;
    if (outputType > MBCS_OUTPUT_4 && outputType != MBCS_OUTPUT_3_EUC &&
        outputType != MBCS_OUTPUT_4_EUC && outputType != MBCS_OUTPUT_2_SISO &&
        outputType != MBCS_OUTPUT_EXT_ONLY) {
        udata_printError(ds, "ucnv_swap(): unsupported MBCS output type 0x%x\n", outputType);
        *pErrorCode = U_UNSUPPORTED_ERROR;
        return 0;
    }
    // The single-byte branch below swaps the h[7] result bytes without looking at noFromU, while
    // the size computation leaves them out, so the combination is refused here.
    if (noFromU && outputType == MBCS_OUTPUT_1) {
        udata_printError(ds, "ucnv_swap(): a single-byte table without fromUnicode tables is "
                             "not supported\n");
        *pErrorCode = U_UNSUPPORTED_ERROR;
        return 0;
    }
    uint32_t extOffset = h[6] >> 8;
    const uint8_t fastLimit = inBytes[2];
    // The extra index exists from minor version 3 on, for multi-byte tables with a nonzero third
    // version byte. It takes (fastLimit + 1) * 8 bytes, so a limit of 0x0f means 128 bytes.
    const bool hasFastIndex = inBytes[1] >= 3 && fastLimit != 0 && outputType != MBCS_OUTPUT_1 &&
                              outputType != MBCS_OUTPUT_EXT_ONLY;
    uint64_t size;
    const int32_t *inExt = nullptr;
    if (extOffset != 0) {
        if (length >= 0 && (uint64_t)length < (uint64_t)extOffset + UCNV_EXT_INDEXES_MIN_LENGTH * 4) {
            udata_printError(ds,
                             "ucnv_swap(): too few bytes (%d after headers) for an VOK MBCS "
                             ".cnv conversion table with extension data\n",
                             length);
            *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            return 0;
        }
        // The extension indexes are read as 32-bit integers, so they must start on a multiple of
        // four.
        if ((extOffset & 3) != 0) {
            *pErrorCode = U_INVALID_FORMAT_ERROR;
            return 0;
        }
        inExt = (const int32_t *)(inBytes + extOffset);
        // With an extension table, its own size entry determines where the item ends. The unsigned
        // cast turns a negative entry into a value of at least 0x80000000, which the limit check
        // below refuses.
        size = (uint64_t)extOffset + (uint32_t)udata_readInt32(ds, inExt[UCNV_EXT_SIZE]);
    } else {
        size = (uint64_t)h[5] + (noFromU ? 0 : h[7]) +
               (hasFastIndex ? ((uint64_t)fastLimit + 1) * 8 : 0);
    }
    if (size > 0x7fffffff) {
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return 0;
    }
    if (length >= 0) {
        if ((uint64_t)length < size) {
            udata_printError(ds,
                             "ucnv_swap(): too few bytes (%d after headers) for an VOK MBCS "
                             ".cnv conversion table\n",
                             length);
            *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            return 0;
        }
        // Copying everything first means that only 16-bit and 32-bit data needs a swap call;
        // results stored as single bytes are already right.
        if (outBytes != inBytes) {
            memcpy(outBytes, inBytes, (size_t)size);
        }
        // Every region is checked to lie inside the MBCS part before it is swapped.
        auto swap = [&](uint64_t offset, uint64_t bytes, int32_t width) {
            // After the first failure the remaining calls do nothing, so the list of regions below
            // can run without a test after each one; the error is picked up once at the end.
            if (U_FAILURE(*pErrorCode)) {
                return;
            }
            if (!inside(offset, bytes, size) || bytes % (uint64_t)width != 0) {
                *pErrorCode = U_INVALID_FORMAT_ERROR;
                return;
            }
            if (width == 2) {
                ds->swapArray16(ds, inBytes + offset, (int32_t)bytes, outBytes + offset, pErrorCode);
            } else if (width == 4) {
                ds->swapArray32(ds, inBytes + offset, (int32_t)bytes, outBytes + offset, pErrorCode);
            }
        };
        // Starts after the version bytes, which have no byte order. A header length of 0 wraps to
        // a huge byte count and is refused by inside().
        swap(4, ((uint64_t)headerLength - 1) * 4, 4);
        if (outputType == MBCS_OUTPUT_EXT_ONLY) {
            // An extension-only item has no state table; a NUL-terminated name follows its header.
            // The search ends where the extension begins, so a zero byte in there cannot pass for
            // the terminator.
            uint64_t nameOffset = (uint64_t)headerLength * 4;
            uint64_t limit = extOffset != 0 ? extOffset : size;
            const void *end = nameOffset < limit
                                  ? memchr(inBytes + nameOffset, 0, (size_t)(limit - nameOffset))
                                  : nullptr;
            if (end == nullptr) {
                *pErrorCode = U_INVALID_FORMAT_ERROR;
                return 0;
            }
            ds->swapInvChars(ds, inBytes + nameOffset,
                             (int32_t)((const uint8_t *)end - (inBytes + nameOffset)),
                             outBytes + nameOffset, pErrorCode);
        } else {
            // A state row is 256 entries of 4 bytes and a fallback is two 32-bit words. Three
            // states and ten fallbacks give 3072 + 80 = 3152 bytes, swapped as one run because
            // they are adjacent.
            uint64_t stateBytes = (uint64_t)h[1] * 1024 + (uint64_t)h[2] * 8;
            swap((uint64_t)headerLength * 4, stateBytes, 4);
            // The region lengths below are unsigned differences of these offsets and would wrap if
            // the offsets were out of order.
            if (h[4] < h[3] || h[5] < h[4]) {
                *pErrorCode = U_INVALID_FORMAT_ERROR;
                return 0;
            }
            swap(h[3], h[4] - h[3], 2);
            // In single-byte tables the stages and the results are all 16-bit words, so one call
            // covers both.
            if (outputType == MBCS_OUTPUT_1) {
                swap(h[4], (uint64_t)h[5] - h[4] + h[7], 2);
            } else {
                // Each stage 1 entry covers 0x400 code points: 0x10000 / 0x400 = 0x40 entries for
                // the BMP, 0x110000 / 0x400 = 0x440 for all of Unicode, two bytes each.
                uint64_t stage1 = (supplementary ? 0x440 : 0x40) * 2;
                swap(h[4], stage1, 2);
                if (h[5] - h[4] < stage1) {
                    *pErrorCode = U_INVALID_FORMAT_ERROR;
                    return 0;
                }
                // What remains before the result bytes is made of 32-bit entries, unlike the
                // 16-bit stages of single-byte tables.
                swap(h[4] + stage1, h[5] - h[4] - stage1, 4);
                if (!noFromU) {
                    // The output type sets the width of a result. MBCS_OUTPUT_3 and
                    // MBCS_OUTPUT_4_EUC match neither case: their results are treated as byte
                    // sequences and stay as copied.
                    if (outputType == MBCS_OUTPUT_2 || outputType == MBCS_OUTPUT_3_EUC ||
                        outputType == MBCS_OUTPUT_2_SISO) {
                        swap(h[5], h[7], 2);
                    } else if (outputType == MBCS_OUTPUT_4) {
                        swap(h[5], h[7], 4);
                    }
                }
                if (hasFastIndex) {
                    swap((uint64_t)h[5] + (noFromU ? 0 : h[7]), ((uint64_t)fastLimit + 1) * 8, 2);
                }
            }
        }
        if (inExt != nullptr) {
            // Extension arrays first (their positions read from the input
            // indexes), the indexes themselves last.
            int32_t count = udata_readInt32(ds, inExt[UCNV_EXT_INDEXES_LENGTH]);
            // The minimum guarantees that the entries read below exist. It also rejects a negative
            // count before the cast to unsigned.
            if (count < UCNV_EXT_INDEXES_MIN_LENGTH || !inside(extOffset, (uint64_t)count * 4, size)) {
                *pErrorCode = U_INVALID_FORMAT_ERROR;
                return 0;
            }
            // A negative entry becomes a large unsigned offset or length, which the region check
            // in swap() then refuses.
            auto index = [&](int32_t i) { return (uint64_t)(uint32_t)udata_readInt32(ds, inExt[i]); };
            swap(extOffset + index(UCNV_EXT_TO_U_INDEX), index(UCNV_EXT_TO_U_LENGTH) * 4, 4);
            swap(extOffset + index(UCNV_EXT_TO_U_UCHARS_INDEX),
                 index(UCNV_EXT_TO_U_UCHARS_LENGTH) * 2, 2);
            // This array and the next are parallel and share one length; only their entry widths
            // differ.
            swap(extOffset + index(UCNV_EXT_FROM_U_UCHARS_INDEX), index(UCNV_EXT_FROM_U_LENGTH) * 2, 2);
            swap(extOffset + index(UCNV_EXT_FROM_U_VALUES_INDEX), index(UCNV_EXT_FROM_U_LENGTH) * 4, 4);
            swap(extOffset + index(UCNV_EXT_FROM_U_STAGE_12_INDEX),
                 index(UCNV_EXT_FROM_U_STAGE_12_LENGTH) * 2, 2);
            swap(extOffset + index(UCNV_EXT_FROM_U_STAGE_3_INDEX),
                 index(UCNV_EXT_FROM_U_STAGE_3_LENGTH) * 2, 2);
            swap(extOffset + index(UCNV_EXT_FROM_U_STAGE_3B_INDEX),
                 index(UCNV_EXT_FROM_U_STAGE_3B_LENGTH) * 4, 4);
            swap(extOffset, (uint64_t)count * 4, 4);
        }
        if (U_FAILURE(*pErrorCode)) {
            return 0;
        }
    }
    // A measuring call and a swapping call reach the same sum, so a caller can size its buffer
    // with the first and then run the second.
    return headerSize + (int32_t)structSize + (int32_t)size;
}
