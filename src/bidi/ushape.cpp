// Arabic shaping: nominal letters to contextual presentation forms and back,
// lam-alef ligatures and the spaces they free or need, tashkeel handling,
// the seen tail and yeh-hamza two-cell forms, and digit conversion.
//
// Letters are processed in a work buffer in visual left-to-right order, so
// walking it from the end visits the text in reading order.
#include "vok/ushape.h"

#include "bidi/bidi_output.h"
#include "bidi/bidi_props.h"
#include "bidi/ushape_tables.h"
#include "foundation/cmemory.h"
#include "vok/ustring.h"

using namespace vok_shape;
U_NAMESPACE_USE

namespace {

constexpr UChar SPACE_CHAR = 0x0020;
constexpr UChar LAM_CHAR = 0x0644;
constexpr UChar HAMZA06_CHAR = 0x0621;
constexpr UChar HAMZAFE_CHAR = 0xfe80;
constexpr UChar YEH_HAMZA = 0x0626;
constexpr UChar YEH_HAMZAFE_CHAR = 0xfe89;
constexpr UChar TATWEEL_CHAR = 0x0640;
constexpr UChar OLD_TAIL_CHAR = 0x200b;
constexpr UChar NEW_TAIL_CHAR = 0xfe73;
/* Markers left where a lam-alef freed a cell and where tashkeel was removed. */
constexpr UChar LAMALEF_SPACE_SUB = 0xffff;
constexpr UChar TASHKEEL_SPACE_SUB = 0xfffe;

/* shapeTable[next][last][current]: 0 isolated, 1 final, 2 initial, 3 medial. */
const uint8_t shapeTable[4][4][4] = {
    {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 0, 3}, {0, 1, 0, 1}},
    {{0, 0, 2, 2}, {0, 0, 1, 2}, {0, 1, 1, 2}, {0, 1, 1, 3}},
    {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 0, 3}, {0, 1, 0, 3}},
    {{0, 0, 1, 2}, {0, 0, 1, 2}, {0, 1, 1, 2}, {0, 1, 1, 3}}};

/* Offset from U+FE70 of the isolated form of tashkeel U+064B..U+0652. */
const uint8_t IrrelevantPos[] = {0x0, 0x2, 0x4, 0x6, 0x8, 0xa, 0xc, 0xe};
/* The alef of each lam-alef ligature U+FEF5..U+FEFC. */
const UChar convertLamAlef[] = {0x0622, 0x0622, 0x0623, 0x0623, 0x0625, 0x0625, 0x0627, 0x0627};
const UChar yehHamzaToYeh[] = {0xfeef, 0xfef0};
/* Isolated and final forms of seen, sheen, sad and dad (U+FEB1..U+FEBE). */
const uint8_t tailFamilyIsolatedFinal[] = {1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1};
/* Tashkeel forms of U+FE70..U+FE7F that become tatweel (the medial ones). */
const uint8_t tashkeelMedial[] = {0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1};

bool isTashkeelChar(UChar ch) { return ch >= 0x064b && ch <= 0x0652; }
bool isTashkeelCharFE(UChar ch) { return ch >= 0xfe70 && ch <= 0xfe7f; }
bool isAlefChar(UChar ch) { return ch == 0x0622 || ch == 0x0623 || ch == 0x0625 || ch == 0x0627; }
bool isLamAlefChar(UChar ch) { return ch >= 0xfef5 && ch <= 0xfefc; }
bool isSeenFamilyChar(UChar ch) { return ch >= 0x0633 && ch <= 0x0636; }
bool isSeenTailFamilyChar(UChar ch) { return ch >= 0xfeb1 && ch < 0xfebf && tailFamilyIsolatedFinal[ch - 0xfeb1]; }
bool isTailChar(UChar ch) { return ch == OLD_TAIL_CHAR || ch == NEW_TAIL_CHAR; }
bool isAlefMaksouraChar(UChar ch) { return ch == 0xfeef || ch == 0xfef0 || ch == 0x0649; }
bool isYehHamzaChar(UChar ch) { return ch == 0xfe89 || ch == 0xfe8a; }

UChar changeLamAlef(UChar ch) {
    switch (ch) {
    case 0x0622: return 0x065c;
    case 0x0623: return 0x065d;
    case 0x0625: return 0x065e;
    case 0x0627: return 0x065f;
    default: return 0;
    }
}

/* Settings of one call, derived from its options. */
struct ShapeVars {
    UChar tailChar;
    bool spacesRelativeToTextBeginEnd;
    uint32_t lamalefBegin, lamalefEnd;
    uint32_t tashkeelBegin, tashkeelEnd;
};

