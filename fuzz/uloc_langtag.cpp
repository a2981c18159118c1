// Fuzzes the language-tag parser and writer and the likely-subtag functions
// with arbitrary text: the preflighted length must match what an exact
// buffer receives, nothing may be written past the capacity, and the IDs the
// parser makes go through the writer and both likely-subtag functions.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "vok/uloc.h"

namespace {

const char kGuard = '\x7f';

// Calls f with a preflight and an exact buffer; returns the result, or ""
// on failure.
template <typename F> std::string both(F f) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = f(nullptr, 0, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
        return "";
    }
    require(length >= 0);
    std::vector<char> buffer((size_t)length + 2, kGuard);
    status = U_ZERO_ERROR;
    require(f(buffer.data(), length + 1, &status) == length);
    require(U_SUCCESS(status) && status != U_STRING_NOT_TERMINATED_WARNING);
    require(buffer[(size_t)length] == 0 && buffer[(size_t)length + 1] == kGuard);
    require(strlen(buffer.data()) == (size_t)length);
    return buffer.data();
}

void likely(const std::string &id) {
    for (auto fn : {uloc_addLikelySubtags, uloc_minimizeSubtags}) {
        char buffer[ULOC_FULLNAME_CAPACITY + 1];
        buffer[ULOC_FULLNAME_CAPACITY] = kGuard;
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = fn(id.c_str(), buffer, ULOC_FULLNAME_CAPACITY, &status);
        require(buffer[ULOC_FULLNAME_CAPACITY] == kGuard);
        require(U_FAILURE(status) ? length == -1 || status == U_BUFFER_OVERFLOW_ERROR
                                  : length >= 0 && length <= ULOC_FULLNAME_CAPACITY);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 1024) {
        return 0;
    }
    std::string text((const char *)data, size);
    text = text.substr(0, strlen(text.c_str()));

    int32_t parsed = -1;
    std::string id = both([&](char *dest, int32_t capacity, UErrorCode *status) {
        return uloc_forLanguageTag(text.c_str(), dest, capacity, &parsed, status);
    });
    require(parsed >= 0);
    for (const std::string &input : {text, id}) {
        for (UBool strict : {0, 1}) {
            both([&](char *dest, int32_t capacity, UErrorCode *status) {
                return uloc_toLanguageTag(input.c_str(), dest, capacity, strict, status);
            });
        }
        likely(input);
    }
    return 0;
}
