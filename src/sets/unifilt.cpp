// UnicodeFunctor, UnicodeMatcher, UnicodeFilter and SymbolTable: the shared
// behaviour of the matcher interfaces.
#include "vok/unifilt.h"

#include "vok/symtable.h"
#include "vok/utf16.h"

// Supplies default answers for functors that are neither matcher nor replacer, and lets a filter
// act as a one-character matcher through contains(), moving offset past a matched character in the
// direction of limit.
U_NAMESPACE_BEGIN

UnicodeFunctor::~UnicodeFunctor() {}
UnicodeMatcher *UnicodeFunctor::toMatcher() const { return nullptr; }
UnicodeReplacer *UnicodeFunctor::toReplacer() const { return nullptr; }

UnicodeMatcher::~UnicodeMatcher() {}

SymbolTable::~SymbolTable() {}

UnicodeFilter::~UnicodeFilter() {}

UnicodeMatcher *UnicodeFilter::toMatcher() const {
    return const_cast<UnicodeFilter *>(this);
}

void UnicodeFilter::setData(const TransliterationRuleData *) {}

// Going backward, offset ends on the first unit of the preceding character: with a pair at 3 and
// 4, a match at 5 steps to 4 and then 3. A match at 0 leaves -1, which the check keeps from being
// read.
UMatchDegree UnicodeFilter::matches(const Replaceable &text, int32_t &offset, int32_t limit,
                                    UBool incremental) {
    if (offset < limit) {
        const UChar32 c = text.char32At(offset);
        if (contains(c)) {
            offset += U16_LENGTH(c);
            return U_MATCH;
        }
    } else if (offset > limit) {
        const UChar32 c = text.char32At(offset);
        if (contains(c)) {
            // Back over a pair when offset is on its trail unit.
            --offset;
            if (offset >= 0) {
                offset -= U16_LENGTH(text.char32At(offset)) - 1;
            }
            return U_MATCH;
        }
    }
    if (incremental && offset == limit) {
        return U_PARTIAL_MATCH;
    }
    return U_MISMATCH;
}

U_NAMESPACE_END
