// The converter selector: selections against each converter's Unicode set and
// against round-trip conversion, UTF-16 and UTF-8 text, excluded code points,
// the image (serialize, open from it, swap) and damaged images.
#include <stdint.h>
#include <string.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vok/ucnv.h"
#include "vok/ucnvsel.h"
#include "vok/udata.h"
#include "vok/uenum.h"
#include "vok/uset.h"
#include "vok/ustring.h"
#include "vok/utf16.h"

#include "data/udataswp.h"

namespace {

using Names = std::vector<std::string>;

// Takes ownership of the enumeration and closes it, so callers can pass the result of a select
// call directly. A null enumeration records a failure and gives an empty list, which keeps it
// distinct from a valid selection of no converters.
Names collect(UEnumeration *en) {
    Names names;
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_NE(en, nullptr);
    if (en == nullptr) {
        return names;
    }
    // Counted before the iteration starts, then compared with the number of names actually
    // delivered, so count and iteration check each other.
    const int32_t count = uenum_count(en, &status);
    int32_t length;
    while (const char *name = uenum_next(en, &length, &status)) {
        EXPECT_EQ((size_t)length, strlen(name));
        // The name is copied into a std::string here because the list is used after the
        // enumeration has been closed.
        names.push_back(name);
    }
    EXPECT_EQ(U_ZERO_ERROR, status);
    EXPECT_EQ((size_t)count, names.size());
    uenum_close(en);
    return names;
}

// The status is not checked here: a failed selection returns null, and collect reports that.
Names select16(const UConverterSelector *sel, const std::u16string &s) {
    UErrorCode status = U_ZERO_ERROR;
    return collect(ucnvsel_selectForString(sel, (const UChar *)s.data(), (int32_t)s.size(), &status));
}

Names select8(const UConverterSelector *sel, const std::string &s) {
    UErrorCode status = U_ZERO_ERROR;
    return collect(ucnvsel_selectForUTF8(sel, s.data(), (int32_t)s.size(), &status));
}

struct SelectorDeleter {
    void operator()(UConverterSelector *sel) const { ucnvsel_close(sel); }
};
using SelectorPtr = std::unique_ptr<UConverterSelector, SelectorDeleter>;

// Selections list converters in the order of these names. The tests often pass a temporary list
// that is gone after the statement, and still read names from the selector later, so the selector
// must not depend on the caller's strings.
SelectorPtr openSelector(const Names &names, const USet *excluded = nullptr,
                         UConverterUnicodeSet which = UCNV_ROUNDTRIP_SET) {
    // These pointers lead into the strings of names and are needed only for the open call below.
    std::vector<const char *> list;
    for (const std::string &n : names) {
        list.push_back(n.c_str());
    }
    UErrorCode status = U_ZERO_ERROR;
    SelectorPtr sel(ucnvsel_open(list.data(), (int32_t)list.size(), excluded, which, &status));
    EXPECT_EQ(U_ZERO_ERROR, status);
    return sel;
}

// An image in 4-byte aligned memory.
struct Image {
    // The vector of 32-bit words provides the alignment that the serialize and open calls require.
    // Its size is rounded up to whole words, so the exact byte count is kept separately in length.
    // Copying an Image copies the bytes, which lets tests damage a copy.
    std::vector<uint32_t> words;
    int32_t length = 0;
    uint8_t *bytes() { return (uint8_t *)words.data(); }
};

Image serialize(const UConverterSelector *sel) {
    Image image;
    UErrorCode status = U_ZERO_ERROR;
    // With no buffer and capacity 0 the call only measures: it returns the size needed and reports
    // an overflow, which is the expected result here and must be cleared before the real call.
    image.length = ucnvsel_serialize(sel, nullptr, 0, &status);
    EXPECT_EQ(U_BUFFER_OVERFLOW_ERROR, status);
    image.words.resize((size_t)(image.length + 3) / 4);
    status = U_ZERO_ERROR;
    EXPECT_EQ(image.length, ucnvsel_serialize(sel, image.bytes(), image.length, &status));
    EXPECT_EQ(U_ZERO_ERROR, status);
    return image;
}

std::string utf8(const std::u16string &s) {
    // One UTF-16 unit needs at most 3 bytes, and a surrogate pair needs 4 for its two units. The
    // extra byte leaves room for the terminating NUL, without which the status would be a warning,
    // and makes &out[0] usable for an empty text.
    std::string out(s.size() * 3 + 1, '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(&out[0], (int32_t)out.size(), &length, (const UChar *)s.data(), (int32_t)s.size(),
                &status);
    EXPECT_EQ(U_ZERO_ERROR, status);
    out.resize((size_t)length);
    return out;
}

// The converters of a mixed list that open by name here (table-driven ones
// where their names already reach their tables).
Names availableConverters() {
    Names names;
    for (const char *name : {"UTF-8", "US-ASCII", "ISO-8859-1", "UTF-16", "UTF-32", "UTF-7",
                             "SCSU", "BOCU-1", "HZ", "ISCII,version=0", "windows-1252", "ISO-8859-2", "KOI8-R", "IBM437",
                             "Shift_JIS", "EUC-KR", "GBK", "Big5"}) {
        UErrorCode status = U_ZERO_ERROR;
        UConverter *cnv = ucnv_open(name, &status);
        USet *set = uset_openEmpty();
        // A failed open leaves its error in the status, and this call then does nothing, so the
        // single check below covers both steps. A name that fails is left out without a test
        // failure; AgreesWithSetsAndRoundTrips asks for at least 10 names to keep the list
        // meaningful.
        ucnv_getUnicodeSet(cnv, set, UCNV_ROUNDTRIP_SET, &status);
        uset_close(set);
        if (U_SUCCESS(status)) {
            names.push_back(name);
        }
        ucnv_close(cnv);
    }
    return names;
}

TEST(ConverterSelector, SelectsByUnicodeSet) {
    SelectorPtr sel = openSelector({"UTF-8", "US-ASCII"});
    ASSERT_NE(sel, nullptr);
    // The expected lists follow the order in which the converters were given to openSelector, and
    // the comparison is sensitive to that order.
    const Names both = {"UTF-8", "US-ASCII"}, utf8Only = {"UTF-8"};
    EXPECT_EQ(both, select16(sel.get(), u"abc"));
    EXPECT_EQ(utf8Only, select16(sel.get(), u"ab\u00e9"));
    EXPECT_EQ(both, select16(sel.get(), u""));
    EXPECT_EQ(both, select8(sel.get(), "abc"));
    EXPECT_EQ(utf8Only, select8(sel.get(), "ab\xc3\xa9"));
    // A cut-off or ill-formed UTF-8 sequence narrows nothing.
    EXPECT_EQ(both, select8(sel.get(), "\xc3"));
    // 0xFF cannot occur in UTF-8, and ED A0 80 would spell the surrogate U+D800, which UTF-8 does
    // not allow. Only the "a" counts, in contrast to the unpaired UTF-16 surrogate below, which
    // rules out both converters.
    EXPECT_EQ(both, select8(sel.get(), "a\xff\xed\xa0\x80"));
    // An unpaired surrogate is looked up as a code point: UTF-8 cannot
    // encode it either.
    EXPECT_TRUE(select16(sel.get(), u"a\xd800").empty());

    // NUL-terminated text, and a null text of length 0.
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(utf8Only, collect(ucnvsel_selectForString(sel.get(), (const UChar *)u"x\u00e9", -1,
                                                        &status)));
    EXPECT_EQ(utf8Only, collect(ucnvsel_selectForUTF8(sel.get(), "x\xc3\xa9", -1, &status)));
    EXPECT_EQ(both, collect(ucnvsel_selectForString(sel.get(), nullptr, 0, &status)));
    EXPECT_EQ(both, collect(ucnvsel_selectForUTF8(sel.get(), nullptr, 0, &status)));
    // A null text is accepted only together with length 0; with length 5 it is an argument error
    // and no enumeration is returned.
    EXPECT_EQ(nullptr, ucnvsel_selectForString(sel.get(), nullptr, 5, &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    status = U_ZERO_ERROR;
    EXPECT_EQ(nullptr, ucnvsel_selectForUTF8(nullptr, "a", 1, &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    // A failed status returns at once.
    EXPECT_EQ(nullptr, ucnvsel_selectForUTF8(sel.get(), "a", 1, &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
}

TEST(ConverterSelector, EnumerationResetsAndConvertsToUTF16) {
    SelectorPtr sel = openSelector({"UTF-8", "US-ASCII"});
    UErrorCode status = U_ZERO_ERROR;
    UEnumeration *en = ucnvsel_selectForUTF8(sel.get(), "a", 1, &status);
    ASSERT_NE(en, nullptr);
    int32_t length = 0;
    // Asks for the first name as UTF-16. The next call asks for a char name and gets the second
    // one, so both forms advance the same position.
    const UChar *name = uenum_unext(en, &length, &status);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::u16string(u"UTF-8"), std::u16string((const char16_t *)name, (size_t)length));
    EXPECT_STREQ("US-ASCII", uenum_next(en, nullptr, &status));
    // Running out of names gives null without an error, as the status check at the end of the test
    // confirms. The enumeration can then be reset and used again.
    EXPECT_EQ(nullptr, uenum_next(en, nullptr, &status));
    uenum_reset(en, &status);
    EXPECT_STREQ("UTF-8", uenum_next(en, nullptr, &status));
    EXPECT_EQ(U_ZERO_ERROR, status);
    uenum_close(en);
}

TEST(ConverterSelector, ExcludedCodePointsSelectEveryConverter) {
    USet *excluded = uset_openEmpty();
    // U+00E9 is not in US-ASCII, so it would normally rule that converter out. Once excluded it no
    // longer affects the choice, while its neighbour U+00E8 still does.
    uset_add(excluded, 0xe9);
    SelectorPtr sel = openSelector({"UTF-8", "US-ASCII"}, excluded);
    EXPECT_EQ(Names({"UTF-8", "US-ASCII"}), select16(sel.get(), u"ab\u00e9"));
    EXPECT_EQ(Names({"UTF-8"}), select16(sel.get(), u"ab\u00e8"));

    // A string cannot be given as a range: the open fails.
    uset_addString(excluded, (const UChar *)u"ab", 2);
    const char *names[] = {"UTF-8"};
    UErrorCode status = U_ZERO_ERROR;
    // The set now holds U+00E9 and the string "ab". The same set without the string opened without
    // error above, so the string is what makes this call fail.
    EXPECT_EQ(nullptr, ucnvsel_open(names, 1, excluded, UCNV_ROUNDTRIP_SET, &status));
    EXPECT_TRUE(U_FAILURE(status));
    uset_close(excluded);
}

TEST(ConverterSelector, OpenErrors) {
    const char *names[] = {"UTF-8", "no-such-charset"};
    UErrorCode status = U_ZERO_ERROR;
    // A negative count and a null list with a nonzero count are both argument errors, checked
    // separately with the other argument kept valid.
    EXPECT_EQ(nullptr, ucnvsel_open(names, -1, nullptr, UCNV_ROUNDTRIP_SET, &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    status = U_ZERO_ERROR;
    EXPECT_EQ(nullptr, ucnvsel_open(nullptr, 2, nullptr, UCNV_ROUNDTRIP_SET, &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    status = U_ZERO_ERROR;
    // One name that does not open makes the whole call fail, even though UTF-8 comes first and is
    // available. No selector for the remaining names is returned.
    EXPECT_EQ(nullptr, ucnvsel_open(names, 2, nullptr, UCNV_ROUNDTRIP_SET, &status));
    EXPECT_TRUE(U_FAILURE(status));
    ucnvsel_close(nullptr);
}

// With more than 32 converters the vectors take more than one word: converter
// 32 is bit 0 of the second word.
TEST(ConverterSelector, VectorsOfSeveralWords) {
    // The 32 copies take bits 0 to 31 and fill the first word, which puts UTF-8 at index 32 and
    // the last US-ASCII at 33. Repeated names are not merged: each keeps its own bit and appears
    // separately in the result.
    Names names(32, "US-ASCII");
    names.push_back("UTF-8");
    names.push_back("US-ASCII");
    SelectorPtr sel = openSelector(names);
    ASSERT_NE(sel, nullptr);
    EXPECT_EQ(names, select16(sel.get(), u"plain"));
    // U+20AC is outside US-ASCII, so the first word must become 0 and only bit 0 of the second
    // stays set. A selector that looked at one word alone would return nothing.
    EXPECT_EQ(Names({"UTF-8"}), select16(sel.get(), u"\u20ac"));
    Image image = serialize(sel.get());
    UErrorCode status = U_ZERO_ERROR;
    // The image is declared before the selector and so is destroyed after it. Keep that order:
    // only an image in the other byte order is tested here to be independent of the caller's
    // memory.
    SelectorPtr reopened(ucnvsel_openFromSerialized(image.bytes(), image.length, &status));
    ASSERT_EQ(U_ZERO_ERROR, status);
    EXPECT_EQ(Names({"UTF-8"}), select8(reopened.get(), "x\xe2\x82\xac"));
}

// Random texts over the converters' repertoires: a converter is selected
// exactly when its set holds every code point, and exactly when it converts
// the text to bytes and back without an error.
TEST(ConverterSelector, AgreesWithSetsAndRoundTrips) {
    const Names names = availableConverters();
    ASSERT_GE(names.size(), 10u);
    // Both kinds of set are compared with the selector, but actual conversion is compared for the
    // round-trip set alone.
    for (UConverterUnicodeSet which : {UCNV_ROUNDTRIP_SET, UCNV_ROUNDTRIP_AND_FALLBACK_SET}) {
        SelectorPtr sel = openSelector(names, nullptr, which);
        ASSERT_NE(sel, nullptr);
        Image image = serialize(sel.get());
        UErrorCode status = U_ZERO_ERROR;
        SelectorPtr reopened(ucnvsel_openFromSerialized(image.bytes(), image.length, &status));
        ASSERT_EQ(U_ZERO_ERROR, status);

        std::vector<USet *> sets;
        std::vector<UConverter *> cnvs;
        for (const std::string &name : names) {
            status = U_ZERO_ERROR;
            // The lists cnvs, sets and names run in parallel, and index i means the same converter
            // in all three. The set is filled with the same kind that the selector was opened
            // with; otherwise the two could differ for reasons unrelated to the selector.
            cnvs.push_back(ucnv_open(name.c_str(), &status));
            sets.push_back(uset_openEmpty());
            ucnv_getUnicodeSet(cnvs.back(), sets.back(), which, &status);
            ASSERT_EQ(U_ZERO_ERROR, status) << name;
            // Makes an unmappable character fail the conversion. With substitution the call would
            // succeed for any text, and success would say nothing about the repertoire.
            ucnv_setFromUCallBack(cnvs.back(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr,
                                  nullptr, &status);
        }
        // Code points drawn from ASCII, Latin, Cyrillic, Indic, CJK and
        // Hangul, and a few rare ones, so that every converter is selected
        // by some texts.
        const UChar32 pool[] = {0x41, 0x7a, 0xe9, 0xa0, 0xff, 0x152, 0x20ac, 0x2122,
                                0x410, 0x44f, 0x915, 0x94d, 0x995, 0x3042, 0x4e00, 0x4e2d,
                                0x65e5, 0xac00, 0xff71, 0x1f600, 0x10ffff};
        std::mt19937 random(18);
        for (int trial = 0; trial < 300; ++trial) {
            std::u16string text;
            // Gives 0 to 3 code points, so the empty text, which selects every converter, is among
            // the trials.
            const int length = (int)(random() % 4);
            for (int i = 0; i < length; ++i) {
                UChar32 c = pool[random() % (sizeof(pool) / sizeof(pool[0]))];
                UChar units[2];
                int32_t n = 0;
                // The macro does no bounds check. Since n starts at 0 and a code point takes at
                // most two units, the array is large enough, and n ends as the number of units to
                // append.
                U16_APPEND_UNSAFE(units, n, c);
                text.append((const char16_t *)units, (size_t)n);
            }
            Names expected;
            for (size_t i = 0; i < names.size(); ++i) {
                if (uset_containsAllCodePoints(sets[i], (const UChar *)text.data(),
                                               (int32_t)text.size())) {
                    expected.push_back(names[i]);
                }
                // Left out for the set with fallbacks, because nothing here tells the converters
                // to use fallback mappings, so a character in that set could still fail to
                // convert.
                if (which == UCNV_ROUNDTRIP_SET) {
                    char bytes[64];
                    status = U_ZERO_ERROR;
                    ucnv_fromUChars(cnvs[i], bytes, sizeof(bytes), (const UChar *)text.data(),
                                    (int32_t)text.size(), &status);
                    const bool converts = U_SUCCESS(status);
                    // A name was added to expected in this round exactly when the set holds the
                    // whole text, so the last entry equals names[i] only then. This relies on the
                    // names being distinct.
                    EXPECT_EQ(converts, !expected.empty() && expected.back() == names[i])
                        << names[i] << " trial " << trial;
                }
            }
            EXPECT_EQ(expected, select16(sel.get(), text)) << trial;
            EXPECT_EQ(expected, select8(sel.get(), utf8(text))) << trial;
            // The selector opened from the image must agree with the set-based expectation too,
            // not merely with the selector it was made from.
            EXPECT_EQ(expected, select16(reopened.get(), text)) << trial;
        }
        for (size_t i = 0; i < names.size(); ++i) {
            uset_close(sets[i]);
            ucnv_close(cnvs[i]);
        }
    }
}

TEST(ConverterSelector, SerializeArguments) {
    SelectorPtr sel = openSelector({"UTF-8", "US-ASCII"});
    Image image = serialize(sel.get());
    // The length is a multiple of 4, so the words of an Image hold it without padding.
    EXPECT_EQ(0, image.length % 4);
    // The header: "CSel" 1.0.0.0.
    EXPECT_EQ(0xda, image.bytes()[2]);
    EXPECT_EQ(0x27, image.bytes()[3]);
    EXPECT_EQ(0, memcmp(image.bytes() + 12, "CSel", 4));
    EXPECT_EQ(1, image.bytes()[16]);
    UErrorCode status = U_ZERO_ERROR;
    // One byte past an aligned address is misaligned and is refused, even with the full length
    // given as capacity. The return value is 0 here, unlike the overflow case below.
    EXPECT_EQ(0, ucnvsel_serialize(sel.get(), image.bytes() + 1, image.length, &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    status = U_ZERO_ERROR;
    EXPECT_EQ(0, ucnvsel_serialize(sel.get(), nullptr, 8, &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    status = U_ZERO_ERROR;
    // A buffer 4 bytes short still gets the full size returned, so a caller can allocate from the
    // result and call again.
    EXPECT_EQ(image.length, ucnvsel_serialize(sel.get(), image.bytes(), image.length - 4, &status));
    EXPECT_EQ(U_BUFFER_OVERFLOW_ERROR, status);
}

UDataSwapper *openSwapper(bool toBigEndian) {
    UErrorCode status = U_ZERO_ERROR;
    // The input order is the opposite of the output order, so the flag describes the output alone.
    // The caller closes the swapper.
    UDataSwapper *ds = udata_openSwapper(!toBigEndian, U_CHARSET_FAMILY, toBigEndian,
                                         U_CHARSET_FAMILY, &status);
    EXPECT_EQ(U_ZERO_ERROR, status);
    return ds;
}

TEST(ConverterSelector, SwapRoundTripsAndOpensSwapped) {
    SelectorPtr sel = openSelector({"UTF-8", "US-ASCII", "ISO-8859-1"});
    Image image = serialize(sel.get());
    UDataSwapper *toOther = openSwapper(!U_IS_BIG_ENDIAN);
    UErrorCode status = U_ZERO_ERROR;
    // Our own swapper reads the input in this platform's order.
    toOther->inIsBigEndian = U_IS_BIG_ENDIAN;
    UDataSwapper *back = openSwapper(U_IS_BIG_ENDIAN);
    // Length -1 with no output buffer only measures the image: the size is returned and nothing is
    // written.
    EXPECT_EQ(image.length, ucnvsel_swap(toOther, image.bytes(), -1, nullptr, &status));
    Image other = image, again = image;
    EXPECT_EQ(image.length, ucnvsel_swap(toOther, image.bytes(), image.length, other.bytes(), &status));
    EXPECT_EQ(U_ZERO_ERROR, status);
    // Guards the round trip below: a swap that merely copied the bytes would pass the comparison
    // with the original too.
    EXPECT_NE(image.words, other.words);
    EXPECT_EQ(image.length, ucnvsel_swap(back, other.bytes(), other.length, again.bytes(), &status));
    EXPECT_EQ(image.words, again.words);

    // The other byte order opens through a swapped copy and selects the same.
    SelectorPtr swapped(ucnvsel_openFromSerialized(other.bytes(), other.length, &status));
    ASSERT_EQ(U_ZERO_ERROR, status);
    memset(other.bytes(), 0, (size_t)other.length);  // the copy does not need the caller's image
    for (const std::u16string &text : {std::u16string(u"abc"), std::u16string(u"\u00e9"),
                                        std::u16string(u"\u20ac"), std::u16string(u"")}) {
        EXPECT_EQ(select16(sel.get(), text), select16(swapped.get(), text));
    }
    // In place, and a length that is too short.
    EXPECT_EQ(image.length, ucnvsel_swap(toOther, again.bytes(), again.length, again.bytes(), &status));
    EXPECT_EQ(U_ZERO_ERROR, status);
    ucnvsel_swap(toOther, image.bytes(), image.length - 4, other.bytes(), &status);
    EXPECT_EQ(U_INDEX_OUTOFBOUNDS_ERROR, status);
    status = U_ZERO_ERROR;
    // 40 bytes cover the 32-byte header and only the first two of the sixteen index words, so the
    // sizes needed to check the rest cannot all be read.
    ucnvsel_swap(toOther, image.bytes(), 40, other.bytes(), &status);
    EXPECT_EQ(U_INDEX_OUTOFBOUNDS_ERROR, status);
    udata_closeSwapper(toOther);
    udata_closeSwapper(back);
}

// Every damaged image is refused before its contents are used.
TEST(ConverterSelector, DamagedImagesAreRejected) {
    SelectorPtr sel = openSelector({"UTF-8", "US-ASCII"});
    const Image image = serialize(sel.get());
    UErrorCode status = U_ZERO_ERROR;
    // The accessor bytes() is not const, so the constant original stays untouched and a copy is
    // passed on.
    Image copy = image;
    // 31 is one byte less than the header. This counts as truncated input, whereas length 0
    // further down is an argument error.
    EXPECT_EQ(nullptr, ucnvsel_openFromSerialized(copy.bytes(), 31, &status));
    EXPECT_EQ(U_INDEX_OUTOFBOUNDS_ERROR, status);
    status = U_ZERO_ERROR;
    EXPECT_EQ(nullptr, ucnvsel_openFromSerialized(copy.bytes() + 1, copy.length - 1, &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    status = U_ZERO_ERROR;
    EXPECT_EQ(nullptr, ucnvsel_openFromSerialized(copy.bytes(), 0, &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);

    struct Damage {
        const char *what;
        int32_t offset;  // byte offset of a 32-bit word, or of a byte
        bool word;
        uint32_t value;
        int32_t length;  // -1: the whole image
        // The exact error is checked so that a row cannot pass because some other test refused the
        // image first.
        UErrorCode expected;
    };
    // Bytes 0 to 31 are the header and 32 to 95 the sixteen index words. Word 8 is at byte 32 and
    // holds the trie size, word 9 the number of vector words. The trie starts at 96, followed by
    // the vectors at 4 bytes each and then the names, hence the sum below.
    const int32_t kIndexes = 32, trieSize = (int32_t)image.words[8];
    const int32_t pvCount = (int32_t)image.words[9];
    const int32_t namesStart = 96 + trieSize + pvCount * 4;
    const Damage damages[] = {
        {"magic", 2, false, 0xdb, -1, U_INVALID_FORMAT_ERROR},
        {"format", 12, false, 'X', -1, U_INVALID_FORMAT_ERROR},
        {"format version 2", 16, false, 2, -1, U_UNSUPPORTED_ERROR},
        {"header size", U_IS_BIG_ENDIAN ? 0 : 1, false, 0xff, -1, U_INDEX_OUTOFBOUNDS_ERROR},
        {"truncated", 2, false, 0xda, image.length - 4, U_INDEX_OUTOFBOUNDS_ERROR},
        {"only the header", 2, false, 0xda, 64, U_INDEX_OUTOFBOUNDS_ERROR},
        {"negative trie size", kIndexes, true, 0xfffffff0u, -1, U_INVALID_FORMAT_ERROR},
        {"trie size not the sum", kIndexes, true, (uint32_t)trieSize - 4, -1,
         U_INVALID_FORMAT_ERROR},
        {"vector count huge", kIndexes + 4, true, 0x40000000u, -1, U_INVALID_FORMAT_ERROR},
        {"no converters", kIndexes + 8, true, 0, -1, U_INVALID_FORMAT_ERROR},
        {"more converters than names", kIndexes + 8, true, 9, -1, U_INVALID_FORMAT_ERROR},
        {"more converters than name bytes", kIndexes + 8, true, 0x7fffffffu, -1,
         U_INVALID_FORMAT_ERROR},
        {"more converters than vector words", kIndexes + 8, true, 100, -1,
         U_INVALID_FORMAT_ERROR},
        {"names length", kIndexes + 12, true, 4, -1, U_INVALID_FORMAT_ERROR},
        {"total", kIndexes + 60, true, 0x7ffffff0u, -1, U_INVALID_FORMAT_ERROR},
        {"trie signature", 96, false, 'x', -1, U_INVALID_FORMAT_ERROR},
        {"names not terminated", namesStart + 4, true, 0x41414141u, -1, U_INVALID_FORMAT_ERROR},
    };
    for (const Damage &d : damages) {
        // Starts again from the intact image, so a row shows the effect of its own damage only.
        // The rows "truncated" and "only the header" write back the 0xDA that is already there,
        // and their damage is the shorter length.
        Image bad = image;
        if (d.word) {
            bad.words[(size_t)d.offset / 4] = d.value;
        } else {
            bad.bytes()[d.offset] = (uint8_t)d.value;
        }
        // The word written from the table removes only some of the terminators. The rest of the
        // block is overwritten too, so that a search for a NUL would run to the end of the image.
        if (strcmp(d.what, "names not terminated") == 0) {
            // Fill the whole names block so no NUL is left.
            memset(bad.bytes() + namesStart, 'A', (size_t)(image.length - namesStart));
        }
        // Copy the damaged part into a buffer of exactly the given length so
        // that ASan sees any read past it.
        const int32_t length = d.length < 0 ? image.length : d.length;
        // Rounded up to whole words for alignment. The lengths used in the table are multiples of
        // 4, so the buffer ends exactly where the given image ends.
        std::vector<uint32_t> exact((size_t)(length + 3) / 4);
        memcpy(exact.data(), bad.bytes(), (size_t)length);
        status = U_ZERO_ERROR;
        EXPECT_EQ(nullptr, ucnvsel_openFromSerialized(exact.data(), length, &status)) << d.what;
        EXPECT_EQ(d.expected, status) << d.what;
    }

    // Vector positions in the trie beyond the vector array.
    Image bad = image;
    // Skips the 96 bytes before the trie and the 16 bytes of its own header, leaving an array of
    // 16-bit units.
    uint16_t *trieData = (uint16_t *)(bad.bytes() + 96 + 16);
    const int32_t trieUnits = (trieSize - 16) / 2;
    // Valid vector positions run from 0 to pvCount - 1, so pvCount is the smallest value outside
    // the array. It is placed in the last unit, which an incomplete scan of the trie would miss.
    trieData[trieUnits - 1] = (uint16_t)pvCount;
    status = U_ZERO_ERROR;
    EXPECT_EQ(nullptr, ucnvsel_openFromSerialized(bad.bytes(), bad.length, &status));
    EXPECT_EQ(U_INVALID_FORMAT_ERROR, status);
}

}  // namespace
