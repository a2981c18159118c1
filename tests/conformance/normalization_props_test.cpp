// The normalization-backed character properties against the UCD 6.0.0 derived
// files, for every code point: quick checks, Full_Composition_Exclusion,
// NFKC_Casefold, FC_NFKC_Closure, Changes_When_NFKC_Casefolded and the
// canonical combining class.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "normalization/normprops.h"
#include "vok/normalizer2.h"
#include "vok/unorm.h"

// Expands the range-based UCD files into values per code point and compares the library with them
// over the whole code space. derived loads one file for the tests that start with REQUIRE_DERIVED,
// while the combining class test reads its own. A file that cannot be opened leads to a skip. Each
// test counts its mismatches, prints only the first few and finally requires the count to be zero.
U_NAMESPACE_USE

namespace {

const std::string kUcd = std::string(VOK_PUBLISHED_DATA_DIR) + "/unicode/ucd-6.0.0/";

std::string trim(const std::string &s) {
    size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// Calls visit(first, last, fields after the code point field) for each data line.
template <typename Visit>
bool readUcd(const std::string &file, Visit visit) {
    std::ifstream in(kUcd + file);
    // False means only that the file could not be opened; callers use it to decide on a skip.
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        if (trim(line).empty()) continue;
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string f; std::getline(split, f, ';');) fields.push_back(trim(f));
        // Splits "0300..0314" into its two ends. For a single code point dots is npos, so substr
        // takes the whole field and last equals first.
        size_t dots = fields[0].find("..");
        UChar32 first = (UChar32)std::stoul(fields[0].substr(0, dots), nullptr, 16);
        UChar32 last = dots == std::string::npos ? first : (UChar32)std::stoul(fields[0].substr(dots + 2), nullptr, 16);
        // The vector still has the code point field at index 0, so visitors find the property at
        // index 1 and its value at index 2.
        visit(first, last, fields);
    }
    return true;
}

// Reads code points separated by white space. Empty text gives an empty string, which is how a
// mapping to nothing is represented.
UnicodeString fromHex(const std::string &text) {
    UnicodeString s;
    std::istringstream in(text);
    for (std::string h; in >> h;) s.append((UChar32)std::stoul(h, nullptr, 16));
    return s;
}

struct DerivedProps {
    // The numbers are those of UNormalizationCheckResult, which lets the quick check test compare
    // them without translation.
    std::map<std::string, std::vector<uint8_t>> qc;  // property -> per code point: 0 N, 1 Y, 2 M
    std::vector<bool> fce, cwkcf;
    // A code point without an entry has the default, which each test supplies itself.
    std::map<UChar32, UnicodeString> nfkcCf, fcNfkc;
    bool loaded = false;
};

const DerivedProps &derived() {
    static DerivedProps d;
    // Kept apart from loaded so that a missing file is tried once and not on every call.
    static bool tried = false;
    if (tried) return d;
    tried = true;
    // The file lists only the code points whose quick check value is not Yes, so Yes is filled in
    // beforehand.
    for (const char *p : {"NFD_QC", "NFKD_QC", "NFC_QC", "NFKC_QC"}) d.qc[p].assign(0x110000, 1);
    d.fce.assign(0x110000, false);
    d.cwkcf.assign(0x110000, false);
    d.loaded = readUcd("DerivedNormalizationProps.txt", [&](UChar32 first, UChar32 last,
                                                          const std::vector<std::string> &f) {
        const std::string &prop = f[1];
        for (UChar32 c = first; c <= last; ++c) {
            // Asking count first keeps operator[] from creating entries for unrelated properties.
            // f[2] is read only in branches whose property has a value, because rows of binary
            // properties have no third field.
            if (d.qc.count(prop)) d.qc[prop][c] = f[2] == "N" ? 0 : 2;
            else if (prop == "Full_Composition_Exclusion") d.fce[c] = true;
            else if (prop == "Changes_When_NFKC_Casefolded") d.cwkcf[c] = true;
            else if (prop == "NFKC_CF") d.nfkcCf[c] = fromHex(f[2]);
            else if (prop == "FC_NFKC") d.fcNfkc[c] = fromHex(f[2]);
        }
    });
    return d;
}

// Calls derived, and so triggers the loading, before a test uses the tables.
#define REQUIRE_DERIVED()                                                                 \
    if (!derived().loaded) GTEST_SKIP() << "DerivedNormalizationProps.txt not found in " << kUcd

bool isSurrogate(UChar32 c) { return 0xd800 <= c && c <= 0xdfff; }

