// UTF-7 (version 0 writes every character it may directly, version 1 only
// the restricted set) and IMAP mailbox names (modified UTF-7: '&' shifts,
// ',' replaces '/', and every base64 run ends with '-').
//
// toUnicodeStatus: direct mode in bit 24, the base64 counter in bits 16..23
// (0xff just after the shift character), pending bits in bits 0..15; the
// bytes of the unit being decoded are held in toUBytes. fromUnicodeStatus:
// the version in bits 28..31, direct mode in bit 24, the counter in bits
// 16..23, pending bits in bits 0..15. Both work on UTF-16 units: a lone
// surrogate is written and read like any other unit.
#include <string.h>

#include "conversion/ucnv_cnv.h"

namespace {

constexpr uint32_t DIRECT_MODE = 0x1000000;
constexpr uint8_t JUST_SHIFTED = 0xff;

constexpr char toBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char toIMAPBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+,";

// The value of a base64 digit; -2 for '-'; -1 for the other characters that
// UTF-7 allows directly; -3 for everything else.
struct Base64Table {
    int8_t value[128];
};

constexpr Base64Table makeFromBase64(const char *alphabet, const char *otherDirect) {
    Base64Table t{};
    for (int i = 0; i < 128; ++i) {
        t.value[i] = -3;
    }
    for (const char *p = otherDirect; *p != 0; ++p) {
        t.value[(uint8_t)*p] = -1;
    }
    for (int i = 0; i < 64; ++i) {
        t.value[(uint8_t)alphabet[i]] = (int8_t)i;
    }
    t.value[(uint8_t)'-'] = -2;
    return t;
}

constexpr Base64Table fromBase64 = makeFromBase64(toBase64, "\t\n\r !\"#$%&'()*,.:;<=>?[]^_`{|}@");
// IMAP: only the digits and '-' mean anything inside base64.
constexpr Base64Table fromIMAPBase64 = makeFromBase64(toIMAPBase64, "");

struct DirectSet {
    bool direct[128];
};

constexpr DirectSet makeDirectSet(bool maximum) {
    DirectSet d{};
    d.direct[(uint8_t)'\t'] = d.direct[(uint8_t)'\n'] = d.direct[(uint8_t)'\r'] = true;
    for (int c = 0x20; c <= 0x7d; ++c) {
        bool restricted = c == ' ' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '\'' || c == '(' || c == ')' ||
                          c == ',' || c == '-' || c == '.' || c == '/' || c == ':' || c == '?';
        d.direct[c] = maximum ? (c != '+' && c != '\\') : restricted;
    }
    return d;
}

constexpr DirectSet encodeDirectlyMaximum = makeDirectSet(true);
constexpr DirectSet encodeDirectlyRestricted = makeDirectSet(false);

inline bool isUTF7DirectByte(uint8_t b) {
    return b == '\t' || b == '\n' || b == '\r' || (b >= 0x20 && b <= 0x7d && b != '\\');
}

inline bool isIMAPDirect(uint32_t c) { return c >= 0x20 && c <= 0x7e; }

// The decoding state of one call.
struct Decoder {
    bool inDirect;
    uint8_t counter;
    uint16_t bits;
    int8_t byteIndex;
    // Index of the byte where the current unit (or the shift) began; -1 for
    // an earlier call.
    int32_t unitStart;
    // Index of the byte that completed the last unit.
    int32_t unitIndex;

    explicit Decoder(const UConverter *cnv)
        : inDirect((cnv->toUnicodeStatus & DIRECT_MODE) != 0),
          counter((uint8_t)(cnv->toUnicodeStatus >> 16)),
          bits((uint16_t)cnv->toUnicodeStatus),
          byteIndex(cnv->toULength),
          unitStart(-1),
          unitIndex(-1) {}

    void save(UConverter *cnv) const {
        cnv->toUnicodeStatus = (inDirect ? DIRECT_MODE : 0) | ((uint32_t)counter << 16) | bits;
        cnv->toULength = byteIndex;
    }

