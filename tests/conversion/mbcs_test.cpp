// Table-driven charsets: every table of the data set against its mapping
// source over every byte sequence and every code point, and against Python's
// codecs and glibc's iconv on its round trips; the SI/SO, GB 18030, swapped
// LF/NL, fallback and illegal-sequence rules; multi-character mappings in
// every way of cutting the buffers; the Unicode sets.
#include <iconv.h>
#include <string.h>

#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/ucnvmbcs.h"
#include "vok/ucnv.h"
#include "vok/udata.h"
#include "vok/uset.h"
#include "vok/utf16.h"

#include "conversion_test_util.h"
#include "mapping_source.h"

namespace {

// Each name is used three ways: to open the table, to find its mapping source (name + ".txt") and
// as the parameter of TableTest. A new entry therefore needs a source file of the same name.
const char *const kTables[] = {"windows-1252", "ISO-8859-2", "KOI8-R",  "IBM437",
                               "IBM037",       "IBM1047",    "Windows-31J", "EUC-JP",
                               "GBK",          "GB18030",    "Big5",    "EUC-KR",
                               "IBM939",       "TSCII",      "windows-1252-bestfit"};

using convtest::toHex;

std::u16string utf16(const std::vector<UChar32> &cps) { return convtest::fromCodePoints(cps); }

using SourceTable = convtest::MappingSource;

SourceTable readSource(const std::string &name) {
    // A source that cannot be read fails the test but still returns an empty table, so callers
    // that look up a mapping with at() would then throw.
    SourceTable t = convtest::readMappingSource(convtest::mappingSourceDir() + name + ".txt");
    EXPECT_TRUE(t.found) << name;
    if (!t.base.empty()) {
        // An extension-only table converts what its base converts, and more.
        SourceTable base = readSource(t.base);
        // insert leaves existing keys alone, so where table and base map the same key, the table's
        // own mapping stays. The recursion also resolves a base that has a base of its own.
        t.toU.insert(base.toU.begin(), base.toU.end());
        t.fromU.insert(base.fromU.begin(), base.fromU.end());
        t.fallback.insert(base.fallback.begin(), base.fallback.end());
    }
    return t;
}

UConverter *openTable(const char *name) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter *cnv = ucnv_MBCSOpenItem(nullptr, name, &status);
    EXPECT_TRUE(U_SUCCESS(status)) << name << ": " << u_errorName(status);
    if (cnv != nullptr) {
        // The stop callbacks make bad input end the conversion with an error status instead of a
        // substitute, which is what lets the tests compare exact statuses. Tests that want
        // substitution open the converter with ucnv_MBCSOpenItem directly.
        ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    }
    return cnv;
}

using convtest::Closer;

// One-shot conversions with the stop callbacks: the status and the output.
UErrorCode decode(UConverter *cnv, const std::string &bytes, std::u16string *out) {
    UChar buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = ucnv_toUChars(cnv, buffer, 256, bytes.data(), (int32_t)bytes.size(), &status);
    // On failure or overflow the output is empty, so text converted before an error cannot be seen
    // here. The converter itself still knows the offending bytes, which a test can fetch with
    // ucnv_getInvalidChars afterwards.
    out->assign(buffer, U_SUCCESS(status) && n <= 256 ? n : 0);
    return status;
}

UErrorCode encode(UConverter *cnv, const std::u16string &text, std::string *out) {
    char buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    // Flushes at the end of the text, so a stateful charset such as IBM939 ends with its shift
    // back to single bytes. Comparisons have to allow for that trailing 0F.
    int32_t n = ucnv_fromUChars(cnv, buffer, 256, text.data(), (int32_t)text.size(), &status);
    out->assign(buffer, U_SUCCESS(status) && n <= 256 ? n : 0);
    return status;
}

// GB 18030 four-byte ranges by arithmetic, written from the standard's table.
const uint32_t kGBRanges[][3] = {
    {0x10000, 0x10FFFF, 0x1CA0FA}, {0x9FA6, 0xD7FF, 0x1A0915}, {0x0452, 0x1E3E, 0x19C1E6},
    {0x1E40, 0x200F, 0x19DBD4},    {0xE865, 0xF92B, 0x1A41C0}, {0x2643, 0x2E80, 0x19E2B5},
    {0xFA2A, 0xFE2F, 0x1A5370},    {0x3CE1, 0x4055, 0x19F81C}, {0x361B, 0x3917, 0x19F15F},
    {0x49B8, 0x4C76, 0x1A04DB},    {0x4160, 0x4336, 0x19FC99}, {0x478E, 0x4946, 0x1A02BC},
    {0x44D7, 0x464B, 0x1A000B},    {0xFFE6, 0xFFFF, 0x1A5894}};

std::string gbBytes(uint32_t linear) {
    // 1687218 is the linear value of 81 30 81 30, the first four-byte sequence. The digits have
    // 126, 10, 126 and 10 values, hence the divisors 12600, 1260 and 10. For U+10000, 0x1CA0FA -
    // 1687218 = 189000, which gives 15, 0, 0, 0 and so 90 30 81 30.
    uint32_t n = linear - 1687218;
    return std::string{(char)(0x81 + n / 12600), (char)(0x30 + n / 1260 % 10),
                       (char)(0x81 + n / 10 % 126), (char)(0x30 + n % 10)};
}

UChar32 gbRangeCodePoint(const std::string &b) {
    const uint8_t *p = (const uint8_t *)b.data();
    // Inverse of gbRangeBytes, with -1 for anything that is not a well-formed four-byte sequence.
    // The second and fourth bytes must be digits 30..39, the others 81..FE.
    if (b.size() != 4 || p[0] < 0x81 || p[0] > 0xfe || p[1] < 0x30 || p[1] > 0x39 || p[2] < 0x81 ||
        p[2] > 0xfe || p[3] < 0x30 || p[3] > 0x39) {
        return -1;
    }
    // Here the first sequence is not subtracted, because the third column of kGBRanges holds the
    // same unreduced values. 82 35 8F 33 gives ((130 * 10 + 53) * 126 + 143) * 10 + 51 = 1706261 =
    // 0x1A0915, the start of the range at U+9FA6.
    uint32_t linear = (((uint32_t)p[0] * 10 + p[1]) * 126 + p[2]) * 10 + p[3];
    for (const auto &r : kGBRanges) {
        if (r[2] <= linear && linear <= r[2] + (r[1] - r[0])) return (UChar32)(r[0] + linear - r[2]);
    }
    return -1;
}

std::string gbRangeBytes(UChar32 c) {
    for (const auto &r : kGBRanges) {
        if (r[0] <= (uint32_t)c && (uint32_t)c <= r[1]) return gbBytes(r[2] + (c - r[0]));
    }
    // Empty means that the code point lies in none of the ranges, which the caller reads as
    // unmappable.
    return std::string();
}

// The private use area of the BMP and planes 15 and 16. The tests expect one-way mappings of these
// code points to be used even with fallbacks turned off.
bool isPrivateUse(UChar32 c) { return (0xe000 <= c && c <= 0xf8ff) || c >= 0xf0000; }

