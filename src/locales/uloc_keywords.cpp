// The keywords of locale IDs ("@collation=phonebook;currency=EUR"): parsing
// and sorting, reading one value, editing in place, and enumerating names.
#include <string.h>

#include "containers/uarrsort.h"
#include "containers/uenumimp.h"
#include "foundation/cmemory.h"
#include "locales/ulocimp.h"
#include "locales/ulocparse.h"
#include "vok/uloc.h"
#include "vok/ustring.h"

// Parses, sorts, looks up, edits and enumerates the name=value pairs that follow the '@' of a
// locale ID. Names are compared in lower case throughout. The parser collects pairs in a fixed
// table, sorts them by name and writes either a "name=value;..." string or a packed list of
// NUL-terminated names, and that packed list is what the enumeration walks. Reading or setting a
// single value bypasses the table and scans the ID text pair by pair with shared helpers. Setting
// a value edits the caller's buffer in place, and checks that the result fits before it moves any
// byte.
U_NAMESPACE_BEGIN

namespace {

// The name is a normalized, NUL-terminated copy, while value points into the parsed text or at the
// added value. It is not terminated at valueLength, and the text must outlive the pair.
struct KeywordPair {
    char name[ULOC_KEYWORD_NAME_MAX + 1];
    int32_t nameLength;
    const char *value;
    int32_t valueLength;
};

// A plain byte comparison is enough because the names are already in lower case.
int32_t U_CALLCONV compareKeywordPairs(const void * /*context*/, const void *left,
                                       const void *right) {
    return strcmp(((const KeywordPair *)left)->name, ((const KeywordPair *)right)->name);
}

bool isHeld(const KeywordPair *pairs, int32_t count, const char *name) {
    for (int32_t i = 0; i < count; ++i) {
        if (strcmp(pairs[i].name, name) == 0) {
            return true;
        }
    }
    return false;
}

// Appends n bytes as far as the capacity allows and returns the new length.
int32_t appendBytes(char *dest, int32_t capacity, int32_t length, const char *s, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        uloc_putChar(dest, capacity, length++, s[i]);
    }
    return length;
}

// Reads the name of the pair at *p, which runs to the next '=': leading
// spaces skipped, lower-cased, trailing spaces dropped. Leaves *p at the
// '=' and returns the name's length; -1 when there is no '=' left, -2 when
// the name is too long (U_INTERNAL_PROGRAM_ERROR).
int32_t readPairName(const char **p, char *name, UErrorCode *status) {
    // The length check comes before the copy and counts trailing spaces too, so name needs
    // ULOC_KEYWORD_NAME_MAX + 1 bytes and always has room for the NUL. When no '=' is left, *p and
    // status stay as they were, which lets callers treat that as the end of the list.
    const char *start = *p;
    while (*start == ' ') {
        ++start;
    }
    const char *equals = strchr(start, '=');
    if (equals == nullptr) {
        return -1;
    }
    if (equals - start > ULOC_KEYWORD_NAME_MAX) {
        *status = U_INTERNAL_PROGRAM_ERROR;
        return -2;
    }
    int32_t length = (int32_t)(equals - start);
    for (int32_t i = 0; i < length; ++i) {
        name[i] = uloc_asciiLower(start[i]);
    }
    while (length > 0 && name[length - 1] == ' ') {
        --length;
    }
    name[length] = 0;
    *p = equals;
    return length;
}

// The value after the '=' at equals: leading spaces skipped, up to the next
// ';' or the end (stored in *end).
const char *valueStart(const char *equals, const char **end) {
    // Trailing spaces still belong to the range up to *end; callers that want the bare value trim
    // them. An empty value gives a start equal to *end.
    const char *value = equals + 1;
    while (*value == ' ') {
        ++value;
    }
    const char *semicolon = strchr(value, ';');
    *end = semicolon != nullptr ? semicolon : value + strlen(value);
    return value;
}

