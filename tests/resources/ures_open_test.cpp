// Opening bundles from the fixture sets: fallback chains with their warnings
// and locales, aliases of every form, deep fallback, keyword searches, the
// typed getters, iteration, and the names that must not leave the data tree.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "bundle_test_util.h"
#include "resources/uresimp.h"
#include "vok/resbund.h"
#include "vok/uclean.h"
#include "vok/uloc.h"
#include "vok/ustring.h"

using bundletest::fixture;
U_NAMESPACE_USE

namespace {

// Callers write the getter call and len in one argument list, and C++ leaves the order of
// arguments open. A length passed by value could be copied before the getter sets it; the
// reference is read in the body, after both arguments are done.
std::string utf8(const UChar *s, const int32_t &length) {  // length is read after s is computed
    if (s == nullptr) return "<null>";
    // Text needing more than 512 bytes of UTF-8 makes u_strToUTF8 report overflow, so a test sees
    // "<error>" and not a shortened string.
    char buffer[512];
    UErrorCode status = U_ZERO_ERROR;
    int32_t out = 0;
    u_strToUTF8(buffer, sizeof(buffer), &out, s, length, &status);
    // The string is built from the reported length, not from a terminator, so text that fills the
    // buffer exactly still comes out whole.
    return U_SUCCESS(status) ? std::string(buffer, (size_t)out) : "<error>";
}

/* The fixture set in each stored format. */
class Bundles : public ::testing::TestWithParam<const char *> {
protected:
    // The default locale is process-wide state, and the expected fallbacks depend on it: "xx" ends
    // in en_US because of this line. Without it the results would follow the machine's locale.
    void SetUp() override {
        UErrorCode status = U_ZERO_ERROR;
        uloc_setDefault("en_US", &status);
        path = fixture(GetParam());
    }
    std::string path;
};

// Each TEST_P below runs once per value, with path pointing at that fixture set. One table of
// expectations serves the three, so a change to the data has to be made in each set.
INSTANTIATE_TEST_SUITE_P(Formats, Bundles, ::testing::Values("v2", "v1", "v10"));

// Each row checks two separate fallbacks: which bundle ures_open picks for the name, and where a
// key lookup from that bundle ends. For "xx" no such bundle exists, so the default en_US opens
// with U_USING_DEFAULT_WARNING; enOnly is then found in its parent en, which counts as
// U_USING_FALLBACK_WARNING.
TEST_P(Bundles, FallbackChains) {
    struct Case {
        const char *requested;
        UErrorCode warning;
        const char *actual;  // the bundle that holds the top level
        const char *greeting;
        const char *key;     // a key found further up the chain
        const char *keyFrom;
        UErrorCode keyWarning;
    } cases[] = {
        {"de_AT", U_ZERO_ERROR, "de_AT", "Servus", "deOnly", "de", U_USING_FALLBACK_WARNING},
        {"de_CH", U_USING_FALLBACK_WARNING, "de", "Hallo", "rootOnly", "root", U_USING_DEFAULT_WARNING},
        {"de_AT_VIENNA", U_USING_FALLBACK_WARNING, "de_AT", "Servus", "deOnly", "de", U_USING_FALLBACK_WARNING},
        {"xx", U_USING_DEFAULT_WARNING, "en_US", "Howdy", "enOnly", "en", U_USING_FALLBACK_WARNING},
        {"en_GB", U_ZERO_ERROR, "en_GB", "Hello there", "enOnly", "en", U_USING_FALLBACK_WARNING},
        {"sr_Latn", U_ZERO_ERROR, "sr_Latn", "Zdravo", "rootOnly", "root", U_USING_DEFAULT_WARNING},
        {"sr_Latn_RS", U_USING_FALLBACK_WARNING, "sr_Latn", "Zdravo", "srOnly", nullptr, U_ZERO_ERROR},
        {"iw", U_ZERO_ERROR, "he", "Shalom", "rootOnly", "root", U_USING_DEFAULT_WARNING},
        {"iw_IL", U_USING_FALLBACK_WARNING, "he", "Shalom", "rootOnly", "root", U_USING_DEFAULT_WARNING},
        {"root", U_ZERO_ERROR, "root", "Hello", "rootOnly", "root", U_ZERO_ERROR},
        {"", U_ZERO_ERROR, "root", "Hello", "rootOnly", "root", U_ZERO_ERROR},
        {"de_AT@collation=phonebook", U_ZERO_ERROR, "de_AT", "Servus", "deOnly", "de", U_USING_FALLBACK_WARNING},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.requested);
        UErrorCode status = U_ZERO_ERROR;
        UResourceBundle *b = ures_open(path.c_str(), c.requested, &status);
        ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
        EXPECT_EQ(c.warning, status) << u_errorName(status);
        // The names are compared with the bundle reached, not with the request: "iw" gives "he",
        // and "de_AT@collation=phonebook" gives plain "de_AT".
        EXPECT_STREQ(c.actual, ures_getLocaleByType(b, ULOC_ACTUAL_LOCALE, &status));
        EXPECT_STREQ(c.actual, ures_getLocaleByType(b, ULOC_VALID_LOCALE, &status));
        EXPECT_EQ(nullptr, ures_getLocaleByType(b, ULOC_REQUESTED_LOCALE, &status));
        int32_t len = 0;
        // Reset because the calls above may leave a warning or a failure, and a getter that is
        // handed a failure does no work.
        status = U_ZERO_ERROR;
        EXPECT_EQ(c.greeting, utf8(ures_getStringByKey(b, "greeting", &len, &status), len));
        status = U_ZERO_ERROR;
        UResourceBundle *item = ures_getByKey(b, c.key, nullptr, &status);
        // A null keyFrom marks a key that the chain must not find, as with srOnly from sr_Latn.
        if (c.keyFrom == nullptr) {
            EXPECT_EQ(U_MISSING_RESOURCE_ERROR, status);
        } else {
            EXPECT_EQ(c.keyWarning, status) << u_errorName(status);
            // The actual locale follows the item to the bundle that holds it, while the valid
            // locale stays with the bundle opened. For de_AT and deOnly that is "de" here and
            // "de_AT" in the next check.
            EXPECT_STREQ(c.keyFrom, ures_getLocaleByType(item, ULOC_ACTUAL_LOCALE, &status));
            EXPECT_STREQ(c.actual, ures_getLocaleByType(item, ULOC_VALID_LOCALE, &status));
        }
        ures_close(item);
        ures_close(b);
    }
}

