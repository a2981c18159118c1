/*
 * Reads the text files of the Unicode Character Database into arrays indexed by code point, and
 * holds the bit numbering and input file lists shared with the table generators. UcdData::load
 * first sizes the arrays and then runs one loader per file or group of files, each of which writes
 * straight into the UcdData. Later writes replace earlier ones, and several loaders depend on that
 * or on earlier results: the general category from UnicodeData.txt has to be there before the
 * joining type and bidi defaults, and the bidi defaults also need the binary property bits.
 */
#include "ucd_data.h"

#include <algorithm>
#include <stdexcept>

#include "ucd_file.h"

namespace genprops {

// Bit positions in the vectorBinaryBits word of a code point, matched by exact property name.
// Positions 0 to 30 are taken. applyBidiClassDefaults repeats positions 12 and 19 as literals, so
// renumbering those two means changing both places.
const std::vector<std::pair<std::string, int>> kVectorBinaryBits = {
    {"White_Space", 0},          {"Dash", 1},
    {"Hyphen", 2},               {"Quotation_Mark", 3},
    {"Terminal_Punctuation", 4}, {"Math", 5},
    {"Hex_Digit", 6},            {"ASCII_Hex_Digit", 7},
    {"Alphabetic", 8},           {"Ideographic", 9},
    {"Diacritic", 10},           {"Extender", 11},
    {"Noncharacter_Code_Point", 12}, {"Grapheme_Extend", 13},
    {"Grapheme_Link", 14},       {"IDS_Binary_Operator", 15},
    {"IDS_Trinary_Operator", 16}, {"Radical", 17},
    {"Unified_Ideograph", 18},   {"Default_Ignorable_Code_Point", 19},
    {"Deprecated", 20},          {"Logical_Order_Exception", 21},
    {"XID_Start", 22},           {"XID_Continue", 23},
    {"ID_Start", 24},            {"ID_Continue", 25},
    {"Grapheme_Base", 26},       {"STerm", 27},
    {"Variation_Selector", 28},  {"Pattern_Syntax", 29},
    {"Pattern_White_Space", 30}};

// The names are relative to the UCD directory, except enumerations.md, which main takes from the
// guide directory. The loaders below spell out their own paths, so a newly read file has to be
// entered in these lists separately.
const std::vector<std::string> kCoreInputs = {
    "UnicodeData.txt", "Unihan/Unihan_NumericValues.txt", "DerivedAge.txt", "Blocks.txt",
    "Scripts.txt", "ScriptExtensions.txt", "EastAsianWidth.txt", "LineBreak.txt",
    "auxiliary/WordBreakProperty.txt", "auxiliary/SentenceBreakProperty.txt",
    "auxiliary/GraphemeBreakProperty.txt", "PropList.txt", "DerivedCoreProperties.txt",
    "PropertyValueAliases.txt", "enumerations.md"};
const std::vector<std::string> kCaseInputs = {
    "UnicodeData.txt", "SpecialCasing.txt", "CaseFolding.txt", "PropList.txt",
    "DerivedCoreProperties.txt"};
const std::vector<std::string> kBidiInputs = {
    "UnicodeData.txt", "BidiMirroring.txt", "ArabicShaping.txt", "PropList.txt",
    "DerivedCoreProperties.txt", "PropertyValueAliases.txt", "enumerations.md"};
// Goes into the notice at the top of propname_data.h.
const std::vector<std::string> kNameInputs = {"PropertyAliases.txt", "PropertyValueAliases.txt",
                                              "enumerations.md"};

namespace {

// Both ends of the range are included. The vector must already reach r.end, since nothing is
// resized or checked here; UcdData::load sees to that first.
template <typename T>
void setRange(std::vector<T> &v, const UcdRecord &r, T value) {
    for (int32_t c = r.start; c <= r.end; ++c) v[c] = value;
}

// A file of "range; value" lines for one enumerated property, with its
// @missing default applied first.
template <typename T>
void loadEnumerated(const std::string &path, const PropertyValues &values, std::vector<T> &out) {
    // The value name is turned into its number once per line and narrowed to the element type of
    // the array. Since lines are applied in order, a listed range replaces the default written
    // before it.
    readUcdFile(path, [&](const UcdRecord &r) { setRange(out, r, T(values.lookup(r.fields.at(0)))); });
}

// A file of "range; Property_Name" lines (PropList.txt, DerivedCoreProperties.txt).
void loadBinaryFile(const std::string &path, UcdData &d) {
    // Properties that also have, or only have, a vector<bool> of their own. Pattern_Syntax, for
    // example, sets both its vector bit and its flag, while a name in neither table is ignored.
    std::map<std::string, std::vector<bool> *> flags = {
        {"Bidi_Control", &d.bidiControl}, {"Join_Control", &d.joinControl},
        {"Lowercase", &d.lowercase},      {"Uppercase", &d.uppercase},
        {"Soft_Dotted", &d.softDotted},   {"Case_Ignorable", &d.caseIgnorable},
        {"Pattern_Syntax", &d.patternSyntax}, {"Pattern_White_Space", &d.patternWhiteSpace}};
    readUcdFile(path, [&](const UcdRecord &r) {
        const std::string &name = r.fields.at(0);
        for (const auto &[bitName, bit] : kVectorBinaryBits) {
            if (bitName == name) {
                // ORs the bit in, because a code point can be listed under many properties and in
                // both files. One listed as Dash and Hyphen gets 0x2 | 0x4 = 0x6 from those two
                // lines.
                for (int32_t c = r.start; c <= r.end; ++c) d.vectorBinaryBits[c] |= uint32_t(1) << bit;
            }
        }
        auto it = flags.find(name);
        if (it != flags.end()) {
            for (int32_t c = r.start; c <= r.end; ++c) (*it->second)[c] = true;
        }
    });
}

// The code point is not part of the fields, so f.at(0) is the character name, and each index is
// one lower than the column number when the columns are counted from 0 at the code point.
void loadUnicodeData(const std::string &ucdDir, const ValueNames &names, UcdData &d) {
    const PropertyValues &gc = names.of("gc"), &bc = names.of("bc"), &dt = names.of("dt");
    // Carries the start of a First/Last pair from one line to the next; -1 means that no range is
    // open.
    int32_t rangeStart = -1;
    readUcdFile(ucdDir + "/UnicodeData.txt", [&](const UcdRecord &line) {
        const std::vector<std::string> &f = line.fields;
        UcdRecord r = line;
        const std::string &name = f.at(0);
        // Large ranges are given as two lines. The First line supplies just the start; the
        // properties are taken from the Last line and set for the whole range at once.
        if (name.size() > 8 && name.compare(name.size() - 8, 8, ", First>") == 0) {
            rangeStart = line.start;
            return;
        }
        if (name.size() > 7 && name.compare(name.size() - 7, 7, ", Last>") == 0) {
            // A Last line with no open range means damaged input. Resetting rangeStart afterwards
            // lets a second Last line in a row be caught as well.
            if (rangeStart < 0) throw std::runtime_error("range end without start");
            r.start = rangeStart;
            rangeStart = -1;
        }
        setRange(d.generalCategory, r, uint8_t(gc.lookup(f.at(1))));
        setRange(d.combiningClass, r, uint8_t(std::stoi(f.at(2))));
        // Hangul syllables decompose algorithmically; their range has no mapping field.
        if (name == "<Hangul Syllable, Last>") setRange(d.decompositionType, r, uint8_t(1));
        setRange(d.bidiClass, r, uint8_t(bc.lookup(f.at(3))));
        const std::string &decomposition = f.at(4);
        if (!decomposition.empty()) {
            uint8_t type = 1;  // Canonical
            if (decomposition[0] == '<') {
                // Takes the tag between the angle brackets: in "<compat> 0020" the '>' is at index
                // 7, so six characters from index 1 give "compat". A mapping without a tag keeps
                // the canonical type set above.
                type = uint8_t(dt.lookup(decomposition.substr(1, decomposition.find('>') - 1)));
            }
            setRange(d.decompositionType, r, type);
        }
        // Numeric type from the first of the three numeric fields that is set.
        for (int field = 5; field <= 7; ++field) {
            if (!f.at(field).empty()) {
                // Fields 5, 6 and 7 give the types 1, 2 and 3. A digit with "5" in all three
                // fields gets type 1, while a fraction with just "1/2" in the last gets type 3.
                // The value text comes from field 7 in each case, since the file repeats it there,
                // and it stays text so that fractions are not lost.
                setRange(d.numericType, r, uint8_t(field - 4));
                for (int32_t c = r.start; c <= r.end; ++c) d.numericValue[c] = f.at(7);
                break;
            }
        }
        if (f.at(8) == "Y") setRange<bool>(d.bidiMirrored, r, true);
        for (int32_t c = r.start; c <= r.end; ++c) {
            int32_t upper = f.at(11).empty() ? -1 : parseCodePoint(f.at(11));
            int32_t lower = f.at(12).empty() ? -1 : parseCodePoint(f.at(12));
            int32_t title = f.at(13).empty() ? -1 : parseCodePoint(f.at(13));
            // Code points without a simple mapping are skipped and get no mapping entry here. In
            // an entry, -1 stands for a mapping that is absent.
            if (upper >= 0 || lower >= 0 || title >= 0) {
                CaseMappings &m = d.caseMappings[c];
                m.simpleUpper = upper;
                m.simpleLower = lower;
                // An empty titlecase field means the titlecase mapping is the uppercase one.
                m.simpleTitle = title >= 0 ? title : upper;
            }
        }
    });
}

// Han numeric values (kPrimaryNumeric, kAccountingNumeric, kOtherNumeric)
// give numeric type Numeric.
void loadHanNumerics(const std::string &ucdDir, UcdData &d) {
    // This file is separated by tabs, so the delimiter is passed explicitly. Field 0 is the name
    // of the Unihan property and field 1 the value.
    readUcdFile(ucdDir + "/Unihan/Unihan_NumericValues.txt", '\t', [&](const UcdRecord &r) {
        for (int32_t c = r.start; c <= r.end; ++c) {
            // Needs the numeric types of UnicodeData.txt to be loaded already. It stops on a
            // character that has one there, and also on a second Han value for the same character,
            // since either would be overwritten silently.
            if (d.numericType[c] != 0) throw std::runtime_error("Han numeric value for a numeric character");
            d.numericType[c] = 3;
            d.numericValue[c] = r.fields.at(1);
        }
    });
}

void loadAge(const std::string &ucdDir, UcdData &d) {
    readUcdFile(ucdDir + "/DerivedAge.txt", [&](const UcdRecord &r) {
        if (r.isMissingDefault) return;  // "unassigned" is age 0.0
        const std::string &v = r.fields.at(0);
        // Splits at the dot, so "3.2" becomes major 3 and minor 2. Skipped code points keep the 0
        // and 0 set by UcdData::load.
        size_t dot = v.find('.');
        setRange(d.ageMajor, r, uint8_t(std::stoi(v.substr(0, dot))));
        setRange(d.ageMinor, r, uint8_t(std::stoi(v.substr(dot + 1))));
    });
}

void loadScriptExtensions(const std::string &ucdDir, const ValueNames &names, UcdData &d) {
    const PropertyValues &sc = names.of("sc");
    readUcdFile(ucdDir + "/ScriptExtensions.txt", [&](const UcdRecord &r) {
        std::vector<uint8_t> list;
        size_t pos = 0;
        const std::string &text = r.fields.at(0);
        while (pos < text.size()) {
            size_t space = text.find(' ', pos);
            if (space == std::string::npos) space = text.size();
            // The test drops the empty pieces that doubled or leading spaces would produce.
            if (space > pos) list.push_back(uint8_t(sc.lookup(text.substr(pos, space - pos))));
            pos = space + 1;
        }
        // Sorting by script number makes lists with the same scripts equal, whatever order the
        // file names them in.
        std::sort(list.begin(), list.end());
        for (int32_t c = r.start; c <= r.end; ++c) d.scriptExtensions[c] = list;
    });
}

void loadCaseFiles(const std::string &ucdDir, UcdData &d) {
    readUcdFile(ucdDir + "/SpecialCasing.txt", [&](const UcdRecord &r) {
        // code; lower; title; upper; (condition_list;)
        CaseMappings &m = d.caseMappings[r.start];
        std::vector<int32_t> lower = parseCodePoints(r.fields.at(0));
        std::vector<int32_t> title = parseCodePoints(r.fields.at(1));
        std::vector<int32_t> upper = parseCodePoints(r.fields.at(2));
        // A condition list is the optional fourth field; an empty one left by a trailing semicolon
        // does not count.
        bool conditional = r.fields.size() > 3 && !r.fields[3].empty();
        if (conditional) {
            m.conditionalSpecial = true;
            // Results that depend on language or context are pooled without noting which case they
            // belong to. The early return keeps them out of the full mappings, which an
            // unconditional line for the same character may have set.
            for (const auto *v : {&lower, &title, &upper}) {
                m.conditionalResults.insert(m.conditionalResults.end(), v->begin(), v->end());
            }
            return;
        }
        m.fullLower = lower;
        m.fullTitle = title;
        m.fullUpper = upper;
        // The flags are set even where a full mapping equals the simple one, so they say that an
        // unconditional line exists, not that the result differs.
        m.hasFullLower = m.hasFullTitle = m.hasFullUpper = true;
    });
    readUcdFile(ucdDir + "/CaseFolding.txt", [&](const UcdRecord &r) {
        CaseMappings &m = d.caseMappings[r.start];
        const std::string &status = r.fields.at(0);
        std::vector<int32_t> mapping = parseCodePoints(r.fields.at(1));
        // Status C is shared by simple and full folding but is stored as simple alone, so a
        // character without hasFullFold folds fully through simpleFold. U+1E9E has both kinds: its
        // S line gives U+00DF and its F line gives 0073 0073.
        if (status == "C" || status == "S") {
            m.simpleFold = mapping.at(0);
        } else if (status == "F") {
            m.fullFold = mapping;
            m.hasFullFold = true;
        } else if (status == "T") {
            // Turkic foldings apply to certain languages, so they go to the pooled conditional
            // results and leave the default folding alone.
            m.turkicFold = true;
            m.conditionalResults.insert(m.conditionalResults.end(), mapping.begin(), mapping.end());
        }
    });
}

void loadBidiFiles(const std::string &ucdDir, const ValueNames &names, UcdData &d) {
    readUcdFile(ucdDir + "/BidiMirroring.txt", [&](const UcdRecord &r) {
        d.bidiMirroringGlyph[r.start] = parseCodePoint(r.fields.at(0));
    });
    const PropertyValues &jt = names.of("jt"), &jg = names.of("jg");
    // Unlisted marks and format characters are transparent.
    for (int32_t c = 0; c < kCodePointLimit; ++c) {
        uint8_t gc = d.generalCategory[c];
        // Written before ArabicShaping.txt is read, so a line there can still replace this
        // default. The category numbers tested above are those of the General_Category numbering
        // and have to change with it.
        if (gc == 6 || gc == 7 || gc == 16) d.joiningType[c] = uint8_t(jt.lookup("T"));
    }
    readUcdFile(ucdDir + "/ArabicShaping.txt", [&](const UcdRecord &r) {
        // code; schematic name; joining type; joining group
        setRange(d.joiningType, r, uint8_t(jt.lookup(r.fields.at(1))));
        setRange(d.joiningGroup, r, uint8_t(jg.lookup(r.fields.at(2))));
    });
}

// Unassigned code points default to R or AL in the blocks of right-to-left
// scripts and to BN where they are noncharacters or default ignorable
// (DerivedBidiClass.txt documents these defaults).
void applyBidiClassDefaults(const ValueNames &names, UcdData &d) {
    const PropertyValues &bc = names.of("bc");
    struct Range { int32_t start, end; const char *cls; };
    static const Range kDefaults[] = {
        {0x0590, 0x05FF, "R"},   {0x07C0, 0x08FF, "R"},   {0xFB1D, 0xFB4F, "R"},
        {0x10800, 0x10FFF, "R"}, {0x1E800, 0x1EFFF, "R"}, {0x0600, 0x07BF, "AL"},
        {0xFB50, 0xFDFF, "AL"},  {0xFE70, 0xFEFF, "AL"}};
    // General category 0 counts as unassigned. The bidi class itself cannot serve as the test,
    // because the loops below change it.
    std::vector<bool> assigned(kCodePointLimit);
    for (int32_t c = 0; c < kCodePointLimit; ++c) assigned[c] = d.generalCategory[c] != 0;
    for (const Range &range : kDefaults) {
        for (int32_t c = range.start; c <= range.end; ++c) {
            // Assigned characters keep the class read from UnicodeData.txt. The ranges in the
            // table do not overlap, so their order does not matter.
            if (!assigned[c]) d.bidiClass[c] = uint8_t(bc.lookup(range.cls));
        }
    }
    // Positions 19 and 12 are Default_Ignorable_Code_Point and Noncharacter_Code_Point in
    // kVectorBinaryBits.
    const uint32_t ignorableOrNonchar = (1u << 19) | (1u << 12);
    for (int32_t c = 0; c < kCodePointLimit; ++c) {
        if (!assigned[c] && (d.vectorBinaryBits[c] & ignorableOrNonchar) != 0) {
            // This pass has to follow the R and AL pass, because BN wins. U+FDD0, a noncharacter,
            // lies in FB50 to FDFF, so it first becomes AL and then BN.
            d.bidiClass[c] = uint8_t(bc.lookup("BN"));
        }
    }
}

}  // namespace

void UcdData::load(const std::string &ucdDir, const ValueNames &names) {
    // The arrays get their full length before any loader runs, since the loaders index them
    // without growing them. Zero is what remains for a code point that no file mentions.
    for (auto *v : {&generalCategory, &combiningClass, &bidiClass, &decompositionType, &eastAsianWidth,
                    &lineBreak, &wordBreak, &sentenceBreak, &graphemeBreak, &joiningType, &joiningGroup,
                    &script, &ageMajor, &ageMinor, &numericType}) {
        v->assign(kCodePointLimit, 0);
    }
    block.assign(kCodePointLimit, 0);
    vectorBinaryBits.assign(kCodePointLimit, 0);
    for (auto *v : {&bidiMirrored, &bidiControl, &joinControl, &lowercase, &uppercase, &softDotted,
                    &caseIgnorable, &patternSyntax, &patternWhiteSpace}) {
        v->assign(kCodePointLimit, false);
    }

    loadUnicodeData(ucdDir, names, *this);
    loadHanNumerics(ucdDir, *this);
    loadAge(ucdDir, *this);
    loadEnumerated(ucdDir + "/Blocks.txt", names.of("blk"), block);
    loadEnumerated(ucdDir + "/Scripts.txt", names.of("sc"), script);
    loadScriptExtensions(ucdDir, names, *this);
    loadEnumerated(ucdDir + "/EastAsianWidth.txt", names.of("ea"), eastAsianWidth);
    loadEnumerated(ucdDir + "/LineBreak.txt", names.of("lb"), lineBreak);
    loadEnumerated(ucdDir + "/auxiliary/WordBreakProperty.txt", names.of("WB"), wordBreak);
    loadEnumerated(ucdDir + "/auxiliary/SentenceBreakProperty.txt", names.of("SB"), sentenceBreak);
    loadEnumerated(ucdDir + "/auxiliary/GraphemeBreakProperty.txt", names.of("GCB"), graphemeBreak);
    // Both files have the same format and add to the same words and flags, so their relative order
    // does not matter. They must come before applyBidiClassDefaults, which reads those words.
    loadBinaryFile(ucdDir + "/PropList.txt", *this);
    loadBinaryFile(ucdDir + "/DerivedCoreProperties.txt", *this);
    loadCaseFiles(ucdDir, *this);
    loadBidiFiles(ucdDir, names, *this);
    // Comes last because it combines the general categories with the bits of both binary property
    // files and overrides the bidi class for unassigned code points.
    applyBidiClassDefaults(names, *this);
}

}  // namespace genprops
