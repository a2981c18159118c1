// The reading side of the string tries, once for both unit types: stepping,
// the units that can follow, the unique-value search, iteration and the
// validating check. BytesTrie and UCharsTrie lay their nodes out alike (branch
// leads, then linear-match leads, then value leads; branches split in halves
// by a unit and a jump delta, down to short lists of unit and value), and
// differ only in how a unit encodes values, deltas and the value a node may
// carry. An Encoding says that much:
//   Unit, Trie, String (the iterator's string), kValueInNodeLead (whether an
//   intermediate value shares its unit with the node type, as in UChars tries,
//   or is a node of its own before it, as in bytes tries), isFinal(lead),
//   readNodeValue / skipNodeValue / nodeValueLength and nodeAfterValue for a
//   value at a node lead, readEntryValue / skipEntryValue / entryValueLength and
//   entryLeadIsValid for a branch entry's value, jumpByDelta / skipDelta /
//   deltaLength, append (to a sink) and appendUnits (to the iterator string).
#ifndef VOK_TRIES_STRINGTRIE_WALK_H
#define VOK_TRIES_STRINGTRIE_WALK_H

#include "containers/uvectorn.h"
#include "foundation/cmemory.h"
#include "tries/trie_work_stack.h"

U_NAMESPACE_BEGIN

template <typename Encoding>
class StringTrieWalk {
public:
    using Unit = typename Encoding::Unit;
    using Trie = typename Encoding::Trie;
    using Iterator = typename Trie::Iterator;

    static constexpr int32_t kMaxBranchLinearSubNodeLength = Trie::kMaxBranchLinearSubNodeLength;
    static constexpr int32_t kMinLinearMatch = Trie::kMinLinearMatch;
    static constexpr int32_t kMinValueLead = Trie::kMinValueLead;

    static UStringTrieResult resultAt(const Unit *pos) {
        const int32_t node = *pos;
        return node >= kMinValueLead ? Trie::valueResult(node) : USTRINGTRIE_NO_VALUE;
    }

    static UStringTrieResult current(const Trie &trie) {
        const Unit *pos = trie.pos_;
        if (pos == nullptr) {
            return USTRINGTRIE_NO_MATCH;
        }
        return trie.remainingMatchLength_ < 0 ? resultAt(pos) : USTRINGTRIE_NO_VALUE;
    }

    /* One step into the branch whose lead (length) was just read. */
    static UStringTrieResult branchNext(Trie &trie, const Unit *pos, int32_t length, int32_t unit) {
        if (length == 0) {
            length = *pos++;
        }
        ++length;
        /* Binary search down to a short linear list. */
        while (length > kMaxBranchLinearSubNodeLength) {
            if (unit < *pos++) {
                length >>= 1;
                pos = Encoding::jumpByDelta(pos);
            } else {
                length = length - (length >> 1);
                pos = Encoding::skipDelta(pos);
            }
        }
        do {
            if (unit == *pos++) {
                UStringTrieResult result;
                int32_t node = *pos;
                if (Encoding::isFinal(node)) {
                    result = USTRINGTRIE_FINAL_VALUE;  // stay on the value for getValue()
                } else {
                    /* The value is a jump delta to the entry's next node. */
                    ++pos;
                    int32_t delta = Encoding::readEntryValue(pos, node);
                    pos = Encoding::skipEntryValue(pos, node) + delta;
                    result = resultAt(pos);
                }
                trie.pos_ = pos;
                return result;
            }
            --length;
            pos = Encoding::skipEntryValue(pos + 1, *pos);
        } while (length > 1);
        if (unit == *pos++) {
            trie.pos_ = pos;
            return resultAt(pos);
        }
        trie.stop();
        return USTRINGTRIE_NO_MATCH;
    }

    /* One step from the node at pos, outside any linear match. */
    static UStringTrieResult nextImpl(Trie &trie, const Unit *pos, int32_t unit) {
        int32_t node = *pos++;
        for (;;) {
            if (node < kMinLinearMatch) {
                return branchNext(trie, pos, node, unit);
            }
            if (node < kMinValueLead) {
                int32_t length = node - kMinLinearMatch;  // actual match length minus 1
                if (unit == *pos++) {
                    trie.remainingMatchLength_ = --length;
                    trie.pos_ = pos;
                    return length < 0 ? resultAt(pos) : USTRINGTRIE_NO_VALUE;
                }
                break;
            }
            if (Encoding::isFinal(node)) {
                break;  // nothing continues a final value
            }
            pos = Encoding::skipNodeValue(pos, node);  // an intermediate value: go on to its node
            node = Encoding::nodeAfterValue(pos, node);
        }
        trie.stop();
        return USTRINGTRIE_NO_MATCH;
    }

