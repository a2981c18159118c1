/**
 * @file
 * vok: SymbolTable, the source of variables ($name) for set patterns and
 * rule languages. The syntax of names is the table's own.
 */
#ifndef VOK_SYMTABLE_H
#define VOK_SYMTABLE_H

#include "vok/utypes.h"

#ifdef __cplusplus

#include "vok/parsepos.h"
#include "vok/unistr.h"

U_NAMESPACE_BEGIN

class UnicodeFunctor;

/** The variables of a set pattern or rule text, looked up by name. */
class U_COMMON_API SymbolTable {
public:
    /** The character that introduces a variable reference. */
    enum { SYMBOL_REF = 0x0024 /*$*/ };

    virtual ~SymbolTable();
    /** The value of a variable, or null when it is undefined. */
    virtual const UnicodeString *lookup(const UnicodeString &s) const = 0;
    /** The functor a stand-in character maps to, or null. */
    virtual const UnicodeFunctor *lookupMatcher(UChar32 ch) const = 0;
    /** Parses a variable name at pos.getIndex() in text (before limit) and
       advances pos past it; an empty result means there is no name. */
    virtual UnicodeString parseReference(const UnicodeString &text, ParsePosition &pos,
                                         int32_t limit) const = 0;
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
