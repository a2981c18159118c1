// StringPrep: profile loading and the cache, the mapping, normalization,
// prohibition and BiDi steps, swapping, and rejection of corrupt profiles.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "data/udatamem.h"
#include "idna/sprpimpl.h"
#include "vok/uclean.h"
#include "vok/ustring.h"

namespace {

// What one preparation gives back. text has meaning only when status is U_ZERO_ERROR; parseError
// says where a refused input went wrong.
struct Prepared {
    std::u16string text;
    UErrorCode status;
    UParseError parseError;
};

// Prepares in two passes: the first has no destination and yields the length, the second fills a
// string of exactly that length. A refused input fails in the first pass already, so text stays
// empty while status and parseError carry the reason. The exact-fit warning is turned into
// U_ZERO_ERROR, so tests can compare with that alone.
Prepared prepare(UStringPrepProfileType type, const std::u16string &src, int32_t options = USPREP_DEFAULT) {
    Prepared p;
    p.status = U_ZERO_ERROR;
    // Gives the struct defined contents even when opening the profile fails and the function
    // returns early.
    memset(&p.parseError, 0, sizeof(p.parseError));
    UStringPrepProfile *profile = usprep_openByType(type, &p.status);
    if (U_FAILURE(p.status)) return p;
    int32_t length = usprep_prepare(profile, src.data(), (int32_t)src.size(), nullptr, 0, options,
                                    &p.parseError, &p.status);
    // An empty result exactly fits the capacity of 0, so it gives the warning instead of an
    // overflow and needs no second pass.
    if (p.status == U_STRING_NOT_TERMINATED_WARNING) p.status = U_ZERO_ERROR;  // empty result
    if (p.status == U_BUFFER_OVERFLOW_ERROR) {
        p.status = U_ZERO_ERROR;
        // The string has the exact length, with no unit counted for a NUL, which is why the
        // warning can come up again after the second pass.
        p.text.resize((size_t)length);
        usprep_prepare(profile, src.data(), (int32_t)src.size(), &p.text[0], length, options, &p.parseError,
                       &p.status);
        if (p.status == U_STRING_NOT_TERMINATED_WARNING) p.status = U_ZERO_ERROR;
    }
    usprep_close(profile);
    return p;
}

TEST(StringPrep, NameprepMapsAndDeletes) {
    // The rows cover mappings to several units, to nothing and from a surrogate pair, then a
    // ligature that is taken apart by normalization, and the empty input.
    const struct {
        std::u16string in, out;
    } kCases[] = {
        {u"Stra\u00DFe", u"strasse"},          // B.2 case folding to two letters
        {u"\u0130", u"i\u0307"},               // dotted capital I
        {u"ab\u00ADc", u"abc"},                // B.1 soft hyphen removed
        {u"\uFB01", u"fi"},                    // NFKC after mapping
        {u"\U0001D400", u"a"},                 // a supplementary mapping
        {u"", u""},
    };
    for (const auto &c : kCases) {
        Prepared p = prepare(USPREP_RFC3491_NAMEPREP, c.in);
        EXPECT_EQ(p.status, U_ZERO_ERROR) << u_errorName(p.status);
        EXPECT_EQ(p.text, c.out);
    }
}

TEST(StringPrep, UnassignedOnlyWithTheOption) {
    Prepared p = prepare(USPREP_RFC3491_NAMEPREP, u"ab\u0221");
    EXPECT_EQ(p.status, U_STRINGPREP_UNASSIGNED_ERROR);
    // The offset counts from 0, so U+0221 is at 2. contextBefore ends just before that character
    // and contextAfter begins with it.
    EXPECT_EQ(p.parseError.errorOffset, 2);
    EXPECT_EQ(std::u16string(p.parseError.contextBefore), u"ab");
    EXPECT_EQ(std::u16string(p.parseError.contextAfter), u"\u0221");
    p = prepare(USPREP_RFC3491_NAMEPREP, u"ab\u0221", USPREP_ALLOW_UNASSIGNED);
    EXPECT_EQ(p.status, U_ZERO_ERROR);
    EXPECT_EQ(p.text, u"ab\u0221");
}

TEST(StringPrep, ProhibitedAndBiDiFailures) {
    // For BiDi failures the offset is not always the unit that breaks the rule. In the row that
    // ends in a digit, the digit is at 2 but the offset is 1, the last Hebrew letter; in the row
    // that starts with one, the digit is at 0 and the offset is again that of the Hebrew letter.
    const struct {
        UStringPrepProfileType type;
        std::u16string in;
        UErrorCode status;
        int32_t offset;
    } kCases[] = {
        {USPREP_RFC3491_NAMEPREP, u"a\u1680b", U_STRINGPREP_PROHIBITED_ERROR, 1},      // C.1.2 space
        {USPREP_RFC3491_NAMEPREP, u"x\uE000", U_STRINGPREP_PROHIBITED_ERROR, 1},       // private use
        {USPREP_RFC3491_NAMEPREP, u"\u05D0a", U_STRINGPREP_CHECK_BIDI_ERROR, 1},       // R then L
        {USPREP_RFC3491_NAMEPREP, u"\u05D0\u05D11", U_STRINGPREP_CHECK_BIDI_ERROR, 1}, // ends in EN
        {USPREP_RFC3491_NAMEPREP, u"1\u05D0", U_STRINGPREP_CHECK_BIDI_ERROR, 1},       // starts with EN
        {USPREP_RFC3920_NODEPREP, u"user@host", U_STRINGPREP_PROHIBITED_ERROR, 4},
        {USPREP_RFC3722_ISCSI, u"iqn\u3002x", U_STRINGPREP_PROHIBITED_ERROR, 3},
        {USPREP_RFC4518_LDAP, u"a\uFFFD", U_STRINGPREP_PROHIBITED_ERROR, 1},
    };
    for (const auto &c : kCases) {
        Prepared p = prepare(c.type, c.in);
        EXPECT_EQ(p.status, c.status) << u_errorName(p.status);
        EXPECT_EQ(p.parseError.errorOffset, c.offset);
    }
    // An all-RTL label and an RTL label with a mark inside pass.
    EXPECT_EQ(prepare(USPREP_RFC3491_NAMEPREP, u"\u05D0\u05B0\u05D1").status, U_ZERO_ERROR);
}

TEST(StringPrep, ProfilesDifferInTheirChoices) {
    // The same kind of input gives different results by profile. The tab and zero width space rows
    // show LDAP turning one into a space and dropping the other, while letter case survives unless
    // the case-insensitive variant is used. Trace leaves the ligature and the unassigned character
    // alone.
    const struct {
        UStringPrepProfileType type;
        std::u16string in, out;
    } kCases[] = {
        {USPREP_RFC4013_SASLPREP, u"I\u00ADX", u"IX"},            // no case folding
        {USPREP_RFC4013_SASLPREP, u"a\u00A0b", u"a b"},           // non-ASCII space to SPACE
        {USPREP_RFC3920_RESOURCEPREP, u"Res\u00ADource", u"Resource"},
        {USPREP_RFC4505_TRACE, u"Trace \uFB01", u"Trace \uFB01"}, // no mapping, no normalization
        {USPREP_RFC4505_TRACE, u"\u0221", u"\u0221"},             // unassigned not prohibited
        {USPREP_RFC4518_LDAP, u"A\tB\u200B", u"A B"},
        {USPREP_RFC4518_LDAP_CI, u"A\tB", u"a b"},
        {USPREP_RFC3530_NFS4_CS_PREP, u"Ab", u"Ab"},
        {USPREP_RFC3530_NFS4_CS_PREP_CI, u"Ab", u"ab"},
    };
    for (const auto &c : kCases) {
        Prepared p = prepare(c.type, c.in);
        // The type is printed because several rows have similar input, and the text alone would
        // not tell which profile failed.
        EXPECT_EQ(p.status, U_ZERO_ERROR) << (int)c.type << " " << u_errorName(p.status);
        EXPECT_EQ(p.text, c.out) << (int)c.type;
    }
}

TEST(StringPrep, BuffersGrowAndTheFillInConventionHolds) {
    // The result is 600 units, twice the source, so an intermediate buffer sized by the source
    // length would not hold it.
    std::u16string src(300, u'\u00DF');  // each maps to two units
    Prepared p = prepare(USPREP_RFC3491_NAMEPREP, src);
    EXPECT_EQ(p.status, U_ZERO_ERROR);
    EXPECT_EQ(p.text, std::u16string(600, u's'));

    UErrorCode status = U_ZERO_ERROR;
    UStringPrepProfile *profile = usprep_openByType(USPREP_RFC3491_NAMEPREP, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    UChar dest[4] = {u'x', u'x', u'x', u'x'};
    // Capacity 3 with a three-letter result is an exact fit without a NUL. One letter more, below,
    // is an overflow that returns the needed length of 4.
    EXPECT_EQ(usprep_prepare(profile, u"ABC", -1, dest, 3, 0, nullptr, &status), 3);
    EXPECT_EQ(status, U_STRING_NOT_TERMINATED_WARNING);
    EXPECT_EQ(std::u16string(dest, 3), u"abc");
    status = U_ZERO_ERROR;
    EXPECT_EQ(usprep_prepare(profile, u"ABCD", -1, dest, 3, 0, nullptr, &status), 4);
    EXPECT_EQ(status, U_BUFFER_OVERFLOW_ERROR);
    status = U_ZERO_ERROR;
    // A null source is refused even with length 0, whereas an empty string that is not null is
    // valid input, as the mapping test shows. In the next call the length is wrong: -1 means
    // NUL-terminated, and nothing below it has a meaning.
    usprep_prepare(profile, nullptr, 0, dest, 3, 0, nullptr, &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    usprep_prepare(profile, u"a", -2, dest, 3, 0, nullptr, &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    usprep_close(profile);
}

TEST(StringPrep, OpeningProfiles) {
    UErrorCode status = U_ZERO_ERROR;
    UStringPrepProfile *a = usprep_openByType(USPREP_RFC3491_NAMEPREP, &status);
    UStringPrepProfile *b = usprep_openByType(USPREP_RFC3530_NFS4_CIS_PREP, &status);
    UStringPrepProfile *c = usprep_open(nullptr, "rfc3491", &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    // Comparing the pointers shows that two types and the plain item name lead to the same profile
    // object. Each successful open still needs its own close.
    EXPECT_EQ(a, b);  // one cached profile
    EXPECT_EQ(a, c);
    usprep_close(a);
    usprep_close(b);
    usprep_close(c);
    usprep_close(nullptr);
    // The valid types run from 0 to 13, and the loop below takes the values just outside. A new
    // profile type means changing both loops and the count of 14 in the concurrent test.
    for (int type = 0; type <= 13; ++type) {
        status = U_ZERO_ERROR;
        usprep_close(usprep_openByType((UStringPrepProfileType)type, &status));
        EXPECT_EQ(status, U_ZERO_ERROR) << type;
    }
    for (int type : {-1, 14}) {
        status = U_ZERO_ERROR;
        EXPECT_EQ(usprep_openByType((UStringPrepProfileType)type, &status), nullptr);
        EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    }
    // Caller names go through the item-name guard.
    for (const char *name : {"../rfc3491", "sub/rfc3491", ".rfc3491", "", "rfc\\3491"}) {
        status = U_ZERO_ERROR;
        EXPECT_EQ(usprep_open(nullptr, name, &status), nullptr) << name;
        EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR) << name;
    }
    status = U_ZERO_ERROR;
    EXPECT_EQ(usprep_open(nullptr, "nosuchprofile", &status), nullptr);
    // The name passes the guard but has no data behind it. The test leaves open which error that
    // gives.
    EXPECT_TRUE(U_FAILURE(status));
    // Every profile opened above has been closed by now, so the cache holds none that is still in
    // use.
    u_cleanup();  // frees the cache; profiles load again afterwards
    status = U_ZERO_ERROR;
    usprep_close(usprep_openByType(USPREP_RFC4013_SASLPREP, &status));
    EXPECT_EQ(status, U_ZERO_ERROR);
}

// Threads that open the same profiles for the first time at once get one
// cached profile each and prepare the same results.
TEST(StringPrep, ConcurrentFirstOpens) {
    // Empties the cache, so that the threads really do compete for the first load.
    u_cleanup();
    // Both vectors have their full size before the threads start. A thread writes only its own
    // slots, t * 14 + type, for example 31 for thread 2 and type 3, so no lock is needed and
    // nothing is reallocated.
    std::vector<UStringPrepProfile *> seen(4 * 14, nullptr);
    std::vector<std::u16string> results(4 * 14);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while the threads run. The vectors
        // are captured by reference and have to live until the threads are joined.
        threads.emplace_back([t, &seen, &results] {
            for (int type = 0; type < 14; ++type) {
                UErrorCode status = U_ZERO_ERROR;
                UStringPrepProfile *profile = usprep_openByType((UStringPrepProfileType)type, &status);
                seen[(size_t)(t * 14 + type)] = profile;
                UChar dest[32];
                int32_t n = usprep_prepare(profile, u"Stra\u00DFe", -1, dest, 32, 0, nullptr, &status);
                // A profile that refuses the text leaves its slot empty, and it has to do so in
                // all threads for the comparison to hold.
                if (U_SUCCESS(status)) results[(size_t)(t * 14 + type)].assign(dest, (size_t)n);
                usprep_close(profile);
            }
        });
    }
    // The slots may be read only after the join, which also makes the writes of the threads
    // visible here.
    for (std::thread &th : threads) th.join();
    for (int t = 1; t < 4; ++t) {
        for (int type = 0; type < 14; ++type) {
            // Thread 0 is the reference for the others: same object, same text.
            EXPECT_EQ(seen[(size_t)(t * 14 + type)], seen[(size_t)type]) << type;
            EXPECT_EQ(results[(size_t)(t * 14 + type)], results[(size_t)type]) << type;
        }
    }
    // Without a known text to compare with, the test would also pass if all threads had failed
    // alike with empty results.
    EXPECT_EQ(results[0], u"strasse");
}

// The bytes of a built-in profile item, header included.
std::vector<uint8_t> itemBytes(const char *name) {
    // Copies the item out of the loaded data, so that tests can change it freely. An item that
    // cannot be opened gives an empty vector, which callers check first.
    UErrorCode status = U_ZERO_ERROR;
    UDataMemory *data = udata_open(nullptr, "spp", name, &status);
    std::vector<uint8_t> bytes;
    if (U_FAILURE(status)) return bytes;
    const uint8_t *header = static_cast<const uint8_t *>(udata_getRawMemory(data));
    const int32_t *ix = static_cast<const int32_t *>(udata_getMemory(data));
    // The first two bytes hold the header size, low byte first. The header is followed by the
    // indexes, whose first two entries are the byte sizes of the trie and the mapping data; their
    // sum gives the end of the item.
    int32_t headerSize = header[0] | (header[1] << 8);
    int32_t size = headerSize + SPRP_INDEXES_SIZE + ix[0] + ix[1];
    bytes.assign(header, header + size);
    // The copy has to be complete before this, as header and ix point into the data being closed.
    udata_close(data);
    return bytes;
}

TEST(StringPrep, SwapRoundTrips) {
    std::vector<uint8_t> item = itemBytes("rfc4518ci");
    ASSERT_FALSE(item.empty());
    int32_t length = (int32_t)item.size();
    UErrorCode status = U_ZERO_ERROR;
    // Each swapper works in one direction: the first pair of arguments describes the input, the
    // second the output.
    UDataSwapper *toBig = udata_openSwapper(FALSE, U_ASCII_FAMILY, TRUE, U_ASCII_FAMILY, &status);
    UDataSwapper *toLittle = udata_openSwapper(TRUE, U_ASCII_FAMILY, FALSE, U_ASCII_FAMILY, &status);
    // With length -1 and no output, nothing is swapped and only the size is worked out from the
    // item itself.
    EXPECT_EQ(usprep_swap(toBig, item.data(), -1, nullptr, &status), length);
    std::vector<uint8_t> big(item.size()), back(item.size());
    EXPECT_EQ(usprep_swap(toBig, item.data(), length, big.data(), &status), length);
    // Guards against a swap that merely copies, which would pass the round trip below as well.
    EXPECT_NE(big, item);
    EXPECT_EQ(usprep_swap(toLittle, big.data(), length, back.data(), &status), length);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(back, item);
    // In place, too.
    EXPECT_EQ(usprep_swap(toBig, back.data(), length, back.data(), &status), length);
    EXPECT_EQ(back, big);
    // Too short, and not StringPrep data.
    status = U_ZERO_ERROR;
    // Two bytes fewer than the item says it needs is enough for an error; the length given is
    // checked against the sizes inside.
    usprep_swap(toBig, item.data(), length - 2, big.data(), &status);
    EXPECT_EQ(status, U_INDEX_OUTOFBOUNDS_ERROR);
    status = U_ZERO_ERROR;
    // The change is made on a copy, so item stays intact.
    std::vector<uint8_t> other = item;
    other[12] = 'X';  // data format
    usprep_swap(toBig, other.data(), length, big.data(), &status);
    EXPECT_EQ(status, U_UNSUPPORTED_ERROR);
    udata_closeSwapper(toBig);
    udata_closeSwapper(toLittle);
}

// Gives each test its own copy of an intact item and a temporary directory. A test changes bytes
// in item, and load() writes them to a file and opens it through the public function, so the
// checks run just as they would for a caller's data.
class CorruptProfile : public ::testing::Test {
protected:
    void SetUp() override {
        item = itemBytes("rfc3491");
        // Stops before the first two bytes are read from an empty vector.
        ASSERT_FALSE(item.empty());
        headerSize = item[0] | (item[1] << 8);
        const char *tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/vokspXXXXXX";
        // mkdtemp() overwrites the six X characters in place, so it needs a writable buffer with a
        // NUL at the end; the real directory name is read back from that buffer.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back(0);
        ASSERT_NE(mkdtemp(buffer.data()), nullptr);
        dir = buffer.data();
    }
    void TearDown() override {
        // The quotes keep a temporary path with spaces in one piece.
        std::string command = "rm -rf '" + dir + "'";
        (void)!system(command.c_str());
    }
    // Points into item, so the result is valid only until the vector is resized. Assigning through
    // it changes the item that the next load() writes.
    int32_t *index(int i) { return reinterpret_cast<int32_t *>(item.data() + headerSize) + i; }
    // Writes the item as a file and opens it as a profile.
    UErrorCode load(const std::vector<uint8_t> &bytes) {
        // Every load uses a new name, p1, p2 and so on. Opened profiles are cached, and with a
        // name used twice an earlier profile could be returned without reading the new file.
        std::string name = "p" + std::to_string(++count);
        FILE *f = fopen((dir + "/" + name + ".spp").c_str(), "wb");
        if (f == nullptr) return U_FILE_ACCESS_ERROR;
        // An empty vector leaves an empty file, which is the zero-length case of the truncation
        // test.
        if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
        UErrorCode status = U_ZERO_ERROR;
        UStringPrepProfile *profile = usprep_open((dir + "/").c_str(), name.c_str(), &status);
        // An item that opens is also used, with text that needs a two-letter mapping and a
        // surrogate pair, so damage that the loading checks let through has a chance to show. The
        // preparation has its own status, as the callers want the result of opening.
        if (profile != nullptr) {
            UChar out[64];
            UErrorCode prepStatus = U_ZERO_ERROR;
            usprep_prepare(profile, u"Stra\u00DFe\U0001D400", -1, out, 64, 0, nullptr, &prepStatus);
            usprep_close(profile);
        }
        return status;
    }
    std::vector<uint8_t> item;
    int32_t headerSize = 0;
    int count = 0;
    std::string dir;
};

// The control for the tests below: it shows that a rejection comes from the changed bytes and not
// from the way load() writes the file.
TEST_F(CorruptProfile, IntactItemLoads) { EXPECT_EQ(load(item), U_ZERO_ERROR); }

TEST_F(CorruptProfile, BadSizesAndIndexesAreRejected) {
    // Each row overwrites one of the indexes, i, with value. An odd mapping size cannot be right
    // because the data is made of 16-bit units, and a size of 0 is wrong as long as the trie
    // refers to mappings.
    const struct {
        const char *what;
        int i;
        int32_t value;
    } kCorruptions[] = {
        {"trie larger than the item", SPRP_INDEX_TRIE_SIZE, 1 << 24},
        {"negative trie size", SPRP_INDEX_TRIE_SIZE, -4},
        {"mapping data larger than the item", SPRP_INDEX_MAPPING_DATA_SIZE, 1 << 24},
        {"odd mapping data size", SPRP_INDEX_MAPPING_DATA_SIZE, 3},
        {"sections out of order", SPRP_TWO_UCHARS_MAPPING_INDEX_START, -1},
        {"length-prefixed section past the data", SPRP_FOUR_UCHARS_MAPPING_INDEX_START, 1 << 20},
        {"no mapping data, yet index mappings", SPRP_INDEX_MAPPING_DATA_SIZE, 0},
    };
    for (const auto &c : kCorruptions) {
        // The old value is put back after the load, so that each row is tested alone on an
        // otherwise intact item.
        int32_t saved = *index(c.i);
        *index(c.i) = c.value;
        EXPECT_EQ(load(item), U_INVALID_FORMAT_ERROR) << c.what;
        *index(c.i) = saved;
    }
    // Cuts off the last 16-bit unit while the indexes still give the full size.
    std::vector<uint8_t> truncated(item.begin(), item.end() - 2);
    EXPECT_EQ(load(truncated), U_INVALID_FORMAT_ERROR);
}

// Moving the length-prefixed section start down makes the three-unit mappings
// read their first unit as a length that reaches past the data.
TEST_F(CorruptProfile, MappingPastTheDataIsRejected) {
    // The index holds bytes, but the section starts count 16-bit units, hence the division by 2.
    // The mapping data begins after the header, the indexes and the trie.
    int32_t dataUnits = *index(SPRP_INDEX_MAPPING_DATA_SIZE) / 2;
    uint16_t *data = reinterpret_cast<uint16_t *>(item.data() + headerSize + SPRP_INDEXES_SIZE +
                                                  *index(SPRP_INDEX_TRIE_SIZE));
    int32_t longStart = *index(SPRP_FOUR_UCHARS_MAPPING_INDEX_START);
    // Makes sure that the write below stays inside the mapping data.
    ASSERT_LT(longStart, dataUnits);
    // The first unit of a mapping in this section is its length, so it now claims 32767 units.
    data[longStart] = 0x7fff;  // the first length-prefixed mapping's length
    EXPECT_EQ(load(item), U_INVALID_FORMAT_ERROR);
}

// A bad mapping value inside the trie's shared all-zero block (which many code
// points read) is found as well, though the block looks uniform to a range walk.
TEST_F(CorruptProfile, BadValueInTheSharedBlockIsRejected) {
    uint8_t *trie = item.data() + headerSize + SPRP_INDEXES_SIZE;
    int32_t indexLength;
    memcpy(&indexLength, trie + 8, 4);
    // The trie has a 16-byte header with the index length at byte 8, followed by that many 16-bit
    // index entries and then the data values.
    uint16_t *data = reinterpret_cast<uint16_t *>(trie + 16) + indexLength;
    // The mapping index sits above the two low bits, so 0x3000 is stored as 0xC000, which still
    // fits into 16 bits.
    data[5] = (uint16_t)((0x3000 << 2) | SPRP_INDEX_BIT);  // an index far past the mapping data
    EXPECT_EQ(load(item), U_INVALID_FORMAT_ERROR);
}

TEST_F(CorruptProfile, EveryTruncationIsRejectedWithoutACrash) {
    // Tries lengths of 0, 97, 194 and so on. The step is odd, so cuts fall on odd and even offsets
    // alike. Which error results may depend on the place of the cut, so the test asks only that
    // there is one.
    for (size_t n = 0; n < item.size(); n += 97) {
        std::vector<uint8_t> prefix(item.begin(), item.begin() + (long)n);
        EXPECT_NE(load(prefix), U_ZERO_ERROR) << n;
    }
}

}  // namespace
