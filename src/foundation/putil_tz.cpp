// The host time zone as an Olson ID: from TZ, from the /etc/localtime link or
// by finding the zone file it copies, or from the C library's abbreviations.

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "foundation/cmemory.h"
#include "foundation/putilimp.h"
#include "foundation/umutex.h"

// Names the host time zone by trying sources in a fixed order: the TZ variable, the system zone
// file, a table keyed by offset and abbreviations, and finally the C library's own abbreviation.
// uprv_tzname drives that order, and the first source with an answer wins. The zone file is
// examined at most once per process; its answer is kept in a static buffer whose pointer is
// published with release ordering and read without a lock. The other sources are evaluated anew on
// each call that reaches them.
U_NAMESPACE_USE

namespace {

const char kLocaltimePath[] = "/etc/localtime";
const char kZoneinfoDir[] = "/usr/share/zoneinfo/";
// Size of the path and ID buffers here, terminator included.
constexpr int32_t kPathCapacity = 4096;
// Zone trees are a few levels deep; the bound stops runaway recursion.
constexpr int32_t kMaxSearchDepth = 8;
// Zone files are a few kilobytes; anything this large is not one.
constexpr off_t kMaxZoneFileSize = 1 << 20;

// One row of the fallback table. The offset has the sign of the C library's timezone variable, so
// zones east of UTC are negative: US/Pacific is 28800 (8 hours), Europe/Athens is -7200.
struct OffsetZoneMapping {
    int32_t offsetSeconds;  // west of UTC
    int32_t daylightType;   // 0 none, 1 in June (north), 2 in December (south)
    const char *stdID;
    const char *dstID;
    const char *olsonID;
};

// Abbreviations alone do not identify a zone: "CST"/"CDT" stands for America/Havana at 18000, for
// US/Central at 21600 with type 1 and for America/Guatemala at 21600 with type 0. A new row must
// therefore differ from the others in at least one of the four compared fields.
const OffsetZoneMapping OFFSET_ZONE_MAPPINGS[] = {
    {-45900, 2, "CHAST", "CHADT", "Pacific/Chatham"},
    {-43200, 1, "PETT", "PETST", "Asia/Kamchatka"},
    {-43200, 2, "NZST", "NZDT", "Pacific/Auckland"},
    {-43200, 1, "ANAT", "ANAST", "Asia/Anadyr"},
    {-39600, 1, "MAGT", "MAGST", "Asia/Magadan"},
    {-37800, 2, "LHST", "LHST", "Australia/Lord_Howe"},
    {-36000, 2, "EST", "EST", "Australia/Sydney"},
    {-36000, 1, "SAKT", "SAKST", "Asia/Sakhalin"},
    {-36000, 1, "VLAT", "VLAST", "Asia/Vladivostok"},
    {-34200, 2, "CST", "CST", "Australia/South"},
    {-32400, 1, "YAKT", "YAKST", "Asia/Yakutsk"},
    {-32400, 1, "CHOT", "CHOST", "Asia/Choibalsan"},
    {-31500, 2, "CWST", "CWST", "Australia/Eucla"},
    {-28800, 1, "IRKT", "IRKST", "Asia/Irkutsk"},
    {-28800, 1, "ULAT", "ULAST", "Asia/Ulaanbaatar"},
    {-28800, 2, "WST", "WST", "Australia/West"},
    {-25200, 1, "HOVT", "HOVST", "Asia/Hovd"},
    {-25200, 1, "KRAT", "KRAST", "Asia/Krasnoyarsk"},
    {-21600, 1, "NOVT", "NOVST", "Asia/Novosibirsk"},
    {-21600, 1, "OMST", "OMSST", "Asia/Omsk"},
    {-18000, 1, "YEKT", "YEKST", "Asia/Yekaterinburg"},
    {-14400, 1, "SAMT", "SAMST", "Europe/Samara"},
    {-14400, 1, "AMT", "AMST", "Asia/Yerevan"},
    {-14400, 1, "AZT", "AZST", "Asia/Baku"},
    {-10800, 1, "AST", "ADT", "Asia/Baghdad"},
    {-10800, 1, "MSK", "MSD", "Europe/Moscow"},
    {-10800, 1, "VOLT", "VOLST", "Europe/Volgograd"},
    {-7200, 0, "EET", "CEST", "Africa/Tripoli"},
    {-7200, 1, "EET", "EEST", "Europe/Athens"},
    {-7200, 1, "IST", "IDT", "Asia/Jerusalem"},
    {-3600, 0, "CET", "WEST", "Africa/Algiers"},
    {-3600, 2, "WAT", "WAST", "Africa/Windhoek"},
    {0, 1, "GMT", "IST", "Europe/Dublin"},
    {0, 1, "GMT", "BST", "Europe/London"},
    {0, 0, "WET", "WEST", "Africa/Casablanca"},
    {0, 0, "WET", "WET", "Africa/El_Aaiun"},
    {3600, 1, "AZOT", "AZOST", "Atlantic/Azores"},
    {3600, 1, "EGT", "EGST", "America/Scoresbysund"},
    {10800, 1, "PMST", "PMDT", "America/Miquelon"},
    {10800, 2, "UYT", "UYST", "America/Montevideo"},
    {10800, 1, "WGT", "WGST", "America/Godthab"},
    {10800, 2, "BRT", "BRST", "Brazil/East"},
    {12600, 1, "NST", "NDT", "America/St_Johns"},
    {14400, 1, "AST", "ADT", "Canada/Atlantic"},
    {14400, 2, "AMT", "AMST", "America/Cuiaba"},
    {14400, 2, "CLT", "CLST", "Chile/Continental"},
    {14400, 2, "FKT", "FKST", "Atlantic/Stanley"},
    {14400, 2, "PYT", "PYST", "America/Asuncion"},
    {18000, 1, "CST", "CDT", "America/Havana"},
    {18000, 1, "EST", "EDT", "US/Eastern"},
    {21600, 2, "EAST", "EASST", "Chile/EasterIsland"},
    {21600, 0, "CST", "MDT", "Canada/Saskatchewan"},
    {21600, 0, "CST", "CDT", "America/Guatemala"},
    {21600, 1, "CST", "CDT", "US/Central"},
    {25200, 1, "MST", "MDT", "US/Mountain"},
    {28800, 0, "PST", "PST", "Pacific/Pitcairn"},
    {28800, 1, "PST", "PDT", "US/Pacific"},
    {32400, 1, "AKST", "AKDT", "US/Alaska"},
    {36000, 1, "HAST", "HADT", "US/Aleutian"},
};

// Both prefixes are six characters long, so "posix/Asia/Tokyo" yields "Asia/Tokyo". The result
// points into the argument and lives only as long as it does.
const char *skipZonePrefix(const char *id) {
    if (strncmp(id, "posix/", 6) == 0 || strncmp(id, "right/", 6) == 0) {
        return id + 6;
    }
    return id;
}

// The bytes of the zone file being looked for, read once per search.
struct ZoneFileContents {
    char *bytes = nullptr;
    off_t size = 0;
    ~ZoneFileContents() { uprv_free(bytes); }
};

bool readWholeFile(const char *path, ZoneFileContents &contents) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info;
    // Checking the open descriptor rather than the path ensures that type and size belong to the
    // file that is read. The size limit also bounds the allocation below.
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
              info.st_size <= kMaxZoneFileSize;
    if (ok) {
        contents.bytes = (char *)uprv_malloc((size_t)info.st_size);
        ok = contents.bytes != nullptr;
    }
    if (ok) {
        contents.size = info.st_size;
        // A short read counts as failure. The buffer already belongs to contents at this point, so
        // its destructor releases it on either outcome.
        ok = read(fd, contents.bytes, (size_t)info.st_size) == (ssize_t)info.st_size;
    }
    close(fd);
    return ok;
}

