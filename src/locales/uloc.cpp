// Locale ID parsing: the field parsers, normalization and canonicalization,
// the single-field getters, parents and three-letter codes.
#include "vok/uloc.h"

#include <string.h>

#include "locales/uloc_tables.h"
#include "locales/ulocimp.h"
#include "locales/ulocparse.h"
#include "vok/ustring.h"

// Splits locale IDs into language, script, country, variant and keywords, and rebuilds them in
// normalized, canonical or base form. Each field parser writes the normalized spelling of one
// field and reports where the field ended, and that position is where the next parser starts.
// canonicalize runs the whole chain and then edits the text it has built, while the single-field
// getters run it just far enough to reach their field. Lengths are counted in full even when the
// buffer is too small, so that the final u_terminateChars can report the size needed.
U_NAMESPACE_BEGIN

bool uloc_isBadBuffer(const char *buffer, int32_t capacity, UErrorCode *status) {
    // A null buffer with capacity 0 is accepted: that is how a caller asks for the length alone.
    if (capacity < 0 || (buffer == nullptr && capacity > 0)) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return true;
    }
    return false;
}

// Starts from the whole length, so an ID without separators returns that. A run counts when a
// separator ends it, and empty runs are ignored: "de-u-co-phonebk" has the runs 2, 1 and 2 before
// its last separator and gives 1.
int32_t uloc_shortestSubtagLength(const char *localeID) {
    int32_t length = (int32_t)strlen(localeID);
    int32_t runLength = 0;
    for (const char *p = localeID; *p != 0; ++p) {
        if (uloc_isSeparator(*p)) {
            if (runLength != 0 && runLength < length) {
                length = runLength;
            }
            runLength = 0;
        } else {
            ++runLength;
        }
    }
    return length;
}

// The result is the default ID, tagBuffer or localeID itself, so tagBuffer must hold
// ULOC_ID_BUFFER_SIZE bytes and live as long as the result is used.
const char *uloc_resolveID(const char *localeID, char *tagBuffer, UErrorCode *status) {
    if (localeID == nullptr) {
        return uloc_getDefault();
    }
    // A one-letter subtag marks a language tag with an extension or private-use part, which has to
    // be converted before the field parsers can read it. An '@' shows that the text is already a
    // locale ID.
    if (strchr(localeID, '@') == nullptr && uloc_shortestSubtagLength(localeID) == 1) {
        UErrorCode tagStatus = U_ZERO_ERROR;
        int32_t length =
            ulocimp_forLanguageTag(localeID, tagBuffer, ULOC_ID_BUFFER_SIZE, &tagStatus);
        // After a failed conversion the original pointer is still returned, so callers must check
        // the status before they go on. An empty result, or one without room for its NUL, is
        // dropped silently in favor of the original.
        if (U_FAILURE(tagStatus)) {
            *status = tagStatus;
        } else if (length > 0 && length < ULOC_ID_BUFFER_SIZE) {
            return tagBuffer;
        }
    }
    return localeID;
}

