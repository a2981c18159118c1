// Loads arbitrary bytes as a StringPrep profile and, when they are accepted,
// prepares a few strings with it and swaps it. The built profiles are the seeds.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "data/udataswp.h"
#include "fuzz_check.h"
#include "idna/sprpimpl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > (1 << 20)) return 0;
    // Seeds are whole items: skip the header when there is one, as the loader does.
    size_t headerSize = 0;
    if (size >= 4 && data[2] == 0xda && data[3] == 0x27) headerSize = (size_t)(data[0] | (data[1] << 8));
    if (headerSize > size) headerSize = 0;
    std::vector<uint32_t> aligned((size - headerSize + 3) / 4 + 1);
    if (size > headerSize) memcpy(aligned.data(), data + headerSize, size - headerSize);

    UStringPrepProfile profile;
    memset(&profile, 0, sizeof(profile));
    UErrorCode status = U_ZERO_ERROR;
    static const uint8_t kVersion[4] = {3, 2, 0, 0};
    usprep_initProfile(&profile, aligned.data(), (int32_t)(size - headerSize), kVersion, &status);
    if (U_SUCCESS(status)) {
        static const UChar kTexts[][12] = {{0x41, 0xdf, 0x130, 0xad, 0}, {0x5d0, 0x5d1, 0x31, 0},
                                           {0xd835, 0xdc00, 0xfb01, 0x3000, 0}, {0xd800, 0x221, 0xe000, 0},
                                           {0xd87e, 0xdc00, 0}};
        for (const UChar *text : kTexts) {
            for (int32_t options : {USPREP_DEFAULT, USPREP_ALLOW_UNASSIGNED}) {
                UChar dest[64];
                UErrorCode prep = U_ZERO_ERROR;
                int32_t n = usprep_prepare(&profile, text, -1, dest, 64, options, nullptr, &prep);
                require(U_FAILURE(prep) || n >= 0);
            }
        }
    }
    // The swapper reads the same bytes with a header of its own making.
    if (headerSize > 0) {
        status = U_ZERO_ERROR;
        UDataSwapper *ds = udata_openSwapper(FALSE, U_ASCII_FAMILY, TRUE, U_ASCII_FAMILY, &status);
        std::vector<uint32_t> whole((size + 3) / 4 + 1), out(whole.size());
        memcpy(whole.data(), data, size);
        int32_t n = usprep_swap(ds, whole.data(), (int32_t)size, out.data(), &status);
        require(U_FAILURE(status) || n <= (int32_t)size);
        udata_closeSwapper(ds);
    }
    return 0;
}
