// UnicodeSet: the inversion list, its algebra, freezing and serialization.
#include "vok/uniset.h"

#include "containers/uvector.h"
#include "foundation/cmemory.h"
#include "sets/invlist.h"
#include "sets/bmpset.h"
#include "sets/unisetspan.h"

// Keeps code points as an ascending list of boundaries, range starts at even indexes and limits
// (end plus one) at odd ones, closed by HIGH. A code point is inside when the first boundary above
// it has an odd index. Range and set operations mostly run through merge(), which writes to a
// scratch buffer and swaps it with the list, while small additions edit the list in place. Changed
// contents drop the cached pattern. freeze() builds lookup tables over the finished list, from
// which contains() then answers. A failed list allocation empties the set and marks it bogus.
U_NAMESPACE_BEGIN

namespace {

constexpr int32_t kInitialCapacity = 17;  // the sentinel plus 16
constexpr int32_t kGrowthExtra = 16;

UChar32 pinCodePoint(UChar32 c) {
    if (c < 0) {
        return 0;
    }
    return c > 0x10ffff ? 0x10ffff : c;
}

UChar32 *allocateList(int32_t capacity) {
    return (UChar32 *)uprv_malloc((size_t)capacity * sizeof(UChar32));
}

/* The list of a set whose own list could not be allocated: empty, never
   written (such a set is bogus) and never freed (its capacity is 0). */
UChar32 kUnallocatedList[1] = {UnicodeSet::HIGH};

}  // namespace

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(UnicodeSet)

UnicodeSet::UnicodeSet()
    : len(1), capacity(kInitialCapacity), list(allocateList(kInitialCapacity)), bmpSet(nullptr),
      buffer(nullptr), bufferCapacity(0), patLen(0), pat(nullptr), strings(nullptr), stringSpan(nullptr), fFlags(0) {
    if (list == nullptr) {
        useUnallocatedList();
        return;
    }
    list[0] = HIGH;
}

// Capacity 0 is the mark of a list this set does not own: releaseList() will not free it and
// clear() will not write to it or lift the bogus flag.
void UnicodeSet::useUnallocatedList() {
    list = kUnallocatedList;
    capacity = 0;
    len = 1;
    fFlags = kIsBogus;
}

void UnicodeSet::releaseList() {
    if (capacity > 0) {
        uprv_free(list);
    }
}

UnicodeSet::UnicodeSet(UChar32 start, UChar32 end) : UnicodeSet() {
    add(start, end);
}

// Starts on the shared list with capacity 0, so that copyFrom() has to allocate, and a failure
// there leaves a valid, empty, bogus set.
UnicodeSet::UnicodeSet(const UnicodeSet &other)
    : UnicodeFilter(), len(1), capacity(0), list(kUnallocatedList), bmpSet(nullptr), buffer(nullptr),
      bufferCapacity(0), patLen(0), pat(nullptr), strings(nullptr), stringSpan(nullptr), fFlags(0) {
    copyFrom(other, false);
}

// The tables go first because they were built over the list and the strings, which are released
// after them.
UnicodeSet::~UnicodeSet() {
    delete bmpSet;
    delete stringSpan;
    delete strings;
    releasePattern();
    releaseList();
    uprv_free(buffer);
}

// A frozen target stays as it is. Assigning from a frozen set passes its tables on, so the target
// becomes frozen too.
UnicodeSet &UnicodeSet::operator=(const UnicodeSet &other) {
    if (this != &other && !isFrozen()) {
        copyFrom(other, false);
    }
    return *this;
}

UnicodeSet *UnicodeSet::clone() const {
    UnicodeSet *copy = new UnicodeSet(*this);
    // A bogus copy of a good set means that memory ran out, which is reported as null; a bogus
    // source still yields a bogus clone.
    if (copy != nullptr && copy->isBogus() && !isBogus()) {
        delete copy;
        return nullptr;
    }
    return copy;
}

UnicodeSet *UnicodeSet::cloneAsThawed() const {
    UnicodeSet *copy = new UnicodeSet();
    if (copy == nullptr) {
        return nullptr;
    }
    copy->copyFrom(*this, true);
    if (copy->isBogus() && !isBogus()) {
        delete copy;
        return nullptr;
    }
    return copy;
}

