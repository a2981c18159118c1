/**
 * @file
 * vok: BytesTrieBuilder, which serializes a set of (byte string, value)
 * pairs into the BytesTrie form.
 */
#ifndef VOK_BYTESTRIEBUILDER_H
#define VOK_BYTESTRIEBUILDER_H

#include "vok/bytestrie.h"
#include "vok/stringtriebuilder.h"

#ifdef __cplusplus

U_NAMESPACE_BEGIN

class CharString;

/**
 * Collects (byte string, value) pairs and serializes them as a BytesTrie.
 * Building sorts the strings; duplicates fail with U_ILLEGAL_ARGUMENT_ERROR
 * and an empty builder with U_INDEX_OUTOFBOUNDS_ERROR.
 */
class U_COMMON_API BytesTrieBuilder : public StringTrieBuilder {
public:
    /** An empty builder. */
    explicit BytesTrieBuilder(UErrorCode &errorCode);
    virtual ~BytesTrieBuilder();
    BytesTrieBuilder(const BytesTrieBuilder &) = delete;
    BytesTrieBuilder &operator=(const BytesTrieBuilder &) = delete;

    /** Adds a string of at most 65535 bytes; refused (U_NO_WRITE_PERMISSION) once built. */
    BytesTrieBuilder &add(const StringPiece &s, int32_t value, UErrorCode &errorCode);
    /** The same for bytes and a length (-1: NUL-terminated). */
    BytesTrieBuilder &add(const char *s, int32_t length, int32_t value, UErrorCode &errorCode) {
        return add(length < 0 ? StringPiece(s) : StringPiece(s, length), value, errorCode);
    }

    /** A new trie that owns the serialized form; the builder keeps its strings but no output. */
    BytesTrie *build(UStringTrieBuildOption buildOption, UErrorCode &errorCode);
    /** The serialized form, held by the builder until it changes; a second call returns it again. */
    StringPiece buildStringPiece(UStringTrieBuildOption buildOption, UErrorCode &errorCode);
    /** The same as a pointer and a length. */
    const char *buildBytes(UStringTrieBuildOption buildOption, int32_t &length, UErrorCode &errorCode) {
        StringPiece bytes = buildStringPiece(buildOption, errorCode);
        length = bytes.length();
        return U_SUCCESS(errorCode) ? bytes.data() : nullptr;
    }

    /** Removes all strings and the output. */
    BytesTrieBuilder &clear();

    UOBJECT_DECLARE_RTTI()

private:
    struct Element {
        int32_t stringOffset;  // of the length byte; ~offset for a two-byte length
        int32_t value;
    };

    /** Byte-wise (unsigned) order of two elements' strings. */
    int32_t compareElements(int32_t left, int32_t right) const;
    static int32_t U_CALLCONV compareElementStrings(const void *context, const void *left,
                                                    const void *right);
    void buildImpl(UStringTrieBuildOption buildOption, UErrorCode &errorCode);
    const uint8_t *elementString(int32_t i, int32_t &length) const;
    UBool ensureCapacity(int32_t length);
    int32_t writeBytes(const char *b, int32_t length);

    int32_t getElementStringLength(int32_t i) const override;
    UChar getElementUnit(int32_t i, int32_t byteIndex) const override;
    int32_t getElementValue(int32_t i) const override;
    int32_t getLimitOfLinearMatch(int32_t first, int32_t last, int32_t byteIndex) const override;
    int32_t countElementUnits(int32_t start, int32_t limit, int32_t byteIndex) const override;
    int32_t skipElementsBySomeUnits(int32_t i, int32_t byteIndex, int32_t count) const override;
    int32_t indexOfElementWithNextUnit(int32_t i, int32_t byteIndex, UChar byte) const override;
    UBool matchNodesCanHaveValues() const override { return false; }
    int32_t getMaxBranchLinearSubNodeLength() const override { return 5; }
    int32_t getMinLinearMatch() const override { return 0x10; }
    int32_t getMaxLinearMatchLength() const override { return 0x10; }
    int32_t write(int32_t byte) override;
    int32_t writeElementUnits(int32_t i, int32_t byteIndex, int32_t length) override;
    int32_t writeValueAndFinal(int32_t value, UBool isFinal) override;
    int32_t writeValueAndType(UBool hasValue, int32_t value, int32_t node) override;
    int32_t writeDeltaTo(int32_t jumpTarget) override;

    CharString *strings;
    Element *elements;
    int32_t elementsCapacity;
    int32_t elementsLength;
    /** The output fills this buffer from its end. */
    char *bytes;
    int32_t bytesCapacity;
    int32_t bytesLength;
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
