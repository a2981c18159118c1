// Normalizer2Impl: composition, its quick check, recomposition of decomposed
// text, the composition boundaries and appending composed text.
#include "normalization/normalizer2impl.h"
#include "normalization/norm2_runs.h"

// Composes text and tells whether text is already composed. The main loops skip runs that
// composition leaves alone, then handle the character that stopped them, either directly or by
// decomposing the piece between two composition boundaries into the buffer and recomposing it
// there. Recomposition joins starters with later characters through sorted pair lists, and Hangul
// by arithmetic. The boundary tests decide how far a piece reaches: a boundary reported where
// characters still interact would give wrong text, while a missed one only makes the piece longer.
U_NAMESPACE_BEGIN

namespace {

UBool isHangulWithoutJamoT(UChar c) {
    // The unsigned difference wraps for characters below the Hangul block, so one comparison
    // covers both ends of the range. U+AC00 gives 0 and passes; U+AC01 gives 1, not a multiple of
    // 28, and fails.
    c -= NORM2_HANGUL_BASE;
    return c < NORM2_HANGUL_COUNT && c % NORM2_JAMO_T_COUNT == 0;
}

// The start of the code point that ends at p (p > start).
const UChar *startOfLastCodePoint(const UChar *start, const UChar *p) {
    --p;
    if (U16_IS_TRAIL(*p) && start < p && U16_IS_LEAD(*(p - 1))) --p;
    return p;
}

}  // namespace

// Searches a starter's list, which must be sorted by trail; an entry takes two units, or three
// with the NORM2_COMP_1_TRIPLE bit. Returns -1 for no match, otherwise the composite shifted left
// by one, with bit 0 set if the composite combines forward itself. No length is passed, so the
// list's last entry has to end the search.
int32_t Normalizer2Impl::combine(const uint16_t *list, UChar32 trail) {
    uint16_t key1, firstUnit;
    if (trail < NORM2_COMP_1_TRAIL_LIMIT) {
        key1 = (uint16_t)(trail << 1);
        while (key1 > (firstUnit = *list)) list += 2 + (firstUnit & NORM2_COMP_1_TRIPLE);
        if (key1 == (firstUnit & NORM2_COMP_1_TRAIL_MASK)) {
            if (firstUnit & NORM2_COMP_1_TRIPLE) return ((int32_t)list[1] << 16) | list[2];
            return list[1];
        }
    } else {
        // Larger trails are split: the high bits go into key1, the low bits into key2. Entries
        // with the same key1 are told apart by their second unit and lie three units apart.
        key1 = (uint16_t)(NORM2_COMP_1_TRAIL_LIMIT + (((trail >> NORM2_COMP_1_TRAIL_SHIFT)) & ~NORM2_COMP_1_TRIPLE));
        uint16_t key2 = (uint16_t)(trail << NORM2_COMP_2_TRAIL_SHIFT);
        uint16_t secondUnit;
        for (;;) {
            if (key1 > (firstUnit = *list)) {
                list += 2 + (firstUnit & NORM2_COMP_1_TRIPLE);
            } else if (key1 == (firstUnit & NORM2_COMP_1_TRAIL_MASK)) {
                if (key2 > (secondUnit = list[1])) {
                    if (firstUnit & NORM2_COMP_1_LAST_TUPLE) break;
                    list += 3;
                } else if (key2 == (secondUnit & NORM2_COMP_2_TRAIL_MASK)) {
                    return ((int32_t)(secondUnit & ~NORM2_COMP_2_TRAIL_MASK) << 16) | list[2];
                } else {
                    break;
                }
            } else {
                break;
            }
        }
    }
    return -1;
}

