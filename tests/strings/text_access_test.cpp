// UText providers and UCharIterator kinds: agreement with plain decoding on
// random text (ill-formed UTF-8, lone surrogates), forward, backward and by
// random positioning, plus the behaviour of each kind at its edges.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vok/schriter.h"
#include "vok/uiter.h"
#include "vok/unistr.h"
#include "vok/ustring.h"
#include "vok/utext.h"
#include "vok/utf.h"

using namespace vok;

namespace {

// Compares the text access interfaces with a plain decoding of the same text. decodeUtf16 and
// decodeUtf8 turn a random string into CodePoint records, and checkText and checkIterator walk a
// UText or a UCharIterator in step with those records. The agreement tests run these walks over
// many texts from a seeded Random, opening the same text through several providers in turn. The
// later tests use small fixed texts for positions, editing, cloning, comparison, saved states and
// refused arguments.
struct CodePoint {
    int64_t start;  // native index (bytes for UTF-8, units otherwise)
    int64_t limit;
    UChar32 c;
    int32_t utf16Start;  // index in the UTF-16 form of the text
};

// A linear congruential generator with 32-bit wraparound; the same seed gives the same sequence on
// every platform. The low bits of such a state repeat after short periods, so below drops eight of
// them before the remainder. That leaves 24 bits, enough for the bounds used here. The bound n
// must not be 0.
class Random {
public:
    explicit Random(uint32_t seed) : fState(seed) {}
    uint32_t below(uint32_t n) {
        fState = fState * 1664525u + 1013904223u;
        return (fState >> 8) % n;
    }

private:
    uint32_t fState;
};

// U16_NEXT moves i past one unit or one surrogate pair and yields a lone surrogate as its own
// value. Native and UTF-16 index are the same here, so start fills both fields.
std::vector<CodePoint> decodeUtf16(const std::u16string &s) {
    std::vector<CodePoint> out;
    const int32_t length = (int32_t)s.size();
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c;
        U16_NEXT(s.data(), i, length, c);
        out.push_back({start, i, c, start});
    }
    return out;
}

// Tracks the byte index and the UTF-16 index side by side. In the bytes of a, U+20AC, b the code
// points start at bytes 0, 1 and 4 but at units 0, 1 and 2. An ill-formed sequence makes U8_NEXT
// return a negative value; it is recorded as U+FFFD, which counts as one unit.
std::vector<CodePoint> decodeUtf8(const std::string &s) {
    std::vector<CodePoint> out;
    const int32_t length = (int32_t)s.size();
    int32_t units = 0;
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(s.data(), i, length, c);
        if (c < 0) {
            c = 0xfffd;
        }
        out.push_back({start, i, c, units});
        units += U16_LENGTH(c);
    }
    return out;
}

// Units without NUL: ASCII, BMP, pairs and lone surrogates.
std::u16string randomUtf16(Random &random, int32_t maxLength) {
    std::u16string s;
    const int32_t length = (int32_t)random.below((uint32_t)maxLength + 1);
    // The default case adds two units at once, so the text can end one unit longer than the length
    // drawn. Callers take the size from the string.
    while ((int32_t)s.size() < length) {
        switch (random.below(6)) {
        case 0: s += (UChar)(0x20 + random.below(0x5f)); break;
        // The range ends at 0xd7ff, right below the surrogates, and the next case resumes at
        // 0xe000. Surrogates come from the later cases alone.
        case 1: s += (UChar)(0x100 + random.below(0xd700)); break;
        case 2: s += (UChar)(0xe000 + random.below(0x2000)); break;
        case 3: s += (UChar)(0xd800 + random.below(0x400)); break;  // lone or joined lead
        case 4: s += (UChar)(0xdc00 + random.below(0x400)); break;  // lone or joined trail
        default:
            s += (UChar)(0xd800 + random.below(0x400));
            s += (UChar)(0xdc00 + random.below(0x400));
            break;
        }
    }
    return s;
}

