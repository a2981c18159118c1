// Extension tables: checking them at load, longest matches in both
// directions with partial matches held across buffers, writing the results,
// and the extension's part of a charset's Unicode set.
#include <string.h>

#include "vok/utf16.h"

#include "conversion/ucnv_bld.h"
#include "conversion/ucnv_cnv.h"
#include "conversion/ucnv_ext.h"
#include "conversion/ucnvmbcs.h"
#include "foundation/cmemory.h"

namespace {

// The index slot holds a byte offset from the start of cx, not an element number. arrayFits has
// checked that the offset is a multiple of the element width.
template <typename T>
inline const T *extArray(const int32_t *cx, int32_t index) {
    return (const T *)((const char *)cx + cx[index]);
}

// The BMP private use area, and everything from plane 15 up. Fallback mappings from these code
// points are used even when the converter has fallbacks turned off.
inline bool isPrivateUse(UChar32 c) {
    return (0xe000 <= c && c <= 0xf8ff) || 0xf0000 <= c;
}

// The SI/SO mode for matching: 0 single-byte, 1 double-byte, -1 none.
int32_t sisoState(const UConverter *cnv, bool toU) {
    uint8_t type = cnv->sharedData->mbcs->outputType;
    if (type == MBCS_OUTPUT_2_SISO) {
        if (toU) {
            return cnv->mode == 0 ? 0 : 1;
        }
        return cnv->fromUnicodeStatus == 2 ? 1 : 0;
    }
    return type == MBCS_OUTPUT_DBCS_ONLY ? 1 : -1;
}

// Single-byte mode accepts exactly one byte, double-byte mode any length except one, and a
// negative state accepts every length.
inline bool sisoAllows(int32_t siso, int32_t length) {
    return siso < 0 || (siso == 0 ? length == 1 : length != 1);
}

// ---------------------------------------------------------------------------
// Checks.

inline bool arrayFits(const int32_t *cx, int32_t index, int32_t lengthIndex, int32_t width,
                      int32_t size) {
    // The sums are done in 64 bits, so a huge length from the data cannot wrap around and seem to
    // fit. An array may not overlap the index header, and its offset must suit its element type,
    // even when it is empty.
    int64_t offset = cx[index], length = cx[lengthIndex];
    return length >= 0 && offset >= (int64_t)cx[UCNV_EXT_INDEXES_LENGTH] * 4 &&
           offset % width == 0 && offset + length * width <= size;
}

// The table is a run of sections: a head word with an entry count and a value, then that many
// entries. Values may point forward to later sections, so one pass records where sections start
// and a second checks the values against that record.
bool checkToU(const int32_t *cx) {
    int32_t length = cx[UCNV_EXT_TO_U_LENGTH];
    if (length == 0) {
        return true;
    }
    const uint32_t *table = extArray<uint32_t>(cx, UCNV_EXT_TO_U_INDEX);
    int32_t unitCount = cx[UCNV_EXT_TO_U_UCHARS_LENGTH];
    // Section starts, so that continuation values can be checked.
    uint8_t *starts = (uint8_t *)uprv_malloc((size_t)length);
    if (starts == nullptr) {
        return false;
    }
    memset(starts, 0, (size_t)length);
    bool ok = true;
    for (int32_t i = 0; i < length;) {
        starts[i] = 1;
        i += 1 + (int32_t)UCNV_EXT_TO_U_GET_BYTE(table[i]);
    }
    auto valueOk = [&](uint32_t value) {
        if (value == 0) {
            return true;
        }
        if (value < UCNV_EXT_TO_U_MIN_CODE_POINT) {
            // A small value is the index of a further section. Landing inside a section would make
            // an entry be read as a head word with a false count, so it must be a recorded start.
            return (int32_t)value < length && starts[value] != 0;
        }
        value &= ~UCNV_EXT_TO_U_ROUNDTRIP_FLAG;
        if (value < UCNV_EXT_TO_U_MIN_CODE_POINT) {
            return false;
        }
        if (value <= UCNV_EXT_TO_U_MAX_CODE_POINT) {
            return true;
        }
        // Above the code point range the value packs a string: a biased five-bit length and an
        // index into the unit array. The whole string must lie inside that array.
        int32_t units = (int32_t)((value >> UCNV_EXT_TO_U_LENGTH_SHIFT) & 0x1f) -
                        UCNV_EXT_TO_U_LENGTH_OFFSET;
        int32_t index = (int32_t)(value & UCNV_EXT_TO_U_INDEX_MASK);
        return units >= 0 && index + units <= unitCount;
    };
    for (int32_t i = 0; ok && i < length;) {
        int32_t n = (int32_t)UCNV_EXT_TO_U_GET_BYTE(table[i]);
        // The section's extent is tested before its entries are read; a count running past the
        // table ends the check at once.
        if (i + 1 + n > length || !valueOk(UCNV_EXT_TO_U_GET_VALUE(table[i]))) {
            ok = false;
            break;
        }
        for (int32_t k = 1; k <= n; ++k) {
            if (!valueOk(UCNV_EXT_TO_U_GET_VALUE(table[i + k]))) {
                ok = false;
                break;
            }
        }
        i += 1 + n;
    }
    uprv_free(starts);
    return ok;
}

// A fromUnicode value refers inside the tables: result bytes or a section.
bool fromUValueOk(const int32_t *cx, uint32_t value, const uint8_t *starts, bool inStage3b) {
    int32_t sections = cx[UCNV_EXT_FROM_U_LENGTH];
    // Zero in stage 3b means no mapping and is not a section index, so it is excluded there. In
    // the section values, empty length bits alone mark a reference to a section.
    bool partial = inStage3b ? (value != 0 && value < UCNV_EXT_TO_U_MIN_CODE_POINT)
                             : (value >> UCNV_EXT_FROM_U_LENGTH_SHIFT) == 0;
    if (partial) {
        return (int32_t)value < sections && starts[value] != 0;
    }
    // Up to three result bytes are stored in the value itself and need no range check. For longer
    // results the data is an index into the byte array, and the whole result must fit there.
    int32_t length = UCNV_EXT_FROM_U_GET_LENGTH(value);
    if (length > 3) {
        return (int64_t)UCNV_EXT_FROM_U_GET_DATA(value) + length <=
               cx[UCNV_EXT_FROM_U_BYTES_LENGTH];
    }
    return true;
}

// Whether the sections reachable from section index are free of cycles
// within the longest match (depth counts units after the first code point).
bool sectionsFinite(const int32_t *cx, int32_t index, int32_t depth, uint8_t *state) {
    // state: 0 unvisited, 1 on the current path, 2 done.
    if (state[index] == 2) {
        // A finished section is not walked again when another path reaches it, which keeps shared
        // sections from multiplying the work.
        return true;
    }
    // Meeting a section that is still on the current path means the table loops back on itself.
    // The depth test also limits the recursion of this function.
    if (state[index] == 1 || depth > UCNV_EXT_MAX_UCHARS) {
        return false;
    }
    state[index] = 1;
    const UChar *units = extArray<UChar>(cx, UCNV_EXT_FROM_U_UCHARS_INDEX);
    const uint32_t *values = extArray<uint32_t>(cx, UCNV_EXT_FROM_U_VALUES_INDEX);
    int32_t n = units[index];
    // The walk starts at 1 because slot 0 holds the section's entry count and the result for the
    // units matched so far, not a link to follow.
    for (int32_t k = 1; k <= n; ++k) {
        uint32_t value = values[index + k];
        if ((value >> UCNV_EXT_FROM_U_LENGTH_SHIFT) == 0 &&
            !sectionsFinite(cx, (int32_t)value, depth + 1, state)) {
            return false;
        }
    }
    state[index] = 2;
    return true;
}

// The checks build on each other: section starts first, then section values, the stage tables, and
// last the walk for cycles. Each loop runs only while ok holds, so later loops may index with what
// earlier ones have approved.
bool checkFromU(const int32_t *cx) {
    int32_t sections = cx[UCNV_EXT_FROM_U_LENGTH];
    const UChar *units = extArray<UChar>(cx, UCNV_EXT_FROM_U_UCHARS_INDEX);
    const uint32_t *values = extArray<uint32_t>(cx, UCNV_EXT_FROM_U_VALUES_INDEX);
    const uint16_t *stage12 = extArray<uint16_t>(cx, UCNV_EXT_FROM_U_STAGE_12_INDEX);
    const uint16_t *stage3 = extArray<uint16_t>(cx, UCNV_EXT_FROM_U_STAGE_3_INDEX);
    const uint32_t *stage3b = extArray<uint32_t>(cx, UCNV_EXT_FROM_U_STAGE_3B_INDEX);
    int32_t stage1Length = cx[UCNV_EXT_FROM_U_STAGE_1_LENGTH];
    int32_t stage12Length = cx[UCNV_EXT_FROM_U_STAGE_12_LENGTH];
    int32_t stage3Length = cx[UCNV_EXT_FROM_U_STAGE_3_LENGTH];
    int32_t stage3bLength = cx[UCNV_EXT_FROM_U_STAGE_3B_LENGTH];
    // 0x440 is 0x110000 >> 10, one stage 1 entry for each 1024 code points of Unicode. Stage 1
    // lies at the front of the combined stage 1 and 2 array and so cannot be longer than it.
    if (stage1Length > 0x440 || stage1Length > stage12Length) {
        return false;
    }
    // One block serves two byte arrays, section starts and the visit states of sectionsFinite. The
    // extra element keeps the size above zero when there are no sections.
    uint8_t *starts = (uint8_t *)uprv_malloc(((size_t)sections + 1) * 2);
    if (starts == nullptr) {
        return false;
    }
    memset(starts, 0, ((size_t)sections + 1) * 2);
    uint8_t *visit = starts + sections + 1;
    bool ok = true;
    for (int32_t i = 0; i < sections;) {
        starts[i] = 1;
        i += 1 + units[i];
    }
    for (int32_t i = 0; ok && i < sections;) {
        int32_t n = units[i];
        // Units and values are parallel arrays of the same length, so this one test covers both.
        if (i + 1 + n > sections) {
            ok = false;
            break;
        }
        for (int32_t k = 0; k <= n; ++k) {
            if (!fromUValueOk(cx, values[i + k], starts, false)) {
                ok = false;
                break;
            }
        }
        i += 1 + n;
    }
    for (int32_t i = 0; ok && i < stage1Length; ++i) {
        // A stage 1 entry is the start of a block of 64 stage 2 entries, and the whole block must
        // be present.
        ok = stage12[i] + 64 <= stage12Length;
    }
    for (int32_t i = stage1Length; ok && i < stage12Length; ++i) {
        // Stage 2 entries count in steps of four stage 3 entries and select a block of 16. An
        // entry of 5 selects 20 to 35, so stage 3 needs at least 36 entries.
        ok = ((int32_t)stage12[i] << 2) + 16 <= stage3Length;
    }
    for (int32_t i = 0; ok && i < stage3Length; ++i) {
        ok = stage3[i] < stage3bLength;
    }
    for (int32_t i = 0; ok && i < stage3bLength; ++i) {
        uint32_t value = stage3b[i];
        ok = fromUValueOk(cx, value, starts, true);
        if (ok && value != 0 && value < UCNV_EXT_TO_U_MIN_CODE_POINT) {
            // sectionsFinite indexes without range checks, so it may run only after the sections
            // and this value have passed. The visit states carry over between calls, as a section
            // proven finite stays so.
            ok = sectionsFinite(cx, (int32_t)value, 0, visit);
        }
    }
    uprv_free(starts);
    return ok;
}

// ---------------------------------------------------------------------------
// toUnicode.

// The longest match of pre then src; > 0: its length with *pValue; < 0: a
// partial match of that many bytes; 0: none.
int32_t matchToU(const int32_t *cx, int32_t siso, const char *pre, int32_t preLength,
                 const char *src, int32_t srcLength, uint32_t *pValue, UBool flush) {
    if (cx == nullptr || cx[UCNV_EXT_TO_U_LENGTH] <= 0) {
        return 0;
    }
    // In single-byte mode one byte is the whole character. The input is cut to that byte, and
    // flush is forced so that the function never asks for more bytes as a partial match.
    if (siso == 0) {
        if (preLength > 1) {
            return 0;
        }
        if (preLength == 1) {
            srcLength = 0;
        } else if (srcLength > 0) {
            srcLength = 1;
        }
        flush = TRUE;
    }
    const uint32_t *table = extArray<uint32_t>(cx, UCNV_EXT_TO_U_INDEX);
    uint32_t matchValue = 0;
    int32_t matchLength = 0, i = 0, j = 0;
    uint32_t index = 0;
    for (;;) {
        const uint32_t *section = table + index;
        int32_t n = (int32_t)UCNV_EXT_TO_U_GET_BYTE(section[0]);
        uint32_t value = UCNV_EXT_TO_U_GET_VALUE(section[0]);
        // The head word carries the result for the bytes read so far. It is remembered and the
        // search goes on, so a longer match replaces it and a failed continuation falls back to
        // it.
        if (value != 0 && sisoAllows(siso, i + j)) {
            matchValue = value;
            matchLength = i + j;
        }
        uint8_t b;
        // The held bytes come before the new source, so a partial match has always read all of
        // pre.
        if (i < preLength) {
            b = (uint8_t)pre[i++];
        } else if (j < srcLength) {
            b = (uint8_t)src[j++];
        } else {
            // At the end of the input a longer match may still follow, so even a match already
            // found is deferred as partial. With flush, or once more bytes were read than may be
            // held, the best match so far is final.
            if (flush || i + j > UCNV_EXT_MAX_BYTES) {
                break;
            }
            return -(i + j);
        }
        if (n == 0) {
            break;
        }
        const uint32_t *entries = section + 1;
        // The entries are sorted by byte, so the first and last give the section's range and most
        // foreign bytes are turned away without a search.
        uint32_t low = UCNV_EXT_TO_U_GET_BYTE(entries[0]);
        uint32_t high = UCNV_EXT_TO_U_GET_BYTE(entries[n - 1]);
        if (b < low || b > high) {
            break;
        }
        int32_t k;
        // When the range has as many bytes as the section has entries, there are no gaps and the
        // position follows directly. With bytes 0x40 to 0x7E and 63 entries, 0x41 is entry 1.
        if ((int32_t)(high - low + 1) == n) {
            k = (int32_t)(b - low);
        } else {
            int32_t start = 0, limit = n;
            // Halving stops at four or fewer candidates, and a short linear scan finishes. Entries
            // before start are never greater than b, so the scan cannot skip a match.
            while (limit - start > 4) {
                int32_t mid = (start + limit) / 2;
                if (b < UCNV_EXT_TO_U_GET_BYTE(entries[mid])) {
                    limit = mid;
                } else {
                    start = mid;
                }
            }
            while (start < limit && b > UCNV_EXT_TO_U_GET_BYTE(entries[start])) {
                ++start;
            }
            k = start;
            if (k >= n) {
                break;
            }
        }
        uint32_t word = entries[k];
        if (UCNV_EXT_TO_U_GET_BYTE(word) != b) {
            break;
        }
        value = UCNV_EXT_TO_U_GET_VALUE(word);
        // A section without gaps may hold entries with no mapping, marked by zero. The last
        // remembered match then stands.
        if (value == 0) {
            break;
        }
        // The value is a section index: the byte matched but the sequence goes on. Each such step
        // consumes one byte of input, which is what ends the loop.
        if (value < UCNV_EXT_TO_U_MIN_CODE_POINT) {
            index = value;
            continue;
        }
        if (sisoAllows(siso, i + j)) {
            matchValue = value;
            matchLength = i + j;
        }
        break;
    }
    // A byte read during a failed attempt is not counted, because matchLength was set when the
    // match was recorded. The round-trip flag is removed below so that writeToU can compare the
    // value with the code point range.
    if (matchLength == 0) {
        return 0;
    }
    *pValue = matchValue & ~UCNV_EXT_TO_U_ROUNDTRIP_FLAG;
    return matchLength;
}

// Expects a value from matchToU, with the round-trip flag already cleared. Values up to the code
// point limit are one biased code point; larger ones name a string in the unit array.
void writeToU(UConverter *cnv, const int32_t *cx, uint32_t value, UChar **target,
              const UChar *targetLimit, int32_t **offsets, int32_t srcIndex,
              UErrorCode *pErrorCode) {
    if (value <= UCNV_EXT_TO_U_MAX_CODE_POINT) {
        ucnv_toUWriteCodePoint(cnv, (UChar32)(value - UCNV_EXT_TO_U_MIN_CODE_POINT), target,
                               targetLimit, offsets, srcIndex, pErrorCode);
    } else {
        int32_t length = (int32_t)((value >> UCNV_EXT_TO_U_LENGTH_SHIFT) & 0x1f) -
                         UCNV_EXT_TO_U_LENGTH_OFFSET;
        const UChar *units = extArray<UChar>(cx, UCNV_EXT_TO_U_UCHARS_INDEX) +
                             (value & UCNV_EXT_TO_U_INDEX_MASK);
        ucnv_toUWriteUChars(cnv, units, length, target, targetLimit, offsets, srcIndex,
                            pErrorCode);
    }
}

// ---------------------------------------------------------------------------
// fromUnicode.

uint32_t stage3bValue(const int32_t *cx, UChar32 c) {
    // Stage 1 takes the bits above the low ten, stage 2 the next six and stage 3 the last four.
    // For U+4E8C these are 0x13, 0x28 and 0xC.
    int32_t i = c >> 10;
    // Stage 1 may be cut short, for example after the BMP. Code points beyond it have no mapping.
    if (i >= cx[UCNV_EXT_FROM_U_STAGE_1_LENGTH]) {
        return 0;
    }
    const uint16_t *stage12 = extArray<uint16_t>(cx, UCNV_EXT_FROM_U_STAGE_12_INDEX);
    const uint16_t *stage3 = extArray<uint16_t>(cx, UCNV_EXT_FROM_U_STAGE_3_INDEX);
    const uint32_t *stage3b = extArray<uint32_t>(cx, UCNV_EXT_FROM_U_STAGE_3B_INDEX);
    // The shift by two lets 16-bit stage 2 entries reach four times as many stage 3 entries, at
    // the price of blocks starting at multiples of four.
    uint32_t s2 = stage12[stage12[i] + ((c >> 4) & 0x3f)];
    return stage3b[stage3[(s2 << 2) + (c & 0xf)]];
}

// A value with reserved bits set is refused outright. A one-way mapping needs the fallback option
// or a private use first code point; later units of the sequence do not matter.
inline bool fromUUsable(uint32_t value, bool useFallback, UChar32 firstCP) {
    return (value & UCNV_EXT_FROM_U_RESERVED_MASK) == 0 &&
           ((value & UCNV_EXT_FROM_U_ROUNDTRIP_FLAG) != 0 || useFallback ||
            isPrivateUse(firstCP));
}

// The longest match of firstCP, then pre, then src: >= 2: 2 + the units
// matched after firstCP, with *pValue; 1: the single-byte substitution;
// < 0: a partial match (minus 2 + the units read); 0: none.
int32_t matchFromU(const int32_t *cx, UChar32 firstCP, const UChar *pre, int32_t preLength,
                   const UChar *src, int32_t srcLength, uint32_t *pValue, bool useFallback,
                   UBool flush) {
    uint32_t value = stage3bValue(cx, firstCP);
    if (value == 0) {
        return 0;
    }
    uint32_t matchValue = 0;
    int32_t matchLength = 0;
    // The code point maps directly and starts no longer sequence, so there is nothing to search.
    // The length 2 stands for zero further units.
    if (value >= UCNV_EXT_TO_U_MIN_CODE_POINT) {
        if (!fromUUsable(value, useFallback, firstCP)) {
            return 0;
        }
        matchValue = value;
        matchLength = 2;
    } else {
        const UChar *units = extArray<UChar>(cx, UCNV_EXT_FROM_U_UCHARS_INDEX);
        const uint32_t *values = extArray<uint32_t>(cx, UCNV_EXT_FROM_U_VALUES_INDEX);
        uint32_t index = value;
        int32_t i = 0, j = 0;
        for (;;) {
            int32_t n = units[index];
            value = values[index];
            // The result for the units read so far, kept in case no longer sequence matches. In
            // the first section it belongs to firstCP alone.
            if (value != 0 && fromUUsable(value, useFallback, firstCP)) {
                matchValue = value;
                matchLength = 2 + i + j;
            }
            UChar c;
            if (i < preLength) {
                c = pre[i++];
            } else if (j < srcLength) {
                c = src[j++];
            } else {
                if (flush || i + j > UCNV_EXT_MAX_UCHARS) {
                    break;
                }
                // The offset of 2 keeps partial results apart from 0 and 1. With one unit read
                // after firstCP this returns -3, and with none it returns -2.
                return -(2 + i + j);
            }
            const UChar *entries = units + index + 1;
            int32_t start = 0, limit = n;
            while (limit - start > 4) {
                int32_t mid = (start + limit) / 2;
                if (c < entries[mid]) {
                    limit = mid;
                } else {
                    start = mid;
                }
            }
            while (start < limit && c > entries[start]) {
                ++start;
            }
            // Unlike the toUnicode sections there is no direct indexing here, so the unit must be
            // compared, and an empty section fails on the first test.
            if (start >= limit || entries[start] != c) {
                break;
            }
            // The result sits in the parallel array at the same position as the unit. Without
            // length bits it is the next section, otherwise the end of the sequence.
            value = values[index + 1 + start];
            if ((value >> UCNV_EXT_FROM_U_LENGTH_SHIFT) == 0) {
                index = value;
                continue;
            }
            if (fromUUsable(value, useFallback, firstCP)) {
                matchValue = value;
                matchLength = 2 + i + j;
            }
            break;
        }
    }
    if (matchLength == 0) {
        return 0;
    }
    // This value is an instruction to use the single-byte substitution, not bytes to write. It is
    // reported as 1 and *pValue stays unset.
    if (matchValue == UCNV_EXT_FROM_U_SUBCHAR1) {
        return 1;
    }
    *pValue = matchValue;
    return matchLength;
}

void writeFromU(UConverter *cnv, const int32_t *cx, uint32_t value, char **target,
                const char *targetLimit, int32_t **offsets, int32_t srcIndex,
                UErrorCode *pErrorCode) {
    // The first byte is left free so that a shift byte can be put in front of the result without
    // moving it.
    char buffer[1 + 32];
    int32_t length = UCNV_EXT_FROM_U_GET_LENGTH(value);
    uint32_t data = UCNV_EXT_FROM_U_GET_DATA(value);
    char *p = buffer + 1;
    if (length <= 3) {
        // The bytes are packed with the last one lowest, so they are unpacked from the end. A
        // length of 3 with data 0x8EA1B2 gives 8E, A1, B2.
        for (int32_t i = length - 1; i >= 0; --i) {
            p[i] = (char)data;
            data >>= 8;
        }
    } else {
        memcpy(p, extArray<char>(cx, UCNV_EXT_FROM_U_BYTES_INDEX) + data, (size_t)length);
    }
    if (cnv->sharedData->mbcs->outputType == MBCS_OUTPUT_2_SISO) {
        // A status of 0 is the initial state and counts as single-byte mode, so text that starts
        // with single bytes gets no shift.
        uint32_t mode = cnv->fromUnicodeStatus == 0 ? 1 : cnv->fromUnicodeStatus;
        // A shift is written only when the mode changes: 0x0F before a single byte in double-byte
        // mode, 0x0E before a longer result in single-byte mode. A two-byte result after ASCII
        // thus goes out as three bytes, and the status records the new mode for the next
        // character.
        if (length == 1 && mode == 2) {
            *--p = 0x0f;
            ++length;
            cnv->fromUnicodeStatus = 1;
        } else if (length >= 2 && mode == 1) {
            *--p = 0x0e;
            ++length;
            cnv->fromUnicodeStatus = 2;
        }
    }
    ucnv_fromUWriteBytes(cnv, p, length, target, targetLimit, offsets, srcIndex, pErrorCode);
}

// ---------------------------------------------------------------------------
// The Unicode set.

struct SetWalk {
    // The conditions of one set enumeration, fixed for the whole walk, so that the recursion
    // passes along just the current string and section.
    const int32_t *cx;
    const USetAdder *sa;
    bool roundTripOnly;
    int32_t minLength;
    int32_t filter;

