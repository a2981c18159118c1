// Shared parts of the vok command-line tool.
#include "cli.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>

#include "vok/utf.h"
#include "vok/utf16.h"
#include "vok/utf8.h"

namespace vokcli {

// Parses subcommand arguments and runs line filters over files or standard input. In filterLines
// an Input supplies the stream, LineReader cuts it into lines, utf8ToUtf16 checks and decodes each
// one, the caller's transform rewrites it, and utf16ToUtf8 encodes the result for stdout. The
// first failure ends the run, but lines written before it stay written. Messages go out through
// fail, which flushes stdout first so that earlier results precede the message, and returns the
// code so that callers can report and return in one statement.
int fail(const char *command, int code, const std::string &message) {
    std::fflush(stdout);
    std::fprintf(stderr, "vok %s: %s\n", command, message.c_str());
    return code;
}

int usageError(const char *command, const std::string &message) {
    fail(command, kUsage, message);
    std::fprintf(stderr, "Try 'vok %s --help'.\n", command);
    return kUsage;
}

std::string ParsedArgs::value(const char *name, const std::string &fallback) const {
    std::string result = fallback;
    // The loop runs to the end instead of stopping at a match, so "--kind word --kind line" gives
    // "line".
    for (const auto &option : options) {
        if (option.first == name) {
            result = option.second;
        }
    }
    return result;
}

bool ParsedArgs::has(const char *name) const {
    for (const auto &option : options) {
        if (option.first == name) {
            return true;
        }
    }
    return false;
}

// Appends to parsed without clearing it, so callers pass a fresh one. Parsing goes on after
// --help, and a bad option later in the list still fails.
bool parseArgs(const Command &command, const std::vector<OptionInfo> &options,
               const std::vector<std::string> &args, ParsedArgs &parsed) {
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        // The size test makes "-" and the empty string operands. Operands may stand between
        // options, and after "--" even a second "--" is an operand.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            parsed.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            parsed.help = true;
            continue;
        }
        std::string name, value;
        bool hasValue = false;
        const OptionInfo *option = nullptr;
        if (arg[1] != '-') {
            for (const OptionInfo &candidate : options) {
                if (candidate.letter == arg[1]) {
                    option = &candidate;
                }
            }
            // Characters after the letter are its value, so flags cannot be bundled: extra
            // characters after a letter that takes no value are refused.
            if (option == nullptr || (arg.size() > 2 && !option->takesValue)) {
                usageError(command.name, "unknown option '" + arg + "'");
                return false;
            }
            // Stored under the long name, so value() and has() find "-f X" when asked for "from".
            name = option->name;
            if (arg.size() > 2) {
                value = arg.substr(2);
                hasValue = true;
            }
        } else {
            name = arg.substr(2);
            // Only the first '=' splits: "--separator==" has the value "=". "--separator=" has an
            // empty value but still sets hasValue, so the next argument is not consumed.
            size_t equals = name.find('=');
            if (equals != std::string::npos) {
                value = name.substr(equals + 1);
                name.erase(equals);
                hasValue = true;
            }
            for (const OptionInfo &candidate : options) {
                if (name == candidate.name) {
                    option = &candidate;
                }
            }
            if (option == nullptr) {
                usageError(command.name, "unknown option '--" + name + "'");
                return false;
            }
        }
        if (option->takesValue && !hasValue) {
            if (i + 1 == args.size()) {
                usageError(command.name, "option '--" + name + "' needs a value");
                return false;
            }
            // The next argument is taken as it is, even if it starts with '-', and the increment
            // keeps the loop from parsing it again.
            value = args[++i];
        } else if (!option->takesValue && hasValue) {
            usageError(command.name, "option '--" + name + "' takes no value");
            return false;
        }
        parsed.options.emplace_back(name, value);
    }
    return true;
}

int printHelp(const Command &command) {
    std::printf("%s\n\n%s", command.summary, command.help);
    return kOk;
}

bool utf8ToUtf16(const std::string &in, std::u16string &out, uint64_t baseOffset,
                 uint64_t &errorOffset) {
    out.clear();
    // Enough for any input: sequences of one to three bytes give one unit, and four bytes give
    // two.
    out.reserve(in.size());
    const char *s = in.data();
    // The UTF-8 macros index with int32_t: longer lines go in pieces that end
    // before a lead byte, so no sequence is split.
    size_t pieceStart = 0;
    while (pieceStart < in.size()) {
        size_t pieceEnd = in.size();
        if (pieceEnd - pieceStart > 0x40000000) {
            pieceEnd = pieceStart + 0x40000000;
            while (pieceEnd > pieceStart && U8_IS_TRAIL((uint8_t)s[pieceEnd])) {
                --pieceEnd;
            }
        }
        const char *piece = s + pieceStart;
        int32_t length = (int32_t)(pieceEnd - pieceStart);
        for (int32_t i = 0; i < length;) {
            // U8_NEXT moves i past the sequence, so its first byte is remembered for the error
            // offset. With baseOffset 10, a bad byte after "ab" is reported at 12.
            int32_t start = i;
            UChar32 c;
            U8_NEXT(piece, i, length, c);
            if (c < 0) {
                errorOffset = baseOffset + pieceStart + (uint64_t)start;
                return false;
            }
            if (c <= 0xffff) {
                out.push_back((char16_t)c);
            } else {
                // Code points above U+FFFF need a surrogate pair: U+1F600 becomes D83D DE00.
                out.push_back((char16_t)U16_LEAD(c));
                out.push_back((char16_t)U16_TRAIL(c));
            }
        }
        pieceStart = pieceEnd;
    }
    return true;
}

