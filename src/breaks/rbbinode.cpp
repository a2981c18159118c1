// Expression tree nodes of the break rule compiler: creation, deletion,
// expansion of references, searches and the sorted position sets.
#include "breaks/rbbinode.h"

#include <atomic>

#include "foundation/cmemory.h"

U_NAMESPACE_BEGIN

namespace {

// Only the relative order of the serial numbers within one compilation
// matters; 64 bits never wrap.
std::atomic<uint64_t> gNodeSerial{0};

RBBINode::OpPrecedence precedenceOf(RBBINode::NodeType t) {
    switch (t) {
    case RBBINode::opStart: return RBBINode::precStart;
    case RBBINode::opLParen: return RBBINode::precLParen;
    case RBBINode::opOr: return RBBINode::precOpOr;
    case RBBINode::opCat: return RBBINode::precOpCat;
    default: return RBBINode::precZero;
    }
}

inline UBool ownsChildren(const RBBINode *n) {
    return n->fType != RBBINode::setRef && n->fType != RBBINode::varRef;
}

// What a reference in an expanded tree stands for: the definition of a
// variable, the category leaves of a set. A set without any leaves (only
// strings other than the end and start of input) becomes a leaf of category
// 0, which no character has.
const RBBINode *resolveReference(const RBBINode *n, UBool &neverMatches) {
    neverMatches = false;
    while (n != nullptr) {
        if (n->fType == RBBINode::varRef) {
            n = n->fLeftChild;
        } else if (n->fType == RBBINode::setRef) {
            const RBBINode *usetNode = n->fLeftChild;
            n = usetNode != nullptr ? usetNode->fLeftChild : nullptr;
            if (n == nullptr) {
                neverMatches = usetNode != nullptr;
                return nullptr;
            }
        } else {
            break;
        }
    }
    return n;
}

RBBINode *copyNode(const RBBINode *src, UErrorCode &status) {
    RBBINode *n = new RBBINode(src != nullptr ? src->fType : RBBINode::leafChar);
    if (n == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    if (src != nullptr) {
        n->fVal = src->fVal;
        n->fFirstPos = src->fFirstPos;
        n->fLastPos = src->fLastPos;
        n->fLookAheadEnd = src->fLookAheadEnd;
    }
    return n;
}

}  // namespace

RBBINode::RBBINode(NodeType t)
    : fType(t), fParent(nullptr), fLeftChild(nullptr), fRightChild(nullptr), fInputSet(nullptr),
      fPrecedence(precedenceOf(t)), fFirstPos(0), fLastPos(0), fVal(0), fNullable(false),
      fLookAheadEnd(false), fFirstPosSet(nullptr), fLastPosSet(nullptr), fFollowPos(nullptr),
      fSerialNum(gNodeSerial.fetch_add(1, std::memory_order_relaxed)) {}

UBool RBBINode::allocatePositionSets(UErrorCode &status) {
    if (U_FAILURE(status)) {
        return false;
    }
    if (fFirstPosSet == nullptr) fFirstPosSet = new UVector(status);
    if (fLastPosSet == nullptr) fLastPosSet = new UVector(status);
    if (fFollowPos == nullptr) fFollowPos = new UVector(status);
    if (fFirstPosSet == nullptr || fLastPosSet == nullptr || fFollowPos == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
    }
    return U_SUCCESS(status);
}

RBBINode::~RBBINode() {
    delete fInputSet;
    delete fFirstPosSet;
    delete fLastPosSet;
    delete fFollowPos;
}

void RBBINode::deleteTree(RBBINode *n) {
    // Rotations turn the tree into a right-leaning list as it is consumed,
    // so no stack is needed and nothing is allocated.
    while (n != nullptr) {
        if (!ownsChildren(n)) {
            n->fLeftChild = nullptr;
        }
        RBBINode *left = n->fLeftChild;
        if (left != nullptr) {
            // (A reference has no right child; its left one is cut above.)
            n->fLeftChild = left->fRightChild;
            left->fRightChild = n;
            n = left;
        } else {
            RBBINode *next = n->fRightChild;
            delete n;
            n = next;
        }
    }
}

RBBINode *RBBINode::expandTree(const RBBINode *root, int32_t maxNodes, UErrorCode &status) {
    if (U_FAILURE(status)) {
        return nullptr;
    }
    UBool neverMatches;
    const RBBINode *src = resolveReference(root, neverMatches);
    if (src == nullptr && !neverMatches) {
        return nullptr;
    }
    RBBINode *copy = copyNode(src, status);
    if (copy == nullptr) {
        return nullptr;
    }
    int32_t count = 1;
    // Pairs (source, copy) whose children are still to be copied.
    UStack work(status);
    if (src != nullptr) {
        work.push((void *)src, status);
        work.push(copy, status);
    }
    while (U_SUCCESS(status) && !work.empty()) {
        RBBINode *dst = (RBBINode *)work.pop();
        const RBBINode *from = (const RBBINode *)work.pop();
        for (int32_t side = 0; side < 2 && U_SUCCESS(status); ++side) {
            const RBBINode *child = resolveReference(side == 0 ? from->fLeftChild : from->fRightChild,
                                                     neverMatches);
            if (child == nullptr && !neverMatches) {
                continue;
            }
            if (++count > maxNodes) {
                status = U_BRK_INTERNAL_ERROR;
                break;
            }
            RBBINode *c = copyNode(child, status);
            if (c == nullptr) {
                break;
            }
            c->fParent = dst;
            (side == 0 ? dst->fLeftChild : dst->fRightChild) = c;
            if (child != nullptr) {
                work.push((void *)child, status);
                work.push(c, status);
            }
        }
    }
    if (U_FAILURE(status)) {
        deleteTree(copy);
        return nullptr;
    }
    return copy;
}

void RBBINode::findNodes(UVector *dest, NodeType kind, UErrorCode &status) {
    UStack work(status);
    work.push(this, status);
    while (U_SUCCESS(status) && !work.empty()) {
        RBBINode *n = (RBBINode *)work.pop();
        if (n->fType == kind) {
            dest->addElement(n, status);
        }
        if (!ownsChildren(n)) {
            continue;
        }
        if (n->fRightChild != nullptr) {
            work.push(n->fRightChild, status);
        }
        if (n->fLeftChild != nullptr) {
            work.push(n->fLeftChild, status);
        }
    }
}

void RBBINode::setAdd(UVector *dest, const UVector *source, UErrorCode &status) {
    if (U_FAILURE(status) || dest == source || source->isEmpty()) {
        return;
    }
    const int32_t destSize = dest->size(), sourceSize = source->size();
    MaybeStackArray<void *, 64> merged;
    if (destSize + sourceSize > merged.getCapacity() && merged.resize(destSize + sourceSize) == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    int32_t i = 0, j = 0, length = 0;
    while (i < destSize || j < sourceSize) {
        RBBINode *a = i < destSize ? (RBBINode *)dest->elementAt(i) : nullptr;
        RBBINode *b = j < sourceSize ? (RBBINode *)source->elementAt(j) : nullptr;
        if (b == nullptr || (a != nullptr && a->fSerialNum < b->fSerialNum)) {
            merged[length++] = a;
            ++i;
        } else if (a == nullptr || b->fSerialNum < a->fSerialNum) {
            merged[length++] = b;
            ++j;
        } else {
            merged[length++] = a;
            ++i;
            ++j;
        }
    }
    if (length == destSize) {
        return;  // nothing new
    }
    dest->removeAllElements();
    if (!dest->ensureCapacity(length, status)) {
        return;
    }
    for (int32_t k = 0; k < length; ++k) {
        dest->addElement(merged[k], status);
    }
}

UBool RBBINode::setEquals(const UVector *a, const UVector *b) {
    // Both are sorted: equal sets hold the same nodes in the same order.
    return a->equals(*b);
}

U_NAMESPACE_END