ShapeVars makeShapeVars(uint32_t options) {
    ShapeVars v{(options & U_SHAPE_TAIL_TYPE_MASK) == U_SHAPE_TAIL_NEW_UNICODE ? NEW_TAIL_CHAR : OLD_TAIL_CHAR,
                false, U_SHAPE_LAMALEF_BEGIN, U_SHAPE_LAMALEF_END, U_SHAPE_TASHKEEL_BEGIN, U_SHAPE_TASHKEEL_END};
    if ((options & U_SHAPE_TEXT_DIRECTION_MASK) == U_SHAPE_TEXT_DIRECTION_VISUAL_LTR &&
        (options & U_SHAPE_SPACES_RELATIVE_TO_TEXT_MASK) == U_SHAPE_SPACES_RELATIVE_TO_TEXT_BEGIN_END) {
        v.spacesRelativeToTextBeginEnd = true;
        v.lamalefBegin = U_SHAPE_LAMALEF_END;
        v.lamalefEnd = U_SHAPE_LAMALEF_BEGIN;
        v.tashkeelBegin = U_SHAPE_TASHKEEL_END;
        v.tashkeelEnd = U_SHAPE_TASHKEEL_BEGIN;
    }
    return v;
}

/* Spaces at the start and at the end (none at the end when all are spaces). */
void countSpaces(const UChar *buffer, int32_t size, int32_t *left, int32_t *right) {
    int32_t l = 0, r = 0;
    while (l < size && buffer[l] == SPACE_CHAR) ++l;
    if (l < size) {
        while (buffer[size - 1 - r] == SPACE_CHAR) ++r;
    }
    *left = l;
    *right = r;
}

/* Reverses the text between the leading and trailing spaces: logical order
   to visual order and back. */
void invertBuffer(UChar *buffer, int32_t size) {
    int32_t left, right;
    countSpaces(buffer, size, &left, &right);
    for (int32_t i = left, j = size - right - 1; i < j; ++i, --j) {
        UChar temp = buffer[i];
        buffer[i] = buffer[j];
        buffer[j] = temp;
    }
}

/* The result size for the grow-and-shrink settings. */
int32_t calculateSize(const UChar *source, int32_t sourceLength, uint32_t options) {
    int32_t destSize = sourceLength;
    const uint32_t letters = options & U_SHAPE_LETTERS_MASK;
    const bool lamAlefOption = (letters == U_SHAPE_LETTERS_SHAPE || letters == U_SHAPE_LETTERS_SHAPE_TASHKEEL_ISOLATED) &&
                               (options & U_SHAPE_LAMALEF_MASK) == U_SHAPE_LAMALEF_RESIZE;
    const bool tashkeelOption =
        letters == U_SHAPE_LETTERS_SHAPE && (options & U_SHAPE_TASHKEEL_MASK) == U_SHAPE_TASHKEEL_RESIZE;
    if (lamAlefOption || tashkeelOption) {
        const bool visual = (options & U_SHAPE_TEXT_DIRECTION_MASK) == U_SHAPE_TEXT_DIRECTION_VISUAL_LTR;
        for (int32_t i = 0; i < sourceLength; ++i) {
            const bool pair = i < sourceLength - 1 && (visual ? isAlefChar(source[i]) && source[i + 1] == LAM_CHAR
                                                              : source[i] == LAM_CHAR && isAlefChar(source[i + 1]));
            if (pair || isTashkeelCharFE(source[i])) --destSize;
        }
    }
    if (letters == U_SHAPE_LETTERS_UNSHAPE && (options & U_SHAPE_LAMALEF_MASK) == U_SHAPE_LAMALEF_RESIZE) {
        for (int32_t i = 0; i < sourceLength; ++i) {
            if (isLamAlefChar(source[i])) ++destSize;
        }
    }
    return destSize;
}

/* Removes the units that match; returns the new length. */
template <typename Match>
int32_t removeMatching(UChar *buffer, int32_t length, Match match) {
    int32_t j = 0;
    for (int32_t i = 0; i < length; ++i) {
        if (!match(buffer[i])) buffer[j++] = buffer[i];
    }
    return j;
}

/* Removes the units that match and puts as many spaces at the start or the
   end; the length stays. */
template <typename Match>
void moveMatchingToSpaces(UChar *buffer, int32_t length, bool atStart, Match match) {
    const int32_t kept = removeMatching(buffer, length, match);
    const int32_t count = length - kept;
    if (count == 0) return;
    if (atStart) {
        uprv_memmove(buffer + count, buffer, (size_t)kept * sizeof(UChar));
        for (int32_t i = 0; i < count; ++i) buffer[i] = SPACE_CHAR;
    } else {
        for (int32_t i = kept; i < length; ++i) buffer[i] = SPACE_CHAR;
    }
}