// Every byte sequence the state table accepts (and the illegal ones of at
// most two bytes) from a state.
void forEachSequence(const UConverterMBCSTable *t, int32_t state, std::string &prefix,
                     const std::function<void(const std::string &)> &visit) {
    for (int32_t b = 0; b < 256; ++b) {
        // Walks the loaded state table depth first: a transition entry goes one byte deeper, a
        // final entry ends the sequence. This terminates because the loader refuses tables whose
        // transitions form a loop.
        int32_t entry = t->stateTable[state][b];
        prefix.push_back((char)b);
        if (MBCS_ENTRY_IS_TRANSITION(entry)) {
            // Illegal sequences of more than two bytes are passed over below, since for four-byte
            // charsets they would multiply the work. Entries that only change the state, such as
            // the shifts, produce no character and are passed over as well.
            forEachSequence(t, (int32_t)MBCS_ENTRY_STATE(entry), prefix, visit);
        } else if (MBCS_ENTRY_FINAL_ACTION(entry) != MBCS_STATE_CHANGE_ONLY &&
                   (MBCS_ENTRY_FINAL_ACTION(entry) != MBCS_STATE_ILLEGAL || prefix.size() <= 2)) {
            visit(prefix);
        }
        // Undoes the push, so the prefix is back to what the caller had and can be reused for
        // another walk. The visitor gets a reference to this same string and must copy it if it
        // wants to keep it.
        prefix.pop_back();
    }
}

class TableTest : public ::testing::TestWithParam<const char *> {};

// Every byte sequence: the source's mapping, the GB 18030 arithmetic, or an
// error. Every code point: the source's round trip (or, with fallbacks or for
// private use, its fallback), the arithmetic, or unmappable.
TEST_P(TableTest, AgreesWithItsSourceEverywhere) {
    const char *name = GetParam();
    SourceTable src = readSource(name);
    UConverter *cnv = openTable(name);
    ASSERT_NE(cnv, nullptr);
    Closer closer{cnv};
    const bool gb = strcmp(name, "GB18030") == 0;
    const bool siso = src.output == "siso";
    // The test reads the converter's internal table, so the byte walk covers what the loaded table
    // accepts and not only what the source lists. A mapping the source lacks is found this way.
    const UConverterMBCSTable *t = cnv->sharedData->mbcs;

    int32_t checked = 0;
    // The first argument is the key in the source, the second what is really converted; they
    // differ when double bytes need shifts around them. A failed ASSERT leaves only this lambda,
    // so the walk goes on with the next sequence.
    auto checkBytes = [&](const std::string &seq, const std::string &input) {
        std::u16string out;
        UErrorCode status = decode(cnv, input, &out);
        // The source comes before the arithmetic, so a four-byte sequence listed there is held to
        // the listed mapping.
        auto it = src.toU.find(seq);
        UChar32 arithmetic = gb ? gbRangeCodePoint(seq) : -1;
        ++checked;
        if (it != src.toU.end()) {
            ASSERT_TRUE(U_SUCCESS(status) && out == utf16(it->second))
                << name << " " << toHex(seq) << ": " << u_errorName(status);
        } else if (arithmetic >= 0) {
            ASSERT_TRUE(U_SUCCESS(status) && out == utf16({arithmetic})) << name << " " << toHex(seq);
        } else {
            // Which error it is depends on where the sequence breaks, so any of the three will do
            // here. Exact statuses are tested in IllegalSequencesAreCutBeforeAPossibleStart.
            ASSERT_TRUE(status == U_INVALID_CHAR_FOUND || status == U_ILLEGAL_CHAR_FOUND ||
                        status == U_TRUNCATED_CHAR_FOUND)
                << name << " " << toHex(seq) << " converts without a mapping: "
                << u_errorName(status);
        }
    };
    std::string prefix;
    forEachSequence(t, 0, prefix, [&](const std::string &seq) { checkBytes(seq, seq); });
    // State 1 is the double-byte state of the shift charsets. Each conversion starts afresh in
    // state 0, so the input needs SO (0E) in front to get there and SI (0F) to return.
    if (siso) {
        forEachSequence(t, 1, prefix, [&](const std::string &seq) {
            checkBytes(seq, "\x0e" + seq + "\x0f");
        });
    }
    // The reverse direction: a mapping in the source that the state table does not accept would be
    // missed by the walk above, but fails here.
    for (const auto &m : src.toU) {
        std::string input = siso && m.first.size() == 2 ? "\x0e" + m.first + "\x0f" : m.first;
        checkBytes(m.first, input);
    }
    EXPECT_GT(checked, 0);

    std::map<UChar32, std::string> roundTrip, fallback;
    for (const auto &m : src.fromU) {
        // Only single code points are collected for the scan below; longer sequences have their
        // own loop at the end of the test.
        if (m.first.size() == 1) roundTrip[m.first[0]] = m.second;
    }
    for (const auto &m : src.fallback) {
        if (m.first.size() == 1) fallback[m.first[0]] = m.second;
    }
    auto strip = [&](std::string s) {
        // Removes the shifts around an encoded double-byte character, as the source lists plain
        // bytes: 0E 40 40 0F becomes 40 40. Single-byte output has no shifts and passes through
        // unchanged.
        if (siso && s.size() >= 2 && s.front() == 0x0e && s.back() == 0x0f) {
            s = s.substr(1, s.size() - 2);
        }
        return s;
    };
    // Bit 0 of unicodeMask tells whether the table has supplementary code points. Without it the
    // scan stops at U+FFFF, except for GB 18030, whose ranges reach U+10FFFF by arithmetic.
    const UChar32 limit = (t->unicodeMask & 1) || gb ? 0x110000 : 0x10000;
    for (int useFallback = 0; useFallback <= 1; ++useFallback) {
        ucnv_setFallback(cnv, (UBool)useFallback);
        for (UChar32 c = 0; c < limit; ++c) {
            if (U16_IS_SURROGATE(c)) continue;
            // The fallback pass only needs the code points with fallbacks.
            if (useFallback && !fallback.count(c)) continue;
            std::string expected;
            auto r = roundTrip.find(c);
            auto f = fallback.find(c);
            // The order matters: a round trip beats a fallback, and the arithmetic comes last, for
            // code points that neither map decides.
            if (r != roundTrip.end()) {
                expected = r->second;
            } else if (f != fallback.end() && (useFallback || isPrivateUse(c))) {
                expected = f->second;
            } else if (gb) {
                expected = gbRangeBytes(c);
            }
            std::string out;
            UErrorCode status = encode(cnv, utf16({c}), &out);
            // Nothing expected means exactly U_INVALID_CHAR_FOUND: the code point is valid but has
            // no mapping.
            if (expected.empty()) {
                ASSERT_EQ(status, U_INVALID_CHAR_FOUND) << name << " U+" << std::hex << c;
            } else {
                ASSERT_TRUE(U_SUCCESS(status) && strip(out) == expected)
                    << name << " U+" << std::hex << c << " fallbacks " << useFallback << ": "
                    << toHex(out) << " " << u_errorName(status);
            }
        }
    }
    // Back to the setting the converter is opened with, so the sequences below are tested as round
    // trips that need no fallbacks.
    ucnv_setFallback(cnv, FALSE);
    // Sequences of several code points.
    for (const auto &m : src.fromU) {
        if (m.first.size() < 2) continue;
        std::string out;
        UErrorCode status = encode(cnv, utf16(m.first), &out);
        EXPECT_TRUE(U_SUCCESS(status) && out == m.second) << name << " " << toHex(m.second);
    }
}

INSTANTIATE_TEST_SUITE_P(DataSet, TableTest, ::testing::ValuesIn(kTables),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             std::string s = info.param;
                             for (char &c : s) {
                                 // Test names may hold only letters, digits and underscores, so
                                 // windows-1252-bestfit becomes windows_1252_bestfit. Two table
                                 // names must not become the same after this.
                                 if (!isalnum((unsigned char)c)) c = '_';
                             }
                             return s;
                         });

