// Fuzzes the UTF-16, UTF-32, UTF-7, IMAP, SCSU and BOCU-1 charsets. The
// first byte picks the charset and the callbacks, the second seeds how input
// and target are cut; the rest is converted as bytes and, read as UTF-16
// units, as text. Cutting must not change decoded text or (but for SCSU)
// encoded bytes; well-formed text must round-trip whatever the cuts.
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "fuzz_check.h"
#include "vok/ucnv.h"
#include "vok/ucnv_err.h"
#include "vok/utf16.h"

namespace {

// Decodes the input, then encodes it as text, each time whole and in random pieces, and passes
// both the decoded text and the input's own units to checkRoundTrip. decode and encode each open a
// converter from a Setup, hand it to stream and close it, so no state passes from one conversion
// to the next and no reset is needed. One random generator is handed down through the calls, so
// reordering them changes the cuts a given input produces.
const char *const kNames[] = {
    "UTF-16",   "UTF-16,version=1", "UTF-16,version=2", "UTF-16BE", "UTF-16LE,version=1",
    "UTF-32",   "UTF-32BE",         "UTF-32LE",         "UTF-7",    "UTF-7,version=1",
    "IMAP-mailbox-name", "SCSU",    "SCSU,locale=ja",   "BOCU-1",
};
constexpr size_t kNameCount = sizeof(kNames) / sizeof(kNames[0]);

bool isUnitCharset(const char *name) { return strncmp(name, "UTF-7", 5) == 0 || name[0] == 'I'; }

struct Setup {
    const char *name;
    UConverterToUCallback toU;
    UConverterFromUCallback fromU;
    const void *context;
};

UConverter *open(const Setup &setup) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(setup.name, &status);
    require(U_SUCCESS(status) && cnv != nullptr);
    ucnv_setToUCallBack(cnv, setup.toU, setup.context, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(cnv, setup.fromU, setup.context, nullptr, nullptr, &status);
    require(U_SUCCESS(status));
    return cnv;
}

// Streams input through convert in pieces: whole when random is null.
template <typename In, typename Out, typename Convert>
std::vector<Out> stream(UConverter *cnv, const In *input, size_t length, std::mt19937 *random,
                        Convert convert, UErrorCode *result) {
    std::vector<Out> out;
    const In *s = input, *end = input + length;
    *result = U_ZERO_ERROR;
    for (;;) {
        // Draws 0 to 8 units, limited to what is left, so a cut may fall inside a byte sequence or
        // between two surrogates.
        const In *chunkEnd = random == nullptr ? end : s + std::min<size_t>((size_t)(end - s), (*random)() % 9);
        UBool flush = chunkEnd == end;
        for (;;) {
            Out target[16];
            Out *t = target;
            int32_t capacity = random == nullptr ? 16 : 1 + (int32_t)((*random)() % 16);
            int32_t offsets[16];
            UErrorCode status = U_ZERO_ERROR;
            convert(cnv, &t, target + capacity, &s, chunkEnd, offsets, flush, &status);
            for (Out *p = target; p < t; ++p) {
                // An offset of -1 stands for output without a source position; anything lower is
                // refused.
                require(offsets[p - target] >= -1);
                out.push_back(*p);
            }
            if (status == U_BUFFER_OVERFLOW_ERROR) {
                continue;
            }
            if (U_FAILURE(status)) {
                *result = status;
                return out;
            }
            if (s == chunkEnd) {
                break;
            }
        }
        if (flush) {
            return out;
        }
    }
}

std::vector<UChar> decode(const Setup &setup, const char *bytes, size_t length, std::mt19937 *random,
                          UErrorCode *status) {
    UConverter *cnv = open(setup);
    std::vector<UChar> out = stream<char, UChar>(
        cnv, bytes, length, random,
        [](UConverter *c, UChar **t, const UChar *tl, const char **s, const char *sl, int32_t *o,
           UBool f, UErrorCode *e) { ucnv_toUnicode(c, t, tl, s, sl, o, f, e); },
        status);
    ucnv_close(cnv);
    return out;
}

std::vector<char> encode(const Setup &setup, const UChar *text, size_t length, std::mt19937 *random,
                         UErrorCode *status) {
    UConverter *cnv = open(setup);
    std::vector<char> out = stream<UChar, char>(
        cnv, text, length, random,
        [](UConverter *c, char **t, const char *tl, const UChar **s, const UChar *sl, int32_t *o,
           UBool f, UErrorCode *e) { ucnv_fromUnicode(c, t, tl, s, sl, o, f, e); },
        status);
    ucnv_close(cnv);
    return out;
}

bool wellFormed(const std::vector<UChar> &text) {
    for (size_t i = 0; i < text.size(); ++i) {
        // D83D DE00 passes as a pair and i skips its trail; D83D 0041 is rejected at the first
        // unit. A lead in last place fails the bound check and is rejected by the next test.
        if (U16_IS_LEAD(text[i]) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1])) {
            ++i;
        } else if (U16_IS_SURROGATE(text[i])) {
            return false;
        }
    }
    return true;
}

