// Allocator hooks for tests of allocation-failure paths: every allocation
// goes to malloc until a chosen number of further allocations has succeeded,
// then each one fails while failing is on.
#ifndef VOK_TESTS_CONTAINERS_ALLOC_HOOKS_H
#define VOK_TESTS_CONTAINERS_ALLOC_HOOKS_H

#include <cstdlib>

#include "vok/uclean.h"

namespace alloc_hooks {

struct State {
    bool failing = false;
    long allowed = 0; // allocations that still succeed once failing is on
    bool once = false;   // fail a single allocation, then stop failing
    long refusals = 0;   // allocations refused since failing was last turned on
};

inline State &state() {
    static State s;
    return s;
}

inline bool refuse() {
    State &s = state();
    if (!s.failing) {
        return false;
    }
    if (s.allowed > 0) {
        --s.allowed;
        return false;
    }
    ++s.refusals;
    if (s.once) {
        s.failing = false;
    }
    return true;
}

inline void *U_CALLCONV alloc(const void *, size_t size) {
    return refuse() ? nullptr : std::malloc(size);
}
inline void *U_CALLCONV realloc(const void *, void *mem, size_t size) {
    return refuse() ? nullptr : std::realloc(mem, size);
}
inline void U_CALLCONV release(const void *, void *mem) { std::free(mem); }

// Call first in a test: the hooks can be installed only while nothing is allocated.
inline bool install() {
    u_cleanup();
    UErrorCode status = U_ZERO_ERROR;
    u_setMemoryFunctions(nullptr, alloc, realloc, release, &status);
    return U_SUCCESS(status);
}

// From now on, let `count` more allocations succeed and fail the rest.
inline void failAfter(long count) {
    state().allowed = count;
    state().once = false;
    state().refusals = 0;
    state().failing = true;
}

// From now on, let `count` more allocations succeed, fail the next one, and
// let the rest succeed.
inline void failOnlyAfter(long count) {
    failAfter(count);
    state().once = true;
}

// Whether an allocation was refused since failing was last turned on.
inline bool refusedAny() { return state().refusals > 0; }

inline void stopFailing() { state().failing = false; }

// Runs `operation` once for every k, failing only its k-th allocation, until
// a run needs no more than k allocations; `check` gets each result and
// whether that run had an allocation refused. Returns the number of runs
// with a refusal.
template <typename Operation, typename Check>
long sweepSingleFailures(Operation operation, Check check) {
    for (long k = 0;; ++k) {
        failOnlyAfter(k);
        auto result = operation();
        stopFailing();
        const bool refused = refusedAny();
        check(result, refused);
        if (!refused) {
            return k;
        }
    }
}

} // namespace alloc_hooks

#endif
