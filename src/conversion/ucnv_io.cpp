// The alias table: charset names in many spellings and the names each
// standard (tag) uses, from the data item "cnvalias"; loose name comparison;
// the alias and standard-name queries; the swapper of the item.
#include <string.h>

#include "vok/udata.h"
#include "vok/ucnv.h"

#include "containers/uarrsort.h"
#include "containers/uenumimp.h"
#include "conversion/ucnv_io.h"
#include "data/udatamem.h"
#include "data/udataswp.h"
#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "foundation/ucln.h"
#include "foundation/umutex.h"

// Resolves charset names to converters through an alias table that is loaded on first use and then
// shared read-only by the queries. haveAliasData opens and parses the item once and publishes it
// in gMainTable, so each query on the shared table calls it before touching that table.
// findConverter turns a name into a converter number by binary search, and the tag-by-converter
// matrix turns that number into the list of names one standard uses. Parsing checks the section
// bounds and references up front, and the lookups rely on that instead of checking again. The
// swapper works on raw item bytes apart from the shared table, and sorts the aliases again when
// the charset family changes, because the binary search depends on their order.
U_NAMESPACE_USE

namespace {

// The first eight sections are required; the ninth, the normalized strings, may be absent.
constexpr uint32_t kMinSectionCount = 8;
constexpr uint32_t kMaxSectionCount = 9;
// An entry of the untagged array packs a converter number in its low 12 bits with flags above it:
// 0x8005 is converter 5 with the ambiguous flag, 0x4003 is converter 3 with the option flag.
constexpr uint32_t kConverterMask = 0xfff;
constexpr uint32_t kContainsOptionBit = 0x4000;
constexpr uint32_t kAmbiguousBit = 0x8000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// One step of the comparison form: the normalized byte of *s, or 0 when the
// byte is dropped. afterDigit carries the state between bytes.
inline char normalizeASCII(const char *s, bool &afterDigit) {
    // Letters fold to lower case and anything but ASCII letters and digits is dropped, so "UTF-08"
    // and "utf8" both become "utf8". Reads s[1] for a zero, which is fine as long as *s is not the
    // terminating NUL.
    char c = *s;
    if (c >= 'A' && c <= 'Z') {
        afterDigit = false;
        return (char)(c + ('a' - 'A'));
    }
    if (c >= 'a' && c <= 'z') {
        afterDigit = false;
        return c;
    }
    if (c >= '1' && c <= '9') {
        afterDigit = true;
        return c;
    }
    if (c == '0') {
        // Leading zeros of a number vanish; a number of only zeros keeps its last one.
        return afterDigit || !isDigit(s[1]) ? c : 0;
    }
    // A separator ends the number, so zeros after it count as leading again: "1-01" becomes "11",
    // while "101" stays as it is.
    afterDigit = false;
    return 0;
}

// EBCDIC letters lie in three separate runs per case, so one range test from first to last letter
// would also accept the codes in the gaps.
bool isEBCDICLetter(uint8_t c) {
    return (c >= 0x81 && c <= 0x89) || (c >= 0x91 && c <= 0x99) || (c >= 0xa2 && c <= 0xa9) ||
           (c >= 0xc1 && c <= 0xc9) || (c >= 0xd1 && c <= 0xd9) || (c >= 0xe2 && c <= 0xe9);
}

bool isEBCDICDigit(uint8_t c) { return c >= 0xf0 && c <= 0xf9; }

/* The loaded alias table, published by gAliasData (under the global mutex). */
UDataMemory *gAliasData = nullptr;
// Filled before gAliasData is set and not changed until cleanup, so it may be read without a lock
// once haveAliasData has returned true.
UAliasTable gMainTable;

// Closing the data invalidates the names handed out earlier, since they point into it. Both
// globals are reset so that a later query loads the table again.
UBool U_CALLCONV ucnv_io_cleanup() {
    if (gAliasData != nullptr) {
        udata_close(gAliasData);
        gAliasData = nullptr;
    }
    memset(&gMainTable, 0, sizeof(gMainTable));
    return TRUE;
}

// Accepts only data in this platform's byte order and charset family, because the table is used in
// place without conversion. Other builds of the item have to go through ucnv_swapAliases first.
UBool U_CALLCONV isAcceptable(void *, const char *, const char *, const UDataInfo *pInfo) {
    return pInfo->size >= 20 && pInfo->isBigEndian == U_IS_BIG_ENDIAN &&
           pInfo->charsetFamily == U_CHARSET_FAMILY && pInfo->dataFormat[0] == 0x43 &&
           pInfo->dataFormat[1] == 0x76 && pInfo->dataFormat[2] == 0x41 &&
           pInfo->dataFormat[3] == 0x6c && pInfo->formatVersion[0] == 3;
}

bool haveAliasData(UErrorCode *pErrorCode) {
    // The acquire load pairs with the release store below: a thread that sees the pointer also
    // sees the finished gMainTable, and the common case takes no lock.
    if (umtx_loadAcquire(gAliasData) != nullptr) {
        return true;
    }
    UDataMemory *data = udata_openChoice(nullptr, "vok", "cnvalias", isAcceptable, nullptr,
                                         pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        return false;
    }
    // A negative length means the size is not known exactly; the readable length then serves as
    // the bound for parsing.
    int32_t length = udata_getLength(data);
    if (length < 0) {
        length = udata_getReadableLength(data);
    }
    UAliasTable table;
    // Parsing goes into a local table outside the lock, so a damaged item never reaches gMainTable
    // and the mutex is held only for the copy. Several threads may do this work at once; one
    // result is kept.
    ucnv_io_parseAliasTable(udata_getMemory(data), length, &table, pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        udata_close(data);
        return false;
    }
    {
        Mutex lock;
        if (gAliasData == nullptr) {
            // The table has to be complete before the pointer is stored, since readers on the fast
            // path test only the pointer.
            gMainTable = table;
            umtx_storeRelease(gAliasData, data);
            // Ownership has passed to the global; clearing the local keeps the close below for the
            // thread that lost the race.
            data = nullptr;
            ucln_common_registerCleanup(UCLN_COMMON_UCNV_IO, ucnv_io_cleanup);
        }
    }
    if (data != nullptr) {
        udata_close(data);  // another thread published first
    }
    return true;
}

// Checks the argument of a query: false when there is nothing to look up.
bool isAlias(const char *alias, UErrorCode *pErrorCode) {
    // A null name is an error, but an empty one only yields false with the error code untouched,
    // so queries on "" return their empty result without reporting a failure.
    if (alias == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return false;
    }
    return *alias != 0;
}

const char *getString(const UAliasTable &t, uint32_t ref) {
    // References count 16-bit units, not bytes: reference 5 is the string at byte 10. Strings
    // therefore start at even offsets, and a 16-bit reference reaches twice as far.
    return (const char *)(t.stringTable + ref);
}

const char *getNormalizedString(const UAliasTable &t, uint32_t ref) {
    // The same reference works in both string tables because they are laid out in parallel;
    // isValidTable insists on equal sizes.
    return (const char *)(t.normalizedStringTable + ref);
}

uint32_t tagCount(const UAliasTable &t) { return t.tagListSize; }

// The tag number of a standard name, or the tag count when there is none.
uint32_t getTagNumber(const UAliasTable &t, const char *standard) {
    // A null standard is treated like an unknown one. Callers compare the result with the tag
    // count, so no separate error value is needed.
    if (standard == nullptr) {
        return tagCount(t);
    }
    for (uint32_t i = 0; i < t.tagListSize; ++i) {
        if (T_CString_stricmp(standard, getString(t, t.tagList[i])) == 0) {
            return i;
        }
    }
    return tagCount(t);
}

// The tagged alias list offset for tag and converter, 0 = none.
uint32_t listOffset(const UAliasTable &t, uint32_t tag, uint32_t converter) {
    // The matrix is stored row by row, one row per tag. With 10 converters, tag 2 and converter 4
    // select cell 2 * 10 + 4 = 24. Both numbers must already be in range.
    return t.taggedAliasArray[tag * t.converterListSize + converter];
}

bool listContains(const UAliasTable &t, uint32_t offset, const char *alias) {
    // A list is its length followed by that many string references. The offset must not be 0,
    // which stands for no list.
    uint32_t count = t.taggedAliasLists[offset];
    const uint16_t *refs = t.taggedAliasLists + offset + 1;
    for (uint32_t i = 0; i < count; ++i) {
        // Reference 0 marks an empty slot and is skipped; the other names are compared loosely, so
        // the spelling of alias does not matter.
        if (refs[i] != 0 && ucnv_compareNames(alias, getString(t, refs[i])) == 0) {
            return true;
        }
    }
    return false;
}

// Tests only where each string starts. That it also ends inside the table follows from the final
// NUL that isValidTable requires.
bool checkRefs(const UAliasTable &t, const uint16_t *refs, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        if (refs[i] >= t.stringTableSize) {
            return false;
        }
    }
    return true;
}

