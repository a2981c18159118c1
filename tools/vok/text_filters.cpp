// The text filters of vok: normalize, case, bidi and shape. Each reads lines of
// UTF-8 text and writes each line transformed.
#include <string>
#include <vector>

#include "cli.h"
#include "vok/ubidi.h"
#include "vok/uchar.h"
#include "vok/uloc.h"
#include "vok/unorm2.h"
#include "vok/ushape.h"
#include "vok/ustring.h"

namespace vokcli {
namespace {

// Runs a fill-in style call twice when the first buffer is too small.
template <typename Call>
bool fillIn(std::u16string &result, int32_t initialCapacity, Call call, UErrorCode &status) {
    // At least one unit is allocated even for an empty line, so &result[0] always points at real
    // storage with a capacity of 1 or more.
    result.resize((size_t)(initialCapacity > 0 ? initialCapacity : 1));
    // The callback follows ICU's convention: it returns the full length the output needs, even
    // when the buffer is too small to hold it. That makes a failed first try double as the
    // measurement for the second.
    int32_t length = call(&result[0], (int32_t)result.size(), status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        // ICU functions return at once when the status passed in is already a failure, so without
        // this reset the second call would write nothing.
        status = U_ZERO_ERROR;
        result.resize((size_t)length);
        // The buffer now fits exactly, with no room for a terminating NUL. ICU reports that as a
        // warning, which U_FAILURE does not count as an error. The call runs twice on the same
        // input, so it must not change what it reads.
        length = call(&result[0], length, status);
    }
    if (U_FAILURE(status)) {
        return false;
    }
    // Cuts the buffer back to the units actually written, since the first guess is usually larger
    // than the output.
    result.resize((size_t)length);
    return true;
}

// The cast keeps the value only for lines that passed checkLength, so each filter runs that check
// before calling this.
int32_t lengthOf(const std::u16string &s) { return (int32_t)s.size(); }

// A line longer than the library's int32_t lengths cannot be processed.
bool checkLength(const std::u16string &line, std::string &error) {
    // The largest accepted length is 2^30 - 1. Callers compute their first capacity from it in
    // int32_t: doubled, as runShape does, it gives 2^31 - 2, which still fits, and so does adding
    // 16.
    if (line.size() > 0x3fffffff) {
        error = "a line is too long (more than 2^30 UTF-16 units)";
        return false;
    }
    return true;
}

int runNormalize(const std::vector<std::string> &args) {
    ParsedArgs parsed;
    if (!parseArgs(kNormalizeCommand, {{"form", true}}, args, parsed)) {
        return kUsage;
    }
    // Help is handled before the form is looked up, so --help works even next to an unknown form.
    if (parsed.help) {
        return printHelp(kNormalizeCommand);
    }
    // Each form pairs a data set with a direction: nfd, for example, is the nfc data run in
    // decompose mode. A new form must also be added to the error message below and to the usage
    // text of kNormalizeCommand.
    static const struct {
        const char *form, *item;
        UNormalization2Mode mode;
    } kForms[] = {
        {"nfc", "nfc", UNORM2_COMPOSE},         {"nfd", "nfc", UNORM2_DECOMPOSE},
        {"nfkc", "nfkc", UNORM2_COMPOSE},       {"nfkd", "nfkc", UNORM2_DECOMPOSE},
        {"nfkc_cf", "nfkc_cf", UNORM2_COMPOSE},
    };
    std::string form = parsed.value("form", "nfc");
    const UNormalizer2 *norm2 = nullptr;
    UErrorCode status = U_ZERO_ERROR;
    for (const auto &candidate : kForms) {
        if (form == candidate.form) {
            // A null package name selects ICU's built-in data. The returned instance belongs to
            // the library and must not be closed here.
            norm2 = unorm2_getInstance(nullptr, candidate.item, candidate.mode, &status);
        }
    }
    // A null pointer has two causes. With a success status no table row matched, which is a usage
    // error; with a failure status the row matched but its data did not load, which the next test
    // reports.
    if (norm2 == nullptr && U_SUCCESS(status)) {
        return usageError(kNormalizeCommand.name,
                          "unknown form '" + form + "' (nfc, nfd, nfkc, nfkd or nfkc_cf)");
    }
    if (U_FAILURE(status)) {
        return fail(kNormalizeCommand.name, kBadInput,
                    "cannot load the " + form + " data: " + u_errorName(status));
    }
    return filterLines(kNormalizeCommand.name, parsed.operands,
                       [norm2](const std::u16string &line, std::u16string &result,
                               std::string &error) {
                           if (!checkLength(line, error)) {
                               return false;
                           }
                           // A fresh status for each line keeps a failure on one line from making
                           // ICU skip the work on a later one.
                           UErrorCode status = U_ZERO_ERROR;
                           auto call = [&](UChar *dest, int32_t capacity, UErrorCode &code) {
                               return unorm2_normalize(norm2, line.data(), lengthOf(line), dest,
                                                       capacity, &code);
                           };
                           // The 16 spare units let most short lines finish in one call. They are
                           // not a bound: under nfkc the single unit U+FDFA expands to 18, so a
                           // capacity of 17 overflows and fillIn calls again with 18.
                           if (!fillIn(result, lengthOf(line) + 16, call, status)) {
                               error = std::string("normalization failed: ") +
                                       u_errorName(status);
                               return false;
                           }
                           return true;
                       });
}

int runCase(const std::vector<std::string> &args) {
    ParsedArgs parsed;
    if (!parseArgs(kCaseCommand,
                   {{"lower", false}, {"upper", false}, {"title", false}, {"fold", false}, {"locale", true}},
                   args,
                   parsed)) {
        return kUsage;
    }
    if (parsed.help) {
        return printHelp(kCaseCommand);
    }
    // Counts the mapping options given and accepts only a sum of 1: none gives 0, and --lower with
    // --fold gives 2.
    if (parsed.has("lower") + parsed.has("upper") + parsed.has("title") + parsed.has("fold") != 1) {
        return usageError(kCaseCommand.name, "choose one of --lower, --upper, --title and --fold");
    }
    enum { kLower, kUpper, kTitle, kFold } mapping = parsed.has("lower")   ? kLower
                                                     : parsed.has("upper") ? kUpper
                                                     : parsed.has("title") ? kTitle
                                                                           : kFold;
    // Without --locale the root rules apply, whatever the environment says.
    std::string locale = parsed.value("locale", "");
    char language[ULOC_LANG_CAPACITY];
    UErrorCode status = U_ZERO_ERROR;
    // Reduces the locale to its language code, so that tr_TR and tr pick the same folding rule
    // below.
    uloc_getLanguage(locale.c_str(), language, (int32_t)sizeof language, &status);
    // A code that exactly fills the buffer yields only a warning but leaves no NUL, and building a
    // std::string from the array would then read past its end. The warning is therefore rejected
    // like an error.
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING) {
        return usageError(kCaseCommand.name, "invalid locale '" + locale + "'");
    }
    // Folding has no locale rules except the Turkic dotted and dotless i.
    uint32_t foldOptions = std::string(language) == "tr" || std::string(language) == "az"
                               ? U_FOLD_CASE_EXCLUDE_SPECIAL_I
                               : U_FOLD_CASE_DEFAULT;
    // The lambda holds locale by reference, so it must not be kept or called after runCase
    // returns.
    return filterLines(
        kCaseCommand.name, parsed.operands,
        [mapping, &locale, foldOptions](const std::u16string &line, std::u16string &result,
                                        std::string &error) {
            if (!checkLength(line, error)) {
                return false;
            }
            UErrorCode status = U_ZERO_ERROR;
            auto call = [&](UChar *dest, int32_t capacity, UErrorCode &code) {
                switch (mapping) {
                case kLower:
                    return u_strToLower(dest, capacity, line.data(), lengthOf(line),
                                        locale.c_str(), &code);
                case kUpper:
                    return u_strToUpper(dest, capacity, line.data(), lengthOf(line),
                                        locale.c_str(), &code);
                case kTitle:
                    // With a null break iterator ICU opens a word iterator for the locale itself,
                    // which decides where a titlecased word starts.
                    return u_strToTitle(dest, capacity, line.data(), lengthOf(line), nullptr,
                                        locale.c_str(), &code);
                default:
                    // Folding takes no locale argument; --locale reaches it only through
                    // foldOptions.
                    return u_strFoldCase(dest, capacity, line.data(), lengthOf(line),
                                         foldOptions, &code);
                }
            };
            // Full mappings can outgrow the spare units: 20 sharp s characters uppercase to 40
            // units, the first capacity is 36, and fillIn repeats the call with 40.
            if (!fillIn(result, lengthOf(line) + 16, call, status)) {
                error = std::string("case mapping failed: ") + u_errorName(status);
                return false;
            }
            return true;
        });
}

int runBidi(const std::vector<std::string> &args) {
    ParsedArgs parsed;
    if (!parseArgs(kBidiCommand, {{"base", true}, {"mirror", false}}, args, parsed)) {
        return kUsage;
    }
    if (parsed.help) {
        return printHelp(kBidiCommand);
    }
    std::string base = parsed.value("base", "auto");
    UBiDiLevel level;
    if (base == "ltr") {
        level = 0;
    } else if (base == "rtl") {
        level = 1;
    } else if (base == "auto") {
        // Not a real level but a request to ICU to take it from the first strong character,
        // falling back to left to right. Real levels are even for left to right and odd for right
        // to left, hence 0 and 1 above.
        level = UBIDI_DEFAULT_LTR;
    } else {
        return usageError(kBidiCommand.name, "unknown base '" + base + "' (ltr, rtl or auto)");
    }
    uint16_t options = parsed.has("mirror") ? UBIDI_DO_MIRRORING : 0;
    // One object serves all lines, as each ubidi_setPara replaces the previous paragraph. It holds
    // state between that call and the write, so lines must be handled one at a time.
    UBiDi *bidi = ubidi_open();
    if (bidi == nullptr) {
        return fail(kBidiCommand.name, kBadInput, "out of memory");
    }
    // The result is stored rather than returned directly so that the object can be closed after
    // the last line.
    int code = filterLines(
        kBidiCommand.name, parsed.operands,
        [bidi, level, options](const std::u16string &line, std::u16string &result,
                               std::string &error) {
            if (!checkLength(line, error)) {
                return false;
            }
            UErrorCode status = U_ZERO_ERROR;
            // ICU keeps a pointer to the text instead of copying it, so line must stay unchanged
            // until ubidi_writeReordered has finished.
            ubidi_setPara(bidi, line.data(), lengthOf(line), level, nullptr, &status);
            auto call = [&](UChar *dest, int32_t capacity, UErrorCode &code) {
                return ubidi_writeReordered(bidi, dest, capacity, options, &code);
            };
            // The write is tried only if the paragraph was analysed. Reordering and mirroring keep
            // the number of units, so the line's own length is enough capacity.
            if (U_FAILURE(status) || !fillIn(result, lengthOf(line), call, status)) {
                error = std::string("reordering failed: ") + u_errorName(status);
                return false;
            }
            return true;
        });
    ubidi_close(bidi);
    return code;
}

int runShape(const std::vector<std::string> &args) {
    ParsedArgs parsed;
    if (!parseArgs(kShapeCommand, {{"unshape", false}}, args, parsed)) {
        return kUsage;
    }
    if (parsed.help) {
        return printHelp(kShapeCommand);
    }
    // Logical direction tells ICU the text is in reading order, not display order. Grow-shrink
    // lets the length change, since a lam and alef pair becomes one ligature when shaped and two
    // letters again when unshaped.
    uint32_t options = (parsed.has("unshape") ? U_SHAPE_LETTERS_UNSHAPE : U_SHAPE_LETTERS_SHAPE) |
                       U_SHAPE_TEXT_DIRECTION_LOGICAL | U_SHAPE_LENGTH_GROW_SHRINK;
    return filterLines(kShapeCommand.name, parsed.operands,
                       [options](const std::u16string &line, std::u16string &result,
                                 std::string &error) {
                           if (!checkLength(line, error)) {
                               return false;
                           }
                           UErrorCode status = U_ZERO_ERROR;
                           auto call = [&](UChar *dest, int32_t capacity, UErrorCode &code) {
                               return u_shapeArabic(line.data(), lengthOf(line), dest, capacity,
                                                    options, &code);
                           };
                           // Twice the length covers unshaping at its worst: a line of 10 lam-alef
                           // ligatures becomes 20 letters. Shaping can only shorten the text, and
                           // fillIn trims the rest.
                           if (!fillIn(result, lengthOf(line) * 2, call, status)) {
                               error = std::string("shaping failed: ") + u_errorName(status);
                               return false;
                           }
                           return true;
                       });
}

}  // namespace

