// The UTF-32 charsets: UTF-32BE, UTF-32LE, and UTF-32, which detects the
// byte order from a byte order mark (big-endian without one) and writes the
// platform's order with a BOM.
//
// An incomplete code point is held in toUBytes, with its value so far plus 1
// in toUnicodeStatus. UTF-32 keeps its detection state in mode: 0 expects the
// first BOM byte, 1..3 are inside a big-endian BOM, 5..7 inside a
// little-endian one, 8 reads big-endian and 9 little-endian data.
// fromUnicodeStatus is 1 while a BOM is still to be written.
#include <string.h>

#include "conversion/ucnv_cnv.h"
#include "vok/utf.h"
#include "vok/utf16.h"

namespace {

// Converts between UTF-32 bytes and UTF-16 units in either byte order, through templates on the
// order, and publishes one shared data object per charset. Input of the detecting charset first
// runs through the byte order mark states kept in mode, then goes to the same data function that
// the fixed-order charsets call directly. Both directions try blocks of 16 simple values first and
// fall back to one code point at a time. Between calls the converter holds an incomplete code
// point, a lead surrogate without its trail, the detection state and whether a mark is still owed,
// so a reset must come before new text.
enum {
    STATE_BOM_START = 0,
    // The data states lie above the detection states, so a plain comparison with this value tells
    // whether detection is over.
    STATE_BIG_ENDIAN = 8,
    STATE_LITTLE_ENDIAN = 9
};

constexpr uint32_t NEED_TO_WRITE_BOM = 1;

// The big-endian BOM followed by the little-endian one; state n of the
// detection expects byte n.
const uint8_t utf32BOM[8] = {0, 0, 0xfe, 0xff, 0xff, 0xfe, 0, 0};

template <bool BE>
inline uint32_t valueAt(const uint8_t *p) {
    // The casts come before the shifts because a byte of 0x80 or more shifted left by 24 would not
    // fit a signed int. Reading byte by byte also lets p have any alignment.
    return BE ? ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3]
              : ((uint32_t)p[3] << 24) | ((uint32_t)p[2] << 16) | ((uint32_t)p[1] << 8) | p[0];
}

template <bool BE>
inline void putValue(char *p, uint32_t c) {
    // i counts from the most significant byte. 0x1f600 becomes 00 01 f6 00 in big-endian and 00 f6
    // 01 00 in little-endian order.
    for (int i = 0; i < 4; ++i) {
        p[BE ? i : 3 - i] = (char)(c >> (24 - 8 * i));
    }
}

// The value is unsigned, so large garbage such as 0xfffe0000 fails the range test instead of
// passing as negative. 0xffff is accepted.
inline bool isCodePoint(uint32_t c) { return c <= 0x10ffff && !U_IS_SURROGATE(c); }

#if U_IS_BIG_ENDIAN
constexpr bool PLATFORM_BE = true;
#else
constexpr bool PLATFORM_BE = false;
#endif

constexpr int32_t kBlock = 16;

// Turns a block of values between byte order BE and the platform's.
template <bool BE>
inline void orderBlock(uint32_t *__restrict v) {
    if (BE != PLATFORM_BE) {
        for (int32_t k = 0; k < kBlock; ++k) {
            uint32_t x = v[k];
            // Reverses the four bytes: 0x41000000, a little-endian A loaded on a big-endian
            // platform or the reverse, becomes 0x41.
            v[k] = (x >> 24) | ((x >> 8) & 0xff00) | ((x << 8) & 0xff0000) | (x << 24);
        }
    }
}

// Converts the longest prefix of whole blocks of up to n values that are
// all BMP code points into units; returns its length. The compiler
// vectorizes the blocks; other values are left to the caller.
template <bool BE>
inline int32_t narrowBlocks(const uint8_t *__restrict source, UChar *__restrict target,
                            int32_t n) {
    int32_t i = 0;
    for (; n - i >= kBlock; i += kBlock) {
        // The block is checked in a local copy, so target is not touched unless all 16 values
        // pass. memcpy also avoids an unaligned 32-bit read.
        uint32_t v[kBlock];
        memcpy(v, source + 4 * i, sizeof(v));
        orderBlock<BE>(v);
        uint32_t other = 0;
        for (int32_t k = 0; k < kBlock; ++k) {
            other |= (uint32_t)(v[k] > 0xffff) | (uint32_t)((v[k] & 0xf800) == 0xd800);
        }
        if (other != 0) {
            break;
        }
        for (int32_t k = 0; k < kBlock; ++k) {
            target[i + k] = (UChar)v[k];
        }
    }
    // The result is 0 or a multiple of 16. With n = 40 and only BMP code points it is 32, and the
    // caller handles the other 8.
    return i;
}

