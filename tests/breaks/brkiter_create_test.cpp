// Break iterators from the installed break data: creation per kind and
// locale with root as the fallback, bad kinds, the rule status of real
// boundaries, registration through the service, the installed locales, and a
// Thai run divided by the dictionary engine inside Latin text.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "break_data.h"
#include "vok/brkiter.h"
#include "vok/rbbi.h"
#include "vok/ubrk.h"
#include "vok/uloc.h"
#include "vok/ures.h"

// Opens break iterators through the C++ and the C interface and compares the boundaries, rule
// statuses and locale names they report with fixed values. Where the exact positions depend on the
// dictionary, the forward walk serves as the reference, and the backward walk and random access
// must agree with it. The default locale and the registered iterators belong to the whole process,
// not to one test, so the order of calls matters where a test changes them: the registration test
// checks the state before, during and after its registration.
U_NAMESPACE_USE

namespace {

// The result holds both ends of the text, because first() is stored before the loop and next()
// returns the end before DONE. The iterator's earlier position does not matter.
std::vector<int32_t> forward(BreakIterator &bi) {
    std::vector<int32_t> out = {bi.first()};
    for (int32_t p = bi.next(); p != BreakIterator::DONE; p = bi.next()) out.push_back(p);
    return out;
}

// Positions are collected from the end and then reversed, so the result is ascending and can be
// compared directly with that of forward().
std::vector<int32_t> backward(BreakIterator &bi) {
    std::vector<int32_t> out = {bi.last()};
    for (int32_t p = bi.previous(); p != BreakIterator::DONE; p = bi.previous()) out.push_back(p);
    std::reverse(out.begin(), out.end());
    return out;
}

TEST(BreakIteratorCreation, EveryKindFromRootData) {
    for (int32_t kind = UBRK_CHARACTER; kind < UBRK_COUNT; ++kind) {
        SCOPED_TRACE(kind);
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<BreakIterator> bi(BreakIterator::createInstance(Locale("en_US"), kind, status));
        ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
        ASSERT_NE(bi, nullptr);
        EXPECT_EQ(bi->getDynamicClassID(), RuleBasedBreakIterator::getStaticClassID());
        // The request was for en_US, so "root" for both the valid and the actual locale shows that
        // the data came from the fallback.
        EXPECT_STREQ(bi->getLocaleID(ULOC_VALID_LOCALE, status), "root");
        EXPECT_STREQ(bi->getLocaleID(ULOC_ACTUAL_LOCALE, status), "root");
        EXPECT_FALSE(((RuleBasedBreakIterator *)bi.get())->getRules().isEmpty());
        UnicodeString text(u"Hi there. Go.");
        bi->setText(text);
        // The start and the end alone make two positions, so more than two means that each kind
        // finds at least one boundary inside the text.
        EXPECT_GT(forward(*bi).size(), 2u);
    }
}

TEST(BreakIteratorCreation, ALocaleWithoutBreakDataGetsRoot) {
    // A default locale of its own does not stand in for a locale without break data.
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault("fr_FR", &status);
    for (const char *id : {"xx_YY", "de", "ja_JP"}) {
        SCOPED_TRACE(id);
        // No text is given, as only the locale of the opened iterator is looked at.
        UBreakIterator *bi = ubrk_open(UBRK_WORD, id, nullptr, 0, &status);
        ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
        EXPECT_STREQ(ubrk_getLocaleByType(bi, ULOC_VALID_LOCALE, &status), "root");
        ubrk_close(bi);
    }
    // A null locale stands for the default one, fr_FR at this point, and -1 means that the text
    // ends at its terminator.
    UBreakIterator *bi = ubrk_open(UBRK_SENTENCE, nullptr, u"One. Two.", -1, &status);
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    // "One. " is five units: the space after the full stop belongs to the first sentence, so the
    // boundary lies behind it.
    EXPECT_EQ(ubrk_next(bi), 5);
    ubrk_close(bi);
}

TEST(BreakIteratorCreation, BadKinds) {
    // The values are one below the first kind, one past the last, and one far outside the range.
    for (int32_t kind : {-1, (int32_t)UBRK_COUNT, 99}) {
        UErrorCode status = U_ZERO_ERROR;
        EXPECT_EQ(ubrk_open((UBreakIteratorType)kind, "en", nullptr, 0, &status), nullptr);
        EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
        // The C call has left the same error in status that the C++ call must set, so without the
        // reset the last check would prove nothing.
        status = U_ZERO_ERROR;
        EXPECT_EQ(BreakIterator::createInstance(Locale("en"), kind, status), nullptr);
        EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    }
}

TEST(BreakIteratorCreation, RuleStatusOfRealBoundaries) {
    struct Case {
        UBreakIteratorType kind;
        const char16_t *text;
        // The start, 0, is left out, because the first ubrk_next() already moves past it.
        std::vector<int32_t> boundaries;
        // The status describes the text that ends at the boundary. In "Hello, 42 worlds" the
        // boundary at 5 ends a word of letters (200), 6 the comma (0), 9 the number (100). In the
        // line case 4 follows the newline and is a mandatory break (100), while 2 is only an
        // opportunity (0).
        std::vector<int32_t> statusLow;  // each status is in [low, low + 100)
    } cases[] = {
        {UBRK_WORD, u"Hello, 42 worlds", {5, 6, 7, 9, 10, 16}, {200, 0, 0, 100, 0, 200}},
        {UBRK_WORD, u"\u30ab\u30bf\u30ab\u30ca \u6f22", {4, 5, 6}, {300, 0, 400}},
        {UBRK_LINE, u"a b\ncd", {2, 4, 6}, {0, 100, 0}},
        {UBRK_SENTENCE, u"Go. Now\u2029Then.", {4, 8, 13}, {0, 100, 0}},
    };
    for (const Case &c : cases) {
        // The text length tells the two word cases apart in a failure message: 16 and 6 units.
        SCOPED_TRACE(testing::Message() << c.kind << " " << UnicodeString(c.text).length());
        UErrorCode status = U_ZERO_ERROR;
        UBreakIterator *bi = ubrk_open(c.kind, "en", (const UChar *)c.text, -1, &status);
        ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
        for (size_t i = 0; i < c.boundaries.size(); ++i) {
            EXPECT_EQ(ubrk_next(bi), c.boundaries[i]);
            // The status belongs to the boundary the iterator stands on, so it has to be read
            // after ubrk_next() and before the next step.
            int32_t st = ubrk_getRuleStatus(bi);
            EXPECT_TRUE(st >= c.statusLow[i] && st < c.statusLow[i] + 100) << c.boundaries[i] << ": " << st;
        }
        // Without this check, extra boundaries after the listed ones would go unnoticed.
        EXPECT_EQ(ubrk_next(bi), UBRK_DONE);
        ubrk_close(bi);
    }
}

TEST(BreakIteratorCreation, RegisteredIteratorForOneLocaleAndKind) {
    UErrorCode status = U_ZERO_ERROR;
    // Before any registration nothing can be undone.
    EXPECT_FALSE(BreakIterator::unregister((URegistryKey)&status, status));

    // A character iterator registered as the word iterator of "fr".
    BreakIterator *chars = BreakIterator::createCharacterInstance(Locale("en"), status);
    ASSERT_TRUE(U_SUCCESS(status));
    // The service takes chars over, so the test does not delete it. The key is the only means to
    // undo the registration and is kept for the end of the test.
    URegistryKey key = BreakIterator::registerInstance(chars, Locale("fr"), UBRK_WORD, status);
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    ASSERT_NE(key, nullptr);

    // This text tells the three rule sets apart: characters break at every position from 0 to 5,
    // words at 0, 2, 3, 5, and lines at 0, 3, 5, since a line may break only after the space.
    UnicodeString text(u"ab cd");
    std::unique_ptr<BreakIterator> fr(BreakIterator::createWordInstance(Locale("fr"), status));
    ASSERT_TRUE(U_SUCCESS(status));
    fr->setText(text);
    EXPECT_EQ(forward(*fr), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));  // the character rules
    EXPECT_STREQ(fr->getLocaleID(ULOC_VALID_LOCALE, status), "fr");
    EXPECT_STREQ(fr->getLocaleID(ULOC_ACTUAL_LOCALE, status), "fr");
    // Each request gets its own copy, also one for a child locale without data of its own.
    std::unique_ptr<BreakIterator> again(BreakIterator::createWordInstance(Locale("fr_XX"), status));
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again.get(), fr.get());
    // The request for fr_XX falls back to its parent, so the registered locale is the one
    // reported.
    EXPECT_STREQ(again->getLocaleID(ULOC_VALID_LOCALE, status), "fr");

    // Other locales and other kinds still get the rule data.
    std::unique_ptr<BreakIterator> de(BreakIterator::createWordInstance(Locale("de"), status));
    ASSERT_TRUE(U_SUCCESS(status));
    de->setText(text);
    EXPECT_EQ(forward(*de), (std::vector<int32_t>{0, 2, 3, 5}));
    EXPECT_STRNE(de->getLocaleID(ULOC_VALID_LOCALE, status), "fr");
    std::unique_ptr<BreakIterator> frLine(BreakIterator::createLineInstance(Locale("fr"), status));
    frLine->setText(text);
    EXPECT_EQ(forward(*frLine), (std::vector<int32_t>{0, 3, 5}));

    StringEnumeration *locales = BreakIterator::getAvailableLocales();
    ASSERT_NE(locales, nullptr);
    EXPECT_GT(locales->count(status), 0);
    delete locales;

    EXPECT_TRUE(BreakIterator::unregister(key, status));
    UErrorCode again2 = U_ZERO_ERROR;
    // A key works once: the same call that has just succeeded now returns false. It gets a status
    // of its own.
    EXPECT_FALSE(BreakIterator::unregister(key, again2));
    status = U_ZERO_ERROR;
    fr.reset(BreakIterator::createWordInstance(Locale("fr"), status));
    ASSERT_NE(fr, nullptr);
    fr->setText(text);
    // The word rules are back, with "ab" and "cd" whole again, so the registration has left no
    // trace for new requests.
    EXPECT_EQ(forward(*fr), (std::vector<int32_t>{0, 2, 3, 5}));
}

