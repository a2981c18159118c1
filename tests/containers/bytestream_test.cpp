// Byte sinks, string pieces, appendables, ParsePosition and DateInterval.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "vok/appendable.h"
#include "vok/bytestream.h"
#include "vok/dtintrv.h"
#include "vok/parsepos.h"
#include "vok/stringpiece.h"

using vok::Appendable;
using vok::CheckedArrayByteSink;
using vok::DateInterval;
using vok::ParsePosition;
using vok::StringPiece;

namespace {

// Puts small utility classes through their public calls and checks the results against worked-out
// values. The sink tests follow one buffer through overflow, reset and in-place writing, so their
// order matters and later expectations rely on bytes left by earlier ones. LimitedAppendable
// overrides just the single-unit append, which sends the inherited code point and string appends
// through it and makes refusals visible. The closing test covers cloning and equality, where the
// caller deletes each clone.
TEST(CheckedArrayByteSink, WritesWhatFitsAndCountsTheRest) {
    // The fifth byte lies beyond the capacity of 4 given to the sink, so a surviving '#' proves
    // nothing was written past the end.
    char buffer[5] = {'#', '#', '#', '#', '#'};
    CheckedArrayByteSink sink(buffer, 4);
    sink.Append("abcdef", 6);
    EXPECT_EQ(4, sink.NumberOfBytesWritten());
    EXPECT_EQ(6, sink.NumberOfBytesAppended());
    EXPECT_TRUE(sink.Overflowed());
    EXPECT_EQ(std::string("abcd#"), std::string(buffer, 5));
    // Lengths of zero or less must not move the counters: the total stays 6 rather than becoming
    // 3.
    sink.Append("x", 0);
    sink.Append("x", -3);
    EXPECT_EQ(6, sink.NumberOfBytesAppended());

    sink.Reset();
    EXPECT_FALSE(sink.Overflowed());
    EXPECT_EQ(0, sink.NumberOfBytesAppended());
    // Bytes written into the sink's own buffer are committed without a copy.
    char scratch[8];
    int32_t capacity = 0;
    char *p = sink.GetAppendBuffer(2, 10, scratch, 8, &capacity);
    EXPECT_EQ(buffer, p);
    // The reported capacity is the 4 bytes really free, neither the desired 10 nor the scratch
    // size 8.
    EXPECT_EQ(4, capacity);
    memcpy(p, "XY", 2);
    sink.Append(p, 2);
    // Reset clears the counters but not the bytes, so "cd" from the first append is still there
    // behind "XY".
    EXPECT_EQ(std::string("XYcd"), std::string(buffer, 4));
    // Not enough room left: the scratch buffer; invalid requests: null.
    EXPECT_EQ(scratch, sink.GetAppendBuffer(3, 3, scratch, 8, &capacity));
    // With "XY" committed 2 of 4 bytes remain, fewer than the minimum of 3, so the capacity is
    // that of the scratch buffer.
    EXPECT_EQ(8, capacity);
    EXPECT_EQ(nullptr, sink.GetAppendBuffer(0, 3, scratch, 8, &capacity));
    EXPECT_EQ(0, capacity);
    EXPECT_EQ(nullptr, sink.GetAppendBuffer(9, 9, scratch, 8, &capacity));

    // A negative capacity counts as zero: two bytes are counted, none is written, and that is an
    // overflow.
    CheckedArrayByteSink none(nullptr, -1);
    none.Append("ab", 2);
    EXPECT_EQ(0, none.NumberOfBytesWritten());
    EXPECT_TRUE(none.Overflowed());
}

TEST(StringPiece, ClampingAndEquality) {
    StringPiece hello("hello");
    EXPECT_EQ(5, hello.length());
    EXPECT_EQ(0, StringPiece((const char *)nullptr).length());
    // The second argument is a start offset, clamped to 0..5 here: -2 acts as 0 and 9 as 5, which
    // leaves an empty piece.
    EXPECT_TRUE(StringPiece(hello, 3) == StringPiece("lo"));
    EXPECT_TRUE(StringPiece(hello, -2) == hello);
    EXPECT_TRUE(StringPiece(hello, 9).empty());
    EXPECT_TRUE(StringPiece(hello, 1, 3) == StringPiece("ell"));
    // A length past the end is cut to the 4 bytes left after offset 1; a negative one becomes 0.
    EXPECT_TRUE(StringPiece(hello, 1, 99) == StringPiece("ello"));
    EXPECT_TRUE(StringPiece(hello, 1, -1).empty());
    EXPECT_TRUE(hello.substr(4) == StringPiece("o"));
    EXPECT_FALSE(StringPiece("hellO") == hello);
    EXPECT_FALSE(StringPiece("Hello") == hello);
    EXPECT_TRUE(StringPiece("help") != StringPiece("hello"));
    EXPECT_TRUE(StringPiece() == StringPiece((const char *)nullptr));
    StringPiece p("abcdef");
    p.remove_prefix(2);
    p.remove_suffix(1);
    EXPECT_TRUE(p == StringPiece("cde"));
    // Three bytes are left, so removing 10 must stop at empty instead of giving a negative length.
    p.remove_prefix(10);
    EXPECT_TRUE(p.empty());
    p.set("xyz");
    p.remove_suffix(10);
    EXPECT_EQ(0, p.size());
}

// Collects units into a string, refusing after a limit.
class LimitedAppendable : public Appendable {
public:
    explicit LimitedAppendable(size_t limit) : limit(limit) {}
    // The size is tested before the unit is added, so text never grows past limit.
    UBool appendCodeUnit(UChar c) override {
        if (text.size() >= limit) {
            return FALSE;
        }
        text += c;
        return TRUE;
    }
    std::u16string text;

private:
    size_t limit;
};

TEST(Appendable, DefaultsAppendUnitsAndPairs) {
    LimitedAppendable a(10);
    EXPECT_TRUE(a.appendCodePoint(0x41));
    // 0x1F600 is above 0xFFFF and arrives as two units: 0xF600 splits into 0x3D and 0x200, giving
    // D83D and DE00.
    EXPECT_TRUE(a.appendCodePoint(0x1F600));
    EXPECT_TRUE(a.appendString(u"xy", -1));
    // An explicit length carries the embedded NUL along, whereas -1 above means up to the
    // terminator. The total is now 1 + 2 + 2 + 4 = 9 units.
    EXPECT_TRUE(a.appendString(u"pq\0r", 4));
    EXPECT_EQ(std::u16string(u"A\xD83D\xDE00xypq\0r", 9), a.text);
    EXPECT_FALSE(a.appendString(u"123", 3)); // the tenth unit fits, the eleventh not
    // A refused string is not rolled back: '1' stays as the tenth unit.
    EXPECT_EQ(10u, a.text.size());
    EXPECT_FALSE(a.appendCodePoint(0x10000));
    // The inherited reserve call knows nothing of limit and reports success even though text is
    // full.
    EXPECT_TRUE(a.reserveAppendCapacity(100));
    EXPECT_EQ(nullptr, a.getDynamicClassID());
    UChar scratch[4];
    int32_t capacity = -1;
    EXPECT_EQ(scratch, a.getAppendBuffer(2, 8, scratch, 4, &capacity));
    EXPECT_EQ(4, capacity);
    EXPECT_EQ(nullptr, a.getAppendBuffer(5, 8, scratch, 4, &capacity));
    EXPECT_EQ(0, capacity);
}

TEST(ParsePositionAndDateInterval, CopiesAndEquality) {
    ParsePosition pos(7);
    pos.setErrorIndex(3);
    ParsePosition *copy = pos.clone();
    ASSERT_NE(nullptr, copy);
    EXPECT_TRUE(*copy == pos);
    copy->setIndex(8);
    EXPECT_TRUE(*copy != pos);
    EXPECT_EQ(-1, ParsePosition().getErrorIndex());
    EXPECT_EQ(ParsePosition::getStaticClassID(), copy->getDynamicClassID());
    delete copy;

    DateInterval interval(1000.0, 2000.5);
    DateInterval *clone = interval.clone();
    ASSERT_NE(nullptr, clone);
    EXPECT_TRUE(*clone == interval);
    // The two intervals differ by half a unit in the end date alone, which must be enough to make
    // them unequal.
    DateInterval other(1000.0, 2000.0);
    EXPECT_FALSE(other == interval);
    other = interval;
    EXPECT_TRUE(other == interval);
    EXPECT_EQ(2000.5, other.getToDate());
    EXPECT_NE(ParsePosition::getStaticClassID(), DateInterval::getStaticClassID());
    delete clone;
}

} // namespace
