// The C API of the break iterators: each function forwards to the
// BreakIterator behind the opaque UBreakIterator.
#include "vok/ubrk.h"

#include "vok/brkiter.h"
#include "vok/rbbi.h"
#include "vok/uloc.h"
#include "vok/unistr.h"
#include "vok/utext.h"

// Opens, clones and closes break iterators for C callers and passes text, movement and rule status
// requests on to them. Both open functions build a C++ iterator and hand it to finishOpen, which
// sets the text through ubrk_setText and deletes the iterator if anything failed. Functions that
// take a status do nothing when it is null or already holds a failure, so calls can be chained and
// checked once. The movement functions have no status and use the handle unchecked, so it must be
// a live, non-null iterator.
U_NAMESPACE_USE

namespace {

// The handle is the BreakIterator pointer itself under another type, with no wrapper around it. A
// derived pointer has to become a BreakIterator * before toC, as the parameter of finishOpen
// ensures for a RuleBasedBreakIterator.
inline BreakIterator *fromC(UBreakIterator *bi) { return (BreakIterator *)bi; }
inline const BreakIterator *fromC(const UBreakIterator *bi) { return (const BreakIterator *)bi; }
inline UBreakIterator *toC(BreakIterator *bi) { return (UBreakIterator *)bi; }

// The rule-based iterator behind bi, or null for another kind (a registered one).
inline RuleBasedBreakIterator *rulesOf(UBreakIterator *bi) {
    BreakIterator *b = fromC(bi);
    // Class IDs are compared for equality, so a subclass that reports an ID of its own counts as
    // another kind.
    return b->getDynamicClassID() == RuleBasedBreakIterator::getStaticClassID()
               ? (RuleBasedBreakIterator *)b
               : nullptr;
}


// The opened iterator as a UBreakIterator with its text set, or null (the
// iterator deleted) when opening failed, allocation failed or the text is bad.
UBreakIterator *finishOpen(BreakIterator *result, const UChar *text, int32_t textLength,
                           UErrorCode *status) {
    if (result == nullptr && U_SUCCESS(*status)) *status = U_MEMORY_ALLOCATION_ERROR;
    // A null text means that no text is set yet, and textLength is then ignored: null with length
    // 5 opens normally here, while ubrk_setText itself rejects that pair.
    if (U_SUCCESS(*status) && text != nullptr) ubrk_setText(toC(result), text, textLength, status);
    if (U_FAILURE(*status)) {
        // result may be null here, which delete accepts.
        delete result;
        return nullptr;
    }
    return toC(result);
}

}  // namespace

U_CAPI UBreakIterator *U_EXPORT2 ubrk_open(UBreakIteratorType type, const char *locale,
                                           const UChar *text, int32_t textLength,
                                           UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) return nullptr;
    Locale where = locale != nullptr ? Locale(locale) : Locale::getDefault();
    BreakIterator *result = BreakIterator::createInstance(where, (int32_t)type, *status);
    return finishOpen(result, text, textLength, status);
}

U_CAPI UBreakIterator *U_EXPORT2 ubrk_openRules(const UChar *rules, int32_t rulesLength,
                                                const UChar *text, int32_t textLength,
                                                UParseError *parseErr, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) return nullptr;
    if (rules == nullptr || rulesLength < -1) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    UParseError localError;
    // A length of -1 marks the rules as NUL-terminated.
    UnicodeString ruleString(rulesLength == -1, rules, rulesLength);
    // The constructor takes the parse error by reference, so localError stands in when the caller
    // passes null.
    RuleBasedBreakIterator *result =
        new RuleBasedBreakIterator(ruleString, parseErr != nullptr ? *parseErr : localError, *status);
    return finishOpen(result, text, textLength, status);
}

U_CAPI UBreakIterator *U_EXPORT2 ubrk_safeClone(const UBreakIterator *bi, void *stackBuffer,
                                                int32_t *pBufferSize, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) return nullptr;
    // A warning left by an earlier clone is cleared, so that the caller doesn't take it for the
    // outcome of this call.
    if (*status == U_SAFECLONE_ALLOCATED_WARNING) *status = U_ZERO_ERROR;
    if (bi == nullptr || pBufferSize == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    BreakIterator *clone =
        const_cast<BreakIterator *>(fromC(bi))->createBufferClone(stackBuffer, *pBufferSize, *status);
    return U_FAILURE(*status) ? nullptr : toC(clone);
}

