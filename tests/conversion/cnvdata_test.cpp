// The conversion data set as a whole: every table of datapkg/sources/conversion
// opens under its name and converts as its mapping source says; the tables
// that carry a WHATWG name decode as that encoding's index; every WHATWG
// label opens a converter; the available list holds each table once and each
// table answers its code page.
#include <iconv.h>
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/ucnv_bld.h"
#include "vok/ucnv.h"
#include "vok/uset.h"
#include "vok/utf16.h"

#include "conversion_test_util.h"
#include "mapping_source.h"

namespace {

using Source = convtest::MappingSource;

using convtest::toHex;

// Read once, on first use, and shared by the tests. Directory iteration has no defined order, so
// the sort keeps the order of the checks and of the generated Python input the same from run to
// run.
const std::vector<Source> &sources() {
    static const std::vector<Source> all = [] {
        std::vector<Source> v;
        for (const auto &entry : std::filesystem::directory_iterator(convtest::mappingSourceDir())) {
            if (entry.path().extension() == ".txt") v.push_back(convtest::readMappingSource(entry.path().string()));
        }
        std::sort(v.begin(), v.end(), [](const Source &a, const Source &b) { return a.name < b.name; });
        return v;
    }();
    return all;
}

// Owns a converter for one scope. Both callbacks are set to STOP so that an illegal or unmappable
// input fails the conversion instead of being replaced, and decodes and encodes depend on that to
// report false. The caller must check status before using cnv.
struct Cnv {
    UErrorCode status = U_ZERO_ERROR;  // before cnv: the open writes it
    UConverter *cnv = nullptr;
    explicit Cnv(const char *name) : cnv(ucnv_open(name, &status)) {
        UErrorCode ignored = U_ZERO_ERROR;
        // A failed open leaves its reason in status, and setting the callbacks must not overwrite
        // it; hence the separate ignored status.
        if (cnv != nullptr) {
            ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &ignored);
            ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &ignored);
        }
    }
    ~Cnv() { ucnv_close(cnv); }
};

// Converts a whole byte string in one call. False means any failure, including output that does
// not fit, and leaves *out as it was, so a caller must not read the text after a false result.
bool decodes(UConverter *cnv, const std::string &bytes, std::u16string *out) {
    std::vector<UChar> buffer(bytes.size() * 2 + 64);
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = ucnv_toUChars(cnv, buffer.data(), (int32_t)buffer.size(), bytes.data(), (int32_t)bytes.size(),
                              &status);
    if (U_FAILURE(status)) return false;
    out->assign(buffer.data(), buffer.data() + n);
    return true;
}

bool encodes(UConverter *cnv, const std::u16string &text, std::string *out) {
    // Eight bytes for each UTF-16 unit leave room for multi-byte codes with a shift before and
    // after them; the 64 extra bytes cover very short texts.
    std::vector<char> buffer(text.size() * 8 + 64);
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = ucnv_fromUChars(cnv, buffer.data(), (int32_t)buffer.size(), text.data(), (int32_t)text.size(),
                                &status);
    if (U_FAILURE(status)) return false;
    out->assign(buffer.data(), buffer.data() + n);
    return true;
}

// SI/SO tables read and write double-byte codes between SO and SI.
std::string shifted(const Source &s, const std::string &bytes) {
    // For such a table the two bytes 41 42 become 0E 41 42 0F. Single bytes need no shift, and
    // tables with another output type get their bytes back unchanged.
    return s.output == "siso" && bytes.size() == 2 ? "\x0e" + bytes + "\x0f" : bytes;
}

