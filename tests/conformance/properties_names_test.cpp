// Every name of PropertyAliases.txt and PropertyValueAliases.txt resolves
// (loosely) to its property or value and comes back from the name functions.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>

#include "properties_ucd_reader.h"
#include "vok/uchar.h"

namespace {

// Checks the name lookups in both directions against the two alias files: each listed name, in
// several loose spellings, must give one number, and that number must give back the listed names.
// The first two tests read their lines through aliasLines, vary names with spellings and compare
// results through nameOrNull. Names whose property has no number are gathered in a set and
// compared with a fixed list, so a property that gains or loses its number fails the test. The
// last test needs no data files and round-trips the script codes alone.
#define SKIP_WITHOUT_UCD() \
    if (!ucdtest::haveUcd()) GTEST_SKIP() << "VOK_PUBLISHED_DATA_DIR is empty: the UCD 6.0.0 files are not available"

// Properties of the alias file that the library does not number.
const std::set<std::string> kUnnumbered = {
    "kAccountingNumeric", "kOtherNumeric", "kPrimaryNumeric", "kCompatibilityVariant", "Decomposition_Mapping",
    "FC_NFKC_Closure", "NFKC_Casefold", "kIICore", "kIRG_GSource", "kIRG_HSource", "kIRG_JSource",
    "kIRG_KPSource", "kIRG_KSource", "kIRG_MSource", "kIRG_TSource", "kIRG_USource", "kIRG_VSource",
    "kRSUnicode", "Jamo_Short_Name", "Name_Alias", "Composition_Exclusion", "Other_Alphabetic",
    "Other_Default_Ignorable_Code_Point", "Other_Grapheme_Extend", "Other_ID_Continue", "Other_ID_Start",
    "Other_Lowercase", "Other_Math", "Other_Uppercase", "Expands_On_NFC", "Expands_On_NFD",
    "Expands_On_NFKC", "Expands_On_NFKD"};

// Splits each line at ';' after cutting the '#' comment, and drops lines with fewer than two
// fields, so callers may read line[0] and line[1] unchecked. A file that cannot be opened gives an
// empty result, which the callers' comparisons with non-empty lists then report.
std::vector<std::vector<std::string>> aliasLines(const std::string &file) {
    std::vector<std::vector<std::string>> lines;
    std::ifstream in(ucdtest::ucdDir() + file);
    for (std::string text; std::getline(in, text);) {
        text = text.substr(0, text.find('#'));
        std::vector<std::string> fields;
        std::stringstream ss(text);
        for (std::string f; std::getline(ss, f, ';');) fields.push_back(ucdtest::strip(f));
        if (fields.size() >= 2) lines.push_back(fields);
    }
    return lines;
}

// The same name in other spellings that loose matching accepts.
std::vector<std::string> spellings(const std::string &name) {
    std::string upper, spaced;
    for (char c : name) {
        upper += char(std::toupper(static_cast<unsigned char>(c)));
        spaced += c == '_' ? ' ' : c;
    }
    // For "Line_Break" this gives "Line_Break", "LINE_BREAK", "Line Break" and "-Line_Break"
    // followed by a tab.
    return {name, upper, spaced, "-" + name + "\t"};
}

// Building a std::string from a null pointer is undefined, so null becomes a marker text that can
// also be the expected value.
std::string nameOrNull(const char *name) { return name == nullptr ? "(null)" : name; }

TEST(PropertyNamesConformance, PropertyAliases) {
    SKIP_WITHOUT_UCD();
    std::set<std::string> unresolved;
    for (const auto &line : aliasLines("PropertyAliases.txt")) {
        const std::string &shortName = line[0], &longName = line[1];
        int32_t property = u_getPropertyEnum(longName.c_str());
        if (property == UCHAR_INVALID_CODE) {
            unresolved.insert(longName);
            continue;
        }
        for (const std::string &name : line) {
            for (const std::string &s : spellings(name)) EXPECT_EQ(u_getPropertyEnum(s.c_str()), property) << s;
        }
        EXPECT_EQ(nameOrNull(u_getPropertyName(UProperty(property), U_SHORT_PROPERTY_NAME)), shortName);
        EXPECT_EQ(nameOrNull(u_getPropertyName(UProperty(property), U_LONG_PROPERTY_NAME)), longName);
        // The name choice is the field's index: 0 is the short name, 1 the long one, and further
        // aliases start at 2.
        for (size_t i = 2; i < line.size(); ++i) {
            EXPECT_EQ(nameOrNull(u_getPropertyName(UProperty(property), UPropertyNameChoice(i))), line[i]);
        }
    }
    EXPECT_EQ(unresolved, kUnnumbered);
}

TEST(PropertyNamesConformance, PropertyValueAliases) {
    SKIP_WITHOUT_UCD();
    std::set<std::string> skipped;
    // The line is copied, not referenced, because its leading fields are erased below.
    for (auto line : aliasLines("PropertyValueAliases.txt")) {
        std::string propertyName = line[0];
        int32_t property = u_getPropertyEnum(propertyName.c_str());
        if (property == UCHAR_INVALID_CODE || propertyName == "age") {  // age values are versions
            skipped.insert(propertyName);
            continue;
        }
        // From here line[0] is the short value name and line[1] the long one.
        line.erase(line.begin());
        int32_t value;
        if (propertyName == "ccc") {
            // Lines for ccc carry the number before the names, so it is taken from the file and
            // removed to restore the short, long order.
            value = std::stoi(line[0]);
            line.erase(line.begin());
        } else {
            if (propertyName == "gc") property = UCHAR_GENERAL_CATEGORY_MASK;  // groups are masks
            value = u_getPropertyValueEnum(UProperty(property), line[1].c_str());
        }
        ASSERT_NE(value, UCHAR_INVALID_CODE) << propertyName << " " << line[1];
        for (const std::string &name : line) {
            // The marker "n/a" stands for an absent short name and must not be looked up.
            if (name == "n/a") continue;
            for (const std::string &s : spellings(name)) {
                EXPECT_EQ(u_getPropertyValueEnum(UProperty(property), s.c_str()), value) << propertyName << " " << s;
            }
        }
        // A null short name is expected where the file has "n/a", and for every jg value whatever
        // its first field says.
        std::string expectedShort = line[0] == "n/a" || propertyName == "jg" ? "(null)" : line[0];
        EXPECT_EQ(nameOrNull(u_getPropertyValueName(UProperty(property), value, U_SHORT_PROPERTY_NAME)),
                  expectedShort) << propertyName;
        EXPECT_EQ(nameOrNull(u_getPropertyValueName(UProperty(property), value, U_LONG_PROPERTY_NAME)), line[1])
            << propertyName;
        // Clearing the lowest set bit leaves zero only for a single category: Lu is 2, and 2 & 1
        // is 0, so the loop finds category 1. The group L is 62, and 62 & 61 is 60, so it is
        // passed over.
        if (propertyName == "gc" && value != 0 && (value & (value - 1)) == 0) {
            // Single categories also resolve as General_Category values.
            int32_t category = 0;
            while ((1 << category) != value) ++category;
            EXPECT_EQ(u_getPropertyValueEnum(UCHAR_GENERAL_CATEGORY, line[1].c_str()), category);
        }
    }
    // Only the values of properties that the library does not number are left out.
    const std::set<std::string> expectedSkipped = {"age", "CE", "JSN", "OAlpha", "ODI", "OGr_Ext", "OIDC", "OIDS",
                                                   "OLower", "OMath", "OUpper", "XO_NFC", "XO_NFD",
                                                   "XO_NFKC", "XO_NFKD"};
    EXPECT_EQ(skipped, expectedSkipped);
}

// Values that PropertyValueAliases.txt lacks take their names from the
// enumeration table: script codes without characters.
TEST(PropertyNamesConformance, ScriptsWithoutCharacters) {
    EXPECT_EQ(u_getPropertyValueEnum(UCHAR_SCRIPT, "Blis"), USCRIPT_BLISSYMBOLS);
    EXPECT_STREQ(u_getPropertyValueName(UCHAR_SCRIPT, USCRIPT_WOLEAI, U_LONG_PROPERTY_NAME), "Woleai");
    EXPECT_STREQ(u_getPropertyValueName(UCHAR_SCRIPT, USCRIPT_WOLEAI, U_SHORT_PROPERTY_NAME), "Wole");
    EXPECT_EQ(u_getPropertyValueEnum(UCHAR_SCRIPT_EXTENSIONS, "Latin"), USCRIPT_LATIN);
    // Each code must have a long name that leads back to the same code, so two codes sharing one
    // long name would fail here.
    for (int32_t sc = 0; sc < USCRIPT_CODE_LIMIT; ++sc) {
        const char *name = u_getPropertyValueName(UCHAR_SCRIPT, sc, U_LONG_PROPERTY_NAME);
        ASSERT_NE(name, nullptr) << sc;
        EXPECT_EQ(u_getPropertyValueEnum(UCHAR_SCRIPT, name), sc) << name;
    }
}

}  // namespace
