// Generic string-trie layout. The fast option writes subtries as it recurses;
// the small option first builds the node graph with structurally equal nodes
// merged (hash-consing), then writes it, reaching already written nodes by jumps.
#include "vok/stringtriebuilder.h"

#include "foundation/cmemory.h"

// Lays out a sorted array of distinct strings with values as a compact trie, working on ranges of
// elements that agree in their first unitIndex units. Output grows from its end towards its front,
// so a node's successors must be written before the node itself, and an offset is the output
// length reached once that node is in place. In the fast path, writeNode and writeBranchSubNode
// call each other on ever narrower ranges. In the small path, makeNode and makeBranchSubNode make
// the same decisions but register nodes bottom up, and StringTrieNodes::write then emits them from
// the root index. The order, duplicate check and buffer must be ready before build runs.
U_NAMESPACE_BEGIN

namespace {

/* Branches with more distinct units split in halves, at most this deep. */
constexpr int32_t kMaxSplitBranchLevels = 14;
// Sizes the stack arrays of both paths, so getMaxBranchLinearSubNodeLength must not return more
// than this.
constexpr int32_t kMaxBranchLinear = 5;  // no builder allows longer linear branch lists

}  // namespace

StringTrieBuilder::~StringTrieBuilder() {}

// Counts runs of equal units, which equals the number of distinct units only because the range is
// sorted. Units a a b d d give 3. The range must not be empty, and each string in it must be
// longer than unitIndex.
int32_t StringTrieBuilder::countDistinctUnits(int32_t start, int32_t limit, int32_t unitIndex) const {
    int32_t count = 0;
    int32_t i = start;
    do {
        UChar unit = getElementUnit(i++, unitIndex);
        while (i < limit && unit == getElementUnit(i, unitIndex)) ++i;
        ++count;
    } while (i < limit);
    return count;
}

// Returns the first element of the group that follows count groups; count must be at least 1. For
// units a a b d, starting at 0 with count 2 gives 3.
int32_t StringTrieBuilder::skipDistinctUnits(int32_t i, int32_t unitIndex, int32_t count) const {
    /* More distinct units follow, so the scans stop before the end of the range. */
    do {
        UChar unit = getElementUnit(i++, unitIndex);
        while (unit == getElementUnit(i, unitIndex)) ++i;
    } while (--count > 0);
    return i;
}

// The scan has no limit, so an element with a different unit must follow the run.
int32_t StringTrieBuilder::skipUnit(int32_t i, int32_t unitIndex, UChar unit) const {
    while (unit == getElementUnit(i, unitIndex)) ++i;
    return i;
}

// Any element of the range could supply the units, since all share them; start is used. The front
// piece gets its units written but not its lead unit: the type is returned so that the caller can
// combine it with a value. With unitIndex 3, length 20 and a maximum of 16, units 7 to 22 become a
// full node, then units 3 to 6 are written and the type for length 4 is returned.
int32_t StringTrieBuilder::writeLinearMatch(int32_t start, int32_t unitIndex, int32_t length) {
    /* Long runs become several nodes; the later pieces are written first. */
    const int32_t maxLength = getMaxLinearMatchLength();
    int32_t lastUnitIndex = unitIndex + length;
    while (length > maxLength) {
        lastUnitIndex -= maxLength;
        length -= maxLength;
        writeElementUnits(start, lastUnitIndex, maxLength);
        write(getMinLinearMatch() + maxLength - 1);
    }
    writeElementUnits(start, unitIndex, length);
    return getMinLinearMatch() + length - 1;
}