// The round trips as this library converts them: "bytes code point decoded
// encoded" lines (decoded/encoded "-" when the conversion fails).
std::string roundTripReport(UConverter *cnv, const SourceTable &src) {
    std::string report;
    for (const auto &m : src.fromU) {
        if (m.first.size() != 1) continue;
        // Only pairs known in both directions are reported, because each line compares a decoding
        // and an encoding.
        auto it = src.toU.find(m.second);
        if (it == src.toU.end()) continue;
        const std::string &bytes = m.second;
        std::string input = src.output == "siso" && bytes.size() == 2 ? "\x0e" + bytes + "\x0f" : bytes;
        std::u16string text;
        std::string out;
        UErrorCode s1 = decode(cnv, input, &text);
        UErrorCode s2 = encode(cnv, utf16(m.first), &out);
        // A double-byte character comes back as four bytes, SO, two bytes, SI; the middle two are
        // what the source and the other codec's line show.
        if (src.output == "siso" && out.size() == 4) out = out.substr(1, 2);
        char cp[16];
        snprintf(cp, sizeof(cp), "%X", (unsigned)m.first[0]);
        std::string decoded = "-";
        if (U_SUCCESS(s1)) {
            decoded.clear();
            // Goes by code points and not by units, so a surrogate pair prints as one number, as
            // Python's ord gives it. Several code points are joined with "+", for example BB8+BCD.
            for (size_t i = 0; i < text.size();) {
                UChar32 c;
                U16_NEXT(text.data(), i, text.size(), c);
                char buffer[16];
                snprintf(buffer, sizeof(buffer), "%s%X", decoded.empty() ? "" : "+", (unsigned)c);
                decoded += buffer;
            }
        }
        // One line is, for example, "80 20AC 20AC 80" for the euro sign in windows-1252. The hex
        // digits must be in upper case, because the Python script compares the fields as text.
        report += toHex(bytes) + " " + cp + " " + decoded + " " + (U_SUCCESS(s2) ? toHex(out) : "-") + "\n";
    }
    return report;
}

// Python's codec of the same charset converts every round trip as this
// library does, except the byte sequences the source lists.
TEST(TableCrossChecks, RoundTripsAgreeWithPython) {
    // The script takes the codec's name from the first line and the report from the rest. It
    // converts each pair itself and prints the byte sequence only where one of its two results
    // differs, so empty output means full agreement.
    std::string script =
        "import sys\n"
        "lines = open(sys.argv[1]).read().split('\\n')\n"
        "codec = lines[0]\n"
        "for line in lines[1:]:\n"
        "    if not line: continue\n"
        "    b, cp, dec, enc = line.split()\n"
        "    raw = bytes.fromhex(b)\n"
        "    try: d = '+'.join('%X' % ord(x) for x in raw.decode(codec))\n"
        "    except UnicodeDecodeError: d = '-'\n"
        "    try: e = chr(int(cp, 16)).encode(codec).hex().upper()\n"
        "    except UnicodeEncodeError: e = '-'\n"
        "    if d != dec or e != enc: print(b)\n";
    int compared = 0;
    for (const char *name : kTables) {
        SourceTable src = readSource(name);
        if (src.python.empty()) continue;
        UConverter *cnv = openTable(name);
        ASSERT_NE(cnv, nullptr);
        Closer closer{cnv};
        std::string output;
        if (!convtest::runPython3(script, src.python + "\n" + roundTripReport(cnv, src), &output)) {
            GTEST_SKIP() << "no Python 3";
        }
        std::set<std::string> differs;
        std::stringstream lines(output);
        std::string line;
        while (std::getline(lines, line)) {
            if (!line.empty()) differs.insert(line);
        }
        // The sets must be equal: a new difference fails, and so does a listed one that no longer
        // occurs, which keeps the notes in the sources current. Both sides are hex text, since the
        // source reader stores these notes undecoded.
        EXPECT_EQ(differs, src.pythonDiffers) << name << " against Python's " << src.python;
        ++compared;
    }
    // At least nine tables must have been compared, so that lost "#@python" lines cannot turn the
    // test into one that checks nothing.
    EXPECT_GT(compared, 8);
}

// glibc's iconv converts every round trip as this library does, except the
// byte sequences the source lists.
TEST(TableCrossChecks, RoundTripsAgreeWithIconv) {
    int compared = 0;
    for (const char *name : kTables) {
        SourceTable src = readSource(name);
        if (src.iconv.empty()) continue;
        convtest::IconvPair glibc(src.iconv);
        // A charset this glibc does not offer is passed over; the test is skipped only if none was
        // compared.
        if (!glibc.ok()) continue;
        UConverter *cnv = openTable(name);
        ASSERT_NE(cnv, nullptr);
        Closer closer{cnv};
        const bool siso = src.output == "siso";
        std::set<std::string> differs;
        for (const auto &m : src.fromU) {
            if (m.first.size() != 1 || !src.toU.count(m.second)) continue;
            std::string input = siso && m.second.size() == 2 ? "\x0e" + m.second + "\x0f" : m.second;
            // iconv's side is held as raw UTF-16 bytes, so our units are viewed as bytes for the
            // comparison, and two bytes are counted per unit.
            std::u16string ours, text = utf16(m.first);
            std::string ourBytes, theirs, theirBytes;
            bool okOurs = U_SUCCESS(decode(cnv, input, &ours));
            bool okTheirs = glibc.decode(input, &theirs);
            // Two failures count as agreement, and the output matters only when both succeed. The
            // encoding below follows the same rule and is compared whole, shifts included.
            bool same = okOurs == okTheirs &&
                        (!okOurs || theirs == std::string((const char *)ours.data(), ours.size() * 2));
            okOurs = U_SUCCESS(encode(cnv, text, &ourBytes));
            okTheirs = glibc.encode(std::string((const char *)text.data(), text.size() * 2), &theirBytes);
            same = same && okOurs == okTheirs && (!okOurs || ourBytes == theirBytes);
            if (!same) differs.insert(toHex(m.second));
        }
        EXPECT_EQ(differs, src.iconvDiffers) << name << " against iconv " << src.iconv;
        ++compared;
    }
    if (compared == 0) GTEST_SKIP() << "glibc iconv has none of the charsets";
}

TEST(TableRules, SiSoShiftsAndFlushedEnd) {
    SourceTable src = readSource("IBM939");
    UConverter *cnv = openTable("IBM939");
    ASSERT_NE(cnv, nullptr);
    Closer closer{cnv};
    // The expected bytes are put together from the source, so the test spells out only the shifts.
    // at() throws if the source lacks one of the characters.
    const std::string a = src.fromU.at({'a'}), b = src.fromU.at({'b'}), ideo = src.fromU.at({0x3000});
    std::string out;
    ASSERT_EQ(encode(cnv, u"a\u3000b", &out), U_ZERO_ERROR);
    // SO comes before the first double-byte character and SI before the next single-byte one.
    EXPECT_EQ(toHex(out), toHex(a + "\x0e" + ideo + "\x0f" + b));
    ASSERT_EQ(encode(cnv, u"a\u3000", &out), U_ZERO_ERROR);
    // Nothing follows the ideograph here, so the closing SI comes from the flush at the end of the
    // input.
    EXPECT_EQ(toHex(out), toHex(a + "\x0e" + ideo + "\x0f"));
    std::u16string text;
    // Two double-byte characters share one pair of shifts: the state has to last until SI and not
    // just for one character.
    ASSERT_EQ(decode(cnv, a + "\x0e" + ideo + ideo + "\x0f" + b, &text), U_ZERO_ERROR);
    EXPECT_TRUE(text == u"a\u3000\u3000b");
    // The same across buffer cuts, offsets included.
    convtest::FromUOutput whole = convtest::fromUnicode(cnv, u"a\u3000b\u3000", convtest::Split::kWhole, 1);
    // Both runs must start in the single-byte state, or the second could leave out its first SO.
    ucnv_resetFromUnicode(cnv);
    convtest::FromUOutput pieces = convtest::fromUnicode(cnv, u"a\u3000b\u3000", convtest::Split::kSingleUnit, 1);
    EXPECT_EQ(whole.text, pieces.text);
    convtest::detail::expectOffsetsAgree(whole, pieces, convtest::Split::kSingleUnit, "IBM939");
    EXPECT_EQ(toHex(whole.text), toHex(a + "\x0e" + ideo + "\x0f" + b + "\x0e" + ideo + "\x0f"));
}

