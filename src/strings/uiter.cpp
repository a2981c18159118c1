// UCharIterator kinds: no-op, UTF-16 array, UTF-16BE bytes, UTF-8 bytes,
// CharacterIterator and Replaceable wrappers; code point helpers and
// u_strCompareIter.
#include <string.h>

#include "foundation/cenum.h"
#include "vok/chariter.h"
#include "vok/rep.h"
#include "vok/uiter.h"
#include "vok/ustring.h"
#include "vok/utf.h"

// Lets callers walk UTF-16 text held in several storage forms through one struct of function
// pointers. A setup function copies a constant template into the caller's UCharIterator and then
// fills in its context and bounds, so setup must come before other calls. The string, UTF-16BE and
// Replaceable kinds share index arithmetic on start, index and limit. The CharacterIterator kind
// leaves the position in the wrapped object, and the UTF-8 kind decodes as it goes and gives the
// same fields another meaning. The code point helpers and the comparison go through the pointers
// alone, so they work on whichever kind was set.
U_NAMESPACE_USE

namespace {

// ---- no-op ---------------------------------------------------------------

int32_t U_CALLCONV noopGetIndex(UCharIterator *, UCharIteratorOrigin) { return 0; }
int32_t U_CALLCONV noopMove(UCharIterator *, int32_t, UCharIteratorOrigin) { return 0; }
UBool U_CALLCONV noopHasNext(UCharIterator *) { return FALSE; }
UChar32 U_CALLCONV noopCurrent(UCharIterator *) { return U_SENTINEL; }
uint32_t U_CALLCONV noopGetState(const UCharIterator *) { return UITER_NO_STATE; }
void U_CALLCONV noopSetState(UCharIterator *, uint32_t, UErrorCode *pErrorCode) {
    *pErrorCode = U_UNSUPPORTED_ERROR;
}

// Installed by the setup functions when they reject their arguments. The struct stays callable and
// behaves like empty text: reads give U_SENTINEL, moves return 0 and there is no state to save.
const UCharIterator noopIterator = {nullptr, 0, 0, 0, 0, 0,
                                    noopGetIndex, noopMove, noopHasNext, noopHasNext,
                                    noopCurrent, noopCurrent, noopCurrent, nullptr,
                                    noopGetState, noopSetState};

// ---- indexed kinds: UTF-16 array, UTF-16BE bytes, Replaceable ------------

// The base index that an origin names, or -1 for an unknown origin.
int32_t originIndex(const UCharIterator *iter, int32_t origin) {
    switch (enumArgument(origin)) {
    case UITER_ZERO: return 0;
    case UITER_START: return iter->start;
    case UITER_CURRENT: return iter->index;
    case UITER_LIMIT: return iter->limit;
    case UITER_LENGTH: return iter->length;
    // indexedMove relies on this being negative to tell an unknown origin from a real base, which
    // is 0 or more.
    default: return -1;
    }
}

int32_t U_CALLCONV indexedGetIndex(UCharIterator *iter, UCharIteratorOrigin origin) {
    return originIndex(iter, enumArgument(origin));
}

// Adds delta to the base in 64 bits, so the sum cannot wrap, and pins the result to start..limit.
// With start 0, limit 5 and index 3, a delta of 10 gives 13 and lands on 5, while a delta of -4
// gives -1 and lands on 0. An unknown origin returns -1 and leaves the index where it was.
int32_t U_CALLCONV indexedMove(UCharIterator *iter, int32_t delta, UCharIteratorOrigin origin) {
    const int32_t base = originIndex(iter, enumArgument(origin));
    if (base < 0) {
        return -1;
    }
    const int64_t pos = (int64_t)base + delta;
    iter->index = pos < iter->start ? iter->start : (pos > iter->limit ? iter->limit : (int32_t)pos);
    return iter->index;
}

UBool U_CALLCONV indexedHasNext(UCharIterator *iter) { return iter->index < iter->limit; }
UBool U_CALLCONV indexedHasPrevious(UCharIterator *iter) { return iter->index > iter->start; }

uint32_t U_CALLCONV indexedGetState(const UCharIterator *iter) { return (uint32_t)iter->index; }

void U_CALLCONV indexedSetState(UCharIterator *iter, uint32_t state, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return;
    }
    // The comparison is unsigned, so a state with its top bit set counts as a huge value and is
    // refused instead of becoming a negative index. The limit itself is accepted, since it is the
    // position after the last unit.
    if (state < (uint32_t)iter->start || state > (uint32_t)iter->limit) {
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
    } else {
        iter->index = (int32_t)state;
    }
}

