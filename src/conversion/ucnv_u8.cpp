// UTF-8 and CESU-8. CESU-8 writes each UTF-16 unit, surrogates included, as
// its own one- to three-byte sequence; UTF-8 writes supplementary code points
// as four bytes and rejects surrogate code points. Well-formed UTF-8 runs
// without offsets go through the block conversions of the string functions.
#include <string.h>

#include "vok/ucnv.h"
#include "vok/utf16.h"

#include "conversion/ucnv_bld.h"
#include "conversion/ucnv_cnv.h"
#include "conversion/ucnv_u8.h"
#include "strings/utf_blocks.h"

// Converts between UTF-16 and UTF-8 or CESU-8 piece by piece, with two templates, toUnicode and
// fromUnicode, that serve both charsets and are instantiated with and without offsets. Decoding
// adds up the raw bytes, subtracts a constant for the length and lets isLegal judge the result;
// the single-character reader and the UTF-8 to UTF-8 copy rely on the same check. What a call
// cannot finish stays in the converter: a partial byte sequence in toUBytes, toULength,
// toUnicodeStatus and mode, and for UTF-8 a waiting lead surrogate in fromUChar32. The next call
// must deal with that state before it reads new input.
U_NAMESPACE_BEGIN

const uint8_t bytesFromUTF8[256] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
    3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 0, 0,
};

// Each multi-byte entry is the sum of the marker bits of a sequence of that length, so one
// subtraction replaces masking each byte. Two bytes give (0xc0 << 6) + 0x80 = 0x3080, three give
// (0xe0 << 12) + (0x80 << 6) + 0x80 = 0xe2080. The six-byte sum is kept modulo 2^32, because the
// unsigned accumulation wraps the same way.
const uint32_t offsetsFromUTF8[7] = {0,          0,          0x3080,    0xe2080,
                                     0x3c82080,  0xfa082080, 0x82082080};

// The last two entries lie above any code point, so five- and six-byte forms fail in isLegal even
// when they decode to something small: FC 80 80 80 80 80 comes out as 0.
const uint32_t utf8_minChar32[7] = {0, 0, 0x80, 0x800, 0x10000, 0xffffffff, 0xffffffff};

U_NAMESPACE_END

U_NAMESPACE_USE

