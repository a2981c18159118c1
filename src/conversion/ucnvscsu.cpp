// SCSU, the Standard Compression Scheme for Unicode (UTS #6). Decoding
// follows the published definition; the encoder chooses windows and modes
// with a one-code-point lookahead within the input of a call.
#include <string.h>

#include "conversion/ucnv_cnv.h"
#include "foundation/cmemory.h"
#include "vok/ucnv_cb.h"
#include "vok/utf.h"
#include "vok/utf16.h"

namespace {

// Used for quoted characters whose second byte is below 0x80. These windows cannot be redefined or
// made current.
const uint32_t staticOffsets[8] = {0x0000, 0x0080, 0x0100, 0x0300,
                                   0x2000, 0x2080, 0x2100, 0x3000};
// Decoder and encoder both start from these offsets. They have to agree, since the first window a
// text uses may never be announced by a define command.
const uint32_t initialDynamicOffsets[8] = {0x0080, 0x00c0, 0x0400, 0x0600,
                                           0x0900, 0x3040, 0x30a0, 0xff00};
// Windows of the offset codes F9..FF.
const uint32_t fixedOffsets[7] = {0x00c0, 0x0250, 0x0370, 0x0530, 0x3040, 0x30a0, 0xff60};

// Window-use orders, least recently used first.
const int8_t initialWindowUse[8] = {7, 0, 3, 2, 4, 5, 6, 1};
// Definitions take windows from the front, so 3 and 2 are given up first, while 5 and 6, which
// start at the kana offsets 0x3040 and 0x30a0, last longest. Like the default order, it must list
// each window exactly once, or useDynamicWindow() would not find its entry.
const int8_t initialWindowUseJapanese[8] = {3, 2, 4, 1, 0, 7, 5, 6};

// The tags ending in 0 begin a run of eight, one for each window, and the code adds or subtracts
// the window number: SC0 + 3 is 0x13.
enum : uint8_t {
    // Single-byte mode tags.
    SQ0 = 0x01,
    SDX = 0x0b,
    Srs = 0x0c,
    SQU = 0x0e,
    SCU = 0x0f,
    SC0 = 0x10,
    SD0 = 0x18,
    // Unicode mode tags.
    UC0 = 0xe0,
    UD0 = 0xe8,
    UQU = 0xf0,
    UDX = 0xf1,
    Urs = 0xf2
};

// What the decoder expects next.
enum : uint8_t {
    // The state is kept in the converter, so a command split between two calls resumes at the
    // right byte. The PAIR states collect two bytes, the ONE states a single one.
    READ_COMMAND,
    QUOTE_PAIR_ONE,
    QUOTE_PAIR_TWO,
    QUOTE_ONE,
    DEFINE_PAIR_ONE,
    DEFINE_PAIR_TWO,
    DEFINE_ONE
};

// The two directions have separate modes, windows and offsets, so decoding and encoding on one
// converter do not disturb each other.
struct SCSUData {
    uint32_t toUDynamicOffsets[8];
    uint32_t fromUDynamicOffsets[8];
    UBool toUIsSingleByteMode;
    uint8_t toUState;
    // Holds the window of a pending quote and also the window that a pending one-byte define will
    // set.
    int8_t toUQuoteWindow;
    int8_t toUDynamicWindow;
    uint8_t toUByteOne;
    UBool fromUIsSingleByteMode;
    int8_t fromUDynamicWindow;
    // The slot in windowUse of the least recently used window. The ring is read from here,
    // wrapping from 7 to 0.
    int8_t nextWindowUseIndex;
    int8_t windowUse[8];
    // Set once in open() and kept across resets, which use it to choose the window order.
    UBool japanese;
};

inline SCSUData *dataOf(const UConverter *cnv) { return (SCSUData *)cnv->extraInfo; }

// The remaining values below 0x20 are tags in single-byte mode, so as text they need a quote. The
// encoder also uses this to see whether the next character fits any window.
inline bool isDirect(uint32_t c) {
    return c <= 0x7f && (c >= 0x20 || c == 0 || c == 9 || c == 0xa || c == 0xd);
}

// The unsigned difference wraps for c below the offset, so one comparison tests both ends: 0x7f
// against offset 0x80 gives 0xffffffff and fails.
inline bool inWindow(uint32_t c, uint32_t offset) { return c - offset <= 0x7f; }

void resetToUnicode(SCSUData *scsu) {
    memcpy(scsu->toUDynamicOffsets, initialDynamicOffsets, sizeof(initialDynamicOffsets));
    scsu->toUIsSingleByteMode = TRUE;
    scsu->toUState = READ_COMMAND;
    scsu->toUQuoteWindow = 0;
    scsu->toUDynamicWindow = 0;
    scsu->toUByteOne = 0;
}

void resetFromUnicode(SCSUData *scsu) {
    memcpy(scsu->fromUDynamicOffsets, initialDynamicOffsets, sizeof(initialDynamicOffsets));
    scsu->fromUIsSingleByteMode = TRUE;
    scsu->fromUDynamicWindow = 0;
    // The index has to go back to 0 together with the order below, because both initial orders are
    // written with the least recently used window in slot 0.
    scsu->nextWindowUseIndex = 0;
    memcpy(scsu->windowUse, scsu->japanese ? initialWindowUseJapanese : initialWindowUse, 8);
}

void reset(UConverter *cnv, UConverterResetChoice choice) {
    SCSUData *scsu = dataOf(cnv);
    // UCNV_RESET_BOTH sorts before UCNV_RESET_TO_UNICODE, so it passes both this test and the next
    // one.
    if (choice <= UCNV_RESET_TO_UNICODE) {
        resetToUnicode(scsu);
        cnv->toULength = 0;
    }
    if (choice != UCNV_RESET_TO_UNICODE) {
        resetFromUnicode(scsu);
        cnv->fromUChar32 = 0;
    }
}

void open(UConverter *cnv, UConverterLoadRequest *pArgs, UErrorCode *err) {
    if (pArgs->onlyTestIsLoadable) {
        return;
    }
    SCSUData *scsu = (SCSUData *)uprv_malloc(sizeof(SCSUData));
    if (scsu == nullptr) {
        *err = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    memset(scsu, 0, sizeof(SCSUData));
    const char *locale = pArgs->locale;
    // Accepts "ja" itself and "ja_" with anything after it, but not a longer language code such as
    // "jav". It must be set before reset(), which picks the window order from it.
    scsu->japanese = locale != nullptr && locale[0] == 'j' && locale[1] == 'a' &&
                     (locale[2] == 0 || locale[2] == '_');
    cnv->extraInfo = scsu;
    reset(cnv, UCNV_RESET_BOTH);
}

const char *getName(const UConverter *cnv) {
    const SCSUData *scsu = dataOf(cnv);
    return scsu != nullptr && scsu->japanese ? "SCSU,locale=ja" : "SCSU";
}

// The window of an offset code; 0 for the reserved codes 00 and A8..F8.
uint32_t offsetOfCode(uint8_t code) {
    if (code == 0) {
        return 0;
    }
    // The offset is the code times 0x80, so 08 stands for 0x0400. The last code here, 67, gives
    // 0x3380.
    if (code < 0x68) {
        return (uint32_t)code << 7;
    }
    // The added 0xac00 skips the range 3400..DFFF, which has no windows: code 68 becomes 0x3400 +
    // 0xac00 = 0xe000. getDynamicOffset() does the reverse.
    if (code < 0xa8) {
        return ((uint32_t)code << 7) + 0xac00;
    }
    if (code >= 0xf9) {
        return fixedOffsets[code - 0xf9];
    }
    return 0;
}

// Consumes one byte per round. In the switch, "continue" means that the byte is dealt with or that
// more bytes must follow, while "break" goes to the code below the switch, which handles errors
// and closes a finished command.
void toUnicode(UConverterToUArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    SCSUData *scsu = dataOf(cnv);
    const uint8_t *const start = (const uint8_t *)args->source;
    const uint8_t *source = start;
    const uint8_t *sourceLimit = (const uint8_t *)args->sourceLimit;
    UChar *target = args->target;
    const UChar *targetLimit = args->targetLimit;
    int32_t *offsets = args->offsets;
    uint32_t *dynamicOffsets = scsu->toUDynamicOffsets;
    // Index of the byte that began the current command; -1 for an earlier call.
    int32_t commandStart = -1;

    while (source < sourceLimit) {
        if (target >= targetLimit) {
            *err = U_BUFFER_OVERFLOW_ERROR;
            break;
        }
        int32_t index = (int32_t)(source - start);
        uint8_t b = *source++;
        uint8_t state = scsu->toUState;
        // Collects the bytes of the unfinished command, so that an illegal or truncated one can be
        // reported whole. READ_COMMAND stores the first byte itself.
        if (state != READ_COMMAND) {
            cnv->toUBytes[cnv->toULength++] = b;
        }
        switch (state) {
        case READ_COMMAND:
            commandStart = index;
            if (scsu->toUIsSingleByteMode) {
                // The upper half of the byte range addresses the current window. With window 0 at
                // 0x0080, byte E9 gives 0x80 + 0x69 = U+00E9.
                if (b >= 0x80) {
                    ucnv_toUWriteCodePointFast(cnv,
                                               dynamicOffsets[scsu->toUDynamicWindow] + (b & 0x7f),
                                               target, targetLimit, offsets, index, err);
                    continue;
                }
                if (isDirect(b)) {
                    ucnv_toUWriteCodePointFast(cnv, b, target, targetLimit, offsets, index, err);
                    continue;
                }
                // Changes the window for the following bytes and writes nothing. toULength is
                // still 0, so there is nothing to clear.
                if (b >= SC0 && b < SD0) {
                    scsu->toUDynamicWindow = (int8_t)(b - SC0);
                    continue;
                }
                if (b == Srs) {
                    cnv->toUBytes[0] = b;
                    cnv->toULength = 1;
                    *err = U_ILLEGAL_CHAR_FOUND;
                    break;
                }
                if (b == SCU) {
                    scsu->toUIsSingleByteMode = FALSE;
                    continue;
                }
                // A command with more bytes.
                cnv->toUBytes[0] = b;
                cnv->toULength = 1;
                // Direct characters, SC0..SC7, Srs and SCU are gone by now, so a value from 0x18
                // up must be a define tag, and the last branch can only see 01..08.
                if (b >= SD0) {
                    scsu->toUQuoteWindow = (int8_t)(b - SD0);
                    scsu->toUState = DEFINE_ONE;
                } else if (b == SDX) {
                    scsu->toUState = DEFINE_PAIR_ONE;
                } else if (b == SQU) {
                    scsu->toUState = QUOTE_PAIR_ONE;
                } else {  // SQ0..SQ7
                    scsu->toUQuoteWindow = (int8_t)(b - SQ0);
                    scsu->toUState = QUOTE_ONE;
                }
            } else {
                cnv->toUBytes[0] = b;
                cnv->toULength = 1;
                if (b >= UC0 && b < UD0) {
                    scsu->toUDynamicWindow = (int8_t)(b - UC0);
                    scsu->toUIsSingleByteMode = TRUE;
                    // The switch back is complete in one byte, so the byte stored above must not
                    // remain as the start of a sequence.
                    cnv->toULength = 0;
                } else if (b >= UD0 && b < UQU) {
                    scsu->toUQuoteWindow = (int8_t)(b - UD0);
                    // The mode changes as soon as the tag is read, since the definition leads into
                    // single-byte text.
                    scsu->toUIsSingleByteMode = TRUE;
                    scsu->toUState = DEFINE_ONE;
                } else if (b == UQU) {
                    scsu->toUState = QUOTE_PAIR_ONE;
                } else if (b == UDX) {
                    scsu->toUIsSingleByteMode = TRUE;
                    scsu->toUState = DEFINE_PAIR_ONE;
                } else if (b == Urs) {
                    *err = U_ILLEGAL_CHAR_FOUND;
                    break;
                } else {
                    // The first byte of a big-endian unit.
                    scsu->toUByteOne = b;
                    // An unquoted unit shares the second half of the SQU and UQU path. The mode
                    // flag stays as it is, so the next byte is read in Unicode mode again.
                    scsu->toUState = QUOTE_PAIR_TWO;
                }
            }
            continue;
        case QUOTE_PAIR_ONE:
            scsu->toUByteOne = b;
            scsu->toUState = QUOTE_PAIR_TWO;
            continue;
        case QUOTE_PAIR_TWO:
            // Each 16-bit unit is written by itself, so a surrogate pair takes two rounds through
            // this state.
            ucnv_toUWriteCodePointFast(cnv, ((uint32_t)scsu->toUByteOne << 8) | b, target,
                                       targetLimit, offsets, commandStart, err);
            break;
        case QUOTE_ONE: {
            int8_t window = scsu->toUQuoteWindow;
            // The second byte chooses the table. After tag 05 (window 4), byte 14 gives 0x2000 +
            // 0x14 = U+2014, while 94 would use dynamic window 4. The current window does not
            // change.
            uint32_t c = b < 0x80 ? staticOffsets[window] + b : dynamicOffsets[window] + (b & 0x7f);
            ucnv_toUWriteCodePointFast(cnv, c, target, targetLimit, offsets, commandStart, err);
            break;
        }
        case DEFINE_PAIR_ONE:
            scsu->toUByteOne = b;
            scsu->toUState = DEFINE_PAIR_TWO;
            continue;
        case DEFINE_PAIR_TWO: {
            // The top three bits name the window, the other 13 count steps of 0x80 above 0x10000.
            // Bytes E1 EC select window 7 with offset 0x10000 + 0x8000 + 0x7600 = 0x1f600.
            int8_t window = (int8_t)(scsu->toUByteOne >> 5);
            dynamicOffsets[window] =
                0x10000 + ((uint32_t)(scsu->toUByteOne & 0x1f) << 15) + ((uint32_t)b << 7);
            scsu->toUDynamicWindow = window;
            break;
        }
        default: {  // DEFINE_ONE
            uint32_t offset = offsetOfCode(b);
            if (offset == 0) {
                // A reserved offset code: the tag and the code are reported.
                scsu->toUState = READ_COMMAND;
                *err = U_ILLEGAL_CHAR_FOUND;
                break;
            }
            dynamicOffsets[scsu->toUQuoteWindow] = offset;
            scsu->toUDynamicWindow = scsu->toUQuoteWindow;
            break;
        }
        }
        // An illegal sequence leaves at once and keeps its bytes for the report. An overflow is
        // different: the command has been consumed, so its state must be cleared before leaving,
        // or the next call would continue it.
        if (U_FAILURE(*err) && *err != U_BUFFER_OVERFLOW_ERROR) {
            break;
        }
        // A command of several bytes is complete.
        scsu->toUState = READ_COMMAND;
        cnv->toULength = 0;
        if (U_FAILURE(*err)) {
            break;
        }
    }
    args->source = (const char *)source;
    args->target = target;
    args->offsets = offsets;
}

// The window offset and its code for c, or -1 when c gets no window.
int32_t getDynamicOffset(uint32_t c, uint32_t *offset) {
    // The fixed windows come first because several of them do not start on a multiple of 0x80.
    // U+00E9 gets offset 0x00c0 with code F9, although plain rounding would give 0x0080.
    for (int32_t i = 0; i < 7; ++i) {
        if (inWindow(c, fixedOffsets[i])) {
            *offset = fixedOffsets[i];
            return 0xf9 + i;
        }
    }
    if (c < 0x80) {
        return -1;
    }
    // The unsigned differences select 10000..13FFF and 1D000..1FFFF. For those, the returned value
    // does not fit an offset code; callers test just its sign and build the two-byte form
    // themselves. For U+0416 the result is offset 0x0400 and code 08.
    if (c < 0x3400 || c - 0x10000 < 0x4000 || c - 0x1d000 <= 0x2fff) {
        *offset = c & 0x7fffff80;
        return (int32_t)(c >> 7);
    }
    // Subtracting 0xac00 undoes the gap in offsetOfCode(), so U+E000 gives code 68. U+FEFF and the
    // values from U+FFF0 get no window and are quoted by the encoder.
    if (c >= 0xe000 && c < 0xfff0 && c != 0xfeff) {
        *offset = c & 0x7fffff80;
        return (int32_t)((c - 0xac00) >> 7);
    }
    return -1;
}

int32_t findDynamicWindow(const SCSUData *scsu, uint32_t c) {
    for (int32_t i = 0; i < 8; ++i) {
        if (inWindow(c, scsu->fromUDynamicOffsets[i])) {
            return i;
        }
    }
    return -1;
}

int32_t findStaticWindow(uint32_t c) {
    for (int32_t i = 0; i < 8; ++i) {
        if (inWindow(c, staticOffsets[i])) {
            return i;
        }
    }
    return -1;
}

// Moves window to the most recently used end of the ring that starts at
// nextWindowUseIndex.
void useDynamicWindow(SCSUData *scsu, int8_t window) {
    // Searches backwards from the most recently used end, then closes the gap by moving the later
    // entries down one slot. Selecting window 4 turns 7,0,3,2,4,5,6,1 into 7,0,3,2,5,6,1,4. The
    // search ends because every window is in the ring.
    int32_t i = scsu->nextWindowUseIndex;
    do {
        if (--i < 0) {
            i = 7;
        }
    } while (scsu->windowUse[i] != window);
    int32_t j = i + 1 == 8 ? 0 : i + 1;
    while (j != scsu->nextWindowUseIndex) {
        scsu->windowUse[i] = scsu->windowUse[j];
        i = j;
        if (++j == 8) {
            j = 0;
        }
    }
    scsu->windowUse[i] = window;
}

// Takes the least recently used window for a new offset; it becomes current
// and most recently used.
int8_t defineWindow(SCSUData *scsu, uint32_t offset) {
    // Advancing the start index is enough to make the taken slot the most recently used one, so no
    // entry moves. A fresh encoder with the default order takes window 7, then 0.
    int8_t window = scsu->windowUse[scsu->nextWindowUseIndex];
    if (++scsu->nextWindowUseIndex == 8) {
        scsu->nextWindowUseIndex = 0;
    }
    scsu->fromUDynamicOffsets[window] = offset;
    scsu->fromUDynamicWindow = window;
    return window;
}

void selectWindow(SCSUData *scsu, int32_t window) {
    scsu->fromUDynamicWindow = (int8_t)window;
    useDynamicWindow(scsu, (int8_t)window);
}

// The code point at s (a surrogate pair combined), or -1 at the limit.
int32_t peek(const UChar *s, const UChar *limit) {
    if (s >= limit) {
        return -1;
    }
    // An unpaired surrogate is returned as it stands. The result only guides the choice of window
    // and is never consumed here, so text split differently between calls can yield different
    // bytes.
    if (U16_IS_LEAD(*s) && s + 1 < limit && U16_IS_TRAIL(s[1])) {
        return U16_GET_SUPPLEMENTARY(s[0], s[1]);
    }
    return *s;
}

// Besides ideographs this covers Hangul and all surrogates, the units for which staying in Unicode
// mode pays. The value -1 for no unit is false.
inline bool isCJKUnit(int32_t u) { return u >= 0x3400 && u <= 0xdfff; }

// The bytes written for one code point.
struct Bytes {
    // The longest sequence built by the encoders is five bytes, SCU followed by a surrogate pair,
    // so add() needs no bounds check.
    char b[8];
    int32_t length = 0;
    void add(uint32_t x) { b[length++] = (char)x; }
    void addUnit(uint32_t u) {
        add(u >> 8);
        add(u);
    }
};

// Encodes c in single-byte mode; next is the code point after it and
// nextUnit its first unit (-1: none).
void encodeSingleByte(SCSUData *scsu, uint32_t c, int32_t next, int32_t nextUnit, Bytes &out) {
    // The cases run from cheapest to dearest: a direct byte, the current window, an existing
    // window, a static quote, a new window, and finally Unicode units. Changing the order changes
    // the output and may use up windows needlessly.
    uint32_t *dynamicOffsets = scsu->fromUDynamicOffsets;
    if (isDirect(c)) {
        out.add(c);
        return;
    }
    // Static window 0 starts at 0, so the quoted byte is the control itself: U+0001 becomes 01 01.
    if (c < 0x20) {
        out.add(SQ0);
        out.add(c);
        return;
    }
    if (inWindow(c, dynamicOffsets[scsu->fromUDynamicWindow])) {
        out.add((c - dynamicOffsets[scsu->fromUDynamicWindow]) | 0x80);
        return;
    }
    uint32_t offset;
    int32_t window;
    if (c > 0xffff) {
        if ((window = findDynamicWindow(scsu, c)) >= 0) {
            selectWindow(scsu, window);
            out.add(SC0 + window);
            out.add((c - dynamicOffsets[window]) | 0x80);
        } else if (getDynamicOffset(c, &offset) >= 0) {
            window = defineWindow(scsu, offset);
            // The inverse of DEFINE_PAIR_TWO. A fresh encoder with the default order takes window
            // 7 for U+1F600: 0xe000 | 0x1ec = 0xe1ec, so the output is 0B E1 EC 80.
            uint32_t pair = ((uint32_t)window << 13) | ((c - 0x10000) >> 7);
            out.add(SDX);
            out.addUnit(pair);
            out.add((c - offset) | 0x80);
        } else {
            // The flag stays in Unicode mode after this character, so the following ones go to
            // encodeUnicode().
            scsu->fromUIsSingleByteMode = FALSE;
            out.add(SCU);
            out.addUnit(U16_LEAD(c));
            out.addUnit(U16_TRAIL(c));
        }
        return;
    }
    // Only 80..9F can get here, as everything lower was handled above. Quoting from static window
    // 1 avoids spending a dynamic window on a control: U+0085 becomes 02 05.
    if (c <= 0x9f) {
        out.add(SQ0 + 1);
        out.add(c & 0x7f);
    } else if (c == 0xfeff || c >= 0xfff0) {
        out.add(SQU);
        out.addUnit(c);
    } else if ((window = findDynamicWindow(scsu, c)) >= 0) {
        // Selecting and quoting both cost one tag byte. The window becomes current when the next
        // character can go on in it or does not care; otherwise a quote keeps the current window
        // for the text that follows.
        if (next < 0 || isDirect((uint32_t)next) || inWindow((uint32_t)next, dynamicOffsets[window])) {
            selectWindow(scsu, window);
            out.add(SC0 + window);
        } else {
            out.add(SQ0 + window);
        }
        out.add((c - dynamicOffsets[window]) | 0x80);
    } else if ((window = findStaticWindow(c)) >= 0) {
        out.add(SQ0 + window);
        out.add(c - staticOffsets[window]);
    } else if (int32_t code = getDynamicOffset(c, &offset); code >= 0) {
        // For U+05D0 a fresh encoder with the default order takes window 7 at 0x0580 and writes 1F
        // 0B D0; later characters of that block then need one byte each.
        window = defineWindow(scsu, offset);
        out.add(SD0 + window);
        out.add((uint32_t)code);
        out.add((c - offset) | 0x80);
    } else if (c >= 0x3400 && c <= 0xd7ff && (nextUnit < 0 || isCJKUnit(nextUnit))) {
        // Unicode mode is entered only if the next unit would profit too, or none is known. U+4E2D
        // before another ideograph becomes 0F 4E 2D; before "a" it is quoted as 0E 4E 2D and the
        // mode stays.
        scsu->fromUIsSingleByteMode = FALSE;
        out.add(SCU);
        out.addUnit(c);
    } else {
        out.add(SQU);
        out.addUnit(c);
    }
}

// Encodes c in Unicode mode; nextUnit is the unit after it (-1: none).
void encodeUnicode(SCSUData *scsu, uint32_t c, int32_t nextUnit, Bytes &out) {
    uint32_t *dynamicOffsets = scsu->fromUDynamicOffsets;
    uint32_t offset;
    int32_t window;
    if (c >= 0x3400 && c <= 0xd7ff) {
        out.addUnit(c);
    } else if (c >= 0xe000 && c <= 0xffff) {
        // Without the quote, first bytes E0 to F2 would be read as tags. The whole range up to
        // FFFF is quoted alike.
        out.add(UQU);
        out.addUnit(c);
    } else if (c <= 0xffff) {
        // With a CJK unit next, two plain bytes cost less than leaving Unicode mode and coming
        // back.
        if (isCJKUnit(nextUnit)) {
            out.addUnit(c);
        } else if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            // Letters and digits suggest a run of ASCII, so the mode changes back. The tag has to
            // name a window, and the current one is repeated so that both sides still agree on it.
            scsu->fromUIsSingleByteMode = TRUE;
            out.add(UC0 + scsu->fromUDynamicWindow);
            out.add(c);
        } else if ((window = findDynamicWindow(scsu, c)) >= 0) {
            scsu->fromUIsSingleByteMode = TRUE;
            selectWindow(scsu, window);
            out.add(UC0 + window);
            out.add((c - dynamicOffsets[window]) | 0x80);
        } else if (int32_t code = getDynamicOffset(c, &offset); code >= 0) {
            scsu->fromUIsSingleByteMode = TRUE;
            window = defineWindow(scsu, offset);
            out.add(UD0 + window);
            out.add((uint32_t)code);
            out.add((c - offset) | 0x80);
        } else {
            // ASCII spaces and punctuation end up here, since no window covers them: a space is
            // written as 00 20 and the mode is kept.
            out.addUnit(c);
        }
    } else if ((window = findDynamicWindow(scsu, c)) >= 0 && !isCJKUnit(nextUnit)) {
        scsu->fromUIsSingleByteMode = TRUE;
        selectWindow(scsu, window);
        out.add(UC0 + window);
        out.add((c - dynamicOffsets[window]) | 0x80);
    } else if (nextUnit == U16_LEAD(c) && getDynamicOffset(c, &offset) >= 0) {
        // Reached only when the next unit repeats this lead surrogate, so the next character is
        // probably close by and the four bytes of the definition are likely to pay off.
        scsu->fromUIsSingleByteMode = TRUE;
        window = defineWindow(scsu, offset);
        out.add(UDX);
        out.addUnit(((uint32_t)window << 13) | ((c - 0x10000) >> 7));
        out.add((c - offset) | 0x80);
    } else {
        out.addUnit(U16_LEAD(c));
        out.addUnit(U16_TRAIL(c));
    }
}

void fromUnicode(UConverterFromUArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    SCSUData *scsu = dataOf(cnv);
    const UChar *const start = args->source;
    const UChar *source = start;
    const UChar *sourceLimit = args->sourceLimit;
    char *target = args->target;
    const char *targetLimit = args->targetLimit;
    int32_t *offsets = args->offsets;

    while (U_SUCCESS(*err) && source < sourceLimit) {
        if (target >= targetLimit) {
            *err = U_BUFFER_OVERFLOW_ERROR;
            break;
        }
        // The index of the first unit of the character; all bytes produced for it get this offset,
        // including any tags.
        int32_t sourceIndex = (int32_t)(source - start);
        uint32_t c;
        if (cnv->fromUChar32 != 0) {
            // A lead surrogate held from the previous call.
            if (!U16_IS_TRAIL(*source)) {
                *err = U_ILLEGAL_CHAR_FOUND;
                // Neither the lead nor the unit just looked at is lost: the lead stays in
                // fromUChar32 for the report, and source has not moved past the unit.
                break;
            }
            c = (uint32_t)U16_GET_SUPPLEMENTARY(cnv->fromUChar32, *source++);
            cnv->fromUChar32 = 0;
            // The character began in an earlier call, so it has no position in this call's source.
            sourceIndex = -1;
        } else {
            c = *source++;
            if (U16_IS_SURROGATE(c)) {
                if (U16_IS_SURROGATE_TRAIL(c)) {
                    cnv->fromUChar32 = (UChar32)c;
                    *err = U_ILLEGAL_CHAR_FOUND;
                    break;
                }
                if (source >= sourceLimit) {
                    cnv->fromUChar32 = (UChar32)c;  // waits for its trail
                    break;
                }
                if (!U16_IS_TRAIL(*source)) {
                    // Only the lead is consumed. The unit after it is still at source and will be
                    // encoded as a character of its own.
                    cnv->fromUChar32 = (UChar32)c;
                    *err = U_ILLEGAL_CHAR_FOUND;
                    break;
                }
                c = (uint32_t)U16_GET_SUPPLEMENTARY(c, *source++);
            }
        }
        Bytes out;
        // Looks ahead without consuming. At the end of the buffer it is -1 even if more text
        // follows in the next call.
        int32_t nextUnit = source < sourceLimit ? *source : -1;
        if (scsu->fromUIsSingleByteMode) {
            encodeSingleByte(scsu, c, peek(source, sourceLimit), nextUnit, out);
        } else {
            encodeUnicode(scsu, c, nextUnit, out);
        }
        if (targetLimit - target >= out.length) {
            for (int32_t i = 0; i < out.length; ++i) {
                *target++ = out.b[i];
                if (offsets != nullptr) {
                    *offsets++ = sourceIndex;
                }
            }
        } else {
            // The encoder has already changed its mode and windows for this character, so it
            // cannot be encoded again after an overflow. The complete sequence is therefore handed
            // over together with the remaining room.
            ucnv_fromUWriteBytes(cnv, out.b, out.length, &target, targetLimit, &offsets, sourceIndex,
                                 err);
        }
    }
    args->source = source;
    args->target = target;
    args->offsets = offsets;
}

// The substitution bytes are single-byte-mode bytes (SQU U+FFFD by default):
// in Unicode mode the encoder first returns to single-byte mode in its
// current window, or the bytes would be read as UTF-16 and garble the text.
void writeSub(UConverterFromUArgs *args, int32_t offsetIndex, UErrorCode *err) {
    UConverter *cnv = args->converter;
    SCSUData *scsu = dataOf(cnv);
    // Room for one mode tag and the longest substitution an int8_t length can describe.
    char buffer[1 + INT8_MAX];
    int32_t length = 0;
    if (!scsu->fromUIsSingleByteMode) {
        // The flag must change along with the tag written below, or the next character would be
        // encoded for a mode the reader has already left.
        scsu->fromUIsSingleByteMode = TRUE;
        buffer[length++] = (char)(UC0 + scsu->fromUDynamicWindow);
    }
    memcpy(buffer + length, cnv->substPtr, (size_t)cnv->substLength);
    length += cnv->substLength;
    ucnv_cbFromUWriteBytes(args, buffer, length, offsetIndex, err);
}

// Each conversion function fills both the plain slot and the slot with offsets, since
// args->offsets may be null in either.
const UConverterOps _SCSUImpl = {
    UCNV_SCSU, nullptr, nullptr, open, ucnv_closeExtraInfo, reset,
    toUnicode, toUnicode, fromUnicode, fromUnicode, nullptr, nullptr,
    getName, writeSub, ucnv_safeCloneExtraInfo<SCSUData>, ucnv_getCompleteUnicodeSet, nullptr,
    nullptr};

const UConverterStaticInfo _SCSUStaticData = {
    sizeof(UConverterStaticInfo), "SCSU", 1212, UCNV_QTV, UCNV_SCSU, 1, 3,
    {0x0e, 0xff, 0xfd, 0}, 3, FALSE, FALSE, 0, 0, {0}};

}  // namespace

U_CDECL_BEGIN
const UConverterShared _SCSUData = UCNV_IMMUTABLE_SHARED_DATA_INITIALIZER(&_SCSUStaticData, &_SCSUImpl);
U_CDECL_END
