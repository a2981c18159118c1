// UnicodeSet string members: a sorted vector of owned UnicodeStrings, and the
// operations that treat a string as a sequence of code points.
#include "containers/uhash.h"
#include "containers/uvector.h"
#include "vok/uniset.h"
#include "vok/utf16.h"

// Keeps the strings of a set in a vector that is sorted by UnicodeString::compare and free of
// duplicates. Methods that treat a string as one member first ask getSingleCP, and pass a string
// of just one code point on to the code point methods; otherwise findString gives the place.
// Changes are refused on an immutable set, and the cached pattern is released before the vector
// changes. The vector is created on first use, so null means no strings, and running out of memory
// makes the set bogus.
U_NAMESPACE_BEGIN

namespace {

UBool U_CALLCONV stringsAreEqual(const UHashTok a, const UHashTok b) {
    return *(const UnicodeString *)a.pointer == *(const UnicodeString *)b.pointer;
}

}  // namespace

// Returns the code point when s consists of exactly one, else -1. Two units count only as a
// surrogate pair: for ab, char32At(0) gives a, which is not above 0xffff, so the result is -1. The
// empty string gives -1 too and is therefore handled as a string.
UChar32 UnicodeSet::getSingleCP(const UnicodeString &s) {
    const int32_t length = s.length();
    if (length == 1) {
        return s.charAt(0);
    }
    if (length == 2) {
        const UChar32 c = s.char32At(0);
        if (c > 0xffff) {
            return c;
        }
    }
    return -1;
}

int32_t UnicodeSet::getStringCount() const { return strings != nullptr ? strings->size() : 0; }

// The index must be below getStringCount(), which also rules out a null vector.
const UnicodeString &UnicodeSet::getString(int32_t index) const {
    return *(const UnicodeString *)strings->elementAt(index);
}

