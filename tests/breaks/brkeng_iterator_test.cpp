// A Thai run inside Latin text through the word break iterator: the
// iterator hands the run to the Thai engine (found through the factory) and
// walks the engine's boundaries from its cache both ways.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "breaks/dictbe.h"
#include "breaks/triedict.h"
#include "containers/uvector.h"
#include "break_data.h"
#include "vok/brkiter.h"
#include "vok/locid.h"
#include "vok/rbbi.h"
#include "vok/udata.h"
#include "vok/unistr.h"
#include "vok/ures.h"
#include "vok/utext.h"

using namespace vok_48_48_qmx;

namespace {

// The Thai engine's own division of a run.
std::vector<int32_t> engineBreaks(const std::u16string &run) {
    UErrorCode status = U_ZERO_ERROR;
    UDataMemory *data =
        udata_openChoice(U_VOK_DATA_NAME "-brkitr", "ctd", "thaidict", triedict_isAcceptable, nullptr, &status);
    ThaiBreakEngine engine(new CompactTrieDictionary(data, status), status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    UText *ut = utext_openUChars(nullptr, run.data(), (int64_t)run.size(), &status);
    UStack breaks(status);
    engine.findBreaks(ut, 0, (int32_t)run.size(), FALSE, 1, breaks);
    utext_close(ut);
    std::vector<int32_t> result;
    for (int32_t i = 0; i < breaks.size(); ++i) result.push_back(breaks.elementAti(i));
    return result;
}

TEST(DictionaryWordBreaks, ThaiRunInsideLatinText) {
    if (!haveDictionaryBundle()) GTEST_SKIP() << "the brkitr root bundle has no \"dictionaries\" yet";
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<BreakIterator> bi(BreakIterator::createWordInstance(Locale("th"), status));
    if (U_FAILURE(status) || !bi) {
        // Without compiled word rules in the data, the word rules' source.
        std::ifstream in(std::string(VOK_TEST_FIXTURES_DIR) + "/../../datapkg/sources/brkitr/word.txt");
        std::stringstream rules;
        rules << in.rdbuf();
        std::string r = rules.str();
        if (r.empty()) GTEST_SKIP() << "no word break rules: " << u_errorName(status);
        UParseError parseError;
        status = U_ZERO_ERROR;
        bi.reset(new RuleBasedBreakIterator(UnicodeString::fromUTF8(r.c_str(), (int32_t)r.size()), parseError, status));
        ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    }

    // "ภาษาไทยง่ายนิดเดียว" (Thai is quite easy) between two Latin words.
    const std::u16string thai = u"\u0e20\u0e32\u0e29\u0e32\u0e44\u0e17\u0e22\u0e07\u0e48\u0e32\u0e22"
                                u"\u0e19\u0e34\u0e14\u0e40\u0e14\u0e35\u0e22\u0e27";
    const std::u16string text = u"abc " + thai + u" def";
    std::vector<int32_t> inside = engineBreaks(thai);
    ASSERT_GE(inside.size(), 2u);  // the run has several words
    const int32_t runStart = 4, runEnd = 4 + (int32_t)thai.size(), end = (int32_t)text.size();
    std::vector<int32_t> expected = {0, 3, runStart};
    for (int32_t b : inside) expected.push_back(runStart + b);
    expected.insert(expected.end(), {runEnd, runEnd + 1, end});

    UnicodeString s(text.data(), (int32_t)text.size());
    bi->setText(s);
    std::vector<int32_t> forward;
    for (int32_t p = bi->first(); p != BreakIterator::DONE; p = bi->next()) forward.push_back(p);
    EXPECT_EQ(forward, expected);

    std::vector<int32_t> backward;
    for (int32_t p = bi->last(); p != BreakIterator::DONE; p = bi->previous()) backward.insert(backward.begin(), p);
    EXPECT_EQ(backward, expected);

    // Random access inside the run answers from the same boundaries.
    ASSERT_GE(inside[1] - inside[0], 2);
    int32_t middle = runStart + inside[0] + 1;
    EXPECT_EQ(bi->following(middle), runStart + inside[1]);
    EXPECT_EQ(bi->preceding(middle), runStart + inside[0]);
    EXPECT_TRUE(bi->isBoundary(runStart + inside[0]));
    EXPECT_FALSE(bi->isBoundary(middle));
}

}  // namespace
