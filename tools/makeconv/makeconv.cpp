// makeconv: compiles a mapping source (datapkg/sources/conversion, format in
// its README) into a "cnv" data item for the table-driven charset.
//
//   makeconv -o <out.cnv> [--base-dir <dir>] <source.txt>
//
// The builder turns the state description into the toUnicode state table
// (direct results in the initial states, code unit indexes elsewhere), puts
// every single-code-point mapping that the base tables can hold into them
// (round trips with their round-trip flags, fallbacks in the fallback table
// and as stage 3 values without the flag), builds the fromUnicode trie, and
// puts everything else (several code points, byte sequences the state table
// does not accept, the single-byte substitution mappings, all mappings of an
// extension-only table) into the extension table. It then loads the item
// through the library and converts every mapping in both directions. With
// --base-dir, extension-only tables find their base item there.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "conversion/ucnv_ext.h"
#include "conversion/ucnvmbcs.h"
#include "dataheader.h"
#include "vok/ucnv.h"
#include "vok/utf16.h"

namespace {

// Every error path ends here. The exception unwinds to main(), which prints it and returns 1.
// Because this function is declared noreturn, callers such as statesOfStructure() can end in
// fail() without a return value.
[[noreturn]] void fail(const std::string &message) { throw std::runtime_error(message); }

using Bytes = std::vector<uint8_t>;
using CodePoints = std::vector<UChar32>;

// The four marks of a mapping line: "=" converts both ways, ">" from code points to bytes, "<"
// from bytes to code points, and "s" gives the code point the single-byte substitution character
// instead of the bytes listed.
enum class Mark { kRoundTrip, kFromU, kToU, kSubChar1 };

// One mapping line. parseSource() leaves one to 19 code points and one to 32 bytes in it, with no
// surrogates, so later code can read cps[0] and bytes[0] without testing for empty vectors. The
// line number serves error messages.
struct Mapping {
    Bytes bytes;
    CodePoints cps;
    Mark mark;
    int32_t line;
};

// kTransition means that more bytes follow; the other four actions end the character. kValid says
// just that the sequence is well formed: whether it has a mapping is settled later, in build().
enum class Action { kTransition, kValid, kUnassigned, kIllegal, kChangeOnly };

// What a state does on one byte. The defaults matter: a byte that a state line does not mention is
// illegal and leads back to state 0. For a final entry, next is the state in which the following
// character starts.
struct Entry {
    Action action = Action::kIllegal;
    int32_t next = 0;
};

struct Source {
    std::string name;
    int32_t codepage = 0;
    int32_t minBytes = 1, maxBytes = 1;
    Bytes subChar;
    // -1 stands for an absent line, because 0 is a possible byte value. build() stores 0 in that
    // case.
    int32_t subChar1 = -1;
    // Stays at -1 until an output line is read; parseSource() rejects the source if it is still
    // negative at the end.
    int32_t outputType = -1;
    std::string base;
    bool noFromU = false;
    std::vector<std::vector<Entry>> states;
    std::string structure;  // the structure line, when the states are chosen from it
    std::vector<Mapping> mappings;
};

// Parses a whole string as hexadecimal. Trailing characters fail because strtoul stops before
// them, and a number too large for unsigned long comes back as ULONG_MAX, which fails the test
// against max.
uint32_t parseHexNumber(const std::string &s, uint32_t max, const std::string &where) {
    char *end = nullptr;
    unsigned long v = strtoul(s.c_str(), &end, 16);
    if (s.empty() || *end != 0 || v > max) {
        fail(where + ": bad hex number \"" + s + "\"");
    }
    return (uint32_t)v;
}

// Takes two hex digits per byte with nothing between them, so "8140" gives 81 40. The limit of 64
// digits allows 32 bytes.
Bytes parseBytes(const std::string &s, const std::string &where) {
    if (s.empty() || s.size() % 2 != 0 || s.size() > 64) {
        fail(where + ": bad byte sequence \"" + s + "\"");
    }
    Bytes bytes;
    for (size_t i = 0; i < s.size(); i += 2) {
        bytes.push_back((uint8_t)parseHexNumber(s.substr(i, 2), 0xff, where));
    }
    return bytes;
}

// Parses one state line into 256 entries. An item is <byte or range>[:<next state>][.<action>],
// with all numbers in hex. For "e:1.s" the text after the dot gives the action, the text after the
// colon gives next = 1, and row[0x0e] becomes {kChangeOnly, 1}. Later items overwrite earlier
// ones, so "0-ff:3, 40-fe:2" sends 40 to FE to state 2 and the other bytes to state 3.
std::vector<Entry> parseState(const std::string &description, const std::string &where) {
    std::vector<Entry> row(256);
    std::stringstream items(description);
    std::string item;
    while (std::getline(items, item, ',')) {
        item.erase(std::remove(item.begin(), item.end(), ' '), item.end());
        if (item.empty()) {
            continue;
        }
        Entry entry;
        entry.action = Action::kValid;
        std::string range = item;
        size_t dot = item.find('.');
        std::string action;
        if (dot != std::string::npos) {
            action = item.substr(dot + 1);
            range = item.substr(0, dot);
        }
        size_t colon = range.find(':');
        bool hasNext = colon != std::string::npos;
        if (hasNext) {
            // This checks the range of the number alone. Whether the state exists is known once
            // all lines are read, so buildStates() checks that.
            entry.next = (int32_t)parseHexNumber(range.substr(colon + 1), 0x7f, where);
            range = range.substr(0, colon);
            // A colon without an action is a transition. If an action follows, the switch below
            // replaces this with a final action but keeps next, which is how a final entry names
            // the state for the next character.
            entry.action = Action::kTransition;
        }
        if (dot != std::string::npos) {
            if (action == "v" || action.empty()) {
                entry.action = Action::kValid;
            } else if (action == "u") {
                entry.action = Action::kUnassigned;
            } else if (action == "i") {
                entry.action = Action::kIllegal;
            } else if (action == "s") {
                entry.action = Action::kChangeOnly;
            } else {
                fail(where + ": unknown action \"" + action + "\"");
            }
        }
        size_t dash = range.find('-');
        uint32_t first = parseHexNumber(range.substr(0, dash), 0xff, where);
        // An item without a dash is a range of one byte.
        uint32_t last = dash == std::string::npos
                            ? first
                            : parseHexNumber(range.substr(dash + 1), 0xff, where);
        if (last < first) {
            fail(where + ": bad byte range");
        }
        for (uint32_t b = first; b <= last; ++b) {
            row[b] = entry;
        }
    }
    return row;
}

// Maps the names of the output line to the output type constants. "dbcs" and "mbcs2" are two names
// for the same type, so they behave alike from here on.
int32_t outputTypeByName(const std::string &s, const std::string &where) {
    static const std::map<std::string, int32_t> types = {
        {"sbcs", MBCS_OUTPUT_1},  {"dbcs", MBCS_OUTPUT_2},      {"mbcs2", MBCS_OUTPUT_2},
        {"mbcs3", MBCS_OUTPUT_3}, {"mbcs4", MBCS_OUTPUT_4},     {"euc3", MBCS_OUTPUT_3_EUC},
        {"euc4", MBCS_OUTPUT_4_EUC}, {"siso", MBCS_OUTPUT_2_SISO}, {"extonly", MBCS_OUTPUT_EXT_ONLY}};
    auto it = types.find(s);
    if (it == types.end()) {
        fail(where + ": unknown output type \"" + s + "\"");
    }
    return it->second;
}

// ---------------------------------------------------------------------------
// State lines chosen from the code-set structure of the header.

using ByteSet = std::vector<bool>;

// Reads a comma-separated list of hex ranges into a 256-entry membership table. An empty list
// gives an empty set. Unlike parseState() it does not strip spaces, because a structure part
// reaches it as a single word.
ByteSet byteSet(const std::string &ranges, const std::string &where) {
    ByteSet set(256, false);
    std::stringstream items(ranges);
    std::string item;
    while (std::getline(items, item, ',')) {
        size_t dash = item.find('-');
        uint32_t first = parseHexNumber(item.substr(0, dash), 0xff, where);
        uint32_t last = dash == std::string::npos ? first
                                                  : parseHexNumber(item.substr(dash + 1), 0xff, where);
        if (last < first) {
            fail(where + ": bad byte range \"" + item + "\"");
        }
        for (uint32_t b = first; b <= last; ++b) {
            set[b] = true;
        }
    }
    return set;
}

// The ranges of a set as state items, each followed by suffix.
std::string stateItems(const ByteSet &set, const std::string &suffix) {
    std::string items;
    for (int32_t b = 0; b < 256; ++b) {
        // Continue only at the first byte of a run, which is a member whose predecessor is not
        // one. The set 40-7e plus 80-fe with suffix ":1" therefore gives "40-7e:1, 80-fe:1".
        if (!set[b] || (b > 0 && set[b - 1])) {
            continue;
        }
        int32_t last = b;
        while (last < 255 && set[last + 1]) {
            ++last;
        }
        char range[16];
        // For a single byte the format uses one argument, and the surplus one is ignored, as
        // printf allows.
        snprintf(range, sizeof(range), last == b ? "%x" : "%x-%x", b, last);
        items += (items.empty() ? "" : ", ") + std::string(range) + suffix;
    }
    return items;
}

// The state lines of "structure <kind> [<part> <byte ranges>]...":
//  sbcs      one byte per character.
//  dbcs      single bytes and two-byte codes: parts lead (default 81-fe),
//            trail (default 40-7e,80-fe) and single (default every byte
//            that is not a lead byte, none for tables of two bytes only).
//  euc       EUC with two or three bytes: 8E and 8F single shifts for three
//            bytes (part g2: the byte after 8E, default a1-fe), A1-FE pairs,
//            the other bytes single.
//  gb18030   GB 18030: single bytes 00-7F, two-byte codes with trails
//            40-7E and 80-FE, four-byte codes 81-FE 30-39 81-FE 30-39,
//            unassigned in the state table after the lead bytes that no
//            four-byte mapping of the source uses.
//  siso      EBCDIC with SO/SI shifts: single bytes, then after SO the
//            pairs of 40-FE bytes (a first byte below 40 or FF makes an
//            illegal pair).
std::vector<std::string> statesOfStructure(const Source &src, const std::string &where) {
    std::stringstream words(src.structure);
    std::string kind;
    words >> kind;
    std::map<std::string, std::string> parts;
    std::string part, ranges;
    while (words >> part) {
        // A repeated part is an error, not an override, so that a source cannot carry two
        // conflicting definitions of it.
        if (!(words >> ranges) || parts.count(part)) {
            fail(where + ": a structure part is <name> <byte ranges>, once each");
        }
        parts[part] = ranges;
    }
    // Rejects parts that the chosen kind does not use. Without this a misspelled part name would
    // silently leave the default ranges in force.
    auto allowOnly = [&](std::set<std::string> allowed) {
        for (const auto &p : parts) {
            if (!allowed.count(p.first)) {
                fail(where + ": the structure " + kind + " has no part \"" + p.first + "\"");
            }
        }
    };
    // Returns the ranges given in the source, or the default for a part that is not named.
    auto partOr = [&](const std::string &name, const std::string &fallback) {
        auto it = parts.find(name);
        return it != parts.end() ? it->second : fallback;
    };
    if (kind == "sbcs") {
        allowOnly({});
        return {"0-ff"};
    }
    if (kind == "dbcs") {
        allowOnly({"lead", "trail", "single"});
        ByteSet lead = byteSet(partOr("lead", "81-fe"), where);
        ByteSet single(256, false);
        if (parts.count("single")) {
            // With explicit single bytes, bytes that are neither single nor lead stay illegal in
            // state 0. Otherwise the minimum length decides: 1 makes all non-lead bytes single,
            // and 2 leaves the set empty.
            single = byteSet(parts["single"], where);
        } else if (src.minBytes == 1) {
            for (int32_t b = 0; b < 256; ++b) {
                single[b] = !lead[b];
            }
        }
        std::string first = stateItems(single, "");
        std::string leads = stateItems(lead, ":1");
        // State 0 takes single bytes and sends lead bytes to state 1, which takes the trail byte.
        // The leads come last in the line, so a byte listed both as single and as lead is a lead
        // byte.
        return {first + (first.empty() || leads.empty() ? "" : ", ") + leads,
                stateItems(byteSet(partOr("trail", "40-7e,80-fe"), where), "")};
    }
    if (kind == "euc") {
        allowOnly({"g2"});
        if (src.maxBytes == 2) {
            return {"0-a0, a1-fe:1, ff", "a1-fe"};
        }
        if (src.maxBytes == 3) {
            // State 1 reads the last byte of a pair and is shared: 8F goes to state 3, whose bytes
            // go on to state 1. So 8F A2 AF runs through states 0, 3 and 1, while 8E and one g2
            // byte end in state 2.
            return {"0-8d, 8e:2, 8f:3, 90-a0, a1-fe:1, ff", "a1-fe",
                    stateItems(byteSet(partOr("g2", "a1-fe"), where), ""), "a1-fe:1"};
        }
        fail(where + ": the structure euc has two or three bytes");
    }
    if (kind == "gb18030") {
        allowOnly({});
        // Lead bytes are split by whether the source maps any four-byte code under them. This
        // reads src.mappings, so the structure can be expanded only after the whole source is
        // parsed.
        ByteSet four(256, false), other(256, false);
        for (const Mapping &m : src.mappings) {
            if (m.bytes.size() == 4) {
                four[m.bytes[0]] = true;
            }
        }
        for (int32_t b = 0x81; b <= 0xfe; ++b) {
            other[b] = !four[b];
        }
        std::string withFour = stateItems(four, ""), withoutFour = stateItems(other, "");
        // If all lead bytes fall on one side, a single chain of four states is enough. Its last
        // state is unassigned when no four-byte mapping exists.
        if (withFour.empty() || withoutFour.empty()) {
            return {"0-7f, 81-fe:1", "30-39:2, 40-7e, 80-fe", "81-fe:3",
                    withFour.empty() ? "30-39.u" : "30-39"};
        }
        // Two parallel chains: 0, 1, 2, 4 for lead bytes with four-byte mappings and 0, 3, 5, 6
        // for the rest. Unassigned entries take no code units in stateSize(), which is the gain: a
        // lead byte of the first chain needs 10 * 126 * 10 + 190 = 12790 units, one of the second
        // just the 190 of its two-byte codes.
        return {"0-7f, " + stateItems(four, ":1") + ", " + stateItems(other, ":3"),
                "30-39:2, 40-7e, 80-fe", "81-fe:4", "30-39:5, 40-7e, 80-fe", "30-39",
                "81-fe:6", "30-39.u"};
    }
    if (kind == "siso") {
        allowOnly({});
        // State 0 reads single bytes and state 1 the first byte of a pair after SO (0E); SI (0F)
        // returns to state 0. State 2 takes a valid second byte, and state 3 consumes the second
        // byte of an illegal pair so that reading stays in step. Finals of states 2 and 3 name
        // state 1 as next, because the shift stays in force until SI.
        return {"0-ff, e:1.s, f:0.s", "0-ff:3, e:1.s, f:0.s, 40:2, 41-fe:2", "0-ff:1.i, 40-fe:1.v",
                "0-ff:1.i"};
    }
    fail(where + ": unknown structure \"" + kind + "\"");
}

// Reads header lines up to "mappings" and treats each later line as a mapping. Checks that involve
// several header lines wait until the end of the file, so header lines may come in any order.
Source parseSource(const std::string &path) {
    std::ifstream in(path);
    if (!in) {
        fail("cannot open " + path);
    }
    Source src;
    std::string line;
    int32_t lineNumber = 0;
    bool inMappings = false;
    while (std::getline(in, line)) {
        ++lineNumber;
        std::string where = path + ":" + std::to_string(lineNumber);
        // A # starts a comment anywhere in a line, so no header value can contain one.
        size_t hash = line.find('#');
        if (hash != std::string::npos) {
            line.erase(hash);
        }
        std::stringstream words(line);
        std::string key;
        if (!(words >> key)) {
            continue;
        }
        if (inMappings) {
            std::string cps, mark, extra;
            // The attempt to read a fourth word detects surplus text, which would otherwise be
            // dropped unnoticed.
            if (!(words >> cps >> mark) || (words >> extra)) {
                fail(where + ": a mapping is <bytes> <code points> <mark>");
            }
            Mapping m;
            m.bytes = parseBytes(key, where);
            std::stringstream parts(cps);
            std::string part;
            // Code points are joined by plus signs: "304b+309a" gives the sequence U+304B U+309A.
            while (std::getline(parts, part, '+')) {
                UChar32 c = (UChar32)parseHexNumber(part, 0x10ffff, where);
                // Supplementary characters must be written as one code point. utf16() makes the
                // surrogates later, and a surrogate given here would be indistinguishable from
                // half of such a pair.
                if (U16_IS_SURROGATE(c)) {
                    fail(where + ": surrogate code point");
                }
                m.cps.push_back(c);
            }
            if (m.cps.empty() || m.cps.size() > 19) {
                fail(where + ": one to 19 code points");
            }
            if (mark == "=") {
                m.mark = Mark::kRoundTrip;
            } else if (mark == ">") {
                m.mark = Mark::kFromU;
            } else if (mark == "<") {
                m.mark = Mark::kToU;
            } else if (mark == "s") {
                m.mark = Mark::kSubChar1;
            } else {
                fail(where + ": unknown mark \"" + mark + "\"");
            }
            m.line = lineNumber;
            src.mappings.push_back(m);
            continue;
        }
        std::string rest;
        std::getline(words, rest);
        size_t start = rest.find_first_not_of(" \t");
        rest = start == std::string::npos ? "" : rest.substr(start);
        if (key == "name") {
            src.name = rest;
        } else if (key == "codepage") {
            src.codepage = atoi(rest.c_str());
        } else if (key == "bytes") {
            if (sscanf(rest.c_str(), "%d %d", &src.minBytes, &src.maxBytes) != 2 ||
                src.minBytes < 1 || src.maxBytes < src.minBytes || src.maxBytes > 4) {
                fail(where + ": bytes <min> <max>, 1..4");
            }
        } else if (key == "subchar") {
            src.subChar = parseBytes(rest, where);
            // build() copies these bytes into the static info without checking the length again,
            // so the limit has to hold here.
            if (src.subChar.size() > 4) {
                fail(where + ": at most four substitution bytes");
            }
        } else if (key == "subchar1") {
            src.subChar1 = (int32_t)parseHexNumber(rest, 0xff, where);
        } else if (key == "output") {
            src.outputType = outputTypeByName(rest, where);
        } else if (key == "base") {
            src.base = rest;
        } else if (key == "nofromu") {
            src.noFromU = true;
        } else if (key == "state") {
            src.states.push_back(parseState(rest, where));
        } else if (key == "structure") {
            src.structure = rest;
        } else if (key == "mappings") {
            inMappings = true;
        } else {
            fail(where + ": unknown header line \"" + key + "\"");
        }
    }
    // The name must be shorter than the maximum because build() copies it without its terminator
    // into a zeroed structure and relies on a zero byte remaining after it.
    if (src.name.empty() || src.name.size() >= UCNV_MAX_CONVERTER_NAME_LENGTH ||
        src.outputType < 0 || src.subChar.empty()) {
        fail(path + ": name, output and subchar are required");
    }
    // An extension-only table takes its states from its base, so neither state lines nor a
    // structure are needed, and a structure is not expanded.
    if (src.outputType == MBCS_OUTPUT_EXT_ONLY) {
        if (src.base.empty()) {
            fail(path + ": an extension-only table names its base");
        }
    } else if (!src.structure.empty()) {
        if (!src.states.empty()) {
            fail(path + ": give either state lines or a structure");
        }
        // The generated lines go through the same parser as lines written in the source, so both
        // forms obey the same rules.
        for (const std::string &state : statesOfStructure(src, path)) {
            src.states.push_back(parseState(state, path));
        }
    } else if (src.states.empty()) {
        // Only a single-byte table has an obvious default: one state in which all 256 bytes are
        // valid. For other types, guessing the states could accept the wrong sequences.
        if (src.outputType != MBCS_OUTPUT_1) {
            fail(path + ": a multi-byte table needs its states or its structure");
        }
        src.states.push_back(parseState("0-ff", path));
    }
    if (src.states.size() > MBCS_MAX_STATE_COUNT) {
        fail(path + ": too many states");
    }
    return src;
}

// ---------------------------------------------------------------------------
// Little-endian writing into a byte vector.

void put16(Bytes &out, uint16_t v) { out.insert(out.end(), (uint8_t *)&v, (uint8_t *)&v + 2); }
// Like put16(), this appends the bytes as they lie in memory, so the output is little-endian when
// the tool runs on a little-endian host.
void put32(Bytes &out, uint32_t v) { out.insert(out.end(), (uint8_t *)&v, (uint8_t *)&v + 4); }
// Appends zero bytes up to the next multiple of four. Offsets of 32-bit arrays are taken after a
// call to this, so it has to come before the offset is recorded.
void pad4(Bytes &out) {
    while (out.size() % 4 != 0) {
        out.push_back(0);
    }
}

// ---------------------------------------------------------------------------
// The state table and the toUnicode side of the base table.

struct StateTable {
    // A copy of the source's states. The vectors below run parallel to it, one element per state.
    std::vector<std::vector<Entry>> states;
    std::vector<bool> initial;       // not the target of a transition: direct results
    std::vector<int64_t> size;       // code units below each state
    // The number of code units that precede this entry's own units within its state. Adding the
    // offsets along a byte sequence gives its code unit index. Transitions of an initial state
    // also include the units of the initial states before it.
    std::vector<std::vector<uint32_t>> offset;  // per entry
    std::vector<bool> pairs;         // finals of this state hold two units
    int32_t countUnits = 0;

