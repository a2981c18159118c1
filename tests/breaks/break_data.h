// What the break tests need to know about the built-in break data.
#ifndef VOK_TESTS_BREAKS_BREAK_DATA_H
#define VOK_TESTS_BREAKS_BREAK_DATA_H

#include "vok/udata.h"
#include "vok/ures.h"

// Whether the root break bundle names the dictionaries (the engines need them).
inline bool haveDictionaryBundle() {
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle *root = ures_open(U_VOK_DATA_NAME "-brkitr", "", &status);
    UResourceBundle *dicts = ures_getByKey(root, "dictionaries", nullptr, &status);
    ures_close(dicts);
    ures_close(root);
    return U_SUCCESS(status);
}

#endif
