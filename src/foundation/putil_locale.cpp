// The default locale ID and default code page, derived from the POSIX locale
// environment (setlocale, LC_ALL, LC_MESSAGES or LC_CTYPE, LANG).

#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>
#include <string.h>

#include "foundation/charstr.h"
#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "foundation/putilimp.h"
#include "foundation/ucln.h"
#include "foundation/umutex.h"

// Derives two process-wide answers from the POSIX locale settings: a locale ID from the messages
// category and a code page name from the character-type category. Both begin with a POSIX ID
// captured once in a function-local static, so later changes to the C locale or the environment do
// not alter it. The locale ID is then rewritten into heap memory and published with an atomic
// compare-and-swap, while the code page is worked out under the global mutex and kept in a static
// buffer.
U_NAMESPACE_USE

namespace {

const char kPosixDefault[] = "en_US_POSIX";

bool isCOrPosix(const char *id) {
    return id == nullptr || strcmp(id, "C") == 0 || strcmp(id, "POSIX") == 0;
}

// An empty environment variable counts as unset, as POSIX treats it.
const char *getNonEmptyEnv(const char *name) {
    const char *value = getenv(name);
    return value != nullptr && *value != 0 ? value : nullptr;
}

// Queries the C library without changing its locale, since a null second argument to setlocale
// only reads. "C" or "POSIX" is also what a program that never called setlocale sees, so the
// environment is then consulted in POSIX precedence: LC_ALL, the category's own variable, LANG.
const char *lookUpPosixID(int category) {
    const char *id = setlocale(category, nullptr);
    if (isCOrPosix(id)) {
        id = getNonEmptyEnv("LC_ALL");
        if (id == nullptr) {
            id = getNonEmptyEnv(category == LC_MESSAGES ? "LC_MESSAGES" : "LC_CTYPE");
        }
        if (id == nullptr) {
            id = getNonEmptyEnv("LANG");
        }
    }
    return isCOrPosix(id) ? kPosixDefault : id;
}

// A copy of a POSIX ID, made once per process (setlocale's answer may be
// overwritten by later calls). IDs longer than the buffer fall back to the default.
struct PosixID {
    char id[256];
    explicit PosixID(int category) {
        const char *found = lookUpPosixID(category);
        size_t length = strlen(found);
        // The buffer must also hold the terminator, so 255 characters fit and 256 select the
        // default.
        if (length >= sizeof(id)) {
            found = kPosixDefault;
            length = sizeof(kPosixDefault) - 1;
        }
        memcpy(id, found, length + 1);
    }
};

// The local statics are initialized on first use, which C++ makes thread-safe, and live until
// exit, so the returned pointers stay valid. Categories other than these two get the default ID.
const char *getPosixID(int category) {
    if (category == LC_MESSAGES) {
        static const PosixID messages(LC_MESSAGES);
        return messages.id;
    }
    if (category == LC_CTYPE) {
        static const PosixID ctype(LC_CTYPE);
        return ctype.id;
    }
    return kPosixDefault;
}

char *gCorrectedPOSIXLocale = nullptr;

}  // namespace

void putil_freeDefaultLocaleID(void) {
    // Swapping in null before freeing means two concurrent calls cannot free the same block.
    // Pointers handed out earlier become invalid; the next request builds a new copy.
    char *id = __atomic_exchange_n(&gCorrectedPOSIXLocale, (char *)nullptr, __ATOMIC_ACQ_REL);
    uprv_free(id);
}

U_CAPI char *U_EXPORT2 uprv_localeIDFromPOSIXID(const char *posixID) {
    if (posixID == nullptr) {
        return nullptr;
    }
    UErrorCode status = U_ZERO_ERROR;
    CharString corrected;
    bool correctedYet = false;
    const char *dot = strchr(posixID, '.');
    if (dot != nullptr) {
        const char *at = (const char *)memchr(posixID, '@', (size_t)(dot - posixID));
        corrected.append(posixID, (int32_t)((at != nullptr ? at : dot) - posixID), status);
        correctedYet = true;
    }
    const char *at = strrchr(posixID, '@');
    if (at != nullptr) {
        if (!correctedYet) {
            corrected.append(posixID, (int32_t)(at - posixID), status);
            correctedYet = true;
        }
        const char *variant = at + 1;
        const char *variantDot = strchr(variant, '.');
        int32_t variantLength =
            variantDot != nullptr ? (int32_t)(variantDot - variant) : (int32_t)strlen(variant);
        if (variantLength == 7 && strncmp(variant, "nynorsk", 7) == 0) {
            variant = "NY";
            variantLength = 2;
        }
        // The variant is the third field, so a base without a country needs two underscores to
        // leave that field empty: "de_DE.UTF-8@euro" becomes "de_DE_euro", but "no@nynorsk"
        // becomes "no__NY".
        corrected.append(strchr(corrected.data(), '_') == nullptr ? "__" : "_", -1, status);
        corrected.append(variant, variantLength, status);
    }
    if (!correctedYet) {
        corrected.append(posixID, -1, status);
    }
    if (U_FAILURE(status)) {
        return nullptr;
    }
    return uprv_strndup(corrected.data(), corrected.length());
}

