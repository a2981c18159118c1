// BytesTrieBuilder: element storage and the byte encodings of values, node
// leads and jump deltas for the generic layout.
#include "vok/bytestriebuilder.h"

#include "containers/uarrsort.h"
#include "foundation/charstr.h"
#include "foundation/cmemory.h"

U_NAMESPACE_BEGIN

namespace {

constexpr int32_t kInitialElements = 1024;
constexpr int32_t kMaxStringLength = 0xffff;

}  // namespace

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
    if (U_FAILURE(errorCode)) {
        return *this;
    }
    if (bytesLength > 0) {
        errorCode = U_NO_WRITE_PERMISSION;  // already built
        return *this;
    }
    const int32_t length = s.length();
    if (length > kMaxStringLength) {
        errorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return *this;
    }
    if (elementsLength == elementsCapacity) {
        int32_t newCapacity = elementsCapacity == 0 ? kInitialElements : 4 * elementsCapacity;
        Element *newElements =
            newCapacity > 0x7fffffff / 16 ? nullptr : (Element *)uprv_malloc((size_t)newCapacity * sizeof(Element));
        if (newElements == nullptr) {
            errorCode = U_MEMORY_ALLOCATION_ERROR;
            return *this;
        }
        if (elementsLength > 0) {
            uprv_memcpy(newElements, elements, (size_t)elementsLength * sizeof(Element));
        }
        uprv_free(elements);
        elements = newElements;
        elementsCapacity = newCapacity;
    }
    const int32_t oldStringsLength = strings->length();
    int32_t offset = oldStringsLength;
    if (length > 0xff) {
        offset = ~offset;
        strings->append((char)(length >> 8), errorCode);
    }
    strings->append((char)length, errorCode);
    strings->append(s.data(), length, errorCode);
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
    BytesTrie *trie = new BytesTrie(bytes, bytes + (bytesCapacity - bytesLength));
    if (trie == nullptr) {
        errorCode = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    bytes = nullptr;  // adopted by the trie
    bytesCapacity = 0;
    bytesLength = 0;
    return trie;
}

StringPiece BytesTrieBuilder::buildStringPiece(UStringTrieBuildOption buildOption, UErrorCode &errorCode) {
    buildImpl(buildOption, errorCode);
    if (U_FAILURE(errorCode)) {
        return StringPiece();
    }
    return StringPiece(bytes + (bytesCapacity - bytesLength), bytesLength);
}

void BytesTrieBuilder::buildImpl(UStringTrieBuildOption buildOption, UErrorCode &errorCode) {
    if (U_FAILURE(errorCode)) {
        return;
    }
    if (bytesLength > 0) {
        return;  // already built
    }
    if (elementsLength == 0) {
        errorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return;
    }
    /* Sort element indexes by string, then reorder the elements. */
    MaybeStackArray<int32_t, 64> order;
    Element *sorted = (Element *)uprv_malloc((size_t)elementsLength * sizeof(Element));
    if (order.resize(elementsLength) == nullptr || sorted == nullptr) {
        uprv_free(sorted);
        errorCode = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    for (int32_t i = 0; i < elementsLength; ++i) order[i] = i;
    uprv_sortArray(order.getAlias(), elementsLength, 4, compareElementStrings, this, false, &errorCode);
    for (int32_t i = 0; i < elementsLength; ++i) sorted[i] = elements[order[i]];
    uprv_memcpy(elements, sorted, (size_t)elementsLength * sizeof(Element));
    uprv_free(sorted);
    if (U_FAILURE(errorCode)) {
        return;
    }
    for (int32_t i = 1; i < elementsLength; ++i) {
        if (compareElements(i - 1, i) == 0) {
            errorCode = U_ILLEGAL_ARGUMENT_ERROR;  // duplicate string
            return;
        }
    }
    int32_t capacity = strings->length() > 1024 ? strings->length() : 1024;
    if (bytesCapacity < capacity) {
        uprv_free(bytes);
        bytes = (char *)uprv_malloc(capacity);
        bytesCapacity = bytes == nullptr ? 0 : capacity;
    }
    if (bytes == nullptr) {
        errorCode = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    StringTrieBuilder::build(buildOption, elementsLength, errorCode);
    if (U_SUCCESS(errorCode) && bytes == nullptr) {
        errorCode = U_MEMORY_ALLOCATION_ERROR;  // the output could not grow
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
    int32_t minLength = firstLength < lastLength ? firstLength : lastLength;
    while (++byteIndex < minLength && f[byteIndex] == l[byteIndex]) {
    }
    return byteIndex;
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
    if (bytes == nullptr) {
        return false;  // a previous growth failed
    }
    if (length > bytesCapacity) {
        int32_t newCapacity = bytesCapacity;
        do {
            if (newCapacity > 0x3fffffff) {
                newCapacity = -1;
                break;
            }
            newCapacity *= 2;
        } while (newCapacity < length);
        char *newBytes = newCapacity < 0 ? nullptr : (char *)uprv_malloc(newCapacity);
        if (newBytes == nullptr) {
            uprv_free(bytes);
            bytes = nullptr;
            bytesCapacity = 0;
            return false;
        }
        uprv_memcpy(newBytes + (newCapacity - bytesLength), bytes + (bytesCapacity - bytesLength), bytesLength);
        uprv_free(bytes);
        bytes = newBytes;
        bytesCapacity = newCapacity;
    }
    return true;
}

int32_t BytesTrieBuilder::write(int32_t byte) {
    int32_t newLength = bytesLength + 1;
    if (ensureCapacity(newLength)) {
        bytesLength = newLength;
        bytes[bytesCapacity - bytesLength] = (char)byte;
    }
    return bytesLength;
}

int32_t BytesTrieBuilder::writeBytes(const char *b, int32_t length) {
    int32_t newLength = bytesLength + length;
    if (ensureCapacity(newLength)) {
        bytesLength = newLength;
        uprv_memcpy(bytes + (bytesCapacity - bytesLength), b, length);
    }
    return bytesLength;
}

int32_t BytesTrieBuilder::writeElementUnits(int32_t i, int32_t byteIndex, int32_t length) {
    int32_t stringLength;
    return writeBytes((const char *)elementString(i, stringLength) + byteIndex, length);
}

int32_t BytesTrieBuilder::writeValueAndFinal(int32_t value, UBool isFinal) {
    if (0 <= value && value <= BytesTrie::kMaxOneByteValue) {
        return write(((BytesTrie::kMinOneByteValueLead + value) << 1) | isFinal);
    }
    char intBytes[5];
    int32_t length = 1;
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
    intBytes[0] = (char)(((uint8_t)intBytes[0] << 1) | isFinal);
    return writeBytes(intBytes, length);
}

int32_t BytesTrieBuilder::writeValueAndType(UBool hasValue, int32_t value, int32_t node) {
    /* In a bytes trie the intermediate value is a node of its own, before the lead. */
    int32_t offset = write(node);
    if (hasValue) {
        offset = writeValueAndFinal(value, false);
    }
    return offset;
}

int32_t BytesTrieBuilder::writeDeltaTo(int32_t jumpTarget) {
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
