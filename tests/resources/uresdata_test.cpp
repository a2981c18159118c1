// The ".res" reader and swapper on bundles compiled in memory: every item
// type in each format, the 16-bit string forms, pool keys, the path walk,
// the index checks, damaged data and the byte-order and family swaps.
#include <gtest/gtest.h>

#include <string.h>

#include <random>
#include <string>
#include <vector>

#include "bundle_test_util.h"
#include "data/udataswp.h"
#include "resources/uresimp.h"

using bundletest::compile;
using bundletest::read;

namespace {

// The list has 15 top-level items. EveryTypeReadsBack checks that count, expects index 15 to be
// out of range and expects "arr" to sort first, so an item added here changes those expectations.
// The damage and round-trip tests also compile this source.
const char kEveryType[] = R"(every {
    str "text"
    empty ""
    neg -5
    top 0x7ffffff
    vec ints(1 -2 2147483647)
    noVec ints()
    blob bin(00 01 fe ff 10)
    noBlob bin()
    tab { x "X" y 2 }
    noTab {}
    wide table32 { a "A" b "B" }
    arr [ "s" 7 ints(4) { k "v" } ]
    strs [ "p" "q" ]
    noArr []
    link alias("de/x")
})";

// Turns a missing string into "<null>", so a failed lookup can't pass for an empty string. The
// text is built from pointer and length because some strings hold a NUL.
std::u16string str(const ResourceData *d, Resource r) {
    int32_t len = -1;
    const UChar *s = res_getString(d, r, &len);
    return s == nullptr ? u"<null>" : std::u16string((const char16_t *)s, (size_t)len);
}

// The lookup takes the address of the key pointer, so it gets a local copy. A missing key comes
// back as RES_BOGUS, which lets calls be nested: a getter on the outside then reports the miss.
Resource get(const ResourceData *d, Resource table, const char *key) {
    int32_t index;
    const char *k = key;
    return res_getTableItemByKey(d, table, &index, &k);
}

class EveryFormat : public ::testing::TestWithParam<genrb::Format> {};

