// NormalizationTest.txt (Unicode 6.0.0): every line's invariants for NFC, NFD,
// NFKC and NFKD through each normalization interface, "all other code points
// are unchanged", and normalizing in two parts at every split point.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "vok/normalizer2.h"
#include "vok/normlzr.h"
#include "vok/uiter.h"
#include "vok/unorm.h"
#include "vok/unorm_it.h"
#include "vok/unorm2.h"
#include "vok/utf16.h"

// Runs one table of expected results through several normalization interfaces. testFile parses the
// data once, and kForms states which column each source column must turn into. Most interface
// tests supply only a function from string to normalized string, and checkAllLines applies it to
// every form, line and column. The tests for quick checks, unlisted code points and split points
// have their own loops. REQUIRE_TEST_FILE comes first in each test, as it loads the data or skips.
U_NAMESPACE_USE

namespace {

using U16 = std::u16string;

struct TestLine {
    // In file order: source, NFC, NFD, NFKC, NFKD. The index is zero-based, while failure messages
    // count columns from 1.
    U16 column[5];
    int lineNumber;
};

struct TestFile {
    std::vector<TestLine> lines;
    std::set<UChar32> part1;  // code points listed in part 1
    bool loaded = false;
};

// Appends one or two units; U+1D15E, for example, becomes D834 DD5E.
void appendCodePoint(U16 &s, UChar32 c) {
    if (c <= 0xffff) {
        s.push_back((char16_t)c);
    } else {
        s.push_back(U16_LEAD(c));
        s.push_back(U16_TRAIL(c));
    }
}

const TestFile &testFile() {
    static TestFile file;
    // Remembers the attempt, so a missing file is not opened again on each call.
    static bool tried = false;
    if (tried) return file;
    tried = true;
    std::ifstream in(std::string(VOK_PUBLISHED_DATA_DIR) + "/unicode/ucd-6.0.0/NormalizationTest.txt");
    if (!in) return file;
    std::string line;
    bool inPart1 = false;
    // Counts skipped lines too, so the number in a failure message matches the position in the
    // file.
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
        if (line.rfind("@Part", 0) == 0) {
            // Any other part heading clears the flag, so only rows under @Part1 enter the set.
            inPart1 = line.rfind("@Part1", 0) == 0;
            continue;
        }
        line = line.substr(0, line.find('#'));
        // Runs after the comment is cut off, so a semicolon inside a comment does not make a row.
        if (line.find(';') == std::string::npos) continue;
        TestLine t;
        t.lineNumber = lineNumber;
        std::istringstream fields(line);
        std::string field;
        for (int i = 0; i < 5 && std::getline(fields, field, ';'); ++i) {
            std::istringstream cps(field);
            std::string hex;
            while (cps >> hex) appendCodePoint(t.column[i], (UChar32)std::stoul(hex, nullptr, 16));
        }
        if (inPart1) {
            UChar32 c = t.column[0][0];
            // The set holds code points, but the column holds UTF-16 units, so a pair such as D834
            // DD5E is joined back into U+1D15E.
            if (U16_IS_LEAD(c)) c = U16_GET_SUPPLEMENTARY(c, t.column[0][1]);
            file.part1.insert(c);
        }
        file.lines.push_back(t);
    }
    // A file without any usable row counts as not loaded, so the tests skip instead of passing on
    // nothing.
    file.loaded = !file.lines.empty();
    return file;
}

// Expands to a return from the test when the data is absent, so it must stand in the test body.
#define REQUIRE_TEST_FILE()                                                                  \
    if (!testFile().loaded) GTEST_SKIP() << "NormalizationTest.txt not found under "         \
                                         << VOK_PUBLISHED_DATA_DIR << "/unicode/ucd-6.0.0"

std::string hex(const U16 &s) {
    std::string out;
    char buffer[8];
    for (char16_t u : s) {
        // Each unit takes four digits and a space, which fits the buffer with its terminator. The
        // trailing space separates the dump from the next word in the messages.
        snprintf(buffer, sizeof buffer, "%04X ", (unsigned)u);
        out += buffer;
    }
    return out;
}

// The four forms and, for each, which column every column normalizes to.
struct Form {
    const char *name;
    // Name of the data to load. The composed and decomposed forms share it and differ only in
    // mode.
    const char *item;
    UNormalization2Mode mode;
    // The same form in the terms of the older unorm_ functions and the Normalizer class.
    UNormalizationMode unormMode;
    int expected[5];  // expected column index for source columns 1..5
};
// For NFC, columns 0 to 2 must give column 1, but columns 3 and 4 give column 3: their
// compatibility mappings are already applied and NFC cannot undo them. The compatibility forms map
// all five columns to one.
const Form kForms[] = {
    {"NFC", "nfc", UNORM2_COMPOSE, UNORM_NFC, {1, 1, 1, 3, 3}},
    {"NFD", "nfc", UNORM2_DECOMPOSE, UNORM_NFD, {2, 2, 2, 4, 4}},
    {"NFKC", "nfkc", UNORM2_COMPOSE, UNORM_NFKC, {3, 3, 3, 3, 3}},
    {"NFKD", "nfkc", UNORM2_DECOMPOSE, UNORM_NFKD, {4, 4, 4, 4, 4}},
};

