// The table-driven charset: loading and checking "cnv" items (with their
// fast index), the toUnicode state machine, the fromUnicode trie with its
// output types, fallbacks, SI/SO shifts, the GB 18030 four-byte ranges, the
// swapped LF/NL variant, one character at a time, substitution, lead bytes
// and the Unicode sets. Tables built at load let the loops without offsets
// convert one- and two-byte characters with one lookup each.
#include <string.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "vok/ucnv.h"
#include "vok/udata.h"
#include "vok/utf16.h"

#include "conversion/ucnv_bld.h"
#include "conversion/ucnv_cnv.h"
#include "conversion/ucnv_ext.h"
#include "conversion/ucnv_u8.h"
#include "conversion/ucnvmbcs.h"
#include "data/udatamem.h"
#include "foundation/cmemory.h"
#include "foundation/umutex.h"
#include "strings/utf_blocks.h"

// Checks a charset's binary tables, keeps pointers into them and converts text with them in both
// directions. createShared checks the static header, loadTables checks and completes the tables,
// and MBCSOpen sets one converter's options. Bytes walk a state table whose transitions add up an
// offset into an array of code units; code points walk three trie stages to a byte value. The main
// loops give plain stretches to fast helpers, which stop at whatever they cannot settle; then come
// the extension table, GB 18030 arithmetic and an error. Unfinished characters and shift modes
// wait in the converter, because the tables are shared.
U_NAMESPACE_USE

