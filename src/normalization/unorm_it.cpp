// The normalizing UCharIterator: delivers the normalized text of a wrapped
// UCharIterator through a window of normalized units. states[i] holds the
// wrapped iterator's state at each segment boundary inside the window and
// UITER_NO_STATE elsewhere; states[limit] is always known.
#include "foundation/cenum.h"
#include "vok/unorm_it.h"

#include <string.h>

#include "foundation/cmemory.h"

namespace {

// Normalizes text on demand, one segment at a time, while a caller moves through it in either
// direction. The caller's calls are answered from the units between start and limit; when index
// reaches an edge, readNext or readPrevious puts the wrapped iterator back at that edge's saved
// state and adds the neighboring segment. Units at the far side may be dropped to make room and
// are normalized again if needed. An object must be opened, then given an iterator with
// unorm_setIter, and finally closed. The wrapped iterator must not be moved by others meanwhile,
// since its last state is cached here.
constexpr int32_t kInitialCapacity = 100;
constexpr int32_t kUnknownIndex = -2;

}  // namespace

// The start, index and limit fields of api are offsets into chars, with start <= index <= limit <=
// capacity. The wrapped iterator is borrowed, so it must stay alive while this object uses it.
struct UNormIterator {
    UCharIterator api;  // first, so that the state is a UCharIterator
    UCharIterator *iter;
    UChar *chars;
    uint32_t *states;
    int32_t capacity;
    uint32_t state;  // last known state of the wrapped iterator
    // These flags describe text outside the window: before start and after limit. They do not
    // depend on index.
    UBool hasPrevious, hasNext;
    UBool isStackAllocated;
    UNormalizationMode mode;
    UChar charsBuffer[kInitialCapacity];
    // One element longer than the text buffer, because limit may equal capacity and its state must
    // still be stored.
    uint32_t statesBuffer[kInitialCapacity + 1];
};

// unorm_openIter may skip up to 7 bytes to align the caller's memory, so the struct has to fit
// with 8 bytes to spare.
static_assert(sizeof(UNormIterator) <= UNORM_ITER_SIZE - 8, "UNORM_ITER_SIZE is too small");