namespace {

enum CanonicalizeOptions {
    CANONICALIZE = 1,   // replace legacy and POSIX forms, drop the code set
    STRIP_KEYWORDS = 2  // the base name
};

// Copies as much of s (length n) as fits and returns n.
int32_t copyCapped(char *dest, int32_t capacity, const char *s, int32_t n) {
    // No terminator is written. A return value above the capacity tells the caller that the copy
    // was cut.
    if (dest != nullptr && capacity > 0) {
        memcpy(dest, s, (size_t)(n < capacity ? n : capacity));
    }
    return n;
}

// Copies variant text up to a terminator, upper-cased, with '-' (and, for
// POSIX variants, ',') as '_', after one '_' when needSeparator is set.
int32_t copyVariant(const char *text, bool posix, char *variant, int32_t capacity,
                    bool needSeparator) {
    int32_t i = 0;
    for (; !uloc_isTerminator(*text); ++text) {
        // The separator waits for the first character, so empty text yields length 0 and no stray
        // '_'. With posix set, "a,b-c" becomes "A_B_C"; without it the comma stays.
        if (needSeparator) {
            uloc_putChar(variant, capacity, i++, '_');
            needSeparator = false;
        }
        char c = uloc_asciiUpper(*text);
        uloc_putChar(variant, capacity, i++, (c == '-' || (posix && c == ',')) ? '_' : c);
    }
    return i;
}

// The variant after a separator (prev '_' or '-'); when there is none there,
// a POSIX variant after the next '@' (or right here when prev is '@').
// Returns the length produced.
int32_t getVariantEx(const char *localeID, char prev, char *variant, int32_t capacity,
                     bool needSeparator) {
    int32_t i = 0;
    if (uloc_isSeparator(prev)) {
        i = copyVariant(localeID, false, variant, capacity, needSeparator);
    }
    if (i == 0) {
        // With prev '@' the text already starts behind the '@'. Otherwise the '@' is searched for
        // and stepped over.
        if (prev != '@') {
            localeID = locale_getKeywordsStart(localeID);
            if (localeID == nullptr) {
                return 0;
            }
            ++localeID;
        }
        i = copyVariant(localeID, true, variant, capacity, needSeparator);
    }
    return i;
}

int32_t getVariant(const char *localeID, char prev, char *variant, int32_t capacity) {
    return getVariantEx(localeID, prev, variant, capacity, false);
}

// Deletes every occurrence of toDelete that is a whole '_'-separated element
// of the variants, with one '_' that follows it. Returns the number of bytes
// removed; the variants are the end of the ID, so nothing else moves.
int32_t deleteVariant(char *variants, int32_t variantsLength, const char *toDelete) {
    int32_t toDeleteLength = (int32_t)strlen(toDelete);
    int32_t deleted = 0;
    // Beyond ending the search, this bound keeps the memcmp inside the variants, which need not be
    // NUL-terminated.
    while (variantsLength >= toDeleteLength) {
        // Matching at an element's start and requiring its end or a '_' behind it prevents hits
        // inside longer names. The end is tested first, so that no byte past the variants is read.
        if (memcmp(variants, toDelete, (size_t)toDeleteLength) == 0 &&
            (variantsLength == toDeleteLength || variants[toDeleteLength] == '_')) {
            int32_t n = toDeleteLength + (variantsLength == toDeleteLength ? 0 : 1);
            variantsLength -= n;
            deleted += n;
            // The position stays put after a deletion, because the next element has moved here.
            // Deleting "PHONEBOOK" from "PHONEBOOK_X" removes 10 bytes and leaves "X"; from
            // "A_PHONEBOOK" it removes 9 and leaves "A_", whose '_' the caller trims.
            memmove(variants, variants + n, (size_t)variantsLength);
        } else {
            const char *next = (const char *)memchr(variants, '_', (size_t)variantsLength);
            if (next == nullptr) {
                break;
            }
            ++next;
            variantsLength -= (int32_t)(next - variants);
            variants = (char *)next;
        }
    }
    return deleted;
}

// Appends s byte by byte, as far as the capacity allows; returns the new length.
int32_t appendCapped(char *name, int32_t capacity, int32_t length, const char *s) {
    for (; *s != 0; ++s) {
        uloc_putChar(name, capacity, length++, *s);
    }
    return length;
}

// Normalizes (options 0), canonicalizes or takes the base name of an ID.
int32_t canonicalize(const char *localeID, char *result, int32_t resultCapacity,
                     uint32_t options, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err) || uloc_isBadBuffer(result, resultCapacity, err)) {
        return 0;
    }
    char tagBuffer[ULOC_ID_BUFFER_SIZE];
    // The ID may now point into tagBuffer, which is why that buffer is declared at function level.
    localeID = uloc_resolveID(localeID, tagBuffer, err);
    if (U_FAILURE(*err)) {
        return 0;
    }

    // Work in the caller's buffer when it can hold any ordinary ID, so that
    // the steps below can edit what they have written.
    char localBuffer[ULOC_ID_BUFFER_SIZE];
    char *name = localBuffer;
    int32_t nameCapacity = (int32_t)sizeof(localBuffer);
    if (result != nullptr && resultCapacity >= ULOC_ID_BUFFER_SIZE) {
        name = result;
        nameCapacity = resultCapacity;
    }

    // tmp is the read position in the ID and len the write position in name. They drift apart when
    // a three-letter code is replaced by a shorter one.
    const char *tmp = localeID;
    int32_t fieldCount = 0;
    int32_t scriptSize = 0;
    int32_t variantSize = 0;
    // An offset into name; -1 means that no variant has been written yet.
    int32_t variantStart = -1;
    // A keyword implied by a variant or a legacy ID is kept here until the keywords are written at
    // the end.
    const char *addKeyword = nullptr;
    const char *addValue = nullptr;

    int32_t len = ulocimp_getLanguage(tmp, name, nameCapacity, &tmp);
    // "i-default" stands for the default locale, whose ID replaces the language just written. tmp
    // stays behind the prefix, so keywords that follow it are still processed.
    if (len == 9 && strncmp(localeID, "i-default", 9) == 0) {
        const char *defaultID = uloc_getDefault();
        len = copyCapped(name, nameCapacity, defaultID, (int32_t)strlen(defaultID));
    } else {
        if (uloc_isSeparator(*tmp)) {
            ++fieldCount;
            uloc_putChar(name, nameCapacity, len++, '_');
            const char *scriptEnd;
            // The script is written straight into its place in name. If the field is not a script,
            // tmp stays on the separator and the country is tried at the same spot, using the '_'
            // already written. "zh-hant-tw" grows as "zh_", "zh_Hant_", "zh_Hant_TW".
            scriptSize = ulocimp_getScript(tmp + 1, uloc_tail(name, nameCapacity, len),
                                           uloc_room(nameCapacity, len), &scriptEnd);
            if (scriptSize > 0) {
                tmp = scriptEnd;
                ++fieldCount;
                len += scriptSize;
                if (uloc_isSeparator(*tmp)) {
                    uloc_putChar(name, nameCapacity, len++, '_');
                }
            }
        }
        if (uloc_isSeparator(*tmp)) {
            const char *countryEnd;
            int32_t countrySize =
                ulocimp_getCountry(tmp + 1, uloc_tail(name, nameCapacity, len),
                                   uloc_room(nameCapacity, len), &countryEnd);
            if (countrySize > 0) {
                // Moves by the reported end and not by countrySize, since a three-letter code can
                // be written as two letters.
                tmp = countryEnd;
                len += countrySize;
            }
            if (uloc_isSeparator(*tmp)) {
                if (countrySize > 0) {
                    uloc_putChar(name, nameCapacity, len++, '_');
                    ++fieldCount;
                }
                // An empty country keeps its separator: the variant then
                // starts with the second one ("de__PHONEBOOK").
                variantSize = getVariant(tmp + 1, *tmp, uloc_tail(name, nameCapacity, len),
                                         uloc_room(nameCapacity, len));
                // Variant text right behind the separator gives one output byte for each input
                // byte, so its size plus the separator is also the distance to advance in the ID.
                if (variantSize > 0) {
                    variantStart = len;
                    len += variantSize;
                    tmp += variantSize + 1;
                }
            }
        }
    }

    // The POSIX code set (".utf8") is kept unless canonicalizing.
    if ((options & CANONICALIZE) == 0 && *tmp == '.') {
        // The first pass copies the '.' itself; the loop then runs up to the keywords or the end.
        do {
            uloc_putChar(name, nameCapacity, len++, *tmp++);
        } while (*tmp != 0 && *tmp != '@');
    }

    const char *at = strchr(tmp, '@');
    // The '=' tells the two uses of '@' apart: with it a keyword list follows, without it a POSIX
    // variant.
    const char *keywordAssign = at != nullptr ? strchr(at, '=') : nullptr;
    const char *itemSeparator = at != nullptr ? strchr(at, ';') : nullptr;

    // A POSIX variant ("@euro") is kept as it is unless canonicalizing.
    if ((options & CANONICALIZE) == 0 && at != nullptr && keywordAssign == nullptr) {
        // This applies to the base name as well: STRIP_KEYWORDS leaves "de@euro" unchanged.
        len = appendCapped(name, nameCapacity, len, at);
    }

    if ((options & CANONICALIZE) != 0) {
        // A POSIX variant becomes a variant field, after empty fields as needed.
        if (at != nullptr && keywordAssign == nullptr) {
            // fieldCount counts the separators passed so far, so padding puts the variant behind
            // the country position. "de@euro" gets two '_' and becomes "de__EURO"; "de_DE@euro"
            // has one and becomes "de_DE_EURO". With a script, one more separator is expected.
            if (fieldCount < 2 || (fieldCount < 3 && scriptSize > 0)) {
                do {
                    uloc_putChar(name, nameCapacity, len++, '_');
                    ++fieldCount;
                } while (fieldCount < 2);
            }
            // An existing variant asks for a '_' in front of the new one, so "de_DE_A@euro"
            // becomes "de_DE_A_EURO".
            int32_t posixVariantSize =
                getVariantEx(at + 1, '@', uloc_tail(name, nameCapacity, len),
                             uloc_room(nameCapacity, len), variantSize > 0);
            if (posixVariantSize > 0) {
                if (variantStart < 0) {
                    variantStart = len;
                }
                len += posixVariantSize;
            }
            // The variant runs to the end, empty fields added before it included.
            if (variantStart >= 0) {
                variantSize = len - variantStart;
            }
        }

        // Variants that stand for keywords. The variant is searched only when
        // the whole ID is in the buffer, and then all of it.
        if (variantSize > 0 && len <= nameCapacity) {
            // The first row that deletes something wins and ends the search, so a single keyword
            // comes from the variants.
            for (int32_t j = 0; j < VARIANT_MAP_LENGTH; ++j) {
                int32_t deleted =
                    deleteVariant(name + variantStart, variantSize, VARIANT_MAP[j].variant);
                if (deleted > 0) {
                    len -= deleted;
                    if (len > 0 && name[len - 1] == '_') {
                        --len;
                    }
                    addKeyword = VARIANT_MAP[j].keyword;
                    addValue = VARIANT_MAP[j].value;
                    break;
                }
            }
            // A second trim is needed when the country was empty. Were PHONEBOOK a row of the map,
            // "de__PHONEBOOK" would shrink to "de__", then "de_" above and "de" here, which can
            // then match a legacy ID as a whole.
            if (len > 0 && name[len - 1] == '_') {
                --len;
            }
        }

        // Legacy IDs, compared whole. The empty ID maps to en_US_POSIX only
        // when it has no keywords.
        for (int32_t j = 0; j < CANONICALIZE_MAP_LENGTH; ++j) {
            const CanonicalizationMapping &row = CANONICALIZE_MAP[j];
            // name has no terminator at this point, so the lengths are compared first and then the
            // bytes.
            if ((int32_t)strlen(row.id) == len && memcmp(name, row.id, (size_t)len) == 0) {
                if (len == 0 && at != nullptr) {
                    break;
                }
                len = copyCapped(name, nameCapacity, row.canonicalID,
                                 (int32_t)strlen(row.canonicalID));
                // A row with a keyword replaces one taken from a variant; a row without leaves
                // that one in place.
                if (row.keyword != nullptr) {
                    addKeyword = row.keyword;
                    addValue = row.value;
                }
                break;
            }
        }
    }

    if ((options & STRIP_KEYWORDS) == 0) {
        // A ';' ahead of the first '=' means that the text is no proper keyword list, and it is
        // not parsed.
        if (at != nullptr && keywordAssign != nullptr &&
            (itemSeparator == nullptr || itemSeparator > keywordAssign)) {
            uloc_putChar(name, nameCapacity, len++, '@');
            // The implied keyword is passed along so that it is merged with the ID's own list; err
            // can be set here by malformed keywords.
            len += uloc_parseKeywords(at + 1, '@', uloc_tail(name, nameCapacity, len),
                                      uloc_room(nameCapacity, len), nullptr, 0, nullptr, true,
                                      addKeyword, addValue, err);
        } else if (addKeyword != nullptr) {
            len = appendCapped(name, nameCapacity, len, "@");
            len = appendCapped(name, nameCapacity, len, addKeyword);
            len = appendCapped(name, nameCapacity, len, "=");
            len = appendCapped(name, nameCapacity, len, addValue);
        }
    }

    // Work done in the local buffer is copied out as far as it fits. On failure the caller's
    // buffer is left as it was, apart from what the termination below does.
    if (name == localBuffer && U_SUCCESS(*err) && result != nullptr && resultCapacity > 0) {
        memcpy(result, name, (size_t)(len < resultCapacity ? len : resultCapacity));
    }
    // Adds the NUL if there is room and otherwise sets a warning for an exact fit or an overflow
    // error. The full length is returned either way, also for a null result with capacity 0.
    return u_terminateChars(result, resultCapacity, len, err);
}