// Direct opening tries the exact name and nothing else. de_CH fails here, although ures_open
// answers the same name with de in FallbackChains.
TEST_P(Bundles, DirectOpening) {
    struct Case {
        const char *name;
        UErrorCode expected;
    } cases[] = {
        {"de_AT", U_ZERO_ERROR},
        {"de_CH", U_MISSING_RESOURCE_ERROR},
        {"xx", U_MISSING_RESOURCE_ERROR},
        {"res_index", U_ZERO_ERROR},
    };
    for (const Case &c : cases) {
        UErrorCode status = U_ZERO_ERROR;
        UResourceBundle *b = ures_openDirect(path.c_str(), c.name, &status);
        EXPECT_EQ(c.expected, status) << c.name;
        // Ties the handle to the status: a failed open gives null, a successful one a handle. The
        // ures_close at the end of the loop therefore also gets null, for de_CH and xx.
        EXPECT_EQ(U_FAILURE(c.expected), b == nullptr) << c.name;
        if (b != nullptr && strcmp(c.name, "de_AT") == 0) {
            // No fallback for key lookups.
            int32_t len;
            // FallbackChains finds this key from de_AT by going up to de. A bundle opened directly
            // has no parents to search, so the same lookup is missing.
            ures_getStringByKey(b, "deOnly", &len, &status);
            EXPECT_EQ(U_MISSING_RESOURCE_ERROR, status);
        }
        ures_close(b);
    }
}

