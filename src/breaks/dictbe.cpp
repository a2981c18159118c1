// Dictionary break engines for Thai and Khmer.
//
// A run is divided greedily from its start. At each position the dictionary
// gives the candidate words (every word that is a prefix of the text); when
// there are several, the one after which the most further words follow
// (looking at most three words ahead) wins. Text the dictionary does not
// know is attached to a short word before it, or skipped up to a place
// where a word plausibly begins. Combining marks always stay with the
// character before them.
#include "breaks/dictbe.h"

#include "breaks/triedict.h"
#include "containers/uvector.h"
#include "vok/unistr.h"

U_NAMESPACE_BEGIN

// ---------------------------------------------------------------------------
// DictionaryBreakEngine

DictionaryBreakEngine::DictionaryBreakEngine(uint32_t breakTypes) : fTypes(breakTypes) {}

DictionaryBreakEngine::~DictionaryBreakEngine() {}

UBool DictionaryBreakEngine::handles(UChar32 c, int32_t breakType) const {
    return breakType >= 0 && breakType < 32 && ((fTypes >> breakType) & 1) != 0 && fSet.contains(c);
}

void DictionaryBreakEngine::setCharacters(const UnicodeSet &set) {
    fSet = set;
    fSet.freeze();
}

int32_t DictionaryBreakEngine::findBreaks(UText *text, int32_t startPos, int32_t endPos, UBool reverse,
                                          int32_t breakType, UStack &foundBreaks) const {
    int32_t start = (int32_t)utext_getNativeIndex(text);
    int32_t rangeStart, rangeEnd, reached;
    if (reverse) {
        // Back over the run; the range ends after the character at the start.
        utext_next32(text);
        rangeEnd = (int32_t)utext_getNativeIndex(text);
        utext_setNativeIndex(text, start);
        UChar32 c = utext_current32(text);
        UBool inSet = fSet.contains(c);
        while ((reached = (int32_t)utext_getNativeIndex(text)) > startPos && inSet) {
            c = utext_previous32(text);
            inSet = fSet.contains(c);
        }
        if (!inSet) {
            utext_next32(text);  // the run starts after the character that ended it
            reached = (int32_t)utext_getNativeIndex(text);
        }
        rangeStart = reached < startPos ? startPos : reached;
    } else {
        UChar32 c = utext_current32(text);
        while ((reached = (int32_t)utext_getNativeIndex(text)) < endPos && fSet.contains(c)) {
            utext_next32(text);
            c = utext_current32(text);
        }
        rangeStart = start;
        rangeEnd = reached;
    }
    int32_t result = 0;
    if (breakType >= 0 && breakType < 32 && ((fTypes >> breakType) & 1) != 0) {
        result = divideUpDictionaryRange(text, rangeStart, rangeEnd, foundBreaks);
        utext_setNativeIndex(text, reached);
    }
    return result;
}

// ---------------------------------------------------------------------------
// Dividing a range

namespace {

constexpr int32_t kLookahead = 3;              // words looked at to choose a candidate
constexpr int32_t kRootCombineThreshold = 3;   // words shorter than this take unknown text after them
constexpr int32_t kPrefixCombineThreshold = 3; // unless that text starts this much of a word
constexpr int32_t kMinWordSpan = 4;            // shorter runs are left whole
constexpr int kMaxCandidates = 20;

constexpr UChar32 kPaiyannoi = 0x0E2F;
constexpr UChar32 kMaiyamok = 0x0E46;

// The candidate words at one position of the text, longest last. Lengths
// are native lengths, so that the engines work on any text encoding.
class PossibleWord {
public:
    PossibleWord() : fCount(0), fPrefix(0), fOffset(-1), fMark(0), fCurrent(0) {}

    // Computes (or reuses, at the same position) the candidates at the
    // current index and leaves the text after the longest.
    int candidates(UText *text, const TrieWordDictionary *dict, int32_t rangeEnd) {
        int32_t start = (int32_t)UTEXT_GETNATIVEINDEX(text);
        if (start != fOffset) {
            fOffset = start;
            int32_t chars[kMaxCandidates];
            int found = 0;
            fPrefix = dict->matches(text, rangeEnd - start, chars, found, kMaxCandidates);
            fCount = 0;
            if ((int32_t)UTEXT_GETNATIVEINDEX(text) - start == fPrefix) {
                // One native unit per character (UTF-16 text).
                for (int k = 0; k < found; ++k) {
                    if (chars[k] > 0) fLengths[fCount++] = chars[k];
                }
            } else {
                utext_setNativeIndex(text, start);
                int32_t walked = 0;
                for (int k = 0; k < found; ++k) {
                    if (chars[k] <= walked) continue;
                    utext_moveIndex32(text, chars[k] - walked);
                    walked = chars[k];
                    int32_t end = (int32_t)utext_getNativeIndex(text);
                    if (end > rangeEnd) break;
                    fLengths[fCount++] = end - start;
                }
            }
        }
        UTEXT_SETNATIVEINDEX(text, fCount > 0 ? start + fLengths[fCount - 1] : start);
        fCurrent = fMark = fCount - 1;
        return fCount;
    }