TEST(ConversionDataSet, EveryTableConvertsAsItsSource) {
    // Without this bound an empty or wrong source directory would make the loop pass without
    // checking a table.
    ASSERT_GT(sources().size(), 100u);
    for (const Source &s : sources()) {
        SCOPED_TRACE(s.name);
        if (s.output == "extonly") continue;  // built over a base table: the table tests cover it
        Cnv c(s.name.c_str());
        ASSERT_TRUE(U_SUCCESS(c.status)) << u_errorName(c.status);
        UErrorCode status = U_ZERO_ERROR;
        EXPECT_STREQ(s.name.c_str(), ucnv_getName(c.cnv, &status));
        // A code page of 0 means that the source states none, so there is nothing to compare.
        if (s.codepage != 0) {
            EXPECT_EQ(s.codepage, ucnv_getCCSID(c.cnv, &status));
        }

        std::u16string text;
        std::string bytes;
        for (const auto &m : s.toU) {
            ASSERT_TRUE(decodes(c.cnv, shifted(s, m.first), &text)) << toHex(m.first);
            // One code may decode to several code points, so the whole list is compared and not
            // just the first.
            ASSERT_EQ(convtest::fromCodePoints(m.second), text) << toHex(m.first);
        }
        // A single byte that the source neither maps nor starts a longer
        // sequence with is an error; so is every pair of bytes that begins
        // with a lead byte (one that does not map alone) and that the
        // source does not map.
        std::set<char> leads;
        for (const auto &m : s.toU) {
            // Any first byte of a longer code counts as a lead byte, whatever the length of the
            // code.
            if (m.first.size() > 1) leads.insert(m.first[0]);
        }
        for (int b = 0; b < 256; ++b) {
            std::string one(1, (char)b);
            // Bytes that map alone were checked above. In an SI/SO table 0E and 0F switch the
            // state and are not codes, so they are left out too.
            if (s.toU.count(one) || (s.output == "siso" && (b == 0x0e || b == 0x0f))) continue;
            if (!leads.count((char)b)) {
                EXPECT_FALSE(decodes(c.cnv, one, &text)) << "byte " << toHex(one);
                continue;
            }
            for (int t = 0; t < 256; ++t) {
                std::string two = one + (char)t;
                // A pair that merely begins a three- or four-byte code is not in the source under
                // its two bytes either, so it must fail as an incomplete sequence.
                if (!s.toU.count(two)) {
                    ASSERT_FALSE(decodes(c.cnv, shifted(s, two), &text)) << toHex(two);
                }
            }
        }
        // The first pass, with fallbacks off, checks the round-trip mappings. The second, with
        // fallbacks on, checks the one-way mappings that are used only then.
        for (int useFallback = 0; useFallback <= 1; ++useFallback) {
            ucnv_setFallback(c.cnv, (UBool)useFallback);
            for (const auto &m : useFallback ? s.fallback : s.fromU) {
                ASSERT_TRUE(encodes(c.cnv, convtest::fromCodePoints(m.first), &bytes))
                    << "U+" << std::hex << m.first[0];
                ASSERT_EQ(shifted(s, m.second), bytes) << "U+" << std::hex << m.first[0];
            }
        }
        // Back to the setting of the first pass before the set and the unmapped code points are
        // checked.
        ucnv_setFallback(c.cnv, FALSE);
        // Every other code point is unmappable (GB 18030 maps the rest by arithmetic).
        if (s.name.find("GB18030") != std::string::npos) continue;
        // The round-trip set holds the round trips, strings included, and nothing else.
        USet *set = uset_open(1, 0);
        ucnv_getUnicodeSet(c.cnv, set, UCNV_ROUNDTRIP_SET, &status);
        ASSERT_TRUE(U_SUCCESS(status));
        for (const auto &m : s.fromU) {
            std::u16string str = convtest::fromCodePoints(m.first);
            EXPECT_TRUE(m.first.size() == 1 ? uset_contains(set, m.first[0])
                                            : uset_containsString(set, str.data(), (int32_t)str.size()))
                << "U+" << std::hex << m.first[0];
        }
        // The size counts code points and strings together. As each source entry was found in the
        // set above, an equal size means that the set holds nothing more.
        EXPECT_EQ((int32_t)s.fromU.size(), uset_size(set));
        uset_close(set);
        std::set<UChar32> mapped, starts;
        bool supplementary = false;
        for (const auto *table : {&s.fromU, &s.fallback}) {
            for (const auto &m : *table) {
                (m.first.size() == 1 ? mapped : starts).insert(m.first[0]);
                supplementary |= m.first[0] > 0xffff;
            }
        }
        std::vector<UChar32> rest;
        // Planes above the BMP are scanned only when the table maps something there, which spares
        // most of the work for the other tables.
        for (UChar32 cp = 0; cp < (supplementary ? 0x110000 : 0x10000); ++cp) {
            // Surrogates are no characters of their own, and two in a row would form a different
            // code point. Code points that begin a longer mapping are left out because they could
            // combine with the one that follows.
            if (!U16_IS_SURROGATE(cp) && !mapped.count(cp) && !starts.count(cp)) rest.push_back(cp);
        }
        // With SKIP the unmappable code points vanish from the output, so a single conversion
        // tests them together: any byte in the result comes from a mapping that the source does
        // not have. This replaces the STOP callback, so it has to come last.
        ucnv_setFromUCallBack(c.cnv, UCNV_FROM_U_CALLBACK_SKIP, nullptr, nullptr, nullptr, &status);
        ASSERT_TRUE(encodes(c.cnv, convtest::fromCodePoints(rest), &bytes));
        // The first 16 bytes are enough to show which code leaked, without printing a huge string.
        EXPECT_EQ("", toHex(bytes.substr(0, 16))) << "code points without a mapping convert";
    }
}