// Widens the longest prefix of whole blocks of up to n units without
// surrogates into values; returns its length.
template <bool BE>
inline int32_t widenBlocks(const UChar *__restrict source, char *__restrict target, int32_t n) {
    int32_t i = 0;
    for (; n - i >= kBlock; i += kBlock) {
        UChar surrogates = 0;
        for (int32_t k = 0; k < kBlock; ++k) {
            surrogates |= (UChar)((source[i + k] & 0xf800) == 0xd800);
        }
        if (surrogates != 0) {
            break;
        }
        // The surrogate test above needs platform order, so the bytes are swapped only after
        // widening.
        uint32_t v[kBlock];
        for (int32_t k = 0; k < kBlock; ++k) {
            v[k] = source[i + k];
        }
        orderBlock<BE>(v);
        memcpy(target + 4 * i, v, sizeof(v));
    }
    return i;
}

// Keeps n < 4 bytes of an incomplete code point.
template <bool BE>
void holdPartial(UConverter *cnv, const uint8_t *p, int32_t n) {
    uint8_t bytes[4] = {0, 0, 0, 0};
    // The missing bytes count as zero. Big-endian bytes go to the low end, so 00 01 gives 1;
    // little-endian ones are already there, so fd ff gives 0xfffd.
    memcpy(bytes + (BE ? 4 - n : 0), p, (size_t)n);
    // p may be toUBytes itself, when toUnicodeData adds to a partial code point and it is still
    // too short, so the copy must allow overlap.
    memmove(cnv->toUBytes, p, (size_t)n);
    cnv->toULength = (int8_t)n;
    // Adding 1 keeps the status nonzero even when the held bytes are all zero, as they often are
    // at the start of a big-endian code point.
    cnv->toUnicodeStatus = valueAt<BE>(bytes) + 1;
}

// Data of one byte order.
template <bool BE>
void toUnicodeData(UConverterToUArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    const uint8_t *const start = (const uint8_t *)args->source;
    const uint8_t *source = start;
    const uint8_t *sourceLimit = (const uint8_t *)args->sourceLimit;
    UChar *target = args->target;
    const UChar *targetLimit = args->targetLimit;
    int32_t *offsets = args->offsets;

    // Finishes a code point begun in an earlier call. Room in the target is checked before any
    // byte is taken, so on overflow the held bytes and the source stay as they were.
    if (cnv->toULength > 0 && source < sourceLimit) {
        if (target >= targetLimit) {
            *err = U_BUFFER_OVERFLOW_ERROR;
        } else {
            int32_t count = cnv->toULength;
            while (count < 4 && source < sourceLimit) {
                cnv->toUBytes[count++] = *source++;
            }
            if (count < 4) {
                // The input ran out again. The count and the status are both updated, and the next
                // call goes on from there.
                holdPartial<BE>(cnv, cnv->toUBytes, count);
            } else {
                uint32_t c = valueAt<BE>(cnv->toUBytes);
                cnv->toUnicodeStatus = 0;
                if (isCodePoint(c)) {
                    cnv->toULength = 0;
                    // Offset -1 marks output whose first byte came from an earlier call.
                    // toUnicodeWithBOM leaves such negative offsets alone when it shifts the
                    // others.
                    ucnv_toUWriteCodePointFast(cnv, c, target, targetLimit, offsets, -1, err);
                } else {
                    cnv->toULength = 4;
                    *err = U_ILLEGAL_CHAR_FOUND;
                }
            }
        }
    }

    while (U_SUCCESS(*err) && sourceLimit - source >= 4) {
        if (target >= targetLimit) {
            *err = U_BUFFER_OVERFLOW_ERROR;
            break;
        }
        int32_t n = (int32_t)((sourceLimit - source) >> 2);
        // Each value in a block gives exactly one unit, so the smaller of the values available and
        // the units of room bounds the run.
        if (n > targetLimit - target) {
            n = (int32_t)(targetLimit - target);
        }
        // The run is 0 when fewer than 16 values are left or fit, or when the first block holds
        // something other than BMP code points. Then one value is converted below and the blocks
        // are tried again.
        int32_t run = narrowBlocks<BE>(source, target, n);
        if (run > 0) {
            if (offsets != nullptr) {
                const int32_t sourceIndex = (int32_t)(source - start);
                for (int32_t i = 0; i < run; ++i) {
                    offsets[i] = sourceIndex + 4 * i;
                }
                offsets += run;
            }
            source += 4 * run;
            target += run;
            continue;
        }
        uint32_t c = valueAt<BE>(source);
        if (!isCodePoint(c)) {
            // The rejected value is left in toUBytes and the source moves past it, so conversion
            // can go on with the next four bytes.
            memcpy(cnv->toUBytes, source, 4);
            cnv->toULength = 4;
            source += 4;
            *err = U_ILLEGAL_CHAR_FOUND;
            break;
        }
        ucnv_toUWriteCodePointFast(cnv, c, target, targetLimit, offsets, (int32_t)(source - start),
                                   err);
        source += 4;
    }
    // Fewer than four bytes are left here, which is what holdPartial requires. After an error they
    // stay unread in the source.
    if (U_SUCCESS(*err) && source < sourceLimit) {
        holdPartial<BE>(cnv, source, (int32_t)(sourceLimit - source));
        source = sourceLimit;
    }
    args->source = (const char *)source;
    args->target = target;
    args->offsets = offsets;
}

