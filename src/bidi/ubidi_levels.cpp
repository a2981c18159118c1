// Implicit levels (rules W1..W7, N1, N2, I1, I2 and their variants for the
// reordering modes) as two table-driven state machines: one reduces the
// classes of a run to sequences, the other assigns the sequences levels and,
// for inverse reordering with marks, collects the marks to insert.
#include "bidi/ubidiimp.h"

#include "vok/utf16.h"

namespace {

/* Columns of the class state table. */
enum { PL, PR, PEN, PAN, PON, PS, PB, PES, PET, PCS, PBN, PNSM, PAL, PRES };

/* Directional class -> column of impTabProps. */
const uint8_t groupProp[dirPropCount] = {
    /* L R EN ES ET AN CS B S WS ON LRE LRO AL RLE RLO PDF NSM BN */
    PL, PR, PEN, PES, PET, PAN, PCS, PB, PS, PON, PON, PBN, PBN, PAL, PBN, PBN, PBN, PNSM, PBN};

/* Reduced classes of the sequences handed to the level state table. */
enum { DirProp_L = 0, DirProp_R = 1, DirProp_EN = 2, DirProp_AN = 3, DirProp_ON = 4, DirProp_S = 5,
       DirProp_B = 6 };

/* Cells: (action << 5) | next state; the last column is the sequence's
   reduced class. */
const uint8_t impTabProps[][PRES + 1] = {
    /*        L    R   EN   AN   ON    S    B   ES   ET   CS   BN  NSM   AL  Res */
    /*  0 */ {1, 2, 4, 5, 7, 15, 17, 7, 9, 7, 0, 7, 3, 4},
    /*  1 */ {1, 34, 36, 37, 39, 47, 49, 39, 41, 39, 1, 1, 35, 0},
    /*  2 */ {33, 2, 36, 37, 39, 47, 49, 39, 41, 39, 2, 2, 35, 1},
    /*  3 */ {33, 34, 38, 38, 40, 48, 49, 40, 40, 40, 3, 3, 3, 1},
    /*  4 */ {33, 34, 4, 37, 39, 47, 49, 74, 11, 74, 4, 4, 35, 2},
    /*  5 */ {33, 34, 36, 5, 39, 47, 49, 39, 41, 76, 5, 5, 35, 3},
    /*  6 */ {33, 34, 6, 6, 40, 48, 49, 40, 40, 77, 6, 6, 35, 3},
    /*  7 */ {33, 34, 36, 37, 7, 47, 49, 7, 78, 7, 7, 7, 35, 4},
    /*  8 */ {33, 34, 38, 38, 8, 48, 49, 8, 8, 8, 8, 8, 35, 4},
    /*  9 */ {33, 34, 4, 37, 7, 47, 49, 7, 9, 7, 9, 9, 35, 4},
    /* 10 */ {97, 98, 4, 101, 135, 111, 113, 135, 142, 135, 10, 135, 99, 2},
    /* 11 */ {33, 34, 4, 37, 39, 47, 49, 39, 11, 39, 11, 11, 35, 2},
    /* 12 */ {97, 98, 100, 5, 135, 111, 113, 135, 142, 135, 12, 135, 99, 3},
    /* 13 */ {97, 98, 6, 6, 136, 112, 113, 136, 136, 136, 13, 136, 99, 3},
    /* 14 */ {33, 34, 132, 37, 7, 47, 49, 7, 14, 7, 14, 14, 35, 4},
    /* 15 */ {33, 34, 36, 37, 39, 15, 49, 39, 41, 39, 15, 39, 35, 5},
    /* 16 */ {33, 34, 38, 38, 40, 16, 49, 40, 40, 40, 16, 40, 35, 5},
    /* 17 */ {33, 34, 36, 37, 39, 47, 17, 39, 41, 39, 17, 39, 35, 6},
};

/* Level state tables: cells (action << 4) | next state; the last column is
   the level added to the run level for a sequence ending in that state. */
typedef uint8_t ImpTab[][8];
enum { RES_LEVEL = 7 };

const ImpTab impTabL_DEFAULT = {
    /*     L   R  EN  AN  ON   S   B Res */
    {0, 1, 0, 2, 0, 0, 0, 0},
    {0, 1, 3, 3, 20, 20, 0, 1},
    {0, 1, 0, 2, 21, 21, 0, 2},
    {0, 1, 3, 3, 20, 20, 0, 2},
    {32, 1, 3, 3, 4, 4, 32, 1},
    {32, 1, 32, 2, 5, 5, 32, 1},
};
const ImpTab impTabR_DEFAULT = {
    {1, 0, 2, 2, 0, 0, 0, 0},
    {1, 0, 1, 3, 20, 20, 0, 1},
    {1, 0, 2, 2, 0, 0, 0, 1},
    {1, 0, 1, 3, 5, 5, 0, 1},
    {33, 0, 33, 3, 4, 4, 0, 0},
    {1, 0, 1, 3, 5, 5, 0, 0},
};
const ImpTab impTabL_NUMBERS_SPECIAL = {
    {0, 2, 1, 1, 0, 0, 0, 0},
    {0, 2, 1, 1, 0, 0, 0, 2},
    {0, 2, 4, 4, 19, 0, 0, 1},
    {32, 2, 4, 4, 3, 3, 32, 1},
    {0, 2, 4, 4, 19, 19, 0, 2},
};
const ImpTab impTabL_GROUP_NUMBERS_WITH_R = {
    {0, 3, 17, 17, 0, 0, 0, 0},
    {32, 3, 1, 1, 2, 32, 32, 2},
    {32, 3, 1, 1, 2, 32, 32, 1},
    {0, 3, 5, 5, 20, 0, 0, 1},
    {32, 3, 5, 5, 4, 32, 32, 1},
    {0, 3, 5, 5, 20, 0, 0, 2},
};
const ImpTab impTabR_GROUP_NUMBERS_WITH_R = {
    {2, 0, 1, 1, 0, 0, 0, 0},
    {2, 0, 1, 1, 0, 0, 0, 1},
    {2, 0, 20, 20, 19, 0, 0, 1},
    {34, 0, 4, 4, 3, 0, 0, 0},
    {34, 0, 4, 4, 3, 0, 0, 1},
};
const ImpTab impTabL_INVERSE_NUMBERS_AS_L = {
    {0, 1, 0, 0, 0, 0, 0, 0},
    {0, 1, 0, 0, 20, 20, 0, 1},
    {0, 1, 0, 0, 21, 21, 0, 2},
    {0, 1, 0, 0, 20, 20, 0, 2},
    {32, 1, 32, 32, 4, 4, 32, 1},
    {32, 1, 32, 32, 5, 5, 32, 1},
};
const ImpTab impTabR_INVERSE_NUMBERS_AS_L = {
    {1, 0, 1, 1, 0, 0, 0, 0},
    {1, 0, 1, 1, 20, 20, 0, 1},
    {1, 0, 1, 1, 0, 0, 0, 1},
    {1, 0, 1, 1, 5, 5, 0, 1},
    {33, 0, 33, 33, 4, 4, 0, 0},
    {1, 0, 1, 1, 5, 5, 0, 0},
};
const ImpTab impTabR_INVERSE_LIKE_DIRECT = {
    {1, 0, 2, 2, 0, 0, 0, 0},
    {1, 0, 1, 2, 19, 19, 0, 1},
    {1, 0, 2, 2, 0, 0, 0, 1},
    {33, 48, 6, 4, 3, 3, 48, 0},
    {33, 48, 6, 4, 5, 5, 48, 3},
    {33, 48, 6, 4, 5, 5, 48, 2},
    {33, 48, 6, 4, 3, 3, 48, 1},
};
const ImpTab impTabL_INVERSE_LIKE_DIRECT_WITH_MARKS = {
    {0, 99, 0, 1, 0, 0, 0, 0},
    {0, 99, 0, 1, 18, 48, 0, 4},
    {32, 99, 32, 1, 2, 48, 32, 3},
    {0, 99, 85, 86, 20, 48, 0, 3},
    {48, 67, 85, 86, 4, 48, 48, 3},
    {48, 67, 5, 86, 20, 48, 48, 4},
    {48, 67, 85, 6, 20, 48, 48, 4},
};
const ImpTab impTabR_INVERSE_LIKE_DIRECT_WITH_MARKS = {
    {19, 0, 1, 1, 0, 0, 0, 0},
    {35, 0, 1, 1, 2, 64, 0, 1},
    {35, 0, 1, 1, 2, 64, 0, 0},
    {3, 0, 3, 54, 20, 64, 0, 1},
    {83, 64, 5, 54, 4, 64, 64, 0},
    {83, 64, 5, 54, 4, 64, 64, 1},
    {83, 64, 6, 6, 4, 64, 64, 3},
};
const ImpTab impTabL_INVERSE_FOR_NUMBERS_SPECIAL_WITH_MARKS = {
    {0, 98, 1, 1, 0, 0, 0, 0},
    {0, 98, 1, 1, 0, 48, 0, 4},
    {0, 98, 84, 84, 19, 48, 0, 3},
    {48, 66, 84, 84, 3, 48, 48, 3},
    {48, 66, 4, 4, 19, 48, 48, 4},
};

/* Action tables: the action of a level-table cell's action index. */
const uint8_t impAct0[] = {0, 1, 2, 3, 4, 5, 6};
const uint8_t impAct1[] = {0, 1, 11, 12};
const uint8_t impAct2[] = {0, 1, 7, 8, 9, 10};

}  // namespace