/* Replaces this (unfrozen) set's contents by other's. A frozen source passes
   its tables on unless asThawed; its list is then copied without slack. */
void UnicodeSet::copyFrom(const UnicodeSet &other, UBool asThawed) {
    // The old tables refer to the contents about to be replaced, so they are dropped before
    // anything else changes.
    delete bmpSet;
    bmpSet = nullptr;
    delete stringSpan;
    stringSpan = nullptr;
    if (other.isBogus()) {
        setToBogus();
        return;
    }
    const UBool keepFrozen = other.isFrozen() && !asThawed;
    // With 5 entries, a frozen copy asks for 5 and a thawed one for 21. A list that is already
    // large enough is kept.
    const int32_t newCapacity = keepFrozen ? other.len : other.len + kGrowthExtra;
    if (newCapacity > capacity) {
        UChar32 *newList = allocateList(newCapacity);
        if (newList == nullptr) {
            setToBogus();
            return;
        }
        // The old list is released only once the new one exists, so a failed allocation still
        // leaves setToBogus() a list to clear.
        releaseList();
        list = newList;
        capacity = newCapacity;
    }
    uprv_memcpy(list, other.list, (size_t)other.len * sizeof(UChar32));
    len = other.len;
    fFlags = 0;
    if (strings != nullptr) {
        strings->removeAllElements();
    }
    addStrings(other);
    if (isBogus()) {
        return;
    }
    releasePattern();
    if (other.pat != nullptr) {
        setPattern(UnicodeString(true, other.pat, other.patLen));
    }
    // The tables come last: the new BMPSet refers to this set's own list, and the string tables to
    // its own strings, so both must be in their final place by now.
    if (keepFrozen && other.bmpSet != nullptr) {
        bmpSet = new BMPSet(*other.bmpSet, list, len);
        if (bmpSet == nullptr || bmpSet->isBogus()) {
            delete bmpSet;
            bmpSet = nullptr;
            setToBogus();
        }
    }
    if (keepFrozen && other.stringSpan != nullptr) {
        stringSpan = new UnicodeSetStringSpan(*other.stringSpan, *strings);
        if (stringSpan == nullptr || stringSpan->isBogus()) {
            delete stringSpan;
            stringSpan = nullptr;
            setToBogus();
        }
    }
}

void UnicodeSet::setToBogus() {
    if (isFrozen()) {
        return;
    }
    // clear() resets the flags of a set that owns its list, so the bogus flag has to be set after
    // it.
    clear();
    fFlags = kIsBogus;
}

UnicodeSet &UnicodeSet::clear() {
    if (isFrozen()) {
        return *this;
    }
    len = 1;
    releasePattern();
    if (strings != nullptr) {
        strings->removeAllElements();
    }
    if (capacity > 0) {
        list[0] = HIGH;
        fFlags = 0;  // a set with its own list is usable again
    }
    return *this;
}

UnicodeSet &UnicodeSet::compact() {
    if (isImmutable()) {
        return *this;
    }
    if (len < capacity) {
        UChar32 *shrunk = (UChar32 *)uprv_realloc(list, (size_t)len * sizeof(UChar32));
        if (shrunk != nullptr) {  // keeping the larger block is harmless
            list = shrunk;
            capacity = len;
        }
    }
    uprv_free(buffer);
    buffer = nullptr;
    bufferCapacity = 0;
    return *this;
}

