/*
 * Turns the property and value names of the Unicode alias files into three flat arrays: value
 * maps, byte tries and name groups. deriveNameTables resolves the names of each entry of
 * kProperties and passes them to a NameTablesBuilder, which appends tries and groups to the
 * NameTables it refers to. The value maps are staged in the builder instead, because their final
 * position depends on the length of the header put in front of them. The property trie has to be
 * added before the value tries, and the staged maps have to follow the header directly.
 * writeNameTables then prints the arrays with an index of byte offsets.
 */
#include "prop_names.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

#include "table_writer.h"
#include "ucd_data.h"
#include "ucd_file.h"
#include "vok/bytestriebuilder.h"

namespace genprops {

namespace {

// A property of the library: its number, its long name in PropertyAliases.txt
// (or its names where that file lacks it), and the values whose names it takes.
struct PropertyDef {
    int32_t value;
    // A single entry is a key into PropertyAliases.txt and is replaced by the full name list of
    // that line. Two or more entries are taken literally, short name first; an empty first string
    // keeps the place of a missing short name.
    std::vector<std::string> names;  // long name only: looked up in PropertyAliases.txt
    // Doubles as the key for sharing: properties with the same string here point to the same value
    // map. Empty means that the property gets no value map.
    std::string values;              // "", "binary", a PropertyValueAliases.txt property, or "gcm"
};

// Keep the entries in ascending order of number. deriveNameTables starts a new range wherever a
// number is not its predecessor plus one, so an entry out of place would split a range. As listed
// they form six ranges, beginning at 0x00, 0x1000, 0x2000, 0x3000, 0x4000 and 0x7000.
const std::vector<PropertyDef> kProperties = {
    {0x00, {"Alphabetic"}, "binary"}, {0x01, {"ASCII_Hex_Digit"}, "binary"},
    {0x02, {"Bidi_Control"}, "binary"}, {0x03, {"Bidi_Mirrored"}, "binary"},
    {0x04, {"Dash"}, "binary"}, {0x05, {"Default_Ignorable_Code_Point"}, "binary"},
    {0x06, {"Deprecated"}, "binary"}, {0x07, {"Diacritic"}, "binary"},
    {0x08, {"Extender"}, "binary"}, {0x09, {"Full_Composition_Exclusion"}, "binary"},
    {0x0A, {"Grapheme_Base"}, "binary"}, {0x0B, {"Grapheme_Extend"}, "binary"},
    {0x0C, {"Grapheme_Link"}, "binary"}, {0x0D, {"Hex_Digit"}, "binary"},
    {0x0E, {"Hyphen"}, "binary"}, {0x0F, {"ID_Continue"}, "binary"},
    {0x10, {"ID_Start"}, "binary"}, {0x11, {"Ideographic"}, "binary"},
    {0x12, {"IDS_Binary_Operator"}, "binary"}, {0x13, {"IDS_Trinary_Operator"}, "binary"},
    {0x14, {"Join_Control"}, "binary"}, {0x15, {"Logical_Order_Exception"}, "binary"},
    {0x16, {"Lowercase"}, "binary"}, {0x17, {"Math"}, "binary"},
    {0x18, {"Noncharacter_Code_Point"}, "binary"}, {0x19, {"Quotation_Mark"}, "binary"},
    {0x1A, {"Radical"}, "binary"}, {0x1B, {"Soft_Dotted"}, "binary"},
    {0x1C, {"Terminal_Punctuation"}, "binary"}, {0x1D, {"Unified_Ideograph"}, "binary"},
    {0x1E, {"Uppercase"}, "binary"}, {0x1F, {"White_Space"}, "binary"},
    {0x20, {"XID_Continue"}, "binary"}, {0x21, {"XID_Start"}, "binary"},
    {0x22, {"", "Case_Sensitive"}, "binary"}, {0x23, {"STerm"}, "binary"},
    {0x24, {"Variation_Selector"}, "binary"}, {0x25, {"", "NFD_Inert"}, "binary"},
    {0x26, {"", "NFKD_Inert"}, "binary"}, {0x27, {"", "NFC_Inert"}, "binary"},
    {0x28, {"", "NFKC_Inert"}, "binary"}, {0x29, {"", "Segment_Starter"}, "binary"},
    {0x2A, {"Pattern_Syntax"}, "binary"}, {0x2B, {"Pattern_White_Space"}, "binary"},
    {0x2C, {"", "alnum"}, "binary"}, {0x2D, {"", "blank"}, "binary"},
    {0x2E, {"", "graph"}, "binary"}, {0x2F, {"", "print"}, "binary"},
    {0x30, {"", "xdigit"}, "binary"}, {0x31, {"Cased"}, "binary"},
    {0x32, {"Case_Ignorable"}, "binary"}, {0x33, {"Changes_When_Lowercased"}, "binary"},
    {0x34, {"Changes_When_Uppercased"}, "binary"}, {0x35, {"Changes_When_Titlecased"}, "binary"},
    {0x36, {"Changes_When_Casefolded"}, "binary"}, {0x37, {"Changes_When_Casemapped"}, "binary"},
    {0x38, {"Changes_When_NFKC_Casefolded"}, "binary"},
    {0x1000, {"Bidi_Class"}, "bc"}, {0x1001, {"Block"}, "blk"},
    {0x1002, {"Canonical_Combining_Class"}, "ccc"}, {0x1003, {"Decomposition_Type"}, "dt"},
    {0x1004, {"East_Asian_Width"}, "ea"}, {0x1005, {"General_Category"}, "gc"},
    {0x1006, {"Joining_Group"}, "jg"}, {0x1007, {"Joining_Type"}, "jt"},
    {0x1008, {"Line_Break"}, "lb"}, {0x1009, {"Numeric_Type"}, "nt"},
    {0x100A, {"Script"}, "sc"}, {0x100B, {"Hangul_Syllable_Type"}, "hst"},
    {0x100C, {"NFD_Quick_Check"}, "NFD_QC"}, {0x100D, {"NFKD_Quick_Check"}, "NFKD_QC"},
    {0x100E, {"NFC_Quick_Check"}, "NFC_QC"}, {0x100F, {"NFKC_Quick_Check"}, "NFKC_QC"},
    {0x1010, {"lccc", "Lead_Canonical_Combining_Class"}, "ccc"},
    {0x1011, {"tccc", "Trail_Canonical_Combining_Class"}, "ccc"},
    {0x1012, {"Grapheme_Cluster_Break"}, "GCB"}, {0x1013, {"Sentence_Break"}, "SB"},
    {0x1014, {"Word_Break"}, "WB"},
    {0x2000, {"gcm", "General_Category_Mask"}, "gcm"},
    {0x3000, {"Numeric_Value"}, ""},
    {0x4000, {"Age"}, ""}, {0x4001, {"Bidi_Mirroring_Glyph"}, ""}, {0x4002, {"Case_Folding"}, ""},
    {0x4003, {"ISO_Comment"}, ""}, {0x4004, {"Lowercase_Mapping"}, ""}, {0x4005, {"Name"}, ""},
    {0x4006, {"Simple_Case_Folding"}, ""}, {0x4007, {"Simple_Lowercase_Mapping"}, ""},
    {0x4008, {"Simple_Titlecase_Mapping"}, ""}, {0x4009, {"Simple_Uppercase_Mapping"}, ""},
    {0x400A, {"Titlecase_Mapping"}, ""}, {0x400B, {"Unicode_1_Name"}, ""}, {0x400C, {"Uppercase_Mapping"}, ""},
    {0x7000, {"scx", "Script_Extensions"}, "sc"},
};

// General_Category_Mask values: one bit per category, and the groups.
PropertyValues generalCategoryMasks(const std::string &ucdDir, const ValueNames &names) {
    const PropertyValues &gc = names.of("gc");
    // These names stand for several categories, so their masks are built from the members. A name
    // that is not a key here is looked up as a single category.
    static const std::map<std::string, std::vector<std::string>> kGroups = {
        {"L", {"Lu", "Ll", "Lt", "Lm", "Lo"}}, {"LC", {"Lu", "Ll", "Lt"}}, {"M", {"Mn", "Mc", "Me"}},
        {"N", {"Nd", "Nl", "No"}}, {"P", {"Pc", "Pd", "Ps", "Pe", "Pi", "Pf", "Po"}},
        {"S", {"Sm", "Sc", "Sk", "So"}}, {"Z", {"Zs", "Zl", "Zp"}}, {"C", {"Cc", "Cf", "Cs", "Co", "Cn"}}};
    PropertyValues masks;
    readNameFile(ucdDir + "/PropertyValueAliases.txt", [&](const std::vector<std::string> &f) {
        if (f.at(0) != "gc") return;
        std::vector<std::string> groupNames(f.begin() + 1, f.end());
        int32_t mask = 0;
        auto group = kGroups.find(groupNames.at(0));
        if (group != kGroups.end()) {
            // ORs one bit per member, so "LC" ends up with exactly three bits set, those of Lu, Ll
            // and Lt.
            for (const std::string &member : group->second) mask |= int32_t(1) << gc.lookup(member);
        } else {
            mask = int32_t(1) << gc.lookup(groupNames.at(0));
        }
        masks.groups.push_back(ValueNameGroup{mask, groupNames});
        for (const std::string &n : groupNames) masks.byLooseName[looseName(n)] = mask;
    });
    // addValueMap finds runs by comparing neighbours, so the groups must be in ascending order of
    // mask, not in file order.
    std::sort(masks.groups.begin(), masks.groups.end(),
              [](const ValueNameGroup &a, const ValueNameGroup &b) { return a.value < b.value; });
    return masks;
}

// Appends to the arrays of a NameTables that it holds by reference, so that object must outlive
// the builder. Offsets returned by addGroup and addTrie are final positions in their arrays; those
// returned by addValueMap still have to be shifted by the header length.
class NameTablesBuilder {
public:
    explicit NameTablesBuilder(NameTables &t) : t_(t) { t_.nameGroups.push_back(0); }  // offset 0: no names

