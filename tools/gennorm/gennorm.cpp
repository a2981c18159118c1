// gennorm: compiles layered normalization sources (datapkg/sources/normalization)
// into a binary "Nrm2" data item.
//
//   gennorm -o <out.nrm> <source.txt>...
//
// Later sources override the mappings of earlier ones, so "nfkc" is built from
// nfc.txt + nfkc.txt, "nfkc_cf" from nfc.txt + nfkc.txt + nfkc_cf.txt and
// "uts46" from nfc.txt + uts46.txt. A one-way mapping of a range is kept as a
// range (one shared record) except where other data needs its code points. The
// builder expands mappings recursively, derives the composition pairs from the
// round-trip mappings, assigns norm16 values and writes the trie and the extra
// data, then reads the item back with the library's reader and checks every
// code point that has data against what it computed.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "builder.h"
#include "dataheader.h"
#include "normalization/norm2_format.h"
#include "normalization/normalizer2impl.h"
#include "tries/utrie2.h"

namespace {

// A one-way mapping shared by a range of code points; code points that other
// data refers to get their own Norm entries, which take precedence.
struct RangeMapping {
    // Both ends are inclusive. raw holds the targets as written in the source; build() fills full
    // and norm16 later, so neither may be read before that.
    UChar32 first, last;
    std::vector<UChar32> raw, full;
    uint16_t norm16 = 0;
};

// What is known about one code point. An entry without a mapping can still matter, because it may
// carry a combining class, start compositions or combine with a preceding character.
struct Norm {
    uint8_t cc = 0;
    bool hasMapping = false;
    bool roundTrip = false;
    std::vector<UChar32> raw;   // as given
    std::vector<UChar32> full;  // recursively expanded, canonically ordered
    // Being a sorted map, it makes appendCompositionList emit the pairs in ascending order of the
    // trail.
    std::map<UChar32, UChar32> compositions;  // trail -> composite
    bool combinesBack = false;
    uint16_t norm16 = 0;
};

bool isHangul(UChar32 c) { return NORM2_HANGUL_BASE <= c && c <= NORM2_HANGUL_END; }
bool isJamoL(UChar32 c) { return NORM2_JAMO_L_BASE <= c && c < NORM2_JAMO_L_BASE + NORM2_JAMO_L_COUNT; }
bool isJamoV(UChar32 c) { return NORM2_JAMO_V_BASE <= c && c < NORM2_JAMO_V_BASE + NORM2_JAMO_V_COUNT; }
bool isJamoT(UChar32 c) { return NORM2_JAMO_T_BASE < c && c < NORM2_JAMO_T_BASE + NORM2_JAMO_T_COUNT; }

// Calls must come in this order: readSource for each source, build, write, verify. build assigns
// the norm16 values and thresholds that write stores, and verify compares the written payload with
// the same model.
class Builder {
public:
    void readSource(const std::string &path);
    void build();
    std::vector<uint8_t> write();
    void verify(const std::vector<uint8_t> &payload);
    voktools::DataItemIdentity identity() const;

private:
    // Creates an empty entry if c is absent, without looking at the ranges. Use entry() where c
    // may lie in a range, or the new entry would hide the range's mapping.
    Norm &at(UChar32 c) { return norms[c]; }
    // The Norm of c, created with the mapping of the latest range around c if it is new.
    Norm &entry(UChar32 c) {
        auto it = norms.find(c);
        if (it != norms.end()) return it->second;
        Norm &n = norms[c];
        if (const RangeMapping *r = rangeOf(c)) {
            n.hasMapping = true;
            n.raw = r->raw;
        }
        return n;
    }
    const RangeMapping *rangeOf(UChar32 c) const {
        // Searches backwards so that the range read last wins where ranges overlap. The returned
        // pointer goes into the vector and is good only until another range is added.
        for (auto r = ranges.rbegin(); r != ranges.rend(); ++r)
            if (r->first <= c && c <= r->last) return &*r;
        return nullptr;
    }
    uint8_t ccOf(UChar32 c) const {
        auto it = norms.find(c);
        return it == norms.end() ? 0 : it->second.cc;
    }
    bool hasOneWayMapping(UChar32 c) const {
        auto it = norms.find(c);
        // A code point without its own entry can only get a mapping from a range, and readSource
        // accepts ranges for one-way mappings only.
        if (it == norms.end()) return rangeOf(c) != nullptr;
        return it->second.hasMapping && !it->second.roundTrip;
    }
    void materializeRangeTargets();
    std::vector<UChar32> expandList(const std::vector<UChar32> &raw, int depth);
    void deriveCompositions();
    const std::vector<UChar32> &expand(UChar32 c, int depth);
    bool combinesForward(UChar32 c) const;
    bool combinesBack(UChar32 c) const;
    void appendCompositionList(const Norm &n, std::vector<uint16_t> &out) const;
    void appendMappingRecord(const Norm &n, std::vector<uint16_t> &out) const;
    bool isAlgorithmic(UChar32 c, const Norm &n) const;

