// UCharsTrieBuilder: element storage and the 16-bit encodings of values, node
// leads (with intermediate values) and jump deltas for the generic layout.
#include "vok/ucharstriebuilder.h"

#include "containers/uarrsort.h"
#include "foundation/cmemory.h"

U_NAMESPACE_BEGIN

namespace {

constexpr int32_t kInitialElements = 1024;
constexpr int32_t kMaxStringLength = 0xffff;

}  // namespace

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(UCharsTrieBuilder)

UCharsTrieBuilder::UCharsTrieBuilder(UErrorCode & /*errorCode*/)
    : elements(nullptr), elementsCapacity(0), elementsLength(0), uchars(nullptr), ucharsCapacity(0),
      ucharsLength(0) {}

UCharsTrieBuilder::~UCharsTrieBuilder() {
    uprv_free(elements);
    uprv_free(uchars);
}

const UChar *UCharsTrieBuilder::elementString(int32_t i, int32_t &length) const {
    const UChar *s = strings.getBuffer() + elements[i].stringOffset;
    length = s[0];
    return s + 1;
}

int32_t U_CALLCONV UCharsTrieBuilder::compareElementStrings(const void *context, const void *left,
                                                            const void *right) {
    const UCharsTrieBuilder *builder = (const UCharsTrieBuilder *)context;
    return builder->compareElements(*(const int32_t *)left, *(const int32_t *)right);
}

int32_t UCharsTrieBuilder::compareElements(int32_t left, int32_t right) const {
    int32_t leftLength, rightLength;
    const UChar *l = elementString(left, leftLength);
    const UChar *r = elementString(right, rightLength);
    int32_t common = leftLength < rightLength ? leftLength : rightLength;
    for (int32_t i = 0; i < common; ++i) {
        if (l[i] != r[i]) {
            return (int32_t)l[i] - (int32_t)r[i];  // code unit order
        }
    }
    return leftLength - rightLength;
}