TEST(TableRules, SwapLFNL) {
    for (const char *name : {"IBM037", "IBM1047"}) {
        UErrorCode status = U_ZERO_ERROR;
        // The option is part of the name, and the opened converter must report it there, so the
        // swapped and the plain table can be told apart.
        std::string swappedName = std::string(name) + ",swaplfnl";
        UConverter *plain = openTable(name);
        UConverter *swapped = openTable(swappedName.c_str());
        ASSERT_TRUE(plain && swapped);
        Closer c1{plain}, c2{swapped};
        EXPECT_EQ(std::string(ucnv_getName(swapped, &status)), swappedName);
        EXPECT_STREQ(ucnv_getName(plain, &status), name);
        std::u16string text;
        std::string bytes;
        // The plain tables read 15 as U+0085 and 25 as U+000A; the option exchanges the two, in
        // both directions, and the four conversions below check each way.
        ASSERT_EQ(decode(swapped, "\x15\x25", &text), U_ZERO_ERROR);
        EXPECT_TRUE(text == u"\u000a\u0085") << name;
        ASSERT_EQ(decode(plain, "\x15\x25", &text), U_ZERO_ERROR);
        EXPECT_TRUE(text == u"\u0085\u000a") << name;
        ASSERT_EQ(encode(swapped, u"\n\u0085", &bytes), U_ZERO_ERROR);
        EXPECT_EQ(bytes, "\x15\x25") << name;
        ASSERT_EQ(encode(plain, u"\n\u0085", &bytes), U_ZERO_ERROR);
        EXPECT_EQ(bytes, "\x25\x15") << name;
    }
    // Not an EBCDIC table: the option is dropped.
    UErrorCode status = U_ZERO_ERROR;
    UConverter *latin = openTable("windows-1252,swaplfnl");
    ASSERT_NE(latin, nullptr);
    Closer c3{latin};
    EXPECT_STREQ(ucnv_getName(latin, &status), "windows-1252");
    std::u16string text;
    // The dropped option must also leave the conversion alone: 0A is still a line feed.
    ASSERT_EQ(decode(latin, "\x0a", &text), U_ZERO_ERROR);
    EXPECT_TRUE(text == u"\n");
}