    std::map<UChar32, Norm> norms;
    std::vector<RangeMapping> ranges;
    // Marks the code points whose full list is finished, so that expand computes each one once.
    std::map<UChar32, bool> expanded;
    // The composition lists of the maybe-yes characters come first, followed by the data that
    // offset norm16 values index. Such a value counts from the start of that second part, so the
    // size of the first part must be added to index this vector.
    std::vector<uint16_t> extraData;
    // Limits that divide the norm16 values into classes. build sets them, and write both uses them
    // to classify code points and stores them in the indexes.
    uint16_t minYesNo = 0, minNoNo = 0, limitNoNo = 0, minMaybeYes = 0;
    std::vector<uint8_t> dataVersion{0, 0, 0, 0};
};

[[noreturn]] void fail(const std::string &message) { throw std::runtime_error(message); }

UChar32 parseHex(const std::string &s, const std::string &where) {
    char *end = nullptr;
    unsigned long v = strtoul(s.c_str(), &end, 16);
    // The whole string must be consumed, so "00C0" gives 0xC0 while "00C0x" fails. The empty
    // string needs its own test because strtoul returns 0 for it and leaves end at the terminator.
    if (s.empty() || *end != 0 || v > 0x10ffff) fail(where + ": bad code point \"" + s + "\"");
    return (UChar32)v;
}

void parseRange(const std::string &s, UChar32 &first, UChar32 &last, const std::string &where) {
    size_t dots = s.find("..");
    // Without ".." the position is npos, so substr takes the whole string and last becomes equal
    // to first. An input such as "0041.." leaves an empty second half, which parseHex rejects.
    first = parseHex(s.substr(0, dots), where);
    last = dots == std::string::npos ? first : parseHex(s.substr(dots + 2), where);
    if (last < first) fail(where + ": bad range");
}

void Builder::readSource(const std::string &path) {
    std::ifstream in(path);
    if (!in) fail("cannot read " + path);
    std::string line;
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
        std::string where = path + ":" + std::to_string(lineNumber);
        // Drops a trailing comment. If there is no '#', find returns npos and the whole line is
        // kept.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        if (w[0] == "unicode") {
            int parts[4] = {0, 0, 0, 0};
            // Two numbers are enough: "15.1" becomes 15, 1, 0, 0. The fourth part is not parsed
            // and stays 0.
            if (w.size() != 2 || sscanf(w[1].c_str(), "%d.%d.%d", &parts[0], &parts[1], &parts[2]) < 2)
                fail(where + ": bad version");
            for (int i = 0; i < 4; ++i) dataVersion[i] = (uint8_t)parts[i];
        } else if (w[0] == "ccc") {
            UChar32 first, last;
            if (w.size() != 3) fail(where + ": expected ccc <range> <class>");
            parseRange(w[1], first, last, where);
            int cc = atoi(w[2].c_str());
            // atoi gives 0 for text that is not a number, so this test rejects that too. An
            // explicit class 0 is also refused, which means a later source can replace a class but
            // not clear it.
            if (cc <= 0 || cc > 255) fail(where + ": bad combining class");
            // entry() rather than at(), so that a code point inside a mapped range keeps that
            // mapping when it gets an entry for its class.
            for (UChar32 c = first; c <= last; ++c) entry(c).cc = (uint8_t)cc;
        } else {
            UChar32 first, last;
            if (w.size() < 2 || (w[1] != "=" && w[1] != ">")) fail(where + ": expected a mapping");
            parseRange(w[0], first, last, where);
            std::vector<UChar32> mapping;
            // With ">" the list may be empty, which maps the character to nothing.
            for (size_t i = 2; i < w.size(); ++i) mapping.push_back(parseHex(w[i], where));
            bool roundTrip = w[1] == "=";
            // deriveCompositions reads raw[0] and raw[1] of a round-trip mapping without checking
            // the size, so it depends on this test.
            if (roundTrip && (mapping.size() != 2 || first != last))
                fail(where + ": a round-trip mapping has exactly two code points");
            // write() stores one shared norm16 for the whole syllable block after all other data,
            // so a mapping given here would be overwritten.
            if (first <= NORM2_HANGUL_END && NORM2_HANGUL_BASE <= last)
                fail(where + ": Hangul syllables decompose algorithmically");
            if (first != last) {
                // A range: existing entries inside it take the mapping, the rest share it.
                ranges.push_back(RangeMapping{first, last, mapping, {}, 0});
                // Entries take precedence over ranges, so an older entry inside the new range
                // would otherwise keep its old mapping and break the rule that the later source
                // wins. The combining class is left as it was.
                for (auto it = norms.lower_bound(first); it != norms.end() && it->first <= last; ++it) {
                    it->second.hasMapping = true;
                    it->second.roundTrip = false;
                    it->second.raw = mapping;
                }
                continue;
            }
            for (UChar32 c = first; c <= last; ++c) {
                // The entry now hides any earlier range around c. A range read after this one
                // updates the entry in the loop above, so the last line read decides in both
                // cases.
                Norm &n = entry(c);
                n.hasMapping = true;
                n.roundTrip = roundTrip;
                n.raw = mapping;
            }
        }
    }
}

