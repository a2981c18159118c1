// Loads arbitrary bytes as a names item, from memory and as the file of the
// data directory, and, when they are accepted, reads names, looks names up
// and enumerates; also swaps the bytes to big-endian.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "data/udataswp.h"
#include "fuzz_data_files.h"
#include "properties/unames.h"
#include "properties/unames_data.h"

U_NAMESPACE_USE

namespace {

UBool U_CALLCONV countNames(void *context, UChar32, UCharNameSelector, const char *, int32_t) {
    return ++*static_cast<int32_t *>(context) < 2000;
}

// The bytes as the names item of the data directory, which the public
// functions load bounded only by the size of the file.
void loadFromFile(const uint8_t *data, size_t size) {
    FuzzDataDirectory &dir = FuzzDataDirectory::get();
    dir.reset();
    dir.writeItem("unames.vok", data, size);
    char buffer[UNAMES_NAME_BUFFER_SIZE];
    UErrorCode status = U_ZERO_ERROR;
    u_charName(0x41, U_NAME_EXTENDED, buffer, sizeof(buffer), &status);
    u_charFromName(U_NAME_MODERN, "LATIN CAPITAL LETTER A", &status);
    int32_t count = 0;
    status = U_ZERO_ERROR;
    u_enumCharNames(0, 0x110000, countNames, &count, U_NAME_EXTENDED, &status);
    u_cleanup();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > (1 << 20)) return 0;
    // Items are read from aligned memory.
    std::vector<uint64_t> aligned((size + 7) / 8 + 1);
    memcpy(aligned.data(), data, size);
    std::vector<uint64_t> swapped(aligned.size());
    UErrorCode status = U_ZERO_ERROR;
    UDataSwapper *ds = udata_openSwapper(false, U_ASCII_FAMILY, true, U_ASCII_FAMILY, &status);
    uchar_swapNames(ds, aligned.data(), (int32_t)size, swapped.data(), &status);
    udata_closeSwapper(ds);

    loadFromFile(data, size);

    CharNames names;
    status = U_ZERO_ERROR;
    names.initFromItem(aligned.data(), (int32_t)size, status);
    if (U_FAILURE(status)) return 0;
    char buffer[UNAMES_NAME_BUFFER_SIZE];
    static const UChar32 kCodePoints[] = {0, 0x20, 0x41, 0x1A2, 0x3400, 0x340F, 0xAC00, 0xAC0B, 0xD800, 0xFFFF, 0x10300, 0x10FFFF};
    for (UChar32 c : kCodePoints) {
        for (int32_t choice = 0; choice <= UNAMES_ISO_COMMENT; ++choice) names.getName(c, choice, buffer, sizeof(buffer));
    }
    static const char *const kNames[] = {"SPACE", "LATIN CAPITAL LETTER A", "NULL", "HANGUL SYLLABLE GGAEG",
                                         "CJK UNIFIED IDEOGRAPH-340F", "<control-0000>", "LATIN CAPITAL LETTER GHA"};
    for (const char *name : kNames) {
        for (int32_t choice = 0; choice <= U_NAME_ALIAS; ++choice) {
            status = U_ZERO_ERROR;
            names.findCodePoint(choice, name, status);
        }
    }
    for (int32_t choice = 0; choice <= U_NAME_ALIAS; ++choice) {
        int32_t count = 0;
        names.enumNames(0, 0x110000, countNames, &count, choice);
    }
    names.getMaxNameLength();
    return 0;
}
