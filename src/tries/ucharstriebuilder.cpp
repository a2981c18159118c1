// UCharsTrieBuilder: its strings (behind a length unit) and the 16-bit encodings
// of values, node leads (with intermediate values) and jump deltas for the
// generic layout; the elements and the output buffer are kept as
// stringtriebuilder_storage.h says.
#include "vok/ucharstriebuilder.h"

#include "tries/stringtriebuilder_storage.h"

// Collects strings with their values and writes them as one compact array of 16-bit units. add()
// appends to strings and elements; build() and buildUnicodeString() both go through buildImpl(),
// which prepares the order and the buffer, runs the generic StringTrieBuilder::build() and
// finishes the output. The element getters and write methods below serve that generic layout.
// Output grows from the end of uchars towards its start, so the trie is the last ucharsLength
// units and jump targets are written before the deltas that lead to them.
U_NAMESPACE_BEGIN

using stringtriebuilder::Output;

namespace {

/* A lead unit, then the low one or both 16-bit halves of value: how long values and deltas end. */
struct LeadAndTrail {
    // trailLength must be 1 or 2; with 0 the last assignment would overwrite the lead. For value
    // 0x12345678 and trailLength 2 the units are lead, 0x1234, 0x5678; with trailLength 1 only
    // 0x5678 follows, and the caller has to put the upper bits into the lead.
    LeadAndTrail(int32_t lead, int32_t value, int32_t trailLength) : length(1 + trailLength) {
        units[0] = (UChar)lead;
        if (trailLength == 2) {
            units[1] = (UChar)((uint32_t)value >> 16);
        }
        units[trailLength] = (UChar)value;
    }
    UChar units[3];
    int32_t length;
};

}  // namespace

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(UCharsTrieBuilder)

UCharsTrieBuilder::UCharsTrieBuilder(UErrorCode & /*errorCode*/)
    : elements(nullptr), elementsCapacity(0), elementsLength(0), uchars(nullptr), ucharsCapacity(0),
      ucharsLength(0) {}

UCharsTrieBuilder::~UCharsTrieBuilder() {
    uprv_free(elements);
    uprv_free(uchars);
}

// The pointer goes straight into the buffer of strings, so it must not be kept across an add() or
// clear().
const UChar *UCharsTrieBuilder::elementString(int32_t i, int32_t &length) const {
    const UChar *s = strings.getBuffer() + elements[i].stringOffset;
    length = s[0];
    return s + 1;
}

// left and right point to element numbers, not to elements, and context is the builder that owns
// them. The numbers are looked up in elements during the sort, so that array must stay as it is
// until the sort ends.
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
    // With equal units up to the shorter length, the shorter string sorts first: "a" against "ab"
    // gives 1 - 2 = -1. Zero means that the same string was added twice.
    return leftLength - rightLength;
}

UCharsTrieBuilder &UCharsTrieBuilder::add(const UnicodeString &s, int32_t value, UErrorCode &errorCode) {
    const int32_t length = s.length();
    if (!stringtriebuilder::makeRoomForElement(ucharsLength, length, elements, elementsCapacity, elementsLength,
                                               errorCode)) {
        return *this;
    }
    const int32_t offset = strings.length();
    // The length is stored in a single 16-bit unit, so it has to fit into 0xffff for
    // elementString() to find the whole string again.
    strings.append((UChar)length).append(s);
    // append() reports no error itself, so a failure shows only in the state or length of strings.
    // With offset 10 and a string of 3 units the new length must be 14.
    if (strings.isBogus() || strings.length() != offset + 1 + length) {
        strings.truncate(offset);  // the element is not added
        errorCode = U_MEMORY_ALLOCATION_ERROR;
        return *this;
    }
    // elementsLength is raised last, so an early return above leaves no half-filled element
    // behind.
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
    // The trie gets the base of the array, to free it later, and the address of its first unit,
    // which is the one written last.
    return Output<UChar>{uchars, ucharsCapacity, ucharsLength}.handOver(
        new UCharsTrie(uchars, uchars + (ucharsCapacity - ucharsLength)), errorCode);
}

UnicodeString &UCharsTrieBuilder::buildUnicodeString(UStringTrieBuildOption buildOption,
                                                     UnicodeString &result, UErrorCode &errorCode) {
    buildImpl(buildOption, errorCode);
    if (U_SUCCESS(errorCode)) {
        // The string is set as a read-only alias of the builder's buffer, not terminated by a NUL.
        // It is usable only while that buffer exists and is unchanged, thus not after the builder
        // is destroyed.
        result.setTo(false, Output<UChar>{uchars, ucharsCapacity, ucharsLength}.start(), ucharsLength);
    }
    return result;
}

