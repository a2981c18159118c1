// Parsing message-format patterns into MessagePattern parts.

#include "message/msgpatparser.h"

#include <locale.h>
#include <stdlib.h>

#include "foundation/parseerror.h"
#include "foundation/putilimp.h"
#include "message/messagepatternlist.h"
#include "properties/patternprops.h"

// Turns pattern text into parts in one pass from left to right, with an explicit stack of frames
// in place of recursion, so deep nesting does not use up the call stack. run() works on the top
// frame: its continue function reads text until it finishes or pushes a child, and the index at
// which a child ends is where its parent resumes. parseArg() links the two kinds of frame, because
// a choice, plural or select argument opens a style frame whose sub-messages are message frames
// again. Errors go into errorCode, and parts added before an error remain.
U_NAMESPACE_BEGIN

namespace {

const UChar kApos = 0x27;
const UChar kInfinity = 0x221e;
const UChar kLessOrEqual = 0x2264;

// The longest number text converted with strtod.
const int32_t kMaxDoubleText = 127;

// Numbers are written the same everywhere: they never depend on the
// process's LC_NUMERIC.
double strtodC(const char *text, char **end) {
    // Created on the first call and then kept for the life of the process; C++ guarantees that
    // concurrent first calls initialize it once.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    if (cLocale == (locale_t)0) {
        *end = const_cast<char *>(text);  // no locale object: the number is rejected
        return 0;
    }
    return strtod_l(text, end, cLocale);
}

// Compares s[0, length) with a lower-case ASCII word, ignoring ASCII case.
UBool matchesWordIgnoreCase(const UChar *s, const char *word, int32_t length) {
    for (int32_t i = 0; i < length; ++i) {
        UChar c = s[i];
        if (0x41 <= c && c <= 0x5a) c = (UChar)(c + 0x20);
        if (c != (UChar)word[i]) return FALSE;
    }
    return TRUE;
}

}  // namespace

// s points into the buffer of the pattern's own string, so that string must not change while the
// parser is in use. Apostrophes to be added are recorded as INSERT_CHAR parts, which leaves the
// text as it is.
MessagePatternParser::MessagePatternParser(MessagePattern &pattern, UParseError *pe,
                                           UErrorCode &ec)
    : mp(pattern), parseError(pe), errorCode(ec), s(pattern.msg.getBuffer()),
      len(pattern.msg.length()), depth(0) {}

void MessagePatternParser::parseMessage() {
    pushMessage(0, 0, 0, UMSGPAT_ARG_TYPE_NONE);
    run();
}

void MessagePatternParser::parseChoiceStyle() {
    // The -1 says that no argument encloses the style: run() then adds no ARG_LIMIT part, and part
    // 0 will be something other than MSG_START.
    pushStyle(UMSGPAT_ARG_TYPE_CHOICE, -1, 0, 0);
    run();
}

void MessagePatternParser::parsePluralOrSelectStyle(UMessagePatternArgType argType) {
    pushStyle(argType, -1, 0, 0);
    run();
}

// Runs the frame on top of the stack until it finishes or opens a child;
// a finished frame hands its result (a pattern index) to its parent.
void MessagePatternParser::run() {
    while (depth > 0 && U_SUCCESS(errorCode)) {
        int32_t self = depth - 1;
        // A copy, not a reference: a continue function may push a child, and growing the stack
        // could move the frame while it is in use.
        Frame f = stack[self];
        int32_t result = 0;
        UBool done;
        switch (f.kind) {
        case kMessage: done = continueMessage(f, result); break;
        case kChoiceStyle: done = continueChoiceStyle(f, result); break;
        default: done = continuePluralOrSelectStyle(f, result); break;
        }
        if (U_FAILURE(errorCode)) {
            return;
        }
        if (!done) {
            // A child was pushed above this frame; keep this frame's progress.
            stack[self] = f;
            continue;
        }
        if (f.kind != kMessage && f.startPart >= 0) {
            // The style ends at its argument's closing '}'.
            addLimitPart(f.startPart, UMSGPAT_PART_TYPE_ARG_LIMIT, result, 1, f.argType);
            ++result;
        }
        // Finishing pops the frame, and its parent picks up at result. In "{n,select,other{a}}"
        // the sub-message returns 18, the style stops on the '}' at 18, and the outer message
        // resumes at 19, the end of the text.
        depth = self;
        if (depth > 0) {
            stack[depth - 1].index = result;
        }
    }
}