// Bytes without NUL: well-formed characters of every length mixed with
// ill-formed pieces (stray trails, truncated and non-shortest sequences, ...).
std::string randomUtf8(Random &random, int32_t pieces) {
    static const char *const illFormed[] = {"\x80", "\xbf\x80", "\xc0\x80", "\xc1", "\xe0\x80",
                                            "\xe1\x80", "\xed\xa0\x80", "\xf0\x90\x80",
                                            "\xf4\x90\x80\x80", "\xf8\x88\x80\x80\x80", "\xfe",
                                            "\xff", "\xfc\x80\x80\x80\x80\x80\x80"};
    std::string s;
    const int32_t n = (int32_t)random.below((uint32_t)pieces + 1);
    // Neighbouring pieces can join: the truncated \xe1\x80 followed by \x80 forms a well-formed
    // character. The reference is therefore decoded from the finished string and not noted piece
    // by piece.
    for (int32_t k = 0; k < n; ++k) {
        UChar32 c;
        switch (random.below(6)) {
        case 0: c = 0x20 + (UChar32)random.below(0x5f); break;
        case 1: c = 0x80 + (UChar32)random.below(0x780); break;
        // Stops at 0xd7ff, because surrogates have no well-formed UTF-8 and the unchecked append
        // below would write them anyway.
        case 2: c = 0x800 + (UChar32)random.below(0xd000); break;
        case 3: c = 0x10000 + (UChar32)random.below(0x100000); break;
        // Two of the six draws land here. The continue goes on with the next piece, since c has no
        // value to encode.
        default: s += illFormed[random.below(U_ARRAY_LENGTH(illFormed))]; continue;
        }
        // Four bytes hold the longest character, as c does not exceed 0x10ffff.
        char buffer[4];
        int32_t i = 0;
        U8_APPEND_UNSAFE(buffer, i, c);
        s.append(buffer, (size_t)i);
    }
    return s;
}

// Walks a UText forward, backward and by random positioning and compares
// code points and native indexes with the reference.
void checkText(UText *ut, const std::vector<CodePoint> &expected, int64_t nativeLength,
               Random &random, const char *what) {
    // A failed ASSERT leaves just this function, and the calling test goes on with its next
    // provider. The trace names the provider that failed.
    SCOPED_TRACE(what);
    ASSERT_EQ(utext_nativeLength(ut), nativeLength);
    utext_setNativeIndex(ut, 0);
    for (const CodePoint &cp : expected) {
        // The index is read before each step, so it must be the start of the code point about to
        // be returned.
        ASSERT_EQ(utext_getNativeIndex(ut), cp.start);
        ASSERT_EQ(utext_next32(ut), cp.c);
    }
    ASSERT_EQ(utext_getNativeIndex(ut), nativeLength);
    ASSERT_EQ(utext_next32(ut), U_SENTINEL);
    // The decrement inside the condition lets the unsigned k reach 0 without wrapping around in
    // the body.
    for (size_t k = expected.size(); k-- > 0;) {
        ASSERT_EQ(utext_previous32(ut), expected[k].c) << "backward at " << k;
        ASSERT_EQ(utext_getNativeIndex(ut), expected[k].start);
    }
    ASSERT_EQ(utext_previous32(ut), U_SENTINEL);
    ASSERT_EQ(utext_getNativeIndex(ut), 0);
    if (expected.empty()) {
        return;
    }
    // Random positioning anywhere (also inside characters), then a mixed walk.
    for (int round = 0; round < 40; ++round) {
        const int64_t index = (int64_t)random.below((uint32_t)nativeLength + 1);
        // Finds the code point that contains index, or the end of the text. With limits 1, 4 and
        // 5, index 2 passes the first limit alone and gives k = 1, so the position must snap back
        // to that code point's start, byte 1. Index 5 passes all three and means the end.
        size_t k = 0;
        while (k < expected.size() && expected[k].limit <= index) {
            ++k;
        }
        utext_setNativeIndex(ut, index);
        const int64_t at = k < expected.size() ? expected[k].start : nativeLength;
        ASSERT_EQ(utext_getNativeIndex(ut), at) << "set " << index;
        ASSERT_EQ(utext_current32(ut), k < expected.size() ? expected[k].c : U_SENTINEL);
        // Asking for the previous index must not move the position, because the walk below starts
        // from the same k.
        if (k > 0) {
            ASSERT_EQ(utext_getPreviousNativeIndex(ut), expected[k - 1].start);
        }
        // Here k models the position as the number of code points before it. Random changes of
        // direction make the provider reverse in mid-text. At either end the step returns
        // U_SENTINEL and the position stays where it is.
        for (int step = 0; step < 8; ++step) {
            if (random.below(2) == 0) {
                ASSERT_EQ(utext_next32(ut), k < expected.size() ? expected[k].c : U_SENTINEL);
                if (k < expected.size()) {
                    ++k;
                }
            } else {
                ASSERT_EQ(utext_previous32(ut), k > 0 ? expected[k - 1].c : U_SENTINEL);
                if (k > 0) {
                    --k;
                }
            }
            ASSERT_EQ(utext_getNativeIndex(ut), k < expected.size() ? expected[k].start : nativeLength);
        }
    }
}