/* Turns the cells freed by lam-alef ligatures and removed tashkeel into
   what the length and tashkeel options ask for. */
int32_t handleGeneratedSpaces(UChar *buffer, int32_t length, uint32_t options, const ShapeVars &vars) {
    const uint32_t lamalef = options & U_SHAPE_LAMALEF_MASK;
    const uint32_t tashkeel = options & U_SHAPE_TASHKEEL_MASK;
    const bool lamResize = lamalef == U_SHAPE_LAMALEF_RESIZE;
    const bool tashResize = tashkeel == U_SHAPE_TASHKEEL_RESIZE;
    if (lamResize || tashResize) {
        length = removeMatching(buffer, length, [&](UChar c) {
            return (lamResize && c == LAMALEF_SPACE_SUB) || (tashResize && c == TASHKEEL_SPACE_SUB);
        });
    }
    if (lamalef == U_SHAPE_LAMALEF_NEAR) {
        for (int32_t i = 0; i < length; ++i) {
            if (buffer[i] == LAMALEF_SPACE_SUB) buffer[i] = SPACE_CHAR;
        }
    }
    const bool lamBegin =
        lamalef == vars.lamalefBegin || (lamalef == U_SHAPE_LAMALEF_AUTO && vars.spacesRelativeToTextBeginEnd);
    const bool tashBegin = tashkeel == vars.tashkeelBegin;
    if (lamBegin || tashBegin) {
        moveMatchingToSpaces(buffer, length, true, [&](UChar c) {
            return (lamBegin && c == LAMALEF_SPACE_SUB) || (tashBegin && c == TASHKEEL_SPACE_SUB);
        });
    }
    const bool lamEnd =
        lamalef == vars.lamalefEnd || (lamalef == U_SHAPE_LAMALEF_AUTO && !vars.spacesRelativeToTextBeginEnd);
    const bool tashEnd = tashkeel == vars.tashkeelEnd;
    if (lamEnd || tashEnd) {
        moveMatchingToSpaces(buffer, length, false, [&](UChar c) {
            return (lamEnd && c == LAMALEF_SPACE_SUB) || (tashEnd && c == TASHKEEL_SPACE_SUB);
        });
    }
    return length;
}

/* Expands the lam-alef ligatures of [begin, limit) into alef + lam, taking
   one cell each from `spaces` spaces that the caller drops, working from
   the end; writes to out (which holds limit - begin + spaces units) and
   returns the number of spaces left. Ligatures without a space stay and
   report U_NO_SPACE_AVAILABLE. */
int32_t expandLamAlefsWithSpaces(const UChar *text, int32_t begin, int32_t limit, int32_t spaces, UChar *out,
                                 int32_t outLength, UErrorCode *pErrorCode) {
    int32_t j = outLength;
    for (int32_t i = limit; i-- > begin;) {
        if (isLamAlefChar(text[i]) && spaces > 0) {
            out[--j] = LAM_CHAR;
            out[--j] = convertLamAlef[text[i] - 0xfef5];
            --spaces;
        } else {
            if (isLamAlefChar(text[i])) *pErrorCode = U_NO_SPACE_AVAILABLE;
            out[--j] = text[i];
        }
    }
    /* The ligatures used `used` of the spaces; the rest fill the front. */
    for (int32_t k = 0; k < j; ++k) out[k] = SPACE_CHAR;
    return spaces;
}

/* Lam-alef expansion that takes the spaces at the start of the buffer. */
void expandCompositCharAtBegin(UChar *buffer, int32_t length, UErrorCode *pErrorCode) {
    int32_t left = 0;
    while (left < length && buffer[left] == SPACE_CHAR) ++left;
    MaybeStackArray<UChar, 300> out;
    if (length > out.getCapacity() && out.resize(length) == nullptr) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    /* remaining spaces stay at the start */
    expandLamAlefsWithSpaces(buffer, left, length, left, out.getAlias(), length, pErrorCode);
    uprv_memcpy(buffer, out.getAlias(), (size_t)length * sizeof(UChar));
}

/* Lam-alef expansion that takes the spaces at the end of the buffer; the
   spaces not used stay at the end. */
void expandCompositCharAtEnd(UChar *buffer, int32_t length, UErrorCode *pErrorCode) {
    int32_t right = 0;
    while (right < length && buffer[length - 1 - right] == SPACE_CHAR) ++right;
    MaybeStackArray<UChar, 300> out;
    if (length > out.getCapacity() && out.resize(length) == nullptr) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    const int32_t textLimit = length - right;
    int32_t left = expandLamAlefsWithSpaces(buffer, 0, textLimit, right, out.getAlias(), length, pErrorCode);
    /* out holds `left` spaces and then the text: move the spaces to the end */
    uprv_memcpy(buffer, out.getAlias() + left, (size_t)(length - left) * sizeof(UChar));
    for (int32_t i = length - left; i < length; ++i) buffer[i] = SPACE_CHAR;
}

