// Normalizer2Impl: one set of normalization data (a "Nrm2" item) and the
// decomposition, composition and FCD algorithms shared by all modes.
#ifndef VOK_NORMALIZATION_NORMALIZER2IMPL_H
#define VOK_NORMALIZATION_NORMALIZER2IMPL_H

#include <string.h>

#include "normalization/norm2_format.h"
#include "tries/utrie2.h"
#include "vok/uobject.h"
#include "vok/unistr.h"
#include "vok/utf16.h"

#ifndef VOK_NORM_ADDER_DEFINED
#define VOK_NORM_ADDER_DEFINED
/* Receives the start of each range of code points with the same data. */
typedef void U_CALLCONV UNormAddFn(void *context, UChar32 start);
#endif

U_NAMESPACE_BEGIN

class ReorderingBuffer;
class UnicodeSet;
struct CanonIterData;
struct Norm2SkipTable;

class U_COMMON_API Normalizer2Impl : public UMemory {
public:
    Normalizer2Impl() {}
    ~Normalizer2Impl();
    Normalizer2Impl(const Normalizer2Impl &) = delete;
    Normalizer2Impl &operator=(const Normalizer2Impl &) = delete;

    /*
     * Reads an item's payload (the bytes after its data header). Every offset,
     * threshold and record is validated; corrupt data is U_INVALID_FORMAT_ERROR.
     * The memory must outlive the impl.
     */
    void init(const void *payload, int32_t length, UErrorCode &errorCode);
    void setDataVersion(const uint8_t version[4]);
    const uint8_t *getDataVersion() const { return dataVersion; }

    uint16_t getNorm16(UChar32 c) const { return UTRIE2_GET16(normTrie, c); }
    // The same for a code point from the string loops (an unpaired lead surrogate
    // reads its code unit value, which the data keeps inert).
    uint16_t getNorm16InLoop(UChar32 c) const {
        return c <= 0xffff ? UTRIE2_GET16_FROM_U16_SINGLE_LEAD(normTrie, c)
                           : UTRIE2_GET16_FROM_SUPP(normTrie, c);
    }
    uint8_t getCC(uint16_t norm16) const;
    static uint8_t getCCFromYesOrMaybe(uint16_t norm16) {
        return norm16 >= NORM2_MIN_NORMAL_MAYBE_YES ? (uint8_t)norm16 : 0;
    }
    uint16_t getFCD16(UChar32 c) const;
    // The FCD values as a frozen 16-bit trie, built on first use; a lead surrogate
    // code unit holds the union of its supplementary code points' values.
    const UTrie2 *getFCDTrie(UErrorCode &errorCode) const;
    UChar32 getMinDecompNoCP() const { return minDecompNoCP; }
    UChar32 getMinCompNoMaybeCP() const { return minCompNoMaybeCP; }

    // Threshold predicates of norm16 values.
    UBool isInert(uint16_t norm16) const { return norm16 == 0; }
    UBool isJamoL(uint16_t norm16) const { return norm16 == NORM2_JAMO_L; }
    static UBool isJamoVT(uint16_t norm16) { return norm16 == NORM2_JAMO_VT; }
    UBool isHangul(uint16_t norm16) const { return norm16 == minYesNo; }
    UBool isCompYesAndZeroCC(uint16_t norm16) const { return norm16 < minNoNo; }
    UBool isMaybeOrNonZeroCC(uint16_t norm16) const { return norm16 >= minMaybeYes; }
    UBool isMaybe(uint16_t norm16) const { return minMaybeYes <= norm16 && norm16 <= NORM2_JAMO_VT; }
    UBool isDecompYes(uint16_t norm16) const { return norm16 < minYesNo || minMaybeYes <= norm16; }
    UBool isMostlyDecompYesAndZeroCC(uint16_t norm16) const {
        return norm16 < minYesNo || norm16 == NORM2_MIN_NORMAL_MAYBE_YES || norm16 == NORM2_JAMO_VT;
    }
    UBool isDecompYesAndZeroCC(uint16_t norm16) const {
        return norm16 < minYesNo || norm16 == NORM2_JAMO_VT ||
               (minMaybeYes <= norm16 && norm16 <= NORM2_MIN_NORMAL_MAYBE_YES);
    }
    UBool isDecompNoAlgorithmic(uint16_t norm16) const { return norm16 >= limitNoNo; }
    UBool isYesNo(uint16_t norm16) const { return minYesNo < norm16 && norm16 < minNoNo; }
    UBool hasMapping(uint16_t norm16) const { return minYesNo < norm16 && norm16 < limitNoNo; }
    uint16_t getMinYesNo() const { return minYesNo; }
    uint16_t getMinNoNo() const { return minNoNo; }
    uint16_t getMinMaybeYes() const { return minMaybeYes; }

