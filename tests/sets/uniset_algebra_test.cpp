// UnicodeSet code point algebra against a naive model, plus the fixed
// behaviours of single-code-point edits, hashing, freezing and copying.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "vok/uniset.h"

// Applies the same random operations to a UnicodeSet and to a simple model made of one bool per
// interval, and compares the two after each step. The model and the set are both turned into an
// inversion list, a sorted list of the points where membership changes, closed by 0x110000. Random
// range ends come from one pool per seed, which also defines the model's intervals, so no range
// can cut an interval in two. The remaining tests use fixed inputs for edits at range edges,
// equality, copies and frozen sets.
U_NAMESPACE_USE

namespace {

/*
 * The naive model: all range ends come from a fixed pool of boundaries, so
 * membership is constant between consecutive pool values and a set is just
 * one bool per such elementary interval.
 */
class Model {
public:
    // The cuts must include 0 and 0x110000 for the intervals to cover the whole code space, and
    // must not be empty, or cuts.size() - 1 wraps around. Cuts {0, 0x41, 0x5b, 0x110000} give
    // three intervals, the middle one being A to Z.
    explicit Model(std::vector<UChar32> boundaries) : cuts(std::move(boundaries)) {
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        in.assign(cuts.size() - 1, false);
    }
    size_t intervals() const { return in.size(); }
    UChar32 first(size_t k) const { return cuts[k]; }
    UChar32 last(size_t k) const { return cuts[k + 1] - 1; }