    // Appends a group and returns its offset.
    int32_t addGroup(const std::vector<std::string> &names) {
        // The count takes one byte, so a group can hold at most 255 names. Example: {"gc",
        // "General_Category"} becomes 2, "gc" and NUL, "General_Category" and NUL, which is 1 + 3
        // + 17 = 21 bytes, and raises maxNameLength to at least 16. An empty name is written as a
        // lone NUL, so the names after it keep their positions.
        int32_t offset = int32_t(t_.nameGroups.size());
        t_.nameGroups.push_back(uint8_t(names.size()));
        for (const std::string &n : names) {
            t_.nameGroups.insert(t_.nameGroups.end(), n.begin(), n.end());
            t_.nameGroups.push_back(0);
            t_.maxNameLength = std::max(t_.maxNameLength, int32_t(n.size()));
        }
        return offset;
    }

    // Appends a byte trie of the loose names of the groups; returns its offset.
    int32_t addTrie(const std::vector<ValueNameGroup> &groups) {
        UErrorCode status = U_ZERO_ERROR;
        vok_48_48_qmx::BytesTrieBuilder builder(status);
        // Remembers the value of each loose name already added. A short and a long name can be the
        // same after loosening, and this map lets the builder receive each key once.
        std::map<std::string, int32_t> added;
        for (const ValueNameGroup &g : groups) {
            for (const std::string &n : g.names) {
                std::string key = looseName(n);
                // An empty key comes from the placeholder of a missing short name and must not
                // become a match for empty input.
                if (key.empty()) continue;
                auto [it, inserted] = added.emplace(key, g.value);
                if (!inserted) {
                    // A trie gives one value per key, so two values for one loose name would make
                    // the lookup ambiguous. A repeat with the same value is harmless and is
                    // skipped.
                    if (it->second != g.value) throw std::runtime_error("name " + n + " has two values");
                    continue;
                }
                builder.add(key.c_str(), int32_t(key.size()), g.value, status);
            }
        }
        int32_t length = 0;
        const char *bytes = builder.buildBytes(USTRINGTRIE_BUILD_SMALL, length, status);
        // The status is carried through the constructor, the add calls and buildBytes, and tested
        // once here, before the returned bytes are used. They are then copied into bytesTries
        // while the builder still exists.
        if (U_FAILURE(status)) throw std::runtime_error(std::string("byte trie: ") + u_errorName(status));
        int32_t offset = int32_t(t_.bytesTries.size());
        t_.bytesTries.insert(t_.bytesTries.end(), bytes, bytes + length);
        return offset;
    }

