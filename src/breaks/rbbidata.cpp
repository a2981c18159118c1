// The shared view of a compiled rule data block: validation once at
// construction, reference counting, and the byte-order conversion of "brk"
// data items.
#include "breaks/rbbidata.h"

#include <string.h>

#include "data/udatamem.h"
#include "data/udataswp.h"
#include "foundation/cmemory.h"
#include "foundation/umutex.h"

// Turns a raw block of compiled rules into checked pointers that can be used in place, and
// converts such blocks between byte orders. The constructors differ in where the block comes from
// and who releases it, but all of them hand it to init, which checks the header, the status
// groups, the state tables and the trie before it sets any of the section pointers. Nothing is
// copied out of the tables, so the block has to live as long as the wrapper, whose lifetime is
// governed by a reference count starting at one. ubrk_swap works without a wrapper: it reads the
// header through the swapper, proves the sections lie apart and inside the block, then converts
// each by its own element width.
U_NAMESPACE_BEGIN

namespace {

// The category trie folds a supplementary block's offset into its lead
// surrogate's value, marked by bit 15.
int32_t U_CALLCONV getFoldingOffset(uint32_t data) {
    // For example, 0x8120 gives the offset 0x120, while 0x0120 has no mark and gives 0, meaning no
    // supplementary data for that lead surrogate.
    return (data & 0x8000) != 0 ? (int32_t)(data & 0x7fff) : 0;
}

// A [offset, offset + length) section inside the block, aligned to align bytes.
bool sectionFits(uint32_t offset, uint32_t length, uint32_t total, uint32_t align) {
    // The masks work only when align is a power of two. The sum is taken in 64 bits because offset
    // 0xfffffffc plus length 8 would wrap to 4 and seem to fit. An empty section may have offset
    // 0, but one with content must not reach into the header.
    return (offset & (align - 1)) == 0 && (length & (align - 1)) == 0 &&
           (uint64_t)offset + length <= total && (length == 0 || offset >= RBBI_DATA_HEADER_SIZE);
}

// Carries the limit into checkTrieRange and the verdict back out, since utrie_enum itself returns
// no result. The caller must start ok as true, because the callback only ever clears it.
struct TrieCheck {
    uint32_t catCount;
    bool ok;
};

// The dictionary flag is masked off before the comparison, as it is stored in the same value as
// the category. With catCount 40, the flag combined with 39 passes and the flag combined with 40
// fails. Returning false ends the enumeration at the first bad range.
UBool U_CALLCONV checkTrieRange(const void *context, UChar32, UChar32, uint32_t value) {
    TrieCheck *check = (TrieCheck *)const_cast<void *>(context);
    if ((value & ~(uint32_t)RBBI_DICTIONARY_FLAG) >= check->catCount) {
        check->ok = false;
        return false;
    }
    return true;
}

// Marks the start of every status group; false when the groups do not tile the table.
bool markStatusGroups(const int32_t *table, int32_t count, uint8_t *isGroupStart) {
    // Each group is a count followed by that many values. For {1, 0, 2, 100, 200} the starts are 0
    // and 2, and i ends exactly at 5. Were the third entry 3, it would exceed the 5 - 2 - 1 = 2
    // entries left and the table would be refused. Comparing with the remaining space avoids
    // overflow in i + 1 + n. An empty table also gives false.
    int32_t i = 0;
    while (i < count) {
        int32_t n = table[i];
        if (n < 0 || n > count - i - 1) return false;
        isGroupStart[i] = 1;
        i += 1 + n;
    }
    return count > 0;
}

// A state table: header inside its section, the row length matching the
// category count, the stop and start states present, and every next state
// and tag index valid.
bool checkStateTable(const RBBIStateTable *table, uint32_t length, uint32_t catCount,
                     const uint8_t *isGroupStart, int32_t statusCount) {
    // This has to come first, because the next line already reads header fields from the section.
    if (length < RBBI_STATE_TABLE_HEADER_SIZE) return false;
    uint32_t numStates = table->fNumStates, rowLen = table->fRowLen;
    // A row is the fixed part plus one 16-bit next state per category, so 5 categories add 10
    // bytes. The size product is 64-bit so that large counts cannot wrap below length.
    if (rowLen != RBBI_STATE_ROW_FIXED_SIZE + 2 * catCount || numStates < 2 || numStates > 0xffff ||
        RBBI_STATE_TABLE_HEADER_SIZE + (uint64_t)numStates * rowLen > length) {
        return false;
    }
    for (uint32_t s = 0; s < numStates; ++s) {
        const RBBIStateTableRow *row = rbbiRow(table, s);
        // The range test must precede the lookup in isGroupStart. An index inside the table is
        // still wrong if it points at a value in the middle of a group, since that value would be
        // taken for a count.
        if (row->fTagIdx < 0 || row->fTagIdx >= statusCount || !isGroupStart[row->fTagIdx]) {
            return false;
        }
        const uint16_t *next = rbbiNextStates(row);
        for (uint32_t c = 0; c < catCount; ++c) {
            if (next[c] >= numStates) return false;
        }
    }
    return true;
}

}  // namespace

