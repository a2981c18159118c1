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

class U_COMMON_API Normalizer : public UObject {
public:
    enum { DONE = 0xffff };

    Normalizer(const UnicodeString &str, UNormalizationMode mode);
    Normalizer(const UChar *str, int32_t length, UNormalizationMode mode);
    Normalizer(const CharacterIterator &iter, UNormalizationMode mode);
    Normalizer(const Normalizer &copy);
    ~Normalizer() override;
    Normalizer &operator=(const Normalizer &) = delete;
    Normalizer *clone() const;
    UOBJECT_DECLARE_RTTI()

    /// Static functions; option UNORM_UNICODE_3_2 normalizes as Unicode 3.2 did.
    static void normalize(const UnicodeString &source, UNormalizationMode mode, int32_t options,
                          UnicodeString &result, UErrorCode &status);
    static void compose(const UnicodeString &source, UBool compat, int32_t options,
                        UnicodeString &result, UErrorCode &status);
    static void decompose(const UnicodeString &source, UBool compat, int32_t options,
                          UnicodeString &result, UErrorCode &status);
    static UNormalizationCheckResult quickCheck(const UnicodeString &source, UNormalizationMode mode,
                                                int32_t options, UErrorCode &status);
    static UBool isNormalized(const UnicodeString &src, UNormalizationMode mode, int32_t options,
                              UErrorCode &errorCode);
    static UnicodeString &concatenate(const UnicodeString &left, const UnicodeString &right,
                                      UnicodeString &result, UNormalizationMode mode,
                                      int32_t options, UErrorCode &errorCode);

    /// Iteration over the normalized text; each returns a code point or DONE.
    UChar32 current();
    UChar32 first();
    UChar32 last();
    UChar32 next();
    UChar32 previous();
    void setIndexOnly(int32_t index);
    void reset();
    int32_t getIndex() const;
    int32_t startIndex() const;
    int32_t endIndex() const;

    UBool operator==(const Normalizer &that) const;
    UBool operator!=(const Normalizer &that) const { return !operator==(that); }
    int32_t hashCode() const;

    void setMode(UNormalizationMode newMode);
    UNormalizationMode getUMode() const { return fUMode; }
    void setOption(int32_t option, UBool value);
    UBool getOption(int32_t option) const { return (fOptions & option) != 0; }
    void setText(const UnicodeString &newText, UErrorCode &status);
    void setText(const CharacterIterator &newText, UErrorCode &status);
    void setText(const UChar *newText, int32_t length, UErrorCode &status);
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

#endif /**< __cplusplus */

#endif
