// "cnv" items as bytes: every offset, count and index of the tables and of
// their extension tables is checked at load, cyclic section graphs are
// rejected, cut or scrambled items either fail to load or convert without
// touching memory outside the item (run under ASan), and ucnv_swap takes
// items to other byte orders and charset families and back.
#include <string.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/ucnv_ext.h"
#include "conversion/ucnvmbcs.h"
#include "data/udataswp.h"
#include "vok/ucnv.h"
#include "vok/udata.h"
#include "vok/uset.h"

namespace {

// Copies the four bytes instead of casting the pointer, so the offset need not be aligned. The
// value is in the host's byte order, and the caller must keep offset + 4 within the data.
uint32_t word(const uint8_t *b, size_t offset) {
    uint32_t v;
    memcpy(&v, b + offset, 4);
    return v;
}

uint32_t word(const std::vector<uint8_t> &b, size_t offset) { return word(b.data(), offset); }

// A copy of an item's payload from the built-in package, as long as its
// headers say (the end of the extension table, else of the results).
std::vector<uint8_t> payloadOf(const char *name) {
    UErrorCode status = U_ZERO_ERROR;
    UDataMemory *item = udata_open(nullptr, "cnv", name, &status);
    // A missing item fails the test and yields an empty vector, which the DamagedTables tests
    // check for before they go on.
    EXPECT_TRUE(U_SUCCESS(status)) << name;
    if (U_FAILURE(status)) return {};
    const uint8_t *p = (const uint8_t *)udata_getMemory(item);
    const size_t mbcs = sizeof(UConverterStaticInfo);
    // The word at +24 packs two fields: the low byte is the output type, the upper 24 bits the
    // extension table's offset from the MBCS header. So 0x00123401 would mean type 1 and offset
    // 0x1234; offset 0 means no extension.
    uint32_t ext = word(p, mbcs + 24) >> 8;
    // Only a version 5 header is asked for the option word at +32. With MBCS_OPT_NO_FROM_U the
    // length at +28 is that of results the item does not store, so it must not be counted below.
    bool noFromU = p[mbcs] == 5 && (word(p, mbcs + 32) & MBCS_OPT_NO_FROM_U) != 0;
    uint8_t type = (uint8_t)word(p, mbcs + 24), fastLimit = p[mbcs + 2];
    // The fast index of multi-byte tables follows the fromUnicode results.
    size_t fastIndex = fastLimit != 0 && type != MBCS_OUTPUT_1 ? ((size_t)fastLimit + 1) * 8 : 0;
    // An extension comes last, so its offset plus its own size word ends the item. Otherwise the
    // end is the start of the results (+20) plus whatever is stored of results and fast index.
    size_t length = mbcs + (ext != 0 ? ext + word(p, mbcs + ext + 4 * UCNV_EXT_SIZE)
                                     : word(p, mbcs + 20) + (noFromU ? 0 : word(p, mbcs + 28)) +
                                           fastIndex);
    std::vector<uint8_t> bytes(p, p + length);
    udata_close(item);
    return bytes;
}

// Converts a little of everything with a loaded (possibly damaged) table.
void exercise(UConverter *cnv) {
    // No status is checked: a damaged table may report errors, and only staying within bounds
    // matters. It is reset between calls because a failure left in it would make the next call
    // return at once.
    UErrorCode status = U_ZERO_ERROR;
    char bytes[512];
    // The i >> 3 term keeps the second 256 bytes from repeating the first: byte 0 is 0, byte 256
    // is 32.
    for (int i = 0; i < 512; ++i) bytes[i] = (char)(i * 37 + (i >> 3));
    UChar units[1100];
    ucnv_toUChars(cnv, units, 1100, bytes, 512, &status);
    status = U_ZERO_ERROR;
    UChar text[1024];
    // Strides of 61 from U+0020 to U+F3E3, which also cross the surrogate range, mostly with
    // unpaired units.
    for (int i = 0; i < 1024; ++i) text[i] = (UChar)(i * 61 + 0x20);
    ucnv_fromUChars(cnv, bytes, 512, text, 1024, &status);
    status = U_ZERO_ERROR;
    USet *set = uset_open(1, 0);
    ucnv_getUnicodeSet(cnv, set, UCNV_ROUNDTRIP_AND_FALLBACK_SET, &status);
    uset_close(set);
}

// Loads bytes from an exactly sized heap block (converting with the table
// when asked and it loads); the status of the load.
UErrorCode load(const std::vector<uint8_t> &bytes, bool convert = false) {
    uint8_t *block = new uint8_t[bytes.size() + 1];
    // data() of an empty vector may be null, which memcpy must not get even for zero bytes; the
    // cutting test starts at length 0.
    if (!bytes.empty()) {
        memcpy(block, bytes.data(), bytes.size());
    }
    UErrorCode status = U_ZERO_ERROR;
    UConverter *cnv = ucnv_MBCSOpenMemory(block, (int32_t)bytes.size(), nullptr, 0, &status);
    if (convert && cnv != nullptr) {
        exercise(cnv);
    }
    // Closed while the block it was opened from still exists, so that closing cannot read freed
    // memory.
    ucnv_close(cnv);
    delete[] block;
    return status;
}

void setWord(std::vector<uint8_t> &b, size_t offset, uint32_t v) { memcpy(b.data() + offset, &v, 4); }

constexpr size_t kMBCS = sizeof(UConverterStaticInfo);  // the MBCS header's offset

size_t stateTableOffset(const std::vector<uint8_t> &b) {
    // In version 5 the low six bits of the option word give the header length in 32-bit words, so
    // 9 means 36 bytes; other versions have a fixed 32. This is where state 0 starts. A state has
    // 256 four-byte entries, so state 1 is 1024 bytes further on.
    return kMBCS + (b[kMBCS] == 5 ? (word(b, kMBCS + 32) & 0x3f) * 4 : 32);
}

size_t extOffset(const std::vector<uint8_t> &b) { return kMBCS + (word(b, kMBCS + 24) >> 8); }

// One way to break a table. The edit gets a fresh, undamaged payload, and the expected status is
// exact, so a refusal for another reason shows up too.
struct Damage {
    const char *what;
    const char *table;
    std::function<void(std::vector<uint8_t> &)> apply;
    UErrorCode expected;
};

TEST(DamagedTables, EveryFieldIsChecked) {
    const Damage cases[] = {
        {"version 3", "windows-1252", [](std::vector<uint8_t> &b) { b[kMBCS] = 3; },
         U_INVALID_TABLE_FORMAT},
        {"unknown option bits", "EUC-KR",
         [](std::vector<uint8_t> &b) { setWord(b, kMBCS + 32, word(b, kMBCS + 32) | 0x100); },
         U_INVALID_TABLE_FORMAT},
        {"no states", "windows-1252", [](std::vector<uint8_t> &b) { setWord(b, kMBCS + 4, 0); },
         U_INVALID_FORMAT_ERROR},
        {"129 states", "EUC-KR", [](std::vector<uint8_t> &b) { setWord(b, kMBCS + 4, 129); },
         U_INVALID_FORMAT_ERROR},
        {"fallbacks past the code units", "Windows-31J",
         [](std::vector<uint8_t> &b) { setWord(b, kMBCS + 8, 0x100000); }, U_INVALID_FORMAT_ERROR},
        {"results past the end", "windows-1252",
         [](std::vector<uint8_t> &b) { setWord(b, kMBCS + 28, 0x7ffffff0); }, U_INVALID_FORMAT_ERROR},
        {"unknown output type", "windows-1252",
         [](std::vector<uint8_t> &b) { b[kMBCS + 24] = 7; }, U_INVALID_TABLE_FORMAT},
        {"next state out of range", "EUC-KR",
         [](std::vector<uint8_t> &b) {
             // Byte 0xa1 in state 0 now leads to state 9, which this table does not have.
             setWord(b, stateTableOffset(b) + 4 * 0xa1, (uint32_t)MBCS_ENTRY_TRANSITION(9, 0));
         },
         U_INVALID_FORMAT_ERROR},
        {"transitions in a loop", "EUC-KR",
         [](std::vector<uint8_t> &b) {
             // State 1 returns to itself on 0xa1, so a run of these bytes would never complete a
             // character.
             setWord(b, stateTableOffset(b) + 1024 + 4 * 0xa1, (uint32_t)MBCS_ENTRY_TRANSITION(1, 0));
         },
         U_INVALID_FORMAT_ERROR},
        {"code unit index past the array", "EUC-KR",
         [](std::vector<uint8_t> &b) {
             // The entry is well formed; only its offset 0xffff points past the code units, so the
             // loader has to follow the index to notice.
             setWord(b, stateTableOffset(b) + 1024 + 4 * 0xa1,
                     (uint32_t)MBCS_ENTRY_FINAL(0, MBCS_STATE_VALID_16, 0xffff));
         },
         U_INVALID_FORMAT_ERROR},
        {"fast index past stage 3", "Windows-31J",
         [](std::vector<uint8_t> &b) {
             uint16_t v = 0xfff0;
             memcpy(b.data() + kMBCS + word(b, kMBCS + 20) + word(b, kMBCS + 28) + 2 * 0x4e, &v, 2);
         },
         U_INVALID_FORMAT_ERROR},
        {"fast index of a table without fromUnicode results past stage 3", "EUC-KR",
         [](std::vector<uint8_t> &b) {
             // No results are stored in this table, so the fast index starts right at the offset
             // in +20, without adding the length in +28 as the case above does.
             uint16_t v = 0xfff0;
             memcpy(b.data() + kMBCS + word(b, kMBCS + 20) + 2 * 0x2b0, &v, 2);
         },
         U_INVALID_FORMAT_ERROR},
        {"fast index cut off", "EUC-KR", [](std::vector<uint8_t> &b) { b.resize(b.size() - 2); },
         U_INVALID_FORMAT_ERROR},
        {"fast range of single-byte blocks past stage 3", "windows-1252",
         [](std::vector<uint8_t> &b) {
             size_t stages = kMBCS + word(b, kMBCS + 16);
             uint16_t s1;
             memcpy(&s1, b.data() + stages, 2);  // U+0000..U+03FF
             size_t results = word(b, kMBCS + 28) / 2;
             // Results are 16-bit, hence the division by 2 above. With 1000 of them v is 952: a
             // block of 16 ends at 968 and fits, but the 64 entries of a fast block would end at
             // 1016.
             uint16_t v = (uint16_t)(results - 48);  // a 16-entry block, not 64
             // A stage 2 entry covers 16 code points here, so entry 4 starts at 4 * 16 = 0x40.
             memcpy(b.data() + stages + 2 * (size_t)s1 + 2 * 4, &v, 2);  // U+0040..U+004F
         },
         U_INVALID_FORMAT_ERROR},
        {"stage 1 past stage 2", "windows-1252",
         [](std::vector<uint8_t> &b) {
             uint16_t v = 0xfff0;
             memcpy(b.data() + kMBCS + word(b, kMBCS + 16), &v, 2);
         },
         U_INVALID_FORMAT_ERROR},
        {"stage 2 past stage 3", "Windows-31J",
         [](std::vector<uint8_t> &b) {
             size_t stages = kMBCS + word(b, kMBCS + 16);
             uint16_t s1;
             memcpy(&s1, b.data() + stages, 2);  // U+0000..U+03FF
             // Stage 2 entries of this multi-byte table are 32 bits wide, so the index is scaled
             // by 4, not by 2 as for windows-1252.
             setWord(b, stages + 4 * (size_t)s1, 0xffff);
         },
         U_INVALID_FORMAT_ERROR},
        {"extension table past the end", "TSCII",
         [](std::vector<uint8_t> &b) {
             setWord(b, extOffset(b) + 4 * UCNV_EXT_SIZE, 0x1000000);
         },
         U_INVALID_FORMAT_ERROR},
        {"toUnicode table past the extension", "TSCII",
         [](std::vector<uint8_t> &b) {
             setWord(b, extOffset(b) + 4 * UCNV_EXT_TO_U_LENGTH, 0x100000);
         },
         U_INVALID_FORMAT_ERROR},
        {"toUnicode section index out of range", "TSCII",
         [](std::vector<uint8_t> &b) {
             size_t toU = extOffset(b) + word(b, extOffset(b) + 4 * UCNV_EXT_TO_U_INDEX);
             // Keeps the entry's top byte and replaces the lower 24 bits with a section index far
             // outside the table.
             setWord(b, toU + 4, (word(b, toU + 4) & 0xff000000) | 0x1effff);
         },
         U_INVALID_FORMAT_ERROR},
        {"fromUnicode sections in a cycle", "TSCII",
         [](std::vector<uint8_t> &b) {
             size_t ext = extOffset(b);
             size_t stage3b = ext + word(b, ext + 4 * UCNV_EXT_FROM_U_STAGE_3B_INDEX);
             size_t values = ext + word(b, ext + 4 * UCNV_EXT_FROM_U_VALUES_INDEX);
             int32_t count = (int32_t)word(b, ext + 4 * UCNV_EXT_FROM_U_STAGE_3B_LENGTH);
             for (int32_t i = 1; i < count; ++i) {
                 uint32_t v = word(b, stage3b + 4 * (size_t)i);
                 // Nonzero values below the smallest code point value are section indexes. The
                 // first entry's value of section v is at word v + 1, so with v = 5 word 6 becomes
                 // 5 and the section continues with itself.
                 if (v != 0 && v < UCNV_EXT_TO_U_MIN_CODE_POINT) {
                     setWord(b, values + 4 * ((size_t)v + 1), v);  // first entry: back to itself
                     return;
                 }
             }
             // Without this the unchanged table would load, and the case would fail with a
             // misleading status.
             ADD_FAILURE() << "TSCII has no fromUnicode sections";
         },
         U_INVALID_FORMAT_ERROR},
        {"extension-only table without an extension", "windows-1252-bestfit",
         [](std::vector<uint8_t> &b) { setWord(b, kMBCS + 24, MBCS_OUTPUT_EXT_ONLY); },
         U_INVALID_TABLE_FORMAT},
        {"extension-only table over itself", "windows-1252-bestfit",
         [](std::vector<uint8_t> &b) { memcpy(b.data() + 4, "windows-1252", 13); },  // static name
         U_INVALID_TABLE_FORMAT},
    };
    for (const Damage &d : cases) {
        std::vector<uint8_t> bytes = payloadOf(d.table);
        ASSERT_FALSE(bytes.empty()) << d.table;
        // Shows that the refusal after the edit comes from the damage and not from the way the
        // payload was copied.
        ASSERT_EQ(load(bytes), U_ZERO_ERROR) << d.table << " undamaged";
        d.apply(bytes);
        EXPECT_EQ(load(bytes), d.expected) << d.what;
    }
}

// Every cut of an item and random damage either fails to load or converts
// without reading outside the item.
TEST(DamagedTables, CutAndScrambledItemsAreSafe) {
    for (const char *name : {"windows-1252", "EUC-KR", "TSCII", "IBM939", "windows-1252-bestfit",
                             "GB18030"}) {
        std::vector<uint8_t> bytes = payloadOf(name);
        ASSERT_FALSE(bytes.empty()) << name;
        size_t step = bytes.size() > 20000 ? 997 : 13;
        // Tries each length up to 600, near the headers, then strides to keep the number of loads
        // down. The full length is left out, so no cut may load.
        for (size_t length = 0; length < bytes.size(); length += (length < 600 ? 1 : step)) {
            std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + length);
            EXPECT_NE(load(cut), U_ZERO_ERROR) << name << " cut to " << length;
        }
        std::mt19937 random(7);
        for (int round = 0; round < (bytes.size() > 20000 ? 30 : 150); ++round) {
            std::vector<uint8_t> damaged = bytes;
            int flips = 1 + (int)(random() % 4);
            for (int i = 0; i < flips; ++i) {
                // Mostly the headers and the state table, where damage matters most.
                size_t range = random() % 2 ? std::min<size_t>(damaged.size(), 1200) : damaged.size();
                // The mask is 1 to 255, since XOR with 0 would leave the byte as it was.
                damaged[random() % range] ^= (uint8_t)(1 + random() % 255);
            }
            // The status is dropped because either outcome is allowed; a bad memory access is what
            // would fail the test.
            load(damaged, true);
        }
    }
}

