// gensprep: compiles a StringPrep profile (datapkg/sources/sprep) into a
// binary "SPRP" data item.
//
//   gensprep -o <out.spp> <tables.txt> <profile.txt>
//
// The tables file holds the RFC 3454 tables; the profile names the tables it
// maps with, the ones it prohibits, its unassigned code points and options.
// The builder assigns each code point its trie value (unassigned, prohibited,
// deleted, or mapped by delta or by an index into the mapping data), writes
// the legacy trie and the mapping data, then reads the item back with the
// library's reader and checks every code point, and swaps it to the other
// byte order and back.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/udataswp.h"
#include "builder.h"
#include "dataheader.h"
#include "idna/sprpimpl.h"
#include "tries/utrie.h"
#include "vok/utf16.h"

namespace {

// Compiles a table file and a profile into a StringPrep item with one 16-bit trie value per code
// point. readTables() parses the tables, Profile::read() picks from them, and write() turns the
// choices into trie values and mapping strings. verify() decodes the payload and compares it with
// what read() collected and write() assigned, so the three run in that order, once each. The
// output is written after the check and the byte-swap round trip have passed. Errors are thrown
// and end in main() as a message and exit code 1.
[[noreturn]] void fail(const std::string &message) { throw std::runtime_error(message); }

// Both ends are inclusive.
struct Range {
    UChar32 first, last;
};

// Tables whose name starts with B map a code point to a sequence; the others are plain sets of
// ranges. An empty sequence means that the code point is deleted.
struct Tables {
    std::map<std::string, std::vector<Range>> sets;
    std::map<std::string, std::map<UChar32, std::vector<UChar32>>> mappings;
};

UChar32 parseHex(const std::string &s, const std::string &where) {
    char *end = nullptr;
    // strtoul stops at the first character that is not hex, so anything left over is an error. A
    // number too large for it comes back as the maximum and fails the range test.
    unsigned long v = strtoul(s.c_str(), &end, 16);
    if (s.empty() || *end != 0 || v > 0x10ffff) fail(where + ": bad code point \"" + s + "\"");
    return (UChar32)v;
}

Range parseRange(const std::string &s, const std::string &where) {
    size_t dots = s.find("..");
    Range r;
    // Without ".." the position is npos, so substr takes the whole word and the range is a single
    // code point.
    r.first = parseHex(s.substr(0, dots), where);
    r.last = dots == std::string::npos ? r.first : parseHex(s.substr(dots + 2), where);
    if (r.last < r.first) fail(where + ": bad range");
    return r;
}

bool isTableName(const std::string &s) {
    // The ".." test separates names from hex ranges that start with a letter: "C.1.1" is a table,
    // "A..F" the range U+000A to U+000F.
    return s.size() >= 3 && s[0] >= 'A' && s[0] <= 'Z' && s[1] == '.' && s.find("..") == std::string::npos;
}

// Reads a file into lines of words without comments; calls fn(words, where) per line.
template <typename Fn>
void readLines(const std::string &path, Fn fn) {
    std::ifstream in(path);
    if (!in) fail("cannot read " + path);
    std::string line;
    // Blank and comment lines are counted too, so the number in a message matches the file.
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (!w.empty()) fn(w, path + ":" + std::to_string(lineNumber));
    }
}

Tables readTables(const std::string &path) {
    Tables tables;
    std::string current;
    readLines(path, [&](const std::vector<std::string> &w, const std::string &where) {
        if (w[0] == "table") {
            if (w.size() != 2) fail(where + ": expected table <name>");
            current = w[1];
            // The bare lookup creates the entry, so a table without lines still exists and can be
            // named by a profile.
            if (current[0] == 'B') tables.mappings[current];
            else tables.sets[current];
            return;
        }
        if (current.empty()) fail(where + ": entry outside a table");
        if (current[0] == 'B') {
            if (w.size() < 2 || w[1] != ">") fail(where + ": expected <cp> > <cp>...");
            std::vector<UChar32> mapping;
            // Nothing after ">" leaves the mapping empty, which stands for deletion.
            for (size_t i = 2; i < w.size(); ++i) mapping.push_back(parseHex(w[i], where));
            // A code point listed twice in a table keeps its last mapping.
            tables.mappings[current][parseHex(w[0], where)] = mapping;
        } else {
            if (w.size() != 1) fail(where + ": expected <cp>[..<cp>]");
            tables.sets[current].push_back(parseRange(w[0], where));
        }
    });
    return tables;
}

