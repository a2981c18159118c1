// Likely subtags: adding the most likely script and region to an ID
// (en gives en_Latn_US) and removing those the others imply (back to en),
// from the bundle "likelySubtags".
#include <string.h>

#include "foundation/cstring.h"
#include "locales/ulocimp.h"
#include "locales/ulocparse.h"
#include "vok/uloc.h"
#include "vok/ures.h"
#include "vok/ustring.h"

U_NAMESPACE_BEGIN

namespace {

const int32_t kIDCapacity = ULOC_FULLNAME_CAPACITY;
// The longest run between separators in the variants of an ID.
const int32_t kMaxTrailingRun = 9;

// The fields of an ID, each NUL-terminated; absent ones are empty.
struct Tags {
    char lang[ULOC_LANG_CAPACITY];
    char script[ULOC_SCRIPT_CAPACITY];
    char region[ULOC_COUNTRY_CAPACITY];
    int32_t langLength, scriptLength, regionLength;
};

// Canonicalizes into a buffer of kIDCapacity bytes; an ID that does not fit
// is U_ILLEGAL_ARGUMENT_ERROR.
int32_t do_canonicalize(const char *localeID, char *buffer, UErrorCode *status) {
    int32_t length = uloc_canonicalize(localeID, buffer, kIDCapacity, status);
    if (*status == U_STRING_NOT_TERMINATED_WARNING || *status == U_BUFFER_OVERFLOW_ERROR) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
    }
    return length;
}

// Stores one field of length n (already normalized at s) in its buffer.
bool storeField(const char *s, int32_t n, char *field, int32_t capacity, int32_t *length,
                UErrorCode *status) {
    if (n >= capacity) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return false;
    }
    memcpy(field, s, (size_t)n);
    field[n] = 0;
    *length = n;
    return true;
}

// Splits an ID into language ("und" when empty), script and region (Zzzz
// and ZZ count as absent) and returns how many characters that used; when no
// region was read, the trailing part starts at its separator.
int32_t parseTagString(const char *localeID, Tags &tags, UErrorCode *status) {
    tags.lang[0] = tags.script[0] = tags.region[0] = 0;
    tags.langLength = tags.scriptLength = tags.regionLength = 0;
    char field[ULOC_FULLNAME_CAPACITY];
    const char *p = localeID;
    int32_t n = ulocimp_getLanguage(p, field, ULOC_FULLNAME_CAPACITY, &p);
    if (n >= ULOC_FULLNAME_CAPACITY) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    if (n == 0) {
        storeField("und", 3, tags.lang, ULOC_LANG_CAPACITY, &tags.langLength, status);
    } else if (!storeField(field, n, tags.lang, ULOC_LANG_CAPACITY, &tags.langLength, status)) {
        return 0;
    }
    if (uloc_isSeparator(*p)) {
        ++p;
    }
    n = ulocimp_getScript(p, field, ULOC_FULLNAME_CAPACITY, &p);
    if (n > 0 && T_CString_strnicmp(field, "Zzzz", 4) != 0 &&
        !storeField(field, n, tags.script, ULOC_SCRIPT_CAPACITY, &tags.scriptLength, status)) {
        return 0;
    }
    if (n > 0 && uloc_isSeparator(*p)) {
        ++p;
    }
    n = ulocimp_getCountry(p, field, ULOC_FULLNAME_CAPACITY, &p);
    if (n > 0 && (n != 2 || T_CString_strnicmp(field, "ZZ", 2) != 0) &&
        !storeField(field, n, tags.region, ULOC_COUNTRY_CAPACITY, &tags.regionLength, status)) {
        return 0;
    }
    int32_t consumed = (int32_t)(p - localeID);
    if (n == 0 && *p != 0 && *p != '@' && consumed > 0) {
        --consumed;  // give the separator back to the trailing part
    }
    return consumed;
}

// The trailing part after the fields; a run of more than 9 characters
// before the keywords is U_ILLEGAL_ARGUMENT_ERROR.
const char *trailingPart(const char *localeID, int32_t consumed, UErrorCode *status) {
    const char *trailing = localeID + consumed;
    while (uloc_isSeparator(*trailing)) {
        ++trailing;
    }
    int32_t run = 0;
    for (const char *p = trailing; *p != 0 && *p != '@'; ++p) {
        run = uloc_isSeparator(*p) ? 0 : run + 1;
        if (run > kMaxTrailingRun) {
            *status = U_ILLEGAL_ARGUMENT_ERROR;
            break;
        }
    }
    return trailing;
}

