// ISCII: one 8-bit code for nine Indic scripts. All mapping is done in
// Devanagari terms (U+0900..U+097F) and shifted by the distance of the
// current script's block from U+0900; the script comes from the version
// option and is switched in the byte stream by attribute sequences (EF xx).
#include <string.h>

#include "vok/ucnv.h"
#include "vok/utf16.h"

#include "conversion/ucnv_bld.h"
#include "conversion/ucnv_cnv.h"
#include "foundation/cmemory.h"

namespace {

// The order is load-bearing: a value is the ISCII version number, the index into the per-script
// tables, and, times 0x80, the distance of the script's block from U+0900. GURMUKHI is 2, so its
// delta is 0x100 and its block starts at U+0A00.
enum Script { DEVANAGARI, BENGALI, GURMUKHI, GUJARATI, ORIYA, TAMIL, TELUGU, KANNADA, MALAYALAM };
constexpr int32_t kScriptCount = 9;
constexpr uint16_t kGurmukhiDelta = GURMUKHI * 0x80, kTeluguDelta = TELUGU * 0x80;

// Validity bit and attribute code of each script (version = script).
const uint8_t kScriptMask[kScriptCount] = {0x80, 0x08, 0x40, 0x20, 0x10, 0x01, 0x04, 0x04, 0x02};
// fromUnicode writes these codes after ATR. Reading is slightly wider: 0x46 selects Bengali just
// as 0x43 does, but it is not written.
const uint8_t kScriptAttribute[kScriptCount] = {0x42, 0x43, 0x4b, 0x4a, 0x47,
                                                0x44, 0x45, 0x48, 0x49};
// The script of an attribute byte 0x42..0x4B, by its low 4 bits.
const int8_t kAttributeScript[16] = {-1,    -1,    DEVANAGARI, BENGALI, TAMIL, TELUGU, BENGALI, ORIYA,
                                     KANNADA, MALAYALAM, GUJARATI, GURMUKHI, -1, -1, -1, -1};

// Which scripts have the Devanagari-relative code point U+0900 + index.
const uint8_t kValidity[128] = {
    0x00, 0xF8, 0xFF, 0xFF, 0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xBE, 0x9E, 0xA0, 0x87, 0xFF,
    0xFF, 0xA0, 0x87, 0xFF, 0xFF, 0xFF, 0xFE, 0xFE, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 0xFE, 0xFF, 0xFF,
    0xFE, 0xFE, 0xFE, 0xFF, 0xFF, 0xFE, 0xFE, 0xFE, 0xFF, 0x81, 0xFF, 0xFE, 0xFE, 0xFE, 0xFF, 0xFF,
    0xFF, 0x83, 0xFF, 0xF7, 0x83, 0xF7, 0xFE, 0xBF, 0xFF, 0xFF, 0x00, 0x00, 0xD8, 0x80, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xBE, 0xAC, 0xA0, 0x87, 0xFF, 0xFF, 0xA0, 0x87, 0xFF, 0xFF, 0xFF, 0x00, 0x00,
    0xA0, 0x80, 0x80, 0x80, 0x80, 0x04, 0x14, 0x1A, 0x80, 0xC0, 0xC0, 0xC0, 0xC8, 0x98, 0xC0, 0x98,
    0xBE, 0x9E, 0x88, 0x88, 0x80, 0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// Marks a missing mapping in both tables. It lies outside the one- and two-byte results and the
// Devanagari range, so it cannot collide with a real entry.
constexpr uint16_t kNone = 0xffff;

// Bytes 0xA0..0xFF in Devanagari terms (bytes below map to themselves).
const uint16_t kToUnicodeHigh[96] = {
    0x00A0, 0x0901, 0x0902, 0x0903, 0x0905, 0x0906, 0x0907, 0x0908, 0x0909, 0x090A, 0x090B, 0x090E,
    0x090F, 0x0910, 0x090D, 0x0912, 0x0913, 0x0914, 0x0911, 0x0915, 0x0916, 0x0917, 0x0918, 0x0919,
    0x091A, 0x091B, 0x091C, 0x091D, 0x091E, 0x091F, 0x0920, 0x0921, 0x0922, 0x0923, 0x0924, 0x0925,
    0x0926, 0x0927, 0x0928, 0x0929, 0x092A, 0x092B, 0x092C, 0x092D, 0x092E, 0x092F, 0x095F, 0x0930,
    0x0931, 0x0932, 0x0933, 0x0934, 0x0935, 0x0936, 0x0937, 0x0938, 0x0939, 0x200D, 0x093E, 0x093F,
    0x0940, 0x0941, 0x0942, 0x0943, 0x0946, 0x0947, 0x0948, 0x0945, 0x094A, 0x094B, 0x094C, 0x0949,
    0x094D, 0x093C, 0x0964, kNone,  kNone,  kNone,  kNone,  kNone,  kNone,  0x0966, 0x0967, 0x0968,
    0x0969, 0x096A, 0x096B, 0x096C, 0x096D, 0x096E, 0x096F, kNone,  kNone,  kNone,  kNone,  kNone};

// U+0900..U+097F to one byte, or two bytes (high byte first) above 0xFF.
const uint16_t kFromUnicode[128] = {
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0xA4E0, 0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00AA,
    0xA6E9, 0x00AE, 0x00AB, 0x00AC, 0x00AD, 0x00B2, 0x00AF, 0x00B0, 0x00B1, 0x00B3, 0x00B4, 0x00B5,
    0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0, 0x00C1,
    0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD,
    0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, kNone,  kNone,
    0x00E9, 0xEAE9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF, 0xDFE9, 0x00E3, 0x00E0, 0x00E1,
    0x00E2, 0x00E7, 0x00E4, 0x00E5, 0x00E6, 0x00E8, 0x00EC, 0x00ED, 0xA1E9, kNone,  0xF0B8, kNone,
    kNone,  kNone,  kNone,  kNone,  0xB3E9, 0xB4E9, 0xB5E9, 0xBAE9, 0xBFE9, 0xC0E9, 0xC9E9, 0x00CE,
    0xAAE9, 0xA7E9, 0xDBE9, 0xDCE9, 0x00EA, 0xEAEA, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6,
    0x00F7, 0x00F8, 0x00F9, 0x00FA, 0xF0BF, kNone,  kNone,  kNone,  kNone,  kNone,  kNone,  kNone,
    kNone,  kNone,  kNone,  kNone,  kNone,  kNone,  kNone,  kNone};

// A byte followed by the nukta makes one code point.
struct Combination {
    // The first byte of the pair, which toUnicode compares with the remembered context byte.
    uint8_t byte;
    // In Devanagari terms, before the script delta is added.
    uint16_t codePoint;
};
// These are the inverse of the kFromUnicode entries whose second byte is 0xE9: U+0958 is 0xB3E9
// there and {0xB3, 0x0958} here. An entry changed in one table must change in the other, or the
// character no longer converts both ways.
const Combination kNuktaCombinations[] = {
    {0xA6, 0x090C}, {0xEA, 0x093D}, {0xDF, 0x0944}, {0xA1, 0x0950}, {0xB3, 0x0958},
    {0xB4, 0x0959}, {0xB5, 0x095A}, {0xBA, 0x095B}, {0xBF, 0x095C}, {0xC0, 0x095D},
    {0xC9, 0x095E}, {0xAA, 0x0960}, {0xA7, 0x0961}, {0xDB, 0x0962}, {0xDC, 0x0963}};

// The lead bytes ATR, EXT and INV give meaning to the byte after them. The others are characters
// themselves, but change their meaning after certain bytes: HALANT HALANT ends in U+200C, HALANT
// NUKTA in U+200D, and DANDA DANDA is U+0965.
constexpr uint8_t ATR = 0xEF, EXT = 0xF0, INV = 0xD9, HALANT = 0xE8, NUKTA = 0xE9, DANDA = 0xEA,
                  VOWEL_SIGN_E = 0xE0;
// Both values are above 0xFF. kNoContext therefore never equals a context byte, and kPendingNone
// never equals a pending character.
constexpr uint16_t kNoContext = 0xfffe, kPendingNone = 0xffff;
constexpr uint16_t kAdhak = 0x0A71;

// Gurmukhi consonants, and the letters after which a bindi is written as tippi.
bool isGurmukhiConsonant(UChar32 c) {
    // The gaps, such as U+0A29 and U+0A31..U+0A34, are deliberate: code points there do not count
    // as consonants for the adhak and tippi rules.
    return (c >= 0x0A15 && c <= 0x0A28) || (c >= 0x0A2A && c <= 0x0A30) ||
           (c >= 0x0A35 && c <= 0x0A36) || (c >= 0x0A38 && c <= 0x0A39);
}
bool isGurmukhiBindiTippi(UChar32 c) {
    return isGurmukhiConsonant(c) || c == 0x0A05 || c == 0x0A07 || c == 0x0A3F ||
           (c >= 0x0A41 && c <= 0x0A42);
}

// State that must survive between calls, owned by the converter through extraInfo. Two more pieces
// live in the converter itself: toUnicodeStatus holds the decoded character not yet written, and
// fromUnicodeStatus the last unit below 0xA1.
struct ISCIIData {
    uint16_t contextCharToUnicode;    // a byte that may combine with the next, or kNoContext
    uint16_t contextCharFromUnicode;  // HALANT after a halant was written, kAdhak, or 0
    // Set once in open from the version. Despite the name, reset also uses it as the starting
    // delta of fromUnicode.
    uint16_t defDeltaToUnicode;
    uint16_t currentDeltaFromUnicode;
    uint16_t currentDeltaToUnicode;
    uint32_t currentMaskFromUnicode;
    uint32_t currentMaskToUnicode;
    uint32_t defMaskToUnicode;
    UBool isFirstBuffer;            // the next Indic character announces its script
    UBool resetToDefaultToUnicode;  // a line end returns toUnicode to the default script
    char name[sizeof("ISCII,version=0")];
    // Unlike the pending character, this is a real Gurmukhi code point with the delta already
    // added, so it is written without shifting.
    UChar32 heldConsonant;  // a Gurmukhi consonant that may start an adhak sequence; 0: none
};

inline ISCIIData *dataOf(const UConverter *cnv) { return (ISCIIData *)cnv->extraInfo; }

// Puts one or both directions back to the script chosen by the version. The two halves share no
// mutable field, so resetting one direction leaves a conversion in the other undisturbed.
void reset(UConverter *cnv, UConverterResetChoice choice) {
    ISCIIData *data = dataOf(cnv);
    if (choice <= UCNV_RESET_TO_UNICODE) {
        cnv->toUnicodeStatus = kPendingNone;
        cnv->mode = 0;
        cnv->toULength = 0;
        data->currentDeltaToUnicode = data->defDeltaToUnicode;
        data->currentMaskToUnicode = data->defMaskToUnicode;
        data->contextCharToUnicode = kNoContext;
        data->heldConsonant = 0;
        data->resetToDefaultToUnicode = FALSE;
    }
    if (choice != UCNV_RESET_TO_UNICODE) {
        cnv->fromUChar32 = 0;
        cnv->fromUnicodeStatus = 0;
        data->contextCharFromUnicode = 0;
        data->currentDeltaFromUnicode = data->defDeltaToUnicode;
        data->currentMaskFromUnicode = data->defMaskToUnicode;
        // Makes the first Indic character write its attribute sequence even if it belongs to the
        // default script.
        data->isFirstBuffer = TRUE;
    }
}

// A pure loadability test returns before the version is looked at and allocates nothing. On a bad
// version or failed allocation extraInfo is not assigned, which is why getName checks for null.
void open(UConverter *cnv, UConverterLoadRequest *pArgs, UErrorCode *err) {
    if (pArgs->onlyTestIsLoadable) {
        return;
    }
    const uint32_t version = pArgs->options & UCNV_OPTION_VERSION;
    if (version >= (uint32_t)kScriptCount) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    ISCIIData *data = (ISCIIData *)uprv_malloc(sizeof(ISCIIData));
    if (data == nullptr) {
        *err = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    memset(data, 0, sizeof(ISCIIData));
    data->defDeltaToUnicode = (uint16_t)(version * 0x80);
    data->defMaskToUnicode = kScriptMask[version];
    memcpy(data->name, "ISCII,version=0", sizeof(data->name));
    // The digit is the last character before the terminating zero. One digit is enough because
    // versions above 8 were rejected.
    data->name[sizeof(data->name) - 2] = (char)('0' + version);
    // Must come before reset, which reaches the data through extraInfo.
    cnv->extraInfo = data;
    reset(cnv, UCNV_RESET_BOTH);
}

const char *getName(const UConverter *cnv) {
    const ISCIIData *data = dataOf(cnv);
    return data != nullptr ? data->name : nullptr;
}

// The index is reduced to 7 bits, so callers may pass either 0x46 or 0x946. Telugu and Kannada
// share bit 0x04 and cannot be told apart here; that is why callers test separately for U+0931 in
// Telugu.
inline bool isValid(uint32_t mask, uint32_t index) { return (kValidity[index & 0x7f] & mask) != 0; }

// The output side of one toUnicode call.
struct ToUWriter {
    UConverterToUArgs *args;
    ISCIIData *data;
    UErrorCode *err;

    void raw(UChar32 c, int32_t offset) {
        UChar unit = (UChar)c;
        ucnv_toUWriteUChars(args->converter, &unit, 1, &args->target, args->targetLimit,
                            &args->offsets, offset, err);
    }
    // A Devanagari-relative code point, shifted into the current script.
    void shifted(UChar32 c, int32_t offset) {
        // Characters up to U+00A0, the two joiners and the two dandas are common to all scripts
        // and stay as they are. Everything else moves by the delta: U+0915 with Gurmukhi's 0x100
        // becomes U+0A15.
        if (c > 0xa0 && c != 0x200c && c != 0x200d && c != 0x964 && c != 0x965) {
            c += data->currentDeltaToUnicode;
        }
        raw(c, offset);
    }
};

// Output runs one character behind the input, because the next byte may change the last character.
// For A4 E0 in Devanagari, A4 leaves U+090F pending, and E0 replaces it with U+0904 before
// anything is written. Gurmukhi can lag by two: a held consonant plus a pending virama. The held
// consonant comes earlier in the text, so it must be released before the pending character is
// written.
void toUnicode(UConverterToUArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    ISCIIData *data = dataOf(cnv);
    ToUWriter out = {args, data, err};
    const uint8_t *const start = (const uint8_t *)args->source;
    const uint8_t *source = start, *const limit = (const uint8_t *)args->sourceLimit;
    // Where the pending character and the held consonant came from; -1 for
    // input of an earlier call.
    int32_t pendingIndex = -1, heldIndex = -1;
    auto release = [&](int32_t offset) {
        if (data->heldConsonant != 0) {
            out.raw(data->heldConsonant, offset);
            data->heldConsonant = 0;
        }
    };
    auto fail = [&](uint8_t b, UErrorCode code) {
        cnv->toUBytes[0] = b;
        cnv->toULength = 1;
        *err = code;
    };
    while (source < limit && U_SUCCESS(*err)) {
        // Checked before a byte is taken, so that no byte is consumed when there is no room at
        // all. A byte that yields several units may still overflow midway; those units go to the
        // overflow buffer.
        if (args->target >= args->targetLimit) {
            *err = U_BUFFER_OVERFLOW_ERROR;
            break;
        }
        const uint8_t b = *source++;
        const int32_t index = (int32_t)(source - start) - 1;
        // Sampled before this byte can switch the script, so it describes the script of the
        // pending character too.
        const bool gurmukhi = data->currentDeltaToUnicode == kGurmukhiDelta;
        const uint16_t context = data->contextCharToUnicode;
        if (context == ATR) {
            data->contextCharToUnicode = kNoContext;
            // 0x42..0x4B select a script and 0x40 returns to the default. Other values in
            // 0x21..0x3F are accepted without effect, and the rest are illegal.
            if (b >= 0x42 && b <= 0x4b) {
                const int32_t script = kAttributeScript[b & 0xf];
                data->currentDeltaToUnicode = (uint16_t)(script * 0x80);
                data->currentMaskToUnicode = kScriptMask[script];
            } else if (b == 0x40) {
                data->currentDeltaToUnicode = data->defDeltaToUnicode;
                data->currentMaskToUnicode = data->defMaskToUnicode;
            } else if (b < 0x21 || b > 0x3f) {
                fail(b, U_ILLEGAL_CHAR_FOUND);
            }
            continue;
        }
        if (context == EXT) {
            data->contextCharToUnicode = kNoContext;
            // Two extension codes have a mapping, B8 to U+0952 and BF to U+0970, each if the
            // current script has it. Bytes outside A1..EE are illegal, while those inside without
            // a mapping are merely unassigned, hence the two error codes. The offset index - 1
            // points at the EXT byte, or is -1 if that came in an earlier call.
            if (b < 0xa1 || b > 0xee) {
                fail(b, U_ILLEGAL_CHAR_FOUND);
            } else if ((b == 0xb8 && isValid(data->currentMaskToUnicode, 0x52)) ||
                       (b == 0xbf && isValid(data->currentMaskToUnicode, 0x70))) {
                release(index);
                out.shifted(b == 0xb8 ? 0x952 : 0x970, index - 1);
            } else {
                fail(b, U_INVALID_CHAR_FOUND);
            }
            continue;
        }
        // There is no continue here: INV yields a character of its own and the current byte is
        // then decoded normally. D9 E8 gives a space and then a virama; D9 B3 gives U+200D and
        // then U+0915.
        if (context == INV) {
            release(index);
            out.raw(b == HALANT ? 0x20 : 0x200d, index - 1);
            data->contextCharToUnicode = kNoContext;
        }

        uint16_t target = kNone;
        int32_t targetIndex = index;
        bool skipPending = false;  // a two-byte combination replaces the pending character
        // Read again because the INV branch may just have cleared the context. If this byte is
        // later put back after an overflow, the restored context is then not INV, and the space or
        // joiner is not written twice.
        const uint16_t previous = data->contextCharToUnicode;
        const uint32_t mask = data->currentMaskToUnicode;
        switch (b) {
        case ATR:
        case EXT:
        case INV:
            data->contextCharToUnicode = b;
            release(index);
            // The pending character has to go out now, while the delta is still that of its own
            // script; the byte after ATR may change it.
            if (cnv->toUnicodeStatus != kPendingNone) {
                out.shifted((UChar32)cnv->toUnicodeStatus, pendingIndex);
                cnv->toUnicodeStatus = kPendingNone;
            }
            continue;
        case 0x0a:
        case 0x0d:
            target = b;
            // The switch to the default script is only noted here. It takes effect below, once the
            // pending character has been written with the old delta.
            data->resetToDefaultToUnicode = TRUE;
            data->contextCharToUnicode = b;
            break;
        case VOWEL_SIGN_E:
            // Index 0x04 is valid for Devanagari alone, so in other scripts A4 E0 stays two
            // characters, provided the script has the vowel sign.
            if (previous == 0xa4 && isValid(mask, 0x04)) {
                target = 0x904;
                skipPending = true;
                data->contextCharToUnicode = kNoContext;
            } else {
                target = isValid(mask, 0x46) ? 0x946 : kNone;
                data->contextCharToUnicode = VOWEL_SIGN_E;
            }
            break;
        case HALANT:
            // The first virama is not replaced: E8 E8 becomes U+094D U+200C. Clearing the context
            // makes a third halant start afresh as a virama.
            if (previous == HALANT) {
                target = 0x200c;
                data->contextCharToUnicode = kNoContext;
            } else {
                target = 0x94d;
                data->contextCharToUnicode = HALANT;
            }
            break;
        case NUKTA: {
            if (previous == HALANT) {
                target = 0x200d;
                data->contextCharToUnicode = kNoContext;
                break;
            }
            // The pending U+0922 that C0 produced is dropped in favour of the three units, all of
            // which take its offset.
            if (gurmukhi && previous == 0xc0) {
                // Gurmukhi rra is written as dddha, virama, ha.
                release(index);
                out.raw(0xa5c, pendingIndex);
                out.raw(0xa4d, pendingIndex);
                out.raw(0xa39, pendingIndex);
                cnv->toUnicodeStatus = kPendingNone;
                data->contextCharToUnicode = kNoContext;
                continue;
            }
            const Combination *found = nullptr;
            for (const Combination &combination : kNuktaCombinations) {
                if (combination.byte == previous) {
                    found = &combination;
                }
            }
            // If the script lacks the combined letter, the nukta stands as a character of its own:
            // B3 E9 is U+0958 in Devanagari, but in Bengali U+0995 followed by U+09BC.
            if (found != nullptr && isValid(mask, found->codePoint)) {
                data->contextCharToUnicode = kNoContext;
                // In Gurmukhi the combined letter is written at once instead of becoming pending,
                // so it takes no part in the adhak and tippi checks made on pending characters.
                if (gurmukhi) {
                    release(index);
                    cnv->toUnicodeStatus = kPendingNone;
                    out.shifted(found->codePoint, pendingIndex);
                    continue;
                }
                target = found->codePoint;
                skipPending = true;
            } else {
                target = isValid(mask, 0x3c) ? 0x93c : kNone;
                data->contextCharToUnicode = NUKTA;
            }
            break;
        }
        case DANDA:
            if (previous == DANDA) {
                target = 0x965;
                skipPending = true;
                data->contextCharToUnicode = kNoContext;
            } else {
                target = isValid(mask, 0x64) ? 0x964 : kNone;
                data->contextCharToUnicode = DANDA;
            }
            break;
        default:
            target = b <= 0xa0 ? b : kToUnicodeHigh[b - 0xa0];
            // U+0931 is let through for Telugu because the validity table has no bit for it under
            // the mask shared with Kannada.
            if (b > 0xa0 && target != kNone && !isValid(mask, target) &&
                !(target == 0x931 && data->currentDeltaToUnicode == kTeluguDelta)) {
                target = kNone;
            }
            data->contextCharToUnicode = b;
            break;
        }

        if (skipPending) {
            // The combination carries the index of its first byte.
            cnv->toUnicodeStatus = kPendingNone;
            targetIndex = pendingIndex;
        } else if (cnv->toUnicodeStatus != kPendingNone) {
            const UChar32 pending = (UChar32)cnv->toUnicodeStatus;
            bool usedUp = false;
            // For B3 E8 B3, U+0A15 is held and the virama is pending when the second B3 arrives.
            // 0x915 + 0x100 equals the held letter, so the output is U+0A71 U+0A15, and neither
            // the virama nor the second consonant is written or left pending.
            if (gurmukhi && data->heldConsonant != 0 && isGurmukhiConsonant(data->heldConsonant) &&
                pending == 0x94d && target != kNone && target + kGurmukhiDelta == data->heldConsonant) {
                // Consonant, virama, the same consonant: adhak and the consonant.
                out.raw(kAdhak, heldIndex);
                out.raw(data->heldConsonant, heldIndex);
                data->heldConsonant = 0;
                usedUp = true;
            } else {
                release(index);
            }
            if (!usedUp) {
                // The new target is still Devanagari-relative: U+0970 becomes the tippi U+0A70
                // when it is shifted later. The letter before it is written unchanged.
                if (gurmukhi && target == 0x902 && isGurmukhiBindiTippi(pending + kGurmukhiDelta)) {
                    out.shifted(pending, pendingIndex);
                    target = 0x970;
                } else if (gurmukhi && target == 0x94d &&
                           isGurmukhiConsonant(pending + kGurmukhiDelta)) {
                    // Held back rather than written, since the byte after the virama decides
                    // whether an adhak has to come first. The virama itself becomes pending below.
                    data->heldConsonant = pending + kGurmukhiDelta;
                    heldIndex = pendingIndex;
                } else {
                    out.shifted(pending, pendingIndex);
                }
            }
            // Cleared before the error check, so a byte that is put back there does not cause the
            // pending character to be written again.
            cnv->toUnicodeStatus = kPendingNone;
            if (usedUp) {
                continue;
            }
        }
        if (target == kNone) {
            if (*err == U_BUFFER_OVERFLOW_ERROR) {
                // Units written above wait in the overflow buffer: report the
                // byte in the next call, once they are out, from the same context.
                data->contextCharToUnicode = previous;
                --source;
            } else {
                fail(b, U_INVALID_CHAR_FOUND);
            }
            break;
        }
        cnv->toUnicodeStatus = target;
        pendingIndex = targetIndex;
        // The pending character, now the line end itself, is not affected by the delta, so the
        // default script can be restored here for the bytes that follow.
        if (data->resetToDefaultToUnicode) {
            data->currentDeltaToUnicode = data->defDeltaToUnicode;
            data->currentMaskToUnicode = data->defMaskToUnicode;
            data->resetToDefaultToUnicode = FALSE;
        }
    }
    // Without flush, the pending and held characters stay in the converter for the next call. With
    // it, a lead byte that has no successor is left in toUBytes as incomplete input, and then the
    // held consonant and the pending character are written in text order.
    if (U_SUCCESS(*err) && args->flush && source == limit) {
        const uint16_t context = data->contextCharToUnicode;
        if (context == ATR || context == EXT || context == INV) {
            cnv->toUBytes[0] = (uint8_t)context;
            cnv->toULength = 1;
            data->contextCharToUnicode = kNoContext;
        }
        release(heldIndex);
        if (cnv->toUnicodeStatus != kPendingNone) {
            out.shifted((UChar32)cnv->toUnicodeStatus, pendingIndex);
            cnv->toUnicodeStatus = kPendingNone;
        }
    }
    args->source = (const char *)source;
}

// Each unit is written as it is read; what is carried over is a lead surrogate, the current
// script, and whether a virama or an adhak came just before. An attribute sequence goes out
// whenever the script differs from the current one.
void fromUnicode(UConverterFromUArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    ISCIIData *data = dataOf(cnv);
    const UChar *const start = args->source;
    const UChar *source = start, *const limit = args->sourceLimit;
    auto write = [&](uint32_t bytes, int32_t offset) {
        char buffer[2];
        int32_t length = 0;
        // Table values above 0xFF are two bytes, high byte first: U+0904 maps to 0xA4E0 and is
        // written as A4 E0. Both bytes get the same source offset.
        if (bytes > 0xff) {
            buffer[length++] = (char)(bytes >> 8);
        }
        buffer[length++] = (char)bytes;
        ucnv_fromUWriteBytes(cnv, buffer, length, &args->target, args->targetLimit,
                             &args->offsets, offset, err);
    };
    auto announce = [&](int32_t offset) {
        // Dividing the delta by 0x80 gives the script index: 0x100 is 2, Gurmukhi, written as EF
        // 4B.
        write(((uint32_t)ATR << 8) | kScriptAttribute[data->currentDeltaFromUnicode / 0x80], offset);
    };
    // A trail surrogate completes the code point and is consumed. Any other unit is left in the
    // source, and the lone lead is reported as illegal.
    if (cnv->fromUChar32 != 0 && source < limit) {
        // A lead surrogate from the previous call: no surrogate maps.
        if (U16_IS_TRAIL(*source)) {
            cnv->fromUChar32 = U16_GET_SUPPLEMENTARY(cnv->fromUChar32, *source);
            ++source;
            *err = U_INVALID_CHAR_FOUND;
        } else {
            *err = U_ILLEGAL_CHAR_FOUND;
        }
        args->source = source;
        return;
    }
    while (source < limit && U_SUCCESS(*err)) {
        if (args->target >= args->targetLimit) {
            *err = U_BUFFER_OVERFLOW_ERROR;
            break;
        }
        const UChar unit = *source++;
        const int32_t index = (int32_t)(source - start) - 1;
        // Needed because toUnicode falls back to its default script at a line end; without the
        // announcement, the next line would be decoded with the wrong delta if another script is
        // current.
        if (cnv->fromUnicodeStatus == 0x0a) {
            // After a line feed the script is announced again.
            announce(index);
            cnv->fromUnicodeStatus = 0;
        }
        if (unit < 0xa1) {
            write(unit, index);
            cnv->fromUnicodeStatus = unit;
            data->contextCharFromUnicode = 0;  // a joiner after it follows no virama
            continue;
        }
        // Saved first because the branches below clear or replace the field, while the joiner and
        // adhak rules depend on what came before this unit.
        const uint16_t previousContext = data->contextCharFromUnicode;
        uint32_t target = kNone;
        UChar32 u = unit;
        if (unit == 0x200c) {
            data->contextCharFromUnicode = 0;
            // A non-joiner with no context before it has no ISCII form and is dropped without an
            // error.
            if (previousContext == 0) {
                continue;
            }
            target = HALANT;
        } else if (unit == 0x200d) {
            // After a virama the joiner is the nukta byte, giving E8 E9; elsewhere it is INV.
            // toUnicode reads both forms back as U+200D, except that INV before a halant becomes a
            // space.
            target = previousContext != 0 ? NUKTA : INV;
            data->contextCharFromUnicode = 0;
        } else if (unit >= 0x900 && unit <= 0xd7f) {
            bool announceScript = false;
            data->contextCharFromUnicode = 0;
            // The dandas are shared by all scripts, so they neither switch the script nor get
            // shifted.
            if (unit != 0x964 && unit != 0x965) {
                // Rounds down to the start of the 128-character block: U+0A15 gives 0x115, then
                // 0x100. The upper bound U+0D7F keeps the delta at or below 0x400, so the script
                // index stays within 0..8.
                const uint16_t delta = (uint16_t)((unit - 0x900) & ~0x7f);
                if (delta != data->currentDeltaFromUnicode || data->isFirstBuffer) {
                    data->currentDeltaFromUnicode = delta;
                    data->currentMaskFromUnicode = kScriptMask[delta / 0x80];
                    data->isFirstBuffer = FALSE;
                    announceScript = true;
                }
                if (delta == kGurmukhiDelta) {
                    if (u == 0xa70) {
                        // The difference is not lost where the letter before it takes a tippi,
                        // since toUnicode chooses the tippi again from that letter.
                        u = 0xa02;  // tippi is written as bindi
                    } else if (u == kAdhak) {
                        data->contextCharFromUnicode = kAdhak;
                    }
                }
                u -= delta;
            }
            target = kFromUnicode[u - 0x900];
            if (!isValid(data->currentMaskFromUnicode, (uint32_t)u) &&
                !(u == 0x931 && data->currentDeltaFromUnicode == kTeluguDelta)) {
                target = kNone;
            }
            // Announced even when the character itself has no mapping. The current delta has
            // already changed, so the next character of this script would not trigger an
            // announcement.
            if (announceScript) {
                announce(index);
            }
            // Must precede the check for kNone, as U+0971 has no table entry and would be reported
            // as unmappable.
            if (data->currentDeltaFromUnicode == kGurmukhiDelta && u == 0x971) {
                continue;  // the adhak doubles the next consonant
            }
        } else {
            data->contextCharFromUnicode = 0;
        }
        // The inverse of the held-consonant rule in toUnicode: U+0A71 U+0A15 is written as B3 E8
        // B3. All three writes carry the consonant's offset.
        if (target != kNone && previousContext == kAdhak &&
            data->currentDeltaFromUnicode == kGurmukhiDelta &&
            isGurmukhiConsonant(u + kGurmukhiDelta)) {
            write(target, index);
            write(HALANT, index);
            write(target, index);
            continue;
        }
        if (target == kNone) {
            if (U16_IS_LEAD(unit)) {
                // The trail may arrive with the next call, so the lead is stored without an error
                // and examined at the top of that call.
                if (source == limit) {
                    cnv->fromUChar32 = unit;
                    break;
                }
                if (U16_IS_TRAIL(*source)) {
                    cnv->fromUChar32 = U16_GET_SUPPLEMENTARY(unit, *source);
                    ++source;
                    *err = U_INVALID_CHAR_FOUND;
                } else {
                    cnv->fromUChar32 = unit;
                    *err = U_ILLEGAL_CHAR_FOUND;
                }
            } else {
                cnv->fromUChar32 = unit;
                *err = U16_IS_TRAIL(unit) ? U_ILLEGAL_CHAR_FOUND : U_INVALID_CHAR_FOUND;
            }
            break;
        }
        write(target, index);
        // Remembered so that a joiner coming next is written as E8 or E9 instead of being dropped
        // or written as INV.
        if (target == HALANT) {
            data->contextCharFromUnicode = HALANT;
        }
    }
    args->source = source;
}

// Covers all nine scripts whatever the version is, because fromUnicode can switch to each of them
// with an attribute sequence.
void getUnicodeSet(const UConverter *, const USetAdder *sa, UConverterUnicodeSet,
                   UErrorCode *) {
    sa->addRange(sa->set, 0, 0xa0);
    for (int32_t script = 0; script < kScriptCount; ++script) {
        for (int32_t j = 0; j < 128; ++j) {
            // Valid entries without a mapping (U+0951, U+0953, U+0954) are not convertible.
            if (((kValidity[j] & kScriptMask[script]) != 0 || (script == TELUGU && j == 0x31)) &&
                kFromUnicode[j] != kNone) {
                sa->add(sa->set, 0x900 + script * 0x80 + j);
            }
        }
    }
    // Added unshifted, since the loop would otherwise account for the dandas just by the
    // per-script validity bits, and the joiners lie outside the Indic blocks.
    sa->add(sa->set, 0x964);
    sa->add(sa->set, 0x965);
    sa->add(sa->set, 0x200c);
    sa->add(sa->set, 0x200d);
}

// The conversion functions appear twice because the same code serves with and without offsets:
// they pass args->offsets on to the shared write helpers.
const UConverterOps _ISCIIImpl = {
    UCNV_ISCII, nullptr, nullptr, open, ucnv_closeExtraInfo, reset,
    toUnicode, toUnicode, fromUnicode, fromUnicode, nullptr, nullptr,
    getName, nullptr, ucnv_safeCloneExtraInfo<ISCIIData>, getUnicodeSet, nullptr, nullptr};

}  // namespace

U_CDECL_BEGIN
extern const UConverterShared _ISCIIData;
// The extern declaration just before it matters: in C++ a const object at namespace scope would
// otherwise have internal linkage and could not be referred to from other translation units.
const UConverterShared _ISCIIData = UCNV_IMMUTABLE_SHARED_DATA_INITIALIZER(&_ISCIIStaticData, &_ISCIIImpl);
U_CDECL_END