namespace {

// Whether a completed sequence of n bytes with accumulated value encodes a
// code point the charset accepts; *c receives it.
template <bool kCesu>
bool isLegal(uint32_t value, int32_t n, UChar32 *c) {
    // For E2 82 AC the accumulated value is 0xe412c, and 0xe412c - 0xe2080 = 0x20ac. The caller
    // must have read all n bytes, or the constant does not match the value.
    uint32_t cp = value - offsetsFromUTF8[n];
    // C0 80 gives 0, below 0x80, and fails as overlong; F4 90 80 80 gives 0x110000 and fails as
    // too large.
    if (cp > 0x10ffff || cp < utf8_minChar32[n]) {
        return false;
    }
    // CESU-8 has no four-byte form, as U+10000 is ED A0 80 ED B0 80 there. In UTF-8 the mask drops
    // the low 11 bits, so D800 to DFFF all compare equal to 0xd800.
    if (kCesu ? n > 3 : (cp & 0xfffff800) == 0xd800) {
        return false;
    }
    *c = (UChar32)cp;
    return true;
}

// A sequence split between calls is continued by entering the first round of the loop with resume
// set, which skips the lead byte part and goes straight to the trail bytes. Every way out of the
// loop leads to the code that stores the advanced pointers in args.
template <bool kCesu, bool kOffsets>
void toUnicode(UConverterToUArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    const uint8_t *const start = (const uint8_t *)args->source;
    const uint8_t *s = start;
    const uint8_t *const limit = (const uint8_t *)args->sourceLimit;
    UChar *t = args->target;
    const UChar *const targetLimit = args->targetLimit;
    int32_t *offsets = kOffsets ? args->offsets : nullptr;
    // Block conversion is tried again from here on.
    const uint8_t *blocksFrom = (kCesu || kOffsets) ? limit : s;

    uint32_t value = 0;
    int32_t n = 0, i = 0;
    int32_t sourceIndex = -1;  // of the lead byte of the current sequence
    // With a full target the held sequence stays untouched in the converter; the loop then reports
    // the overflow if there is input, and a later call resumes.
    bool resume = cnv->toUnicodeStatus != 0 && t < targetLimit;
    if (resume) {
        value = cnv->toUnicodeStatus;
        n = cnv->mode;
        i = cnv->toULength;
        // The state now lives in value, n and i. If the input ends again before the sequence does,
        // the trail loop stores it anew.
        utf8ClearIncomplete(cnv);
    }
    for (;;) {
        if (!resume) {
            // Tested before the target, so input that exactly fills the target ends without an
            // overflow error.
            if (s >= limit) {
                break;
            }
            if (t >= targetLimit) {
                *err = U_BUFFER_OVERFLOW_ERROR;
                break;
            }
            if (s >= blocksFrom) {
                utf8BlocksToUtf16(s, limit, t, targetLimit);
                // The next attempt waits until the loop below has moved at least one block
                // further. This guarantees progress when the block conversion stops at once, and
                // limit turns it off for a short rest.
                blocksFrom = limit - s > kUtf8BlockBytes ? s + kUtf8BlockBytes : limit;
                continue;
            }
            uint8_t b = *s;
            if (b < 0x80) {
                // A run of ASCII.
                const uint8_t *runLimit = limit - s < targetLimit - t ? limit : s + (targetLimit - t);
                // runLimit is the nearer of the two ends, so one comparison guards both buffers.
                // The first byte is already known to be ASCII.
                do {
                    *t++ = b;
                    if (kOffsets) {
                        *offsets++ = (int32_t)(s - start);
                    }
                    ++s;
                } while (s < runLimit && (b = *s) < 0x80);
                continue;
            }
            sourceIndex = (int32_t)(s - start);
            // A stray trail byte, FE or FF gives n = 0: the trail loop is skipped, i = 1 differs
            // from n, and that single byte is reported as illegal.
            n = bytesFromUTF8[b];
            cnv->toUBytes[0] = b;
            value = b;
            i = 1;
            ++s;
        }
        resume = false;
        while (i < n) {
            if (s >= limit) {
                // Incomplete at the end of this input: kept for the next call.
                cnv->toUnicodeStatus = value;
                cnv->mode = n;
                cnv->toULength = (int8_t)i;
                goto done;
            }
            uint8_t b = *s;
            // In E2 82 41 the error covers E2 82, while 41 stays in the source and is read as a
            // new character later.
            if (!isUtf8Trail(b)) {
                break;  // ends the sequence early; not consumed
            }
            cnv->toUBytes[i++] = b;
            value = (value << 6) + b;
            ++s;
        }
        UChar32 c;
        if (i != n || !isLegal<kCesu>(value, n, &c)) {
            cnv->toULength = (int8_t)i;
            *err = U_ILLEGAL_CHAR_FOUND;
            break;
        }
        // The test at the top of the loop ensures room for one unit, but a code point above U+FFFF
        // needs two, so this call can fail with the source already past the sequence.
        ucnv_toUWriteCodePointFast(cnv, c, t, targetLimit, offsets, sourceIndex, err);
        if (U_FAILURE(*err)) {
            break;
        }
    }
done:
    args->source = (const char *)s;
    args->target = t;
    if (kOffsets) {
        args->offsets = offsets;
    }
}

// Writes the bytes of one character, those that do not fit into the overflow buffer.
inline void writeBytes(UConverter *cnv, const uint8_t *bytes, int32_t length, uint8_t *&t,
                       const uint8_t *targetLimit, int32_t *&offsets, int32_t sourceIndex,
                       UErrorCode *err) {
    if (targetLimit - t >= length) {
        for (int32_t i = 0; i < length; ++i) {
            *t++ = bytes[i];
            if (offsets != nullptr) {
                *offsets++ = sourceIndex;
            }
        }
    } else {
        // The shared function advances a char pointer, so t goes through a local copy and must be
        // taken back, or the position in args would miss the bytes written.
        char *target = (char *)t;
        ucnv_fromUWriteBytes(cnv, (const char *)bytes, length, &target, (const char *)targetLimit,
                             offsets != nullptr ? &offsets : nullptr, sourceIndex, err);
        t = (uint8_t *)target;
    }
}

// Picks the length by range and returns it; bytes needs room for four. U+20AC gives E2 82 AC,
// U+1F600 gives F0 9F 98 80. Surrogates are not refused here: CESU-8 relies on getting three bytes
// for each, and for UTF-8 the caller has to sort them out first.
inline int32_t encode(UChar32 c, uint8_t *bytes) {
    if (c < 0x80) {
        bytes[0] = (uint8_t)c;
        return 1;
    }
    if (c < 0x800) {
        bytes[0] = (uint8_t)(0xc0 | (c >> 6));
        bytes[1] = (uint8_t)(0x80 | (c & 0x3f));
        return 2;
    }
    if (c < 0x10000) {
        bytes[0] = (uint8_t)(0xe0 | (c >> 12));
        bytes[1] = (uint8_t)(0x80 | ((c >> 6) & 0x3f));
        bytes[2] = (uint8_t)(0x80 | (c & 0x3f));
        return 3;
    }
    bytes[0] = (uint8_t)(0xf0 | (c >> 18));
    bytes[1] = (uint8_t)(0x80 | ((c >> 12) & 0x3f));
    bytes[2] = (uint8_t)(0x80 | ((c >> 6) & 0x3f));
    bytes[3] = (uint8_t)(0x80 | (c & 0x3f));
    return 4;
}

// For CESU-8 each unit goes to encode by itself, so no surrogate is ever held. For UTF-8 pairs are
// joined first, and an unpaired one is left in fromUChar32 together with the error.
template <bool kCesu, bool kOffsets>
void fromUnicode(UConverterFromUArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    const UChar *const start = args->source;
    const UChar *s = start;
    const UChar *const limit = args->sourceLimit;
    uint8_t *t = (uint8_t *)args->target;
    const uint8_t *const targetLimit = (const uint8_t *)args->targetLimit;
    int32_t *offsets = kOffsets ? args->offsets : nullptr;
    const UChar *blocksFrom = (kCesu || kOffsets) ? limit : s;
    uint8_t bytes[4];

    // A lead surrogate held from the previous call.
    if (!kCesu && cnv->fromUChar32 != 0 && s < limit) {
        // Cleared only once a trail has been seen. Otherwise the lead remains as the character in
        // error, and the unit at s is not consumed.
        UChar32 lead = cnv->fromUChar32;
        if (!U16_IS_TRAIL(*s)) {
            *err = U_ILLEGAL_CHAR_FOUND;
            return;
        }
        cnv->fromUChar32 = 0;
        UChar32 c = U16_GET_SUPPLEMENTARY(lead, *s++);
        // The character began in an earlier call, so its offset is -1.
        writeBytes(cnv, bytes, encode(c, bytes), t, targetLimit, offsets, -1, err);
    }
    while (s < limit && U_SUCCESS(*err)) {
        if (t >= targetLimit) {
            *err = U_BUFFER_OVERFLOW_ERROR;
            break;
        }
        if (s >= blocksFrom) {
            // Units the block conversion leaves go through the loop below one character at a time,
            // until blocksFrom is reached again.
            utf16BlocksToUtf8(s, limit, t, targetLimit);
            blocksFrom = limit - s > kUtf16BlockUnits ? s + kUtf16BlockUnits : limit;
            continue;
        }
        // Taken before s moves, so that the bytes of a surrogate pair are all attributed to its
        // lead.
        int32_t sourceIndex = (int32_t)(s - start);
        UChar32 c = *s++;
        if (c < 0x80) {
            *t++ = (uint8_t)c;
            if (kOffsets) {
                *offsets++ = sourceIndex;
            }
            continue;
        }
        if (!kCesu && U16_IS_SURROGATE(c)) {
            if (U16_IS_SURROGATE_TRAIL(c)) {
                cnv->fromUChar32 = c;
                *err = U_ILLEGAL_CHAR_FOUND;
                break;
            }
            if (s == limit) {
                cnv->fromUChar32 = c;  // the trail may come with the next call
                break;
            }
            // The unit after an unpaired lead is not consumed; it is converted as a character of
            // its own later.
            if (!U16_IS_TRAIL(*s)) {
                cnv->fromUChar32 = c;
                *err = U_ILLEGAL_CHAR_FOUND;
                break;
            }
            c = U16_GET_SUPPLEMENTARY(c, *s++);
        }
        writeBytes(cnv, bytes, encode(c, bytes), t, targetLimit, offsets, sourceIndex, err);
    }
    args->source = s;
    args->target = (char *)t;
    if (kOffsets) {
        args->offsets = offsets;
    }
}

// Reads one UTF-8 code point without looking at a sequence held by toUnicode. On failure it
// returns 0xffff, leaves the offending bytes in toUBytes and moves the source past them.
UChar32 getNextUChar(UConverterToUArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    const uint8_t *s = (const uint8_t *)args->source;
    const uint8_t *limit = (const uint8_t *)args->sourceLimit;
    if (s >= limit) {
        *err = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0xffff;
    }
    uint8_t b = *s++;
    if (b < 0x80) {
        args->source = (const char *)s;
        return b;
    }
    int32_t n = bytesFromUTF8[b];
    cnv->toUBytes[0] = b;
    int32_t i = 1;
    uint32_t value = b;
    UErrorCode error = U_ILLEGAL_CHAR_FOUND;
    if (n != 0) {
        // Decided before s moves: whether the input could hold the whole sequence.
        bool enough = limit - s >= n - 1;
        while (i < n && s < limit && isUtf8Trail(*s)) {
            cnv->toUBytes[i++] = *s;
            value = (value << 6) + *s++;
        }
        UChar32 c;
        if (i == n && isLegal<false>(value, n, &c)) {
            args->source = (const char *)s;
            return c;
        }
        // E2 82 at the end of the input is truncated, but E2 41 is illegal even there, because the
        // loop stopped at 41 and not at limit.
        if (!enough && s == limit) {
            error = U_TRUNCATED_CHAR_FOUND;
        }
    }
    cnv->toULength = (int8_t)i;
    args->source = (const char *)s;
    *err = error;
    return 0xffff;
}

// The length of the well-formed sequence at s (lead byte b >= 0x80) that
// UTF-8 toUnicode accepts, 0 if it is ill-formed or runs past limit.
inline int32_t wellFormedLength(const uint8_t *s, const uint8_t *limit) {
    int32_t n = bytesFromUTF8[s[0]];
    // The length is compared with limit before any trail byte is read. Leads of five- and six-byte
    // forms drop out here.
    if (n < 2 || n > 4 || limit - s < n) {
        return 0;
    }
    uint32_t value = s[0];
    for (int32_t i = 1; i < n; ++i) {
        if (!isUtf8Trail(s[i])) {
            return 0;
        }
        value = (value << 6) + s[i];
    }
    UChar32 c;
    return isLegal<false>(value, n, &c) ? n : 0;
}

// Whether bytes[0..length) are a lead byte and trail bytes that a longer
// sequence may complete.
inline bool isIncompletePrefix(const uint8_t *bytes, int32_t length) {
    // Looks at lengths and trail bits alone, so ED A0 counts as a prefix although no third byte
    // can make it legal. The full check follows when the sequence is complete.
    int32_t n = bytesFromUTF8[bytes[0]];
    if (n < 2 || length >= n) {
        return false;
    }
    for (int32_t i = 1; i < length; ++i) {
        if (!isUtf8Trail(bytes[i])) {
            return false;
        }
    }
    return true;
}

// UTF-8 to UTF-8 for ucnv_convertEx: copies well-formed sequences whole and
// leaves everything else to the pivot path (U_USING_DEFAULT_WARNING).
void utf8FromUtf8(UConverterFromUArgs *pFromUArgs, UConverterToUArgs *pToUArgs,
                  UErrorCode *err) {
    UConverter *utf8 = pToUArgs->converter;
    const uint8_t *s = (const uint8_t *)pToUArgs->source;
    const uint8_t *limit = (const uint8_t *)pToUArgs->sourceLimit;
    uint8_t *t = (uint8_t *)pFromUArgs->target;
    const uint8_t *targetLimit = (const uint8_t *)pFromUArgs->targetLimit;

    if (utf8->toULength > 0) {
        // Complete the sequence held from the previous call.
        uint8_t sequence[8];
        int32_t held = utf8->toULength;
        memcpy(sequence, utf8->toUBytes, (size_t)held);
        int32_t more = 0;
        // Input bytes are borrowed up to the expected length in mode, and never beyond four in
        // total, but s does not move until the outcome is known.
        while (held + more < 4 && s + more < limit && held + more < utf8->mode) {
            sequence[held + more] = s[more];
            ++more;
        }
        int32_t n = wellFormedLength(sequence, sequence + held + more);
        if (n > 0 && targetLimit - t >= n) {
            memcpy(t, sequence, (size_t)n);
            t += n;
            // The held bytes were consumed by an earlier call, so s moves only over the new ones:
            // with E2 held and 82 AC read, by 3 - 1 = 2.
            s += n - held;
            utf8ClearIncomplete(utf8);
        } else if (s + more == limit && isIncompletePrefix(sequence, held + more)) {
            // Still too short at the end of the input: the longer prefix replaces the held one. In
            // the remaining case s and the held bytes stay as they were for the pivot path.
            utf8HoldIncomplete(utf8, sequence, held + more);
            s = limit;
        } else {
            *err = U_USING_DEFAULT_WARNING;
        }
    }
    while (U_SUCCESS(*err) && *err != U_USING_DEFAULT_WARNING && s < limit) {
        if (t >= targetLimit) {
            *err = U_BUFFER_OVERFLOW_ERROR;
            break;
        }
        if (*s < 0x80) {
            // ASCII, a word at a time where both sides have room.
            while (limit - s >= 8 && targetLimit - t >= 8) {
                uint64_t word;
                memcpy(&word, s, 8);
                // The high bit of some byte is set; the byte loop below copies the ASCII in front
                // of it.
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
            continue;
        }
        int32_t n = wellFormedLength(s, limit);
        if (n > 0) {
            if (targetLimit - t < n) {
                *err = U_USING_DEFAULT_WARNING;  // the pivot path splits it over the overflow
                break;
            }
            memcpy(t, s, (size_t)n);
            s += n;
            t += n;
        } else if (isIncompletePrefix(s, (int32_t)(limit - s))) {
            // Applies only to the last few bytes, since a prefix has to be shorter than its lead
            // byte announces. toUnicode can resume from this state too.
            utf8HoldIncomplete(utf8, s, (int32_t)(limit - s));
            s = limit;
        } else {
            *err = U_USING_DEFAULT_WARNING;
        }
    }
    pToUArgs->source = (const char *)s;
    pFromUArgs->target = (char *)t;
}

const UConverterOps _UTF8Impl = {
    UCNV_UTF8,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    toUnicode<false, false>,
    toUnicode<false, true>,
    fromUnicode<false, false>,
    fromUnicode<false, true>,
    getNextUChar,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    ucnv_getNonSurrogateUnicodeSet,
    utf8FromUtf8,
    utf8FromUtf8,
};

// getNextUChar and utf8FromUtf8 are absent because they check with isLegal<false>, which refuses
// the surrogate sequences CESU-8 is made of. For the same reason the set here includes surrogates,
// unlike the one for UTF-8.
const UConverterOps _CESU8Impl = {
    UCNV_CESU8,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    toUnicode<true, false>,
    toUnicode<true, true>,
    fromUnicode<true, false>,
    fromUnicode<true, true>,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    ucnv_getCompleteUnicodeSet,
    nullptr,
    nullptr,
};

const UConverterStaticInfo _UTF8StaticData = {
    sizeof(UConverterStaticInfo), "UTF-8", 1208, UCNV_QTV, UCNV_UTF8, 1, 3,
    {0xef, 0xbf, 0xbd, 0},        3,       0,    0,        0,         0, {0}};

const UConverterStaticInfo _CESU8StaticData = {
    sizeof(UConverterStaticInfo), "CESU-8", 9400, UCNV_UNKNOWN, UCNV_CESU8, 1, 3,
    {0xef, 0xbf, 0xbd, 0},        3,        0,    0,            0,          0, {0}};

}  // namespace

const UConverterShared _UTF8Data = UCNV_IMMUTABLE_SHARED_DATA_INITIALIZER(&_UTF8StaticData, &_UTF8Impl);
const UConverterShared _CESU8Data =
    UCNV_IMMUTABLE_SHARED_DATA_INITIALIZER(&_CESU8StaticData, &_CESU8Impl);
