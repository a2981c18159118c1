/**
 * @file
 * vok: UnicodeString, the library's mutable UTF-16 string.
 *
 * Short strings (up to 15 units) live inside the object. Longer ones live in
 * a heap buffer with an atomic reference count that copies share until one
 * of them is modified (copy-on-write). A string may also alias caller memory,
 * read-only or writable. A "bogus" string stands for a null or failed string:
 * it has length 0, equals no other non-bogus string and refuses every edit
 * except those that replace the whole contents.
 *
 * Index arguments are pinned to the string: start to [0, length()], a length
 * to [0, length() - start]. Failed allocation makes the string bogus.
 */
#ifndef VOK_UNISTR_H
#define VOK_UNISTR_H

#include "vok/appendable.h"
#include "vok/rep.h"
#include "vok/ucnv_err.h"

#ifdef __cplusplus

U_NAMESPACE_BEGIN

class BreakIterator;
class ByteSink;
class Locale;

/** A mutable UTF-16 string; see the file comment for storage, aliasing, bogus strings and index pinning. */
class U_COMMON_API UnicodeString : public Replaceable {
public:
    /** Marks the constructor and extract forms that take invariant characters. */
    enum EInvariant { kInvariant };

    /** An empty string. */
    UnicodeString();
    /** Room for capacity units, filled with count times c (nothing when count <= 0). */
    UnicodeString(int32_t capacity, UChar32 c, int32_t count);
    /** A string of one unit. */
    UnicodeString(UChar ch);
    /** One code point; a value above 0x10FFFF gives the empty string. */
    UnicodeString(UChar32 ch);
    /** Copies of UTF-16 text; a length of -1 means NUL-terminated. */
    UnicodeString(const UChar *text);
    /** A copy of text[0..textLength) (-1: NUL-terminated). */
    UnicodeString(const UChar *text, int32_t textLength);
    /**
     * Read-only alias of caller memory, which must outlive the string. With
     * isTerminated, text[textLength] must be NUL (textLength -1 measures it).
     */
    UnicodeString(UBool isTerminated, const UChar *text, int32_t textLength);
    /** Writable alias of a caller buffer; edits that fit stay in it. */
    UnicodeString(UChar *buffer, int32_t buffLength, int32_t buffCapacity);
    /** Invariant characters, one byte per unit; a negative length means NUL-terminated. */
    UnicodeString(const char *src, int32_t length, EInvariant inv);
    /**
     * Bytes in a code page (-1: NUL-terminated; 0 or below -1: empty). A null
     * code page is the default one, "" means invariant characters, any other
     * name opens that converter. A failed conversion makes the string bogus.
     */
    UnicodeString(const char *codepageData, int32_t dataLength, const char *codepage);
    /** NUL-terminated bytes in the code page (see above). */
    UnicodeString(const char *codepageData, const char *codepage);
    /** Bytes in the default code page (-1: NUL-terminated). */
    UnicodeString(const char *codepageData, int32_t dataLength);
    /** NUL-terminated bytes in the default code page. */
    explicit UnicodeString(const char *codepageData);
    /**
     * Bytes converted with converter (reset first; null: the default
     * converter); -1 means NUL-terminated. Failure is reported in errorCode
     * and makes the string bogus.
     */
    UnicodeString(const char *src, int32_t srcLength, UConverter *converter, UErrorCode &errorCode);
    /** A copy; long contents are shared until one side changes. */
    UnicodeString(const UnicodeString &that);
    /** A copy of src from srcStart. */
    UnicodeString(const UnicodeString &src, int32_t srcStart);
    /** A copy of srcLength units of src from srcStart. */
    UnicodeString(const UnicodeString &src, int32_t srcStart, int32_t srcLength);
    virtual ~UnicodeString();

    /** Copies srcText (a read-only alias is copied into own storage). */
    UnicodeString &operator=(const UnicodeString &srcText);
    /** Like assignment, but shares a read-only alias instead of copying it. */
    UnicodeString &fastCopyFrom(const UnicodeString &src);
    /** Makes the string the one unit ch. */
    UnicodeString &operator=(UChar ch) { return setTo(ch); }
    /** Makes the string the code point ch (empty above 0x10FFFF). */
    UnicodeString &operator=(UChar32 ch) { return setTo(ch); }

