// Normalizer2Impl: loading and validating the data, per-code-point lookups,
// decomposition, the decomposition and FCD boundaries, and FCD.
#include "normalization/normalizer2impl.h"

#include <string.h>

#include <utility>

#include "foundation/cmemory.h"
#include "normalization/canoniterdata.h"
#include "normalization/norm2_runs.h"

// Turns a binary data item into lookup structures and runs decomposition and FCD over UTF-16 text
// with them. The trie gives each code point a norm16 value, whose place among the ordered
// thresholds tells whether it is an offset to a composition list or mapping, an algorithmic delta
// or a combining class. The init() method must succeed first: it validates those references, and
// later lookups follow them without bounds tests. The string loops skip unaffected runs through
// tables built on demand, then treat one character at a time, writing to a ReorderingBuffer or, if
// that is null, finding how far the text passes.
U_NAMESPACE_BEGIN

namespace {

int32_t readIndex(const uint8_t *p, int32_t i) {
    int32_t v;
    memcpy(&v, p + 4 * i, 4);
    return v;
}

// Reporting just the start is enough, because the end of one range is marked by the start of the
// next. Returning true keeps the enumeration going.
UBool U_CALLCONV enumRangeStart(const void *context, UChar32 start, UChar32, uint32_t) {
    const auto *target = static_cast<const std::pair<UNormAddFn *, void *> *>(context);
    target->first(target->second, start);
    return true;
}

}  // namespace

Normalizer2Impl::~Normalizer2Impl() {
    // Each skip table is one block of memory including its arrays, so a single free releases it.
    for (SimpleSingleton &table : skipTableSingletons) uprv_free(table.fInstance);
    deleteCanonIterData(canonIterSingleton);
    utrie2_close(static_cast<UTrie2 *>(fcdTrieSingleton.fInstance));
    utrie2_close(normTrie);
}

void Normalizer2Impl::setDataVersion(const uint8_t version[4]) { memcpy(dataVersion, version, 4); }

void Normalizer2Impl::init(const void *payload, int32_t length, UErrorCode &errorCode) {
    if (U_FAILURE(errorCode)) return;
    const uint8_t *bytes = static_cast<const uint8_t *>(payload);
    // The length is tested before any index is read, and the alignment because the 16-bit arrays
    // and the trie are used in place.
    if (bytes == nullptr || length < 4 * NORM2_IX_MIN_COUNT || ((uintptr_t)bytes & 3) != 0) {
        errorCode = U_INVALID_FORMAT_ERROR;
        return;
    }
    int32_t trieOffset = readIndex(bytes, NORM2_IX_NORM_TRIE_OFFSET);
    int32_t extraOffset = readIndex(bytes, NORM2_IX_EXTRA_DATA_OFFSET);
    int32_t extraEnd = readIndex(bytes, NORM2_IX_RESERVED2_OFFSET);
    int32_t totalSize = readIndex(bytes, NORM2_IX_TOTAL_SIZE);
    int32_t t[4];
    // Reads four consecutive indexes: minYesNo, minNoNo, limitNoNo and minMaybeYes, in that order.
    for (int i = 0; i < 4; ++i) t[i] = readIndex(bytes, NORM2_IX_MIN_YES_NO + i);
    // Offsets increase and lie in the item; the thresholds are ordered and leave room
    // for the algorithmic deltas; the extra data covers every offset they imply.
    UBool valid = trieOffset / 4 >= NORM2_IX_MIN_COUNT && trieOffset % 4 == 0 &&
                  trieOffset < extraOffset && extraOffset % 2 == 0 && extraOffset <= extraEnd &&
                  (extraEnd - extraOffset) % 2 == 0 && extraEnd <= length &&
                  extraEnd <= totalSize && totalSize <= length && 1 < t[0] && t[0] <= t[1] &&
                  t[1] <= t[2] && t[2] + 2 * NORM2_MAX_DELTA + 1 <= t[3] &&
                  t[3] <= NORM2_MIN_NORMAL_MAYBE_YES;
    if (valid) {
        int32_t extraUnits = (extraEnd - extraOffset) / 2;
        // The extra data starts with the lists of the maybe-yes values, one unit for each value
        // from t[3] up to the fixed limit, followed by the units that offsets below t[2] address.
        // If t[3] lies 0x10 under the limit and t[2] is 0x200, at least 0x210 units are needed.
        valid = extraUnits >= (NORM2_MIN_NORMAL_MAYBE_YES - t[3]) + t[2];
    }
    if (!valid) {
        errorCode = U_INVALID_FORMAT_ERROR;
        return;
    }
    minDecompNoCP = readIndex(bytes, NORM2_IX_MIN_DECOMP_NO_CP);
    minCompNoMaybeCP = readIndex(bytes, NORM2_IX_MIN_COMP_NO_MAYBE_CP);
    minYesNo = (uint16_t)t[0];
    minNoNo = (uint16_t)t[1];
    limitNoNo = (uint16_t)t[2];
    minMaybeYes = (uint16_t)t[3];
    // The trie refers to the item's bytes instead of copying them, so the payload must outlive
    // this object.
    normTrie = utrie2_openFromSerialized(UTRIE2_16_VALUE_BITS, bytes + trieOffset,
                                         extraOffset - trieOffset, nullptr, &errorCode);
    if (U_FAILURE(errorCode)) {
        errorCode = U_INVALID_FORMAT_ERROR;
        return;
    }
    maybeYesCompositions = reinterpret_cast<const uint16_t *>(bytes + extraOffset);
    // Points past the maybe-yes lists, so that a norm16 offset can be added to it directly.
    extraData = maybeYesCompositions + (NORM2_MIN_NORMAL_MAYBE_YES - minMaybeYes);
    extraLimit = reinterpret_cast<const uint16_t *>(bytes + extraEnd);
    validate(errorCode);
    if (U_FAILURE(errorCode)) {
        // Closing and clearing the trie here keeps the destructor from closing it again.
        utrie2_close(normTrie);
        normTrie = nullptr;
    }
}

