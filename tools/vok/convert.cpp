// vok convert: text from one charset to another, streamed through a fixed
// set of buffers so that input of any size converts in constant memory.
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "cli.h"
#include "vok/ucnv.h"
#include "vok/utf16.h"

namespace vokcli {
namespace {

// Bytes read at a time, bytes written at a time, UTF-16 units between them.
constexpr size_t kInputChunk = 64 * 1024;
constexpr size_t kOutputChunk = 64 * 1024;
constexpr size_t kPivotUnits = 16 * 1024;

// What --callback selects: the callbacks on both sides and their context.
struct CallbackChoice {
    const char *name;
    UConverterToUCallback toU;
    UConverterFromUCallback fromU;
    const char *context;
};

const CallbackChoice kCallbacks[] = {
    {"stop", UCNV_TO_U_CALLBACK_STOP, UCNV_FROM_U_CALLBACK_STOP, nullptr},
    {"skip", UCNV_TO_U_CALLBACK_SKIP, UCNV_FROM_U_CALLBACK_SKIP, nullptr},
    {"substitute", UCNV_TO_U_CALLBACK_SUBSTITUTE, UCNV_FROM_U_CALLBACK_SUBSTITUTE, nullptr},
    {"escape-icu", UCNV_TO_U_CALLBACK_ESCAPE, UCNV_FROM_U_CALLBACK_ESCAPE, nullptr},
    {"escape-java", UCNV_TO_U_CALLBACK_ESCAPE, UCNV_FROM_U_CALLBACK_ESCAPE, UCNV_ESCAPE_JAVA},
    {"escape-c", UCNV_TO_U_CALLBACK_ESCAPE, UCNV_FROM_U_CALLBACK_ESCAPE, UCNV_ESCAPE_C},
    {"escape-xml-dec", UCNV_TO_U_CALLBACK_ESCAPE, UCNV_FROM_U_CALLBACK_ESCAPE,
     UCNV_ESCAPE_XML_DEC},
    {"escape-xml-hex", UCNV_TO_U_CALLBACK_ESCAPE, UCNV_FROM_U_CALLBACK_ESCAPE,
     UCNV_ESCAPE_XML_HEX},
    {"escape-unicode", UCNV_TO_U_CALLBACK_ESCAPE, UCNV_FROM_U_CALLBACK_ESCAPE,
     UCNV_ESCAPE_UNICODE},
};

// Every charset of the alias table that opens, each followed by its aliases.
int listCharsets() {
    int32_t count = ucnv_countAvailable();
    for (int32_t i = 0; i < count; ++i) {
        const char *name = ucnv_getAvailableName(i);
        std::printf("%s\n", name);
        UErrorCode status = U_ZERO_ERROR;
        uint16_t aliases = ucnv_countAliases(name, &status);
        std::string line;
        for (uint16_t a = 0; a < aliases && U_SUCCESS(status); ++a) {
            const char *alias = ucnv_getAlias(name, a, &status);
            if (U_SUCCESS(status) && strcmp(alias, name) != 0) {
                line += line.empty() ? "    " : " ";
                line += alias;
            }
        }
        if (!line.empty()) {
            std::printf("%s\n", line.c_str());
        }
    }
    return finishOutput(kConvertCommand.name);
}

// "E2 82": bytes in hex, for messages.
std::string hexBytes(const std::string &bytes) {
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%s%02X", i == 0 ? "" : " ", (unsigned)(uint8_t)bytes[i]);
        text += hex;
    }
    return text;
}

// A progress bar on standard error, for inputs of known size large enough
// to take a while, and only when standard error is a terminal.
class Progress {
public:
    explicit Progress(const Input &input) {
        struct stat info;
        if (isatty(STDERR_FILENO) && fstat(fileno(input.file()), &info) == 0 &&
            S_ISREG(info.st_mode) && info.st_size >= kLargeInput) {
            total_ = (uint64_t)info.st_size;
        }
    }
    ~Progress() {
        if (shown_ >= 0) {
            std::fprintf(stderr, "\r%*s\r", kWidth + 8, "");
        }
    }
    void update(uint64_t done) {
        if (total_ == 0) {
            return;
        }
        int percent = (int)(done >= total_ ? 100 : done * 100 / total_);
        if (percent != shown_) {
            shown_ = percent;
            int filled = percent * kWidth / 100;
            std::fprintf(stderr, "\r[%s%*s] %3d%%", std::string((size_t)filled, '#').c_str(),
                         kWidth - filled, "", percent);
        }
    }

private:
    static constexpr off_t kLargeInput = 16 * 1024 * 1024;
    static constexpr int kWidth = 40;
    uint64_t total_ = 0;
    int shown_ = -1;
};

// A converter that closes itself.
struct CloseConverter {
    void operator()(UConverter *cnv) const { ucnv_close(cnv); }
};
using ConverterPtr = std::unique_ptr<UConverter, CloseConverter>;

ConverterPtr cloneOf(const UConverter *cnv) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t size = 1;  // no buffer of our own: the clone is allocated
    UConverter *clone = ucnv_safeClone(cnv, nullptr, &size, &status);
    return ConverterPtr(U_SUCCESS(status) ? clone : nullptr);
}