// One reader per kind; the unit operations are shared.
template <UChar (*unitAt)(const UCharIterator *, int32_t)>
struct Indexed {
    static UChar32 U_CALLCONV current(UCharIterator *iter) {
        return iter->index < iter->limit ? unitAt(iter, iter->index) : U_SENTINEL;
    }
    // The index sits between units: next() reads and then steps, while previous() steps and then
    // reads, so a next() followed by a previous() returns the same unit twice. At either bound the
    // index stays put and U_SENTINEL comes back, which lets callers skip undoing a step that never
    // happened.
    static UChar32 U_CALLCONV next(UCharIterator *iter) {
        return iter->index < iter->limit ? unitAt(iter, iter->index++) : U_SENTINEL;
    }
    static UChar32 U_CALLCONV previous(UCharIterator *iter) {
        return iter->index > iter->start ? unitAt(iter, --iter->index) : U_SENTINEL;
    }
    // Fills in the function pointers only. Context is null and the bounds are zero, so the setup
    // function must set context, length and limit after copying the template.
    static UCharIterator makeTemplate() {
        return {nullptr, 0, 0, 0, 0, 0, indexedGetIndex, indexedMove, indexedHasNext,
                indexedHasPrevious, current, next, previous, nullptr, indexedGetState,
                indexedSetState};
    }
};

UChar stringUnitAt(const UCharIterator *iter, int32_t i) { return ((const UChar *)iter->context)[i]; }

UChar utf16BEUnitAt(const UCharIterator *iter, int32_t i) {
    // The index is widened before doubling, so large unit indexes do not overflow int32_t. Reading
    // single bytes makes the result independent of alignment and of the machine's byte order: 00
    // 41 gives 0x0041.
    const uint8_t *p = (const uint8_t *)iter->context + 2 * (size_t)i;
    return (UChar)((p[0] << 8) | p[1]);
}

UChar replaceableUnitAt(const UCharIterator *iter, int32_t i) {
    return ((const Replaceable *)iter->context)->charAt(i);
}

const UCharIterator stringIterator = Indexed<stringUnitAt>::makeTemplate();
const UCharIterator utf16BEIterator = Indexed<utf16BEUnitAt>::makeTemplate();
const UCharIterator replaceableIterator = Indexed<replaceableUnitAt>::makeTemplate();

// ---- CharacterIterator wrapper -------------------------------------------

CharacterIterator *wrapped(UCharIterator *iter) { return (CharacterIterator *)iter->context; }

// Position and bounds are asked of the wrapped object each time; the struct's own start, index and
// limit stay zero for this kind.
int32_t U_CALLCONV characterIteratorGetIndex(UCharIterator *iter, UCharIteratorOrigin origin) {
    CharacterIterator *ci = wrapped(iter);
    switch (enumArgument(origin)) {
    case UITER_ZERO: return 0;
    case UITER_START: return ci->startIndex();
    case UITER_CURRENT: return ci->getIndex();
    case UITER_LIMIT: return ci->endIndex();
    case UITER_LENGTH: return ci->getLength();
    default: return -1;
    }
}

