// The text source format of bundles (see datapkg/sources/bundles/README.md).
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <stdexcept>

#include "bundle.h"

namespace genrb {

namespace {

// Recursive descent parser with one cursor: parseValue and parseTable call each other and leave
// the cursor just after what they consumed. It holds references to the text and file name, so both
// must outlive it.
class Parser {
public:
    Parser(const std::string &text, const std::string &fileName)
        : text(text), fileName(fileName) {}

    Bundle parse() {
        Bundle bundle;
        bundle.name = bareToken("bundle name");
        // The option follows the name after a colon, as in "name:nofallback { ... }".
        if (peek() == ':') {
            ++pos;
            std::string option = bareToken("bundle option");
            if (option != "nofallback") fail("unknown bundle option \"" + option + "\"");
            bundle.noFallback = true;
        }
        skipSpace();
        expect('{');
        bundle.root = parseTable(false, 0);
        skipSpace();
        // Space and comments may follow the closing brace, as they have just been skipped.
        if (pos != text.size()) fail("text after the bundle's closing brace");
        return bundle;
    }

private:
    // Bounds the recursion. An array adds one level for its items but a table adds two, one in
    // parseValue and one in parseTable, so a value inside 49 tables below the root is at depth 99
    // and one inside 50 fails at 101.
    static const int kMaxDepth = 100;
    const std::string &text;
    const std::string &fileName;
    size_t pos = 0;
    int line = 1;

    [[noreturn]] void fail(const std::string &message) const {
        throw std::runtime_error(fileName + ":" + std::to_string(line) + ": " + message);
    }

    // The one place where lines are counted. That suffices because tokens can't contain a line
    // break and strings reject it. Commas are treated as space, so separators between items are
    // optional.
    void skipSpace() {
        while (pos < text.size()) {
            char c = text[pos];
            if (c == '\n') {
                ++line;
                ++pos;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == ',') {
                ++pos;
            } else if (c == '#' || (c == '/' && pos + 1 < text.size() && text[pos + 1] == '/')) {
                while (pos < text.size() && text[pos] != '\n') ++pos;
            } else {
                break;
            }
        }
    }

    // Returns 0 at the end of the text. That matches no closing bracket, so loops waiting for one
    // must test pos themselves or they would not stop cleanly.
    char peek() {
        skipSpace();
        return pos < text.size() ? text[pos] : 0;
    }

    void expect(char c) {
        if (peek() != c) fail(std::string("expected '") + c + "'");
        ++pos;
    }

    // Printable ASCII without space and the punctuation of the format. A slash is allowed, so
    // "a//b" is one token and "//" opens a comment only where a token could start.
    static bool isBare(char c) {
        return c > 0x20 && c < 0x7f && strchr("{}[]()\"#,:", c) == nullptr;
    }

    std::string bareToken(const char *what) {
        skipSpace();
        size_t start = pos;
        while (pos < text.size() && isBare(text[pos])) ++pos;
        if (pos == start) fail(std::string("expected ") + what);
        return text.substr(start, pos - start);
    }

    uint32_t decodeUtf8() {
        unsigned char c = (unsigned char)text[pos++];
        if (c < 0x80) return c;
        int extra = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : -1;
        if (extra < 0 || c > 0xf4) fail("malformed UTF-8");
        // The mask keeps the payload bits of the lead byte. For C3 A9, extra is 1 and the mask
        // 0x1f, giving 3; the next byte adds 0x29, so the result is (3 << 6) | 0x29 = 0xE9.
        uint32_t cp = c & (0x3f >> extra);
        for (int i = 0; i < extra; ++i) {
            if (pos >= text.size() || ((unsigned char)text[pos] & 0xc0) != 0x80) fail("malformed UTF-8");
            cp = (cp << 6) | ((unsigned char)text[pos++] & 0x3f);
        }
        return cp;
    }

    uint32_t hexEscape(int digits) {
        if (pos + digits > text.size()) fail("short escape");
        std::string hex = text.substr(pos, digits);
        char *end = nullptr;
        unsigned long v = strtoul(hex.c_str(), &end, 16);
        // strtoul would accept a leading sign or space, so these are refused separately. The upper
        // limit matters for the eight-digit form.
        if (*end != 0 || hex.find_first_of("+- ") != std::string::npos || v > 0x10ffff) {
            fail("bad escape \\" + hex);
        }
        pos += digits;
        return (uint32_t)v;
    }

    static void appendCodePoint(std::u16string &s, uint32_t cp) {
        if (cp < 0x10000) {
            s.push_back((char16_t)cp);
        } else {
            // 0xd7c0 is 0xd800 less 0x40, which takes off the 0x10000 offset in the same addition.
            // U+1F600 gives 0xd7c0 + 0x7d = 0xd83d, then 0xdc00 | 0x200 = 0xde00.
            s.push_back((char16_t)(0xd7c0 + (cp >> 10)));
            s.push_back((char16_t)(0xdc00 | (cp & 0x3ff)));
        }
    }