    bool qualifies(uint32_t value) const {
        if ((value & UCNV_EXT_FROM_U_RESERVED_MASK) != 0 ||
            (roundTripOnly && (value & UCNV_EXT_FROM_U_ROUNDTRIP_FLAG) == 0)) {
            return false;
        }
        int32_t length = UCNV_EXT_FROM_U_GET_LENGTH(value);
        // A result of more than three bytes is stored as an index, so its bytes cannot be compared
        // with a filter's ranges. It qualifies only where no range matters: without a filter, or
        // with the double-byte one.
        return length >= minLength && value != UCNV_EXT_FROM_U_SUBCHAR1 &&
               (length > 3 ? filter == UCNV_SET_FILTER_NONE ||
                                 filter == UCNV_SET_FILTER_DBCS_ONLY
                           : ucnv_extPassesFilter(filter, UCNV_EXT_FROM_U_GET_DATA(value),
                                                  length));
    }

    // Adds the strings of the section at index; s holds sLength units. The
    // section graph was checked to be finite and at most 19 units deep.
    void strings(UChar32 firstCP, UChar *s, int32_t sLength, int32_t firstLength,
                 uint32_t index) const {
        const UChar *units = extArray<UChar>(cx, UCNV_EXT_FROM_U_UCHARS_INDEX);
        const uint32_t *values = extArray<uint32_t>(cx, UCNV_EXT_FROM_U_VALUES_INDEX);
        if (qualifies(values[index])) {
            // At the starting length no further unit was added, so the section's own result
            // belongs to the code point alone and is added as such, not as a string.
            if (sLength == firstLength) {
                sa->add(sa->set, firstCP);
            } else {
                sa->addString(sa->set, s, sLength);
            }
        }
        // Keeps the writes below inside the caller's buffer, which has room for the first code
        // point plus UCNV_EXT_MAX_UCHARS units and one more.
        if (sLength >= firstLength + UCNV_EXT_MAX_UCHARS) {
            return;
        }
        int32_t n = units[index];
        for (int32_t k = 1; k <= n; ++k) {
            // All siblings share this position. Deeper calls write only behind it, so the prefix
            // in s is intact when the loop moves on to the next entry.
            s[sLength] = units[index + k];
            uint32_t value = values[index + k];
            if ((value >> UCNV_EXT_FROM_U_LENGTH_SHIFT) == 0) {
                strings(firstCP, s, sLength + 1, firstLength, value);
            } else if (qualifies(value)) {
                sa->addString(sa->set, s, sLength + 1);
            }
        }
    }
};

}  // namespace

