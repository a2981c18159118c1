// The Locale class: parsing an ID into its fields once, the lazily built
// base name, the ID functions as members, and the keyword enumeration.
#include "vok/locid.h"

#include <string.h>

#include "containers/uhash.h"
#include "foundation/charstr.h"
#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "locales/ulocimp.h"

// Represents a locale as one normalized ID string plus fields cut from it once. Building from
// strings and editing keywords both go through init, which normalizes the ID, copies out language,
// script and country, and records where the variant starts. The full ID and the base name each sit
// in an inline buffer or, when too long for it, on the heap, and comparing the pointer with the
// inline buffer tells which. The base name is built on first request, and the variant is read out
// of it. An ID that init cannot parse or store leaves the object bogus, with an empty ID.
U_NAMESPACE_BEGIN

namespace {

// Enumerates a packed list of keyword names (each NUL-terminated, an empty
// name ending the list), holding its own copy.
class KeywordEnumeration : public StringEnumeration {
public:
    KeywordEnumeration(const char *keys, int32_t keywordLength, int32_t currentIndex,
                       UErrorCode &status)
        : keywords(nullptr), current(nullptr), length(0) {
        if (U_FAILURE(status)) {
            return;
        }
        // The extra byte holds the empty name that ends the list. For the six bytes "ab", NUL,
        // "cd", NUL, seven are allocated and byte 6 becomes the terminator on which next and count
        // stop.
        keywords = (char *)uprv_malloc((size_t)keywordLength + 1);
        if (keywords == nullptr) {
            status = U_MEMORY_ALLOCATION_ERROR;
            return;
        }
        memcpy(keywords, keys, (size_t)keywordLength);
        keywords[keywordLength] = 0;
        current = keywords + currentIndex;
        length = keywordLength;
    }

    ~KeywordEnumeration() override { uprv_free(keywords); }

    // The copy owns its own buffer but resumes at the same position, because the offset of current
    // is passed on rather than the pointer. Returns null if the buffer cannot be allocated.
    StringEnumeration *clone() const override {
        UErrorCode status = U_ZERO_ERROR;
        KeywordEnumeration *copy =
            new KeywordEnumeration(keywords, length, (int32_t)(current - keywords), status);
        if (copy != nullptr && U_FAILURE(status)) {
            delete copy;
            copy = nullptr;
        }
        return copy;
    }

    // Counts from the start of the list, so the result does not depend on how far next has
    // advanced.
    int32_t count(UErrorCode & /*status*/) const override {
        int32_t n = 0;
        for (const char *p = keywords; *p != 0; p += strlen(p) + 1) {
            ++n;
        }
        return n;
    }

    // Returns a pointer into the enumeration's own buffer, valid only as long as the enumeration
    // lives. At the end, current stays on the empty name, so further calls keep returning null
    // with length 0 until reset.
    const char *next(int32_t *resultLength, UErrorCode &status) override {
        const char *result = nullptr;
        int32_t n = 0;
        if (U_SUCCESS(status) && *current != 0) {
            result = current;
            n = (int32_t)strlen(current);
            current += n + 1;
        }
        if (resultLength != nullptr) {
            *resultLength = n;
        }
        return result;
    }

    const UnicodeString *snext(UErrorCode &status) override {
        int32_t n;
        const char *s = next(&n, status);
        if (s == nullptr) {
            return nullptr;
        }
        // One string is reused for each result, so the next successful snext overwrites the one
        // returned before.
        currentName = UnicodeString(s, n, UnicodeString::kInvariant);
        return &currentName;
    }

    void reset(UErrorCode & /*status*/) override { current = keywords; }

    UOBJECT_DECLARE_RTTI()

private:
    char *keywords;
    char *current;
    int32_t length;
    UnicodeString currentName;
};

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(KeywordEnumeration)

int32_t normalizeID(const char *localeID, char *name, int32_t capacity, UBool canonicalize,
                    UErrorCode *err) {
    return canonicalize ? uloc_canonicalize(localeID, name, capacity, err)
                        : uloc_getName(localeID, name, capacity, err);
}

}  // namespace

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(Locale)

Locale::Locale() : UObject(), fullId(fullIdInline), baseId(nullptr) { init(nullptr, false); }