TEST_P(EveryFormat, EveryTypeReadsBack) {
    std::vector<uint8_t> item = compile(kEveryType, GetParam());
    ResourceData d;
    ASSERT_EQ(U_ZERO_ERROR, read(d, item));
    Resource root = d.rootRes;
    EXPECT_EQ(15, res_countArrayItems(&d, root));
    EXPECT_EQ(u"text", str(&d, get(&d, root, "str")));
    int32_t len = -1;
    // An empty string is a real item: the pointer must be non-null with length 0. Null is kept for
    // a missing item or a wrong type, and the empty vector and empty binary below follow the same
    // rule.
    const UChar *e = res_getString(&d, get(&d, root, "empty"), &len);
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(0, len);
    EXPECT_EQ(-5, RES_GET_INT(get(&d, root, "neg")));
    // Integers sit in the low 28 bits of the resource word. For -5 that is 0x10000000 - 5 =
    // 0x0ffffffb, which RES_GET_UINT returns as it is and RES_GET_INT sign-extends. The item "top"
    // is the largest positive value, 2^27 - 1 = 0x7ffffff.
    EXPECT_EQ(0x0ffffffbu, RES_GET_UINT(get(&d, root, "neg")));
    EXPECT_EQ(0x7ffffff, RES_GET_INT(get(&d, root, "top")));
    const int32_t *v = res_getIntVector(&d, get(&d, root, "vec"), &len);
    ASSERT_EQ(3, len);
    EXPECT_EQ(-2, v[1]);
    // This value would not fit the 28 bits of an inline integer; vector elements are full 32-bit
    // numbers.
    EXPECT_EQ(2147483647, v[2]);
    EXPECT_NE(nullptr, res_getIntVector(&d, get(&d, root, "noVec"), &len));
    EXPECT_EQ(0, len);
    const uint8_t *b = res_getBinary(&d, get(&d, root, "blob"), &len);
    ASSERT_EQ(5, len);
    EXPECT_EQ(0xfe, b[2]);
    EXPECT_EQ(0u, ((uintptr_t)b - (uintptr_t)d.pRoot) % 16) << "binaries start on 16 bytes";
    EXPECT_NE(nullptr, res_getBinary(&d, get(&d, root, "noBlob"), &len));
    EXPECT_EQ(0, len);
    Resource tab = get(&d, root, "tab");
    // The stored table type may depend on the format, so the public type is compared. "wide" asks
    // for table32 in the source, so its raw type must be URES_TABLE32 in all three formats.
    EXPECT_EQ(URES_TABLE, res_getPublicType(tab));
    EXPECT_EQ(2, RES_GET_INT(get(&d, tab, "y")));
    EXPECT_EQ(0, res_countArrayItems(&d, get(&d, root, "noTab")));
    Resource wide = get(&d, root, "wide");
    EXPECT_EQ(URES_TABLE32, RES_GET_TYPE(wide));
    EXPECT_EQ(u"B", str(&d, get(&d, wide, "b")));
    Resource arr = get(&d, root, "arr");
    // The array mixes a string, an integer, a vector and a table, so it keeps the general array
    // type even in format 2.0. Only "strs", which holds nothing but strings, becomes URES_ARRAY16
    // there.
    EXPECT_EQ(URES_ARRAY, RES_GET_TYPE(arr));
    ASSERT_EQ(4, res_countArrayItems(&d, arr));
    EXPECT_EQ(u"s", str(&d, res_getArrayItem(&d, arr, 0)));
    EXPECT_EQ(u"v", str(&d, get(&d, res_getArrayItem(&d, arr, 3), "k")));
    // Valid indexes are 0 to 3, so both the first index past the end and a negative one must be
    // refused.
    EXPECT_EQ(RES_BOGUS, res_getArrayItem(&d, arr, 4));
    EXPECT_EQ(RES_BOGUS, res_getArrayItem(&d, arr, -1));
    Resource strs = get(&d, root, "strs");
    EXPECT_EQ(GetParam() == genrb::Format::V2_0 ? URES_ARRAY16 : URES_ARRAY, RES_GET_TYPE(strs));
    EXPECT_EQ(u"q", str(&d, res_getArrayItem(&d, strs, 1)));
    EXPECT_EQ(0, res_countArrayItems(&d, get(&d, root, "noArr")));
    const UChar *a = res_getAlias(&d, get(&d, root, "link"), &len);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(u"de/x", std::u16string((const char16_t *)a, (size_t)len));
    // Typed getters refuse other types.
    EXPECT_EQ(nullptr, res_getString(&d, get(&d, root, "blob"), &len));
    // A refused type also sets the length to 0, so a caller that looks only at the length reads
    // nothing.
    EXPECT_EQ(0, len);
    EXPECT_EQ(nullptr, res_getBinary(&d, get(&d, root, "str"), &len));
    EXPECT_EQ(nullptr, res_getAlias(&d, get(&d, root, "str"), &len));
    // Items come back by index in key order, with their stored keys.
    const char *key = nullptr;
    // "arr" is the twelfth item of the source but comes first here, which shows that indexes
    // follow the sorted keys and not the source order.
    res_getTableItemByIndex(&d, root, 0, &key);
    EXPECT_STREQ("arr", key);
    EXPECT_EQ(RES_BOGUS, res_getTableItemByIndex(&d, root, 15, &key));
    EXPECT_EQ(RES_BOGUS, get(&d, root, "nope"));
    EXPECT_EQ(RES_BOGUS, get(&d, root, ""));
    // Null pointers for both the index and the key are accepted and read as a missing item.
    EXPECT_EQ(RES_BOGUS, res_getTableItemByKey(&d, root, nullptr, nullptr));
}

// A format added here runs through all the checks above. The one on "strs" compares with V2_0
// alone, so any other format is expected to give URES_ARRAY.
INSTANTIATE_TEST_SUITE_P(Formats, EveryFormat,
                         ::testing::Values(genrb::Format::V1_0, genrb::Format::V1_2,
                                           genrb::Format::V2_0));

