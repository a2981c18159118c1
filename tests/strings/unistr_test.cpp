// UnicodeString storage, sharing, aliases, buffer access and editing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "vok/uclean.h"
#include "vok/unistr.h"

using vok::UnicodeString;

namespace {

// getBuffer() returns null while a writable buffer is open, so an empty literal stands in and the
// constructor does not see a null pointer. Taking length() units keeps embedded NULs.
std::u16string str(const UnicodeString &s) {
    return std::u16string(s.getBuffer() ? s.getBuffer() : u"", (size_t)s.length());
}

}  // namespace

TEST(UnicodeStringStorage, ShortStringsStayInlineAndGrowthAddsAQuarterPlus128) {
    UnicodeString s(u"abcdefghijklmno");  // 15 units
    EXPECT_EQ(s.getCapacity(), 15);
    s.append((UChar)u'p');  // needs 16: 16 + 16/4 + 128 = 148 units, a 304-byte block
    // 148 units take 296 bytes; with a 4-byte header, rounded up to a multiple of 16, that is 304,
    // which holds 150 units. The same sum gives 22 below: 32 + 4 becomes 48, and 44 bytes hold 22
    // units.
    EXPECT_EQ(s.getCapacity(), 150);
    EXPECT_EQ(str(s), u"abcdefghijklmnop");
    UnicodeString sized(16, (UChar32)0x61, 0);  // a request for 16 units records 22
    EXPECT_EQ(sized.getCapacity(), 22);
    EXPECT_TRUE(sized.isEmpty());
    UnicodeString filled(0, (UChar32)0x10000, 3);
    EXPECT_EQ(filled.length(), 6);
    EXPECT_EQ(filled.char32At(5), 0x10000);
    EXPECT_EQ(UnicodeString((UChar32)0x110000).length(), 0);
}

TEST(UnicodeStringStorage, CopiesShareLongBuffersUntilModified) {
    UnicodeString a(UnicodeString(200, (UChar32)u'x', 200));
    UnicodeString b = a;
    EXPECT_EQ(a.getBuffer(), b.getBuffer());  // shared heap buffer
    b.setCharAt(0, u'y');
    EXPECT_NE(a.getBuffer(), b.getBuffer());
    EXPECT_EQ(a.charAt(0), u'x');
    EXPECT_EQ(b.charAt(0), u'y');
    UnicodeString c = a;
    a.append((UChar)u'z');  // the writer gets the private copy
    EXPECT_EQ(c.length(), 200);
    EXPECT_EQ(a.length(), 201);
    {
        UnicodeString *d = new UnicodeString(c);
        delete d;  // releases one reference only
    }
    // Deleting d must not free the buffer c still uses; reading the last unit would show that
    // under a sanitizer.
    EXPECT_EQ(c.charAt(199), u'x');
    // A shared buffer is never written, not even for a terminating NUL.
    UnicodeString e = c;
    const UChar *terminated = e.getTerminatedBuffer();
    EXPECT_EQ(terminated[200], 0);
    EXPECT_NE(terminated, c.getBuffer());
}

TEST(UnicodeStringStorage, ReadOnlyAliasesMoveTheirBoundsAndCopyOnWrite) {
    static const UChar text[] = u"0123456789";
    UnicodeString alias(FALSE, text, 10);
    // Cutting the start or the end of a read-only alias only moves its pointer and length: after
    // this it begins at text + 3, and truncating to 5 leaves units 3 to 7. The append then has to
    // copy, since the aliased array is const.
    alias.remove(0, 3);
    EXPECT_EQ(alias.getBuffer(), text + 3);
    EXPECT_EQ(alias.length(), 7);
    alias.truncate(5);
    EXPECT_EQ(str(alias), u"34567");
    EXPECT_EQ(alias.getBuffer(), text + 3);
    alias.append((UChar)u'!');
    EXPECT_NE(alias.getBuffer(), text + 3);
    EXPECT_EQ(str(alias), u"34567!");

    UnicodeString terminated(TRUE, text, -1);
    EXPECT_EQ(terminated.length(), 10);
    EXPECT_EQ(terminated.getTerminatedBuffer(), text);  // known to be terminated
    EXPECT_TRUE(UnicodeString(TRUE, text, 4).isBogus());  // text[4] is not NUL
    EXPECT_TRUE(UnicodeString(FALSE, text, -1).isBogus());

    UnicodeString fast;
    // fastCopyFrom() keeps pointing at the same text, which must then outlive both strings; plain
    // assignment makes its own copy.
    fast.fastCopyFrom(terminated);
    EXPECT_EQ(fast.getBuffer(), text);
    UnicodeString assigned;
    assigned = terminated;
    EXPECT_NE(assigned.getBuffer(), text);
    EXPECT_EQ(assigned, terminated);
}

