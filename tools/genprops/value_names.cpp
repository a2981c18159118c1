/*
 * Builds, per property, a list of value numbers with their names and a map from loose name to
 * number. Loading first collects numbers from the enumeration tables and the fixed lists, then
 * walks the alias file and attaches its names to those numbers. After that it fills values still
 * without names from the tables, and sorts last. Lookups fold the name in the same way as the
 * maps' keys, and throw when nothing matches.
 */
#include "value_names.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <stdexcept>

#include "ucd_file.h"

namespace genprops {

namespace {

// Value numbers fixed by the library's interface, in value order.
const std::vector<std::string> kGeneralCategories = {
    "Cn", "Lu", "Ll", "Lt", "Lm", "Lo", "Mn", "Me", "Mc", "Nd", "Nl", "No", "Zs", "Zl", "Zp",
    "Cc", "Cf", "Co", "Cs", "Pd", "Ps", "Pe", "Pc", "Po", "Sm", "Sc", "Sk", "So", "Pi", "Pf"};
// The position in the list is the number, so "L" is 0 and "BN" is 18; inserting or reordering
// entries would renumber the values.
const std::vector<std::string> kBidiClasses = {
    "L", "R", "EN", "ES", "ET", "AN", "CS", "B", "S", "WS", "ON", "LRE", "LRO", "AL", "RLE", "RLO",
    "PDF", "NSM", "BN"};

// Sections of enumerations.md and the properties they number.
const std::map<std::string, std::string> kEnumerationSections = {
    {"Script", "sc"},       {"Block", "blk"},       {"Line_Break", "lb"},
    {"Word_Break", "WB"},   {"Sentence_Break", "SB"}, {"Grapheme_Cluster_Break", "GCB"},
    {"Decomposition_Type", "dt"}, {"Joining_Group", "jg"}, {"Joining_Type", "jt"},
    {"East_Asian_Width", "ea"},   {"Hangul_Syllable_Type", "hst"}, {"Numeric_Type", "nt"}};

// One table row, held until the alias file has been read, since names from that file take
// precedence.
struct NumberedValue {
    int32_t value;
    std::string shortName;   // may be empty
    std::string longName;
    std::vector<std::string> aliases;
};

// Reads the numbered tables of enumerations.md: "| value | short | long |"
// rows (Block rows are "| value | range | name |"). Long names ending in
// " *" mark scripts without characters; "(alias X)" adds an alias.
std::map<std::string, std::vector<NumberedValue>> readEnumerations(const std::string &path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::map<std::string, std::vector<NumberedValue>> out;
    static const std::regex section(R"(^## (\w+) \()");
    // The first column must be digits, so the heading row and the dashed rule of a table don't
    // match.
    static const std::regex row(R"(^\|\s*(\d+)\s*\|\s*([^|]*?)\s*\|\s*([^|]*?)\s*\|\s*$)");
    static const std::regex alias(R"(^(.*?)\s*\(alias (\w+)\)$)");
    std::string line, property;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_search(line, m, section)) {
            auto it = kEnumerationSections.find(m[1]);
            // A heading that isn't listed clears the property, so rows below it are ignored
            // instead of being added to the previous section.
            property = it == kEnumerationSections.end() ? "" : it->second;
        } else if (!property.empty() && std::regex_match(line, m, row)) {
            NumberedValue v;
            v.value = std::stoi(m[1]);
            std::string longName = m[3];
            // The star has to go before the alias pattern is tried, because that pattern expects
            // the closing parenthesis at the very end.
            if (longName.size() > 2 && longName.compare(longName.size() - 2, 2, " *") == 0) {
                longName.erase(longName.size() - 2);
            }
            std::smatch a;
            if (std::regex_match(longName, a, alias)) {
                // The match refers to the characters of longName, so the alias must be copied out
                // before longName is overwritten. "Foo (alias Bar)" gives alias "Bar" and long
                // name "Foo".
                v.aliases.push_back(a[2]);
                longName = a[1];
            }
            v.longName = longName;
            v.shortName = property == "blk" ? "" : std::string(m[2]);
            out[property].push_back(v);
        }
    }
    // Stops the run if a section is absent or its rows no longer match the pattern, which would
    // otherwise show up only as missing numbers.
    for (const auto &[section, prop] : kEnumerationSections) {
        if (out[prop].empty()) throw std::runtime_error(path + ": no table for " + section);
    }
    return out;
}

void addName(PropertyValues &pv, const std::string &name, int32_t value) {
    if (name.empty()) return;
    // emplace keeps an existing entry. A short and a long name that fold to the same key are fine
    // as long as they carry the same number.
    auto [it, inserted] = pv.byLooseName.emplace(looseName(name), value);
    if (!inserted && it->second != value) throw std::runtime_error("value name " + name + " is ambiguous");
}

// Finds the group of a value or appends an empty one. The reference points into the vector, so it
// must not be kept across another call for the same property, which may reallocate.
ValueNameGroup &groupFor(PropertyValues &pv, int32_t value) {
    auto it = std::find_if(pv.groups.begin(), pv.groups.end(),
                           [value](const ValueNameGroup &g) { return g.value == value; });
    if (it != pv.groups.end()) return *it;
    pv.groups.push_back(ValueNameGroup{value, {}});
    return pv.groups.back();
}

}  // namespace