// A composition list ends with a marked entry inside the data.
UBool Normalizer2Impl::validateCompositionList(const uint16_t *list, const uint16_t *end) const {
    for (;;) {
        // At the very end of the data no unit is read: the length defaults to 2, which exceeds the
        // 0 units left, and the list is rejected. With 5 units left, a triple and a pair fit
        // exactly, but the pair must carry the end mark.
        int32_t entryLength = (list < end && (*list & NORM2_COMP_1_TRIPLE)) ? 3 : 2;
        if (entryLength > end - list) return false;
        if (*list & NORM2_COMP_1_LAST_TUPLE) return true;
        list += entryLength;
    }
}

// A mapping record (and the list after it) fits in the data.
UBool Normalizer2Impl::validateRecord(uint16_t norm16, const uint16_t *end) const {
    // A record is a first unit with length and flags, an optional class word, the mapping text
    // and, for some, a composition list. A mapping of 2 units with a class word takes 1 + 2 + 1 =
    // 4 units.
    const uint16_t *mapping = extraData + norm16;
    if (mapping >= end) return false;
    uint16_t first = *mapping;
    int32_t recordLength = 1 + (first & NORM2_MAPPING_LENGTH_MASK) +
                           ((first & NORM2_MAPPING_HAS_CCC_LCCC_WORD) ? 1 : 0);
    if (recordLength > end - mapping) return false;
    if (first & NORM2_MAPPING_PLUS_COMPOSITION_LIST) {
        // Only yes-no values may carry a list, since getCompositionsList() looks for one behind a
        // mapping just for those.
        return isYesNo(norm16) && validateCompositionList(mapping + recordLength, end);
    }
    return true;
}

struct Normalizer2Impl::ValidationContext {
    const Normalizer2Impl *impl;
    UBool ok;
};

UBool U_CALLCONV Normalizer2Impl::validateRange(const void *context, UChar32 start, UChar32 end,
                                                 uint32_t value) {
    // The enumeration hands over a const pointer, but the object is a non-const local of
    // validate(), so writing to it is allowed.
    auto *v = const_cast<ValidationContext *>(static_cast<const ValidationContext *>(context));
    // Each range overwrites the flag, yet a failure is kept because returning false ends the
    // enumeration.
    v->ok = v->impl->validateValue(start, end, (uint16_t)value);
    return v->ok;
}

