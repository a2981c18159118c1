// MessagePattern: storage, copying, comparison and access to the parts;
// MessageImpl's helpers. The parsing itself is in msgpatparser.cpp.

#include "vok/messagepattern.h"

#include "foundation/parseerror.h"
#include "message/messagepatternlist.h"
#include "message/msgpatparser.h"
#include "properties/patternprops.h"

// A parsed pattern is held as its text plus a flat array of parts that point into that text by
// index and length, with numbers that do not fit in a part kept in a second array. Each parse
// entry point runs the same three steps: preParse() copies the text and empties the old result, a
// temporary MessagePatternParser appends the parts, and postParse() refreshes the array pointers
// that the accessors read. Copying and comparing work on the counted front of these arrays. The
// MessageImpl helpers rebuild message text without its quoting syntax.
U_NAMESPACE_BEGIN

static_assert(sizeof(MessagePattern::Part) == 16, "a part is 16 bytes");

// All pointers and counts start at null and zero, so the object can be destroyed, cleared or
// copied from even when init() fails.
MessagePattern::MessagePattern(UErrorCode &errorCode)
    : aposMode(UMSGPAT_APOS_DOUBLE_OPTIONAL), partsList(nullptr), parts(nullptr), partCount(0),
      numericValuesList(nullptr), numericValues(nullptr), numericValuesLength(0),
      hasArgNames(FALSE), hasArgNumbers(FALSE), needsAutoQuoting(FALSE) {
    init(errorCode);
}

MessagePattern::MessagePattern(UMessagePatternApostropheMode mode, UErrorCode &errorCode)
    : aposMode(mode), partsList(nullptr), parts(nullptr), partCount(0),
      numericValuesList(nullptr), numericValues(nullptr), numericValuesLength(0),
      hasArgNames(FALSE), hasArgNumbers(FALSE), needsAutoQuoting(FALSE) {
    init(errorCode);
}

MessagePattern::MessagePattern(const UnicodeString &pattern, UParseError *parseError,
                               UErrorCode &errorCode)
    : aposMode(UMSGPAT_APOS_DOUBLE_OPTIONAL), partsList(nullptr), parts(nullptr), partCount(0),
      numericValuesList(nullptr), numericValues(nullptr), numericValuesLength(0),
      hasArgNames(FALSE), hasArgNumbers(FALSE), needsAutoQuoting(FALSE) {
    if (init(errorCode)) {
        parse(pattern, parseError, errorCode);
    }
}

// A copy constructor has no way to report an error, so a failed copy shows as an empty pattern
// that keeps just the apostrophe mode of other.
MessagePattern::MessagePattern(const MessagePattern &other)
    : UObject(other), aposMode(other.aposMode), partsList(nullptr), parts(nullptr),
      partCount(0), numericValuesList(nullptr), numericValues(nullptr), numericValuesLength(0),
      hasArgNames(FALSE), hasArgNumbers(FALSE), needsAutoQuoting(FALSE) {
    UErrorCode errorCode = U_ZERO_ERROR;
    if (!copyStorage(other, errorCode)) {
        clear();
    }
}

MessagePattern &MessagePattern::operator=(const MessagePattern &other) {
    if (this == &other) {
        return *this;
    }
    // copyStorage() leaves the mode alone, so it is assigned here; otherwise the copied parts
    // would be paired with the wrong quoting rules.
    aposMode = other.aposMode;
    UErrorCode errorCode = U_ZERO_ERROR;
    if (!copyStorage(other, errorCode)) {
        clear();
    }
    return *this;
}

MessagePattern::~MessagePattern() {
    delete partsList;
    delete numericValuesList;
}

// Allocates the part list alone. The list of numbers stays null until a parse or a copy has a
// number to store, so its users must test for null.
UBool MessagePattern::init(UErrorCode &errorCode) {
    if (U_FAILURE(errorCode)) {
        return FALSE;
    }
    partsList = new PartList();
    if (partsList == nullptr) {
        errorCode = U_MEMORY_ALLOCATION_ERROR;
        return FALSE;
    }
    parts = partsList->getAlias();
    return TRUE;
}

