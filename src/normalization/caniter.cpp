// CanonicalIterator: splits the NFD form of a string into canonical segments,
// finds every string equivalent to each segment, and enumerates their
// combinations like an odometer.
#include "vok/caniter.h"

#include "containers/uhash.h"
#include "foundation/cmemory.h"
#include "normalization/norm2allmodes.h"
#include "normalization/normprops.h"

U_NAMESPACE_BEGIN

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(CanonicalIterator)

namespace {

// Equivalents grow factorially with the number of reorderable marks; the work
// per source (strings generated) is capped so that hostile input fails fast.
constexpr int64_t kMaxWork = 200000;

// Key deleter for the string tables. Removing an entry or closing its table runs it, so code that
// holds a pointer from a table must copy the string to keep it longer.
void U_CALLCONV deleteString(void *s) { delete static_cast<UnicodeString *>(s); }

// A table of strings: each key is an owned UnicodeString, and the value is the key.
UHashMap *openStringTable(UErrorCode &status) {
    UHashMap *table = uhash_open(uhash_hashUnicodeString, uhash_compareUnicodeString, nullptr, &status);
    if (U_FAILURE(status)) {
        uhash_close(table);
        return nullptr;
    }
    // The value is the same pointer as the key, so only a key deleter is set; a value deleter as
    // well would free each string twice.
    uhash_setKeyDeleter(table, deleteString);
    return table;
}

// Closes the table, and the strings it owns with it, on every way out of a scope. After a failed
// open the pointer is null, so status must be tested before the table is used.
struct StringTable {
    explicit StringTable(UErrorCode &status) : table(openStringTable(status)) {}
    ~StringTable() { uhash_close(table); }
    UHashMap *table;
};

// Strings are built from well-formed text, so a bogus one means an
// allocation failed on the way.
void addString(UHashMap *table, const UnicodeString &s, UErrorCode &status) {
    if (U_FAILURE(status)) return;
    if (s.isBogus()) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    // The lookup goes by content and comes before the copy, so a repeated string costs no
    // allocation and the pointer already stored stays valid.
    if (uhash_get(table, &s) != nullptr) return;
    UnicodeString *copy = new UnicodeString(s);
    if (copy == nullptr || copy->isBogus()) {
        delete copy;
        status = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    uhash_put(table, copy, copy, &status);
}

// pos must start at -1, and null marks the end. The string still belongs to the table.
const UnicodeString *nextString(const UHashMap *table, int32_t &pos) {
    const UHashSlot *slot = uhash_nextElement(table, &pos);
    return slot != nullptr ? static_cast<const UnicodeString *>(slot->key.pointer) : nullptr;
}

// Builds the orderings by putting each movable code point in front of every ordering of the rest.
// The whole recursion shares workLeft, so the cap holds for the total: two movable code points x
// and y cost 5 units, one for the outer call, two for the inner calls and two for the strings xy
// and yx.
void permuteWithBudget(const UnicodeString &source, UBool skipZeros, UHashMap *result,
                       int64_t &workLeft, UErrorCode &status) {
    if (U_FAILURE(status)) return;
    if (--workLeft < 0) {
        status = U_UNSUPPORTED_ERROR;
        return;
    }
    // Ends the recursion for the empty string and for a single code point, which may be a
    // surrogate pair. Two BMP characters also have length 2 but count as two code points and go
    // on.
    if (source.length() <= 2 && source.countChar32() <= 1) {
        addString(result, source, status);
        return;
    }
    StringTable subpermute(status);
    if (U_FAILURE(status)) return;
    UChar32 cp;
    // With skipZeros, "ab" yields only itself, but a letter followed by one mark yields both
    // orders, as the mark may move in front of the letter. A caller that wants equivalents has to
    // filter the results.
    for (int32_t i = 0; i < source.length() && U_SUCCESS(status); i += U16_LENGTH(cp)) {
        cp = source.char32At(i);
        // Code points of class 0 (after the first) never move.
        if (skipZeros && i != 0 && u_getCombiningClass(cp) == 0) continue;
        // One table serves every choice of first code point, so strings left from the previous
        // choice would be joined to the wrong one.
        uhash_removeAll(subpermute.table);
        UnicodeString rest(source);
        rest.remove(i, U16_LENGTH(cp));
        permuteWithBudget(rest, skipZeros, subpermute.table, workLeft, status);
        int32_t pos = -1;
        for (const UnicodeString *p; U_SUCCESS(status) && (p = nextString(subpermute.table, pos)) != nullptr;) {
            UnicodeString prefixed(cp);
            prefixed.append(*p);
            addString(result, prefixed, status);
            if (--workLeft < 0) status = U_UNSUPPORTED_ERROR;
        }
    }
}

}  // namespace

// The canonical iteration data must exist before setSource() runs, since getCanonStartSet() finds
// nothing without it.
CanonicalIterator::CanonicalIterator(const UnicodeString &sourceStr, UErrorCode &status) {
    nfd = Normalizer2Factory::getNFDInstance(status);
    nfcImpl = Normalizer2Factory::getNFCImpl(status);
    if (U_SUCCESS(status) && nfcImpl->ensureCanonIterData(status)) setSource(sourceStr, status);
}

CanonicalIterator::~CanonicalIterator() { cleanPieces(); }

// Leaves null pointers and zero lengths behind, so it can run again from the destructor or the
// next setSource(). Entries not filled yet are null, which delete[] accepts.
void CanonicalIterator::cleanPieces() {
    if (pieces != nullptr) {
        for (int32_t i = 0; i < pieces_length; ++i) delete[] pieces[i];
        uprv_free(pieces);
    }
    uprv_free(pieces_lengths);
    uprv_free(current);
    pieces = nullptr;
    pieces_lengths = current = nullptr;
    pieces_length = current_length = 0;
}

UnicodeString CanonicalIterator::getSource() { return source; }

void CanonicalIterator::reset() {
    done = false;
    for (int32_t i = 0; i < current_length; ++i) current[i] = 0;
}

// Returns the combination the counters stand on and then advances them, so done is set while the
// last string is handed out and the following call returns a bogus string. Bogus is used because
// the empty string is a real result for an empty source.
UnicodeString CanonicalIterator::next() {
    if (done) {
        buffer.setToBogus();
        return buffer;
    }
    buffer.remove();
    for (int32_t i = 0; i < pieces_length; ++i) buffer.append(pieces[i][current[i]]);
    // Adds one to the last counter and carries to the left. With 2 and 3 equivalents the counters
    // run 0,0 0,1 0,2 1,0 1,1 1,2; the next step wraps both to 0 and i reaches -1, which ends the
    // enumeration after 6 strings.
    for (int32_t i = current_length - 1;; --i) {
        if (i < 0) {
            done = true;
            break;
        }
        if (++current[i] < pieces_lengths[i]) break;
        current[i] = 0;
    }
    return buffer;
}

// Charges the budget that setSource() fills once per source, so all its segments draw on the same
// amount. An earlier failure is kept and nothing is charged.
UBool CanonicalIterator::spend(int32_t work, UErrorCode &status) {
    if (U_FAILURE(status)) return false;
    workLeft -= work;
    if (workLeft < 0) status = U_UNSUPPORTED_ERROR;
    return U_SUCCESS(status);
}

void CanonicalIterator::setSource(const UnicodeString &newSource, UErrorCode &status) {
    if (U_FAILURE(status)) return;
    if (nfd == nullptr || nfcImpl == nullptr) {
        status = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    nfd->normalize(newSource, source, status);
    if (U_FAILURE(status)) return;
    done = false;
    cleanPieces();
    workLeft = kMaxWork;
    // Split the source before every canonical segment starter after the first code point.
    int32_t segmentCount = 0;
    // There is at most one start per code unit; the extra slot gives an empty source room for the
    // entry 0 written below.
    int32_t *segmentStarts = (int32_t *)uprv_malloc(sizeof(int32_t) * (size_t)(source.length() + 1));
    if (segmentStarts == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    segmentStarts[segmentCount++] = 0;
    if (!source.isEmpty()) {
        UChar32 cp;
        // The first code point opens a segment whatever its kind, so the scan begins after it. For
        // a, U+0301, b the starts are 0 and 2.
        for (int32_t i = U16_LENGTH(source.char32At(0)); i < source.length(); i += U16_LENGTH(cp)) {
            cp = source.char32At(i);
            if (nfcImpl->isCanonSegmentStarter(cp)) segmentStarts[segmentCount++] = i;
        }
    }
    pieces = (UnicodeString **)uprv_malloc(sizeof(UnicodeString *) * (size_t)segmentCount);
    pieces_lengths = (int32_t *)uprv_malloc(sizeof(int32_t) * (size_t)segmentCount);
    current = (int32_t *)uprv_malloc(sizeof(int32_t) * (size_t)segmentCount);
    if (pieces == nullptr || pieces_lengths == nullptr || current == nullptr) {
        uprv_free(segmentStarts);
        cleanPieces();
        status = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    // The lengths and null entries are in place before any piece is computed, so cleanPieces() can
    // free a half-filled array when a later segment fails.
    pieces_length = current_length = segmentCount;
    for (int32_t i = 0; i < segmentCount; ++i) {
        pieces[i] = nullptr;
        pieces_lengths[i] = 0;
        current[i] = 0;
    }
    for (int32_t i = 0; i < segmentCount && U_SUCCESS(status); ++i) {
        int32_t limit = i + 1 < segmentCount ? segmentStarts[i + 1] : source.length();
        if (source.isEmpty()) {
            pieces[i] = new UnicodeString[1];  // the empty string is its only equivalent
            pieces_lengths[i] = 1;
            if (pieces[i] == nullptr) status = U_MEMORY_ALLOCATION_ERROR;
        } else {
            pieces[i] = getEquivalents(source.tempSubString(segmentStarts[i], limit - segmentStarts[i]),
                                       pieces_lengths[i], status);
        }
    }
    uprv_free(segmentStarts);
    // No partial result is kept: with done set, next() returns a bogus string.
    if (U_FAILURE(status)) {
        cleanPieces();
        done = true;
    }
}

void CanonicalIterator::permute(UnicodeString &source, UBool skipZeros, UHashMap *result,
                                UErrorCode &status) {
    if (U_FAILURE(status)) return;
    if (result == nullptr) {
        status = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    // Each call gets a full budget of its own, apart from the one that the segments of a source
    // share.
    int64_t workLeft = kMaxWork;
    permuteWithBudget(source, skipZeros, result, workLeft, status);
}

// First getEquivalents2() collects strings with composed characters, then their marks are permuted
// and the results filtered by NFD. The caller owns the returned array and frees it with delete[];
// on failure the result is null and resultLength is 0.
UnicodeString *CanonicalIterator::getEquivalents(const UnicodeString &segment, int32_t &resultLength,
                                                 UErrorCode &status) {
    resultLength = 0;
    UChar segmentUnits[256];
    int32_t segLen = segment.extract(segmentUnits, 256, status);
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING) {
        if (U_SUCCESS(status)) status = U_ZERO_ERROR;
        // A segment may have at most 255 units. One of exactly 256 fills the buffer with only a
        // warning, which is cleared above and turned into an error here.
        if (segLen >= 256) {
            status = U_BUFFER_OVERFLOW_ERROR;
            return nullptr;
        }
    }
    StringTable result(status), permutations(status), basic(status);
    if (U_FAILURE(status)) return nullptr;
    getEquivalents2(basic.table, segmentUnits, segLen, 0, status);
    // Keep the permutations of each basic string whose NFD is the segment.
    int32_t pos = -1;
    for (const UnicodeString *item; U_SUCCESS(status) && (item = nextString(basic.table, pos)) != nullptr;) {
        uhash_removeAll(permutations.table);
        UnicodeString itemCopy(*item);
        permuteWithBudget(itemCopy, true, permutations.table, workLeft, status);
        int32_t pos2 = -1;
        for (const UnicodeString *possible;
             U_SUCCESS(status) && (possible = nextString(permutations.table, pos2)) != nullptr;) {
            UnicodeString attempt;
            nfd->normalize(*possible, attempt, status);
            // Swapping marks of different classes normalizes back to the segment and is kept, as
            // with U+0323 and U+0301 after a. Swapping U+0300 and U+0301, which share a class,
            // changes the NFD and is dropped.
            if (attempt == segment) addString(result.table, *possible, status);
            spend(1, status);
        }
    }
    if (U_FAILURE(status)) return nullptr;
    // An empty result is an error because next() reads an entry of every piece.
    int32_t count = uhash_count(result.table);
    if (count == 0) {
        status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    UnicodeString *finalResult = new UnicodeString[count];
    if (finalResult == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    pos = -1;
    for (const UnicodeString *s; (s = nextString(result.table, pos)) != nullptr;) {
        if ((finalResult[resultLength++] = *s).isBogus()) {
            delete[] finalResult;
            resultLength = 0;
            status = U_MEMORY_ALLOCATION_ERROR;
            return nullptr;
        }
    }
    return finalResult;
}

// Adds the segment and every string made by replacing, at some position, a run
// of its code points by a character whose decomposition they spell.
void CanonicalIterator::getEquivalents2(UHashMap *fillinResult, const UChar *segment,
                                        int32_t segLen, int32_t depth, UErrorCode &status) {
    // Calls extract(), which calls back here for the text left over. That text is shorter by at
    // least one code point each time, so the recursion ends. For a U+0302 U+0301 the results
    // include U+00E2 U+0301 and U+1EA5.
    if (!spend(1, status)) return;
    addString(fillinResult, UnicodeString(segment, segLen), status);
    UnicodeSet starts;
    UChar32 cp;
    for (int32_t i = 0; i < segLen && U_SUCCESS(status); i += U16_LENGTH(cp)) {
        U16_GET(segment, 0, i, segLen, cp);
        if (!nfcImpl->getCanonStartSet(cp, starts)) continue;
        if (starts.isBogus()) {
            status = U_MEMORY_ALLOCATION_ERROR;
            return;
        }
        for (int32_t r = 0; r < starts.getRangeCount() && U_SUCCESS(status); ++r) {
            for (UChar32 cp2 = starts.getRangeStart(r); cp2 <= starts.getRangeEnd(r) && U_SUCCESS(status); ++cp2) {
                StringTable remainder(status);
                if (U_FAILURE(status)) return;
                // False covers both a character that doesn't fit and a failure; the loop
                // conditions tell them apart by status.
                if (!extract(remainder.table, cp2, segment, segLen, i, depth, status)) continue;
                UnicodeString prefix(segment, i);
                prefix.append(cp2);
                int32_t pos = -1;
                for (const UnicodeString *item; U_SUCCESS(status) && (item = nextString(remainder.table, pos)) != nullptr;) {
                    UnicodeString toAdd(prefix);
                    toAdd.append(*item);
                    addString(fillinResult, toAdd, status);
                    spend(1, status);
                }
            }
        }
    }
}

// Whether comp's decomposition can be taken out of the segment from segmentPos
// on; fills in the equivalents of what is left over.
UBool CanonicalIterator::extract(UHashMap *fillinResult, UChar32 comp, const UChar *segment,
                                 int32_t segLen, int32_t segmentPos, int32_t depth,
                                 UErrorCode &status) {
    // temp holds comp followed by the code points left over, and inputLen marks the border between
    // the two.
    UnicodeString temp(comp);
    int32_t inputLen = temp.length();
    UnicodeString decompString;
    nfd->normalize(temp, decompString, status);
    if (U_FAILURE(status) || decompString.isEmpty()) return false;
    const UChar *decomp = decompString.getBuffer();
    int32_t decompLen = decompString.length();
    UBool ok = false;
    UChar32 cp, decompCp;
    int32_t decompPos = 0;
    // decompCp is always read one step ahead, so decompPos equals decompLen exactly when the last
    // code point of the decomposition is being matched.
    U16_NEXT(decomp, decompPos, decompLen, decompCp);
    int32_t i = segmentPos;
    while (i < segLen) {
        U16_NEXT(segment, i, segLen, cp);
        if (cp == decompCp) {
            if (decompPos == decompLen) {
                temp.append(segment + i, segLen - i);
                ok = true;
                break;
            }
            U16_NEXT(decomp, decompPos, decompLen, decompCp);
        } else {
            temp.append(cp);  // set aside
        }
    }
    if (!ok) return false;
    if (temp.isBogus()) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return false;
    }
    // The decomposition used up all the text, so the empty string is the one possible remainder
    // and no trial is needed.
    if (inputLen == temp.length()) {
        addString(fillinResult, UnicodeString(), status);  // nothing left over
        return U_SUCCESS(status);
    }
    // What was set aside must keep the text canonically equivalent.
    UnicodeString trial;
    nfd->normalize(temp, trial, status);
    // Taking U+00E1 out of a U+0302 U+0301 sets U+0302 aside, but U+00E1 U+0302 normalizes to a
    // U+0301 U+0302, so it is refused. The comparison uses a read-only alias of the segment and
    // copies nothing.
    if (U_FAILURE(status) || trial.compare(UnicodeString(false, segment + segmentPos, segLen - segmentPos)) != 0)
        return false;
    getEquivalents2(fillinResult, temp.getBuffer() + inputLen, temp.length() - inputLen, depth + 1, status);
    return U_SUCCESS(status);
}

U_NAMESPACE_END