// The value holds the result bytes with the last one lowest, so range tests on it are tests on the
// lead and trail bytes. An unlisted filter accepts everything.
bool ucnv_extPassesFilter(int32_t filter, uint32_t value, int32_t length) {
    switch (filter) {
    case UCNV_SET_FILTER_DBCS_ONLY:
        return length >= 2;
    case UCNV_SET_FILTER_2022_CN:
        return length == 3 && ((value >> 16) == 0x81 || (value >> 16) == 0x82);
    case UCNV_SET_FILTER_SJIS:
        return length == 2 && 0x8140 <= value && value <= 0xeffc;
    case UCNV_SET_FILTER_GR94DBCS:
        // The unsigned subtraction tests both ends at once. 0xFE - 0xA1 is 0x5D and passes, while
        // 0xA0 wraps to 0xFF and fails, so each byte must be 0xA1 to 0xFE.
        return length == 2 && (uint8_t)((value >> 8) - 0xa1) <= 0x5d &&
               (uint8_t)(value - 0xa1) <= 0x5d;
    case UCNV_SET_FILTER_HZ:
        // Like the test above, except that the lead byte ends at 0xFD.
        return length == 2 && (uint8_t)((value >> 8) - 0xa1) <= 0x5c &&
               (uint8_t)(value - 0xa1) <= 0x5d;
    default:
        return true;
    }
}

