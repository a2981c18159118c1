// Internal layout of the bidi object and the helpers shared by the bidi
// sources: class flags, level macros, runs, insert points and array growth.
#ifndef VOK_BIDI_UBIDIIMP_H
#define VOK_BIDI_UBIDIIMP_H

#include "vok/ubidi.h"

#include "bidi/bidi_props.h"
#include "foundation/cenum.h"

/* One byte per code unit: the class in bits 0..6, the paragraph's context
   direction (set: right-to-left) in bit 7. */
typedef uint8_t DirProp;
typedef uint32_t Flags;

enum {
    L = U_LEFT_TO_RIGHT,
    R = U_RIGHT_TO_LEFT,
    EN = U_EUROPEAN_NUMBER,
    ES = U_EUROPEAN_NUMBER_SEPARATOR,
    ET = U_EUROPEAN_NUMBER_TERMINATOR,
    AN = U_ARABIC_NUMBER,
    CS = U_COMMON_NUMBER_SEPARATOR,
    B = U_BLOCK_SEPARATOR,
    S = U_SEGMENT_SEPARATOR,
    WS = U_WHITE_SPACE_NEUTRAL,
    ON = U_OTHER_NEUTRAL,
    LRE = U_LEFT_TO_RIGHT_EMBEDDING,
    LRO = U_LEFT_TO_RIGHT_OVERRIDE,
    AL = U_RIGHT_TO_LEFT_ARABIC,
    RLE = U_RIGHT_TO_LEFT_EMBEDDING,
    RLO = U_RIGHT_TO_LEFT_OVERRIDE,
    PDF = U_POP_DIRECTIONAL_FORMAT,
    NSM = U_DIR_NON_SPACING_MARK,
    BN = U_BOUNDARY_NEUTRAL,
    dirPropCount
};

#define CONTEXT_RTL 0x80
#define NO_CONTEXT_RTL(dir) ((dir) & ~CONTEXT_RTL)
#define DIRPROP_FLAG(dir) (1UL << (dir))
#define DIRPROP_FLAG_NC(dir) (1UL << NO_CONTEXT_RTL(dir))
#define DIRPROP_FLAG_MULTI_RUNS (1UL << 31)

#define MASK_LTR (DIRPROP_FLAG(L) | DIRPROP_FLAG(EN) | DIRPROP_FLAG(AN) | DIRPROP_FLAG(LRE) | DIRPROP_FLAG(LRO))
#define MASK_RTL (DIRPROP_FLAG(R) | DIRPROP_FLAG(AL) | DIRPROP_FLAG(RLE) | DIRPROP_FLAG(RLO))
#define MASK_LRX (DIRPROP_FLAG(LRE) | DIRPROP_FLAG(LRO))
#define MASK_RLX (DIRPROP_FLAG(RLE) | DIRPROP_FLAG(RLO))
#define MASK_OVERRIDE (DIRPROP_FLAG(LRO) | DIRPROP_FLAG(RLO))
#define MASK_EXPLICIT (MASK_LRX | MASK_RLX | DIRPROP_FLAG(PDF))
#define MASK_BN_EXPLICIT (DIRPROP_FLAG(BN) | MASK_EXPLICIT)
#define MASK_B_S (DIRPROP_FLAG(B) | DIRPROP_FLAG(S))
#define MASK_WS (MASK_B_S | DIRPROP_FLAG(WS) | MASK_BN_EXPLICIT)
#define MASK_N (DIRPROP_FLAG(ON) | MASK_WS)
#define MASK_ET_NSM_BN (DIRPROP_FLAG(ET) | DIRPROP_FLAG(NSM) | MASK_BN_EXPLICIT)
#define MASK_POSSIBLE_N (DIRPROP_FLAG(CS) | DIRPROP_FLAG(ES) | DIRPROP_FLAG(ET) | MASK_N)
#define MASK_EMBEDDING (DIRPROP_FLAG(NSM) | MASK_POSSIBLE_N)

/* Flag of L or R, of LRE or RLE, of LRO or RLO, by the parity of a level. */
#define DIRPROP_FLAG_LR(level) (flagLR[(level) & 1])
#define DIRPROP_FLAG_E(level) (flagE[(level) & 1])
#define DIRPROP_FLAG_O(level) (flagO[(level) & 1])
extern const Flags flagLR[2];
extern const Flags flagE[2];
extern const Flags flagO[2];

#define IS_DEFAULT_LEVEL(level) ((level) >= UBIDI_DEFAULT_LTR)
/* U+200C..U+200F and U+202A..U+202E. */
static inline bool IS_BIDI_CONTROL_CHAR(UChar32 c) {
    return ((uint32_t)c & 0xfffffffc) == 0x200c || ((uint32_t)c - 0x202a) <= 4;
}

#define ZWJ_CHAR 0x200d
#define LRM_CHAR 0x200e
#define RLM_CHAR 0x200f
#define CR 0x000d
#define LF 0x000a

/* A run: its logical start (bit 31 set for right-to-left), its cumulative
   visual limit, and either the marks to insert around it (LRM_BEFORE...)
   or, with control removal, minus the count of removed controls. */
typedef struct Run {
    int32_t logicalStart;
    int32_t visualLimit;
    int32_t insertRemove;
} Run;