// Run once after parsing. The lookup functions index the sections without bounds checks of their
// own, so a new kind of reference in the table needs a check here as well.
bool isValidTable(const UAliasTable &t) {
    // Every string ends inside its table: the last byte of each table is a NUL.
    if (t.stringTableSize == 0 || ((const char *)t.stringTable)[2 * t.stringTableSize - 1] != 0) {
        return false;
    }
    // The size comparison comes first: with only eight sections the normalized table is null with
    // size 0, and the test of its last byte must not run then.
    if (t.stringNormalizationType == 1 &&
        (t.normalizedStringTableSize != t.stringTableSize ||
         ((const char *)t.normalizedStringTable)[2 * t.stringTableSize - 1] != 0)) {
        return false;
    }
    // At most 4096 converters, so that each number fits the 12-bit field of an untagged entry. At
    // least one tag is needed because the last one is set aside as the hidden tag and tagCount - 1
    // is computed freely.
    if (t.converterListSize > kConverterMask + 1 || t.tagListSize == 0 ||
        t.untaggedConvArraySize > t.aliasListSize ||
        (uint64_t)t.taggedAliasArraySize < (uint64_t)t.tagListSize * t.converterListSize) {
        return false;
    }
    if (!checkRefs(t, t.converterList, t.converterListSize) ||
        !checkRefs(t, t.tagList, t.tagListSize) ||
        !checkRefs(t, t.aliasList, t.untaggedConvArraySize)) {
        return false;
    }
    // The 32-bit product cannot wrap here, since the 64-bit comparison above has shown that it is
    // no larger than the array size.
    for (uint32_t i = 0; i < t.tagListSize * t.converterListSize; ++i) {
        uint32_t offset = t.taggedAliasArray[i];
        if (offset == 0) {
            continue;
        }
        if (offset >= t.taggedAliasListsSize) {
            return false;
        }
        uint32_t count = t.taggedAliasLists[offset];
        // The offset is already known to be below the size, so the subtraction cannot wrap; adding
        // offset and count instead would need a separate look at the limit.
        if (count > t.taggedAliasListsSize - offset - 1 ||
            !checkRefs(t, t.taggedAliasLists + offset + 1, count)) {
            return false;
        }
    }
    return true;
}