// The three-letter code of a field read by getField into a buffer of the
// given size, or "" when the field is unknown or does not fit.
const char *getISO3(const char *localeID,
                    int32_t (*getField)(const char *, char *, int32_t, UErrorCode *),
                    const char *const *list, const char *const *list3) {
    // One buffer size serves languages and countries, as the getter is passed in by the caller.
    char field[ULOC_LANG_CAPACITY];
    UErrorCode err = U_ZERO_ERROR;
    getField(localeID, field, (int32_t)sizeof(field), &err);
    // An exact fit is only a warning, but it leaves field without the NUL that the table search
    // needs.
    if (U_FAILURE(err) || err == U_STRING_NOT_TERMINATED_WARNING) {
        return "";
    }
    // list and list3 must be parallel, with a code's two forms at the same index. The result
    // points into the table, so the caller must not free it.
    int32_t offset = uloc_findIndex(list, field);
    return offset < 0 ? "" : list3[offset];
}

// The position after the language and, when a separator and a script
// follow it, after the script.
const char *skipLanguageAndScript(const char *localeID) {
    const char *tmp;
    // A null buffer with capacity 0 runs the parser for its end position alone. "zh_Hant_TW" ends
    // at "_TW"; in "de_DE" the second field is no script, so the result is "_DE".
    ulocimp_getLanguage(localeID, nullptr, 0, &tmp);
    const char *scriptEnd;
    if (uloc_isSeparator(*tmp) && ulocimp_getScript(tmp + 1, nullptr, 0, &scriptEnd) > 0) {
        tmp = scriptEnd;
    }
    return tmp;
}

}  // namespace

