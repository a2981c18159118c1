// vokpkg: writes, lists and extracts common data packages ("CmnD"), and
// writes small data items from text sources.
//
//   vokpkg create <out.dat> <package> <name>=<file>...
//       packs item files as entries "<package>/<name>", sorted by bytes
//   vokpkg list <package.dat>
//   vokpkg extract <package.dat> <directory>
//   vokpkg item <source.txt> <out>
//       source lines: "format ABCD", "formatVersion 1.0", "dataVersion 6.0",
//       "payload <text>" (repeatable; each line's text and a NUL); '#' comments
//
// Every package written is read back with the library's own reader.

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/udatamem.h"
#include "dataheader.h"
#include "vok/uversion.h"

using voktools::readFile;
using voktools::writeFile;

namespace {

// Must stay a power of two, because buildPackage rounds up with a bit mask. Positions are aligned
// from the start of the package, header included, although the stored offsets count from the table
// of contents.
constexpr size_t kEntryAlignment = 16;

// One item on its way into a package. The bytes are the whole item file, its own data header
// included.
struct Entry {
    std::string name;  // full entry name: package/name
    std::vector<uint8_t> bytes;
};

// Appends in the byte order of the machine running the tool; no swapping takes place.
void appendUInt32(std::vector<uint8_t> &out, uint32_t x) {
    uint8_t b[4];
    memcpy(b, &x, 4);
    out.insert(out.end(), b, b + 4);
}

// Overwrites four bytes in place and never grows the vector, so offset + 4 must already lie within
// it.
void putUInt32(std::vector<uint8_t> &out, size_t offset, uint32_t x) {
    memcpy(out.data() + offset, &x, 4);
}

// Sorts the caller's vector in place, so index i means the same entry in both loops below. The
// table holds a count, then one pair of 32-bit offsets (name, data) per entry. With two entries
// the count is at 0, the pairs at 4 and 12, and the names begin at 20, all relative to tocStart.
std::vector<uint8_t> buildPackage(std::vector<Entry> &entries) {
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return strcmp(a.name.c_str(), b.name.c_str()) < 0;  // unsigned byte order
    });
    voktools::DataItemIdentity identity = {{'C', 'm', 'n', 'D'}, {1, 0, 0, 0}, {6, 0, 0, 0}};
    std::vector<uint8_t> package = voktools::makeDataHeader(identity);

    // Table of contents (offsets relative to its start), names, then aligned items.
    size_t tocStart = package.size();
    // The pairs are only reserved here, as zeros. Each offset is known once the bytes before its
    // target have been appended, so the loops fill them in later.
    appendUInt32(package, (uint32_t)entries.size());
    package.resize(package.size() + 8 * entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        putUInt32(package, tocStart + 4 + 8 * i, (uint32_t)(package.size() - tocStart));
        package.insert(package.end(), entries[i].name.begin(), entries[i].name.end());
        package.push_back(0);
    }
    // Pads before each item: a package of 37 bytes grows to (37 + 15) & ~15 = 48 with eleven 0xaa
    // bytes, while one of 48 bytes gets none. The offset must be taken after the padding, or it
    // would point at the filler.
    for (size_t i = 0; i < entries.size(); ++i) {
        package.resize((package.size() + kEntryAlignment - 1) & ~(kEntryAlignment - 1), 0xaa);
        putUInt32(package, tocStart + 8 + 8 * i, (uint32_t)(package.size() - tocStart));
        package.insert(package.end(), entries[i].bytes.begin(), entries[i].bytes.end());
    }
    return package;
}

// Reads the package back through the library: every entry must be found
// with its own bytes.
bool verifyPackage(const std::vector<uint8_t> &package, const std::vector<Entry> &entries,
                   std::string &error) {
    UDataMemory memory;
    UDataMemory_init(&memory);
    UDataMemory_setSizedData(&memory, package.data(), (int32_t)package.size());
    UErrorCode status = U_ZERO_ERROR;
    udata_checkCommonData(&memory, &status);
    if (U_FAILURE(status)) {
        error = "the package written does not pass the library's check";
        return false;
    }
    for (const Entry &entry : entries) {
        int32_t length = -1, size = -1;
        const DataHeader *header = memory.vFuncs->Lookup(&memory, entry.name.c_str(), &length, &size);
        // A reported size larger than the item is accepted, and only the item's own length is
        // compared.
        if (header == nullptr || size < (int32_t)entry.bytes.size() ||
            memcmp(header, entry.bytes.data(), entry.bytes.size()) != 0) {
            error = "entry " + entry.name + " does not read back";
            return false;
        }
    }
    return true;
}

