// RBBINode: a node of the expression trees that the break rule compiler
// builds from rule text, with the position sets of the DFA construction.
//
// Trees can be as deep as a rule text is long (concatenations and
// alternations chain to the left), so every walk here uses an explicit stack.
#ifndef VOK_BREAKS_RBBINODE_H
#define VOK_BREAKS_RBBINODE_H

#include "containers/uvector.h"
#include "vok/uniset.h"
#include "vok/unistr.h"

U_NAMESPACE_BEGIN

class RBBINode : public UMemory {
public:
    enum NodeType {
        setRef,      // a use of a set; its left child is the shared uset node
        uset,        // a set; its left child is the tree of its category leaves
        varRef,      // a use of a variable; its left child is the definition
        leafChar,    // a character category (fVal)
        lookAhead,   // the '/' of a look-ahead rule (fVal = rule number)
        tag,         // a rule status tag (fVal = the value)
        endMark,     // the end of a rule (fVal = look-ahead rule number or 0)
        opStart,
        opCat,
        opOr,
        opStar,
        opPlus,
        opQuestion,
        opBreak,
        opReverse,
        opLParen
    };

    enum OpPrecedence { precZero, precStart, precLParen, precOpOr, precOpCat };

    explicit RBBINode(NodeType t);
    ~RBBINode();  // this node only; deleteTree removes a whole tree

    // Deletes root and every node it owns. Set and variable references do
    // not own their children (the rule builder and the symbol table do).
    static void deleteTree(RBBINode *root);

    // A copy of the tree at root with variable references replaced by copies
    // of their definitions and set references replaced by copies of their
    // category leaves. Fails with U_BRK_INTERNAL_ERROR when the copy would
    // have more than maxNodes nodes.
    static RBBINode *expandTree(const RBBINode *root, int32_t maxNodes, UErrorCode &status);

    // The nodes of the tree of the given kind, in pre-order (node, left,
    // right), not descending through references.
    void findNodes(UVector *dest, NodeType kind, UErrorCode &status);

    // Adds the positions of source to the sorted position set dest.
    static void setAdd(UVector *dest, const UVector *source, UErrorCode &status);
    static UBool setEquals(const UVector *a, const UVector *b);

    // Creates the three position sets (absent until the DFA construction).
    UBool allocatePositionSets(UErrorCode &status);

    NodeType fType;
    RBBINode *fParent;
    RBBINode *fLeftChild;
    RBBINode *fRightChild;
    UnicodeSet *fInputSet;  // uset nodes own their set
    OpPrecedence fPrecedence;
    int32_t fFirstPos;  // source range of the node's text
    int32_t fLastPos;
    int32_t fVal;
    UnicodeString fText;
    UBool fNullable;
    UBool fLookAheadEnd;
    UVector *fFirstPosSet;
    UVector *fLastPosSet;
    UVector *fFollowPos;
    // Creation order; position sets are sorted by it so that everything
    // built from them is the same from run to run.
    uint64_t fSerialNum;

private:
    RBBINode(const RBBINode &) = delete;
    RBBINode &operator=(const RBBINode &) = delete;
};

U_NAMESPACE_END

#endif