namespace {

// One mutex for all tables. It guards the three swapLFNL pointers of a shared table: makeSwapLFNL
// publishes them under it and MBCSOpen tests for them under it.
UMTX gSwapMutex = nullptr;

// The second test has no upper bound, so everything from U+F0000 up counts as private use, planes
// 15 and 16 together.
inline bool isPrivateUse(UChar32 c) {
    return (0xe000 <= c && c <= 0xf8ff) || 0xf0000 <= c;
}

// Private-use code points take their fallback mappings even when the converter has fallbacks
// switched off. Lookups that serve a conversion should go through this rather than read
// useFallback alone, or such characters would come out as unmapped.
inline bool fromUUsesFallback(const UConverter *cnv, UChar32 c) {
    return cnv->useFallback || isPrivateUse(c);
}

// ---------------------------------------------------------------------------
// GB 18030 four-byte ranges: Unicode first, last, linear first, linear last.

const uint32_t gb18030Ranges[14][4] = {
    {0x10000, 0x10FFFF, 0x1CA0FA, 0x2CA0F9}, {0x9FA6, 0xD7FF, 0x1A0915, 0x1A416E},
    {0x0452, 0x1E3E, 0x19C1E6, 0x19DBD2},    {0x1E40, 0x200F, 0x19DBD4, 0x19DDA3},
    {0xE865, 0xF92B, 0x1A41C0, 0x1A5286},    {0x2643, 0x2E80, 0x19E2B5, 0x19EAF2},
    {0xFA2A, 0xFE2F, 0x1A5370, 0x1A5775},    {0x3CE1, 0x4055, 0x19F81C, 0x19FB90},
    {0x361B, 0x3917, 0x19F15F, 0x19F45B},    {0x49B8, 0x4C76, 0x1A04DB, 0x1A0799},
    {0x4160, 0x4336, 0x19FC99, 0x19FE6F},    {0x478E, 0x4946, 0x1A02BC, 0x1A0474},
    {0x44D7, 0x464B, 0x1A000B, 0x1A017F},    {0xFFE6, 0xFFFF, 0x1A5894, 0x1A58AD},
};

// linearGB of the bytes 81 30 81 30, the lowest four-byte code: ((129 * 10 + 48) * 126 + 129) * 10
// + 48 = 1687218. gb18030FromU subtracts it so that the digits it splits off start from zero.
constexpr uint32_t kLinear81308130 = 1687218;

// Numbers four-byte codes consecutively: the second and fourth bytes have 10 values each (30 to
// 39) and the third has 126 (81 to FE). The byte biases are not removed and the bytes are not
// range-checked, so different quadruples outside those ranges could share a number. Both callers
// pass sequences that the state table has already accepted as four bytes long.
inline uint32_t linearGB(const uint8_t *b) {
    return (((uint32_t)b[0] * 10 + b[1]) * 126 + b[2]) * 10 + b[3];
}

// The code point of four GB 18030 bytes in one of the ranges, or -1.
UChar32 gb18030ToU(const uint8_t *b) {
    uint32_t linear = linearGB(b);
    // A plain scan is enough for 14 rows. The ranges do not overlap, so their order affects speed
    // but not the result.
    for (const uint32_t *range : gb18030Ranges) {
        if (range[2] <= linear && linear <= range[3]) {
            // Within a range both sides advance in step. For example 90 30 81 30 has the linear
            // value 0x1CA0FA, the start of the first range, and so gives U+10000; the next code,
            // 90 30 81 31, gives U+10001.
            return (UChar32)(range[0] + (linear - range[2]));
        }
    }
    return -1;
}

// Four GB 18030 bytes for a code point in one of the ranges; false otherwise.
bool gb18030FromU(UChar32 c, char bytes[4]) {
    for (const uint32_t *range : gb18030Ranges) {
        if (range[0] <= (uint32_t)c && (uint32_t)c <= range[1]) {
            // Undoes linearGB digit by digit from the last byte. For U+10000, n is 1876218 -
            // 1687218 = 189000: remainder 0 gives 30, then 18900 % 126 = 0 gives 81, then 150 % 10
            // = 0 gives 30, and the remaining 15 gives 0x81 + 15 = 0x90, so the bytes are 90 30 81
            // 30.
            uint32_t n = range[2] + ((uint32_t)c - range[0]) - kLinear81308130;
            bytes[3] = (char)(0x30 + n % 10);
            n /= 10;
            bytes[2] = (char)(0x81 + n % 126);
            n /= 126;
            bytes[1] = (char)(0x30 + n % 10);
            bytes[0] = (char)(0x81 + n / 10);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Reading and checking the tables.

uint32_t readU32(const uint8_t *p) {
    // Copied with memcpy so that p needs no alignment. The word is in the machine's own byte
    // order, which isCnvAcceptable demands of the data.
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

// Bytes of one stage 3 entry for an output type, 0 for an unknown type.
int32_t stage3Width(uint8_t outputType) {
    switch (outputType) {
    case MBCS_OUTPUT_1:
    case MBCS_OUTPUT_2:
    case MBCS_OUTPUT_3_EUC:
    case MBCS_OUTPUT_2_SISO:
    case MBCS_OUTPUT_DBCS_ONLY:
        return 2;
    case MBCS_OUTPUT_3:
    case MBCS_OUTPUT_4_EUC:
        return 3;
    case MBCS_OUTPUT_4:
        return 4;
    default:
        return 0;
    }
}

// The highest code unit index a byte sequence from state can reach, with
// cycles of transitions rejected. maxIndex[s] < 0: not yet computed;
// visiting[s]: on the current path.
bool maxUnitIndex(const int32_t (*stateTable)[256], int32_t countStates, int32_t state,
                  int64_t *maxIndex, int32_t *depth, bool *visiting) {
    if (maxIndex[state] >= 0) {
        return true;
    }
    if (visiting[state]) {
        return false;
    }
    visiting[state] = true;
    int64_t highest = 0;
    int32_t deepest = 1;
    for (int32_t b = 0; b < 256; ++b) {
        int32_t entry = stateTable[state][b];
        int32_t next = (int32_t)MBCS_ENTRY_STATE(entry);
        // The next state is checked for final entries as well as transitions, since the converters
        // index the state table with either kind without checking it again.
        if (next >= countStates) {
            return false;
        }
        int64_t reach = 0;
        if (MBCS_ENTRY_IS_TRANSITION(entry)) {
            if (!maxUnitIndex(stateTable, countStates, next, maxIndex, depth, visiting)) {
                return false;
            }
            // Offsets add up along a path, so the reach of a transition is its own offset plus the
            // furthest reach of the state it leads to. The sum is kept in 64 bits so that it
            // cannot wrap past the later comparison with the array size.
            reach = MBCS_ENTRY_TRANSITION_OFFSET(entry) + maxIndex[next];
            if (depth[next] + 1 > deepest) {
                deepest = depth[next] + 1;
            }
        } else {
            uint32_t action = MBCS_ENTRY_FINAL_ACTION(entry);
            if (action == MBCS_STATE_VALID_16) {
                // One past the index that is read, so that a state without code units can be 0. A
                // final value of 5 gives 6 here; a pair entry also reads the unit after its index,
                // so the same value gives 7.
                reach = MBCS_ENTRY_FINAL_VALUE_16(entry) + 1;
            } else if (action == MBCS_STATE_VALID_16_PAIR) {
                reach = MBCS_ENTRY_FINAL_VALUE(entry) + 2;
            }
        }
        if (reach > highest) {
            highest = reach;
        }
    }
    visiting[state] = false;
    maxIndex[state] = highest;
    depth[state] = deepest;
    return true;
}

// Every next state exists, no transitions loop, no byte sequence is longer
// than four bytes, and every code unit index that a byte sequence from any
// state can form lies inside the array.
bool checkStateTable(const int32_t (*stateTable)[256], int32_t countStates,
                     uint32_t countCodeUnits) {
    // Only maxIndex and visiting need starting values: an element of depth is read only once the
    // walk has filled in maxIndex for the same state.
    int64_t maxIndex[MBCS_MAX_STATE_COUNT];
    int32_t depth[MBCS_MAX_STATE_COUNT];
    bool visiting[MBCS_MAX_STATE_COUNT] = {};
    for (int32_t s = 0; s < countStates; ++s) {
        maxIndex[s] = -1;
    }
    // The check starts from each state and not just state 0, because a shift can leave the
    // converter in another state between characters, and the next character then begins there.
    for (int32_t s = 0; s < countStates; ++s) {
        // maxIndex is one past the highest index read, so a value equal to countCodeUnits still
        // fits. The limit of four bytes is what lets the conversion loops store a character's
        // bytes without checking the count.
        if (!maxUnitIndex(stateTable, countStates, s, maxIndex, depth, visiting) ||
            maxIndex[s] > (int64_t)countCodeUnits || depth[s] > 4) {
            return false;
        }
    }
    return true;
}

// Stage 1 entries point inside the stage 2 area and stage 2 entries inside
// stage 3. stage12Units is the size of the stage 1 + stage 2 area in units
// of the stage 2 entries; stage3Entries the number of stage 3 entries.
bool checkStages(const UConverterMBCSTable *t, uint32_t stage1Length, uint32_t stage12Units,
                 uint32_t stage3Entries) {
    const uint16_t *stage1 = t->fromUnicodeStages;
    // Stage 1 and stage 2 lie in one block and stage 1 entries count from its start in stage 2
    // units. Stage 1 always holds 16-bit entries, while stage 2 has 16-bit entries for single-byte
    // tables and 32-bit ones otherwise, so 0x440 stage 1 entries end at unit 0x440 or at unit
    // 0x220.
    uint32_t stage2Start = t->outputType == MBCS_OUTPUT_1 ? stage1Length : stage1Length / 2;
    for (uint32_t i = 0; i < stage1Length; ++i) {
        uint32_t s2 = stage1[i];
        // One stage 1 entry covers 1024 code points through 64 stage 2 entries of 16 code points,
        // so the whole run of 64 must fit.
        if (s2 < stage2Start || s2 + 64 > stage12Units) {
            return false;
        }
    }
    for (uint32_t i = stage2Start; i < stage12Units; ++i) {
        uint32_t start;
        // A single-byte stage 2 entry is itself a stage 3 index. In other tables the low 16 bits
        // are a block number to be multiplied by 16, and the high 16 bits are round-trip flags
        // that must be masked off first.
        if (t->outputType == MBCS_OUTPUT_1) {
            start = stage1[i];
        } else {
            start = (((const uint32_t *)stage1)[i] & 0xffff) * 16;
        }
        if (start + 16 > stage3Entries) {
            return false;
        }
    }
    return true;
}

// Offsets must rise strictly because findToUFallback searches the list by halving. An equal or
// smaller offset after a larger one would make entries unreachable, so it rejects the table.
bool checkFallbacks(const MBCSToUFallback *fallbacks, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        if ((uint32_t)fallbacks[i].codePoint > 0x10ffff ||
            (i > 0 && fallbacks[i - 1].offset >= fallbacks[i].offset)) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// fromUnicode lookups.

inline const uint8_t *fromUBytes(const UConverter *cnv, const UConverterMBCSTable *t) {
    // The swapped results replace the normal ones only for a converter that still has the option
    // set and a table whose swapped copy exists. Stage 1 and stage 2 are the same for both, so
    // only the stage 3 pointer changes.
    return (cnv != nullptr && (cnv->options & UCNV_OPTION_SWAP_LFNL) != 0 &&
            t->swapLFNLFromUnicodeBytes != nullptr)
               ? t->swapLFNLFromUnicodeBytes
               : t->fromUnicodeBytes;
}

// For U+20AC the stage 1 index is 0x20AC >> 10 = 8 and the position within the stage 2 block is
// (0x20AC >> 4) & 0x3f = 0x0A; the caller adds the last digit, 0xC, at stage 3. The caller must
// keep c within the range that stage 1 covers.
inline uint32_t stage2Index(const uint16_t *stages, UChar32 c) {
    return (uint32_t)stages[c >> 10] + (((uint32_t)c >> 4) & 0x3f);
}

// The stage 3 entry at index of a table other than single-byte.
inline uint32_t stage3At(const UConverterMBCSTable *t, const uint8_t *bytes, uint32_t index) {
    switch (t->outputType) {
    case MBCS_OUTPUT_3:
    case MBCS_OUTPUT_4_EUC: {
        // Three-byte entries are stored first byte first whatever the machine, and are assembled
        // by hand. The two- and four-byte entries are machine words and are copied as they are.
        const uint8_t *p = bytes + index * 3;
        return ((uint32_t)p[0] << 16) | ((uint32_t)p[1] << 8) | p[2];
    }
    case MBCS_OUTPUT_4: {
        uint32_t value;
        memcpy(&value, bytes + index * 4, 4);
        return value;
    }
    default: {
        uint16_t v;
        memcpy(&v, bytes + index * 2, 2);
        return v;
    }
    }
}

// The stage 3 value of c and whether it is used, for a table other than
// single-byte.
uint32_t stage3Value(const UConverterMBCSTable *t, const uint8_t *bytes, UChar32 c,
                     bool useFallback, bool *used) {
    // The upper half of the stage 2 entry has one round-trip flag per code point: for U+20AC it is
    // bit 16 + 12 = 28. The flag is what makes a stored 0 valid, for instance for U+0000 mapped to
    // the byte 00; without the flag a 0 means that there is no mapping, and any other value is a
    // fallback.
    uint32_t st2 = ((const uint32_t *)t->fromUnicodeStages)[stage2Index(t->fromUnicodeStages, c)];
    uint32_t value = stage3At(t, bytes, (st2 & 0xffff) * 16 + (c & 0xf));
    *used = (st2 & ((uint32_t)1 << (16 + (c & 0xf)))) != 0 || (useFallback && value != 0);
    return value;
}

// The bytes of c from the base table: the length (0 = unmapped), the bytes
// right-aligned in *pValue. SI/SO and double-byte-only rules apply to types
// 12 and 0xDB; EUC values are expanded to their 8E/8F forms.
int32_t fromUBase(const UConverterMBCSTable *t, const uint8_t *bytes, UChar32 c,
                  bool useFallback, uint32_t *pValue) {
    // Bit 0 of unicodeMask tells that the table covers supplementary code points. Without it stage
    // 1 has just 0x40 entries, and c >> 10 would run past them.
    if (c > 0xffff && (t->unicodeMask & 1) == 0) {
        return 0;
    }
    if (t->outputType == MBCS_OUTPUT_1) {
        // A single-byte entry keeps the output byte in its low 8 bits and the kind of mapping
        // above them. From 0xc00 up it is used in any case, and from 0x800 up only with fallbacks:
        // 0xf25 gives the byte 25, while 0x825 gives it only when fallbacks are on.
        uint32_t index = t->fromUnicodeStages[stage2Index(t->fromUnicodeStages, c)] + (c & 0xf);
        uint16_t v;
        memcpy(&v, bytes + index * 2, 2);
        if (v >= 0xc00 || (useFallback && v >= 0x800)) {
            *pValue = v & 0xff;
            return 1;
        }
        return 0;
    }
    bool used;
    uint32_t value = stage3Value(t, bytes, c, useFallback, &used);
    if (!used) {
        return 0;
    }
    switch (t->outputType) {
    case MBCS_OUTPUT_2:
    case MBCS_OUTPUT_2_SISO:
        *pValue = value;
        // The stored value does not record its length, so the length is taken from the size of the
        // number. A two-byte sequence that begins with 00 can therefore not be expressed here.
        return value <= 0xff ? 1 : 2;
    case MBCS_OUTPUT_DBCS_ONLY:
        *pValue = value;
        // A one-byte result counts as unmapped here, because a converter restricted to double
        // bytes must never write a single one.
        return value <= 0xff ? 0 : 2;
    case MBCS_OUTPUT_3:
    case MBCS_OUTPUT_4:
        *pValue = value;
        return value <= 0xff ? 1 : value <= 0xffff ? 2 : value <= 0xffffff ? 3 : 4;
    case MBCS_OUTPUT_3_EUC:
        if (value <= 0xff) {
            *pValue = value;
            return 1;
        }
        // The cleared high bit tells which prefix was folded away. A stored 0x21A2 has bit 15
        // clear and expands to 8E A1 A2; a stored 0xA122 has bit 7 clear and expands to 8F A1 A2;
        // with both bits set the value is a plain two-byte code. Walker::fold is the inverse and
        // must change together with this.
        if ((value & 0x8000) == 0) {
            *pValue = 0x8e8000 | value;
            return 3;
        }
        if ((value & 0x80) == 0) {
            *pValue = 0x8f0080 | value;
            return 3;
        }
        *pValue = value;
        return 2;
    case MBCS_OUTPUT_4_EUC:
        if (value <= 0xff) {
            *pValue = value;
            return 1;
        }
        if (value <= 0xffff) {
            *pValue = value;
            return 2;
        }
        // The same folding one byte wider: a cleared bit 23 stands for the prefix 8E and a cleared
        // bit 15 for 8F. For example 0x21A1A1 expands to 8E A1 A1 A1.
        if ((value & 0x800000) == 0) {
            *pValue = 0x8e800000 | value;
            return 4;
        }
        if ((value & 0x8000) == 0) {
            *pValue = 0x8f008000 | value;
            return 4;
        }
        *pValue = value;
        return 3;
    default:
        return 0;
    }
}

// Writes the low bytes of the value with the most significant first, as the byte sequences are
// defined, whatever the machine's byte order.
void valueToBytes(uint32_t value, int32_t length, char *out) {
    for (int32_t i = length - 1; i >= 0; --i) {
        out[i] = (char)value;
        value >>= 8;
    }
}

// ---------------------------------------------------------------------------
// The SI/SO shift bytes by option.

struct ShiftBytes {
    // Only the first length bytes of each array are meaningful. The 0 after a one-byte shift is
    // filler and is not written out.
    char si[2], so[2];
    int32_t length;
};

// The option bits are tested in a fixed order and the first match wins. MBCSOpen sets at most one
// of the three from the name; without any of them the usual 0F and 0E apply.
ShiftBytes shiftBytes(uint32_t options) {
    if (options & UCNV_OPTION_KEIS) {
        return {{0x0a, 0x41}, {0x0a, 0x42}, 2};
    }
    if (options & UCNV_OPTION_JEF) {
        return {{0x29, 0}, {0x28, 0}, 1};
    }
    if (options & UCNV_OPTION_JIPS) {
        return {{0x1a, 0x71}, {0x1a, 0x70}, 2};
    }
    return {{0x0f, 0}, {0x0e, 0}, 1};
}

// ---------------------------------------------------------------------------
// Load.

// Rebuilds the stage 2 entries of the fast range (left out of a table
// without fromUnicode results) from the fast index, without round-trip flags.
void expandFastIndex(UConverterMBCSTable *t, uint32_t stage1Length, uint32_t stage12Units) {
    // Casting const away is possible because this runs only after loadTables has pointed
    // fromUnicodeStages at its own allocated block; in the normal case the stages are part of the
    // loaded data and must not be written.
    uint32_t *stage2 = (uint32_t *)const_cast<uint16_t *>(t->fromUnicodeStages);
    // c is a 32-bit value, so the loop also ends when maxFastUChar is 0xffff, where a 16-bit
    // counter would wrap.
    for (UChar32 c = 0; c <= t->maxFastUChar; c += 16) {
        uint32_t s2 = t->fromUnicodeStages[c >> 10];
        if (s2 < stage1Length / 2 || s2 + 64 > stage12Units) {
            continue;  // rejected by the stage check
        }
        // The fast index holds one block number per 64 code points, and the four blocks of 16
        // below it follow each other. For U+0120 that is mbcsIndex[4] + 2. The flag half of the
        // entry becomes 0, and rebuildStage3 sets the flags later as it finds the mappings.
        stage2[s2 + ((c >> 4) & 0x3f)] = (uint32_t)t->mbcsIndex[c >> 6] + ((c >> 4) & 3);
    }
}

void MBCSUnload(UConverterShared *shared);
void rebuildStage3(UConverterMBCSTable *t);
bool buildFastTables(UConverterMBCSTable *t);

// Single-byte and two-byte tables also convert from UTF-8 directly.
void selectImpl(UConverterShared *shared) {
    uint8_t type = shared->mbcs->outputType;
    if (type == MBCS_OUTPUT_1) {
        shared->impl = &_SBCSUTF8Impl;
    } else if (type == MBCS_OUTPUT_2) {
        shared->impl = &_DBCSUTF8Impl;
    }
}

// The checks and the in-memory record for the tables after the static data
// header (raw, available bytes).
void loadTables(UConverterShared *shared, UConverterLoadRequest *pArgs, const uint8_t *raw,
                int32_t available, UErrorCode *pErrorCode) {
    UConverterMBCSTable *t = shared->mbcs;
    const UConverterStaticInfo *staticData = shared->staticData;
    if (available < 32) {
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return;
    }
    MBCSHeader h = {};
    memcpy(h.version, raw, 4);
    uint32_t *words[] = {&h.countStates,      &h.countToUFallbacks, &h.offsetToUCodeUnits,
                         &h.offsetFromUTable, &h.offsetFromUBytes,  &h.flags,
                         &h.fromUBytesLength, &h.options,           &h.fullStage2Length};
    uint32_t headerLength;
    bool noFromU = false;
    if (h.version[0] == 4) {
        // Header lengths are counted in 32-bit words. Major version 4 has a fixed length, while
        // version 5 states its own in the options word, which is why that word is read before the
        // rest and needs 36 available bytes.
        headerLength = MBCS_HEADER_V4_LENGTH;
    } else if (h.version[0] == 5 && h.version[1] >= 3 && available >= 36) {
        h.options = readU32(raw + 32);
        if ((h.options & MBCS_OPT_UNKNOWN_MASK) != 0) {
            *pErrorCode = U_INVALID_TABLE_FORMAT;
            return;
        }
        headerLength = h.options & MBCS_OPT_LENGTH_MASK;
        noFromU = (h.options & MBCS_OPT_NO_FROM_U) != 0;
        // The version word and nine more words take 40 bytes, so a header shorter than 10 words
        // could not hold the fields read below.
        if (headerLength < 10) {
            *pErrorCode = U_INVALID_FORMAT_ERROR;
            return;
        }
    } else {
        *pErrorCode = U_INVALID_TABLE_FORMAT;
        return;
    }
    if ((int64_t)headerLength * 4 > available) {
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return;
    }
    int32_t wordCount = h.version[0] == 4 ? 7 : 9;
    for (int32_t i = 0; i < wordCount; ++i) {
        *words[i] = readU32(raw + 4 + 4 * i);
    }
    // The flags word carries two things: the output type in its low 8 bits and the byte offset of
    // the extension table in the 24 bits above, with 0 for none.
    t->outputType = (uint8_t)h.flags;
    if (noFromU && t->outputType == MBCS_OUTPUT_1) {
        *pErrorCode = U_INVALID_TABLE_FORMAT;
        return;
    }
    uint32_t extOffset = h.flags >> 8;
    if (extOffset != 0) {
        // The offset must be aligned for 32-bit reads and leave room for 128 bytes, that is 32
        // index words, before ucnv_extValidate is allowed to look at the extension.
        if ((extOffset & 3) != 0 || (int64_t)extOffset + 128 > available ||
            !ucnv_extValidate((const int32_t *)(raw + extOffset), available - (int32_t)extOffset)) {
            *pErrorCode = U_INVALID_FORMAT_ERROR;
            return;
        }
        t->extIndexes = (const int32_t *)(raw + extOffset);
    }

    // Such a file has no base tables of its own. It names another item, and the code below loads
    // that item, copies its record and puts this file's extension on top.
    if (t->outputType == MBCS_OUTPUT_EXT_ONLY) {
        if (t->extIndexes == nullptr) {
            *pErrorCode = U_INVALID_TABLE_FORMAT;
            return;
        }
        // Only a first-level load may name a base. The base is requested with nestedLoads 2, so a
        // base that is itself extension-only fails here, and the outer load turns that error into
        // U_INVALID_TABLE_FORMAT. This also stops chains and circles of bases.
        if (pArgs->nestedLoads != 1) {
            *pErrorCode = U_INVALID_TABLE_FILE;
            return;
        }
        // The base name follows the header as a zero-terminated string. The terminator must turn
        // up within 60 bytes or within the data, whichever is shorter, before strcmp may read the
        // name.
        const char *baseName = (const char *)raw + headerLength * 4;
        int32_t room = available - (int32_t)headerLength * 4;
        if (room <= 0 || memchr(baseName, 0, (size_t)(room < 60 ? room : 60)) == nullptr) {
            *pErrorCode = U_INVALID_FORMAT_ERROR;
            return;
        }
        if (strcmp(baseName, staticData->name) == 0) {
            *pErrorCode = U_INVALID_TABLE_FORMAT;
            return;
        }
        UConverterLoadRequest args = UCNV_LOAD_REQUEST_INITIALIZER;
        args.nestedLoads = 2;
        args.pkg = pArgs->pkg;
        args.options = pArgs->options;
        // The base is loaded whole even when only loadability is tested, so
        // that its kind can be checked (a test load returns no record).
        args.onlyTestIsLoadable = FALSE;
        args.name = baseName;
        UConverterShared *base = ucnv_MBCSLoadItem(pArgs->pkg, baseName, &args, pErrorCode);
        if (U_FAILURE(*pErrorCode)) {
            if (*pErrorCode == U_INVALID_TABLE_FILE) {
                *pErrorCode = U_INVALID_TABLE_FORMAT;
            }
            return;
        }
        if (base->staticData->conversionType != UCNV_MBCS ||
            base->mbcs->baseSharedData != nullptr) {
            ucnv_unloadSharedDataIfReady(base);
            *pErrorCode = U_INVALID_TABLE_FORMAT;
            return;
        }
        if (pArgs->onlyTestIsLoadable) {
            ucnv_unloadSharedDataIfReady(base);
            return;
        }
        // The struct assignment overwrites the whole record, so this file's extension pointer has
        // to be saved first. The copied table pointers still belong to the base; keeping the base
        // in baseSharedData holds it alive until MBCSUnload releases it. The ownership flag and
        // the swap and rebuilt pointers are reset so that the base's memory is not freed twice and
        // the swapped name is built from this file's own name.
        const int32_t *ext = t->extIndexes;
        *t = *base->mbcs;
        t->stateTableOwned = FALSE;
        t->baseSharedData = base;
        t->extIndexes = ext;
        t->swapLFNLStateTable = nullptr;
        t->swapLFNLFromUnicodeBytes = nullptr;
        t->swapLFNLName = nullptr;
        t->reconstitutedData = nullptr;

        bool dbcsOnly = staticData->conversionType == UCNV_DBCS ||
                        (staticData->conversionType == UCNV_MBCS &&
                         staticData->minBytesPerChar >= 2);
        if (dbcsOnly) {
            if (base->mbcs->outputType == MBCS_OUTPUT_2_SISO) {
                // With a shifting base, the entry for 0E in state 0 leads to the double-byte
                // state. Starting each character there, through dbcsOnlyState, gives the
                // double-byte half of the charset without any shift bytes.
                int32_t entry = t->stateTable[0][0xe];
                if (MBCS_ENTRY_IS_FINAL(entry) &&
                    MBCS_ENTRY_FINAL_ACTION(entry) == MBCS_STATE_CHANGE_ONLY &&
                    MBCS_ENTRY_STATE(entry) != 0) {
                    t->dbcsOnlyState = (uint8_t)MBCS_ENTRY_STATE(entry);
                    t->outputType = MBCS_OUTPUT_DBCS_ONLY;
                }
            } else if (base->staticData->conversionType == UCNV_MBCS &&
                       base->staticData->minBytesPerChar == 1 &&
                       base->staticData->maxBytesPerChar == 2 && t->countStates <= 127) {
                // A mixed one- and two-byte base has no such state, so its state table is copied
                // and one state is added. The limit of 127 leaves room for that extra state.
                int32_t count = t->countStates;
                int32_t(*states)[256] =
                    (int32_t(*)[256])uprv_malloc((size_t)(count + 1) * 1024);
                if (states == nullptr) {
                    *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
                    return;
                }
                memcpy(states, t->stateTable, (size_t)count * 1024);
                for (int32_t b = 0; b < 256; ++b) {
                    // Each single byte of state 0 becomes a lead into the added state, in which
                    // every second byte is illegal. A lone byte such as 41 is thus consumed as a
                    // would-be pair and rejected, while real lead bytes keep their transitions.
                    if (MBCS_ENTRY_IS_FINAL(states[0][b])) {
                        states[0][b] = MBCS_ENTRY_TRANSITION(count, 0);
                    }
                    states[count][b] = MBCS_ENTRY_FINAL(0, MBCS_STATE_ILLEGAL, 0);
                }
                t->stateTable = states;
                t->stateTableOwned = TRUE;
                t->countStates = (uint8_t)(count + 1);
                t->outputType = MBCS_OUTPUT_DBCS_ONLY;
            }
        }
        if (t->outputType == MBCS_OUTPUT_DBCS_ONLY) {
            // With ASCII shortcuts left on, the loops would write or read single bytes that this
            // view does not have. The same goes for the base's fast tables, which hold one-byte
            // results.
            t->asciiRoundtrips = 0;
            // The base's fast table reads state 0 as the base does.
            t->toUFast = nullptr;
            t->toUFastLeads = nullptr;
            t->fromUFast = nullptr;
        }
        selectImpl(shared);
        return;
    }

    switch (t->outputType) {
    case MBCS_OUTPUT_1:
    case MBCS_OUTPUT_2:
    case MBCS_OUTPUT_3:
    case MBCS_OUTPUT_4:
    case MBCS_OUTPUT_3_EUC:
    case MBCS_OUTPUT_4_EUC:
    case MBCS_OUTPUT_2_SISO:
        break;
    default:
        *pErrorCode = U_INVALID_TABLE_FORMAT;
        return;
    }
    // A test load ends here, once the header, the extension and the output type have been checked
    // and before the large tables are looked at.
    if (pArgs->onlyTestIsLoadable) {
        return;
    }

    // Offsets and lengths, in order.
    uint64_t stateStart = (uint64_t)headerLength * 4;
    // All positions are computed in 64 bits, so that a huge count cannot wrap round and pass the
    // comparisons below. A state row is 256 entries of 4 bytes, and a fallback record takes 8
    // bytes.
    uint64_t fallbackStart = stateStart + (uint64_t)h.countStates * 1024;
    uint64_t fallbackEnd = fallbackStart + (uint64_t)h.countToUFallbacks * 8;
    // Stage 1 has one entry per 1024 code points: 0x440 of them reach U+10FFFF and 0x40 cover the
    // BMP.
    uint32_t stage1Length = (staticData->unicodeMask & 1) ? 0x440 : 0x40;
    // Without stored fromUnicode results the header still gives their full length, but the data
    // does not contain them, so they must not count towards the end of the file part.
    uint64_t stage3End = (uint64_t)h.offsetFromUBytes + (noFromU ? 0 : h.fromUBytesLength);
    if (h.countStates == 0 || h.countStates > MBCS_MAX_STATE_COUNT ||
        fallbackEnd > h.offsetToUCodeUnits || h.offsetToUCodeUnits > h.offsetFromUTable ||
        h.offsetFromUTable > h.offsetFromUBytes || stage3End > (uint64_t)available ||
        (h.offsetToUCodeUnits & 1) != 0 || (h.offsetFromUTable & 3) != 0 ||
        (h.offsetFromUBytes & 3) != 0 || (h.fromUBytesLength & 1) != 0 ||
        (uint64_t)h.offsetFromUBytes - h.offsetFromUTable < (uint64_t)stage1Length * 2) {
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return;
    }
    t->countStates = (uint8_t)h.countStates;
    t->countToUFallbacks = h.countToUFallbacks;
    t->stateTable = (const int32_t(*)[256])(raw + stateStart);
    t->toUFallbacks = (const MBCSToUFallback *)(raw + fallbackStart);
    t->unicodeCodeUnits = (const uint16_t *)(raw + h.offsetToUCodeUnits);
    // The code unit array has no count of its own; its size follows from the gap to the next
    // section. checkStateTable relies on this number.
    t->countCodeUnits = (h.offsetFromUTable - h.offsetToUCodeUnits) / 2;
    t->fromUnicodeStages = (const uint16_t *)(raw + h.offsetFromUTable);
    t->fromUnicodeBytes = raw + h.offsetFromUBytes;
    t->fromUBytesLength = h.fromUBytesLength;
    t->unicodeMask = staticData->unicodeMask & 3;
    if (!checkStateTable(t->stateTable, t->countStates, t->countCodeUnits) ||
        !checkFallbacks(t->toUFallbacks, t->countToUFallbacks)) {
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return;
    }

    int32_t width = stage3Width(t->outputType);
    uint32_t stageBytes = h.offsetFromUBytes - h.offsetFromUTable;
    // In this format the file has stage 1 and only the tail of stage 2. One block is allocated for
    // the complete stages and stage 3, and the table pointers move from the loaded data into it.
    if (noFromU) {
        // The stored stage 2 part ends the full stage 2; stage 3 is rebuilt.
        uint32_t stored = (stageBytes - stage1Length * 2) / 4;
        if (h.fullStage2Length < stored || h.fullStage2Length > 0x440 * 64 ||
            h.fromUBytesLength > 0x1000000) {
            *pErrorCode = U_INVALID_FORMAT_ERROR;
            return;
        }
        // Stage 2 is filled from its end: with a full length of 1000 and 300 stored entries, those
        // go to positions 700 to 999. The zeros before them are replaced by expandFastIndex, and
        // the zeroed stage 3 is filled by rebuildStage3.
        size_t stage12Bytes = stage1Length * 2 + (size_t)h.fullStage2Length * 4;
        uint8_t *block = (uint8_t *)uprv_malloc(stage12Bytes + h.fromUBytesLength + 4);
        if (block == nullptr) {
            *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
            return;
        }
        memset(block, 0, stage12Bytes + h.fromUBytesLength + 4);
        memcpy(block, raw + h.offsetFromUTable, stage1Length * 2);
        memcpy(block + stage12Bytes - (size_t)stored * 4,
               raw + h.offsetFromUTable + stage1Length * 2, (size_t)stored * 4);
        // Recorded at once, so that every later failure return leaves the block to MBCSUnload.
        t->reconstitutedData = (uint32_t *)block;
        t->fromUnicodeStages = (const uint16_t *)block;
        t->fromUnicodeBytes = block + stage12Bytes;
        stageBytes = (uint32_t)stage12Bytes;
    }
    uint32_t stage12Units = t->outputType == MBCS_OUTPUT_1 ? stageBytes / 2 : stageBytes / 4;
    uint32_t stage3Entries = h.fromUBytesLength / (uint32_t)width;
    // The fast index of a multi-byte table (UTF-8 friendly: one stage 3
    // block number per 64 code points up to the fast limit) follows stage 3.
    const uint8_t fastLimit = h.version[2];
    // The fast index is used only from minor version 3 on, when the table maps no surrogates (bit
    // 1 of unicodeMask) and when it reaches far enough: up to U+0FFF for a single state and up to
    // U+D7FF otherwise.
    const bool fast = h.version[1] >= 3 && (t->unicodeMask & 2) == 0 &&
                      (t->countStates == 1 ? fastLimit >= 0x0f : fastLimit >= 0xd7);
    if (fast && t->countStates > 1 && t->outputType != MBCS_OUTPUT_1) {
        uint64_t start = stage3End;
        // Four entries of 64 code points for each 256. A limit of 0xd7 gives 216 * 4 = 864
        // entries, which cover 864 * 64 = 0xD800 code points, and maxFastUChar becomes 0xD7FF.
        uint32_t count = ((uint32_t)fastLimit + 1) * 4;
        if (start + (uint64_t)count * 2 > (uint64_t)available) {
            *pErrorCode = U_INVALID_FORMAT_ERROR;
            return;
        }
        const uint16_t *index = (const uint16_t *)(raw + start);
        for (uint32_t i = 0; i < count; ++i) {
            // An entry stands for 64 consecutive stage 3 entries, so the last of them must still
            // lie inside the array.
            if ((uint64_t)index[i] * 16 + 64 > stage3Entries) {
                *pErrorCode = U_INVALID_FORMAT_ERROR;
                return;
            }
        }
        t->mbcsIndex = index;
        t->maxFastUChar = (UChar)((fastLimit << 8) | 0xff);
        t->utf8Friendly = TRUE;
        // Has to come before checkStages: until then the front part of the rebuilt stage 2 holds
        // only zeros, and the check should see the entries that the lookups will use.
        if (noFromU) {
            expandFastIndex(t, stage1Length, stage12Units);
        }
    }
    if (!checkStages(t, stage1Length, stage12Units, stage3Entries)) {
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return;
    }
    if (fast && t->countStates == 1 && t->outputType == MBCS_OUTPUT_1) {
        // The stage 3 index of each 64 code points up to U+0FFF.
        for (uint32_t i = 0; i < (SBCS_FAST_LIMIT >> 6); ++i) {
            // Takes the stage 3 start of the first 16 code points for the whole group of 64.
            // fastFromU adds c & 0x3f to it, so this relies on the four blocks of a group lying
            // next to each other.
            uint16_t start = t->fromUnicodeStages[stage2Index(t->fromUnicodeStages, (UChar32)i << 6)];
            if ((uint32_t)start + 64 > stage3Entries) {
                *pErrorCode = U_INVALID_FORMAT_ERROR;
                return;
            }
            t->sbcsIndex[i] = start;
        }
        t->maxFastUChar = MBCS_FAST_MAX;
        t->utf8Friendly = TRUE;
    }
    // Runs after the stage check because it writes through the stage 2 entries, and before
    // buildFastTables, which reads the finished stage 3.
    if (noFromU) {
        rebuildStage3(t);
    }

    // ASCII bytes that map to themselves both ways.
    t->asciiRoundtrips = 0xffffffff;
    // One bit stands for four characters. If the byte 5C maps to something else, bit 0x5C >> 2 =
    // 23 is cleared and all of 5C to 5F take the normal lookup, which costs time but does not
    // change the result.
    for (int32_t b = 0; b < 0x80; ++b) {
        if (t->stateTable[0][b] != MBCS_ENTRY_FINAL(0, MBCS_STATE_VALID_DIRECT_16, b)) {
            t->asciiRoundtrips &= ~((uint32_t)1 << (b >> 2));
        }
    }
    // In a table with shifts the same byte means different things in different modes, and writing
    // an ASCII byte may need a shift first, so the shortcut is switched off.
    if (t->outputType == MBCS_OUTPUT_2_SISO) {
        t->asciiRoundtrips = 0;
    }
    if (!buildFastTables(t)) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    selectImpl(shared);
}

// The length that the headers of a payload declare: the end of the
// extension table, else the end of the fromUnicode results.
int32_t declaredLength(const uint8_t *payload) {
    const uint8_t *raw = payload + sizeof(UConverterStaticInfo);
    uint32_t flags = readU32(raw + 24), extOffset = flags >> 8;
    bool noFromU = raw[0] == 5 && (readU32(raw + 32) & MBCS_OPT_NO_FROM_U) != 0;
    uint8_t type = (uint8_t)flags;
    bool fastIndex = raw[1] >= 3 && raw[2] != 0 && type != MBCS_OUTPUT_1 && type != MBCS_OUTPUT_EXT_ONLY;
    // The extension table records its own size in one of its index words. Otherwise the end is the
    // start of stage 3 plus its length, if stored, plus the fast index with 8 bytes (four 16-bit
    // entries) per 256 code points.
    uint64_t end = extOffset != 0 ? (uint64_t)extOffset + (uint32_t)readU32(raw + extOffset + 4 * UCNV_EXT_SIZE)
                                  : (uint64_t)readU32(raw + 20) + (noFromU ? 0 : readU32(raw + 28)) +
                                        (fastIndex ? ((uint64_t)raw[2] + 1) * 8 : 0);
    end += sizeof(UConverterStaticInfo);
    // A sum that does not fit in an int32_t becomes -1. Both users of payloadLength refuse a
    // negative length as a format error.
    return end > 0x7fffffff ? -1 : (int32_t)end;
}

// Bytes of an item's payload: its stored length, else what is readable, else
// (the last item of a package, whose length the package does not record)
// what its headers declare.
int32_t payloadLength(const UDataMemory *data) {
    int32_t length = udata_getLength(data);
    if (length < 0) {
        length = udata_getReadableLength(data);
    }
    if (length < 0) {
        length = declaredLength((const uint8_t *)udata_getMemory(const_cast<UDataMemory *>(data)));
    }
    return length;
}

void MBCSLoad(UConverterShared *shared, UConverterLoadRequest *pArgs, const uint8_t *raw,
              UErrorCode *pErrorCode) {
    int32_t length = payloadLength(shared->dataMemory);
    // The static data header is not part of the tables, so its size comes off before loadTables
    // compares offsets with the available length.
    int32_t available = length - shared->staticData->structSize;
    if (length < 0 || available < 0) {
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return;
    }
    loadTables(shared, pArgs, raw, available, pErrorCode);
}

// Frees what the table owns but not the table record itself; createShared frees that separately.
// It also works on a partly loaded table, because the record is zeroed at the start and a null
// table returns at once.
void MBCSUnload(UConverterShared *shared) {
    UConverterMBCSTable *t = shared->mbcs;
    if (t == nullptr) {
        return;
    }
    // The swapped state table, results and name share one allocation that begins with the state
    // table, so this single call releases all three.
    uprv_free(t->swapLFNLStateTable);
    if (t->stateTableOwned) {
        uprv_free(const_cast<int32_t(*)[256]>(t->stateTable));
    }
    uprv_free(t->reconstitutedData);
    // An extension-only table merely borrows the fast tables of its base, which the copied pointer
    // still shows. They are freed when the base itself is unloaded.
    if (t->baseSharedData == nullptr) {
        uprv_free(const_cast<uint16_t *>(t->fastTables));
    }
    ucnv_unloadSharedDataIfReady(t->baseSharedData);
}

// Writes every round-trip mapping of the state table into the rebuilt
// stage 3 and sets its round-trip flag, walking all byte sequences from
// state 0 (depth first; the state graph has no cycles, checked at load).
void rebuildStage3(UConverterMBCSTable *t) {
    // A local struct that carries the table and the writable stage pointers through the recursion,
    // so that walk needs only what changes from byte to byte.
    struct Walker {
        UConverterMBCSTable *t;
        uint8_t *stage3;
        uint32_t *stage2;
        int32_t width;
        uint32_t stage3Entries;

        void put(UChar32 c, uint32_t value) {
            if (c > 0xffff && (t->unicodeMask & 1) == 0) {
                return;
            }
            uint32_t i2 = stage2Index(t->fromUnicodeStages, c);
            uint32_t index = (stage2[i2] & 0xffff) * 16 + (c & 0xf);
            // A slot outside stage 3 is skipped. The mapping then simply has no fromUnicode
            // result, and nothing is written beyond the block.
            if (index >= stage3Entries) {
                return;
            }
            uint8_t *p = stage3 + index * (uint32_t)width;
            switch (width) {
            case 2: {
                uint16_t v = (uint16_t)value;
                memcpy(p, &v, 2);
                break;
            }
            case 3:
                p[0] = (uint8_t)(value >> 16);
                p[1] = (uint8_t)(value >> 8);
                p[2] = (uint8_t)value;
                break;
            default:
                memcpy(p, &value, 4);
                break;
            }
            // The flag is set together with the value. Without it stage3Value would treat the
            // result as a fallback, and a value of 0 as unmapped.
            stage2[i2] |= (uint32_t)1 << (16 + (c & 0xf));
        }

        // The stage 3 value of a byte sequence (EUC forms folded back).
        uint32_t fold(uint32_t value, int32_t length) {
            if (t->outputType == MBCS_OUTPUT_3_EUC && length == 3) {
                return (value >> 16) == 0x8e ? (value & 0x7fff) : (value & 0xff7f);
            }
            if (t->outputType == MBCS_OUTPUT_4_EUC && length == 4) {
                return (value >> 24) == 0x8e ? (value & 0x7fffff) : (value & 0xff7fff);
            }
            return value;
        }

        // offset adds up the transition offsets just as the converter does, and value collects the
        // bytes read so far, so a final entry has both the code unit index and the byte sequence
        // at hand. Fallback actions end in the default case: only round trips are written back.
        void walk(int32_t state, uint32_t offset, uint32_t value, int32_t length) {
            for (int32_t b = 0; b < 256; ++b) {
                int32_t entry = t->stateTable[state][b];
                uint32_t v = (value << 8) | (uint32_t)b;
                if (MBCS_ENTRY_IS_TRANSITION(entry)) {
                    if (length < 4) {
                        walk((int32_t)MBCS_ENTRY_STATE(entry),
                             offset + MBCS_ENTRY_TRANSITION_OFFSET(entry), v, length + 1);
                    }
                    continue;
                }
                uint32_t bytes = fold(v, length + 1);
                switch (MBCS_ENTRY_FINAL_ACTION(entry)) {
                case MBCS_STATE_VALID_DIRECT_16:
                    put(MBCS_ENTRY_FINAL_VALUE_16(entry), bytes);
                    break;
                case MBCS_STATE_VALID_DIRECT_20:
                    put(0x10000 + MBCS_ENTRY_FINAL_VALUE(entry), bytes);
                    break;
                case MBCS_STATE_VALID_16: {
                    UChar u = t->unicodeCodeUnits[offset + MBCS_ENTRY_FINAL_VALUE_16(entry)];
                    if (u < 0xfffe) {
                        put(u, bytes);
                    }
                    break;
                }
                case MBCS_STATE_VALID_16_PAIR: {
                    uint32_t i = offset + MBCS_ENTRY_FINAL_VALUE(entry);
                    UChar u = t->unicodeCodeUnits[i];
                    // The first unit of a pair tells what follows: below D800 it is the character
                    // itself, a lead surrogate is completed by the next unit, and E000 announces a
                    // BMP character in the next unit. The values for fallbacks and unassigned
                    // codes match none of the branches and are left out.
                    if (u < 0xd800) {
                        put(u, bytes);
                    } else if (u <= 0xdbff) {
                        put(U16_GET_SUPPLEMENTARY(u, t->unicodeCodeUnits[i + 1]), bytes);
                    } else if (u == 0xe000) {
                        put(t->unicodeCodeUnits[i + 1], bytes);
                    }
                    break;
                }
                default:
                    break;
                }
            }
        }
    };
    Walker w{t, const_cast<uint8_t *>(t->fromUnicodeBytes),
             (uint32_t *)const_cast<uint16_t *>(t->fromUnicodeStages),
             stage3Width(t->outputType), t->fromUBytesLength / (uint32_t)stage3Width(t->outputType)};
    w.walk(0, 0, 0, 0);
}

// ---------------------------------------------------------------------------
// Open, name, close.

bool isSwapLFNLTable(const UConverterMBCSTable *t) {
    int32_t e25 = t->stateTable[0][0x25], e15 = t->stateTable[0][0x15];
    if (e25 != MBCS_ENTRY_FINAL(0, MBCS_STATE_VALID_DIRECT_16, 0x0a) ||
        e15 != MBCS_ENTRY_FINAL(0, MBCS_STATE_VALID_DIRECT_16, 0x85) ||
        t->fromUnicodeBytes == nullptr || t->fromUBytesLength == 0) {
        return false;
    }
    const uint8_t *bytes = t->fromUnicodeBytes;
    if (t->outputType == MBCS_OUTPUT_1) {
        uint16_t lf, nl;
        memcpy(&lf, bytes + 2 * (t->fromUnicodeStages[stage2Index(t->fromUnicodeStages, 0x0a)] + 0xa), 2);
        memcpy(&nl, bytes + 2 * (t->fromUnicodeStages[stage2Index(t->fromUnicodeStages, 0x85)] + 0x5), 2);
        // 0xf00 marks a round trip in a single-byte entry, with the output byte below it.
        return lf == 0xf25 && nl == 0xf15;
    }
    if (t->outputType == MBCS_OUTPUT_2_SISO) {
        bool lfUsed, nlUsed;
        uint32_t lf = stage3Value(t, bytes, 0x0a, false, &lfUsed);
        uint32_t nl = stage3Value(t, bytes, 0x85, false, &nlUsed);
        return lfUsed && nlUsed && lf == 0x25 && nl == 0x15;
    }
    return false;
}

// The stage 3 byte offset of c's entry.
uint32_t stage3Offset(const UConverterMBCSTable *t, UChar32 c) {
    if (t->outputType == MBCS_OUTPUT_1) {
        return 2 * (t->fromUnicodeStages[stage2Index(t->fromUnicodeStages, c)] + (c & 0xf));
    }
    uint32_t st2 = ((const uint32_t *)t->fromUnicodeStages)[stage2Index(t->fromUnicodeStages, c)];
    return ((st2 & 0xffff) * 16 + (c & 0xf)) * 2;
}

// Builds and publishes the swapped LF/NL tables; false if the table is not
// an EBCDIC table with LF and NL in the usual places.
bool makeSwapLFNL(UConverterShared *shared, UErrorCode *pErrorCode) {
    UConverterMBCSTable *t = shared->mbcs;
    if (!isSwapLFNLTable(t)) {
        return false;
    }
    // One block holds the state table, the results and the name, in this order. The state table
    // has to come first, because its pointer is the one that MBCSUnload frees.
    size_t stateBytes = (size_t)t->countStates * 1024;
    size_t nameOffset = stateBytes + t->fromUBytesLength;
    const char *name = shared->staticData->name;
    size_t nameLength = strlen(name);
    uint8_t *block = (uint8_t *)uprv_malloc(nameOffset + nameLength + sizeof(",swaplfnl"));
    if (block == nullptr) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return false;
    }
    int32_t(*states)[256] = (int32_t(*)[256])block;
    memcpy(states, t->stateTable, stateBytes);
    states[0][0x15] = MBCS_ENTRY_FINAL(0, MBCS_STATE_VALID_DIRECT_16, 0x0a);
    states[0][0x25] = MBCS_ENTRY_FINAL(0, MBCS_STATE_VALID_DIRECT_16, 0x85);
    uint8_t *bytes = block + stateBytes;
    memcpy(bytes, t->fromUnicodeBytes, t->fromUBytesLength);
    // Exchanging the two entries gives 15 for U+000A and 25 for U+0085. In a shifting table both
    // were round trips before, so their flags in the shared stage 2 stay right.
    uint32_t lf = stage3Offset(t, 0x0a), nl = stage3Offset(t, 0x85);
    uint8_t tmp[2];
    memcpy(tmp, bytes + lf, 2);
    memcpy(bytes + lf, bytes + nl, 2);
    memcpy(bytes + nl, tmp, 2);
    char *swapName = (char *)block + nameOffset;
    memcpy(swapName, name, nameLength);
    memcpy(swapName + nameLength, ",swaplfnl", sizeof(",swaplfnl"));

    // The copy is prepared outside the lock, so two threads may each build one. The first to get
    // here publishes its block; the other finds the state table set and frees its own. Both return
    // true, since a swapped table exists either way.
    Mutex lock(&gSwapMutex);
    if (t->swapLFNLStateTable == nullptr) {
        t->swapLFNLFromUnicodeBytes = bytes;
        t->swapLFNLName = swapName;
        t->swapLFNLStateTable = states;
        // Clearing the pointer hands the block over to the table, so that the uprv_free below does
        // not release what was just published.
        block = nullptr;
    }
    uprv_free(block);
    return true;
}

void MBCSOpen(UConverter *cnv, UConverterLoadRequest *pArgs, UErrorCode *pErrorCode) {
    if (pArgs->onlyTestIsLoadable) {
        return;
    }
    UConverterShared *shared = const_cast<UConverterShared *>(cnv->sharedData);
    UConverterMBCSTable *t = shared->mbcs;
    // A double-byte-only view has no single-byte LF and NL to exchange, so the option is dropped.
    if (t->outputType == MBCS_OUTPUT_DBCS_ONLY) {
        cnv->options &= ~(uint32_t)UCNV_OPTION_SWAP_LFNL;
    }
    if (cnv->options & UCNV_OPTION_SWAP_LFNL) {
        bool ready;
        {
            Mutex lock(&gSwapMutex);
            ready = t->swapLFNLStateTable != nullptr;
        }
        // If the table does not qualify, the option is removed without an error and the converter
        // behaves, and reports its name, as the plain charset.
        if (!ready && !makeSwapLFNL(shared, pErrorCode)) {
            cnv->options &= ~(uint32_t)UCNV_OPTION_SWAP_LFNL;
        }
        if (U_FAILURE(*pErrorCode)) {
            return;
        }
    }
    // The variants are chosen by the name that was asked for, not by the table's contents, and the
    // comparison accepts just the spellings listed. An item opened under a name without these
    // parts gets neither the four-byte ranges nor the other shift bytes.
    const char *name = pArgs->name != nullptr ? pArgs->name : "";
    if (strstr(name, "18030") != nullptr) {
        if (strstr(name, "gb18030") != nullptr || strstr(name, "GB18030") != nullptr) {
            cnv->options |= UCNV_OPTION_GB18030;
        }
    } else if (strstr(name, "KEIS") != nullptr || strstr(name, "keis") != nullptr) {
        cnv->options |= UCNV_OPTION_KEIS;
    } else if (strstr(name, "JEF") != nullptr || strstr(name, "jef") != nullptr) {
        cnv->options |= UCNV_OPTION_JEF;
    } else if (strstr(name, "JIPS") != nullptr || strstr(name, "jips") != nullptr) {
        cnv->options |= UCNV_OPTION_JIPS;
    }
    // A double-byte character may be preceded by a shift, so a caller sizing its buffer must allow
    // one byte more than the two of the character.
    if (t->outputType == MBCS_OUTPUT_2_SISO) {
        cnv->maxCharSize = 3;
    }
    if (t->extIndexes != nullptr) {
        // An extension mapping can be longer than anything in the base table. The value only ever
        // raises maxCharSize, with one more byte for a shift in a table with SI/SO.
        int8_t extMax = (int8_t)(t->extIndexes[UCNV_EXT_COUNT_BYTES] & 0xff);
        if (t->outputType == MBCS_OUTPUT_2_SISO) {
            ++extMax;
        }
        if (extMax > cnv->maxCharSize) {
            cnv->maxCharSize = extMax;
        }
    }
}

const char *MBCSGetName(const UConverter *cnv) {
    const UConverterMBCSTable *t = cnv->sharedData->mbcs;
    if ((cnv->options & UCNV_OPTION_SWAP_LFNL) != 0 && t->swapLFNLName != nullptr) {
        return t->swapLFNLName;
    }
    return cnv->sharedData->staticData->name;
}


// ---------------------------------------------------------------------------
// toUnicode.

bool hasValidTrailBytes(const int32_t (*stateTable)[256], int32_t state, int32_t depth) {
    const int32_t *row = stateTable[state];
    int32_t entry = row[0xa1];
    if (MBCS_ENTRY_IS_FINAL(entry) && MBCS_ENTRY_FINAL_ACTION(entry) != MBCS_STATE_ILLEGAL) {
        return true;
    }
    entry = row[0x41];
    if (MBCS_ENTRY_IS_FINAL(entry) && MBCS_ENTRY_FINAL_ACTION(entry) != MBCS_STATE_ILLEGAL) {
        return true;
    }
    for (int32_t b = 0; b < 256; ++b) {
        entry = row[b];
        if (MBCS_ENTRY_IS_FINAL(entry) && MBCS_ENTRY_FINAL_ACTION(entry) != MBCS_STATE_ILLEGAL) {
            return true;
        }
    }
    // Limits the recursion to the largest possible number of states.
    if (depth >= MBCS_MAX_STATE_COUNT) {
        return false;
    }
    for (int32_t b = 0; b < 256; ++b) {
        entry = row[b];
        if (MBCS_ENTRY_IS_TRANSITION(entry) &&
            hasValidTrailBytes(stateTable, (int32_t)MBCS_ENTRY_STATE(entry), depth + 1)) {
            return true;
        }
    }
    return false;
}

// Whether byte b could start a character in state.
bool isSingleOrLead(const int32_t (*stateTable)[256], uint8_t state, bool dbcsOnly, uint8_t b) {
    int32_t entry = stateTable[state][b];
    if (MBCS_ENTRY_IS_TRANSITION(entry)) {
        // A transition alone is not enough: a byte whose every continuation is illegal cannot
        // start a character and should not end the search in the error handling.
        return hasValidTrailBytes(stateTable, (int32_t)MBCS_ENTRY_STATE(entry), 0);
    }
    uint32_t action = MBCS_ENTRY_FINAL_ACTION(entry);
    return !(action == MBCS_STATE_ILLEGAL || (dbcsOnly && action == MBCS_STATE_CHANGE_ONLY));
}

// Looks up the fallback table for a code unit index; 0xfffe if none.
UChar32 findToUFallback(const UConverterMBCSTable *t, uint32_t offset) {
    uint32_t start = 0, limit = t->countToUFallbacks;
    while (start < limit) {
        uint32_t mid = (start + limit) / 2;
        uint32_t o = t->toUFallbacks[mid].offset;
        if (o == offset) {
            return t->toUFallbacks[mid].codePoint;
        }
        if (o < offset) {
            start = mid + 1;
        } else {
            limit = mid;
        }
    }
    return 0xfffe;
}

// Result of one final entry: a code point, kUnassigned, kIllegal or kNone
// (state change only).
constexpr UChar32 kUnassigned = -1, kIllegal = -2, kNone = -3;

// Interprets a final entry together with the offset added up on the way to it. A result of 0 or
// more is a code point and the negative constants are outcomes. Fallback mappings are returned
// like round trips, without asking for the converter's fallback setting.
UChar32 finalResult(const UConverterMBCSTable *t, int32_t entry, uint32_t offset, bool dbcsOnly) {
    switch (MBCS_ENTRY_FINAL_ACTION(entry)) {
    case MBCS_STATE_VALID_DIRECT_16:
    case MBCS_STATE_FALLBACK_DIRECT_16:
        return MBCS_ENTRY_FINAL_VALUE_16(entry);
    case MBCS_STATE_VALID_DIRECT_20:
    case MBCS_STATE_FALLBACK_DIRECT_20:
        return 0x10000 + MBCS_ENTRY_FINAL_VALUE(entry);
    case MBCS_STATE_VALID_16: {
        uint32_t i = offset + MBCS_ENTRY_FINAL_VALUE_16(entry);
        // Three cases in one unit: below 0xfffe it is the character; 0xfffe means unassigned
        // unless the fallback list has an entry for this very index; 0xffff means illegal.
        UChar u = t->unicodeCodeUnits[i];
        if (u < 0xfffe) {
            return u;
        }
        if (u == 0xfffe) {
            UChar32 c = findToUFallback(t, i);
            return c != 0xfffe ? c : kUnassigned;
        }
        return kIllegal;
    }
    case MBCS_STATE_VALID_16_PAIR: {
        uint32_t i = offset + MBCS_ENTRY_FINAL_VALUE(entry);
        UChar u = t->unicodeCodeUnits[i];
        if (u < 0xd800) {
            return u;
        }
        if (u <= 0xdbff) {
            return U16_GET_SUPPLEMENTARY(u, t->unicodeCodeUnits[i + 1]);
        }
        if (u <= 0xdfff) {
            // Units DC00 to DFFF in the first place mark a supplementary fallback. The mask turns
            // them back into a lead surrogate: 0xDC00 & 0xDBFF = 0xD800.
            return U16_GET_SUPPLEMENTARY(u & 0xdbff, t->unicodeCodeUnits[i + 1]);
        }
        // E000 announces a round trip and E001 a fallback, and in both cases the next unit is the
        // character. Private-use and later BMP characters need this form, since a first unit from
        // D800 up has a special meaning.
        if (u == 0xe000 || u == 0xe001) {
            return t->unicodeCodeUnits[i + 1];
        }
        return u == 0xffff ? kIllegal : kUnassigned;
    }
    case MBCS_STATE_UNASSIGNED:
        return kUnassigned;
    case MBCS_STATE_ILLEGAL:
        return kIllegal;
    default:
        return dbcsOnly && MBCS_ENTRY_FINAL_ACTION(entry) == MBCS_STATE_CHANGE_ONLY ? kIllegal
                                                                                     : kNone;
    }
}

// The fast tables (see UConverterMBCSTable); false when out of memory.
bool buildFastTables(UConverterMBCSTable *t) {
    const bool toU = t->countStates > 1;
    // Single-byte tables up to their highest BMP mapping, the others up to U+D7FF.
    UChar32 fromULength = 0;
    if (t->outputType == MBCS_OUTPUT_1) {
        // Finds the highest mapped BMP code point first, so that a table covering only low code
        // points gets a short array.
        for (UChar32 c = 0; c <= 0xffff; ++c) {
            uint32_t value;
            if (fromUBase(t, t->fromUnicodeBytes, c, false, &value) != 0) {
                fromULength = c + 1;
            }
        }
    } else if (t->outputType == MBCS_OUTPUT_2 || t->outputType == MBCS_OUTPUT_4) {
        fromULength = MBCS_UTF8_MAX + 1;
    }
    if (!toU && fromULength == 0) {
        return true;
    }
    size_t toUUnits = toU ? 0x10000 : 0;
    uint16_t *block = (uint16_t *)uprv_malloc((toUUnits + (size_t)fromULength) * 2 + 256);
    if (block == nullptr) {
        return false;
    }
    t->fastTables = block;
    if (fromULength > 0) {
        uint16_t *words = block + toUUnits;
        for (UChar32 c = 0; c < fromULength; ++c) {
            uint32_t value;
            int32_t length = fromUBase(t, t->fromUnicodeBytes, c, false, &value);
            // The bytes are laid out in memory order, so that a fast loop can store the word with
            // one 16-bit write and advance by one or two bytes.
            uint8_t bytes[2] = {(uint8_t)(length == 2 ? value >> 8 : value),
                                (uint8_t)(length == 2 ? value : 0)};
            // A two-byte result whose second byte is 0 would read as one byte.
            words[c] = 0;
            if (length == 1 || (length == 2 && bytes[1] != 0)) {
                memcpy(&words[c], bytes, 2);
            }
        }
        t->fromUFast = words;
        t->fromUFastLength = (uint32_t)fromULength;
    }
    if (!toU) {
        return true;
    }
    uint16_t *fast = block;
    uint8_t *leads = (uint8_t *)(block + toUUnits + fromULength);
    // A BMP result of a final entry that returns to state 0, else 0xffff.
    auto result = [t](int32_t entry, uint32_t offset) -> uint16_t {
        // Sequences of three or more bytes and entries that change the state are marked
        // unresolved, because the fast loop stays in state 0 and looks at two bytes at most.
        // Supplementary results and surrogates do not fit one word either.
        if (MBCS_ENTRY_IS_TRANSITION(entry) || MBCS_ENTRY_STATE(entry) != 0) {
            return 0xffff;
        }
        UChar32 c = finalResult(t, entry, offset, false);
        return 0 <= c && c <= 0xfffd && !U16_IS_SURROGATE(c) ? (uint16_t)c : 0xffff;
    };
    const int32_t *row = t->stateTable[0];
    int32_t ranges = 0;
    // An empty range has the lower bound FF and the upper bound 0, which no byte can satisfy, so a
    // table with one range needs no special case in leadMask16.
    uint8_t bounds[6] = {0xff, 0, 0xff, 0, 0xff, 0};
    for (int32_t b = 0; b < 256; ++b) {
        int32_t entry = row[b];
        uint16_t *out = fast + (b << 8);
        leads[b] = MBCS_ENTRY_IS_TRANSITION(entry) ? 1 : 0;
        if (leads[b] == 0) {
            uint16_t u = result(entry, 0);
            // A single byte has the same result in all 256 columns, so the lookup can use whatever
            // byte follows it.
            for (int32_t b2 = 0; b2 < 256; ++b2) {
                out[b2] = u;
            }
            continue;
        }
        // A lead byte after a non-lead byte opens a new range, and the later bytes of the run move
        // its upper bound. Three ranges at most are noted here and two are kept;
        // toUFastLeadRangeCount tells the vector code whether those two are all.
        if (b == 0 || leads[b - 1] == 0) {
            if (ranges < 3) {
                bounds[2 * ranges] = (uint8_t)b;
            }
            ++ranges;
        }
        if (ranges <= 3) {
            bounds[2 * ranges - 1] = (uint8_t)b;
        }
        const int32_t *trail = t->stateTable[MBCS_ENTRY_STATE(entry)];
        uint32_t offset = MBCS_ENTRY_TRANSITION_OFFSET(entry);
        for (int32_t b2 = 0; b2 < 256; ++b2) {
            out[b2] = result(trail[b2], offset);
        }
    }
    memcpy(t->toUFastLeadRanges, bounds, 4);
    t->toUFastLeadRangeCount = (uint8_t)ranges;
    t->toUFast = fast;
    t->toUFastLeads = leads;
    return true;
}

// Bit j set when source[j] is a lead byte, for j < 16.
inline uint64_t leadMask16(const UConverterMBCSTable *t, const uint8_t *source) {
#if defined(__SSE2__)
    if (t->toUFastLeadRangeCount <= 2) {
        const uint8_t *r = t->toUFastLeadRanges;
        __m128i x = _mm_loadu_si128((const __m128i *)source);
        // SSE2 has no unsigned byte comparison, so x >= r[0] is tested as max(x, r[0]) == x and x
        // <= r[1] as min(x, r[1]) == x.
        __m128i in1 = _mm_and_si128(
            _mm_cmpeq_epi8(_mm_max_epu8(x, _mm_set1_epi8((char)r[0])), x),
            _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8((char)r[1])), x));
        __m128i in2 = _mm_and_si128(
            _mm_cmpeq_epi8(_mm_max_epu8(x, _mm_set1_epi8((char)r[2])), x),
            _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8((char)r[3])), x));
        return (uint32_t)_mm_movemask_epi8(_mm_or_si128(in1, in2));
    }
#endif
    const uint8_t *leads = t->toUFastLeads;
    uint64_t mask = 0;
    for (int32_t j = 0; j < 16; ++j) {
        // Each flag is exactly 0 or 1, so it can be shifted into place. This path serves tables
        // with more than two lead ranges and machines without SSE2.
        mask |= (uint64_t)leads[source[j]] << j;
    }
    return mask;
}

// The positions of a 64-byte chunk that begin characters, given its lead
// bytes (the chunk begins with a character): in each run of lead bytes the
// first begins a character, the next is its second byte, and so on; after
// a run of odd length, the byte after it is a second byte too. Adding a
// run's lowest bit to the run clears it and sets the bit after it, so
// leads ^ (leads + firsts) marks the run and the byte after it, for the
// runs whose first bit is in firsts.
inline uint64_t characterStarts(uint64_t leads) {
    const uint64_t even = 0x5555555555555555ULL, odd = ~even;
    // Example: a run at bits 3 to 5 is leads = 0x38, with its first bit 0x08 at an odd position.
    // 0x38 + 0x08 = 0x40, and 0x38 ^ 0x40 = 0x78 marks bits 3 to 6. Of these the even ones, 4 and
    // 6, are second bytes, so the characters are the bytes 3-4 and 5-6. Bit 0 always remains a
    // start.
    uint64_t firsts = leads & ~(leads << 1);
    uint64_t fromEven = leads ^ (leads + (firsts & even));
    uint64_t fromOdd = leads ^ (leads + (firsts & odd));
    return ~((fromEven & odd) | (fromOdd & even));
}

// Converts with the fast table while both the characters and the room
// allow, in chunks of 64 bytes whose character starts are found first.
// Stops before the first sequence that the table does not resolve. The
// pointers are copied so that the stores cannot change them.
void fastTableToU(const UConverterMBCSTable *t, const uint8_t *&pSource,
                  const uint8_t *sourceLimit, UChar *&pTarget, const UChar *targetLimit) {
    const uint16_t *fast = t->toUFast;
    const uint8_t *source = pSource;
    UChar *target = pTarget;
    // A chunk reads at most 65 bytes and writes at most 64 units.
    bool stopped = false;
    // 65 bytes are needed because a lead byte at position 63 has its second byte in position 64.
    // One unit per byte is the most a chunk can produce, so room for 64 units makes checks inside
    // the chunk unnecessary.
    while (!stopped && sourceLimit - source >= 65 && targetLimit - target >= 64) {
        uint64_t leads = leadMask16(t, source) | (leadMask16(t, source + 16) << 16) |
                         (leadMask16(t, source + 32) << 32) | (leadMask16(t, source + 48) << 48);
        uint64_t starts = characterStarts(leads);
        // The last character may end in the next chunk.
        size_t length = 64 + (size_t)((starts & leads) >> 63);
        do {
            uint32_t i = (uint32_t)__builtin_ctzll(starts);
            starts &= starts - 1;
            // A single byte's result repeats for every second byte.
            uint16_t pair;
            memcpy(&pair, source + i, 2);
#if !U_IS_BIG_ENDIAN
            // The table index has the first byte in its high half, so a little-endian load has to
            // be swapped.
            pair = (uint16_t)((pair << 8) | (pair >> 8));
#endif
            UChar u = fast[pair];
            if (u == 0xffff) {
                // Cuts the chunk at the unresolved character, so that source ends just before it
                // and everything before it has been written.
                length = i;
                stopped = true;
                break;
            }
            *target++ = u;
        } while (starts != 0);
        source += length;
    }
    const uint8_t *leads = t->toUFastLeads;
    while (!stopped && source < sourceLimit && target < targetLimit) {
        uint32_t lead = leads[*source];
        // A lead byte at the very end stays unread. The general loop takes it and keeps it in the
        // converter for the next call.
        if (lead != 0 && sourceLimit - source < 2) {
            break;
        }
        UChar u = fast[((uint32_t)source[0] << 8) | (lead != 0 ? source[1] : 0)];
        if (u == 0xffff) {
            break;
        }
        *target++ = u;
        source += 1 + lead;
    }
    pSource = source;
    pTarget = target;
}

// Characters from state 0 without offsets: single bytes with direct round
// trips, and multi-byte sequences whose code unit is in the table, until
// anything else (which the general loop takes).
void fastToU(const UConverterMBCSTable *t, const int32_t (*stateTable)[256], bool gb18030,
             const uint8_t **pSource, const uint8_t *sourceLimit, UChar **pTarget,
             const UChar *targetLimit) {
    const uint8_t *source = *pSource;
    UChar *target = *pTarget;
    const int32_t *row = stateTable[0];
    const uint16_t *units = t->unicodeCodeUnits;
    size_t room = (size_t)(targetLimit - target);
    // A byte yields at most one unit in the single-byte loop, so stopping at the shorter of input
    // and room lets that loop test one limit instead of two.
    const uint8_t *end = (size_t)(sourceLimit - source) < room ? sourceLimit : source + room;
    // Final entries with next state 0 and a direct 16-bit result, or the
    // 16-bit result from the code units.
    constexpr uint32_t kDirect = 0x800, kUnits = 0x800 | MBCS_STATE_VALID_16,
                       kPair = 0x800 | MBCS_STATE_VALID_16_PAIR;
    // The fast table was built from the normal state table, so it must not be used when the caller
    // passes the swapped one.
    const bool useTable = t->toUFast != nullptr && stateTable == t->stateTable;
    for (;;) {
        if (useTable) {
            fastTableToU(t, source, sourceLimit, target, targetLimit);
            end = (size_t)(sourceLimit - source) < (size_t)(targetLimit - target)
                      ? sourceLimit
                      : source + (targetLimit - target);
        }
        // Runs of single bytes, four at a time.
        while (end - source >= 4) {
            int32_t e0 = row[source[0]], e1 = row[source[1]], e2 = row[source[2]],
                    e3 = row[source[3]];
            // The top 12 bits of an entry hold the final flag, the next state and the action. The
            // combined value is 0 only if all four entries are final, stay in state 0 and hold a
            // direct result; the low 16 bits are then the characters.
            if ((((uint32_t)e0 >> 20) ^ kDirect) | (((uint32_t)e1 >> 20) ^ kDirect) |
                (((uint32_t)e2 >> 20) ^ kDirect) | (((uint32_t)e3 >> 20) ^ kDirect)) {
                break;
            }
            target[0] = (UChar)e0;
            target[1] = (UChar)e1;
            target[2] = (UChar)e2;
            target[3] = (UChar)e3;
            source += 4;
            target += 4;
        }
        // Uses >= because a multi-byte sequence may carry source beyond end, which counts one byte
        // per unit.
        if (source >= end) {
            break;
        }
        int32_t entry = row[*source];
        if (((uint32_t)entry >> 20) == kDirect) {
            *target++ = (UChar)entry;
            ++source;
            continue;
        }
        // Multi-byte sequences (at most four bytes, checked at load).
        if (entry >= 0) {
            uint32_t offset = MBCS_ENTRY_TRANSITION_OFFSET(entry);
            const int32_t *next = stateTable[MBCS_ENTRY_STATE(entry)];
            const uint8_t *p = source + 1;
            UChar u = 0xffff;
            int32_t e = 0;
            bool wrotePair = false;
            // Reads ahead with p and leaves source alone. If the input ends inside the sequence, u
            // is still 0xffff, nothing has been consumed, and the general loop reads the same
            // bytes again and keeps them.
            while (p < sourceLimit) {
                e = next[*p++];
                if (e >= 0) {
                    offset += MBCS_ENTRY_TRANSITION_OFFSET(e);
                    next = stateTable[MBCS_ENTRY_STATE(e)];
                    continue;
                }
                if (((uint32_t)e >> 20) == kUnits) {
                    u = units[offset + (uint16_t)e];
                } else if (((uint32_t)e >> 20) == kPair) {
                    // Round trips of a state whose results may be pairs.
                    uint32_t i = offset + MBCS_ENTRY_FINAL_VALUE(e);
                    u = units[i];
                    if (U16_IS_LEAD(u)) {
                        target[0] = u;
                        target[1] = units[i + 1];  // two units for at least two bytes
                        target += 2;
                        wrotePair = true;
                    }
                    if (u == 0xe000) {
                        u = units[i + 1];
                    } else if (u >= 0xd800) {
                        u = 0xffff;  // fallbacks and unassigned: the general loop
                    }
                }
                break;
            }
            if (wrotePair) {
                source = p;
                continue;
            }
            if (u < 0xfffe) {
                *target++ = u;
                source = p;
                continue;
            }
            // Four bytes the table leaves unassigned: the GB 18030 ranges
            // (for a table without an extension, which would come first).
            if (gb18030 && p - source == 4 && e < 0 && MBCS_ENTRY_STATE(e) == 0 &&
                (MBCS_ENTRY_FINAL_ACTION(e) == MBCS_STATE_UNASSIGNED ||
                 (u == 0xfffe && findToUFallback(t, offset + (uint16_t)e) == 0xfffe))) {
                UChar32 c = gb18030ToU(source);
                if (c >= 0 && (c <= 0xffff || targetLimit - target >= 2)) {
                    if (c <= 0xffff) {
                        *target++ = (UChar)c;
                    } else {
                        *target++ = U16_LEAD(c);
                        *target++ = U16_TRAIL(c);  // two units for four bytes: room stays
                    }
                    source = p;
                    continue;
                }
            }
        }
        break;
    }
    *pSource = source;
    *pTarget = target;
}

// Resumes from the converter's fields: toUBytes and toULength hold the bytes of an unfinished
// character, toUnicodeStatus its offset so far and mode the state. The loop works on local copies
// and writes them back at the end, with the error bytes left in toUBytes for the callback.
void MBCSToUnicode(UConverterToUArgs *pArgs, UErrorCode *pErrorCode) {
    UConverter *cnv = pArgs->converter;
    const UConverterMBCSTable *t = cnv->sharedData->mbcs;
    // Offsets count from the start of this call's input.
    const uint8_t *const sourceStart = (const uint8_t *)pArgs->source;
    // A positive length means that an earlier call stopped in the middle of an extension match,
    // which has to be settled first. If the length is negative afterwards, bytes are waiting to be
    // replayed ahead of the new input, so this call must not read any of it.
    if (cnv->toUMatchLength > 0) {
        ucnv_extContinueMatchToU(cnv, pArgs, -1, pErrorCode);
        if (U_FAILURE(*pErrorCode) || cnv->toUMatchLength < 0) {
            return;
        }
    }
    const int32_t(*stateTable)[256] =
        (cnv->options & UCNV_OPTION_SWAP_LFNL) != 0 && t->swapLFNLStateTable != nullptr
            ? t->swapLFNLStateTable
            : t->stateTable;
    const bool dbcsOnly = t->outputType == MBCS_OUTPUT_DBCS_ONLY;

    const uint8_t *source = (const uint8_t *)pArgs->source;
    const uint8_t *const loopStart = source;
    const uint8_t *const sourceLimit = (const uint8_t *)pArgs->sourceLimit;
    UChar *target = pArgs->target;
    const UChar *const targetLimit = pArgs->targetLimit;
    int32_t *offsets = pArgs->offsets;

    uint32_t offset = cnv->toUnicodeStatus;
    int32_t byteIndex = cnv->toULength;
    uint8_t *bytes = cnv->toUBytes;
    uint8_t state = (uint8_t)cnv->mode;
    // Mode 0 stands for the start. For most tables dbcsOnlyState is 0 as well; a double-byte-only
    // view of a shifting base starts in the double-byte state instead.
    if (state == 0) {
        state = t->dbcsOnlyState;
    }
    // A character that began in an earlier call has no position in this input and gets the offset
    // -1.
    int32_t sourceIndex = byteIndex == 0 ? (int32_t)(source - sourceStart) : -1;
    // The state in which the current character began (the SI/SO mode).
    uint8_t startState = state;

    while (source < sourceLimit) {
        // Tested before a byte is read and only while input is left, so an exactly filled buffer
        // at the end of the input is not an overflow.
        if (target >= targetLimit) {
            *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
            break;
        }
        // The fast path does not produce offsets, carry a partial character or start in another
        // state. It stops without reporting an error, and the code below decides what the next
        // bytes mean.
        if (byteIndex == 0 && state == 0 && offsets == nullptr) {
            fastToU(t, stateTable,
                    (cnv->options & UCNV_OPTION_GB18030) != 0 && t->extIndexes == nullptr,
                    &source, sourceLimit, &target, targetLimit);
        }
        if (byteIndex == 0) {
            // Single bytes with direct results.
            while (source < sourceLimit && target < targetLimit) {
                int32_t entry = stateTable[state][*source];
                if (MBCS_ENTRY_IS_TRANSITION(entry) ||
                    MBCS_ENTRY_FINAL_ACTION(entry) != MBCS_STATE_VALID_DIRECT_16) {
                    break;
                }
                *target++ = MBCS_ENTRY_FINAL_VALUE_16(entry);
                if (offsets != nullptr) {
                    *offsets++ = (int32_t)(source - sourceStart);
                }
                ++source;
                state = (uint8_t)MBCS_ENTRY_STATE(entry);
            }
            sourceIndex = (int32_t)(source - sourceStart);
            startState = state;
            // Goes back to the loop head, which either ends the loop or reports the full buffer.
            if (source >= sourceLimit || target >= targetLimit) {
                continue;
            }
        }
        uint8_t b = *source++;
        bytes[byteIndex++] = b;
        int32_t entry = stateTable[state][b];
        if (MBCS_ENTRY_IS_TRANSITION(entry)) {
            state = (uint8_t)MBCS_ENTRY_STATE(entry);
            offset += MBCS_ENTRY_TRANSITION_OFFSET(entry);
            continue;
        }
        state = (uint8_t)MBCS_ENTRY_STATE(entry);
        // entry is final here. The offset goes back to 0 before the result is looked at, so that
        // no branch below can leave it for the next character.
        UChar32 c = finalResult(t, entry, offset, dbcsOnly);
        offset = 0;
        if (c >= 0) {
            if (c <= 0xffff) {
                *target++ = (UChar)c;
                if (offsets != nullptr) {
                    *offsets++ = sourceIndex;
                }
            } else {
                ucnv_toUWriteCodePoint(cnv, c, &target, targetLimit, &offsets, sourceIndex,
                                       pErrorCode);
            }
            // The bytes count as consumed even when writing reported an error, so a second call
            // does not convert them again.
            byteIndex = 0;
            sourceIndex = (int32_t)(source - sourceStart);
            if (U_FAILURE(*pErrorCode)) {
                break;
            }
            continue;
        }
        // A shift byte was read: the new state is kept and no character is written.
        if (c == kNone) {
            byteIndex = 0;
            sourceIndex = (int32_t)(source - sourceStart);
            continue;
        }
        if (c == kIllegal) {
            if (byteIndex > 1) {
                int32_t i = 1;
                // Limits the damage of a broken sequence: only the bytes before the first one that
                // could start a character are reported. If a lead byte is followed by an ASCII
                // byte that is no valid second byte, the error covers the lead byte alone and the
                // ASCII byte is converted next.
                while (i < byteIndex && !isSingleOrLead(stateTable, state, dbcsOnly, bytes[i])) {
                    ++i;
                }
                if (i < byteIndex) {
                    // The bytes after the cut go back into this call's input;
                    // those that came from an earlier call are replayed
                    // before it.
                    int32_t backOut = byteIndex - i;
                    int32_t fromThisCall = (int32_t)(source - loopStart);
                    if (fromThisCall > backOut) {
                        fromThisCall = backOut;
                    }
                    source -= fromThisCall;
                    if (backOut > fromThisCall) {
                        memcpy(cnv->toUMatchBytes, bytes + i, (size_t)(backOut - fromThisCall));
                        cnv->toUMatchLength = (int8_t)(fromThisCall - backOut);
                    }
                    byteIndex = i;
                }
            }
            *pErrorCode = U_ILLEGAL_CHAR_FOUND;
            break;
        }
        // Unassigned: the extension table, then the GB 18030 ranges.
        if (t->extIndexes != nullptr) {
            // The start state and byte count otherwise live in local variables until the end of
            // the function, so they are stored in the converter before control passes to the
            // extension code. The state after the character stays in the local variable.
            cnv->mode = startState;
            cnv->toULength = (int8_t)byteIndex;
            const char *s = (const char *)source;
            bool handled = ucnv_extInitialMatchToU(cnv, t->extIndexes, byteIndex, &s,
                                                   (const char *)sourceLimit, &target, targetLimit,
                                                   &offsets, sourceIndex, pArgs->flush,
                                                   pErrorCode);
            if (handled) {
                source = (const uint8_t *)s;
                byteIndex = 0;
                cnv->toULength = 0;
                sourceIndex = (int32_t)(source - sourceStart);
                if (U_FAILURE(*pErrorCode)) {
                    break;
                }
                continue;
            }
        }
        // Reached only when the extension, if there is one, had no match, so extension mappings
        // win over the ranges. fastToU keeps the same order by leaving the ranges alone whenever
        // the table has an extension.
        if (byteIndex == 4 && (cnv->options & UCNV_OPTION_GB18030) != 0) {
            c = gb18030ToU(bytes);
            if (c >= 0) {
                ucnv_toUWriteCodePoint(cnv, c, &target, targetLimit, &offsets, sourceIndex,
                                       pErrorCode);
                byteIndex = 0;
                sourceIndex = (int32_t)(source - sourceStart);
                if (U_FAILURE(*pErrorCode)) {
                    break;
                }
                continue;
            }
        }
        *pErrorCode = U_INVALID_CHAR_FOUND;
        break;
    }
    cnv->toUnicodeStatus = offset;
    cnv->mode = state;
    cnv->toULength = (int8_t)byteIndex;
    pArgs->source = (const char *)source;
    pArgs->target = target;
    pArgs->offsets = offsets;
}

// ---------------------------------------------------------------------------
// fromUnicode.

// The number of bytes (1 or 2) that a fromUFast word stores.
inline int32_t wordLength(uint16_t word) {
#if U_IS_BIG_ENDIAN
    return 1 + ((word & 0xff) != 0 ? 1 : 0);
#else
    return 1 + (word > 0xff ? 1 : 0);
#endif
}

// One- and two-byte round trips from fromUFast, until a code point beyond
// it or without such a result, or too little room. Each result is stored
// as a whole 16-bit word (the second byte of a one-byte result is
// overwritten by the next). The pointers are copied so that the stores
// cannot change them.
void fastWordsFromU(const UConverterMBCSTable *t, const UChar *&pSource, const UChar *sourceLimit,
                    char *&pTarget, const char *targetLimit) {
    const uint16_t *words = t->fromUFast;
    const uint32_t limit = t->fromUFastLength;
    const bool singleBytes = t->outputType == MBCS_OUTPUT_1;
    const bool asciiItself = t->asciiRoundtrips == 0xffffffff;
    const UChar *source = pSource;
    char *target = pTarget;
    for (;;) {
        // Each character stores two bytes, so half of the room in bytes is a number of characters
        // that needs no further check. One-byte results use only half of that, and the outer loop
        // computes a new count from what is left until fewer than two bytes or no units remain.
        size_t n = (size_t)(targetLimit - target) / 2;
        if ((size_t)(sourceLimit - source) < n) {
            n = (size_t)(sourceLimit - source);
        }
        if (n == 0) {
            break;
        }
        const UChar *end = source + n;
        if (singleBytes) {
            do {
#if defined(__SSE2__)
                // Eight ASCII units at once when ASCII maps to itself.
                if (asciiItself && end - source >= 8) {
                    // Masking with 0xff80 leaves 0 only for units up to 7F. If all eight pass,
                    // they are packed to bytes and stored with one 8-byte write; there is room
                    // because end allows two bytes for each unit.
                    __m128i x = _mm_loadu_si128((const __m128i *)source);
                    __m128i high = _mm_and_si128(x, _mm_set1_epi16((short)0xff80));
                    if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xffff) {
                        _mm_storel_epi64((__m128i *)target, _mm_packus_epi16(x, x));
                        source += 8;
                        target += 8;
                        continue;
                    }
                }
#endif
                // Then up to eight characters one at a time.
                const UChar *stop = end - source > 8 ? source + 8 : end;
                do {
                    uint32_t c = *source;
                    uint16_t word = c < limit ? words[c] : 0;
                    if (word == 0) {
                        // A null end is the signal to leave both loops. source still points at the
                        // character without a result, so the caller can take it another way.
                        end = nullptr;
                        break;
                    }
                    *target++ = (char)word;  // one byte: the same in either byte order
                    ++source;
                } while (source < stop);
            } while (end != nullptr && source < end);
        } else {
            do {
                uint32_t c = *source;
                uint16_t word = c < limit ? words[c] : 0;
                if (word == 0) {
                    end = nullptr;
                    break;
                }
                memcpy(target, &word, 2);
                target += wordLength(word);
                ++source;
            } while (source < end);
        }
        if (end == nullptr) {
            break;
        }
    }
    pSource = source;
    pTarget = target;
}