UChar32 Normalizer2Impl::composePair(UChar32 a, UChar32 b) const {
    uint16_t norm16 = getNorm16(a);
    if (isJamoL(norm16)) {
        // b is signed, so a value below the Jamo V range turns negative and fails the test. U+1112
        // with U+1175 gives (18 * 21 + 20) * 28 = 11144, that is U+D788.
        b -= NORM2_JAMO_V_BASE;
        if (0 <= b && b < NORM2_JAMO_V_COUNT)
            return NORM2_HANGUL_BASE + ((a - NORM2_JAMO_L_BASE) * NORM2_JAMO_V_COUNT + b) * NORM2_JAMO_T_COUNT;
        return -1;
    }
    if (isHangul(norm16)) {
        b -= NORM2_JAMO_T_BASE;
        // Zero is excluded because NORM2_JAMO_T_BASE itself stands for no T; accepting it would
        // return a unchanged as if a pair had composed.
        if (isHangulWithoutJamoT((UChar)a) && 0 < b && b < NORM2_JAMO_T_COUNT) return a + b;
        return -1;
    }
    const uint16_t *list = getCompositionsList(norm16);
    if (list == nullptr || b < 0 || b > 0x10ffff) return -1;
    int32_t compositeAndFwd = combine(list, b);
    return compositeAndFwd >= 0 ? compositeAndFwd >> 1 : -1;
}

// Decomposed text in the buffer from recomposeStartIndex is recomposed in place.
void Normalizer2Impl::recompose(ReorderingBuffer &buffer, int32_t recomposeStartIndex,
                                UBool onlyContiguous) const {
    UChar *p = buffer.getStart() + recomposeStartIndex;
    UChar *limit = buffer.getLimit();
    if (p == limit) return;
    UChar *starter = nullptr, *pRemove, *q, *r;
    const uint16_t *compositionsList = nullptr;  // non-null: the starter combines forward
    UBool starterIsSupplementary = false;
    uint8_t prevCC = 0;
    for (;;) {
        UChar32 c;
        uint16_t norm16;
        UTRIE2_U16_NEXT16(normTrie, p, limit, c, norm16);
        uint8_t cc = getCCFromYesOrMaybe(norm16);
        // A character joins the starter only if nothing between them blocks it: prevCC is 0 when
        // it follows directly, and otherwise has to be lower than its cc. In a + U+0323 (220) +
        // U+0302 (230) the first mark composes and is removed, prevCC remains 0, and the second
        // composes with the result to U+1EAD.
        if (isMaybe(norm16) && compositionsList != nullptr && (prevCC < cc || prevCC == 0)) {
            if (isJamoVT(norm16)) {
                // Only a Jamo V composes here (with a preceding L and an optional T):
                // decomposed text has no LV syllables for a T to join.
                if (c < NORM2_JAMO_T_BASE) {
                    UChar prev = (UChar)(*starter - NORM2_JAMO_L_BASE);
                    if (prev < NORM2_JAMO_L_COUNT) {
                        pRemove = p - 1;
                        UChar syllable = (UChar)(NORM2_HANGUL_BASE +
                                                 (prev * NORM2_JAMO_V_COUNT + (c - NORM2_JAMO_V_BASE)) *
                                                     NORM2_JAMO_T_COUNT);
                        UChar t;
                        // A following T has to be taken now, because the list is dropped below and
                        // a T is not joined on its own later.
                        if (p != limit && (t = (UChar)(*p - NORM2_JAMO_T_BASE)) < NORM2_JAMO_T_COUNT && t != 0) {
                            ++p;
                            syllable += t;
                        }
                        *starter = syllable;
                        for (q = pRemove, r = p; r < limit;) *q++ = *r++;
                        limit = q;
                        p = pRemove;
                    }
                }
                if (p == limit) break;
                compositionsList = nullptr;
                continue;
            }
            int32_t compositeAndFwd = combine(compositionsList, c);
            if (compositeAndFwd >= 0) {
                UChar32 composite = compositeAndFwd >> 1;
                pRemove = p - U16_LENGTH(c);  // [pRemove, p) is the combining mark
                if (starterIsSupplementary) {
                    if (composite > 0xffff) {
                        starter[0] = U16_LEAD(composite);
                        starter[1] = U16_TRAIL(composite);
                    } else {
                        // Shorter composite: move the text between it and the mark down.
                        *starter = (UChar)composite;
                        starterIsSupplementary = false;
                        for (q = starter + 1, r = q + 1; r < pRemove;) *q++ = *r++;
                        --pRemove;
                    }
                } else if (composite > 0xffff) {
                    // Longer composite: move the text between it and the mark up.
                    starterIsSupplementary = true;
                    // The additional unit comes out of the mark's own space, so the text does not
                    // grow. After a one-unit mark pRemove equals p and no gap is left to close.
                    ++starter;
                    q = pRemove;
                    r = ++pRemove;
                    while (starter < q) *--r = *--q;
                    *starter = U16_TRAIL(composite);
                    *--starter = U16_LEAD(composite);
                } else {
                    *starter = (UChar)composite;
                }
                if (pRemove < p) {
                    for (q = pRemove, r = p; r < limit;) *q++ = *r++;
                    limit = q;
                    p = pRemove;
                }
                // prevCC stays: the mark was removed.
                if (p == limit) break;
                compositionsList =
                    (compositeAndFwd & 1) ? getCompositionsList(getNorm16(composite)) : nullptr;
                continue;
            }
        }
        prevCC = cc;
        if (p == limit) break;
        if (cc == 0) {
            // A character with cc 0 ends the previous starter's reach even when its own list is
            // null, so later marks cannot compose across it.
            if ((compositionsList = getCompositionsListForYes(norm16)) != nullptr) {
                starterIsSupplementary = c > 0xffff;
                starter = p - (starterIsSupplementary ? 2 : 1);
            }
        } else if (onlyContiguous) {
            compositionsList = nullptr;  // any intervening mark blocks
        }
    }
    // Each removed mark moved limit down; without this call the buffer would still count the
    // leftover units as text.
    buffer.setReorderingLimit(limit);
}

