// Display names of every language, script, country, variant and currency
// code in every locale of CLDR's common/main, compared with the value CLDR
// gives that locale after inheritance (cldr_resolve.py computes it from the
// XML at test time), and every code CLDR names somewhere but not for a
// locale shown as the code itself with U_USING_DEFAULT_WARNING.
#include <gtest/gtest.h>
#include <stdio.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "locales/ulocimp.h"
#include "vok/uloc.h"
#include "vok/ustring.h"

namespace {

// Decodes a field after resolve() has split the line, so that tabs, newlines, equals signs and
// spaces inside a name cannot be taken for separators. A character without a mapping stands for
// itself, which is how a doubled backslash gives a single one. For example, a\sb\ec becomes "a
// b=c".
std::string unescape(const std::string &s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A backslash that ends the string has nothing to escape and is kept, which also keeps the
        // ++i below inside the string.
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        char c = s[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'e' ? '=' : c == 's' ? ' ' : c;
    }
    return out;
}

// The names one locale has in one table, as pairs of code and expected UTF-8 name; one line of
// resolver output fills one Table.
struct Table {
    std::string locale, table;
    std::vector<std::pair<std::string, std::string>> entries;
};

// Runs the resolver beside this file; false (with the reason) when it
// cannot run here. A resolver that runs and fails is a test failure.
bool resolve(std::vector<Table> &tables, std::string &why) {
    std::string python = VOK_PYTHON3_EXECUTABLE;
    std::string cldr = std::string(VOK_PUBLISHED_DATA_DIR) + "/cldr-22.1";
    if (python.empty()) {
        why = "no Python 3 interpreter";
        return false;
    }
    // Opening one known file tells absent data, which skips the test, from a script that fails on
    // data that is there, which must fail it.
    FILE *probe = fopen((cldr + "/common/main/root.xml").c_str(), "r");
    if (probe == nullptr) {
        why = "no CLDR 22.1 under VOK_PUBLISHED_DATA_DIR";
        return false;
    }
    fclose(probe);
    std::string command =
        "'" + python + "' '" + VOK_TEST_FIXTURES_DIR + "/../locales/cldr_resolve.py' '" + cldr + "'";
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        why = "cannot run " + command;
        return false;
    }
    std::string line;
    char chunk[65536];
    // fgets hands over at most 65535 characters at a time, so a long line arrives in several
    // chunks and is parsed once its newline has come.
    while (fgets(chunk, sizeof(chunk), pipe) != nullptr) {
        line += chunk;
        if (line.back() != '\n') continue;
        line.pop_back();
        Table t;
        // A line is locale, tab, table, tab, then items separated by spaces. For "de", "Languages"
        // and "fr=...", a is 2 and b is 12: the table name is the 9 characters from index 3 and
        // the items start at 13. With no items the Table is still stored, and its locale is then
        // checked for missing names only.
        size_t a = line.find('\t'), b = line.find('\t', a + 1);
        t.locale = line.substr(0, a);
        t.table = line.substr(a + 1, b - a - 1);
        size_t pos = b + 1;
        while (pos < line.size()) {
            size_t end = line.find(' ', pos);
            if (end == std::string::npos) end = line.size();
            std::string item = line.substr(pos, end - pos);
            size_t eq = item.find('=');
            // The first raw equals sign separates code from name; it must be found before
            // unescaping, which can bring more of them.
            t.entries.emplace_back(unescape(item.substr(0, eq)), unescape(item.substr(eq + 1)));
            pos = end + 1;
        }
        tables.push_back(std::move(t));
        line.clear();
    }
    // These are EXPECT checks because ASSERT returns without a value, which a bool function cannot
    // do. The result is true even if they fail, so a broken resolver is reported and not skipped.
    EXPECT_EQ(0, pclose(pipe)) << command;
    EXPECT_FALSE(tables.empty()) << command;
    return true;
}

// A UTF-16 unit needs at most three UTF-8 bytes, so four for each plus a terminator is enough. A
// failed conversion gives an empty string.
std::string utf8(const UChar *s, int32_t length) {
    std::string out(4 * (size_t)length + 1, '\0');
    int32_t n = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(&out[0], (int32_t)out.size(), &n, s, length, &status);
    out.resize(U_SUCCESS(status) ? (size_t)n : 0);
    return out;
}

// The name is empty when the lookup fails; the status also carries warnings, which the test tells
// apart from a plain success.
struct Answer {
    std::string name;
    UErrorCode status;
};