    // Runs bytes through the table: the final entry's state and byte and
    // the code unit index, or false when the bytes are not exactly one
    // valid character.
    bool locate(const Bytes &bytes, int32_t *finalState, uint32_t *index) const {
        // Matching starts in state 0. Take lead bytes 81-fe and trail bytes 40-7e and 80-fe, which
        // is 190 units per lead byte without pairs: 82 40 adds 190 and 0 for index 190, and 81 80
        // adds 0 and 63 for index 63.
        int32_t state = 0;
        uint32_t o = 0;
        for (size_t i = 0; i < bytes.size(); ++i) {
            const Entry &e = states[state][bytes[i]];
            if (e.action == Action::kTransition) {
                o += offset[state][bytes[i]];
                state = e.next;
                continue;
            }
            // A final entry must fall on the last byte. If it comes earlier, the bytes hold more
            // than one character; unassigned, illegal and shift entries cannot carry a mapping
            // either.
            if (i + 1 != bytes.size() || e.action != Action::kValid) {
                return false;
            }
            *finalState = state;
            *index = o + offset[state][bytes[i]];
            return true;
        }
        // The bytes ran out after a transition, so the sequence is an incomplete character.
        return false;
    }
};

// Computes how many code units lie below state s and fills in its offsets on the way. Results are
// kept in t.size, where -1 means not yet known, so a state shared by several paths is worked out
// once.
int64_t stateSize(StateTable &t, int32_t s, int32_t depth) {
    if (t.size[s] >= 0) {
        return t.size[s];
    }
    // States that loop never get a size, so their recursion deepens until this test ends it.
    if (depth > 4) {
        fail("the states loop or nest deeper than four bytes");
    }
    int64_t running = 0;
    int32_t unitsPerFinal = t.pairs[s] ? 2 : 1;
    for (int32_t b = 0; b < 256; ++b) {
        const Entry &e = t.states[s][b];
        // A transition reserves room for everything below its target state. Two entries leading to
        // the same state each get their own range of units, so 81 40 and 82 40 do not collide.
        if (e.action == Action::kTransition) {
            t.offset[s][b] = (uint32_t)running;
            running += stateSize(t, e.next, depth + 1);
        } else if (e.action == Action::kValid && !t.initial[s]) {
            // The offset in a final entry must fit into 16 bits. Transition offsets may be larger;
            // buildStates() limits those through the total.
            if (running > 0xffff) {
                fail("a state has more than 65535 code units before a final entry");
            }
            t.offset[s][b] = (uint32_t)running;
            running += unitsPerFinal;
        }
    }
    t.size[s] = running;
    return running;
}

// Decides which states are initial, which need two units per result, and where each entry's units
// lie. baseToU must hold the single-code-point mappings that convert to Unicode, since
// supplementary ones among them determine the pair states.
StateTable buildStates(const Source &src, const std::vector<const Mapping *> &baseToU) {
    StateTable t;
    t.states = src.states;
    int32_t n = (int32_t)t.states.size();
    t.initial.assign(n, true);
    for (const auto &row : t.states) {
        for (const Entry &e : row) {
            // Final entries are checked as well as transitions, because their next state is also
            // used as an index.
            if (e.next >= n) {
                fail("a next state does not exist");
            }
            // Just transitions take away the initial status. A state entered through a shift or
            // after a finished character, such as state 1 of siso, begins a new character and
            // stays initial.
            if (e.action == Action::kTransition) {
                t.initial[e.next] = false;
            }
        }
    }
    t.size.assign(n, -1);
    t.offset.assign(n, std::vector<uint32_t>(256, 0));
    t.pairs.assign(n, false);
    // A first pass without pairs finds the final state of each supplementary mapping.
    for (int32_t pass = 0; pass < 2; ++pass) {
        // Sizes from the first pass are discarded, because a pair state is twice as large as
        // assumed there and shifts all offsets that follow it.
        t.size.assign(n, -1);
        for (int32_t s = 0; s < n; ++s) {
            stateSize(t, s, 0);
        }
        if (pass == 1) {
            break;
        }
        for (const Mapping *m : baseToU) {
            int32_t fs;
            uint32_t index;
            // One supplementary result turns the whole final state into pairs, for all paths that
            // reach it. Initial states are left out since a direct result can hold a supplementary
            // code point.
            if (m->cps[0] > 0xffff && t.locate(m->bytes, &fs, &index) && !t.initial[fs]) {
                t.pairs[fs] = true;
            }
        }
    }
    // Each initial state's code units follow those of the initial states before it.
    int64_t total = 0;
    for (int32_t s = 0; s < n; ++s) {
        if (!t.initial[s]) {
            continue;
        }
        // Shifting the transitions of the initial state moves everything below it. States further
        // down keep their relative offsets and can therefore be shared between initial states.
        for (int32_t b = 0; b < 256; ++b) {
            if (t.states[s][b].action == Action::kTransition) {
                t.offset[s][b] += (uint32_t)total;
            }
        }
        total += t.size[s];
    }
    // Transition entries and the fallback records rely on indexes of at most 24 bits.
    if (total > 0xffffff) {
        fail("too many code units");
    }
    t.countUnits = (int32_t)total;
    return t;
}

// ---------------------------------------------------------------------------
// The fromUnicode trie.

struct FromUTrie {
    // Determines the width of stage 3 values and where round-trip flags are kept.
    int32_t outputType;
    // Set by build() as soon as a code point above U+FFFF enters values. It selects the long stage
    // 1.
    bool supplementary;
    // stage 3 values and round-trip flags by code point, for mapped code points.
    std::map<UChar32, std::pair<uint32_t, bool>> values;

