// Swapping data headers, string blocks, arrays and legacy tries between
// byte orders and charset families.
#include <gtest/gtest.h>

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "data/udataswp.h"
#include "data_test_util.h"

namespace {

// Builds small headers, arrays and tries in memory, passes them through swappers and compares the
// result with hand-written bytes, with an expected error, or with the input after swapping back.
// makeHeader and makeTrie supply valid input, which the error cases then spoil in one place.
// Swappers are held in a smart pointer that closes them at the end of the scope, so a failed
// assertion does not leak one. Multi-byte values are copied in host order, so the expected bytes
// hold on a little-endian host.
struct SwapperDeleter {
    void operator()(UDataSwapper *ds) const { udata_closeSwapper(ds); }
};
using Swapper = std::unique_ptr<UDataSwapper, SwapperDeleter>;

// The check is an EXPECT because a fatal ASSERT cannot be used in a function that returns a value;
// after a failure the caller still receives whatever pointer came back.
Swapper openSwapper(UBool inBig, uint8_t inCharset, UBool outBig, uint8_t outCharset) {
    UErrorCode status = U_ZERO_ERROR;
    Swapper ds(udata_openSwapper(inBig, inCharset, outBig, outCharset, &status));
    EXPECT_EQ(U_ZERO_ERROR, status);
    return ds;
}

// A little-endian ASCII header of 48 bytes with a description after the info.
std::vector<uint8_t> makeHeader() {
    // Bytes 8 and 9 stay zero, which marks the data as little-endian and ASCII.
    std::vector<uint8_t> h(48, 0);
    h[0] = 48;
    h[2] = 0xda;
    h[3] = 0x27;
    // The info starts at byte 4 and is 20 bytes long, so it ends at 24, where the description
    // begins.
    h[4] = 20;
    h[6] = 0x34;  // reserved word 0x1234
    h[7] = 0x12;
    h[10] = 2;
    memcpy(&h[12], "TstD", 4);
    h[16] = 1;
    h[20] = 6;
    // Eleven letters and the NUL, which lands on byte 35; the rest up to 48 is zero padding.
    memcpy(&h[24], "Made by vok", 12);
    return h;
}

TEST(DataSwap, HeaderRoundTripsBetweenPlatformTypes) {
    const std::vector<uint8_t> le = makeHeader();
    Swapper toBig = openSwapper(FALSE, U_ASCII_FAMILY, TRUE, U_EBCDIC_FAMILY);
    UErrorCode status = U_ZERO_ERROR;
    // Filled with a value other than zero, so that a zero byte checked below must have been
    // written by the swap.
    std::vector<uint8_t> big(le.size(), 0xee);
    ASSERT_EQ(48, udata_swapDataHeader(toBig.get(), le.data(), (int32_t)le.size(), big.data(), &status));
    ASSERT_EQ(U_ZERO_ERROR, status);
    EXPECT_EQ(0, big[0]);
    EXPECT_EQ(48, big[1]);
    EXPECT_EQ(0, big[4]);
    EXPECT_EQ(20, big[5]);
    // The reserved word is swapped like the sizes: 34 12 in the input becomes 12 34.
    EXPECT_EQ(0x12, big[6]);
    // The two platform bytes are rewritten to describe the output, not copied; the swapper opened
    // from this header below depends on them.
    EXPECT_EQ(1, big[8]);
    EXPECT_EQ(1, big[9]);
    EXPECT_EQ(0, memcmp(&big[12], "TstD", 4));  // identifiers are bytes, not text
    EXPECT_EQ(0xd4, big[24]);                    // 'M' in EBCDIC
    EXPECT_EQ(0, big[35]);

    // The swapper for the swapped data is read from its header.
    Swapper back(udata_openSwapperForInputData(big.data(), (int32_t)big.size(), FALSE,
                                               U_ASCII_FAMILY, &status));
    ASSERT_EQ(U_ZERO_ERROR, status);
    EXPECT_TRUE(back->inIsBigEndian);
    EXPECT_EQ(U_EBCDIC_FAMILY, back->inCharset);
    std::vector<uint8_t> again = big;  // in place
    EXPECT_EQ(48, udata_swapDataHeader(back.get(), again.data(), (int32_t)again.size(), again.data(), &status));
    EXPECT_EQ(U_ZERO_ERROR, status);
    EXPECT_EQ(le, again);

    // Preflighting returns the size and writes nothing.
    std::vector<uint8_t> untouched(48, 0xee);
    // A length of -1 asks for the size only, even though an output buffer is passed.
    EXPECT_EQ(48, udata_swapDataHeader(toBig.get(), le.data(), -1, untouched.data(), &status));
    EXPECT_EQ(std::vector<uint8_t>(48, 0xee), untouched);
}

TEST(DataSwap, HeaderErrors) {
    Swapper ds = openSwapper(FALSE, U_ASCII_FAMILY, TRUE, U_ASCII_FAMILY);
    std::vector<uint8_t> out(64);
    struct Case {
        const char *what;
        std::vector<uint8_t> header;
        int32_t length;
        UErrorCode expected;
    };
    std::vector<uint8_t> badMagic = makeHeader(), badUChar = makeHeader(), bigInfo = makeHeader(),
                         noNul = makeHeader();
    badMagic[2] = 0;
    badUChar[10] = 4;
    // The info would end at 4 + 60 = 64, past the 48 bytes that the header claims for itself.
    bigInfo[4] = 60;  // info larger than the header
    // Overwrites bytes 24 to 47, the whole description area, so no NUL is left before the header's
    // end.
    memset(&noNul[24], 'a', 24);
    // The lengths 40 and 8 fail for different reasons: 40 covers the fixed fields but not the
    // declared 48 bytes, while 8 does not even cover the fixed fields.
    const Case cases[] = {
        {"bad magic", badMagic, 48, U_UNSUPPORTED_ERROR},
        {"UChar size", badUChar, 48, U_UNSUPPORTED_ERROR},
        {"info beyond header", bigInfo, 48, U_INDEX_OUTOFBOUNDS_ERROR},
        {"length shorter than header", makeHeader(), 40, U_INDEX_OUTOFBOUNDS_ERROR},
        {"length shorter than any header", makeHeader(), 8, U_INDEX_OUTOFBOUNDS_ERROR},
        {"length below -1", makeHeader(), -2, U_ILLEGAL_ARGUMENT_ERROR},
        // A description without NUL is converted only up to the header's end.
        {"description without NUL", noNul, 48, U_ZERO_ERROR},
    };
    for (const Case &c : cases) {
        UErrorCode status = U_ZERO_ERROR;
        udata_swapDataHeader(ds.get(), c.header.data(), c.length, out.data(), &status);
        EXPECT_EQ(c.expected, status) << c.what;
    }
    UErrorCode status = U_ZERO_ERROR;
    // A null output is an error once a real length is given. The temporary header lives until the
    // end of the statement, so its data pointer is valid during the call.
    udata_swapDataHeader(ds.get(), makeHeader().data(), 48, nullptr, &status);
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);

