// BytesTrie::Iterator: depth-first walk over all (string, value) pairs with
// an explicit stack of pending branch entries.
#include "containers/uvectorn.h"
#include "foundation/charstr.h"
#include "vok/bytestrie.h"

// Walks the trie depth first and delivers one string and value per successful next() call. While
// pos_ is set, next() goes on from there; when it is null, next() pops the latest pending branch
// entry from stack_ and cuts str_ back to the length stored with it. branchNext() pushes such
// entries as two ints: an offset from bytes_, then a word with the entry count in the upper 16
// bits and the string length in the lower 16. A positive maxLength_ cuts longer strings, which get
// the value -1.
U_NAMESPACE_BEGIN

BytesTrie::Iterator::Iterator(const void *trieBytes, int32_t maxStringLength, UErrorCode &errorCode)
    : bytes_((const uint8_t *)trieBytes), pos_(bytes_), initialPos_(bytes_), remainingMatchLength_(-1),
      initialRemainingMatchLength_(-1), str_(nullptr), maxLength_(maxStringLength), value_(0),
      stack_(nullptr) {
    if (U_FAILURE(errorCode)) {
        return;
    }
    str_ = new CharString();
    stack_ = new UVector32(errorCode);
    if (U_SUCCESS(errorCode) && (str_ == nullptr || stack_ == nullptr)) {
        errorCode = U_MEMORY_ALLOCATION_ERROR;
    }
}

BytesTrie::Iterator::Iterator(const BytesTrie &trie, int32_t maxStringLength, UErrorCode &errorCode)
    : bytes_(trie.bytes_), pos_(trie.pos_), initialPos_(trie.pos_),
      remainingMatchLength_(trie.remainingMatchLength_),
      initialRemainingMatchLength_(trie.remainingMatchLength_), str_(nullptr),
      maxLength_(maxStringLength), value_(0), stack_(nullptr) {
    if (U_FAILURE(errorCode)) {
        return;
    }
    str_ = new CharString();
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
        // With five bytes left (remainingMatchLength_ is 4) and a maximum of 3, three bytes are
        // appended and 4 - 3 = 1 remains, which next() takes as the sign to stop. Without a cut
        // the result is -1 and pos_ is at a node.
        if (maxLength_ > 0 && length > maxLength_) {
            length = maxLength_;
        }
        str_->append((const char *)pos_, length, errorCode);
        pos_ += length;
        remainingMatchLength_ -= length;
    }
}

BytesTrie::Iterator::~Iterator() {
    delete str_;
    delete stack_;
}

BytesTrie::Iterator &BytesTrie::Iterator::reset() {
    pos_ = initialPos_;
    remainingMatchLength_ = initialRemainingMatchLength_;
    int32_t length = remainingMatchLength_ + 1;
    if (maxLength_ > 0 && length > maxLength_) {
        length = maxLength_;
    }
    // The constructor put the match bytes at the front of str_ and next() does not cut below them,
    // so truncating restores the starting string.
    str_->truncate(length);
    pos_ += length;
    remainingMatchLength_ -= length;
    stack_->setSize(0);
    return *this;
}

UBool BytesTrie::Iterator::hasNext() const { return pos_ != nullptr || !stack_->isEmpty(); }

StringPiece BytesTrie::Iterator::getString() const { return StringPiece(str_->data(), str_->length()); }

UBool BytesTrie::Iterator::truncateAndStop() {
    // Entries pending on stack_ stay there, so a later call still goes on with them.
    pos_ = nullptr;
    value_ = -1;  // a cut string has no value of its own
    return true;
}

/* Pushes the other entries of the branch and follows its first one. Null when
   that entry is a final value (then the pair is ready). */
