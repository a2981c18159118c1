// The UTF-16 charsets: UTF-16BE and UTF-16LE (version 1 reads and writes a
// byte order mark), and UTF-16, which detects the byte order from a BOM
// (big-endian without one) and writes the platform's order with a BOM
// (version 2: big-endian).
//
// toUnicode state: mode 0 expects the first BOM byte, 1 the second, 8 reads
// big-endian and 9 little-endian data. toUnicodeStatus holds 0x100 plus a
// byte that must be read again as the first byte of the next unit.
// fromUnicodeStatus is 1 while a BOM is still to be written.
#include <string.h>

#include "conversion/ucnv_cnv.h"
#include "vok/utf16.h"

namespace {

enum {
    STATE_FIRST_BOM_BYTE = 0,
    STATE_SECOND_BOM_BYTE = 1,
    STATE_BIG_ENDIAN = 8,
    STATE_LITTLE_ENDIAN = 9
};

constexpr uint32_t NEED_TO_WRITE_BOM = 1;

inline uint32_t versionOf(const UConverter *cnv) { return cnv->options & UCNV_OPTION_VERSION; }

inline int8_t kindOf(const UConverter *cnv) { return cnv->sharedData->staticData->conversionType; }

template <bool BE>
inline UChar unitAt(const uint8_t *p) {
    return BE ? (UChar)((p[0] << 8) | p[1]) : (UChar)(p[0] | (p[1] << 8));
}

template <bool BE>
inline void putUnit(char *p, UChar u) {
    p[BE ? 0 : 1] = (char)(u >> 8);
    p[BE ? 1 : 0] = (char)u;
}

#if U_IS_BIG_ENDIAN
constexpr bool PLATFORM_BE = true;
#else
constexpr bool PLATFORM_BE = false;
#endif

constexpr int32_t kBlock = 16;

// Whether a block of units holds a surrogate.
inline bool hasSurrogate(const UChar *__restrict u) {
    UChar surrogates = 0;
    for (int32_t k = 0; k < kBlock; ++k) {
        surrogates |= (UChar)((u[k] & 0xf800) == 0xd800);
    }
    return surrogates != 0;
}

// Turns a block of units between byte order BE and the platform's.
template <bool BE>
inline void orderBlock(UChar *__restrict u) {
    if (BE != PLATFORM_BE) {
        for (int32_t k = 0; k < kBlock; ++k) {
            u[k] = (UChar)((u[k] << 8) | (u[k] >> 8));
        }
    }
}

// Copies up to n units from bytes to target, stopping before the first
// surrogate; returns how many. Blocks of 16 are checked and copied whole,
// in a form the compiler vectorizes.
template <bool BE>
inline int32_t copyUnits(const uint8_t *__restrict source, UChar *__restrict target, int32_t n) {
    int32_t i = 0;
    for (; n - i >= kBlock; i += kBlock) {
        UChar u[kBlock];
        memcpy(u, source + 2 * i, sizeof(u));
        orderBlock<BE>(u);
        if (hasSurrogate(u)) {
            break;
        }
        memcpy(target + i, u, sizeof(u));
    }
    for (; i < n; ++i) {
        UChar u = unitAt<BE>(source + 2 * i);
        if (U16_IS_SURROGATE(u)) {
            break;
        }
        target[i] = u;
    }
    return i;
}

// Writes up to n units as bytes, stopping before the first surrogate;
// returns how many.
template <bool BE>
inline int32_t writeUnits(const UChar *__restrict source, char *__restrict target, int32_t n) {
    int32_t i = 0;
    for (; n - i >= kBlock; i += kBlock) {
        UChar u[kBlock];
        memcpy(u, source + i, sizeof(u));
        if (hasSurrogate(u)) {
            break;
        }
        orderBlock<BE>(u);
        memcpy(target + 2 * i, u, sizeof(u));
    }
    for (; i < n && !U16_IS_SURROGATE(source[i]); ++i) {
        putUnit<BE>(target + 2 * i, source[i]);
    }
    return i;
}

// Offsets of a run of n single units: the byte index of each unit that
// was read, and twice the unit index for the two bytes of each unit written.
inline void unitOffsets(int32_t *__restrict offsets, int32_t sourceIndex, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        offsets[i] = sourceIndex + 2 * i;
    }
}