// Writes name '=' value at p and returns the position after it.
char *writePair(char *p, const char *name, int32_t nameLength, const char *value,
                int32_t valueLength) {
    // Neither checks capacity nor terminates: the caller makes sure of the room and stores the
    // following ';' or NUL through the returned pointer.
    memcpy(p, name, (size_t)nameLength);
    p += nameLength;
    *p++ = '=';
    memcpy(p, value, (size_t)valueLength);
    return p + valueLength;
}

}  // namespace

// Lower-cases a keyword name given by a caller so that it can be compared with parsed names.
// Spaces are not trimmed here. The buffer must hold ULOC_KEYWORD_NAME_MAX + 1 bytes, and its
// content is usable only if status is still a success.
int32_t uloc_canonicalKeywordName(const char *name, char *buffer, UErrorCode *status) {
    if (name == nullptr || *name == 0) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    int32_t length = (int32_t)strlen(name);
    if (length > ULOC_KEYWORD_NAME_MAX) {
        *status = U_INTERNAL_PROGRAM_ERROR;
        return 0;
    }
    for (int32_t i = 0; i < length; ++i) {
        buffer[i] = uloc_asciiLower(name[i]);
    }
    buffer[length] = 0;
    return length;
}

// Turns the text after an '@' into sorted output. With valuesToo,
// "currency=EUR;Collation=phonebook" becomes "collation=phonebook;currency=EUR". Without it, the
// names are packed as collation NUL currency NUL, and the result is 19, since each name's NUL is
// counted. addKeyword must already be in canonical form and fit a pair's name, and it needs a
// non-null addValue.
int32_t uloc_parseKeywords(const char *text, char prev, char *keywords, int32_t keywordCapacity,
                           char *values, int32_t valuesCapacity, int32_t *valLen, bool valuesToo,
                           const char *addKeyword, const char *addValue, UErrorCode *status) {
    if (U_FAILURE(*status) || uloc_isBadBuffer(keywords, keywordCapacity, status) ||
        uloc_isBadBuffer(values, valuesCapacity, status)) {
        return 0;
    }
    KeywordPair pairs[ULOC_MAX_KEYWORDS];
    int32_t count = 0;
    // With any other prev the text is not read at all, and only addKeyword can contribute a pair.
    if (prev == '@') {
        const char *pos = text;
        for (;;) {
            while (*pos == ' ') {
                ++pos;
            }
            if (*pos == 0) {
                break;
            }
            if (count == ULOC_MAX_KEYWORDS) {
                *status = U_INTERNAL_PROGRAM_ERROR;
                return 0;
            }
            const char *equals = strchr(pos, '=');
            const char *semicolon = strchr(pos, ';');
            // Each pair needs its own '=' before the next ';', so "a;b=c" is a format error. A
            // single ';' at the end is accepted, because the loop then stops at the NUL.
            if (equals == nullptr || (semicolon != nullptr && semicolon < equals)) {
                *status = U_INVALID_FORMAT_ERROR;
                return 0;
            }
            if (equals - pos > ULOC_KEYWORD_NAME_MAX) {
                *status = U_INTERNAL_PROGRAM_ERROR;
                return 0;
            }
            // The pair is built in the first free slot and becomes part of the table only when
            // count is raised. A repeated name leaves count alone, so the slot is reused and the
            // first value wins: "a=1;A=2" keeps a=1.
            KeywordPair &pair = pairs[count];
            int32_t n = 0;
            for (const char *p = pos; p < equals; ++p) {
                // Spaces are dropped anywhere in the name, not only at its ends.
                if (*p != ' ') {
                    pair.name[n++] = uloc_asciiLower(*p);
                }
            }
            pair.name[n] = 0;
            pair.nameLength = n;
            const char *end;
            pair.value = valueStart(equals, &end);
            // The next position is taken before the trimming below moves end away from the ';'.
            pos = *end == ';' ? end + 1 : end;
            while (end > pair.value && end[-1] == ' ') {
                --end;
            }
            pair.valueLength = (int32_t)(end - pair.value);
            if (!isHeld(pairs, count, pair.name)) {
                ++count;
            }
        }
    }
    // A value in the text has priority: the added pair is used only if its name did not occur
    // there.
    if (addKeyword != nullptr && !isHeld(pairs, count, addKeyword)) {
        if (count == ULOC_MAX_KEYWORDS) {
            *status = U_INTERNAL_PROGRAM_ERROR;
            return 0;
        }
        KeywordPair &pair = pairs[count++];
        pair.nameLength = (int32_t)strlen(addKeyword);
        // The extra byte copies the terminating NUL, which the name comparisons need.
        memcpy(pair.name, addKeyword, (size_t)pair.nameLength + 1);
        pair.value = addValue;
        pair.valueLength = (int32_t)strlen(addValue);
    }
    // Names are unique by now, so the sort has no ties and need not be stable.
    uprv_sortArray(pairs, count, (int32_t)sizeof(KeywordPair), compareKeywordPairs, nullptr,
                   false, status);

    // Each byte is written when it fits, so a buffer that is too small holds
    // the beginning of the result.
    int32_t length = 0;
    // Both lengths keep growing past the capacity, so they give the size needed and not the number
    // of bytes written.
    int32_t valuesLength = 0;
    for (int32_t i = 0; i < count; ++i) {
        const KeywordPair &pair = pairs[i];
        if (valuesToo) {
            if (i > 0) {
                uloc_putChar(keywords, keywordCapacity, length++, ';');
            }
            length = appendBytes(keywords, keywordCapacity, length, pair.name, pair.nameLength);
            uloc_putChar(keywords, keywordCapacity, length++, '=');
            length = appendBytes(keywords, keywordCapacity, length, pair.value, pair.valueLength);
        } else {
            length = appendBytes(keywords, keywordCapacity, length, pair.name, pair.nameLength);
            uloc_putChar(keywords, keywordCapacity, length++, 0);
        }
        // Values go out in the same order as the names, each with its own NUL. For the values
        // phonebook and EUR that makes 10 + 4 = 14.
        if (values != nullptr) {
            valuesLength = appendBytes(values, valuesCapacity, valuesLength, pair.value,
                                       pair.valueLength);
            uloc_putChar(values, valuesCapacity, valuesLength++, 0);
        }
    }
    if (values != nullptr) {
        // One more NUL ends the list with an empty string. It is not counted, so *valLen is 14 in
        // the example above.
        uloc_putChar(values, valuesCapacity, valuesLength, 0);
        if (valLen != nullptr) {
            *valLen = valuesLength;
        }
    }
    return u_terminateChars(keywords, keywordCapacity, length, status);
}