    template <typename F>
    void apply(UChar32 start, UChar32 limit, F f) {
        for (size_t k = 0; k < in.size(); ++k) {
            // The limit is exclusive, and start and limit have to be cuts: an interval that is
            // only partly covered counts as outside. f also runs for the intervals outside, which
            // lets retain and set clear them.
            const bool inRange = cuts[k] >= start && cuts[k + 1] <= limit;
            in[k] = f(in[k], inRange);
        }
    }
    template <typename F>
    void combine(const Model &other, F f) {
        // Interval k has to mean the same code points in both models, so the two must be built
        // from the same pool.
        for (size_t k = 0; k < in.size(); ++k) in[k] = f(in[k], other.in[k]);
    }
    void complementAll() {
        for (size_t k = 0; k < in.size(); ++k) in[k] = !in[k];
    }
    /* The canonical inversion list of the model. */
    std::vector<UChar32> list() const {
        std::vector<UChar32> result;
        bool was = false;
        for (size_t k = 0; k < in.size(); ++k) {
            // Only a change of membership adds an entry, so neighbouring intervals that are both
            // in the set merge. If the last interval is in the set, nothing closes it in the loop;
            // the 0x110000 added afterwards does.
            if (in[k] != was) {
                result.push_back(cuts[k]);
                was = in[k];
            }
        }
        result.push_back(0x110000);
        return result;
    }
    std::vector<bool> in;

private:
    std::vector<UChar32> cuts;
};

std::vector<UChar32> listOf(const UnicodeSet &set) {
    std::vector<UChar32> result;
    for (int32_t r = 0; r < set.getRangeCount(); ++r) {
        result.push_back(set.getRangeStart(r));
        // Range ends are inclusive in the set but exclusive in the list: A to Z gives {0x41, 0x5b,
        // 0x110000}, and an empty set gives only 0x110000.
        result.push_back(set.getRangeEnd(r) + 1);
    }
    if (result.empty() || result.back() != 0x110000) {
        result.push_back(0x110000);  // a last range up to U+10FFFF ends at the sentinel
    }
    return result;
}

std::vector<UChar32> boundaryPool(std::mt19937 &rng) {
    // The pool is neither sorted nor free of duplicates; Model does both for its own copy, while
    // Pick draws from the raw vector.
    std::vector<UChar32> pool = {0, 1, 0x7f, 0x80, 0x7ff, 0x800, 0xd800, 0xdc00, 0xe000,
                                 0xfffd, 0xfffe, 0xffff, 0x10000, 0x10001, 0x10ffff, 0x110000};
    std::uniform_int_distribution<UChar32> any(0, 0x10ffff);
    std::uniform_int_distribution<UChar32> small(0x20, 0x60);
    for (int i = 0; i < 24; ++i) pool.push_back(small(rng));  // dense: many touching ranges
    for (int i = 0; i < 24; ++i) pool.push_back(any(rng));
    return pool;
}

// Shares the generator by reference, so each draw advances the same sequence and a seed repeats
// the run. The pool is unsorted, so start() may be equal to or greater than limit(), and callers
// have to handle that.
struct Pick {
    std::mt19937 &rng;
    const std::vector<UChar32> &pool;
    UChar32 limit() { return pool[std::uniform_int_distribution<size_t>(1, pool.size() - 1)(rng)]; }
    UChar32 start() { return pool[std::uniform_int_distribution<size_t>(0, pool.size() - 2)(rng)]; }
};

void randomFill(UnicodeSet &set, Model &model, Pick &pick, int ranges) {
    for (int i = 0; i < ranges; ++i) {
        UChar32 a = pick.start(), b = pick.limit();
        // Pairs in the wrong order are dropped, so ranges is an upper bound and the result may
        // even be empty.
        if (a >= b) continue;
        set.add(a, b - 1);
        model.apply(a, b, [](bool was, bool r) { return was || r; });
    }
}

void expectMatchesModel(const UnicodeSet &set, const Model &model, int step) {
    ASSERT_EQ(listOf(set), model.list()) << "step " << step;
    // Counts the code points before interval k, which is also the index of its first member. With
    // A to Z and a to z in the set, size is 26 at 0x61, so charAt(26) is 0x61 and indexOf(0x7a) is
    // 26 + 25 = 51.
    int64_t size = 0;
    for (size_t k = 0; k < model.intervals(); ++k) {
        const bool in = model.in[k];
        ASSERT_EQ((bool)set.contains(model.first(k)), in) << "step " << step;
        ASSERT_EQ((bool)set.contains(model.last(k)), in) << "step " << step;
        ASSERT_EQ((bool)set.contains(model.first(k), model.last(k)), in);
        ASSERT_EQ((bool)set.containsNone(model.first(k), model.last(k)), !in);
        if (in) {
            ASSERT_EQ(set.indexOf(model.last(k)), size + (model.last(k) - model.first(k)));
            ASSERT_EQ(set.charAt((int32_t)size), model.first(k));
            size += model.last(k) - model.first(k) + 1;
        } else {
            ASSERT_EQ(set.indexOf(model.first(k)), -1);
        }
    }
    ASSERT_EQ(set.size(), size);
    // size is now one past the last valid index, where charAt gives -1.
    ASSERT_EQ(set.charAt((int32_t)size), -1);
}

TEST(UnicodeSetAlgebra, RandomOperationsAgreeWithNaiveModel) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        const std::vector<UChar32> pool = boundaryPool(rng);
        Pick pick{rng, pool};
        UnicodeSet set;
        Model model(pool);
        // The set and model carry over from step to step, so later operations meet ever more
        // varied contents. A step whose two ends are equal is skipped.
        for (int step = 0; step < 60; ++step) {
            const int op = std::uniform_int_distribution<int>(0, 11)(rng);
            UChar32 a = pick.start(), b = pick.limit();
            if (a >= b) std::swap(a, b);
            if (a == b) continue;
            UnicodeSet other;
            Model otherModel(pool);
            // Operations 7 and up take a second set. It is filled together with a model over the
            // same pool, so the two models can be combined interval by interval.
            if (op >= 7) randomFill(other, otherModel, pick, 4);
            switch (op) {
            case 0:
                set.add(a, b - 1);
                model.apply(a, b, [](bool w, bool r) { return w || r; });
                break;
            case 1:
                set.remove(a, b - 1);
                model.apply(a, b, [](bool w, bool r) { return w && !r; });
                break;
            case 2:
                set.retain(a, b - 1);
                model.apply(a, b, [](bool w, bool r) { return w && r; });
                break;
            case 3:
                set.complement(a, b - 1);
                model.apply(a, b, [](bool w, bool r) { return w != r; });
                break;
            case 4:
                set.complement();
                model.complementAll();
                break;
            case 5:
                set.set(a, b - 1);
                // Ignores the old value: set replaces the contents, so intervals outside the range
                // become false.
                model.apply(a, b, [](bool, bool r) { return r; });
                break;
            case 6:
                // Single code points at interval edges exercise the in-place add.
                if (b - a == 1) {
                    set.add(a);
                    model.apply(a, b, [](bool w, bool r) { return w || r; });
                }
                break;
            case 7:
                set.addAll(other);
                model.combine(otherModel, [](bool x, bool y) { return x || y; });
                break;
            case 8:
                set.retainAll(other);
                model.combine(otherModel, [](bool x, bool y) { return x && y; });
                break;
            case 9:
                set.removeAll(other);
                model.combine(otherModel, [](bool x, bool y) { return x && !y; });
                break;
            case 10:
                set.complementAll(other);
                model.combine(otherModel, [](bool x, bool y) { return x != y; });
                break;
            default: {
                // Both start as true, so an empty other set is contained in the set and disjoint
                // from it at once. One interval of other that is missing from the set clears all,
                // and one that is shared clears none.
                bool all = true, none = true;
                for (size_t k = 0; k < model.intervals(); ++k) {
                    if (otherModel.in[k] && !model.in[k]) all = false;
                    if (otherModel.in[k] && model.in[k]) none = false;
                }
                ASSERT_EQ((bool)set.containsAll(other), all);
                ASSERT_EQ((bool)set.containsNone(other), none);
                break;
            }
            }
            ASSERT_FALSE(set.isBogus());
            expectMatchesModel(set, model, step);
        }
        // A frozen copy answers the same through its tables.
        UnicodeSet frozen(set);
        frozen.freeze();
        for (size_t k = 0; k < model.intervals(); ++k) {
            ASSERT_EQ((bool)frozen.contains(model.first(k)), (bool)model.in[k]);
            ASSERT_EQ((bool)frozen.contains(model.last(k)), (bool)model.in[k]);
        }
        // Equality and hash depend on the contents, not on whether the set is frozen.
        EXPECT_TRUE(frozen == set);
        EXPECT_EQ(frozen.hashCode(), set.hashCode());
    }
}