TEST(UnicodeStringStorage, WritableAliasesEditInPlaceUntilFull) {
    // The 0x7777 units are markers. Length -1 stops at the NUL at index 3; the append of two then
    // fills up to index 4, and buffer[5] must still hold its marker after the string has moved
    // away.
    UChar buffer[8] = {u'a', u'b', u'c', 0, 0x7777, 0x7777, 0x7777, 0x7777};
    UnicodeString alias(buffer, -1, 8);
    EXPECT_EQ(alias.length(), 3);
    alias.append(u"de", 2);
    EXPECT_EQ(alias.getBuffer(), buffer);
    EXPECT_EQ(std::u16string(buffer, 5), u"abcde");
    alias.append(u"fghij", 5);  // beyond the capacity: moves to its own buffer
    EXPECT_NE(alias.getBuffer(), buffer);
    EXPECT_EQ(str(alias), u"abcdefghij");
    EXPECT_EQ(buffer[5], 0x7777);
    EXPECT_TRUE(UnicodeString(buffer, 9, 8).isBogus());
}

TEST(UnicodeStringEditing, SelfReferentialEditsMatchAModel) {
    // Random edits whose source is the string itself (or part of it), on every
    // storage kind, checked against std::u16string; ASan checks the memory.
    static const UChar aliased[] = u"read-only alias text that is long enough";
    uint32_t seed = 7;
    // A linear congruential generator with a fixed seed, so a failing round repeats. The low bits
    // of such a generator have short periods, hence the shift. n must not be 0, which is why
    // callers add 1 to a length.
    auto next = [&seed](uint32_t n) { return seed = seed * 1103515245u + 12345u, (seed >> 8) % n; };
    for (int round = 0; round < 300; ++round) {
        UnicodeString s;
        UChar writable[64];
        switch (round % 4) {
        case 0: s = UNICODE_STRING_SIMPLE("short"); break;
        case 1: s = UnicodeString(150, (UChar32)u'L', 150); break;
        case 2: s.setTo(TRUE, aliased, -1); break;
        default:
            for (int k = 0; k < 20; ++k) writable[k] = (UChar)(u'A' + k);
            s.setTo(writable, 20, 64);
            break;
        }
        std::u16string model = str(s);
        for (int op = 0; op < 12; ++op) {
            const int32_t len = s.length();
            // Start and count stay inside the string: UnicodeString would pin an index past the
            // end, but std::u16string throws.
            const int32_t start = (int32_t)next((uint32_t)len + 1);
            const int32_t count = (int32_t)next((uint32_t)(len - start) + 1);
            const int32_t srcStart = (int32_t)next((uint32_t)len + 1);
            const int32_t srcLength = (int32_t)next((uint32_t)(len - srcStart) + 1);
            // Copied before the edit, since the model needs the source text as it was; the edit
            // under test has to manage that itself with overlapping memory.
            const std::u16string piece = model.substr((size_t)srcStart, (size_t)srcLength);
            switch (next(5)) {
            case 0:
                s.append(s);
                model += model;
                break;
            case 1:
                s.insert(start, s, srcStart, srcLength);
                model.insert((size_t)start, piece);
                break;
            case 2:
                s.replace(start, count, s, srcStart, srcLength);
                model.replace((size_t)start, (size_t)count, piece);
                break;
            case 3:
                // The source is a raw pointer into the string's own buffer, so it has to be read
                // before the edit shifts or frees that memory.
                s.replace(start, count, s.getBuffer() + srcStart, srcLength);
                model.replace((size_t)start, (size_t)count, piece);
                break;
            default:
                s.remove(start, count);
                model.erase((size_t)start, (size_t)count);
                break;
            }
            ASSERT_FALSE(s.isBogus());
            ASSERT_EQ(str(s), model) << "round " << round << " op " << op;
            // Appending a string to itself doubles it, so twelve operations could otherwise turn
            // 150 units into 614400.
            if (s.length() > 2000) {
                s.truncate(100);
                model.resize(100);
            }
        }
    }
}

