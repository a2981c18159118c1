/*
 * Turns text lines into trimmed string fields, and hex fields into code points. Both file readers
 * hand a callback to one line loop, which opens the file, cuts comments, splits the line and calls
 * back. The range reader then parses the first field into inclusive bounds before it calls its own
 * visitor. An exception thrown in parsing or in a visitor leaves the loop with path and line
 * number added, so the parsers report just the bad text.
 */
#include "ucd_file.h"

#include <cctype>
#include <fstream>
#include <stdexcept>

namespace genprops {

namespace {

std::string trim(const std::string &s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Empty fields are kept, so "a;;b" gives three entries and a field's index doesn't depend on its
// neighbours being filled.
std::vector<std::string> split(const std::string &s, char separator) {
    std::vector<std::string> out;
    size_t pos = 0;
    for (;;) {
        size_t next = s.find(separator, pos);
        out.push_back(trim(s.substr(pos, next == std::string::npos ? std::string::npos : next - pos)));
        if (next == std::string::npos) break;
        pos = next + 1;
    }
    return out;
}

}  // namespace

int32_t parseCodePoint(const std::string &text) {
    std::string t = trim(text);
    if (t.size() > 2 && t[0] == 'U' && t[1] == '+') t = t.substr(2);
    // Six digits are enough for 10FFFF, and the cap keeps stoul from overflowing.
    if (t.empty() || t.size() > 6) throw std::runtime_error("bad code point \"" + text + "\"");
    size_t used = 0;
    unsigned long v = std::stoul(t, &used, 16);
    // stoul stops quietly at the first character that isn't a hex digit: "41G" would pass as 0x41
    // without the check on used.
    if (used != t.size() || v > 0x10ffff) throw std::runtime_error("bad code point \"" + text + "\"");
    return static_cast<int32_t>(v);
}

void parseCodePointRange(const std::string &text, int32_t &start, int32_t &end) {
    size_t dots = text.find("..");
    if (dots == std::string::npos) {
        start = end = parseCodePoint(text);
    } else {
        start = parseCodePoint(text.substr(0, dots));
        end = parseCodePoint(text.substr(dots + 2));
        if (end < start) throw std::runtime_error("bad range \"" + text + "\"");
    }
}

std::vector<int32_t> parseCodePoints(const std::string &text) {
    std::vector<int32_t> out;
    // Repeated spaces produce empty parts, which are skipped; blank text gives an empty list.
    for (const std::string &part : split(trim(text), ' ')) {
        if (!part.empty()) out.push_back(parseCodePoint(part));
    }
    return out;
}

namespace {

// Visits the fields of every line that holds data, with the line number;
// "# @missing:" lines count as data and are flagged.
void forEachDataLine(const std::string &path, char separator,
                     const std::function<void(std::vector<std::string> &, bool, int)> &visit) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    static const std::string kMissing = "# @missing:";
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // This test has to come before comments are cut, because the marker itself begins with
        // '#'.
        bool isMissing = line.compare(0, kMissing.size(), kMissing) == 0;
        std::string body = isMissing ? line.substr(kMissing.size()) : line;
        size_t hash = body.find('#');
        if (hash != std::string::npos) body.erase(hash);
        if (trim(body).empty()) continue;
        std::vector<std::string> fields = split(body, separator);
        try {
            visit(fields, isMissing, lineNumber);
        } catch (const std::exception &e) {
            throw std::runtime_error(path + ":" + std::to_string(lineNumber) + ": " + e.what());
        }
    }
}

}  // namespace

void readUcdFile(const std::string &path, char separator,
                 const std::function<void(const UcdRecord &)> &visit) {
    forEachDataLine(path, separator, [&](std::vector<std::string> &fields, bool isMissing, int) {
        UcdRecord record;
        record.isMissingDefault = isMissing;
        parseCodePointRange(fields[0], record.start, record.end);
        // A line with nothing but a code point field leaves this list empty, so visitors must
        // check before they index.
        record.fields.assign(fields.begin() + 1, fields.end());
        visit(record);
    });
}

void readNameFile(const std::string &path, const std::function<void(const std::vector<std::string> &)> &visit) {
    forEachDataLine(path, ';', [&](std::vector<std::string> &fields, bool isMissing, int) {
        if (!isMissing) visit(fields);
    });
}

std::string looseName(const std::string &name) {
    std::string out;
    for (char ch : name) {
        // The range from tab to carriage return covers the ASCII control white space; "Line_Break"
        // and "line break" both become "linebreak".
        if (ch == '-' || ch == '_' || ch == ' ' || (ch >= '\t' && ch <= '\r')) continue;
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return out;
}

}  // namespace genprops