// Writes the subtrie for the elements from start up to limit, which share their first unitIndex
// units, and returns its offset.
int32_t StringTrieBuilder::writeNode(int32_t start, int32_t limit, int32_t unitIndex) {
    UBool hasValue = false;
    int32_t value = 0;
    // A string sorts before its own extensions and there are no duplicates, so only the first
    // element can end here. Once it is skipped, all the others have a unit at unitIndex.
    if (unitIndex == getElementStringLength(start)) {
        /* The first string ends here: a final or an intermediate value. */
        value = getElementValue(start++);
        if (start == limit) {
            return writeValueAndFinal(value, true);
        }
        hasValue = true;
    }
    int32_t type;
    // In sorted order, equal units in the first and last elements mean that the ones between have
    // the same unit too. The same reasoning lets getLimitOfLinearMatch look at just these two
    // strings.
    if (getElementUnit(start, unitIndex) == getElementUnit(limit - 1, unitIndex)) {
        int32_t lastUnitIndex = getLimitOfLinearMatch(start, limit - 1, unitIndex);
        writeNode(start, limit, lastUnitIndex);
        type = writeLinearMatch(start, unitIndex, lastUnitIndex - unitIndex);
    } else {
        int32_t length = countElementUnits(start, limit, unitIndex);
        writeBranchSubNode(start, limit, unitIndex, length);
        // A branch stores its distinct unit count minus one, in the lead unit if it fits below the
        // linear-match types. Type 0 is free to announce a separate count because a branch has at
        // least two units. If linear matches started at 16, 16 units would give type 15, while 17
        // units would write 16 and then use type 0.
        if (--length < getMinLinearMatch()) {
            type = length;
        } else {
            write(length);
            type = 0;
        }
    }
    return writeValueAndType(hasValue, value, type);
}

// length is the number of distinct units at unitIndex and must be at least 2, because the loops
// below handle at least one entry besides the last.
int32_t StringTrieBuilder::writeBranchSubNode(int32_t start, int32_t limit, int32_t unitIndex,
                                              int32_t length) {
    // Each pass keeps the upper half, rounded up. Even 65536 distinct 16-bit units come down to 8
    // after 13 passes and 4 after 14, so 14 levels suffice for list limits of 4 or 5.
    UChar middleUnits[kMaxSplitBranchLevels];
    int32_t lessThan[kMaxSplitBranchLevels];
    int32_t ltLength = 0;
    while (length > getMaxBranchLinearSubNodeLength()) {
        /* The lower half becomes its own body, reached by a jump. */
        int32_t i = skipElementsBySomeUnits(start, unitIndex, length / 2);
        // The split unit is the smallest unit of the upper half, so every unit in the lower half
        // is less than it. With a limit of 5, 11 units split into 5 and 6, and the 6 then into 3
        // and 3.
        middleUnits[ltLength] = getElementUnit(i, unitIndex);
        lessThan[ltLength] = writeBranchSubNode(start, i, unitIndex, length / 2);
        ++ltLength;
        start = i;
        length = length - length / 2;
    }
    int32_t starts[kMaxBranchLinear];
    UBool isFinal[kMaxBranchLinear];
    int32_t unitNumber = 0;
    do {
        int32_t i = starts[unitNumber] = start;
        UChar unit = getElementUnit(i++, unitIndex);
        i = indexOfElementWithNextUnit(i, unitIndex, unit);
        // An entry can hold its value directly when its group is a single string that ends right
        // after this unit. Otherwise its jumpTargets slot is filled below.
        isFinal[unitNumber] = start == i - 1 && unitIndex + 1 == getElementStringLength(start);
        start = i;
    } while (++unitNumber < length - 1);
    // The last group gets no isFinal flag, since its node is written in place whether or not it is
    // just a value. Its start also serves as the limit of the group before it.
    starts[unitNumber] = start;

    /* Sub-nodes in reverse order, so that the first entries get the shortest jumps. */
    int32_t jumpTargets[kMaxBranchLinear];
    do {
        --unitNumber;
        if (!isFinal[unitNumber]) {
            jumpTargets[unitNumber] = writeNode(starts[unitNumber], starts[unitNumber + 1], unitIndex + 1);
        }
    } while (unitNumber > 0);
    /* The last entry's node follows it directly. */
    unitNumber = length - 1;
    // Nothing may be written between this node and the last unit, which is why all the jump
    // targets came first.
    writeNode(start, limit, unitIndex + 1);
    int32_t offset = write(getElementUnit(start, unitIndex));
    while (--unitNumber >= 0) {
        start = starts[unitNumber];
        // The offset is taken before the delta is written, so the distance counts from just behind
        // the delta. If the output length is 40 here and the target lies at 25, the delta is 15.
        int32_t value = isFinal[unitNumber] ? getElementValue(start) : offset - jumpTargets[unitNumber];
        writeValueAndFinal(value, isFinal[unitNumber]);
        offset = write(getElementUnit(start, unitIndex));
    }
    // The latest split is written first, so the earliest one ends up in front. Each split unit
    // lands before its delta, and the upper body follows directly.
    while (ltLength > 0) {
        --ltLength;
        writeDeltaTo(lessThan[ltLength]);
        offset = write(middleUnits[ltLength]);
    }
    return offset;
}

