// RBBIRuleScanner: reads break rule text with a table-driven scanner and
// builds the expression trees of the rule builder, collecting the sets of
// characters the rules use. RBBISymbolTable holds the rule variables and
// lends them to the set pattern parser.
#ifndef VOK_BREAKS_RBBISCAN_H
#define VOK_BREAKS_RBBISCAN_H

#include "breaks/rbbinode.h"
#include "containers/uhash.h"
#include "vok/symtable.h"
#include "vok/uniset.h"
#include "vok/unistr.h"

U_NAMESPACE_BEGIN

class RBBIRuleBuilder;

class RBBISymbolTable : public UMemory, public SymbolTable {
public:
    explicit RBBISymbolTable(UErrorCode &status);
    virtual ~RBBISymbolTable();

    const UnicodeString *lookup(const UnicodeString &s) const override;
    const UnicodeFunctor *lookupMatcher(UChar32 ch) const override;
    UnicodeString parseReference(const UnicodeString &text, ParsePosition &pos,
                                 int32_t limit) const override;

    // The variable reference node holding the definition of key, or null.
    RBBINode *lookupNode(const UnicodeString &key) const;
    // Adopts val (with its definition), except that an existing key is
    // U_BRK_VARIABLE_REDFINITION and leaves val to the caller.
    void addEntry(const UnicodeString &key, RBBINode *val, UErrorCode &status);

private:
    UHashMap *fHashTable;  // name -> variable reference node
    UnicodeString ffffString;
    // The set of the variable that lookup last answered with U+FFFF.
    mutable const UnicodeSet *fCachedSetLookup;

    RBBISymbolTable(const RBBISymbolTable &) = delete;
    RBBISymbolTable &operator=(const RBBISymbolTable &) = delete;
};

class RBBIRuleScanner : public UMemory {
public:
    enum { kStackSize = 100 };  // state and node stacks

    // One character of the rule text as the scanner sees it.
    struct RBBIRuleChar {
        UChar32 fChar;  // -1 at the end of the text
        UBool fEscaped;
    };

    explicit RBBIRuleScanner(RBBIRuleBuilder *rb);
    ~RBBIRuleScanner();

    // Scans the whole rule text, leaving the trees in the rule builder.
    void parse();

    // The rule text without comments and ISO control characters.
    static UnicodeString stripRules(const UnicodeString &rules);

    RBBISymbolTable *fSymbolTable;

private:
    UBool doParseActions(int32_t a);
    void error(UErrorCode e);
    void fixOpStack(RBBINode::OpPrecedence p);
    // The shared set node for a set text; setToAdopt (taken over) is the set
    // when the text has not been seen, else it is deleted.
    void findSetFor(const UnicodeString &s, RBBINode *node, UnicodeSet *setToAdopt = nullptr);
    UChar32 nextCharLL();
    void nextChar(RBBIRuleChar &c);
    void scanSet();
    RBBINode *pushNewNode(RBBINode::NodeType t);
    RBBINode *topNode(int32_t below = 0) const;

    RBBIRuleBuilder *fRB;
    int32_t fScanIndex;  // where the current character starts
    int32_t fNextIndex;  // where the next one starts
    UBool fQuoteMode;
    int32_t fLineNum;
    int32_t fCharNum;
    UChar32 fLastChar;
    RBBIRuleChar fC;
    UnicodeString fVarName;
    uint8_t fStack[kStackSize];
    int32_t fStackPtr;
    RBBINode *fNodeStack[kStackSize];
    int32_t fNodeStackPtr;
    UBool fReverseRule;     // the current rule starts with '!'
    UBool fLookAheadRule;   // the current rule has a '/'
    UHashMap *fSetTable;    // set text -> set node
    UnicodeSet fRuleSets[5];  // the character sets of the table's classes
    int32_t fRuleNum;
    int32_t fOptionStart;

    RBBIRuleScanner(const RBBIRuleScanner &) = delete;
    RBBIRuleScanner &operator=(const RBBIRuleScanner &) = delete;
};

U_NAMESPACE_END

#endif
