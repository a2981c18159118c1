// Reading the names item: validation of its layout, stored names in groups
// of 32 code points, and the longest name with the name characters.
#include "properties/unames_data.h"

#include <string.h>

#include <initializer_list>

#include "data/udatamem.h"
#include "vok/ustring.h"

// Stored names are decoded here from lines of token bytes, after init has checked the whole
// payload once. init reads the section offsets, validates tokens, groups and ranges in that order,
// and finally decodes each line to measure it. Later reads rely on those checks and repeat none of
// them. Lookup, search, enumeration and measuring share one path: expandGroup finds the 32 lines
// of a group, and decodeField sends the characters of one field to a sink, which may stop it
// early.
U_NAMESPACE_BEGIN

namespace {

// These two token entries are markers: the byte stands for itself, or it is the first of a
// two-byte value. Other entries are offsets into the token strings.
constexpr uint16_t kLetter = 0xFFFF;
constexpr uint16_t kLeadByte = 0xFFFE;
constexpr uint8_t kSeparator = 0x3B;  // ';' between the fields of a stored line
constexpr UChar32 kMaxMsb = 0x10FFFF >> 5;

// Compares characters with a name; stops at the first difference.
class MatchSink {
public:
    explicit MatchSink(const char *name) : name(name) {}
    bool put(char c) {
        if (!matches || name[length] != c) return matches = false;
        ++length;
        return true;
    }
    // The second test rejects a stored name that is just the beginning of the wanted one.
    bool matchesAll() const { return matches && name[length] == 0; }
    bool matches = true;
    int32_t length = 0;

private:
    const char *name;
};

// Counts characters and records which ones occur.
class SetSink {
public:
    explicit SetSink(uint32_t *set) : set(set) {}
    bool put(char c) {
        uint8_t b = static_cast<uint8_t>(c);
        // The set has one bit per byte value in eight words: A, which is 65, is bit 1 of word 2.
        set[b >> 5] |= 1u << (b & 31);
        ++length;
        return true;
    }
    int32_t length = 0;

private:
    uint32_t *set;
};

}  // namespace

UBool U_CALLCONV CharNames::isAcceptable(void *, const char *, const char *, const UDataInfo *pInfo) {
    return pInfo->size >= 20 && pInfo->isBigEndian == 0 && pInfo->charsetFamily == U_ASCII_FAMILY &&
           pInfo->dataFormat[0] == 0x75 && pInfo->dataFormat[1] == 0x6E &&
           pInfo->dataFormat[2] == 0x61 && pInfo->dataFormat[3] == 0x6D &&
           pInfo->formatVersion[0] == 1;
}

// The copy permits offsets that are not aligned.
uint16_t CharNames::read16(uint32_t offset) const {
    uint16_t value;
    memcpy(&value, bytes + offset, 2);
    return value;
}

uint32_t CharNames::read32(uint32_t offset) const {
    uint32_t value;
    memcpy(&value, bytes + offset, 4);
    return value;
}

const char *CharNames::tokenString(uint16_t entry) const {
    return reinterpret_cast<const char *>(bytes + tokenStringsOffset + entry);
}

// Where ';' has a token of its own, the byte 0x3B is ordinary text data and the line has no
// separators.
UBool CharNames::isSemicolonLetter(uint8_t b) const {
    return b == kSeparator && storedFieldsSeparated;
}

const uint8_t *CharNames::groupStart(int32_t group) const {
    // A group entry takes 6 bytes: the code point bits above the low five, then the high and low
    // halves of the offset of its lengths and lines.
    uint32_t entry = groupTableOffset + 2 + 6 * static_cast<uint32_t>(group);
    return bytes + groupStringsOffset + ((static_cast<uint32_t>(read16(entry + 2)) << 16) | read16(entry + 4));
}

// ---- validation ----------------------------------------------------------------

