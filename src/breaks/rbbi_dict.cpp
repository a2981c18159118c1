// The rule-based break iterator's hand-off of dictionary runs: finding the
// engine for a character, letting engines divide the runs, and the cache of
// the break positions they found.
#include "vok/rbbi.h"

#include "breaks/brkeng.h"
#include "breaks/rbbidata.h"
#include "containers/uvector.h"
#include "foundation/cmemory.h"
#include "foundation/ucln.h"
#include "foundation/umutex.h"

U_NAMESPACE_BEGIN

namespace {

// The process-wide factories, asked from the last added down; created once.
UStack *gLanguageBreakFactories = nullptr;

void U_CALLCONV deleteFactory(void *obj) { delete (LanguageBreakFactory *)obj; }

UBool U_CALLCONV breakiterator_cleanup_dict() {
    delete gLanguageBreakFactories;
    gLanguageBreakFactories = nullptr;
    return true;
}

UStack *getLanguageBreakFactories(UErrorCode &status) {
    UStack *factories = umtx_loadAcquire(gLanguageBreakFactories);
    if (factories != nullptr || U_FAILURE(status)) return factories;
    factories = new UStack(deleteFactory, nullptr, status);
    if (factories == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    if (U_SUCCESS(status)) {
        LanguageBreakFactory *builtin = new VOKLanguageBreakFactory(status);
        if (builtin == nullptr) {
            status = U_MEMORY_ALLOCATION_ERROR;
        } else if (U_FAILURE(status)) {
            delete builtin;
        } else {
            factories->push(builtin, status);
        }
    }
    if (U_FAILURE(status)) {
        delete factories;
        return nullptr;
    }
    if (publishOnce(gLanguageBreakFactories, factories)) {
        ucln_common_registerCleanup(UCLN_COMMON_BREAKITERATOR_DICT, breakiterator_cleanup_dict);
    }
    return umtx_loadAcquire(gLanguageBreakFactories);
}

// The UTF-8 provider's function table: dictionary engines divide runs in
// UTF-16 indexes, so UTF-8 texts keep the rule boundaries.
const UTextFuncs *utf8TextFuncs() {
    static const UTextFuncs *funcs = [] {
        UErrorCode status = U_ZERO_ERROR;
        UText probe = UTEXT_INITIALIZER;
        utext_openUTF8(&probe, "", 0, &status);
        const UTextFuncs *f = U_SUCCESS(status) ? probe.pFuncs : nullptr;
        utext_close(&probe);
        return f;
    }();
    return funcs;
}

}  // namespace

const LanguageBreakEngine *RuleBasedBreakIterator::getLanguageBreakEngine(UChar32 c) {
    UErrorCode status = U_ZERO_ERROR;
    if (fLanguageBreakEngines == nullptr) {
        fLanguageBreakEngines = new UStack(status);
        if (fLanguageBreakEngines == nullptr || U_FAILURE(status)) {
            delete fLanguageBreakEngines;
            fLanguageBreakEngines = nullptr;
            return nullptr;
        }
    }
    for (int32_t i = fLanguageBreakEngines->size() - 1; i >= 0; --i) {
        const LanguageBreakEngine *lbe = (const LanguageBreakEngine *)fLanguageBreakEngines->elementAt(i);
        if (lbe->handles(c, fBreakType)) return lbe;
    }

    UStack *factories = getLanguageBreakFactories(status);
    if (factories != nullptr) {
        for (int32_t i = factories->size() - 1; i >= 0; --i) {
            LanguageBreakFactory *factory = (LanguageBreakFactory *)factories->elementAt(i);
            const LanguageBreakEngine *lbe = factory->getEngineFor(c, fBreakType);
            if (lbe != nullptr) {
                fLanguageBreakEngines->push((void *)lbe, status);
                return lbe;
            }
        }
    }

    // No dictionary covers c: the unhandled engine, kept at the bottom of the
    // stack so that engines found later are tried before it, skips its run.
    if (fUnhandledBreakEngine == nullptr) {
        UErrorCode engineStatus = U_ZERO_ERROR;
        fUnhandledBreakEngine = new UnhandledEngine(engineStatus);
        if (fUnhandledBreakEngine == nullptr || U_FAILURE(engineStatus)) {
            delete fUnhandledBreakEngine;
            fUnhandledBreakEngine = nullptr;
            return nullptr;
        }
        fLanguageBreakEngines->insertElementAt(fUnhandledBreakEngine, 0, status);
        if (U_FAILURE(status)) {
            delete fUnhandledBreakEngine;
            fUnhandledBreakEngine = nullptr;
            return nullptr;
        }
    }
    fUnhandledBreakEngine->handleCharacter(c, fBreakType);
    return fUnhandledBreakEngine;
}

// After a state-machine run over [startPos, endPos) that met dictionary
// characters: lets the engines divide the dictionary runs of that range and
// caches the positions they found. Returns the boundary after startPos
// (forward) or before endPos (reverse), and leaves the text there.
int32_t RuleBasedBreakIterator::checkDictionary(int32_t startPos, int32_t endPos, UBool reverse) {
    reset();
    const int32_t proposed = reverse ? startPos : endPos;
    if (fDictionaryCharCount <= 1 || endPos - startPos <= 1 || fText.pFuncs == utf8TextFuncs()) {
        positionTo(proposed);
        return proposed;
    }
    UText *text = &fText;
    auto isDictionary = [this](UChar32 ch) {
        return (fData->getCategory(ch) & RBBI_DICTIONARY_FLAG) != 0;
    };

    // A range that starts (forward) or ends (reverse) inside a dictionary run
    // is widened to the whole run, so that the engine sees the same run
    // whichever way it was reached.
    int32_t rangeStart = startPos, rangeEnd = endPos;
    positionTo(reverse ? endPos : startPos);
    if (reverse) utext_previous32(text);
    if (isDictionary(utext_current32(text))) {
        if (reverse) {
            UChar32 ch;
            do {
                utext_next32(text);
                ch = utext_current32(text);
            } while (ch != U_SENTINEL && isDictionary(ch));
            rangeEnd = current();
        } else {
            for (;;) {
                UChar32 ch = utext_previous32(text);
                if (ch == U_SENTINEL) break;
                if (!isDictionary(ch)) {
                    utext_next32(text);
                    break;
                }
            }
            rangeStart = current();
        }
    }

    // The engines always go forward, so that the positions come in order.
    UErrorCode status = U_ZERO_ERROR;
    UStack breaks(status);
    int32_t foundBreakCount = 0;
    positionTo(rangeStart);
    while (U_SUCCESS(status)) {
        UChar32 ch = utext_current32(text);
        while (current() < rangeEnd && !isDictionary(ch)) {
            utext_next32(text);
            ch = utext_current32(text);
        }
        int32_t here = current();
        if (here >= rangeEnd || ch == U_SENTINEL) break;
        const LanguageBreakEngine *lbe = getLanguageBreakEngine(ch);
        if (lbe == nullptr) break;
        foundBreakCount += lbe->findBreaks(text, rangeStart, rangeEnd, false, fBreakType, breaks);
        if (current() <= here) utext_next32(text);  // an engine that did not move is stepped over
    }

    if (U_SUCCESS(status) && foundBreakCount > 0 && breaks.size() > 0) {
        int32_t count = breaks.size();
        bool addStart = startPos < breaks.elementAti(0);
        bool addEnd = endPos > breaks.peeki();
        int32_t total = count + (addStart ? 1 : 0) + (addEnd ? 1 : 0);
        fCachedBreakPositions = (int32_t *)uprv_malloc((size_t)total * sizeof(int32_t));
        if (fCachedBreakPositions != nullptr) {
            int32_t n = 0;
            if (addStart) fCachedBreakPositions[n++] = startPos;
            for (int32_t i = 0; i < count; ++i) fCachedBreakPositions[n++] = breaks.elementAti(i);
            if (addEnd) fCachedBreakPositions[n++] = endPos;
            fNumCachedBreakPositions = n;
            fPositionInCache = 0;
            if (n > 1) return reverse ? preceding(endPos) : following(startPos);
            reset();
        }
    }
    positionTo(proposed);
    return proposed;
}

U_NAMESPACE_END
