// The unhandled engine and the built-in factory of dictionary engines.
#include "breaks/brkeng.h"

#include <string.h>

#include "breaks/dictbe.h"
#include "breaks/triedict.h"
#include "containers/uvector.h"
#include "foundation/umutex.h"
#include "resources/uresimp.h"
#include "vok/uchar.h"
#include "vok/udata.h"
#include "vok/uniset.h"
#include "vok/ures.h"
#include "vok/ustring.h"

// Chooses the engine that splits a run of characters for a break type. UnhandledEngine only steps
// over runs of a script and reports no breaks. VOKLanguageBreakFactory keeps a stack of Thai and
// Khmer engines: a request first searches that stack, and when no engine there covers the
// character, it loads the script's dictionary, wraps it in an engine and pushes it. The stack is
// shared between threads, so it is searched and extended only under the mutex, while loading runs
// outside it. Ownership passes from data item to dictionary to engine to stack, and each failure
// path deletes what has not yet been handed on.
U_NAMESPACE_BEGIN

LanguageBreakEngine::LanguageBreakEngine() {}
LanguageBreakEngine::~LanguageBreakEngine() {}

LanguageBreakFactory::LanguageBreakFactory() {}
LanguageBreakFactory::~LanguageBreakFactory() {}

namespace {

// Must equal the length of fHandled, since this bound guards every index taken from a break type.
// Title, type 4, has no slot there.
constexpr int32_t kUnhandledTypes = 4;  // character, word, line, sentence
constexpr int32_t kBreakTypes = 5;      // and title

}  // namespace

// ---------------------------------------------------------------------------
// UnhandledEngine

UnhandledEngine::UnhandledEngine(UErrorCode &) {
    // The destructor deletes all four slots, so the ones never filled have to be null.
    for (UnicodeSet *&set : fHandled) set = nullptr;
}

UnhandledEngine::~UnhandledEngine() {
    for (UnicodeSet *set : fHandled) delete set;
}

// A type that has seen no character yet still has a null set and handles nothing. Type 4 fails the
// range test before the array is read.
UBool UnhandledEngine::handles(UChar32 c, int32_t breakType) const {
    return breakType >= 0 && breakType < kUnhandledTypes && fHandled[breakType] != nullptr &&
           fHandled[breakType]->contains(c);
}

int32_t UnhandledEngine::findBreaks(UText *text, int32_t startPos, int32_t endPos, UBool reverse,
                                    int32_t breakType, UStack &) const {
    if (breakType >= 0 && breakType < kUnhandledTypes && fHandled[breakType] != nullptr) {
        const UnicodeSet &set = *fHandled[breakType];
        UChar32 c = utext_current32(text);
        if (reverse) {
            while ((int32_t)utext_getNativeIndex(text) > startPos && set.contains(c)) {
                c = utext_previous32(text);
            }
        } else {
            // The index is tested first, so the scan stops at endPos even when the run goes on.
            // utext_next32 returns the character it passes over, so the next one to test is read
            // separately.
            while ((int32_t)utext_getNativeIndex(text) < endPos && set.contains(c)) {
                utext_next32(text);
                c = utext_current32(text);
            }
        }
    }
    return 0;
}

// The set is replaced, not extended: after a Thai and then a Lao character of one type, it holds
// Lao only. Characters already in the set cost just a lookup.
void UnhandledEngine::handleCharacter(UChar32 c, int32_t breakType) {
    if (breakType < 0 || breakType >= kUnhandledTypes) return;
    UnicodeSet *&set = fHandled[breakType];
    if (set == nullptr) {
        set = new UnicodeSet();
        if (set == nullptr) return;
    }
    if (!set->contains(c)) {
        UErrorCode status = U_ZERO_ERROR;
        set->applyIntPropertyValue(UCHAR_SCRIPT, u_getIntPropertyValue(c, UCHAR_SCRIPT), status);
    }
}

// ---------------------------------------------------------------------------
// VOKLanguageBreakFactory

namespace {

// The stack holds void pointers, so whatever is pushed must be a LanguageBreakEngine pointer for
// this cast to hold. The virtual destructor then runs the derived engine's cleanup.
void U_CALLCONV deleteEngine(void *obj) { delete static_cast<LanguageBreakEngine *>(obj); }

// The engine on the stack, newest first, that handles c; null when none.
const LanguageBreakEngine *findEngine(const UStack &engines, UChar32 c, int32_t breakType) {
    for (int32_t i = engines.size() - 1; i >= 0; --i) {
        const LanguageBreakEngine *engine = static_cast<const LanguageBreakEngine *>(engines.elementAt(i));
        if (engine != nullptr && engine->handles(c, breakType)) return engine;
    }
    return nullptr;
}

// Tries types 0 to 4, so an engine that serves only some of them still counts as covering c.
bool handlesAnyType(const LanguageBreakEngine &engine, UChar32 c) {
    for (int32_t type = 0; type < kBreakTypes; ++type) {
        if (engine.handles(c, type)) return true;
    }
    return false;
}

// Whether an engine on the stack handles c for some break type: the engine
// of c's script is loaded, so no other is to be loaded for it.
bool coversCharacter(const UStack &engines, UChar32 c) {
    for (int32_t i = engines.size() - 1; i >= 0; --i) {
        const LanguageBreakEngine *engine = static_cast<const LanguageBreakEngine *>(engines.elementAt(i));
        if (engine != nullptr && handlesAnyType(*engine, c)) return true;
    }
    return false;
}

// Includes the terminating zero, so the longest name accepted is 255 characters.
constexpr int32_t kMaxDictionaryFileName = 256;

}  // namespace

