/**
 * vok: locale identifiers. A locale ID is an invariant-character string such
 * as "en", "zh_Hant_TW", "de__PHONEBOOK" or "sr_Latn_RS@collation=traditional":
 * language, script, country and variant separated by '_' (or '-'), then an
 * optional '@' and keyword=value pairs separated by ';'.
 *
 * Every function that fills a buffer returns the full length of its result,
 * writes what fits, NUL-terminates when there is room, and reports
 * U_STRING_NOT_TERMINATED_WARNING when the result fills the buffer exactly
 * and U_BUFFER_OVERFLOW_ERROR when it does not fit. A null buffer with
 * capacity 0 measures the result. A null locale ID means the default locale.
 */
#ifndef VOK_ULOC_H
#define VOK_ULOC_H

#include "vok/uenum.h"
#include "vok/utypes.h"

/** Buffer sizes, NUL included, of the fields of a locale ID and of a whole ID. */
#define ULOC_LANG_CAPACITY 12
#define ULOC_SCRIPT_CAPACITY 6
#define ULOC_COUNTRY_CAPACITY 4
#define ULOC_FULLNAME_CAPACITY 157

#define ULOC_KEYWORD_SEPARATOR '@'
#define ULOC_KEYWORD_ASSIGN '='
#define ULOC_KEYWORD_ITEM_SEPARATOR ';'

/** Which locale of an object built from locale data is asked for. */
typedef enum ULocDataLocaleType {
    ULOC_ACTUAL_LOCALE = 0,    /* the locale the data actually came from */
    ULOC_VALID_LOCALE = 1,     /* the most specific locale the data supports */
    ULOC_REQUESTED_LOCALE = 2, /* the locale asked for (not kept) */
    ULOC_DATA_LOCALE_TYPE_LIMIT = 3
} ULocDataLocaleType;

/** How uloc_acceptLanguage found its result. */
typedef enum UAcceptResult {
    ULOC_ACCEPT_FAILED = 0,  /* no match */
    ULOC_ACCEPT_VALID = 1,   /* an entry of the list matched exactly */
    ULOC_ACCEPT_FALLBACK = 2 /* the parent of an entry matched */
} UAcceptResult;

/** The fields, normalized: language lower case (three-letter codes with a
   two-letter form replaced by it), script title case, country upper case
   (likewise), variant upper case. An absent field is "". */
U_CAPI int32_t U_EXPORT2 uloc_getLanguage(const char *localeID, char *language,
                                          int32_t languageCapacity, UErrorCode *err);
/** The script code, title case. */
U_CAPI int32_t U_EXPORT2 uloc_getScript(const char *localeID, char *script,
                                        int32_t scriptCapacity, UErrorCode *err);
/** The country code, upper case. */
U_CAPI int32_t U_EXPORT2 uloc_getCountry(const char *localeID, char *country,
                                         int32_t countryCapacity, UErrorCode *err);
/** The variant, upper case. */
U_CAPI int32_t U_EXPORT2 uloc_getVariant(const char *localeID, char *variant,
                                         int32_t variantCapacity, UErrorCode *err);

/** The normalized ID: fields normalized, keywords sorted by name; a POSIX
   code set (".utf8") and '@' variant ("@euro") are kept. */
U_CAPI int32_t U_EXPORT2 uloc_getName(const char *localeID, char *name, int32_t nameCapacity,
                                      UErrorCode *err);
/** The canonical ID: legacy and POSIX forms replaced ("en_US.utf8@euro" gives
   "en_US@currency=EUR", "C" gives "en_US_POSIX"). */
U_CAPI int32_t U_EXPORT2 uloc_canonicalize(const char *localeID, char *name,
                                           int32_t nameCapacity, UErrorCode *err);
/** The normalized ID without its keywords. */
U_CAPI int32_t U_EXPORT2 uloc_getBaseName(const char *localeID, char *name,
                                          int32_t nameCapacity, UErrorCode *err);
/** The ID cut before its last '_' ("" when it has none). */
U_CAPI int32_t U_EXPORT2 uloc_getParent(const char *localeID, char *parent,
                                        int32_t parentCapacity, UErrorCode *err);

/** The three-letter ISO 639 or ISO 3166 code of the ID's language or country;
   "" when the code is unknown. */
