// vok props: the properties of characters given as themselves, as U+XXXX
// or by name.
#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli.h"
#include "vok/uchar.h"
#include "vok/unorm2.h"
#include "vok/uscript.h"
#include "vok/utf16.h"

namespace vokcli {
namespace {

// "U+" or "u+" and one to six hex digits, at most U+10FFFF.
bool parseCodePointLabel(const std::string &arg, UChar32 &c) {
    if (arg.size() < 3 || arg.size() > 8 || (arg[0] != 'U' && arg[0] != 'u') || arg[1] != '+') {
        return false;
    }
    // At most six digits get this far, so the value stays within 0xffffff and cannot overflow.
    // "U+E9" gives 14 * 16 + 9 = 233.
    uint32_t value = 0;
    for (size_t i = 2; i < arg.size(); ++i) {
        char d = arg[i];
        int digit = d >= '0' && d <= '9'   ? d - '0'
                    : d >= 'a' && d <= 'f' ? d - 'a' + 10
                    : d >= 'A' && d <= 'F' ? d - 'A' + 10
                                           : -1;
        if (digit < 0) {
            return false;
        }
        value = value * 16 + (uint32_t)digit;
    }
    // Set even when the value is above U+10FFFF, so c may be used only after a true return.
    c = (UChar32)value;
    return value <= 0x10ffff;
}

// The code point an argument stands for; false with a message when none.
bool resolve(const std::string &arg, UChar32 &c, std::string &error) {
    // Tried in order: a U+ label, a single character, then a name. An argument that starts with
    // "U+" is settled here and never looked up as a name, so a mistyped label gets a message about
    // code points. A lone "U" is too short for this test and counts as a character.
    if (arg.size() >= 2 && (arg[0] == 'U' || arg[0] == 'u') && arg[1] == '+') {
        if (parseCodePointLabel(arg, c)) {
            return true;
        }
        error = "'" + arg + "' is not a code point (U+0000 to U+10FFFF)";
        return false;
    }
    std::u16string text;
    uint64_t errorOffset = 0;
    if (!utf8ToUtf16(arg, text, 0, errorOffset)) {
        error = "invalid UTF-8 in argument '" + arg + "' at byte offset " +
                std::to_string(errorOffset);
        return false;
    }
    int32_t i = 0;
    if (!text.empty()) {
        // Reads a whole surrogate pair, so a character above U+FFFF moves i to 2 and still counts
        // as one. A letter followed by a combining mark leaves i at 1 of 2 and goes on to the name
        // lookup, as does a longer word or an empty argument.
        U16_NEXT(text.data(), i, (int32_t)text.size(), c);
        if ((size_t)i == text.size()) {  // exactly one character
            return true;
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    // Extended names cover the ordinary names and also forms such as "<control-000A>" for
    // characters that have none.
    c = u_charFromName(U_NAME_EXTENDED, arg.c_str(), &status);
    if (U_FAILURE(status)) {
        // Cleared because the alias lookup would otherwise return at once with the old failure.
        status = U_ZERO_ERROR;
        c = u_charFromName(U_NAME_ALIAS, arg.c_str(), &status);
    }
    if (U_FAILURE(status)) {
        error = "no character is named '" + arg + "'";
        return false;
    }
    return true;
}

// Falls back to the decimal number when the library has no name of the chosen kind for the value.
std::string valueName(UProperty property, int32_t value, UPropertyNameChoice choice) {
    const char *name = u_getPropertyValueName(property, value, choice);
    return name != nullptr ? name : std::to_string(value);
}

// "Lu (Uppercase_Letter)": the short and the long value name.
std::string bothNames(UProperty property, int32_t value) {
    // A value with neither name yields its number twice; the comparison below then prints it once.
    std::string shortName = valueName(property, value, U_SHORT_PROPERTY_NAME);
    std::string longName = valueName(property, value, U_LONG_PROPERTY_NAME);
    return shortName == longName ? shortName : shortName + " (" + longName + ")";
}

// Steps by code point and not by UTF-16 unit, so a surrogate pair gives one label.
std::string labels(const std::u16string &s) {
    std::string result;
    for (int32_t i = 0; i < (int32_t)s.size();) {
        UChar32 c;
        U16_NEXT(s.data(), i, (int32_t)s.size(), c);
        result += (result.empty() ? "" : " ") + codePointLabel(c);
    }
    return result;
}

// Gives an empty string both for a missing name and for a failed call; callers take empty as
// "leave this line out".
std::string name(UChar32 c, UCharNameSelector choice) {
    char buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = u_charName(c, choice, buffer, (int32_t)sizeof buffer, &status);
    return U_SUCCESS(status) ? std::string(buffer, (size_t)length) : std::string();
}

// Gives the decomposition type and the full mapping: U+00E9 is canonical, with U+0065 U+0301.
std::string decomposition(UChar32 c) {
    int32_t type = u_getIntPropertyValue(c, UCHAR_DECOMPOSITION_TYPE);
    if (type == U_DT_NONE) {
        return "none";
    }
    UErrorCode status = U_ZERO_ERROR;
    // The NFC data holds canonical mappings only, so any other type, such as that of the ligature
    // U+FB01, needs the NFKC data.
    const UNormalizer2 *norm2 = unorm2_getInstance(
        nullptr, type == U_DT_CANONICAL ? "nfc" : "nfkc", UNORM2_DECOMPOSE, &status);
    UChar buffer[32];
    // One status check after this call covers both steps: if the instance could not be loaded,
    // status already holds the failure and norm2 is not used. The longest decomposition in Unicode
    // has 18 units, so 32 are enough.
    int32_t length = unorm2_getDecomposition(norm2, c, buffer, 32, &status);
    std::string typeName = valueName(UCHAR_DECOMPOSITION_TYPE, type, U_LONG_PROPERTY_NAME);
    if (U_FAILURE(status)) {
        return typeName + " (the normalization data cannot be read: " + u_errorName(status) +
               ")";
    }
    return typeName + ", " + labels(std::u16string(buffer, (size_t)(length < 0 ? 0 : length)));
}

std::string numericValue(UChar32 c) {
    double value = u_getNumericValue(c);
    // The library returns this exact constant as its marker for "no value", so comparing doubles
    // with == is right here.
    if (value == U_NO_NUMERIC_VALUE) {
        return "none";
    }
    char text[64];
    // Ten significant digits, without trailing zeros: U+00BD prints 0.5 and U+2153 prints
    // 0.3333333333.
    std::snprintf(text, sizeof text, "%.10g", value);
    return std::string(text) + " (" +
           valueName(UCHAR_NUMERIC_TYPE, u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE),
                     U_LONG_PROPERTY_NAME) +
           ")";
}

void printProperties(UChar32 c) {
    int8_t category = u_charType(c);
    std::string heading = name(c, U_NAME_EXTENDED);
    std::printf("%s %s\n", codePointLabel(c).c_str(), heading.c_str());
    // The width of 17 fits the longest keys, "general category:" and "Unicode 1.0 name:", and
    // keeps the values in one column.
    auto line = [](const char *key, const std::string &value) {
        std::printf("  %-17s %s\n", key, value.c_str());
    };
    std::string alias = name(c, U_NAME_ALIAS);
    if (!alias.empty()) {
        line("name alias:", alias);
    }
    // A character without a name is headed by its Unicode 1.0 name, if any.
    std::string oldName = name(c, U_NAME_UNICODE_1);
    if (!oldName.empty()) {
        line("Unicode 1.0 name:", oldName);
    }
    // Controls and separators could break up the lines of the output, a surrogate has no UTF-8
    // form, and an unassigned code point has nothing to show.
    if (category != U_CONTROL_CHAR && category != U_SURROGATE && category != U_UNASSIGNED &&
        category != U_LINE_SEPARATOR && category != U_PARAGRAPH_SEPARATOR) {
        std::u16string text;
        if (c <= 0xffff) {
            text.push_back((char16_t)c);
        } else {
            // U+1F600, for example, becomes the pair D83D DE00.
            text = {(char16_t)U16_LEAD(c), (char16_t)U16_TRAIL(c)};
        }
        line("character:", utf16ToUtf8(text));
    }
    line("general category:", bothNames(UCHAR_GENERAL_CATEGORY, category));
    UErrorCode status = U_ZERO_ERROR;
    UScriptCode script = uscript_getScript(c, &status);
    line("script:", std::string(uscript_getShortName(script)) + " (" + uscript_getName(script) +
                        ")");
    line("block:", valueName(UCHAR_BLOCK, ublock_getCode(c), U_LONG_PROPERTY_NAME));
    UVersionInfo age;
    u_charAge(c, age);
    char ageText[U_MAX_VERSION_STRING_LENGTH];
    u_versionToString(age, ageText);
    // An age of 0.0 is how the library marks a code point that no Unicode version has assigned.
    line("age:", age[0] == 0 ? std::string("unassigned") : std::string(ageText));
    line("bidi class:", bothNames(UCHAR_BIDI_CLASS, u_charDirection(c)));
    if (u_isMirrored(c)) {
        // A mirrored character without a mirror partner in the data shows its own code point here.
        line("bidi mirror:", codePointLabel(u_charMirror(c)));
    }
    line("combining class:", std::to_string(u_getCombiningClass(c)));
    line("numeric value:", numericValue(c));
    line("decomposition:", decomposition(c));
    // These four are simple mappings, one code point to one: U+00DF shows itself as its uppercase,
    // not "SS", and so does a character with no mapping.
    line("lowercase:", codePointLabel(u_tolower(c)));
    line("uppercase:", codePointLabel(u_toupper(c)));
    line("titlecase:", codePointLabel(u_totitle(c)));
    line("case folding:", codePointLabel(u_foldCase(c, U_FOLD_CASE_DEFAULT)));
}

int runProps(const std::vector<std::string> &args) {
    ParsedArgs parsed;
    if (!parseArgs(kPropsCommand, {}, args, parsed)) {
        return kUsage;
    }
    if (parsed.help) {
        return printHelp(kPropsCommand);
    }
    if (parsed.operands.empty()) {
        return usageError(kPropsCommand.name, "no character given");
    }
    // All arguments are resolved before anything is printed, so one bad argument means an error
    // and no partial listing.
    std::vector<UChar32> chars;
    for (const std::string &arg : parsed.operands) {
        UChar32 c;
        std::string error;
        if (!resolve(arg, c, error)) {
            return fail(kPropsCommand.name, kBadInput, error);
        }
        chars.push_back(c);
    }
    for (size_t i = 0; i < chars.size(); ++i) {
        if (i > 0) {
            std::printf("\n");
        }
        printProperties(chars[i]);
    }
    return kOk;
}

}  // namespace

// main matches the first string against the command word, lists the second in the general help and
// calls runProps with the remaining arguments.
const Command kPropsCommand = {
    "props", "Show the properties of characters",
    "Usage: vok props CHAR|U+XXXX|NAME...\n"
    "\n"
    "For each argument (a single character, a code point such as U+00E9, or a\n"
    "character name such as 'LATIN SMALL LETTER E WITH ACUTE' in any letter case)\n"
    "prints its name, general category, script, block, age, bidi class, combining\n"
    "class, numeric value, full decomposition and simple case mappings.\n",
    runProps};

}  // namespace vokcli