// Must succeed before a table is used, because the matching functions index its arrays without
// range checks. The header is tested first, then the place of each array, then the contents, each
// step reading only what the previous one has covered.
bool ucnv_extValidate(const int32_t *cx, int32_t available) {
    if (available < UCNV_EXT_INDEXES_MIN_LENGTH * 4) {
        return false;
    }
    int32_t count = cx[UCNV_EXT_INDEXES_LENGTH];
    int32_t size = cx[UCNV_EXT_SIZE];
    // The count is compared with available / 4 before it is multiplied, so count * 4 cannot
    // overflow.
    if (count < UCNV_EXT_INDEXES_MIN_LENGTH || count > available / 4 || size < count * 4 ||
        size > available) {
        return false;
    }
    // The two section arrays of the fromUnicode side are checked against one shared length. Stage
    // 1 has no array of its own, so only its sign is tested here and checkFromU compares it with
    // stage 12.
    if (!arrayFits(cx, UCNV_EXT_TO_U_INDEX, UCNV_EXT_TO_U_LENGTH, 4, size) ||
        !arrayFits(cx, UCNV_EXT_TO_U_UCHARS_INDEX, UCNV_EXT_TO_U_UCHARS_LENGTH, 2, size) ||
        !arrayFits(cx, UCNV_EXT_FROM_U_UCHARS_INDEX, UCNV_EXT_FROM_U_LENGTH, 2, size) ||
        !arrayFits(cx, UCNV_EXT_FROM_U_VALUES_INDEX, UCNV_EXT_FROM_U_LENGTH, 4, size) ||
        !arrayFits(cx, UCNV_EXT_FROM_U_BYTES_INDEX, UCNV_EXT_FROM_U_BYTES_LENGTH, 1, size) ||
        !arrayFits(cx, UCNV_EXT_FROM_U_STAGE_12_INDEX, UCNV_EXT_FROM_U_STAGE_12_LENGTH, 2, size) ||
        !arrayFits(cx, UCNV_EXT_FROM_U_STAGE_3_INDEX, UCNV_EXT_FROM_U_STAGE_3_LENGTH, 2, size) ||
        !arrayFits(cx, UCNV_EXT_FROM_U_STAGE_3B_INDEX, UCNV_EXT_FROM_U_STAGE_3B_LENGTH, 4, size) ||
        cx[UCNV_EXT_FROM_U_STAGE_1_LENGTH] < 0) {
        return false;
    }
    return checkToU(cx) && checkFromU(cx);
}