// Returns FALSE when a child frame was pushed and TRUE when the message ended or an error was set;
// result counts only without an error. f.index is not updated on the way out, since run()
// overwrites it with the child's result.
UBool MessagePatternParser::continueMessage(Frame &f, int32_t &result) {
    const UMessagePatternArgType parentType = f.argType;
    int32_t index = f.index;
    while (index < len) {
        UChar c = s[index++];
        if (c == kApos) {
            if (index == len) {
                // An apostrophe at the very end is text; quote it.
                addPart(UMSGPAT_PART_TYPE_INSERT_CHAR, index, 0, kApos);
                mp.needsAutoQuoting = TRUE;
            } else {
                c = s[index];
                if (c == kApos) {
                    // "''" is one apostrophe of text.
                    addPart(UMSGPAT_PART_TYPE_SKIP_SYNTAX, index++, 1, 0);
                } else if (mp.aposMode == UMSGPAT_APOS_DOUBLE_REQUIRED || c == 0x7b ||
                           c == 0x7d || (parentType == UMSGPAT_ARG_TYPE_CHOICE && c == 0x7c) ||
                           (parentType == UMSGPAT_ARG_TYPE_PLURAL && c == 0x23)) {
                    // Quoted text up to the next single apostrophe.
                    addPart(UMSGPAT_PART_TYPE_SKIP_SYNTAX, index - 1, 1, 0);
                    for (;;) {
                        // index is on the character after the opening apostrophe, or on the second
                        // of a pair, and neither can close the quotation, so the search starts one
                        // further on. In "'{'" parts are added for the apostrophes at 0 and 2, and
                        // the brace between them stays text.
                        index = mp.msg.indexOf(kApos, index + 1);
                        if (index < 0) {
                            index = len;
                            addPart(UMSGPAT_PART_TYPE_INSERT_CHAR, index, 0, kApos);
                            mp.needsAutoQuoting = TRUE;
                            break;
                        }
                        if (index + 1 < len && s[index + 1] == kApos) {
                            addPart(UMSGPAT_PART_TYPE_SKIP_SYNTAX, ++index, 1, 0);
                        } else {
                            addPart(UMSGPAT_PART_TYPE_SKIP_SYNTAX, index++, 1, 0);
                            break;
                        }
                    }
                } else {
                    // A lone apostrophe is text; auto-quoting doubles it.
                    addPart(UMSGPAT_PART_TYPE_INSERT_CHAR, index, 0, kApos);
                    mp.needsAutoQuoting = TRUE;
                }
            }
        } else if (parentType == UMSGPAT_ARG_TYPE_PLURAL && c == 0x23) {
            // '#' counts only directly in a plural sub-message. Inside a select nested in that
            // plural the frame's type is select, and '#' is plain text.
            addPart(UMSGPAT_PART_TYPE_REPLACE_NUMBER, index - 1, 1, 0);
        } else if (c == 0x7b) {
            index = parseArg(index - 1, 1, f.nestingLevel);
            if (index == kPushed) {
                return FALSE;
            }
        } else if ((f.nestingLevel > 0 && c == 0x7d) ||
                   (parentType == UMSGPAT_ARG_TYPE_CHOICE && c == 0x7c)) {
            // A choice sub-message does not own the '}' of its argument.
            int32_t limitLength = (parentType == UMSGPAT_ARG_TYPE_CHOICE && c == 0x7d) ? 0 : 1;
            addLimitPart(f.startPart, UMSGPAT_PART_TYPE_MSG_LIMIT, index - 1, limitLength,
                         f.nestingLevel);
            // A choice message stops on its '|' or '}' so that the style can look at which one it
            // was; other messages stop after their own '}'.
            result = parentType == UMSGPAT_ARG_TYPE_CHOICE ? index - 1 : index;
            return TRUE;
        }
        if (U_FAILURE(errorCode)) {
            return TRUE;
        }
    }
    // The text ran out inside a nested message, so a '}' is missing. The last message of a choice
    // style parsed alone is the exception, as the end of the text is its proper end.
    if (f.nestingLevel > 0 && !inTopLevelChoiceMessage(f.nestingLevel, parentType)) {
        fail(U_UNMATCHED_BRACES, 0);
        return TRUE;
    }
    addLimitPart(f.startPart, UMSGPAT_PART_TYPE_MSG_LIMIT, index, 0, f.nestingLevel);
    result = index;
    return TRUE;
}

