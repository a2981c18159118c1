// The bidi object and the paragraph-level steps of the algorithm: classes
// per code unit, paragraph boundaries and levels, explicit embeddings and
// overrides, the overall direction, and whitespace levels. Implicit levels
// are in ubidi_levels.cpp, lines and runs in ubidiln.cpp.
#include "bidi/ubidiimp.h"

#include "bidi/bidi_props.h"
#include "foundation/cmemory.h"
#include "vok/ustring.h"
#include "vok/utf16.h"

// Turns a text into bidi levels and keeps the result in a UBiDi object that the line and run code
// reads later. ubidi_setPara drives the work in a fixed order: classes and paragraph directions
// are collected first, then explicit levels are computed or the caller's are checked, then mixed
// text gets implicit levels, and whitespace is re-levelled last. The steps share the object's
// class array, level array and flags word, whose bits decide which later steps can be skipped. An
// object counts as holding a paragraph only once pParaBiDi is set at the end, so setters come
// before ubidi_setPara and getters after it.
const Flags flagLR[2] = {DIRPROP_FLAG(L), DIRPROP_FLAG(R)};
// Like flagLR, the pairs here are ordered left-to-right first and right-to-left second, so the low
// bit of a level can pick the entry: level 2 picks LRE, level 3 picks RLE.
const Flags flagE[2] = {DIRPROP_FLAG(LRE), DIRPROP_FLAG(RLE)};
const Flags flagO[2] = {DIRPROP_FLAG(LRO), DIRPROP_FLAG(RLO)};

namespace {

// The unit count is passed on as a byte count, which relies on a class taking one byte. It fails
// when the object was opened with a fixed text size and the text is longer than that.
bool growDirProps(UBiDi *pBiDi, int32_t length) {
    return ubidi_getMemory((void **)&pBiDi->dirPropsMemory, &pBiDi->dirPropsSize,
                           pBiDi->mayAllocateText, length);
}

// The same one-byte assumption holds for levels. The buffer only grows, and growing may move it,
// so pBiDi->levels has to be set from levelsMemory after this call.
bool growLevels(UBiDi *pBiDi, int32_t length) {
    return ubidi_getMemory((void **)&pBiDi->levelsMemory, &pBiDi->levelsSize,
                           pBiDi->mayAllocateText, length);
}

/* The paragraph-limit array may always grow: its size depends on the text,
   not on anything the caller can preallocate. */
bool growParas(UBiDi *pBiDi, int32_t count) {
    return ubidi_getMemory((void **)&pBiDi->parasMemory, &pBiDi->parasSize, TRUE,
                           count * (int32_t)sizeof(int32_t));
}

}  // namespace

// Walks the prologue backwards, so the strong character nearest to the text decides. AL is
// reported as R because callers only need a direction, and a separator ends the search since
// anything before it belongs to another paragraph. ON means that nothing was found, which is also
// the result for an empty prologue.
U_CFUNC DirProp ubidi_lastStrongOfPrologue(const UBiDi *pBiDi) {
    int32_t i = pBiDi->proLength;
    while (i > 0) {
        UChar32 c;
        U16_PREV(pBiDi->prologue, 0, i, c);
        DirProp dirProp = ubidi_classOf(pBiDi, c);
        if (dirProp == L) return L;
        if (dirProp == R || dirProp == AL) return R;
        if (dirProp == B) break;
    }
    return ON;
}