/* Two-cell forms that take the space just before them in the buffer: the
   seen tail, yeh-hamza (shaping) and lam-alef (unshaping). */
void expandCompositCharAtNear(UChar *buffer, int32_t length, UErrorCode *pErrorCode, bool yehHamzaOption,
                              bool seenTailOption, bool lamAlefOption, const ShapeVars &vars) {
    for (int32_t i = 0; i < length; ++i) {
        const UChar c = buffer[i];
        const bool spaceBefore = i > 0 && buffer[i - 1] == SPACE_CHAR;
        if (seenTailOption && isSeenTailFamilyChar(c)) {
            if (spaceBefore) {
                buffer[i - 1] = vars.tailChar;
            } else {
                *pErrorCode = U_NO_SPACE_AVAILABLE;
            }
        } else if (yehHamzaOption && isYehHamzaChar(c)) {
            if (spaceBefore) {
                buffer[i] = yehHamzaToYeh[c - YEH_HAMZAFE_CHAR];
                buffer[i - 1] = HAMZAFE_CHAR;
            } else {
                *pErrorCode = U_NO_SPACE_AVAILABLE;
            }
        } else if (lamAlefOption && isLamAlefChar(c)) {
            if (spaceBefore) {
                buffer[i - 1] = convertLamAlef[c - 0xfef5];
                buffer[i] = LAM_CHAR;
            } else {
                *pErrorCode = U_NO_SPACE_AVAILABLE;
            }
        }
    }
}

/* Unshaping: every lam-alef ligature becomes alef + lam as the length
   option asks; returns the new length. The buffer holds the grown size. */
int32_t expandLamAlefs(UChar *buffer, int32_t length, uint32_t options, const ShapeVars &vars,
                       UErrorCode *pErrorCode) {
    const uint32_t lamalef = options & U_SHAPE_LAMALEF_MASK;
    if (lamalef == U_SHAPE_LAMALEF_RESIZE) {
        int32_t count = 0;
        for (int32_t i = 0; i < length; ++i) count += isLamAlefChar(buffer[i]);
        /* expand from the end, in place */
        int32_t j = length + count;
        for (int32_t i = length; i-- > 0;) {
            if (isLamAlefChar(buffer[i])) {
                const UChar alef = convertLamAlef[buffer[i] - 0xfef5];
                buffer[--j] = LAM_CHAR;
                buffer[--j] = alef;
            } else {
                buffer[--j] = buffer[i];
            }
        }
        return length + count;
    }
    if (lamalef == U_SHAPE_LAMALEF_AUTO) {
        if (!vars.spacesRelativeToTextBeginEnd) {
            expandCompositCharAtEnd(buffer, length, pErrorCode);
            if (*pErrorCode == U_NO_SPACE_AVAILABLE) {
                *pErrorCode = U_ZERO_ERROR;
                expandCompositCharAtBegin(buffer, length, pErrorCode);
            }
        } else {
            expandCompositCharAtBegin(buffer, length, pErrorCode);
            if (*pErrorCode == U_NO_SPACE_AVAILABLE) {
                *pErrorCode = U_ZERO_ERROR;
                expandCompositCharAtEnd(buffer, length, pErrorCode);
            }
        }
        if (*pErrorCode == U_NO_SPACE_AVAILABLE) {
            *pErrorCode = U_ZERO_ERROR;
            expandCompositCharAtNear(buffer, length, pErrorCode, false, false, true, vars);
        }
    } else if (lamalef == vars.lamalefEnd) {
        expandCompositCharAtEnd(buffer, length, pErrorCode);
    } else if (lamalef == vars.lamalefBegin) {
        expandCompositCharAtBegin(buffer, length, pErrorCode);
    } else if (lamalef == U_SHAPE_LAMALEF_NEAR) {
        expandCompositCharAtNear(buffer, length, pErrorCode, false, false, true, vars);
    }
    return length;
}

enum TashkeelMode { TASHKEEL_ISOLATED = 0, TASHKEEL_NORMAL = 1, TASHKEEL_MARKED = 2 };