namespace {

// The enumeration over a packed list of names.
struct KeywordListContext {
    // Owned start of the list: NUL-terminated names one after another, closed by an empty string.
    char *keywords;
    // Next name to return, or the closing empty string when the enumeration is finished.
    char *current;
};

void U_CALLCONV keywordListClose(UEnumeration *en) {
    KeywordListContext *context = (KeywordListContext *)en->context;
    // The list is reachable only through the context, so it goes first. Names handed out by
    // keywordListNext point into it and die with it.
    uprv_free(context->keywords);
    uprv_free(context);
    uprv_free(en);
}

int32_t U_CALLCONV keywordListCount(UEnumeration *en, UErrorCode * /*status*/) {
    int32_t count = 0;
    // Counts from the start of the list and leaves current alone, so asking for the count does not
    // disturb an iteration in progress.
    for (const char *p = ((KeywordListContext *)en->context)->keywords; *p != 0;
         p += strlen(p) + 1) {
        ++count;
    }
    return count;
}

const char *U_CALLCONV keywordListNext(UEnumeration *en, int32_t *resultLength,
                                       UErrorCode * /*status*/) {
    KeywordListContext *context = (KeywordListContext *)en->context;
    const char *result = nullptr;
    int32_t length = 0;
    // At the closing empty string current no longer moves, so further calls keep returning null
    // with length 0 until a reset. Otherwise the step is the name's length plus its NUL.
    if (*context->current != 0) {
        result = context->current;
        length = (int32_t)strlen(result);
        context->current += length + 1;
    }
    if (resultLength != nullptr) {
        *resultLength = length;
    }
    return result;
}

void U_CALLCONV keywordListReset(UEnumeration *en, UErrorCode * /*status*/) {
    KeywordListContext *context = (KeywordListContext *)en->context;
    context->current = context->keywords;
}

// Template that uloc_openKeywordList copies into each new enumeration before it sets the context.
// The UChar variant is the library default, which builds on keywordListNext.
const UEnumeration gKeywordsEnum = {
    nullptr,          nullptr,         keywordListClose, keywordListCount,
    uenum_unextDefault, keywordListNext, keywordListReset,
};

}  // namespace