// Returns the index after the closing '}', or kPushed when a choice, plural or select style was
// pushed and run() has to finish the argument. The 0 returned with an error is not a position.
int32_t MessagePatternParser::parseArg(int32_t index, int32_t argStartLength,
                                       int32_t nestingLevel) {
    // Kept as an index and not a pointer, because adding parts can move the array. The type is not
    // known yet, so ARG_START gets NONE and is corrected below.
    int32_t argStart = mp.partCount;
    UMessagePatternArgType argType = UMSGPAT_ARG_TYPE_NONE;
    addPart(UMSGPAT_PART_TYPE_ARG_START, index, argStartLength, argType);
    if (U_FAILURE(errorCode)) {
        return 0;
    }
    int32_t nameIndex = index = skipWhiteSpace(index + argStartLength);
    if (index == len) {
        fail(U_UNMATCHED_BRACES, 0);
        return 0;
    }
    index = skipIdentifier(index);
    // An empty name, as in "{}", is an empty range here and comes back as not valid, like "{01}";
    // "{0}" gives 0, and "{name}" gives not a number.
    int32_t number = MessagePattern::parseArgNumber(mp.msg, nameIndex, index);
    int32_t length = index - nameIndex;
    if (number >= 0) {
        if (length > MessagePattern::Part::MAX_LENGTH || number > MessagePattern::Part::MAX_VALUE) {
            fail(U_INDEX_OUTOFBOUNDS_ERROR, nameIndex);
            return 0;
        }
        mp.hasArgNumbers = TRUE;
        addPart(UMSGPAT_PART_TYPE_ARG_NUMBER, nameIndex, length, number);
    } else if (number == UMSGPAT_ARG_NAME_NOT_NUMBER) {
        if (length > MessagePattern::Part::MAX_LENGTH) {
            fail(U_INDEX_OUTOFBOUNDS_ERROR, nameIndex);
            return 0;
        }
        mp.hasArgNames = TRUE;
        addPart(UMSGPAT_PART_TYPE_ARG_NAME, nameIndex, length, 0);
    } else {
        fail(U_PATTERN_SYNTAX_ERROR, nameIndex);
        return 0;
    }
    index = skipWhiteSpace(index);
    if (index == len) {
        fail(U_UNMATCHED_BRACES, 0);
        return 0;
    }
    UChar c = s[index];
    if (c == 0x7d) {
        // {name}: a bare argument.
    } else if (c != 0x2c) {
        fail(U_PATTERN_SYNTAX_ERROR, nameIndex);
        return 0;
    } else {
        int32_t typeIndex = index = skipWhiteSpace(index + 1);
        while (index < len && MessagePattern::isArgTypeChar(s[index])) {
            ++index;
        }
        length = index - typeIndex;
        index = skipWhiteSpace(index);
        if (index == len) {
            fail(U_UNMATCHED_BRACES, 0);
            return 0;
        }
        if (length == 0 || ((c = s[index]) != 0x2c && c != 0x7d)) {
            fail(U_PATTERN_SYNTAX_ERROR, nameIndex);
            return 0;
        }
        if (length > MessagePattern::Part::MAX_LENGTH) {
            fail(U_INDEX_OUTOFBOUNDS_ERROR, nameIndex);
            return 0;
        }
        argType = UMSGPAT_ARG_TYPE_SIMPLE;
        // The three special types all have six letters. Their type is kept as the value of the
        // ARG_START part; only simple types get an ARG_TYPE part for their text.
        if (length == 6) {
            const UChar *word = s + typeIndex;
            if (matchesWordIgnoreCase(word, "choice", 6)) {
                argType = UMSGPAT_ARG_TYPE_CHOICE;
            } else if (matchesWordIgnoreCase(word, "plural", 6)) {
                argType = UMSGPAT_ARG_TYPE_PLURAL;
            } else if (matchesWordIgnoreCase(word, "select", 6)) {
                argType = UMSGPAT_ARG_TYPE_SELECT;
            }
        }
        (*mp.partsList)[argStart].value = (int16_t)argType;
        if (argType == UMSGPAT_ARG_TYPE_SIMPLE) {
            addPart(UMSGPAT_PART_TYPE_ARG_TYPE, typeIndex, length, 0);
        }
        if (c == 0x7d) {
            if (argType != UMSGPAT_ARG_TYPE_SIMPLE) {
                fail(U_PATTERN_SYNTAX_ERROR, nameIndex);  // a complex argument needs its style
                return 0;
            }
        } else {
            ++index;
            if (argType != UMSGPAT_ARG_TYPE_SIMPLE) {
                pushStyle(argType, argStart, index, nestingLevel);
                return kPushed;
            }
            index = parseSimpleStyle(index);
        }
    }
    addLimitPart(argStart, UMSGPAT_PART_TYPE_ARG_LIMIT, index, 1, argType);
    return index + 1;
}