// Each row is looked up in two steps: the first path segment through ures_getByKey, which may go
// to parent bundles, and the rest through ures_findSubResource on the item found. The locale
// matters as much as the path: localeStringAlias gives "Servus" from de_AT and "Howdy" from en_US.
TEST_P(Bundles, Aliases) {
    struct Case {
        const char *locale;
        const char *path;      // key path from the bundle, '/'-separated
        const char *expected;  // the string reached; null: the failure below
        UErrorCode failure;
        const char *from;      // actual locale of the result
    } cases[] = {
        // "/LOCALE/..." resolves in the requested locale's chain.
        {"de_AT", "localeAlias/monthNames/0", "Jänner", U_ZERO_ERROR, "de_AT"},
        {"de", "localeAlias/monthNames/1", "Februar", U_ZERO_ERROR, "de"},
        {"de_AT", "localeAlias/eras/1", nullptr, U_MISSING_RESOURCE_ERROR, nullptr},
        {"de_AT", "localeStringAlias", "Servus", U_ZERO_ERROR, "de_AT"},
        {"en_US", "localeStringAlias", "Howdy", U_ZERO_ERROR, "en_US"},
        // "locale/key" in the same package, and inside an array.
        {"de", "pathAlias", "Hi", U_ZERO_ERROR, "en"},
        {"root", "aliases/0", "Hi", U_ZERO_ERROR, "en"},
        {"root", "aliases/1", "plain", U_ZERO_ERROR, "root"},
        // "/VOKDATA/..." reads the built-in data.
        {"root", "dataAlias", "4.8.0.0", U_ZERO_ERROR, "vokver"},
        // A locale alone: the item at the same position in that bundle.
        {"de", "calendar/buddhist/eras/0", "BE", U_ZERO_ERROR, "en"},
        {"root", "missingAlias", nullptr, U_MISSING_RESOURCE_ERROR, nullptr},
        {"root", "emptyAlias", nullptr, U_ILLEGAL_ARGUMENT_ERROR, nullptr},
        {"root", "selfLoop", nullptr, U_TOO_MANY_ALIASES_ERROR, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + ": " + c.path);
        UErrorCode status = U_ZERO_ERROR;
        UResourceBundle *b = ures_open(path.c_str(), c.locale, &status);
        ASSERT_TRUE(U_SUCCESS(status));
        // The first key with top-level fallback, the rest as a path.
        char buffer[128];
        // The copy is needed because the split below writes into the text and ures_findSubResource
        // takes a writable path. A new row's path must fit in 127 characters.
        strcpy(buffer, c.path);
        char *rest = strchr(buffer, '/');
        // "calendar/buddhist/eras/0" becomes "calendar" in buffer and "buddhist/eras/0" in rest. A
        // path without a slash leaves rest null, and the first lookup is then the result.
        if (rest != nullptr) *rest++ = 0;
        status = U_ZERO_ERROR;
        UResourceBundle *item = ures_getByKey(b, buffer, nullptr, &status);
        // The second step is skipped after a failure, so the status checked below is the one the
        // first step set.
        if (rest != nullptr && U_SUCCESS(status)) {
            UResourceBundle *top = item;
            item = ures_findSubResource(top, rest, nullptr, &status);
            // The table is closed before item is read, so the result has to stay usable without
            // its parent handle.
            ures_close(top);
        }
        if (c.expected == nullptr) {
            EXPECT_EQ(c.failure, status) << u_errorName(status);
        } else {
            ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
            int32_t len = 0;
            EXPECT_EQ(c.expected, utf8(ures_getString(item, &len, &status), len));
            // The origin is that of the alias target, not of the bundle that holds the alias:
            // pathAlias asked from de reports "en", and dataAlias reports "vokver".
            EXPECT_STREQ(c.from, ures_getLocaleByType(item, ULOC_ACTUAL_LOCALE, &status));
        }
        ures_close(item);
        ures_close(b);
    }
}

TEST_P(Bundles, AliasesThroughEveryGetter) {
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle *root = ures_open(path.c_str(), "root", &status);
    int32_t len = 0;
    EXPECT_EQ("Hi", utf8(ures_getStringByKey(root, "pathAlias", &len, &status), len));
    UResourceBundle *aliases = ures_getByKey(root, "aliases", nullptr, &status);
    EXPECT_EQ("Hi", utf8(ures_getStringByIndex(aliases, 0, &len, &status), len));
    // Still the first item, because the access by index above does not move the iterator.
    EXPECT_EQ("Hi", utf8(ures_getNextString(aliases, &len, nullptr, &status), len));
    // status has run through the calls above without a reset, so this one check covers them
    // together.
    EXPECT_EQ(U_ZERO_ERROR, status);
    ures_close(aliases);
    ures_close(root);
}

