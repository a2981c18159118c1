// UText provider over UTF-8 bytes. Chunks of at most 32 UTF-16 units are
// decoded into one of two alternating buffers in the extra area, each with
// maps between unit offsets and native (byte) offsets. Ill-formed sequences
// read as U+FFFD.
#include <initializer_list>
#include <string.h>

#include "vok/utext.h"
#include "vok/utf.h"

#include "foundation/cmemory.h"
#include "strings/utext_impl.h"

U_NAMESPACE_USE

namespace {

const int32_t kChunkUnits = 32;
// A chunk stops taking characters once it spans this many bytes; one more
// character adds at most 6 (the longest ill-formed sequence).
const int32_t kChunkBytes = 3 * kChunkUnits;

struct Utf8Chunk {
    int32_t nativeStart;
    int32_t nativeLimit;
    int32_t units;
    int32_t nativeIndexingLimit;  // units before the first non-ASCII character
    UChar buffer[kChunkUnits];
    uint8_t unitToNative[kChunkUnits + 1];        // offset from nativeStart of each unit's character
    uint8_t nativeToUnit[kChunkBytes + 6 + 1];    // unit offset of the character holding each byte
};

const int32_t kExtraBytes = 480;
static_assert(2 * sizeof(Utf8Chunk) <= kExtraBytes, "two chunks fit the extra area");

// ut->a: the byte length, or -1 while the NUL has not been found;
// ut->b: bytes known to be non-NUL (for NUL-terminated text);
// ut->p: the current chunk, ut->q: the other one.

const uint8_t *bytesOf(const UText *ut) { return (const uint8_t *)ut->context; }

bool lengthKnown(const UText *ut) { return ut->a >= 0; }

// Makes sure that the bytes before `until` are known (or the length is).
void discoverLength(UText *ut, int64_t until) {
    if (lengthKnown(ut)) {
        return;
    }
    const uint8_t *s = bytesOf(ut);
    int64_t known = ut->b;
    while (known < until && known < INT32_MAX && s[known] != 0) {
        ++known;
    }
    if (known < until || known == INT32_MAX || s[known] == 0) {
        ut->a = known;
        utextSetProperty(ut, UTEXT_PROVIDER_LENGTH_IS_EXPENSIVE, false);
    }
    ut->b = (int32_t)known;
}

int32_t knownLimit(UText *ut, int64_t index) {
    discoverLength(ut, index + 1);
    return lengthKnown(ut) ? (int32_t)ut->a : INT32_MAX;
}

// Decodes one character at byte i (i < limit, s[i] != 0 for NUL-terminated text).
UChar32 decodeAt(UText *ut, int32_t &i) {
    const uint8_t *s = bytesOf(ut);
    UChar32 c;
    if (lengthKnown(ut)) {
        U8_NEXT(s, i, (int32_t)ut->a, c);
    } else {
        c = s[i++];
        if (c >= 0x80) {
            c = utf8_nextCharSafeBody(s, &i, -1, c, -1);  // the NUL ends a sequence
        }
    }
    return c < 0 ? 0xfffd : c;
}

void selectChunk(UText *ut, const Utf8Chunk *chunk) {
    if (ut->p != chunk) {
        ut->q = ut->p;
        ut->p = chunk;
    }
    ut->chunkContents = chunk->buffer;
    ut->chunkLength = chunk->units;
    ut->chunkNativeStart = chunk->nativeStart;
    ut->chunkNativeLimit = chunk->nativeLimit;
    ut->nativeIndexingLimit = chunk->nativeIndexingLimit;
}

// Appends one decoded character to a chunk being filled forward.
void addCharacter(Utf8Chunk *chunk, UChar32 c, int32_t byteOffset, int32_t byteLength) {
    for (int32_t k = 0; k < byteLength; ++k) {
        chunk->nativeToUnit[byteOffset + k] = (uint8_t)chunk->units;
    }
    chunk->unitToNative[chunk->units] = (uint8_t)byteOffset;
    if (c > 0xffff) {
        chunk->unitToNative[chunk->units + 1] = (uint8_t)byteOffset;
    }
    int32_t u = chunk->units;
    U16_APPEND_UNSAFE(chunk->buffer, u, c);
    chunk->units = u;
    if (chunk->nativeIndexingLimit == u - 1 && c < 0x80 && byteLength == 1 &&
        byteOffset == chunk->nativeIndexingLimit) {
        chunk->nativeIndexingLimit = u;
    }
}

void closeChunk(Utf8Chunk *chunk, int32_t byteLength) {
    chunk->nativeLimit = chunk->nativeStart + byteLength;
    chunk->unitToNative[chunk->units] = (uint8_t)byteLength;
    chunk->nativeToUnit[byteLength] = (uint8_t)chunk->units;
}

// Fills the other buffer with the characters from `start` (a character start).
void fillForward(UText *ut, int32_t start) {
    Utf8Chunk *chunk = (Utf8Chunk *)(ut->q != nullptr ? ut->q : ut->p);
    chunk->nativeStart = start;
    chunk->units = 0;
    chunk->nativeIndexingLimit = 0;
    int32_t i = start;
    const uint8_t *s = bytesOf(ut);
    while (chunk->units < kChunkUnits && i - start < kChunkBytes) {
        if (i >= knownLimit(ut, i) || (!lengthKnown(ut) && s[i] == 0)) {
            break;
        }
        const int32_t at = i;
        const UChar32 c = decodeAt(ut, i);
        if (c > 0xffff && chunk->units + 2 > kChunkUnits) {
            i = at;  // keep the pair together in the next chunk
            break;
        }
        discoverLength(ut, i);
        addCharacter(chunk, c, at - start, i - at);
    }
    closeChunk(chunk, i - start);
    selectChunk(ut, chunk);
}

// Fills the other buffer with the characters that end at `limit` (a character boundary).
void fillBackward(UText *ut, int32_t limit) {
    Utf8Chunk *chunk = (Utf8Chunk *)(ut->q != nullptr ? ut->q : ut->p);
    const uint8_t *s = bytesOf(ut);
    // Find the start going back, then decode forward from it, which gives the
    // same characters because both directions agree on boundaries.
    int32_t start = limit;
    int32_t units = 0;
    while (start > 0 && limit - start < kChunkBytes) {
        int32_t i = start;
        UChar32 c;
        U8_PREV(s, 0, i, c);
        const int32_t n = c > 0xffff ? 2 : 1;
        if (units + n > kChunkUnits) {
            break;
        }
        units += n;
        start = i;
    }
    chunk->nativeStart = start;
    chunk->units = 0;
    chunk->nativeIndexingLimit = 0;
    for (int32_t i = start; i < limit;) {
        const int32_t at = i;
        UChar32 c;
        U8_NEXT(s, i, limit, c);
        addCharacter(chunk, c < 0 ? 0xfffd : c, at - start, i - at);
    }
    closeChunk(chunk, limit - start);
    selectChunk(ut, chunk);
}

bool isEmpty(const Utf8Chunk *chunk) { return chunk->nativeLimit == chunk->nativeStart; }

// A cached chunk in which index is the start of a character (forward) or the
// end of one (backward), or null.
const Utf8Chunk *cachedChunk(const UText *ut, int32_t index, bool forward) {
    for (const void *candidate : {ut->p, ut->q}) {
        const Utf8Chunk *chunk = (const Utf8Chunk *)candidate;
        if (isEmpty(chunk)) {
            continue;
        }
        if (forward ? chunk->nativeStart <= index && index < chunk->nativeLimit
                    : chunk->nativeStart < index && index <= chunk->nativeLimit) {
            return chunk;
        }
    }
    return nullptr;
}

UBool U_CALLCONV utf8Access(UText *ut, int64_t index, UBool forward) {
    const int32_t length = knownLimit(ut, index < 0 ? 0 : index);
    int32_t i = (int32_t)pinIndex(index, length);
    if (i < length) {
        U8_SET_CP_START(bytesOf(ut), 0, i);  // never inside a character
    }
    if (i == 0 && !forward) {
        // Before the start: the chunk that starts the text, positioned at 0.
        const Utf8Chunk *first = cachedChunk(ut, 0, true);
        if (first != nullptr) {
            selectChunk(ut, first);
        } else {
            fillForward(ut, 0);
        }
        ut->chunkOffset = 0;
        return FALSE;
    }
    if (i == length && forward) {
        // At the end: the chunk that ends the text, positioned after its last unit.
        const Utf8Chunk *last = cachedChunk(ut, i, false);
        if (last != nullptr && last->nativeLimit == i) {
            selectChunk(ut, last);
        } else {
            fillBackward(ut, i);
        }
        ut->chunkOffset = ut->chunkLength;
        return FALSE;
    }
    const Utf8Chunk *cached = cachedChunk(ut, i, forward);
    if (cached != nullptr) {
        selectChunk(ut, cached);
    } else if (forward) {
        fillForward(ut, i);
    } else {
        fillBackward(ut, i);
    }
    const Utf8Chunk *chunk = (const Utf8Chunk *)ut->p;
    ut->chunkOffset = chunk->nativeToUnit[i - chunk->nativeStart];
    return TRUE;
}

int64_t U_CALLCONV utf8Length(UText *ut) {
    discoverLength(ut, INT32_MAX);
    return ut->a;
}

int64_t U_CALLCONV utf8MapOffsetToNative(const UText *ut) {
    const Utf8Chunk *chunk = (const Utf8Chunk *)ut->p;
    return chunk->nativeStart + chunk->unitToNative[ut->chunkOffset];
}

int32_t U_CALLCONV utf8MapNativeIndexToUTF16(const UText *ut, int64_t index) {
    const Utf8Chunk *chunk = (const Utf8Chunk *)ut->p;
    return chunk->nativeToUnit[index - chunk->nativeStart];
}

int32_t U_CALLCONV utf8Extract(UText *ut, int64_t start, int64_t limit, UChar *dest,
                               int32_t destCapacity, UErrorCode *status) {
    if (!extractArgumentsValid(start, limit, dest, destCapacity, status)) {
        return 0;
    }
    const int32_t length = knownLimit(ut, limit < 0 ? 0 : limit);
    const uint8_t *s = bytesOf(ut);
    int32_t from = (int32_t)pinIndex(start, length);
    int32_t to = (int32_t)pinIndex(limit, length);
    if (from < length) {
        U8_SET_CP_START(s, 0, from);
    }
    if (to < length) {
        U8_SET_CP_START(s, 0, to);
    }
    int32_t written = 0;
    for (int32_t i = from; i < to;) {
        UChar32 c;
        U8_NEXT(s, i, to, c);
        if (c < 0) {
            c = 0xfffd;
        }
        if (c <= 0xffff) {
            if (written < destCapacity) {
                dest[written] = (UChar)c;
            }
            ++written;
        } else {
            if (written + 1 < destCapacity) {
                dest[written] = U16_LEAD(c);
                dest[written + 1] = U16_TRAIL(c);
            }
            written += 2;
        }
    }
    utext_setNativeIndex(ut, to);
    return terminateUnits(dest, destCapacity, written, status);
}

void U_CALLCONV utf8Close(UText *ut) {
    if (utextHasProperty(ut, UTEXT_PROVIDER_OWNS_TEXT)) {
        uprv_free((void *)ut->context);
        ut->context = nullptr;
    }
}

UText *U_CALLCONV utf8Clone(UText *dest, const UText *src, UBool deep, UErrorCode *status) {
    dest = shallowTextClone(dest, src, status);
    if (U_FAILURE(*status) || !deep) {
        return dest;
    }
    const int32_t length = (int32_t)utf8Length(dest);
    char *copy = (char *)uprv_malloc((size_t)length + 1);
    if (copy == nullptr) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        return dest;
    }
    uprv_memcpy(copy, dest->context, (size_t)length);
    copy[length] = 0;
    dest->context = copy;
    utextSetProperty(dest, UTEXT_PROVIDER_OWNS_TEXT, true);
    return dest;
}

