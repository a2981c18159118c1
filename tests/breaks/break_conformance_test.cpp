// The character, word, sentence and line break iterators against the Unicode
// 6.0 break tests: every boundary of every test string through next() from
// the start, previous() from the end, and following(), preceding() and
// isBoundary() at every offset.
//
// Strings with characters of Line_Break=SA (Thai, Lao, Myanmar, Khmer) go to
// the dictionary engines in the word and line iterators, while the published
// tests treat those characters as ordinary letters: such strings are run too,
// but where they differ they are only listed, not counted as failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "vok/brkiter.h"
#include "vok/uchar.h"
#include "vok/unistr.h"
#include "vok/utf16.h"

U_NAMESPACE_USE

namespace {

struct TestCase {
    int line;
    UnicodeString text;
    std::vector<int32_t> boundaries;  // ascending, 0 and the length included
    bool needsDictionary;
};

// Reads the "÷ 0020 × 0308 ÷" lines of a break test file.
std::vector<TestCase> readTests(const std::string &path) {
    std::vector<TestCase> cases;
    std::ifstream in(path);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        std::string token;
        TestCase c{lineNumber, UnicodeString(), {0}, false};
        bool any = false;
        while (fields >> token) {
            if (token == "\xc3\xb7") {  // DIVISION SIGN: a boundary
                if (c.text.length() > 0 && c.boundaries.back() != c.text.length()) {
                    c.boundaries.push_back(c.text.length());
                }
            } else if (token == "\xc3\x97") {  // MULTIPLICATION SIGN: none
            } else {
                UChar32 cp = (UChar32)std::stoul(token, nullptr, 16);
                c.text.append(cp);
                c.needsDictionary |=
                    u_getIntPropertyValue(cp, UCHAR_LINE_BREAK) == U_LB_COMPLEX_CONTEXT;
                any = true;
            }
        }
        if (!any) continue;
        // The iterators always report the end of the text.
        if (c.boundaries.back() != c.text.length()) c.boundaries.push_back(c.text.length());
        cases.push_back(c);
    }
    return cases;
}

std::string describe(const TestCase &c) {
    std::ostringstream out;
    out << "line " << c.line << ":";
    for (int32_t i = 0; i < c.text.length();) {
        UChar32 cp = c.text.char32At(i);
        out << ' ' << std::hex << cp << std::dec;
        i += U16_LENGTH(cp);
    }
    out << " expected";
    for (int32_t b : c.boundaries) out << ' ' << b;
    return out.str();
}

// The first mismatch of the iterator with the expected boundaries, or "".
std::string check(BreakIterator &bi, const TestCase &c) {
    bi.setText(c.text);
    const std::vector<int32_t> &want = c.boundaries;
    std::vector<int32_t> got = {bi.first()};
    for (int32_t p = bi.next(); p != BreakIterator::DONE && got.size() < 1000; p = bi.next()) got.push_back(p);
    if (got != want) return "next()";
    got = {bi.last()};
    for (int32_t p = bi.previous(); p != BreakIterator::DONE && got.size() < 1000; p = bi.previous()) got.push_back(p);
    std::reverse(got.begin(), got.end());
    if (got != want) return "previous()";
    const int32_t length = c.text.length();
    for (int32_t i = 0; i <= length; ++i) {
        auto after = std::upper_bound(want.begin(), want.end(), i);
        int32_t following = after == want.end() ? BreakIterator::DONE : *after;
        auto before = std::lower_bound(want.begin(), want.end(), i);
        int32_t preceding = before == want.begin() ? BreakIterator::DONE : *(before - 1);
        if (bi.following(i) != following) return "following(" + std::to_string(i) + ")";
        if (bi.preceding(i) != preceding) return "preceding(" + std::to_string(i) + ")";
        bool boundary = std::binary_search(want.begin(), want.end(), i);
        if ((bool)bi.isBoundary(i) != boundary) return "isBoundary(" + std::to_string(i) + ")";
    }
    return "";
}

struct Suite {
    const char *file;
    UBreakIteratorType kind;
    bool dictionaryKind;  // strings with SA characters may differ
};

void PrintTo(const Suite &suite, std::ostream *os) { *os << suite.file; }

class BreakConformance : public testing::TestWithParam<Suite> {};

TEST_P(BreakConformance, EveryBoundaryInEveryDirection) {
    const Suite &suite = GetParam();
    const std::string dataDir = VOK_PUBLISHED_DATA_DIR;
    if (dataDir.empty()) GTEST_SKIP() << "VOK_PUBLISHED_DATA_DIR is empty: the break tests are not available";
    const std::string path = dataDir + "/unicode/ucd-6.0.0/auxiliary/" + suite.file;
    std::vector<TestCase> cases = readTests(path);
    if (cases.empty()) GTEST_SKIP() << "cannot read " << path;

    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<BreakIterator> bi(BreakIterator::createInstance(Locale("en_US"), suite.kind, status));
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    ASSERT_NE(bi, nullptr);

    int failures = 0, passed = 0;
    std::vector<int> dictionaryLines;
    for (const TestCase &c : cases) {
        std::string mismatch = check(*bi, c);
        if (mismatch.empty()) {
            ++passed;
        } else if (suite.dictionaryKind && c.needsDictionary) {
            dictionaryLines.push_back(c.line);
        } else if (++failures <= 20) {
            ADD_FAILURE() << mismatch << " differs; " << describe(c);
        }
    }
    EXPECT_EQ(failures, 0) << "of " << cases.size() << " strings";
    std::ostringstream lines;
    for (int l : dictionaryLines) lines << ' ' << l;
    RecordProperty("dictionary_lines", lines.str());
    std::cout << suite.file << ": " << passed << " of " << cases.size() << " strings pass";
    if (!dictionaryLines.empty()) {
        std::cout << "; " << dictionaryLines.size() << " with dictionary characters differ, lines" << lines.str();
    }
    std::cout << "\n";
}

INSTANTIATE_TEST_SUITE_P(Unicode6, BreakConformance,
                         testing::Values(Suite{"GraphemeBreakTest.txt", UBRK_CHARACTER, false},
                                         Suite{"WordBreakTest.txt", UBRK_WORD, true},
                                         Suite{"SentenceBreakTest.txt", UBRK_SENTENCE, false},
                                         Suite{"LineBreakTest.txt", UBRK_LINE, true}),
                         [](const testing::TestParamInfo<Suite> &info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
