// Swapping of the names item between byte orders and charset families.
// Every offset of the input is checked against its length before use.
#include <string.h>

#include "properties/unames.h"
#include "foundation/cmemory.h"

namespace {

// Token entry of a byte value that stands for itself as a character.
constexpr uint16_t kLetter = 0xFFFF;
// Token entry of a byte value that begins a two-byte token; the byte after it completes the token
// number.
constexpr uint16_t kLeadByte = 0xFFFE;

// Input integers may lie at any offset of a corrupt item.
uint32_t readUInt32(const UDataSwapper *ds, const uint8_t *p) {
    uint32_t value;
    memcpy(&value, p, 4);
    return ds->readUInt32(value);
}

uint16_t readUInt16(const UDataSwapper *ds, const uint8_t *p) {
    uint16_t value;
    memcpy(&value, p, 2);
    return ds->readUInt16(value);
}

// Compares the four format bytes and the major format version. These are single bytes, so they
// read the same in either byte order; later parts of the version are not looked at.
UBool isUnamesFormat(const UDataInfo *info) {
    return info->dataFormat[0] == 0x75 && info->dataFormat[1] == 0x6E && info->dataFormat[2] == 0x61 &&
           info->dataFormat[3] == 0x6D && info->formatVersion[0] == 1;
}

/*
 * Maps the byte values of a line to the output charset family: letters to
 * their output characters, token numbers to the output values that are not
 * letters, in ascending order. tokens are the input entries (already in
 * platform order) that decide which values are letters.
 */
UBool makeTokenMap(const UDataSwapper *ds, const uint16_t *tokens, uint32_t count, uint8_t map[256],
                   UErrorCode *pErrorCode) {
    // With the same charset family on both sides no byte changes its meaning, so the map is the
    // identity for all 256 values, including those at or above count.
    if (ds->inCharset == ds->outCharset) {
        for (int32_t i = 0; i < 256; ++i) map[i] = static_cast<uint8_t>(i);
        return true;
    }
    memset(map, 0, 256);
    // A map covers one byte, so entries past the first 256 have no part in it.
    if (count > 256) count = 256;
    // Output values taken by letters. The second pass must avoid them, or a token and a letter
    // would share one byte in the output.
    UBool used[256] = {};
    // Value 0 is left out of both passes and keeps the 0 from memset.
    for (uint32_t i = 1; i < count; ++i) {
        if (tokens[i] != kLetter) continue;
        char in = static_cast<char>(i), out = 0;
        // A letter's output value is fixed by the charset conversion, so the letters are placed
        // first. The conversion fails for a character that is not invariant between the families,
        // and then no map is made.
        ds->swapInvChars(ds, &in, 1, &out, pErrorCode);
        if (U_FAILURE(*pErrorCode)) {
            udata_printError(ds,
                             "unames/makeTokenMap() finds variant character 0x%02x used (input charset "
                             "family %d)\n",
                             i, ds->inCharset);
            return false;
        }
        map[i] = static_cast<uint8_t>(out);
        used[map[i]] = true;
    }
    // Tokens fill the gaps left by the letters. With count 4, if only value 2 is a letter and it
    // converts to 1, then map[2] is 1, token 1 moves to 2 and token 3 stays at 3.
    uint32_t next = 1;
    for (uint32_t i = 1; i < count; ++i) {
        if (tokens[i] == kLetter) continue;
        while (next < 256 && used[next]) ++next;
        if (next < 256) map[i] = static_cast<uint8_t>(next++);
    }
    return true;
}

// Reads the 32 line lengths of a group; returns the number of length bytes, 0 if they overrun.
uint32_t lineLengths(const uint8_t *p, uint32_t available, uint32_t lengths[32]) {
    uint32_t count = 0, used = 0;
    // First half of a two-nibble length, or -1 when none is waiting. It lives outside the lambda
    // because the two halves can lie in different bytes.
    int32_t pending = -1;
    auto take = [&](int32_t nibble) {
        // The 32nd length may end in the high half of a byte; the low half is then padding and is
        // dropped.
        if (count == 32) return;
        if (pending >= 0) {
            // Two-nibble lengths run from 12 to 75. Nibbles 13 and 5 give (1 << 4 | 5) + 12 = 33.
            lengths[count++] = static_cast<uint32_t>(((pending & 3) << 4 | nibble) + 12);
            pending = -1;
        } else if (nibble >= 12) {
            pending = nibble;
        } else {
            lengths[count++] = static_cast<uint32_t>(nibble);
        }
    };
    while (count < 32) {
        // Running out of bytes before 32 lengths are known is reported as 0, which no successful
        // call returns, since 32 lengths need at least 16 bytes.
        if (used == available) return 0;
        uint8_t b = p[used++];
        take(b >> 4);
        take(b & 15);
    }
    return used;
}

// The false result becomes 0 in the int32_t caller, which is that function's failure value, so the
// call can stand directly in a return statement.
UBool tooFew(const UDataSwapper *ds, int32_t length, UErrorCode *pErrorCode) {
    udata_printError(ds, "uchar_swapNames(): too few bytes (%d after header) for unames.vok\n", length);
    *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
    return false;
}

// Swaps the algorithmic ranges starting at offset; returns the end of the last, or 0 on failure.
uint32_t swapRanges(const UDataSwapper *ds, const uint8_t *in, int32_t length, uint8_t *out,
                    uint32_t offset, UErrorCode *pErrorCode) {
    // A negative length means the size is not known. The largest limit then lets the same loop
    // walk the records with the bounds tests practically open.
    uint32_t limit = length < 0 ? UINT32_MAX : static_cast<uint32_t>(length);
    // The four bytes of the count are read without a test here; a caller that knows the length
    // must have checked them.
    uint32_t count = readUInt32(ds, in + offset);
    if (out != nullptr) ds->swapArray32(ds, in + offset, 4, out + offset, pErrorCode);
    offset += 4;
    for (uint32_t i = 0; i < count && U_SUCCESS(*pErrorCode); ++i) {
        // Written as a subtraction so that a large offset cannot wrap around. The limit is at
        // least 20 when the length is known, so limit - 12 does not go below zero.
        if (offset > limit - 12) {
            udata_printError(ds,
                             "uchar_swapNames(): too few bytes (%d after header) for unames.vok "
                             "algorithmic range %u\n",
                             length, i);
            *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            return 0;
        }
        const uint8_t *record = in + offset;
        uint16_t size = readUInt16(ds, record + 10);
        // A record includes its own 12-byte header. A smaller size, above all 0, would stop the
        // loop from moving forward through the data.
        if (size < 12 || size > limit - offset) {
            udata_printError(ds,
                             "uchar_swapNames(): too few bytes (%d after header) for unames.vok "
                             "algorithmic range %u\n",
                             length, i);
            *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            return 0;
        }
        uint8_t type = record[8], variant = record[9];
        if (type > 1) {
            udata_printError(ds, "uchar_swapNames(): unknown type %u of algorithmic range %u\n", type, i);
            *pErrorCode = U_UNSUPPORTED_ERROR;
            return 0;
        }
        if (out != nullptr) {
            uint8_t *target = out + offset;
            // The first eight bytes are two 32-bit values and bytes 10 and 11 are the size. The
            // type and variant bytes between them have no byte order and are already in the output
            // from the caller's copy.
            ds->swapArray32(ds, record, 8, target, pErrorCode);
            ds->swapArray16(ds, record + 10, 2, target + 10, pErrorCode);
            uint32_t strings = 12;
            // In a type 1 record, variant counts the 16-bit values that stand before the strings.
            // A variant of 3 puts the strings at 12 + 6 = 18; the result is cut to the record size
            // so that the remaining length cannot go negative.
            if (type == 1) {
                strings += 2u * variant;
                if (strings > size) strings = size;
                ds->swapArray16(ds, record + 12, static_cast<int32_t>(strings - 12), target + 12, pErrorCode);
            }
            const uint8_t *stringsEnd = record + size;
            if (type == 0) {
                // A type 0 record has one string. Only the bytes up to and including its NUL are
                // converted, since padding after it need not be characters. Without a NUL the
                // converted length is 0.
                const void *nul = memchr(record + strings, 0, size - strings);
                stringsEnd = nul != nullptr ? static_cast<const uint8_t *>(nul) + 1 : record + strings;
            }
            // A separate error code lets the message name the failing range before the error is
            // passed on.
            UErrorCode stringError = U_ZERO_ERROR;
            if (type == 0) {
                ds->swapInvChars(ds, record + strings, static_cast<int32_t>(stringsEnd - record - strings),
                                 target + strings, &stringError);
            } else {
                udata_swapInvStringBlock(ds, record + strings, static_cast<int32_t>(size - strings),
                                         target + strings, &stringError);
            }
            if (U_FAILURE(stringError)) {
                udata_printError(ds, "uchar_swapNames(prefix string of algorithmic range %u) failed\n", i);
                *pErrorCode = stringError;
                return 0;
            }
        }
        offset += size;
    }
    return U_SUCCESS(*pErrorCode) ? offset : 0;
}

}  // namespace

