// The rule-based break iterator: construction, text, the forward and backward
// state-machine runs, navigation and rule status. The hand-off of dictionary
// runs is in rbbi_dict.cpp.
#include "vok/rbbi.h"

#include <string.h>

#include "vok/utf16.h"
#include "breaks/brkeng.h"
#include "breaks/rbbidata.h"
#include "breaks/rbbirb.h"
#include "containers/uvector.h"
#include "foundation/cmemory.h"

U_NAMESPACE_BEGIN

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(RuleBasedBreakIterator)

namespace {

const UChar kEmpty[1] = {0};

// Whether the whole text is the current chunk, indexed natively.
bool isOneChunk(UText *ut) {
    return !utext_isLengthExpensive(ut) && ut->chunkNativeStart == 0 &&
           ut->nativeIndexingLimit == ut->chunkLength && ut->chunkNativeLimit == ut->chunkLength &&
           utext_nativeLength(ut) == ut->chunkLength;
}

// A newly made wrapper, or null (the wrapper released) when its allocation or
// its checks of the data failed.
RBBIDataWrapper *checkedWrapper(RBBIDataWrapper *wrapper, UErrorCode &status) {
    if (wrapper == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    if (U_FAILURE(status)) {
        wrapper->removeReference();
        return nullptr;
    }
    return wrapper;
}

// A wrapper that owns data (compiled rules from uprv_malloc), or null with
// data freed.
RBBIDataWrapper *adoptedWrapper(RBBIDataHeader *data, UErrorCode &status) {
    if (U_FAILURE(status)) {
        uprv_free(data);
        return nullptr;
    }
    RBBIDataWrapper *wrapper = new RBBIDataWrapper(data, status);
    if (wrapper == nullptr) uprv_free(data);
    return checkedWrapper(wrapper, status);
}

}  // namespace

// ---- Construction ---------------------------------------------------------

RuleBasedBreakIterator::RuleBasedBreakIterator() { init(); }

RuleBasedBreakIterator::RuleBasedBreakIterator(const RuleBasedBreakIterator &that)
    : BreakIterator(that) {
    init();
    *this = that;
}

RuleBasedBreakIterator::RuleBasedBreakIterator(UDataMemory *udm, UErrorCode &status) {
    init();
    if (U_FAILURE(status)) return;
    fData = checkedWrapper(new RBBIDataWrapper(udm, status), status);
}

RuleBasedBreakIterator::RuleBasedBreakIterator(RBBIDataHeader *data, UErrorCode &status) {
    init();
    fData = adoptedWrapper(data, status);
}

RuleBasedBreakIterator::RuleBasedBreakIterator(const uint8_t *compiledRules, uint32_t ruleLength,
                                               UErrorCode &status) {
    init();
    if (U_FAILURE(status)) return;
    const RBBIDataHeader *data = (const RBBIDataHeader *)compiledRules;
    if (compiledRules == nullptr || ruleLength < (uint32_t)RBBI_DATA_HEADER_SIZE ||
        ((uintptr_t)compiledRules & 3) != 0 || ruleLength < data->fLength) {
        status = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    int32_t length = ruleLength > (uint32_t)INT32_MAX ? INT32_MAX : (int32_t)ruleLength;
    fData = checkedWrapper(new RBBIDataWrapper(data, length, status), status);
}

RuleBasedBreakIterator::RuleBasedBreakIterator(const UnicodeString &rules, UParseError &parseError,
                                               UErrorCode &status) {
    init();
    if (U_FAILURE(status)) return;
    RBBIDataHeader *data = RBBIRuleBuilder::compileRules(rules, &parseError, status);
    if (U_SUCCESS(status) && data == nullptr) status = U_MEMORY_ALLOCATION_ERROR;
    fData = adoptedWrapper(data, status);
}

void RuleBasedBreakIterator::init() {
    const UText empty = UTEXT_INITIALIZER;
    fText = empty;
    fCharIter = nullptr;
    fSCharIter = nullptr;
    fDCharIter = nullptr;
    fData = nullptr;
    fLastRuleStatusIndex = 0;
    fLastStatusIndexValid = true;
    fDictionaryCharCount = 0;
    fCachedBreakPositions = nullptr;
    fNumCachedBreakPositions = 0;
    fPositionInCache = 0;
    fLanguageBreakEngines = nullptr;
    fUnhandledBreakEngine = nullptr;
    fBreakType = UBRK_WORD;
    initText();
}

// An empty text, read through the dummy iterator.
void RuleBasedBreakIterator::initText() {
    UErrorCode status = U_ZERO_ERROR;
    utext_openUChars(&fText, kEmpty, 0, &status);
    fTextIsOneChunk = isOneChunk(&fText);
    if (fDCharIter == nullptr) fDCharIter = new UCharCharacterIterator(kEmpty, 0);
    fCharIter = fDCharIter;
}

RuleBasedBreakIterator::~RuleBasedBreakIterator() {
    if (fCharIter != fSCharIter && fCharIter != fDCharIter) delete fCharIter;
    delete fSCharIter;
    delete fDCharIter;
    utext_close(&fText);
    if (fData != nullptr) fData->removeReference();
    reset();
    delete fLanguageBreakEngines;
    delete fUnhandledBreakEngine;
}

RuleBasedBreakIterator &RuleBasedBreakIterator::operator=(const RuleBasedBreakIterator &that) {
    if (this == &that) return *this;
    BreakIterator::operator=(that);
    reset();
    fBreakType = that.fBreakType;
    // Engines from factories are shared; only the unhandled engine is this iterator's.
    delete fLanguageBreakEngines;
    fLanguageBreakEngines = nullptr;
    delete fUnhandledBreakEngine;
    fUnhandledBreakEngine = nullptr;

    if (fCharIter != fSCharIter && fCharIter != fDCharIter) delete fCharIter;
    fCharIter = fDCharIter;
    UErrorCode status = U_ZERO_ERROR;
    if (that.fCharIter == that.fSCharIter && that.fSCharIter != nullptr) {
        // The text is the caller's string, which the shallow clone keeps reading.
        if (fSCharIter == nullptr) {
            fSCharIter = new StringCharacterIterator(*that.fSCharIter);
        } else {
            *fSCharIter = *that.fSCharIter;
        }
        if (fSCharIter != nullptr) fCharIter = fSCharIter;
        utext_clone(&fText, &that.fText, false, true, &status);
    } else if (that.fCharIter != that.fDCharIter && that.fCharIter != nullptr) {
        // An adopted iterator: read through a copy of it, at the same position.
        CharacterIterator *copy = that.fCharIter->clone();
        if (copy != nullptr) {
            fCharIter = copy;
            utext_openCharacterIterator(&fText, copy, &status);
            utext_setNativeIndex(&fText, UTEXT_GETNATIVEINDEX(&that.fText));
        } else {
            status = U_MEMORY_ALLOCATION_ERROR;
        }
    } else {
        utext_clone(&fText, &that.fText, false, true, &status);
    }
    if (U_FAILURE(status)) initText();
    fTextIsOneChunk = isOneChunk(&fText);

    if (fData != nullptr) {
        fData->removeReference();
        fData = nullptr;
    }
    if (that.fData != nullptr) fData = that.fData->addReference();
    fLastRuleStatusIndex = that.fLastRuleStatusIndex;
    fLastStatusIndexValid = that.fLastStatusIndexValid;
    return *this;
}

RuleBasedBreakIterator *RuleBasedBreakIterator::clone() const {
    return new RuleBasedBreakIterator(*this);
}

UBool RuleBasedBreakIterator::operator==(const BreakIterator &that) const {
    if (that.getDynamicClassID() != getDynamicClassID()) return false;
    const RuleBasedBreakIterator &that2 = (const RuleBasedBreakIterator &)that;
    if (!utext_equals(&fText, &that2.fText)) return false;
    if (fData == that2.fData) return true;
    return fData != nullptr && that2.fData != nullptr && *fData == *that2.fData;
}

int32_t RuleBasedBreakIterator::hashCode() const {
    return fData != nullptr ? fData->hashCode() : 0;
}

const UnicodeString &RuleBasedBreakIterator::getRules() const {
    static const UnicodeString empty;
    return fData != nullptr ? fData->getRuleSourceString() : empty;
}

const uint8_t *RuleBasedBreakIterator::getBinaryRules(uint32_t &length) {
    if (fData == nullptr) {
        length = 0;
        return nullptr;
    }
    length = fData->fHeader->fLength;
    return (const uint8_t *)fData->fHeader;
}

void RuleBasedBreakIterator::setBreakType(int32_t type) {
    fBreakType = type;
    reset();
}

void RuleBasedBreakIterator::reset() {
    if (fCachedBreakPositions != nullptr) uprv_free(fCachedBreakPositions);
    fCachedBreakPositions = nullptr;
    fNumCachedBreakPositions = 0;
    fPositionInCache = 0;
}

// ---- Buffer clones -----------------------------------------------------------

namespace {
// Room for the object after aligning a buffer's start to 8 bytes, wherever it is.
constexpr int32_t kCloneAlignment = 8;
constexpr int32_t kCloneBufferSize =
    (int32_t)sizeof(RuleBasedBreakIterator) + kCloneAlignment - 1;
static_assert(kCloneBufferSize <= U_BRK_SAFECLONE_BUFFERSIZE,
              "U_BRK_SAFECLONE_BUFFERSIZE holds a buffer clone");
}  // namespace

BreakIterator *RuleBasedBreakIterator::createBufferClone(void *stackBuffer, int32_t &bufferSize,
                                                         UErrorCode &status) {
    if (U_FAILURE(status)) return nullptr;
    if (bufferSize == 0) {
        bufferSize = kCloneBufferSize;
        return nullptr;
    }
    if (stackBuffer != nullptr && bufferSize > 0) {
        uintptr_t start = (uintptr_t)stackBuffer;
        uintptr_t aligned = (start + kCloneAlignment - 1) & ~(uintptr_t)(kCloneAlignment - 1);
        if (aligned - start + sizeof(RuleBasedBreakIterator) <= (uintptr_t)bufferSize) {
            RuleBasedBreakIterator *clone = new ((void *)aligned) RuleBasedBreakIterator(*this);
            clone->fBufferClone = true;
            return clone;
        }
    }
    RuleBasedBreakIterator *clone = new RuleBasedBreakIterator(*this);
    if (clone == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    status = U_SAFECLONE_ALLOCATED_WARNING;
    return clone;
}

// ---- Text -----------------------------------------------------------------

CharacterIterator &RuleBasedBreakIterator::getText() const { return *fCharIter; }

UText *RuleBasedBreakIterator::getUText(UText *fillIn, UErrorCode &status) const {
    return utext_clone(fillIn, &fText, false, true, &status);
}

void RuleBasedBreakIterator::setText(const UnicodeString &newText) {
    UErrorCode status = U_ZERO_ERROR;
    reset();
    utext_openConstUnicodeString(&fText, &newText, &status);
    if (fSCharIter == nullptr) {
        fSCharIter = new StringCharacterIterator(newText);
    } else {
        fSCharIter->setText(newText);
    }
    if (fCharIter != fSCharIter && fCharIter != fDCharIter) delete fCharIter;
    fCharIter = fSCharIter != nullptr ? fSCharIter : fDCharIter;
    if (U_FAILURE(status)) initText();
    fTextIsOneChunk = isOneChunk(&fText);
    first();
}

void RuleBasedBreakIterator::setText(UText *ut, UErrorCode &status) {
    if (U_FAILURE(status)) return;
    reset();
    if (ut == &fText) {
        first();
        return;
    }
    utext_clone(&fText, ut, false, true, &status);
    if (fCharIter != fSCharIter && fCharIter != fDCharIter) delete fCharIter;
    fCharIter = fDCharIter;
    if (U_FAILURE(status)) initText();
    fTextIsOneChunk = isOneChunk(&fText);
    first();
}

void RuleBasedBreakIterator::adoptText(CharacterIterator *newText) {
    if (fCharIter != fSCharIter && fCharIter != fDCharIter) delete fCharIter;
    reset();
    UErrorCode status = U_ZERO_ERROR;
    if (newText == nullptr || newText->startIndex() != 0) {
        // Native indexes must start at 0: such an iterator gives an empty text.
        delete newText;
        initText();
    } else {
        fCharIter = newText;
        utext_openCharacterIterator(&fText, newText, &status);
        if (U_FAILURE(status)) {
            delete newText;
            initText();
        }
    }
    fTextIsOneChunk = isOneChunk(&fText);
    first();
}

int32_t RuleBasedBreakIterator::textLength() const {
    int64_t length = utext_nativeLength(const_cast<UText *>(&fText));
    return length > INT32_MAX ? INT32_MAX : (int32_t)length;
}

void RuleBasedBreakIterator::positionTo(int32_t index) { utext_setNativeIndex(&fText, index); }

// ---- The state machines --------------------------------------------------------

namespace {

// The category of a code point: a direct trie lookup for most of the BMP.
inline uint16_t categoryOf(const UTrie *trie, UChar32 c) {
    if ((uint32_t)c < 0xd800) {
        return trie->index[((int32_t)trie->index[c >> UTRIE_SHIFT] << UTRIE_INDEX_SHIFT) + (c & UTRIE_MASK)];
    }
    uint16_t v;
    UTRIE_GET16(trie, c, v);
    return v;
}

// Code points of any text, through the UText.
struct UTextCursor {
    UText *ut;
    UChar32 next() { return UTEXT_NEXT32(ut); }
    UChar32 previous() { return UTEXT_PREVIOUS32(ut); }
    int32_t index() const { return (int32_t)UTEXT_GETNATIVEINDEX(ut); }
    void moveTo(int32_t index) { UTEXT_SETNATIVEINDEX(ut, index); }
    void finish() {}
};

// Code points of a text that is one UTF-16 chunk whose offsets are its
// native indexes, read from the array; the UText gets the position back at
// the end. Unpaired surrogates read as themselves, as through the UText.
struct ChunkCursor {
    UText *ut;
    const UChar *s;
    int32_t i, length;
    explicit ChunkCursor(UText *text)
        : ut(text), s(text->chunkContents), i(text->chunkOffset), length(text->chunkLength) {}
    UChar32 next() {
        if (i >= length) return U_SENTINEL;
        UChar32 c = s[i++];
        if (U16_IS_LEAD(c) && i < length && U16_IS_TRAIL(s[i])) c = U16_GET_SUPPLEMENTARY(c, s[i++]);
        return c;
    }
    UChar32 previous() {
        if (i <= 0) return U_SENTINEL;
        UChar32 c = s[--i];
        if (U16_IS_TRAIL(c) && i > 0 && U16_IS_LEAD(s[i - 1])) c = U16_GET_SUPPLEMENTARY(s[--i], c);
        return c;
    }
    int32_t index() const { return i; }
    void moveTo(int32_t index) { i = index; }
    void finish() { ut->chunkOffset = i; }
};

// One run of a state table from the cursor's position, forward (the boundary
// after it, with its status group) or backward (a boundary or safe point
// before it). A row that accepts takes the current index as the boundary; a
// look-ahead row remembers the index, and the row that completes that rule
// makes the remembered index the boundary, returned at once when the table
// has the hard-break flag. Rules that consume nothing still move by one code
// point. The status index and the dictionary count stay in registers until
// the end.
template <bool kForward, typename Cursor>
int32_t runStateTable(const RBBIStateTable *table, const UTrie *trie, Cursor &text,
                      int32_t &statusIdx, int32_t &dictionaryCount) {
    const int32_t initialPosition = text.index();
    UChar32 c = kForward ? text.next() : text.previous();
    if (c == U_SENTINEL) return BreakIterator::DONE;

    const char *rows = (const char *)rbbiRow(table, 0);
    const uint32_t rowLen = table->fRowLen, flags = table->fFlags;
    const RBBIStateTableRow *row = rbbiRow(table, RBBI_START_STATE);
    uint16_t state = RBBI_START_STATE;
    int32_t result = initialPosition, tag = 0, count = 0;
    int32_t lookaheadStatus = 0, lookaheadResult = 0, lookaheadTagIdx = 0;

    // Moves to the next state for category and applies the new row.
    // Returns false when the completed look-ahead is to be returned at once.
    auto step = [&](uint16_t category, bool takeIndex) __attribute__((always_inline)) {
        state = rbbiNextStates(row)[category];
        row = (const RBBIStateTableRow *)(rows + (uint32_t)state * rowLen);
        const int16_t accepting = row->fAccepting;
        if (accepting == -1) {
            if (takeIndex) result = text.index();
            tag = row->fTagIdx;
        }
        if (__builtin_expect(row->fLookAhead == 0, 1)) {
            lookaheadStatus = accepting != 0 ? 0 : lookaheadStatus;
            return true;
        }
        if (lookaheadStatus != 0 && accepting == lookaheadStatus) {
            result = lookaheadResult;
            tag = lookaheadTagIdx;
            lookaheadStatus = 0;
            return (flags & RBBI_LOOKAHEAD_HARD_BREAK) == 0;
        }
        lookaheadResult = text.index();
        lookaheadStatus = row->fLookAhead;
        lookaheadTagIdx = row->fTagIdx;
        return true;
    };

    // The beginning of input, when the rules ask for it, comes before the
    // first character (and is no position of its own going forward).
    if ((flags & RBBI_BOF_REQUIRED) == 0 || (step(RBBI_CATEGORY_BOF, !kForward) && state != RBBI_STOP_STATE)) {
        for (;;) {
            if (__builtin_expect(c == U_SENTINEL, 0)) {
                // Off the end with a look-ahead pending: its '/' position is the boundary.
                if (step(RBBI_CATEGORY_EOF, true) && state != RBBI_STOP_STATE && lookaheadStatus != 0 &&
                    (kForward ? lookaheadResult > result : lookaheadResult < result)) {
                    result = lookaheadResult;
                    tag = lookaheadTagIdx;
                }
                break;
            }
            uint16_t category = categoryOf(trie, c);
            if (__builtin_expect((category & RBBI_DICTIONARY_FLAG) != 0, 0)) {
                ++count;
                category &= ~RBBI_DICTIONARY_FLAG;
            }
            if (!step(category, true) || state == RBBI_STOP_STATE) break;
            c = kForward ? text.next() : text.previous();
        }
    }
    if (result == initialPosition) {
        text.moveTo(initialPosition);
        kForward ? text.next() : text.previous();
        result = text.index();
    }
    text.moveTo(result);
    text.finish();
    statusIdx = tag;
    dictionaryCount += count;
    return result;
}

}  // namespace

int32_t RuleBasedBreakIterator::handleNext(const RBBIStateTable *statetable) {
    fLastStatusIndexValid = true;
    fLastRuleStatusIndex = 0;
    if (fData == nullptr) return DONE;
    if (fTextIsOneChunk) {
        ChunkCursor cursor(&fText);
        return runStateTable<true>(statetable, &fData->fTrie, cursor, fLastRuleStatusIndex,
                                   fDictionaryCharCount);
    }
    UTextCursor cursor{&fText};
    return runStateTable<true>(statetable, &fData->fTrie, cursor, fLastRuleStatusIndex,
                               fDictionaryCharCount);
}

// Backward runs leave the status to be computed on demand.
int32_t RuleBasedBreakIterator::handlePrevious(const RBBIStateTable *statetable) {
    fLastStatusIndexValid = false;
    fLastRuleStatusIndex = 0;
    if (fData == nullptr || statetable == nullptr) return DONE;
    int32_t unusedTag = 0;
    if (fTextIsOneChunk) {
        ChunkCursor cursor(&fText);
        return runStateTable<false>(statetable, &fData->fTrie, cursor, unusedTag, fDictionaryCharCount);
    }
    UTextCursor cursor{&fText};
    return runStateTable<false>(statetable, &fData->fTrie, cursor, unusedTag, fDictionaryCharCount);
}

// ---- Navigation -------------------------------------------------------------

int32_t RuleBasedBreakIterator::current() const { return (int32_t)UTEXT_GETNATIVEINDEX(&fText); }

int32_t RuleBasedBreakIterator::first() {
    reset();
    fLastRuleStatusIndex = 0;
    fLastStatusIndexValid = true;
    positionTo(0);
    return 0;
}

int32_t RuleBasedBreakIterator::last() {
    reset();
    int32_t pos = textLength();
    // The status of the end boundary is computed when asked for.
    fLastStatusIndexValid = false;
    positionTo(pos);
    return pos;
}

int32_t RuleBasedBreakIterator::next(int32_t n) {
    int32_t result = current();
    for (; n > 0 && result != DONE; --n) result = next();
    for (; n < 0 && result != DONE; ++n) result = previous();
    return result;
}

int32_t RuleBasedBreakIterator::nextFromCache() {
    if (fPositionInCache < fNumCachedBreakPositions - 1) {
        int32_t pos = fCachedBreakPositions[++fPositionInCache];
        positionTo(pos);
        return pos;
    }
    reset();
    return DONE;
}

int32_t RuleBasedBreakIterator::previousFromCache() {
    if (fPositionInCache > 0) {
        int32_t pos = fCachedBreakPositions[--fPositionInCache];
        if (fPositionInCache == 0) fLastStatusIndexValid = false;
        positionTo(pos);
        return pos;
    }
    reset();
    return DONE;
}

int32_t RuleBasedBreakIterator::next() {
    if (fCachedBreakPositions != nullptr) {
        int32_t pos = nextFromCache();
        if (pos != DONE) return pos;
    }
    if (fData == nullptr) return DONE;
    int32_t startPos = current();
    fDictionaryCharCount = 0;
    int32_t result = handleNext(fData->fForwardTable);
    if (fDictionaryCharCount > 0) result = checkDictionary(startPos, result, false);
    return result;
}

int32_t RuleBasedBreakIterator::previous() {
    if (fCachedBreakPositions != nullptr) {
        int32_t pos = previousFromCache();
        if (pos != DONE) return pos;
    }
    int32_t startPos = current();
    if (fData == nullptr || startPos == 0) {
        fLastRuleStatusIndex = 0;
        fLastStatusIndexValid = true;
        return DONE;
    }
    if (fData->fSafeFwdTable != nullptr || fData->fSafeRevTable != nullptr) {
        fDictionaryCharCount = 0;
        int32_t result = handlePrevious(fData->fReverseTable);
        if (fDictionaryCharCount > 0) result = checkDictionary(result, startPos, true);
        return result;
    }

    // Without safe tables the reverse rules only find a point to start from:
    // the boundaries are then found going forward.
    UTEXT_PREVIOUS32(&fText);
    int32_t lastResult = handlePrevious(fData->fReverseTable);
    if (lastResult == DONE) {
        lastResult = 0;
        positionTo(0);
    }
    int32_t lastTag = 0;
    UBool tagValid = false;
    for (;;) {
        int32_t result = next();
        if (result == DONE || result >= startPos) break;
        lastResult = result;
        lastTag = fLastRuleStatusIndex;
        tagValid = true;
    }
    fLastRuleStatusIndex = lastTag;
    fLastStatusIndexValid = tagValid;
    positionTo(lastResult);
    // The steps forward may have built a dictionary cache: its position must
    // be the boundary returned, not the one the last step went on to.
    if (fCachedBreakPositions != nullptr) {
        int32_t i = fNumCachedBreakPositions - 1;
        while (i > 0 && fCachedBreakPositions[i] > lastResult) --i;
        if (fCachedBreakPositions[i] == lastResult) {
            fPositionInCache = i;
        } else {
            reset();
        }
    }
    return lastResult;
}

int32_t RuleBasedBreakIterator::following(int32_t offset) {
    if (fCachedBreakPositions != nullptr) {
        if (offset >= fCachedBreakPositions[0] &&
            offset < fCachedBreakPositions[fNumCachedBreakPositions - 1]) {
            int32_t i = 0;
            while (fCachedBreakPositions[i] <= offset) ++i;
            fPositionInCache = i;
            fLastRuleStatusIndex = 0;
            fLastStatusIndexValid = true;
            positionTo(fCachedBreakPositions[i]);
            return fCachedBreakPositions[i];
        }
        reset();
    }
    fLastRuleStatusIndex = 0;
    fLastStatusIndexValid = true;
    if (offset >= textLength()) {
        last();
        return next();
    }
    if (offset < 0) return first();
    if (fData == nullptr) return DONE;

    if (fData->fSafeRevTable != nullptr) {
        // Back to a safe point at or before offset, then forward over real boundaries.
        positionTo(offset);
        UTEXT_NEXT32(&fText);
        handlePrevious(fData->fSafeRevTable);
        int32_t result = next();
        while (result != DONE && result <= offset) result = next();
        return result;
    }
    if (fData->fSafeFwdTable != nullptr) {
        // Forward to a safe point after offset, then back over real boundaries.
        positionTo(offset);
        UTEXT_PREVIOUS32(&fText);
        handleNext(fData->fSafeFwdTable);
        int32_t oldResult = previous();
        if (oldResult > offset) {
            for (;;) {
                int32_t result = previous();
                if (result <= offset) {
                    // The answer is the boundary before this one.
                    positionTo(oldResult);
                    fLastStatusIndexValid = false;
                    return oldResult;
                }
                oldResult = result;
            }
        }
        // Normally one or two steps; rules whose directions disagree may need more.
        int32_t result = next();
        while (result != DONE && result <= offset) result = next();
        return result;
    }

    positionTo(offset);
    if (offset == 0 || (offset == 1 && current() == 0)) return next();
    int32_t result = previous();
    while (result != DONE && result <= offset) result = next();
    return result;
}

int32_t RuleBasedBreakIterator::preceding(int32_t offset) {
    if (fCachedBreakPositions != nullptr) {
        if (offset > fCachedBreakPositions[0] &&
            offset <= fCachedBreakPositions[fNumCachedBreakPositions - 1]) {
            int32_t i = 0;
            while (i < fNumCachedBreakPositions - 1 && fCachedBreakPositions[i + 1] < offset) ++i;
            fPositionInCache = i;
            if (i == 0) fLastStatusIndexValid = false;
            positionTo(fCachedBreakPositions[i]);
            return fCachedBreakPositions[i];
        }
        reset();
    }
    if (offset > textLength()) return last();
    if (offset < 0) return first();
    // A position inside a code point counts as the position after it, so that
    // a boundary before the code point is the one before offset.
    positionTo(offset);
    if (current() != offset) {
        UTEXT_NEXT32(&fText);
        offset = current();
    }
    if (fData == nullptr) return previous();

    if (fData->fSafeFwdTable != nullptr) {
        // Forward to a safe point at or after offset, then back over real boundaries.
        UTEXT_PREVIOUS32(&fText);
        handleNext(fData->fSafeFwdTable);
        int32_t result = current();
        while (result >= offset) result = previous();
        return result;
    }
    if (fData->fSafeRevTable != nullptr) {
        // Back to a safe point, forward over real boundaries to offset, then back below it.
        UTEXT_NEXT32(&fText);
        handlePrevious(fData->fSafeRevTable);
        int32_t result = next();
        while (result != DONE && result < offset) result = next();
        if (result == DONE) result = last();
        while (result >= offset) result = previous();
        return result;
    }
    return previous();
}

UBool RuleBasedBreakIterator::isBoundary(int32_t offset) {
    if (offset == 0) {
        first();
        return true;
    }
    int32_t length = textLength();
    if (offset == length) {
        last();
        return true;
    }
    if (offset < 0) {
        first();
        return false;
    }
    if (offset > length) {
        last();
        return false;
    }
    // Start from the code point before offset, so that a boundary at offset
    // is the following one (an offset inside a code point never is).
    positionTo(offset);
    UTEXT_PREVIOUS32(&fText);
    return following(current()) == offset;
}

// ---- Rule status ---------------------------------------------------------------

// Recomputes the status of the current boundary when a backward move left it
// unknown: back one boundary, then forward again to here.
void RuleBasedBreakIterator::makeRuleStatusValid() {
    if (fLastStatusIndexValid) return;
    if (fData == nullptr || current() == 0) {
        fLastRuleStatusIndex = 0;
        fLastStatusIndexValid = true;
        return;
    }
    int32_t pa = current();
    previous();
    if (fNumCachedBreakPositions > 0) reset();
    int32_t pb = next();
    if (pb != pa) {
        // The rules disagree with themselves; keep the position at least.
        positionTo(pa);
    }
}

int32_t RuleBasedBreakIterator::getRuleStatus() const {
    RuleBasedBreakIterator *self = const_cast<RuleBasedBreakIterator *>(this);
    self->makeRuleStatusValid();
    if (fData == nullptr) return 0;
    int32_t idx = fLastRuleStatusIndex + fData->fRuleStatusTable[fLastRuleStatusIndex];
    return fData->fRuleStatusTable[idx];
}

int32_t RuleBasedBreakIterator::getRuleStatusVec(int32_t *fillInVec, int32_t capacity,
                                                 UErrorCode &status) {
    if (U_FAILURE(status)) return 0;
    if (capacity < 0 || (fillInVec == nullptr && capacity > 0)) {
        status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    makeRuleStatusValid();
    // Without rules every boundary has the one status value 0.
    static const int32_t kNoRulesGroup[2] = {1, 0};
    const int32_t *group =
        fData != nullptr ? fData->fRuleStatusTable + fLastRuleStatusIndex : kNoRulesGroup;
    int32_t numVals = group[0];
    int32_t numToCopy = numVals < capacity ? numVals : capacity;
    for (int32_t i = 0; i < numToCopy; ++i) fillInVec[i] = group[i + 1];
    if (numVals > capacity) status = U_BUFFER_OVERFLOW_ERROR;
    return numVals;
}

U_NAMESPACE_END
