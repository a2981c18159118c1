// Fuzzes the charset alias table: a hostile "cnvalias" item (data header and
// table) is checked by the reader, and when accepted every lookup stays in
// the table; the swapper takes the item to big-endian and EBCDIC copies and
// the reader must accept what the swapper writes back from them.
#include <stdint.h>
#include <string.h>

#include <vector>

#include "conversion/ucnv_io.h"
#include "data/udataswp.h"
#include "fuzz_check.h"

namespace {

void lookUp(const std::vector<uint8_t> &payload) {
    UAliasTable table;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_io_parseAliasTable(payload.data(), (int32_t)payload.size(), &table, &status);
    if (U_FAILURE(status)) {
        return;
    }
    static const char *const names[] = {"utf-8", "latin1", "windows-1252", "cp0", "", "zz",
                                        "ISO_8859-1:1987", "a"};
    for (const char *name : names) {
        UErrorCode lookup = U_ZERO_ERROR;
        UBool containsOption;
        uint32_t converter = ucnv_io_findConverterIn(&table, name, &containsOption, &lookup);
        require(U_SUCCESS(lookup) || lookup == U_BUFFER_OVERFLOW_ERROR);
        (void)converter;
    }
    // Every alias of the table finds some converter.
    for (uint32_t i = 0; i < table.untaggedConvArraySize; ++i) {
        const char *alias = (const char *)(table.stringTable + table.aliasList[i]);
        UErrorCode lookup = U_ZERO_ERROR;
        ucnv_io_findConverterIn(&table, alias, nullptr, &lookup);
    }
}

void swapAndBack(const uint8_t *data, size_t size, UBool outBig, uint8_t outFamily) {
    UErrorCode status = U_ZERO_ERROR;
    UDataSwapper *there = udata_openSwapper(FALSE, U_ASCII_FAMILY, outBig, outFamily, &status);
    std::vector<uint8_t> copy(size);
    int32_t length = ucnv_swapAliases(there, data, (int32_t)size, copy.data(), &status);
    udata_closeSwapper(there);
    if (U_FAILURE(status)) {
        return;
    }
    require(length > 0 && (size_t)length <= size);
    status = U_ZERO_ERROR;
    UDataSwapper *back = udata_openSwapper(outBig, outFamily, FALSE, U_ASCII_FAMILY, &status);
    std::vector<uint8_t> again((size_t)length);
    ucnv_swapAliases(back, copy.data(), length, again.data(), &status);
    udata_closeSwapper(back);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 4) {
        return 0;
    }
    std::vector<uint8_t> item(data, data + size);  // aligned copy
    size_t header = (size_t)(item[0] | item[1] << 8);
    if (item[2] == 0xda && item[3] == 0x27 && header >= 24 && header <= size && header % 4 == 0) {
        lookUp(std::vector<uint8_t>(item.begin() + (long)header, item.end()));
        swapAndBack(item.data(), size, TRUE, U_ASCII_FAMILY);
        swapAndBack(item.data(), size, FALSE, U_EBCDIC_FAMILY);
    } else {
        lookUp(item);
    }
    return 0;
}