namespace {

UNormIterator *fromApi(UCharIterator *api) { return reinterpret_cast<UNormIterator *>(api); }

// Sets up an empty window around the wrapped iterator's current position, placed to leave room
// where reading can go: at offset 0 at the text start, at capacity at the text end, otherwise in
// the middle. The caller must then store states[limit], which is not set here.
void initIndexes(UNormIterator *uni, UCharIterator *iter) {
    UCharIterator *api = &uni->api;
    if (!iter->hasPrevious(iter)) {
        api->start = api->index = api->limit = 0;
        uni->hasPrevious = false;
        uni->hasNext = iter->hasNext(iter);
    } else if (!iter->hasNext(iter)) {
        api->start = api->index = api->limit = uni->capacity;
        uni->hasNext = false;
        uni->hasPrevious = iter->hasPrevious(iter);
    } else {
        api->start = api->index = api->limit = uni->capacity / 2;
        uni->hasPrevious = uni->hasNext = true;
    }
}

// Grows the arrays to newCapacity, keeping the window at its offset plus delta.
UBool reallocArrays(UNormIterator *uni, int32_t newCapacity, int32_t delta) {
    UCharIterator *api = &uni->api;
    // One block holds both arrays, states first so that the 32-bit values are aligned. Freeing
    // states therefore releases chars too. On allocation failure nothing has changed.
    size_t bytes = (size_t)(newCapacity + 1) * 4 + (size_t)newCapacity * 2;
    uint32_t *states = (uint32_t *)uprv_malloc(bytes);
    if (states == nullptr) return false;
    UChar *chars = (UChar *)(states + (newCapacity + 1));
    int32_t start = api->start, limit = api->limit;
    memcpy(states + start + delta, uni->states + start, (size_t)(limit - start + 1) * 4);
    memcpy(chars + start + delta, uni->chars + start, (size_t)(limit - start) * 2);
    if (uni->states != uni->statesBuffer) uprv_free(uni->states);
    uni->states = states;
    uni->chars = chars;
    uni->capacity = newCapacity;
    // A nonzero delta opens free space in front of the window, which readPrevious needs; readNext
    // passes 0 and gets the space behind it.
    api->start += delta;
    api->index += delta;
    api->limit += delta;
    return true;
}

// Ends reading in one direction: as if the text ended there.
void stopReading(UNormIterator *uni, UBool forward) {
    // Forgetting the state makes the next restore really call setState, since the wrapped
    // iterator's position is no longer known.
    uni->state = UITER_NO_STATE;
    if (forward) {
        uni->hasNext = false;
    } else {
        uni->hasPrevious = false;
    }
}

// Skips the call when the wrapped iterator is already there, the usual case when reading on in one
// direction. On failure the cached state is wrong until the caller runs stopReading.
UBool restoreWrappedState(UNormIterator *uni, uint32_t state) {
    if (uni->state == state) return true;
    UErrorCode errorCode = U_ZERO_ERROR;
    uni->state = state;
    uni->iter->setState(uni->iter, state, &errorCode);
    return U_SUCCESS(errorCode);
}

// Appends the next normalized segment at limit. Callers must have index == limit, because index is
// set to the window's edge whenever the window moves or is emptied. On success index stays in
// front of the new units.
UBool readNext(UNormIterator *uni, UCharIterator *iter) {
    UCharIterator *api = &uni->api;
    int32_t capacity = uni->capacity;
    // Make room at the end by moving the window to the array start.
    if (capacity - api->limit < capacity / 4) {
        // Drops at least the first quarter of the array, then goes on to a known state so that the
        // new start can be restored later. With capacity 100, start 0 and limit 80, only 20 units
        // are free, so p begins at 25; if that is a boundary, 55 units are kept.
        int32_t p = api->start > capacity / 4 ? api->start : capacity / 4;
        while (p < api->limit && uni->states[p] == UITER_NO_STATE) ++p;
        memmove(uni->chars, uni->chars + p, (size_t)(api->limit - p) * 2);
        memmove(uni->states, uni->states + p, (size_t)(api->limit - p + 1) * 4);
        api->start = 0;
        api->index = api->limit = api->limit - p;
        uni->hasPrevious = true;
    }
    if (!restoreWrappedState(uni, uni->states[api->limit])) {
        stopReading(uni, true);
        return false;
    }
    UErrorCode errorCode = U_ZERO_ERROR;
    int32_t length = unorm_next(iter, uni->chars + api->limit, uni->capacity - api->limit, uni->mode,
                                0, true, nullptr, &errorCode);
    if (errorCode == U_BUFFER_OVERFLOW_ERROR) {
        // The returned length is the full size needed. With capacity 100 and limit 60, a segment
        // of 70 fits once the window is emptied, while one of 150 grows the arrays to 350.
        if (length <= uni->capacity) {
            // Empty the window and read into the whole array.
            uni->states[0] = uni->states[api->limit];
            api->start = api->index = api->limit = 0;
            uni->hasPrevious = true;
        } else if (length > 0x7fffffff / 8 ||
                   !reallocArrays(uni, uni->capacity + length + 100, 0)) {
            stopReading(uni, true);
            return false;
        }
        errorCode = U_ZERO_ERROR;
        uni->state = UITER_NO_STATE;  // force the restore: unorm_next moved the wrapped iterator
        if (!restoreWrappedState(uni, uni->states[api->limit])) {
            stopReading(uni, true);
            return false;
        }
        length = unorm_next(iter, uni->chars + api->limit, uni->capacity - api->limit, uni->mode, 0,
                            true, nullptr, &errorCode);
    }
    if (U_FAILURE(errorCode) || length <= 0) {
        stopReading(uni, true);
        return false;
    }
    // The old limit keeps its state as the segment's start. For limit 10 and length 3, entries 11
    // and 12 are marked unknown and 13 receives the new state.
    for (int32_t i = 1; i < length; ++i) uni->states[api->limit + i] = UITER_NO_STATE;
    api->limit += length;
    uni->states[api->limit] = uni->state = iter->getState(iter);
    uni->hasNext = iter->hasNext(iter);
    return true;
}

// Mirror image of readNext: prepends the preceding segment and needs index == start on entry. On
// success index stays behind the new units.
UBool readPrevious(UNormIterator *uni, UCharIterator *iter) {
    UCharIterator *api = &uni->api;
    int32_t capacity = uni->capacity;
    // Make room at the start by moving the window to the array end.
    if (api->start < capacity / 4) {
        int32_t q = api->limit < capacity - capacity / 4 ? api->limit : capacity - capacity / 4;
        while (q > api->start && uni->states[q] == UITER_NO_STATE) --q;
        int32_t keep = q - api->start;
        // Saved first because the moved states may overwrite entry q. With start 10, limit 90 and
        // q at 75, 65 entries move to 35 through 99, covering 75.
        uint32_t stateAtQ = uni->states[q];
        memmove(uni->chars + capacity - keep, uni->chars + api->start, (size_t)keep * 2);
        memmove(uni->states + capacity - keep, uni->states + api->start, (size_t)keep * 4);
        uni->states[capacity] = stateAtQ;
        api->index = api->start = capacity - keep;
        api->limit = capacity;
        uni->hasNext = true;
    }
    if (!restoreWrappedState(uni, uni->states[api->start])) {
        stopReading(uni, false);
        return false;
    }
    UErrorCode errorCode = U_ZERO_ERROR;
    int32_t length = unorm_previous(iter, uni->chars, api->start, uni->mode, 0, true, nullptr, &errorCode);
    if (errorCode == U_BUFFER_OVERFLOW_ERROR) {
        if (length <= uni->capacity) {
            uni->states[uni->capacity] = uni->states[api->start];
            api->start = api->index = api->limit = uni->capacity;
            uni->hasNext = true;
        } else {
            // Growth and shift are equal, so all new space lies before start and the segment fits
            // there on the second try.
            int32_t grow = length + 100;
            if (length > 0x7fffffff / 8 || !reallocArrays(uni, uni->capacity + grow, grow)) {
                stopReading(uni, false);
                return false;
            }
        }
        errorCode = U_ZERO_ERROR;
        uni->state = UITER_NO_STATE;
        if (!restoreWrappedState(uni, uni->states[api->start])) {
            stopReading(uni, false);
            return false;
        }
        length = unorm_previous(iter, uni->chars, api->start, uni->mode, 0, true, nullptr, &errorCode);
    }
    if (U_FAILURE(errorCode) || length <= 0) {
        stopReading(uni, false);
        return false;
    }
    // The result is at the array start; move it to end at start.
    memmove(uni->chars + api->start - length, uni->chars, (size_t)length * 2);
    api->start -= length;
    for (int32_t i = 1; i < length; ++i) uni->states[api->start + i] = UITER_NO_STATE;
    uni->states[api->start] = uni->state = iter->getState(iter);
    uni->hasPrevious = iter->hasPrevious(iter);
    return true;
}

// Only the text start has a known index; the others would require normalizing the text up to that
// point.
int32_t U_CALLCONV getIndex(UCharIterator *, UCharIteratorOrigin origin) {
    switch (origin) {
    case UITER_START:
    case UITER_ZERO: return 0;
    case UITER_CURRENT:
    case UITER_LIMIT:
    case UITER_LENGTH: return kUnknownIndex;
    default: return -1;
    }
}

// Moves by normalized units, not by units of the wrapped text, and stops at the text's edge if
// delta reaches beyond it.
int32_t U_CALLCONV move(UCharIterator *api, int32_t delta, UCharIteratorOrigin origin) {
    UNormIterator *uni = fromApi(api);
    UCharIterator *iter = uni->iter;
    switch (origin) {
    case UITER_START:
    case UITER_ZERO:
        // If text lies before the window, its start is not the text start, so the window is
        // rebuilt there. Otherwise moving index is enough.
        if (uni->hasPrevious) {
            iter->move(iter, 0, UITER_START);
            api->start = api->index = api->limit = 0;
            uni->states[0] = uni->state = iter->getState(iter);
            uni->hasPrevious = false;
            uni->hasNext = iter->hasNext(iter);
        } else {
            api->index = api->start;
        }
        break;
    case UITER_LIMIT:
    case UITER_LENGTH:
        if (uni->hasNext) {
            iter->move(iter, 0, UITER_LIMIT);
            api->start = api->index = api->limit = uni->capacity;
            uni->states[uni->capacity] = uni->state = iter->getState(iter);
            uni->hasPrevious = iter->hasPrevious(iter);
            uni->hasNext = false;
        } else {
            api->index = api->limit;
        }
        break;
    case UITER_CURRENT: break;
    default: return -1;
    }
    if (delta > 0) {
        for (;;) {
            // With index 5, limit 10 and delta 8, five units are used up and three remain for the
            // next segment. Offsets are read afresh in each pass because readNext can shift the
            // window.
            if (api->limit - api->index >= delta) {
                api->index += delta;
                break;
            }
            delta -= api->limit - api->index;
            api->index = api->limit;
            if (!uni->hasNext || !readNext(uni, iter)) break;
        }
    } else if (delta < 0) {
        for (;;) {
            if (api->index - api->start >= -delta) {
                api->index += delta;
                break;
            }
            delta += api->index - api->start;
            api->index = api->start;
            if (!uni->hasPrevious || !readPrevious(uni, iter)) break;
        }
    }
    return api->index == api->start && !uni->hasPrevious ? 0 : kUnknownIndex;
}

UBool U_CALLCONV hasNext(UCharIterator *api) {
    return api->index < api->limit || fromApi(api)->hasNext;
}

UBool U_CALLCONV hasPrevious(UCharIterator *api) {
    return api->start < api->index || fromApi(api)->hasPrevious;
}

UChar32 U_CALLCONV current(UCharIterator *api) {
    UNormIterator *uni = fromApi(api);
    // The read happens only when index == limit, as readNext requires; index then points at the
    // first new unit.
    if (api->index < api->limit || (uni->hasNext && readNext(uni, uni->iter)))
        return uni->chars[api->index];
    return U_SENTINEL;
}

UChar32 U_CALLCONV next(UCharIterator *api) {
    UNormIterator *uni = fromApi(api);
    if (api->index < api->limit || (uni->hasNext && readNext(uni, uni->iter)))
        return uni->chars[api->index++];
    return U_SENTINEL;
}

UChar32 U_CALLCONV previous(UCharIterator *api) {
    UNormIterator *uni = fromApi(api);
    if (api->start < api->index || (uni->hasPrevious && readPrevious(uni, uni->iter)))
        return uni->chars[--api->index];
    return U_SENTINEL;
}

uint32_t U_CALLCONV getState(const UCharIterator *api) {
    const UNormIterator *uni = reinterpret_cast<const UNormIterator *>(api);
    // Inside a segment this is UITER_NO_STATE, so a position can be saved only at a segment
    // boundary.
    return uni->states[api->index];
}

void U_CALLCONV setState(UCharIterator *api, uint32_t state, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return;
    if (api == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    if (state == UITER_NO_STATE) {
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return;
    }
    UNormIterator *uni = fromApi(api);
    UCharIterator *iter = uni->iter;
    // The wrapped iterator is moved even if the state turns out to be in the window, because
    // initIndexes has to query it at the new position otherwise.
    if (state != uni->state) {
        uni->state = state;
        iter->setState(iter, state, pErrorCode);
    }
    if (U_FAILURE(*pErrorCode)) return;
    if (state == uni->states[api->index]) return;
    if (state == uni->states[api->limit]) {
        api->index = api->limit;
        return;
    }
    for (int32_t i = api->start; i < api->limit; ++i) {
        if (state == uni->states[i]) {
            api->index = i;
            return;
        }
    }
    // Not in the window: start a new one here.
    initIndexes(uni, iter);
    // Without this, the first read from the new window would restore a stale state.
    uni->states[api->limit] = state;
}

const UCharIterator kNormalizingIterator = {nullptr, 0, 0, 0, 0, 0, getIndex, move, hasNext,
                                            hasPrevious, current, next, previous, nullptr,
                                            getState, setState};

}  // namespace

U_CAPI UNormIterator *U_EXPORT2 unorm_openIter(void *stackMem, int32_t stackMemSize,
                                               UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return nullptr;
    UNormIterator *uni = nullptr;
    if (stackMem != nullptr && stackMemSize >= (int32_t)sizeof(UNormIterator)) {
        // Distance to the next multiple of 8: an address ending in hex 5 gives 3. The size test
        // above keeps the following subtraction from wrapping.
        size_t align = (size_t)(-(intptr_t)stackMem & 7);
        if ((size_t)stackMemSize - align >= sizeof(UNormIterator)) {
            uni = (UNormIterator *)((char *)stackMem + align);
            uni->isStackAllocated = true;
        }
    }
    if (uni == nullptr) {
        uni = (UNormIterator *)uprv_malloc(sizeof(UNormIterator));
        if (uni == nullptr) {
            *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
            return nullptr;
        }
        uni->isStackAllocated = false;
    }
    uni->iter = nullptr;
    uni->chars = uni->charsBuffer;
    uni->states = uni->statesBuffer;
    uni->capacity = kInitialCapacity;
    uni->state = UITER_NO_STATE;
    uni->hasPrevious = uni->hasNext = false;
    uni->mode = UNORM_NONE;
    // Until unorm_setIter succeeds, the object acts as an iterator over empty text.
    uiter_setString(&uni->api, nullptr, 0);
    return uni;
}

// Releases grown arrays before the struct that points to them. Caller-provided memory and the
// wrapped iterator are left to their owners.
U_CAPI void U_EXPORT2 unorm_closeIter(UNormIterator *uni) {
    if (uni == nullptr) return;
    if (uni->states != uni->statesBuffer) uprv_free(uni->states);
    if (!uni->isStackAllocated) uprv_free(uni);
}

U_CAPI UCharIterator *U_EXPORT2 unorm_setIter(UNormIterator *uni, UCharIterator *iter,
                                              UNormalizationMode mode, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return nullptr;
    if (uni == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    const int32_t modeValue = enumArgument(mode);
    // Both state functions are required because every window read depends on saving and restoring
    // positions. On bad arguments the caller gets an empty iterator along with the error code.
    if (iter == nullptr || iter->getState == nullptr || iter->setState == nullptr ||
        modeValue < UNORM_NONE || UNORM_MODE_COUNT <= modeValue) {
        uiter_setString(&uni->api, nullptr, 0);
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return &uni->api;
    }
    uni->api = kNormalizingIterator;
    uni->iter = iter;
    uni->mode = mode;
    initIndexes(uni, iter);
    // Establishes the known state at limit that the first read in either direction starts from.
    uni->states[uni->api.limit] = uni->state = uni->iter->getState(iter);
    return &uni->api;
}