// Ends with exactly one of stringSpan and bmpSet set, or with a bogus set when a table could not
// be built. The scratch buffer goes, since merge() does not run on a frozen set.
UnicodeSet *UnicodeSet::freeze() {
    if (isImmutable()) {
        return this;
    }
    uprv_free(buffer);
    buffer = nullptr;
    bufferCapacity = 0;
    // Shrinking may move the list, so it has to happen before the tables take its address. Slack
    // of up to 16 entries is left alone.
    if (capacity > len + kGrowthExtra) {
        UChar32 *shrunk = (UChar32 *)uprv_realloc(list, (size_t)len * sizeof(UChar32));
        if (shrunk != nullptr) {
            list = shrunk;
            capacity = len;
        }
    }
    if (getStringCount() > 0) {
        stringSpan = new UnicodeSetStringSpan(*this, *strings, UnicodeSetStringSpan::ALL);
        if (stringSpan == nullptr || stringSpan->isBogus()) {
            // Spans without the string tables would ignore the strings.
            delete stringSpan;
            stringSpan = nullptr;
            setToBogus();
            return this;
        }
        if (!stringSpan->needsStringSpanUTF16() && !stringSpan->needsStringSpanUTF8()) {
            delete stringSpan;  // the strings never change a span: the tables suffice
            stringSpan = nullptr;
        }
    }
    if (stringSpan == nullptr) {
        bmpSet = new BMPSet(list, len);
        if (bmpSet == nullptr || bmpSet->isBogus()) {
            delete bmpSet;
            bmpSet = nullptr;
            setToBogus();
        }
    }
    return this;
}

// Makes room for newLen entries, sentinel included. From 17 entries, a need for 19 gives 35 (19 +
// 16 beats 34), and a later need for 37 gives 70. On failure the set has been emptied and made
// bogus, so a caller must return without touching the list.
UBool UnicodeSet::ensureCapacity(int32_t newLen) {
    if (newLen <= capacity) {
        return true;
    }
    // Geometric growth, so that a set built by many additions is not copied
    // for each; a list never holds more than 0x110000 boundaries and the end.
    int32_t newCapacity = newLen + kGrowthExtra;
    const int32_t doubled = capacity < 0x110002 / 2 ? 2 * capacity : 0x110002;
    if (doubled > newCapacity) {
        newCapacity = doubled;
    }
    UChar32 *grown = (UChar32 *)uprv_realloc(list, (size_t)newCapacity * sizeof(UChar32));
    if (grown == nullptr) {
        setToBogus();
        return false;
    }
    list = grown;
    capacity = newCapacity;
    return true;
}

UBool UnicodeSet::ensureBufferCapacity(int32_t newLen) {
    if (buffer != nullptr && newLen <= bufferCapacity) {
        return true;
    }
    const int32_t newCapacity = newLen + kGrowthExtra;
    // The old scratch contents are not needed, so a fresh block is allocated instead of having
    // realloc copy them.
    UChar32 *grown = allocateList(newCapacity);
    if (grown == nullptr) {
        setToBogus();
        return false;
    }
    uprv_free(buffer);
    buffer = grown;
    bufferCapacity = newCapacity;
    return true;
}

// Each capacity travels with its block. The former list becomes the scratch space of the next
// merge, so repeated merges need no new allocation while the sizes fit.
void UnicodeSet::swapBuffers() {
    UChar32 *temp = list;
    list = buffer;
    buffer = temp;
    const int32_t tempCapacity = capacity;
    capacity = bufferCapacity;
    bufferCapacity = tempCapacity;
}

// Returns the index of the first boundary above c, in 0..len-1; odd means inside. With 0x41, 0x5B,
// 0x61, 0x7B, HIGH, 0x62 gives 3 (inside) and 0x5B gives 2 (outside). The early exits settle code
// points before the first boundary or from the last one on, and leave c between list[0] and
// list[len - 1] as invlistSearch() requires.
int32_t UnicodeSet::findCodePoint(UChar32 c) const {
    if (c < list[0]) {
        return 0;
    }
    if (len <= 2 || c >= list[len - 2]) {
        return len - 1;
    }
    return invlistSearch(list, 0, len - 1, c);
}

namespace {

// The case numbers have to match the values of MergeOp, which merge() passes as an int. Set
// difference has no case of its own: it is an intersection with the second list complemented.
UBool combine(UBool inA, UBool inB, int op) {
    switch (op) {
    case 0:
        return inA || inB;
    case 1:
        return inA && inB;
    default:
        return inA != inB;
    }
}

}  // namespace

/*
 * One pass over both lists. Each list toggles its membership at every
 * boundary; the result gets a boundary wherever the combined membership
 * changes, which keeps it canonical (touching ranges merge, equal boundaries
 * cancel). A complemented list is inside before its first boundary.
 */