U_CAPI UBool U_EXPORT2 ucnv_extInitialMatchToU(UConverter *cnv, const int32_t *cx,
                                               int32_t firstLength, const char **src,
                                               const char *srcLimit, UChar **target,
                                               const UChar *targetLimit, int32_t **offsets,
                                               int32_t srcIndex, UBool flush,
                                               UErrorCode *pErrorCode) {
    // The caller has already read firstLength bytes into toUBytes. They are matched first,
    // followed by the bytes at *src.
    uint32_t value = 0;
    int32_t match = matchToU(cx, sisoState(cnv, true), (const char *)cnv->toUBytes, firstLength,
                             *src, (int32_t)(srcLimit - *src), &value, flush);
    // A match shorter than the bytes already read is not accepted. Otherwise the source moves by
    // the additional bytes only: with firstLength 2 and a match of 4, by two.
    if (match >= firstLength && match > 0) {
        *src += match - firstLength;
        writeToU(cnv, cx, value, target, targetLimit, offsets, srcIndex, pErrorCode);
        return TRUE;
    }
    if (match < 0) {
        // The bytes read so far move into the converter, so the next buffer can continue the
        // match. The first length is kept because, if no match comes about, just those bytes are
        // reported as the error.
        int32_t rest = -match - firstLength;
        memcpy(cnv->toUMatchBytes, cnv->toUBytes, (size_t)firstLength);
        memcpy(cnv->toUMatchBytes + firstLength, *src, (size_t)rest);
        *src += rest;
        cnv->toUMatchFirstLength = (int8_t)firstLength;
        cnv->toUMatchLength = (int8_t)-match;
        return TRUE;
    }
    return FALSE;
}