U_CAPI const char *U_EXPORT2 uprv_getDefaultLocaleID(void) {
    char *stored = umtx_loadAcquire(gCorrectedPOSIXLocale);
    if (stored != nullptr) {
        return stored;
    }
    char *fresh = uprv_localeIDFromPOSIXID(getPosixID(LC_MESSAGES));
    if (fresh == nullptr) {
        return nullptr;
    }
    // The first copy published wins; a caller that lost the race returns the winner.
    char *expected = nullptr;
    if (__atomic_compare_exchange_n(&gCorrectedPOSIXLocale, &expected, fresh, false,
                                    __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) {
        // Registration is left to the thread whose copy was published, as that copy is what
        // cleanup has to free.
        ucln_common_registerCleanup(UCLN_COMMON_PUTIL, putil_cleanup);
        return fresh;
    }
    uprv_free(fresh);
    return expected;
}

U_CAPI const char *U_EXPORT2 uprv_remapCodesetName(const char *name, const char *locale) {
    if (locale != nullptr && *locale == 0) {
        locale = nullptr;
    }
    if (name == nullptr) {
        return nullptr;
    }
    if (strcmp(name, "euc") == 0) {
        if (locale != nullptr && strcmp(locale, "korean") == 0) {
            return "EUC-KR";
        }
        if (locale != nullptr && strcmp(locale, "japanese") == 0) {
            return "eucjis";
        }
    } else if (strcmp(name, "eucjp") == 0) {
        return "eucjis";
    } else if (locale != nullptr && strcmp(locale, kPosixDefault) != 0 &&
               (strcmp(name, "ANSI_X3.4-1968") == 0 || strcmp(name, "US-ASCII") == 0)) {
        // A real locale reporting plain ASCII is the C library's fallback, not the user's choice.
        return "UTF-8";
    }
    // Names that matched no rule pass through unchanged, including "euc" with neither of the two
    // locales above; the result then points at the caller's own string.
    return *name != 0 ? name : nullptr;
}

namespace {

char gCodesetName[100];
const char *gDefaultCodepage = nullptr;

// Copies at most capacity-1 bytes of [text, text+length) and terminates.
void copyBounded(char *dest, size_t capacity, const char *text, size_t length) {
    if (length >= capacity) {
        length = capacity - 1;
    }
    memcpy(dest, text, length);
    dest[length] = 0;
}

const char *computeDefaultCodepage() {
    const char *posixID = getPosixID(LC_CTYPE);
    // The default ID is passed on as no locale, which keeps a plain ASCII report as it is; with
    // "de_DE" the same report would turn into "UTF-8".
    const char *locale = strcmp(posixID, kPosixDefault) != 0 ? posixID : nullptr;
    const char *name = uprv_remapCodesetName(nl_langinfo(CODESET), locale);
    if (name != nullptr) {
        copyBounded(gCodesetName, sizeof(gCodesetName), name, strlen(name));
        return gCodesetName;
    }
    const char *dot = strchr(posixID, '.');
    if (dot != nullptr) {
        char codeset[100];
        char localeName[100];
        // Second attempt, from the ID itself: "ja_JP.eucjp@x" splits into code set "eucjp" and
        // locale "ja_JP", giving "eucjis". The result is copied because it may point into these
        // stack arrays.
        copyBounded(codeset, sizeof(codeset), dot + 1, strcspn(dot + 1, "@"));
        copyBounded(localeName, sizeof(localeName), posixID, (size_t)(dot - posixID));
        name = uprv_remapCodesetName(codeset, localeName);
        if (name != nullptr) {
            copyBounded(gCodesetName, sizeof(gCodesetName), name, strlen(name));
            return gCodesetName;
        }
    }
    return "US-ASCII";
}

}  // namespace

U_CAPI const char *U_EXPORT2 uprv_getDefaultCodepage(void) {
    // The lock covers the whole computation, so gCodesetName is filled before another caller can
    // see the pointer. The result is never null, because the last resort is "US-ASCII".
    Mutex lock;
    if (gDefaultCodepage == nullptr) {
        gDefaultCodepage = computeDefaultCodepage();
    }
    return gDefaultCodepage;
}