// The converter number of alias (at or above the count: none).
uint32_t findConverter(const UAliasTable &t, const char *alias, UBool *containsOption,
                       UErrorCode *pErrorCode) {
    char normalized[UCNV_MAX_CONVERTER_NAME_LENGTH];
    // With normalized strings in the table the alias is stripped once and then compared by plain
    // strcmp. Otherwise each step of the search does the loose comparison on the original strings.
    if (t.stringNormalizationType == 1) {
        // Stripping never lengthens a name, so checking the input length is enough for the fixed
        // buffer, including its NUL.
        if (strlen(alias) >= UCNV_MAX_CONVERTER_NAME_LENGTH) {
            *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
            return UINT32_MAX;
        }
        ucnv_io_stripASCIIForCompare(normalized, alias);
        alias = normalized;
    }
    // The aliases must be sorted by their stripped form, which is the order both comparisons below
    // use.
    uint32_t start = 0, limit = t.untaggedConvArraySize;
    uint32_t mid, lastMid = UINT32_MAX;
    for (;;) {
        mid = (start + limit) / 2;
        // The bounds move to mid itself, not past it, so a repeated mid is what ends a failed
        // search. With three entries and a name above all of them, mid runs 1, 2, 2 and the loop
        // stops.
        if (mid == lastMid) {
            break;
        }
        lastMid = mid;
        int result = t.stringNormalizationType == 1
                         ? strcmp(alias, getNormalizedString(t, t.aliasList[mid]))
                         : ucnv_compareNames(alias, getString(t, t.aliasList[mid]));
        if (result < 0) {
            limit = mid;
        } else if (result > 0) {
            start = mid;
        } else {
            uint32_t entry = t.untaggedConvArray[mid];
            // The name belongs to more than one converter. The entry's converter is still
            // returned, and the warning tells callers that a standard may prefer another one.
            if (entry & kAmbiguousBit) {
                *pErrorCode = U_AMBIGUOUS_ALIAS_WARNING;
            }
            // A table without option information reports true for every name, so the caller has to
            // look for options itself. When no entry is found, the output is left unset.
            if (containsOption != nullptr) {
                *containsOption =
                    t.containsCnvOptionInfo == 0 || (entry & kContainsOptionBit) != 0;
            }
            // The number is not compared with the converter count here; callers do that, and the
            // same comparison also catches the UINT32_MAX of a failed search.
            return entry & kConverterMask;
        }
    }
    return UINT32_MAX;
}

// The tagged list offset of the standard's names for the converter of alias:
// past the lists when the tag or the converter is unknown, 0 when known but
// listing nothing.
uint32_t findTaggedAliasListsOffset(const UAliasTable &t, const char *alias,
                                    const char *standard, UErrorCode *pErrorCode) {
    uint32_t tag = getTagNumber(t, standard);
    uint32_t converter = findConverter(t, alias, nullptr, pErrorCode);
    // The warning is consumed here, because the standard is used to settle which converter is
    // meant.
    if (*pErrorCode == U_AMBIGUOUS_ALIAS_WARNING) {
        *pErrorCode = U_ZERO_ERROR;
        if (tag < tagCount(t) && converter < t.converterListSize) {
            uint32_t offset = listOffset(t, tag, converter);
            // The first entry of a list is the standard's preferred name. If it is 0, the list has
            // no such name and is treated as empty.
            if (offset != 0 && t.taggedAliasLists[offset + 1] != 0) {
                return offset;
            }
            // Another standard may map the alias to another converter.
            uint32_t cells = t.tagListSize * t.converterListSize;
            // Scans the lists of all tags for one that holds the alias, then asks whether the
            // wanted standard has names for that list's converter. The first match in matrix order
            // wins.
            for (uint32_t i = 0; i < cells; ++i) {
                uint32_t candidate = t.taggedAliasArray[i];
                if (candidate != 0 && listContains(t, candidate, alias)) {
                    // The remainder recovers the converter from the cell number: with 10
                    // converters, cell 24 belongs to converter 4.
                    uint32_t found = listOffset(t, tag, i % t.converterListSize);
                    if (found != 0 && t.taggedAliasLists[found + 1] != 0) {
                        return found;
                    }
                }
            }
            return 0;
        }
        return UINT32_MAX;
    }
    // UINT32_MAX lies beyond any list offset, so callers can tell an unknown tag or converter from
    // a known pair without names, which gives 0.
    if (U_FAILURE(*pErrorCode) || tag >= tagCount(t) || converter >= t.converterListSize) {
        return UINT32_MAX;
    }
    uint32_t offset = listOffset(t, tag, converter);
    return offset != 0 && t.taggedAliasLists[offset + 1] != 0 ? offset : 0;
}

// The hidden tag's list of all names of the converter of alias, 0 = none.
uint32_t allAliasesOffset(const char *alias, UErrorCode *pErrorCode) {
    // Also covers a failed search, since UINT32_MAX is never below the converter count. The list
    // returned is that of the last tag, which the public standard queries leave out of their
    // count.
    uint32_t converter = findConverter(gMainTable, alias, nullptr, pErrorCode);
    if (converter >= gMainTable.converterListSize) {
        return 0;
    }
    return listOffset(gMainTable, tagCount(gMainTable) - 1, converter);
}

/* Enumerations. */

struct AllNamesContext {
    uint32_t index;
};

// listOffset 0 stands for a known standard without names and enumerates as empty; it must not be
// used to index the lists.
struct StandardNamesContext {
    uint32_t listOffset;
    uint32_t index;
};