inline void byteOffsets(int32_t *__restrict offsets, int32_t sourceIndex, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        offsets[2 * i] = offsets[2 * i + 1] = sourceIndex + i;
    }
}

inline void holdBytes(UConverter *cnv, const uint8_t *p, int32_t n) {
    memcpy(cnv->toUBytes, p, (size_t)n);
    cnv->toULength = (int8_t)n;
}

// Writes the trail surrogate of a pair into the target or, when it is full,
// into the overflow buffer.
inline void writeTrail(UConverter *cnv, UChar trail, UChar *&target, const UChar *targetLimit,
                       int32_t *&offsets, int32_t sourceIndex, UErrorCode *err) {
    if (target < targetLimit) {
        *target++ = trail;
        if (offsets != nullptr) {
            *offsets++ = sourceIndex;
        }
    } else {
        cnv->toUOverflow[0] = trail;
        cnv->toUOverflowLength = 1;
        *err = U_BUFFER_OVERFLOW_ERROR;
    }
}

// Completes the unit or pair whose first bytes are held in toUBytes. Returns
// the new source position.
template <bool BE>
const uint8_t *completeHeld(UConverterToUArgs *args, const uint8_t *source,
                            const uint8_t *sourceLimit, UChar *&target, int32_t *&offsets,
                            UErrorCode *err) {
    UConverter *cnv = args->converter;
    uint8_t *p = cnv->toUBytes;
    int32_t count = cnv->toULength;
    while (source < sourceLimit) {
        p[count++] = *source++;
        if (count == 2) {
            UChar c = unitAt<BE>(p);
            if (U16_IS_SINGLE(c)) {
                *target++ = c;
                if (offsets != nullptr) {
                    *offsets++ = -1;
                }
                count = 0;
                break;
            }
            if (U16_IS_SURROGATE_TRAIL(c)) {
                *err = U_ILLEGAL_CHAR_FOUND;
                break;
            }
        } else if (count == 4) {
            UChar trail = unitAt<BE>(p + 2);
            if (U16_IS_TRAIL(trail)) {
                *target++ = unitAt<BE>(p);
                if (offsets != nullptr) {
                    *offsets++ = -1;
                }
                writeTrail(cnv, trail, target, args->targetLimit, offsets, -1, err);
                count = 0;
                break;
            }
            // A lead surrogate followed by a non-trail: report the lead and
            // read the following unit again. Its first byte may have been
            // held from an earlier call; then it waits in toUnicodeStatus.
            if (source - (const uint8_t *)args->source >= 2) {
                source -= 2;
            } else {
                source -= 1;
                cnv->toUnicodeStatus = 0x100 | p[2];
            }
            count = 2;
            *err = U_ILLEGAL_CHAR_FOUND;
            break;
        }
    }
    cnv->toULength = (int8_t)count;
    return source;
}