// Compares a candidate file with the wanted bytes in blocks of 512.
bool fileHasContents(const char *path, const ZoneFileContents &wanted) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    char block[512];
    off_t offset = 0;
    bool same = true;
    // The length test comes before memcmp so that a file that grew since its size was checked
    // cannot cause a read past the wanted bytes. A 1200-byte file takes blocks of 512, 512 and
    // 176. An early end of file or a read error gives n <= 0 and ends the loop as a mismatch.
    while (same && offset < wanted.size) {
        ssize_t n = read(fd, block, sizeof(block));
        same = n > 0 && offset + n <= wanted.size &&
               memcmp(block, wanted.bytes + offset, (size_t)n) == 0;
        offset += n > 0 ? n : 0;
    }
    if (same) {
        same = read(fd, block, 1) == 0;  // no bytes beyond the wanted size
    }
    close(fd);
    return same;
}

// Appends a file name to path[0, length); false when it would not fit.
bool appendName(char *path, int32_t length, const char *name, int32_t &newLength) {
    int32_t nameLength = (int32_t)strlen(name);
    // Equality is refused as well, to leave room for the terminator: 4090 + 5 = 4095 fits, 4090 +
    // 6 = 4096 does not. On refusal the path is left untouched.
    if (length + nameLength >= kPathCapacity) {
        return false;
    }
    memcpy(path + length, name, (size_t)nameLength + 1);
    newLength = length + nameLength;
    return true;
}