namespace {

// Changes only the context bit of the units in [start, limit) and leaves their class alone. It
// corrects units that were stored before their paragraph's direction was known.
void setContextRange(DirProp *dirProps, int32_t start, int32_t limit, bool rtl) {
    for (int32_t i = start; i < limit; ++i) {
        if (rtl) {
            dirProps[i] |= CONTEXT_RTL;
        } else {
            dirProps[i] &= ~CONTEXT_RTL;
        }
    }
}

/* Fills the class array, counts paragraphs, chooses each paragraph's
   context direction when the level comes from the text, and finds the
   processed length for streaming. */
void getDirProps(UBiDi *pBiDi) {
    const UChar *text = pBiDi->text;
    DirProp *dirProps = pBiDi->dirPropsMemory;
    const int32_t originalLength = pBiDi->originalLength;
    const bool isDefaultLevel = IS_DEFAULT_LEVEL(pBiDi->paraLevel);
    // In these two modes a paragraph's direction can also come from its last strong character, so
    // lastStrongDir is compared with paraDir at each separator and at the end of the text.
    const bool isDefaultLevelInverse =
        isDefaultLevel && (pBiDi->reorderingMode == UBIDI_REORDER_INVERSE_LIKE_DIRECT ||
                           pBiDi->reorderingMode == UBIDI_REORDER_INVERSE_FOR_NUMBERS_SPECIAL);
    const bool removeControls = (pBiDi->reorderingOptions & UBIDI_OPTION_REMOVE_CONTROLS) != 0;
    const bool streaming = (pBiDi->reorderingOptions & UBIDI_OPTION_STREAMING) != 0;

    Flags flags = 0;
    int32_t paraStart = 0;
    DirProp paraDirDefault = 0;
    DirProp paraDir = 0;         /* context bit of the current paragraph */
    DirProp lastStrongDir = 0;   /* context bit of its last strong character */
    int32_t lastStrongLTR = 0;   /* just after the last L that did not decide a level */
    bool lookingForStrong = false;

    pBiDi->lastArabicPos = -1;
    pBiDi->controlCount = 0;
    if (streaming) pBiDi->length = 0;

    if (isDefaultLevel) {
        // The low bit of the default level is the direction that a paragraph without strong
        // characters falls back to.
        paraDirDefault = (pBiDi->paraLevel & 1) ? CONTEXT_RTL : 0;
        // A strong character in the prologue settles the first paragraph before its text is read.
        // Later paragraphs are not affected, because each separator starts the search again.
        DirProp prologueStrong = pBiDi->proLength > 0 ? ubidi_lastStrongOfPrologue(pBiDi) : (DirProp)ON;
        if (prologueStrong == ON) {
            paraDir = paraDirDefault;
            lookingForStrong = true;
        } else {
            paraDir = prologueStrong == L ? 0 : CONTEXT_RTL;
        }
        lastStrongDir = paraDir;
    }

    for (int32_t i = 0; i < originalLength;) {
        UChar32 uchar;
        U16_NEXT(text, i, originalLength, uchar);
        DirProp dirProp = ubidi_classOf(pBiDi, uchar);
        flags |= DIRPROP_FLAG(dirProp);
        // U16_NEXT has already moved i past the character, so i - 1 is its last unit. For a
        // surrogate pair at 3 and 4, i is 5: unit 4 gets the class and unit 3 gets BN, which the
        // later steps treat as a unit without a direction of its own.
        dirProps[i - 1] = dirProp | paraDir;
        if (uchar > 0xffff) {
            flags |= DIRPROP_FLAG(BN);
            dirProps[i - 2] = BN | paraDir;
        }
        if (removeControls && IS_BIDI_CONTROL_CHAR(uchar)) ++pBiDi->controlCount;

        if (dirProp == L) {
            // The first strong character decides the paragraph. Units before it were stored with
            // the default direction, so if that was wrong they are rewritten from paraStart up to
            // and including this character.
            if (lookingForStrong) {
                lookingForStrong = false;
                if (paraDir != 0) {
                    paraDir = 0;
                    setContextRange(dirProps, paraStart, i, false);
                }
            } else {
                // Only an L that comes after the decision, or in a paragraph with a fixed level,
                // is remembered here. Streaming uses the position to extend the processed text
                // beyond the last separator.
                lastStrongLTR = i;
            }
            lastStrongDir = 0;
        } else if (dirProp == R || dirProp == AL) {
            if (lookingForStrong) {
                lookingForStrong = false;
                if (paraDir == 0) {
                    paraDir = CONTEXT_RTL;
                    setContextRange(dirProps, paraStart, i, true);
                }
            }
            lastStrongDir = CONTEXT_RTL;
            if (dirProp == AL) pBiDi->lastArabicPos = i - 1;
        } else if (dirProp == B) {
            // While streaming, the processed length moves to just after each separator, so that at
            // the end of the loop it covers whole paragraphs.
            if (streaming) pBiDi->length = i;
            // The last strong character was right-to-left although the first one made the
            // paragraph left-to-right, so the whole paragraph is turned to right-to-left,
            // including its separator.
            if (isDefaultLevelInverse && lastStrongDir == CONTEXT_RTL && paraDir != lastStrongDir) {
                setContextRange(dirProps, paraStart, i, true);
            }
            // A separator that ends the text opens no further paragraph: "a", LF is one paragraph,
            // and "a", LF, "b" is two. This count has to agree with recordParagraphLimit, which
            // fills one limit for each paragraph but the last.
            if (i < originalLength) {
                if (uchar == CR && text[i] == LF) continue; /* CR LF is one separator */
                ++pBiDi->paraCount;
                if (isDefaultLevel) {
                    // With a default level each paragraph finds its own direction, so the search
                    // state goes back to the default. With a fixed level there is nothing to
                    // reset.
                    lookingForStrong = true;
                    paraStart = i;
                    paraDir = paraDirDefault;
                    lastStrongDir = paraDirDefault;
                }
            }
        }
    }
    // Applies the same correction to a last paragraph that has no separator after it.
    if (isDefaultLevelInverse && lastStrongDir == CONTEXT_RTL && paraDir != lastStrongDir) {
        setContextRange(dirProps, paraStart, originalLength, true);
    }

    if (streaming) {
        /* Text after the last separator waits for the next chunk, except up
           to a final L in a left-to-right paragraph, whose levels cannot
           change any more. */
        if (lastStrongLTR > pBiDi->length &&
            (isDefaultLevel ? (paraDir == 0) : (pBiDi->paraLevel & 1) == 0)) {
            pBiDi->length = lastStrongLTR;
        }
        /* Only a paragraph that the processed text leaves unfinished is not
           counted; one that is partly processed stays. */
        if (pBiDi->length < originalLength &&
            (pBiDi->length == 0 || NO_CONTEXT_RTL(dirProps[pBiDi->length - 1]) == B)) {
            // Take "a", LF, "5" while streaming at level 0: the count reached 2, but the processed
            // length is 2 and ends in a separator, so the paragraph of "5" is taken off again and
            // 1 remains. If no unit at all is processed, the count drops from 1 to 0.
            --pBiDi->paraCount;
        }
    } else {
        pBiDi->length = originalLength;
    }

    // From here on paraLevel is the first paragraph's real level and no longer a default marker.
    // With a processed length of 0 there is no unit to read it from, and ubidi_setPara reduces the
    // marker to its low bit instead.
    if (isDefaultLevel && pBiDi->length > 0) {
        pBiDi->paraLevel = GET_PARALEVEL(pBiDi, 0);
        if (pBiDi->paraCount > 1) {
            /* every paragraph's direction counts, like the first one's below */
            for (int32_t i = 0; i < pBiDi->length; ++i) flags |= DIRPROP_FLAG_LR(dirProps[i] >> 7);
        }
    }
    // Separators will get level 0 in this mode. Adding L keeps a right-to-left text from being
    // classed as one direction, which would skip adjustWSLevels, where that level is written.
    if (pBiDi->orderParagraphsLTR && (flags & DIRPROP_FLAG(B))) flags |= DIRPROP_FLAG(L);
    /* A neutral-only paragraph at an odd level is right-to-left, and an
       explicit level's direction takes part like a strong character. */
    flags |= DIRPROP_FLAG_LR(pBiDi->paraLevel);
    pBiDi->flags = flags;
}

/* One direction only when no unit can get a level other than the
   paragraph's: at an even level R, AL and AN are raised, at an odd level
   L, EN and AN. */
UBiDiDirection directionFromFlags(Flags flags) {
    // The flags include the paragraph level's own direction. Digits alone at level 0 give L and
    // EN, so the result is left-to-right; the same digits at level 1 give R and EN, so it is
    // mixed, because the digits have to be raised to level 2.
    if (!(flags & (MASK_RTL | DIRPROP_FLAG(AN)))) return UBIDI_LTR;
    if (!(flags & MASK_LTR)) return UBIDI_RTL;
    return UBIDI_MIXED;
}

/* Records the start of the paragraph after the separator at i. */
void recordParagraphLimit(UBiDi *pBiDi, int32_t i, int32_t *paraIndex) {
    // A CR directly before LF is skipped so that the limit falls after the pair. For "a", CR, LF,
    // "b" this stores 3 in paras[0], and ubidi_setPara has put the final limit 4 into paras[1].
    // The bound on paraIndex protects that last entry.
    if (i + 1 < pBiDi->length && !(pBiDi->text[i] == CR && pBiDi->text[i + 1] == LF) &&
        *paraIndex < pBiDi->paraCount - 1) {
        pBiDi->paras[(*paraIndex)++] = i + 1;
    }
}

/* Rules X1..X9: levels from embeddings and overrides. */
UBiDiDirection resolveExplicitLevels(UBiDi *pBiDi) {
    const DirProp *dirProps = pBiDi->dirProps;
    UBiDiLevel *levels = pBiDi->levels;
    const int32_t length = pBiDi->length;
    Flags flags = pBiDi->flags;
    UBiDiLevel level = GET_PARALEVEL(pBiDi, 0);

    UBiDiDirection direction = directionFromFlags(flags);
    // This return leaves the level array unfilled and keeps the flags of getDirProps. The caller
    // then relies on direction and paraLevel alone.
    if (direction != UBIDI_MIXED && pBiDi->paraCount == 1 && !(flags & MASK_EXPLICIT)) {
        /* One direction: the levels are implied by the paragraph level. */
        return direction;
    }
    // In the inverse modes after UBIDI_REORDER_INVERSE_NUMBERS_AS_L, explicit codes have no effect
    // on levels, so the units all start at the paragraph level, just as in a text without such
    // codes.
    if (pBiDi->paraCount == 1 &&
        (!(flags & MASK_EXPLICIT) || pBiDi->reorderingMode > UBIDI_REORDER_INVERSE_NUMBERS_AS_L)) {
        for (int32_t i = 0; i < length; ++i) levels[i] = level;
        return direction;
    }

    UBiDiLevel embeddingLevel = level;
    // Each push raises the level by at least one and no push goes beyond the maximum, so the stack
    // cannot hold more entries than the maximum level.
    UBiDiLevel stack[UBIDI_MAX_EXPLICIT_LEVEL];
    int32_t stackTop = 0;
    // Codes that would exceed the maximum are counted instead of pushed, so that their PDFs can be
    // matched up. The two counters are separate because a refused LRE just below the maximum may
    // still be followed by an RLE that fits.
    uint32_t countOver60 = 0, countOver61 = 0;
    int32_t paraIndex = 0;
    /* Classes under an override do not count; each paragraph's own
       direction does, as for a strong character. */
    flags = DIRPROP_FLAG_LR(level);
    for (int32_t i = 0; i < length; ++i) {
        DirProp dirProp = NO_CONTEXT_RTL(dirProps[i]);
        switch (dirProp) {
        case LRE:
        case LRO: {
            // The next even level above the current one, without its override bit: 0 and 1 both
            // give 2, and 2 and 3 both give 4.
            UBiDiLevel newLevel = (UBiDiLevel)((embeddingLevel + 2) & ~(UBIDI_LEVEL_OVERRIDE | 1));
            if (newLevel <= UBIDI_MAX_EXPLICIT_LEVEL) {
                stack[stackTop++] = embeddingLevel;
                embeddingLevel = newLevel;
                if (dirProp == LRO) embeddingLevel |= UBIDI_LEVEL_OVERRIDE;
            } else if ((embeddingLevel & ~UBIDI_LEVEL_OVERRIDE) == UBIDI_MAX_EXPLICIT_LEVEL) {
                ++countOver61;
            } else {
                ++countOver60;
            }
            flags |= DIRPROP_FLAG(BN);
            break;
        }
        case RLE:
        case RLO: {
            // The next odd level above the current one: 0 gives 1, and 1 and 2 both give 3. The
            // override bit is removed before the addition, so it does not take part in the
            // comparison with the maximum.
            UBiDiLevel newLevel = (UBiDiLevel)(((embeddingLevel & ~UBIDI_LEVEL_OVERRIDE) + 1) | 1);
            if (newLevel <= UBIDI_MAX_EXPLICIT_LEVEL) {
                stack[stackTop++] = embeddingLevel;
                embeddingLevel = newLevel;
                if (dirProp == RLO) embeddingLevel |= UBIDI_LEVEL_OVERRIDE;
            } else {
                ++countOver61;
            }
            flags |= DIRPROP_FLAG(BN);
            break;
        }
        case PDF:
            // Closes the most recently opened code first. Codes refused at the maximum level are
            // innermost. Codes refused below it lie outside a push that reached the maximum, so
            // while that level is in force the push is popped before they are counted down. A PDF
            // with nothing to close changes no level.
            if (countOver61 > 0) {
                --countOver61;
            } else if (countOver60 > 0 &&
                       (embeddingLevel & ~UBIDI_LEVEL_OVERRIDE) != UBIDI_MAX_EXPLICIT_LEVEL) {
                --countOver60;
            } else if (stackTop > 0) {
                embeddingLevel = stack[--stackTop];
            }
            flags |= DIRPROP_FLAG(BN);
            break;
        case B:
            // A separator closes all open embeddings and overrides, including the refused ones. It
            // takes its own paragraph's level itself, while embeddingLevel moves on to the level
            // of the next paragraph.
            stackTop = 0;
            countOver60 = countOver61 = 0;
            level = GET_PARALEVEL(pBiDi, i);
            if (i + 1 < length) {
                embeddingLevel = GET_PARALEVEL(pBiDi, i + 1);
                flags |= DIRPROP_FLAG_LR(embeddingLevel);
                recordParagraphLimit(pBiDi, i, &paraIndex);
            }
            flags |= DIRPROP_FLAG(B);
            break;
        case BN:
            /* Re-levelled with the whitespace (X9). */
            flags |= DIRPROP_FLAG(BN);
            break;
        default:
            // The level changes only when an ordinary unit is reached, not at the code that caused
            // it. For "a", RLE, a Hebrew letter, PDF, "b" at level 0, the levels come out as 0 0 1
            // 1 0. The multi-run flag tells later steps that the text cannot be handled as a
            // single run.
            if (level != embeddingLevel) {
                level = embeddingLevel;
                flags |= ((level & UBIDI_LEVEL_OVERRIDE) ? DIRPROP_FLAG_O(level) : DIRPROP_FLAG_E(level)) |
                         DIRPROP_FLAG_MULTI_RUNS;
            }
            if (!(level & UBIDI_LEVEL_OVERRIDE)) flags |= DIRPROP_FLAG(dirProp);
            break;
        }
        /* Explicit codes and BN keep the level before them, so that they
           do not split runs. */
        levels[i] = level;
    }
    // The flags were rebuilt from nothing in this function, so the L that getDirProps added for
    // separators has to be added again.
    if (pBiDi->orderParagraphsLTR && (flags & DIRPROP_FLAG(B))) flags |= DIRPROP_FLAG(L);
    pBiDi->flags = flags;
    /* Units above their paragraph level need their levels resolved and
       kept even when the text has one direction. */
    return (flags & DIRPROP_FLAG_MULTI_RUNS) ? UBIDI_MIXED : directionFromFlags(flags);
}

/* Validates caller-supplied levels and collects flags and paragraph limits. */
UBiDiDirection checkExplicitLevels(UBiDi *pBiDi, UErrorCode *pErrorCode) {
    const DirProp *dirProps = pBiDi->dirProps;
    UBiDiLevel *levels = pBiDi->levels;
    const int32_t length = pBiDi->length;
    // Starts from the paragraph direction, as getDirProps does, so that directionFromFlags sees it
    // even if no unit has that direction.
    Flags flags = DIRPROP_FLAG_LR(pBiDi->paraLevel);
    int32_t paraIndex = 0;
    bool leveled = false; /* some unit above its paragraph level */
    for (int32_t i = 0; i < length; ++i) {
        UBiDiLevel level = levels[i];
        DirProp dirProp = NO_CONTEXT_RTL(dirProps[i]);
        if (level & UBIDI_LEVEL_OVERRIDE) {
            // Only the local copy loses the override bit. The array keeps it, because
            // resolveImplicitRuns needs it to tell overridden runs from others and removes it
            // there.
            level &= ~UBIDI_LEVEL_OVERRIDE;
            flags |= DIRPROP_FLAG_O(level);
        } else {
            flags |= DIRPROP_FLAG_E(level) | DIRPROP_FLAG(dirProp);
        }
        // A level may not be below that of its paragraph, except for a separator at level 0: in a
        // level 1 paragraph a letter at 0 is refused and a separator at 0 is accepted. Levels
        // above the maximum are refused as well.
        if ((level < GET_PARALEVEL(pBiDi, i) && !(level == 0 && dirProp == B)) ||
            level > UBIDI_MAX_EXPLICIT_LEVEL) {
            *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
            // The direction returned here has no meaning; ubidi_setPara looks at the error code
            // before it uses the result.
            return UBIDI_LTR;
        }
        if (level > GET_PARALEVEL(pBiDi, i)) leveled = true;
        if (dirProp == B) {
            recordParagraphLimit(pBiDi, i, &paraIndex);
            if (i + 1 < length) flags |= DIRPROP_FLAG_LR(GET_PARALEVEL(pBiDi, i + 1));
        }
    }
    pBiDi->flags = flags;
    return leveled ? UBIDI_MIXED : directionFromFlags(flags);
}

/* Rule L1: separators, and whitespace before them and at the end, take the
   paragraph level; BN and explicit codes follow the next unit. */
void adjustWSLevels(UBiDi *pBiDi) {
    // The flags tell whether such units occur at all, so texts without them avoid the backward
    // pass.
    if (!(pBiDi->flags & MASK_WS)) return;
    const DirProp *dirProps = pBiDi->dirProps;
    UBiDiLevel *levels = pBiDi->levels;
    const bool orderParagraphsLTR = pBiDi->orderParagraphsLTR;
    // The pass runs backwards because whitespace depends on what follows it. Take a Hebrew letter,
    // a space, a tab and another Hebrew letter in a level 0 paragraph: the tab gets 0 because it
    // is a separator, the space gets 0 because it stands before one, and both letters keep level
    // 1.
    int32_t i = pBiDi->trailingWSStart;
    while (i > 0) {
        Flags flag;
        // Takes a run of whitespace that touches the end or a separator. The decrement in the
        // condition also steps over the first unit that is not whitespace, which keeps its level.
        while (i > 0 && ((flag = DIRPROP_FLAG_NC(dirProps[--i])) & MASK_WS)) {
            levels[i] = (orderParagraphsLTR && (flag & DIRPROP_FLAG(B))) ? 0 : GET_PARALEVEL(pBiDi, i);
        }
        // Inside the text plain whitespace keeps its resolved level, and the loop goes on until a
        // separator sends control back to the first one. The first loop has already moved i down
        // at least once, so levels[i + 1] is within the processed text.
        while (i > 0) {
            flag = DIRPROP_FLAG_NC(dirProps[--i]);
            if (flag & MASK_BN_EXPLICIT) {
                levels[i] = levels[i + 1];
            } else if (orderParagraphsLTR && (flag & DIRPROP_FLAG(B))) {
                levels[i] = 0;
                break;
            } else if (flag & MASK_B_S) {
                levels[i] = GET_PARALEVEL(pBiDi, i);
                break;
            }
        }
    }
}

// Works because L is 0 and R is 1. An override bit in the level makes no difference, since only
// the lowest bit is read.
DirProp directionOfLevel(UBiDiLevel level) { return (DirProp)(level & 1); }

/* Implicit levels for every run of equal explicit level. */
void resolveImplicitRuns(UBiDi *pBiDi, bool callerLevels) {
    const int32_t length = pBiDi->length;
    UBiDiLevel *levels = pBiDi->levels;
    // A single call covers the text when its units all share one level. Levels from the caller are
    // excluded, because checkExplicitLevels does not set the multi-run flag even if they differ.
    if (!callerLevels && pBiDi->paraCount <= 1 && !(pBiDi->flags & DIRPROP_FLAG_MULTI_RUNS)) {
        ubidi_resolveImplicitLevels(pBiDi, 0, length, directionOfLevel(GET_PARALEVEL(pBiDi, 0)),
                                    directionOfLevel(GET_PARALEVEL(pBiDi, length - 1)));
        return;
    }
    UBiDiLevel level = GET_PARALEVEL(pBiDi, 0);
    UBiDiLevel nextLevel = levels[0];
    // The direction at a run boundary comes from the higher of the two levels that meet there. At
    // the start of the text the paragraph level stands in for the run before.
    DirProp eor = directionOfLevel(level < nextLevel ? nextLevel : level);
    int32_t limit = 0;
    do {
        int32_t start = limit;
        level = nextLevel;
        // A run takes its start direction from the end direction of the run before, so both sides
        // of a boundary agree. After a separator the new paragraph's own level is used, since
        // nothing carries over from the paragraph before.
        DirProp sor = (start > 0 && NO_CONTEXT_RTL(pBiDi->dirProps[start - 1]) == B)
                          ? directionOfLevel(GET_PARALEVEL(pBiDi, start))
                          : eor;
        while (++limit < length && levels[limit] == level) {
        }
        // The last run meets the level of its paragraph instead of another run.
        nextLevel = limit < length ? levels[limit] : GET_PARALEVEL(pBiDi, length - 1);
        // Override bits are masked out so that only the levels are compared. A level 1 run
        // followed by a level 2 run ends in L, because 2 is higher and even.
        eor = directionOfLevel((level & ~UBIDI_LEVEL_OVERRIDE) < (nextLevel & ~UBIDI_LEVEL_OVERRIDE)
                                   ? nextLevel
                                   : level);
        if (!(level & UBIDI_LEVEL_OVERRIDE)) {
            ubidi_resolveImplicitLevels(pBiDi, start, limit, sor, eor);
        } else {
            // An override fixes the level of its units, so there is nothing to resolve; only the
            // marker bit is taken out to leave plain levels.
            for (int32_t i = start; i < limit; ++i) levels[i] &= ~UBIDI_LEVEL_OVERRIDE;
        }
    } while (limit < length);
}

// Appends a position where a directional mark is to be inserted. The array starts with 10 entries
// on first use and then doubles, and it is kept for later texts because ubidi_setPara resets only
// the size. A failed allocation is recorded in insertPoints.errorCode, which ubidi_setPara checks,
// so callers may ignore the result.
bool addPoint(UBiDi *pBiDi, int32_t pos, int32_t flag) {
    InsertPoints *points = &pBiDi->insertPoints;
    if (points->capacity == 0) {
        points->points = (Point *)uprv_malloc(sizeof(Point) * 10);
        if (points->points == nullptr) {
            points->errorCode = U_MEMORY_ALLOCATION_ERROR;
            return false;
        }
        points->capacity = 10;
    }
    if (points->size >= points->capacity) {
        // The result goes into a separate variable first, so on failure the object still owns the
        // old array and ubidi_close can free it.
        Point *grown = (Point *)uprv_realloc(points->points, sizeof(Point) * 2 * (size_t)points->capacity);
        if (grown == nullptr) {
            points->errorCode = U_MEMORY_ALLOCATION_ERROR;
            return false;
        }
        points->points = grown;
        points->capacity *= 2;
    }
    points->points[points->size].pos = pos;
    points->points[points->size].flag = flag;
    ++points->size;
    return true;
}

/* Inverse reordering of a right-to-left paragraph that ends in L: an RLM
   before its end keeps the round trip. */
void addFinalRLMs(UBiDi *pBiDi) {
    for (int32_t i = 0; i < pBiDi->paraCount; ++i) {
        int32_t last = pBiDi->paras[i] - 1;
        // Only paragraphs whose context is right-to-left can need the mark; the context bit on the
        // last unit stands for the whole paragraph.
        if (!(pBiDi->dirProps[last] & CONTEXT_RTL)) continue;
        int32_t start = i == 0 ? 0 : pBiDi->paras[i - 1];
        // Looks backwards for the last strong character. An L leads to a mark, while R or AL ends
        // the search without one, as does a paragraph with no strong character.
        for (int32_t j = last; j >= start; --j) {
            DirProp dirProp = NO_CONTEXT_RTL(pBiDi->dirProps[j]);
            if (dirProp == L) {
                if (j < last) {
                    while (last > j && NO_CONTEXT_RTL(pBiDi->dirProps[last]) == B) --last;
                }
                addPoint(pBiDi, last, RLM_BEFORE);
                break;
            }
            if (dirProp == R || dirProp == AL) break;
        }
    }
}

void setParaRunsOnly(UBiDi *pBiDi, const UChar *text, int32_t length, UBiDiLevel paraLevel,
                     UErrorCode *pErrorCode);

}  // namespace