// CharacterIterator can move from its start, current position or end, but not from zero or from
// the full length. Those two origins are rewritten as distances from the start and the end.
int32_t U_CALLCONV characterIteratorMove(UCharIterator *iter, int32_t delta,
                                         UCharIteratorOrigin origin) {
    CharacterIterator *ci = wrapped(iter);
    switch (enumArgument(origin)) {
    case UITER_START: return ci->move(delta, CharacterIterator::kStart);
    case UITER_CURRENT: return ci->move(delta, CharacterIterator::kCurrent);
    case UITER_LIMIT: return ci->move(delta, CharacterIterator::kEnd);
    // With a start index of 5 and a delta of 8 this moves 3 from the start, which aims at index 8.
    case UITER_ZERO: return ci->move(delta - ci->startIndex(), CharacterIterator::kStart);
    case UITER_LENGTH:
        // With length 20, end index 15 and a delta of -2 this moves 20 - 15 - 2 = 3 from the end,
        // which aims at index 18.
        return ci->move(ci->getLength() - ci->endIndex() + delta, CharacterIterator::kEnd);
    default: return -1;
    }
}

UBool U_CALLCONV characterIteratorHasNext(UCharIterator *iter) { return wrapped(iter)->hasNext(); }
UBool U_CALLCONV characterIteratorHasPrevious(UCharIterator *iter) {
    return wrapped(iter)->hasPrevious();
}
// The end is recognised through hasNext() and not by the returned unit, because whatever UChar the
// wrapped iterator gives there could not be told from text. The same holds for next() and
// previous() below.
UChar32 U_CALLCONV characterIteratorCurrent(UCharIterator *iter) {
    CharacterIterator *ci = wrapped(iter);
    return ci->hasNext() ? ci->current() : U_SENTINEL;
}
UChar32 U_CALLCONV characterIteratorNext(UCharIterator *iter) {
    CharacterIterator *ci = wrapped(iter);
    return ci->hasNext() ? ci->nextPostInc() : U_SENTINEL;
}
UChar32 U_CALLCONV characterIteratorPrevious(UCharIterator *iter) {
    CharacterIterator *ci = wrapped(iter);
    return ci->hasPrevious() ? ci->previous() : U_SENTINEL;
}
uint32_t U_CALLCONV characterIteratorGetState(const UCharIterator *iter) {
    return (uint32_t)((const CharacterIterator *)iter->context)->getIndex();
}
void U_CALLCONV characterIteratorSetState(UCharIterator *iter, uint32_t state,
                                          UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return;
    }
    CharacterIterator *ci = wrapped(iter);
    // Checked here so that a bad state is reported through the error code and the wrapped iterator
    // is left where it was.
    if (state < (uint32_t)ci->startIndex() || state > (uint32_t)ci->endIndex()) {
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
    } else {
        ci->setIndex((int32_t)state);
    }
}

const UCharIterator characterIteratorWrapper = {
    nullptr, 0, 0, 0, 0, 0, characterIteratorGetIndex, characterIteratorMove,
    characterIteratorHasNext, characterIteratorHasPrevious, characterIteratorCurrent,
    characterIteratorNext, characterIteratorPrevious, nullptr, characterIteratorGetState,
    characterIteratorSetState};

// ---- UTF-8 ---------------------------------------------------------------
// start is the byte index, limit the byte length, index the UTF-16 index
// (-1 while unknown) and reservedField the supplementary code point whose
// trail surrogate comes next (the byte index is then already after it).

const uint8_t *utf8Bytes(const UCharIterator *iter) { return (const uint8_t *)iter->context; }

// UTF-16 units of the bytes [from, to), decoded as the iterator decodes them.
int32_t utf16UnitsIn(const UCharIterator *iter, int32_t from, int32_t to) {
    const uint8_t *s = utf8Bytes(iter);
    int32_t units = 0;
    for (int32_t i = from; i < to;) {
        UChar32 c;
        U8_NEXT(s, i, to, c);
        // An ill-formed sequence makes U8_NEXT set a negative c, which counts as one unit. That
        // matches the single U+FFFD that decodeForward returns for it, so counted and walked
        // positions agree.
        units += c > 0xffff ? 2 : 1;
    }
    return units;
}

