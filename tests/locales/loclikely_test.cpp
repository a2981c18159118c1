// Likely subtags: maximizing and minimizing IDs through likelySubtags.
#include <gtest/gtest.h>

#include <string.h>

#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "vok/uloc.h"

namespace {

// Tests uloc_addLikelySubtags and uloc_minimizeSubtags, whose common signature lets one helper and
// one loop drive both. The helper turns each outcome, result or error, into a string that is
// compared with a literal. The tests go from chosen IDs through buffer limits to the entries of
// the CLDR data file, and the last is skipped where that file is absent. There the expected short
// form is worked out by maximizing candidates, so minimizing is judged against maximizing.
typedef int32_t (*LikelyFunction)(const char *, char *, int32_t, UErrorCode *);

// Gives the resulting ID, or the error name in angle brackets, so that an expected failure can
// stand in a table like any other result. The result must be shorter than the buffer, because
// strlen needs the terminator.
std::string call(LikelyFunction f, const char *id) {
    char buffer[200];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = f(id, buffer, (int32_t)sizeof(buffer), &status);
    if (U_FAILURE(status)) {
        EXPECT_EQ(length, -1) << id;
        return "<" + std::string(u_errorName(status)) + ">";
    }
    EXPECT_EQ(length, (int32_t)strlen(buffer)) << id;
    return buffer;
}

// The variant and keywords are carried through while only script and region change: "en_US_POSIX"
// minimizes to "en__POSIX", with the region's place left empty. The last two rows mark a limit on
// the variant: nine letters pass, ten are refused.
TEST(LikelySubtags, MaximizesAndMinimizes) {
    struct Case {
        const char *id, *maximized, *minimized;
    } const cases[] = {
        {"en", "en_Latn_US", "en"},
        {"und", "en_Latn_US", "und"},  // shorter forms are tried with the ID's language
        {"en_Latn_US", "en_Latn_US", "en"},
        {"zh_TW", "zh_Hant_TW", "zh_TW"},
        {"zh_Hant_TW", "zh_Hant_TW", "zh_TW"},
        {"zh_Hant", "zh_Hant_TW", "zh_Hant"},  // and with the ID's fields only
        {"zh_Hans_CN", "zh_Hans_CN", "zh"},
        {"sr_Latn", "sr_Latn_RS", "sr_Latn"},
        {"en_Zzzz_ZZ", "en_Latn_US", "en"},
        {"und_Arab_CN", "ug_Arab_CN", "und_Arab_CN"},
        {"en_US_POSIX", "en_Latn_US_POSIX", "en__POSIX"},
        {"de__1901", "de_Latn_DE_1901", "de__1901"},
        {"en_GB@collation=phonebook", "en_Latn_GB@collation=phonebook", "en_GB@collation=phonebook"},
        {"en-u-co-trad", "en_Latn_US@collation=traditional", "en@collation=traditional"},
        {"xyz_Cyrl", "xyz_Cyrl", "xyz_Cyrl"},  // no entry: the canonical ID
        {"en_US_ABCDEFGHI", "en_Latn_US_ABCDEFGHI", "en__ABCDEFGHI"},
        {"en_US_ABCDEFGHIJ", "<U_ILLEGAL_ARGUMENT_ERROR>", "<U_ILLEGAL_ARGUMENT_ERROR>"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(call(uloc_addLikelySubtags, c.id), c.maximized) << c.id;
        EXPECT_EQ(call(uloc_minimizeSubtags, c.id), c.minimized) << c.id;
    }
}

TEST(LikelySubtags, Buffers) {
    // "en_Latn_US" has 10 characters. Told of a capacity of 10, the function fills it without a
    // terminator and only warns, so the text is compared by length.
    char buffer[11];
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(uloc_addLikelySubtags("en", buffer, 10, &status), 10);
    EXPECT_EQ(status, U_STRING_NOT_TERMINATED_WARNING);
    EXPECT_EQ(std::string(buffer, 10), "en_Latn_US");
    status = U_ZERO_ERROR;
    // On overflow the full length, 10, is still returned, not the 5 that fit.
    EXPECT_EQ(uloc_addLikelySubtags("en", buffer, 5, &status), 10);
    EXPECT_EQ(status, U_BUFFER_OVERFLOW_ERROR);
    for (LikelyFunction f : {uloc_addLikelySubtags, uloc_minimizeSubtags}) {
        status = U_ZERO_ERROR;
        EXPECT_EQ(f("en", nullptr, 0, &status), -1);  // no preflighting
        EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
        status = U_ZERO_ERROR;
        // This variant is refused as an illegal argument rather than as an overflow, although the
        // buffer is too small as well.
        std::string longID = "en_US_" + std::string(200, 'A');
        EXPECT_EQ(f(longID.c_str(), buffer, (int32_t)sizeof(buffer), &status), -1);
        EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    }
}

// Every entry of likelySubtags.xml: the source maximizes to its value, and
// the value minimizes to the shortest of language, language_REGION and
// language_Script that maximizes back to it.
TEST(LikelySubtags, EveryEntryOfTheData) {
    std::ifstream in(std::string(VOK_PUBLISHED_DATA_DIR) +
                     "/cldr-22.1/common/supplemental/likelySubtags.xml");
    if (!in) {
        GTEST_SKIP() << "no CLDR likelySubtags.xml under " << VOK_PUBLISHED_DATA_DIR;
    }
    std::regex entry("<likelySubtag from=\"([^\"]+)\" to=\"([^\"]+)\"");
    std::vector<std::pair<std::string, std::string>> entries;
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_search(line, m, entry)) {
            entries.emplace_back(m[1].str(), m[2].str());
        }
    }
    // Without this check a pattern that matched nothing would let the loop below pass without
    // testing anything.
    EXPECT_GT(entries.size(), 500u);
    for (const auto &e : entries) {
        const std::string &to = e.second;
        EXPECT_EQ(call(uloc_addLikelySubtags, e.first.c_str()), to) << e.first;
        // If there is no '_' at all, first + 1 wraps to 0 and second is npos too, so the one
        // assertion covers both positions.
        size_t first = to.find('_'), second = to.find('_', first + 1);
        ASSERT_NE(second, std::string::npos) << to;
        std::string lang = to.substr(0, first);
        std::string script = to.substr(first + 1, second - first - 1);
        std::string region = to.substr(second + 1);
        // Stands if none of the shorter forms maximizes back to the full value.
        std::string expected = to;
        // The order decides, as the region is tried before the script. For "zh_Hant_TW", "zh"
        // gives "zh_Hans_CN" and fails, then "zh_TW" leads back and is expected, so "zh_Hant" is
        // not tried.
        for (const std::string &candidate : {lang, lang + "_" + region, lang + "_" + script}) {
            if (call(uloc_addLikelySubtags, candidate.c_str()) == to) {
                expected = candidate;
                break;
            }
        }
        std::string minimized = call(uloc_minimizeSubtags, to.c_str());
        EXPECT_EQ(minimized, expected) << to;
        EXPECT_EQ(call(uloc_addLikelySubtags, minimized.c_str()), to) << to;
    }
}

}  // namespace