U_NAMESPACE_END

U_NAMESPACE_USE

U_CAPI int32_t U_EXPORT2 ulocimp_getLanguage(const char *localeID, char *language,
                                             int32_t languageCapacity, const char **pEnd) {
    int32_t i = 0;
    // Holds up to three lower-cased characters for the table search and is zero-filled, hence
    // terminated. It is kept apart from the output, which may be null or too small to read back.
    char key[4] = {0, 0, 0, 0};
    // "i-" and "x-" (IANA and private-use prefixes) stay part of the language.
    char first = uloc_asciiLower(localeID[0]);
    if ((first == 'i' || first == 'x') && uloc_isSeparator(localeID[1])) {
        uloc_putChar(language, languageCapacity, i++, first);
        uloc_putChar(language, languageCapacity, i++, '-');
        localeID += 2;
    }
    for (; !uloc_isTerminator(*localeID) && !uloc_isSeparator(*localeID); ++localeID) {
        char c = uloc_asciiLower(*localeID);
        uloc_putChar(language, languageCapacity, i, c);
        if (i < 3) {
            key[i] = c;
        }
        ++i;
    }
    // A three-letter code found in LANGUAGES_3 is overwritten from the start with the entry at the
    // same index of LANGUAGES. If the tables pair "deu" with "de", the length drops to 2 and the
    // old third byte lies beyond it, for the caller's terminator to cut off.
    if (i == 3) {
        int32_t offset = uloc_findIndex(LANGUAGES_3, key);
        if (offset >= 0) {
            const char *twoLetter = LANGUAGES[offset];
            i = copyCapped(language, languageCapacity, twoLetter, (int32_t)strlen(twoLetter));
        }
    }
    // Taken from the read position, so it covers the field as spelled in the input even if a
    // shorter code was written.
    if (pEnd != nullptr) {
        *pEnd = localeID;
    }
    return i;
}

