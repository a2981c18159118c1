// Loads arbitrary bytes as a StringPrep profile and, when they are accepted,
// prepares a few strings with it and swaps it. The built profiles are the seeds.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "data/udataswp.h"
#include "fuzz_check.h"
#include "fuzz_data_files.h"
#include "idna/sprpimpl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > (1 << 20)) return 0;
    // Seeds are whole items: skip the header when there is one, as the loader does.
    ItemBody body(data, size);

    UStringPrepProfile profile;
    memset(&profile, 0, sizeof(profile));
    UErrorCode status = U_ZERO_ERROR;
    static const uint8_t kVersion[4] = {3, 2, 0, 0};
    usprep_initProfile(&profile, body.aligned.data(), body.length, kVersion, &status);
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
    if (body.headerSize > 0) checkSwapStaysInItem(usprep_swap, data, size);
    return 0;
}
