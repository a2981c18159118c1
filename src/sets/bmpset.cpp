// BMPSet: the frozen-set lookup tables and the spans that use them.
#include "sets/bmpset.h"

#include "foundation/cmemory.h"
#include "vok/utf16.h"
#include "vok/utf8.h"

U_NAMESPACE_BEGIN

namespace {

/* Sets the table7FF bits of start..limit-1 (all within 0x80..0x7FF). */
void set32x64Bits(uint32_t table[64], int32_t start, int32_t limit) {
    for (int32_t c = start; c < limit; ++c) {
        table[c & 0x3f] |= (uint32_t)1 << (c >> 6);
    }
}

void markBlockMixed(uint32_t bits[64], int32_t block) {
    bits[block & 0x3f] |= (uint32_t)0x10001 << (block >> 6);
}

/* Code points U+0000..U+10FFFF in chunks of 4096. */
constexpr int32_t kChunkCount = 0x110;

uint64_t bitsBelow(int32_t n) {
    return n >= 64 ? ~(uint64_t)0 : ((uint64_t)1 << n) - 1;
}

/* The membership bits of the 64 code points from blockStart, given that
   list[i] is the first boundary above blockStart. */
uint64_t blockWord(const int32_t *list, int32_t i, UChar32 blockStart) {
    uint64_t word = 0;
    for (int32_t from = 0; from < 64; ++i) {
        const int32_t to = list[i] < blockStart + 64 ? list[i] - blockStart : 64;
        if ((i & 1) != 0) {
            word |= bitsBelow(to) & ~bitsBelow(from);
        }
        from = to;
    }
    return word;
}

}  // namespace

BMPSet::BMPSet(const int32_t *parentList, int32_t parentListLength)
    : blockWords(nullptr), blockIndex(nullptr), blockWordCount(0), blockIndexLength(0),
      list(parentList), listLength(parentListLength) {
    uprv_memset(asciiBytes, 0, sizeof(asciiBytes));
    uprv_memset(table7FF, 0, sizeof(table7FF));
    uprv_memset(bmpBlockBits, 0, sizeof(bmpBlockBits));
    int32_t indexLength = 0;
    const int32_t wordCount = buildBlockTables(nullptr, nullptr, &indexLength);
    if (!allocateBlockTables(indexLength, wordCount)) {
        return;
    }
    buildBlockTables(blockIndex, blockWords, &indexLength);
    initBits();
    overrideIllFormed();
    initBmpWords();
}

BMPSet::BMPSet(const BMPSet &other, const int32_t *newParentList, int32_t newParentListLength)
    : UMemory(), blockWords(nullptr), blockIndex(nullptr), blockWordCount(0),
      blockIndexLength(0), list(newParentList), listLength(newParentListLength) {
    uprv_memcpy(asciiBytes, other.asciiBytes, sizeof(asciiBytes));
    uprv_memcpy(table7FF, other.table7FF, sizeof(table7FF));
    uprv_memcpy(bmpBlockBits, other.bmpBlockBits, sizeof(bmpBlockBits));
    uprv_memcpy(bmpWords, other.bmpWords, sizeof(bmpWords));
    if (!other.isBogus() && allocateBlockTables(other.blockIndexLength, other.blockWordCount)) {
        uprv_memcpy(blockWords, other.blockWords,
                    (size_t)blockWordCount * sizeof(uint64_t) +
                        (size_t)blockIndexLength * sizeof(uint16_t));
    }
}

BMPSet::~BMPSet() {
    uprv_free(blockWords);
}

UBool BMPSet::allocateBlockTables(int32_t indexLength, int32_t wordCount) {
    void *memory = uprv_malloc((size_t)wordCount * sizeof(uint64_t) +
                               (size_t)indexLength * sizeof(uint16_t));
    if (memory == nullptr) {
        return false;
    }
    blockWords = (uint64_t *)memory;
    blockIndex = (uint16_t *)(blockWords + wordCount);
    blockWordCount = wordCount;
    blockIndexLength = indexLength;
    return true;
}

/*
 * One walk through the list counts the tables' sizes (index null) or fills
 * them. Chunks without a boundary inside point at the shared row of word 0
 * or word 1 (rows kChunkCount and kChunkCount + 64); every other chunk gets
 * its own row, in which blocks without a boundary inside again take word 0
 * or 1 and each mixed block its own word. The largest row start and word
 * number (17808 and 17409) fit 16 bits.
 */