TEST(ResourceData, Strings16BitForms) {
    // Each form of the 16-bit string header: counted, explicit short length
    // (a string with a NUL, one that starts with a trail surrogate), and the
    // two-unit length of longer strings.
    std::u16string longText(0x3ef + 3, u'x');
    // The backslashes are doubled so that the bundle compiler sees the escapes as text; a real NUL
    // would get into the source otherwise. The long text has 0x3ef + 3 = 1010 units, past the
    // longest short form, and is plain ASCII, so narrowing it to char loses nothing.
    std::string source = "s { counted \"abc\" withNul \"ab\\u0000cd\" trail \"\\uDC00z\" long \"" +
                         std::string(longText.begin(), longText.end()) + "\" }";
    std::vector<uint8_t> item = compile(source);
    ResourceData d;
    ASSERT_EQ(U_ZERO_ERROR, read(d, item));
    struct Case {
        const char *key;
        uint16_t firstUnit;  // 0: the text itself starts at the offset
        std::u16string text;
    } cases[] = {
        {"counted", 0, u"abc"},
        {"withNul", 0xdc05, std::u16string(u"ab\0cd", 5)},
        {"trail", 0xdc02, u"\xdc00z"},
        {"long", 0xdfef, longText},
    };
    for (const Case &c : cases) {
        Resource r = get(&d, d.rootRes, c.key);
        ASSERT_EQ(URES_STRING_V2, RES_GET_TYPE(r)) << c.key;
        // The offset of a 16-bit string counts units from p16BitUnits. A short explicit length is
        // stored as 0xdc00 plus the length: "ab", NUL, "cd" has 5 units and gives 0xdc05. A
        // counted string has no header, so its first character is found here.
        uint16_t first = d.p16BitUnits[RES_GET_OFFSET(r)];
        if (c.firstUnit != 0) {
            EXPECT_EQ(c.firstUnit, first) << c.key;
        } else {
            EXPECT_EQ((uint16_t)c.text[0], first) << c.key;
        }
        EXPECT_EQ(c.text, str(&d, r)) << c.key;
    }
    // After the marker 0xdfef the next unit holds the length, here 0x3f2. The marker is where the
    // short form ends: 0xdc00 + 0x3ef would be 0xdfef itself.
    EXPECT_EQ(longText.size(), d.p16BitUnits[RES_GET_OFFSET(get(&d, d.rootRes, "long")) + 1]);
    // A table whose values are all 16-bit strings gets the compact 16-bit table type.
    EXPECT_EQ(URES_TABLE16, RES_GET_TYPE(d.rootRes));
}

// Table segments are tried as keys first and as indexes second. In "t/7" the table has a single
// item, so index 7 would fail and only the key can match. In "m/1" no key is "1", so the item at
// index 1, y, is returned.
TEST(ResourceData, PathWalk) {
    std::vector<uint8_t> item =
        compile("p { a [ 0 1 2 { b \"deep\" } ] t { 7 \"seven\" } m { x \"0\" y \"1\" } s \"leaf\" }");
    ResourceData d;
    ASSERT_EQ(U_ZERO_ERROR, read(d, item));
    struct Case {
        const char *path;
        const char *expectString;  // null: expect RES_BOGUS
        // What the walk leaves unread. A failing segment has already been consumed: "nope/x"
        // leaves "x", while "a/x" leaves nothing.
        const char *restAfter;
    } cases[] = {
        {"a/3/b", "deep", ""},
        {"t/7", "seven", ""},  // a key that looks like a number
        {"m/1", "1", ""},      // a number that is no key: the item at that index
        {"a/x", nullptr, ""},  // arrays need indexes
        {"a/9", nullptr, ""},
        {"s/more", "leaf", "more"},  // stops at the first non-container
        {"nope/x", nullptr, "x"},
    };
    for (const Case &c : cases) {
        char buffer[64];
        // The walk takes a non-const char pointer and moves it, so it needs a writable copy for
        // each case. The copy is unchecked: a new path must fit in 64 bytes with its NUL.
        strcpy(buffer, c.path);
        char *path = buffer;
        const char *key = nullptr;
        Resource r = res_findResource(&d, d.rootRes, &path, &key);
        if (c.expectString == nullptr) {
            EXPECT_EQ(RES_BOGUS, r) << c.path;
        } else {
            std::string expect = c.expectString;
            EXPECT_EQ(std::u16string(expect.begin(), expect.end()), str(&d, r)) << c.path;
        }
        EXPECT_STREQ(c.restAfter, path) << c.path;
    }
    char empty[1] = "";
    char *path = empty;
    const char *key = nullptr;
    // An empty path names the resource the walk started from.
    EXPECT_EQ(d.rootRes, res_findResource(&d, d.rootRes, &path, &key));
    char some[] = "x";
    path = some;
    // Starting at a string with path left to go fails, unlike "s/more" above, where the walk
    // reaches the string on its way and returns it with the rest of the path.
    EXPECT_EQ(RES_BOGUS, res_findResource(&d, get(&d, d.rootRes, "s"), &path, &key));
}