// The round trips of a source as this library converts them: "bytes code
// point decoded encoded" (hex, "-" for a failed conversion), SI/SO shifts
// taken off.
std::vector<std::string> roundTrips(const Source &s, UConverter *cnv) {
    std::vector<std::string> lines;
    for (const auto &m : s.fromU) {
        // Leaves out mappings of several code points and codes that the source does not also
        // decode, since those are no plain round trips.
        if (m.first.size() != 1 || !s.toU.count(m.second)) continue;
        std::u16string text;
        std::string bytes, decoded = "-", encoded = "-";
        if (decodes(cnv, shifted(s, m.second), &text)) {
            decoded.clear();
            // Several code points are joined with "+", so U+00CA U+0304 becomes "CA+304". The
            // Python script below builds the same form, and the two are compared as text.
            for (size_t i = 0; i < text.size();) {
                UChar32 c;
                U16_NEXT(text.data(), i, text.size(), c);
                char buffer[16];
                snprintf(buffer, sizeof(buffer), "%s%X", decoded.empty() ? "" : "+", (unsigned)c);
                decoded += buffer;
            }
        }
        if (encodes(cnv, convtest::fromCodePoints(m.first), &bytes)) {
            // A double-byte code comes back as SO, two bytes, SI; the middle two are the code
            // itself.
            if (s.output == "siso" && bytes.size() == 4) bytes = bytes.substr(1, 2);
            encoded = toHex(bytes);
        }
        char cp[16];
        snprintf(cp, sizeof(cp), "%X", (unsigned)m.first[0]);
        // The "-" of a failed conversion keeps the number of fields at four, which the readers of
        // these lines rely on when they split at spaces.
        lines.push_back(toHex(m.second) + " " + cp + " " + decoded + " " + encoded);
    }
    return lines;
}

