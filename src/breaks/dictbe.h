// Dictionary break engines: divide runs of Thai or Khmer letters into words
// with a word dictionary and a few heuristics for text it does not know.
#ifndef VOK_BREAKS_DICTBE_H
#define VOK_BREAKS_DICTBE_H

#include "breaks/brkeng.h"
#include "vok/uniset.h"

U_NAMESPACE_BEGIN

class TrieWordDictionary;

/*
 * An engine for the characters of one set and the break types of a mask
 * (bit n for type n). findBreaks finds the extent of the run and lets the
 * subclass divide it.
 */
class U_COMMON_API DictionaryBreakEngine : public LanguageBreakEngine {
public:
    explicit DictionaryBreakEngine(uint32_t breakTypes);
    virtual ~DictionaryBreakEngine();

    virtual UBool handles(UChar32 c, int32_t breakType) const;
    virtual int32_t findBreaks(UText *text, int32_t startPos, int32_t endPos, UBool reverse,
                               int32_t breakType, UStack &foundBreaks) const;

protected:
    virtual void setCharacters(const UnicodeSet &set);

    /*
     * Pushes the word ends inside [rangeStart, rangeEnd) of the text onto
     * foundBreaks (never rangeEnd itself) and returns the number of words.
     */
    virtual int32_t divideUpDictionaryRange(UText *text, int32_t rangeStart, int32_t rangeEnd,
                                            UStack &foundBreaks) const = 0;

    UnicodeSet fSet;
    uint32_t fTypes;
};

/*
 * The character classes that steer the division of a run beyond the
 * dictionary: where a word may end and begin, characters that attach to
 * the word before them (suffixes) and characters a break never precedes
 * (marks).
 */
struct U_COMMON_API WordBreakSets {
    UnicodeSet word;
    UnicodeSet endWord;
    UnicodeSet beginWord;
    UnicodeSet suffix;
    UnicodeSet mark;
};

/*
 * Word and line breaks in one script: a run is divided with a word
 * dictionary (adopted) and the script's break sets; suffixes attach to the
 * word before them when the script has them.
 */
class U_COMMON_API WordDictionaryBreakEngine : public DictionaryBreakEngine {
public:
    virtual ~WordDictionaryBreakEngine();

protected:
    WordDictionaryBreakEngine(const TrieWordDictionary *adoptDictionary, UBool suffixes,
                              const char16_t *wordPattern, const char16_t *markPattern, UErrorCode &status);

    virtual int32_t divideUpDictionaryRange(UText *text, int32_t rangeStart, int32_t rangeEnd,
                                            UStack &foundBreaks) const;

    WordBreakSets fSets;

private:
    const TrieWordDictionary *fDictionary;
    UBool fSuffixes;
};

/* Word and line breaks in Thai. Adopts the dictionary. */
class U_COMMON_API ThaiBreakEngine : public WordDictionaryBreakEngine {
public:
    ThaiBreakEngine(const TrieWordDictionary *adoptDictionary, UErrorCode &status);
};

/* Word and line breaks in Khmer (no suffixes). Adopts the dictionary. */
class U_COMMON_API KhmerBreakEngine : public WordDictionaryBreakEngine {
public:
    KhmerBreakEngine(const TrieWordDictionary *adoptDictionary, UErrorCode &status);
};

U_NAMESPACE_END

#endif
