// UVector, UStack, UVector32 and UVector64, with randomized comparisons
// against std::vector.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "alloc_hooks.h"
#include "containers/uvector.h"
#include "containers/uvectorn.h"
#include "foundation/cmemory.h"

using vok::UStack;
using vok::UVector;
using vok::UVector32;
using vok::UVector64;

namespace {

// Owned elements, counted while alive. Deleting one twice fails the count.
struct Obj : vok::UMemory {
    // Shared by the whole test program, so each test that creates Obj instances sets it back to 0
    // first. It also counts instances on the stack, such as a probe used for a search.
    static int live;
    int32_t key;
    int32_t id;
    Obj(int32_t k, int32_t i = 0) : key(k), id(i) { ++live; }
    ~Obj() { --live; }
};
int Obj::live = 0;

// The cast matters: deleting through a plain void pointer would not run ~Obj, and live would never
// drop.
void U_CALLCONV deleteObj(void *p) { delete (Obj *)p; }
// Two different objects with the same key count as equal, and id is ignored. Both pointers are
// read without a check, so vectors using this comparer must not hold null elements.
UBool U_CALLCONV sameKey(const UHashTok a, const UHashTok b) {
    return ((Obj *)a.pointer)->key == ((Obj *)b.pointer)->key;
}
int8_t U_CALLCONV compareKey(UHashTok a, UHashTok b) {
    int32_t x = ((Obj *)a.pointer)->key, y = ((Obj *)b.pointer)->key;
    // Compares instead of subtracting. A difference can overflow int32_t, and narrowing it to
    // int8_t can lose it: keys 256 and 0 differ by 256, which would become 0 and look equal.
    return (int8_t)(x < y ? -1 : (x > y ? 1 : 0));
}
// Overwrites dst->pointer without freeing what was there, so assign has to delete the old target
// element itself.
void U_CALLCONV cloneObj(UHashTok *dst, UHashTok *src) {
    Obj *o = (Obj *)src->pointer;
    dst->pointer = new Obj(o->key, o->id);
}

// Pointer tokens that agree in their low 32 bits; never dereferenced.
void *fakePointer(uint64_t high, uint32_t low) { return (void *)(uintptr_t)((high << 32) | low); }

TEST(UVector, SetElementAtKeepsTheElementBeingStored) {
    Obj::live = 0;
    UErrorCode status = U_ZERO_ERROR;
    {
        // The inner scope makes the vector's destructor run before the final check that live is
        // back to 0.
        UVector v(deleteObj, nullptr, status);
        Obj *a = new Obj(1);
        v.addElement(a, status);
        v.setElementAt(a, 0); // same pointer: nothing is freed
        EXPECT_EQ(1, Obj::live);
        EXPECT_EQ(1, ((Obj *)v.elementAt(0))->key);
        // Storing a different pointer adds one object and frees one, so live stays at 1. If the
        // old element were kept, live would be 2.
        v.setElementAt(new Obj(2), 0); // the replaced element is deleted
        EXPECT_EQ(1, Obj::live);
        Obj *outside = new Obj(3);
        v.setElementAt(outside, 1); // out of range: ignored, not adopted
        EXPECT_EQ(1, v.size());
        delete outside;
        ASSERT_TRUE(U_SUCCESS(status));
    }
    EXPECT_EQ(0, Obj::live);
}

TEST(UVector, InsertOutsideTheRangeIsIgnoredAndNotAdopted) {
    Obj::live = 0;
    UErrorCode status = U_ZERO_ERROR;
    UVector v(deleteObj, nullptr, status);
    v.addElement(new Obj(1), status);
    Obj *stray = new Obj(9);
    // With one element, valid insert positions are 0 and 1. Positions 2 and -1 leave the vector
    // and status unchanged, so the test still owns stray and deletes it.
    v.insertElementAt(stray, 2, status);
    v.insertElementAt(stray, -1, status);
    EXPECT_EQ(1, v.size());
    EXPECT_TRUE(U_SUCCESS(status));
    delete stray;
    v.insertElementAt(new Obj(0), 0, status);
    // The size is 2 by now, so index 2 equals the size and the insert works as an append.
    v.insertElementAt(new Obj(2), 2, status);
    EXPECT_EQ(0, ((Obj *)v.elementAt(0))->key);
    EXPECT_EQ(2, ((Obj *)v.lastElement())->key);
    EXPECT_EQ(nullptr, v.elementAt(3));
    EXPECT_EQ(nullptr, v.elementAt(-1));
    // The integer accessor answers 0 for an index out of range, so a caller cannot tell that from
    // a stored 0.
    EXPECT_EQ(0, v.elementAti(7));
}

TEST(UVector, EqualityWithoutComparerComparesWholeTokens) {
    UErrorCode status = U_ZERO_ERROR;
    UVector a(status), b(status), c(status);
    // The two tokens are (1 << 32) | 5 and (2 << 32) | 5. A comparison that looked at the 32-bit
    // integer member alone would see 5 in both and call them equal.
    a.addElement(fakePointer(1, 5), status);
    b.addElement(fakePointer(2, 5), status);
    c.addElement(fakePointer(1, 5), status);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(a.equals(b));
    EXPECT_TRUE(a == c);
    // Set operations must not match pointers that only share their low bits.
    EXPECT_FALSE(a.containsAll(b));
    EXPECT_TRUE(a.containsNone(b));
    // The result tells whether anything was removed. Nothing matches here, so it is false and a
    // keeps its element; retainAll below then drops that same element and returns true.
    EXPECT_FALSE(a.removeAll(b));
    EXPECT_EQ(1, a.size());
    EXPECT_TRUE(a.retainAll(b));
    EXPECT_EQ(0, a.size());
    // Passes the vector as its own argument, so both sides read the same storage.
    EXPECT_TRUE(c.containsAll(c));
    // The integer form of indexOf still compares 32-bit integers.
    UVector ints(status);
    ints.addElement(-7, status);
    ints.addElement(3, status);
    EXPECT_EQ(0, ints.indexOf((int32_t)-7));
    // The second argument is the index where the search starts. Starting at 1 still finds 3, but
    // the next line misses -7 because it sits at index 0.
    EXPECT_EQ(1, ints.indexOf((int32_t)3, 1));
    EXPECT_EQ(-1, ints.indexOf((int32_t)-7, 1));
}

TEST(UVector, ComparerDrivesSearchAndEquality) {
    Obj::live = 0;
    UErrorCode status = U_ZERO_ERROR;
    {
        UVector v(deleteObj, sameKey, status), w(deleteObj, sameKey, status);
        for (int32_t k : {4, 8, 15}) {
            v.addElement(new Obj(k), status);
            w.addElement(new Obj(k), status);
        }
        EXPECT_TRUE(v == w);
        Obj probe(8);
        EXPECT_EQ(1, v.indexOf(&probe));
        EXPECT_TRUE(v.removeElement(&probe)); // deletes the stored 8, not the probe
        // Six objects were stored, one was deleted by removeElement, and the probe on the stack
        // adds one, so the count is 6.
        EXPECT_EQ(2 * 3 - 1 + 1, Obj::live);
        EXPECT_FALSE(v == w);
        EXPECT_TRUE(w.containsAll(v));
        // v now holds 4 and 15, so w loses its 8 and the two are equal again. The objects in them
        // are distinct, so these matches depend on sameKey.
        EXPECT_TRUE(w.retainAll(v));
        EXPECT_TRUE(v == w);
    }
    EXPECT_EQ(0, Obj::live);
}

TEST(UVector, SortedInsertPlacesEqualElementsAfterExistingOnes) {
    Obj::live = 0;
    UErrorCode status = U_ZERO_ERROR;
    UVector v(deleteObj, nullptr, status);
    for (int32_t k : {1, 5, 9}) {
        v.sortedInsert(new Obj(k, 0), compareKey, status);
    }
    // The vector holds keys 1, 5, 9 with id 0. The new 5 has id 1 and must land at index 2, behind
    // the old 5 at index 1; the id is what tells them apart.
    v.sortedInsert(new Obj(5, 1), compareKey, status);
    ASSERT_EQ(4, v.size());
    EXPECT_EQ(5, ((Obj *)v.elementAt(2))->key);
    EXPECT_EQ(1, ((Obj *)v.elementAt(2))->id);
    EXPECT_EQ(0, ((Obj *)v.elementAt(1))->id);
    v.sortedInsert(new Obj(0), compareKey, status);
    v.sortedInsert(new Obj(10), compareKey, status);
    EXPECT_EQ(0, ((Obj *)v.firstElement())->key);
    EXPECT_EQ(10, ((Obj *)v.lastElement())->key);
}

TEST(UVector, SortsAgreeWithStdSort) {
    Obj::live = 0;
    std::mt19937 random(9);
    UErrorCode status = U_ZERO_ERROR;
    UVector objects(deleteObj, nullptr, status), ints(status);
    std::vector<int32_t> keys;
    for (int i = 0; i < 300; ++i) {
        // The fixed seed gives the same keys on each run. The cast spreads them over the full
        // int32_t range, negative values included.
        int32_t k = (int32_t)random();
        keys.push_back(k);
        objects.addElement(new Obj(k), status);
        ints.addElement(k, status);
    }
    std::sort(keys.begin(), keys.end());
    objects.sort(compareKey, status);
    ints.sorti(status);
    ASSERT_TRUE(U_SUCCESS(status));
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(keys[i], ((Obj *)objects.elementAt(i))->key);
        ASSERT_EQ(keys[i], ints.elementAti(i));
    }
    // Reverse order through a context comparator.
    struct Reverse {
        // The arguments point to whole UHashTok elements. Passing r before l turns the ascending
        // comparator into a descending one, and the context check shows that the caller's pointer
        // is handed through unchanged.
        static int32_t U_CALLCONV cmp(const void *context, const void *l, const void *r) {
            EXPECT_EQ((const void *)&Obj::live, context);
            return uprv_int32Comparator(nullptr, &((const UHashTok *)r)->integer,
                                        &((const UHashTok *)l)->integer);
        }
    };
    ints.sortWithUComparator(Reverse::cmp, &Obj::live, status);
    EXPECT_EQ(keys.back(), ints.elementAti(0));
    UErrorCode failed = U_ILLEGAL_ARGUMENT_ERROR;
    // The array is in descending order at this point. Had the sort run, the smallest key would be
    // first instead of keys.back().
    ints.sorti(failed); // does nothing on a failed status
    EXPECT_EQ(keys.back(), ints.elementAti(0));
}

