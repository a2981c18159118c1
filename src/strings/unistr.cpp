// UnicodeString storage: the four storage kinds, copy-on-write sharing of
// heap buffers, the bogus state, buffer access and the central replace.
#include "vok/unistr.h"
#include "vok/ustring.h"
#include "vok/utf.h"

#include "foundation/cmemory.h"
#include "foundation/umutex.h"

// Manages where a string's units live and how they are edited. The flags select a buffer inside
// the object, a heap block with its reference count stored ahead of the units, or caller memory
// aliased as read-only or writable. Copying a heap string shares its block and raises the count;
// before a write, cloneArrayIfNeeded gives the string a buffer it may change. Insertions, removals
// and replacements mostly meet in doReplace, which also copes with sources inside the string's own
// buffer. A failed allocation or an excessive length leaves the string bogus, and a buffer opened
// by getBuffer(minCapacity) blocks edits until releaseBuffer.
U_NAMESPACE_BEGIN

namespace {

// Units before the first NUL within capacity (capacity when there is none).
int32_t lengthWithin(const UChar *s, int32_t capacity) {
    // The search is bounded by capacity, so the buffer need not contain a NUL.
    const UChar *nul = u_memchr(s, 0, capacity);
    return nul != nullptr ? (int32_t)(nul - s) : capacity;
}

}  // namespace

Replaceable::~Replaceable() {}
UBool Replaceable::hasMetaData() const { return TRUE; }
Replaceable *Replaceable::clone() const { return nullptr; }

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(UnicodeString)

namespace {

// Largest capacity whose heap block size and recorded capacity stay within int32_t.
const int32_t kMaxCapacity = INT32_MAX - 16;

void copyUnits(UChar *dest, const UChar *src, int32_t count) {
    // memmove allows the ranges to overlap, which doReplace and padLeading depend on when they
    // shift text within one buffer. A count of zero or less does nothing, so a null source with no
    // units is accepted.
    if (count > 0) {
        uprv_memmove(dest, src, (size_t)count * sizeof(UChar));
    }
}

// newLength + newLength / 4 + growth increment, clamped so that it cannot overflow.
int32_t growCapacityFor(int32_t newLength, int32_t increment) {
    // A new length of 100 asks for 100 + 25 + increment units, so repeated appends do not
    // reallocate each time. The sum is made in 64 bits before it is clamped.
    const int64_t grow = (int64_t)newLength + newLength / 4 + increment;
    return grow > kMaxCapacity ? kMaxCapacity : (int32_t)grow;
}

}  // namespace

// ---- storage -------------------------------------------------------------

void UnicodeString::setLength(int32_t len) {
    // Lengths up to 127 fit in fShortLength; for 128, fShortLength becomes -1 and fLength holds
    // 128. fFields shares its memory with the stack buffer, so array storage must be chosen before
    // a longer length is set.
    if (len <= 127) {
        fShortLength = (int8_t)len;
    } else {
        fShortLength = -1;
        fUnion.fFields.fLength = len;
    }
}

void UnicodeString::setArray(UChar *array, int32_t len, int32_t capacity) {
    fUnion.fFields.fArray = array;
    fUnion.fFields.fCapacity = capacity;
    setLength(len);
}

// Overwrites the fields without giving up a heap reference. Use it only where the string owns
// none, as in constructors or after releaseArray(); otherwise call setToBogus().
void UnicodeString::makeBogus() {
    fShortLength = 0;
    fUnion.fFields.fArray = nullptr;
    fUnion.fFields.fCapacity = 0;
    fFlags = kIsBogus;
}

void UnicodeString::setToBogus() {
    releaseArray();
    makeBogus();
}

int32_t UnicodeString::getCapacity() const {
    return (fFlags & kUsingStackBuffer) ? (int32_t)US_STACKBUF_SIZE : fUnion.fFields.fCapacity;
}

int32_t UnicodeString::refCount() const {
    // The count is the int32_t just before the units. The acquire load keeps writes that follow a
    // count of 1 from moving ahead of the check.
    return __atomic_load_n((int32_t *)fUnion.fFields.fArray - 1, __ATOMIC_ACQUIRE);
}

void UnicodeString::addRef() { umtx_atomic_inc((int32_t *)fUnion.fFields.fArray - 1); }

int32_t UnicodeString::removeRef() { return umtx_atomic_dec((int32_t *)fUnion.fFields.fArray - 1); }

// Drops this string's reference and frees the block when it was the last one. Flags and pointer
// are left as they were, so the caller must set new storage right away, or the reference would be
// dropped a second time.
void UnicodeString::releaseArray() {
    if ((fFlags & kRefCounted) && removeRef() == 0) {
        uprv_free((int32_t *)fUnion.fFields.fArray - 1);
    }
}