// Walks a UCharIterator by code points, forward and backward, comparing code
// points and UTF-16 indexes.
void checkIterator(UCharIterator *iter, const std::vector<CodePoint> &expected, int32_t length16,
                   const char *what) {
    SCOPED_TRACE(what);
    // Moves to the start explicitly, so the check does not depend on where the iterator stood
    // before.
    iter->move(iter, 0, UITER_START);
    for (const CodePoint &cp : expected) {
        ASSERT_EQ(iter->getIndex(iter, UITER_CURRENT), cp.utf16Start);
        // Reading the current code point must not advance, so the next call has to return the same
        // value again.
        ASSERT_EQ(uiter_current32(iter), cp.c);
        ASSERT_EQ(uiter_next32(iter), cp.c);
    }
    ASSERT_EQ(uiter_next32(iter), U_SENTINEL);
    // Asking for the length must leave the position at the end, where the backward walk begins.
    ASSERT_EQ(iter->getIndex(iter, UITER_LENGTH), length16);
    for (size_t k = expected.size(); k-- > 0;) {
        ASSERT_EQ(uiter_previous32(iter), expected[k].c) << "backward at " << k;
        ASSERT_EQ(iter->getIndex(iter, UITER_CURRENT), expected[k].utf16Start);
    }
    ASSERT_FALSE(iter->hasPrevious(iter));
}

}  // namespace

TEST(TextAccessAgreement, Utf16ProvidersAndIteratorsAgree) {
    Random random(4711);
    for (int round = 0; round < 150; ++round) {
        // The first 20 rounds use texts of very few units, which makes empty strings and
        // surrogates at the very edges frequent; the later ones are long enough for many moves.
        const std::u16string text = randomUtf16(random, round < 20 ? 4 : 300);
        const std::vector<CodePoint> expected = decodeUtf16(text);
        const int32_t length = (int32_t)text.size();
        UErrorCode status = U_ZERO_ERROR;
        // One UText serves each provider in turn. Opening it again replaces the previous text, so
        // a single close at the end is enough.
        UText ut = UTEXT_INITIALIZER;
        UnicodeString string(text.data(), length);

        utext_openUChars(&ut, text.data(), length, &status);
        checkText(&ut, expected, length, random, "UChars");
        // With length -1 the text ends at the first NUL, which works because randomUtf16 produces
        // no NUL units.
        utext_openUChars(&ut, text.c_str(), -1, &status);
        checkText(&ut, expected, length, random, "NUL-terminated UChars");
        utext_openUnicodeString(&ut, &string, &status);
        checkText(&ut, expected, length, random, "UnicodeString");
        utext_openConstUnicodeString(&ut, &string, &status);
        checkText(&ut, expected, length, random, "const UnicodeString");
        utext_openReplaceable(&ut, &string, &status);
        checkText(&ut, expected, length, random, "Replaceable");
        StringCharacterIterator chars(string);
        utext_openCharacterIterator(&ut, &chars, &status);
        checkText(&ut, expected, length, random, "CharacterIterator");
        // The same status went through every open above, so one check covers them.
        ASSERT_EQ(status, U_ZERO_ERROR);
        utext_close(&ut);

        UCharIterator iter;
        uiter_setString(&iter, text.data(), length);
        checkIterator(&iter, expected, length, "string iterator");
        std::string bigEndian;
        for (UChar u : text) {
            bigEndian += (char)(u >> 8);
            bigEndian += (char)(u & 0xff);
        }
        // The length passed is in bytes, twice the number of units, while the iterator still
        // reports unit indexes.
        uiter_setUTF16BE(&iter, bigEndian.data(), (int32_t)bigEndian.size());
        checkIterator(&iter, expected, length, "UTF-16BE iterator");
        uiter_setReplaceable(&iter, &string);
        checkIterator(&iter, expected, length, "Replaceable iterator");
        UCharCharacterIterator unitChars(text.data(), length);
        uiter_setCharacterIterator(&iter, &unitChars);
        checkIterator(&iter, expected, length, "CharacterIterator wrapper");

        // The class iterators step by the same code points.
        unitChars.first32();
        for (const CodePoint &cp : expected) {
            ASSERT_EQ(unitChars.getIndex(), cp.start);
            ASSERT_EQ(unitChars.next32PostInc(), cp.c);
        }
        ASSERT_FALSE(unitChars.hasNext());
        // Each position is reached from the end by a negative code point count: with 3 code
        // points, k = 2 moves by -1 and k = 0 by -3. Where the earlier checks left chars does not
        // matter.
        for (size_t k = expected.size(); k-- > 0;) {
            ASSERT_EQ(chars.move32(-(int32_t)(expected.size() - k), CharacterIterator::kEnd),
                      expected[k].start);
            ASSERT_EQ(chars.current32(), expected[k].c);
        }
    }
}

