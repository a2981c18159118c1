// Property and value names from the compiled-in PropNameData tables.
#include "properties/propname.h"

#include "foundation/cenum.h"
#include "vok/bytestrie.h"

// Maps between property or value enums and their names over flat compiled-in arrays. Enum to name
// goes from findProperty into valueMaps and on to an offset in nameGroups, where getName picks the
// name; name to enum runs the alias through a byte trie, whose offset for values comes from the
// same maps. A valueMaps index of 0 means "not found", which works because slot 0 holds the range
// count. The C functions at the end are thin wrappers, and the two comparison functions share one
// loop that takes its character rules as parameters.
U_NAMESPACE_BEGIN

#include "properties/propname_data.h"

namespace {

// Whether more input can follow: the input so far is a proper prefix of a name.
bool canContinue(UStringTrieResult result) {
    return result == USTRINGTRIE_NO_VALUE || result == USTRINGTRIE_INTERMEDIATE_VALUE;
}

bool isIgnored(char c) { return c == '-' || c == '_' || c == ' ' || (c >= '\t' && c <= '\r'); }

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 0x20) : c; }

// EBCDIC codes of '-', '_', space and the white space controls.
bool isIgnoredEbcdic(char c) {
    switch (uint8_t(c)) {
    case 0x05: case 0x0B: case 0x0C: case 0x0D: case 0x15: case 0x25: case 0x40: case 0x60: case 0x6D:
        return true;
    default:
        return false;
    }
}

// EBCDIC uppercase letters A-I, J-R, S-Z to lowercase.
char ebcdicLower(char c) {
    uint8_t b = uint8_t(c);
    if ((b >= 0xC1 && b <= 0xC9) || (b >= 0xD1 && b <= 0xD9) || (b >= 0xE2 && b <= 0xE9)) return char(b - 0x40);
    return c;
}

typedef bool IgnoreFn(char);
typedef char LowerFn(char);

// Skips ignorable characters in both names before each comparison, so "Line_Break" and "linebreak"
// give 0. NUL is not ignorable, so both pointers stop at their terminators. Neither name may be
// null.
int32_t compareLoosely(const char *a, const char *b, IgnoreFn *ignored, LowerFn *lower) {
    for (;;) {
        while (*a != 0 && ignored(*a)) ++a;
        while (*b != 0 && ignored(*b)) ++b;
        // Converted through uint8_t so that bytes from 0x80 up, such as EBCDIC letters, compare as
        // positive values whatever the sign of char.
        int32_t ca = uint8_t(lower(*a)), cb = uint8_t(lower(*b));
        if (ca != cb || ca == 0) return ca - cb;
        ++a;
        ++b;
    }
}

}  // namespace

// valueMaps starts with the number of ranges; each range is start, limit and then two ints per
// property: a name group offset and a value map index. If the first range has start 0 and limit
// 10, property 3 gives index 3 + 2 * 3 = 9.
int32_t PropNameData::findProperty(int32_t property) {
    int32_t i = 1;
    for (int32_t ranges = valueMaps[0]; ranges > 0; --ranges) {
        int32_t start = valueMaps[i], limit = valueMaps[i + 1];
        i += 2;
        // Ranges ascend, so a start beyond the property ends the search.
        if (property < start) break;
        if (property < limit) return i + 2 * (property - start);
        i += 2 * (limit - start);
    }
    return 0;
}

int32_t PropNameData::findPropertyValueNameGroup(int32_t valueMapIndex, int32_t value) {
    if (valueMapIndex == 0) return 0;
    ++valueMapIndex;  // skip the trie offset
    int32_t count = valueMaps[valueMapIndex++];
    // A count below 0x10 is a number of ranges, each with one name group offset per value;
    // otherwise count - 0x10 sorted values are followed by as many offsets. For 0x13, three values
    // come first and values[3 + i] is the offset for values[i].
    if (count < 0x10) {
        for (; count > 0; --count) {
            int32_t start = valueMaps[valueMapIndex], limit = valueMaps[valueMapIndex + 1];
            valueMapIndex += 2;
            if (value < start) break;
            if (value < limit) return valueMaps[valueMapIndex + value - start];
            valueMapIndex += limit - start;
        }
    } else {
        count -= 0x10;
        const int32_t *values = valueMaps + valueMapIndex;
        for (int32_t i = 0; i < count && values[i] <= value; ++i) {
            if (values[i] == value) return values[count + i];
        }
    }
    return 0;
}