    static UStringTrieResult next(Trie &trie, int32_t unit) {
        const Unit *pos = trie.pos_;
        if (pos == nullptr) {
            return USTRINGTRIE_NO_MATCH;
        }
        int32_t length = trie.remainingMatchLength_;
        if (length >= 0) {
            if (unit == *pos++) {
                trie.remainingMatchLength_ = --length;
                trie.pos_ = pos;
                return length < 0 ? resultAt(pos) : USTRINGTRIE_NO_VALUE;
            }
            trie.stop();
            return USTRINGTRIE_NO_MATCH;
        }
        return nextImpl(trie, pos, unit);
    }

    template <typename Char>
    static UStringTrieResult next(Trie &trie, const Char *s, int32_t length) {
        UStringTrieResult result = current(trie);
        for (int32_t i = 0; length < 0 ? s[i] != 0 : i < length; ++i) {
            result = trie.next((Unit)s[i]);
            if (result == USTRINGTRIE_NO_MATCH) {
                break;
            }
        }
        return result;
    }

    static UBool findUniqueValue(const Unit *start, UBool &haveUniqueValue, int32_t &uniqueValue) {
        TrieFrontier frontier;  // nodes (count 0) and branch bodies, by offset from start
        bool ok = frontier.push(0, 0);
        int64_t offset;
        int32_t count;
        while (ok && frontier.pop(offset, count)) {
            const Unit *pos = start + offset;
            if (count == 0) {
                int32_t node = *pos++;
                if (node >= kMinValueLead) {
                    // A final value ends the path; another one leads on to its node.
                    ok = agreesWithUniqueValue(Encoding::readNodeValue(pos, node), haveUniqueValue, uniqueValue);
                    if (!ok || Encoding::isFinal(node)) {
                        continue;
                    }
                    pos = Encoding::skipNodeValue(pos, node);
                    node = Encoding::nodeAfterValue(pos, node);
                }
                if (node < kMinLinearMatch) {
                    if (node == 0) {
                        node = *pos++;
                    }
                    ok = frontier.push(pos - start, node + 1);
                } else {
                    ok = frontier.push((pos - start) + (node - kMinLinearMatch + 1), 0);
                }
                continue;
            }
            while (ok && count > kMaxBranchLinearSubNodeLength) {
                ++pos;  // the split unit
                ok = frontier.push(Encoding::jumpByDelta(pos) - start, count >> 1);
                count -= count >> 1;
                pos = Encoding::skipDelta(pos);
            }
            for (; ok && count > 1; --count) {
                ++pos;  // the entry's unit
                const int32_t node = *pos++;
                const int32_t value = Encoding::readEntryValue(pos, node);
                pos = Encoding::skipEntryValue(pos, node);
                ok = Encoding::isFinal(node) ? agreesWithUniqueValue(value, haveUniqueValue, uniqueValue)
                                             : frontier.push((pos - start) + (int64_t)value, 0);
            }
            ok = ok && frontier.push(pos + 1 - start, 0);  // the last entry's unit, then its node
        }
        return ok;
    }

    template <typename Sink>
    static void getNextBranchUnits(const Unit *pos, int32_t length, Sink &out) {
        while (length > kMaxBranchLinearSubNodeLength) {
            ++pos;  // the split unit
            getNextBranchUnits(Encoding::jumpByDelta(pos), length >> 1, out);
            length = length - (length >> 1);
            pos = Encoding::skipDelta(pos);
        }
        do {
            Encoding::append(out, *pos);
            pos = Encoding::skipEntryValue(pos + 2, pos[1]);
        } while (--length > 1);
        Encoding::append(out, *pos);
    }

    template <typename Sink>
    static int32_t getNextUnits(const Trie &trie, Sink &out) {
        const Unit *pos = trie.pos_;
        if (pos == nullptr) {
            return 0;
        }
        if (trie.remainingMatchLength_ >= 0) {
            Encoding::append(out, *pos);  // inside a linear match: only the next expected unit
            return 1;
        }
        int32_t node = *pos++;
        if (node >= kMinValueLead) {
            if (Encoding::isFinal(node)) {
                return 0;
            }
            pos = Encoding::skipNodeValue(pos, node);
            node = Encoding::nodeAfterValue(pos, node);
        }
        if (node < kMinLinearMatch) {
            if (node == 0) {
                node = *pos++;
            }
            getNextBranchUnits(pos, ++node, out);
            return node;
        }
        Encoding::append(out, *pos);  // the first unit of a linear match
        return 1;
    }

