// The compiled-in code tables of locale IDs: ISO 639 languages and ISO 3166
// countries in their two- and three-letter forms, deprecated codes and their
// replacements, and the maps that canonicalization applies to legacy IDs.
#ifndef VOK_LOCALES_ULOC_TABLES_H
#define VOK_LOCALES_ULOC_TABLES_H

#include "vok/utypes.h"

#ifdef __cplusplus

U_NAMESPACE_BEGIN

/*
 * Each code list is two null-terminated sub-lists searched as one index
 * space: the current codes (sorted), then deprecated ones. The _3 lists are
 * parallel: LANGUAGES_3[i] is the three-letter code of LANGUAGES[i] (a
 * three-letter code with no two-letter form stands in both).
 */
extern const char *const LANGUAGES[];
extern const char *const LANGUAGES_3[];
extern const char *const COUNTRIES[];
extern const char *const COUNTRIES_3[];

/* Deprecated codes and their replacements, parallel, doubly null-terminated. */
extern const char *const DEPRECATED_LANGUAGES[];
extern const char *const REPLACEMENT_LANGUAGES[];
extern const char *const DEPRECATED_COUNTRIES[];
extern const char *const REPLACEMENT_COUNTRIES[];

/* A variant that canonicalization turns into a keyword ("EURO" into currency=EUR). */
struct VariantMapping {
    const char *variant;
    const char *keyword;
    const char *value;
};
extern const VariantMapping VARIANT_MAP[];
extern const int32_t VARIANT_MAP_LENGTH;

/* A legacy ID and its canonical form, with a keyword to add (or null). */
struct CanonicalizationMapping {
    const char *id;
    const char *canonicalID;
    const char *keyword;
    const char *value;
};
extern const CanonicalizationMapping CANONICALIZE_MAP[];
extern const int32_t CANONICALIZE_MAP_LENGTH;

/* The slot of key in a two-part list (the first part's terminating null
   counts as a slot), or -1. */
int32_t uloc_findIndex(const char *const *list, const char *key);

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