// Streams inputs through ucnv_convertEx; the pivot, its pointers and the
// converters' states carry across chunks, so a character split between two
// reads converts whole.
class Converter {
public:
    Converter(UConverter *from, UConverter *to, const std::string &fromName,
              const std::string &toName)
        : from_(from), to_(to), fromName_(fromName), toName_(toName), input_(kInputChunk),
          output_(kOutputChunk), pivot_(kPivotUnits) {}

    // Converts one input. The inputs form one output: the target converter
    // goes on from one to the next (a byte order mark is written once) and
    // is flushed after the last; each input starts the source afresh.
    int convert(const Input &input, bool last) {
        uint64_t consumed = 0;  // bytes of this input before the current chunk
        bool end = false;
        Progress progress(input);
        ucnv_resetToUnicode(from_);
        while (!end) {
            size_t length = std::fread(input_.data(), 1, input_.size(), input.file());
            if (length < input_.size()) {
                if (std::ferror(input.file())) {
                    return fail(kConvertCommand.name, kBadInput,
                                "cannot read " + input.shown() + ": " + std::strerror(errno));
                }
                end = true;
            }
            bool flush = end && last;
            // The pivot is empty between chunks, so the converters' states
            // alone say where the chunk starts; an error is located from them.
            ConverterPtr fromAtStart = cloneOf(from_), toAtStart = cloneOf(to_);
            const char *source = input_.data(), *sourceLimit = input_.data() + length;
            UErrorCode status;
            do {
                status = U_ZERO_ERROR;
                char *target = output_.data();
                ucnv_convertEx(to_, from_, &target, output_.data() + output_.size(), &source,
                               sourceLimit, pivot_.data(), &pivotSource_, &pivotTarget_,
                               pivot_.data() + pivot_.size(), !started_, flush, &status);
                started_ = true;
                std::fwrite(output_.data(), 1, (size_t)(target - output_.data()), stdout);
            } while (status == U_BUFFER_OVERFLOW_ERROR);
            if (U_FAILURE(status)) {
                uint64_t offset = consumed + (uint64_t)(source - input_.data());
                if (!invalidBytes().empty()) {
                    writePivot();
                } else if (fromAtStart && toAtStart) {
                    locateInTarget(fromAtStart.get(), toAtStart.get(), length, flush, consumed,
                                   offset);
                }
                return report(input, status, offset);
            }
            consumed += length;
            progress.update(consumed);
        }
        // An input that is not the last is not flushed: a character cut at its
        // end would otherwise run on into the next one.
        UErrorCode status = U_ZERO_ERROR;
        int32_t pending = ucnv_toUCountPending(from_, &status);
        if (U_SUCCESS(status) && pending > 0) {
            return fail(kConvertCommand.name, kBadInput,
                        "truncated " + fromName_ + " sequence at the end of " + input.shown() +
                            ", byte offset " + std::to_string(consumed - (uint64_t)pending));
        }
        return kOk;
    }

private:
    // The bytes the source charset stopped at; none when the target stopped.
    std::string invalidBytes() const {
        char bytes[UCNV_MAX_CHAR_LEN * 2];
        int8_t length = (int8_t)sizeof bytes;
        UErrorCode status = U_ZERO_ERROR;
        ucnv_getInvalidChars(from_, bytes, &length, &status);
        return U_SUCCESS(status) ? std::string(bytes, (size_t)length) : std::string();
    }