// Gives the library's other sources access to addPoint, with the same rule: FALSE means that the
// point was not stored and the reason is in insertPoints.errorCode.
U_CFUNC UBool ubidi_addInsertPoint(UBiDi *pBiDi, int32_t pos, int32_t flag) {
    return addPoint(pBiDi, pos, flag);
}

// Makes sure that a buffer has at least sizeNeeded bytes. A large enough buffer is kept as it is,
// so sizes never shrink, and if the buffer cannot grow, pointer and size stay unchanged. After
// growth the block may be elsewhere, so pointers into the old one must be set again.
U_CAPI UBool U_EXPORT2 ubidi_getMemory(void **pMemory, int32_t *pSize, UBool mayAllocate,
                                       int32_t sizeNeeded) {
    if (sizeNeeded < 0) return FALSE;
    if (*pMemory != nullptr && sizeNeeded <= *pSize) return TRUE;
    if (!mayAllocate) return FALSE;
    // A request for 0 bytes still gets a real block, so that a null result means failure and
    // nothing else.
    if (sizeNeeded == 0) sizeNeeded = 1;
    void *memory = uprv_realloc(*pMemory, (size_t)sizeNeeded);
    if (memory == nullptr) return FALSE;
    *pMemory = memory;
    *pSize = sizeNeeded;
    return TRUE;
}

