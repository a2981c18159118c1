// Random valid text, supplementary characters included, converts byte for
// byte like Python 3's codecs in both directions. One row per charset: the
// converter name, a Python expression that encodes the str s, and the
// charset's repertoire.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vok/ucnv.h"

#include "conversion_test_util.h"

namespace {

// The row's index ties the test together: it picks the lambda in the generated Python script,
// starts the input line written for each sample, and is kept in the sample to find the converter
// name again. One Python process encodes the whole input file, and its output is then matched to
// the samples by position.
struct CodecRow {
    const char *name;
    // Pasted verbatim after "lambda s:" in the script, so it must be a single expression giving
    // bytes, on which the script calls hex().
    const char *python;  // encodes the str s to bytes
    // Limits the random code points, since Python's strict latin-1 and ascii codecs raise on
    // characters they can't encode.
    UChar32 maxCodePoint;
};

const CodecRow kRows[] = {
    {"UTF-8", "s.encode('utf-8')", 0x10ffff},
    // CESU-8: each UTF-16 unit, surrogates included, as its own UTF-8 form.
    {"CESU-8",
     "''.join(chr(int.from_bytes(u, 'big')) for u in"
     " (lambda b: [b[i:i + 2] for i in range(0, len(b), 2)])(s.encode('utf-16-be')))"
     ".encode('utf-8', 'surrogatepass')",
     0x10ffff},
    {"ISO-8859-1", "s.encode('latin-1')", 0xff},
    {"US-ASCII", "s.encode('ascii')", 0x7f},
};

TEST(PythonCodecs, RandomTextConvertsLikePython) {
    std::mt19937 random(3501);
    std::string script = "import sys\nencoders = [\n";
    for (const CodecRow &row : kRows) {
        script += "    lambda s: " + std::string(row.python) + ",\n";
    }
    script += "]\n"
              "for line in open(sys.argv[1]):\n"
              "    row, *cps = line.split()\n"
              "    s = ''.join(chr(int(x, 16)) for x in cps)\n"
              "    print(encoders[int(row)](s).hex())\n";
    struct Sample {
        size_t row;
        std::u16string text;
    };
    std::vector<Sample> samples;
    std::string input;
    const size_t rowCount = sizeof(kRows) / sizeof(kRows[0]);
    for (size_t row = 0; row < rowCount; ++row) {
        for (int i = 0; i < 25; ++i) {
            std::vector<UChar32> cps =
                convtest::randomCodePoints(random, 1 + random() % 100, kRows[row].maxCodePoint);
            input += std::to_string(row);
            for (UChar32 c : cps) {
                char buffer[12];
                // U+1F600 becomes " 1F600"; the longest value, " 10FFFF", takes 8 bytes with its
                // NUL.
                snprintf(buffer, sizeof(buffer), " %X", (unsigned)c);
                input += buffer;
            }
            input += "\n";
            samples.push_back({row, convtest::fromCodePoints(cps)});
        }
    }
    std::string output;
    if (!convtest::runPython3(script, input, &output)) {
        GTEST_SKIP() << "no Python 3 interpreter";
    }
    size_t pos = 0;
    for (const Sample &sample : samples) {
        size_t newline = output.find('\n', pos);
        // Without this stop, a missing line would make newline + 1 wrap to 0 and the next sample
        // would read the first line again.
        ASSERT_NE(std::string::npos, newline);
        std::string expected = convtest::fromHex(output.substr(pos, newline - pos));
        pos = newline + 1;
        const char *name = kRows[sample.row].name;
        convtest::FromUOutput encoded = convtest::expectFromUnicodeStable(name, sample.text);
        EXPECT_EQ(U_ZERO_ERROR, encoded.status) << name;
        EXPECT_EQ(expected, encoded.text) << name;
        // Decodes Python's bytes, not this encoder's, so matching mistakes in the two directions
        // can't cancel out.
        convtest::ToUOutput decoded = convtest::expectToUnicodeStable(name, expected);
        EXPECT_EQ(U_ZERO_ERROR, decoded.status) << name;
        EXPECT_TRUE(sample.text == decoded.text) << name;
    }
}

}  // namespace
