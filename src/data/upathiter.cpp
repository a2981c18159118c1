// Candidate file names along the data path.

#include "data/upathiter.h"

#include <string.h>

#include "vok/putil.h"

// Turns a data path into a series of file names to try, one for each call of next. The constructor
// splits the item into directory and base name but keeps only a pointer into the path, so the
// caller's path string must outlive the iterator. next feeds the item's directory and then the
// path segments to makeCandidate, which builds a name or rejects the segment. Names are built in
// one shared buffer, so a returned pointer holds only until the following call of next.
U_NAMESPACE_BEGIN

namespace {

bool endsWith(const char *s, int32_t length, const char *tail, int32_t tailLength) {
    return length >= tailLength && memcmp(s + length - tailLength, tail, (size_t)tailLength) == 0;
}

}  // namespace

UDataPathIterator::UDataPathIterator(const char *dataPath, const char *inPackage,
                                     const char *item, const char *inSuffix,
                                     UBool inCheckLastFour, UErrorCode &status)
    : nextSegment(dataPath != nullptr ? dataPath : ""), checkLastFour(inCheckLastFour) {
    if (item == nullptr) {
        item = "";
    }
    // "/a/b/foo" splits at the last separator into directory "/a/b" and base name "foo"; an item
    // without a separator leaves the directory empty, and next then starts with the path.
    const char *lastSep = strrchr(item, U_FILE_SEP_CHAR);
    if (lastSep != nullptr) {
        itemDirectory.append(item, (int32_t)(lastSep - item), status);
        if (itemDirectory.isEmpty()) {
            itemDirectory.append(U_FILE_SEP_CHAR, status);  // an item directly under "/"
        }
        basename.append(lastSep + 1, -1, status);
    } else {
        basename.append(item, -1, status);
    }
    package.append(inPackage != nullptr ? inPackage : "", -1, status);
    suffix.append(inSuffix != nullptr ? inSuffix : "", -1, status);
}

UBool UDataPathIterator::makeCandidate(const char *segment, int32_t length, UErrorCode &status) {
    candidate.clear();
    if (checkLastFour && suffix.length() > 0 && endsWith(segment, length, suffix.data(), suffix.length())) {
        // A segment naming this very package file is used as it stands.
        int32_t nameLength = basename.length() + suffix.length();
        // The character before the name must be a separator or the segment's start. With base name
        // "foo" and suffix ".dat", "/x/foo.dat" matches, while "/x/myfoo.dat" does not and is
        // rejected by the ".dat" test below.
        if (length >= nameLength &&
            memcmp(segment + length - nameLength, basename.data(), (size_t)basename.length()) == 0 &&
            (length == nameLength || segment[length - nameLength - 1] == U_FILE_SEP_CHAR)) {
            candidate.append(segment, length, status);
            return U_SUCCESS(status);
        }
    }
    bool endsWithSep = length > 0 && segment[length - 1] == U_FILE_SEP_CHAR;
    if (!endsWithSep && endsWith(segment, length, ".dat", 4)) {
        return FALSE;  // some other package file
    }
    candidate.append(segment, length, status);
    // "/x/<package>" already names the package directory: do not double it.
    int32_t packageLength = package.length();
    // The strict length test keeps the index in the next condition from going negative. For
    // package "pkg", "/x/pkg" is cut back to "/x/" and ends up as "/x/pkg" plus suffix, but a bare
    // "pkg" gives "pkg/pkg".
    if (packageLength > 0 && candidate.length() > packageLength &&
        candidate[candidate.length() - packageLength - 1] == U_FILE_SEP_CHAR &&
        endsWith(candidate.data(), candidate.length(), package.data(), packageLength)) {
        candidate.truncate(candidate.length() - packageLength);
    }
    if (candidate.length() > 0 && candidate[candidate.length() - 1] != U_FILE_SEP_CHAR) {
        candidate.append(U_FILE_SEP_CHAR, status);
    }
    candidate.append(package, status).append(suffix, status);
    return U_SUCCESS(status);
}

const char *UDataPathIterator::next(UErrorCode &status) {
    while (U_SUCCESS(status)) {
        if (!itemDirectory.isEmpty()) {
            CharString directory;
            directory.copyFrom(itemDirectory, status);
            // Cleared before the attempt, so the directory is tried once even if it is rejected
            // and the loop goes on to the path.
            itemDirectory.clear();
            if (makeCandidate(directory.data(), directory.length(), status)) {
                return candidate.data();
            }
            continue;
        }
        if (*nextSegment == 0) {
            return nullptr;
        }
        const char *segment = nextSegment;
        const char *end = strchr(segment, U_PATH_SEP_CHAR);
        int32_t length = end != nullptr ? (int32_t)(end - segment) : (int32_t)strlen(segment);
        // After the last segment this rests on the terminating NUL, which makes the next call
        // return null.
        nextSegment = end != nullptr ? end + 1 : segment + length;
        if (length > 0 && makeCandidate(segment, length, status)) {
            return candidate.data();
        }
    }
    // Reached on failure, so callers must check status to tell an error from the end of the path.
    return nullptr;
}

U_NAMESPACE_END