// A round-trip mapping c -> (first, second) makes first combine with second into c,
// unless one of them has a one-way mapping (then it never occurs in decomposed text
// and c is kept decomposed like any other one-way mapping).
void Builder::deriveCompositions() {
    // The loop adds entries to the map it walks. This works because inserting into a std::map
    // leaves iterators and references valid, and an entry created here has roundTrip false and is
    // skipped if reached.
    for (auto &entry : norms) {
        Norm &n = entry.second;
        if (!n.roundTrip) continue;
        UChar32 first = n.raw[0], second = n.raw[1];
        if (hasOneWayMapping(first) || hasOneWayMapping(second)) {
            n.roundTrip = false;
            continue;
        }
        // The loop variable hides the method of the same name, hence this->. If two characters
        // have the same pair, the higher code point replaces the lower one, since norms is walked
        // in ascending order.
        this->entry(first).compositions[second] = entry.first;
        this->entry(second).combinesBack = true;
    }
}

// Code points that mappings refer to and that lie in a range get entries of
// their own, so that expansion and composition see their mapping.
void Builder::materializeRangeTargets() {
    // One pass is enough: an entry created below copies the raw list of a range, and the code
    // points of those lists are already among the targets. This must run before expansion, because
    // expandList looks for mappings in norms and not in ranges.
    std::vector<UChar32> targets;
    for (const auto &entry : norms)
        targets.insert(targets.end(), entry.second.raw.begin(), entry.second.raw.end());
    for (const RangeMapping &r : ranges) targets.insert(targets.end(), r.raw.begin(), r.raw.end());
    for (UChar32 t : targets)
        if (norms.find(t) == norms.end() && rangeOf(t) != nullptr) entry(t);
}

