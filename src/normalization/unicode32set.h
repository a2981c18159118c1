// The set of code points assigned in Unicode 3.2, the filter of the
// Unicode 3.2 normalization option.
#ifndef VOK_NORMALIZATION_UNICODE32SET_H
#define VOK_NORMALIZATION_UNICODE32SET_H

#include "vok/uniset.h"

U_NAMESPACE_BEGIN

// Shared and frozen; built once from the character ages. Null on failure.
U_COMMON_API const UnicodeSet *uniset_getUnicode32Instance(UErrorCode &errorCode);
// Frees the shared set (part of the normalization cleanup).
void uniset_deleteUnicode32Instance();

U_NAMESPACE_END

#endif