    void shift(int32_t index) {
        inDirect = false;
        counter = JUST_SHIFTED;
        bits = 0;
        byteIndex = 0;
        unitStart = index;
    }

    // Adds base64 digit v (byte b at index) to the unit held in toUBytes.
    // Returns true when it completes a unit: *unit, and *start the index of
    // the unit's first byte; toUBytes then holds all of the unit's bytes
    // until nextUnit().
    bool addDigit(UConverter *cnv, int8_t v, uint8_t b, int32_t index, UChar *unit,
                  int32_t *start) {
        cnv->toUBytes[byteIndex++] = b;
        switch (counter) {
        case JUST_SHIFTED:
        case 0:
            bits = (uint16_t)v;
            counter = 1;
            unitStart = index;
            return false;
        case 2:
        case 5: {
            int keep = counter == 2 ? 2 : 4;
            *unit = (UChar)((bits << (6 - keep)) | (v >> keep));
            bits = (uint16_t)(v & ((1 << keep) - 1));
            break;
        }
        case 7:
            *unit = (UChar)((bits << 6) | v);
            bits = 0;
            break;
        default:  // 1, 3, 4, 6
            bits = (uint16_t)((bits << 6) | v);
            ++counter;
            return false;
        }
        *start = unitStart;
        unitIndex = index;
        return true;
    }