    // Appends a value map (trie offset, then ranges or a sorted list); returns its index.
    int32_t addValueMap(const PropertyValues &pv) {
        // Each value map gets its own trie, so the same value name may have different numbers in
        // different properties.
        int32_t trie = addTrie(pv.groups);
        std::vector<std::pair<int32_t, int32_t>> valueGroups;  // value, group offset
        for (const ValueNameGroup &g : pv.groups) valueGroups.emplace_back(g.value, addGroup(g.names));
        std::vector<std::vector<std::pair<int32_t, int32_t>>> runs;
        for (const auto &vg : valueGroups) {
            // Starts a new run unless the value directly follows the previous one. Values 0, 1, 2,
            // 5, 6 give the runs 0 to 2 and 5 to 6.
            if (runs.empty() || runs.back().back().first + 1 != vg.first) runs.emplace_back();
            runs.back().push_back(vg);
        }
        int32_t index = int32_t(staged_.size());
        staged_.push_back(trie);
        // The word after the trie offset tells the two layouts apart: below 0x10 it is a number of
        // ranges, otherwise it is 0x10 plus a number of values. Ranges need no word per value
        // number, but they pay only while the runs are few. The category masks are mostly powers
        // of two with gaps between them, so they take the list form.
        if (runs.size() < 0x10) {
            staged_.push_back(int32_t(runs.size()));
            for (const auto &run : runs) {
                staged_.push_back(run.front().first);
                // The limit is exclusive. For the runs 0 to 2 and 5 to 6 the staged words are:
                // trie, 2, then 0, 3 and three group offsets, then 5, 7 and two group offsets.
                staged_.push_back(run.back().first + 1);
                for (const auto &vg : run) staged_.push_back(vg.second);
            }
        } else {
            staged_.push_back(int32_t(0x10 + valueGroups.size()));
            // The values come first and the group offsets after them in the same order, so the
            // offset for the value at position i lies exactly the number of values further on.
            for (const auto &vg : valueGroups) staged_.push_back(vg.first);
            for (const auto &vg : valueGroups) staged_.push_back(vg.second);
        }
        return index;
    }

