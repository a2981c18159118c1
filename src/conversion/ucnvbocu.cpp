// BOCU-1, the Binary Ordered Compression for Unicode (UTN #6): each code
// point is written as its difference from a "previous" code point in one to
// four bytes, so that byte order follows code point order.
//
// State: the previous code point in toUnicodeStatus and fromUnicodeStatus
// (0 stands for the initial 0x40); toUnicode keeps the bytes of an
// incomplete sequence in toUBytes and its difference so far in mode.
#include "conversion/ucnv_cnv.h"
#include "vok/utf16.h"

namespace {

constexpr int32_t ASCII_PREV = 0x40;
constexpr uint8_t MIDDLE = 0x90;
constexpr uint8_t RESET = 0xff;
constexpr int32_t TRAIL_COUNT = 243;

constexpr int32_t REACH_POS_1 = 63;
constexpr int32_t REACH_NEG_1 = -64;
constexpr int32_t LEAD_2 = 43;
constexpr int32_t LEAD_3 = 3;
constexpr int32_t REACH_POS_2 = REACH_POS_1 + LEAD_2 * TRAIL_COUNT;
constexpr int32_t REACH_NEG_2 = REACH_NEG_1 - LEAD_2 * TRAIL_COUNT;
constexpr int32_t REACH_POS_3 = REACH_POS_2 + LEAD_3 * TRAIL_COUNT * TRAIL_COUNT;
constexpr int32_t REACH_NEG_3 = REACH_NEG_2 - LEAD_3 * TRAIL_COUNT * TRAIL_COUNT;

// First lead bytes of each length; negative leads count down from theirs.
constexpr int32_t START_POS_2 = MIDDLE + REACH_POS_1 + 1;
constexpr int32_t START_POS_3 = START_POS_2 + LEAD_2;
constexpr int32_t START_POS_4 = START_POS_3 + LEAD_3;
constexpr int32_t START_NEG_2 = MIDDLE + REACH_NEG_1;
constexpr int32_t START_NEG_3 = START_NEG_2 - LEAD_2;
constexpr int32_t START_NEG_4 = START_NEG_3 - LEAD_3;

static_assert(REACH_POS_2 == 10512 && REACH_NEG_2 == -10513, "two-byte reach");
static_assert(REACH_POS_3 == 187659 && REACH_NEG_3 == -187660, "three-byte reach");
static_assert(START_POS_4 == 0xfe && START_NEG_4 - 1 == 0x21, "four-byte leads");

// Trail values 0..19 are these control bytes; values 20..242 are value + 13.
const uint8_t bocu1TrailToByte[20] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x10, 0x11, 0x12, 0x13,
                                      0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1c, 0x1d, 0x1e, 0x1f};

// The trail value of bytes 00..20, -1 for bytes that are not trail bytes.
const int8_t bocu1ByteToTrail[0x21] = {-1, 0,  1,  2,  3,  4,  5,  -1, -1, -1, -1,
                                       -1, -1, -1, -1, -1, 6,  7,  8,  9,  10, 11,
                                       12, 13, 14, 15, -1, -1, 16, 17, 18, 19, -1};

inline uint8_t trailToByte(int32_t t) {
    return t < 20 ? bocu1TrailToByte[t] : (uint8_t)(t + 13);
}

inline int32_t byteToTrail(uint8_t b) { return b <= 0x20 ? bocu1ByteToTrail[b] : b - 13; }

// The previous code point after c (c above U+0020).
inline int32_t prevAfter(int32_t c) {
    if (c >= 0x3040 && c <= 0x309f) {
        return 0x3070;  // Hiragana
    }
    if (c >= 0x4e00 && c <= 0x9fa5) {
        return 0x4e00 - REACH_NEG_2;  // CJK Unified Ideographs
    }
    if (c >= 0xac00 && c <= 0xd7a3) {
        return 0xc1d1;  // Hangul syllables
    }
    return (c & ~0x7f) + ASCII_PREV;
}

inline int32_t prevOf(uint32_t status) { return status == 0 ? ASCII_PREV : (int32_t)status; }