U_NAMESPACE_END

U_NAMESPACE_USE

U_CAPI const char *U_EXPORT2 locale_getKeywordsStart(const char *localeID) {
    return strchr(localeID, '@');
}

U_CAPI int32_t U_EXPORT2 locale_getKeywords(const char *localeID, char prev, char *keywords,
                                            int32_t keywordCapacity, char *values,
                                            int32_t valuesCapacity, int32_t *valLen,
                                            UBool valuesToo, UErrorCode *status) {
    return uloc_parseKeywords(localeID, prev, keywords, keywordCapacity, values, valuesCapacity,
                              valLen, valuesToo, nullptr, nullptr, status);
}

// Copies the list, so the caller's buffer may go away afterwards. keywordListSize must count the
// NUL after the last name; otherwise the added terminator would end that name but leave no empty
// string to close the list.
U_CAPI UEnumeration *U_EXPORT2 uloc_openKeywordList(const char *keywordList,
                                                    int32_t keywordListSize,
                                                    UErrorCode *status) {
    if (U_FAILURE(*status)) {
        return nullptr;
    }
    if (keywordListSize < 0 || (keywordList == nullptr && keywordListSize > 0)) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    // All three blocks are requested before a single check, and whichever ones succeeded are freed
    // together if another failed.
    UEnumeration *en = (UEnumeration *)uprv_malloc(sizeof(UEnumeration));
    KeywordListContext *context = (KeywordListContext *)uprv_malloc(sizeof(KeywordListContext));
    char *copy = (char *)uprv_malloc((size_t)keywordListSize + 1);
    if (en == nullptr || context == nullptr || copy == nullptr) {
        uprv_free(en);
        uprv_free(context);
        uprv_free(copy);
        *status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    if (keywordListSize > 0) {
        memcpy(copy, keywordList, (size_t)keywordListSize);
    }
    // With a size of 19 for collation and currency, the NUL at index 19 is the closing empty
    // string. With size 0 it is the whole list, and the enumeration is empty.
    copy[keywordListSize] = 0;
    context->keywords = copy;
    context->current = copy;
    *en = gKeywordsEnum;
    en->context = context;
    return en;
}

// Returns null without an error when the ID has no keywords, so callers must not take null alone
// as a failure.
U_CAPI UEnumeration *U_EXPORT2 uloc_openKeywords(const char *localeID, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    char tagBuffer[ULOC_ID_BUFFER_SIZE];
    localeID = uloc_resolveID(localeID, tagBuffer, status);
    if (U_FAILURE(*status)) {
        return nullptr;
    }
    // No field contains an '@', so the keywords start at the first one.
    const char *at = locale_getKeywordsStart(localeID);
    if (at == nullptr) {
        return nullptr;
    }
    char keywords[ULOC_KEYWORD_LIST_SIZE];
    // Asks for names only, which yields the packed form the enumeration needs. The returned length
    // includes each name's NUL and can be passed on unchanged.
    int32_t length = locale_getKeywords(at + 1, '@', keywords, (int32_t)sizeof(keywords), nullptr,
                                        0, nullptr, false, status);
    if (*status == U_BUFFER_OVERFLOW_ERROR) {
        // The caller gave no buffer: keywords too long for the list are bad
        // input (an overflow would tell a preflighting caller to grow one).
        *status = U_ILLEGAL_ARGUMENT_ERROR;
    }
    if (U_FAILURE(*status) || length == 0) {
        return nullptr;
    }
    return uloc_openKeywordList(keywords, length, status);
}

U_CAPI int32_t U_EXPORT2 uloc_getKeywordValue(const char *localeID, const char *keywordName,
                                              char *buffer, int32_t bufferCapacity,
                                              UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status) ||
        uloc_isBadBuffer(buffer, bufferCapacity, status)) {
        return 0;
    }
    char tagBuffer[ULOC_ID_BUFFER_SIZE];
    localeID = uloc_resolveID(localeID, tagBuffer, status);
    if (U_FAILURE(*status)) {
        return 0;
    }
    // This comes before the check of keywordName, so for an ID without keywords the result is 0
    // with no error, even if the name is null or too long.
    const char *p = locale_getKeywordsStart(localeID);
    if (p == nullptr) {
        return 0;
    }
    char wanted[ULOC_KEYWORD_NAME_MAX + 1];
    uloc_canonicalKeywordName(keywordName, wanted, status);
    if (U_FAILURE(*status)) {
        return 0;
    }
    // In "de@collation=phonebook;currency=EUR" the search for currency starts at the '@', fails on
    // collation, moves to the ';' that ends its value, and then finds EUR with length 3. The scan
    // does not depend on the pairs being sorted.
    while (p != nullptr) {
        ++p;  // past the '@' or ';'
        char name[ULOC_KEYWORD_NAME_MAX + 1];
        int32_t nameLength = readPairName(&p, name, status);
        // Covers two cases: no further '=' means the keyword is absent and status stays as it is,
        // while an overlong name has already set an error.
        if (nameLength < 0) {
            return 0;
        }
        const char *end;
        const char *value = valueStart(p, &end);
        if (strcmp(wanted, name) == 0) {
            while (end > value && end[-1] == ' ') {
                --end;
            }
            int32_t length = (int32_t)(end - value);
            if (bufferCapacity > 0) {
                // Copies only what fits but returns the full length, so a short buffer receives
                // the beginning of the value along with the overflow status.
                memcpy(buffer, value, (size_t)(length < bufferCapacity ? length : bufferCapacity));
            }
            return u_terminateChars(buffer, bufferCapacity, length, status);
        }
        p = *end == ';' ? end : nullptr;
    }
    // A keyword that is absent looks like an empty value: the result is 0 without an error, and
    // nothing is written to buffer here.
    return 0;
}

