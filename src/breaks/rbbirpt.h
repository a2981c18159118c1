// The state table of the break rule scanner. Each state is a run of rows,
// tried in order until one matches the current character; the last row of
// every state matches anything. A matching row runs its action, optionally
// pushes a return state, optionally reads the next character, and moves to
// its next state (or to the state popped from the stack).
#ifndef VOK_BREAKS_RBBIRPT_H
#define VOK_BREAKS_RBBIRPT_H

#include "vok/utypes.h"

// Drives the scanner as a grammar held in data, with each state number being the index of its
// first row. State 1 begins a statement, 21 reads one term, 30 looks for a postfix operator and 35
// decides how the next term joins on. A nested part such as a parenthesized group or a variable
// name pushes the state to resume at and comes back through kPop. The scan ends at state 0, or
// through doExit or an error action, which stop the parse loop.
U_NAMESPACE_BEGIN

enum RBBIRuleScannerAction {
    // Each action named in a row needs its own case in doParseActions, because an action without
    // one ends in U_BRK_INTERNAL_ERROR. The value must also fit the uint8_t fAction.
    doCheckVarDef,
    doDotAny,
    doEndAssign,
    doEndOfRule,
    doEndVariableName,
    doExit,
    doExprCatOperator,
    doExprFinished,
    doExprOrOperator,
    doExprRParen,
    doExprStart,
    doLParen,
    doNOP,
    doOptionEnd,
    doOptionStart,
    doReverseDir,
    doRuleChar,
    doRuleError,
    doRuleErrorAssignExpr,
    doScanUnicodeSet,
    doSlash,
    doStartAssign,
    doStartTagValue,
    doStartVariableName,
    doTagDigit,
    doTagExpectedError,
    doTagValue,
    doUnaryOpPlus,
    doUnaryOpQuestion,
    doUnaryOpStar,
    doVariableNameExpectedErr,
    rbbiLastAction
};

// Character classes of the table's rows. Values below 127 match that
// character when it is not escaped; the character sets (kDigit..kWhiteSpace,
// indexes kDigit - 128 into the scanner's sets) match only unescaped
// characters other than the end of input.
enum {
    // The five set classes are consecutive from 128 because parse() subtracts kDigit to index
    // fRuleSets. The scanner's constructor fills those sets in this same order, so a change here
    // must be made there too.
    kDigit = 128,
    kNameChar = 129,
    kNameStart = 130,
    kRuleChar = 131,
    // Tab and line feed are in this set and in the kRuleChar set as well. A white space row
    // therefore has to stand before the kRuleChar row of its state, or they would be read as
    // literals.
    kWhiteSpace = 132,
    kEndOfInput = 252,
    kEscapedP = 253,  // an escaped 'p' or 'P'
    // Matches whatever character was escaped or quoted, so a quoted '*' is a literal and not an
    // operator.
    kEscaped = 254,
    // Also matches the end of input, so a state that closes with this class has a match for
    // whatever nextChar() returns.
    kDefault = 255
};

// Shares the number space of the row indexes, so the table has to stay below 255 rows.
enum { kPop = 255 };  // next state: the one popped from the state stack

// The parser uses a matching row in the order action, push, read, move, so the action still sees
// the character that matched.
struct RBBIRuleTableEl {
    uint8_t fAction;
    uint8_t fCharClass;
    uint8_t fNextState;
    uint8_t fPushState;  // 0: push nothing
    bool fNextChar;
};

