// Reads arbitrary bytes as a ".res" bundle: every item reachable from the
// root through the typed getters, the key and index lookups and the path
// walk, then swaps the bundle to big-endian and to EBCDIC. The built bundles
// are the seeds.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "data/udatamem.h"
#include "data/udataswp.h"
#include "fuzz_check.h"
#include "resources/uresimp.h"

namespace {

/* Items visited per input: damaged containers may point back at themselves. */
int gBudget = 0;

void walk(const ResourceData *d, Resource r, int depth) {
    if (--gBudget < 0) return;
    int32_t len = -1;
    const UChar *s = res_getString(d, r, &len);
    require(s != nullptr ? len >= 0 : len == 0);
    if (s != nullptr) require(s[len] == 0);
    res_getAlias(d, r, &len);
    res_getBinary(d, r, &len);
    res_getIntVector(d, r, &len);
    int32_t count = res_countArrayItems(d, r);
    require(count >= 0);
    if (depth > 16 || !URES_IS_CONTAINER(RES_GET_TYPE(r))) return;
    for (int32_t i = 0; i < count && i < 256; ++i) {
        const char *key = nullptr;
        Resource item = URES_IS_TABLE(RES_GET_TYPE(r)) ? res_getTableItemByIndex(d, r, i, &key)
                                                       : res_getArrayItem(d, r, i);
        if (key != nullptr) {
            int32_t index = -1;
            const char *k = key;
            res_getTableItemByKey(d, r, &index, &k);
            char path[64];
            size_t n = strnlen(key, sizeof(path) - 3);
            memcpy(path, key, n);
            memcpy(path + n, "/0", 3);
            char *p = path;
            const char *lastKey = nullptr;
            res_findResource(d, r, &p, &lastKey);
        }
        walk(d, item, depth + 1);
    }
}

void swap(const std::vector<uint8_t> &item, UBool bigEndian, uint8_t family) {
    UErrorCode status = U_ZERO_ERROR;
    UDataSwapper *ds = udata_openSwapper(FALSE, U_ASCII_FAMILY, bigEndian, family, &status);
    std::vector<uint8_t> out(item.size());
    ures_swap(ds, item.data(), (int32_t)item.size(), out.data(), &status);
    udata_closeSwapper(ds);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > (1 << 20)) return 0;
    // A whole item keeps its header; bare bytes get the header of a format 2 bundle.
    UDataInfo info = {sizeof(UDataInfo), 0, 0, U_ASCII_FAMILY, 2, 0, {0x52, 0x65, 0x73, 0x42}, {2, 0, 0, 0}, {0, 0, 0, 0}};
    size_t headerSize = 0;
    if (size >= 32 && data[2] == 0xda && data[3] == 0x27) {
        headerSize = (size_t)(data[0] | (data[1] << 8));
        if (headerSize < 32 || headerSize > size) return 0;
        memcpy(&info, data + 4, sizeof(UDataInfo));
        info.size = sizeof(UDataInfo);
    }
    size_t bodySize = size - headerSize;
    std::vector<uint32_t> body(bodySize / 4 + 1);
    if (bodySize > 0) memcpy(body.data(), data + headerSize, bodySize);

    ResourceData d;
    UErrorCode status = U_ZERO_ERROR;
    res_read(&d, &info, body.data(), (int32_t)bodySize, &status);
    gBudget = 20000;
    if (U_SUCCESS(status)) walk(&d, d.rootRes, 0);
    res_unload(&d);

    // The swapper reads the same body behind a little-endian ASCII header.
    DataHeader header;
    memset(&header, 0, sizeof(header));
    header.dataHeader.headerSize = 32;
    header.dataHeader.magic1 = 0xda;
    header.dataHeader.magic2 = 0x27;
    header.info = info;
    header.info.isBigEndian = 0;
    header.info.charsetFamily = U_ASCII_FAMILY;
    std::vector<uint8_t> item(32 + bodySize);
    memcpy(item.data(), &header, sizeof(header));
    if (bodySize > 0) memcpy(item.data() + 32, data + headerSize, bodySize);
    swap(item, TRUE, U_ASCII_FAMILY);
    swap(item, FALSE, U_EBCDIC_FAMILY);
    return 0;
}
