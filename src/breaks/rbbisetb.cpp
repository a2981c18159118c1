// The character categories of a break rule set and their trie.
#include "breaks/rbbisetb.h"

#include "breaks/rbbidata.h"
#include "breaks/rbbirb.h"
#include "breaks/rbbiscan.h"
#include "foundation/cmemory.h"

// Turns the sets used by the rules into numbered character categories. Starting from one range
// over all code points, build cuts ranges at set boundaries, records in each range the set nodes
// that cover it, and gives ranges with equal lists the same number. Each number becomes a leaf
// below the set nodes it belongs to, which is how the rule trees come to speak of categories
// instead of characters. Last, the numbered ranges go into a trie that is serialized into a
// buffer. serializeTrie and getFirstChar depend on a finished build, and errors travel through the
// rule builder's shared status.
U_NAMESPACE_BEGIN

namespace {

// The value of a lead surrogate in the serialized trie: the folding offset
// with bit 15 set when any of its 1024 code points has a category.
uint32_t U_CALLCONV getFoldedRBBIValue(UNewTrie *trie, UChar32 start, int32_t offset) {
    const UChar32 limit = start + 0x400;
    while (start < limit) {
        UBool inBlockZero;
        const uint32_t value = utrie_get32(trie, start, &inBlockZero);
        // The shared all-zero block can be skipped whole. The step stays aligned because start
        // begins on a multiple of 0x400 and the flag already holds at the first code point of such
        // a block.
        if (inBlockZero) {
            start += UTRIE_DATA_BLOCK_LENGTH;
        } else if (value != 0) {
            return (uint32_t)(offset | 0x8000);
        } else {
            ++start;
        }
    }
    return 0;
}

// The set node of the variable "dictionary" when it is defined as one set.
const RBBINode *dictionarySetNode(RBBIRuleBuilder *rb) {
    if (rb->fScanner == nullptr || rb->fScanner->fSymbolTable == nullptr) {
        return nullptr;
    }
    const RBBINode *varRef = rb->fScanner->fSymbolTable->lookupNode(UNICODE_STRING_SIMPLE("dictionary"));
    // The left child of a variable reference is its definition, and only a single set counts here.
    // Any other definition gives null, and then no range gets the dictionary flag.
    if (varRef == nullptr || varRef->fLeftChild == nullptr ||
        varRef->fLeftChild->fType != RBBINode::setRef) {
        return nullptr;
    }
    return varRef->fLeftChild->fLeftChild;
}

}  // namespace

RangeDescriptor::RangeDescriptor(UErrorCode &status)
    : fStartChar(0), fEndChar(0), fNum(0), fIncludesSets(nullptr), fNext(nullptr) {
    if (U_FAILURE(status)) {
        return;
    }
    fIncludesSets = new UVector(status);
    if (fIncludesSets == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
    }
}

RangeDescriptor::RangeDescriptor(const RangeDescriptor &other, UErrorCode &status)
    : RangeDescriptor(status) {
    fStartChar = other.fStartChar;
    fEndChar = other.fEndChar;
    fNum = other.fNum;
    // Keeps the order of the list, since build compares two lists element by element. fNext stays
    // null for split to fill in.
    for (int32_t i = 0; U_SUCCESS(status) && i < other.fIncludesSets->size(); ++i) {
        fIncludesSets->addElement(other.fIncludesSets->elementAt(i), status);
    }
}

RangeDescriptor::~RangeDescriptor() { delete fIncludesSets; }

