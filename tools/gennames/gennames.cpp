// gennames: compiles the names source (datapkg/sources/names/names.txt) into
// the "unames" data item: stored names tokenized by frequent words in groups
// of 32 code points, followed by the algorithmic ranges.
//
//   gennames -o <unames.vok> <names.txt>
//
// The item is read back with the library's reader and checked against the
// source, and swapped to big-endian and back, before it is written.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dataheader.h"
#include "properties/unames.h"
#include "properties/unames_data.h"

// Reads names and algorithmic ranges into a Source, compresses the names and writes the finished
// item once two checks pass. The Tokenizer chooses its tokens from word counts over the whole
// source, and buildPayload() takes both the codes for the lines and the tables stored with them
// from that one object. verify() compares the library reader's answers with the Source rather than
// with the encoded data, and verifySwap() needs the header in place as well. Errors detected on
// the way go to fail(), which exits, so main() has few results to test.
U_NAMESPACE_USE

namespace {

// In Tokenizer::tokens, the mark of a byte that stands for itself; it is not an offset into the
// token strings.
const uint16_t kLetter = 0xFFFF;
// The mark of a byte that begins a two-byte token.
const uint16_t kLeadByte = 0xFFFE;
// The longest line encodeGroup() can describe: nibbles 15 and 15 give 12 + 3 * 16 + 15 = 75.
const size_t kMaxLineLength = 75;
const int kMaxLeadBytes = 8;

// One span of code points, end included. digits is set for type 0, and factors are filled for type
// 1.
struct AlgorithmicRange {
    int type;  // 0: hex digits, 1: factored
    uint32_t start, end;
    int digits;
    std::string prefix;
    std::vector<std::vector<std::string>> factors;
};

struct Source {
    std::vector<AlgorithmicRange> ranges;
    std::map<uint32_t, std::string> lines;  // "name;unicode1;comment;alias", trailing fields cut
};

[[noreturn]] void fail(const std::string &message) {
    fprintf(stderr, "gennames: %s\n", message.c_str());
    exit(1);
}

// The quoted strings of a line, in order.
std::vector<std::string> quotedStrings(const std::string &line) {
    std::vector<std::string> strings;
    // The search goes on behind the closing quote, so that this quote does not open another
    // string. Two quotes in a row give an empty element.
    for (size_t open = line.find('"'); open != std::string::npos; open = line.find('"', open + 1)) {
        size_t close = line.find('"', open + 1);
        if (close == std::string::npos) fail("unterminated string: " + line);
        strings.push_back(line.substr(open + 1, close - open - 1));
        open = close;
    }
    return strings;
}

void parseSpan(const std::string &span, uint32_t &start, uint32_t &end) {
    size_t dots = span.find("..");
    if (dots == std::string::npos) fail("bad range " + span);
    // Hexadecimal without a prefix: 4E00..4E0F gives 0x4E00 and 0x4E0F.
    start = (uint32_t)std::stoul(span.substr(0, dots), nullptr, 16);
    end = (uint32_t)std::stoul(span.substr(dots + 2), nullptr, 16);
}

Source readSource(const std::string &path) {
    std::ifstream in(path);
    if (!in) fail("cannot read " + path);
    Source source;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string keyword, span;
        words >> keyword;
        if (keyword == "unicode") continue;
        if (keyword == "hex" || keyword == "factored") {
            AlgorithmicRange range;
            range.type = keyword == "hex" ? 0 : 1;
            words >> span;
            parseSpan(span, range.start, range.end);
            if (range.type == 0) words >> range.digits;
            // Scans the whole line apart from the words stream, because a quoted string may
            // contain spaces.
            std::vector<std::string> strings = quotedStrings(line);
            if (strings.size() != 1) fail("a range needs one prefix: " + line);
            range.prefix = strings[0];
            source.ranges.push_back(range);
        } else if (keyword == "factor") {
            // Factors belong to the last range read, and the order of their lines becomes the
            // order of the name's parts.
            if (source.ranges.empty() || source.ranges.back().type != 1) fail("factor without a range");
            source.ranges.back().factors.push_back(quotedStrings(line));
        } else {
            size_t semicolon = line.find(';');
            if (semicolon == std::string::npos) fail("bad line: " + line);
            uint32_t cp = (uint32_t)std::stoul(line.substr(0, semicolon), nullptr, 16);
            // The text after the first semicolon is kept whole: 0041;A;B stores "A;B" under 0x41.
            // emplace() refuses a code point already present.
            if (cp > 0x10FFFF || !source.lines.emplace(cp, line.substr(semicolon + 1)).second) {
                fail("bad or repeated code point: " + line);
            }
        }
    }
    return source;
}