U_CAPI int32_t U_EXPORT2 ulocimp_getScript(const char *localeID, char *script,
                                           int32_t scriptCapacity, const char **pEnd) {
    // Set before any test, so that a field which is no script leaves the caller at the position it
    // came from.
    if (pEnd != nullptr) {
        *pEnd = localeID;
    }
    int32_t fieldLength = 0;
    while (!uloc_isTerminator(localeID[fieldLength]) &&
           !uloc_isSeparator(localeID[fieldLength])) {
        ++fieldLength;
    }
    // The length alone decides: exactly four characters make a script, whatever they are. Shorter
    // and longer fields are left to the country and variant steps.
    if (fieldLength != 4) {
        return 0;
    }
    // Gives title case, so "hANT" becomes "Hant".
    uloc_putChar(script, scriptCapacity, 0, uloc_asciiUpper(localeID[0]));
    for (int32_t i = 1; i < 4; ++i) {
        uloc_putChar(script, scriptCapacity, i, uloc_asciiLower(localeID[i]));
    }
    if (pEnd != nullptr) {
        *pEnd = localeID + 4;
    }
    return 4;
}

U_CAPI int32_t U_EXPORT2 ulocimp_getCountry(const char *localeID, char *country,
                                            int32_t countryCapacity, const char **pEnd) {
    if (pEnd != nullptr) {
        *pEnd = localeID;
    }
    char key[4] = {0, 0, 0, 0};
    int32_t fieldLength = 0;
    for (; !uloc_isTerminator(localeID[fieldLength]) && !uloc_isSeparator(localeID[fieldLength]);
         ++fieldLength) {
        // key takes the first three characters, but the count runs on so that longer fields are
        // recognized and rejected below.
        if (fieldLength < 3) {
            key[fieldLength] = uloc_asciiUpper(localeID[fieldLength]);
        }
    }
    if (fieldLength != 2 && fieldLength != 3) {
        return 0;
    }
    int32_t length = fieldLength;
    // Only three-character codes are looked up. One with a row in COUNTRIES_3 is written in its
    // COUNTRIES form; one without a row is kept in upper case, like a two-character code.
    int32_t offset = fieldLength == 3 ? uloc_findIndex(COUNTRIES_3, key) : -1;
    if (offset >= 0) {
        const char *twoLetter = COUNTRIES[offset];
        length = copyCapped(country, countryCapacity, twoLetter, (int32_t)strlen(twoLetter));
    } else {
        copyCapped(country, countryCapacity, key, fieldLength);
    }
    // The end is measured by the input field and not by the length written: "USA" takes up three
    // characters even when "US" is the output.
    if (pEnd != nullptr) {
        *pEnd = localeID + fieldLength;
    }
    return length;
}