int32_t BMPSet::buildBlockTables(uint16_t *index, uint64_t *words, int32_t *indexLength) const {
    int32_t rowLimit = kChunkCount + 2 * 64;
    int32_t wordCount = 2;
    if (index != nullptr) {
        for (int32_t block = 0; block < 64; ++block) {
            index[kChunkCount + block] = 0;
            index[kChunkCount + 64 + block] = 1;
        }
        words[0] = 0;
        words[1] = ~(uint64_t)0;
    }
    int32_t i = 0;  // the first boundary above the current chunk or block start
    for (int32_t chunk = 0; chunk < kChunkCount; ++chunk) {
        const UChar32 chunkStart = chunk << 12;
        while (list[i] <= chunkStart) {
            ++i;
        }
        if (list[i] >= chunkStart + 0x1000) {
            if (index != nullptr) {
                index[chunk] = (uint16_t)(kChunkCount + ((i & 1) != 0 ? 64 : 0));
            }
            continue;
        }
        if (index != nullptr) {
            index[chunk] = (uint16_t)rowLimit;
        }
        for (int32_t block = 0; block < 64; ++block) {
            const UChar32 blockStart = chunkStart + (block << 6);
            while (list[i] <= blockStart) {
                ++i;
            }
            int32_t n = i & 1;
            if (list[i] < blockStart + 64) {
                n = wordCount++;
                if (words != nullptr) {
                    words[n] = blockWord(list, i, blockStart);
                }
            }
            if (index != nullptr) {
                index[rowLimit + block] = (uint16_t)n;
            }
        }
        rowLimit += 64;
    }
    *indexLength = rowLimit;
    return wordCount;
}

void BMPSet::initBits() {
    for (int32_t i = 0; i + 1 < listLength; i += 2) {
        const int32_t start = list[i];
        const int32_t limit = list[i + 1];
        for (int32_t c = start; c < limit && c < 0x80; ++c) {
            asciiBytes[c] = 1;
        }
        const int32_t start7FF = start < 0x80 ? 0x80 : start;
        const int32_t limit7FF = limit > 0x800 ? 0x800 : limit;
        if (start7FF < limit7FF) {
            set32x64Bits(table7FF, start7FF, limit7FF);
        }
        const int32_t startBlock = start < 0x800 ? 0x800 : start;
        const int32_t limitBlock = limit > 0x10000 ? 0x10000 : limit;
        if (startBlock >= limitBlock) {
            continue;
        }
        // A range edge inside a 64-block makes the block mixed; blocks that lie
        // wholly inside the range are marked contained.
        int32_t firstWhole = startBlock >> 6;
        const int32_t lastWholeLimit = limitBlock >> 6;
        if ((startBlock & 0x3f) != 0) {
            markBlockMixed(bmpBlockBits, firstWhole++);
        }
        if ((limitBlock & 0x3f) != 0) {
            markBlockMixed(bmpBlockBits, lastWholeLimit);
        }
        for (int32_t block = firstWhole; block < lastWholeLimit; ++block) {
            bmpBlockBits[block & 0x3f] |= (uint32_t)1 << (block >> 6);
        }
    }
}

/*
 * Ill-formed UTF-8 takes the membership of U+FFFD: stray trail bytes, the
 * over-long lead bytes C0 and C1, E0 with an over-long second byte, and ED
 * followed by A0..BF (encoded surrogates), which then never count as mixed.
 */
void BMPSet::overrideIllFormed() {
    const UBool fffd = containsBits(0xfffd);
    if (fffd) {
        for (int32_t b = 0x80; b < 0xc0; ++b) {
            asciiBytes[b] = 1;
        }
        for (int32_t i = 0; i < 64; ++i) {
            table7FF[i] |= 3;
        }
        for (int32_t i = 0; i < 32; ++i) {
            bmpBlockBits[i] |= 1;
        }
    }
    const uint32_t surrogateBits = ((uint32_t)1 << 0xd) | ((uint32_t)1 << (0xd + 16));
    for (int32_t i = 32; i < 64; ++i) {
        bmpBlockBits[i] &= ~surrogateBits;
        if (fffd) {
            bmpBlockBits[i] |= (uint32_t)1 << 0xd;
        }
    }
}

void BMPSet::initBmpWords() {
    const uint16_t fffd = containsBits(0xfffd) ? 1 : 0;
    for (int32_t block = 0; block < 0x400; ++block) {
        const bool illFormed = block < 0x20 || (block >= 0x360 && block < 0x380);
        bmpWords[block] = illFormed ? fffd : blockIndex[blockIndex[block >> 6] + (block & 0x3f)];
    }
}

UBool BMPSet::containsBlock(UChar32 c) const {
    const int32_t lead = c >> 12;
    const uint32_t twoBits = (bmpBlockBits[(c >> 6) & 0x3f] >> lead) & 0x10001;
    if (twoBits <= 1) {
        return (UBool)twoBits;
    }
    return containsBits(c);
}

UBool BMPSet::contains(UChar32 c) const {
    if ((uint32_t)c <= 0x7ff) {
        return containsBelow800(c);
    }
    if ((uint32_t)c < 0xd800 || (c >= 0xe000 && c <= 0xffff)) {
        return containsBlock(c);
    }
    if ((uint32_t)c <= 0x10ffff) {
        // Surrogate code points and supplementary code points.
        return containsBits(c);
    }
    return false;
}

