// The command line and the read-back check shared by the data builders.
#ifndef VOK_TOOLS_BUILDER_H
#define VOK_TOOLS_BUILDER_H

#include <stdint.h>

#include <string>
#include <vector>

#include "data/udataswp.h"

namespace voktools {

/* Reads the command line "-o <output> <source>..."; false when the output or
   every source is missing. */
bool parseOutputAndSources(int argc, char **argv, std::string &output, std::vector<std::string> &sources);

/*
 * Swaps a whole item (header and payload) to big-endian and back with its
 * swap function. Returns the length the swapper claims, or -1 with a message
 * in error when a pass fails, claims more than the item, the two passes
 * disagree or the item does not come back unchanged.
 */
int32_t swapRoundTrip(UDataSwapFn *swap, const std::vector<uint8_t> &item, std::string &error);

}  // namespace voktools

#endif
