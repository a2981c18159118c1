// Fuzzes the validating check of BytesTrie data from outside, then reads what
// passes every way: stepping, values, unique values, next bytes, iteration.
#include <cstring>
#include <vector>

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
    for (int first = 0; first < 256; ++first) {
        trie.reset();
        UStringTrieResult result = trie.next(first);
        for (int i = 0; USTRINGTRIE_MATCHES(result) && i < 64; ++i) {
            if (USTRINGTRIE_HAS_VALUE(result)) trie.getValue();
            int32_t unique;
            trie.findUniqueValue(unique);
            DiscardingSink sink;
            trie.getNextBytes(sink);
            result = trie.next((first * 31 + i * 17) & 0xff);
        }
    }
    UErrorCode errorCode = U_ZERO_ERROR;
    BytesTrie::Iterator iter(bytes.data(), 0, errorCode);
    for (int n = 0; n < 100000 && iter.next(errorCode); ++n) {
    }
    BytesTrie::Iterator cut(bytes.data(), 3, errorCode);
    for (int n = 0; n < 100000 && cut.next(errorCode); ++n) {
    }
    return 0;
}