TEST(UnicodeStringEditing, OpenBufferRefusesEditsUntilReleased) {
    UnicodeString s(u"abc");
    UChar *buffer = s.getBuffer(50);
    ASSERT_NE(buffer, nullptr);
    EXPECT_GE(s.getCapacity(), 50);
    EXPECT_EQ(std::u16string(buffer, 3), u"abc");  // contents kept
    s.append((UChar)u'x');                           // refused
    EXPECT_EQ(s.getBuffer(10), nullptr);             // cannot open twice
    EXPECT_EQ(((const UnicodeString &)s).getBuffer(), nullptr);
    buffer[3] = u'd';
    buffer[4] = 0;
    // Length -1 measures up to the NUL just written at index 4, giving 4 units; releaseBuffer(2)
    // further down sets the length directly.
    s.releaseBuffer(-1);
    EXPECT_EQ(str(s), u"abcd");
    EXPECT_EQ(s.getBuffer(-2), nullptr);
    UnicodeString copyOfOpen;
    s.getBuffer(-1);
    copyOfOpen = s;  // while open the length counts as 0
    EXPECT_TRUE(copyOfOpen.isEmpty());
    EXPECT_FALSE(copyOfOpen.isBogus());
    s.releaseBuffer(2);
    EXPECT_EQ(str(s), u"ab");
}

TEST(UnicodeStringEditing, PinnedIndexesAndSmallOperations) {
    UnicodeString s(u"abc");
    // Indexes for writing are pinned into the string, 100 to the last unit and -5 to the first,
    // while reads outside it give 0xffff.
    s.setCharAt(100, u'x');
    EXPECT_EQ(str(s), u"abx");
    s.setCharAt(-5, u'y');
    EXPECT_EQ(str(s), u"ybx");
    EXPECT_EQ(s.charAt(3), 0xffff);
    EXPECT_EQ(s.char32At(-1), 0xffff);
    // The inserts wrap ybx in angle brackets; the count of 100 is then cut to the 4 units from
    // index 1 on, which leaves the first bracket and one surrogate pair, 3 units.
    s.insert(-10, u"<", 1).append(u">", 1).replace(1, 100, (UChar32)0x1f600);
    EXPECT_EQ(str(s), u"<\U0001f600");
    EXPECT_EQ(s.char32At(2), 0x1f600);  // from the trail
    EXPECT_EQ(s.moveIndex32(0, 2), 3);
    EXPECT_EQ(s.moveIndex32(3, -1), 1);
    EXPECT_EQ(s.countChar32(), 2);

    UnicodeString r(u"A\U00010000B");
    EXPECT_EQ(str(r.reverse()), u"B\U00010000A");

    UnicodeString padded(u"abc");
    EXPECT_TRUE(padded.padLeading(5, u'x'));
    EXPECT_EQ(str(padded), u"xxabc");
    EXPECT_FALSE(padded.padLeading(3, u'x'));

    UnicodeString words(u"a-b-c");
    // The replacement contains the search text, so the search must go on after what was inserted;
    // looking there again would never end.
    words.findAndReplace(UNICODE_STRING_SIMPLE("-"), UNICODE_STRING_SIMPLE("--"));
    EXPECT_EQ(str(words), u"a--b--c");

    UnicodeString rep(u"hello");
    vok::Replaceable &asReplaceable = rep;
    asReplaceable.copy(0, 2, 5);
    EXPECT_EQ(str(rep), u"hellohe");
    asReplaceable.handleReplaceBetween(1, 4, UNICODE_STRING_SIMPLE("ipp"));
    EXPECT_EQ(str(rep), u"hippohe");
    UnicodeString part;
    asReplaceable.extractBetween(5, 100, part);
    EXPECT_EQ(str(part), u"he");
    EXPECT_FALSE(asReplaceable.hasMetaData());
}