U_CAPI void U_EXPORT2 ubrk_close(UBreakIterator *bi) {
    BreakIterator *ubi = fromC(bi);
    if (ubi == nullptr) return;
    // How the iterator was allocated has to be asked while it is still alive, since the answer
    // picks between the two ways of ending it.
    if (ubi->isBufferClone()) {
        // It lives in the caller's buffer: destroy it there and mark it dead.
        ubi->~BreakIterator();
        *(uint32_t *)bi = 0xdeadbeef;
    } else {
        delete ubi;
    }
}

U_CAPI void U_EXPORT2 ubrk_setText(UBreakIterator *bi, const UChar *text, int32_t textLength,
                                   UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) return;
    // Null text is accepted only with length 0, as empty text; null with -1 is an error, because
    // there is no terminator to look for.
    if (bi == nullptr || textLength < -1 || (text == nullptr && textLength != 0)) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    // The text is read where it is: the iterator clones only the UText record.
    UText ut = UTEXT_INITIALIZER;
    // The record on the stack borrows the caller's characters, so the buffer must stay valid for
    // as long as the iterator works on this text.
    utext_openUChars(&ut, text, textLength, status);
    fromC(bi)->setText(&ut, *status);
    // Closes just the local record; the iterator keeps its own clone.
    utext_close(&ut);
}

U_CAPI void U_EXPORT2 ubrk_setUText(UBreakIterator *bi, UText *text, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) return;
    if (bi == nullptr || text == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    fromC(bi)->setText(text, *status);
}

U_CAPI int32_t U_EXPORT2 ubrk_current(const UBreakIterator *bi) { return fromC(bi)->current(); }

U_CAPI int32_t U_EXPORT2 ubrk_next(UBreakIterator *bi) { return fromC(bi)->next(); }

U_CAPI int32_t U_EXPORT2 ubrk_previous(UBreakIterator *bi) { return fromC(bi)->previous(); }

U_CAPI int32_t U_EXPORT2 ubrk_first(UBreakIterator *bi) { return fromC(bi)->first(); }

U_CAPI int32_t U_EXPORT2 ubrk_last(UBreakIterator *bi) { return fromC(bi)->last(); }

U_CAPI int32_t U_EXPORT2 ubrk_preceding(UBreakIterator *bi, int32_t offset) {
    return fromC(bi)->preceding(offset);
}

U_CAPI int32_t U_EXPORT2 ubrk_following(UBreakIterator *bi, int32_t offset) {
    return fromC(bi)->following(offset);
}

U_CAPI UBool U_EXPORT2 ubrk_isBoundary(UBreakIterator *bi, int32_t offset) {
    return fromC(bi)->isBoundary(offset);
}

U_CAPI int32_t U_EXPORT2 ubrk_getRuleStatus(UBreakIterator *bi) {
    RuleBasedBreakIterator *rbbi = rulesOf(bi);
    // 0 is also what ubrk_getRuleStatusVec reports for an iterator that isn't rule-based.
    return rbbi != nullptr ? rbbi->getRuleStatus() : 0;
}

U_CAPI int32_t U_EXPORT2 ubrk_getRuleStatusVec(UBreakIterator *bi, int32_t *fillInVec,
                                               int32_t capacity, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) return 0;
    RuleBasedBreakIterator *rbbi = rulesOf(bi);
    if (rbbi != nullptr) return rbbi->getRuleStatusVec(fillInVec, capacity, *status);
    // Other iterators have no rule status: one value, 0.
    if (capacity > 0 && fillInVec != nullptr) fillInVec[0] = 0;
    // The needed size is returned even on overflow: capacity 0 gives the error and 1, and a second
    // call with room for one value succeeds.
    if (capacity < 1) *status = U_BUFFER_OVERFLOW_ERROR;
    return 1;
}

U_CAPI const char *U_EXPORT2 ubrk_getLocaleByType(const UBreakIterator *bi, ULocDataLocaleType type,
                                                  UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) return nullptr;
    if (bi == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    return fromC(bi)->getLocaleID(type, *status);
}

// The count and the names in ubrk_getAvailable come from the same general locale list, so an index
// below this count fits that function.
U_CAPI int32_t U_EXPORT2 ubrk_countAvailable(void) { return uloc_countAvailable(); }

U_CAPI const char *U_EXPORT2 ubrk_getAvailable(int32_t index) { return uloc_getAvailable(index); }
