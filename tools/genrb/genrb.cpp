// genrb: compiles bundle sources (datapkg/sources/bundles/README.md) into
// ".res" items, then reads each one back through the library.
//
//   genrb [--format 1.0|1|2] [--pool] -d <out directory> <source.txt>...
//
// --format picks the stored format (default 2). --pool writes "pool.res"
// with every key of the given bundles and makes the bundles take their keys
// from it (format 2). Each bundle is written as <out directory>/<name>.res.
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "bundle.h"
#include "dataheader.h"

namespace {

int usage() {
    fprintf(stderr, "usage: genrb [--format 1.0|1|2] [--pool] -d <out directory> <source.txt>...\n");
    return 2;
}

std::vector<uint8_t> writeChecked(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::string error;
    if (!voktools::writeFile(path, bytes, error)) throw std::runtime_error(error);
    return bytes;
}

}  // namespace

int main(int argc, char **argv) {
    genrb::Format format = genrb::Format::V2_0;
    bool usePool = false;
    std::string outDir;
    std::vector<std::string> sources;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--format" && i + 1 < argc) {
            std::string f = argv[++i];
            if (f == "1.0") format = genrb::Format::V1_0;
            else if (f == "1") format = genrb::Format::V1_2;
            else if (f == "2") format = genrb::Format::V2_0;
            else return usage();
        } else if (arg == "--pool") {
            usePool = true;
        } else if (arg == "-d" && i + 1 < argc) {
            outDir = argv[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            return usage();
        } else {
            sources.push_back(arg);
        }
    }
    if (outDir.empty() || sources.empty() || (usePool && format != genrb::Format::V2_0)) {
        return usage();
    }
    try {
        std::vector<genrb::Bundle> bundles;
        for (const std::string &source : sources) {
            std::vector<uint8_t> bytes;
            std::string error;
            if (!voktools::readFile(source, bytes, error)) throw std::runtime_error(error);
            bundles.push_back(genrb::parseBundle(std::string(bytes.begin(), bytes.end()), source));
            // Each file is named after its bundle, so builds know their outputs.
            size_t slash = source.find_last_of('/');
            std::string stem = source.substr(slash == std::string::npos ? 0 : slash + 1);
            stem = stem.substr(0, stem.rfind('.'));
            if (stem != bundles.back().name) {
                throw std::runtime_error(source + ": the bundle is named \"" + bundles.back().name +
                                         "\", the file \"" + stem + "\"");
            }
        }
        genrb::Pool pool;
        std::vector<uint8_t> poolItem;
        if (usePool) {
            pool = genrb::makePool(bundles);
            poolItem = writeChecked(outDir + "/pool.res", genrb::writePoolBundle(pool));
        }
        for (const genrb::Bundle &bundle : bundles) {
            std::vector<uint8_t> item = writeChecked(
                outDir + "/" + bundle.name + ".res",
                genrb::writeBundle(bundle, format, usePool ? &pool : nullptr));
            genrb::verifyBundle(bundle, item, usePool ? &poolItem : nullptr);
        }
    } catch (const std::exception &e) {
        fprintf(stderr, "genrb: %s\n", e.what());
        return 1;
    }
    return 0;
}