// Sizes of 0 let both the text buffers and the run array grow as needed.
U_CAPI UBiDi *U_EXPORT2 ubidi_open(void) {
    UErrorCode errorCode = U_ZERO_ERROR;
    return ubidi_openSized(0, 0, &errorCode);
}

// A positive size reserves memory now and fixes it: the matching mayAllocate flag stays FALSE, so
// a longer text or more runs later end in a memory error instead of a new allocation. A size of 0
// reserves nothing and permits growth.
U_CAPI UBiDi *U_EXPORT2 ubidi_openSized(int32_t maxLength, int32_t maxRunCount, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return nullptr;
    if (maxLength < 0 || maxRunCount < 0) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    UBiDi *pBiDi = (UBiDi *)uprv_malloc(sizeof(UBiDi));
    if (pBiDi == nullptr) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    // Zeroing sets the buffer pointers to null, which ubidi_getMemory takes as nothing allocated
    // yet. It also lets ubidi_close handle an object that is only partly built.
    uprv_memset(pBiDi, 0, sizeof(UBiDi));
    pBiDi->lastArabicPos = -1;
    if (maxLength > 0) {
        if (!ubidi_getMemory((void **)&pBiDi->dirPropsMemory, &pBiDi->dirPropsSize, TRUE, maxLength) ||
            !ubidi_getMemory((void **)&pBiDi->levelsMemory, &pBiDi->levelsSize, TRUE, maxLength)) {
            *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        }
    } else {
        pBiDi->mayAllocateText = TRUE;
    }
    if (maxRunCount > 0) {
        if (maxRunCount == 1) {
            /* The inline run serves; nothing larger may be allocated. */
            pBiDi->runsSize = (int32_t)sizeof(Run);
        } else if ((size_t)maxRunCount > (size_t)INT32_MAX / sizeof(Run) ||
                   !ubidi_getMemory((void **)&pBiDi->runsMemory, &pBiDi->runsSize, TRUE,
                                    maxRunCount * (int32_t)sizeof(Run))) {
            *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        }
    } else {
        pBiDi->mayAllocateRuns = TRUE;
    }
    if (U_FAILURE(*pErrorCode)) {
        // Releases whatever was reserved before the failure, so the caller gets either a complete
        // object or null.
        ubidi_close(pBiDi);
        return nullptr;
    }
    return pBiDi;
}

