// UCharsTrie and its iterator: how 16-bit units encode values, jump deltas
// and intermediate values (in bits 14..6 of the node's own lead unit); the
// walks themselves are StringTrieWalk's.
#include "vok/ucharstrie.h"

#include "tries/stringtrie_walk.h"
#include "vok/unistr.h"

// Ties the 16-bit unit format to the trie walks shared through StringTrieWalk. Encoding tells the
// template how a lead unit divides into final bit, value and node type, and how many units follow
// it. The methods of UCharsTrie and its Iterator hand themselves or their arguments to
// StringTrieWalk<Encoding> and return what it returns. The position lives in the objects, in pos_
// and remainingMatchLength_. An Iterator takes its own copy of both, so iterating does not move
// the trie it was made from.
U_NAMESPACE_BEGIN

struct UCharsTrie::Encoding {
    using Unit = UChar;
    using Trie = UCharsTrie;
    using String = UnicodeString;
    // The node type can still be taken from the same unit once the value has been read;
    // nodeAfterValue() relies on this.
    static constexpr bool kValueInNodeLead = true;

    /* Bit 15 of a value lead. */
    static bool isFinal(int32_t lead) { return lead & kValueIsFinal; }
    /* Units a final value takes after its lead, from the lead without bit 15. */
    static int32_t valueTrailLength(int32_t lead) {
        // The count leaves out the lead itself: 0 when the lead holds the value, 1 when one more
        // unit holds its low 16 bits, 2 when two units hold all 32 bits.
        return lead < kMinTwoUnitValueLead ? 0 : lead < kThreeUnitValueLead ? 1 : 2;
    }

    /* A final value has a lead of its own; an intermediate one shares its node's lead. */
    static int32_t readNodeValue(const UChar *pos, int32_t lead) {
        // Bit 15 has to be cleared before readValue() sees the lead, since the length thresholds
        // are compared against the lead without it.
        return isFinal(lead) ? readValue(pos, lead & 0x7fff) : UCharsTrie::readNodeValue(pos, lead);
    }
    // Needs no final case, unlike readNodeValue(): a final value ends its string, so there is no
    // node behind it to skip to.
    static const UChar *skipNodeValue(const UChar *pos, int32_t lead) { return UCharsTrie::skipNodeValue(pos, lead); }
    static int32_t nodeValueLength(int32_t lead) {
        return isFinal(lead) ? valueTrailLength(lead & 0x7fff)
                             : lead < kMinTwoUnitNodeValueLead ? 0 : lead < kThreeUnitNodeValueLead ? 1 : 2;
    }
    // Reads no further unit and leaves pos alone, because the low bits of the lead already are the
    // node.
    static int32_t nodeAfterValue(const UChar *& /*pos*/, int32_t lead) { return lead & kNodeTypeMask; }

    static int32_t readEntryValue(const UChar *pos, int32_t lead) { return readValue(pos, lead & 0x7fff); }
    static const UChar *skipEntryValue(const UChar *pos, int32_t lead) { return skipValue(pos, lead & 0x7fff); }
    static int32_t entryValueLength(int32_t lead) { return valueTrailLength(lead & 0x7fff); }
    /* A final entry's value is read with its final bit: any unit will do. */
    static bool entryLeadIsValid(int32_t /*lead*/) { return true; }

    static const UChar *jumpByDelta(const UChar *pos) { return UCharsTrie::jumpByDelta(pos); }
    static const UChar *skipDelta(const UChar *pos) { return UCharsTrie::skipDelta(pos); }
    static int32_t deltaLength(int32_t lead) {
        // Here the count includes the lead, so it runs from 1 to 3, while the value lengths above
        // run from 0 to 2.
        return lead < kMinTwoUnitDeltaLead ? 1 : lead == kThreeUnitDeltaLead ? 3 : 2;
    }

    static void append(Appendable &out, UChar unit) { out.appendCodeUnit(unit); }
    static void appendUnits(UnicodeString &s, const UChar *units, int32_t length, UErrorCode & /*errorCode*/) {
        s.append(units, length);
    }
};