// Does not consult the default locale, unlike the default constructor, whose init(nullptr) calls
// getDefault. Code that builds the default locale itself has to start from this form, or it would
// recurse.
Locale::Locale(ELocaleType) : UObject(), fullId(fullIdInline), baseId(nullptr) { setToBogus(); }

Locale::Locale(const char *language, const char *country, const char *variant,
               const char *keywordsAndValues)
    : UObject(), fullId(fullIdInline), baseId(nullptr) {
    // Only null for all three selects the default locale, and the keywords are then ignored. Empty
    // strings go on to build an ID of their own.
    if (language == nullptr && country == nullptr && variant == nullptr) {
        init(nullptr, false);
        return;
    }
    int32_t variantLength = 0;
    if (variant != nullptr) {
        // Separators around the variant are dropped because the code below adds its own. With
        // language "en", no country and variant "_POSIX_", the length ends at 5 and the ID is
        // "en__POSIX", the empty country field keeping the variant in third place.
        while (*variant == '_') {
            ++variant;
        }
        variantLength = (int32_t)strlen(variant);
        while (variantLength > 1 && variant[variantLength - 1] == '_') {
            --variantLength;
        }
    }
    bool hasCountry = country != nullptr && *country != 0;
    UErrorCode status = U_ZERO_ERROR;
    CharString id;
    if (language != nullptr) {
        id.append(language, -1, status);
    }
    if (hasCountry || variantLength > 0) {
        id.append('_', status);
    }
    if (hasCountry) {
        id.append(country, -1, status);
    }
    if (variantLength > 0) {
        id.append('_', status).append(variant, variantLength, status);
    }
    if (keywordsAndValues != nullptr && *keywordsAndValues != 0) {
        if (strchr(keywordsAndValues, '=') != nullptr) {
            id.append('@', status);
        } else {
            // Keywords without values extend the variant.
            id.append('_', status);
            if (variantLength == 0) {
                id.append('_', status);
            }
        }
        id.append(keywordsAndValues, -1, status);
    }
    if (U_FAILURE(status)) {
        init(nullptr, false);
        return;
    }
    init(id.data(), false);
}

// The pointers and the inline buffer must be valid before the assignment, since operator= starts
// by calling freeHeapIds on this object.
Locale::Locale(const Locale &other) : UObject(other), fullId(fullIdInline), baseId(nullptr) {
    bogus = false;
    fullIdInline[0] = 0;
    *this = other;
}

Locale::~Locale() { freeHeapIds(); }

// Leaves fullId on the inline buffer, never null, and baseId null, which means not built yet. The
// text in the inline buffer is not cleared.
void Locale::freeHeapIds() {
    if (fullId != fullIdInline) {
        uprv_free(fullId);
        fullId = fullIdInline;
    }
    if (baseId != nullptr && baseId != baseIdInline) {
        uprv_free(baseId);
    }
    baseId = nullptr;
}

Locale &Locale::operator=(const Locale &other) {
    // Without this check, self-assignment would free the heap ID before copying from it.
    if (this == &other) {
        return *this;
    }
    freeHeapIds();
    if (other.fullId == other.fullIdInline) {
        strcpy(fullIdInline, other.fullIdInline);
    } else {
        fullId = uprv_strdup(other.fullId);
        if (fullId == nullptr) {
            fullId = fullIdInline;
            setToBogus();
            return *this;
        }
    }
    // A heap base name is rebuilt when it is asked for.
    if (other.baseId == other.baseIdInline) {
        strcpy(baseIdInline, other.baseIdInline);
        baseId = baseIdInline;
    }
    memcpy(languageCode, other.languageCode, sizeof(languageCode));
    memcpy(scriptCode, other.scriptCode, sizeof(scriptCode));
    memcpy(countryCode, other.countryCode, sizeof(countryCode));
    variantOffset = other.variantOffset;
    bogus = other.bogus;
    return *this;
}

// Compares only the full ID, keywords included. The bogus flag takes no part, so a bogus locale
// equals any locale with an empty ID. hashCode uses the same string, which keeps equal locales on
// equal hashes.
UBool Locale::operator==(const Locale &other) const { return strcmp(fullId, other.fullId) == 0; }

Locale *Locale::clone() const { return new Locale(*this); }