// True when units may be changed in place: the string is neither open, bogus nor a read-only
// alias, and a counted block has no other owner. A writable alias passes, so edits can go straight
// into the caller's memory.
UBool UnicodeString::isBufferWritable() const {
    return (fFlags & (kOpenGetBuffer | kIsBogus | kBufferIsReadonly)) == 0 &&
           ((fFlags & kRefCounted) == 0 || refCount() == 1);
}

// Chooses the stack buffer for small capacities, else a heap block of
// (4 + 2 * (capacity + 1) + 15) bytes rounded down to 16: the reference count,
// then the units. Leaves the string untouched when the allocation fails.
UBool UnicodeString::allocate(int32_t capacity) {
    // Only the flags change here; the length is the caller's to set. A negative capacity also ends
    // up on the stack buffer.
    if (capacity <= US_STACKBUF_SIZE) {
        fFlags = kShortString;
        return TRUE;
    }
    if (capacity > kMaxCapacity) {
        return FALSE;
    }
    // For a capacity of 100 this is 4 + 202 + 15 = 221, rounded down to 208 bytes. The capacity
    // recorded below is (208 - 4) / 2 = 102, so the rounding slack becomes usable room.
    const size_t bytes = ((size_t)4 + 2 * ((size_t)capacity + 1) + 15) & ~(size_t)15;
    int32_t *block = (int32_t *)uprv_malloc(bytes);
    if (block == nullptr) {
        return FALSE;
    }
    *block = 1;
    fUnion.fFields.fArray = (UChar *)(block + 1);
    fUnion.fFields.fCapacity = (int32_t)((bytes - 4) / sizeof(UChar));
    fFlags = kLongString;
    return TRUE;
}

// Makes the string's buffer writable with room for newCapacity units, where -1 means the present
// capacity. It returns at once if the buffer already qualifies, unless forceClone is set.
// Otherwise it tries growCapacity first and then the smaller newCapacity. When storage is replaced
// and doCopyArray is false, the length becomes 0 and the caller has to rebuild the text. If both
// allocations fail the string becomes bogus.
UBool UnicodeString::cloneArrayIfNeeded(int32_t newCapacity, int32_t growCapacity,
                                        UBool doCopyArray, int32_t **pBufferToDelete,
                                        UBool forceClone) {
    if (newCapacity == -1) {
        newCapacity = getCapacity();
    }
    if (!isWritable()) {
        return FALSE;
    }
    if (!forceClone && isBufferWritable() && getCapacity() >= newCapacity) {
        return TRUE;
    }
    if (growCapacity < 0) {
        growCapacity = newCapacity;
    } else if (newCapacity <= US_STACKBUF_SIZE && growCapacity > US_STACKBUF_SIZE) {
        // When the required size fits in the stack buffer, spare room alone is no reason for a
        // heap block.
        growCapacity = US_STACKBUF_SIZE;
    }

    // The stack buffer is overlaid by the heap fields, so save its contents first.
    UChar oldStackBuffer[US_STACKBUF_SIZE];
    UChar *oldArray = getArrayStart();
    const int32_t oldLength = length();
    const uint8_t oldFlags = fFlags;
    if ((oldFlags & kUsingStackBuffer) && doCopyArray && growCapacity > US_STACKBUF_SIZE) {
        copyUnits(oldStackBuffer, oldArray, oldLength);
        oldArray = oldStackBuffer;
    }
    // The old block's address is kept here because allocate() overwrites the pointer and the
    // flags.
    int32_t *oldBlock = (oldFlags & kRefCounted) ? (int32_t *)oldArray - 1 : nullptr;

    if (allocate(growCapacity) || (newCapacity < growCapacity && allocate(newCapacity))) {
        if (doCopyArray) {
            const int32_t capacity = getCapacity();
            // The new buffer may be smaller than the old text, in which case the text is cut to
            // fit.
            const int32_t kept = oldLength < capacity ? oldLength : capacity;
            UChar *newArray = getArrayStart();
            if (newArray != oldArray) {
                copyUnits(newArray, oldArray, kept);
            }
            setLength(kept);
        } else {
            setLength(0);
        }
        // The old reference is dropped only after the copy, since dropping it may free the units
        // being copied. A caller that still needs them passes pBufferToDelete and then has to free
        // the block itself.
        if (oldBlock != nullptr && umtx_atomic_dec(oldBlock) == 0) {
            if (pBufferToDelete != nullptr) {
                *pBufferToDelete = oldBlock;
            } else {
                uprv_free(oldBlock);
            }
        }
        return TRUE;
    }
    // allocate() changed nothing on failure: release the old array through setToBogus.
    setToBogus();
    return FALSE;
}