U_CAPI void U_EXPORT2 ucnv_extContinueMatchToU(UConverter *cnv, UConverterToUArgs *pArgs,
                                               int32_t srcIndex, UErrorCode *pErrorCode) {
    const int32_t *cx = cnv->sharedData->mbcs->extIndexes;
    uint32_t value = 0;
    // Here toUMatchLength is positive and counts held bytes. Below it may become negative, which
    // marks held bytes that were not used and have to be converted again ahead of the source.
    int32_t held = cnv->toUMatchLength;
    int32_t match = matchToU(cx, sisoState(cnv, true), cnv->toUMatchBytes, held, pArgs->source,
                             (int32_t)(pArgs->sourceLimit - pArgs->source), &value, pArgs->flush);
    if (match > 0) {
        if (match >= held) {
            pArgs->source += match - held;
            cnv->toUMatchLength = 0;
        } else {
            // The longest match ended inside the held bytes. With 5 held and a match of 3, the
            // last two move to the front and the length becomes -2; the source does not move.
            int32_t rest = held - match;
            memmove(cnv->toUMatchBytes, cnv->toUMatchBytes + match, (size_t)rest);
            cnv->toUMatchLength = (int8_t)-rest;
        }
        writeToU(cnv, cx, value, &pArgs->target, pArgs->targetLimit, &pArgs->offsets, srcIndex,
                 pErrorCode);
    } else if (match < 0) {
        // Still undecided: the new bytes are appended to the held ones. All held bytes were read
        // again, so the difference is what came from the source.
        int32_t added = -match - held;
        memcpy(cnv->toUMatchBytes + held, pArgs->source, (size_t)added);
        pArgs->source += added;
        cnv->toUMatchLength = (int8_t)-match;
    } else {
        // No match after all. The first character's bytes become the invalid sequence for the
        // callback, and the remaining held bytes are kept for another conversion under a negative
        // length, or 0 if there are none.
        int32_t first = cnv->toUMatchFirstLength;
        memcpy(cnv->toUBytes, cnv->toUMatchBytes, (size_t)first);
        cnv->toULength = (int8_t)first;
        int32_t rest = held - first;
        if (rest > 0) {
            memmove(cnv->toUMatchBytes, cnv->toUMatchBytes + first, (size_t)rest);
        }
        cnv->toUMatchLength = (int8_t)-rest;
        *pErrorCode = U_INVALID_CHAR_FOUND;
    }
}