// BMP round trips of single-byte, two-byte and four-byte tables without
// offsets, until anything else (which the general loop takes).
void fastFromU(const UConverterMBCSTable *t, const uint8_t *results, uint32_t ascii,
               const UChar **pSource, const UChar *sourceLimit, char **pTarget,
               const char *targetLimit) {
    const UChar *source = *pSource;
    char *target = *pTarget;
    const uint16_t *stages = t->fromUnicodeStages;
    const uint16_t *stage3 = (const uint16_t *)results;
    const bool useWords = t->fromUFast != nullptr && results == t->fromUnicodeBytes;
    if (t->outputType == MBCS_OUTPUT_1) {
        // -1 switches the short index off for tables without it, since no code unit is below 0;
        // the two-stage lookup is then used throughout.
        const int32_t fastMax = t->utf8Friendly ? t->maxFastUChar : -1;
        while (source < sourceLimit && target < targetLimit) {
            if (useWords) {
                fastWordsFromU(t, source, sourceLimit, target, targetLimit);
                if (source >= sourceLimit || target >= targetLimit) {
                    break;
                }
            }
            UChar c = *source;
            if (c <= 0x7f && (ascii & ((uint32_t)1 << (c >> 2))) != 0) {
                *target++ = (char)c;
                ++source;
                continue;
            }
            uint16_t v = (int32_t)c <= fastMax ? stage3[t->sbcsIndex[c >> 6] + (c & 0x3f)]
                                               : stage3[stages[stage2Index(stages, c)] + (c & 0xf)];
            if (v < 0xf00) {
                break;  // fallbacks, one-way and unmapped: the general loop
            }
            *target++ = (char)v;
            ++source;
        }
    } else {
        const uint32_t *stage2 = (const uint32_t *)stages;
        const bool fourBytes = t->outputType == MBCS_OUTPUT_4;
        for (;;) {
            if (useWords) {
                fastWordsFromU(t, source, sourceLimit, target, targetLimit);
            }
            if (source >= sourceLimit || target >= targetLimit) {
                break;
            }
            UChar c = *source;
            if (c <= 0x7f && (ascii & ((uint32_t)1 << (c >> 2))) != 0) {
                *target++ = (char)c;
                ++source;
                continue;
            }
            // A lead surrogate needs the unit after it, which is the general loop's business.
            if (U16_IS_SURROGATE(c)) {
                break;
            }
            uint32_t st2 = stage2[stage2Index(stages, c)];
            if ((st2 & ((uint32_t)1 << (16 + (c & 0xf)))) == 0) {
                break;
            }
            uint32_t index = (st2 & 0xffff) * 16 + (c & 0xf);
            uint32_t v;
            if (fourBytes) {
                memcpy(&v, results + index * 4, 4);
            } else {
                v = stage3[index];
            }
            int32_t length = v <= 0xff ? 1 : v <= 0xffff ? 2 : v <= 0xffffff ? 3 : 4;
            // Too little room for the whole character is not an error here. The general loop
            // converts it again and passes the bytes to ucnv_fromUWriteBytes.
            if (targetLimit - target < length) {
                break;
            }
            valueToBytes(v, length, target);
            target += length;
            ++source;
        }
    }
    *pSource = source;
    *pTarget = target;
}

