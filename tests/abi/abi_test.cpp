// The exported interface of the built libraries follows the naming rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "elf_exports.h"

namespace {

// Splits the comma-separated build setting. Empty items are dropped, so an empty setting gives an
// empty list.
std::vector<std::string> sanitizerRuntimes() {
    std::vector<std::string> names;
    std::stringstream list(VOK_SANITIZER_RUNTIMES);
    for (std::string name; std::getline(list, name, ',');) {
        if (!name.empty()) names.push_back(name);
    }
    return names;
}

bool contains(const std::vector<std::string> &v, const std::string &s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// Puts each string on its own line, for failure messages and for substring searches over all
// problems.
std::string joined(const std::vector<std::string> &v) {
    std::string s;
    for (const std::string &line : v) s += line + "\n";
    return s;
}

}  // namespace

// Checks for a known symbol and dependency first, since a reader that found nothing would
// otherwise pass the rule check with empty lists.
TEST(Exports, LibraryFollowsTheRules) {
    ElfExports exports = readElfExports(VOK_LIBRARY_FILE);
    ASSERT_TRUE(exports.ok) << exports.error;
    // The interface is not empty, and the data library is a dependency.
    EXPECT_TRUE(contains(exports.definedSymbols, "u_errorName_48_48_qmx"));
    EXPECT_TRUE(contains(exports.needed, "libvokdata48_qmx.so"));
    std::vector<std::string> problems = checkExportRules(exports, sanitizerRuntimes());
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST(Exports, DataLibrariesExportOnlyThePackage) {
    // The real data library and the stub the builders link against.
    for (const char *path : {VOK_DATA_LIBRARY_FILE, VOK_DATA_STUB_LIBRARY_FILE}) {
        ElfExports exports = readElfExports(path);
        ASSERT_TRUE(exports.ok) << exports.error;
        // Comparing the whole list makes any additional export fail, not just a missing package
        // symbol.
        EXPECT_EQ(exports.definedSymbols, std::vector<std::string>{"vokdt_48_qmx48_dat"}) << path;
        std::vector<std::string> problems = checkExportRules(exports, sanitizerRuntimes());
        EXPECT_TRUE(problems.empty()) << path << "\n" << joined(problems);
    }
}

// Runs the checker on a library with deliberate violations, and also checks that the valid symbols
// in it are not reported.
TEST(Exports, CheckerCatchesEveryKindOfViolation) {
    ElfExports exports = readElfExports(VOK_BAD_FIXTURE_FILE);
    ASSERT_TRUE(exports.ok) << exports.error;
    std::vector<std::string> problems = checkExportRules(exports, sanitizerRuntimes());
    std::string all = joined(problems);
    EXPECT_NE(all.find("C symbol without the suffix: vokabi_unsuffixed"), std::string::npos) << all;
    // The mangled name stands for elsewhere::outsideNamespace(double).
    EXPECT_NE(all.find("C++ symbol outside the namespace: _ZN9elsewhere16outsideNamespaceEd"),
              std::string::npos) << all;
    EXPECT_EQ(all.find("vokabi_fine"), std::string::npos) << all;
    // The search text does not occur inside "outsideNamespace", so the expected problem above
    // cannot trigger it.
    EXPECT_EQ(all.find("insideNamespace"), std::string::npos) << all;
}

// Uses a hand-filled structure, so no library file is needed. Exactly one problem is expected, so
// the other two names must be accepted.
TEST(Exports, CheckerRejectsForeignNeededLibraries) {
    ElfExports exports;
    exports.ok = true;
    exports.needed = {"libc.so.6", "libpthread.so.0", "libvokdata48_qmx.so"};
    std::vector<std::string> problems = checkExportRules(exports, {});
    EXPECT_EQ(problems, std::vector<std::string>{"NEEDED library not allowed: libpthread.so.0"});
}

// Covers a file with the wrong format, this source text itself, and a path that cannot be opened.
// Both must clear ok.
TEST(Exports, ReaderRejectsFilesThatAreNotElf) {
    EXPECT_FALSE(readElfExports(VOK_TEST_FIXTURES_DIR "/../abi/abi_test.cpp").ok);
    EXPECT_FALSE(readElfExports("/nonexistent/library.so").ok);
}