// Takes the style as raw text up to the '}' that closes the argument and returns the index of that
// '}'. In "{0,number,#}" start is 10, the '}' is at 11, and the part has length 1. Braces may
// nest, and those between apostrophes are not counted.
int32_t MessagePatternParser::parseSimpleStyle(int32_t start) {
    int32_t index = start;
    int32_t nestedBraces = 0;
    while (index < len) {
        UChar c = s[index++];
        if (c == kApos) {
            // Quoted literal text: skip to just after its closing apostrophe.
            index = mp.msg.indexOf(kApos, index);
            // Unlike in message text, a quotation left open is an error here. A pair "''" passes
            // as an empty quotation.
            if (index < 0) {
                fail(U_PATTERN_SYNTAX_ERROR, start);
                return 0;
            }
            ++index;
        } else if (c == 0x7b) {
            ++nestedBraces;
        } else if (c == 0x7d) {
            if (nestedBraces > 0) {
                --nestedBraces;
            } else {
                int32_t length = --index - start;
                if (length > MessagePattern::Part::MAX_LENGTH) {
                    fail(U_INDEX_OUTOFBOUNDS_ERROR, start);
                    return 0;
                }
                addPart(UMSGPAT_PART_TYPE_ARG_STYLE, start, length, 0);
                return index;
            }
        }
    }
    fail(U_UNMATCHED_BRACES, 0);
    return 0;
}

// A style frame checks its beginning when it is pushed: the first selector
// is read by its continue function.
void MessagePatternParser::pushStyle(UMessagePatternArgType argType, int32_t argStart,
                                     int32_t index, int32_t nestingLevel) {
    Frame f = {};
    f.kind = argType == UMSGPAT_ARG_TYPE_CHOICE ? kChoiceStyle : kPluralOrSelectStyle;
    f.argType = argType;
    f.nestingLevel = nestingLevel;
    f.startPart = argStart;
    f.styleStart = index;
    // Stays TRUE until an offset or a sub-message has been read, which is what restricts "offset:"
    // to the beginning of the style.
    f.isEmpty = TRUE;
    if (argType == UMSGPAT_ARG_TYPE_CHOICE) {
        index = skipWhiteSpace(index);
        if (index == len || s[index] == 0x7d) {
            fail(U_PATTERN_SYNTAX_ERROR, 0);  // no choice style
            return;
        }
    }
    f.index = index;
    push(f);
}

void MessagePatternParser::pushMessage(int32_t index, int32_t msgStartLength,
                                       int32_t nestingLevel, UMessagePatternArgType parentType) {
    if (nestingLevel > MessagePattern::Part::MAX_VALUE) {
        fail(U_INDEX_OUTOFBOUNDS_ERROR, index);
        return;
    }
    Frame f = {};
    f.kind = kMessage;
    f.argType = parentType;
    f.nestingLevel = nestingLevel;
    // Taken before addPart(), this is the index that MSG_START is about to get; the frame needs it
    // to link the limit part later.
    f.startPart = mp.partCount;
    f.index = index + msgStartLength;
    addPart(UMSGPAT_PART_TYPE_MSG_START, index, msgStartLength, nestingLevel);
    if (U_SUCCESS(errorCode)) {
        push(f);
    }
}

