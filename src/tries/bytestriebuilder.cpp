// BytesTrieBuilder: its strings (behind a one- or two-byte length) and the byte
// encodings of values, node leads and jump deltas for the generic layout; the
// elements and the output buffer are kept as stringtriebuilder_storage.h says.
#include "vok/bytestriebuilder.h"

#include "foundation/charstr.h"
#include "tries/stringtriebuilder_storage.h"

// Collects byte strings with 32-bit values and serializes them as a bytes trie. add() appends a
// string to one shared pool and records its offset and value. build() and buildStringPiece() both
// run buildImpl(), which prepares the output, lets the generic StringTrieBuilder lay out the nodes
// through the element queries and write functions here, and then finishes the buffer. The output
// grows from the end of bytes towards its start, so jump targets are written before the jumps to
// them, and positions count from the end.
U_NAMESPACE_BEGIN

using stringtriebuilder::Output;

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(BytesTrieBuilder)

BytesTrieBuilder::BytesTrieBuilder(UErrorCode &errorCode)
    : strings(nullptr), elements(nullptr), elementsCapacity(0), elementsLength(0), bytes(nullptr),
      bytesCapacity(0), bytesLength(0) {
    if (U_FAILURE(errorCode)) {
        return;
    }
    strings = new CharString();
    if (strings == nullptr) {
        errorCode = U_MEMORY_ALLOCATION_ERROR;
    }
}

BytesTrieBuilder::~BytesTrieBuilder() {
    delete strings;
    uprv_free(elements);
    uprv_free(bytes);
}

// A non-negative stringOffset points to a one-byte length; a negative one is the complement of the
// offset of a two-byte, big-endian length, so 300 is read as 0x01 0x2c. The returned pointer goes
// into the pool and holds only until strings changes.
const uint8_t *BytesTrieBuilder::elementString(int32_t i, int32_t &length) const {
    int32_t offset = elements[i].stringOffset;
    const uint8_t *s = (const uint8_t *)strings->data();
    if (offset >= 0) {
        length = s[offset];
        return s + offset + 1;
    }
    offset = ~offset;
    length = (s[offset] << 8) | s[offset + 1];
    return s + offset + 2;
}

int32_t U_CALLCONV BytesTrieBuilder::compareElementStrings(const void *context, const void *left,
                                                           const void *right) {
    const BytesTrieBuilder *builder = (const BytesTrieBuilder *)context;
    return builder->compareElements(*(const int32_t *)left, *(const int32_t *)right);
}

BytesTrieBuilder &BytesTrieBuilder::add(const StringPiece &s, int32_t value, UErrorCode &errorCode) {
    const int32_t length = s.length();
    if (!stringtriebuilder::makeRoomForElement(bytesLength, length, elements, elementsCapacity, elementsLength,
                                               errorCode)) {
        return *this;
    }
    const int32_t oldStringsLength = strings->length();
    int32_t offset = oldStringsLength;
    if (length > 0xff) {
        // The complement can mark offset 0 as well, turning it into -1; negation would leave 0,
        // which reads as a one-byte length.
        offset = ~offset;
        strings->append((char)(length >> 8), errorCode);
    }
    strings->append((char)length, errorCode);
    strings->append(s.data(), length, errorCode);
    // The length bytes may be in the pool already when a later append fails, so it is cut back to
    // where it was.
    if (U_FAILURE(errorCode)) {
        strings->truncate(oldStringsLength);  // the element is not added
        return *this;
    }
    elements[elementsLength].stringOffset = offset;
    elements[elementsLength].value = value;
    ++elementsLength;
    return *this;
}

BytesTrie *BytesTrieBuilder::build(UStringTrieBuildOption buildOption, UErrorCode &errorCode) {
    buildImpl(buildOption, errorCode);
    if (U_FAILURE(errorCode)) {
        return nullptr;
    }
    return Output<char>{bytes, bytesCapacity, bytesLength}.handOver(
        new BytesTrie(bytes, bytes + (bytesCapacity - bytesLength)), errorCode);
}