    /** Replaceable */
    UnicodeString *clone() const override;
    void extractBetween(int32_t start, int32_t limit, UnicodeString &target) const override;
    void handleReplaceBetween(int32_t start, int32_t limit, const UnicodeString &text) override;
    void copy(int32_t start, int32_t limit, int32_t dest) override;
    UBool hasMetaData() const override;

    /** Access */
    int32_t length() const { return fShortLength >= 0 ? fShortLength : fUnion.fFields.fLength; }
    /** Whether the length is 0. */
    UBool isEmpty() const { return fShortLength == 0; }
    /** The number of units the current storage holds without growing. */
    int32_t getCapacity() const;
    /** Whether the string is bogus (null or failed). */
    UBool isBogus() const { return (UBool)(fFlags & kIsBogus); }
    /** Releases the contents and makes the string bogus. */
    void setToBogus();
    /** The unit at offset, 0xFFFF outside the string. */
    UChar charAt(int32_t offset) const;
    /** charAt(offset). */
    UChar operator[](int32_t offset) const { return charAt(offset); }
    /** The code point that contains the unit at offset, 0xFFFF outside the string. */
    UChar32 char32At(int32_t offset) const;
    /** Index of the start of the code point that contains offset (pinned). */
    int32_t getChar32Start(int32_t offset) const;
    /** Index after the code point that contains offset - 1 (pinned). */
    int32_t getChar32Limit(int32_t offset) const;
    /** Moves index by delta code points, stopping at either end. */
    int32_t moveIndex32(int32_t index, int32_t delta) const;
    /** The number of code points in [start, start + length). */
    int32_t countChar32(int32_t start = 0, int32_t length = INT32_MAX) const;
    /** Whether [start, start + length) has more than number code points (TRUE for a negative number). */
    UBool hasMoreChar32Than(int32_t start, int32_t length, int32_t number) const;
    /** A hash of the units; equal strings hash equally. */
    int32_t hashCode() const;

    /* Buffer access */
    /** The units (not necessarily terminated); null when bogus or while a buffer is open. */
    const UChar *getBuffer() const;
    /**
     * A writable buffer of at least minCapacity units (-1: the current capacity)
     * holding the current contents; the length counts as 0 until releaseBuffer.
     * Every other edit is refused while the buffer is open. Null on failure.
     */
    UChar *getBuffer(int32_t minCapacity);
    /** Closes the open buffer; newLength -1 means the units before the first NUL. */
    void releaseBuffer(int32_t newLength = -1);
    /** The units followed by a NUL; null when bogus, open, or on allocation failure. */
    const UChar *getTerminatedBuffer();

    /** Copies [start, start + length) into dst at dstStart. */
    void extract(int32_t start, int32_t length, UChar *dst, int32_t dstStart = 0) const;
    /** Sets target to the units of [start, start + length). */
    void extract(int32_t start, int32_t length, UnicodeString &target) const;
    /** All units under the fill-in convention; returns the length. */
    int32_t extract(UChar *dest, int32_t destCapacity, UErrorCode &errorCode) const;
    /**
     * Invariant characters of [start, start + length) into target when they fit
     * within targetCapacity; NUL-terminates when there is room; returns the length.
     */
    int32_t extract(int32_t start, int32_t length, char *target, int32_t targetCapacity,
                    EInvariant inv) const;
    /**
     * [start, start + length) in a code page (null: the default one, "":
     * invariant characters) into target under the fill-in convention; returns
     * the full length. A non-zero capacity with a null target returns 0.
     */
    int32_t extract(int32_t start, int32_t length, char *target, uint32_t targetCapacity,
                    const char *codepage = nullptr) const;
    /**
     * All units converted with converter (its from-Unicode side reset first;
     * null: the default converter) under the fill-in convention; returns the
     * full length, counting what did not fit.
     */
    int32_t extract(char *dest, int32_t destCapacity, UConverter *converter, UErrorCode &errorCode) const;
    /** UTF-8 of [start, start + length), ill-formed parts as U+FFFD, under the fill-in convention. */
    int32_t toUTF8(int32_t start, int32_t length, char *target, int32_t capacity) const;
    /** UTF-8 of the whole string (ill-formed parts as U+FFFD) appended to sink, which is then flushed. */
    void toUTF8(ByteSink &sink) const;
    /** UTF-32 code points, unpaired surrogates as U+FFFD, under the fill-in convention. */
    int32_t toUTF32(UChar32 *utf32, int32_t capacity, UErrorCode &errorCode) const;
    /** Replaces the contents by UTF-8 text (ill-formed parts as U+FFFD); bogus on failure. */
    UnicodeString &setToUTF8(const char *utf8, int32_t length);
    /** A string from UTF-8 text (ill-formed parts as U+FFFD); bogus on failure. */
    static UnicodeString fromUTF8(const char *utf8, int32_t length);
    /** A string from code points (length -1: NUL-terminated; invalid ones as U+FFFD). */
    static UnicodeString fromUTF32(const UChar32 *utf32, int32_t length);
    /** A read-only alias of [start, start + length) of this string (not terminated). */
    UnicodeString tempSubString(int32_t start = 0, int32_t length = INT32_MAX) const;

