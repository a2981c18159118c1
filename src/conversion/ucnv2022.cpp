// ISO-2022 in its Japanese, Korean and Chinese forms: 7-bit text that
// designates character sets to G0..G3 with escape sequences and invokes them
// with SO/SI and single shifts. The double-byte sets are table charsets
// loaded when the converter opens; the form comes from the locale option
// ("ja", "ko", "zh") and its repertoire from the version option.
#include "conversion/ucnv2022.h"

#include <stdio.h>
#include <string.h>

#include "vok/ucnv.h"
#include "vok/ucnv_cb.h"
#include "vok/utf16.h"

#include "conversion/ucnvmbcs.h"
#include "foundation/cmemory.h"

namespace {

constexpr uint8_t ESC = 0x1b, SO = 0x0e, SI = 0x0f, CR = 0x0d, LF = 0x0a;

// Character set codes of the Japanese form (also its table slots).
enum JPCharset : int8_t {
    ASCII,
    ISO8859_1,
    ISO8859_7,
    JISX201,
    JISX208,
    JISX212,
    GB2312,
    KSC5601,
    HWKANA_7BIT,
    JP_CHARSET_COUNT
};
// Character set codes of the Chinese form: GB 2312, ISO-IR-165 and the CNS
// 11643 planes 1..7 as 0x21..0x27. Its tables sit in slots 1, 2 and 3.
enum CNCharset : int8_t { CN_GB2312 = 1, CN_ISO_IR_165 = 2, CN_CNS_PLANE_1 = 0x21 };
// The Chinese codes 1 and 2 double as table slots, but the seven CNS codes 0x21..0x27 share this
// one slot. The plane travels as an extra first byte of the lookup key instead, so a CNS code must
// not be used as an index into tables.
constexpr int kCNSSlot = 3;
// The Korean form keeps its table in slot 0.
constexpr int kTableCount = 10;

enum Variant : int8_t { VARIANT_JP, VARIANT_KR, VARIANT_CN };

// CSM(JISX208) is 1 << 4 = 0x10, and the 0x1ff below sets bits 0 to 8, which are all nine codes
// under JP_CHARSET_COUNT. The argument must be a real character set code: NONE and the
// single-shift markers have to be filtered out before they get here.
#define CSM(cs) ((uint16_t)1 << (cs))
// The character sets each Japanese version allows.
const uint16_t jpCharsetMasks[5] = {
    CSM(ASCII) | CSM(JISX201) | CSM(JISX208) | CSM(HWKANA_7BIT),
    CSM(ASCII) | CSM(JISX201) | CSM(JISX208) | CSM(HWKANA_7BIT) | CSM(JISX212),
    0x1ff, 0x1ff, 0x1ff};

inline bool isDoubleByteJP(int8_t cs) {
    return cs == JISX208 || cs == JISX212 || cs == GB2312 || cs == KSC5601;
}

// Designations and invocation of one direction.
struct State2022 {
    // Zeroing the struct gives the initial state of every form, because ASCII has code 0 and 0
    // elsewhere means an empty set. The Korean form uses only g; the Chinese form leaves cs[0] at
    // 0.
    int8_t cs[4];  // what G0..G3 hold (0: nothing; G0 0: ASCII)
    int8_t g;      // the G set in use
    // Holds 0 or 1, since a single shift is recorded here only when it starts from G0 or G1.
    int8_t prevG;  // the G set to return to after a single shift
};

// Per-converter state, reached through extraInfo. The two directions have separate designations,
// so converting one way does not disturb the other. A table slot stays null when the chosen
// version does not load that set, and lookups test for that.
struct ISO2022Data {
    const UConverterShared *tables[kTableCount];
    State2022 toU, fromU;
    // 0 means that no sequence is in progress and 1 that just ESC has been read. The toUnicode
    // loops test this before anything else, so it must return to 0 whenever a sequence ends or
    // fails.
    uint32_t key;            // the escape sequence read so far
    UBool isEmptySegment;    // toUnicode: a sequence and no character since
    int8_t variant;
    int32_t version;
    char name[32];
};

inline ISO2022Data *dataOf(const UConverter *cnv) { return (ISO2022Data *)cnv->extraInfo; }

/* Escape sequences. */

// The 5-bit code of a byte in an escape sequence (0: cannot occur in one).
constexpr uint8_t normalize_esq_chars_2022(uint8_t b) {
    // Codes run from 1 to 29 and so fit in one base-32 digit; 'A'..'M' become 8..20. Since 0 is
    // kept for bytes that cannot occur, no valid sequence contains a zero digit and sequences of
    // different length cannot share a key.
    switch (b) {
    case ESC: return 1;
    case '(': return 2;
    case '-': return 3;
    case '$': return 4;
    case '@': return 5;
    case '/': return 6;
    case '%': return 7;
    case 'R': return 21;
    case 'Z': return 22;
    case '.': return 23;
    case ')': return 24;
    case 'N': return 25;
    case '*': return 26;
    case '+': return 27;
    case 'O': return 28;
    case '&': return 29;
    default: return b >= 'A' && b <= 'M' ? (uint8_t)(b - 'A' + 8) : 0;
    }
}

// Packs a sequence as base-32 digits, first byte highest. For ESC $ B the steps are 1, then 1 * 32
// + 4 = 36, then 36 * 32 + 9 = 1161. The longest table entry has six bytes and starts with digit
// 1, so its key stays below 2^26. readEscape builds its key by the same step, one byte at a time.
constexpr uint32_t escKey(const char *s) {
    uint32_t key = 0;
    for (; *s != 0; ++s) {
        key = key * 32 + normalize_esq_chars_2022((uint8_t)*s);
    }
    return key;
}

// NON_TERMINAL is a prefix that needs more bytes. MAYBE_TERMINAL marks a sequence that is complete
// and also the start of longer ones; readEscape ends at it just as it does at TERMINAL.
enum EscState : int8_t { NON_TERMINAL, TERMINAL, MAYBE_TERMINAL };
// What a sequence does in the Japanese form (a character set code for G0 or
// G2, or a single shift) and in the Chinese form (a character set code, or a
// single shift); -1: unsupported there.
constexpr int8_t NONE = -1, SS2 = 0x40, SS3 = 0x41;

// One row serves all three forms, so a sequence can be valid in the table and still be refused by
// the form in use. SS2 and SS3 share the jp and cn fields with character set codes, which works
// because those codes end at 0x27.
struct EscSeq {
    uint32_t key;
    EscState state;
    int8_t jp, cn;
    bool kr;
};

// The defaults make a sequence known but unsupported in each form, so a row names just the forms
// that accept it. Being constexpr, it lets the table's keys be checked at compile time.
constexpr EscSeq seq(const char *s, EscState state, int8_t jp = NONE, int8_t cn = NONE,
                     bool kr = false) {
    return EscSeq{escKey(s), state, jp, cn, kr};
}

#define P NON_TERMINAL
#define T TERMINAL
// Every escape sequence and every prefix of one, sorted by key.
constexpr EscSeq escSeqStateTable_Key_2022[] = {
    seq("\x1b(", P), seq("\x1b$", P), seq("\x1b%", P), seq("\x1b.", P),
    seq("\x1bN", T, SS2, SS2), seq("\x1bO", T, NONE, SS3), seq("\x1b&", P),
    seq("\x1b(@", T), seq("\x1b(A", T), seq("\x1b(B", MAYBE_TERMINAL, ASCII),
    seq("\x1b(C", T), seq("\x1b(D", T), seq("\x1b(E", T), seq("\x1b(F", T), seq("\x1b(G", T),
    seq("\x1b(H", T, JISX201), seq("\x1b(I", T, HWKANA_7BIT), seq("\x1b(J", T, JISX201),
    seq("\x1b(K", T), seq("\x1b(R", T),
    seq("\x1b$(", P), seq("\x1b$@", T, JISX208), seq("\x1b$A", T, GB2312),
    seq("\x1b$B", T, JISX208), seq("\x1b$)", P), seq("\x1b$*", P), seq("\x1b$+", P),
    seq("\x1b%/", P), seq("\x1b%B", T),
    seq("\x1b.A", T, ISO8859_1), seq("\x1b.F", T, ISO8859_7),
    seq("\x1b&@", T, JISX208),
    seq("\x1b(B\x1b", P),
    seq("\x1b$(@", T), seq("\x1b$(A", T, GB2312), seq("\x1b$(B", T), seq("\x1b$(C", T, KSC5601),
    seq("\x1b$(D", T, JISX212), seq("\x1b$(E", T), seq("\x1b$(G", T), seq("\x1b$(H", T),
    seq("\x1b$(I", T), seq("\x1b$(J", T), seq("\x1b$(K", T), seq("\x1b$(L", T),
    seq("\x1b$(M", T),
    seq("\x1b$)A", T, NONE, CN_GB2312), seq("\x1b$)C", T, NONE, NONE, true),
    seq("\x1b$)E", T, NONE, CN_ISO_IR_165), seq("\x1b$)G", T, NONE, CN_CNS_PLANE_1),
    seq("\x1b$*H", T, NONE, CN_CNS_PLANE_1 + 1),
    seq("\x1b$+I", T, NONE, CN_CNS_PLANE_1 + 2), seq("\x1b$+J", T, NONE, CN_CNS_PLANE_1 + 3),
    seq("\x1b$+K", T, NONE, CN_CNS_PLANE_1 + 4), seq("\x1b$+L", T, NONE, CN_CNS_PLANE_1 + 5),
    seq("\x1b$+M", T, NONE, CN_CNS_PLANE_1 + 6),
    seq("\x1b%/@", T), seq("\x1b%/A", T), seq("\x1b%/B", T), seq("\x1b%/C", T),
    seq("\x1b%/D", T), seq("\x1b%/E", T), seq("\x1b%/F", T),
    seq("\x1b(B\x1b-", P),
    seq("\x1b(B\x1b-A", T), seq("\x1b(B\x1b-B", T), seq("\x1b(B\x1b-C", T),
    seq("\x1b(B\x1b-D", T), seq("\x1b(B\x1b-F", T), seq("\x1b(B\x1b-G", T),
    seq("\x1b(B\x1b-H", T), seq("\x1b(B\x1b-L", T), seq("\x1b(B\x1b-M", T),
    seq("\x1b(B\x1b-Z", T),
};
#undef P
#undef T
constexpr int32_t kEscSeqCount = (int32_t)(sizeof(escSeqStateTable_Key_2022) / sizeof(EscSeq));
static_assert(kEscSeqCount == 74, "every sequence and prefix");

// The comparison is strict, so two entries with the same key are rejected as well as misplaced
// ones. Because each key starts with digit 1, all shorter sequences sort before longer ones, and a
// new entry must be placed by length first.
constexpr bool keysSorted() {
    for (int32_t i = 1; i < kEscSeqCount; ++i) {
        if (escSeqStateTable_Key_2022[i - 1].key >= escSeqStateTable_Key_2022[i].key) {
            return false;
        }
    }
    return true;
}
static_assert(keysSorted(), "binary search needs sorted keys");

// Binary search over the half-open range low..high. The result is an index into the table rather
// than a state, and -1 means that the bytes read so far are neither a sequence nor the beginning
// of one.
int32_t findEscKey(uint32_t key) {
    int32_t low = 0, high = kEscSeqCount;
    while (low < high) {
        int32_t mid = (low + high) / 2;
        uint32_t k = escSeqStateTable_Key_2022[mid].key;
        if (k == key) {
            return mid;
        }
        if (k < key) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return -1;
}

// The designations fromUnicode writes: Japanese sets by code, then the
// Chinese ones.
const char *const escSeqChars[JP_CHARSET_COUNT] = {
    "\x1b(B", "\x1b.A", "\x1b.F", "\x1b(J", "\x1b$B", "\x1b$(D", "\x1b$A", "\x1b$(C", "\x1b(I"};
// Index 0 is for GB 2312 and index 1 for ISO-IR-165, both of which go to G1.
const char *const kCNDesignators[] = {"\x1b$)A", "\x1b$)E"};
// Indexed by plane - 1. The intermediate byte selects the G set: ')' puts plane 1 in G1, '*' plane
// 2 in G2 and '+' planes 3 to 7 in G3, matching the assignment in changeState_2022.
const char *const kCNSDesignators[7] = {"\x1b$)G", "\x1b$*H", "\x1b$+I", "\x1b$+J",
                                        "\x1b$+K", "\x1b$+L", "\x1b$+M"};
const char kKRDesignator[] = "\x1b$)C";

// Japanese fromUnicode order of preference.
const int8_t jpCharsetPref[JP_CHARSET_COUNT] = {ASCII,   JISX201, ISO8859_1, ISO8859_7,  JISX208,
                                                JISX212, GB2312,  KSC5601,   HWKANA_7BIT};

// JIS X 0208 codes of the full-width forms of U+FF61..U+FF9F.
const uint16_t hwkana_fb[63] = {
    0x2123, 0x2156, 0x2157, 0x2122, 0x2126, 0x2572, 0x2521, 0x2523, 0x2525, 0x2527, 0x2529, 0x2563,
    0x2565, 0x2567, 0x2543, 0x213C, 0x2522, 0x2524, 0x2526, 0x2528, 0x252A, 0x252B, 0x252D, 0x252F,
    0x2531, 0x2533, 0x2535, 0x2537, 0x2539, 0x253B, 0x253D, 0x253F, 0x2541, 0x2544, 0x2546, 0x2548,
    0x254A, 0x254B, 0x254C, 0x254D, 0x254E, 0x254F, 0x2552, 0x2555, 0x2558, 0x255B, 0x255E, 0x255F,
    0x2560, 0x2561, 0x2562, 0x2564, 0x2566, 0x2568, 0x2569, 0x256A, 0x256B, 0x256C, 0x256D, 0x256F,
    0x2573, 0x212B, 0x212C};

/* Opening, closing, cloning. */

void resetToUnicode(UConverter *cnv, ISO2022Data *data) {
    // Returns to ASCII in G0 with nothing else designated. Clearing key and toULength together
    // matters: either one left over would make the next call continue a sequence or a character
    // that no longer exists.
    memset(&data->toU, 0, sizeof(State2022));
    data->key = 0;
    data->isEmptySegment = FALSE;
    cnv->toULength = 0;
}

void resetFromUnicode(UConverter *cnv, ISO2022Data *data) {
    memset(&data->fromU, 0, sizeof(State2022));
    if (data->variant == VARIANT_KR) {
        // Every Korean output starts with the designator; the table of
        // version 1 starts in single-byte mode.
        if (cnv->fromUOverflowLength == 0) {
            // The four bytes are ESC $ ) C without the string's terminating zero. They are queued
            // as pending output rather than written, because a reset has no target buffer. Output
            // that is already waiting is left as it is.
            memcpy(cnv->fromUOverflow, kKRDesignator, 4);
            cnv->fromUOverflowLength = 4;
        }
        // The value 1 stands for single-byte mode and 2 for double-byte mode; writeSub reads and
        // writes the same field for version 1.
        cnv->fromUnicodeStatus = 1;
    }
}

// A choice below UCNV_RESET_TO_UNICODE passes both tests and so resets both directions. The null
// check covers a converter whose data has not been attached.
void reset(UConverter *cnv, UConverterResetChoice choice) {
    ISO2022Data *data = dataOf(cnv);
    if (data == nullptr) {
        return;
    }
    if (choice <= UCNV_RESET_TO_UNICODE) {
        resetToUnicode(cnv, data);
    }
    if (choice != UCNV_RESET_TO_UNICODE) {
        resetFromUnicode(cnv, data);
    }
}

// The form a locale names: its first two letters, then '_' or the end.
int8_t variantOf(const char *locale) {
    // Two letters and a terminating zero fill the array exactly.
    struct Prefix {
        char letters[3];
        Variant variant;
    };
    const Prefix prefixes[] = {{"ja", VARIANT_JP}, {"jp", VARIANT_JP}, {"ko", VARIANT_KR},
                               {"kr", VARIANT_KR}, {"zh", VARIANT_CN}, {"cn", VARIANT_CN}};
    if (locale == nullptr) {
        return -1;
    }
    for (const Prefix &prefix : prefixes) {
        // Reading locale[2] is valid here, because matching two non-zero letters proves that the
        // string has at least two characters before its end. "ja" and "ja_JP" match while "jav"
        // does not, and upper-case letters are not accepted.
        if (strncmp(locale, prefix.letters, 2) == 0 && (locale[2] == 0 || locale[2] == '_')) {
            return prefix.variant;
        }
    }
    return -1;
}

// Declared ahead because of a cycle: the implementation table refers to open, the shared data
// refers to that table, and open stores the address of the shared data in the converter.
void open(UConverter *cnv, UConverterLoadRequest *pArgs, UErrorCode *err);

/* Writing units and reporting errors in toUnicode. */

struct ToU {
    // Working state of one toUnicode call. The source member is a private cursor and args->source
    // is brought up to date when the loop ends, while the target and offsets are advanced directly
    // in args.
    UConverterToUArgs *args;
    ISO2022Data *data;
    const uint8_t *start, *source, *limit;
    UErrorCode *err;

    // Position in this call's input, used for offsets. It has to be taken before the byte is
    // consumed.
    int32_t index() const { return (int32_t)(source - start); }

    // Any character written ends an empty segment, so the checks for irregular sequences rely on
    // all output passing through here or failing through fail.
    void write(UChar32 c, int32_t offset) {
        data->isEmptySegment = FALSE;
        ucnv_toUWriteCodePoint(args->converter, c, &args->target, args->targetLimit,
                               &args->offsets, offset, err);
    }

    // Leaves the offending bytes in toUBytes, where they accompany the error code, and the code
    // itself stops the byte loop. The bytes argument must not point into toUBytes; callers pass
    // local copies.
    void fail(const uint8_t *bytes, int32_t length, UErrorCode code) {
        UConverter *cnv = args->converter;
        memcpy(cnv->toUBytes, bytes, (size_t)length);
        cnv->toULength = (int8_t)length;
        data->isEmptySegment = FALSE;
        *err = code;
    }

    void failByte(uint8_t b, UErrorCode code) { fail(&b, 1, code); }

    // A looked-up result: 0xFFFE is unassigned, 0xFFFF illegal.
    void writeOrFail(UChar32 c, const uint8_t *bytes, int32_t length, int32_t offset) {
        // Only these two values are treated as errors; everything else a lookup yields is written
        // as a character.
        if (c >= 0xfffe && c <= 0xffff) {
            fail(bytes, length, c == 0xfffe ? U_INVALID_CHAR_FOUND : U_ILLEGAL_CHAR_FOUND);
        } else {
            write(c, offset);
        }
    }

    // Reads the rest of an escape sequence whose ESC is in toUBytes[0].
    // Returns the index of the terminal sequence read (held in toUBytes),
    // -1 when the input ended on a prefix (kept for the next call) or -2
    // on an invalid byte (U_ILLEGAL_ESCAPE_SEQUENCE with the ESC alone;
    // the bytes after it are read again as text).
    int32_t readEscape() {
        // The bytes are kept in toUBytes as well as in the key: the key drives the table search,
        // and the bytes are needed to report the sequence or to give it back. readHere counts just
        // this call's bytes, because only those can be returned by moving source.
        UConverter *cnv = args->converter;
        int32_t readHere = 0;
        while (source < limit) {
            const uint8_t b = *source++;
            ++readHere;
            cnv->toUBytes[cnv->toULength++] = b;
            const uint8_t code = normalize_esq_chars_2022(b);
            const int32_t i = code == 0 ? -1 : findEscKey(data->key * 32 + code);
            if (i < 0) {
                // back counts the bytes after ESC, including the invalid one. If an earlier call
                // ended after ESC $ and this one begins with an invalid byte, back is 2 and
                // readHere is 1: source moves back by one, and the remaining '$' goes to the
                // replay buffer.
                const int32_t back = cnv->toULength - 1;
                const int32_t here = readHere < back ? readHere : back;
                source -= here;
                const int32_t earlier = back - here;
                if (earlier > 0) {
                    // Bytes of an earlier call go back through the replay.
                    memcpy(cnv->toUMatchBytes, cnv->toUBytes + 1, (size_t)earlier);
                    // The minus sign marks these as bytes to be replayed; the copy above starts at
                    // index 1 so that ESC itself is not read again.
                    cnv->toUMatchLength = (int8_t)-earlier;
                }
                // Only ESC is reported as illegal. Clearing the key with it makes the loop treat
                // what follows as ordinary text instead of resuming the sequence.
                cnv->toULength = 1;
                data->key = 0;
                data->isEmptySegment = FALSE;
                *err = U_ILLEGAL_ESCAPE_SEQUENCE;
                return -2;
            }
            if (escSeqStateTable_Key_2022[i].state != NON_TERMINAL) {
                // "ESC ( B" could be continued only in the generic form.
                data->key = 0;
                // toUBytes still holds the whole sequence at this point. changeState_2022 either
                // discards it or leaves it there as the bytes of an error.
                return i;
            }
            data->key = data->key * 32 + code;
        }
        // The key is non-zero and toUBytes keeps the prefix, which is how the next call knows to
        // resume here before reading any text.
        return -1;
    }

    // A sequence that is valid but not allowed here.
    void unsupported() {
        // toULength is left alone, so the complete sequence is what gets reported.
        args->converter->toUReason = UCNV_REASON_UNASSIGNED;
        data->isEmptySegment = FALSE;
        *err = U_UNSUPPORTED_ESCAPE_SEQUENCE;
    }

    // A single shift into G2 or G3 for one character.
    void singleShift(State2022 &s, int8_t gSet) {
        // Nothing has been designated to that set, so there is no character set to read the next
        // character with.
        if (s.cs[gSet] == 0) {
            data->isEmptySegment = FALSE;
            *err = U_ILLEGAL_ESCAPE_SEQUENCE;
            return;
        }
        // If one single shift follows another with no character between them, g is already 2 or 3.
        // Saving it would make the converter stay in the shifted set, so the original G0 or G1 is
        // kept.
        if (s.g < 2) {
            s.prevG = s.g;
        }
        s.g = gSet;
    }

    // Applies a terminal escape sequence to the toUnicode state.
    void changeState_2022(int32_t i) {
        // The argument must be an index returned by readEscape, not -1 or -2. The form decides
        // which column of the entry counts. State changes happen first; the sequence is discarded
        // from toUBytes only at the end, when no error was found.
        const EscSeq &e = escSeqStateTable_Key_2022[i];
        State2022 &s = data->toU;
        UConverter *cnv = args->converter;
        const int32_t length = cnv->toULength;
        bool designation = false;
        switch (data->variant) {
        case VARIANT_JP:
            // SS2 is tested before the mask, as it is no character set code and could not be
            // shifted by CSM.
            if (e.jp == SS2) {
                singleShift(s, 2);
            } else if (e.jp == NONE || (jpCharsetMasks[data->version] & CSM(e.jp)) == 0) {
                unsupported();
            } else {
                // The two ISO 8859 sets go to G2 and are reached by a single shift; all others
                // replace G0. The set in use, g, does not change, so a designation to G0 takes
                // effect at once only while G0 is invoked.
                s.cs[e.jp == ISO8859_1 || e.jp == ISO8859_7 ? 2 : 0] = e.jp;
                designation = true;
            }
            break;
        case VARIANT_CN:
            // The single shifts must be handled first, because their markers are greater than the
            // CNS codes and would pass the comparisons below. Version 0 then accepts GB 2312 and
            // CNS planes 1 and 2, that is codes 1, 0x21 and 0x22.
            if (e.cn == SS2 || e.cn == SS3) {
                singleShift(s, e.cn == SS2 ? 2 : 3);
            } else if (e.cn == NONE || (data->version == 0 && (e.cn == CN_ISO_IR_165 ||
                                                               e.cn > CN_CNS_PLANE_1 + 1))) {
                unsupported();
            } else {
                // Plane 2 (0x22) goes to G2, planes 3 to 7 (0x23..0x27) to G3, and GB 2312,
                // ISO-IR-165 and plane 1 share G1, where each replaces the other.
                s.cs[e.cn == CN_CNS_PLANE_1 + 1 ? 2 : e.cn > CN_CNS_PLANE_1 + 1 ? 3 : 1] = e.cn;
            }
            break;
        default:
            // The Korean designator is accepted and dropped without recording anything, as there
            // is just one double-byte set and SO selects it.
            if (!e.kr) {
                unsupported();
            }
            break;
        }
        if (U_FAILURE(*err)) {
            return;
        }
        // This applies to the Japanese form, the only one that sets designation. ESC $ B directly
        // followed by ESC ( B is reported here. The second designation has already been stored, so
        // it stays in force for the text after the error.
        if (designation && data->isEmptySegment) {
            // Two designations with no character between them.
            cnv->toUReason = UCNV_REASON_IRREGULAR;
            data->isEmptySegment = FALSE;
            cnv->toULength = (int8_t)length;
            *err = U_ILLEGAL_ESCAPE_SEQUENCE;
            return;
        }
        // In the Japanese form a designation opens a possibly empty segment. Every other accepted
        // sequence clears the flag, in the Chinese form including one set by SO.
        data->isEmptySegment = designation;
        // The sequence is consumed. Had a length of 1 been left here, the loop would take
        // toUBytes[0] for a held lead byte.
        cnv->toULength = 0;
    }

    // Continues or starts an escape sequence; false when the call must end.
    bool escape() {
        // Returns true after an accepted sequence so that the loop goes on. A result of -2 has
        // already set the error, so the final test covers it together with refusals from
        // changeState_2022.
        const int32_t i = readEscape();
        if (i == -1) {
            return false;
        }
        if (i >= 0) {
            changeState_2022(i);
        }
        return U_SUCCESS(*err);
    }

    // A byte pair of a double-byte set, the lead taken already (held from
    // an earlier call when leadOffset is -1). Looks the pair up with lookup
    // or reports it; false when the lead waits for the next call.
    template <typename Lookup>
    bool pair(uint8_t lead, int32_t leadOffset, Lookup lookup) {
        UConverter *cnv = args->converter;
        // A toULength of 1 with a key of 0 is the mark of a held lead byte, and the loop hands it
        // back on the next call with offset -1, since its position belongs to earlier input.
        if (source == limit) {
            cnv->toUBytes[0] = lead;
            cnv->toULength = 1;
            return false;
        }
        cnv->toULength = 0;
        const uint8_t trail = *source;
        // The subtraction wraps in 8 bits, so one comparison tests 0x21..0x7e: 0x20 becomes 0xff
        // and fails, 0x7e becomes 0x5d and passes, 0x7f becomes 0x5e and fails.
        const bool leadOk = (uint8_t)(lead - 0x21) <= 0x5d;
        const bool trailOk = (uint8_t)(trail - 0x21) <= 0x5d;
        const uint8_t bytes[2] = {lead, trail};
        if (leadOk && trailOk) {
            ++source;
            writeOrFail(lookup(lead, trail), bytes, 2, leadOffset);
        } else if (!trailOk && trail != SO && trail != SI && trail != ESC) {
            ++source;
            fail(bytes, 2, U_ILLEGAL_CHAR_FOUND);
        } else {
            // Only the lead is reported and the trail stays unread. That keeps SO, SI and ESC
            // working after a broken pair, and lets a valid trail byte be tried as the start of
            // the next character.
            failByte(lead, U_ILLEGAL_CHAR_FOUND);
        }
        return true;
    }

    // ESC, read already, starts an escape sequence.
    void startEscape() {
        UConverter *cnv = args->converter;
        cnv->toUBytes[0] = ESC;
        cnv->toULength = 1;
        // 1 is the code of ESC, so this equals the key of a one-byte sequence and also tells the
        // loop that a sequence is under way.
        data->key = 1;
    }

    // The byte loop of a toUnicode call: continues an escape sequence, gives
    // a lead byte held from the previous call to dbcs(lead, -1), starts an
    // escape sequence at ESC and hands every other byte to text(b, index).
    // Ends with the input, a full target or an error.
    template <typename Dbcs, typename Text>
    void run(Dbcs dbcs, Text text) {
        UConverter *cnv = args->converter;
        while (U_SUCCESS(*err)) {
            // Comes first because escape sequences produce no output and can be finished even when
            // the target is full.
            if (data->key != 0) {
                if (!escape()) {
                    break;
                }
                continue;
            }
            // Tested before the target, so a call that has used all its input ends without an
            // overflow error even if the target is exactly full.
            if (source == limit) {
                break;
            }
            // Checked before a byte is taken, so the input is not moved past a character for which
            // there was no room at all.
            if (args->target >= args->targetLimit) {
                *err = U_BUFFER_OVERFLOW_ERROR;
                break;
            }
            // A pending key was ruled out above, so a single stored byte can only be a lead byte
            // here.
            if (cnv->toULength == 1) {
                dbcs(cnv->toUBytes[0], -1);
                continue;
            }
            const int32_t offset = index();
            const uint8_t b = *source++;
            if (b == ESC) {
                startEscape();
            } else {
                text(b, offset);
            }
        }
        // All exits from the loop lead here, so the caller sees the consumed position after errors
        // and overflow too.
        args->source = (const char *)source;
    }
};

UChar32 lookup(const UConverterShared *table, const uint8_t *bytes, int32_t length,
               UBool useFallback) {
    // A set without a table reads as illegal, because writeOrFail turns 0xffff into
    // U_ILLEGAL_CHAR_FOUND.
    return table == nullptr ? 0xffff
                            : ucnv_MBCSSimpleGetNextUChar(table, (const char *)bytes, length,
                                                          useFallback);
}

// JIS X 0208 row and cell to the Shift-JIS bytes of its table.
void jisToSJIS(uint8_t c1, uint8_t c2, uint8_t bytes[2]) {
    // Two rows share one Shift-JIS lead byte: odd rows take the lower trail bytes, even rows the
    // upper ones from 0x9f. For 0x2121, the row becomes 0x22 and the cell 0x40, and half of 0x22
    // plus 0x70 is 0x81, giving 0x8140. The extra 1 from cell 0x60 on skips the trail byte 0x7f.
    if (c1 & 1) {
        ++c1;
        c2 = (uint8_t)(c2 <= 0x5f ? c2 + 0x1f : c2 + 0x20);
    } else {
        c2 = (uint8_t)(c2 + 0x7e);
    }
    c1 >>= 1;
    // 0x2f maps to 0x9f and 0x30 to 0xe0, which jumps over 0xa0..0xdf, the range not used for lead
    // bytes.
    bytes[0] = (uint8_t)(c1 <= 0x2f ? c1 + 0x70 : c1 + 0xb0);
    bytes[1] = c2;
}

// Shift-JIS code 8140..EFFC back to JIS X 0208; 0 when it is none.
uint32_t sjisToJIS(uint32_t value) {
    // The inverse of jisToSJIS. For 0x8140, the lead gives 0x11 << 1 = 0x22, and the low trail
    // lowers it to 0x21 and becomes 0x21. For 0x819f, the high trail keeps 0x22 and gives 0x21. A
    // valid result is at least 0x2121, so 0 is free to mean none.
    uint32_t lead = value >> 8, trail = value & 0xff;
    if (value < 0x8140 || value > 0xeffc || (lead >= 0xa0 && lead < 0xe0) || trail < 0x40 ||
        trail == 0x7f || trail > 0xfc) {
        return 0;
    }
    lead = (lead - (lead <= 0x9f ? 0x70 : 0xb0)) << 1;
    if (trail <= 0x9e) {
        --lead;
        trail -= trail < 0x80 ? 0x1f : 0x20;
    } else {
        trail -= 0x7e;
    }
    return lead << 8 | trail;
}

/* Japanese toUnicode. */

void toUnicodeJP(UConverterToUArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    ISO2022Data *data = dataOf(cnv);
    const uint8_t *start = (const uint8_t *)args->source;
    ToU u{args, data, start, start, (const uint8_t *)args->sourceLimit, err};
    State2022 &s = data->toU;
    auto dbcs = [&](uint8_t lead, int32_t offset) {
        // The lambda reads the set afresh for each pair, so a lead byte held over from an earlier
        // call still finds it in the persistent state. No single shift has to be undone here,
        // because the Japanese G2 holds only the single-byte ISO 8859 sets.
        const int8_t cs = s.cs[s.g];
        u.pair(lead, offset, [&](uint8_t b1, uint8_t b2) -> UChar32 {
            uint8_t bytes[2] = {b1, b2};
            // Brings the 7-bit pair into the form its table uses: Shift-JIS bytes for JIS X 0208,
            // both high bits set for KS C 5601 (0x3021 becomes 0xb0a1), and unchanged bytes for
            // JIS X 0212 and GB 2312.
            switch (cs) {
            case JISX208:
                jisToSJIS(b1, b2, bytes);
                break;
            case KSC5601:
                bytes[0] += 0x80;
                bytes[1] += 0x80;
                break;
            default:
                break;
            }
            return lookup(data->tables[cs], bytes, 2, cnv->useFallback);
        });
    };
    u.run(dbcs, [&](uint8_t b, int32_t index) {
        switch (b) {
        case CR:
        case LF:
            // A line end returns G0 to ASCII unless it holds JIS X 0201, and forgets G2. This is
            // handled before the double-byte test, so a CR or LF in a double-byte segment is read
            // as a control. fromUnicodeJP follows the same rule when it writes.
            if (s.cs[0] != JISX201) {
                s.cs[0] = ASCII;
            }
            s.cs[2] = 0;
            s.g = 0;
            u.write(b, index);
            return;
        case SO:
        case SI:
            // Only version 3 uses shifts. There SO implies the half-width katakana in G1, and no
            // escape sequence has to designate them first.
            if (data->version != 3) {
                u.failByte(b, U_ILLEGAL_CHAR_FOUND);
            } else if (b == SO) {
                s.cs[1] = HWKANA_7BIT;
                s.g = 1;
            } else {
                s.g = 0;
            }
            return;
        default:
            break;
        }
        const int8_t cs = s.cs[s.g];
        if (isDoubleByteJP(cs)) {
            dbcs(b, index);
            return;
        }
        UChar32 c = 0xffff;
        // Bytes with the high bit are valid in version 4 alone, and just while a single-byte set
        // is in use: 0xa1 gives U+FF61 and 0xdf gives U+FF9F. Other high bytes keep the initial
        // 0xffff and are reported as illegal.
        if (data->version == 4 && b >= 0xa1 && b <= 0xdf) {
            c = b + 0xfec0;  // 8-bit half-width katakana
        } else if (b < 0x80) {
            switch (cs) {
            case ASCII:
                c = b;
                break;
            case JISX201:
                // JIS X 0201 differs from ASCII in two places: 0x5c is the yen sign and 0x7e the
                // overline.
                c = b == 0x5c ? 0xa5 : b == 0x7e ? 0x203e : b;
                break;
            case ISO8859_1:
                c = b + 0x80;
                break;
            case ISO8859_7: {
                // The table is for the 8-bit charset, so the high bit removed for 7-bit transport
                // is put back before the lookup.
                const uint8_t high = (uint8_t)(b | 0x80);
                c = lookup(data->tables[ISO8859_7], &high, 1, cnv->useFallback);
                break;
            }
            default:  // half-width katakana
                // 0x21 gives U+FF61 and 0x5f gives U+FF9F; bytes outside this range stay illegal.
                if (b >= 0x21 && b <= 0x5f) {
                    c = b + 0xff40;
                }
                break;
            }
        }
        // Done before the result is written or reported, so an unassigned or illegal character
        // uses up its single shift too.
        if (s.g >= 2) {
            s.g = s.prevG;  // the single shift covers one character
        }
        u.writeOrFail(c, &b, 1, index);
    });
}

/* Chinese toUnicode. */

void toUnicodeCN(UConverterToUArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    ISO2022Data *data = dataOf(cnv);
    const uint8_t *start = (const uint8_t *)args->source;
    ToU u{args, data, start, start, (const uint8_t *)args->sourceLimit, err};
    State2022 &s = data->toU;
    auto dbcs = [&](uint8_t lead, int32_t offset) {
        const int8_t cs = s.cs[s.g];
        const bool done = u.pair(lead, offset, [&](uint8_t b1, uint8_t b2) -> UChar32 {
            // The CNS table takes three bytes, the first naming the plane: code 0x22 gives 0x80 +
            // 0x22 - 0x21 + 1 = 0x82 for plane 2.
            if (cs >= CN_CNS_PLANE_1) {
                const uint8_t bytes[3] = {(uint8_t)(0x80 + cs - CN_CNS_PLANE_1 + 1), b1, b2};
                return lookup(data->tables[kCNSSlot], bytes, 3, cnv->useFallback);
            }
            const uint8_t bytes[2] = {b1, b2};
            return lookup(data->tables[cs], bytes, 2, cnv->useFallback);
        });
        // The shift must last until the pair is complete. If the lead is held for the next call,
        // pair returns false and g stays at G2 or G3, so that the trail is looked up in the same
        // set.
        if (done && s.g >= 2) {
            s.g = s.prevG;  // the single shift covers one character
        }
    };
    u.run(dbcs, [&](uint8_t b, int32_t index) {
        switch (b) {
        case CR:
        case LF:
            // A line end cancels all designations and the shift, so text after it has to designate
            // its sets again before SO or a single shift.
            memset(&s, 0, sizeof(s));
            u.write(b, index);
            return;
        case SO:
            // SO is meaningful only after something has been designated to G1. The flag set here
            // lets SI detect that nothing was written in between.
            if (s.cs[1] == 0) {
                u.failByte(b, U_ILLEGAL_CHAR_FOUND);
            } else {
                s.g = 1;
                data->isEmptySegment = TRUE;
            }
            return;
        case SI:
            // G0 is restored before the check, so the state is right even when the empty segment
            // is reported.
            s.g = 0;
            if (data->isEmptySegment) {
                // SO directly followed by SI.
                cnv->toUReason = UCNV_REASON_IRREGULAR;
                u.failByte(b, U_ILLEGAL_ESCAPE_SEQUENCE);
            }
            return;
        default:
            break;
        }
        // G1, G2 and G3 hold only double-byte sets in this form, so any non-zero g means that b is
        // a lead byte.
        if (s.g != 0) {
            dbcs(b, index);
        } else if (b < 0x80) {
            u.write(b, index);
        } else {
            u.failByte(b, U_ILLEGAL_CHAR_FOUND);
        }
    });
}

/* Korean toUnicode. */

void toUnicodeKR(UConverterToUArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    ISO2022Data *data = dataOf(cnv);
    const uint8_t *start = (const uint8_t *)args->source;
    ToU u{args, data, start, start, (const uint8_t *)args->sourceLimit, err};
    State2022 &s = data->toU;
    if (data->version == 1) {
        // The SI/SO table converts everything between designators.
        while (U_SUCCESS(*err)) {
            // The same order as in run: finish an escape sequence first, then check for the end of
            // the input.
            if (data->key != 0) {
                if (!u.escape()) {
                    break;
                }
                continue;
            }
            if (u.source == u.limit) {
                break;
            }
            // ESC is taken only between characters. If a character is still incomplete, the search
            // below finds ESC at once, the run is empty, and ucnv_toUnicodeTableRun reports the
            // incomplete character as illegal.
            if (*u.source == ESC && cnv->toULength == 0) {
                ++u.source;
                u.startEscape();
                continue;
            }
            const uint8_t *runLimit = (const uint8_t *)memchr(u.source, ESC, (size_t)(u.limit - u.source));
            if (runLimit == nullptr) {
                runLimit = u.limit;
            }
            args->source = (const char *)u.source;
            // Flush is passed on only for a run that reaches the end of the input; the earlier
            // ones are followed by more text. The call's start is passed so that offsets count
            // from there rather than from the run.
            ucnv_toUnicodeTableRun(args, data->tables[0], (const char *)runLimit,
                                   args->flush && runLimit == u.limit, (const char *)start, err);
            u.source = (const uint8_t *)args->source;
        }
        args->source = (const char *)u.source;
        return;
    }
    auto dbcs = [&](uint8_t lead, int32_t offset) {
        u.pair(lead, offset, [&](uint8_t b1, uint8_t b2) -> UChar32 {
            // The table is keyed by pairs with both high bits set, so 0x3021 in the stream is
            // looked up as 0xb0a1.
            const uint8_t bytes[2] = {(uint8_t)(b1 + 0x80), (uint8_t)(b2 + 0x80)};
            return lookup(data->tables[0], bytes, 2, cnv->useFallback);
        });
    };
    u.run(dbcs, [&](uint8_t b, int32_t index) {
        if (b == SO || b == SI) {
            // The shift is accepted without checking for a designator, unlike the Chinese form.
            s.g = b == SO ? 1 : 0;
        } else if (s.g == 1) {
            dbcs(b, index);
        } else if (b < 0x80) {
            u.write(b, index);
        } else {
            u.failByte(b, U_ILLEGAL_CHAR_FOUND);
        }
    });
}

/* fromUnicode. */

struct FromU {
    UConverterFromUArgs *args;
    ISO2022Data *data;
    UErrorCode *err;
    // Collects the escape sequences, shifts and bytes for one character. The longest case is eight
    // bytes: a four-byte CNS designator, a two-byte single shift and two character bytes. add does
    // not check the length, so flush must follow each character.
    char bytes[16] = {};
    int32_t length = 0;

    void add(const char *s, int32_t n) {
        memcpy(bytes + length, s, (size_t)n);
        length += n;
    }
    void add(const char *s) { add(s, (int32_t)strlen(s)); }
    void add(uint8_t b) { bytes[length++] = (char)b; }
    // Everything collected gets the same source index, so shifts and designators are attributed to
    // the character that needed them.
    void flush(int32_t index) {
        if (length > 0) {
            ucnv_fromUWriteBytes(args->converter, bytes, length, &args->target,
                                 args->targetLimit, &args->offsets, index, err);
        }
        length = 0;
    }
};

// A mapping candidate's result: the character set and its bytes.
struct Choice {
    int8_t cs;
    int32_t length;  // 0: none
    uint32_t value;
};

// One Japanese character set's bytes for c.
int32_t jpFromU(const ISO2022Data *data, int8_t cs, UChar32 c, UBool useFallback,
                uint32_t *value) {
    // Returns the number of bytes, or 0 when the set lacks c. Some cases store a value before
    // testing the range, so it means something only with a non-zero result. Values are in the
    // 7-bit form written to the stream.
    const UConverterShared *table = data->tables[cs];
    uint32_t v = 0;
    switch (cs) {
    case ASCII:
        *value = (uint32_t)c;
        return c <= 0x7f ? 1 : 0;
    case ISO8859_1:
        *value = (uint32_t)c - 0x80;
        return c >= 0xa0 && c <= 0xff ? 1 : 0;
    case ISO8859_7:
        // Only the upper half of the table counts, as the lower half is ASCII and is covered by
        // its own set. Taking off 0x80 gives the byte that follows the single shift.
        if (table != nullptr && ucnv_MBCSFromUChar32(table, c, &v, useFallback) == 1 &&
            v >= 0xa0) {
            *value = v - 0x80;
            return 1;
        }
        return 0;
    case JISX201:
        if (c == 0xa5 || c == 0x203e) {
            *value = c == 0xa5 ? 0x5c : 0x7e;
            return 1;
        }
        *value = (uint32_t)c;
        // ASCII's 0x5c and 0x7e are refused, because those positions mean the yen sign and the
        // overline in this set.
        return c <= 0x7f && c != 0x5c && c != 0x7e ? 1 : 0;
    case JISX208:
        // The table yields Shift-JIS, and sjisToJIS drops codes with no place in JIS X 0208 by
        // returning 0.
        if (table != nullptr && ucnv_MBCSFromUChar32(table, c, &v, useFallback) == 2 &&
            (v = sjisToJIS(v)) != 0) {
            *value = v;
            return 2;
        }
        // Half-width katakana can be written as their full-width forms, for instance U+FF61 as
        // 0x2123. This loses the width, so it is offered only as a fallback.
        if (useFallback && c >= 0xff61 && c <= 0xff9f) {
            *value = hwkana_fb[c - 0xff61];
            return 2;
        }
        return 0;
    case KSC5601:
        // Both bytes must lie in 0xa1..0xfe; the subtraction then clears the high bits, turning
        // 0xb0a1 into 0x3021.
        if (table != nullptr && ucnv_MBCSFromUChar32(table, c, &v, useFallback) == 2 &&
            (uint8_t)((v >> 8) - 0xa1) <= 0x5d && (uint8_t)(v - 0xa1) <= 0x5d) {
            *value = v - 0x8080;
            return 2;
        }
        return 0;
    case HWKANA_7BIT:
        *value = (uint32_t)c - 0xff40;
        return c >= 0xff61 && c <= 0xff9f ? 1 : 0;
    default:  // JIS X 0212, GB 2312
        if (table != nullptr && ucnv_MBCSFromUChar32(table, c, &v, useFallback) == 2 &&
            (uint8_t)((v >> 8) - 0x21) <= 0x5d && (uint8_t)(v - 0x21) <= 0x5d) {
            *value = v;
            return 2;
        }
        return 0;
    }
}

// Tries candidates in order, round trips before fallbacks.
template <typename Try>
Choice choose(const int8_t *candidates, int32_t count, UChar32 c, UBool useFallback, Try tryOne) {
    // Private-use characters get the second pass even if the converter has fallbacks turned off.
    const bool fallbacks = useFallback || (c >= 0xe000 && c <= 0xf8ff) ||
                           (c >= 0xf0000 && c <= 0x10ffff);
    // The whole list is tried for round trips before any fallback is considered, so an exact
    // mapping in a later set wins over an approximate one in the set already in use.
    for (int pass = 0; pass < (fallbacks ? 2 : 1); ++pass) {
        for (int32_t i = 0; i < count; ++i) {
            Choice choice{candidates[i], 0, 0};
            choice.length = tryOne(candidates[i], pass == 1, &choice.value);
            if (choice.length > 0) {
                return choice;
            }
        }
    }
    return Choice{0, 0, 0};
}

// SO, SI and ESC would change the state of the stream; they are illegal text.
inline bool isStreamControl(UChar32 c) { return c == SO || c == SI || c == ESC; }

void fromUnicodeJP(UConverterFromUArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    ISO2022Data *data = dataOf(cnv);
    State2022 &s = data->fromU;
    const uint16_t allowed = jpCharsetMasks[data->version];
    const bool kanaFirst = data->version >= 3;
    FromU out{args, data, err};
    // Emits SI just when G1 is invoked, so calling it when already in G0 adds nothing.
    auto leaveSO = [&]() {
        if (s.g == 1) {
            out.add(SI);
            s.g = 0;
        }
    };
    ucnv_fromUnicodeCodePoints(
        args, err, isStreamControl,
        [&](UChar32 c, int32_t index) {
            int8_t candidates[JP_CHARSET_COUNT + 3];
            int32_t count = 0;
            auto push = [&](int8_t cs) {
                for (int32_t i = 0; i < count; ++i) {
                    if (candidates[i] == cs) {
                        return;
                    }
                }
                candidates[count++] = cs;
            };
            // For versions 3 and 4 the katakana set comes first. It accepts only U+FF61..U+FF9F,
            // so other characters fall through to the usual order.
            if (kanaFirst) {
                push(HWKANA_7BIT);
            }
            // Trying the sets already designated before the general preference avoids needless
            // escape sequences. push drops duplicates, so each set is tried once per pass.
            push(s.cs[0]);
            if (s.cs[2] != 0) {
                push(s.cs[2]);
            }
            // Half-width katakana are written only by the versions for them.
            for (int8_t cs : jpCharsetPref) {
                if ((allowed & CSM(cs)) && (cs != HWKANA_7BIT || kanaFirst)) {
                    push(cs);
                }
            }
            const Choice choice = choose(candidates, count, c, cnv->useFallback,
                                         [&](int8_t cs, bool fallback, uint32_t *value) {
                                             return jpFromU(data, cs, c, fallback, value);
                                         });
            if (choice.length == 0) {
                // Nothing has been queued and no state changed yet, so a failed character leaves
                // the stream exactly as it was.
                cnv->fromUChar32 = c;
                *err = U_INVALID_CHAR_FOUND;
                return;
            }
            const int8_t cs = choice.cs;
            // Version 3 writes SO with no designation, relying on the meaning toUnicodeJP gives
            // it.
            if (cs == HWKANA_7BIT && data->version == 3) {
                if (s.g != 1) {
                    out.add(SO);
                    s.g = 1;
                }
            } else if (cs == HWKANA_7BIT && data->version == 4) {
                // Version 4 writes an 8-bit byte, which toUnicodeJP recognises only while a
                // single-byte set is in G0. A double-byte set therefore has to be left first.
                // U+FF61 is then written as 0xa1.
                if (isDoubleByteJP(s.cs[0])) {
                    out.add(escSeqChars[ASCII]);
                    s.cs[0] = ASCII;
                }
                out.add((uint8_t)(c - 0xfec0));
                out.flush(index);
                return;
            } else {
                leaveSO();
                // The ISO 8859 sets go to G2. The designation is written only on a change, but the
                // single shift is repeated for every character because it covers just one.
                if (cs == ISO8859_1 || cs == ISO8859_7) {
                    if (s.cs[2] != cs) {
                        out.add(escSeqChars[cs]);
                        s.cs[2] = cs;
                    }
                    out.add("\x1bN");
                } else if (s.cs[0] != cs) {
                    out.add(escSeqChars[cs]);
                    s.cs[0] = cs;
                }
            }
            if (choice.length == 2) {
                out.add((uint8_t)(choice.value >> 8));
            }
            out.add((uint8_t)choice.value);
            // Mirrors the reader, which forgets G2 at a line end; without this, the next ISO 8859
            // character would lack its designation. G0 needs no care here, because CR and LF are
            // single-byte and so were written in ASCII or JIS X 0201.
            if (c == CR || c == LF) {
                s.cs[2] = 0;
            }
            out.flush(index);
        },
        [&](int32_t index) {
            // Brings the stream back to G0 and ASCII, with SI ahead of the escape sequence.
            leaveSO();
            if (s.cs[0] != ASCII) {
                out.add(escSeqChars[ASCII]);
                s.cs[0] = ASCII;
            }
            out.flush(index);
        });
}

// CN candidates: the set kinds (GB 2312, ISO-IR-165, or any CNS plane).
constexpr int8_t CN_CNS_ANY = CN_CNS_PLANE_1;

int32_t cnFromU(const ISO2022Data *data, int8_t kind, UChar32 c, UBool useFallback,
                uint32_t *value) {
    uint32_t v = 0;
    // The CNS table gives three bytes, the first being 0x80 plus the plane. The subtraction is
    // unsigned, so a smaller first byte wraps to a huge number and fails the upper limit. Version
    // 0 stops at plane 2, as changeState_2022 does when reading.
    if (kind == CN_CNS_ANY) {
        const UConverterShared *table = data->tables[kCNSSlot];
        if (table == nullptr || ucnv_MBCSFromUChar32AllTypes(table, c, &v, useFallback) != 3) {
            return 0;
        }
        const uint32_t plane = (v >> 16) - 0x80;
        if (plane < 1 || plane > (data->version == 0 ? 2u : 7u) ||
            (uint8_t)((v >> 8) - 0x21) > 0x5d || (uint8_t)(v - 0x21) > 0x5d) {
            return 0;
        }
        *value = v;
        return 3;
    }
    // For the two other kinds, the code is also the table slot.
    const UConverterShared *table = data->tables[kind];
    if (table == nullptr || ucnv_MBCSFromUChar32(table, c, &v, useFallback) != 2 ||
        (uint8_t)((v >> 8) - 0x21) > 0x5d || (uint8_t)(v - 0x21) > 0x5d) {
        return 0;
    }
    *value = v;
    return 2;
}

void fromUnicodeCN(UConverterFromUArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    ISO2022Data *data = dataOf(cnv);
    State2022 &s = data->fromU;
    FromU out{args, data, err};
    auto leaveSO = [&]() {
        if (s.g == 1) {
            out.add(SI);
            s.g = 0;
        }
    };
    ucnv_fromUnicodeCodePoints(
        args, err, isStreamControl,
        [&](UChar32 c, int32_t index) {
            if (c < 0x80) {
                // ASCII is written from G0 only. A line end then drops all designations, as
                // toUnicodeCN does, so the next Chinese character writes its designator again.
                leaveSO();
                out.add((uint8_t)c);
                if (c == CR || c == LF) {
                    memset(&s, 0, sizeof(s));
                }
                out.flush(index);
                return;
            }
            int8_t candidates[3];
            int32_t count = 0;
            // The set in G1 first (GB 2312 when none is).
            int8_t current = CN_CNS_ANY;
            if (s.cs[1] == 0 || s.cs[1] == CN_GB2312) {
                current = CN_GB2312;
            } else if (s.cs[1] == CN_ISO_IR_165) {
                current = CN_ISO_IR_165;
            }
            // Starting with the set in G1 avoids switching designators for characters that several
            // sets share.
            candidates[count++] = current;
            const int8_t order[3] = {CN_GB2312, CN_CNS_ANY, CN_ISO_IR_165};
            // Version 0 stops before ISO-IR-165, whose table it does not load.
            for (int32_t i = 0; i < (data->version == 0 ? 2 : 3); ++i) {
                if (order[i] != current) {
                    candidates[count++] = order[i];
                }
            }
            const Choice choice = choose(candidates, count, c, cnv->useFallback,
                                         [&](int8_t kind, bool fallback, uint32_t *value) {
                                             return cnFromU(data, kind, c, fallback, value);
                                         });
            if (choice.length == 0) {
                cnv->fromUChar32 = c;
                *err = U_INVALID_CHAR_FOUND;
                return;
            }
            int8_t cs = choice.cs;
            const char *designator = nullptr;
            int8_t gSet = 1;
            // A value starting with 0x83 is plane 3: its code is 0x23, its designator ESC $ + I,
            // and it goes to G3, which planes 3 to 7 share.
            if (choice.length == 3) {
                const int32_t plane = (int32_t)(choice.value >> 16) - 0x80;
                cs = (int8_t)(CN_CNS_PLANE_1 + plane - 1);
                designator = kCNSDesignators[plane - 1];
                gSet = plane == 1 ? 1 : plane == 2 ? 2 : 3;
            } else {
                designator = kCNDesignators[cs == CN_GB2312 ? 0 : 1];
            }
            // The designator has to precede SO or the single shift, since the reader rejects a
            // shift into an empty set.
            if (s.cs[gSet] != cs) {
                out.add(designator);
                s.cs[gSet] = cs;
            }
            if (gSet == 1) {
                if (s.g != 1) {
                    out.add(SO);
                    s.g = 1;
                }
            } else {
                // A single shift leaves g alone, so a G1 segment carries on after this character
                // without another SO.
                out.add(gSet == 2 ? "\x1bN" : "\x1bO");
            }
            // For a CNS value the cast drops the plane byte, which the designator has already
            // expressed.
            out.add((uint8_t)(choice.value >> 8));
            out.add((uint8_t)choice.value);
            out.flush(index);
        },
        [&](int32_t index) {
            leaveSO();
            out.flush(index);
        });
}

void fromUnicodeKR(UConverterFromUArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    ISO2022Data *data = dataOf(cnv);
    if (data->version == 1) {
        // The SI/SO table writes everything; only the stream controls are
        // refused here.
        const UChar *const start = args->source;
        while (U_SUCCESS(*err)) {
            const UChar *runLimit = args->source;
            // The run ends just before the next SO, SI or ESC, so the table converter does not see
            // these controls.
            while (runLimit < args->sourceLimit && !isStreamControl(*runLimit)) {
                ++runLimit;
            }
            ucnv_fromUnicodeTableRun(args, data->tables[0], runLimit,
                                     args->flush && runLimit == args->sourceLimit, start, err);
            // Stops on an error, on a run that was not fully consumed, and at the end of the
            // input. Past this test, args->source points at a stream control.
            if (U_FAILURE(*err) || args->source != runLimit || runLimit == args->sourceLimit) {
                break;
            }
            // The unpaired surrogate is reported by itself and the control stays unread, to be
            // reported when conversion continues.
            if (cnv->fromUChar32 != 0) {
                // A lead surrogate before the control.
                *err = U_ILLEGAL_CHAR_FOUND;
                break;
            }
            cnv->fromUChar32 = *args->source++;
            *err = U_ILLEGAL_CHAR_FOUND;
        }
        return;
    }
    State2022 &s = data->fromU;
    FromU out{args, data, err};
    ucnv_fromUnicodeCodePoints(
        args, err, isStreamControl,
        [&](UChar32 c, int32_t index) {
            uint32_t v = 0;
            // The designator is not written here; resetFromUnicode has queued it already. Just the
            // shift state has to be tracked.
            if (c < 0x80) {
                if (s.g == 1) {
                    out.add(SI);
                    s.g = 0;
                }
                out.add((uint8_t)c);
            } else if (ucnv_MBCSFromUChar32(data->tables[0], c, &v, cnv->useFallback) == 2 &&
                       (uint8_t)((v >> 8) - 0xa1) <= 0x5d && (uint8_t)(v - 0xa1) <= 0x5d) {
                if (s.g != 1) {
                    out.add(SO);
                    s.g = 1;
                }
                // The table's bytes have their high bits set; the stream carries 7 bits, so 0xb0a1
                // is written as 0x3021.
                out.add((uint8_t)((v >> 8) - 0x80));
                out.add((uint8_t)(v - 0x80));
            } else {
                cnv->fromUChar32 = c;
                *err = U_INVALID_CHAR_FOUND;
                return;
            }
            out.flush(index);
        },
        [&](int32_t index) {
            if (s.g == 1) {
                out.add(SI);
                s.g = 0;
            }
            out.flush(index);
        });
}

void toUnicode(UConverterToUArgs *args, UErrorCode *err) {
    switch (dataOf(args->converter)->variant) {
    case VARIANT_JP:
        toUnicodeJP(args, err);
        break;
    case VARIANT_KR:
        toUnicodeKR(args, err);
        break;
    default:
        toUnicodeCN(args, err);
        break;
    }
}

void fromUnicode(UConverterFromUArgs *args, UErrorCode *err) {
    switch (dataOf(args->converter)->variant) {
    case VARIANT_JP:
        fromUnicodeJP(args, err);
        break;
    case VARIANT_KR:
        fromUnicodeKR(args, err);
        break;
    default:
        fromUnicodeCN(args, err);
        break;
    }
}

// The substitution leaves the shifted and double-byte states first.
void writeSub(UConverterFromUArgs *args, int32_t offsetIndex, UErrorCode *err) {
    UConverter *cnv = args->converter;
    ISO2022Data *data = dataOf(cnv);
    State2022 &s = data->fromU;
    char bytes[8];
    int32_t length = 0;
    // A missing substitution length counts as one byte.
    const int32_t subLength = cnv->substLength > 0 ? cnv->substLength : 1;
    switch (data->variant) {
    case VARIANT_JP:
        if (s.g == 1) {
            bytes[length++] = SI;
            s.g = 0;
        }
        // ASCII and JIS X 0201 are both single-byte, so the substitution byte can follow without a
        // new designation.
        if (s.cs[0] != ASCII && s.cs[0] != JISX201) {
            memcpy(bytes + length, escSeqChars[ASCII], 3);
            length += 3;
            s.cs[0] = ASCII;
        }
        bytes[length++] = (char)cnv->substPtr[0];
        break;
    case VARIANT_KR: {
        // Version 1 keeps its shift state where its table does.
        const bool shifted = data->version == 1 ? cnv->fromUnicodeStatus == 2 : s.g == 1;
        bool nowShifted = shifted;
        // A one-byte substitution needs single-byte mode and a two-byte one double-byte mode;
        // other lengths leave the shift as it is.
        if (subLength == 1 && shifted) {
            bytes[length++] = SI;
            nowShifted = false;
        } else if (subLength == 2 && !shifted) {
            bytes[length++] = SO;
            nowShifted = true;
        }
        // The new mode goes back to where it came from, so the next character is written with the
        // right shift.
        if (data->version == 1) {
            cnv->fromUnicodeStatus = nowShifted ? 2 : 1;
        } else {
            s.g = nowShifted ? 1 : 0;
        }
        memcpy(bytes + length, cnv->substPtr, (size_t)(subLength <= 4 ? subLength : 4));
        length += subLength <= 4 ? subLength : 4;
        break;
    }
    default:
        // The designations are kept, so the next G1 character needs SO but not necessarily a new
        // designator.
        if (s.g == 1) {
            bytes[length++] = SI;
            s.g = 0;
        }
        bytes[length++] = (char)cnv->substPtr[0];
        break;
    }
    ucnv_cbFromUWriteBytes(args, bytes, length, offsetIndex, err);
}

const char *getName(const UConverter *cnv) {
    const ISO2022Data *data = dataOf(cnv);
    return data != nullptr ? data->name : nullptr;
}

void getUnicodeSet(const UConverter *cnv, const USetAdder *sa, UConverterUnicodeSet which,
                   UErrorCode *err) {
    const ISO2022Data *data = dataOf(cnv);
    auto addTable = [&](const UConverterShared *table, int32_t filter) {
        if (table != nullptr) {
            ucnv_MBCSGetFilteredUnicodeSetForUnicode(table, sa, which, filter, err);
        }
    };
    switch (data->variant) {
    case VARIANT_JP: {
        const uint16_t allowed = jpCharsetMasks[data->version];
        sa->add(sa->set, 0xa5);
        sa->add(sa->set, 0x203e);
        sa->addRange(sa->set, 0, (allowed & CSM(ISO8859_1)) ? 0xff : 0x7f);
        // Versions 3 and 4 write half-width katakana directly. The others can only replace them by
        // full-width forms, so they belong to the set just when fallbacks are asked for.
        if (data->version >= 3 || which == UCNV_ROUNDTRIP_AND_FALLBACK_SET) {
            sa->addRange(sa->set, 0xff61, 0xff9f);
        }
        addTable(data->tables[ISO8859_7], UCNV_SET_FILTER_NONE);
        addTable(data->tables[JISX208], UCNV_SET_FILTER_SJIS);
        addTable(data->tables[JISX212], UCNV_SET_FILTER_DBCS_ONLY);
        addTable(data->tables[GB2312], UCNV_SET_FILTER_DBCS_ONLY);
        addTable(data->tables[KSC5601], UCNV_SET_FILTER_GR94DBCS);
        break;
    }
    case VARIANT_CN:
        sa->addRange(sa->set, 0, 0x7f);
        addTable(data->tables[CN_GB2312], UCNV_SET_FILTER_DBCS_ONLY);
        addTable(data->tables[CN_ISO_IR_165], UCNV_SET_FILTER_DBCS_ONLY);
        addTable(data->tables[kCNSSlot],
                 data->version == 0 ? UCNV_SET_FILTER_2022_CN : UCNV_SET_FILTER_NONE);
        break;
    default:
        if (data->version == 1) {
            addTable(data->tables[0], UCNV_SET_FILTER_NONE);
        } else {
            sa->addRange(sa->set, 0, 0x7f);
            addTable(data->tables[0], UCNV_SET_FILTER_GR94DBCS);
        }
        break;
    }
    // The stream controls and the C1 controls are never text.
    sa->remove(sa->set, SO);
    sa->remove(sa->set, SI);
    sa->remove(sa->set, ESC);
    sa->removeRange(sa->set, 0x80, 0x9f);
}

// One table of functions serves all four shared data objects below; the form is chosen at run time
// from data->variant.
const UConverterOps _ISO2022Impl = {
    UCNV_ISO_2022, nullptr, nullptr, open, ucnv_closeTableCharsets<ISO2022Data>, reset,
    toUnicode, toUnicode, fromUnicode, fromUnicode, nullptr, nullptr,
    getName, writeSub, ucnv_cloneTableCharsets<ISO2022Data>, getUnicodeSet, nullptr, nullptr};

}  // namespace

// In C++ a const object at namespace scope has internal linkage by default, so the extern
// declaration must come before the definitions for other files to link to them.
U_CDECL_BEGIN
extern const UConverterShared _ISO2022Data, _ISO2022JPData, _ISO2022KRData, _ISO2022CNData;
const UConverterShared _ISO2022Data =
    UCNV_IMMUTABLE_SHARED_DATA_INITIALIZER(&_ISO2022StaticData, &_ISO2022Impl);
const UConverterShared _ISO2022JPData =
    UCNV_IMMUTABLE_SHARED_DATA_INITIALIZER(&_ISO2022JPStaticData, &_ISO2022Impl);
const UConverterShared _ISO2022KRData =
    UCNV_IMMUTABLE_SHARED_DATA_INITIALIZER(&_ISO2022KRStaticData, &_ISO2022Impl);
const UConverterShared _ISO2022CNData =
    UCNV_IMMUTABLE_SHARED_DATA_INITIALIZER(&_ISO2022CNStaticData, &_ISO2022Impl);
U_CDECL_END

namespace {

void open(UConverter *cnv, UConverterLoadRequest *pArgs, UErrorCode *err) {
    const int8_t variant = variantOf(pArgs->locale);
    if (variant < 0) {
        *err = U_UNSUPPORTED_ERROR;
        return;
    }
    ISO2022Data *data = (ISO2022Data *)uprv_malloc(sizeof(ISO2022Data));
    if (data == nullptr) {
        *err = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    memset(data, 0, sizeof(ISO2022Data));
    data->variant = variant;
    int32_t version = (int32_t)(pArgs->options & UCNV_OPTION_VERSION);
    const UBool onlyTest = pArgs->onlyTestIsLoadable;
    const UConverterShared *shared = nullptr;
    const char *letters = nullptr;
    switch (variant) {
    case VARIANT_JP: {
        // The limits differ by form: a Japanese version above 4 becomes 0, a Chinese one above 1
        // becomes 1, and any Korean one but 1 becomes 0. The result is used as an index into
        // jpCharsetMasks, so it must be limited first.
        if (version > 4) {
            version = 0;
        }
        const uint16_t allowed = jpCharsetMasks[version];
        // This table is needed by every Japanese version. ASCII, ISO 8859-1, JIS X 0201 and
        // half-width katakana are computed in code and load nothing.
        data->tables[JISX208] = ucnv_loadTableCharset("Shift-JIS", onlyTest, err);
        if (allowed & CSM(ISO8859_7)) {
            data->tables[ISO8859_7] = ucnv_loadTableCharset("ISO8859_7", onlyTest, err);
        }
        if (allowed & CSM(JISX212)) {
            data->tables[JISX212] = ucnv_loadTableCharset("jisx-212", onlyTest, err);
        }
        if (allowed & CSM(GB2312)) {
            data->tables[GB2312] = ucnv_loadTableCharset("qtv-5478", onlyTest, err);
        }
        if (allowed & CSM(KSC5601)) {
            data->tables[KSC5601] = ucnv_loadTableCharset("ksc_5601", onlyTest, err);
        }
        shared = &_ISO2022JPData;
        letters = "ja";
        break;
    }
    case VARIANT_CN:
        // Versions beyond the last one are the last one.
        if (version > 1) {
            version = 1;
        }
        data->tables[CN_GB2312] = ucnv_loadTableCharset("qtv-5478", onlyTest, err);
        if (version == 1) {
            data->tables[CN_ISO_IR_165] = ucnv_loadTableCharset("iso-ir-165", onlyTest, err);
        }
        data->tables[kCNSSlot] = ucnv_loadTableCharset("cns-11643-1992", onlyTest, err);
        shared = &_ISO2022CNData;
        letters = "zh";
        break;
    default:
        if (version != 1) {
            version = 0;
        }
        // Version 1 uses a table that handles SO and SI itself, while version 0 uses a plain table
        // and leaves the shifts to this code.
        data->tables[0] = ucnv_loadTableCharset(version == 1 ? "vok-internal-25546" : "qtv-949", onlyTest, err);
        shared = &_ISO2022KRData;
        letters = "ko";
        break;
    }
    data->version = version;
    // After a false result neither data nor the converter is used again here.
    if (!ucnv_adoptTableCharsets(cnv, data, onlyTest, err)) {
        return;
    }
    // The version is a single digit by now, so a name such as "ISO_2022,locale=ja,version=1" takes
    // 28 characters and fits in the 32-byte array.
    snprintf(data->name, sizeof(data->name), "ISO_2022,locale=%s,version=%d", letters,
             (int)version);
    cnv->sharedData = shared;
    cnv->maxCharSize = shared->staticData->maxBytesPerChar;
    if (variant == VARIANT_KR && version == 1) {
        // The table's substitution bytes.
        const UConverterStaticInfo *tableInfo = data->tables[0]->staticData;
        if (tableInfo->subCharLen > 0 && tableInfo->subCharLen <= UCNV_MAX_SUBCHAR_LEN) {
            memcpy(cnv->substInline, tableInfo->subChar, (size_t)tableInfo->subCharLen);
            cnv->substLength = tableInfo->subCharLen;
            cnv->substPtr = cnv->substInline;
        }
    }
    // Must come after variant is set and data is attached, because the Korean reset queues its
    // designator in the converter.
    resetToUnicode(cnv, data);
    resetFromUnicode(cnv, data);
}

}  // namespace

/* Shared with the other charsets built on table charsets. */

const UConverterShared *ucnv_loadTableCharset(const char *name, UBool onlyTest, UErrorCode *err) {
    UConverterNameParts pieces;
    UConverterLoadRequest args = UCNV_LOAD_REQUEST_INITIALIZER;
    args.onlyTestIsLoadable = onlyTest;
    const UConverterShared *table = ucnv_loadSharedData(name, &pieces, &args, err);
    // A charset can load successfully and still have no mapping table; it is then released and
    // reported as a format error. Every failure returns nullptr, so a table slot holds either a
    // usable table or nothing.
    if (U_SUCCESS(*err) && (table == nullptr || table->mbcs == nullptr)) {
        // Only a table charset can serve as a character set here.
        ucnv_unloadSharedDataIfReady(table);
        table = nullptr;
        *err = U_INVALID_TABLE_FORMAT;
    }
    return U_SUCCESS(*err) ? table : nullptr;
}

namespace {

// Runs convert, a table charset's conversion, over args->source up to
// runLimit with the converter acting as a converter of table; then puts the
// converter's own data, the call's limit and flush back and moves the
// offsets written by the run's place in the call's input.
template <typename Args, typename Unit>
void tableRun(Args *args, const UConverterShared *table, const Unit *runLimit, UBool flush,
              const Unit *offsetBase, void (*convert)(Args *, UErrorCode *), UErrorCode *err) {
    UConverter *cnv = args->converter;
    const UConverterShared *own = cnv->sharedData;
    const Unit *const realLimit = args->sourceLimit;
    const UBool realFlush = args->flush;
    // Measured before the conversion moves args->source. The conversion counts offsets from where
    // its run starts, so for a run starting at 5 an offset of 2 has to become 7.
    const int32_t shift = (int32_t)(args->source - offsetBase);
    int32_t *const offsets = args->offsets;
    args->sourceLimit = runLimit;
    args->flush = flush;
    // The table conversion finds its mapping through the converter, hence the swap. There is no
    // return between here and the lines that restore the fields, so an error from convert does not
    // leave the wrong charset in place.
    cnv->sharedData = table;
    convert(args, err);
    cnv->sharedData = own;
    args->sourceLimit = realLimit;
    args->flush = realFlush;
    if (offsets != nullptr && shift != 0) {
        // args->offsets has been advanced past the entries just written, so only this run's
        // entries are moved. Negative ones name no source position and stay unchanged.
        for (int32_t *o = offsets; o < args->offsets; ++o) {
            if (*o >= 0) {
                *o += shift;
            }
        }
    }
}

}  // namespace

void ucnv_toUnicodeTableRun(UConverterToUArgs *args, const UConverterShared *table,
                            const char *runLimit, UBool flush, const char *offsetBase,
                            UErrorCode *err) {
    const char *const realLimit = args->sourceLimit;
    tableRun(args, table, runLimit, flush, offsetBase, ucnv_MBCSToUnicodeWithOffsets, err);
    UConverter *cnv = args->converter;
    // Applies only when the run was ended by something other than the end of the input; an
    // incomplete character at the very end just waits for more bytes.
    if (U_SUCCESS(*err) && args->source == runLimit && runLimit < realLimit &&
        cnv->toULength > 0) {
        // A character cut off by what ends the run is illegal; the table
        // starts the next one where this one began (in the double-byte
        // state of an SI/SO table, where only such characters start).
        const UConverterMBCSTable *t = table->mbcs;
        cnv->toUnicodeStatus = 0;
        // The state table entry for SO in state 0 names the double-byte state, which is where the
        // cut-off character was being read.
        cnv->mode = t->outputType == MBCS_OUTPUT_2_SISO
                        ? (int32_t)MBCS_ENTRY_STATE(t->stateTable[0][SO])
                        : 0;
        *err = U_ILLEGAL_CHAR_FOUND;
    }
}

void ucnv_fromUnicodeTableRun(UConverterFromUArgs *args, const UConverterShared *table,
                              const UChar *runLimit, UBool flush, const UChar *offsetBase,
                              UErrorCode *err) {
    // A lead surrogate at the end of the run can remain in fromUChar32, so the caller has to look
    // there before it handles the unit that ended the run.
    tableRun(args, table, runLimit, flush, offsetBase, ucnv_MBCSFromUnicodeWithOffsets, err);
}

UChar32 ucnv_fromUNextCodePoint(UConverter *cnv, const UChar **source, const UChar *limit,
                                UErrorCode *err) {
    // The source must hold at least one unit, as it is read without a check. A result of -1 with
    // no error means that the input ended after a lead surrogate; with an error, fromUChar32 holds
    // the offending unit.
    const UChar *s = *source;
    UChar32 lead = cnv->fromUChar32;
    // A non-zero value is a lead surrogate from an earlier call, so only its trail is still to be
    // read.
    if (lead == 0) {
        const UChar unit = *s++;
        if (!U16_IS_SURROGATE(unit)) {
            *source = s;
            return unit;
        }
        if (U16_IS_SURROGATE_TRAIL(unit)) {
            *source = s;
            cnv->fromUChar32 = unit;
            *err = U_ILLEGAL_CHAR_FOUND;
            return -1;
        }
        lead = unit;
        if (s == limit) {
            *source = s;
            cnv->fromUChar32 = lead;  // waits for its trail
            return -1;
        }
    }
    // Only the lead is reported. The unit after it is not consumed and is read as a new character
    // next time.
    if (!U16_IS_TRAIL(*s)) {
        *source = s;
        cnv->fromUChar32 = lead;
        *err = U_ILLEGAL_CHAR_FOUND;
        return -1;
    }
    *source = s + 1;
    // The pending lead has to be cleared, or the next call would try to pair it again. As an
    // example, 0xd83d followed by 0xde00 gives U+1F600.
    cnv->fromUChar32 = 0;
    return U16_GET_SUPPLEMENTARY(lead, *s);
}