// One pass of the loop handles one code point: base table, then extension, then the four-byte
// ranges, then an error with the code point in fromUChar32. c == 0 at the head means that nothing
// is pending, so c has to be cleared on every way round; a surrogate kept from an earlier call
// starts the loop with c set.
void MBCSFromUnicode(UConverterFromUArgs *pArgs, UErrorCode *pErrorCode) {
    UConverter *cnv = pArgs->converter;
    const UConverterMBCSTable *t = cnv->sharedData->mbcs;
    // Offsets count from the start of this call's input.
    const UChar *const sourceStart = pArgs->source;
    if (cnv->fromUMatchFirstCP >= 0) {
        ucnv_extContinueMatchFromU(cnv, pArgs, -1, pErrorCode);
        if (U_FAILURE(*pErrorCode) || cnv->fromUMatchLength < 0) {
            return;
        }
    }
    const uint8_t *bytes = fromUBytes(cnv, t);
    const bool siso = t->outputType == MBCS_OUTPUT_2_SISO;
    const ShiftBytes shifts = shiftBytes(cnv->options);
    // The shift mode is 1 for single bytes and 2 for double bytes. A fresh converter has 0 and is
    // treated as 1.
    uint32_t mode = cnv->fromUnicodeStatus == 0 ? 1 : cnv->fromUnicodeStatus;
    const uint32_t ascii = t->asciiRoundtrips;

    const UChar *source = pArgs->source;
    const UChar *const sourceLimit = pArgs->sourceLimit;
    char *target = pArgs->target;
    const char *const targetLimit = pArgs->targetLimit;
    int32_t *offsets = pArgs->offsets;

    UChar32 c = cnv->fromUChar32;
    int32_t sourceIndex = c != 0 ? -1 : 0;
    cnv->fromUChar32 = 0;
    // Fast conversion takes round trips only, so it is used neither when fallbacks are wanted nor
    // when offsets have to be written.
    const bool fast = offsets == nullptr && !cnv->useFallback &&
                      (t->outputType == MBCS_OUTPUT_1 || t->outputType == MBCS_OUTPUT_2 ||
                       t->outputType == MBCS_OUTPUT_4);

    for (;;) {
        if (c == 0 && fast) {
            fastFromU(t, bytes, ascii, &source, sourceLimit, &target, targetLimit);
        }
        if (c == 0) {
            if (source >= sourceLimit) {
                break;
            }
            if (target >= targetLimit) {
                *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
                break;
            }
            sourceIndex = (int32_t)(source - sourceStart);
            c = *source++;
            if (c <= 0x7f && (ascii & ((uint32_t)1 << (c >> 2))) != 0) {
                *target++ = (char)c;
                if (offsets != nullptr) {
                    *offsets++ = sourceIndex;
                }
                c = 0;
                continue;
            }
        }
        if (U16_IS_SURROGATE(c)) {
            if (U16_IS_SURROGATE_LEAD(c) && c <= 0xffff) {
                if (source >= sourceLimit) {
                    cnv->fromUChar32 = c;  // waits for its trail
                    c = 0;
                    break;
                }
                // The unit after an unpaired lead is not consumed; only the lead is reported, and
                // the next unit is converted as a character of its own.
                if (!U16_IS_TRAIL(*source)) {
                    cnv->fromUChar32 = c;
                    *pErrorCode = U_ILLEGAL_CHAR_FOUND;
                    c = 0;
                    break;
                }
                c = U16_GET_SUPPLEMENTARY(c, *source);
                ++source;
            } else {
                cnv->fromUChar32 = c;
                *pErrorCode = U_ILLEGAL_CHAR_FOUND;
                c = 0;
                break;
            }
        }
        uint32_t value = 0;
        int32_t length = fromUBase(t, bytes, c, fromUUsesFallback(cnv, c), &value);
        if (length == 0) {
            if (t->extIndexes != nullptr) {
                // MBCSWriteSub reads this flag later, so it is cleared before each extension
                // match; otherwise a value set for an earlier character could choose the wrong
                // substitution.
                cnv->useSubstByte1 = FALSE;
                // The shift mode goes through the converter because the extension code may change
                // it while writing its result, and it is read back if the match was handled.
                cnv->fromUnicodeStatus = mode;
                if (ucnv_extInitialMatchFromU(cnv, t->extIndexes, c, &source, sourceLimit,
                                              &target, targetLimit, &offsets, sourceIndex,
                                              pArgs->flush, pErrorCode)) {
                    mode = cnv->fromUnicodeStatus == 0 ? 1 : cnv->fromUnicodeStatus;
                    c = 0;
                    if (U_FAILURE(*pErrorCode)) {
                        break;
                    }
                    continue;
                }
            }
            char gb[4];
            if ((cnv->options & UCNV_OPTION_GB18030) != 0 && gb18030FromU(c, gb)) {
                ucnv_fromUWriteBytes(cnv, gb, 4, &target, targetLimit, &offsets, sourceIndex,
                                     pErrorCode);
                c = 0;
                if (U_FAILURE(*pErrorCode)) {
                    break;
                }
                continue;
            }
            cnv->fromUChar32 = c;
            *pErrorCode = U_INVALID_CHAR_FOUND;
            c = 0;
            break;
        }
        // Holds the longest case: a two-byte shift with two bytes, or four bytes without a shift.
        char out[6];
        int32_t n = 0;
        if (siso) {
            // A shift is written only when the width changes. With the usual shift bytes, a
            // single-byte A, then two double-byte characters, then another A come out as A, 0E,
            // four bytes, 0F, A.
            if (length == 1 && mode == 2) {
                memcpy(out, shifts.si, (size_t)shifts.length);
                n = shifts.length;
                mode = 1;
            } else if (length == 2 && mode == 1) {
                memcpy(out, shifts.so, (size_t)shifts.length);
                n = shifts.length;
                mode = 2;
            }
        }
        valueToBytes(value, length, out + n);
        n += length;
        // When the sequence fits it is written directly, and the shift bytes get the same offset
        // as the character they precede. Otherwise ucnv_fromUWriteBytes takes the whole sequence,
        // with the character already consumed.
        if (n <= targetLimit - target) {
            for (int32_t i = 0; i < n; ++i) {
                *target++ = out[i];
                if (offsets != nullptr) {
                    *offsets++ = sourceIndex;
                }
            }
        } else {
            ucnv_fromUWriteBytes(cnv, out, n, &target, targetLimit, &offsets, sourceIndex,
                                 pErrorCode);
        }
        c = 0;
        if (U_FAILURE(*pErrorCode)) {
            break;
        }
    }
    // Text that ends in double-byte mode is closed with a shift back to single bytes, but only at
    // the real end: flush is set, all input has been used, no lead surrogate is waiting and no
    // error is pending.
    if (siso && mode == 2 && pArgs->flush && source >= sourceLimit && cnv->fromUChar32 == 0 &&
        U_SUCCESS(*pErrorCode)) {
        ucnv_fromUWriteBytes(cnv, shifts.si, shifts.length, &target, targetLimit, &offsets,
                             sourceIndex, pErrorCode);
        mode = 1;
    }
    if (siso) {
        cnv->fromUnicodeStatus = mode;
    }
    pArgs->source = source;
    pArgs->target = target;
    pArgs->offsets = offsets;
}

