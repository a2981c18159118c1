// ISO-8859-1 and US-ASCII: one byte per code point below 0x100 or 0x80.
// Both convert runs in unrolled blocks and have direct paths from UTF-8 for
// ucnv_convertEx.
#include <string.h>

#include "vok/ucnv.h"
#include "vok/utf16.h"

#include "conversion/ucnv_bld.h"
#include "conversion/ucnv_cnv.h"
#include "conversion/ucnv_u8.h"

// Converts between UTF-16 and two charsets whose byte values equal their code points, so the work
// is copying runs and finding where a run must stop. The templates take the highest legal value,
// 0xFF or 0x7F, and the two operation tables near the end bind them to a charset. The run
// converters bound the copy by input and room, copy the longest good prefix, then tell from the
// stopping place whether they met bad input, a full target or the end. A bad byte or code point,
// or half of a split character, stays in the converter object and is the state carried between
// calls.
U_NAMESPACE_USE

namespace {

// Widens the longest prefix of s[0..n) whose bytes are all up to kMax into
// t, in blocks of 16; returns its length.
template <uint8_t kMax>
int32_t widenRun(const uint8_t *__restrict s, UChar *__restrict t, int32_t n) {
    // The block test looks at bit 7 alone, so it stands for s[i] <= kMax just when kMax is 0x7F.
    // With 0xFF it drops out and all n bytes are copied.
    int32_t i = 0;
    for (; n - i >= 16; i += 16) {
        if (kMax < 0xff) {
            uint64_t a, b;
            memcpy(&a, s + i, 8);
            memcpy(&b, s + i + 8, 8);
            // A high bit in either half ends the block loop before any of this block is written.
            if (((a | b) & 0x8080808080808080ull) != 0) {
                break;
            }
        }
        for (int32_t j = 0; j < 16; ++j) {
            t[i + j] = s[i + j];
        }
    }
    // Takes the last 0 to 15 bytes, or enters the block that failed: with 0x80 at index 5 of that
    // block it copies five bytes and stops.
    for (; i < n && s[i] <= kMax; ++i) {
        t[i] = s[i];
    }
    return i;
}

// Narrows the longest prefix of s[0..n) whose units are all up to kMax into
// t, in blocks of 16; returns its length.
template <UChar kMax>
int32_t narrowRun(const UChar *__restrict s, uint8_t *__restrict t, int32_t n) {
    // OR-ing the units can replace 16 compares because kMax is a run of low one bits: the result
    // exceeds kMax exactly when some unit has a higher bit set. For 0x41 and 0x100 with kMax 0xFF
    // it is 0x141, so the block is refused. A limit such as 0xA0 would break this.
    int32_t i = 0;
    for (; n - i >= 16; i += 16) {
        UChar any = 0;
        for (int32_t j = 0; j < 16; ++j) {
            any |= s[i + j];
        }
        if (any > kMax) {
            break;
        }
        for (int32_t j = 0; j < 16; ++j) {
            t[i + j] = (uint8_t)s[i + j];
        }
    }
    for (; i < n && s[i] <= kMax; ++i) {
        t[i] = (uint8_t)s[i];
    }
    return i;
}

// One unit in gives one unit out, so each offset is just an index into this call's source.
inline void writeOffsets(int32_t *offsets, int32_t first, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        offsets[i] = first + i;
    }
}

// Bytes to UTF-16: every byte for ISO-8859-1 (kMax 0xFF), 00..7F for US-ASCII.
template <uint8_t kMax, bool kOffsets>
void toUnicode(UConverterToUArgs *args, UErrorCode *err) {
    const uint8_t *const start = (const uint8_t *)args->source;
    const uint8_t *s = start;
    const uint8_t *const limit = (const uint8_t *)args->sourceLimit;
    UChar *t = args->target;
    int32_t room = (int32_t)(args->targetLimit - t);
    int32_t length = (int32_t)(limit - s);
    int32_t n = length <= room ? length : room;
    int32_t done = widenRun<kMax>(s, t, n);
    if (kOffsets) {
        writeOffsets(args->offsets, 0, done);
        args->offsets += done;
    }
    s += done;
    t += done;
    // Stopping short of n can only mean a byte above kMax, which is consumed and kept in toUBytes.
    // A bad byte that comes just after the last free unit is not seen here: the call reports
    // overflow and leaves it unread.
    if (done < n) {
        UConverter *cnv = args->converter;
        cnv->toUBytes[0] = *s++;
        cnv->toULength = 1;
        *err = U_ILLEGAL_CHAR_FOUND;
    } else if (s < limit) {
        *err = U_BUFFER_OVERFLOW_ERROR;
    }
    args->source = (const char *)s;
    args->target = t;
}