    UChar32 mapAlgorithmic(UChar32 c, uint16_t norm16) const {
        return c + norm16 - (minMaybeYes - NORM2_MAX_DELTA - 1);
    }
    const uint16_t *getMapping(uint16_t norm16) const { return extraData + norm16; }
    // Composition list of a yes character (norm16 < minYesNo or maybe-yes with a list).
    const uint16_t *getCompositionsListForYes(uint16_t norm16) const;
    const uint16_t *getCompositionsList(uint16_t norm16) const;

    // Decomposition.
    const UChar *decompose(const UChar *src, const UChar *limit, ReorderingBuffer *buffer,
                           UErrorCode &errorCode) const;
    void decomposeAndAppend(const UChar *src, const UChar *limit, UBool doDecompose,
                            ReorderingBuffer &buffer, UErrorCode &errorCode) const;
    UBool decomposeShort(const UChar *src, const UChar *limit, ReorderingBuffer &buffer,
                         UErrorCode &errorCode) const;
    UBool decompose(UChar32 c, uint16_t norm16, ReorderingBuffer &buffer,
                    UErrorCode &errorCode) const;
    const UChar *getDecomposition(UChar32 c, UChar buffer[4], int32_t &length) const;
    UBool hasDecompBoundary(UChar32 c, UBool before) const;

    // Composition.
    UBool compose(const UChar *src, const UChar *limit, UBool onlyContiguous, UBool doCompose,
                  ReorderingBuffer &buffer, UErrorCode &errorCode) const;
    const UChar *composeQuickCheck(const UChar *src, const UChar *limit, UBool onlyContiguous,
                                   int *pQCResult) const;
    void composeAndAppend(const UChar *src, const UChar *limit, UBool doCompose,
                          UBool onlyContiguous, ReorderingBuffer &buffer,
                          UErrorCode &errorCode) const;
    // The composite of a and b, or -1.
    UChar32 composePair(UChar32 a, UChar32 b) const;
    UBool hasCompBoundaryBefore(UChar32 c, uint16_t norm16) const;
    UBool hasCompBoundaryAfter(UChar32 c, UBool onlyContiguous, UBool testInert) const;
    const UChar *findPreviousCompBoundary(const UChar *start, const UChar *p) const;
    const UChar *findNextCompBoundary(const UChar *p, const UChar *limit) const;

    // FCD.
    const UChar *makeFCD(const UChar *src, const UChar *limit, ReorderingBuffer *buffer,
                         UErrorCode &errorCode) const;
    void makeFCDAndAppend(const UChar *src, const UChar *limit, UBool doMakeFCD,
                          ReorderingBuffer &buffer, UErrorCode &errorCode) const;
    const UChar *findPreviousFCDBoundary(const UChar *start, const UChar *p) const;
    const UChar *findNextFCDBoundary(const UChar *p, const UChar *limit) const;

    // Adds the start of every range of code points with equal norm16 data.
    void addPropertyStarts(UNormAddFn *add, void *context) const;

    static int32_t combine(const uint16_t *list, UChar32 trail);

    // The passes with skip loops, and the table of the BMP code points that
    // need no work in each, built on first use (null without memory, and
    // tried again on the next use).
    enum SkipPass { SKIP_DECOMPOSE, SKIP_COMPOSE, SKIP_FCD, SKIP_PASS_COUNT };
    const Norm2SkipTable *getSkipTable(int pass) const;