const char *U_CALLCONV allNamesNext(UEnumeration *en, int32_t *resultLength, UErrorCode *) {
    AllNamesContext *context = (AllNamesContext *)en->context;
    if (context->index >= gMainTable.converterListSize) {
        if (resultLength != nullptr) {
            *resultLength = 0;
        }
        return nullptr;
    }
    // The name points into the loaded table and is not owned by the enumeration, so it stays valid
    // after the enumeration is closed.
    const char *name = getString(gMainTable, gMainTable.converterList[context->index++]);
    if (resultLength != nullptr) {
        *resultLength = (int32_t)strlen(name);
    }
    return name;
}

int32_t U_CALLCONV allNamesCount(UEnumeration *, UErrorCode *) {
    return (int32_t)gMainTable.converterListSize;
}

void U_CALLCONV allNamesReset(UEnumeration *en, UErrorCode *) {
    ((AllNamesContext *)en->context)->index = 0;
}

const char *U_CALLCONV standardNamesNext(UEnumeration *en, int32_t *resultLength, UErrorCode *) {
    StandardNamesContext *context = (StandardNamesContext *)en->context;
    uint32_t count =
        context->listOffset == 0 ? 0 : gMainTable.taggedAliasLists[context->listOffset];
    // Empty slots are passed over, so one call may advance the index by several positions.
    while (context->index < count) {
        uint16_t ref = gMainTable.taggedAliasLists[context->listOffset + 1 + context->index++];
        if (ref != 0) {
            const char *name = getString(gMainTable, ref);
            if (resultLength != nullptr) {
                *resultLength = (int32_t)strlen(name);
            }
            return name;
        }
    }
    if (resultLength != nullptr) {
        *resultLength = 0;
    }
    return nullptr;
}

int32_t U_CALLCONV standardNamesCount(UEnumeration *en, UErrorCode *) {
    const StandardNamesContext *context = (const StandardNamesContext *)en->context;
    return context->listOffset == 0 ? 0 : (int32_t)gMainTable.taggedAliasLists[context->listOffset];
}

void U_CALLCONV standardNamesReset(UEnumeration *en, UErrorCode *) {
    ((StandardNamesContext *)en->context)->index = 0;
}

// Context and enumeration are separate allocations from openEnumeration. The context goes first
// because its pointer is stored in the enumeration.
void U_CALLCONV ucnv_io_closeUEnumeration(UEnumeration *en) {
    uprv_free(en->context);
    uprv_free(en);
}

// An enumeration with a copy of context (size bytes).
UEnumeration *openEnumeration(const void *context, size_t size, UEnumCount *count,
                              UEnumNext *next, UEnumReset *reset, UErrorCode *pErrorCode) {
    // Both allocations are made before either is tested, so a single branch releases whichever one
    // succeeded.
    UEnumeration *en = (UEnumeration *)uprv_malloc(sizeof(UEnumeration));
    void *copy = uprv_malloc(size);
    if (en == nullptr || copy == nullptr) {
        uprv_free(en);
        uprv_free(copy);
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    // The callers pass a context from their own stack, which is gone by the time the enumeration
    // is used; hence the copy.
    memcpy(copy, context, size);
    memset(en, 0, sizeof(UEnumeration));
    en->context = copy;
    en->close = ucnv_io_closeUEnumeration;
    en->count = count;
    en->uNext = uenum_unextDefault;
    en->next = next;
    en->reset = reset;
    return en;
}

/* Swapping. */

struct TempRow {
    // strIndex locates the name for comparing, while sortIndex remembers the original position, so
    // that after sorting the parallel converter array can be put in the same order.
    uint16_t strIndex;
    uint16_t sortIndex;
};

struct SortContext {
    const char *chars;
    bool ebcdic;
};

// Compares two rows by their stripped names in the output charset, the order a reader of the
// swapped table will search by.
int32_t U_CALLCONV compareRows(const void *context, const void *left, const void *right) {
    const SortContext *c = (const SortContext *)context;
    char a[UCNV_MAX_CONVERTER_NAME_LENGTH * 4], b[UCNV_MAX_CONVERTER_NAME_LENGTH * 4];
    const char *s1 = c->chars + 2 * (size_t)((const TempRow *)left)->strIndex;
    const char *s2 = c->chars + 2 * (size_t)((const TempRow *)right)->strIndex;
    // Names longer than the buffers compare by their first part only.
    strncpy(a, s1, sizeof(a) - 1);
    a[sizeof(a) - 1] = 0;
    strncpy(b, s2, sizeof(b) - 1);
    b[sizeof(b) - 1] = 0;
    if (c->ebcdic) {
        // Stripping in place works because the write position never passes the read position.
        ucnv_io_stripEBCDICForCompare(a, a);
        ucnv_io_stripEBCDICForCompare(b, b);
    } else {
        ucnv_io_stripASCIIForCompare(a, a);
        ucnv_io_stripASCIIForCompare(b, b);
    }
    return strcmp(a, b);
}

// Reports an alias table cut short (length bytes after the header).
int32_t tooFewBytes(const UDataSwapper *ds, int32_t length, UErrorCode *pErrorCode) {
    udata_printError(ds, "ucnv_swapAliases(): too few bytes (%d after header) for an alias table\n",
                     length);
    *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
    return 0;
}

}  // namespace