// The size test comes first so that the cast to int32_t cannot lose bits.
bool isDataItem(const std::vector<uint8_t> &bytes) {
    return bytes.size() <= INT32_MAX &&
           udata_isValidHeader((const DataHeader *)bytes.data(), (int32_t)bytes.size());
}

// Returns 2 for malformed arguments and 1 when reading, checking or writing fails. Nothing is
// written until every item has been accepted.
int create(int argc, char **argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: vokpkg create <out.dat> <package> <name>=<file>...\n");
        return 2;
    }
    std::string out = argv[2], packageName = argv[3];
    std::vector<Entry> entries;
    for (int i = 4; i < argc; ++i) {
        // Splits at the first '=', so a file path may itself contain one: "a=b=c" names entry "a"
        // and reads "b=c". An empty name is rejected.
        const char *eq = strchr(argv[i], '=');
        if (eq == nullptr || eq == argv[i]) {
            fprintf(stderr, "vokpkg: expected <name>=<file>, got %s\n", argv[i]);
            return 2;
        }
        Entry entry;
        entry.name = packageName + "/" + std::string(argv[i], (size_t)(eq - argv[i]));
        std::string error;
        if (!readFile(eq + 1, entry.bytes, error)) {
            fprintf(stderr, "vokpkg: %s\n", error.c_str());
            return 1;
        }
        if (!isDataItem(entry.bytes)) {
            fprintf(stderr, "vokpkg: %s has no valid data header\n", eq + 1);
            return 1;
        }
        // Entries are found by name alone, so two with the same name could not be told apart by a
        // lookup.
        for (const Entry &other : entries) {
            if (other.name == entry.name) {
                fprintf(stderr, "vokpkg: duplicate entry %s\n", entry.name.c_str());
                return 1;
            }
        }
        entries.push_back(std::move(entry));
    }
    std::vector<uint8_t> package = buildPackage(entries);
    std::string error;
    // The order matters: || stops at a failed verification, so the output file is not touched
    // then.
    if (!verifyPackage(package, entries, error) || !writeFile(out, package, error)) {
        fprintf(stderr, "vokpkg: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// Opens a package file for listing or extraction; entries are visited in order.
template <typename Visit>
int forEachEntry(const char *path, Visit visit) {
    // Declared outside the loop because memory is set up over these bytes and must not outlive
    // them.
    std::vector<uint8_t> package;
    std::string error;
    if (!readFile(path, package, error)) {
        fprintf(stderr, "vokpkg: %s\n", error.c_str());
        return 1;
    }
    UDataMemory memory;
    UDataMemory_init(&memory);
    // A size above INT32_MAX would change value in the cast, possibly to a negative length, so 0
    // is passed instead.
    UDataMemory_setSizedData(&memory, package.data(),
                             package.size() > INT32_MAX ? 0 : (int32_t)package.size());
    UErrorCode status = U_ZERO_ERROR;
    udata_checkCommonData(&memory, &status);
    if (U_FAILURE(status)) {
        fprintf(stderr, "vokpkg: %s is not a valid package\n", path);
        return 1;
    }
    const uint8_t *toc = (const uint8_t *)memory.toc;
    uint32_t count = memory.vFuncs->NumEntries(&memory);
    for (uint32_t i = 0; i < count; ++i) {
        // Pair i starts at 4 + 8 * i, as laid out by buildPackage; entry 2 has its name offset at
        // byte 20. The copy avoids assuming that the address is aligned for a uint32_t.
        uint32_t nameOffset;
        memcpy(&nameOffset, toc + 4 + 8 * i, 4);
        const char *name = (const char *)toc + nameOffset;
        int32_t length = -1, size = -1;
        const DataHeader *header = memory.vFuncs->Lookup(&memory, name, &length, &size);
        // A visitor returns false to end the walk, having printed its own message; the command
        // then returns 1.
        if (header == nullptr || !visit(name, (const uint8_t *)header, size)) {
            return 1;
        }
    }
    return 0;
}

int list(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: vokpkg list <package.dat>\n");
        return 2;
    }
    return forEachEntry(argv[2], [](const char *name, const uint8_t *, int32_t size) {
        printf("%s\t%d\n", name, size);
        return true;
    });
}

int extract(int argc, char **argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: vokpkg extract <package.dat> <directory>\n");
        return 2;
    }
    std::string directory = argv[3];
    // The result is ignored because the directory may already exist.
    mkdir(directory.c_str(), 0777);
    return forEachEntry(argv[2], [&](const char *name, const uint8_t *bytes, int32_t size) {
        // Entry names are package/[tree/]item: keep the tree directories below the target.
        std::string relative = name;
        // Matches ".." anywhere, so a harmless name such as "a..b" is refused too. Extraction
        // stops there, and files already written stay.
        if (relative.find("..") != std::string::npos) {
            fprintf(stderr, "vokpkg: refusing entry name %s\n", name);
            return false;
        }
        std::string path = directory;
        // Creates parents before children, since mkdir makes one level at a time. For
        // "pkg/tree/item" it makes pkg, then pkg/tree; the part after the last '/' is left to be
        // the file.
        for (size_t start = 0, sep; (sep = relative.find('/', start)) != std::string::npos;
             start = sep + 1) {
            path = directory + "/" + relative.substr(0, sep);
            mkdir(path.c_str(), 0777);
        }
        std::string error;
        if (!writeFile(directory + "/" + relative, std::vector<uint8_t>(bytes, bytes + size),
                       error)) {
            fprintf(stderr, "vokpkg: %s\n", error.c_str());
            return false;
        }
        return true;
    });
}