std::vector<UChar32> Builder::expandList(const std::vector<UChar32> &raw, int depth) {
    std::vector<UChar32> out;
    for (UChar32 m : raw) {
        auto it = norms.find(m);
        if (isHangul(m)) {
            // Splits the syllable index into leading consonant, vowel and trailing consonant. For
            // U+D55C the index is 10588: 10588 / 588 = 18 gives U+1112, the remainder 4 / 28 = 0
            // gives U+1161, and 10588 % 28 = 4 gives U+11AB.
            int i = m - NORM2_HANGUL_BASE;
            out.push_back(NORM2_JAMO_L_BASE + i / NORM2_JAMO_VT_COUNT);
            out.push_back(NORM2_JAMO_V_BASE + (i % NORM2_JAMO_VT_COUNT) / NORM2_JAMO_T_COUNT);
            // Index 0 means that the syllable has no trailing consonant, so nothing is added.
            if (i % NORM2_JAMO_T_COUNT) out.push_back(NORM2_JAMO_T_BASE + i % NORM2_JAMO_T_COUNT);
        } else if (it != norms.end() && it->second.hasMapping) {
            // expand returns the finished list of m, so mappings of any depth are flattened here.
            // The reference stays valid because map nodes do not move.
            const std::vector<UChar32> &sub = expand(m, depth + 1);
            out.insert(out.end(), sub.begin(), sub.end());
        } else {
            out.push_back(m);
        }
    }
    // Canonical order: marks between starters are sorted stably by class.
    for (size_t i = 0; i < out.size();) {
        // Sorting waits until the pieces are joined, since marks from neighbouring mappings can
        // form one run. Classes 230, 220 become 220, 230; marks of equal class keep their order,
        // and starters stay in place.
        if (ccOf(out[i]) == 0) { ++i; continue; }
        size_t j = i;
        while (j < out.size() && ccOf(out[j]) != 0) ++j;
        std::stable_sort(out.begin() + i, out.begin() + j,
                         [this](UChar32 a, UChar32 b) { return ccOf(a) < ccOf(b); });
        i = j;
    }
    return out;
}

const std::vector<UChar32> &Builder::expand(UChar32 c, int depth) {
    if (expanded[c]) return at(c).full;
    // A code point is marked as expanded only once its list is complete, so a cycle keeps
    // recursing until it reaches this limit. Mappings nested more than 30 levels deep fail as
    // well.
    if (depth > 30) fail("mapping cycle through U+" + std::to_string(c));
    std::vector<UChar32> raw = at(c).raw;
    std::vector<UChar32> out = expandList(raw, depth);
    Norm &self = at(c);  // the map may have grown
    self.full = out;
    expanded[c] = true;
    return self.full;
}

bool Builder::combinesForward(UChar32 c) const {
    // Jamo and Hangul compose by arithmetic and have no composition lists, so they are tested by
    // range. A syllable combines forward only if it has no trailing consonant: U+AC00 has index 0
    // and does, U+AC01 has index 1 and does not.
    if (isJamoL(c) || isJamoV(c)) return true;
    if (isHangul(c)) return (c - NORM2_HANGUL_BASE) % NORM2_JAMO_T_COUNT == 0;
    auto it = norms.find(c);
    return it != norms.end() && !it->second.compositions.empty();
}

bool Builder::combinesBack(UChar32 c) const {
    if (isJamoV(c) || isJamoT(c)) return true;
    auto it = norms.find(c);
    return it != norms.end() && it->second.combinesBack;
}

void Builder::appendCompositionList(const Norm &n, std::vector<uint16_t> &out) const {
    size_t count = 0;
    for (const auto &pair : n.compositions) {
        UChar32 trail = pair.first, composite = pair.second;
        // The low bit tells whether the composite can itself combine with a further character.
        // U+00C0 without compositions of its own gives 0x180.
        uint32_t compositeAndFwd = ((uint32_t)composite << 1) | (combinesForward(composite) ? 1 : 0);
        uint16_t lastBit = ++count == n.compositions.size() ? NORM2_COMP_1_LAST_TUPLE : 0;
        if (trail < NORM2_COMP_1_TRAIL_LIMIT) {
            // A composite up to U+7FFF fits one unit after the shift and makes a two-unit tuple;
            // from U+8000 on it needs a second unit and the triple flag.
            if (compositeAndFwd <= 0xffff) {
                out.push_back((uint16_t)((trail << 1) | lastBit));
                out.push_back((uint16_t)compositeAndFwd);
            } else {
                out.push_back((uint16_t)((trail << 1) | NORM2_COMP_1_TRIPLE | lastBit));
                out.push_back((uint16_t)(compositeAndFwd >> 16));
                out.push_back((uint16_t)compositeAndFwd);
            }
        } else {
            // A large trail is split: the bits from 10 upwards go into the first unit, the lower
            // ones into the second. That second unit also holds the top of compositeAndFwd, which
            // is at most 0x21.
            out.push_back((uint16_t)((NORM2_COMP_1_TRAIL_LIMIT + ((trail >> 10) << 1)) |
                                     NORM2_COMP_1_TRIPLE | lastBit));
            out.push_back((uint16_t)(((trail << NORM2_COMP_2_TRAIL_SHIFT) & NORM2_COMP_2_TRAIL_MASK) |
                                     (compositeAndFwd >> 16)));
            out.push_back((uint16_t)compositeAndFwd);
        }
    }
}