void CharNames::initFromItem(const void *item, int32_t length, UErrorCode &errorCode) {
    if (U_FAILURE(errorCode)) return;
    const DataHeader *header = static_cast<const DataHeader *>(item);
    if (item == nullptr || length < UDATA_MIN_HEADER_SIZE || !udata_isValidHeader(header, length)) {
        errorCode = U_INVALID_FORMAT_ERROR;
        return;
    }
    UDataInfo info;
    // An info block shorter than UDataInfo leaves the remaining fields zero, and a longer one is
    // cut to the size of the struct.
    memset(&info, 0, sizeof(info));
    memcpy(&info, &header->info, udata_getInfoSize(&header->info) < sizeof(info)
                                     ? udata_getInfoSize(&header->info)
                                     : sizeof(info));
    uint16_t headerSize = udata_getHeaderSize(header);
    if (!isAcceptable(nullptr, "vok", "unames", &info) || headerSize > length) {
        errorCode = U_INVALID_FORMAT_ERROR;
        return;
    }
    init(static_cast<const uint8_t *>(item) + headerSize, length - headerSize, errorCode);
}

// On failure bytes is reset to null. The object keeps pointers into the payload and copies none of
// it.
void CharNames::init(const void *payload, int32_t length, UErrorCode &errorCode) {
    if (U_FAILURE(errorCode)) return;
    bytes = static_cast<const uint8_t *>(payload);
    // The built-in package does not record its last item's length: its own
    // structure is all that bounds it.
    limit = length < 0 ? INT32_MAX : static_cast<uint32_t>(length);
    // The four offsets and the token count fill 18 bytes. The minimum of 20 also keeps limit - 2
    // and limit - 4 below from wrapping.
    if (bytes == nullptr || limit < 20) {
        errorCode = U_INVALID_FORMAT_ERROR;
        return;
    }
    tokenStringsOffset = read32(0);
    groupTableOffset = read32(4);
    groupStringsOffset = read32(8);
    rangesOffset = read32(12);
    tokenCount = read16(16);
    // The sections must follow each other: token entries from byte 18, token strings, group table,
    // group strings, ranges. Later checks use the start of one section as the end of the one
    // before it.
    bool ordered = 18 + 2 * static_cast<uint32_t>(tokenCount) <= tokenStringsOffset &&
                   tokenStringsOffset <= groupTableOffset &&
                   groupTableOffset <= limit - 2 && groupTableOffset + 2 <= groupStringsOffset &&
                   groupStringsOffset <= rangesOffset && rangesOffset <= limit - 4;
    // The token entry for ';' may be read only once the order is known to hold. The flag must be
    // set before computeNameSets, which decodes fields by it.
    if (ordered) storedFieldsSeparated = tokenCount <= kSeparator || tokenAt(kSeparator) == kLetter;
    // computeNameSets comes last because it decodes without bounds checks.
    if (!ordered || !validateTokens() || !validateGroups() || !validateRanges() ||
        !computeNameSets()) {
        errorCode = U_INVALID_FORMAT_ERROR;
        bytes = nullptr;
    }
}

UBool CharNames::validateTokens() const {
    uint32_t stringsLength = groupTableOffset - tokenStringsOffset;
    // With a NUL as the last byte of the section, a token string that starts anywhere inside it
    // also ends inside it.
    if (stringsLength > 0 && bytes[groupTableOffset - 1] != 0) return false;
    for (uint32_t i = 0; i < tokenCount; ++i) {
        uint16_t entry = tokenAt(i);
        if (entry == kLetter) continue;
        if (entry == kLeadByte) {
            // A lead byte's trail table lies at lead * 256 inside the token array.
            if (i == 0 || i >= 256 || (i + 1) * 256 > tokenCount) return false;
        } else if (entry >= stringsLength) {
            return false;
        }
    }
    return true;
}

UBool CharNames::validateGroups() const {
    int32_t count = groupCount();
    if (groupTableOffset + 2 + 6 * static_cast<uint32_t>(count) > groupStringsOffset) return false;
    int32_t previousMsb = -1;
    for (int32_t g = 0; g < count; ++g) {
        int32_t msb = groupMsb(g);
        // Strictly ascending groups are what the binary search in findGroup and the order of
        // enumeration depend on.
        if (msb <= previousMsb || msb > kMaxMsb) return false;
        previousMsb = msb;
        uint16_t offsets[33];
        const uint8_t *lines = expandGroup(g, offsets);
        if (lines == nullptr) return false;
        for (int32_t i = 0; i < 32; ++i) {
            if (!validateLine(lines + offsets[i], offsets[i + 1] - offsets[i])) return false;
        }
    }
    return true;
}