// Fills table with pointers into data without copying, so data must outlive the table and be
// aligned for 32-bit words. On a format error the table is left all zero.
U_CAPI void U_EXPORT2 ucnv_io_parseAliasTable(const void *data, int32_t length,
                                              UAliasTable *table, UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode)) {
        return;
    }
    memset(table, 0, sizeof(UAliasTable));
    const uint32_t *words = (const uint32_t *)data;
    // The word count has to be readable and the size words have to fit before they are read. The
    // length is tested first so that the unsigned subtraction cannot wrap.
    if (data == nullptr || length < 4 || words[0] < kMinSectionCount ||
        (uint32_t)length / 4 - 1 < words[0]) {
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return;
    }
    uint32_t count = words[0];
    uint32_t sizes[kMaxSectionCount] = {};
    // The count word and one size word per section take two units each. Eight sections give 2 + 16
    // = 18 units, so the first section starts at byte 36. The 64-bit sum keeps huge sizes from
    // wrapping past the length check.
    uint64_t total = 2 + 2 * (uint64_t)count;  // in 16-bit units
    for (uint32_t i = 0; i < count; ++i) {
        // Sections beyond the ninth are left unused, but their sizes still count towards the
        // total, which must fit the data.
        if (i < kMaxSectionCount) {
            sizes[i] = words[1 + i];
        }
        total += words[1 + i];
    }
    if (total * 2 > (uint64_t)length) {
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return;
    }
    const uint16_t *p = (const uint16_t *)data + 2 + 2 * count;
    const uint16_t **sections[kMaxSectionCount] = {
        &table->converterList,    &table->tagList,          &table->aliasList,
        &table->untaggedConvArray, &table->taggedAliasArray, &table->taggedAliasLists,
        &table->optionTable,      &table->stringTable,      &table->normalizedStringTable};
    uint32_t *sectionSizes[kMaxSectionCount] = {
        &table->converterListSize,    &table->tagListSize,
        &table->aliasListSize,        &table->untaggedConvArraySize,
        &table->taggedAliasArraySize, &table->taggedAliasListsSize,
        &table->optionTableSize,      &table->stringTableSize,
        &table->normalizedStringTableSize};
    // The sections follow one another without gaps, so each start is the sum of the sizes before
    // it. This order is fixed by the format and must match the two arrays above.
    for (uint32_t i = 0; i < kMaxSectionCount && i < count; ++i) {
        *sections[i] = p;
        *sectionSizes[i] = sizes[i];
        p += sizes[i];
    }
    // An unknown normalization type is ignored together with the option flag; both then stay 0 and
    // names are compared loosely.
    if (table->optionTableSize >= 2 && table->optionTable[0] < 2) {
        table->stringNormalizationType = table->optionTable[0];
        table->containsCnvOptionInfo = table->optionTable[1];
    }
    if (table->stringNormalizationType != 1) {
        // References use the string table.
        table->normalizedStringTable = table->stringTable;
    }
    if (!isValidTable(*table)) {
        memset(table, 0, sizeof(UAliasTable));
        *pErrorCode = U_INVALID_FORMAT_ERROR;
    }
}

// Searches a table the caller has parsed itself and leaves the shared one alone. The result may be
// at or above the converter count and needs that check before it is used as an index.
U_CAPI uint32_t U_EXPORT2 ucnv_io_findConverterIn(const UAliasTable *table, const char *alias,
                                                  UBool *containsOption, UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode) || !isAlias(alias, pErrorCode)) {
        return UINT32_MAX;
    }
    return findConverter(*table, alias, containsOption, pErrorCode);
}

// dst needs room for the whole name and its NUL, and may be the same buffer as name.
U_CAPI char *U_EXPORT2 ucnv_io_stripASCIIForCompare(char *dst, const char *name) {
    char *d = dst;
    bool afterDigit = false;
    for (const char *s = name; *s != 0; ++s) {
        char c = normalizeASCII(s, afterDigit);
        if (c != 0) {
            *d++ = c;
        }
    }
    *d = 0;
    return dst;
}

// Follows the same rules as the ASCII version on EBCDIC codes, whatever the platform's own
// charset, since the swapper needs it for output of the other family.
U_CAPI char *U_EXPORT2 ucnv_io_stripEBCDICForCompare(char *dst, const char *name) {
    char *d = dst;
    bool afterDigit = false;
    for (const char *s = name; *s != 0; ++s) {
        uint8_t c = (uint8_t)*s;
        // Upper-case letters lie 0x40 above their lower-case forms, so 0xc1 becomes 0x81.
        if (isEBCDICLetter(c)) {
            *d++ = (char)(c >= 0xc1 ? c - 0x40 : c);
            afterDigit = false;
        } else if (isEBCDICDigit(c) && c != 0xf0) {
            *d++ = (char)c;
            afterDigit = true;
        } else if (c == 0xf0) {
            // Zero is 0xf0 here: it is kept inside a number or as its last digit, and dropped when
            // it leads another digit.
            if (afterDigit || !isEBCDICDigit((uint8_t)s[1])) {
                *d++ = (char)c;
            }
        } else {
            afterDigit = false;
        }
    }
    *d = 0;
    return dst;
}

// Gives the same order as strcmp on the two stripped names, but without buffers, so names of any
// length work.
U_CAPI int U_EXPORT2 ucnv_compareNames(const char *name1, const char *name2) {
    bool afterDigit1 = false, afterDigit2 = false;
    for (;;) {
        char c1 = 0, c2 = 0;
        // Skips dropped characters. At the end of the string c1 is 0, either from its start value
        // or from the last dropped character.
        while (*name1 != 0 && (c1 = normalizeASCII(name1, afterDigit1)) == 0) {
            ++name1;
        }
        while (*name2 != 0 && (c2 = normalizeASCII(name2, afterDigit2)) == 0) {
            ++name2;
        }
        // When one name ends, its 0 sorts below any remaining character: "utf8" against "utf81"
        // gives 0 - 0x31, a negative result, while "utf8" against "utf-8-" gives 0.
        if (*name1 == 0 || *name2 == 0) {
            return (int)(uint8_t)c1 - (int)(uint8_t)c2;
        }
        if (c1 != c2) {
            return (int)(uint8_t)c1 - (int)(uint8_t)c2;
        }
        ++name1;
        ++name2;
    }
}

