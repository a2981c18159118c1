// UCharsTrie::Iterator: depth-first walk over all (string, value) pairs with
// an explicit stack of pending branch entries.
#include "containers/uvectorn.h"
#include "vok/ucharstrie.h"
#include "vok/unistr.h"

// Delivers one string and value per next() call, in depth-first order. next() goes on from pos_,
// or, when that is null, takes a pending branch entry from stack_; branchNext() puts such entries
// there. str_ holds the current string and is cut back to the branch's length before another entry
// is followed. skipValue_ marks that pos_ still points at a node whose value was already
// delivered. The walk ends when pos_ is null and stack_ is empty.
U_NAMESPACE_BEGIN

UCharsTrie::Iterator::Iterator(const UChar *trieUChars, int32_t maxStringLength, UErrorCode &errorCode)
    : uchars_(trieUChars), pos_(uchars_), initialPos_(uchars_), remainingMatchLength_(-1),
      initialRemainingMatchLength_(-1), skipValue_(false), str_(nullptr), maxLength_(maxStringLength),
      value_(0), stack_(nullptr) {
    // After a failure str_ or stack_ may be null, which the destructor accepts; other calls need a
    // successful construction.
    if (U_FAILURE(errorCode)) {
        return;
    }
    str_ = new UnicodeString();
    stack_ = new UVector32(errorCode);
    if (U_SUCCESS(errorCode) && (str_ == nullptr || stack_ == nullptr)) {
        errorCode = U_MEMORY_ALLOCATION_ERROR;
    }
}