// Converts data of one byte order; reached in states 8 and 9.
template <bool BE>
void toUnicodeData(UConverterToUArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    const uint8_t *const start = (const uint8_t *)args->source;
    const uint8_t *source = start;
    const uint8_t *sourceLimit = (const uint8_t *)args->sourceLimit;
    UChar *target = args->target;
    const UChar *targetLimit = args->targetLimit;
    int32_t *offsets = args->offsets;

    if (cnv->toUnicodeStatus != 0) {
        cnv->toUBytes[0] = (uint8_t)cnv->toUnicodeStatus;
        cnv->toULength = 1;
        cnv->toUnicodeStatus = 0;
    }
    if (cnv->toULength > 0 && source < sourceLimit) {
        if (target >= targetLimit) {
            *err = U_BUFFER_OVERFLOW_ERROR;
        } else {
            source = completeHeld<BE>(args, source, sourceLimit, target, offsets, err);
        }
    }

    while (U_SUCCESS(*err) && sourceLimit - source >= 2) {
        if (target >= targetLimit) {
            *err = U_BUFFER_OVERFLOW_ERROR;
            break;
        }
        // A run of single units, as many as fit.
        int32_t n = (int32_t)((sourceLimit - source) >> 1);
        if (n > targetLimit - target) {
            n = (int32_t)(targetLimit - target);
        }
        int32_t run = copyUnits<BE>(source, target, n);
        if (offsets != nullptr) {
            unitOffsets(offsets, (int32_t)(source - start), run);
            offsets += run;
        }
        source += 2 * run;
        target += run;
        if (run == n) {
            continue;
        }
        // A surrogate.
        UChar c = unitAt<BE>(source);
        if (U16_IS_SURROGATE_TRAIL(c)) {
            holdBytes(cnv, source, 2);
            source += 2;
            *err = U_ILLEGAL_CHAR_FOUND;
            break;
        }
        if (sourceLimit - source < 4) {
            break;  // the lead is held below
        }
        UChar trail = unitAt<BE>(source + 2);
        if (!U16_IS_TRAIL(trail)) {
            holdBytes(cnv, source, 2);
            source += 2;
            *err = U_ILLEGAL_CHAR_FOUND;
            break;
        }
        int32_t sourceIndex = (int32_t)(source - start);
        *target++ = c;
        if (offsets != nullptr) {
            *offsets++ = sourceIndex;
        }
        writeTrail(cnv, trail, target, targetLimit, offsets, sourceIndex, err);
        source += 4;
    }
    // An odd last byte, or a lead surrogate without its trail yet.
    if (U_SUCCESS(*err) && source < sourceLimit) {
        holdBytes(cnv, source, (int32_t)(sourceLimit - source));
        source = sourceLimit;
    }
    args->source = (const char *)source;
    args->target = target;
    args->offsets = offsets;
}

// Every UTF-16 toUnicode: reads a byte order mark while mode is below 8.
void toUnicodeWithBOM(UConverterToUArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    const uint8_t *const start = (const uint8_t *)args->source;
    const uint8_t *source = start;
    const uint8_t *sourceLimit = (const uint8_t *)args->sourceLimit;
    const int8_t kind = kindOf(cnv);
    int32_t state = cnv->mode;

    while (source < sourceLimit && U_SUCCESS(*err)) {
        switch (state) {
        case STATE_FIRST_BOM_BYTE:
            cnv->toUBytes[0] = *source++;
            cnv->toULength = 1;
            state = STATE_SECOND_BOM_BYTE;
            break;
        case STATE_SECOND_BOM_BYTE: {
            uint8_t b = *source;
            UChar c = (UChar)((cnv->toUBytes[0] << 8) | b);
            if (c == 0xfeff || c == 0xfffe) {
                bool bigEndianBOM = c == 0xfeff;
                ++source;
                if (kind == (bigEndianBOM ? UCNV_UTF16_LE : UCNV_UTF16_BE)) {
                    // The other byte order's BOM: reported, the converter keeps its order.
                    cnv->toUBytes[1] = b;
                    cnv->toULength = 2;
                    *err = U_ILLEGAL_ESCAPE_SEQUENCE;
                    state = bigEndianBOM ? STATE_LITTLE_ENDIAN : STATE_BIG_ENDIAN;
                } else {
                    cnv->toULength = 0;
                    state = bigEndianBOM ? STATE_BIG_ENDIAN : STATE_LITTLE_ENDIAN;
                }
            } else if (kind == UCNV_UTF16 && versionOf(cnv) == 1) {
                // This version requires a BOM.
                ++source;
                cnv->toUBytes[1] = b;
                cnv->toULength = 2;
                *err = U_ILLEGAL_ESCAPE_SEQUENCE;
                state = STATE_BIG_ENDIAN;
            } else {
                // No BOM: both bytes are data. A first byte from an earlier
                // call stays held; one from this call is read again.
                if (source > start) {
                    --source;
                    cnv->toULength = 0;
                }
                state = kind == UCNV_UTF16_LE ? STATE_LITTLE_ENDIAN : STATE_BIG_ENDIAN;
            }
            break;
        }
        default: {
            // Data: offsets of the data function count from where it starts.
            int32_t delta = (int32_t)(source - start);
            int32_t *offsets = args->offsets;
            args->source = (const char *)source;
            if (state == STATE_BIG_ENDIAN) {
                toUnicodeData<true>(args, err);
            } else {
                toUnicodeData<false>(args, err);
            }
            if (offsets != nullptr && delta > 0) {
                for (; offsets < args->offsets; ++offsets) {
                    if (*offsets >= 0) {
                        *offsets += delta;
                    }
                }
            }
            source = (const uint8_t *)args->source;
            break;
        }
        }
    }
    // A byte waiting to be read again is moved into toUBytes at flushed end,
    // so that the driver reports it as truncated.
    if (U_SUCCESS(*err) && args->flush && state >= STATE_BIG_ENDIAN &&
        cnv->toUnicodeStatus != 0) {
        args->source = (const char *)source;
        if (state == STATE_BIG_ENDIAN) {
            toUnicodeData<true>(args, err);
        } else {
            toUnicodeData<false>(args, err);
        }
    }
    args->source = (const char *)source;
    cnv->mode = state;
}

