// BytesTrie reader: stepping, values, unique-value search and the bytes that
// can follow the input.
#include "vok/bytestrie.h"

#include "foundation/cmemory.h"
#include "tries/trie_work_stack.h"

U_NAMESPACE_BEGIN

BytesTrie::~BytesTrie() { uprv_free(ownedArray_); }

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
    if (leadByte == kFourByteValueLead) {
        return (pos[0] << 16) | (pos[1] << 8) | pos[2];
    }
    return (int32_t)(((uint32_t)pos[0] << 24) | ((uint32_t)pos[1] << 16) | ((uint32_t)pos[2] << 8) | pos[3]);
}

const uint8_t *BytesTrie::jumpByDelta(const uint8_t *pos) {
    int32_t delta = *pos++;
    if (delta < kMinTwoByteDeltaLead) {
        // one byte
    } else if (delta < kMinThreeByteDeltaLead) {
        delta = ((delta - kMinTwoByteDeltaLead) << 8) | *pos++;
    } else if (delta < kFourByteDeltaLead) {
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

UStringTrieResult BytesTrie::current() const {
    const uint8_t *pos = pos_;
    if (pos == nullptr) {
        return USTRINGTRIE_NO_MATCH;
    }
    int32_t node;
    return (remainingMatchLength_ < 0 && (node = *pos) >= kMinValueLead) ? valueResult(node)
                                                                          : USTRINGTRIE_NO_VALUE;
}

UStringTrieResult BytesTrie::branchNext(const uint8_t *pos, int32_t length, int32_t inByte) {
    if (length == 0) {
        length = *pos++;
    }
    ++length;
    /* Binary search down to a short linear list. */
    while (length > kMaxBranchLinearSubNodeLength) {
        if (inByte < *pos++) {
            length >>= 1;
            pos = jumpByDelta(pos);
        } else {
            length = length - (length >> 1);
            pos = skipDelta(pos);
        }
    }
    do {
        if (inByte == *pos++) {
            UStringTrieResult result;
            int32_t node = *pos;
            if (node & kValueIsFinal) {
                result = USTRINGTRIE_FINAL_VALUE;  // stay on the value for getValue()
            } else {
                /* The value is a jump delta to the entry's next node. */
                ++pos;
                int32_t delta = readValue(pos, node >> 1);
                pos = skipValue(pos, node) + delta;
                node = *pos;
                result = node >= kMinValueLead ? valueResult(node) : USTRINGTRIE_NO_VALUE;
            }
            pos_ = pos;
            return result;
        }
        --length;
        pos = skipValue(pos);
    } while (length > 1);
    if (inByte == *pos++) {
        pos_ = pos;
        int32_t node = *pos;
        return node >= kMinValueLead ? valueResult(node) : USTRINGTRIE_NO_VALUE;
    }
    stop();
    return USTRINGTRIE_NO_MATCH;
}

UStringTrieResult BytesTrie::nextImpl(const uint8_t *pos, int32_t inByte) {
    for (;;) {
        int32_t node = *pos++;
        if (node < kMinLinearMatch) {
            return branchNext(pos, node, inByte);
        }
        if (node < kMinValueLead) {
            int32_t length = node - kMinLinearMatch;  // actual match length minus 1
            if (inByte == *pos++) {
                remainingMatchLength_ = --length;
                pos_ = pos;
                return (length < 0 && (node = *pos) >= kMinValueLead) ? valueResult(node)
                                                                      : USTRINGTRIE_NO_VALUE;
            }
            break;
        }
        if (node & kValueIsFinal) {
            break;  // nothing continues a final value
        }
        pos = skipValue(pos, node);  // an intermediate value: go on to its node
    }
    stop();
    return USTRINGTRIE_NO_MATCH;
}

UStringTrieResult BytesTrie::next(int32_t inByte) {
    const uint8_t *pos = pos_;
    if (pos == nullptr) {
        return USTRINGTRIE_NO_MATCH;
    }
    if (inByte < 0) {
        inByte += 0x100;
    }
    int32_t length = remainingMatchLength_;
    if (length >= 0) {
        if (inByte == *pos++) {
            remainingMatchLength_ = --length;
            pos_ = pos;
            int32_t node;
            return (length < 0 && (node = *pos) >= kMinValueLead) ? valueResult(node)
                                                                  : USTRINGTRIE_NO_VALUE;
        }
        stop();
        return USTRINGTRIE_NO_MATCH;
    }
    return nextImpl(pos, inByte);
}

UStringTrieResult BytesTrie::next(const char *s, int32_t length) {
    UStringTrieResult result = current();
    for (int32_t i = 0; length < 0 ? s[i] != 0 : i < length; ++i) {
        result = next((uint8_t)s[i]);
        if (result == USTRINGTRIE_NO_MATCH) {
            break;
        }
    }
    return result;
}

UBool BytesTrie::findUniqueValue(const uint8_t *start, UBool &haveUniqueValue, int32_t &uniqueValue) {
    TrieFrontier frontier;  // nodes (count 0) and branch bodies, by offset from start
    bool ok = frontier.push(0, 0);
    int64_t offset;
    int32_t count;
    while (ok && frontier.pop(offset, count)) {
        const uint8_t *pos = start + offset;
        if (count == 0) {
            int32_t node = *pos++;
            if (node < kMinLinearMatch) {
                if (node == 0) {
                    node = *pos++;
                }
                ok = frontier.push(pos - start, node + 1);
            } else if (node < kMinValueLead) {
                ok = frontier.push((pos - start) + (node - kMinLinearMatch + 1), 0);
            } else {
                ok = agreesWithUniqueValue(readValue(pos, node >> 1), haveUniqueValue, uniqueValue);
                if (ok && !(node & kValueIsFinal)) {
                    ok = frontier.push(skipValue(pos, node) - start, 0);
                }
            }
            continue;
        }
        while (ok && count > kMaxBranchLinearSubNodeLength) {
            ++pos;  // the split byte
            ok = frontier.push(jumpByDelta(pos) - start, count >> 1);
            count -= count >> 1;
            pos = skipDelta(pos);
        }
        for (; ok && count > 1; --count) {
            ++pos;  // the entry's byte
            const int32_t node = *pos++;
            const int32_t value = readValue(pos, node >> 1);
            pos = skipValue(pos, node);
            ok = (node & kValueIsFinal) ? agreesWithUniqueValue(value, haveUniqueValue, uniqueValue)
                                        : frontier.push((pos - start) + (int64_t)value, 0);
        }
        ok = ok && frontier.push(pos + 1 - start, 0);  // the last entry's byte, then its node
    }
    return ok;
}

namespace {

void appendByte(ByteSink &out, uint8_t b) {
    char c = (char)b;
    out.Append(&c, 1);
}

}  // namespace

void BytesTrie::getNextBranchBytes(const uint8_t *pos, int32_t length, ByteSink &out) {
    while (length > kMaxBranchLinearSubNodeLength) {
        ++pos;  // the split byte
        getNextBranchBytes(jumpByDelta(pos), length >> 1, out);
        length = length - (length >> 1);
        pos = skipDelta(pos);
    }
    do {
        appendByte(out, *pos++);
        pos = skipValue(pos);
    } while (--length > 1);
    appendByte(out, *pos);
}

int32_t BytesTrie::getNextBytes(ByteSink &out) const {
    const uint8_t *pos = pos_;
    if (pos == nullptr) {
        return 0;
    }
    if (remainingMatchLength_ >= 0) {
        appendByte(out, *pos);  // inside a linear match: only the next expected byte
        return 1;
    }
    int32_t node = *pos++;
    if (node >= kMinValueLead) {
        if (node & kValueIsFinal) {
            return 0;
        }
        pos = skipValue(pos, node);
        node = *pos++;
    }
    if (node < kMinLinearMatch) {
        if (node == 0) {
            node = *pos++;
        }
        getNextBranchBytes(pos, ++node, out);
        return node;
    }
    appendByte(out, *pos);  // the first byte of a linear match
    return 1;
}

UBool BytesTrie::isValid(const void *trieBytes, int32_t length) {
    const uint8_t *bytes = (const uint8_t *)trieBytes;
    if (bytes == nullptr || length <= 0) {
        return false;
    }
    /* Bytes a value or delta takes after its lead byte. */
    auto valueTrailLength = [](int32_t leadByte) -> int32_t {
        int32_t v = leadByte >> 1;
        return v < kMinTwoByteValueLead ? 0 : v < kMinThreeByteValueLead ? 1 : v < kFourByteValueLead ? 2
                                                                            : v == kFourByteValueLead ? 3 : 4;
    };
    auto deltaTrailLength = [](int32_t lead) -> int32_t {
        return lead < kMinTwoByteDeltaLead ? 0 : lead < kMinThreeByteDeltaLead ? 1 : lead < kFourByteDeltaLead ? 2
                                                                                 : lead == kFourByteDeltaLead ? 3 : 4;
    };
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
            int32_t node = bytes[p++];
            if (node >= kMinValueLead) {
                p += valueTrailLength(node);
                if (p > length) {
                    ok = false;
                } else if (!(node & kValueIsFinal)) {
                    /* An intermediate value precedes a branch or a linear match. */
                    ok = p < length && bytes[p] < kMinValueLead && work.push(p, 0);
                }
            } else if (node >= kMinLinearMatch) {
                ok = work.push((int64_t)p + (node - kMinLinearMatch + 1), 0);
            } else {
                if (node == 0) {
                    if (p >= length) {
                        ok = false;
                        break;
                    }
                    node = bytes[p++];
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
            const uint8_t *deltaStart = bytes + p + 1;
            int32_t deltaLength = 1 + deltaTrailLength(*deltaStart);
            if ((int64_t)p + 1 + deltaLength > length) {
                ok = false;
                break;
            }
            const uint8_t *target = jumpByDelta(deltaStart);
            ok = target >= deltaStart + deltaLength && work.push(target - bytes, count >> 1);
            p += 1 + deltaLength;
            count -= count >> 1;
        }
        for (; ok && count > 1; --count) {
            if ((int64_t)p + 2 > length) {
                ok = false;
                break;
            }
            int32_t node = bytes[p + 1];
            int32_t valueEnd = p + 2 + valueTrailLength(node);
            /* A final entry's value is read as a value node later: it needs a value lead. */
            if (node < kMinValueLead || valueEnd > length) {
                ok = false;
                break;
            }
            if (!(node & kValueIsFinal)) {
                int32_t delta = readValue(bytes + p + 2, node >> 1);
                ok = delta >= 0 && work.push((int64_t)valueEnd + delta, 0);
            }
            p = valueEnd;
        }
        ok = ok && work.push((int64_t)p + 1, 0);  // the last entry's byte, then its node
    }
    uprv_free(visited);
    return ok;
}

U_NAMESPACE_END
