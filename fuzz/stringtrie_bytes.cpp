// Fuzzes the validating check of BytesTrie data from outside, then reads what
// passes every way: stepping, values, unique values, next bytes, iteration.
#include <cstring>
#include <vector>

#include "stringtrie_steps.h"
#include "vok/bytestrie.h"

U_NAMESPACE_USE

namespace {

class DiscardingSink : public ByteSink {
public:
    void Append(const char *, int32_t) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0 || size > 0x4000) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    if (!BytesTrie::isValid(bytes.data(), (int32_t)size)) return 0;
    BytesTrie trie(bytes.data());
    stepEveryWay(
        trie, 256, [](int32_t f, int32_t i) { return i < 0 ? f : (f * 31 + i * 17) & 0xff; },
        [](const BytesTrie &t) {
            DiscardingSink sink;
            t.getNextBytes(sink);
        });
    iterateAll<BytesTrie>((const void *)bytes.data(), 0);
    iterateAll<BytesTrie>((const void *)bytes.data(), 3);
    return 0;
}
