// The bundle source parser: what it accepts and the errors it reports.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "bundle.h"

namespace {

TEST(BundleSource, Errors) {
    struct Case {
        const char *source;
        const char *message;  // part of the error text
    } cases[] = {
        {"b { k \"v\" k \"w\" }", "duplicate key \"k\""},
        {"b { k \"v\n\" }", "line break inside a string"},
        {"b { k \"v }", "unterminated string"},
        {"b { k \"\\q\" }", "unknown escape"},
        {"b { k \"\\u12\" }", "bad escape"},
        {"b { k 0x10000000 }", "integer outside 28 bits"},
        {"b { k ints(1 x) }", "bad integer"},
        {"b { k bin(abc) }", "odd number of hex digits"},
        {"b { k bin(zz) }", "bad hex digits"},
        {"b { k nothing }", "unknown value \"nothing\""},
        {"b { k { }", "unterminated table"},
        {"b { k [ 1 }", "expected a value"},
        {"b:fallback { }", "unknown bundle option"},
        {"b { } x", "text after the bundle"},
        {"b { k \"\xff\" }", "malformed UTF-8"},
    };
    for (const Case &c : cases) {
        try {
            genrb::parseBundle(c.source, "t.txt");
            ADD_FAILURE() << "accepted: " << c.source;
        } catch (const std::runtime_error &e) {
            EXPECT_NE(std::string::npos, std::string(e.what()).find(c.message)) << e.what();
            EXPECT_EQ(0u, std::string(e.what()).find("t.txt:1: ")) << e.what();
        }
    }
    // The brackets are balanced, so only the depth of 150 nested arrays can cause the error.
    std::string deep = "b { k " + std::string(150, '[') + std::string(150, ']') + " }";
    EXPECT_THROW(genrb::parseBundle(deep, "t.txt"), std::runtime_error);
}

TEST(BundleSource, Accepted) {
    // Covers both comment styles, an optional comma between items, an escape beyond 16 bits, a
    // negative hex integer and an empty integer list.
    genrb::Bundle b = genrb::parseBundle(
        "// comment\nname:nofallback {\n  # another\n  z \"\\U0001F600\\t\" , a -0x10 m ints() }", "t");
    EXPECT_EQ("name", b.name);
    EXPECT_TRUE(b.noFallback);
    // The children are indexed below, so a wrong count has to stop the test. Sorting turns z, a, m
    // into a, m, z, which puts the string at index 2.
    ASSERT_EQ(3u, b.root.children.size());
    EXPECT_EQ("a", b.root.children[0].key);  // sorted
    EXPECT_EQ(-16, b.root.children[0].value);
    EXPECT_EQ(std::u16string(u"\U0001F600\t"), b.root.children[2].text);
}

}  // namespace