void UnicodeSet::merge(const UChar32 *other, int32_t otherLen, MergeOp op, int8_t polarity) {
    // The capacity covers the worst case: all boundaries of both lists without their sentinels,
    // one for an inside start, and the closing HIGH. Writing to the buffer leaves both inputs
    // intact, so other may even be this set's own list.
    if (isImmutable() || !ensureBufferCapacity(len + otherLen)) {
        return;
    }
    const int opIndex = (int)op;
    // Bit 0 of polarity complements this list and bit 1 the other. Removing b from a..c (0x61,
    // 0x64) uses polarity 2, so inB starts true, turns false at 0x62 and true again at 0x63; the
    // result is 0x61, 0x62, 0x63, 0x64, HIGH.
    UBool inA = (polarity & 1) != 0;
    UBool inB = (polarity & 2) != 0;
    int32_t out = 0;
    UBool wasIn = combine(inA, inB, opIndex);
    if (wasIn) {
        buffer[out++] = 0;
    }
    int32_t i = 0;
    int32_t j = 0;
    for (;;) {
        const UChar32 a = list[i];
        const UChar32 b = other[j];
        const UChar32 c = a < b ? a : b;
        // The smaller boundary reaches HIGH only when both lists are at their sentinels, so
        // neither index runs past its end.
        if (c >= HIGH) {
            break;
        }
        if (a == c) {
            inA = !inA;
            ++i;
        }
        if (b == c) {
            inB = !inB;
            ++j;
        }
        const UBool isIn = combine(inA, inB, opIndex);
        if (isIn != wasIn) {
            if (out > 0 && buffer[out - 1] == c) {
                --out;  // a boundary at 0 after an inside start: they cancel
            } else {
                buffer[out++] = c;
            }
            wasIn = isIn;
        }
    }
    buffer[out++] = HIGH;
    len = out;
    swapBuffers();
    releasePattern();
}

// The pinned start must not exceed the pinned end, or the range would not be ascending; callers
// check this. An end of 0x10FFFF makes the second entry HIGH too, which is harmless because
// merge() stops at the first.
void UnicodeSet::mergeRange(UChar32 start, UChar32 end, MergeOp op, int8_t polarity) {
    const UChar32 range[3] = {pinCodePoint(start), pinCodePoint(end) + 1, HIGH};
    merge(range, 3, op, polarity);
}

UnicodeSet &UnicodeSet::set(UChar32 start, UChar32 end) {
    clear();
    // On the set just emptied, toggling a range is the same as adding it; a reversed range leaves
    // the set empty.
    return complement(start, end);
}

UnicodeSet &UnicodeSet::add(UChar32 c) {
    if (isImmutable()) {
        return *this;
    }
    c = pinCodePoint(c);
    // An even index means that c lies in the gap before list[i], so only the range starting there
    // and the one ending at list[i - 1] can touch it.
    const int32_t i = findCodePoint(c);
    if ((i & 1) != 0) {
        return *this;  // already in
    }
    releasePattern();
    if (c == list[i] - 1) {
        // c extends the range that starts at list[i] down by one.
        list[i] = c;
        if (c == 0x10ffff) {
            // Here list[i] was the sentinel and has just become a range start, so a new HIGH must
            // close the list. An empty set turns into 0x10FFFF, HIGH.
            if (!ensureCapacity(len + 1)) {
                return *this;
            }
            list[len++] = HIGH;
        }
        // Adding b to {a, c}, that is to 0x61, 0x62, 0x63, 0x64, HIGH, first lowers entry 2 to
        // 0x62. It then equals entry 1, and dropping both leaves 0x61, 0x64, HIGH.
        if (i > 0 && c == list[i - 1]) {
            // It also touches the previous range: join the two.
            uprv_memmove(list + i - 1, list + i + 1, (size_t)(len - i - 1) * sizeof(UChar32));
            len -= 2;
        }
    } else if (i > 0 && c == list[i - 1]) {
        // No join with the next range can be needed, since the case of c lying directly below
        // list[i] was handled first.
        list[i - 1] = c + 1;  // extends the previous range up by one
    } else {
        if (!ensureCapacity(len + 2)) {
            return *this;
        }
        // The tail that moves up includes the sentinel, so the list stays closed.
        uprv_memmove(list + i + 2, list + i, (size_t)(len - i) * sizeof(UChar32));
        list[i] = c;
        list[i + 1] = c + 1;
        len += 2;
    }
    return *this;
}

