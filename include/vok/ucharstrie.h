/**
 * @file
 * vok: UCharsTrie, a read-only serialized map from UTF-16 strings to 32-bit
 * integer values, read one code unit at a time.
 */
#ifndef VOK_UCHARSTRIE_H
#define VOK_UCHARSTRIE_H

#include "vok/appendable.h"
#include "vok/bytestrie.h"

#ifdef __cplusplus

U_NAMESPACE_BEGIN

class UCharsTrieBuilder;
class UnicodeString;
class UVector32;

/**
 * Reads a serialized UTF-16 string trie (from UCharsTrieBuilder or a data
 * file), matching one UTF-16 unit at a time; the results are those of
 * BytesTrie (UStringTrieResult).
 */
class U_COMMON_API UCharsTrie : public UMemory {
public:
    /** Reads caller memory, which must outlive the trie; the data is trusted. */
    UCharsTrie(const UChar *trieUChars)
        : ownedArray_(nullptr), uchars_(trieUChars), pos_(uchars_), remainingMatchLength_(-1) {}
    ~UCharsTrie();
    /** A trie over the same data at the same position (it never owns the data). */
    UCharsTrie(const UCharsTrie &other)
        : ownedArray_(nullptr), uchars_(other.uchars_), pos_(other.pos_),
          remainingMatchLength_(other.remainingMatchLength_) {}
    UCharsTrie &operator=(const UCharsTrie &) = delete;

    /**
     * Checks that serialized data from outside (a file) is a well-formed trie
     * within its length (in units): every node, value and jump lies inside it.
     */
    static UBool isValid(const UChar *trieUChars, int32_t length);

    /** Back to the start: no input matched. */
    UCharsTrie &reset() {
        pos_ = uchars_;
        remainingMatchLength_ = -1;
        return *this;
    }

    /** A saved position; restoring it into a trie on other data does nothing. */
    class State : public UMemory {
    public:
        /** A state that restores nothing. */
        State() : uchars(nullptr), pos(nullptr), remainingMatchLength(-1) {}

    private:
        friend class UCharsTrie;
        const UChar *uchars;
        const UChar *pos;
        int32_t remainingMatchLength;
    };

    /** Saves the current position in state. */
    const UCharsTrie &saveState(State &state) const {
        state.uchars = uchars_;
        state.pos = pos_;
        state.remainingMatchLength = remainingMatchLength_;
        return *this;
    }
    /** Restores a position saved from this trie's data; a state of other data is ignored. */
    UCharsTrie &resetToState(const State &state) {
        if (uchars_ == state.uchars && uchars_ != nullptr) {
            pos_ = state.pos;
            remainingMatchLength_ = state.remainingMatchLength;
        }
        return *this;
    }

    /** The result for the input so far, without consuming anything. */
    UStringTrieResult current() const;
    /** reset() then next(uchar). */
    UStringTrieResult first(int32_t uchar) {
        remainingMatchLength_ = -1;
        return nextImpl(uchars_, uchar);
    }
    /** One step with one UTF-16 unit. */
    UStringTrieResult next(int32_t uchar);
    /** Several steps; length -1 means NUL-terminated. */
    UStringTrieResult next(const UChar *s, int32_t length);

    /** The value of the string matched so far; valid only after a result with a value. */
    int32_t getValue() const {
        const UChar *pos = pos_;
        int32_t leadUnit = *pos++;
        return leadUnit & kValueIsFinal ? readValue(pos, leadUnit & 0x7fff) : readNodeValue(pos, leadUnit);
    }

    /** True with the value if every string that continues the input has that one value. */
    UBool findUniqueValue(int32_t &uniqueValue) const {
        const UChar *pos = pos_;
        UBool haveUniqueValue = false;
        return pos != nullptr && findUniqueValue(pos + remainingMatchLength_ + 1, haveUniqueValue,
                                                 uniqueValue);
    }

    /** Appends each unit that can follow the input, in order; returns their count. */
    int32_t getNextUChars(Appendable &out) const;

    /** Iterates (string, value) pairs from a position, in ascending unit order. */
    class U_COMMON_API Iterator : public UMemory {
    public:
        /**
         * From the start of the data. With maxStringLength > 0 longer strings
         * are cut to that length (value -1).
         */
        Iterator(const UChar *trieUChars, int32_t maxStringLength, UErrorCode &errorCode);
        /** From the current position of trie, with the strings that continue its input. */
        Iterator(const UCharsTrie &trie, int32_t maxStringLength, UErrorCode &errorCode);
        ~Iterator();
        Iterator(const Iterator &) = delete;
        Iterator &operator=(const Iterator &) = delete;

        /** Back to where the iterator started. */
        Iterator &reset();
        /** Whether another pair follows. */
        UBool hasNext() const;
        /** Finds the next pair; false when there is none or on failure. */
        UBool next(UErrorCode &errorCode);
        /** The string of the current pair. */
        const UnicodeString &getString() const { return *str_; }
        /** The value of the current pair; -1 for a cut string. */
        int32_t getValue() const { return value_; }

    private:
        template <typename> friend class StringTrieWalk;

        UBool truncateAndStop();
        const UChar *branchNext(const UChar *pos, int32_t length, UErrorCode &errorCode);