StringPiece BytesTrieBuilder::buildStringPiece(UStringTrieBuildOption buildOption, UErrorCode &errorCode) {
    buildImpl(buildOption, errorCode);
    if (U_FAILURE(errorCode)) {
        return StringPiece();
    }
    // The piece refers to the builder's own buffer without copying it, so it must not outlive the
    // builder or a later change to the output.
    return StringPiece(Output<char>{bytes, bytesCapacity, bytesLength}.start(), bytesLength);
}

void BytesTrieBuilder::buildImpl(UStringTrieBuildOption buildOption, UErrorCode &errorCode) {
    Output<char> output{bytes, bytesCapacity, bytesLength};
    // A false return skips the layout, and the callers then go by errorCode alone: without a
    // failure they use the bytes as they are.
    if (output.prepare(elements, elementsLength, compareElementStrings, this, strings->length(), errorCode)) {
        StringTrieBuilder::build(buildOption, elementsLength, errorCode);
        output.finish(errorCode);
    }
}

BytesTrieBuilder &BytesTrieBuilder::clear() {
    strings->clear();
    elementsLength = 0;
    bytesLength = 0;
    return *this;
}

int32_t BytesTrieBuilder::compareElements(int32_t left, int32_t right) const {
    int32_t leftLength, rightLength;
    const uint8_t *l = elementString(left, leftLength);
    const uint8_t *r = elementString(right, rightLength);
    // Bytes compare as unsigned, and on a tie the shorter string sorts first: "ab" against "abc"
    // gives 2 - 3 = -1.
    int32_t common = leftLength < rightLength ? leftLength : rightLength;
    int32_t diff = common > 0 ? memcmp(l, r, common) : 0;
    if (diff != 0) {
        return diff;
    }
    return leftLength - rightLength;
}

int32_t BytesTrieBuilder::getElementStringLength(int32_t i) const {
    int32_t length;
    elementString(i, length);
    return length;
}

UChar BytesTrieBuilder::getElementUnit(int32_t i, int32_t byteIndex) const {
    int32_t length;
    return elementString(i, length)[byteIndex];
}

int32_t BytesTrieBuilder::getElementValue(int32_t i) const { return elements[i].value; }

int32_t BytesTrieBuilder::getLimitOfLinearMatch(int32_t first, int32_t last, int32_t byteIndex) const {
    int32_t firstLength, lastLength;
    const uint8_t *f = elementString(first, firstLength);
    const uint8_t *l = elementString(last, lastLength);
    // Two strings are enough because the elements are sorted: a prefix shared by the first and
    // last is shared by those between them.
    return stringtriebuilder::limitOfLinearMatch(f, firstLength, l, lastLength, byteIndex);
}

int32_t BytesTrieBuilder::countElementUnits(int32_t start, int32_t limit, int32_t byteIndex) const {
    return countDistinctUnits(start, limit, byteIndex);
}

int32_t BytesTrieBuilder::skipElementsBySomeUnits(int32_t i, int32_t byteIndex, int32_t count) const {
    return skipDistinctUnits(i, byteIndex, count);
}

int32_t BytesTrieBuilder::indexOfElementWithNextUnit(int32_t i, int32_t byteIndex, UChar byte) const {
    return skipUnit(i, byteIndex, byte);
}

UBool BytesTrieBuilder::ensureCapacity(int32_t length) {
    return Output<char>{bytes, bytesCapacity, bytesLength}.ensureCapacity(length);
}

int32_t BytesTrieBuilder::write(int32_t byte) { return Output<char>{bytes, bytesCapacity, bytesLength}.write(byte); }

int32_t BytesTrieBuilder::writeBytes(const char *b, int32_t length) {
    return Output<char>{bytes, bytesCapacity, bytesLength}.write(b, length);
}

int32_t BytesTrieBuilder::writeElementUnits(int32_t i, int32_t byteIndex, int32_t length) {
    int32_t stringLength;
    return writeBytes((const char *)elementString(i, stringLength) + byteIndex, length);
}

