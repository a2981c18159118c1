// UHashMap: hash functions, growth and shrink, ownership on every failure
// path, and a randomized comparison with the standard library's maps.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>

#include "alloc_hooks.h"
#include "containers/uhash.h"
#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "vok/unistr.h"

namespace {

// Checks a hash table whose keys and values are pointers or 32-bit integers, from its hash
// functions and comparators up to resizing and ownership. Tests with owned strings install
// deleteString as deleter and follow the shared counter gLive, which they set to 0 first and
// expect back at 0 after closing. Where allocations are made to fail, the strings are built
// beforehand so that the failure strikes the table. The randomized tests repeat their operations
// on a std::map and compare old values, counts and contents.
UHashTok tok(const void *p) {
    UHashTok t;
    t.pointer = const_cast<void *>(p);
    return t;
}

// Owned test objects: heap strings from uprv_strdup, counted while alive.
int gLive = 0;
// Each call adds one to gLive and deleteString takes one off. A positive balance after closing a
// table means a leak, a negative one a double deletion.
char *newString(const std::string &s) {
    ++gLive;
    return uprv_strdup(s.c_str());
}
void U_CALLCONV deleteString(void *p) {
    --gLive;
    uprv_free(p);
}

TEST(UHashFunctions, StringHashesFollowTheSampledFormula) {
    const UChar empty[] = {0};
    const UChar a[] = {0x41, 0};
    const UChar ab[] = {0x41, 0x42, 0};
    EXPECT_EQ(0, uhash_hashUChars(tok(empty)));
    // A null key hashes like an empty string instead of being read.
    EXPECT_EQ(0, uhash_hashUChars(tok(nullptr)));
    EXPECT_EQ(65, uhash_hashUChars(tok(a)));
    // Each step multiplies by 37 and adds the next unit: 65 * 37 + 66 = 2471.
    EXPECT_EQ(65 * 37 + 66, uhash_hashUChars(tok(ab)));
    EXPECT_EQ(65 * 37 + 66, uhash_hashUCharsN(ab, 2));
    EXPECT_EQ(0, uhash_hashUCharsN(ab, 0));

    // 64 units: step 2, so only the even-indexed units count.
    UChar longer[65];
    // Unsigned so that overflow wraps around, as the 32-bit hash does; signed overflow would be
    // undefined.
    uint32_t expected = 0;
    for (int i = 0; i < 64; ++i) {
        longer[i] = (UChar)(0x100 + i * 7);
        if (i % 2 == 0) {
            expected = expected * 37 + longer[i];
        }
    }
    longer[64] = 0;
    EXPECT_EQ((int32_t)expected, uhash_hashUChars(tok(longer)));
    longer[1] = 0x7777; // an odd unit is not sampled
    // Unit 1 was changed but is not among the 32 sampled ones, so the hash stays the same. Long
    // keys that differ just in skipped units collide, and the comparator has to separate them.
    EXPECT_EQ((int32_t)expected, uhash_hashUCharsN(longer, 64));

    // Byte hashes differ in the signedness of the bytes.
    const char e9[] = "\xE9";
    // The byte 0xE9 counts as 233 in the first function and as 233 - 256 = -23 in the second.
    // Hashes of the two cannot be mixed for bytes above 0x7F.
    EXPECT_EQ(233, uhash_hashChars(tok(e9)));
    EXPECT_EQ(-23, uhash_hashCharsN(e9, 1));
    // Case is folded before hashing, so "AbC" gets the hash of "abc"; otherwise keys equal under
    // uhash_compareIChars could not be found.
    EXPECT_EQ(uhash_hashCharsN("abc", 3), uhash_hashIChars(tok("AbC")));
    EXPECT_EQ(0, uhash_hashIChars(tok(nullptr)));
    UHashTok integer;
    integer.pointer = nullptr;
    integer.integer = -5;
    // An integer key is its own hash, negative values included.
    EXPECT_EQ(-5, uhash_hashLong(integer));
}

TEST(UHashFunctions, ComparatorsHandleNullAndSamePointer) {
    const UChar x[] = {0x78, 0};
    // A second array with the same content, so that equality has to come from comparing units and
    // not from equal pointers.
    const UChar x2[] = {0x78, 0};
    const UChar xy[] = {0x78, 0x79, 0};
    EXPECT_TRUE(uhash_compareUChars(tok(nullptr), tok(nullptr)));
    EXPECT_FALSE(uhash_compareUChars(tok(x), tok(nullptr)));
    EXPECT_TRUE(uhash_compareUChars(tok(x), tok(x2)));
    // One string is the start of the other. Both directions are tried because the shorter one can
    // end on either side.
    EXPECT_FALSE(uhash_compareUChars(tok(x), tok(xy)));
    EXPECT_FALSE(uhash_compareUChars(tok(xy), tok(x)));
    EXPECT_TRUE(uhash_compareChars(tok("key"), tok("key")));
    EXPECT_FALSE(uhash_compareChars(tok("key"), tok("Key")));
    EXPECT_TRUE(uhash_compareIChars(tok("Key"), tok("kEY")));
    EXPECT_FALSE(uhash_compareIChars(tok("Key"), tok("keys")));
    EXPECT_FALSE(uhash_compareIChars(tok(nullptr), tok("k")));
}

TEST(UHashFunctions, UnicodeStringKeys) {
    using vok::UnicodeString;
    // Allocated on the heap because the table at the end of this test takes it over as a key and
    // deletes it.
    UnicodeString *a = new UnicodeString(u"key", 3);
    UnicodeString b(u"key", 3), prefix(u"ke", 2), bogus1, bogus2;
    bogus1.setToBogus();
    bogus2.setToBogus();
    EXPECT_EQ(a->hashCode(), uhash_hashUnicodeString(tok(a)));
    EXPECT_EQ(0, uhash_hashUnicodeString(tok(nullptr)));
    EXPECT_TRUE(uhash_compareUnicodeString(tok(a), tok(&b)));
    EXPECT_FALSE(uhash_compareUnicodeString(tok(a), tok(&prefix)));
    EXPECT_FALSE(uhash_compareUnicodeString(tok(a), tok(nullptr)));
    // Two bogus strings count as equal to each other but not to a valid string.
    EXPECT_TRUE(uhash_compareUnicodeString(tok(&bogus1), tok(&bogus2)));
    EXPECT_FALSE(uhash_compareUnicodeString(tok(&bogus1), tok(&prefix)));

    // Caseless: full folding, so sharp s equals "ss" and final sigma equals sigma.
    UnicodeString strasse(u"Stra\u00DFe", -1), upper(u"STRASSE", -1), sigmas(u"\u03A3\u03C2", -1),
        small(u"\u03C3\u03C3", -1), other(u"STRASSEN", -1);
    // The sharp s folds to two letters, so strings of 6 and 7 units are equal here. Comparing
    // lengths before folding would give the wrong answer.
    EXPECT_TRUE(uhash_compareCaselessUnicodeString(tok(&strasse), tok(&upper)));
    // Keys that compare equal must also hash equal, or a lookup would search in the wrong place.
    EXPECT_EQ(uhash_hashCaselessUnicodeString(tok(&strasse)),
              uhash_hashCaselessUnicodeString(tok(&upper)));
    EXPECT_TRUE(uhash_compareCaselessUnicodeString(tok(&sigmas), tok(&small)));
    EXPECT_FALSE(uhash_compareCaselessUnicodeString(tok(&upper), tok(&other)));
    EXPECT_FALSE(uhash_compareUnicodeString(tok(&strasse), tok(&upper)));
    EXPECT_TRUE(uhash_compareCaselessUnicodeString(tok(&bogus1), tok(&bogus2)));
    EXPECT_FALSE(uhash_compareCaselessUnicodeString(tok(&bogus1), tok(&upper)));
    EXPECT_EQ(0, uhash_hashCaselessUnicodeString(tok(nullptr)));

    // A table keyed by owned strings finds an equal probe and frees its keys.
    UErrorCode status = U_ZERO_ERROR;
    UHashMap *hash = uhash_open(uhash_hashUnicodeString, uhash_compareUnicodeString, nullptr,
                                &status);
    ASSERT_TRUE(U_SUCCESS(status));
    uhash_setKeyDeleter(hash, uhash_deleteUnicodeString);
    uhash_puti(hash, a, 42, &status);
    // The probe is a different object with equal content. The table just borrows it for the
    // search, and b stays with the test.
    EXPECT_EQ(42, uhash_geti(hash, &b));
    uhash_close(hash); // ASan reports the key if it is not deleted
}

TEST(UHashMap, GrowsOnTheSixtyFifthPutAndShrinksUnderPolicy) {
    UErrorCode status = U_ZERO_ERROR;
    UHashMap *hash = uhash_open(uhash_hashLong, uhash_compareLong, nullptr, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    EXPECT_EQ(127, hash->length);
    // The high mark is half the length: 127 / 2 = 63. The low mark is 0 because the policy at the
    // start does not shrink.
    EXPECT_EQ(63, hash->highWaterMark);
    EXPECT_EQ(0, hash->lowWaterMark);
    // Growth is decided from the count before the put. At the 64th put 63 entries are not above
    // the mark of 63; at the 65th there are 64, so the table grows first.
    for (int32_t i = 1; i <= 64; ++i) {
        uhash_iputi(hash, i, i * 10, &status);
    }
    EXPECT_EQ(127, hash->length);
    uhash_iputi(hash, 65, 650, &status);
    EXPECT_EQ(251, hash->length);
    ASSERT_TRUE(U_SUCCESS(status));
    // Growing moves the entries to new slots, so every key is looked up again.
    for (int32_t i = 1; i <= 65; ++i) {
        EXPECT_EQ(i * 10, uhash_igeti(hash, i));
    }

    // Policy 0 never shrinks; policy 1 shrinks under a tenth full (25 of 251).
    for (int32_t i = 65; i > 25; --i) {
        uhash_iremovei(hash, i);
    }
    EXPECT_EQ(251, hash->length);
    uhash_setResizePolicy(hash, U_GROW_AND_SHRINK);
    // A tenth of 251, rounded down. Setting the policy updates the marks but does not resize, and
    // 25 entries are not below 25 anyway.
    EXPECT_EQ(25, hash->lowWaterMark);
    EXPECT_EQ(251, hash->length);
    // This leaves 24 entries, under the low mark of 25, so the removal itself shrinks the table to
    // 127.
    EXPECT_EQ(250, uhash_iremovei(hash, 25));
    EXPECT_EQ(127, hash->length);
    EXPECT_EQ(24, uhash_count(hash));
    for (int32_t i = 1; i <= 24; ++i) {
        EXPECT_EQ(i * 10, uhash_igeti(hash, i));
    }
    uhash_close(hash);
}

TEST(UHashMap, NullValueRemovesAndAbsentKeysReadAsNothing) {
    UErrorCode status = U_ZERO_ERROR;
    UHashMap *hash = uhash_open(uhash_hashChars, uhash_compareChars, nullptr, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    static char one[] = "1", two[] = "2";
    EXPECT_EQ(nullptr, uhash_put(hash, (void *)"k", one, &status));
    // put returns the value it replaced. No value deleter is set here, so the old pointer is still
    // good and goes back to the caller.
    EXPECT_EQ(one, uhash_put(hash, (void *)"k", two, &status));
    EXPECT_EQ(1, uhash_count(hash));
    // Storing a null pointer is a removal: the old value is returned and the count drops to 0.
    EXPECT_EQ(two, uhash_put(hash, (void *)"k", nullptr, &status));
    EXPECT_EQ(0, uhash_count(hash));
    EXPECT_EQ(nullptr, uhash_get(hash, "k"));
    EXPECT_EQ(nullptr, uhash_find(hash, "k"));
    // An absent key reads as 0 in integer form, so this result alone cannot tell it from a stored
    // 0.
    EXPECT_EQ(0, uhash_geti(hash, "absent"));
    EXPECT_EQ(nullptr, uhash_remove(hash, "absent"));
    EXPECT_TRUE(U_SUCCESS(status));
    uhash_close(hash);
}

TEST(UHashMap, EqualsComparesValuesThroughTheValueComparator) {
    UErrorCode status = U_ZERO_ERROR;
    UHashMap *a = uhash_open(uhash_hashLong, uhash_compareLong, nullptr, &status);
    UHashMap *b = uhash_open(uhash_hashLong, uhash_compareLong, nullptr, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    // A table equals itself even without a value comparator.
    EXPECT_TRUE(uhash_equals(a, a));
    EXPECT_FALSE(uhash_equals(a, b)); // no value comparator, even when empty
    EXPECT_FALSE(uhash_equals(a, nullptr));
    // Both tables get the comparator. From here two empty tables compare equal, which they did not
    // before.
    uhash_setValueComparator(a, uhash_compareLong);
    uhash_setValueComparator(b, uhash_compareLong);
    EXPECT_TRUE(uhash_equals(a, b));
    uhash_iputi(a, 1, 100, &status);
    uhash_iputi(b, 1, 100, &status);
    uhash_iputi(a, 2, 7, &status);
    EXPECT_FALSE(uhash_equals(a, b)); // counts differ
    uhash_iputi(b, 3, 7, &status);
    EXPECT_FALSE(uhash_equals(a, b)); // same count, other key
    uhash_iremovei(b, 3);
    uhash_iputi(b, 2, 8, &status);
    EXPECT_FALSE(uhash_equals(a, b)); // other value
    uhash_iputi(b, 2, 7, &status);
    EXPECT_TRUE(uhash_equals(a, b));
    uhash_close(a);
    uhash_close(b);
}

TEST(UHashMap, OwnsKeysAndValuesOnReplaceRemoveAndClose) {
    gLive = 0;
    UErrorCode status = U_ZERO_ERROR;
    // The record lives on the stack and uhash_init fills it in. Its allocated flag is false, so
    // uhash_close must not free the record itself.
    UHashMap record;
    ASSERT_EQ(&record, uhash_init(&record, uhash_hashChars, uhash_compareChars, nullptr, &status));
    EXPECT_FALSE(record.allocated);
    uhash_setKeyDeleter(&record, deleteString);
    uhash_setValueDeleter(&record, deleteString);
    char *key = newString("k");
    char *value = newString("v1");
    EXPECT_EQ(nullptr, uhash_put(&record, key, value, &status));
    // Re-storing the same pointers deletes nothing; an equal new key replaces the old one.
    EXPECT_EQ(nullptr, uhash_put(&record, key, value, &status));
    EXPECT_EQ(2, gLive);
    // An old value existed, yet the result is null: the value deleter has destroyed it, and
    // returning it would hand out a dangling pointer. Two new strings come in and two old ones go,
    // so gLive stays at 2.
    EXPECT_EQ(nullptr, uhash_put(&record, newString("k"), newString("v2"), &status));
    EXPECT_EQ(2, gLive);
    EXPECT_STREQ("v2", (const char *)uhash_get(&record, "k"));
    uhash_put(&record, newString("other"), newString("x"), &status);
    // For the same reason remove returns null when a value deleter is set.
    EXPECT_EQ(nullptr, uhash_remove(&record, "other"));
    EXPECT_EQ(2, gLive);
    uhash_put(&record, newString("a"), newString("b"), &status);
    // Iteration starts from -1. The entry met first may be either of the two stored, so the checks
    // rest on the count of live strings and not on its key.
    int32_t pos = -1;
    const UHashSlot *e = uhash_nextElement(&record, &pos);
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(nullptr, uhash_removeElement(&record, e));
    EXPECT_EQ(2, gLive);
    // Two pairs are in the table now, and closing has to delete all four strings.
    uhash_put(&record, newString("c"), newString("d"), &status);
    EXPECT_TRUE(U_SUCCESS(status));
    uhash_close(&record);
    EXPECT_EQ(0, gLive);
}

TEST(UHashMap, FailedPutsDeleteWhatTheyWereGiven) {
    gLive = 0;
    UErrorCode status = U_ZERO_ERROR;
    UHashMap *hash = uhash_openSize(uhash_hashChars, uhash_compareChars, nullptr, 13, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    EXPECT_EQ(13, hash->length);
    uhash_setKeyDeleter(hash, deleteString);
    uhash_setValueDeleter(hash, deleteString);
    // The table may not resize from here on, so its 13 slots are a hard limit.
    uhash_setResizePolicy(hash, U_FIXED);

    // A fixed table keeps one slot free: the 13th put fails.
    for (int i = 0; i < 12; ++i) {
        uhash_put(hash, newString(std::to_string(i)), newString("v"), &status);
    }
    ASSERT_TRUE(U_SUCCESS(status));
    EXPECT_EQ(nullptr, uhash_put(hash, newString("12"), newString("v"), &status));
    // A full fixed table reports the same error as a lack of memory.
    EXPECT_EQ(U_MEMORY_ALLOCATION_ERROR, status);
    EXPECT_EQ(12, uhash_count(hash));
    // 12 stored pairs make 24 strings, so the rejected key and value were deleted, not leaked. The
    // caller must not touch them after a failed put.
    EXPECT_EQ(24, gLive);
    EXPECT_EQ(nullptr, uhash_get(hash, "12"));

    // A put on a failed status stores nothing but still takes ownership.
    status = U_ILLEGAL_ARGUMENT_ERROR;
    uhash_put(hash, newString("x"), newString("y"), &status);
    EXPECT_EQ(24, gLive);
    // Replacing an existing key still works in a full table.
    status = U_ZERO_ERROR;
    // The key "3" is present, so no free slot is needed. The old pair is deleted in favour of the
    // new one, and gLive stays at 24.
    uhash_put(hash, newString("3"), newString("w"), &status);
    EXPECT_TRUE(U_SUCCESS(status));
    EXPECT_STREQ("w", (const char *)uhash_get(hash, "3"));
    EXPECT_EQ(24, gLive);
    uhash_close(hash);
    EXPECT_EQ(0, gLive);
}

TEST(UHashMap, AllocationFailuresLeaveTheTableIntact) {
    ASSERT_TRUE(alloc_hooks::install());
    gLive = 0;
    UErrorCode status = U_ZERO_ERROR;
    alloc_hooks::failAfter(1); // the record, not the slots
    EXPECT_EQ(nullptr, uhash_open(uhash_hashChars, uhash_compareChars, nullptr, &status));
    EXPECT_EQ(U_MEMORY_ALLOCATION_ERROR, status);
    status = U_ZERO_ERROR;
    // With the first allocation failing, the huge requested size is never really allocated.
    alloc_hooks::failAfter(0);
    EXPECT_EQ(nullptr, uhash_openSize(uhash_hashLong, uhash_compareLong, nullptr, INT32_MAX,
                                      &status));
    EXPECT_EQ(U_MEMORY_ALLOCATION_ERROR, status);
    alloc_hooks::stopFailing();

    status = U_ZERO_ERROR;
    UHashMap *hash = uhash_open(uhash_hashChars, uhash_compareChars, nullptr, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    uhash_setKeyDeleter(hash, deleteString);
    uhash_setValueDeleter(hash, deleteString);
    // 64 entries are what a length of 127 takes without growing, so the next new key has to
    // allocate larger slots.
    for (int i = 0; i < 64; ++i) {
        uhash_put(hash, newString("k" + std::to_string(i)), newString("v"), &status);
    }
    ASSERT_TRUE(U_SUCCESS(status));
    // Both strings are built before failures are switched on, so that the put is what fails.
    char *key = newString("k64");
    char *value = newString("v");
    alloc_hooks::failAfter(0);
    EXPECT_EQ(nullptr, uhash_put(hash, key, value, &status));
    alloc_hooks::stopFailing();
    EXPECT_EQ(U_MEMORY_ALLOCATION_ERROR, status);
    // 64 pairs remain and the failed pair is gone. The length and the lookups below show that the
    // old slots stayed in use when the larger ones could not be had.
    EXPECT_EQ(128, gLive);
    EXPECT_EQ(127, hash->length);
    EXPECT_EQ(64, uhash_count(hash));
    for (int i = 0; i < 64; ++i) {
        EXPECT_NE(nullptr, uhash_get(hash, ("k" + std::to_string(i)).c_str())) << i;
    }
    uhash_close(hash);
    EXPECT_EQ(0, gLive);
}

// Random puts while some allocations fail: a failed put leaves the table as
// it was and deletes what it was given; a put that needs no allocation works.
TEST(UHashMap, RandomAllocationFailuresKeepOwnershipStraight) {
    ASSERT_TRUE(alloc_hooks::install());
    gLive = 0;
    std::mt19937 random(99);
    UErrorCode status = U_ZERO_ERROR;
    UHashMap *hash = uhash_open(uhash_hashChars, uhash_compareChars, nullptr, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    uhash_setKeyDeleter(hash, deleteString);
    uhash_setValueDeleter(hash, deleteString);
    std::map<std::string, std::string> reference;
    int failures = 0;
    for (int step = 0; step < 3000; ++step) {
        // 1500 possible keys in 3000 steps give a mix of new keys and replacements.
        std::string key = "k" + std::to_string(random() % 1500);
        std::string value = "v" + std::to_string(step);
        char *k = newString(key), *v = newString(value);
        int32_t lengthBefore = hash->length;
        bool failing = random() % 4 == 0;
        if (failing) {
            alloc_hooks::failAfter(0);
        }
        // An error left from the previous step would make this put fail without trying.
        status = U_ZERO_ERROR;
        uhash_put(hash, k, v, &status);
        alloc_hooks::stopFailing();
        // A put under failing allocation may still succeed when the table need not grow. The
        // status therefore decides whether the reference is updated, but an error is allowed only
        // if failing was switched on.
        if (U_FAILURE(status)) {
            ASSERT_TRUE(failing);
            ASSERT_EQ(U_MEMORY_ALLOCATION_ERROR, status);
            ASSERT_EQ(lengthBefore, hash->length);
            ++failures;
        } else {
            reference[key] = value;
        }
        ASSERT_EQ((int32_t)reference.size(), uhash_count(hash));
        // Two strings per entry must be alive after each step, whether the put stored, replaced or
        // was refused.
        ASSERT_EQ(2 * (int)reference.size(), gLive);
    }
    // Without at least one provoked failure the loop would have proved nothing about refused puts.
    EXPECT_GT(failures, 0);
    for (const auto &kv : reference) {
        ASSERT_STREQ(kv.second.c_str(), (const char *)uhash_get(hash, kv.first.c_str()));
    }
    uhash_close(hash);
    EXPECT_EQ(0, gLive);
}

// Random puts and removes against std::map, under each resize policy that
// resizes, with owned string keys so that every replaced, removed or closed
// entry is freed exactly once.
TEST(UHashMap, AgreesWithStdMapUnderRandomPutsAndRemoves) {
    for (UHashResizePolicy policy : {U_GROW, U_GROW_AND_SHRINK}) {
        gLive = 0;
        std::mt19937 random(policy == U_GROW ? 7 : 11);
        UErrorCode status = U_ZERO_ERROR;
        UHashMap *hash = uhash_open(uhash_hashChars, uhash_compareChars, nullptr, &status);
        ASSERT_TRUE(U_SUCCESS(status));
        uhash_setKeyDeleter(hash, deleteString);
        uhash_setResizePolicy(hash, policy);
        std::map<std::string, int32_t> reference;
        std::set<int32_t> lengthsSeen;
        for (int step = 0; step < 20000; ++step) {
            // Phases of mostly puts and mostly removes drive growth and shrinking.
            bool putPhase = (step / 2500) % 2 == 0;
            std::string key = "key" + std::to_string(random() % 3000);
            // Eight in ten steps are puts in one phase and two in ten in the other, so the
            // opposite operation keeps occurring.
            bool put = (int)(random() % 10) < (putPhase ? 8 : 2);
            if (put) {
                // The range -500..499 includes 0. An integer 0 is stored as an entry, unlike a
                // null pointer value, and the count check below confirms it.
                int32_t value = (int32_t)(random() % 1000) - 500;
                auto it = reference.find(key);
                int32_t expectedOld = it == reference.end() ? 0 : it->second;
                // The table takes each new key string. If an equal key is present, one of the two
                // strings must be deleted, which the count of live strings verifies after the
                // loop.
                ASSERT_EQ(expectedOld, uhash_puti(hash, newString(key), value, &status));
                reference[key] = value;
            } else {
                auto it = reference.find(key);
                int32_t expectedOld = it == reference.end() ? 0 : it->second;
                // Removal borrows the key for the search, so no heap string is made for it.
                ASSERT_EQ(expectedOld, uhash_removei(hash, key.c_str()));
                reference.erase(key);
            }
            ASSERT_TRUE(U_SUCCESS(status));
            ASSERT_EQ((int32_t)reference.size(), uhash_count(hash));
            // At least one slot has to stay free at any time.
            ASSERT_LT(hash->count, hash->length);
            lengthsSeen.insert(hash->length);
            // From time to time a full walk collects the entries, which must be the same set as in
            // the reference, with none missing or left over from a removal.
            if (step % 997 == 0) {
                std::map<std::string, int32_t> seen;
                int32_t pos = -1;
                const UHashSlot *e;
                while ((e = uhash_nextElement(hash, &pos)) != nullptr) {
                    seen[(const char *)e->key.pointer] = e->value.integer;
                }
                ASSERT_EQ(reference, seen);
            }
        }
        // Just the keys are owned here, so one string per entry is alive.
        EXPECT_EQ((int)reference.size(), gLive);
        for (const auto &kv : reference) {
            EXPECT_EQ(kv.second, uhash_geti(hash, kv.first.c_str()));
        }
        // Three different lengths mean that at least two resizes took place; otherwise the run
        // would not have tested moving entries.
        EXPECT_GE(lengthsSeen.size(), 3u);
        if (policy == U_GROW) {
            uhash_removeAll(hash);
            // The set is ordered, so its last element is the greatest length reached. Removing the
            // entries must leave the table at that length.
            EXPECT_EQ(*lengthsSeen.rbegin(), hash->length); // never shrinks
        } else {
            for (const auto &kv : reference) {
                // The entries go one at a time because shrinking is triggered by single removals
                // as the count falls below the low mark.
                ASSERT_EQ(kv.second, uhash_removei(hash, kv.first.c_str()));
            }
            EXPECT_EQ(13, hash->length); // shrank step by step to the bottom
        }
        EXPECT_EQ(0, uhash_count(hash));
        EXPECT_EQ(0, gLive);
        uhash_close(hash);
    }
}

TEST(UHashMap, IntegerKeysIncludingZeroAndNegatives) {
    UErrorCode status = U_ZERO_ERROR;
    UHashMap *hash = uhash_open(uhash_hashLong, uhash_compareLong, nullptr, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    std::mt19937 random(3);
    std::map<int32_t, int32_t> reference;
    for (int step = 0; step < 5000; ++step) {
        // The cast turns the upper half of the random range into negative keys.
        int32_t key = (int32_t)random();
        if (step % 5 == 0) {
            // Every fifth step uses a key from -2..2, so old values get replaced often and 0 is
            // exercised as an ordinary key.
            key = (int32_t)(random() % 5) - 2; // collide on a few small keys
        }
        int32_t value = (int32_t)random();
        // The count is checked first because operator[] on a missing key would insert it and
        // falsify the size comparison later.
        int32_t expectedOld = reference.count(key) ? reference[key] : 0;
        ASSERT_EQ(expectedOld, uhash_iputi(hash, key, value, &status));
        reference[key] = value;
    }
    ASSERT_TRUE(U_SUCCESS(status));
    ASSERT_EQ((int32_t)reference.size(), uhash_count(hash));
    for (const auto &kv : reference) {
        ASSERT_EQ(kv.second, uhash_igeti(hash, kv.first));
    }
    static int marker;
    // Pointer values work with integer keys too. No value deleter is set, so remove can hand the
    // address of the static variable back.
    EXPECT_EQ(nullptr, uhash_iput(hash, 1234567, &marker, &status));
    EXPECT_EQ(&marker, uhash_iget(hash, 1234567));
    EXPECT_EQ(&marker, uhash_iremove(hash, 1234567));
    uhash_close(hash);
}

} // namespace