// Frees the object and the buffers it allocated. The text, the prologue and epilogue, and a level
// array passed to ubidi_setPara remain the caller's.
U_CAPI void U_EXPORT2 ubidi_close(UBiDi *pBiDi) {
    if (pBiDi == nullptr) return;
    pBiDi->pParaBiDi = nullptr;
    uprv_free(pBiDi->dirPropsMemory);
    uprv_free(pBiDi->levelsMemory);
    uprv_free(pBiDi->parasMemory);
    uprv_free(pBiDi->runsMemory);
    uprv_free(pBiDi->insertPoints.points);
    uprv_free(pBiDi);
}

// Keeps isInverse and reorderingMode in step, as ubidi_setReorderingMode does from the other side.
// Passing FALSE resets the mode to the default whichever mode was set before.
U_CAPI void U_EXPORT2 ubidi_setInverse(UBiDi *pBiDi, UBool isInverse) {
    if (pBiDi == nullptr) return;
    pBiDi->isInverse = isInverse ? TRUE : FALSE;
    pBiDi->reorderingMode = isInverse ? UBIDI_REORDER_INVERSE_NUMBERS_AS_L : UBIDI_REORDER_DEFAULT;
}

U_CAPI UBool U_EXPORT2 ubidi_isInverse(UBiDi *pBiDi) {
    return pBiDi != nullptr ? pBiDi->isInverse : FALSE;
}

U_CAPI void U_EXPORT2 ubidi_setReorderingMode(UBiDi *pBiDi, UBiDiReorderingMode reorderingMode) {
    // The value is range-checked as an integer, and one outside the known modes is ignored without
    // an error, so the earlier mode stays in force.
    const int32_t mode = enumArgument(reorderingMode);
    if (pBiDi != nullptr && mode >= UBIDI_REORDER_DEFAULT && mode < UBIDI_REORDER_COUNT) {
        pBiDi->reorderingMode = (UBiDiReorderingMode)mode;
        pBiDi->isInverse = mode == UBIDI_REORDER_INVERSE_NUMBERS_AS_L;
    }
}

U_CAPI UBiDiReorderingMode U_EXPORT2 ubidi_getReorderingMode(UBiDi *pBiDi) {
    return pBiDi != nullptr ? pBiDi->reorderingMode : UBIDI_REORDER_DEFAULT;
}

U_CAPI void U_EXPORT2 ubidi_setReorderingOptions(UBiDi *pBiDi, uint32_t reorderingOptions) {
    if (pBiDi == nullptr) return;
    // Removing controls and inserting marks exclude each other, and removal wins. ubidi_setPara
    // relies on this when it adjusts the result length for one or the other.
    if (reorderingOptions & UBIDI_OPTION_REMOVE_CONTROLS) reorderingOptions &= ~UBIDI_OPTION_INSERT_MARKS;
    pBiDi->reorderingOptions = reorderingOptions;
}

U_CAPI uint32_t U_EXPORT2 ubidi_getReorderingOptions(UBiDi *pBiDi) {
    return pBiDi != nullptr ? pBiDi->reorderingOptions : 0;
}

U_CAPI void U_EXPORT2 ubidi_orderParagraphsLTR(UBiDi *pBiDi, UBool orderParagraphsLTR) {
    if (pBiDi != nullptr) pBiDi->orderParagraphsLTR = orderParagraphsLTR ? TRUE : FALSE;
}

U_CAPI UBool U_EXPORT2 ubidi_isOrderParagraphsLTR(UBiDi *pBiDi) {
    return pBiDi != nullptr ? pBiDi->orderParagraphsLTR : FALSE;
}