// Writes the value in one to five bytes, lead first. The lowest bit of the lead is the final flag;
// the other seven bits select the width and, in the shorter forms, also hold the top bits of the
// value.
int32_t BytesTrieBuilder::writeValueAndFinal(int32_t value, UBool isFinal) {
    if (0 <= value && value <= BytesTrie::kMaxOneByteValue) {
        return write(((BytesTrie::kMinOneByteValueLead + value) << 1) | isFinal);
    }
    char intBytes[5];
    int32_t length = 1;
    // Negative values need all 32 bits: -2 becomes the lead followed by ff ff ff fe. Up to
    // 0xffffff, three bytes after the lead suffice.
    if (value < 0 || value > 0xffffff) {
        intBytes[0] = (char)BytesTrie::kFiveByteValueLead;
        intBytes[1] = (char)((uint32_t)value >> 24);
        intBytes[2] = (char)((uint32_t)value >> 16);
        intBytes[3] = (char)((uint32_t)value >> 8);
        intBytes[4] = (char)value;
        length = 5;
    } else {
        if (value <= BytesTrie::kMaxTwoByteValue) {
            intBytes[0] = (char)(BytesTrie::kMinTwoByteValueLead + (value >> 8));
        } else {
            if (value <= BytesTrie::kMaxThreeByteValue) {
                intBytes[0] = (char)(BytesTrie::kMinThreeByteValueLead + (value >> 16));
            } else {
                intBytes[0] = (char)BytesTrie::kFourByteValueLead;
                intBytes[1] = (char)(value >> 16);
                length = 2;
            }
            intBytes[length++] = (char)(value >> 8);
        }
        intBytes[length++] = (char)value;
    }
    // The unshifted lead must be below 0x80, or the shift would lose its top bit. The bytes then
    // go out as one block, since writing them singly to an output that grows backwards would
    // reverse them.
    intBytes[0] = (char)(((uint8_t)intBytes[0] << 1) | isFinal);
    return writeBytes(intBytes, length);
}

int32_t BytesTrieBuilder::writeValueAndType(UBool hasValue, int32_t value, int32_t node) {
    /* In a bytes trie the intermediate value is a node of its own, before the lead. */
    int32_t offset = write(node);
    // Written second, the value is read first, and its clear final flag tells the reader to go on
    // to the node behind it.
    if (hasValue) {
        offset = writeValueAndFinal(value, false);
    }
    return offset;
}

int32_t BytesTrieBuilder::writeDeltaTo(int32_t jumpTarget) {
    // Both numbers count from the end of the output, and the delta goes directly in front of what
    // is there now. With bytesLength 500 and jumpTarget 380, the reader moves 120 bytes on from
    // the end of the delta. The target must already be written, so that i is not negative.
    int32_t i = bytesLength - jumpTarget;
    if (i <= BytesTrie::kMaxOneByteDelta) {
        return write(i);
    }
    char intBytes[5];
    int32_t length;
    if (i <= BytesTrie::kMaxTwoByteDelta) {
        intBytes[0] = (char)(BytesTrie::kMinTwoByteDeltaLead + (i >> 8));
        length = 1;
    } else if (i <= BytesTrie::kMaxThreeByteDelta) {
        intBytes[0] = (char)(BytesTrie::kMinThreeByteDeltaLead + (i >> 16));
        intBytes[1] = (char)(i >> 8);
        length = 2;
    } else if (i <= 0xffffff) {
        intBytes[0] = (char)BytesTrie::kFourByteDeltaLead;
        intBytes[1] = (char)(i >> 16);
        intBytes[2] = (char)(i >> 8);
        length = 3;
    } else {
        intBytes[0] = (char)BytesTrie::kFiveByteDeltaLead;
        intBytes[1] = (char)(i >> 24);
        intBytes[2] = (char)(i >> 16);
        intBytes[3] = (char)(i >> 8);
        length = 4;
    }
    intBytes[length++] = (char)i;
    return writeBytes(intBytes, length);
}

U_NAMESPACE_END
