// vok idna: domain names to their ASCII (Punycode) or Unicode form under
// UTS #46, given as arguments or one per line on the input.
#include <string>
#include <vector>

#include "cli.h"
#include "vok/uidna.h"

namespace vokcli {
namespace {

// The UTS #46 error bits, in the order their names are listed.
const struct {
    // One UIDNA_ERROR_ flag. It is tested with a bit mask, so the order of the rows affects just
    // the order of names in a message, not which ones are found.
    uint32_t bit;
    const char *name;
} kErrors[] = {
    {UIDNA_ERROR_EMPTY_LABEL, "empty label"},
    {UIDNA_ERROR_LABEL_TOO_LONG, "label longer than 63 bytes"},
    {UIDNA_ERROR_DOMAIN_NAME_TOO_LONG, "name longer than 253 bytes"},
    {UIDNA_ERROR_LEADING_HYPHEN, "label starts with a hyphen"},
    {UIDNA_ERROR_TRAILING_HYPHEN, "label ends with a hyphen"},
    {UIDNA_ERROR_HYPHEN_3_4, "hyphens in the third and fourth positions"},
    {UIDNA_ERROR_LEADING_COMBINING_MARK, "label starts with a combining mark"},
    {UIDNA_ERROR_DISALLOWED, "disallowed character"},
    {UIDNA_ERROR_PUNYCODE, "invalid Punycode"},
    {UIDNA_ERROR_LABEL_HAS_DOT, "label contains a dot"},
    {UIDNA_ERROR_INVALID_ACE_LABEL, "invalid ACE (xn--) label"},
    {UIDNA_ERROR_BIDI, "breaks the bidi rule"},
    {UIDNA_ERROR_CONTEXTJ, "breaks the joiner (CONTEXTJ) rule"},
};

// Joins the names of the set bits in table order, since one name can break several rules at once:
// a label with a hyphen at both ends gives "label starts with a hyphen, label ends with a hyphen".
// A bit that has no row in kErrors adds nothing to the text.
std::string errorNames(uint32_t errors) {
    std::string names;
    for (const auto &error : kErrors) {
        if (errors & error.bit) {
            names += (names.empty() ? "" : ", ") + std::string(error.name);
        }
    }
    return names;
}

// Converts one name; false with a message for an invalid name.
bool convertName(const UIDNA *idna, bool toASCII, const std::u16string &name,
                 std::u16string &result, std::string &error) {
    if (name.size() > 0x3fffffff) {
        error = "a name is too long";
        return false;
    }
    // Both directions share one call shape, so the first try and the retry below cannot differ in
    // anything but buffer and capacity.
    auto convert = [&](UChar *dest, int32_t capacity, UIDNAInfo &info, UErrorCode &status) {
        return toASCII ? uidna_nameToASCII(idna, name.data(), (int32_t)name.size(), dest,
                                           capacity, &info, &status)
                       : uidna_nameToUnicode(idna, name.data(), (int32_t)name.size(), dest,
                                             capacity, &info, &status);
    };
    // The initializer also fills in the struct's size field, which the library checks before it
    // writes to the struct.
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    UErrorCode status = U_ZERO_ERROR;
    // A first guess that usually avoids a second call: a name of 10 units gets room for 36, and an
    // empty one still gets 16.
    result.resize(name.size() * 2 + 16);
    int32_t length = convert(&result[0], (int32_t)result.size(), info, status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        // The library returns at once when it is handed a failing status, so the overflow must be
        // cleared before the second call. The length from the first call is the full size needed.
        status = U_ZERO_ERROR;
        info = UIDNA_INFO_INITIALIZER;
        result.resize((size_t)length);
        // The buffer now fits exactly, with no room for a terminating NUL. That yields a warning,
        // which U_FAILURE does not count as a failure, and the length is carried separately.
        length = convert(&result[0], length, info, status);
    }
    // Two kinds of error are kept apart: status says that the call itself failed, while
    // info.errors says that the call worked but the name breaks UTS #46 rules. Status comes first
    // because length and info mean nothing after a failed call.
    if (U_FAILURE(status)) {
        error = std::string("conversion failed: ") + u_errorName(status);
        return false;
    }
    result.resize((size_t)length);
    // By now result holds the converted text even for an invalid name, so callers must go by the
    // return value and not by whether result is filled.
    if (info.errors != 0) {
        error = "'" + utf16ToUtf8(name) + "': " + errorNames(info.errors);
        return false;
    }
    return true;
}

// Checks the options, opens one UIDNA object and uses it for every name, whether the names come
// from the arguments or from filterLines. The object is closed once, after both branches.
int runIdna(const std::vector<std::string> &args) {
    ParsedArgs parsed;
    if (!parseArgs(kIdnaCommand,
                   {{"to-ascii", false}, {"to-unicode", false}, {"transitional", false},
                    {"std3", false}},
                   args, parsed)) {
        return kUsage;
    }
    if (parsed.help) {
        return printHelp(kIdnaCommand);
    }
    // Equal values mean that both options were given or neither was; each case is a usage error.
    if (parsed.has("to-ascii") == parsed.has("to-unicode")) {
        return usageError(kIdnaCommand.name, "choose one of --to-ascii and --to-unicode");
    }
    bool toASCII = parsed.has("to-ascii");
    uint32_t options = UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ;
    if (!parsed.has("transitional")) {
        // Both flags go together so that the two directions treat deviation characters alike. With
        // them "faß.de" becomes "xn--fa-hia.de"; with --transitional it becomes "fass.de".
        options |= UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE;
    }
    if (parsed.has("std3")) {
        options |= UIDNA_USE_STD3_RULES;
    }
    UErrorCode status = U_ZERO_ERROR;
    UIDNA *idna = uidna_openUTS46(options, &status);
    if (U_FAILURE(status)) {
        return fail(kIdnaCommand.name, kBadInput,
                    std::string("cannot load the IDNA data: ") + u_errorName(status));
    }
    // Captures the idna pointer by value, so it may be called only until uidna_close below.
    auto transform = [idna, toASCII](const std::u16string &name, std::u16string &result,
                                     std::string &error) {
        return convertName(idna, toASCII, name, result, error);
    };
    int code = kOk;
    if (parsed.operands.empty()) {
        code = filterLines(kIdnaCommand.name, {}, transform);
    } else {
        std::u16string name, result;
        for (const std::string &arg : parsed.operands) {
            uint64_t errorOffset = 0;
            std::string error;
            if (!utf8ToUtf16(arg, name, 0, errorOffset)) {
                code = fail(kIdnaCommand.name, kBadInput,
                            "invalid UTF-8 in argument at byte offset " +
                                std::to_string(errorOffset));
                // Leaves the loop instead of returning, so that the UIDNA object is still closed
                // and code carries the failure out.
                break;
            }
            if (!transform(name, result, error)) {
                code = fail(kIdnaCommand.name, kBadInput, error);
                break;
            }
            // Each result is printed as soon as it is made, so the names before an invalid one
            // have already been written when the command fails.
            std::printf("%s\n", utf16ToUtf8(result).c_str());
        }
    }
    uidna_close(idna);
    return code;
}

}  // namespace

const Command kIdnaCommand = {
    "idna", "Convert domain names between Unicode and ASCII (UTS #46)",
    "Usage: vok idna --to-ascii|--to-unicode [--transitional] [--std3] [NAME...]\n"
    "\n"
    "Converts each NAME, or each line of standard input, with UTS #46 processing\n"
    "(the bidi and joiner rules checked). An invalid name is an error (exit 1).\n"
    "  --to-ascii      to the ASCII form, with xn-- labels in Punycode\n"
    "  --to-unicode    to the Unicode form\n"
    "  --transitional  map deviation characters such as sharp s (as IDNA2003 did)\n"
    "  --std3          allow only letters, digits and hyphens (STD 3 host names)\n",
    runIdna};

}  // namespace vokcli