TEST(UVector, AssignClonesAndDeletesWhatItReplaces) {
    Obj::live = 0;
    UErrorCode status = U_ZERO_ERROR;
    {
        UVector source(deleteObj, sameKey, status), target(deleteObj, sameKey, status);
        for (int32_t k : {1, 2, 3}) {
            source.addElement(new Obj(k), status);
        }
        for (int32_t k : {7, 8, 9, 10, 11}) {
            target.addElement(new Obj(k), status);
        }
        // Before the call 3 + 5 = 8 objects are alive. Cloning adds 3 and replacing the target's
        // contents frees 5, which leaves 6. The pointers must differ, or both destructors would
        // delete the same objects.
        target.assign(source, cloneObj, status);
        ASSERT_TRUE(U_SUCCESS(status));
        EXPECT_TRUE(target == source);
        EXPECT_NE(source.elementAt(0), target.elementAt(0));
        EXPECT_EQ(6, Obj::live);
    }
    EXPECT_EQ(0, Obj::live);
}

TEST(UVector, CapacityLimitsAndAllocationFailure) {
    // The failure checks below depend on the hooks, so the test stops here if they cannot be
    // installed.
    ASSERT_TRUE(alloc_hooks::install());
    UErrorCode status = U_ZERO_ERROR;
    UVector v(status);
    EXPECT_FALSE(v.ensureCapacity(-1, status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    status = U_ZERO_ERROR;
    // 268435456 is 2 to the power 28. It is refused as an illegal argument, like the negative
    // value, and not reported as a failed allocation.
    EXPECT_FALSE(v.ensureCapacity(268435456, status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);

    status = U_ZERO_ERROR;
    // After these eight adds the ninth has to allocate, which is what lets the forced failure
    // show. A change to the initial capacity or to the growth steps may need a different count
    // here.
    for (int32_t i = 0; i < 8; ++i) {
        v.addElement(i, status);
    }
    alloc_hooks::failAfter(0);
    v.addElement(8, status);
    // Allocation is restored before the checks, so that nothing after the tested call meets the
    // forced failure. The failed add must leave all eight elements in place, with 7 still last.
    alloc_hooks::stopFailing();
    EXPECT_EQ(U_MEMORY_ALLOCATION_ERROR, status);
    EXPECT_EQ(8, v.size());
    EXPECT_EQ(7, v.lastElementi());

    alloc_hooks::failAfter(0);
    status = U_ZERO_ERROR;
    // Here the constructor's own allocation fails. The object must still answer size() and be
    // destructible, since its destructor runs at the end of the test.
    UVector empty(status);
    alloc_hooks::stopFailing();
    EXPECT_EQ(U_MEMORY_ALLOCATION_ERROR, status);
    EXPECT_EQ(0, empty.size());
}

TEST(UStack, PopDoesNotDeleteAndSearchCountsFromTheTop) {
    Obj::live = 0;
    UErrorCode status = U_ZERO_ERROR;
    UStack stack(deleteObj, nullptr, status);
    Obj *a = new Obj(1), *b = new Obj(2);
    EXPECT_EQ(a, stack.push(a, status));
    stack.push(b, status);
    // Positions count from 1 at the top: b was pushed last and is 1, a is 2, and an absent element
    // gives -1.
    EXPECT_EQ(1, stack.search(b));
    EXPECT_EQ(2, stack.search(a));
    Obj absent(3);
    EXPECT_EQ(-1, stack.search(&absent));
    EXPECT_EQ(b, stack.peek());
    EXPECT_EQ(b, stack.pop());
    // The three are a, b and the local absent. pop hands ownership to the caller, which is why the
    // test deletes b and a itself.
    EXPECT_EQ(3, Obj::live); // popped, not deleted
    delete b;
    EXPECT_EQ(a, stack.pop());
    delete a;
    EXPECT_TRUE(stack.empty());
    EXPECT_EQ(nullptr, stack.pop());
    EXPECT_EQ(0, stack.popi());
    // Integers are not owned. With deleteObj still set, an integer left in the stack would be
    // treated as an Obj pointer on destruction.
    stack.setDeleter(nullptr);
    stack.push(42, status);
    EXPECT_EQ(42, stack.peeki());
    EXPECT_EQ(42, stack.popi());
}

// Random edits against std::vector, with owned elements so that every removed,
// replaced or truncated element is freed exactly once.
TEST(UVector, AgreesWithStdVectorUnderRandomEdits) {
    Obj::live = 0;
    std::mt19937 random(1234);
    UErrorCode status = U_ZERO_ERROR;
    {
        // Starting with a capacity of 1 makes the array grow early in the run.
        UVector v(deleteObj, nullptr, 1, status);
        std::vector<Obj *> reference;
        for (int step = 0; step < 20000; ++step) {
            int32_t n = (int32_t)reference.size();
            // The range is -1 to n + 1. With n = 4 that is -1 to 5: 0 to 3 are elements, 4 is
            // valid for an insert only, and -1 and 5 are never valid.
            int32_t index = (int32_t)(random() % (n + 3)) - 1; // includes invalid indexes
            switch (random() % 8) {
            case 0:
            case 1: {
                Obj *o = new Obj((int32_t)(random() % 50));
                v.addElement(o, status);
                reference.push_back(o);
                break;
            }
            case 2: {
                Obj *o = new Obj((int32_t)(random() % 50));
                v.insertElementAt(o, index, status);
                if (0 <= index && index <= n) {
                    reference.insert(reference.begin() + index, o);
                } else {
                    // A rejected insert does not take ownership, so the test frees the object;
                    // otherwise the live count would be one too high.
                    delete o;
                }
                break;
            }
            case 3:
                v.removeElementAt(index);
                if (0 <= index && index < n) {
                    reference.erase(reference.begin() + index);
                }
                break;
            case 4: {
                Obj *o = new Obj((int32_t)(random() % 50));
                // Unlike an insert, index n is rejected here. On success the vector deletes the
                // old element, so the reference just overwrites its pointer.
                v.setElementAt(o, index);
                if (0 <= index && index < n) {
                    reference[index] = o;
                } else {
                    delete o;
                }
                break;
            }
            case 5: {
                Obj *o = (Obj *)v.orphanElementAt(index);
                if (0 <= index && index < n) {
                    ASSERT_EQ(reference[index], o);
                    reference.erase(reference.begin() + index);
                    // Orphaning gives the element to the caller without deleting it. It may be
                    // null after a setSize, and deleting null does nothing.
                    delete o;
                } else {
                    ASSERT_EQ(nullptr, o);
                }
                break;
            }
            case 6:
                if (n > 0) {
                    Obj *o = reference[random() % n];
                    // There is no comparer, so elements match by pointer. Several entries may be
                    // null, in which case both sides must remove the first one or the orders would
                    // differ. A non-null o is already deleted afterwards, so find may only compare
                    // its value.
                    ASSERT_TRUE(v.removeElement(o));
                    reference.erase(std::find(reference.begin(), reference.end(), o));
                }
                break;
            case 7: {
                // Size 41 is cut to 20, which frees the tail, while 40 grows to 42 with two null
                // entries. This covers both directions and keeps the vector from growing without
                // end.
                int32_t newSize = n > 40 ? n / 2 : n + 2;
                v.setSize(newSize, status);
                reference.resize(newSize, nullptr);
                break;
            }
            }
            ASSERT_TRUE(U_SUCCESS(status));
            ASSERT_EQ((int32_t)reference.size(), v.size());
            for (int32_t i = 0; i < v.size(); ++i) {
                ASSERT_EQ(reference[i], v.elementAt(i)) << "step " << step;
            }
            int nonNull = (int)std::count_if(reference.begin(), reference.end(),
                                              [](Obj *o) { return o != nullptr; });
            // The reference owns nothing, so the vector must hold exactly the live objects. A leak
            // makes live too large, and an extra delete makes it too small.
            ASSERT_EQ(nonNull, Obj::live);
        }
    }
    EXPECT_EQ(0, Obj::live);
}

TEST(UVector32, MaximumCapacityClipsGrowthAndRefusesMore) {
    UErrorCode status = U_ZERO_ERROR;
    UVector32 v(status);
    v.setMaxCapacity(10);
    for (int32_t i = 0; i < 10; ++i) {
        v.addElement(i, status);
    }
    ASSERT_TRUE(U_SUCCESS(status));
    EXPECT_EQ(10, v.size());
    // Ten elements fill the limit exactly. The eleventh is refused with an error and the contents
    // stay as they were.
    v.addElement(10, status);
    EXPECT_EQ(U_BUFFER_OVERFLOW_ERROR, status);
    EXPECT_EQ(10, v.size());

    // A smaller limit shrinks the array and cuts the count.
    v.setMaxCapacity(4);
    EXPECT_EQ(4, v.size());
    EXPECT_EQ(3, v.lastElementi());
    v.setMaxCapacity(536870912); // above the largest capacity: ignored
    // Without this reset the old overflow error would still be in status, and the check below
    // would pass without the add having been tried. The overflow shows that the limit is still 4.
    status = U_ZERO_ERROR;
    v.addElement(4, status);
    EXPECT_EQ(U_BUFFER_OVERFLOW_ERROR, status);
    v.setMaxCapacity(-5); // unlimited
    status = U_ZERO_ERROR;
    v.addElement(4, status);
    EXPECT_TRUE(U_SUCCESS(status));
    EXPECT_EQ(5, v.size());
}

TEST(UVector32, IndexChecksSortedInsertAndBlocks) {
    UErrorCode status = U_ZERO_ERROR;
    UVector32 v(status);
    for (int32_t x : {1, 5, 9}) {
        v.addElement(x, status);
    }
    // The size is 3, so removing at 5 or -1, setting at 3 and inserting at 4 are all out of range
    // and change nothing.
    v.removeElementAt(5);
    v.removeElementAt(-1);
    v.setElementAt(100, 3);
    v.insertElementAt(100, 4, status);
    EXPECT_EQ(3, v.size());
    v.sortedInsert(5, status);
    v.sortedInsert(0, status);
    v.sortedInsert(10, status);
    const int32_t expected[] = {0, 1, 5, 5, 9, 10};
    ASSERT_EQ(6, v.size());
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(expected[i], v.elementAti(i));
    }
    // The block counts as part of the vector at once, taking the size from 6 to 9. The caller
    // fills the slots through the returned pointer.
    int32_t *block = v.reserveBlock(3, status);
    ASSERT_NE(nullptr, block);
    block[0] = 11;
    block[1] = 12;
    block[2] = 13;
    EXPECT_EQ(9, v.size());
    EXPECT_EQ(13, v.lastElementi());
    EXPECT_EQ(nullptr, v.reserveBlock(-1, status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);

    // status still holds the error from the negative block size, and the copy needs a clean one to
    // be built and assigned.
    status = U_ZERO_ERROR;
    UVector32 copy(status);
    copy.assign(v, status);
    EXPECT_TRUE(copy == v);
    // Index 8 holds 13 in both vectors. Changing it in the copy alone makes them differ, which
    // shows that assign gave the copy its own storage.
    copy.setElementAt(-1, 8);
    EXPECT_TRUE(copy != v);
    // Growing fills the new slots with 0, and the negative size that follows is ignored. Cutting
    // back to 9 leaves the -1 at index 8 on top, with 12 below it.
    copy.setSize(12);
    EXPECT_EQ(0, copy.elementAti(11));
    copy.setSize(-1);
    EXPECT_EQ(12, copy.size());
    copy.setSize(9);
    EXPECT_EQ(-1, copy.popi());
    EXPECT_EQ(12, copy.peeki());
}

// Random edits of both integer vectors against std::vector.
template <typename Vec, typename T>
void randomIntegerEdits(uint32_t seed, T scale) {
    std::mt19937 random(seed);
    UErrorCode status = U_ZERO_ERROR;
    Vec v(1, status), other(status);
    std::vector<T> reference;
    for (int32_t x = 0; x < 20; x += 3) {
        // other holds 0, 3, 6 and so on up to 18, each times scale. The cast comes before the
        // multiplication so that the product is computed in T.
        other.addElement((T)x * scale, status);
    }
    for (int step = 0; step < 5000; ++step) {
        int32_t n = (int32_t)reference.size();
        int32_t index = (int32_t)(random() % (n + 3)) - 1;
        // Only 20 values are possible, so duplicates and matches with other are frequent.
        T value = (T)(random() % 20) * scale;
        switch (random() % 6) {
        case 0:
        case 1:
            v.addElement(value, status);
            reference.push_back(value);
            break;
        case 2:
            v.insertElementAt(value, index, status);
            if (0 <= index && index <= n) {
                reference.insert(reference.begin() + index, value);
            }
            break;
        case 3:
            v.removeElementAt(index);
            if (0 <= index && index < n) {
                reference.erase(reference.begin() + index);
            }
            break;
        case 4: {
            bool found = std::find(reference.begin(), reference.end(), value) != reference.end();
            ASSERT_EQ(found, (bool)v.contains(value));
            break;
        }
        case 5:
            // Waiting for more than 30 elements gives retainAll a long mix to filter. Every
            // occurrence of a kept value must survive, in order. The expected result relies on
            // other.contains, and case 4 checks contains independently against std::find.
            if (n > 30) {
                v.retainAll(other);
                reference.erase(std::remove_if(reference.begin(), reference.end(),
                                               [&](T x) { return !other.contains(x); }),
                                reference.end());
            }
            break;
        }
        ASSERT_TRUE(U_SUCCESS(status));
        ASSERT_EQ((int32_t)reference.size(), v.size());
        for (int32_t i = 0; i < n && i < v.size(); ++i) {
            ASSERT_EQ(reference[i], v.elementAti(i));
        }
    }
}

TEST(UVector32, AgreesWithStdVectorUnderRandomEdits) {
    randomIntegerEdits<UVector32, int32_t>(77, 1);
}

TEST(UVector64, AgreesWithStdVectorUnderRandomEdits) {
    // Values that differ only above bit 31.
    randomIntegerEdits<UVector64, int64_t>(78, (int64_t)1 << 33);
    UErrorCode status = U_ZERO_ERROR;
    UVector64 v(status);
    v.addElement((int64_t)1 << 40, status);
    // The low 32 bits of 1 << 40 are all zero, so a search that narrowed elements to 32 bits would
    // wrongly find 0.
    EXPECT_FALSE(v.contains(0));
    EXPECT_EQ((int64_t)1 << 40, v.elementAti(0));
}

} // namespace