// The "no composition boundary after" bit is cleared only where a boundary is
// certain: the mapping ends with a starter that neither combines with what
// precedes it nor with what follows, so text after the character can never
// compose or reorder into its mapping.
void Builder::appendMappingRecord(const Norm &n, std::vector<uint16_t> &out) const {
    std::vector<uint16_t> units;
    for (UChar32 c : n.full) {
        if (c <= 0xffff) {
            units.push_back((uint16_t)c);
        } else {
            // UTF-16 surrogates. The constant is 0xd800 - (0x10000 >> 10), which takes off the
            // 0x10000 offset in one step: U+1D15E gives 0xd834 and 0xdd5e.
            units.push_back((uint16_t)(0xd7c0 + (c >> 10)));
            units.push_back((uint16_t)(0xdc00 | (c & 0x3ff)));
        }
    }
    // The length counts UTF-16 units, not code points, and shares the first unit with the flags
    // and the trailing class, so a longer mapping would spill into those bits.
    if (units.size() > NORM2_MAPPING_LENGTH_MASK) fail("mapping too long");
    // Taken from the expanded and reordered list, so these are the classes at the real ends of the
    // mapping.
    uint8_t lccc = n.full.empty() ? 0 : ccOf(n.full.front());
    uint8_t tccc = n.full.empty() ? 0 : ccOf(n.full.back());
    // A round-trip character that also combines forward has its composition list directly after
    // its mapping, so its single norm16 offset leads to both.
    bool hasList = n.roundTrip && !n.compositions.empty();
    bool boundaryAfter = !n.full.empty() && tccc == 0 && !hasList &&
                         !combinesForward(n.full.back()) && !combinesBack(n.full.back());
    uint16_t first = (uint16_t)((tccc << 8) | units.size());
    if (lccc != 0 || n.cc != 0) first |= NORM2_MAPPING_HAS_CCC_LCCC_WORD;
    if (hasList) first |= NORM2_MAPPING_PLUS_COMPOSITION_LIST;
    if (!boundaryAfter) first |= NORM2_MAPPING_NO_COMP_BOUNDARY_AFTER;
    out.push_back(first);
    // This word is present only if one of the two classes is nonzero. It pushes the mapping back
    // by one unit, so the flag in the first unit must agree with it.
    if (first & NORM2_MAPPING_HAS_CCC_LCCC_WORD) out.push_back((uint16_t)((lccc << 8) | n.cc));
    out.insert(out.end(), units.begin(), units.end());
    if (hasList) appendCompositionList(n, out);
}

// Such a mapping to a single nearby code point is stored as a difference inside norm16 and needs
// no record. A nonzero class rules it out because norm16 has no room left for it.
bool Builder::isAlgorithmic(UChar32 c, const Norm &n) const {
    if (n.roundTrip || n.cc != 0 || n.full.size() != 1) return false;
    int32_t delta = n.full[0] - c;
    return -NORM2_MAX_DELTA <= delta && delta <= NORM2_MAX_DELTA;
}

