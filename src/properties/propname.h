/*
 * Names of properties and property values, and their loose matching:
 * case, hyphens, underscores, spaces and ASCII white space do not count.
 */
#ifndef VOK_PROPNAME_H
#define VOK_PROPNAME_H

#include "vok/utypes.h"
#include "vok/uchar.h"

/* Loose comparison of two ASCII (or EBCDIC) names: < 0, 0 or > 0. */
U_CAPI int32_t U_EXPORT2 uprv_compareASCIIPropertyNames(const char *name1, const char *name2);
U_CAPI int32_t U_EXPORT2 uprv_compareEBCDICPropertyNames(const char *name1, const char *name2);

#ifdef __cplusplus

U_NAMESPACE_BEGIN

/* The compiled-in name data (propname_data.h) and its lookups. */
class PropNameData {
public:
    PropNameData() = delete;

    static const char *getPropertyName(int32_t property, int32_t nameChoice);
    static const char *getPropertyValueName(int32_t property, int32_t value, int32_t nameChoice);
    static int32_t getPropertyEnum(const char *alias);
    static int32_t getPropertyValueEnum(int32_t property, const char *alias);

private:
    enum {
        IX_VALUE_MAPS_OFFSET,
        IX_BYTE_TRIES_OFFSET,
        IX_NAME_GROUPS_OFFSET,
        IX_RESERVED3_OFFSET,
        IX_RESERVED4_OFFSET,
        IX_TOTAL_SIZE,
        IX_MAX_NAME_LENGTH,
        IX_RESERVED7,
        IX_COUNT
    };

    static int32_t findProperty(int32_t property);
    static int32_t findPropertyValueNameGroup(int32_t valueMapIndex, int32_t value);
    static const char *getName(const char *nameGroup, int32_t nameIndex);
    static int32_t getPropertyOrValueEnum(int32_t bytesTrieOffset, const char *alias);

    static const int32_t indexes[];
    static const int32_t valueMaps[];
    static const uint8_t bytesTries[];
    static const char nameGroups[];
};

U_NAMESPACE_END

#endif

#endif