/* Shapes the buffer (visual left-to-right order); returns the new length. */
int32_t shapeUnicode(UChar *dest, int32_t sourceLength, uint32_t options, TashkeelMode tashkeelFlag,
                     const ShapeVars &vars, UErrorCode *pErrorCode) {
    if ((options & U_SHAPE_PRESERVE_PRESENTATION_MASK) == U_SHAPE_PRESERVE_PRESENTATION_NOOP) {
        /* Shape from nominal letters; lam-alef ligatures become their
           internal placeholders U+065C..U+065F. */
        for (int32_t i = 0; i < sourceLength; ++i) {
            const UChar c = dest[i];
            if (c >= kFBStart && c < kFBLimit) {
                if (presA.toNominal[c - kFBStart] != 0) dest[i] = presA.toNominal[c - kFBStart];
            } else if (c >= kPresBStart && c < kPresBLimit) {
                dest[i] = presB.toNominal[c - kPresBStart];
            }
        }
    }

    const int32_t iend = -1, step = -1;
    int32_t i = sourceLength - 1;
    uint16_t currLink = getLink(dest[i]);
    uint16_t prevLink = 0, lastLink = 0, nextLink = 0;
    int32_t lastPos = i;
    int32_t Nx = -2;
    bool lamalefFound = false, seenfamFound = false, yehhamzaFound = false, tashkeelFound = false;

    while (i != iend) {
        /* Letters with presentation forms (alef wasla's start at U+FB50
           itself) and transparent marks get a form. */
        if ((currLink & 0xff00) > 0 || (currLink & APRESENT) || (getLink(dest[i]) & IRRELEVANT) != 0) {
            /* the nearest non-transparent unit after this one in reading order */
            int32_t Nw = i + step;
            while (Nx < 0) {
                if (Nw == iend) {
                    nextLink = 0;
                    Nx = 3000;
                } else {
                    nextLink = getLink(dest[Nw]);
                    if ((nextLink & IRRELEVANT) == 0) {
                        Nx = Nw;
                    } else {
                        Nw += step;
                    }
                }
            }

            if ((currLink & ALEFTYPE) > 0 && (lastLink & LAMTYPE) > 0) {
                lamalefFound = true;
                const UChar wLamalef = changeLamAlef(dest[i]);
                if (wLamalef != 0) {
                    /* the alef's cell is freed; the lam becomes the ligature */
                    dest[i] = LAMALEF_SPACE_SUB;
                    dest[lastPos] = wLamalef;
                    i = lastPos;
                }
                lastLink = prevLink;
                currLink = getLink(wLamalef);
            }

            if (i == 0 || dest[i - 1] == SPACE_CHAR) {
                if (isSeenFamilyChar(dest[i])) {
                    seenfamFound = true;
                } else if (dest[i] == YEH_HAMZA) {
                    yehhamzaFound = true;
                }
            }

            unsigned shape = shapeTable[nextLink & (LINKR | LINKL)][lastLink & (LINKR | LINKL)]
                                       [currLink & (LINKR | LINKL)];
            if ((currLink & (LINKR | LINKL)) == LINKR) {
                shape &= 1;
            } else if (isTashkeelChar(dest[i])) {
                if ((lastLink & LINKL) && (nextLink & LINKR) && tashkeelFlag == TASHKEEL_NORMAL &&
                    dest[i] != 0x064c && dest[i] != 0x064d) {
                    /* medial between two joining letters, except lam-alef */
                    shape = ((nextLink & ALEFTYPE) == ALEFTYPE && (lastLink & LAMTYPE) == LAMTYPE) ? 0 : 1;
                } else {
                    shape = 0;
                }
            }
            if ((dest[i] ^ 0x0600) < 0x100) {
                if (isTashkeelChar(dest[i])) {
                    if (tashkeelFlag == TASHKEEL_MARKED) {
                        dest[i] = TASHKEEL_SPACE_SUB;
                        tashkeelFound = true;
                    } else {
                        dest[i] = (UChar)(0xfe70 + IrrelevantPos[dest[i] - 0x064b] + shape);
                    }
                } else if ((currLink & APRESENT) > 0) {
                    dest[i] = (UChar)(0xfb50 + (currLink >> 8) + shape);
                } else if ((currLink >> 8) > 0 && (currLink & IRRELEVANT) == 0) {
                    dest[i] = (UChar)(0xfe70 + (currLink >> 8) + shape);
                }
            }
        }

        if ((currLink & IRRELEVANT) == 0) {
            prevLink = lastLink;
            lastLink = currLink;
            lastPos = i;
        }

        i += step;
        if (i == Nx) {
            currLink = nextLink;
            Nx = -2;
        } else if (i != iend) {
            currLink = getLink(dest[i]);
        }
    }

    int32_t destSize = sourceLength;
    if (lamalefFound || tashkeelFound) destSize = handleGeneratedSpaces(dest, sourceLength, options, vars);
    if (seenfamFound || yehhamzaFound) {
        const bool yehHamzaOption = (options & U_SHAPE_YEHHAMZA_MASK) == U_SHAPE_YEHHAMZA_TWOCELL_NEAR;
        const bool seenTailOption = (options & U_SHAPE_SEEN_MASK) == U_SHAPE_SEEN_TWOCELL_NEAR;
        if (yehHamzaOption || seenTailOption) {
            expandCompositCharAtNear(dest, destSize, pErrorCode, yehHamzaOption, seenTailOption, false, vars);
        }
    }
    return destSize;
}