// ---- construction and copying -------------------------------------------

UnicodeString::UnicodeString() { setToEmpty(); }

UnicodeString::UnicodeString(int32_t capacity, UChar32 c, int32_t count) {
    setToEmpty();
    // With no count or a code point out of range, this only reserves capacity and the string stays
    // empty. operator+ uses it that way.
    if (count <= 0 || (uint32_t)c > 0x10ffff) {
        if (!allocate(capacity)) {
            makeBogus();
        }
        return;
    }
    const int32_t unitLength = U16_LENGTH(c);
    // Computed in 64 bits because a supplementary code point doubles the count, which could
    // overflow int32_t.
    const int64_t len = (int64_t)count * unitLength;
    if (len > kMaxCapacity) {
        makeBogus();
        return;
    }
    if (capacity < len) {
        capacity = (int32_t)len;
    }
    if (!allocate(capacity)) {
        makeBogus();
        return;
    }
    UChar *array = getArrayStart();
    if (unitLength == 1) {
        for (int32_t i = 0; i < len; ++i) {
            array[i] = (UChar)c;
        }
    } else {
        for (int32_t i = 0; i < len; i += 2) {
            array[i] = U16_LEAD(c);
            array[i + 1] = U16_TRAIL(c);
        }
    }
    setLength((int32_t)len);
}

UnicodeString::UnicodeString(UChar ch) {
    setToEmpty();
    fUnion.fStackBuffer[0] = ch;
    fShortLength = 1;
}

UnicodeString::UnicodeString(UChar32 ch) {
    setToEmpty();
    int32_t i = 0;
    UBool isError = FALSE;
    U16_APPEND(fUnion.fStackBuffer, i, US_STACKBUF_SIZE, ch, isError);
    // An invalid code point gives an empty string, not a bogus one.
    fShortLength = (int8_t)(isError ? 0 : i);
}

UnicodeString::UnicodeString(const UChar *text) {
    setToEmpty();
    doReplace(0, 0, text, 0, -1);
}

UnicodeString::UnicodeString(const UChar *text, int32_t textLength) {
    setToEmpty();
    doReplace(0, 0, text, 0, textLength);
}

UnicodeString::UnicodeString(UBool isTerminated, const UChar *text, int32_t textLength) {
    setToEmpty();
    setTo(isTerminated, text, textLength);
}

UnicodeString::UnicodeString(UChar *buffer, int32_t buffLength, int32_t buffCapacity) {
    setToEmpty();
    setTo(buffer, buffLength, buffCapacity);
}

UnicodeString::UnicodeString(const char *src, int32_t length, EInvariant) {
    setToEmpty();
    if (src == nullptr) {
        return;
    }
    if (length < 0) {
        length = (int32_t)strlen(src);
    }
    if (!cloneArrayIfNeeded(length, length, FALSE)) {
        return;
    }
    UChar *array = getArrayStart();
    for (int32_t i = 0; i < length; ++i) {
        // Going through uint8_t keeps bytes above 0x7F from being sign-extended: 0xE9 becomes
        // 0x00E9, not 0xFFE9.
        array[i] = (UChar)(uint8_t)src[i];
    }
    setLength(length);
}

UnicodeString::UnicodeString(const UnicodeString &that) : Replaceable() {
    setToEmpty();
    copyFrom(that);
}

UnicodeString::UnicodeString(const UnicodeString &src, int32_t srcStart) : Replaceable() {
    setToEmpty();
    setTo(src, srcStart);
}

UnicodeString::UnicodeString(const UnicodeString &src, int32_t srcStart, int32_t srcLength)
    : Replaceable() {
    setToEmpty();
    setTo(src, srcStart, srcLength);
}

UnicodeString::~UnicodeString() { releaseArray(); }

UnicodeString *UnicodeString::clone() const {
    UnicodeString *copy = new UnicodeString(*this);
    // A bogus copy of a string that is not bogus means its text could not be allocated, and that
    // is reported as null. A bogus original is cloned as bogus.
    if (copy != nullptr && copy->isBogus() && !isBogus()) {
        delete copy;  // the copy failed to allocate
        return nullptr;
    }
    return copy;
}

UnicodeString &UnicodeString::operator=(const UnicodeString &src) { return copyFrom(src); }

UnicodeString &UnicodeString::fastCopyFrom(const UnicodeString &src) { return copyFrom(src, TRUE); }