void MessagePatternParser::push(const Frame &f) {
    if (depth == stack.getCapacity() &&
        (depth > INT32_MAX / 2 || stack.resize(2 * depth, depth) == nullptr)) {
        errorCode = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    stack[depth++] = f;
}

// Each call reads one number and separator and pushes the message after it, or finds the end. For
// "0#a|1#b" the first message starts at 2 and stops on the '|' at 3; the next call resumes there,
// skips to 4 and reads the 1.
UBool MessagePatternParser::continueChoiceStyle(Frame &f, int32_t &result) {
    int32_t index = f.index;
    if (f.childPending) {
        // The sub-message stopped at the end of the pattern, at the
        // argument's '}' or at the '|' before the next choice.
        f.childPending = FALSE;
        if (index == len) {
            result = index;
            return TRUE;
        }
        if (s[index] == 0x7d) {
            // A '}' closes a style inside a message, but in a choice style parsed alone there is
            // nothing for it to close.
            if (!inMessageFormatPattern(f.nestingLevel)) {
                fail(U_PATTERN_SYNTAX_ERROR, f.styleStart);
                return TRUE;
            }
            result = index;
            return TRUE;
        }
        index = skipWhiteSpace(index + 1);
    }
    int32_t numberIndex = index;
    index = skipDouble(index);
    int32_t length = index - numberIndex;
    if (length == 0) {
        fail(U_PATTERN_SYNTAX_ERROR, f.styleStart);
        return TRUE;
    }
    if (length > MessagePattern::Part::MAX_LENGTH) {
        fail(U_INDEX_OUTOFBOUNDS_ERROR, numberIndex);
        return TRUE;
    }
    parseDouble(numberIndex, index, TRUE);
    if (U_FAILURE(errorCode)) {
        return TRUE;
    }
    index = skipWhiteSpace(index);
    if (index == len) {
        fail(U_PATTERN_SYNTAX_ERROR, f.styleStart);
        return TRUE;
    }
    UChar c = s[index];
    if (!(c == 0x23 || c == 0x3c || c == kLessOrEqual)) {
        fail(U_PATTERN_SYNTAX_ERROR, f.styleStart);
        return TRUE;
    }
    // A choice has its number part before the selector, whereas an explicit plural value has the
    // selector first.
    addPart(UMSGPAT_PART_TYPE_ARG_SELECTOR, index, 1, 0);
    f.childPending = TRUE;
    pushMessage(index + 1, 0, f.nestingLevel + 1, UMSGPAT_ARG_TYPE_CHOICE);
    return U_FAILURE(errorCode);
}

// Handles one selector per call, then pushes its sub-message and waits for run() to call again.
// The loop repeats just for an offset, which has no sub-message.
UBool MessagePatternParser::continuePluralOrSelectStyle(Frame &f, int32_t &result) {
    const UBool isPlural = f.argType == UMSGPAT_ARG_TYPE_PLURAL;
    int32_t index = f.index;
    if (f.childPending) {
        f.childPending = FALSE;
        f.isEmpty = FALSE;
    }
    for (;;) {
        index = skipWhiteSpace(index);
        UBool eos = index == len;
        if (eos || s[index] == 0x7d) {
            // The end of the pattern closes only a style parsed alone, and
            // a '}' only a style inside a message.
            if (eos == inMessageFormatPattern(f.nestingLevel)) {
                fail(U_PATTERN_SYNTAX_ERROR, f.styleStart);
                return TRUE;
            }
            // Plural and select styles both require a selector "other"; the flag lives in the
            // frame because the selectors are read in separate calls.
            if (!f.hasOther) {
                fail(U_DEFAULT_KEYWORD_MISSING, 0);
                return TRUE;
            }
            result = index;
            return TRUE;
        }
        int32_t selectorIndex = index;
        if (isPlural && s[selectorIndex] == 0x3d) {
            // An explicit value such as "=3".
            index = skipDouble(index + 1);
            int32_t length = index - selectorIndex;
            if (length == 1) {
                fail(U_PATTERN_SYNTAX_ERROR, f.styleStart);
                return TRUE;
            }
            if (length > MessagePattern::Part::MAX_LENGTH) {
                fail(U_INDEX_OUTOFBOUNDS_ERROR, selectorIndex);
                return TRUE;
            }
            // For "=3" the selector part covers both characters, and an ARG_INT part with value 3
            // follows it.
            addPart(UMSGPAT_PART_TYPE_ARG_SELECTOR, selectorIndex, length, 0);
            parseDouble(selectorIndex + 1, index, FALSE);
        } else {
            index = skipIdentifier(index);
            int32_t length = index - selectorIndex;
            if (length == 0) {
                fail(U_PATTERN_SYNTAX_ERROR, f.styleStart);
                return TRUE;
            }
            // skipIdentifier() stops before the colon, so the length is 6 and the colon is tested
            // separately. "offset{...}" without the colon is an ordinary selector.
            if (isPlural && length == 6 && isOffsetColon(selectorIndex)) {
                // "offset:" and a number, allowed only before the first selector.
                if (!f.isEmpty) {
                    fail(U_PATTERN_SYNTAX_ERROR, f.styleStart);
                    return TRUE;
                }
                int32_t valueIndex = skipWhiteSpace(index + 1);
                index = skipDouble(valueIndex);
                if (index == valueIndex) {
                    fail(U_PATTERN_SYNTAX_ERROR, f.styleStart);
                    return TRUE;
                }
                if (index - valueIndex > MessagePattern::Part::MAX_LENGTH) {
                    fail(U_INDEX_OUTOFBOUNDS_ERROR, valueIndex);
                    return TRUE;
                }
                parseDouble(valueIndex, index, FALSE);
                if (U_FAILURE(errorCode)) {
                    return TRUE;
                }
                f.isEmpty = FALSE;
                continue;
            }
            if (length > MessagePattern::Part::MAX_LENGTH) {
                fail(U_INDEX_OUTOFBOUNDS_ERROR, selectorIndex);
                return TRUE;
            }
            addPart(UMSGPAT_PART_TYPE_ARG_SELECTOR, selectorIndex, length, 0);
            static const UChar kOther[] = {0x6f, 0x74, 0x68, 0x65, 0x72};  // "other"
            if (length == 5 && uprv_memcmp(s + selectorIndex, kOther, sizeof(kOther)) == 0) {
                f.hasOther = TRUE;
            }
        }
        if (U_FAILURE(errorCode)) {
            return TRUE;
        }
        index = skipWhiteSpace(index);
        if (index == len || s[index] != 0x7b) {
            fail(U_PATTERN_SYNTAX_ERROR, selectorIndex);
            return TRUE;
        }
        f.childPending = TRUE;
        pushMessage(index, 1, f.nestingLevel + 1, f.argType);
        return U_FAILURE(errorCode);
    }
}

// start must be below limit, as the first character is read without a test. "-5" ends in the digit
// loop as an ARG_INT part of -5; "1.5" leaves the loop at the '.' and is converted as a double.
void MessagePatternParser::parseDouble(int32_t start, int32_t limit, UBool allowInfinity) {
    // Small integers become integer parts; everything else goes through strtod.
    int32_t value = 0;
    int32_t isNegative = 0;
    int32_t index = start;
    UChar c = s[index++];
    if (c == 0x2d || c == 0x2b) {
        isNegative = c == 0x2d;
        if (index == limit) {
            fail(U_PATTERN_SYNTAX_ERROR, start);  // a sign alone
            return;
        }
        c = s[index++];
    }
    if (c == kInfinity) {
        if (allowInfinity && index == limit) {
            double infinity = uprv_getInfinity();
            addArgDoublePart(isNegative ? -infinity : infinity, start, limit - start);
            return;
        }
        fail(U_PATTERN_SYNTAX_ERROR, start);
        return;
    }
    while (0x30 <= c && c <= 0x39) {
        value = value * 10 + (c - 0x30);
        // Adding isNegative allows one more below zero, where a 16-bit value reaches one further
        // than above it. Stopping here also keeps value far from overflowing.
        if (value > MessagePattern::Part::MAX_VALUE + isNegative) {
            break;  // does not fit in an integer part
        }
        if (index == limit) {
            addPart(UMSGPAT_PART_TYPE_ARG_INT, start, limit - start, isNegative ? -value : value);
            return;
        }
        c = s[index++];
    }
    int32_t length = limit - start;
    if (length <= kMaxDoubleText) {
        char numberChars[kMaxDoubleText + 1];
        UBool invariant = TRUE;
        for (int32_t i = 0; i < length; ++i) {
            UChar u = s[start + i];
            // A character beyond ASCII would be cut to a different byte by the cast, so it rules
            // out the conversion; "1" followed by U+221E fails this way.
            invariant &= u < 0x80;
            numberChars[i] = (char)u;
        }
        numberChars[length] = 0;
        if (invariant) {
            char *end;
            double numericValue = strtodC(numberChars, &end);
            // strtod stops at the first character it cannot use. skipDouble() lets through text
            // such as "1-2", where the conversion stops after the 1, and it is rejected here.
            if (end == numberChars + length) {
                addArgDoublePart(numericValue, start, length);
                return;
            }
        }
    }
    fail(U_PATTERN_SYNTAX_ERROR, start);
}

int32_t MessagePatternParser::skipWhiteSpace(int32_t index) const {
    return (int32_t)(PatternProps::skipWhiteSpace(s + index, len - index) - s);
}

int32_t MessagePatternParser::skipIdentifier(int32_t index) const {
    return (int32_t)(PatternProps::skipIdentifier(s + index, len - index) - s);
}

// Skips the characters a number may consist of: + - . 0-9 E e and U+221E.
int32_t MessagePatternParser::skipDouble(int32_t index) const {
    while (index < len) {
        UChar c = s[index];
        if ((c < 0x30 && c != 0x2b && c != 0x2d && c != 0x2e) ||
            (c > 0x39 && c != 0x65 && c != 0x45 && c != kInfinity)) {
            break;
        }
        ++index;
    }
    return index;
}

UBool MessagePatternParser::isOffsetColon(int32_t index) const {
    static const UChar kOffsetColon[] = {0x6f, 0x66, 0x66, 0x73, 0x65, 0x74, 0x3a};  // "offset:"
    const int32_t n = (int32_t)(sizeof(kOffsetColon) / sizeof(UChar));
    // The length test comes first, so that the comparison never reads past the end of the pattern.
    return len - index >= n && uprv_memcmp(s + index, kOffsetColon, sizeof(kOffsetColon)) == 0;
}

// True while parsing a whole message, not a style parsed alone.
UBool MessagePatternParser::inMessageFormatPattern(int32_t nestingLevel) const {
    // An argument directly in the outermost message also has level 0, so part 0 decides: a style
    // parsed alone starts with a number or a selector, or has no part yet.
    return nestingLevel > 0 ||
           (mp.partCount > 0 && (*mp.partsList)[0].type == UMSGPAT_PART_TYPE_MSG_START);
}

// A sub-message of a choice style parsed alone ends with the pattern.
UBool MessagePatternParser::inTopLevelChoiceMessage(int32_t nestingLevel,
                                                    UMessagePatternArgType parentType) const {
    return nestingLevel == 1 && parentType == UMSGPAT_ARG_TYPE_CHOICE &&
           (*mp.partsList)[0].type != UMSGPAT_PART_TYPE_MSG_START;
}

void MessagePatternParser::addPart(UMessagePatternPartType type, int32_t index, int32_t length,
                                   int32_t value) {
    if (!mp.partsList->ensureCapacityForOneMore(mp.partCount, errorCode)) {
        return;
    }
    // Goes through partsList because mp.parts is not refreshed until postParse() and may point to
    // old storage after the list has grown.
    MessagePattern::Part &part = (*mp.partsList)[mp.partCount++];
    part.type = type;
    part.index = index;
    // The casts cut off higher bits, so callers must check lengths and values against Part's
    // limits first.
    part.length = (uint16_t)length;
    part.value = (int16_t)value;
    part.limitPartIndex = 0;
}

// Links the two ends: the start part receives the index that the limit part gets next, so this
// must happen before addPart() raises partCount.
void MessagePatternParser::addLimitPart(int32_t start, UMessagePatternPartType type,
                                        int32_t index, int32_t length, int32_t value) {
    (*mp.partsList)[start].limitPartIndex = mp.partCount;
    addPart(type, index, length, value);
}

void MessagePatternParser::addArgDoublePart(double numericValue, int32_t start, int32_t length) {
    int32_t numericIndex = mp.numericValuesLength;
    // The position must fit in the part's value, which limits how many numbers one pattern can
    // hold.
    if (numericIndex > MessagePattern::Part::MAX_VALUE) {
        fail(U_INDEX_OUTOFBOUNDS_ERROR, start);
        return;
    }
    if (mp.numericValuesList == nullptr) {
        mp.numericValuesList = new MessagePattern::NumberList();
        if (mp.numericValuesList == nullptr) {
            errorCode = U_MEMORY_ALLOCATION_ERROR;
            return;
        }
    }
    if (!mp.numericValuesList->ensureCapacityForOneMore(numericIndex, errorCode)) {
        return;
    }
    (*mp.numericValuesList)[mp.numericValuesLength++] = numericValue;
    addPart(UMSGPAT_PART_TYPE_ARG_DOUBLE, start, length, numericIndex);
}

// Records the error and returns; the caller has to stop by itself. Errors that concern the whole
// pattern, such as missing braces, pass index 0.
void MessagePatternParser::fail(UErrorCode code, int32_t index) {
    errorCode = code;
    uprv_setParseError(s, len, index, TRUE, parseError);
}

U_NAMESPACE_END