UCharsTrieBuilder &UCharsTrieBuilder::add(const UnicodeString &s, int32_t value, UErrorCode &errorCode) {
    if (U_FAILURE(errorCode)) {
        return *this;
    }
    if (ucharsLength > 0) {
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
    const int32_t offset = strings.length();
    strings.append((UChar)length).append(s);
    if (strings.isBogus() || strings.length() != offset + 1 + length) {
        strings.truncate(offset);  // the element is not added
        errorCode = U_MEMORY_ALLOCATION_ERROR;
        return *this;
    }
    elements[elementsLength].stringOffset = offset;
    elements[elementsLength].value = value;
    ++elementsLength;
    return *this;
}

UCharsTrie *UCharsTrieBuilder::build(UStringTrieBuildOption buildOption, UErrorCode &errorCode) {
    buildImpl(buildOption, errorCode);
    if (U_FAILURE(errorCode)) {
        return nullptr;
    }
    UCharsTrie *trie = new UCharsTrie(uchars, uchars + (ucharsCapacity - ucharsLength));
    if (trie == nullptr) {
        errorCode = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    uchars = nullptr;  // adopted by the trie
    ucharsCapacity = 0;
    ucharsLength = 0;
    return trie;
}

UnicodeString &UCharsTrieBuilder::buildUnicodeString(UStringTrieBuildOption buildOption,
                                                     UnicodeString &result, UErrorCode &errorCode) {
    buildImpl(buildOption, errorCode);
    if (U_SUCCESS(errorCode)) {
        result.setTo(false, uchars + (ucharsCapacity - ucharsLength), ucharsLength);
    }
    return result;
}

void UCharsTrieBuilder::buildImpl(UStringTrieBuildOption buildOption, UErrorCode &errorCode) {
    if (U_FAILURE(errorCode)) {
        return;
    }
    if (ucharsLength > 0) {
        return;  // already built
    }
    if (elementsLength == 0) {
        errorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return;
    }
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
    int32_t capacity = strings.length() > 1024 ? strings.length() : 1024;
    if (ucharsCapacity < capacity) {
        uprv_free(uchars);
        uchars = (UChar *)uprv_malloc((size_t)capacity * 2);
        ucharsCapacity = uchars == nullptr ? 0 : capacity;
    }
    if (uchars == nullptr) {
        errorCode = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    StringTrieBuilder::build(buildOption, elementsLength, errorCode);
    if (U_SUCCESS(errorCode) && uchars == nullptr) {
        errorCode = U_MEMORY_ALLOCATION_ERROR;  // the output could not grow
    }
}

UCharsTrieBuilder &UCharsTrieBuilder::clear() {
    strings.remove();
    elementsLength = 0;
    ucharsLength = 0;
    return *this;
}

int32_t UCharsTrieBuilder::getElementStringLength(int32_t i) const {
    int32_t length;
    elementString(i, length);
    return length;
}

UChar UCharsTrieBuilder::getElementUnit(int32_t i, int32_t unitIndex) const {
    int32_t length;
    return elementString(i, length)[unitIndex];
}

int32_t UCharsTrieBuilder::getElementValue(int32_t i) const { return elements[i].value; }

int32_t UCharsTrieBuilder::getLimitOfLinearMatch(int32_t first, int32_t last, int32_t unitIndex) const {
    int32_t firstLength, lastLength;
    const UChar *f = elementString(first, firstLength);
    const UChar *l = elementString(last, lastLength);
    int32_t minLength = firstLength < lastLength ? firstLength : lastLength;
    while (++unitIndex < minLength && f[unitIndex] == l[unitIndex]) {
    }
    return unitIndex;
}

int32_t UCharsTrieBuilder::countElementUnits(int32_t start, int32_t limit, int32_t unitIndex) const {
    return countDistinctUnits(start, limit, unitIndex);
}

int32_t UCharsTrieBuilder::skipElementsBySomeUnits(int32_t i, int32_t unitIndex, int32_t count) const {
    return skipDistinctUnits(i, unitIndex, count);
}

int32_t UCharsTrieBuilder::indexOfElementWithNextUnit(int32_t i, int32_t unitIndex, UChar unit) const {
    return skipUnit(i, unitIndex, unit);
}

UBool UCharsTrieBuilder::ensureCapacity(int32_t length) {
    if (uchars == nullptr) {
        return false;  // a previous growth failed
    }
    if (length > ucharsCapacity) {
        int32_t newCapacity = ucharsCapacity;
        do {
            if (newCapacity > 0x1fffffff) {
                newCapacity = -1;
                break;
            }
            newCapacity *= 2;
        } while (newCapacity < length);
        UChar *newUChars = newCapacity < 0 ? nullptr : (UChar *)uprv_malloc((size_t)newCapacity * 2);
        if (newUChars == nullptr) {
            uprv_free(uchars);
            uchars = nullptr;
            ucharsCapacity = 0;
            return false;
        }
        uprv_memcpy(newUChars + (newCapacity - ucharsLength), uchars + (ucharsCapacity - ucharsLength),
                    (size_t)ucharsLength * 2);
        uprv_free(uchars);
        uchars = newUChars;
        ucharsCapacity = newCapacity;
    }
    return true;
}

int32_t UCharsTrieBuilder::write(int32_t unit) {
    int32_t newLength = ucharsLength + 1;
    if (ensureCapacity(newLength)) {
        ucharsLength = newLength;
        uchars[ucharsCapacity - ucharsLength] = (UChar)unit;
    }
    return ucharsLength;
}

int32_t UCharsTrieBuilder::writeUnits(const UChar *s, int32_t length) {
    int32_t newLength = ucharsLength + length;
    if (ensureCapacity(newLength)) {
        ucharsLength = newLength;
        uprv_memcpy(uchars + (ucharsCapacity - ucharsLength), s, (size_t)length * 2);
    }
    return ucharsLength;
}

int32_t UCharsTrieBuilder::writeElementUnits(int32_t i, int32_t unitIndex, int32_t length) {
    int32_t stringLength;
    return writeUnits(elementString(i, stringLength) + unitIndex, length);
}

int32_t UCharsTrieBuilder::writeValueAndFinal(int32_t value, UBool isFinal) {
    const int32_t finalBit = isFinal ? UCharsTrie::kValueIsFinal : 0;
    if (0 <= value && value <= UCharsTrie::kMaxOneUnitValue) {
        return write(value | finalBit);
    }
    UChar intUnits[3];
    int32_t length;
    if (value < 0 || value > UCharsTrie::kMaxTwoUnitValue) {
        intUnits[0] = (UChar)(UCharsTrie::kThreeUnitValueLead | finalBit);
        intUnits[1] = (UChar)((uint32_t)value >> 16);
        intUnits[2] = (UChar)value;
        length = 3;
    } else {
        intUnits[0] = (UChar)((UCharsTrie::kMinTwoUnitValueLead + (value >> 16)) | finalBit);
        intUnits[1] = (UChar)value;
        length = 2;
    }
    return writeUnits(intUnits, length);
}

int32_t UCharsTrieBuilder::writeValueAndType(UBool hasValue, int32_t value, int32_t node) {
    if (!hasValue) {
        return write(node);
    }
    /* The intermediate value goes into the node's own lead unit. */
    UChar intUnits[3];
    int32_t length;
    if (value < 0 || value > UCharsTrie::kMaxTwoUnitNodeValue) {
        intUnits[0] = (UChar)(UCharsTrie::kThreeUnitNodeValueLead | node);
        intUnits[1] = (UChar)((uint32_t)value >> 16);
        intUnits[2] = (UChar)value;
        length = 3;
    } else if (value <= UCharsTrie::kMaxOneUnitNodeValue) {
        intUnits[0] = (UChar)(((value + 1) << 6) | node);
        length = 1;
    } else {
        intUnits[0] = (UChar)((UCharsTrie::kMinTwoUnitNodeValueLead + ((value >> 10) & 0x7fc0)) | node);
        intUnits[1] = (UChar)value;
        length = 2;
    }
    return writeUnits(intUnits, length);
}

int32_t UCharsTrieBuilder::writeDeltaTo(int32_t jumpTarget) {
    int32_t i = ucharsLength - jumpTarget;
    if (i <= UCharsTrie::kMaxOneUnitDelta) {
        return write(i);
    }
    UChar intUnits[3];
    int32_t length;
    if (i <= UCharsTrie::kMaxTwoUnitDelta) {
        intUnits[0] = (UChar)(UCharsTrie::kMinTwoUnitDeltaLead + (i >> 16));
        length = 1;
    } else {
        intUnits[0] = (UChar)UCharsTrie::kThreeUnitDeltaLead;
        intUnits[1] = (UChar)(i >> 16);
        length = 2;
    }
    intUnits[length++] = (UChar)i;
    return writeUnits(intUnits, length);
}

U_NAMESPACE_END