std::vector<std::string> splitFields(const std::string &line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ';')) fields.push_back(field);
    // getline() gives no field after a final semicolon, so "A;" would otherwise lose its empty
    // second field.
    if (!line.empty() && line.back() == ';') fields.push_back("");
    return fields;
}

// Words end after a space or a hyphen, so that a token carries its separator.
std::vector<std::string> splitWords(const std::string &field) {
    std::vector<std::string> words;
    size_t begin = 0;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == ' ' || field[i] == '-') {
            words.push_back(field.substr(begin, i + 1 - begin));
            begin = i + 1;
        }
    }
    // The rest is a word without a separator. Joined again, the words give back the field
    // unchanged.
    if (begin < field.size()) words.push_back(field.substr(begin));
    return words;
}

// Frequent words become one- or two-byte tokens; the other bytes are letters.
class Tokenizer {
public:
    explicit Tokenizer(const Source &source) {
        // Bytes that occur in the lines can appear untokenized, so they must not serve as token
        // codes too.
        bool isLetter[256] = {};
        isLetter[(uint8_t)';'] = true;
        std::map<std::string, int64_t> counts;
        for (const auto &entry : source.lines) {
            for (unsigned char c : entry.second) isLetter[c] = true;
            for (const std::string &field : splitFields(entry.second)) {
                for (const std::string &word : splitWords(field)) ++counts[word];
            }
        }
        std::vector<uint8_t> freeBytes;
        // Byte 0 stays out: as a lead byte, its two-byte entries would fall on indexes 0 to 255,
        // which belong to single bytes.
        for (int b = 1; b < 256; ++b) {
            if (!isLetter[b]) freeBytes.push_back((uint8_t)b);
        }
        std::vector<std::pair<std::string, int64_t>> candidates;
        for (const auto &word : counts) {
            if (word.first.size() >= 2 && word.second >= 2) candidates.push_back(word);
        }
        // Bytes saved over all uses, less the word's NUL-terminated copy in the token strings. A
        // 7-byte word used 100 times gains 100 * 6 - 8 = 592 with a one-byte code and 492 with two
        // bytes.
        auto gain = [](const std::pair<std::string, int64_t> &w, int64_t bytes) {
            int64_t length = (int64_t)w.first.size();
            return w.second * (length - bytes) - (length + 1);
        };
        // Ties keep the map's order, so the same source gives the same tokens.
        std::stable_sort(candidates.begin(), candidates.end(), [&](const auto &a, const auto &b) {
            return gain(a, 1) > gain(b, 1);
        });
        // Choose the number of lead bytes that saves the most bytes.
        int bestLeads = 0;
        int64_t bestSaving = -1;
        for (int leads = 0; leads <= kMaxLeadBytes && leads < (int)freeBytes.size(); ++leads) {
            // A lead byte gives up a one-byte code and is charged 256 table entries of 2 bytes,
            // but opens 256 two-byte codes: 100 free bytes with 2 leads make 98 + 512 codes.
            size_t singles = freeBytes.size() - leads;
            int64_t saving = -512 * (int64_t)leads;
            for (size_t i = 0; i < candidates.size() && i < singles + 256 * (size_t)leads; ++i) {
                saving += std::max<int64_t>(0, gain(candidates[i], i < singles ? 1 : 2));
            }
            if (saving > bestSaving) {
                bestSaving = saving;
                bestLeads = leads;
            }
        }
        // freeBytes ascends and the leads are its first elements, so the last lead bounds the
        // table: lead byte 3 needs indexes up to 0x3FF, which is 1024 entries.
        tokenCount = bestLeads > 0 ? 256 * (freeBytes[bestLeads - 1] + 1) : 256;
        if (tokenCount > 0xFFFF) fail("too many tokens");
        tokens.assign(tokenCount, kLetter);
        size_t next = 0;
        for (int i = 0; i < bestLeads; ++i) tokens[freeBytes[i]] = kLeadByte;
        for (size_t i = bestLeads; i < freeBytes.size() && next < candidates.size(); ++i, ++next) {
            // The candidates descend by this gain, so no later one pays either.
            if (gain(candidates[next], 1) <= 0) break;
            assign(candidates[next].first, {freeBytes[i]});
        }
        for (int lead = 0; lead < bestLeads; ++lead) {
            for (int trail = 0; trail < 256 && next < candidates.size(); ++trail, ++next) {
                // This leaves the inner loop and next stays put, so a later lead byte stops at the
                // same word.
                if (gain(candidates[next], 2) <= 0) break;
                assign(candidates[next].first, {freeBytes[lead], (uint8_t)trail});
            }
        }
        // Unused entries name the first token string: a change of charset
        // family then numbers them like tokens instead of mapping them as letters.
        for (uint32_t i = 1; i < tokenCount; ++i) {
            if (tokens[i] == kLetter && (i >= 256 || !isLetter[i])) tokens[i] = 0;
        }
    }