// Sets, replaces or removes one keyword in the ID held in buffer and returns the new length. When
// the result would not fit, it returns the length needed and leaves the buffer unchanged. A null
// or empty value means removal, and removing an absent keyword changes nothing.
U_CAPI int32_t U_EXPORT2 uloc_setKeywordValue(const char *keywordName, const char *keywordValue,
                                              char *buffer, int32_t bufferCapacity,
                                              UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return -1;
    }
    if (buffer == nullptr || bufferCapacity <= 1) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    // The ID must be terminated within the buffer.
    const char *nul = (const char *)memchr(buffer, 0, (size_t)bufferCapacity);
    if (nul == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    int32_t length = (int32_t)(nul - buffer);
    if (keywordValue != nullptr && *keywordValue == 0) {
        keywordValue = nullptr;  // an empty value removes the keyword
    }
    char name[ULOC_KEYWORD_NAME_MAX + 1];
    int32_t nameLength = uloc_canonicalKeywordName(keywordName, name, status);
    if (U_FAILURE(*status)) {
        return 0;
    }
    int32_t valueLength = keywordValue != nullptr ? (int32_t)strlen(keywordValue) : 0;

    char *at = strchr(buffer, '@');
    if (at == nullptr || at[1] == 0) {
        if (keywordValue == nullptr) {
            return length;
        }
        // A bare '@' at the end is reused, hence the subtraction. Adding collation=phonebook to
        // "de" needs 2 + 1 + 9 + 1 + 9 = 22, and to "de@" it is 3 + 20 - 1 = 22 as well.
        int32_t needed = length + 1 + nameLength + 1 + valueLength - (at != nullptr ? 1 : 0);
        // Equality counts as overflow too, because the NUL needs a byte: a length of 22 takes a
        // capacity of 23.
        if (needed >= bufferCapacity) {
            *status = U_BUFFER_OVERFLOW_ERROR;
            return needed;
        }
        char *p = at != nullptr ? at : buffer + length;
        *p++ = '@';
        *writePair(p, name, nameLength, keywordValue, valueLength) = 0;
        return needed;
    }

    char *insertHere = nullptr;  // the first pair whose name sorts after the new one
    for (char *p = at; p != nullptr;) {
        ++p;  // past the '@' or ';'
        // readPairName moves its pointer on to the '='. The separate cursor lets p stay at the
        // pair, where an insertion or removal takes place.
        const char *cursor = p;
        char pairName[ULOC_KEYWORD_NAME_MAX + 1];
        int32_t pairNameLength = readPairName(&cursor, pairName, status);
        if (pairNameLength == -1) {
            break;
        }
        if (pairNameLength < 0) {
            return 0;
        }
        while (*p == ' ') {
            ++p;  // the pair's name starts here
        }
        const char *end;
        // The cast is sound because cursor points into the caller's writable buffer.
        char *oldValue = (char *)valueStart(cursor, &end);
        // Includes spaces before the ';', so a replacement overwrites them together with the old
        // value.
        int32_t oldValueLength = (int32_t)(end - oldValue);
        int32_t comparison = strcmp(name, pairName);
        if (comparison == 0) {
            if (keywordValue != nullptr) {
                int32_t newLength = length - oldValueLength + valueLength;
                if (newLength >= bufferCapacity) {
                    *status = U_BUFFER_OVERFLOW_ERROR;
                    return newLength;
                }
                // Move the tail (with its NUL), then write the value.
                memmove(oldValue + valueLength, oldValue + oldValueLength,
                        (size_t)(length - (oldValue + oldValueLength - buffer)) + 1);
                // The value is read after the tail has moved, so keywordValue must not point into
                // buffer.
                memcpy(oldValue, keywordValue, (size_t)valueLength);
                return newLength;
            }
            if (*end == 0) {
                // The last pair: cut the ID just before its name.
                char *cut = p - 1;
                *cut = 0;
                return (int32_t)(cut - buffer);
            }
            // Move what follows the pair's ';' over the pair.
            const char *rest = end + 1;
            // Removing collation from "de@collation=phonebook;currency=EUR" (length 35) moves the
            // text at offset 23 to offset 3 and returns 35 - 20 = 15, for "de@currency=EUR". The
            // ranges can overlap, so memcpy would not do.
            memmove(p, rest, (size_t)(length - (rest - buffer)) + 1);
            return length - (int32_t)(rest - p);
        }
        // Only the first such pair is remembered, and the scan goes on, because the same keyword
        // may still follow if the ID is not sorted.
        if (comparison < 0 && insertHere == nullptr) {
            insertHere = p;
        }
        p = *end == ';' ? (char *)end : nullptr;
    }

    if (keywordValue == nullptr) {
        return length;
    }
    // The new pair costs one separator, its name, the '=' and its value, whether it is inserted or
    // appended.
    int32_t needed = length + 1 + nameLength + 1 + valueLength;
    if (needed >= bufferCapacity) {
        *status = U_BUFFER_OVERFLOW_ERROR;
        return needed;
    }
    if (insertHere != nullptr) {
        // Here the separator is the ';' after the new pair. Putting collation=phonebook into
        // "de@currency=EUR" shifts 13 bytes, NUL included, by 20 and gives length 15 + 20 = 35.
        // The shift must come first, or the new pair would overwrite the old text.
        int32_t pieceLength = nameLength + 1 + valueLength + 1;
        memmove(insertHere + pieceLength, insertHere,
                (size_t)(length - (insertHere - buffer)) + 1);
        *writePair(insertHere, name, nameLength, keywordValue, valueLength) = ';';
    } else {
        // No existing name sorts after the new one, so it goes last; the ';' replaces the old NUL
        // and a new NUL follows the value.
        char *p = buffer + length;
        *p++ = ';';
        *writePair(p, name, nameLength, keywordValue, valueLength) = 0;
    }
    return needed;
}
