// genaliases: compiles a charset alias source into the "cnvalias" data item
// and reads the item back through the library's alias table reader, checking
// that every alias finds its converter.
//
//   genaliases -o <cnvalias.vok> <aliases.txt>
//
// The source format is described in datapkg/sources/conversion/aliases/README.md.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "conversion/ucnv_io.h"
#include "dataheader.h"

namespace {

// Turns the text source into numbered lists, and writes them as one item once the library has
// looked up the names in it. parseSource() fills a Source, in which the number of a converter or
// tag is its position; build() and verify() rely on that order. build() collects the strings in
// one Strings table, refers to them by 16-bit offsets and puts the sections behind a list of their
// sizes. main() stops at the first step that returns false, before the output file is opened.
constexpr size_t kMaxNameLength = 59;
// Name of an extra tag that build() numbers after the source's own; its lists hold a converter's
// names whatever their tags.
const char *const kHiddenTag = "ALL";

struct Alias {
    std::string name;
    std::vector<std::pair<int, bool>> tags;  // tag number, preferred
};

struct Converter {
    std::string name;
    std::vector<Alias> aliases;  // the canonical name first
};

struct Source {
    // Positions here are the tag numbers in Alias::tags; the hidden tag is not among them.
    std::vector<std::string> tags;
    std::vector<Converter> converters;
};

// The buffer has room for the name's own length and a NUL, so the comparison form must not be
// longer than the name; Strings::normalizedBytes() depends on the same.
std::string normalized(const std::string &name) {
    std::vector<char> buffer(name.size() + 1);
    ucnv_io_stripASCIIForCompare(buffer.data(), name.c_str());
    return buffer.data();
}

// Accepts 1 to 59 characters. The comma is in the set because converter names may carry options;
// '*' is not, so a preferred mark on the name itself is refused.
bool isInvariantName(const std::string &name) {
    if (name.empty() || name.size() > kMaxNameLength) {
        return false;
    }
    for (char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              strchr("-_.:,=+()/ ", c) != nullptr)) {
            return false;
        }
    }
    return true;
}

bool fail(const std::string &path, int line, const std::string &message) {
    fprintf(stderr, "genaliases: %s:%d: %s\n", path.c_str(), line, message.c_str());
    return false;
}

// Reads the tag words after the first word of a line into alias.
bool readTags(std::istringstream &words, const Source &source, Alias &alias,
              const std::string &path, int line) {
    std::string word;
    while (words >> word) {
        // The star is cut off before the lookup: "X*" means the tag X, marked preferred.
        bool preferred = !word.empty() && word.back() == '*';
        if (preferred) {
            word.pop_back();
        }
        auto it = std::find(source.tags.begin(), source.tags.end(), word);
        if (it == source.tags.end()) {
            return fail(path, line, "unknown tag " + word);
        }
        // The index is the tag's number, so a tag has to be declared before a name uses it.
        alias.tags.push_back({(int)(it - source.tags.begin()), preferred});
    }
    return true;
}

bool parseSource(const std::string &path, Source &source) {
    std::ifstream in(path);
    if (!in) {
        return fail(path, 0, "cannot read the file");
    }
    std::string text;
    int lineNumber = 0;
    while (std::getline(in, text)) {
        ++lineNumber;
        // A '#' starts a comment anywhere in a line, so no name or tag can contain one.
        size_t hash = text.find('#');
        if (hash != std::string::npos) {
            text.erase(hash);
        }
        std::istringstream words(text);
        std::string first;
        if (!(words >> first)) {
            continue;
        }
        // A word was read, so text[0] exists. An indented "tags" or "converter" is taken as an
        // alias of that spelling.
        bool indented = text[0] == ' ' || text[0] == '\t';
        if (!indented && first == "tags") {
            if (!source.tags.empty() || !source.converters.empty()) {
                return fail(path, lineNumber, "the tags line must come first, once");
            }
            std::string tag;
            while (words >> tag) {
                // build() adds the hidden tag itself, and the second number of a repeated tag
                // could not be reached by readTags().
                if (tag == kHiddenTag ||
                    std::find(source.tags.begin(), source.tags.end(), tag) != source.tags.end()) {
                    return fail(path, lineNumber, "tag " + tag + " given twice or reserved");
                }
                source.tags.push_back(tag);
            }
        } else if (!indented && first == "converter") {
            Converter converter;
            Alias alias;
            // A converter name may carry options after ',' but no spaces.
            if (!(words >> alias.name) || !isInvariantName(alias.name)) {
                return fail(path, lineNumber, "a converter needs a name of invariant characters");
            }
            if (!readTags(words, source, alias, path, lineNumber)) {
                return false;
            }
            // The canonical name is also the first alias, so lookups and tagged lists treat it
            // like the others.
            converter.name = alias.name;
            converter.aliases.push_back(alias);
            source.converters.push_back(converter);
        } else if (indented) {
            if (source.converters.empty()) {
                return fail(path, lineNumber, "an alias before the first converter");
            }
            Alias alias;
            alias.name = first;
            if (!isInvariantName(alias.name)) {
                return fail(path, lineNumber, "an alias of invariant characters expected");
            }
            if (!readTags(words, source, alias, path, lineNumber)) {
                return false;
            }
            source.converters.back().aliases.push_back(alias);
        } else {
            return fail(path, lineNumber, "unknown line: " + first);
        }
    }
    // Converter numbers then end at 4094 and stay clear of the bits 0x4000 and 0x8000 that build()
    // adds to them.
    if (source.converters.empty() || source.converters.size() > 0xfff) {
        return fail(path, lineNumber, "between 1 and 4095 converters expected");
    }
    return true;
}