// Copies the pattern, parts, numbers and flags of other (not the mode).
UBool MessagePattern::copyStorage(const MessagePattern &other, UErrorCode &errorCode) {
    msg = other.msg;
    hasArgNames = other.hasArgNames;
    hasArgNumbers = other.hasArgNumbers;
    needsAutoQuoting = other.needsAutoQuoting;
    // Both counts drop to zero before any copying and are raised only after their array has been
    // copied, so an early return never leaves a count covering elements that were not filled in.
    partCount = 0;
    numericValuesLength = 0;
    if (partsList == nullptr && !init(errorCode)) {
        return FALSE;
    }
    if (other.partCount > 0 && other.partsList != nullptr) {
        if (!partsList->copyFrom(*other.partsList, other.partCount, errorCode)) {
            return FALSE;
        }
        partCount = other.partCount;
    }
    parts = partsList->getAlias();
    if (other.numericValuesLength > 0) {
        if (numericValuesList == nullptr) {
            numericValuesList = new NumberList();
            if (numericValuesList == nullptr) {
                errorCode = U_MEMORY_ALLOCATION_ERROR;
                return FALSE;
            }
        }
        if (!numericValuesList->copyFrom(*other.numericValuesList, other.numericValuesLength,
                                         errorCode)) {
            return FALSE;
        }
        numericValuesLength = other.numericValuesLength;
    }
    numericValues = numericValuesList != nullptr ? numericValuesList->getAlias() : nullptr;
    // UnicodeString reports a failed assignment by turning bogus. A bogus source gives a bogus
    // copy too, so a difference between the two is the sign of failure.
    return msg.isBogus() == other.msg.isBogus();
}

void MessagePattern::clear() {
    msg.remove();
    hasArgNames = hasArgNumbers = needsAutoQuoting = FALSE;
    partCount = 0;
    numericValuesLength = 0;
}

// Returns TRUE when the parser may run. If errorCode already holds a failure, the previous pattern
// and parts are left as they were; otherwise they are gone even if this parse fails.
UBool MessagePattern::preParse(const UnicodeString &pattern, UParseError *parseError,
                               UErrorCode &errorCode) {
    if (U_FAILURE(errorCode)) {
        return FALSE;
    }
    uprv_clearParseError(parseError);
    // The pattern may be this object's own string, which clear() empties.
    const UnicodeString text(pattern);
    clear();
    if (partsList == nullptr && !init(errorCode)) {
        return FALSE;
    }
    msg = text;
    if (msg.isBogus()) {
        // A bogus pattern, or one that could not be copied.
        errorCode = text.isBogus() ? U_ILLEGAL_ARGUMENT_ERROR : U_MEMORY_ALLOCATION_ERROR;
        msg.remove();
        return FALSE;
    }
    return TRUE;
}

// Called after failed parses as well: growing a list can move its storage, which would leave these
// pointers aimed at the old buffer.
void MessagePattern::postParse() {
    parts = partsList != nullptr ? partsList->getAlias() : nullptr;
    numericValues = numericValuesList != nullptr ? numericValuesList->getAlias() : nullptr;
}

// A failed parse is not rolled back: the text and the parts added before the error stay readable,
// so callers have to check errorCode.
MessagePattern &MessagePattern::parse(const UnicodeString &pattern, UParseError *parseError,
                                      UErrorCode &errorCode) {
    if (preParse(pattern, parseError, errorCode)) {
        MessagePatternParser(*this, parseError, errorCode).parseMessage();
    }
    postParse();
    return *this;
}

MessagePattern &MessagePattern::parseChoiceStyle(const UnicodeString &pattern,
                                                 UParseError *parseError, UErrorCode &errorCode) {
    if (preParse(pattern, parseError, errorCode)) {
        MessagePatternParser(*this, parseError, errorCode).parseChoiceStyle();
    }
    postParse();
    return *this;
}

MessagePattern &MessagePattern::parsePluralStyle(const UnicodeString &pattern,
                                                 UParseError *parseError, UErrorCode &errorCode) {
    if (preParse(pattern, parseError, errorCode)) {
        MessagePatternParser(*this, parseError, errorCode)
            .parsePluralOrSelectStyle(UMSGPAT_ARG_TYPE_PLURAL);
    }
    postParse();
    return *this;
}

MessagePattern &MessagePattern::parseSelectStyle(const UnicodeString &pattern,
                                                 UParseError *parseError, UErrorCode &errorCode) {
    if (preParse(pattern, parseError, errorCode)) {
        MessagePatternParser(*this, parseError, errorCode)
            .parsePluralOrSelectStyle(UMSGPAT_ARG_TYPE_SELECT);
    }
    postParse();
    return *this;
}

