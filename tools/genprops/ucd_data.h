// Character properties of every code point as read from the UCD files,
// before they are packed into tables.
#ifndef GENPROPS_UCD_DATA_H
#define GENPROPS_UCD_DATA_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "value_names.h"

namespace genprops {

constexpr int32_t kCodePointLimit = 0x110000;

// Bits of properties vector word 1, one binary property each, by UCD name.
extern const std::vector<std::pair<std::string, int>> kVectorBinaryBits;

// Case mappings of one code point; empty vectors mean "maps to itself".
struct CaseMappings {
    int32_t simpleLower = -1, simpleUpper = -1, simpleTitle = -1, simpleFold = -1;  // -1: itself
    std::vector<int32_t> fullLower, fullUpper, fullTitle, fullFold;  // unconditional, if listed
    bool hasFullLower = false, hasFullUpper = false, hasFullTitle = false, hasFullFold = false;
    bool conditionalSpecial = false;  // SpecialCasing.txt lists a condition for it
    bool turkicFold = false;          // CaseFolding.txt has a T entry for it
    std::vector<int32_t> conditionalResults;  // code points of the conditional mappings
};

struct UcdData {
    std::vector<uint8_t> generalCategory, combiningClass, bidiClass, decompositionType;
    std::vector<uint8_t> eastAsianWidth, lineBreak, wordBreak, sentenceBreak, graphemeBreak;
    std::vector<uint8_t> joiningType, joiningGroup, script, ageMajor, ageMinor, numericType;
    std::vector<uint16_t> block;
    std::vector<uint32_t> vectorBinaryBits;  // word 1 of the properties vectors
    std::vector<bool> bidiMirrored, bidiControl, joinControl;
    std::vector<bool> lowercase, uppercase, softDotted, caseIgnorable;
    std::vector<bool> patternSyntax, patternWhiteSpace;
    std::map<int32_t, std::string> numericValue;   // text such as "1/2" or "100000000"
    std::map<int32_t, std::vector<uint8_t>> scriptExtensions;  // only where they differ from the Script
    std::map<int32_t, int32_t> bidiMirroringGlyph;
    std::map<int32_t, CaseMappings> caseMappings;

    // Reads the UCD 6.0.0 files of ucdDir; value names resolve through names.
    void load(const std::string &ucdDir, const ValueNames &names);
};

// The input file names of each generated file, for its header.
extern const std::vector<std::string> kCoreInputs, kCaseInputs, kBidiInputs, kNameInputs;

}  // namespace genprops

#endif