template <bool BE>
UChar32 getNextUCharData(UConverterToUArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    const uint8_t *source = (const uint8_t *)args->source;
    const uint8_t *sourceLimit = (const uint8_t *)args->sourceLimit;
    if (source >= sourceLimit) {
        *err = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0xffff;
    }
    int32_t length = (int32_t)(sourceLimit - source);
    if (length < 2) {
        holdBytes(cnv, source, length);
        args->source = (const char *)sourceLimit;
        *err = U_TRUNCATED_CHAR_FOUND;
        return 0xffff;
    }
    UChar32 c = unitAt<BE>(source);
    if (U16_IS_SURROGATE(c)) {
        if (U16_IS_SURROGATE_TRAIL(c) || (length >= 4 && !U16_IS_TRAIL(unitAt<BE>(source + 2)))) {
            holdBytes(cnv, source, 2);
            args->source = (const char *)(source + 2);
            *err = U_ILLEGAL_CHAR_FOUND;
            return 0xffff;
        }
        if (length < 4) {
            holdBytes(cnv, source, length);
            args->source = (const char *)sourceLimit;
            *err = U_TRUNCATED_CHAR_FOUND;
            return 0xffff;
        }
        c = U16_GET_SUPPLEMENTARY(c, unitAt<BE>(source + 2));
        source += 2;
    }
    args->source = (const char *)(source + 2);
    return c;
}

UChar32 getNextUChar(UConverterToUArgs *args, UErrorCode *err) {
    const UConverter *cnv = args->converter;
    if (cnv->toUnicodeStatus != 0) {
        return UCNV_GET_NEXT_UCHAR_USE_TO_U;
    }
    switch (cnv->mode) {
    case STATE_BIG_ENDIAN:
        return getNextUCharData<true>(args, err);
    case STATE_LITTLE_ENDIAN:
        return getNextUCharData<false>(args, err);
    default:
        return UCNV_GET_NEXT_UCHAR_USE_TO_U;
    }
}