// Bytes of a BOM prefix that turned out to be data (or was cut off at the end
// of the input) become the start of a big-endian code point.
void holdBOMPrefix(UConverter *cnv, int32_t state) {
    // Bit 2 of the state selects the mark and the low two bits count the bytes matched. State 6
    // gives utf32BOM + 4 and 2 bytes, that is ff fe. The bytes can be rebuilt from the state
    // because each of them matched the table.
    holdPartial<true>(cnv, utf32BOM + (state & 4), state & 3);
}

void toUnicodeWithBOM(UConverterToUArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    const uint8_t *const start = (const uint8_t *)args->source;
    const uint8_t *source = start;
    const uint8_t *sourceLimit = (const uint8_t *)args->sourceLimit;
    int32_t state = cnv->mode;

    while (source < sourceLimit && U_SUCCESS(*err)) {
        switch (state) {
        case STATE_BOM_START:
            if (*source == 0) {
                state = 1;
                ++source;
            } else if (*source == 0xff) {
                state = 5;
                ++source;
            } else {
                // The byte is not consumed; the big-endian data state reads it again as the first
                // byte of a code point.
                state = STATE_BIG_ENDIAN;
            }
            break;
        case 1:
        case 2:
        case 3:
        case 5:
        case 6:
        case 7:
            if (*source == utf32BOM[state]) {
                ++source;
                ++state;
                if (state == 4) {
                    state = STATE_BIG_ENDIAN;
                } else if (state == 8) {
                    state = STATE_LITTLE_ENDIAN;
                }
            } else {
                // No BOM: what was taken for one is big-endian data, read
                // again from this call's input or held when it came earlier.
                int32_t consumed = state & 3;
                // Going back works only if all the matched bytes are in this call's input. If 00
                // came earlier and 00 fe now, source - start is 2 but 3 bytes were consumed, so
                // all three are held and the source stays after them.
                if (source - start >= consumed) {
                    source -= consumed;
                } else {
                    holdBOMPrefix(cnv, state);
                }
                state = STATE_BIG_ENDIAN;
            }
            break;
        default: {
            // The data function counts offsets from the source it is given. After a four-byte mark
            // in the same call, its offset 0 must become 4. The starting offsets pointer is saved
            // because the call advances args->offsets, and the two enclose what was written.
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
            // The data function returns with the input used up or with an error set, so this case
            // runs at most once per call.
            source = (const uint8_t *)args->source;
            break;
        }
        }
    }
    // A BOM prefix at flushed end is a truncated code point.
    if (U_SUCCESS(*err) && args->flush && source == sourceLimit && state != STATE_BOM_START &&
        state < STATE_BIG_ENDIAN) {
        // An input that ends after 00 00 leaves two held bytes, and the detection is closed as
        // big-endian.
        holdBOMPrefix(cnv, state);
        state = STATE_BIG_ENDIAN;
    }
    args->source = (const char *)source;
    cnv->mode = state;
}

// Reads one code point straight from the source without looking at bytes held in toUBytes, so it
// has to start at a code point boundary. 0xffff is returned on failure but is also a valid result,
// so the caller must check err.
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
    if (length < 4) {
        // The short rest is kept in toUBytes and the source is used up, so the truncated bytes can
        // still be examined.
        memcpy(cnv->toUBytes, source, (size_t)length);
        cnv->toULength = (int8_t)length;
        args->source = (const char *)sourceLimit;
        *err = U_TRUNCATED_CHAR_FOUND;
        return 0xffff;
    }
    uint32_t c = valueAt<BE>(source);
    args->source = (const char *)(source + 4);
    if (!isCodePoint(c)) {
        memcpy(cnv->toUBytes, source, 4);
        cnv->toULength = 4;
        *err = U_ILLEGAL_CHAR_FOUND;
        return 0xffff;
    }
    return (UChar32)c;
}

