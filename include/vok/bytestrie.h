/**
 * @file
 * vok: BytesTrie, a read-only serialized map from byte strings to 32-bit
 * integer values, read one byte at a time.
 */
#ifndef VOK_BYTESTRIE_H
#define VOK_BYTESTRIE_H

#include "vok/utypes.h"

/** Result of one matching step; shared by BytesTrie and UCharsTrie. */
typedef enum UStringTrieResult {
    /** The input cannot continue any string of the trie. */
    USTRINGTRIE_NO_MATCH,
    /** The input is a prefix of some string, but not itself a string. */
    USTRINGTRIE_NO_VALUE,
    /** The input is a string and no longer string continues it. */
    USTRINGTRIE_FINAL_VALUE,
    /** The input is a string and longer strings continue it. */
    USTRINGTRIE_INTERMEDIATE_VALUE
} UStringTrieResult;

/** Whether the input so far is a string or a prefix of one. */
#define USTRINGTRIE_MATCHES(result) ((result) != USTRINGTRIE_NO_MATCH)
/** Whether the input so far is a string (getValue() is valid). */
#define USTRINGTRIE_HAS_VALUE(result) ((result) >= USTRINGTRIE_FINAL_VALUE)

#ifdef __cplusplus

#include "vok/bytestream.h"
#include "vok/stringpiece.h"
#include "vok/uobject.h"

U_NAMESPACE_BEGIN

class BytesTrieBuilder;
class CharString;
class UVector32;

/**
 * Reads a serialized byte-string trie (from BytesTrieBuilder or a data
 * file): matching a byte string one byte at a time yields whether it is, or
 * can continue to, a string of the trie, and the string's value.
 */
class U_COMMON_API BytesTrie : public UMemory {
public:
    /** Reads caller memory, which must outlive the trie; the data is trusted. */
    BytesTrie(const void *trieBytes)
        : ownedArray_(nullptr), bytes_((const uint8_t *)trieBytes), pos_(bytes_),
          remainingMatchLength_(-1) {}
    ~BytesTrie();
    /** A trie over the same data at the same position (it never owns the data). */
    BytesTrie(const BytesTrie &other)
        : ownedArray_(nullptr), bytes_(other.bytes_), pos_(other.pos_),
          remainingMatchLength_(other.remainingMatchLength_) {}
    BytesTrie &operator=(const BytesTrie &) = delete;

    /**
     * Checks that serialized data from outside (a file) is a well-formed trie
     * within its length: every node, value and jump lies inside [0, length).
     * Data that passes can be read by a BytesTrie without any out-of-bounds read.
     */
    static UBool isValid(const void *trieBytes, int32_t length);

    /** Back to the start: no input matched. */
    BytesTrie &reset() {
        pos_ = bytes_;
        remainingMatchLength_ = -1;
        return *this;
    }

    /** A saved position; restoring it into a trie on other data is undefined. */
    class State : public UMemory {
    public:
        /** A state that restores nothing. */
        State() : bytes(nullptr), pos(nullptr), remainingMatchLength(-1) {}

    private:
        friend class BytesTrie;
        const uint8_t *bytes;
        const uint8_t *pos;
        int32_t remainingMatchLength;
    };

    /** Saves the current position in state. */
    const BytesTrie &saveState(State &state) const {
        state.bytes = bytes_;
        state.pos = pos_;
        state.remainingMatchLength = remainingMatchLength_;
        return *this;
    }
    /** Restores a position saved from this trie's data; a state of other data is ignored. */
    BytesTrie &resetToState(const State &state) {
        if (bytes_ == state.bytes && bytes_ != nullptr) {
            pos_ = state.pos;
            remainingMatchLength_ = state.remainingMatchLength;
        }
        return *this;
    }

    /** The result for the input so far, without consuming anything. */
    UStringTrieResult current() const;
    /** reset() then next(inByte). */
    UStringTrieResult first(int32_t inByte) {
        remainingMatchLength_ = -1;
        return nextImpl(bytes_, inByte);
    }
    /** One step; a negative byte is taken as inByte + 256. */
    UStringTrieResult next(int32_t inByte);
    /** Several steps; length -1 means NUL-terminated. */
    UStringTrieResult next(const char *s, int32_t length);

    /** The value of the string matched so far; valid only after a result with a value. */
    int32_t getValue() const {
        const uint8_t *pos = pos_;
        int32_t leadByte = *pos++;
        return readValue(pos, leadByte >> 1);
    }

    /** True with the value if every string that continues the input has that one value. */
    UBool findUniqueValue(int32_t &uniqueValue) const {
        const uint8_t *pos = pos_;
        UBool haveUniqueValue = false;
        return pos != nullptr && findUniqueValue(pos + remainingMatchLength_ + 1, haveUniqueValue,
                                                 uniqueValue);
    }

    /** Appends each byte that can follow the input, in order; returns their count. */
    int32_t getNextBytes(ByteSink &out) const;

    /** Iterates (string, value) pairs from a position, in ascending byte order. */
    class U_COMMON_API Iterator : public UMemory {
    public:
        /**
         * From the start of the data, or from the trie's current position. With
         * maxStringLength > 0 longer strings are cut to that length (value -1).
         */
        Iterator(const void *trieBytes, int32_t maxStringLength, UErrorCode &errorCode);
        /** From the current position of trie, with the strings that continue its input. */
        Iterator(const BytesTrie &trie, int32_t maxStringLength, UErrorCode &errorCode);
        ~Iterator();
        Iterator(const Iterator &) = delete;
        Iterator &operator=(const Iterator &) = delete;

