/**
 * @file
 * vok: MessagePattern, the parser of message-format patterns such as
 * "{0} has {1,plural,one{# file}other{# files}}", and MessageImpl, two helpers
 * for the formatters that walk its parts.
 *
 * A parse turns the pattern into a flat list of parts. Every part has a type,
 * a position and a length in the pattern, and a small value; start parts
 * (message start, argument start) also know the index of their limit part.
 * Formatters walk the list instead of parsing the text again.
 */
#ifndef VOK_MESSAGEPATTERN_H
#define VOK_MESSAGEPATTERN_H

#include "vok/parseerr.h"
#include "vok/utypes.h"

/** How an apostrophe in message text is read. */
typedef enum UMessagePatternApostropheMode {
    /**
     * An apostrophe starts quoted text only before '{' or '}', before '|' in
     * a choice sub-message and before '#' in a plural sub-message; elsewhere
     * it stands for itself. Two apostrophes always stand for one.
     */
    UMSGPAT_APOS_DOUBLE_OPTIONAL,
    /** Every single apostrophe starts or ends quoted text. */
    UMSGPAT_APOS_DOUBLE_REQUIRED
} UMessagePatternApostropheMode;

typedef enum UMessagePatternPartType {
    /** Start of a message or sub-message; value: the nesting level. */
    UMSGPAT_PART_TYPE_MSG_START,
    /** Limit of a message or sub-message; value: the nesting level. */
    UMSGPAT_PART_TYPE_MSG_LIMIT,
    /** An apostrophe that is syntax, not text. */
    UMSGPAT_PART_TYPE_SKIP_SYNTAX,
    /** Where auto-quoting inserts a character (the value, an apostrophe); length 0. */
    UMSGPAT_PART_TYPE_INSERT_CHAR,
    /** A '#' in a plural sub-message. */
    UMSGPAT_PART_TYPE_REPLACE_NUMBER,
    /** The '{' of an argument; value: the argument type. */
    UMSGPAT_PART_TYPE_ARG_START,
    /** The '}' of an argument; value: the argument type. */
    UMSGPAT_PART_TYPE_ARG_LIMIT,
    /** A numbered argument's digits; value: the number. */
    UMSGPAT_PART_TYPE_ARG_NUMBER,
    /** A named argument's identifier. */
    UMSGPAT_PART_TYPE_ARG_NAME,
    /** The type word of a simple argument. */
    UMSGPAT_PART_TYPE_ARG_TYPE,
    /** The style text of a simple argument. */
    UMSGPAT_PART_TYPE_ARG_STYLE,
    /** A plural or select keyword, an explicit "=n" value, or a choice separator. */
    UMSGPAT_PART_TYPE_ARG_SELECTOR,
    /** A number that fits in 16 bits; value: the number. */
    UMSGPAT_PART_TYPE_ARG_INT,
    /** Any other number; value: its index among the pattern's numeric values. */
    UMSGPAT_PART_TYPE_ARG_DOUBLE
} UMessagePatternPartType;

#define UMSGPAT_PART_TYPE_HAS_NUMERIC_VALUE(type) \
    ((type) == UMSGPAT_PART_TYPE_ARG_INT || (type) == UMSGPAT_PART_TYPE_ARG_DOUBLE)

typedef enum UMessagePatternArgType {
    /** A bare argument such as {0}. */
    UMSGPAT_ARG_TYPE_NONE,
    /** An argument with a type word and maybe a style, such as {0,number,integer}. */
    UMSGPAT_ARG_TYPE_SIMPLE,
    UMSGPAT_ARG_TYPE_CHOICE,
    UMSGPAT_ARG_TYPE_PLURAL,
    UMSGPAT_ARG_TYPE_SELECT
} UMessagePatternArgType;

enum {
    /** Argument-name checks: a valid name that is not a number. */
    UMSGPAT_ARG_NAME_NOT_NUMBER = -1,
    /** Argument-name checks: not a valid name (or a malformed number). */
    UMSGPAT_ARG_NAME_NOT_VALID = -2
};

