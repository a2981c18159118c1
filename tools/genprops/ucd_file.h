// Reader of the Unicode Character Database text format: one record per
// line, fields separated by ';' (or another separator), '#' comments, a code
// point or a range "XXXX..YYYY" in the first field, and "# @missing:" lines
// that give the default value of code points that the file does not list.
#ifndef GENPROPS_UCD_FILE_H
#define GENPROPS_UCD_FILE_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace genprops {

struct UcdRecord {
    int32_t start = 0;             // first code point
    int32_t end = 0;               // last code point (inclusive)
    std::vector<std::string> fields;  // the fields after the code point field, trimmed
    bool isMissingDefault = false;    // from a "# @missing:" line
};

// Parses "0041" or "0041..005A" (also "U+0041"); throws on malformed text.
void parseCodePointRange(const std::string &text, int32_t &start, int32_t &end);
int32_t parseCodePoint(const std::string &text);
// Parses a space-separated list of hex code points ("0053 0073").
std::vector<int32_t> parseCodePoints(const std::string &text);

// Calls visit for every record of the file, in file order, including the
// @missing defaults. Throws std::runtime_error (with file and line) when the
// file cannot be read or a line is malformed.
void readUcdFile(const std::string &path, char separator,
                 const std::function<void(const UcdRecord &)> &visit);

// The same with ';' as the separator.
inline void readUcdFile(const std::string &path, const std::function<void(const UcdRecord &)> &visit) {
    readUcdFile(path, ';', visit);
}

// Calls visit with the fields of every non-comment line of a file whose
// lines do not start with code points (PropertyAliases.txt,
// PropertyValueAliases.txt).
void readNameFile(const std::string &path, const std::function<void(const std::vector<std::string> &)> &visit);

// Loose form of a property or value name: lowercase ASCII without '-', '_',
// spaces and white space.
std::string looseName(const std::string &name);

}  // namespace genprops

#endif
