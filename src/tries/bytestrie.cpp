// BytesTrie and its iterator: how bytes encode values, jump deltas and
// intermediate values (a value node of its own before its node); the walks
// themselves are StringTrieWalk's.
#include "vok/bytestrie.h"

#include "foundation/charstr.h"
#include "tries/stringtrie_walk.h"

// Reads a trie serialized as bytes, both for stepwise matching and for iterating over its strings.
// Encoding tells the shared StringTrieWalk templates how long values and deltas are and how to
// read, skip or follow them, and nearly all public methods forward to those templates with the
// trie or iterator as the state to work on. An iterator keeps its own position plus the initial
// one, so it can be reset without touching the trie it was made from.
U_NAMESPACE_BEGIN

struct BytesTrie::Encoding {
    using Unit = uint8_t;
    using Trie = BytesTrie;
    using String = CharString;
    // The lead byte of a value holds nothing about the node that follows, so nodeAfterValue()
    // fetches that node's own lead and moves pos past it.
    static constexpr bool kValueInNodeLead = false;

    /* Bit 0 of a value lead; the value itself is in the bits above it. */
    static bool isFinal(int32_t lead) { return lead & kValueIsFinal; }
    // Counts the bytes after the lead, 0 to 4. The thresholds apply once the final bit is shifted
    // out and must match the ranges in readValue(), or a walk would continue at the wrong byte.
    static int32_t valueTrailLength(int32_t lead) {
        int32_t v = lead >> 1;
        return v < kMinTwoByteValueLead ? 0 : v < kMinThreeByteValueLead ? 1 : v < kFourByteValueLead ? 2
                                                                          : v == kFourByteValueLead ? 3 : 4;
    }

    /* A value node and a branch entry's value are encoded alike. */
    static int32_t readNodeValue(const uint8_t *pos, int32_t lead) { return readValue(pos, lead >> 1); }
    // The lead is handed over whole here, whereas readValue() gets it shifted right by one.
    static const uint8_t *skipNodeValue(const uint8_t *pos, int32_t lead) { return skipValue(pos, lead); }
    static int32_t nodeValueLength(int32_t lead) { return valueTrailLength(lead); }
    /* An intermediate value node is followed by the node it belongs to. */
    static int32_t nodeAfterValue(const uint8_t *&pos, int32_t /*lead*/) { return *pos++; }

    static int32_t readEntryValue(const uint8_t *pos, int32_t lead) { return readValue(pos, lead >> 1); }
    static const uint8_t *skipEntryValue(const uint8_t *pos, int32_t lead) { return skipValue(pos, lead); }
    static int32_t entryValueLength(int32_t lead) { return valueTrailLength(lead); }
    /* A final entry's value is read as a value node later: it needs a value lead. */
    static bool entryLeadIsValid(int32_t lead) { return lead >= kMinValueLead; }

    static const uint8_t *jumpByDelta(const uint8_t *pos) { return BytesTrie::jumpByDelta(pos); }
    static const uint8_t *skipDelta(const uint8_t *pos) { return BytesTrie::skipDelta(pos); }
    // Includes the lead byte itself, hence 1 to 5, unlike valueTrailLength(). The ranges must stay
    // in step with jumpByDelta().
    static int32_t deltaLength(int32_t lead) {
        return lead < kMinTwoByteDeltaLead ? 1 : lead < kMinThreeByteDeltaLead ? 2 : lead < kFourByteDeltaLead ? 3
                                                                               : lead == kFourByteDeltaLead ? 4 : 5;
    }

    static void append(ByteSink &out, uint8_t b) {
        char c = (char)b;
        out.Append(&c, 1);
    }
    static void appendUnits(CharString &s, const uint8_t *units, int32_t length, UErrorCode &errorCode) {
        s.append((const char *)units, length, errorCode);
    }
};

// Frees ownedArray_ alone; bytes_ is not released here.
BytesTrie::~BytesTrie() { uprv_free(ownedArray_); }

// Expects leadByte without its final bit, and pos just after the lead. Short forms keep the
// value's high bits in the lead: kMinTwoByteValueLead + 1 followed by 0x05 gives 0x105.
int32_t BytesTrie::readValue(const uint8_t *pos, int32_t leadByte) {
    if (leadByte < kMinTwoByteValueLead) {
        return leadByte - kMinOneByteValueLead;
    }
    if (leadByte < kMinThreeByteValueLead) {
        return ((leadByte - kMinTwoByteValueLead) << 8) | pos[0];
    }
    if (leadByte < kFourByteValueLead) {
        return ((leadByte - kMinThreeByteValueLead) << 16) | (pos[0] << 8) | pos[1];
    }
    // From here on the lead only selects the length and adds no bits to the value.
    if (leadByte == kFourByteValueLead) {
        return (pos[0] << 16) | (pos[1] << 8) | pos[2];
    }
    // Shifting as unsigned avoids overflowing int when the first byte is 0x80 or more. All 32 bits
    // are used, so four 0xff bytes give -1.
    return (int32_t)(((uint32_t)pos[0] << 24) | ((uint32_t)pos[1] << 16) | ((uint32_t)pos[2] << 8) | pos[3]);
}

