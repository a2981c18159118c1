// The plug-in registry: the configuration file, levels, the token check,
// the record and library tables, failure records, u_init and u_cleanup.
// Every test runs in its own process, so the registry starts empty and the
// library has allocated nothing.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "foundation/cmemory.h"
#include "services/uplugimp.h"
#include "vok/uclean.h"
#include "vok/uplugin.h"

namespace {

// Exercises the plug-in registry with fixture libraries and with entry functions of this program.
// Fixture plug-ins and entryHigh report their calls through vokPluginFixtureEvent, which appends
// configuration and reason to gEvents, so the tests can compare the exact order of calls.
// PluginsTest points VOK_PLUGINS at a fresh directory, and a test that needs a configuration file
// must write it before uplug_init or u_init reads it. The registry and gEvents are both
// process-wide, so record counts and event lists build up within a test until u_cleanup or a
// clear.
std::vector<std::string> gEvents;

// Indexed by the number of the UPlugReason, so the order must follow that enum: 0 is the query, 1
// the load and 2 the unload.
const char *const kReasons[] = {"query", "load", "unload"};

}  // namespace

// Called by the fixture plug-ins.
extern "C" __attribute__((visibility("default"))) void vokPluginFixtureEvent(const char *config,
                                                                             int reason) {
    // Builds a new string, so the event outlives the record that owns config; an unload is
    // reported just before its record goes away. Configuration "a" with reason 1 becomes "a:load".
    gEvents.push_back(std::string(config) + ":" + kReasons[reason]);
}

namespace {

// fixture(3) names libvokplugfix3.so. The numbered files count as different libraries, which the
// test of the library limit depends on.
std::string fixture(int n) {
    return std::string(VOK_PLUGIN_FIXTURE_DIR) + "/libvokplugfix" + std::to_string(n) + ".so";
}

// Whether the process still has the library mapped.
bool isLoaded(const std::string &path) {
    // RTLD_NOLOAD yields a handle only if the library is already mapped, but it still takes a
    // reference. Without the dlclose below, the probe itself would keep the library mapped and
    // later checks would be wrong.
    void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) {
        return false;
    }
    dlclose(handle);
    return true;
}

int32_t countPlugs() {
    int32_t count = 0;
    for (UPlugData *p = uplug_nextPlug(nullptr); p != nullptr; p = uplug_nextPlug(p)) ++count;
    return count;
}

// Owns a new directory under /tmp and deletes it with its contents on destruction. An empty path
// means that the directory could not be created.
class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the six X characters in place, so this has to be a writable array and
        // not a pointer to a literal.
        char pathTemplate[] = "/tmp/vok_plugins_XXXXXX";
        path = mkdtemp(pathTemplate) != nullptr ? pathTemplate : "";
    }
    ~TempDir() {
        if (!path.empty()) {
            EXPECT_EQ(system(("rm -rf " + path).c_str()), 0);
        }
    }
    void write(const std::string &name, const std::string &text) const {
        FILE *f = fopen((path + "/" + name).c_str(), "w");
        // A failed ASSERT returns from write only; the calling test carries on.
        ASSERT_NE(f, nullptr);
        fputs(text.c_str(), f);
        fclose(f);
    }
    std::string path;
};

// Base of the tests that need real plug-in libraries. Skipping in SetUp keeps the test body from
// running in a build without them.
class PluginsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!VOK_PLUGINS_ENABLED) {
            GTEST_SKIP() << "this build loads no plug-in libraries";
        }
        ASSERT_FALSE(dir.path.empty());
        // The last argument replaces any value inherited from the environment, so a configuration
        // outside the test directory is not picked up.
        setenv("VOK_PLUGINS", dir.path.c_str(), 1);
    }
    TempDir dir;
};