// An ambiguous name still returns its default converter, with U_AMBIGUOUS_ALIAS_WARNING left in
// pErrorCode. An unknown name returns null without an error.
U_CAPI const char *U_EXPORT2 ucnv_io_getConverterName(const char *alias, UBool *containsOption,
                                                      UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode) || !haveAliasData(pErrorCode) || !isAlias(alias, pErrorCode)) {
        return nullptr;
    }
    uint32_t converter = findConverter(gMainTable, alias, containsOption, pErrorCode);
    if (converter < gMainTable.converterListSize) {
        return getString(gMainTable, gMainTable.converterList[converter]);
    }
    return nullptr;
}

U_CAPI uint16_t U_EXPORT2 ucnv_io_countKnownConverters(UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode) || !haveAliasData(pErrorCode)) {
        return 0;
    }
    // The cast loses nothing, since a valid table has at most 4096 converters.
    return (uint16_t)gMainTable.converterListSize;
}

U_CAPI const char *U_EXPORT2 ucnv_getCanonicalName(const char *alias, const char *standard,
                                                   UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode) || !haveAliasData(pErrorCode) || !isAlias(alias, pErrorCode)) {
        return nullptr;
    }
    const UAliasTable &t = gMainTable;
    uint32_t converter = findConverter(t, alias, nullptr, pErrorCode);
    uint32_t tag = getTagNumber(t, standard);
    // The last tag is the hidden one and is refused like an unknown standard. A null standard ends
    // here too.
    if (U_FAILURE(*pErrorCode) || tag >= tagCount(t) - 1 || converter >= t.converterListSize) {
        return nullptr;
    }
    uint32_t offset = listOffset(t, tag, converter);
    // Finding the converter is not enough; the given standard must itself list the alias for it.
    if (offset != 0 && listContains(t, offset, alias)) {
        return getString(t, t.converterList[converter]);
    }
    // The default converter did not match, but the name has other owners, so the standard's lists
    // for all converters are searched. For an unambiguous name that would be pointless.
    if (*pErrorCode == U_AMBIGUOUS_ALIAS_WARNING) {
        for (uint32_t c = 0; c < t.converterListSize; ++c) {
            offset = listOffset(t, tag, c);
            if (offset != 0 && listContains(t, offset, alias)) {
                return getString(t, t.converterList[c]);
            }
        }
    }
    return nullptr;
}

U_CAPI const char *U_EXPORT2 ucnv_getStandardName(const char *name, const char *standard,
                                                  UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode) || !haveAliasData(pErrorCode) || !isAlias(name, pErrorCode)) {
        return nullptr;
    }
    uint32_t offset = findTaggedAliasListsOffset(gMainTable, name, standard, pErrorCode);
    // Leaves out both special results at once, 0 for no names and UINT32_MAX for an unknown tag or
    // converter.
    if (offset > 0 && offset < gMainTable.taggedAliasListsSize) {
        uint16_t ref = gMainTable.taggedAliasLists[offset + 1];
        return ref != 0 ? getString(gMainTable, ref) : nullptr;
    }
    return nullptr;
}

U_CAPI UEnumeration *U_EXPORT2 ucnv_openStandardNames(const char *convName, const char *standard,
                                                      UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode) || !haveAliasData(pErrorCode) || !isAlias(convName, pErrorCode)) {
        return nullptr;
    }
    uint32_t offset = findTaggedAliasListsOffset(gMainTable, convName, standard, pErrorCode);
    // An unknown name or standard returns null without an error, but offset 0 passes and opens an
    // empty enumeration.
    if (offset >= gMainTable.taggedAliasListsSize) {
        return nullptr;
    }
    StandardNamesContext context = {offset, 0};
    return openEnumeration(&context, sizeof(context), standardNamesCount, standardNamesNext,
                           standardNamesReset, pErrorCode);
}

U_CAPI uint16_t U_EXPORT2 ucnv_countAliases(const char *alias, UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode) || !haveAliasData(pErrorCode) || !isAlias(alias, pErrorCode)) {
        return 0;
    }
    uint32_t offset = allAliasesOffset(alias, pErrorCode);
    // The first element of a list is its length; a converter without a list counts as 0.
    return offset != 0 ? gMainTable.taggedAliasLists[offset] : 0;
}

U_CAPI const char *U_EXPORT2 ucnv_getAlias(const char *alias, uint16_t n, UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode) || !haveAliasData(pErrorCode) || !isAlias(alias, pErrorCode)) {
        return nullptr;
    }
    uint32_t offset = allAliasesOffset(alias, pErrorCode);
    if (offset == 0) {
        return nullptr;
    }
    // The valid range of n is 0 to ucnv_countAliases minus 1. An unknown alias has already
    // returned null above without an error.
    if (n >= gMainTable.taggedAliasLists[offset]) {
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return nullptr;
    }
    uint16_t ref = gMainTable.taggedAliasLists[offset + 1 + n];
    return ref != 0 ? getString(gMainTable, ref) : nullptr;
}