    // Read this after the last addValueMap call; the header must already be in place when the
    // contents are appended.
    std::vector<int32_t> &staged() { return staged_; }

private:
    NameTables &t_;
    std::vector<int32_t> staged_;  // the value maps, with indexes relative to their start
};

// Keys each line by its second field, the long name, and keeps the whole line as value, so the
// file's order of names carries over into the name groups.
std::map<std::string, std::vector<std::string>> readPropertyAliases(const std::string &ucdDir) {
    std::map<std::string, std::vector<std::string>> byLongName;
    readNameFile(ucdDir + "/PropertyAliases.txt", [&](const std::vector<std::string> &f) {
        byLongName[f.at(1)] = f;
    });
    return byLongName;
}

}  // namespace

NameTables deriveNameTables(const std::string &ucdDir, const ValueNames &names) {
    NameTables t;
    NameTablesBuilder b(t);
    std::map<std::string, std::vector<std::string>> aliases = readPropertyAliases(ucdDir);

    // Names of every property, and the trie of property names (offset 0).
    std::vector<ValueNameGroup> propertyGroups;
    for (const PropertyDef &p : kProperties) {
        std::vector<std::string> groupNames = p.names;
        if (groupNames.size() == 1) {
            auto it = aliases.find(groupNames[0]);
            // Stops the run when a name in kProperties is misspelled or absent from this version
            // of the data, instead of writing a property with no usable names.
            if (it == aliases.end()) throw std::runtime_error("property " + groupNames[0] + " is not in PropertyAliases.txt");
            groupNames = it->second;
        }
        propertyGroups.push_back(ValueNameGroup{p.value, groupNames});
    }
    // No table records where the property trie starts, so it has to lie at offset 0. Adding a
    // value map before this point would trigger the exception.
    if (b.addTrie(propertyGroups) != 0) throw std::runtime_error("the property name trie must come first");

    // Value maps, shared between properties with the same values.
    PropertyValues masks = generalCategoryMasks(ucdDir, names);
    // Shares maps by the values string: the 57 binary properties use one map, and Script and
    // Script_Extensions another.
    std::map<std::string, int32_t> mapIndex;
    std::vector<int32_t> propertyMap;
    for (const PropertyDef &p : kProperties) {
        if (p.values.empty()) {
            // The marker is -1 because 0 is a real index here, that of the first staged map.
            propertyMap.push_back(-1);
            continue;
        }
        auto it = mapIndex.find(p.values);
        if (it == mapIndex.end()) {
            const PropertyValues &pv = p.values == "gcm" ? masks : names.of(p.values);
            it = mapIndex.emplace(p.values, b.addValueMap(pv)).first;
        }
        propertyMap.push_back(it->second);
    }

    // Ranges of consecutive property numbers.
    std::vector<std::vector<size_t>> ranges;
    for (size_t i = 0; i < kProperties.size(); ++i) {
        if (i == 0 || kProperties[i].value != kProperties[i - 1].value + 1) ranges.emplace_back();
        ranges.back().push_back(i);
    }
    t.rangeCount = int32_t(ranges.size());
    // Counts the words in front of the staged maps: one for the range count, two bounds per range
    // and two words per property. With 94 properties in 6 ranges this is 1 + 12 + 188 = 201, so
    // the first staged map lands at index 201. Change this together with the loop below, or the
    // stored map positions will be wrong.
    size_t headerLength = 1;
    for (const auto &r : ranges) headerLength += 2 + 2 * r.size();
    t.valueMaps.push_back(t.rangeCount);
    for (const auto &r : ranges) {
        t.valueMaps.push_back(kProperties[r.front()].value);
        t.valueMaps.push_back(kProperties[r.back()].value + 1);
        for (size_t i : r) {
            t.valueMaps.push_back(b.addGroup(propertyGroups[i].names));
            // Makes the staged index absolute. Zero can mean "no value map" because position 0
            // holds the range count.
            t.valueMaps.push_back(propertyMap[i] < 0 ? 0 : int32_t(headerLength) + propertyMap[i]);
        }
    }
    t.valueMaps.insert(t.valueMaps.end(), b.staged().begin(), b.staged().end());
    return t;
}

void writeNameTables(const NameTables &t, const std::string &outDir) {
    // The offsets are in bytes and count as if the four arrays lay end to end, starting with the
    // eight 4-byte indexes. With 1000 value map words, the tries would start at 32 + 4000 = 4032.
    int32_t valueMapsOffset = 8 * 4;
    int32_t triesOffset = valueMapsOffset + 4 * int32_t(t.valueMaps.size());
    int32_t groupsOffset = triesOffset + int32_t(t.bytesTries.size());
    int32_t end = groupsOffset + int32_t(t.nameGroups.size());
    std::vector<uint32_t> indexes = {uint32_t(valueMapsOffset), uint32_t(triesOffset), uint32_t(groupsOffset),
                                     uint32_t(end), uint32_t(end), uint32_t(end), uint32_t(t.maxNameLength + 1), 0};
    GeneratedFile f("VOK_PROPNAME_DATA_H", kNameInputs);
    f.comment("Offsets of the value maps, byte tries and name groups; end (3 times);");
    f.comment("room for the longest name with its NUL; 0.");
    f.definition("const int32_t", "PropNameData::indexes", indexes, 1);
    f.definition("const int32_t", "PropNameData::valueMaps", widen(t.valueMaps), 1);
    f.definition("const uint8_t", "PropNameData::bytesTries", widen(t.bytesTries), 2);
    f.comment("Groups: a count byte, then that many NUL-terminated names (short, long, aliases).");
    f.definition("const char", "PropNameData::nameGroups", widen(t.nameGroups), 2);
    f.write(outDir + "/propname_data.h");
}

}  // namespace genprops
