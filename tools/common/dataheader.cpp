// The standard data header and file I/O shared by the builders.

#include "dataheader.h"

#include <stdio.h>
#include <string.h>

#include "data/udatamem.h"

namespace voktools {

// Builds the header in front of an item's payload and moves whole files between disk and memory.
// makeDataHeader() yields the padded header, and writeDataItem() appends the payload and hands the
// result to writeFile(), so an item is complete in memory before its file is opened. The file
// functions return false and name the path in error when they fail.
std::vector<uint8_t> makeDataHeader(const DataItemIdentity &identity,
                                    const std::string &description) {
    DataHeader header;
    memset(&header, 0, sizeof(header));
    header.dataHeader.magic1 = 0xda;
    header.dataHeader.magic2 = 0x27;
    header.info.size = sizeof(UDataInfo);
    header.info.isBigEndian = U_IS_BIG_ENDIAN;
    header.info.charsetFamily = U_CHARSET_FAMILY;
    header.info.sizeofUChar = U_SIZEOF_UCHAR;
    memcpy(header.info.dataFormat, identity.dataFormat, 4);
    memcpy(header.info.formatVersion, identity.formatVersion, 4);
    memcpy(header.info.dataVersion, identity.dataVersion, 4);

    size_t size = sizeof(header) + (description.empty() ? 0 : description.size() + 1);
    // Rounds up to a multiple of 16: 35 becomes 48, and 48 stays.
    size = (size + 15) & ~(size_t)15;
    header.dataHeader.headerSize = (uint16_t)size;

    // The zero fill supplies the description's NUL and the padding.
    std::vector<uint8_t> bytes(size, 0);
    memcpy(bytes.data(), &header, sizeof(header));
    memcpy(bytes.data() + sizeof(header), description.data(), description.size());
    return bytes;
}

bool writeDataItem(const std::string &path, const DataItemIdentity &identity,
                   const std::vector<uint8_t> &payload, std::string &error,
                   const std::string &description) {
    std::vector<uint8_t> bytes = makeDataHeader(identity, description);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return writeFile(path, bytes, error);
}

bool readFile(const std::string &path, std::vector<uint8_t> &bytes, std::string &error) {
    FILE *file = fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = "cannot open " + path;
        return false;
    }
    bytes.clear();
    uint8_t block[65536];
    size_t n;
    while ((n = fread(block, 1, sizeof(block), file)) > 0) {
        bytes.insert(bytes.end(), block, block + n);
    }
    // fread() returns 0 at the end and on an error alike, so ferror() decides, while the file is
    // still open.
    bool ok = ferror(file) == 0;
    fclose(file);
    if (!ok) {
        error = "cannot read " + path;
    }
    return ok;
}

bool writeFile(const std::string &path, const std::vector<uint8_t> &bytes, std::string &error) {
    FILE *file = fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot create " + path;
        return false;
    }
    bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose() stands first so that it runs after a short write too; it flushes buffered bytes and
    // can itself fail.
    ok = fclose(file) == 0 && ok;
    if (!ok) {
        error = "cannot write " + path;
    }
    return ok;
}

}  // namespace voktools