/* The node graph of the small option. */
class StringTrieNodes {
public:
    explicit StringTrieNodes(StringTrieBuilder &b) : builder(b) {}
    ~StringTrieNodes() {
        uprv_free(nodes);
        uprv_free(entries);
        uprv_free(table);
    }

    int32_t makeNode(int32_t start, int32_t limit, int32_t unitIndex);
    int32_t write(int32_t node);
    UBool failed() const { return isFailed; }

private:
    enum Kind { FINAL_VALUE, INTERMEDIATE_VALUE, LINEAR_MATCH, BRANCH_HEAD, SPLIT_BRANCH, LIST_BRANCH };

    /* Fields by kind: LINEAR_MATCH a = element, b = unit index, c = length, next = following node;
       BRANCH_HEAD a = distinct units, next = body; SPLIT_BRANCH a = split unit, b = lower body,
       next = upper body; LIST_BRANCH a = first entry, c = entry count; INTERMEDIATE_VALUE next. */
    struct Node {
        int32_t kind;
        UBool hasValue;
        int32_t value;
        // Links are indexes, not pointers, because the nodes array can move when it grows.
        int32_t next;
        int32_t a, b, c;
        // Kept so that rehash can place nodes without reading their units or entries again.
        uint32_t hash;
        int32_t offset;  // 0 until written
    };
    /* A list entry: a final value, or a child node (the last entry always has a child). */
    struct Entry {
        UChar unit;
        UBool isFinal;
        int32_t value;
        int32_t child;
    };

    int32_t makeBranchSubNode(int32_t start, int32_t limit, int32_t unitIndex, int32_t length);
    int32_t intern(Node &node, const Entry *listEntries);
    // Reuses a node's earlier output only where a jump can reach it. Nodes linked through next go
    // straight to write and are emitted again if need be, because they must directly follow their
    // predecessor.
    int32_t writeJumpTarget(int32_t node) {
        return nodes[node].offset > 0 ? nodes[node].offset : write(node);
    }
    uint32_t hashOf(const Node &node, const Entry *listEntries) const;
    bool equal(const Node &n, const Entry *listEntries, const Node &m) const;
    // Moves items bytewise through realloc, so Node and Entry must stay trivially copyable. On
    // failure the old array and capacity remain valid.
    bool grow(void **array, int32_t *capacity, int32_t needed, size_t itemSize);
    bool rehash();

    StringTrieBuilder &builder;
    Node *nodes = nullptr;
    int32_t nodesLength = 0, nodesCapacity = 0;
    Entry *entries = nullptr;
    int32_t entriesLength = 0, entriesCapacity = 0;
    int32_t *table = nullptr;  // node index + 1, 0 = empty; open addressing
    int32_t tableCapacity = 0;
    UBool isFailed = false;
};

bool StringTrieNodes::grow(void **array, int32_t *capacity, int32_t needed, size_t itemSize) {
    if (needed <= *capacity) {
        return true;
    }
    int32_t newCapacity = *capacity < 256 ? 256 : *capacity;
    while (newCapacity < needed) {
        // Doubling 0x40000000 would overflow int32_t.
        if (newCapacity > 0x3fffffff) {
            return false;
        }
        newCapacity *= 2;
    }
    void *p = uprv_realloc(*array, (size_t)newCapacity * itemSize);
    if (p == nullptr) {
        return false;
    }
    *array = p;
    *capacity = newCapacity;
    return true;
}

