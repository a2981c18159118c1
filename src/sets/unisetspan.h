// UnicodeSetStringSpan: spans over sets that hold strings, where a string
// member can match across several code points and overlap code point members.
#ifndef VOK_SETS_UNISETSPAN_H
#define VOK_SETS_UNISETSPAN_H

#include "vok/uniset.h"

U_NAMESPACE_BEGIN

class UVector;

class UnicodeSetStringSpan : public UMemory {
public:
    /* Which span kinds to prepare; a per-call object builds one kind only. */
    enum {
        FWD = 0x20,
        BACK = 0x10,
        UTF16 = 8,
        UTF8 = 4,
        CONTAINED = 2,  // also the simple spans
        NOT_CONTAINED = 1,
        ALL = 0x3f,
        FWD_UTF16_CONTAINED = FWD | UTF16 | CONTAINED,
        FWD_UTF16_NOT_CONTAINED = FWD | UTF16 | NOT_CONTAINED,
        BACK_UTF16_CONTAINED = BACK | UTF16 | CONTAINED,
        BACK_UTF16_NOT_CONTAINED = BACK | UTF16 | NOT_CONTAINED,
        FWD_UTF8_CONTAINED = FWD | UTF8 | CONTAINED,
        FWD_UTF8_NOT_CONTAINED = FWD | UTF8 | NOT_CONTAINED,
        BACK_UTF8_CONTAINED = BACK | UTF8 | CONTAINED,
        BACK_UTF8_NOT_CONTAINED = BACK | UTF8 | NOT_CONTAINED
    };

    /* Span-length byte values besides 0..253 covered units. */
    static constexpr uint8_t LONG_SPAN = 254;  // 254 or more
    static constexpr uint8_t ALL_CP_CONTAINED = 255;  // irrelevant (or not convertible to UTF-8)

    /* setStrings (the parent's strings) must outlive this object. */
    UnicodeSetStringSpan(const UnicodeSet &set, const UVector &setStrings, uint32_t which);
    /* A copy that reads another (equal) string vector. */
    UnicodeSetStringSpan(const UnicodeSetStringSpan &other, const UVector &newParentSetStrings);
    ~UnicodeSetStringSpan();
    UnicodeSetStringSpan &operator=(const UnicodeSetStringSpan &) = delete;

    /* Whether an allocation failed while building: the spans would ignore the strings. */
    UBool isBogus() const { return failed; }
    /* Whether strings matter at all for spans of that encoding. */
    UBool needsStringSpanUTF16() const { return maxLength16 != 0; }
    UBool needsStringSpanUTF8() const { return maxLength8 != 0; }
    UBool contains(UChar32 c) const { return spanSet.contains(c); }

    int32_t span(const UChar *s, int32_t length, USetSpanCondition spanCondition) const;
    int32_t spanBack(const UChar *s, int32_t length, USetSpanCondition spanCondition) const;
    int32_t spanUTF8(const uint8_t *s, int32_t length, USetSpanCondition spanCondition) const;
    int32_t spanBackUTF8(const uint8_t *s, int32_t length, USetSpanCondition spanCondition) const;

    /* One string in one encoding, with its span-length bytes. */
    template <typename Unit>
    struct StringView {
        const Unit *units;
        int32_t length;
        uint8_t spanLength;      // units at the start that spanSet covers
        uint8_t spanBackLength;  // units at the end that spanSet covers
    };

private:
    void addToSpanNotSet(UChar32 c);
    UBool allocateArrays(int32_t stringsLength, int32_t utf8Capacity);
    StringView<UChar> view16(int32_t i) const;
    StringView<uint8_t> view8(int32_t i) const;

    template <typename Enc>
    int32_t spanContained(const typename Enc::Unit *s, int32_t length) const;
    template <typename Enc>
    int32_t spanContainedBack(const typename Enc::Unit *s, int32_t length) const;
    template <typename Enc>
    int32_t spanSimple(const typename Enc::Unit *s, int32_t length) const;
    template <typename Enc>
    int32_t spanSimpleBack(const typename Enc::Unit *s, int32_t length) const;
    template <typename Enc>
    int32_t spanNot(const typename Enc::Unit *s, int32_t length) const;
    template <typename Enc>
    int32_t spanNotBack(const typename Enc::Unit *s, int32_t length) const;

    friend struct SpanUTF16;
    friend struct SpanUTF8;

    UnicodeSet spanSet;
    UnicodeSet *pSpanNotSet;  // spanSet, or an owned copy with string edge code points
    const UVector &strings;
    int32_t *utf8Lengths;
    int32_t *utf8Starts;  // offset of each string's UTF-8 form in utf8
    uint8_t *spanLengths;
    uint8_t *spanBackLengths;
    uint8_t *spanUTF8Lengths;
    uint8_t *spanBackUTF8Lengths;
    uint8_t *utf8;
    int32_t utf8Length;
    int32_t maxLength16;
    int32_t maxLength8;
    UBool all;
    UBool failed;
    void *arrays;  // the block behind the arrays: staticLengths or heap
    uint8_t staticLengths[128];
};

U_NAMESPACE_END

#endif
