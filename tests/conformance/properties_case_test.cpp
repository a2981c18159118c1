// Case mappings, case foldings and case properties of every code point
// against UnicodeData.txt, SpecialCasing.txt, CaseFolding.txt and
// DerivedCoreProperties.txt.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "properties/ucase.h"
#include "properties_ucd_reader.h"
#include "vok/uchar.h"

namespace {

using ucdtest::kLimit;

// Works only in the body of a test, because GTEST_SKIP returns from the enclosing function. It has
// to come before a CaseFiles object is built, since that constructor reads the files.
#define SKIP_WITHOUT_UCD() \
    if (!ucdtest::haveUcd()) GTEST_SKIP() << "VOK_PUBLISHED_DATA_DIR is empty: the UCD 6.0.0 files are not available"

typedef std::vector<int32_t> CodePoints;

std::string hex(int32_t c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", unsigned(c));
    return buffer;
}

// Reads hexadecimal numbers separated by white space: "0069 0307" gives {0x69, 0x307}. Empty text
// gives an empty list, so a caller that takes at(0) must know that its field is not empty.
CodePoints parseList(const std::string &text) {
    CodePoints out;
    std::stringstream ss(text);
    for (std::string cp; ss >> cp;) out.push_back(int32_t(std::stol(cp, nullptr, 16)));
    return out;
}

// Every mapping of the files, per code point; identity where not listed.
struct CaseFiles {
    // Simple mappings, indexed by code point. turkicFold differs from the identity only where
    // CaseFolding.txt has a T line, so it is not a complete folding by itself.
    std::vector<int32_t> lower, upper, title, fold, turkicFold;
    // Only code points with an unconditional SpecialCasing line or an F folding have an entry
    // here. For the others the simple mapping is the full one, which fullOr() supplies.
    std::map<int32_t, CodePoints> fullLower, fullUpper, fullTitle, fullFold;
    std::map<int32_t, std::vector<CodePoints>> conditional;  // SpecialCasing lines with conditions

