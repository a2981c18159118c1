// BCP 47 language tags: parsing a tag into a locale ID and writing a locale
// ID as a tag. Keyword names and values of the 'u' extension are mapped
// between their short tag forms (co-phonebk) and their locale-ID forms
// (collation=phonebook) through the bundle "keyTypeData".
#include <string.h>

#include "foundation/charstr.h"
#include "foundation/cmemory.h"
#include "locales/ulocimp.h"
#include "locales/ulocparse.h"
#include "vok/uenum.h"
#include "vok/uloc.h"
#include "vok/ures.h"
#include "vok/ustring.h"

// Converts in both directions between hyphenated language tags and underscore-style locale IDs
// with '@' keywords. For reading, ultag_parse cuts a private copy of the tag into subtags and
// records pointers to them in a LanguageTag, from which buildLocaleID and _appendKeywords assemble
// the ID. For writing, writeLanguageTag canonicalizes the ID, emits language, script, region and
// variants, and leaves the keywords to _appendKeywordsToLanguageTag, because the private-use part
// has to come last. Both directions share the subtag tests, the duplicate-rejecting lists and the
// keyTypeData lookups, and collect their output in a CharString. Reading keeps the longest
// well-formed start of a tag, while writing drops ill-formed pieces or, in strict mode, fails on
// them.
U_NAMESPACE_BEGIN