// Sets the text around the next paragraphs; a length of -1 means that it is NUL-terminated. Only
// the pointers are stored, and ubidi_setPara neither copies nor clears them, so the strings must
// stay valid for as long as the object uses them. A null pointer is accepted only with length 0.
U_CAPI void U_EXPORT2 ubidi_setContext(UBiDi *pBiDi, const UChar *prologue, int32_t proLength,
                                       const UChar *epilogue, int32_t epiLength,
                                       UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return;
    if (pBiDi == nullptr || proLength < -1 || epiLength < -1 ||
        (prologue == nullptr && proLength != 0) || (epilogue == nullptr && epiLength != 0)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    pBiDi->prologue = prologue;
    pBiDi->proLength = proLength == -1 ? u_strlen(prologue) : proLength;
    pBiDi->epilogue = epilogue;
    pBiDi->epiLength = epiLength == -1 ? u_strlen(epilogue) : epiLength;
}

U_CAPI void U_EXPORT2 ubidi_setClassCallback(UBiDi *pBiDi, UBiDiClassCallback *newFn,
                                             const void *newContext, UBiDiClassCallback **oldFn,
                                             const void **oldContext, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return;
    if (pBiDi == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    // The old pair is handed out before it is replaced, so a caller can restore it later. The
    // context pointer remains the caller's; ubidi_close does not free it.
    if (oldFn != nullptr) *oldFn = pBiDi->fnClassCallback;
    if (oldContext != nullptr) *oldContext = pBiDi->coClassCallback;
    pBiDi->fnClassCallback = newFn;
    pBiDi->coClassCallback = newContext;
}

U_CAPI void U_EXPORT2 ubidi_getClassCallback(UBiDi *pBiDi, UBiDiClassCallback **fn, const void **context) {
    if (pBiDi == nullptr) return;
    if (fn != nullptr) *fn = pBiDi->fnClassCallback;
    if (context != nullptr) *context = pBiDi->coClassCallback;
}

U_CAPI UCharDirection U_EXPORT2 ubidi_getCustomizedClass(UBiDi *pBiDi, UChar32 c) {
    // With an object the answer goes through ubidi_classOf, as in the analysis itself. Without one
    // the character's property is used directly, and a value outside the enumeration becomes a
    // neutral; the unsigned cast catches negative values too.
    if (pBiDi != nullptr) return (UCharDirection)ubidi_classOf(pBiDi, c);
    const UCharDirection dir = vok_bidi_props::directionOf(c);
    return (uint32_t)dir < (uint32_t)U_CHAR_DIRECTION_COUNT ? dir : U_OTHER_NEUTRAL;
}

// Accepts a level up to the maximum or one of the default markers, which let each paragraph find
// its own level. If embeddingLevels is given, it is used in place and overwritten with the
// resolved levels, so it needs an entry for each unit and must outlive the use of the result. The
// text is referenced and not copied either.
U_CAPI void U_EXPORT2 ubidi_setPara(UBiDi *pBiDi, const UChar *text, int32_t length,
                                    UBiDiLevel paraLevel, UBiDiLevel *embeddingLevels,
                                    UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return;
    if (pBiDi == nullptr || text == nullptr || length < -1 ||
        (paraLevel > UBIDI_MAX_EXPLICIT_LEVEL && paraLevel < UBIDI_DEFAULT_LTR)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    if (length == -1) length = u_strlen(text);

    // The runs-only mode has its own procedure, which calls this function again in other modes.
    // The caller's embedding levels are not used there.
    if (pBiDi->reorderingMode == UBIDI_REORDER_RUNS_ONLY) {
        setParaRunsOnly(pBiDi, text, length, paraLevel, pErrorCode);
        return;
    }

    // Stays null until the work has succeeded, so an error return leaves an object that is not
    // marked as holding a paragraph.
    pBiDi->pParaBiDi = nullptr;
    pBiDi->text = text;
    pBiDi->length = pBiDi->originalLength = pBiDi->resultLength = length;
    pBiDi->paraLevel = paraLevel;
    // A value above 0 records that the paragraphs' levels came from the text. It is kept because
    // getDirProps replaces paraLevel with the first paragraph's level.
    pBiDi->defaultParaLevel = IS_DEFAULT_LEVEL(paraLevel) ? paraLevel : 0;
    pBiDi->direction = UBIDI_LTR;
    pBiDi->paraCount = 1;
    pBiDi->dirProps = nullptr;
    pBiDi->levels = nullptr;
    pBiDi->runs = nullptr;
    pBiDi->insertPoints.size = 0;
    pBiDi->insertPoints.confirmed = 0;
    pBiDi->insertPoints.errorCode = U_ZERO_ERROR;
    pBiDi->controlCount = 0;
    pBiDi->lastArabicPos = -1;
    pBiDi->trailingWSStart = 0;

    // An empty text is a valid result with no paragraphs and no runs. A default marker is reduced
    // to its low bit, so the direction still reflects what the caller asked for.
    if (length == 0) {
        if (IS_DEFAULT_LEVEL(paraLevel)) {
            pBiDi->paraLevel &= 1;
            pBiDi->defaultParaLevel = 0;
        }
        pBiDi->direction = (UBiDiDirection)(pBiDi->paraLevel & 1);
        pBiDi->flags = DIRPROP_FLAG_LR(pBiDi->paraLevel);
        pBiDi->runCount = 0;
        pBiDi->paraCount = 0;
        pBiDi->paras = pBiDi->simpleParas;
        pBiDi->simpleParas[0] = 0;
        pBiDi->pParaBiDi = pBiDi;
        return;
    }
    // No runs have been built yet, in contrast to the 0 of an empty text. They are computed when
    // something asks for them.
    pBiDi->runCount = -1;

    if (!growDirProps(pBiDi, length)) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    pBiDi->dirProps = pBiDi->dirPropsMemory;
    getDirProps(pBiDi);
    // While streaming, getDirProps may have shortened the text to what can be resolved now. The
    // steps below work on this length, and originalLength keeps the full one.
    length = pBiDi->length;
    pBiDi->resultLength = length;
    pBiDi->trailingWSStart = length;

    if (length == 0) {
        /* Streaming: nothing can be resolved before the next chunk. */
        pBiDi->paraLevel &= 1;
        pBiDi->defaultParaLevel = 0;
        pBiDi->direction = (UBiDiDirection)(pBiDi->paraLevel & 1);
        pBiDi->runCount = 0;
        pBiDi->paraCount = 0;
        pBiDi->controlCount = 0;
        pBiDi->paras = pBiDi->simpleParas;
        pBiDi->simpleParas[0] = 0;
        pBiDi->pParaBiDi = pBiDi;
        return;
    }
    if (pBiDi->paraCount > 1) {
        if (!growParas(pBiDi, pBiDi->paraCount)) {
            *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
            return;
        }
        pBiDi->paras = pBiDi->parasMemory;
    } else {
        // One limit fits into the object itself, so the common case of a single paragraph needs no
        // allocation.
        pBiDi->paras = pBiDi->simpleParas;
    }
    // The end of the last paragraph is stored here; recordParagraphLimit fills in the earlier
    // entries during the level pass.
    pBiDi->paras[pBiDi->paraCount - 1] = length;
    if (pBiDi->controlCount > 0 && length < pBiDi->originalLength) {
        /* Only the controls of the processed text are removed. */
        pBiDi->controlCount = 0;
        for (int32_t i = 0; i < length;) {
            UChar32 c;
            U16_NEXT(text, i, length, c);
            if (IS_BIDI_CONTROL_CHAR(c)) ++pBiDi->controlCount;
        }
    }

    UBiDiDirection direction;
    if (embeddingLevels == nullptr) {
        if (!growLevels(pBiDi, length)) {
            *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
            return;
        }
        pBiDi->levels = pBiDi->levelsMemory;
        direction = resolveExplicitLevels(pBiDi);
    } else {
        // The caller's array is worked on directly, so neither the object's level buffer nor its
        // size limit matters in this case.
        pBiDi->levels = embeddingLevels;
        direction = checkExplicitLevels(pBiDi, pErrorCode);
        if (U_FAILURE(*pErrorCode)) return;
    }

    pBiDi->direction = direction;
    switch (direction) {
    case UBIDI_LTR:
        // The parity of paraLevel has to match the direction, since it stands for the level of
        // each unit when no level array is filled. A trailingWSStart of 0 says the same thing:
        // from the first unit on, the paragraph level applies.
        pBiDi->paraLevel = (UBiDiLevel)((pBiDi->paraLevel + 1) & ~1);
        pBiDi->trailingWSStart = 0;
        break;
    case UBIDI_RTL:
        pBiDi->paraLevel |= 1;
        pBiDi->trailingWSStart = 0;
        break;
    default:
        // The order matters: the tables must be chosen before the runs are resolved, and the
        // whitespace rule comes last because it replaces levels that the implicit step has
        // assigned.
        ubidi_selectImpTabPair(pBiDi);
        resolveImplicitRuns(pBiDi, embeddingLevels != nullptr);
        adjustWSLevels(pBiDi);
        break;
    }

    if (pBiDi->defaultParaLevel > 0 && (pBiDi->reorderingOptions & UBIDI_OPTION_INSERT_MARKS) &&
        (pBiDi->reorderingMode == UBIDI_REORDER_INVERSE_LIKE_DIRECT ||
         pBiDi->reorderingMode == UBIDI_REORDER_INVERSE_FOR_NUMBERS_SPECIAL)) {
        addFinalRLMs(pBiDi);
    }
    if (U_FAILURE(pBiDi->insertPoints.errorCode)) {
        *pErrorCode = pBiDi->insertPoints.errorCode;
        return;
    }

    // The length a caller should expect after reordering: 5 units with 2 controls to remove give
    // 3, and 5 units with 1 mark to insert give 6.
    if (pBiDi->reorderingOptions & UBIDI_OPTION_REMOVE_CONTROLS) {
        pBiDi->resultLength -= pBiDi->controlCount;
    } else {
        pBiDi->resultLength += pBiDi->insertPoints.size;
    }
    pBiDi->pParaBiDi = pBiDi;
}

namespace {

/* Reorders by runs only: the runs of the text, in the order that inverse
   reordering of the text's visual form gives, with their content untouched. */
void setParaRunsOnly(UBiDi *pBiDi, const UChar *text, int32_t length, UBiDiLevel paraLevel,
                     UErrorCode *pErrorCode) {
    // ubidi_setPara would come straight back here if the mode stayed as it is. For that reason
    // every way out of this function sets the mode back to UBIDI_REORDER_RUNS_ONLY.
    pBiDi->reorderingMode = UBIDI_REORDER_DEFAULT;
    if (length == 0) {
        ubidi_setPara(pBiDi, text, length, paraLevel, nullptr, pErrorCode);
        pBiDi->reorderingMode = UBIDI_REORDER_RUNS_ONLY;
        return;
    }
    // A single block holds five arrays, laid out from the widest element type to the narrowest so
    // that each one is aligned without padding. One paragraph limit per unit is enough, because a
    // paragraph has at least one unit.
    const size_t bytesPerUnit = 2 * sizeof(int32_t) + sizeof(UChar) + sizeof(UBiDiLevel) + sizeof(DirProp);
    if ((size_t)length > (size_t)INT32_MAX / bytesPerUnit) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        pBiDi->reorderingMode = UBIDI_REORDER_RUNS_ONLY;
        return;
    }
    void *scratch = uprv_malloc((size_t)length * bytesPerUnit);
    if (scratch == nullptr) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        pBiDi->reorderingMode = UBIDI_REORDER_RUNS_ONLY;
        return;
    }
    int32_t *visualMap = (int32_t *)scratch;
    int32_t *saveParas = visualMap + length;
    UChar *visualText = (UChar *)&saveParas[length];
    UBiDiLevel *saveLevels = (UBiDiLevel *)&visualText[length];
    DirProp *saveDirProps = (DirProp *)&saveLevels[length];

    const uint32_t saveOptions = pBiDi->reorderingOptions;
    // Inserted marks would make the visual text longer than the length units reserved for it, and
    // they would match nothing in the original. The first pass therefore removes controls instead.
    if (saveOptions & UBIDI_OPTION_INSERT_MARKS) {
        pBiDi->reorderingOptions &= ~UBIDI_OPTION_INSERT_MARKS;
        pBiDi->reorderingOptions |= UBIDI_OPTION_REMOVE_CONTROLS;
    }
    // The second pass needs the opposite of one definite direction, so a default marker is reduced
    // to 0 or 1 here.
    paraLevel &= 1;
    ubidi_setPara(pBiDi, text, length, paraLevel, nullptr, pErrorCode);
    const UBiDiLevel *levels = ubidi_getLevels(pBiDi, pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        pBiDi->reorderingOptions = saveOptions;
        uprv_free(scratch);
        pBiDi->reorderingMode = UBIDI_REORDER_RUNS_ONLY;
        return;
    }
    const int32_t saveLength = pBiDi->length;
    // The second pass writes into the same buffers, so whatever has to describe the original text
    // afterwards is copied out first.
    uprv_memcpy(saveLevels, levels, (size_t)saveLength * sizeof(UBiDiLevel));
    uprv_memcpy(saveDirProps, pBiDi->dirProps, (size_t)saveLength * sizeof(DirProp));
    const int32_t saveTrailingWSStart = pBiDi->trailingWSStart;
    const UBiDiDirection saveDirection = pBiDi->direction;
    const int32_t saveParaCount = pBiDi->paraCount;
    uprv_memcpy(saveParas, pBiDi->paras, (size_t)saveParaCount * sizeof(int32_t));

    int32_t visualLength = ubidi_writeReordered(pBiDi, visualText, length, UBIDI_DO_MIRRORING, pErrorCode);
    ubidi_getVisualMap(pBiDi, visualMap, pErrorCode);
    // The options are put back only after the reordered text and the visual map were both
    // produced, so that the two agree on which units were removed.
    pBiDi->reorderingOptions = saveOptions;
    bool levelFlipped = false;
    if (U_SUCCESS(*pErrorCode)) {
        pBiDi->reorderingMode = UBIDI_REORDER_INVERSE_LIKE_DIRECT;
        // The visual text is analysed with the opposite paragraph direction. The flip is undone
        // further down, and levelFlipped makes sure that this happens only if the second pass took
        // the level over.
        paraLevel ^= 1;
        /* The visual text may be shorter; the level array must keep room for
           the saved levels, so it may not be reallocated now. */
        const UBool saveMayAllocateText = pBiDi->mayAllocateText;
        pBiDi->mayAllocateText = FALSE;
        /* the visual text is complete: only the original is streamed */
        pBiDi->reorderingOptions &= ~UBIDI_OPTION_STREAMING;
        ubidi_setPara(pBiDi, visualText, visualLength, paraLevel, nullptr, pErrorCode);
        pBiDi->reorderingOptions = saveOptions;
        pBiDi->mayAllocateText = saveMayAllocateText;
        levelFlipped = U_SUCCESS(*pErrorCode);
        ubidi_getRuns(pBiDi, pErrorCode);
    }
    if (U_SUCCESS(*pErrorCode)) {
        Run *runs = pBiDi->runs;
        const int32_t runCount = pBiDi->runCount;
        // Two neighbours in the visual text belong to one run only if their original positions are
        // adjacent and at the same level. Original positions 4 and 3 at level 1 stay together,
        // while 4 and 6 are split.
        auto splitsAt = [&](int32_t j0, int32_t j1) {
            int32_t index0 = visualMap[j0], index1 = visualMap[j1];
            int32_t distance = index0 > index1 ? index0 - index1 : index1 - index0;
            return distance != 1 || saveLevels[index0] != saveLevels[index1];
        };
        /* Count the splits: runs of the visual text that are not contiguous
           or not at one level in the original text. */
        int32_t addedRuns = 0;
        for (int32_t i = 0, visualStart = 0; i < runCount; visualStart = runs[i].visualLimit, ++i) {
            int32_t runLength = runs[i].visualLimit - visualStart;
            int32_t logicalStart = GET_INDEX(runs[i].logicalStart);
            for (int32_t j = logicalStart + 1; j < logicalStart + runLength; ++j) {
                if (splitsAt(j, j - 1)) ++addedRuns;
            }
        }
        if (addedRuns > 0) {
            if (ubidi_getMemory((void **)&pBiDi->runsMemory, &pBiDi->runsSize, pBiDi->mayAllocateRuns,
                                (runCount + addedRuns) * (int32_t)sizeof(Run))) {
                // A single run is stored inside the object and has to be copied into the new
                // array. Several runs are in runsMemory already, and growing it keeps its
                // contents.
                if (runCount == 1) pBiDi->runsMemory[0] = runs[0];
                runs = pBiDi->runs = pBiDi->runsMemory;
                pBiDi->runCount += addedRuns;
            } else {
                *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
            }
        }
        /* Split from the last run backwards, moving runs up into place. */
        for (int32_t i = runCount - 1; i >= 0 && U_SUCCESS(*pErrorCode); --i) {
            // The length is taken before the run is cut. Earlier runs still have their old limits
            // because the loop goes from the last run to the first.
            int32_t runLength = i == 0 ? runs[0].visualLimit : runs[i].visualLimit - runs[i - 1].visualLimit;
            int32_t logicalStart = runs[i].logicalStart;
            int32_t indexOddBit = (int32_t)GET_ODD_BIT(logicalStart);
            logicalStart = GET_INDEX(logicalStart);
            if (runLength < 2) {
                // addedRuns is the number of splits still to be made, so i + addedRuns is the
                // final slot of the current piece. With two runs and one split in the second, the
                // split-off piece goes to slot 2, the count falls to 0, and the rest stays in slot
                // 1.
                if (addedRuns) runs[i + addedRuns] = runs[i];
                int32_t logicalPos = visualMap[logicalStart];
                // The run's start is an index into the visual text, and visualMap leads from there
                // to the original. The direction combines both passes: an odd original level in an
                // odd run gives even, since two reversals cancel out.
                runs[i + addedRuns].logicalStart =
                    MAKE_INDEX_ODD_PAIR(logicalPos, saveLevels[logicalPos] ^ indexOddBit);
                continue;
            }
            int32_t start, limit, step;
            // Pieces are taken from the visual end of the run, because the slots are filled from
            // the back. An odd run shows its lowest index last and is walked upwards; an even run
            // shows its highest index last and is walked downwards.
            if (indexOddBit) {
                start = logicalStart;
                limit = logicalStart + runLength - 1;
                step = 1;
            } else {
                start = logicalStart + runLength - 1;
                limit = logicalStart;
                step = -1;
            }
            for (int32_t j = start; j != limit; j += step) {
                if (splitsAt(j, j + step)) {
                    int32_t index0 = visualMap[j];
                    // The units of a piece are adjacent in the original but may run in either
                    // direction, so the smaller of its two end positions is the start.
                    int32_t logicalPos = visualMap[start] < index0 ? visualMap[start] : index0;
                    runs[i + addedRuns].logicalStart =
                        MAKE_INDEX_ODD_PAIR(logicalPos, saveLevels[logicalPos] ^ indexOddBit);
                    runs[i + addedRuns].visualLimit = runs[i].visualLimit;
                    // The split-off piece keeps the old visual limit, and the rest ends that many
                    // units earlier. With start at 7 and a split found at j = 5, the piece holds
                    // units 7, 6 and 5, so the limit drops by 3.
                    runs[i].visualLimit -= (j > start ? j - start : start - j) + 1;
                    // Marks that follow the run belong to its visual end, so they move to the
                    // piece split off there. Marks before the run stay with the remainder.
                    int32_t insertRemove = runs[i].insertRemove & (LRM_AFTER | RLM_AFTER);
                    runs[i + addedRuns].insertRemove = insertRemove;
                    runs[i].insertRemove &= ~insertRemove;
                    start = j + step;
                    --addedRuns;
                }
            }
            if (addedRuns) runs[i + addedRuns] = runs[i];
            // What is left after the last split, or the whole run if there was none, is the piece
            // from start to limit, both included.
            int32_t logicalPos = visualMap[start] < visualMap[limit] ? visualMap[start] : visualMap[limit];
            runs[i + addedRuns].logicalStart =
                MAKE_INDEX_ODD_PAIR(logicalPos, saveLevels[logicalPos] ^ indexOddBit);
        }
    }
    if (levelFlipped) pBiDi->paraLevel ^= 1;

    /* Back to the real text and its levels. */
    pBiDi->text = text;
    pBiDi->length = saveLength;
    pBiDi->originalLength = length;
    pBiDi->direction = saveDirection;
    /* The first pass sized the level array for the whole text, and the
       second could not shrink it; it may have left no levels at all (all
       units removed controls). */
    pBiDi->levels = pBiDi->levelsMemory;
    uprv_memcpy(pBiDi->levels, saveLevels, (size_t)saveLength * sizeof(UBiDiLevel));
    pBiDi->dirProps = pBiDi->dirPropsMemory;
    uprv_memcpy(pBiDi->dirPropsMemory, saveDirProps, (size_t)saveLength * sizeof(DirProp));
    pBiDi->trailingWSStart = saveTrailingWSStart;
    /* and its paragraphs */
    if (saveParaCount > 1 && growParas(pBiDi, saveParaCount)) {
        pBiDi->paras = pBiDi->parasMemory;
        pBiDi->paraCount = saveParaCount;
    } else {
        // Without room for all the limits the object falls back to one paragraph that covers the
        // processed text, and the error is reported once the array is consistent again.
        pBiDi->paras = pBiDi->simpleParas;
        pBiDi->paraCount = 1;
    }
    uprv_memcpy(pBiDi->paras, saveParas, (size_t)pBiDi->paraCount * sizeof(int32_t));
    if (saveParaCount > 1 && pBiDi->paraCount == 1) {
        pBiDi->paras[0] = saveLength;
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
    }
    uprv_free(scratch);
    // The saved direction comes from the first pass and may be a single one although the
    // reordering has produced several runs. Callers that take a shortcut for one direction would
    // then miss them.
    if (pBiDi->runCount > 1) pBiDi->direction = UBIDI_MIXED;
    pBiDi->reorderingMode = UBIDI_REORDER_RUNS_ONLY;
}

}  // namespace

U_CAPI UBiDiDirection U_EXPORT2 ubidi_getDirection(const UBiDi *pBiDi) {
    return IS_VALID_PARA_OR_LINE(pBiDi) ? pBiDi->direction : UBIDI_LTR;
}

// Returns the direction of the first strong character, and neutral if there is none or the
// arguments are invalid. It needs no object, so no class callback is consulted, and the search
// does not stop at paragraph separators.
U_CAPI UBiDiDirection U_EXPORT2 ubidi_getBaseDirection(const UChar *text, int32_t length) {
    if (text == nullptr || length < -1) return UBIDI_NEUTRAL;
    if (length == -1) length = u_strlen(text);
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U16_NEXT(text, i, length, c);
        UCharDirection dir = vok_bidi_props::directionOf(c);
        if (dir == U_LEFT_TO_RIGHT) return UBIDI_LTR;
        if (dir == U_RIGHT_TO_LEFT || dir == U_RIGHT_TO_LEFT_ARABIC) return UBIDI_RTL;
    }
    return UBIDI_NEUTRAL;
}