// Python's codec and glibc's iconv of the same charset convert every round
// trip of every table as this library does, except where the source says.
TEST(ConversionDataSet, RoundTripsAgreeWithPythonAndIconv) {
    std::string pythonInput;
    std::map<std::string, std::set<std::string>> expectedPython;
    int iconvCompared = 0;
    for (const Source &s : sources()) {
        if (s.output == "extonly" || (s.python.empty() && s.iconv.empty())) continue;
        SCOPED_TRACE(s.name);
        Cnv c(s.name.c_str());
        ASSERT_TRUE(U_SUCCESS(c.status));
        std::vector<std::string> lines = roundTrips(s, c.cnv);
        if (!s.python.empty()) {
            // Entered even when no differences are listed, so that the final loop also checks the
            // tables that must agree completely.
            expectedPython[s.name] = s.pythonDiffers;
            // Each input line has six fields: the table, the codec and the four of the round trip.
            // Table names with spaces would break the split in the script.
            for (const std::string &line : lines) pythonInput += s.name + " " + s.python + " " + line + "\n";
        }
        if (s.iconv.empty()) continue;
        convtest::IconvPair glibc(s.iconv);
        // A C library without this charset is passed over; the count at the end makes sure that
        // enough tables were compared.
        if (!glibc.ok()) continue;
        std::set<std::string> differs;
        for (const std::string &line : lines) {
            std::stringstream words(line);
            std::string b, cp, decoded, encoded;
            words >> b >> cp >> decoded >> encoded;
            std::string bytes = convtest::fromHex(b), theirs, theirBytes;
            std::u16string text = convtest::fromCodePoints({(UChar32)strtol(cp.c_str(), nullptr, 16)});
            // Decoding agrees only when both this library and iconv give the code point of the
            // source. The iconv output is compared as the raw bytes of UTF-16 text.
            bool same = glibc.decode(shifted(s, bytes), &theirs) && decoded == cp &&
                        theirs == std::string((const char *)text.data(), text.size() * 2);
            // Encoding runs only if decoding agreed. Otherwise theirBytes stays empty, and the
            // code is recorded as different in any case.
            same = same && glibc.encode(std::string((const char *)text.data(), text.size() * 2), &theirBytes);
            if (s.output == "siso" && theirBytes.size() == 4) theirBytes = theirBytes.substr(1, 2);
            if (!same || toHex(theirBytes) != encoded) differs.insert(b);
        }
        // The sets must be equal, so a listed difference that no longer occurs fails just like a
        // new one.
        EXPECT_EQ(s.iconvDiffers, differs) << "against iconv " << s.iconv;
        ++iconvCompared;
    }
    EXPECT_GT(iconvCompared, 80);
    // Prints the table and the bytes of each round trip where the codec and this library disagree.
    // A failure becomes "-" on the Python side too, so a code that both refuse counts as
    // agreement.
    std::string script =
        "import sys\n"
        "seen = {}\n"
        "for line in open(sys.argv[1]).read().split('\\n'):\n"
        "    if not line: continue\n"
        "    table, codec, b, cp, dec, enc = line.split()\n"
        "    raw = bytes.fromhex(b)\n"
        "    try: d = '+'.join('%X' % ord(x) for x in raw.decode(codec))\n"
        "    except UnicodeDecodeError: d = '-'\n"
        "    try: e = chr(int(cp, 16)).encode(codec).hex().upper()\n"
        "    except UnicodeEncodeError: e = '-'\n"
        "    if d != dec or e != enc: print(table, b)\n";
    std::string output;
    // The iconv comparison is already done at this point, so its failures are reported even when
    // this part is skipped.
    if (!convtest::runPython3(script, pythonInput, &output)) GTEST_SKIP() << "no Python 3";
    std::map<std::string, std::set<std::string>> differs;
    std::stringstream lines(output);
    std::string table, bytes;
    while (lines >> table >> bytes) differs[table].insert(bytes);
    // Looking up a table that the script never printed gives an empty set, which is what a table
    // without listed differences expects.
    for (const auto &e : expectedPython) EXPECT_EQ(e.second, differs[e.first]) << e.first << " against Python";
}