// ---------------------------------------------------------------------------
// One character.

// The state machine for one character of the input (flushed): its code
// point; UCNV_GET_NEXT_UCHAR_USE_TO_U, with the input at the character, when
// it is unassigned in the base table (the general loop then tries the
// extension table, GB 18030 and the callback), a partial extension match is
// held, or the table maps surrogate code points; errors as in toUnicode.
UChar32 MBCSGetNextUChar(UConverterToUArgs *pArgs, UErrorCode *pErrorCode) {
    UConverter *cnv = pArgs->converter;
    const UConverterMBCSTable *t = cnv->sharedData->mbcs;
    if (cnv->toUMatchLength != 0 || (t->unicodeMask & 2) != 0) {
        return UCNV_GET_NEXT_UCHAR_USE_TO_U;
    }
    const int32_t(*stateTable)[256] =
        (cnv->options & UCNV_OPTION_SWAP_LFNL) != 0 && t->swapLFNLStateTable != nullptr
            ? t->swapLFNLStateTable
            : t->stateTable;
    const bool dbcsOnly = t->outputType == MBCS_OUTPUT_DBCS_ONLY;
    const uint8_t *source = (const uint8_t *)pArgs->source;
    const uint8_t *const sourceLimit = (const uint8_t *)pArgs->sourceLimit;
    // Remembers where the current character begins. When the general loop has to take over, the
    // input goes back to this point while cnv->mode still holds the state in front of the
    // character.
    const uint8_t *charStart = source;
    uint8_t state = (uint8_t)cnv->mode;
    if (state == 0) {
        state = t->dbcsOnlyState;
    }
    uint8_t bytes[UCNV_MAX_CHAR_LEN];
    int32_t length = 0;
    uint32_t offset = 0;
    while (source < sourceLimit) {
        uint8_t b = *source++;
        bytes[length++] = b;  // at most four bytes per character, checked at load
        int32_t entry = stateTable[state][b];
        if (MBCS_ENTRY_IS_TRANSITION(entry)) {
            state = (uint8_t)MBCS_ENTRY_STATE(entry);
            offset += MBCS_ENTRY_TRANSITION_OFFSET(entry);
            continue;
        }
        uint8_t next = (uint8_t)MBCS_ENTRY_STATE(entry);
        UChar32 c = finalResult(t, entry, offset, dbcsOnly);
        offset = 0;
        if (c >= 0) {
            cnv->mode = next;
            pArgs->source = (const char *)source;
            return c;
        }
        if (c == kNone) {
            // A shift or a reserved action: no character yet.
            state = next;
            cnv->mode = next;
            length = 0;
            charStart = source;
            continue;
        }
        if (c == kUnassigned) {
            pArgs->source = (const char *)charStart;
            return UCNV_GET_NEXT_UCHAR_USE_TO_U;
        }
        // Illegal: report the bytes before the first one that could start a
        // character, and read that one again.
        int32_t i = 1;
        // The same cut as in MBCSToUnicode. All bytes came from this input, so stepping source
        // back is enough and nothing has to be replayed.
        while (i < length && !isSingleOrLead(stateTable, next, dbcsOnly, bytes[i])) {
            ++i;
        }
        source -= length - i;
        memcpy(cnv->toUBytes, bytes, (size_t)i);
        cnv->toULength = (int8_t)i;
        cnv->mode = next;
        pArgs->source = (const char *)source;
        *pErrorCode = U_ILLEGAL_CHAR_FOUND;
        return 0xffff;
    }
    // Two different ends: with bytes in hand the character was cut off and is kept in toUBytes;
    // without any, the input was empty or held nothing but shifts, and the result is an index
    // error.
    pArgs->source = (const char *)source;
    if (length > 0) {
        // Cut off by the end of the input.
        memcpy(cnv->toUBytes, bytes, (size_t)length);
        cnv->toULength = (int8_t)length;
        cnv->toUnicodeStatus = offset;
        cnv->mode = state;
        *pErrorCode = U_TRUNCATED_CHAR_FOUND;
    } else {
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
    }
    return 0xffff;
}

