// The data every converter is built on: the static data header of a charset,
// the shared data record (one per loaded charset, used by many converters),
// the arguments of a load, and the converter object itself.
#ifndef VOK_CONVERSION_UCNV_BLD_H
#define VOK_CONVERSION_UCNV_BLD_H

#include <stdint.h>

#include "vok/ucnv.h"
#include "vok/ucnv_err.h"
#include "vok/udata.h"
#include "vok/utypes.h"

/* Bytes of an incomplete input character held between toUnicode calls. */
#define UCNV_TO_U_BYTES_LENGTH 7
/* Units of a stored Unicode substitution string; bytes of a converted one. */
#define UCNV_ERROR_BUFFER_LENGTH 32
/*
 * Capacity of each overflow buffer (bytes of fromUOverflow, UChars of
 * toUOverflow). It holds the longest output the library itself produces past
 * a full target for one sequence: a toUnicode escape of 8 bytes is 48 units,
 * a fromUnicode escape of a supplementary character is 12 units, 48 bytes in
 * UTF-32. The write services never go past it.
 */
#define UCNV_OVERFLOW_BUFFER_LENGTH 64
/* Inline substitution bytes; longer substitutions get a heap block. */
#define UCNV_MAX_SUBCHAR_LEN 4
/* Size of the heap substitution block (32 UChars). */
#define UCNV_SUBST_BLOCK_BYTES (UCNV_ERROR_BUFFER_LENGTH * 2)
/* Partial extension-table matches held between calls. */
#define UCNV_EXT_MAX_UCHARS 19
#define UCNV_EXT_MAX_BYTES 31
/* Locale of a name's ",locale=" option, NUL included. */
#define UCNV_MAX_LOCALE_LENGTH 157
/* Option bits from the name: the low 4 bits are the version. */
#define UCNV_OPTION_VERSION 0xf
#define UCNV_OPTION_SWAP_LFNL 0x10
/* referenceCounter of a constant built-in shared data record. */
#define UCNV_STATIC_REFCOUNT ((uint32_t)0xffffffff)

/* The static data header of a charset: 100 bytes, in the platform's byte order. */
typedef struct UConverterStaticInfo {
    int32_t structSize;
    char name[UCNV_MAX_CONVERTER_NAME_LENGTH];
    int32_t codepage;
    int8_t platform;
    int8_t conversionType;
    int8_t minBytesPerChar;
    int8_t maxBytesPerChar;
    uint8_t subChar[UCNV_MAX_SUBCHAR_LEN];
    int8_t subCharLen;
    uint8_t hasToUFallback;
    uint8_t hasFromUFallback;
    /* Bit 0: maps supplementary code points; bit 1: maps surrogate code points. */
    uint8_t unicodeMask;
    uint8_t subChar1;
    uint8_t reserved[19];
} UConverterStaticInfo;

static_assert(sizeof(UConverterStaticInfo) == 100, "the static data header is 100 bytes");

struct UConverterOps;
typedef struct UConverterOps UConverterOps;
/* The table charset's in-memory tables (defined by the table charset). */
struct UConverterMBCSTable;

/* One loaded charset, shared by every converter opened on it. Immutable after loading. */
typedef struct UConverterShared {
    uint32_t structSize;
    uint32_t referenceCounter;
    UDataMemory *dataMemory;
    void *table;
    const UConverterStaticInfo *staticData;
    UBool sharedDataCached;
    const UConverterOps *impl;
    uint32_t toUnicodeStatus;
    struct UConverterMBCSTable *mbcs;
} UConverterShared;

/* A constant built-in shared data record for static data s and operations i. */
#define UCNV_IMMUTABLE_SHARED_DATA_INITIALIZER(s, i) \
    { sizeof(UConverterShared), UCNV_STATIC_REFCOUNT, NULL, NULL, (s), FALSE, (i), 0, NULL }

/* A converter name split into the charset name and its options. */
typedef struct UConverterNameParts {
    char name[UCNV_MAX_CONVERTER_NAME_LENGTH];
    char locale[UCNV_MAX_LOCALE_LENGTH];
    uint32_t options;
} UConverterNameParts;

/* The arguments of a load, handed to the charset's load and open. */
typedef struct UConverterLoadRequest {
    int32_t size;
    int32_t nestedLoads;
    UBool onlyTestIsLoadable;
    UBool reserved0;
    uint32_t options;
    const char *pkg;
    const char *name;
    const char *locale;
} UConverterLoadRequest;

#define UCNV_LOAD_REQUEST_INITIALIZER \
    { (int32_t)sizeof(UConverterLoadRequest), 0, FALSE, FALSE, 0, NULL, NULL, NULL }