U_CAPI const char *U_EXPORT2 uloc_getISO3Language(const char *localeID);
/** The three-letter ISO 3166 code of the ID's country, or "". */
U_CAPI const char *U_EXPORT2 uloc_getISO3Country(const char *localeID);
/** Null-terminated lists of the known two-letter language codes (and
   three-letter codes without a two-letter form) and country codes. */
U_CAPI const char *const *U_EXPORT2 uloc_getISOLanguages(void);
/** The null-terminated list of the known two-letter country codes. */
U_CAPI const char *const *U_EXPORT2 uloc_getISOCountries(void);

/** The keyword names of the ID in sorted order; null when it has none. */
U_CAPI UEnumeration *U_EXPORT2 uloc_openKeywords(const char *localeID, UErrorCode *status);
/** The value of one keyword (names compare case-insensitively); length 0 when absent. */
U_CAPI int32_t U_EXPORT2 uloc_getKeywordValue(const char *localeID, const char *keywordName,
                                              char *buffer, int32_t bufferCapacity,
                                              UErrorCode *status);
/**
 * Sets (or, with a null or empty value, removes) one keyword of the
 * NUL-terminated ID held in buffer, in place, and returns the new length.
 * When the new ID and its NUL do not fit, reports U_BUFFER_OVERFLOW_ERROR
 * with the needed length and leaves the buffer unchanged.
 */
U_CAPI int32_t U_EXPORT2 uloc_setKeywordValue(const char *keywordName, const char *keywordValue,
                                              char *buffer, int32_t bufferCapacity,
                                              UErrorCode *status);

/**
 * BCP 47 language tags. uloc_forLanguageTag converts a tag into a locale ID
 * and stores in *parsedLength (when not null) how many characters of the tag
 * were used; it reports no syntax errors, a bad subtag only ends the part
 * converted. uloc_toLanguageTag writes a locale ID as a tag; with strict set
 * every ill-formed piece is U_ILLEGAL_ARGUMENT_ERROR, otherwise it is left
 * out ("und" stands for a missing or bad language). Both return the full
 * length and follow the preflighting convention.
 */
U_CAPI int32_t U_EXPORT2 uloc_forLanguageTag(const char *langtag, char *localeID,
                                             int32_t localeIDCapacity, int32_t *parsedLength,
                                             UErrorCode *status);
/** Writes a locale ID as a BCP 47 language tag (see above). */
U_CAPI int32_t U_EXPORT2 uloc_toLanguageTag(const char *localeID, char *langtag,
                                            int32_t langtagCapacity, UBool strict,
                                            UErrorCode *status);

/**
 * Likely subtags. uloc_addLikelySubtags adds the most likely script and
 * region ("en" gives "en_Latn_US"; an ID the data knows nothing of comes
 * back canonicalized); uloc_minimizeSubtags removes those that the rest
 * implies ("zh_Hant_TW" gives "zh_TW"). Variants and keywords are kept.
 * Both return the length, or -1 with U_ILLEGAL_ARGUMENT_ERROR for an ID that
 * cannot be handled and for a null or empty destination.
 */
U_CAPI int32_t U_EXPORT2 uloc_addLikelySubtags(const char *localeID, char *maximizedLocaleID,
                                               int32_t maximizedLocaleIDCapacity,
                                               UErrorCode *status);
/** Removes the subtags that the rest implies (see above). */
U_CAPI int32_t U_EXPORT2 uloc_minimizeSubtags(const char *localeID, char *minimizedLocaleID,
                                              int32_t minimizedLocaleIDCapacity,
                                              UErrorCode *status);

/** The default locale's ID, and setting it (null: back to the platform's). */
U_CAPI const char *U_EXPORT2 uloc_getDefault(void);
/** Sets the default locale (null: back to the platform's). */
U_CAPI void U_EXPORT2 uloc_setDefault(const char *localeID, UErrorCode *status);

/**
 * The first entry of the priority list that one of the available IDs equals,
 * or else the longest parent of an entry that does; -1 and
 * ULOC_ACCEPT_FAILED when none matches (the result buffer is not written).
 */
U_CAPI int32_t U_EXPORT2 uloc_acceptLanguage(char *result, int32_t resultAvailable,
                                             UAcceptResult *outResult, const char **acceptList,
                                             int32_t acceptListCount,
                                             UEnumeration *availableLocales,
                                             UErrorCode *status);