int32_t PropertyValues::lookup(const std::string &name) const {
    auto it = byLooseName.find(looseName(name));
    if (it == byLooseName.end()) throw std::runtime_error("unknown value name \"" + name + "\"");
    return it->second;
}

void ValueNames::load(const std::string &ucdDir, const std::string &enumerationsPath) {
    // Numbers by loose name, per property.
    std::map<std::string, std::map<std::string, int32_t>> numbers;
    std::map<std::string, std::vector<NumberedValue>> enumerations = readEnumerations(enumerationsPath);
    for (const auto &[prop, values] : enumerations) {
        for (const NumberedValue &v : values) {
            // Both names lead to the number, so an alias file line can match on whichever it
            // shares with the table.
            for (const std::string &n : {v.shortName, v.longName}) {
                if (!n.empty()) numbers[prop][looseName(n)] = v.value;
            }
        }
    }
    for (size_t i = 0; i < kGeneralCategories.size(); ++i) numbers["gc"][looseName(kGeneralCategories[i])] = int32_t(i);
    for (size_t i = 0; i < kBidiClasses.size(); ++i) numbers["bc"][looseName(kBidiClasses[i])] = int32_t(i);
    numbers["blk"][looseName("No_Block")] = 0;  // the table of blocks starts at 1

    readNameFile(ucdDir + "/PropertyValueAliases.txt", [&](const std::vector<std::string> &fields) {
        std::string prop = fields.at(0);
        std::vector<std::string> names(fields.begin() + 1, fields.end());
        int32_t value = -1;
        if (prop == "ccc") {
            // Here the file's second column is the number itself. It is removed so that the names
            // start with the short one, as for other properties.
            value = std::stoi(names.at(0));
            names.erase(names.begin());
        } else if (prop.size() > 3 && prop.compare(prop.size() - 3, 3, "_QC") == 0) {
            // Quick check values: No, Yes, Maybe.
            static const std::map<std::string, int32_t> kQuickCheck = {{"N", 0}, {"Y", 1}, {"M", 2}};
            // Quick check properties must be handled before the binary test below, which their "N;
            // No" and "Y; Yes" lines would also satisfy. An unlisted letter makes at() throw, and
            // the file reader adds the location.
            value = kQuickCheck.at(names.at(0));
        } else if (names.size() >= 2 && (names[0] == "N" || names[0] == "Y") &&
                   (names[1] == "No" || names[1] == "Yes")) {
            // Yes/No properties share a single entry under this key instead of one each.
            prop = "binary";
            value = names[0] == "Y" ? 1 : 0;
        } else if (numbers.count(prop) != 0) {
            // The first name with a known number decides, so it is enough that one spelling agrees
            // with the enumeration.
            for (const std::string &n : names) {
                auto it = numbers[prop].find(looseName(n));
                if (it != numbers[prop].end()) { value = it->second; break; }
            }
            // General_Category groups (L, LC, ...) are not values of gc itself.
            if (value < 0 && prop == "gc") return;
            if (value < 0) throw std::runtime_error("no number for " + prop + " value " + names.at(0));
        } else {
            return;  // a property without enumerated values here (age, ...)
        }
        for (std::string &n : names) {
            // Blanked rather than erased, so the long name stays at index 1; addName skips blanks.
            if (n == "n/a") n.clear();
        }
        // Joining_Group values have no short names.
        if (prop == "jg") names[0].clear();
        PropertyValues &pv = properties_[prop];
        ValueNameGroup &g = groupFor(pv, value);
        // The first line for a value wins, and the names of later ones are not registered.
        if (!g.names.empty()) return;  // binary values repeat for every property
        g.names = names;
        for (const std::string &n : names) addName(pv, n, value);
    });
    // Values without an entry in the alias file take the names of enumerations.md.
    for (const auto &[prop, values] : enumerations) {
        PropertyValues &pv = properties_[prop];
        for (const NumberedValue &v : values) {
            ValueNameGroup &g = groupFor(pv, v.value);
            if (g.names.empty()) {
                g.names = {v.shortName, v.longName};
                addName(pv, v.shortName, v.value);
                addName(pv, v.longName, v.value);
            }
            // Aliases are added even when the names came from the alias file; the search avoids
            // listing one twice.
            for (const std::string &a : v.aliases) {
                if (std::find(g.names.begin(), g.names.end(), a) == g.names.end()) g.names.push_back(a);
                addName(pv, a, v.value);
            }
        }
    }
    for (auto &[prop, pv] : properties_) {
        // Groups were appended in the order the files mention them, so the ascending order exists
        // only from here on.
        std::sort(pv.groups.begin(), pv.groups.end(),
                  [](const ValueNameGroup &a, const ValueNameGroup &b) { return a.value < b.value; });
    }
}

const PropertyValues &ValueNames::of(const std::string &propertyShortName) const {
    auto it = properties_.find(propertyShortName);
    if (it == properties_.end()) throw std::runtime_error("no values for property " + propertyShortName);
    return it->second;
}

}  // namespace genprops