/* The converter object. One per open converter, owned by one thread at a time. */
struct UConverter {
    UConverterFromUCallback fromUCallback;
    UConverterToUCallback toUCallback;
    /* Charset state, owned by the charset's open and close. */
    void *extraInfo;
    const void *fromUContext;
    const void *toUContext;
    /* substInline or a heap block of UCNV_SUBST_BLOCK_BYTES. */
    uint8_t *substPtr;
    const UConverterShared *sharedData;
    uint32_t options;
    /* The object lives in caller memory (a clone into a stack buffer). */
    UBool inCallerBuffer;
    /* extraInfo lives in caller memory. */
    UBool extraInCallerBuffer;
    UBool useFallback;
    /* Bytes of an incomplete character in toUBytes; some charsets keep a negative state. */
    int8_t toULength;
    uint8_t toUBytes[UCNV_TO_U_BYTES_LENGTH];
    uint32_t toUnicodeStatus;
    int32_t mode;
    uint32_t fromUnicodeStatus;
    /* A pending lead surrogate, or the code point being handled (0: none). */
    UChar32 fromUChar32;
    int8_t maxCharSize;
    /* > 0: bytes at substPtr; < 0: minus the UChars of a Unicode string there; 0: nothing. */
    int8_t substLength;
    int8_t invalidCharsLength;
    int8_t fromUOverflowLength;
    int8_t invalidUCharsLength;
    int8_t toUOverflowLength;
    uint8_t substByte1;
    UBool useSubstByte1;
    char invalidChars[UCNV_MAX_CHAR_LEN];
    char fromUOverflow[UCNV_OVERFLOW_BUFFER_LENGTH];
    uint8_t substInline[UCNV_MAX_SUBCHAR_LEN];
    UChar invalidUChars[2];
    UChar toUOverflow[UCNV_OVERFLOW_BUFFER_LENGTH];
    /* Partial fromUnicode extension match: first code point (-1: none) and further units. */
    UChar32 fromUMatchFirstCP;
    UChar fromUMatchUChars[UCNV_EXT_MAX_UCHARS];
    char toUMatchBytes[UCNV_EXT_MAX_BYTES];
    /* > 0: units held as a partial match; < 0: minus the units waiting to be replayed. */
    int8_t fromUMatchLength;
    int8_t toUMatchLength;
    int8_t toUMatchFirstLength;
    /* Reason for the next toUnicode callback; reset to UCNV_REASON_ILLEGAL after each. */
    UConverterReason toUReason;
};

/* Which sides a reset clears. */
typedef enum UConverterResetChoice {
    UCNV_RESET_BOTH = 0,
    UCNV_RESET_TO_UNICODE = 1,
    UCNV_RESET_FROM_UNICODE = 2
} UConverterResetChoice;

/*
 * Builds a converter on shared data (into cnv when not null, which is then
 * caller storage). On failure the shared data is released and null returned.
 */
U_CAPI UConverter *U_EXPORT2 ucnv_createConverterFromSharedData(
    UConverter *cnv, const UConverterShared *sharedData, UConverterLoadRequest *pArgs,
    UErrorCode *err);

/* A converter of a built-in charset kind, without any name lookup. */
U_CAPI UConverter *U_EXPORT2 ucnv_createAlgorithmicConverter(UConverter *myUConverter,
                                                             UConverterKind type,
                                                             const char *locale, uint32_t options,
                                                             UErrorCode *err);

/* Opens by name (null: the default converter) into cnv or the heap. */
U_CAPI UConverter *U_EXPORT2 ucnv_createConverter(UConverter *myUConverter,
                                                  const char *converterName, UErrorCode *err);

/* The counted shared data for a name; fills pieces and pArgs from it. */
U_CAPI const UConverterShared *U_EXPORT2 ucnv_loadSharedData(const char *converterName,
                                                             UConverterNameParts *pieces,
                                                             UConverterLoadRequest *pArgs,
                                                             UErrorCode *err);

/* Release and count; both ignore null and constant records. */
U_CAPI void U_EXPORT2 ucnv_unloadSharedDataIfReady(const UConverterShared *sharedData);
U_CAPI void U_EXPORT2 ucnv_incrementRefCount(const UConverterShared *sharedData);

/*
 * Cache-level load and release; the caller holds the cache mutex. ucnv_load
 * takes the charset from the package pArgs->pkg without the cache, or else
 * from the cache (counted) or the data item named pArgs->name.
 */
U_CAPI UConverterShared *U_EXPORT2 ucnv_load(UConverterLoadRequest *pArgs, UErrorCode *err);
U_CAPI void U_EXPORT2 ucnv_unload(UConverterShared *sharedData);
/* Frees a record whose count is 0; false (and nothing freed) otherwise. */
U_CAPI UBool U_EXPORT2 ucnv_deleteSharedConverterData(UConverterShared *sharedData);

/* Whether a converter of this name can be opened. */
U_CAPI UBool U_EXPORT2 ucnv_canCreateConverter(const char *converterName, UErrorCode *err);

/* The canonical names of the alias table that open, in alias-table order. */
U_CAPI uint16_t U_EXPORT2 ucnv_bld_countAvailableConverters(UErrorCode *pErrorCode);
U_CAPI const char *U_EXPORT2 ucnv_bld_getAvailableConverter(uint16_t n, UErrorCode *pErrorCode);

/* The common reset; callCallback tells the callbacks (UCNV_REASON_RESET). */
U_CAPI void U_EXPORT2 ucnv_resetInternal(UConverter *cnv, UConverterResetChoice choice,
                                         UBool callCallback);

#endif
