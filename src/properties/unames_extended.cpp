// Synthetic names of the extended choice, "<category word-HEX>", for code
// points without a stored or algorithmic name.
#include <string.h>

#include "properties/unames_data.h"

// Builds names such as <control-0007>, parses them back, and lists the words they can contain.
// Formatting and parsing both choose the word through categoryIndex, so a parsed name is accepted
// only if its word is the one the formatter would write for that code point. Parsing expects
// lowercase input, although the formatter writes its digits in uppercase, and answers -1 for a
// name it rejects. The word table is constant, so calls may come in any order.
U_NAMESPACE_BEGIN

namespace {

// General categories 0..29, then noncharacters and the two surrogate halves.
const char *const kCategoryWords[] = {
    "unassigned", "uppercase letter", "lowercase letter", "titlecase letter", "modifier letter",
    "other letter", "non spacing mark", "enclosing mark", "combining spacing mark",
    "decimal digit number", "letter number", "other number", "space separator", "line separator",
    "paragraph separator", "control", "format", "private use area", "surrogate",
    "dash punctuation", "start punctuation", "end punctuation", "connector punctuation",
    "other punctuation", "math symbol", "currency symbol", "modifier symbol", "other symbol",
    "initial punctuation", "final punctuation", "noncharacter", "lead surrogate",
    "trail surrogate"};
constexpr int32_t kCategoryWordCount = sizeof(kCategoryWords) / sizeof(kCategoryWords[0]);
constexpr int32_t kNoncharacter = 30;
constexpr int32_t kLeadSurrogate = 31;
constexpr int32_t kTrailSurrogate = 32;
// "<", "-", ">" and up to six digits around the word.
constexpr int32_t kExtendedNameExtra = 9;

int32_t categoryIndex(UChar32 c) {
    // The mask drops the lowest bit and the plane, so the last two code points of each plane
    // match: 0x1FFFE and 0x1FFFF both give 0xFFFE. This test comes first because these words
    // replace the general category.
    if ((c & 0xFFFE) == 0xFFFE || (c >= 0xFDD0 && c <= 0xFDEF)) return kNoncharacter;
    int32_t category = u_charType(c);
    if (category == U_SURROGATE) return c <= 0xDBFF ? kLeadSurrogate : kTrailSurrogate;
    return category;
}

}  // namespace

int32_t unames_getExtendedName(UChar32 c, char *buffer, int32_t capacity) {
    int32_t index = categoryIndex(c);
    NameWriter writer(buffer, capacity);
    writer.put('<');
    writer.put(index < kCategoryWordCount ? kCategoryWords[index] : "unknown");
    writer.put('-');
    // At least four digits, more only while higher bits remain: 0x1F600 shifted by 16 leaves 1, by
    // 20 leaves 0, so it gets five. The bound of 8 keeps the shift below 32.
    int32_t digits = 4;
    while (digits < 8 && (static_cast<uint32_t>(c) >> (4 * digits)) != 0) ++digits;
    for (int32_t shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        writer.put("0123456789ABCDEF"[(c >> shift) & 15]);
    }
    writer.put('>');
    return writer.length;
}

UChar32 unames_parseExtendedName(const char *lowerName) {
    size_t length = strlen(lowerName);
    if (length < 4 || lowerName[0] != '<' || lowerName[length - 1] != '>') return -1;
    const char *dash = static_cast<const char *>(memrchr(lowerName, '-', length));
    if (dash == nullptr) return -1;
    const char *digits = dash + 1, *digitsEnd = lowerName + length - 1;
    // More than six digits cannot name a code point (leading zeros aside, which no name has).
    if (digits == digitsEnd || digitsEnd - digits > 6) return -1;
    // Six digits at most fill 24 bits, so the shifts below cannot overflow before the range check.
    uint32_t value = 0;
    for (const char *p = digits; p < digitsEnd; ++p) {
        const char *digit = strchr("0123456789abcdef", *p);
        if (*p == 0 || digit == nullptr) return -1;
        value = value << 4 | static_cast<uint32_t>(digit - "0123456789abcdef");
    }
    if (value > 0x10FFFF) return -1;
    size_t wordLength = static_cast<size_t>(dash - (lowerName + 1));
    UChar32 c = static_cast<UChar32>(value);
    // The word must fit the code point: <control-0041> is refused because U+0041 is an uppercase
    // letter.
    int32_t index = categoryIndex(c);
    const char *word = kCategoryWords[index];
    return strlen(word) == wordLength && memcmp(word, lowerName + 1, wordLength) == 0 ? c : -1;
}

int32_t unames_addExtendedNameCharacters(void (*add)(void *context, const char *s, int32_t length),
                                         void *context) {
    int32_t longest = 0;
    for (const char *word : kCategoryWords) {
        int32_t length = static_cast<int32_t>(strlen(word));
        add(context, word, length);
        // The longest word has 22 characters, which makes the result 31.
        if (length + kExtendedNameExtra > longest) longest = length + kExtendedNameExtra;
    }
    return longest;
}

U_NAMESPACE_END