// Picks the cheapest copy that the source's storage allows: stack text is copied, heap text is
// shared, and aliased text is copied into storage of its own, because the aliased memory belongs
// to someone else. With fastCopy a read-only alias is shared as a pointer, so its memory must then
// outlive this string too.
UnicodeString &UnicodeString::copyFrom(const UnicodeString &src, UBool fastCopy) {
    if (this == &src) {
        return *this;
    }
    if (src.isBogus()) {
        setToBogus();
        return *this;
    }
    // If both strings share one block, src still holds its own reference, so the block survives
    // this release.
    releaseArray();
    if (src.isEmpty()) {
        setToEmpty();
        return *this;
    }
    const int32_t srcLength = src.length();
    switch (src.fFlags) {
    case kShortString:
        copyUnits(fUnion.fStackBuffer, src.fUnion.fStackBuffer, srcLength);
        fFlags = kShortString;
        setLength(srcLength);
        return *this;
    case kLongString:
        // Shares the block instead of copying it. The const_cast is needed because the count is
        // updated through a const source, whose text stays the same.
        const_cast<UnicodeString &>(src).addRef();
        fFlags = src.fFlags;
        setArray(src.fUnion.fFields.fArray, srcLength, src.fUnion.fFields.fCapacity);
        return *this;
    case kReadonlyAlias:
        if (fastCopy) {
            fFlags = src.fFlags;
            setArray(src.fUnion.fFields.fArray, srcLength, src.fUnion.fFields.fCapacity);
            return *this;
        }
        break;
    case kWritableAlias:
        break;
    default:  // for example a source whose buffer is open
        makeBogus();
        return *this;
    }
    if (allocate(srcLength)) {
        copyUnits(getArrayStart(), src.getArrayStart(), srcLength);
        setLength(srcLength);
    } else {
        makeBogus();
    }
    return *this;
}

// Aliases the caller's text without copying, so that text must outlive the alias. Length -1 is
// allowed only for terminated text. A given length with isTerminated must have a NUL right after
// it, or the string becomes bogus.
UnicodeString &UnicodeString::setTo(UBool isTerminated, const UChar *text, int32_t textLength) {
    if (fFlags & kOpenGetBuffer) {
        return *this;
    }
    releaseArray();
    setToEmpty();
    if (text == nullptr) {
        return *this;
    }
    if (textLength < -1 || (textLength == -1 && !isTerminated) ||
        (textLength >= 0 && isTerminated && text[textLength] != 0)) {
        makeBogus();
        return *this;
    }
    if (textLength == -1) {
        textLength = u_strlen(text);
    }
    fFlags = kReadonlyAlias;
    // A capacity one larger than the length records that a NUL follows. getTerminatedBuffer reads
    // it that way, so whatever shortens a read-only alias at its end must lower the capacity too.
    setArray(const_cast<UChar *>(text), textLength, isTerminated ? textLength + 1 : textLength);
    return *this;
}

// Aliases a caller's buffer that edits may write into directly. Once text outgrows buffCapacity,
// the string moves to its own storage and the caller's buffer no longer follows it.
UnicodeString &UnicodeString::setTo(UChar *buffer, int32_t buffLength, int32_t buffCapacity) {
    if (fFlags & kOpenGetBuffer) {
        return *this;
    }
    releaseArray();
    setToEmpty();
    if (buffer == nullptr) {
        return *this;
    }
    if (buffLength < -1 || buffCapacity < 0 || buffLength > buffCapacity) {
        makeBogus();
        return *this;
    }
    if (buffLength == -1) {
        buffLength = lengthWithin(buffer, buffCapacity);
    }
    fFlags = kWritableAlias;
    setArray(buffer, buffLength, buffCapacity);
    return *this;
}

UnicodeString &UnicodeString::setTo(const UnicodeString &srcText, int32_t srcStart) {
    // Edits are refused on a bogus string, so its state is cleared first; the whole text is then
    // replaced.
    unBogus();
    srcText.pinIndex(srcStart);
    return doReplace(0, length(), srcText, srcStart, srcText.length() - srcStart);
}

UnicodeString &UnicodeString::setTo(const UnicodeString &srcText, int32_t srcStart,
                                    int32_t srcLength) {
    unBogus();
    return doReplace(0, length(), srcText, srcStart, srcLength);
}

UnicodeString &UnicodeString::setTo(const UChar *srcChars, int32_t srcLength) {
    unBogus();
    return doReplace(0, length(), srcChars, 0, srcLength);
}

UnicodeString &UnicodeString::setTo(UChar srcChar) {
    unBogus();
    return doReplace(0, length(), &srcChar, 0, 1);
}