UBool MessagePattern::operator==(const MessagePattern &other) const {
    if (this == &other) {
        return TRUE;
    }
    // The counts must match before the loop, which indexes both arrays up to partCount. The
    // numeric values need no comparison: equal text and equal parts yield the same numbers.
    if (aposMode != other.aposMode || msg != other.msg || partCount != other.partCount) {
        return FALSE;
    }
    for (int32_t i = 0; i < partCount; ++i) {
        if (parts[i] != other.parts[i]) {
            return FALSE;
        }
    }
    return TRUE;
}

// limitPartIndex is not part of the hash although operator== compares it. Equal patterns still
// hash alike; leaving it out can only add collisions.
int32_t MessagePattern::hashCode() const {
    // Wrapping 32-bit arithmetic.
    uint32_t hash = ((uint32_t)aposMode * 37u + (uint32_t)msg.hashCode()) * 37u +
                    (uint32_t)partCount;
    for (int32_t i = 0; i < partCount; ++i) {
        const Part &p = parts[i];
        uint32_t partHash =
            (((uint32_t)p.type * 37u + (uint32_t)p.index) * 37u + p.length) * 37u +
            (uint32_t)(int32_t)p.value;
        hash = hash * 37u + partHash;
    }
    return (int32_t)hash;
}

UClassID MessagePattern::getDynamicClassID() const { return nullptr; }

UBool MessagePattern::Part::operator==(const Part &other) const {
    return type == other.type && index == other.index && length == other.length &&
           value == other.value && limitPartIndex == other.limitPartIndex;
}

// An index outside 0 to partCount - 1 gives a shared default part, so the accessors built on this
// one need no range check. A reference to a real part lasts until the next parse, assignment or
// destruction.
const MessagePattern::Part &MessagePattern::getPart(int32_t i) const {
    static const Part kNoPart;
    return (0 <= i && i < partCount) ? parts[i] : kNoPart;
}

UMessagePatternPartType MessagePattern::getPartType(int32_t i) const {
    return getPart(i).type;
}

int32_t MessagePattern::getPatternIndex(int32_t partIndex) const {
    return getPart(partIndex).index;
}

UnicodeString MessagePattern::getSubstring(const Part &part) const {
    return UnicodeString(msg, part.index, part.length);
}

UBool MessagePattern::partSubstringMatches(const Part &part, const UnicodeString &s) const {
    return part.length == s.length() && part.getLimit() <= msg.length() &&
           msg.compare(part.index, part.length, s) == 0;
}

// An ARG_INT part carries its number itself, while the value of an ARG_DOUBLE part is a position
// in numericValues: "3" is stored as value 3, but "1.5" as the first such number is stored as
// value 0, with 1.5 in element 0.
double MessagePattern::getNumericValue(const Part &part) const {
    if (part.type == UMSGPAT_PART_TYPE_ARG_INT) {
        return part.value;
    }
    if (part.type == UMSGPAT_PART_TYPE_ARG_DOUBLE && 0 <= part.value &&
        part.value < numericValuesLength) {
        return numericValues[part.value];
    }
    return UMSGPAT_NO_NUMERIC_VALUE;
}

// pluralStart is the first part of the plural style. For "offset:1 other{...}" that is the number
// part, giving 1; without an offset it is a selector, giving 0.
double MessagePattern::getPluralOffset(int32_t pluralStart) const {
    const Part &part = getPart(pluralStart);
    return Part::hasNumericValue(part.type) ? getNumericValue(part) : 0;
}

int32_t MessagePattern::getLimitPartIndex(int32_t start) const {
    if (start < 0 || start >= partCount) {
        return -1;
    }
    return parts[start].limitPartIndex;
}

UnicodeString MessagePattern::autoQuoteApostropheDeep() const {
    if (!needsAutoQuoting) {
        return msg;
    }
    UnicodeString modified(msg);
    // Inserting from the end keeps the earlier indexes valid.
    for (int32_t i = partCount; i > 0;) {
        const Part &part = parts[--i];
        if (part.type == UMSGPAT_PART_TYPE_INSERT_CHAR) {
            modified.insert(part.index, (UChar)part.value);
        }
    }
    return modified;
}

int32_t MessagePattern::validateArgumentName(const UnicodeString &name) {
    if (!PatternProps::isIdentifier(name.getBuffer(), name.length())) {
        return UMSGPAT_ARG_NAME_NOT_VALID;
    }
    return parseArgNumber(name, 0, name.length());
}