// ures_getByKeyWithFallback looks for the key in the table given and then at the same path in the
// parent bundles. For de_AT, calendar/gregorian has its own monthNames but no eras, so eras comes
// from calendar/gregorian in root, with U_USING_DEFAULT_WARNING.
TEST_P(Bundles, DeepFallback) {
    struct Case {
        const char *locale;
        const char *table;  // path to the table searched from
        const char *key;
        const char *first;  // its first string; null: missing
        UErrorCode warning;
        const char *from;
    } cases[] = {
        {"de_AT", "calendar/gregorian", "monthNames", "Jänner", U_ZERO_ERROR, "de_AT"},
        {"de_AT", "calendar/gregorian", "eras", "BC", U_USING_DEFAULT_WARNING, "root"},
        {"de_AT", "calendar/gregorian", "dayNames", "Sun", U_USING_DEFAULT_WARNING, "root"},
        {"de_AT", "calendar", "buddhist", nullptr, U_USING_FALLBACK_WARNING, "en"},  // an alias in de
        {"de_AT", "calendar/gregorian", "nothing", nullptr, U_MISSING_RESOURCE_ERROR, nullptr},
        // A key of digits is a key in the parents too, never an item index.
        {"de_AT", "calendar/gregorian", "0", nullptr, U_MISSING_RESOURCE_ERROR, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.table) + "/" + c.key);
        UErrorCode status = U_ZERO_ERROR;
        UResourceBundle *b = ures_open(path.c_str(), c.locale, &status);
        char buffer[64];
        strcpy(buffer, c.table);
        UResourceBundle *table = ures_findSubResource(b, buffer, nullptr, &status);
        ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
        // Finding the table may itself leave a warning. Without the reset it could be mistaken for
        // the result of the lookup under test, and the monthNames row expects plain U_ZERO_ERROR.
        status = U_ZERO_ERROR;
        UResourceBundle *item = ures_getByKeyWithFallback(table, c.key, nullptr, &status);
        // A null from marks a row that must fail. A null first does not: the buddhist row has one,
        // yet its item is found in en, and just the string check is left out.
        if (c.from == nullptr) {
            EXPECT_EQ(c.warning, status);
        } else {
            EXPECT_EQ(c.warning, status) << u_errorName(status);
            EXPECT_STREQ(c.from, ures_getLocaleByType(item, ULOC_ACTUAL_LOCALE, &status));
            if (c.first != nullptr) {
                int32_t len = 0;
                EXPECT_EQ(c.first, utf8(ures_getStringByIndex(item, 0, &len, &status), len));
            }
        }
        ures_close(item);
        ures_close(table);
        ures_close(b);
    }
}

TEST_P(Bundles, DeepFallbackPathTooLongIsMissing) {
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle *b = ures_open(path.c_str(), "de_AT", &status);
    UResourceBundle *table = ures_getByKey(b, "calendar", nullptr, &status);
    // With the table's own path in front, the key to search for in the parents is over 300
    // characters long. The result must be the same as for a key that does not exist, not an
    // overflow error.
    std::string key(300, 'k');
    UResourceBundle *item = ures_getByKeyWithFallback(table, key.c_str(), nullptr, &status);
    EXPECT_EQ(U_MISSING_RESOURCE_ERROR, status);
    ures_close(item);
    ures_close(table);
    ures_close(b);
}

