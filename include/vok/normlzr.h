/**
 * @file
 * vok: the Normalizer class: iteration over the normalized form of a text,
 * one normalization segment at a time, and static functions by older mode.
 */
#ifndef VOK_NORMLZR_H
#define VOK_NORMLZR_H

#include "vok/unorm.h"

#ifdef __cplusplus

#include "vok/chariter.h"
#include "vok/normalizer2.h"
#include "vok/unistr.h"

U_NAMESPACE_BEGIN

/**
 * Iterates over the normalized form of a text without normalizing all of
 * it: each step normalizes the next (or previous) segment between
 * normalization boundaries. Indexes are those of the source text.
 */
class U_COMMON_API Normalizer : public UObject {
public:
    /** What the iteration functions return at either end of the text. */
    enum { DONE = 0xffff };

    /** Iterates over str, normalized to mode; str is copied. */
    Normalizer(const UnicodeString &str, UNormalizationMode mode);
    /** Iterates over str[0..length) (length -1: NUL-terminated), which is not copied and must outlive the Normalizer. */
    Normalizer(const UChar *str, int32_t length, UNormalizationMode mode);
    /** Iterates over the text of a clone of iter. */
    Normalizer(const CharacterIterator &iter, UNormalizationMode mode);
    /** A copy with its own clone of the text and the same position. */
    Normalizer(const Normalizer &copy);
    ~Normalizer() override;
    Normalizer &operator=(const Normalizer &) = delete;
    /** A copy on the heap, as the copy constructor makes. */
    Normalizer *clone() const;
    UOBJECT_DECLARE_RTTI()

    /* Static functions; option UNORM_UNICODE_3_2 normalizes as Unicode 3.2 did. */

    /** result = source normalized to mode; on failure result is bogus. */
    static void normalize(const UnicodeString &source, UNormalizationMode mode, int32_t options,
                          UnicodeString &result, UErrorCode &status);
    /** result = NFC of source (NFKC with compat). */
    static void compose(const UnicodeString &source, UBool compat, int32_t options,
                        UnicodeString &result, UErrorCode &status);
    /** result = NFD of source (NFKD with compat). */
    static void decompose(const UnicodeString &source, UBool compat, int32_t options,
                          UnicodeString &result, UErrorCode &status);
    /** UNORM_YES, UNORM_NO or UNORM_MAYBE for source in mode (see unorm_quickCheck). */
    static UNormalizationCheckResult quickCheck(const UnicodeString &source, UNormalizationMode mode,
                                                int32_t options, UErrorCode &status);
    /** Whether src is normalized to mode. */
    static UBool isNormalized(const UnicodeString &src, UNormalizationMode mode, int32_t options,
                              UErrorCode &errorCode);
    /** result = left + right, both normalized, with their junction normalized. */
    static UnicodeString &concatenate(const UnicodeString &left, const UnicodeString &right,
                                      UnicodeString &result, UNormalizationMode mode,
                                      int32_t options, UErrorCode &errorCode);

    /* Iteration over the normalized text; each returns a code point or DONE. */

    /** The code point at the current position of the normalized text. */
    UChar32 current();
    /** Moves to the start and returns the first code point. */
    UChar32 first();
    /** Moves to the end and returns the last code point. */
    UChar32 last();
    /** The code point at the current position, moving past it. */
    UChar32 next();
    /** The code point before the current position, moving onto it. */
    UChar32 previous();
    /** Moves to index of the source text (pinned to it); the next step normalizes from there. */
    void setIndexOnly(int32_t index);
    /** Moves to the start of the text. */
    void reset();
    /**
     * The source index of the current position: the start of the current
     * segment while inside it, else the end of the segment just left.
     */
    int32_t getIndex() const;
    /** The start index of the source text. */
    int32_t startIndex() const;
    /** The end index of the source text. */
    int32_t endIndex() const;

    /** Same mode, options, text and position. */
    UBool operator==(const Normalizer &that) const;
    UBool operator!=(const Normalizer &that) const { return !operator==(that); }
    /** A hash consistent with operator==. */
    int32_t hashCode() const;

    /** Changes the mode; takes effect with the next segment. */
    void setMode(UNormalizationMode newMode);
    /** The mode. */
    UNormalizationMode getUMode() const { return fUMode; }
    /** Sets (value TRUE) or clears an option bit such as UNORM_UNICODE_3_2. */
    void setOption(int32_t option, UBool value);
    /** Whether an option bit is set. */
    UBool getOption(int32_t option) const { return (fOptions & option) != 0; }
    /** Iterates over a copy of newText from its start. */
    void setText(const UnicodeString &newText, UErrorCode &status);
    /** Iterates over the text of a clone of newText from its start. */
    void setText(const CharacterIterator &newText, UErrorCode &status);
    /** Iterates over newText[0..length) (length -1: NUL-terminated), which is not copied and must outlive the Normalizer. */
    void setText(const UChar *newText, int32_t length, UErrorCode &status);
    /** result = the source text (not normalized). */
    void getText(UnicodeString &result);

private:
    void init();
    void clearBuffer();
    UBool nextNormalize();
    UBool previousNormalize();

    FilteredNormalizer2 *fFilteredNorm2 = nullptr;  // owned, for UNORM_UNICODE_3_2
    const Normalizer2 *fNorm2 = nullptr;
    UNormalizationMode fUMode;
    int32_t fOptions = 0;
    CharacterIterator *text;  // owned
    int32_t currentIndex = 0, nextIndex = 0;
    UnicodeString buffer;
    int32_t bufferPos = 0;
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