    // The length limit applies to the encoded line, so a longer source line can still pass.
    std::string encodeLine(const std::string &line) const {
        std::string bytes;
        std::vector<std::string> fields = splitFields(line);
        for (size_t f = 0; f < fields.size(); ++f) {
            if (f > 0) bytes += ';';
            for (const std::string &word : splitWords(fields[f])) {
                auto code = codes.find(word);
                // A word without a code is copied as it is; its bytes are marked as letters in
                // tokens.
                bytes += code != codes.end() ? code->second : word;
            }
        }
        if (bytes.size() > kMaxLineLength) fail("a stored line is too long: " + line);
        return bytes;
    }

    uint32_t tokenCount;
    // Indexed by a byte, or by lead byte * 256 + trail byte; holds an offset into strings or one
    // of the two marks.
    std::vector<uint16_t> tokens;
    std::string strings;

private:
    void assign(const std::string &word, std::initializer_list<uint8_t> code) {
        // An offset of 0xFFFE or more would be taken for kLeadByte or kLetter.
        if (strings.size() >= kLeadByte) fail("token strings too long");
        uint32_t index = code.size() == 1 ? *code.begin() : (uint32_t)*code.begin() << 8 | code.begin()[1];
        tokens[index] = (uint16_t)strings.size();
        strings += word;
        strings += '\0';
        // Built from the range and not as a C string, since a trail byte can be 0.
        codes[word] = std::string(code.begin(), code.end());
    }

    std::map<std::string, std::string> codes;
};

// Numbers go out in the host's byte order, which the item's header records.
void put16(std::vector<uint8_t> &out, uint16_t v) { out.insert(out.end(), (uint8_t *)&v, (uint8_t *)&v + 2); }
void put32(std::vector<uint8_t> &out, uint32_t v) { out.insert(out.end(), (uint8_t *)&v, (uint8_t *)&v + 4); }
void set32(std::vector<uint8_t> &out, size_t at, uint32_t v) { memcpy(&out[at], &v, 4); }
// Pads with zeros, counted from the start of out: for n = 4, size 10 becomes 12.
void align(std::vector<uint8_t> &out, size_t n) { out.resize((out.size() + n - 1) / n * n); }
void putString(std::vector<uint8_t> &out, const std::string &s) {
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
}