// One item handle is passed back as the fill-in for lookup after lookup, so it is closed once at
// the end. status is reset after each expected failure, since the calls that follow would
// otherwise do nothing.
TEST_P(Bundles, TypedGettersAndIteration) {
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle *root = ures_open(path.c_str(), "root", &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    EXPECT_EQ(URES_TABLE, ures_getType(root));
    EXPECT_STREQ("root", ures_getName(root));
    UResourceBundle *item = ures_getByKey(root, "number", nullptr, &status);
    EXPECT_EQ(-5, ures_getInt(item, &status));
    // Integers are stored in 28 bits. The signed getter extends the sign and gives -5; the
    // unsigned one returns the bare bits, 2^28 - 5 = 0x0ffffffb.
    EXPECT_EQ(0x0ffffffbu, ures_getUInt(item, &status));
    EXPECT_STREQ("number", ures_getKey(item));
    int32_t len = 0;
    EXPECT_EQ(nullptr, ures_getString(item, &len, &status));
    EXPECT_EQ(U_RESOURCE_TYPE_MISMATCH, status);
    status = U_ZERO_ERROR;
    // Index access on a single value gives the value itself.
    UResourceBundle *self = ures_getByIndex(item, 0, nullptr, &status);
    EXPECT_EQ(-5, ures_getInt(self, &status));
    ures_close(self);
    ures_getByKey(root, "vector", item, &status);
    const int32_t *v = ures_getIntVector(item, &len, &status);
    // Has to be an ASSERT: if the getter failed, v could be null, and the next line reads v[1].
    ASSERT_EQ(3, len);
    EXPECT_EQ(-2, v[1]);
    // -1 is also a possible integer value, so the status is what tells a mismatch from real data.
    EXPECT_EQ(-1, ures_getInt(item, &status));
    EXPECT_EQ(U_RESOURCE_TYPE_MISMATCH, status);
    status = U_ZERO_ERROR;
    ures_getByKey(root, "blob", item, &status);
    const uint8_t *bytes = ures_getBinary(item, &len, &status);
    ASSERT_EQ(4, len);
    EXPECT_EQ(0xfe, bytes[2]);
    ures_getByKey(root, "wide", item, &status);
    EXPECT_EQ(URES_TABLE, ures_getType(item));
    EXPECT_EQ("B", utf8(ures_getStringByKey(item, "b", &len, &status), len));
    // The count works for tables as well as arrays: wide holds a, b and c.
    EXPECT_EQ(3, ures_countArrayItems(root, "wide", &status));
    // Iteration in key order, then U_INDEX_OUTOFBOUNDS_ERROR.
    std::vector<std::string> keys;
    UResourceBundle *next = nullptr;
    while (ures_hasNext(item)) {
        // next starts as null, so the first call creates the handle and later calls refill it.
        // That is why one ures_close is enough, and why the keys are copied into strings.
        next = ures_getNextResource(item, next, &status);
        keys.push_back(ures_getKey(next));
    }
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), keys);
    // The result is not assigned, so next keeps its handle for the calls further down whatever
    // this call returns.
    ures_getNextResource(item, next, &status);
    EXPECT_EQ(U_INDEX_OUTOFBOUNDS_ERROR, status);
    status = U_ZERO_ERROR;
    ures_resetIterator(item);
    const char *key = nullptr;
    EXPECT_EQ("A", utf8(ures_getNextString(item, &len, &key, &status), len));
    EXPECT_STREQ("a", key);
    ures_getStringByIndex(item, 2, &len, &status);
    EXPECT_EQ(U_RESOURCE_TYPE_MISMATCH, status) << "an int is no string";
    status = U_ZERO_ERROR;
    // wide has indexes 0 to 2, so 3 is one past the end. Access by index reports a missing
    // resource here, where the iterator reported U_INDEX_OUTOFBOUNDS_ERROR.
    ures_getByIndex(item, 3, next, &status);
    EXPECT_EQ(U_MISSING_RESOURCE_ERROR, status);
    status = U_ZERO_ERROR;
    // Empty items.
    ures_getByKey(root, "empty", item, &status);
    // An empty string is a real value: a null result would show up as "<null>" from utf8, not as
    // "".
    EXPECT_EQ("", utf8(ures_getString(item, &len, &status), len));
    ures_getByKey(root, "emptyTable", item, &status);
    EXPECT_EQ(0, ures_getSize(item));
    EXPECT_FALSE(ures_hasNext(item));
    ures_getByKey(root, "emptyArray", item, &status);
    EXPECT_EQ(URES_ARRAY, ures_getType(item));
    EXPECT_EQ(0, ures_getSize(item));
    ures_getByKey(root, "mixed", item, &status);
    EXPECT_EQ(4, ures_getSize(item));
    ures_getByIndex(item, 3, next, &status);
    EXPECT_EQ(URES_TABLE, ures_getType(next));
    EXPECT_EQ(U_ZERO_ERROR, status);
    // mixed is no table, so a lookup by key fails on the type and not as a missing key.
    ures_getByKey(item, "x", next, &status);
    EXPECT_EQ(U_RESOURCE_TYPE_MISMATCH, status);
    status = U_ZERO_ERROR;
    ures_getByKey(root, "noSuchKey", item, &status);
    EXPECT_EQ(U_MISSING_RESOURCE_ERROR, status);
    ures_close(next);
    ures_close(item);
    ures_close(root);
}