UCharsTrie::Iterator::Iterator(const UCharsTrie &trie, int32_t maxStringLength, UErrorCode &errorCode)
    : uchars_(trie.uchars_), pos_(trie.pos_), initialPos_(trie.pos_),
      remainingMatchLength_(trie.remainingMatchLength_),
      initialRemainingMatchLength_(trie.remainingMatchLength_), skipValue_(false), str_(nullptr),
      maxLength_(maxStringLength), value_(0), stack_(nullptr) {
    if (U_FAILURE(errorCode)) {
        return;
    }
    str_ = new UnicodeString();
    stack_ = new UVector32(errorCode);
    if (U_FAILURE(errorCode)) {
        return;
    }
    if (str_ == nullptr || stack_ == nullptr) {
        errorCode = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    int32_t length = remainingMatchLength_;  // actual remaining match length minus 1
    if (length >= 0) {
        /* Inside a linear match: the strings start with the rest of it. */
        ++length;
        // A maxLength_ of zero or less means no limit, here and in next().
        if (maxLength_ > 0 && length > maxLength_) {
            length = maxLength_;
        }
        str_->append(pos_, length);
        pos_ += length;
        // Back to -1 when the whole rest was taken. With 4 stored (5 units left) and a limit of 3
        // it becomes 1, which tells next() that the string was cut inside the match.
        remainingMatchLength_ -= length;
    }
}

UCharsTrie::Iterator::~Iterator() {
    delete str_;
    delete stack_;
}

UCharsTrie::Iterator &UCharsTrie::Iterator::reset() {
    pos_ = initialPos_;
    remainingMatchLength_ = initialRemainingMatchLength_;
    skipValue_ = false;
    int32_t length = remainingMatchLength_ + 1;
    if (maxLength_ > 0 && length > maxLength_) {
        length = maxLength_;
    }
    // The prefix from construction need not be copied again: stacked lengths are never shorter
    // than it, so it is still at the front of str_. Outside a linear match length is 0 and str_
    // becomes empty.
    str_->truncate(length);
    pos_ += length;
    remainingMatchLength_ -= length;
    stack_->setSize(0);
    return *this;
}

UBool UCharsTrie::Iterator::hasNext() const { return pos_ != nullptr || !stack_->isEmpty(); }

UBool UCharsTrie::Iterator::truncateAndStop() {
    // A null pos_ sends the following next() to the stack. True is returned because the cut string
    // itself is still delivered.
    pos_ = nullptr;
    value_ = -1;  // a cut string has no value of its own
    return true;
}

/* Pushes the other entries of the branch and follows its first one. Null when
   that entry is a final value (then the pair is ready). */
const UChar *UCharsTrie::Iterator::branchNext(const UChar *pos, int32_t length, UErrorCode &errorCode) {
    while (length > kMaxBranchLinearSubNodeLength) {
        ++pos;  // the split unit
        // The half behind the delta waits on the stack as an offset from uchars_, while the half
        // the delta jumps to is followed now. Of 11 entries, 6 are pushed and 5 followed.
        stack_->addElement((int32_t)(skipDelta(pos) - uchars_), errorCode);
        // Packs the entry count into the upper 16 bits and the string length into the lower: 3
        // entries at length 7 give 0x30007. The string length must therefore fit into 16 bits.
        stack_->addElement(((length - (length >> 1)) << 16) | str_->length(), errorCode);
        length >>= 1;
        pos = jumpByDelta(pos);
    }
    UChar trieUnit = *pos++;
    int32_t node = *pos++;
    UBool isFinal = (UBool)(node >> 15);
    node &= 0x7fff;
    int32_t value = readValue(pos, node);
    pos = skipValue(pos, node);
    stack_->addElement((int32_t)(pos - uchars_), errorCode);
    // Pushed before trieUnit is appended, so that the sibling entries return to the string without
    // it.
    stack_->addElement(((length - 1) << 16) | str_->length(), errorCode);
    str_->append(trieUnit);
    if (isFinal) {
        pos_ = nullptr;
        value_ = value;
        return nullptr;
    }
    // For an entry that is not final the value is a jump delta, counted from behind the value
    // units.
    return pos + value;
}

UBool UCharsTrie::Iterator::next(UErrorCode &errorCode) {
    if (U_FAILURE(errorCode)) {
        return false;
    }
    const UChar *pos = pos_;
    if (pos == nullptr) {
        if (stack_->isEmpty()) {
            return false;
        }
        int32_t stackSize = stack_->size();
        int32_t length = stack_->elementAti(stackSize - 1);
        pos = uchars_ + stack_->elementAti(stackSize - 2);
        // The pair is removed before branchNext() runs, as that pushes a new pair for the entries
        // still left.
        stack_->setSize(stackSize - 2);
        str_->truncate(length & 0xffff);
        // The unsigned shift keeps a count of 0x8000 or more from turning negative.
        length = (int32_t)((uint32_t)length >> 16);
        if (length > 1) {
            pos = branchNext(pos, length, errorCode);
            if (pos == nullptr) {
                return U_SUCCESS(errorCode);  // a final value
            }
        } else {
            // The last entry of a branch is just its unit, with no value or delta; its node
            // follows directly.
            str_->append(*pos++);
        }
    }
    if (remainingMatchLength_ >= 0) {
        return truncateAndStop();  // cut inside a linear match
    }
    for (;;) {
        int32_t node = *pos++;
        if (node >= kMinValueLead) {
            if (skipValue_) {
                /* The value was reported last time; go on with its node. */
                pos = skipNodeValue(pos, node);
                node &= kNodeTypeMask;
                skipValue_ = false;
            } else {
                UBool isFinal = (UBool)(node >> 15);
                value_ = isFinal ? readValue(pos, node & 0x7fff) : readNodeValue(pos, node);
                // At the length limit an intermediate value also ends this path, since anything
                // below it would be longer.
                if (isFinal || (maxLength_ > 0 && str_->length() == maxLength_)) {
                    pos_ = nullptr;
                } else {
                    // Steps back to the lead unit, which the next call has to read again to get
                    // the node type.
                    pos_ = pos - 1;
                    skipValue_ = true;
                }
                return U_SUCCESS(errorCode);
            }
        }
        // Tested after the value, so a string of exactly maxLength_ units that has a value is
        // delivered with it and not with -1.
        if (maxLength_ > 0 && str_->length() == maxLength_) {
            return truncateAndStop();
        }
        if (node < kMinLinearMatch) {
            if (node == 0) {
                // Zero means that the entry count, less one, did not fit into the node and stands
                // in the next unit.
                node = *pos++;
            }
            pos = branchNext(pos, node + 1, errorCode);
            if (pos == nullptr) {
                return U_SUCCESS(errorCode);
            }
        } else {
            int32_t length = node - kMinLinearMatch + 1;
            if (maxLength_ > 0 && str_->length() + length > maxLength_) {
                // Takes only what still fits: with limit 5, 3 units present and a match of 4, 2
                // units are appended.
                str_->append(pos, maxLength_ - str_->length());
                return truncateAndStop();
            }
            str_->append(pos, length);
            pos += length;
        }
    }
}

U_NAMESPACE_END