    // Moves the text after the marked candidate; returns its length.
    int32_t acceptMarked(UText *text) {
        UTEXT_SETNATIVEINDEX(text, fOffset + fLengths[fMark]);
        return fLengths[fMark];
    }

    // Moves to the next shorter candidate; false when there is none.
    UBool backUp(UText *text) {
        if (fCurrent <= 0) return FALSE;
        --fCurrent;
        UTEXT_SETNATIVEINDEX(text, fOffset + fLengths[fCurrent]);
        return TRUE;
    }

    int32_t longestPrefix() const { return fPrefix; }
    void markCurrent() { fMark = fCurrent; }

private:
    int32_t fLengths[kMaxCandidates];
    int fCount;
    int32_t fPrefix;  // characters of the longest prefix of any word
    int32_t fOffset;  // where the candidates were computed, -1 for none
    int fMark;
    int fCurrent;
};

// Among several candidates at the first slot, marks the one after which
// another word follows, preferring one after which two more follow.
void chooseCandidate(PossibleWord *words, int32_t wordsFound, UText *text,
                     const TrieWordDictionary *dict, int32_t rangeEnd) {
    PossibleWord &first = words[wordsFound % kLookahead];
    PossibleWord &second = words[(wordsFound + 1) % kLookahead];
    PossibleWord &third = words[(wordsFound + 2) % kLookahead];
    if ((int32_t)utext_getNativeIndex(text) >= rangeEnd) return;
    do {
        if (second.candidates(text, dict, rangeEnd) > 0) {
            first.markCurrent();
            if ((int32_t)utext_getNativeIndex(text) >= rangeEnd) return;
            do {
                if (third.candidates(text, dict, rangeEnd) > 0) {
                    first.markCurrent();
                    return;
                }
            } while (second.backUp(text));
        }
    } while (first.backUp(text));
}

// Native length of the code point at the index.
int32_t nextLength(UText *text) {
    int32_t before = (int32_t)utext_getNativeIndex(text);
    utext_next32(text);
    return (int32_t)utext_getNativeIndex(text) - before;
}

// Whether [start, limit) holds fewer than n characters; leaves the text at limit.
bool fewerCharacters(UText *text, int32_t start, int32_t limit, int32_t n) {
    if (limit - start < n) return true;
    utext_setNativeIndex(text, start);
    bool fewer = !utext_moveIndex32(text, n) || utext_getNativeIndex(text) > limit;
    utext_setNativeIndex(text, limit);
    return fewer;
}

int32_t divideRange(const WordBreakSets &sets, const TrieWordDictionary *dict, UBool thaiSuffixes,
                    UText *text, int32_t rangeStart, int32_t rangeEnd, UStack &foundBreaks) {
    if (fewerCharacters(text, rangeStart, rangeEnd, kMinWordSpan)) return 0;

    PossibleWord words[kLookahead];
    int32_t wordsFound = 0;
    UErrorCode status = U_ZERO_ERROR;
    int32_t current;
    utext_setNativeIndex(text, rangeStart);
    while (U_SUCCESS(status) && (current = (int32_t)utext_getNativeIndex(text)) < rangeEnd) {
        int32_t wordLength = 0;

        // 1. The word at the current position.
        PossibleWord &word = words[wordsFound % kLookahead];
        int candidates = word.candidates(text, dict, rangeEnd);
        if (candidates > 1) chooseCandidate(words, wordsFound, text, dict, rangeEnd);
        if (candidates > 0) {
            wordLength = word.acceptMarked(text);
            ++wordsFound;
        }

        // 2. Unknown text after no word or a short one: attach it, up to
        // a place where a word plausibly begins.
        if ((int32_t)utext_getNativeIndex(text) < rangeEnd &&
            fewerCharacters(text, current, current + wordLength, kRootCombineThreshold)) {
            PossibleWord &next = words[wordsFound % kLookahead];
            if (next.candidates(text, dict, rangeEnd) <= 0 &&
                (wordLength == 0 || next.longestPrefix() < kPrefixCombineThreshold)) {
                int32_t remaining = rangeEnd - (current + wordLength);
                UChar32 pc = utext_current32(text);
                int32_t chars = 0;
                for (;;) {
                    int32_t step = nextLength(text);
                    chars += step;
                    remaining -= step;
                    if (remaining <= 0) break;
                    UChar32 uc = utext_current32(text);
                    if (sets.endWord.contains(pc) && sets.beginWord.contains(uc)) {
                        int found = words[(wordsFound + 1) % kLookahead].candidates(text, dict, rangeEnd);
                        utext_setNativeIndex(text, current + wordLength + chars);
                        if (found > 0) break;
                    }
                    pc = uc;
                }
                if (wordLength <= 0) ++wordsFound;
                wordLength += chars;
            } else {
                utext_setNativeIndex(text, current + wordLength);
            }
        }

        // 3. Never break before a combining mark.
        int32_t position;
        while ((position = (int32_t)utext_getNativeIndex(text)) < rangeEnd &&
               sets.mark.contains(utext_current32(text))) {
            wordLength += nextLength(text);
        }

        // 4. A suffix character that starts no word joins the word before
        // it: PAIYANNOI unless a suffix precedes it, MAIYAMOK unless
        // another MAIYAMOK does.
        if ((int32_t)utext_getNativeIndex(text) < rangeEnd && wordLength > 0) {
            UChar32 uc;
            if (thaiSuffixes && words[wordsFound % kLookahead].candidates(text, dict, rangeEnd) <= 0 &&
                sets.suffix.contains(uc = utext_current32(text))) {
                if (uc == kPaiyannoi) {
                    if (!sets.suffix.contains(utext_previous32(text))) {
                        utext_next32(text);
                        wordLength += nextLength(text);
                        uc = utext_current32(text);
                    } else {
                        utext_next32(text);
                    }
                }
                if (uc == kMaiyamok && (int32_t)utext_getNativeIndex(text) < rangeEnd) {
                    if (utext_previous32(text) != kMaiyamok) {
                        utext_next32(text);
                        wordLength += nextLength(text);
                    } else {
                        utext_next32(text);
                    }
                }
            } else {
                utext_setNativeIndex(text, current + wordLength);
            }
        }

        // 5. The word's end is a break.
        if (wordLength > 0) foundBreaks.push(current + wordLength, status);
    }
    // The end of the range is not a break of the dictionary's.
    if (!foundBreaks.isEmpty() && foundBreaks.peeki() >= rangeEnd) {
        foundBreaks.popi();
        --wordsFound;
    }
    return wordsFound;
}

void freezeSets(WordBreakSets &sets) {
    sets.word.freeze();
    sets.endWord.freeze();
    sets.beginWord.freeze();
    sets.suffix.freeze();
    sets.mark.freeze();
}

constexpr uint32_t kWordAndLine = (1 << 1) | (1 << 2);

}  // namespace

