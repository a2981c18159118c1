// Reads a written bundle back with the library and compares it with its source.
#include <string.h>

#include <stdexcept>

#include "bundle.h"
#include "data/udatamem.h"
#include "data/udataswp.h"
#include "resources/uresdata.h"
#include "resources/uresimp.h"

namespace genrb {

namespace {

// Ends the comparison at the first difference. The location is a path such as "name/key/0", built
// up as compare descends.
[[noreturn]] void mismatch(const std::string &where, const std::string &what) {
    throw std::runtime_error("read back: " + where + ": " + what);
}

// Walks the stored item and the source node together, choosing the library accessor by the
// source's kind, so a wrong stored type shows up as a failed read or a type mismatch. Whether a
// table was written in its 32-bit form is not compared.
void compare(const ResourceData *data, Resource res, const Node &node, const std::string &where) {
    int32_t length = 0;
    switch (node.kind) {
    case Node::String:
    case Node::Alias: {
        const UChar *s = node.kind == Node::String ? res_getString(data, res, &length)
                                                   : res_getAlias(data, res, &length);
        if (s == nullptr || std::u16string((const char16_t *)s, (size_t)length) != node.text) {
            mismatch(where, "string differs");
        }
        return;
    }
    case Node::Int:
        // The type is tested first, because the value bits mean an integer only for that type.
        if (RES_GET_TYPE(res) != URES_INT || RES_GET_INT(res) != node.value) mismatch(where, "int differs");
        return;
    case Node::IntVector: {
        const int32_t *v = res_getIntVector(data, res, &length);
        // The length counts integers, hence the factor 4. An empty vector must still give a
        // non-null pointer, but memcmp is skipped since data() of an empty vector may be null.
        if (v == nullptr || (size_t)length != node.ints.size() ||
            (length > 0 && memcmp(v, node.ints.data(), (size_t)length * 4) != 0)) {
            mismatch(where, "int vector differs");
        }
        return;
    }
    case Node::Binary: {
        const uint8_t *b = res_getBinary(data, res, &length);
        if (b == nullptr || (size_t)length != node.bytes.size() ||
            (length > 0 && memcmp(b, node.bytes.data(), (size_t)length) != 0)) {
            mismatch(where, "binary differs");
        }
        return;
    }
    case Node::Array:
        // The public type hides which storage variant the writer picked. The count is checked
        // before the loop, so the indexes below stay within both sides.
        if (res_getPublicType(res) != URES_ARRAY || res_countArrayItems(data, res) != (int32_t)node.children.size()) {
            mismatch(where, "array differs");
        }
        for (size_t i = 0; i < node.children.size(); ++i) {
            compare(data, res_getArrayItem(data, res, (int32_t)i), node.children[i],
                    where + "/" + std::to_string(i));
        }
        return;
    case Node::Table:
        if (res_getPublicType(res) != URES_TABLE || res_countArrayItems(data, res) != (int32_t)node.children.size()) {
            mismatch(where, "table differs");
        }
        for (size_t i = 0; i < node.children.size(); ++i) {
            const Node &child = node.children[i];
            const char *key = nullptr;
            // Access by index checks that the stored order equals the sorted order of the source.
            Resource item = res_getTableItemByIndex(data, res, (int32_t)i, &key);
            if (key == nullptr || child.key != key) mismatch(where, "key order differs at " + child.key);
            const char *lookup = child.key.c_str();
            int32_t index = -1;
            // Access by key must reach the same item at the same index, which tests the library's
            // search as well as the data. The call takes the key pointer by address, so it gets a
            // variable of its own.
            if (res_getTableItemByKey(data, res, &index, &lookup) != item || index != (int32_t)i) {
                mismatch(where, "key lookup fails for " + child.key);
            }
            compare(data, item, child, where + "/" + child.key);
        }
        return;
    }
}

// Only casts, so the header is valid as long as the vector is alive and unchanged.
const DataHeader *header(const std::vector<uint8_t> &item) {
    return (const DataHeader *)item.data();
}

void load(ResourceData &data, const std::vector<uint8_t> &item) {
    const DataHeader *h = header(item);
    UErrorCode status = U_ZERO_ERROR;
    int32_t headerSize = h->dataHeader.headerSize;
    // The body starts after the header and its length is what remains: 1000 bytes with a 32-byte
    // header leave 968.
    res_read(&data, &h->info, item.data() + headerSize, (int32_t)item.size() - headerSize, &status);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("read back: ") + u_errorName(status));
}

std::vector<uint8_t> swapped(const std::vector<uint8_t> &in, UBool bigEndian, uint8_t charset) {
    UErrorCode status = U_ZERO_ERROR;
    UDataSwapper *ds = udata_openSwapperForInputData(in.data(), (int32_t)in.size(), bigEndian, charset, &status);
    std::vector<uint8_t> out(in.size());
    // The swap runs only if the swapper could be opened. The output has the size of the input, and
    // a different result length counts as failure.
    int32_t length = U_SUCCESS(status) ? ures_swap(ds, in.data(), (int32_t)in.size(), out.data(), &status) : 0;
    udata_closeSwapper(ds);
    if (U_FAILURE(status) || length != (int32_t)in.size()) {
        throw std::runtime_error(std::string("swap: ") + u_errorName(status));
    }
    return out;
}

}  // namespace

void verifyBundle(const Bundle &bundle, const std::vector<uint8_t> &item,
                  const std::vector<uint8_t> *poolItem) {
    ResourceData data, pool;
    load(data, item);
    if (poolItem != nullptr) {
        load(pool, *poolItem);
        UErrorCode status = U_ZERO_ERROR;
        // Must come before compare, because a bundle written with a pool takes its keys from
        // there.
        res_bindPool(&data, &pool, &status);
        if (U_FAILURE(status)) throw std::runtime_error("read back: the pool does not fit");
    }
    if (data.noFallback != (UBool)bundle.noFallback) mismatch(bundle.name, "no-fallback flag differs");
    compare(&data, data.rootRes, bundle.root, bundle.name);
    if (header(item)->info.formatVersion[0] == 1 && header(item)->info.formatVersion[1] == 0) {
        return;  // the swapper handles bundles with indexes only
    }
    // The inner call makes the big-endian form and the outer one returns to little-endian ASCII,
    // so the item has to start out in that form for the bytes to match.
    if (swapped(swapped(item, TRUE, U_ASCII_FAMILY), FALSE, U_ASCII_FAMILY) != item) {
        mismatch(bundle.name, "little-endian to big-endian and back changes the bytes");
    }
    // Byte order stays little-endian in both steps, so this pass tests the character conversion
    // alone.
    if (swapped(swapped(item, FALSE, U_EBCDIC_FAMILY), FALSE, U_ASCII_FAMILY) != item) {
        mismatch(bundle.name, "ASCII to EBCDIC and back changes the bytes");
    }
}

}  // namespace genrb
