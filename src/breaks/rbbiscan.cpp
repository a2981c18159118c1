// The break rule scanner: reads rule text character by character, runs the
// scanner state table and builds the expression trees of the rule builder.
#include "breaks/rbbiscan.h"

#include "breaks/rbbirb.h"
#include "breaks/rbbirpt.h"
#include "containers/ruletext.h"
#include "foundation/cmemory.h"
#include "vok/uchar.h"

// Parses rule text with two stacks: one of table states to return to, one of tree nodes under
// construction. nextChar() resolves quotes, comments and escapes, parse() finds the matching row,
// and doParseActions() runs while fScanIndex and fNextIndex still enclose the current character.
// Operators wait on the node stack until fixOpStack() hands them their right operand. At ';' the
// finished tree moves to one of the builder's trees or, for a variable, to the symbol table. Set
// nodes are shared by text through findSetFor() and belong to the builder's list. Failures land in
// the builder's status, which ends the loop.
U_NAMESPACE_BEGIN

namespace {

const UChar32 chCR = 0x0d;
const UChar32 chLF = 0x0a;
const UChar32 chNEL = 0x85;
const UChar32 chLS = 0x2028;
const UChar32 chApos = 0x27;
const UChar32 chPound = 0x23;
const UChar32 chBackSlash = 0x5c;

// The text under which the "any" set is shared ('.' and the default
// reverse rules); no set pattern or literal character has this text.
const UChar kAny[] = u"any";

// One entry of the scanner's table of sets: the set text is the key.
struct RBBISetTableEl {
    UnicodeString *key;
    // The one uset node that all references with this text point to.
    RBBINode *val;
};

// Releases the two parts the way findSetFor() allocated them: the key with new, the entry with
// uprv_malloc.
void U_CALLCONV deleteSetTableEl(void *p) {
    RBBISetTableEl *px = (RBBISetTableEl *)p;
    delete px->key;
    // The node is on the rule builder's list of set nodes, which owns it.
    uprv_free(px);
}

}  // namespace

