// UnicodeString construction from and extraction to legacy code pages.
// A null code page is the default one (UTF-8 names take the UTF-8 paths
// without a converter), "" means invariant characters, and any other name
// opens a converter for the call.
#include <stdint.h>
#include <string.h>

#include "vok/bytestream.h"
#include "vok/ucnv.h"
#include "vok/unistr.h"
#include "vok/ustring.h"

#include "foundation/cmemory.h"
#include "strings/ustr_cnv.h"

// Turns byte strings in some code page into UTF-16 text and back. The constructors empty the
// string first and end up in doCodepageCreate, whose name-taking overload picks invariant, UTF-8
// or converter handling and hands the last to the converter-taking overload, where the buffer
// grows until the text fits. Extraction goes the other way through fromUnicodeCounting, which
// reports the length that the whole output needs even when the target is too small. The default
// converter is borrowed from a shared cache, so a path that takes it must give it back before
// returning.
U_NAMESPACE_BEGIN

namespace {

// "UTF-8", "UTF8", "utf-8" or "utf8": all letters of one case.
bool isUTF8Name(const char *name) {
    // Three matched letters prove that name + 3 still lies inside the string. A mixed-case name
    // such as "Utf-8" fails here and merely takes the slower converter route.
    if (name == nullptr || (strncmp(name, "UTF", 3) != 0 && strncmp(name, "utf", 3) != 0)) {
        return false;
    }
    return strcmp(name + 3, "-8") == 0 || strcmp(name + 3, "8") == 0;
}

// Asked just for a null code page. A caller that passes the name "UTF-8" explicitly still gets a
// converter.
bool defaultCodepageIsUTF8() { return isUTF8Name(ucnv_getDefaultName()); }

// The converter for a code page name (null: the default one), or null.
UConverter *openConverter(const char *codepage, UErrorCode &errorCode) {
    return codepage == nullptr ? u_getDefaultConverter(&errorCode) : ucnv_open(codepage, &errorCode);
}

// Must get the same codepage as openConverter did: null means that the converter came from the
// shared cache and goes back there, anything else that this call opened it.
void closeConverter(const char *codepage, UConverter *converter) {
    if (codepage == nullptr) {
        u_releaseDefaultConverter(converter);
    } else {
        ucnv_close(converter);
    }
}

// A capacity so large that it means "no limit" is cut so that
// target + capacity stays inside the address space and below 2^31.
int32_t pinCapacity(const char *target, uint32_t capacity) {
    if (capacity <= 0x7ffffffe) {
        return (int32_t)capacity;
    }
    // Bytes between target and the top of the address space. With 32-bit pointers, target
    // 0xfffff000 leaves 0xfff, so a "no limit" capacity becomes 4095 and target + capacity cannot
    // wrap.
    const uintptr_t room = UINTPTR_MAX - (uintptr_t)target;
    return room < 0x7fffffff ? (int32_t)room : 0x7fffffff;
}

// From-Unicode conversion with flushing into dest; what does not fit is
// converted into scratch space only to be counted. Returns the full length,
// terminated under the fill-in convention.
int32_t fromUnicodeCounting(UConverter *converter, char *dest, int32_t destCapacity,
                            const UChar *src, int32_t srcLength, UErrorCode &errorCode) {
    // Reached with a failure when the converter could not be opened; dest then becomes an empty
    // string rather than keeping old bytes.
    if (U_FAILURE(errorCode)) {
        if (dest != nullptr && destCapacity > 0) {
            *dest = 0;
        }
        return 0;
    }
    const UChar *source = src;
    const UChar *sourceLimit = src + srcLength;
    char *target = dest;
    ucnv_fromUnicode(converter, &target, dest + destCapacity, &source, sourceLimit, nullptr, TRUE,
                     &errorCode);
    int32_t length = (int32_t)(target - dest);
    // source keeps its position between calls, so the scratch rounds go on where dest ran out. If
    // dest holds 10 bytes and the output is 2500, the rounds add 1024, 1024 and 442 to the first
    // 10. The error must be cleared each time, or the converter would return at once.
    while (errorCode == U_BUFFER_OVERFLOW_ERROR) {
        char scratch[1024];
        errorCode = U_ZERO_ERROR;
        target = scratch;
        ucnv_fromUnicode(converter, &target, scratch + sizeof(scratch), &source, sourceLimit, nullptr,
                         TRUE, &errorCode);
        length += (int32_t)(target - scratch);
    }
    // The loop has cleared the overflow error; comparing length with destCapacity here raises it
    // again for the caller.
    return u_terminateChars(dest, destCapacity, length, &errorCode);
}

}  // namespace