UnicodeString &UnicodeString::setTo(UChar32 srcChar) {
    unBogus();
    return replace(0, length(), srcChar);
}

// ---- buffer access -------------------------------------------------------

const UChar *UnicodeString::getBuffer() const {
    return (fFlags & (kIsBogus | kOpenGetBuffer)) ? nullptr : getArrayStart();
}

// Opens the buffer for direct writing. The length is set to 0 while it is open, and the string
// must be closed with releaseBuffer before other edits take effect. A minCapacity of -1 asks for
// the present capacity; null is returned if the buffer cannot be provided.
UChar *UnicodeString::getBuffer(int32_t minCapacity) {
    if (minCapacity >= -1 && cloneArrayIfNeeded(minCapacity)) {
        fFlags |= kOpenGetBuffer;
        setLength(0);
        return getArrayStart();
    }
    return nullptr;
}

// Ends a getBuffer(minCapacity) phase and does nothing if none is open. A length of -1 means up to
// the first NUL, or the full capacity without one; a length beyond the capacity is cut to it.
void UnicodeString::releaseBuffer(int32_t newLength) {
    if ((fFlags & kOpenGetBuffer) && newLength >= -1) {
        const int32_t capacity = getCapacity();
        if (newLength == -1) {
            newLength = lengthWithin(getArrayStart(), capacity);
        } else if (newLength > capacity) {
            newLength = capacity;
        }
        setLength(newLength);
        fFlags &= ~kOpenGetBuffer;
    }
}

const UChar *UnicodeString::getTerminatedBuffer() {
    if (!isWritable()) {
        return nullptr;
    }
    const int32_t len = length();
    // A shared block is not used here, since writing the NUL would change memory that other
    // strings read. It goes to the clone below.
    if (len < getCapacity() && ((fFlags & kRefCounted) == 0 || refCount() == 1)) {
        UChar *array = getArrayStart();
        // A read-only alias with room beyond its length was created terminated.
        if (!(fFlags & kBufferIsReadonly)) {
            array[len] = 0;
        }
        return array;
    }
    // The extra unit makes room for the NUL. Growing may move the text, so the array is fetched
    // again afterwards.
    if (len < kMaxCapacity && cloneArrayIfNeeded(len + 1)) {
        UChar *array = getArrayStart();
        array[len] = 0;
        return array;
    }
    return nullptr;
}

// ---- the central replace -------------------------------------------------

void UnicodeString::pinIndex(int32_t &start) const {
    if (start < 0) {
        start = 0;
    } else if (start > length()) {
        start = length();
    }
}

void UnicodeString::pinIndices(int32_t &start, int32_t &len) const {
    const int32_t total = length();
    if (start < 0) {
        start = 0;
    } else if (start > total) {
        start = total;
    }
    if (len < 0) {
        // Comparing with total - start avoids the sum start + len, which could overflow for a len
        // such as INT32_MAX.
        len = 0;
    } else if (len > total - start) {
        len = total - start;
    }
}

// A bogus source counts as empty text, so the call then only removes the range.
UnicodeString &UnicodeString::doReplace(int32_t start, int32_t len, const UnicodeString &src,
                                        int32_t srcStart, int32_t srcLength) {
    if (src.isBogus()) {
        return doReplace(start, len, nullptr, 0, 0);
    }
    src.pinIndices(srcStart, srcLength);
    return doReplace(start, len, src.getArrayStart(), srcStart, srcLength);
}