VOKLanguageBreakFactory::VOKLanguageBreakFactory(UErrorCode &) : fEngines(nullptr) {}

VOKLanguageBreakFactory::~VOKLanguageBreakFactory() { delete fEngines; }

// Returns null both when no engine exists for c and when the one that exists does not do this
// break type. The factory keeps ownership of the result.
const LanguageBreakEngine *VOKLanguageBreakFactory::getEngineFor(UChar32 c, int32_t breakType) {
    if (umtx_loadAcquire(fEngines) == nullptr) {
        UErrorCode status = U_ZERO_ERROR;
        UStack *engines = new UStack(deleteEngine, nullptr, status);
        if (engines == nullptr) return nullptr;
        if (U_FAILURE(status)) {
            delete engines;
            return nullptr;
        }
        // publishOnce takes the mutex itself, so it is called before the locked block below. If
        // another thread was first, it deletes this stack and fEngines is the other one.
        publishOnce(fEngines, engines);
    }
    {
        Mutex lock;
        const LanguageBreakEngine *engine = findEngine(*fEngines, c, breakType);
        // A covered character returns here even with a null engine; otherwise each request for an
        // unsupported type would load the dictionary again.
        if (engine != nullptr || coversCharacter(*fEngines, c)) return engine;
    }
    const LanguageBreakEngine *created = loadEngineFor(c, breakType);
    if (created == nullptr) return nullptr;
    if (!handlesAnyType(*created, c)) {
        delete created;  // c is of the script but not among its dictionary characters
        return nullptr;
    }
    // The lock was released during loading, so the stack may have grown and has to be searched
    // again before the push.
    Mutex lock;
    if (coversCharacter(*fEngines, c)) {
        delete created;  // another thread loaded one meanwhile
        return findEngine(*fEngines, c, breakType);
    }
    // An engine is kept even when it does not do this break type, so that
    // the dictionary is loaded once; the answer for this type is then none.
    UErrorCode status = U_ZERO_ERROR;
    fEngines->push(const_cast<LanguageBreakEngine *>(created), status);
    if (U_FAILURE(status)) {
        delete created;
        return nullptr;
    }
    return created->handles(c, breakType) ? created : nullptr;
}

// The dictionary is loaded before the script is examined, so a script other than Thai or Khmer
// that has one must release it in the default case.
const LanguageBreakEngine *VOKLanguageBreakFactory::loadEngineFor(UChar32 c, int32_t breakType) {
    UErrorCode status = U_ZERO_ERROR;
    UScriptCode code = uscript_getScript(c, &status);
    if (U_FAILURE(status)) return nullptr;
    const CompactTrieDictionary *dict = loadDictionaryFor(code, breakType);
    if (dict == nullptr) return nullptr;
    const LanguageBreakEngine *engine = nullptr;
    switch (code) {
    case USCRIPT_THAI:
        engine = new ThaiBreakEngine(dict, status);
        break;
    case USCRIPT_KHMER:
        engine = new KhmerBreakEngine(dict, status);
        break;
    default:
        delete dict;
        return nullptr;
    }
    if (engine == nullptr) {
        delete dict;  // the engine would have adopted it
    } else if (U_FAILURE(status)) {
        delete engine;
        engine = nullptr;
    }
    return engine;
}

// The break type is ignored: a script has one dictionary for all types.
const CompactTrieDictionary *VOKLanguageBreakFactory::loadDictionaryFor(UScriptCode script, int32_t) {
    UErrorCode status = U_ZERO_ERROR;
    const char *shortName = uscript_getShortName(script);
    if (shortName == nullptr) return nullptr;
    static const char kTree[] = U_VOK_DATA_NAME "-brkitr";
    UResourceBundle *root = ures_open(kTree, "", &status);
    UResourceBundle *dictionaries = ures_getByKeyWithFallback(root, "dictionaries", nullptr, &status);
    int32_t length = 0;
    const UChar *fileName = ures_getStringByKey(dictionaries, shortName, &length, &status);
    char name[kMaxDictionaryFileName];
    // An error from any of the three resource calls above is first looked at here, before fileName
    // is used.
    if (U_SUCCESS(status) && length >= kMaxDictionaryFileName) status = U_BUFFER_OVERFLOW_ERROR;
    const CompactTrieDictionary *dict = nullptr;
    if (U_SUCCESS(status)) {
        u_UCharsToChars(fileName, name, length);
        name[length] = 0;
        // "name.ext": the item name and its type (at most three characters).
        char *dot = strchr(name, '.');
        const char *type = "";
        if (dot != nullptr) {
            *dot = 0;
            type = dot + 1;
            // The split is at the first dot: "a.ctd" gives item "a" and type "ctd", while "a.dict"
            // has a type of four characters and is refused.
            if (strlen(type) > 3) status = U_INVALID_FORMAT_ERROR;
        }
        UDataMemory *item = U_SUCCESS(status)
                                ? udata_openChoice(kTree, type, name, triedict_isAcceptable, nullptr, &status)
                                : nullptr;
        if (U_SUCCESS(status)) {
            CompactTrieDictionary *loaded = new CompactTrieDictionary(item, status);
            if (loaded == nullptr) {
                // Without a dictionary object nothing has taken over the item, so it is closed
                // here.
                udata_close(item);
            } else if (U_FAILURE(status)) {
                delete loaded;  // closes the item
            } else {
                dict = loaded;
            }
        }
    }
    // The bundles stay open until the file name they supplied has been copied into name.
    ures_close(dictionaries);
    ures_close(root);
    return dict;
}

U_NAMESPACE_END