    CaseFiles() : lower(kLimit), upper(kLimit), title(kLimit), fold(kLimit), turkicFold(kLimit) {
        // The identity has to be in place before the files are read, because they leave out code
        // points that map to themselves.
        for (int32_t c = 0; c < kLimit; ++c) lower[c] = upper[c] = title[c] = fold[c] = turkicFold[c] = c;
        ucdtest::forEachLine("UnicodeData.txt", ';', [&](const ucdtest::Line &l) {
            const std::vector<std::string> &f = l.fields;
            // The fields are counted without the leading code point, so 11, 12 and 13 are the
            // simple uppercase, lowercase and titlecase columns of UnicodeData.txt.
            if (!f.at(11).empty()) upper[l.first] = parseList(f[11]).at(0);
            if (!f.at(12).empty()) lower[l.first] = parseList(f[12]).at(0);
            // An empty titlecase column means that the titlecase equals the uppercase, so upper
            // must be set before this line.
            title[l.first] = f.at(13).empty() ? upper[l.first] : parseList(f[13]).at(0);
        });
        ucdtest::forEachLine("SpecialCasing.txt", ';', [&](const ucdtest::Line &l) {
            // A line with a condition must not reach the assignments below. U+0130 has the
            // unconditional lowercase 0069 0307 and also a Turkish line with 0069 alone, which
            // would otherwise replace it.
            if (l.fields.size() > 3 && !l.fields[3].empty()) {
                for (int i = 0; i < 3; ++i) conditional[l.first].push_back(parseList(l.fields[i]));
                return;
            }
            // The file orders its columns lower, title, upper, which is not the order of the
            // simple columns in UnicodeData.txt.
            fullLower[l.first] = parseList(l.fields.at(0));
            fullTitle[l.first] = parseList(l.fields.at(1));
            fullUpper[l.first] = parseList(l.fields.at(2));
        });
        ucdtest::forEachLine("CaseFolding.txt", ';', [&](const ucdtest::Line &l) {
            CodePoints to = parseList(l.fields.at(1));
            const std::string &status = l.fields.at(0);
            // C and S lines together make up the simple folding. F lines are kept apart because
            // they give several code points, and T lines because they apply only with the Turkic
            // option.
            if (status == "C" || status == "S") fold[l.first] = to.at(0);
            if (status == "F") fullFold[l.first] = to;
            if (status == "T") turkicFold[l.first] = to.at(0);
        });
    }
};

// A full-mapping result as code points.
CodePoints resultOf(int32_t result, const UChar *s, int32_t c) {
    // A negative result means that the code point is unchanged; s is not read in this case.
    if (result < 0) return {c};
    // A result above the limit is itself the single mapped code point. At or below the limit it is
    // the number of UTF-16 units at s, and zero gives an empty list.
    if (result > UCASE_MAX_STRING_LENGTH) return {result};
    CodePoints out;
    for (int32_t i = 0; i < result; ++i) {
        int32_t u = s[i];
        // Joins a surrogate pair: D801 DC00 gives 0x10400. The check of i + 1 keeps the read
        // inside the result, and a lead unit at the very end is kept as it is.
        if ((u & 0xfc00) == 0xd800 && i + 1 < result) u = (u << 10) + s[++i] - ((0xd800 << 10) + 0xdc00 - 0x10000);
        out.push_back(u);
    }
    return out;
}

// A full mapping takes precedence over the simple one: U+00DF has no simple uppercase, but its
// full uppercase is 0053 0053.
CodePoints fullOr(const std::map<int32_t, CodePoints> &full, int32_t c, int32_t simple) {
    auto it = full.find(c);
    return it != full.end() ? it->second : CodePoints{simple};
}

TEST(CaseConformance, SimpleMappings) {
    SKIP_WITHOUT_UCD();
    CaseFiles files;
    int mismatches = 0;
    for (int32_t c = 0; c < kLimit && mismatches < 10; ++c) {
        // The Turkic option changes only the characters with T entries.
        int32_t turkic = files.turkicFold[c] != c ? files.turkicFold[c] : files.fold[c];
        // U+0130 shows why both options are compared: it has only F and T foldings, so the default
        // simple folding leaves it alone while the Turkic option gives U+0069.
        if (u_tolower(c) != files.lower[c] || u_toupper(c) != files.upper[c] || u_totitle(c) != files.title[c] ||
            u_foldCase(c, U_FOLD_CASE_DEFAULT) != files.fold[c] ||
            u_foldCase(c, U_FOLD_CASE_EXCLUDE_SPECIAL_I) != turkic) {
            ADD_FAILURE() << hex(c) << ": simple case mappings differ";
            ++mismatches;
        }
    }
}

TEST(CaseConformance, FullMappingsWithoutContext) {
    SKIP_WITHOUT_UCD();
    CaseFiles files;
    const UCaseProps *csp = ucase_getSingleton();
    int mismatches = 0;
    for (int32_t c = 0; c < kLimit && mismatches < 10; ++c) {
        const UChar *s = nullptr;
        int32_t loc = UCASE_LOC_ROOT;
        // All four calls share s, so each result is turned into code points before the next call
        // can change the pointer.
        int32_t result = ucase_toFullLower(csp, c, nullptr, nullptr, &s, "", &loc);
        CodePoints lower = resultOf(result, s, c);
        result = ucase_toFullUpper(csp, c, nullptr, nullptr, &s, "", &loc);
        CodePoints upper = resultOf(result, s, c);
        result = ucase_toFullTitle(csp, c, nullptr, nullptr, &s, "", &loc);
        CodePoints title = resultOf(result, s, c);
        result = ucase_toFullFolding(csp, c, &s, U_FOLD_CASE_DEFAULT);
        CodePoints fold = resultOf(result, s, c);
        // Without context, Final_Sigma does not apply; the root locale takes no language rules.
        if (lower != fullOr(files.fullLower, c, files.lower[c]) ||
            upper != fullOr(files.fullUpper, c, files.upper[c]) ||
            title != fullOr(files.fullTitle, c, files.title[c]) || fold != fullOr(files.fullFold, c, files.fold[c])) {
            ADD_FAILURE() << hex(c) << ": full case mappings differ";
            ++mismatches;
        }
    }
}

TEST(CaseConformance, CaseProperties) {
    SKIP_WITHOUT_UCD();
    struct Case { const char *file, *name; UProperty which; };
    const Case cases[] = {
        {"DerivedCoreProperties.txt", "Lowercase", UCHAR_LOWERCASE},
        {"DerivedCoreProperties.txt", "Uppercase", UCHAR_UPPERCASE},
        {"DerivedCoreProperties.txt", "Cased", UCHAR_CASED},
        {"DerivedCoreProperties.txt", "Case_Ignorable", UCHAR_CASE_IGNORABLE},
        {"DerivedCoreProperties.txt", "Changes_When_Lowercased", UCHAR_CHANGES_WHEN_LOWERCASED},
        {"DerivedCoreProperties.txt", "Changes_When_Uppercased", UCHAR_CHANGES_WHEN_UPPERCASED},
        {"DerivedCoreProperties.txt", "Changes_When_Titlecased", UCHAR_CHANGES_WHEN_TITLECASED},
        {"DerivedCoreProperties.txt", "Changes_When_Casemapped", UCHAR_CHANGES_WHEN_CASEMAPPED},
        {"PropList.txt", "Soft_Dotted", UCHAR_SOFT_DOTTED},
    };
    for (const Case &p : cases) {
        std::vector<bool> expected = ucdtest::flagsOf(p.file, p.name);
        // The count starts again for each property, so a broken one does not hide failures in
        // those after it.
        int mismatches = 0;
        for (int32_t c = 0; c < kLimit && mismatches < 5; ++c) {
            if (bool(u_hasBinaryProperty(c, p.which)) != expected[c]) {
                ADD_FAILURE() << p.name << " " << hex(c) << ": expected " << expected[c];
                ++mismatches;
            }
        }
    }
    std::vector<bool> lowercase = ucdtest::flagsOf("DerivedCoreProperties.txt", "Lowercase");
    std::vector<bool> uppercase = ucdtest::flagsOf("DerivedCoreProperties.txt", "Uppercase");
    // The direct functions are sampled at every third code point, and the first difference ends
    // the test.
    for (int32_t c = 0; c < kLimit; c += 3) {
        ASSERT_EQ(bool(u_isULowercase(c)), lowercase[c]) << hex(c);
        ASSERT_EQ(bool(u_isUUppercase(c)), uppercase[c]) << hex(c);
    }
}

// A code point is case-sensitive when it is the source of, or occurs in the
// result of, a case mapping or folding other than the identity.
TEST(CaseConformance, CaseSensitive) {
    SKIP_WITHOUT_UCD();
    CaseFiles files;
    std::set<int32_t> sensitive;
    auto note = [&](int32_t c, const CodePoints &result) {
        // An identity mapping says nothing about sensitivity. Any other result marks both sides:
        // the uppercase 0053 0053 of U+00DF marks U+00DF and U+0053.
        if (result.size() == 1 && result[0] == c) return;
        sensitive.insert(c);
        sensitive.insert(result.begin(), result.end());
    };
    for (int32_t c = 0; c < kLimit; ++c) {
        // The list holds pointers, so the large vectors are not copied.
        for (const auto *simple : {&files.lower, &files.upper, &files.title, &files.fold, &files.turkicFold}) {
            note(c, {(*simple)[c]});
        }
    }
    // The full mappings add code points that occur inside longer results, such as U+02BC in the
    // uppercase 02BC 004E of U+0149.
    for (const auto *full : {&files.fullLower, &files.fullUpper, &files.fullTitle, &files.fullFold}) {
        for (const auto &[c, result] : *full) note(c, result);
    }
    for (const auto &[c, results] : files.conditional) {
        // A conditional result can be empty, as where the Turkish rules remove U+0307. It then
        // fails the identity test in note() and still marks its source.
        for (const CodePoints &result : results) note(c, result);
    }
    int mismatches = 0;
    for (int32_t c = 0; c < kLimit && mismatches < 10; ++c) {
        if (bool(u_hasBinaryProperty(c, UCHAR_CASE_SENSITIVE)) != (sensitive.count(c) != 0)) {
            ADD_FAILURE() << hex(c) << ": Case_Sensitive expected " << (sensitive.count(c) != 0);
            ++mismatches;
        }
    }
}

}  // namespace