// WHATWG index pointer -> bytes of the encodings whose indexes are tables of pointers.
std::map<std::string, std::vector<UChar32>> webDecoding(const std::string &encoding) {
    const std::string dir = std::string(VOK_PUBLISHED_DATA_DIR) + "/encoding/whatwg/";
    // Reads lines of a decimal pointer and a hexadecimal code point; comments, empty lines and
    // anything that does not parse are ignored. A missing file gives an empty index.
    auto readIndex = [&](const std::string &name) {
        std::map<uint32_t, UChar32> index;
        std::ifstream in(dir + "index-" + name + ".txt");
        std::string line;
        while (std::getline(in, line)) {
            unsigned pointer, cp;
            if (line.empty() || line[0] == '#' || sscanf(line.c_str(), "%u 0x%x", &pointer, &cp) != 2) continue;
            index[pointer] = (UChar32)cp;
        }
        return index;
    };
    std::map<std::string, std::vector<UChar32>> table;
    // Stores one code point for a byte sequence and replaces an earlier entry for the same bytes,
    // so later calls win.
    auto put = [&](std::initializer_list<int> bytes, UChar32 c) {
        std::string b;
        for (int x : bytes) b += (char)x;
        table[b] = {c};
    };
    for (int b = 0; b < 0x80; ++b) put({b}, b);
    if (encoding == "Shift_JIS") {
        put({0x80}, 0x80);
        // Half-width katakana: bytes A1 to DF give U+FF61 to U+FF9F.
        for (int b = 0xa1; b < 0xe0; ++b) put({b}, 0xff61 + b - 0xa1);
        auto index = readIndex("jis0208");
        // Pointers 8836 to 10715 are not taken from the index but computed as private use code
        // points, U+E000 to U+E757.
        for (uint32_t p = 8836; p < 10716; ++p) index[p] = 0xe000 + p - 8836;
        for (const auto &e : index) {
            uint32_t lead = e.first / 188, trail = e.first % 188;
            // Both bytes jump over a gap. The trail goes from 7E (62) to 80 (63), leaving out 7F,
            // and the lead from 9F (30) to E0 (31). Pointer 8836 is lead 47 and trail 0, so the
            // bytes F0 40 give U+E000.
            put({(int)(lead + (lead < 0x1f ? 0x81 : 0xc1)), (int)(trail + (trail < 0x3f ? 0x40 : 0x41))}, e.second);
        }
    } else if (encoding == "EUC-KR") {
        for (const auto &e : readIndex("euc-kr")) put({0x81 + (int)(e.first / 190), 0x41 + (int)(e.first % 190)}, e.second);
    } else if (encoding == "Big5") {
        for (const auto &e : readIndex("big5")) {
            uint32_t trail = e.first % 157;
            // The 157 trail bytes are 40 to 7E and A1 to FE: trail 62 gives 7E and trail 63 gives
            // 3F + 62 = A1 in hexadecimal.
            put({0x81 + (int)(e.first / 157), (int)(trail + (trail < 0x3f ? 0x40 : 0x62))}, e.second);
        }
        // These four codes decode to a letter and a combining mark. They are written directly
        // because put stores a single code point.
        table["\x88\x62"] = {0x00ca, 0x0304};
        table["\x88\x64"] = {0x00ca, 0x030c};
        table["\x88\xa3"] = {0x00ea, 0x0304};
        table["\x88\xa5"] = {0x00ea, 0x030c};
    } else if (encoding == "EUC-JP") {
        for (int b = 0xa1; b < 0xe0; ++b) put({0x8e, b}, 0xff61 + b - 0xa1);
        for (const auto &e : readIndex("jis0208")) {
            // Two bytes from A1 to FE reach 94 * 94 = 8836 pointers. Larger ones exist in the
            // shared index but have no EUC-JP code, and their lead byte would run past FE.
            if (e.first < 94 * 94) put({0xa1 + (int)(e.first / 94), 0xa1 + (int)(e.first % 94)}, e.second);
        }
        // The prefix 8F selects the second index and makes these codes three bytes long.
        for (const auto &e : readIndex("jis0212")) put({0x8f, 0xa1 + (int)(e.first / 94), 0xa1 + (int)(e.first % 94)}, e.second);
    } else if (encoding == "gb18030") {
        put({0x80}, 0x20ac);
        for (const auto &e : readIndex("gb18030")) {
            uint32_t trail = e.first % 190;
            put({0x81 + (int)(e.first / 190), (int)(trail + (trail < 0x3f ? 0x40 : 0x41))}, e.second);
        }
        // Four-byte codes: the first code of each range.
        for (const auto &e : readIndex("gb18030-ranges")) {
            uint32_t p = e.first;
            UChar32 c = p == 7457 ? 0xe7c7 : e.second;
            // The pointer is split into digits of base 10, 126 and 10 below the first byte.
            // Pointer 7457 gives 0, 5, 115 and 7, so the bytes 81 35 F4 37, which stand for U+E7C7
            // here.
            put({0x81 + (int)(p / 12600), 0x30 + (int)(p / 1260 % 10), 0x81 + (int)(p / 10 % 126), 0x30 + (int)(p % 10)}, c);
        }
        put({0x90, 0x30, 0x81, 0x30}, 0x10000);
    } else if (encoding == "x-user-defined") {
        for (int b = 0x80; b < 0x100; ++b) put({b}, 0xf780 + b - 0x80);
    } else {
        std::string name = encoding;
        std::transform(name.begin(), name.end(), name.begin(), ::tolower);
        // A single-byte index starts at byte 80, so pointer 0 is the first byte above ASCII. The
        // files are named in lower case.
        for (const auto &e : readIndex(name)) put({0x80 + (int)e.first}, e.second);
    }
    return table;
}

