// Language break engines: the objects a break iterator hands runs of
// dictionary characters to, and the factory that makes them per script.
#ifndef VOK_BREAKS_BRKENG_H
#define VOK_BREAKS_BRKENG_H

#include "foundation/umutex.h"
#include "vok/uobject.h"
#include "vok/uscript.h"
#include "vok/utext.h"

U_NAMESPACE_BEGIN

/*
 * Publishes a newly made object in slot unless another thread published
 * one first, in which case the new one is deleted; true when it was
 * published. Readers take the slot with umtx_loadAcquire.
 */
template <typename T>
bool publishOnce(T *&slot, T *made) {
    {
        Mutex lock;
        if (slot == nullptr) {
            umtx_storeRelease(slot, made);
            return true;
        }
    }
    delete made;
    return false;
}

class UnicodeSet;
class UStack;
class CompactTrieDictionary;

/*
 * Divides runs of characters into words or line-break units. Engines are
 * shared by every iterator of the process once created and are read-only.
 * Break types are the iterator kinds: 0 character, 1 word, 2 line,
 * 3 sentence, 4 title.
 */
class U_COMMON_API LanguageBreakEngine : public UMemory {
public:
    LanguageBreakEngine();
    virtual ~LanguageBreakEngine();

    /* Whether this engine divides runs containing c for the break type. */
    virtual UBool handles(UChar32 c, int32_t breakType) const = 0;

    /*
     * Finds breaks in the run of handled characters at the text's current
     * index, going forward up to endPos or backward down to startPos.
     * Pushes the break positions (native indexes) onto foundBreaks, leaves
     * the text after the run (forward) or at its start (reverse) and
     * returns the number of breaks pushed.
     */
    virtual int32_t findBreaks(UText *text, int32_t startPos, int32_t endPos,
                               UBool reverse, int32_t breakType,
                               UStack &foundBreaks) const = 0;
};

/* Makes language break engines on request. */
class U_COMMON_API LanguageBreakFactory : public UMemory {
public:
    LanguageBreakFactory();
    virtual ~LanguageBreakFactory();

    /*
     * An engine that handles c for the break type, or null. The engine
     * belongs to the factory and lives as long as it does.
     */
    virtual const LanguageBreakEngine *getEngineFor(UChar32 c, int32_t breakType) = 0;
};

/*
 * The engine for characters that no dictionary covers: per break type it
 * handles the script of the last such character it was given, and only
 * skips runs of it, reporting no breaks. Owned by one iterator.
 */
class U_COMMON_API UnhandledEngine : public LanguageBreakEngine {
public:
    explicit UnhandledEngine(UErrorCode &status);
    virtual ~UnhandledEngine();

    virtual UBool handles(UChar32 c, int32_t breakType) const;
    virtual int32_t findBreaks(UText *text, int32_t startPos, int32_t endPos,
                               UBool reverse, int32_t breakType,
                               UStack &foundBreaks) const;

    /*
     * Makes the engine handle c for break types 0..3: when the type's set
     * lacks c, the set becomes every character of c's script.
     */
    virtual void handleCharacter(UChar32 c, int32_t breakType);

private:
    UnicodeSet *fHandled[4];
};

/*
 * The built-in factory: makes a Thai or Khmer dictionary engine from the
 * dictionary that the root break-iterator bundle names for the script, and
 * keeps every engine it made until it is deleted.
 */
class U_COMMON_API VOKLanguageBreakFactory : public LanguageBreakFactory {
public:
    explicit VOKLanguageBreakFactory(UErrorCode &status);
    virtual ~VOKLanguageBreakFactory();

    virtual const LanguageBreakEngine *getEngineFor(UChar32 c, int32_t breakType);

protected:
    /* A new engine for c's script, or null when there is none. */
    virtual const LanguageBreakEngine *loadEngineFor(UChar32 c, int32_t breakType);
    /* The script's word dictionary (the caller owns it), or null. */
    virtual const CompactTrieDictionary *loadDictionaryFor(UScriptCode script,
                                                           int32_t breakType);

private:
    /* Engines made so far, newest on top; created on first use. */
    UStack *fEngines;
};

U_NAMESPACE_END

#endif
