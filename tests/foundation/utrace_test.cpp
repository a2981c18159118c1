// Tracing hooks and the trace formatter.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "foundation/utracimp.h"
#include "vok/uclean.h"

namespace {

// Checks the text that trace calls produce and the way it reaches installed callbacks. This helper
// passes its arguments to utrace_vformat and returns the buffer as a string, so a capacity must
// not exceed 256 and the result must fit with its terminator. In the hook tests an event goes from
// utrace_entry, utrace_exit or utrace_data to a callback, which formats it and appends it to a
// shared log that is compared as a whole. Level and callbacks are process-wide, so the hook tests
// remove what they installed.
std::string format(int32_t capacity, int32_t indent, const char *fmt, ...) {
    char buffer[256];
    va_list args;
    va_start(args, fmt);
    int32_t length = utrace_vformat(buffer, capacity, indent, fmt, args);
    va_end(args);
    EXPECT_GT(length, 0);
    return std::string(buffer);
}

// Values outside -1 to 9 are moved to the nearer end: -5 becomes -1 and 12 becomes 9.
TEST(TraceLevel, ClampedToTheRange) {
    utrace_setLevel(-5);
    EXPECT_EQ(utrace_getLevel(), -1);
    utrace_setLevel(12);
    EXPECT_EQ(utrace_getLevel(), 9);
    // The exported variable must agree with the getter, since code can read it directly.
    EXPECT_EQ(utrace_level, 9);
    utrace_setLevel(UTRACE_INFO);
    EXPECT_EQ(utrace_getLevel(), UTRACE_INFO);
}

// Function numbers form three separate blocks, starting at 0, 4096 and 8192. The test takes the
// last number of a block and the one after it, for example 4103 and 4104, to catch a name table
// whose length is off by one.
TEST(TraceFunctionNames, KnownAndBogusNumbers) {
    const char *bogus = "[BOGUS Trace Function Number]";
    EXPECT_STREQ(utrace_functionName(0), "u_init");
    EXPECT_STREQ(utrace_functionName(1), "u_cleanup");
    EXPECT_STREQ(utrace_functionName(2), bogus);
    EXPECT_STREQ(utrace_functionName(4096), "ucnv_open");
    EXPECT_STREQ(utrace_functionName(4097), "ucnv_openPackage");
    EXPECT_STREQ(utrace_functionName(4103), "ucnv_unload");
    EXPECT_STREQ(utrace_functionName(4104), bogus);
    EXPECT_STREQ(utrace_functionName(8192), "ucol_open");
    EXPECT_STREQ(utrace_functionName(8198), "ucol_strcollIter");
    EXPECT_STREQ(utrace_functionName(8199), bogus);
    EXPECT_STREQ(utrace_functionName(-1), bogus);
}

TEST(TraceFormat, IndentationAndMeasuring) {
    char buffer[100];
    // The result counts the terminator: two lines of three characters, one newline and the NUL
    // make 8. The indentation is repeated after a newline inside the text.
    EXPECT_EQ(utrace_format(buffer, 100, 2, "a\nb"), 8);
    EXPECT_STREQ(buffer, "  a\n  b");
    // With no buffer and capacity 0 the call only measures: eight hex digits and the NUL give 9.
    EXPECT_EQ(utrace_format(nullptr, 0, 0, "%d", 255), 9);
    EXPECT_EQ(format(100, 0, "%d", 255), "000000ff");

    // A small buffer receives a prefix; the result is the full size.
    char small[4] = {'#', '#', '#', '#'};
    // Text that does not fit is cut without a terminator, so a caller must compare the result with
    // the capacity before using the buffer as a string. Here 7 is greater than 3.
    EXPECT_EQ(utrace_format(small, 3, 0, "abcdef"), 7);
    EXPECT_EQ(std::string(small, 3), "abc");
    EXPECT_EQ(small[3], '#');
}

TEST(TraceFormat, Conversions) {
    struct Case {
        std::string actual;
        const char *expected;
    };
    // The unpaired surrogate shows that %S prints single UTF-16 units and does not combine or
    // reject them.
    const UChar units[] = {0x41, 0xd800, 0};
    // The zero in the middle separates the two ways to give a length: -1 stops after printing the
    // zero and never reaches 7, while a length of 4 runs past it.
    const int32_t values[] = {1, 2, 0, 7};
    const uint8_t bytes[] = {0xab, 0x01};
    const char *strings[] = {"x", "yz", nullptr};
    // The letter sets how many low bits are printed: b takes 8, so 0x1234 gives 34, h takes 16, d
    // 32 and l 64. With v the argument is an array followed by its length, and that length is
    // printed in brackets at the end, -1 as ffffffff. An unknown letter prints itself, and so does
    // a percent sign at the end. The pointer case expects 16 digits and so a 64-bit platform.
    const Case cases[] = {
        {format(100, 0, "%c%c", 'h', 'i'), "hi"},
        {format(100, 0, "[%s]", "str"), "[str]"},
        {format(100, 0, "%s", (const char *)nullptr), "*NULL*"},
        {format(100, 0, "%S", units, 2), "0041 d800 "},
        {format(100, 0, "%S", units, -1), "0041 d800 0000 "},
        {format(100, 0, "%S", (const UChar *)nullptr, 2), "*NULL*"},
        {format(100, 0, "%b %h %d", 0x1234, 0x12345, -1), "34 2345 ffffffff"},
        {format(100, 0, "%l", (int64_t)0x123456789abcdefLL), "0123456789abcdef"},
        {format(100, 0, "%p", (void *)0x1234), "0000000000001234"},
        {format(100, 0, "100%%"), "100%"},
        {format(100, 0, "%q"), "q"},
        {format(100, 0, "end%"), "end%"},
        {format(100, 0, "%vd", values, -1), "00000001 00000002 00000000 [ffffffff]"},
        {format(100, 0, "%vd", values, 4), "00000001 00000002 00000000 00000007 [00000004]"},
        {format(100, 0, "%vb", bytes, 2), "ab 01 [00000002]"},
        {format(100, 0, "%vs", strings, -1), "x\nyz\n*NULL*\n[ffffffff]"},
        {format(100, 0, "%vc", "ok", 2), "ok[00000002]"},
        {format(100, 0, "%vd", (const int32_t *)nullptr, 3), "*NULL* [00000003]"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.actual, c.expected);
    }
}

struct Calls {
    std::vector<std::string> log;
};
Calls gCalls;
int gTraceContextObject;

// Runs on the thread that traces. The log has no lock, so these recording callbacks suit
// single-threaded tests only.
void onEntry(const void *context, int32_t fn) {
    EXPECT_EQ(context, &gTraceContextObject);
    gCalls.log.push_back("entry " + std::string(utrace_functionName(fn)));
}

void onExit(const void *, int32_t fn, const char *fmt, va_list args) {
    char buffer[100];
    // The argument list can be walked only once, so the callback formats it a single time and
    // keeps the text.
    utrace_vformat(buffer, sizeof(buffer), 0, fmt, args);
    gCalls.log.push_back("exit " + std::string(utrace_functionName(fn)) + ": " + buffer);
}

void onData(const void *, int32_t, int32_t level, const char *fmt, va_list args) {
    char buffer[100];
    utrace_vformat(buffer, sizeof(buffer), 0, fmt, args);
    gCalls.log.push_back("data " + std::to_string(level) + ": " + buffer);
}

TEST(TraceHooks, CallbacksReceiveFormattedEvents) {
    utrace_entry(UTRACE_U_INIT);  // nothing installed: nothing happens
    // The level is not raised in this test: calling the trace functions directly reaches the
    // callbacks without it.
    utrace_setFunctions(&gTraceContextObject, onEntry, onExit, onData);

    const void *context;
    UTraceEntry *e;
    UTraceExit *x;
    UTraceData *d;
    utrace_getFunctions(&context, &e, &x, &d);
    EXPECT_EQ(context, &gTraceContextObject);
    EXPECT_EQ(e, onEntry);
    EXPECT_EQ(x, onExit);
    EXPECT_EQ(d, onData);

    utrace_entry(UTRACE_UCNV_OPEN);
    utrace_exit(UTRACE_UCNV_OPEN, UTRACE_EXITV_NONE);
    utrace_exit(UTRACE_UCNV_OPEN, UTRACE_EXITV_I32, 5);
    utrace_exit(UTRACE_UCNV_OPEN, UTRACE_EXITV_STATUS, 7);
    // When both flags are set, the returned value comes first and the status last, so 5 is the
    // value and 7 the status.
    utrace_exit(UTRACE_UCNV_OPEN, UTRACE_EXITV_STATUS | UTRACE_EXITV_I32, 5, 7);
    utrace_exit(UTRACE_UCNV_OPEN, UTRACE_EXITV_STATUS | UTRACE_EXITV_PTR, (void *)16, 7);
    utrace_exit(UTRACE_UCNV_OPEN, UTRACE_EXITV_PTR, (void *)16);
    utrace_data(UTRACE_UCNV_OPEN, UTRACE_VERBOSE, "name %s", "utf-8");
    // Comparing the whole list also catches events that are missing, repeated or out of order.
    const std::vector<std::string> expected = {
        "entry ucnv_open",
        "exit ucnv_open: Returns.",
        "exit ucnv_open: Returns 00000005.",
        "exit ucnv_open: Returns.  Status = 00000007.",
        "exit ucnv_open: Returns 00000005.  Status = 00000007.",
        "exit ucnv_open: Returns 0000000000000010.  Status = 00000007.",
        "exit ucnv_open: Returns.",
        "data 9: name utf-8",
    };
    EXPECT_EQ(gCalls.log, expected);

    u_cleanup();  // removes the callbacks and turns tracing off
    EXPECT_EQ(utrace_getLevel(), UTRACE_OFF);
    utrace_getFunctions(&context, &e, &x, &d);
    EXPECT_EQ(context, nullptr);
    EXPECT_EQ(e, nullptr);
    EXPECT_EQ(x, nullptr);
    EXPECT_EQ(d, nullptr);
}

// The counter arrives as the context and is atomic because four threads call this at once.
void countEntry(const void *context, int32_t) {
    ((std::atomic<int> *)const_cast<void *>(context))->fetch_add(1);
}

TEST(TraceHooks, InstallingWhileOtherThreadsTraceIsSafe) {
    // Both callback sets use the same function with different contexts. A thread that saw the new
    // function with an old null context would dereference null, so callback and context have to
    // change together.
    static std::atomic<int> first{0}, second{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> tracers;
    for (int t = 0; t < 4; ++t) {
        tracers.emplace_back([&] {
            while (!stop.load()) {
                utrace_entry(UTRACE_U_INIT);
                utrace_getLevel();
            }
        });
    }
    // No count is checked at the end, since it depends on scheduling; the test fails by crashing
    // or through a race detector.
    for (int i = 0; i < 2000; ++i) {
        utrace_setFunctions(&first, countEntry, nullptr, nullptr);
        utrace_setLevel(i % 10);
        utrace_setFunctions(&second, countEntry, nullptr, nullptr);
    }
    // Must precede the joins, because the tracers loop until they see it.
    stop = true;
    for (std::thread &t : tracers) t.join();
    // Removed after the joins, so that later tests start without callbacks.
    utrace_setFunctions(nullptr, nullptr, nullptr, nullptr);
    SUCCEED() << first.load() + second.load() << " traced entries";
}

}  // namespace