void Builder::build() {
    materializeRangeTargets();
    deriveCompositions();
    // Collected after the two steps above, because both can add entries that need a norm16 value.
    std::vector<UChar32> cps;
    for (auto &entry : norms) cps.push_back(entry.first);
    for (UChar32 c : cps)
        if (at(c).hasMapping) expand(c, 0);
    for (RangeMapping &r : ranges) r.full = expandList(r.raw, 0);
    for (UChar32 c : cps) {
        const Norm &n = at(c);
        // The layout below has no form for these combinations. The checks also catch a character
        // that was turned from round-trip to one-way after a lower composite had already been
        // registered on it.
        if (!n.compositions.empty() && (n.cc != 0 || (n.hasMapping && !n.roundTrip)))
            fail("a character that combines forward must be a round-trip or unmapped starter");
        if (n.combinesBack && n.hasMapping) fail("a character that combines back has a mapping");
    }

    // extraData: [0..1] unused (norm16 0 and 1 are fixed values), then the lists of the
    // forward-combining starters, one unit for the Hangul value, the round-trip records
    // and the one-way records. The lists of the maybe-yes characters go before it.
    std::vector<uint16_t> extra(2, 0), maybeYes;
    std::map<UChar32, uint32_t> maybeYesOffset;
    // The order of these passes defines the norm16 classes, since a value is classified by
    // comparing it with the limits. Offsets start at 2: with a single two-unit composition list,
    // that list is at 2, minYesNo is 4 and the first round-trip record is at 5.
    for (UChar32 c : cps) {
        Norm &n = at(c);
        if (!n.hasMapping && !n.combinesBack && n.cc == 0 && !n.compositions.empty()) {
            n.norm16 = (uint16_t)extra.size();
            appendCompositionList(n, extra);
        }
    }
    minYesNo = (uint16_t)extra.size();
    // Reserves a unit so that the value shared by the Hangul syllables differs from the offset of
    // the first round-trip record.
    extra.push_back(0);
    for (UChar32 c : cps) {
        Norm &n = at(c);
        if (n.hasMapping && n.roundTrip) {
            n.norm16 = (uint16_t)extra.size();
            appendMappingRecord(n, extra);
        }
    }
    minNoNo = (uint16_t)extra.size();
    for (UChar32 c : cps) {
        Norm &n = at(c);
        if (n.hasMapping && !n.roundTrip && !isAlgorithmic(c, n)) {
            n.norm16 = (uint16_t)extra.size();
            appendMappingRecord(n, extra);
        }
    }
    for (RangeMapping &r : ranges) {
        // A range gets a record even if it maps to one nearby code point, because the difference
        // would not be the same for each member.
        Norm shared;
        shared.hasMapping = true;
        shared.full = r.full;
        r.norm16 = (uint16_t)extra.size();
        appendMappingRecord(shared, extra);
    }
    limitNoNo = (uint16_t)extra.size();
    for (UChar32 c : cps) {
        Norm &n = at(c);
        if (!n.hasMapping && n.combinesBack && n.cc == 0 && !n.compositions.empty()) {
            maybeYesOffset[c] = (uint32_t)maybeYes.size();
            appendCompositionList(n, maybeYes);
        }
    }
    // Keeps the difference-coded values between limitNoNo and minMaybeYes without overlap. It also
    // rejects sizes too large for the 16-bit offsets assigned above.
    if (extra.size() + maybeYes.size() + 2 * NORM2_MAX_DELTA + 1 > NORM2_MIN_NORMAL_MAYBE_YES)
        fail("too much extra data");
    minMaybeYes = (uint16_t)(NORM2_MIN_NORMAL_MAYBE_YES - maybeYes.size());
    for (UChar32 c : cps) {
        Norm &n = at(c);
        if (n.hasMapping) {
            // The difference is centred on minMaybeYes - (NORM2_MAX_DELTA + 1), so the largest
            // one, +NORM2_MAX_DELTA, ends just below minMaybeYes.
            if (isAlgorithmic(c, n))
                n.norm16 = (uint16_t)(minMaybeYes - (NORM2_MAX_DELTA + 1) + (n.full[0] - c));
        } else if (n.combinesBack) {
            // A character with compositions has class 0 here, because a nonzero class was rejected
            // above; the list offset can therefore take the place of the class.
            n.norm16 = n.compositions.empty() ? (uint16_t)(NORM2_MIN_NORMAL_MAYBE_YES | n.cc)
                                              : (uint16_t)(minMaybeYes + maybeYesOffset[c]);
        } else if (n.cc != 0) {
            n.norm16 = (uint16_t)(0xff00 | n.cc);
        }
    }
    extraData = maybeYes;
    extraData.insert(extraData.end(), extra.begin(), extra.end());
}

void appendLE32(std::vector<uint8_t> &out, int32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back((uint8_t)((uint32_t)v >> (8 * i)));
}