// Trail cc of a character that passed the comp-yes-and-zero-cc test: non-zero
// only for a yesNo character whose mapping ends with a mark.
uint8_t Normalizer2Impl::getTrailCCFromCompYesAndZeroCC(const UChar *cpStart,
                                                        const UChar *cpLimit) const {
    UChar32 c;
    const UChar *p = cpStart;
    uint16_t norm16 = nextNorm16(p, cpLimit, c);
    // Only values below limitNoNo have a (validated) mapping record; corrupt
    // data can give the character some other value despite the test.
    if (norm16 <= minYesNo || norm16 >= limitNoNo) return 0;
    return (uint8_t)(*getMapping(norm16) >> 8);
}

// Composes [src, limit) into the buffer or, with doCompose false, only checks it and returns false
// at the first difference; the buffer is then scratch space and has to start empty. An error also
// ends in true, so callers must look at errorCode. When composing, the buffer's text since
// prevBoundary has as many units as the source from there to prevSrc, which the removeSuffix()
// call below relies on.
UBool Normalizer2Impl::compose(const UChar *src, const UChar *limit, UBool onlyContiguous,
                               UBool doCompose, ReorderingBuffer &buffer,
                               UErrorCode &errorCode) const {
    const UChar *prevBoundary = src;
    uint8_t prevCC = 0;
    Norm2Skipper<Norm2ComposeTest> skipper(*this, minCompNoMaybeCP);
    for (;;) {
        UChar32 c = 0;
        uint16_t norm16 = 0;
        const UChar *prevSrc = src;
        src = skipper.skip(src, limit, c, norm16);
        if (src != prevSrc) {
            if (doCompose) {
                if (!buffer.appendZeroCC(prevSrc, src, errorCode)) break;
            } else {
                prevCC = 0;
            }
            if (src == limit) break;
            // The last skipped character may still combine with what follows, so the boundary lies
            // in front of it: for abc followed by a mark, before c.
            prevBoundary = startOfLastCodePoint(prevSrc, src);
            prevSrc = src;
        } else if (src == limit) {
            break;
        }
        src += U16_LENGTH(c);
        // c has a mapping, combines backward, or has cc != 0 (norm16 >= minNoNo).
        if (isJamoVT(norm16) && prevBoundary != prevSrc) {
            UChar prev = *(prevSrc - 1);
            UBool needToDecompose = false;
            if (c < NORM2_JAMO_T_BASE) {
                prev = (UChar)(prev - NORM2_JAMO_L_BASE);
                if (prev < NORM2_JAMO_L_COUNT) {
                    if (!doCompose) return false;
                    UChar syllable = (UChar)(NORM2_HANGUL_BASE +
                                             (prev * NORM2_JAMO_V_COUNT + (c - NORM2_JAMO_V_BASE)) *
                                                 NORM2_JAMO_T_COUNT);
                    UChar t;
                    if (src != limit && (t = (UChar)(*src - NORM2_JAMO_T_BASE)) < NORM2_JAMO_T_COUNT && t != 0) {
                        ++src;
                        if (!buffer.setLastChar((UChar)(syllable + t), errorCode)) break;
                        // Three source units became one buffered unit, so the lengths since the
                        // old boundary no longer match and the boundary has to move to src.
                        prevBoundary = src;
                        continue;
                    }
                    // L+V+x with x not a T (perhaps a compatibility T): the slow path
                    // keeps the buffer and the source in step.
                    needToDecompose = true;
                }
            } else if (isHangulWithoutJamoT(prev)) {
                if (!doCompose) return false;
                if (!buffer.setLastChar((UChar)(prev + c - NORM2_JAMO_T_BASE), errorCode)) break;
                prevBoundary = src;
                continue;
            }
            if (!needToDecompose) {
                if (doCompose) {
                    if (!buffer.append(c, 0, errorCode)) break;
                } else {
                    prevCC = 0;
                }
                continue;
            }
        }
        if (norm16 >= NORM2_MIN_YES_YES_WITH_CC) {
            uint8_t cc = (uint8_t)norm16;
            // Contiguous composition has to look inside a composite: U+00E1 ends with a mark of
            // class 230, so a following U+0316 of class 220 belongs before that mark, and the
            // composite must be taken apart. A last cc of 0 means that c directly follows the
            // composite.
            if (onlyContiguous && (doCompose ? buffer.getLastCC() : prevCC) == 0 &&
                prevBoundary < prevSrc && getTrailCCFromCompYesAndZeroCC(prevBoundary, prevSrc) > cc) {
                // Not FCD: decompose and recompose contiguously.
                if (!doCompose) return false;
            } else if (doCompose) {
                if (!buffer.append(c, cc, errorCode)) break;
                continue;
            } else if (prevCC <= cc) {
                prevCC = cc;
                continue;
            } else {
                return false;
            }
        } else if (!doCompose && !isMaybeOrNonZeroCC(norm16)) {
            return false;
        }
        // Decompose and recompose the text between the surrounding boundaries,
        // taking back what was already appended since prevBoundary.
        if (hasCompBoundaryBefore(c, norm16)) {
            prevBoundary = prevSrc;
        } else if (doCompose) {
            if (!buffer.removeSuffix((int32_t)(prevSrc - prevBoundary), errorCode)) break;
        }
        // The piece has to run to the next boundary, since later marks may sort in front of those
        // from c or compose with its starter.
        src = findNextCompBoundary(src, limit);
        int32_t recomposeStartIndex = buffer.length();
        if (!decomposeShort(prevBoundary, src, buffer, errorCode)) break;
        recompose(buffer, recomposeStartIndex, onlyContiguous);
        if (!doCompose) {
            // The buffer holds just this piece, so it is compared as a whole and then emptied for
            // the next one.
            if (!buffer.equals(prevBoundary, src)) return false;
            buffer.remove();
            prevCC = 0;
        }
        prevBoundary = src;
    }
    return true;
}

