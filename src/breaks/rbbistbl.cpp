// RBBISymbolTable: the variables of a break rule text. Set patterns in the
// rules see a variable whose definition is one set as that set (through the
// stand-in character U+FFFF); any other variable as its definition text.
#include "breaks/rbbiscan.h"

#include "vok/uchar.h"

U_NAMESPACE_BEGIN

namespace {

void U_CALLCONV deleteVariable(void *p) {
    RBBINode *varRef = (RBBINode *)p;
    RBBINode *definition = varRef->fLeftChild;
    // The definition is unhooked first, so that the tree and the reference node are each deleted
    // on their own.
    varRef->fLeftChild = nullptr;
    RBBINode::deleteTree(definition);
    delete varRef;
}

}  // namespace

RBBISymbolTable::RBBISymbolTable(UErrorCode &status)
    : fHashTable(nullptr), ffffString((UChar)0xffff), fCachedSetLookup(nullptr) {
    if (U_FAILURE(status)) {
        return;
    }
    fHashTable = uhash_open(uhash_hashUnicodeString, uhash_compareUnicodeString, nullptr, &status);
    if (U_SUCCESS(status)) {
        uhash_setKeyDeleter(fHashTable, uhash_deleteUnicodeString);
        uhash_setValueDeleter(fHashTable, deleteVariable);
    }
}

RBBISymbolTable::~RBBISymbolTable() {
    if (fHashTable != nullptr) {
        uhash_close(fHashTable);
    }
}

const UnicodeString *RBBISymbolTable::lookup(const UnicodeString &s) const {
    RBBINode *varRefNode = lookupNode(s);
    if (varRefNode == nullptr) {
        return nullptr;
    }
    const RBBINode *exprNode = varRefNode->fLeftChild;
    if (exprNode->fType == RBBINode::setRef) {
        fCachedSetLookup = exprNode->fLeftChild->fInputSet;
        return &ffffString;
    }
    // Drops a set remembered earlier, so that a later U+FFFF is not answered with another
    // variable's set.
    fCachedSetLookup = nullptr;
    return &exprNode->fText;
}

const UnicodeFunctor *RBBISymbolTable::lookupMatcher(UChar32 ch) const {
    const UnicodeSet *result = nullptr;
    if (ch == 0xffff) {
        // The set is handed out once; a second U+FFFF without a new lookup gives null.
        result = fCachedSetLookup;
        fCachedSetLookup = nullptr;
    }
    return result;
}

UnicodeString RBBISymbolTable::parseReference(const UnicodeString &text, ParsePosition &pos,
                                              int32_t limit) const {
    const int32_t start = pos.getIndex();
    int32_t i = start;
    UnicodeString result;
    while (i < limit) {
        const UChar32 c = text.char32At(i);
        // "a1" is taken whole, while "1a" stops at its first character and yields an empty result
        // with pos untouched.
        if ((i == start && !u_isIDStart(c)) || !u_isIDPart(c)) {
            break;
        }
        i = text.moveIndex32(i, 1);
    }
    if (i == start) {
        return result;  // no name here
    }
    pos.setIndex(i);
    text.extractBetween(start, i, result);
    return result;
}

RBBINode *RBBISymbolTable::lookupNode(const UnicodeString &key) const {
    return fHashTable != nullptr ? (RBBINode *)uhash_get(fHashTable, &key) : nullptr;
}

void RBBISymbolTable::addEntry(const UnicodeString &key, RBBINode *val, UErrorCode &status) {
    if (U_FAILURE(status)) {
        return;
    }
    if (lookupNode(key) != nullptr) {
        status = U_BRK_VARIABLE_REDFINITION;
        return;
    }
    UnicodeString *k = new UnicodeString(key);
    if (k == nullptr) {
        // Past the duplicate check val counts as adopted, so it is freed here together with its
        // definition.
        deleteVariable(val);
        status = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    // Owned from here on, even when the table fails to store it.
    uhash_put(fHashTable, k, val, &status);
    if (U_FAILURE(status)) {
        status = U_MEMORY_ALLOCATION_ERROR;
    }
}

U_NAMESPACE_END