    static UBool isValid(const Unit *units, int32_t length) {
        if (units == nullptr || length <= 0) {
            return false;
        }
        /* Each node position is checked once; shared subtries are reached from many places. */
        uint8_t *visited = (uint8_t *)uprv_malloc(((size_t)length + 7) / 8);
        if (visited == nullptr) {
            return false;
        }
        uprv_memset(visited, 0, ((size_t)length + 7) / 8);
        TrieWorkStack work;
        bool ok = work.push(0, 0);
        int64_t pos;
        int32_t count;
        while (ok && work.pop(pos, count)) {
            if (pos < 0 || pos >= length) {
                ok = false;
                break;
            }
            int32_t p = (int32_t)pos;
            if (count == 0) {
                /* A node. */
                if (visited[p >> 3] & (1 << (p & 7))) continue;
                visited[p >> 3] |= (uint8_t)(1 << (p & 7));
                int32_t node = units[p++];
                if (node >= kMinValueLead) {
                    p += Encoding::nodeValueLength(node);
                    if (p > length) {
                        ok = false;
                        continue;
                    }
                    if (Encoding::isFinal(node)) {
                        continue;
                    }
                    /* An intermediate value leads on to a branch or a linear match. */
                    if (!Encoding::kValueInNodeLead && (p >= length || units[p] >= kMinValueLead)) {
                        ok = false;
                        continue;
                    }
                    const Unit *next = units + p;
                    node = Encoding::nodeAfterValue(next, node);
                    p = (int32_t)(next - units);
                }
                if (node >= kMinLinearMatch) {
                    ok = work.push((int64_t)p + (node - kMinLinearMatch + 1), 0);
                } else {
                    if (node == 0) {
                        if (p >= length) {
                            ok = false;
                            break;
                        }
                        node = units[p++];
                    }
                    ok = node >= 1 && work.push(p, node + 1);
                }
                continue;
            }
            /* A branch body with count entries. */
            while (ok && count > kMaxBranchLinearSubNodeLength) {
                if ((int64_t)p + 2 > length) {
                    ok = false;
                    break;
                }
                const Unit *deltaStart = units + p + 1;
                int32_t deltaLength = Encoding::deltaLength(*deltaStart);
                if ((int64_t)p + 1 + deltaLength > length) {
                    ok = false;
                    break;
                }
                const Unit *target = Encoding::jumpByDelta(deltaStart);
                ok = target >= deltaStart + deltaLength && work.push(target - units, count >> 1);
                p += 1 + deltaLength;
                count -= count >> 1;
            }
            for (; ok && count > 1; --count) {
                if ((int64_t)p + 2 > length) {
                    ok = false;
                    break;
                }
                int32_t node = units[p + 1];
                int32_t valueEnd = p + 2 + Encoding::entryValueLength(node);
                if (!Encoding::entryLeadIsValid(node) || valueEnd > length) {
                    ok = false;
                    break;
                }
                if (!Encoding::isFinal(node)) {
                    int32_t delta = Encoding::readEntryValue(units + p + 2, node);
                    ok = delta >= 0 && work.push((int64_t)valueEnd + delta, 0);
                }
                p = valueEnd;
            }
            ok = ok && work.push((int64_t)p + 1, 0);  // the last entry's unit, then its node
        }
        uprv_free(visited);
        return ok;
    }

    /* The iterator's string and stack; from inside a linear match, the rest of it starts the strings. */
    static void startIterator(Iterator &it, UErrorCode &errorCode) {
        if (U_FAILURE(errorCode)) {
            return;
        }
        it.str_ = new typename Encoding::String();
        it.stack_ = new UVector32(errorCode);
        if (U_FAILURE(errorCode)) {
            return;
        }
        if (it.str_ == nullptr || it.stack_ == nullptr) {
            errorCode = U_MEMORY_ALLOCATION_ERROR;
            return;
        }
        int32_t length = it.remainingMatchLength_;  // actual remaining match length minus 1
        if (length >= 0) {
            ++length;
            if (it.maxLength_ > 0 && length > it.maxLength_) {
                length = it.maxLength_;
            }
            Encoding::appendUnits(*it.str_, it.pos_, length, errorCode);
            it.pos_ += length;
            it.remainingMatchLength_ -= length;
        }
    }

    static void resetIterator(Iterator &it) {
        it.pos_ = it.initialPos_;
        it.remainingMatchLength_ = it.initialRemainingMatchLength_;
        if constexpr (Encoding::kValueInNodeLead) {
            it.skipValue_ = false;
        }
        int32_t length = it.remainingMatchLength_ + 1;
        if (it.maxLength_ > 0 && length > it.maxLength_) {
            length = it.maxLength_;
        }
        it.str_->truncate(length);
        it.pos_ += length;
        it.remainingMatchLength_ -= length;
        it.stack_->setSize(0);
    }