const uint8_t *BytesTrie::Iterator::branchNext(const uint8_t *pos, int32_t length, UErrorCode &errorCode) {
    while (length > kMaxBranchLinearSubNodeLength) {
        ++pos;  // the split byte
        // The greater half follows the delta and waits on the stack while the loop jumps to the
        // lesser half, which keeps the strings in ascending byte order. Of 11 entries, 6 are
        // pushed and 5 followed.
        stack_->addElement((int32_t)(skipDelta(pos) - bytes_), errorCode);
        stack_->addElement(((length - (length >> 1)) << 16) | str_->length(), errorCode);
        length >>= 1;
        pos = jumpByDelta(pos);
    }
    uint8_t trieByte = *pos++;
    int32_t node = *pos++;
    UBool isFinal = (UBool)(node & kValueIsFinal);
    int32_t value = readValue(pos, node >> 1);
    pos = skipValue(pos, node);
    stack_->addElement((int32_t)(pos - bytes_), errorCode);
    // The string length is taken before trieByte is appended, so that coming back here removes
    // that byte. It must fit in 16 bits: 2 entries left at length 3 give 0x20003.
    stack_->addElement(((length - 1) << 16) | str_->length(), errorCode);
    str_->append((char)trieByte, errorCode);
    if (isFinal) {
        pos_ = nullptr;
        value_ = value;
        return nullptr;
    }
    // A value that is not final is the distance from its own end to the entry's next node.
    return pos + value;
}

UBool BytesTrie::Iterator::next(UErrorCode &errorCode) {
    if (U_FAILURE(errorCode)) {
        return false;
    }
    const uint8_t *pos = pos_;
    if (pos == nullptr) {
        if (stack_->isEmpty()) {
            return false;
        }
        /* Continue with the next entry of the most recent branch. */
        int32_t stackSize = stack_->size();
        int32_t length = stack_->elementAti(stackSize - 1);
        pos = bytes_ + stack_->elementAti(stackSize - 2);
        stack_->setSize(stackSize - 2);
        str_->truncate(length & 0xffff);
        length = (int32_t)((uint32_t)length >> 16);
        // The last entry of a branch carries no value or delta; its node follows its byte
        // directly.
        if (length > 1) {
            pos = branchNext(pos, length, errorCode);
            if (pos == nullptr) {
                return U_SUCCESS(errorCode);  // a final value
            }
        } else {
            str_->append((char)*pos++, errorCode);
        }
    }
    if (remainingMatchLength_ >= 0) {
        return truncateAndStop();  // cut inside a linear match
    }
    for (;;) {
        int32_t node = *pos++;
        if (node >= kMinValueLead) {
            UBool isFinal = (UBool)(node & kValueIsFinal);
            value_ = readValue(pos, node >> 1);
            // At the maximum length, longer strings below this node would be cut to this same
            // string, so the walk goes no deeper. Otherwise the next call starts behind the value
            // with str_ unchanged.
            if (isFinal || (maxLength_ > 0 && str_->length() == maxLength_)) {
                pos_ = nullptr;
            } else {
                pos_ = skipValue(pos, node);
            }
            return U_SUCCESS(errorCode);
        }
        if (maxLength_ > 0 && str_->length() == maxLength_) {
            return truncateAndStop();
        }
        if (node < kMinLinearMatch) {
            // The lead holds the entry count minus 1; a lead of 0 means that this number is in the
            // next byte.
            if (node == 0) {
                node = *pos++;
            }
            pos = branchNext(pos, node + 1, errorCode);
            if (pos == nullptr) {
                return U_SUCCESS(errorCode);
            }
        } else {
            int32_t length = node - kMinLinearMatch + 1;
            if (maxLength_ > 0 && str_->length() + length > maxLength_) {
                // With 3 bytes in str_, a match of 4 and a maximum of 5, the first 2 match bytes
                // are added.
                str_->append((const char *)pos, maxLength_ - str_->length(), errorCode);
                return truncateAndStop();
            }
            str_->append((const char *)pos, length, errorCode);
            pos += length;
        }
    }
}

U_NAMESPACE_END