/* Replaces one 32-bit unit of the body. */
void patchUnit(std::vector<uint8_t> &item, int32_t unit, uint32_t value) {
    // Units are counted from the end of the data header. Unit 0 is the root resource word and the
    // indexes follow it, so index n is unit n + 1. The value is written in the byte order of the
    // machine that runs the test.
    memcpy(item.data() + bundletest::headerSize(item) + 4 * unit, &value, 4);
}

TEST(ResourceData, IndexChecks) {
    std::vector<uint8_t> good = compile("c { a \"b\" }");
    ResourceData d;
    // The unpatched bundle has to load, or the failures below would prove nothing about the
    // patched units.
    EXPECT_EQ(U_ZERO_ERROR, read(d, good));
    struct Case {
        const char *what;
        int32_t unit;
        uint32_t value;
    } cases[] = {
        {"four indexes", 1, 4},
        {"a pool user with seven indexes", 6, URES_ATT_USES_POOL_BUNDLE},
        {"a pool bundle with seven indexes", 6, URES_ATT_IS_POOL_BUNDLE},
        {"bundle top beyond the data", 4, 0x100000},
        {"keys top beyond the bundle top", 2, 0x100000},
        {"root not a table", 0, URES_MAKE_RESOURCE(URES_STRING, 0)},
    };
    for (const Case &c : cases) {
        // A fresh copy for each case keeps the damage to one unit, so the failure can only come
        // from the check named in the case.
        std::vector<uint8_t> bad = good;
        patchUnit(bad, c.unit, c.value);
        EXPECT_EQ(U_INVALID_FORMAT_ERROR, read(d, bad)) << c.what;
        // A failed read must leave no root pointer behind; that is how the unload on the next line
        // can tell that there is nothing to release.
        EXPECT_EQ(nullptr, d.pRoot) << c.what;
        res_unload(&d);  // safe on an unloaded state
    }
    // Too short for the indexes, and the header's format checks.
    EXPECT_EQ(U_INVALID_FORMAT_ERROR, read(d, good, 20));
    std::vector<uint8_t> other = good;
    ((DataHeader *)other.data())->info.dataFormat[0] = 'X';
    EXPECT_EQ(U_INVALID_FORMAT_ERROR, read(d, other));
    other = good;
    ((DataHeader *)other.data())->info.formatVersion[0] = 3;
    EXPECT_EQ(U_INVALID_FORMAT_ERROR, read(d, other));
}

/*
 * Reads everything reachable, as a caller would; damaged data must stay in
 * bounds. The budget stops damaged containers that point back at themselves.
 */
