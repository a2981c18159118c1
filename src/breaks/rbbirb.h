// RBBIRuleBuilder: compiles the text of a break rule set into the compiled
// rule data that RuleBasedBreakIterator runs (state tables, the character
// category trie, the rule status table and the stripped rule source).
//
// The scanner (rbbiscan) builds one expression tree per direction and
// collects the sets; the set builder (rbbisetb) turns the sets into character
// categories and the trie; one table builder (rbbitblb) per tree builds its
// DFA; flattenData lays everything out in one block.
#ifndef VOK_BREAKS_RBBIRB_H
#define VOK_BREAKS_RBBIRB_H

#include "containers/uvector.h"
#include "vok/parseerr.h"
#include "vok/uobject.h"
#include "vok/unistr.h"

U_NAMESPACE_BEGIN

struct RBBIDataHeader;
class RBBINode;
class RuleBasedBreakIterator;
class RBBIRuleScanner;
class RBBISetBuilder;
class RBBITableBuilder;

class U_COMMON_API RBBIRuleBuilder : public UMemory {
public:
    /* Compiles rules. Returns a block from uprv_malloc of the header's total
       length, which the caller frees, or null with a failure in status. A
       parseError given is zeroed first and receives the line and column of
       the first syntax error. */
    static RBBIDataHeader *compileRules(const UnicodeString &rules, UParseError *parseError,
                                        UErrorCode &status);

    /* A new iterator over freshly compiled rules (which it adopts), or null
       with a failure in status; parseError as for compileRules. */
    static RuleBasedBreakIterator *createRuleBasedBreakIterator(const UnicodeString &rules,
                                                                UParseError *parseError,
                                                                UErrorCode &status);

    RBBIRuleBuilder(const UnicodeString &rules, UParseError *parseError, UErrorCode &status);
    ~RBBIRuleBuilder();

    /* The compiled block (uprv_malloc), or null on failure. */
    RBBIDataHeader *flattenData();

    // The largest number of nodes an expanded rule tree may have; a rule
    // text whose variables multiply beyond it is U_BRK_INTERNAL_ERROR.
    enum { kMaxTreeNodes = 1 << 17 };
    // The largest number of entries that the position sets of the DFA
    // construction (nodes and states, all trees together) may hold.
    enum { kMaxPositionEntries = 1 << 23 };

    UnicodeString fRules;
    UErrorCode *fStatus;
    UParseError *fParseError;

    RBBINode **fDefaultTree;  // where the rules go: one of the four below
    RBBINode *fForwardTree;
    RBBINode *fReverseTree;
    RBBINode *fSafeFwdTree;
    RBBINode *fSafeRevTree;

    UBool fChainRules;         // "!!chain"
    UBool fLBCMNoChain;        // "!!LBCMNoChain"
    UBool fLookAheadHardBreak; // "!!lookAheadHardBreak"

    RBBIRuleScanner *fScanner;
    RBBISetBuilder *fSetBuilder;
    UVector *fUSetNodes;  // every set node, in order of first appearance

    RBBITableBuilder *fForwardTables;
    RBBITableBuilder *fReverseTables;
    RBBITableBuilder *fSafeFwdTables;
    RBBITableBuilder *fSafeRevTables;

    UVector *fRuleStatusVals;  // status groups: a count, then the values
    int64_t fPositionEntries;  // position set entries so far (kMaxPositionEntries)

private:
    RBBIRuleBuilder(const RBBIRuleBuilder &) = delete;
    RBBIRuleBuilder &operator=(const RBBIRuleBuilder &) = delete;
};

U_NAMESPACE_END

#endif
