/**
 * @file
 * vok: the converter selector. Built once over a list of converters, it
 * tells which of them can encode a given text: every code point maps to a
 * bit vector with one bit per converter, and a selection intersects the
 * vectors of all code points of the text. A selector can be written to a
 * byte image ("CSel" data) and opened again from it, also on a machine of the
 * other byte order.
 */
#ifndef VOK_UCNVSEL_H
#define VOK_UCNVSEL_H

#include "vok/ucnv.h"
#include "vok/uenum.h"
#include "vok/uset.h"
#include "vok/utypes.h"

typedef struct UConverterSelector UConverterSelector;
typedef struct UDataSwapper UDataSwapper;

/**
 * A selector over converterListSize converters (0 means every available
 * converter). Code points of excludedCodePoints (may be null) count as
 * encodable by every converter. whichSet chooses the round-trip set or the
 * round-trip and fallback set of each converter. Close with ucnvsel_close.
 */
U_CAPI UConverterSelector *U_EXPORT2 ucnvsel_open(const char *const *converterList,
                                                  int32_t converterListSize,
                                                  const USet *excludedCodePoints,
                                                  UConverterUnicodeSet whichSet,
                                                  UErrorCode *status);

/** Null is ignored. Enumerations from the selector must be closed first. */
U_CAPI void U_EXPORT2 ucnvsel_close(UConverterSelector *sel);

/**
 * Writes the selector's image into buffer (4-byte aligned) and returns its
 * length; with too small a capacity only the length, and
 * U_BUFFER_OVERFLOW_ERROR.
 */
U_CAPI int32_t U_EXPORT2 ucnvsel_serialize(const UConverterSelector *sel, void *buffer,
                                           int32_t bufferCapacity, UErrorCode *status);

/**
 * Opens a selector from an image (4-byte aligned). An image in the byte
 * order of this platform is used in place and must outlive the selector; an
 * image of the other byte order is swapped into memory the selector owns.
 * Every count and offset of the image is checked before use
 * (U_INVALID_FORMAT_ERROR, U_INDEX_OUTOFBOUNDS_ERROR).
 */
U_CAPI UConverterSelector *U_EXPORT2 ucnvsel_openFromSerialized(const void *buffer, int32_t length,
                                                                UErrorCode *status);

/**
 * The names of the converters that can encode all of the text (length -1:
 * NUL-terminated), in selector order. The enumeration refers to the
 * selector's names and must be closed before the selector.
 */
U_CAPI UEnumeration *U_EXPORT2 ucnvsel_selectForString(const UConverterSelector *sel,
                                                       const UChar *s, int32_t length,
                                                       UErrorCode *status);
/** As ucnvsel_selectForString, for UTF-8 text. */
U_CAPI UEnumeration *U_EXPORT2 ucnvsel_selectForUTF8(const UConverterSelector *sel,
                                                     const char *s, int32_t length,
                                                     UErrorCode *status);

/** Swaps a selector image to the swapper's output type; length -1 only measures. */
U_CAPI int32_t U_EXPORT2 ucnvsel_swap(const UDataSwapper *ds, const void *inData, int32_t length,
                                      void *outData, UErrorCode *status);

#endif