// Binary search that returns the index of s, or the index where it must be inserted to keep the
// order. With ab and cd stored and bc sought, mid 1 lowers hi to 1, mid 0 raises lo to 1, and 1
// comes back with found false.
int32_t UnicodeSet::findString(const UnicodeString &s, UBool &found) const {
    int32_t lo = 0;
    int32_t hi = getStringCount();
    while (lo < hi) {
        const int32_t mid = (lo + hi) >> 1;
        const int8_t order = getString(mid).compare(s);
        if (order == 0) {
            found = true;
            return mid;
        }
        if (order < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    found = false;
    return lo;
}

UBool UnicodeSet::allocateStrings() {
    if (strings != nullptr) {
        return true;
    }
    UErrorCode ec = U_ZERO_ERROR;
    // The deleter makes the vector the owner of its strings, so removing an element also frees it.
    strings = new UVector(uhash_deleteUObject, stringsAreEqual, 1, ec);
    if (strings == nullptr || U_FAILURE(ec)) {
        delete strings;
        strings = nullptr;
        setToBogus();
        return false;
    }
    return true;
}

UBool UnicodeSet::contains(const UnicodeString &s) const {
    const UChar32 c = getSingleCP(s);
    if (c >= 0) {
        return contains(c);
    }
    UBool found;
    findString(s, found);
    return found;
}

UnicodeSet &UnicodeSet::add(const UnicodeString &s) {
    if (isImmutable()) {
        return *this;
    }
    const UChar32 c = getSingleCP(s);
    if (c >= 0) {
        return add(c);
    }
    UBool found;
    // Searching before allocateStrings() works because a null vector counts as 0 strings: the
    // index is 0, which fits the new empty vector.
    const int32_t index = findString(s, found);
    if (found || !allocateStrings()) {
        return *this;
    }
    UnicodeString *copy = new UnicodeString(s);
    if (copy == nullptr || copy->isBogus()) {
        delete copy;
        setToBogus();
        return *this;
    }
    releasePattern();
    UErrorCode ec = U_ZERO_ERROR;
    strings->insertElementAt(copy, index, ec);
    if (U_FAILURE(ec)) {
        delete copy;
        setToBogus();
    }
    return *this;
}

UnicodeSet &UnicodeSet::remove(const UnicodeString &s) {
    if (isImmutable()) {
        return *this;
    }
    const UChar32 c = getSingleCP(s);
    if (c >= 0) {
        return remove(c, c);
    }
    UBool found;
    const int32_t index = findString(s, found);
    if (found) {
        releasePattern();
        strings->removeElementAt(index);
    }
    return *this;
}

UnicodeSet &UnicodeSet::complement(const UnicodeString &s) {
    if (isImmutable()) {
        return *this;
    }
    const UChar32 c = getSingleCP(s);
    if (c >= 0) {
        return complement(c, c);
    }
    return contains(s) ? remove(s) : add(s);
}

UnicodeSet &UnicodeSet::removeAllStrings() {
    if (!isImmutable() && getStringCount() > 0) {
        releasePattern();
        strings->removeAllElements();
    }
    return *this;
}

void UnicodeSet::addStrings(const UnicodeSet &other) {
    // Ends early once add() has made this set bogus.
    for (int32_t i = 0; i < other.getStringCount() && !isBogus(); ++i) {
        add(other.getString(i));
    }
}

void UnicodeSet::retainStrings(const UnicodeSet &other) {
    if (isImmutable()) {
        return;
    }
    // Counting down keeps the indexes still to be visited valid, since a removal moves only the
    // strings after it.
    for (int32_t i = getStringCount() - 1; i >= 0; --i) {
        UBool found;
        other.findString(getString(i), found);
        if (!found) {
            releasePattern();
            strings->removeElementAt(i);
        }
    }
}

void UnicodeSet::removeStrings(const UnicodeSet &other) {
    for (int32_t i = 0; i < other.getStringCount(); ++i) {
        remove(other.getString(i));
    }
}

void UnicodeSet::complementStrings(const UnicodeSet &other) {
    for (int32_t i = 0; i < other.getStringCount() && !isBogus(); ++i) {
        complement(other.getString(i));
    }
}

UBool UnicodeSet::stringsEqual(const UnicodeSet &other) const {
    const int32_t n = getStringCount();
    if (n != other.getStringCount()) {
        return false;
    }
    // Both vectors are sorted and without duplicates, so equal sets have equal strings at equal
    // indexes and no search is needed.
    for (int32_t i = 0; i < n; ++i) {
        if (getString(i) != other.getString(i)) {
            return false;
        }
    }
    return true;
}

/* Each code point of s, as a set without strings. */
static UnicodeSet codePointsOf(const UnicodeString &s) {
    UnicodeSet set;
    for (int32_t i = 0; i < s.length();) {
        const UChar32 c = s.char32At(i);
        set.add(c);
        // Steps over both units of a surrogate pair, so that its trail unit is not added as a code
        // point of its own.
        i += U16_LENGTH(c);
    }
    return set;
}

UnicodeSet &UnicodeSet::addAll(const UnicodeString &s) { return addAll(codePointsOf(s)); }
UnicodeSet &UnicodeSet::retainAll(const UnicodeString &s) { return retainAll(codePointsOf(s)); }
UnicodeSet &UnicodeSet::removeAll(const UnicodeString &s) { return removeAll(codePointsOf(s)); }
UnicodeSet &UnicodeSet::complementAll(const UnicodeString &s) {
    return complementAll(codePointsOf(s));
}

UBool UnicodeSet::containsAll(const UnicodeString &s) const {
    // The span honours strings as well: a set that holds only the string ab contains all of abab.
    // An empty s gives 0 == 0, hence true, here and in containsNone.
    return span(s.getBuffer(), s.length(), USET_SPAN_CONTAINED) == s.length();
}

UBool UnicodeSet::containsNone(const UnicodeString &s) const {
    return span(s.getBuffer(), s.length(), USET_SPAN_NOT_CONTAINED) == s.length();
}

// Adds s as one member, whereas createFromAll adds its code points: for ab, one string as against
// a and b. The caller owns the result, which is null when the set could not be allocated.
UnicodeSet *UnicodeSet::createFrom(const UnicodeString &s) {
    UnicodeSet *set = new UnicodeSet();
    if (set != nullptr) {
        set->add(s);
    }
    return set;
}

UnicodeSet *UnicodeSet::createFromAll(const UnicodeString &s) {
    UnicodeSet *set = new UnicodeSet();
    if (set != nullptr) {
        set->addAll(s);
    }
    return set;
}

U_NAMESPACE_END