TEST_P(Bundles, Utf8Strings) {
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle *b = ures_open(path.c_str(), "de_AT", &status);
    char buffer[64];
    // The fill leaves no zero byte in the buffer, so the terminator that the comparisons rely on
    // must come from the getter.
    memset(buffer, 'x', sizeof(buffer));
    // length goes in as the capacity and comes out as the string's length, so it has to be set
    // again before each call.
    int32_t length = (int32_t)sizeof(buffer);
    // Without a forced copy the string goes to the end of a large buffer.
    const char *s = ures_getUTF8StringByKey(b, "greeting", buffer, &length, FALSE, &status);
    EXPECT_EQ(U_ZERO_ERROR, status);
    EXPECT_EQ(6, length);
    EXPECT_STREQ("Servus", s);
    // Room is reckoned at three bytes per UTF-16 unit plus the terminator: 3 * 6 + 1 = 19, so the
    // text starts at offset 64 - 19 = 45. A caller must use the returned pointer, not the start of
    // the buffer.
    EXPECT_EQ(buffer + sizeof(buffer) - (3 * 6 + 1), s);
    length = (int32_t)sizeof(buffer);
    s = ures_getUTF8StringByKey(b, "greeting", buffer, &length, TRUE, &status);
    EXPECT_EQ(buffer, s);
    EXPECT_STREQ("Servus", buffer);
    // Preflighting, a buffer too small, bad arguments.
    length = 0;
    // A null buffer with capacity 0 asks for the size. The overflow error is the normal answer,
    // and the 6 does not count the terminator.
    ures_getUTF8StringByKey(b, "greeting", nullptr, &length, FALSE, &status);
    EXPECT_EQ(U_BUFFER_OVERFLOW_ERROR, status);
    EXPECT_EQ(6, length);
    status = U_ZERO_ERROR;
    length = 3;
    ures_getUTF8StringByKey(b, "greeting", buffer, &length, TRUE, &status);
    EXPECT_EQ(U_BUFFER_OVERFLOW_ERROR, status);
    status = U_ZERO_ERROR;
    length = 5;
    // Null is accepted just with capacity 0; a claimed capacity of 5 without a buffer is a bad
    // argument.
    ures_getUTF8StringByKey(b, "greeting", nullptr, &length, TRUE, &status);
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    status = U_ZERO_ERROR;
    UResourceBundle *root = ures_open(path.c_str(), "root", &status);
    length = (int32_t)sizeof(buffer);
    // Without a forced copy the result need not lie in buffer, so the check goes through s.
    s = ures_getUTF8StringByKey(root, "empty", buffer, &length, FALSE, &status);
    EXPECT_STREQ("", s);
    EXPECT_EQ(0, length);
    ures_close(root);
    ures_close(b);
}

TEST_P(Bundles, Versions) {
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle *b = ures_open(path.c_str(), "de_AT", &status);
    EXPECT_STREQ("2.0", ures_getVersionNumber(b));  // from de, through top-level fallback
    UVersionInfo v;
    ures_getVersion(b, v);
    EXPECT_EQ(2, v[0]);
    EXPECT_EQ(0, v[1]);
    ures_close(b);
    b = ures_open(fixture("pooled").c_str(), "fr", &status);
    ures_getVersion(b, v);
    // v still holds 2.0 from de_AT, so four zeros show that a bundle without a version overwrites
    // the old value.
    EXPECT_EQ(0, v[0] | v[1] | v[2] | v[3]);
    EXPECT_STREQ("0", ures_getVersionNumber(b));
    ures_close(b);
}

// The path names the package, then the bundle, then the keys inside it. Without keys the result is
// the bundle's top table; without a bundle name the path is an illegal argument.
TEST(BundlePaths, WholePathLookups) {
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle *r = ures_findResource("/VOKDATA/vokver/DataVersion", nullptr, &status);
    ASSERT_EQ(U_ZERO_ERROR, status) << u_errorName(status);
    int32_t len = 0;
    EXPECT_EQ("4.8.0.0", utf8(ures_getString(r, &len, &status), len));
    r = ures_findResource("/VOKDATA/vokver", r, &status);
    EXPECT_STREQ("vokver", ures_getName(r));
    EXPECT_EQ(URES_TABLE, ures_getType(r));
    ures_close(r);
    r = ures_findResource("/VOKDATA", nullptr, &status);
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    EXPECT_EQ(nullptr, r);
}