enum {
    LRM_BEFORE = 1,
    LRM_AFTER = 2,
    RLM_BEFORE = 4,
    RLM_AFTER = 8
};

/* Bit 31 of a run's logical start marks it right-to-left; computed on
   unsigned values so that setting and testing it is defined. */
#define MAKE_INDEX_ODD_PAIR(index, level) ((int32_t)((uint32_t)(index) | ((uint32_t)((level) & 1) << 31)))
#define ADD_ODD_BIT_FROM_LEVEL(x, level) ((x) = MAKE_INDEX_ODD_PAIR(x, level))
#define GET_INDEX(x) ((int32_t)((uint32_t)(x) & 0x7fffffffU))
#define GET_ODD_BIT(x) ((uint32_t)(x) >> 31)
#define IS_EVEN_RUN(x) ((x) >= 0)

typedef struct Point {
    int32_t pos;
    int32_t flag;
} Point;

/* Marks to insert, collected while resolving implicit levels. */
typedef struct InsertPoints {
    int32_t capacity;
    int32_t size;
    int32_t confirmed;
    UErrorCode errorCode;
    Point *points;
} InsertPoints;

struct ImpTabPair;

struct UBidiObject {
    /* Itself for a valid paragraph object, the parent for a line. */
    const UBidiObject *pParaBiDi;

    const UChar *text;
    int32_t originalLength;
    int32_t length;
    int32_t resultLength;

    int32_t dirPropsSize, levelsSize, parasSize, runsSize;
    DirProp *dirPropsMemory;
    UBiDiLevel *levelsMemory;
    int32_t *parasMemory;
    Run *runsMemory;

    UBool mayAllocateText;
    UBool mayAllocateRuns;

    const DirProp *dirProps;
    UBiDiLevel *levels;

    UBool isInverse;
    UBiDiReorderingMode reorderingMode;
    uint32_t reorderingOptions;
    UBool orderParagraphsLTR;

    UBiDiLevel paraLevel;
    UBiDiLevel defaultParaLevel;

    const UChar *prologue;
    int32_t proLength;
    const UChar *epilogue;
    int32_t epiLength;

    const struct ImpTabPair *pImpTabPair;

    UBiDiDirection direction;
    Flags flags;
    int32_t lastArabicPos;
    int32_t trailingWSStart;

    int32_t paraCount;
    int32_t *paras;
    int32_t simpleParas[1];

    int32_t runCount;
    Run *runs;
    Run simpleRuns[1];

    InsertPoints insertPoints;
    int32_t controlCount;

    UBiDiClassCallback *fnClassCallback;
    const void *coClassCallback;
};

#define IS_VALID_PARA(x) ((x) && ((x)->pParaBiDi == (x)))
#define IS_VALID_PARA_OR_LINE(x) \
    ((x) && ((x)->pParaBiDi == (x) || (((x)->pParaBiDi) && (x)->pParaBiDi->pParaBiDi == (x)->pParaBiDi)))

/* The level of the paragraph that holds index: from the context bit when the
   level is taken from the text. */
#define GET_PARALEVEL(ubidi, index) \
    ((UBiDiLevel)((ubidi)->defaultParaLevel ? (ubidi)->dirProps[index] >> 7 : (ubidi)->paraLevel))

/* Grows *pMemory to sizeNeeded bytes when allowed; false when it cannot. */
U_CAPI UBool U_EXPORT2 ubidi_getMemory(void **pMemory, int32_t *pSize, UBool mayAllocate,
                                       int32_t sizeNeeded);

/* Computes the runs of a paragraph or line once; false on memory failure. */
U_CFUNC UBool ubidi_getRuns(UBiDi *pBiDi, UErrorCode *pErrorCode);

/* Resolves weak and neutral types and the implicit levels of [start, limit). */
U_CFUNC void ubidi_resolveImplicitLevels(UBiDi *pBiDi, int32_t start, int32_t limit,
                                                  DirProp sor, DirProp eor);
/* Chooses the pair of level state tables for the object's mode and options. */
U_CFUNC void ubidi_selectImpTabPair(UBiDi *pBiDi);

/* Adds a mark to insert; a failed allocation is kept in insertPoints.errorCode. */
U_CFUNC UBool ubidi_addInsertPoint(UBiDi *pBiDi, int32_t pos, int32_t flag);

/* The last strong class of the prologue before any paragraph separator:
   L, R (for R and AL) or ON when there is none. */
U_CFUNC DirProp ubidi_lastStrongOfPrologue(const UBiDi *pBiDi);

/* Class of c through the object's callback, else the character properties;
   inline because it runs once per code point of every paragraph. */
static inline DirProp ubidi_classOf(const UBiDi *pBiDi, UChar32 c) {
    if (pBiDi->fnClassCallback != nullptr) {
        /* a C callback may return any int: anything outside the class range
           asks for the default as well */
        const int32_t dir = enumArgument(pBiDi->fnClassCallback(pBiDi->coClassCallback, c));
        if ((uint32_t)dir < (uint32_t)U_CHAR_DIRECTION_COUNT) return (DirProp)dir;
    }
    const UCharDirection dir = vok_bidi_props::directionOf(c);
    return (uint32_t)dir < (uint32_t)U_CHAR_DIRECTION_COUNT ? (DirProp)dir : (DirProp)ON;
}

#endif
