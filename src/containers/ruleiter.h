// RuleCharacterIterator: reads the code points of rule and pattern text,
// optionally expanding $variables through a symbol table, decoding
// backslash escapes and skipping white space.
#ifndef VOK_CONTAINERS_RULEITER_H
#define VOK_CONTAINERS_RULEITER_H

#include "vok/parsepos.h"
#include "vok/symtable.h"
#include "vok/unistr.h"

U_NAMESPACE_BEGIN

class U_COMMON_API RuleCharacterIterator : public UMemory {
public:
    /* Returned at the end of the text, and on errors. */
    enum { DONE = -1 };
    /* Options of next and skipIgnored. */
    enum { PARSE_VARIABLES = 1, PARSE_ESCAPES = 2, SKIP_WHITESPACE = 4 };

    /* A saved position, for backing up. */
    struct Pos {
        const UnicodeString *buf;
        int32_t pos;
        int32_t bufPos;
    };

    /* Reads text from pos (which it advances); sym may be null. The text,
       the table and pos must outlive the iterator. */
    RuleCharacterIterator(const UnicodeString &text, const SymbolTable *sym, ParsePosition &pos);

    /* No variable value is active and the text is used up. */
    UBool atEnd() const;
    /* The next code point, or DONE at the end or on failure
       (U_UNDEFINED_VARIABLE, U_MALFORMED_UNICODE_ESCAPE). */
    UChar32 next(int32_t options, UBool &isEscaped, UErrorCode &ec);
    /* Reading from a variable's value. */
    UBool inVariable() const { return buf != nullptr; }
    Pos &getPos(Pos &p) const;
    void setPos(const Pos &p);
    /* Skips white space when SKIP_WHITESPACE is among options. */
    void skipIgnored(int32_t options);
    /* The rest of the current variable value or of the text, at most
       maxLookAhead units (all when negative). */
    UnicodeString &lookahead(UnicodeString &result, int32_t maxLookAhead = -1) const;
    /* Skips count units of what lookahead returns. */
    void jumpahead(int32_t count);

private:
    UChar32 current() const;
    void advance(int32_t count);

    const UnicodeString &text;
    ParsePosition &pos;
    const SymbolTable *sym;
    const UnicodeString *buf;  // the active variable value, or null
    int32_t bufPos;
};

U_NAMESPACE_END

#endif