// Depth-first search in directory listing order; path holds the directory
// with a trailing '/'. Directories reached through symbolic links are skipped.
bool searchDirectory(char *path, int32_t length, int32_t depth, const ZoneFileContents &wanted) {
    if (depth > kMaxSearchDepth) {
        return false;
    }
    DIR *dir = opendir(path);
    if (dir == nullptr) {
        return false;
    }
    bool found = false;
    const struct dirent *entry;
    // Each entry is written at the same position, over the one before. The loop stops at a match
    // without touching path again, so the full path of the matching file is how the answer reaches
    // the caller. Zones with identical bytes are indistinguishable here, and the first one listed
    // is taken.
    while (!found && (entry = readdir(dir)) != nullptr) {
        const char *name = entry->d_name;
        // The two dot entries would lead back into the same tree or out of it, and the other two
        // names can hold a copy of a zone's data without naming the zone.
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0 ||
            strcmp(name, "posixrules") == 0 || strcmp(name, "localtime") == 0) {
            continue;
        }
        int32_t entryLength;
        if (!appendName(path, length, name, entryLength)) {
            continue;
        }
        struct stat linkInfo, info;
        // lstat tells whether the entry itself is a link, stat describes what it leads to. Both
        // are needed because a linked directory is skipped while a linked file is still compared.
        if (lstat(path, &linkInfo) != 0 || stat(path, &info) != 0) {
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            if (!S_ISLNK(linkInfo.st_mode) && appendName(path, entryLength, "/", entryLength)) {
                found = searchDirectory(path, entryLength, depth + 1, wanted);
            }
        } else if (S_ISREG(info.st_mode) && info.st_size == wanted.size) {
            // Equal size is required first, so most candidates are rejected without being opened.
            found = fileHasContents(path, wanted);
        }
    }
    closedir(dir);
    if (!found) {
        path[length] = 0;
    }
    return found;
}

bool copyResult(const char *id, char *result, int32_t capacity) {
    size_t length = strlen(id);
    // Unlike a bounded copy this refuses to truncate, since a shortened ID could name another
    // zone. "Europe/Berlin" has 13 characters and needs a capacity of 14. The sign test must
    // precede the cast, which would turn a negative capacity into a huge one.
    if (result == nullptr || capacity <= 0 || length >= (size_t)capacity) {
        return false;
    }
    memcpy(result, id, length + 1);
    return true;
}

/* The cached result of the zone-file lookup (link or search). */
char gTimeZoneBuffer[kPathCapacity];
// Null until gTimeZoneBuffer is complete; the buffer is not written again after that, which is
// what lets readers go without the lock.
const char *gTimeZoneBufferPtr = nullptr;
bool gTriedZoneFiles = false;  // guarded by the global mutex

// Publishes a found ID once; a racing caller found the same answer.
const char *publishZoneID(const char *id) {
    Mutex lock;
    if (gTimeZoneBufferPtr == nullptr && copyResult(id, gTimeZoneBuffer, kPathCapacity)) {
        umtx_storeRelease(gTimeZoneBufferPtr, (const char *)gTimeZoneBuffer);
    }
    return gTimeZoneBufferPtr;
}

// The inner scope releases the mutex before any disk access and before publishZoneID, which locks
// it again. Because the flag is set ahead of the lookup, a failed attempt is not repeated either.
const char *zoneIDFromFiles() {
    {
        Mutex lock;
        if (gTriedZoneFiles) {
            return nullptr;
        }
        gTriedZoneFiles = true;
    }
    char id[kPathCapacity];
    int32_t linkResult = uprv_zoneIDFromLink(kLocaltimePath, kZoneinfoDir, id, kPathCapacity);
    // Only a negative result, meaning the path could not be read as a link, starts the costly tree
    // search. Zero means a link whose target gave no ID, and that ends the file lookup.
    bool found = linkResult > 0 ||
                 (linkResult < 0 && uprv_searchZoneFile(kLocaltimePath, kZoneinfoDir, id,
                                                        kPathCapacity));
    return found && uprv_isValidOlsonID(id) ? publishZoneID(id) : nullptr;
}

// A failed conversion or an unknown daylight state (negative tm_isdst) counts as standard time.
bool isDaylightAt(time_t instant) {
    struct tm local;
    return localtime_r(&instant, &local) != nullptr && local.tm_isdst > 0;
}

}  // namespace

