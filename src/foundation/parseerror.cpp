// Filling a UParseError.

#include "foundation/parseerror.h"

#include <string.h>

namespace {

// One unit of each context array is kept for the terminating NUL.
const int32_t kContextUnits = U_PARSE_CONTEXT_LEN - 1;

inline bool isLead(UChar c) { return (c & 0xfc00) == 0xd800; }
inline bool isTrail(UChar c) { return (c & 0xfc00) == 0xdc00; }

}  // namespace

U_CAPI void U_EXPORT2 uprv_clearParseError(UParseError *parseError) {
    if (parseError != nullptr) {
        memset(parseError, 0, sizeof(*parseError));
    }
}

U_CAPI void U_EXPORT2 uprv_setParseError(const UChar *text, int32_t length, int32_t index,
                                         UBool keepPairs, UParseError *parseError) {
    if (parseError == nullptr) {
        return;
    }
    // Clamping length first ensures 0 <= index <= length, which the copy sizes below rely on. A
    // negative length means empty text, not NUL-terminated text.
    if (length < 0) length = 0;
    if (index < 0) index = 0;
    if (index > length) index = length;
    parseError->lineNumber = 0;
    parseError->errorOffset = index;

    // With 15 context units and index 20, start is 5 and units 5 to 19 are copied.
    int32_t start = index > kContextUnits ? index - kContextUnits : 0;
    // A trail surrogate at start may have lost its lead to the cut, so it is dropped.
    if (keepPairs && start > 0 && start < index && isTrail(text[start])) {
        ++start;
    }
    memcpy(parseError->contextBefore, text + start, (size_t)(index - start) * sizeof(UChar));
    parseError->contextBefore[index - start] = 0;

    // Comparing the remaining length avoids computing index + kContextUnits where it could
    // overflow.
    int32_t limit = length - index > kContextUnits ? index + kContextUnits : length;
    if (keepPairs && limit < length && limit > index && isLead(text[limit - 1])) {
        --limit;
    }
    memcpy(parseError->contextAfter, text + index, (size_t)(limit - index) * sizeof(UChar));
    parseError->contextAfter[limit - index] = 0;
}