UnicodeString::UnicodeString(const char *codepageData, int32_t dataLength, const char *codepage) {
    // doCodepageCreate returns early for null or empty input without touching the string, so it
    // has to be a valid empty one beforehand.
    setToEmpty();
    doCodepageCreate(codepageData, dataLength, codepage);
}

UnicodeString::UnicodeString(const char *codepageData, const char *codepage) {
    setToEmpty();
    doCodepageCreate(codepageData, -1, codepage);
}

UnicodeString::UnicodeString(const char *codepageData, int32_t dataLength) {
    setToEmpty();
    doCodepageCreate(codepageData, dataLength, nullptr);
}

UnicodeString::UnicodeString(const char *codepageData) {
    setToEmpty();
    doCodepageCreate(codepageData, -1, nullptr);
}

UnicodeString::UnicodeString(const char *src, int32_t srcLength, UConverter *converter,
                             UErrorCode &errorCode) {
    setToEmpty();
    // Null input gives an empty string and no error, while a length below -1 is an error and makes
    // the string bogus.
    if (U_FAILURE(errorCode) || src == nullptr) {
        return;
    }
    if (srcLength < -1) {
        errorCode = U_ILLEGAL_ARGUMENT_ERROR;
        setToBogus();
        return;
    }
    if (srcLength == -1) {
        srcLength = (int32_t)strlen(src);
    }
    if (srcLength == 0) {
        return;
    }
    if (converter != nullptr) {
        // Drops any shift state or partial character left from the caller's earlier use, which
        // would otherwise leak into this text. The cached converter needs no reset here, since it
        // is reset before it enters the cache.
        ucnv_resetToUnicode(converter);
        doCodepageCreate(src, srcLength, converter, errorCode);
    } else {
        converter = u_getDefaultConverter(&errorCode);
        if (converter != nullptr) {
            doCodepageCreate(src, srcLength, converter, errorCode);
        }
        // Also runs when no converter was obtained; a null one is ignored.
        u_releaseDefaultConverter(converter);
    }
    // A conversion that failed midway has left the units converted so far in the string; the bogus
    // state replaces them.
    if (U_FAILURE(errorCode)) {
        setToBogus();
    }
}

void UnicodeString::doCodepageCreate(const char *codepageData, int32_t dataLength,
                                     const char *codepage) {
    // Unlike in the converter constructor, a length below -1 is not reported here: the string just
    // stays as it was.
    if (codepageData == nullptr || dataLength == 0 || dataLength < -1) {
        return;
    }
    if (dataLength == -1) {
        const size_t n = strlen(codepageData);
        dataLength = n > INT32_MAX ? INT32_MAX : (int32_t)n;
    }
    if (codepage != nullptr && *codepage == 0) {
        *this = UnicodeString(codepageData, dataLength, kInvariant);
        return;
    }
    // Tested before opening anything, so that with a UTF-8 default neither the converter cache nor
    // its lock is touched.
    if (codepage == nullptr && defaultCodepageIsUTF8()) {
        setToUTF8(codepageData, dataLength);
        return;
    }
    UErrorCode errorCode = U_ZERO_ERROR;
    UConverter *converter = openConverter(codepage, errorCode);
    if (U_SUCCESS(errorCode)) {
        doCodepageCreate(codepageData, dataLength, converter, errorCode);
    }
    closeConverter(codepage, converter);
    if (U_FAILURE(errorCode)) {
        setToBogus();
    }
}

void UnicodeString::doCodepageCreate(const char *codepageData, int32_t dataLength,
                                     UConverter *converter, UErrorCode &status) {
    if (U_FAILURE(status)) {
        return;
    }
    const char *source = codepageData;
    const char *sourceLimit = codepageData + dataLength;
    // First guess of 1.25 units per byte: 1000 bytes ask for 1250 units, and short input asks for
    // at least the stack buffer size.
    const int32_t start = dataLength + dataLength / 4;
    int32_t capacity = start < US_STACKBUF_SIZE ? (int32_t)US_STACKBUF_SIZE : start;
    int32_t length = 0;
    for (;;) {
        // On a later round the units already converted must survive the reallocation, because
        // target resumes at buffer + length.
        UChar *buffer = getBuffer(capacity);
        if (buffer == nullptr) {
            status = U_MEMORY_ALLOCATION_ERROR;
            setToBogus();
            return;
        }
        UChar *target = buffer + length;
        ucnv_toUnicode(converter, &target, buffer + getCapacity(), &source, sourceLimit, nullptr,
                       TRUE, &status);
        length = (int32_t)(target - buffer);
        // The buffer has to be closed in each round, before getBuffer can open it again with a
        // larger capacity or the loop ends.
        releaseBuffer(length);
        if (status != U_BUFFER_OVERFLOW_ERROR) {
            break;
        }
        status = U_ZERO_ERROR;
        // Allows two units for each unread byte on top of what is written: 1250 units done and 200
        // bytes left ask for 1650. The sum is formed in 64 bits so that the limit check sees the
        // true value.
        const int64_t grown = (int64_t)(sourceLimit - source) * 2 + length;
        if (grown > INT32_MAX) {
            status = U_MEMORY_ALLOCATION_ERROR;
            setToBogus();
            return;
        }
        capacity = (int32_t)grown;
    }
}