// Encodes text whole and cut; both must decode back to it.
void checkRoundTrip(const Setup &setup, const std::vector<UChar> &text, std::mt19937 &random) {
    // For the other charsets an unpaired surrogate is an encoding error, which would stop the
    // strict encoder below and fail its check.
    if (!isUnitCharset(setup.name) && !wellFormed(text)) {
        return;
    }
    // Stopping on errors turns a conversion problem into a failure status, whatever callbacks the
    // caller's setup has.
    Setup strict = {setup.name, UCNV_TO_U_CALLBACK_STOP, UCNV_FROM_U_CALLBACK_STOP, nullptr};
    // The cast gives both list elements one type, which the braced list needs. In the second pass
    // the encoded bytes are cut at newly drawn points, not where the text was cut.
    for (std::mt19937 *cut : {(std::mt19937 *)nullptr, &random}) {
        UErrorCode status;
        std::vector<char> bytes = encode(strict, text.data(), text.size(), cut, &status);
        require(U_SUCCESS(status));
        std::vector<UChar> back = decode(strict, bytes.data(), bytes.size(), cut, &status);
        require(U_SUCCESS(status));
        require(back == text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const char *name = kNames[data[0] % kNameCount];
    static const char escapeContext[] = "X";
    Setup setups[] = {
        {name, UCNV_TO_U_CALLBACK_SUBSTITUTE, UCNV_FROM_U_CALLBACK_SUBSTITUTE, nullptr},
        {name, UCNV_TO_U_CALLBACK_SKIP, UCNV_FROM_U_CALLBACK_SKIP, nullptr},
        {name, UCNV_TO_U_CALLBACK_ESCAPE, UCNV_FROM_U_CALLBACK_ESCAPE, escapeContext},
        {name, UCNV_TO_U_CALLBACK_STOP, UCNV_FROM_U_CALLBACK_STOP, nullptr},
    };
    // The remainder picked the name and the quotient picks the setup: 45 gives 45 % 14 = 3,
    // UTF-16BE, and 45 / 14 = 3, the stopping one.
    const Setup &setup = setups[(data[0] / kNameCount) % 4];
    std::mt19937 random(data[1]);
    const char *bytes = (const char *)data + 2;
    const size_t length = size - 2;

    // Bytes: the same text and status however they are cut.
    UErrorCode wholeStatus, cutStatus;
    std::vector<UChar> whole = decode(setup, bytes, length, nullptr, &wholeStatus);
    std::vector<UChar> cut = decode(setup, bytes, length, &random, &cutStatus);
    require(wholeStatus == cutStatus);
    require(whole == cut);
    checkRoundTrip(setup, whole, random);

    // The same bytes as UTF-16 text.
    std::vector<UChar> text(length / 2);
    // An odd last byte is dropped, so 7 bytes give 3 units. Copying avoids misaligned reads, and
    // the test keeps memcpy from getting the null pointer an empty vector may return.
    if (!text.empty()) {
        memcpy(text.data(), bytes, text.size() * sizeof(UChar));
    }
    // Encoding too, except that SCSU's choices look ahead within a call.
    UErrorCode status;
    std::vector<char> encoded = encode(setup, text.data(), text.size(), nullptr, &wholeStatus);
    std::vector<char> encodedCut = encode(setup, text.data(), text.size(), &random, &status);
    // The prefix matches both SCSU names. For well-formed text, the round trip below still checks
    // what their bytes decode to.
    if (strncmp(name, "SCSU", 4) != 0) {
        require(wholeStatus == status);
        require(encoded == encodedCut);
    }
    checkRoundTrip(setup, text, random);
    return 0;
}
