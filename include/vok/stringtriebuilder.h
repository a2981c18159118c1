/**
 * @file
 * vok: the shared part of the BytesTrie and UCharsTrie builders: the
 * recursive layout of branch, linear-match and value nodes, written from the
 * end of the output towards its start so that every jump goes forward.
 */
#ifndef VOK_STRINGTRIEBUILDER_H
#define VOK_STRINGTRIEBUILDER_H

#include "vok/utypes.h"

/** How a builder trades build time against size. */
typedef enum UStringTrieBuildOption {
    /** Writes every subtrie where it is reached: fast to build. */
    USTRINGTRIE_BUILD_FAST,
    /** Writes identical subtries once and reaches them by jumps: smaller. */
    USTRINGTRIE_BUILD_SMALL
} UStringTrieBuildOption;

#ifdef __cplusplus

#include "vok/uobject.h"

U_NAMESPACE_BEGIN

class StringTrieNodes;

/**
 * The layout shared by BytesTrieBuilder and UCharsTrieBuilder: a subclass
 * presents its sorted elements through the element queries and writes the
 * nodes in its own encoding; build lays them out from the end backwards.
 */
class U_COMMON_API StringTrieBuilder : public UObject {
public:
    virtual ~StringTrieBuilder();

protected:
    friend class StringTrieNodes;

    StringTrieBuilder() {}

    /** Lays out elements [0, elementsLength), which are sorted and distinct. */
    void build(UStringTrieBuildOption buildOption, int32_t elementsLength, UErrorCode &errorCode);

    /** The sorted elements, as the generic layout sees them. */
    virtual int32_t getElementStringLength(int32_t i) const = 0;
    /** Unit unitIndex of element i's string. */
    virtual UChar getElementUnit(int32_t i, int32_t unitIndex) const = 0;
    /** The value of element i. */
    virtual int32_t getElementValue(int32_t i) const = 0;
    /** The unit index after the units that elements first..last all share from unitIndex. */
    virtual int32_t getLimitOfLinearMatch(int32_t first, int32_t last, int32_t unitIndex) const = 0;
    /** Number of distinct units at unitIndex in [start, limit). */
    virtual int32_t countElementUnits(int32_t start, int32_t limit, int32_t unitIndex) const = 0;
    /** The first element after count distinct units at unitIndex, from i. */
    virtual int32_t skipElementsBySomeUnits(int32_t i, int32_t unitIndex, int32_t count) const = 0;
    /** The first element from i whose unit at unitIndex differs from unit. */
    virtual int32_t indexOfElementWithNextUnit(int32_t i, int32_t unitIndex, UChar unit) const = 0;

    /** Shared forms of the three element-range queries above, built on getElementUnit. */
    int32_t countDistinctUnits(int32_t start, int32_t limit, int32_t unitIndex) const;
    int32_t skipDistinctUnits(int32_t i, int32_t unitIndex, int32_t count) const;
    int32_t skipUnit(int32_t i, int32_t unitIndex, UChar unit) const;

    /** Whether the encoding stores a value in a linear-match node's lead. */
    virtual UBool matchNodesCanHaveValues() const = 0;
    /** The most branch entries listed linearly before the branch splits in two. */
    virtual int32_t getMaxBranchLinearSubNodeLength() const = 0;
    /** The first lead value of linear-match nodes. */
    virtual int32_t getMinLinearMatch() const = 0;
    /** The longest run of units one linear-match node holds. */
    virtual int32_t getMaxLinearMatchLength() const = 0;

    /** Each writer prepends to the output and returns its new length. */
    virtual int32_t write(int32_t unit) = 0;
    /** Units [unitIndex, unitIndex + length) of element i. */
    virtual int32_t writeElementUnits(int32_t i, int32_t unitIndex, int32_t length) = 0;
    /** A value, marked final when no string continues past it. */
    virtual int32_t writeValueAndFinal(int32_t value, UBool isFinal) = 0;
    /** The lead of a branch or linear-match node (node), with an intermediate value where allowed. */
    virtual int32_t writeValueAndType(UBool hasValue, int32_t value, int32_t node) = 0;
    /** A jump delta to the node that starts jumpTarget units before the end. */
    virtual int32_t writeDeltaTo(int32_t jumpTarget) = 0;

private:
    int32_t writeNode(int32_t start, int32_t limit, int32_t unitIndex);
    int32_t writeBranchSubNode(int32_t start, int32_t limit, int32_t unitIndex, int32_t length);
    int32_t writeLinearMatch(int32_t start, int32_t unitIndex, int32_t length);
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