/** The numeric value of a part that has none. */
#define UMSGPAT_NO_NUMERIC_VALUE ((double)(-123456789))

#ifdef __cplusplus

#include "vok/uobject.h"
#include "vok/unistr.h"

U_NAMESPACE_BEGIN

template <typename T, int32_t stackCapacity>
class MessagePatternList;

class MessagePatternParser;

class U_COMMON_API MessagePattern : public UObject {
public:
    /** An empty pattern in UMSGPAT_APOS_DOUBLE_OPTIONAL mode. */
    explicit MessagePattern(UErrorCode &errorCode);
    MessagePattern(UMessagePatternApostropheMode mode, UErrorCode &errorCode);
    /** Parses pattern in UMSGPAT_APOS_DOUBLE_OPTIONAL mode; parseError may be null. */
    MessagePattern(const UnicodeString &pattern, UParseError *parseError, UErrorCode &errorCode);
    /** A copy that cannot get its memory is left empty. */
    MessagePattern(const MessagePattern &other);
    MessagePattern &operator=(const MessagePattern &other);
    virtual ~MessagePattern();

    /**
     * Each parse clears this object (keeping the mode), copies the pattern
     * and fills the part list. On failure the list holds the parts added
     * before the error, and parseError (may be null) tells where it was.
     */
    MessagePattern &parse(const UnicodeString &pattern, UParseError *parseError,
                          UErrorCode &errorCode);
    /** Only the style of a choice, plural or select argument: the text after its type word and comma. */
    MessagePattern &parseChoiceStyle(const UnicodeString &pattern, UParseError *parseError,
                                     UErrorCode &errorCode);
    MessagePattern &parsePluralStyle(const UnicodeString &pattern, UParseError *parseError,
                                     UErrorCode &errorCode);
    MessagePattern &parseSelectStyle(const UnicodeString &pattern, UParseError *parseError,
                                     UErrorCode &errorCode);

    /** Empties the pattern, parts and numbers and resets the flags; keeps the mode. */
    void clear();
    void clearPatternAndSetApostropheMode(UMessagePatternApostropheMode mode) {
        clear();
        aposMode = mode;
    }

    /** Same mode, same pattern text and the same parts. */
    UBool operator==(const MessagePattern &other) const;
    UBool operator!=(const MessagePattern &other) const { return !operator==(other); }
    int32_t hashCode() const;

    UMessagePatternApostropheMode getApostropheMode() const { return aposMode; }
    const UnicodeString &getPatternString() const { return msg; }
    UBool hasNamedArguments() const { return hasArgNames; }
    UBool hasNumberedArguments() const { return hasArgNumbers; }

    /**
     * An argument number >= 0 for a name of ASCII digits without a leading
     * zero, UMSGPAT_ARG_NAME_NOT_NUMBER for another pattern identifier,
     * UMSGPAT_ARG_NAME_NOT_VALID otherwise.
     */
    static int32_t validateArgumentName(const UnicodeString &name);
    /** The same classification of s[start, limit), without the identifier check. */
    static int32_t parseArgNumber(const UnicodeString &s, int32_t start, int32_t limit);
    /** ASCII letters, the characters of an argument type word. */
    static UBool isArgTypeChar(UChar32 c) {
        return ((UChar32)'a' <= c && c <= (UChar32)'z') || ((UChar32)'A' <= c && c <= (UChar32)'Z');
    }

    /**
     * The pattern with an apostrophe inserted wherever a lone apostrophe was
     * read as text (mode UMSGPAT_APOS_DOUBLE_OPTIONAL) or an open quotation
     * ran to the end, so that the result reads the same in both modes.
     */
    UnicodeString autoQuoteApostropheDeep() const;

    class Part;

