// The parser that fills a MessagePattern's part list.
//
// Messages nest inside choice, plural and select arguments up to 32767
// levels deep. The parser keeps its own stack of open messages and argument
// styles on the heap instead of recursing, so deep nesting costs memory in
// proportion to the depth but never the thread's stack.
#ifndef VOK_MESSAGE_MSGPATPARSER_H
#define VOK_MESSAGE_MSGPATPARSER_H

#include "foundation/cmemory.h"
#include "vok/messagepattern.h"

U_NAMESPACE_BEGIN

class MessagePatternParser {
public:
    MessagePatternParser(MessagePattern &pattern, UParseError *parseError, UErrorCode &errorCode);

    // Each parses the whole pattern from index 0.
    void parseMessage();
    void parseChoiceStyle();
    void parsePluralOrSelectStyle(UMessagePatternArgType argType);

private:
    enum FrameKind : uint8_t { kMessage, kChoiceStyle, kPluralOrSelectStyle };

    // An open message, or the style of an open choice, plural or select argument.
    struct Frame {
        FrameKind kind;
        // Style: set while one of its sub-messages is being parsed above it.
        UBool childPending;
        // Plural and select: no selector seen yet; "other" seen.
        UBool isEmpty;
        UBool hasOther;
        // Message: the argument type of the enclosing argument.
        // Style: the argument's own type.
        UMessagePatternArgType argType;
        int32_t nestingLevel;
        // Where parsing continues; after a child finished, its result.
        int32_t index;
        // Message: its start part. Style: its argument's start part, or -1
        // when the style alone is being parsed.
        int32_t startPart;
        // Style: where the style text begins (syntax errors point here).
        int32_t styleStart;
    };

    void run();
    UBool continueMessage(Frame &f, int32_t &result);
    UBool continueChoiceStyle(Frame &f, int32_t &result);
    UBool continuePluralOrSelectStyle(Frame &f, int32_t &result);

    void pushMessage(int32_t index, int32_t msgStartLength, int32_t nestingLevel,
                     UMessagePatternArgType parentType);
    void pushStyle(UMessagePatternArgType argType, int32_t argStart, int32_t index,
                   int32_t nestingLevel);
    void push(const Frame &f);

    // Parses an argument from its '{': returns the index after its '}', or
    // kPushed when its style frame was pushed.
    int32_t parseArg(int32_t index, int32_t argStartLength, int32_t nestingLevel);
    int32_t parseSimpleStyle(int32_t start);
    void parseDouble(int32_t start, int32_t limit, UBool allowInfinity);

    int32_t skipWhiteSpace(int32_t index) const;
    int32_t skipIdentifier(int32_t index) const;
    int32_t skipDouble(int32_t index) const;
    UBool isOffsetColon(int32_t index) const;
    UBool inMessageFormatPattern(int32_t nestingLevel) const;
    UBool inTopLevelChoiceMessage(int32_t nestingLevel, UMessagePatternArgType parentType) const;

    void addPart(UMessagePatternPartType type, int32_t index, int32_t length, int32_t value);
    void addLimitPart(int32_t start, UMessagePatternPartType type, int32_t index, int32_t length,
                      int32_t value);
    void addArgDoublePart(double numericValue, int32_t start, int32_t length);
    void fail(UErrorCode code, int32_t index);

    static const int32_t kPushed = -1;

    MessagePattern &mp;
    UParseError *parseError;
    UErrorCode &errorCode;
    const UChar *s;
    int32_t len;
    MaybeStackArray<Frame, 16> stack;
    int32_t depth;
};

U_NAMESPACE_END

#endif
