// The compact trie dictionary: loading with validation, lookup, the word
// list, and byte-order conversion. The layout is in triedict_impl.h.
#include "breaks/triedict.h"

#include "breaks/triedict_impl.h"
#include "containers/uvector.h"
#include "containers/uvectorn.h"
#include "data/udatamem.h"
#include "data/udataswp.h"
#include "foundation/cmemory.h"
#include "vok/strenum.h"
#include "vok/unistr.h"

using namespace vok_48_48_qmx::triedict;

namespace {

// Puts back a code point read past the end of a match.
inline void unread(UText *text, UChar32 c) {
    // At the end of the text UTEXT_NEXT32 returns a negative value and does not move, so stepping
    // back then would give up a character that did match. A real code point, supplementary ones
    // included, is stepped over as a whole.
    if (c >= 0) UTEXT_PREVIOUS32(text);
}

}  // namespace

// Serves both as a filter for data items and as the header check in the constructor below, which
// passes null for the three ignored arguments. The byte order and charset family must equal the
// platform's, because the trie is read in place without conversion. Only the first format version
// byte is compared, so items that differ in the later version bytes are accepted.
U_CAPI UBool U_EXPORT2 triedict_isAcceptable(void *, const char *, const char *,
                                             const UDataInfo *pInfo) {
    return pInfo != nullptr && pInfo->size >= 20 && pInfo->isBigEndian == U_IS_BIG_ENDIAN &&
           pInfo->charsetFamily == U_CHARSET_FAMILY &&
           pInfo->dataFormat[0] == TRIEDICT_DATA_FORMAT_0 &&
           pInfo->dataFormat[1] == TRIEDICT_DATA_FORMAT_1 &&
           pInfo->dataFormat[2] == TRIEDICT_DATA_FORMAT_2 &&
           pInfo->dataFormat[3] == TRIEDICT_DATA_FORMAT_3 &&
           pInfo->formatVersion[0] == TRIEDICT_FORMAT_VERSION_0;
}

// Converts the data header first, then the trie body behind it, and returns the size of both
// together, or 0 when a check fails. With length -1 the body checks on the available bytes are
// skipped and no body data is written, but the header fields are still validated.
U_CAPI int32_t U_EXPORT2 triedict_swap(const UDataSwapper *ds, const void *inData,
                                       int32_t length, void *outData, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) return 0;
    if (ds == nullptr || inData == nullptr || length < -1 || (length > 0 && outData == nullptr)) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    int32_t headerSize = udata_swapDataHeader(ds, inData, length, outData, status);
    if (U_FAILURE(*status)) return 0;
    // The format bytes and version bytes are single bytes, so they can be compared before any
    // byte-order conversion.
    const UDataInfo *pInfo = reinterpret_cast<const UDataInfo *>((const char *)inData + 4);
    if (!(pInfo->dataFormat[0] == TRIEDICT_DATA_FORMAT_0 &&
          pInfo->dataFormat[1] == TRIEDICT_DATA_FORMAT_1 &&
          pInfo->dataFormat[2] == TRIEDICT_DATA_FORMAT_2 &&
          pInfo->dataFormat[3] == TRIEDICT_DATA_FORMAT_3 &&
          pInfo->formatVersion[0] == TRIEDICT_FORMAT_VERSION_0)) {
        udata_printError(ds,
                         "triedict_swap(): data format %02x.%02x.%02x.%02x (format version %02x) "
                         "is not recognized\n",
                         pInfo->dataFormat[0], pInfo->dataFormat[1], pInfo->dataFormat[2],
                         pInfo->dataFormat[3], pInfo->formatVersion[0]);
        *status = U_UNSUPPORTED_ERROR;
        return 0;
    }
    const uint8_t *inBytes = (const uint8_t *)inData + headerSize;
    // The body header has to be inside the input before its fields are read below. A negative
    // length gives no bound to check against.
    if (length >= 0 && length - headerSize < kBodyHeaderSize) {
        udata_printError(ds, "triedict_swap(): too few bytes (%d after VOK Data header) for trie data.\n",
                         length - headerSize);
        *status = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    // The fields are still in the input's byte order, so each goes through the swapper's read
    // function. They are kept in locals because the body conversion below relies on them after
    // parts of the output are written.
    uint32_t totalSize = ds->readUInt32(read32(inBytes));
    uint32_t magic = ds->readUInt32(read32(inBytes + 4));
    uint32_t nodeCount = ds->readUInt16(read16(inBytes + 8));
    // The nodes follow the offset table, which has one 32-bit entry per node. With nodeCount 3
    // they start 12 bytes after the body header. A 16-bit count keeps this sum far from overflow.
    uint32_t nodeStart = kBodyHeaderSize + 4 * nodeCount;
    // The node table must fit, the node area must be whole 16-bit units, and
    // the result must be representable.
    if (magic != TRIEDICT_MAGIC || totalSize <= 15 || totalSize < nodeStart ||
        ((totalSize - nodeStart) & 1) != 0 || totalSize > (uint32_t)(INT32_MAX - headerSize)) {
        udata_printError(ds, "triedict_swap(): CompactTrieHeader is invalid.\n");
        *status = U_UNSUPPORTED_ERROR;
        return 0;
    }
    if (length >= 0) {
        if ((uint32_t)(length - headerSize) < totalSize) {
            udata_printError(ds,
                             "triedict_swap(): too few bytes (%d after VOK Data header) for trie data.\n",
                             length - headerSize);
            *status = U_INDEX_OUTOFBOUNDS_ERROR;
            return 0;
        }
        uint8_t *outBytes = (uint8_t *)outData + headerSize;
        // Flags, code units and target numbers are all 16-bit units, so the whole node area
        // converts as one array without walking the nodes. The header needs two calls: the total
        // size and magic are 32-bit fields, the node count and root number 16-bit ones. The offset
        // table is 32-bit again.
        ds->swapArray16(ds, inBytes + nodeStart, (int32_t)(totalSize - nodeStart), outBytes + nodeStart,
                        status);
        ds->swapArray32(ds, inBytes, 8, outBytes, status);
        ds->swapArray16(ds, inBytes + 8, 4, outBytes + 8, status);
        ds->swapArray32(ds, inBytes + kBodyHeaderSize, (int32_t)(4 * nodeCount),
                        outBytes + kBodyHeaderSize, status);
    }
    return headerSize + (int32_t)totalSize;
}

