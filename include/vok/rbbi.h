/**
 * @file
 * vok: RuleBasedBreakIterator, the break iterator driven by compiled break
 * rules (state machines over character categories), which hands runs of
 * dictionary characters (Thai, Khmer) to dictionary engines.
 */
#ifndef VOK_RBBI_H
#define VOK_RBBI_H

#include "vok/brkiter.h"

#ifdef __cplusplus

#include "vok/parseerr.h"
#include "vok/schriter.h"
#include "vok/uchriter.h"
#include "vok/udata.h"

U_NAMESPACE_BEGIN

struct RBBIDataHeader;
struct RBBIStateTable;
class RBBIDataWrapper;
class LanguageBreakEngine;
class UnhandledEngine;
class UStack;

/** A break iterator over compiled break rules. */
class U_COMMON_API RuleBasedBreakIterator : public BreakIterator {
public:
    /** An iterator without rules: every navigation function returns DONE. */
    RuleBasedBreakIterator();
    /** A copy sharing the rules of that, over a shallow clone of its text. */
    RuleBasedBreakIterator(const RuleBasedBreakIterator &that);
    /** Compiles the rules; errors are described in parseError. */
    RuleBasedBreakIterator(const UnicodeString &rules, UParseError &parseError, UErrorCode &status);
    /**
     * Over the caller's compiled rules (not copied, they must outlive the
     * iterator). ruleLength must be at least the rules' total length:
     * otherwise U_ILLEGAL_ARGUMENT_ERROR.
     */
    RuleBasedBreakIterator(const uint8_t *compiledRules, uint32_t ruleLength, UErrorCode &status);
    /** Over the rules of a data item, which it adopts. */
    RuleBasedBreakIterator(UDataMemory *udm, UErrorCode &status);
    /** Over a uprv_malloc'd rule block, which it adopts. */
    RuleBasedBreakIterator(RBBIDataHeader *data, UErrorCode &status);

    virtual ~RuleBasedBreakIterator();

    /** Shares the rules of that and clones its text shallowly. */
    RuleBasedBreakIterator &operator=(const RuleBasedBreakIterator &that);

    UBool operator==(const BreakIterator &that) const override;
    RuleBasedBreakIterator *clone() const override;

    CharacterIterator &getText() const override;
    UText *getUText(UText *fillIn, UErrorCode &status) const override;
    void setText(const UnicodeString &newText) override;
    void setText(UText *ut, UErrorCode &status) override;
    void adoptText(CharacterIterator *newText) override;

    int32_t first() override;
    int32_t last() override;
    int32_t previous() override;
    int32_t next() override;
    int32_t current() const override;
    int32_t following(int32_t offset) override;
    int32_t preceding(int32_t offset) override;
    UBool isBoundary(int32_t offset) override;
    int32_t next(int32_t n) override;

    BreakIterator *createBufferClone(void *stackBuffer, int32_t &bufferSize,
                                     UErrorCode &status) override;

    /** The forward table's length. */
    virtual int32_t hashCode() const;
    /** The rule source (empty without rules). */
    virtual const UnicodeString &getRules() const;
    /** The largest status value of the rules that gave the current boundary. */
    virtual int32_t getRuleStatus() const;
    /** Copies at most capacity status values of the current boundary; returns their count. */
    virtual int32_t getRuleStatusVec(int32_t *fillInVec, int32_t capacity, UErrorCode &status);
    /** The compiled rules and their length (NULL and 0 without rules). */
    virtual const uint8_t *getBinaryRules(uint32_t &length);
    /** Drops the cached dictionary breaks. */
    virtual void reset();
    /** The kind, which selects the dictionary engines' behaviour (0..4). */
    virtual void setBreakType(int32_t type);

    UOBJECT_DECLARE_RTTI()

private:
    UText fText;
    UBool fTextIsOneChunk;  // the whole text is fText's chunk: read it as an array
    CharacterIterator *fCharIter;
    StringCharacterIterator *fSCharIter;
    UCharCharacterIterator *fDCharIter;
    RBBIDataWrapper *fData;
    int32_t fLastRuleStatusIndex;
    UBool fLastStatusIndexValid;
    int32_t fDictionaryCharCount;
    int32_t *fCachedBreakPositions;
    int32_t fNumCachedBreakPositions;
    int32_t fPositionInCache;
    UStack *fLanguageBreakEngines;
    UnhandledEngine *fUnhandledBreakEngine;
    int32_t fBreakType;

    void init();
    void initText();
    int32_t handleNext(const RBBIStateTable *statetable);
    int32_t handlePrevious(const RBBIStateTable *statetable);
    void makeRuleStatusValid();
    int32_t checkDictionary(int32_t startPos, int32_t endPos, UBool reverse);
    const LanguageBreakEngine *getLanguageBreakEngine(UChar32 c);
    int32_t textLength() const;
    void positionTo(int32_t index);
    int32_t nextFromCache();
    int32_t previousFromCache();
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
