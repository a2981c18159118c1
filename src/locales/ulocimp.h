// Library-internal parts of locale ID handling: the field parsers, the
// keyword parser, the default locale as a byte string, and the hook for IDs
// written as language tags.
#ifndef VOK_LOCALES_ULOCIMP_H
#define VOK_LOCALES_ULOCIMP_H

#include "vok/uloc.h"

/* Room for a normalized ID and its NUL in the working buffers. */
#define ULOC_ID_BUFFER_SIZE ULOC_FULLNAME_CAPACITY
/* A keyword name is at most this many characters. */
#define ULOC_KEYWORD_NAME_MAX 24
/* An ID holds at most this many distinct keywords. */
#define ULOC_MAX_KEYWORDS 25
/* Size of the packed keyword-name list built for enumerations. */
#define ULOC_KEYWORD_LIST_SIZE 256

/*
 * Field parsers. Each reads one field at localeID, writes at most capacity
 * bytes of its normalized form (no NUL), stores where it stopped in *pEnd
 * (when pEnd is not null) and returns the field's full length. The script
 * and country parsers return 0 and stop at localeID when the field has the
 * wrong length.
 */
U_CAPI int32_t U_EXPORT2 ulocimp_getLanguage(const char *localeID, char *language,
                                             int32_t languageCapacity, const char **pEnd);
U_CAPI int32_t U_EXPORT2 ulocimp_getScript(const char *localeID, char *script,
                                           int32_t scriptCapacity, const char **pEnd);
U_CAPI int32_t U_EXPORT2 ulocimp_getCountry(const char *localeID, char *country,
                                            int32_t countryCapacity, const char **pEnd);

/*
 * Converts an ID written as a language tag ("en-u-co-phonebk") into a locale
 * ID in localeID and returns its length; 0 means "not converted, use the
 * text as it is" (nothing of it is a tag, or it is "i-default", which the
 * ID parser resolves to the default locale).
 */
U_CAPI int32_t U_EXPORT2 ulocimp_forLanguageTag(const char *langtag, char *localeID,
                                                int32_t localeIDCapacity, UErrorCode *status);

/*
 * Parses the keyword list that follows an '@' (prev must be '@'; anything
 * else yields 0): names lower-cased, duplicates after the first dropped,
 * pairs sorted by name. With valuesToo, writes "name=value;name=value";
 * otherwise a packed list of NUL-terminated names. When values is not null,
 * the values are also written there as a packed list and their total length
 * stored in *valLen. Fill-in convention on keywords.
 */
U_CAPI int32_t U_EXPORT2 locale_getKeywords(const char *localeID, char prev, char *keywords,
                                            int32_t keywordCapacity, char *values,
                                            int32_t valuesCapacity, int32_t *valLen,
                                            UBool valuesToo, UErrorCode *status);
/* The first '@' of the ID, or null. */
U_CAPI const char *U_EXPORT2 locale_getKeywordsStart(const char *localeID);
/* An enumeration over a packed list of keywordListSize bytes (copied). */
U_CAPI UEnumeration *U_EXPORT2 uloc_openKeywordList(const char *keywordList,
                                                    int32_t keywordListSize, UErrorCode *status);

/* The default locale's full ID, and setting it (null: the platform's). */
U_CAPI const char *U_EXPORT2 locale_get_default(void);
U_CAPI void U_EXPORT2 locale_set_default(const char *id);

/* The replacement of a deprecated code ("iw" gives "he", "YU" gives "RS"),
   else the argument itself. */
U_CAPI const char *U_EXPORT2 uloc_getCurrentLanguageID(const char *oldID);
U_CAPI const char *U_EXPORT2 uloc_getCurrentCountryID(const char *oldID);

/*
 * The string at tableKey[/subTableKey]/itemKey in the bundle (path, locale),
 * looked up along the bundle's parent chain; a missing country or language
 * code is retried under its current replacement, and a table that names a
 * "Fallback" locale sends the search on to that locale's bundle (at most
 * 16 such hops). Returns a pointer into the data and its length, or null
 * with the lookup's failure. A fallback or default warning of opening the
 * bundle is reported in *status.
 */
U_CAPI const UChar *U_EXPORT2 uloc_getTableStringWithFallback(const char *path, const char *locale,
                                                              const char *tableKey,
                                                              const char *subTableKey,
                                                              const char *itemKey,
                                                              int32_t *pLength, UErrorCode *status);

#endif