// The value of likelySubtags at key into buffer (kIDCapacity bytes); false
// when there is none.
bool findLikelySubtags(const char *key, char *buffer, UErrorCode *status) {
    UResourceBundle *bundle = ures_openDirect(nullptr, "likelySubtags", status);
    if (U_FAILURE(*status)) {
        ures_close(bundle);
        return false;
    }
    UErrorCode local = U_ZERO_ERROR;
    int32_t length = 0;
    const UChar *s = ures_getStringByKey(bundle, key, &length, &local);
    bool found = false;
    if (local == U_MISSING_RESOURCE_ERROR) {
        // no entry
    } else if (U_FAILURE(local)) {
        *status = local;
    } else if (length >= kIDCapacity) {
        *status = U_INTERNAL_PROGRAM_ERROR;
    } else {
        u_UCharsToChars(s, buffer, length);
        buffer[length] = 0;
        found = true;
    }
    ures_close(bundle);
    return found;
}

// Appends '_' and a field, or the field alone at the start.
void appendTag(const char *tag, int32_t tagLength, char *buffer, int32_t *bufferLength,
               UErrorCode *status) {
    if (*bufferLength + 1 + tagLength >= kIDCapacity) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    if (*bufferLength > 0) {
        buffer[(*bufferLength)++] = '_';
    }
    memcpy(buffer + *bufferLength, tag, (size_t)tagLength);
    *bufferLength += tagLength;
    buffer[*bufferLength] = 0;
}

// Joins the fields, taking the missing ones from alternateTags when given,
// and the trailing part, into dest (kIDCapacity bytes). Returns the length,
// or -1 with U_ILLEGAL_ARGUMENT_ERROR.
int32_t createTagStringWithAlternates(const char *lang, const char *script, const char *region,
                                      const char *trailing, const char *alternateTags,
                                      char *dest, UErrorCode *status) {
    if (U_FAILURE(*status)) {
        return -1;
    }
    Tags alternates;
    if (alternateTags != nullptr) {
        parseTagString(alternateTags, alternates, status);
        if (U_FAILURE(*status)) {
            *status = U_ILLEGAL_ARGUMENT_ERROR;
            return -1;
        }
    }
    if (lang == nullptr || *lang == 0) {
        lang = alternateTags != nullptr ? alternates.lang : "und";
    }
    if ((script == nullptr || *script == 0) && alternateTags != nullptr) {
        script = alternates.script;
    }
    if ((region == nullptr || *region == 0) && alternateTags != nullptr) {
        region = alternates.region;
    }
    script = script != nullptr ? script : "";
    region = region != nullptr ? region : "";
    if (strlen(lang) >= ULOC_LANG_CAPACITY || strlen(script) >= ULOC_SCRIPT_CAPACITY ||
        strlen(region) >= ULOC_COUNTRY_CAPACITY) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return -1;
    }
    int32_t length = 0;
    dest[0] = 0;
    const char *const fields[] = {lang, script, region};
    for (const char *field : fields) {
        if (*field != 0) {
            appendTag(field, (int32_t)strlen(field), dest, &length, status);
        }
    }
    if (trailing != nullptr && *trailing != 0) {
        int32_t n = (int32_t)strlen(trailing);
        int32_t separators = *trailing == '@' ? 0 : (*region != 0 ? 1 : 2);
        if (length + separators + n >= kIDCapacity) {
            *status = U_ILLEGAL_ARGUMENT_ERROR;
        } else {
            for (int32_t i = 0; i < separators; ++i) {
                dest[length++] = '_';
            }
            memcpy(dest + length, trailing, (size_t)n + 1);
            length += n;
        }
    }
    if (U_FAILURE(*status)) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return -1;
    }
    return length;
}

int32_t createTagString(const char *lang, const char *script, const char *region,
                        const char *trailing, char *dest, UErrorCode *status) {
    return createTagStringWithAlternates(lang, script, region, trailing, nullptr, dest, status);
}

// The maximized ID of the fields and trailing part into dest; 0 when the
// data has nothing for the language, -1 on failure.
int32_t createLikelySubtagsString(const Tags &tags, const char *trailing, char *dest,
                                  UErrorCode *status) {
    char key[kIDCapacity];
    char likely[kIDCapacity];
    struct Try {
        bool applies;
        const char *keyScript, *keyRegion;  // the key's fields
        const char *script, *region;        // the fields that replace the found ones
    } const tries[] = {
        {tags.scriptLength > 0 && tags.regionLength > 0, tags.script, tags.region, nullptr,
         nullptr},
        {tags.scriptLength > 0, tags.script, nullptr, nullptr, tags.region},
        {tags.regionLength > 0, nullptr, tags.region, tags.script, nullptr},
        {true, nullptr, nullptr, tags.script, tags.region},
    };
    for (const Try &t : tries) {
        if (!t.applies) {
            continue;
        }
        if (createTagString(tags.lang, t.keyScript, t.keyRegion, nullptr, key, status) < 0) {
            return -1;
        }
        if (findLikelySubtags(key, likely, status)) {
            return createTagStringWithAlternates(nullptr, t.script, t.region, trailing, likely,
                                                 dest, status);
        }
        if (U_FAILURE(*status)) {
            return -1;
        }
    }
    return 0;
}

