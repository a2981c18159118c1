/*
 * A validated view of the character names item ("unames", data format
 * "unam"): tokenized stored names in groups of 32 code points, algorithmic
 * ranges, and the synthetic names of the extended choice.
 */
#ifndef VOK_PROPERTIES_UNAMES_DATA_H
#define VOK_PROPERTIES_UNAMES_DATA_H

#include "vok/uchar.h"
#include "vok/udata.h"
#include "vok/uobject.h"
#include "vok/uset.h"

#ifdef __cplusplus

U_NAMESPACE_BEGIN

/* The ISO comment (field 2 of a stored line); not a public name choice. */
constexpr int32_t UNAMES_ISO_COMMENT = 4;

/* Names are produced in buffers of this size; an item whose names do not fit is invalid. */
constexpr int32_t UNAMES_NAME_BUFFER_SIZE = 200;

/* Writes characters into a buffer of some capacity, counting them all. */
class NameWriter {
public:
    NameWriter(char *buffer, int32_t capacity) : buffer(buffer), capacity(capacity) {}
    bool put(char c) {
        if (length < capacity) buffer[length] = c;
        ++length;
        return true;
    }
    void put(const char *s) {
        while (*s != 0) put(*s++);
    }
    int32_t length = 0;

private:
    char *buffer;
    int32_t capacity;
};

class U_COMMON_API CharNames : public UMemory {
public:
    CharNames() = default;
    ~CharNames();
    CharNames(const CharNames &) = delete;
    CharNames &operator=(const CharNames &) = delete;

    /* The acceptance test of udata_openChoice for a names item. */
    static UBool U_CALLCONV isAcceptable(void *context, const char *type, const char *name,
                                         const UDataInfo *pInfo);

    /*
     * Checks every offset, count and length of the payload (the bytes after
     * the data header; length -1 when unknown) and computes the longest name
     * and the name characters. Corrupt data: U_INVALID_FORMAT_ERROR.
     * The payload must stay valid while this object is used.
     */
    void init(const void *payload, int32_t length, UErrorCode &errorCode);
    /* As init for a whole item in memory, header included. */
    void initFromItem(const void *item, int32_t length, UErrorCode &errorCode);

    /* Writes the name for choice 0..4 (at most capacity chars, no NUL); returns its length. */
    int32_t getName(UChar32 c, int32_t choice, char *buffer, int32_t capacity) const;
    /* The code point named name for choice 0..3; U_ILLEGAL_CHAR_FOUND and 0xFFFF if none. */
    UChar32 findCodePoint(int32_t choice, const char *name, UErrorCode &errorCode) const;
    /* Calls fn for each code point in [start, limit) with a non-empty name, in order. */
    void enumNames(UChar32 start, UChar32 limit, UCharNameEnumFn *fn, void *context,
                   int32_t choice) const;

    int32_t getMaxNameLength() const { return maxNameLength; }
    void addNameCharacters(const USetAdder *sa) const;

private:
    /* An algorithmic range record. */
    struct Range {
        uint32_t offset;  // of the record in the payload
        UChar32 start, end;
        uint8_t type, variant;
        uint16_t size;
    };

    uint16_t read16(uint32_t offset) const;
    uint32_t read32(uint32_t offset) const;
    uint16_t tokenAt(uint32_t index) const { return read16(18 + 2 * index); }
    const char *tokenString(uint16_t entry) const;
    UBool isSemicolonLetter(uint8_t b) const;
    int32_t groupCount() const { return read16(groupTableOffset); }
    uint16_t groupMsb(int32_t group) const { return read16(groupTableOffset + 2 + 6 * group); }
    const uint8_t *groupStart(int32_t group) const;

    UBool validateTokens() const;
    UBool validateGroups() const;
    UBool validateLine(const uint8_t *line, int32_t length) const;
    UBool validateRanges() const;
    UBool computeNameSets();
    void addToSet(const char *s, int32_t length);

    /* Line offsets and lengths of a group; returns the start of its line data. */
    const uint8_t *expandGroup(int32_t group, uint16_t offsets[33]) const;
    int32_t findGroup(UChar32 c) const;
    template <typename Sink>
    void decodeField(const uint8_t *line, int32_t length, int32_t choice, Sink &sink) const;
    int32_t getStoredName(UChar32 c, int32_t choice, char *buffer, int32_t capacity) const;
    UChar32 findStoredName(int32_t choice, const char *upperName) const;
    /* The stored name of a line for a choice, as getStoredName writes it. */
    int32_t decodeName(const uint8_t *line, int32_t length, int32_t choice, char *buffer,
                       int32_t capacity) const;
    /* The first code point whose stored name is upperName, by scanning every group; -1 if none. */
    UChar32 scanStoredNames(int32_t choice, const char *upperName) const;

    /* Hash tables of the stored names, one per lookup choice, each built on
       its first lookup (unames_index.cpp); null until then. */
    class NameIndex;
    const NameIndex *nameIndex(int32_t choice) const;
    mutable const NameIndex *nameIndexes[4] = {};
    UBool enumStoredNames(UChar32 start, UChar32 limit, UCharNameEnumFn *fn, void *context,
                          int32_t choice) const;

    uint32_t rangeCount() const { return read32(rangesOffset); }
    void readRange(uint32_t offset, Range &range) const;
    /* Calls fn(range) for each range in order while it returns true; returns false if stopped. */
    template <typename Fn>
    UBool forEachRange(Fn fn) const {
        Range range;
        uint32_t offset = rangesOffset + 4;
        for (uint32_t i = rangeCount(); i > 0; --i, offset += range.size) {
            readRange(offset, range);
            if (!fn(range)) return false;
        }
        return true;
    }
    const char *rangeString(const Range &range, uint32_t at) const;
    /* The element of factor f at index within a type 1 range. */
    const char *rangeElement(const Range &range, int32_t factor, uint32_t index) const;
    int32_t getRangeName(const Range &range, UChar32 c, char *buffer, int32_t capacity) const;
    UChar32 findInRange(const Range &range, const char *upperName) const;
    /* Length of the range's longest name; adds its characters to the name characters. */
    int32_t measureRange(const Range &range);
    UBool findElements(const Range &range, const char *rest, int32_t factor, uint32_t index,
                       uint32_t &found) const;

    const uint8_t *bytes = nullptr;
    uint32_t limit = 0;  // payload bytes that may be read
    uint32_t tokenStringsOffset = 0;
    uint32_t groupTableOffset = 0;
    uint32_t groupStringsOffset = 0;
    uint32_t rangesOffset = 0;
    uint16_t tokenCount = 0;
    UBool storedFieldsSeparated = false;  // ';' is a letter: the lines hold every field
    int32_t maxNameLength = 0;
    uint32_t nameCharacters[8] = {};
};

/* Synthetic names of the extended choice: "<category word-HEX>". */
int32_t unames_getExtendedName(UChar32 c, char *buffer, int32_t capacity);
/* The code point of a lowercased synthetic name; -1 when it is not one. */
UChar32 unames_parseExtendedName(const char *lowerName);
/* Passes each category word to add; returns the length of the longest synthetic name. */
int32_t unames_addExtendedNameCharacters(void (*add)(void *context, const char *s, int32_t length),
                                         void *context);

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