U_CAPI void U_EXPORT2 ucnv_getAliases(const char *alias, const char **aliases,
                                      UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode) || !haveAliasData(pErrorCode) || !isAlias(alias, pErrorCode)) {
        return;
    }
    uint32_t offset = allAliasesOffset(alias, pErrorCode);
    if (offset == 0) {
        return;
    }
    // Writes one pointer per list entry, null for an empty slot. The caller's array must hold as
    // many elements as ucnv_countAliases reports.
    uint32_t count = gMainTable.taggedAliasLists[offset];
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t ref = gMainTable.taggedAliasLists[offset + 1 + i];
        aliases[i] = ref != 0 ? getString(gMainTable, ref) : nullptr;
    }
}

U_CAPI uint16_t U_EXPORT2 ucnv_countStandards(void) {
    UErrorCode errorCode = U_ZERO_ERROR;
    if (!haveAliasData(&errorCode)) {
        return 0;
    }
    // The hidden last tag is not counted, so the valid arguments of ucnv_getStandard run from 0 to
    // this count minus 1.
    return (uint16_t)(tagCount(gMainTable) - 1);
}

U_CAPI const char *U_EXPORT2 ucnv_getStandard(uint16_t n, UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode) || !haveAliasData(pErrorCode)) {
        return nullptr;
    }
    // Adding to n avoids subtracting from the count. With four tags, n = 2 is the last one
    // accepted and n = 3 would be the hidden tag.
    if (n + 1u >= tagCount(gMainTable)) {
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return nullptr;
    }
    return getString(gMainTable, gMainTable.tagList[n]);
}

U_CAPI UEnumeration *U_EXPORT2 ucnv_openAllNames(UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode) || !haveAliasData(pErrorCode)) {
        return nullptr;
    }
    AllNamesContext context = {0};
    return openEnumeration(&context, sizeof(context), allNamesCount, allNamesNext, allNamesReset,
                           pErrorCode);
}