    /* Comparison in code unit order: -1, 0 or 1. */
    /** Compares with text in code unit order: -1, 0 or 1 (-1 when this string is bogus). */
    int8_t compare(const UnicodeString &text) const {
        return doCompare(0, length(), text, 0, text.length());
    }
    /** Compares [start, start + length) of this string with text. */
    int8_t compare(int32_t start, int32_t length, const UnicodeString &text) const {
        return doCompare(start, length, text, 0, text.length());
    }
    /** Compares [start, start + length) with [srcStart, srcStart + srcLength) of srcText. */
    int8_t compare(int32_t start, int32_t length, const UnicodeString &srcText, int32_t srcStart,
                   int32_t srcLength) const {
        return doCompare(start, length, srcText, srcStart, srcLength);
    }
    /** Compares with srcChars[0..srcLength) (-1: NUL-terminated). */
    int8_t compare(const UChar *srcChars, int32_t srcLength) const {
        return doCompare(0, length(), srcChars, 0, srcLength);
    }
    /** Compares [start, start + length) with [srcStart, srcStart + srcLength) of srcChars. */
    int8_t compare(int32_t start, int32_t length, const UChar *srcChars, int32_t srcStart,
                   int32_t srcLength) const {
        return doCompare(start, length, srcChars, srcStart, srcLength);
    }
    /** Compares [start, limit) of this string with [srcStart, srcLimit) of srcText. */
    int8_t compareBetween(int32_t start, int32_t limit, const UnicodeString &srcText,
                          int32_t srcStart, int32_t srcLimit) const;
    /* Comparison in code point order: supplementary code points sort after U+FFFF. */
    /** Compares with text in code point order: -1, 0 or 1. */
    int8_t compareCodePointOrder(const UnicodeString &text) const {
        return doCompareCodePointOrder(0, length(), text, 0, text.length());
    }
    /** Compares ranges of both strings in code point order. */
    int8_t compareCodePointOrder(int32_t start, int32_t length, const UnicodeString &srcText,
                                 int32_t srcStart, int32_t srcLength) const {
        return doCompareCodePointOrder(start, length, srcText, srcStart, srcLength);
    }
    /** Compares with srcChars[0..srcLength) in code point order. */
    int8_t compareCodePointOrder(const UChar *srcChars, int32_t srcLength) const {
        return doCompareCodePointOrder(0, length(), srcChars, 0, srcLength);
    }
    /**
     * Compares the case foldings (options: U_FOLD_CASE_DEFAULT or
     * U_FOLD_CASE_EXCLUDE_SPECIAL_I, optionally with U_COMPARE_CODE_POINT_ORDER):
     * -1, 0 or 1; a bogus string compares as less.
     */
    int8_t caseCompare(const UnicodeString &text, uint32_t options) const {
        return doCaseCompare(0, length(), text, 0, text.length(), options);
    }
    /** Compares [start, start + length) of this string with text, ignoring case. */
    int8_t caseCompare(int32_t start, int32_t length, const UnicodeString &srcText, uint32_t options) const {
        return doCaseCompare(start, length, srcText, 0, srcText.length(), options);
    }
    /** Compares ranges of both strings, ignoring case. */
    int8_t caseCompare(int32_t start, int32_t length, const UnicodeString &srcText, int32_t srcStart,
                       int32_t srcLength, uint32_t options) const {
        return doCaseCompare(start, length, srcText, srcStart, srcLength, options);
    }
    /** Compares with srcChars[0..srcLength) (-1: NUL-terminated), ignoring case. */
    int8_t caseCompare(const UChar *srcChars, int32_t srcLength, uint32_t options) const {
        return doCaseCompare(0, length(), srcChars, 0, srcLength, options);
    }
    /** Compares a range with srcChars[srcStart..srcStart + srcLength), ignoring case. */
    int8_t caseCompare(int32_t start, int32_t length, const UChar *srcChars, int32_t srcStart,
                       int32_t srcLength, uint32_t options) const {
        return doCaseCompare(start, length, srcChars, srcStart, srcLength, options);
    }
    /** caseCompare with the default folding is 0. */
    UBool equalsIgnoreCase(const UnicodeString &text) const { return caseCompare(text, 0) == 0; }
    /**
     * Case mapping with the full mappings: each replaces the contents (a
     * bogus, empty or open-buffer string is unchanged; a failure makes the
     * string bogus). toLower and toUpper use the default locale or the given one.
     */
    UnicodeString &toLower();
    /** Lowercases with the rules of locale. */
    UnicodeString &toLower(const Locale &locale);
    /** Uppercases with the rules of the default locale. */
    UnicodeString &toUpper();
    /** Uppercases with the rules of locale. */
    UnicodeString &toUpper(const Locale &locale);
    /**
     * Titlecases word by word with titleIter (null: a word iterator for the
     * locale, for the call; a given one gets this string as its text), with
     * the rules of the default locale or the given one, and title options
     * (U_TITLECASE_NO_LOWERCASE, U_TITLECASE_NO_BREAK_ADJUSTMENT).
     */
    UnicodeString &toTitle(BreakIterator *titleIter);
    /** Titlecases with the rules of locale. */
    UnicodeString &toTitle(BreakIterator *titleIter, const Locale &locale);
    /** Titlecases with the rules of locale and title options. */
    UnicodeString &toTitle(BreakIterator *titleIter, const Locale &locale, uint32_t options);
    /** Case-folds (U_FOLD_CASE_DEFAULT or U_FOLD_CASE_EXCLUDE_SPECIAL_I). */
    UnicodeString &foldCase(uint32_t options = 0);
    /** Same units (bogus strings equal only each other). */
    UBool operator==(const UnicodeString &text) const;
    /** The negation of operator==. */
    UBool operator!=(const UnicodeString &text) const { return !operator==(text); }
    /** compare(text) < 0. */
    UBool operator<(const UnicodeString &text) const { return compare(text) < 0; }
    /** compare(text) > 0. */
    UBool operator>(const UnicodeString &text) const { return compare(text) > 0; }
    /** compare(text) <= 0. */
    UBool operator<=(const UnicodeString &text) const { return compare(text) <= 0; }
    /** compare(text) >= 0. */
    UBool operator>=(const UnicodeString &text) const { return compare(text) >= 0; }
    /** Whether the string begins with text. */
    UBool startsWith(const UnicodeString &text) const {
        return compare(0, text.length(), text) == 0;
    }
    /** Whether the string ends with text. */
    UBool endsWith(const UnicodeString &text) const {
        return doCompare(length() - text.length(), text.length(), text, 0, text.length()) == 0;
    }

