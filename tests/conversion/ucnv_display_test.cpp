// Display names of converters from the locale bundles.
#include <gtest/gtest.h>

#include <string>

#include "vok/ucnv.h"
#include "vok/unistr.h"

// Looks up the human-readable name of a converter for a display locale and checks text, length and
// status together. A helper opens the converter, makes the call and packs the three results, so
// the tests only compare values. Names come from the root bundle or, failing that, from the
// converter itself, and the status tells which way was taken.
U_NAMESPACE_USE

namespace {

// The length is kept apart from the text because a sizing call returns a length with no text to go
// with it.
struct Shown {
    std::string text;
    int32_t length;
    UErrorCode status;
};

// The capacity must not exceed 64, the size of the local buffer. Capacity 0 passes a null buffer,
// which makes it a sizing call.
Shown displayName(const char *charset, const char *displayLocale, int32_t capacity = 64) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(charset, &status);
    EXPECT_TRUE(U_SUCCESS(status)) << charset;
    UChar buffer[64];
    status = U_ZERO_ERROR;
    int32_t length = ucnv_getDisplayName(cnv, displayLocale, capacity ? buffer : nullptr,
                                         capacity, &status);
    ucnv_close(cnv);
    std::string text(4 * 64, '\0');
    // After a failure the buffer may hold nothing usable, so zero units are read from it. A
    // missing terminator is only a warning, and the returned length is then used in full.
    int32_t n = U_SUCCESS(status) ? length : 0;
    text.resize((size_t)UnicodeString(buffer, n).toUTF8(0, n, &text[0], (int32_t)text.size()));
    return {text, length, status};
}

TEST(ConverterDisplayNames, FromTheRootBundleOrTheName) {
    struct Case {
        const char *charset, *displayLocale, *expected;
        // Asking for "root" directly gives U_ZERO_ERROR, while reaching it from de_AT, en or fr
        // gives the default warning.
        UErrorCode status;
    } cases[] = {
        // The root bundle holds the names; a locale's chain reaches it.
        {"UTF-8", "root", "Unicode (UTF-8)", U_ZERO_ERROR},
        {"utf8", "de_AT", "Unicode (UTF-8)", U_USING_DEFAULT_WARNING},
        {"ISO-8859-1", "en", "Western European (ISO-8859-1)", U_USING_DEFAULT_WARNING},
        {"windows-1252", "fr", "Western European (Windows-1252)", U_USING_DEFAULT_WARNING},
        // A charset without a name shows its own.
        {"windows-1252-bestfit", "en", "windows-1252-bestfit", U_ZERO_ERROR},
    };
    for (const Case &c : cases) {
        Shown s = displayName(c.charset, c.displayLocale);
        EXPECT_EQ(c.expected, s.text) << c.charset;
        EXPECT_EQ(c.status, s.status) << c.charset;
    }
}

TEST(ConverterDisplayNames, BufferAndArguments) {
    Shown preflight = displayName("UTF-8", "root", 0);
    EXPECT_EQ(15, preflight.length);  // "Unicode (UTF-8)"
    EXPECT_EQ(U_BUFFER_OVERFLOW_ERROR, preflight.status);
    Shown exact = displayName("UTF-8", "root", 15);
    EXPECT_EQ(U_STRING_NOT_TERMINATED_WARNING, exact.status);

    UChar buffer[8];
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(0, ucnv_getDisplayName(nullptr, "en", buffer, 8, &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    UConverter *cnv = ucnv_open("UTF-8", &status);
    status = U_ZERO_ERROR;
    EXPECT_EQ(0, ucnv_getDisplayName(cnv, "en", buffer, -1, &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    status = U_ZERO_ERROR;
    EXPECT_EQ(0, ucnv_getDisplayName(cnv, "en", nullptr, 8, &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    // A status that has already failed must come back unchanged, with a length of 0.
    status = U_INVALID_FORMAT_ERROR;
    EXPECT_EQ(0, ucnv_getDisplayName(cnv, "en", buffer, 8, &status));
    EXPECT_EQ(U_INVALID_FORMAT_ERROR, status);
    ucnv_close(cnv);
}

}  // namespace