/* Tashkeel replaced by tatweel (medial forms) or spaces after shaping. */
void replaceTashkeelByTatweel(UChar *dest, int32_t length) {
    for (int32_t i = 0; i < length; ++i) {
        const UChar c = dest[i];
        if (isTashkeelCharFE(c) && c != 0xfe73 && c != 0xfe75 && c != 0xfe7c && c != 0xfe7d) {
            dest[i] = tashkeelMedial[c - 0xfe70] ? TATWEEL_CHAR : SPACE_CHAR;
        } else if (c >= 0xfcf2 && c <= 0xfcf4) {
            dest[i] = 0xfe7d;
        } else if (c >= 0xfc5e && c <= 0xfc63) {
            dest[i] = SPACE_CHAR;
        }
    }
}

/* Unshapes the buffer (visual left-to-right order); returns the new length. */
int32_t deShapeUnicode(UChar *dest, int32_t sourceLength, uint32_t options, const ShapeVars &vars,
                       UErrorCode *pErrorCode) {
    const bool yehHamzaComposeEnabled = (options & U_SHAPE_YEHHAMZA_MASK) == U_SHAPE_YEHHAMZA_TWOCELL_NEAR;
    const bool seenComposeEnabled = (options & U_SHAPE_SEEN_MASK) == U_SHAPE_SEEN_TWOCELL_NEAR;
    bool lamalefFound = false;
    for (int32_t i = 0; i < sourceLength; ++i) {
        const UChar c = dest[i];
        if (c >= kFBStart && c < kFBLimit) {
            if (presA.toNominal[c - kFBStart] != 0) dest[i] = presA.toNominal[c - kFBStart];
        } else if (yehHamzaComposeEnabled && (c == HAMZA06_CHAR || c == HAMZAFE_CHAR) && i < sourceLength - 1 &&
                   isAlefMaksouraChar(dest[i + 1])) {
            dest[i] = SPACE_CHAR;
            dest[i + 1] = YEH_HAMZA;
        } else if (seenComposeEnabled && isTailChar(c) && i < sourceLength - 1 && isSeenTailFamilyChar(dest[i + 1])) {
            dest[i] = SPACE_CHAR;
        } else if (c >= 0xfe70 && c <= 0xfef4) {
            dest[i] = presB.toNominal[c - kPresBStart];
        }
        if (isLamAlefChar(dest[i])) lamalefFound = true;
    }
    return lamalefFound ? expandLamAlefs(dest, sourceLength, options, vars, pErrorCode) : sourceLength;
}

/* Merges a shadda and an adjacent mark that combines with it into one
   ligature (U+FC5E..U+FC62), pairing in reading order; returns the new
   length. */
int32_t aggregateTashkeel(const UChar *source, int32_t length, bool logical, UChar *out) {
    /* visual text is read from its end; out keeps the text's own order */
    const int32_t step = logical ? 1 : -1;
    int32_t i = logical ? 0 : length - 1;
    int32_t j = logical ? -1 : length;
    bool aggregationPossible = true;
    UChar prev = 0;
    uint16_t currLink = 0;
    int32_t newLength = 0;
    for (; logical ? i < length : i >= 0; i += step) {
        const uint16_t prevLink = currLink;
        currLink = getLink(source[i]);
        if (((prevLink | currLink) & COMBINE) == COMBINE && aggregationPossible) {
            aggregationPossible = false;
            out[j] = (UChar)((prev < source[i] ? prev : source[i]) - 0x064c + 0xfc5e);
            currLink = getLink(out[j]);
        } else {
            aggregationPossible = true;
            j += step;
            out[j] = source[i];
            prev = source[i];
            ++newLength;
        }
    }
    if (!logical && newLength < length) uprv_memmove(out, out + j, (size_t)newLength * sizeof(UChar));
    return newLength;
}

/* European digits after an AL (by the last strong class in reading order)
   become Arabic-Indic digits. */