// The library's name of a code in a table, through the public function
// that shows that field (through the table lookup for codes that are no
// single field, such as "zh_Hans" among the languages).
Answer displayName(const std::string &table, const std::string &code, const char *locale) {
    UChar buffer[512];
    UErrorCode status = U_ZERO_ERROR;
    // Stays negative while no public function has taken the code, which sends it to the table
    // lookup below.
    int32_t length = -1;
    char field[ULOC_FULLNAME_CAPACITY];
    // Parsing has its own status so that its outcome does not mix with that of the display name.
    UErrorCode fieldStatus = U_ZERO_ERROR;
    if (table == "Languages") {
        uloc_getLanguage(code.c_str(), field, sizeof(field), &fieldStatus);
        // Only a code that parses back to itself is a single field: "fr" does, while "zh_Hans"
        // gives "zh" and is left to the table lookup.
        if (code == field) {
            length = uloc_getDisplayLanguage(code.c_str(), locale, buffer, 512, &status);
        }
    } else if (table == "Scripts") {
        std::string id = "und_" + code;
        uloc_getScript(id.c_str(), field, sizeof(field), &fieldStatus);
        if (code == field) {
            length = uloc_getDisplayScript(id.c_str(), locale, buffer, 512, &status);
        }
    } else if (table == "Countries") {
        std::string id = "und_" + code;
        uloc_getCountry(id.c_str(), field, sizeof(field), &fieldStatus);
        if (code == field) {
            length = uloc_getDisplayCountry(id.c_str(), locale, buffer, 512, &status);
        }
    } else if (table == "Variants") {
        // The US fills the country position, so that the code after it is read as a variant.
        std::string id = "und_US_" + code;
        uloc_getVariant(id.c_str(), field, sizeof(field), &fieldStatus);
        if (code == field) {
            length = uloc_getDisplayVariant(id.c_str(), locale, buffer, 512, &status);
        }
    } else {
        // Any table not named above is taken as currencies. The code travels as a keyword value,
        // with no field check before it.
        std::string id = "und@currency=" + code;
        length = uloc_getDisplayKeywordValue(id.c_str(), "currency", locale, buffer, 512, &status);
    }
    if (length < 0) {
        const char *tree = table == "Countries" ? "vokdt48l-region" : "vokdt48l-lang";
        const UChar *s = uloc_getTableStringWithFallback(tree, locale, table.c_str(), nullptr,
                                                         code.c_str(), &length, &status);
        if (s == nullptr) return {"", status};
        return {utf8(s, length), status};
    }
    // The length is checked before the buffer is read, since a longer name would not fit. Exactly
    // 512 is fine because utf8() needs no terminator.
    if (U_FAILURE(status) || length > 512) return {"", status};
    return {utf8(buffer, length), status};
}

// Codes that a lookup answers through the current code of a deprecated one.
bool replaced(const std::string &table, const std::string &code) {
    if (table == "Languages") return code != uloc_getCurrentLanguageID(code.c_str());
    if (table == "Countries") return code != uloc_getCurrentCountryID(code.c_str());
    return false;
}

TEST(CldrDisplayNames, EveryCodeOfEveryLocaleAsCldrResolvesIt) {
    std::vector<Table> tables;
    std::string why;
    if (!resolve(tables, why)) GTEST_SKIP() << why;

    // Gathered over all locales before any check, since a code missing from one locale may be
    // named only by a later one.
    std::map<std::string, std::set<std::string>> allCodes;
    for (const Table &t : tables)
        for (const auto &e : t.entries) allCodes[t.table].insert(e.first);

    int64_t checked = 0, missing = 0, failures = 0;
    for (const Table &t : tables) {
        std::set<std::string> present;
        for (const auto &e : t.entries) {
            present.insert(e.first);
            Answer a = displayName(t.table, e.first, t.locale.c_str());
            ++checked;
            // The default warning is a failure even when the text matches: a name that equals its
            // code must still come from the data. Every mismatch is counted, but only the first
            // 20, shared with the loop below, are printed.
            if ((a.name != e.second || U_FAILURE(a.status) || a.status == U_USING_DEFAULT_WARNING) &&
                ++failures <= 20) {
                ADD_FAILURE() << t.locale << " " << t.table << " " << e.first << ": expected \""
                              << e.second << "\", got \"" << a.name << "\" ("
                              << u_errorName(a.status) << ")";
            }
        }
        for (const std::string &code : allCodes[t.table]) {
            // Replaced codes are left out because they may show the name of their current code,
            // although CLDR has none under the old one.
            if (present.count(code) || replaced(t.table, code)) continue;
            Answer a = displayName(t.table, code, t.locale.c_str());
            ++missing;
            // Compound codes go through the table lookup, which reports a missing resource where
            // the public functions show the code itself.
            bool compound = t.table == "Languages" && code.find('_') != std::string::npos;
            bool ok = compound ? a.status == U_MISSING_RESOURCE_ERROR
                               : a.name == code && a.status == U_USING_DEFAULT_WARNING;
            if (!ok && ++failures <= 20) {
                ADD_FAILURE() << t.locale << " " << t.table << " " << code
                              << " has no name in CLDR, got \"" << a.name << "\" ("
                              << u_errorName(a.status) << ")";
            }
        }
    }
    EXPECT_EQ(0, failures) << "of " << checked << " names and " << missing << " missing ones";
    // Keeps the test from passing on a resolver that prints only a handful of names.
    EXPECT_GT(checked, 100000);
}

}  // namespace
