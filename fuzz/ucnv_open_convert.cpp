// Fuzzes opening converters by name and converting with them. The first
// byte picks a name (or, with its top bit, the name is the input up to a
// NUL), the second the callbacks, the third seeds how input and target are
// cut. The rest is converted as bytes and, read as UTF-16 units, as text:
// cut conversion must equal whole conversion in both directions,
// ucnv_getNextUChar must read the same text as ucnv_toUChars, pieces of
// ucnv_convertEx (with and without the direct UTF-8 paths) must equal
// ucnv_convert, and text within the charset's repertoire must round-trip.
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "fuzz_check.h"
#include "vok/ucnv.h"
#include "vok/ucnv_err.h"
#include "vok/uset.h"
#include "vok/utf16.h"

namespace {

const char *const kNames[] = {
    "UTF-8",      "utf8",        "Utf-8,locale=x", "CESU-8",    "iso-8859-1", "ISO_8859-1,swaplfnl",
    "US-ASCII",   "usascii,version=1", "UTF-16",   "UTF-16BE,version=1", "UTF16_PlatformEndian",
    "UTF-32",     "UTF-32LE",    "UTF-7,version=1", "IMAP-mailbox-name", "SCSU", "BOCU-1",
    "utf-16,version=2", "UTF-16LE", "UTF-7",
};
constexpr size_t kNameCount = sizeof(kNames) / sizeof(kNames[0]);

struct Callbacks {
    UConverterToUCallback toU;
    UConverterFromUCallback fromU;
    const char *context;
};

const Callbacks kCallbacks[] = {
    {UCNV_TO_U_CALLBACK_SUBSTITUTE, UCNV_FROM_U_CALLBACK_SUBSTITUTE, nullptr},
    {UCNV_TO_U_CALLBACK_SKIP, UCNV_FROM_U_CALLBACK_SKIP, nullptr},
    {UCNV_TO_U_CALLBACK_STOP, UCNV_FROM_U_CALLBACK_STOP, nullptr},
    {UCNV_TO_U_CALLBACK_SUBSTITUTE, UCNV_FROM_U_CALLBACK_SUBSTITUTE, UCNV_SUB_STOP_ON_ILLEGAL},
    {UCNV_TO_U_CALLBACK_ESCAPE, UCNV_FROM_U_CALLBACK_ESCAPE, nullptr},
    {UCNV_TO_U_CALLBACK_ESCAPE, UCNV_FROM_U_CALLBACK_ESCAPE, UCNV_ESCAPE_XML_DEC},
    {UCNV_TO_U_CALLBACK_ESCAPE, UCNV_FROM_U_CALLBACK_ESCAPE, UCNV_ESCAPE_C},
    {UCNV_TO_U_CALLBACK_ESCAPE, UCNV_FROM_U_CALLBACK_ESCAPE, UCNV_ESCAPE_UNICODE},
};
constexpr size_t kCallbackCount = sizeof(kCallbacks) / sizeof(kCallbacks[0]);

UConverter *openWith(const char *name, const Callbacks &callbacks) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(name, &status);
    if (U_FAILURE(status)) {
        require(cnv == nullptr);
        return nullptr;
    }
    ucnv_setToUCallBack(cnv, callbacks.toU, callbacks.context, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(cnv, callbacks.fromU, callbacks.context, nullptr, nullptr, &status);
    require(U_SUCCESS(status));
    return cnv;
}

struct Result {
    std::vector<uint16_t> out;  // units or bytes
    UErrorCode status = U_ZERO_ERROR;
};

// Streams input through convert, whole (random null) or in random pieces
// and targets; offsets must be -1 or within the input (or at its end).
template <typename In, typename Out, typename Convert>
Result stream(UConverter *cnv, const In *input, size_t length, std::mt19937 *random,
              Convert convert) {
    Result result;
    const In *s = input, *end = input + length;
    for (;;) {
        const In *chunkEnd = end;
        if (random != nullptr) {
            chunkEnd = s + std::min<size_t>((size_t)(end - s), (*random)() % 11);
        }
        UBool flush = chunkEnd == end;
        for (;;) {
            Out target[64];
            int32_t offsets[64];
            Out *t = target;
            int32_t capacity = random == nullptr ? 64 : 1 + (int32_t)((*random)() % 64);
            const In *callStart = s;
            UErrorCode status = U_ZERO_ERROR;
            convert(cnv, &t, target + capacity, &s, chunkEnd, offsets, flush, &status);
            require(t >= target && t <= target + capacity && s >= callStart && s <= chunkEnd);
            for (Out *p = target; p < t; ++p) {
                int32_t offset = offsets[p - target];
                // An error without input at the end (a truncated IMAP base64 run that
                // holds no bytes) gives its substitution the end of the input.
                require(offset == -1 || (offset >= 0 && offset <= chunkEnd - callStart));
                result.out.push_back((uint16_t)(typename std::make_unsigned<Out>::type)*p);
            }
            if (status == U_BUFFER_OVERFLOW_ERROR) {
                continue;
            }
            if (U_FAILURE(status)) {
                result.status = status;
                return result;
            }
            require(s == chunkEnd);
            break;
        }
        if (flush) {
            return result;
        }
    }
}

Result decode(UConverter *cnv, const char *bytes, size_t length, std::mt19937 *random) {
    return stream<char, UChar>(cnv, bytes, length, random,
                               [](UConverter *c, UChar **t, const UChar *tl, const char **s,
                                  const char *sl, int32_t *o, UBool f, UErrorCode *e) {
                                   ucnv_toUnicode(c, t, tl, s, sl, o, f, e);
                               });
}

Result encode(UConverter *cnv, const UChar *text, size_t length, std::mt19937 *random) {
    return stream<UChar, char>(cnv, text, length, random,
                               [](UConverter *c, char **t, const char *tl, const UChar **s,
                                  const UChar *sl, int32_t *o, UBool f, UErrorCode *e) {
                                   ucnv_fromUnicode(c, t, tl, s, sl, o, f, e);
                               });
}

bool same(const Result &a, const Result &b) { return a.status == b.status && a.out == b.out; }

// getNextUChar reads the same text as the whole conversion (default callbacks).
void checkGetNextUChar(const char *name, const char *bytes, size_t length, const Result &whole) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(name, &status);
    require(U_SUCCESS(status));
    std::vector<uint16_t> units;
    const char *s = bytes, *end = bytes + length;
    for (size_t guard = 0; guard <= length * 64 + 8; ++guard) {
        UChar32 c = ucnv_getNextUChar(cnv, &s, end, &status);
        if (status == U_INDEX_OUTOFBOUNDS_ERROR) {
            break;
        }
        require(U_SUCCESS(status) && s <= end);
        if (c > 0xffff) {
            units.push_back(U16_LEAD(c));
            units.push_back(U16_TRAIL(c));
        } else {
            units.push_back((uint16_t)c);
        }
    }
    require(s == end);
    require(units == whole.out);
    ucnv_close(cnv);
}