void walk(const ResourceData *d, Resource r, int depth, int &budget) {
    // The budget is passed by reference, so the whole walk shares it. The depth and width limits
    // alone would still allow 64 to the power of 21 visits at the deepest level.
    if (--budget < 0) return;
    int32_t len;
    // All four getters run on each resource whatever its type, so the type checks meet damaged
    // words too. The results are dropped because only the reads matter.
    res_getString(d, r, &len);
    res_getAlias(d, r, &len);
    res_getBinary(d, r, &len);
    res_getIntVector(d, r, &len);
    int32_t count = res_countArrayItems(d, r);
    // The check comes after the getters, so an item below the depth limit is still read once, just
    // not opened.
    if (depth > 20 || !URES_IS_CONTAINER(RES_GET_TYPE(r))) return;
    // A damaged count may be huge; 64 is above the size of any container in the source text.
    for (int32_t i = 0; i < count && i < 64; ++i) {
        const char *key = nullptr;
        Resource item = URES_IS_TABLE(RES_GET_TYPE(r)) ? res_getTableItemByIndex(d, r, i, &key)
                                                       : res_getArrayItem(d, r, i);
        // Looking up the key just found runs the key search over damaged, possibly unsorted keys.
        // Whether it finds the same item is not checked, since damage may rightly change that.
        if (key != nullptr) {
            int32_t index;
            const char *k = key;
            res_getTableItemByKey(d, r, &index, &k);
        }
        walk(d, item, depth + 1, budget);
    }
}

void walkAll(const ResourceData *d) {
    int budget = 5000;
    walk(d, d->rootRes, 0, budget);
}

// Nothing is asserted about the results. A damaged bundle may be refused or accepted, and the test
// fails only if a read crashes or a memory checker reports it.
TEST(ResourceData, DamagedDataStaysInBounds) {
    for (genrb::Format format : {genrb::Format::V1_0, genrb::Format::V1_2, genrb::Format::V2_0}) {
        const std::vector<uint8_t> good = compile(kEveryType, format);
        int32_t h = bundletest::headerSize(good);
        // Every truncation, copied into a buffer of exactly that size.
        for (size_t cut = (size_t)h; cut < good.size(); cut += 4) {
            // The exact size matters: in a larger buffer, a read past the cut would land in valid
            // memory and go unnoticed.
            std::vector<uint8_t> truncated(good.begin(), good.begin() + (long)cut);
            ResourceData d;
            if (read(d, truncated) == U_ZERO_ERROR) walkAll(&d);
        }
        // Random damage to the body.
        std::mt19937 random(1234);
        // The generator has a fixed seed and is set up anew for each format, so a failing round
        // comes back on the next run.
        for (int round = 0; round < 400; ++round) {
            std::vector<uint8_t> bad = good;
            for (int i = 0; i < 4; ++i) {
                // Only bytes after the header are hit, so the damage gets past the header checks
                // and reaches the readers.
                size_t at = (size_t)h + random() % (good.size() - (size_t)h);
                bad[at] = (uint8_t)random();
            }
            ResourceData d;
            if (read(d, bad) == U_ZERO_ERROR) walkAll(&d);
        }
    }
}

TEST(ResourceData, DamagedOffsetsReadAsMissing) {
    std::vector<uint8_t> item = compile(R"(d { s "abc" t { k "v" } v ints(1 2) })", genrb::Format::V1_2);
    ResourceData d;
    ASSERT_EQ(U_ZERO_ERROR, read(d, item));
    // Starts at a value that is not 0, so the check below proves that the failing getter wrote the
    // length.
    int32_t len = 7;
    // The size in 32-bit units, which makes it the first offset outside the bundle. At beyond - 1
    // the count word is still inside, so those cases need a check that also covers the items after
    // it.
    uint32_t beyond = (uint32_t)d.rootUnits;
    EXPECT_EQ(nullptr, res_getString(&d, URES_MAKE_RESOURCE(URES_STRING, beyond), &len));
    EXPECT_EQ(0, len);
    EXPECT_EQ(nullptr, res_getIntVector(&d, URES_MAKE_RESOURCE(URES_INT_VECTOR, beyond - 1), &len));
    EXPECT_EQ(0, res_countArrayItems(&d, URES_MAKE_RESOURCE(URES_TABLE32, beyond - 1)));
    // A 16-bit string offset has nothing to point to in a format 1.2 bundle, so it reads as
    // missing.
    EXPECT_EQ(nullptr, res_getString(&d, URES_MAKE_RESOURCE(URES_STRING_V2, 5), &len));
    EXPECT_EQ(0, res_countArrayItems(&d, URES_MAKE_RESOURCE(10, 1)));
    EXPECT_EQ(URES_NONE, res_getPublicType(URES_MAKE_RESOURCE(12, 0)));
    // A string whose length runs past the end.
    Resource s = get(&d, d.rootRes, "s");
    std::vector<uint8_t> bad = item;
    // In this format a string starts with its length word. The bundle must still load, because the
    // length is checked when the string is read. The resource word taken from the good bundle
    // stays valid, as no offset moves.
    patchUnit(bad, (int32_t)RES_GET_OFFSET(s), 0x7fffffff);
    ASSERT_EQ(U_ZERO_ERROR, read(d, bad));
    EXPECT_EQ(nullptr, res_getString(&d, s, &len));
}