// Recovers the UTF-16 index by decoding from the beginning, then caches it. For the bytes 61 F0 9F
// 98 80 with start at 5 and a trail pending, the prefix holds 3 units, of which one has not been
// delivered, so the index is 2.
int32_t utf8CurrentIndex(UCharIterator *iter) {
    if (iter->index < 0) {
        iter->index = utf16UnitsIn(iter, 0, iter->start) - (iter->reservedField != 0 ? 1 : 0);
    }
    return iter->index;
}

int32_t utf8Length(UCharIterator *iter) {
    if (iter->length < 0) {
        // A known index saves decoding the prefix again, but only when no trail is pending. With a
        // trail pending, start is already past the four bytes while the index counts just the
        // lead, so the sum would be one too small.
        iter->length = iter->index >= 0 && iter->reservedField == 0
                           ? iter->index + utf16UnitsIn(iter, iter->start, iter->limit)
                           : utf16UnitsIn(iter, 0, iter->limit);
    }
    return iter->length;
}

int32_t U_CALLCONV utf8GetIndex(UCharIterator *iter, UCharIteratorOrigin origin) {
    switch (enumArgument(origin)) {
    case UITER_ZERO:
    case UITER_START: return 0;
    case UITER_CURRENT: return utf8CurrentIndex(iter);
    case UITER_LIMIT:
    case UITER_LENGTH: return utf8Length(iter);
    default: return -1;
    }
}

// A pending trail counts as a further unit even when start has reached the byte limit.
UBool U_CALLCONV utf8HasNext(UCharIterator *iter) {
    return iter->reservedField != 0 || iter->start < iter->limit;
}

UBool U_CALLCONV utf8HasPrevious(UCharIterator *iter) { return iter->start > 0; }

// Advances the caller's i past one sequence. utf8Next passes iter->start itself to move the
// iterator, whereas utf8Current passes a local copy in order to peek.
UChar32 decodeForward(const UCharIterator *iter, int32_t &i) {
    UChar32 c;
    U8_NEXT(utf8Bytes(iter), i, iter->limit, c);
    return c < 0 ? 0xfffd : c;
}

UChar32 U_CALLCONV utf8Current(UCharIterator *iter) {
    if (iter->reservedField != 0) {
        return U16_TRAIL(iter->reservedField);
    }
    if (iter->start >= iter->limit) {
        return U_SENTINEL;
    }
    int32_t i = iter->start;
    const UChar32 c = decodeForward(iter, i);
    return c <= 0xffff ? c : U16_LEAD(c);
}

// A supplementary code point takes two calls. For F0 9F 98 80 the first call moves start by 4,
// stores 0x1F600 in reservedField and returns the lead 0xD83D; the second returns the trail 0xDE00
// and clears the field. The index advances by one in each call, unless it is unknown.
UChar32 U_CALLCONV utf8Next(UCharIterator *iter) {
    if (iter->reservedField != 0) {
        const UChar trail = U16_TRAIL(iter->reservedField);
        iter->reservedField = 0;
        if (iter->index >= 0) {
            ++iter->index;
        }
        return trail;
    }
    if (iter->start >= iter->limit) {
        return U_SENTINEL;
    }
    const UChar32 c = decodeForward(iter, iter->start);
    if (iter->index >= 0) {
        ++iter->index;
    }
    if (c <= 0xffff) {
        return c;
    }
    iter->reservedField = c;
    return U16_LEAD(c);
}

UChar32 U_CALLCONV utf8Previous(UCharIterator *iter) {
    if (iter->reservedField != 0) {
        // Between the surrogates of a four-byte sequence: step back onto its start.
        const UChar lead = U16_LEAD(iter->reservedField);
        iter->reservedField = 0;
        iter->start -= 4;
        // An unknown index of -1 must stay -1; decrementing it would turn the marker into a
        // meaningless number.
        if (iter->index > 0) {
            --iter->index;
        }
        return lead;
    }
    if (iter->start <= 0) {
        return U_SENTINEL;
    }
    UChar32 c;
    const int32_t after = iter->start;
    U8_PREV(utf8Bytes(iter), 0, iter->start, c);
    if (c < 0) {
        c = 0xfffd;
    }
    if (iter->index > 0) {
        --iter->index;
    }
    if (c <= 0xffff) {
        return c;
    }
    // Going backwards, the trail comes out first. Start returns to the position after the sequence
    // because a non-zero reservedField means exactly that; the next previous() then takes off the
    // 4 bytes and returns the lead.
    iter->start = after;
    iter->reservedField = c;
    return U16_TRAIL(c);
}