// ---------------------------------------------------------------------------
// Substitution, lead bytes, Unicode sets.

void MBCSWriteSub(UConverterFromUArgs *pArgs, int32_t offsetIndex, UErrorCode *pErrorCode) {
    UConverter *cnv = pArgs->converter;
    const UConverterMBCSTable *t = cnv->sharedData->mbcs;
    const char *sub = (const char *)cnv->substPtr;
    int32_t length = cnv->substLength;
    // The one-byte substitute is used if the table defines it and the unmappable character calls
    // for it. With an extension the match decides through useSubstByte1; without one it is used
    // for a single code unit up to U+00FF.
    if (cnv->substByte1 != 0 &&
        (t->extIndexes != nullptr
             ? cnv->useSubstByte1
             : (cnv->invalidUCharsLength == 1 && cnv->invalidUChars[0] <= 0xff))) {
        sub = (const char *)&cnv->substByte1;
        length = 1;
    }
    cnv->useSubstByte1 = FALSE;
    char buffer[UCNV_MAX_SUBCHAR_LEN + 1];
    int32_t n = 0;
    // A substitute has to obey the shift mode like any other character. The new mode is stored in
    // fromUnicodeStatus, from which MBCSFromUnicode continues. Lengths other than 1 and 2 have no
    // mode and are refused.
    if (t->outputType == MBCS_OUTPUT_2_SISO) {
        if (length == 1) {
            if (cnv->fromUnicodeStatus == 2) {
                buffer[n++] = 0x0f;
                cnv->fromUnicodeStatus = 1;
            }
        } else if (length == 2) {
            if (cnv->fromUnicodeStatus <= 1) {
                buffer[n++] = 0x0e;
                cnv->fromUnicodeStatus = 2;
            }
        } else {
            *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
            return;
        }
    }
    if (length <= 0 || length > UCNV_MAX_SUBCHAR_LEN) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    memcpy(buffer + n, sub, (size_t)length);
    ucnv_fromUWriteBytes(cnv, buffer, n + length, &pArgs->target, pArgs->targetLimit,
                         &pArgs->offsets, offsetIndex, pErrorCode);
}

