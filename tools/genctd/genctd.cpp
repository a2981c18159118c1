// genctd: compiles word lists (UTF-8, one word a line) into a ".ctd" trie
// dictionary item with the "TrDc" data header.
//
//   genctd -o <out.ctd> <words.txt>...
//
// Lines starting with '#' and empty lines are skipped; spaces around a word
// are not part of it. The words of all lists are deduplicated, sorted in
// code unit order, added to a ternary tree middle first (so that it is
// balanced) and compacted. The item is then read back with the library:
// its words must be exactly the input words, every word's dictionary
// prefixes must be found, and swapping it to the other byte order and back
// must give it unchanged.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "breaks/triedict.h"
#include "data/udataswp.h"
#include "builder.h"
#include "dataheader.h"
#include "vok/strenum.h"
#include "vok/unistr.h"
#include "vok/ustrtrns.h"
#include "vok/utext.h"

namespace {

using vok_48_48_qmx::CompactTrieDictionary;
using vok_48_48_qmx::MutableTrieDictionary;
using vok_48_48_qmx::StringEnumeration;
using vok_48_48_qmx::UnicodeString;

[[noreturn]] void fail(const std::string &message) { throw std::runtime_error(message); }

std::u16string toUTF16(const std::string &utf8, const std::string &where) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, utf8.data(), (int32_t)utf8.size(), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) status = U_ZERO_ERROR;
    std::u16string units((size_t)length, u'\0');
    u_strFromUTF8(reinterpret_cast<UChar *>(&units[0]), length + 1, &length, utf8.data(),
                  (int32_t)utf8.size(), &status);
    if (U_FAILURE(status)) fail(where + ": not UTF-8");
    return units;
}

void readWords(const std::string &path, std::set<std::u16string> &words) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot read " + path);
    std::string line;
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        size_t last = line.find_last_not_of(" \t\r");
        std::string where = path + ":" + std::to_string(lineNumber);
        std::u16string word = toUTF16(line.substr(first, last + 1 - first), where);
        for (char16_t u : word) {
            // The dictionary holds code units of the Basic Multilingual Plane.
            if (u >= 0xd800 && u <= 0xdfff) fail(where + ": a character outside the BMP");
        }
        words.insert(word);
    }
}

UnicodeString toUnicodeString(const std::u16string &s) {
    return UnicodeString(reinterpret_cast<const UChar *>(s.data()), (int32_t)s.size());
}

// The item's words and prefix matches are exactly those of the input.
void verifyWords(const CompactTrieDictionary &dict, const std::set<std::u16string> &words) {
    UErrorCode status = U_ZERO_ERROR;
    StringEnumeration *e = dict.openWords(status);
    if (U_FAILURE(status)) fail(std::string("openWords: ") + u_errorName(status));
    auto expected = words.begin();
    size_t n = 0;
    for (const UnicodeString *w; (w = e->snext(status)) != nullptr; ++expected, ++n) {
        if (expected == words.end() || *w != toUnicodeString(*expected)) {
            delete e;
            fail("the dictionary's words differ from the input at word " + std::to_string(n + 1));
        }
    }
    int32_t count = e->count(status);
    delete e;
    if (U_FAILURE(status) || expected != words.end() || count != (int32_t)words.size())
        fail("the dictionary lacks input words");

    UText *text = nullptr;
    for (const std::u16string &word : words) {
        text = utext_openUChars(text, reinterpret_cast<const UChar *>(word.data()), (int64_t)word.size(),
                                &status);
        int32_t lengths[20];
        int found = 0;
        int32_t consumed = dict.matches(text, (int32_t)word.size(), lengths, found, 20);
        std::vector<int32_t> want;
        for (size_t k = 1; k <= word.size() && want.size() < 20; ++k) {
            if (words.count(word.substr(0, k)) != 0) want.push_back((int32_t)k);
        }
        if (consumed != (int32_t)word.size() || std::vector<int32_t>(lengths, lengths + found) != want)
            fail("matching a word does not give its dictionary prefixes");
    }
    utext_close(text);
}

}  // namespace

int main(int argc, char **argv) {
    std::string output;
    std::vector<std::string> sources;
    if (!voktools::parseOutputAndSources(argc, argv, output, sources)) {
        fprintf(stderr, "usage: genctd -o <out.ctd> <words.txt>...\n");
        return 2;
    }
    try {
        std::set<std::u16string> words;
        for (const std::string &source : sources) readWords(source, words);
        std::vector<UnicodeString> sorted;
        for (const std::u16string &w : words) sorted.push_back(toUnicodeString(w));

        UErrorCode status = U_ZERO_ERROR;
        MutableTrieDictionary *mutableDict =
            MutableTrieDictionary::fromSortedWords(sorted.data(), (int32_t)sorted.size(), status);
        CompactTrieDictionary compact(*mutableDict, status);
        delete mutableDict;
        if (U_FAILURE(status)) fail(std::string("building the dictionary: ") + u_errorName(status));

        const uint8_t *body = static_cast<const uint8_t *>(compact.data());
        std::vector<uint8_t> payload(body, body + compact.dataSize());
        voktools::DataItemIdentity identity = {{'T', 'r', 'D', 'c'}, {1, 0, 0, 0}, {1, 0, 0, 0}};
        std::string error;
        if (!voktools::writeDataItem(output, identity, payload, error)) fail(error);

        // Read the written item back.
        std::vector<uint8_t> item;
        if (!voktools::readFile(output, item, error)) fail(error);
        if (item.size() < 24 ||
            !triedict_isAcceptable(nullptr, nullptr, nullptr, reinterpret_cast<const UDataInfo *>(item.data() + 4)))
            fail("the written header is not a trie dictionary's");
        size_t headerSize = (size_t)(item[0] | (item[1] << 8));
        std::vector<uint32_t> aligned((item.size() - headerSize + 3) / 4);
        memcpy(aligned.data(), item.data() + headerSize, item.size() - headerSize);
        CompactTrieDictionary readBack(aligned.data(), (int32_t)(item.size() - headerSize), status);
        if (U_FAILURE(status)) fail(std::string("reading the item back: ") + u_errorName(status));
        verifyWords(readBack, words);
        if (voktools::swapRoundTrip(triedict_swap, item, error) < 0) fail(error);
        printf("genctd: %s: %zu words, %u bytes\n", output.c_str(), words.size(), compact.dataSize());
    } catch (const std::exception &e) {
        fprintf(stderr, "genctd: %s\n", e.what());
        remove(output.c_str());
        return 1;
    }
    return 0;
}