class Profile {
public:
    // The tables are held by reference and must outlive the profile.
    explicit Profile(const Tables &t) : tables(t) {}
    void read(const std::string &path);
    std::vector<uint8_t> write();
    void verify(const std::vector<uint8_t> &payload) const;

private:
    std::vector<Range> setOf(const std::string &word, const std::string &where) const {
        // A word that is not a table name is taken as a literal range, so a directive can mix
        // both.
        if (!isTableName(word)) return {parseRange(word, where)};
        auto it = tables.sets.find(word);
        if (it == tables.sets.end()) fail(where + ": no set table " + word);
        return it->second;
    }
    static bool contains(const std::vector<Range> &ranges, UChar32 c) {
        for (const Range &r : ranges)
            if (r.first <= c && c <= r.last) return true;
        return false;
    }
    uint16_t expectedValue(UChar32 c) const;
    uint16_t mappingValue(UChar32 c, const std::vector<UChar32> &mapping, bool prohibited);

    const Tables &tables;
    std::vector<Range> unassigned, prohibited;
    std::map<UChar32, std::vector<UChar32>> mappings;
    bool doNFKC = false, checkBiDi = false;
    // Mapping data: the strings of each length class, then the trie values.
    std::map<std::vector<UChar>, int32_t> strings[4];
    std::vector<uint16_t> mappingData;
    int32_t indexes[SPRP_INDEX_TOP] = {};
    // The trie value of each mapped code point. It is filled by write() and read by
    // expectedValue().
    std::map<UChar32, uint16_t> mappedValues;
};

void Profile::read(const std::string &path) {
    // Directives may repeat and come in any order: sets accumulate, and a later mapping of a code
    // point replaces an earlier one.
    readLines(path, [&](const std::vector<std::string> &w, const std::string &where) {
        if (w[0] == "unassigned" || w[0] == "prohibit") {
            std::vector<Range> &target = w[0] == "unassigned" ? unassigned : prohibited;
            for (size_t i = 1; i < w.size(); ++i) {
                std::vector<Range> s = setOf(w[i], where);
                target.insert(target.end(), s.begin(), s.end());
            }
        } else if (w[0] == "map") {
            // Word 0 is the directive. A ">" further on means an explicit mapping such as "map
            // 0041 > 0061"; without one, the words name mapping tables.
            size_t arrow = 1;
            while (arrow < w.size() && w[arrow] != ">") ++arrow;
            if (arrow == w.size()) {  // map <table>...
                for (size_t i = 1; i < w.size(); ++i) {
                    auto it = tables.mappings.find(w[i]);
                    if (it == tables.mappings.end()) fail(where + ": no mapping table " + w[i]);
                    for (const auto &m : it->second) mappings[m.first] = m.second;
                }
                return;
            }
            std::vector<UChar32> mapping;
            // All code points left of the arrow get this same sequence. "map 00AD >" has none, so
            // U+00AD is deleted.
            for (size_t i = arrow + 1; i < w.size(); ++i) mapping.push_back(parseHex(w[i], where));
            for (size_t i = 1; i < arrow; ++i)
                for (const Range &r : setOf(w[i], where))
                    for (UChar32 c = r.first; c <= r.last; ++c) mappings[c] = mapping;
        } else if (w.size() == 2 && w[0] == "normalize" && w[1] == "nfkc") {
            doNFKC = true;
        } else if (w.size() == 2 && w[0] == "check" && w[1] == "bidi") {
            checkBiDi = true;
        } else {
            fail(where + ": unknown directive " + w[0]);
        }
    });
    // Checked after the whole file is read, because the clashing lines can come in either order. A
    // code point has one trie value, and the unassigned value cannot also say prohibited or
    // mapped. Prohibited together with mapped is allowed, since a mapping value has a bit for it.
    for (const Range &r : prohibited)
        for (const Range &u : unassigned)
            if (r.first <= u.last && u.first <= r.last) fail("a prohibited code point is also unassigned");
    for (const auto &m : mappings)
        if (contains(unassigned, m.first)) fail("a mapped code point is also unassigned");
}