    // The fast range (UTF-8 friendly tables): code points up to this one
    // find their stage 3 block per 64 code points (0x0FFF for single-byte
    // tables, 0xD7FF for the others; -1 for none). Its 64 code points lie
    // in four consecutive stage 3 blocks, and the first four blocks are
    // empty, for the groups without mappings.
    UChar32 fastLast = -1;

    // The stage 1 and stage 2 arrays; the stage 3 array in *stage3Out; for
    // multi-byte tables with a fast range, the fast index (the stage 3 block
    // number of each 64 code points) in *fastIndex. *fastStage2Length is
    // the number of stage 2 entries at its start that a table without
    // fromUnicode results may leave out: the loader rebuilds them from the
    // fast index.
    Bytes serialize(uint32_t *stage3Length, uint32_t *fullStage2Length, Bytes *stage3Out,
                    std::vector<uint16_t> *fastIndex, uint32_t *fastStage2Length) const {
        // Stage 1 has one entry per 1024 code points: 0x110000 >> 10 = 0x440 for all of Unicode,
        // or 0x10000 >> 10 = 0x40 for the BMP alone.
        uint32_t stage1Length = supplementary ? 0x440 : 0x40;
        bool sbcs = outputType == MBCS_OUTPUT_1;
        // Bytes per stage 3 value. The EUC types need one byte less than their longest code
        // because stage3ValueOf() folds the lead bytes 8E and 8F into the other bytes.
        int32_t width = sbcs ? 2 : (outputType == MBCS_OUTPUT_3 || outputType == MBCS_OUTPUT_4_EUC) ? 3
                                 : outputType == MBCS_OUTPUT_4 ? 4 : 2;
        std::vector<uint32_t> stage1(stage1Length, 0);
        std::vector<uint32_t> stage2(64, 0);  // the empty first block
        // The empty first block (four of them with a fast range).
        Bytes stage3((size_t)(fastLast >= 0 ? 64 : 16) * width, 0);
        std::map<uint32_t, uint32_t> stage2Blocks;  // c >> 10 -> block start in stage2
        std::map<uint32_t, uint32_t> stage3Blocks;  // c >> 4 -> block number
        // Stage 1 counts in stage 2 entries from the start of stage 1 itself. Stage 2 entries have
        // 16 bits in single-byte tables, the same as stage 1, and 32 bits otherwise, so there
        // stage 1 occupies half as many. For a BMP table the base is 0x40 or 0x20.
        uint32_t stage2Base = sbcs ? stage1Length : stage1Length / 2;
        std::vector<uint16_t> groups(fastLast >= 0 ? ((uint32_t)fastLast + 1) >> 6 : 0, 0);
        // Blocks for the fast range are allotted in a pass of their own, so that the four blocks
        // of a group are consecutive. A group value of 0 means no mapping and refers to the empty
        // first four blocks, so real groups start at block 4. The test against fastLast has to
        // come first because groups has no elements beyond it.
        for (const auto &entry : values) {
            uint32_t g = (uint32_t)entry.first >> 6;
            if (entry.first <= fastLast && groups[g] == 0) {
                groups[g] = (uint16_t)(stage3.size() / width / 16);
                stage3.resize(stage3.size() + (size_t)64 * width, 0);
            }
        }
        // The map yields ascending code points. The stage 2 blocks of the fast range are therefore
        // created before the others, and *fastStage2Length depends on that order.
        for (const auto &entry : values) {
            UChar32 c = entry.first;
            uint32_t i1 = (uint32_t)c >> 10;
            if (!stage2Blocks.count(i1)) {
                stage2Blocks[i1] = (uint32_t)stage2.size();
                stage2.resize(stage2.size() + 64, 0);
            }
            uint32_t i2 = stage2Blocks[i1] + (((uint32_t)c >> 4) & 0x3f);
            uint32_t key = (uint32_t)c >> 4;
            if (!stage3Blocks.count(key)) {
                if (c <= fastLast) {
                    // All four blocks of the group, mapped or not.
                    uint32_t first = key & ~3u, firstI2 = i2 & ~3u;
                    // For U+4E25 the block key is 0x4E2 and the group is 0x138. The loop enters
                    // keys 0x4E0 to 0x4E3 with four consecutive block numbers, so the code point
                    // itself uses the third. Later code points of the group find their key present
                    // and skip this step.
                    for (uint32_t j = 0; j < 4; ++j) {
                        uint32_t block = groups[c >> 6] + j;
                        stage3Blocks[first + j] = block;
                        stage2[firstI2 + j] = sbcs ? block * 16 : block;
                    }
                } else {
                    stage3Blocks[key] = (uint32_t)(stage3.size() / width / 16);
                    stage3.resize(stage3.size() + (size_t)16 * width, 0);
                    // A single-byte table stores the index of the first value, block * 16. The
                    // other tables store the block number, which leaves the upper 16 bits of the
                    // entry free for round-trip flags.
                    stage2[i2] = sbcs ? stage3Blocks[key] * 16 : stage3Blocks[key];
                }
            }
            uint32_t index = stage3Blocks[key] * 16 + (c & 0xf);
            uint32_t v = entry.second.first;
            uint8_t *p = stage3.data() + (size_t)index * width;
            if (width == 2) {
                uint16_t v16 = (uint16_t)v;
                memcpy(p, &v16, 2);
            } else if (width == 3) {
                // Three-byte values are stored with the high byte first, unlike the 16-bit and
                // 32-bit values, which are copied in host order.
                p[0] = (uint8_t)(v >> 16);
                p[1] = (uint8_t)(v >> 8);
                p[2] = (uint8_t)v;
            } else {
                memcpy(p, &v, 4);
            }
            // One flag bit for each of the 16 code points of the block: U+4E25 sets bit 16 + 5 =
            // 21. A single-byte table has no room for these bits in stage 2 and carries the flag
            // inside its stage 3 value.
            if (!sbcs && entry.second.second) {
                stage2[i2] |= (uint32_t)1 << (16 + (c & 0xf));
            }
        }
        for (uint32_t i = 0; i < stage1Length; ++i) {
            // Ranges of 1024 code points without mappings share the empty stage 2 block at 0.
            uint32_t start = stage2Blocks.count(i) ? stage2Blocks[i] : 0;
            if (stage2Base + start > 0xffff) {
                fail("the fromUnicode trie is too large");
            }
            stage1[i] = stage2Base + start;
        }
        // Stage 2 can address 16 bits' worth of values in a single-byte table, and 16 bits' worth
        // of blocks in the others.
        if ((sbcs && stage3.size() / 2 > 0xffff) || stage3.size() / width / 16 > 0xffff) {
            fail("the stage 3 array is too large");
        }
        // The stage 2 blocks of the fast range follow the empty block.
        *fastStage2Length = 64;
        // Blocks were created in ascending order, so the last assignment leaves the end of the
        // highest fast block. Without fast mappings the length stays 64, which is the empty block.
        for (const auto &block : stage2Blocks) {
            if (fastLast >= 0 && block.first <= ((uint32_t)fastLast >> 10)) {
                *fastStage2Length = block.second + 64;
            }
        }
        Bytes out;
        for (uint32_t v : stage1) {
            put16(out, (uint16_t)v);
        }
        for (uint32_t v : stage2) {
            if (sbcs) {
                put16(out, (uint16_t)v);
            } else {
                put32(out, v);
            }
        }
        pad4(out);
        *fullStage2Length = (uint32_t)stage2.size();
        // The padding is counted in *stage3Length, which is in bytes, while *fullStage2Length
        // counts entries.
        while (stage3.size() % 4 != 0) {
            stage3.push_back(0);
        }
        *stage3Length = (uint32_t)stage3.size();
        *stage3Out = stage3;
        *fastIndex = sbcs ? std::vector<uint16_t>() : groups;
        return out;
    }
};

// The stage 3 value of a byte sequence for an output type; false if that
// type cannot write the sequence.
bool stage3ValueOf(int32_t outputType, const Bytes &b, uint32_t *value) {
    // Bytes are joined with the first one highest, so 81 40 becomes 0x8140. For more than four
    // bytes the upper ones are lost, but each case below rejects such lengths.
    uint32_t v = 0;
    for (uint8_t byte : b) {
        v = (v << 8) | byte;
    }
    size_t n = b.size();
    switch (outputType) {
    case MBCS_OUTPUT_1:
        if (n != 1) return false;
        *value = v;
        return true;
    case MBCS_OUTPUT_2:
    case MBCS_OUTPUT_2_SISO:
        // A pair beginning with 00 has the same value as its second byte alone, so the length
        // could not be recovered from the value. The extension table stores the length separately
        // and takes such codes.
        if (n > 2 || (n == 2 && b[0] == 0)) return false;
        *value = v;
        return true;
    case MBCS_OUTPUT_3:
    case MBCS_OUTPUT_4:
        // The same rule holds for longer codes: a leading 00 would vanish from the value.
        if (n > (outputType == MBCS_OUTPUT_3 ? 3u : 4u) || (n > 1 && b[0] == 0)) return false;
        *value = v;
        return true;
    case MBCS_OUTPUT_3_EUC:
        // Pairs must have the top bit set in both bytes, because a cleared top bit marks the
        // folded three-byte codes below.
        if (n == 1 || (n == 2 && b[0] >= 0x80 && (b[1] & 0x80))) {
            *value = v;
            return true;
        }
        // 8E is dropped and marked by clearing the top bit of the second byte: 8E A2 A1 becomes
        // 0x22A1. The bit must have been set before, or the original byte could not be restored.
        if (n == 3 && b[0] == 0x8e && (b[1] & 0x80)) {
            *value = v & 0x7fff;
            return true;
        }
        // 8F is marked in the third byte instead: 8F A2 AF becomes 0xA22F.
        if (n == 3 && b[0] == 0x8f && (b[2] & 0x80)) {
            *value = v & 0xff7f;
            return true;
        }
        return false;
    case MBCS_OUTPUT_4_EUC:
        if (n == 1 || (n == 2 && b[0] != 0) || (n == 3 && b[0] >= 0x80 && (b[1] & 0x80))) {
            *value = v;
            return true;
        }
        // The same folding one byte longer: 8E A1 A1 A1 becomes 0x21A1A1.
        if (n == 4 && b[0] == 0x8e && (b[1] & 0x80)) {
            *value = v & 0x7fffff;
            return true;
        }
        // Here the third of the four bytes carries the mark: 8F A1 A2 A3 becomes 0xA122A3.
        if (n == 4 && b[0] == 0x8f && (b[2] & 0x80)) {
            *value = v & 0xff7fff;
            return true;
        }
        return false;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// The extension table.

struct ExtBuilder {
    // toUnicode: byte-sequence trie.
    struct ToUNode {
        // 0 means that the bytes up to this node have no mapping of their own. A node may have
        // both a value and children, which is what makes longest matches possible.
        uint32_t value = 0;
        std::map<uint8_t, std::unique_ptr<ToUNode>> children;
    };
    ToUNode toURoot;
    // UTF-16 text of results with several code points, one after another. The values hold index
    // and length.
    std::vector<UChar> toUUnits;
    // fromUnicode: per first code point, a trie of the following units.
    struct FromUNode {
        // 0 means no mapping here, as in ToUNode. Children are keyed by UTF-16 unit, so a
        // supplementary code point after the first takes two levels.
        uint32_t value = 0;
        std::map<UChar, std::unique_ptr<FromUNode>> children;
    };
    std::map<UChar32, FromUNode> fromU;
    // Result byte sequences longer than three bytes; shorter ones fit into the value.
    Bytes resultBytes;
    // The largest expansion seen in each direction, rounded up. They are written into the indexes
    // of the table.
    int32_t maxBytesPerUChar = 0, maxUCharsPerByte = 0;
    // Cleared by either add method. build() leaves the extension table out while this is set,
    // except for extension-only tables.
    bool empty = true;

    static std::vector<UChar> utf16(const CodePoints &cps) {
        std::vector<UChar> s;
        for (UChar32 c : cps) {
            if (c <= 0xffff) {
                s.push_back((UChar)c);
            } else {
                s.push_back(U16_LEAD(c));
                s.push_back(U16_TRAIL(c));
            }
        }
        return s;
    }

    // Walks or creates the path for the bytes and sets the value at its end. A shorter sequence on
    // the same path keeps its own value, so 81 and 81 40 can both be mapped.
    void addToU(const Mapping &m, bool roundTrip) {
        empty = false;
        ToUNode *node = &toURoot;
        for (uint8_t b : m.bytes) {
            auto &child = node->children[b];
            if (!child) {
                child.reset(new ToUNode);
            }
            node = child.get();
        }
        uint32_t value;
        std::vector<UChar> units = utf16(m.cps);
        if (m.cps.size() == 1) {
            // The constant separates code points from the length and index form below, and keeps
            // U+0000 from looking like the 0 of an unmapped node.
            value = UCNV_EXT_TO_U_MIN_CODE_POINT + (uint32_t)m.cps[0];
        } else {
            // The limit of 19 in the parser counts code points. Ten supplementary ones are already
            // 20 units and fail here.
            if (units.size() > 19) {
                fail("line " + std::to_string(m.line) + ": more than 19 UTF-16 units");
            }
            value = ((uint32_t)(units.size() + UCNV_EXT_TO_U_LENGTH_OFFSET)
                     << UCNV_EXT_TO_U_LENGTH_SHIFT) |
                    (uint32_t)toUUnits.size();
            toUUnits.insert(toUUnits.end(), units.begin(), units.end());
        }
        if (roundTrip) {
            value |= UCNV_EXT_TO_U_ROUNDTRIP_FLAG;
        }
        // Duplicates among extension mappings show up as an occupied node. build() checks those
        // that go into the base table.
        if (node->value != 0) {
            fail("line " + std::to_string(m.line) + ": a second toUnicode mapping of these bytes");
        }
        node->value = value;
        // Rounds up: three units from two bytes count as 2 per byte, one unit from two bytes as 1.
        int32_t perByte = (int32_t)((units.size() + m.bytes.size() - 1) / m.bytes.size());
        maxUCharsPerByte = std::max(maxUCharsPerByte, perByte);
    }

    // The counterpart of addToU(). The first code point selects the root, and its remaining units
    // are the path below it.
    void addFromU(const Mapping &m, bool roundTrip, bool subChar1) {
        empty = false;
        std::vector<UChar> units = utf16(m.cps);
        FromUNode *node = &fromU[m.cps[0]];
        // Skips the one or two units of the first code point, which the root already stands for.
        // For U+304B U+309A the loop runs once, with 309A.
        for (size_t i = U16_LENGTH(m.cps[0]); i < units.size(); ++i) {
            auto &child = node->children[units[i]];
            if (!child) {
                child.reset(new FromUNode);
            }
            node = child.get();
        }
        uint32_t value;
        if (subChar1) {
            // A special value with neither length nor flag. The bytes of the mapping line are not
            // used.
            value = UCNV_EXT_FROM_U_SUBCHAR1;
        } else {
            uint32_t length = (uint32_t)m.bytes.size();
            // Up to three bytes are stored in the value itself, so 81 40 has length 2 and data
            // 0x8140. Longer results store the index of their first byte in resultBytes instead,
            // and the length tells the two forms apart.
            if (length <= 3) {
                uint32_t v = 0;
                for (uint8_t b : m.bytes) {
                    v = (v << 8) | b;
                }
                value = (length << UCNV_EXT_FROM_U_LENGTH_SHIFT) | v;
            } else {
                // The parser admits 32 bytes, one more than the length field can express.
                if (length > 31) {
                    fail("line " + std::to_string(m.line) + ": more than 31 bytes");
                }
                value = (length << UCNV_EXT_FROM_U_LENGTH_SHIFT) | (uint32_t)resultBytes.size();
                resultBytes.insert(resultBytes.end(), m.bytes.begin(), m.bytes.end());
            }
            if (roundTrip) {
                value |= UCNV_EXT_FROM_U_ROUNDTRIP_FLAG;
            }
            int32_t perUnit = (int32_t)((m.bytes.size() + units.size() - 1) / units.size());
            maxBytesPerUChar = std::max(maxBytesPerUChar, perUnit);
        }
        if (node->value != 0) {
            fail("line " + std::to_string(m.line) + ": a second fromUnicode mapping of these code points");
        }
        node->value = value;
    }

    // Writes the toUnicode sections breadth-first: root first.
    std::vector<uint32_t> toUTable() const {
        // A section is a header word with the number of children and the node's own value,
        // followed by one word per child in ascending byte order. With mappings for 81 and 81 40
        // the root section is at 0 and holds two words; the word for 81 points to index 2, where
        // the header carries the value of 81 and the next word that of 40.
        std::vector<uint32_t> table;
        std::vector<const ToUNode *> queue{&toURoot};
        std::vector<size_t> patch;  // where each queued section's index goes (0 = root)
        patch.push_back(0);
        for (size_t q = 0; q < queue.size(); ++q) {
            const ToUNode *node = queue[q];
            uint32_t index = (uint32_t)table.size();
            if (q > 0) {
                // The upper eight bits hold the child's byte and stay. The lower 24, written as 0
                // earlier, receive the section index, which is known only now.
                table[patch[q]] = (table[patch[q]] & 0xff000000) | index;
            }
            // The count shares its word with the value and has eight bits.
            if (node->children.size() > 255) {
                fail("a toUnicode section has more than 255 entries");
            }
            table.push_back(UCNV_EXT_TO_U_MAKE_WORD(node->children.size(), node->value));
            for (const auto &child : node->children) {
                if (child.second->children.empty()) {
                    table.push_back(UCNV_EXT_TO_U_MAKE_WORD(child.first, child.second->value));
                } else {
                    // patch and queue grow together, so element q of one belongs to element q of
                    // the other.
                    patch.push_back(table.size());
                    queue.push_back(child.second.get());
                    table.push_back(UCNV_EXT_TO_U_MAKE_WORD(child.first, 0));
                }
            }
        }
        return table;
    }

    // Lays out the whole extension table: the indexes, the toUnicode arrays, the fromUnicode
    // sections, then the fromUnicode trie by first code point. Offsets count bytes from the start
    // of this table, so it can be placed at any aligned position.
    Bytes serialize() const {
        std::vector<uint32_t> toU = toUTable();
        // fromUnicode sections; index 0 is an empty section so that no
        // partial value is 0.
        std::vector<UChar> sectionUnits{0};
        std::vector<uint32_t> sectionValues{0};
        std::map<UChar32, uint32_t> stage3bValue;
        for (const auto &entry : fromU) {
            const FromUNode &root = entry.second;
            // A code point that begins no longer sequence keeps its result directly in the trie.
            // Otherwise the trie holds the index of a section, and the code point's own result
            // moves into that section's header.
            if (root.children.empty()) {
                stage3bValue[entry.first] = root.value;
                continue;
            }
            stage3bValue[entry.first] = writeSection(root, sectionUnits, sectionValues);
        }
        // Stages: stage 1 (by c >> 10), stage 2 blocks of 64, stage 3 blocks of 16.
        UChar32 maxCP = stage3bValue.empty() ? 0 : stage3bValue.rbegin()->first;
        // Stage 1 ends at the highest mapped code point: for U+304B it has 0xC + 1 = 13 entries.
        // Unused entries point to the empty stage 2 block directly behind it.
        uint32_t stage1Length = ((uint32_t)maxCP >> 10) + 1;
        std::vector<uint16_t> stage12(stage1Length, (uint16_t)stage1Length);
        stage12.resize(stage1Length + 64, 0);  // the empty first stage 2 block
        std::vector<uint16_t> stage3(16, 0);   // the empty first stage 3 block
        std::vector<uint32_t> stage3b{0};
        std::map<uint32_t, uint32_t> s2Blocks, s3Blocks;
        for (const auto &entry : stage3bValue) {
            UChar32 c = entry.first;
            uint32_t i1 = (uint32_t)c >> 10;
            if (!s2Blocks.count(i1)) {
                s2Blocks[i1] = (uint32_t)stage12.size();
                stage12[i1] = (uint16_t)stage12.size();
                stage12.resize(stage12.size() + 64, 0);
            }
            uint32_t i2 = s2Blocks[i1] + (((uint32_t)c >> 4) & 0x3f);
            uint32_t key = (uint32_t)c >> 4;
            if (!s3Blocks.count(key)) {
                s3Blocks[key] = (uint32_t)stage3.size();
                // Stage 3 blocks start at multiples of 16, so two low bits can be dropped without
                // loss. That lets 16-bit entries reach the 0x3ffff values permitted below.
                stage12[i2] = (uint16_t)(stage3.size() >> 2);
                stage3.resize(stage3.size() + 16, 0);
            }
            // Stage 3 refers to a 32-bit value in stage 3b. Index 0 there is reserved, so the
            // zeros that fill new blocks mean no mapping.
            stage3[s3Blocks[key] + (c & 0xf)] = (uint16_t)stage3b.size();
            stage3b.push_back(entry.second);
            if (stage12.size() > 0xffff || stage3.size() > 0x3ffff || stage3b.size() > 0xffff) {
                fail("the extension fromUnicode trie is too large");
            }
        }

        Bytes out(UCNV_EXT_INDEXES_MIN_LENGTH * 4, 0);
        int32_t indexes[UCNV_EXT_INDEXES_MIN_LENGTH] = {};
        indexes[UCNV_EXT_INDEXES_LENGTH] = UCNV_EXT_INDEXES_MIN_LENGTH;
        // Appends one array and records its byte offset and, unless lengthIndex is -1, its number
        // of elements. Padding must come first so that the recorded offset is the aligned one.
        auto place = [&](int32_t index, int32_t lengthIndex, const void *data, size_t count,
                         size_t width) {
            pad4(out);
            indexes[index] = (int32_t)out.size();
            if (lengthIndex >= 0) {
                indexes[lengthIndex] = (int32_t)count;
            }
            const uint8_t *p = (const uint8_t *)data;
            out.insert(out.end(), p, p + count * width);
        };
        place(UCNV_EXT_TO_U_INDEX, UCNV_EXT_TO_U_LENGTH, toU.data(), toU.size(), 4);
        place(UCNV_EXT_TO_U_UCHARS_INDEX, UCNV_EXT_TO_U_UCHARS_LENGTH, toUUnits.data(),
              toUUnits.size(), 2);
        place(UCNV_EXT_FROM_U_UCHARS_INDEX, UCNV_EXT_FROM_U_LENGTH, sectionUnits.data(),
              sectionUnits.size(), 2);
        // No length is stored since this array runs parallel to the section units and has the same
        // number of elements.
        place(UCNV_EXT_FROM_U_VALUES_INDEX, -1, sectionValues.data(), sectionValues.size(), 4);
        place(UCNV_EXT_FROM_U_BYTES_INDEX, UCNV_EXT_FROM_U_BYTES_LENGTH, resultBytes.data(),
              resultBytes.size(), 1);
        place(UCNV_EXT_FROM_U_STAGE_12_INDEX, UCNV_EXT_FROM_U_STAGE_12_LENGTH, stage12.data(),
              stage12.size(), 2);
        // Stages 1 and 2 form one array, so the length of stage 1 has to be recorded separately.
        indexes[UCNV_EXT_FROM_U_STAGE_1_LENGTH] = (int32_t)stage1Length;
        place(UCNV_EXT_FROM_U_STAGE_3_INDEX, UCNV_EXT_FROM_U_STAGE_3_LENGTH, stage3.data(),
              stage3.size(), 2);
        place(UCNV_EXT_FROM_U_STAGE_3B_INDEX, UCNV_EXT_FROM_U_STAGE_3B_LENGTH, stage3b.data(),
              stage3b.size(), 4);
        pad4(out);
        indexes[UCNV_EXT_COUNT_BYTES] = maxBytesPerUChar;
        indexes[UCNV_EXT_COUNT_UCHARS] = maxUCharsPerByte;
        indexes[UCNV_EXT_SIZE] = (int32_t)out.size();
        // The indexes are copied last because place() fills them in as the arrays are appended.
        memcpy(out.data(), indexes, sizeof(indexes));
        return out;
    }

    // Appends the section of node (and its descendants' sections) and
    // returns its index.
    static uint32_t writeSection(const FromUNode &node, std::vector<UChar> &units,
                                 std::vector<uint32_t> &values) {
        // The two arrays grow in step, so one index serves both. With U+304B mapped to A and
        // U+304B U+309A to B, the section at index 1 has units 1, 309A and values A, B.
        uint32_t index = (uint32_t)units.size();
        units.push_back((UChar)node.children.size());
        values.push_back(node.value);
        for (const auto &child : node.children) {
            units.push_back(child.first);
            values.push_back(child.second->value);
        }
        // Descendants are written after all entries of this section, because the section must be
        // contiguous. The slot of a child with children is then changed from its value to its
        // section index; the value is not lost, as the child's own header holds it.
        uint32_t k = index + 1;
        for (const auto &child : node.children) {
            if (!child.second->children.empty()) {
                values[k] = writeSection(*child.second, units, values);
            }
            ++k;
        }
        return index;
    }
};

// ---------------------------------------------------------------------------
// The item.

struct Built {
    Bytes payload;  // static data + MBCS part
};

// Decides for each mapping and each direction separately whether the base table or the extension
// holds it, then writes the static info, the MBCS header and the arrays. For an extension-only
// source, the name of the base takes the place of the base arrays.
Built build(const Source &src) {
    bool extOnly = src.outputType == MBCS_OUTPUT_EXT_ONLY;
    ExtBuilder ext;
    std::vector<const Mapping *> baseToU;
    StateTable states;
    // The last member is the end of the fast range: 0x0FFF for single-byte tables, 0xD7FF for
    // multi-byte tables, none for extension-only ones.
    FromUTrie trie{src.outputType, false, {},
                   src.outputType == MBCS_OUTPUT_1 ? 0x0fff
                   : extOnly                       ? -1
                                                   : 0xd7ff};
    std::map<uint32_t, UChar32> unitsByIndex;  // code unit index -> code point (round trip or fallback)
    std::map<uint32_t, bool> unitIsFallback;
    std::map<std::pair<int32_t, int32_t>, std::pair<UChar32, bool>> direct;  // (state, byte)
    bool hasToUFallback = false, hasFromUFallback = false;

    if (!extOnly) {
        for (const Mapping &m : src.mappings) {
            // Sequences of several code points cannot be held in the state table, so they must not
            // influence its layout.
            if (m.cps.size() == 1 && (m.mark == Mark::kRoundTrip || m.mark == Mark::kToU)) {
                baseToU.push_back(&m);
            }
        }
        states = buildStates(src, baseToU);
    }
    // Longest matches run in the extension table only: a mapping whose bytes
    // begin a longer extension sequence, or whose code point begins a longer
    // code point sequence, must be found there too.
    std::set<Bytes> extToUPrefixes;
    std::set<UChar32> extFromUStarts;
    for (const Mapping &m : src.mappings) {
        int32_t fs;
        uint32_t index;
        bool toUSide = m.mark == Mark::kRoundTrip || m.mark == Mark::kToU;
        // This is the condition for a toUnicode mapping that must go to the extension. If 81 30 84
        // does, then 81 and 81 30 are recorded, and mappings of exactly those bytes follow it
        // there in the loop below.
        if (toUSide && (extOnly || m.cps.size() > 1 || !states.locate(m.bytes, &fs, &index))) {
            for (size_t n = 1; n < m.bytes.size(); ++n) {
                extToUPrefixes.insert(Bytes(m.bytes.begin(), m.bytes.begin() + n));
            }
        }
        // With a mapping for U+304B U+309A, the single mapping of U+304B must also be in the
        // extension, so that the longer match is tried.
        if (m.mark != Mark::kToU && m.cps.size() > 1) {
            extFromUStarts.insert(m.cps[0]);
        }
    }
    std::map<UChar32, bool> fromUTaken;
    std::map<Bytes, bool> toUTaken;
    for (const Mapping &m : src.mappings) {
        bool toUSide = m.mark == Mark::kRoundTrip || m.mark == Mark::kToU;
        bool fromUSide = m.mark == Mark::kRoundTrip || m.mark == Mark::kFromU;
        bool single = m.cps.size() == 1;
        bool toUInBase = false, fromUInBase = false;
        if (!extOnly && single && toUSide) {
            // toUTaken records base mappings; repeated bytes within the extension are found by
            // addToU().
            if (toUTaken.count(m.bytes)) {
                fail(src.name + " line " + std::to_string(m.line) +
                     ": a second mapping of these bytes to Unicode");
            }
            int32_t fs;
            uint32_t index;
            if (!extToUPrefixes.count(m.bytes) && states.locate(m.bytes, &fs, &index)) {
                bool fallback = m.mark == Mark::kToU;
                if (states.initial[fs]) {
                    // Initial states store the result in the entry, so state and byte identify it
                    // fully. Elsewhere the same entry can serve several sequences, and the code
                    // unit index is needed.
                    direct[{fs, m.bytes.back()}] = {m.cps[0], fallback};
                } else {
                    unitsByIndex[index] = m.cps[0];
                    unitIsFallback[index] = fallback;
                }
                hasToUFallback |= fallback;
                toUInBase = true;
                toUTaken[m.bytes] = true;
            }
        }
        if (!extOnly && single && fromUSide) {
            if (fromUTaken.count(m.cps[0])) {
                fail(src.name + " line " + std::to_string(m.line) +
                     ": a second mapping of this code point to bytes");
            }
            // Recorded even if the mapping ends up in the extension, so a second single mapping of
            // the code point is reported in either case.
            fromUTaken[m.cps[0]] = true;
            // A round trip whose bytes the state table does not take goes to
            // the extension table in both directions; so do fallbacks of a
            // table without fromUnicode tables, and fallbacks to the byte 00
            // of multi-byte tables (where 0 means unmapped).
            uint32_t value;
            bool roundTrip = m.mark == Mark::kRoundTrip;
            // One further case is excluded here: fallbacks of a multi-byte table from code points
            // up to 0xD7FF. For instance, U+00A5 to 5C in a dbcs table goes to the extension,
            // while the same line in an sbcs table stays in the base.
            if (!extFromUStarts.count(m.cps[0]) &&
                stage3ValueOf(src.outputType, m.bytes, &value) && (!roundTrip || toUInBase) &&
                !(src.noFromU && !roundTrip) &&
                !(src.outputType != MBCS_OUTPUT_1 && !roundTrip &&
                  (value == 0 || m.cps[0] <= trie.fastLast))) {
                if (src.outputType == MBCS_OUTPUT_1) {
                    // Single-byte values carry their kind above the byte: 41 becomes 0xF41 as a
                    // round trip and 0x841 as a fallback. Even byte 00 is then different from an
                    // empty stage 3 value.
                    value |= roundTrip ? 0xf00 : 0x800;
                }
                trie.values[m.cps[0]] = {value, roundTrip};
                fromUInBase = true;
                hasFromUFallback |= !roundTrip;
                if (m.cps[0] > 0xffff) {
                    trie.supplementary = true;
                }
            }
        }
        if (toUSide && !toUInBase) {
            ext.addToU(m, m.mark == Mark::kRoundTrip);
        }
        if (toUSide && toUInBase && fromUSide && !fromUInBase && m.mark == Mark::kRoundTrip) {
            // The base converts the bytes, the extension the code point.
            ext.addFromU(m, true, false);
            // The test below is also true for this mapping. Adding it a second time would be
            // reported as a duplicate.
            continue;
        }
        // Takes what the base did not: fallbacks, round trips missing from the base in both
        // directions, and the "s" lines, which have no toUnicode side.
        if ((fromUSide || m.mark == Mark::kSubChar1) && !fromUInBase) {
            ext.addFromU(m, m.mark == Mark::kRoundTrip, m.mark == Mark::kSubChar1);
        }
    }

    // Static data header.
    UConverterStaticInfo info = {};
    // The structure starts zeroed, which supplies the terminator of the name and clears the unused
    // substitution bytes.
    info.structSize = sizeof(UConverterStaticInfo);
    memcpy(info.name, src.name.c_str(), src.name.size());
    info.codepage = src.codepage;
    info.platform = UCNV_QTV;
    info.conversionType = UCNV_MBCS;
    info.minBytesPerChar = (int8_t)src.minBytes;
    info.maxBytesPerChar = (int8_t)src.maxBytes;
    memcpy(info.subChar, src.subChar.data(), src.subChar.size());
    info.subCharLen = (int8_t)src.subChar.size();
    // Both fallback flags describe the base table; fallbacks that went to the extension do not set
    // them.
    info.hasToUFallback = hasToUFallback;
    info.hasFromUFallback = hasFromUFallback;
    info.unicodeMask = trie.supplementary ? 1 : 0;
    info.subChar1 = src.subChar1 >= 0 ? (uint8_t)src.subChar1 : 0;

    Bytes mbcs;
    // The longer header has two more words, for the options and for the full length of stage 2.
    uint32_t headerWords = src.noFromU ? 10 : MBCS_HEADER_V4_LENGTH;
    // Room for the header is reserved now and filled at the end, when all offsets are known.
    // Offsets count from here, the start of the MBCS part.
    mbcs.resize(headerWords * 4, 0);
    uint32_t header[10] = {};
    // The third byte is the high byte of the last fast code point: 0x0F for 0x0FFF, 0xD7 for
    // 0xD7FF, and 0 without a fast range.
    uint8_t version[4] = {(uint8_t)(src.noFromU ? 5 : 4), 3,
                          (uint8_t)(trie.fastLast >= 0 ? trie.fastLast >> 8 : 0), 0};
    if (extOnly) {
        std::string base = src.base;
        // The base name follows the header directly, ends with a zero byte and is padded so that
        // the extension table starts aligned.
        mbcs.insert(mbcs.end(), base.begin(), base.end());
        mbcs.push_back(0);
        pad4(mbcs);
        header[6] = MBCS_OUTPUT_EXT_ONLY;
    } else {
        int32_t n = (int32_t)states.states.size();
        header[1] = (uint32_t)n;
        // State table rows.
        for (int32_t s = 0; s < n; ++s) {
            for (int32_t b = 0; b < 256; ++b) {
                const Entry &e = states.states[s][b];
                int32_t word;
                switch (e.action) {
                case Action::kTransition:
                    word = MBCS_ENTRY_TRANSITION(e.next, (int32_t)states.offset[s][b]);
                    break;
                case Action::kValid:
                    if (states.initial[s]) {
                        auto it = direct.find({s, b});
                        if (it == direct.end()) {
                            // Valid bytes without a base mapping become unassigned. Mappings of
                            // these bytes that went to the extension also leave the entry like
                            // this.
                            word = MBCS_ENTRY_FINAL(e.next, MBCS_STATE_UNASSIGNED, 0);
                        } else {
                            UChar32 c = it->second.first;
                            bool fallback = it->second.second;
                            int32_t action = c <= 0xffff
                                                 ? (fallback ? MBCS_STATE_FALLBACK_DIRECT_16
                                                             : MBCS_STATE_VALID_DIRECT_16)
                                                 : (fallback ? MBCS_STATE_FALLBACK_DIRECT_20
                                                             : MBCS_STATE_VALID_DIRECT_20);
                            // Supplementary code points are stored less 0x10000, so U+20000 is
                            // stored as 0x10000. The action tells the reader which form it is.
                            word = MBCS_ENTRY_FINAL(e.next, action,
                                                    c <= 0xffff ? c : c - 0x10000);
                        }
                    } else {
                        // The entry holds just its own offset. The transitions on the way
                        // contribute the rest of the index.
                        word = MBCS_ENTRY_FINAL(
                            e.next, states.pairs[s] ? MBCS_STATE_VALID_16_PAIR : MBCS_STATE_VALID_16,
                            (int32_t)states.offset[s][b]);
                    }
                    break;
                case Action::kUnassigned:
                    word = MBCS_ENTRY_FINAL(e.next, MBCS_STATE_UNASSIGNED, 0);
                    break;
                case Action::kChangeOnly:
                    word = MBCS_ENTRY_FINAL(e.next, MBCS_STATE_CHANGE_ONLY, 0);
                    break;
                default:
                    word = MBCS_ENTRY_FINAL(e.next, MBCS_STATE_ILLEGAL, 0);
                    break;
                }
                put32(mbcs, (uint32_t)word);
            }
        }
        // Code units: 0xfffe (unassigned) by default; pairs in pair states.
        std::vector<UChar> units((size_t)states.countUnits, 0xfffe);
        std::vector<std::pair<uint32_t, UChar32>> fallbacks;
        std::vector<bool> pairIndex((size_t)states.countUnits, false);
        // Which unit indexes belong to pair states: walk all via-table sequences.
        struct Walk {
            // The same entry of a pair state belongs to as many unit indexes as there are paths to
            // it. Walking all paths is what finds each of them.
            const StateTable &t;
            std::vector<bool> &pairIndex;
            std::vector<UChar> &units;
            void go(int32_t s, uint32_t o, int32_t depth) {
                for (int32_t b = 0; b < 256; ++b) {
                    const Entry &e = t.states[s][b];
                    if (e.action == Action::kTransition && depth < 4) {
                        go(e.next, o + t.offset[s][b], depth + 1);
                    } else if (e.action == Action::kValid && !t.initial[s] && t.pairs[s]) {
                        uint32_t i = o + t.offset[s][b];
                        // Marks the first unit of the pair, which is the index that locate()
                        // returned for the mapping.
                        pairIndex[i] = true;
                        units[i] = 0xfffe;  // unassigned pair: any value but the assigned forms
                        units[i + 1] = 0;
                    }
                }
            }
        };
        for (int32_t s = 0; s < n; ++s) {
            if (states.initial[s]) {
                // Starts at 0 because the transitions of an initial state already include that
                // state's base index.
                Walk{states, pairIndex, units}.go(s, 0, 0);
            }
        }
        for (const auto &entry : unitsByIndex) {
            uint32_t i = entry.first;
            UChar32 c = entry.second;
            bool fallback = unitIsFallback[i];
            if (pairIndex[i]) {
                if (c > 0xffff) {
                    // A surrogate pair is stored as it is for a round trip. A fallback is marked
                    // by moving the lead into the trail range: U+20000 gives D840 DC00, or DC40
                    // DC00 as a fallback.
                    units[i] = fallback ? (UChar)(U16_LEAD(c) | 0x400) : U16_LEAD(c);
                    units[i + 1] = U16_TRAIL(c);
                } else if (!fallback && c < 0xd800) {
                    units[i] = (UChar)c;
                } else {
                    units[i] = fallback ? 0xe001 : 0xe000;
                    units[i + 1] = (UChar)c;
                }
            } else if (fallback || c >= 0xfffe) {
                units[i] = 0xfffe;
                fallbacks.push_back({i, c});
            } else {
                units[i] = (UChar)c;
            }
        }
        std::sort(fallbacks.begin(), fallbacks.end());
        header[2] = (uint32_t)fallbacks.size();
        for (const auto &f : fallbacks) {
            put32(mbcs, f.first);
            put32(mbcs, (uint32_t)f.second);
        }
        header[3] = (uint32_t)mbcs.size();
        for (UChar u : units) {
            put16(mbcs, u);
        }
        pad4(mbcs);
        header[4] = (uint32_t)mbcs.size();
        uint32_t stage3Length, fullStage2Length, fastStage2Length;
        Bytes stage3;
        std::vector<uint16_t> fastIndex;
        Bytes stages = trie.serialize(&stage3Length, &fullStage2Length, &stage3, &fastIndex,
                                      &fastStage2Length);
        if (src.noFromU) {
            // Without the stage 2 blocks that the fast index rebuilds.
            size_t stage1Bytes = (trie.supplementary ? 0x440 : 0x40) * 2;
            // Stage 1 keeps the numbering of the complete stage 2, so header[9] records the full
            // length from which the removed part can be placed again.
            stages.erase(stages.begin() + stage1Bytes,
                         stages.begin() + stage1Bytes + (size_t)fastStage2Length * 4);
        }
        mbcs.insert(mbcs.end(), stages.begin(), stages.end());
        header[5] = (uint32_t)mbcs.size();
        header[7] = stage3Length;
        if (!src.noFromU) {
            mbcs.insert(mbcs.end(), stage3.begin(), stage3.end());
        } else {
            header[8] = 10 | MBCS_OPT_NO_FROM_U;
            header[9] = fullStage2Length;
        }
        // Empty for single-byte tables, so nothing is appended for them.
        for (uint16_t block : fastIndex) {
            put16(mbcs, block);
        }
        header[6] = (uint32_t)src.outputType;
    }
    // An extension-only item gets its table even without any mapping, because it has no other
    // content.
    if (!ext.empty || extOnly) {
        pad4(mbcs);
        uint32_t extOffset = (uint32_t)mbcs.size();
        // The offset shares header word 6 with the output type, which occupies the low eight bits,
        // so 24 bits remain.
        if (extOffset > 0xffffff) {
            fail("the item is too large for an extension table offset");
        }
        Bytes extBytes = ext.serialize();
        mbcs.insert(mbcs.end(), extBytes.begin(), extBytes.end());
        header[6] |= extOffset << 8;
    }
    memcpy(mbcs.data(), version, 4);
    for (uint32_t i = 1; i < headerWords; ++i) {
        memcpy(mbcs.data() + 4 * i, &header[i], 4);
    }
    Built built;
    built.payload.resize(sizeof(info));
    memcpy(built.payload.data(), &info, sizeof(info));
    built.payload.insert(built.payload.end(), mbcs.begin(), mbcs.end());
    return built;
}

// ---------------------------------------------------------------------------
// Reading the item back.

std::string hex(const Bytes &b) {
    std::string s;
    char buffer[4];
    for (uint8_t byte : b) {
        snprintf(buffer, sizeof(buffer), "%02X", byte);
        s += buffer;
    }
    return s;
}

// Loads the built item from memory and converts each mapping in the directions that its mark
// names. Any difference ends the run before main() writes the output.
void verify(const Source &src, const Built &built, const char *baseDir) {
    UErrorCode status = U_ZERO_ERROR;
    // The payload must be 16-byte aligned as it is in a data item.
    std::vector<uint32_t> aligned((built.payload.size() + 3) / 4);
    memcpy(aligned.data(), built.payload.data(), built.payload.size());
    UConverter *cnv = ucnv_MBCSOpenMemory((const uint8_t *)aligned.data(),
                                          (int32_t)built.payload.size(), baseDir, 0, &status);
    if (U_FAILURE(status)) {
        fail(std::string("the built item does not load: ") + u_errorName(status));
    }
    // The closer is declared after the buffer and so destroyed before it; the item's memory
    // outlives the converter on all paths, including exceptions.
    std::unique_ptr<UConverter, void (*)(UConverter *)> closer(cnv, ucnv_close);
    // With the stop callbacks an unmapped character is an error. The default substitution could
    // hide a missing mapping.
    ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    for (const Mapping &m : src.mappings) {
        std::vector<UChar> units = ExtBuilder::utf16(m.cps);
        std::string where = src.name + " line " + std::to_string(m.line) + " (" + hex(m.bytes) + ")";
        if (m.mark == Mark::kRoundTrip || m.mark == Mark::kToU) {
            UChar out[64];
            status = U_ZERO_ERROR;
            // SI/SO tables read double-byte codes after SO.
            Bytes input = m.bytes;
            if (src.outputType == MBCS_OUTPUT_2_SISO && input.size() == 2) {
                // 41 41 is passed as 0E 41 41 0F, which also returns the converter to its
                // single-byte state.
                input.insert(input.begin(), 0x0e);
                input.push_back(0x0f);
            }
            int32_t n = ucnv_toUChars(cnv, out, 64, (const char *)input.data(),
                                      (int32_t)input.size(), &status);
            if (U_FAILURE(status) || n != (int32_t)units.size() ||
                memcmp(out, units.data(), units.size() * 2) != 0) {
                fail(where + ": converts to the wrong code points");
            }
        }
        if (m.mark != Mark::kToU) {
            // Fallbacks are enabled just for ">" mappings. A round trip must convert without them,
            // so one that was stored as a fallback by mistake is caught.
            ucnv_setFallback(cnv, m.mark == Mark::kFromU);
            if (m.mark == Mark::kSubChar1) {
                // These code points have no real mapping, so their result becomes visible only
                // through the substitution callback.
                ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_SUBSTITUTE, nullptr, nullptr,
                                      nullptr, &status);
            }
            char out[64];
            status = U_ZERO_ERROR;
            int32_t n = ucnv_fromUChars(cnv, out, 64, units.data(), (int32_t)units.size(), &status);
            Bytes expected = m.bytes;
            if (m.mark == Mark::kSubChar1) {
                expected = Bytes{(uint8_t)src.subChar1};
                // A separate status is used so that restoring the callback cannot disturb the
                // result of the conversion, which is tested below.
                UErrorCode ignored = U_ZERO_ERROR;
                ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                                      &ignored);
            }
            // For an extension-only table the output type of the base is not known here, so output
            // longer than expected is treated as possibly shifted. The comparison still requires
            // SO in front, SI at the end and the exact bytes between them.
            bool siso = src.outputType == MBCS_OUTPUT_2_SISO ||
                        (src.outputType == MBCS_OUTPUT_EXT_ONLY && n > (int32_t)expected.size());
            // On an error or overflow n may lie outside the buffer. The copy is then empty, and
            // the test below reports the failure.
            Bytes got(out, out + (n > 0 && n <= 64 ? n : 0));
            if (siso && got.size() == expected.size() + 2 && got.front() == 0x0e &&
                got.back() == 0x0f) {
                got = Bytes(got.begin() + 1, got.end() - 1);
            }
            if (U_FAILURE(status) || got != expected) {
                fail(where + ": the code points convert to " + hex(got) + " (" + u_errorName(status) + ")");
            }
            ucnv_setFallback(cnv, FALSE);
        }
    }
}

}  // namespace

