// vok locale: the canonical form, language tag, likely subtags and display
// names of locale IDs and language tags.
#include <string>
#include <vector>

#include "cli.h"
#include "vok/uloc.h"

namespace vokcli {
namespace {

// Runs a locale call that writes a NUL-terminated ID, again with a larger
// buffer when the first one is too small.
template <typename Call>
bool localeString(std::string &result, Call call, UErrorCode &status) {
    std::vector<char> buffer(ULOC_FULLNAME_CAPACITY);
    int32_t length = call(buffer.data(), (int32_t)buffer.size(), status);
    if (status == U_BUFFER_OVERFLOW_ERROR && length > 0) {
        status = U_ZERO_ERROR;
        buffer.resize((size_t)length + 1);
        length = call(buffer.data(), (int32_t)buffer.size(), status);
    }
    if (U_FAILURE(status) || length < 0 || (size_t)length >= buffer.size()) {
        return false;
    }
    result.assign(buffer.data(), (size_t)length);
    return true;
}

// Prints the forms of one ID; false with a message when one cannot be made.
bool describe(const std::string &id, std::string &error) {
    const char *localeID = id.c_str();
    std::string canonical, tag, maximized, minimized;
    UErrorCode status = U_ZERO_ERROR;
    const char *step = "canonical form";
    bool ok = localeString(
        canonical,
        [&](char *dest, int32_t capacity, UErrorCode &code) {
            return uloc_canonicalize(localeID, dest, capacity, &code);
        },
        status);
    if (ok) {
        step = "language tag";
        ok = localeString(
            tag,
            [&](char *dest, int32_t capacity, UErrorCode &code) {
                return uloc_toLanguageTag(canonical.c_str(), dest, capacity, TRUE, &code);
            },
            status);
    }
    if (ok) {
        step = "likely subtags";
        ok = localeString(
            maximized,
            [&](char *dest, int32_t capacity, UErrorCode &code) {
                return uloc_addLikelySubtags(canonical.c_str(), dest, capacity, &code);
            },
            status);
    }
    if (ok) {
        step = "minimized form";
        ok = localeString(
            minimized,
            [&](char *dest, int32_t capacity, UErrorCode &code) {
                return uloc_minimizeSubtags(canonical.c_str(), dest, capacity, &code);
            },
            status);
    }
    if (!ok) {
        error = "'" + id + "': no " + step + " (" + u_errorName(status) + ")";
        return false;
    }
    std::printf("%s\n", id.c_str());
    std::printf("  canonical:      %s\n", canonical.c_str());
    std::printf("  language tag:   %s\n", tag.c_str());
    std::printf("  likely subtags: %s\n", maximized.c_str());
    std::printf("  minimized:      %s\n", minimized.c_str());
    // The display names in English and in the locale itself; a name the
    // locale data lacks shows its codes, which is still worth printing.
    for (const char *in : {"en", canonical.c_str()}) {
        std::u16string name(64, u'\0');
        UErrorCode code = U_ZERO_ERROR;
        int32_t length = uloc_getDisplayName(canonical.c_str(), in, &name[0], (int32_t)name.size(), &code);
        if (code == U_BUFFER_OVERFLOW_ERROR) {
            code = U_ZERO_ERROR;
            name.resize((size_t)length);
            length = uloc_getDisplayName(canonical.c_str(), in, &name[0], length, &code);
        }
        if (U_SUCCESS(code)) {
            name.resize((size_t)length);
            std::printf(in == canonical.c_str() ? "  native name:    %s\n" : "  English name:   %s\n",
                        utf16ToUtf8(name).c_str());
        }
    }
    return true;
}

int runLocale(const std::vector<std::string> &args) {
    ParsedArgs parsed;
    if (!parseArgs(kLocaleCommand, {}, args, parsed)) {
        return kUsage;
    }
    if (parsed.help) {
        return printHelp(kLocaleCommand);
    }
    if (parsed.operands.empty()) {
        return usageError(kLocaleCommand.name, "no locale ID given");
    }
    for (const std::string &id : parsed.operands) {
        std::string error;
        // An empty ID would name the default locale, which is not what was asked.
        if (id.empty()) {
            return fail(kLocaleCommand.name, kBadInput, "empty locale ID");
        }
        if (!describe(id, error)) {
            return fail(kLocaleCommand.name, kBadInput, error);
        }
    }
    return finishOutput(kLocaleCommand.name);
}

}  // namespace

const Command kLocaleCommand = {
    "locale", "Show the canonical form, tag, likely subtags and names of locales",
    "Usage: vok locale ID...\n"
    "\n"
    "For each locale ID or BCP 47 language tag (\"de_AT\", \"sr-Cyrl\"), prints\n"
    "its canonical locale ID, its language tag, the ID with its likely script\n"
    "and region added, the shortest ID with the same likely subtags, and its\n"
    "display name in English and in the locale itself.\n",
    runLocale};

}  // namespace vokcli