    // After a completed unit: the last byte also begins the next unit unless
    // the unit ended on a digit boundary.
    void nextUnit(UConverter *cnv) {
        if (counter == 7) {
            counter = 0;
            byteIndex = 0;
        } else {
            ++counter;
            cnv->toUBytes[0] = cnv->toUBytes[byteIndex - 1];
            byteIndex = 1;
            unitStart = unitIndex;
        }
    }
};

inline void put(UChar *&target, int32_t *&offsets, UChar c, int32_t sourceIndex) {
    *target++ = c;
    if (offsets != nullptr) {
        *offsets++ = sourceIndex;
    }
}

void utf7ToUnicode(UConverterToUArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    const uint8_t *const start = (const uint8_t *)args->source;
    const uint8_t *source = start;
    const uint8_t *sourceLimit = (const uint8_t *)args->sourceLimit;
    UChar *target = args->target;
    const UChar *targetLimit = args->targetLimit;
    int32_t *offsets = args->offsets;
    Decoder d(cnv);

    while (source < sourceLimit) {
        if (target >= targetLimit) {
            *err = U_BUFFER_OVERFLOW_ERROR;
            break;
        }
        int32_t index = (int32_t)(source - start);
        uint8_t b = *source++;
        if (d.inDirect) {
            if (b == '+') {
                d.shift(index);
            } else if (isUTF7DirectByte(b)) {
                put(target, offsets, b, index);
            } else {
                cnv->toUBytes[0] = b;
                d.byteIndex = 1;
                *err = U_ILLEGAL_CHAR_FOUND;
                break;
            }
            continue;
        }
        int8_t v = b < 0x7e ? fromBase64.value[b] : -3;
        if (v >= 0) {
            UChar unit;
            int32_t unitStart;
            if (d.addDigit(cnv, v, b, index, &unit, &unitStart)) {
                put(target, offsets, unit, unitStart);
                d.nextUnit(cnv);
            }
        } else if (v == -2) {
            // '-' ends base64 explicitly; "+-" is a literal plus.
            d.inDirect = true;
            if (d.counter == JUST_SHIFTED) {
                put(target, offsets, '+', d.unitStart);
            } else if (d.bits != 0) {
                cnv->toUBytes[d.byteIndex++] = b;
                *err = U_ILLEGAL_CHAR_FOUND;
                break;
            }
            d.byteIndex = 0;
        } else {
            // Any other byte ends base64 implicitly.
            d.inDirect = true;
            if (d.counter == JUST_SHIFTED) {
                cnv->toUBytes[0] = '+';  // a shift with nothing after it
                d.byteIndex = 1;
                --source;
                *err = U_ILLEGAL_CHAR_FOUND;
                break;
            }
            if (d.bits != 0) {
                --source;  // the bits of the incomplete unit are reported
                *err = U_ILLEGAL_CHAR_FOUND;
                break;
            }
            d.byteIndex = 0;
            if (v == -1) {
                --source;  // read again as direct text
            } else {
                cnv->toUBytes[0] = b;
                d.byteIndex = 1;
                *err = U_ILLEGAL_CHAR_FOUND;
                break;
            }
        }
    }
    // An unterminated base64 run at flushed end is accepted without leftover
    // bits; leftover bits are reported as truncated.
    if (U_SUCCESS(*err) && args->flush && source == sourceLimit && !d.inDirect && d.bits == 0) {
        d.byteIndex = 0;
    }
    d.save(cnv);
    args->source = (const char *)source;
    args->target = target;
    args->offsets = offsets;
}

void imapToUnicode(UConverterToUArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    const uint8_t *const start = (const uint8_t *)args->source;
    const uint8_t *source = start;
    const uint8_t *sourceLimit = (const uint8_t *)args->sourceLimit;
    UChar *target = args->target;
    const UChar *targetLimit = args->targetLimit;
    int32_t *offsets = args->offsets;
    Decoder d(cnv);

    while (source < sourceLimit) {
        if (target >= targetLimit) {
            *err = U_BUFFER_OVERFLOW_ERROR;
            break;
        }
        int32_t index = (int32_t)(source - start);
        uint8_t b = *source++;
        if (d.inDirect) {
            if (b == '&') {
                d.shift(index);
                cnv->toUBytes[0] = b;  // reported if nothing valid follows
                d.byteIndex = 1;
            } else if (isIMAPDirect(b)) {
                put(target, offsets, b, index);
            } else {
                cnv->toUBytes[0] = b;
                d.byteIndex = 1;
                *err = U_ILLEGAL_CHAR_FOUND;
                break;
            }
            continue;
        }
        int8_t v = b < 0x80 ? fromIMAPBase64.value[b] : -3;
        if (v >= 0) {
            if (d.counter == JUST_SHIFTED) {
                d.byteIndex = 0;
            }
            UChar unit;
            int32_t unitStart;
            if (d.addDigit(cnv, v, b, index, &unit, &unitStart)) {
                if (isIMAPDirect(unit)) {
                    // Must have been written directly: the unit's bytes are
                    // reported, decoding goes on after them.
                    if (d.counter == 7) {
                        d.counter = 0;
                    } else {
                        ++d.counter;
                    }
                    *err = U_ILLEGAL_CHAR_FOUND;
                    break;
                }
                put(target, offsets, unit, unitStart);
                d.nextUnit(cnv);
            }
        } else if (v == -2) {
            d.inDirect = true;
            if (d.counter == JUST_SHIFTED) {
                put(target, offsets, '&', d.unitStart);  // "&-" is a literal ampersand
            } else if (d.bits != 0 || (d.counter != 0 && d.counter != 3 && d.counter != 6)) {
                cnv->toUBytes[d.byteIndex++] = b;
                *err = U_ILLEGAL_CHAR_FOUND;
                break;
            }
            d.byteIndex = 0;
        } else {
            cnv->toUBytes[d.byteIndex++] = b;
            d.inDirect = true;
            *err = U_ILLEGAL_CHAR_FOUND;
            break;
        }
    }
    if (U_SUCCESS(*err) && args->flush && source == sourceLimit && !d.inDirect) {
        d.inDirect = true;
        *err = U_TRUNCATED_CHAR_FOUND;
    }
    d.save(cnv);
    args->source = (const char *)source;
    args->target = target;
    args->offsets = offsets;
}

// The parts in which UTF-7 and IMAP mailbox names differ when encoding.
struct EncoderFlavor {
    char shiftChar;
    const char *alphabet;
    // Every base64 run ends with '-' (IMAP); otherwise only before a digit or '-'.
    bool alwaysMinus;
};

constexpr EncoderFlavor utf7Flavor = {'+', toBase64, false};
constexpr EncoderFlavor imapFlavor = {'&', toIMAPBase64, true};

inline bool writesDirectly(const EncoderFlavor &flavor, const DirectSet *directSet, UChar u) {
    return flavor.alwaysMinus ? isIMAPDirect(u) : (u < 0x80 && directSet->direct[u]);
}

// The encoder state of one call and the bytes of the current unit.
struct Encoder {
    uint32_t version;
    bool inDirect;
    uint8_t counter;
    uint16_t bits;
    char bytes[8];
    int32_t length;