// Returns the size of the item including its header, or 0 on failure. A negative length only
// measures the item. Otherwise the section offsets are checked first, then the sections are
// converted from front to back, ending with the algorithmic ranges.
U_CAPI int32_t U_EXPORT2 uchar_swapNames(const UDataSwapper *ds, const void *inData, int32_t length,
                                         void *outData, UErrorCode *pErrorCode) {
    int32_t headerSize = udata_swapDataHeader(ds, inData, length, outData, pErrorCode);
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return 0;
    const UDataInfo *info = reinterpret_cast<const UDataInfo *>(static_cast<const char *>(inData) + 4);
    if (!isUnamesFormat(info)) {
        udata_printError(ds,
                         "uchar_swapNames(): data format %02x.%02x.%02x.%02x (format version %02x) is "
                         "not recognized as unames.vok\n",
                         info->dataFormat[0], info->dataFormat[1], info->dataFormat[2],
                         info->dataFormat[3], info->formatVersion[0]);
        *pErrorCode = U_UNSUPPORTED_ERROR;
        return 0;
    }
    // The offsets stored in the item count from the end of the header, so both pointers are moved
    // past it.
    const uint8_t *in = static_cast<const uint8_t *>(inData) + headerSize;
    uint8_t *out = outData != nullptr ? static_cast<uint8_t *>(outData) + headerSize : nullptr;
    auto read32 = [&](uint32_t at) { return readUInt32(ds, in + at); };
    auto read16 = [&](uint32_t at) { return readUInt16(ds, in + at); };
    // The ranges are the last section, so the end of the last range is the end of the item.
    // Walking them is enough to measure it, and nothing is written.
    if (length < 0) {
        uint32_t end = swapRanges(ds, in, -1, nullptr, read32(12), pErrorCode);
        return U_SUCCESS(*pErrorCode) ? headerSize + static_cast<int32_t>(end) : 0;
    }
    length -= headerSize;
    // Four 32-bit offsets and the 16-bit token count take 18 bytes. The minimum of 20 also keeps
    // size - 2 and size - 4 below from wrapping.
    if (length < 20) return tooFew(ds, length, pErrorCode);
    uint32_t size = static_cast<uint32_t>(length);
    uint32_t tokenStringsOffset = read32(0), groupTableOffset = read32(4);
    uint32_t groupStringsOffset = read32(8), rangesOffset = read32(12);
    uint32_t tokenCount = read16(16);
    // The sections must follow one another without overlap. With 100 tokens the entries end at 18
    // + 200 = 218, so token strings starting at 217 are refused. The tests against size make sure
    // that the group count and the range count can be read.
    if (18 + 2 * tokenCount > tokenStringsOffset || tokenStringsOffset > groupTableOffset ||
        groupTableOffset > size - 2 || groupTableOffset + 2 > groupStringsOffset ||
        groupStringsOffset > rangesOffset || rangesOffset > size - 4) {
        return tooFew(ds, length, pErrorCode);
    }
    uint32_t groupCount = read16(groupTableOffset);
    // A group entry is three 16-bit values, hence 6 bytes after the two bytes of the count.
    if (groupTableOffset + 2 + 6 * groupCount > groupStringsOffset) return tooFew(ds, length, pErrorCode);
    if (out == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    // Bytes that no later step rewrites, such as padding and the type bytes of ranges, reach the
    // output through this copy.
    if (in != out) memmove(out, in, size);

    ds->swapArray32(ds, in, 16, out, pErrorCode);
    ds->swapArray16(ds, in + 16, 2, out + 16, pErrorCode);

    // The token entries, moved to the output values of their bytes.
    uint16_t *tokens = static_cast<uint16_t *>(uprv_malloc(2 * (tokenCount + 1)));
    if (tokens == nullptr) {
        udata_printError(ds, "out of memory swapping %u unames.vok tokens\n", tokenCount);
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return 0;
    }
    // The entries are needed in platform order and by their input numbers until the lines are
    // done, while the output table is being reordered.
    for (uint32_t i = 0; i < tokenCount; ++i) tokens[i] = read16(18 + 2 * i);
    // The first map serves single bytes and lead bytes, the second serves trail bytes. The trail
    // map is built from the 256 entries after the first block and is used for every lead byte.
    uint8_t map[256], trailMap[256];
    UBool mapped = makeTokenMap(ds, tokens, tokenCount, map, pErrorCode) &&
                   makeTokenMap(ds, tokenCount > 256 ? tokens + 256 : tokens,
                                tokenCount > 256 ? tokenCount - 256 : 0, trailMap, pErrorCode);
    if (mapped) {
        for (uint32_t i = 0; i < tokenCount && U_SUCCESS(*pErrorCode); ++i) {
            // A token number above 255 is a lead byte and a trail byte, each mapped by itself. For
            // 0x0105, if map[1] is 3 and trailMap[5] is 7, the entry moves to 0x0307.
            uint32_t target = i < 256 ? map[i] : static_cast<uint32_t>(map[i >> 8]) << 8 | trailMap[i & 255];
            // The mapped number can exceed the table even though i does not, and writing there
            // would overwrite the section behind it.
            if (target >= tokenCount) {
                *pErrorCode = U_INVALID_FORMAT_ERROR;
                break;
            }
            uint16_t swapped;
            ds->writeUInt16(&swapped, tokens[i]);
            memcpy(out + 18 + 2 * target, &swapped, 2);
        }
    }
    // Failures of the maps and of the loop meet here, so the entries are freed in one place.
    if (U_FAILURE(*pErrorCode)) {
        uprv_free(tokens);
        return 0;
    }

    UErrorCode stringError = U_ZERO_ERROR;
    udata_swapInvStringBlock(ds, in + tokenStringsOffset,
                             static_cast<int32_t>(groupTableOffset - tokenStringsOffset),
                             out + tokenStringsOffset, &stringError);
    if (U_FAILURE(stringError)) {
        udata_printError(ds, "uchar_swapNames(token strings) failed\n");
        uprv_free(tokens);
        *pErrorCode = stringError;
        return 0;
    }
    // The count and the three values of each entry are all 16 bits wide, so one call covers the
    // whole table.
    ds->swapArray16(ds, in + groupTableOffset, static_cast<int32_t>(2 + 6 * groupCount),
                    out + groupTableOffset, pErrorCode);

    // Lines consist of single bytes. A change of byte order alone leaves them as they were copied.
    if (ds->inCharset != ds->outCharset) {
        // Each line byte through the maps: a trail byte of a two-byte token through the second.
        for (uint32_t g = 0; g < groupCount; ++g) {
            uint32_t entry = groupTableOffset + 2 + 6 * g;
            // The second and third values of an entry are the high and low halves of an offset
            // into the group strings: 1 and 0x20 give 0x10020.
            uint32_t start = groupStringsOffset + (static_cast<uint32_t>(read16(entry + 2)) << 16 | read16(entry + 4));
            uint32_t lengths[32];
            // Group strings must end before the ranges. A start beyond that point and lengths that
            // overrun it both give 0.
            uint32_t lengthBytes = start < rangesOffset ? lineLengths(in + start, rangesOffset - start, lengths) : 0;
            if (lengthBytes == 0) {
                *pErrorCode = U_INVALID_FORMAT_ERROR;
                break;
            }
            // The length bytes are numbers, not characters or tokens, so they are skipped and keep
            // their copied values.
            uint32_t p = start + lengthBytes;
            for (uint32_t line = 0; line < 32 && U_SUCCESS(*pErrorCode); ++line) {
                uint32_t end = p + lengths[line];
                if (end > rangesOffset) {
                    *pErrorCode = U_INVALID_FORMAT_ERROR;
                    break;
                }
                while (p < end) {
                    uint8_t b = in[p];
                    out[p++] = map[b];
                    // The test uses the input byte, because tokens is indexed by input values. A
                    // lead byte at the very end of a line has no trail byte, and p < end keeps the
                    // first byte of the next line from being taken for one.
                    if (b < tokenCount && tokens[b] == kLeadByte && p < end) {
                        out[p] = trailMap[in[p]];
                        ++p;
                    }
                }
            }
        }
    }
    // No later step needs the entries, so they are freed before the error test and both outcomes
    // are covered.
    uprv_free(tokens);
    if (U_FAILURE(*pErrorCode)) return 0;
    uint32_t end = swapRanges(ds, in, length, out, rangesOffset, pErrorCode);
    return U_SUCCESS(*pErrorCode) ? headerSize + static_cast<int32_t>(end) : 0;
}
