// A reading of the UCD 6.0.0 files for the property conformance tests,
// written apart from the table generator so that the two do not share a
// parser. Where the generator reads a primary file, the tests read the
// derived one (extracted/Derived*.txt) where the UCD has it.
#ifndef VOK_TESTS_PROPERTIES_UCD_READER_H
#define VOK_TESTS_PROPERTIES_UCD_READER_H

#include <cctype>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace ucdtest {

constexpr int32_t kLimit = 0x110000;

inline std::string ucdDir() { return std::string(VOK_PUBLISHED_DATA_DIR) + "/unicode/ucd-6.0.0/"; }
inline bool haveUcd() { return std::string(VOK_PUBLISHED_DATA_DIR).size() > 0; }

inline std::string strip(const std::string &s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

inline std::string loose(const std::string &s) {
    std::string out;
    for (char ch : s) {
        if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '.' || ch == '/') {
            out += char(std::tolower(static_cast<unsigned char>(ch)));
        }
    }
    return out;
}

// One data line: the code point range and the remaining ';' fields.
struct Line {
    int32_t first, last;
    std::vector<std::string> fields;
    bool missing;  // a "# @missing:" default
};

inline void forEachLine(const std::string &file, char sep, const std::function<void(const Line &)> &fn) {
    std::ifstream in(ucdDir() + file);
    if (!in) throw std::runtime_error("cannot open " + file);
    std::string text;
    while (std::getline(in, text)) {
        bool missing = text.rfind("# @missing:", 0) == 0;
        if (missing) text = text.substr(11);
        text = text.substr(0, text.find('#'));
        if (strip(text).empty()) continue;
        std::vector<std::string> parts;
        std::stringstream ss(text);
        for (std::string p; std::getline(ss, p, sep);) parts.push_back(strip(p));
        if (text.back() == sep) parts.push_back("");  // a trailing empty field
        Line line{0, 0, {}, missing};
        std::string range = parts[0];
        if (range.rfind("U+", 0) == 0) range = range.substr(2);
        size_t dots = range.find("..");
        line.first = int32_t(std::stol(range.substr(0, dots), nullptr, 16));
        line.last = dots == std::string::npos ? line.first : int32_t(std::stol(range.substr(dots + 2), nullptr, 16));
        line.fields.assign(parts.begin() + 1, parts.end());
        fn(line);
    }
}

// Per code point: the value of field 0 of a "range; value" file, with its
// @missing default (or defaultValue where it has none) elsewhere.
inline std::vector<std::string> valuesOf(const std::string &file, const std::string &defaultValue = "") {
    std::vector<std::string> v(kLimit, defaultValue);
    forEachLine(file, ';', [&](const Line &l) {
        for (int32_t c = l.first; c <= l.last; ++c) v[c] = l.fields.at(0);
    });
    return v;
}

// Per code point: whether a "range; Property" file lists it for name.
inline std::vector<bool> flagsOf(const std::string &file, const std::string &name) {
    std::vector<bool> v(kLimit, false);
    forEachLine(file, ';', [&](const Line &l) {
        if (!l.missing && l.fields.at(0) == name) {
            for (int32_t c = l.first; c <= l.last; ++c) v[c] = true;
        }
    });
    return v;
}

// Numbers of property values: the project's enumeration table for the
// values it numbers, the fixed orders of General_Category and Bidi_Class,
// and every alias of PropertyValueAliases.txt.
class ValueNumbers {
public:
    ValueNumbers() {
        static const char *const gc[] = {"Cn", "Lu", "Ll", "Lt", "Lm", "Lo", "Mn", "Me", "Mc", "Nd",
                                         "Nl", "No", "Zs", "Zl", "Zp", "Cc", "Cf", "Co", "Cs", "Pd",
                                         "Ps", "Pe", "Pc", "Po", "Sm", "Sc", "Sk", "So", "Pi", "Pf"};
        for (int i = 0; i < 30; ++i) numbers_["gc"][loose(gc[i])] = i;
        static const char *const bc[] = {"L",  "R",   "EN",  "ES", "ET",  "AN",  "CS",  "B",   "S",  "WS",
                                         "ON", "LRE", "LRO", "AL", "RLE", "RLO", "PDF", "NSM", "BN"};
        for (int i = 0; i < 19; ++i) numbers_["bc"][loose(bc[i])] = i;
        readEnumerationTables();
        numbers_["blk"][loose("No_Block")] = 0;
        readAliases();
    }

    int32_t operator()(const std::string &property, const std::string &name) const {
        auto p = numbers_.find(property);
        if (p == numbers_.end()) throw std::runtime_error("no numbers for " + property);
        auto v = p->second.find(loose(name));
        if (v == p->second.end()) throw std::runtime_error("no number for " + property + "=" + name);
        return v->second;
    }

private:
    void readEnumerationTables() {
        static const std::map<std::string, std::string> sections = {
            {"Script", "sc"}, {"Block", "blk"}, {"Line_Break", "lb"}, {"Word_Break", "WB"},
            {"Sentence_Break", "SB"}, {"Grapheme_Cluster_Break", "GCB"}, {"Decomposition_Type", "dt"},
            {"Joining_Group", "jg"}, {"Joining_Type", "jt"}, {"East_Asian_Width", "ea"},
            {"Hangul_Syllable_Type", "hst"}, {"Numeric_Type", "nt"}};
        std::ifstream in(std::string(VOK_PUBLISHED_DATA_DIR) + "/guide/enumerations.md");
        if (!in) throw std::runtime_error("cannot open enumerations.md");
        std::string text, property;
        std::smatch m;
        const std::regex row(R"(^\|\s*(\d+)\s*\|([^|]*)\|([^|(*]*).*\|\s*$)");
        while (std::getline(in, text)) {
            if (text.rfind("## ", 0) == 0) {
                auto s = sections.find(text.substr(3, text.find(' ', 3) - 3));
                property = s == sections.end() ? "" : s->second;
            } else if (!property.empty() && std::regex_match(text, m, row)) {
                int32_t value = std::stoi(m[1]);
                if (property != "blk") numbers_[property][loose(m[2])] = value;
                numbers_[property][loose(m[3])] = value;
            }
        }
    }

    void readAliases() {
        std::ifstream in(ucdDir() + "PropertyValueAliases.txt");
        std::string text;
        while (std::getline(in, text)) {
            text = text.substr(0, text.find('#'));
            std::vector<std::string> f;
            std::stringstream ss(text);
            for (std::string p; std::getline(ss, p, ';');) f.push_back(strip(p));
            if (f.size() < 3 || numbers_.count(f[0]) == 0) continue;
            auto &names = numbers_[f[0]];
            int32_t value = -1;
            for (size_t i = 1; i < f.size(); ++i) {
                if (f[i] == "n/a") f[i].clear();  // no short name
            }
            for (size_t i = 1; i < f.size() && value < 0; ++i) {
                if (f[i].empty()) continue;
                auto it = names.find(loose(f[i]));
                if (it != names.end()) value = it->second;
            }
            if (value < 0) continue;  // General_Category groups
            for (size_t i = 1; i < f.size(); ++i) {
                if (!f[i].empty()) names[loose(f[i])] = value;
            }
        }
    }

    std::map<std::string, std::map<std::string, int32_t>> numbers_;
};

}  // namespace ucdtest

#endif
