// Helpers shared by the message pattern tests.
#ifndef VOK_TESTS_MSGPAT_TEST_UTIL_H
#define VOK_TESTS_MSGPAT_TEST_UTIL_H

#include <stdio.h>
#include <string.h>

#include <string>

#include "vok/messagepattern.h"

namespace msgpat_test {

inline vok_48_48_qmx::UnicodeString u(const char *utf8) {
    return vok_48_48_qmx::UnicodeString::fromUTF8(utf8, (int32_t)strlen(utf8));
}

// The buffer is sized before converting: a UTF-16 unit needs at most three UTF-8 bytes, so four
// per unit plus one is enough, and even an empty string gives one byte for &out[0] to point at.
// The returned length then trims the unused tail.
inline std::string utf8(const vok_48_48_qmx::UnicodeString &s) {
    std::string out(4 * (size_t)s.length() + 1, '\0');
    int32_t length = s.toUTF8(0, s.length(), &out[0], (int32_t)out.size());
    out.resize((size_t)length);
    return out;
}

// The parts as "type@index:length=value", space-separated; a double shows its value.
inline std::string describeParts(const vok_48_48_qmx::MessagePattern &mp) {
    // Indexed directly by the numeric part type, so the order must match the enum and a new type
    // needs an entry here.
    static const char *const kNames[] = {"ms",  "ml",   "skip", "ins",   "rep", "as",  "al",
                                         "num", "name", "type", "style", "sel", "int", "dbl"};
    std::string out;
    for (int32_t i = 0; i < mp.countParts(); ++i) {
        const vok_48_48_qmx::MessagePattern::Part &part = mp.getPart(i);
        char buffer[96];
        // For a double, getValue() is only an index into the pattern's stored numbers, so
        // getNumericValue() fetches the number itself.
        if (part.getType() == UMSGPAT_PART_TYPE_ARG_DOUBLE) {
            snprintf(buffer, sizeof(buffer), "%s@%d:%d=%g", kNames[part.getType()],
                     (int)part.getIndex(), (int)part.getLength(), mp.getNumericValue(part));
        } else {
            snprintf(buffer, sizeof(buffer), "%s@%d:%d=%d", kNames[part.getType()],
                     (int)part.getIndex(), (int)part.getLength(), (int)part.getValue());
        }
        if (!out.empty()) out += ' ';
        out += buffer;
    }
    return out;
}

}  // namespace msgpat_test

#endif