std::vector<UChar> toUnits(const std::vector<UChar32> &cps) {
    std::vector<UChar> units;
    for (UChar32 c : cps) {
        if (c <= 0xffff) {
            units.push_back((UChar)c);
        } else {
            // Mapping strings are stored and measured in UTF-16 units, so U+10400 becomes 0xD801
            // 0xDC00 and counts as two.
            units.push_back(U16_LEAD(c));
            units.push_back(U16_TRAIL(c));
        }
    }
    return units;
}

// A mapping to one code point within the delta range becomes a delta value;
// everything else an index value (the index is filled in by write()).
uint16_t Profile::mappingValue(UChar32 c, const std::vector<UChar32> &mapping, bool isProhibited) {
    uint16_t pbit = isProhibited ? SPRP_PROHIBITED_BIT : 0;
    if (mapping.empty()) {
        return isProhibited ? (uint16_t)((SPRP_DELETE_INDEX << 2) | pbit) : (uint16_t)SPRP_DELETE_VALUE;
    }
    if (mapping.size() == 1) {
        // Source minus target, so a reader subtracts it again. U+0041 to U+0061 is -32, which
        // shifted left by two gives 0xff80; the low two bits are left for flags.
        int32_t delta = c - mapping[0];
        // The limits are those of a signed 14-bit number. A code point mapped to itself would have
        // delta 0 and look unmapped, so it becomes a string instead.
        if (delta != 0 && -8192 <= delta && delta <= 8191) {
            uint16_t value = (uint16_t)((uint32_t)delta << 2) | pbit;
            // Some bit patterns are taken by the special types and by deletion; a delta that hits
            // one of them is stored as a string.
            if (value < SPRP_TYPE_THRESHOLD && (value >> 2) != SPRP_DELETE_INDEX) return value;
        }
    }
    std::vector<UChar> units = toUnits(mapping);
    // The class is the length in units, with 0 for four or more. Equal strings share one entry,
    // and -1 holds the place until write() assigns an index.
    strings[units.size() < 4 ? units.size() : 0][units] = -1;
    return 0;  // an index mapping, resolved later
}

uint32_t U_CALLCONV getFoldedValue(UNewTrie *trie, UChar32 start, int32_t offset) {
    // The trie builder calls this for each block of 0x400 supplementary code points, those sharing
    // a lead surrogate. It returns the block's offset if some value there is set, else 0 for a
    // block without data. Zero blocks are skipped whole.
    for (UChar32 limit = start + 0x400; start < limit;) {
        UBool inBlockZero;
        if (utrie_get32(trie, start, &inBlockZero) != 0) return (uint32_t)offset;
        start += inBlockZero ? UTRIE_DATA_BLOCK_LENGTH : 1;
    }
    return 0;
}