// The delta counts from the byte after its own encoding, not from its lead. A one-byte delta of 5
// at offset 10 leads to offset 16.
const uint8_t *BytesTrie::jumpByDelta(const uint8_t *pos) {
    int32_t delta = *pos++;
    if (delta < kMinTwoByteDeltaLead) {
        // one byte
    } else if (delta < kMinThreeByteDeltaLead) {
        delta = ((delta - kMinTwoByteDeltaLead) << 8) | *pos++;
    } else if (delta < kFourByteDeltaLead) {
        // Both trail bytes are read by index and pos moves afterwards, because two increments
        // within one expression would have no dependable order.
        delta = ((delta - kMinThreeByteDeltaLead) << 16) | (pos[0] << 8) | pos[1];
        pos += 2;
    } else if (delta == kFourByteDeltaLead) {
        delta = (pos[0] << 16) | (pos[1] << 8) | pos[2];
        pos += 3;
    } else {
        delta = (int32_t)(((uint32_t)pos[0] << 24) | ((uint32_t)pos[1] << 16) | ((uint32_t)pos[2] << 8) | pos[3]);
        pos += 4;
    }
    return pos + delta;
}

UStringTrieResult BytesTrie::current() const { return StringTrieWalk<Encoding>::current(*this); }

UStringTrieResult BytesTrie::branchNext(const uint8_t *pos, int32_t length, int32_t inByte) {
    return StringTrieWalk<Encoding>::branchNext(*this, pos, length, inByte);
}

UStringTrieResult BytesTrie::nextImpl(const uint8_t *pos, int32_t inByte) {
    return StringTrieWalk<Encoding>::nextImpl(*this, pos, inByte);
}

// Accepts a byte that came from a signed char: -61 becomes 195 (0xc3). Values from 0 up pass
// unchanged.
UStringTrieResult BytesTrie::next(int32_t inByte) {
    return StringTrieWalk<Encoding>::next(*this, inByte < 0 ? inByte + 0x100 : inByte);
}

UStringTrieResult BytesTrie::next(const char *s, int32_t length) {
    return StringTrieWalk<Encoding>::next(*this, s, length);
}

// Works from the node at start and passes no trie state; what it finds comes back through the two
// reference parameters.
UBool BytesTrie::findUniqueValue(const uint8_t *start, UBool &haveUniqueValue, int32_t &uniqueValue) {
    return StringTrieWalk<Encoding>::findUniqueValue(start, haveUniqueValue, uniqueValue);
}

void BytesTrie::getNextBranchBytes(const uint8_t *pos, int32_t length, ByteSink &out) {
    StringTrieWalk<Encoding>::getNextBranchUnits(pos, length, out);
}

int32_t BytesTrie::getNextBytes(ByteSink &out) const { return StringTrieWalk<Encoding>::getNextUnits(*this, out); }

UBool BytesTrie::isValid(const void *trieBytes, int32_t length) {
    return StringTrieWalk<Encoding>::isValid((const uint8_t *)trieBytes, length);
}

// pos_ and initialPos_ are initialized from bytes_, so bytes_ must stay declared before them in
// the class. The pointers str_ and stack_ begin as null, which keeps the destructor valid if
// startIterator() does not set them.
BytesTrie::Iterator::Iterator(const void *trieBytes, int32_t maxStringLength, UErrorCode &errorCode)
    : bytes_((const uint8_t *)trieBytes), pos_(bytes_), initialPos_(bytes_), remainingMatchLength_(-1),
      initialRemainingMatchLength_(-1), str_(nullptr), maxLength_(maxStringLength), value_(0),
      stack_(nullptr) {
    StringTrieWalk<Encoding>::startIterator(*this, errorCode);
}

// Begins at the trie's current position, even inside a partly matched run of bytes, since
// remainingMatchLength_ is copied too. Later steps of either object do not move the other.
BytesTrie::Iterator::Iterator(const BytesTrie &trie, int32_t maxStringLength, UErrorCode &errorCode)
    : bytes_(trie.bytes_), pos_(trie.pos_), initialPos_(trie.pos_),
      remainingMatchLength_(trie.remainingMatchLength_),
      initialRemainingMatchLength_(trie.remainingMatchLength_), str_(nullptr),
      maxLength_(maxStringLength), value_(0), stack_(nullptr) {
    StringTrieWalk<Encoding>::startIterator(*this, errorCode);
}

// Only the string and the stack belong to the iterator. The trie bytes are not freed, so they must
// outlive it.
BytesTrie::Iterator::~Iterator() {
    delete str_;
    delete stack_;
}

BytesTrie::Iterator &BytesTrie::Iterator::reset() {
    StringTrieWalk<Encoding>::resetIterator(*this);
    return *this;
}

UBool BytesTrie::Iterator::hasNext() const { return StringTrieWalk<Encoding>::hasNext(*this); }

// Returns a view into str_ without copying, so str_ must be set, and the piece holds only until
// the string is next changed or the iterator is destroyed.
StringPiece BytesTrie::Iterator::getString() const { return StringPiece(str_->data(), str_->length()); }

UBool BytesTrie::Iterator::truncateAndStop() { return StringTrieWalk<Encoding>::truncateAndStop(*this); }

const uint8_t *BytesTrie::Iterator::branchNext(const uint8_t *pos, int32_t length, UErrorCode &errorCode) {
    return StringTrieWalk<Encoding>::iteratorBranchNext(*this, bytes_, pos, length, errorCode);
}

UBool BytesTrie::Iterator::next(UErrorCode &errorCode) {
    return StringTrieWalk<Encoding>::iteratorNext(*this, bytes_, errorCode);
}

U_NAMESPACE_END