    // Canonical closure: which code points start canonical segments and which
    // composites begin with a code point. Built on first use.
    UBool ensureCanonIterData(UErrorCode &errorCode) const;
    int32_t getCanonValue(UChar32 c) const;
    UBool isCanonSegmentStarter(UChar32 c) const { return getCanonValue(c) >= 0; }
    UBool getCanonStartSet(UChar32 c, UnicodeSet &set) const;
    void addCanonIterPropertyStarts(UNormAddFn *add, void *context, UErrorCode &errorCode) const;

private:
    struct ValidationContext;
    static UBool U_CALLCONV validateRange(const void *context, UChar32 start, UChar32 end,
                                          uint32_t value);
    void validate(UErrorCode &errorCode) const;
    UBool validateValue(UChar32 start, UChar32 end, uint16_t norm16) const;
    UBool validateCompositionList(const uint16_t *list, const uint16_t *end) const;
    UBool validateRecord(uint16_t norm16, const uint16_t *end) const;
    uint16_t getFCD16FromNorm16(UChar32 c, uint16_t norm16) const;
    void recompose(ReorderingBuffer &buffer, int32_t recomposeStartIndex,
                   UBool onlyContiguous) const;
    const UChar *appendMarksInPlace(const UChar *src, const UChar *limit, UBool onlyContiguous,
                                    ReorderingBuffer &buffer, UErrorCode &errorCode) const;
    uint8_t getTrailCCFromCompYesAndZeroCC(const UChar *cpStart, const UChar *cpLimit) const;
    uint16_t nextNorm16(const UChar *&p, const UChar *limit, UChar32 &c) const;
    uint16_t previousNorm16(const UChar *start, const UChar *&p, UChar32 &c) const;

    friend struct CanonIterData;
    void addComposites(const uint16_t *list, UnicodeSet &set, UnicodeSet &expanded,
                       int32_t depth) const;
    const CanonIterData *getCanonIterData() const;

    uint8_t dataVersion[4] = {0, 0, 0, 0};
    UChar32 minDecompNoCP = 0, minCompNoMaybeCP = 0;
    uint16_t minYesNo = 0, minNoNo = 0, limitNoNo = 0, minMaybeYes = 0;
    UTrie2 *normTrie = nullptr;
    const uint16_t *maybeYesCompositions = nullptr;
    const uint16_t *extraData = nullptr;
    const uint16_t *extraLimit = nullptr;
    mutable SimpleSingleton canonIterSingleton = {nullptr};
    mutable SimpleSingleton fcdTrieSingleton = {nullptr};
    mutable SimpleSingleton skipTableSingletons[SKIP_PASS_COUNT] = {{nullptr}, {nullptr}, {nullptr}};
};

/*
 * Output buffer of the normalization loops: works in the open buffer of the
 * destination string (closed again when the ReorderingBuffer goes away); appends code points and strings,
 * inserting combining marks into canonical order as they arrive.
 * [start, reorderStart) never needs reordering.
 */
class U_COMMON_API ReorderingBuffer : public UMemory {
public:
    ReorderingBuffer(const Normalizer2Impl &ni, UnicodeString &dest) : impl(ni), str(dest) {}
    ~ReorderingBuffer() {
        if (start != nullptr) {
            settle();
            str.releaseBuffer((int32_t)(limit - start));
        }
    }

    UBool init(int32_t destCapacity, UErrorCode &errorCode);
    // From now on the destination's text that the buffer changes is kept in
    // original before it changes: original holds the destination's units from
    // (its length at init - original.length()) up to its length at init, so
    // that a caller can put them back when the operation fails.
    void keepOriginalText(UnicodeString &original) {
        saved = &original;
        savedFrom = originalLength;
    }
    UBool isEmpty() const { return start == limit; }
    int32_t length() const { return (int32_t)(limit - start); }
    // The readers of the contents first put a pending run of marks in order.
    UChar *getStart() {
        settle();
        return start;
    }
    UChar *getLimit() {
        settle();
        return limit;
    }
    uint8_t getLastCC() {
        settle();
        return lastCC;
    }
    // The class of the last code point whose class is at most cc: the one a
    // mark of class cc would follow. 0 also when there is none.
    uint8_t ccBefore(uint8_t cc);
    UBool equals(const UChar *s, const UChar *sLimit);