// Failures go into the builder's status, so a caller has to check that before using the scanner.
// fSymbolTable and fSetTable start as null so that the destructor also works after an early
// return.
RBBIRuleScanner::RBBIRuleScanner(RBBIRuleBuilder *rb)
    : fSymbolTable(nullptr), fRB(rb), fScanIndex(0), fNextIndex(0), fQuoteMode(false),
      fLineNum(1), fCharNum(0), fLastChar(0), fStackPtr(0), fNodeStackPtr(0),
      fReverseRule(false), fLookAheadRule(false), fSetTable(nullptr), fRuleNum(0),
      fOptionStart(0) {
    fC.fChar = 0;
    fC.fEscaped = false;
    fStack[0] = 0;
    for (int32_t i = 0; i < kStackSize; ++i) {
        fNodeStack[i] = nullptr;
    }
    UErrorCode &status = *rb->fStatus;
    if (U_FAILURE(status)) {
        return;
    }
    // The sets of the table's character classes, in the order of kDigit..kWhiteSpace.
    static const UChar *const patterns[4] = {
        u"[0-9]",
        u"[_\\p{L}\\p{N}]",
        u"[_\\p{L}]",
        u"[^[\\p{Z}\\u0020-\\u007f]-[\\p{L}]-[\\p{N}]]",
    };
    // The last pattern is a complement: it takes the separators and U+0020 to U+007F, removes
    // letters and digits from them, and inverts the result. So 'a' and '7' can stand as plain
    // literals, while '*' or '_' has to be quoted or escaped.
    for (int32_t i = 0; i < 4 && U_SUCCESS(status); ++i) {
        fRuleSets[i].applyPattern(UnicodeString(patterns[i]), status);
    }
    USet *ws = uprv_openPatternWhiteSpaceSet(&status);
    if (ws != nullptr) {
        fRuleSets[kWhiteSpace - 128] = *UnicodeSet::fromUSet(ws);
        uset_close(ws);
    }
    if (status == U_ILLEGAL_ARGUMENT_ERROR) {
        status = U_BRK_INIT_ERROR;  // the property data behind the patterns is missing
    }
    if (U_FAILURE(status)) {
        return;
    }
    fSymbolTable = new RBBISymbolTable(status);
    if (fSymbolTable == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    fSetTable = uhash_open(uhash_hashUnicodeString, uhash_compareUnicodeString, nullptr, &status);
    if (U_SUCCESS(status)) {
        // Only a value deleter is set, because the key belongs to the entry; a key deleter as well
        // would free it twice.
        uhash_setValueDeleter(fSetTable, deleteSetTableEl);
    }
}

RBBIRuleScanner::~RBBIRuleScanner() {
    delete fSymbolTable;
    if (fSetTable != nullptr) {
        uhash_close(fSetTable);
    }
    // Whatever an error left on the node stack: each entry is its own tree.
    for (; fNodeStackPtr > 0; --fNodeStackPtr) {
        RBBINode::deleteTree(fNodeStack[fNodeStackPtr]);
    }
}

// Counts down from the top: 0 is the top node, 1 the one under it. Slot 0 of the stack stays
// unused, so an index below 1 means there are too few nodes and gives null.
RBBINode *RBBIRuleScanner::topNode(int32_t below) const {
    int32_t i = fNodeStackPtr - below;
    return i >= 1 ? fNodeStack[i] : nullptr;
}

// Returns false to stop the parse loop, either because the action says so or because the status
// has failed. An action that only calls error() and breaks therefore stops the scan too.
UBool RBBIRuleScanner::doParseActions(int32_t action) {
    RBBINode *n = nullptr;
    UBool returnVal = true;
    switch (action) {
    case doExprStart:
        pushNewNode(RBBINode::opStart);
        // Statements that turn out to be assignments are counted as well, so rule numbers are
        // distinct but can have gaps. The first one is 1.
        ++fRuleNum;
        break;

    case doExprOrOperator:
    case doExprCatOperator: {
        // Completes a pending concatenation before its result becomes the left operand of the new
        // operator. In "ab|c" the '|' finds cat(a) with b on top, folds them to cat(a,b) and then
        // takes that as its left child.
        fixOpStack(RBBINode::precOpCat);
        RBBINode *operandNode = topNode();
        if (operandNode == nullptr || U_FAILURE(*fRB->fStatus)) {
            error(U_BRK_INTERNAL_ERROR);
            break;
        }
        --fNodeStackPtr;
        RBBINode *opNode =
            pushNewNode(action == doExprOrOperator ? RBBINode::opOr : RBBINode::opCat);
        if (opNode == nullptr) {
            // The operand is already off the stack, so the destructor would no longer find it.
            RBBINode::deleteTree(operandNode);
            break;
        }
        opNode->fLeftChild = operandNode;
        operandNode->fParent = opNode;
        break;
    }

    case doExprRParen:
        // In "a(b|c)" this folds b|c and removes the '(' node, leaving the group as a single
        // operand above cat(a). An extra ')' meets the statement's start node instead and is
        // reported as mismatched.
        fixOpStack(RBBINode::precLParen);
        break;

    case doNOP:
    case doExprFinished:
        break;

    case doRuleErrorAssignExpr:
        error(U_BRK_ASSIGN_ERROR);
        returnVal = false;
        break;

    case doStartAssign: {
        // Just after '=': below the variable reference is the start node of
        // the statement, which remembers where the definition text starts.
        RBBINode *startExprNode = topNode(1);
        if (startExprNode == nullptr || startExprNode->fType != RBBINode::opStart) {
            error(U_BRK_INTERNAL_ERROR);
            break;
        }
        // The position just after '='. In "$a=[b];" it is 3, and fScanIndex is 6 when the ';'
        // arrives, so the definition's text becomes "[b]". The new start node keeps the operators
        // of the definition apart from the variable reference below.
        startExprNode->fFirstPos = fNextIndex;
        pushNewNode(RBBINode::opStart);
        break;
    }

    case doEndAssign: {
        // The stack: the statement's start node, the variable reference, the definition.
        fixOpStack(RBBINode::precStart);
        RBBINode *startExprNode = topNode(2);
        RBBINode *varRefNode = topNode(1);
        RBBINode *rhsExprNode = topNode();
        if (U_FAILURE(*fRB->fStatus) || startExprNode == nullptr || varRefNode == nullptr ||
            rhsExprNode == nullptr || varRefNode->fType != RBBINode::varRef) {
            error(U_BRK_INTERNAL_ERROR);
            break;
        }
        rhsExprNode->fFirstPos = startExprNode->fFirstPos;
        rhsExprNode->fLastPos = fScanIndex;
        fRB->fRules.extractBetween(rhsExprNode->fFirstPos, rhsExprNode->fLastPos,
                                   rhsExprNode->fText);
        varRefNode->fLeftChild = rhsExprNode;
        rhsExprNode->fParent = varRefNode;
        fNodeStackPtr -= 3;
        delete startExprNode;
        // A separate status is needed because error() records a position only while the builder's
        // status is still a success.
        UErrorCode t = U_ZERO_ERROR;
        fSymbolTable->addEntry(varRefNode->fText, varRefNode, t);
        if (t == U_BRK_VARIABLE_REDFINITION) {
            // Not adopted: the definition goes with its reference.
            RBBINode::deleteTree(rhsExprNode);
            varRefNode->fLeftChild = nullptr;
            delete varRefNode;
        }
        if (U_FAILURE(t)) {
            error(t);
        }
        break;
    }

    case doEndOfRule: {
        // Folds the remaining operators and removes the start node of doExprStart, so exactly one
        // node must be left. An unclosed '(' is met before the start node and fails here as
        // mismatched.
        fixOpStack(RBBINode::precStart);
        if (U_FAILURE(*fRB->fStatus)) {
            break;
        }
        RBBINode *thisRule = topNode();
        if (thisRule == nullptr || fNodeStackPtr != 1) {
            error(U_BRK_INTERNAL_ERROR);
            break;
        }
        if (fLookAheadRule) {
            // The rule ends with a marker that completes its look-ahead.
            RBBINode *endNode = pushNewNode(RBBINode::endMark);
            RBBINode *catNode = pushNewNode(RBBINode::opCat);
            if (endNode == nullptr || catNode == nullptr) {
                break;
            }
            // The stack held the rule, the end marker and the concatenation; the rule's slot now
            // takes the concatenation that joins the other two. Until this point all three were on
            // the stack, so a failed allocation leaves none of them without an owner.
            fNodeStackPtr -= 2;
            catNode->fLeftChild = thisRule;
            catNode->fRightChild = endNode;
            thisRule->fParent = catNode;
            endNode->fParent = catNode;
            fNodeStack[fNodeStackPtr] = catNode;
            endNode->fVal = fRuleNum;
            endNode->fLookAheadEnd = true;
            thisRule = catNode;
        }
        // All rules of a tree are alternatives of one expression.
        RBBINode **destRules = fReverseRule ? &fRB->fReverseTree : fRB->fDefaultTree;
        if (*destRules != nullptr) {
            RBBINode *orNode = pushNewNode(RBBINode::opOr);
            if (orNode == nullptr) {
                break;
            }
            // The earlier rules become the left child, so three rules give or(or(r1, r2), r3).
            RBBINode *prevRules = *destRules;
            orNode->fLeftChild = prevRules;
            prevRules->fParent = orNode;
            orNode->fRightChild = thisRule;
            thisRule->fParent = orNode;
            *destRules = orNode;
        } else {
            *destRules = thisRule;
        }
        fReverseRule = false;
        fLookAheadRule = false;
        // The builder's tree owns the nodes now. Entries left on the stack would be deleted a
        // second time by the destructor.
        fNodeStackPtr = 0;
        break;
    }

    case doRuleError:
        error(U_BRK_RULE_SYNTAX);
        returnVal = false;
        break;

    case doVariableNameExpectedErr:
        error(U_BRK_RULE_SYNTAX);
        break;

    case doUnaryOpPlus:
    case doUnaryOpQuestion:
    case doUnaryOpStar: {
        RBBINode *operandNode = topNode();
        if (operandNode == nullptr) {
            error(U_BRK_INTERNAL_ERROR);
            break;
        }
        // A postfix operator binds to the last operand alone, so no fixOpStack() call comes first:
        // in "ab*" only b is wrapped, and cat(a) goes on waiting below.
        --fNodeStackPtr;
        n = pushNewNode(action == doUnaryOpPlus ? RBBINode::opPlus
                        : action == doUnaryOpQuestion ? RBBINode::opQuestion
                                                       : RBBINode::opStar);
        if (n == nullptr) {
            RBBINode::deleteTree(operandNode);
            break;
        }
        n->fLeftChild = operandNode;
        operandNode->fParent = n;
        break;
    }

    case doRuleChar:
        // A literal character: a set of one character, shared by its text.
        n = pushNewNode(RBBINode::setRef);
        if (n == nullptr) {
            break;
        }
        findSetFor(UnicodeString(fC.fChar), n);
        n->fFirstPos = fScanIndex;
        n->fLastPos = fNextIndex;
        fRB->fRules.extractBetween(n->fFirstPos, n->fLastPos, n->fText);
        break;

    case doDotAny:
        n = pushNewNode(RBBINode::setRef);
        if (n == nullptr) {
            break;
        }
        findSetFor(UnicodeString(kAny), n);
        n->fFirstPos = fScanIndex;
        n->fLastPos = fNextIndex;
        fRB->fRules.extractBetween(n->fFirstPos, n->fLastPos, n->fText);
        break;

    case doSlash:
        n = pushNewNode(RBBINode::lookAhead);
        if (n == nullptr) {
            break;
        }
        // The end marker that doEndOfRule appends gets the same number, which ties the two
        // together.
        n->fVal = fRuleNum;
        n->fFirstPos = fScanIndex;
        n->fLastPos = fNextIndex;
        fRB->fRules.extractBetween(n->fFirstPos, n->fLastPos, n->fText);
        fLookAheadRule = true;
        break;

    case doStartTagValue:
        n = pushNewNode(RBBINode::tag);
        if (n == nullptr) {
            break;
        }
        n->fVal = 0;
        n->fFirstPos = fScanIndex;
        n->fLastPos = fNextIndex;
        break;

    case doTagDigit: {
        n = topNode();
        if (n == nullptr || n->fType != RBBINode::tag) {
            error(U_BRK_INTERNAL_ERROR);
            break;
        }
        // Worked at the limit: with 214748364 so far, a 7 gives (2147483647 - 7) / 10 = 214748364,
        // which is not exceeded, and the value becomes 2147483647. An 8 gives 214748363, which is
        // exceeded, so the tag is rejected before the multiplication can overflow.
        const int32_t v = u_charDigitValue(fC.fChar);
        // A status value is a 32-bit integer; more digits cannot be one.
        if (n->fVal > (INT32_MAX - v) / 10) {
            error(U_BRK_MALFORMED_RULE_TAG);
            returnVal = false;
            break;
        }
        n->fVal = n->fVal * 10 + v;
        break;
    }

    case doTagValue:
        n = topNode();
        if (n == nullptr || n->fType != RBBINode::tag) {
            error(U_BRK_INTERNAL_ERROR);
            break;
        }
        n->fLastPos = fNextIndex;
        fRB->fRules.extractBetween(n->fFirstPos, n->fLastPos, n->fText);
        break;

    case doTagExpectedError:
        error(U_BRK_MALFORMED_RULE_TAG);
        returnVal = false;
        break;

    case doOptionStart:
        fOptionStart = fScanIndex;
        break;

    case doOptionEnd: {
        // The current character is the first one after the name, so "!!chain;" gives start 2, end
        // 7 and the text "chain". The comparison is exact, including case.
        UnicodeString opt(fRB->fRules, fOptionStart, fScanIndex - fOptionStart);
        if (opt == UNICODE_STRING_SIMPLE("chain")) {
            fRB->fChainRules = true;
        } else if (opt == UNICODE_STRING_SIMPLE("LBCMNoChain")) {
            fRB->fLBCMNoChain = true;
        } else if (opt == UNICODE_STRING_SIMPLE("forward")) {
            // Stores the address of the tree field, not the tree, because the root changes with
            // each rule added. The choice holds for the rules that follow, until another such
            // option.
            fRB->fDefaultTree = &fRB->fForwardTree;
        } else if (opt == UNICODE_STRING_SIMPLE("reverse")) {
            fRB->fDefaultTree = &fRB->fReverseTree;
        } else if (opt == UNICODE_STRING_SIMPLE("safe_forward")) {
            fRB->fDefaultTree = &fRB->fSafeFwdTree;
        } else if (opt == UNICODE_STRING_SIMPLE("safe_reverse")) {
            fRB->fDefaultTree = &fRB->fSafeRevTree;
        } else if (opt == UNICODE_STRING_SIMPLE("lookAheadHardBreak")) {
            fRB->fLookAheadHardBreak = true;
        } else {
            error(U_BRK_UNRECOGNIZED_OPTION);
        }
        break;
    }

    case doReverseDir:
        // Applies to this rule only and takes precedence over the default tree; doEndOfRule clears
        // it.
        fReverseRule = true;
        break;

    case doStartVariableName:
        n = pushNewNode(RBBINode::varRef);
        if (n == nullptr) {
            break;
        }
        n->fFirstPos = fScanIndex;
        break;

    case doEndVariableName:
        n = topNode();
        if (n == nullptr || n->fType != RBBINode::varRef) {
            error(U_BRK_INTERNAL_ERROR);
            break;
        }
        n->fLastPos = fScanIndex;
        // Skips the '$', so variables are stored and looked up by their bare name.
        fRB->fRules.extractBetween(n->fFirstPos + 1, n->fLastPos, n->fText);
        // The definition so far; a name defined later is caught by doCheckVarDef.
        n->fLeftChild = fSymbolTable->lookupNode(n->fText);
        break;

    case doCheckVarDef:
        n = topNode();
        // Runs only when the reference is used in an expression, since the name on the left of '='
        // may still be undefined. A variable enters the symbol table at the ';' of its assignment,
        // so "$a=$a;" fails here if $a had no earlier definition.
        if (n == nullptr || n->fLeftChild == nullptr) {
            error(U_BRK_UNDEFINED_VARIABLE);
            returnVal = false;
        }
        break;

    case doExit:
        returnVal = false;
        break;

    case doLParen:
        pushNewNode(RBBINode::opLParen);
        break;

    case doScanUnicodeSet:
        scanSet();
        break;

    default:
        error(U_BRK_INTERNAL_ERROR);
        returnVal = false;
        break;
    }
    return returnVal && U_SUCCESS(*fRB->fStatus);
}

// Only the first failure is kept; later calls change neither the status nor the position. The
// position is where the reader stands at that moment, with lines counted from 1.
void RBBIRuleScanner::error(UErrorCode e) {
    UErrorCode &status = *fRB->fStatus;
    if (U_SUCCESS(status)) {
        status = e;
        if (fRB->fParseError != nullptr) {
            fRB->fParseError->lineNumber = fLineNum;
            fRB->fParseError->errorOffset = fCharNum;
            fRB->fParseError->contextBefore[0] = 0;
            fRB->fParseError->contextAfter[0] = 0;
        }
    }
}

// With a precedence above precLParen it folds only the operators that bind at least as tightly.
// With precStart or precLParen it folds everything down to the nearest opening node and then
// removes that node.
void RBBIRuleScanner::fixOpStack(RBBINode::OpPrecedence p) {
    // The operand is on top; operators below it take it as their right child
    // while their precedence is at least p.
    RBBINode *n = nullptr;
    for (;;) {
        n = topNode(1);
        // A precZero node under the operand is not an operator that could take it, so the stack is
        // out of step.
        if (n == nullptr || topNode() == nullptr || n->fPrecedence == RBBINode::precZero) {
            error(U_BRK_INTERNAL_ERROR);
            return;
        }
        if (n->fPrecedence < p || n->fPrecedence <= RBBINode::precLParen) {
            break;
        }
        n->fRightChild = fNodeStack[fNodeStackPtr];
        fNodeStack[fNodeStackPtr]->fParent = n;
        --fNodeStackPtr;
    }
    if (p <= RBBINode::precLParen) {
        // A closing parenthesis or the end of the expression: the matching
        // opening node must be there, and it goes away.
        if (n->fPrecedence != p) {
            error(U_BRK_MISMATCHED_PAREN);
        }
        // Moves the operand down over the opening node. This happens after a mismatch too, which
        // keeps the stack consistent for the destructor.
        fNodeStack[fNodeStackPtr - 1] = fNodeStack[fNodeStackPtr];
        fNodeStack[fNodeStackPtr] = nullptr;
        --fNodeStackPtr;
        delete n;
    }
}

// Points the reference at the set node for text s, creating the node on first use. It takes over
// setToAdopt and deletes it if the text is already known. Without a set, s must be the "any" key
// or a single character, from which the set is built. Equality is by text, so "[ab]" and "[ba]"
// get separate nodes.
void RBBIRuleScanner::findSetFor(const UnicodeString &s, RBBINode *node, UnicodeSet *setToAdopt) {
    UErrorCode &status = *fRB->fStatus;
    RBBISetTableEl *el = (RBBISetTableEl *)uhash_get(fSetTable, &s);
    if (el != nullptr) {
        delete setToAdopt;
        node->fLeftChild = el->val;
        return;
    }
    if (setToAdopt == nullptr) {
        if (s == UnicodeString(kAny)) {
            setToAdopt = new UnicodeSet(0, 0x10ffff);
        } else {
            const UChar32 c = s.char32At(0);
            setToAdopt = new UnicodeSet(c, c);
        }
        if (setToAdopt == nullptr) {
            error(U_MEMORY_ALLOCATION_ERROR);
            return;
        }
    }
    RBBINode *usetNode = new RBBINode(RBBINode::uset);
    if (usetNode == nullptr) {
        delete setToAdopt;
        error(U_MEMORY_ALLOCATION_ERROR);
        return;
    }
    usetNode->fInputSet = setToAdopt;
    // A shared node has many references but one parent field, which keeps the first of them.
    usetNode->fParent = node;
    usetNode->fText = s;
    node->fLeftChild = usetNode;
    fRB->fUSetNodes->addElement(usetNode, status);
    if (U_FAILURE(status)) {
        node->fLeftChild = nullptr;
        delete usetNode;
        return;
    }
    el = (RBBISetTableEl *)uprv_malloc(sizeof(RBBISetTableEl));
    UnicodeString *key = new UnicodeString(s);
    // The set node is already on the builder's list, which owns it, so only the entry and the key
    // are released.
    if (el == nullptr || key == nullptr) {
        uprv_free(el);
        delete key;
        error(U_MEMORY_ALLOCATION_ERROR);
        return;
    }
    el->key = key;
    el->val = usetNode;
    uhash_put(fSetTable, el->key, el, &status);
}

// Drops control characters, so tabs and line ends go while spaces stay. For "a;#x", a line feed
// and "b;", the result is "a;b;": the line feed that ends the skip is itself a control character
// and is dropped by the same test.
UnicodeString RBBIRuleScanner::stripRules(const UnicodeString &rules) {
    UnicodeString strippedRules;
    const int32_t rulesLength = rules.length();
    for (int32_t idx = 0; idx < rulesLength;) {
        UChar ch = rules[idx++];
        if (ch == chPound) {
            while (idx < rulesLength && ch != chCR && ch != chLF && ch != chNEL) {
                ch = rules[idx++];
            }
        }
        if (!u_isISOControl(ch)) {
            strippedRules.append(ch);
        }
    }
    return strippedRules;
}

// Reads one code point without interpreting it and keeps the line and column that error() reports.
// At the end it returns -1, however often it is called.
UChar32 RBBIRuleScanner::nextCharLL() {
    if (fNextIndex >= fRB->fRules.length()) {
        return -1;
    }
    const UChar32 ch = fRB->fRules.char32At(fNextIndex);
    fNextIndex = fRB->fRules.moveIndex32(fNextIndex, 1);
    // CR followed by LF counts as one line: the CR advances it, and the LF after it changes
    // neither the line nor the column.
    if (ch == chCR || ch == chNEL || ch == chLS || (ch == chLF && fLastChar != chCR)) {
        ++fLineNum;
        fCharNum = 0;
        if (fQuoteMode) {
            error(U_BRK_NEW_LINE_IN_QUOTED_STRING);
            fQuoteMode = false;
        }
    } else if (ch != chLF) {
        ++fCharNum;
    }
    fLastChar = ch;
    return ch;
}

// fScanIndex stays at the first unit of what is read, even when a comment or an escape is consumed
// with it. That is why a name directly followed by '#' still ends at the right place.
void RBBIRuleScanner::nextChar(RBBIRuleChar &c) {
    fScanIndex = fNextIndex;
    c.fChar = nextCharLL();
    c.fEscaped = false;

    if (c.fChar == chApos) {
        // Has to be tested before the quote mode is toggled, so that a doubled apostrophe is a
        // literal both inside and outside a quoted section.
        if (fRB->fRules.char32At(fNextIndex) == chApos) {
            c.fChar = nextCharLL();  // "''" is a literal apostrophe
            c.fEscaped = true;
        } else {
            // A quoted section reads like a parenthesized group.
            fQuoteMode = !fQuoteMode;
            // Returned as an unescaped parenthesis, so the grammar groups the section and 'ab'*
            // repeats both characters, not just b.
            c.fChar = fQuoteMode ? 0x28 : 0x29;
            c.fEscaped = false;
        }
        return;
    }
    if (c.fChar == -1) {
        return;  // the end of the text, also inside an unclosed quote
    }
    if (fQuoteMode) {
        c.fEscaped = true;
        return;
    }
    if (c.fChar == chPound) {
        // A comment runs to the end of the line, which is returned.
        do {
            c.fChar = nextCharLL();
        } while (c.fChar != -1 && c.fChar != chCR && c.fChar != chLF && c.fChar != chNEL &&
                 c.fChar != chLS);
    }
    if (c.fChar == chBackSlash) {
        c.fEscaped = true;
        const int32_t startX = fNextIndex;
        c.fChar = fRB->fRules.unescapeAt(fNextIndex);
        if (fNextIndex == startX || c.fChar < 0) {
            error(U_BRK_HEX_DIGITS_EXPECTED);
            c.fChar = -1;
            c.fEscaped = false;
        }
        fCharNum += fNextIndex - startX;
    }
}

// Runs the state machine from state 1 until the end of input leads to state 0 or something fails.
// The search for a row has no bound of its own; it relies on a kDefault row closing each state.
void RBBIRuleScanner::parse() {
    UErrorCode &status = *fRB->fStatus;
    if (U_FAILURE(status)) {
        return;
    }
    int32_t state = 1;
    nextChar(fC);
    // Each step finds the first row of the state that matches the character.
    while (U_SUCCESS(status) && state != 0) {
        const RBBIRuleTableEl *tableEl = &gRuleParseStateTable[state];
        for (;; ++tableEl) {
            const int32_t cls = tableEl->fCharClass;
            if (cls < 127 && !fC.fEscaped && cls == fC.fChar) break;
            if (cls == kDefault) break;
            if (cls == kEscaped && fC.fEscaped) break;
            if (cls == kEscapedP && fC.fEscaped && (fC.fChar == 0x50 || fC.fChar == 0x70)) break;
            if (cls == kEndOfInput && fC.fChar == -1) break;
            if (cls >= kDigit && cls <= kWhiteSpace && !fC.fEscaped && fC.fChar != -1 &&
                fRuleSets[cls - kDigit].contains(fC.fChar)) {
                break;
            }
        }
        if (!doParseActions(tableEl->fAction)) {
            break;
        }
        if (tableEl->fPushState != 0) {
            // This bounds how deeply parentheses can nest.
            if (fStackPtr + 1 >= kStackSize) {
                error(U_BRK_INTERNAL_ERROR);
                break;
            }
            fStack[++fStackPtr] = tableEl->fPushState;
        }
        if (tableEl->fNextChar) {
            // Comes after the action, because the actions use fC and the two indexes of the
            // matched character, and scanSet() first moves fNextIndex past the whole pattern.
            nextChar(fC);
        }
        if (tableEl->fNextState != kPop) {
            state = tableEl->fNextState;
        } else {
            if (fStackPtr <= 0) {
                error(U_BRK_INTERNAL_ERROR);
                break;
            }
            state = fStack[fStackPtr--];
        }
    }
    if (U_FAILURE(status)) {
        return;
    }
    // Without reverse rules, a backward run goes back to the start: ".*".
    if (fRB->fReverseTree == nullptr) {
        // Built on the node stack so that the destructor frees the star node if the second
        // allocation fails. Once complete, both are popped and belong to the builder.
        RBBINode *starNode = pushNewNode(RBBINode::opStar);
        RBBINode *operand = pushNewNode(RBBINode::setRef);
        if (starNode == nullptr || operand == nullptr) {
            return;
        }
        findSetFor(UnicodeString(kAny), operand);
        starNode->fLeftChild = operand;
        operand->fParent = starNode;
        fNodeStackPtr -= 2;
        fRB->fReverseTree = starNode;
    }
}

// Returns null once the status has failed, when the stack is full or when memory runs out, and the
// status is a failure in each case. A node returned is owned by the stack until its caller pops
// it.
RBBINode *RBBIRuleScanner::pushNewNode(RBBINode::NodeType t) {
    if (U_FAILURE(*fRB->fStatus)) {
        return nullptr;
    }
    if (fNodeStackPtr + 1 >= kStackSize) {
        error(U_BRK_INTERNAL_ERROR);
        return nullptr;
    }
    RBBINode *n = new RBBINode(t);
    if (n == nullptr) {
        error(U_MEMORY_ALLOCATION_ERROR);
        return nullptr;
    }
    fNodeStack[++fNodeStackPtr] = n;
    return n;
}

// Lets UnicodeSet parse the pattern directly from the rule text, starting at the current '[', with
// the symbol table resolving variables inside it.
void RBBIRuleScanner::scanSet() {
    if (fC.fChar == -1) {
        error(U_BRK_INTERNAL_ERROR);
        return;
    }
    ParsePosition pos;
    const int32_t startPos = fScanIndex;
    pos.setIndex(startPos);
    UErrorCode localStatus = U_ZERO_ERROR;
    UnicodeSet *uset = new UnicodeSet();
    if (uset == nullptr) {
        error(U_MEMORY_ALLOCATION_ERROR);
        return;
    }
    uset->applyPattern(fRB->fRules, pos, USET_IGNORE_SPACE, fSymbolTable, localStatus);
    if (U_FAILURE(localStatus)) {
        // The reader has not moved past the '[' yet, so a bad pattern is reported at the line and
        // column where it opens.
        error(localStatus);
        delete uset;
        return;
    }
    if (uset->isEmpty()) {
        error(U_BRK_RULE_EMPTY_SET);
        delete uset;
        return;
    }
    // Go on after the pattern (counting its lines and columns).
    const int32_t i = pos.getIndex();
    while (fNextIndex < i) {
        nextCharLL();
    }
    RBBINode *n = pushNewNode(RBBINode::setRef);
    if (n == nullptr) {
        delete uset;
        return;
    }
    n->fFirstPos = startPos;
    n->fLastPos = fNextIndex;
    fRB->fRules.extractBetween(n->fFirstPos, n->fLastPos, n->fText);
    // Hands over the set: findSetFor() keeps it, or deletes it if the same pattern text was seen
    // before.
    findSetFor(n->fText, n, uset);
}

U_NAMESPACE_END
