// UCharsTrie reader: stepping, values, unique-value search, the units that can
// follow the input, and the validating check for data from outside.
#include "vok/ucharstrie.h"

#include "foundation/cmemory.h"
#include "tries/trie_work_stack.h"

U_NAMESPACE_BEGIN

UCharsTrie::~UCharsTrie() { uprv_free(ownedArray_); }

UStringTrieResult UCharsTrie::current() const {
    const UChar *pos = pos_;
    if (pos == nullptr) {
        return USTRINGTRIE_NO_MATCH;
    }
    int32_t node;
    return (remainingMatchLength_ < 0 && (node = *pos) >= kMinValueLead) ? valueResult(node)
                                                                          : USTRINGTRIE_NO_VALUE;
}

UStringTrieResult UCharsTrie::branchNext(const UChar *pos, int32_t length, int32_t uchar) {
    if (length == 0) {
        length = *pos++;
    }
    ++length;
    while (length > kMaxBranchLinearSubNodeLength) {
        if (uchar < *pos++) {
            length >>= 1;
            pos = jumpByDelta(pos);
        } else {
            length = length - (length >> 1);
            pos = skipDelta(pos);
        }
    }
    do {
        if (uchar == *pos++) {
            UStringTrieResult result;
            int32_t node = *pos;
            if (node & kValueIsFinal) {
                result = USTRINGTRIE_FINAL_VALUE;  // stay on the value for getValue()
            } else {
                ++pos;
                int32_t delta = readValue(pos, node);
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
    if (uchar == *pos++) {
        pos_ = pos;
        int32_t node = *pos;
        return node >= kMinValueLead ? valueResult(node) : USTRINGTRIE_NO_VALUE;
    }
    stop();
    return USTRINGTRIE_NO_MATCH;
}

UStringTrieResult UCharsTrie::nextImpl(const UChar *pos, int32_t uchar) {
    int32_t node = *pos++;
    for (;;) {
        if (node < kMinLinearMatch) {
            return branchNext(pos, node, uchar);
        }
        if (node < kMinValueLead) {
            int32_t length = node - kMinLinearMatch;  // actual match length minus 1
            if (uchar == *pos++) {
                remainingMatchLength_ = --length;
                pos_ = pos;
                return (length < 0 && (node = *pos) >= kMinValueLead) ? valueResult(node)
                                                                      : USTRINGTRIE_NO_VALUE;
            }
            break;
        }
        if (node & kValueIsFinal) {
            break;
        }
        /* The node carries an intermediate value: skip it and read the node type. */
        pos = skipNodeValue(pos, node);
        node &= kNodeTypeMask;
    }
    stop();
    return USTRINGTRIE_NO_MATCH;
}

UStringTrieResult UCharsTrie::next(int32_t uchar) {
    const UChar *pos = pos_;
    if (pos == nullptr) {
        return USTRINGTRIE_NO_MATCH;
    }
    int32_t length = remainingMatchLength_;
    if (length >= 0) {
        if (uchar == *pos++) {
            remainingMatchLength_ = --length;
            pos_ = pos;
            int32_t node;
            return (length < 0 && (node = *pos) >= kMinValueLead) ? valueResult(node)
                                                                  : USTRINGTRIE_NO_VALUE;
        }
        stop();
        return USTRINGTRIE_NO_MATCH;
    }
    return nextImpl(pos, uchar);
}

UStringTrieResult UCharsTrie::next(const UChar *s, int32_t length) {
    UStringTrieResult result = current();
    for (int32_t i = 0; length < 0 ? s[i] != 0 : i < length; ++i) {
        result = next(s[i]);
        if (result == USTRINGTRIE_NO_MATCH) {
            break;
        }
    }
    return result;
}

UBool UCharsTrie::findUniqueValue(const UChar *start, UBool &haveUniqueValue, int32_t &uniqueValue) {
    TrieFrontier frontier;  // nodes (count 0) and branch bodies, by offset from start
    bool ok = frontier.push(0, 0);
    int64_t offset;
    int32_t count;
    while (ok && frontier.pop(offset, count)) {
        const UChar *pos = start + offset;
        if (count == 0) {
            int32_t node = *pos++;
            if (node >= kMinValueLead) {
                // A final value ends the path; another one shares its unit with the next node.
                const bool isFinal = (node >> 15) != 0;
                ok = agreesWithUniqueValue(isFinal ? readValue(pos, node & 0x7fff) : readNodeValue(pos, node),
                                           haveUniqueValue, uniqueValue);
                if (!ok || isFinal) {
                    continue;
                }
                pos = skipNodeValue(pos, node);
                node &= kNodeTypeMask;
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
            ok = frontier.push(jumpByDelta(pos) - start, count >> 1);
            count -= count >> 1;
            pos = skipDelta(pos);
        }
        for (; ok && count > 1; --count) {
            ++pos;  // the entry's unit
            int32_t node = *pos++;
            const bool isFinal = (node >> 15) != 0;
            node &= 0x7fff;
            const int32_t value = readValue(pos, node);
            pos = skipValue(pos, node);
            ok = isFinal ? agreesWithUniqueValue(value, haveUniqueValue, uniqueValue)
                         : frontier.push((pos - start) + (int64_t)value, 0);
        }
        ok = ok && frontier.push(pos + 1 - start, 0);  // the last entry's unit, then its node
    }
    return ok;
}

void UCharsTrie::getNextBranchUChars(const UChar *pos, int32_t length, Appendable &out) {
    while (length > kMaxBranchLinearSubNodeLength) {
        ++pos;  // the split unit
        getNextBranchUChars(jumpByDelta(pos), length >> 1, out);
        length = length - (length >> 1);
        pos = skipDelta(pos);
    }
    do {
        out.appendCodeUnit(*pos++);
        pos = skipValue(pos);
    } while (--length > 1);
    out.appendCodeUnit(*pos);
}

int32_t UCharsTrie::getNextUChars(Appendable &out) const {
    const UChar *pos = pos_;
    if (pos == nullptr) {
        return 0;
    }
    if (remainingMatchLength_ >= 0) {
        out.appendCodeUnit(*pos);  // inside a linear match: only the next expected unit
        return 1;
    }
    int32_t node = *pos++;
    if (node >= kMinValueLead) {
        if (node & kValueIsFinal) {
            return 0;
        }
        pos = skipNodeValue(pos, node);
        node &= kNodeTypeMask;
    }
    if (node < kMinLinearMatch) {
        if (node == 0) {
            node = *pos++;
        }
        getNextBranchUChars(pos, ++node, out);
        return node;
    }
    out.appendCodeUnit(*pos);  // the first unit of a linear match
    return 1;
}

UBool UCharsTrie::isValid(const UChar *uchars, int32_t length) {
    if (uchars == nullptr || length <= 0) {
        return false;
    }
    auto valueTrailLength = [](int32_t leadUnit) -> int32_t {  // without bit 15
        return leadUnit < kMinTwoUnitValueLead ? 0 : leadUnit < kThreeUnitValueLead ? 1 : 2;
    };
    auto nodeValueTrailLength = [](int32_t leadUnit) -> int32_t {
        return leadUnit < kMinTwoUnitNodeValueLead ? 0 : leadUnit < kThreeUnitNodeValueLead ? 1 : 2;
    };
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
            if (visited[p >> 3] & (1 << (p & 7))) continue;
            visited[p >> 3] |= (uint8_t)(1 << (p & 7));
            int32_t node = uchars[p++];
            if (node >= kMinValueLead) {
                if (node & kValueIsFinal) {
                    ok = p + valueTrailLength(node & 0x7fff) <= length;
                    continue;
                }
                p += nodeValueTrailLength(node);
                node &= kNodeTypeMask;
                if (p > length) {
                    ok = false;
                    continue;
                }
            }
            if (node >= kMinLinearMatch) {
                ok = work.push((int64_t)p + (node - kMinLinearMatch + 1), 0);
            } else {
                if (node == 0) {
                    if (p >= length) {
                        ok = false;
                        break;
                    }
                    node = uchars[p++];
                }
                ok = node >= 1 && work.push(p, node + 1);
            }
            continue;
        }
        while (ok && count > kMaxBranchLinearSubNodeLength) {
            if ((int64_t)p + 2 > length) {
                ok = false;
                break;
            }
            const UChar *deltaStart = uchars + p + 1;
            int32_t deltaLength = *deltaStart < kMinTwoUnitDeltaLead ? 1 : *deltaStart == kThreeUnitDeltaLead ? 3 : 2;
            if ((int64_t)p + 1 + deltaLength > length) {
                ok = false;
                break;
            }
            const UChar *target = jumpByDelta(deltaStart);
            ok = target >= deltaStart + deltaLength && work.push(target - uchars, count >> 1);
            p += 1 + deltaLength;
            count -= count >> 1;
        }
        for (; ok && count > 1; --count) {
            if ((int64_t)p + 2 > length) {
                ok = false;
                break;
            }
            int32_t node = uchars[p + 1];
            int32_t valueEnd = p + 2 + valueTrailLength(node & 0x7fff);
            if (valueEnd > length) {
                ok = false;
                break;
            }
            if (!(node & kValueIsFinal)) {
                int32_t delta = readValue(uchars + p + 2, node);
                ok = delta >= 0 && work.push((int64_t)valueEnd + delta, 0);
            }
            p = valueEnd;
        }
        ok = ok && work.push((int64_t)p + 1, 0);
    }
    uprv_free(visited);
    return ok;
}

U_NAMESPACE_END