// Every lead byte has its trail byte, and every two-byte value names a token.
UBool CharNames::validateLine(const uint8_t *line, int32_t length) const {
    for (int32_t i = 0; i < length; ++i) {
        uint8_t b = line[i];
        // A byte beyond the token table is a letter, as in decodeField.
        if (b >= tokenCount || tokenAt(b) != kLeadByte) continue;
        // A lead byte at the very end would make decodeField read past the line.
        if (++i == length) return false;
        uint16_t entry = tokenAt(static_cast<uint32_t>(b) << 8 | line[i]);
        if (entry == kLetter || entry == kLeadByte) return false;
    }
    return true;
}

// Reads the 32 line lengths in nibbles; null when they or the lines overrun the group strings.
const uint8_t *CharNames::expandGroup(int32_t group, uint16_t offsets[33]) const {
    const uint8_t *p = groupStart(group);
    const uint8_t *end = bytes + rangesOffset;
    if (p < bytes + groupStringsOffset || p >= end) return nullptr;
    int32_t count = 0;
    int32_t pending = -1;  // the first nibble of a two-nibble length
    offsets[0] = 0;
    auto take = [&](int32_t nibble) {
        // When the last length ends in a high nibble, the low nibble of that byte is padding.
        if (count == 32) return;
        int32_t length;
        if (pending >= 0) {
            // Nibbles 0..11 are lengths themselves, while 12..15 start a longer one. For 13 and 5
            // the result is (1 << 4 | 5) + 12 = 33; the range is 12..75. The two nibbles may lie
            // in different bytes.
            length = ((pending & 3) << 4 | nibble) + 12;
            pending = -1;
        } else if (nibble >= 12) {
            pending = nibble;
            return;
        } else {
            length = nibble;
        }
        offsets[count + 1] = static_cast<uint16_t>(offsets[count] + length);
        ++count;
    };
    while (count < 32) {
        if (p >= end) return nullptr;
        uint8_t b = *p++;
        take(b >> 4);
        take(b & 15);
    }
    // The sum is at most 32 * 75 = 2400, so the 16-bit offsets cannot overflow.
    if (offsets[32] > end - p) return nullptr;
    return p;
}

// ---- stored names --------------------------------------------------------------

int32_t CharNames::findGroup(UChar32 c) const {
    int32_t lo = 0, hi = groupCount();
    if (hi == 0) return -1;
    uint16_t msb = static_cast<uint16_t>(c >> 5);
    // The search narrows to the last group whose value is not above msb, or to group 0. The final
    // comparison tells a real match from a gap between groups.
    while (lo < hi - 1) {
        int32_t mid = (lo + hi) / 2;
        if (msb < groupMsb(mid)) {
            hi = mid;
        } else {
            lo = mid;
        }
    }
    return groupMsb(lo) == msb ? lo : -1;
}

/*
 * Decodes one field of a stored line into sink. Choices 0 and 2 read the
 * current name (choice 2 the Unicode 1.0 name where it is empty); the others
 * skip to their field, which exists only where ';' separates the fields.
 */