// Both ends are pinned to the code point range first; a range still reversed after that adds
// nothing.
UnicodeSet &UnicodeSet::add(UChar32 start, UChar32 end) {
    start = pinCodePoint(start);
    end = pinCodePoint(end);
    if (start < end) {
        if (isImmutable()) {
            return *this;
        }
        // A range after all others (the list's length is odd when its last
        // range ends below 0x10FFFF) is appended, or extends the last range
        // it touches: no merge over the whole list, so ranges added in
        // order cost little.
        if ((len & 1) != 0 && (len == 1 || start >= list[len - 2])) {
            int32_t limitIndex;  // where the range's limit goes
            if (len > 1 && start == list[len - 2]) {
                // The old limit is overwritten and the length cannot grow, so no capacity check is
                // needed. Adding d..f to a..c (0x61, 0x64, HIGH) gives 0x61, 0x67, HIGH.
                limitIndex = len - 2;
            } else {
                if (!ensureCapacity(len + 2)) {
                    return *this;
                }
                // The start replaces the sentinel. Adding x..z to 0x61, 0x64, HIGH stores 0x78 at
                // 2, 0x7B at 3 and a new HIGH at 4.
                list[len - 1] = start;
                limitIndex = len;
            }
            releasePattern();
            if (end < 0x10ffff) {
                list[limitIndex] = end + 1;
                list[limitIndex + 1] = HIGH;
                len = limitIndex + 2;
            } else {
                list[limitIndex] = HIGH;  // a range to the end has no stored limit
                len = limitIndex + 1;
            }
        } else {
            mergeRange(start, end, MergeOp::kUnion, 0);
        }
    } else if (start == end) {
        add(start);
    }
    return *this;
}

// The list and the strings are combined separately; a bogus argument leaves this set unchanged, as
// in the other set operations.
UnicodeSet &UnicodeSet::addAll(const UnicodeSet &other) {
    if (!other.isBogus()) {
        merge(other.list, other.len, MergeOp::kUnion, 0);
        addStrings(other);
    }
    return *this;
}

UnicodeSet &UnicodeSet::retain(UChar32 start, UChar32 end) {
    if (pinCodePoint(start) <= pinCodePoint(end)) {
        mergeRange(start, end, MergeOp::kIntersection, 0);
    } else {
        // A reversed range is empty, and the intersection with nothing is nothing.
        clear();
    }
    return *this;
}

UnicodeSet &UnicodeSet::retainAll(const UnicodeSet &other) {
    if (!other.isBogus()) {
        merge(other.list, other.len, MergeOp::kIntersection, 0);
        retainStrings(other);
    }
    return *this;
}

UnicodeSet &UnicodeSet::remove(UChar32 start, UChar32 end) {
    if (pinCodePoint(start) <= pinCodePoint(end)) {
        // Polarity 2 complements the range, so what remains is whatever lies outside it.
        mergeRange(start, end, MergeOp::kIntersection, 2);
    }
    return *this;
}

UnicodeSet &UnicodeSet::removeAll(const UnicodeSet &other) {
    if (!other.isBogus()) {
        merge(other.list, other.len, MergeOp::kIntersection, 2);
        removeStrings(other);
    }
    return *this;
}

// Membership flips everywhere when a boundary at 0 is removed or inserted: the empty list HIGH
// becomes 0, HIGH and back again. The strings are not touched.
UnicodeSet &UnicodeSet::complement() {
    if (isImmutable()) {
        return *this;
    }
    releasePattern();
    if (list[0] == 0) {
        uprv_memmove(list, list + 1, (size_t)(len - 1) * sizeof(UChar32));
        --len;
    } else {
        if (!ensureCapacity(len + 1)) {
            return *this;
        }
        uprv_memmove(list + 1, list, (size_t)len * sizeof(UChar32));
        list[0] = 0;
        ++len;
    }
    return *this;
}

