// The text corpora the build writes from the published locale data (one
// UTF-8 file per script, at least 1 MiB each; bench/corpora.py), read once.
#ifndef VOK_BENCH_BENCH_CORPUS_H
#define VOK_BENCH_BENCH_CORPUS_H

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vokbench {

struct TextCorpus {
    std::string name;
    std::string utf8;
};

// The corpus file's bytes, or empty (with a note on stderr) when it is missing.
inline std::string readCorpusFile(const std::string &name) {
    std::ifstream in(std::string(VOK_BENCH_CORPUS_DIR) + "/" + name + ".txt", std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "corpus %s missing (built from the CLDR data at build time)\n",
                     name.c_str());
        return std::string();
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Every script corpus that is there, in a fixed order.
inline const std::vector<TextCorpus> &textCorpora() {
    static const std::vector<TextCorpus> all = [] {
        std::vector<TextCorpus> list;
        for (const char *name : {"english", "french_german", "cyrillic", "greek", "arabic",
                                 "devanagari", "cjk", "emoji", "mixed"}) {
            std::string text = readCorpusFile(name);
            if (!text.empty()) {
                list.push_back({name, std::move(text)});
            }
        }
        return list;
    }();
    return all;
}

}  // namespace vokbench

#endif