TEST(ConversionDataSet, WebTablesDecodeAsTheirIndexes) {
    if (std::string(VOK_PUBLISHED_DATA_DIR).empty()) GTEST_SKIP() << "no published data";
    int checked = 0;
    for (const Source &s : sources()) {
        if (s.whatwg.empty()) continue;
        SCOPED_TRACE(s.name + " as " + s.whatwg);
        auto web = webDecoding(s.whatwg);
        // ASCII alone gives 128 entries, so an index file that could not be read fails here
        // instead of passing with almost nothing compared.
        ASSERT_GT(web.size(), 128u);
        Cnv c(s.name.c_str());
        ASSERT_TRUE(U_SUCCESS(c.status));
        std::u16string text;
        for (const auto &e : web) {
            if (s.whatwgDiffers.count(e.first)) continue;
            ASSERT_TRUE(decodes(c.cnv, e.first, &text)) << toHex(e.first);
            EXPECT_EQ(convtest::fromCodePoints(e.second), text) << toHex(e.first);
        }
        // Whatever else the table decodes is listed as a vendor difference
        // (four-byte GB 18030 codes inside the ranges excepted).
        for (const auto &m : s.toU) {
            // The reverse direction: the first loop finds index codes that the table decodes
            // differently, this one finds codes that the table has in addition.
            if (web.count(m.first) || m.first.size() == 4) continue;
            EXPECT_EQ(1u, s.whatwgDiffers.count(m.first)) << toHex(m.first) << " decodes on its own";
        }
        ++checked;
    }
    EXPECT_GE(checked, 30);
}

// Every label of the WHATWG encodings opens the converter that the alias
// table gives the label under WHATWG: the table that names the encoding.
TEST(ConversionDataSet, EveryWebLabelOpens) {
    if (std::string(VOK_PUBLISHED_DATA_DIR).empty()) GTEST_SKIP() << "no published data";
    std::ifstream in(std::string(VOK_PUBLISHED_DATA_DIR) + "/encoding/whatwg/encodings.json");
    std::stringstream json;
    json << in.rdbuf();
    // Encodings whose expected converter is not found through a source that names them. GBK
    // decodes like gb18030, so its labels lead to the same table. The loop below adds the sources'
    // own names and would replace an entry given here.
    std::map<std::string, std::string> tableOf = {
        {"UTF-8", "UTF-8"},       {"UTF-16BE", "UTF-16BE"},          {"UTF-16LE", "UTF-16LE"},
        {"GBK", "GB18030-WHATWG"}, {"ISO-8859-8-I", "ISO-8859-8"}, {"ISO-2022-JP", "ISO_2022,locale=ja,version=0"}};
    for (const Source &s : sources()) {
        if (!s.whatwg.empty()) tableOf[s.whatwg] = s.name;
    }
    const std::string text = json.str();
    // Relies on "labels" standing directly before "name" in each object, and on no label
    // containing a closing bracket.
    std::regex encoding("\"labels\":\\s*\\[([^\\]]*)\\],\\s*\"name\":\\s*\"([^\"]+)\"");
    std::regex label("\"([^\"]+)\"");
    int labels = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), encoding), end; it != end; ++it) {
        const std::string name = (*it)[2];
        if (name == "replacement") continue;  // its labels name real charsets here
        // A named copy, because the inner iterator refers to the string while it runs and a
        // temporary would be gone by then.
        const std::string list = (*it)[1];
        ASSERT_TRUE(tableOf.count(name)) << name << " has no table";
        for (std::sregex_iterator l(list.begin(), list.end(), label); l != end; ++l) {
            const std::string alias = (*l)[1];
            UErrorCode status = U_ZERO_ERROR;
            // Checked for each label, even when the converter itself cannot be created in this
            // build.
            EXPECT_STREQ(tableOf[name].c_str(), ucnv_getCanonicalName(alias.c_str(), "WHATWG", &status))
                << alias;
            UErrorCode canOpen = U_ZERO_ERROR;
            if (ucnv_canCreateConverter(tableOf[name].c_str(), &canOpen)) {
                // Opened without a standard, so an ambiguous label may reach another converter
                // than the one above. For that reason only success is checked and not the name.
                Cnv c(alias.c_str());
                EXPECT_TRUE(U_SUCCESS(c.status)) << alias << ": " << u_errorName(c.status);
                ++labels;
            }
        }
    }
    // Guards against a file that is missing or no longer matches the expressions, in which case
    // the loops would run over nothing.
    EXPECT_GT(labels, 190);
}

