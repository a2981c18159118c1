// UnicodeSet::closeOver: case-insensitive closure and added case mappings.
#include <initializer_list>

#include "properties/ucase.h"
#include "vok/brkiter.h"
#include "vok/locid.h"
#include "vok/uniset.h"
#include "vok/utf16.h"

U_NAMESPACE_BEGIN

namespace {

/* Appends the result of a full case mapping of c (see ucase_toFullLower). */
void appendMapping(UnicodeString &out, UChar32 c, int32_t result, const UChar *full) {
    if (result < 0) {
        out.append(c);  // maps to itself
    } else if (result > UCASE_MAX_STRING_LENGTH) {
        out.append((UChar32)result);
    } else {
        out.append(full, result);
    }
}

/* Adds a mapping result to the set: a code point, or a string. */
void addMapping(UnicodeSet &set, int32_t result, const UChar *full) {
    if (result < 0) {
        return;  // c itself is already in the set
    }
    if (result > UCASE_MAX_STRING_LENGTH) {
        set.add((UChar32)result);
    } else {
        set.add(UnicodeString(false, full, result));
    }
}

enum Mapping { kLower, kUpper, kTitle, kFold };

int32_t mapCodePoint(const UCaseProps *csp, Mapping m, UChar32 c, const UChar **full) {
    int32_t locCache = 0;
    switch (m) {
    case kLower:
        return ucase_toFullLower(csp, c, nullptr, nullptr, full, "", &locCache);
    case kUpper:
        return ucase_toFullUpper(csp, c, nullptr, nullptr, full, "", &locCache);
    case kTitle:
        return ucase_toFullTitle(csp, c, nullptr, nullptr, full, "", &locCache);
    default:
        return ucase_toFullFolding(csp, c, full, 0);
    }
}

/* The string mapped code point by code point (root locale, no context). */
UnicodeString mapString(const UCaseProps *csp, Mapping m, const UnicodeString &s) {
    UnicodeString out;
    for (int32_t i = 0; i < s.length();) {
        const UChar32 c = s.char32At(i);
        const UChar *full = nullptr;
        const int32_t result = mapCodePoint(csp, m, c, &full);
        appendMapping(out, c, result, full);
        i += U16_LENGTH(c);
    }
    return out;
}

}  // namespace

UnicodeSet &UnicodeSet::closeOver(int32_t attribute) {
    if (isImmutable() || (attribute & (USET_CASE_INSENSITIVE | USET_ADD_CASE_MAPPINGS)) == 0) {
        return *this;
    }
    const UCaseProps *csp = ucase_getSingleton();
    UnicodeSet closed(*this);
    const USetAdder sa = {closed.toUSet(), uset_add, uset_addRange, uset_addString, nullptr,
                          nullptr};
    const UBool insensitive = (attribute & USET_CASE_INSENSITIVE) != 0;
    if (insensitive) {
        closed.removeAllStrings();  // they come back folded below
    }
    for (int32_t i = 0; i < getRangeCount(); ++i) {
        const UChar32 end = getRangeEnd(i);
        for (UChar32 c = getRangeStart(i); c <= end; ++c) {
            if (insensitive) {
                ucase_addCaseClosure(csp, c, &sa);
                continue;
            }
            for (Mapping m : {kLower, kTitle, kUpper, kFold}) {
                const UChar *full = nullptr;
                const int32_t result = mapCodePoint(csp, m, c, &full);
                addMapping(closed, result, full);
            }
        }
    }
    // Strings are titlecased word by word, with a root word iterator when
    // one can be had.
    BreakIterator *titleIter = nullptr;
    if (!insensitive && getStringCount() > 0) {
        UErrorCode status = U_ZERO_ERROR;
        titleIter = BreakIterator::createWordInstance(Locale::getRoot(), status);
        if (U_FAILURE(status)) {
            delete titleIter;
            titleIter = nullptr;
        }
    }
    for (int32_t i = 0; i < getStringCount(); ++i) {
        const UnicodeString &s = getString(i);
        if (insensitive) {
            const UnicodeString folded = mapString(csp, kFold, s);
            if (!ucase_addStringCaseClosure(csp, folded.getBuffer(), folded.length(), &sa)) {
                closed.add(folded);
            }
        } else {
            closed.add(mapString(csp, kLower, s));
            if (titleIter != nullptr) {
                UnicodeString title(s);
                closed.add(title.toTitle(titleIter, Locale::getRoot()));
            }
            closed.add(mapString(csp, kUpper, s));
            closed.add(mapString(csp, kFold, s));
        }
    }
    delete titleIter;
    *this = closed;
    return *this;
}

U_NAMESPACE_END