std::vector<uint8_t> Builder::write() {
    UErrorCode status = U_ZERO_ERROR;
    UTrie2 *trie = utrie2_open(0, 0, &status);
    // Both start one past the last code point and keep that value if no character qualifies.
    UChar32 minDecompNoCP = 0x110000, minCompNoMaybeCP = 0x110000;
    auto noteCP = [&](UChar32 c, uint16_t norm16) {
        // Values of characters that stay unchanged under decomposition and have class 0. The upper
        // bound is inclusive because NORM2_MIN_NORMAL_MAYBE_YES itself stands for a back-combining
        // character of class 0.
        bool decompYesAndZeroCC = norm16 < minYesNo || norm16 == NORM2_JAMO_VT ||
                                  (minMaybeYes <= norm16 && norm16 <= NORM2_MIN_NORMAL_MAYBE_YES);
        if (!decompYesAndZeroCC && c < minDecompNoCP) minDecompNoCP = c;
        if (norm16 >= minNoNo && c < minCompNoMaybeCP) minCompNoMaybeCP = c;
    };
    // Ranges are written in source order with overwriting on, so later ones win, and the entries
    // follow because they take precedence. Noting the first code point is enough for a minimum.
    for (const RangeMapping &r : ranges) {
        utrie2_setRange32(trie, r.first, r.last, r.norm16, true, &status);
        noteCP(r.first, r.norm16);
    }
    for (const auto &entry : norms) {
        // Zero is the trie's default and can be left out, except inside a range, where the range's
        // value would otherwise remain.
        if (entry.second.norm16 == 0 && rangeOf(entry.first) == nullptr) continue;
        utrie2_set32(trie, entry.first, entry.second.norm16, &status);
        noteCP(entry.first, entry.second.norm16);
    }
    utrie2_setRange32(trie, NORM2_JAMO_L_BASE, NORM2_JAMO_L_BASE + NORM2_JAMO_L_COUNT - 1,
                      NORM2_JAMO_L, true, &status);
    utrie2_setRange32(trie, NORM2_JAMO_V_BASE, NORM2_JAMO_V_BASE + NORM2_JAMO_V_COUNT - 1,
                      NORM2_JAMO_VT, true, &status);
    // Starts one after the base, since the base itself stands for "no trailing consonant" and is
    // not a trailing Jamo.
    utrie2_setRange32(trie, NORM2_JAMO_T_BASE + 1, NORM2_JAMO_T_BASE + NORM2_JAMO_T_COUNT - 1,
                      NORM2_JAMO_VT, true, &status);
    utrie2_setRange32(trie, NORM2_HANGUL_BASE, NORM2_HANGUL_END, minYesNo, true, &status);
    // The vowels lie below the trailing consonants and have the same value, so this call covers
    // both.
    noteCP(NORM2_JAMO_V_BASE, NORM2_JAMO_VT);
    noteCP(NORM2_HANGUL_BASE, minYesNo);
    utrie2_freeze(trie, UTRIE2_16_VALUE_BITS, &status);
    int32_t trieLength = utrie2_serialize(trie, nullptr, 0, &status);
    // The first call only asks for the size and reports an overflow for the empty buffer. That
    // status must be cleared, or the second call would see a failure and write nothing.
    if (status == U_BUFFER_OVERFLOW_ERROR) status = U_ZERO_ERROR;
    std::vector<uint8_t> trieBytes((size_t)trieLength);
    utrie2_serialize(trie, trieBytes.data(), trieLength, &status);
    // Closed before the status is checked, so the trie is released even when fail() throws.
    utrie2_close(trie);
    if (U_FAILURE(status)) fail(std::string("trie: ") + u_errorName(status));

    int32_t indexes[NORM2_IX_COUNT] = {};
    indexes[NORM2_IX_NORM_TRIE_OFFSET] = NORM2_IX_COUNT * 4;
    // Offsets are in bytes from the start of the payload. With 16 indexes, a trie of 1000 bytes
    // and 10 units of extra data they are 64, 1064 and 1084.
    indexes[NORM2_IX_EXTRA_DATA_OFFSET] = indexes[0] + trieLength;
    indexes[NORM2_IX_RESERVED2_OFFSET] = indexes[1] + (int32_t)extraData.size() * 2;
    // The remaining offsets and the total size all point to the end of the extra data, so the
    // sections between them are empty.
    for (int i = 3; i <= NORM2_IX_TOTAL_SIZE; ++i) indexes[i] = indexes[NORM2_IX_RESERVED2_OFFSET];
    indexes[NORM2_IX_MIN_DECOMP_NO_CP] = minDecompNoCP;
    indexes[NORM2_IX_MIN_COMP_NO_MAYBE_CP] = minCompNoMaybeCP;
    indexes[NORM2_IX_MIN_YES_NO] = minYesNo;
    indexes[NORM2_IX_MIN_NO_NO] = minNoNo;
    indexes[NORM2_IX_LIMIT_NO_NO] = limitNoNo;
    indexes[NORM2_IX_MIN_MAYBE_YES] = minMaybeYes;

    // The payload after the data header: indexes, trie, extra data.
    std::vector<uint8_t> payload;
    for (int32_t v : indexes) appendLE32(payload, v);
    payload.insert(payload.end(), trieBytes.begin(), trieBytes.end());
    for (uint16_t u : extraData) {
        payload.push_back((uint8_t)u);
        payload.push_back((uint8_t)(u >> 8));
    }
    return payload;
}

