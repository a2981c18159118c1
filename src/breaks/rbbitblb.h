// RBBITableBuilder: builds the DFA of one rule tree by the followpos
// construction (positions are the category leaves and the markers of the
// expanded tree) and writes it as a state table.
#ifndef VOK_BREAKS_RBBITBLB_H
#define VOK_BREAKS_RBBITBLB_H

#include "breaks/rbbinode.h"
#include "containers/uhash.h"
#include "containers/uvector.h"

U_NAMESPACE_BEGIN

class RBBIRuleBuilder;

// One state of the DFA.
class RBBIStateDescriptor : public UMemory {
public:
    RBBIStateDescriptor(int32_t lastInputSymbol, UErrorCode &status);
    ~RBBIStateDescriptor();

    UBool fMarked;
    int32_t fAccepting;
    int32_t fLookAhead;
    UVector *fTagVals;  // sorted status values, or null
    int32_t fTagsIdx;   // index of the status group
    UVector *fPositions;  // the positions of the state (owned)
    UVector *fDtran;      // next state per category

private:
    RBBIStateDescriptor(const RBBIStateDescriptor &) = delete;
    RBBIStateDescriptor &operator=(const RBBIStateDescriptor &) = delete;
};

class RBBITableBuilder : public UMemory {
public:
    // The tree is *rootNode; building replaces it by its expanded form,
    // which the rule builder deletes with the others.
    RBBITableBuilder(RBBIRuleBuilder *rb, RBBINode **rootNode);
    ~RBBITableBuilder();

    void build();
    // Bytes of the exported table (0 without a tree).
    int32_t getTableSize() const;
    void exportTable(void *where);

private:
    // Adds source to the position set dest, counting what that adds.
    void addPositions(UVector *dest, const UVector *source);
    void calcPositions(UVector &postOrder);
    void calcChainedFollowPos(RBBINode *tree);
    void bofFixup();
    void buildStateTable();
    void buildStates(UHashMap *stateByHash, int32_t lastInputSymbol);
    void flagAcceptingStates();
    void flagLookAheadStates();
    void flagTaggedStates();
    void mergeRuleStatusVals();

    RBBIRuleBuilder *fRB;
    RBBINode *&fTree;
    UErrorCode *fStatus;
    UVector *fDStates;  // of RBBIStateDescriptor

    RBBITableBuilder(const RBBITableBuilder &) = delete;
    RBBITableBuilder &operator=(const RBBITableBuilder &) = delete;
};

U_NAMESPACE_END

#endif