// Frees the array by its base pointer, which may differ from the start of the trie:
// UCharsTrieBuilder::build() passes both, as the units sit at the end of the array.
UCharsTrie::~UCharsTrie() { uprv_free(ownedArray_); }

UStringTrieResult UCharsTrie::current() const { return StringTrieWalk<Encoding>::current(*this); }

UStringTrieResult UCharsTrie::branchNext(const UChar *pos, int32_t length, int32_t uchar) {
    return StringTrieWalk<Encoding>::branchNext(*this, pos, length, uchar);
}

UStringTrieResult UCharsTrie::nextImpl(const UChar *pos, int32_t uchar) {
    return StringTrieWalk<Encoding>::nextImpl(*this, pos, uchar);
}

UStringTrieResult UCharsTrie::next(int32_t uchar) { return StringTrieWalk<Encoding>::next(*this, uchar); }

UStringTrieResult UCharsTrie::next(const UChar *s, int32_t length) {
    return StringTrieWalk<Encoding>::next(*this, s, length);
}

UBool UCharsTrie::findUniqueValue(const UChar *start, UBool &haveUniqueValue, int32_t &uniqueValue) {
    return StringTrieWalk<Encoding>::findUniqueValue(start, haveUniqueValue, uniqueValue);
}

void UCharsTrie::getNextBranchUChars(const UChar *pos, int32_t length, Appendable &out) {
    StringTrieWalk<Encoding>::getNextBranchUnits(pos, length, out);
}

int32_t UCharsTrie::getNextUChars(Appendable &out) const { return StringTrieWalk<Encoding>::getNextUnits(*this, out); }

// Works on bare units and a length and uses no state of a trie object.
UBool UCharsTrie::isValid(const UChar *trieUChars, int32_t length) {
    return StringTrieWalk<Encoding>::isValid(trieUChars, length);
}

// A remaining match length of -1 means that the position is not inside a linear match. pos_ and
// initialPos_ are set from uchars_, so uchars_ must stay declared ahead of them.
UCharsTrie::Iterator::Iterator(const UChar *trieUChars, int32_t maxStringLength, UErrorCode &errorCode)
    : uchars_(trieUChars), pos_(uchars_), initialPos_(uchars_), remainingMatchLength_(-1),
      initialRemainingMatchLength_(-1), skipValue_(false), str_(nullptr), maxLength_(maxStringLength),
      value_(0), stack_(nullptr) {
    StringTrieWalk<Encoding>::startIterator(*this, errorCode);
}

// Starts at the trie's current position, not at its root, so the strings are those that can follow
// the units already matched. The initial copies are what a reset goes back to.
UCharsTrie::Iterator::Iterator(const UCharsTrie &trie, int32_t maxStringLength, UErrorCode &errorCode)
    : uchars_(trie.uchars_), pos_(trie.pos_), initialPos_(trie.pos_),
      remainingMatchLength_(trie.remainingMatchLength_),
      initialRemainingMatchLength_(trie.remainingMatchLength_), skipValue_(false), str_(nullptr),
      maxLength_(maxStringLength), value_(0), stack_(nullptr) {
    StringTrieWalk<Encoding>::startIterator(*this, errorCode);
}

UCharsTrie::Iterator::~Iterator() {
    delete str_;
    delete stack_;
}

UCharsTrie::Iterator &UCharsTrie::Iterator::reset() {
    StringTrieWalk<Encoding>::resetIterator(*this);
    return *this;
}

UBool UCharsTrie::Iterator::hasNext() const { return StringTrieWalk<Encoding>::hasNext(*this); }

UBool UCharsTrie::Iterator::truncateAndStop() { return StringTrieWalk<Encoding>::truncateAndStop(*this); }

const UChar *UCharsTrie::Iterator::branchNext(const UChar *pos, int32_t length, UErrorCode &errorCode) {
    return StringTrieWalk<Encoding>::iteratorBranchNext(*this, uchars_, pos, length, errorCode);
}

UBool UCharsTrie::Iterator::next(UErrorCode &errorCode) {
    return StringTrieWalk<Encoding>::iteratorNext(*this, uchars_, errorCode);
}

U_NAMESPACE_END