TEST(UnicodeSetAlgebra, SingleCodePointEditsKeepTheListCanonical) {
    UnicodeSet set;
    // The range ends at 0x110000, which is also the closing entry; that value must appear once in
    // the list, not twice.
    set.add(0x10ffff);
    EXPECT_EQ(listOf(set), (std::vector<UChar32>{0x10ffff, 0x110000}));
    set.remove(0x10ffff);
    EXPECT_EQ(listOf(set), (std::vector<UChar32>{0x110000}));

    set.add(0x61).add(0x63);
    // Before this call the list is {0x61, 0x62, 0x63, 0x64, 0x110000}. The new code point fills
    // the gap, so the limit 0x62 and the start 0x63 both have to go.
    set.add(0x62);  // joins the two ranges
    EXPECT_EQ(listOf(set), (std::vector<UChar32>{0x61, 0x64, 0x110000}));
    set.add(0x60).add(0x64);  // extends both ends
    EXPECT_EQ(listOf(set), (std::vector<UChar32>{0x60, 0x65, 0x110000}));

    set.add(0x10fffe);
    set.add(0x10ffff);  // joins at the top of the code space
    EXPECT_EQ(listOf(set), (std::vector<UChar32>{0x60, 0x65, 0x10fffe, 0x110000}));

    // Arguments are pinned; an inverted range adds nothing and retain clears.
    UnicodeSet pinned(-5, 0x200000);
    EXPECT_EQ(listOf(pinned), (std::vector<UChar32>{0, 0x110000}));
    pinned.add(0x50, 0x40);
    // The inverted add above left the full set alone, but an inverted retain keeps nothing, so
    // this call is what empties it.
    pinned.retain(0x50, 0x40);
    EXPECT_TRUE(pinned.isEmpty());
    // Lookups do not pin their argument: a value outside the code space is not found, even in the
    // full set on the next line.
    EXPECT_FALSE(UnicodeSet().contains(0x110000));
    EXPECT_FALSE(UnicodeSet(0, 0x10ffff).contains(-1));
}

TEST(UnicodeSetAlgebra, HashEqualityAndCopies) {
    EXPECT_EQ(UnicodeSet().hashCode(), 2114115);
    UnicodeSet a(0x41, 0x5a);
    UnicodeSet b;
    // Built in another order from two touching ranges, b must still end up as the single range
    // 0x41 to 0x5a, with the same hash as a.
    b.add(0x5a).add(0x41, 0x59);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.hashCode(), b.hashCode());
    b.add(0x100);
    EXPECT_TRUE(a != b);

    // Copies of a frozen set are frozen; thawed clones are editable.
    a.freeze();
    UnicodeSet *copy = a.clone();
    UnicodeSet *thawed = a.cloneAsThawed();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(thawed, nullptr);
    EXPECT_TRUE(copy->isFrozen());
    EXPECT_FALSE(thawed->isFrozen());
    // Both comparisons come before the thawed clone is edited, since adding 0x30 makes it differ
    // from a.
    EXPECT_TRUE(*copy == a && *thawed == a);
    EXPECT_TRUE(copy->contains(0x4d));
    thawed->add(0x30);
    EXPECT_TRUE(thawed->contains(0x30));
    delete copy;
    delete thawed;
}

TEST(UnicodeSetAlgebra, FrozenSetIgnoresEveryChange) {
    UnicodeSet set(0x61, 0x7a);
    set.freeze();
    const UnicodeSet before(0x61, 0x7a);
    // Each call returns the set, so the chain runs on although nothing changes. Any of these calls
    // taking effect could alter the contents that are compared with before at the end.
    set.add(0x30).add(0x100, 0x200).remove(0x62).retain(0x61, 0x62).complement();
    set.complement(0x61, 0x7a).clear().compact();
    set.addAll(UnicodeSet(0, 0x10ffff));
    // Assignment is a change too: the target keeps its old contents and stays frozen, although the
    // source on the right is not.
    set = UnicodeSet(5, 6);
    EXPECT_TRUE(set == before);
    EXPECT_TRUE(set.isFrozen());
}

}  // namespace
