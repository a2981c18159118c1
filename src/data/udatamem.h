// The standard data header and the UDataMemory record of an opened item.
#ifndef VOK_DATA_UDATAMEM_H
#define VOK_DATA_UDATAMEM_H

#include "vok/udata.h"

/* The first bytes of every data item. */
typedef struct MappedData {
    uint16_t headerSize;
    uint8_t magic1;  /* 0xDA */
    uint8_t magic2;  /* 0x27 */
} MappedData;

typedef struct DataHeader {
    MappedData dataHeader;
    UDataInfo info;
} DataHeader;

/* Smallest valid header: the size words, the magic and a 20-byte UDataInfo. */
#define UDATA_MIN_HEADER_SIZE 24
#define UDATA_MIN_INFO_SIZE 20

typedef struct UDataMemory UDataMemory;

/*
 * Lookup of an entry by name in a package's table of contents. *pLength gets
 * the entry's length (-1 when unknown) and *pSize the number of bytes known
 * to be readable at the entry (-1 when the package's size is unknown).
 */
typedef const DataHeader *LookupFn(const UDataMemory *pData, const char *entryName,
                                   int32_t *pLength, int32_t *pSize);
typedef uint32_t NumEntriesFn(const UDataMemory *pData);

typedef struct commonDataFuncs {
    LookupFn *Lookup;
    NumEntriesFn *NumEntries;
} commonDataFuncs;

struct UDataMemory {
    const commonDataFuncs *vFuncs; /* null for an ordinary item */
    const DataHeader *pHeader;     /* null when nothing is loaded */
    const void *toc;               /* a package's table of contents */
    UBool heapAllocated;           /* udata_close frees the record */
    void *mapAddr;                 /* start of this record's own mapping */
    void *map;                     /* end of the mapping; set when the record owns it */
    int32_t length;                /* bytes including the header, or -1 */
    /* Bytes known to be readable from pHeader (mapped size or entry length);
       -1 when unknown (the built-in image, a registered package). */
    int32_t size;
};

U_CAPI void U_EXPORT2 UDataMemory_init(UDataMemory *This);
U_CAPI UDataMemory *U_EXPORT2 UDataMemory_createNewInstance(UErrorCode *pErr);
U_CAPI void U_EXPORT2 UDatamemory_assign(UDataMemory *dest, const UDataMemory *source);
/* Sets the header, skipping an 8-byte alignment value before it when needed. */
U_CAPI const DataHeader *U_EXPORT2 UDataMemory_normalizeDataPointer(const void *p);
U_CAPI void U_EXPORT2 UDataMemory_setData(UDataMemory *This, const void *dataAddr);
/* As UDataMemory_setData for `size` readable bytes, which every offset is checked against. */
U_CAPI void U_EXPORT2 UDataMemory_setSizedData(UDataMemory *This, const void *dataAddr,
                                               int32_t size);
U_CAPI UBool U_EXPORT2 UDataMemory_isLoaded(const UDataMemory *This);

/*
 * The payload bytes known to be readable at udata_getMemory: the rest of a
 * mapped file, or of a package entry up to the next entry or the package's
 * end, less the header; -1 when no size is known (the built-in image, memory
 * the caller registered). Loaders bound an item by this, since
 * udata_getLength is -1 for individual files and a package's last entry.
 */
U_CAPI int32_t U_EXPORT2 udata_getReadableLength(const UDataMemory *pData);

/*
 * Checks that `size` bytes (or, with size -1, an unknown amount) at `header`
 * hold a valid data header: magic, UChar size, header and info sizes.
 */
U_CAPI UBool U_EXPORT2 udata_isValidHeader(const DataHeader *header, int32_t size);

/* The header's two size fields, swapped for big-endian items; 0 for null. */
U_CAPI uint16_t U_EXPORT2 udata_getHeaderSize(const DataHeader *udh);
U_CAPI uint16_t U_EXPORT2 udata_getInfoSize(const UDataInfo *info);

/* Accepts a package ("CmnD" or "ToCP", version 1) and selects its lookup; closes it otherwise. */
U_CAPI void U_EXPORT2 udata_checkCommonData(UDataMemory *udm, UErrorCode *err);

/* Maps a file read-only; false when it does not exist, is empty or cannot be mapped. */
U_CAPI UBool U_EXPORT2 uprv_mapFile(UDataMemory *pdm, const char *path);
U_CAPI void U_EXPORT2 uprv_unmapFile(UDataMemory *pData);

#endif