// ucnv_convertEx in pieces with a small caller pivot equals ucnv_convert.
void checkConvertEx(const char *to, const char *from, const char *bytes, size_t length,
                    std::mt19937 &random) {
    if (length == 0) {
        return;  // ucnv_convert writes nothing at all for empty input (not even a BOM)
    }
    UErrorCode status = U_ZERO_ERROR;
    std::vector<char> whole(length * 8 + 16);
    int32_t n = ucnv_convert(to, from, whole.data(), (int32_t)whole.size(), bytes,
                             (int32_t)length, &status);
    if (U_FAILURE(status)) {
        return;
    }
    UConverter *target = ucnv_open(to, &status);
    UConverter *source = ucnv_open(from, &status);
    require(U_SUCCESS(status));
    std::vector<char> pieces;
    UChar pivot[8];
    UChar *pivotSource = pivot, *pivotTarget = pivot;
    int32_t pivotSize = 1 + (int32_t)(random() % 8);
    const char *s = bytes, *end = bytes + length;
    bool reset = true;
    for (;;) {
        const char *chunkEnd = s + std::min<size_t>((size_t)(end - s), random() % 11);
        UBool flush = chunkEnd == end;
        for (;;) {
            char buffer[16];
            char *t = buffer;
            status = U_ZERO_ERROR;
            ucnv_convertEx(target, source, &t, buffer + 1 + random() % 16, &s, chunkEnd, pivot,
                           &pivotSource, &pivotTarget, pivot + pivotSize, reset, flush, &status);
            reset = false;
            pieces.insert(pieces.end(), buffer, t);
            if (status != U_BUFFER_OVERFLOW_ERROR) {
                break;
            }
        }
        require(U_SUCCESS(status));
        if (flush) {
            break;
        }
    }
    whole.resize((size_t)n);
    if (ucnv_getType(target) == UCNV_SCSU) {
        // Its encoder looks ahead (see below): compare what the bytes decode to.
        ucnv_resetToUnicode(target);
        Result a = decode(target, whole.data(), whole.size(), nullptr);
        ucnv_resetToUnicode(target);
        require(same(a, decode(target, pieces.data(), pieces.size(), nullptr)));
    } else {
        require(pieces == whole);
    }
    ucnv_close(source);
    ucnv_close(target);
}