// Returns limit if nothing stops the scan, otherwise the last boundary before the character that
// did. With pQCResult null, a possible backward combination stops it too; otherwise that only
// records maybe, and a later no overrides it. Yes is not written, so the caller has to preset
// *pQCResult.
const UChar *Normalizer2Impl::composeQuickCheck(const UChar *src, const UChar *limit,
                                                UBool onlyContiguous, int *pQCResult) const {
    const UChar *prevBoundary = src;
    uint8_t prevCC = 0;
    Norm2Skipper<Norm2ComposeTest> skipper(*this, minCompNoMaybeCP);
    for (;;) {
        UChar32 c = 0;
        uint16_t norm16 = 0;
        const UChar *prevSrc = src;
        src = skipper.skip(src, limit, c, norm16);
        if (src == limit) return src;
        if (src != prevSrc) {
            prevBoundary = startOfLastCodePoint(prevSrc, src);
            prevCC = 0;
            prevSrc = src;
        }
        src += U16_LENGTH(c);
        if (isMaybeOrNonZeroCC(norm16)) {
            uint8_t cc = getCCFromYesOrMaybe(norm16);
            if (onlyContiguous && cc != 0 && prevCC == 0 && prevBoundary < prevSrc &&
                getTrailCCFromCompYesAndZeroCC(prevBoundary, prevSrc) > cc) {
                // not FCD
            } else if (prevCC <= cc || cc == 0) {
                prevCC = cc;
                if (norm16 < NORM2_MIN_YES_YES_WITH_CC) {
                    if (pQCResult == nullptr) return prevBoundary;
                    *pQCResult = 2;  // maybe
                }
                continue;
            }
        }
        if (pQCResult != nullptr) *pQCResult = 0;  // no
        return prevBoundary;
    }
}

