// vok breaks: the boundaries of each line of the input (user-perceived
// characters, words, line-break opportunities or sentences), written as the
// line with a separator at every boundary inside it.
#include <string>
#include <vector>

#include "cli.h"
#include "vok/ubrk.h"
#include "vok/uloc.h"

namespace vokcli {
namespace {

// Builds one break iterator and one separator from the arguments, then hands filterLines a lambda
// that marks up a single line. filterLines decodes the line, calls the lambda and writes what it
// left in out. Usage errors return before the iterator is opened, so past that point there is a
// single exit, which closes it. Lines share the iterator, but each is set as its new text, so no
// position carries over.
int runBreaks(const std::vector<std::string> &args) {
    ParsedArgs parsed;
    if (!parseArgs(kBreaksCommand, {{"kind", true}, {"locale", true}, {"separator", true}}, args,
                   parsed)) {
        return kUsage;
    }
    if (parsed.help) {
        return printHelp(kBreaksCommand);
    }
    static const struct {
        const char *name;
        UBreakIteratorType type;
    } kKinds[] = {{"grapheme", UBRK_CHARACTER}, {"word", UBRK_WORD}, {"line", UBRK_LINE},
                  {"sentence", UBRK_SENTENCE}};
    // A missing --kind gives the empty string, which matches no name in the table. Missing and
    // unknown kinds therefore both leave type null, and only the message tells them apart.
    const std::string kind = parsed.value("kind", "");
    const UBreakIteratorType *type = nullptr;
    for (const auto &candidate : kKinds) {
        if (kind == candidate.name) {
            type = &candidate.type;
        }
    }
    if (type == nullptr) {
        return usageError(kBreaksCommand.name,
                          kind.empty() ? "choose a --kind (grapheme, word, line or sentence)"
                                       : "unknown kind '" + kind + "' (grapheme, word, line or sentence)");
    }
    const std::string locale = parsed.value("locale", "");
    const std::string separatorUtf8 = parsed.value("separator", "|");
    std::u16string separator;
    uint64_t errorOffset = 0;
    // Converted once here, because the lambda works on UTF-16. The message gives no position, so
    // errorOffset goes unused.
    if (!utf8ToUtf16(separatorUtf8, separator, 0, errorOffset)) {
        return usageError(kBreaksCommand.name, "the separator is not valid UTF-8");
    }
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator *iter = ubrk_open(*type, locale.c_str(), nullptr, 0, &status);
    if (U_FAILURE(status)) {
        return fail(kBreaksCommand.name, kBadInput,
                    "cannot open the " + kind + " break rules: " + u_errorName(status));
    }
    const int result = filterLines(
        kBreaksCommand.name, parsed.operands,
        [iter, &separator](const std::u16string &line, std::u16string &out, std::string &error) {
            if (line.size() > 0x3fffffff) {
                error = "a line is too long (more than 2^30 UTF-16 units)";
                return false;
            }
            UErrorCode code = U_ZERO_ERROR;
            ubrk_setText(iter, line.data(), (int32_t)line.size(), &code);
            if (U_FAILURE(code)) {
                error = std::string("break iteration failed: ") + u_errorName(code);
                return false;
            }
            // filterLines passes the same string for each line, so the previous result has to go
            // first.
            out.clear();
            int32_t start = ubrk_first(iter);
            // Each round appends the piece between two neighbouring boundaries. With --kind word,
            // "ab cd" has boundaries 0, 2, 3 and 5 and becomes "ab| |cd". The separator goes
            // before a piece and is skipped at 0, so none stands at either end of the line.
            for (int32_t end = ubrk_next(iter); end != UBRK_DONE; start = end, end = ubrk_next(iter)) {
                if (start > 0) {
                    out += separator;
                }
                out.append(line, (size_t)start, (size_t)(end - start));
            }
            return true;
        });
    // The lambda holds this pointer, so the iterator must stay open until filterLines has
    // returned, whether it succeeded or not.
    ubrk_close(iter);
    return result;
}

}  // namespace

// The extern declaration in cli.h gives this const external linkage; without it the object would
// be local to this file.
const Command kBreaksCommand = {
    "breaks", "Mark grapheme, word, line-break or sentence boundaries",
    "Usage: vok breaks --kind grapheme|word|line|sentence [--locale L] [--separator S] [FILE...]\n"
    "\n"
    "Writes each line of the input with S (default \"|\") at every boundary of\n"
    "the kind inside it: user-perceived characters, words (spaces and\n"
    "punctuation are pieces of their own), line-break opportunities, or\n"
    "sentences. Thai and Khmer words are found with their dictionaries.\n"
    "  --kind K       grapheme, word, line or sentence\n"
    "  --locale L     the locale whose rules apply; default: root\n"
    "  --separator S  the text written at each boundary\n",
    runBreaks};

}  // namespace vokcli