/* The bundle converted by ures_swap, or an empty vector with the status. */
std::vector<uint8_t> swapTo(const std::vector<uint8_t> &in, UBool bigEndian, uint8_t family,
                            UErrorCode &status) {
    const UDataInfo &info = ((const DataHeader *)in.data())->info;
    // The input side comes from the data's own header, so the result of one swap can be passed in
    // again to swap it back.
    UDataSwapper *ds = udata_openSwapper(info.isBigEndian, info.charsetFamily, bigEndian, family, &status);
    std::vector<uint8_t> out(in.size());
    int32_t length = ures_swap(ds, in.data(), (int32_t)in.size(), out.data(), &status);
    // Measuring (length -1) trusts the data, so it is done only on bundles that swap.
    int32_t measured = U_SUCCESS(status) ? ures_swap(ds, in.data(), -1, nullptr, &status) : 0;
    udata_closeSwapper(ds);
    if (U_FAILURE(status)) return {};
    // The measured size must match the converted one. This is a non-fatal check because an ASSERT
    // can't be used in a function that returns a value.
    EXPECT_EQ(measured, length);
    return out;
}

// Format 1.0 is left out because the swapper refuses it, as the Errors test shows. The compiled
// bundle is taken to be little-endian ASCII: the big-endian copy must differ from it, and swapping
// back must restore each byte.
TEST(ResourceSwap, RoundTripsGiveTheSameBytes) {
    for (genrb::Format format : {genrb::Format::V1_2, genrb::Format::V2_0}) {
        std::vector<uint8_t> item = compile(kEveryType, format);
        UErrorCode status = U_ZERO_ERROR;
        std::vector<uint8_t> be = swapTo(item, TRUE, U_ASCII_FAMILY, status);
        ASSERT_EQ(U_ZERO_ERROR, status);
        EXPECT_NE(item, be);
        EXPECT_EQ(item, swapTo(be, FALSE, U_ASCII_FAMILY, status));
        // The byte order stays the same here and only the character family changes, so this trip
        // covers the key text and, in format 1.2, sorting the tables there and back.
        std::vector<uint8_t> ebcdic = swapTo(item, FALSE, U_EBCDIC_FAMILY, status);
        ASSERT_EQ(U_ZERO_ERROR, status);
        EXPECT_EQ(item, swapTo(ebcdic, FALSE, U_ASCII_FAMILY, status));
        // In place as well.
        std::vector<uint8_t> inPlace = item;
        UDataSwapper *ds = udata_openSwapperForInputData(inPlace.data(), (int32_t)inPlace.size(),
                                                         TRUE, U_ASCII_FAMILY, &status);
        // Input and output are the same buffer, so no unit may be overwritten before it has been
        // read. The result is compared with the copy made into a separate buffer.
        ures_swap(ds, inPlace.data(), (int32_t)inPlace.size(), inPlace.data(), &status);
        udata_closeSwapper(ds);
        EXPECT_EQ(be, inPlace);
        EXPECT_EQ(U_ZERO_ERROR, status);
    }
}

