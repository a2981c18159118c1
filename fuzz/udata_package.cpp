// Package loading and lookup over hostile bytes: the package check, every
// table-of-contents lookup, the entry headers, and the swappers' header
// checks, in memory and as a package file opened by path. The first input
// byte chooses how the rest is used: even, as a package image; odd, as
// (position, value) pairs patched into a valid package.
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "data/udatamem.h"
#include "data/udataswp.h"
#include "fuzz_data_files.h"
#include "vok/udata.h"

namespace {

// A valid "CmnD" package with three small entries.
std::vector<uint8_t> templatePackage() {
    std::vector<PackageEntry> entries = {{"pkg/a.tst", {}}, {"pkg/b.tst", {}}, {"pkg/tree/c.tst", {}}};
    const std::vector<uint8_t> header = buildPackage({});
    for (size_t i = 0; i < entries.size(); ++i) {
        std::vector<uint8_t> &item = entries[i].item;
        item.assign(header.begin(), header.begin() + 32);
        memcpy(&item[12], "TstD", 4);
        item.push_back((uint8_t)('x' + i));
        item.push_back(0);
    }
    return buildPackage(entries);
}

void lookUp(const UDataMemory &package, const char *name) {
    int32_t length = -1, size = -1;
    const DataHeader *header = package.vFuncs->Lookup(&package, name, &length, &size);
    if (header != nullptr && udata_isValidHeader(header, size)) {
        // Touch what a reader touches: the info block and the payload's first and last bytes.
        volatile uint8_t sink = header->info.dataFormat[3];
        int32_t headerSize = udata_getHeaderSize(header);
        if (size > headerSize) {
            sink = ((const uint8_t *)header)[headerSize];
            sink = ((const uint8_t *)header)[size - 1];
        }
        (void)sink;
    }
}

void loadPackage(const std::vector<uint8_t> &bytes) {
    UDataMemory package;
    UDataMemory_init(&package);
    UDataMemory_setSizedData(&package, bytes.data(), (int32_t)bytes.size());
    UErrorCode status = U_ZERO_ERROR;
    udata_checkCommonData(&package, &status);
    if (U_FAILURE(status)) {
        return;
    }
    uint32_t count = package.vFuncs->NumEntries(&package);
    const uint8_t *toc = (const uint8_t *)package.toc;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t nameOffset;
        memcpy(&nameOffset, toc + 4 + 8 * i, 4);
        lookUp(package, (const char *)toc + nameOffset);
    }
    for (const char *name : {"pkg/a.tst", "pkg/tree/c.tst", "pkg/zzz", "", "pkg/"}) {
        lookUp(package, name);
    }
}

// The same package as a file opened by path: every entry's payload is read
// up to the readable length its record gives.
void openFromFile(const std::vector<uint8_t> &bytes) {
    FuzzDataDirectory &dir = FuzzDataDirectory::get();
    dir.reset();
    std::string path = dir.writePackage("pkg", bytes);
    for (const char *name : {"a", "b", "tree/c"}) {
        UErrorCode status = U_ZERO_ERROR;
        UDataMemory *item = udata_open(path.c_str(), "tst", name, &status);
        if (item == nullptr) continue;
        const uint8_t *payload = (const uint8_t *)udata_getMemory(item);
        int32_t length = udata_getReadableLength(item);
        volatile uint8_t sink = 0;
        for (int32_t i = 0; i < length; ++i) sink = sink + payload[i];
        (void)sink;
        udata_close(item);
    }
    u_cleanup();  // unmaps the package
}

void swapHeader(const std::vector<uint8_t> &bytes) {
    UErrorCode status = U_ZERO_ERROR;
    UDataSwapper *ds = udata_openSwapperForInputData(bytes.data(), (int32_t)bytes.size(), TRUE,
                                                     U_EBCDIC_FAMILY, &status);
    if (ds != nullptr) {
        std::vector<uint8_t> out(bytes.size());
        udata_swapDataHeader(ds, bytes.data(), (int32_t)bytes.size(), out.data(), &status);
        status = U_ZERO_ERROR;
        utrie_swap(ds, bytes.data(), (int32_t)bytes.size(), out.data(), &status);
        udata_closeSwapper(ds);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0 || size > (1 << 20)) {
        return 0;
    }
    std::vector<uint8_t> bytes;
    if ((data[0] & 1) == 0) {
        bytes.assign(data + 1, data + size);
    } else {
        bytes = templatePackage();
        for (size_t i = 1; i + 1 < size; i += 2) {
            bytes[data[i] % bytes.size()] = data[i + 1];
        }
    }
    loadPackage(bytes);
    openFromFile(bytes);
    swapHeader(bytes);
    return 0;
}