// Returns 2 for wrong usage, 1 for a failed build and 0 on success. Writing comes after verify(),
// so a source that fails any check produces no output file.
int main(int argc, char **argv) {
    std::string out, input;
    const char *baseDir = nullptr;
    for (int i = 1; i < argc; ++i) {
        // An option needs a following argument; as the last word it is taken as the source name.
        // If several source names are given, the last one counts.
        if (strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
            out = argv[++i];
        } else if (strcmp(argv[i], "--base-dir") == 0 && i + 1 < argc) {
            baseDir = argv[++i];
        } else {
            input = argv[i];
        }
    }
    if (out.empty() || input.empty()) {
        fprintf(stderr, "usage: makeconv -o <out.cnv> [--base-dir <dir>] <source.txt>\n");
        return 2;
    }
    try {
        Source src = parseSource(input);
        Built built = build(src);
        verify(src, built, baseDir);
        voktools::DataItemIdentity identity = {{'c', 'n', 'v', 't'}, {6, 2, 0, 0}, {0, 0, 0, 0}};
        std::string error;
        // The writer reports problems through its return value and text; passing them to fail()
        // gives them the same message form and exit code as the other errors.
        if (!voktools::writeDataItem(out, identity, built.payload, error)) {
            fail(error);
        }
    } catch (const std::exception &e) {
        fprintf(stderr, "makeconv: %s\n", e.what());
        return 1;
    }
    return 0;
}
