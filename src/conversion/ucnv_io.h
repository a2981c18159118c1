// Charset names: the alias table ("cnvalias"), name comparison, and the
// alias and standard-name queries.
#ifndef VOK_CONVERSION_UCNV_IO_H
#define VOK_CONVERSION_UCNV_IO_H

#include "vok/uenum.h"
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

/* Compares two charset names by their comparison forms (0: the same charset name). */
U_CAPI int U_EXPORT2 ucnv_compareNames(const char *name1, const char *name2);

/* The canonical name of the converter that standard maps alias to, or null. */
U_CAPI const char *U_EXPORT2 ucnv_getCanonicalName(const char *alias, const char *standard,
                                                   UErrorCode *pErrorCode);
/* The name that standard prefers for the converter of name, or null. */
U_CAPI const char *U_EXPORT2 ucnv_getStandardName(const char *name, const char *standard,
                                                  UErrorCode *pErrorCode);
/* The names standard gives the converter of convName (empty when none; null when unknown). */
U_CAPI UEnumeration *U_EXPORT2 ucnv_openStandardNames(const char *convName, const char *standard,
                                                      UErrorCode *pErrorCode);
/* All aliases of the converter of alias. */
U_CAPI uint16_t U_EXPORT2 ucnv_countAliases(const char *alias, UErrorCode *pErrorCode);
U_CAPI const char *U_EXPORT2 ucnv_getAlias(const char *alias, uint16_t n, UErrorCode *pErrorCode);
/* Writes ucnv_countAliases(alias) name pointers to aliases. */
U_CAPI void U_EXPORT2 ucnv_getAliases(const char *alias, const char **aliases,
                                      UErrorCode *pErrorCode);
/* The standards (tags) of the alias table, without the hidden all-aliases tag. */
U_CAPI uint16_t U_EXPORT2 ucnv_countStandards(void);
U_CAPI const char *U_EXPORT2 ucnv_getStandard(uint16_t n, UErrorCode *pErrorCode);
/* All canonical converter names. */
U_CAPI UEnumeration *U_EXPORT2 ucnv_openAllNames(UErrorCode *pErrorCode);

/* Swaps an alias table item (with its data header) to another platform type. */
U_CAPI int32_t U_EXPORT2 ucnv_swapAliases(const struct UDataSwapper *ds, const void *inData,
                                          int32_t length, void *outData,
                                          UErrorCode *pErrorCode);

#endif