// UTF-16 to bytes up to kMax; code points above it are unassigned.
template <UChar kMax, bool kOffsets>
void fromUnicode(UConverterFromUArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    const UChar *s = args->source;
    const UChar *const limit = args->sourceLimit;
    uint8_t *t = (uint8_t *)args->target;

    // A lead surrogate held from the previous call.
    if (cnv->fromUChar32 != 0 && s < limit) {
        // A trail completes the pair and is consumed: D83D held and DE00 here give U+1F600, which
        // is above either limit. Another unit stays unread, since the error concerns the held
        // lead.
        if (U16_IS_TRAIL(*s)) {
            cnv->fromUChar32 = U16_GET_SUPPLEMENTARY(cnv->fromUChar32, *s);
            ++s;
            *err = U_INVALID_CHAR_FOUND;
        } else {
            *err = U_ILLEGAL_CHAR_FOUND;
        }
        args->source = s;
        return;
    }
    int32_t room = (int32_t)((const uint8_t *)args->targetLimit - t);
    int32_t length = (int32_t)(limit - s);
    int32_t n = length <= room ? length : room;
    int32_t done = narrowRun<kMax>(s, t, n);
    if (kOffsets) {
        writeOffsets(args->offsets, 0, done);
        args->offsets += done;
    }
    s += done;
    t += done;
    if (done < n) {
        // A unit above kMax.
        UChar32 c = *s++;
        // Set before the cases below, so it names the offending code point for each error. For a
        // lead at the very end of the input no error is set, and this field alone carries it to
        // the branch at the top in the next call.
        cnv->fromUChar32 = c;
        if (!U16_IS_SURROGATE(c)) {
            *err = U_INVALID_CHAR_FOUND;
        } else if (U16_IS_SURROGATE_LEAD(c)) {
            if (s < limit) {
                if (U16_IS_TRAIL(*s)) {
                    cnv->fromUChar32 = U16_GET_SUPPLEMENTARY(c, *s);
                    ++s;
                    *err = U_INVALID_CHAR_FOUND;
                } else {
                    *err = U_ILLEGAL_CHAR_FOUND;
                }
            }
            // else the trail may come with the next call
        } else {
            *err = U_ILLEGAL_CHAR_FOUND;
        }
    } else if (s < limit) {
        *err = U_BUFFER_OVERFLOW_ERROR;
    }
    args->source = s;
    args->target = (char *)t;
}

// The 0xFFFF returned on failure cannot be taken for a result, as those end at 0xFF. The source
// moves past a bad byte too.
template <uint8_t kMax>
UChar32 getNextUChar(UConverterToUArgs *args, UErrorCode *err) {
    const uint8_t *s = (const uint8_t *)args->source;
    if (s >= (const uint8_t *)args->sourceLimit) {
        *err = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0xffff;
    }
    uint8_t b = *s++;
    args->source = (const char *)s;
    if (b > kMax) {
        args->converter->toUBytes[0] = b;
        args->converter->toULength = 1;
        *err = U_ILLEGAL_CHAR_FOUND;
        return 0xffff;
    }
    return b;
}

// UTF-8 to ISO-8859-1 for ucnv_convertEx: ASCII and the two-byte forms of
// U+0080..U+00FF; anything else goes through the pivot (U_USING_DEFAULT_WARNING).
void latin1FromUtf8(UConverterFromUArgs *pFromUArgs, UConverterToUArgs *pToUArgs,
                    UErrorCode *err) {
    UConverter *utf8 = pToUArgs->converter;
    const uint8_t *s = (const uint8_t *)pToUArgs->source;
    const uint8_t *limit = (const uint8_t *)pToUArgs->sourceLimit;
    uint8_t *t = (uint8_t *)pFromUArgs->target;
    const uint8_t *targetLimit = (const uint8_t *)pFromUArgs->targetLimit;

    // The UTF-8 converter may hold the lead of a character cut by the previous call. C3 held and
    // A9 next give (3 << 6) | 0x29 = 0xE9. Other held bytes, or a full target, go to the pivot
    // with the held state untouched; without new input it simply stays.
    if (utf8->toULength > 0) {
        uint8_t lead = utf8->toUBytes[0];
        if (utf8->toULength == 1 && (lead == 0xc2 || lead == 0xc3) && s < limit &&
            isUtf8Trail(*s) && t < targetLimit) {
            *t++ = (uint8_t)(((lead & 3) << 6) | (*s++ & 0x3f));
            utf8ClearIncomplete(utf8);
        } else if (s < limit) {
            *err = U_USING_DEFAULT_WARNING;
        }
    }
    // The warning has to be tested apart because U_SUCCESS alone would let the loop go on.
    while (U_SUCCESS(*err) && *err != U_USING_DEFAULT_WARNING && s < limit) {
        if (t >= targetLimit) {
            *err = U_BUFFER_OVERFLOW_ERROR;
            break;
        }
        uint8_t b = *s;
        if (b < 0x80) {
            // A word with a high bit is left to the byte loop, which copies up to the non-ASCII
            // byte and hands it back to the outer loop.
            while (limit - s >= 8 && targetLimit - t >= 8) {
                uint64_t word;
                memcpy(&word, s, 8);
                if ((word & 0x8080808080808080ull) != 0) {
                    break;
                }
                memcpy(t, &word, 8);
                s += 8;
                t += 8;
            }
            while (s < limit && t < targetLimit && *s < 0x80) {
                *t++ = *s++;
            }
        } else if ((b == 0xc2 || b == 0xc3) && limit - s >= 2 && isUtf8Trail(s[1])) {
            *t++ = (uint8_t)(((b & 3) << 6) | (s[1] & 0x3f));
            s += 2;
        } else if (limit - s == 1 && b >= 0xc0 && b <= 0xfd) {
            // A lead as the very last byte cannot be judged yet and is held. E2 82 cut after two
            // bytes is not held here but goes to the pivot unread.
            utf8HoldIncomplete(utf8, s, 1);
            s = limit;
        } else {
            *err = U_USING_DEFAULT_WARNING;
        }
    }
    // Written back however the loop ended, so that the pivot takes over at the first byte not
    // converted.
    pToUArgs->source = (const char *)s;
    pFromUArgs->target = (char *)t;
}

