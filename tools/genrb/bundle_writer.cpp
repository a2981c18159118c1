// Writes a bundle as a ".res" item. The layout is fixed by the input alone
// (keys sorted, strings in first-seen order, items after their children),
// so the same source always gives the same bytes.
#include <string.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "bundle.h"
#include "dataheader.h"
#include "resources/uresdata.h"

namespace genrb {

namespace {

// Turns a parsed bundle tree into the words of a resource bundle and puts a data header in front.
// Writer works in passes whose order matters: it packs the keys, for format 2 lays out the 16-bit
// strings and then the 16-bit tables and arrays that refer to them, and last writes the other
// items bottom-up as 32-bit words. The passes share offset maps, so a reference is made once its
// target has a place. makePool gathers the keys of several bundles and writePoolBundle stores
// them, so that writeBundle can refer to them instead of storing its own.
[[noreturn]] void fail(const std::string &message) { throw std::runtime_error(message); }

void collectKeys(const Node &node, std::set<std::string> &keys) {
    for (const Node &child : node.children) {
        // Keys are taken from table children alone, but the recursion also enters arrays to find
        // tables inside them. The set sorts the keys and drops duplicates.
        if (node.kind == Node::Table) keys.insert(child.key);
        collectKeys(child, keys);
    }
}

/* NUL-terminated strings, padded with NULs to a multiple of 4 bytes. */
void packKeys(const std::set<std::string> &keys, std::vector<char> &bytes,
              std::map<std::string, uint32_t> &offsets) {
    // Offsets count from the start of the packed keys. For "a" and "bcd" they are 0 and 2, and the
    // 6 bytes are then padded to 8 so that the next section starts on a whole word.
    for (const std::string &key : keys) {
        offsets[key] = (uint32_t)bytes.size();
        bytes.insert(bytes.end(), key.begin(), key.end());
        bytes.push_back(0);
    }
    while (bytes.size() % 4 != 0) bytes.push_back(0);
}

std::vector<uint8_t> withHeader(const std::vector<uint32_t> &body, uint8_t major, uint8_t minor) {
    voktools::DataItemIdentity identity = {{'R', 'e', 's', 'B'}, {major, minor, 0, 0}, {0, 0, 0, 0}};
    std::vector<uint8_t> bytes = voktools::makeDataHeader(identity);
    size_t start = bytes.size();
    bytes.resize(start + body.size() * 4);
    memcpy(bytes.data() + start, body.data(), body.size() * 4);
    return bytes;
}

// Holds the layout state of one bundle. write() appends to the key bytes and 16-bit units without
// clearing them, so an object serves for one call. The bundle and the pool are not copied and must
// outlive it.
class Writer {
public:
    Writer(const Bundle &bundle, Format format, const Pool *pool)
        : bundle(bundle), format(format), pool(pool) {
        if (pool != nullptr && format != Format::V2_0) fail("a pool needs format 2");
        // The number of index words after the root word. Format 1.0 has none, and the pool
        // checksum needs the eighth, so it exists only with a pool.
        indexLength = format == Format::V1_0 ? 0 : format == Format::V1_2 ? 6 : pool ? 8 : 7;
    }