std::vector<uint8_t> Profile::write() {
    // Values for the mapped code points; index mappings get their strings laid
    // out as one-, two- and three-unit sections, then length-prefixed ones.
    std::map<UChar32, bool> isIndexMapping;
    // First pass: deltas and deletions are final, while 0 marks the mappings whose string has no
    // position yet.
    for (const auto &m : mappings) {
        bool p = contains(prohibited, m.first);
        uint16_t v = mappingValue(m.first, m.second, p);
        mappedValues[m.first] = v;
        isIndexMapping[m.first] = v == 0;
    }
    // The section starts let a reader derive the length from the index, so short strings need no
    // length unit. Two one-unit strings and one two-unit string give the starts 0, 2, 4 and 4.
    for (int length : {1, 2, 3, 0}) {
        int32_t sectionStart = (int32_t)mappingData.size();
        if (length != 0) indexes[SPRP_ONE_UCHAR_MAPPING_INDEX_START + length - 1] = sectionStart;
        else indexes[SPRP_FOUR_UCHARS_MAPPING_INDEX_START] = sectionStart;
        for (auto &s : strings[length]) {
            // For a long string this is the position of its length unit, which comes before the
            // text.
            s.second = (int32_t)mappingData.size();
            if (length == 0) mappingData.push_back((uint16_t)s.first.size());
            mappingData.insert(mappingData.end(), s.first.begin(), s.first.end());
        }
    }
    // Second pass: all strings now have positions, so the placeholders can be replaced by index
    // values.
    for (const auto &m : mappings) {
        if (!isIndexMapping[m.first]) continue;
        std::vector<UChar> units = toUnits(m.second);
        int32_t index = strings[units.size() < 4 ? units.size() : 0][units];
        // The index shares 16 bits with two flag bits, so the mapping data can address only a
        // limited number of units.
        if (index >= SPRP_MAX_INDEX_VALUE) fail("too much mapping data");
        mappedValues[m.first] = (uint16_t)((index << 2) | SPRP_INDEX_BIT |
                                           (contains(prohibited, m.first) ? SPRP_PROHIBITED_BIT : 0));
    }

    UNewTrie *trie = utrie_open(nullptr, nullptr, UTRIE_MAX_BUILD_TIME_DATA_LENGTH, 0, 0, FALSE);
    if (trie == nullptr) fail("cannot open a trie builder");
    bool ok = true;
    // The limit of a trie range is exclusive, hence last + 1. Later calls overwrite earlier ones,
    // so mapped values have to be set last; they carry the prohibited bit themselves where it is
    // needed.
    for (const Range &r : unassigned) ok &= utrie_setRange32(trie, r.first, r.last + 1, SPRP_UNASSIGNED_VALUE, TRUE) != 0;
    for (const Range &r : prohibited) ok &= utrie_setRange32(trie, r.first, r.last + 1, SPRP_PROHIBITED_VALUE, TRUE) != 0;
    for (const auto &m : mappedValues) ok &= utrie_set32(trie, m.first, m.second) != 0;
    if (!ok) fail("trie data overflow");
    UErrorCode status = U_ZERO_ERROR;
    // The first call has no buffer and just reports the size, so the overflow error is expected
    // and cleared. Other errors stay in status and are caught below.
    int32_t trieLength = utrie_serialize(trie, nullptr, 0, getFoldedValue, TRUE, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) status = U_ZERO_ERROR;
    std::vector<uint32_t> trieWords((size_t)(trieLength + 3) / 4);
    utrie_serialize(trie, trieWords.data(), trieLength, getFoldedValue, TRUE, &status);
    utrie_close(trie);
    if (U_FAILURE(status)) fail(std::string("trie: ") + u_errorName(status));

    indexes[SPRP_INDEX_TRIE_SIZE] = trieLength;
    // Counted in bytes, so verify() halves it to get units.
    indexes[SPRP_INDEX_MAPPING_DATA_SIZE] = (int32_t)mappingData.size() * 2;
    indexes[SPRP_NORM_CORRECTNS_LAST_UNI_VERSION] = 0x03020000;  // Unicode 3.2.0
    indexes[SPRP_OPTIONS] = (doNFKC ? SPRP_NORMALIZATION_ON : 0) | (checkBiDi ? SPRP_CHECK_BIDI_ON : 0);

    std::vector<uint8_t> payload;
    for (int32_t v : indexes)
        for (int i = 0; i < 4; ++i) payload.push_back((uint8_t)((uint32_t)v >> (8 * i)));
    const uint8_t *trieBytes = reinterpret_cast<const uint8_t *>(trieWords.data());
    payload.insert(payload.end(), trieBytes, trieBytes + trieLength);
    for (uint16_t u : mappingData) {
        payload.push_back((uint8_t)u);
        payload.push_back((uint8_t)(u >> 8));
    }
    return payload;
}

uint16_t Profile::expectedValue(UChar32 c) const {
    // The order mirrors write(), where mappings overwrite prohibited ranges. The mapped values
    // exist only after write() has run.
    auto it = mappedValues.find(c);
    if (it != mappedValues.end()) return it->second;
    if (contains(prohibited, c)) return SPRP_PROHIBITED_VALUE;
    if (contains(unassigned, c)) return SPRP_UNASSIGNED_VALUE;
    return 0;
}