UnicodeSet &UnicodeSet::complement(UChar32 start, UChar32 end) {
    if (pinCodePoint(start) <= pinCodePoint(end)) {
        mergeRange(start, end, MergeOp::kSymmetricDifference, 0);
    }
    return *this;
}

UnicodeSet &UnicodeSet::complementAll(const UnicodeSet &other) {
    if (!other.isBogus()) {
        merge(other.list, other.len, MergeOp::kSymmetricDifference, 0);
        complementStrings(other);
    }
    return *this;
}

// A frozen set answers from whichever table object freeze() kept, any other set by binary search.
UBool UnicodeSet::contains(UChar32 c) const {
    if (bmpSet != nullptr) {
        return bmpSet->contains(c);
    }
    if (stringSpan != nullptr) {
        return stringSpan->contains(c);
    }
    // The unsigned cast also catches negative values. Without the check, a value above 0x10FFFF
    // would count as inside a set whose last range runs to the end, because findCodePoint()
    // returns the odd len - 1 there.
    if ((uint32_t)c > 0x10ffff) {
        return false;
    }
    return (findCodePoint(c) & 1) != 0;
}

// The limit that ends the range holding start must lie above end. Ranges never touch in the list,
// so a stretch inside the set cannot be spread over two of them.
UBool UnicodeSet::contains(UChar32 start, UChar32 end) const {
    const int32_t i = findCodePoint(start);
    return (i & 1) != 0 && end < list[i];
}

// The even index names the start of the next range, or the sentinel, and end must fall short of
// it.
UBool UnicodeSet::containsNone(UChar32 start, UChar32 end) const {
    const int32_t i = findCodePoint(start);
    return (i & 1) == 0 && end < list[i];
}

UBool UnicodeSet::containsAll(const UnicodeSet &other) const {
    for (int32_t i = 0; i < other.getStringCount(); ++i) {
        if (!contains(other.getString(i))) {
            return false;
        }
    }
    const int32_t n = other.getRangeCount();
    for (int32_t r = 0; r < n; ++r) {
        if (!contains(other.getRangeStart(r), other.getRangeEnd(r))) {
            return false;
        }
    }
    return true;
}

UBool UnicodeSet::containsNone(const UnicodeSet &other) const {
    for (int32_t i = 0; i < other.getStringCount(); ++i) {
        if (contains(other.getString(i))) {
            return false;
        }
    }
    const int32_t n = other.getRangeCount();
    for (int32_t r = 0; r < n; ++r) {
        if (!containsNone(other.getRangeStart(r), other.getRangeEnd(r))) {
            return false;
        }
    }
    return true;
}

int32_t UnicodeSet::size() const {
    int32_t n = 0;
    const int32_t count = getRangeCount();
    for (int32_t r = 0; r < count; ++r) {
        n += getRangeEnd(r) - getRangeStart(r) + 1;
    }
    return n + getStringCount();
}

// Counts through the ranges in ascending order; strings have no index, although size() counts
// them. In {a..c, x}, index 3 passes the three of the first range and gives x, and indexOf() of x
// is 3 again.
UChar32 UnicodeSet::charAt(int32_t index) const {
    if (index < 0) {
        return -1;
    }
    const int32_t count = getRangeCount();
    for (int32_t r = 0; r < count; ++r) {
        const int32_t rangeSize = getRangeEnd(r) - getRangeStart(r) + 1;
        if (index < rangeSize) {
            return getRangeStart(r) + index;
        }
        index -= rangeSize;
    }
    return -1;
}

int32_t UnicodeSet::indexOf(UChar32 c) const {
    if ((uint32_t)c > 0x10ffff) {
        return -1;
    }
    int32_t before = 0;
    const int32_t count = getRangeCount();
    for (int32_t r = 0; r < count; ++r) {
        const UChar32 start = getRangeStart(r);
        // The ranges ascend, so once one starts above c no later one can hold it.
        if (c < start) {
            return -1;
        }
        if (c <= getRangeEnd(r)) {
            return before + (c - start);
        }
        before += getRangeEnd(r) - start + 1;
    }
    return -1;
}