// Replaces len units at start with srcLength units of srcChars; a srcLength of -1 means
// NUL-terminated, and null or a smaller length means no text. Positions are pinned to the string.
// In order, it tries to trim a read-only alias, append in place, edit from a copy of an
// overlapping source, and finally move prefix and tail around the gap. It leaves a string that is
// not writable unchanged.
UnicodeString &UnicodeString::doReplace(int32_t start, int32_t len, const UChar *srcChars,
                                        int32_t srcStart, int32_t srcLength) {
    if (!isWritable()) {
        return *this;
    }
    const int32_t oldLength = length();

    // Removal at either end of a read-only alias only moves its bounds.
    if ((fFlags & kBufferIsReadonly) && srcLength == 0) {
        pinIndices(start, len);
        if (start == 0) {
            // Array start, capacity and length shift together, so the gap between length and
            // capacity that marks a terminated alias is kept.
            fUnion.fFields.fArray += len;
            fUnion.fFields.fCapacity -= len;
            setLength(oldLength - len);
            return *this;
        }
        if (start + len == oldLength) {
            setLength(start);
            fUnion.fFields.fCapacity = start;  // no longer known to be terminated
            return *this;
        }
    }

    if (srcChars == nullptr || srcLength < -1) {
        srcLength = 0;
    } else {
        srcChars += srcStart;
        if (srcLength == -1) {
            srcLength = u_strlen(srcChars);
        }
    }

    // Appending into a private buffer with room copies only the new text, and
    // nothing at all when it was written in place already.
    if (start >= oldLength) {
        // isBufferWritable() keeps this away from shared blocks and read-only aliases. Existing
        // units do not move, so even a source inside this buffer can be appended here.
        if ((int64_t)oldLength + srcLength <= getCapacity() && isBufferWritable()) {
            UChar *array = getArrayStart();
            if (srcChars != array + oldLength) {
                copyUnits(array + oldLength, srcChars, srcLength);
            }
            setLength(oldLength + srcLength);
            return *this;
        }
        start = oldLength;
        len = 0;
    }
    pinIndices(start, len);

    // For a length of 10 with 3 units replaced by 5, this is 10 - 3 + 5 = 12. The sum is 64-bit so
    // that an oversized result is noticed and makes the string bogus.
    const int64_t newLength64 = (int64_t)oldLength - len + srcLength;
    if (newLength64 > kMaxCapacity) {
        setToBogus();
        return *this;
    }
    const int32_t newLength = (int32_t)newLength64;

    // A source inside this string's own buffer could be overwritten while the
    // tail moves: edit from a copy of it instead.
    const uintptr_t arrayStart = (uintptr_t)getArrayStart();
    const uintptr_t arrayLimit = arrayStart + (uintptr_t)getCapacity() * sizeof(UChar);
    const uintptr_t srcAt = (uintptr_t)srcChars;
    // Two ranges overlap when each starts before the other ends. The array's range covers its full
    // capacity, not just the current length. The recursive call then reads from the copy's own
    // storage, so it does not come back here.
    if (srcLength > 0 && srcAt < arrayLimit && arrayStart < srcAt + (uintptr_t)srcLength * sizeof(UChar)) {
        UnicodeString copyOfSource(srcChars, srcLength);
        if (copyOfSource.isBogus()) {
            setToBogus();
            return *this;
        }
        return doReplace(start, len, copyOfSource.getArrayStart(), 0, srcLength);
    }

    UChar oldStackBuffer[US_STACKBUF_SIZE];
    UChar *oldArray = getArrayStart();
    // Moving to the heap writes the array fields over the stack buffer, so the old units are saved
    // first. A result that fits the stack buffer stays there and needs no saving.
    if ((fFlags & kUsingStackBuffer) && newLength > US_STACKBUF_SIZE) {
        copyUnits(oldStackBuffer, oldArray, oldLength);
        oldArray = oldStackBuffer;
    }
    int32_t *bufferToDelete = nullptr;
    // The text is not copied here because prefix and tail go to different places. The old block is
    // still needed for both copies below, hence bufferToDelete, which delays the free even if this
    // string was the last owner.
    if (!cloneArrayIfNeeded(newLength, growCapacityFor(newLength, kGrowSize), FALSE,
                            &bufferToDelete)) {
        return *this;
    }
    UChar *newArray = getArrayStart();
    const int32_t tailLength = oldLength - start - len;
    if (newArray != oldArray) {
        copyUnits(newArray, oldArray, start);
        copyUnits(newArray + start + srcLength, oldArray + start + len, tailLength);
    } else if (len != srcLength) {
        copyUnits(newArray + start + srcLength, newArray + start + len, tailLength);
    }
    copyUnits(newArray + start, srcChars, srcLength);
    setLength(newLength);
    // The source may have pointed into the old shared buffer: free it only now.
    if (bufferToDelete != nullptr) {
        uprv_free(bufferToDelete);
    }
    return *this;
}

UnicodeString &UnicodeString::append(UChar32 srcChar) {
    UChar buffer[U16_MAX_LENGTH];
    int32_t n = 0;
    UBool isError = FALSE;
    U16_APPEND(buffer, n, U16_MAX_LENGTH, srcChar, isError);
    // An invalid code point leaves the string unchanged, unlike replace() below, which still
    // removes the range.
    return isError ? *this : doReplace(length(), 0, buffer, 0, n);
}

UnicodeString &UnicodeString::replace(int32_t start, int32_t len, UChar32 srcChar) {
    UChar buffer[U16_MAX_LENGTH];
    int32_t n = 0;
    UBool isError = FALSE;
    U16_APPEND(buffer, n, U16_MAX_LENGTH, srcChar, isError);
    // An invalid code point replaces the range with nothing.
    return doReplace(start, len, buffer, 0, isError ? 0 : n);
}