    /*
     * Searching; results index the whole string, -1 when not found. A surrogate
     * unit matches only an unpaired surrogate, and a text match never splits a pair.
     */
    /** The first index of text at or after start; -1 when not found. */
    int32_t indexOf(const UnicodeString &text, int32_t start = 0) const {
        return indexOf(text, 0, text.length(), start, length() - start);
    }
    /** The first index of [srcStart, srcStart + srcLength) of srcText within [start, start + length). */
    int32_t indexOf(const UnicodeString &srcText, int32_t srcStart, int32_t srcLength,
                    int32_t start, int32_t length) const;
    /** The first index of srcChars[0..srcLength) (-1: NUL-terminated) within [start, start + length). */
    int32_t indexOf(const UChar *srcChars, int32_t srcLength, int32_t start,
                    int32_t length) const;
    /** The first index of unit c at or after start. */
    int32_t indexOf(UChar c, int32_t start = 0) const { return doIndexOf(c, start, length() - start); }
    /** The first index of code point c at or after start. */
    int32_t indexOf(UChar32 c, int32_t start = 0) const {
        return doIndexOf(c, start, length() - start);
    }
    /** The first index of unit c within [start, start + length). */
    int32_t indexOf(UChar c, int32_t start, int32_t length) const {
        return doIndexOf(c, start, length);
    }
    /** The first index of code point c within [start, start + length). */
    int32_t indexOf(UChar32 c, int32_t start, int32_t length) const {
        return doIndexOf(c, start, length);
    }
    /** The last index of text at or after start; -1 when not found. */
    int32_t lastIndexOf(const UnicodeString &text, int32_t start = 0) const {
        return lastIndexOf(text, 0, text.length(), start, length() - start);
    }
    /** The last index of [srcStart, srcStart + srcLength) of srcText within [start, start + length). */
    int32_t lastIndexOf(const UnicodeString &srcText, int32_t srcStart, int32_t srcLength,
                        int32_t start, int32_t length) const;
    /** The last index of srcChars[0..srcLength) within [start, start + length). */
    int32_t lastIndexOf(const UChar *srcChars, int32_t srcLength, int32_t start,
                        int32_t length) const;
    /** The last index of unit c at or after start. */
    int32_t lastIndexOf(UChar c, int32_t start = 0) const {
        return doLastIndexOf(c, start, length() - start);
    }
    /** The last index of code point c at or after start. */
    int32_t lastIndexOf(UChar32 c, int32_t start = 0) const {
        return doLastIndexOf(c, start, length() - start);
    }
    /** The last index of unit c within [start, start + length). */
    int32_t lastIndexOf(UChar c, int32_t start, int32_t length) const {
        return doLastIndexOf(c, start, length);
    }
    /** The last index of code point c within [start, start + length). */
    int32_t lastIndexOf(UChar32 c, int32_t start, int32_t length) const {
        return doLastIndexOf(c, start, length);
    }

