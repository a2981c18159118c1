// The normalizer of an older normalization mode, wrapped in a filter over
// Unicode 3.2 when the options ask for it.
#ifndef VOK_NORMALIZATION_MODENORMALIZER_H
#define VOK_NORMALIZATION_MODENORMALIZER_H

#include "normalization/norm2allmodes.h"
#include "normalization/unicode32set.h"
#include "vok/unorm.h"

U_NAMESPACE_BEGIN

class ModeNormalizer {
public:
    ModeNormalizer(int32_t mode, int32_t options, UErrorCode &errorCode) {
        n2 = Normalizer2Factory::getInstance(mode, errorCode);
        if (U_SUCCESS(errorCode) && (options & UNORM_UNICODE_3_2)) {
            const UnicodeSet *uni32 = uniset_getUnicode32Instance(errorCode);
            if (U_SUCCESS(errorCode)) {
                filtered = new FilteredNormalizer2(*n2, *uni32);
                if (filtered == nullptr) errorCode = U_MEMORY_ALLOCATION_ERROR;
                n2 = filtered;
            }
        }
        if (U_FAILURE(errorCode)) n2 = nullptr;
    }
    ~ModeNormalizer() { delete filtered; }
    ModeNormalizer(const ModeNormalizer &) = delete;
    ModeNormalizer &operator=(const ModeNormalizer &) = delete;
    const Normalizer2 *normalizer() const { return n2; }
    const UNormalizer2 *get() const { return reinterpret_cast<const UNormalizer2 *>(n2); }

private:
    const Normalizer2 *n2 = nullptr;
    FilteredNormalizer2 *filtered = nullptr;
};

U_NAMESPACE_END

#endif