    std::vector<uint8_t> write() {
        if (bundle.root.kind != Node::Table) fail("the root must be a table");
        std::set<std::string> keys;
        collectKeys(bundle.root, keys);
        // Local key offsets count in bytes from the root word, so they start after it and the
        // indexes: at 4 for format 1.0, at 32 for format 2 without a pool.
        keysStart = 4 * (1 + indexLength);
        if (pool == nullptr) {
            packKeys(keys, keyBytes, localKeyOffsets);
        } else {
            // key16() and key32() look keys up with lower_bound and do not check for a match, so a
            // missing key has to be caught here. The search relies on pool->keys being sorted.
            for (const std::string &key : keys) {
                if (!std::binary_search(pool->keys.begin(), pool->keys.end(), key)) {
                    fail("key \"" + key + "\" is not in the pool");
                }
            }
        }
        // Counted in words; packKeys padded the bytes, so the division is exact. Format 2 with 8
        // key bytes and no pool gives 1 + 7 + 2 = 10. With a pool no keys are stored and the
        // result is 9.
        keysTop = 1 + indexLength + (int32_t)keyBytes.size() / 4;
        if (format == Format::V2_0) {
            units16.push_back(0);  // offset 0: the empty string, table and array
            // Strings of the whole tree come first, because whether a table or array can be 16-bit
            // depends on the offsets of its strings.
            placeStrings16(bundle.root);
            placeContainers16(bundle.root);
            if (units16.size() % 2 != 0) units16.push_back(0);
        }
        top16 = keysTop + (int32_t)units16.size() / 2;
        // Reserves the root word, indexes, keys and 16-bit units, so that body.size() is already
        // the final word offset while items are appended. The reserved part is filled in
        // afterwards.
        body.assign((size_t)top16, 0);
        Resource root = writeItem(bundle.root);
        // A resource word has 28 bits for its offset, next to 4 bits of type.
        if (body.size() > 0x0fffffff) fail("bundle too large");
        body[0] = root;
        if (!keyBytes.empty()) memcpy(body.data() + 1 + indexLength, keyBytes.data(), keyBytes.size());
        if (!units16.empty()) memcpy(body.data() + keysTop, units16.data(), units16.size() * 2);
        if (indexLength > 0) {
            // Taken after body has stopped growing, since growth could move the words and leave
            // the pointer dangling.
            uint32_t *indexes = body.data() + 1;
            indexes[URES_INDEX_LENGTH] = (uint32_t)indexLength;
            indexes[URES_INDEX_KEYS_TOP] = (uint32_t)keysTop;
            indexes[URES_INDEX_RESOURCES_TOP] = (uint32_t)body.size();
            indexes[URES_INDEX_BUNDLE_TOP] = (uint32_t)body.size();
            indexes[URES_INDEX_MAX_TABLE_LENGTH] = maxTableLength;
            indexes[URES_INDEX_ATTRIBUTES] = (bundle.noFallback ? URES_ATT_NO_FALLBACK : 0) |
                                             (pool != nullptr ? URES_ATT_USES_POOL_BUNDLE : 0);
            // The shorter index arrays lack the last entries; without these length checks the
            // writes would land on the words behind the indexes.
            if (indexLength > URES_INDEX_16BIT_TOP) indexes[URES_INDEX_16BIT_TOP] = (uint32_t)top16;
            if (indexLength > URES_INDEX_POOL_CHECKSUM) {
                indexes[URES_INDEX_POOL_CHECKSUM] = pool != nullptr ? pool->checksum : 0;
            }
        } else if (bundle.noFallback) {
            // The flag is stored in the attributes index, which format 1.0 does not have, so the
            // bundle is refused rather than written without it.
            fail("format 1.0 cannot say nofallback");
        }
        return withHeader(body, format == Format::V2_0 ? 2 : 1, format == Format::V1_2 ? 2 : 0);
    }

private:
    const Bundle &bundle;
    Format format;
    const Pool *pool;
    int32_t indexLength;
    int32_t keysStart = 0;
    int32_t keysTop = 0;
    int32_t top16 = 0;
    uint32_t maxTableLength = 0;
    std::vector<char> keyBytes;
    std::map<std::string, uint32_t> localKeyOffsets;
    std::vector<uint16_t> units16;
    std::map<std::u16string, uint32_t> strings16;
    // Keyed by node address, so the tree must stay in place between placeContainers16() and
    // writeItem().
    std::map<const Node *, uint32_t> containers16;
    std::vector<uint32_t> body;

    /* The key as a 16-bit offset, or -1 when it does not fit 16 bits. */
    int64_t key16(const std::string &key) const {
        int64_t offset = pool != nullptr
                             ? (int64_t)pool->offsets[std::lower_bound(pool->keys.begin(), pool->keys.end(), key) - pool->keys.begin()]
                             : keysStart + (int64_t)localKeyOffsets.at(key);
        return offset <= 0xffff ? offset : -1;
    }

    uint32_t key32(const std::string &key) const {
        if (pool != nullptr) {
            size_t i = std::lower_bound(pool->keys.begin(), pool->keys.end(), key) - pool->keys.begin();
            // The top bit marks an offset into the pool's keys, as opposed to a byte offset in
            // this bundle.
            return pool->offsets[i] | 0x80000000u;
        }
        return (uint32_t)keysStart + localKeyOffsets.at(key);
    }

    bool keysFit16(const Node &table) const {
        for (const Node &child : table.children) {
            if (key16(child.key) < 0) return false;
        }
        return true;
    }

    void placeStrings16(const Node &node) {
        // Equal strings share one copy, placed where the text is first met. Aliases are not placed
        // here; writeItem() stores them as 32-bit items.
        if (node.kind == Node::String && strings16.count(node.text) == 0) {
            strings16[node.text] = (uint32_t)units16.size();
            const std::u16string &s = node.text;
            size_t length = s.size();
            // A string goes without a length prefix if a reader can find its end and cannot
            // mistake its start. An embedded NUL would cut it short, and a leading trail surrogate
            // would look like a prefix.
            bool implicit = length > 0 && length < 40 && s.find(u'\0') == std::u16string::npos &&
                            !(s[0] >= 0xdc00 && s[0] <= 0xdfff);
            if (implicit) {
                // NUL-terminated: the length is counted when read
            } else if (length <= 0x3ee) {
                // The prefix is a trail surrogate holding the length: 40 units give 0xdc28, and
                // the largest length here, 0x3ee, gives 0xdfee.
                units16.push_back((uint16_t)(0xdc00 | length));
            } else if (length < ((size_t)(0xdfff - 0xdfef) << 16)) {
                // Lead values 0xdfef to 0xdffe carry the bits above the low 16. A length of 70000
                // (0x11170) becomes 0xdff0, 0x1170.
                units16.push_back((uint16_t)(0xdfef + (length >> 16)));
                units16.push_back((uint16_t)length);
            } else {
                units16.push_back(0xdfff);
                units16.push_back((uint16_t)(length >> 16));
                units16.push_back((uint16_t)length);
            }
            units16.insert(units16.end(), s.begin(), s.end());
            units16.push_back(0);
        }
        for (const Node &child : node.children) placeStrings16(child);
    }