U_CAPI const UChar *U_EXPORT2 ubidi_getText(const UBiDi *pBiDi) {
    return IS_VALID_PARA_OR_LINE(pBiDi) ? pBiDi->text : nullptr;
}

// The length passed to ubidi_setPara, which can exceed the processed length while streaming.
U_CAPI int32_t U_EXPORT2 ubidi_getLength(const UBiDi *pBiDi) {
    return IS_VALID_PARA_OR_LINE(pBiDi) ? pBiDi->originalLength : 0;
}

// How much of the text has levels. A streaming caller passes the units from this position on
// again, together with the next chunk.
U_CAPI int32_t U_EXPORT2 ubidi_getProcessedLength(const UBiDi *pBiDi) {
    return IS_VALID_PARA_OR_LINE(pBiDi) ? pBiDi->length : 0;
}

// The processed length less the removed controls, or plus the inserted marks, depending on the
// reordering options.
U_CAPI int32_t U_EXPORT2 ubidi_getResultLength(const UBiDi *pBiDi) {
    return IS_VALID_PARA_OR_LINE(pBiDi) ? pBiDi->resultLength : 0;
}

U_CAPI UBiDiLevel U_EXPORT2 ubidi_getParaLevel(const UBiDi *pBiDi) {
    return IS_VALID_PARA_OR_LINE(pBiDi) ? pBiDi->paraLevel : 0;
}

