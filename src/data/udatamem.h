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

/* Lookup of an entry by name in a package's table of contents. */
typedef const DataHeader *LookupFn(const UDataMemory *pData, const char *entryName,
                                   int32_t *pLength, UErrorCode *pErrorCode);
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
U_CAPI UBool U_EXPORT2 UDataMemory_isLoaded(const UDataMemory *This);

/*
 * Checks that `size` bytes (or, with size -1, an unknown amount) at `header`
 * hold a valid data header: magic, UChar size, header and info sizes.
 */
U_CAPI UBool U_EXPORT2 udata_isValidHeader(const DataHeader *header, int32_t size);

/* Accepts a package ("CmnD" or "ToCP", version 1) and selects its lookup; closes it otherwise. */
U_CAPI void U_EXPORT2 udata_checkCommonData(UDataMemory *udm, UErrorCode *err);

/* Maps a file read-only; false when it does not exist, is empty or cannot be mapped. */
U_CAPI UBool U_EXPORT2 uprv_mapFile(UDataMemory *pdm, const char *path);
U_CAPI void U_EXPORT2 uprv_unmapFile(UDataMemory *pData);

#endif