// Every norm16 value in the trie refers to a complete record or list, and every
// algorithmic mapping leads to a code point that does not map algorithmically
// again, so that all lookups stay inside the data and every loop ends.
void Normalizer2Impl::validate(UErrorCode &errorCode) const {
    ValidationContext context = {this, true};
    utrie2_enum(normTrie, nullptr, validateRange, &context);
    if (!context.ok) errorCode = U_INVALID_FORMAT_ERROR;
}

UBool Normalizer2Impl::validateValue(UChar32 start, UChar32 end, uint16_t norm16) const {
    // These values hold no offset into the data: they are recognized by the value itself, and the
    // highest ones carry a combining class in the low byte.
    if (norm16 <= NORM2_JAMO_L || norm16 == minYesNo || norm16 >= NORM2_MIN_NORMAL_MAYBE_YES) return true;
    if (norm16 < minYesNo) return validateCompositionList(extraData + norm16, extraLimit);
    if (norm16 < limitNoNo) return validateRecord(norm16, extraLimit);
    if (norm16 < minMaybeYes) {
        // The target depends on the code point as well as on the delta, so a range that shares one
        // value still needs a test for each member.
        for (UChar32 c = start; c <= end; ++c) {
            UChar32 target = mapAlgorithmic(c, norm16);
            // The target must be a code point before it can be looked up in the trie.
            if (target < 0 || target > 0x10ffff) return false;
            uint16_t targetNorm16 = getNorm16(target);
            // Users such as decomposeCodePoint() apply one delta and then expect a final value, so
            // a second algorithmic step would leave them with a wrong kind of norm16.
            if (limitNoNo <= targetNorm16 && targetNorm16 < minMaybeYes) return false;
        }
        return true;
    }
    return validateCompositionList(maybeYesCompositions + (norm16 - minMaybeYes), extraLimit);
}

uint8_t Normalizer2Impl::getCC(uint16_t norm16) const {
    // The cast keeps the low byte, which is the class: a value that ends in e6 gives 230.
    if (norm16 >= NORM2_MIN_NORMAL_MAYBE_YES) return (uint8_t)norm16;
    if (norm16 < minNoNo || limitNoNo <= norm16) return 0;
    const uint16_t *mapping = getMapping(norm16);
    // The class word holds the character's own class in its low byte and the lead class of its
    // mapping in the high byte; without the word the class is 0.
    return (*mapping & NORM2_MAPPING_HAS_CCC_LCCC_WORD) ? (uint8_t)mapping[1] : 0;
}

namespace {
const uint16_t noCompositions[1] = {0xffff};  // one last entry that matches no trail
}

const uint16_t *Normalizer2Impl::getCompositionsListForYes(uint16_t norm16) const {
    // The placeholder list lets a caller search it like any other, whereas null means that the
    // character has no list.
    if (norm16 == NORM2_JAMO_L) return noCompositions;  // combines algorithmically
    if (NORM2_JAMO_L < norm16 && norm16 < minYesNo) return extraData + norm16;
    if (minMaybeYes <= norm16 && norm16 < NORM2_MIN_NORMAL_MAYBE_YES)
        return maybeYesCompositions + (norm16 - minMaybeYes);
    return nullptr;
}

const uint16_t *Normalizer2Impl::getCompositionsList(uint16_t norm16) const {
    if (isYesNo(norm16)) {
        const uint16_t *mapping = getMapping(norm16);
        if ((*mapping & NORM2_MAPPING_PLUS_COMPOSITION_LIST) == 0) return nullptr;
        // The list follows the first unit, the optional class word and the mapping text. For a
        // text of 2 units with a class word it begins 4 units in.
        return mapping + 1 + (*mapping & NORM2_MAPPING_LENGTH_MASK) +
               ((*mapping & NORM2_MAPPING_HAS_CCC_LCCC_WORD) ? 1 : 0);
    }
    return getCompositionsListForYes(norm16);
}