// Children are registered before their parents, so equal subtries have equal indexes and mixing an
// index covers the whole subtrie. Linear matches mix their units rather than a and b, since the
// same units may come from different elements. Any field hashed here must also be compared in
// equal.
uint32_t StringTrieNodes::hashOf(const Node &node, const Entry *listEntries) const {
    uint32_t h = (uint32_t)node.kind * 0x9e3779b9u;
    auto mix = [&h](int32_t x) { h = (h ^ (uint32_t)x) * 0x01000193u + 0x7f4a7c15u; };
    mix(node.hasValue);
    mix(node.value);
    mix(node.next);
    if (node.kind == LINEAR_MATCH) {
        mix(node.c);
        for (int32_t k = 0; k < node.c; ++k) {
            mix(builder.getElementUnit(node.a, node.b + k));
        }
    } else if (node.kind == LIST_BRANCH) {
        for (int32_t k = 0; k < node.c; ++k) {
            mix(listEntries[k].unit);
            mix(listEntries[k].isFinal);
            mix(listEntries[k].isFinal ? listEntries[k].value : listEntries[k].child);
        }
    } else {
        mix(node.a);
        mix(node.b);
    }
    return h;
}

bool StringTrieNodes::equal(const Node &n, const Entry *listEntries, const Node &m) const {
    if (n.kind != m.kind || n.hash != m.hash || n.hasValue != m.hasValue || n.value != m.value ||
        n.next != m.next) {
        return false;
    }
    switch (n.kind) {
    case LINEAR_MATCH:
        if (n.c != m.c) return false;
        for (int32_t k = 0; k < n.c; ++k) {
            if (builder.getElementUnit(n.a, n.b + k) != builder.getElementUnit(m.a, m.b + k)) return false;
        }
        return true;
    case LIST_BRANCH:
        if (n.c != m.c) return false;
        for (int32_t k = 0; k < n.c; ++k) {
            // The candidate's entries are still in the caller's list, while those of a registered
            // node are in the shared array.
            const Entry &e = listEntries[k], &f = entries[m.a + k];
            if (e.unit != f.unit || e.isFinal != f.isFinal ||
                (e.isFinal ? e.value != f.value : e.child != f.child)) {
                return false;
            }
        }
        return true;
    default:
        return n.a == m.a && n.b == m.b;
    }
}

bool StringTrieNodes::rehash() {
    // The capacity must stay a power of two, because slots are found by masking with capacity
    // minus one.
    int32_t newCapacity = tableCapacity == 0 ? 1024 : tableCapacity * 2;
    int32_t *newTable = (int32_t *)uprv_malloc((size_t)newCapacity * 4);
    if (newTable == nullptr) {
        return false;
    }
    uprv_memset(newTable, 0, (size_t)newCapacity * 4);
    for (int32_t i = 0; i < nodesLength; ++i) {
        uint32_t slot = nodes[i].hash & (newCapacity - 1);
        while (newTable[slot] != 0) slot = (slot + 1) & (newCapacity - 1);
        newTable[slot] = i + 1;
    }
    uprv_free(table);
    table = newTable;
    tableCapacity = newCapacity;
    return true;
}