UnicodeString &UnicodeString::replaceBetween(int32_t start, int32_t limit,
                                             const UnicodeString &srcText) {
    pinIndex(start);
    pinIndex(limit);
    // If limit lies before start, the length is negative and gets pinned to 0, so the text is
    // inserted at start.
    return doReplace(start, limit - start, srcText, 0, srcText.length());
}

UnicodeString &UnicodeString::remove() {
    if (fFlags & kOpenGetBuffer) {
        return *this;
    }
    // A bogus string or read-only alias starts afresh on the stack buffer. Otherwise the buffer is
    // kept for reuse; for a shared block only this object's length changes, and the other owners
    // keep their text.
    if (fFlags & (kIsBogus | kBufferIsReadonly)) {
        releaseArray();
        setToEmpty();
    } else {
        setLength(0);
    }
    return *this;
}

UnicodeString &UnicodeString::remove(int32_t start, int32_t len) {
    // Recognises the request to remove everything and sends it to remove(), which can keep the
    // buffer without going through doReplace.
    if (start <= 0 && len == INT32_MAX) {
        return remove();
    }
    return doReplace(start, len, nullptr, 0, 0);
}

UnicodeString &UnicodeString::removeBetween(int32_t start, int32_t limit) {
    pinIndex(start);
    pinIndex(limit);
    return doReplace(start, limit > start ? limit - start : 0, nullptr, 0, 0);
}

UnicodeString &UnicodeString::retainBetween(int32_t start, int32_t limit) {
    pinIndex(start);
    pinIndex(limit);
    if (limit < start) {
        limit = start;
    }
    // The end is cut first, because removing the front would shift the text and make limit wrong.
    truncate(limit);
    return doReplace(0, start, nullptr, 0, 0);
}

// Shortens the text without touching its units, so even a shared buffer needs no copy. Returns
// TRUE only if the text became shorter; on a bogus string a target of 0 clears that state but
// still returns FALSE.
UBool UnicodeString::truncate(int32_t targetLength) {
    if (isBogus() && targetLength == 0) {
        unBogus();
        return FALSE;
    }
    if (!isWritable() || targetLength < 0 || targetLength >= length()) {
        return FALSE;
    }
    setLength(targetLength);
    if (fFlags & kBufferIsReadonly) {
        fUnion.fFields.fCapacity = targetLength;  // no longer known to be terminated
    }
    return TRUE;
}

UnicodeString &UnicodeString::setCharAt(int32_t offset, UChar c) {
    const int32_t len = length();
    if (len > 0 && cloneArrayIfNeeded()) {
        // The offset is pinned to the existing text, so a position past the end changes the last
        // unit. An empty string stays empty.
        if (offset < 0) {
            offset = 0;
        } else if (offset >= len) {
            offset = len - 1;
        }
        getArrayStart()[offset] = c;
    }
    return *this;
}

UnicodeString &UnicodeString::findAndReplace(int32_t start, int32_t len,
                                             const UnicodeString &oldText, int32_t oldStart,
                                             int32_t oldLength, const UnicodeString &newText,
                                             int32_t newStart, int32_t newLength) {
    if (isBogus() || oldText.isBogus() || newText.isBogus()) {
        return *this;
    }
    pinIndices(start, len);
    oldText.pinIndices(oldStart, oldLength);
    newText.pinIndices(newStart, newLength);
    if (oldLength == 0) {
        return *this;
    }
    if (&oldText == this || &newText == this) {
        // Each replacement changes the texts themselves: replace in place.
        while (len > 0 && len >= oldLength) {
            const int32_t pos = indexOf(oldText, oldStart, oldLength, start, len);
            if (pos < 0) {
                break;
            }
            replace(pos, oldLength, newText, newStart, newLength);
            // Continue after the inserted text, over what remains of the range.
            len -= pos + oldLength - start;
            start = pos + newLength;
        }
        return *this;
    }
    // The search continues after each inserted text, so every match lies in
    // the original text: the result is built in one pass instead of moving
    // the rest of the text at every replacement.
    UnicodeString result;
    int32_t copied = 0;
    while (len > 0 && len >= oldLength) {
        const int32_t pos = indexOf(oldText, oldStart, oldLength, start, len);
        if (pos < 0) {
            break;
        }
        // Replacing "-" by "+" in "a-b-c", the first match at 1 appends "a" and "+" and sets
        // copied to 2 and len to 5 - 2 = 3. The match at 3 appends "b" and "+", and the tail "c"
        // follows after the loop.
        result.append(*this, copied, pos - copied).append(newText, newStart, newLength);
        copied = pos + oldLength;
        len -= copied - start;
        start = copied;
    }
    // A match sets copied to at least oldLength, which is not 0 here, so 0 can only mean that no
    // match was found.
    if (copied == 0) {
        return *this;  // nothing found
    }
    result.append(*this, copied, length() - copied);
    if (result.isBogus()) {
        setToBogus();
    } else {
        *this = result;
    }
    return *this;
}