        /** Back to where the iterator started. */
        Iterator &reset();
        /** Whether another pair follows. */
        UBool hasNext() const;
        /** Finds the next pair; false when there is none or on failure. */
        UBool next(UErrorCode &errorCode);
        /** The string of the current pair, valid until the next call. */
        StringPiece getString() const;
        /** The value of the current pair; -1 for a cut string. */
        int32_t getValue() const { return value_; }

    private:
        template <typename> friend class StringTrieWalk;

        UBool truncateAndStop();
        const uint8_t *branchNext(const uint8_t *pos, int32_t length, UErrorCode &errorCode);

        const uint8_t *bytes_;
        const uint8_t *pos_;
        const uint8_t *initialPos_;
        int32_t remainingMatchLength_;
        int32_t initialRemainingMatchLength_;
        CharString *str_;
        int32_t maxLength_;
        int32_t value_;
        /** Pairs of (branch position, (remaining entries << 16) | string length). */
        UVector32 *stack_;
    };

private:
    friend class BytesTrieBuilder;
    template <typename> friend class StringTrieWalk;
    /** How the units encode values and jumps, for the walks that both tries share. */
    struct Encoding;

    /** Adopts an array made by the builder. */
    BytesTrie(void *adoptBytes, const void *trieBytes)
        : ownedArray_((uint8_t *)adoptBytes), bytes_((const uint8_t *)trieBytes), pos_(bytes_),
          remainingMatchLength_(-1) {}

    void stop() { pos_ = nullptr; }

    static int32_t readValue(const uint8_t *pos, int32_t leadByte);
    static const uint8_t *skipValue(const uint8_t *pos, int32_t leadByte) {
        if (leadByte >= (kMinTwoByteValueLead << 1)) {
            if (leadByte < (kMinThreeByteValueLead << 1)) {
                ++pos;
            } else if (leadByte < (kFourByteValueLead << 1)) {
                pos += 2;
            } else {
                pos += 3 + ((leadByte >> 1) & 1);
            }
        }
        return pos;
    }
    static const uint8_t *jumpByDelta(const uint8_t *pos);
    static const uint8_t *skipDelta(const uint8_t *pos) {
        int32_t delta = *pos++;
        if (delta >= kMinTwoByteDeltaLead) {
            if (delta < kMinThreeByteDeltaLead) {
                ++pos;
            } else if (delta < kFourByteDeltaLead) {
                pos += 2;
            } else {
                pos += 3 + (delta & 1);
            }
        }
        return pos;
    }
    static UStringTrieResult valueResult(int32_t node) {
        return (UStringTrieResult)(USTRINGTRIE_INTERMEDIATE_VALUE - (node & kValueIsFinal));
    }

    UStringTrieResult branchNext(const uint8_t *pos, int32_t length, int32_t inByte);
    UStringTrieResult nextImpl(const uint8_t *pos, int32_t inByte);
    static UBool findUniqueValue(const uint8_t *pos, UBool &haveUniqueValue, int32_t &uniqueValue);
    static void getNextBranchBytes(const uint8_t *pos, int32_t length, ByteSink &out);

    /** Node lead bytes: 0x00..0x0F branch, 0x10..0x1F linear match, 0x20..0xFF value. */
    static const int32_t kMaxBranchLinearSubNodeLength = 5;
    static const int32_t kMinLinearMatch = 0x10;
    static const int32_t kMaxLinearMatchLength = 0x10;
    static const int32_t kMinValueLead = kMinLinearMatch + kMaxLinearMatchLength;  // 0x20
    static const int32_t kValueIsFinal = 1;

    /** Values, decoded from leadByte >> 1. */
    static const int32_t kMinOneByteValueLead = kMinValueLead / 2;  // 0x10
    static const int32_t kMaxOneByteValue = 0x40;
    static const int32_t kMinTwoByteValueLead = kMinOneByteValueLead + kMaxOneByteValue + 1;  // 0x51
    static const int32_t kMaxTwoByteValue = 0x1aff;
    static const int32_t kMinThreeByteValueLead = kMinTwoByteValueLead + (kMaxTwoByteValue >> 8) + 1;  // 0x6c
    static const int32_t kFourByteValueLead = 0x7e;
    static const int32_t kMaxThreeByteValue = ((kFourByteValueLead - kMinThreeByteValueLead) << 16) - 1;
    static const int32_t kFiveByteValueLead = 0x7f;

    /** Jump deltas. */
    static const int32_t kMaxOneByteDelta = 0xbf;
    static const int32_t kMinTwoByteDeltaLead = kMaxOneByteDelta + 1;  // 0xc0
    static const int32_t kMinThreeByteDeltaLead = 0xf0;
    static const int32_t kFourByteDeltaLead = 0xfe;
    static const int32_t kFiveByteDeltaLead = 0xff;
    static const int32_t kMaxTwoByteDelta = ((kMinThreeByteDeltaLead - kMinTwoByteDeltaLead) << 8) - 1;
    static const int32_t kMaxThreeByteDelta = ((kFourByteDeltaLead - kMinThreeByteDeltaLead) << 16) - 1;

    uint8_t *ownedArray_;
    const uint8_t *bytes_;
    const uint8_t *pos_;
    int32_t remainingMatchLength_;
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