// Looks up one complete character without a converter, so no shift mode applies and nothing can be
// held. The match must use every byte and give a single code point; a string result counts as
// unassigned, 0xfffe, and empty input returns 0xffff.
U_CAPI UChar32 U_EXPORT2 ucnv_extSimpleMatchToU(const int32_t *cx, const char *source,
                                                int32_t length, UBool) {
    if (length <= 0) {
        return 0xffff;
    }
    uint32_t value = 0;
    int32_t match = matchToU(cx, -1, source, length, nullptr, 0, &value, TRUE);
    if (match == length && value >= UCNV_EXT_TO_U_MIN_CODE_POINT &&
        value <= UCNV_EXT_TO_U_MAX_CODE_POINT) {
        return (UChar32)(value - UCNV_EXT_TO_U_MIN_CODE_POINT);
    }
    return 0xfffe;
}

U_CAPI UBool U_EXPORT2 ucnv_extInitialMatchFromU(UConverter *cnv, const int32_t *cx,
                                                 UChar32 cp, const UChar **src,
                                                 const UChar *srcLimit, char **target,
                                                 const char *targetLimit, int32_t **offsets,
                                                 int32_t srcIndex, UBool flush,
                                                 UErrorCode *pErrorCode) {
    uint32_t value = 0;
    int32_t match = matchFromU(cx, cp, nullptr, 0, *src, (int32_t)(srcLimit - *src), &value,
                               cnv->useFallback, flush);
    // A single-byte result is refused for a charset with double-byte output only; it then counts
    // as no mapping. The code point itself was consumed by the caller, so the source moves by
    // match - 2 units.
    if (match >= 2 && !(UCNV_EXT_FROM_U_GET_LENGTH(value) == 1 &&
                        cnv->sharedData->mbcs->outputType == MBCS_OUTPUT_DBCS_ONLY)) {
        *src += match - 2;
        writeFromU(cnv, cx, value, target, targetLimit, offsets, srcIndex, pErrorCode);
        return TRUE;
    }
    if (match < 0) {
        int32_t units = -match - 2;
        // If the source ends right after cp, no units are held and the length is 0.
        // fromUMatchFirstCP is then the only sign that a match is pending.
        cnv->fromUMatchFirstCP = cp;
        memcpy(cnv->fromUMatchUChars, *src, (size_t)units * sizeof(UChar));
        *src += units;
        cnv->fromUMatchLength = (int8_t)units;
        return TRUE;
    }
    // Nothing is converted in this case. The flag remains for the substitution that may follow the
    // unassigned error.
    if (match == 1) {
        cnv->useSubstByte1 = TRUE;
    }
    return FALSE;
}