TEST(TextAccessAgreement, Utf8TextAndIteratorAgreeOnIllFormedInput) {
    Random random(99);
    for (int round = 0; round < 150; ++round) {
        const std::string text = randomUtf8(random, round < 20 ? 3 : 150);
        const std::vector<CodePoint> expected = decodeUtf8(text);
        const int32_t length = (int32_t)text.size();
        // Exactly sized copy so that ASan sees any read past the length.
        std::unique_ptr<char[]> bytes(new char[text.size()]);
        memcpy(bytes.get(), text.data(), text.size());

        UErrorCode status = U_ZERO_ERROR;
        UText *ut = utext_openUTF8(nullptr, bytes.get(), length, &status);
        ASSERT_EQ(status, U_ZERO_ERROR);
        checkText(ut, expected, length, random, "UTF-8");
        // Passing the existing UText reuses it for the new text, and the returned pointer replaces
        // the old one.
        ut = utext_openUTF8(ut, text.c_str(), -1, &status);
        // The length of a NUL-terminated text is unknown until it has been scanned. checkText asks
        // for it first, so the same question is answered with false afterwards.
        EXPECT_TRUE(utext_isLengthExpensive(ut));
        checkText(ut, expected, length, random, "NUL-terminated UTF-8");
        EXPECT_FALSE(utext_isLengthExpensive(ut));

        // The same text converted first reads the same code points.
        std::vector<UChar> utf16(text.size() * 2 + 1);
        int32_t length16 = 0;
        u_strFromUTF8WithSub(utf16.data(), (int32_t)utf16.size(), &length16, bytes.get(), length,
                             0xfffd, nullptr, &status);
        ASSERT_EQ(status, U_ZERO_ERROR);
        std::vector<UChar> extracted((size_t)length16 + 1);
        // The range is given in bytes but the result counts UTF-16 units. The extra unit of
        // capacity leaves room for the terminating NUL.
        ASSERT_EQ(utext_extract(ut, 0, length, extracted.data(), length16 + 1, &status), length16);
        ASSERT_EQ(memcmp(extracted.data(), utf16.data(), (size_t)length16 * 2), 0);
        // This UText was allocated by the open call, so closing it frees it and returns null;
        // compare the stack UText in the next test.
        EXPECT_EQ(utext_close(ut), nullptr);

        UCharIterator iter;
        uiter_setUTF8(&iter, bytes.get(), length);
        checkIterator(&iter, expected, length16, "UTF-8 iterator");
        // Its state after each whole code point is the byte index, doubled.
        iter.move(&iter, 0, UITER_START);
        for (const CodePoint &cp : expected) {
            uiter_next32(&iter);
            ASSERT_EQ(uiter_getState(&iter), (uint32_t)cp.limit * 2);
        }
        // Restoring a state and random moves land on the same units.
        for (int k = 0; k < 20 && length16 > 0; ++k) {
            const int32_t target = (int32_t)random.below((uint32_t)length16 + 1);
            UCharIterator fresh;
            uiter_setUTF8(&fresh, bytes.get(), length);
            fresh.move(&fresh, target, UITER_ZERO);
            iter.move(&iter, target, UITER_START);
            ASSERT_EQ(iter.current(&iter), target < length16 ? (UChar32)utf16[(size_t)target] : -1);
            UCharIterator restored;
            uiter_setUTF8(&restored, bytes.get(), length);
            uiter_setState(&restored, uiter_getState(&fresh), &status);
            ASSERT_EQ(status, U_ZERO_ERROR);
            // restored has just the saved state to go by, yet must return the same next unit as
            // fresh, or -1 for both at the end.
            ASSERT_EQ(restored.next(&restored), fresh.next(&fresh));
        }
    }
}