    bool allStrings16(const Node &container) const {
        // The item count has to fit the single unit in front of the container.
        if (container.children.size() > 0xffff) return false;
        for (const Node &child : container.children) {
            if (child.kind != Node::String || strings16.at(child.text) > 0xffff) return false;
        }
        return true;
    }

    bool isTable16(const Node &node) const {
        return format == Format::V2_0 && node.kind == Node::Table && !node.table32 &&
               allStrings16(node) && keysFit16(node);
    }

    bool isArray16(const Node &node) const {
        return format == Format::V2_0 && node.kind == Node::Array && allStrings16(node);
    }

    void placeContainers16(const Node &node) {
        for (const Node &child : node.children) placeContainers16(child);
        // Empty containers take no space; writeItem() points them at offset 0, whose zero unit
        // reads as a count of 0.
        if ((!isTable16(node) && !isArray16(node)) || node.children.empty()) return;
        // The layout is the count, then for a table its key offsets, then the string offsets. Two
        // children make 5 units for a table and 3 for an array.
        containers16[&node] = (uint32_t)units16.size();
        units16.push_back((uint16_t)node.children.size());
        if (node.kind == Node::Table) {
            for (const Node &child : node.children) units16.push_back((uint16_t)key16(child.key));
        }
        for (const Node &child : node.children) units16.push_back((uint16_t)strings16.at(child.text));
    }

    uint32_t offset() const { return (uint32_t)body.size(); }

    Resource writeString32(int32_t type, const std::u16string &s) {
        if (s.empty()) return URES_MAKE_EMPTY_RESOURCE(type);
        uint32_t at = offset();
        body.push_back((uint32_t)s.size());
        std::vector<uint16_t> units(s.begin(), s.end());
        units.push_back(0);
        // The units must fill whole words. "ab" with its NUL is 3 units and gets a second NUL,
        // while "abc" already makes 4.
        if (units.size() % 2 != 0) units.push_back(0);
        size_t start = body.size();
        body.resize(start + units.size() / 2);
        memcpy(body.data() + start, units.data(), units.size() * 2);
        return URES_MAKE_RESOURCE(type, at);
    }