TEST(ResourceSwap, Format1TablesAreSortedForTheOtherFamily) {
    // ASCII order is "1" < "B" < "a"; EBCDIC order is "a" < "B" < "1".
    std::vector<uint8_t> item = compile("k { 1 \"one\" B \"bee\" a \"ay\" }", genrb::Format::V1_2);
    UErrorCode status = U_ZERO_ERROR;
    std::vector<uint8_t> ebcdic = swapTo(item, FALSE, U_EBCDIC_FAMILY, status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    // The byte order was not swapped, so the words of the converted body can be read directly.
    const uint8_t *body = ebcdic.data() + bundletest::headerSize(ebcdic);
    uint32_t root;
    memcpy(&root, body, 4);
    // The casts below rely on the layout of this type: a 16-bit count, 16-bit key offsets, padding
    // to 32 bits if needed, then the 32-bit values.
    ASSERT_EQ(URES_TABLE, RES_GET_TYPE(root));
    const uint16_t *table = (const uint16_t *)(body + 4 * RES_GET_OFFSET(root));
    ASSERT_EQ(3, table[0]);
    const char *keys[3];
    // Key offsets count bytes from the start of the body, while resource offsets count 32-bit
    // units and are multiplied by 4.
    for (int i = 0; i < 3; ++i) keys[i] = (const char *)body + table[1 + i];
    EXPECT_EQ(0x81, (uint8_t)keys[0][0]);  // 'a'
    EXPECT_EQ(0xc2, (uint8_t)keys[1][0]);  // 'B'
    EXPECT_EQ(0xf1, (uint8_t)keys[2][0]);  // '1'
    // The values moved with their keys: "ay" is now first.
    const uint32_t *values = (const uint32_t *)(table + 4);
    // The added 1 steps over the string's length word to its first character.
    const uint16_t *ay = (const uint16_t *)(body + 4 * (RES_GET_OFFSET(values[0]) + 1));
    EXPECT_EQ(u'a', ay[0]);
    EXPECT_EQ(u'y', ay[1]);
}

TEST(ResourceSwap, Errors) {
    std::vector<uint8_t> item = compile("e { a \"b\" }", genrb::Format::V1_2);
    struct Case {
        const char *what;
        std::vector<uint8_t> data;
        UErrorCode expected;
    };
    std::vector<uint8_t> wrongFormat = item;
    ((DataHeader *)wrongFormat.data())->info.dataFormat[3] = 'X';
    std::vector<uint8_t> format10 = compile("e { a \"b\" }", genrb::Format::V1_0);
    std::vector<uint8_t> fewIndexes = item;
    // Unit 1 holds the number of indexes and unit 4 the bundle top, as in IndexChecks. The swapper
    // reports these faults as out of bounds, where the reader calls them an invalid format.
    patchUnit(fewIndexes, 1, 4);
    std::vector<uint8_t> topBeyond = item;
    patchUnit(topBeyond, 4, 0x10000);
    std::vector<uint8_t> wildOffset = item;
    // The type is still a table, so the root passes a type check and only its offset, far past the
    // end, can be refused.
    patchUnit(wildOffset, 0, URES_MAKE_RESOURCE(URES_TABLE, 0x0ffffff0));
    // The last case keeps 16 bytes after the header, which is the root word and three index words,
    // too few for the index block.
    Case cases[] = {
        {"not a bundle", wrongFormat, U_UNSUPPORTED_ERROR},
        {"format 1.0", format10, U_UNSUPPORTED_ERROR},
        {"four indexes", fewIndexes, U_INDEX_OUTOFBOUNDS_ERROR},
        {"top beyond the length", topBeyond, U_INDEX_OUTOFBOUNDS_ERROR},
        {"an offset beyond the bundle", wildOffset, U_INDEX_OUTOFBOUNDS_ERROR},
        {"too few bytes", std::vector<uint8_t>(item.begin(), item.begin() + bundletest::headerSize(item) + 16),
         U_INDEX_OUTOFBOUNDS_ERROR},
    };
    for (const Case &c : cases) {
        UErrorCode status = U_ZERO_ERROR;
        // The converted bytes are ignored. None of the cases touches the byte order or family in
        // the header, so the swapper opens normally and the error comes from ures_swap.
        swapTo(c.data, TRUE, U_ASCII_FAMILY, status);
        EXPECT_EQ(c.expected, status) << c.what;
    }
}

}  // namespace