// The code set names that the C library reports for its locales (and
// iconv's names) open the converter of that charset.
TEST(ConversionDataSet, CLibraryCodeSetNames) {
    // Each pair is the name as reported and the canonical name of the converter it must open. The
    // two differ where a charset is served by a larger one, as "EUC-CN" by GBK.
    const char *const cases[][2] = {
        {"ANSI_X3.4-1968", "US-ASCII"},  {"ISO-8859-15", "ISO-8859-15"}, {"ISO-8859-7", "ISO-8859-7"},
        {"ISO-8859-9", "ISO-8859-9"},    {"ISO-8859-13", "ISO-8859-13"}, {"ISO-8859-14", "ISO-8859-14"},
        {"ISO-8859-16", "ISO-8859-16"},  {"KOI8-U", "KOI8-U"},           {"CP1251", "windows-1251"},
        {"CP1255", "windows-1255"},      {"TIS-620", "TIS-620"},         {"EUC-TW", "EUC-TW"},
        {"BIG5-HKSCS", "Big5-HKSCS"},    {"GB18030", "GB18030"},         {"ARMSCII-8", "ARMSCII-8"},
        {"GEORGIAN-PS", "GEORGIAN-PS"},  {"PT154", "PTCP154"},           {"TCVN5712-1", "TCVN5712-1"},
        {"EUC-KR", "EUC-KR"},            {"EUC-JP", "EUC-JP"},           {"SHIFT_JIS", "Windows-31J"},
        {"EUC-CN", "GBK"},               {"BIG5", "Big5"},               {"UHC", "windows-949"},
        {"IBM-1047", "IBM1047"},         {"ISO_8859-7:2003", "ISO-8859-7"}, {"CP950", "windows-950"},
        {"SJIS-WIN", "Windows-31J"},     {"CSKOI8R", "KOI8-R"},          {"RK1048", "KZ-1048"},
    };
    for (const auto &c : cases) {
        Cnv cnv(c[0]);
        ASSERT_TRUE(U_SUCCESS(cnv.status)) << c[0] << ": " << u_errorName(cnv.status);
        UErrorCode status = U_ZERO_ERROR;
        EXPECT_STREQ(c[1], ucnv_getName(cnv.cnv, &status)) << c[0];
    }
}

// The available list holds each table once; each table answers its code
// page, and the QTV name of each code page finds a table of that code page.
TEST(ConversionDataSet, AvailableListAndCodePages) {
    std::map<std::string, int> seen;
    for (int32_t i = 0; i < ucnv_countAvailable(); ++i) ++seen[ucnv_getAvailableName(i)];
    std::map<std::string, int32_t> codepageOf;
    for (const Source &s : sources()) {
        // A table missing from the list is entered here with a count of 0, so it fails with its
        // name.
        EXPECT_EQ(1, seen[s.name]) << s.name;
        codepageOf[s.name] = s.codepage;
    }
    for (const Source &s : sources()) {
        if (s.codepage == 0) continue;
        UErrorCode status = U_ZERO_ERROR;
        std::string qtv = "qtv-" + std::to_string(s.codepage);
        const char *owner = ucnv_getCanonicalName(qtv.c_str(), "QTV", &status);
        ASSERT_NE(nullptr, owner) << qtv;
        // Several tables may share a code page, so the owner need not be this source; it only has
        // to have the same number. An owner that is no source table looks up as 0 and fails.
        EXPECT_EQ(s.codepage, codepageOf[owner]) << qtv << " finds " << owner;
        UConverter *cnv = ucnv_openCCSID(s.codepage, UCNV_QTV, &status);
        EXPECT_TRUE(U_SUCCESS(status)) << qtv << ": " << u_errorName(status);
        EXPECT_EQ(s.codepage, ucnv_getCCSID(cnv, &status)) << qtv;
        ucnv_close(cnv);
    }
    // Covers the converters that have no mapping source as well, which the first loop does not
    // look at.
    for (const auto &e : seen) EXPECT_EQ(1, e.second) << e.first;
}

}  // namespace
