// Shared helpers of the bundle tests: the fixture sets and bundles built in
// memory from source text.
#ifndef VOK_TESTS_RESOURCES_BUNDLE_TEST_UTIL_H
#define VOK_TESTS_RESOURCES_BUNDLE_TEST_UTIL_H

#include <string>
#include <vector>

#include "bundle.h"
#include "data/udatamem.h"
#include "resources/uresdata.h"

namespace bundletest {

/* The package path of a compiled fixture set: "v2", "v1", "v10" or "pooled". */
inline std::string fixture(const char *set) {
    return std::string(VOK_BUNDLE_FIXTURES) + "/" + set;
}

/* A ".res" item (header and body) compiled from source text. */
inline std::vector<uint8_t> compile(const std::string &source,
                                    genrb::Format format = genrb::Format::V2_0) {
    return genrb::writeBundle(genrb::parseBundle(source, "test"), format, nullptr);
}

inline int32_t headerSize(const std::vector<uint8_t> &item) {
    return ((const DataHeader *)item.data())->dataHeader.headerSize;
}

/* Reads the item's body in place; the item must outlive the state. */
inline UErrorCode read(ResourceData &data, const std::vector<uint8_t> &item, int32_t length = -2) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t h = headerSize(item);
    res_read(&data, &((const DataHeader *)item.data())->info, item.data() + h,
             length == -2 ? (int32_t)item.size() - h : length, &status);
    return status;
}

/* A temporary directory that is removed with its files. */
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string &path() const { return dir; }
    void write(const std::string &name, const std::vector<uint8_t> &bytes) const;

private:
    std::string dir;
};

}  // namespace bundletest

#endif
