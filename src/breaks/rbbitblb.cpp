// The DFA of one break rule tree and its state table.
#include "breaks/rbbitblb.h"

#include "breaks/rbbidata.h"
#include "breaks/rbbirb.h"
#include "breaks/rbbisetb.h"
#include "foundation/cmemory.h"
#include "vok/uchar.h"

// Turns one rule tree into a deterministic state machine by the followpos method. build expands
// the tree, adds an end marker, computes for each node which positions can begin and end it, and
// for each position which ones can come next. A state is a set of such positions, and buildStates
// discovers new states by following categories from known ones. The flag methods then read
// accepting, look-ahead and tag information back out of the position sets, and exportTable writes
// the result in its binary form. The steps depend on each other's results and must keep their
// order, with the rule builder's status stopping later ones after a failure.
U_NAMESPACE_BEGIN

namespace {

// Whether the sorted position set holds n.
UBool containsPosition(const UVector *positions, const RBBINode *n) {
    // A binary search by serial number, which works only because the position sets are kept in
    // ascending serial order. The match itself is decided by node identity.
    int32_t lo = 0, hi = positions->size();
    while (lo < hi) {
        const int32_t mid = (lo + hi) / 2;
        const RBBINode *m = (const RBBINode *)positions->elementAt(mid);
        if (m == n) {
            return true;
        }
        if (m->fSerialNum < n->fSerialNum) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return false;
}

// A hash of a position set from the serial numbers of its nodes, which
// (unlike their addresses) are the same from run to run.
int32_t hashPositions(const UVector *positions) {
    // For serial numbers 5 and 7 the hash starts at the size 2, becomes 2 * 31 + 5 = 67 and then
    // 67 * 31 + 7 = 2084. Unsigned arithmetic lets it wrap for large sets, and the final mask
    // keeps the key from being negative.
    uint32_t h = (uint32_t)positions->size();
    for (int32_t i = 0; i < positions->size(); ++i) {
        h = h * 31 + (uint32_t)((const RBBINode *)positions->elementAt(i))->fSerialNum;
    }
    return (int32_t)(h & 0x7fffffff);
}

void addPosition(UVector *positions, RBBINode *n, UErrorCode &status) {
    // setAdd merges whole sets, so the node is wrapped in a set of one; this keeps the order that
    // containsPosition relies on.
    UVector one(status);
    one.addElement(n, status);
    RBBINode::setAdd(positions, &one, status);
}

// Inserts val into the sorted vector *vector (created on first use) unless it is there.
void sortedAdd(UVector **vector, int32_t val, UErrorCode &status) {
    if (U_FAILURE(status)) {
        return;
    }
    if (*vector == nullptr) {
        *vector = new UVector(status);
        if (*vector == nullptr) {
            status = U_MEMORY_ALLOCATION_ERROR;
            return;
        }
    }
    UVector *vec = *vector;
    int32_t i = 0;
    for (; i < vec->size(); ++i) {
        const int32_t valAtI = vec->elementAti(i);
        if (valAtI == val) {
            return;
        }
        // Adding 200 to {100, 300} stops at 300 and inserts at index 1. If no larger value is
        // found, i ends at the size and the value is appended.
        if (valAtI > val) {
            break;
        }
    }
    vec->insertElementAt(val, i, status);
}

RBBINode *newNode(RBBINode::NodeType t, int32_t val, UErrorCode &status) {
    if (U_FAILURE(status)) {
        return nullptr;
    }
    RBBINode *n = new RBBINode(t);
    if (n == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    n->fVal = val;
    return n;
}

RBBINode *newCat(RBBINode *left, RBBINode *right, UErrorCode &status) {
    RBBINode *cat = newNode(RBBINode::opCat, 0, status);
    // Both subtrees belong to this function from the call on. If the new node can't be made they
    // are deleted here, so the caller only has to check for null and must not touch them again.
    if (cat == nullptr) {
        RBBINode::deleteTree(left);
        RBBINode::deleteTree(right);
        return nullptr;
    }
    cat->fLeftChild = left;
    cat->fRightChild = right;
    left->fParent = cat;
    right->fParent = cat;
    return cat;
}

}  // namespace

RBBIStateDescriptor::RBBIStateDescriptor(int32_t lastInputSymbol, UErrorCode &status)
    : fMarked(false), fAccepting(0), fLookAhead(0), fTagVals(nullptr), fTagsIdx(0),
      fPositions(nullptr), fDtran(nullptr) {
    if (U_FAILURE(status)) {
        return;
    }
    fDtran = new UVector(lastInputSymbol + 1, status);
    if (fDtran == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    // One column per category, with column 0 included so that a category number can index the
    // vector directly.
    fDtran->setSize(lastInputSymbol + 1, status);  // all transitions to state 0
}

RBBIStateDescriptor::~RBBIStateDescriptor() {
    // The descriptor owns its vectors but not the nodes in fPositions, which belong to the tree.
    delete fPositions;
    delete fDtran;
    delete fTagVals;
}

RBBITableBuilder::RBBITableBuilder(RBBIRuleBuilder *rb, RBBINode **rootNode)
    : fRB(rb), fTree(*rootNode), fStatus(rb->fStatus), fDStates(nullptr) {
    if (U_FAILURE(*fStatus)) {
        return;
    }
    fDStates = new UVector(*fStatus);
    if (fDStates == nullptr) {
        *fStatus = U_MEMORY_ALLOCATION_ERROR;
    }
}

RBBITableBuilder::~RBBITableBuilder() {
    if (fDStates != nullptr) {
        for (int32_t i = 0; i < fDStates->size(); ++i) {
            delete (RBBIStateDescriptor *)fDStates->elementAt(i);
        }
        delete fDStates;
    }
}

void RBBITableBuilder::build() {
    UErrorCode &status = *fStatus;
    if (U_FAILURE(status) || fTree == nullptr) {
        return;
    }
    // Variables and sets become copies of what they stand for, so that
    // every use has its own positions.
    RBBINode *expanded = RBBINode::expandTree(fTree, RBBIRuleBuilder::kMaxTreeNodes, status);
    if (U_FAILURE(status)) {
        return;
    }
    // The unexpanded tree is given up only once the expansion has succeeded; on failure fTree
    // still holds it.
    RBBINode::deleteTree(fTree);
    fTree = expanded;
    if (fTree == nullptr) {
        return;
    }
    // With start-of-input rules, every run begins with the start-of-input category.
    if (fRB->fSetBuilder->sawBOF()) {
        RBBINode *bofLeaf = newNode(RBBINode::leafChar, RBBI_CATEGORY_BOF, status);
        if (bofLeaf == nullptr) {
            return;
        }
        fTree = newCat(bofLeaf, fTree, status);
        if (fTree == nullptr) {
            return;
        }
    }
    // The end marker of the whole expression.
    RBBINode *endMark = newNode(RBBINode::endMark, 0, status);
    if (endMark == nullptr) {
        return;
    }
    // The tree is now cat(rules, end) or cat(cat(start, rules), end). calcChainedFollowPos and
    // bofFixup reach the user's rules through these fixed child links, so a change of shape here
    // has to be made there as well.
    fTree = newCat(fTree, endMark, status);
    if (fTree == nullptr) {
        return;
    }

    // The nodes in post-order: the reverse of a (node, right, left) walk.
    UVector postOrder(status);
    {
        // An explicit stack replaces recursion, so a deep tree does not use up the call stack. The
        // right child is pushed last and so visited first, and each parent enters postOrder ahead
        // of its children.
        UStack work(status);
        work.push(fTree, status);
        while (U_SUCCESS(status) && !work.empty()) {
            RBBINode *n = (RBBINode *)work.pop();
            postOrder.addElement(n, status);
            // The sets must exist on every node before calcPositions, which reads those of the
            // children while filling those of the parent.
            n->allocatePositionSets(status);
            if (n->fLeftChild != nullptr) work.push(n->fLeftChild, status);
            if (n->fRightChild != nullptr) work.push(n->fRightChild, status);
        }
    }
    calcPositions(postOrder);
    // Chaining and the start-of-input fix only add to the followpos sets. They have to run after
    // calcPositions has filled these and before buildStateTable turns them into transitions.
    if (fRB->fChainRules) {
        calcChainedFollowPos(fTree);
    }
    if (fRB->fSetBuilder->sawBOF()) {
        bofFixup();
    }
    buildStateTable();
    flagAcceptingStates();
    flagLookAheadStates();
    flagTaggedStates();
    mergeRuleStatusVals();
    if (U_FAILURE(status)) {
        return;
    }
    // Every stored number must fit its 16-bit field.
    if (fDStates->size() > 0x7fff || fRB->fSetBuilder->getNumCharCategories() > 0x7fff) {
        status = U_BRK_INTERNAL_ERROR;
        return;
    }
    // fTagsIdx is an offset into the status list shared through the rule builder, so it can grow
    // too large even when this table has few states.
    for (int32_t i = 0; i < fDStates->size(); ++i) {
        const RBBIStateDescriptor *sd = (const RBBIStateDescriptor *)fDStates->elementAt(i);
        if (sd->fAccepting > 0x7fff || sd->fLookAhead > 0x7fff || sd->fTagsIdx > 0x7fff) {
            status = U_BRK_INTERNAL_ERROR;
            return;
        }
    }
}

void RBBITableBuilder::calcPositions(UVector &postOrder) {
    UErrorCode &status = *fStatus;
    // Children come before their parents in this order.
    for (int32_t i = postOrder.size() - 1; i >= 0 && U_SUCCESS(status); --i) {
        RBBINode *n = (RBBINode *)postOrder.elementAt(i);
        RBBINode *left = n->fLeftChild, *right = n->fRightChild;
        const UBool leftNullable = left != nullptr && left->fNullable;
        const UBool rightNullable = right != nullptr && right->fNullable;
        switch (n->fType) {
        case RBBINode::leafChar:
        case RBBINode::endMark:
        case RBBINode::lookAhead:
        case RBBINode::tag:
            // Look-ahead and tag nodes match no character, so a match may pass over them, yet they
            // are positions of their own. In a, look-ahead, b, the followpos of a therefore holds
            // both the look-ahead node and b, and the state reached after a can be recognized by
            // it.
            n->fNullable = n->fType == RBBINode::lookAhead || n->fType == RBBINode::tag;
            addPosition(n->fFirstPosSet, n, status);
            addPosition(n->fLastPosSet, n, status);
            break;
        case RBBINode::opOr:
            n->fNullable = leftNullable || rightNullable;
            if (left != nullptr) {
                addPositions(n->fFirstPosSet, left->fFirstPosSet);
                addPositions(n->fLastPosSet, left->fLastPosSet);
            }
            if (right != nullptr) {
                addPositions(n->fFirstPosSet, right->fFirstPosSet);
                addPositions(n->fLastPosSet, right->fLastPosSet);
            }
            break;
        case RBBINode::opCat:
            n->fNullable = leftNullable && rightNullable;
            if (left != nullptr) {
                addPositions(n->fFirstPosSet, left->fFirstPosSet);
                // If the right side can match nothing, the whole may already end in the left side:
                // for a b? the last positions are a and b.
                if (rightNullable) addPositions(n->fLastPosSet, left->fLastPosSet);
            }
            if (right != nullptr) {
                // The mirror case: for a? b a match can begin with a or with b.
                if (leftNullable) addPositions(n->fFirstPosSet, right->fFirstPosSet);
                addPositions(n->fLastPosSet, right->fLastPosSet);
            }
            break;
        case RBBINode::opStar:
        case RBBINode::opQuestion:
        case RBBINode::opPlus:
            n->fNullable = n->fType != RBBINode::opPlus;
            if (left != nullptr) {
                addPositions(n->fFirstPosSet, left->fFirstPosSet);
                addPositions(n->fLastPosSet, left->fLastPosSet);
            }
            break;
        default:
            n->fNullable = false;
            break;
        }
    }
    // followpos: what may come after each position.
    for (int32_t i = postOrder.size() - 1; i >= 0 && U_SUCCESS(status); --i) {
        RBBINode *n = (RBBINode *)postOrder.elementAt(i);
        const UVector *from = nullptr, *to = nullptr;
        // In a concatenation, whatever ends the left side may be followed by whatever begins the
        // right side. A repetition leads from its own ends back to its own beginnings. For a+ b,
        // the followpos of a thus becomes a and b. The optional operator adds nothing, since it
        // does not repeat.
        if (n->fType == RBBINode::opCat && n->fLeftChild != nullptr && n->fRightChild != nullptr) {
            from = n->fLeftChild->fLastPosSet;
            to = n->fRightChild->fFirstPosSet;
        } else if (n->fType == RBBINode::opStar || n->fType == RBBINode::opPlus) {
            from = n->fLastPosSet;
            to = n->fFirstPosSet;
        }
        if (from == nullptr) {
            continue;
        }
        for (int32_t j = 0; j < from->size() && U_SUCCESS(status); ++j) {
            RBBINode *p = (RBBINode *)from->elementAt(j);
            addPositions(p->fFollowPos, to);
        }
    }
}

void RBBITableBuilder::addPositions(UVector *dest, const UVector *source) {
    // Only real growth is counted; positions that dest already held cost nothing against the
    // limit.
    const int32_t before = dest->size();
    RBBINode::setAdd(dest, source, *fStatus);
    // Rules can make the position sets grow with the square of their size
    // (and the states with their number): the sets of all trees together
    // are limited.
    fRB->fPositionEntries += dest->size() - before;
    // An error that is already set is kept rather than replaced.
    if (fRB->fPositionEntries > RBBIRuleBuilder::kMaxPositionEntries && U_SUCCESS(*fStatus)) {
        *fStatus = U_BRK_INTERNAL_ERROR;
    }
}

void RBBITableBuilder::calcChainedFollowPos(RBBINode *tree) {
    UErrorCode &status = *fStatus;
    UVector leafNodes(status);
    tree->findNodes(&leafNodes, RBBINode::leafChar, status);
    if (U_FAILURE(status)) {
        return;
    }
    // The positions that can start a match of the rules the user wrote.
    const RBBINode *userRuleRoot =
        fRB->fSetBuilder->sawBOF() ? tree->fLeftChild->fRightChild : tree->fLeftChild;
    // These are the first positions of the user's rules alone. Without the left-child step past
    // the start-of-input leaf, that leaf would be the only one to start a match.
    const UVector *matchStartNodes = userRuleRoot->fFirstPosSet;

    for (int32_t i = 0; i < leafNodes.size() && U_SUCCESS(status); ++i) {
        RBBINode *endNode = (RBBINode *)leafNodes.elementAt(i);
        // A leaf that can end a match is followed by an end marker.
        UBool endsMatch = false;
        // The search goes by node type, not by a particular node, because look-ahead rules can
        // bring end markers of their own; hence a linear walk.
        for (int32_t j = 0; j < endNode->fFollowPos->size(); ++j) {
            if (((const RBBINode *)endNode->fFollowPos->elementAt(j))->fType == RBBINode::endMark) {
                endsMatch = true;
                break;
            }
        }
        if (!endsMatch) {
            continue;
        }
        // For line breaking, combining marks do not start a new chained match.
        if (fRB->fLBCMNoChain) {
            // Characters of one category lie in the same sets, and the first of them is asked for
            // the whole category. A category without any range gives -1 and is chained as usual.
            const UChar32 c = fRB->fSetBuilder->getFirstChar(endNode->fVal);
            if (c != -1 && u_getIntPropertyValue(c, UCHAR_LINE_BREAK) == U_LB_COMBINING_MARK) {
                continue;
            }
        }
        // Continue the match as if it started over with this character.
        for (int32_t j = 0; j < matchStartNodes->size() && U_SUCCESS(status); ++j) {
            const RBBINode *startNode = (const RBBINode *)matchStartNodes->elementAt(j);
            // With the rules "a b" and "b c", the b that ends the first rule gets the followpos of
            // the b that starts the second. After "ab" the machine can then go on to c, so that
            // "abc" runs through without a break.
            if (startNode->fType == RBBINode::leafChar && startNode->fVal == endNode->fVal) {
                addPositions(endNode->fFollowPos, startNode->fFollowPos);
            }
        }
    }
}

void RBBITableBuilder::bofFixup() {
    // The tree is cat(cat(start-of-input leaf, user rules), end marker): the
    // start-of-input leaf continues wherever a rule starts with start of input.
    RBBINode *bofNode = fTree->fLeftChild->fLeftChild;
    const UVector *matchStartNodes = fTree->fLeftChild->fRightChild->fFirstPosSet;
    for (int32_t i = 0; i < matchStartNodes->size() && U_SUCCESS(*fStatus); ++i) {
        const RBBINode *startNode = (const RBBINode *)matchStartNodes->elementAt(i);
        // For a rule that is start of input followed by a, the added leaf already leads to the
        // rule's own start-of-input leaf. Giving it that leaf's followpos lets it lead straight to
        // a, so that the category has to be read only once.
        if (startNode->fType == RBBINode::leafChar && startNode->fVal == bofNode->fVal) {
            addPositions(bofNode->fFollowPos, startNode->fFollowPos);
        }
    }
}

void RBBITableBuilder::buildStateTable() {
    UErrorCode &status = *fStatus;
    if (U_FAILURE(status)) {
        return;
    }
    const int32_t lastInputSymbol = fRB->fSetBuilder->getNumCharCategories() - 1;
    // State 0 stops; state 1 starts with the first positions of the tree.
    for (int32_t i = 0; i < 2; ++i) {
        // State 0 keeps an empty position set, so it has no way out, and transitions that are
        // never set lead to it.
        RBBIStateDescriptor *sd = new RBBIStateDescriptor(lastInputSymbol, status);
        if (sd == nullptr) {
            status = U_MEMORY_ALLOCATION_ERROR;
            return;
        }
        if (U_SUCCESS(status)) {
            sd->fPositions = new UVector(status);
            if (sd->fPositions == nullptr) status = U_MEMORY_ALLOCATION_ERROR;
        }
        if (U_FAILURE(status)) {
            delete sd;
            return;
        }
        if (i == 1) {
            addPositions(sd->fPositions, fTree->fFirstPosSet);
        }
        fDStates->addElement(sd, status);
        if (U_FAILURE(status)) {
            // A state belongs to fDStates only after it was added, so until then each failure has
            // to delete it here.
            delete sd;
            return;
        }
    }

    // State index + 1 by the hash of its positions (the first state of each hash).
    UHashMap *stateByHash = uhash_open(uhash_hashLong, uhash_compareLong, nullptr, &status);
    if (U_FAILURE(status)) {
        return;
    }
    for (int32_t ix = 0; ix < fDStates->size(); ++ix) {
        const int32_t hash = hashPositions(((const RBBIStateDescriptor *)fDStates->elementAt(ix))->fPositions);
        // Looking up an absent key gives 0, which would be confused with state 0. Storing the
        // index plus one keeps the two apart.
        if (uhash_igeti(stateByHash, hash) == 0) {
            uhash_iputi(stateByHash, hash, ix + 1, &status);
        }
    }
    buildStates(stateByHash, lastInputSymbol);
    uhash_close(stateByHash);
}

void RBBITableBuilder::buildStates(UHashMap *stateByHash, int32_t lastInputSymbol) {
    UErrorCode &status = *fStatus;
    // The positions reached on each category from the state being marked,
    // gathered in one pass over its positions.
    MaybeStackArray<UVector *, 64> next;
    // Up to 64 categories fit without a heap allocation; larger rule sets need the array to grow
    // before it is cleared.
    if (lastInputSymbol + 1 > next.getCapacity() && next.resize(lastInputSymbol + 1) == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    for (int32_t a = 0; a <= lastInputSymbol; ++a) next[a] = nullptr;

    // The size is read afresh on each pass because new states are appended along the way. For a+
    // with its end marker, state 1 is {a}; on a it reaches {a, end}, which becomes state 2, and
    // state 2 on a reaches the same set again, so the loop ends with three states.
    for (int32_t tx = 1; tx < fDStates->size() && U_SUCCESS(status); ++tx) {
        // States are marked in order, so the next unmarked one is tx.
        RBBIStateDescriptor *T = (RBBIStateDescriptor *)fDStates->elementAt(tx);
        T->fMarked = true;
        for (int32_t px = 0; px < T->fPositions->size() && U_SUCCESS(status); ++px) {
            const RBBINode *p = (const RBBINode *)T->fPositions->elementAt(px);
            const int32_t a = p->fVal;
            // Only character leaves consume input. End markers, look-ahead and tag nodes lead
            // nowhere and matter to the flag methods alone.
            if (p->fType != RBBINode::leafChar || a < 1 || a > lastInputSymbol) {
                continue;
            }
            if (next[a] == nullptr) {
                next[a] = new UVector(status);
                if (next[a] == nullptr) {
                    status = U_MEMORY_ALLOCATION_ERROR;
                    break;
                }
            }
            // Several positions of one state can share a category, and their followpos sets are
            // united into a single target, which makes the machine deterministic.
            addPositions(next[a], p->fFollowPos);
        }
        // This loop runs even after a failure, because it also frees the gathered sets and clears
        // the slots for the next state.
        for (int32_t a = 1; a <= lastInputSymbol; ++a) {
            UVector *U = next[a];
            next[a] = nullptr;
            if (U == nullptr) {
                continue;
            }
            if (U_FAILURE(status)) {
                delete U;
                continue;
            }
            // A state with the same positions, found through the hash of its positions.
            const int32_t hash = hashPositions(U);
            int32_t ux = uhash_igeti(stateByHash, hash) - 1;
            // The map remembers only the first state of each hash, so on a collision the full list
            // is searched. When the hash is missing altogether no state can have these positions,
            // and the search is skipped.
            if (ux >= 0 && !RBBINode::setEquals(U, ((const RBBIStateDescriptor *)fDStates->elementAt(ux))->fPositions)) {
                ux = -1;
                for (int32_t ix = 0; ix < fDStates->size(); ++ix) {
                    const RBBIStateDescriptor *temp2 = (const RBBIStateDescriptor *)fDStates->elementAt(ix);
                    if (RBBINode::setEquals(U, temp2->fPositions)) {
                        ux = ix;
                        break;
                    }
                }
            }
            if (ux >= 0) {
                // The known state has an equal set of its own, so this one is no longer needed.
                delete U;
            } else if (fDStates->size() >= 0x7fff) {
                delete U;
                status = U_BRK_INTERNAL_ERROR;  // more states than a table can number
                continue;
            } else {
                RBBIStateDescriptor *newState = new RBBIStateDescriptor(lastInputSymbol, status);
                if (newState == nullptr || U_FAILURE(status)) {
                    delete U;
                    delete newState;
                    if (U_SUCCESS(status)) status = U_MEMORY_ALLOCATION_ERROR;
                    continue;
                }
                // From here on the state owns U, and deleting the state after a failed insertion
                // frees both.
                newState->fPositions = U;
                fDStates->addElement(newState, status);
                if (U_FAILURE(status)) {
                    delete newState;
                    continue;
                }
                ux = fDStates->size() - 1;
                if (uhash_igeti(stateByHash, hash) == 0) {
                    uhash_iputi(stateByHash, hash, ux + 1, &status);
                }
            }
            // T stays valid although fDStates may have grown, since that vector holds pointers to
            // the states and not the states themselves.
            T->fDtran->setElementAt(ux, a);
        }
    }
}

void RBBITableBuilder::flagAcceptingStates() {
    UErrorCode &status = *fStatus;
    if (U_FAILURE(status)) {
        return;
    }
    UVector endMarkerNodes(status);
    fTree->findNodes(&endMarkerNodes, RBBINode::endMark, status);
    for (int32_t i = 0; i < endMarkerNodes.size() && U_SUCCESS(status); ++i) {
        const RBBINode *endMarker = (const RBBINode *)endMarkerNodes.elementAt(i);
        for (int32_t n = 0; n < fDStates->size(); ++n) {
            RBBIStateDescriptor *sd = (RBBIStateDescriptor *)fDStates->elementAt(n);
            if (!containsPosition(sd->fPositions, endMarker)) {
                continue;
            }
            // -1 is a plain boundary; a look-ahead rule's number wins over it.
            if (sd->fAccepting == 0) {
                // A state may contain several end markers. If the first has value 0 and the next
                // 5, fAccepting goes from -1 to 5; if 5 comes first and 7 later, 5 stays.
                sd->fAccepting = endMarker->fVal != 0 ? endMarker->fVal : -1;
            }
            if (sd->fAccepting == -1 && endMarker->fVal != 0) {
                sd->fAccepting = endMarker->fVal;
            }
            if (endMarker->fLookAheadEnd) {
                // The state where such a rule ends carries the same number in both fields.
                sd->fLookAhead = sd->fAccepting;
            }
        }
    }
}

void RBBITableBuilder::flagLookAheadStates() {
    UErrorCode &status = *fStatus;
    if (U_FAILURE(status)) {
        return;
    }
    UVector lookAheadNodes(status);
    fTree->findNodes(&lookAheadNodes, RBBINode::lookAhead, status);
    for (int32_t i = 0; i < lookAheadNodes.size() && U_SUCCESS(status); ++i) {
        const RBBINode *lookAheadNode = (const RBBINode *)lookAheadNodes.elementAt(i);
        for (int32_t n = 0; n < fDStates->size(); ++n) {
            RBBIStateDescriptor *sd = (RBBIStateDescriptor *)fDStates->elementAt(n);
            if (containsPosition(sd->fPositions, lookAheadNode)) {
                // This may replace what flagAcceptingStates wrote, so it has to run after it. If a
                // state holds several look-ahead nodes, the last one found determines the number.
                sd->fLookAhead = lookAheadNode->fVal;
            }
        }
    }
}

void RBBITableBuilder::flagTaggedStates() {
    UErrorCode &status = *fStatus;
    if (U_FAILURE(status)) {
        return;
    }
    UVector tagNodes(status);
    fTree->findNodes(&tagNodes, RBBINode::tag, status);
    for (int32_t i = 0; i < tagNodes.size() && U_SUCCESS(status); ++i) {
        const RBBINode *tagNode = (const RBBINode *)tagNodes.elementAt(i);
        for (int32_t n = 0; n < fDStates->size() && U_SUCCESS(status); ++n) {
            RBBIStateDescriptor *sd = (RBBIStateDescriptor *)fDStates->elementAt(n);
            if (containsPosition(sd->fPositions, tagNode)) {
                // Each state collects its tag values sorted and without duplicates, so two states
                // with the same values have equal lists, as mergeRuleStatusVals needs for its
                // comparison.
                sortedAdd(&sd->fTagVals, tagNode->fVal, status);
            }
        }
    }
}

void RBBITableBuilder::mergeRuleStatusVals() {
    UErrorCode &status = *fStatus;
    if (U_FAILURE(status)) {
        return;
    }
    UVector &statusVals = *fRB->fRuleStatusVals;
    // Group 0 is the status 0 of boundaries without tags.
    if (statusVals.size() == 0) {
        // The list is a chain of groups, each a count followed by that many values, so this first
        // group reads 1, 0. The list is shared through the rule builder, and the group is added
        // only while it is empty.
        statusVals.addElement(1, status);
        statusVals.addElement((int32_t)0, status);
    }
    for (int32_t n = 0; n < fDStates->size() && U_SUCCESS(status); ++n) {
        RBBIStateDescriptor *sd = (RBBIStateDescriptor *)fDStates->elementAt(n);
        const UVector *tagVals = sd->fTagVals;
        if (tagVals == nullptr) {
            sd->fTagsIdx = 0;
            continue;
        }
        // The first equal group of the global list, or a new one at its end.
        sd->fTagsIdx = -1;
        for (int32_t groupStart = 0; groupStart < statusVals.size();
             groupStart += statusVals.elementAti(groupStart) + 1) {
            // With the list 1, 0, a state with tags 100 and 200 finds no group of size 2 and
            // appends 2, 100, 200 at index 2. A later state with only 100 differs from the group
            // at 0, skips the one at 2 by its size, and appends 1, 100 at index 5.
            if (statusVals.elementAti(groupStart) != tagVals->size()) {
                continue;
            }
            int32_t i = 0;
            // The counts are known to be equal, so the index can't run past the group into the
            // next one.
            while (i < tagVals->size() && tagVals->elementAti(i) == statusVals.elementAti(groupStart + 1 + i)) {
                ++i;
            }
            if (i == tagVals->size()) {
                sd->fTagsIdx = groupStart;
                break;
            }
        }
        if (sd->fTagsIdx == -1) {
            // The index has to be taken before the count is appended, as it names the group's
            // start.
            sd->fTagsIdx = statusVals.size();
            statusVals.addElement(tagVals->size(), status);
            for (int32_t i = 0; i < tagVals->size(); ++i) {
                statusVals.addElement(tagVals->elementAti(i), status);
            }
        }
    }
}

int32_t RBBITableBuilder::getTableSize() const {
    if (fTree == nullptr || fDStates == nullptr) {
        return 0;
    }
    // Each row is a fixed part plus one 16-bit next state per category, so 5 categories take 10
    // bytes beyond the fixed part. exportTable uses the same formula and writes into a block of
    // this size from the caller.
    const int32_t rowLen = RBBI_STATE_ROW_FIXED_SIZE + 2 * fRB->fSetBuilder->getNumCharCategories();
    return RBBI_STATE_TABLE_HEADER_SIZE + fDStates->size() * rowLen;
}

void RBBITableBuilder::exportTable(void *where) {
    if (U_FAILURE(*fStatus) || fTree == nullptr) {
        return;
    }
    const int32_t numCategories = fRB->fSetBuilder->getNumCharCategories();
    RBBIStateTable *table = (RBBIStateTable *)where;
    table->fNumStates = (uint32_t)fDStates->size();
    table->fRowLen = (uint32_t)(RBBI_STATE_ROW_FIXED_SIZE + 2 * numCategories);
    table->fFlags = 0;
    if (fRB->fLookAheadHardBreak) {
        table->fFlags |= RBBI_LOOKAHEAD_HARD_BREAK;
    }
    if (fRB->fSetBuilder->sawBOF()) {
        table->fFlags |= RBBI_BOF_REQUIRED;
    }
    table->fReserved = 0;
    for (int32_t state = 0; state < (int32_t)table->fNumStates; ++state) {
        const RBBIStateDescriptor *sd = (const RBBIStateDescriptor *)fDStates->elementAt(state);
        char *rowStart = (char *)where + RBBI_STATE_TABLE_HEADER_SIZE + state * table->fRowLen;
        RBBIStateTableRow *row = (RBBIStateTableRow *)rowStart;
        uint16_t *nextState = (uint16_t *)(rowStart + RBBI_STATE_ROW_FIXED_SIZE);
        // The plain-boundary value -1 survives the cast because the field is signed; the upper
        // ends were checked at the end of build.
        row->fAccepting = (int16_t)sd->fAccepting;
        row->fLookAhead = (int16_t)sd->fLookAhead;
        row->fTagIdx = (int16_t)sd->fTagsIdx;
        row->fReserved = 0;
        for (int32_t col = 0; col < numCategories; ++col) {
            // Column 0 stays 0 in every row, since buildStates sets transitions only from category
            // 1 upward.
            nextState[col] = (uint16_t)sd->fDtran->elementAti(col);
        }
    }
}

U_NAMESPACE_END
