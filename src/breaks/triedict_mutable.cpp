// The ternary search tree of words, its word list, and its compaction into
// the compact trie.
#include "breaks/triedict.h"

#include "breaks/triedict_impl.h"
#include "containers/uarrsort.h"
#include "containers/uvector.h"
#include "containers/uvectorn.h"
#include "foundation/cmemory.h"
#include "vok/strenum.h"
#include "vok/unistr.h"
#include "vok/ustring.h"
#include "vok/utf16.h"

U_NAMESPACE_BEGIN

using namespace triedict;

// ---------------------------------------------------------------------------
// The ternary search tree

namespace {

// Deletes a tree without recursion: rotating low subtrees up and moving
// equal subtrees into the low link leaves a chain along high links.
void deleteTree(TernaryNode *p) {
    while (p != nullptr) {
        if (p->low != nullptr) {
            TernaryNode *l = p->low;
            p->low = l->high;
            l->high = p;
            p = l;
        } else if (p->equal != nullptr) {
            p->low = p->equal;
            p->equal = nullptr;
        } else {
            TernaryNode *next = p->high;
            delete p;
            p = next;
        }
    }
}

}  // namespace

MutableTrieDictionary::MutableTrieDictionary(UErrorCode &status) : fTrie(nullptr), fIter(nullptr) {
    init(status);
}

MutableTrieDictionary::MutableTrieDictionary(UChar median, UErrorCode &status)
    : fTrie(nullptr), fIter(nullptr) {
    init(status);
    if (U_SUCCESS(status)) {
        fTrie = new TernaryNode(median);
        if (fTrie == nullptr) status = U_MEMORY_ALLOCATION_ERROR;
    }
}

void MutableTrieDictionary::init(UErrorCode &status) {
    if (U_FAILURE(status)) return;
    fIter = utext_openUChars(nullptr, nullptr, 0, &status);
}

MutableTrieDictionary::~MutableTrieDictionary() {
    deleteTree(fTrie);
    utext_close(fIter);
}

int32_t MutableTrieDictionary::search(UText *text, int32_t maxChars, int32_t *lengths, int &count,
                                      int limit, TernaryNode *&parent, UBool &pMatched) const {
    count = 0;
    parent = nullptr;
    pMatched = TRUE;
    int32_t i = 0;
    TernaryNode *p = fTrie;
    if (maxChars <= 0) return 0;
    UChar32 c = utext_current32(text);
    while (p != nullptr) {
        parent = p;
        if (c < 0) {  // end of text
            pMatched = FALSE;
            break;
        }
        if (c < p->ch) {
            pMatched = FALSE;
            p = p->low;
        } else if (c > p->ch) {
            pMatched = FALSE;
            p = p->high;
        } else {
            pMatched = TRUE;
            ++i;
            if (limit > 0 && (p->flags & kEndsWord) != 0) {
                lengths[count++] = i;
                --limit;
            }
            utext_next32(text);
            if (i >= maxChars || p->equal == nullptr) break;
            c = utext_current32(text);
            p = p->equal;
        }
    }
    return i;
}

int32_t MutableTrieDictionary::matches(UText *text, int32_t maxChars, int32_t *lengths, int &count,
                                       int limit) const {
    TernaryNode *parent;
    UBool matched;
    return search(text, maxChars, lengths, count, limit, parent, matched);
}