void MBCSGetStarters(const UConverter *cnv, UBool starters[256], UErrorCode *) {
    const UConverterMBCSTable *t = cnv->sharedData->mbcs;
    // Reads the state in which characters begin, so a double-byte-only view of a shifting base
    // reports the leads of its double-byte state.
    const int32_t *row = t->stateTable[t->dbcsOnlyState];
    for (int32_t b = 0; b < 256; ++b) {
        starters[b] = (UBool)MBCS_ENTRY_IS_TRANSITION(row[b]);
    }
}

void MBCSGetUnicodeSet(const UConverter *cnv, const USetAdder *sa, UConverterUnicodeSet which,
                       UErrorCode *pErrorCode) {
    if (cnv->options & UCNV_OPTION_GB18030) {
        // The four-byte ranges convert by arithmetic; the table holds the
        // rest (code points it leaves unmapped stay out).
        for (const uint32_t *range : gb18030Ranges) {
            sa->addRange(sa->set, (UChar32)range[0], (UChar32)range[1]);
        }
    }
    const UConverterMBCSTable *t = cnv->sharedData->mbcs;
    ucnv_MBCSGetFilteredUnicodeSetForUnicode(
        cnv->sharedData, sa, which,
        t->outputType == MBCS_OUTPUT_DBCS_ONLY ? UCNV_SET_FILTER_DBCS_ONLY : UCNV_SET_FILTER_NONE,
        pErrorCode);
}

}  // namespace

U_CAPI void U_EXPORT2 ucnv_MBCSGetFilteredUnicodeSetForUnicode(
    const UConverterShared *sharedData, const USetAdder *sa, UConverterUnicodeSet which,
    int32_t filter, UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode)) {
        return;
    }
    if (filter < 0 || filter >= UCNV_SET_FILTER_COUNT) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    const UConverterMBCSTable *t = sharedData->mbcs;
    if (t->fromUnicodeBytes != nullptr || t->outputType == MBCS_OUTPUT_1) {
        const uint16_t *stages = t->fromUnicodeStages;
        UChar32 limit = (t->unicodeMask & 1) ? 0x110000 : 0x10000;
        bool useFallback = which == UCNV_ROUNDTRIP_AND_FALLBACK_SET;
        uint32_t stage1Length = (t->unicodeMask & 1) ? 0x440 : 0x40;
        // Single-byte stage 1 entries count in 16-bit units and the others in 32-bit units, so the
        // first stage 2 block, right after stage 1, has a different number in each case. An entry
        // with that number lets the loop skip 1024 code points at once.
        uint32_t emptyStage2 = t->outputType == MBCS_OUTPUT_1 ? stage1Length : stage1Length / 2;
        for (UChar32 c = 0; c < limit;) {
            // Stage 1 entries of the empty first stage 2 block map nothing.
            if (stages[c >> 10] == emptyStage2) {
                c += 0x400;
                continue;
            }
            if (t->outputType == MBCS_OUTPUT_1) {
                uint16_t v;
                memcpy(&v, t->fromUnicodeBytes + 2 * (stages[stage2Index(stages, c)] + (c & 0xf)), 2);
                // Stricter than fromUBase: entries from 0xc00 up to 0xeff are converted without
                // fallbacks but are not round trips, so they enter only the set that includes
                // fallbacks.
                if (v >= 0xf00 || (useFallback && v >= 0x800)) {
                    sa->add(sa->set, c);
                }
            } else {
                uint32_t value;
                int32_t length = fromUBase(t, t->fromUnicodeBytes, c, useFallback, &value);
                // The filter sees the value and length as they would be written, with EUC forms
                // already expanded. Single-byte tables skip it.
                if (length > 0 && ucnv_extPassesFilter(filter, value, length)) {
                    sa->add(sa->set, c);
                }
            }
            ++c;
        }
    }
    if (t->extIndexes != nullptr) {
        ucnv_extGetUnicodeSet(sharedData, sa, which, filter, pErrorCode);
    }
}

U_CAPI void U_EXPORT2 ucnv_MBCSGetUnicodeSetForUnicode(const UConverterShared *sharedData,
                                                       const USetAdder *sa,
                                                       UConverterUnicodeSet which,
                                                       UErrorCode *pErrorCode) {
    ucnv_MBCSGetFilteredUnicodeSetForUnicode(
        sharedData, sa, which,
        sharedData->mbcs->outputType == MBCS_OUTPUT_DBCS_ONLY ? UCNV_SET_FILTER_DBCS_ONLY
                                                               : UCNV_SET_FILTER_NONE,
        pErrorCode);
}

U_CAPI void U_EXPORT2 ucnv_MBCSToUnicodeWithOffsets(UConverterToUArgs *pArgs,
                                                    UErrorCode *pErrorCode) {
    MBCSToUnicode(pArgs, pErrorCode);
}

U_CAPI void U_EXPORT2 ucnv_MBCSFromUnicodeWithOffsets(UConverterFromUArgs *pArgs,
                                                      UErrorCode *pErrorCode) {
    MBCSFromUnicode(pArgs, pErrorCode);
}

U_CAPI int32_t U_EXPORT2 ucnv_MBCSFromUChar32(const UConverterShared *sharedData, UChar32 c,
                                              uint32_t *pValue, UBool useFallback) {
    const UConverterMBCSTable *t = sharedData->mbcs;
    // Answers only for tables whose base results have one or two bytes; -1 sets this refusal apart
    // from 0, an unmapped code point.
    if (t->outputType != MBCS_OUTPUT_1 && t->outputType != MBCS_OUTPUT_2) {
        return -1;
    }
    return ucnv_MBCSFromUChar32AllTypes(sharedData, c, pValue, useFallback);
}

U_CAPI int32_t U_EXPORT2 ucnv_MBCSFromUChar32AllTypes(const UConverterShared *sharedData,
                                                      UChar32 c, uint32_t *pValue,
                                                      UBool useFallback) {
    const UConverterMBCSTable *t = sharedData->mbcs;
    int32_t length = fromUBase(t, t->fromUnicodeBytes, c, useFallback || isPrivateUse(c), pValue);
    if (length == 0 && t->extIndexes != nullptr) {
        // The extension may return a negative length; the sign is dropped so that the caller
        // always gets a plain byte count, or 0 for no mapping.
        length = ucnv_extSimpleMatchFromU(t->extIndexes, c, pValue, useFallback);
        return length >= 0 ? length : -length;
    }
    return length;
}

// Converts one complete character held in memory. 0xfffe means unassigned, and 0xffff means
// illegal, cut off, a mere shift or followed by further bytes. It works on the shared table
// without a converter, so neither the swapped LF/NL tables nor the GB 18030 ranges take part.
U_CAPI UChar32 U_EXPORT2 ucnv_MBCSSimpleGetNextUChar(const UConverterShared *sharedData,
                                                     const char *source, int32_t length,
                                                     UBool useFallback) {
    const UConverterMBCSTable *t = sharedData->mbcs;
    if (length <= 0) {
        return 0xffff;
    }
    uint8_t state = t->dbcsOnlyState;
    uint32_t offset = 0;
    for (int32_t i = 0; i < length; ++i) {
        int32_t entry = t->stateTable[state][(uint8_t)source[i]];
        if (MBCS_ENTRY_IS_TRANSITION(entry)) {
            state = (uint8_t)MBCS_ENTRY_STATE(entry);
            offset += MBCS_ENTRY_TRANSITION_OFFSET(entry);
            continue;
        }
        // The character must end exactly at the last byte; bytes left over make the input invalid.
        if (i != length - 1) {
            return 0xffff;
        }
        UChar32 c = finalResult(t, entry, offset, t->outputType == MBCS_OUTPUT_DBCS_ONLY);
        if (c >= 0) {
            return c;
        }
        if (c == kUnassigned) {
            if (t->extIndexes != nullptr) {
                return ucnv_extSimpleMatchToU(t->extIndexes, source, length, useFallback);
            }
            return 0xfffe;
        }
        return 0xffff;
    }
    return 0xffff;
}