// Canonicalizes, splits and checks an ID for both public functions.
bool prepare(const char *localeID, char *canonical, Tags &tags, const char **trailing,
             UErrorCode *status) {
    do_canonicalize(localeID, canonical, status);
    if (U_FAILURE(*status)) {
        return false;
    }
    int32_t consumed = parseTagString(canonical, tags, status);
    if (U_FAILURE(*status)) {
        return false;
    }
    *trailing = trailingPart(canonical, consumed, status);
    return U_SUCCESS(*status);
}

int32_t copyOut(const char *s, int32_t length, char *dest, int32_t capacity, UErrorCode *status) {
    memcpy(dest, s, (size_t)(length < capacity ? length : capacity));
    return u_terminateChars(dest, capacity, length, status);
}

bool isBadDestination(const char *dest, int32_t capacity, UErrorCode *status) {
    if (dest == nullptr || capacity <= 0) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return true;
    }
    return false;
}

}  // namespace

U_NAMESPACE_END

U_NAMESPACE_USE

U_CAPI int32_t U_EXPORT2 uloc_addLikelySubtags(const char *localeID, char *maximizedLocaleID,
                                               int32_t maximizedLocaleIDCapacity,
                                               UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return -1;
    }
    char canonical[kIDCapacity];
    Tags tags;
    const char *trailing;
    if (isBadDestination(maximizedLocaleID, maximizedLocaleIDCapacity, status) ||
        !prepare(localeID, canonical, tags, &trailing, status)) {
        return -1;
    }
    char maximized[kIDCapacity];
    int32_t length = createLikelySubtagsString(tags, trailing, maximized, status);
    if (length < 0 || U_FAILURE(*status)) {
        return -1;
    }
    if (length == 0) {
        return copyOut(canonical, (int32_t)strlen(canonical), maximizedLocaleID,
                       maximizedLocaleIDCapacity, status);
    }
    return copyOut(maximized, length, maximizedLocaleID, maximizedLocaleIDCapacity, status);
}

U_CAPI int32_t U_EXPORT2 uloc_minimizeSubtags(const char *localeID, char *minimizedLocaleID,
                                              int32_t minimizedLocaleIDCapacity,
                                              UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return -1;
    }
    char canonical[kIDCapacity];
    Tags tags;
    const char *trailing;
    if (isBadDestination(minimizedLocaleID, minimizedLocaleIDCapacity, status) ||
        !prepare(localeID, canonical, tags, &trailing, status)) {
        return -1;
    }
    // The maximization of the fields alone is what a shorter form must reach.
    char fields[kIDCapacity];
    char reference[kIDCapacity];
    if (createTagString(tags.lang, tags.script, tags.region, nullptr, fields, status) < 0) {
        return -1;
    }
    uloc_addLikelySubtags(fields, reference, kIDCapacity, status);
    if (U_FAILURE(*status) || *status == U_STRING_NOT_TERMINATED_WARNING) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return -1;
    }
    struct Candidate {
        bool applies;
        const char *script, *region;
    } const candidates[] = {
        {true, nullptr, nullptr},
        {tags.regionLength > 0, nullptr, tags.region},
        {tags.scriptLength > 0 && tags.regionLength > 0, tags.script, nullptr},
    };
    for (const Candidate &c : candidates) {
        if (!c.applies) {
            continue;
        }
        Tags candidate = tags;
        candidate.script[0] = candidate.region[0] = 0;
        candidate.scriptLength = candidate.regionLength = 0;
        if (c.script != nullptr) {
            strcpy(candidate.script, c.script);
            candidate.scriptLength = tags.scriptLength;
        }
        if (c.region != nullptr) {
            strcpy(candidate.region, c.region);
            candidate.regionLength = tags.regionLength;
        }
        char maximized[kIDCapacity];
        int32_t length = createLikelySubtagsString(candidate, nullptr, maximized, status);
        if (length < 0 || U_FAILURE(*status)) {
            return -1;
        }
        if (length > 0 && T_CString_strnicmp(maximized, reference, (uint32_t)length) == 0) {
            char minimized[kIDCapacity];
            length = createTagString(tags.lang, c.script, c.region, trailing, minimized, status);
            if (length < 0) {
                return -1;
            }
            return copyOut(minimized, length, minimizedLocaleID, minimizedLocaleIDCapacity,
                           status);
        }
    }
    return copyOut(canonical, (int32_t)strlen(canonical), minimizedLocaleID,
                   minimizedLocaleIDCapacity, status);
}