void MutableTrieDictionary::addWord(const UChar *word, int32_t length, UErrorCode &status) {
    if (U_FAILURE(status)) return;
    if (word == nullptr || length < -1) {
        status = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    if (length < 0) length = u_strlen(word);
    // Words are code units of the Basic Multilingual Plane; a surrogate
    // would be read from the text as part of a different code point.
    for (int32_t k = 0; k < length; ++k) {
        if (U16_IS_SURROGATE(word[k])) {
            status = U_ILLEGAL_ARGUMENT_ERROR;
            return;
        }
    }
    if (length == 0) return;
    fIter = utext_openUChars(fIter, word, length, &status);
    if (U_FAILURE(status)) return;
    TernaryNode *parent;
    UBool matched;
    int count;
    int32_t matchedLength = search(fIter, length, nullptr, count, 0, parent, matched);
    if (matchedLength == length && matched) {
        parent->flags |= kEndsWord;  // a prefix of a known word
        return;
    }
    TernaryNode *previous = nullptr;
    for (int32_t k = matchedLength; k < length; ++k) {
        TernaryNode *node = new TernaryNode(word[k]);
        if (node == nullptr) {
            status = U_MEMORY_ALLOCATION_ERROR;
            return;  // the nodes added so far stay in the tree, without a word end
        }
        if (previous != nullptr) {
            previous->equal = node;
        } else if (parent == nullptr) {
            fTrie = node;
        } else if (matched) {
            parent->equal = node;
        } else if (word[k] < parent->ch) {
            parent->low = node;
        } else {
            parent->high = node;
        }
        previous = node;
    }
    previous->flags |= kEndsWord;
}

MutableTrieDictionary *MutableTrieDictionary::fromSortedWords(const UnicodeString *words,
                                                              int32_t count, UErrorCode &status) {
    if (U_FAILURE(status)) return nullptr;
    if (count < 0 || (count > 0 && words == nullptr)) {
        status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    MutableTrieDictionary *dict = new MutableTrieDictionary(status);
    if (dict == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    // The middle word of each range first, then the middles of its halves,
    // so that every level of the tree is about balanced.
    UVector32 ranges(status);
    ranges.push(0, status);
    ranges.push(count, status);
    while (U_SUCCESS(status) && ranges.size() > 0) {
        int32_t limit = ranges.popi(), start = ranges.popi();
        if (start >= limit) continue;
        int32_t middle = start + (limit - start) / 2;
        dict->addWord(words[middle].getBuffer(), words[middle].length(), status);
        ranges.push(middle + 1, status);
        ranges.push(limit, status);
        ranges.push(start, status);
        ranges.push(middle, status);
    }
    if (U_FAILURE(status)) {
        delete dict;
        return nullptr;
    }
    return dict;
}

// Every word of the tree in code unit order: an in-order walk of each level
// (low, the node itself, its equal subtree, high) with an explicit stack.
class MutableTrieEnumeration : public StringEnumeration {
public:
    MutableTrieEnumeration(const TernaryNode *root, UErrorCode &status)
        : fRoot(root), fStack(status) {
        reset(status);
    }
    ~MutableTrieEnumeration() override;

    int32_t count(UErrorCode &status) const override {
        return countWords<MutableTrieEnumeration>(fRoot, status);
    }

    const UnicodeString *snext(UErrorCode &status) override {
        if (U_FAILURE(status)) return nullptr;
        while (!fStack.isEmpty()) {
            const TernaryNode *node = static_cast<const TernaryNode *>(fStack.elementAt(fStack.size() - 3));
            int32_t state = fStack.elementAti(fStack.size() - 2);
            int32_t depth = fStack.elementAti(fStack.size() - 1);
            fStack.setElementAt(state + 1, fStack.size() - 2);
            switch (state) {
            case kLow:
                push(node->low, depth, status);
                break;
            case kSelf:
                unistr.truncate(depth);
                unistr.append(node->ch);
                if ((node->flags & kEndsWord) != 0) return &unistr;
                break;
            case kEqual:
                push(node->equal, depth + 1, status);
                break;
            case kHigh:
                push(node->high, depth, status);
                break;
            default:
                fStack.setSize(fStack.size() - 3, status);
                break;
            }
            if (U_FAILURE(status)) return nullptr;
        }
        return nullptr;
    }

    void reset(UErrorCode &status) override {
        fStack.removeAllElements();
        unistr.remove();
        push(fRoot, 0, status);
    }

    UOBJECT_DECLARE_RTTI()

private:
    enum { kLow, kSelf, kEqual, kHigh, kDone };

    void push(const TernaryNode *node, int32_t depth, UErrorCode &status) {
        if (node == nullptr) return;
        fStack.addElement(const_cast<TernaryNode *>(node), status);
        fStack.addElement((int32_t)kLow, status);
        fStack.addElement(depth, status);
    }

    const TernaryNode *fRoot;
    UVector fStack;  // (node, state, depth) per frame
};

MutableTrieEnumeration::~MutableTrieEnumeration() {}
UOBJECT_DEFINE_RTTI_IMPLEMENTATION(MutableTrieEnumeration)

StringEnumeration *MutableTrieDictionary::openWords(UErrorCode &status) const {
    return openWalk<MutableTrieEnumeration>(fTrie, status);
}

// ---------------------------------------------------------------------------
// Compaction

namespace {

// The nodes of the compact trie while it is built. Each node is a run of
// 32-bit values in one pool: its first field (flags and count), then the
// entries (code unit, target) of a horizontal node or the target and the
// code units of a vertical node. Targets are indexes into the node list
// until the distinct nodes are numbered. Index 0 is unused and index 1 is
// the terminal node; the others are made in breadth-first order, each tree
// node queued when a target first needs it.
class CompactBuilder {
public:
    explicit CompactBuilder(UErrorCode &status)
        : fPool(status), fStarts(status), fQueue(status), fQueueInfo(status), fWalk(status),
          fOrder(status), fRoot(0) {}

    // The body of the compact trie (uprv_malloc'ed), or null on failure.
    uint8_t *build(const TernaryNode *root, UErrorCode &status);

private:
    int32_t queueNode(const TernaryNode *source, UBool parentEndsWord, UErrorCode &status);
    int32_t startNode(int32_t index, int32_t flags, UErrorCode &status);
    void convert(const TernaryNode *p, int32_t index, int32_t flags, UErrorCode &status);
    void convertHorizontal(const TernaryNode *p, int32_t index, int32_t flags, UErrorCode &status);
    void convertVertical(const TernaryNode *p, int32_t index, int32_t flags, UErrorCode &status);
    void mergeEqualNodes(UErrorCode &status);
    uint8_t *write(UErrorCode &status);

    static int32_t U_CALLCONV compareContents(const void *context, const void *left,
                                              const void *right);
    static int32_t U_CALLCONV compareForMerge(const void *context, const void *left,
                                              const void *right);

    int32_t length(int32_t index) const {
        int32_t flags = fPool.elementAti(fStarts.elementAti(index));
        int32_t count = flags & kCountMask;
        return (flags & kVertical) != 0 ? 2 + count : 1 + 2 * count;
    }
    // Calls fn with the pool position of each of the node's targets.
    template <typename Fn>
    void forTargets(int32_t index, Fn fn) const {
        int32_t start = fStarts.elementAti(index), flags = fPool.elementAti(start);
        if ((flags & kVertical) != 0) {
            fn(start + 1);
        } else {
            for (int32_t e = 0; e < (flags & kCountMask); ++e) fn(start + 2 + 2 * e);
        }
    }

    UVector32 fPool;
    UVector32 fStarts;     // pool position of each node, -1 while it is queued
    UVector fQueue;        // tree nodes to convert, in list order
    UVector32 fQueueInfo;  // (node index, first field) of each queued node
    UVector fWalk;         // stack of the in-order walk of one tree level
    UVector32 fOrder;      // the distinct nodes after 0 and 1
    int32_t fRoot;
};

int32_t CompactBuilder::queueNode(const TernaryNode *source, UBool parentEndsWord,
                                  UErrorCode &status) {
    int32_t index = fStarts.size();
    fStarts.addElement(-1, status);
    fQueue.addElement(const_cast<TernaryNode *>(source), status);
    fQueueInfo.addElement(index, status);
    fQueueInfo.addElement(parentEndsWord ? kParentEndsWord : 0, status);
    return index;
}

// Starts the pool run of a node; returns its position.
int32_t CompactBuilder::startNode(int32_t index, int32_t flags, UErrorCode &status) {
    int32_t start = fPool.size();
    if (index == fStarts.size()) {
        fStarts.addElement(start, status);
    } else {
        fStarts.setElementAt(start, index);
    }
    fPool.addElement(flags, status);
    return start;
}

uint8_t *CompactBuilder::build(const TernaryNode *root, UErrorCode &status) {
    if (U_FAILURE(status)) return nullptr;
    fStarts.addElement(-1, status);                   // node 0: not used
    startNode(kTerminalNode, kParentEndsWord, status);  // node 1: a word ends, nothing follows
    if (root == nullptr) {
        fRoot = fStarts.size();
        startNode(fRoot, 0, status);  // no words: a root without entries
    } else {
        fRoot = queueNode(root, FALSE, status);
    }
    for (int32_t q = 0; q < fQueue.size() && U_SUCCESS(status); ++q) {
        convert(static_cast<const TernaryNode *>(fQueue.elementAt(q)), fQueueInfo.elementAti(2 * q),
                fQueueInfo.elementAti(2 * q + 1), status);
    }
    mergeEqualNodes(status);
    return write(status);
}

void CompactBuilder::convert(const TernaryNode *p, int32_t index, int32_t flags, UErrorCode &status) {
    if (p->low != nullptr || p->high != nullptr) {
        convertHorizontal(p, index, flags, status);
    } else {
        convertVertical(p, index, flags, status);
    }
}

// One entry per character of the level, in code unit order (an in-order
// walk of the low and high links); a character that neither ends a word
// nor continues one is dropped.
void CompactBuilder::convertHorizontal(const TernaryNode *p, int32_t index, int32_t flags,
                                       UErrorCode &status) {
    int32_t start = startNode(index, flags, status);
    int32_t count = 0;
    const TernaryNode *current = p;
    fWalk.removeAllElements();
    while (U_SUCCESS(status) && (current != nullptr || !fWalk.isEmpty())) {
        for (; current != nullptr; current = current->low) {
            fWalk.addElement(const_cast<TernaryNode *>(current), status);
        }
        if (U_FAILURE(status)) return;
        const TernaryNode *s = static_cast<const TernaryNode *>(fWalk.lastElement());
        fWalk.removeElementAt(fWalk.size() - 1);
        current = s->high;
        UBool endsWord = (s->flags & kEndsWord) != 0;
        if (s->equal == nullptr && !endsWord) continue;
        if (count == kMaxCount) {
            // The count field has 12 bits, and one horizontal node reads
            // exactly one code unit: such a level cannot be stored.
            status = U_ILLEGAL_ARGUMENT_ERROR;
            return;
        }
        int32_t target = s->equal != nullptr ? queueNode(s->equal, endsWord, status) : kTerminalNode;
        fPool.addElement(s->ch, status);
        fPool.addElement(target, status);
        ++count;
    }
    fPool.setElementAt(flags | count, start);
}

// Characters that must follow one another, up to a word end or a branch;
// runs longer than the count field holds continue in further vertical
// nodes.
void CompactBuilder::convertVertical(const TernaryNode *p, int32_t index, int32_t flags,
                                     UErrorCode &status) {
    flags |= kVertical;
    int32_t start = startNode(index, flags, status);
    fPool.addElement(0, status);  // target, set below
    int32_t count = 0;
    const TernaryNode *current = p;
    for (;;) {
        if (count == kMaxCount) {
            int32_t next = fStarts.size();
            fPool.setElementAt(flags | count, start);
            fPool.setElementAt(next, start + 1);
            flags = kVertical;
            start = startNode(next, flags, status);
            fPool.addElement(0, status);
            count = 0;
        }
        fPool.addElement(current->ch, status);
        ++count;
        const TernaryNode *next = current->equal;
        if (next == nullptr || (current->flags & kEndsWord) != 0 || next->low != nullptr ||
            next->high != nullptr) {
            break;
        }
        current = next;
    }
    UBool endsWord = (current->flags & kEndsWord) != 0;
    int32_t target;
    if (current->equal != nullptr) {
        target = queueNode(current->equal, endsWord, status);
    } else if (endsWord) {
        target = kTerminalNode;
    } else {
        status = U_ILLEGAL_ARGUMENT_ERROR;  // a chain that ends without a word
        return;
    }
    fPool.setElementAt(flags | count, start);
    fPool.setElementAt(target, start + 1);
}

int32_t U_CALLCONV CompactBuilder::compareContents(const void *context, const void *left,
                                                   const void *right) {
    const CompactBuilder *b = static_cast<const CompactBuilder *>(context);
    int32_t l = *static_cast<const int32_t *>(left), r = *static_cast<const int32_t *>(right);
    int32_t ll = b->length(l), rl = b->length(r);
    if (ll != rl) return ll < rl ? -1 : 1;
    const int32_t *pool = b->fPool.getBuffer();
    const int32_t *a = pool + b->fStarts.elementAti(l), *c = pool + b->fStarts.elementAti(r);
    for (int32_t k = 0; k < ll; ++k) {
        if (a[k] != c[k]) return a[k] < c[k] ? -1 : 1;
    }
    return 0;
}

// Equal contents together, each group in list order.
int32_t U_CALLCONV CompactBuilder::compareForMerge(const void *context, const void *left,
                                                   const void *right) {
    int32_t result = compareContents(context, left, right);
    if (result != 0) return result;
    int32_t l = *static_cast<const int32_t *>(left), r = *static_cast<const int32_t *>(right);
    return l < r ? -1 : (l > r ? 1 : 0);
}

// Replaces every node equal to an earlier one by that one, until a pass
// merges nothing (merging children can make their parents equal).
void CompactBuilder::mergeEqualNodes(UErrorCode &status) {
    if (U_FAILURE(status)) return;
    int32_t n = fStarts.size();
    MaybeStackArray<int32_t, 1> remap;
    if (remap.resize(n) == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    for (int32_t i = 2; i < n; ++i) fOrder.addElement(i, status);
    while (U_SUCCESS(status)) {
        uprv_sortArray(fOrder.getBuffer(), fOrder.size(), (int32_t)sizeof(int32_t), compareForMerge, this,
                       FALSE, &status);
        if (U_FAILURE(status)) return;
        for (int32_t i = 0; i < n; ++i) remap[i] = i;
        int32_t merged = 0, kept = 0;
        for (int32_t k = 0; k < fOrder.size(); ++k) {
            int32_t node = fOrder.elementAti(k);
            if (kept > 0) {
                int32_t previous = fOrder.elementAti(kept - 1);
                if (compareContents(this, &previous, &node) == 0) {
                    remap[node] = previous;
                    ++merged;
                    continue;
                }
            }
            fOrder.setElementAt(node, kept++);
        }
        fOrder.setSize(kept);
        if (merged == 0) break;
        int32_t *pool = fPool.getBuffer();
        for (int32_t k = 0; k < kept; ++k) {
            forTargets(fOrder.elementAti(k), [&](int32_t position) { pool[position] = remap[pool[position]]; });
        }
        fRoot = remap[fRoot];
    }
}

uint8_t *CompactBuilder::write(UErrorCode &status) {
    if (U_FAILURE(status)) return nullptr;
    uprv_sortArray(fOrder.getBuffer(), fOrder.size(), (int32_t)sizeof(int32_t), uprv_int32Comparator,
                   nullptr, FALSE, &status);
    if (U_FAILURE(status)) return nullptr;
    int32_t nodeCount = 2 + fOrder.size();
    if (nodeCount > kMaxNodes) {
        status = U_ILLEGAL_ARGUMENT_ERROR;  // node numbers would not fit in 16 bits
        return nullptr;
    }
    MaybeStackArray<int32_t, 1> number;
    if (number.resize(fStarts.size()) == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    number[0] = 0;
    number[kTerminalNode] = kTerminalNode;
    uint32_t size = kBodyHeaderSize + 4 * (uint32_t)nodeCount + nodeBytes(kParentEndsWord);
    for (int32_t k = 0; k < fOrder.size(); ++k) {
        int32_t index = fOrder.elementAti(k);
        number[index] = 2 + k;
        size += nodeBytes((uint16_t)fPool.elementAti(fStarts.elementAti(index)));
        if (size > INT32_MAX) {
            status = U_ILLEGAL_ARGUMENT_ERROR;
            return nullptr;
        }
    }
    uint8_t *body = (uint8_t *)uprv_malloc(size);
    if (body == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    write32(body, size);
    write32(body + 4, TRIEDICT_MAGIC);
    write16(body + 8, (uint32_t)nodeCount);
    write16(body + 10, (uint32_t)number[fRoot]);
    write32(body + kBodyHeaderSize, 0);
    uint32_t position = kBodyHeaderSize + 4 * (uint32_t)nodeCount;
    const int32_t *pool = fPool.getBuffer();
    for (int32_t k = -1; k < fOrder.size(); ++k) {
        int32_t index = k < 0 ? kTerminalNode : fOrder.elementAti(k);
        const int32_t *values = pool + fStarts.elementAti(index);
        int32_t flags = values[0], count = flags & kCountMask;
        write32(body + kBodyHeaderSize + 4 * (uint32_t)number[index], position);
        uint8_t *out = body + position;
        write16(out, (uint32_t)flags);
        if ((flags & kVertical) != 0) {
            write16(out + 2, (uint32_t)number[values[1]]);
            for (int32_t j = 0; j < count; ++j) write16(out + 4 + 2 * j, (uint32_t)values[2 + j]);
        } else {
            for (int32_t e = 0; e < count; ++e) {
                write16(out + 2 + 4 * e, (uint32_t)values[1 + 2 * e]);
                write16(out + 4 + 4 * e, (uint32_t)number[values[2 + 2 * e]]);
            }
        }
        position += nodeBytes((uint16_t)flags);
    }
    return body;
}

}  // namespace

CompactTrieDictionary::CompactTrieDictionary(const MutableTrieDictionary &dict, UErrorCode &status)
    : fData(nullptr), fOwnData(FALSE), fUData(nullptr) {
    if (U_FAILURE(status)) return;
    uint8_t *body;
    {
        CompactBuilder builder(status);
        body = builder.build(dict.fTrie, status);
    }
    if (body == nullptr) return;
    // What was built is read back like any other trie.
    init(body, (int32_t)read32(body), status);
    if (U_SUCCESS(status)) {
        fOwnData = TRUE;
    } else {
        uprv_free(body);
    }
}

U_NAMESPACE_END