// Takes over udm even when construction fails: fUDataMem is set before any check, so deleting the
// wrapper closes it. The caller must therefore not close it separately.
RBBIDataWrapper::RBBIDataWrapper(UDataMemory *udm, UErrorCode &status)
    : fHeader(nullptr), fRefCount(1), fUDataMem(udm), fDontFreeData(false) {
    if (U_FAILURE(status)) return;
    const void *body = udata_getMemory(udm);
    int32_t length = udata_getReadableLength(udm);
    UDataInfo info;
    // udata_getInfo fills no more than the size given here, so it must be set before the call.
    info.size = sizeof(info);
    udata_getInfo(udm, &info);
    // A negative length means the size is unknown, which leaves init no bound to check against.
    // The byte order must be the machine's own because the tables are read in place.
    if (body == nullptr || length < 0 || info.size < 20 || info.dataFormat[0] != 0x42 ||
        info.dataFormat[1] != 0x72 || info.dataFormat[2] != 0x6b || info.dataFormat[3] != 0x20 ||
        info.isBigEndian != U_IS_BIG_ENDIAN) {
        status = U_INVALID_FORMAT_ERROR;
        return;
    }
    init((const RBBIDataHeader *)body, length, status);
}

// Owns data from the call on, whether or not it succeeds, so the caller must not free it
// afterwards. The block has to come from uprv_malloc and hold a whole header, as its length is
// read from there. A length above INT32_MAX is clamped, and init then refuses it for claiming more
// than it was given.
RBBIDataWrapper::RBBIDataWrapper(const RBBIDataHeader *data, UErrorCode &status)
    : fHeader(nullptr), fRefCount(1), fUDataMem(nullptr), fDontFreeData(false) {
    if (U_FAILURE(status)) {
        uprv_free(const_cast<RBBIDataHeader *>(data));
        return;
    }
    if (data == nullptr) {
        status = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    // The builder's block carries its own length; the wrapper owns it from now on.
    init(data, (int32_t)(data->fLength > INT32_MAX ? INT32_MAX : data->fLength), status);
    // A failed init leaves fHeader null, so the destructor does not free the block a second time.
    if (U_FAILURE(status)) uprv_free(const_cast<RBBIDataHeader *>(data));
}

// Only borrows the block: fDontFreeData keeps the destructor from releasing it, and the caller
// must keep it alive and unchanged while the wrapper is in use.
RBBIDataWrapper::RBBIDataWrapper(const RBBIDataHeader *data, int32_t length, UErrorCode &status)
    : fHeader(nullptr), fRefCount(1), fUDataMem(nullptr), fDontFreeData(true) {
    if (U_FAILURE(status)) return;
    if (data == nullptr || length < RBBI_DATA_HEADER_SIZE) {
        status = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    init(data, length, status);
}

void RBBIDataWrapper::init(const RBBIDataHeader *data, int32_t length, UErrorCode &status) {
    // Everything is cleared up front, so that each early return leaves an empty wrapper and not
    // stray pointers.
    fHeader = nullptr;
    fForwardTable = fReverseTable = fSafeFwdTable = fSafeRevTable = nullptr;
    fRuleSource = nullptr;
    fRuleStatusTable = nullptr;
    fStatusMaxIdx = 0;
    memset(&fTrie, 0, sizeof(fTrie));
    if (U_FAILURE(status)) return;
    if (((uintptr_t)data & 3) != 0 || length < RBBI_DATA_HEADER_SIZE) {
        status = U_INVALID_FORMAT_ERROR;
        return;
    }
    const RBBIDataHeader &h = *data;
    // Sections are measured against the block's own length, which may be smaller than the length
    // supplied. Keeping catCount below RBBI_DICTIONARY_FLAG stops a category number from colliding
    // with the flag. The two safe tables and the rule source may be empty; the other sections may
    // not.
    uint32_t total = h.fLength, catCount = h.fCatCount;
    if (h.fMagic != RBBI_DATA_MAGIC || h.fFormatVersion[0] != RBBI_DATA_FORMAT_VERSION ||
        total < RBBI_DATA_HEADER_SIZE || total > (uint32_t)length || catCount < 3 ||
        catCount >= RBBI_DICTIONARY_FLAG || !sectionFits(h.fFTable, h.fFTableLen, total, 4) ||
        !sectionFits(h.fRTable, h.fRTableLen, total, 4) ||
        !sectionFits(h.fSFTable, h.fSFTableLen, total, 4) ||
        !sectionFits(h.fSRTable, h.fSRTableLen, total, 4) ||
        !sectionFits(h.fTrie, h.fTrieLen, total, 4) ||
        !sectionFits(h.fRuleSource, h.fRuleSourceLen, total, 2) ||
        !sectionFits(h.fStatusTable, h.fStatusTableLen, total, 4) || h.fFTableLen == 0 ||
        h.fRTableLen == 0 || h.fTrieLen == 0 || h.fStatusTableLen == 0) {
        status = U_INVALID_FORMAT_ERROR;
        return;
    }
    const char *base = (const char *)data;

    const int32_t *statusTable = (const int32_t *)(base + h.fStatusTable);
    int32_t statusCount = (int32_t)(h.fStatusTableLen / 4);
    // Scratch space with one byte per status entry, needed only while the tables are checked. The
    // count is at least 1 here, as an empty status table was refused above.
    uint8_t *isGroupStart = (uint8_t *)uprv_malloc((size_t)statusCount);
    if (isGroupStart == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    memset(isGroupStart, 0, (size_t)statusCount);
    bool ok = markStatusGroups(statusTable, statusCount, isGroupStart);
    const RBBIStateTable *tables[4] = {nullptr, nullptr, nullptr, nullptr};
    const uint32_t offsets[4] = {h.fFTable, h.fRTable, h.fSFTable, h.fSRTable};
    const uint32_t lengths[4] = {h.fFTableLen, h.fRTableLen, h.fSFTableLen, h.fSRTableLen};
    for (int i = 0; ok && i < 4; ++i) {
        // An empty safe table leaves its pointer null, so users of those pointers must test them.
        if (lengths[i] == 0) continue;
        tables[i] = (const RBBIStateTable *)(base + offsets[i]);
        ok = checkStateTable(tables[i], lengths[i], catCount, isGroupStart, statusCount);
    }
    uprv_free(isGroupStart);
    if (!ok) {
        status = U_INVALID_FORMAT_ERROR;
        return;
    }

    UTrie trie;
    UErrorCode trieStatus = U_ZERO_ERROR;
    utrie_unserialize(&trie, base + h.fTrie, (int32_t)h.fTrieLen, &trieStatus);
    // A trie with 32-bit values is refused; only the 16-bit form is accepted.
    if (U_FAILURE(trieStatus) || trie.data32 != nullptr) {
        status = U_INVALID_FORMAT_ERROR;
        return;
    }
    // Must be set before the enumeration, which finds the data of supplementary characters through
    // this function.
    trie.getFoldingOffset = getFoldingOffset;
    TrieCheck check = {catCount, true};
    utrie_enum(&trie, nullptr, checkTrieRange, &check);
    // The initial value is checked separately because a lookup can return it for code points that
    // have no data of their own.
    if (!check.ok || (trie.initialValue & ~(uint32_t)RBBI_DICTIONARY_FLAG) >= catCount) {
        status = U_INVALID_FORMAT_ERROR;
        return;
    }

    // Reached only after every check has passed. A non-null fHeader therefore marks a valid block,
    // and the destructor, comparison and hash rely on that.
    fHeader = data;
    fForwardTable = tables[0];
    fReverseTable = tables[1];
    fSafeFwdTable = tables[2];
    fSafeRevTable = tables[3];
    fRuleStatusTable = statusTable;
    fStatusMaxIdx = statusCount;
    fTrie = trie;
    if (h.fRuleSourceLen >= 2) {
        fRuleSource = (const UChar *)(base + h.fRuleSource);
        int32_t units = (int32_t)(h.fRuleSourceLen / 2), n = 0;
        while (n < units && fRuleSource[n] != 0) ++n;
        fRuleString.setTo(true, fRuleSource, n);
    }
}

RBBIDataWrapper::~RBBIDataWrapper() {
    if (fUDataMem != nullptr) {
        udata_close(fUDataMem);
    } else if (!fDontFreeData && fHeader != nullptr) {
        uprv_free(const_cast<RBBIDataHeader *>(fHeader));
    }
}

RBBIDataWrapper *RBBIDataWrapper::addReference() {
    umtx_atomic_inc(&fRefCount);
    return this;
}

// The last release deletes the object, so it must have been created with new, and a caller must
// not touch it after giving up its reference.
void RBBIDataWrapper::removeReference() {
    if (umtx_atomic_dec(&fRefCount) == 0) delete this;
}

// The pointer test also makes two empty wrappers equal. Lengths are compared first so that memcmp
// stays inside both blocks.
UBool RBBIDataWrapper::operator==(const RBBIDataWrapper &other) const {
    if (fHeader == other.fHeader) return true;
    if (fHeader == nullptr || other.fHeader == nullptr) return false;
    return fHeader->fLength == other.fHeader->fLength &&
           memcmp(fHeader, other.fHeader, fHeader->fLength) == 0;
}

// Equal blocks have equal table lengths, so this agrees with operator==; different rules may well
// share a hash.
int32_t RBBIDataWrapper::hashCode() const {
    return fHeader != nullptr ? (int32_t)fHeader->fFTableLen : 0;
}

U_NAMESPACE_END

U_NAMESPACE_USE

U_CAPI int32_t U_EXPORT2 ubrk_swap(const UDataSwapper *ds, const void *inData, int32_t length,
                                   void *outData, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) return 0;
    // A length of -1 asks only for the size, and outData may then be null.
    if (ds == nullptr || inData == nullptr || length < -1 || (length > 0 && outData == nullptr)) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    int32_t headerSize = udata_swapDataHeader(ds, inData, length, outData, status);
    if (U_FAILURE(*status)) return 0;
    // The format bytes are single bytes, so they can be read from the input whatever its byte
    // order.
    const UDataInfo *pInfo = (const UDataInfo *)((const char *)inData + 4);
    if (!(pInfo->dataFormat[0] == 0x42 && pInfo->dataFormat[1] == 0x72 &&
          pInfo->dataFormat[2] == 0x6b && pInfo->dataFormat[3] == 0x20 &&
          pInfo->formatVersion[0] == RBBI_DATA_FORMAT_VERSION)) {
        udata_printError(ds,
                         "ubrk_swap(): data format %02x.%02x.%02x.%02x (format version %02x) is not recognized\n",
                         pInfo->dataFormat[0], pInfo->dataFormat[1], pInfo->dataFormat[2],
                         pInfo->dataFormat[3], pInfo->formatVersion[0]);
        *status = U_UNSUPPORTED_ERROR;
        return 0;
    }
    if ((headerSize & 3) != 0 || ((uintptr_t)inData & 3) != 0 || ((uintptr_t)outData & 3) != 0) {
        udata_printError(ds, "ubrk_swap(): the break data is not 4-byte aligned\n");
        *status = U_INVALID_FORMAT_ERROR;
        return 0;
    }
    const uint8_t *inBytes = (const uint8_t *)inData + headerSize;
    // Guards the header reads below. With length -1 there is nothing to compare, so the caller
    // must supply a readable header.
    if (length >= 0 && length - headerSize < RBBI_DATA_HEADER_SIZE) {
        udata_printError(ds, "ubrk_swap(): too few bytes (%d after VOK Data header) for break data.\n",
                         length - headerSize);
        *status = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    const RBBIDataHeader *rbbiDH = (const RBBIDataHeader *)inBytes;
    uint32_t total = ds->readUInt32(rbbiDH->fLength);
    // The upper limit on total keeps headerSize + total within int32_t: with a 32-byte header,
    // total may be at most 2147483615.
    if (ds->readUInt32(rbbiDH->fMagic) != RBBI_DATA_MAGIC ||
        rbbiDH->fFormatVersion[0] != RBBI_DATA_FORMAT_VERSION || total < RBBI_DATA_HEADER_SIZE ||
        total > (uint32_t)INT32_MAX - (uint32_t)headerSize) {
        udata_printError(ds, "ubrk_swap(): RBBI Data header is invalid.\n");
        *status = U_UNSUPPORTED_ERROR;
        return 0;
    }
    int32_t breakDataLength = (int32_t)total;
    int32_t totalSize = headerSize + breakDataLength;
    // The size request ends before the sections are looked at, so a size returned here does not
    // mean that the conversion will succeed.
    if (length < 0) return totalSize;
    if (length < totalSize) {
        udata_printError(ds, "ubrk_swap(): too few bytes (%d after VOK Data header) for break data.\n",
                         length - headerSize);
        *status = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }

    // Every section must lie inside the block before it is read or written.
    uint32_t offsets[7], lengths[7];
    const uint32_t *fields = (const uint32_t *)inBytes + 4;  // the pairs start at byte 16
    for (int i = 0; i < 7; ++i) {
        // The pairs are the four state tables at 0 to 3, the trie at 4, the rule source at 5 and
        // the status table at 6; the loops below depend on this order.
        offsets[i] = ds->readUInt32(fields[2 * i]);
        lengths[i] = ds->readUInt32(fields[2 * i + 1]);
        uint32_t align = i == 5 ? 2 : 4;  // the rule source is UTF-16, the rest 32-bit
        if (!sectionFits(offsets[i], lengths[i], total, align)) {
            udata_printError(ds, "ubrk_swap(): RBBI Data header is invalid.\n");
            *status = U_UNSUPPORTED_ERROR;
            return 0;
        }
    }

    // Sections that overlap would be converted twice.
    for (int i = 0; i < 7; ++i) {
        for (int j = i + 1; j < 7; ++j) {
            // Ranges are half-open, so [80, 100) and [100, 120) may touch. The sums cannot wrap,
            // since sectionFits has bounded them by total.
            if (lengths[i] != 0 && lengths[j] != 0 && offsets[i] < offsets[j] + lengths[j] &&
                offsets[j] < offsets[i] + lengths[i]) {
                udata_printError(ds, "ubrk_swap(): RBBI Data header is invalid.\n");
                *status = U_UNSUPPORTED_ERROR;
                return 0;
            }
        }
    }

    uint8_t *outBytes = (uint8_t *)outData + headerSize;
    // Gaps between sections are not written later, so a separate output gets zeros there. In
    // place, clearing would destroy the input.
    if (inBytes != outBytes) memset(outBytes, 0, (size_t)breakDataLength);

    // The four state tables: a 32-bit header, then 16-bit rows.
    for (int i = 0; i < 4; ++i) {
        if (lengths[i] == 0) continue;
        // Without this test the unsigned subtraction below would wrap for a short section.
        if (lengths[i] < RBBI_STATE_TABLE_HEADER_SIZE) {
            udata_printError(ds, "ubrk_swap(): RBBI Data header is invalid.\n");
            *status = U_UNSUPPORTED_ERROR;
            return 0;
        }
        ds->swapArray32(ds, inBytes + offsets[i], RBBI_STATE_TABLE_HEADER_SIZE, outBytes + offsets[i],
                        status);
        ds->swapArray16(ds, inBytes + offsets[i] + RBBI_STATE_TABLE_HEADER_SIZE,
                        (int32_t)(lengths[i] - RBBI_STATE_TABLE_HEADER_SIZE),
                        outBytes + offsets[i] + RBBI_STATE_TABLE_HEADER_SIZE, status);
    }
    if (lengths[4] != 0) {
        utrie_swap(ds, inBytes + offsets[4], (int32_t)lengths[4], outBytes + offsets[4], status);
    }
    ds->swapArray16(ds, inBytes + offsets[5], (int32_t)lengths[5], outBytes + offsets[5], status);
    ds->swapArray32(ds, inBytes + offsets[6], (int32_t)lengths[6], outBytes + offsets[6], status);

    // The header last (the sections were located through the input's): all
    // 32-bit fields except the four format version bytes.
    RBBIDataHeader *outputDH = (RBBIDataHeader *)outBytes;
    // Bytes 0 to 3 and everything from byte 8 are converted; the version in bytes 4 to 7 is copied
    // as is, and is already in place when both buffers are the same.
    ds->swapArray32(ds, inBytes, 4, outBytes, status);
    if (inBytes != outBytes) memcpy(outputDH->fFormatVersion, rbbiDH->fFormatVersion, 4);
    ds->swapArray32(ds, inBytes + 8, RBBI_DATA_HEADER_SIZE - 8, outBytes + 8, status);
    // One test is enough for all the conversions, because the swap functions do nothing once
    // status holds a failure.
    if (U_FAILURE(*status)) return 0;
    return totalSize;
}
