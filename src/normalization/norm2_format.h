// Layout of the binary normalization data item ("Nrm2", format version 1),
// shared by the reader and by tools/gennorm.
#ifndef VOK_NORMALIZATION_NORM2_FORMAT_H
#define VOK_NORMALIZATION_NORM2_FORMAT_H

#include "vok/utypes.h"

enum {
    // Index array entries (32-bit each, directly after the data header).
    NORM2_IX_NORM_TRIE_OFFSET = 0,
    NORM2_IX_EXTRA_DATA_OFFSET = 1,
    NORM2_IX_RESERVED2_OFFSET = 2,
    NORM2_IX_TOTAL_SIZE = 7,
    NORM2_IX_MIN_DECOMP_NO_CP = 8,
    NORM2_IX_MIN_COMP_NO_MAYBE_CP = 9,
    NORM2_IX_MIN_YES_NO = 10,
    NORM2_IX_MIN_NO_NO = 11,
    NORM2_IX_LIMIT_NO_NO = 12,
    NORM2_IX_MIN_MAYBE_YES = 13,
    NORM2_IX_MIN_COUNT = 14,
    NORM2_IX_COUNT = 16,

    // Fixed norm16 values.
    NORM2_INERT = 0,
    NORM2_JAMO_L = 1,
    NORM2_JAMO_VT = 0xff00,
    NORM2_MIN_NORMAL_MAYBE_YES = 0xfe00,
    NORM2_MIN_YES_YES_WITH_CC = 0xff01,
    // Algorithmic one-way mappings cover deltas of -MAX_DELTA..+MAX_DELTA.
    NORM2_MAX_DELTA = 0x40,

    // First unit of a mapping record.
    NORM2_MAPPING_HAS_CCC_LCCC_WORD = 0x80,
    NORM2_MAPPING_PLUS_COMPOSITION_LIST = 0x40,
    NORM2_MAPPING_NO_COMP_BOUNDARY_AFTER = 0x20,
    NORM2_MAPPING_LENGTH_MASK = 0x1f,

    // Composition list entries.
    NORM2_COMP_1_LAST_TUPLE = 0x8000,
    NORM2_COMP_1_TRIPLE = 1,
    NORM2_COMP_1_TRAIL_LIMIT = 0x3400,
    NORM2_COMP_1_TRAIL_MASK = 0x7ffe,
    NORM2_COMP_1_TRAIL_SHIFT = 9,  // 10 - 1 for the triple bit
    NORM2_COMP_2_TRAIL_SHIFT = 6,
    NORM2_COMP_2_TRAIL_MASK = 0xffc0,

    // Hangul syllables and conjoining Jamo.
    NORM2_HANGUL_BASE = 0xac00,
    NORM2_HANGUL_END = 0xd7a3,
    NORM2_JAMO_L_BASE = 0x1100,
    NORM2_JAMO_V_BASE = 0x1161,
    NORM2_JAMO_T_BASE = 0x11a7,
    NORM2_JAMO_L_COUNT = 19,
    NORM2_JAMO_V_COUNT = 21,
    NORM2_JAMO_T_COUNT = 28,
    NORM2_JAMO_VT_COUNT = NORM2_JAMO_V_COUNT * NORM2_JAMO_T_COUNT,
    NORM2_HANGUL_COUNT = NORM2_JAMO_L_COUNT * NORM2_JAMO_VT_COUNT
};

// Data header identity: "Nrm2", format version 1.
#define NORM2_DATA_FORMAT_0 0x4e
#define NORM2_DATA_FORMAT_1 0x72
#define NORM2_DATA_FORMAT_2 0x6d
#define NORM2_DATA_FORMAT_3 0x32
#define NORM2_FORMAT_VERSION_0 1

#endif
