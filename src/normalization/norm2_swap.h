// Byte-order swapping of normalization data items (for the data swapper).
#ifndef VOK_NORMALIZATION_NORM2_SWAP_H
#define VOK_NORMALIZATION_NORM2_SWAP_H

#include "vok/utypes.h"

typedef struct UDataSwapper UDataSwapper;

/* Swaps a "Nrm2" item; a negative length only measures it. */
U_CAPI int32_t U_EXPORT2 unorm2_swap(const UDataSwapper *ds, const void *inData, int32_t length,
                                     void *outData, UErrorCode *pErrorCode);

#endif
