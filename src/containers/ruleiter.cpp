// RuleCharacterIterator: code points of rule text, variables and escapes.
#include "containers/ruleiter.h"

#include "properties/patternprops.h"
#include "vok/ustring.h"
#include "vok/utf16.h"

// Reads code points from one of two sources: the rule text at pos, or a variable's value held in
// buf. current and advance pick the source, so next and skipIgnored carry on in the text once a
// value is used up. While a value is active it still has unread units, because advance drops it at
// its end and next discards empty ones; atEnd and current rely on that.
U_NAMESPACE_BEGIN

namespace {

/* Longest escape to look at: \Uhhhhhhhh plus slack for \x{...}. */
constexpr int32_t kMaxEscapeLength = 12;

UChar U_CALLCONV charAtOf(int32_t offset, void *context) {
    return ((const UnicodeString *)context)->charAt(offset);
}

}  // namespace

RuleCharacterIterator::RuleCharacterIterator(const UnicodeString &theText,
                                             const SymbolTable *theSym, ParsePosition &thePos)
    : text(theText), pos(thePos), sym(theSym), buf(nullptr), bufPos(0) {}

UBool RuleCharacterIterator::atEnd() const {
    // Trailing white space still counts as text, so next can return DONE after this was false.
    return buf == nullptr && pos.getIndex() >= text.length();
}

UChar32 RuleCharacterIterator::next(int32_t options, UBool &isEscaped, UErrorCode &ec) {
    isEscaped = false;
    if (U_FAILURE(ec)) {
        return DONE;
    }
    for (;;) {
        const UChar32 c = current();
        if (c == DONE) {
            return DONE;
        }
        // Consumes c first, so that parseReference and lookahead start just after the '$' or the
        // backslash.
        advance(U16_LENGTH(c));
        if (c == SymbolTable::SYMBOL_REF && buf == nullptr && (options & PARSE_VARIABLES) != 0 &&
            sym != nullptr) {
            const UnicodeString name = sym->parseReference(text, pos, text.length());
            if (name.length() == 0) {
                return c;  // a lone '$' is itself
            }
            bufPos = 0;
            buf = sym->lookup(name);
            if (buf == nullptr) {
                ec = U_UNDEFINED_VARIABLE;
                return DONE;
            }
            if (buf->length() == 0) {
                buf = nullptr;  // an empty value reads as nothing
            }
            continue;
        }
        // Looks at the raw character only, so white space written as an escape is returned further
        // down, not skipped.
        if ((options & SKIP_WHITESPACE) != 0 && PatternProps::isWhiteSpace(c)) {
            continue;
        }
        if (c == 0x5c && (options & PARSE_ESCAPES) != 0) {
            UnicodeString escape;
            lookahead(escape, kMaxEscapeLength);
            int32_t offset = 0;
            const UChar32 decoded = u_unescapeAt(charAtOf, &offset, escape.length(), &escape);
            if (decoded < 0) {
                ec = U_MALFORMED_UNICODE_ESCAPE;
                return DONE;
            }
            jumpahead(offset);
            isEscaped = true;
            return decoded;
        }
        return c;
    }
}

RuleCharacterIterator::Pos &RuleCharacterIterator::getPos(Pos &p) const {
    // Saves the pointer, not the characters, so the variable's value must still exist when setPos
    // restores it.
    p.buf = buf;
    p.pos = pos.getIndex();
    p.bufPos = bufPos;
    return p;
}

void RuleCharacterIterator::setPos(const Pos &p) {
    buf = p.buf;
    pos.setIndex(p.pos);
    bufPos = p.bufPos;
}

void RuleCharacterIterator::skipIgnored(int32_t options) {
    if ((options & SKIP_WHITESPACE) == 0) {
        return;
    }
    // White space is skipped across the end of a value and on into the text.
    for (;;) {
        const UChar32 c = current();
        if (c == DONE || !PatternProps::isWhiteSpace(c)) {
            return;
        }
        advance(U16_LENGTH(c));
    }
}

UnicodeString &RuleCharacterIterator::lookahead(UnicodeString &result,
                                                int32_t maxLookAhead) const {
    // Looks at one source only: inside a value the result ends where the value ends.
    const UnicodeString &source = buf != nullptr ? *buf : text;
    const int32_t start = buf != nullptr ? bufPos : pos.getIndex();
    int32_t length = source.length() - start;
    // The limit counts UTF-16 units, so the cut can fall inside a surrogate pair.
    if (maxLookAhead >= 0 && length > maxLookAhead) {
        length = maxLookAhead;
    }
    result.setTo(source, start, length);
    return result;
}

void RuleCharacterIterator::jumpahead(int32_t count) { advance(count); }

UChar32 RuleCharacterIterator::current() const {
    if (buf != nullptr) {
        return buf->char32At(bufPos);
    }
    const int32_t i = pos.getIndex();
    return i < text.length() ? text.char32At(i) : (UChar32)DONE;
}

void RuleCharacterIterator::advance(int32_t count) {
    if (buf != nullptr) {
        bufPos += count;
        // A count that goes beyond the value is not carried over into the text.
        if (bufPos >= buf->length()) {
            buf = nullptr;  // back to the text after the value
        }
    } else {
        int32_t i = pos.getIndex() + count;
        if (i > text.length()) {
            i = text.length();
        }
        pos.setIndex(i);
    }
}

U_NAMESPACE_END