TEST(BreakIteratorCreation, InstalledLocales) {
    int32_t count = 0;
    const Locale *locales = BreakIterator::getAvailableLocales(count);
    ASSERT_NE(locales, nullptr);
    EXPECT_GT(count, 0);
    // The C functions must describe the same list as the C++ one, with valid indexes from 0 to
    // count - 1; both neighbours of that range give null.
    EXPECT_EQ(ubrk_countAvailable(), count);
    EXPECT_STREQ(ubrk_getAvailable(0), locales[0].getName());
    EXPECT_EQ(ubrk_getAvailable(-1), nullptr);
    EXPECT_EQ(ubrk_getAvailable(count), nullptr);
    UnicodeString name;
    BreakIterator::getDisplayName(Locale("fr"), Locale("en"), name);
    EXPECT_EQ(name, UnicodeString(u"French"));
}

TEST(BreakIteratorCreation, ThaiRunInLatinTextThroughTheBreakCache) {
    if (!haveDictionaryBundle()) GTEST_SKIP() << "the brkitr root bundle names no dictionaries";
    struct Case {
        const char16_t *text;
        // Offsets in UTF-16 units, with thaiEnd just past the run. In the first case "abc " puts
        // the start at 4, and 14 Thai units put the end at 18.
        int32_t thaiStart, thaiEnd;
    } cases[] = {
        // "abc <Thai: the Thai language is easy> def"
        {u"abc \u0e20\u0e32\u0e29\u0e32\u0e44\u0e17\u0e22\u0e07\u0e48\u0e32\u0e22\u0e21\u0e32\u0e01 def", 4, 18},
        // A run whose last word is one character: going back from the run's
        // end, the first dictionary boundary is the one just before it.
        {u"ab \u0e20\u0e32\u0e29\u0e32\u0e44\u0e17\u0e22\u0e13 cd", 3, 11},
    };
    for (const Case &c : cases) {
        for (UBreakIteratorType kind : {UBRK_WORD, UBRK_LINE}) {
            SCOPED_TRACE(testing::Message() << kind << " " << c.thaiEnd);
            UnicodeString text(c.text);
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<BreakIterator> bi(BreakIterator::createInstance(Locale("th"), kind, status));
            ASSERT_TRUE(U_SUCCESS(status));
            bi->setText(text);
            std::vector<int32_t> all = forward(*bi);
            int inside = 0;
            // The comparison is strict on both sides, because boundaries at the edges of the run
            // come from the spaces around it and say nothing about the dictionary.
            for (int32_t b : all) inside += b > c.thaiStart && b < c.thaiEnd;
            EXPECT_GE(inside, 2) << "the dictionary divides the run into words";
            EXPECT_EQ(backward(*bi), all);
            for (int32_t i = 0; i <= text.length(); ++i) {
                // upper_bound finds the first boundary after i, and the element before lower_bound
                // is the last one before i, so a boundary is never its own neighbour. With word
                // boundaries 0, 3, 4 and i = 3, following gives 4 and preceding gives 0. Where no
                // neighbour exists the expected value is -1, which is DONE.
                auto after = std::upper_bound(all.begin(), all.end(), i);
                auto before = std::lower_bound(all.begin(), all.end(), i);
                EXPECT_EQ(bi->following(i), after == all.end() ? -1 : *after) << i;
                EXPECT_EQ(bi->preceding(i), before == all.begin() ? -1 : *(before - 1)) << i;
                EXPECT_EQ((bool)bi->isBoundary(i), std::binary_search(all.begin(), all.end(), i)) << i;
            }
            // Stepping through the cached positions and back out into the rules.
            int32_t from = bi->following(c.thaiStart);
            auto at = std::find(all.begin(), all.end(), from);
            ASSERT_NE(at, all.end());
            // At most four steps, and fewer if the list ends sooner, so that at[k] stays inside
            // the vector and next() is not asked to go past the end.
            const int steps = std::min<int>(4, (int)(all.end() - at) - 1);
            for (int k = 1; k <= steps; ++k) EXPECT_EQ(bi->next(), at[k]);
            // Goes back over the same positions: after four steps forward it expects at[3] down to
            // at[0], the position where following() began.
            for (int k = steps - 1; k >= 0; --k) EXPECT_EQ(bi->previous(), at[k]);
        }
    }
}

}  // namespace
