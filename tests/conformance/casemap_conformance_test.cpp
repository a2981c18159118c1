// String case mapping of every code point against UnicodeData.txt,
// SpecialCasing.txt and CaseFolding.txt (6.0.0): the full lower, upper and
// folded strings in root, Turkish, Azeri and Lithuanian, with and without
// the Turkic folding, and each conditional mapping inside a text that meets
// its condition and inside one that does not.
#include <gtest/gtest.h>

#include <sstream>
#include <cstdio>
#include <fstream>
#include <random>
#include <unistd.h>

#include "properties_ucd_reader.h"
#include "vok/uchar.h"
#include "vok/ustring.h"
#include "vok/utf16.h"

namespace {

using ucdtest::kLimit;
using U16 = std::u16string;

#define SKIP_WITHOUT_UCD() \
    if (!ucdtest::haveUcd()) GTEST_SKIP() << "VOK_PUBLISHED_DATA_DIR is empty: the UCD 6.0.0 files are not available"

U16 single(UChar32 c) {
    if (c <= 0xffff) return U16(1, UChar(c));
    return {UChar(U16_LEAD(c)), UChar(U16_TRAIL(c))};
}

U16 fromHexList(const std::string &text) {
    U16 out;
    std::stringstream ss(text);
    for (std::string cp; ss >> cp;) out += single(UChar32(std::stol(cp, nullptr, 16)));
    return out;
}

struct Conditional {
    UChar32 c;
    std::string language;   // "" for every language
    std::string condition;  // "" when only the language matters
    U16 lower, upper;
};

// The mappings of the files: unconditional full mappings per code point
// (SpecialCasing over UnicodeData), full foldings, and the conditional lines.
struct CaseData {
    std::vector<U16> lower, upper, fold, turkicFold;
    std::vector<Conditional> conditional;

