// The harnesses' check: a broken expectation aborts, which the fuzzer and
// the replay driver both report as a failure.
#ifndef VOK_FUZZ_CHECK_H
#define VOK_FUZZ_CHECK_H

#include <stdlib.h>

inline void require(bool condition) {
    if (!condition) {
        abort();
    }
}

#endif