// The functions above use this object before its definition, relying on a declaration in an
// included header. The definition comes last because its initializer needs runNormalize.
const Command kNormalizeCommand = {
    "normalize", "Normalize text to a Unicode normalization form",
    "Usage: vok normalize [--form nfc|nfd|nfkc|nfkd|nfkc_cf] [FILE...]\n"
    "\n"
    "Writes each line of the input in the normalization form (default nfc).\n"
    "nfkc_cf is NFKC with case folding and without default-ignorable characters.\n",
    runNormalize};

// The usage line shows the four mappings as alternatives, matching the exactly-one test in
// runCase; a new mapping has to be added in both places, and to the option list and the switch.
const Command kCaseCommand = {
    "case", "Map text to lowercase, uppercase, titlecase or its case folding",
    "Usage: vok case --lower|--upper|--title|--fold [--locale L] [FILE...]\n"
    "\n"
    "Writes each line of the input lowercased, uppercased, titlecased (each\n"
    "word's first letter titlecase, the rest lowercase) or case-folded, with\n"
    "the full mappings (sharp s uppercases to SS).\n"
    "  --locale L  the language rules: tr and az (dotted and dotless i, also\n"
    "              for --fold), lt (the dot above i), nl (IJ at the start of\n"
    "              a titlecased word); default: none\n",
    runCase};

const Command kBidiCommand = {
    "bidi", "Reorder bidirectional text into display order",
    "Usage: vok bidi [--base ltr|rtl|auto] [--mirror] [FILE...]\n"
    "\n"
    "Runs the Unicode Bidirectional Algorithm on each line of the input and\n"
    "writes it in visual order, left to right.\n"
    "  --base ltr|rtl|auto  the paragraph direction; auto (the default) takes it\n"
    "                       from the first strong character, else left to right\n"
    "  --mirror             replace characters such as brackets in right-to-left\n"
    "                       runs by their mirror images\n",
    runBidi};

const Command kShapeCommand = {
    "shape", "Shape Arabic letters into their presentation forms",
    "Usage: vok shape [--unshape] [FILE...]\n"
    "\n"
    "Replaces Arabic letters in each line (in logical order) by the presentation\n"
    "forms for their position in the word, and lam with alef by ligatures.\n"
    "  --unshape  the reverse: presentation forms back to the plain letters\n",
    runShape};

}  // namespace vokcli
