/**
 * vok: the Locale class, the object form of a locale ID (see uloc.h), and
 * the process-wide default locale.
 */
#ifndef VOK_LOCID_H
#define VOK_LOCID_H

#include "vok/uloc.h"
#include "vok/utypes.h"

#ifdef __cplusplus

#include "vok/strenum.h"
#include "vok/uobject.h"

U_NAMESPACE_BEGIN

/**
 * A parsed, normalized locale ID. An ID that cannot be normalized (fields too
 * long, no memory) makes the object bogus: empty name and fields. A bogus
 * object is still valid to copy, assign and destroy.
 *
 * Not synchronized: the base name is built on first use, so call
 * getBaseName() once before sharing an object between threads. The default
 * locale and the predefined locales come ready for sharing.
 */
class U_COMMON_API Locale : public UObject {
public:
    enum ELocaleType { eBOGUS };

    /* A copy of the default locale. */
    Locale();
    /* A bogus locale. */
    explicit Locale(ELocaleType);
    /*
     * Composed from its parts, each of which may be null: "language_COUNTRY_
     * VARIANT", then "@keywords" when they contain '=' (else they extend the
     * variant). All of language, country and variant null: the default locale.
     */
    Locale(const char *language, const char *country = nullptr, const char *variant = nullptr,
           const char *keywordsAndValues = nullptr);
    Locale(const Locale &other);
    virtual ~Locale();

    Locale &operator=(const Locale &other);
    /* Equal full names. */
    UBool operator==(const Locale &other) const;
    UBool operator!=(const Locale &other) const { return !operator==(other); }
    Locale *clone() const;

    /* The default locale; the reference stays valid until u_cleanup. */
    static const Locale &U_EXPORT2 getDefault();
    static void U_EXPORT2 setDefault(const Locale &newLocale, UErrorCode &status);

    /* A locale from a normalized (createFromName) or canonicalized
       (createCanonical) ID; null gives the default locale. */
    static Locale U_EXPORT2 createFromName(const char *name);
    static Locale U_EXPORT2 createCanonical(const char *name);

    const char *getLanguage() const { return languageCode; }
    const char *getScript() const { return scriptCode; }
    const char *getCountry() const { return countryCode; }
    const char *getVariant() const;
    /* The full normalized ID, keywords included. */
    const char *getName() const { return fullId; }
    /* The ID without keywords; null only when it could not be allocated. */
    const char *getBaseName() const;
    const char *getISO3Language() const;
    const char *getISO3Country() const;
    /* The Windows locale identifier, 0 when unknown. */
    uint32_t getLCID() const;

    /* The keyword names in sorted order; null when there are none. */
    StringEnumeration *createKeywords(UErrorCode &status) const;
    int32_t getKeywordValue(const char *keywordName, char *buffer, int32_t bufferCapacity,
                            UErrorCode &status) const;
    /* Sets or (with a null or empty value) removes a keyword. */
    void setKeywordValue(const char *keywordName, const char *keywordValue, UErrorCode &status);

    int32_t hashCode() const;
    void setToBogus();
    UBool isBogus() const { return bogus; }

    /*
     * Display names of the fields and of the whole ID, in displayLocale or
     * in the default locale; the result is replaced (an empty string when
     * it cannot be filled).
     */
    UnicodeString &getDisplayLanguage(UnicodeString &dispLang) const;
    UnicodeString &getDisplayLanguage(const Locale &displayLocale, UnicodeString &dispLang) const;
    UnicodeString &getDisplayScript(UnicodeString &dispScript) const;
    UnicodeString &getDisplayScript(const Locale &displayLocale, UnicodeString &dispScript) const;
    UnicodeString &getDisplayCountry(UnicodeString &dispCountry) const;
    UnicodeString &getDisplayCountry(const Locale &displayLocale, UnicodeString &dispCountry) const;
    UnicodeString &getDisplayVariant(UnicodeString &dispVariant) const;
    UnicodeString &getDisplayVariant(const Locale &displayLocale, UnicodeString &dispVariant) const;
    UnicodeString &getDisplayName(UnicodeString &name) const;
    UnicodeString &getDisplayName(const Locale &displayLocale, UnicodeString &name) const;

    /* The installed locales, owned by the library until u_cleanup; null and
       count 0 when there are none. */
    static const Locale *U_EXPORT2 getAvailableLocales(int32_t &count);

    static const char *const *U_EXPORT2 getISOCountries();
    static const char *const *U_EXPORT2 getISOLanguages();

    /* Predefined locales. */
    static const Locale &U_EXPORT2 getEnglish();
    static const Locale &U_EXPORT2 getFrench();
    static const Locale &U_EXPORT2 getGerman();
    static const Locale &U_EXPORT2 getItalian();
    static const Locale &U_EXPORT2 getJapanese();
    static const Locale &U_EXPORT2 getKorean();
    static const Locale &U_EXPORT2 getChinese();
    static const Locale &U_EXPORT2 getSimplifiedChinese();
    static const Locale &U_EXPORT2 getTraditionalChinese();
    static const Locale &U_EXPORT2 getFrance();
    static const Locale &U_EXPORT2 getGermany();
    static const Locale &U_EXPORT2 getItaly();
    static const Locale &U_EXPORT2 getJapan();
    static const Locale &U_EXPORT2 getKorea();
    static const Locale &U_EXPORT2 getChina();
    static const Locale &U_EXPORT2 getPRC();
    static const Locale &U_EXPORT2 getTaiwan();
    static const Locale &U_EXPORT2 getUK();
    static const Locale &U_EXPORT2 getUS();
    static const Locale &U_EXPORT2 getCanada();
    static const Locale &U_EXPORT2 getCanadaFrench();
    static const Locale &U_EXPORT2 getRoot();

    /* Re-initializes from an ID, normalized or (canonicalize) canonicalized;
       null gives the default locale. */
    Locale &init(const char *localeID, UBool canonicalize);
    /* init with canonicalization, for IDs from the platform ("en_US.utf8@euro"). */
    void setFromPOSIXID(const char *posixID);

    UOBJECT_DECLARE_RTTI()

private:
    /* The predefined locale at index i of the cache; a bogus locale when the
       cache could not be built. */
    static const Locale &getLocale(int32_t i);
    void freeHeapIds();

    char languageCode[ULOC_LANG_CAPACITY];
    char scriptCode[ULOC_SCRIPT_CAPACITY];
    char countryCode[ULOC_COUNTRY_CAPACITY];
    /* Offset of the variant in the ID; its length when there is no variant. */
    int32_t variantOffset;
    char *fullId; /* fullIdInline, or a heap copy of a long ID */
    char fullIdInline[ULOC_FULLNAME_CAPACITY];
    char *baseId; /* null until built; then baseIdInline or a heap copy */
    char baseIdInline[ULOC_FULLNAME_CAPACITY];
    UBool bogus;
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