// UTF-8 to US-ASCII for ucnv_convertEx: ASCII only.
void asciiFromUtf8(UConverterFromUArgs *pFromUArgs, UConverterToUArgs *pToUArgs,
                   UErrorCode *err) {
    // This path holds no bytes of its own, so a held start of a character is left for the pivot to
    // finish.
    if (pToUArgs->converter->toULength > 0) {
        *err = U_USING_DEFAULT_WARNING;
        return;
    }
    const uint8_t *s = (const uint8_t *)pToUArgs->source;
    const uint8_t *limit = (const uint8_t *)pToUArgs->sourceLimit;
    uint8_t *t = (uint8_t *)pFromUArgs->target;
    const uint8_t *targetLimit = (const uint8_t *)pFromUArgs->targetLimit;
    int32_t length = (int32_t)(limit - s);
    int32_t room = (int32_t)(targetLimit - t);
    // Each byte yields one byte, so stop marks where the source or the target runs out, and the
    // loops need no separate target check.
    const uint8_t *stop = length <= room ? limit : s + room;
    while (stop - s >= 16) {
        uint64_t words[2];
        memcpy(words, s, 16);
        if (((words[0] | words[1]) & 0x8080808080808080ull) != 0) {
            break;
        }
        memcpy(t, words, 16);
        s += 16;
        t += 16;
    }
    while (s < stop && *s < 0x80) {
        *t++ = *s++;
    }
    // Short of stop the cause is a non-ASCII byte; at stop with input left it is a full target.
    if (s < stop) {
        *err = U_USING_DEFAULT_WARNING;
    } else if (s < limit) {
        *err = U_BUFFER_OVERFLOW_ERROR;
    }
    pToUArgs->source = (const char *)s;
    pFromUArgs->target = (char *)t;
}

// Both charsets map without gaps from U+0000, so one range is the whole set.
template <UChar32 kMax>
void getUnicodeSet(const UConverter *, const USetAdder *sa, UConverterUnicodeSet, UErrorCode *) {
    sa->addRange(sa->set, 0, kMax);
}

// Entries are positional: the plain and the offset-writing form of each direction sit side by
// side, and the direct UTF-8 path comes last.
const UConverterOps _Latin1Impl = {
    UCNV_LATIN_1,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    toUnicode<0xff, false>,
    toUnicode<0xff, true>,
    fromUnicode<0xff, false>,
    fromUnicode<0xff, true>,
    getNextUChar<0xff>,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    getUnicodeSet<0xff>,
    nullptr,
    latin1FromUtf8,
};

const UConverterOps _ASCIIImpl = {
    UCNV_US_ASCII,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    toUnicode<0x7f, false>,
    toUnicode<0x7f, true>,
    fromUnicode<0x7f, false>,
    fromUnicode<0x7f, true>,
    getNextUChar<0x7f>,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    getUnicodeSet<0x7f>,
    nullptr,
    asciiFromUtf8,
};

const UConverterStaticInfo _Latin1StaticData = {
    sizeof(UConverterStaticInfo), "ISO-8859-1", 819, UCNV_QTV, UCNV_LATIN_1, 1, 1,
    {0x1a, 0, 0, 0},              1,            0,   0,        0,            0, {0}};

const UConverterStaticInfo _ASCIIStaticData = {
    sizeof(UConverterStaticInfo), "US-ASCII", 367, UCNV_QTV, UCNV_US_ASCII, 1, 1,
    {0x1a, 0, 0, 0},              1,          0,   0,        0,             0, {0}};

}  // namespace

const UConverterShared _Latin1Data =
    UCNV_IMMUTABLE_SHARED_DATA_INITIALIZER(&_Latin1StaticData, &_Latin1Impl);
const UConverterShared _ASCIIData =
    UCNV_IMMUTABLE_SHARED_DATA_INITIALIZER(&_ASCIIStaticData, &_ASCIIImpl);
