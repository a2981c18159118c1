// Script codes and names, and script runs.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vok/uscript.h"

namespace {

// Tests script name lookups in both directions and the iterator that splits text into script runs.
// The name tests go through codesOf, which checks the status of each lookup before it returns the
// codes; one of them takes its expected values from rows that scriptTable parses out of a Markdown
// guide. Most run tests go through runsOf, which opens an iterator, drains it, closes it and
// returns the spans for comparison as a whole list. The last test drives one iterator by hand,
// because it checks state kept between calls and bad arguments.
struct ScriptRow {
    int32_t code;
    std::string shortName, longName;
};

// The script table of the project's enumeration guide.
std::vector<ScriptRow> scriptTable() {
    // A file that can't be opened ends the loop at once and gives no rows, which the caller takes
    // as a reason to skip.
    std::ifstream in(std::string(VOK_PUBLISHED_DATA_DIR) + "/guide/enumerations.md");
    std::vector<ScriptRow> rows;
    bool inScripts = false;
    for (std::string line; std::getline(in, line);) {
        // A "## " heading switches the section on or off, so the next heading of that level ends
        // the table. A "### " heading changes nothing, as its third character is not a space.
        if (line.rfind("## ", 0) == 0) inScripts = line.rfind("## Script", 0) == 0;
        // Only rows whose first cell starts with a digit hold data; this drops the column titles
        // and the separator row. For a line of just "| ", line[2] is the terminating null, which
        // is no digit.
        if (!inScripts || line.rfind("| ", 0) != 0 || !isdigit((unsigned char)line[2])) continue;
        // Dropping the leading bar makes the first getline return the code cell instead of an
        // empty string.
        std::stringstream cells(line.substr(1));
        std::string code, shortName, longName;
        std::getline(cells, code, '|');
        std::getline(cells, shortName, '|');
        std::getline(cells, longName, '|');
        auto trim = [](std::string s) {
            s.erase(0, s.find_first_not_of(' '));
            // Trailing stars go along with the spaces, so " Name * " becomes "Name". For a blank
            // cell npos + 1 wraps to 0, which leaves the string empty.
            s.erase(s.find_last_not_of(" *") + 1);
            return s;
        };
        rows.push_back({std::stoi(code), trim(shortName), trim(longName)});
    }
    return rows;
}

std::vector<UScriptCode> codesOf(const char *name, int32_t capacity = 8, UErrorCode expected = U_ZERO_ERROR) {
    // The spare element gives the lookup a real pointer even at capacity 0. An entry that is
    // counted but never written keeps the value -7 and fails the caller's comparison.
    std::vector<UScriptCode> codes(capacity + 1, (UScriptCode)-7);
    UErrorCode status = U_ZERO_ERROR;
    int32_t count = uscript_getCode(name, codes.data(), capacity, &status);
    EXPECT_EQ(expected, status) << name;
    // After a failure, overflow included, the count is ignored and the result is empty.
    codes.resize(U_SUCCESS(status) ? count : 0);
    return codes;
}

TEST(ScriptNames, EveryCodeConvertsBothWays) {
    std::vector<ScriptRow> rows = scriptTable();
    if (rows.empty()) GTEST_SKIP() << "VOK_PUBLISHED_DATA_DIR has no guide/enumerations.md";
    // A code added to the enumeration without a row in the guide stops the test here.
    ASSERT_EQ(size_t(USCRIPT_CODE_LIMIT), rows.size());
    for (const ScriptRow &row : rows) {
        UScriptCode code = (UScriptCode)row.code;
        EXPECT_STREQ(row.longName.c_str(), uscript_getName(code)) << row.code;
        EXPECT_STREQ(row.shortName.c_str(), uscript_getShortName(code)) << row.code;
        std::vector<UScriptCode> one = {code};
        // The default capacity of 8 leaves room for surplus codes, so a name that gives more than
        // one code fails the comparison.
        EXPECT_EQ(one, codesOf(row.shortName.c_str()));
        EXPECT_EQ(one, codesOf(row.longName.c_str()));
    }
}

TEST(ScriptNames, LooseMatchingAliasesAndInvalidCodes) {
    struct Case {
        const char *name;
        UScriptCode code;
    } cases[] = {{"latn", USCRIPT_LATIN},        {"LATIN", USCRIPT_LATIN},
                 {"old italic", USCRIPT_OLD_ITALIC}, {"OldItalic", USCRIPT_OLD_ITALIC},
                 {"old-italic", USCRIPT_OLD_ITALIC}, {"Qaac", USCRIPT_COPTIC},
                 {"Qaai", USCRIPT_INHERITED},     {"Zyyy", USCRIPT_COMMON}};
    for (const Case &c : cases) EXPECT_EQ(std::vector<UScriptCode>({c.code}), codesOf(c.name)) << c.name;
    // An unknown name is not an error: codesOf still expects U_ZERO_ERROR, just with no codes.
    EXPECT_TRUE(codesOf("Klingon").empty());
    EXPECT_EQ(nullptr, uscript_getName(USCRIPT_INVALID_CODE));
    EXPECT_EQ(nullptr, uscript_getShortName(USCRIPT_CODE_LIMIT));
}

TEST(ScriptNames, GetCodeArgumentsAndOverflow) {
    UScriptCode codes[2];
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(0, uscript_getCode(nullptr, codes, 2, &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    // The status is reset before each call, since a failure left in it would make the next call
    // return early.
    status = U_ZERO_ERROR;
    EXPECT_EQ(0, uscript_getCode("Latn", nullptr, 2, &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    status = U_ZERO_ERROR;
    EXPECT_EQ(0, uscript_getCode("Latn", codes, -1, &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    // A failure already in the status, or no status at all, gives a count of 0.
    status = U_INVALID_FORMAT_ERROR;
    EXPECT_EQ(0, uscript_getCode("Latn", codes, 2, &status));
    EXPECT_EQ(0, uscript_getCode("Latn", codes, 2, nullptr));
    codesOf("Latn", 0, U_BUFFER_OVERFLOW_ERROR);
}

// A locale ID gives the scripts of its locale's letters, most used first,
// and nothing more; a parent's list serves a locale without its own; an ID
// that only reaches the default locale gives nothing.
TEST(ScriptNames, LocaleScripts) {
    struct Case {
        const char *name;
        std::vector<UScriptCode> codes;
    } cases[] = {
        {"ja", {USCRIPT_HAN, USCRIPT_KATAKANA, USCRIPT_HIRAGANA}},
        {"ja_JP", {USCRIPT_HAN, USCRIPT_KATAKANA, USCRIPT_HIRAGANA}},
        {"ko_KR", {USCRIPT_HANGUL}},
        {"sr", {USCRIPT_CYRILLIC}},
        {"sr_Latn", {USCRIPT_LATIN}},
        {"sr-Latn-RS", {USCRIPT_LATIN}},
        {"en_US", {USCRIPT_LATIN}},
        {"el", {USCRIPT_GREEK}},
        {"hi_IN", {USCRIPT_DEVANAGARI}},
        {"xx_YY", {}},
    };
    for (const Case &c : cases) EXPECT_EQ(c.codes, codesOf(c.name)) << c.name;
    // A script name is looked up as such first: "Hira" is Hiragana, not a locale.
    EXPECT_EQ(std::vector<UScriptCode>({USCRIPT_HIRAGANA}), codesOf("Hira"));

    // Japanese has three scripts, so a buffer of two overflows, yet its two entries must still
    // hold the first two in order.
    UScriptCode two[2] = {USCRIPT_INVALID_CODE, USCRIPT_INVALID_CODE};
    UErrorCode status = U_ZERO_ERROR;
    uscript_getCode("ja", two, 2, &status);
    EXPECT_EQ(U_BUFFER_OVERFLOW_ERROR, status);
    EXPECT_EQ(USCRIPT_HAN, two[0]);
    EXPECT_EQ(USCRIPT_KATAKANA, two[1]);
}

// A run covers start up to but not including limit, counted in UTF-16 code units.
struct ScriptRunSpan {
    int32_t start, limit;
    UScriptCode script;
    bool operator==(const ScriptRunSpan &o) const { return start == o.start && limit == o.limit && script == o.script; }
};

// Lets the test framework print a failed comparison as readable spans, such as "[0,4)=" and the
// script's number.
std::ostream &operator<<(std::ostream &os, const ScriptRunSpan &r) {
    return os << "[" << r.start << "," << r.limit << ")=" << r.script;
}

std::vector<ScriptRunSpan> runsOf(const std::u16string &text) {
    UErrorCode status = U_ZERO_ERROR;
    UScriptRun *run = uscript_openRun(reinterpret_cast<const UChar *>(text.data()), (int32_t)text.size(), &status);
    // ASSERT macros can't be used in a function that returns a value. If opening fails, the null
    // iterator yields no runs and the result is empty.
    EXPECT_TRUE(U_SUCCESS(status));
    std::vector<ScriptRunSpan> runs;
    ScriptRunSpan r;
    while (uscript_nextRun(run, &r.start, &r.limit, &r.script)) runs.push_back(r);
    uscript_closeRun(run);
    return runs;
}

// In the nested case "[" waits for a script and becomes Latin with "a" at 1. The Greek letter at 3
// starts a new run, and ")" at 4 goes back to the Latin of its "(", so the runs are 0-3, 3-4 and
// 4-6.
TEST(ScriptRuns, Cases) {
    struct Case {
        const char *what;
        std::u16string text;
        std::vector<ScriptRunSpan> runs;
    } cases[] = {
        {"brackets join the script inside them", u"(\u03b1\u03b2)ab",
         {{0, 4, USCRIPT_GREEK}, {4, 6, USCRIPT_LATIN}}},
        {"digits and spaces", u"12 34 ", {{0, 6, USCRIPT_COMMON}}},
        {"leading common characters join the first script", u"1 \u05d0\u05d1 ab",
         {{0, 5, USCRIPT_HEBREW}, {5, 7, USCRIPT_LATIN}}},
        {"a combining mark stays with its base", u"a\u0301\u03b1\u0301",
         {{0, 2, USCRIPT_LATIN}, {2, 4, USCRIPT_GREEK}}},
        {"a supplementary character ends the run before its lead surrogate", u"ab\U00010300\U00010301",
         {{0, 2, USCRIPT_LATIN}, {2, 6, USCRIPT_OLD_ITALIC}}},
        // The opening bracket belongs to the Latin run, and so does its partner.
        {"a closing bracket takes the script of its opening bracket's run", u"a(\u03b1)\u03b2",
         {{0, 2, USCRIPT_LATIN}, {2, 3, USCRIPT_GREEK}, {3, 4, USCRIPT_LATIN}, {4, 5, USCRIPT_GREEK}}},
        {"an unmatched closing bracket is common", u"\u03b1)a", {{0, 2, USCRIPT_GREEK}, {2, 3, USCRIPT_LATIN}}},
        {"nested pairs", u"[a(\u03b1)]", {{0, 3, USCRIPT_LATIN}, {3, 4, USCRIPT_GREEK}, {4, 6, USCRIPT_LATIN}}},
    };
    for (const Case &c : cases) EXPECT_EQ(c.runs, runsOf(c.text)) << c.what;

    // An unpaired lead surrogate is one code unit with its own script.
    UErrorCode status = U_ZERO_ERROR;
    // The expected script is asked of the library, so the test doesn't depend on which one a lone
    // surrogate has.
    UScriptCode surrogate = uscript_getScript(0xD800, &status);
    std::u16string text = u"ab";
    text += char16_t(0xD800);
    std::vector<ScriptRunSpan> expected = {{0, 2, USCRIPT_LATIN}, {2, 3, surrogate}};
    // Codes up to USCRIPT_INHERITED are Common and Inherited, which join the run around them, so
    // the Latin run then takes in all three units.
    if (surrogate <= USCRIPT_INHERITED) expected = {{0, 3, USCRIPT_LATIN}};
    EXPECT_EQ(expected, runsOf(text));
}

TEST(ScriptRuns, DeepNestingWrapsTheStack) {
    std::u16string text = u"a";
    for (int i = 0; i < 40; ++i) text += u"(";
    text += u"\u03b1";
    for (int i = 0; i < 40; ++i) text += u")";
    std::vector<ScriptRunSpan> runs = runsOf(text);
    // front() and back() need at least one run.
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(0, runs.front().start);
    EXPECT_EQ((int32_t)text.size(), runs.back().limit);
    // Only coverage is checked, not scripts: the runs must cover all 82 units without a gap or an
    // overlap.
    for (size_t i = 1; i < runs.size(); ++i) EXPECT_EQ(runs[i - 1].limit, runs[i].start);
}

TEST(ScriptRuns, StateAndArguments) {
    const UChar text[] = {'a', 0x3b1};
    UErrorCode status = U_ZERO_ERROR;
    UScriptRun *run = uscript_openRun(text, 2, &status);
    ASSERT_NE(nullptr, run);
    // Null out-pointers are allowed and the iterator still advances, so the next call gives the
    // second run.
    ASSERT_TRUE(uscript_nextRun(run, nullptr, nullptr, nullptr));
    int32_t start = -5, limit = -5;
    UScriptCode script = (UScriptCode)-5;
    ASSERT_TRUE(uscript_nextRun(run, &start, &limit, &script));
    EXPECT_EQ(ScriptRunSpan({1, 2, USCRIPT_GREEK}), ScriptRunSpan({start, limit, script}));
    // After the last run the out-values stay as they are.
    start = limit = -5;
    EXPECT_FALSE(uscript_nextRun(run, &start, &limit, &script));
    EXPECT_EQ(-5, start);
    EXPECT_EQ(-5, limit);
    uscript_resetRun(run);
    EXPECT_TRUE(uscript_nextRun(run, &start, &limit, &script));
    EXPECT_EQ(ScriptRunSpan({0, 1, USCRIPT_LATIN}), ScriptRunSpan({start, limit, script}));

    // An empty text, with or without a pointer.
    uscript_setRunText(run, nullptr, 0, &status);
    EXPECT_EQ(U_ZERO_ERROR, status);
    EXPECT_FALSE(uscript_nextRun(run, nullptr, nullptr, nullptr));
    uscript_setRunText(run, text, 0, &status);
    EXPECT_EQ(U_ZERO_ERROR, status);
    EXPECT_FALSE(uscript_nextRun(run, nullptr, nullptr, nullptr));

    // Two bad pairs: a real pointer with length -1, and a null pointer with length 2.
    for (int32_t length : {-1, 2}) {
        status = U_ZERO_ERROR;
        uscript_setRunText(run, length < 0 ? text : nullptr, length, &status);
        EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
        status = U_ZERO_ERROR;
        EXPECT_EQ(nullptr, uscript_openRun(length < 0 ? text : nullptr, length, &status));
        EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    }
    status = U_ZERO_ERROR;
    uscript_setRunText(nullptr, text, 2, &status);
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    status = U_INVALID_FORMAT_ERROR;
    EXPECT_EQ(nullptr, uscript_openRun(text, 2, &status));
    EXPECT_FALSE(uscript_nextRun(nullptr, nullptr, nullptr, nullptr));
    uscript_resetRun(nullptr);
    // The iterator outlives the rejected setRunText calls and is closed once here; closing null
    // must do nothing.
    uscript_closeRun(run);
    uscript_closeRun(nullptr);
}

}  // namespace