    // When the source stops, the text before it may still be in the pivot:
    // it is written, so the output holds all that converted.
    void writePivot() {
        const UChar *unit = pivotSource_;
        UErrorCode status;
        do {
            status = U_ZERO_ERROR;
            char *target = output_.data();
            ucnv_fromUnicode(to_, &target, output_.data() + output_.size(), &unit, pivotTarget_,
                             nullptr, FALSE, &status);
            std::fwrite(output_.data(), 1, (size_t)(target - output_.data()), stdout);
        } while (status == U_BUFFER_OVERFLOW_ERROR);
    }

    // ucnv_convertEx does not say which byte produced the character that the
    // target charset refused: replays the chunk from the converters' states at
    // its start, in two steps with offsets, and sets offset to that byte.
    void locateInTarget(UConverter *from, UConverter *to, size_t length, bool flush,
                        uint64_t chunkOffset, uint64_t &offset) {
        std::vector<int32_t> offsets(pivot_.size());
        const char *source = input_.data(), *sourceLimit = input_.data() + length;
        UErrorCode toStatus;
        do {
            toStatus = U_ZERO_ERROR;
            uint64_t base = chunkOffset + (uint64_t)(source - input_.data());
            int32_t pending = ucnv_toUCountPending(from, &toStatus);
            UChar *units = pivot_.data();
            ucnv_toUnicode(from, &units, pivot_.data() + pivot_.size(), &source, sourceLimit,
                           offsets.data(), flush, &toStatus);
            if (U_FAILURE(toStatus) && toStatus != U_BUFFER_OVERFLOW_ERROR) {
                return;
            }
            const UChar *unit = pivot_.data();
            UErrorCode fromStatus;
            do {
                fromStatus = U_ZERO_ERROR;
                char *target = output_.data();
                ucnv_fromUnicode(to, &target, output_.data() + output_.size(), &unit, units,
                                 nullptr, flush && toStatus == U_ZERO_ERROR, &fromStatus);
            } while (fromStatus == U_BUFFER_OVERFLOW_ERROR);
            if (U_FAILURE(fromStatus)) {
                UChar invalid[UCNV_MAX_CHAR_LEN];
                int8_t invalidLength = (int8_t)(sizeof invalid / sizeof invalid[0]);
                UErrorCode ignored = U_ZERO_ERROR;
                ucnv_getInvalidUChars(to, invalid, &invalidLength, &ignored);
                ptrdiff_t index = (unit - pivot_.data()) - (U_SUCCESS(ignored) ? invalidLength : 0);
                if (index < 0 || offsets[(size_t)index] < 0) {
                    offset = base - (uint64_t)(pending > 0 ? pending : 0);
                } else {
                    offset = base + (uint64_t)offsets[(size_t)index];
                }
                return;
            }
        } while (toStatus == U_BUFFER_OVERFLOW_ERROR);
    }

    // The stop callback ended the conversion: says what and where. offset is
    // that of the character the target charset refused, or the end of the
    // bytes the source converter took.
    int report(const Input &input, UErrorCode status, uint64_t offset) const {
        std::string bytes = invalidBytes();
        if (!bytes.empty()) {
            const char *what = status == U_TRUNCATED_CHAR_FOUND ? "truncated"
                               : status == U_ILLEGAL_CHAR_FOUND ? "illegal"
                                                                : "unmappable";
            offset = offset >= bytes.size() ? offset - bytes.size() : 0;
            return fail(kConvertCommand.name, kBadInput,
                        std::string(what) + " " + fromName_ + " sequence " + hexBytes(bytes) +
                            " in " + input.shown() +
                            " at byte offset " + std::to_string(offset));
        }
        UChar units[UCNV_MAX_CHAR_LEN];
        int8_t length = (int8_t)(sizeof units / sizeof units[0]);
        UErrorCode ignored = U_ZERO_ERROR;
        ucnv_getInvalidUChars(to_, units, &length, &ignored);
        if (U_SUCCESS(ignored) && length > 0) {
            UChar32 c = units[0];
            if (length == 2 && U16_IS_LEAD(units[0]) && U16_IS_TRAIL(units[1])) {
                c = U16_GET_SUPPLEMENTARY(units[0], units[1]);
            }
            return fail(kConvertCommand.name, kBadInput,
                        codePointLabel(c) + " in " + input.shown() + " at byte offset " +
                            std::to_string(offset) + " cannot be converted to " + toName_);
        }
        return fail(kConvertCommand.name, kBadInput,
                    "conversion of " + input.shown() + " failed: " + u_errorName(status));
    }