template <typename Sink>
void CharNames::decodeField(const uint8_t *line, int32_t length, int32_t choice, Sink &sink) const {
    const uint8_t *p = line, *end = line + length;
    auto skipField = [&]() {
        while (p < end) {
            uint8_t b = *p++;
            if (isSemicolonLetter(b)) return;
            // The trail byte is skipped unseen, since it may equal ';' without being a separator.
            if (b < tokenCount && tokenAt(b) == kLeadByte) ++p;
        }
    };
    if (choice != U_NAME_MODERN && choice != U_NAME_EXTENDED) {
        // Without separators a line holds the current name alone, so the other fields are empty.
        if (!storedFieldsSeparated) return;
        int32_t skips = choice == U_NAME_UNICODE_1 ? 1 : choice == UNAMES_ISO_COMMENT ? 2 : 3;
        // A line with fewer fields ends the skipping early, and the missing field comes out empty.
        for (int32_t i = 0; i < skips && p < end; ++i) skipField();
    } else if (choice == U_NAME_EXTENDED && p < end && isSemicolonLetter(*p)) {
        ++p;  // no current name: the Unicode 1.0 name
    }
    while (p < end) {
        uint8_t b = *p++;
        uint16_t entry = b < tokenCount ? tokenAt(b) : kLetter;
        if (entry == kLetter) {
            if (isSemicolonLetter(b)) return;
            if (!sink.put(static_cast<char>(b))) return;
            continue;
        }
        // The trail byte is read without a check because validateLine has made sure that it exists
        // and names a token string.
        if (entry == kLeadByte) entry = tokenAt(static_cast<uint32_t>(b) << 8 | *p++);
        for (const char *s = tokenString(entry); *s != 0; ++s) {
            if (!sink.put(*s)) return;
        }
    }
}

// A code point without a group gives length 0. If the name is longer than capacity, the excess is
// counted but not written, and no NUL is added.
int32_t CharNames::getStoredName(UChar32 c, int32_t choice, char *buffer, int32_t capacity) const {
    int32_t group = findGroup(c);
    if (group < 0) return 0;
    uint16_t offsets[33];
    const uint8_t *lines = expandGroup(group, offsets);
    int32_t i = c & 31;
    NameWriter sink(buffer, capacity);
    decodeField(lines + offsets[i], offsets[i + 1] - offsets[i], choice, sink);
    return sink.length;
}

// This serves a caller that has already expanded the group and holds the line, so the group search
// is not repeated.
int32_t CharNames::decodeName(const uint8_t *line, int32_t length, int32_t choice, char *buffer,
                              int32_t capacity) const {
    NameWriter sink(buffer, capacity);
    decodeField(line, length, choice, sink);
    return sink.length;
}

// Groups and lines are visited in ascending order, so the lowest code point wins when a name
// occurs twice. The name must be in upper case if the stored names are, as the comparison is
// exact.
UChar32 CharNames::scanStoredNames(int32_t choice, const char *upperName) const {
    int32_t count = groupCount();
    for (int32_t g = 0; g < count; ++g) {
        uint16_t offsets[33];
        const uint8_t *lines = expandGroup(g, offsets);
        for (int32_t i = 0; i < 32; ++i) {
            MatchSink sink(upperName);
            decodeField(lines + offsets[i], offsets[i + 1] - offsets[i], choice, sink);
            if (sink.matchesAll()) return static_cast<UChar32>(groupMsb(g)) << 5 | i;
        }
    }
    return -1;
}

// Returns false as soon as fn does, so that the caller can stop too. The parameter limit hides the
// member of the same name, which counts payload bytes.
UBool CharNames::enumStoredNames(UChar32 start, UChar32 limit, UCharNameEnumFn *fn, void *context,
                                 int32_t choice) const {
    char name[UNAMES_NAME_BUFFER_SIZE];
    auto report = [&](UChar32 c, int32_t length) {
        // An empty stored name is replaced by the synthetic one for the extended choice; for other
        // choices the code point is passed over without a call.
        if (length == 0 && choice == U_NAME_EXTENDED) {
            length = unames_getExtendedName(c, name, UNAMES_NAME_BUFFER_SIZE);
        }
        if (length == 0) return true;
        name[length] = 0;
        return static_cast<bool>(fn(context, c, static_cast<UCharNameSelector>(choice), name, length));
    };
    auto reportGap = [&](UChar32 from, UChar32 to) {
        // Code points outside the groups have no stored name, so they matter for the extended
        // choice alone and the loop ends at once for the others.
        for (UChar32 c = from; choice == U_NAME_EXTENDED && c < to; ++c) {
            if (!report(c, 0)) return false;
        }
        return true;
    };
    int32_t count = groupCount();
    int32_t g = 0;
    while (g < count && (static_cast<UChar32>(groupMsb(g)) << 5) + 32 <= start) ++g;
    UChar32 c = start;
    for (; g < count && c < limit; ++g) {
        UChar32 groupFirst = static_cast<UChar32>(groupMsb(g)) << 5;
        if (groupFirst >= limit) break;
        if (!reportGap(c, groupFirst)) return false;
        // If start falls inside the group, c is already past groupFirst and stays where it is.
        if (c < groupFirst) c = groupFirst;
        uint16_t offsets[33];
        const uint8_t *lines = expandGroup(g, offsets);
        for (; c < groupFirst + 32 && c < limit; ++c) {
            int32_t i = c & 31;
            // One byte is held back for the NUL that report writes at name[length].
            NameWriter sink(name, UNAMES_NAME_BUFFER_SIZE - 1);
            decodeField(lines + offsets[i], offsets[i + 1] - offsets[i], choice, sink);
            if (!report(c, sink.length)) return false;
        }
    }
    // This covers the code points after the last group visited; when c has reached limit it does
    // nothing.
    return reportGap(c, limit);
}