std::string utf16ToUtf8(const std::u16string &in) {
    std::string out;
    // A first guess, not a bound: a unit from U+0800 up takes three bytes, and the string then
    // grows.
    out.reserve(in.size() * 3 / 2);
    const char16_t *s = in.data();
    int32_t length = (int32_t)in.size();
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U16_NEXT(s, i, length, c);
        // U16_NEXT joins proper pairs, so a surrogate left here is a lone one. It must be replaced
        // now because U8_APPEND_UNSAFE does not check.
        if (U_IS_SURROGATE(c)) {
            c = 0xfffd;
        }
        char bytes[4];
        int32_t n = 0;
        U8_APPEND_UNSAFE(bytes, n, c);
        out.append(bytes, (size_t)n);
    }
    return out;
}

std::string codePointLabel(UChar32 c) {
    char label[16];
    std::snprintf(label, sizeof label, "U+%04" PRIX32, (uint32_t)c);
    return label;
}

namespace {

// Reads one input line by line, counting bytes for error offsets.
class LineReader {
public:
    // The reader borrows the file; Input closes it.
    explicit LineReader(std::FILE *file) : file_(file) {}
    // The next line without its "\n"; hasNewline tells whether one ended it.
    bool next(std::string &line, bool &hasNewline) {
        line.clear();
        hasNewline = false;
        // Stops before another getc, which on a terminal could wait for more input after the end
        // was seen.
        if (std::feof(file_) || std::ferror(file_)) {
            return false;
        }
        int c;
        while ((c = std::getc(file_)) != EOF) {
            if (c == '\n') {
                hasNewline = true;
                return true;
            }
            line.push_back((char)c);
        }
        // Text after the last "\n" counts as a line, but nothing after it does not: "a\nb" gives
        // two lines, "a\n" one.
        return !line.empty();
    }
    bool failed() const { return std::ferror(file_) != 0; }

private:
    std::FILE *file_;
};

}  // namespace

bool Input::open(const char *command, const std::string &name) {
    bool isStdin = name == "-";
    shown_ = isStdin ? "standard input" : "'" + name + "'";
    file_ = isStdin ? stdin : std::fopen(name.c_str(), "rb");
    if (file_ == nullptr) {
        fail(command, kBadInput, "cannot open " + shown_ + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

Input::~Input() {
    // Leaving stdin open lets "-" be named twice; the second reader finds the end already reached
    // and yields no lines.
    if (file_ != nullptr && file_ != stdin) {
        std::fclose(file_);
    }
}

std::vector<std::string> inputNames(const std::vector<std::string> &operands) {
    return operands.empty() ? std::vector<std::string>{"-"} : operands;
}

int finishOutput(const char *command) {
    // Output may sit in the buffer until now, so a full disk can first show here.
    if (std::fflush(stdout) != 0) {
        return fail(command, kBadInput, std::string("cannot write: ") + std::strerror(errno));
    }
    return kOk;
}

int filterLines(const char *command, const std::vector<std::string> &inputs,
                const std::function<bool(const std::u16string &line, std::u16string &result,
                                         std::string &error)> &transform) {
    std::string line;
    // Reused for each line. utf8ToUtf16 clears text, but nothing here clears result, so transform
    // must overwrite it.
    std::u16string text, result;
    for (const std::string &name : inputNames(inputs)) {
        // Declared inside the loop so that each file is closed before the next is opened, and on
        // early returns too.
        Input input;
        if (!input.open(command, name)) {
            return kBadInput;
        }
        const std::string &shown = input.shown();
        LineReader reader(input.file());
        uint64_t offset = 0;
        bool hasNewline = false;
        int code = kOk;
        while (code == kOk && reader.next(line, hasNewline)) {
            uint64_t errorOffset = 0;
            std::string error;
            if (!utf8ToUtf16(line, text, offset, errorOffset)) {
                code = fail(command, kBadInput,
                            "invalid UTF-8 in " + shown + " at byte offset " +
                                std::to_string(errorOffset));
            } else if (!transform(text, result, error)) {
                code = fail(command, kBadInput, error);
            } else {
                std::string bytes = utf16ToUtf8(result);
                // A last line without "\n" stays without one, so the first line of the next input
                // follows it directly.
                if (hasNewline) {
                    bytes.push_back('\n');
                }
                std::fwrite(bytes.data(), 1, bytes.size(), stdout);
            }
            // Counts the "\n" that next() dropped, so offsets are those of the input: after
            // "ab\n", a bad first byte is reported at 3.
            offset += line.size() + (hasNewline ? 1 : 0);
        }
        // next() returns false both at the end and on a read error, and failed() tells them apart.
        // It is skipped after an earlier failure, which already has its message.
        if (code == kOk && reader.failed()) {
            code = fail(command, kBadInput, "cannot read " + shown + ": " + std::strerror(errno));
        }
        if (code != kOk) {
            return code;
        }
    }
    return finishOutput(command);
}

}  // namespace vokcli
