// The standard data header that every builder writes in front of its items,
// and the file I/O they share.
#ifndef VOK_TOOLS_DATAHEADER_H
#define VOK_TOOLS_DATAHEADER_H

#include <stdint.h>

#include <string>
#include <vector>

#include "vok/udata.h"

namespace voktools {

/* Identity of an item: data format (four characters) and the two versions. */
struct DataItemIdentity {
    char dataFormat[4];
    uint8_t formatVersion[4];
    uint8_t dataVersion[4];
};

/*
 * The header for this platform (little-endian, ASCII family): size word,
 * magic, UDataInfo, then the NUL-terminated description (may be empty),
 * padded so that the payload starts on a 16-byte boundary.
 */
std::vector<uint8_t> makeDataHeader(const DataItemIdentity &identity,
                                    const std::string &description = std::string());

/* Writes header + payload to path; false with a message in error on failure. */
bool writeDataItem(const std::string &path, const DataItemIdentity &identity,
                   const std::vector<uint8_t> &payload, std::string &error,
                   const std::string &description = std::string());

bool readFile(const std::string &path, std::vector<uint8_t> &bytes, std::string &error);
bool writeFile(const std::string &path, const std::vector<uint8_t> &bytes, std::string &error);

}  // namespace voktools

#endif