/* The L and R level tables of one reordering mode with their actions. */
struct ImpTabPair {
    const uint8_t (*pImpTab[2])[8];
    const uint8_t *pImpAct[2];
};

namespace {

const ImpTabPair impTab_DEFAULT = {{impTabL_DEFAULT, impTabR_DEFAULT}, {impAct0, impAct0}};
const ImpTabPair impTab_NUMBERS_SPECIAL = {{impTabL_NUMBERS_SPECIAL, impTabR_DEFAULT}, {impAct0, impAct0}};
const ImpTabPair impTab_GROUP_NUMBERS_WITH_R = {
    {impTabL_GROUP_NUMBERS_WITH_R, impTabR_GROUP_NUMBERS_WITH_R}, {impAct0, impAct0}};
const ImpTabPair impTab_INVERSE_NUMBERS_AS_L = {
    {impTabL_INVERSE_NUMBERS_AS_L, impTabR_INVERSE_NUMBERS_AS_L}, {impAct0, impAct0}};
const ImpTabPair impTab_INVERSE_LIKE_DIRECT = {{impTabL_DEFAULT, impTabR_INVERSE_LIKE_DIRECT},
                                               {impAct0, impAct1}};
const ImpTabPair impTab_INVERSE_LIKE_DIRECT_WITH_MARKS = {
    {impTabL_INVERSE_LIKE_DIRECT_WITH_MARKS, impTabR_INVERSE_LIKE_DIRECT_WITH_MARKS}, {impAct0, impAct2}};
const ImpTabPair impTab_INVERSE_FOR_NUMBERS_SPECIAL = {{impTabL_NUMBERS_SPECIAL, impTabR_INVERSE_LIKE_DIRECT},
                                                       {impAct0, impAct1}};
const ImpTabPair impTab_INVERSE_FOR_NUMBERS_SPECIAL_WITH_MARKS = {
    {impTabL_INVERSE_FOR_NUMBERS_SPECIAL_WITH_MARKS, impTabR_INVERSE_LIKE_DIRECT_WITH_MARKS},
    {impAct0, impAct2}};

struct LevState {
    const uint8_t (*pImpTab)[8];
    const uint8_t *pImpAct;
    int32_t startON;
    int32_t startL2EN;   /* first EN after R/AL, for inverse with marks; -2 after AN */
    int32_t lastStrongRTL;
    int32_t state;
    UBiDiLevel runLevel;
};

void confirmInsertPoints(UBiDi *pBiDi) { pBiDi->insertPoints.confirmed = pBiDi->insertPoints.size; }
void dropUnconfirmedInsertPoints(UBiDi *pBiDi) { pBiDi->insertPoints.size = pBiDi->insertPoints.confirmed; }

/* Feeds the sequence [start, limit) of reduced class prop to the level
   state machine and assigns the levels it resolves. */
void processPropertySeq(UBiDi *pBiDi, LevState *pLevState, uint8_t prop, int32_t start, int32_t limit) {
    const uint8_t (*pImpTab)[8] = pLevState->pImpTab;
    UBiDiLevel *levels = pBiDi->levels;
    const int32_t start0 = start;
    const int32_t oldStateSeq = pLevState->state;
    const uint8_t cell = pImpTab[oldStateSeq][prop];
    pLevState->state = cell & 0x0f;
    const uint8_t actionSeq = pLevState->pImpAct[cell >> 4];
    const UBiDiLevel addLevel = pImpTab[pLevState->state][RES_LEVEL];
    InsertPoints *points = &pBiDi->insertPoints;

    switch (actionSeq) {
    case 0:
        break;
    case 1: /* remember the start of an ON sequence */
        pLevState->startON = start0;
        break;
    case 2: /* the ON sequence takes this sequence's level */
        start = pLevState->startON;
        break;
    case 3: /* L or S after possible relevant EN/AN */
        if (pLevState->startL2EN >= 0) ubidi_addInsertPoint(pBiDi, pLevState->startL2EN, LRM_BEFORE);
        pLevState->startL2EN = -1;
        if (points->capacity == 0 || points->size <= points->confirmed) {
            pLevState->lastStrongRTL = -1;
            if ((pImpTab[oldStateSeq][RES_LEVEL] & 1) && pLevState->startON > 0) {
                start = pLevState->startON;
            }
            if (prop == DirProp_S) {
                ubidi_addInsertPoint(pBiDi, start0, LRM_BEFORE);
                confirmInsertPoints(pBiDi);
            }
            break;
        }
        /* The numbers after the last R were raised for an RTL context that
           the L now cancels. */
        for (int32_t k = pLevState->lastStrongRTL + 1; k < start0; ++k) {
            levels[k] = (UBiDiLevel)((levels[k] - 2) & ~1);
        }
        confirmInsertPoints(pBiDi);
        pLevState->lastStrongRTL = -1;
        if (prop == DirProp_S) {
            ubidi_addInsertPoint(pBiDi, start0, LRM_BEFORE);
            confirmInsertPoints(pBiDi);
        }
        break;
    case 4: /* R/AL after possible relevant EN/AN */
        if (points->capacity > 0) dropUnconfirmedInsertPoints(pBiDi);
        pLevState->startON = -1;
        pLevState->startL2EN = -1;
        pLevState->lastStrongRTL = limit - 1;
        break;
    case 5: /* EN/AN after R/AL and possible continuation */
        if (prop == DirProp_AN && NO_CONTEXT_RTL(pBiDi->dirProps[start0]) == AN &&
            pBiDi->reorderingMode != UBIDI_REORDER_INVERSE_FOR_NUMBERS_SPECIAL) {
            /* a real AN */
            if (pLevState->startL2EN == -1) {
                pLevState->lastStrongRTL = limit - 1;
                break;
            }
            if (pLevState->startL2EN >= 0) {
                ubidi_addInsertPoint(pBiDi, pLevState->startL2EN, LRM_BEFORE);
                pLevState->startL2EN = -2;
            }
            ubidi_addInsertPoint(pBiDi, start0, LRM_BEFORE);
            break;
        }
        if (pLevState->startL2EN == -1) pLevState->startL2EN = start0;
        break;
    case 6: /* note the latest R/AL */
        pLevState->lastStrongRTL = limit - 1;
        pLevState->startON = -1;
        break;
    case 7: { /* L after R + ON/EN/AN: keep an adjacent number on the left */
        int32_t k = start0 - 1;
        while (k >= 0 && !(levels[k] & 1)) --k;
        if (k >= 0) {
            ubidi_addInsertPoint(pBiDi, k, RLM_BEFORE);
            confirmInsertPoints(pBiDi);
        }
        pLevState->startON = start0;
        break;
    }
    case 8: /* AN after L: bracket it with LRMs until an L confirms them */
        ubidi_addInsertPoint(pBiDi, start0, LRM_BEFORE);
        ubidi_addInsertPoint(pBiDi, start0, LRM_AFTER);
        break;
    case 9: /* R after L + ON/EN/AN: the LRMs were a false alarm */
        dropUnconfirmedInsertPoints(pBiDi);
        if (prop == DirProp_S) {
            ubidi_addInsertPoint(pBiDi, start0, RLM_BEFORE);
            confirmInsertPoints(pBiDi);
        }
        break;
    case 10: { /* L after L + ON/AN */
        UBiDiLevel level = (UBiDiLevel)(pLevState->runLevel + addLevel);
        for (int32_t k = pLevState->startON < 0 ? 0 : pLevState->startON; k < start0; ++k) {
            if (levels[k] < level) levels[k] = level;
        }
        confirmInsertPoints(pBiDi);
        pLevState->startON = start0;
        break;
    }
    case 11: { /* L after L + ON + EN/AN/ON */
        const UBiDiLevel level = pLevState->runLevel;
        const int32_t startON = pLevState->startON < 0 ? 0 : pLevState->startON;
        for (int32_t k = start0 - 1; k >= startON; --k) {
            if (levels[k] == level + 3) {
                while (k >= startON && levels[k] == level + 3) levels[k--] -= 2;
                while (k >= startON && levels[k] == level) --k;
                if (k < startON) break;
            }
            if (levels[k] == level + 2) {
                levels[k] = level;
                continue;
            }
            levels[k] = (UBiDiLevel)(level + 1);
        }
        break;
    }
    case 12: { /* R after L + ON + EN/AN/ON */
        const UBiDiLevel level = (UBiDiLevel)(pLevState->runLevel + 1);
        const int32_t startON = pLevState->startON < 0 ? 0 : pLevState->startON;
        for (int32_t k = start0 - 1; k >= startON; --k) {
            if (levels[k] > level) levels[k] -= 2;
        }
        break;
    }
    default:
        break;
    }
    if (addLevel || start < start0) {
        const UBiDiLevel level = (UBiDiLevel)(pLevState->runLevel + addLevel);
        for (int32_t k = start; k < limit; ++k) levels[k] = level;
    }
}

/* The epilogue's first class among L, R/AL, EN and AN, else ON. */
DirProp firstStrongOfEpilogue(const UBiDi *pBiDi) {
    for (int32_t i = 0; i < pBiDi->epiLength;) {
        UChar32 c;
        U16_NEXT(pBiDi->epilogue, i, pBiDi->epiLength, c);
        DirProp dirProp = ubidi_classOf(pBiDi, c);
        if (dirProp == L) return DirProp_L;
        if (dirProp == R || dirProp == AL) return DirProp_R;
        if (dirProp == EN) return DirProp_EN;
        if (dirProp == AN) return DirProp_AN;
    }
    return DirProp_ON;
}

}  // namespace