TEST(TextAccess, Utf8IndexesAndSubstitution) {
    UErrorCode status = U_ZERO_ERROR;
    UText ut = UTEXT_INITIALIZER;
    // The literal is split before b, since b is a hex digit and would otherwise be read as part of
    // the \xac escape.
    utext_openUTF8(&ut, "a\xe2\x82\xac" "b", 5, &status);
    EXPECT_EQ(utext_next32(&ut), 'a');
    EXPECT_EQ(utext_getNativeIndex(&ut), 1);
    EXPECT_EQ(utext_next32(&ut), 0x20ac);
    EXPECT_EQ(utext_getNativeIndex(&ut), 4);
    utext_setNativeIndex(&ut, 2);  // inside the euro sign
    EXPECT_EQ(utext_getNativeIndex(&ut), 1);
    // Byte 3 is also inside the character, and asking there returns the whole code point.
    EXPECT_EQ(utext_char32At(&ut, 3), 0x20ac);

    utext_openUTF8(&ut, "a\xff" "b", 3, &status);
    EXPECT_EQ(utext_char32At(&ut, 1), 0xfffd);
    // utext_char32At left the position at byte 1, so this step starts at the ill-formed byte and
    // ends at 2.
    utext_next32(&ut);
    EXPECT_EQ(utext_getNativeIndex(&ut), 2);  // the bad byte alone

    utext_setNativeIndex(&ut, 0);
    // The text has three code points: moving back from the start fails, three forward reach the
    // end, and one more fails.
    EXPECT_FALSE(utext_moveIndex32(&ut, -1));
    EXPECT_TRUE(utext_moveIndex32(&ut, 3));
    EXPECT_FALSE(utext_moveIndex32(&ut, 1));
    EXPECT_EQ(utext_close(&ut), &ut);  // a stack UText survives closing
    EXPECT_EQ(ut.magic, (uint32_t)UTEXT_MAGIC);

    // A zeroed UText lacks the magic number that UTEXT_INITIALIZER sets, and opening into it is
    // refused.
    UText garbage;
    memset(&garbage, 0, sizeof(garbage));
    utext_openUTF8(&garbage, "x", 1, &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    utext_openUTF8(&ut, nullptr, 1, &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    // Pins the struct sizes, so a change of layout that alters them fails here.
    EXPECT_EQ(sizeof(UText), 144u);
    EXPECT_EQ(sizeof(UTextFuncs), 112u);
}

TEST(TextAccess, EditingWritableTexts) {
    UErrorCode status = U_ZERO_ERROR;
    UnicodeString s(u"hello world");
    UText ut = UTEXT_INITIALIZER;
    utext_openConstUnicodeString(&ut, &s, &status);
    // A text opened as const refuses the edit through the status and reports a length change of 0.
    EXPECT_EQ(utext_replace(&ut, 0, 5, u"bye", 3, &status), 0);
    EXPECT_EQ(status, U_NO_WRITE_PERMISSION);

    status = U_ZERO_ERROR;
    utext_openUnicodeString(&ut, &s, &status);
    // The result is the change in length: 3 new units for 5 old ones gives -2.
    EXPECT_EQ(utext_replace(&ut, 0, 5, u"bye", 3, &status), -2);
    EXPECT_EQ(s, UnicodeString(u"bye world"));
    EXPECT_EQ(utext_getNativeIndex(&ut), 3);  // after the new text
    // The start 5 lies after the limit 2, which is an index error; the string stays as it was.
    EXPECT_EQ(utext_replace(&ut, 5, 2, u"x", 1, &status), 0);
    EXPECT_EQ(status, U_INDEX_OUTOFBOUNDS_ERROR);
    status = U_ZERO_ERROR;
    // A null replacement is refused here because its length is 2.
    EXPECT_EQ(utext_replace(&ut, 0, 1, nullptr, 2, &status), 0);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    // Copies "bye" to index 9, the end of the text, and keeps the original because the move flag
    // is FALSE.
    utext_copy(&ut, 0, 3, 9, FALSE, &status);
    EXPECT_EQ(s, UnicodeString(u"bye worldbye"));
    utext_copy(&ut, 0, 4, 2, TRUE, &status);  // destination inside the range
    EXPECT_EQ(status, U_INDEX_OUTOFBOUNDS_ERROR);
    status = U_ZERO_ERROR;
    // With the move flag set, "bye " goes to the end at 12 and is removed from the front, so the
    // length stays 12.
    utext_copy(&ut, 0, 4, 12, TRUE, &status);
    EXPECT_EQ(s, UnicodeString(u"worldbyebye "));

    UnicodeString styled(u"abcdefghijklmnopqrstuvwxyz");
    utext_openReplaceable(&ut, &styled, &status);
    EXPECT_FALSE(utext_hasMetaData(&ut));
    // Position 20 lies inside the part replaced next. The edit removes 24 units and inserts 1, a
    // change of -23, and leaves the position after the new text, so the following read returns z.
    utext_setNativeIndex(&ut, 20);
    EXPECT_EQ(utext_replace(&ut, 1, 25, u"-", 1, &status), -23);
    EXPECT_EQ(styled, UnicodeString(u"a-z"));
    EXPECT_EQ(utext_next32(&ut), 'z');

    // A deep clone owns a writable copy; a frozen clone refuses edits.
    UText *deep = utext_clone(nullptr, &ut, TRUE, FALSE, &status);
    // One unit replaces one unit, so the length change is 0. The original string keeps its text,
    // which shows that the clone edits its own copy.
    EXPECT_EQ(utext_replace(deep, 0, 1, u"A", 1, &status), 0);
    EXPECT_EQ(styled, UnicodeString(u"a-z"));
    // A shallow, read-only clone of deep. It starts at the same position and reads the text that
    // deep owns, so it is closed before deep.
    UText *frozen = utext_clone(nullptr, deep, FALSE, TRUE, &status);
    EXPECT_EQ(utext_current32(frozen), utext_current32(deep));
    utext_replace(frozen, 0, 1, u"B", 1, &status);
    EXPECT_EQ(status, U_NO_WRITE_PERMISSION);
    utext_close(frozen);
    utext_close(deep);
    utext_close(&ut);

    status = U_ZERO_ERROR;
    StringCharacterIterator chars(UNICODE_STRING_SIMPLE("text"));
    utext_openCharacterIterator(&ut, &chars, &status);
    // A text over a CharacterIterator cannot be cloned deeply, but the shallow clone below works.
    utext_clone(nullptr, &ut, TRUE, FALSE, &status);
    EXPECT_EQ(status, U_UNSUPPORTED_ERROR);
    status = U_ZERO_ERROR;
    utext_next32(&ut);
    UText *shallow = utext_clone(nullptr, &ut, FALSE, FALSE, &status);
    EXPECT_EQ(utext_getNativeIndex(shallow), 1);  // keeps the position
    EXPECT_EQ(utext_next32(shallow), 'e');
    utext_close(shallow);
    utext_close(&ut);
}

TEST(TextAccess, CompareStopsAtCountsAndLimits) {
    UErrorCode status = U_ZERO_ERROR;
    UText a = UTEXT_INITIALIZER, b = UTEXT_INITIALIZER;
    // The two texts use different encodings, so equality has to rest on code points and not on raw
    // storage.
    utext_openUChars(&a, u"abcd", 4, &status);
    utext_openUTF8(&b, "abxy", 4, &status);
    EXPECT_EQ(utext_compare(&a, 2, &b, 2), 0);
    // Comparing advances both texts. Each comparison needs both positions set back to 0, or it
    // would start where the last one stopped.
    utext_setNativeIndex(&a, 0);
    utext_setNativeIndex(&b, 0);
    EXPECT_LT(utext_compare(&a, -1, &b, -1), 0);  // c < x
    utext_setNativeIndex(&a, 0);
    utext_setNativeIndex(&b, 0);
    EXPECT_EQ(utext_compare(&a, 1, &b, 2), -1);  // a stops first, b has more
    utext_setNativeIndex(&a, 0);
    utext_setNativeIndex(&b, 0);
    // The limits are native indexes, units for a and bytes for b. Both cover just "ab", so the
    // later difference is not reached.
    EXPECT_EQ(utext_compareNativeLimit(&a, 2, &b, 2, &status), 0);
    utext_close(&a);
    utext_close(&b);
}

TEST(CharacterIterators, RangesAndEquality) {
    const UChar abc[] = u"abc";
    // The iterator covers the range from 1 up to but not including 2, so u'b' is its one unit.
    // Moves stop at 1 and 2, while indexes still count from the start of the whole text.
    UCharCharacterIterator it(abc, 3, 1, 2, 0);
    EXPECT_EQ(it.getIndex(), 1);  // the position is pinned into the range
    EXPECT_EQ(it.first(), u'b');
    EXPECT_EQ(it.next(), CharacterIterator::DONE);
    EXPECT_EQ(it.getIndex(), 2);
    EXPECT_EQ(it.move(-10, CharacterIterator::kCurrent), 1);
    EXPECT_EQ(it.last(), u'b');
    EXPECT_EQ(it.previous(), CharacterIterator::DONE);

    // The units are a, a lead, a trail and b. Index 2 is the trail, so setIndex32 steps back to 1,
    // and two code points from the start cover 1 + 2 units and reach index 3.
    const UChar pair[] = u"a\U00010000b";
    UCharCharacterIterator cp(pair, 4);
    EXPECT_EQ(cp.setIndex32(2), 0x10000);  // back onto the lead
    EXPECT_EQ(cp.getIndex(), 1);
    EXPECT_EQ(cp.next32(), u'b');
    EXPECT_EQ(cp.previous32(), 0x10000);
    EXPECT_EQ(cp.move32(2, CharacterIterator::kStart), 3);

    UnicodeString one(u"same text"), two(u"same text");
    StringCharacterIterator s1(one), s2(two);
    EXPECT_TRUE(s1 == s2);  // equal contents, different buffers
    // Equality includes the position, so moving one iterator is enough to make them differ.
    s2.next();
    EXPECT_FALSE(s1 == s2);
    std::unique_ptr<CharacterIterator> copy(s1.clone());
    EXPECT_TRUE(*copy == s1);
    // Equal iterators must have equal hash codes, and a clone equals its source.
    EXPECT_EQ(copy->hashCode(), s1.hashCode());
    UCharCharacterIterator u1(abc, 3), u2(abc, 3);
    EXPECT_TRUE(u1 == u2);
    EXPECT_FALSE(u1 == s1);  // different classes
    s1.setText(UNICODE_STRING_SIMPLE("other"));
    UnicodeString text;
    s1.getText(text);
    EXPECT_EQ(text, UNICODE_STRING_SIMPLE("other"));
    EXPECT_EQ(s1.endIndex(), 5);
}

TEST(CharacterIterators, UCharIteratorKindsAtTheirEdges) {
    UCharIterator iter;
    // The four-byte character becomes two UTF-16 units. After the lead, the state is 4 * 2 + 1 =
    // 9, with the low bit set for the pending trail.
    uiter_setUTF8(&iter, "\xf0\x90\x80\x80" "A", 5);
    EXPECT_EQ(iter.next(&iter), 0xd800);
    EXPECT_EQ(uiter_getState(&iter), 9u);  // byte index 4, trail pending
    EXPECT_EQ(iter.next(&iter), 0xdc00);
    EXPECT_EQ(iter.next(&iter), 'A');
    UErrorCode status = U_ZERO_ERROR;
    // State 3 means byte index 1 with a pending trail, but no complete four-byte character ends
    // there.
    uiter_setState(&iter, 3, &status);
    EXPECT_EQ(status, U_INDEX_OUTOFBOUNDS_ERROR);
    status = U_ZERO_ERROR;
    uiter_setState(&iter, 9, &status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    // The restored state delivers the pending trail first. The UTF-16 index is then 2, although
    // the state stores a byte index and not a unit index.
    EXPECT_EQ(iter.next(&iter), 0xdc00);
    EXPECT_EQ(iter.getIndex(&iter, UITER_CURRENT), 2);
    uiter_setState(&iter, 11, &status);  // "A" is not a supplementary code point
    EXPECT_EQ(status, U_INDEX_OUTOFBOUNDS_ERROR);

    uiter_setUTF16BE(&iter, "\x00\x41\x00", 3);  // odd length: the empty iterator
    EXPECT_EQ(iter.next(&iter), -1);
    EXPECT_EQ(uiter_getState(&iter), UITER_NO_STATE);
    status = U_ZERO_ERROR;
    uiter_setState(&iter, 0, &status);
    EXPECT_EQ(status, U_UNSUPPORTED_ERROR);
    // With length -1 the text ends at a zero pair of bytes on a unit boundary. The zero high byte
    // of 0x0041 does not end it, so the units are 0x41, 0xd800 and 0xdc00.
    uiter_setUTF16BE(&iter, "\x00\x41\xd8\x00\xdc\x00\x00\x00", -1);
    EXPECT_EQ(iter.getIndex(&iter, UITER_LENGTH), 3);
    EXPECT_EQ(uiter_next32(&iter), 'A');
    EXPECT_EQ(uiter_next32(&iter), 0x10000);

    const UChar lone[] = {0xd800, 0x41};
    // A lead without a trail after it is returned alone and moves the iterator by one unit.
    uiter_setString(&iter, lone, 2);
    EXPECT_EQ(uiter_next32(&iter), 0xd800);
    EXPECT_EQ(iter.getIndex(&iter, UITER_CURRENT), 1);
    EXPECT_EQ(iter.move(&iter, 5, UITER_CURRENT), 2);  // pinned
    EXPECT_EQ(iter.move(&iter, 0, (UCharIteratorOrigin)9), -1);
    status = U_ZERO_ERROR;
    // The state of a string iterator is its index, and 3 lies past the length of 2.
    uiter_setState(&iter, 3, &status);
    EXPECT_EQ(status, U_INDEX_OUTOFBOUNDS_ERROR);
    // A null string gives an empty iterator even though a length of 2 is passed.
    uiter_setString(&iter, nullptr, 2);
    EXPECT_EQ(iter.current(&iter), -1);
}

TEST(CharacterIterators, CompareIterOrdersLikeTheStrings) {
    struct Case {
        std::u16string a, b;
        int sign, codePointSign;
    };
    // The last two numbers of each case are the expected signs in code unit order and in code
    // point order. U+10000 starts with the unit 0xd800, so by units it sorts below 0xff61, while
    // as a code point it is the greater one.
    const Case cases[] = {
        {u"abc", u"abc", 0, 0},
        {u"ab", u"abc", -1, -1},
        {u"\uff61", u"\U00010000", 1, -1},  // FF61 sorts above D800 only by units
        {u"\xdc00", u"\uff61", -1, -1},      // a lone surrogate stays below
        {u"", u"a", -1, -1},
    };
    for (const Case &c : cases) {
        UCharIterator i1, i2;
        uiter_setString(&i1, c.a.data(), (int32_t)c.a.size());
        uiter_setString(&i2, c.b.data(), (int32_t)c.b.size());
        const int32_t units = u_strCompareIter(&i1, &i2, FALSE);
        // Uses the iterators that the previous call has already advanced. The result is right only
        // because u_strCompareIter goes back to the start of both texts itself.
        const int32_t points = u_strCompareIter(&i1, &i2, TRUE);
        // Reduces each result to -1, 0 or 1, because the table fixes the sign and not the size of
        // the difference.
        EXPECT_EQ((units > 0) - (units < 0), c.sign) << (&c - cases);
        EXPECT_EQ((points > 0) - (points < 0), c.codePointSign) << (&c - cases);
    }
    UCharIterator same;
    uiter_setString(&same, u"x", 1);
    // Passing one iterator as both arguments gives 0, as does a null argument.
    EXPECT_EQ(u_strCompareIter(&same, &same, FALSE), 0);
    EXPECT_EQ(u_strCompareIter(nullptr, &same, FALSE), 0);
}
