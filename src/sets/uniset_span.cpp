// UnicodeSet spans: the frozen tables when present, else code point lookups.
#include "foundation/cmemory.h"
#include "sets/bmpset.h"
#include "sets/unisetspan.h"
#include "vok/uniset.h"
#include "vok/utf16.h"
#include "vok/utf8.h"

// Finds how far a UTF-16 or UTF-8 text stays inside or outside a set, counted from its start or
// its end. Each public method returns 0 for null text, hands a positive length to bmpSet when
// there is one, and otherwise measures a negative length up to the terminating zero. It then tries
// stringSpan, next a TemporaryStringSpan built for the call, and at last tests code points one by
// one. Forward methods return the offset where the span ends, backward ones the offset where it
// starts.
U_NAMESPACE_BEGIN

namespace {

// Counts code units up to the first zero unit, so the text must be zero-terminated; an empty text
// gives 0.
int32_t lengthOfUChars(const UChar *s) {
    int32_t length = 0;
    while (s[length] != 0) {
        ++length;
    }
    return length;
}

}  // namespace

/* The string span for one call on an unfrozen set with strings, or null when
   the strings cannot change the result (then code points decide alone). */
class TemporaryStringSpan {
public:
    // Leaves span null when the set has no strings, or when the built object reports that it needs
    // no string matching in this encoding. Callers take null as the sign to go on with single code
    // points.
    TemporaryStringSpan(const UnicodeSet &set, const UVector *strings, uint32_t direction,
                        uint32_t encoding, USetSpanCondition condition)
        : span(nullptr) {
        if (strings == nullptr || set.getStringCount() == 0) {
            return;
        }
        // USET_SPAN_CONTAINED and USET_SPAN_SIMPLE work on the same prepared data, so everything
        // but USET_SPAN_NOT_CONTAINED maps to one kind.
        const uint32_t kind = condition == USET_SPAN_NOT_CONTAINED
                                  ? UnicodeSetStringSpan::NOT_CONTAINED
                                  : UnicodeSetStringSpan::CONTAINED;
        // One direction, one encoding and one kind are asked for, which keeps the preparation to
        // what this call uses.
        span = new UnicodeSetStringSpan(set, *strings, direction | encoding | kind);
        const UBool needed = span != nullptr && (encoding == UnicodeSetStringSpan::UTF16
                                                     ? span->needsStringSpanUTF16()
                                                     : span->needsStringSpanUTF8());
        if (!needed) {
            delete span;
            span = nullptr;
        }
    }
    ~TemporaryStringSpan() { delete span; }
    // Not copyable, because span is an owned raw pointer that two destructors would delete.
    TemporaryStringSpan(const TemporaryStringSpan &) = delete;
    TemporaryStringSpan &operator=(const TemporaryStringSpan &) = delete;

    UnicodeSetStringSpan *span;
};

namespace {

// The forward spans without the frozen tables, apart from the table path
// so that the latter is a bare tail call: through the frozen string span,
// a string span for this call, or code point by code point.
__attribute__((noinline)) int32_t spanWithoutTables(const UnicodeSet &set, const UVector *strings,
                                                    const UnicodeSetStringSpan *stringSpan,
                                                    const UChar *s, int32_t length,
                                                    USetSpanCondition spanCondition) {
    // Negative lengths arrive here even when bmpSet exists, since span() passes only positive ones
    // to it.
    if (length < 0) {
        length = lengthOfUChars(s);
    }
    if (length == 0) {
        return 0;
    }
    if (stringSpan != nullptr) {
        return stringSpan->span(s, length, spanCondition);
    }
    TemporaryStringSpan temporary(set, strings, UnicodeSetStringSpan::FWD,
                                  UnicodeSetStringSpan::UTF16, spanCondition);
    if (temporary.span != nullptr) {
        return temporary.span->span(s, length, spanCondition);
    }
    // One loop answers both questions by comparing membership with wanted. For the set [a-c] and
    // the text abx, a contained span fails at x and returns 2, while a not-contained span fails at
    // a and returns 0.
    const UBool wanted = spanCondition != USET_SPAN_NOT_CONTAINED;
    int32_t i = 0;
    while (i < length) {
        // U16_NEXT moves i past the code point, so its start is kept as the result in case it
        // fails the test.
        const int32_t start = i;
        UChar32 c;
        U16_NEXT(s, i, length, c);
        if (set.contains(c) != wanted) {
            return start;
        }
    }
    return length;
}

__attribute__((noinline)) int32_t spanUTF8WithoutTables(const UnicodeSet &set, const UVector *strings,
                                                        const UnicodeSetStringSpan *stringSpan,
                                                        const char *s, int32_t length,
                                                        USetSpanCondition spanCondition) {
    const uint8_t *bytes = (const uint8_t *)s;
    if (length < 0) {
        length = (int32_t)strlen(s);
    }
    if (length == 0) {
        return 0;
    }
    if (stringSpan != nullptr) {
        return stringSpan->spanUTF8(bytes, length, spanCondition);
    }
    TemporaryStringSpan temporary(set, strings, UnicodeSetStringSpan::FWD,
                                  UnicodeSetStringSpan::UTF8, spanCondition);
    if (temporary.span != nullptr) {
        return temporary.span->spanUTF8(bytes, length, spanCondition);
    }
    const UBool wanted = spanCondition != USET_SPAN_NOT_CONTAINED;
    int32_t i = 0;
    while (i < length) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        // U8_NEXT gives a negative value for an ill-formed sequence, which is looked up as U+FFFD,
        // just as SpanUTF8 does it.
        if (set.contains(c < 0 ? 0xfffd : c) != wanted) {
            return start;
        }
    }
    return length;
}

}  // namespace

