// IDNA conformance: the Punycode samples of RFC 3492 (section 7.1) with their
// case flags, and every line of IdnaTest.txt (Unicode 6.0.0).
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "idna/punycode.h"
#include "vok/bytestream.h"
#include "vok/idna.h"
#include "vok/utf16.h"

// Loads two published text files into records and holds the library's results against them. One
// test encodes and decodes the Punycode samples, passing case flags along with the text. The other
// hands each parsed IDNA row to check, which makes the UTF-16 call first and then requires the
// UTF-8 call to give the same text and the same error bits. The readers return an empty list when
// their file cannot be opened, and the tests turn that into a skip.
U_NAMESPACE_USE

namespace {

const std::string kDataDir = VOK_PUBLISHED_DATA_DIR;

struct Sample {
    std::string label;
    std::u16string text;
    // Must stay as long as text, because the encoder reads it in parallel with the text units.
    std::vector<UBool> upper;  // one per unit: written as "U+" rather than "u+"
    std::u16string punycode;
};

// Reads the samples: a "(X)" heading, then u+XXXX / U+XXXX code points, then
// "Punycode: ..." with backslashes where lines were broken.
std::vector<Sample> readSamples() {
    std::vector<Sample> samples;
    std::ifstream in(kDataDir + "/rfc/rfc3492.txt");
    std::string line;
    bool inSection = false, inPunycode = false;
    while (std::getline(in, line)) {
        // Matches only at column 0, so an indented mention of the heading does not start the
        // section.
        if (line.rfind("7.1 Sample strings", 0) == 0) inSection = true;
        else if (line.rfind("7.2 ", 0) == 0) break;
        if (!inSection) continue;
        size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        std::string body = line.substr(first);
        // Tested before the other line forms, so a continuation line is taken as Punycode even if
        // it looks like a heading.
        if (inPunycode) {
            bool more = !body.empty() && body.back() == '\\';
            // Leading spaces are already gone from body and the final backslash is cut here, so
            // the pieces join without a gap.
            samples.back().punycode += std::u16string(body.begin(), body.end() - (more ? 1 : 0));
            inPunycode = more;
        } else if (body.size() > 3 && body[0] == '(' && body[2] == ')') {
            // Later lines are written into samples.back(), which is why the other branches require
            // a non-empty list.
            samples.push_back(Sample());
            samples.back().label = body.substr(0, 3);
        } else if (!samples.empty() && body.rfind("Punycode: ", 0) == 0) {
            std::string p = body.substr(10);
            inPunycode = !p.empty() && p.back() == '\\';
            if (inPunycode) p.pop_back();
            samples.back().punycode = std::u16string(p.begin(), p.end());
        } else if (!samples.empty() && (body.rfind("u+", 0) == 0 || body.rfind("U+", 0) == 0)) {
            std::istringstream words(body);
            for (std::string w; words >> w;) {
                // Skips the two characters "u+" or "U+" and reads the rest as hexadecimal; stoul
                // throws if no digits follow.
                UChar32 c = (UChar32)std::stoul(w.substr(2), nullptr, 16);
                int units = U16_LENGTH(c);
                if (units == 1) {
                    samples.back().text.push_back((char16_t)c);
                } else {
                    samples.back().text.push_back(U16_LEAD(c));
                    samples.back().text.push_back(U16_TRAIL(c));
                }
                // A supplementary code point gets its flag twice to keep upper aligned with text:
                // U+10400 becomes D801 DC00 and two flags.
                for (int i = 0; i < units; ++i) samples.back().upper.push_back(w[0] == 'U');
            }
        }
    }
    return samples;
}

TEST(IdnaConformance, RFC3492SamplesBothWaysWithCaseFlags) {
    std::vector<Sample> samples = readSamples();
    if (samples.empty()) GTEST_SKIP() << "rfc3492.txt not found under " << kDataDir;
    // Catches a reader that loses samples, which the loop below could not notice.
    EXPECT_EQ(samples.size(), 19u);
    for (const Sample &s : samples) {
        UChar buffer[256];
        UErrorCode status = U_ZERO_ERROR;
        int32_t n = u_strToPunycode(s.text.data(), (int32_t)s.text.size(), buffer, 256, s.upper.data(), &status);
        ASSERT_TRUE(U_SUCCESS(status)) << s.label << " " << u_errorName(status);
        // The comparison is case-sensitive, so it also covers the effect of the case flags on the
        // encoded letters.
        EXPECT_EQ(std::u16string(buffer, (size_t)n), s.punycode) << s.label;

        UBool flags[256];
        status = U_ZERO_ERROR;
        n = u_strFromPunycode(s.punycode.data(), (int32_t)s.punycode.size(), buffer, 256, flags, &status);
        ASSERT_TRUE(U_SUCCESS(status)) << s.label << " " << u_errorName(status);
        // An assertion rather than an expectation, because the loop below indexes s.text and
        // s.upper up to n and needs the lengths to agree.
        ASSERT_EQ(std::u16string(buffer, (size_t)n), s.text) << s.label;
        // The flags say uppercase where the sample writes U+ (non-basic code
        // points) or has an uppercase letter (basic ones).
        for (int32_t i = 0; i < n; ++i) {
            UBool expected = s.text[(size_t)i] < 0x80 ? (UBool)(u'A' <= s.text[(size_t)i] && s.text[(size_t)i] <= u'Z')
                                                      : s.upper[(size_t)i];
            EXPECT_EQ(flags[i], expected) << s.label << " unit " << i;
        }
    }
}

// One line of IdnaTest.txt with its escapes resolved.
struct IdnaLine {
    int lineNumber;
    char type;  // 'T', 'N' or 'B'
    std::u16string source, toUnicode, toASCII;
    // Set when the column starts with '['. The matching text field then holds that bracketed text,
    // not a name.
    bool unicodeError, asciiError;
};

std::u16string unescape(const std::string &field) {
    std::u16string s;
    for (size_t i = 0; i < field.size();) {
        unsigned char b = (unsigned char)field[i];
        if (b == '\\' && i + 5 < field.size() + 0 && field[i + 1] == 'u') {
            s.push_back((char16_t)std::stoul(field.substr(i + 2, 4), nullptr, 16));
            i += 6;
            continue;
        }
        UChar32 c;
        // The lead byte gives the sequence length: 0xC3 means 2 bytes, 0xE2 means 3 and 0xF0 means
        // 4.
        int n = b < 0x80 ? 1 : b < 0xe0 ? 2 : b < 0xf0 ? 3 : 4;
        // The shifted mask keeps the payload bits of the lead byte. For E2 82 AC, n is 3 and the
        // mask 0x0F, so c goes from 2 to 0x82 and then to 0x20AC.
        c = n == 1 ? b : b & (0x3f >> (n - 1));
        // The second condition stops a sequence cut off by the end of the field from reading past
        // it.
        for (int k = 1; k < n && i + (size_t)k < field.size(); ++k) c = (c << 6) | (field[i + (size_t)k] & 0x3f);
        i += (size_t)n;
        if (c <= 0xffff) {
            s.push_back((char16_t)c);
        } else {
            s.push_back(U16_LEAD(c));
            s.push_back(U16_TRAIL(c));
        }
    }
    return s;
}

std::string trim(const std::string &s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    // A blank string has no first non-blank character, and the test on a keeps substr from being
    // called with npos.
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::vector<IdnaLine> readIdnaTest() {
    std::vector<IdnaLine> lines;
    std::ifstream in(kDataDir + "/unicode/idna-6.0.0/IdnaTest.txt");
    std::string line;
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
        // Without a '#', find returns npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string f; std::getline(split, f, ';');) fields.push_back(trim(f));
        // Drops blank and comment-only lines. Since getline does not report an empty field after
        // the last semicolon, shorter rows are then padded to four columns so that the indexing
        // below is valid.
        if (fields.size() < 2) continue;
        while (fields.size() < 4) fields.push_back(std::string());
        IdnaLine t;
        t.lineNumber = lineNumber;
        t.type = fields[0][0];
        t.source = unescape(fields[1]);
        t.unicodeError = !fields[2].empty() && fields[2][0] == '[';
        // An empty column stands for "same as the source". A row "B; abc.de; ;" therefore gives
        // abc.de for source, toUnicode and toASCII, with both error flags false.
        t.toUnicode = fields[2].empty() ? t.source : unescape(fields[2]);
        // A blank toASCII column repeats the toUnicode one.
        t.asciiError = fields[3].empty() ? t.unicodeError : fields[3][0] == '[';
        t.toASCII = fields[3].empty() ? t.toUnicode : unescape(fields[3]);
        lines.push_back(t);
    }
    return lines;
}

std::string utf8(const std::u16string &s) {
    UnicodeString u(FALSE, s.data(), (int32_t)s.size());
    // The first call has no buffer and only measures; the second fills a string of exactly that
    // size.
    std::string out((size_t)u.toUTF8(0, u.length(), nullptr, 0), '\0');
    u.toUTF8(0, u.length(), &out[0], (int32_t)out.size());
    return out;
}

class StringSink : public ByteSink {
public:
    // Appends rather than assigns, so output delivered in several pieces is still collected whole.
    void Append(const char *bytes, int32_t n) override { text.append(bytes, (size_t)n); }
    std::string text;
};

// Runs one operation in UTF-16 and UTF-8 and checks both against the expectation.
void check(const IDNA &idna, bool toASCII, const IdnaLine &t, const char *what) {
    const std::u16string &expected = toASCII ? t.toASCII : t.toUnicode;
    bool expectError = toASCII ? t.asciiError : t.unicodeError;
    // The file lets an empty name through toASCII; this library reports it as
    // an empty label, since an empty name has no ASCII form.
    if (toASCII && t.source.empty()) expectError = true;
    UnicodeString src(FALSE, t.source.data(), (int32_t)t.source.size()), dest;
    IDNAInfo info;
    // Problems in the name itself are reported through info. The status is expected to stay clean
    // even for rows that expect an error.
    UErrorCode status = U_ZERO_ERROR;
    if (toASCII) idna.nameToASCII(src, dest, info, status);
    else idna.nameToUnicode(src, dest, info, status);
    // A failed assertion returns from check only, so the caller goes on with the next row.
    ASSERT_EQ(status, U_ZERO_ERROR) << "line " << t.lineNumber;
    std::u16string got(dest.getBuffer(), (size_t)dest.length());
    EXPECT_EQ(info.hasErrors(), expectError)
        << what << " line " << t.lineNumber << " errors 0x" << std::hex << info.getErrors();
    // When an error is expected there is no text to compare, but the UTF-8 comparison below still
    // runs.
    if (!expectError) {
        EXPECT_EQ(got, expected) << what << " line " << t.lineNumber;
    }

    StringSink sink;
    IDNAInfo info8;
    std::string src8 = utf8(t.source);
    if (toASCII) idna.nameToASCII_UTF8(StringPiece(src8.data(), (int32_t)src8.size()), sink, info8, status);
    else idna.nameToUnicodeUTF8(StringPiece(src8.data(), (int32_t)src8.size()), sink, info8, status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    // Compares with the UTF-16 result and not with the file, so the two interfaces must also agree
    // on the output of erroneous names.
    EXPECT_EQ(sink.text, utf8(got)) << what << " UTF-8 line " << t.lineNumber;
    EXPECT_EQ(info8.getErrors(), info.getErrors()) << what << " UTF-8 line " << t.lineNumber;
}

TEST(IdnaConformance, EveryLineOfIdnaTest) {
    std::vector<IdnaLine> lines = readIdnaTest();
    if (lines.empty()) GTEST_SKIP() << "IdnaTest.txt not found under " << kDataDir;
    const uint32_t common = UIDNA_USE_STD3_RULES | UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ |
                            UIDNA_NONTRANSITIONAL_TO_UNICODE;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<IDNA> trans(IDNA::createUTS46Instance(common, status));
    // Differs from trans by one option, the one that makes toASCII nontransitional.
    std::unique_ptr<IDNA> nontrans(IDNA::createUTS46Instance(common | UIDNA_NONTRANSITIONAL_TO_ASCII, status));
    ASSERT_EQ(status, U_ZERO_ERROR) << u_errorName(status);
    for (const IdnaLine &t : lines) {
        check(*nontrans, false, t, "toUnicode");
        // Type 'B' rows run through both toASCII variants, while 'T' and 'N' rows run through one
        // each.
        if (t.type == 'T' || t.type == 'B') check(*trans, true, t, "transitional toASCII");
        if (t.type == 'N' || t.type == 'B') check(*nontrans, true, t, "nontransitional toASCII");
    }
    // Guards against a reader that silently skips most of the file.
    EXPECT_GT(lines.size(), 800u);
}

}  // namespace