// The string table, with each string at an even byte offset; offset 0 is
// the empty string that marks empty slots.
class Strings {
public:
    Strings() { bytes_.assign(2, 0); }

    // Offsets count 16-bit units. In a new table "UTF-8" gets offset 1 and fills 6 bytes with its
    // NUL, so the next string gets offset 4. A spelling added before returns its old offset. Past
    // 65535 the cast cuts the offset, so fits() must be checked before the offsets are written
    // out.
    uint16_t add(const std::string &s) {
        auto it = offsets_.find(s);
        if (it != offsets_.end()) {
            return it->second;
        }
        size_t offset = bytes_.size() / 2;
        bytes_.insert(bytes_.end(), s.begin(), s.end());
        bytes_.push_back(0);
        if (bytes_.size() % 2 != 0) {
            bytes_.push_back(0);
        }
        offsets_[s] = (uint16_t)offset;
        return (uint16_t)offset;
    }

    bool fits() const { return bytes_.size() / 2 <= 0xffff; }
    const std::vector<char> &bytes() const { return bytes_; }

    // The same layout with each string in its comparison form.
    std::vector<char> normalizedBytes() const {
        // One offset thus finds both a name and its comparison form; a shorter form is followed by
        // zeros.
        std::vector<char> out(bytes_.size(), 0);
        for (const auto &entry : offsets_) {
            std::string n = normalized(entry.first);
            memcpy(out.data() + 2 * (size_t)entry.second, n.c_str(), n.size() + 1);
        }
        return out;
    }

private:
    std::vector<char> bytes_;
    std::map<std::string, uint16_t> offsets_;
};

// Low byte first, whatever the host's byte order: 0x4003 becomes 03 40.
void appendUnits(std::vector<uint8_t> &out, const std::vector<uint16_t> &units) {
    for (uint16_t u : units) {
        out.push_back((uint8_t)u);
        out.push_back((uint8_t)(u >> 8));
    }
}

void appendWord(std::vector<uint8_t> &out, uint32_t w) {
    for (int i = 0; i < 4; ++i) {
        out.push_back((uint8_t)(w >> (8 * i)));
    }
}

