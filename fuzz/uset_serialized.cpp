// Reads arbitrary 16-bit arrays as serialized sets: every accessor must stay
// within the array and agree with the range count.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "vok/uset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Exactly the bytes given, so that reads past the end are caught.
    std::vector<uint16_t> units(size / 2);
    if (!units.empty()) {
        std::memcpy(units.data(), data, units.size() * 2);
    }
    USerializedSet set;
    if (!uset_getSerializedSet(&set, units.empty() ? nullptr : units.data(),
                               (int32_t)units.size())) {
        return 0;
    }
    // Every counted range is readable and the one after them is not.
    const int32_t count = uset_getSerializedRangeCount(&set);
    UChar32 start = 0, end = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (!uset_getSerializedRange(&set, i, &start, &end)) std::abort();
        // Unsorted input gives meaningless ranges; the queries must still stay in bounds.
        (void)uset_serializedContains(&set, start);
        (void)uset_serializedContains(&set, end);
    }
    if (uset_getSerializedRange(&set, count, &start, &end)) std::abort();
    for (UChar32 c : {0, 0x7f, 0xffff, 0x10000, 0x10ffff, 0x110000, -1}) {
        (void)uset_serializedContains(&set, c);
    }
    return 0;
}