// Every item swapped to big-endian, then to big-endian EBCDIC, then back
// (once in place) is the same bytes; a swapped item still loads and converts
// after swapping back; measuring gives the length; other data is refused.
TEST(SwappedTables, RoundTripThroughOtherPlatforms) {
    for (const char *name : {"windows-1252", "Windows-31J", "EUC-JP", "GB18030", "EUC-KR", "IBM939",
                             "TSCII", "windows-1252-bestfit"}) {
        std::vector<uint8_t> payload = payloadOf(name);
        UErrorCode status = U_ZERO_ERROR;
        UDataMemory *item = udata_open(nullptr, "cnv", name, &status);
        ASSERT_TRUE(U_SUCCESS(status));
        const uint8_t *raw = (const uint8_t *)udata_getRawMemory(item);
        uint16_t headerSize;
        // The raw item begins with its header size as a 16-bit number. ucnv_swap takes the header
        // too, so the original is header plus payload.
        memcpy(&headerSize, raw, 2);
        std::vector<uint8_t> original(raw, raw + headerSize + payload.size());
        udata_close(item);

        // The arguments are input byte order and charset family, then those of the output. The
        // built-in items are thus taken to be little-endian ASCII.
        UDataSwapper *toBE = udata_openSwapper(FALSE, U_ASCII_FAMILY, TRUE, U_ASCII_FAMILY, &status);
        UDataSwapper *toEBCDIC = udata_openSwapper(TRUE, U_ASCII_FAMILY, TRUE, U_EBCDIC_FAMILY, &status);
        UDataSwapper *back = udata_openSwapper(TRUE, U_EBCDIC_FAMILY, FALSE, U_ASCII_FAMILY, &status);
        ASSERT_TRUE(U_SUCCESS(status));
        // Length -1 without an output buffer only measures. The comparison below also confirms the
        // length that payloadOf worked out from the headers.
        int32_t length = ucnv_swap(toBE, original.data(), -1, nullptr, &status);
        ASSERT_TRUE(U_SUCCESS(status)) << name << ": " << u_errorName(status);
        EXPECT_EQ(length, (int32_t)original.size()) << name;
        std::vector<uint8_t> be(original.size()), ebcdic(original.size());
        EXPECT_EQ(ucnv_swap(toBE, original.data(), length, be.data(), &status), length);
        EXPECT_NE(be, original) << name;
        EXPECT_EQ(ucnv_swap(toEBCDIC, be.data(), length, ebcdic.data(), &status), length);
        // Input and output are the same buffer, so a field must be read before it is overwritten.
        EXPECT_EQ(ucnv_swap(back, ebcdic.data(), length, ebcdic.data(), &status), length);
        ASSERT_TRUE(U_SUCCESS(status)) << name << ": " << u_errorName(status);
        EXPECT_TRUE(ebcdic == original) << name << ": the round trip changed the item";

        // Too short, and not a conversion table.
        status = U_ZERO_ERROR;
        ucnv_swap(toBE, original.data(), headerSize + 120, be.data(), &status);
        EXPECT_EQ(status, U_INDEX_OUTOFBOUNDS_ERROR) << name;
        std::vector<uint8_t> other = original;
        // Four bytes of header size and magic, then eight bytes of the info block, come before its
        // data format.
        memcpy(other.data() + 4 + 8, "Nrm2", 4);  // the data format
        status = U_ZERO_ERROR;
        ucnv_swap(toBE, other.data(), length, be.data(), &status);
        EXPECT_EQ(status, U_UNSUPPORTED_ERROR) << name;
        udata_closeSwapper(toBE);
        udata_closeSwapper(toEBCDIC);
        udata_closeSwapper(back);
        EXPECT_EQ(load(payload), U_ZERO_ERROR);
    }
}

}  // namespace