U_CAPI int32_t U_EXPORT2 uloc_getLanguage(const char *localeID, char *language,
                                          int32_t languageCapacity, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err) || uloc_isBadBuffer(language, languageCapacity, err)) {
        return 0;
    }
    // Null means the default locale. Unlike uloc_getVariant, this getter does not go through
    // uloc_resolveID, so a language tag is read as it stands.
    if (localeID == nullptr) {
        localeID = uloc_getDefault();
    }
    int32_t i = ulocimp_getLanguage(localeID, language, languageCapacity, nullptr);
    return u_terminateChars(language, languageCapacity, i, err);
}

U_CAPI int32_t U_EXPORT2 uloc_getScript(const char *localeID, char *script,
                                        int32_t scriptCapacity, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err) || uloc_isBadBuffer(script, scriptCapacity, err)) {
        return 0;
    }
    if (localeID == nullptr) {
        localeID = uloc_getDefault();
    }
    const char *tmp;
    ulocimp_getLanguage(localeID, nullptr, 0, &tmp);
    // An ID with no separator after the language has no script; the result is then an empty string
    // of length 0, not an error.
    int32_t i = 0;
    if (uloc_isSeparator(*tmp)) {
        i = ulocimp_getScript(tmp + 1, script, scriptCapacity, nullptr);
    }
    return u_terminateChars(script, scriptCapacity, i, err);
}