// A negative length asks only for the size: sections are measured, nothing after the header is
// written, and the same total is returned as for a real swap.
U_CAPI int32_t U_EXPORT2 ucnv_swapAliases(const UDataSwapper *ds, const void *inData,
                                          int32_t length, void *outData, UErrorCode *pErrorCode) {
    int32_t headerSize = udata_swapDataHeader(ds, inData, length, outData, pErrorCode);
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return 0;
    }
    // The format fields read here are single bytes, so they can be checked before any byte order
    // is considered.
    const UDataInfo *pInfo = (const UDataInfo *)((const char *)inData + 4);
    if (!(pInfo->dataFormat[0] == 0x43 && pInfo->dataFormat[1] == 0x76 &&
          pInfo->dataFormat[2] == 0x41 && pInfo->dataFormat[3] == 0x6c &&
          pInfo->formatVersion[0] == 3)) {
        udata_printError(ds,
                         "ucnv_swapAliases(): data format %02x.%02x.%02x.%02x (format version "
                         "%02x) is not an alias table\n",
                         pInfo->dataFormat[0], pInfo->dataFormat[1], pInfo->dataFormat[2],
                         pInfo->dataFormat[3], pInfo->formatVersion[0]);
        *pErrorCode = U_UNSUPPORTED_ERROR;
        return 0;
    }
    const uint16_t *inTable = (const uint16_t *)((const char *)inData + headerSize);
    const uint32_t *inWords = (const uint32_t *)inTable;
    // The condition also takes the header off length, which from here on counts the bytes after
    // it. A negative length skips the subtraction and keeps its meaning.
    if (length >= 0 && (length -= headerSize) < 4 * (1 + (int32_t)kMinSectionCount)) {
        return tooFewBytes(ds, length, pErrorCode);
    }
    uint32_t count = ds->readUInt32(inWords[0]);
    if (count < kMinSectionCount || count > kMaxSectionCount) {
        udata_printError(ds,
                         "ucnv_swapAliases(): table of contents contains unsupported number of "
                         "sections (%u sections)\n",
                         count);
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return 0;
    }
    // The first check allowed for eight sections only; with nine, one more size word must be
    // present before it is read.
    if (length >= 0 && (uint32_t)length < 4 * (1 + count)) {
        return tooFewBytes(ds, length, pErrorCode);
    }
    uint32_t offsets[kMaxSectionCount + 1] = {};
    uint32_t sizes[kMaxSectionCount] = {};
    // Offsets count 16-bit units from the start of the table, and entry i + 1 ends section i. The
    // last used entry is therefore the total size.
    offsets[0] = 2 + 2 * count;
    for (uint32_t i = 0; i < count; ++i) {
        sizes[i] = ds->readUInt32(inWords[1 + i]);
        uint64_t next = (uint64_t)offsets[i] + sizes[i];
        // This limit keeps twice the total within int32_t, as the byte counts passed to the swap
        // functions and the returned size are signed.
        if (next > 0x3fffffff) {
            return tooFewBytes(ds, length, pErrorCode);
        }
        offsets[i + 1] = (uint32_t)next;
    }
    uint32_t total = offsets[count];
    if (length >= 0) {
        if ((uint32_t)length < 2 * total) {
            return tooFewBytes(ds, length, pErrorCode);
        }
        // Section numbers in the order of the format. The optional normalized strings come
        // directly after STRINGS and are handled together with it.
        enum { CONVERTERS, TAGS, ALIASES, UNTAGGED, TAGGED, TAGGED_LISTS, OPTIONS, STRINGS };
        uint16_t *outTable = (uint16_t *)((char *)outData + headerSize);
        ds->swapArray32(ds, inTable, (int32_t)(4 * (1 + count)), outTable, pErrorCode);
        // The strings, with the normalized copy when there is one.
        uint32_t stringUnits = total - offsets[STRINGS];
        // The strings are converted before any sorting, because the rows are compared by their
        // text in the output charset.
        ds->swapInvChars(ds, inTable + offsets[STRINGS], (int32_t)(2 * stringUnits),
                         outTable + offsets[STRINGS], pErrorCode);
        if (U_FAILURE(*pErrorCode)) {
            udata_printError(ds, "ucnv_swapAliases().swapInvChars(charset names) failed\n");
            return 0;
        }
        // Within one charset family the sort order stays valid, and the sections before the
        // strings are all 16-bit units, so one call swaps them together.
        if (ds->inCharset == ds->outCharset) {
            ds->swapArray16(ds, inTable + offsets[CONVERTERS],
                            (int32_t)(2 * (offsets[STRINGS] - offsets[CONVERTERS])),
                            outTable + offsets[CONVERTERS], pErrorCode);
        } else {
            // The aliases sort differently in the other family: sort them again.
            uint32_t aliasCount = sizes[ALIASES];
            // Only aliases with a converter entry take part in the search, so the smaller of the
            // two sizes is what gets sorted.
            if (sizes[UNTAGGED] < aliasCount) {
                aliasCount = sizes[UNTAGGED];
            }
            TempRow stackRows[500];
            uint16_t stackResort[500];
            TempRow *rows = stackRows;
            uint16_t *resort = stackResort;
            // Typical tables fit the stack arrays; larger ones use the heap. The comparison of
            // rows with stackRows further down decides whether to free.
            if (aliasCount > 500) {
                rows = (TempRow *)uprv_malloc(aliasCount * sizeof(TempRow));
                resort = (uint16_t *)uprv_malloc(aliasCount * 2);
                if (rows == nullptr || resort == nullptr) {
                    uprv_free(rows);
                    uprv_free(resort);
                    udata_printError(ds,
                                     "ucnv_swapAliases(): unable to allocate memory for sorting "
                                     "tables (max length: %u)\n",
                                     aliasCount);
                    *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
                    return 0;
                }
            }
            const uint16_t *inAliases = inTable + offsets[ALIASES];
            for (uint32_t i = 0; i < aliasCount; ++i) {
                uint16_t ref = ds->readUInt16(inAliases[i]);
                // A reference outside the strings sorts as the empty name.
                rows[i].strIndex = ref < stringUnits ? ref : (uint16_t)0;
                rows[i].sortIndex = (uint16_t)i;
            }
            // The output strings must end inside the table for the comparison.
            const char *outChars = (const char *)(outTable + offsets[STRINGS]);
            bool terminated = stringUnits > 0 && outChars[2 * stringUnits - 1] == 0;
            if (!terminated) {
                *pErrorCode = U_INVALID_FORMAT_ERROR;
            }
            SortContext context = {outChars, ds->outCharset == U_EBCDIC_FAMILY};
            uprv_sortArray(rows, (int32_t)aliasCount, (int32_t)sizeof(TempRow), compareRows,
                           &context, false, pErrorCode);
            if (U_FAILURE(*pErrorCode)) {
                udata_printError(ds, "ucnv_swapAliases().uprv_sortArray(%u items) failed\n",
                                 aliasCount);
            } else {
                // Aliases and their converter entries move together.
                const uint16_t *inUntagged = inTable + offsets[UNTAGGED];
                // The new order is gathered in a scratch array first. Writing straight to the
                // output would overwrite entries still to be read if input and output are the same
                // buffer.
                for (uint32_t i = 0; i < aliasCount; ++i) {
                    resort[i] = inAliases[rows[i].sortIndex];
                }
                ds->swapArray16(ds, resort, (int32_t)(2 * aliasCount),
                                outTable + offsets[ALIASES], pErrorCode);
                // The converter entries follow the same permutation. If alias 7 moves to position
                // 0, its entry must move there too, or the search would return another alias's
                // converter.
                for (uint32_t i = 0; i < aliasCount; ++i) {
                    resort[i] = inUntagged[rows[i].sortIndex];
                }
                ds->swapArray16(ds, resort, (int32_t)(2 * aliasCount),
                                outTable + offsets[UNTAGGED], pErrorCode);
                // Entries beyond the search range keep their places.
                if (sizes[ALIASES] > aliasCount) {
                    ds->swapArray16(ds, inAliases + aliasCount,
                                    (int32_t)(2 * (sizes[ALIASES] - aliasCount)),
                                    outTable + offsets[ALIASES] + aliasCount, pErrorCode);
                }
                if (sizes[UNTAGGED] > aliasCount) {
                    ds->swapArray16(ds, inUntagged + aliasCount,
                                    (int32_t)(2 * (sizes[UNTAGGED] - aliasCount)),
                                    outTable + offsets[UNTAGGED] + aliasCount, pErrorCode);
                }
                // The remaining sections keep their order. Tagged lists refer to strings by offset
                // and not by position in the alias list, so sorting the aliases leaves them valid.
                ds->swapArray16(ds, inTable + offsets[CONVERTERS],
                                (int32_t)(2 * (offsets[ALIASES] - offsets[CONVERTERS])),
                                outTable + offsets[CONVERTERS], pErrorCode);
                ds->swapArray16(ds, inTable + offsets[TAGGED],
                                (int32_t)(2 * (offsets[STRINGS] - offsets[TAGGED])),
                                outTable + offsets[TAGGED], pErrorCode);
            }
            if (rows != stackRows) {
                uprv_free(rows);
                uprv_free(resort);
            }
            // Tested only after the scratch arrays are released, so a failed sort or swap leaks
            // nothing.
            if (U_FAILURE(*pErrorCode)) {
                return 0;
            }
        }
    }
    return headerSize + 2 * (int32_t)total;
}
