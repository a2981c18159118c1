// A USetAdder that records code points in a std::set, for tests of the
// property-starts and case-closure functions.
#ifndef VOK_TESTS_PROPERTY_STARTS_COLLECTOR_H
#define VOK_TESTS_PROPERTY_STARTS_COLLECTOR_H

#include <set>
#include <string>

#include "vok/uset.h"

// Collects code points and strings reported through a USetAdder by posing as its USet, so the
// object must outlive the adder and must not reach real USet functions.
struct CollectedSet {
    std::set<UChar32> codePoints;
    std::set<std::u16string> strings;

    USetAdder adder() {
        // The two null callbacks mean that code under test may only add.
        USetAdder sa = {reinterpret_cast<USet *>(this), add, addRange, addString, nullptr, nullptr};
        return sa;
    }

private:
    static CollectedSet *self(USet *set) { return reinterpret_cast<CollectedSet *>(set); }
    static void U_CALLCONV add(USet *set, UChar32 c) { self(set)->codePoints.insert(c); }
    static void U_CALLCONV addRange(USet *set, UChar32 start, UChar32 end) {
        // The end is included: 0x41 to 0x43 inserts three code points.
        for (UChar32 c = start; c <= end; ++c) self(set)->codePoints.insert(c);
    }
    static void U_CALLCONV addString(USet *set, const UChar *s, int32_t length) {
        self(set)->strings.insert(std::u16string(s, s + length));
    }
};

#endif