// The result names the locale whose data would be used, plus the keyword value. omitDefault drops
// the value when it is that locale's default: de_AT gives "de@collation=phonebook" or just "de".
// search is not the default in root, so it stays in the result even with omitDefault set.
TEST_P(Bundles, KeywordSearches) {
    struct Case {
        const char *locale;
        UBool omitDefault;
        const char *expected;
        UBool available;
    } cases[] = {
        {"de_AT", FALSE, "de@collation=phonebook", TRUE},
        {"de_AT", TRUE, "de", TRUE},
        {"de_AT@collation=standard", FALSE, "root@collation=standard", TRUE},
        {"de@collation=search", TRUE, "root@collation=search", TRUE},
        {"en_US", FALSE, "root@collation=standard", TRUE},
        {"en_US@collation=traditional", FALSE, "en@collation=traditional", TRUE},
        {"fr_FR", FALSE, "root@collation=standard", FALSE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale);
        char result[64];
        // Starts as the opposite of the expected answer, so a call that leaves it unwritten fails
        // the check.
        UBool available = !c.available;
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = ures_getFunctionalEquivalent(result, sizeof(result), path.c_str(), "collations",
                                                      "collation", c.locale, &available, c.omitDefault,
                                                      &status);
        ASSERT_EQ(U_ZERO_ERROR, status) << u_errorName(status);
        EXPECT_STREQ(c.expected, result);
        EXPECT_EQ((int32_t)strlen(c.expected), length);
        EXPECT_EQ(c.available, available);
    }
    char small[4];
    UErrorCode status = U_ZERO_ERROR;
    // With 4 bytes of room the call reports overflow but still returns the full length, 22, so a
    // caller can allocate and retry. It also shows that the availability pointer may be null.
    int32_t length = ures_getFunctionalEquivalent(small, sizeof(small), path.c_str(), "collations",
                                                  "collation", "de", nullptr, FALSE, &status);
    EXPECT_EQ(U_BUFFER_OVERFLOW_ERROR, status);
    EXPECT_EQ((int32_t)strlen("de@collation=phonebook"), length);

    status = U_ZERO_ERROR;
    UEnumeration *values = ures_getKeywordValues(path.c_str(), "collations", &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    std::vector<std::string> seen;
    const char *value;
    while ((value = uenum_next(values, nullptr, &status)) != nullptr) seen.push_back(value);
    // The order is checked too. standard and search, which the cases above find in root, are not
    // in the list.
    EXPECT_EQ((std::vector<std::string>{"phonebook", "traditional"}), seen);
    uenum_close(values);

    UEnumeration *locales = ures_openAvailableLocales(path.c_str(), &status);
    // The count is tied to the fixture data: a locale added to the list of available ones changes
    // the 10, in the three formats alike.
    EXPECT_EQ(10, uenum_count(locales, &status));
    EXPECT_STREQ("de", uenum_next(locales, nullptr, &status));
    uenum_close(locales);
}

TEST(BundleNames, NamesOutsideTheTreeFallBack) {
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault("en_US", &status);
    std::string path = fixture("v2");
    // Each of these names a file outside the fixture directory or is no
    // item name at all; such a bundle is missing and the chain falls back.
    const char *names[] = {"../v1/de", "..", ".hidden", "de/../root", "de\\x", "de\x01"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        status = U_ZERO_ERROR;
        UResourceBundle *b = ures_openDirect(path.c_str(), name, &status);
        EXPECT_EQ(U_MISSING_RESOURCE_ERROR, status);
        ures_close(b);
        status = U_ZERO_ERROR;
        b = ures_open(path.c_str(), name, &status);
        // Both outcomes are allowed: the open may fail, or it may fall back. After a success the
        // warning and the bundle name must show that the data came from en_US or root and not from
        // the odd name.
        if (U_SUCCESS(status)) {
            EXPECT_TRUE(status == U_USING_DEFAULT_WARNING || status == U_USING_FALLBACK_WARNING);
            EXPECT_TRUE(strcmp(ures_getName(b), "en_US") == 0 || strcmp(ures_getName(b), "root") == 0)
                << ures_getName(b);
        }
        ures_close(b);
    }
    // Names too long for the name buffers are missing, never cut short.
    std::string longName = "de_" + std::string(96, 'X');
    // The name is 3 + 96 = 99 characters. Cut short it could match some other bundle, so it has to
    // be reported as missing.
    status = U_ZERO_ERROR;
    UResourceBundle *b = ures_openDirect(path.c_str(), longName.c_str(), &status);
    EXPECT_EQ(U_MISSING_RESOURCE_ERROR, status);
    ures_close(b);
    status = U_ZERO_ERROR;
    b = ures_open(path.c_str(), std::string(200, 'a').c_str(), &status);
    EXPECT_TRUE(U_FAILURE(status));
    ures_close(b);
}

TEST(BundleNames, PoolAndNoFallback) {
    std::string path = fixture("pooled");
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle *fr = ures_open(path.c_str(), "fr", &status);
    ASSERT_EQ(U_ZERO_ERROR, status) << u_errorName(status);
    int32_t len = 0;
    UResourceBundle *shared = ures_getByKey(fr, "shared", nullptr, &status);
    EXPECT_EQ("α", utf8(ures_getStringByKey(shared, "alpha", &len, &status), len));
    EXPECT_EQ("c", utf8(ures_getStringByKey(shared, "gamma", &len, &status), len));
    ures_close(shared);
    EXPECT_EQ(3, ures_countArrayItems(fr, "numbers", &status));
    // The warning shows that numbers is not in fr itself but was found further up the chain.
    EXPECT_EQ(U_USING_DEFAULT_WARNING, status);
    ures_close(fr);
    status = U_ZERO_ERROR;
    UResourceBundle *ca = ures_open(path.c_str(), "fr_CA", &status);
    EXPECT_EQ("Allo", utf8(ures_getStringByKey(ca, "greeting", &len, &status), len));
    // fr found numbers through its chain, but for fr_CA the search ends at the bundle itself.
    ures_getStringByKey(ca, "numbers", &len, &status);
    EXPECT_EQ(U_MISSING_RESOURCE_ERROR, status) << "no fallback past fr_CA";
    ures_close(ca);
}

TEST(BundleHandles, CallerStorageCopiesAndOpenFillIn) {
    std::string path = fixture("v2");
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle stack;
    // Must come before the first fill-in, because ures_openFillIn works on whatever the struct
    // already holds, and stack memory starts out undefined.
    ures_initStackObject(&stack);
    ures_openFillIn(&stack, path.c_str(), "de", &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    // A null destination makes ures_copyResb create a new handle. It does not depend on the
    // source: after stack is refilled with en, the copy still reads de, and it needs its own
    // ures_close.
    UResourceBundle *copy = ures_copyResb(nullptr, &stack, &status);
    ures_openFillIn(&stack, path.c_str(), "en", &status);
    EXPECT_STREQ("en", ures_getName(&stack));
    EXPECT_STREQ("de", ures_getName(copy));
    int32_t len;
    EXPECT_EQ("Hallo", utf8(ures_getStringByKey(copy, "greeting", &len, &status), len));
    ures_close(copy);
    ures_close(&stack);  // releases, does not free caller storage
    ures_openFillIn(nullptr, path.c_str(), "en", &status);
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    status = U_ZERO_ERROR;
    EXPECT_EQ(nullptr, ures_getString(nullptr, &len, &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    EXPECT_EQ(URES_NONE, ures_getType(nullptr));
    // A failure passed in stops the call at once: de exists, yet the result is null and there is
    // nothing to close.
    status = U_MISSING_RESOURCE_ERROR;
    EXPECT_EQ(nullptr, ures_open(path.c_str(), "de", &status));
    // A UTF-16 path.
    std::u16string upath(path.begin(), path.end());
    status = U_ZERO_ERROR;
    // The path was widened one char at a time, which gives correct UTF-16 for an ASCII path.
    UResourceBundle *u = ures_openU((const UChar *)upath.c_str(), "de", &status);
    EXPECT_STREQ("de", ures_getName(u));
    ures_close(u);
}

TEST(BundleHandles, ResourceBundleClass) {
    UnicodeString path(fixture("v2").c_str(), -1, UnicodeString::kInvariant);
    UErrorCode status = U_ZERO_ERROR;
    ResourceBundle de(path, Locale("de", "AT"), status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    EXPECT_STREQ("de_AT", de.getLocale().getName());
    EXPECT_EQ(UnicodeString(u"Servus"), de.getStringEx("greeting", status));
    // Each get returns an object by value, and the ones in between are destroyed at the end of
    // this statement. months must hold what it needs by itself.
    ResourceBundle months = de.get("calendar", status).get("gregorian", status).get("monthNames", status);
    EXPECT_EQ(2, months.getSize());
    EXPECT_EQ(UnicodeString(u"Feber"), months.getStringEx(1, status));
    ResourceBundle copy(months);
    EXPECT_EQ(URES_STRING, copy.getNext(status).getType());
    // getNext above took item 0, so this returns item 1, the same "Feber" that months gives for
    // index 1.
    EXPECT_EQ(UnicodeString(u"Feber"), copy.getNextString(status));
    // de_AT has no eras of its own, so plain get would not find it here. The fallback reaches root
    // and leaves a warning in status, which is cleared before the next check.
    ResourceBundle eras = de.get("calendar", status).get("gregorian", status).getWithFallback("eras", status);
    EXPECT_EQ(U_USING_DEFAULT_WARNING, status);
    EXPECT_STREQ("root", eras.getLocale(ULOC_ACTUAL_LOCALE, status).getName());
    status = U_ZERO_ERROR;
    de.get("noSuchKey", status);
    EXPECT_EQ(U_MISSING_RESOURCE_ERROR, status);
    // clone returns a heap object that the caller owns, hence the delete below.
    ResourceBundle *clone = de.clone();
    EXPECT_STREQ("2.0", clone->getVersionNumber());
    delete clone;
}

}  // namespace