U_CAPI UBool U_EXPORT2 ucnv_MBCSIsLeadByte(const UConverterShared *sharedData, char byte) {
    // The cast to uint8_t matters where char is signed: without it bytes from 80 up would give a
    // negative index.
    return (UBool)MBCS_ENTRY_IS_TRANSITION(sharedData->mbcs->stateTable[0][(uint8_t)byte]);
}

// The order of the tests matters. One state means that no byte leads to another, whatever the
// static data says; a shifting table is recognised before the byte counts are compared; what
// remains is double-byte if every character has exactly two bytes.
U_CAPI UConverterKind U_EXPORT2 ucnv_MBCSGetType(const UConverter *converter) {
    const UConverterMBCSTable *t = converter->sharedData->mbcs;
    const UConverterStaticInfo *s = converter->sharedData->staticData;
    if (t->countStates == 1) {
        return UCNV_SBCS;
    }
    if ((t->outputType & 0xff) == MBCS_OUTPUT_2_SISO) {
        return UCNV_EBCDIC_STATEFUL;
    }
    if (s->minBytesPerChar == 2 && s->maxBytesPerChar == 2) {
        return UCNV_DBCS;
    }
    return UCNV_MBCS;
}

namespace {

// Well-formed UTF-8 of round trips: whole blocks are converted to UTF-16
// with the vector block converter, a piece at a time, and the piece to bytes
// with fastFromU, until anything else or too little input or room. When the table stops inside a piece, the input is
// advanced by the characters it took. The pointers are copied so that the
// stores cannot change them.
void fastWordsFromUTF8(const UConverterMBCSTable *t, const uint8_t *&pSource,
                       const uint8_t *sourceLimit, char *&pTarget, const char *targetLimit) {
    const uint8_t *source = pSource;
    char *target = pTarget;
    // The intermediate buffer is refilled for each piece, so the length of the input does not
    // matter.
    UChar units[256];
    for (;;) {
        const uint8_t *pieceStart = source;
        UChar *unitsLimit = units;
        utf8BlocksToUtf16(source, sourceLimit, unitsLimit, units + 256);
        // No units means that less than a block is left or that the next block holds something the
        // converter leaves alone; source is put back and the caller continues one character at a
        // time.
        if (unitsLimit == units) {
            source = pieceStart;
            break;
        }
        const UChar *u = units;
        fastFromU(t, t->fromUnicodeBytes, t->asciiRoundtrips, &u, unitsLimit, &target,
                  targetLimit);
        if (u == unitsLimit) {
            continue;
        }
        // Stopped inside the piece: step over the UTF-8 of the units taken.
        source = pieceStart;
        for (int32_t taken = (int32_t)(u - units); taken > 0;) {
            uint8_t b = *source;
            // The length follows from the first byte alone, which is enough because the block
            // converter accepted this text. A four-byte sequence became two units, so it counts as
            // 2. For example, 3 units taken from 41 C3 A9 E2 82 AC move source by 1 + 2 + 3 bytes.
            int32_t length = b < 0x80 ? 1 : b < 0xe0 ? 2 : b < 0xf0 ? 3 : 4;
            source += length;
            taken -= length == 4 ? 2 : 1;
        }
        break;
    }
    pSource = source;
    pTarget = target;
}

// UTF-8 straight into a single-byte or two-byte table for ucnv_convertEx:
// well-formed sequences whose code points the base table maps. Anything
// else (an incomplete or malformed sequence, an unmapped code point, a
// pending partial match) asks the driver with U_USING_DEFAULT_WARNING to take
// it through the pivot, where the extension table, GB 18030 and the
// callbacks apply as in fromUnicode.
void fromUTF8(UConverterFromUArgs *pFromUArgs, UConverterToUArgs *pToUArgs, UErrorCode *err) {
    UConverter *cnv = pFromUArgs->converter;
    UConverter *utf8 = pToUArgs->converter;
    const UConverterMBCSTable *t = cnv->sharedData->mbcs;
    const uint8_t *s = (const uint8_t *)pToUArgs->source;
    const uint8_t *const limit = (const uint8_t *)pToUArgs->sourceLimit;
    char *target = pFromUArgs->target;
    const char *const targetLimit = pFromUArgs->targetLimit;
    // A character left over in either converter has to be completed through the pivot first.
    // Without new input there is nothing to hand over, and the function returns without a warning.
    if (utf8->toULength > 0 || cnv->fromUChar32 != 0 || cnv->fromUMatchFirstCP >= 0) {
        if (s < limit) {
            *err = U_USING_DEFAULT_WARNING;
        }
        return;
    }
    const uint8_t *results = fromUBytes(cnv, t);
    const uint32_t ascii = t->asciiRoundtrips;
    // The prepared words come from the normal results, so with the swapped LF/NL results each
    // character takes the lookup below.
    const bool useWords = t->fromUFast != nullptr && results == t->fromUnicodeBytes;
    while (s < limit) {
        if (useWords) {
            fastWordsFromUTF8(t, s, limit, target, targetLimit);
            if (s >= limit) {
                break;
            }
        }
        if (target >= targetLimit) {
            *err = U_BUFFER_OVERFLOW_ERROR;
            break;
        }
        uint8_t b = *s;
        if (b < 0x80 && (ascii & ((uint32_t)1 << (b >> 2))) != 0) {
            *target++ = (char)b;
            ++s;
            continue;
        }
        // s stays at the first byte until the character is accepted, so every early exit gives the
        // driver the whole sequence.
        int32_t n = b < 0x80 ? 1 : bytesFromUTF8[b];
        if (n == 0 || n > 4 || limit - s < n) {
            *err = U_USING_DEFAULT_WARNING;
            break;
        }
        // The mask removes the length bits of the first byte. For E2 82 AC, n is 3 and E2 & 0F =
        // 2; adding six bits twice gives 0x82 and then 0x20AC.
        UChar32 c = n == 1 ? b : (UChar32)(b & (0x7f >> n));
        bool wellFormed = true;
        for (int32_t i = 1; i < n; ++i) {
            wellFormed = wellFormed && isUtf8Trail(s[i]);
            c = (c << 6) | (s[i] & 0x3f);
        }
        // Rejects broken second bytes, sequences longer than necessary, surrogates and values
        // above U+10FFFF. They are not reported here; the driver takes the slower way and reports
        // them there.
        if (!wellFormed || (uint32_t)c < utf8_minChar32[n] || U16_IS_SURROGATE(c) || c > 0x10ffff) {
            *err = U_USING_DEFAULT_WARNING;
            break;
        }
        uint32_t value;
        int32_t length = fromUBase(t, results, c, fromUUsesFallback(cnv, c), &value);
        if (length == 0) {
            *err = U_USING_DEFAULT_WARNING;
            break;
        }
        // From here on the character counts as read, also when its bytes do not fit and
        // ucnv_fromUWriteBytes reports an error. Two bytes are enough for out, since only
        // single-byte and two-byte tables use this function.
        s += n;
        if (targetLimit - target >= length) {
            valueToBytes(value, length, target);
            target += length;
            continue;
        }
        char out[2];
        valueToBytes(value, length, out);
        ucnv_fromUWriteBytes(cnv, out, length, &target, targetLimit, nullptr, -1, err);
        if (U_FAILURE(*err)) {
            break;
        }
    }
    pToUArgs->source = (const char *)s;
    pFromUArgs->target = target;
}

}  // namespace

U_CAPI void U_EXPORT2 ucnv_SBCSFromUTF8(UConverterFromUArgs *pFromUArgs,
                                        UConverterToUArgs *pToUArgs, UErrorCode *pErrorCode) {
    fromUTF8(pFromUArgs, pToUArgs, pErrorCode);
}

U_CAPI void U_EXPORT2 ucnv_DBCSFromUTF8(UConverterFromUArgs *pFromUArgs,
                                        UConverterToUArgs *pToUArgs, UErrorCode *pErrorCode) {
    fromUTF8(pFromUArgs, pToUArgs, pErrorCode);
}

// The function table that createShared installs first. The slots with and without offsets hold the
// same functions, which tell the cases apart by whether pArgs->offsets is null. The last slot, the
// direct path from UTF-8, is empty here; selectImpl changes to one of the two tables below when
// the type allows it.
const UConverterOps _MBCSImpl = {
    UCNV_MBCS,
    MBCSLoad,
    MBCSUnload,
    MBCSOpen,
    nullptr,
    nullptr,
    MBCSToUnicode,
    MBCSToUnicode,
    MBCSFromUnicode,
    MBCSFromUnicode,
    MBCSGetNextUChar,
    MBCSGetStarters,
    MBCSGetName,
    MBCSWriteSub,
    nullptr,
    MBCSGetUnicodeSet,
    nullptr,
    nullptr,
};

// The same tables with the direct path from UTF-8.
const UConverterOps _SBCSUTF8Impl = {
    UCNV_MBCS,       MBCSLoad,         MBCSUnload,     MBCSOpen,         nullptr,
    nullptr,         MBCSToUnicode,    MBCSToUnicode,  MBCSFromUnicode,  MBCSFromUnicode,
    MBCSGetNextUChar, MBCSGetStarters,  MBCSGetName,    MBCSWriteSub,     nullptr,
    MBCSGetUnicodeSet, nullptr,        ucnv_SBCSFromUTF8,
};

const UConverterOps _DBCSUTF8Impl = {
    UCNV_MBCS,       MBCSLoad,         MBCSUnload,     MBCSOpen,         nullptr,
    nullptr,         MBCSToUnicode,    MBCSToUnicode,  MBCSFromUnicode,  MBCSFromUnicode,
    MBCSGetNextUChar, MBCSGetStarters,  MBCSGetName,    MBCSWriteSub,     nullptr,
    MBCSGetUnicodeSet, nullptr,        ucnv_DBCSFromUTF8,
};

// ---------------------------------------------------------------------------
// Loading items without the registry.

namespace {

// The tables are used in place as native 16- and 32-bit words, so data in the other byte order is
// turned away here rather than converted.
UBool U_CALLCONV isCnvAcceptable(void *, const char *, const char *, const UDataInfo *pInfo) {
    return pInfo->size >= 20 && pInfo->isBigEndian == U_IS_BIG_ENDIAN &&
           pInfo->charsetFamily == U_CHARSET_FAMILY && pInfo->dataFormat[0] == 'c' &&
           pInfo->dataFormat[1] == 'n' && pInfo->dataFormat[2] == 'v' &&
           pInfo->dataFormat[3] == 't' && pInfo->formatVersion[0] == 6 &&
           pInfo->formatVersion[1] >= 1;
}

// Shared data for a payload; dataMemory (may be null) is taken over.
UConverterShared *createShared(const uint8_t *payload, int32_t length, UDataMemory *dataMemory,
                               UConverterLoadRequest *pArgs, UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode)) {
        udata_close(dataMemory);
        return nullptr;
    }
    // The table keeps pointers into the payload and copies almost nothing of it. If there is no
    // dataMemory to hold it, the caller must keep the payload in place for as long as the shared
    // data is in use.
    const UConverterStaticInfo *staticData = (const UConverterStaticInfo *)payload;
    if (payload == nullptr || length < (int32_t)sizeof(UConverterStaticInfo) ||
        ((uintptr_t)payload & 3) != 0 || staticData->structSize != (int32_t)sizeof(UConverterStaticInfo) ||
        memchr(staticData->name, 0, sizeof(staticData->name)) == nullptr ||
        staticData->conversionType != UCNV_MBCS || staticData->subCharLen < 0 ||
        staticData->subCharLen > UCNV_MAX_SUBCHAR_LEN || staticData->minBytesPerChar < 1 ||
        staticData->maxBytesPerChar < staticData->minBytesPerChar ||
        staticData->maxBytesPerChar > 4) {
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        udata_close(dataMemory);
        return nullptr;
    }
    UConverterShared *shared = (UConverterShared *)uprv_malloc(sizeof(UConverterShared));
    UConverterMBCSTable *t = (UConverterMBCSTable *)uprv_malloc(sizeof(UConverterMBCSTable));
    if (shared == nullptr || t == nullptr) {
        uprv_free(shared);
        uprv_free(t);
        udata_close(dataMemory);
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    // Zeroing both records lets MBCSUnload run after a failure at any point of loadTables:
    // whatever was not reached is null.
    memset(shared, 0, sizeof(*shared));
    memset(t, 0, sizeof(*t));
    shared->structSize = sizeof(UConverterShared);
    shared->referenceCounter = 1;
    shared->dataMemory = dataMemory;
    shared->table = t;
    shared->mbcs = t;
    shared->staticData = staticData;
    shared->impl = &_MBCSImpl;
    loadTables(shared, pArgs, payload + sizeof(UConverterStaticInfo),
               length - (int32_t)sizeof(UConverterStaticInfo), pErrorCode);
    // A successful test load also ends here, returning null without an error. MBCSUnload comes
    // first because it reads the table record, which is freed after it.
    if (U_FAILURE(*pErrorCode) || pArgs->onlyTestIsLoadable) {
        MBCSUnload(shared);
        udata_close(dataMemory);
        uprv_free(t);
        uprv_free(shared);
        return nullptr;
    }
    return shared;
}

// Does nothing if loading failed, so the openers can pass their result on without testing it.
// MBCSOpen later looks in this name for the parts that select the GB 18030, KEIS, JEF and JIPS
// behaviour.
UConverter *openOnShared(UConverterShared *shared, const char *name, uint32_t options,
                         UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    UConverterLoadRequest args = UCNV_LOAD_REQUEST_INITIALIZER;
    args.nestedLoads = 1;
    args.name = name;
    args.options = options;
    return ucnv_createConverterFromSharedData(nullptr, shared, &args, pErrorCode);
}

}  // namespace

U_CAPI UConverterShared *U_EXPORT2 ucnv_MBCSLoadFromMemory(const uint8_t *payload, int32_t length,
                                                           UConverterLoadRequest *pArgs,
                                                           UErrorCode *pErrorCode) {
    return createShared(payload, length, nullptr, pArgs, pErrorCode);
}

U_CAPI UConverterShared *U_EXPORT2 ucnv_MBCSLoadItem(const char *pkg, const char *name,
                                                     UConverterLoadRequest *pArgs,
                                                     UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    UDataMemory *data = udata_openChoice(pkg, "cnv", name, isCnvAcceptable, nullptr, pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    // The opened data goes to createShared, which closes it on failure and keeps it in the shared
    // record on success, so it must not be closed here.
    return createShared((const uint8_t *)udata_getMemory(data), payloadLength(data), data, pArgs,
                        pErrorCode);
}

U_CAPI UConverter *U_EXPORT2 ucnv_MBCSOpenItem(const char *pkg, const char *nameWithOptions,
                                              UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    if (nameWithOptions == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    char name[UCNV_MAX_CONVERTER_NAME_LENGTH];
    // Everything before the first comma is the item name. The length must stay below the size of
    // the buffer to leave room for the terminator.
    size_t length = strcspn(nameWithOptions, ",");
    if (length >= sizeof(name)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    memcpy(name, nameWithOptions, length);
    name[length] = 0;
    // Only the part from the first comma on is searched, so the text counts as an option and never
    // as part of the name. Other options are ignored.
    uint32_t options = strstr(nameWithOptions + length, ",swaplfnl") != nullptr
                           ? (uint32_t)UCNV_OPTION_SWAP_LFNL
                           : 0;
    UConverterLoadRequest args = UCNV_LOAD_REQUEST_INITIALIZER;
    args.nestedLoads = 1;
    args.pkg = pkg;
    args.name = name;
    args.options = options;
    UConverterShared *shared = ucnv_MBCSLoadItem(pkg, name, &args, pErrorCode);
    return openOnShared(shared, name, options, pErrorCode);
}

U_CAPI UConverter *U_EXPORT2 ucnv_MBCSOpenMemory(const uint8_t *payload, int32_t length,
                                                const char *pkg, uint32_t options,
                                                UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    UConverterLoadRequest args = UCNV_LOAD_REQUEST_INITIALIZER;
    args.nestedLoads = 1;
    args.pkg = pkg;
    args.options = options;
    UConverterShared *shared = ucnv_MBCSLoadFromMemory(payload, length, &args, pErrorCode);
    // The name comes from the payload's static data, so the behaviour that MBCSOpen picks by name
    // depends on what the payload calls itself.
    return openOnShared(shared, shared != nullptr ? shared->staticData->name : "", options,
                        pErrorCode);
}