U_NAMESPACE_BEGIN

TrieWordDictionary::TrieWordDictionary() {}
TrieWordDictionary::~TrieWordDictionary() {}

// ---------------------------------------------------------------------------
// The compact trie: loading and lookup

namespace {

// Checks the body against its length (-1: unknown): the header, the node
// table, every node against the total size, every target against the node
// count, sorted horizontal entries, that no walk can loop and that every
// node reached leads to a word.
void validateBody(const uint8_t *data, int32_t length, UErrorCode &status) {
    if (length >= 0 && length < 8) {
        status = U_INVALID_FORMAT_ERROR;
        return;
    }
    // A wrong magic is reported as an illegal argument, while the structural failures below are
    // reported as an invalid format.
    if (read32(data + 4) != TRIEDICT_MAGIC) {
        status = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    uint32_t size = read32(data);
    uint32_t nodeCount = read16(data + 8), root = read16(data + 10);
    uint32_t nodeStart = kBodyHeaderSize + 4 * nodeCount;
    // Node number 0 is not usable as a root or a target, so a valid body has at least two table
    // slots. The size limit keeps later offsets and differences within a signed 32-bit range.
    if ((length >= 0 && size > (uint32_t)length) || size < nodeStart || nodeCount < 2 ||
        root == 0 || root >= nodeCount || size > INT32_MAX) {
        status = U_INVALID_FORMAT_ERROR;
        return;
    }
    // Checks every node from 1 up, reachable or not. Slot 0 is skipped because no root or target
    // may name it.
    for (uint32_t n = 1; n < nodeCount; ++n) {
        uint32_t offset = read32(data + kBodyHeaderSize + 4 * n);
        // Offsets must be even for the 16-bit reads and leave room for the flags word. The
        // subtraction cannot wrap, since size is already known to be at least nodeStart.
        if (offset < nodeStart || (offset & 1) != 0 || offset > size - 2) {
            status = U_INVALID_FORMAT_ERROR;
            return;
        }
        const uint8_t *node = data + offset;
        uint16_t flags = read16(node);
        uint32_t count = flags & kCountMask;
        // The flags word gives the node's length, so it is read before the rest. Comparing with
        // the remaining bytes avoids adding to offset: at offset 30 in a body of 40 bytes, a
        // horizontal node with 2 entries takes 2 + 4 * 2 = 10 bytes and just fits.
        if ((flags & kReservedFlags) != 0 || nodeBytes(flags) > size - offset) {
            status = U_INVALID_FORMAT_ERROR;
            return;
        }
        if ((flags & kVertical) != 0) {
            uint16_t target = read16(node + 2);
            if (target == 0 || target >= nodeCount) status = U_INVALID_FORMAT_ERROR;
        } else {
            // An entry is a code unit followed by its target, so the previous unit lies at node +
            // 4 * e - 2. Units must rise strictly: the binary search in matches needs the order,
            // and a duplicate would make the same word appear twice in the word list.
            for (uint32_t e = 0; e < count && U_SUCCESS(status); ++e) {
                uint16_t target = read16(node + 4 + 4 * e);
                if (target == 0 || target >= nodeCount ||
                    (e > 0 && read16(node + 2 + 4 * e) <= read16(node + 4 * e - 2))) {
                    status = U_INVALID_FORMAT_ERROR;
                }
            }
        }
        if (U_FAILURE(status)) return;
    }
    // Depth-first search for a cycle: 1 = on the current path, 2 = done,
    // 3 = done and leads to a word.
    MaybeStackArray<uint8_t, 1> state;
    // A node number has at most 16 bits, so shifting it by 12 leaves the word room for the edge
    // counter. An explicit stack keeps deep tries from using up the call stack.
    MaybeStackArray<uint32_t, 1> stack;  // (node << 12) | next edge
    if (state.resize((int32_t)nodeCount) == nullptr || stack.resize((int32_t)nodeCount) == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    memset(state.getAlias(), 0, nodeCount);
    int32_t depth = 0;
    stack[depth++] = root << 12;
    state[root] = 1;
    while (depth > 0) {
        uint32_t top = stack[depth - 1];
        uint32_t n = top >> 12, edge = top & kCountMask;
        const uint8_t *node = data + read32(data + kBodyHeaderSize + 4 * n);
        uint16_t flags = read16(node);
        uint32_t edges = (flags & kVertical) != 0 ? 1 : (flags & kCountMask);
        // All targets of this node are finished by now, so their states are final. A vertical node
        // counts as one edge, whatever the length of its run.
        if (edge >= edges) {
            // Every node below the root leads to a word, so that listing the
            // words never walks long paths that end in none.
            UBool live = (flags & kParentEndsWord) != 0;
            for (uint32_t e = 0; !live && e < edges; ++e) {
                uint16_t target = (flags & kVertical) != 0 ? read16(node + 2) : read16(node + 4 + 4 * e);
                live = state[target] == 3;
            }
            // The root is exempt, which lets a dictionary without words load.
            if (!live && n != root) {
                status = U_INVALID_FORMAT_ERROR;
                return;
            }
            state[n] = live ? 3 : 2;
            --depth;
            continue;
        }
        // The edge counter is advanced before the target is pushed, so the search resumes at the
        // next edge when this node is on top again.
        stack[depth - 1] = top + 1;
        uint16_t target = (flags & kVertical) != 0 ? read16(node + 2) : read16(node + 4 + 4 * edge);
        // Meeting a node that is still on the path means a cycle, on which matches or the
        // enumeration could run on without end. Nodes shared by several parents are fine: they are
        // found finished and not searched again.
        if (state[target] == 1) {
            status = U_INVALID_FORMAT_ERROR;
            return;
        }
        if (state[target] == 0) {  // 2 and 3 are done
            state[target] = 1;
            stack[depth++] = (uint32_t)target << 12;  // at most nodeCount nodes are on the path
        }
    }
}

}  // namespace

// The item is recorded in fUData before any check, so the destructor closes it even when loading
// fails. In that case fData stays null and the object acts as an empty dictionary.
CompactTrieDictionary::CompactTrieDictionary(UDataMemory *dataObj, UErrorCode &status)
    : fData(nullptr), fOwnData(FALSE), fUData(dataObj) {
    if (U_FAILURE(status)) return;
    UDataInfo info;
    // The caller states the size of its structure here, so that udata_getInfo knows how much it
    // may fill in.
    info.size = sizeof(info);
    udata_getInfo(dataObj, &info);
    if (!triedict_isAcceptable(nullptr, nullptr, nullptr, &info)) {
        status = U_INVALID_FORMAT_ERROR;
        return;
    }
    init(udata_getMemory(dataObj), udata_getReadableLength(dataObj), status);
}

CompactTrieDictionary::CompactTrieDictionary(const void *data, int32_t length, UErrorCode &status)
    : fData(nullptr), fOwnData(FALSE), fUData(nullptr) {
    init(data, length, status);
}

// Sets fData only after the whole body has passed validation. The lookup and enumeration code does
// no bounds checks of its own and depends on this; a null fData is what tells it that there is
// nothing to read.
void CompactTrieDictionary::init(const void *data, int32_t length, UErrorCode &status) {
    if (U_FAILURE(status)) return;
    if (data == nullptr || length < -1) {
        status = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    validateBody((const uint8_t *)data, length, status);
    if (U_SUCCESS(status)) fData = (const uint8_t *)data;
}

CompactTrieDictionary::~CompactTrieDictionary() {
    if (fOwnData) uprv_free(const_cast<uint8_t *>(fData));
    udata_close(fUData);
}

uint32_t CompactTrieDictionary::dataSize() const { return fData != nullptr ? read32(fData) : 0; }

const void *CompactTrieDictionary::data() const { return fData; }

// Looks up the node's byte offset in the table behind the body header. It needs a non-null fData,
// which callers check first.
inline const uint8_t *CompactTrieDictionary::node(uint16_t number) const {
    return fData + read32(fData + kBodyHeaderSize + 4 * (uint32_t)number);
}

// Follows one path from the root and counts matched characters in i. With the words "ab" and "abc"
// and the text "abd", it records length 2 at the node after "b", fails on "d", puts it back and
// returns 2 with count 1.
int32_t CompactTrieDictionary::matches(UText *text, int32_t maxChars, int32_t *lengths, int &count,
                                       int limit) const {
    count = 0;
    if (fData == nullptr) return 0;
    const uint8_t *p = node(read16(fData + 10));
    int32_t i = 0;
    for (;;) {
        uint16_t flags = read16(p);
        // The flag sits on the node reached after a word's last character, so the word is recorded
        // on arrival. This comes before the maxChars test, so a word of exactly maxChars
        // characters is still found. Once limit is used up the walk goes on, and the return value
        // is still the longest prefix.
        if (limit > 0 && (flags & kParentEndsWord) != 0) {
            lengths[count++] = i;
            --limit;
        }
        int32_t n = flags & kCountMask;
        if (i >= maxChars || n == 0) break;
        if ((flags & kVertical) != 0) {
            const uint8_t *units = p + 4;
            for (int32_t j = 0; j < n; ++j) {
                // Tested before reading, so no character beyond maxChars is taken from the text
                // and nothing has to be put back.
                if (i >= maxChars) return i;
                UChar32 c = UTEXT_NEXT32(text);
                if (c != (UChar32)read16(units + 2 * j)) {
                    unread(text, c);
                    return i;
                }
                ++i;
            }
            p = node(read16(p + 2));
        } else {
            UChar32 c = UTEXT_NEXT32(text);
            const uint8_t *entries = p + 2;
            int32_t low = 0, high = n - 1;
            const uint8_t *found = nullptr;
            // Binary search over the sorted entries. The negative end-of-text value is below every
            // unit and a supplementary code point above every unit, so both end as not found.
            while (low <= high) {
                int32_t middle = (low + high) / 2;
                UChar32 unit = read16(entries + 4 * middle);
                if (c < unit) {
                    high = middle - 1;
                } else if (c > unit) {
                    low = middle + 1;
                } else {
                    found = entries + 4 * middle;
                    break;
                }
            }
            if (found == nullptr) {
                unread(text, c);
                break;
            }
            ++i;
            p = node(read16(found + 2));
        }
    }
    return i;
}

// Every word of the compact trie in code unit order: a depth-first walk with
// a stack of (node, next entry, length of the text so far).
class CompactTrieEnumeration : public StringEnumeration {
public:
    // Keeps a reference to the dictionary, which must outlive the enumeration.
    CompactTrieEnumeration(const CompactTrieDictionary &dict, UErrorCode &status)
        : fDict(dict), fStack(status) {
        reset(status);
    }
    ~CompactTrieEnumeration() override;

    // Works from the dictionary and not from this object's stack, so counting does not disturb a
    // walk in progress.
    int32_t count(UErrorCode &status) const override {
        return countWords<CompactTrieEnumeration>(fDict, status);
    }

    // The next entry starts at -1, meaning that the node's own word has not been reported yet. For
    // "a" and "ab", the node after "a" first returns "a"; the next call finds entry 0 there,
    // appends "b" and returns "ab" from the node below. Reporting a word before its extensions,
    // and entries in sorted order, gives code unit order. The result points to unistr, which the
    // next call changes.
    const UnicodeString *snext(UErrorCode &status) override {
        if (U_FAILURE(status)) return nullptr;
        while (fStack.size() > 0) {
            int32_t top = fStack.size() - 3;
            uint16_t number = (uint16_t)fStack.elementAti(top);
            int32_t entry = fStack.elementAti(top + 1);
            int32_t depth = fStack.elementAti(top + 2);
            const uint8_t *p = fDict.node(number);
            uint16_t flags = read16(p);
            int32_t n = flags & kCountMask;
            // Stored before a word can be returned or a child pushed, so that the walk continues
            // with the following entry and not the same one.
            fStack.setElementAt(entry + 1, top + 1);
            // Drops what an earlier branch appended, leaving just the text that leads to this
            // node.
            unistr.truncate(depth);
            if (entry < 0) {
                if ((flags & kParentEndsWord) != 0 && depth > 0) return &unistr;
            } else if ((flags & kVertical) != 0) {
                // A vertical node has a single step, its whole run at once. When it comes up again
                // with entry 1, its frame is removed.
                if (entry == 0 && n > 0) {
                    unistr.append(reinterpret_cast<const UChar *>(p + 4), n);
                    push(read16(p + 2), depth + n, status);
                } else {
                    fStack.setSize(top);
                }
            } else if (entry < n) {
                unistr.append((UChar)read16(p + 2 + 4 * entry));
                push(read16(p + 4 + 4 * entry), depth + 1, status);
            } else {
                fStack.setSize(top);
            }
            if (U_FAILURE(status)) return nullptr;
        }
        return nullptr;
    }

    void reset(UErrorCode &status) override {
        fStack.removeAllElements();
        unistr.remove();
        // Without data the stack stays empty, and snext returns null at once.
        if (fDict.fData != nullptr) push(read16(fDict.fData + 10), 0, status);
    }

    UOBJECT_DECLARE_RTTI()

private:
    void push(uint16_t number, int32_t depth, UErrorCode &status) {
        fStack.push(number, status);
        fStack.push(-1, status);
        fStack.push(depth, status);
    }

    const CompactTrieDictionary &fDict;
    UVector32 fStack;
};

CompactTrieEnumeration::~CompactTrieEnumeration() {}
UOBJECT_DEFINE_RTTI_IMPLEMENTATION(CompactTrieEnumeration)

StringEnumeration *CompactTrieDictionary::openWords(UErrorCode &status) const {
    return openWalk<CompactTrieEnumeration>(*this, status);
}

// Lists the words in order and rebuilds them as a balanced tree. The enumeration already delivers
// them distinct and in code unit order, as fromSortedWords requires.
MutableTrieDictionary *CompactTrieDictionary::cloneMutable(UErrorCode &status) const {
    if (U_FAILURE(status)) return nullptr;
    StringEnumeration *words = openWords(status);
    if (U_FAILURE(status)) return nullptr;
    int32_t count = words->count(status);
    UnicodeString *sorted = U_SUCCESS(status) ? new UnicodeString[count > 0 ? count : 1] : nullptr;
    if (U_SUCCESS(status) && sorted == nullptr) status = U_MEMORY_ALLOCATION_ERROR;
    for (int32_t k = 0; U_SUCCESS(status) && k < count; ++k) {
        const UnicodeString *word = words->snext(status);
        // Copies the string, because snext reuses the one it returns for the next word.
        if (word != nullptr) sorted[k] = *word;
    }
    delete words;
    MutableTrieDictionary *result = MutableTrieDictionary::fromSortedWords(sorted, count, status);
    delete[] sorted;
    return result;
}

U_NAMESPACE_END