template <bool BE>
void fromUnicode(UConverterFromUArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    const UChar *source = args->source;
    const UChar *sourceLimit = args->sourceLimit;
    char *target = args->target;
    const char *targetLimit = args->targetLimit;
    int32_t *offsets = args->offsets;
    int32_t sourceIndex = 0;

    if (cnv->fromUnicodeStatus == NEED_TO_WRITE_BOM) {
        static const char bom[2] = {BE ? '\xfe' : '\xff', BE ? '\xff' : '\xfe'};
        cnv->fromUnicodeStatus = 0;
        ucnv_fromUWriteBytes(cnv, bom, 2, &target, targetLimit, &offsets, -1, err);
    }
    // A lead surrogate held from the previous call.
    if (U_SUCCESS(*err) && cnv->fromUChar32 != 0 && source < sourceLimit) {
        UChar trail = *source;
        if (U16_IS_TRAIL(trail)) {
            char bytes[4];
            putUnit<BE>(bytes, (UChar)cnv->fromUChar32);
            putUnit<BE>(bytes + 2, trail);
            cnv->fromUChar32 = 0;
            ++source;
            sourceIndex = 1;
            ucnv_fromUWriteBytes(cnv, bytes, 4, &target, targetLimit, &offsets, -1, err);
        } else {
            *err = U_ILLEGAL_CHAR_FOUND;
        }
    }

    while (U_SUCCESS(*err) && source < sourceLimit) {
        if (target >= targetLimit) {
            *err = U_BUFFER_OVERFLOW_ERROR;
            break;
        }
        // A run of single units, as many as fit.
        int32_t n = (int32_t)(sourceLimit - source);
        if (n > (targetLimit - target) >> 1) {
            n = (int32_t)((targetLimit - target) >> 1);
        }
        int32_t run = writeUnits<BE>(source, target, n);
        if (offsets != nullptr) {
            byteOffsets(offsets, sourceIndex, run);
            offsets += 2 * run;
        }
        source += run;
        target += 2 * run;
        sourceIndex += run;
        if (source >= sourceLimit) {
            break;
        }
        UChar u = *source;
        char bytes[4];
        int32_t length = 2;
        putUnit<BE>(bytes, u);
        if (U16_IS_SURROGATE(u)) {
            if (U16_IS_SURROGATE_TRAIL(u)) {
                cnv->fromUChar32 = u;
                ++source;
                *err = U_ILLEGAL_CHAR_FOUND;
                break;
            }
            if (source + 1 >= sourceLimit) {
                cnv->fromUChar32 = u;  // waits for its trail
                ++source;
                break;
            }
            if (!U16_IS_TRAIL(source[1])) {
                cnv->fromUChar32 = u;
                ++source;
                *err = U_ILLEGAL_CHAR_FOUND;
                break;
            }
            putUnit<BE>(bytes + 2, source[1]);
            length = 4;
        }
        // A pair, or a unit that does not fit whole.
        ucnv_fromUWriteBytes(cnv, bytes, length, &target, targetLimit, &offsets, sourceIndex, err);
        source += length >> 1;
        sourceIndex += length >> 1;
    }
    args->source = source;
    args->target = target;
    args->offsets = offsets;
}

void reset(UConverter *cnv, UConverterResetChoice choice) {
    const int8_t kind = kindOf(cnv);
    const bool withBOM = kind == UCNV_UTF16 || versionOf(cnv) == 1;
    if (choice <= UCNV_RESET_TO_UNICODE) {
        cnv->mode = withBOM ? STATE_FIRST_BOM_BYTE : STATE_BIG_ENDIAN;
        if (!withBOM && kind == UCNV_UTF16_LE) {
            cnv->mode = STATE_LITTLE_ENDIAN;
        }
        cnv->toUnicodeStatus = 0;
    }
    if (choice != UCNV_RESET_TO_UNICODE) {
        cnv->fromUnicodeStatus = withBOM ? NEED_TO_WRITE_BOM : 0;
    }
}

void openEndian(UConverter *cnv, UConverterLoadRequest *, UErrorCode *err) {
    if (versionOf(cnv) > 1) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    reset(cnv, UCNV_RESET_BOTH);
}

void openWithBOM(UConverter *cnv, UConverterLoadRequest *pArgs, UErrorCode *err) {
    uint32_t version = versionOf(cnv);
    if (version > 2) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    if (version == 2 && !pArgs->onlyTestIsLoadable) {
        // Big-endian output: the charset "UTF-16,version=2" with its substitution.
        const UConverterStaticInfo *staticData = _UTF16v2Data.staticData;
        cnv->sharedData = &_UTF16v2Data;
        cnv->substPtr = cnv->substInline;
        cnv->substLength = staticData->subCharLen;
        memcpy(cnv->substInline, staticData->subChar, UCNV_MAX_SUBCHAR_LEN);
    }
    reset(cnv, UCNV_RESET_BOTH);
}