TEST_F(PluginsTest, ConfigurationFileRegistersAndLoads) {
    const std::string lib = fixture(1);
    // An overlong line whose tail would read as a line of its own.
    std::string overlong(1100, 'x');
    overlong += " " + lib + " plugHigh tail";
    // Of these nine lines only those with plugLow, plugHigh and plugNoLevel register. Spaces or
    // tabs separate the fields, and whatever follows the symbol is the configuration: its trailing
    // blanks are dropped but inner ones stay, which gives "low config".
    dir.write("vokplugins48.txt",
              "# a comment\n"
              "\n"
              "   # an indented comment\n" +
                  lib + "   plugLow   low config  \t \n" +
                  lib + "\n" +             // no symbol
                  lib + " #plugHigh\n" +   // the symbol is a comment
                  "  " + lib + "\tplugHigh\n" +
                  overlong + "\n" +
                  lib + " plugNoLevel no level");  // the last line without a line end
    UErrorCode status = U_ZERO_ERROR;
    uplug_init(&status);
    ASSERT_EQ(status, U_ZERO_ERROR) << u_errorName(status);
    EXPECT_EQ(std::string(uplug_getPluginFile()), dir.path + "/vokplugins48.txt");

    // Records keep the order of the file, so slots 0 to 2 are plugLow, plugHigh and plugNoLevel.
    ASSERT_EQ(countPlugs(), 3);
    UPlugData *low = uplug_getPlugInternal(0);
    UPlugData *high = uplug_getPlugInternal(1);
    UPlugData *noLevel = uplug_getPlugInternal(2);
    EXPECT_STREQ(uplug_getConfiguration(low), "low config");
    EXPECT_STREQ(uplug_getSymbolName(low), "plugLow");
    EXPECT_STREQ(uplug_getPlugName(low), "low");
    EXPECT_EQ(uplug_getPlugLevel(low), UPLUG_LEVEL_LOW);
    EXPECT_EQ(uplug_getPlugLoadStatus(low), U_ZERO_ERROR);
    EXPECT_STREQ(uplug_getConfiguration(high), "");
    EXPECT_EQ(uplug_getPlugLevel(high), UPLUG_LEVEL_HIGH);
    EXPECT_STREQ(uplug_getConfiguration(noLevel), "no level");
    // This plug-in answers with the right token but sets no level. The failure stays in its
    // record, while uplug_init itself still succeeds.
    EXPECT_EQ(uplug_getPlugLoadStatus(noLevel), U_PLUGIN_DIDNT_SET_LEVEL);
    EXPECT_EQ(uplug_getPlugInternal(3), nullptr);
    EXPECT_EQ(uplug_nextPlug(noLevel), nullptr);

    // One library entry for all three; its name also for records without one.
    EXPECT_EQ(uplug_getLibrary(low), uplug_getLibrary(high));
    EXPECT_EQ(uplug_getLibrary(low), uplug_getLibrary(noLevel));
    status = U_ZERO_ERROR;
    EXPECT_EQ(std::string(uplug_getLibraryName(high, &status)), lib);
    EXPECT_EQ(status, U_ZERO_ERROR);

    // All three are queried before the first load. plugNoLevel has no load event because a record
    // without a level is not loaded.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"low config:query", ":query", "no level:query",
                                                 "low config:load", ":load"}));

    // Once until cleanup.
    uplug_init(&status);
    EXPECT_EQ(countPlugs(), 3);

    gEvents.clear();
    u_cleanup();
    EXPECT_EQ(gEvents, (std::vector<std::string>{":unload", "low config:unload"}));
    EXPECT_EQ(countPlugs(), 0);
    EXPECT_FALSE(isLoaded(lib));
}

TEST_F(PluginsTest, LowLevelPluginsLoadOnlyBeforeTheHeapIsUsed) {
    const std::string lib = fixture(1);
    // The high-level plug-in comes first in the file but must load last, since low-level ones get
    // their turn before it.
    dir.write("vokplugins48.txt", lib + " plugHigh high\n" + lib + " plugLowAllocating first\n" +
                                      lib + " plugLow second\n");
    EXPECT_EQ(uplug_getCurrentLevel(), UPLUG_LEVEL_LOW);
    UErrorCode status = U_ZERO_ERROR;
    uplug_init(&status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(uplug_getCurrentLevel(), UPLUG_LEVEL_HIGH);
    // The first low-level plug-in raised the level, so the second came too late.
    EXPECT_EQ(uplug_getPlugLoadStatus(uplug_getPlugInternal(1)), U_PLUGIN_CHANGED_LEVEL_WARNING);
    // plugLowAllocating calls uprv_malloc while loading, which moves the current level from low to
    // high. It stays loaded with a warning, but plugLow in slot 2 needs the low level and is
    // refused.
    EXPECT_EQ(uplug_getPlugLoadStatus(uplug_getPlugInternal(2)), U_PLUGIN_TOO_HIGH);
    EXPECT_EQ(uplug_getPlugLoadStatus(uplug_getPlugInternal(0)), U_ZERO_ERROR);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"high:query", "first:query", "second:query",
                                                 "first:load", "high:load"}));
    gEvents.clear();
    // Unloading goes from the last record to the first, whatever the load order was: "first" is in
    // slot 1 and "high" in slot 0.
    u_cleanup();
    // A plug-in that never loaded is not unloaded.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"first:unload", "high:unload"}));
    EXPECT_FALSE(isLoaded(lib));
}