// UTF-8 has no direct way from a UTF-16 index to a byte, so this walks unit by unit with utf8Next
// and utf8Previous. The result is pinned to the text: negative targets become 0, and the forward
// loop stops where the units run out.
int32_t U_CALLCONV utf8Move(UCharIterator *iter, int32_t delta, UCharIteratorOrigin origin) {
    int64_t target;
    switch (enumArgument(origin)) {
    case UITER_ZERO:
    case UITER_START: target = delta; break;
    case UITER_CURRENT: target = (int64_t)utf8CurrentIndex(iter) + delta; break;
    case UITER_LIMIT:
    case UITER_LENGTH: target = (int64_t)utf8Length(iter) + delta; break;
    default: return -1;
    }
    if (target < 0) {
        target = 0;
    } else if (target > INT32_MAX) {
        target = INT32_MAX;
    }
    int32_t current = utf8CurrentIndex(iter);
    // Step from the current position, or restart from 0 when that is closer.
    if (target < current && target < current - target) {
        iter->start = 0;
        iter->index = 0;
        iter->reservedField = 0;
        current = 0;
    }
    for (; current < target && utf8HasNext(iter); ++current) {
        utf8Next(iter);
    }
    for (; current > target; --current) {
        utf8Previous(iter);
    }
    iter->index = current;
    if (!utf8HasNext(iter)) {
        iter->length = current;  // the end is reached, so the length is known now
    }
    return current;
}

// Packs the byte index and the pending-trail bit into one number, so byte index 5 with a trail
// pending gives 5 * 2 + 1 = 11. The UTF-16 index is not saved.
uint32_t U_CALLCONV utf8GetState(const UCharIterator *iter) {
    return ((uint32_t)iter->start << 1) | (iter->reservedField != 0 ? 1u : 0u);
}

void U_CALLCONV utf8SetState(UCharIterator *iter, uint32_t state, UErrorCode *pErrorCode) {
    // An unchanged state returns early, which keeps a UTF-16 index that is already known.
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode) || state == utf8GetState(iter)) {
        return;
    }
    const uint32_t byteIndex = state >> 1;
    const bool trailPending = (state & 1) != 0;
    // A pending trail needs four bytes before the index, so its state must be at least 4 * 2 = 8.
    if ((trailPending && state < 8) || byteIndex > (uint32_t)iter->limit) {
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return;
    }
    UChar32 pending = 0;
    if (trailPending) {
        // The bytes before the index must end in a supplementary code point.
        int32_t i = (int32_t)byteIndex;
        U8_PREV(utf8Bytes(iter), 0, i, pending);
        // This also catches the negative value that U8_PREV gives for ill-formed bytes. Nothing
        // has been written to the iterator yet, so a refused state leaves the position intact.
        if (pending <= 0xffff) {
            *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            return;
        }
    }
    iter->start = (int32_t)byteIndex;
    iter->reservedField = pending;
    // Byte index 0 or 1 without a pending trail equals the UTF-16 index, since one byte makes one
    // unit. For other positions the index is left unknown and utf8CurrentIndex counts it when it
    // is asked for.
    iter->index = byteIndex <= 1 && !trailPending ? (int32_t)byteIndex : -1;
}

const UCharIterator utf8Iterator = {nullptr, 0, 0, 0, 0, 0, utf8GetIndex, utf8Move,
                                    utf8HasNext, utf8HasPrevious, utf8Current, utf8Next,
                                    utf8Previous, nullptr, utf8GetState, utf8SetState};

}  // namespace

// ---- setup ---------------------------------------------------------------