// Moves p past one code point, which may be two units. The caller must make sure that p is before
// limit.
uint16_t Normalizer2Impl::nextNorm16(const UChar *&p, const UChar *limit, UChar32 &c) const {
    uint16_t norm16;
    UTRIE2_U16_NEXT16(normTrie, p, limit, c, norm16);
    return norm16;
}

// Moves p back to the start of the code point before it; the caller must make sure that p is after
// start.
uint16_t Normalizer2Impl::previousNorm16(const UChar *start, const UChar *&p, UChar32 &c) const {
    uint16_t norm16;
    UTRIE2_U16_PREV16(normTrie, start, p, c, norm16);
    return norm16;
}

namespace {

// Undoes the syllable arithmetic, with 28 trailing and 21 vowel positions. U+D55C is at index
// 10588: the remainder by 28 is 4 and the quotient 378 is 18 * 21 + 0, which gives U+1112, U+1161
// and U+11AB. A remainder of 0 means no trailing jamo, so just two units are written.
int32_t decomposeHangul(UChar32 c, UChar buffer[3]) {
    c -= NORM2_HANGUL_BASE;
    UChar32 t = c % NORM2_JAMO_T_COUNT;
    c /= NORM2_JAMO_T_COUNT;
    buffer[0] = (UChar)(NORM2_JAMO_L_BASE + c / NORM2_JAMO_V_COUNT);
    buffer[1] = (UChar)(NORM2_JAMO_V_BASE + c % NORM2_JAMO_V_COUNT);
    if (t == 0) return 2;
    buffer[2] = (UChar)(NORM2_JAMO_T_BASE + t);
    return 3;
}

}  // namespace

// ---- skip tables ------------------------------------------------------------

