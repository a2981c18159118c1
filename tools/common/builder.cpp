// The command line and the read-back check shared by the data builders.

#include "builder.h"

#include <string.h>

#include "vok/utypes.h"

namespace voktools {

// Splits a builder's arguments into one output path and a list of sources, and proves a swap
// function reversible by converting an item to big-endian and back. An -o takes the argument after
// it and a repeated one replaces the earlier path, while an -o in last place counts as a source.
bool parseOutputAndSources(int argc, char **argv, std::string &output, std::vector<std::string> &sources) {
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "-o") == 0 && i + 1 < argc) output = argv[++i];
        else sources.push_back(argv[i]);
    }
    return !output.empty() && !sources.empty();
}

int32_t swapRoundTrip(UDataSwapFn *swap, const std::vector<uint8_t> &item, std::string &error) {
    UErrorCode status = U_ZERO_ERROR;
    // Word vectors give the swapper aligned buffers; a 10-byte item takes 3 words.
    std::vector<uint32_t> in((item.size() + 3) / 4), big(in.size()), back(in.size());
    memcpy(in.data(), item.data(), item.size());
    const int32_t length = (int32_t)item.size();
    UDataSwapper *toBig = udata_openSwapper(FALSE, U_ASCII_FAMILY, TRUE, U_ASCII_FAMILY, &status);
    UDataSwapper *toLittle = udata_openSwapper(TRUE, U_ASCII_FAMILY, FALSE, U_ASCII_FAMILY, &status);
    const int32_t n1 = swap(toBig, in.data(), length, big.data(), &status);
    const int32_t n2 = swap(toLittle, big.data(), length, back.data(), &status);
    udata_closeSwapper(toBig);
    udata_closeSwapper(toLittle);
    // The range tests on n1 come before memcmp(), which reads n1 bytes from both buffers.
    if (U_FAILURE(status) || n1 < 0 || n1 > length || n1 != n2 || memcmp(in.data(), back.data(), (size_t)n1) != 0) {
        error = std::string("swapping round trip: ") + u_errorName(status);
        return -1;
    }
    return n1;
}

}  // namespace voktools