void shapeToArabicDigitsWithContext(UChar *s, int32_t length, UChar digitBase, bool isLogical, bool lastStrongWasAL) {
    for (int32_t n = 0; n < length; ++n) {
        const int32_t i = isLogical ? n : length - 1 - n;
        const UChar c = s[i];
        switch (vok_bidi_props::directionOf(c)) {
        case U_LEFT_TO_RIGHT:
        case U_RIGHT_TO_LEFT:
            lastStrongWasAL = false;
            break;
        case U_RIGHT_TO_LEFT_ARABIC:
            lastStrongWasAL = true;
            break;
        case U_EUROPEAN_NUMBER:
            if (lastStrongWasAL && (uint32_t)(c - 0x30) < 10) s[i] = (UChar)(digitBase + (c - 0x30));
            break;
        default:
            break;
        }
    }
}

void shapeDigits(UChar *dest, int32_t length, uint32_t options) {
    const UChar digitBase = (options & U_SHAPE_DIGIT_TYPE_MASK) == U_SHAPE_DIGIT_TYPE_AN_EXTENDED ? 0x06f0 : 0x0660;
    const bool logical = (options & U_SHAPE_TEXT_DIRECTION_MASK) == U_SHAPE_TEXT_DIRECTION_LOGICAL;
    switch (options & U_SHAPE_DIGITS_MASK) {
    case U_SHAPE_DIGITS_EN2AN:
        for (int32_t i = 0; i < length; ++i) {
            if ((uint32_t)(dest[i] - 0x30) < 10) dest[i] = (UChar)(dest[i] - 0x30 + digitBase);
        }
        break;
    case U_SHAPE_DIGITS_AN2EN:
        for (int32_t i = 0; i < length; ++i) {
            if ((uint32_t)(dest[i] - digitBase) < 10) dest[i] = (UChar)(dest[i] - digitBase + 0x30);
        }
        break;
    case U_SHAPE_DIGITS_ALEN2AN_INIT_LR:
        shapeToArabicDigitsWithContext(dest, length, digitBase, logical, false);
        break;
    case U_SHAPE_DIGITS_ALEN2AN_INIT_AL:
        shapeToArabicDigitsWithContext(dest, length, digitBase, logical, true);
        break;
    default:
        break;
    }
}

bool validOptions(uint32_t options) {
    const uint32_t tashkeel = options & U_SHAPE_TASHKEEL_MASK;
    const uint32_t letters = options & U_SHAPE_LETTERS_MASK;
    const uint32_t lamalef = options & U_SHAPE_LAMALEF_MASK;
    if (tashkeel != 0 && (letters == U_SHAPE_LETTERS_SHAPE_TASHKEEL_ISOLATED || letters == U_SHAPE_LETTERS_UNSHAPE)) {
        return false;
    }
    if ((options & U_SHAPE_DIGIT_TYPE_RESERVED) == U_SHAPE_DIGIT_TYPE_RESERVED) return false;
    if ((options & U_SHAPE_DIGITS_MASK) == U_SHAPE_DIGITS_RESERVED) return false;
    if ((options & U_SHAPE_AGGREGATE_TASHKEEL_MASK) != 0 &&
        (lamalef != U_SHAPE_LAMALEF_RESIZE || letters != U_SHAPE_LETTERS_SHAPE_TASHKEEL_ISOLATED)) {
        return false;
    }
    if (lamalef != U_SHAPE_LAMALEF_RESIZE && lamalef != U_SHAPE_LAMALEF_NEAR && lamalef != U_SHAPE_LAMALEF_END &&
        lamalef != U_SHAPE_LAMALEF_BEGIN && lamalef != U_SHAPE_LAMALEF_AUTO) {
        return false;
    }
    return tashkeel == 0 || tashkeel == U_SHAPE_TASHKEEL_BEGIN || tashkeel == U_SHAPE_TASHKEEL_END ||
           tashkeel == U_SHAPE_TASHKEEL_RESIZE || tashkeel == U_SHAPE_TASHKEEL_REPLACE_BY_TATWEEL;
}

/* Letter shaping or unshaping of source into dest; returns the result
   length (the needed length when it does not fit). */