    Resource writeItem(const Node &node) {
        switch (node.kind) {
        case Node::String:
            if (format == Format::V2_0) return URES_MAKE_RESOURCE(URES_STRING_V2, strings16.at(node.text));
            return writeString32(URES_STRING, node.text);
        case Node::Alias:
            return writeString32(URES_ALIAS, node.text);
        case Node::Int:
            // The value sits in the resource word itself, in 28 bits. -1 is stored as 0x0fffffff,
            // and higher bits are dropped without a check.
            return URES_MAKE_RESOURCE(URES_INT, (uint32_t)node.value & 0x0fffffff);
        case Node::IntVector: {
            if (node.ints.empty()) return URES_MAKE_EMPTY_RESOURCE(URES_INT_VECTOR);
            uint32_t at = offset();
            body.push_back((uint32_t)node.ints.size());
            for (int32_t v : node.ints) body.push_back((uint32_t)v);
            return URES_MAKE_RESOURCE(URES_INT_VECTOR, at);
        }
        case Node::Binary: {
            if (node.bytes.empty()) return URES_MAKE_EMPTY_RESOURCE(URES_BINARY);
            while ((body.size() + 1) % 4 != 0) body.push_back(0);  // bytes on a 16-byte boundary
            // Taken after the padding, so it names the length word. With body at 9 words, two are
            // added, the length goes to word 11 and the bytes start at word 12, byte 48.
            uint32_t at = offset();
            body.push_back((uint32_t)node.bytes.size());
            size_t start = body.size();
            body.resize(start + (node.bytes.size() + 3) / 4);
            memcpy(body.data() + start, node.bytes.data(), node.bytes.size());
            return URES_MAKE_RESOURCE(URES_BINARY, at);
        }
        case Node::Array: {
            if (isArray16(node)) {
                // The test gives the same answer as in placeContainers16(), because keys and
                // strings no longer change, so at() finds each non-empty array.
                return URES_MAKE_RESOURCE(URES_ARRAY16, node.children.empty() ? 0 : containers16.at(&node));
            }
            std::vector<Resource> items;
            // Children append their own data to body, so the array's offset can be taken only
            // after all of them are written.
            for (const Node &child : node.children) items.push_back(writeItem(child));
            if (items.empty()) return URES_MAKE_EMPTY_RESOURCE(URES_ARRAY);
            uint32_t at = offset();
            body.push_back((uint32_t)items.size());
            body.insert(body.end(), items.begin(), items.end());
            return URES_MAKE_RESOURCE(URES_ARRAY, at);
        }
        case Node::Table:
            break;
        }
        // Counted before the 16-bit return so that tables of all forms enter the maximum.
        if (node.children.size() > maxTableLength) maxTableLength = (uint32_t)node.children.size();
        if (isTable16(node)) {
            return URES_MAKE_RESOURCE(URES_TABLE16, node.children.empty() ? 0 : containers16.at(&node));
        }
        std::vector<Resource> items;
        for (const Node &child : node.children) items.push_back(writeItem(child));
        // One key offset above 0xffff is enough to make the whole table use 32-bit keys.
        bool wide = node.table32 || node.children.size() > 0xffff || !keysFit16(node);
        if (items.empty()) return URES_MAKE_EMPTY_RESOURCE(wide ? URES_TABLE32 : URES_TABLE);
        uint32_t at = offset();
        if (wide) {
            body.push_back((uint32_t)items.size());
            for (const Node &child : node.children) body.push_back(key32(child.key));
        } else {
            std::vector<uint16_t> head;
            head.push_back((uint16_t)items.size());
            for (const Node &child : node.children) head.push_back((uint16_t)key16(child.key));
            // Count and keys are 16-bit but the items are words. Two children give 3 units, padded
            // to 4, so the items start 2 words after the count.
            if (head.size() % 2 != 0) head.push_back(0);
            size_t start = body.size();
            body.resize(start + head.size() / 2);
            memcpy(body.data() + start, head.data(), head.size() * 2);
        }
        body.insert(body.end(), items.begin(), items.end());
        return URES_MAKE_RESOURCE(wide ? URES_TABLE32 : URES_TABLE, at);
    }
};

}  // namespace

Pool makePool(const std::vector<Bundle> &bundles) {
    std::set<std::string> keys;
    for (const Bundle &b : bundles) collectKeys(b.root, keys);
    Pool pool;
    std::map<std::string, uint32_t> offsets;
    packKeys(keys, pool.keyBytes, offsets);
    for (const std::string &key : keys) {
        pool.keys.push_back(key);
        pool.offsets.push_back(offsets[key]);
    }
    uint32_t hash = 2166136261u;  // FNV-1a over the key strings
    // The cast matters where char is signed: a byte from 0x80 up would otherwise be sign-extended
    // and change the upper hash bits.
    for (char c : pool.keyBytes) hash = (hash ^ (uint8_t)c) * 16777619u;
    pool.checksum = hash;
    return pool;
}

std::vector<uint8_t> writeBundle(const Bundle &bundle, Format format, const Pool *pool) {
    return Writer(bundle, format, pool).write();
}

std::vector<uint8_t> writePoolBundle(const Pool &pool) {
    const int32_t indexLength = 8;
    int32_t keysTop = 1 + indexLength + (int32_t)pool.keyBytes.size() / 4;
    std::vector<uint32_t> body((size_t)keysTop, 0);
    // The root is an empty table, as the item carries nothing but keys. The indexes not set below
    // stay 0 from the fill.
    body[0] = URES_MAKE_EMPTY_RESOURCE(URES_TABLE);
    uint32_t *indexes = body.data() + 1;
    indexes[URES_INDEX_LENGTH] = indexLength;
    indexes[URES_INDEX_KEYS_TOP] = (uint32_t)keysTop;
    // No 16-bit units or items follow the keys, so the section ends all coincide with the end of
    // the keys.
    indexes[URES_INDEX_RESOURCES_TOP] = (uint32_t)keysTop;
    indexes[URES_INDEX_BUNDLE_TOP] = (uint32_t)keysTop;
    indexes[URES_INDEX_ATTRIBUTES] = URES_ATT_IS_POOL_BUNDLE;
    indexes[URES_INDEX_16BIT_TOP] = (uint32_t)keysTop;
    indexes[URES_INDEX_POOL_CHECKSUM] = pool.checksum;
    if (!pool.keyBytes.empty()) {
        memcpy(body.data() + 1 + indexLength, pool.keyBytes.data(), pool.keyBytes.size());
    }
    return withHeader(body, 2, 0);
}

}  // namespace genrb
