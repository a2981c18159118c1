/*
 * Plug-in entry points for the registry tests. Each reports its calls to
 * vokPluginFixtureEvent in the test program, naming itself by its
 * configuration string.
 */
#include "foundation/cmemory.h"
#include "vok/uplugin.h"

#define FIXTURE_EXPORT __attribute__((visibility("default")))

extern void vokPluginFixtureEvent(const char *config, int reason) __attribute__((weak));

static void report(UPlugData *data, UPlugReason reason) {
    if (vokPluginFixtureEvent != 0) {
        vokPluginFixtureEvent(uplug_getConfiguration(data), (int)reason);
    }
}

static UPlugTokenReturn answer(UPlugData *data, UPlugReason reason, UPlugLevel level,
                               const char *name) {
    if (reason == UPLUG_REASON_QUERY) {
        uplug_setPlugName(data, name);
        uplug_setPlugLevel(data, level);
    }
    report(data, reason);
    return UPLUG_TOKEN;
}

FIXTURE_EXPORT UPlugTokenReturn plugHigh(UPlugData *data, UPlugReason reason, UErrorCode *status) {
    (void)status;
    return answer(data, reason, UPLUG_LEVEL_HIGH, "high");
}

FIXTURE_EXPORT UPlugTokenReturn plugLow(UPlugData *data, UPlugReason reason, UErrorCode *status) {
    (void)status;
    return answer(data, reason, UPLUG_LEVEL_LOW, "low");
}

/* A low-level plug-in whose loading makes the library allocate memory. */
FIXTURE_EXPORT UPlugTokenReturn plugLowAllocating(UPlugData *data, UPlugReason reason,
                                                  UErrorCode *status) {
    (void)status;
    if (reason == UPLUG_REASON_LOAD) {
        uprv_free(uprv_malloc(16));
    }
    return answer(data, reason, UPLUG_LEVEL_LOW, "low, allocating");
}

/* Declares no level. */
FIXTURE_EXPORT UPlugTokenReturn plugNoLevel(UPlugData *data, UPlugReason reason,
                                            UErrorCode *status) {
    (void)status;
    report(data, reason);
    return UPLUG_TOKEN;
}

/* Answers its query with another token. */
FIXTURE_EXPORT UPlugTokenReturn plugBadToken(UPlugData *data, UPlugReason reason,
                                             UErrorCode *status) {
    (void)status;
    answer(data, reason, UPLUG_LEVEL_HIGH, "bad token");
    return UPLUG_TOKEN + 1;
}