    UConverter *from_, *to_;
    std::string fromName_, toName_;
    std::vector<char> input_, output_;
    std::vector<UChar> pivot_;
    UChar *pivotSource_ = pivot_.data(), *pivotTarget_ = pivot_.data();
    bool started_ = false;  // false until the first call resets both converters
};

// Opens a charset with the chosen callbacks; writes the message on failure.
UConverter *openCharset(const std::string &name, const CallbackChoice &callback) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(name.c_str(), &status);
    if (U_FAILURE(status)) {
        fail(kConvertCommand.name, kBadInput,
             "unknown charset '" + name + "' (see 'vok convert --list')");
        return nullptr;
    }
    ucnv_setToUCallBack(cnv, callback.toU, callback.context, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(cnv, callback.fromU, callback.context, nullptr, nullptr, &status);
    if (U_FAILURE(status)) {
        ucnv_close(cnv);
        fail(kConvertCommand.name, kBadInput,
             "cannot set the callbacks of '" + name + "': " + u_errorName(status));
        return nullptr;
    }
    return cnv;
}

int runConvert(const std::vector<std::string> &args) {
    ParsedArgs parsed;
    if (!parseArgs(kConvertCommand,
                   {{"from", true, 'f'}, {"to", true, 't'}, {"callback", true}, {"list", false}},
                   args, parsed)) {
        return kUsage;
    }
    if (parsed.help) {
        return printHelp(kConvertCommand);
    }
    if (parsed.has("list")) {
        return listCharsets();
    }
    if (!parsed.has("from") || !parsed.has("to")) {
        return usageError(kConvertCommand.name, "give both -f FROM and -t TO");
    }
    std::string callbackName = parsed.value("callback", "stop");
    const CallbackChoice *callback = nullptr;
    for (const CallbackChoice &candidate : kCallbacks) {
        if (callbackName == candidate.name) {
            callback = &candidate;
        }
    }
    if (callback == nullptr) {
        return usageError(kConvertCommand.name, "unknown callback '" + callbackName + "'");
    }
    std::string fromName = parsed.value("from", ""), toName = parsed.value("to", "");
    UConverter *from = openCharset(fromName, *callback);
    if (from == nullptr) {
        return kBadInput;
    }
    UConverter *to = openCharset(toName, *callback);
    if (to == nullptr) {
        ucnv_close(from);
        return kBadInput;
    }
    Converter converter(from, to, fromName, toName);
    int code = kOk;
    const std::vector<std::string> names = inputNames(parsed.operands);
    for (size_t i = 0; i < names.size(); ++i) {
        Input input;
        code = input.open(kConvertCommand.name, names[i])
                   ? converter.convert(input, i + 1 == names.size())
                   : kBadInput;
        if (code != kOk) {
            break;
        }
    }
    ucnv_close(to);
    ucnv_close(from);
    return code == kOk ? finishOutput(kConvertCommand.name) : code;
}

}  // namespace

const Command kConvertCommand = {
    "convert", "Convert text from one charset to another",
    "Usage: vok convert -f FROM -t TO [--callback CALLBACK] [FILE...]\n"
    "       vok convert --list\n"
    "\n"
    "Converts each FILE (or standard input) from charset FROM to charset TO and\n"
    "writes the result to standard output. Input of any size is read in chunks;\n"
    "a large file shows a progress bar when standard error is a terminal.\n"
    "  -f, --from FROM      the charset of the input\n"
    "  -t, --to TO          the charset of the output\n"
    "  --callback CALLBACK  what to do with input that is illegal in FROM or\n"
    "                       cannot be written in TO:\n"
    "      stop (default)   stop with a message giving the byte offset (exit 1)\n"
    "      skip             leave it out\n"
    "      substitute       write the charset's substitution character\n"
    "      escape-icu       %UXXXX, and %XNN for bytes\n"
    "      escape-java      \\uXXXX      escape-c        \\uXXXX, \\UXXXXXXXX\n"
    "      escape-xml-dec   &#DDDD;     escape-xml-hex  &#xXXXX;\n"
    "      escape-unicode   {U+XXXX}\n"
    "  --list               list the charsets with their aliases\n",
    runConvert};

}  // namespace vokcli