U_CAPI void U_EXPORT2 uiter_setString(UCharIterator *iter, const UChar *s, int32_t length) {
    if (iter == nullptr) {
        return;
    }
    if (s == nullptr || length < -1) {
        *iter = noopIterator;
        return;
    }
    *iter = stringIterator;
    // The pointer is stored without copying the text, so the text must outlive the iterator.
    iter->context = s;
    iter->length = length >= 0 ? length : u_strlen(s);
    iter->limit = iter->length;
}

U_CAPI void U_EXPORT2 uiter_setUTF16BE(UCharIterator *iter, const char *s, int32_t byteLength) {
    if (iter == nullptr) {
        return;
    }
    // Accepts -1 for NUL-terminated text or an even byte count. Other lengths give the no-op
    // iterator.
    if (s == nullptr || (byteLength < 0 && byteLength != -1) || (byteLength > 0 && (byteLength & 1))) {
        *iter = noopIterator;
        return;
    }
    int32_t units = byteLength / 2;
    if (byteLength == -1) {
        // The first 16-bit zero unit, read byte-wise so that odd addresses work.
        units = 0;
        // Both bytes of a pair must be zero. In 41 00 00 42 the zeros belong to two different
        // units, so the scan does not stop there.
        while (s[2 * (size_t)units] != 0 || s[2 * (size_t)units + 1] != 0) {
            ++units;
        }
    }
    *iter = utf16BEIterator;
    iter->context = s;
    iter->length = units;
    iter->limit = units;
}

U_CAPI void U_EXPORT2 uiter_setUTF8(UCharIterator *iter, const char *s, int32_t byteLength) {
    if (iter == nullptr) {
        return;
    }
    if (s == nullptr || byteLength < -1) {
        *iter = noopIterator;
        return;
    }
    *iter = utf8Iterator;
    iter->context = s;
    if (byteLength == -1) {
        const size_t n = strlen(s);
        byteLength = n > INT32_MAX ? INT32_MAX : (int32_t)n;
    }
    iter->limit = byteLength;
    // Zero or one byte is always as many UTF-16 units.
    iter->length = byteLength <= 1 ? byteLength : -1;
}

U_CAPI void U_EXPORT2 uiter_setCharacterIterator(UCharIterator *iter, CharacterIterator *charIter) {
    if (iter == nullptr) {
        return;
    }
    if (charIter == nullptr) {
        *iter = noopIterator;
        return;
    }
    *iter = characterIteratorWrapper;
    iter->context = charIter;
}

U_CAPI void U_EXPORT2 uiter_setReplaceable(UCharIterator *iter, const Replaceable *rep) {
    if (iter == nullptr) {
        return;
    }
    if (rep == nullptr) {
        *iter = noopIterator;
        return;
    }
    *iter = replaceableIterator;
    iter->context = rep;
    // Length and limit are read once here. If the Replaceable changes its length later, the
    // iterator keeps the old bounds until it is set up again.
    iter->length = rep->length();
    iter->limit = iter->length;
}

// ---- operations on any kind ----------------------------------------------

U_CAPI UChar32 U_EXPORT2 uiter_current32(UCharIterator *iter) {
    UChar32 c = iter->current(iter);
    if (U16_IS_SURROGATE(c)) {
        if (U16_IS_SURROGATE_LEAD(c)) {
            // Peeks at the following unit and steps back, so the position ends where it began.
            // After a lead at the very end, current() gives U_SENTINEL, which is no trail, and the
            // lead is returned alone.
            iter->move(iter, 1, UITER_CURRENT);
            const UChar32 trail = iter->current(iter);
            if (U16_IS_TRAIL(trail)) {
                c = U16_GET_SUPPLEMENTARY(c, trail);
            }
            iter->move(iter, -1, UITER_CURRENT);
        } else {
            const UChar32 lead = iter->previous(iter);
            if (U16_IS_LEAD(lead)) {
                c = U16_GET_SUPPLEMENTARY(lead, c);
            }
            // previous() does not move at the start of the text, so the step forward is undone
            // only when it returned a real unit.
            if (lead >= 0) {
                iter->move(iter, 1, UITER_CURRENT);
            }
        }
    }
    return c;
}

