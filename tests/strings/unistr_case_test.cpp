// The caseless UnicodeString members: case mapping of every kind of
// storage (stack, heap, shared, read-only and writable aliases, growth past
// the first buffer), the strings they leave alone, and caseCompare.
#include <gtest/gtest.h>

#include <string>

#include "vok/locid.h"
#include "vok/uchar.h"
#include "vok/unistr.h"
#include "vok/ustring.h"

U_NAMESPACE_USE

namespace {

using U16 = std::u16string;

U16 contents(const UnicodeString &s) { return U16(s.getBuffer(), size_t(s.length())); }

TEST(UnicodeStringCase, MapsEveryStorage) {
    UnicodeString shortString(u"Stra\u00dfe");
    EXPECT_EQ(U16(u"STRASSE"), contents(shortString.toUpper()));
    EXPECT_EQ(U16(u"strasse"), contents(shortString.toLower()));
    EXPECT_EQ(U16(u"strasse"), contents(UnicodeString(u"STRA\u00dfE").foldCase()));

    // Grows past length + 20: 200 sharp s become 400 units.
    UnicodeString sharp(200, 0xdf, 200);
    U16 expected(400, u'S');
    EXPECT_EQ(expected, contents(sharp.toUpper()));

    // A shared heap buffer: the copy keeps the old contents.
    UnicodeString heap(300, 0x61, 300), copy(heap);
    heap.toUpper();
    EXPECT_EQ(U16(300, u'A'), contents(heap));
    EXPECT_EQ(U16(300, u'a'), contents(copy));

    // A read-only alias gets its own buffer; the aliased text is untouched.
    static const UChar text[] = u"\u0130stanbul";
    UnicodeString alias(TRUE, text, -1);
    EXPECT_EQ(U16(u"i\u0307stanbul"), contents(alias.toLower()));
    EXPECT_EQ(U16(u"\u0130stanbul"), U16(text));

    // A writable alias is mapped in place, through a temporary buffer.
    UChar buffer[40] = u"\u00dfig";
    UnicodeString writable(buffer, 3, 40);
    EXPECT_EQ(U16(u"SSIG"), contents(writable.toUpper()));

    EXPECT_EQ(U16(u"\u0130STANBUL"), contents(UnicodeString(u"istanbul").toUpper(Locale("tr"))));
    EXPECT_EQ(U16(u"\u0131"), contents(UnicodeString(u"I").toLower(Locale("az", "AZ"))));
    EXPECT_EQ(U16(u"ISTANBUL"), contents(UnicodeString(u"istanbul").toUpper(Locale("en"))));
    EXPECT_EQ(U16(u"\u0131"), contents(UnicodeString(u"I").foldCase(U_FOLD_CASE_EXCLUDE_SPECIAL_I)));
}

TEST(UnicodeStringCase, LeavesBogusEmptyAndOpenStringsAlone) {
    UnicodeString bogus;
    bogus.setToBogus();
    EXPECT_TRUE(bogus.toUpper().isBogus());
    UnicodeString empty;
    EXPECT_TRUE(empty.foldCase().isEmpty());
    EXPECT_FALSE(empty.isBogus());
    UnicodeString open(u"abc");
    UChar *p = open.getBuffer(10);
    ASSERT_NE(nullptr, p);
    open.toUpper();
    EXPECT_EQ(u'a', p[0]);
    open.releaseBuffer(3);
    EXPECT_EQ(U16(u"abc"), contents(open));
}

TEST(UnicodeStringCase, CaseCompare) {
    const UnicodeString strasse(u"Strasse"), upper(u"STRA\u00dfE"), longer(u"STRASSEN");
    EXPECT_EQ(0, strasse.caseCompare(upper, 0));
    EXPECT_TRUE(strasse.equalsIgnoreCase(upper));
    EXPECT_EQ(-1, strasse.caseCompare(longer, 0));
    EXPECT_EQ(1, longer.caseCompare(strasse, 0));
    EXPECT_EQ(0, longer.caseCompare(0, 7, strasse, 0));
    EXPECT_EQ(0, longer.caseCompare(4, 3, upper, 4, 2, 0));  // "SSE" against "ßE"
    EXPECT_EQ(0, strasse.caseCompare(u"STRASSE", -1, 0));
    EXPECT_EQ(0, strasse.caseCompare(1, 3, u"xTRA", 1, 3, 0));
    EXPECT_EQ(1, strasse.caseCompare(nullptr, 0, 0));
    EXPECT_EQ(0, UnicodeString().caseCompare(nullptr, 0, 0));
    EXPECT_EQ(0, UnicodeString(u"I").caseCompare(UnicodeString(u"\u0131"), U_FOLD_CASE_EXCLUDE_SPECIAL_I));
    EXPECT_NE(0, UnicodeString(u"I").caseCompare(UnicodeString(u"\u0131"), U_FOLD_CASE_DEFAULT));
    // Identical text: only the lengths decide.
    EXPECT_EQ(-1, strasse.caseCompare(0, 3, strasse, 0, 4, 0));
    EXPECT_EQ(0, strasse.caseCompare(strasse, 0));
    UnicodeString bogus;
    bogus.setToBogus();
    EXPECT_EQ(-1, bogus.caseCompare(strasse, 0));
    // Code point order: U+FF41 below a supplementary letter.
    const UnicodeString fullwidth(u"\uff21"), deseret(u"\U00010400");
    EXPECT_EQ(1, fullwidth.caseCompare(deseret, 0));
    EXPECT_EQ(-1, fullwidth.caseCompare(deseret, U_COMPARE_CODE_POINT_ORDER));
}

}  // namespace