    CaseData() : lower(kLimit), upper(kLimit), fold(kLimit), turkicFold(kLimit) {
        for (int32_t c = 0; c < kLimit; ++c) lower[c] = upper[c] = fold[c] = single(c);
        ucdtest::forEachLine("UnicodeData.txt", ';', [&](const ucdtest::Line &l) {
            if (!l.fields.at(11).empty()) upper[l.first] = fromHexList(l.fields[11]);
            if (!l.fields.at(12).empty()) lower[l.first] = fromHexList(l.fields[12]);
        });
        ucdtest::forEachLine("SpecialCasing.txt", ';', [&](const ucdtest::Line &l) {
            if (l.fields.size() > 3 && !l.fields[3].empty()) {
                Conditional cond{l.first, "", "", fromHexList(l.fields[0]), fromHexList(l.fields[2])};
                std::stringstream ss(l.fields[3]);
                for (std::string token; ss >> token;) {
                    (token.size() == 2 ? cond.language : cond.condition) = token;
                }
                conditional.push_back(cond);
                return;
            }
            lower[l.first] = fromHexList(l.fields.at(0));
            upper[l.first] = fromHexList(l.fields.at(2));
        });
        std::vector<bool> full(kLimit, false);
        ucdtest::forEachLine("CaseFolding.txt", ';', [&](const ucdtest::Line &l) {
            const std::string &status = l.fields.at(0);
            U16 to = fromHexList(l.fields.at(1));
            if (status == "F" || (status == "C" && !full[l.first])) fold[l.first] = to;
            if (status == "F") full[l.first] = true;
            if (status == "T") turkicFold[l.first] = to;
        });
        for (int32_t c = 0; c < kLimit; ++c) {
            if (turkicFold[c].empty()) turkicFold[c] = fold[c];
        }
    }
};

const CaseData &caseData() {
    static const CaseData data;
    return data;
}

enum Op { LOWER, UPPER };

U16 mapWith(Op op, const U16 &s, const char *locale) {
    UChar dest[64];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = op == LOWER ? u_strToLower(dest, 64, s.data(), int32_t(s.size()), locale, &status)
                                 : u_strToUpper(dest, 64, s.data(), int32_t(s.size()), locale, &status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    return U16(dest, size_t(length));
}

U16 foldWith(const U16 &s, uint32_t options) {
    UChar dest[64];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = u_strFoldCase(dest, 64, s.data(), int32_t(s.size()), options, &status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    return U16(dest, size_t(length));
}

// A code point alone meets no context condition, except "not before a dot".
bool appliesAlone(const Conditional &cond, const std::string &language) {
    return cond.language == language && (cond.condition.empty() || cond.condition == "Not_Before_Dot");
}

TEST(CaseMappingConformance, EveryCodePointAloneInEachLanguage) {
    SKIP_WITHOUT_UCD();
    const CaseData &data = caseData();
    int failures = 0;
    for (const char *language : {"", "tr", "az", "lt"}) {
        for (UChar32 c = 0; c < kLimit && failures < 20; ++c) {
            U16 lower = data.lower[c], upper = data.upper[c];
            for (const Conditional &cond : data.conditional) {
                if (cond.c == c && appliesAlone(cond, language)) {
                    lower = cond.lower;
                    upper = cond.upper;
                }
            }
            U16 s = single(c);
            if (mapWith(LOWER, s, language) != lower || mapWith(UPPER, s, language) != upper) {
                ADD_FAILURE() << "U+" << std::hex << c << " in '" << language << "'";
                ++failures;
            }
        }
    }
    for (UChar32 c = 0; c < kLimit && failures < 20; ++c) {
        U16 s = single(c);
        if (foldWith(s, U_FOLD_CASE_DEFAULT) != data.fold[c] ||
            foldWith(s, U_FOLD_CASE_EXCLUDE_SPECIAL_I) != data.turkicFold[c]) {
            ADD_FAILURE() << "folding of U+" << std::hex << c;
            ++failures;
        }
    }
}

// Python 3's str.lower, str.upper and str.casefold on random text. Python
// carries its own Unicode version, which may be newer than 6.0.0: the text is
// drawn only from code points whose single mappings and general category are
// the same in both (the 6.0.0 side from the UCD files), so that the mappings
// and the contexts of final sigma agree. Python is run as "python3" from PATH.
const char kPythonScript[] = R"(
import sys, unicodedata
def units(s):
    return ' '.join('%X' % ord(ch) for ch in s)
mode, path = sys.argv[1], sys.argv[2]
out = [unicodedata.unidata_version]
for line in open(path):
    cps = [int(x, 16) for x in line.split()]
    if mode == 'props':
        for c in cps:
            ch = chr(c)
            out.append('%X;%s;%s;%s;%s' % (c, unicodedata.category(ch), units(ch.lower()), units(ch.upper()), units(ch.casefold())))
    else:
        text = ''.join(chr(c) for c in cps)
        out.append('%s;%s;%s' % (units(text.lower()), units(text.upper()), units(text.casefold())))
print('\n'.join(out))
)";

struct TempFile {
    std::string path;
    explicit TempFile(const std::string &name)
        : path(testing::TempDir() + "vok_casemap_" + std::to_string(getpid()) + "_" + name) {}
    ~TempFile() { std::remove(path.c_str()); }
};

std::string hexUnits(const U16 &s) {
    std::string out;
    char buffer[8];
    for (size_t i = 0; i < s.size();) {
        UChar32 c = s[i++];
        if (U16_IS_LEAD(c) && i < s.size() && U16_IS_TRAIL(s[i])) c = U16_GET_SUPPLEMENTARY(c, s[i++]);
        std::snprintf(buffer, sizeof buffer, "%s%X", out.empty() ? "" : " ", unsigned(c));
        out += buffer;
    }
    return out;
}

// Runs the script in mode over the lines of input; false when Python cannot be run.
bool runPython(const std::string &mode, const std::vector<std::string> &input, std::vector<std::string> &output) {
    TempFile script("script.py"), in("input.txt");
    std::ofstream(script.path) << kPythonScript;
    {
        std::ofstream f(in.path);
        for (const std::string &line : input) f << line << "\n";
    }
    std::string command = "python3 '" + script.path + "' " + mode + " '" + in.path + "' 2>/dev/null";
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return false;
    std::string text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    if (pclose(pipe) != 0) return false;
    std::stringstream ss(text);
    output.clear();
    for (std::string line; std::getline(ss, line);) output.push_back(line);
    return output.size() == input.size() + 1;
}

std::vector<std::string> splitFields(const std::string &line) {
    std::vector<std::string> fields;
    std::stringstream ss(line);
    for (std::string f; std::getline(ss, f, ';');) fields.push_back(f);
    while (fields.size() < 5) fields.push_back("");
    return fields;
}

TEST(CaseMappingConformance, RandomTextAgainstPython) {
    SKIP_WITHOUT_UCD();
    const CaseData &data = caseData();
    std::vector<std::string> category(kLimit, "Cn");
    ucdtest::forEachLine("UnicodeData.txt", ';', [&](const ucdtest::Line &l) { category[l.first] = l.fields.at(1); });
    // Latin, IPA, combining marks, Greek, Cyrillic, Armenian, Greek extended,
    // punctuation, ligatures and Deseret.
    const UChar32 ranges[][2] = {{0x20, 0x58f}, {0x1e00, 0x1fff}, {0x2000, 0x2027}, {0xfb00, 0xfb17}, {0x10400, 0x1044f}};
    std::vector<std::string> pool;
    for (const auto &r : ranges) {
        for (UChar32 c = r[0]; c <= r[1]; ++c) {
            if (category[c] != "Cn") pool.push_back(hexUnits(single(c)));
        }
    }
    std::vector<std::string> props;
    if (!runPython("props", pool, props)) GTEST_SKIP() << "python3 cannot be run";
    std::vector<UChar32> alphabet;
    for (size_t i = 1; i < props.size(); ++i) {
        std::vector<std::string> f = splitFields(props[i]);
        UChar32 c = UChar32(std::stol(f[0], nullptr, 16));
        if (f[1] == category[c] && f[2] == hexUnits(data.lower[c]) && f[3] == hexUnits(data.upper[c]) &&
            f[4] == hexUnits(data.fold[c])) {
            alphabet.push_back(c);
        }
    }
    ASSERT_GT(alphabet.size(), pool.size() / 2) << "Python " << props[0] << " agrees on too few code points";
    std::mt19937 rng(60);
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(1, 12);
    std::vector<U16> texts;
    std::vector<std::string> lines;
    for (int i = 0; i < 3000; ++i) {
        U16 text;
        for (int n = length(rng); n > 0; --n) {
            // Mostly Greek capital sigma and letters around it, to reach the final-sigma context.
            UChar32 c = (i % 4 == 0 && n % 3 == 0) ? 0x3a3 : alphabet[pick(rng)];
            text += single(c);
        }
        texts.push_back(text);
        lines.push_back(hexUnits(text));
    }
    std::vector<std::string> mapped;
    ASSERT_TRUE(runPython("map", lines, mapped));
    for (size_t i = 0; i < texts.size(); ++i) {
        std::vector<std::string> f = splitFields(mapped[i + 1]);
        ASSERT_EQ(f[0], hexUnits(mapWith(LOWER, texts[i], ""))) << lines[i];
        ASSERT_EQ(f[1], hexUnits(mapWith(UPPER, texts[i], ""))) << lines[i];
        ASSERT_EQ(f[2], hexUnits(foldWith(texts[i], U_FOLD_CASE_DEFAULT))) << lines[i];
    }
}

// Each context condition with a text around the code point that meets it,
// and the mappings of that text around it.
struct Context {
    const char *condition;
    U16 prefix, suffix;
    U16 lowerPrefix, upperPrefix;  // how the prefix maps inside the text
};

TEST(CaseMappingConformance, ConditionalMappingsInContext) {
    SKIP_WITHOUT_UCD();
    const Context contexts[] = {
        {"Final_Sigma", u"a", u"", u"a", u"A"},
        {"After_Soft_Dotted", u"i", u"", u"i", u"I"},
        {"More_Above", u"", u"\u0301", u"", u""},
        {"After_I", u"I", u"", u"i", u"I"},  // an I before a dot lowercases to i
    };
    const CaseData &data = caseData();
    size_t checked = 0;
    for (const Conditional &cond : data.conditional) {
        const char *locale = cond.language.c_str();
        U16 s = single(cond.c);
        if (cond.condition.empty() || cond.condition == "Not_Before_Dot") continue;  // checked alone
        const Context *context = nullptr;
        for (const Context &x : contexts) {
            if (cond.condition == x.condition) context = &x;
        }
        ASSERT_NE(nullptr, context) << "a condition without a test context: " << cond.condition;
        U16 text = context->prefix + s + context->suffix;
        EXPECT_EQ(context->lowerPrefix + cond.lower + context->suffix, mapWith(LOWER, text, locale))
            << std::hex << cond.c << " " << cond.condition;
        EXPECT_EQ(context->upperPrefix + cond.upper + context->suffix, mapWith(UPPER, text, locale))
            << std::hex << cond.c << " " << cond.condition;
        // Alone, the condition is not met: the unconditional mappings hold.
        EXPECT_EQ(data.lower[cond.c], mapWith(LOWER, s, locale)) << std::hex << cond.c;
        EXPECT_EQ(data.upper[cond.c], mapWith(UPPER, s, locale)) << std::hex << cond.c;
        ++checked;
    }
    EXPECT_GT(checked, 0u);
    // Before a dot, the Turkic I is not dotless, and the dot after it goes.
    for (const char *locale : {"tr", "az"}) {
        EXPECT_EQ(U16(u"i"), mapWith(LOWER, u"I\u0307", locale));
    }
}

}  // namespace