UChar32 getNextUCharWithBOM(UConverterToUArgs *args, UErrorCode *err) {
    switch (args->converter->mode) {
    case STATE_BIG_ENDIAN:
        return getNextUCharData<true>(args, err);
    case STATE_LITTLE_ENDIAN:
        return getNextUCharData<false>(args, err);
    // The byte order is not settled yet. Nothing has been read, and the returned value asks the
    // caller to use the toUnicode function, which does the detection.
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
        static const char bom[4] = {BE ? '\0' : '\xff', BE ? '\0' : '\xfe', BE ? '\xfe' : '\0',
                                    BE ? '\xff' : '\0'};
        // Cleared before writing, so the mark is not written a second time if the target is too
        // small for it now.
        cnv->fromUnicodeStatus = 0;
        ucnv_fromUWriteBytes(cnv, bom, 4, &target, targetLimit, &offsets, -1, err);
    }
    // A lead surrogate held from the previous call.
    if (U_SUCCESS(*err) && cnv->fromUChar32 != 0 && source < sourceLimit) {
        // Joins the held lead with the first unit: d83d and de00 give 0x1f600. If the unit is no
        // trail, it stays unread and the lead stays in fromUChar32 with the error.
        if (U16_IS_TRAIL(*source)) {
            char bytes[4];
            putValue<BE>(bytes, (uint32_t)U16_GET_SUPPLEMENTARY(cnv->fromUChar32, *source));
            cnv->fromUChar32 = 0;
            ++source;
            // The trail was unit 0 of this call, so the next unit has index 1.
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
        int32_t n = (int32_t)(sourceLimit - source);
        // With fewer than four bytes of room n becomes 0, and the code point goes through the byte
        // buffer further down.
        if (n > (targetLimit - target) >> 2) {
            n = (int32_t)((targetLimit - target) >> 2);
        }
        int32_t run = widenBlocks<BE>(source, target, n);
        if (run > 0) {
            if (offsets != nullptr) {
                for (int32_t i = 0; i < 4 * run; ++i) {
                    // The four bytes of a unit share its index: i from 0 to 3 gives sourceIndex, 4
                    // to 7 the next one.
                    offsets[i] = sourceIndex + (i >> 2);
                }
                offsets += 4 * run;
            }
            source += run;
            target += 4 * run;
            sourceIndex += run;
            continue;
        }
        // The source is already past this unit in all the branches below. An unpaired surrogate is
        // therefore consumed and kept in fromUChar32, while the unit after it is left for the next
        // call.
        uint32_t c = *source++;
        int32_t units = 1;
        if (U16_IS_SURROGATE(c)) {
            if (U16_IS_SURROGATE_TRAIL(c)) {
                cnv->fromUChar32 = (UChar32)c;
                *err = U_ILLEGAL_CHAR_FOUND;
                break;
            }
            if (source >= sourceLimit) {
                cnv->fromUChar32 = (UChar32)c;  // waits for its trail
                break;
            }
            if (!U16_IS_TRAIL(*source)) {
                cnv->fromUChar32 = (UChar32)c;
                *err = U_ILLEGAL_CHAR_FOUND;
                break;
            }
            c = (uint32_t)U16_GET_SUPPLEMENTARY(c, *source++);
            units = 2;
        }
        if (targetLimit - target >= 4) {
            putValue<BE>(target, c);
            target += 4;
            if (offsets != nullptr) {
                for (int i = 0; i < 4; ++i) {
                    *offsets++ = sourceIndex;
                }
            }
        } else {
            char bytes[4];
            putValue<BE>(bytes, c);
            ucnv_fromUWriteBytes(cnv, bytes, 4, &target, targetLimit, &offsets, sourceIndex, err);
        }
        // The bytes of a pair carry the index of its lead. A pair at units 5 and 6 gets offset 5
        // four times, and the next code point starts at 7.
        sourceIndex += units;
    }
    // A lead surrogate at the end of the whole input has no trail.
    if (U_SUCCESS(*err) && args->flush && source >= sourceLimit && cnv->fromUChar32 != 0) {
        *err = U_ILLEGAL_CHAR_FOUND;
    }
    args->source = source;
    args->target = target;
    args->offsets = offsets;
}

void resetWithBOM(UConverter *cnv, UConverterResetChoice choice) {
    // Relies on the order of the enum, in which UCNV_RESET_BOTH comes before
    // UCNV_RESET_TO_UNICODE, so that both values restart the detection. The next test lets every
    // choice but UCNV_RESET_TO_UNICODE through.
    if (choice <= UCNV_RESET_TO_UNICODE) {
        cnv->mode = STATE_BOM_START;
    }
    if (choice != UCNV_RESET_TO_UNICODE) {
        cnv->fromUnicodeStatus = NEED_TO_WRITE_BOM;
    }
}

void openWithBOM(UConverter *cnv, UConverterLoadRequest *, UErrorCode *) {
    resetWithBOM(cnv, UCNV_RESET_BOTH);
}

// There is no detection here, so a leading byte order mark is converted like other data to U+FEFF.
// Each conversion function fills two slots, which works because it tests offsets for null itself.
const UConverterOps _UTF32BEImpl = {
    UCNV_UTF32_BE,        nullptr, nullptr,
    nullptr,              nullptr, nullptr,
    toUnicodeData<true>,  toUnicodeData<true>,
    fromUnicode<true>,    fromUnicode<true>,
    getNextUCharData<true>, nullptr, nullptr, nullptr, nullptr,
    ucnv_getNonSurrogateUnicodeSet, nullptr, nullptr};
const UConverterOps _UTF32LEImpl = {
    UCNV_UTF32_LE,        nullptr, nullptr,
    nullptr,              nullptr, nullptr,
    toUnicodeData<false>, toUnicodeData<false>,
    fromUnicode<false>,   fromUnicode<false>,
    getNextUCharData<false>, nullptr, nullptr, nullptr, nullptr,
    ucnv_getNonSurrogateUnicodeSet, nullptr, nullptr};
// Only the output order depends on the platform; the input order comes from the detection.
const UConverterOps _UTF32Impl = {
    UCNV_UTF32,              nullptr, nullptr,
    openWithBOM,             nullptr, resetWithBOM,
    toUnicodeWithBOM,        toUnicodeWithBOM,
    fromUnicode<PLATFORM_BE>, fromUnicode<PLATFORM_BE>,
    getNextUCharWithBOM,     nullptr, nullptr, nullptr, nullptr,
    ucnv_getNonSurrogateUnicodeSet, nullptr, nullptr};

// The substitution bytes are U+FFFD already encoded in the charset's own order.
const UConverterStaticInfo _UTF32BEStaticData = {
    sizeof(UConverterStaticInfo), "UTF-32BE", 1232, UCNV_QTV, UCNV_UTF32_BE, 4, 4,
    {0, 0, 0xff, 0xfd}, 4, FALSE, FALSE, 0, 0, {0}};
const UConverterStaticInfo _UTF32LEStaticData = {
    sizeof(UConverterStaticInfo), "UTF-32LE", 1234, UCNV_QTV, UCNV_UTF32_LE, 4, 4,
    {0xfd, 0xff, 0, 0}, 4, FALSE, FALSE, 0, 0, {0}};
#if U_IS_BIG_ENDIAN
const UConverterStaticInfo _UTF32StaticData = {
    sizeof(UConverterStaticInfo), "UTF-32", 1236, UCNV_QTV, UCNV_UTF32, 4, 4,
    {0, 0, 0xff, 0xfd}, 4, FALSE, FALSE, 0, 0, {0}};
#else
// The order must match fromUnicode<PLATFORM_BE> in _UTF32Impl. Read as big-endian, fd ff 00 00
// would be 0xfdff0000, which is no code point.
const UConverterStaticInfo _UTF32StaticData = {
    sizeof(UConverterStaticInfo), "UTF-32", 1236, UCNV_QTV, UCNV_UTF32, 4, 4,
    {0xfd, 0xff, 0, 0}, 4, FALSE, FALSE, 0, 0, {0}};
#endif

}  // namespace

// These objects stand outside the unnamed namespace so that other files can link to them. Each
// must pair the static data and the functions of the same charset, since both carry the conversion
// type.
U_CDECL_BEGIN
const UConverterShared _UTF32BEData =
    UCNV_IMMUTABLE_SHARED_DATA_INITIALIZER(&_UTF32BEStaticData, &_UTF32BEImpl);
const UConverterShared _UTF32LEData =
    UCNV_IMMUTABLE_SHARED_DATA_INITIALIZER(&_UTF32LEStaticData, &_UTF32LEImpl);
const UConverterShared _UTF32Data =
    UCNV_IMMUTABLE_SHARED_DATA_INITIALIZER(&_UTF32StaticData, &_UTF32Impl);
U_CDECL_END