const UTextFuncs utf8Funcs = {sizeof(UTextFuncs), 0, 0, 0, utf8Clone, utf8Length, utf8Access,
                              utf8Extract, nullptr, nullptr, utf8MapOffsetToNative,
                              utf8MapNativeIndexToUTF16, utf8Close, nullptr, nullptr, nullptr};

}  // namespace

U_CAPI UText *U_EXPORT2 utext_openUTF8(UText *ut, const char *s, int64_t length,
                                       UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return ut;
    }
    if (s == nullptr && length == 0) {
        s = "";
    }
    if (s == nullptr || length < -1 || length > INT32_MAX) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return ut;
    }
    ut = utext_setup(ut, kExtraBytes, status);
    if (U_FAILURE(*status)) {
        return ut;
    }
    ut->pFuncs = &utf8Funcs;
    ut->context = s;
    ut->providerProperties = 1 << UTEXT_PROVIDER_STABLE_CHUNKS;
    ut->a = length;
    ut->b = 0;
    if (length < 0) {
        utextSetProperty(ut, UTEXT_PROVIDER_LENGTH_IS_EXPENSIVE, true);
    }
    Utf8Chunk *chunks = (Utf8Chunk *)ut->pExtra;
    ut->p = &chunks[0];  // both empty until the first access
    ut->q = &chunks[1];
    selectChunk(ut, &chunks[0]);
    return ut;
}