// The number after each row is its index, and fNextState and fPushState refer to it; inserting a
// row means renumbering both. For "$a=b;" row 3 pushes 90, rows 80 to 85 read the name and pop 90,
// row 91 pushes 93, row 23 takes 'b', rows 34 and 46 lead to the pop of 93, and row 93 closes the
// assignment. Without '=', row 92 treats the name as the first term of a rule. State 35 has no row
// for '*', '+' or '?', so a second postfix operator directly after the first is a syntax error.
static const RBBIRuleTableEl gRuleParseStateTable[] = {
    {doNOP, 0, 0, 0, true},  // 0
    {doExprStart, kEscaped, 21, 8, false},  // 1
    {doNOP, kWhiteSpace, 1, 0, true},  // 2
    {doExprStart, '$', 80, 90, false},  // 3
    {doNOP, '!', 11, 0, true},  // 4
    {doNOP, ';', 1, 0, true},  // 5
    {doNOP, kEndOfInput, 0, 0, false},  // 6
    {doExprStart, kDefault, 21, 8, false},  // 7
    {doEndOfRule, ';', 1, 0, true},  // 8
    {doNOP, kWhiteSpace, 8, 0, true},  // 9
    {doRuleError, kDefault, 95, 0, false},  // 10
    {doNOP, '!', 13, 0, true},  // 11
    {doReverseDir, kDefault, 20, 8, false},  // 12
    {doOptionStart, kNameStart, 15, 0, true},  // 13
    {doRuleError, kDefault, 95, 0, false},  // 14
    {doNOP, kNameChar, 15, 0, true},  // 15
    {doOptionEnd, kDefault, 17, 0, false},  // 16
    {doNOP, ';', 1, 0, true},  // 17
    {doNOP, kWhiteSpace, 17, 0, true},  // 18
    {doRuleError, kDefault, 95, 0, false},  // 19
    {doExprStart, kDefault, 21, 8, false},  // 20
    {doRuleChar, kEscaped, 30, 0, true},  // 21
    {doNOP, kWhiteSpace, 21, 0, true},  // 22
    {doRuleChar, kRuleChar, 30, 0, true},  // 23
    {doNOP, '[', 86, 30, false},  // 24
    {doLParen, '(', 21, 30, true},  // 25
    {doNOP, '$', 80, 29, false},  // 26
    {doDotAny, '.', 30, 0, true},  // 27
    {doRuleError, kDefault, 95, 0, false},  // 28
    {doCheckVarDef, kDefault, 30, 0, false},  // 29
    {doNOP, kWhiteSpace, 30, 0, true},  // 30
    {doUnaryOpStar, '*', 35, 0, true},  // 31
    {doUnaryOpPlus, '+', 35, 0, true},  // 32
    {doUnaryOpQuestion, '?', 35, 0, true},  // 33
    {doNOP, kDefault, 35, 0, false},  // 34
    {doExprCatOperator, kEscaped, 21, 0, false},  // 35
    {doNOP, kWhiteSpace, 35, 0, true},  // 36
    {doExprCatOperator, kRuleChar, 21, 0, false},  // 37
    {doExprCatOperator, '[', 21, 0, false},  // 38
    {doExprCatOperator, '(', 21, 0, false},  // 39
    {doExprCatOperator, '$', 21, 0, false},  // 40
    {doExprCatOperator, '.', 21, 0, false},  // 41
    {doExprCatOperator, '/', 47, 0, false},  // 42
    {doExprCatOperator, '{', 59, 0, true},  // 43
    {doExprOrOperator, '|', 21, 0, true},  // 44
    {doExprRParen, ')', kPop, 0, true},  // 45
    {doExprFinished, kDefault, kPop, 0, false},  // 46
    {doSlash, '/', 49, 0, true},  // 47
    {doNOP, kDefault, 95, 0, false},  // 48
    {doExprCatOperator, kEscaped, 21, 0, false},  // 49
    {doNOP, kWhiteSpace, 35, 0, true},  // 50
    {doExprCatOperator, kRuleChar, 21, 0, false},  // 51
    {doExprCatOperator, '[', 21, 0, false},  // 52
    {doExprCatOperator, '(', 21, 0, false},  // 53
    {doExprCatOperator, '$', 21, 0, false},  // 54
    {doExprCatOperator, '.', 21, 0, false},  // 55
    {doExprOrOperator, '|', 21, 0, true},  // 56
    {doExprRParen, ')', kPop, 0, true},  // 57
    {doExprFinished, kDefault, kPop, 0, false},  // 58
    {doNOP, kWhiteSpace, 59, 0, true},  // 59
    {doStartTagValue, kDigit, 62, 0, false},  // 60
    {doTagExpectedError, kDefault, 95, 0, false},  // 61
    {doNOP, kWhiteSpace, 66, 0, true},  // 62
    {doNOP, '}', 66, 0, false},  // 63
    {doTagDigit, kDigit, 62, 0, true},  // 64
    {doTagExpectedError, kDefault, 95, 0, false},  // 65
    {doNOP, kWhiteSpace, 66, 0, true},  // 66
    {doTagValue, '}', 69, 0, true},  // 67
    {doTagExpectedError, kDefault, 95, 0, false},  // 68
    {doExprCatOperator, kEscaped, 21, 0, false},  // 69
    {doNOP, kWhiteSpace, 69, 0, true},  // 70
    {doExprCatOperator, kRuleChar, 21, 0, false},  // 71
    {doExprCatOperator, '[', 21, 0, false},  // 72
    {doExprCatOperator, '(', 21, 0, false},  // 73
    {doExprCatOperator, '$', 21, 0, false},  // 74
    {doExprCatOperator, '.', 21, 0, false},  // 75
    {doExprCatOperator, '/', 47, 0, false},  // 76
    {doExprOrOperator, '|', 21, 0, true},  // 77
    {doExprRParen, ')', kPop, 0, true},  // 78
    {doExprFinished, kDefault, kPop, 0, false},  // 79
    {doStartVariableName, '$', 82, 0, true},  // 80
    {doNOP, kDefault, 95, 0, false},  // 81
    {doNOP, kNameStart, 84, 0, true},  // 82
    {doVariableNameExpectedErr, kDefault, 95, 0, false},  // 83
    {doNOP, kNameChar, 84, 0, true},  // 84
    {doEndVariableName, kDefault, kPop, 0, false},  // 85
    {doScanUnicodeSet, '[', kPop, 0, true},  // 86
    {doScanUnicodeSet, 'p', kPop, 0, true},  // 87
    {doScanUnicodeSet, 'P', kPop, 0, true},  // 88
    {doNOP, kDefault, 95, 0, false},  // 89
    {doNOP, kWhiteSpace, 90, 0, true},  // 90
    {doStartAssign, '=', 21, 93, true},  // 91
    {doNOP, kDefault, 29, 8, false},  // 92
    {doEndAssign, ';', 1, 0, true},  // 93
    {doRuleErrorAssignExpr, kDefault, 95, 0, false},  // 94
    {doExit, kDefault, 95, 0, true},  // 95
};

U_NAMESPACE_END

#endif
