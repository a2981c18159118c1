/**
 * @file
 * vok: UCharsTrieBuilder, which serializes a set of (UTF-16 string, value)
 * pairs into the UCharsTrie form.
 */
#ifndef VOK_UCHARSTRIEBUILDER_H
#define VOK_UCHARSTRIEBUILDER_H

#include "vok/stringtriebuilder.h"
#include "vok/ucharstrie.h"
#include "vok/unistr.h"

#ifdef __cplusplus

U_NAMESPACE_BEGIN

/**
 * Collects (UTF-16 string, value) pairs and serializes them as a UCharsTrie.
 * Building sorts the strings; duplicates fail with U_ILLEGAL_ARGUMENT_ERROR
 * and an empty builder with U_INDEX_OUTOFBOUNDS_ERROR.
 */
class U_COMMON_API UCharsTrieBuilder : public StringTrieBuilder {
public:
    /** An empty builder. */
    explicit UCharsTrieBuilder(UErrorCode &errorCode);
    virtual ~UCharsTrieBuilder();
    UCharsTrieBuilder(const UCharsTrieBuilder &) = delete;
    UCharsTrieBuilder &operator=(const UCharsTrieBuilder &) = delete;

    /** Adds a string of at most 65535 units; refused (U_NO_WRITE_PERMISSION) once built. */
    UCharsTrieBuilder &add(const UnicodeString &s, int32_t value, UErrorCode &errorCode);

    /** A new trie that owns the serialized form; the builder keeps its strings but no output. */
    UCharsTrie *build(UStringTrieBuildOption buildOption, UErrorCode &errorCode);
    /** Sets result to a read-only alias of the serialized form held by the builder. */
    UnicodeString &buildUnicodeString(UStringTrieBuildOption buildOption, UnicodeString &result,
                                      UErrorCode &errorCode);

    /** Removes all strings and the output. */
    UCharsTrieBuilder &clear();

    UOBJECT_DECLARE_RTTI()

private:
    struct Element {
        int32_t stringOffset;  // of the length unit
        int32_t value;
    };

    int32_t compareElements(int32_t left, int32_t right) const;
    static int32_t U_CALLCONV compareElementStrings(const void *context, const void *left,
                                                    const void *right);
    void buildImpl(UStringTrieBuildOption buildOption, UErrorCode &errorCode);
    const UChar *elementString(int32_t i, int32_t &length) const;
    UBool ensureCapacity(int32_t length);
    int32_t writeUnits(const UChar *s, int32_t length);

    int32_t getElementStringLength(int32_t i) const override;
    UChar getElementUnit(int32_t i, int32_t unitIndex) const override;
    int32_t getElementValue(int32_t i) const override;
    int32_t getLimitOfLinearMatch(int32_t first, int32_t last, int32_t unitIndex) const override;
    int32_t countElementUnits(int32_t start, int32_t limit, int32_t unitIndex) const override;
    int32_t skipElementsBySomeUnits(int32_t i, int32_t unitIndex, int32_t count) const override;
    int32_t indexOfElementWithNextUnit(int32_t i, int32_t unitIndex, UChar unit) const override;
    UBool matchNodesCanHaveValues() const override { return true; }
    int32_t getMaxBranchLinearSubNodeLength() const override { return 5; }
    int32_t getMinLinearMatch() const override { return 0x30; }
    int32_t getMaxLinearMatchLength() const override { return 0x10; }
    int32_t write(int32_t unit) override;
    int32_t writeElementUnits(int32_t i, int32_t unitIndex, int32_t length) override;
    int32_t writeValueAndFinal(int32_t value, UBool isFinal) override;
    int32_t writeValueAndType(UBool hasValue, int32_t value, int32_t node) override;
    int32_t writeDeltaTo(int32_t jumpTarget) override;

    UnicodeString strings;
    Element *elements;
    int32_t elementsCapacity;
    int32_t elementsLength;
    /** The output fills this buffer from its end. */
    UChar *uchars;
    int32_t ucharsCapacity;
    int32_t ucharsLength;
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
