// The Thai and Khmer dictionary break engines: the division heuristics on
// small dictionaries, the extent of a run inside other text, text in UTF-8,
// and the built dictionaries on synthetic text and on real Thai phrases
// compared with libthai.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "breaks/dictbe.h"
#include "breaks/triedict.h"
#include "containers/uvector.h"
#include "vok/strenum.h"
#include "vok/udata.h"
#include "vok/unistr.h"
#include "vok/utext.h"

using namespace vok_48_48_qmx;

namespace {

// These are ICU's values of UBRK_WORD and UBRK_LINE. The tests also ask with 0 and 3, the
// character and sentence types, which the engines must refuse.
constexpr int32_t kWordType = 1, kLineType = 2;

// Builds a dictionary from a handful of words. The list is taken by value because it is sorted in
// place. The tests hand the result to an engine and do not delete it themselves.
CompactTrieDictionary *compactOf(std::vector<std::u16string> words) {
    // The order is by UTF-16 code unit, not by Thai collation, and fromSortedWords expects it.
    // kThaiWords may therefore list กา before กข, although U+0E02 sorts before U+0E32.
    std::sort(words.begin(), words.end());
    std::vector<UnicodeString> sorted;
    for (const std::u16string &w : words) sorted.push_back(UnicodeString(w.data(), (int32_t)w.size()));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<MutableTrieDictionary> m(
        MutableTrieDictionary::fromSortedWords(sorted.data(), (int32_t)sorted.size(), status));
    // The mutable trie is only a step on the way: m frees it on return, and the compact dictionary
    // is what remains.
    CompactTrieDictionary *c = new CompactTrieDictionary(*m, status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    return c;
}

// Opens one of the dictionaries in the break iterator data package. It returns null both when the
// item cannot be opened and when its contents are refused, so callers assert on the pointer before
// they build an engine.
CompactTrieDictionary *builtDictionary(const char *item) {
    UErrorCode status = U_ZERO_ERROR;
    UDataMemory *data =
        udata_openChoice(U_VOK_DATA_NAME "-brkitr", "ctd", item, triedict_isAcceptable, nullptr, &status);
    if (U_FAILURE(status)) return nullptr;
    CompactTrieDictionary *dict = new CompactTrieDictionary(data, status);
    if (U_FAILURE(status)) {
        delete dict;
        return nullptr;
    }
    return dict;
}

// What one call of findBreaks did. The returned count is kept apart from the breaks themselves so
// that a test can check that the two agree.
struct Found {
    std::vector<int32_t> breaks;
    int32_t count;
    int64_t index;  // where the engine left the text
};

// Runs findBreaks from start in [startPos, endPos) of an opened text.
Found findIn(const LanguageBreakEngine &engine, UText *ut, int32_t start, int32_t startPos, int32_t endPos,
             UBool reverse = FALSE, int32_t type = kWordType) {
    UErrorCode status = U_ZERO_ERROR;
    UStack stack(status);
    // The engine begins at the text's current position, not at startPos, so the index has to be
    // set before the call. startPos and endPos are only the limits of the run.
    utext_setNativeIndex(ut, start);
    Found f;
    f.count = engine.findBreaks(ut, startPos, endPos, reverse, type, stack);
    f.index = utext_getNativeIndex(ut);
    // elementAti counts from the bottom of the stack, so the breaks come out in the order in which
    // they were pushed. The expected lists rely on this being ascending.
    for (int32_t i = 0; i < stack.size(); ++i) f.breaks.push_back(stack.elementAti(i));
    return f;
}

// Runs the engine over UTF-16 text. A negative end stands for the end of the text, and the lower
// limit is always 0, so a backward search has to find the start of the run by itself.
Found find(const LanguageBreakEngine &engine, const std::u16string &text, int32_t start = 0, int32_t end = -1,
           UBool reverse = FALSE, int32_t type = kWordType) {
    UErrorCode status = U_ZERO_ERROR;
    // The UText refers to the caller's characters without copying them, so text must stay alive
    // until utext_close. Passing null lets ICU allocate the UText, which the same close frees.
    UText *ut = utext_openUChars(nullptr, text.data(), (int64_t)text.size(), &status);
    Found f = findIn(engine, ut, start, 0, end < 0 ? (int32_t)text.size() : end, reverse, type);
    utext_close(ut);
    return f;
}

// Words made of Thai letters for the heuristic cases.
const std::vector<std::u16string> kThaiWords = {
    u"\u0e01\u0e32",                      // กา: a short word
    u"\u0e01\u0e02",                      // กข
    u"\u0e01\u0e02\u0e04",                // กขค, only followed by an unknown character below
    u"\u0e04\u0e07\u0e08",                // คงจ
    u"\u0e01\u0e02\u0e04\u0e07",          // กขคง
    u"\u0e2a\u0e27\u0e19\u0e2a",          // สวนส
    u"\u0e21\u0e32",                      // มา
};

// Each text is a single run from its first to its last character, so every expected number is an
// offset in UTF-16 units.
TEST(ThaiBreakEngine, DividesRunsByTheHeuristics) {
    UErrorCode status = U_ZERO_ERROR;
    ThaiBreakEngine engine(compactOf(kThaiWords), status);
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    struct Case {
        const char *what;
        std::u16string text;
        std::vector<int32_t> breaks;
    };
    // In the fourth case the longest word, กขคง, would leave จ alone, which is no word. The
    // shorter กข leaves คงจ, which is one, so the break is at 2. In the fifth, three unknown
    // letters follow a word of four and form a piece of their own: 4, then 4 + 3 = 7. In the
    // sixth, the word before the unknown letters has only two, so it absorbs them and the single
    // break is 2 + 2 = 4.
    const Case cases[] = {
        {"fewer than four characters", u"\u0e01\u0e32\u0e21", {}},
        {"one known word: its end is not reported", u"\u0e01\u0e02\u0e04\u0e07", {}},
        {"two known words", u"\u0e01\u0e02\u0e04\u0e07\u0e21\u0e32", {4}},
        {"the candidate after which a word follows", u"\u0e01\u0e02\u0e04\u0e07\u0e08", {2}},
        {"unknown text after a long word is scanned to the next word", u"\u0e01\u0e02\u0e04\u0e07\u0e2c\u0e2e\u0e2c\u0e2a\u0e27\u0e19\u0e2a",
         {4, 7}},
        {"unknown text joins a short word before it", u"\u0e01\u0e32\u0e2c\u0e2c\u0e2a\u0e27\u0e19\u0e2a", {4}},
        {"MAIYAMOK joins the word", u"\u0e01\u0e02\u0e04\u0e07\u0e46\u0e2a\u0e27\u0e19\u0e2a", {5}},
        {"a second MAIYAMOK does not", u"\u0e01\u0e02\u0e04\u0e07\u0e46\u0e46\u0e2a\u0e27\u0e19\u0e2a", {5, 6}},
        {"PAIYANNOI joins the word", u"\u0e01\u0e02\u0e04\u0e07\u0e2f\u0e2a\u0e27\u0e19\u0e2a", {5}},
        {"PAIYANNOI then MAIYAMOK", u"\u0e01\u0e02\u0e04\u0e07\u0e2f\u0e46\u0e2a\u0e27\u0e19\u0e2a", {6}},
        {"no break before a combining mark", u"\u0e01\u0e02\u0e04\u0e07\u0e48\u0e2a\u0e27\u0e19\u0e2a", {5}},
    };
    for (const Case &k : cases) {
        Found f = find(engine, k.text);
        EXPECT_EQ(f.breaks, k.breaks) << k.what;
        EXPECT_EQ(f.count, (int32_t)k.breaks.size()) << k.what;
        // The engine has to leave the text at the end of the run even when it reports no break, as
        // for the text of three characters.
        EXPECT_EQ(f.index, (int64_t)k.text.size()) << k.what;
    }
}

// The break positions must be offsets in the whole text, not in the run: มา starts 4 characters
// into the run, which is index 6.
TEST(ThaiBreakEngine, FindsTheRunInsideOtherText) {
    UErrorCode status = U_ZERO_ERROR;
    ThaiBreakEngine engine(compactOf(kThaiWords), status);
    ASSERT_TRUE(U_SUCCESS(status));
    // "ab" + กขคง + มา + " cd": the run is [2, 8).
    const std::u16string text = u"ab\u0e01\u0e02\u0e04\u0e07\u0e21\u0e32 cd";
    Found f = find(engine, text, 2);
    EXPECT_EQ(f.breaks, (std::vector<int32_t>{6}));
    EXPECT_EQ(f.index, 8);
    // endPos limits the run.
    f = find(engine, text, 2, 6);
    // The range [2, 6) holds only กขคง, and the end of the last word is not reported, so the list
    // is empty although มา follows.
    EXPECT_EQ(f.breaks, (std::vector<int32_t>{}));
    EXPECT_EQ(f.index, 6);
    // Backward from the run's last character.
    f = find(engine, text, 7, -1, TRUE);
    // Going backward from 7, the engine must stop at the b by itself, since the lower limit passed
    // is 0. The division is the same as going forward.
    EXPECT_EQ(f.breaks, (std::vector<int32_t>{6}));
    // Break types other than word and line only skip the run.
    EXPECT_TRUE(engine.handles(0x0e01, kWordType));
    EXPECT_TRUE(engine.handles(0x0e01, kLineType));
    EXPECT_FALSE(engine.handles(0x0e01, 0));
    EXPECT_FALSE(engine.handles(0x0e01, 3));
    EXPECT_FALSE(engine.handles(0x0e50, kWordType));  // a Thai digit is no dictionary character
    EXPECT_FALSE(engine.handles('a', kWordType));
    f = find(engine, text, 2, -1, FALSE, 0);
    EXPECT_EQ(f.count, 0);
    EXPECT_TRUE(f.breaks.empty());
    // With a type the engine does not handle, the run must still be passed over, up to the space
    // at 8, although no break is pushed.
    EXPECT_EQ(f.index, 8);
}

// Positions are native indexes of the text: in UTF-8 each Thai letter is
// three bytes.
TEST(ThaiBreakEngine, WorksOnUtf8Text) {
    // Divides the same text in both encodings and converts the UTF-16 positions to get the
    // expected UTF-8 ones.
    UErrorCode status = U_ZERO_ERROR;
    ThaiBreakEngine engine(compactOf(kThaiWords), status);
    ASSERT_TRUE(U_SUCCESS(status));
    const std::u16string text = u"x\u0e01\u0e32\u0e2c\u0e2c\u0e2a\u0e27\u0e19\u0e2a\u0e01\u0e02\u0e04\u0e07\u0e46\u0e21\u0e32";
    Found utf16 = find(engine, text, 1);
    // Pins the UTF-16 result first, so that the conversion below starts from known values: กา with
    // two unknown letters ends at 5, สวนส at 9, and กขคง with its MAIYAMOK at 14.
    ASSERT_EQ(utf16.breaks, (std::vector<int32_t>{5, 9, 14}));
    UnicodeString s(text.data(), (int32_t)text.size());
    // The first call has no buffer and only returns the length needed, here 1 + 15 * 3 = 46 bytes.
    // The second call fills the string.
    std::string utf8((size_t)s.toUTF8(0, s.length(), nullptr, 0), '\0');
    s.toUTF8(0, s.length(), &utf8[0], (int32_t)utf8.size());
    UText *ut = utext_openUTF8(nullptr, utf8.data(), (int64_t)utf8.size(), &status);
    // The start index 1 holds in both encodings because x is one unit and also one byte.
    Found f = findIn(engine, ut, 1, 0, (int32_t)utf8.size());
    utext_close(ut);
    std::vector<int32_t> expected;
    // One byte for the x, then three for each letter before the break: 5 becomes 1 + 3 * 4 = 13, 9
    // becomes 25 and 14 becomes 40.
    for (int32_t b : utf16.breaks) expected.push_back(1 + 3 * (b - 1));
    EXPECT_EQ(f.breaks, expected);
    EXPECT_EQ(f.index, (int64_t)utf8.size());
}

TEST(KhmerBreakEngine, DividesRunsWithoutSuffixes) {
    UErrorCode status = U_ZERO_ERROR;
    // ក ខ គ ឃ; ស វ ន; and a dependent vowel (a combining mark).
    KhmerBreakEngine engine(compactOf({u"\u1780\u1781\u1782\u1783", u"\u179f\u179c\u1793\u179f", u"\u1780\u17b6"}), status);
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    EXPECT_EQ(find(engine, u"\u1780\u1781\u1782\u1783\u179f\u179c\u1793\u179f").breaks, (std::vector<int32_t>{4}));
    // As with Thai, the end of the last word is not reported, so a run that is one single word
    // yields nothing.
    EXPECT_EQ(find(engine, u"\u1780\u1781\u1782\u1783").breaks, (std::vector<int32_t>{}));
    EXPECT_EQ(find(engine, u"\u1780\u1781\u1782").breaks, (std::vector<int32_t>{}));
    // Unknown text after a short word joins it.
    EXPECT_EQ(find(engine, u"\u1780\u17b6\u1784\u1784\u179f\u179c\u1793\u179f").breaks, (std::vector<int32_t>{4}));
    // Thai suffix characters mean nothing here: U+0E46 is outside the run.
    EXPECT_FALSE(engine.handles(0x0e46, kWordType));
    // The dependent vowel must belong to the run. Otherwise the run would be cut in the middle of
    // a word such as the third one above.
    EXPECT_TRUE(engine.handles(0x17b6, kLineType));
}

// Text made of dictionary words: how many of the word ends the engine
// finds, and how many of its breaks are word ends.
void checkSyntheticText(const LanguageBreakEngine &engine, const TrieWordDictionary &dict, const char *name,
                        double minRecall, double minPrecision) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<StringEnumeration> e(dict.openWords(status));
    std::vector<std::u16string> words;
    // The string that snext returns is only good until the next call, so each word is copied.
    for (const UnicodeString *w; (w = e->snext(status)) != nullptr;) {
        bool inRun = true;
        // A word with a character the engine does not handle would end the run in the middle of
        // the text, and everything after it would go undivided. Such words are left out.
        for (int32_t i = 0; i < w->length(); ++i) inRun &= engine.handles(w->charAt(i), kWordType) != 0;
        if (inRun) words.push_back(std::u16string(w->getBuffer(), (size_t)w->length()));
    }
    // ASSERT returns from this function, which must be void for that, and so also keeps the modulo
    // below from dividing by zero.
    ASSERT_GT(words.size(), 1000u);
    // The fixed seed, with a generator whose sequence the standard prescribes, gives the same text
    // on every run with the same dictionary.
    std::mt19937 random(20260101);
    std::u16string text;
    std::set<int32_t> truth;
    for (int i = 0; i < 5000; ++i) {
        text += words[random() % words.size()];
        // Records where each word ends: words of 3 and 4 units give 3 and 7.
        truth.insert((int32_t)text.size());
    }
    // The engine does not report the end of the run, so it must not count as a missed break.
    truth.erase((int32_t)text.size());
    Found f = find(engine, text);
    size_t hits = 0;
    for (int32_t b : f.breaks) hits += truth.count(b);
    // Recall is the share of the word ends that were found, precision the share of the breaks that
    // are word ends. With no breaks at all, precision is 0 / 0, a NaN, and the comparison below
    // fails as it should.
    double recall = (double)hits / truth.size(), precision = (double)hits / f.breaks.size();
    printf("%s synthetic text of %zu words: recall %.3f, precision %.3f\n", name, truth.size() + 1, recall, precision);
    EXPECT_GE(recall, minRecall);
    EXPECT_GE(precision, minPrecision);
}

TEST(ThaiBreakEngine, RecoversWordsOfSyntheticText) {
    CompactTrieDictionary *dict = builtDictionary("thaidict");
    ASSERT_NE(dict, nullptr);
    UErrorCode status = U_ZERO_ERROR;
    ThaiBreakEngine engine(dict, status);
    ASSERT_TRUE(U_SUCCESS(status));
    // A perfect score is not expected: joined words can often be divided in more than one way, and
    // the text does not tell which was meant.
    checkSyntheticText(engine, *dict, "Thai", 0.85, 0.85);
}

TEST(KhmerBreakEngine, RecoversWordsOfSyntheticText) {
    CompactTrieDictionary *dict = builtDictionary("khmerdict");
    ASSERT_NE(dict, nullptr);
    UErrorCode status = U_ZERO_ERROR;
    KhmerBreakEngine engine(dict, status);
    ASSERT_TRUE(U_SUCCESS(status));
    checkSyntheticText(engine, *dict, "Khmer", 0.85, 0.85);
}

// libthai, loaded at run time when it is installed.
struct LibThai {
    void *handle = nullptr;
    void *(*brkNew)(const char *) = nullptr;
    void (*brkDelete)(void *) = nullptr;
    int (*findBreaks)(void *, const unsigned char *, int *, size_t) = nullptr;