// Writes diff into bytes; returns the length.
int32_t packDiff(int32_t diff, uint8_t bytes[4]) {
    if (diff >= REACH_NEG_1 && diff <= REACH_POS_1) {
        bytes[0] = (uint8_t)(MIDDLE + diff);
        return 1;
    }
    int32_t lead, count;
    if (diff > 0) {
        if (diff <= REACH_POS_2) {
            diff -= REACH_POS_1 + 1;
            lead = START_POS_2;
            count = 1;
        } else if (diff <= REACH_POS_3) {
            diff -= REACH_POS_2 + 1;
            lead = START_POS_3;
            count = 2;
        } else {
            diff -= REACH_POS_3 + 1;
            lead = START_POS_4;
            count = 3;
        }
    } else {
        if (diff >= REACH_NEG_2) {
            diff -= REACH_NEG_1;
            lead = START_NEG_2;
            count = 1;
        } else if (diff >= REACH_NEG_3) {
            diff -= REACH_NEG_2;
            lead = START_NEG_3;
            count = 2;
        } else {
            diff -= REACH_NEG_3;
            lead = START_NEG_4;
            count = 3;
        }
    }
    // Trail bytes like digits, least significant last; remainders are taken
    // non-negative, so negative differences count the lead down.
    for (int32_t i = count; i > 0; --i) {
        int32_t m = diff % TRAIL_COUNT;
        diff /= TRAIL_COUNT;
        if (m < 0) {
            --diff;
            m += TRAIL_COUNT;
        }
        bytes[i] = trailToByte(m);
    }
    bytes[0] = (uint8_t)(lead + diff);
    return count + 1;
}

// The number of trail bytes after lead byte b (not a single byte, not 00..20
// and not the reset byte), and the difference the lead stands for.
int32_t decodeLead(uint8_t b, int32_t *diff) {
    if (b >= START_POS_2) {
        if (b < START_POS_3) {
            *diff = (b - START_POS_2) * TRAIL_COUNT + REACH_POS_1 + 1;
            return 1;
        }
        if (b < START_POS_4) {
            *diff = (b - START_POS_3) * TRAIL_COUNT * TRAIL_COUNT + REACH_POS_2 + 1;
            return 2;
        }
        *diff = REACH_POS_3 + 1;
        return 3;
    }
    if (b >= START_NEG_3) {
        *diff = (b - START_NEG_2) * TRAIL_COUNT + REACH_NEG_1;
        return 1;
    }
    if (b >= START_NEG_4) {
        *diff = (b - START_NEG_3) * TRAIL_COUNT * TRAIL_COUNT + REACH_NEG_2;
        return 2;
    }
    *diff = (b - START_NEG_4) * TRAIL_COUNT * TRAIL_COUNT * TRAIL_COUNT + REACH_NEG_3;
    return 3;
}

// Weight of trail byte i (1-based) of a sequence with count trail bytes.
inline int32_t trailWeight(int32_t i, int32_t count) {
    int32_t w = 1;
    for (int32_t k = i; k < count; ++k) {
        w *= TRAIL_COUNT;
    }
    return w;
}

void toUnicode(UConverterToUArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    const uint8_t *const start = (const uint8_t *)args->source;
    const uint8_t *source = start;
    const uint8_t *sourceLimit = (const uint8_t *)args->sourceLimit;
    UChar *target = args->target;
    const UChar *targetLimit = args->targetLimit;
    int32_t *offsets = args->offsets;
    int32_t prev = prevOf(cnv->toUnicodeStatus);
    // A sequence begun in an earlier call: its lead, trails so far and difference.
    int32_t count = 0, diff = 0, leadIndex = -1;
    if (cnv->toULength > 0) {
        count = decodeLead(cnv->toUBytes[0], &diff);
        diff = cnv->mode;
    }

    while (source < sourceLimit) {
        if (target >= targetLimit) {
            *err = U_BUFFER_OVERFLOW_ERROR;
            break;
        }
        if (cnv->toULength == 0) {
            // A new sequence.
            int32_t index = (int32_t)(source - start);
            uint8_t b = *source++;
            if (b <= 0x20) {
                if (b != 0x20) {
                    prev = ASCII_PREV;
                }
                ucnv_toUWriteCodePointFast(cnv, b, target, targetLimit, offsets, index, err);
                continue;
            }
            if (b >= MIDDLE + REACH_NEG_1 && b <= MIDDLE + REACH_POS_1) {
                int32_t c = prev + (b - MIDDLE);
                prev = prevAfter(c);
                ucnv_toUWriteCodePointFast(cnv, c, target, targetLimit, offsets, index, err);
                continue;
            }
            if (b == RESET) {
                prev = ASCII_PREV;
                continue;
            }
            count = decodeLead(b, &diff);
            cnv->toUBytes[0] = b;
            cnv->toULength = 1;
            leadIndex = index;
            continue;
        }
        // A trail byte.
        uint8_t b = *source;
        int32_t t = byteToTrail(b);
        if (t < 0) {
            // Not a trail byte: the sequence so far is reported, b is read again.
            *err = U_ILLEGAL_CHAR_FOUND;
            break;
        }
        ++source;
        int32_t i = cnv->toULength;
        cnv->toUBytes[cnv->toULength++] = b;
        diff += t * trailWeight(i, count);
        if (i < count) {
            continue;
        }
        int32_t c = prev + diff;
        if (c < 0 || c > 0x10ffff) {
            *err = U_ILLEGAL_CHAR_FOUND;
            break;
        }
        cnv->toULength = 0;
        prev = prevAfter(c);
        ucnv_toUWriteCodePointFast(cnv, c, target, targetLimit, offsets, leadIndex, err);
    }
    cnv->toUnicodeStatus = (uint32_t)prev;
    cnv->mode = diff;
    args->source = (const char *)source;
    args->target = target;
    args->offsets = offsets;
}

