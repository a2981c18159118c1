// Character names: arguments and the fill-in convention, synthetic names of
// the extended choice, lookups, enumeration, the name characters, corrupt
// items and the swapper.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "data/udataswp.h"
#include "properties/unames.h"
#include "properties/unames_data.h"
#include "vok/uchar.h"
#include "vok/udata.h"

U_NAMESPACE_USE

namespace {

std::string nameOf(UChar32 c, UCharNameSelector choice) {
    // The name is taken as a string that ends in NUL, and the returned length must agree with it.
    // An empty name is a success and not an error, so the status must stay good for code points
    // without a name of this kind.
    char buffer[128];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = u_charName(c, choice, buffer, sizeof(buffer), &status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    EXPECT_EQ(length, (int32_t)strlen(buffer));
    return buffer;
}

UChar32 lookUp(UCharNameSelector choice, const char *name, UErrorCode expected = U_ZERO_ERROR) {
    // The status is compared as well as the code point, because the failure result U+FFFF is
    // itself a valid answer: looking up "<noncharacter-FFFF>" succeeds with that same number.
    UErrorCode status = U_ZERO_ERROR;
    UChar32 c = u_charFromName(choice, name, &status);
    EXPECT_EQ(expected, status) << name;
    return c;
}

TEST(CharName, ArgumentErrors) {
    char buffer[8];
    struct Case {
        int32_t choice;
        char *buffer;
        int32_t capacity;
    } cases[] = {{4, buffer, 8}, {-1, buffer, 8}, {0, buffer, -1}, {0, nullptr, 8}};
    for (const Case &c : cases) {
        UErrorCode status = U_ZERO_ERROR;
        EXPECT_EQ(0, u_charName(0x41, (UCharNameSelector)c.choice, c.buffer, c.capacity, &status));
        EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    }
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(0, u_getISOComment(0x41, nullptr, 4, &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    // Without a status there is nowhere to report an error, so the call just returns 0. With a
    // failure already in the status, the next call returns 0 too and must leave that first error
    // as it was.
    EXPECT_EQ(0, u_charName(0x41, U_NAME_MODERN, buffer, 8, nullptr));
    status = U_INVALID_FORMAT_ERROR;
    EXPECT_EQ(0, u_charName(0x41, U_NAME_MODERN, buffer, 8, &status));
    EXPECT_EQ(U_INVALID_FORMAT_ERROR, status);

    for (const char *name : {static_cast<const char *>(nullptr), ""}) {
        status = U_ZERO_ERROR;
        EXPECT_EQ(0xFFFF, u_charFromName(U_NAME_MODERN, name, &status));
        EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    }
    status = U_ZERO_ERROR;
    EXPECT_EQ(0xFFFF, u_charFromName((UCharNameSelector)4, "SPACE", &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    status = U_ZERO_ERROR;
    // A missing callback is an error here, although the range itself is fine.
    u_enumCharNames(0, 10, nullptr, nullptr, U_NAME_MODERN, &status);
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
}

TEST(CharName, FillInConvention) {
    const char *name = "LATIN CAPITAL LETTER A";
    int32_t length = (int32_t)strlen(name);
    UErrorCode status = U_ZERO_ERROR;
    // A null buffer with capacity 0 asks for the length. The full length comes back together with
    // the overflow error, and the caller clears the status before the real call.
    EXPECT_EQ(length, u_charName(0x41, U_NAME_MODERN, nullptr, 0, &status));
    EXPECT_EQ(U_BUFFER_OVERFLOW_ERROR, status);

    // The name has 22 characters and the buffer 26, filled with 'x'. With capacity 22 the name
    // fits but its terminator does not, which gives a warning and not an error, and the 'x' at
    // index 22 proves that nothing was written past the capacity.
    std::vector<char> buffer(length + 4, 'x');
    status = U_ZERO_ERROR;
    EXPECT_EQ(length, u_charName(0x41, U_NAME_MODERN, buffer.data(), length, &status));
    EXPECT_EQ(U_STRING_NOT_TERMINATED_WARNING, status);
    EXPECT_EQ(0, memcmp(buffer.data(), name, length));
    EXPECT_EQ('x', buffer[length]);

    status = U_ZERO_ERROR;
    // On overflow the full length 22 is still returned, so a caller can size a new buffer from it.
    EXPECT_EQ(length, u_charName(0x41, U_NAME_MODERN, buffer.data(), 5, &status));
    EXPECT_EQ(U_BUFFER_OVERFLOW_ERROR, status);

    // Out of range: an empty, terminated result.
    status = U_ZERO_ERROR;
    // The 'x' makes the terminator visible: without this the test could not tell a written NUL
    // from an old one.
    buffer[0] = 'x';
    EXPECT_EQ(0, u_charName(0x110000, U_NAME_EXTENDED, buffer.data(), 4, &status));
    EXPECT_EQ(U_ZERO_ERROR, status);
    EXPECT_EQ(0, buffer[0]);
    EXPECT_EQ(0, u_charName(-1, U_NAME_MODERN, buffer.data(), 4, &status));
    status = U_ZERO_ERROR;
    EXPECT_EQ(0, u_getISOComment(0x41, buffer.data(), 4, &status));
    EXPECT_EQ(U_ZERO_ERROR, status);
}

TEST(CharName, ChoicesOfOneCodePoint) {
    // Each row gives the four names of one code point, with an empty string where a kind is
    // missing. The extended choice falls back step by step: U+0041 has a modern name, U+0000 has
    // only the Unicode 1.0 name "NULL", and U+0378 has neither and gets its category and at least
    // four hexadecimal digits in angle brackets.
    struct Case {
        UChar32 c;
        const char *modern, *unicode1, *extended, *alias;
    } cases[] = {
        {0x0000, "", "NULL", "NULL", ""},
        {0x0041, "LATIN CAPITAL LETTER A", "", "LATIN CAPITAL LETTER A", ""},
        {0x01A2, "LATIN CAPITAL LETTER OI", "LATIN CAPITAL LETTER O I", "LATIN CAPITAL LETTER OI",
         "LATIN CAPITAL LETTER GHA"},
        {0x3400, "CJK UNIFIED IDEOGRAPH-3400", "", "CJK UNIFIED IDEOGRAPH-3400", ""},
        {0x20000, "CJK UNIFIED IDEOGRAPH-20000", "", "CJK UNIFIED IDEOGRAPH-20000", ""},
        {0xAC00, "HANGUL SYLLABLE GA", "", "HANGUL SYLLABLE GA", ""},
        {0xD7A3, "HANGUL SYLLABLE HIH", "", "HANGUL SYLLABLE HIH", ""},
        {0xD800, "", "", "<lead surrogate-D800>", ""},
        {0xDBFF, "", "", "<lead surrogate-DBFF>", ""},
        {0xDC00, "", "", "<trail surrogate-DC00>", ""},
        {0xFFFF, "", "", "<noncharacter-FFFF>", ""},
        {0xFDD0, "", "", "<noncharacter-FDD0>", ""},
        {0x10FFFF, "", "", "<noncharacter-10FFFF>", ""},
        {0x0378, "", "", "<unassigned-0378>", ""},
        {0xE000, "", "", "<private use area-E000>", ""},
        {0x10FFFD, "", "", "<private use area-10FFFD>", ""},
        {0x00AD, "SOFT HYPHEN", "", "SOFT HYPHEN", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.modern, nameOf(c.c, U_NAME_MODERN)) << std::hex << c.c;
        EXPECT_EQ(c.unicode1, nameOf(c.c, U_NAME_UNICODE_1)) << std::hex << c.c;
        EXPECT_EQ(c.extended, nameOf(c.c, U_NAME_EXTENDED)) << std::hex << c.c;
        EXPECT_EQ(c.alias, nameOf(c.c, U_NAME_ALIAS)) << std::hex << c.c;
        // Each non-empty name leads back to its code point.
        const std::pair<UCharNameSelector, const char *> names[] = {
            {U_NAME_MODERN, c.modern}, {U_NAME_UNICODE_1, c.unicode1}, {U_NAME_EXTENDED, c.extended}, {U_NAME_ALIAS, c.alias}};
        for (const auto &name : names) {
            // Missing names are skipped, since looking up an empty name is an argument error.
            if (*name.second) {
                EXPECT_EQ(c.c, lookUp(name.first, name.second));
            }
        }
    }
}

TEST(CharFromName, LetterCaseAndSyntheticNames) {
    // Lookups ignore letter case for stored names, for Hangul syllables and for ideographs alike.
    EXPECT_EQ(0x41, lookUp(U_NAME_MODERN, "latin capital letter a"));
    EXPECT_EQ(0xAC01, lookUp(U_NAME_MODERN, "Hangul Syllable Gag"));
    EXPECT_EQ(0x4E00, lookUp(U_NAME_EXTENDED, "cjk unified ideograph-4e00"));
    // A synthetic name finds a code point that also has a regular name, in any case.
    EXPECT_EQ(0x41, lookUp(U_NAME_EXTENDED, "<uppercase letter-0041>"));
    EXPECT_EQ(0x41, lookUp(U_NAME_EXTENDED, "<UPPERCASE LETTER-0041>"));
    EXPECT_EQ(0x10FFFF, lookUp(U_NAME_EXTENDED, "<noncharacter-10ffff>"));
    // The first string of each row is the choice as a digit: 0 modern, 1 Unicode 1.0, 2 extended
    // and 3 alias. Each row breaks one rule of the name syntax, and the loop below turns the digit
    // back into the selector. All of them must fail with the same error and result.
    const char *rejected[][2] = {
        {"2", "<control-0041>"},          // the word must be the code point's category
        {"0", "<control-0000>"},          // only the extended choice knows synthetic names
        {"2", "<unassigned-110000>"},     // beyond the code space
        {"2", "<unassigned-0378"},        // no closing bracket
        {"2", "<unassigned0378>"},        // no hyphen
        {"2", "<unassigned->"},           // no digits
        {"2", "<unassigned-03g8>"},       // not hexadecimal
        {"2", "<unassigned-00000378>"},   // too many digits
        {"1", "HANGUL SYLLABLE GA"},      // no algorithmic names for the Unicode 1.0 choice
        {"3", "CJK UNIFIED IDEOGRAPH-4E00"},
        {"0", "CJK UNIFIED IDEOGRAPH-4e0"},  // exactly four digits
        {"0", "CJK UNIFIED IDEOGRAPH-04E00"},
        {"0", "HANGUL SYLLABLE GAX"},
        {"0", "LATIN CAPITAL LETTER"},
        {"0", "LATIN CAPITAL LETTER A "},
        {"0", "LATIN_CAPITAL_LETTER_A"},  // separators are not ignored
    };
    for (const auto &r : rejected) {
        EXPECT_EQ(0xFFFF, lookUp((UCharNameSelector)(r[0][0] - '0'), r[1], U_ILLEGAL_CHAR_FOUND)) << r[1];
    }
    // A name of 120 letters must be turned down like any other unknown name, whatever its length.
    std::string longName(120, 'A');
    EXPECT_EQ(0xFFFF, lookUp(U_NAME_MODERN, longName.c_str(), U_ILLEGAL_CHAR_FOUND));
    // The longest stored names are found.
    std::string arabic = nameOf(0xFDFA, U_NAME_MODERN);
    // The name is read from the data first and then looked up, so the test does not need to spell
    // it out.
    EXPECT_EQ(0xFDFA, lookUp(U_NAME_MODERN, arabic.c_str()));
}

// The first use loads the names once, whichever thread comes first.
TEST(CharName, ConcurrentFirstUse) {
    std::vector<std::thread> threads;
    // Each thread writes only its own element of these vectors, which are sized beforehand, so no
    // lock is needed. They are read only after all the threads have been joined.
    std::vector<std::string> names(8);
    std::vector<UChar32> found(8);
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([i, &names, &found] {
            char buffer[64];
            UErrorCode status = U_ZERO_ERROR;
            u_charName(0x3B1, U_NAME_MODERN, buffer, sizeof(buffer), &status);
            names[i] = U_SUCCESS(status) ? buffer : "";
            // The lookup uses the status of the name query, so a failed load in this thread shows
            // up in both results.
            found[i] = u_charFromName(U_NAME_MODERN, "GREEK SMALL LETTER BETA", &status);
        });
    }
    for (std::thread &t : threads) t.join();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ("GREEK SMALL LETTER ALPHA", names[i]);
        EXPECT_EQ(0x3B2, found[i]);
    }
}

// Collects what the enumeration reports. The default stopAfter is so large that the callback does
// not stop by itself.
struct Calls {
    std::vector<UChar32> codePoints;
    std::vector<std::string> names;
    size_t stopAfter = SIZE_MAX;
};

UBool U_CALLCONV collect(void *context, UChar32 code, UCharNameSelector, const char *name, int32_t length) {
    Calls *calls = static_cast<Calls *>(context);
    calls->codePoints.push_back(code);
    // The name is copied by its length, and the check below requires that it also ends in NUL at
    // that length.
    calls->names.emplace_back(name, length);
    EXPECT_EQ((size_t)length, strlen(name));
    // The count is tested after the new entry is added, so stopAfter 2 gives exactly two entries
    // before the callback returns false.
    return calls->codePoints.size() < calls->stopAfter;
}

std::vector<UChar32> enumerate(UChar32 start, UChar32 limit, UCharNameSelector choice, size_t stopAfter = SIZE_MAX) {
    Calls calls;
    calls.stopAfter = stopAfter;
    UErrorCode status = U_ZERO_ERROR;
    u_enumCharNames(start, limit, collect, &calls, choice, &status);
    EXPECT_TRUE(U_SUCCESS(status));
    return calls.codePoints;
}

TEST(EnumCharNames, RangesAndStopping) {
    // Across the end of an ideograph range into the hexagram symbols.
    std::vector<UChar32> expected;
    // The range has ideographs at U+4DB0..U+4DB5, a gap without names and then the symbols from
    // U+4DC0, so 6 + 3 = 9 code points are expected. A step from algorithmic to stored names must
    // neither lose nor repeat one.
    for (UChar32 c = 0x4DB0; c < 0x4DC3; ++c) {
        if (c <= 0x4DB5 || c >= 0x4DC0) expected.push_back(c);
    }
    EXPECT_EQ(expected, enumerate(0x4DB0, 0x4DC3, U_NAME_MODERN));
    // The Unicode 1.0 choice has no algorithmic names.
    EXPECT_TRUE(enumerate(0xAC00, 0xD7A4, U_NAME_UNICODE_1).empty());
    // The extended choice reports every code point, also in blocks without stored names.
    std::vector<UChar32> all = enumerate(0xD7F0, 0xE010, U_NAME_EXTENDED);
    // The 2080 code points cover unassigned numbers, both kinds of surrogates and private use.
    // Checking each one in turn also proves the ascending order.
    ASSERT_EQ(size_t(0xE010 - 0xD7F0), all.size());
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(UChar32(0xD7F0 + i), all[i]);
    // Stopping from the callback ends it at once, in stored and algorithmic names alike.
    EXPECT_EQ(std::vector<UChar32>({0x20}), enumerate(0x20, 0x80, U_NAME_MODERN, 1));
    EXPECT_EQ(std::vector<UChar32>({0xAC00, 0xAC01}), enumerate(0xAC00, 0xAD00, U_NAME_MODERN, 2));
    // A limit beyond the code space is cut back to 0x110000. An empty range and a reversed one,
    // below, succeed without a call.
    EXPECT_EQ(std::vector<UChar32>({0x10FFFE, 0x10FFFF}), enumerate(0x10FFFE, 0x7FFFFFFF, U_NAME_EXTENDED));
    EXPECT_TRUE(enumerate(0x41, 0x41, U_NAME_EXTENDED).empty());
    EXPECT_TRUE(enumerate(0x50, 0x40, U_NAME_EXTENDED).empty());
}

// The USet pointer is really a std::set in disguise, so only this callback may look inside it.
// Library code must touch the set through the adder alone.
void U_CALLCONV addChar(USet *set, UChar32 c) { reinterpret_cast<std::set<UChar32> *>(set)->insert(c); }

// The longest name and the name characters cover the enumerated names.
TEST(CharNameSets, LongestNameAndCharacters) {
    int32_t longest = 0;
    std::set<UChar32> characters;
    for (UCharNameSelector choice : {U_NAME_MODERN, U_NAME_UNICODE_1, U_NAME_EXTENDED, U_NAME_ALIAS}) {
        Calls calls;
        UErrorCode status = U_ZERO_ERROR;
        // All four choices are enumerated over the whole code space, so the maximum length is
        // checked against names that really occur, synthetic ones included.
        u_enumCharNames(0, 0x110000, collect, &calls, choice, &status);
        for (const std::string &name : calls.names) {
            longest = std::max(longest, (int32_t)name.size());
            characters.insert(name.begin(), name.end());
        }
    }
    EXPECT_EQ(longest, uprv_getMaxCharNameLength());
    std::set<UChar32> reported;
    // Only the callback for single characters is provided. The function under test must report
    // through that one, because the others are null.
    USetAdder adder = {reinterpret_cast<USet *>(&reported), addChar, nullptr, nullptr, nullptr, nullptr};
    uprv_getCharNameCharacters(&adder);
    std::string missing, extra;
    for (UChar32 c : characters) if (!reported.count(c)) missing += (char)c;
    for (UChar32 c : reported) if (!characters.count(c)) extra += (char)c;
    // A missing character would mean that a real name contains something the reported set lacks.
    // Both sets are sorted, so the strings built from them have a fixed order and can be compared
    // as they stand.
    EXPECT_EQ("", missing);
    // Synthetic names of code points that have regular names are names too
    // ("<combining spacing mark-0903>"), though enumeration never reports them.
    EXPECT_EQ("bfkmwy", extra);
}

// ---- the item itself ---------------------------------------------------------

// The built-in item, header included.
std::vector<uint8_t> builtinItem() {
    UErrorCode status = U_ZERO_ERROR;
    UDataMemory *data = udata_open(nullptr, "vok", "unames", &status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    // An empty item tells the caller that opening failed; the tests check for it before they use
    // the bytes.
    if (U_FAILURE(status)) return {};
    const uint8_t *raw = static_cast<const uint8_t *>(udata_getRawMemory(data));
    // Input and output have the same byte order and charset here. The swapper serves only to
    // measure the item: length -1 and no output make it return the total size, header included.
    UDataSwapper *ds = udata_openSwapper(false, U_ASCII_FAMILY, false, U_ASCII_FAMILY, &status);
    int32_t length = uchar_swapNames(ds, raw, -1, nullptr, &status);
    udata_closeSwapper(ds);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    // The bytes are copied before the data is closed, since the raw pointer belongs to the open
    // data.
    std::vector<uint8_t> item(raw, raw + (U_SUCCESS(status) ? length : 0));
    udata_close(data);
    return item;
}

// The first two bytes hold the header size, low byte first. The offsets given to the helpers below
// count from the end of the header.
int32_t headerSize(const std::vector<uint8_t> &item) { return item[0] | item[1] << 8; }

uint32_t get32(const std::vector<uint8_t> &item, size_t at) {
    uint32_t v;
    // Copying the bytes avoids reading a number at an address that may not be aligned for it.
    memcpy(&v, &item[headerSize(item) + at], 4);
    return v;
}

void set32(std::vector<uint8_t> &item, size_t at, uint32_t v) { memcpy(&item[headerSize(item) + at], &v, 4); }
void set16(std::vector<uint8_t> &item, size_t at, uint16_t v) { memcpy(&item[headerSize(item) + at], &v, 2); }

UErrorCode load(const std::vector<uint8_t> &item, int32_t length) {
    // Each call starts from a new object, so nothing from an earlier item can influence the
    // result.
    CharNames names;
    UErrorCode status = U_ZERO_ERROR;
    names.initFromItem(item.data(), length, status);
    return status;
}

TEST(NamesItem, CorruptOffsetsAndCountsAreRejected) {
    std::vector<uint8_t> item = builtinItem();
    ASSERT_FALSE(item.empty());
    // The unchanged item must load first. Only then does a rejection below prove something about
    // the single change made to it.
    ASSERT_EQ(U_ZERO_ERROR, load(item, (int32_t)item.size()));
    uint32_t payload = item.size() - headerSize(item);
    // The payload begins with four 32-bit offsets, to the token strings, the group table, the
    // group strings and the algorithmic ranges. The token count follows at 16 and the token table
    // at 18, with two bytes for each entry.
    uint32_t tokenStrings = get32(item, 0), groupTable = get32(item, 4), groupStrings = get32(item, 8),
             ranges = get32(item, 12);
    // The ranges begin with a 32-bit count. In each range the end is at +4, the type at +8, the
    // number of digits at +9, the size at +10 and the prefix text at +12.
    uint32_t firstRange = ranges + 4;
    struct Corruption {
        const char *what;
        std::function<void(std::vector<uint8_t> &)> apply;
    } corruptions[] = {
        {"token strings beyond the item", [&](auto &i) { set32(i, 0, payload + 100); }},
        {"group table before the token strings", [&](auto &i) { set32(i, 4, tokenStrings - 2); }},
        {"group table beyond the item", [&](auto &i) { set32(i, 4, 0xFFFFFFF0); }},
        {"group strings before the group table", [&](auto &i) { set32(i, 8, groupTable); }},
        {"ranges beyond the item", [&](auto &i) { set32(i, 12, payload); }},
        {"ranges before the group strings", [&](auto &i) { set32(i, 12, groupStrings - 4); }},
        {"token count over the token strings", [&](auto &i) { set16(i, 16, 0xFFFF); }},
        {"token string offset beyond its block", [&](auto &i) { set16(i, 18 + 2 * 0x80, 0xFFF0); }},
        {"a lead byte without a trail table", [&](auto &i) { set16(i, 18 + 2 * 0xFF, 0xFFFE); }},
        {"token strings not terminated", [&](auto &i) { i[headerSize(i) + groupTable - 1] = 'A'; }},
        {"group count over the table", [&](auto &i) { set16(i, groupTable, 0xFFFF); }},
        {"group strings offset beyond the item", [&](auto &i) { set16(i, groupTable + 2 + 2, 0x7FFF); }},
        {"groups out of order", [&](auto &i) { set16(i, groupTable + 2 + 6, 0); }},
        {"group lines overrunning", [&](auto &i) {
             // The longest lengths for the last group's lines.
             uint16_t count, high, low;
             // The group table has a 16-bit count and then entries of 6 bytes, the last 4 of which
             // hold the string offset in two halves, high first. For the last entry the halves are
             // put together as high << 16 | low, and the lengths at that place are overwritten so
             // that its lines would run past the end.
             memcpy(&count, &i[headerSize(i) + groupTable], 2);
             memcpy(&high, &i[headerSize(i) + groupTable + 2 + 6 * (count - 1) + 2], 2);
             memcpy(&low, &i[headerSize(i) + groupTable + 2 + 6 * (count - 1) + 4], 2);
             memset(&i[headerSize(i) + groupStrings + ((uint32_t)high << 16 | low)], 0xFF, 16);
         }},
        {"range count over the item", [&](auto &i) { set32(i, ranges, 1000); }},
        {"range size too small", [&](auto &i) { set16(i, firstRange + 10, 4); }},
        {"range size beyond the item", [&](auto &i) { set16(i, firstRange + 10, 0xFFFC); }},
        {"range beyond the code space", [&](auto &i) { set32(i, firstRange + 4, 0x110000); }},
        {"range end before its start", [&](auto &i) { set32(i, firstRange + 4, 0x33FF); }},
        {"unknown range type", [&](auto &i) { i[headerSize(i) + firstRange + 8] = 2; }},
        {"too few digits for the range", [&](auto &i) { i[headerSize(i) + firstRange + 9] = 3; }},
        {"prefix not terminated", [&](auto &i) {
             // The size at +10 covers the whole range record, so size - 12 bytes from the prefix
             // on are filled and no NUL is left inside the record.
             uint16_t size;
             memcpy(&size, &i[headerSize(i) + firstRange + 10], 2);
             memset(&i[headerSize(i) + firstRange + 12], 'A', size - 12);
         }},
        {"wrong data format", [&](auto &i) { i[4 + 8] = 'x'; }},
        {"wrong format version", [&](auto &i) { i[4 + 12] = 2; }},
        {"big-endian item", [&](auto &i) { i[4 + 4] = 1; }},
    };
    for (const Corruption &c : corruptions) {
        // Every corruption works on its own copy, so the changes do not add up and the message
        // names the one at fault.
        std::vector<uint8_t> copy = item;
        c.apply(copy);
        EXPECT_EQ(U_INVALID_FORMAT_ERROR, load(copy, (int32_t)copy.size())) << c.what;
    }
    // The lengths cut the item at different depths: nothing at all, inside the header, inside the
    // four offsets and just before the end. The bytes themselves are intact, so only the length
    // check can refuse them.
    for (int32_t length : {0, 23, headerSize(item) + 10, (int32_t)item.size() - 4}) {
        EXPECT_EQ(U_INVALID_FORMAT_ERROR, load(item, length)) << length;
    }
}

TEST(NamesItem, SwapRoundTripAndErrors) {
    std::vector<uint8_t> item = builtinItem();
    ASSERT_FALSE(item.empty());
    int32_t length = (int32_t)item.size();
    UErrorCode status = U_ZERO_ERROR;
    UDataSwapper *toBig = udata_openSwapper(false, U_ASCII_FAMILY, true, U_ASCII_FAMILY, &status);
    UDataSwapper *toLittle = udata_openSwapper(true, U_ASCII_FAMILY, false, U_ASCII_FAMILY, &status);
    std::vector<uint8_t> big(length), back(length);
    EXPECT_EQ(length, uchar_swapNames(toBig, item.data(), length, big.data(), &status));
    // The loader takes only items in the byte order of this machine's built-in data, so the
    // swapped one must be refused.
    EXPECT_EQ(U_INVALID_FORMAT_ERROR, load(big, length));
    // Measuring must work on foreign byte order too, with length -1 and no output. It has to give
    // the same size as the real swap that follows.
    EXPECT_EQ(length, uchar_swapNames(toLittle, big.data(), -1, nullptr, &status));
    EXPECT_EQ(length, uchar_swapNames(toLittle, big.data(), length, back.data(), &status));
    ASSERT_EQ(U_ZERO_ERROR, status);
    // Swapping there and back must restore every byte, not only the names.
    EXPECT_EQ(item, back);

    std::vector<uint8_t> wrong = item;
    // A changed data format is reported as unsupported, which differs from the format error that
    // the loader gives for the same change.
    wrong[4 + 8] = 'x';
    status = U_ZERO_ERROR;
    EXPECT_EQ(0, uchar_swapNames(toBig, wrong.data(), length, big.data(), &status));
    EXPECT_EQ(U_UNSUPPORTED_ERROR, status);
    status = U_ZERO_ERROR;
    // Twelve bytes of payload cannot hold the four offsets, which take 16. The later call has the
    // offsets but lacks the last 8 bytes of the item, and it must fail with the same error.
    EXPECT_EQ(0, uchar_swapNames(toBig, item.data(), headerSize(item) + 12, big.data(), &status));
    EXPECT_EQ(U_INDEX_OUTOFBOUNDS_ERROR, status);
    status = U_ZERO_ERROR;
    EXPECT_EQ(0, uchar_swapNames(toBig, item.data(), length - 8, big.data(), &status));
    EXPECT_EQ(U_INDEX_OUTOFBOUNDS_ERROR, status);
    udata_closeSwapper(toBig);
    udata_closeSwapper(toLittle);
}

// Through EBCDIC and back the bytes may be numbered differently, but the names stay.
TEST(NamesItem, CharsetFamilyRoundTripKeepsTheNames) {
    std::vector<uint8_t> item = builtinItem();
    ASSERT_FALSE(item.empty());
    int32_t length = (int32_t)item.size();
    UErrorCode status = U_ZERO_ERROR;
    // The byte order stays the same on both ways, so only the charset conversion can change the
    // item.
    UDataSwapper *toEbcdic = udata_openSwapper(false, U_ASCII_FAMILY, false, U_EBCDIC_FAMILY, &status);
    UDataSwapper *toAscii = udata_openSwapper(false, U_EBCDIC_FAMILY, false, U_ASCII_FAMILY, &status);
    std::vector<uint8_t> ebcdic(length), back(length);
    uchar_swapNames(toEbcdic, item.data(), length, ebcdic.data(), &status);
    uchar_swapNames(toAscii, ebcdic.data(), length, back.data(), &status);
    // The swappers are closed before the status is asserted, because a failed assertion leaves the
    // test at once and would skip the closing.
    udata_closeSwapper(toEbcdic);
    udata_closeSwapper(toAscii);
    ASSERT_EQ(U_ZERO_ERROR, status) << u_errorName(status);
    CharNames original, restored;
    // The round trip does not promise equal bytes, so both items are loaded and compared by the
    // names they produce.
    original.initFromItem(item.data(), length, status);
    restored.initFromItem(back.data(), length, status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    char a[UNAMES_NAME_BUFFER_SIZE], b[UNAMES_NAME_BUFFER_SIZE];
    // The loop covers the first three planes and every choice up to the ISO comment. Code points
    // without a name give length 0 on both sides, so a name that appears or vanishes in the round
    // trip is noticed as well.
    for (UChar32 c = 0; c < 0x30000; ++c) {
        for (int32_t choice = 0; choice <= UNAMES_ISO_COMMENT; ++choice) {
            int32_t la = original.getName(c, choice, a, sizeof(a));
            int32_t lb = restored.getName(c, choice, b, sizeof(b));
            ASSERT_EQ(std::string(a, la), std::string(b, lb)) << std::hex << c << " choice " << choice;
        }
    }
}

}  // namespace