    // The append functions handle the common in-order, enough-room cases inline
    // and leave resizing and reordering to the out-of-line versions.
    UBool append(UChar32 c, uint8_t cc, UErrorCode &errorCode) {
        if (c <= 0xffff && remainingCapacity != 0 && (lastCC <= cc || cc == 0) && !runUnsorted) {
            *limit++ = (UChar)c;
            --remainingCapacity;
            lastCC = cc;
            if (cc <= 1) reorderStart = limit;
            return true;
        }
        return appendSlow(c, cc, errorCode);
    }
    UBool append(const UChar *s, int32_t length, uint8_t leadCC, uint8_t trailCC,
                 UErrorCode &errorCode) {
        if ((lastCC <= leadCC || leadCC == 0) && length <= remainingCapacity && length != 0 &&
            !runUnsorted) {
            appendInOrder(s, length, leadCC, trailCC);
            return true;
        }
        return appendSlow(s, length, leadCC, trailCC, errorCode);
    }
    UBool appendZeroCC(UChar32 c, UErrorCode &errorCode);
    UBool appendZeroCC(const UChar *s, const UChar *sLimit, UErrorCode &errorCode) {
        int32_t length = (int32_t)(sLimit - s);
        // Runs between decomposable characters are usually short: a plain loop
        // beats a memcpy call for them, and longer ones are copied out of line.
        if (length > remainingCapacity || length > 16 || runUnsorted) {
            return appendZeroCCSlow(s, sLimit, errorCode);
        }
        if (length == 0) return true;
        UChar *p = limit;
        do {
            *p++ = *s++;
        } while (s != sLimit);
        limit += length;
        remainingCapacity -= length;
        lastCC = 0;
        reorderStart = limit;
        return true;
    }
    void remove();
    UBool removeSuffix(int32_t suffixLength, UErrorCode &errorCode);
    void setReorderingLimit(UChar *newLimit) {
        settle();
        remainingCapacity += (int32_t)(limit - newLimit);
        reorderStart = limit = newLimit;
        lastCC = 0;
    }
    UBool setLastChar(UChar c, UErrorCode &errorCode) {
        settle();
        if (!keepOriginalFrom(limit - 1, errorCode)) return false;
        *(limit - 1) = c;
        return true;
    }

private:
    UBool appendSlow(UChar32 c, uint8_t cc, UErrorCode &errorCode);
    UBool appendSlow(const UChar *s, int32_t length, uint8_t leadCC, uint8_t trailCC,
                     UErrorCode &errorCode);
    UBool appendZeroCCSlow(const UChar *s, const UChar *sLimit, UErrorCode &errorCode);
    // Appends a decomposed string whose lead cc is in order; the room is there.
    void appendInOrder(const UChar *s, int32_t length, uint8_t leadCC, uint8_t trailCC) {
        if (trailCC <= 1) {
            reorderStart = limit + length;
        } else if (leadCC <= 1) {
            reorderStart = limit + 1;  // need not be a code point boundary
        }
        // Mappings are short: a plain loop beats a memcpy call.
        remainingCapacity -= length;
        const UChar *sLimit = s + length;
        do {
            *limit++ = *s++;
        } while (s != sLimit);
        lastCC = trailCC;
    }
    UBool appendOutOfOrder(UChar32 c, uint8_t cc, UErrorCode &errorCode);
    UBool insert(UChar32 c, uint8_t cc, UErrorCode &errorCode);
    // Before the buffer changes text at p or after it, keeps the original
    // text there (see keepOriginalText).
    UBool keepOriginalFrom(const UChar *p, UErrorCode &errorCode) {
        return (int32_t)(p - start) >= savedFrom || keepOriginalSlow(p, errorCode);
    }
    UBool keepOriginalSlow(const UChar *p, UErrorCode &errorCode);
    // Long runs of marks out of order: instead of inserting each mark where
    // it belongs, which costs the marks it passes every time, the marks are
    // appended as they come and the run is sorted once, stably by class,
    // before anything reads or extends the buffer in another way.
    UChar *runToSort();
    UBool appendToUnsortedRun(UChar32 c, UErrorCode &errorCode);
    void settle() {
        if (runUnsorted) sortRun();
    }
    void sortRun();
    void insertInPlace(UChar *runLimit);
    uint8_t ccOf(UChar32 c) const;
    UBool resize(int32_t appendLength, UErrorCode &errorCode);
    void setIterator() { codePointStart = limit; }
    void skipPrevious();
    uint8_t previousCC();
    static void writeCodePoint(UChar *p, UChar32 c) {
        if (c <= 0xffff) {
            *p = (UChar)c;
        } else {
            p[0] = U16_LEAD(c);
            p[1] = U16_TRAIL(c);
        }
    }

    const Normalizer2Impl &impl;
    UnicodeString &str;
    UChar *start = nullptr, *reorderStart = nullptr, *limit = nullptr;
    int32_t remainingCapacity = 0;
    uint8_t lastCC = 0;
    // [reorderStart, limit) holds marks in arrival order, to be sorted.
    UBool runUnsorted = false;
    int64_t movedUnits = 0;     // units that insertions have moved so far
    int64_t nextRunCheck = 64;  // when to look again whether sorting pays
    int32_t originalLength = 0;  // the destination's length at init
    UnicodeString *saved = nullptr;
    int32_t savedFrom = 0;  // original text from here on is in *saved
    UChar *codePointStart = nullptr, *codePointLimit = nullptr;
};

U_NAMESPACE_END

#endif
