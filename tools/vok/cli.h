// Shared parts of the vok command-line tool: exit codes, argument parsing,
// UTF-8 input checked with byte offsets, and UTF-8 output.
#ifndef VOK_TOOLS_VOK_CLI_H
#define VOK_TOOLS_VOK_CLI_H

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "vok/utypes.h"

namespace vokcli {

// Exit codes: success, bad input (text, names, patterns, files), bad usage.
enum ExitCode { kOk = 0, kBadInput = 1, kUsage = 2 };

// One subcommand: its name, a one-line summary, the help text and the code.
struct Command {
    const char *name;
    const char *summary;
    const char *help;  // usage lines and options, printed by --help
    int (*run)(const std::vector<std::string> &args);
};

extern const Command kPropsCommand;
extern const Command kSetCommand;
extern const Command kNormalizeCommand;
extern const Command kCaseCommand;
extern const Command kBidiCommand;
extern const Command kShapeCommand;
extern const Command kIdnaCommand;
extern const Command kConvertCommand;
extern const Command kLocaleCommand;
extern const Command kBreaksCommand;

// Writes "vok <command>: <message>" to stderr and returns code.
int fail(const char *command, int code, const std::string &message);
// The same for usage errors, with a hint to --help; returns kUsage.
int usageError(const char *command, const std::string &message);

// Options of one subcommand: long options, with or without a value
// ("--form nfd" or "--form=nfd"), some also as a letter ("-f X" or "-fX");
// "--" ends them and "-" is an operand.
struct OptionInfo {
    const char *name;  // without the leading "--"
    bool takesValue;
    char letter = 0;  // the short form, if any
};
struct ParsedArgs {
    std::vector<std::pair<std::string, std::string>> options;  // in order given
    std::vector<std::string> operands;
    bool help = false;
    // The value of the last occurrence of an option, or fallback.
    std::string value(const char *name, const std::string &fallback) const;
    bool has(const char *name) const;
};
// Parses args; on a usage error writes the message and returns false.
bool parseArgs(const Command &command, const std::vector<OptionInfo> &options,
               const std::vector<std::string> &args, ParsedArgs &parsed);
// Prints the help of a command to stdout; returns kOk.
int printHelp(const Command &command);

// UTF-8 to UTF-16. On ill-formed input returns false and sets errorOffset to
// the byte offset of the first ill-formed sequence (plus baseOffset).
bool utf8ToUtf16(const std::string &in, std::u16string &out, uint64_t baseOffset,
                 uint64_t &errorOffset);
// Well-formed UTF-16 (a lone surrogate becomes U+FFFD) to UTF-8.
std::string utf16ToUtf8(const std::u16string &in);
// "U+0041", at least four hex digits.
std::string codePointLabel(UChar32 c);

// One input: a file, or standard input for "-". open() writes the message
// and returns false when the file cannot be opened; shown names it in
// messages ("standard input" or the quoted file name).
class Input {
public:
    bool open(const char *command, const std::string &name);
    ~Input();
    std::FILE *file() const { return file_; }
    const std::string &shown() const { return shown_; }

private:
    std::FILE *file_ = nullptr;
    std::string shown_;
};
// The inputs named by operands; none means standard input.
std::vector<std::string> inputNames(const std::vector<std::string> &operands);
// Flushes standard output; a failure to write is reported (exit 1).
int finishOutput(const char *command);

// Runs transform on every line of the inputs (files or "-" for stdin; none
// means stdin) without its "\n", writing the results with the "\n" restored.
// Ill-formed UTF-8 stops with a message naming the input and the byte
// offset. transform returns false and sets error when the library fails.
int filterLines(const char *command, const std::vector<std::string> &inputs,
                const std::function<bool(const std::u16string &line, std::u16string &result,
                                         std::string &error)> &transform);

}  // namespace vokcli

#endif