int32_t UnicodeSet::span(const UChar *s, int32_t length, USetSpanCondition spanCondition) const {
    if (s == nullptr) {
        return 0;  // nothing to span, whatever the length says
    }
    if (length > 0 && bmpSet != nullptr) {
        return bmpSet->span(s, length, spanCondition);
    }
    return spanWithoutTables(*this, strings, stringSpan, s, length, spanCondition);
}

int32_t UnicodeSet::spanBack(const UChar *s, int32_t length,
                             USetSpanCondition spanCondition) const {
    if (s == nullptr) {
        return 0;  // nothing to span, whatever the length says
    }
    if (length > 0 && bmpSet != nullptr) {
        // bmpSet->spanBack returns a pointer into the text, turned here into an offset from s.
        return (int32_t)(bmpSet->spanBack(s, s + length, spanCondition) - s);
    }
    if (length < 0) {
        length = lengthOfUChars(s);
    }
    if (length == 0) {
        return 0;
    }
    if (stringSpan != nullptr) {
        return stringSpan->spanBack(s, length, spanCondition);
    }
    TemporaryStringSpan temporary(*this, strings, UnicodeSetStringSpan::BACK,
                                  UnicodeSetStringSpan::UTF16, spanCondition);
    if (temporary.span != nullptr) {
        return temporary.span->spanBack(s, length, spanCondition);
    }
    const UBool wanted = spanCondition != USET_SPAN_NOT_CONTAINED;
    // Walks down from the end. For [a-c] and the text xab, b and a pass and x fails with end at 1,
    // so 1 is returned. A result equal to length means an empty span, 0 the whole text.
    int32_t i = length;
    while (i > 0) {
        const int32_t end = i;
        UChar32 c;
        // The lower limit 0 keeps U16_PREV from looking for a lead surrogate before the start of
        // the text.
        U16_PREV(s, 0, i, c);
        if (contains(c) != wanted) {
            return end;
        }
    }
    return 0;
}

int32_t UnicodeSet::spanUTF8(const char *s, int32_t length,
                             USetSpanCondition spanCondition) const {
    if (s == nullptr) {
        return 0;  // nothing to span, whatever the length says
    }
    // Zero and negative lengths go to the helper below, which measures the text or returns 0.
    if (length > 0 && bmpSet != nullptr) {
        return bmpSet->spanUTF8((const uint8_t *)s, length, spanCondition);
    }
    return spanUTF8WithoutTables(*this, strings, stringSpan, s, length, spanCondition);
}

int32_t UnicodeSet::spanBackUTF8(const char *s, int32_t length,
                                 USetSpanCondition spanCondition) const {
    if (s == nullptr) {
        return 0;  // nothing to span, whatever the length says
    }
    const uint8_t *bytes = (const uint8_t *)s;
    if (length > 0 && bmpSet != nullptr) {
        return bmpSet->spanBackUTF8(bytes, length, spanCondition);
    }
    if (length < 0) {
        length = (int32_t)strlen(s);
    }
    if (length == 0) {
        return 0;
    }
    if (stringSpan != nullptr) {
        return stringSpan->spanBackUTF8(bytes, length, spanCondition);
    }
    TemporaryStringSpan temporary(*this, strings, UnicodeSetStringSpan::BACK,
                                  UnicodeSetStringSpan::UTF8, spanCondition);
    if (temporary.span != nullptr) {
        return temporary.span->spanBackUTF8(bytes, length, spanCondition);
    }
    const UBool wanted = spanCondition != USET_SPAN_NOT_CONTAINED;
    int32_t i = length;
    while (i > 0) {
        const int32_t end = i;
        UChar32 c;
        U8_PREV(bytes, 0, i, c);
        // As in the forward direction, an ill-formed sequence counts as U+FFFD, so a set that
        // contains U+FFFD spans over it.
        if (contains(c < 0 ? 0xfffd : c) != wanted) {
            return end;
        }
    }
    return 0;
}

U_NAMESPACE_END