bool build(const Source &source, std::vector<uint8_t> &payload) {
    Strings strings;
    uint32_t converterCount = (uint32_t)source.converters.size();
    uint32_t tagCount = (uint32_t)source.tags.size() + 1;

    std::vector<uint16_t> converterList, tagList;
    for (const Converter &c : source.converters) {
        converterList.push_back(strings.add(c.name));
    }
    for (const std::string &tag : source.tags) {
        tagList.push_back(strings.add(tag));
    }
    tagList.push_back(strings.add(kHiddenTag));

    // Distinct aliases by comparison form; an alias of several converters is
    // ambiguous and resolves to the first.
    struct Entry {
        uint16_t ref;
        uint32_t converter;
        bool ambiguous;
    };
    std::map<std::string, Entry> byForm;
    for (uint32_t i = 0; i < converterCount; ++i) {
        for (const Alias &a : source.converters[i].aliases) {
            // The first name with a form supplies the spelling and the converter. Another spelling
            // under the same converter changes nothing here; one under a later converter sets the
            // ambiguous flag.
            std::string form = normalized(a.name);
            auto it = byForm.find(form);
            if (it == byForm.end()) {
                byForm[form] = {strings.add(a.name), i, false};
            } else if (it->second.converter != i) {
                it->second.ambiguous = true;
            }
        }
    }
    std::vector<uint16_t> aliasList, untagged;
    // aliasList and untagged stay parallel: entry k of one is the alias, entry k of the other its
    // converter.
    for (const auto &entry : byForm) {  // std::map sorts by the comparison form
        aliasList.push_back(entry.second.ref);
        uint32_t converter = entry.second.converter;
        uint16_t value = (uint16_t)converter;
        // A comma marks a converter name with options. An ambiguous alias of such a converter with
        // number 5 gets 5 + 0x4000 + 0x8000 = 0xC005.
        if (source.converters[converter].name.find(',') != std::string::npos) {
            value |= 0x4000;
        }
        if (entry.second.ambiguous) {
            value |= 0x8000;
        }
        untagged.push_back(value);
    }

    // Per tag and converter: the names under that tag, preferred ones first.
    std::vector<uint16_t> taggedArray(tagCount * converterCount, 0);
    std::vector<uint16_t> taggedLists(1, 0);  // offset 0 means none
    for (uint32_t tag = 0; tag < tagCount; ++tag) {
        for (uint32_t i = 0; i < converterCount; ++i) {
            std::vector<uint16_t> preferred, others;
            std::vector<std::string> seen;
            for (const Alias &a : source.converters[i].aliases) {
                // Exact spellings are compared, so variants of a name stay apart; of repeated
                // ones, the first listed under this tag decides whether it is preferred.
                if (std::find(seen.begin(), seen.end(), a.name) != seen.end()) {
                    continue;
                }
                // The last tag is the hidden one and lists each name. No Alias carries its number,
                // so nothing is preferred there and the names keep source order, the canonical one
                // first.
                bool listed = tag == tagCount - 1, isPreferred = false;
                for (const auto &t : a.tags) {
                    if ((uint32_t)t.first == tag) {
                        listed = true;
                        isPreferred = isPreferred || t.second;
                    }
                }
                if (listed) {
                    seen.push_back(a.name);
                    (isPreferred ? preferred : others).push_back(strings.add(a.name));
                }
            }
            if (preferred.empty() && others.empty()) {
                continue;
            }
            if (taggedLists.size() > 0xffff) {
                fprintf(stderr, "genaliases: the tagged alias lists exceed 65535 units\n");
                return false;
            }
            // One row per tag: with 10 converters, tag 2 and converter 3 use cell 23. It points to
            // a count followed by the names, so a list of three names takes four units.
            taggedArray[tag * converterCount + i] = (uint16_t)taggedLists.size();
            taggedLists.push_back((uint16_t)(preferred.size() + others.size()));
            taggedLists.insert(taggedLists.end(), preferred.begin(), preferred.end());
            taggedLists.insert(taggedLists.end(), others.begin(), others.end());
        }
    }
    // Checked after the loops above, since they can still add spellings that byForm left out.
    if (!strings.fits()) {
        fprintf(stderr, "genaliases: the string table exceeds 65535 units\n");
        return false;
    }
    // Normalized names in a table of their own; option bits recorded.
    std::vector<uint16_t> options = {1, 1};
    std::vector<char> stringBytes = strings.bytes();
    std::vector<char> normalizedBytes = strings.normalizedBytes();

    // The size words and the data below both follow this order.
    std::vector<const std::vector<uint16_t> *> sections = {
        &converterList, &tagList, &aliasList, &untagged, &taggedArray, &taggedLists, &options};
    // Nine sizes follow, for seven sections and two string tables, each counted in 16-bit units.
    appendWord(payload, 9);
    for (const auto *s : sections) {
        appendWord(payload, (uint32_t)s->size());
    }
    appendWord(payload, (uint32_t)(stringBytes.size() / 2));
    appendWord(payload, (uint32_t)(normalizedBytes.size() / 2));
    for (const auto *s : sections) {
        appendUnits(payload, *s);
    }
    payload.insert(payload.end(), stringBytes.begin(), stringBytes.end());
    payload.insert(payload.end(), normalizedBytes.begin(), normalizedBytes.end());
    return true;
}

// Reads the payload back through the library: every alias must find its
// converter, and every converter's name its own number.
bool verify(const Source &source, const std::vector<uint8_t> &payload) {
    UAliasTable table;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_io_parseAliasTable(payload.data(), (int32_t)payload.size(), &table, &status);
    if (U_FAILURE(status)) {
        fprintf(stderr, "genaliases: the library rejects the table: %s\n", u_errorName(status));
        return false;
    }
    for (uint32_t i = 0; i < source.converters.size(); ++i) {
        for (const Alias &a : source.converters[i].aliases) {
            // Reset for each lookup, so that a warning from one alias does not excuse the next.
            status = U_ZERO_ERROR;
            uint32_t found = ucnv_io_findConverterIn(&table, a.name.c_str(), nullptr, &status);
            // An ambiguous alias leads to its first converter, so a mismatch under a later one is
            // expected and comes with the warning.
            if (found != i && status != U_AMBIGUOUS_ALIAS_WARNING) {
                fprintf(stderr, "genaliases: %s reads back as converter %u instead of %s\n",
                        a.name.c_str(), found, source.converters[i].name.c_str());
                return false;
            }
        }
    }
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    // Exit code 2 means a wrong command line, 1 a failure in the source, the table or the writing.
    if (argc != 4 || strcmp(argv[1], "-o") != 0) {
        fprintf(stderr, "usage: genaliases -o <cnvalias.vok> <aliases.txt>\n");
        return 2;
    }
    Source source;
    std::vector<uint8_t> payload;
    if (!parseSource(argv[3], source) || !build(source, payload) || !verify(source, payload)) {
        return 1;
    }
    voktools::DataItemIdentity identity = {{'C', 'v', 'A', 'l'}, {3, 0, 1, 0}, {0, 0, 0, 0}};
    std::string error;
    if (!voktools::writeDataItem(argv[2], identity, payload, error)) {
        fprintf(stderr, "genaliases: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