/** The same for the value of an HTTP Accept-Language header ("fr, de;q=0.8"). */
U_CAPI int32_t U_EXPORT2 uloc_acceptLanguageFromHTTP(char *result, int32_t resultAvailable,
                                                     UAcceptResult *outResult,
                                                     const char *httpAcceptLanguage,
                                                     UEnumeration *availableLocales,
                                                     UErrorCode *status);

/** The Windows locale identifier (LCID) of an ID, 0 when unknown. */
U_CAPI uint32_t U_EXPORT2 uloc_getLCID(const char *localeID);
/** The ID of an LCID and its length; when the ID and its NUL do not fit,
   U_BUFFER_OVERFLOW_ERROR and nothing is written. */
U_CAPI int32_t U_EXPORT2 uloc_getLocaleForLCID(uint32_t hostID, char *locale, int32_t localeCapacity,
                                               UErrorCode *status);

/**
 * Display names, localized for displayLocale (null: the default locale),
 * from the locale data. A field the data has no name for is shown as the
 * code itself with U_USING_DEFAULT_WARNING; an absent field gives "". A
 * negative capacity, or a null buffer with a positive one, is
 * U_ILLEGAL_ARGUMENT_ERROR. Results follow the preflighting convention.
 */
U_CAPI int32_t U_EXPORT2 uloc_getDisplayLanguage(const char *locale, const char *displayLocale,
                                                 UChar *language, int32_t languageCapacity,
                                                 UErrorCode *status);
/** The display name of the ID's script. */
U_CAPI int32_t U_EXPORT2 uloc_getDisplayScript(const char *locale, const char *displayLocale,
                                               UChar *script, int32_t scriptCapacity,
                                               UErrorCode *status);
/** The display name of the ID's country. */
U_CAPI int32_t U_EXPORT2 uloc_getDisplayCountry(const char *locale, const char *displayLocale,
                                                UChar *country, int32_t countryCapacity,
                                                UErrorCode *status);
/** The display name of the ID's variant. */
U_CAPI int32_t U_EXPORT2 uloc_getDisplayVariant(const char *locale, const char *displayLocale,
                                                UChar *variant, int32_t variantCapacity,
                                                UErrorCode *status);
/** The name of a keyword ("collation"), and of the value a locale ID gives it. */
U_CAPI int32_t U_EXPORT2 uloc_getDisplayKeyword(const char *keyword, const char *displayLocale,
                                                UChar *dest, int32_t destCapacity,
                                                UErrorCode *status);
/** The display name of the value the locale ID gives keyword. */
U_CAPI int32_t U_EXPORT2 uloc_getDisplayKeywordValue(const char *locale, const char *keyword,
                                                     const char *displayLocale, UChar *dest,
                                                     int32_t destCapacity, UErrorCode *status);
/** The whole name: "German (Austria)", "Serbian (Latin, Serbia, Collation=...)". */
U_CAPI int32_t U_EXPORT2 uloc_getDisplayName(const char *localeID, const char *inLocaleID,
                                             UChar *result, int32_t maxResultSize,
                                             UErrorCode *err);

/** Direction of a locale's characters or lines. */
typedef enum ULayoutType {
    ULOC_LAYOUT_LTR = 0, /* left to right */
    ULOC_LAYOUT_RTL = 1, /* right to left */
    ULOC_LAYOUT_TTB = 2, /* top to bottom */
    ULOC_LAYOUT_BTT = 3, /* bottom to top */
    ULOC_LAYOUT_UNKNOWN = 4
} ULayoutType;

/** The direction of the locale's characters within a line. */
U_CAPI ULayoutType U_EXPORT2 uloc_getCharacterOrientation(const char *localeId,
                                                          UErrorCode *status);
/** The direction in which the locale's lines follow one another. */
U_CAPI ULayoutType U_EXPORT2 uloc_getLineOrientation(const char *localeId, UErrorCode *status);

/** The installed locales: uloc_getAvailable(n) for n from 0 to
   uloc_countAvailable() - 1, null for any other n. */
U_CAPI const char *U_EXPORT2 uloc_getAvailable(int32_t n);
/** The number of installed locales. */
U_CAPI int32_t U_EXPORT2 uloc_countAvailable(void);

#endif