U_CAPI int32_t U_EXPORT2 uloc_getCountry(const char *localeID, char *country,
                                         int32_t countryCapacity, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err) || uloc_isBadBuffer(country, countryCapacity, err)) {
        return 0;
    }
    if (localeID == nullptr) {
        localeID = uloc_getDefault();
    }
    // An optional script has to be skipped first, so that the country is found in both "zh_TW" and
    // "zh_Hant_TW".
    const char *tmp = skipLanguageAndScript(localeID);
    int32_t i = 0;
    if (uloc_isSeparator(*tmp)) {
        i = ulocimp_getCountry(tmp + 1, country, countryCapacity, nullptr);
    }
    return u_terminateChars(country, countryCapacity, i, err);
}

U_CAPI int32_t U_EXPORT2 uloc_getVariant(const char *localeID, char *variant,
                                         int32_t variantCapacity, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err) || uloc_isBadBuffer(variant, variantCapacity, err)) {
        return 0;
    }
    char tagBuffer[ULOC_ID_BUFFER_SIZE];
    // Resolved as in canonicalize, so that the variant of a language tag with extensions is taken
    // from its converted form.
    localeID = uloc_resolveID(localeID, tagBuffer, err);
    if (U_FAILURE(*err)) {
        return 0;
    }
    const char *tmp = skipLanguageAndScript(localeID);
    int32_t i = 0;
    if (uloc_isSeparator(*tmp)) {
        const char *end;
        // With a country, parsing goes on behind it. In "de__PHONEBOOK" the country is empty, so
        // one separator is skipped and the result is "PHONEBOOK". In "en_POSIX" the field is too
        // long for a country, so tmp stays and the same field is read as the variant.
        if (ulocimp_getCountry(tmp + 1, nullptr, 0, &end) > 0) {
            tmp = end;
        } else if (uloc_isSeparator(tmp[1])) {
            ++tmp;  // the separator of the empty country
        }
        if (uloc_isSeparator(*tmp)) {
            i = getVariant(tmp + 1, *tmp, variant, variantCapacity);
        }
    }
    return u_terminateChars(variant, variantCapacity, i, err);
}

U_CAPI int32_t U_EXPORT2 uloc_getName(const char *localeID, char *name, int32_t nameCapacity,
                                      UErrorCode *err) {
    return canonicalize(localeID, name, nameCapacity, 0, err);
}

U_CAPI int32_t U_EXPORT2 uloc_canonicalize(const char *localeID, char *name,
                                           int32_t nameCapacity, UErrorCode *err) {
    return canonicalize(localeID, name, nameCapacity, CANONICALIZE, err);
}

U_CAPI int32_t U_EXPORT2 uloc_getBaseName(const char *localeID, char *name,
                                          int32_t nameCapacity, UErrorCode *err) {
    return canonicalize(localeID, name, nameCapacity, STRIP_KEYWORDS, err);
}

U_CAPI int32_t U_EXPORT2 uloc_getParent(const char *localeID, char *parent,
                                        int32_t parentCapacity, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err) || uloc_isBadBuffer(parent, parentCapacity, err)) {
        return 0;
    }
    if (localeID == nullptr) {
        localeID = uloc_getDefault();
    }
    // Works on the raw text without normalizing it: "de_DE_X" gives "de_DE", and an ID without '_'
    // gives the empty string.
    const char *lastUnderscore = strrchr(localeID, '_');
    int32_t i = lastUnderscore != nullptr ? (int32_t)(lastUnderscore - localeID) : 0;
    // parent may be the same buffer as localeID. Nothing needs copying then, and the terminator
    // written below cuts the ID in place.
    if (i > 0 && parentCapacity > 0 && parent != localeID) {
        memmove(parent, localeID, (size_t)(i < parentCapacity ? i : parentCapacity));
    }
    return u_terminateChars(parent, parentCapacity, i, err);
}

// Unknown languages give "" and not null, and no status is reported; the same holds for the
// country version below.
U_CAPI const char *U_EXPORT2 uloc_getISO3Language(const char *localeID) {
    return getISO3(localeID, uloc_getLanguage, LANGUAGES, LANGUAGES_3);
}

U_CAPI const char *U_EXPORT2 uloc_getISO3Country(const char *localeID) {
    return getISO3(localeID, uloc_getCountry, COUNTRIES, COUNTRIES_3);
}