const char *getNameBE(const UConverter *cnv) {
    return versionOf(cnv) == 1 ? "UTF-16BE,version=1" : "UTF-16BE";
}

const char *getNameLE(const UConverter *cnv) {
    return versionOf(cnv) == 1 ? "UTF-16LE,version=1" : "UTF-16LE";
}

const char *getNameWithBOM(const UConverter *cnv) {
    switch (versionOf(cnv)) {
    case 1:
        return "UTF-16,version=1";
    case 2:
        return "UTF-16,version=2";
    default:
        return "UTF-16";
    }
}

constexpr UConverterOps makeOps(UConverterKind type, UConverterOpen open,
                                UConverterFromUnicode fromU, UConverterGetName getName) {
    return UConverterOps{type,        nullptr,          nullptr,     open,    nullptr,
                         reset,       toUnicodeWithBOM, toUnicodeWithBOM,     fromU,
                         fromU,       getNextUChar,     nullptr,     getName, nullptr,
                         nullptr,     ucnv_getNonSurrogateUnicodeSet, nullptr, nullptr};
}

const UConverterOps _UTF16BEImpl =
    makeOps(UCNV_UTF16_BE, openEndian, fromUnicode<true>, getNameBE);
const UConverterOps _UTF16LEImpl =
    makeOps(UCNV_UTF16_LE, openEndian, fromUnicode<false>, getNameLE);
const UConverterOps _UTF16Impl =
    makeOps(UCNV_UTF16, openWithBOM, fromUnicode<PLATFORM_BE>, getNameWithBOM);
const UConverterOps _UTF16v2Impl =
    makeOps(UCNV_UTF16, openWithBOM, fromUnicode<true>, getNameWithBOM);

const UConverterStaticInfo _UTF16BEStaticData = {
    sizeof(UConverterStaticInfo), "UTF-16BE", 1200, UCNV_QTV, UCNV_UTF16_BE, 2, 2,
    {0xff, 0xfd, 0, 0}, 2, FALSE, FALSE, 0, 0, {0}};
const UConverterStaticInfo _UTF16LEStaticData = {
    sizeof(UConverterStaticInfo), "UTF-16LE", 1202, UCNV_QTV, UCNV_UTF16_LE, 2, 2,
    {0xfd, 0xff, 0, 0}, 2, FALSE, FALSE, 0, 0, {0}};
#if U_IS_BIG_ENDIAN
const UConverterStaticInfo _UTF16StaticData = {
    sizeof(UConverterStaticInfo), "UTF-16", 1204, UCNV_QTV, UCNV_UTF16, 2, 2,
    {0xff, 0xfd, 0, 0}, 2, FALSE, FALSE, 0, 0, {0}};
#else
const UConverterStaticInfo _UTF16StaticData = {
    sizeof(UConverterStaticInfo), "UTF-16", 1204, UCNV_QTV, UCNV_UTF16, 2, 2,
    {0xfd, 0xff, 0, 0}, 2, FALSE, FALSE, 0, 0, {0}};
#endif
const UConverterStaticInfo _UTF16v2StaticData = {
    sizeof(UConverterStaticInfo), "UTF-16,version=2", 1204, UCNV_QTV, UCNV_UTF16, 2, 2,
    {0xff, 0xfd, 0, 0}, 2, FALSE, FALSE, 0, 0, {0}};

}  // namespace

U_CDECL_BEGIN
const UConverterShared _UTF16BEData =
    UCNV_IMMUTABLE_SHARED_DATA_INITIALIZER(&_UTF16BEStaticData, &_UTF16BEImpl);
const UConverterShared _UTF16LEData =
    UCNV_IMMUTABLE_SHARED_DATA_INITIALIZER(&_UTF16LEStaticData, &_UTF16LEImpl);
const UConverterShared _UTF16Data =
    UCNV_IMMUTABLE_SHARED_DATA_INITIALIZER(&_UTF16StaticData, &_UTF16Impl);
const UConverterShared _UTF16v2Data =
    UCNV_IMMUTABLE_SHARED_DATA_INITIALIZER(&_UTF16v2StaticData, &_UTF16v2Impl);
U_CDECL_END
