// Charset names: the alias table ("cnvalias"), name comparison, and the
// alias and standard-name queries.
#ifndef VOK_CONVERSION_UCNV_IO_H
#define VOK_CONVERSION_UCNV_IO_H

#include "vok/ucnv.h"
#include "vok/utypes.h"

struct UDataSwapper;

/* The sections of an alias table, each an array of 16-bit units. */
typedef struct UAliasTable {
    const uint16_t *converterList;
    const uint16_t *tagList;
    const uint16_t *aliasList;
    const uint16_t *untaggedConvArray;
    const uint16_t *taggedAliasArray;
    const uint16_t *taggedAliasLists;
    const uint16_t *optionTable;
    const uint16_t *stringTable;
    const uint16_t *normalizedStringTable;

    uint32_t converterListSize;
    uint32_t tagListSize;
    uint32_t aliasListSize;
    uint32_t untaggedConvArraySize;
    uint32_t taggedAliasArraySize;
    uint32_t taggedAliasListsSize;
    uint32_t optionTableSize;
    uint32_t stringTableSize;
    uint32_t normalizedStringTableSize;

    /* 0: names as given, compared loosely; 1: compared bytewise in normalized form. */
    uint16_t stringNormalizationType;
    /* Whether bit 14 of the untagged converter array is recorded. */
    uint16_t containsCnvOptionInfo;
} UAliasTable;

/*
 * Checks the alias table in data (the bytes after the data header, length
 * of them) and points *table at its sections. Every section must lie inside
 * the data, every string reference inside the string table, every list
 * inside the tagged alias lists; otherwise U_INVALID_FORMAT_ERROR.
 */
U_CAPI void U_EXPORT2 ucnv_io_parseAliasTable(const void *data, int32_t length,
                                              UAliasTable *table, UErrorCode *pErrorCode);

/*
 * The converter number of alias in table (at or above the converter count:
 * not found), with U_AMBIGUOUS_ALIAS_WARNING for an alias that standards
 * map to different converters.
 */
U_CAPI uint32_t U_EXPORT2 ucnv_io_findConverterIn(const UAliasTable *table, const char *alias,
                                                  UBool *containsOption, UErrorCode *pErrorCode);

/*
 * The canonical name of alias, or null when the alias table does not know
 * it. *containsOption tells whether that name carries options (such as
 * ",locale=ko"); it is TRUE when the table does not record this.
 */
U_CAPI const char *U_EXPORT2 ucnv_io_getConverterName(const char *alias, UBool *containsOption,
                                                      UErrorCode *pErrorCode);

/* The number of converters in the alias table (0 without one). */
U_CAPI uint16_t U_EXPORT2 ucnv_io_countKnownConverters(UErrorCode *pErrorCode);

/*
 * Writes the comparison form of name to dst (at most strlen(name) + 1 bytes):
 * letters in lowercase, digits kept except leading zeros of a number,
 * everything else dropped. Returns dst.
 */
U_CAPI char *U_EXPORT2 ucnv_io_stripASCIIForCompare(char *dst, const char *name);
/* The same for a name in an EBCDIC charset. */
U_CAPI char *U_EXPORT2 ucnv_io_stripEBCDICForCompare(char *dst, const char *name);

/* Swaps an alias table item (with its data header) to another platform type. */
U_CAPI int32_t U_EXPORT2 ucnv_swapAliases(const struct UDataSwapper *ds, const void *inData,
                                          int32_t length, void *outData,
                                          UErrorCode *pErrorCode);

#endif
