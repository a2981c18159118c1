// vok set: the members, ranges or size of a set given by a pattern such as
// "[a-z]" or "[:Lu:]".
#include <string>
#include <vector>

#include "cli.h"
#include "vok/uset.h"

namespace vokcli {
namespace {

// Opens the pattern as a USet and lists its items. After the set is open, each path out must close
// it.
int runSet(const std::vector<std::string> &args) {
    ParsedArgs parsed;
    if (!parseArgs(kSetCommand, {{"ranges", false}, {"members", false}, {"count", false}}, args,
                   parsed)) {
        return kUsage;
    }
    if (parsed.help) {
        return printHelp(kSetCommand);
    }
    if (parsed.operands.size() != 1) {
        return usageError(kSetCommand.name, parsed.operands.empty()
                                                ? "no pattern given"
                                                : "one pattern only (quote it for the shell)");
    }
    // The three options exclude one another, so at most one entry may be present; the next step
    // relies on that when it takes the first as the mode.
    if (parsed.options.size() > 1) {
        return usageError(kSetCommand.name, "choose one of --ranges, --members and --count");
    }
    const std::string show = parsed.options.empty() ? "ranges" : parsed.options[0].first;
    const std::string &patternText = parsed.operands[0];
    std::u16string pattern;
    uint64_t errorOffset = 0;
    if (!utf8ToUtf16(patternText, pattern, 0, errorOffset)) {
        return fail(kSetCommand.name, kBadInput,
                    "invalid UTF-8 in the pattern at byte offset " + std::to_string(errorOffset));
    }
    UErrorCode status = U_ZERO_ERROR;
    USet *set = uset_openPattern(pattern.data(), (int32_t)pattern.size(), &status);
    if (U_FAILURE(status)) {
        // Closed here too, because this return skips the close at the end.
        uset_close(set);
        return fail(kSetCommand.name, kBadInput,
                    "invalid pattern '" + patternText + "': " + u_errorName(status));
    }
    if (show == "count") {
        // Counts code points and strings together: "[a-c{ch}]" gives 4.
        std::printf("%d\n", (int)uset_size(set));
    }
    // An item is a range or a string, so "[a-c{ch}]" has 2. Zero items for --count skips the loop
    // and still reaches the shared close.
    int32_t items = show == "count" ? 0 : uset_getItemCount(set);
    std::u16string str;
    for (int32_t item = 0; item < items && U_SUCCESS(status); ++item) {
        UChar32 start = 0, end = 0;
        // Restored for every item, because a string printed earlier has shrunk the buffer to its
        // own length.
        str.resize(64);
        int32_t length = uset_getItem(set, item, &start, &end, &str[0], (int32_t)str.size(),
                                      &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            // Without this the second call would do nothing and the loop would stop at a long
            // string.
            status = U_ZERO_ERROR;
            str.resize((size_t)length);
            length = uset_getItem(set, item, &start, &end, &str[0], length, &status);
        }
        if (U_FAILURE(status)) {
            break;
        }
        // A length of 0 marks a range, described by start and end; a positive length means the
        // item is a string in str.
        if (length > 0) {  // a string of the set
            str.resize((size_t)length);
            std::printf("{%s}\n", utf16ToUtf8(str).c_str());
        } else if (show == "members") {
            // Both ends belong to the range. The highest end is U+10FFFF, so c can step past it
            // without overflow.
            for (UChar32 c = start; c <= end; ++c) {
                std::printf("%s\n", codePointLabel(c).c_str());
            }
        } else if (start == end) {
            // A range of one is shown without dots: "[a-cx]" gives U+0061..U+0063 and then U+0078.
            std::printf("%s\n", codePointLabel(start).c_str());
        } else {
            std::printf("%s..%s\n", codePointLabel(start).c_str(), codePointLabel(end).c_str());
        }
    }
    uset_close(set);
    // Reports a failure that ended the loop; status outlives the set, and items listed before the
    // failure have already been printed.
    if (U_FAILURE(status)) {
        return fail(kSetCommand.name, kBadInput, std::string("cannot list the set: ") +
                                                     u_errorName(status));
    }
    return kOk;
}

}  // namespace

const Command kSetCommand = {
    "set", "List the code points of a set pattern",
    "Usage: vok set [--ranges|--members|--count] PATTERN\n"
    "\n"
    "PATTERN is a set pattern such as '[a-z]', '[:Lu:]', '\\p{Script=Greek}' or\n"
    "'[[:L:]-[:Latin:]]'; white space in it is ignored.\n"
    "  --ranges   one line per range of code points, U+0041..U+005A (the default)\n"
    "  --members  one line per code point\n"
    "  --count    the number of code points and strings\n"
    "Strings of the set are printed in braces, {ch}.\n",
    runSet};

}  // namespace vokcli