void UCharsTrieBuilder::buildImpl(UStringTrieBuildOption buildOption, UErrorCode &errorCode) {
    Output<UChar> output{uchars, ucharsCapacity, ucharsLength};
    // strings.length() is the sum of all string lengths plus one length unit per element, which
    // gives prepare() a measure for the buffer size.
    if (output.prepare(elements, elementsLength, compareElementStrings, this, strings.length(), errorCode)) {
        StringTrieBuilder::build(buildOption, elementsLength, errorCode);
        output.finish(errorCode);
    }
}

// Drops the contents but keeps both allocated arrays and their capacities for the next set of
// strings.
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
    // unitIndex must be below the element's length. One past it would read the length unit of the
    // string stored next.
    return elementString(i, length)[unitIndex];
}

int32_t UCharsTrieBuilder::getElementValue(int32_t i) const { return elements[i].value; }

// Looking at the first and last elements is enough: in sorted order, whatever units these two
// share are shared by those between them.
int32_t UCharsTrieBuilder::getLimitOfLinearMatch(int32_t first, int32_t last, int32_t unitIndex) const {
    int32_t firstLength, lastLength;
    const UChar *f = elementString(first, firstLength);
    const UChar *l = elementString(last, lastLength);
    return stringtriebuilder::limitOfLinearMatch(f, firstLength, l, lastLength, unitIndex);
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
    return Output<UChar>{uchars, ucharsCapacity, ucharsLength}.ensureCapacity(length);
}

int32_t UCharsTrieBuilder::write(int32_t unit) {
    // The temporary works on the builder's own members, so ucharsLength moves with each write;
    // writeDeltaTo() depends on that.
    return Output<UChar>{uchars, ucharsCapacity, ucharsLength}.write(unit);
}

int32_t UCharsTrieBuilder::writeUnits(const UChar *s, int32_t length) {
    return Output<UChar>{uchars, ucharsCapacity, ucharsLength}.write(s, length);
}

int32_t UCharsTrieBuilder::writeElementUnits(int32_t i, int32_t unitIndex, int32_t length) {
    int32_t stringLength;
    // elementString() already steps over the length unit, so unitIndex counts from the first unit
    // of the string.
    return writeUnits(elementString(i, stringLength) + unitIndex, length);
}

int32_t UCharsTrieBuilder::writeValueAndFinal(int32_t value, UBool isFinal) {
    const int32_t finalBit = isFinal ? UCharsTrie::kValueIsFinal : 0;
    if (0 <= value && value <= UCharsTrie::kMaxOneUnitValue) {
        return write(value | finalBit);
    }
    // Negative values take the three-unit form, since all 32 bits are needed. In the two-unit form
    // the upper bits are added to the lead: 0x54321 gives kMinTwoUnitValueLead + 5, then 0x4321.
    const LeadAndTrail units =
        value < 0 || value > UCharsTrie::kMaxTwoUnitValue
            ? LeadAndTrail(UCharsTrie::kThreeUnitValueLead | finalBit, value, 2)
            : LeadAndTrail((UCharsTrie::kMinTwoUnitValueLead + (value >> 16)) | finalBit, value, 1);
    return writeUnits(units.units, units.length);
}

int32_t UCharsTrieBuilder::writeValueAndType(UBool hasValue, int32_t value, int32_t node) {
    if (!hasValue) {
        return write(node);
    }
    /* The intermediate value goes into the node's own lead unit. */
    if (0 <= value && value <= UCharsTrie::kMaxOneUnitNodeValue) {
        // One is added so that value 0 still differs from having no value: with node 3, value 0
        // gives 0x43 and value 5 gives 0x183, while a bare node is 3.
        return write(((value + 1) << 6) | node);
    }
    // Shifting by 10 moves bits 16 and up to bit 6 and up, and the mask clears what falls on the
    // node bits. For 0x12345 this adds 0x40 to the lead, and the trail unit is 0x2345.
    const LeadAndTrail units =
        value < 0 || value > UCharsTrie::kMaxTwoUnitNodeValue
            ? LeadAndTrail(UCharsTrie::kThreeUnitNodeValueLead | node, value, 2)
            : LeadAndTrail((UCharsTrie::kMinTwoUnitNodeValueLead + ((value >> 10) & 0x7fc0)) | node, value, 1);
    return writeUnits(units.units, units.length);
}

int32_t UCharsTrieBuilder::writeDeltaTo(int32_t jumpTarget) {
    // Both numbers count units from the end of the buffer. The distance is taken before the delta
    // is written, so it starts behind the delta, where a reader stands after reading it: length 50
    // and target 20 give 30.
    int32_t i = ucharsLength - jumpTarget;
    if (i <= UCharsTrie::kMaxOneUnitDelta) {
        return write(i);
    }
    const LeadAndTrail units = i <= UCharsTrie::kMaxTwoUnitDelta
                                   ? LeadAndTrail(UCharsTrie::kMinTwoUnitDeltaLead + (i >> 16), i, 1)
                                   : LeadAndTrail(UCharsTrie::kThreeUnitDeltaLead, i, 2);
    return writeUnits(units.units, units.length);
}

U_NAMESPACE_END