int32_t BMPSet::span(const UChar *s, int32_t length, USetSpanCondition spanCondition) const {
    const UBool wanted = spanCondition != USET_SPAN_NOT_CONTAINED;
    const UChar *p = s;
    const UChar *const limit = s + length;
    do {
        const UChar c = *p;
        UBool in;
        int32_t units = 1;
        if (c <= 0x7ff) {
            in = containsBelow800(c);
        } else if (!U16_IS_SURROGATE(c)) {
            in = containsBmp(c);
        } else if (U16_IS_SURROGATE_LEAD(c) && p + 1 < limit && U16_IS_TRAIL(p[1])) {
            in = containsBits(U16_GET_SUPPLEMENTARY(c, p[1]));
            units = 2;
        } else {
            in = containsBits(c);
        }
        if (in != wanted) {
            break;
        }
        p += units;
    } while (p < limit);
    return (int32_t)(p - s);
}

const UChar *BMPSet::spanBack(const UChar *s, const UChar *limit,
                              USetSpanCondition spanCondition) const {
    const UBool wanted = spanCondition != USET_SPAN_NOT_CONTAINED;
    while (s < limit) {
        const UChar c = limit[-1];
        UBool in;
        int32_t units = 1;
        if (c <= 0x7ff || !U16_IS_SURROGATE(c)) {
            in = c <= 0x7ff ? contains(c) : containsBlock(c);
        } else if (U16_IS_SURROGATE_TRAIL(c) && s + 1 < limit && U16_IS_LEAD(limit[-2])) {
            in = containsBits(U16_GET_SUPPLEMENTARY(limit[-2], c));
            units = 2;
        } else {
            in = containsBits(c);
        }
        if (in != wanted) {
            break;
        }
        limit -= units;
    }
    return limit;
}

int32_t BMPSet::spanUTF8(const uint8_t *const start, int32_t length,
                         USetSpanCondition spanCondition) const {
    const UBool wanted = spanCondition != USET_SPAN_NOT_CONTAINED;
    const uint8_t *s = start;
    const uint8_t *const limit = s + length;
    while (s < limit && *s < 0x80 && asciiBytes[*s] == wanted) {
        ++s;
    }
    // Every multi-byte form is checked for room before it is read, so a
    // sequence cut off by the end of the text falls to the ill-formed case:
    // each of its bytes takes the membership of U+FFFD.
    while (s < limit) {
        uint8_t b = *s;
        UBool in;
        int32_t bytes = 1;
        uint8_t t1, t2, t3;
        if (b < 0xc0) {
            in = asciiBytes[b];
        } else if (b < 0xe0 && limit - s >= 2 && (t1 = (uint8_t)(s[1] - 0x80)) <= 0x3f) {
            in = (table7FF[t1] & ((uint32_t)1 << (b & 0x1f))) != 0;
            bytes = 2;
        } else if (b < 0xf0 && limit - s >= 3 && (t1 = (uint8_t)(s[1] - 0x80)) <= 0x3f &&
                   (t2 = (uint8_t)(s[2] - 0x80)) <= 0x3f) {
            // Runs of three-byte forms (CJK, Indic scripts, ...) in a loop of
            // their own; over-long forms and encoded surrogates read U+FFFD's word.
            for (;;) {
                if (containsBmp(((b & 0xf) << 12) | (t1 << 6) | t2) != wanted) {
                    return (int32_t)(s - start);
                }
                s += 3;
                if (limit - s < 3 || (uint8_t)((b = s[0]) - 0xe0) > 0xf ||
                    (t1 = (uint8_t)(s[1] - 0x80)) > 0x3f || (t2 = (uint8_t)(s[2] - 0x80)) > 0x3f) {
                    break;
                }
            }
            continue;
        } else if (b < 0xf8 && limit - s >= 4 && (t1 = (uint8_t)(s[1] - 0x80)) <= 0x3f &&
                   (t2 = (uint8_t)(s[2] - 0x80)) <= 0x3f &&
                   (t3 = (uint8_t)(s[3] - 0x80)) <= 0x3f) {
            const UChar32 c = ((UChar32)(b & 7) << 18) | (t1 << 12) | (t2 << 6) | t3;
            in = (uint32_t)(c - 0x10000) <= 0xfffff
                     ? containsBits(c)
                     : containsFFFD();
            bytes = 4;
        } else {
            in = containsFFFD();
        }
        if (in != wanted) {
            break;
        }
        s += bytes;
    }
    return (int32_t)(s - start);
}

int32_t BMPSet::spanBackUTF8(const uint8_t *s, int32_t length,
                             USetSpanCondition spanCondition) const {
    const UBool wanted = spanCondition != USET_SPAN_NOT_CONTAINED;
    int32_t i = length;
    while (i > 0) {
        const int32_t end = i;
        const uint8_t b = s[i - 1];
        UBool in;
        if (b < 0x80) {
            in = asciiBytes[b];
            --i;
        } else {
            UChar32 c;
            U8_PREV(s, 0, i, c);
            in = c < 0 ? containsFFFD() : contains(c);
        }
        if (in != wanted) {
            return end;
        }
    }
    return 0;
}

U_NAMESPACE_END