UBool UnicodeSet::operator==(const UnicodeSet &other) const {
    // Equal sets have identical lists, because touching ranges are merged, so comparing the memory
    // is enough.
    if (len != other.len || uprv_memcmp(list, other.list, (size_t)len * sizeof(UChar32)) != 0) {
        return false;
    }
    return stringsEqual(other);
}

// Only the list is hashed, with wrapping unsigned arithmetic. Sets that differ just in their
// strings share a hash, which still agrees with operator==.
int32_t UnicodeSet::hashCode() const {
    uint32_t hash = (uint32_t)len;
    for (int32_t i = 0; i < len; ++i) {
        hash = hash * 1000003u + (uint32_t)list[i];
    }
    return (int32_t)hash;
}

void UnicodeSet::releasePattern() {
    uprv_free(pat);
    pat = nullptr;
    patLen = 0;
}

void UnicodeSet::setPattern(const UnicodeString &text) {
    // The old cache is freed before text is read, so text must not alias this set's own pat.
    releasePattern();
    const int32_t length = text.length();
    pat = (UChar *)uprv_malloc((size_t)(length + 1) * sizeof(UChar));
    if (pat == nullptr) {
        return;  // without a cache the pattern is generated from the contents
    }
    text.extract(0, length, pat);
    pat[length] = 0;
    patLen = length;
}

// Writes a header and then the boundaries without the sentinel; strings are left out. When dest is
// too small, the result is the needed length together with an overflow error, so a call with
// capacity 0 measures.
int32_t UnicodeSet::serialize(uint16_t *dest, int32_t destCapacity, UErrorCode &ec) const {
    if (U_FAILURE(ec)) {
        return 0;
    }
    if (destCapacity < 0 || (destCapacity > 0 && dest == nullptr)) {
        ec = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    const int32_t n = len - 1;  // boundaries without the sentinel
    if (n == 0) {
        if (destCapacity > 0) {
            dest[0] = 0;
        } else {
            ec = U_BUFFER_OVERFLOW_ERROR;
        }
        return 1;
    }
    int32_t bmpLength;
    int32_t length;
    if (list[n - 1] <= 0xffff) {
        bmpLength = length = n;
    } else if (list[0] >= 0x10000) {
        bmpLength = 0;
        length = 2 * n;
    } else {
        // Counts the boundaries that fit one unit; each later one takes two. A limit can need two
        // although its range is in the BMP: U+FFFF alone is stored as 0xFFFF and 0x10000, three
        // units.
        bmpLength = 0;
        while (bmpLength < n && list[bmpLength] <= 0xffff) {
            ++bmpLength;
        }
        length = bmpLength + 2 * (n - bmpLength);
    }
    // Bit 15 of the first unit is the flag for a second header unit, which leaves 15 bits for the
    // length.
    if (length > 0x7fff) {
        ec = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    const int32_t total = length + (length > bmpLength ? 2 : 1);
    if (total > destCapacity) {
        ec = U_BUFFER_OVERFLOW_ERROR;
        return total;
    }
    int32_t k = 0;
    // For a..c and U+10000 the boundaries are 0x61, 0x64, 0x10000, 0x10001, so length is 6 and
    // bmpLength 2. The output is 0x8006, 2, 0x61, 0x64, 1, 0, 1, 1, with the high half of each
    // large boundary first.
    if (length > bmpLength) {
        dest[k++] = (uint16_t)(length | 0x8000);
        dest[k++] = (uint16_t)bmpLength;
    } else {
        dest[k++] = (uint16_t)length;
    }
    for (int32_t i = 0; i < bmpLength; ++i) {
        dest[k++] = (uint16_t)list[i];
    }
    for (int32_t i = bmpLength; i < n; ++i) {
        dest[k++] = (uint16_t)(list[i] >> 16);
        dest[k++] = (uint16_t)list[i];
    }
    return total;
}

U_NAMESPACE_END
