// Loads arbitrary bytes as a normalization data item, from memory, from a
// file of the data directory and from package files, and, when they are
// accepted, normalizes a few strings with every mode.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "fuzz_data_files.h"
#include "normalization/norm2allmodes.h"

U_NAMESPACE_USE

namespace {

// Normalizes with every mode; `thorough` also reads the properties of many
// code points and builds the canonical closure data.
void use(Norm2AllModes *modes, bool thorough) {
    UErrorCode status = U_ZERO_ERROR;
    static const UChar kTexts[][8] = {
        {0x41, 0x301, 0x323, 0}, {0x1100, 0x1161, 0x11a8, 0}, {0xc5, 0x301, 0xd800, 0xdc00, 0},
        {0xac00, 0x11a8, 0x300, 0}, {0xfb01, 0x2126, 0x212b, 0x344, 0}};
    for (int32_t mode = 0; mode < 4; ++mode) {
        const Normalizer2 *n2 = modes->getMode(mode);
        for (const UChar *text : kTexts) {
            UnicodeString s(text), result;
            status = U_ZERO_ERROR;
            n2->normalize(s, result, status);
            n2->isNormalized(s, status);
            n2->quickCheck(s, status);
            UnicodeString first(s);
            n2->normalizeSecondAndAppend(first, s, status);
        }
        for (UChar32 c = 0; thorough && c < 0x3000; c += 7) {
            UnicodeString d;
            n2->getDecomposition(c, d);
            n2->hasBoundaryBefore(c);
            n2->hasBoundaryAfter(c);
            n2->isInert(c);
        }
    }
    status = U_ZERO_ERROR;
    UnicodeSet set;
    if (thorough && modes->impl.ensureCanonIterData(status)) modes->impl.getCanonStartSet(0x41, set);
    delete modes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0 || size > (1 << 20)) return 0;
    // Items are read from aligned memory.
    std::vector<uint64_t> aligned((size + 7) / 8);
    memcpy(aligned.data(), data, size);
    UErrorCode status = U_ZERO_ERROR;
    Norm2AllModes *modes = Norm2AllModes::createInstance(aligned.data(), (int32_t)size, status);
    if (modes != nullptr) use(modes, true);

    // The same bytes as an individual file of the data directory, and as a
    // middle and the last entry of a package file, bounded only by the file.
    FuzzDataDirectory &dir = FuzzDataDirectory::get();
    dir.reset();
    dir.writeItem("fuzz.nrm", data, size);
    status = U_ZERO_ERROR;
    modes = Norm2AllModes::createInstance(nullptr, "fuzz", status);
    if (modes != nullptr) use(modes, false);
    std::vector<uint8_t> item(data, data + size);
    std::string package = dir.writePackage("fuzz", buildPackage({{"fuzz/a.nrm", item}, {"fuzz/b.nrm", item}}));
    for (const char *name : {"a", "b"}) {
        status = U_ZERO_ERROR;
        modes = Norm2AllModes::createInstance(package.c_str(), name, status);
        if (modes != nullptr) use(modes, false);
    }
    u_cleanup();
    return 0;
}
