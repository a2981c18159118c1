// Fuzzes the stateful charsets (HZ, every ISCII version, the ISO-2022
// variants, LMBCS and compound text). The first byte
// picks the charset and whether errors stop or are substituted, the second
// seeds how input and target are cut; the rest is decoded whole and in
// pieces, which must give the same text and status, and the decoded text is
// encoded again whole and in pieces, which must give the same bytes.
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "fuzz_check.h"
#include "vok/ucnv.h"
#include "vok/ucnv_err.h"

namespace {

// Runs one input through two converters opened under the same name: the first gets it in one
// piece, the second in random pieces with random target sizes, and both must agree. stream drives
// either direction, with toU or fromU plugged in as the call it repeats. The converters live
// across those calls, so a shift state or half-read character has to survive each cut. Both are
// reset between decoding and encoding.
const char *const kNames[] = {"HZ",
                              "ISCII,version=0",
                              "ISCII,version=1",
                              "ISCII,version=2",
                              "ISCII,version=3",
                              "ISCII,version=4",
                              "ISCII,version=5",
                              "ISCII,version=6",
                              "ISCII,version=7",
                              "ISCII,version=8",
                              "ISO_2022,locale=ja,version=0",
                              "ISO_2022,locale=ja,version=1",
                              "ISO_2022,locale=ja,version=2",
                              "ISO_2022,locale=ja,version=3",
                              "ISO_2022,locale=ja,version=4",
                              "ISO_2022,locale=ko,version=0",
                              "ISO_2022,locale=ko,version=1",
                              "ISO_2022,locale=zh,version=0",
                              "ISO_2022,locale=zh,version=1",
                              "LMBCS-1",
                              "LMBCS-16",
                              "LMBCS-19",
                              "x11-compound-text"};
constexpr size_t kNameCount = sizeof(kNames) / sizeof(kNames[0]);

// Each name in the table has to open. With stop false no callback is set, so the converter keeps
// its defaults, which substitute.
UConverter *open(const char *name, bool stop) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(name, &status);
    require(U_SUCCESS(status) && cnv != nullptr);
    if (stop) {
        ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    }
    return cnv;
}

// Streams input through convert in pieces (whole when random is null).
template <typename In, typename Out, typename Convert>
std::vector<Out> stream(UConverter *cnv, const In *input, size_t length, std::mt19937 *random,
                        Convert convert, UErrorCode *result) {
    std::vector<Out> out;
    const In *s = input, *end = input + length;
    *result = U_ZERO_ERROR;
    for (;;) {
        // A piece is 0 to 8 units and never passes the end: with 5 units left, a draw of 26 gives
        // 26 % 9 = 8, cut to 5. An empty piece makes a call without new input.
        const In *chunkEnd =
            random == nullptr ? end : s + std::min<size_t>((size_t)(end - s), (*random)() % 9);
        // Flush goes with the piece that reaches the end, so a sequence left incomplete there
        // becomes an error instead of waiting for more. Empty input still gets this one call.
        UBool flush = chunkEnd == end;
        for (;;) {
            Out target[16];
            Out *t = target;
            int32_t capacity = random == nullptr ? 16 : 1 + (int32_t)((*random)() % 16);
            int32_t offsets[16];
            UErrorCode status = U_ZERO_ERROR;
            convert(cnv, &t, target + capacity, &s, chunkEnd, offsets, flush, &status);
            for (Out *p = target; p < t; ++p) {
                out.push_back(*p);
            }
            // A full target is no failure: its units are already in out, and the next round goes
            // on from s with the same piece and flush but a cleared status, while the converter
            // holds output that did not fit.
            if (status == U_BUFFER_OVERFLOW_ERROR) {
                continue;
            }
            if (U_FAILURE(status)) {
                *result = status;
                // Output written before the error is returned too, so the comparison covers it.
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

void toU(UConverter *c, UChar **t, const UChar *tl, const char **s, const char *sl, int32_t *o,
         UBool f, UErrorCode *e) {
    ucnv_toUnicode(c, t, tl, s, sl, o, f, e);
}
void fromU(UConverter *c, char **t, const char *tl, const UChar **s, const UChar *sl, int32_t *o,
           UBool f, UErrorCode *e) {
    ucnv_fromUnicode(c, t, tl, s, sl, o, f, e);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2 || size > 4096) {
        return 0;
    }
    // Byte 0x93, for instance, has low bits 19, which is LMBCS-1, and its top bit set, so errors
    // stop.
    const char *name = kNames[(data[0] & 0x7f) % kNameCount];
    const bool stop = (data[0] & 0x80) != 0;
    std::mt19937 random(data[1]);
    const char *bytes = (const char *)data + 2;
    const size_t length = size - 2;

    UConverter *whole = open(name, stop), *pieces = open(name, stop);
    UErrorCode wholeStatus, piecesStatus;
    std::vector<UChar> text = stream<char, UChar>(whole, bytes, length, nullptr, toU, &wholeStatus);
    std::vector<UChar> cut = stream<char, UChar>(pieces, bytes, length, &random, toU, &piecesStatus);
    require(wholeStatus == piecesStatus && text == cut);

    // Decoding may have ended in an error or a shifted state; without the resets, encoding could
    // depend on what it left behind.
    ucnv_reset(whole);
    ucnv_reset(pieces);
    std::vector<char> encoded =
        stream<UChar, char>(whole, text.data(), text.size(), nullptr, fromU, &wholeStatus);
    std::vector<char> encodedCut =
        stream<UChar, char>(pieces, text.data(), text.size(), &random, fromU, &piecesStatus);
    require(wholeStatus == piecesStatus && encoded == encodedCut);
    ucnv_close(whole);
    ucnv_close(pieces);
    return 0;
}