// ---- longest name and name characters -----------------------------------------

void CharNames::addToSet(const char *s, int32_t length) {
    for (int32_t i = 0; i < length; ++i) {
        uint8_t b = static_cast<uint8_t>(s[i]);
        nameCharacters[b >> 5] |= 1u << (b & 31);
    }
}

/*
 * Measures every name: the stored fields (which must fit the name buffers),
 * the algorithmic ranges and the synthetic names.
 */
UBool CharNames::computeNameSets() {
    memset(nameCharacters, 0, sizeof(nameCharacters));
    // These are the hex digits and the punctuation of calculated names, which do not occur as
    // strings in the item.
    addToSet("0123456789ABCDEF<>-", 19);
    int32_t longest = unames_addExtendedNameCharacters(
        [](void *context, const char *s, int32_t length) {
            static_cast<CharNames *>(context)->addToSet(s, length);
        },
        this);
    int32_t count = groupCount();
    for (int32_t g = 0; g < count; ++g) {
        uint16_t offsets[33];
        const uint8_t *lines = expandGroup(g, offsets);
        for (int32_t i = 0; i < 32; ++i) {
            const uint8_t *line = lines + offsets[i];
            int32_t lineLength = offsets[i + 1] - offsets[i];
            // The extended choice is left out because it reads one of the first two fields, and
            // both are measured here.
            for (int32_t choice : {int32_t(U_NAME_MODERN), int32_t(U_NAME_UNICODE_1), int32_t(U_NAME_ALIAS)}) {
                SetSink sink(nameCharacters);
                decodeField(line, lineLength, choice, sink);
                // A name of 199 characters still leaves room for the NUL in a 200-byte buffer.
                if (sink.length >= UNAMES_NAME_BUFFER_SIZE) return false;
                if (sink.length > longest) longest = sink.length;
            }
            // The comment is no name, but it too must fit the buffers.
            NameWriter comment(nullptr, 0);
            decodeField(line, lineLength, UNAMES_ISO_COMMENT, comment);
            if (comment.length >= UNAMES_NAME_BUFFER_SIZE) return false;
        }
    }
    // forEachRange returns false when a range has too long a name, which makes the whole item
    // invalid.
    UBool fits = forEachRange([&](const Range &range) {
        int32_t length = measureRange(range);
        if (length > longest) longest = length;
        return length < UNAMES_NAME_BUFFER_SIZE;
    });
    if (!fits) return false;
    maxNameLength = longest;
    return true;
}

void CharNames::addNameCharacters(const USetAdder *sa) const {
    // NUL is left out, and so is a character for which the conversion to UTF-16 yields 0.
    for (int32_t b = 1; b < 256; ++b) {
        if ((nameCharacters[b >> 5] & (1u << (b & 31))) == 0) continue;
        char ch = static_cast<char>(b);
        UChar u;
        u_charsToUChars(&ch, &u, 1);
        if (u != 0) sa->add(sa->set, u);
    }
}

U_NAMESPACE_END