void fromUnicode(UConverterFromUArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    const UChar *const start = args->source;
    const UChar *source = start;
    const UChar *sourceLimit = args->sourceLimit;
    char *target = args->target;
    const char *targetLimit = args->targetLimit;
    int32_t *offsets = args->offsets;
    int32_t prev = prevOf(cnv->fromUnicodeStatus);

    while (source < sourceLimit) {
        if (target >= targetLimit) {
            *err = U_BUFFER_OVERFLOW_ERROR;
            break;
        }
        int32_t sourceIndex = (int32_t)(source - start);
        int32_t c;
        if (cnv->fromUChar32 != 0) {
            // A lead surrogate held from the previous call.
            if (!U16_IS_TRAIL(*source)) {
                *err = U_ILLEGAL_CHAR_FOUND;
                break;
            }
            c = U16_GET_SUPPLEMENTARY(cnv->fromUChar32, *source++);
            cnv->fromUChar32 = 0;
            sourceIndex = -1;
        } else {
            c = *source++;
            if (U16_IS_SURROGATE(c)) {
                if (U16_IS_SURROGATE_TRAIL(c)) {
                    cnv->fromUChar32 = c;
                    *err = U_ILLEGAL_CHAR_FOUND;
                    break;
                }
                if (source >= sourceLimit) {
                    cnv->fromUChar32 = c;  // waits for its trail
                    break;
                }
                if (!U16_IS_TRAIL(*source)) {
                    cnv->fromUChar32 = c;
                    *err = U_ILLEGAL_CHAR_FOUND;
                    break;
                }
                c = U16_GET_SUPPLEMENTARY(c, *source++);
            }
        }
        uint8_t bytes[4];
        int32_t length;
        if (c <= 0x20) {
            if (c != 0x20) {
                prev = ASCII_PREV;
            }
            bytes[0] = (uint8_t)c;
            length = 1;
        } else {
            length = packDiff(c - prev, bytes);
            prev = prevAfter(c);
        }
        if (targetLimit - target >= length) {
            for (int32_t i = 0; i < length; ++i) {
                *target++ = (char)bytes[i];
                if (offsets != nullptr) {
                    *offsets++ = sourceIndex;
                }
            }
        } else {
            ucnv_fromUWriteBytes(cnv, (const char *)bytes, length, &target, targetLimit, &offsets,
                                 sourceIndex, err);
        }
    }
    cnv->fromUnicodeStatus = (uint32_t)prev;
    args->source = source;
    args->target = target;
    args->offsets = offsets;
}

const UConverterOps _Bocu1Impl = {
    UCNV_BOCU1, nullptr,   nullptr,     nullptr,     nullptr, nullptr,
    toUnicode,  toUnicode, fromUnicode, fromUnicode, nullptr, nullptr,
    nullptr,    nullptr,   nullptr,     ucnv_getCompleteUnicodeSet, nullptr, nullptr};

const UConverterStaticInfo _Bocu1StaticData = {
    sizeof(UConverterStaticInfo), "BOCU-1", 1214, UCNV_QTV, UCNV_BOCU1, 1, 4,
    {0x1a, 0, 0, 0}, 1, FALSE, FALSE, 0, 0, {0}};

}  // namespace

U_CDECL_BEGIN
const UConverterShared _Bocu1Data =
    UCNV_IMMUTABLE_SHARED_DATA_INITIALIZER(&_Bocu1StaticData, &_Bocu1Impl);
U_CDECL_END