TEST(NormalizationProperties, QuickCheckValues) {
    REQUIRE_DERIVED();
    const struct {
        const char *prop;
        UNormalizationMode mode;
    } kChecks[] = {{"NFD_QC", UNORM_NFD}, {"NFKD_QC", UNORM_NFKD}, {"NFC_QC", UNORM_NFC}, {"NFKC_QC", UNORM_NFKC}};
    for (const auto &check : kChecks) {
        const std::vector<uint8_t> &want = derived().qc.at(check.prop);
        int failures = 0;
        for (UChar32 c = 0; c <= 0x10ffff; ++c) {
            UNormalizationCheckResult got = unorm_getQuickCheck(c, check.mode);
            // The && raises the counter for each mismatch but prints only the first five, so the
            // final count is still complete.
            if (got != want[c] && ++failures <= 5)
                ADD_FAILURE() << check.prop << " U+" << std::hex << c << ": " << got << " want " << (int)want[c];
        }
        EXPECT_EQ(failures, 0) << check.prop;
    }
}

TEST(NormalizationProperties, FullCompositionExclusionAndChangesWhenNFKCCasefolded) {
    REQUIRE_DERIVED();
    int failures = 0;
    for (UChar32 c = 0; c <= 0x10ffff; ++c) {
        if (unorm_isFullCompositionExclusion(c) != derived().fce[c] && ++failures <= 5)
            ADD_FAILURE() << "Full_Composition_Exclusion U+" << std::hex << c;
        // Surrogates are excluded before the call. The counter is shared with the check above, so
        // the limit of five covers both properties together.
        if (!isSurrogate(c) && unorm_changesWhenNFKCCasefolded(c) != derived().cwkcf[c] && ++failures <= 5)
            ADD_FAILURE() << "Changes_When_NFKC_Casefolded U+" << std::hex << c;
    }
    EXPECT_EQ(failures, 0);
}

// NFKC_Casefold of one code point is its mapping when listed, else the code point.
TEST(NormalizationProperties, NFKCCasefoldMappings) {
    REQUIRE_DERIVED();
    UErrorCode status = U_ZERO_ERROR;
    const Normalizer2 *cf = Normalizer2::getInstance(nullptr, "nfkc_cf", UNORM2_COMPOSE, status);
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    int failures = 0;
    for (UChar32 c = 0; c <= 0x10ffff; ++c) {
        if (isSurrogate(c)) continue;
        auto it = derived().nfkcCf.find(c);
        UnicodeString want = it != derived().nfkcCf.end() ? it->second : UnicodeString(c);
        UnicodeString got;
        // status is declared outside the loop and not reset, so one failing call makes the
        // following code points count as failures too.
        cf->normalize(UnicodeString(c), got, status);
        if ((U_FAILURE(status) || got != want) && ++failures <= 5)
            ADD_FAILURE() << "NFKC_CF U+" << std::hex << c;
    }
    EXPECT_EQ(failures, 0);
}

TEST(NormalizationProperties, FCNFKCClosure) {
    REQUIRE_DERIVED();
    int failures = 0;
    for (UChar32 c = 0; c <= 0x10ffff; ++c) {
        UChar dest[32];
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = u_getFC_NFKC_Closure(c, dest, 32, &status);
        auto it = derived().fcNfkc.find(c);
        // No entry means that the property has no value, for which an empty result is expected.
        UnicodeString want = it != derived().fcNfkc.end() ? it->second : UnicodeString();
        if ((U_FAILURE(status) || UnicodeString(dest, length) != want) && ++failures <= 5)
            ADD_FAILURE() << "FC_NFKC U+" << std::hex << c << " length " << std::dec << length;
    }
    EXPECT_EQ(failures, 0);
}

TEST(NormalizationProperties, CombiningClassForEveryCodePoint) {
    // Code points that the file does not list keep class 0.
    std::vector<uint8_t> want(0x110000, 0);
    // The call fills want as a side effect, so it has to come before the comparison as well as
    // decide on the skip.
    if (!readUcd("extracted/DerivedCombiningClass.txt",
                 [&](UChar32 first, UChar32 last, const std::vector<std::string> &f) {
                     for (UChar32 c = first; c <= last; ++c) want[c] = (uint8_t)std::stoi(f[1]);
                 }))
        GTEST_SKIP() << "DerivedCombiningClass.txt not found in " << kUcd;
    int failures = 0;
    for (UChar32 c = 0; c <= 0x10ffff; ++c) {
        if (u_getCombiningClass(c) != want[c] && ++failures <= 5)
            ADD_FAILURE() << "ccc U+" << std::hex << c << ": " << (int)u_getCombiningClass(c);
        // The FCD value's bytes are the classes of the decomposition's ends.
        uint16_t fcd16 = unorm_getFCD16(c);
        // For a nonzero class both bytes must equal it: class 230 (0xE6) gives 0xE6E6. Class 0 is
        // left out because a decomposition can still end in a mark, as U+00C0 does with U+0300.
        if (want[c] != 0 && fcd16 != ((want[c] << 8) | want[c]) && ++failures <= 5)
            ADD_FAILURE() << "FCD16 U+" << std::hex << c;
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace
