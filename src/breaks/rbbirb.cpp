// The break rule builder: drives the scanner, the set builder and the table
// builders over one rule text and lays their results out in one block.
#include "breaks/rbbirb.h"

#include "breaks/rbbidata.h"
#include "breaks/rbbinode.h"
#include "breaks/rbbiscan.h"
#include "breaks/rbbisetb.h"
#include "breaks/rbbitblb.h"
#include "foundation/cmemory.h"
#include "vok/rbbi.h"

// Compiles one break rule text into a single block of memory that refers to its parts by byte
// offset. compileRules drives the work: the scanner and set builder run first, then four table
// builders, one for each expression tree, and finally flattenData copies every result into the
// block. The builder is a local object that owns all the intermediate trees, sets and tables, so
// only the block outlives a compilation. Errors travel through one status variable of the caller,
// which the builder keeps by address.
U_NAMESPACE_BEGIN

namespace {

// Rounds up to a multiple of 8 by adding 7 and clearing the low three bits: 96 stays 96, 97
// becomes 104.
int64_t align8(int64_t i) { return (i + 7) & ~(int64_t)7; }

}  // namespace

// Every owned pointer starts out null, so the destructor can run after any of the early returns
// below. The address of status is kept, so the caller's variable must outlive the builder.
RBBIRuleBuilder::RBBIRuleBuilder(const UnicodeString &rules, UParseError *parseError,
                                 UErrorCode &status)
    : fRules(rules), fStatus(&status), fParseError(parseError), fDefaultTree(&fForwardTree),
      fForwardTree(nullptr), fReverseTree(nullptr), fSafeFwdTree(nullptr), fSafeRevTree(nullptr),
      fChainRules(false), fLBCMNoChain(false), fLookAheadHardBreak(false), fScanner(nullptr),
      fSetBuilder(nullptr), fUSetNodes(nullptr), fForwardTables(nullptr), fReverseTables(nullptr),
      fSafeFwdTables(nullptr), fSafeRevTables(nullptr), fRuleStatusVals(nullptr),
      fPositionEntries(0) {
    // Cleared ahead of the status test, so that even a constructor entered with a failed status
    // leaves no stale error position.
    if (parseError != nullptr) {
        uprv_memset(parseError, 0, sizeof(UParseError));
    }
    if (U_FAILURE(status)) {
        return;
    }
    fUSetNodes = new UVector(status);
    fRuleStatusVals = new UVector(status);
    if (fUSetNodes == nullptr || fRuleStatusVals == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    fScanner = new RBBIRuleScanner(this);
    fSetBuilder = new RBBISetBuilder(this);
    if (fScanner == nullptr || fSetBuilder == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
    }
}

// Also handles a partly constructed builder. deleteTree stops at set references, so the shared set
// nodes survive the four tree deletions and are deleted exactly once, through fUSetNodes.
RBBIRuleBuilder::~RBBIRuleBuilder() {
    delete fForwardTables;
    delete fReverseTables;
    delete fSafeFwdTables;
    delete fSafeRevTables;
    RBBINode::deleteTree(fForwardTree);
    RBBINode::deleteTree(fReverseTree);
    RBBINode::deleteTree(fSafeFwdTree);
    RBBINode::deleteTree(fSafeRevTree);
    if (fUSetNodes != nullptr) {
        for (int32_t i = 0; i < fUSetNodes->size(); ++i) {
            RBBINode::deleteTree((RBBINode *)fUSetNodes->elementAt(i));
        }
        delete fUSetNodes;
    }
    delete fSetBuilder;
    delete fScanner;
    delete fRuleStatusVals;
}

// Returns a uprv_malloc'd block that the caller must free or hand over, or null with status set.
RBBIDataHeader *RBBIRuleBuilder::compileRules(const UnicodeString &rules, UParseError *parseError,
                                              UErrorCode &status) {
    if (U_FAILURE(status)) {
        return nullptr;
    }
    RBBIRuleBuilder builder(rules, parseError, status);
    if (U_FAILURE(status)) {
        return nullptr;
    }
    builder.fScanner->parse();
    builder.fSetBuilder->build();
    if (U_FAILURE(status)) {
        return nullptr;
    }
    // Each table builder gets the address of a root pointer rather than the root itself, so if a
    // root is replaced, the destructor still deletes the current one.
    builder.fForwardTables = new RBBITableBuilder(&builder, &builder.fForwardTree);
    builder.fReverseTables = new RBBITableBuilder(&builder, &builder.fReverseTree);
    builder.fSafeFwdTables = new RBBITableBuilder(&builder, &builder.fSafeFwdTree);
    builder.fSafeRevTables = new RBBITableBuilder(&builder, &builder.fSafeRevTree);
    if (builder.fForwardTables == nullptr || builder.fReverseTables == nullptr ||
        builder.fSafeFwdTables == nullptr || builder.fSafeRevTables == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    builder.fForwardTables->build();
    builder.fReverseTables->build();
    builder.fSafeFwdTables->build();
    builder.fSafeRevTables->build();
    RBBIDataHeader *data = builder.flattenData();
    // flattenData does not test status again after filling the block, so a failure at that stage
    // can arrive with a non-null pointer, which has to be freed here.
    if (U_FAILURE(status)) {
        uprv_free(data);
        return nullptr;
    }
    return data;
}

RuleBasedBreakIterator *RBBIRuleBuilder::createRuleBasedBreakIterator(const UnicodeString &rules,
                                                                      UParseError *parseError,
                                                                      UErrorCode &status) {
    RBBIDataHeader *data = compileRules(rules, parseError, status);
    if (data == nullptr) {
        return nullptr;
    }
    // The iterator takes the block over, also when it fails.
    RuleBasedBreakIterator *bi = new RuleBasedBreakIterator(data, status);
    // No constructor ran, so nobody has adopted the block and it is still ours to free.
    if (bi == nullptr) {
        uprv_free(data);
        status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    // Here the iterator already owns the block; freeing it as well would be a double free.
    if (U_FAILURE(status)) {
        delete bi;
        return nullptr;
    }
    return bi;
}

// Works in three passes: measure every section, record the offsets, then write the contents. The
// table builders must have been built before this.
RBBIDataHeader *RBBIRuleBuilder::flattenData() {
    UErrorCode &status = *fStatus;
    if (U_FAILURE(status)) {
        return nullptr;
    }
    // The size, the recorded length and the final copy all use this one string, so they cannot
    // disagree.
    const UnicodeString strippedRules = RBBIRuleScanner::stripRules(fRules);

    // Every section starts at a multiple of 8 bytes.
    const int64_t headerSize = align8(RBBI_DATA_HEADER_SIZE);
    const int64_t forwardTableSize = align8(fForwardTables->getTableSize());
    const int64_t reverseTableSize = align8(fReverseTables->getTableSize());
    const int64_t safeFwdTableSize = align8(fSafeFwdTables->getTableSize());
    const int64_t safeRevTableSize = align8(fSafeRevTables->getTableSize());
    const int64_t trieSize = align8(fSetBuilder->getTrieSize());
    const int64_t statusTableSize = align8((int64_t)fRuleStatusVals->size() * 4);
    // One extra unit holds the terminating NUL: 10 units of text need 22 bytes, padded to 24.
    const int64_t rulesSize = align8(((int64_t)strippedRules.length() + 1) * 2);
    const int64_t totalSize = headerSize + forwardTableSize + reverseTableSize + safeFwdTableSize +
                              safeRevTableSize + trieSize + statusTableSize + rulesSize;
    // The sizes are summed in 64 bits and tested before any narrowing, so the 32-bit casts below
    // lose nothing.
    if (totalSize > INT32_MAX) {
        status = U_BRK_INTERNAL_ERROR;  // the offsets are 32-bit
        return nullptr;
    }
    char *block = (char *)uprv_malloc((size_t)totalSize);
    if (block == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    // Zeroing also gives the alignment gaps and the reserved header fields a defined value.
    uprv_memset(block, 0, (size_t)totalSize);

    RBBIDataHeader *data = (RBBIDataHeader *)block;
    data->fMagic = RBBI_DATA_MAGIC;
    data->fFormatVersion[0] = RBBI_DATA_FORMAT_VERSION;
    data->fFormatVersion[1] = 1;
    data->fFormatVersion[2] = 0;
    data->fFormatVersion[3] = 0;
    data->fLength = (uint32_t)totalSize;
    data->fCatCount = (uint32_t)fSetBuilder->getNumCharCategories();

    // Each offset is the previous one plus that section's padded size. With a forward table of 100
    // bytes, padded to 104, the reverse table starts at 96 + 104 = 200.
    data->fFTable = (uint32_t)headerSize;
    data->fFTableLen = (uint32_t)forwardTableSize;
    data->fRTable = (uint32_t)(data->fFTable + forwardTableSize);
    data->fRTableLen = (uint32_t)reverseTableSize;
    data->fSFTable = (uint32_t)(data->fRTable + reverseTableSize);
    data->fSFTableLen = (uint32_t)safeFwdTableSize;
    data->fSRTable = (uint32_t)(data->fSFTable + safeFwdTableSize);
    data->fSRTableLen = (uint32_t)safeRevTableSize;
    data->fTrie = (uint32_t)(data->fSRTable + safeRevTableSize);
    // The exact trie length, unlike the padded table lengths; the next offset still advances by
    // the padded trieSize.
    data->fTrieLen = (uint32_t)fSetBuilder->getTrieSize();
    data->fStatusTable = (uint32_t)(data->fTrie + trieSize);
    // Includes the padding: three values occupy 12 bytes but are recorded as 16, the last four
    // being zero.
    data->fStatusTableLen = (uint32_t)statusTableSize;
    data->fRuleSource = (uint32_t)(data->fStatusTable + statusTableSize);
    // Counts the text without its NUL, so 10 units give 20 although the section takes 24 bytes.
    data->fRuleSourceLen = (uint32_t)strippedRules.length() * 2;

    fForwardTables->exportTable(block + data->fFTable);
    fReverseTables->exportTable(block + data->fRTable);
    fSafeFwdTables->exportTable(block + data->fSFTable);
    fSafeRevTables->exportTable(block + data->fSRTable);
    fSetBuilder->serializeTrie((uint8_t *)(block + data->fTrie));

    int32_t *ruleStatusTable = (int32_t *)(block + data->fStatusTable);
    for (int32_t i = 0; i < fRuleStatusVals->size(); ++i) {
        ruleStatusTable[i] = fRuleStatusVals->elementAti(i);
    }
    // The NUL after the rules is in the zeroed block.
    strippedRules.extract(0, strippedRules.length(), (UChar *)(block + data->fRuleSource));
    return data;
}

U_NAMESPACE_END
