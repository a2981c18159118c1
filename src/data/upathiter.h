// Candidate file names for a data item or package along the data path.
#ifndef VOK_DATA_UPATHITER_H
#define VOK_DATA_UPATHITER_H

#include "foundation/charstr.h"

U_NAMESPACE_BEGIN

/*
 * Yields, in order, the directory part of `item` (if any) and then each
 * non-empty segment of the ':'-separated data path, each turned into a file
 * name: segment + '/' + package + suffix. A segment that already ends in
 * "/<package>" is not doubled; one that ends in ".dat" names a package file:
 * with checkLastFour it is used as it stands when its file name is the item's
 * base name + suffix, otherwise it is skipped.
 */
class UDataPathIterator {
public:
    UDataPathIterator(const char *dataPath, const char *package, const char *item,
                      const char *suffix, UBool checkLastFour, UErrorCode &status);
    UDataPathIterator(const UDataPathIterator &) = delete;
    UDataPathIterator &operator=(const UDataPathIterator &) = delete;

    /* The next candidate, or null at the end (or on failure). */
    const char *next(UErrorCode &status);

private:
    CharString itemDirectory;  // tried first; emptied once used
    const char *nextSegment;   // rest of the data path
    CharString package;
    CharString basename;       // the item's file name
    CharString suffix;
    UBool checkLastFour;
    CharString candidate;

    UBool makeCandidate(const char *segment, int32_t length, UErrorCode &status);
};

U_NAMESPACE_END

#endif