// Line lengths in nibbles (12..15 start a two-nibble length), then the lines.
std::vector<uint8_t> encodeGroup(const std::array<std::string, 32> &lines) {
    std::vector<uint8_t> nibbles;
    for (int i = 0; i < 32; ++i) {
        size_t length = lines[i].size();
        if (length < 12) {
            nibbles.push_back((uint8_t)length);
        } else {
            // Length 30 is 18 above 12, so its nibbles are 13 and 2. The limit in encodeLine()
            // keeps the first one at 15 or less.
            nibbles.push_back((uint8_t)(12 + ((length - 12) >> 4)));
            nibbles.push_back((uint8_t)((length - 12) & 15));
        }
    }
    if (nibbles.size() % 2 != 0) nibbles.push_back(0);
    std::vector<uint8_t> out;
    for (size_t i = 0; i < nibbles.size(); i += 2) out.push_back((uint8_t)(nibbles[i] << 4 | nibbles[i + 1]));
    // Nothing separates the lines; one is found by adding up the lengths before it. A code point
    // without a line has length 0.
    for (int i = 0; i < 32; ++i) out.insert(out.end(), lines[i].begin(), lines[i].end());
    return out;
}

void putRange(std::vector<uint8_t> &out, const AlgorithmicRange &range) {
    size_t at = out.size();
    put32(out, range.start);
    put32(out, range.end);
    out.push_back((uint8_t)range.type);
    out.push_back((uint8_t)(range.type == 0 ? range.digits : range.factors.size()));
    // Place for the entry's size, 10 bytes after its start, filled in below.
    put16(out, 0);
    for (const auto &factor : range.factors) put16(out, (uint16_t)factor.size());
    putString(out, range.prefix);
    for (const auto &factor : range.factors) {
        for (const std::string &element : factor) putString(out, element);
    }
    align(out, 4);
    // Taken after the padding, so that at + size is where the next range starts.
    uint16_t size = (uint16_t)(out.size() - at);
    memcpy(&out[at + 10], &size, 2);
}

std::vector<uint8_t> buildPayload(const Source &source) {
    Tokenizer tokenizer(source);
    // Room for four 32-bit offsets from the payload's start, set as each position becomes known:
    // token strings, group table, group strings, ranges.
    std::vector<uint8_t> out(16);
    put16(out, (uint16_t)tokenizer.tokenCount);
    for (uint16_t token : tokenizer.tokens) put16(out, token);
    set32(out, 0, (uint32_t)out.size());
    out.insert(out.end(), tokenizer.strings.begin(), tokenizer.strings.end());
    align(out, 2);
    set32(out, 4, (uint32_t)out.size());

    std::map<uint32_t, std::array<std::string, 32>> groupLines;
    // U+0041 goes to group 2, slot 1: the number without its low five bits, then those bits. Slots
    // without a line stay empty.
    for (const auto &entry : source.lines) groupLines[entry.first >> 5][entry.first & 31] = tokenizer.encodeLine(entry.second);
    std::vector<uint8_t> groupStrings;
    put16(out, (uint16_t)groupLines.size());
    for (const auto &group : groupLines) {
        uint32_t offset = (uint32_t)groupStrings.size();
        put16(out, (uint16_t)group.first);
        // The offset counts from the start of the group strings and is split, high half first, so
        // that an entry is three 16-bit units.
        put16(out, (uint16_t)(offset >> 16));
        put16(out, (uint16_t)offset);
        std::vector<uint8_t> bytes = encodeGroup(group.second);
        groupStrings.insert(groupStrings.end(), bytes.begin(), bytes.end());
    }
    set32(out, 8, (uint32_t)out.size());
    out.insert(out.end(), groupStrings.begin(), groupStrings.end());
    align(out, 4);
    set32(out, 12, (uint32_t)out.size());
    put32(out, (uint32_t)source.ranges.size());
    for (const AlgorithmicRange &range : source.ranges) putRange(out, range);
    return out;
}