// Judges c by the first character of its mapping, if it has one. A doubtful case, such as a second
// algorithmic mapping, answers false, which costs only a longer piece.
UBool Normalizer2Impl::hasCompBoundaryBefore(UChar32 c, uint16_t norm16) const {
    if (isDecompNoAlgorithmic(norm16) && !isMaybeOrNonZeroCC(norm16)) {
        c = mapAlgorithmic(c, norm16);
        norm16 = getNorm16(c);
    }
    if (isCompYesAndZeroCC(norm16)) return true;
    if (isMaybeOrNonZeroCC(norm16) || isDecompNoAlgorithmic(norm16)) return false;
    const uint16_t *mapping = getMapping(norm16);
    uint16_t firstUnit = *mapping++;
    // A character with an empty mapping vanishes and its neighbours meet, so it offers no
    // boundary.
    if ((firstUnit & NORM2_MAPPING_LENGTH_MASK) == 0) return false;
    // The additional word is stepped over even when its high byte is zero, as the mapping's text
    // begins after it. A non-zero high byte means that the text starts with a mark.
    if ((firstUnit & NORM2_MAPPING_HAS_CCC_LCCC_WORD) && (*mapping++ & 0xff00)) return false;
    const UChar *p = (const UChar *)mapping;
    UChar32 first;
    nextNorm16(p, p + (firstUnit & NORM2_MAPPING_LENGTH_MASK), first);
    return isCompYesAndZeroCC(getNorm16(first));
}

UBool Normalizer2Impl::hasCompBoundaryAfter(UChar32 c, UBool onlyContiguous,
                                            UBool testInert) const {
    // The second pass judges the target of an algorithmic mapping; if that maps algorithmically
    // again, the answer is false.
    for (int step = 0; step < 2; ++step) {
        uint16_t norm16 = getNorm16(c);
        if (isInert(norm16)) return true;
        if (norm16 <= minYesNo) {
            // Hangul LVT has a boundary after it; LV and forward-combining characters do not.
            return isHangul(norm16) && !isHangulWithoutJamoT((UChar)c);
        }
        // With testInert the limit is lower: characters from minNoNo on answer false even if a
        // boundary follows their mapping.
        if (norm16 >= (testInert ? minNoNo : minMaybeYes)) return false;
        if (isDecompNoAlgorithmic(norm16)) {
            c = mapAlgorithmic(c, norm16);
            continue;
        }
        // The high byte is the trail cc, so 0x1ff admits 0 and 1. From 2 up, a following mark of a
        // lower class could still move in front of the mapping's last mark.
        uint16_t firstUnit = *getMapping(norm16);
        return (firstUnit & NORM2_MAPPING_LENGTH_MASK) != 0 &&
               (firstUnit & (NORM2_MAPPING_PLUS_COMPOSITION_LIST | NORM2_MAPPING_NO_COMP_BOUNDARY_AFTER)) == 0 &&
               (!onlyContiguous || firstUnit <= 0x1ff);
    }
    return false;
}

// previousNorm16 moves p back, so p ends in front of the character that has the boundary, or at
// start if none has.
const UChar *Normalizer2Impl::findPreviousCompBoundary(const UChar *start, const UChar *p) const {
    while (start < p) {
        UChar32 c;
        uint16_t norm16 = previousNorm16(start, p, c);
        if (hasCompBoundaryBefore(c, norm16)) break;
    }
    return p;
}

// The character at p is tested first, so p comes back unchanged if it has a boundary before it.
const UChar *Normalizer2Impl::findNextCompBoundary(const UChar *p, const UChar *limit) const {
    while (p < limit) {
        const UChar *codePointStart = p;
        UChar32 c;
        uint16_t norm16 = nextNorm16(p, limit, c);
        if (hasCompBoundaryBefore(c, norm16)) return codePointStart;
    }
    return p;
}

U_NAMESPACE_END