    /* Editing; every form goes through one replace operation. */
    /** Appends srcText. */
    UnicodeString &append(const UnicodeString &srcText) {
        return doReplace(length(), 0, srcText, 0, srcText.length());
    }
    /** Appends [srcStart, srcStart + srcLength) of srcText. */
    UnicodeString &append(const UnicodeString &srcText, int32_t srcStart, int32_t srcLength) {
        return doReplace(length(), 0, srcText, srcStart, srcLength);
    }
    /** Appends srcChars[0..srcLength) (-1: NUL-terminated). */
    UnicodeString &append(const UChar *srcChars, int32_t srcLength) {
        return doReplace(length(), 0, srcChars, 0, srcLength);
    }
    /** Appends one unit. */
    UnicodeString &append(UChar srcChar) { return doReplace(length(), 0, &srcChar, 0, 1); }
    /** A value above 0x10FFFF appends nothing. */
    UnicodeString &append(UChar32 srcChar);
    /** append(srcText). */
    UnicodeString &operator+=(const UnicodeString &srcText) { return append(srcText); }
    /** append(ch). */
    UnicodeString &operator+=(UChar ch) { return append(ch); }
    /** append(ch). */
    UnicodeString &operator+=(UChar32 ch) { return append(ch); }

    /** Inserts srcText at start. */
    UnicodeString &insert(int32_t start, const UnicodeString &srcText) {
        return doReplace(start, 0, srcText, 0, srcText.length());
    }
    /** Inserts [srcStart, srcStart + srcLength) of srcText at start. */
    UnicodeString &insert(int32_t start, const UnicodeString &srcText, int32_t srcStart,
                          int32_t srcLength) {
        return doReplace(start, 0, srcText, srcStart, srcLength);
    }
    /** Inserts srcChars[0..srcLength) (-1: NUL-terminated) at start. */
    UnicodeString &insert(int32_t start, const UChar *srcChars, int32_t srcLength) {
        return doReplace(start, 0, srcChars, 0, srcLength);
    }
    /** Inserts one unit at start. */
    UnicodeString &insert(int32_t start, UChar srcChar) {
        return doReplace(start, 0, &srcChar, 0, 1);
    }
    /** Inserts a code point at start (nothing above 0x10FFFF). */
    UnicodeString &insert(int32_t start, UChar32 srcChar) { return replace(start, 0, srcChar); }