// Works the name out from the source alone, so that the reader's answer is checked against an
// independent one.
std::string expectedRangeName(const AlgorithmicRange &range, uint32_t c) {
    char digits[16];
    if (range.type == 0) {
        snprintf(digits, sizeof(digits), "%0*X", range.digits, c);
        return range.prefix + digits;
    }
    std::string suffix;
    uint32_t value = c - range.start;
    // The last factor changes fastest. With factors of 2, 3 and 4 elements, offset 17 picks 17 % 4
    // = 1, then 4 % 3 = 1, then 1 % 2 = 1.
    for (size_t f = range.factors.size(); f-- > 0;) {
        suffix = range.factors[f][value % range.factors[f].size()] + suffix;
        value /= (uint32_t)range.factors[f].size();
    }
    return range.prefix + suffix;
}

// Reads the payload back with the library's reader and compares every name.
void verify(const std::vector<uint8_t> &payload, const Source &source) {
    UErrorCode errorCode = U_ZERO_ERROR;
    CharNames names;
    names.init(payload.data(), (int32_t)payload.size(), errorCode);
    if (U_FAILURE(errorCode)) fail(std::string("the reader rejects the item: ") + u_errorName(errorCode));
    char buffer[UNAMES_NAME_BUFFER_SIZE];
    auto nameOf = [&](uint32_t c, int32_t choice) {
        int32_t length = names.getName((UChar32)c, choice, buffer, sizeof(buffer));
        return std::string(buffer, length);
    };
    // In the order of the fields in a source line, since the loop below pairs them by index.
    const int32_t fieldChoices[] = {U_NAME_MODERN, U_NAME_UNICODE_1, UNAMES_ISO_COMMENT, U_NAME_ALIAS};
    for (const auto &entry : source.lines) {
        std::vector<std::string> fields = splitFields(entry.second);
        // Trailing fields cut from the source line must read back as empty names.
        fields.resize(4);
        for (int f = 0; f < 4; ++f) {
            if (nameOf(entry.first, fieldChoices[f]) != fields[f]) {
                fail("read back a different name for " + std::to_string(entry.first));
            }
        }
    }
    for (const AlgorithmicRange &range : source.ranges) {
        for (uint32_t c = range.start; c <= range.end; ++c) {
            if (nameOf(c, U_NAME_MODERN) != expectedRangeName(range, c)) {
                fail("read back a different algorithmic name for " + std::to_string(c));
            }
        }
    }
}

// Swapping to big-endian and back must give the same bytes.
void verifySwap(const std::vector<uint8_t> &item) {
    UErrorCode errorCode = U_ZERO_ERROR;
    std::vector<uint8_t> big(item.size()), back(item.size());
    UDataSwapper *toBig = udata_openSwapper(false, U_ASCII_FAMILY, true, U_ASCII_FAMILY, &errorCode);
    UDataSwapper *toLittle = udata_openSwapper(true, U_ASCII_FAMILY, false, U_ASCII_FAMILY, &errorCode);
    int32_t length = uchar_swapNames(toBig, item.data(), (int32_t)item.size(), big.data(), &errorCode);
    // Gets the length the first pass returned, which the last test requires to be the whole item.
    uchar_swapNames(toLittle, big.data(), length, back.data(), &errorCode);
    udata_closeSwapper(toBig);
    udata_closeSwapper(toLittle);
    if (U_FAILURE(errorCode)) fail(std::string("swapping fails: ") + u_errorName(errorCode));
    if (length != (int32_t)item.size() || back != item) fail("swapping there and back changes the item");
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 4 || strcmp(argv[1], "-o") != 0) {
        fprintf(stderr, "usage: gennames -o <unames.vok> <names.txt>\n");
        return 2;
    }
    Source source = readSource(argv[3]);
    std::vector<uint8_t> payload = buildPayload(source);
    verify(payload, source);
    voktools::DataItemIdentity identity = {{'u', 'n', 'a', 'm'}, {1, 0, 0, 0}, {6, 0, 0, 0}};
    // Header and payload are joined here, not by writeDataItem(), because the swap check needs the
    // whole item before the file is written.
    std::vector<uint8_t> item = voktools::makeDataHeader(identity);
    item.insert(item.end(), payload.begin(), payload.end());
    verifySwap(item);
    std::string error;
    if (!voktools::writeFile(argv[2], item, error)) fail(error);
    return 0;
}