U_CAPI UChar32 U_EXPORT2 uiter_next32(UCharIterator *iter) {
    UChar32 c = iter->next(iter);
    if (U16_IS_LEAD(c)) {
        const UChar32 trail = iter->next(iter);
        if (U16_IS_TRAIL(trail)) {
            c = U16_GET_SUPPLEMENTARY(c, trail);
        } else if (trail >= 0) {
            // The unit after an unpaired lead belongs to the next call, so it is put back. At the
            // end of the text next() has not moved and there is nothing to undo.
            iter->move(iter, -1, UITER_CURRENT);
        }
    }
    return c;
}

// Mirror image of uiter_next32: reads a trail, then looks for its lead, and steps forward again
// over a unit that does not complete the pair.
U_CAPI UChar32 U_EXPORT2 uiter_previous32(UCharIterator *iter) {
    UChar32 c = iter->previous(iter);
    if (U16_IS_TRAIL(c)) {
        const UChar32 lead = iter->previous(iter);
        if (U16_IS_LEAD(lead)) {
            c = U16_GET_SUPPLEMENTARY(lead, c);
        } else if (lead >= 0) {
            iter->move(iter, 1, UITER_CURRENT);
        }
    }
    return c;
}

U_CAPI uint32_t U_EXPORT2 uiter_getState(const UCharIterator *iter) {
    if (iter == nullptr || iter->getState == nullptr) {
        return UITER_NO_STATE;
    }
    return iter->getState(iter);
}

U_CAPI void U_EXPORT2 uiter_setState(UCharIterator *iter, uint32_t state, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return;
    }
    if (iter == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
    } else if (iter->setState == nullptr) {
        *pErrorCode = U_UNSUPPORTED_ERROR;
    } else {
        iter->setState(iter, state, pErrorCode);
    }
}

namespace {

// Whether the unit just returned by next() belongs to a surrogate pair.
bool isPairedUnit(UCharIterator *iter, UChar32 c) {
    if (U16_IS_LEAD(c)) {
        return U16_IS_TRAIL(iter->current(iter));
    }
    if (U16_IS_TRAIL(c)) {
        // The iterator stands just after the trail, so the first previous() gives that same trail
        // and the second gives the unit before it. This moves the iterator, which is why
        // u_strCompareIter calls it only once the walk is over.
        iter->previous(iter);
        return U16_IS_LEAD(iter->previous(iter));
    }
    return false;
}

}  // namespace

// Rewinds both iterators and compares unit by unit. The end reads as -1, below any unit, so a text
// that is a prefix of the other sorts first. A null iterator, or the same one passed twice,
// compares as equal.
U_CAPI int32_t U_EXPORT2 u_strCompareIter(UCharIterator *iter1, UCharIterator *iter2,
                                          UBool codePointOrder) {
    if (iter1 == nullptr || iter2 == nullptr || iter1 == iter2) {
        return 0;
    }
    iter1->move(iter1, 0, UITER_START);
    iter2->move(iter2, 0, UITER_START);
    UChar32 c1, c2;
    for (;;) {
        c1 = iter1->next(iter1);
        c2 = iter2->next(iter2);
        if (c1 != c2) {
            break;
        }
        if (c1 == -1) {
            return 0;
        }
    }
    // Surrogate pairs stand for code points above U+FFFF, yet their units lie below
    // 0xE000..0xFFFF. Unpaired units are lowered by 0x2800: U+FF61 becomes 0xD761 and so sorts
    // before the lead 0xD800 of U+10000. Both units must be at least 0xD800, because a lowered one
    // could fall below an ordinary unit such as 0xC000.
    if (codePointOrder && c1 >= 0xd800 && c2 >= 0xd800) {
        if (!isPairedUnit(iter1, c1)) {
            c1 -= 0x2800;
        }
        if (!isPairedUnit(iter2, c2)) {
            c2 -= 0x2800;
        }
    }
    return c1 - c2;
}