// Rejected text leaves version unchanged. Fields not given become zero: "6.0" yields {6, 0, 0, 0}.
bool parseVersion(const std::string &text, uint8_t version[4]) {
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) {
        return false;
    }
    u_versionFromString(version, text.c_str());
    return true;
}

int item(int argc, char **argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: vokpkg item <source.txt> <out>\n");
        return 2;
    }
    std::vector<uint8_t> source;
    std::string error;
    if (!readFile(argv[2], source, error)) {
        fprintf(stderr, "vokpkg: %s\n", error.c_str());
        return 1;
    }
    // Zeroed so that a source without version lines gets versions of all zeros.
    voktools::DataItemIdentity identity = {};
    bool haveFormat = false;
    std::vector<uint8_t> payload;
    std::string text(source.begin(), source.end());
    int lineNumber = 0;
    // A last line without a newline takes end = text.size(), which puts start past the end and
    // finishes the loop.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Counted before blank and comment lines are skipped, so error messages give the true
        // position in the source.
        ++lineNumber;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // Only the first space separates key from value, so later spaces belong to the value.
        // Without a space the whole line is the key and the value is empty.
        size_t space = line.find(' ');
        std::string key = line.substr(0, space);
        std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        bool ok = true;
        if (key == "format") {
            ok = value.size() == 4;
            // Copies nothing when the length is wrong, so a short value is never read past its
            // end.
            memcpy(identity.dataFormat, value.data(), ok ? 4 : 0);
            haveFormat = ok;
        } else if (key == "formatVersion") {
            ok = parseVersion(value, identity.formatVersion);
        } else if (key == "dataVersion") {
            ok = parseVersion(value, identity.dataVersion);
        } else if (key == "payload") {
            // "payload ab" then "payload c" gives a, b, NUL, c, NUL; a bare "payload" adds a
            // single NUL.
            payload.insert(payload.end(), value.begin(), value.end());
            payload.push_back(0);
        } else {
            ok = false;
        }
        if (!ok) {
            fprintf(stderr, "%s:%d: bad line: %s\n", argv[2], lineNumber, line.c_str());
            return 1;
        }
    }
    // Format is the one required line; the versions and the payload may be left out.
    if (!haveFormat) {
        fprintf(stderr, "%s: no format line\n", argv[2]);
        return 1;
    }
    if (!voktools::writeDataItem(argv[3], identity, payload, error)) {
        fprintf(stderr, "vokpkg: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

// Each command receives the full argv, so its own arguments start at argv[2].
int main(int argc, char **argv) {
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "create") {
        return create(argc, argv);
    }
    if (command == "list") {
        return list(argc, argv);
    }
    if (command == "extract") {
        return extract(argc, argv);
    }
    if (command == "item") {
        return item(argc, argv);
    }
    fprintf(stderr, "usage: vokpkg create|list|extract|item ...\n");
    return 2;
}