TEST(TableRules, GB18030Ranges) {
    UConverter *cnv = openTable("GB18030");
    ASSERT_NE(cnv, nullptr);
    Closer closer{cnv};
    struct Case {
        UChar32 c;
        const char *bytes;
    } cases[] = {{0x10000, "\x90\x30\x81\x30"}, {0x9fa6, "\x82\x35\x8f\x33"}};
    // One sample above the BMP and one inside it, with bytes written out by hand, so this test
    // does not lean on the arithmetic of gbBytes.
    for (const Case &c : cases) {
        std::string bytes;
        std::u16string text;
        ASSERT_EQ(encode(cnv, utf16({c.c}), &bytes), U_ZERO_ERROR);
        EXPECT_EQ(toHex(bytes), toHex(c.bytes)) << std::hex << c.c;
        ASSERT_EQ(decode(cnv, c.bytes, &text), U_ZERO_ERROR);
        EXPECT_TRUE(text == utf16({c.c})) << std::hex << c.c;
    }
    // The same bytes are unassigned without the option (a name without "18030").
    UErrorCode status = U_ZERO_ERROR;
    UDataMemory *item = udata_open(nullptr, "cnv", "GB18030", &status);
    ASSERT_TRUE(U_SUCCESS(status));
    ASSERT_GT(udata_getLength(item), 0);
    // A vector of 32-bit words gives the tables the alignment they need in memory. The size is
    // rounded up, which can add up to three zero bytes at the end.
    std::vector<uint32_t> copy((udata_getLength(item) + 3) / 4);
    memcpy(copy.data(), udata_getMemory(item), udata_getLength(item));
    udata_close(item);
    // Four bytes copy the terminating zero as well, so the name is just "GBX" whatever followed
    // it.
    memcpy((char *)copy.data() + 4, "GBX", 4);  // the static name: no option from it
    UConverter *plain = ucnv_MBCSOpenMemory((const uint8_t *)copy.data(), (int32_t)copy.size() * 4,
                                            nullptr, 0, &status);
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    // Declared after the copy and so destroyed before it: the converter is closed while its memory
    // still exists.
    Closer closer2{plain};
    ucnv_setToUCallBack(plain, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    std::u16string text;
    // Unassigned and not illegal: the state table still accepts the four bytes, but without the
    // arithmetic nothing maps them.
    EXPECT_EQ(decode(plain, "\x90\x30\x81\x30", &text), U_INVALID_CHAR_FOUND);
}

TEST(TableRules, FallbacksAndPrivateUse) {
    // A one-way mapping of an ordinary code point is used only with fallbacks.
    SourceTable src = readSource("Windows-31J");
    UConverter *cnv = openTable("Windows-31J");
    ASSERT_NE(cnv, nullptr);
    Closer closer{cnv};
    ASSERT_FALSE(src.fallback.empty());
    // The map is sorted, so this is the entry with the lowest code point. It has to lie outside
    // private use, or the conversion below would succeed without fallbacks.
    const auto &m = *src.fallback.begin();
    std::string out;
    EXPECT_EQ(encode(cnv, utf16(m.first), &out), U_INVALID_CHAR_FOUND);
    ucnv_setFallback(cnv, TRUE);
    ASSERT_EQ(encode(cnv, utf16(m.first), &out), U_ZERO_ERROR);
    EXPECT_EQ(out, m.second);
    // The best-fit extension table over windows-1252: its one-way mappings
    // come from the extension, the base's round trips from the base.
    UConverter *bestfit = openTable("windows-1252-bestfit");
    ASSERT_NE(bestfit, nullptr);
    Closer closer2{bestfit};
    SourceTable fits = readSource("windows-1252-bestfit");
    ASSERT_FALSE(fits.fallback.empty());
    const auto &fit = *fits.fallback.begin();
    EXPECT_EQ(encode(bestfit, utf16(fit.first), &out), U_INVALID_CHAR_FOUND);
    ucnv_setFallback(bestfit, TRUE);
    ASSERT_EQ(encode(bestfit, utf16(fit.first), &out), U_ZERO_ERROR);
    EXPECT_EQ(out, fit.second);
    // The euro sign still converts with fallbacks on, and gives the byte 80 of windows-1252.
    ASSERT_EQ(encode(bestfit, u"\u20ac", &out), U_ZERO_ERROR);
    EXPECT_EQ(out, "\x80");
    std::u16string text;
    ASSERT_EQ(decode(bestfit, "\x80\x41", &text), U_ZERO_ERROR);
    EXPECT_TRUE(text == u"\u20acA");
    // Asking only whether it loads checks its base as well, and keeps nothing.
    UConverterLoadRequest test = UCNV_LOAD_REQUEST_INITIALIZER;
    test.nestedLoads = 1;
    test.onlyTestIsLoadable = TRUE;
    test.name = "windows-1252-bestfit";
    UErrorCode status = U_ZERO_ERROR;
    // A null result is not a failure for such a request: the answer is the status alone.
    EXPECT_EQ(ucnv_MBCSLoadItem(nullptr, "windows-1252-bestfit", &test, &status), nullptr);
    EXPECT_EQ(status, U_ZERO_ERROR);
}

TEST(TableRules, IllegalSequencesAreCutBeforeAPossibleStart) {
    struct Case {
        const char *table;
        std::string input;
        UErrorCode status;
        std::string invalid;
    } cases[] = {
        {"EUC-KR", "\xa1\x41", U_ILLEGAL_CHAR_FOUND, "\xa1"},      // 41 starts a character
        {"EUC-KR", "\xa1\xa1", U_ZERO_ERROR, ""},
        {"GB18030", "\x80", U_ILLEGAL_CHAR_FOUND, "\x80"},          // not a lead byte
        {"GB18030", "\x81\x30\x41", U_ILLEGAL_CHAR_FOUND, "\x81"},  // 30 is a digit
        {"Windows-31J", "\x85\x41", U_INVALID_CHAR_FOUND, "\x85\x41"},  // unassigned
    };
    // Each case gives the status and the bytes the converter must report as bad. A byte left out
    // of that report is not lost but is read again as the start of the next character.
    for (const Case &c : cases) {
        UConverter *cnv = openTable(c.table);
        ASSERT_NE(cnv, nullptr);
        Closer closer{cnv};
        std::u16string out;
        EXPECT_EQ(decode(cnv, c.input, &out), c.status) << c.table << " " << toHex(c.input);
        if (c.status != U_ZERO_ERROR) {
            char bytes[8];
            // The length goes in as the capacity of the buffer and comes out as the number of
            // bytes written.
            int8_t length = sizeof(bytes);
            UErrorCode status = U_ZERO_ERROR;
            ucnv_getInvalidChars(cnv, bytes, &length, &status);
            EXPECT_EQ(toHex(std::string(bytes, length)), toHex(c.invalid)) << c.table;
        }
    }
    // With the substitution callback the byte after the cut converts.
    UErrorCode status = U_ZERO_ERROR;
    // Opened without openTable to keep the default callbacks: the lead byte is replaced and the
    // conversion continues.
    UConverter *cnv = ucnv_MBCSOpenItem(nullptr, "EUC-KR", &status);
    ASSERT_TRUE(U_SUCCESS(status));
    Closer closer{cnv};
    UChar out[8];
    int32_t n = ucnv_toUChars(cnv, out, 8, "\xa1\x41", 2, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    // Two units: the substitute for A1 alone and then the letter. If the pair were consumed
    // together, the A would be lost.
    ASSERT_EQ(n, 2);
    EXPECT_EQ(out[1], u'A');
    // Lead bytes.
    UConverter *sjis = openTable("Windows-31J");
    ASSERT_NE(sjis, nullptr);
    Closer closer2{sjis};
    UBool starters[256];
    ucnv_getStarters(sjis, starters, &status);
    // 81 and E0 begin two-byte characters; 41 is ASCII and A1 a half-width katakana, single bytes
    // both.
    EXPECT_TRUE(starters[0x81] && starters[0xe0] && !starters[0x41] && !starters[0xa1]);
}

// TSCII maps many bytes to sequences of code points and back: the longest
// match wins in both directions, partial matches wait for more input, and
// every way of cutting the buffers gives the same result.
TEST(TableExtensions, LongestMatchesAcrossEveryBufferCut) {
    SourceTable src = readSource("TSCII");
    std::u16string text;
    std::string bytes;
    // All round trips are strung together in the order of the map. The text must encode to the
    // bytes in the same order, which also shows that neighbouring entries do not merge into a
    // longer match.
    for (const auto &m : src.fromU) {
        text += utf16(m.first);
        bytes += m.second;
    }
    // For decoding, the one-way sequences of the source are included as well; they have no
    // counterpart in the text, so expectedBytes below leaves them out.
    for (const auto &m : src.toU) {
        bytes += m.first;
    }
    UConverter *cnv = openTable("TSCII");
    ASSERT_NE(cnv, nullptr);
    Closer closer{cnv};
    std::string expectedBytes;
    for (const auto &m : src.fromU) expectedBytes += m.second;
    // The uncut run is the reference for status, output and offsets of the cut runs below.
    convtest::FromUOutput wholeFrom = convtest::fromUnicode(cnv, text, convtest::Split::kWhole, 1);
    EXPECT_EQ(wholeFrom.status, U_ZERO_ERROR);
    EXPECT_EQ(toHex(wholeFrom.text), toHex(expectedBytes));
    convtest::ToUOutput wholeTo = convtest::toUnicode(cnv, bytes, convtest::Split::kWhole, 1);
    EXPECT_EQ(wholeTo.status, U_ZERO_ERROR);
    const convtest::Split splits[] = {convtest::Split::kRandomInput, convtest::Split::kRandom,
                                      convtest::Split::kSingleUnit};
    for (convtest::Split split : splits) {
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            // Partial matches and shift states live in the converter, so each run has to begin
            // with a reset.
            ucnv_reset(cnv);
            convtest::FromUOutput from = convtest::fromUnicode(cnv, text, split, seed);
            EXPECT_EQ(from.status, wholeFrom.status) << convtest::splitName(split);
            EXPECT_EQ(toHex(from.text), toHex(wholeFrom.text)) << convtest::splitName(split);
            convtest::detail::expectOffsetsAgree(wholeFrom, from, split, convtest::splitName(split));
            ucnv_reset(cnv);
            convtest::ToUOutput to = convtest::toUnicode(cnv, bytes, split, seed);
            EXPECT_EQ(to.status, wholeTo.status) << convtest::splitName(split);
            EXPECT_TRUE(to.text == wholeTo.text) << convtest::splitName(split);
            convtest::detail::expectOffsetsAgree(wholeTo, to, split, convtest::splitName(split));
        }
    }

    // U+0BB8 alone at the end of an unflushed buffer waits; the rest of the
    // sequence then selects the longer mapping.
    ucnv_reset(cnv);
    char target[16];
    char *t = target;
    const UChar first[] = {0x0bb8};
    const UChar rest[] = {0x0bcd, 0x0bb0, 0x0bc0};
    const UChar *s = first;
    UErrorCode status = U_ZERO_ERROR;
    // With flush FALSE the converter must take the unit in and remember it: the second call gets
    // only the other three units, from another array.
    ucnv_fromUnicode(cnv, &t, target + 16, &s, first + 1, nullptr, FALSE, &status);
    EXPECT_EQ(t, target) << "wrote before the sequence was complete";
    s = rest;
    ucnv_fromUnicode(cnv, &t, target + 16, &s, rest + 3, nullptr, TRUE, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    EXPECT_EQ(toHex(std::string(target, t)), toHex(src.fromU.at({0xbb8, 0xbcd, 0xbb0, 0xbc0})));

    // A byte sequence that begins a longer one but does not continue it: the
    // shorter mapping, then the other bytes again.
    ucnv_reset(cnv);
    std::u16string out;
    const std::string lead = "\xa6\xb8";
    // The test rests on both sequences being mapped, so a change of the source that removes one is
    // caught here and does not weaken the check silently.
    ASSERT_TRUE(src.toU.count(lead) && src.toU.count("\xa6\xb8\xa1"));
    ASSERT_EQ(decode(cnv, lead + "A", &out), U_ZERO_ERROR);
    EXPECT_TRUE(out == utf16(src.toU.at(lead)) + u"A");
}

// UTF-8 into a table charset through ucnv_convertEx (the direct path for
// single- and double-byte tables) gives what UTF-8 to UTF-16 and then UTF-16
// to the charset give, unmappable and malformed input included, in whole
// buffers and in pieces.
TEST(TableRules, ConvertFromUTF8AgreesWithThePivot) {
    for (const char *name : {"windows-1252", "Windows-31J", "EUC-KR", "TSCII",
                             "windows-1252-bestfit", "IBM939", "GB18030"}) {
        SourceTable src = readSource(name);
        std::u16string text;
        int i = 0;
        for (const auto &m : src.fromU) {
            // Takes one round trip in seven to keep the text short, with an ASCII letter after
            // each, so that characters of different lengths alternate.
            if (i++ % 7 == 0) text += utf16(m.first) + u"a";
        }
        // Adds characters that several of these charsets do not have, among them one above the
        // BMP.
        text += u"\u4e00\U0001F600\u00e9x";
        UErrorCode status = U_ZERO_ERROR;
        UConverter *utf8 = ucnv_open("UTF-8", &status);
        std::string bytes(text.size() * 4 + 16, 0);
        bytes.resize(ucnv_fromUChars(utf8, &bytes[0], (int32_t)bytes.size(), text.data(),
                                     (int32_t)text.size(), &status));
        // Malformed input in the middle: a lead byte followed by an ordinary character, an encoded
        // surrogate, and a four-byte character cut after two bytes. The position counts bytes, so
        // it may also split a character of the text.
        bytes.insert(bytes.size() / 2, "\xc3\x28\xed\xa0\x80\xf0\x9f");
        ASSERT_TRUE(U_SUCCESS(status));
        UConverter *table = ucnv_MBCSOpenItem(nullptr, name, &status);
        ASSERT_TRUE(U_SUCCESS(status)) << name;
        // Through UTF-16.
        std::vector<UChar> units(bytes.size() + 1);
        int32_t n = ucnv_toUChars(utf8, units.data(), (int32_t)units.size(), bytes.data(),
                                  (int32_t)bytes.size(), &status);
        std::string expected(n * 4 + 16, 0);
        expected.resize(ucnv_fromUChars(table, &expected[0], (int32_t)expected.size(), units.data(),
                                        n, &status));
        ASSERT_TRUE(U_SUCCESS(status)) << name;
        // Whole, then in pieces of input and output with a small pivot.
        for (int pieces = 0; pieces <= 1; ++pieces) {
            std::mt19937 random(11);
            std::string out;
            char buffer[4096];
            UChar pivot[40];
            // These two pointers mark the units already in the pivot but not yet converted. They
            // must keep their values from call to call, as the converters leave characters there
            // when the output is full.
            UChar *pivotSource = pivot, *pivotTarget = pivot;
            const char *s = bytes.data(), *end = bytes.data() + bytes.size();
            bool reset = true;
            status = U_ZERO_ERROR;
            for (;;) {
                // Pieces of 0 to 8 bytes cut through UTF-8 characters, and an empty piece must do
                // no harm.
                const char *chunkEnd = pieces ? std::min(end, s + random() % 9) : end;
                bool flush = chunkEnd == end;
                char *t = buffer;
                // Room for only 1 to 8 bytes, so characters of several bytes often do not fit and
                // must wait in the converter for the next call.
                const char *tLimit = buffer + (pieces ? 1 + random() % 8 : sizeof(buffer));
                ucnv_convertEx(table, utf8, &t, tLimit, &s, chunkEnd, pivot, &pivotSource,
                               &pivotTarget, pivot + 40, reset, flush, &status);
                // Only the first call may reset; a later one would drop half-read characters and
                // what is left in the pivot.
                reset = false;
                out.append(buffer, t);
                // A full target is normal here: the bytes are collected, the status is cleared and
                // the loop continues from wherever s now stands.
                if (status == U_BUFFER_OVERFLOW_ERROR) {
                    status = U_ZERO_ERROR;
                    continue;
                }
                ASSERT_TRUE(U_SUCCESS(status)) << name << ": " << u_errorName(status);
                // Finished only after a call that flushed without overflow, otherwise output still
                // held in the converter would be missing.
                if (flush && s == end) break;
            }
            EXPECT_EQ(toHex(out), toHex(expected)) << name << (pieces ? " in pieces" : "");
        }
        ucnv_close(table);
        ucnv_close(utf8);
    }
}

// Long text converted without offsets (the fast loops) and with them (the
// general loop) gives the same output, whole and in random pieces: mapped
// sequences of every length mixed with stray bytes, and mapped code points
// mixed with unmapped ones and lone surrogates, under the substitution
// callbacks.
TEST(TableRules, FastLoopsAgreeWithTheGeneralLoop) {
    for (const char *name : {"windows-1252", "Windows-31J", "EUC-JP", "GBK", "GB18030", "Big5",
                             "EUC-KR", "IBM939", "windows-1252-bestfit"}) {
        SourceTable src = readSource(name);
        std::vector<std::string> sequences;
        for (const auto &m : src.toU) sequences.push_back(m.first);
        std::vector<std::u16string> texts;
        for (const auto &m : src.fromU) texts.push_back(utf16(m.first));
        for (const auto &m : src.fallback) texts.push_back(utf16(m.first));
        std::mt19937 random(5);
        std::string bytes;
        std::u16string text;
        for (int i = 0; i < 6000; ++i) {
            if (i % 50 == 0) {
                // Runs of ASCII, which some loops take many units at a time.
                bytes += "Runs of plain ASCII text, 0123456789. ";
                text += u"Runs of plain ASCII text, 0123456789. ";
            }
            uint32_t pick = random() % 100;
            // 92 of 100 picks are mapped sequences and the rest random bytes. A stray lead byte
            // can swallow or cut what follows, which both loops must treat alike.
            bytes += pick < 92 ? sequences[random() % sequences.size()]
                               : std::string(1, (char)(random() % 256));
            // 92 of 100 are mapped, 4 are random units from U+0100 to U+FFFF and 4 are surrogates,
            // D800 to DFFF, which may by chance form a pair.
            text += pick < 92  ? texts[random() % texts.size()]
                    : pick < 96 ? std::u16string(1, (char16_t)(0x100 + random() % 0xff00))
                                : std::u16string(1, (char16_t)(0xd800 + random() % 0x800));
        }
        UErrorCode status = U_ZERO_ERROR;
        UConverter *cnv = ucnv_MBCSOpenItem(nullptr, name, &status);
        ASSERT_TRUE(U_SUCCESS(status)) << name;
        Closer closer{cnv};
        std::u16string firstDecoded;
        std::string firstEncoded;
        // The order counts: whole input with offsets comes first and is the reference for the
        // three other runs.
        for (convtest::Split split : {convtest::Split::kWhole, convtest::Split::kRandom}) {
            for (bool withOffsets : {true, false}) {
                SCOPED_TRACE(std::string(name) + (withOffsets ? " with offsets, " : ", ") +
                             convtest::splitName(split));
                // The same seed for each run, so that a failure can be repeated.
                std::mt19937 cuts(9);
                std::u16string decoded;
                std::string encoded;
                const char *s = bytes.data(), *sEnd = s + bytes.size();
                const UChar *u = (const UChar *)text.data(), *uEnd = u + text.size();
                std::vector<int32_t> offsets(bytes.size() + text.size() + 64);
                ucnv_reset(cnv);
                while (s < sEnd || u < uEnd) {
                    // The uncut piece is the sum of both lengths, which covers either input;
                    // otherwise pieces are 1 to 300 units.
                    size_t piece = split == convtest::Split::kWhole ? bytes.size() + text.size()
                                                                    : 1 + cuts() % 300;
                    const char *sLimit = (size_t)(sEnd - s) > piece ? s + piece : sEnd;
                    const UChar *uLimit = (size_t)(uEnd - u) > piece ? u + piece : uEnd;
                    do {
                        UChar buffer[512];
                        UChar *t = buffer;
                        status = U_ZERO_ERROR;
                        // The room varies from 1 to 512 units even when the input is whole, so the
                        // loops also have to stop at output limits. After an overflow the call is
                        // repeated with the same input limit until the piece is used up.
                        ucnv_toUnicode(cnv, &t, buffer + 1 + cuts() % 512, &s, sLimit,
                                       withOffsets ? offsets.data() : nullptr, sLimit == sEnd,
                                       &status);
                        decoded.append((const char16_t *)buffer, t - buffer);
                    } while (status == U_BUFFER_OVERFLOW_ERROR);
                    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
                    do {
                        char buffer[512];
                        char *t = buffer;
                        status = U_ZERO_ERROR;
                        ucnv_fromUnicode(cnv, &t, buffer + 1 + cuts() % 512, &u, uLimit,
                                         withOffsets ? offsets.data() : nullptr, uLimit == uEnd,
                                         &status);
                        encoded.append(buffer, t - buffer);
                    } while (status == U_BUFFER_OVERFLOW_ERROR);
                    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
                }
                if (split == convtest::Split::kWhole && withOffsets) {
                    firstDecoded = decoded;
                    firstEncoded = encoded;
                    // Guards the reference itself: comparing short or empty outputs would prove
                    // little.
                    EXPECT_GT(decoded.size(), 5000u);
                    continue;
                }
                // Finds the first unit that differs, since printing texts of this length would not
                // help.
                size_t at = 0;
                while (at < decoded.size() && at < firstDecoded.size() &&
                       decoded[at] == firstDecoded[at]) {
                    ++at;
                }
                EXPECT_TRUE(decoded == firstDecoded) << "the text differs from unit " << at;
                EXPECT_EQ(toHex(encoded), toHex(firstEncoded));
            }
        }
    }
}

// ucnv_getNextUChar, one call per character with the stop callbacks: each
// step is the code point returned or the error reported (then the next
// call goes on after the reported bytes).
TEST(TableEntryPoints, NextCharacterInEveryForm) {
    constexpr UChar32 kError = -1;
    struct Step {
        UChar32 c;
        UErrorCode status;
    };
    struct Case {
        const char *table, *what;
        std::string bytes;
        std::vector<Step> steps;
    };
    // Expected code points come from the source, so the cases need only the bytes. It returns the
    // first code point of a mapping, which is enough for the single ones used here.
    auto cp = [](const char *table, const char *hex) {
        return readSource(table).toU.at(convtest::fromHex(hex)).at(0);
    };
    const UErrorCode ok = U_ZERO_ERROR;
    // The steps list what each call must yield. A byte that maps to four code points, as 82 in
    // TSCII, takes four steps, so the converter has to keep the remaining ones between calls.
    const Case cases[] = {
        {"windows-1252", "single bytes", "A\x80", {{'A', ok}, {0x20ac, ok}}},
        {"TSCII", "unassigned single byte, then a byte of four code points",
         "\xad\x82",
         {{kError, U_INVALID_CHAR_FOUND}, {0x0bb8, ok}, {0x0bcd, ok}, {0x0bb0, ok}, {0x0bc0, ok}}},
        {"Windows-31J", "one and two bytes", "a\x82\xa0", {{'a', ok}, {cp("Windows-31J", "82A0"), ok}}},
        {"Windows-31J", "a lead byte before a single byte is cut before it", "\x81 ",
         {{kError, U_ILLEGAL_CHAR_FOUND}, {' ', ok}}},
        {"Windows-31J", "a lead byte at the end", "\x82", {{kError, U_TRUNCATED_CHAR_FOUND}}},
        {"EUC-JP", "three bytes", "\x8f\xb0\xa1\x8e\xb1",
         {{cp("EUC-JP", "8FB0A1"), ok}, {cp("EUC-JP", "8EB1"), ok}}},
        {"EUC-KR", "two bytes of a table without fromUnicode results", "\xb0\xa1",
         {{cp("EUC-KR", "B0A1"), ok}}},
        {"GB18030", "four bytes of the table and of the ranges",
         "\x81\x30\x81\x30" + gbRangeBytes(0x10000) + gbRangeBytes(0x9fa6),
         {{cp("GB18030", "81308130"), ok}, {0x10000, ok}, {0x9fa6, ok}}},
        {"GB18030", "three of four bytes at the end", "\x81\x30\x81",
         {{kError, U_TRUNCATED_CHAR_FOUND}}},
        {"IBM939", "shifts between single and double bytes", "\x81\x0e\x40\x40\x0f\x81",
         {{cp("IBM939", "81"), ok}, {0x3000, ok}, {cp("IBM939", "81"), ok}}},
        {"windows-1252", "no input", "", {{kError, U_INDEX_OUTOFBOUNDS_ERROR}}},
    };
    for (const Case &c : cases) {
        UConverter *cnv = openTable(c.table);
        ASSERT_NE(cnv, nullptr);
        Closer closer{cnv};
        const char *s = c.bytes.data(), *end = s + c.bytes.size();
        // The table's own slot answers the first step (unassigned input goes
        // to the general loop).
        UConverterToUArgs args = {sizeof(UConverterToUArgs), TRUE, cnv, s, end,
                                  nullptr, nullptr, nullptr};
        UErrorCode slotStatus = U_ZERO_ERROR;
        UChar32 first = cnv->sharedData->impl->getNextUChar(&args, &slotStatus);
        // Three outcomes of the direct call: the code point, the marker that sends unassigned
        // input to the general loop, or the error itself in slotStatus.
        if (c.steps[0].c != kError) {
            EXPECT_EQ(first, c.steps[0].c) << c.table << ", " << c.what << ": the slot";
        } else if (c.steps[0].status == U_INVALID_CHAR_FOUND) {
            EXPECT_EQ(first, UCNV_GET_NEXT_UCHAR_USE_TO_U) << c.table << ", " << c.what;
        } else {
            EXPECT_EQ(slotStatus, c.steps[0].status) << c.table << ", " << c.what << ": the slot";
        }
        // The direct call may have left state in the converter. The pointer s has not moved,
        // because args holds its own copy, so the steps start from the first byte again.
        ucnv_reset(cnv);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            UErrorCode status = U_ZERO_ERROR;
            // The call moves s past what it used up, including the bytes of an error, so the next
            // step needs no adjustment.
            UChar32 got = ucnv_getNextUChar(cnv, &s, end, &status);
            EXPECT_EQ(status, c.steps[i].status) << c.table << ", " << c.what << ": step " << i;
            if (c.steps[i].c != kError) {
                EXPECT_EQ(got, c.steps[i].c) << c.table << ", " << c.what << ": step " << i;
            }
        }
        UErrorCode status = U_ZERO_ERROR;
        // Once the steps are done the input must be used up, which a further call reports as an
        // index out of bounds.
        ucnv_getNextUChar(cnv, &s, end, &status);
        EXPECT_EQ(status, U_INDEX_OUTOFBOUNDS_ERROR) << c.table << ", " << c.what << ": at the end";
    }
}

// Character by character, ucnv_getNextUChar gives what toUnicode gives, with
// the substitution callbacks, on mapped sequences mixed with stray bytes.
TEST(TableEntryPoints, NextCharacterAgreesWithToUnicode) {
    for (const char *name : kTables) {
        SourceTable src = readSource(name);
        std::vector<std::string> sequences;
        for (const auto &m : src.toU) sequences.push_back(m.first);
        std::mt19937 random(3);
        std::string bytes;
        for (int i = 0; i < 400; ++i) {
            bytes += random() % 100 < 90 ? sequences[random() % sequences.size()]
                                         : std::string(1, (char)(random() % 256));
        }
        UErrorCode status = U_ZERO_ERROR;
        UConverter *cnv = ucnv_MBCSOpenItem(nullptr, name, &status);
        ASSERT_TRUE(U_SUCCESS(status)) << name;
        Closer closer{cnv};
        std::vector<UChar> units(bytes.size() * 4 + 8);
        // This result is the reference: the conversion in one piece, with substitutes for the
        // stray bytes.
        int32_t n = ucnv_toUChars(cnv, units.data(), (int32_t)units.size(), bytes.data(),
                                  (int32_t)bytes.size(), &status);
        ASSERT_TRUE(U_SUCCESS(status)) << name;
        std::u16string expected((const char16_t *)units.data(), n), got;
        const char *s = bytes.data(), *end = s + bytes.size();
        for (;;) {
            status = U_ZERO_ERROR;
            UChar32 c = ucnv_getNextUChar(cnv, &s, end, &status);
            // The end of the input is reported as this status and not as a special code point, so
            // it is tested before other failures.
            if (status == U_INDEX_OUTOFBOUNDS_ERROR) break;
            ASSERT_TRUE(U_SUCCESS(status)) << name << ": " << u_errorName(status);
            // Code points above U+FFFF become two units here, to match the UTF-16 reference.
            got += utf16({c});
        }
        EXPECT_TRUE(got == expected) << name;
    }
}

// The entry points other charsets use: types, lead bytes, one character
// either way (with the extension table's simple matches).
TEST(TableEntryPoints, TypesLeadBytesAndSingleCharacters) {
    struct Kind {
        const char *table;
        UConverterKind type;
    } kinds[] = {{"windows-1252", UCNV_SBCS}, {"Windows-31J", UCNV_MBCS},
                 {"IBM939", UCNV_EBCDIC_STATEFUL}, {"EUC-JP", UCNV_MBCS}};
    for (const Kind &k : kinds) {
        UConverter *cnv = openTable(k.table);
        ASSERT_NE(cnv, nullptr);
        Closer closer{cnv};
        EXPECT_EQ(ucnv_MBCSGetType(cnv), k.type) << k.table;
    }
    UConverter *sjis = openTable("Windows-31J");
    UConverter *gb = openTable("GB18030");
    UConverter *tscii = openTable("TSCII");
    ASSERT_TRUE(sjis && gb && tscii);
    Closer c1{sjis}, c2{gb}, c3{tscii};
    const UConverterShared *shared = sjis->sharedData;
    EXPECT_TRUE(ucnv_MBCSIsLeadByte(shared, (char)0x81));
    EXPECT_FALSE(ucnv_MBCSIsLeadByte(shared, 'A'));
    // Expects exactly one character: 0xfffe stands for unassigned, and 0xffff for bytes that are
    // incomplete or more than one character.
    EXPECT_EQ(ucnv_MBCSSimpleGetNextUChar(shared, "\x82\x9f", 2, FALSE), 0x3041);
    EXPECT_EQ(ucnv_MBCSSimpleGetNextUChar(shared, "A", 1, FALSE), 0x41);
    EXPECT_EQ(ucnv_MBCSSimpleGetNextUChar(shared, "\x85\x41", 2, FALSE), 0xfffe);  // unassigned
    EXPECT_EQ(ucnv_MBCSSimpleGetNextUChar(shared, "\x82", 1, FALSE), 0xffff);      // incomplete
    EXPECT_EQ(ucnv_MBCSSimpleGetNextUChar(shared, "\x82\x9f\x41", 3, FALSE), 0xffff);  // two
    uint32_t value = 0;
    // Returns the number of bytes and packs them into the value with the first byte highest, so 82
    // 9F is 0x829f. No mapping gives 0, and a four-byte table, which this function does not
    // handle, gives -1.
    EXPECT_EQ(ucnv_MBCSFromUChar32(shared, 0x3041, &value, FALSE), 2);
    EXPECT_EQ(value, 0x829fu);
    EXPECT_EQ(ucnv_MBCSFromUChar32(shared, 0x41, &value, FALSE), 1);
    EXPECT_EQ(ucnv_MBCSFromUChar32(shared, 0x4e02, &value, FALSE), 0);  // not in the table
    EXPECT_EQ(ucnv_MBCSFromUChar32(gb->sharedData, 0x4e00, &value, FALSE), -1);  // four-byte type
    // Every output type: the bytes of the source, most significant first.
    for (const char *name : {"GB18030", "EUC-JP", "IBM939", "Windows-31J"}) {
        SourceTable table = readSource(name);
        UConverter *cnv = openTable(name);
        ASSERT_NE(cnv, nullptr);
        Closer closer{cnv};
        int checked = 0;
        for (const auto &m : table.fromU) {
            // Every 97th single code point is tested. The size is tested first, so longer
            // sequences do not advance the counter.
            if (m.first.size() != 1 || checked++ % 97 != 0) continue;
            int32_t length = ucnv_MBCSFromUChar32AllTypes(cnv->sharedData, m.first[0], &value, FALSE);
            std::string bytes;
            // Unpacks from the top: length 2 and value 0x829f give 82 and then 9F. No shifts are
            // in the value, even for IBM939, so it compares with the source directly.
            for (int32_t i = length - 1; i >= 0; --i) bytes += (char)(value >> (8 * i));
            EXPECT_EQ(toHex(bytes), toHex(m.second)) << name << " U+" << std::hex << m.first[0];
        }
    }
    // The ranges are arithmetic and not part of the table, so U+10000 counts as unmapped here
    // although the converter can encode it.
    EXPECT_EQ(ucnv_MBCSFromUChar32AllTypes(gb->sharedData, 0x10000, &value, FALSE), 0);  // a range
    // U+0BB8 is mapped only by TSCII's extension table (it begins longer sequences).
    SourceTable src = readSource("TSCII");
    EXPECT_EQ(ucnv_MBCSFromUChar32(tscii->sharedData, 0xbb8, &value, FALSE), 1);
    EXPECT_EQ(std::string(1, (char)value), src.fromU.at({0xbb8}));
}

TEST(TableSets, RoundTripSetsFollowTheSource) {
    for (const char *name : {"windows-1252", "EUC-KR", "TSCII", "IBM939"}) {
        SourceTable src = readSource(name);
        UConverter *cnv = openTable(name);
        ASSERT_NE(cnv, nullptr);
        Closer closer{cnv};
        // A start above the end gives an empty set.
        USet *set = uset_open(1, 0);
        UErrorCode status = U_ZERO_ERROR;
        ucnv_getUnicodeSet(cnv, set, UCNV_ROUNDTRIP_SET, &status);
        ASSERT_TRUE(U_SUCCESS(status));
        int32_t expected = 0;
        for (const auto &m : src.fromU) {
            std::u16string s = utf16(m.first);
            // Sequences of several code points are in the set as strings, so they need the string
            // lookup.
            EXPECT_TRUE(m.first.size() == 1 ? uset_contains(set, m.first[0])
                                            : uset_containsString(set, s.data(), (int32_t)s.size()))
                << name << " " << toHex(m.second);
            ++expected;
        }
        // The size counts strings as well as code points. With the lookups above, equal counts
        // mean that the set has nothing beyond the source.
        EXPECT_EQ(uset_size(set), expected) << name;
        uset_close(set);
    }
}

}  // namespace