    explicit Encoder(const UConverter *cnv)
        : version(cnv->fromUnicodeStatus >> 28),
          inDirect((cnv->fromUnicodeStatus & DIRECT_MODE) != 0),
          counter((uint8_t)(cnv->fromUnicodeStatus >> 16)),
          bits((uint16_t)cnv->fromUnicodeStatus),
          length(0) {}

    void save(UConverter *cnv) const {
        cnv->fromUnicodeStatus = (version << 28) | (inDirect ? DIRECT_MODE : 0) |
                                 ((uint32_t)counter << 16) | bits;
    }

    void add(char c) { bytes[length++] = c; }

    void encode(const char *alphabet, UChar u) {
        switch (counter) {
        case 0:
            add(alphabet[u >> 10]);
            add(alphabet[(u >> 4) & 0x3f]);
            bits = u & 0xf;
            counter = 1;
            break;
        case 1:
            add(alphabet[(bits << 2) | (u >> 14)]);
            add(alphabet[(u >> 8) & 0x3f]);
            add(alphabet[(u >> 2) & 0x3f]);
            bits = u & 3;
            counter = 2;
            break;
        default:
            add(alphabet[(bits << 4) | (u >> 12)]);
            add(alphabet[(u >> 6) & 0x3f]);
            add(alphabet[u & 0x3f]);
            bits = 0;
            counter = 0;
            break;
        }
    }

