// Fuzzes the validating check of UCharsTrie data from outside, then reads what
// passes every way: stepping, values, unique values, next units, iteration.
#include <cstring>
#include <vector>

#include "stringtrie_steps.h"
#include "vok/ucharstrie.h"
#include "vok/unistr.h"

U_NAMESPACE_USE

namespace {

class DiscardingAppendable : public Appendable {
public:
    UBool appendCodeUnit(UChar) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2 || size > 0x8000) return 0;
    std::vector<UChar> units(size / 2);
    memcpy(units.data(), data, units.size() * 2);
    if (!UCharsTrie::isValid(units.data(), (int32_t)units.size())) return 0;
    UCharsTrie trie(units.data());
    static const UChar kProbes[] = {0, 0x20, 0x41, 0x61, 0x62, 0x7a, 0xe9, 0x3000, 0xd800, 0xffff};
    stepEveryWay(
        trie, 10, [](int32_t f, int32_t i) { return kProbes[i < 0 ? f : i % 10]; },
        [](const UCharsTrie &t) {
            DiscardingAppendable appendable;
            t.getNextUChars(appendable);
        });
    iterateAll<UCharsTrie>(units.data(), 0);
    iterateAll<UCharsTrie>(units.data(), 3);
    return 0;
}