// The word and mark sets from their patterns; a word may end at any letter
// of the script until the script's engine says otherwise.
WordDictionaryBreakEngine::WordDictionaryBreakEngine(const TrieWordDictionary *adoptDictionary, UBool suffixes,
                                                     const char16_t *wordPattern, const char16_t *markPattern,
                                                     UErrorCode &status)
    : DictionaryBreakEngine(kWordAndLine), fDictionary(adoptDictionary), fSuffixes(suffixes) {
    fSets.word.applyPattern(UnicodeString(wordPattern), status);
    fSets.mark.applyPattern(UnicodeString(markPattern), status);
    fSets.mark.add(0x0020);
    if (U_FAILURE(status)) return;
    setCharacters(fSets.word);
    fSets.endWord = fSets.word;
}

WordDictionaryBreakEngine::~WordDictionaryBreakEngine() { delete fDictionary; }

int32_t WordDictionaryBreakEngine::divideUpDictionaryRange(UText *text, int32_t rangeStart, int32_t rangeEnd,
                                                           UStack &foundBreaks) const {
    return divideRange(fSets, fDictionary, fSuffixes, text, rangeStart, rangeEnd, foundBreaks);
}

// ---------------------------------------------------------------------------
// Thai

ThaiBreakEngine::ThaiBreakEngine(const TrieWordDictionary *adoptDictionary, UErrorCode &status)
    : WordDictionaryBreakEngine(adoptDictionary, TRUE, u"[[:Thai:]&[:LineBreak=SA:]]",
                                u"[[:Thai:]&[:LineBreak=SA:]&[:M:]]", status) {
    if (U_FAILURE(status)) return;
    fSets.endWord.remove(0x0E31);  // MAI HAN-AKAT
    fSets.endWord.remove(0x0E40, 0x0E44);  // SARA E through SARA AI MAIMALAI
    fSets.beginWord.add(0x0E01, 0x0E2E);  // KO KAI through HO NOKHUK
    fSets.beginWord.add(0x0E40, 0x0E44);
    fSets.suffix.add(kPaiyannoi);
    fSets.suffix.add(kMaiyamok);
    freezeSets(fSets);
}

// ---------------------------------------------------------------------------
// Khmer

KhmerBreakEngine::KhmerBreakEngine(const TrieWordDictionary *adoptDictionary, UErrorCode &status)
    : WordDictionaryBreakEngine(adoptDictionary, FALSE, u"[[:Khmr:]&[:LineBreak=SA:]]",
                                u"[[:Khmr:]&[:LineBreak=SA:]&[:M:]]", status) {
    if (U_FAILURE(status)) return;
    fSets.beginWord.add(0x1780, 0x17B3);  // KA through QAU
    freezeSets(fSets);
}

U_NAMESPACE_END