using NormalizeFn = std::function<U16(const Form &, const U16 &)>;

// Checks every line of the file with one way of normalizing.
void checkAllLines(const NormalizeFn &normalize) {
    for (const Form &form : kForms) {
        int failures = 0;
        for (const TestLine &t : testFile().lines) {
            for (int col = 0; col < 5; ++col) {
                const U16 &want = t.column[form.expected[col]];
                U16 got = normalize(form, t.column[col]);
                // Comparing first makes failures count mismatches only; messages stop after five,
                // but the count goes on.
                if (got != want && ++failures <= 5) {
                    ADD_FAILURE() << form.name << " line " << t.lineNumber << " column " << col + 1
                                  << ": got " << hex(got) << "want " << hex(want);
                }
            }
        }
        EXPECT_EQ(failures, 0) << form.name;
    }
}

// The instance belongs to the library, so callers use it without closing it.
const UNormalizer2 *instance(const Form &form) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2 *n = unorm2_getInstance(nullptr, form.item, form.mode, &status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    return n;
}

U16 normalizeC(const Form &form, const U16 &s) {
    UChar dest[256];
    UErrorCode status = U_ZERO_ERROR;
    // A result longer than the buffer is reported through status, so it fails the expectation
    // below.
    int32_t length = unorm2_normalize(instance(form), s.data(), (int32_t)s.size(), dest, 256, &status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    return U16(dest, dest + length);
}

U16 normalizeCpp(const Form &form, const U16 &s) {
    UErrorCode status = U_ZERO_ERROR;
    const Normalizer2 *n = Normalizer2::getInstance(nullptr, form.item, form.mode, status);
    UnicodeString result;
    n->normalize(UnicodeString(s.data(), (int32_t)s.size()), result, status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    return U16(result.getBuffer(), result.getBuffer() + result.length());
}

TEST(NormalizationConformance, CInterface) {
    REQUIRE_TEST_FILE();
    checkAllLines(normalizeC);
}

TEST(NormalizationConformance, CppInterface) {
    REQUIRE_TEST_FILE();
    checkAllLines(normalizeCpp);
}

// Preflighting with capacity 0, then a NUL-terminated source into an exact buffer.
TEST(NormalizationConformance, PreflightAndTerminatedSource) {
    REQUIRE_TEST_FILE();
    checkAllLines([](const Form &form, const U16 &s) {
        UErrorCode status = U_ZERO_ERROR;
        // With no buffer, the call only reports the length that the result needs.
        int32_t needed = unorm2_normalize(instance(form), s.data(), (int32_t)s.size(), nullptr, 0, &status);
        // An empty result fits a capacity of 0 and lacks only room for the terminator, hence a
        // warning there and an overflow error otherwise.
        EXPECT_EQ(status, needed == 0 ? U_STRING_NOT_TERMINATED_WARNING : U_BUFFER_OVERFLOW_ERROR);
        // The extra unit holds 0xffff as a marker and lies beyond the capacity passed to the next
        // call.
        std::vector<UChar> dest((size_t)needed + 1, 0xffff);
        status = U_ZERO_ERROR;
        U16 terminated = s;
        // Length -1 makes the function look for the terminator that c_str provides. The capacity
        // is exactly the result length, so no terminator fits and the warning is expected.
        EXPECT_EQ(unorm2_normalize(instance(form), terminated.c_str(), -1, dest.data(), needed, &status),
                  needed);
        EXPECT_EQ(status, U_STRING_NOT_TERMINATED_WARNING);
        EXPECT_EQ(dest[(size_t)needed], 0xffff) << "wrote past the capacity";
        return U16(dest.data(), dest.data() + needed);
    });
}

TEST(NormalizationConformance, OlderInterfaceWithPreflight) {
    REQUIRE_TEST_FILE();
    checkAllLines([](const Form &form, const U16 &s) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t needed = unorm_normalize(s.data(), (int32_t)s.size(), form.unormMode, 0, nullptr, 0, &status);
        // Unlike the test above, this leaves room for the terminator, so the second call must end
        // without even a warning.
        std::vector<UChar> dest((size_t)needed + 1);
        status = U_ZERO_ERROR;
        int32_t length = unorm_normalize(s.data(), (int32_t)s.size(), form.unormMode, 0, dest.data(),
                                         needed + 1, &status);
        EXPECT_EQ(status, U_ZERO_ERROR);
        EXPECT_EQ(length, needed);
        return U16(dest.data(), dest.data() + length);
    });
}

void appendTo(U16 &s, UChar32 c) { appendCodePoint(s, c); }

TEST(NormalizationConformance, NormalizerForward) {
    REQUIRE_TEST_FILE();
    checkAllLines([](const Form &form, const U16 &s) {
        Normalizer n(s.data(), (int32_t)s.size(), form.unormMode);
        U16 out;
        for (UChar32 c = n.first(); c != Normalizer::DONE; c = n.next()) appendTo(out, c);
        // The index refers to the source text and not to the output, so it must equal the source
        // length even when normalization changed the length.
        EXPECT_EQ(n.getIndex(), (int32_t)s.size());
        return out;
    });
}

TEST(NormalizationConformance, NormalizerBackward) {
    REQUIRE_TEST_FILE();
    checkAllLines([](const Form &form, const U16 &s) {
        // Built from a UnicodeString, so this test also covers the constructor that the forward
        // test does not use.
        Normalizer n(UnicodeString(s.data(), (int32_t)s.size()), form.unormMode);
        // Collects whole code points, so replaying them in reverse keeps each surrogate pair in
        // the right order.
        std::vector<UChar32> reversed;
        for (UChar32 c = n.last(); c != Normalizer::DONE; c = n.previous()) reversed.push_back(c);
        EXPECT_EQ(n.getIndex(), 0);
        U16 out;
        for (auto it = reversed.rbegin(); it != reversed.rend(); ++it) appendTo(out, *it);
        return out;
    });
}

TEST(NormalizationConformance, UnormNextAndPrevious) {
    REQUIRE_TEST_FILE();
    checkAllLines([](const Form &form, const U16 &s) {
        UCharIterator iter;
        UChar segment[64];
        uiter_setString(&iter, s.data(), (int32_t)s.size());
        U16 forward;
        while (iter.hasNext(&iter)) {
            UErrorCode status = U_ZERO_ERROR;
            // Each call consumes one stretch of source text and writes it in normalized form; the
            // true argument requests the normalization.
            int32_t length = unorm_next(&iter, segment, 64, form.unormMode, 0, true, nullptr, &status);
            EXPECT_TRUE(U_SUCCESS(status));
            forward.append(segment, segment + length);
        }
        U16 backward;
        // Starts from the end of the text, where the forward loop left the iterator, so no
        // repositioning is needed.
        while (iter.hasPrevious(&iter)) {
            UErrorCode status = U_ZERO_ERROR;
            int32_t length = unorm_previous(&iter, segment, 64, form.unormMode, 0, true, nullptr, &status);
            EXPECT_TRUE(U_SUCCESS(status));
            // Segments arrive from last to first, but each one reads forward, so it is put in
            // front as a block.
            backward.insert(0, U16(segment, segment + length));
        }
        EXPECT_EQ(forward, backward);
        return forward;
    });
}

TEST(NormalizationConformance, NormalizingIterator) {
    REQUIRE_TEST_FILE();
    checkAllLines([](const Form &form, const U16 &s) {
        UCharIterator source;
        uiter_setString(&source, s.data(), (int32_t)s.size());
        UErrorCode status = U_ZERO_ERROR;
        UNormIterator *uni = unorm_openIter(nullptr, 0, &status);
        // The returned iterator is part of uni and reads from source, so both must outlive its
        // use.
        UCharIterator *iter = unorm_setIter(uni, &source, form.unormMode, &status);
        EXPECT_TRUE(U_SUCCESS(status));
        U16 forward;
        // next delivers UTF-16 units and not code points, so the cast loses nothing. A negative
        // value marks the end.
        for (UChar32 c; (c = iter->next(iter)) >= 0;) forward.push_back((char16_t)c);
        U16 backward;
        // Continues from the end reached by the forward loop and rebuilds the text by inserting
        // each unit at the front.
        for (UChar32 c; (c = iter->previous(iter)) >= 0;) backward.insert(backward.begin(), (char16_t)c);
        EXPECT_EQ(forward, backward);
        // Closing also ends the life of iter, so it comes after the last read.
        unorm_closeIter(uni);
        return forward;
    });
}

// The expected results are normalized; the sources are normalized exactly when
// they equal their expected form.
TEST(NormalizationConformance, IsNormalizedAndQuickCheck) {
    REQUIRE_TEST_FILE();
    for (const Form &form : kForms) {
        const UNormalizer2 *n = instance(form);
        int failures = 0;
        for (const TestLine &t : testFile().lines) {
            for (int col = 0; col < 5; ++col) {
                const U16 &s = t.column[col];
                // A string is in a form exactly when normalizing leaves it unchanged, which the
                // expected column shows without calling the library.
                bool normalized = s == t.column[form.expected[col]];
                UErrorCode status = U_ZERO_ERROR;
                bool is = unorm2_isNormalized(n, s.data(), (int32_t)s.size(), &status);
                UNormalizationCheckResult qc = unorm2_quickCheck(n, s.data(), (int32_t)s.size(), &status);
                int32_t span = unorm2_spanQuickCheckYes(n, s.data(), (int32_t)s.size(), &status);
                // isNormalized must be exact, whereas quickCheck may answer "maybe" in either
                // case. It must only not say NO for normalized text or YES for other text. The
                // span must reach the end exactly when the answer is YES.
                bool ok = U_SUCCESS(status) && is == normalized &&
                          (normalized ? qc != UNORM_NO : qc != UNORM_YES) &&
                          (span == (int32_t)s.size()) == (qc == UNORM_YES);
                if (!ok && ++failures <= 5)
                    ADD_FAILURE() << form.name << " line " << t.lineNumber << " column " << col + 1
                                  << ": isNormalized " << is << " quickCheck " << qc << " span " << span;
            }
        }
        EXPECT_EQ(failures, 0) << form.name;
    }
}

// Part 1 lists every code point with a non-trivial normalization; all others map to themselves.
TEST(NormalizationConformance, AllOtherCodePointsUnchanged) {
    REQUIRE_TEST_FILE();
    for (const Form &form : kForms) {
        const UNormalizer2 *n = instance(form);
        int failures = 0;
        for (UChar32 c = 0; c <= 0x10ffff; ++c) {
            if ((c >= 0xd800 && c <= 0xdfff) || testFile().part1.count(c)) continue;
            U16 s;
            appendCodePoint(s, c);
            // An unchanged code point needs at most two units, so there is ample room, and an
            // overflow would itself count as a failure.
            UChar dest[8];
            UErrorCode status = U_ZERO_ERROR;
            int32_t length = unorm2_normalize(n, s.data(), (int32_t)s.size(), dest, 8, &status);
            if ((U_FAILURE(status) || U16(dest, dest + length) != s) && ++failures <= 5)
                ADD_FAILURE() << form.name << " changes U+" << std::hex << c;
            if (!unorm2_isNormalized(n, s.data(), (int32_t)s.size(), &status) && ++failures <= 5)
                ADD_FAILURE() << form.name << " says U+" << std::hex << c << " is not normalized";
        }
        EXPECT_EQ(failures, 0) << form.name;
    }
}

// normalize(a + b) == normalize(a) joined with normalize(b) by
// normalizeSecondAndAppend and by append, for every code point boundary.
TEST(NormalizationConformance, AppendAtEverySplitPoint) {
    REQUIRE_TEST_FILE();
    for (const Form &form : kForms) {
        UErrorCode status = U_ZERO_ERROR;
        const Normalizer2 *n = Normalizer2::getInstance(nullptr, form.item, form.mode, status);
        ASSERT_TRUE(U_SUCCESS(status));
        int failures = 0;
        for (const TestLine &t : testFile().lines) {
            for (int col = 0; col < 5; ++col) {
                UnicodeString s(t.column[col].data(), (int32_t)t.column[col].size());
                UnicodeString whole;
                n->normalize(s, whole, status);
                // Both parts are non-empty at every split, and a string of one unit has none.
                for (int32_t split = 1; split < s.length(); ++split) {
                    // Skips a split inside a surrogate pair, which would leave an unpaired
                    // surrogate on each side.
                    if (U16_IS_LEAD(s[split - 1]) && U16_IS_TRAIL(s[split])) continue;
                    UnicodeString head, tailNormalized, viaSecond, viaAppend;
                    n->normalize(s.tempSubString(0, split), head, status);
                    n->normalize(s.tempSubString(split), tailNormalized, status);
                    // Each append call changes its first argument, so both start from their own
                    // copy of head.
                    viaSecond = head;
                    // Takes the raw tail, while append below takes the normalized one. Both have
                    // to repair the seam: in NFC, head "A" and tail U+0300 must join to U+00C0.
                    n->normalizeSecondAndAppend(viaSecond, s.tempSubString(split), status);
                    viaAppend = head;
                    n->append(viaAppend, tailNormalized, status);
                    // status is shared by all lines of a form and not reset, so after one error
                    // the later splits count as failures too.
                    if ((U_FAILURE(status) || viaSecond != whole || viaAppend != whole) && ++failures <= 5)
                        ADD_FAILURE() << form.name << " line " << t.lineNumber << " column " << col + 1
                                      << " split " << split << ": " << u_errorName(status);
                }
            }
        }
        EXPECT_EQ(failures, 0) << form.name;
    }
}

}  // namespace