/* Returns the existing node equal to this one, or registers it. */
int32_t StringTrieNodes::intern(Node &node, const Entry *listEntries) {
    if (isFailed) {
        return -1;
    }
    node.hash = hashOf(node, listEntries);
    node.offset = 0;
    // Keeps the table at most half full, so that probing ends at an empty slot. With 1024 slots
    // the 512th node still fits, and the 513th doubles the table first.
    if (2 * (nodesLength + 1) > tableCapacity && !rehash()) {
        isFailed = true;
        return -1;
    }
    // The slot depends on the capacity, so it is computed only after a possible rehash.
    uint32_t slot = node.hash & (tableCapacity - 1);
    for (; table[slot] != 0; slot = (slot + 1) & (tableCapacity - 1)) {
        if (equal(node, listEntries, nodes[table[slot] - 1])) {
            return table[slot] - 1;
        }
    }
    if (!grow((void **)&nodes, &nodesCapacity, nodesLength + 1, sizeof(Node))) {
        isFailed = true;
        return -1;
    }
    if (node.kind == LIST_BRANCH) {
        if (!grow((void **)&entries, &entriesCapacity, entriesLength + node.c, sizeof(Entry))) {
            isFailed = true;
            return -1;
        }
        uprv_memcpy(entries + entriesLength, listEntries, (size_t)node.c * sizeof(Entry));
        // The position is set only after hashing and comparing, as equal lists must match wherever
        // they are stored.
        node.a = entriesLength;
        entriesLength += node.c;
    }
    nodes[nodesLength] = node;
    table[slot] = nodesLength + 1;
    return nodesLength++;
}

// Makes the same choices as writeNode but returns a node index, or -1 after a failure. Callers
// need not check in between, because intern also returns -1 once isFailed is set.
int32_t StringTrieNodes::makeNode(int32_t start, int32_t limit, int32_t unitIndex) {
    if (isFailed) {
        return -1;
    }
    UBool hasValue = false;
    int32_t value = 0;
    Node node = {};
    if (unitIndex == builder.getElementStringLength(start)) {
        value = builder.getElementValue(start++);
        if (start == limit) {
            node.kind = FINAL_VALUE;
            node.value = value;
            return intern(node, nullptr);
        }
        hasValue = true;
    }
    const UBool valueOnNode = hasValue && builder.matchNodesCanHaveValues();
    if (builder.getElementUnit(start, unitIndex) == builder.getElementUnit(limit - 1, unitIndex)) {
        int32_t lastUnitIndex = builder.getLimitOfLinearMatch(start, limit - 1, unitIndex);
        int32_t next = makeNode(start, limit, lastUnitIndex);
        int32_t length = lastUnitIndex - unitIndex;
        const int32_t maxLength = builder.getMaxLinearMatchLength();
        // Cuts full pieces off the tail, each linked to the one behind it, so the front piece
        // keeps the remainder and can carry the value.
        while (length > maxLength) {
            lastUnitIndex -= maxLength;
            length -= maxLength;
            Node piece = {};
            piece.kind = LINEAR_MATCH;
            piece.a = start;
            piece.b = lastUnitIndex;
            piece.c = maxLength;
            piece.next = next;
            next = intern(piece, nullptr);
        }
        node.kind = LINEAR_MATCH;
        node.a = start;
        node.b = unitIndex;
        node.c = length;
        node.next = next;
    } else {
        int32_t length = builder.countElementUnits(start, limit, unitIndex);
        node.kind = BRANCH_HEAD;
        node.a = length;
        node.next = makeBranchSubNode(start, limit, unitIndex, length);
    }
    if (valueOnNode) {
        node.hasValue = true;
        node.value = value;
    }
    int32_t result = intern(node, nullptr);
    // If match nodes cannot hold values, the value becomes a node of its own in front of the match
    // or branch.
    if (hasValue && !valueOnNode) {
        Node valueNode = {};
        valueNode.kind = INTERMEDIATE_VALUE;
        valueNode.value = value;
        valueNode.next = result;
        result = intern(valueNode, nullptr);
    }
    return result;
}