int32_t UnicodeString::extract(int32_t start, int32_t len, char *target, uint32_t targetCapacity,
                               const char *codepage) const {
    if (targetCapacity != 0 && target == nullptr) {
        return 0;
    }
    pinIndices(start, len);
    // An unbounded targetCapacity such as 0xffffffff would turn negative as an int32_t, hence the
    // cut before any signed comparison.
    const int32_t capacity = pinCapacity(target, targetCapacity);
    // One unit gives one byte, so len is already the output length. With len 5 and capacity 3,
    // three bytes are copied, no NUL is written and 5 is returned.
    if (codepage != nullptr && *codepage == 0) {
        if (len > 0) {
            u_UCharsToChars(getArrayStart() + start, target, len < capacity ? len : capacity);
        }
        UErrorCode errorCode = U_ZERO_ERROR;
        return u_terminateChars(target, capacity, len, &errorCode);
    }
    if (codepage == nullptr && defaultCodepageIsUTF8()) {
        return toUTF8(start, len, target, capacity);
    }
    // The error stays local, so the caller learns of a failure just through the returned length,
    // which is 0 when the converter cannot be opened.
    UErrorCode errorCode = U_ZERO_ERROR;
    UConverter *converter = openConverter(codepage, errorCode);
    const int32_t length =
        fromUnicodeCounting(converter, target, capacity, getArrayStart() + start, len, errorCode);
    closeConverter(codepage, converter);
    return length;
}

int32_t UnicodeString::extract(char *dest, int32_t destCapacity, UConverter *converter,
                               UErrorCode &errorCode) const {
    if (U_FAILURE(errorCode)) {
        return 0;
    }
    if (isBogus() || destCapacity < 0 || (dest == nullptr && destCapacity > 0)) {
        errorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    // An empty string needs no converter, merely the terminator.
    if (length() == 0) {
        return u_terminateChars(dest, destCapacity, 0, &errorCode);
    }
    if (converter != nullptr) {
        ucnv_resetFromUnicode(converter);
        return fromUnicodeCounting(converter, dest, destCapacity, getArrayStart(), length(), errorCode);
    }
    // If this fails, fromUnicodeCounting empties dest and returns 0, and releasing the null
    // converter does nothing.
    converter = u_getDefaultConverter(&errorCode);
    const int32_t result =
        fromUnicodeCounting(converter, dest, destCapacity, getArrayStart(), length(), errorCode);
    u_releaseDefaultConverter(converter);
    return result;
}

void UnicodeString::toUTF8(ByteSink &sink) const {
    const int32_t len = length();
    if (len == 0) {
        return;
    }
    char scratch[1024];
    int32_t capacity = 0;
    // A UTF-16 unit needs at most 3 bytes of UTF-8, since a surrogate pair takes 4 for its two
    // units. The division keeps 3 * len from overflowing.
    const int32_t desired = len <= INT32_MAX / 3 ? 3 * len : INT32_MAX;
    char *buffer = sink.GetAppendBuffer(len < 1024 ? len : 1024, desired, scratch,
                                        (int32_t)sizeof(scratch), &capacity);
    int32_t length8 = 0;
    UErrorCode errorCode = U_ZERO_ERROR;
    u_strToUTF8WithSub(buffer, capacity, &length8, getArrayStart(), len, 0xfffd, nullptr, &errorCode);
    char *exact = nullptr;
    // The failed try still set length8 to the exact size. For example, 600 units of 3 bytes each
    // overflow a 1024-byte buffer and lead to an allocation of 1800.
    if (errorCode == U_BUFFER_OVERFLOW_ERROR) {
        buffer = exact = (char *)uprv_malloc((size_t)length8);
        if (exact == nullptr) {
            // Without memory the sink receives nothing, not even a part of the text.
            return;
        }
        errorCode = U_ZERO_ERROR;
        u_strToUTF8WithSub(buffer, length8, &length8, getArrayStart(), len, 0xfffd, nullptr,
                           &errorCode);
    }
    // A buffer filled exactly yields a not-terminated warning, which counts as success; Append
    // takes the length and needs no NUL.
    if (U_SUCCESS(errorCode)) {
        sink.Append(buffer, length8);
        sink.Flush();
    }
    uprv_free(exact);
}

U_NAMESPACE_END