U_CFUNC void ubidi_selectImpTabPair(UBiDi *pBiDi) {
    const bool marks = (pBiDi->reorderingOptions & UBIDI_OPTION_INSERT_MARKS) != 0;
    switch (pBiDi->reorderingMode) {
    case UBIDI_REORDER_NUMBERS_SPECIAL:
        pBiDi->pImpTabPair = &impTab_NUMBERS_SPECIAL;
        break;
    case UBIDI_REORDER_GROUP_NUMBERS_WITH_R:
        pBiDi->pImpTabPair = &impTab_GROUP_NUMBERS_WITH_R;
        break;
    case UBIDI_REORDER_INVERSE_NUMBERS_AS_L:
        pBiDi->pImpTabPair = &impTab_INVERSE_NUMBERS_AS_L;
        break;
    case UBIDI_REORDER_INVERSE_LIKE_DIRECT:
        pBiDi->pImpTabPair = marks ? &impTab_INVERSE_LIKE_DIRECT_WITH_MARKS : &impTab_INVERSE_LIKE_DIRECT;
        break;
    case UBIDI_REORDER_INVERSE_FOR_NUMBERS_SPECIAL:
        pBiDi->pImpTabPair =
            marks ? &impTab_INVERSE_FOR_NUMBERS_SPECIAL_WITH_MARKS : &impTab_INVERSE_FOR_NUMBERS_SPECIAL;
        break;
    default:
        pBiDi->pImpTabPair = &impTab_DEFAULT;
        break;
    }
}