namespace {

// The long ranges of BMP code points, surrogates excepted, that pass the
// test, in one block of memory with the table.
template <typename Test>
void *buildSkipTable(const Test &test, UErrorCode &errorCode) {
    // A surrogate unit stands for many code points, so it cannot be judged alone and ends a range.
    auto passes = [&](UChar32 c) { return !U16_IS_SURROGATE(c) && test.isSkippable(test.valueOf(c)); };
    // Calls found(start, length) for each range, in order.
    auto forEachRange = [&](auto found) {
        for (UChar32 c = 0; c <= 0xffff;) {
            if (!passes(c)) {
                ++c;
                continue;
            }
            UChar32 start = c;
            while (c <= 0xffff && passes(c)) ++c;
            // Ranges under the minimum length are left out of the table.
            if (c - start >= Norm2SkipTable::kMinLength) found(start, c - start);
        }
    };
    int32_t count = 0;
    // The same walk runs twice, first to count and then to fill, so the arrays sized by this count
    // match what the second walk stores.
    forEachRange([&](UChar32, int32_t) { ++count; });
    // The block holds the struct, then all starts, then all lengths, so it can be released with
    // one free.
    size_t size = sizeof(Norm2SkipTable) + 2 * (size_t)count * sizeof(uint16_t);
    Norm2SkipTable *table = static_cast<Norm2SkipTable *>(uprv_malloc(size));
    if (table == nullptr) {
        errorCode = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    uint16_t *starts = reinterpret_cast<uint16_t *>(table + 1);
    uint16_t *lengths = starts + count;
    int32_t i = 0;
    forEachRange([&](UChar32 start, int32_t length) {
        starts[i] = (uint16_t)start;
        // The length fits 16 bits: since surrogates break ranges, none can be longer than the
        // 0xd800 code points below them.
        lengths[i++] = (uint16_t)length;
    });
    table->count = count;
    table->starts = starts;
    table->lengths = lengths;
    i = 0;
    // Each block of 256 code points gets the index of the first range that ends after the block
    // begins. A range from 0x3400 with length 0x200 ends at 0x3600, so it is still the entry for
    // block 0x35 but not for block 0x36. The index never moves back, and it equals count when no
    // range is left.
    for (int32_t block = 0; block < 256; ++block) {
        while (i < count && starts[i] + lengths[i] <= block << 8) ++i;
        table->byBlock[block] = (uint16_t)i;
    }
    return table;
}

template <typename Test>
void *U_CALLCONV createSkipTable(const void *context, UErrorCode &errorCode) {
    return buildSkipTable(Test{*static_cast<const Normalizer2Impl *>(context)}, errorCode);
}

}  // namespace

const Norm2SkipTable *Normalizer2Impl::getSkipTable(int pass) const {
    // The order of the creators must match the pass numbers that index this array and the
    // singletons.
    static SingletonInstantiator *const create[SKIP_PASS_COUNT] = {
        createSkipTable<Norm2DecomposeTest>, createSkipTable<Norm2ComposeTest>,
        createSkipTable<Norm2FCDTest>};
    // The status is local, so a failed build can show up to the caller just in the returned
    // pointer.
    UErrorCode errorCode = U_ZERO_ERROR;
    void *duplicate = nullptr;
    void *table = skipTableSingletons[pass].getInstance(create[pass], this, duplicate, errorCode);
    // Frees the surplus table that a race between threads can leave with this caller.
    uprv_free(duplicate);
    return static_cast<const Norm2SkipTable *>(table);
}

// ---- decomposition --------------------------------------------------------

namespace {

#if defined(__GNUC__)
#define VOK_NORM2_INLINE inline __attribute__((always_inline))
#else
#define VOK_NORM2_INLINE inline
#endif

// The body of Normalizer2Impl::decompose(c, ...), here so that the string loops
// inline it instead of calling the exported member for every character.
VOK_NORM2_INLINE UBool decomposeCodePoint(const Normalizer2Impl &impl, UChar32 c, uint16_t norm16,
                                ReorderingBuffer &buffer, UErrorCode &errorCode) {
    // The second test is needed because the first also accepts the values above the algorithmic
    // range, which stand for maybe characters or combining classes.
    if (impl.isDecompNoAlgorithmic(norm16) && !impl.isMaybeOrNonZeroCC(norm16)) {
        c = impl.mapAlgorithmic(c, norm16);  // validated: the target is not algorithmic
        norm16 = impl.getNorm16(c);
    }
    if (impl.isDecompYes(norm16)) {
        // A delta target is judged by its own norm16: it is appended here if it does not
        // decompose, or expanded below if it does.
        return buffer.append(c, Normalizer2Impl::getCCFromYesOrMaybe(norm16), errorCode);
    }
    if (impl.isHangul(norm16)) {
        UChar jamos[3];
        return buffer.appendZeroCC(jamos, jamos + decomposeHangul(c, jamos), errorCode);
    }
    const uint16_t *mapping = impl.getMapping(norm16);
    uint16_t firstUnit = *mapping++;
    // The trail class is the top byte of the first unit, and the lead class is the top byte of the
    // optional word, or 0 without it. The buffer needs both to put the mapping in order with the
    // text already there.
    uint8_t trailCC = (uint8_t)(firstUnit >> 8);
    uint8_t leadCC = 0;
    if (firstUnit & NORM2_MAPPING_HAS_CCC_LCCC_WORD) leadCC = (uint8_t)(*mapping++ >> 8);
    return buffer.append((const UChar *)mapping, firstUnit & NORM2_MAPPING_LENGTH_MASK, leadCC,
                         trailCC, errorCode);
}

}  // namespace

UBool Normalizer2Impl::decompose(UChar32 c, uint16_t norm16, ReorderingBuffer &buffer,
                                 UErrorCode &errorCode) const {
    return decomposeCodePoint(*this, c, norm16, buffer, errorCode);
}

const UChar *Normalizer2Impl::decompose(const UChar *src, const UChar *limit,
                                        ReorderingBuffer *buffer, UErrorCode &errorCode) const {
    // This and prevCC serve only the check without a buffer; when writing, the buffer keeps the
    // order itself.
    const UChar *prevBoundary = src;
    uint8_t prevCC = 0;
    Norm2Skipper<Norm2DecomposeTest> skipper(*this, minDecompNoCP);
    for (;;) {
        UChar32 c = 0;
        uint16_t norm16 = 0;
        const UChar *prevSrc = src;
        // Stops at the first character that needs a closer look and delivers its code point and
        // norm16, with src still in front of it.
        src = skipper.skip(src, limit, c, norm16);
        if (src != prevSrc) {
            if (buffer != nullptr) {
                // Skipped text neither decomposes nor has a combining class, so it is copied as it
                // is.
                if (!buffer->appendZeroCC(prevSrc, src, errorCode)) break;
            } else {
                prevCC = 0;
                prevBoundary = src;
            }
        }
        if (src == limit) break;
        src += U16_LENGTH(c);
        if (buffer != nullptr) {
            if (!decomposeCodePoint(*this, c, norm16, *buffer, errorCode)) break;
        } else {
            if (isDecompYes(norm16)) {
                uint8_t cc = getCCFromYesOrMaybe(norm16);
                // Classes must not fall within a sequence of marks, though 0 may follow anything.
                // After 220, 230 passes; after 230, 220 fails, and the result is the position
                // behind the last character with class 0 or 1.
                if (prevCC <= cc || cc == 0) {
                    prevCC = cc;
                    if (cc <= 1) prevBoundary = src;
                    continue;
                }
            }
            return prevBoundary;
        }
    }
    // Also reached when an append fails, so with a buffer the caller must look at the status
    // before using the position.
    return src;
}

UBool Normalizer2Impl::decomposeShort(const UChar *src, const UChar *limit,
                                      ReorderingBuffer &buffer, UErrorCode &errorCode) const {
    // A plain loop without the skip table, used by makeFCD() for the stretch between two
    // boundaries.
    while (src < limit) {
        UChar32 c;
        uint16_t norm16;
        UTRIE2_U16_NEXT16(normTrie, src, limit, c, norm16);
        if (!decomposeCodePoint(*this, c, norm16, buffer, errorCode)) return false;
    }
    return true;
}

const UChar *Normalizer2Impl::getDecomposition(UChar32 c, UChar buffer[4], int32_t &length) const {
    const UChar *decomp = nullptr;
    // Two rounds suffice because validation ensures that the target of an algorithmic mapping does
    // not map algorithmically again.
    for (int step = 0; step < 2; ++step) {
        uint16_t norm16;
        // The lookup sits behind the first comparison, so norm16 is set whenever the code goes on.
        // In the first round this returns null for no decomposition; in the second it returns the
        // delta target stored in the buffer.
        if (c < minDecompNoCP || isDecompYes(norm16 = getNorm16(c))) return decomp;
        if (isHangul(norm16)) {
            length = decomposeHangul(c, buffer);
            return buffer;
        }
        if (isDecompNoAlgorithmic(norm16)) {
            c = mapAlgorithmic(c, norm16);
            decomp = buffer;
            length = 0;
            // Advances length from 0 to 1 or 2. If the target has a mapping of its own, the next
            // round replaces both pointer and length.
            U16_APPEND_UNSAFE(buffer, length, c);
            continue;
        }
        const uint16_t *mapping = getMapping(norm16);
        uint16_t firstUnit = *mapping++;
        length = firstUnit & NORM2_MAPPING_LENGTH_MASK;
        return (const UChar *)mapping + ((firstUnit & NORM2_MAPPING_HAS_CCC_LCCC_WORD) ? 1 : 0);
    }
    return decomp;
}

UBool Normalizer2Impl::hasDecompBoundary(UChar32 c, UBool before) const {
    for (int step = 0; step < 2; ++step) {
        if (c < minDecompNoCP) return true;
        uint16_t norm16 = getNorm16(c);
        if (isHangul(norm16) || isDecompYesAndZeroCC(norm16)) return true;
        if (norm16 > NORM2_MIN_NORMAL_MAYBE_YES) return false;  // ccc != 0
        if (isDecompNoAlgorithmic(norm16)) {
            c = mapAlgorithmic(c, norm16);
            continue;
        }
        const uint16_t *mapping = getMapping(norm16);
        uint16_t firstUnit = *mapping++;
        // A character that maps to nothing vanishes, so its neighbors meet and it is no boundary
        // on either side.
        if ((firstUnit & NORM2_MAPPING_LENGTH_MASK) == 0) return false;
        if (!before) {
            if (firstUnit > 0x1ff) return false;  // trail cc > 1
            if (firstUnit <= 0xff) return true;   // trail cc 0, no lead cc
        }
        // Reached for the front test, and for the back test when the trail class is exactly 1. In
        // both cases the lead class has to be 0.
        return (firstUnit & NORM2_MAPPING_HAS_CCC_LCCC_WORD) == 0 || (*mapping & 0xff00) == 0;
    }
    return true;
}

void Normalizer2Impl::addPropertyStarts(UNormAddFn *add, void *context) const {
    std::pair<UNormAddFn *, void *> target(add, context);
    utrie2_enum(normTrie, nullptr, enumRangeStart, &target);
    // The syllables share one trie value although those without a trailing jamo behave differently
    // from the 27 that follow each of them. U+AC00 and U+AC01 are therefore reported, then U+AC1C
    // and U+AC1D, and so on.
    for (UChar32 c = NORM2_HANGUL_BASE; c <= NORM2_HANGUL_END; c += NORM2_JAMO_T_COUNT) {
        add(context, c);
        add(context, c + 1);
    }
    add(context, NORM2_HANGUL_END + 1);
}

// ---- FCD ------------------------------------------------------------------

uint16_t Normalizer2Impl::getFCD16FromNorm16(UChar32 c, uint16_t norm16) const {
    if (isDecompNoAlgorithmic(norm16) && !isMaybeOrNonZeroCC(norm16)) {
        c = mapAlgorithmic(c, norm16);
        norm16 = getNorm16(c);
    }
    if (norm16 >= NORM2_MIN_NORMAL_MAYBE_YES) {
        uint8_t cc = (uint8_t)norm16;
        // A mark that does not decompose starts and ends with its own class, so class 230 gives
        // 0xe6e6.
        return (uint16_t)((cc << 8) | cc);
    }
    if (norm16 <= minYesNo || norm16 >= minMaybeYes) return 0;
    const uint16_t *mapping = getMapping(norm16);
    uint16_t firstUnit = *mapping;
    // Lead class 1 and trail class 255: a following mark with a lower non-zero class then fails
    // the order test in makeFCD(), which leads to decomposition.
    if ((firstUnit & NORM2_MAPPING_LENGTH_MASK) == 0) return 0x1ff;  // deleted: not FCD-safe
    // Moves the trail class down to the low byte; the lead class is already in the high byte of
    // the word. Trail class 230 without a class word gives 0x00e6.
    uint16_t fcd16 = firstUnit >> 8;
    if (firstUnit & NORM2_MAPPING_HAS_CCC_LCCC_WORD) fcd16 |= mapping[1] & 0xff00;
    return fcd16;
}

namespace {

void *U_CALLCONV createFCDTrie(const void *context, UErrorCode &errorCode) {
    const Normalizer2Impl *impl = static_cast<const Normalizer2Impl *>(context);
    UTrie2 *trie = utrie2_open(0, 0, &errorCode);
    for (UChar32 c = 0x300; c <= 0x10ffff && U_SUCCESS(errorCode); ++c) {
        uint16_t fcd16 = impl->getFCD16(c);
        if (fcd16 != 0) utrie2_set32(trie, c, fcd16, &errorCode);
    }
    // A lead unit tells whether any of its code points has a non-zero FCD value.
    for (UChar lead = 0xd800; lead <= 0xdbff && U_SUCCESS(errorCode); ++lead) {
        uint32_t value = 0;
        UChar32 first = U16_GET_SUPPLEMENTARY(lead, 0xdc00);
        // Combines the values of the 1024 code points that share this lead unit, so 0 proves that
        // none of them matters for FCD.
        for (UChar32 c = first; c < first + 0x400; ++c) value |= impl->getFCD16(c);
        // Reduces any mix of lead classes to 1 while keeping the trail bits: 0xe6e6 becomes
        // 0x01e6.
        if (value >= 0x100) value = (value & 0xff) | 0x100;
        if (value != 0) utrie2_set32ForLeadSurrogateCodeUnit(trie, lead, value, &errorCode);
    }
    // The trie is frozen to read-only 16-bit form before it is returned for sharing.
    utrie2_freeze(trie, UTRIE2_16_VALUE_BITS, &errorCode);
    if (U_FAILURE(errorCode)) {
        utrie2_close(trie);
        return nullptr;
    }
    return trie;
}

}  // namespace

const UTrie2 *Normalizer2Impl::getFCDTrie(UErrorCode &errorCode) const {
    if (U_FAILURE(errorCode)) return nullptr;
    void *duplicate = nullptr;
    void *trie = fcdTrieSingleton.getInstance(createFCDTrie, this, duplicate, errorCode);
    utrie2_close(static_cast<UTrie2 *>(duplicate));
    return static_cast<const UTrie2 *>(trie);
}

uint16_t Normalizer2Impl::getFCD16(UChar32 c) const {
    if (c < 0x300) return 0;
    return getFCD16FromNorm16(c, getNorm16(c));
}

const UChar *Normalizer2Impl::makeFCD(const UChar *src, const UChar *limit,
                                      ReorderingBuffer *buffer, UErrorCode &errorCode) const {
    // prevBoundary: the last FCD-safe point, before lccc == 0 or after a properly
    // ordered tccc <= 1.
    const UChar *prevBoundary = src;
    uint16_t prevFCD16 = 0;
    Norm2Skipper<Norm2FCDTest> skipper(*this, 0x300);
    for (;;) {
        UChar32 c = 0;
        uint16_t fcd16 = 0;
        const UChar *prevSrc = src;
        src = skipper.skip(src, limit, c, fcd16);
        if (src != prevSrc) {
            if (buffer != nullptr && !buffer->appendZeroCC(prevSrc, src, errorCode)) break;
            // Nothing follows the run, so the boundary behind it is not needed.
            if (src == limit) break;
            // The run's last character has lccc 0; its tccc decides where the boundary is.
            const UChar *lastStart = src;
            UChar32 prevChar;
            previousNorm16(prevSrc, lastStart, prevChar);
            prevFCD16 = getFCD16(prevChar);
            // With a trail class above 1, the last character may have to be reordered with the
            // marks after it, so the boundary lies before it instead of behind it.
            prevBoundary = prevFCD16 > 1 ? lastStart : src;
        } else if (src == limit) {
            break;
        }
        prevSrc = src;
        src += U16_LENGTH(c);
        // Compares how the previous character ends with how this one starts: trail 220 before lead
        // 230 is in order, while 230 before 220 goes on to the repair below.
        if ((prevFCD16 & 0xff) <= (fcd16 >> 8)) {
            if ((fcd16 & 0xff) <= 1) prevBoundary = src;
            // Copied without reordering even if its class is not 0, because the comparison has
            // just shown it to be in place.
            if (buffer != nullptr && !buffer->appendZeroCC(c, errorCode)) break;
            prevFCD16 = fcd16;
            continue;
        }
        if (buffer == nullptr) return prevBoundary;
        // Out of order: decompose and reorder the text between the surrounding boundaries.
        if (!buffer->removeSuffix((int32_t)(prevSrc - prevBoundary), errorCode)) break;
        // The stretch has to take in the following marks too, since they may need to move in front
        // of those already seen.
        src = findNextFCDBoundary(src, limit);
        if (!decomposeShort(prevBoundary, src, *buffer, errorCode)) break;
        // Moving the boundary past the repaired text matters for the next removal, which counts
        // source units: that count fits the output only where the text was copied unchanged.
        prevBoundary = src;
        prevFCD16 = 0;
    }
    return src;
}

const UChar *Normalizer2Impl::findPreviousFCDBoundary(const UChar *start, const UChar *p) const {
    while (start < p) {
        UChar32 c;
        previousNorm16(start, p, c);
        // A value up to 0xff means lead class 0, and p already stands before that character, which
        // is the boundary.
        if (getFCD16(c) <= 0xff) break;
    }
    return p;
}

const UChar *Normalizer2Impl::findNextFCDBoundary(const UChar *p, const UChar *limit) const {
    while (p < limit) {
        // Reading moves p past the character, but the boundary lies in front of it, so its start
        // is kept.
        const UChar *codePointStart = p;
        UChar32 c;
        nextNorm16(p, limit, c);
        if (getFCD16(c) <= 0xff) return codePointStart;
    }
    return p;
}

U_NAMESPACE_END