        const UChar *uchars_;
        const UChar *pos_;
        const UChar *initialPos_;
        int32_t remainingMatchLength_;
        int32_t initialRemainingMatchLength_;
        /** After an intermediate value: its node still has to be read. */
        UBool skipValue_;
        UnicodeString *str_;
        int32_t maxLength_;
        int32_t value_;
        UVector32 *stack_;
    };

private:
    friend class UCharsTrieBuilder;
    template <typename> friend class StringTrieWalk;
    /** How the units encode values and jumps, for the walks that both tries share. */
    struct Encoding;

    UCharsTrie(UChar *adoptUChars, const UChar *trieUChars)
        : ownedArray_(adoptUChars), uchars_(trieUChars), pos_(uchars_), remainingMatchLength_(-1) {}

    void stop() { pos_ = nullptr; }

    /** leadUnit without the final-value bit. */
    static int32_t readValue(const UChar *pos, int32_t leadUnit) {
        if (leadUnit < kMinTwoUnitValueLead) return leadUnit;
        if (leadUnit < kThreeUnitValueLead) return ((leadUnit - kMinTwoUnitValueLead) << 16) | *pos;
        return (int32_t)(((uint32_t)pos[0] << 16) | pos[1]);
    }
    static const UChar *skipValue(const UChar *pos, int32_t leadUnit) {
        if (leadUnit >= kMinTwoUnitValueLead) {
            pos += leadUnit < kThreeUnitValueLead ? 1 : 2;
        }
        return pos;
    }
    static int32_t readNodeValue(const UChar *pos, int32_t leadUnit) {
        if (leadUnit < kMinTwoUnitNodeValueLead) return (leadUnit >> 6) - 1;
        if (leadUnit < kThreeUnitNodeValueLead) {
            return (((leadUnit & 0x7fc0) - kMinTwoUnitNodeValueLead) << 10) | *pos;
        }
        return (int32_t)(((uint32_t)pos[0] << 16) | pos[1]);
    }
    static const UChar *skipNodeValue(const UChar *pos, int32_t leadUnit) {
        if (leadUnit >= kMinTwoUnitNodeValueLead) {
            pos += leadUnit < kThreeUnitNodeValueLead ? 1 : 2;
        }
        return pos;
    }
    static const UChar *jumpByDelta(const UChar *pos) {
        int32_t delta = *pos++;
        if (delta >= kMinTwoUnitDeltaLead) {
            if (delta == kThreeUnitDeltaLead) {
                delta = (int32_t)(((uint32_t)pos[0] << 16) | pos[1]);
                pos += 2;
            } else {
                delta = ((delta - kMinTwoUnitDeltaLead) << 16) | *pos++;
            }
        }
        return pos + delta;
    }
    static const UChar *skipDelta(const UChar *pos) {
        int32_t delta = *pos++;
        if (delta >= kMinTwoUnitDeltaLead) {
            pos += delta == kThreeUnitDeltaLead ? 2 : 1;
        }
        return pos;
    }
    static UStringTrieResult valueResult(int32_t node) {
        return (UStringTrieResult)(USTRINGTRIE_INTERMEDIATE_VALUE - (node >> 15));
    }

    UStringTrieResult branchNext(const UChar *pos, int32_t length, int32_t uchar);
    UStringTrieResult nextImpl(const UChar *pos, int32_t uchar);
    static UBool findUniqueValue(const UChar *pos, UBool &haveUniqueValue, int32_t &uniqueValue);
    static void getNextBranchUChars(const UChar *pos, int32_t length, Appendable &out);

    /** Node lead units: 0x0000..0x002F branch, 0x0030..0x003F linear match,
       0x0040..0xFFFF value (bit 15: final; else a node value on a branch or match). */
    static const int32_t kMaxBranchLinearSubNodeLength = 5;
    static const int32_t kMinLinearMatch = 0x30;
    static const int32_t kMaxLinearMatchLength = 0x10;
    static const int32_t kMinValueLead = kMinLinearMatch + kMaxLinearMatchLength;  // 0x40
    static const int32_t kNodeTypeMask = kMinValueLead - 1;                        // 0x3f
    static const int32_t kValueIsFinal = 0x8000;

    /** Final values (and branch entry values), from the lead unit without bit 15. */
    static const int32_t kMaxOneUnitValue = 0x3fff;
    static const int32_t kMinTwoUnitValueLead = kMaxOneUnitValue + 1;  // 0x4000
    static const int32_t kThreeUnitValueLead = 0x7fff;
    static const int32_t kMaxTwoUnitValue = ((kThreeUnitValueLead - kMinTwoUnitValueLead) << 16) - 1;

    /** Intermediate values on a node, in bits 14..6 of its lead. */
    static const int32_t kMaxOneUnitNodeValue = 0xff;
    static const int32_t kMinTwoUnitNodeValueLead = kMinValueLead + ((kMaxOneUnitNodeValue + 1) << 6);  // 0x4040
    static const int32_t kThreeUnitNodeValueLead = 0x7fc0;
    static const int32_t kMaxTwoUnitNodeValue = ((kThreeUnitNodeValueLead - kMinTwoUnitNodeValueLead) << 10) - 1;

    /** Jump deltas. */
    static const int32_t kMaxOneUnitDelta = 0xfbff;
    static const int32_t kMinTwoUnitDeltaLead = kMaxOneUnitDelta + 1;  // 0xfc00
    static const int32_t kThreeUnitDeltaLead = 0xffff;
    static const int32_t kMaxTwoUnitDelta = ((kThreeUnitDeltaLead - kMinTwoUnitDeltaLead) << 16) - 1;

    UChar *ownedArray_;
    const UChar *uchars_;
    const UChar *pos_;
    int32_t remainingMatchLength_;
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