const char *PropNameData::getName(const char *nameGroup, int32_t nameIndex) {
    int32_t count = uint8_t(*nameGroup++);
    if (nameIndex < 0 || nameIndex >= count) return nullptr;
    // Names are stored back to back with NUL ends, so pass over nameIndex of them.
    for (; nameIndex > 0; --nameIndex) {
        while (*nameGroup++ != 0) {
        }
    }
    return *nameGroup == 0 ? nullptr : nameGroup;  // an empty name is no name
}

const char *PropNameData::getPropertyName(int32_t property, int32_t nameChoice) {
    int32_t valueMapIndex = findProperty(property);
    if (valueMapIndex == 0) return nullptr;
    return getName(nameGroups + valueMaps[valueMapIndex], nameChoice);
}

const char *PropNameData::getPropertyValueName(int32_t property, int32_t value, int32_t nameChoice) {
    int32_t valueMapIndex = findProperty(property);
    if (valueMapIndex == 0) return nullptr;
    int32_t group = findPropertyValueNameGroup(valueMaps[valueMapIndex + 1], value);
    if (group == 0) return nullptr;
    return getName(nameGroups + group, nameChoice);
}

int32_t PropNameData::getPropertyOrValueEnum(int32_t bytesTrieOffset, const char *alias) {
    if (alias == nullptr) return UCHAR_INVALID_CODE;
    BytesTrie trie(bytesTries + bytesTrieOffset);
    UStringTrieResult result = USTRINGTRIE_NO_VALUE;
    bool started = false;
    for (const char *p = alias; *p != 0; ++p) {
        char c = *p;
        // Skipped before the check below, so trailing spaces or hyphens do not spoil a finished
        // match.
        if (isIgnored(c)) continue;
        if (started && !canContinue(result)) return UCHAR_INVALID_CODE;
        result = started ? trie.next(uint8_t(asciiLower(c))) : trie.first(uint8_t(asciiLower(c)));
        started = true;
    }
    // An alias that is empty or all ignorable leaves started false and is invalid, as is a proper
    // prefix without a value of its own.
    return started && USTRINGTRIE_HAS_VALUE(result) ? trie.getValue() : UCHAR_INVALID_CODE;
}

// The trie of property names sits at offset 0.
int32_t PropNameData::getPropertyEnum(const char *alias) { return getPropertyOrValueEnum(0, alias); }

int32_t PropNameData::getPropertyValueEnum(int32_t property, const char *alias) {
    int32_t valueMapIndex = findProperty(property);
    if (valueMapIndex == 0) return UCHAR_INVALID_CODE;
    valueMapIndex = valueMaps[valueMapIndex + 1];
    // A zero here marks a property without named values.
    if (valueMapIndex == 0) return UCHAR_INVALID_CODE;
    return getPropertyOrValueEnum(valueMaps[valueMapIndex], alias);
}

U_NAMESPACE_END

U_NAMESPACE_USE

U_CAPI int32_t U_EXPORT2 uprv_compareASCIIPropertyNames(const char *name1, const char *name2) {
    return compareLoosely(name1, name2, isIgnored, asciiLower);
}

U_CAPI int32_t U_EXPORT2 uprv_compareEBCDICPropertyNames(const char *name1, const char *name2) {
    return compareLoosely(name1, name2, isIgnoredEbcdic, ebcdicLower);
}

U_CAPI const char *U_EXPORT2 u_getPropertyName(UProperty property, UPropertyNameChoice nameChoice) {
    return PropNameData::getPropertyName(enumArgument(property), enumArgument(nameChoice));
}

U_CAPI UProperty U_EXPORT2 u_getPropertyEnum(const char *alias) {
    return UProperty(PropNameData::getPropertyEnum(alias));
}

U_CAPI const char *U_EXPORT2 u_getPropertyValueName(UProperty property, int32_t value, UPropertyNameChoice nameChoice) {
    return PropNameData::getPropertyValueName(enumArgument(property), value, enumArgument(nameChoice));
}

U_CAPI int32_t U_EXPORT2 u_getPropertyValueEnum(UProperty property, const char *alias) {
    return PropNameData::getPropertyValueEnum(enumArgument(property), alias);
}