    status = U_ZERO_ERROR;
    EXPECT_EQ(nullptr, udata_openSwapper(FALSE, 2, TRUE, 0, &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    status = U_ZERO_ERROR;
    // One byte less than the 24 that the sizes, magic bytes and info take up.
    EXPECT_EQ(nullptr, udata_openSwapperForInputData(makeHeader().data(), 23, TRUE, 0, &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    status = U_ZERO_ERROR;
    // Enough for the fixed fields but less than the declared 48. Here that is unsupported data,
    // whereas udata_swapDataHeader reports the same length as out of bounds.
    EXPECT_EQ(nullptr, udata_openSwapperForInputData(makeHeader().data(), 40, TRUE, 0, &status));
    EXPECT_EQ(U_UNSUPPORTED_ERROR, status);
}

TEST(DataSwap, InvariantStringBlock) {
    // Both sides have the same byte order, so only the charset conversion can change anything.
    Swapper ds = openSwapper(FALSE, U_ASCII_FAMILY, FALSE, U_EBCDIC_FAMILY);
    const uint8_t in[5] = {'A', 'B', 0, 'C', 'D'};
    uint8_t out[5] = {0};
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(5, udata_swapInvStringBlock(ds.get(), in, 5, out, &status));
    ASSERT_EQ(U_ZERO_ERROR, status);
    const uint8_t expected[5] = {0xc1, 0xc2, 0, 'C', 'D'};  // after the last NUL: copied
    EXPECT_EQ(0, memcmp(expected, out, 5));

    Swapper back = openSwapper(FALSE, U_EBCDIC_FAMILY, FALSE, U_ASCII_FAMILY);
    uint8_t again[5];
    // The tail after the last NUL is copied again in this direction, so it also comes back
    // unchanged.
    udata_swapInvStringBlock(back.get(), out, 5, again, &status);
    EXPECT_EQ(0, memcmp(in, again, 5));
}

TEST(DataSwap, Arrays) {
    Swapper ds = openSwapper(FALSE, U_ASCII_FAMILY, TRUE, U_ASCII_FAMILY);
    const uint8_t in[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint8_t out[8];
    UErrorCode status = U_ZERO_ERROR;
    // Lengths and results count bytes, not elements: 8 here means four 16-bit units.
    EXPECT_EQ(8, ds->swapArray16(ds.get(), in, 8, out, &status));
    const uint8_t swapped16[8] = {2, 1, 4, 3, 6, 5, 8, 7};
    EXPECT_EQ(0, memcmp(swapped16, out, 8));
    EXPECT_EQ(8, ds->swapArray32(ds.get(), in, 8, out, &status));
    const uint8_t swapped32[8] = {4, 3, 2, 1, 8, 7, 6, 5};
    EXPECT_EQ(0, memcmp(swapped32, out, 8));
    EXPECT_EQ(U_ZERO_ERROR, status);
    // Unaligned, in place.
    uint8_t buffer[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    // Input and output are the same address, so each element must be read whole before its bytes
    // are overwritten.
    ds->swapArray32(ds.get(), buffer + 1, 8, buffer + 1, &status);
    EXPECT_EQ(0, memcmp(swapped32, buffer + 1, 8));

    // Reads follow the input order, writes the output order.
    EXPECT_EQ(0x0201, ds->readUInt16(0x0201));
    uint32_t word;
    // The output order is big-endian, so the bytes in memory are 01 02 03 04, which the host reads
    // back as 0x04030201.
    ds->writeUInt32(&word, 0x01020304);
    EXPECT_EQ(0x04030201u, word);
    Swapper fromBig = openSwapper(TRUE, U_ASCII_FAMILY, FALSE, U_ASCII_FAMILY);
    EXPECT_EQ(0x0102, fromBig->readUInt16(0x0201));
    EXPECT_EQ(0x01020304u, fromBig->readUInt32(0x04030201));
    // Swapping 0xfeff gives 0xfffe, which is -2 once the sign is applied.
    EXPECT_EQ(-2, udata_readInt16(fromBig.get(), (int16_t)0xfeff));
    fromBig->writeUInt32(&word, 0x01020304);
    EXPECT_EQ(0x01020304u, word);

    Swapper same = openSwapper(FALSE, U_ASCII_FAMILY, FALSE, U_ASCII_FAMILY);
    // With equal orders the call is a plain copy. The buffer still holds the swapped bytes from
    // above, so the comparison fails if nothing is written.
    same->swapArray32(same.get(), in, 8, out, &status);
    EXPECT_EQ(0, memcmp(in, out, 8));

    // In turn: not a multiple of 4, negative, and a valid length without an output buffer.
    const struct {
        int32_t length;
        const void *outData;
    } errors[] = {{6, out}, {-1, out}, {8, nullptr}};
    for (const auto &e : errors) {
        status = U_ZERO_ERROR;
        uprv_swapArray32(ds.get(), in, e.length, (void *)e.outData, &status);
        EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status) << e.length;
    }
    status = U_ZERO_ERROR;
    uprv_swapArray16(ds.get(), in, 3, out, &status);
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
}

// A legacy trie with the smallest valid index and 16-bit data.
std::vector<uint8_t> makeTrie(uint32_t options, int32_t indexLength, int32_t dataLength) {
    // Option bit 0x100 selects 32-bit data instead of 16-bit.
    int32_t unit = (options & 0x100) ? 4 : 2;
    // Four 32-bit header words, then 16-bit index entries, then the data. Options 0x25 with 2048
    // and 288 entries give 16 + 4096 + 576 = 4688 bytes.
    std::vector<uint8_t> t(16 + 2 * indexLength + unit * dataLength);
    uint32_t header[4] = {0x54726965, options, (uint32_t)indexLength, (uint32_t)dataLength};
    memcpy(t.data(), header, 16);
    for (size_t i = 16; i < t.size(); ++i) {
        // Neighbouring bytes always differ, so a unit left unswapped shows up: bytes 16 and 17 are
        // 112 and 119.
        t[i] = (uint8_t)(i * 7);
    }
    return t;
}

TEST(DataSwap, LegacyTrieRoundTrip) {
    Swapper toBig = openSwapper(FALSE, U_ASCII_FAMILY, TRUE, U_ASCII_FAMILY);
    Swapper toLittle = openSwapper(TRUE, U_ASCII_FAMILY, FALSE, U_ASCII_FAMILY);
    // Covers 16-bit data, 32-bit data, and 32-bit data with bit 0x200, which requires a Latin-1
    // block. The 288 data entries leave room for its 256 entries and one block of 32.
    for (uint32_t options : {0x25u, 0x125u, 0x325u}) {
        std::vector<uint8_t> trie = makeTrie(options, 2048, 288);
        UErrorCode status = U_ZERO_ERROR;
        EXPECT_EQ((int32_t)trie.size(), utrie_swap(toBig.get(), trie.data(), -1, nullptr, &status));
        std::vector<uint8_t> big(trie.size()), back(trie.size());
        utrie_swap(toBig.get(), trie.data(), (int32_t)trie.size(), big.data(), &status);
        EXPECT_EQ(0x54, big[0]);  // the signature reads "Trie" big-endian
        EXPECT_EQ(trie[16], big[17]);
        utrie_swap(toLittle.get(), big.data(), (int32_t)big.size(), back.data(), &status);
        EXPECT_EQ(U_ZERO_ERROR, status);
        EXPECT_EQ(trie, back) << options;
    }
    // The format rows pass -1, so the trie is validated even when only the size is asked for. The
    // last two rows are valid tries with a short length: 15 is one byte less than the header, and
    // 4000 is less than 16 + 4096 + 64 = 4176.
    const struct {
        uint32_t options;
        int32_t indexLength, dataLength, length;
        UErrorCode expected;
    } errors[] = {
        {0x24, 2048, 32, -1, U_INVALID_FORMAT_ERROR},   // index shift 4
        {0x35, 2048, 32, -1, U_INVALID_FORMAT_ERROR},   // data shift 3
        {0x25, 2016, 32, -1, U_INVALID_FORMAT_ERROR},   // index too short
        {0x25, 2050, 32, -1, U_INVALID_FORMAT_ERROR},   // index not a multiple of 32
        {0x25, 2048, 34, -1, U_INVALID_FORMAT_ERROR},   // data not a multiple of 4
        {0x225, 2048, 256, -1, U_INVALID_FORMAT_ERROR}, // Latin-1 block missing
        {0x25, 2048, 32, 15, U_INDEX_OUTOFBOUNDS_ERROR},
        {0x25, 2048, 32, 4000, U_INDEX_OUTOFBOUNDS_ERROR},
    };
    for (const auto &e : errors) {
        std::vector<uint8_t> trie = makeTrie(e.options, e.indexLength, e.dataLength);
        std::vector<uint8_t> out(trie.size());
        UErrorCode status = U_ZERO_ERROR;
        utrie_swap(toBig.get(), trie.data(), e.length, out.data(), &status);
        // The hex setting stays in force for the length too, so 4000 is printed as fa0.
        EXPECT_EQ(e.expected, status) << std::hex << e.options << " " << e.length;
    }
}

// Global because the callback below ignores its context argument. It only grows, so clear it
// before a call whose messages are checked.
std::string gMessages;
void collect(void *, const char *fmt, va_list args) {
    char buffer[256];
    // Longer messages are cut to 255 characters and still end in a NUL.
    vsnprintf(buffer, sizeof(buffer), fmt, args);
    gMessages += buffer;
}

TEST(DataSwap, CollationHeadersAreCheckedAndTablesUnsupported) {
    Swapper ds = openSwapper(FALSE, U_ASCII_FAMILY, TRUE, U_ASCII_FAMILY);
    ds->printError = collect;
    std::vector<uint8_t> item = makeHeader();
    // Adds 200 zero bytes after the header as the table area that the calls below inspect.
    item.resize(48 + 200);
    std::vector<uint8_t> out(item.size());
    UErrorCode status = U_ZERO_ERROR;
    gMessages.clear();
    // The data format is still the one from makeHeader, so the item is refused by its header.
    ucol_swap(ds.get(), item.data(), (int32_t)item.size(), out.data(), &status);
    EXPECT_EQ(U_UNSUPPORTED_ERROR, status);
    EXPECT_NE(std::string::npos, gMessages.find("is not a collation file")) << gMessages;

    memcpy(&item[12], "UCol", 4);
    item[16] = 3;
    uint32_t magic = 0x20030618;
    memcpy(&item[48 + 4], &magic, 4);
    status = U_ZERO_ERROR;
    ucol_swap(ds.get(), item.data(), (int32_t)item.size(), out.data(), &status);
    // This is the same status as for the wrong format above, so the status alone does not show
    // that the header was recognized.
    EXPECT_EQ(U_UNSUPPORTED_ERROR, status);
    EXPECT_TRUE(ucol_looksLikeCollationBinary(ds.get(), &item[48], 200));
    // The same bytes fail when only 100 of them are offered, so the size takes part in the
    // decision.
    EXPECT_FALSE(ucol_looksLikeCollationBinary(ds.get(), &item[48], 100));

    memcpy(&item[12], "InvC", 4);
    item[16] = 2;
    item[17] = 1;
    gMessages.clear();
    status = U_ZERO_ERROR;
    // 50 bytes leave 2 after the 48-byte header, the number the message must report.
    ucol_swapInverseUCA(ds.get(), item.data(), 50, out.data(), &status);
    EXPECT_EQ(U_INDEX_OUTOFBOUNDS_ERROR, status);
    EXPECT_NE(std::string::npos, gMessages.find("too few bytes (2 after header)")) << gMessages;
    item[17] = 0;
    status = U_ZERO_ERROR;
    ucol_swapInverseUCA(ds.get(), item.data(), (int32_t)item.size(), out.data(), &status);
    EXPECT_EQ(U_UNSUPPORTED_ERROR, status);
}

}  // namespace