// Returns 0 for an empty text and for a streamed chunk of which nothing could be processed yet, as
// well as for an object without a result.
U_CAPI int32_t U_EXPORT2 ubidi_countParagraphs(UBiDi *pBiDi) {
    return IS_VALID_PARA_OR_LINE(pBiDi) ? pBiDi->paraCount : 0;
}

U_CAPI void U_EXPORT2 ubidi_getParagraphByIndex(const UBiDi *pBiDi, int32_t paraIndex,
                                                int32_t *pParaStart, int32_t *pParaLimit,
                                                UBiDiLevel *pParaLevel, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return;
    if (!IS_VALID_PARA_OR_LINE(pBiDi)) {
        *pErrorCode = U_INVALID_STATE_ERROR;
        return;
    }
    pBiDi = pBiDi->pParaBiDi; /* a line answers for its paragraph object */
    if (paraIndex < 0 || paraIndex >= pBiDi->paraCount) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    // Only limits are stored, so a paragraph starts where the one before it ends. With limits 3
    // and 4, paragraph 1 covers just unit 3. The three output pointers are optional.
    int32_t paraStart = paraIndex == 0 ? 0 : pBiDi->paras[paraIndex - 1];
    if (pParaStart != nullptr) *pParaStart = paraStart;
    if (pParaLimit != nullptr) *pParaLimit = pBiDi->paras[paraIndex];
    if (pParaLevel != nullptr) *pParaLevel = GET_PARALEVEL(pBiDi, paraStart);
}

U_CAPI int32_t U_EXPORT2 ubidi_getParagraph(const UBiDi *pBiDi, int32_t charIndex,
                                            int32_t *pParaStart, int32_t *pParaLimit,
                                            UBiDiLevel *pParaLevel, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return -1;
    if (!IS_VALID_PARA_OR_LINE(pBiDi)) {
        *pErrorCode = U_INVALID_STATE_ERROR;
        return -1;
    }
    const UBiDi *pPara = pBiDi->pParaBiDi;
    // For a line object the index counts from the start of the whole text and not from the line.
    // It is checked against the processed length, so the units a streamed text has left over
    // belong to no paragraph.
    if (charIndex < 0 || charIndex >= pPara->length) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return -1;
    }
    // The search is linear, and a limit belongs to the next paragraph: with limits 3 and 4, index
    // 2 is in paragraph 0 and index 3 in paragraph 1. The last paragraph needs no comparison
    // because the index was checked above.
    int32_t paraIndex = 0;
    while (paraIndex < pPara->paraCount - 1 && charIndex >= pPara->paras[paraIndex]) ++paraIndex;
    ubidi_getParagraphByIndex(pPara, paraIndex, pParaStart, pParaLimit, pParaLevel, pErrorCode);
    return paraIndex;
}
