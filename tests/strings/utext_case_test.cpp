// Caseless UText comparison: full foldings, limits in the texts' own code
// points or native indexes, and agreement with the UTF-16 comparison.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "vok/uchar.h"
#include "vok/ustring.h"
#include "vok/utext.h"
#include "vok/utf16.h"

namespace {

// Checks caseless comparison of UText objects in two ways. A table of hand-picked pairs fixes the
// expected order and error code, and random strings must give the same sign as u_strCaseCompare on
// the same UTF-16 data. Both tests open their texts through one fixture that owns the strings, and
// reduce results to -1, 0 or 1, so the size of a nonzero result doesn't matter.
int sign(int32_t v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Two texts over copies of the strings, which the texts alias.
struct Texts {
    std::u16string x, y;
    UText *a = nullptr, *b = nullptr;
    Texts(std::u16string first, std::u16string second) : x(std::move(first)), y(std::move(second)) {
        UErrorCode errorCode = U_ZERO_ERROR;
        a = utext_openUChars(nullptr, x.data(), (int64_t)x.size(), &errorCode);
        b = utext_openUChars(nullptr, y.data(), (int64_t)y.size(), &errorCode);
    }
    // The body runs before x and y are destroyed, so both texts close while their buffers still
    // exist.
    ~Texts() {
        utext_close(a);
        utext_close(b);
    }
};

TEST(UTextCaseCompare, ComparesFullFoldings) {
    struct Case {
        std::u16string a, b;
        // Limits count code points, and -1 takes the whole text: "abcd" limited to 3 equals all of
        // "ABC".
        int32_t length1, length2;
        uint32_t options;
        int expected;
    } cases[] = {
        {u"Stra\u00dfe", u"STRASSE", -1, -1, U_FOLD_CASE_DEFAULT, 0},
        {u"\u00df", u"ss", 1, 2, U_FOLD_CASE_DEFAULT, 0},      // one code point folds to two
        {u"\u00dfx", u"ssy", 1, 2, U_FOLD_CASE_DEFAULT, 0},    // limits stop before x and y
        {u"\u00df", u"s", 1, 1, U_FOLD_CASE_DEFAULT, 1},       // the folding is finished
        {u"I", u"\u0131", -1, -1, U_FOLD_CASE_EXCLUDE_SPECIAL_I, 0},
        {u"I", u"\u0131", -1, -1, U_FOLD_CASE_DEFAULT, -1},
        {u"\U00010400", u"\U00010428", -1, -1, U_FOLD_CASE_DEFAULT, 0},
        {u"abc", u"ABCD", -1, -1, U_FOLD_CASE_DEFAULT, -1},
        {u"abcd", u"ABC", 3, -1, U_FOLD_CASE_DEFAULT, 0},
    };
    for (const Case &c : cases) {
        Texts t(c.a, c.b);
        UErrorCode errorCode = U_ZERO_ERROR;
        EXPECT_EQ(c.expected, sign(utext_caseCompare(t.a, c.length1, t.b, c.length2, c.options, &errorCode)))
            << c.length1 << " " << c.length2;
        EXPECT_EQ(U_ZERO_ERROR, errorCode);
    }
    Texts t(u"\u00dfX", u"SSx");
    UErrorCode errorCode = U_ZERO_ERROR;
    // Native limits count UTF-16 units here: one unit of U+00DF folds to "ss", matching the two
    // units "SS".
    EXPECT_EQ(0, utext_caseCompareNativeLimit(t.a, 1, t.b, 2, U_FOLD_CASE_DEFAULT, &errorCode));
    // A null text yields 0, as equality does, so only the error code tells them apart.
    EXPECT_EQ(0, utext_caseCompare(nullptr, -1, t.b, -1, 0, &errorCode));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, errorCode);
}

TEST(UTextCaseCompare, AgreesWithTheUTF16Comparison) {
    // Code point order on the foldings is what u_strCaseCompare gives with
    // U_COMPARE_CODE_POINT_ORDER.
    const char16_t alphabet[] = u"aAbB\u00df\u1e9esS\u0130i\u0131I\u03c2\u03a3\u03c3\ufb00fF\U00010400\U00010428";
    std::vector<std::u16string> pieces;
    for (size_t i = 0; alphabet[i] != 0;) {
        // Keeps a surrogate pair in one piece, so the random strings never hold half of one.
        const size_t n = U16_IS_LEAD(alphabet[i]) ? 2 : 1;
        pieces.emplace_back(alphabet + i, n);
        i += n;
    }
    // The fixed seed repeats the same strings on every run, so a failure can be reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        std::u16string x, y;
        // Zero to five pieces, so empty strings are compared too.
        for (int i = random() % 6; i > 0; --i) x += pieces[random() % pieces.size()];
        for (int i = random() % 6; i > 0; --i) y += pieces[random() % pieces.size()];
        UErrorCode errorCode = U_ZERO_ERROR;
        const int32_t expected = u_strCaseCompare(x.data(), (int32_t)x.size(), y.data(), (int32_t)y.size(),
                                                  U_FOLD_CASE_DEFAULT | U_COMPARE_CODE_POINT_ORDER, &errorCode);
        Texts t(x, y);
        EXPECT_EQ(sign(expected), sign(utext_caseCompare(t.a, -1, t.b, -1, U_FOLD_CASE_DEFAULT, &errorCode)));
    }
}

}  // namespace