int32_t StringTrieNodes::makeBranchSubNode(int32_t start, int32_t limit, int32_t unitIndex, int32_t length) {
    if (isFailed) {
        return -1;
    }
    Node node = {};
    if (length > builder.getMaxBranchLinearSubNodeLength()) {
        int32_t i = builder.skipElementsBySomeUnits(start, unitIndex, length / 2);
        node.kind = SPLIT_BRANCH;
        node.a = builder.getElementUnit(i, unitIndex);
        node.b = makeBranchSubNode(start, i, unitIndex, length / 2);
        node.next = makeBranchSubNode(i, limit, unitIndex, length - length / 2);
        return intern(node, nullptr);
    }
    Entry list[kMaxBranchLinear];
    for (int32_t k = 0; k < length; ++k) {
        Entry &e = list[k];
        e.unit = builder.getElementUnit(start, unitIndex);
        // The last group has no following unit to stop a scan, so its end is the range limit.
        int32_t i = k < length - 1 ? builder.indexOfElementWithNextUnit(start + 1, unitIndex, e.unit) : limit;
        e.isFinal = k < length - 1 && i == start + 1 && unitIndex + 1 == builder.getElementStringLength(start);
        if (e.isFinal) {
            e.value = builder.getElementValue(start);
            e.child = -1;
        } else {
            e.value = 0;
            // For the last entry, even a lone finished string becomes a child, a FINAL_VALUE node.
            e.child = makeNode(start, i, unitIndex + 1);
        }
        start = i;
    }
    node.kind = LIST_BRANCH;
    node.c = length;
    return intern(node, list);
}

// Writes successors first and returns the node's offset. The index must be valid, so the graph
// must have been built without failure.
int32_t StringTrieNodes::write(int32_t index) {
    const Node node = nodes[index];
    int32_t offset = 0;
    switch (node.kind) {
    case FINAL_VALUE:
        offset = builder.writeValueAndFinal(node.value, true);
        break;
    case INTERMEDIATE_VALUE:
        write(node.next);
        offset = builder.writeValueAndFinal(node.value, false);
        break;
    case LINEAR_MATCH:
        write(node.next);
        builder.writeElementUnits(node.a, node.b, node.c);
        offset = builder.writeValueAndType(node.hasValue, node.value, builder.getMinLinearMatch() + node.c - 1);
        break;
    case BRANCH_HEAD: {
        write(node.next);
        int32_t type = node.a - 1;
        if (type >= builder.getMinLinearMatch()) {
            builder.write(type);
            type = 0;
        }
        offset = builder.writeValueAndType(node.hasValue, node.value, type);
        break;
    }
    case SPLIT_BRANCH: {
        // The jump target has to be written before next, or it would come between this node and
        // the upper body.
        int32_t lessThan = writeJumpTarget(node.b);
        write(node.next);
        builder.writeDeltaTo(lessThan);
        offset = builder.write(node.a);
        break;
    }
    case LIST_BRANCH: {
        const Entry *list = entries + node.a;
        const int32_t last = node.c - 1;
        int32_t jumpTargets[kMaxBranchLinear];
        // Children reached by jumps go out before the last child, which must directly follow the
        // list. Going from high to low index puts the first entries' children nearest.
        for (int32_t k = last - 1; k >= 0; --k) {
            if (!list[k].isFinal) jumpTargets[k] = writeJumpTarget(list[k].child);
        }
        write(list[last].child);
        offset = builder.write(list[last].unit);
        for (int32_t k = last - 1; k >= 0; --k) {
            builder.writeValueAndFinal(list[k].isFinal ? list[k].value : offset - jumpTargets[k], list[k].isFinal);
            offset = builder.write(list[k].unit);
        }
        break;
    }
    }
    // If a node is written again, the newer offset replaces the older one, so later jumps reach
    // the nearer copy.
    nodes[index].offset = offset;
    return offset;
}

// Expects at least one element, already sorted and free of duplicates.
void StringTrieBuilder::build(UStringTrieBuildOption buildOption, int32_t elementsLength,
                              UErrorCode &errorCode) {
    if (U_FAILURE(errorCode)) {
        return;
    }
    if (buildOption == USTRINGTRIE_BUILD_FAST) {
        writeNode(0, elementsLength, 0);
        return;
    }
    // The graph refers to elements by index, so they must not be reordered until it has been
    // written.
    StringTrieNodes graph(*this);
    int32_t root = graph.makeNode(0, elementsLength, 0);
    // Checked before writing, since root is -1 after a failure.
    if (graph.failed()) {
        errorCode = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    graph.write(root);
}

U_NAMESPACE_END
