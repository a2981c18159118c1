// HZ: 7-bit GB 2312 text, switching between ASCII and GB mode with "~{" and
// "~}" ("~~" is a tilde, "~" and a line feed a line continuation). The
// double-byte characters are the GBK table's A1..FD x A1..FE codes written
// minus 0x8080.
#include <string.h>

#include "vok/ucnv.h"
#include "vok/ucnv_cb.h"
#include "vok/utf16.h"

#include "conversion/ucnv_bld.h"
#include "conversion/ucnv_cnv.h"
#include "conversion/ucnvmbcs.h"
#include "foundation/cmemory.h"

namespace {

// Decodes and encodes HZ as a small state machine around a GBK converter, whose table supplies the
// double-byte mappings. HZData remembers the current mode separately for each direction, while the
// generic converter fields hold what is split between calls: a tilde in mode, a lead byte in
// toUnicodeStatus, a surrogate in fromUChar32. toUnicode reads one byte per round and checks this
// pending state before it looks at the mode. fromUnicode writes a mode switch ahead of a character
// that needs one. open has to create the HZData before any other function uses it.
constexpr uint8_t TILDE = 0x7e;

// Created by open and released by close together with the GBK converter it owns. A clone has its
// own copy inside the caller's buffer.
struct HZData {
    UConverter *gbk;  // the table of the double-byte characters
    UBool isStateDBCS;          // toUnicode in GB mode
    UBool isEmptySegment;       // toUnicode switched modes and read no character since
    UBool isTargetStateDBCS;    // fromUnicode in GB mode
    UBool isEscapeWritten;      // fromUnicode wrote its first mode switch
};

// The clone keeps its state after the converter object, then the clone of
// the GBK converter.
constexpr size_t INNER_OFFSET = UCNV_CLONE_EXTRA_OFFSET + ((sizeof(HZData) + 7) & ~(size_t)7);

inline HZData *dataOf(const UConverter *cnv) { return (HZData *)cnv->extraInfo; }

// The two directions are independent, so resetting one must leave the mode and pending input of
// the other alone. The GBK converter needs no reset, as the conversion functions use just its
// shared table.
void reset(UConverter *cnv, UConverterResetChoice choice) {
    HZData *data = dataOf(cnv);
    if (choice <= UCNV_RESET_TO_UNICODE) {
        cnv->toUnicodeStatus = 0;
        cnv->mode = 0;
        cnv->toULength = 0;
        data->isStateDBCS = FALSE;
        data->isEmptySegment = FALSE;
    }
    if (choice != UCNV_RESET_TO_UNICODE) {
        cnv->fromUChar32 = 0;
        data->isTargetStateDBCS = FALSE;
        data->isEscapeWritten = FALSE;
    }
}

void open(UConverter *cnv, UConverterLoadRequest *pArgs, UErrorCode *err) {
    UConverter *gbk = ucnv_MBCSOpenItem(nullptr, "GBK", err);
    // A load test needs to know only that the GBK table opens, so nothing is attached to cnv.
    if (U_FAILURE(*err) || pArgs->onlyTestIsLoadable) {
        ucnv_close(gbk);
        return;
    }
    HZData *data = (HZData *)uprv_malloc(sizeof(HZData));
    if (data == nullptr) {
        ucnv_close(gbk);
        *err = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    memset(data, 0, sizeof(HZData));
    data->gbk = gbk;
    cnv->extraInfo = data;
    reset(cnv, UCNV_RESET_BOTH);
}

void close(UConverter *cnv) {
    // extraInfo may still be null when open stopped early. The inner converter has to be closed
    // first, while data can still be read.
    if (HZData *data = dataOf(cnv)) {
        ucnv_close(data->gbk);
    }
    ucnv_closeExtraInfo(cnv);
}

UConverter *safeClone(const UConverter *cnv, void *stackBuffer, int32_t *pBufferSize,
                      UErrorCode *status) {
    const HZData *data = dataOf(cnv);
    int32_t innerSize = 0;
    // Asks for the size of the inner clone, which both the size report and the layout of the
    // buffer depend on.
    ucnv_safeClone(data->gbk, nullptr, &innerSize, status);
    if (U_FAILURE(*status)) {
        return nullptr;
    }
    if (stackBuffer == nullptr) {
        *pBufferSize = (int32_t)INNER_OFFSET + innerSize;
        return nullptr;
    }
    UConverter *clone = (UConverter *)stackBuffer;
    HZData *copy = (HZData *)((char *)stackBuffer + UCNV_CLONE_EXTRA_OFFSET);
    memcpy(copy, data, sizeof(HZData));
    // The copied struct still points to the original's GBK converter; without this replacement
    // both would close the same one.
    copy->gbk = ucnv_safeClone(data->gbk, (char *)stackBuffer + INNER_OFFSET, &innerSize, status);
    if (U_FAILURE(*status)) {
        return nullptr;
    }
    clone->extraInfo = copy;
    // Marks the state as part of the caller's buffer, not a heap block of its own.
    clone->extraInCallerBuffer = TRUE;
    return clone;
}

// Keeps one byte of an unfinished sequence for the next call (and for the
// driver's truncation report at the end of the input).
inline void hold(UConverter *cnv, uint8_t b) {
    cnv->toUBytes[0] = b;
    cnv->toULength = 1;
}

void toUnicode(UConverterToUArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    HZData *data = dataOf(cnv);
    const uint8_t *const start = (const uint8_t *)args->source;
    const uint8_t *source = start, *const limit = (const uint8_t *)args->sourceLimit;
    // Puts the offending bytes into toUBytes for the error report; a negative b2 means there is
    // just one. Setting err also ends the main loop, so callers may continue or break.
    auto fail = [&](uint8_t b1, int b2, UErrorCode code) {
        cnv->toUBytes[0] = b1;
        cnv->toULength = 1;
        if (b2 >= 0) {
            cnv->toUBytes[1] = (uint8_t)b2;
            cnv->toULength = 2;
        }
        *err = code;
    };
    while (source < limit && U_SUCCESS(*err)) {
        if (args->target >= args->targetLimit) {
            *err = U_BUFFER_OVERFLOW_ERROR;
            break;
        }
        const uint8_t b = *source++;
        // Offsets of characters that started in an earlier call are -1.
        const int32_t index = (int32_t)(source - start) - 1;
        if (cnv->mode == TILDE) {
            cnv->mode = 0;
            // The held tilde is dropped before b is judged; fail stores it again if the pair turns
            // out wrong.
            cnv->toULength = 0;
            switch (b) {
            case TILDE:
                data->isEmptySegment = FALSE;
                // The character began at the first tilde, hence index - 1. If that tilde came with
                // the previous call, index is 0 and the offset is -1.
                ucnv_toUWriteCodePoint(cnv, TILDE, &args->target, args->targetLimit,
                                       &args->offsets, index - 1, err);
                break;
            case 0x7b:  // '{'
            case 0x7d:  // '}'
                // The mode changes even if the switch is then reported, so the text after the
                // error is read in the new mode.
                data->isStateDBCS = b == 0x7b;
                if (data->isEmptySegment) {
                    // A switch right after a switch.
                    data->isEmptySegment = FALSE;
                    // Tells an empty segment, as in "~{~}", apart from an unknown escape, which
                    // has the same error code.
                    cnv->toUReason = UCNV_REASON_IRREGULAR;
                    fail(TILDE, b, U_ILLEGAL_ESCAPE_SEQUENCE);
                } else {
                    data->isEmptySegment = TRUE;
                }
                break;
            case 0x0a:
                break;  // line continuation
            default:
                // The byte belongs to the error when it could be text here.
                if (data->isStateDBCS ? (b >= 0x21 && b <= 0x7e) : b < 0x80) {
                    fail(TILDE, b, U_ILLEGAL_ESCAPE_SEQUENCE);
                } else {
                    // The byte cannot be text in this mode, so it is given back and judged by
                    // itself in a later round.
                    --source;
                    fail(TILDE, -1, U_ILLEGAL_ESCAPE_SEQUENCE);
                }
                break;
            }
            continue;
        }
        // Must come before the tilde test: 7E is a valid trail byte and would otherwise start an
        // escape.
        if (cnv->toUnicodeStatus != 0) {
            // The trail byte of a GB character.
            const uint8_t lead = (uint8_t)(cnv->toUnicodeStatus - 0x100);
            cnv->toUnicodeStatus = 0;
            cnv->toULength = 0;
            if (b < 0x21 || b > 0x7e) {
                // Both bytes are consumed and reported together.
                fail(lead, b, U_ILLEGAL_CHAR_FOUND);
                break;
            }
            // Back to the GBK code: 56 50 becomes D6 D0, which the table maps to U+4E2D.
            const char pair[2] = {(char)(lead + 0x80), (char)(b + 0x80)};
            UChar32 c = ucnv_MBCSSimpleGetNextUChar(data->gbk->sharedData, pair, 2,
                                                    cnv->useFallback);
            if (c >= 0xfffe) {
                // The table lookup signals an unassigned code with 0xfffe, reported as unmappable,
                // and higher values as illegal.
                fail(lead, b, c == 0xfffe ? U_INVALID_CHAR_FOUND : U_ILLEGAL_CHAR_FOUND);
                break;
            }
            data->isEmptySegment = FALSE;
            ucnv_toUWriteCodePoint(cnv, c, &args->target, args->targetLimit, &args->offsets,
                                   index - 1, err);
            continue;
        }
        if (b == TILDE) {
            cnv->mode = TILDE;
            hold(cnv, b);
            continue;
        }
        if (data->isStateDBCS) {
            // 7E never gets here, so the lead range ends at 7D, one below the trail range.
            if (b >= 0x21 && b <= 0x7d) {
                // The 0x100 marks a lead as present and is taken off again when the trail arrives.
                cnv->toUnicodeStatus = 0x100 + b;
                hold(cnv, b);
            } else {
                fail(b, -1, U_ILLEGAL_CHAR_FOUND);
            }
            continue;
        }
        if (b >= 0x80) {
            fail(b, -1, U_ILLEGAL_CHAR_FOUND);
            continue;
        }
        data->isEmptySegment = FALSE;
        ucnv_toUWriteCodePoint(cnv, b, &args->target, args->targetLimit, &args->offsets, index,
                               err);
    }
    args->source = (const char *)source;
}

// Writes the switch into the mode a character needs, when it is not the
// current one or nothing has been written yet.
void switchMode(UConverterFromUArgs *args, HZData *data, bool gbMode, int32_t index,
                UErrorCode *err) {
    // Until the first escape is out, the stored mode is not relied on, so even plain ASCII text
    // starts with "~}".
    if (data->isEscapeWritten && (bool)data->isTargetStateDBCS == gbMode) {
        return;
    }
    const char escape[2] = {(char)TILDE, gbMode ? '{' : '}'};
    ucnv_fromUWriteBytes(args->converter, escape, 2, &args->target, args->targetLimit,
                         &args->offsets, index, err);
    data->isTargetStateDBCS = gbMode;
    data->isEscapeWritten = TRUE;
}

// Text such as "A" and U+4E2D comes out as ~}A~{ and the bytes 56 50. Characters that cannot be
// written end the loop with the character left in fromUChar32.
void fromUnicode(UConverterFromUArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    HZData *data = dataOf(cnv);
    const UChar *const start = args->source;
    const UChar *source = start, *const limit = args->sourceLimit;
    while (source < limit && U_SUCCESS(*err)) {
        if (args->target >= args->targetLimit) {
            *err = U_BUFFER_OVERFLOW_ERROR;
            break;
        }
        UChar32 c = *source;
        int32_t index = (int32_t)(source - start);
        if (cnv->fromUChar32 != 0) {
            // A lead surrogate from the previous call.
            if (!U16_IS_TRAIL(c)) {
                *err = U_ILLEGAL_CHAR_FOUND;
                break;
            }
            ++source;
            // HZ has no codes above U+FFFF, so a complete pair is stored as one code point and
            // reported as unmappable, without asking the table.
            cnv->fromUChar32 = U16_GET_SUPPLEMENTARY(cnv->fromUChar32, c);
            *err = U_INVALID_CHAR_FOUND;
            break;
        }
        ++source;
        if (c < 0x80) {
            switchMode(args, data, false, index, err);
            // A literal tilde is doubled so that it does not read as an escape; for other
            // characters the second byte is ignored.
            char bytes[2] = {(char)c, (char)c};
            ucnv_fromUWriteBytes(cnv, bytes, c == TILDE ? 2 : 1, &args->target, args->targetLimit,
                                 &args->offsets, index, err);
            continue;
        }
        if (U16_IS_SURROGATE(c)) {
            if (U16_IS_SURROGATE_TRAIL(c)) {
                cnv->fromUChar32 = c;
                *err = U_ILLEGAL_CHAR_FOUND;
            } else if (source == limit) {
                cnv->fromUChar32 = c;  // waits for its trail
            } else if (U16_IS_TRAIL(*source)) {
                cnv->fromUChar32 = U16_GET_SUPPLEMENTARY(c, *source);
                ++source;
                *err = U_INVALID_CHAR_FOUND;
            } else {
                cnv->fromUChar32 = c;
                *err = U_ILLEGAL_CHAR_FOUND;
            }
            break;
        }
        uint32_t value = 0;
        const int32_t length = ucnv_MBCSFromUChar32(data->gbk->sharedData, c, &value,
                                                    cnv->useFallback);
        const uint32_t lead = value >> 8, trail = value & 0xff;
        // GBK has more characters than HZ can express. Codes outside this square, such as those
        // with a trail byte below A1, would not give printable 7-bit bytes after the subtraction
        // and count as unmappable.
        if (length != 2 || lead < 0xa1 || lead > 0xfd || trail < 0xa1 || trail > 0xfe) {
            cnv->fromUChar32 = c;
            *err = U_INVALID_CHAR_FOUND;
            break;
        }
        switchMode(args, data, true, index, err);
        // The inverse of the shift in toUnicode: D6 D0 is written as 56 50.
        const char bytes[2] = {(char)(lead - 0x80), (char)(trail - 0x80)};
        ucnv_fromUWriteBytes(cnv, bytes, 2, &args->target, args->targetLimit, &args->offsets,
                             index, err);
    }
    args->source = source;
}

// The substitution character is ASCII: leave GB mode first.
void writeSub(UConverterFromUArgs *args, int32_t offsetIndex, UErrorCode *err) {
    UConverter *cnv = args->converter;
    HZData *data = dataOf(cnv);
    char bytes[3];
    int32_t length = 0;
    // The switch and the character go out in one piece, so the array holds up to three bytes. The
    // recorded mode has to change as well, or the next GB character would follow without its "~{".
    if (data->isTargetStateDBCS) {
        bytes[length++] = (char)TILDE;
        bytes[length++] = '}';
        data->isTargetStateDBCS = FALSE;
    }
    bytes[length++] = (char)cnv->substPtr[0];
    ucnv_cbFromUWriteBytes(args, bytes, length, offsetIndex, err);
}

void getUnicodeSet(const UConverter *cnv, const USetAdder *sa, UConverterUnicodeSet which,
                   UErrorCode *err) {
    // fromUnicode writes ASCII without consulting the table, so this range is added by hand and
    // the GBK table contributes the rest through the HZ filter.
    sa->addRange(sa->set, 0, 0x7f);
    ucnv_MBCSGetFilteredUnicodeSetForUnicode(dataOf(cnv)->gbk->sharedData, sa, which,
                                             UCNV_SET_FILTER_HZ, err);
}

// The same two functions fill the slots with and without offsets, since they hand args->offsets on
// to the write functions and never use it themselves.
const UConverterOps _HZImpl = {
    UCNV_HZ,   nullptr,   nullptr,     open,        close,   reset,
    toUnicode, toUnicode, fromUnicode, fromUnicode, nullptr, nullptr,
    nullptr,   writeSub,  safeClone,   getUnicodeSet, nullptr, nullptr};

}  // namespace

// A const object at namespace scope has internal linkage in C++, so the extern declaration has to
// come before the definition for other files to see it.
U_CDECL_BEGIN
extern const UConverterShared _HZData;
const UConverterShared _HZData = UCNV_IMMUTABLE_SHARED_DATA_INITIALIZER(&_HZStaticData, &_HZImpl);
U_CDECL_END
