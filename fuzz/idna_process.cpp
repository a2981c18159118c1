// Punycode and UTS #46 processing of arbitrary text. The first byte chooses
// the processing options, the rest is UTF-16. Punycode round-trips what it
// encodes and decodes into buffers of any size; the UTF-8 operations give
// what the UTF-16 ones give; a name converted to ASCII without errors
// converts to itself; the IDNA2003 functions run on the same text.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "idna/punycode.h"
#include "vok/bytestream.h"
#include "vok/idna.h"
#include "vok/utf16.h"

// Feeds one input to three groups of checks in turn: Punycode alone, the four UTS #46 operations,
// then the IDNA2003 functions. The first byte serves twice, as option bits and as the seed of a
// decoding capacity, while the remaining bytes become one array of UTF-16 units that each group
// reads. Results of the UTF-16 and UTF-8 operations meet as UTF-8 strings, and a broken
// expectation aborts through require().
U_NAMESPACE_USE

namespace {

class StringSink : public ByteSink {
public:
    // Appends rather than assigns, since a ByteSink may receive its output in several pieces.
    void Append(const char *bytes, int32_t n) override { text.append(bytes, (size_t)n); }
    std::string text;
};

// Tells whether each surrogate is part of a lead and trail pair: D83D DE00 passes as one step of
// two units, D83D 0041 fails at the first.
bool isWellFormed(const UnicodeString &s) {
    for (int32_t i = 0; i < s.length(); ++i) {
        UChar c = s[i];
        if (U16_IS_LEAD(c) && i + 1 < s.length() && U16_IS_TRAIL(s[i + 1])) ++i;
        else if (U16_IS_SURROGATE(c)) return false;
    }
    return true;
}

std::string utf8(const UnicodeString &s) {
    // The first call has no room and only measures; the second fills a string of exactly that
    // length.
    std::string out((size_t)s.toUTF8(0, s.length(), nullptr, 0), '\0');
    s.toUTF8(0, s.length(), &out[0], (int32_t)out.size());
    return out;
}

void checkPunycode(const UChar *text, int32_t length, uint8_t seed) {
    UChar encoded[1024], decoded[512];
    UBool flags[512];
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = u_strToPunycode(text, length, encoded, 1024, nullptr, &status);
    if (U_SUCCESS(status)) {
        status = U_ZERO_ERROR;
        int32_t m = u_strFromPunycode(encoded, n, decoded, 512, flags, &status);
        require(U_SUCCESS(status) && m == length && memcmp(decoded, text, (size_t)length * 2) == 0);
    }
    // Decoding the text itself into a buffer of a size the input chooses.
    int32_t capacity = seed % 40;
    // One element past the stated capacity acts as a guard: seed 87 gives capacity 7, so index 7
    // exists but is not offered to the decoder.
    std::vector<UChar> small((size_t)capacity + 1, 0x23);
    std::vector<UBool> smallFlags((size_t)capacity + 1, 7);
    status = U_ZERO_ERROR;
    int32_t m = u_strFromPunycode(text, length, small.data(), capacity, smallFlags.data(), &status);
    require(small[(size_t)capacity] == 0x23 || (m < capacity && small[(size_t)m] == 0));
    require(smallFlags[(size_t)capacity] == 7);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > 2049) return 0;
    // Keeps bits 1 to 5, so a first byte of 0x57 gives options 0x16.
    uint32_t options = (uint32_t)(data[0] & 0x3e);
    std::vector<UChar> units((size - 1) / 2);
    // An odd last byte is dropped. The copy also aligns the units, and the test avoids handing
    // memcpy a null pointer from an empty vector.
    if (!units.empty()) memcpy(units.data(), data + 1, units.size() * 2);
    int32_t length = (int32_t)units.size();
    checkPunycode(units.data(), length, data[0]);

    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<IDNA> idna(IDNA::createUTS46Instance(options, status));
    require(U_SUCCESS(status));
    UnicodeString src(FALSE, units.data(), length);
    bool wellFormed = isWellFormed(src);
    typedef UnicodeString &(IDNA::*Op16)(const UnicodeString &, UnicodeString &, IDNAInfo &, UErrorCode &) const;
    typedef void (IDNA::*Op8)(const StringPiece &, ByteSink &, IDNAInfo &, UErrorCode &) const;
    const struct {
        Op16 op16;
        Op8 op8;
    } kOps[] = {{&IDNA::nameToASCII, &IDNA::nameToASCII_UTF8},
                {&IDNA::nameToUnicode, &IDNA::nameToUnicodeUTF8},
                {&IDNA::labelToASCII, &IDNA::labelToASCII_UTF8},
                {&IDNA::labelToUnicode, &IDNA::labelToUnicodeUTF8}};
    for (const auto &op : kOps) {
        UnicodeString dest;
        IDNAInfo info;
        status = U_ZERO_ERROR;
        ((*idna).*op.op16)(src, dest, info, status);
        // Faults in the text are expected in info, so status must stay successful even for
        // malformed input.
        require(U_SUCCESS(status));
        // Unpaired surrogates have no UTF-8 form, so there is no equal input to give the other
        // operation.
        if (!wellFormed) continue;
        std::string src8 = utf8(src);
        StringSink sink;
        IDNAInfo info8;
        ((*idna).*op.op8)(StringPiece(src8.data(), (int32_t)src8.size()), sink, info8, status);
        require(U_SUCCESS(status) && sink.text == utf8(dest) && info8.getErrors() == info.getErrors());
        // Only an error-free result has to be stable under a second conversion.
        if (op.op16 == &IDNA::nameToASCII && !info.hasErrors()) {
            UnicodeString again;
            IDNAInfo info2;
            idna->nameToASCII(dest, again, info2, status);
            require(U_SUCCESS(status) && again == dest && !info2.hasErrors());
        }
    }

    // IDNA2003 on the same text: any status, no crash.
    UChar dest[300];
    for (int32_t options2003 : {0, UIDNA_ALLOW_UNASSIGNED | UIDNA_USE_STD3_RULES}) {
        status = U_ZERO_ERROR;
        uidna_IDNToASCII(units.data(), length, dest, 300, options2003, nullptr, &status);
        status = U_ZERO_ERROR;
        uidna_IDNToUnicode(units.data(), length, dest, 300, options2003, nullptr, &status);
        status = U_ZERO_ERROR;
        // The length of 0 makes dest an empty string here, whatever the calls above left in it.
        uidna_compare(units.data(), length, dest, 0, options2003, &status);
    }
    return 0;
}