TEST(UnicodeStringCompare, OrdersBogusAndSurrogates) {
    UnicodeString bogus;
    bogus.setToBogus();
    UnicodeString otherBogus;
    otherBogus.setToBogus();
    EXPECT_EQ(bogus.compare(UnicodeString()), -1);
    EXPECT_TRUE(bogus == otherBogus);
    EXPECT_FALSE(bogus == UnicodeString());
    EXPECT_EQ(UnicodeString().hashCode(), 1);
    EXPECT_EQ(UnicodeString(u"AB").hashCode(), 65 * 37 + 66);
    bogus.append((UChar)u'x');
    EXPECT_TRUE(bogus.isBogus());  // refuses edits
    bogus = UnicodeString(u"x");
    EXPECT_FALSE(bogus.isBogus());  // assignment replaces the whole contents

    const UnicodeString ff61(u"\uff61");
    const UnicodeString supplementary(u"\U00010000");
    // By code units FF61 is above the lead D800; by code points U+FF61 is below U+10000.
    EXPECT_GT(ff61.compare(supplementary), 0);
    EXPECT_LT(ff61.compareCodePointOrder(supplementary), 0);
    EXPECT_EQ(UnicodeString(u"ab").compare(u"abc", 3), -1);

    const UnicodeString text(u"\xd800\xdc00\xdc00");
    EXPECT_EQ(text.indexOf((UChar)0xdc00), 2);  // only the unpaired trail matches
    EXPECT_EQ(text.indexOf((UChar32)0x10000), 0);
    // The one D800 here is the first half of a pair, and a search for a single surrogate does not
    // match inside a pair.
    EXPECT_EQ(text.indexOf((UChar)0xd800), -1);
    EXPECT_EQ(UnicodeString(u"abcabc").lastIndexOf(UNICODE_STRING_SIMPLE("bc")), 4);
    EXPECT_EQ(UnicodeString(u"abc").indexOf(UnicodeString()), -1);
}

namespace {

size_t gLargestAllowed = 0;
void *limitedAlloc(const void *, size_t size) { return size > gLargestAllowed ? nullptr : malloc(size); }
// A refused request leaves the old block allocated, as a failed realloc() does, so the caller
// still owns it.
void *limitedRealloc(const void *, void *p, size_t size) {
    return size > gLargestAllowed ? nullptr : realloc(p, size);
}
void plainFree(const void *, void *p) { free(p); }

}  // namespace

TEST(UnicodeStringStorage, HugeLengthsFailIntoTheBogusState) {
    // Capacity arithmetic near INT32_MAX must not wrap: the string goes bogus
    // without touching the (deliberately tiny) aliased memory.
    UErrorCode status = U_ZERO_ERROR;
    // The limit has to be set before the functions are installed, because its initial 0 refuses
    // every non-empty request.
    gLargestAllowed = 1 << 20;
    u_setMemoryFunctions(nullptr, limitedAlloc, limitedRealloc, plainFree, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);

    EXPECT_TRUE(UnicodeString(INT32_MAX, (UChar32)0x61, 0).isBogus());
    // INT32_MAX / 2 + 1 pairs need 2147483648 units, one more than int32_t holds.
    EXPECT_TRUE(UnicodeString(0, (UChar32)0x10000, INT32_MAX / 2 + 1).isBogus());

    static const UChar tiny[4] = {u'a', u'b', u'c', u'd'};
    UnicodeString huge(FALSE, tiny, INT32_MAX - 5);
    huge.append(u"0123456789", 10);  // new length overflows int32_t
    EXPECT_TRUE(huge.isBogus());

    // Here the new length, INT32_MAX - 290, still fits; adding a quarter and 128 for growth does
    // not.
    UnicodeString nearLimit(FALSE, tiny, INT32_MAX - 300);
    nearLimit.append(u"0123456789", 10);  // growth capacity would overflow; allocation fails
    EXPECT_TRUE(nearLimit.isBogus());

    UnicodeString small(u"abc");
    small.getBuffer(INT32_MAX);  // no such buffer
    EXPECT_TRUE(small.isBogus());
}

TEST(UnicodeStringMisuse, FromUTF32WithALengthBelowMinusOne) {
    const UChar32 text[] = {0x61, 0x1F600, 0};
    EXPECT_TRUE(UnicodeString::fromUTF32(text, -2).isBogus());
    EXPECT_TRUE(UnicodeString::fromUTF32(text, INT32_MIN).isBogus());
    // One unit for 0x61 and two for the surrogate pair make 3; the count stops at the final 0.
    EXPECT_EQ(UnicodeString::fromUTF32(text, -1).length(), 3);
    EXPECT_EQ(UnicodeString::fromUTF32(text, 1).length(), 1);
}