    /** Replaces [start, start + length) by srcText. */
    UnicodeString &replace(int32_t start, int32_t length, const UnicodeString &srcText) {
        return doReplace(start, length, srcText, 0, srcText.length());
    }
    /** Replaces [start, start + length) by [srcStart, srcStart + srcLength) of srcText. */
    UnicodeString &replace(int32_t start, int32_t length, const UnicodeString &srcText,
                           int32_t srcStart, int32_t srcLength) {
        return doReplace(start, length, srcText, srcStart, srcLength);
    }
    /** Replaces [start, start + length) by srcChars[0..srcLength). */
    UnicodeString &replace(int32_t start, int32_t length, const UChar *srcChars,
                           int32_t srcLength) {
        return doReplace(start, length, srcChars, 0, srcLength);
    }
    /** Replaces [start, start + length) by one unit. */
    UnicodeString &replace(int32_t start, int32_t length, UChar srcChar) {
        return doReplace(start, length, &srcChar, 0, 1);
    }
    /** Replaces [start, start + length) by the code point srcChar (nothing above 0x10FFFF). */
    UnicodeString &replace(int32_t start, int32_t length, UChar32 srcChar);
    /** Replaces [start, limit) by srcText. */
    UnicodeString &replaceBetween(int32_t start, int32_t limit, const UnicodeString &srcText);

    /** Replaces each occurrence of oldText within [start, start + length) by newText. */
    UnicodeString &findAndReplace(const UnicodeString &oldText, const UnicodeString &newText) {
        return findAndReplace(0, length(), oldText, 0, oldText.length(), newText, 0,
                              newText.length());
    }
    /** Within [start, start + length), replaces each occurrence of a range of oldText by a range of newText. */
    UnicodeString &findAndReplace(int32_t start, int32_t length, const UnicodeString &oldText,
                                  int32_t oldStart, int32_t oldLength,
                                  const UnicodeString &newText, int32_t newStart,
                                  int32_t newLength);

    /** Removes everything; a bogus or read-only string becomes an empty short string. */
    UnicodeString &remove();
    /** Removes [start, start + length). */
    UnicodeString &remove(int32_t start, int32_t length = INT32_MAX);
    /** Removes [start, limit). */
    UnicodeString &removeBetween(int32_t start, int32_t limit = INT32_MAX);
    /** Keeps only [start, limit). */
    UnicodeString &retainBetween(int32_t start, int32_t limit = INT32_MAX);
    /** Shortens to targetLength; returns whether anything was cut. */
    UBool truncate(int32_t targetLength);
    /** Stores c at the offset pinned to [0, length() - 1]; an empty string is unchanged. */
    UnicodeString &setCharAt(int32_t offset, UChar c);

    /** Copies srcText, as operator=. */
    UnicodeString &setTo(const UnicodeString &srcText) { return copyFrom(srcText); }
    /** Copies srcText from srcStart. */
    UnicodeString &setTo(const UnicodeString &srcText, int32_t srcStart);
    /** Copies srcLength units of srcText from srcStart. */
    UnicodeString &setTo(const UnicodeString &srcText, int32_t srcStart, int32_t srcLength);
    /** Copies srcChars[0..srcLength) (-1: NUL-terminated). */
    UnicodeString &setTo(const UChar *srcChars, int32_t srcLength);
    /** Makes the string the one unit srcChar. */
    UnicodeString &setTo(UChar srcChar);
    /** Makes the string the code point srcChar (empty above 0x10FFFF). */
    UnicodeString &setTo(UChar32 srcChar);
    /** Read-only and writable aliases, as the constructors; refused while a buffer is open. */
    UnicodeString &setTo(UBool isTerminated, const UChar *text, int32_t textLength);
    /** Makes the string a writable alias of buffer, as that constructor does. */
    UnicodeString &setTo(UChar *buffer, int32_t buffLength, int32_t buffCapacity);