// Well-formed text within the repertoire encodes without errors and decodes back.
void checkRoundTrip(const char *name, const UChar *text, size_t length, std::mt19937 &random) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(name, &status);
    require(U_SUCCESS(status));
    USet *set = uset_openEmpty();
    ucnv_getUnicodeSet(cnv, set, UCNV_ROUNDTRIP_SET, &status);
    require(U_SUCCESS(status));
    std::vector<UChar> clean;
    for (size_t i = 0; i < length;) {
        UChar32 c;
        U16_NEXT(text, i, length, c);
        if (U16_IS_SURROGATE(c) || !uset_contains(set, c)) {
            continue;  // no replacement: a double-byte-only table has no '?'
        }
        UChar units[2];
        int32_t n = 0;
        U16_APPEND_UNSAFE(units, n, c);
        clean.insert(clean.end(), units, units + n);
    }
    uset_close(set);
    ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    Result encoded = encode(cnv, clean.data(), clean.size(), &random);
    require(encoded.status == U_ZERO_ERROR);
    std::vector<char> bytes(encoded.out.begin(), encoded.out.end());
    Result decoded = decode(cnv, bytes.data(), bytes.size(), &random);
    require(decoded.status == U_ZERO_ERROR);
    require(decoded.out == std::vector<uint16_t>(clean.begin(), clean.end()));
    ucnv_close(cnv);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3) {
        return 0;
    }
    const Callbacks &callbacks = kCallbacks[data[1] % kCallbackCount];
    std::mt19937 random(data[2]);
    const char *bytes = (const char *)data + 3;
    size_t length = size - 3;
    std::string name;
    if ((data[0] & 0x80) != 0) {
        // The name is the input up to a NUL; the rest is converted.
        const char *nul = (const char *)memchr(bytes, 0, length);
        if (nul == nullptr) {
            UErrorCode status = U_ZERO_ERROR;
            ucnv_close(ucnv_open(std::string(bytes, length).c_str(), &status));
            return 0;
        }
        name.assign(bytes, (size_t)(nul - bytes));
        length -= (size_t)(nul - bytes) + 1;
        bytes = nul + 1;
    } else {
        name = kNames[data[0] % kNameCount];
    }
    UConverter *cnv = openWith(name.c_str(), callbacks);
    if (cnv == nullptr) {
        return 0;
    }
    UErrorCode nameStatus = U_ZERO_ERROR;
    require(ucnv_getName(cnv, &nameStatus) != nullptr && U_SUCCESS(nameStatus));

    // Bytes to text, whole and cut.
    Result whole = decode(cnv, bytes, length, nullptr);
    ucnv_resetToUnicode(cnv);
    Result cut = decode(cnv, bytes, length, &random);
    require(same(whole, cut));

    // UTF-16 units to bytes, whole and cut.
    std::vector<UChar> units(length / 2);
    if (!units.empty()) {
        memcpy(units.data(), bytes, units.size() * 2);
    }
    Result encodedWhole = encode(cnv, units.data(), units.size(), nullptr);
    ucnv_resetFromUnicode(cnv);
    Result encodedCut = encode(cnv, units.data(), units.size(), &random);
    if (ucnv_getType(cnv) == UCNV_SCSU) {
        // The SCSU encoder chooses windows by what it sees ahead, so cuts may
        // change its bytes but not what they decode to.
        require(encodedWhole.status == encodedCut.status);
        std::vector<char> a(encodedWhole.out.begin(), encodedWhole.out.end());
        std::vector<char> b(encodedCut.out.begin(), encodedCut.out.end());
        ucnv_resetToUnicode(cnv);
        Result decodedWhole = decode(cnv, a.data(), a.size(), nullptr);
        ucnv_resetToUnicode(cnv);
        require(same(decodedWhole, decode(cnv, b.data(), b.size(), nullptr)));
    } else {
        require(same(encodedWhole, encodedCut));
    }
    ucnv_close(cnv);

    if (callbacks.toU == UCNV_TO_U_CALLBACK_SUBSTITUTE && callbacks.context == nullptr) {
        checkGetNextUChar(name.c_str(), bytes, length, whole);
    }
    checkConvertEx("UTF-8", name.c_str(), bytes, length, random);
    checkConvertEx(name.c_str(), "UTF-8", bytes, length, random);
    checkRoundTrip(name.c_str(), units.data(), units.size(), random);
    return 0;
}
