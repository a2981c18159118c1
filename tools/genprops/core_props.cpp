/*
 * Builds the general property tables and writes them as two C headers, one for character
 * properties and one for pattern syntax. General category and numeric value go into one trie. The
 * remaining fields form rows of three words, which are fed to a builder in runs of equal rows,
 * merged there, and reached through a second trie of row offsets. Script extension lists are
 * gathered while the rows are computed, so their table is complete only after the last row. Data
 * that does not fit a packed layout raises an exception in several of the steps.
 */
#include "core_props.h"

#include <array>
#include <map>
#include <memory>
#include <stdexcept>

#include "containers/propsvec.h"
#include "tries/utrie2.h"

namespace genprops {

namespace {

constexpr int kVectorColumns = 3;

// These deleters let unique_ptr release the C handles, also when an exception leaves the deriving
// function.
struct VectorsCloser {
    void operator()(UPropsVectorsBuilder *pv) const { upvec_close(pv); }
};
struct TrieCloser {
    void operator()(UTrie2 *trie) const { utrie2_close(trie); }
};

uint32_t maxValue(const ValueNames &names, const std::string &property) {
    return uint32_t(names.of(property).groups.back().value);
}

// Script extension lists and (Script, list) pairs, shared between code points.
class ScriptExtensionTable {
public:
    // Word-0 bits 23..22 and 7..0 for a code point with this Script and these extensions.
    uint32_t encode(uint8_t script, const std::vector<uint8_t> &extensions) {
        uint16_t list = listIndex(extensions);
        // The top two bits tell the reader how to use the index. Scripts 0 and 1 become tags 1 and
        // 2 and point straight at the list, so script 1 with the list at 5 gives 0x800005. Other
        // scripts use tag 3 and point at a pair of script and list index. Tag 0 is left for code
        // points without extensions.
        if (script <= 1) return ((uint32_t(script) + 1) << 22) | list;
        auto key = std::make_pair(uint16_t(script), list);
        auto it = pairs_.find(key);
        if (it == pairs_.end()) {
            // The index is the current size of values_, so it has to be taken before the pair is
            // appended.
            it = pairs_.emplace(key, checkedIndex()).first;
            values_.push_back(script);
            values_.push_back(list);
        }
        return (uint32_t(3) << 22) | it->second;
    }
    const std::vector<uint16_t> &values() const { return values_; }

private:
    uint16_t listIndex(const std::vector<uint8_t> &extensions) {
        auto it = lists_.find(extensions);
        if (it != lists_.end()) return it->second;
        uint16_t index = checkedIndex();
        for (size_t i = 0; i < extensions.size(); ++i) {
            // Bit 15 marks the last script, as no length is stored: the list 2, 4 becomes 0x0002,
            // 0x8004.
            values_.push_back(uint16_t(extensions[i] | (i + 1 == extensions.size() ? 0x8000 : 0)));
        }
        lists_.emplace(extensions, index);
        return index;
    }
    // Word 0 holds the index in 8 bits.
    uint16_t checkedIndex() const {
        if (values_.size() > 0xff) throw std::runtime_error("too many script extension lists");
        return uint16_t(values_.size());
    }
    std::map<std::vector<uint8_t>, uint16_t> lists_;
    std::map<std::pair<uint16_t, uint16_t>, uint16_t> pairs_;
    // Lists and pairs are mixed in this one array, and the indexes in both maps are positions in
    // it. Entries must only be appended, or indexes already handed out would go stale.
    std::vector<uint16_t> values_;
};

std::array<uint32_t, kVectorColumns> vectorRow(const UcdData &ucd, int32_t c, ScriptExtensionTable &scx) {
    uint32_t scriptField = ucd.script[c];
    auto ext = ucd.scriptExtensions.find(c);
    // The encoded value replaces the plain script number and takes bits 23..22 as well, which the
    // other fields of word 0 leave free.
    if (ext != ucd.scriptExtensions.end()) scriptField = scx.encode(ucd.script[c], ext->second);
    uint32_t word0 = (uint32_t(ucd.ageMajor[c]) << 28) | (uint32_t(ucd.ageMinor[c]) << 24) |
                     (uint32_t(ucd.eastAsianWidth[c]) << 17) | (uint32_t(ucd.block[c]) << 8) | scriptField;
    uint32_t word2 = (uint32_t(ucd.lineBreak[c]) << 20) | (uint32_t(ucd.sentenceBreak[c]) << 15) |
                     (uint32_t(ucd.wordBreak[c]) << 10) | (uint32_t(ucd.graphemeBreak[c]) << 5) |
                     ucd.decompositionType[c];
    return {word0, ucd.vectorBinaryBits[c], word2};
}

void derivePatternTables(const UcdData &ucd, CoreTables &t) {
    auto syntax = [&](int32_t c) { return bool(ucd.patternSyntax[c]); };
    auto space = [&](int32_t c) { return bool(ucd.patternWhiteSpace[c]); };
    for (int32_t c = 0; c < 0x100; ++c) {
        // A syntax character such as '+' gives 3 and a space gives 5.
        t.patternLatin1.push_back(uint8_t((syntax(c) || space(c) ? 1 : 0) | (syntax(c) ? 2 : 0) | (space(c) ? 4 : 0)));
    }
    std::map<std::pair<uint32_t, uint32_t>, uint8_t> words;
    for (int32_t block = 0x2000; block < 0x3040; block += 32) {
        uint32_t syntaxWord = 0, eitherWord = 0;
        for (int32_t i = 0; i < 32; ++i) {
            // Bit i stands for the code point block + i, so U+2028 is bit 8 of the word for
            // U+2020.
            if (syntax(block + i)) syntaxWord |= uint32_t(1) << i;
            if (syntax(block + i) || space(block + i)) eitherWord |= uint32_t(1) << i;
        }
        // The two words are shared only as a pair, because one index selects from both tables; the
        // vectors must grow together.
        auto key = std::make_pair(syntaxWord, eitherWord);
        auto it = words.find(key);
        if (it == words.end()) {
            it = words.emplace(key, uint8_t(t.patternSyntax2000.size())).first;
            t.patternSyntax2000.push_back(syntaxWord);
            t.patternSyntaxOrWhiteSpace2000.push_back(eitherWord);
        }
        t.patternIndex2000.push_back(it->second);
    }
    // The lookups hard-code everything outside U+0000..U+00FF and U+2000..U+303F,
    // and the white space in U+2000..U+303F.
    for (int32_t c = 0x100; c < kCodePointLimit; ++c) {
        bool inBlocks = c >= 0x2000 && c < 0x3040;
        bool codedSyntax = (c >= 0x2010 && c <= 0x3030 && inBlocks) || c == 0xFD3E || c == 0xFD3F ||
                           c == 0xFE45 || c == 0xFE46;
        bool codedSpace = c == 0x200E || c == 0x200F || c == 0x2028 || c == 0x2029;
        // Inside the blocks, a code point in the coded range may lack the syntax property, since
        // the words record that. Outside them the property must match the coded list exactly, and
        // white space must match everywhere from U+0100 up.
        if ((syntax(c) && !codedSyntax) || (!syntax(c) && codedSyntax && !inBlocks) || space(c) != codedSpace) {
            throw std::runtime_error("pattern syntax or white space outside the table layout");
        }
    }
    if (t.patternSyntax2000.size() > 10) throw std::runtime_error("too many pattern syntax words");
    // Unused entries are filled with zero, so both arrays have ten words whatever the data.
    t.patternSyntax2000.resize(10);
    t.patternSyntaxOrWhiteSpace2000.resize(10);
}

}  // namespace

uint32_t encodeNumericValue(uint8_t numericType, const std::string &valueText) {
    // Must come before parsing: the caller passes an empty text for code points without a value,
    // and std::stoll throws on that.
    if (numericType == 0) return 0;
    size_t slash = valueText.find('/');
    long long numerator = std::stoll(valueText.substr(0, slash));
    long long denominator = slash == std::string::npos ? 1 : std::stoll(valueText.substr(slash + 1));
    if (numericType == 1 || numericType == 2) {
        if (denominator != 1 || numerator < 0 || numerator > 9) throw std::runtime_error("bad digit " + valueText);
        // Type 1 digits take 1..10 and type 2 digits 11..20, so a 7 becomes 8 or 18.
        return uint32_t((numericType == 1 ? 1 : 11) + numerator);
    }
    if (denominator != 1) {
        if (numerator < -1 || numerator > 17 || denominator < 1 || denominator > 16) {
            throw std::runtime_error("fraction out of range: " + valueText);
        }
        // Fractions start at 176, right above the small integers: 1/2 gives (13 << 4) | 1 = 209,
        // and -1/2 gives 177. The highest code is 479.
        return uint32_t(((numerator + 12) << 4) | (denominator - 1));
    }
    // Zero has to be handled here, as the mantissa check below would reject it. The codes run from
    // 21 to 175.
    if (numerator >= 0 && numerator <= 154) return uint32_t(21 + numerator);
    int exponent = 0;
    long long mantissa = numerator;
    // Strips trailing zeros, so 1000 becomes mantissa 1 and exponent 3 and is coded as 480 + 1 =
    // 481. A value such as 160 leaves the mantissa 16 and is rejected.
    while (mantissa >= 10 && mantissa % 10 == 0) {
        mantissa /= 10;
        ++exponent;
    }
    if (mantissa < 1 || mantissa > 9 || exponent < 2 || exponent > 33) {
        throw std::runtime_error("numeric value not representable: " + valueText);
    }
    // The largest code is 767, so every result fits in the ten bits above the category field.
    return uint32_t(((mantissa + 14) << 5) | (exponent - 2));
}

CoreTables deriveCoreTables(const UcdData &ucd, const ValueNames &names) {
    CoreTables t;
    std::vector<uint32_t> mainValues(kCodePointLimit);
    for (int32_t c = 0; c < kCodePointLimit; ++c) {
        auto nv = ucd.numericValue.find(c);
        uint32_t ntv = encodeNumericValue(ucd.numericType[c], nv == ucd.numericValue.end() ? "" : nv->second);
        mainValues[c] = (ntv << 6) | ucd.generalCategory[c];
    }
    t.propsTrie = buildTrie16([&](int32_t c) { return mainValues[c]; });

    // The properties vectors builder merges equal rows and maps each code
    // point to the offset of its row.
    UErrorCode status = U_ZERO_ERROR;
    // The status is passed through all the builder calls and checked once afterwards; by ICU
    // convention, a call does nothing if it already holds a failure.
    std::unique_ptr<UPropsVectorsBuilder, VectorsCloser> pv(upvec_open(kVectorColumns, &status));
    ScriptExtensionTable scx;
    std::array<uint32_t, kVectorColumns> runRow = vectorRow(ucd, 0, scx);
    int32_t runStart = 0;
    // The loop runs one step past the last code point to flush the final run. No row is computed
    // for that step.
    for (int32_t c = 1; c <= kCodePointLimit; ++c) {
        std::array<uint32_t, kVectorColumns> row = c < kCodePointLimit ? vectorRow(ucd, c, scx) : runRow;
        if (c < kCodePointLimit && row == runRow) continue;
        for (int column = 0; column < kVectorColumns; ++column) {
            // Zero columns can be skipped because the builder's rows start out as zero. The end of
            // the range is inclusive, hence c - 1.
            if (runRow[column] != 0) upvec_setValue(pv.get(), runStart, c - 1, column, runRow[column], ~0u, &status);
        }
        runStart = c;
        runRow = row;
    }
    // Compaction has to come before upvec_getArray, which yields no array for vectors that are not
    // yet compacted.
    std::unique_ptr<UTrie2, TrieCloser> rows(upvec_compactToUTrie2WithRowIndexes(pv.get(), &status));
    int32_t rowCount = 0, columns = 0;
    const uint32_t *vectors = upvec_getArray(pv.get(), &rowCount, &columns);
    if (U_FAILURE(status) || vectors == nullptr || columns != kVectorColumns) {
        throw std::runtime_error(std::string("properties vectors: ") + u_errorName(status));
    }
    // Code points outside the code space read the error value: it must select an all-zero row.
    uint32_t errorRow = utrie2_get32(rows.get(), -1);
    for (int column = 0; column < kVectorColumns; ++column) {
        if (vectors[errorRow + column] != 0) throw std::runtime_error("properties vectors: nonzero error row");
    }
    // The array belongs to the builder and goes away with it, so the words are copied.
    t.propsVectors.assign(vectors, vectors + rowCount * kVectorColumns);
    t.propsVectorsTrie = buildTrie16([&](int32_t c) { return utrie2_get32(rows.get(), c); }, errorRow);
    t.scriptExtensions = scx.values();

    // The shifts must match those of vectorRow. The age and the script extension tag have no
    // maximum here.
    t.maxValuesWord0 = (maxValue(names, "ea") << 17) | (maxValue(names, "blk") << 8) | maxValue(names, "sc");
    t.maxValuesWord2 = (maxValue(names, "lb") << 20) | (maxValue(names, "SB") << 15) |
                       (maxValue(names, "WB") << 10) | (maxValue(names, "GCB") << 5) | maxValue(names, "dt");
    derivePatternTables(ucd, t);
    return t;
}

void writeCoreTables(const CoreTables &t, const std::string &outDir) {
    GeneratedFile core("VOK_UCHAR_PROPS_DATA_H", kCoreInputs);
    core.line("static constexpr UVersionInfo dataUnicodeVersion = {6, 0, 0, 0};\n");
    core.comment("General category (bits 4..0) and numeric type and value (bits 15..6).");
    core.trie("propsTrie", "propsTrie_index", t.propsTrie);
    core.comment("Index of the first word of each code point's row in propsVectors.");
    core.trie("propsVectorsTrie", "propsVectorsTrie_index", t.propsVectorsTrie);
    core.line("static const int32_t propsVectorsColumns = " + std::to_string(kVectorColumns) + ";");
    // Counts words, not rows: 100 rows would give 300.
    core.line("static const int32_t countPropsVectors = " + std::to_string(t.propsVectors.size()) + ";\n");
    core.array("uint32_t", "propsVectors", t.propsVectors, 8);
    core.array("uint16_t", "scriptExtensions", widen(t.scriptExtensions), 4);
    core.comment("Largest value of each field of vector words 0 and 2, in the fields' positions.");
    core.array("uint32_t", "maxValues", {t.maxValuesWord0, 0, t.maxValuesWord2}, 8);
    core.write(outDir + "/uchar_props_data.h");

    GeneratedFile pattern("VOK_PATTERNPROPS_DATA_H", {"PropList.txt"});
    pattern.comment("Bit 0: Pattern_Syntax or Pattern_White_Space, bit 1: Pattern_Syntax, bit 2: Pattern_White_Space.");
    pattern.array("uint8_t", "latin1", widen(t.patternLatin1), 2);
    pattern.comment("Per 32 code points of U+2000..U+303F, the number of a word in the tables below.");
    pattern.array("uint8_t", "index2000", widen(t.patternIndex2000), 2);
    pattern.array("uint32_t", "syntax2000", t.patternSyntax2000, 8);
    pattern.array("uint32_t", "syntaxOrWhiteSpace2000", t.patternSyntaxOrWhiteSpace2000, 8);
    pattern.write(outDir + "/patternprops_data.h");
}

}  // namespace genprops
