// Fuzzes opening a converter selector from an image: the image as given (in
// this platform's byte order or swapped on the way), selections over UTF-16
// and UTF-8 texts, writing the selector again and opening what was written,
// and the swapper in both directions.
#include <stdint.h>
#include <string.h>

#include <memory>
#include <vector>

#include "data/udataswp.h"
#include "fuzz_check.h"
#include "vok/ucnvsel.h"
#include "vok/uenum.h"

namespace {

void selectAndCount(const UConverterSelector *sel) {
    static const UChar text16[] = {0x41, 0xe9, 0x20ac, 0xd800, 0xdc00, 0xdbff, 0x4e00, 0xdc00, 0xffff};
    static const char text8[] = "A\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xed\xa0\x80\xc0\x80\xf4\x90\x80\xc3";
    for (int32_t length = 0; length <= 9; ++length) {
        UErrorCode status = U_ZERO_ERROR;
        UEnumeration *en = ucnvsel_selectForString(sel, text16 + 9 - length, length, &status);
        require(U_SUCCESS(status));
        int32_t count = uenum_count(en, &status), seen = 0;
        while (uenum_next(en, nullptr, &status) != nullptr) ++seen;
        require(count == seen);
        uenum_close(en);
    }
    UErrorCode status = U_ZERO_ERROR;
    UEnumeration *en = ucnvsel_selectForUTF8(sel, text8, (int32_t)sizeof(text8) - 1, &status);
    require(U_SUCCESS(status));
    while (uenum_next(en, nullptr, &status) != nullptr) {
    }
    uenum_close(en);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 0x80000) return 0;
    // An exact-size heap copy (malloc alignment), so that a read past the
    // image is caught.
    std::unique_ptr<uint8_t[]> image(new uint8_t[size > 0 ? size : 1]);
    if (size > 0) memcpy(image.get(), data, size);
    UErrorCode status = U_ZERO_ERROR;
    UConverterSelector *sel = ucnvsel_openFromSerialized(image.get(), (int32_t)size, &status);
    if (U_SUCCESS(status)) {
        selectAndCount(sel);
        status = U_ZERO_ERROR;
        int32_t length = ucnvsel_serialize(sel, nullptr, 0, &status);
        require(status == U_BUFFER_OVERFLOW_ERROR && length > 0);
        std::vector<uint32_t> again((size_t)(length + 3) / 4);
        status = U_ZERO_ERROR;
        require(ucnvsel_serialize(sel, again.data(), length, &status) == length && U_SUCCESS(status));
        // What was written opens again.
        UConverterSelector *reopened = ucnvsel_openFromSerialized(again.data(), length, &status);
        require(U_SUCCESS(status));
        ucnvsel_close(reopened);
        ucnvsel_close(sel);
    }
    for (UBool outBig : {(UBool)false, (UBool)true}) {
        status = U_ZERO_ERROR;
        UDataSwapper *ds = udata_openSwapperForInputData(image.get(), (int32_t)size, outBig,
                                                         U_CHARSET_FAMILY, &status);
        if (U_FAILURE(status)) continue;
        // Length -1 trusts the image, so the fuzzed one is always given its size.
        std::unique_ptr<uint8_t[]> out(new uint8_t[size]);
        int32_t length = ucnvsel_swap(ds, image.get(), (int32_t)size, out.get(), &status);
        require(U_FAILURE(status) || (length > 0 && length <= (int32_t)size));
        udata_closeSwapper(ds);
    }
    return 0;
}