    // The pending bits as one last digit.
    void flushBits(const char *alphabet) {
        if (counter != 0) {
            add(alphabet[bits << (counter == 1 ? 2 : 4)]);
        }
        counter = 0;
        bits = 0;
    }
};

template <const EncoderFlavor &flavor>
void fromUnicode(UConverterFromUArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    const UChar *const start = args->source;
    const UChar *source = start;
    const UChar *sourceLimit = args->sourceLimit;
    char *target = args->target;
    const char *targetLimit = args->targetLimit;
    int32_t *offsets = args->offsets;
    Encoder e(cnv);
    const DirectSet *directSet = e.version == 0 ? &encodeDirectlyMaximum : &encodeDirectlyRestricted;

    while (source < sourceLimit) {
        if (target >= targetLimit) {
            *err = U_BUFFER_OVERFLOW_ERROR;
            break;
        }
        int32_t index = (int32_t)(source - start);
        UChar u = *source++;
        e.length = 0;
        if (e.inDirect && u == (UChar)flavor.shiftChar) {
            e.add((char)u);
            e.add('-');
        } else if (writesDirectly(flavor, directSet, u)) {
            if (!e.inDirect) {
                e.flushBits(flavor.alphabet);
                if (flavor.alwaysMinus || fromBase64.value[u] != -1) {
                    e.add('-');
                }
                e.inDirect = true;
            }
            e.add((char)u);
            if (u == (UChar)flavor.shiftChar) {
                e.add('-');
            }
        } else {
            if (e.inDirect) {
                e.add(flavor.shiftChar);
                e.inDirect = false;
                e.counter = 0;
                e.bits = 0;
            }
            e.encode(flavor.alphabet, u);
        }
        if (targetLimit - target >= e.length) {
            for (int32_t i = 0; i < e.length; ++i) {
                *target++ = e.bytes[i];
                if (offsets != nullptr) {
                    *offsets++ = index;
                }
            }
        } else {
            ucnv_fromUWriteBytes(cnv, e.bytes, e.length, &target, targetLimit, &offsets, index, err);
        }
    }
    // At flushed end a base64 run gives its pending bits (and, for IMAP, its '-').
    if (U_SUCCESS(*err) && args->flush && source == sourceLimit && !e.inDirect) {
        e.length = 0;
        e.flushBits(flavor.alphabet);
        if (flavor.alwaysMinus) {
            e.add('-');
        }
        e.inDirect = true;
        int32_t index = source > start ? (int32_t)(source - start) - 1 : -1;
        ucnv_fromUWriteBytes(cnv, e.bytes, e.length, &target, targetLimit, &offsets, index, err);
    }
    e.save(cnv);
    args->source = source;
    args->target = target;
    args->offsets = offsets;
}

inline uint32_t versionOf(const UConverter *cnv) { return cnv->options & UCNV_OPTION_VERSION; }

void reset(UConverter *cnv, UConverterResetChoice choice) {
    if (choice <= UCNV_RESET_TO_UNICODE) {
        cnv->toUnicodeStatus = DIRECT_MODE;
        cnv->toULength = 0;
    }
    if (choice != UCNV_RESET_TO_UNICODE) {
        uint32_t version = cnv->sharedData->staticData->conversionType == UCNV_UTF7 ? versionOf(cnv) : 0;
        cnv->fromUnicodeStatus = (version << 28) | DIRECT_MODE;
    }
}

void open(UConverter *cnv, UConverterLoadRequest *, UErrorCode *err) {
    if (cnv->sharedData->staticData->conversionType == UCNV_UTF7 && versionOf(cnv) > 1) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    reset(cnv, UCNV_RESET_BOTH);
}

const char *getName(const UConverter *cnv) {
    return versionOf(cnv) == 1 ? "UTF-7,version=1" : "UTF-7";
}

const UConverterOps _UTF7Impl = {
    UCNV_UTF7,     nullptr,       nullptr, open,    nullptr, reset,
    utf7ToUnicode, utf7ToUnicode, fromUnicode<utf7Flavor>, fromUnicode<utf7Flavor>,
    nullptr,       nullptr,       getName, nullptr, nullptr, ucnv_getCompleteUnicodeSet,
    nullptr,       nullptr};

const UConverterOps _IMAPImpl = {
    UCNV_IMAP_MAILBOX, nullptr,       nullptr, open,    nullptr, reset,
    imapToUnicode,     imapToUnicode, fromUnicode<imapFlavor>, fromUnicode<imapFlavor>,
    nullptr,           nullptr,       nullptr, nullptr, nullptr, ucnv_getCompleteUnicodeSet,
    nullptr,           nullptr};

const UConverterStaticInfo _UTF7StaticData = {
    sizeof(UConverterStaticInfo), "UTF-7", 0, UCNV_QTV, UCNV_UTF7, 1, 4,
    {0x3f, 0, 0, 0}, 1, FALSE, FALSE, 0, 0, {0}};
const UConverterStaticInfo _IMAPStaticData = {
    sizeof(UConverterStaticInfo), "IMAP-mailbox-name", 0, UCNV_QTV, UCNV_IMAP_MAILBOX, 1, 4,
    {0x3f, 0, 0, 0}, 1, FALSE, FALSE, 0, 0, {0}};

}  // namespace

U_CDECL_BEGIN
const UConverterShared _UTF7Data =
    UCNV_IMMUTABLE_SHARED_DATA_INITIALIZER(&_UTF7StaticData, &_UTF7Impl);
const UConverterShared _IMAPData =
    UCNV_IMMUTABLE_SHARED_DATA_INITIALIZER(&_IMAPStaticData, &_IMAPImpl);
U_CDECL_END