// Reads the payload back as the library does and checks the value and the
// mapping of every code point.
void Profile::verify(const std::vector<uint8_t> &payload) const {
    // Copied into 32-bit words because the byte vector gives no promise of the alignment that the
    // trie and the mapping data are read with.
    std::vector<uint32_t> aligned((payload.size() + 3) / 4);
    memcpy(aligned.data(), payload.data(), payload.size());
    const uint8_t *p = reinterpret_cast<const uint8_t *>(aligned.data());
    int32_t ix[SPRP_INDEX_TOP];
    memcpy(ix, p, sizeof(ix));
    UTrie trie;
    UErrorCode status = U_ZERO_ERROR;
    if (utrie_unserialize(&trie, p + SPRP_INDEXES_SIZE, ix[SPRP_INDEX_TRIE_SIZE], &status) < 0 ||
        U_FAILURE(status))
        fail("reading back the trie failed");
    // Lookups of supplementary code points go through this callback, which has to understand what
    // getFoldedValue() stored.
    trie.getFoldingOffset = usprep_getFoldingOffset;
    const uint16_t *data = reinterpret_cast<const uint16_t *>(p + SPRP_INDEXES_SIZE + ix[SPRP_INDEX_TRIE_SIZE]);
    int32_t dataLength = ix[SPRP_INDEX_MAPPING_DATA_SIZE] / 2;
    if (!usprep_validate(ix, &trie, data, dataLength)) fail("the item does not validate");
    for (UChar32 c = 0; c <= 0x10ffff; ++c) {
        uint16_t got;
        UTRIE_GET16(&trie, c, got);
        uint16_t want = expectedValue(c);
        // This compares with the values write() chose; the decoding below compares with the source
        // mappings, so a badly chosen value is found too.
        if (got != want) {
            char buffer[80];
            snprintf(buffer, sizeof(buffer), "U+%04X: value %04X, expected %04X", c, got, want);
            fail(buffer);
        }
        auto m = mappings.find(c);
        if (m == mappings.end()) continue;
        int32_t value;
        UBool isIndex;
        std::vector<UChar> units;
        UStringPrepType type = usprep_decodeValue(got, &value, &isIndex);
        if (type == USPREP_MAP && isIndex) {
            int32_t start;
            int32_t length = usprep_mappingLength(ix, data, value, &start);
            units.assign(data + start, data + start + length);
        } else if (type == USPREP_MAP) {
            // Undoes the subtraction in mappingValue(): for U+0041 with value -32 this is 0x41 +
            // 32 = 0x61.
            units = toUnits({c - value});
        } else if (type != USPREP_DELETE) {
            fail("a mapped code point reads back unmapped");
        }
        // For a deletion units is still empty, which matches the empty source mapping.
        if (units != toUnits(m->second)) fail("a mapping reads back differently");
    }
}

}  // namespace

int main(int argc, char **argv) {
    std::string output;
    std::vector<std::string> sources;
    if (!voktools::parseOutputAndSources(argc, argv, output, sources) || sources.size() != 2) {
        fprintf(stderr, "usage: gensprep -o <out.spp> <tables.txt> <profile.txt>\n");
        return 2;
    }
    try {
        // The tables file must come first on the command line, the profile second.
        Tables tables = readTables(sources[0]);
        Profile profile(tables);
        profile.read(sources[1]);
        std::vector<uint8_t> payload = profile.write();
        profile.verify(payload);
        // The trie shifts are part of the format version, so a reader can tell whether the trie
        // was built with the block sizes it expects.
        voktools::DataItemIdentity id = {{'S', 'P', 'R', 'P'},
                                         {SPRP_FORMAT_VERSION_0, 0, UTRIE_SHIFT, UTRIE_INDEX_SHIFT},
                                         {3, 2, 0, 0}};
        std::vector<uint8_t> item = voktools::makeDataHeader(id);
        item.insert(item.end(), payload.begin(), payload.end());
        std::string error;
        if (voktools::swapRoundTrip(usprep_swap, item, error) < 0) fail(error);
        if (!voktools::writeFile(output, item, error)) fail(error);
    } catch (const std::exception &e) {
        fprintf(stderr, "gensprep: %s\n", e.what());
        return 1;
    }
    return 0;
}