TEST_F(PluginsTest, FailureRecords) {
    const std::string lib = fixture(2);
    UErrorCode status = U_ZERO_ERROR;
    UPlugData *plug = uplug_loadPlugFromLibrary("no-such-library.so", "plugHigh", "c", &status);
    // The caller gets no record back, yet one is added to the table. It keeps the library, symbol
    // and configuration names, so the failure can be looked up later.
    EXPECT_EQ(plug, nullptr);
    EXPECT_EQ(status, U_MISSING_RESOURCE_ERROR);
    ASSERT_EQ(countPlugs(), 1);
    UPlugData *error = uplug_getPlugInternal(0);
    EXPECT_STREQ(uplug_getPlugName(error), "ERROR: could not load library");
    EXPECT_EQ(uplug_getPlugLoadStatus(error), U_MISSING_RESOURCE_ERROR);
    status = U_ZERO_ERROR;
    // No library was opened for this record, so the name comes from the record itself.
    EXPECT_STREQ(uplug_getLibraryName(error, &status), "no-such-library.so");
    EXPECT_STREQ(uplug_getSymbolName(error), "plugHigh");
    EXPECT_STREQ(uplug_getConfiguration(error), "c");

    status = U_ZERO_ERROR;
    plug = uplug_loadPlugFromLibrary(lib.c_str(), "noSuchSymbol", nullptr, &status);
    EXPECT_EQ(plug, nullptr);
    EXPECT_EQ(status, U_MISSING_RESOURCE_ERROR);
    ASSERT_EQ(countPlugs(), 2);
    EXPECT_STREQ(uplug_getPlugName(uplug_getPlugInternal(1)), "ERROR: Could not load entrypoint");
    EXPECT_FALSE(isLoaded(lib));  // the reference was released

    // A plug-in that answers with another token fails its query.
    status = U_ZERO_ERROR;
    plug = uplug_loadPlugFromLibrary(lib.c_str(), "plugBadToken", "bad", &status);
    // Unlike the two failures above, this one returns its record, because the entry point was
    // found and called. The library is released all the same, so the record has no handle.
    EXPECT_EQ(status, U_INTERNAL_PROGRAM_ERROR);
    ASSERT_NE(plug, nullptr);
    EXPECT_EQ(uplug_getPlugLoadStatus(plug), U_INTERNAL_PROGRAM_ERROR);
    EXPECT_EQ(uplug_getLibrary(plug), nullptr);
    EXPECT_FALSE(isLoaded(lib));
    EXPECT_EQ(gEvents, (std::vector<std::string>{"bad:query"}));

    // Removing an error record releases nothing and calls nothing.
    status = U_ZERO_ERROR;
    uplug_removePlug(uplug_getPlugInternal(0), &status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(countPlugs(), 2);
    // Neither error record nor the plug-in that failed its query was ever loaded, so cleanup adds
    // no unload event.
    u_cleanup();
    EXPECT_EQ(countPlugs(), 0);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"bad:query"}));
}

// A line that cannot be registered fails uplug_init, which then loads
// nothing; cleanup still releases what was registered.
TEST_F(PluginsTest, AConfigurationFailureSkipsLoading) {
    const std::string lib = fixture(1);
    dir.write("vokplugins48.txt", lib + " plugHigh h\nno-such-library.so plugHigh\n");
    UErrorCode status = U_ZERO_ERROR;
    uplug_init(&status);
    EXPECT_EQ(status, U_MISSING_RESOURCE_ERROR);
    // One record is for plugHigh and the other describes the library that was not found.
    ASSERT_EQ(countPlugs(), 2);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"h:query"}));
    // The queried plug-in still holds its library although the load step was skipped; the
    // reference is given up only in u_cleanup.
    EXPECT_TRUE(isLoaded(lib));
    u_cleanup();
    EXPECT_EQ(countPlugs(), 0);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"h:query"}));
    EXPECT_FALSE(isLoaded(lib));
}