    /* Utilities */
    /** Reverses the code points of the whole string (surrogate pairs stay in order). */
    UnicodeString &reverse() { return doReverse(0, length()); }
    /** Reverses the code points of [start, start + length). */
    UnicodeString &reverse(int32_t start, int32_t length) { return doReverse(start, length); }
    /** Prepends padChar up to targetLength units; returns whether anything was added. */
    UBool padLeading(int32_t targetLength, UChar padChar = 0x0020);
    /** Appends padChar up to targetLength units; returns whether anything was added. */
    UBool padTrailing(int32_t targetLength, UChar padChar = 0x0020);
    /** Removes leading and trailing white space (u_isWhitespace, and U+0020). */
    UnicodeString &trim();
    /**
     * A copy with every backslash escape replaced by its code point (the
     * syntax of u_unescape); the empty string if any escape is malformed.
     */
    UnicodeString unescape() const;
    /**
     * The code point of the escape after the backslash at offset - 1 (offset
     * points just past the backslash) and advances offset past it; -1 for a
     * malformed escape.
     */
    UChar32 unescapeAt(int32_t &offset) const;

    UOBJECT_DECLARE_RTTI()

protected:
    int32_t getLength() const override;
    UChar getCharAt(int32_t offset) const override;
    UChar32 getChar32At(int32_t offset) const override;

private:
    friend class UnicodeStringAppendable;

    enum {
        US_STACKBUF_SIZE = 15,
        kInvalidUChar = 0xffff,
        kGrowSize = 128,
        kEmptyHashCode = 1,
        kIsBogus = 1,
        kUsingStackBuffer = 2,
        kRefCounted = 4,
        kBufferIsReadonly = 8,
        kOpenGetBuffer = 16,
        kShortString = kUsingStackBuffer,
        kLongString = kRefCounted,
        kReadonlyAlias = kBufferIsReadonly,
        kWritableAlias = 0
    };

    UnicodeString &copyFrom(const UnicodeString &src, UBool fastCopy = FALSE);
    int8_t doCompare(int32_t start, int32_t length, const UnicodeString &srcText,
                     int32_t srcStart, int32_t srcLength) const;
    int8_t doCompare(int32_t start, int32_t length, const UChar *srcChars, int32_t srcStart,
                     int32_t srcLength) const;
    int8_t doCompareCodePointOrder(int32_t start, int32_t length, const UnicodeString &srcText,
                                   int32_t srcStart, int32_t srcLength) const;
    int8_t doCompareCodePointOrder(int32_t start, int32_t length, const UChar *srcChars,
                                   int32_t srcStart, int32_t srcLength) const;
    int8_t doCaseCompare(int32_t start, int32_t length, const UnicodeString &srcText, int32_t srcStart,
                         int32_t srcLength, uint32_t options) const;
    int8_t doCaseCompare(int32_t start, int32_t length, const UChar *srcChars, int32_t srcStart,
                         int32_t srcLength, uint32_t options) const;
    int32_t doIndexOf(UChar c, int32_t start, int32_t length) const;
    int32_t doIndexOf(UChar32 c, int32_t start, int32_t length) const;
    int32_t doLastIndexOf(UChar c, int32_t start, int32_t length) const;
    int32_t doLastIndexOf(UChar32 c, int32_t start, int32_t length) const;
    int32_t doFind(const UChar *srcChars, int32_t srcStart, int32_t srcLength, int32_t start,
                   int32_t length, UBool last) const;
    UnicodeString &doReplace(int32_t start, int32_t length, const UnicodeString &srcText,
                             int32_t srcStart, int32_t srcLength);
    UnicodeString &doReplace(int32_t start, int32_t length, const UChar *srcChars,
                             int32_t srcStart, int32_t srcLength);
    UnicodeString &doReverse(int32_t start, int32_t length);
    // Conversion from a code page (see the constructors) and with a converter.
    void doCodepageCreate(const char *codepageData, int32_t dataLength, const char *codepage);
    void doCodepageCreate(const char *codepageData, int32_t dataLength, UConverter *converter,
                          UErrorCode &status);