    int32_t countParts() const { return partCount; }
    /** Part i for 0 <= i < countParts(); a zero-length message start outside that range. */
    const Part &getPart(int32_t i) const;
    UMessagePatternPartType getPartType(int32_t i) const;
    int32_t getPatternIndex(int32_t partIndex) const;
    /** The pattern text a part covers. */
    UnicodeString getSubstring(const Part &part) const;
    UBool partSubstringMatches(const Part &part, const UnicodeString &s) const;
    /** An integer's value, a double's value, else UMSGPAT_NO_NUMERIC_VALUE. */
    double getNumericValue(const Part &part) const;
    /** The value of the number part at pluralStart (the offset), else 0. */
    double getPluralOffset(int32_t pluralStart) const;
    /** For a start part, the index of its limit part; 0 for other parts, -1 outside the list. */
    int32_t getLimitPartIndex(int32_t start) const;

    /** This class publishes no class identity: the result is null. */
    virtual UClassID getDynamicClassID() const override;

    class U_COMMON_API Part : public UMemory {
    public:
        Part() {}
        UMessagePatternPartType getType() const { return type; }
        int32_t getIndex() const { return index; }
        int32_t getLength() const { return length; }
        int32_t getLimit() const { return index + length; }
        int32_t getValue() const { return value; }
        /** For argument start and limit parts, the argument type; else NONE. */
        UMessagePatternArgType getArgType() const {
            return (type == UMSGPAT_PART_TYPE_ARG_START || type == UMSGPAT_PART_TYPE_ARG_LIMIT)
                       ? (UMessagePatternArgType)value
                       : UMSGPAT_ARG_TYPE_NONE;
        }
        static UBool hasNumericValue(UMessagePatternPartType type) {
            return UMSGPAT_PART_TYPE_HAS_NUMERIC_VALUE(type);
        }
        UBool operator==(const Part &other) const;
        UBool operator!=(const Part &other) const { return !operator==(other); }

        /** The largest part length and the largest value. */
        static const int32_t MAX_LENGTH = 0xffff;
        static const int32_t MAX_VALUE = 0x7fff;

    private:
        friend class MessagePattern;
        friend class MessagePatternParser;

        UMessagePatternPartType type = UMSGPAT_PART_TYPE_MSG_START;
        int32_t index = 0;
        uint16_t length = 0;
        int16_t value = 0;
        int32_t limitPartIndex = 0;
    };

private:
    friend class MessagePatternParser;

    typedef MessagePatternList<Part, 32> PartList;
    typedef MessagePatternList<double, 8> NumberList;

    // Clears the object, copies the pattern and resets parseError; false when
    // the part list could not be allocated (errorCode set).
    UBool preParse(const UnicodeString &pattern, UParseError *parseError, UErrorCode &errorCode);
    void postParse();
    UBool init(UErrorCode &errorCode);
    UBool copyStorage(const MessagePattern &other, UErrorCode &errorCode);

    UMessagePatternApostropheMode aposMode;
    UnicodeString msg;
    PartList *partsList;
    Part *parts;
    int32_t partCount;
    NumberList *numericValuesList;
    double *numericValues;
    int32_t numericValuesLength;
    UBool hasArgNames;
    UBool hasArgNumbers;
    UBool needsAutoQuoting;
};

/** Helpers for formatters that walk a MessagePattern. */
class U_COMMON_API MessageImpl {
public:
    MessageImpl() = delete;

    /**
     * Appends s[start, limit) to result without its single apostrophes,
     * writing each doubled apostrophe as one.
     */
    static UnicodeString &appendReducedApostrophes(const UnicodeString &s, int32_t start,
                                                   int32_t limit, UnicodeString &result);

    /**
     * Appends the text of the sub-message whose start part is msgStart,
     * without its syntax apostrophes; each argument inside it is appended as
     * its text from '{' to '}' with appendReducedApostrophes. Nothing is
     * appended when msgStart is not a message start.
     */
    static UnicodeString &appendSubMessageWithoutSkipSyntax(const MessagePattern &msgPattern,
                                                            int32_t msgStart,
                                                            UnicodeString &result);
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
