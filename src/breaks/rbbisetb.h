// RBBISetBuilder: partitions the code points into the character categories
// of a break rule set (code points in exactly the same rule sets share a
// category) and builds the trie that maps code points to categories.
#ifndef VOK_BREAKS_RBBISETB_H
#define VOK_BREAKS_RBBISETB_H

#include "breaks/rbbinode.h"
#include "containers/uvector.h"
#include "tries/utrie.h"

U_NAMESPACE_BEGIN

class RBBIRuleBuilder;

// A range of code points that lies in the same rule sets throughout.
class RangeDescriptor : public UMemory {
public:
    explicit RangeDescriptor(UErrorCode &status);
    // A copy of other's sets (the range fields are the caller's).
    RangeDescriptor(const RangeDescriptor &other, UErrorCode &status);
    ~RangeDescriptor();

    // Cuts this range before where; the upper part follows this one.
    void split(UChar32 where, UErrorCode &status);

    UChar32 fStartChar;
    UChar32 fEndChar;
    int32_t fNum;             // category, with RBBI_DICTIONARY_FLAG for dictionary characters
    UVector *fIncludesSets;   // the set nodes containing the range, in order of first appearance
    RangeDescriptor *fNext;

private:
    RangeDescriptor(const RangeDescriptor &) = delete;
    RangeDescriptor &operator=(const RangeDescriptor &) = delete;
};

class RBBISetBuilder : public UMemory {
public:
    explicit RBBISetBuilder(RBBIRuleBuilder *rb);
    ~RBBISetBuilder();

    // Builds the categories from the rule builder's set nodes, attaches the
    // category leaves to the set nodes, and builds and serializes the trie.
    void build();

    int32_t getNumCharCategories() const { return fGroupCount + 3; }
    // The serialized trie and its size (after build).
    int32_t getTrieSize() const { return fTrieSize; }
    void serializeTrie(uint8_t *where) const;
    // The first code point of a category (without the dictionary flag), or -1.
    UChar32 getFirstChar(int32_t category) const;
    UBool sawBOF() const { return fSawBOF; }

private:
    void addValToSets(UVector *sets, uint32_t val);
    void addValToSet(RBBINode *usetNode, uint32_t val);

    RBBIRuleBuilder *fRB;
    UErrorCode *fStatus;
    RangeDescriptor *fRangeList;
    UNewTrie *fTrie;
    uint8_t *fTrieData;  // the serialized trie
    int32_t fTrieSize;
    int32_t fGroupCount;
    UBool fSawBOF;

    RBBISetBuilder(const RBBISetBuilder &) = delete;
    RBBISetBuilder &operator=(const RBBISetBuilder &) = delete;
};

U_NAMESPACE_END

#endif