    static UBool hasNext(const Iterator &it) { return it.pos_ != nullptr || !it.stack_->isEmpty(); }

    static UBool truncateAndStop(Iterator &it) {
        it.pos_ = nullptr;
        it.value_ = -1;  // a cut string has no value of its own
        return true;
    }

    /* Pushes the other entries of the branch and follows its first one. Null when
       that entry is a final value (then the pair is ready). */
    static const Unit *iteratorBranchNext(Iterator &it, const Unit *units, const Unit *pos, int32_t length,
                                          UErrorCode &errorCode) {
        while (length > kMaxBranchLinearSubNodeLength) {
            ++pos;  // the split unit
            it.stack_->addElement((int32_t)(Encoding::skipDelta(pos) - units), errorCode);
            it.stack_->addElement(((length - (length >> 1)) << 16) | it.str_->length(), errorCode);
            length >>= 1;
            pos = Encoding::jumpByDelta(pos);
        }
        const Unit *trieUnit = pos++;
        int32_t node = *pos++;
        int32_t value = Encoding::readEntryValue(pos, node);
        pos = Encoding::skipEntryValue(pos, node);
        it.stack_->addElement((int32_t)(pos - units), errorCode);
        it.stack_->addElement(((length - 1) << 16) | it.str_->length(), errorCode);
        Encoding::appendUnits(*it.str_, trieUnit, 1, errorCode);
        if (Encoding::isFinal(node)) {
            it.pos_ = nullptr;
            it.value_ = value;
            return nullptr;
        }
        return pos + value;
    }

    static UBool iteratorNext(Iterator &it, const Unit *units, UErrorCode &errorCode) {
        if (U_FAILURE(errorCode)) {
            return false;
        }
        const Unit *pos = it.pos_;
        if (pos == nullptr) {
            if (it.stack_->isEmpty()) {
                return false;
            }
            /* Continue with the next entry of the most recent branch. */
            int32_t stackSize = it.stack_->size();
            int32_t length = it.stack_->elementAti(stackSize - 1);
            pos = units + it.stack_->elementAti(stackSize - 2);
            it.stack_->setSize(stackSize - 2);
            it.str_->truncate(length & 0xffff);
            length = (int32_t)((uint32_t)length >> 16);
            if (length > 1) {
                pos = iteratorBranchNext(it, units, pos, length, errorCode);
                if (pos == nullptr) {
                    return U_SUCCESS(errorCode);  // a final value
                }
            } else {
                Encoding::appendUnits(*it.str_, pos++, 1, errorCode);
            }
        }
        if (it.remainingMatchLength_ >= 0) {
            return it.truncateAndStop();  // cut inside a linear match
        }
        for (;;) {
            int32_t node = *pos++;
            if (node >= kMinValueLead) {
                bool resume = false;
                if constexpr (Encoding::kValueInNodeLead) {
                    resume = it.skipValue_;
                }
                if (resume) {
                    /* The value was reported last time; go on with its node. */
                    pos = Encoding::skipNodeValue(pos, node);
                    node = Encoding::nodeAfterValue(pos, node);
                    if constexpr (Encoding::kValueInNodeLead) {
                        it.skipValue_ = false;
                    }
                } else {
                    it.value_ = Encoding::readNodeValue(pos, node);
                    if (Encoding::isFinal(node) || (it.maxLength_ > 0 && it.str_->length() == it.maxLength_)) {
                        it.pos_ = nullptr;
                    } else if constexpr (Encoding::kValueInNodeLead) {
                        it.pos_ = pos - 1;  // the lead also holds the node type
                        it.skipValue_ = true;
                    } else {
                        it.pos_ = Encoding::skipNodeValue(pos, node);
                    }
                    return U_SUCCESS(errorCode);
                }
            }
            if (it.maxLength_ > 0 && it.str_->length() == it.maxLength_) {
                return it.truncateAndStop();
            }
            if (node < kMinLinearMatch) {
                if (node == 0) {
                    node = *pos++;
                }
                pos = iteratorBranchNext(it, units, pos, node + 1, errorCode);
                if (pos == nullptr) {
                    return U_SUCCESS(errorCode);
                }
            } else {
                int32_t length = node - kMinLinearMatch + 1;
                if (it.maxLength_ > 0 && it.str_->length() + length > it.maxLength_) {
                    Encoding::appendUnits(*it.str_, pos, it.maxLength_ - it.str_->length(), errorCode);
                    return it.truncateAndStop();
                }
                Encoding::appendUnits(*it.str_, pos, length, errorCode);
                pos += length;
            }
        }
    }
};

U_NAMESPACE_END

#endif