    /**
     * Makes the buffer private, writable and at least newCapacity units large
     * (-1: the current capacity), allocating growCapacity when it must
     * reallocate. An old shared buffer whose count drops to zero is freed, or
     * handed to the caller through pBufferToDelete. False (and the string
     * bogus, unless it was bogus or open already) on failure.
     */
    UBool cloneArrayIfNeeded(int32_t newCapacity = -1, int32_t growCapacity = -1,
                             UBool doCopyArray = TRUE, int32_t **pBufferToDelete = nullptr,
                             UBool forceClone = FALSE);
    UBool allocate(int32_t capacity);
    void releaseArray();
    void setToEmpty() {
        fShortLength = 0;
        fFlags = kShortString;
    }
    void makeBogus();
    void unBogus() {
        if (fFlags & kIsBogus) {
            setToEmpty();
        }
    }
    void setLength(int32_t len);
    void setArray(UChar *array, int32_t len, int32_t capacity);
    UChar *getArrayStart() {
        return (fFlags & kUsingStackBuffer) ? fUnion.fStackBuffer : fUnion.fFields.fArray;
    }
    const UChar *getArrayStart() const {
        return (fFlags & kUsingStackBuffer) ? fUnion.fStackBuffer : fUnion.fFields.fArray;
    }
    UBool isWritable() const { return (fFlags & (kOpenGetBuffer | kIsBogus)) == 0; }
    UBool isBufferWritable() const;
    void pinIndex(int32_t &start) const;
    void pinIndices(int32_t &start, int32_t &length) const;
    int32_t refCount() const;
    void addRef();
    int32_t removeRef();

    union StackBufferOrFields {
        UChar fStackBuffer[US_STACKBUF_SIZE];
        struct {
            UChar *fArray;
            int32_t fCapacity;
            int32_t fLength; /**< used when fShortLength is -1 (length >= 128) */
        } fFields;
    } fUnion;
    int8_t fShortLength;
    uint8_t fFlags;
};

/** A new string holding s1 followed by s2. */
U_COMMON_API UnicodeString operator+(const UnicodeString &s1, const UnicodeString &s2);

/**
 * An Appendable that appends to a UnicodeString (not owned). Each call
 * returns false when the string is bogus or has an open buffer afterwards.
 */
class U_COMMON_API UnicodeStringAppendable : public Appendable {
public:
    /** Appends to s, which must outlive this object. */
    explicit UnicodeStringAppendable(UnicodeString &s) : str(s) {}
    ~UnicodeStringAppendable() override;
    UBool appendCodeUnit(UChar c) override;
    /** A code point above 0x10FFFF appends nothing and returns false. */
    UBool appendCodePoint(UChar32 c) override;
    UBool appendString(const UChar *s, int32_t length) override;
    /** Makes the string writable with room for appendCapacity more units. */
    UBool reserveAppendCapacity(int32_t appendCapacity) override;
    /**
     * Room just past the string's contents (at least minCapacity units), or
     * scratch when that cannot be had; text written there is committed by
     * appendString with the same pointer.
     */
    UChar *getAppendBuffer(int32_t minCapacity, int32_t desiredCapacityHint, UChar *scratch,
                           int32_t scratchCapacity, int32_t *resultCapacity) override;

private:
    UnicodeString &str;
};

U_NAMESPACE_END

/** A read-only alias of a UTF-16 literal: UNICODE_STRING_SIMPLE("abc"). */
#define UNICODE_STRING(s, cs) U_NAMESPACE_QUALIFIER UnicodeString(TRUE, u##s, cs)
#define UNICODE_STRING_SIMPLE(s) U_NAMESPACE_QUALIFIER UnicodeString(TRUE, u##s, -1)

#endif /* __cplusplus */

#endif
