// The mapping sources of the conversion tables (datapkg/sources/conversion)
// as the tests read them: the header's name, output form, base and code
// page, the cross-check notes ("#@whatwg", "#@python", "#@iconv" and the
// byte sequences where each differs) and the mappings by kind.
#ifndef VOK_TESTS_MAPPING_SOURCE_H
#define VOK_TESTS_MAPPING_SOURCE_H

#include <stdint.h>
#include <stdlib.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "vok/utypes.h"

#include "conversion_test_util.h"

namespace convtest {

struct MappingSource {
    std::string name, output, base, whatwg, python, iconv;
    int32_t codepage = 0;
    bool found = false;  // the file could be read
    // toUnicode mappings ('=' and '<'), fromUnicode round trips ('=') and fallbacks ('>').
    std::map<std::string, std::vector<UChar32>> toU;
    std::map<std::vector<UChar32>, std::string> fromU, fallback;
    std::set<std::string> whatwgDiffers, pythonDiffers, iconvDiffers;
};

inline std::string mappingSourceDir() {
    return std::string(VOK_TEST_FIXTURES_DIR) + "/../../datapkg/sources/conversion/";
}

inline MappingSource readMappingSource(const std::string &path) {
    MappingSource s;
    std::ifstream in(path);
    s.found = in.good();
    std::string line;
    bool mappings = false;
    while (std::getline(in, line)) {
        std::stringstream words(line);
        std::string a, b, c;
        words >> a >> b >> c;
        if (a == "#@whatwg") {
            s.whatwg = b;
        } else if (a == "#@whatwg-differs") {
            s.whatwgDiffers.insert(fromHex(b));
        } else if (a == "#@python") {
            s.python = b;
        } else if (a == "#@python-differs") {
            s.pythonDiffers.insert(b);
        } else if (a == "#@iconv") {
            s.iconv = b;
        } else if (a == "#@iconv-differs") {
            s.iconvDiffers.insert(b);
        } else if (a.empty() || a[0] == '#') {
            continue;
        } else if (!mappings) {
            if (a == "name") s.name = b;
            if (a == "output") s.output = b;
            if (a == "base") s.base = b;
            if (a == "codepage") s.codepage = atoi(b.c_str());
            if (a == "mappings") mappings = true;
        } else {
            std::vector<UChar32> cps;
            std::stringstream parts(b);
            std::string part;
            while (std::getline(parts, part, '+')) cps.push_back((UChar32)strtol(part.c_str(), nullptr, 16));
            const std::string bytes = fromHex(a);
            if (c == "=" || c == "<") s.toU[bytes] = cps;
            if (c == "=") s.fromU[cps] = bytes;
            if (c == ">") s.fallback[cps] = bytes;
        }
    }
    return s;
}

}  // namespace convtest

#endif
