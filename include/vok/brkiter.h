/**
 * @file
 * vok: BreakIterator, the abstract iterator over text boundaries, with the
 * factory functions that create one per locale and kind.
 */
#ifndef VOK_BRKITER_H
#define VOK_BRKITER_H

#include "vok/utypes.h"
#include "vok/ubrk.h"

#ifdef __cplusplus

#include "vok/chariter.h"
#include "vok/locid.h"
#include "vok/strenum.h"
#include "vok/unistr.h"
#include "vok/uobject.h"
#include "vok/utext.h"

U_NAMESPACE_BEGIN

/** The key of a registered break iterator. */
typedef const void *URegistryKey;

/**
 * Finds boundaries in text. Positions are native indexes of the text; every
 * navigation function returns DONE past either end.
 */
class U_COMMON_API BreakIterator : public UObject {
public:
    enum { DONE = (int32_t)-1 };

    virtual ~BreakIterator();

    /** Same class, same text, same rules. */
    virtual UBool operator==(const BreakIterator &) const = 0;
    UBool operator!=(const BreakIterator &rhs) const { return !operator==(rhs); }

    /** A new copy with the same text and position. */
    virtual BreakIterator *clone() const = 0;

    /** The character iterator of the text (the one last set or adopted). */
    virtual CharacterIterator &getText() const = 0;
    /** A shallow clone of the text into fillIn (NULL: a new UText). */
    virtual UText *getUText(UText *fillIn, UErrorCode &status) const = 0;

    /** Iterates over the string (not copied: it must outlive the iterator's use of it). */
    virtual void setText(const UnicodeString &text) = 0;
    /** Iterates over a shallow clone of text (the text itself must outlive its use). */
    virtual void setText(UText *text, UErrorCode &status) = 0;
    /** Iterates over the text of the iterator, which it adopts. */
    virtual void adoptText(CharacterIterator *it) = 0;

    virtual int32_t first() = 0;
    virtual int32_t last() = 0;
    virtual int32_t previous() = 0;
    virtual int32_t next() = 0;
    virtual int32_t current() const = 0;
    /** The first boundary after offset. */
    virtual int32_t following(int32_t offset) = 0;
    /** The last boundary before offset. */
    virtual int32_t preceding(int32_t offset) = 0;
    /** Whether offset is a boundary; leaves the iterator at the first boundary at or after it. */
    virtual UBool isBoundary(int32_t offset) = 0;
    /** n boundaries forward (n > 0) or back (n < 0) from the current one. */
    virtual int32_t next(int32_t n) = 0;

    /**
     * A copy in the caller's buffer when it fits there (after aligning its
     * start), else on the heap with U_SAFECLONE_ALLOCATED_WARNING. With
     * bufferSize 0 only stores the buffer size that always fits and returns NULL.
     */
    virtual BreakIterator *createBufferClone(void *stackBuffer, int32_t &bufferSize,
                                             UErrorCode &status) = 0;

    /** A copy lives in a caller's buffer: close it with ubrk_close, do not delete it. */
    inline UBool isBufferClone() const { return fBufferClone; }

    static BreakIterator *createWordInstance(const Locale &where, UErrorCode &status);
    static BreakIterator *createLineInstance(const Locale &where, UErrorCode &status);
    static BreakIterator *createCharacterInstance(const Locale &where, UErrorCode &status);
    static BreakIterator *createSentenceInstance(const Locale &where, UErrorCode &status);
    static BreakIterator *createTitleInstance(const Locale &where, UErrorCode &status);

    /** The locales with installed data. */
    static const Locale *getAvailableLocales(int32_t &count);
    /** The locales of the service when iterators were registered, else of the installed data. */
    static StringEnumeration *getAvailableLocales();

    /** The name of objectLocale for display in displayLocale. */
    static UnicodeString &getDisplayName(const Locale &objectLocale, const Locale &displayLocale,
                                         UnicodeString &name);
    /** The name of objectLocale for display in the default locale. */
    static UnicodeString &getDisplayName(const Locale &objectLocale, UnicodeString &name);

    /**
     * From now on createInstance(locale, kind) returns clones of toAdopt for
     * the locale (and its children without their own). Returns the key that
     * unregister takes.
     */
    static URegistryKey registerInstance(BreakIterator *toAdopt, const Locale &locale,
                                         UBreakIteratorType kind, UErrorCode &status);
    /** Undoes a registration; false when nothing was registered under key. */
    static UBool unregister(URegistryKey key, UErrorCode &status);

    /** The valid (ULOC_VALID_LOCALE) or actual (ULOC_ACTUAL_LOCALE) locale of the rules. */
    Locale getLocale(ULocDataLocaleType type, UErrorCode &status) const;
    /** The same as an ID. */
    const char *getLocaleID(ULocDataLocaleType type, UErrorCode &status) const;

    /** A break iterator of a kind for a locale, registered ones first. */
    static BreakIterator *createInstance(const Locale &loc, int32_t kind, UErrorCode &status);

protected:
    BreakIterator();
    BreakIterator(const BreakIterator &other);
    BreakIterator &operator=(const BreakIterator &other);

    /** Sets the valid and actual locale IDs (NULL leaves one unchanged). */
    void setLocaleIDs(const char *valid, const char *actual);

    enum { LOCALE_ID_CAPACITY = 157 };

    UBool fBufferClone;

private:
    char actualLocale[LOCALE_ID_CAPACITY];
    char validLocale[LOCALE_ID_CAPACITY];

    static BreakIterator *makeInstance(const Locale &loc, int32_t kind, UErrorCode &status);
    static BreakIterator *buildInstance(const Locale &loc, const char *type, int32_t kind,
                                        UErrorCode &status);

    friend class VOKBreakIteratorFactory;
    friend class VOKBreakIteratorService;
};

inline BreakIterator *BreakIterator::createWordInstance(const Locale &key, UErrorCode &status) {
    return createInstance(key, UBRK_WORD, status);
}
inline BreakIterator *BreakIterator::createLineInstance(const Locale &key, UErrorCode &status) {
    return createInstance(key, UBRK_LINE, status);
}
inline BreakIterator *BreakIterator::createCharacterInstance(const Locale &key, UErrorCode &status) {
    return createInstance(key, UBRK_CHARACTER, status);
}
inline BreakIterator *BreakIterator::createSentenceInstance(const Locale &key, UErrorCode &status) {
    return createInstance(key, UBRK_SENTENCE, status);
}
inline BreakIterator *BreakIterator::createTitleInstance(const Locale &key, UErrorCode &status) {
    return createInstance(key, UBRK_TITLE, status);
}

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