    LibThai() {
        // RTLD_NOW resolves the library's symbols here, so an unusable one fails at load and not
        // in a later call. RTLD_LOCAL keeps its symbols out of the lookups of other libraries.
        handle = dlopen("libthai.so.0", RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) return;
        // No libthai header is included, so these hand-written signatures must match the library's
        // own.
        brkNew = (void *(*)(const char *))dlsym(handle, "th_brk_new");
        brkDelete = (void (*)(void *))dlsym(handle, "th_brk_delete");
        findBreaks = (int (*)(void *, const unsigned char *, int *, size_t))dlsym(handle, "th_brk_find_breaks");
    }
    // The function pointers are dead after dlclose, so a breaker made by brkNew has to be deleted
    // before this object goes away.
    ~LibThai() {
        if (handle != nullptr) dlclose(handle);
    }
    // Also false when the library loads but lacks one of the functions, so the test is skipped
    // instead of calling a null pointer.
    bool ok() const { return brkNew != nullptr && brkDelete != nullptr && findBreaks != nullptr; }
};

// Thai runs of the CLDR Thai locale (names and descriptions written in
// Thai), as UTF-16.
std::vector<std::u16string> thaiPhrases(const LanguageBreakEngine &engine) {
    std::vector<std::u16string> runs;
    std::ifstream in(std::string(VOK_PUBLISHED_DATA_DIR) + "/cldr-22.1/common/main/th.xml");
    if (!in) return runs;
    std::stringstream ss;
    ss << in.rdbuf();
    std::string xml = ss.str();
    UnicodeString all = UnicodeString::fromUTF8(xml.c_str(), (int32_t)xml.size());
    std::set<std::u16string> seen;
    std::u16string run;
    // The extra pass at i == length supplies a 0, which the engine does not handle, so that a run
    // reaching the end of the text is stored too.
    for (int32_t i = 0; i <= all.length(); ++i) {
        UChar c = i < all.length() ? all.charAt(i) : 0;
        if (engine.handles(c, kWordType)) {
            run += c;
        } else {
            // Runs under four characters are never divided and would only inflate the agreement.
            // The set drops repeats while runs keeps the order of the file.
            if (run.size() >= 4 && seen.insert(run).second) runs.push_back(run);
            run.clear();
        }
    }
    return runs;
}

TEST(ThaiBreakEngine, AgreementWithLibThaiOnRealThai) {
    LibThai libthai;
    if (!libthai.ok()) GTEST_SKIP() << "libthai is not installed";
    CompactTrieDictionary *dict = builtDictionary("thaidict");
    ASSERT_NE(dict, nullptr);
    UErrorCode status = U_ZERO_ERROR;
    ThaiBreakEngine engine(dict, status);
    ASSERT_TRUE(U_SUCCESS(status));
    std::vector<std::u16string> runs = thaiPhrases(engine);
    if (runs.empty()) GTEST_SKIP() << "the CLDR Thai locale data is not there";
    // A null path asks libthai for its default dictionary.
    void *brk = libthai.brkNew(nullptr);
    ASSERT_NE(brk, nullptr);
    size_t ours = 0, theirs = 0, common = 0, sameRuns = 0, characters = 0;
    for (const std::u16string &run : runs) {
        std::vector<unsigned char> tis;
        // U+0E01 becomes 0xA1. Each letter is one byte, so libthai's positions are also UTF-16
        // indexes and can be compared without conversion.
        for (char16_t c : run) tis.push_back((unsigned char)(c - 0x0e00 + 0xa0));  // TIS-620
        tis.push_back(0);
        std::vector<int> pos(run.size() + 1);
        int n = libthai.findBreaks(brk, tis.data(), pos.data(), pos.size());
        std::set<int32_t> reference;
        for (int k = 0; k < n; ++k) {
            // The engine does not report the two ends of a run, so they are dropped from libthai's
            // answer as well.
            if (pos[k] > 0 && pos[k] < (int)run.size()) reference.insert(pos[k]);
        }
        Found f = find(engine, run);
        std::set<int32_t> got(f.breaks.begin(), f.breaks.end());
        ours += got.size();
        theirs += reference.size();
        for (int32_t b : got) common += reference.count(b);
        sameRuns += got == reference;
        characters += run.size();
    }
    libthai.brkDelete(brk);
    // The counts are summed over all runs first, so a long run weighs more than a short one.
    double recall = (double)common / theirs, precision = (double)common / ours;
    printf("Thai phrases of CLDR th.xml: %zu runs, %zu characters; libthai %zu breaks, ours %zu, common %zu: "
           "%.1f%% of libthai's found, %.1f%% of ours in libthai's, %.1f%% of runs divided alike\n",
           runs.size(), characters, theirs, ours, common, 100 * recall, 100 * precision,
           100.0 * sameRuns / runs.size());
    // The two sides work with their own dictionaries and heuristics, so the limits ask for broad
    // agreement, not for equal divisions.
    EXPECT_GE(recall, 0.7);
    EXPECT_GE(precision, 0.7);
}

}  // namespace