int32_t shapeLetters(const UChar *source, int32_t sourceLength, UChar *dest, int32_t destSize, uint32_t options,
                     UErrorCode *pErrorCode) {
    const ShapeVars vars = makeShapeVars(options);
    const bool logical = (options & U_SHAPE_TEXT_DIRECTION_MASK) == U_SHAPE_TEXT_DIRECTION_LOGICAL;

    MaybeStackArray<UChar, 300> aggregated;
    if (options & U_SHAPE_AGGREGATE_TASHKEEL_MASK) {
        if (sourceLength > aggregated.getCapacity() && aggregated.resize(sourceLength) == nullptr) {
            *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
            return 0;
        }
        sourceLength = aggregateTashkeel(source, sourceLength, logical, aggregated.getAlias());
        source = aggregated.getAlias();
    }

    int32_t outputSize = sourceLength;
    if ((options & U_SHAPE_LAMALEF_MASK) == U_SHAPE_LAMALEF_RESIZE ||
        (options & U_SHAPE_TASHKEEL_MASK) == U_SHAPE_TASHKEEL_RESIZE) {
        outputSize = calculateSize(source, sourceLength, options);
    }
    /* The size estimate only sizes the work buffer: it can be too small (a
       presentation-form tashkeel counts as removed even where the tashkeel
       setting keeps the length), so the result is always shaped and its
       real length reported, also when preflighting. */

    /* The buffer holds the source and any growth; the tail starts zeroed. */
    const int32_t bufferSize = outputSize > sourceLength ? outputSize : sourceLength;
    MaybeStackArray<UChar, 300> work;
    if (bufferSize > work.getCapacity() && work.resize(bufferSize) == nullptr) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return 0;
    }
    UChar *buffer = work.getAlias();
    uprv_memcpy(buffer, source, (size_t)sourceLength * sizeof(UChar));
    if (bufferSize > sourceLength) uprv_memset(buffer + sourceLength, 0, (size_t)(bufferSize - sourceLength) * sizeof(UChar));

    if (logical) invertBuffer(buffer, sourceLength);
    int32_t destLength;
    switch (options & U_SHAPE_LETTERS_MASK) {
    case U_SHAPE_LETTERS_SHAPE:
        if ((options & U_SHAPE_TASHKEEL_MASK) > 0 &&
            (options & U_SHAPE_TASHKEEL_MASK) != U_SHAPE_TASHKEEL_REPLACE_BY_TATWEEL) {
            destLength = shapeUnicode(buffer, sourceLength, options, TASHKEEL_MARKED, vars, pErrorCode);
        } else {
            destLength = shapeUnicode(buffer, sourceLength, options, TASHKEEL_NORMAL, vars, pErrorCode);
            if ((options & U_SHAPE_TASHKEEL_MASK) == U_SHAPE_TASHKEEL_REPLACE_BY_TATWEEL) {
                replaceTashkeelByTatweel(buffer, destLength);
            }
        }
        break;
    case U_SHAPE_LETTERS_SHAPE_TASHKEEL_ISOLATED:
        destLength = shapeUnicode(buffer, sourceLength, options, TASHKEEL_ISOLATED, vars, pErrorCode);
        break;
    default: /* U_SHAPE_LETTERS_UNSHAPE */
        destLength = deShapeUnicode(buffer, sourceLength, options, vars, pErrorCode);
        break;
    }
    if (U_FAILURE(*pErrorCode) && *pErrorCode != U_NO_SPACE_AVAILABLE) return 0;
    if (logical) invertBuffer(buffer, destLength);

    if (destSize > 0) {
        uprv_memcpy(dest, buffer, (size_t)(destLength < destSize ? destLength : destSize) * sizeof(UChar));
    }
    if (destLength > destSize) *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
    return destLength;
}

}  // namespace

U_CAPI int32_t U_EXPORT2 u_shapeArabic(const UChar *source, int32_t sourceLength, UChar *dest, int32_t destSize,
                                       uint32_t options, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return 0;
    if (source == nullptr || sourceLength < -1 || (dest == nullptr && destSize != 0) || destSize < 0 ||
        !validOptions(options)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    if (sourceLength == -1) sourceLength = u_strlen(source);
    if (sourceLength == 0) return vok_bidi_output::terminate(dest, destSize, 0, pErrorCode);
    if (vok_bidi_output::overlaps(dest, destSize, source, sourceLength)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }

    int32_t destLength;
    if ((options & U_SHAPE_LETTERS_MASK) != U_SHAPE_LETTERS_NOOP) {
        destLength = shapeLetters(source, sourceLength, dest, destSize, options, pErrorCode);
        if (*pErrorCode == U_BUFFER_OVERFLOW_ERROR || *pErrorCode == U_MEMORY_ALLOCATION_ERROR) return destLength;
    } else {
        if (destSize < sourceLength) {
            *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
            return sourceLength;
        }
        uprv_memcpy(dest, source, (size_t)sourceLength * sizeof(UChar));
        destLength = sourceLength;
    }
    if ((options & U_SHAPE_DIGITS_MASK) != U_SHAPE_DIGITS_NOOP) shapeDigits(dest, destLength, options);
    if (*pErrorCode == U_NO_SPACE_AVAILABLE) return destLength;
    return vok_bidi_output::terminate(dest, destSize, destLength, pErrorCode);
}