// ---- Replaceable ---------------------------------------------------------

int32_t UnicodeString::getLength() const { return length(); }
UChar UnicodeString::getCharAt(int32_t offset) const { return charAt(offset); }
UChar32 UnicodeString::getChar32At(int32_t offset) const { return char32At(offset); }
UBool UnicodeString::hasMetaData() const { return FALSE; }

void UnicodeString::extractBetween(int32_t start, int32_t limit, UnicodeString &target) const {
    pinIndex(start);
    pinIndex(limit);
    target.setTo(*this, start, limit > start ? limit - start : 0);
}

void UnicodeString::handleReplaceBetween(int32_t start, int32_t limit, const UnicodeString &text) {
    replaceBetween(start, limit, text);
}

void UnicodeString::copy(int32_t start, int32_t limit, int32_t dest) {
    // Tested before pinning, so an empty or reversed range inserts nothing.
    if (limit <= start) {
        return;
    }
    pinIndex(start);
    pinIndex(limit);
    // The range is taken out into a string of its own first, because inserting it moves the text
    // it comes from.
    const UnicodeString copied(*this, start, limit - start);
    if (!copied.isBogus()) {
        insert(dest, copied);
    }
}

// ---- utilities -----------------------------------------------------------

UnicodeString &UnicodeString::doReverse(int32_t start, int32_t len) {
    if (len <= 1 || !cloneArrayIfNeeded()) {
        return *this;
    }
    pinIndices(start, len);
    if (len <= 1) {
        return *this;
    }
    UChar *left = getArrayStart() + start;
    UChar *right = left + len - 1;
    bool sawLead = false;
    while (left < right) {
        const UChar swap = *left;
        sawLead |= U16_IS_LEAD(swap) || U16_IS_LEAD(*right);
        *left++ = *right;
        *right-- = swap;
    }
    // In a range of odd length the middle unit is never swapped, so the loop has not looked at it.
    sawLead |= U16_IS_LEAD(*left);
    // Pairs came out as trail, lead: put them back in order.
    if (sawLead) {
        UChar *p = getArrayStart() + start;
        UChar *limit = p + len - 1;
        for (; p < limit; ++p) {
            if (U16_IS_TRAIL(p[0]) && U16_IS_LEAD(p[1])) {
                const UChar trail = p[0];
                p[0] = p[1];
                *++p = trail;
            }
        }
    }
    return *this;
}

UBool UnicodeString::padLeading(int32_t targetLength, UChar padChar) {
    const int32_t oldLength = length();
    // A buffer that cannot be made writable gives FALSE, the same answer as a string that is
    // already long enough.
    if (oldLength >= targetLength || !cloneArrayIfNeeded(targetLength)) {
        return FALSE;
    }
    UChar *array = getArrayStart();
    const int32_t pad = targetLength - oldLength;
    // The old text moves right before the padding is written, because the padding goes where that
    // text began.
    copyUnits(array + pad, array, oldLength);
    for (int32_t i = 0; i < pad; ++i) {
        array[i] = padChar;
    }
    setLength(targetLength);
    return TRUE;
}

UBool UnicodeString::padTrailing(int32_t targetLength, UChar padChar) {
    const int32_t oldLength = length();
    if (oldLength >= targetLength || !cloneArrayIfNeeded(targetLength)) {
        return FALSE;
    }
    UChar *array = getArrayStart();
    for (int32_t i = oldLength; i < targetLength; ++i) {
        array[i] = padChar;
    }
    setLength(targetLength);
    return TRUE;
}

UnicodeString operator+(const UnicodeString &s1, const UnicodeString &s2) {
    // The extra unit leaves room for a terminating NUL without another allocation. A sum beyond
    // int32_t is passed on as INT32_MAX, which exceeds kMaxCapacity, so the result becomes bogus.
    const int64_t capacity = (int64_t)s1.length() + s2.length() + 1;
    UnicodeString result(capacity > INT32_MAX ? INT32_MAX : (int32_t)capacity, (UChar32)0, 0);
    return result.append(s1).append(s2);
}

U_NAMESPACE_END
