// The bundle compiler's model of a bundle, its text parser and its ".res"
// writer. The builder links the library; the tests use this code to build
// bundles in memory.
#ifndef VOK_TOOLS_GENRB_BUNDLE_H
#define VOK_TOOLS_GENRB_BUNDLE_H

#include <stdint.h>

#include <string>
#include <vector>

namespace genrb {

/* One item of a bundle. Table children are kept sorted by key. */
struct Node {
    enum Kind { String, Int, IntVector, Binary, Alias, Table, Array };
    Kind kind = Table;
    bool table32 = false;  // written as a table with 32-bit keys and counts
    std::string key;
    std::u16string text;   // String, Alias
    int32_t value = 0;     // Int
    std::vector<int32_t> ints;
    std::vector<uint8_t> bytes;
    std::vector<Node> children;
};

struct Bundle {
    std::string name;
    bool noFallback = false;
    Node root;
};

/* Parses one source file's text; throws std::runtime_error with "file:line: ...". */
Bundle parseBundle(const std::string &text, const std::string &fileName);

/* The stored format: 1.0 (no indexes), 1.2, or 2.0 (16-bit units). */
enum class Format { V1_0, V1_2, V2_0 };

/* The keys of a pool bundle shared by a set of bundles. */
struct Pool {
    std::vector<std::string> keys;  // sorted
    std::vector<char> keyBytes;     // the key strings, NUL-terminated, padded to 4 bytes
    std::vector<uint32_t> offsets;  // byte offset of each key in keyBytes
    uint32_t checksum = 0;
};

/* A pool of every key used by the bundles. */
Pool makePool(const std::vector<Bundle> &bundles);

/*
 * The ".res" item: data header and body. With a pool (format 2.0 only) the
 * bundle takes its keys from the pool; writePoolBundle writes the pool itself.
 */
std::vector<uint8_t> writeBundle(const Bundle &bundle, Format format, const Pool *pool);
std::vector<uint8_t> writePoolBundle(const Pool &pool);

/*
 * Reads a written item back through the library's reader (bound to the pool
 * item when given) and compares every item with the source; for formats with
 * indexes, also swaps it to big-endian and back and to EBCDIC and back and
 * requires the original bytes. Throws std::runtime_error on a difference.
 */
void verifyBundle(const Bundle &bundle, const std::vector<uint8_t> &item,
                  const std::vector<uint8_t> *poolItem);

}  // namespace genrb

#endif
