/*
 * Packs the bidirectional properties of each code point into a trie word and writes the tables out
 * as a C header. A first pass over the code points builds the words and collects those whose
 * mirror image lies too far away to fit. The collected ones become a table whose entries refer to
 * each other by index, and a second pass finds the range that carries Joining_Group values. The
 * writer needs the finished tables, since its index array is computed from their sizes.
 */
#include "bidi_props.h"

#include <algorithm>
#include <stdexcept>

namespace genprops {

namespace {

constexpr int kJoiningTypeShift = 5, kMirrorDeltaShift = 13;
constexpr uint32_t kJoinControl = 1u << 10, kBidiControl = 1u << 11, kMirrored = 1u << 12;
// The delta field has three bits, enough for -4..3. As -4 is taken by this marker, distances from
// -3 to 3 are stored directly.
constexpr int32_t kDeltaInTable = -4;  // the mirrors table holds the partner

uint32_t maxValue(const ValueNames &names, const std::string &property) {
    // Takes the last group's value as the largest, so the groups have to be in ascending order of
    // value.
    return uint32_t(names.of(property).groups.back().value);
}

}  // namespace

BidiTables deriveBidiTables(const UcdData &ucd, const ValueNames &names) {
    BidiTables t;
    std::vector<int32_t> farMirrors;
    std::vector<uint32_t> words(kCodePointLimit);
    for (int32_t c = 0; c < kCodePointLimit; ++c) {
        int32_t delta = 0;
        auto m = ucd.bidiMirroringGlyph.find(c);
        if (m != ucd.bidiMirroringGlyph.end()) {
            delta = m->second - c;
            if (delta < -3 || delta > 3) {
                delta = kDeltaInTable;
                farMirrors.push_back(c);
            }
        }
        // Masking with 7 keeps the low three bits of a negative delta: a partner one below gives
        // 7, hence 0xE000, and one above gives 0x2000.
        words[c] = ucd.bidiClass[c] | (uint32_t(ucd.joiningType[c]) << kJoiningTypeShift) |
                   (ucd.joinControl[c] ? kJoinControl : 0) | (ucd.bidiControl[c] ? kBidiControl : 0) |
                   (ucd.bidiMirrored[c] ? kMirrored : 0) | ((uint32_t(delta) & 7) << kMirrorDeltaShift);
    }
    t.trie = buildTrie16([&](int32_t c) { return words[c]; });

    // farMirrors is ascending; each entry points at its partner's entry.
    for (int32_t c : farMirrors) {
        int32_t partner = ucd.bidiMirroringGlyph.at(c);
        auto it = std::lower_bound(farMirrors.begin(), farMirrors.end(), partner);
        // An entry can only point at another far mirror, so a partner that has no far mapping of
        // its own stops the run.
        if (it == farMirrors.end() || *it != partner) {
            throw std::runtime_error("mirroring partner without its own entry");
        }
        t.mirrors.push_back(uint32_t(c) | (uint32_t(it - farMirrors.begin()) << 21));
    }

    t.jgStart = -1;
    for (int32_t c = 0; c < kCodePointLimit; ++c) {
        if (ucd.joiningGroup[c] != 0) {
            if (t.jgStart < 0) t.jgStart = c;
            t.jgLimit = c + 1;
        }
    }
    if (t.jgStart < 0) throw std::runtime_error("no Joining_Group values");
    // Code points without a group inside the range keep a zero byte, so an element's position is c
    // - jgStart.
    t.joiningGroups.assign(ucd.joiningGroup.begin() + t.jgStart, ucd.joiningGroup.begin() + t.jgLimit);

    t.maxValues = maxValue(names, "bc") | (maxValue(names, "jt") << 5) | (maxValue(names, "jg") << 16);
    return t;
}

void writeBidiTables(const BidiTables &t, const std::string &outDir) {
    int32_t trieSize = t.trie.sizeInBytes();
    std::vector<uint32_t> indexes(16, 0);
    indexes[0] = 16;
    indexes[1] = uint32_t(16 * 4 + trieSize + 4 * int32_t(t.mirrors.size()) + int32_t(t.joiningGroups.size()));
    indexes[2] = uint32_t(trieSize);
    indexes[3] = uint32_t(t.mirrors.size());
    indexes[4] = uint32_t(t.jgStart);
    indexes[5] = uint32_t(t.jgLimit);
    indexes[15] = t.maxValues;

    GeneratedFile f("VOK_UBIDI_PROPS_DATA_H", kBidiInputs);
    f.line("static constexpr UVersionInfo ubidi_props_dataVersion = {6, 0, 0, 0};");
    f.line("static constexpr UVersionInfo ubidi_props_formatVersion = {2, 0, 0, 0};\n");
    f.array("int32_t", "ubidi_props_indexes", indexes, 1);
    f.trie("ubidi_props_trie", "ubidi_props_trieIndex", t.trie);
    f.comment("Bits 20..0: code point; bits 31..21: index of the entry of its mirroring partner.");
    f.array("uint32_t", "ubidi_props_mirrors", t.mirrors, 8);
    f.comment("Joining_Group of each code point from index 4 up to index 5 (exclusive).");
    f.array("uint8_t", "ubidi_props_jgArray", widen(t.joiningGroups), 2);
    f.write(outDir + "/ubidi_props_data.h");
}

}  // namespace genprops
