// The unhandled engine and the built-in factory of dictionary engines.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "breaks/brkeng.h"
#include "containers/uvector.h"
#include "break_data.h"
#include "vok/udata.h"
#include "vok/ures.h"
#include "vok/utext.h"

using namespace vok_48_48_qmx;

namespace {

constexpr int32_t kWordType = 1, kLineType = 2;

TEST(UnhandledEngine, RemembersWholeScriptsPerTypeAndOnlySkips) {
    UErrorCode status = U_ZERO_ERROR;
    UnhandledEngine engine(status);
    ASSERT_TRUE(U_SUCCESS(status));
    EXPECT_FALSE(engine.handles(0x0e81, kWordType));
    engine.handleCharacter(0x0e81, kWordType);  // LAO LETTER KO
    EXPECT_TRUE(engine.handles(0x0e81, kWordType));
    EXPECT_TRUE(engine.handles(0x0eab, kWordType));  // the whole Lao script
    EXPECT_FALSE(engine.handles(0x0e01, kWordType));  // not Thai
    EXPECT_FALSE(engine.handles(0x0e81, kLineType));  // per break type
    engine.handleCharacter(0x1000, 3);  // Myanmar for sentences
    EXPECT_TRUE(engine.handles(0x1001, 3));
    EXPECT_FALSE(engine.handles(0x1001, kWordType));
    for (int32_t type : {-1, 4, 5}) {
        engine.handleCharacter(0x0e81, type);  // no set for these types
        EXPECT_FALSE(engine.handles(0x0e81, type));
    }

    // "ab" + three Lao letters + "cd"
    const std::u16string text = u"ab\u0e81\u0e82\u0e84cd";
    UText *ut = utext_openUChars(nullptr, text.data(), (int64_t)text.size(), &status);
    UStack breaks(status);
    utext_setNativeIndex(ut, 2);
    EXPECT_EQ(engine.findBreaks(ut, 0, 7, FALSE, kWordType, breaks), 0);
    EXPECT_EQ(utext_getNativeIndex(ut), 5);
    utext_setNativeIndex(ut, 2);
    engine.findBreaks(ut, 0, 4, FALSE, kWordType, breaks);
    EXPECT_EQ(utext_getNativeIndex(ut), 4);  // not past endPos
    utext_setNativeIndex(ut, 4);
    EXPECT_EQ(engine.findBreaks(ut, 0, 7, TRUE, kWordType, breaks), 0);
    EXPECT_EQ(utext_getNativeIndex(ut), 1);  // back onto the character before the run
    utext_setNativeIndex(ut, 2);
    engine.findBreaks(ut, 0, 7, FALSE, kLineType, breaks);
    EXPECT_EQ(utext_getNativeIndex(ut), 2);  // nothing handled for lines
    EXPECT_TRUE(breaks.isEmpty());
    utext_close(ut);
}

TEST(VOKLanguageBreakFactory, MakesOneEnginePerScriptFromTheBundle) {
    UErrorCode status = U_ZERO_ERROR;
    VOKLanguageBreakFactory factory(status);
    ASSERT_TRUE(U_SUCCESS(status));
    // No dictionary for Lao or Latin.
    EXPECT_EQ(factory.getEngineFor(0x0e81, kWordType), nullptr);
    EXPECT_EQ(factory.getEngineFor('a', kWordType), nullptr);
    if (!haveDictionaryBundle()) GTEST_SKIP() << "the brkitr root bundle has no \"dictionaries\" yet";
    const LanguageBreakEngine *thai = factory.getEngineFor(0x0e01, kWordType);
    ASSERT_NE(thai, nullptr);
    EXPECT_TRUE(thai->handles(0x0e01, kLineType));
    EXPECT_EQ(factory.getEngineFor(0x0e32, kLineType), thai);  // found again, not loaded again
    const LanguageBreakEngine *khmer = factory.getEngineFor(0x1780, kWordType);
    ASSERT_NE(khmer, nullptr);
    EXPECT_NE(khmer, thai);
    EXPECT_TRUE(khmer->handles(0x17b6, kWordType));
    EXPECT_EQ(factory.getEngineFor(0x0e01, 0), nullptr);  // character breaks use no dictionary
}

// Counts the engines the factory loads.
class CountingFactory : public VOKLanguageBreakFactory {
public:
    explicit CountingFactory(UErrorCode &status) : VOKLanguageBreakFactory(status) {}
    int loads = 0;

protected:
    const LanguageBreakEngine *loadEngineFor(UChar32 c, int32_t breakType) override {
        ++loads;
        return VOKLanguageBreakFactory::loadEngineFor(c, breakType);
    }
};

TEST(VOKLanguageBreakFactory, LoadsEachDictionaryOnce) {
    if (!haveDictionaryBundle()) GTEST_SKIP() << "the brkitr root bundle has no \"dictionaries\" yet";
    UErrorCode status = U_ZERO_ERROR;
    CountingFactory factory(status);
    // Types without a dictionary engine load the script's engine once.
    for (int32_t type : {0, 3, 4, 0}) EXPECT_EQ(factory.getEngineFor(0x0e01, type), nullptr) << type;
    EXPECT_EQ(factory.loads, 1);
    const LanguageBreakEngine *thai = factory.getEngineFor(0x0e01, kWordType);
    ASSERT_NE(thai, nullptr);
    EXPECT_EQ(factory.getEngineFor(0x0e2a, kLineType), thai);
    EXPECT_EQ(factory.loads, 1);
    EXPECT_NE(factory.getEngineFor(0x1780, kLineType), nullptr);
    EXPECT_EQ(factory.loads, 2);
    // A Thai digit is of the script but no dictionary character: no engine
    // is kept for it, and the Thai engine stays the one found.
    EXPECT_EQ(factory.getEngineFor(0x0e50, kWordType), nullptr);
    EXPECT_EQ(factory.getEngineFor(0x0e01, kWordType), thai);
}

TEST(VOKLanguageBreakFactory, ThreadsShareOneEngine) {
    if (!haveDictionaryBundle()) GTEST_SKIP() << "the brkitr root bundle has no \"dictionaries\" yet";
    UErrorCode status = U_ZERO_ERROR;
    VOKLanguageBreakFactory factory(status);
    std::vector<const LanguageBreakEngine *> got(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) threads.emplace_back([&, t] { got[t] = factory.getEngineFor(0x0e01, kWordType); });
    for (std::thread &t : threads) t.join();
    ASSERT_NE(got[0], nullptr);
    for (const LanguageBreakEngine *e : got) EXPECT_EQ(e, got[0]);
}

}  // namespace
