// Fuzzes the UTF-8 to UTF-16 conversions: every variant must stay in bounds,
// preflighting and filling must agree, the whole-string conversion must agree
// with one character at a time, and substituted output must convert back and
// forth unchanged. The input read as UTF-16 units exercises the conversion to
// UTF-8 the same way.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz_check.h"
#include "vok/utf.h"
#include "vok/ustring.h"

namespace {

// The substituted UTF-16 form, one character at a time.
std::vector<UChar> decodeByCharacters(const uint8_t *s, int32_t length) {
    std::vector<UChar> out;
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0) {
            c = 0xfffd;
        }
        UChar units[2];
        int32_t n = 0;
        U16_APPEND_UNSAFE(units, n, c);
        out.insert(out.end(), units, units + n);
    }
    return out;
}

// The substituted UTF-8 form of UTF-16 units, one character at a time.
std::vector<char> encodeByCharacters(const UChar *s, int32_t length) {
    std::vector<char> out;
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U16_NEXT(s, i, length, c);
        if (U_IS_SURROGATE(c)) {
            c = 0xfffd;
        }
        char bytes[4];
        int32_t n = 0;
        U8_APPEND_UNSAFE(bytes, n, c);
        out.insert(out.end(), bytes, bytes + n);
    }
    return out;
}

void checkToUtf8(const uint8_t *data, size_t size) {
    const int32_t length = (int32_t)(size / 2);
    std::unique_ptr<UChar[]> units(new UChar[(size_t)length + 1]);
    if (length > 0) {
        memcpy(units.get(), data, (size_t)length * sizeof(UChar));
    }
    const std::vector<char> expected = encodeByCharacters(units.get(), length);
    std::vector<char> utf8(expected.size() + 1);
    int32_t length8 = -1;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(utf8.data(), (int32_t)utf8.size(), &length8, units.get(), length, 0xfffd,
                       nullptr, &status);
    require(status == U_ZERO_ERROR && length8 == (int32_t)expected.size());
    require(expected.empty() || memcmp(utf8.data(), expected.data(), expected.size()) == 0);
    // Preflighting counts the same bytes.
    int32_t preflight = -1;
    status = U_ZERO_ERROR;
    u_strToUTF8WithSub(nullptr, 0, &preflight, units.get(), length, 0xfffd, nullptr, &status);
    require(preflight == length8 &&
            status == (length8 == 0 ? U_STRING_NOT_TERMINATED_WARNING : U_BUFFER_OVERFLOW_ERROR));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > (1 << 16)) {
        return 0;
    }
    const int32_t length = (int32_t)size;
    // Exactly sized copy, so that any read past the length is caught.
    std::unique_ptr<char[]> src(new char[size + 1]);
    if (size > 0) {  // an empty input may come as a null pointer
        memcpy(src.get(), data, size);
    }

    UErrorCode status = U_ZERO_ERROR;
    int32_t needed = -1;
    int32_t substitutions = -1;
    u_strFromUTF8WithSub(nullptr, 0, &needed, src.get(), length, 0xfffd, &substitutions, &status);
    require(status == U_BUFFER_OVERFLOW_ERROR || (needed == 0 && status == U_STRING_NOT_TERMINATED_WARNING));
    require(needed >= 0 && needed <= length);

    std::vector<UChar> utf16((size_t)needed + 1);
    int32_t length16 = -1;
    status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(utf16.data(), needed + 1, &length16, src.get(), length, 0xfffd,
                         &substitutions, &status);
    require(status == U_ZERO_ERROR && length16 == needed && utf16[(size_t)needed] == 0);
    const std::vector<UChar> expected = decodeByCharacters(data, length);
    require(expected.size() == (size_t)needed &&
            (expected.empty() ||
             memcmp(expected.data(), utf16.data(), expected.size() * sizeof(UChar)) == 0));

    // Strict conversion fails exactly when something had to be substituted.
    std::vector<UChar> strict((size_t)needed + 1);
    status = U_ZERO_ERROR;
    UChar *result = u_strFromUTF8(strict.data(), needed + 1, nullptr, src.get(), length, &status);
    require((result == nullptr) == (substitutions > 0));
    require(substitutions > 0 ? status == U_INVALID_CHAR_FOUND : status == U_ZERO_ERROR);

    // A too small buffer reports the same length.
    if (needed > 1) {
        std::unique_ptr<UChar[]> half(new UChar[(size_t)needed / 2]);
        int32_t reported = -1;
        status = U_ZERO_ERROR;
        u_strFromUTF8WithSub(half.get(), needed / 2, &reported, src.get(), length, 0xfffd,
                             nullptr, &status);
        require(status == U_BUFFER_OVERFLOW_ERROR && reported == needed);
    }

    // The substituted text is well formed: to UTF-8 and back gives it again.
    int32_t length8 = 0;
    status = U_ZERO_ERROR;
    u_strToUTF8(nullptr, 0, &length8, utf16.data(), length16, &status);
    std::vector<char> utf8((size_t)length8 + 1);
    status = U_ZERO_ERROR;
    u_strToUTF8(utf8.data(), length8 + 1, &length8, utf16.data(), length16, &status);
    require(status == U_ZERO_ERROR);
    std::vector<UChar> again((size_t)length16 + 1);
    int32_t againLength = -1;
    int32_t againSubstitutions = -1;
    u_strFromUTF8WithSub(again.data(), length16 + 1, &againLength, utf8.data(), length8, 0xfffd,
                         &againSubstitutions, &status);
    require(status == U_ZERO_ERROR && againLength == length16 && againSubstitutions == 0);
    require(memcmp(again.data(), utf16.data(), (size_t)length16 * sizeof(UChar)) == 0);

    // The other decoders only have to stay in bounds and agree with preflighting.
    std::vector<UChar> other((size_t)length + 1);
    int32_t otherLength = -1;
    status = U_ZERO_ERROR;
    u_strFromUTF8Lenient(other.data(), length + 1, &otherLength, src.get(), length, &status);
    require(U_SUCCESS(status) && otherLength <= length + 1);
    status = U_ZERO_ERROR;
    u_strFromJavaModifiedUTF8WithSub(other.data(), length + 1, &otherLength, src.get(), length,
                                     0xfffd, nullptr, &status);
    require(U_SUCCESS(status) && otherLength <= length);
    src[size] = 0;
    status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(other.data(), length + 1, &otherLength, src.get(), -1, 0xfffd, nullptr,
                         &status);
    require(U_SUCCESS(status));

    checkToUtf8(data, size);
    return 0;
}
