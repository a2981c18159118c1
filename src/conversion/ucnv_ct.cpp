// X11 compound text: ISO 2022 style designations switch among twenty
// states, each converting with one table (state 0: bytes are U+0000..U+00FF).
// Each direction keeps its own current state.
#include <string.h>

#include "vok/ucnv.h"
#include "vok/utf16.h"

#include "conversion/ucnv2022.h"
#include "conversion/ucnv_bld.h"
#include "conversion/ucnv_cnv.h"
#include "conversion/ucnvmbcs.h"
#include "foundation/cmemory.h"

namespace {

// Converts between UTF-16 and a byte stream in which short escape sequences select the table for
// the bytes that follow. Towards bytes, fromUnicode asks findState for a state that maps the code
// point and writes that state's designation only when it differs from the one in force. Towards
// Unicode, toUnicode cuts the input at ESC bytes, lets readDesignation change the state, and hands
// the stretches between to the current state's table. CompoundTextData carries both states from
// call to call, so a text may be split at any byte.
constexpr uint8_t ESC = 0x1b;
constexpr int32_t kStateCount = 20;

// Row n designates state n.
struct Designation {
    // The number of bytes in use, 3 or 4. Three-byte rows leave the last array element zero, so
    // comparing and copying must go by this length.
    uint8_t length;
    uint8_t bytes[4];
    const char *table;
};

// No sequence here is the start of another, so readDesignation can accept a full match without
// looking further ahead. kFixedStates and findState refer to rows by number, so moving a row
// changes what they select.
const Designation escSeqCompoundText[kStateCount] = {
    {3, {0x1b, 0x2d, 0x41}, nullptr},
    {3, {0x1b, 0x2d, 0x4d}, "vok-internal-compound-s1"},
    {3, {0x1b, 0x2d, 0x46}, "vok-internal-compound-s2"},
    {3, {0x1b, 0x2d, 0x47}, "vok-internal-compound-s3"},
    {4, {0x1b, 0x24, 0x29, 0x41}, "vok-internal-compound-d1"},
    {4, {0x1b, 0x24, 0x29, 0x42}, "vok-internal-compound-d2"},
    {4, {0x1b, 0x24, 0x29, 0x43}, "vok-internal-compound-d3"},
    {4, {0x1b, 0x24, 0x29, 0x44}, "vok-internal-compound-d4"},
    {4, {0x1b, 0x24, 0x29, 0x47}, "vok-internal-compound-d5"},
    {4, {0x1b, 0x24, 0x29, 0x48}, "vok-internal-compound-d6"},
    {4, {0x1b, 0x24, 0x29, 0x49}, "vok-internal-compound-d7"},
    {3, {0x1b, 0x25, 0x47}, "vok-internal-compound-t"},
    {3, {0x1b, 0x2d, 0x4c}, "qtv-915_P100-1995"},
    {3, {0x1b, 0x2d, 0x48}, "qtv-916_P100-1995"},
    {3, {0x1b, 0x2d, 0x44}, "qtv-914_P100-1995"},
    {3, {0x1b, 0x2d, 0x54}, "qtv-874_P100-1995"},
    {3, {0x1b, 0x2d, 0x42}, "qtv-912_P100-1995"},
    {3, {0x1b, 0x2d, 0x43}, "qtv-913_P100-2000"},
    {3, {0x1b, 0x2d, 0x5f}, "iso-8859_14-1998"},
    {3, {0x1b, 0x2d, 0x62}, "qtv-923_P100-1998"},
};

// Code points that always take one state, by ranges.
struct FixedRange {
    UChar32 start, end;
    int8_t state;
};

// Must stay sorted and free of overlaps, because findState stops at the first range that starts
// above c. A code point in a gap, such as U+0114, goes to the search of states 1 to 11. States 12
// to 19 are chosen through these ranges alone.
const FixedRange kFixedStates[] = {
    {0x0100, 0x0101, 14}, {0x0102, 0x0107, 16}, {0x0108, 0x010B, 17}, {0x010C, 0x0111, 16},
    {0x0112, 0x0113, 14}, {0x0116, 0x0117, 14}, {0x0118, 0x011B, 16}, {0x011C, 0x011D, 17},
    {0x011E, 0x011F, 1},  {0x0120, 0x0121, 17}, {0x0122, 0x0123, 14}, {0x0124, 0x0127, 17},
    {0x0128, 0x012B, 14}, {0x012E, 0x012F, 14}, {0x0130, 0x0131, 1},  {0x0134, 0x0135, 17},
    {0x0136, 0x0138, 14}, {0x0139, 0x013A, 16}, {0x013B, 0x013C, 14}, {0x013D, 0x013E, 16},
    {0x0141, 0x0144, 16}, {0x0145, 0x0146, 14}, {0x0147, 0x0147, 16}, {0x014A, 0x014D, 14},
    {0x0150, 0x0151, 16}, {0x0152, 0x0153, 19}, {0x0154, 0x0155, 16}, {0x0156, 0x0157, 14},
    {0x0158, 0x015B, 16}, {0x015C, 0x015D, 17}, {0x015E, 0x0165, 16}, {0x0166, 0x016B, 14},
    {0x016C, 0x016D, 17}, {0x016E, 0x0171, 16}, {0x0172, 0x0173, 14}, {0x0174, 0x0177, 18},
    {0x0178, 0x0178, 19}, {0x0179, 0x017E, 16}, {0x0218, 0x021B, 1},  {0x02BC, 0x02BD, 2},
    {0x02C7, 0x02C7, 16}, {0x02D8, 0x02D9, 16}, {0x02DB, 0x02DB, 16}, {0x02DD, 0x02DD, 16},
    {0x0384, 0x03CE, 2},  {0x0401, 0x045F, 12}, {0x05D0, 0x05EA, 13}, {0x060C, 0x060C, 3},
    {0x061B, 0x061B, 3},  {0x061F, 0x061F, 3},  {0x0621, 0x063A, 3},  {0x0640, 0x0652, 3},
    {0x0660, 0x066D, 3},  {0x0E01, 0x0E3A, 15}, {0x0E3F, 0x0E5B, 15}, {0x1E0A, 0x1E0B, 18},
    {0x1E1E, 0x1E1F, 18}, {0x1E40, 0x1E41, 18}, {0x1E56, 0x1E57, 18}, {0x1E60, 0x1E61, 18},
    {0x1E6A, 0x1E6B, 18}, {0x1E80, 0x1E85, 18}, {0x1EF2, 0x1EF3, 18}, {0x200B, 0x200B, 3},
    {0x2015, 0x2015, 2},  {0x2017, 0x2017, 13}, {0x203E, 0x203E, 13}, {0x20AC, 0x20AC, 19},
    {0x2116, 0x2116, 12}, {0xFE70, 0xFE72, 3},  {0xFE74, 0xFE74, 3},  {0xFE76, 0xFEBE, 3},
};

struct CompoundTextData {
    const UConverterShared *tables[kStateCount];  // slot 0 holds none
    int32_t toUState, fromUState;
    // toUBytes holds the start of a designation (not a table's partial character).
    UBool escapeHeld;
};

inline CompoundTextData *dataOf(const UConverter *cnv) { return (CompoundTextData *)cnv->extraInfo; }

// Code points written as one byte equal to their value. U+000D and U+0080 to U+009F, for example,
// are not among them and go on to the table search. getUnicodeSet spells out the same set, so the
// two must change together.
inline bool isLatin1State(UChar32 c) {
    return c == 0 || c == 9 || c == 0xa || (c >= 0x20 && c <= 0x7f) || (c >= 0xa0 && c <= 0xff);
}

void open(UConverter *cnv, UConverterLoadRequest *pArgs, UErrorCode *err) {
    CompoundTextData *data = (CompoundTextData *)uprv_malloc(sizeof(CompoundTextData));
    if (data == nullptr) {
        *err = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    // Zeroing puts both directions in state 0 and leaves null in slot 0 and in each slot not
    // reached when a load fails.
    memset(data, 0, sizeof(CompoundTextData));
    for (int32_t i = 1; i < kStateCount && U_SUCCESS(*err); ++i) {
        data->tables[i] =
            ucnv_loadTableCharset(escSeqCompoundText[i].table, pArgs->onlyTestIsLoadable, err);
    }
    // Called even after a failed load, since open itself neither frees data nor attaches it to the
    // converter.
    ucnv_adoptTableCharsets(cnv, data, pArgs->onlyTestIsLoadable, err);
}

void reset(UConverter *cnv, UConverterResetChoice choice) {
    CompoundTextData *data = dataOf(cnv);
    if (data == nullptr) {
        return;
    }
    // This comparison takes in the choice to reset both directions as well as the one for
    // toUnicode alone; the test below likewise excludes only the latter.
    if (choice <= UCNV_RESET_TO_UNICODE) {
        data->toUState = 0;
        data->escapeHeld = FALSE;
    }
    if (choice != UCNV_RESET_TO_UNICODE) {
        data->fromUState = 0;
    }
}

const char *getName(const UConverter *) { return "x11-compound-text"; }

// The state for c and its bytes there; false when no state maps it.
bool findState(const CompoundTextData *data, UChar32 c, UBool useFallback, int32_t *state,
               uint32_t *value, int32_t *length) {
    if (isLatin1State(c)) {
        *state = 0;
        *value = (uint32_t)c;
        *length = 1;
        return true;
    }
    for (const FixedRange &range : kFixedStates) {
        // The ranges ascend, so no later one can hold c either. For U+4E00 the loop ends at the
        // range starting at 0xFE70.
        if (c < range.start) {
            break;
        }
        if (c <= range.end) {
            // A fixed state whose table lacks c leaves the choice to the search.
            *length = ucnv_MBCSFromUChar32AllTypes(data->tables[range.state], c, value, useFallback);
            if (*length > 0) {
                *state = range.state;
                return true;
            }
            break;
        }
    }
    // The lowest state that maps c wins, so the order of rows 1 to 11 decides the output for
    // characters found in several tables.
    for (int32_t i = 1; i <= 11; ++i) {
        *length = ucnv_MBCSFromUChar32AllTypes(data->tables[i], c, value, useFallback);
        if (*length > 0) {
            *state = i;
            return true;
        }
    }
    return false;
}

void fromUnicode(UConverterFromUArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    CompoundTextData *data = dataOf(cnv);
    // ESC as text would start a designation.
    auto isControl = [](UChar32 c) { return c == ESC; };
    auto convert = [&](UChar32 c, int32_t index) {
        int32_t state = 0, length = 0;
        uint32_t value = 0;
        if (!findState(data, c, cnv->useFallback, &state, &value, &length)) {
            // The code point is left in the converter together with the error. The state has not
            // been touched, so the next character is still written relative to the last
            // designation sent.
            cnv->fromUChar32 = c;
            *err = U_INVALID_CHAR_FOUND;
            return;
        }
        // Room for the longest designation, 4 bytes, followed by a character of up to 4 bytes.
        char bytes[8];
        int32_t n = 0;
        // For U+0100 in state 0, findState gives state 14, so 1B 2D 44 goes out ahead of the
        // character. A following U+0101 found in the same state needs no designation, while a
        // following U+0041 brings 1B 2D 41 first.
        if (state != data->fromUState) {
            const Designation &d = escSeqCompoundText[state];
            memcpy(bytes, d.bytes, d.length);
            n = d.length;
            data->fromUState = state;
        }
        // Writes the value's bytes from the highest down: a length of 2 and a value of 0x3021 give
        // 0x30, then 0x21.
        for (int32_t shift = (length - 1) * 8; shift >= 0; shift -= 8) {
            bytes[n++] = (char)(value >> shift);
        }
        ucnv_fromUWriteBytes(cnv, bytes, n, &args->target, args->targetLimit, &args->offsets,
                             index, err);
    };
    // The stream ends in any state.
    ucnv_fromUnicodeCodePoints(args, err, isControl, convert, [](int32_t) {});
}

// Reads a designation from the held bytes and the input. Returns false when
// the call ends (bytes held for the next call, or an unknown sequence
// reported with its bytes that match a designation's start; the first byte
// that does not is read again).
bool readDesignation(UConverter *cnv, CompoundTextData *data, const uint8_t **pSource,
                     const uint8_t *limit, UErrorCode *err) {
    uint8_t bytes[8];
    // With escapeHeld clear, the caller guarantees that the next input byte is ESC and that
    // toUBytes is empty.
    int32_t length = data->escapeHeld ? cnv->toULength : 0;
    memcpy(bytes, cnv->toUBytes, (size_t)length);
    const uint8_t *source = *pSource;
    if (length == 0) {
        bytes[length++] = *source++;  // the ESC
    }
    for (;;) {
        bool prefix = false;
        for (int32_t i = 0; i < kStateCount; ++i) {
            const Designation &d = escSeqCompoundText[i];
            // Compares only the bytes read so far, so a row stays a candidate while it begins with
            // them. Nothing longer than 4 bytes can match, which keeps length within the buffer.
            if (d.length < length || memcmp(d.bytes, bytes, (size_t)length) != 0) {
                continue;
            }
            if (d.length == length) {
                // Designating the current state again leaves the table's own conversion state as
                // it is.
                if (data->toUState != i) {
                    data->toUState = i;
                    cnv->mode = 0;  // the new table starts in its initial state
                    cnv->toUnicodeStatus = 0;
                }
                data->escapeHeld = FALSE;
                cnv->toULength = 0;
                *pSource = source;
                return true;
            }
            prefix = true;
        }
        // Held bytes always match the start of some row, so this can happen only after a byte was
        // read in this call, and stepping back stays inside the input. For 1B 2D 5A, the bytes 1B
        // 2D are reported and 5A is read again as text.
        if (!prefix) {
            // The last byte does not continue any designation.
            --source;
            --length;
            memcpy(cnv->toUBytes, bytes, (size_t)length);
            cnv->toULength = (int8_t)length;
            data->escapeHeld = FALSE;
            *err = U_ILLEGAL_CHAR_FOUND;
            *pSource = source;
            return false;
        }
        // Tested only after the rows were compared, so a designation that ends exactly at the
        // limit is accepted at once instead of being held.
        if (source == limit) {
            memcpy(cnv->toUBytes, bytes, (size_t)length);
            cnv->toULength = (int8_t)length;
            data->escapeHeld = TRUE;
            *pSource = source;
            return false;
        }
        bytes[length++] = *source++;
    }
}

void toUnicode(UConverterToUArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    CompoundTextData *data = dataOf(cnv);
    const uint8_t *const start = (const uint8_t *)args->source;
    const uint8_t *source = start, *const limit = (const uint8_t *)args->sourceLimit;
    while (U_SUCCESS(*err) && (source < limit)) {
        if (args->target >= args->targetLimit) {
            *err = U_BUFFER_OVERFLOW_ERROR;
            break;
        }
        // Without this, readDesignation would start with no held bytes and take the next text byte
        // for the ESC.
        if (data->escapeHeld && cnv->toULength == 0) {
            data->escapeHeld = FALSE;  // reported as cut off at the end of the input
        }
        if (data->escapeHeld || (*source == ESC && cnv->toULength == 0)) {
            if (!readDesignation(cnv, data, &source, limit, err)) {
                break;
            }
            continue;
        }
        // A table run must stop before the next ESC, because the bytes after it may belong to
        // another table.
        const uint8_t *runLimit = (const uint8_t *)memchr(source, ESC, (size_t)(limit - source));
        if (runLimit == nullptr) {
            runLimit = limit;
        }
        if (data->toUState == 0) {
            // If the target fills first, the outer loop reports the overflow, but only when input
            // remains.
            while (source < runLimit && args->target < args->targetLimit) {
                const UChar c = *source;
                ucnv_toUWriteUChars(cnv, &c, 1, &args->target, args->targetLimit, &args->offsets,
                                    (int32_t)(source - start), err);
                ++source;
            }
            continue;
        }
        // The table run reads from args->source and leaves there the position it reached. Passing
        // start as well lets offsets count from the beginning of the whole input, not of this run.
        // The flush flag is given only for a run that reaches the real end, as an ESC still
        // follows any other.
        args->source = (const char *)source;
        ucnv_toUnicodeTableRun(args, data->tables[data->toUState], (const char *)runLimit,
                               args->flush && runLimit == limit, (const char *)start, err);
        source = (const uint8_t *)args->source;
    }
    args->source = (const char *)source;
}

void getUnicodeSet(const UConverter *cnv, const USetAdder *sa, UConverterUnicodeSet which,
                   UErrorCode *err) {
    const CompoundTextData *data = dataOf(cnv);
    for (int32_t i = 1; i < kStateCount; ++i) {
        ucnv_MBCSGetUnicodeSetForUnicode(data->tables[i], sa, which, err);
    }
    // From here on this repeats isLatin1State, since state 0 has no table to ask.
    sa->add(sa->set, 0);
    sa->add(sa->set, 9);
    sa->add(sa->set, 0xa);
    sa->addRange(sa->set, 0x20, 0x7f);
    sa->addRange(sa->set, 0xa0, 0xff);
    // Comes last so that it also takes out an ESC added by a table; fromUnicode refuses that code
    // point as text.
    sa->remove(sa->set, ESC);
}

const UConverterOps _CompoundTextImpl = {
    UCNV_COMPOUND_TEXT, nullptr, nullptr, open, ucnv_closeTableCharsets<CompoundTextData>, reset,
    toUnicode, toUnicode, fromUnicode, fromUnicode, nullptr, nullptr,
    getName, nullptr, ucnv_cloneTableCharsets<CompoundTextData>, getUnicodeSet, nullptr, nullptr};

}  // namespace

U_CDECL_BEGIN
extern const UConverterShared _CompoundTextData;
// The extern declaration above gives this constant external linkage, which C++ would otherwise
// make internal.
const UConverterShared _CompoundTextData =
    UCNV_IMMUTABLE_SHARED_DATA_INITIALIZER(&_CompoundTextStaticData, &_CompoundTextImpl);
U_CDECL_END
