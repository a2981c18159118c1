// LMBCS: a multi-group charset in which a group byte selects one of up to
// twenty tables (single- and double-byte code pages, an exceptions table,
// C0/C1 controls, raw UTF-16). Each variant has an optimization group whose
// characters are written without a group byte.
#include <string.h>

#include "vok/ucnv.h"
#include "vok/utf16.h"

#include "conversion/ucnv2022.h"
#include "conversion/ucnv_bld.h"
#include "conversion/ucnv_cnv.h"
#include "conversion/ucnvmbcs.h"
#include "foundation/cmemory.h"

namespace {

// These values are both written as group bytes and compared as table indexes. Groups up to
// GRP_LAST index the table array, those from DOUBLEOPTGROUP_START on are double-byte, and
// GRP_UNICODE lies just past the end because it needs no table. GRP_EXCEPT is an index only: as a
// byte, 0x00 is plain text, so it is not written as a prefix.
constexpr uint8_t GRP_EXCEPT = 0x00, GRP_L1 = 0x01, GRP_CTRL = 0x0f, GRP_UNICODE = 0x14,
                  GRP_LAST = 0x13, DOUBLEOPTGROUP_START = 0x10;
// Kinds of groups a range may leave open.
constexpr uint8_t AMBIGUOUS_SBCS = 0x80, AMBIGUOUS_MBCS = 0x81, AMBIGUOUS_ALL = 0x82;
// Written for a zero low byte of a code unit in the Unicode group.
constexpr uint8_t UNICOMPATZERO = 0xf6;
constexpr int32_t kGroupCount = GRP_LAST + 1;

// Indexed by group byte. A null entry has no table: its slot in LMBCSData stays null, and the
// group is skipped when writing and unassigned when read.
const char *const OptGroupByteToCPName[kGroupCount] = {
    "lmb-excp",     "qtv-850",      "qtv-851",      "windows-1255", "windows-1256",
    "windows-1251", "qtv-852",      nullptr,        "windows-1254", nullptr,
    nullptr,        "windows-874",  nullptr,        nullptr,        nullptr,
    nullptr,        "windows-932",  "windows-949",  "windows-950",  "windows-936"};

// Both ends are inclusive. The entries must stay sorted and free of overlap, since findGroup()
// does a binary search on end.
struct GroupRange {
    UChar start, end;
    uint8_t group;
};

// The group (or kind of group) of each BMP range; units in gaps take the
// Unicode group.
const GroupRange UniLMBCSGrpMap[] = {
    {0x0001, 0x001F, GRP_CTRL}, {0x0080, 0x009F, GRP_CTRL}, {0x00A0, 0x00A6, AMBIGUOUS_SBCS},
    {0x00A7, 0x00A8, AMBIGUOUS_ALL}, {0x00A9, 0x00AF, AMBIGUOUS_SBCS},
    {0x00B0, 0x00B1, AMBIGUOUS_ALL}, {0x00B2, 0x00B3, AMBIGUOUS_SBCS},
    {0x00B4, 0x00B4, AMBIGUOUS_ALL}, {0x00B5, 0x00B5, AMBIGUOUS_SBCS},
    {0x00B6, 0x00B6, AMBIGUOUS_ALL}, {0x00B7, 0x00D6, AMBIGUOUS_SBCS},
    {0x00D7, 0x00D7, AMBIGUOUS_ALL}, {0x00D8, 0x00F6, AMBIGUOUS_SBCS},
    {0x00F7, 0x00F7, AMBIGUOUS_ALL}, {0x00F8, 0x01CD, AMBIGUOUS_SBCS}, {0x01CE, 0x01CE, 18},
    {0x01CF, 0x02B9, AMBIGUOUS_SBCS}, {0x02BA, 0x02BA, 19}, {0x02BC, 0x02C8, AMBIGUOUS_SBCS},
    {0x02C9, 0x02D0, AMBIGUOUS_MBCS}, {0x02D8, 0x02DD, AMBIGUOUS_SBCS},
    {0x0384, 0x0390, AMBIGUOUS_SBCS}, {0x0391, 0x03A9, AMBIGUOUS_ALL},
    {0x03AA, 0x03B0, AMBIGUOUS_SBCS}, {0x03B1, 0x03C9, AMBIGUOUS_ALL},
    {0x03CA, 0x03CE, AMBIGUOUS_SBCS}, {0x0400, 0x0400, 5}, {0x0401, 0x0401, AMBIGUOUS_ALL},
    {0x0402, 0x040F, 5}, {0x0410, 0x0431, AMBIGUOUS_ALL}, {0x0432, 0x044E, 5},
    {0x044F, 0x044F, AMBIGUOUS_ALL}, {0x0450, 0x0491, 5}, {0x05B0, 0x05F2, 3},
    {0x060C, 0x06AF, 4}, {0x0E01, 0x0E5B, 11}, {0x200C, 0x200F, AMBIGUOUS_SBCS},
    {0x2010, 0x2010, AMBIGUOUS_MBCS}, {0x2013, 0x2014, AMBIGUOUS_SBCS},
    {0x2015, 0x2015, AMBIGUOUS_MBCS}, {0x2016, 0x2016, AMBIGUOUS_MBCS},
    {0x2017, 0x2017, AMBIGUOUS_SBCS}, {0x2018, 0x2019, AMBIGUOUS_ALL},
    {0x201A, 0x201B, AMBIGUOUS_SBCS}, {0x201C, 0x201D, AMBIGUOUS_ALL},
    {0x201E, 0x201F, AMBIGUOUS_SBCS}, {0x2020, 0x2021, AMBIGUOUS_ALL},
    {0x2022, 0x2024, AMBIGUOUS_SBCS}, {0x2025, 0x2025, AMBIGUOUS_MBCS},
    {0x2026, 0x2026, AMBIGUOUS_ALL}, {0x2027, 0x2027, 18}, {0x2030, 0x2030, AMBIGUOUS_ALL},
    {0x2031, 0x2031, AMBIGUOUS_SBCS}, {0x2032, 0x2033, AMBIGUOUS_MBCS},
    {0x2035, 0x2035, AMBIGUOUS_MBCS}, {0x2039, 0x203A, AMBIGUOUS_SBCS},
    {0x203B, 0x203B, AMBIGUOUS_MBCS}, {0x203C, 0x203C, GRP_EXCEPT}, {0x2074, 0x2074, 17},
    {0x207F, 0x207F, GRP_EXCEPT}, {0x2081, 0x2084, 17}, {0x20A4, 0x20AC, AMBIGUOUS_SBCS},
    {0x2103, 0x2109, AMBIGUOUS_MBCS}, {0x2111, 0x2120, AMBIGUOUS_SBCS},
    {0x2121, 0x2121, AMBIGUOUS_MBCS}, {0x2122, 0x2126, AMBIGUOUS_SBCS},
    {0x212B, 0x212B, AMBIGUOUS_MBCS}, {0x2135, 0x2135, AMBIGUOUS_SBCS}, {0x2153, 0x2154, 17},
    {0x215B, 0x215E, GRP_EXCEPT}, {0x2160, 0x2179, AMBIGUOUS_MBCS},
    {0x2190, 0x2193, AMBIGUOUS_ALL}, {0x2194, 0x2195, GRP_EXCEPT},
    {0x2196, 0x2199, AMBIGUOUS_MBCS}, {0x21A8, 0x21A8, GRP_EXCEPT}, {0x21B8, 0x21B9, 19},
    {0x21D0, 0x21D1, GRP_EXCEPT}, {0x21D2, 0x21D2, AMBIGUOUS_MBCS}, {0x21D3, 0x21D3, GRP_EXCEPT},
    {0x21D4, 0x21D4, AMBIGUOUS_MBCS}, {0x21D5, 0x21D5, GRP_EXCEPT}, {0x21E7, 0x21E7, 19},
    {0x2200, 0x2200, AMBIGUOUS_MBCS}, {0x2201, 0x2201, GRP_EXCEPT},
    {0x2202, 0x2202, AMBIGUOUS_MBCS}, {0x2203, 0x2203, AMBIGUOUS_MBCS},
    {0x2204, 0x2206, GRP_EXCEPT}, {0x2207, 0x2208, AMBIGUOUS_MBCS}, {0x2209, 0x220A, GRP_EXCEPT},
    {0x220B, 0x220B, AMBIGUOUS_MBCS}, {0x220F, 0x2215, AMBIGUOUS_MBCS},
    {0x2219, 0x2219, GRP_EXCEPT}, {0x221A, 0x221A, AMBIGUOUS_MBCS}, {0x221B, 0x221C, GRP_EXCEPT},
    {0x221D, 0x221E, AMBIGUOUS_MBCS}, {0x221F, 0x221F, GRP_EXCEPT},
    {0x2220, 0x2220, AMBIGUOUS_MBCS}, {0x2223, 0x222A, AMBIGUOUS_MBCS},
    {0x222B, 0x223D, AMBIGUOUS_MBCS}, {0x2245, 0x2248, GRP_EXCEPT}, {0x224C, 0x224C, 18},
    {0x2252, 0x2252, AMBIGUOUS_MBCS}, {0x2260, 0x2261, AMBIGUOUS_MBCS},
    {0x2262, 0x2265, GRP_EXCEPT}, {0x2266, 0x226F, AMBIGUOUS_MBCS},
    {0x2282, 0x2283, AMBIGUOUS_MBCS}, {0x2284, 0x2285, GRP_EXCEPT},
    {0x2286, 0x2287, AMBIGUOUS_MBCS}, {0x2288, 0x2297, GRP_EXCEPT},
    {0x2299, 0x22BF, AMBIGUOUS_MBCS}, {0x22C0, 0x22C0, GRP_EXCEPT}, {0x2310, 0x2310, GRP_EXCEPT},
    {0x2312, 0x2312, AMBIGUOUS_MBCS}, {0x2318, 0x2321, GRP_EXCEPT},
    {0x2460, 0x24E9, AMBIGUOUS_MBCS}, {0x2500, 0x2500, AMBIGUOUS_SBCS},
    {0x2501, 0x2501, AMBIGUOUS_MBCS}, {0x2502, 0x2502, AMBIGUOUS_ALL},
    {0x2503, 0x2503, AMBIGUOUS_MBCS}, {0x2504, 0x2505, 18}, {0x2506, 0x2665, AMBIGUOUS_ALL},
    {0x2666, 0x2666, GRP_EXCEPT}, {0x2667, 0x2669, AMBIGUOUS_SBCS},
    {0x266A, 0x266A, AMBIGUOUS_ALL}, {0x266B, 0x266C, AMBIGUOUS_SBCS},
    {0x266D, 0x266D, AMBIGUOUS_MBCS}, {0x266E, 0x266E, AMBIGUOUS_SBCS}, {0x266F, 0x266F, 16},
    {0x2670, 0x2E7F, AMBIGUOUS_SBCS}, {0x2E80, 0xF861, AMBIGUOUS_MBCS},
    {0xF862, 0xF8FF, GRP_EXCEPT}, {0xF900, 0xFA2D, AMBIGUOUS_MBCS},
    {0xFB00, 0xFEFF, AMBIGUOUS_SBCS}, {0xFF01, 0xFFEE, AMBIGUOUS_MBCS},
    {0xFFFF, 0xFFFF, GRP_UNICODE},
};
constexpr int32_t kRangeCount = (int32_t)(sizeof(UniLMBCSGrpMap) / sizeof(GroupRange));

// The first matching prefix wins, so zhTW has to stand before zh, or it would get group 19 instead
// of 18. Entries must also stay in order of their first letter, because the search stops once that
// letter is passed.
struct LocaleGroup {
    const char *prefix;
    uint8_t group;
};

const LocaleGroup LocaleLMBCSGrpMap[] = {
    {"ar", 4},  {"be", 5},  {"bg", 6},  {"cs", 6},  {"el", 2},  {"he", 3},      {"hu", 6},
    {"iw", 3},  {"ja", 16}, {"ko", 17}, {"mk", 5},  {"pl", 6},  {"ro", 6},      {"ru", 5},
    {"sh", 6},  {"sk", 6},  {"sl", 6},  {"sq", 6},  {"sr", 5},  {"th", 11},     {"tr", 8},
    {"uk", 5},  {"zhTW", 18}, {"zh", 19}};

// Per-converter state reached through extraInfo. The tables are shared charsets indexed by group;
// optGroup is the variant's group, and localeGroup is 0 when no locale was given.
struct LMBCSData {
    const UConverterShared *tables[kGroupCount];
    uint8_t optGroup, localeGroup;
};

inline LMBCSData *dataOf(const UConverter *cnv) { return (LMBCSData *)cnv->extraInfo; }

// No locale gives 0, which search() takes as no preference, while a locale that is not listed
// gives group 1. For "de" the loop passes ar to cs, stops at el, and returns GRP_L1.
uint8_t findLocaleGroup(const char *locale) {
    if (locale == nullptr || *locale == 0) {
        return 0;
    }
    for (const LocaleGroup &entry : LocaleLMBCSGrpMap) {
        if (entry.prefix[0] > locale[0]) {
            break;
        }
        if (strncmp(locale, entry.prefix, strlen(entry.prefix)) == 0) {
            return entry.group;
        }
    }
    return GRP_L1;
}

// Loads a table for each named group, then hands the block to ucnv_adoptTableCharsets(). The block
// is not freed here, and it is written to afterwards only when that call returns true.
void _LMBCSOpenWorker(UConverter *cnv, UConverterLoadRequest *pArgs, UErrorCode *err,
                      uint8_t optGroup) {
    LMBCSData *data = (LMBCSData *)uprv_malloc(sizeof(LMBCSData));
    if (data == nullptr) {
        *err = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    // Loading may stop at the first error, so the slots not reached have to be null already.
    memset(data, 0, sizeof(LMBCSData));
    for (int32_t i = 0; i < kGroupCount && U_SUCCESS(*err); ++i) {
        if (OptGroupByteToCPName[i] == nullptr) {
            continue;
        }
        data->tables[i] =
            ucnv_loadTableCharset(OptGroupByteToCPName[i], pArgs->onlyTestIsLoadable, err);
    }
    if (ucnv_adoptTableCharsets(cnv, data, pArgs->onlyTestIsLoadable, err)) {
        data->optGroup = optGroup;
        data->localeGroup = findLocaleGroup(pArgs->locale);
    }
}

/* fromUnicode. */

// The group entry of a unit.
uint8_t findGroup(UChar u) {
    // The units below 0x20 share the first entry, which lets the search start at index 1. U+0000
    // would land here too, but the caller has already written it as text.
    if (u < 0x20) {
        return UniLMBCSGrpMap[0].group;
    }
    // Finds the first range whose end is not below u. Starting high at kRangeCount lets the result
    // say that there is none.
    int32_t low = 1, high = kRangeCount;
    while (low < high) {
        int32_t mid = (low + high) / 2;
        if (UniLMBCSGrpMap[mid].end < u) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    // The range found may begin after u, which means that u is in a gap. U+02BB lies between the
    // entries for 02BA and 02BC, so it takes the Unicode group.
    if (low == kRangeCount || u < UniLMBCSGrpMap[low].start) {
        return GRP_UNICODE;
    }
    return UniLMBCSGrpMap[low].group;
}

// Latin-1 letters and signs that group 1 serves whatever the locale.
bool isLatin1Group(UChar u) {
    // What is left out of 80..FF, namely A7, A8, B0, B1, B4, B6, D7 and F7, is just what the range
    // map marks AMBIGUOUS_ALL. For those the locale's group still counts.
    return (u >= 0x80 && u <= 0xa6) || (u >= 0xa9 && u <= 0xaf) || (u >= 0xb2 && u <= 0xb3) ||
           u == 0xb5 || (u >= 0xb7 && u <= 0xd6) || (u >= 0xd8 && u <= 0xf6) ||
           (u >= 0xf8 && u <= 0xff);
}

// Used in both directions, so it must stay in step with the group bytes: a value listed here can
// never introduce a group. Of the values below 0x20, 0x09, 0x0A and 0x0D are group numbers without
// a table, and 0x19 is past the last group.
inline bool isSingleByteText(UChar u) {
    return u == 0 || u == 9 || u == 0xa || u == 0xd || u == 0x19 || (u >= 0x20 && u <= 0x7f);
}

// One unit's conversion: its bytes and the groups tried.
struct FromUWorker {
    const LMBCSData *data;
    uint8_t localeGroup;
    // Points at the caller's variable, so a group found for one unit is seen by the next.
    uint8_t *lastGroup;
    // Groups whose table had no mapping for this unit. The final scan in search() skips them.
    bool tried[kGroupCount];
    // The longest forms take three bytes: a group byte with a double-byte code, a doubled group
    // byte with a single byte, or the Unicode group.
    uint8_t bytes[4];
    int32_t length;

    // Tries group g; true when it wrote the unit.
    bool attempt(uint8_t g, UChar u) {
        const UConverterShared *table = data->tables[g];
        uint32_t value = 0;
        const int32_t n =
            table == nullptr ? 0 : ucnv_MBCSFromUChar32(table, u, &value, FALSE);
        // Only one-byte and two-byte codes have a written form, so other counts are treated as no
        // mapping.
        if (n <= 0 || n > 2) {
            tried[g] = true;
            return false;
        }
        *lastGroup = g;
        if (n == 1 && value < 0x20) {
            return false;  // never a control byte
        }
        length = 0;
        // The optimization group needs no prefix because bytes from 0x80 up are read with its
        // table. U+0432 is E2 in windows-1251, so it becomes 05 E2 in variant 1 but E2 alone in
        // variant 5. Codes from the exceptions table go out as they are, without a prefix.
        if (g != GRP_EXCEPT && g != data->optGroup) {
            bytes[length++] = g;
            // Double-byte groups are always read as three bytes, so a single-byte code is padded
            // by repeating the group: B1 in group 16 becomes 10 10 B1.
            if (n == 1 && g >= DOUBLEOPTGROUP_START) {
                bytes[length++] = g;
            }
        }
        if (n == 2) {
            bytes[length++] = (uint8_t)(value >> 8);
        }
        bytes[length++] = (uint8_t)value;
        return true;
    }

    // A real group number as hint fits nothing, so search() then goes straight to its scan.
    static bool fits(uint8_t hint, uint8_t g) {
        return hint == AMBIGUOUS_ALL || (hint == AMBIGUOUS_SBCS && g < DOUBLEOPTGROUP_START) ||
               (hint == AMBIGUOUS_MBCS && g >= DOUBLEOPTGROUP_START);
    }

    // Tries groups in order of preference, and the first that has the unit wins, so changing the
    // order changes the bytes written. The order is the locale's choices, the last group used, a
    // scan upwards, then the exceptions table.
    bool search(uint8_t hint, UChar u) {
        memset(tried, 0, sizeof(tried));
        const uint8_t opt = data->optGroup;
        // The optimization group only opens this step; it is not itself tried here. With a
        // single-byte locale group, group 1 and the exceptions table come before the locale's own
        // group.
        if (opt != GRP_L1 && fits(hint, opt)) {
            if (localeGroup < DOUBLEOPTGROUP_START) {
                if (attempt(GRP_L1, u) || attempt(GRP_EXCEPT, u) || attempt(localeGroup, u)) {
                    return true;
                }
            } else if (attempt(localeGroup, u)) {
                return true;
            }
        }
        if (localeGroup != 0 && fits(hint, localeGroup) && attempt(localeGroup, u)) {
            return true;
        }
        // Zero means that no group has been used yet. Otherwise staying with the previous group
        // comes before the scan.
        if (*lastGroup != 0 && fits(hint, *lastGroup) && attempt(*lastGroup, u)) {
            return true;
        }
        // Scans 16 to 19 for a multi-byte hint and 1 to 19 when both kinds are open. Otherwise it
        // scans 1 to 11, because 12 to 15 have no tables. A real group that has just failed also
        // gets the 1 to 11 scan.
        const uint8_t first = hint == AMBIGUOUS_MBCS ? DOUBLEOPTGROUP_START : GRP_L1;
        const uint8_t last = hint == AMBIGUOUS_MBCS || hint == AMBIGUOUS_ALL ? GRP_LAST : 11;
        for (uint8_t g = first; g <= last; ++g) {
            if (data->tables[g] != nullptr && !tried[g] && attempt(g, u)) {
                return true;
            }
        }
        // Exceptions are the last resort, left out when the range calls for a double-byte group.
        return hint != AMBIGUOUS_MBCS && attempt(GRP_EXCEPT, u);
    }

    // Keeps a zero low byte out of the output by writing F6 and then the high byte: U+4E00 becomes
    // 14 F6 4E, while U+4E2D is simply 14 4E 2D.
    void unicodeGroup(UChar u) {
        bytes[0] = GRP_UNICODE;
        if ((u & 0xff) == 0) {
            bytes[1] = UNICOMPATZERO;
            bytes[2] = (uint8_t)(u >> 8);
        } else {
            bytes[1] = (uint8_t)(u >> 8);
            bytes[2] = (uint8_t)u;
        }
        length = 3;
    }
};

// Works on single UTF-16 units, not code points. A surrogate that no table maps is written as a
// Unicode group sequence of its own, so no lead has to be held between calls.
void _LMBCSFromUnicode(UConverterFromUArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    const LMBCSData *data = dataOf(cnv);
    const UChar *const start = args->source;
    const UChar *source = start;
    // The group of the last character, kept between calls (in
    // fromUnicodeStatus, which a reset clears) so that where the input is
    // cut does not change the output.
    uint8_t lastGroup = (uint8_t)cnv->fromUnicodeStatus;
    while (source < args->sourceLimit && U_SUCCESS(*err)) {
        if (args->target >= args->targetLimit) {
            *err = U_BUFFER_OVERFLOW_ERROR;
            break;
        }
        const UChar u = *source;
        const int32_t index = (int32_t)(source - start);
        // For Latin-1 characters group 1 replaces the locale's group, so their preference does not
        // depend on the locale.
        FromUWorker w{data, isLatin1Group(u) ? GRP_L1 : data->localeGroup, &lastGroup, {}, {}, 0};
        if (isSingleByteText(u)) {
            w.bytes[0] = (uint8_t)u;
            w.length = 1;
        } else {
            const uint8_t group = findGroup(u);
            if (group == GRP_CTRL) {
                w.bytes[0] = GRP_CTRL;
                // C0 controls are moved up by 0x20 so that the second byte is not itself a
                // control: U+0001 becomes 0F 21, and U+0085 stays 0F 85.
                w.bytes[1] = (uint8_t)(u < 0x20 ? u + 0x20 : u);
                w.length = 2;
            } else if (group == GRP_UNICODE ||
                       !((group <= GRP_LAST && w.attempt(group, u)) || w.search(group, u))) {
                // U+F600 is not in this range: its low byte is zero, so it is written as 14 F6 F6
                // and reads back correctly.
                if (u >= 0xf601 && u <= 0xf6ff) {
                    // 14 F6 xx reads back as U+xx00: these units cannot be written.
                    cnv->fromUChar32 = u;
                    *err = U_ILLEGAL_CHAR_FOUND;
                    ++source;
                    break;
                }
                w.unicodeGroup(u);
            }
        }
        // The unit counts as consumed before its bytes are written, so an error from the write
        // does not make the next call convert it again.
        ++source;
        ucnv_fromUWriteBytes(cnv, (const char *)w.bytes, w.length, &args->target,
                             args->targetLimit, &args->offsets, index, err);
    }
    // Reached on each way out of the loop, so the group survives an overflow or an illegal unit as
    // well.
    cnv->fromUnicodeStatus = lastGroup;
    args->source = source;
}

/* toUnicode. */

// Results other than code points.
constexpr UChar32 kNeedMore = -1, kUnassigned = -2, kIllegal = -3;

// A table's answer for bytes (its 0xFFFE and 0xFFFF mean unassigned and illegal).
UChar32 lookup(const UConverterShared *table, const uint8_t *bytes, int32_t length) {
    const UChar32 c = ucnv_MBCSSimpleGetNextUChar(table, (const char *)bytes, length, FALSE);
    return c == 0xfffe ? kUnassigned : c == 0xffff ? kIllegal : c;
}

UChar32 singleByte(const UConverterShared *table, uint8_t b) { return lookup(table, &b, 1); }

// Decodes one character from p[0..n); *consumed is its length. kNeedMore
// when it is cut off.
UChar32 _LMBCSGetNextUCharWorker(const LMBCSData *data, const uint8_t *p, int32_t n,
                                 int32_t *consumed) {
    // Needs at least one byte in p. The first byte alone settles the form, and with it how many
    // bytes are required. When kNeedMore is returned, *consumed has no meaning.
    const uint8_t b = p[0];
    *consumed = 1;
    if (isSingleByteText(b)) {
        return b;
    }
    if (b == GRP_CTRL) {
        if (n < 2) {
            return kNeedMore;
        }
        *consumed = 2;
        // Undoes the shift made when writing: 0F 21 gives U+0001, and 0F 85 gives U+0085.
        if (p[1] >= 0x80) {
            return p[1];
        }
        return p[1] >= 0x20 ? p[1] - 0x20 : kIllegal;  // no control is written below 0x20
    }
    if (b == GRP_UNICODE) {
        if (n < 3) {
            return kNeedMore;
        }
        *consumed = 3;
        // 14 F6 4E gives U+4E00 and 14 4E 2D gives U+4E2D.
        return p[1] == UNICOMPATZERO ? (UChar32)p[2] << 8 : (UChar32)(p[1] << 8 | p[2]);
    }
    // A high first byte has no group byte before it and so belongs to the optimization group.
    if (b >= 0x80) {
        const UConverterShared *table = data->tables[data->optGroup];
        if (data->optGroup < DOUBLEOPTGROUP_START) {
            return singleByte(table, b);
        }
        // In a double-byte group a byte that is not a lead is a whole character, so no second byte
        // is awaited.
        if (!ucnv_MBCSIsLeadByte(table, (char)b)) {
            return singleByte(table, b);
        }
        if (n < 2) {
            return kNeedMore;
        }
        *consumed = 2;
        return lookup(table, p, 2);
    }
    // Only the first byte counts as consumed, as nothing tells how long an unknown group's
    // character would be.
    if (b > GRP_LAST || data->tables[b] == nullptr) {
        return kUnassigned;
    }
    const UConverterShared *table = data->tables[b];
    if (b < DOUBLEOPTGROUP_START) {
        if (n < 2) {
            return kNeedMore;
        }
        *consumed = 2;
        // The second byte picks the table: from 0x80 up it is a code of this group, while below
        // that both bytes, group byte included, form one code in the exceptions table.
        if (p[1] >= 0x80) {
            return singleByte(table, p[1]);
        }
        return lookup(data->tables[GRP_EXCEPT], p, 2);
    }
    if (n < 3) {
        return kNeedMore;
    }
    *consumed = 3;
    // The repeated group byte marks a single-byte code, so 10 10 B1 looks up B1 alone, whereas 10
    // 88 9F looks up 88 9F.
    if (p[1] == b) {
        return singleByte(table, p[2]);
    }
    return lookup(table, p + 1, 2);
}

// Builds a window of up to three bytes, held ones first, and decodes one character from it per
// round. Three bytes are enough for each form, so a character is held only when the input ends.
void _LMBCSToUnicodeWithOffsets(UConverterToUArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    const LMBCSData *data = dataOf(cnv);
    const uint8_t *const start = (const uint8_t *)args->source;
    const uint8_t *source = start, *const limit = (const uint8_t *)args->sourceLimit;
    while (source < limit && U_SUCCESS(*err)) {
        if (args->target >= args->targetLimit) {
            *err = U_BUFFER_OVERFLOW_ERROR;
            break;
        }
        uint8_t bytes[3];
        int32_t held = cnv->toULength, n = 0, consumed = 0;
        if (held > 0) {
            // Complete the character of the previous call.
            memcpy(bytes, cnv->toUBytes, (size_t)held);
            n = held;
            // Indexes the source without moving it, because the character may turn out to need
            // fewer bytes than are gathered here.
            while (n < 3 && source + (n - held) < limit) {
                bytes[n] = source[n - held];
                ++n;
            }
        } else {
            n = (int32_t)(limit - source) < 3 ? (int32_t)(limit - source) : 3;
            memcpy(bytes, source, (size_t)n);
        }
        const UChar32 c = _LMBCSGetNextUCharWorker(data, bytes, n, &consumed);
        // The held bytes are already part of the window, so storing all n keeps them. A character
        // may thus arrive over three calls: 14, then 4E, then 2D.
        if (c == kNeedMore) {
            memcpy(cnv->toUBytes, bytes, (size_t)n);
            cnv->toULength = (int8_t)n;
            source = limit;
            break;
        }
        // Held bytes were counted as source in an earlier call. With 14 held and 4E 2D new,
        // consumed is 3 and the source moves by 2. It always moves, since the held bytes alone
        // were too few.
        source += consumed - held;
        cnv->toULength = 0;
        // The whole failed sequence is stored, including bytes from an earlier call, and the
        // source already stands after it.
        if (c < 0) {
            memcpy(cnv->toUBytes, bytes, (size_t)consumed);
            cnv->toULength = (int8_t)consumed;
            *err = c == kUnassigned ? U_INVALID_CHAR_FOUND : U_ILLEGAL_CHAR_FOUND;
            break;
        }
        // A character begun in an earlier call has no position in this source, hence -1. Otherwise
        // the offset is that of its first byte.
        ucnv_toUWriteCodePoint(cnv, c, &args->target, args->targetLimit, &args->offsets,
                               held > 0 ? -1 : (int32_t)(source - consumed - start), err);
    }
    args->source = (const char *)source;
}

// One operation table per optimization group.
template <uint8_t group>
void _LMBCSOpen(UConverter *cnv, UConverterLoadRequest *pArgs, UErrorCode *err) {
    _LMBCSOpenWorker(cnv, pArgs, err, group);
}

// The group is a template argument, so each variant gets an open function of its own without an
// extra parameter. The other operations are shared and take the group from LMBCSData.
#define LMBCS_OPS(group, kind)                                                          \
    {kind,                                nullptr,                                     \
     nullptr,                             _LMBCSOpen<group>,                           \
     ucnv_closeTableCharsets<LMBCSData>,  nullptr,                                     \
     _LMBCSToUnicodeWithOffsets,          _LMBCSToUnicodeWithOffsets,                  \
     _LMBCSFromUnicode,                   _LMBCSFromUnicode,                           \
     nullptr,                             nullptr,                                     \
     nullptr,                             nullptr,                                     \
     ucnv_cloneTableCharsets<LMBCSData>,  ucnv_getCompleteUnicodeSet,                  \
     nullptr,                             nullptr}

// Positions are not group numbers: 7, 9, 10 and 12 to 15 have no variant, so group 8 is at index 6
// and group 16 at index 8. The definitions below use these indexes and must change along with the
// order here.
const UConverterOps _LMBCSImpl[] = {
    LMBCS_OPS(1, UCNV_LMBCS_1),   LMBCS_OPS(2, UCNV_LMBCS_2),   LMBCS_OPS(3, UCNV_LMBCS_3),
    LMBCS_OPS(4, UCNV_LMBCS_4),   LMBCS_OPS(5, UCNV_LMBCS_5),   LMBCS_OPS(6, UCNV_LMBCS_6),
    LMBCS_OPS(8, UCNV_LMBCS_8),   LMBCS_OPS(11, UCNV_LMBCS_11), LMBCS_OPS(16, UCNV_LMBCS_16),
    LMBCS_OPS(17, UCNV_LMBCS_17), LMBCS_OPS(18, UCNV_LMBCS_18), LMBCS_OPS(19, UCNV_LMBCS_19)};
#undef LMBCS_OPS

}  // namespace

// A const object at namespace scope has internal linkage in C++ unless it was declared extern
// before, so these declarations are what make the definitions below visible to other files.
U_CDECL_BEGIN
extern const UConverterShared _LMBCSData1, _LMBCSData2, _LMBCSData3, _LMBCSData4, _LMBCSData5,
    _LMBCSData6, _LMBCSData8, _LMBCSData11, _LMBCSData16, _LMBCSData17, _LMBCSData18,
    _LMBCSData19;
const UConverterShared _LMBCSData1 =
    UCNV_IMMUTABLE_SHARED_DATA_INITIALIZER(&_LMBCSStaticData1, &_LMBCSImpl[0]);
const UConverterShared _LMBCSData2 =
    UCNV_IMMUTABLE_SHARED_DATA_INITIALIZER(&_LMBCSStaticData2, &_LMBCSImpl[1]);
const UConverterShared _LMBCSData3 =
    UCNV_IMMUTABLE_SHARED_DATA_INITIALIZER(&_LMBCSStaticData3, &_LMBCSImpl[2]);
const UConverterShared _LMBCSData4 =
    UCNV_IMMUTABLE_SHARED_DATA_INITIALIZER(&_LMBCSStaticData4, &_LMBCSImpl[3]);
const UConverterShared _LMBCSData5 =
    UCNV_IMMUTABLE_SHARED_DATA_INITIALIZER(&_LMBCSStaticData5, &_LMBCSImpl[4]);
const UConverterShared _LMBCSData6 =
    UCNV_IMMUTABLE_SHARED_DATA_INITIALIZER(&_LMBCSStaticData6, &_LMBCSImpl[5]);
const UConverterShared _LMBCSData8 =
    UCNV_IMMUTABLE_SHARED_DATA_INITIALIZER(&_LMBCSStaticData8, &_LMBCSImpl[6]);
const UConverterShared _LMBCSData11 =
    UCNV_IMMUTABLE_SHARED_DATA_INITIALIZER(&_LMBCSStaticData11, &_LMBCSImpl[7]);
const UConverterShared _LMBCSData16 =
    UCNV_IMMUTABLE_SHARED_DATA_INITIALIZER(&_LMBCSStaticData16, &_LMBCSImpl[8]);
const UConverterShared _LMBCSData17 =
    UCNV_IMMUTABLE_SHARED_DATA_INITIALIZER(&_LMBCSStaticData17, &_LMBCSImpl[9]);
const UConverterShared _LMBCSData18 =
    UCNV_IMMUTABLE_SHARED_DATA_INITIALIZER(&_LMBCSStaticData18, &_LMBCSImpl[10]);
const UConverterShared _LMBCSData19 =
    UCNV_IMMUTABLE_SHARED_DATA_INITIALIZER(&_LMBCSStaticData19, &_LMBCSImpl[11]);
U_CDECL_END