U_CAPI void U_EXPORT2 ucnv_extContinueMatchFromU(UConverter *cnv, UConverterFromUArgs *pArgs,
                                                 int32_t srcIndex, UErrorCode *pErrorCode) {
    const int32_t *cx = cnv->sharedData->mbcs->extIndexes;
    uint32_t value = 0;
    int32_t held = cnv->fromUMatchLength;
    int32_t match = matchFromU(cx, cnv->fromUMatchFirstCP, cnv->fromUMatchUChars, held,
                               pArgs->source, (int32_t)(pArgs->sourceLimit - pArgs->source),
                               &value, cnv->useFallback, pArgs->flush);
    if (match >= 2) {
        // Removes the offset, leaving the units matched after the first code point, which compares
        // directly with the held count.
        match -= 2;
        if (match >= held) {
            pArgs->source += match - held;
            cnv->fromUMatchLength = 0;
        } else {
            // Unused units move to the front and are counted negatively. With 3 units held and one
            // matched, the length becomes -2.
            int32_t rest = held - match;
            memmove(cnv->fromUMatchUChars, cnv->fromUMatchUChars + match,
                    (size_t)rest * sizeof(UChar));
            cnv->fromUMatchLength = (int8_t)-rest;
        }
        // Ends the pending match before the result is written, so the converter's state is
        // complete even if the write reports an error.
        cnv->fromUMatchFirstCP = -1;
        writeFromU(cnv, cx, value, &pArgs->target, pArgs->targetLimit, &pArgs->offsets, srcIndex,
                   pErrorCode);
    } else if (match < 0) {
        int32_t added = -match - 2 - held;
        memcpy(cnv->fromUMatchUChars + held, pArgs->source, (size_t)added * sizeof(UChar));
        pArgs->source += added;
        cnv->fromUMatchLength = (int8_t)(-match - 2);
    } else {
        if (match == 1) {
            cnv->useSubstByte1 = TRUE;
        }
        // The first code point becomes the unassigned character for the callback. The held units
        // were not part of it, so every one of them is kept for another conversion.
        cnv->fromUChar32 = cnv->fromUMatchFirstCP;
        cnv->fromUMatchFirstCP = -1;
        cnv->fromUMatchLength = (int8_t)-held;
        *pErrorCode = U_INVALID_CHAR_FOUND;
    }
}

U_CAPI int32_t U_EXPORT2 ucnv_extSimpleMatchFromU(const int32_t *cx, UChar32 cp,
                                                  uint32_t *pValue, UBool useFallback) {
    uint32_t value = stage3bValue(cx, cp);
    // The code point starts longer sequences, so its own mapping, if there is one, is the result
    // in the first slot of its section.
    if (value != 0 && value < UCNV_EXT_TO_U_MIN_CODE_POINT) {
        value = extArray<uint32_t>(cx, UCNV_EXT_FROM_U_VALUES_INDEX)[value];
    }
    if (value == 0 || value == UCNV_EXT_FROM_U_SUBCHAR1 ||
        !fromUUsable(value, useFallback, cp)) {
        return 0;
    }
    int32_t length = UCNV_EXT_FROM_U_GET_LENGTH(value);
    // The result is returned as a packed number, which holds one to three bytes. Longer results
    // sit in the byte array and are reported as no mapping.
    if (length < 1 || length > 3) {
        return 0;
    }
    *pValue = UCNV_EXT_FROM_U_GET_DATA(value);
    // The sign tells the caller the kind of mapping: 2 is a two-byte round trip, -2 a two-byte
    // fallback.
    return (value & UCNV_EXT_FROM_U_ROUNDTRIP_FLAG) != 0 ? length : -length;
}

U_CAPI void U_EXPORT2 ucnv_extGetUnicodeSet(const UConverterShared *sharedData,
                                            const USetAdder *sa, UConverterUnicodeSet which,
                                            int32_t filter, UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode)) {
        return;
    }
    const int32_t *cx = sharedData->mbcs->extIndexes;
    if (cx == nullptr) {
        return;
    }
    // The minimum length is 3 for the 2022-CN filter, 2 for double-byte output or any other
    // filter, and 1 otherwise, so shorter results drop out before the ranges are compared.
    SetWalk walk{cx, sa, which == UCNV_ROUNDTRIP_SET,
                 filter == UCNV_SET_FILTER_2022_CN ? 3
                 : (sharedData->mbcs->outputType == MBCS_OUTPUT_DBCS_ONLY ||
                    filter != UCNV_SET_FILTER_NONE)
                     ? 2
                     : 1,
                 filter};
    const uint16_t *stage12 = extArray<uint16_t>(cx, UCNV_EXT_FROM_U_STAGE_12_INDEX);
    const uint16_t *stage3 = extArray<uint16_t>(cx, UCNV_EXT_FROM_U_STAGE_3_INDEX);
    const uint32_t *stage3b = extArray<uint32_t>(cx, UCNV_EXT_FROM_U_STAGE_3B_INDEX);
    int32_t stage1Length = cx[UCNV_EXT_FROM_U_STAGE_1_LENGTH];
    for (int32_t st1 = 0; st1 < stage1Length; ++st1) {
        int32_t s2 = stage12[st1];
        if (s2 <= stage1Length) {
            continue;  // the empty first stage 2 block
        }
        for (int32_t st2 = 0; st2 < 64; ++st2) {
            // A zero entry is the empty stage 3 block, so its 16 code points are passed over
            // together.
            int32_t s3 = (int32_t)stage12[s2 + st2] << 2;
            if (s3 == 0) {
                continue;
            }
            // Puts the code point together again from the table positions. Entry 0x13 of stage 1
            // and 0x28 of its block give U+4E80, and the inner loop covers that code point to
            // U+4E8F.
            UChar32 c = (st1 << 10) | (st2 << 4);
            for (int32_t st3 = 0; st3 < 16; ++st3, ++c) {
                uint32_t value = stage3b[stage3[s3 + st3]];
                if (value == 0) {
                    continue;
                }
                if (value < UCNV_EXT_TO_U_MIN_CODE_POINT) {
                    UChar s[2 + UCNV_EXT_MAX_UCHARS + 1];
                    int32_t length = 0;
                    U16_APPEND_UNSAFE(s, length, c);
                    // The length after appending c, one or two units, is passed twice: as the
                    // current length and as the mark by which strings() recognizes the code point
                    // alone.
                    walk.strings(c, s, length, length, value);
                } else if (walk.qualifies(value)) {
                    sa->add(sa->set, c);
                }
            }
        }
    }
}
