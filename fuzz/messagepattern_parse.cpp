// Parses arbitrary text as a message pattern (the first byte picks the
// apostrophe mode and whether a whole message or a style alone is parsed):
// parsing must fail cleanly or give parts inside the pattern whose start
// parts link to matching limit parts, and an auto-quoted form that parses
// in the strict apostrophe mode without needing quotes of its own.
#include <string.h>

#include <vector>

#include "fuzz_check.h"
#include "vok/messagepattern.h"

U_NAMESPACE_USE

namespace {

void parseAs(MessagePattern &mp, int kind, const UnicodeString &pattern, UErrorCode &ec) {
    switch (kind) {
    case 0: mp.parse(pattern, nullptr, ec); break;
    case 1: mp.parseChoiceStyle(pattern, nullptr, ec); break;
    case 2: mp.parsePluralStyle(pattern, nullptr, ec); break;
    default: mp.parseSelectStyle(pattern, nullptr, ec); break;
    }
}

void checkParts(const MessagePattern &mp) {
    const int32_t length = mp.getPatternString().length();
    std::vector<int32_t> open;
    for (int32_t i = 0; i < mp.countParts(); ++i) {
        const MessagePattern::Part &part = mp.getPart(i);
        require(0 <= part.getIndex() && part.getLimit() <= length);
        UMessagePatternPartType type = part.getType();
        if (type == UMSGPAT_PART_TYPE_MSG_START || type == UMSGPAT_PART_TYPE_ARG_START) {
            open.push_back(i);
        } else if (type == UMSGPAT_PART_TYPE_MSG_LIMIT || type == UMSGPAT_PART_TYPE_ARG_LIMIT) {
            require(!open.empty());
            int32_t start = open.back();
            open.pop_back();
            require(mp.getLimitPartIndex(start) == i);
            require(mp.getPartType(start) + 1 == type);
            require(mp.getPart(start).getValue() == part.getValue());
        }
    }
    require(open.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const UMessagePatternApostropheMode mode =
        (data[0] & 1) ? UMSGPAT_APOS_DOUBLE_REQUIRED : UMSGPAT_APOS_DOUBLE_OPTIONAL;
    const int kind = (data[0] >> 1) & 3;
    const UnicodeString pattern =
        UnicodeString::fromUTF8(reinterpret_cast<const char *>(data + 1), (int32_t)(size - 1));
    UErrorCode ec = U_ZERO_ERROR;
    MessagePattern mp(mode, ec);
    parseAs(mp, kind, pattern, ec);
    if (U_FAILURE(ec)) {
        return 0;
    }
    checkParts(mp);
    MessagePattern copy(mp);
    require(copy == mp && copy.hashCode() == mp.hashCode());

    const UnicodeString quoted = mp.autoQuoteApostropheDeep();
    MessagePattern strict(UMSGPAT_APOS_DOUBLE_REQUIRED, ec);
    parseAs(strict, kind, quoted, ec);
    require(U_SUCCESS(ec));
    require(strict.autoQuoteApostropheDeep() == quoted);
    return 0;
}