void RangeDescriptor::split(UChar32 where, UErrorCode &status) {
    RangeDescriptor *nr = new RangeDescriptor(*this, status);
    if (nr == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    if (U_FAILURE(status)) {
        delete nr;
        return;
    }
    // Splitting 0..10FFFF at 0x61 leaves 0..60 here and puts 61..10FFFF behind it, both with the
    // same set nodes. The list is changed only after the copy succeeded, so a failure leaves it
    // whole.
    nr->fStartChar = where;
    fEndChar = where - 1;
    nr->fNext = fNext;
    fNext = nr;
}

RBBISetBuilder::RBBISetBuilder(RBBIRuleBuilder *rb)
    : fRB(rb), fStatus(rb->fStatus), fRangeList(nullptr), fTrie(nullptr), fTrieData(nullptr),
      fTrieSize(0), fGroupCount(0), fSawBOF(false) {}

RBBISetBuilder::~RBBISetBuilder() {
    while (fRangeList != nullptr) {
        RangeDescriptor *next = fRangeList->fNext;
        delete fRangeList;
        fRangeList = next;
    }
    utrie_close(fTrie);
    uprv_free(fTrieData);
}

void RBBISetBuilder::build() {
    UErrorCode &status = *fStatus;
    if (U_FAILURE(status)) {
        return;
    }
    fRangeList = new RangeDescriptor(status);
    if (fRangeList == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    fRangeList->fStartChar = 0;
    fRangeList->fEndChar = 0x10ffff;

    // Split the ranges so that each set's ranges start and end on range
    // boundaries, and note every set a range lies in.
    const UVector &usetNodes = *fRB->fUSetNodes;
    for (int32_t ni = 0; U_SUCCESS(status) && ni < usetNodes.size(); ++ni) {
        RBBINode *usetNode = (RBBINode *)usetNodes.elementAt(ni);
        const UnicodeSet *inputSet = usetNode->fInputSet;
        RangeDescriptor *rlRange = fRangeList;  // the set's ranges ascend
        for (int32_t i = 0; U_SUCCESS(status) && i < inputSet->getRangeCount(); ++i) {
            const UChar32 begin = inputSet->getRangeStart(i);
            const UChar32 end = inputSet->getRangeEnd(i);
            // For the set [b-d] and the single range 0..10FFFF, the first step cuts before b and
            // moves on to b..10FFFF, the second cuts after d, and b..d receives the set node. A
            // set range that spans several list ranges marks each of them until one ends exactly
            // at end.
            for (; rlRange != nullptr && U_SUCCESS(status); rlRange = rlRange->fNext) {
                if (rlRange->fEndChar < begin) {
                    continue;
                }
                if (rlRange->fStartChar < begin) {
                    rlRange->split(begin, status);
                    continue;
                }
                if (rlRange->fEndChar > end) {
                    rlRange->split(end + 1, status);
                }
                if (rlRange->fIncludesSets->indexOf(usetNode) == -1) {
                    rlRange->fIncludesSets->addElement(usetNode, status);
                }
                // Ranges past end must not be reached: they do not start before begin, so they
                // would be taken as covered by the set.
                if (rlRange->fEndChar == end) {
                    break;
                }
            }
        }
    }
    if (U_FAILURE(status)) {
        return;
    }

    // Ranges in the same sets share a category; each new category gets a
    // leaf under every set it lies in.
    const RBBINode *dictSet = dictionarySetNode(fRB);
    UVector firstOfCategory(status);  // the first range of each category
    for (RangeDescriptor *rlRange = fRangeList; rlRange != nullptr && U_SUCCESS(status);
         rlRange = rlRange->fNext) {
        for (int32_t i = 0; i < firstOfCategory.size(); ++i) {
            const RangeDescriptor *other = (const RangeDescriptor *)firstOfCategory.elementAt(i);
            // Set nodes are entered in the order of the builder's list for every range, so ranges
            // in the same sets have identical lists and an ordered comparison is enough.
            if (rlRange->fIncludesSets->equals(*other->fIncludesSets)) {
                rlRange->fNum = other->fNum;
                break;
            }
        }
        if (rlRange->fNum != 0) {
            continue;
        }
        // The first group becomes 3, the next 4. A range that lies in no set also forms a group,
        // but its empty list means that no set node gets a leaf for it.
        ++fGroupCount;
        rlRange->fNum = fGroupCount + 2;
        if (dictSet != nullptr && rlRange->fIncludesSets->contains((void *)dictSet)) {
            rlRange->fNum |= RBBI_DICTIONARY_FLAG;
        }
        // The leaves take the number without the dictionary flag, which lives only in fNum and,
        // from there, in the trie.
        addValToSets(rlRange->fIncludesSets, fGroupCount + 2);
        firstOfCategory.addElement(rlRange, status);
    }
    if (fGroupCount + 3 > RBBI_DICTIONARY_FLAG) {
        status = U_BRK_INTERNAL_ERROR;  // the category numbers would reach the flag bit
        return;
    }

    // The end and start of input are written as the strings "eof" and "bof" of a set.
    const UnicodeString eofString = UNICODE_STRING_SIMPLE("eof");
    const UnicodeString bofString = UNICODE_STRING_SIMPLE("bof");
    for (int32_t ni = 0; U_SUCCESS(status) && ni < usetNodes.size(); ++ni) {
        RBBINode *usetNode = (RBBINode *)usetNodes.elementAt(ni);
        // Strings have no place in the range pass above, so their leaves are added separately. A
        // set with both characters and "eof" ends up as an alternation of them.
        if (usetNode->fInputSet->contains(eofString)) {
            addValToSet(usetNode, RBBI_CATEGORY_EOF);
        }
        if (usetNode->fInputSet->contains(bofString)) {
            addValToSet(usetNode, RBBI_CATEGORY_BOF);
            fSawBOF = true;
        }
    }
    if (U_FAILURE(status)) {
        return;
    }

    fTrie = utrie_open(nullptr, nullptr, 100000, 0, 0, true);
    if (fTrie == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    for (RangeDescriptor *rlRange = fRangeList; rlRange != nullptr; rlRange = rlRange->fNext) {
        // The limit is exclusive, hence the + 1 on the inclusive fEndChar.
        if (!utrie_setRange32(fTrie, rlRange->fStartChar, rlRange->fEndChar + 1,
                              (uint32_t)rlRange->fNum, true)) {
            status = U_BRK_INTERNAL_ERROR;  // the trie's data space is used up
            return;
        }
    }
    // Without a buffer this call only measures; the second call below writes the same trie into
    // memory of that size.
    fTrieSize = utrie_serialize(fTrie, nullptr, 0, getFoldedRBBIValue, true, &status);
    if (U_FAILURE(status)) {
        return;
    }
    fTrieData = (uint8_t *)uprv_malloc(fTrieSize);
    if (fTrieData == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    utrie_serialize(fTrie, fTrieData, fTrieSize, getFoldedRBBIValue, true, &status);
}

void RBBISetBuilder::serializeTrie(uint8_t *where) const {
    // The caller provides getTrieSize() bytes. When build stopped before the buffer existed,
    // nothing is written.
    if (fTrieData != nullptr) {
        uprv_memcpy(where, fTrieData, fTrieSize);
    }
}

void RBBISetBuilder::addValToSets(UVector *sets, uint32_t val) {
    for (int32_t i = 0; i < sets->size(); ++i) {
        addValToSet((RBBINode *)sets->elementAt(i), val);
    }
}

void RBBISetBuilder::addValToSet(RBBINode *usetNode, uint32_t val) {
    if (U_FAILURE(*fStatus)) {
        return;
    }
    RBBINode *leafNode = new RBBINode(RBBINode::leafChar);
    if (leafNode == nullptr) {
        *fStatus = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    leafNode->fVal = (int32_t)val;
    if (usetNode->fLeftChild == nullptr) {
        usetNode->fLeftChild = leafNode;
        leafNode->fParent = usetNode;
        return;
    }
    // More than one category: their alternation.
    RBBINode *orNode = new RBBINode(RBBINode::opOr);
    if (orNode == nullptr) {
        delete leafNode;
        *fStatus = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    // Categories 3, 4 and 5 added in turn give or(or(3, 4), 5): the former child moves to the left
    // of a new node that takes its place under the set node.
    orNode->fLeftChild = usetNode->fLeftChild;
    orNode->fRightChild = leafNode;
    orNode->fLeftChild->fParent = orNode;
    leafNode->fParent = orNode;
    orNode->fParent = usetNode;
    usetNode->fLeftChild = orNode;
}

UChar32 RBBISetBuilder::getFirstChar(int32_t category) const {
    for (const RangeDescriptor *rlRange = fRangeList; rlRange != nullptr; rlRange = rlRange->fNext) {
        // fNum may carry the dictionary flag, so it is masked off before comparing.
        if ((rlRange->fNum & ~RBBI_DICTIONARY_FLAG) == category) {
            return rlRange->fStartChar;
        }
    }
    return -1;
}

U_NAMESPACE_END