// Replaces the whole value of the object. A null ID copies the default locale. The ID must not
// point into this object's own heap strings, as they are freed before it is read.
Locale &Locale::init(const char *localeID, UBool canonicalize) {
    bogus = false;
    freeHeapIds();
    if (localeID == nullptr) {
        return *this = getDefault();
    }
    languageCode[0] = scriptCode[0] = countryCode[0] = 0;
    UErrorCode err = U_ZERO_ERROR;
    int32_t length = normalizeID(localeID, fullId, ULOC_FULLNAME_CAPACITY, canonicalize, &err);
    if (err == U_BUFFER_OVERFLOW_ERROR || length >= ULOC_FULLNAME_CAPACITY) {
        // The first call reported the full length, so a second run into a buffer of length + 1 has
        // room for the terminator too.
        char *heapId = (char *)uprv_malloc((size_t)length + 1);
        if (heapId == nullptr) {
            setToBogus();
            return *this;
        }
        fullId = heapId;
        err = U_ZERO_ERROR;
        length = normalizeID(localeID, fullId, length + 1, canonicalize, &err);
    }
    if (U_FAILURE(err) || err == U_STRING_NOT_TERMINATED_WARNING) {
        setToBogus();
        return *this;
    }

    // Split what precedes the keywords and code set at '_' into at most
    // four fields (the fourth keeps the rest).
    variantOffset = length;
    // For "zh_Hant_TW_X@a=b" the fields are "zh", "Hant", "TW" and "X". The second has four
    // characters, so the country is field 2, the variant field 3, and variantOffset becomes 11.
    const char *end = fullId + strcspn(fullId, "@.");
    const char *field[4];
    int32_t fieldLength[4];
    int32_t fieldCount = 0;
    for (const char *start = fullId;;) {
        field[fieldCount] = start;
        const char *separator =
            fieldCount < 3 ? (const char *)memchr(start, '_', (size_t)(end - start)) : nullptr;
        if (separator == nullptr) {
            fieldLength[fieldCount++] = (int32_t)(end - start);
            break;
        }
        fieldLength[fieldCount++] = (int32_t)(separator - start);
        start = separator + 1;
    }

    // The capacities include the terminating NUL, so a length equal to the capacity does not fit
    // either.
    if (fieldLength[0] >= ULOC_LANG_CAPACITY) {
        setToBogus();
        return *this;
    }
    // A second field of four characters is the script; the country follows it.
    int32_t countryField = fieldCount > 1 && fieldLength[1] == 4 ? 2 : 1;
    if (fieldCount > countryField && fieldLength[countryField] >= ULOC_COUNTRY_CAPACITY) {
        setToBogus();
        return *this;
    }
    memcpy(languageCode, field[0], (size_t)fieldLength[0]);
    languageCode[fieldLength[0]] = 0;
    if (countryField == 2) {
        memcpy(scriptCode, field[1], 4);
        scriptCode[4] = 0;
    }
    if (fieldCount > countryField) {
        memcpy(countryCode, field[countryField], (size_t)fieldLength[countryField]);
        countryCode[fieldLength[countryField]] = 0;
    }
    int32_t variantField = countryField + 1;
    // Only the start of the variant is kept, so it runs to the end of the base name. In
    // "de_DE_X_Y" the offset is 6 and the variant is "X_Y". With no variant, the offset stays at
    // the length of the full ID.
    if (fieldCount > variantField && fieldLength[variantField] > 0) {
        variantOffset = (int32_t)(field[variantField] - fullId);
    }
    return *this;
}

void Locale::setFromPOSIXID(const char *posixID) { init(posixID, true); }

Locale U_EXPORT2 Locale::createFromName(const char *name) {
    // Starting bogus avoids copying the default locale only for init to replace it. A null name
    // still yields the default.
    Locale locale(eBOGUS);
    locale.init(name, false);
    return locale;
}

Locale U_EXPORT2 Locale::createCanonical(const char *name) {
    Locale locale(eBOGUS);
    locale.init(name, true);
    return locale;
}

