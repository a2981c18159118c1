/*
 * The stub data library: a "CmnD" package, format version 1, with an empty
 * table of contents. The library and the data builders link against it; the
 * real data library (package_image.c) replaces it at run time.
 */
#include <stdint.h>

#include "vok/platform.h"

struct BuiltinPackage {
    uint16_t headerSize;
    uint8_t magic1, magic2;
    /* UDataInfo */
    uint16_t infoSize;
    uint16_t reservedWord;
    uint8_t isBigEndian;
    uint8_t charsetFamily;
    uint8_t sizeofUChar;
    uint8_t reservedByte;
    uint8_t dataFormat[4];
    uint8_t formatVersion[4];
    uint8_t dataVersion[4];
    /* pad the header to 32 bytes */
    uint8_t padding[8];
    /* table of contents */
    uint32_t count;
};

U_EXPORT const struct BuiltinPackage vokdt_48_qmx48_dat __attribute__((aligned(16))) = {
    32, 0xda, 0x27,
    20, 0,
    0, U_CHARSET_FAMILY, U_SIZEOF_UCHAR, 0,
    {0x43, 0x6d, 0x6e, 0x44}, /* "CmnD" */
    {1, 0, 0, 0},
    {6, 0, 0, 0}, /* Unicode 6.0 */
    {0},
    0
};