namespace {

const char LANG_UND[] = "und";
const char PRIVATEUSE_KEY[] = "x";
// The variant POSIX and the keyword va=posix stand for each other: en_US_POSIX is written as
// en-US-u-va-posix, and that tag is read back as en_US_POSIX.
const char POSIX_KEY[] = "va";
const char POSIX_VALUE[] = "posix";
const char _POSIX[] = "_POSIX";
const char LOCALE_ATTRIBUTE_KEY[] = "attribute";
// A private-use subtag with this text marks that the subtags after it are variants which do not
// fit the variant syntax of a tag. For example, en_US_1901_AB becomes en-US-1901-x-lvariant-ab.
const char PRIVUSE_VARIANT_PREFIX[] = "lvariant";

// Room for the canonical ID that a tag is written from, and for its fields.
const int32_t kCanonicalCapacity = 256;
const int32_t kVariantCapacity = ULOC_FULLNAME_CAPACITY;
// Includes the terminating NUL: a keyword value of 99 characters fits, while one of 100 comes back
// unterminated and is treated as ill-formed.
const int32_t kValueCapacity = 100;
const int32_t kPrivateUseValueCapacity = 98;
// Limits the legacy key in both directions: a longer key fails a tag being read, and counts as an
// ill-formed keyword when a tag is written.
const int32_t kLegacyKeyMax = 21;
const int32_t kLegacyValueMax = 31;
const int32_t kBcpSubtagMax = 8;

// Pairs of a whole old tag and the tag to parse in its place, so entries must be added two at a
// time. The match ignores case and covers the entire tag: "i-klingon" is replaced,
// "i-klingon-x-foo" is not. Replacements go through the normal parser and must be well-formed tags
// themselves.
const char *const GRANDFATHERED[] = {
    "art-lojban", "jbo",          "cel-gaulish", "xtg-x-cel-gaulish",
    "en-GB-oed", "en-GB-x-oed",   "i-ami", "ami",
    "i-bnn", "bnn",               "i-default", "en-x-i-default",
    "i-enochian", "und-x-i-enochian", "i-hak", "hak",
    "i-klingon", "tlh",           "i-lux", "lb",
    "i-mingo", "see-x-i-mingo",   "i-navajo", "nv",
    "i-pwn", "pwn",               "i-tao", "tao",
    "i-tay", "tay",               "i-tsu", "tsu",
    "no-bok", "nb",               "no-nyn", "nn",
    "sgn-be-fr", "sfb",           "sgn-be-nl", "vgt",
    "sgn-ch-de", "sgg",           "zh-guoyu", "cmn",
    "zh-hakka", "hak",            "zh-min", "nan-x-zh-min",
    "zh-min-nan", "nan",          "zh-xiang", "hsn",
};

// Pairs of an old language code and its replacement, applied when a tag is written: the ID "iw_IL"
// gives "he-IL". Reading a tag does not consult this table.
const char *const DEPRECATEDLANGS[] = {"iw", "he", "ji", "yi", "in", "id"};

// Subtag classes. Each takes a pointer and a length; a negative length
// means the text is NUL-terminated.

int32_t lengthOf(const char *s, int32_t len) { return len < 0 ? (int32_t)strlen(s) : len; }

bool isAlpha(char c) { return ('a' <= c && c <= 'z') || ('A' <= c && c <= 'Z'); }
bool isDigit(char c) { return '0' <= c && c <= '9'; }
bool isAlnum(char c) { return isAlpha(c) || isDigit(c); }
char asciiLower(char c) { return ('A' <= c && c <= 'Z') ? (char)(c + ('a' - 'A')) : c; }

bool allOf(const char *s, int32_t len, bool (*test)(char)) {
    for (int32_t i = 0; i < len; ++i) {
        if (!test(s[i])) {
            return false;
        }
    }
    return true;
}

bool isAlphaRun(const char *s, int32_t len, int32_t min, int32_t max) {
    len = lengthOf(s, len);
    return min <= len && len <= max && allOf(s, len, isAlpha);
}

bool isAlnumRun(const char *s, int32_t len, int32_t min, int32_t max) {
    len = lengthOf(s, len);
    return min <= len && len <= max && allOf(s, len, isAlnum);
}

bool _isLanguageSubtag(const char *s, int32_t len) { return isAlphaRun(s, len, 2, 8); }
bool isExtlangSubtag(const char *s, int32_t len) { return isAlphaRun(s, len, 3, 3); }
bool _isScriptSubtag(const char *s, int32_t len) { return isAlphaRun(s, len, 4, 4); }

bool _isRegionSubtag(const char *s, int32_t len) {
    len = lengthOf(s, len);
    return isAlphaRun(s, len, 2, 2) || (len == 3 && allOf(s, len, isDigit));
}

// Four characters are enough if the first is a digit, so "1901" is a variant, while "Latn" is not
// and stays available as a script.
bool _isVariantSubtag(const char *s, int32_t len) {
    len = lengthOf(s, len);
    return isAlnumRun(s, len, 5, 8) || (len == 4 && isDigit(s[0]) && allOf(s, len, isAlnum));
}

bool _isExtensionSingleton(const char *s, int32_t len) {
    len = lengthOf(s, len);
    return len == 1 && isAlpha(s[0]) && asciiLower(s[0]) != 'x';
}

bool _isExtensionSubtag(const char *s, int32_t len) { return isAlnumRun(s, len, 2, 8); }
// Keys have exactly two characters and types at least three, so length alone tells the parser
// where the type of one 'u' keyword ends and the next key begins.
bool _isLDMLKey(const char *s, int32_t len) { return isAlnumRun(s, len, 2, 2); }
bool _isLDMLType(const char *s, int32_t len) { return isAlnumRun(s, len, 3, 8); }
bool _isPrivateuseValueSubtag(const char *s, int32_t len) { return isAlnumRun(s, len, 1, 8); }

// True when s is one or more subtags of the class joined by single '-'.
bool isSubtagSequence(const char *s, int32_t len, bool (*test)(const char *, int32_t)) {
    len = lengthOf(s, len);
    int32_t start = 0;
    // The loop runs one step past the text so that the last subtag is tested like the others.
    // Empty subtags, as in "foo--bar" or after a trailing '-', reach the test with length 0 and
    // fail, since the classes used here need at least one character.
    for (int32_t i = 0; i <= len; ++i) {
        if (i == len || s[i] == '-') {
            if (!test(s + start, i - start)) {
                return false;
            }
            start = i + 1;
        }
    }
    return len > 0;
}

bool _isPrivateuseValueSubtags(const char *s, int32_t len) {
    return isSubtagSequence(s, len, _isPrivateuseValueSubtag);
}

// Unlike the subtag tests, this takes no negative length: aLength must be the real length of a,
// which need not be NUL-terminated, while b must be.
bool equalsIgnoreCase(const char *a, int32_t aLength, const char *b) {
    int32_t bLength = (int32_t)strlen(b);
    if (aLength != bLength) {
        return false;
    }
    for (int32_t i = 0; i < aLength; ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

void toLower(char *s, int32_t len) {
    for (int32_t i = 0; i < len; ++i) {
        s[i] = asciiLower(s[i]);
    }
}

void toUpper(char *s, int32_t len) {
    for (int32_t i = 0; i < len; ++i) {
        s[i] = uloc_asciiUpper(s[i]);
    }
}

// Copies the result into the caller's buffer under the preflighting convention.
int32_t terminate(const CharString &result, char *dest, int32_t capacity, UErrorCode *status) {
    if (U_FAILURE(*status)) {
        return 0;
    }
    // The returned length is that of the whole result, even when less was copied, so a caller can
    // size a buffer with a first call of capacity 0. For a result of 5 characters, capacity 4
    // gives an overflow error, capacity 5 a warning about the absent NUL, and capacity 6 a
    // terminated string.
    int32_t length = result.length();
    if (dest != nullptr && capacity > 0) {
        memcpy(dest, result.data(), (size_t)(length < capacity ? length : capacity));
    }
    return u_terminateChars(dest, capacity, length, status);
}

// ---------------------------------------------------------------------------
// keyTypeData lookups. A missing table or item is not an error: the caller
// falls back to the text it has.

struct KeyTypeTable {
    UResourceBundle *bundle = nullptr;
    UResourceBundle *table = nullptr;

    // Opens keyTypeData/<name>[/<sub>]; false when it is missing (or on failure).
    bool open(const char *name, const char *sub, UErrorCode *status) {
        // A local status keeps warnings and the missing-resource error away from the caller's
        // status; other failures are passed on. That is why a false result alone does not tell a
        // missing table from a failure, and callers check *status as well.
        UErrorCode local = U_ZERO_ERROR;
        bundle = ures_openDirect(nullptr, "keyTypeData", &local);
        table = ures_getByKey(bundle, name, nullptr, &local);
        if (sub != nullptr) {
            // Passing table as the object to fill reuses it for the subtable, which leaves one
            // table to close.
            table = ures_getByKey(table, sub, table, &local);
        }
        if (local == U_MISSING_RESOURCE_ERROR) {
            return false;
        }
        if (U_FAILURE(local)) {
            *status = local;
            return false;
        }
        return true;
    }
    ~KeyTypeTable() {
        ures_close(table);
        ures_close(bundle);
    }
};

bool appendInvariant(const UChar *s, int32_t len, CharString &out, UErrorCode *status) {
    out.clear();
    out.appendInvariantChars(s, len, *status);
    return U_SUCCESS(*status);
}

// The string of keyTypeData/<name>[/<sub>]/<key> into out.
bool lookupValue(const char *name, const char *sub, const char *key, CharString &out,
                 UErrorCode *status) {
    KeyTypeTable t;
    if (!t.open(name, sub, status)) {
        return false;
    }
    UErrorCode local = U_ZERO_ERROR;
    int32_t len = 0;
    const UChar *s = ures_getStringByKey(t.table, key, &len, &local);
    if (local == U_MISSING_RESOURCE_ERROR) {
        return false;
    }
    if (U_FAILURE(local)) {
        *status = local;
        return false;
    }
    return appendInvariant(s, len, out, status);
}

// The key of the item of keyTypeData/<name>[/<sub>] whose string is value.
bool lookupKeyOf(const char *name, const char *sub, const char *value, CharString &out,
                 UErrorCode *status) {
    KeyTypeTable t;
    if (!t.open(name, sub, status)) {
        return false;
    }
    int32_t valueLength = (int32_t)strlen(value);
    while (ures_hasNext(t.table)) {
        UErrorCode local = U_ZERO_ERROR;
        int32_t len = 0;
        const char *key = nullptr;
        const UChar *s = ures_getNextString(t.table, &len, &key, &local);
        if (U_FAILURE(local)) {
            continue;  // not a string item
        }
        if (len == valueLength) {
            int32_t i = 0;
            // Compares the UTF-16 resource text with the char text unit by unit, which is enough
            // because keys and types are ASCII. The cast to uint8_t keeps a char above 0x7F from
            // being sign-extended.
            while (i < len && s[i] == (UChar)(uint8_t)value[i]) {
                ++i;
            }
            if (i == len) {
                out.clear().append(key, -1, *status);
                return U_SUCCESS(*status);
            }
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Sorted lists of strings and of key/value pairs.

struct Extension {
    const char *key;
    const char *value;
};

// Extension order: by key (localeToBCP false), or in the order of a tag
// (true): singletons by letter with x last, and LDML keywords (longer keys)
// in key order where the singleton u would stand.
int32_t compareExtensionKeys(const char *a, const char *b, bool localeToBCP) {
    if (!localeToBCP) {
        return strcmp(a, b);
    }
    bool aSingle = a[1] == 0, bSingle = b[1] == 0;
    if (!aSingle && !bSingle) {
        return strcmp(a, b);
    }
    char ca = aSingle ? a[0] : 'u', cb = bSingle ? b[0] : 'u';
    if (ca == cb) {
        // A singleton u and a longer key share the place of u but are not duplicates; the longer
        // key goes first.
        return aSingle == bSingle ? 0 : (aSingle ? 1 : -1);
    }
    // Two x keys have already compared equal above, so exactly one is x here. It goes last even
    // behind y and z, since everything after x in a tag is private use.
    if (ca == 'x' || cb == 'x') {
        return ca == 'x' ? 1 : -1;
    }
    return ca < cb ? -1 : 1;
}

// A fixed-capacity list; its storage is sized by the caller for the input.
template <typename T> struct List {
    T *items = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;

    bool reserve(int32_t n, UErrorCode *status) {
        items = (T *)uprv_malloc(sizeof(T) * (size_t)(n > 0 ? n : 1));
        if (items == nullptr) {
            *status = U_MEMORY_ALLOCATION_ERROR;
            return false;
        }
        capacity = n;
        return true;
    }
    ~List() { uprv_free(items); }

    // Does no capacity check; the callers below compare count with capacity first. i may equal
    // count, which appends.
    void insertAt(int32_t i, const T &item) {
        memmove(items + i + 1, items + i, sizeof(T) * (size_t)(count - i));
        items[i] = item;
        ++count;
    }
};

// Appends a variant unless it is already listed.
bool _addVariantToList(List<const char *> &list, const char *variant) {
    for (int32_t i = 0; i < list.count; ++i) {
        if (strcmp(list.items[i], variant) == 0) {
            return false;
        }
    }
    if (list.count == list.capacity) {
        return false;
    }
    list.insertAt(list.count, variant);
    return true;
}

// Inserts an attribute in strcmp order unless it is already listed.
bool _addAttributeToList(List<const char *> &list, const char *attribute) {
    int32_t i = 0;
    for (; i < list.count; ++i) {
        int32_t c = strcmp(attribute, list.items[i]);
        if (c == 0) {
            return false;
        }
        if (c < 0) {
            break;
        }
    }
    if (list.count == list.capacity) {
        return false;
    }
    list.insertAt(i, attribute);
    return true;
}

// Inserts an extension in order unless its key is already listed.
bool _addExtensionToList(List<Extension> &list, const Extension &entry, bool localeToBCP) {
    int32_t i = 0;
    for (; i < list.count; ++i) {
        int32_t c = compareExtensionKeys(entry.key, list.items[i].key, localeToBCP);
        if (c == 0) {
            return false;
        }
        if (c < 0) {
            break;
        }
    }
    if (list.count == list.capacity) {
        return false;
    }
    list.insertAt(i, entry);
    return true;
}

// ---------------------------------------------------------------------------
// Parsing a tag.

struct LanguageTag {
    CharString buf;  // the tag, cut into NUL-terminated subtags in place
    const char *language = "";
    const char *extlang[3] = {"", "", ""};
    const char *script = "";
    const char *region = "";
    List<const char *> variants;
    List<Extension> extensions;
    List<const char *> attributes;
    const char *privateuse = "";
};


// Bit set of the subtag kinds that may come next. Each accepted subtag replaces the set, which
// enforces the order language, extlang, script, region, variants, extensions, private use.
enum NextKind {
    LANG = 0x1,
    EXTL = 0x2,
    SCRT = 0x4,
    REGN = 0x8,
    VART = 0x10,
    EXTS = 0x20,
    EXTV = 0x40,
    PRIV = 0x80
};

// The extension being collected while parsing.
struct OpenExtension {
    char *key = nullptr;         // the singleton, lowercased; null when none is open
    char *valueStart = nullptr;  // the first value subtag ('u': the first key)
    char *valueEnd = nullptr;    // behind the last complete value subtag
    char *pendingKey = nullptr;  // a 'u' key still waiting for its type
    bool hasAttributes = false;
};

// Closes the open extension; false when it must end the parse (it holds no
// value, or its last 'u' key has no type).
bool closeExtension(LanguageTag &tag, OpenExtension &ext) {
    if (ext.key == nullptr) {
        return true;
    }
    bool complete = ext.pendingKey == nullptr;
    if (ext.valueEnd != nullptr) {
        *ext.valueEnd = 0;
        _addExtensionToList(tag.extensions, Extension{ext.key, ext.valueStart}, false);
    } else if (!ext.hasAttributes) {
        complete = false;
    }
    // Resetting makes a second call harmless, such as the one after the parse loop when a failed
    // close has already ended it.
    ext = OpenExtension();
    return complete;
}

bool hasExtensionKey(const LanguageTag &tag, const char *key) {
    for (int32_t i = 0; i < tag.extensions.count; ++i) {
        if (strcmp(tag.extensions.items[i].key, key) == 0) {
            return true;
        }
    }
    return false;
}

// The end of the subtag that starts at p.
char *subtagEnd(char *p, const char *end) {
    while (p < end && *p != '-') {
        ++p;
    }
    return p;
}

// Parses the subtags after an x at p. Keeps them as the private use, or,
// from a subtag "lvariant" on, returns where the variants start. Moves
// *lastGood behind what it keeps; null when no variants follow.
char *parsePrivateUse(LanguageTag &t, char *p, char *end, char **lastGood) {
    char *const puStart = p;
    char *puEnd = nullptr;
    while (p < end) {
        char *q = subtagEnd(p, end);
        int32_t len = (int32_t)(q - p);
        if (!_isPrivateuseValueSubtag(p, len)) {
            break;
        }
        if (equalsIgnoreCase(p, len, PRIVUSE_VARIANT_PREFIX)) {
            // If nothing follows "lvariant" this points behind end, which ends the caller's loop
            // without moving *lastGood.
            return q + 1;  // the private-use subtags before it are not kept
        }
        toLower(p, len);
        puEnd = q;
        p = q + 1;
    }
    if (puEnd != nullptr) {
        *puEnd = 0;
        t.privateuse = puStart;
        *lastGood = puEnd;
    }
    return nullptr;
}

// Parses tag into t; returns the number of characters used.
int32_t ultag_parse(const char *tag, int32_t tagLen, LanguageTag &t, UErrorCode *status) {
    if (tagLen < 2) {
        return 0;
    }
    // Parsing lowercases, uppercases and cuts the text in place, so it works on a copy and leaves
    // the caller's tag alone.
    t.buf.append(tag, tagLen, *status);
    for (size_t i = 0; i < sizeof(GRANDFATHERED) / sizeof(GRANDFATHERED[0]); i += 2) {
        if (equalsIgnoreCase(tag, tagLen, GRANDFATHERED[i])) {
            t.buf.clear().append(GRANDFATHERED[i + 1], -1, *status);
            break;
        }
    }
    if (U_FAILURE(*status)) {
        return 0;
    }
    char *const start = t.buf.data();
    char *const end = start + t.buf.length();
    // The number of subtags bounds each of the three lists, since an entry takes at least one
    // subtag. The lists therefore cannot fill up, and a refused insertion below means a duplicate.
    int32_t subtags = 1;
    for (char *c = start; c < end; ++c) {
        subtags += *c == '-';
    }
    if (!t.variants.reserve(subtags, status) || !t.extensions.reserve(subtags, status) ||
        !t.attributes.reserve(subtags, status)) {
        return 0;
    }

    int32_t next = LANG | PRIV;
    int32_t extlangCount = 0;
    bool privateVariants = false;  // after x-lvariant any 1 to 8 alnum is a variant
    OpenExtension ext;
    char *lastGood = start;
    for (char *p = start, *q; p < end; p = q + 1) {
        q = subtagEnd(p, end);
        int32_t len = (int32_t)(q - p);
        if (privateVariants ? _isPrivateuseValueSubtag(p, len)
                            : (next & VART) && _isVariantSubtag(p, len)) {
            // Variants are uppercased as locale IDs write them, and before the duplicate test, so
            // "1994-ROZAJ-rozaj" ends the parse at the second rozaj.
            toUpper(p, len);
            *q = 0;
            if (!_addVariantToList(t.variants, p)) {
                break;
            }
            next = VART | EXTS | PRIV;
        } else if (privateVariants) {
            break;
        } else if ((next & LANG) && _isLanguageSubtag(p, len)) {
            *q = 0;
            toLower(p, len);
            t.language = p;
            next = EXTL | SCRT | REGN | VART | EXTS | PRIV;
        } else if ((next & EXTL) && isExtlangSubtag(p, len)) {
            *q = 0;
            toLower(p, len);
            // Up to three are accepted to get past them, but buildLocaleID uses the first alone.
            t.extlang[extlangCount++] = p;
            if (extlangCount == 3) {
                next &= ~EXTL;
            }
        } else if ((next & SCRT) && _isScriptSubtag(p, len)) {
            *q = 0;
            toLower(p, len);
            p[0] = uloc_asciiUpper(p[0]);
            t.script = p;
            next = REGN | VART | EXTS | PRIV;
        } else if ((next & REGN) && _isRegionSubtag(p, len)) {
            *q = 0;
            toUpper(p, len);
            t.region = p;
            next = VART | EXTS | PRIV;
        } else if ((next & EXTS) && _isExtensionSingleton(p, len)) {
            // The extension before must be closed while ext still describes it; its value is cut
            // at the '-' in front of this singleton.
            if (!closeExtension(t, ext)) {
                break;
            }
            toLower(p, len);
            *q = 0;
            // A repeated singleton ends the parse: "en-a-foo-a-bar" is used up to "en-a-foo". The
            // test relies on closeExtension having listed the previous extension.
            if (hasExtensionKey(t, p)) {
                break;
            }
            ext.key = p;
            next = EXTV;
            continue;  // the singleton counts once a value follows
        } else if ((next & EXTV) && _isExtensionSubtag(p, len)) {
            toLower(p, len);
            // Extensions other than u are kept as one opaque value: valueStart stays at the first
            // subtag and valueEnd moves along, with the '-' between them left in place.
            if (ext.key[0] != 'u') {
                ext.valueStart = ext.valueStart != nullptr ? ext.valueStart : p;
                ext.valueEnd = q;
            } else if (len == 2) {
                if (ext.pendingKey != nullptr) {
                    // In "en-u-co-nu-latn" the key nu arrives while co still waits for a type. The
                    // extension is given up there and just "en" is used.
                    break;  // the previous key has no type
                }
                ext.valueStart = ext.valueStart != nullptr ? ext.valueStart : p;
                ext.pendingKey = p;
                next = EXTV;
                // lastGood is not moved here, so a key at the end of the tag without a type is
                // left out of the count.
                continue;  // the key counts once its type follows
            } else if (ext.valueStart == nullptr) {
                *q = 0;
                // Subtags before the first key are attributes. They are cut off and sorted
                // separately, and a duplicate is dropped without ending the parse.
                ext.hasAttributes = true;
                _addAttributeToList(t.attributes, p);
            } else {
                ext.pendingKey = nullptr;
                // A type may span several subtags, as in "ca-islamic-civil", and each one extends
                // the value.
                ext.valueEnd = q;
            }
            next = EXTS | EXTV | PRIV;
        } else if ((next & PRIV) && len == 1 && asciiLower(*p) == 'x') {
            if (!closeExtension(t, ext)) {
                break;
            }
            char *variants = parsePrivateUse(t, q + 1, end, &lastGood);
            if (variants == nullptr) {
                // Private use runs to the end of a tag, so nothing after it is parsed;
                // parsePrivateUse has already moved lastGood.
                break;
            }
            privateVariants = true;
            // The loop step continues at q + 1, which lands on the first subtag behind "lvariant".
            q = variants - 1;
            continue;
        } else {
            break;
        }
        lastGood = q;
    }
    // Lists an extension that reaches the end of the tag. The result can be ignored, because
    // lastGood was not moved over an incomplete part.
    closeExtension(t, ext);
    return (int32_t)(lastGood - start);
}

// ---------------------------------------------------------------------------
// Tag to locale ID.

// The legacy key and type of one 'u' keyword, through keyTypeData; a key
// or type without a mapping stays as it is.
void legacyKeyword(const char *key, int32_t keyLen, const char *type, int32_t typeLen,
                   CharString &legacyKey, CharString &legacyType, UErrorCode *status) {
    char bcpKey[kBcpSubtagMax + 1];
    memcpy(bcpKey, key, (size_t)keyLen);
    bcpKey[keyLen] = 0;
    CharString bcpType(type, typeLen, *status);
    // A false lookup can mean no entry or a failure, so the status is tested again before falling
    // back to the tag form.
    if (U_SUCCESS(*status) && !lookupKeyOf("keyMap", nullptr, bcpKey, legacyKey, status) &&
        U_SUCCESS(*status)) {
        legacyKey.append(bcpKey, keyLen, *status);
    }
    if (U_SUCCESS(*status) && legacyKey.length() > kLegacyKeyMax) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
    }
    if (U_SUCCESS(*status) &&
        !lookupKeyOf("typeMap", legacyKey.data(), bcpType.data(), legacyType, status) &&
        U_SUCCESS(*status)) {
        legacyType.append(bcpType, *status);
    }
}

// The locale-ID keywords of a parsed tag's extensions, after '@'.
void _appendKeywords(const LanguageTag &t, CharString &id, UErrorCode *status) {
    // Names and values are collected in one text, each NUL-terminated, and
    // listed by offset until the text is complete.
    CharString text;
    // Offsets rather than pointers, because appending to text may move its buffer. They become
    // pointers in the loop over pairs below, after the last append.
    struct Pair {
        int32_t key, value;
    };
    List<Pair> pairs;
    if (!pairs.reserve(t.buf.length() + 2, status)) {
        return;
    }
    auto add = [&](const char *key, int32_t keyLen, const char *value, int32_t valueLen) {
        keyLen = lengthOf(key, keyLen);
        valueLen = lengthOf(value, valueLen);
        pairs.items[pairs.count++] = Pair{text.length(), text.length() + keyLen + 1};
        text.append(key, keyLen, *status).append((char)0, *status);
        text.append(value, valueLen, *status).append((char)0, *status);
    };
    bool posix = false;
    for (int32_t i = 0; i < t.extensions.count && U_SUCCESS(*status); ++i) {
        const Extension &e = t.extensions.items[i];
        if (strcmp(e.key, "u") != 0) {
            add(e.key, -1, e.value, -1);
            continue;
        }
        // Each key with its type subtags up to the next key.
        for (const char *p = e.value; *p != 0 && U_SUCCESS(*status);) {
            const char *keyEnd = p + strcspn(p, "-");
            const char *type = *keyEnd == '-' ? keyEnd + 1 : keyEnd;
            const char *typeEnd = type;
            // Collects type subtags until one of two characters, which is the next key. For
            // "ca-islamic-civil-nu-latn" the first round yields ca with islamic-civil and the
            // second nu with latn.
            for (const char *s = type; *s != 0;) {
                int32_t slen = (int32_t)strcspn(s, "-");
                if (slen == 2) {
                    break;
                }
                if (slen > kBcpSubtagMax) {
                    *status = U_ILLEGAL_ARGUMENT_ERROR;
                }
                typeEnd = s + slen;
                s = s[slen] == '-' ? s + slen + 1 : s + slen;
            }
            if (keyEnd - p > kBcpSubtagMax) {
                *status = U_ILLEGAL_ARGUMENT_ERROR;
            }
            CharString legacyKey, legacyType;
            legacyKeyword(p, (int32_t)(keyEnd - p), type, (int32_t)(typeEnd - type), legacyKey,
                          legacyType, status);
            if (U_FAILURE(*status)) {
                break;
            }
            // With no other variant, va=posix turns into the suffix _POSIX instead of a keyword.
            // If the tag has variants, it stays a keyword.
            if (t.variants.count == 0 && strcmp(legacyKey.data(), POSIX_KEY) == 0 &&
                strcmp(legacyType.data(), POSIX_VALUE) == 0) {
                posix = true;
            } else {
                add(legacyKey.data(), legacyKey.length(), legacyType.data(), legacyType.length());
            }
            p = *typeEnd == '-' ? typeEnd + 1 : typeEnd;
        }
    }
    if (t.privateuse[0] != 0) {
        add(PRIVATEUSE_KEY, -1, t.privateuse, -1);
    }
    List<Extension> keywords;
    if (U_FAILURE(*status) || !keywords.reserve(pairs.count, status)) {
        return;
    }
    for (int32_t i = 0; i < pairs.count; ++i) {
        Extension e{text.data() + pairs.items[i].key, text.data() + pairs.items[i].value};
        // Sorts by legacy name, which can differ from the tag's order because the names were
        // mapped. Two keywords with the same legacy key fail the conversion.
        if (!_addExtensionToList(keywords, e, false)) {
            *status = U_ILLEGAL_ARGUMENT_ERROR;
            return;
        }
    }
    // Has to precede the '@', as the variant belongs to the part of the ID before the keywords.
    if (posix) {
        id.append(_POSIX, -1, *status);
    }
    if (t.attributes.count == 0 && keywords.count == 0) {
        return;
    }
    id.append('@', *status);
    if (t.attributes.count > 0) {
        id.append(LOCALE_ATTRIBUTE_KEY, -1, *status).append('=', *status);
        for (int32_t i = 0; i < t.attributes.count; ++i) {
            if (i > 0) {
                id.append('-', *status);
            }
            id.append(t.attributes.items[i], -1, *status);
        }
    }
    for (int32_t i = 0; i < keywords.count; ++i) {
        if (i > 0 || t.attributes.count > 0) {
            id.append(';', *status);
        }
        id.append(keywords.items[i].key, -1, *status).append('=', *status);
        id.append(keywords.items[i].value, -1, *status);
    }
}

// The locale ID of a parsed tag.
void buildLocaleID(const LanguageTag &t, CharString &id, UErrorCode *status) {
    // The first extlang replaces the language: "zh-yue" gives "yue". "und" is left out, so
    // "und-US" gives "_US".
    const char *language = t.extlang[0][0] != 0 ? t.extlang[0] : t.language;
    if (strcmp(language, LANG_UND) != 0) {
        id.append(language, -1, *status);
    }
    if (t.script[0] != 0) {
        id.append('_', *status).append(t.script, -1, *status);
    }
    if (t.region[0] != 0) {
        id.append('_', *status).append(t.region, -1, *status);
    }
    if (t.variants.count > 0) {
        // An empty region field keeps a variant from being read as a region: "de-1901" gives
        // "de__1901", while "de-DE-1901" gives "de_DE_1901".
        if (t.region[0] == 0) {
            id.append('_', *status);
        }
        for (int32_t i = 0; i < t.variants.count; ++i) {
            id.append('_', *status).append(t.variants.items[i], -1, *status);
        }
    }
    bool hasExtensions = t.extensions.count > 0 || t.attributes.count > 0;
    if (hasExtensions || t.privateuse[0] != 0) {
        // With extensions but no other field the ID starts with "und", as in
        // "und@collation=phonebook". Private use alone keeps it empty, so "x-foo" gives "@x=foo".
        if (id.isEmpty() && hasExtensions) {
            id.append(LANG_UND, -1, *status);
        }
        _appendKeywords(t, id, status);
    }
}

// ---------------------------------------------------------------------------
// Locale ID to tag.

// One extension or keyword of the tag being written, with its text kept.
struct TagItem {
    CharString key;
    CharString value;
};

// Handles an ill-formed piece: fails in strict mode, else leaves it out.
// Returns true when the call goes on.
bool illFormed(bool strict, UErrorCode *status) {
    if (strict) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return false;
    }
    return true;
}

// The BCP 47 type of a legacy keyword value: typeMap, then typeAlias
// followed by typeMap, then the value itself when it is a valid type.
bool bcpTypeOf(const char *legacyKey, const char *value, CharString &type, UErrorCode *status) {
    if (lookupValue("typeMap", legacyKey, value, type, status)) {
        return true;
    }
    CharString canonical;
    // typeAlias leads from another spelling to the one typeMap knows, so the second lookup uses
    // its result as the key.
    if (U_SUCCESS(*status) && lookupValue("typeAlias", legacyKey, value, canonical, status) &&
        lookupValue("typeMap", legacyKey, canonical.data(), type, status)) {
        return true;
    }
    if (U_FAILURE(*status)) {
        return false;
    }
    // Types of several subtags (islamic-civil) are written as they are.
    if (!isSubtagSequence(value, -1, _isLDMLType)) {
        return false;
    }
    type.clear().append(value, -1, *status);
    toLower(type.data(), type.length());
    return U_SUCCESS(*status);
}

// The keywords of a canonical ID as tag extensions. Returns whether a
// private-use extension ("-x-...") was written.
bool _appendKeywordsToLanguageTag(const char *localeID, CharString &tag, bool strict,
                                  bool hadPosix, UErrorCode *status) {
    // With no keywords the enumeration may be null; the function still goes on if a POSIX variant
    // has to be written as va-posix.
    UEnumeration *keywords = uloc_openKeywords(localeID, status);
    if (U_FAILURE(*status) || (keywords == nullptr && !hadPosix)) {
        uenum_close(keywords);
        return false;
    }
    const int32_t maxItems = ULOC_MAX_KEYWORDS + 2;
    TagItem items[maxItems];
    // Holds indexes into items in output order, so sorting moves integers and leaves the
    // CharStrings in place.
    int32_t order[maxItems];
    int32_t count = 0;
    CharString attributeText;
    const char *name;
    // Inserts the item just filled at items[count] in tag order.
    auto addItem = [&]() -> bool {
        for (int32_t i = 0; i < count; ++i) {
            if (compareExtensionKeys(items[order[i]].key.data(), items[count].key.data(), true) == 0) {
                items[count].key.clear();
                items[count].value.clear();
                return false;
            }
        }
        int32_t i = count;
        while (i > 0 &&
               compareExtensionKeys(items[order[i - 1]].key.data(), items[count].key.data(), true) > 0) {
            order[i] = order[i - 1];
            --i;
        }
        order[i] = count++;
        return true;
    };
    // Stops one slot short of maxItems, which leaves room for the va item added after the loop.
    while (keywords != nullptr && U_SUCCESS(*status) &&
           (name = uenum_next(keywords, nullptr, status)) != nullptr && count < maxItems - 1) {
        char value[kValueCapacity];
        UErrorCode local = U_ZERO_ERROR;
        int32_t len = uloc_getKeywordValue(localeID, name, value, kValueCapacity, &local);
        if (U_FAILURE(local) || local == U_STRING_NOT_TERMINATED_WARNING) {
            if (!illFormed(strict, status)) break;
            // Nothing has been put into the slot yet, so the next keyword can use it as it is.
            continue;
        }
        bool ok = true;
        TagItem &item = items[count];
        // Attributes are a list rather than a key and type, so they are kept outside items and
        // written directly behind the "-u".
        if (strcmp(name, LOCALE_ATTRIBUTE_KEY) == 0) {
            ok = isSubtagSequence(value, len, _isLDMLType);
            if (ok) {
                attributeText.clear().append(value, len, *status);
                toLower(attributeText.data(), attributeText.length());
            }
        } else if (strlen(name) > 1) {
            int32_t nameLen = (int32_t)strlen(name);
            CharString legacyKey(name, nameLen, *status);
            toLower(legacyKey.data(), nameLen);
            ok = nameLen <= kLegacyKeyMax && len <= kLegacyValueMax;
            if (ok && !lookupValue("keyMap", nullptr, legacyKey.data(), item.key, status)) {
                // A key without a mapping is still usable if it already has the two-character tag
                // form.
                ok = U_SUCCESS(*status) && _isLDMLKey(legacyKey.data(), nameLen);
                item.key.clear().append(legacyKey, *status);
            }
            ok = ok && bcpTypeOf(legacyKey.data(), value, item.value, status);
        } else {
            ok = (name[0] == 'x') ? _isPrivateuseValueSubtags(value, len)
                                  : _isExtensionSingleton(name, 1) &&
                                        isSubtagSequence(value, len, _isExtensionSubtag);
            item.key.clear().append(name, 1, *status);
            item.value.clear().append(value, len, *status);
            toLower(item.value.data(), item.value.length());
        }
        if (U_FAILURE(*status)) {
            break;
        }
        if (strcmp(name, LOCALE_ATTRIBUTE_KEY) != 0 && ok) {
            ok = addItem();
        }
        if (!ok && !illFormed(strict, status)) {
            // Leaves by break, not return, so that the enumeration is closed below before the
            // status is checked.
            break;
        }
        if (!ok) {
            item.key.clear();
            item.value.clear();
        }
    }
    uenum_close(keywords);
    // Added after the keywords, so an explicit va keyword takes precedence and this one then
    // counts as an ill-formed duplicate.
    if (U_SUCCESS(*status) && hadPosix) {
        items[count].key.clear().append(POSIX_KEY, -1, *status);
        items[count].value.clear().append(POSIX_VALUE, -1, *status);
        if (!addItem()) {
            illFormed(strict, status);
        }
    }
    if (U_FAILURE(*status)) {
        return false;
    }

    // The attributes, sorted, without duplicates.
    List<const char *> attributes;
    // Each attribute takes at least one character plus a separator except for the last, so half
    // the length plus one is enough entries.
    if (!attributes.reserve(attributeText.length() / 2 + 1, status)) {
        return false;
    }
    for (char *p = attributeText.data(), *end = p + attributeText.length(); p < end;) {
        char *q = subtagEnd(p, end);
        *q = 0;
        if (!_addAttributeToList(attributes, p) && !illFormed(strict, status)) {
            return false;
        }
        p = q + 1;
    }

    bool uWritten = false;
    bool privateUse = false;
    auto writeU = [&]() {
        tag.append("-u", -1, *status);
        for (int32_t i = 0; i < attributes.count; ++i) {
            tag.append('-', *status).append(attributes.items[i], -1, *status);
        }
        uWritten = true;
    };
    for (int32_t i = 0; i < count; ++i) {
        const TagItem &item = items[order[i]];
        bool ldml = item.key.length() > 1;
        // The "-u" is written once, before the first longer key, or, when there are just
        // attributes, before the first singleton behind u. With the attribute foo and the
        // singletons t and x, the order is -t-…-u-foo-x-….
        if (!uWritten && (ldml || (attributes.count > 0 && item.key[0] > 'u'))) {
            writeU();
        }
        tag.append('-', *status).append(item.key, *status);
        tag.append('-', *status).append(item.value, *status);
        // Overwritten in each round, so the last item decides; that is enough because x sorts
        // last.
        privateUse = item.key.length() == 1 && item.key[0] == 'x';
    }
    if (!uWritten && attributes.count > 0) {
        writeU();
    }
    return privateUse;
}

void writeLanguageTag(const char *localeID, CharString &tag, bool strict, UErrorCode *status) {
    char canonical[kCanonicalCapacity];
    UErrorCode local = U_ZERO_ERROR;
    canonical[0] = 0;
    // An empty ID is not canonicalized and ends up as "und". Other IDs, null included, are passed
    // on.
    if (localeID == nullptr || localeID[0] != 0) {
        uloc_canonicalize(localeID, canonical, kCanonicalCapacity, &local);
    }
    // Warnings count as failures too: a canonical ID of exactly 256 characters would lack its NUL,
    // and the code below reads it as a string. This holds even when strict is false.
    if (local != U_ZERO_ERROR) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }

    // An ID of nothing but a private-use keyword.
    if (canonical[0] == '@') {
        char value[kPrivateUseValueCapacity];
        local = U_ZERO_ERROR;
        int32_t len = uloc_getKeywordValue(canonical, PRIVATEUSE_KEY, value,
                                           kPrivateUseValueCapacity, &local);
        const char *firstEnd = strpbrk(canonical + 1, ";");
        bool onlyX = firstEnd == nullptr && len > 0 && U_SUCCESS(local) &&
                     local != U_STRING_NOT_TERMINATED_WARNING;
        // "@x=foo" gives "x-foo" with no language in front. If the value is ill-formed and strict
        // is false, the general path below leaves the keyword out and writes "und".
        if (onlyX && _isPrivateuseValueSubtags(value, len)) {
            toLower(value, len);
            tag.append("x-", -1, *status).append(value, len, *status);
            return;
        }
        if (onlyX && !illFormed(strict, status)) {
            return;
        }
    }

    // Language, script and region, each as its field parser returns it.
    char field[ULOC_LANG_CAPACITY];
    local = U_ZERO_ERROR;
    int32_t len = uloc_getLanguage(canonical, field, ULOC_LANG_CAPACITY, &local);
    if (U_FAILURE(local) || local == U_STRING_NOT_TERMINATED_WARNING || len == 0 ||
        !_isLanguageSubtag(field, len)) {
        // An absent language is not an error and becomes "und"; a malformed one does so when
        // strict is false.
        if (len != 0 && !illFormed(strict, status)) {
            return;
        }
        tag.append(LANG_UND, -1, *status);
    } else {
        const char *language = field;
        for (size_t i = 0; i < sizeof(DEPRECATEDLANGS) / sizeof(DEPRECATEDLANGS[0]); i += 2) {
            if (strcmp(field, DEPRECATEDLANGS[i]) == 0) {
                language = DEPRECATEDLANGS[i + 1];
            }
        }
        tag.append(language, -1, *status);
    }
    // The order of the entries is the order in the tag, where the script comes before the region.
    struct {
        int32_t (*get)(const char *, char *, int32_t, UErrorCode *);
        int32_t capacity;
        bool (*valid)(const char *, int32_t);
    } const fields[] = {{uloc_getScript, ULOC_SCRIPT_CAPACITY, _isScriptSubtag},
                        {uloc_getCountry, ULOC_COUNTRY_CAPACITY, _isRegionSubtag}};
    for (const auto &f : fields) {
        local = U_ZERO_ERROR;
        len = f.get(canonical, field, f.capacity, &local);
        if (len == 0 && U_SUCCESS(local)) {
            continue;
        }
        if (U_FAILURE(local) || local == U_STRING_NOT_TERMINATED_WARNING || !f.valid(field, len)) {
            if (!illFormed(strict, status)) {
                return;
            }
            continue;
        }
        tag.append('-', *status).append(field, len, *status);
    }

    // Variants: valid ones as variants, from the first other 1 to 8 alnum
    // subtag on as private use after "lvariant".
    char variant[kVariantCapacity];
    local = U_ZERO_ERROR;
    len = uloc_getVariant(canonical, variant, kVariantCapacity, &local);
    if (U_FAILURE(local) || local == U_STRING_NOT_TERMINATED_WARNING) {
        if (!illFormed(strict, status)) {
            return;
        }
        len = 0;
    }
    // The index is in range because a value that filled the buffer without a NUL was rejected
    // above and len set to 0.
    variant[len] = 0;
    toLower(variant, len);
    // This applies when POSIX is the whole variant. The flag is then passed on to the keyword
    // code, and no variant is written.
    bool posix = strcmp(variant, POSIX_VALUE) == 0;
    const char *privateVariants = nullptr;
    if (!posix) {
        List<const char *> variants;
        if (!variants.reserve(len / 2 + 1, status)) {
            return;
        }
        for (char *p = variant, *end = variant + len, *q; p < end; p = q + 1) {
            q = p;
            while (q < end && *q != '-' && *q != '_') {
                ++q;
            }
            int32_t vlen = (int32_t)(q - p);
            if (_isVariantSubtag(p, vlen)) {
                *q = 0;
                if (!_addVariantToList(variants, p) && !illFormed(strict, status)) {
                    return;
                }
            } else if (_isPrivateuseValueSubtag(p, vlen)) {
                // From here on everything is private use, even subtags that are valid variants,
                // because a tag cannot return to variants after x. The text from p on has not been
                // cut, so the loop at the end can scan it again.
                privateVariants = p;
                break;
            } else if (!illFormed(strict, status)) {
                return;
            }
        }
        for (int32_t i = 0; i < variants.count; ++i) {
            tag.append('-', *status).append(variants.items[i], -1, *status);
        }
    }

    // Keywords come between the regular variants and the private-use ones, so rest is built after
    // them.
    bool privateUse = _appendKeywordsToLanguageTag(canonical, tag, strict, posix, status);
    if (U_FAILURE(*status) || privateVariants == nullptr) {
        return;
    }
    // After a private-use extension the variants continue it.
    CharString rest;
    rest.append(privateUse ? "-" : "-x-", -1, *status).append(PRIVUSE_VARIANT_PREFIX, -1, *status);
    for (char *p = (char *)privateVariants, *end = variant + len, *q; p < end; p = q + 1) {
        q = p;
        while (q < end && *q != '-' && *q != '_') {
            ++q;
        }
        // The first subtag has already passed this test, so "lvariant" is followed by at least
        // one. When strict is false, a later ill-formed subtag drops itself and all that follow.
        if (!_isPrivateuseValueSubtag(p, (int32_t)(q - p))) {
            if (!illFormed(strict, status)) {
                return;
            }
            break;
        }
        rest.append('-', *status).append(p, (int32_t)(q - p), *status);
    }
    tag.append(rest, *status);
}

}  // namespace

U_NAMESPACE_END

U_NAMESPACE_USE

U_CAPI int32_t U_EXPORT2 uloc_forLanguageTag(const char *langtag, char *localeID,
                                             int32_t localeIDCapacity, int32_t *parsedLength,
                                             UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return 0;
    }
    if (langtag == nullptr || localeIDCapacity < 0 ||
        (localeID == nullptr && localeIDCapacity > 0)) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    LanguageTag t;
    CharString id;
    int32_t parsed = ultag_parse(langtag, (int32_t)strlen(langtag), t, status);
    // An ill-formed tag is not reported through *status. A caller who needs to know whether the
    // whole tag was used has to pass parsedLength, which is set on failure as well.
    if (parsedLength != nullptr) {
        *parsedLength = parsed;
    }
    // If nothing was usable, the result is an empty ID with no error.
    if (parsed > 0) {
        buildLocaleID(t, id, status);
    }
    return terminate(id, localeID, localeIDCapacity, status);
}

U_CAPI int32_t U_EXPORT2 uloc_toLanguageTag(const char *localeID, char *langtag,
                                            int32_t langtagCapacity, UBool strict,
                                            UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return 0;
    }
    if (langtagCapacity < 0 || (langtag == nullptr && langtagCapacity > 0)) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    CharString tag;
    // A null localeID is not rejected here but handed to the canonicalizer.
    writeLanguageTag(localeID, tag, strict != 0, status);
    return terminate(tag, langtag, langtagCapacity, status);
}

U_CAPI int32_t U_EXPORT2 ulocimp_forLanguageTag(const char *langtag, char *localeID,
                                                int32_t localeIDCapacity, UErrorCode *status) {
    // "i-default" names the default locale; the ID parser resolves it.
    if (langtag == nullptr || equalsIgnoreCase(langtag, (int32_t)strlen(langtag), "i-default")) {
        // Leaves both the buffer and *status untouched, so a caller must not read localeID after a
        // result of 0 without having initialized it. A null tag is no error here, unlike in
        // uloc_forLanguageTag.
        return 0;
    }
    // The parsed length is not requested, so an ill-formed tail of the tag is dropped without
    // notice.
    return uloc_forLanguageTag(langtag, localeID, localeIDCapacity, nullptr, status);
}