    /* A quoted literal. */
    std::u16string quoted() {
        std::u16string s;
        // Space is skipped before the opening quote only. From here the text is read raw, so
        // blanks, commas and '#' belong to the string.
        expect('"');
        for (;;) {
            if (pos >= text.size()) fail("unterminated string");
            char c = text[pos];
            if (c == '"') {
                ++pos;
                break;
            }
            if (c == '\n') fail("line break inside a string");
            if (c == '\\') {
                ++pos;
                // A backslash at the end of the text gives 0, which falls to the default case and
                // fails.
                char e = pos < text.size() ? text[pos++] : 0;
                switch (e) {
                case 'u': appendCodePoint(s, hexEscape(4)); break;
                case 'U': appendCodePoint(s, hexEscape(8)); break;
                case 'n': s.push_back(u'\n'); break;
                case 't': s.push_back(u'\t'); break;
                case '\\': s.push_back(u'\\'); break;
                case '"': s.push_back(u'"'); break;
                default: fail(std::string("unknown escape \\") + e);
                }
            } else {
                appendCodePoint(s, decodeUtf8());
            }
        }
        return s;
    }

    int64_t integer() {
        skipSpace();
        size_t start = pos;
        if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) ++pos;
        while (pos < text.size() && isalnum((unsigned char)text[pos])) ++pos;
        std::string token = text.substr(start, pos - start);
        char *end = nullptr;
        // Base 0 accepts "0x" for hex and reads a leading zero as octal, so "010" is 8. Letters
        // were taken into the token, so "12ab" is rejected whole. Values too large for 64 bits
        // saturate and then fail the range checks of the callers.
        long long v = strtoll(token.c_str(), &end, 0);
        if (token.empty() || *end != 0) fail("bad integer \"" + token + "\"");
        return v;
    }

    static bool startsInteger(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+'; }

    Node parseValue(int depth) {
        if (depth > kMaxDepth) fail("items nested too deeply");
        Node node;
        char c = peek();
        if (c == '"') {
            node.kind = Node::String;
            node.text = quoted();
        } else if (c == '{') {
            ++pos;
            node = parseTable(false, depth + 1);
        } else if (c == '[') {
            ++pos;
            node.kind = Node::Array;
            while (peek() != ']') {
                if (pos >= text.size()) fail("unterminated array");
                node.children.push_back(parseValue(depth + 1));
            }
            ++pos;
        } else if (startsInteger(c)) {
            int64_t v = integer();
            if (v < -(1 << 27) || v >= (1 << 28)) fail("integer outside 28 bits");
            node.kind = Node::Int;
            node.value = (int32_t)v;
        } else {
            std::string word = bareToken("a value");
            if (word == "table32") {
                expect('{');
                node = parseTable(true, depth + 1);
            } else if (word == "alias") {
                expect('(');
                node.kind = Node::Alias;
                node.text = quoted();
                expect(')');
            } else if (word == "ints") {
                expect('(');
                node.kind = Node::IntVector;
                while (peek() != ')') {
                    if (pos >= text.size()) fail("unterminated ints");
                    int64_t v = integer();
                    // Signed and unsigned 32-bit spellings are both accepted; 0xFFFFFFFF is stored
                    // as -1.
                    if (v < INT32_MIN || v > UINT32_MAX) fail("integer outside 32 bits");
                    node.ints.push_back((int32_t)(uint32_t)v);
                }
                ++pos;
            } else if (word == "bin") {
                expect('(');
                node.kind = Node::Binary;
                std::string hex;
                while (peek() != ')') {
                    if (pos >= text.size()) fail("unterminated bin");
                    // Tokens are joined before pairing, so digits may be grouped with spaces or
                    // spread over lines, and only the total has to be even.
                    hex += bareToken("hex digits");
                }
                ++pos;
                if (hex.size() % 2 != 0) fail("odd number of hex digits");
                for (size_t i = 0; i < hex.size(); i += 2) {
                    char *end = nullptr;
                    std::string byte = hex.substr(i, 2);
                    unsigned long v = strtoul(byte.c_str(), &end, 16);
                    // The test of the first digit refuses a pair such as "+1", which strtoul would
                    // take as a number.
                    if (*end != 0 || !isxdigit((unsigned char)byte[0])) fail("bad hex digits");
                    node.bytes.push_back((uint8_t)v);
                }
            } else {
                fail("unknown value \"" + word + "\"");
            }
        }
        return node;
    }

    /* The items of a table after its '{'. */
    Node parseTable(bool table32, int depth) {
        Node table;
        table.kind = Node::Table;
        table.table32 = table32;
        while (peek() != '}') {
            if (pos >= text.size()) fail("unterminated table");
            std::string key = bareToken("a key");
            Node item = parseValue(depth + 1);
            // The key is set afterwards because parseValue returns a fresh node without one.
            item.key = key;
            table.children.push_back(std::move(item));
        }
        ++pos;
        // Byte order by strcmp is the order verifyBundle expects when it reads a table by index.
        std::sort(table.children.begin(), table.children.end(),
                  [](const Node &a, const Node &b) { return strcmp(a.key.c_str(), b.key.c_str()) < 0; });
        // After sorting, equal keys are neighbours, so one pass finds them. The error names the
        // line of the table's closing brace, not that of the key.
        for (size_t i = 1; i < table.children.size(); ++i) {
            if (table.children[i].key == table.children[i - 1].key) {
                fail("duplicate key \"" + table.children[i].key + "\"");
            }
        }
        return table;
    }
};

}  // namespace

Bundle parseBundle(const std::string &text, const std::string &fileName) {
    return Parser(text, fileName).parse();
}

}  // namespace genrb