TEST_F(PluginsTest, LibrariesAreSharedAndCounted) {
    const std::string lib = fixture(3);
    UErrorCode status = U_ZERO_ERROR;
    // Both records use the same symbol of the same library and differ only in configuration, which
    // is how the events tell them apart.
    UPlugData *a = uplug_loadPlugFromLibrary(lib.c_str(), "plugHigh", "a", &status);
    UPlugData *b = uplug_loadPlugFromLibrary(lib.c_str(), "plugHigh", "b", &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    void *handle = uplug_getLibrary(a);
    EXPECT_EQ(uplug_getLibrary(b), handle);
    EXPECT_EQ(std::string(uplug_findLibrary(handle, &status)), lib);

    uplug_removePlug(a, &status);  // b moves into a's slot
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(countPlugs(), 1);
    // Since b's record has moved, the old pointer b must not be used from here on. The record is
    // fetched by its slot instead.
    EXPECT_STREQ(uplug_getConfiguration(uplug_getPlugInternal(0)), "b");
    EXPECT_TRUE(isLoaded(lib));
    // One of the two references is gone, but b's keeps the library in the table. Removing b below
    // drops the entry and unmaps the library.
    EXPECT_NE(uplug_findLibrary(handle, &status), nullptr);
    uplug_removePlug(uplug_getPlugInternal(0), &status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(countPlugs(), 0);
    EXPECT_EQ(uplug_findLibrary(handle, &status), nullptr);
    EXPECT_FALSE(isLoaded(lib));
    EXPECT_EQ(gEvents, (std::vector<std::string>{"a:query", "a:load", "b:query", "b:load",
                                                 "a:unload", "b:unload"}));

    // Seven libraries at most.
    std::vector<void *> handles;
    // Seven different libraries fill the table, so the eighth is refused, and it must not stay
    // mapped after the refusal.
    for (int n = 1; n <= 7; ++n) {
        handles.push_back(uplug_openLibrary(fixture(n).c_str(), &status));
        ASSERT_EQ(status, U_ZERO_ERROR) << n;
    }
    EXPECT_EQ(uplug_openLibrary(fixture(8).c_str(), &status), nullptr);
    EXPECT_EQ(status, U_MEMORY_ALLOCATION_ERROR);
    EXPECT_FALSE(isLoaded(fixture(8)));
    status = U_ZERO_ERROR;
    // Opening one of them again only counts.
    EXPECT_EQ(uplug_openLibrary(fixture(1).c_str(), &status), handles[0]);
    // Balances the second open of library 1. The loop then gives back the seven first opens, so
    // library 1 is closed twice in all.
    uplug_closeLibrary(handles[0], &status);
    for (void *h : handles) uplug_closeLibrary(h, &status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_FALSE(isLoaded(fixture(1)));
    int unknown = 0;
    // The address of a local variable was never handed out as a library handle, so closing it is
    // an error and not silently ignored.
    uplug_closeLibrary(&unknown, &status);
    EXPECT_EQ(status, U_INTERNAL_PROGRAM_ERROR);
    status = U_ZERO_ERROR;
    EXPECT_EQ(uplug_openLibrary("no-such-library.so", &status), nullptr);
    EXPECT_EQ(status, U_MISSING_RESOURCE_ERROR);
}

// Names that do not fit their 100-byte fields are refused, never cut.
TEST_F(PluginsTest, NamesMustFitTheirFields) {
    // A link to a fixture whose path is exactly 99 bytes long, and one of 100.
    std::string base = dir.path + "/";
    // The directory path has 23 characters and base 24, so 72 letters and ".so" make 99 bytes,
    // which leaves one byte of the field for the terminator. The second name has one letter more.
    std::string name99 = base + std::string(99 - base.size() - 3, 'l') + ".so";
    std::string name100 = base + std::string(100 - base.size() - 3, 'l') + ".so";
    ASSERT_EQ(name99.size(), 99u);
    ASSERT_EQ(symlink(fixture(4).c_str(), name99.c_str()), 0);
    ASSERT_EQ(symlink(fixture(4).c_str(), name100.c_str()), 0);

    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(uplug_loadPlugFromLibrary(name100.c_str(), "plugHigh", "x", &status), nullptr);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    // A name that is too long is refused before a record is made, whereas a missing library leaves
    // an error record behind.
    EXPECT_EQ(countPlugs(), 0);
    status = U_ZERO_ERROR;
    EXPECT_EQ(uplug_openLibrary(name100.c_str(), &status), nullptr);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);

    const std::string config99(99, 'c');
    status = U_ZERO_ERROR;
    UPlugData *plug = uplug_loadPlugFromLibrary(name99.c_str(), "plugHigh", config99.c_str(), &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(std::string(uplug_getLibraryName(plug, &status)), name99);
    EXPECT_EQ(std::string(uplug_getConfiguration(plug)), config99);

    // Used first as the symbol and then as the configuration. The other arguments are valid, so
    // this length alone causes each refusal, and the count stays at 1.
    const std::string long100(100, 's');
    EXPECT_EQ(uplug_loadPlugFromLibrary(name99.c_str(), long100.c_str(), nullptr, &status), nullptr);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    EXPECT_EQ(uplug_loadPlugFromLibrary(name99.c_str(), "plugHigh", long100.c_str(), &status),
              nullptr);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    EXPECT_EQ(countPlugs(), 1);

    // A display name is cut to fit and stays terminated.
    uplug_setPlugName(plug, std::string(150, 'n').c_str());
    EXPECT_EQ(std::string(uplug_getPlugName(plug)), std::string(UPLUG_NAME_MAX - 1, 'n'));
    u_cleanup();
    EXPECT_FALSE(isLoaded(fixture(4)));
}

TEST_F(PluginsTest, AConfigurationPathThatDoesNotFitMeansNoFile) {
    // 2047 characters: with "/vokplugins48.txt" the path would not fit.
    std::string longDir = dir.path + "/" + std::string(2047 - dir.path.size() - 1, 'd');
    ASSERT_EQ(longDir.size(), 2047u);
    setenv("VOK_PLUGINS", longDir.c_str(), 1);
    UErrorCode status = U_ZERO_ERROR;
    uplug_init(&status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    // An empty file name with a success status is how the registry reports that there is no
    // configuration.
    EXPECT_STREQ(uplug_getPluginFile(), "");
    EXPECT_EQ(countPlugs(), 0);
}

TEST_F(PluginsTest, UInitLoadsAndUCleanupUnloads) {
    dir.write("vokplugins48.txt", fixture(5) + " plugHigh from-u_init\n");
    UErrorCode status = U_ZERO_ERROR;
    u_init(&status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    // u_init both registers and loads the plug-ins, so no separate uplug_init call is needed.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"from-u_init:query", "from-u_init:load"}));
    u_init(&status);  // the plug-in step runs once
    EXPECT_EQ(countPlugs(), 1);
    u_cleanup();
    EXPECT_EQ(gEvents.back(), "from-u_init:unload");
    EXPECT_FALSE(isLoaded(fixture(5)));
    // After cleanup the next u_init reads the file again.
    gEvents.clear();
    u_init(&status);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"from-u_init:query", "from-u_init:load"}));
    u_cleanup();
}

// Plug-ins registered from functions of the program itself.
UPlugTokenReturn U_EXPORT2 entryHigh(UPlugData *data, UPlugReason reason, UErrorCode *) {
    // The level has to be declared during the query, because it decides whether and when the load
    // call follows.
    if (reason == UPLUG_REASON_QUERY) {
        uplug_setPlugLevel(data, UPLUG_LEVEL_HIGH);
        uplug_setPlugName(data, "entry");
    }
    vokPluginFixtureEvent(uplug_getConfiguration(data), reason);
    return UPLUG_TOKEN;
}

// Gives the right token every time but never sets a level, so the query passes and the load is
// refused.
UPlugTokenReturn U_EXPORT2 entryNoLevel(UPlugData *, UPlugReason, UErrorCode *) {
    return UPLUG_TOKEN;
}

// Passes its query and answers 0 on loading, so the token check is reached in the load step.
UPlugTokenReturn U_EXPORT2 entryBadTokenOnLoad(UPlugData *data, UPlugReason reason, UErrorCode *) {
    if (reason == UPLUG_REASON_QUERY) {
        uplug_setPlugLevel(data, UPLUG_LEVEL_HIGH);
    }
    return reason == UPLUG_REASON_LOAD ? 0 : UPLUG_TOKEN;
}

// The level and token are in order; only the status it sets makes the query fail.
UPlugTokenReturn U_EXPORT2 entryFailsItsQuery(UPlugData *data, UPlugReason, UErrorCode *status) {
    uplug_setPlugLevel(data, UPLUG_LEVEL_HIGH);
    *status = U_UNSUPPORTED_ERROR;
    return UPLUG_TOKEN;
}

TEST(PluginEntryPoints, LevelsTokensAndTheRecordTable) {
    UErrorCode status = U_ZERO_ERROR;
    // Registering from a function queries and loads the plug-in at once, without uplug_init.
    UPlugData *plug = uplug_loadPlugFromEntrypoint(entryHigh, "one", &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(uplug_getLibrary(plug), nullptr);
    EXPECT_STREQ(uplug_getPlugName(plug), "entry");
    int context = 7;
    uplug_setContext(plug, &context);
    EXPECT_EQ(uplug_getContext(plug), &context);
    // No library: no library name.
    EXPECT_EQ(uplug_getLibraryName(plug, &status), nullptr);
    EXPECT_EQ(status, U_MISSING_RESOURCE_ERROR);

    status = U_ZERO_ERROR;
    plug = uplug_loadPlugFromEntrypoint(entryNoLevel, "none", &status);
    EXPECT_EQ(status, U_INTERNAL_PROGRAM_ERROR);  // it cannot load
    // The call reports a general error, while the record keeps the precise reason.
    EXPECT_EQ(uplug_getPlugLoadStatus(plug), U_PLUGIN_DIDNT_SET_LEVEL);

    status = U_ZERO_ERROR;
    plug = uplug_loadPlugFromEntrypoint(entryBadTokenOnLoad, "bad load", &status);
    EXPECT_EQ(status, U_INTERNAL_PROGRAM_ERROR);
    EXPECT_EQ(uplug_getPlugLoadStatus(plug), U_INTERNAL_PROGRAM_ERROR);

    status = U_ZERO_ERROR;
    plug = uplug_loadPlugFromEntrypoint(entryFailsItsQuery, "fails", &status);
    // Here it is the other way round: the caller sees the plug-in's own error and the record holds
    // the general one.
    EXPECT_EQ(status, U_UNSUPPORTED_ERROR);
    EXPECT_EQ(uplug_getPlugLoadStatus(plug), U_INTERNAL_PROGRAM_ERROR);

    status = U_ZERO_ERROR;
    EXPECT_EQ(uplug_loadPlugFromEntrypoint(nullptr, "x", &status), nullptr);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);

    // Twelve records at most.
    EXPECT_EQ(countPlugs(), 4);
    status = U_ZERO_ERROR;
    // Four records exist: "one", "none", "bad load" and "fails". The null entry point added none,
    // so eight more fill the table to twelve.
    for (int i = 4; i < 12; ++i) {
        uplug_loadPlugFromEntrypoint(entryHigh, "more", &status);
        ASSERT_EQ(status, U_ZERO_ERROR) << i;
    }
    EXPECT_EQ(uplug_loadPlugFromEntrypoint(entryHigh, "thirteenth", &status), nullptr);
    EXPECT_EQ(status, U_MEMORY_ALLOCATION_ERROR);
    EXPECT_EQ(countPlugs(), 12);

    // A record that is not in the table is left alone.
    status = U_ZERO_ERROR;
    // The copy has the same contents as slot 0 but another address, so removal must go by place in
    // the table and not by matching fields.
    UPlugData outside = *uplug_getPlugInternal(0);
    uplug_removePlug(&outside, &status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(countPlugs(), 12);

    gEvents.clear();
    uplug_removePlug(uplug_getPlugInternal(0), &status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"one:unload"}));
    // The later records move down by one, so slot 0 now holds "none" with its missing level. Had
    // the last record filled the gap, a loaded "more" would be here.
    EXPECT_EQ(uplug_getPlugLoadStatus(uplug_getPlugInternal(0)), U_PLUGIN_DIDNT_SET_LEVEL);
    EXPECT_EQ(countPlugs(), 11);
    // u_cleanup unloads plug-ins registered without u_init too.
    u_cleanup();
    EXPECT_EQ(countPlugs(), 0);
}

// The counterpart of PluginsTest, for builds that load no libraries: loading one is reported as
// unsupported, while uplug_init succeeds and finds no file.
TEST(PluginEntryPoints, LibrariesWithoutPluginLoading) {
    if (VOK_PLUGINS_ENABLED) {
        GTEST_SKIP() << "this build loads plug-in libraries";
    }
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(uplug_loadPlugFromLibrary(fixture(1).c_str(), "plugHigh", nullptr, &status), nullptr);
    EXPECT_EQ(status, U_UNSUPPORTED_ERROR);
    status = U_ZERO_ERROR;
    uplug_init(&status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_STREQ(uplug_getPluginFile(), "");
    EXPECT_FALSE(isLoaded(fixture(1)));
}

}  // namespace