U_CFUNC void ubidi_resolveImplicitLevels(UBiDi *pBiDi, int32_t start, int32_t limit, DirProp sor,
                                         DirProp eor) {
    const DirProp *dirProps = pBiDi->dirProps;
    const bool inverseRTL =
        start < pBiDi->lastArabicPos && (GET_PARALEVEL(pBiDi, start) & 1) &&
        (pBiDi->reorderingMode == UBIDI_REORDER_INVERSE_LIKE_DIRECT ||
         pBiDi->reorderingMode == UBIDI_REORDER_INVERSE_FOR_NUMBERS_SPECIAL);

    if (start == 0 && pBiDi->proLength > 0) {
        DirProp lastStrong = ubidi_lastStrongOfPrologue(pBiDi);
        if (lastStrong != ON) sor = lastStrong == L ? DirProp_L : DirProp_R;
    }
    if (limit == pBiDi->length && pBiDi->epiLength > 0) {
        DirProp firstStrong = firstStrongOfEpilogue(pBiDi);
        if (firstStrong != DirProp_ON) eor = firstStrong;
    }

    LevState levState;
    levState.startON = -1;
    levState.startL2EN = -1;
    levState.lastStrongRTL = -1;
    levState.state = 0;
    levState.runLevel = pBiDi->levels[start];
    levState.pImpTab = pBiDi->pImpTabPair->pImpTab[levState.runLevel & 1];
    levState.pImpAct = pBiDi->pImpTabPair->pImpAct[levState.runLevel & 1];
    processPropertySeq(pBiDi, &levState, sor, start, start);

    /* A leading NSM takes the class of sor (W1). */
    uint8_t stateImp = NO_CONTEXT_RTL(dirProps[start]) == NSM ? (uint8_t)(1 + sor) : 0;
    int32_t start1 = start, start2 = start;
    DirProp nextStrongProp = R;
    int32_t nextStrongPos = -1;

    for (int32_t i = start; i <= limit; ++i) {
        uint8_t gprop;
        if (i >= limit) {
            gprop = eor;
        } else {
            DirProp prop = NO_CONTEXT_RTL(dirProps[i]);
            if (inverseRTL) {
                if (prop == AL) {
                    prop = R; /* so that an EN after it is not made an AN */
                } else if (prop == EN) {
                    if (nextStrongPos <= i) {
                        nextStrongProp = R;
                        nextStrongPos = limit;
                        for (int32_t j = i + 1; j < limit; ++j) {
                            DirProp prop1 = NO_CONTEXT_RTL(dirProps[j]);
                            if (prop1 == L || prop1 == R || prop1 == AL) {
                                nextStrongProp = prop1;
                                nextStrongPos = j;
                                break;
                            }
                        }
                    }
                    if (nextStrongProp == AL) prop = AN;
                }
            }
            gprop = groupProp[prop];
        }
        const uint8_t oldStateImp = stateImp;
        const uint8_t cell = impTabProps[oldStateImp][gprop];
        stateImp = cell & 0x1f;
        uint8_t actionImp = cell >> 5;
        if (i == limit && actionImp == 0) actionImp = 1; /* flush the last sequence */
        if (actionImp == 0) continue;
        const uint8_t resProp = impTabProps[oldStateImp][PRES];
        switch (actionImp) {
        case 1: /* process the current sequence, start a new one */
            processPropertySeq(pBiDi, &levState, resProp, start1, i);
            start1 = i;
            break;
        case 2: /* start a second sequence */
            start2 = i;
            break;
        case 3: /* process both sequences, the second as ON, start anew */
            processPropertySeq(pBiDi, &levState, resProp, start1, start2);
            processPropertySeq(pBiDi, &levState, DirProp_ON, start2, i);
            start1 = i;
            break;
        case 4: /* process the first sequence, the second becomes the first */
            processPropertySeq(pBiDi, &levState, resProp, start1, start2);
            start1 = start2;
            start2 = i;
            break;
        default:
            break;
        }
    }
    /* flush a pending sequence, e.g. ON */
    processPropertySeq(pBiDi, &levState, eor, limit, limit);
}