voktools::DataItemIdentity Builder::identity() const {
    voktools::DataItemIdentity id = {{NORM2_DATA_FORMAT_0, NORM2_DATA_FORMAT_1, NORM2_DATA_FORMAT_2,
                                      NORM2_DATA_FORMAT_3},
                                     {NORM2_FORMAT_VERSION_0, 0, 0, 0},
                                     {dataVersion[0], dataVersion[1], dataVersion[2], dataVersion[3]}};
    return id;
}

// The decomposition of c in the item, as code points.
std::vector<UChar32> decompositionOf(const vok::Normalizer2Impl &impl, UChar32 c) {
    UChar buffer[4];
    int32_t length = 0;
    const UChar *d = impl.getDecomposition(c, buffer, length);
    std::vector<UChar32> got;
    // A null result gives an empty list, which matches the empty full list of an entry without a
    // mapping.
    for (int32_t i = 0; d != nullptr && i < length;) {
        UChar32 x = d[i++];
        if (U16_IS_LEAD(x) && i < length) x = U16_GET_SUPPLEMENTARY(x, d[i++]);
        got.push_back(x);
    }
    return got;
}

// Reads the item back through the library and compares decompositions,
// combining classes and every composition pair with the builder's model.
void Builder::verify(const std::vector<uint8_t> &payload) {
    UErrorCode status = U_ZERO_ERROR;
    vok::Normalizer2Impl impl;
    impl.init(payload.data(), (int32_t)payload.size(), status);
    if (U_FAILURE(status)) fail(std::string("reading back: ") + u_errorName(status));
    for (const auto &entry : norms) {
        UChar32 c = entry.first;
        const Norm &n = entry.second;
        // Difference-coded mappings are exempt from the comparison; isAlgorithmic accepts them
        // only with class 0, so no class is lost.
        if (impl.getCC(impl.getNorm16(c)) != n.cc && !(n.hasMapping && isAlgorithmic(c, n)))
            fail("combining class differs for U+" + std::to_string(c));
        std::vector<UChar32> got = decompositionOf(impl, c);
        if (got != n.full) fail("decomposition differs for U+" + std::to_string(c));
        for (const auto &pair : n.compositions)
            if (impl.composePair(c, pair.first) != pair.second)
                fail("composition differs for U+" + std::to_string(c));
    }
    // Both ends of every range, unless an entry of its own or a later range covers them.
    for (const RangeMapping &r : ranges) {
        for (UChar32 c : {r.first, r.last}) {
            // Comparing addresses tells whether r itself is the range in force at c. It works
            // because ranges no longer changes at this point.
            if (norms.count(c) != 0 || rangeOf(c) != &r) continue;
            if (decompositionOf(impl, c) != r.full) fail("decomposition differs in the range at U+" + std::to_string(r.first));
        }
    }
}

}  // namespace

int main(int argc, char **argv) {
    std::string output;
    std::vector<std::string> sources;
    if (!voktools::parseOutputAndSources(argc, argv, output, sources)) {
        fprintf(stderr, "usage: gennorm -o <out.nrm> <source.txt>...\n");
        return 2;
    }
    try {
        Builder builder;
        // The order on the command line is the order of precedence: a later source overrides an
        // earlier one.
        for (const std::string &s : sources) builder.readSource(s);
        builder.build();
        std::vector<uint8_t> payload = builder.write();
        // Runs before the output is written, so an item that does not read back correctly ends in
        // exit code 1 without reaching writeDataItem.
        builder.verify(payload);
        std::string error;
        if (!voktools::writeDataItem(output, builder.identity(), payload, error)) fail(error);
    } catch (const std::exception &e) {
        fprintf(stderr, "gennorm: %s\n", e.what());
        return 1;
    }
    return 0;
}