int32_t MessagePattern::parseArgNumber(const UnicodeString &s, int32_t start, int32_t limit) {
    if (start < 0) start = 0;
    if (limit > s.length()) limit = s.length();
    if (start >= limit) {
        return UMSGPAT_ARG_NAME_NOT_VALID;
    }
    int32_t number;
    UBool badNumber;
    UChar c = s.charAt(start++);
    if (c == 0x30) {
        if (start == limit) {
            return 0;
        }
        number = 0;
        badNumber = TRUE;  // a leading zero
    } else if (0x31 <= c && c <= 0x39) {
        number = c - 0x30;
        badNumber = FALSE;
    } else {
        return UMSGPAT_ARG_NAME_NOT_NUMBER;
    }
    // A bad number is still read to its end, because a later non-digit changes the answer: "01" is
    // not valid, but "01a" is merely not a number.
    while (start < limit) {
        c = s.charAt(start++);
        if (0x30 <= c && c <= 0x39) {
            // INT32_MAX / 10 is 214748364, so 2147483639 is the largest number accepted; the few
            // values above it that would still fit are refused too.
            if (number >= INT32_MAX / 10) {
                badNumber = TRUE;  // the next digit could overflow
            }
            if (!badNumber) {
                number = number * 10 + (c - 0x30);
            }
        } else {
            return UMSGPAT_ARG_NAME_NOT_NUMBER;
        }
    }
    return badNumber ? UMSGPAT_ARG_NAME_NOT_VALID : number;
}

// Drops single apostrophes and turns each pair into one. doubleApos is the position where a second
// apostrophe would have to stand: in "it''s" the one at 2 is dropped and doubleApos becomes 3,
// then the one at 3 matches and is appended, giving "it's".
UnicodeString &MessageImpl::appendReducedApostrophes(const UnicodeString &s, int32_t start,
                                                     int32_t limit, UnicodeString &result) {
    if (start < 0) start = 0;
    if (limit > s.length()) limit = s.length();
    int32_t doubleApos = -1;
    while (start < limit) {
        int32_t i = s.indexOf((UChar)0x27, start, limit - start);
        if (i < 0) {
            result.append(s, start, limit - start);
            break;
        }
        if (i == doubleApos) {
            // The second of two apostrophes stands for one.
            result.append((UChar)0x27);
            ++start;
            doubleApos = -1;
        } else {
            result.append(s, start, i - start);
            doubleApos = start = i + 1;
        }
    }
    return result;
}

// Text of the message itself loses its SKIP_SYNTAX ranges, while each argument is copied whole,
// braces included, with its apostrophes reduced. INSERT_CHAR parts are ignored, so auto-quoting
// has no effect on the result.
UnicodeString &MessageImpl::appendSubMessageWithoutSkipSyntax(const MessagePattern &msgPattern,
                                                              int32_t msgStart,
                                                              UnicodeString &result) {
    const UnicodeString &msgString = msgPattern.getPatternString();
    const int32_t count = msgPattern.countParts();
    if (msgStart < 0 || msgStart >= count ||
        msgPattern.getPartType(msgStart) != UMSGPAT_PART_TYPE_MSG_START) {
        return result;
    }
    int32_t prevIndex = msgPattern.getPart(msgStart).getLimit();
    for (int32_t i = msgStart + 1; i < count; ++i) {
        const MessagePattern::Part &part = msgPattern.getPart(i);
        UMessagePatternPartType type = part.getType();
        int32_t index = part.getIndex();
        // This is the limit of the message at msgStart and not of a nested one, since the branch
        // for arguments jumps over everything inside them.
        if (type == UMSGPAT_PART_TYPE_MSG_LIMIT) {
            return result.append(msgString, prevIndex, index - prevIndex);
        } else if (type == UMSGPAT_PART_TYPE_SKIP_SYNTAX) {
            result.append(msgString, prevIndex, index - prevIndex);
            prevIndex = part.getLimit();
        } else if (type == UMSGPAT_PART_TYPE_ARG_START) {
            result.append(msgString, prevIndex, index - prevIndex);
            int32_t limitPart = msgPattern.getLimitPartIndex(i);
            if (limitPart <= i) {
                break;  // an argument left open by a failed parse
            }
            i = limitPart;
            int32_t argLimit = msgPattern.getPart(i).getLimit();
            appendReducedApostrophes(msgString, index, argLimit, result);
            prevIndex = argLimit;
        }
    }
    return result;
}

U_NAMESPACE_END