U_CAPI const char *U_EXPORT2 uprv_zoneIDFromOffsetTable(void) {
    const time_t june2007 = 1182478260;
    const time_t december2007 = 1198332540;
    int32_t offset = uprv_timezone();  // also loads the rules behind tzname
    // Sampling both halves of the year tells the hemispheres apart: daylight time in June gives 1,
    // in December 2, in neither 0. Daylight time at both instants gives 3, which no row has.
    int32_t daylightType = (isDaylightAt(december2007) ? 2 : 0) | (isDaylightAt(june2007) ? 1 : 0);
    for (const OffsetZoneMapping &row : OFFSET_ZONE_MAPPINGS) {
        if (row.offsetSeconds == offset && row.daylightType == daylightType &&
            strcmp(row.stdID, tzname[0]) == 0 && strcmp(row.dstID, tzname[1]) == 0) {
            return row.olsonID;
        }
    }
    return nullptr;
}

// The timezone variable ignores daylight time, so US Pacific gives 28800 in summer too. tzset has
// to run first because it is what fills the variable from the current TZ.
U_CAPI int32_t U_EXPORT2 uprv_timezone(void) {
    tzset();
    return (int32_t)timezone;
}

U_CAPI void U_EXPORT2 uprv_tzset(void) { tzset(); }

U_CAPI UBool U_EXPORT2 uprv_isValidOlsonID(const char *id) {
    if (id == nullptr) {
        return FALSE;
    }
    // Digits and commas mark POSIX rule strings such as "EST5EDT,M3.2.0,M11.1.0", which are not
    // zone names. The test looks at spelling alone, not at whether the zone exists.
    if (strpbrk(id, "0123456789,") == nullptr) {
        return TRUE;
    }
    return strcmp(id, "PST8PDT") == 0 || strcmp(id, "MST7MDT") == 0 ||
           strcmp(id, "CST6CDT") == 0 || strcmp(id, "EST5EDT") == 0;
}

U_CAPI int32_t U_EXPORT2 uprv_zoneIDFromLink(const char *linkPath, const char *zoneinfoDir,
                                             char *result, int32_t capacity) {
    char target[kPathCapacity];
    // readlink does not terminate its output, so one byte is held back for the zero written below.
    ssize_t n = readlink(linkPath, target, sizeof(target) - 1);
    if (n < 0) {
        return -1;
    }
    target[n] = 0;
    size_t prefixLength = strlen(zoneinfoDir);
    // With the standard directory, a target of "/usr/share/zoneinfo/Europe/Berlin" stores
    // "Europe/Berlin" and returns 13. A target that is just the directory gives 0, as does a
    // result buffer that is too small.
    if (strncmp(target, zoneinfoDir, prefixLength) != 0 || target[prefixLength] == 0 ||
        !copyResult(target + prefixLength, result, capacity)) {
        return 0;
    }
    return (int32_t)strlen(result);
}

U_CAPI UBool U_EXPORT2 uprv_searchZoneFile(const char *localtimePath, const char *zoneinfoDir,
                                           char *result, int32_t capacity) {
    ZoneFileContents wanted;
    if (!readWholeFile(localtimePath, wanted)) {
        return FALSE;
    }
    char path[kPathCapacity];
    int32_t rootLength;
    if (!appendName(path, 0, zoneinfoDir, rootLength)) {
        return FALSE;
    }
    // The search expects a trailing slash, and the ID is later read from path + rootLength, so
    // rootLength must count that slash.
    if (rootLength == 0 || path[rootLength - 1] != '/') {
        if (!appendName(path, rootLength, "/", rootLength)) {
            return FALSE;
        }
    }
    if (!searchDirectory(path, rootLength, 0, wanted)) {
        return FALSE;
    }
    return copyResult(skipZonePrefix(path + rootLength), result, capacity);
}

U_CAPI const char *U_EXPORT2 uprv_tzname(int n) {
    // TZ is read on every call, so a change takes effect even after a file result was cached. The
    // returned pointer refers to the environment's own string.
    const char *tz = getenv("TZ");
    if (tz != nullptr && *tz != 0 && uprv_isValidOlsonID(tz)) {
        return skipZonePrefix(tz);
    }
    const char *id = umtx_loadAcquire(gTimeZoneBufferPtr);
    if (id == nullptr) {
        id = zoneIDFromFiles();
    }
    if (id == nullptr) {
        id = uprv_zoneIDFromOffsetTable();
    }
    if (id == nullptr) {
        tzset();
        // This is the one place where n matters: 0 selects the standard abbreviation, any other
        // value the daylight one.
        id = tzname[n == 0 ? 0 : 1];
    }
    return id;
}
