// RBBIRuleBuilder: compiles the text of a break rule set into the compiled
// rule data that RuleBasedBreakIterator runs (state tables, the character
// category trie, the rule status table and the stripped rule source).
#ifndef VOK_BREAKS_RBBIRB_H
#define VOK_BREAKS_RBBIRB_H

#include "vok/parseerr.h"
#include "vok/uobject.h"
#include "vok/unistr.h"

U_NAMESPACE_BEGIN

struct RBBIDataHeader;

class RBBIRuleBuilder : public UMemory {
public:
    /* Compiles rules. Returns a block from uprv_malloc of the header's total
       length, which the caller frees, or null with a failure in status. A
       parseError given is zeroed first and receives the line and column of
       the first syntax error. */
    static RBBIDataHeader *compileRules(const UnicodeString &rules, UParseError *parseError,
                                        UErrorCode &status);
};

U_NAMESPACE_END

#endif
