/*
 * Condenses case mappings, case foldings and related properties into a trie, a list of exception
 * records and a reverse folding table, then writes them as a C header. The mappings are first
 * resolved for the whole code space, because the closures compare code points with one another.
 * Each code point then gets a compact word holding a delta if its mappings are regular enough, or
 * else a word pointing at an exception record, which equal records share. The reverse folding
 * table is built separately from the full foldings. The writer runs last and derives its size
 * fields from the finished vectors.
 */
#include "case_props.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

namespace genprops {

namespace {

// Trie word and exception word bits.
constexpr uint32_t kSensitive = 4, kException = 8, kIgnorableNoException = 0x40;
constexpr int kDotShift = 4, kDeltaShift = 6, kExceptionIndexShift = 4;
// Slot numbers are bit positions in a record's first word, and slot values follow that word in
// ascending order of these numbers.
constexpr uint16_t kSlotLower = 0, kSlotFold = 1, kSlotUpper = 2, kSlotTitle = 3, kSlotClosure = 6, kSlotFull = 7;
constexpr uint16_t kExcDoubleSlots = 0x100, kExcIgnorable = 0x800, kExcDotShift = 12;
constexpr uint16_t kExcConditionalSpecial = 0x4000, kExcConditionalFold = 0x8000;

// Everything the case tables need to know about one code point.
struct CaseInfo {
    int32_t lower, upper, title, fold;  // simple mappings, resolved (c itself when none)
    std::vector<uint16_t> fullLower, fullFold, fullUpper, fullTitle;  // stored full strings ("" = none)
    bool conditionalSpecial = false, conditionalFold = false;
};

std::vector<uint16_t> utf16(const std::vector<int32_t> &cps) {
    std::vector<uint16_t> out;
    for (int32_t c : cps) appendUtf16(out, c);
    return out;
}

// A full mapping is stored only where it differs from the simple one.
std::vector<uint16_t> storedFull(bool has, const std::vector<int32_t> &full, int32_t simple) {
    // The simple mapping passed in is already resolved, so a full mapping of c to itself is also
    // dropped when c has no simple mapping.
    if (!has || (full.size() == 1 && full[0] == simple)) return {};
    // An empty vector means that nothing is stored, so a real mapping to the empty string could
    // not be told apart from it.
    if (full.empty()) throw std::runtime_error("unconditional full mapping to the empty string");
    return utf16(full);
}

CaseInfo caseInfo(const UcdData &ucd, int32_t c) {
    CaseInfo info{c, c, c, c, {}, {}, {}, {}};
    auto it = ucd.caseMappings.find(c);
    if (it == ucd.caseMappings.end()) return info;
    const CaseMappings &m = it->second;
    // A negative simple mapping means there is none, and the field keeps c. This has to come
    // before the full mappings, which are compared with the resolved values.
    if (m.simpleLower >= 0) info.lower = m.simpleLower;
    if (m.simpleUpper >= 0) info.upper = m.simpleUpper;
    if (m.simpleTitle >= 0) info.title = m.simpleTitle;
    if (m.simpleFold >= 0) info.fold = m.simpleFold;
    info.fullLower = storedFull(m.hasFullLower, m.fullLower, info.lower);
    info.fullUpper = storedFull(m.hasFullUpper, m.fullUpper, info.upper);
    info.fullTitle = storedFull(m.hasFullTitle, m.fullTitle, info.title);
    info.fullFold = storedFull(m.hasFullFold, m.fullFold, info.fold);
    info.conditionalSpecial = m.conditionalSpecial;
    info.conditionalFold = m.turkicFold;
    return info;
}

// Code points that are the source of, or occur in the result of, any case
// mapping or folding other than the identity.
std::vector<bool> caseSensitiveSet(const UcdData &ucd) {
    std::vector<bool> sensitive(kCodePointLimit, false);
    for (const auto &[c, m] : ucd.caseMappings) {
        std::vector<int32_t> results = m.conditionalResults;
        for (int32_t simple : {m.simpleLower, m.simpleUpper, m.simpleTitle, m.simpleFold}) {
            if (simple >= 0) results.push_back(simple);
        }
        for (const auto *full : {&m.fullLower, &m.fullUpper, &m.fullTitle, &m.fullFold}) {
            results.insert(results.end(), full->begin(), full->end());
        }
        bool changes = m.conditionalSpecial || m.turkicFold;
        for (const auto *full : {&m.fullLower, &m.fullUpper, &m.fullTitle, &m.fullFold}) {
            // A full mapping that merely repeats c does not count as a change, and neither does an
            // empty one, which is how an absent mapping looks.
            if (!(full->size() == 1 && (*full)[0] == c) && !full->empty()) changes = true;
        }
        for (int32_t r : results) {
            if (r != c) changes = true;
        }
        if (!changes) continue;
        sensitive[c] = true;
        // Results are marked too, even if they have no mappings of their own: an uppercase string
        // "SS" makes U+0053 sensitive.
        for (int32_t r : results) sensitive[r] = true;
    }
    return sensitive;
}

// Case-equivalent code points under simple case folding, other than the
// ones that a code point's own simple mappings already reach.
std::map<int32_t, std::vector<int32_t>> closures(const std::vector<CaseInfo> &info) {
    std::map<int32_t, std::set<int32_t>> classes;  // by folded code point
    for (int32_t c = 0; c < kCodePointLimit; ++c) {
        if (info[c].fold != c) {
            classes[info[c].fold].insert(c);
            // The folded code point folds to itself, so the condition above skips it; it has to be
            // added here to belong to its own class.
            classes[info[c].fold].insert(info[c].fold);
        }
    }
    std::map<int32_t, std::vector<int32_t>> out;
    for (const auto &[folded, members] : classes) {
        for (int32_t c : members) {
            const CaseInfo &i = info[c];
            for (int32_t d : members) {
                // For the class U+004B, U+006B, U+212A, the capital K reaches U+006B through its
                // lowercase mapping, so only U+212A is listed for it. U+212A reaches U+006B in the
                // same way and lists U+004B. Code points with nothing left to list get no entry.
                if (d != c && d != i.lower && d != i.upper && d != i.title && d != i.fold) out[c].push_back(d);
            }
        }
    }
    return out;
}

uint32_t caseType(const UcdData &ucd, int32_t c) {
    if (ucd.lowercase[c] && ucd.uppercase[c]) throw std::runtime_error("code point both lowercase and uppercase");
    if (ucd.lowercase[c]) return 1;
    if (ucd.uppercase[c]) return 2;
    return ucd.generalCategory[c] == 3 ? 3 : 0;  // Lt
}

uint32_t dotType(const UcdData &ucd, int32_t c) {
    // The order matters: Soft_Dotted wins over the combining class. Class 230 gives 2, any other
    // nonzero class 3, and class zero 0.
    if (ucd.softDotted[c]) return 1;
    if (ucd.combiningClass[c] == 230) return 2;
    return ucd.combiningClass[c] != 0 ? 3 : 0;
}

// The trie word without an exception, or -1 if c needs an exception record.
int64_t plainWord(uint32_t type, uint32_t dot, bool ignorable, const CaseInfo &i, int32_t c,
                  bool hasClosure) {
    // Conditional mappings, closures and full strings have no place in a plain word, whatever the
    // simple mappings look like.
    if (i.conditionalSpecial || i.conditionalFold || hasClosure || !i.fullLower.empty() ||
        !i.fullUpper.empty() || !i.fullTitle.empty() || !i.fullFold.empty()) {
        return -1;
    }
    int32_t delta;
    if (type == 0) {
        // Without a case type there is no direction for a delta, so a single simple mapping is
        // enough to require a record.
        if (i.lower != c || i.upper != c || i.title != c || i.fold != c) return -1;
        return int64_t(dot << kDotShift) | (ignorable ? kIgnorableNoException : 0);
    }
    // The ignorable flag 0x40 is also the lowest delta bit. It can be used only with type 0, and a
    // cased ignorable code point needs a record.
    if (ignorable) return -1;
    if (type == 1) {
        // One delta has to serve all mappings: a lowercase letter must be its own lowercase and
        // folding, and its uppercase and titlecase must agree. For U+0061 the delta is -32, which
        // gives 0xF800, and 0xF801 with the type.
        if (i.lower != c || i.fold != c || i.upper != i.title) return -1;
        delta = i.upper - c;
    } else {
        // Types 2 and 3 use the delta towards lowercase. A titlecase letter with a separate
        // uppercase form fails this test and gets a record.
        if (i.upper != c || i.title != c || i.lower != i.fold) return -1;
        delta = i.lower - c;
    }
    // Ten bits are left above the shift, which is the signed range -512..511.
    if (delta < -512 || delta > 511) return -1;
    return int64_t((uint32_t(delta) << kDeltaShift) & 0xffc0) | (dot << kDotShift) | type;
}

std::vector<uint16_t> exceptionRecord(uint32_t dot, bool ignorable, const CaseInfo &i, int32_t c,
                                      const std::vector<int32_t> &closure) {
    std::vector<uint16_t> closureString = utf16(closure);
    if (closureString.size() > 15) throw std::runtime_error("case closure string too long");
    for (const auto *s : {&i.fullLower, &i.fullFold, &i.fullUpper, &i.fullTitle}) {
        // Each length gets four bits in the lengths slot, so 15 units is the limit.
        if (s->size() > 15) throw std::runtime_error("full case mapping too long");
    }
    // Slot values by slot bit.
    std::map<int, uint32_t> slots;
    if (i.lower != c) slots[kSlotLower] = uint32_t(i.lower);
    // A missing fold slot stands for the lowercase value, not for c, just as a missing title slot
    // stands for the uppercase value. Both are therefore compared with that mapping and are
    // written even when they equal c but the other does not.
    if (i.fold != i.lower) slots[kSlotFold] = uint32_t(i.fold);
    if (i.upper != c) slots[kSlotUpper] = uint32_t(i.upper);
    if (i.title != i.upper) slots[kSlotTitle] = uint32_t(i.title);
    if (!closureString.empty()) slots[kSlotClosure] = uint32_t(closureString.size());
    // The order from the lowest four bits up is lower, fold, upper, title, the same in which the
    // strings are appended below. Two units each for fold, upper and title give 0x2220.
    uint32_t fullLengths = uint32_t(i.fullLower.size() | (i.fullFold.size() << 4) | (i.fullUpper.size() << 8) |
                                    (i.fullTitle.size() << 12));
    if (fullLengths != 0) slots[kSlotFull] = fullLengths;

    uint16_t word = uint16_t((dot << kExcDotShift) | (ignorable ? kExcIgnorable : 0) |
                             (i.conditionalSpecial ? kExcConditionalSpecial : 0) |
                             (i.conditionalFold ? kExcConditionalFold : 0));
    bool doubleSlots = false;
    for (const auto &[bit, value] : slots) {
        word |= uint16_t(1u << bit);
        // One value above 0xffff widens all slots of the record, including the length slots, so
        // that a slot's position follows from the number of lower bits set.
        if (value > 0xffff) doubleSlots = true;
    }
    if (doubleSlots) word |= kExcDoubleSlots;
    std::vector<uint16_t> record{word};
    for (const auto &[bit, value] : slots) {
        // The high half goes first: 0x10400 is stored as 0x0001, 0x0400.
        if (doubleSlots) record.push_back(uint16_t(value >> 16));
        record.push_back(uint16_t(value));
    }
    for (const auto *s : {&i.fullLower, &i.fullFold, &i.fullUpper, &i.fullTitle}) {
        record.insert(record.end(), s->begin(), s->end());
    }
    record.insert(record.end(), closureString.begin(), closureString.end());
    return record;
}

void deriveUnfold(const UcdData &ucd, CaseTables &t) {
    std::map<std::vector<uint16_t>, std::vector<uint16_t>> rows;  // folded string -> code points
    for (const auto &[c, m] : ucd.caseMappings) {
        // Code points with the same full folding collect in one row, each taking one or two units.
        if (m.hasFullFold) appendUtf16(rows[utf16(m.fullFold)], c);
    }
    size_t stringWidth = 0, codePointsWidth = 0;
    for (const auto &[s, cps] : rows) {
        stringWidth = std::max(stringWidth, s.size());
        codePointsWidth = std::max(codePointsWidth, cps.size());
    }
    t.unfoldRows = int32_t(rows.size());
    t.unfoldStringWidth = int32_t(stringWidth);
    t.unfoldRowWidth = int32_t(stringWidth + codePointsWidth);
    // The header occupies a whole row, so that data rows start at multiples of the row width. Its
    // five units must fit: a string width of 3 and a code point width of 2 are just enough.
    if (t.unfoldRowWidth < 5) throw std::runtime_error("unfold rows narrower than their header");
    t.unfold = {uint16_t(t.unfoldRows), uint16_t(t.unfoldRowWidth), uint16_t(t.unfoldStringWidth), 0, 0};
    t.unfold.resize(t.unfoldRowWidth, 0);
    for (const auto &[s, cps] : rows) {  // std::map orders by code units
        std::vector<uint16_t> row = s;
        // Zero padding puts the code points at the same column in each row, right after the string
        // width.
        row.resize(stringWidth, 0);
        row.insert(row.end(), cps.begin(), cps.end());
        row.resize(t.unfoldRowWidth, 0);
        t.unfold.insert(t.unfold.end(), row.begin(), row.end());
    }
}

}  // namespace

void appendUtf16(std::vector<uint16_t> &out, int32_t c) {
    if (c <= 0xffff) {
        out.push_back(uint16_t(c));
    } else {
        // 0xd7c0 is 0xd800 less 0x10000 >> 10, which saves subtracting 0x10000 first. U+10400
        // gives 0xd7c0 + 0x41 = 0xd801, then 0xdc00.
        out.push_back(uint16_t(0xd7c0 + (c >> 10)));
        out.push_back(uint16_t(0xdc00 | (c & 0x3ff)));
    }
}

CaseTables deriveCaseTables(const UcdData &ucd) {
    CaseTables t;
    std::vector<CaseInfo> info;
    info.reserve(kCodePointLimit);
    for (int32_t c = 0; c < kCodePointLimit; ++c) info.push_back(caseInfo(ucd, c));
    std::vector<bool> sensitive = caseSensitiveSet(ucd);
    std::map<int32_t, std::vector<int32_t>> closure = closures(info);

    // Maps a record's contents to its offset in the exceptions. The case type is kept in the trie
    // word instead of the record, so code points of different types can share one.
    std::map<std::vector<uint16_t>, uint32_t> recordIndex;
    std::vector<uint32_t> words(kCodePointLimit);
    for (int32_t c = 0; c < kCodePointLimit; ++c) {
        uint32_t type = caseType(ucd, c), dot = dotType(ucd, c);
        bool ignorable = ucd.caseIgnorable[c];
        auto cl = closure.find(c);
        int64_t word = plainWord(type, dot, ignorable, info[c], c, cl != closure.end());
        if (word < 0) {
            std::vector<uint16_t> record =
                exceptionRecord(dot, ignorable, info[c], c, cl != closure.end() ? cl->second : std::vector<int32_t>{});
            auto it = recordIndex.find(record);
            if (it == recordIndex.end()) {
                it = recordIndex.emplace(record, uint32_t(t.exceptions.size())).first;
                t.exceptions.insert(t.exceptions.end(), record.begin(), record.end());
            }
            // The offset has the twelve bits above the flags. Only a record's start is limited;
            // its contents may run past 0xfff.
            if (it->second > 0xfff) throw std::runtime_error("case exceptions too long");
            // Offset 0x23 with type 1 gives 0x230 | 8 | 1 = 0x239.
            word = int64_t((it->second << kExceptionIndexShift) | kException | type);
        }
        // Sensitivity uses bit 2 in both kinds of word, so it is added only once the choice
        // between them is made.
        words[c] = uint32_t(word) | (sensitive[c] ? kSensitive : 0);
        for (const auto *s : {&info[c].fullLower, &info[c].fullFold, &info[c].fullUpper, &info[c].fullTitle}) {
            t.maxFullLength = std::max(t.maxFullLength, int32_t(s->size()));
        }
    }
    t.trie = buildTrie16([&](int32_t c) { return words[c]; });
    deriveUnfold(ucd, t);
    return t;
}

void writeCaseTables(const CaseTables &t, const std::string &outDir) {
    int32_t trieSize = t.trie.sizeInBytes();
    // Size in bytes: sixteen 4-byte indexes, the trie, and two bytes for each unit of the
    // exceptions and the unfold table.
    int32_t total = 16 * 4 + trieSize + 2 * int32_t(t.exceptions.size() + t.unfold.size());
    std::vector<uint32_t> indexes(16, 0);
    indexes[0] = 16;
    indexes[1] = uint32_t(total);
    indexes[2] = uint32_t(trieSize);
    indexes[3] = uint32_t(t.exceptions.size());
    indexes[4] = uint32_t(t.unfold.size());
    indexes[15] = uint32_t(t.maxFullLength);

    GeneratedFile f("VOK_UCASE_PROPS_DATA_H", kCaseInputs);
    f.line("static constexpr UVersionInfo ucase_props_dataVersion = {6, 0, 0, 0};");
    f.line("static constexpr UVersionInfo ucase_props_formatVersion = {2, 0, 0, 0};\n");
    f.array("int32_t", "ucase_props_indexes", indexes, 1);
    f.trie("ucase_props_trie", "ucase_props_trieIndex", t.trie);
    f.array("UChar", "ucase_props_exceptions", widen(t.exceptions), 4);
    f.comment("Header row {rows, row width, string width, 0, 0}, then rows sorted by folded string.");
    f.array("UChar", "ucase_props_unfold", widen(t.unfold), 4);
    f.write(outDir + "/ucase_props_data.h");
}

}  // namespace genprops