// The first call writes to the object despite const, so a locale shared between threads needs its
// base name built beforehand. Returns null if a long name cannot be allocated; nothing is cached
// then, and a later call tries again.
const char *Locale::getBaseName() const {
    if (baseId != nullptr) {
        return baseId;
    }
    // Built on first use; the fields it sets are not part of the object's value.
    Locale *self = const_cast<Locale *>(this);
    UErrorCode err = U_ZERO_ERROR;
    char *base = self->baseIdInline;
    int32_t length = uloc_getBaseName(fullId, base, ULOC_FULLNAME_CAPACITY, &err);
    if (err == U_BUFFER_OVERFLOW_ERROR || length >= ULOC_FULLNAME_CAPACITY) {
        base = (char *)uprv_malloc((size_t)length + 1);
        if (base == nullptr) {
            return nullptr;
        }
        err = U_ZERO_ERROR;
        length = uloc_getBaseName(fullId, base, length + 1, &err);
    }
    if (U_FAILURE(err) || err == U_STRING_NOT_TERMINATED_WARNING) {
        length = 0;  // cannot happen for a normalized ID; stay terminated regardless
    }
    base[length] = 0;
    // An offset at the end of the full ID means there is no variant, and it has to move to the end
    // of the shorter base name. For "de_DE@a=b" it goes from 9 to 5, where getVariant finds an
    // empty string.
    if (variantOffset == (int32_t)strlen(fullId)) {
        self->variantOffset = length;
    }
    self->baseId = base;
    return base;
}

const char *Locale::getVariant() const {
    // This call must come before variantOffset is read, because it may adjust the offset.
    const char *base = getBaseName();
    if (base == nullptr || variantOffset > (int32_t)strlen(base)) {
        return "";
    }
    return base + variantOffset;
}

const char *Locale::getISO3Language() const { return uloc_getISO3Language(fullId); }

const char *Locale::getISO3Country() const { return uloc_getISO3Country(fullId); }

uint32_t Locale::getLCID() const { return uloc_getLCID(fullId); }

// The caller owns the result. Null without an error means that the ID has no keywords, while an
// '@' with no '=' after it, or an '=' ahead of it, is a format error.
StringEnumeration *Locale::createKeywords(UErrorCode &status) const {
    if (U_FAILURE(status)) {
        return nullptr;
    }
    const char *at = strchr(fullId, '@');
    const char *assign = strchr(fullId, '=');
    if (at == nullptr) {
        return nullptr;
    }
    if (assign == nullptr || assign < at) {
        status = U_INVALID_FORMAT_ERROR;
        return nullptr;
    }
    char keywords[ULOC_KEYWORD_LIST_SIZE];
    int32_t length = locale_getKeywords(at + 1, '@', keywords, (int32_t)sizeof(keywords), nullptr,
                                        0, nullptr, false, &status);
    if (U_FAILURE(status) || length == 0) {
        return nullptr;
    }
    KeywordEnumeration *result = new KeywordEnumeration(keywords, length, 0, status);
    if (result == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
    } else if (U_FAILURE(status)) {
        delete result;
        result = nullptr;
    }
    return result;
}

int32_t Locale::getKeywordValue(const char *keywordName, char *buffer, int32_t bufferCapacity,
                                UErrorCode &status) const {
    return uloc_getKeywordValue(fullId, keywordName, buffer, bufferCapacity, &status);
}

void Locale::setKeywordValue(const char *keywordName, const char *keywordValue,
                             UErrorCode &status) {
    if (U_FAILURE(status)) {
        return;
    }
    uloc_setKeywordValue(keywordName, keywordValue, fullId, ULOC_FULLNAME_CAPACITY, &status);
    if (U_SUCCESS(status)) {
        // Parse the edited ID again, so that the base name and the variant
        // offset follow the new keywords.
        char edited[ULOC_FULLNAME_CAPACITY];
        // init frees or overwrites the buffer behind fullId, so it has to parse from a separate
        // copy.
        strcpy(edited, fullId);
        init(edited, false);
    }
}

int32_t Locale::hashCode() const {
    UHashTok key;
    key.pointer = fullId;
    return uhash_hashChars(key);
}

// Releases heap strings first, so that fullId points at the inline buffer when that is emptied.
// The getters then see empty strings rather than leftovers of a failed parse.
void Locale::setToBogus() {
    freeHeapIds();
    fullIdInline[0] = 0;
    languageCode[0] = scriptCode[0] = countryCode[0] = 0;
    variantOffset = 0;
    bogus = true;
}

const char *const *U_EXPORT2 Locale::getISOCountries() { return uloc_getISOCountries(); }

const char *const *U_EXPORT2 Locale::getISOLanguages() { return uloc_getISOLanguages(); }

U_NAMESPACE_END
