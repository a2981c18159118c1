// Cross-checks on generated strings: Punycode against Python's codec, IDNA2003
// against Python's encodings.idna, and the StringPrep profiles against libidn.
// Each peer is optional; without it its test skips.
//
// Both peers check the bidirectional rule with the tables D.1 and D.2 of
// RFC 3454 (Unicode 3.2), this library with its own BiDi classes, so the
// generated strings use only characters on which the two agree. They also
// leave out the characters unassigned in Unicode 3.2: Python's Nameprep
// lets them through and case-maps them by its own, newer Unicode data.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "idna/punycode.h"
#include "vok/uchar.h"
#include "vok/uidna.h"
#include "vok/unistr.h"
#include "vok/usprep.h"
#include "vok/utf.h"
#include "vok/utf16.h"

#ifdef VOK_HAVE_LIBIDN
#include <stringprep.h>
#endif

// Generates strings from fixed seeds, runs them through this library and a reference
// implementation, and compares both the results and whether each side failed. Python gets its
// requests as lines of a letter and hex code points through a temporary file, and its answers are
// matched by position. Most tests draw from agreedPool, which itself asks Python which characters
// are comparable, so the libidn test needs Python too. An empty answer list means that Python was
// not available or broke off, and leads to a skip when it is the first request.
U_NAMESPACE_USE

namespace {

typedef std::vector<UChar32> CodePoints;

// Code points above U+FFFF become a surrogate pair, for example U+10400 becomes D801 DC00. A
// surrogate in the input is passed on unchanged, so callers must keep those out if two of them
// could join into a pair.
std::u16string toUTF16(const CodePoints &cps) {
    std::u16string s;
    for (UChar32 c : cps) {
        if (c <= 0xffff) {
            s.push_back((char16_t)c);
        } else {
            s.push_back(U16_LEAD(c));
            s.push_back(U16_TRAIL(c));
        }
    }
    return s;
}

std::string hexes(const std::u16string &s) {
    std::string out;
    char buffer[16];
    for (size_t i = 0; i < s.size();) {
        UChar32 c = s[i++];
        // A proper pair is printed as one code point and an unpaired surrogate on its own. The
        // index moves inside the macro call, which therefore must use that argument just once.
        if (U16_IS_LEAD(c) && i < s.size() && U16_IS_TRAIL(s[i])) c = U16_GET_SUPPLEMENTARY(c, s[i++]);
        snprintf(buffer, sizeof(buffer), "%s%04X", out.empty() ? "" : " ", (unsigned)c);
        out += buffer;
    }
    return out;
}

std::u16string fromHexes(const std::string &hexList) {
    CodePoints cps;
    std::istringstream words(hexList);
    // Callers must sort out the answer ERR first: stoul would not reject it but read its leading E
    // as the number 14.
    for (std::string w; words >> w;) cps.push_back((UChar32)std::stoul(w, nullptr, 16));
    return toUTF16(cps);
}

// Narrows unit by unit, so it is meaningful only for text that is already ASCII, such as Punycode
// output.
std::string ascii(const std::u16string &s) { return std::string(s.begin(), s.end()); }

#ifdef VOK_PYTHON
// Runs the reference script on the requests, one answer per request.
std::vector<std::string> askPython(const std::vector<std::string> &requests) {
    std::vector<std::string> answers;
    // mkstemp replaces the X characters in place and creates the file, so the name is known only
    // after the call.
    char path[] = "/tmp/vokidnaXXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return answers;
    FILE *in = fdopen(fd, "w");
    for (const std::string &r : requests) fprintf(in, "%s\n", r.c_str());
    fclose(in);
    std::string command = std::string("'") + VOK_PYTHON + "' '" + VOK_IDNA_PYTHON_REFERENCE + "' < " + path;
    FILE *out = popen(command.c_str(), "r");
    if (out != nullptr) {
        // A longer line would be read as two answers. The count check at the end then discards the
        // whole list.
        char line[4096];
        while (fgets(line, sizeof(line), out) != nullptr) {
            std::string s(line);
            if (!s.empty() && s.back() == '\n') s.pop_back();
            answers.push_back(s);
        }
        // Waits for the script to finish, so the input file is removed only after it has been
        // read.
        pclose(out);
    }
    unlink(path);
    // Answers belong to requests by position alone, so one missing or extra line makes the rest
    // useless.
    if (answers.size() != requests.size()) answers.clear();
    return answers;
}
#define VOK_HAVE_PYTHON 1
#else
// Without Python the answers are empty, which leaves the agreed pool empty and makes the tests
// that use it skip.
std::vector<std::string> askPython(const std::vector<std::string> &) { return {}; }
#endif

// Characters of many kinds: letters of several scripts and cases, marks,
// mapped, compatibility, prohibited and (in Unicode 3.2) unassigned ones.
CodePoints candidatePool() {
    CodePoints pool;
    auto addRange = [&](UChar32 a, UChar32 b) {
        for (UChar32 c = a; c <= b; ++c) pool.push_back(c);
    };
    // The order of the ranges matters: randomLabel walks through neighbouring entries, so
    // characters of one script must stand together.
    addRange(0x61, 0x7a);
    addRange(0x41, 0x5a);
    addRange(0x30, 0x39);
    pool.push_back(0x2d);
    addRange(0xc0, 0xff);
    addRange(0x100, 0x17f);
    addRange(0x300, 0x314);
    addRange(0x391, 0x3c9);
    addRange(0x410, 0x44f);
    addRange(0x5d0, 0x5ea);
    addRange(0x627, 0x64a);
    addRange(0x660, 0x669);
    addRange(0x3041, 0x3060);
    addRange(0x4e00, 0x4e20);
    addRange(0xac00, 0xac10);
    for (UChar32 c : {0xad, 0x200b, 0xfe0f, 0xfb01, 0x2460, 0xff21, 0x3000, 0x1680, 0xe000, 0x200e, 0x221,
                      0x234, 0x130, 0x131, 0x3c2, 0x1e9e, 0x10400, 0x1d400, 0x20000, 0x2f800, 0x2126, 0x212b})
        pool.push_back(c);
    return pool;
}

// Whether Python's Unicode 3.2 tables and this library agree on every code
// point of each text: assigned in 3.2, and D.1 / D.2 as the BiDi class here says.
std::vector<bool> tablesAgree(const std::vector<std::u16string> &texts) {
    std::vector<std::string> requests;
    for (const std::u16string &t : texts) requests.push_back("B " + hexes(t));
    std::vector<std::string> answers = askPython(requests);
    std::vector<bool> agree;
    // An empty result means no answer, which callers can tell from a list of false values.
    if (answers.size() != texts.size()) return agree;
    for (size_t i = 0; i < texts.size(); ++i) {
        std::istringstream tables(answers[i]);
        bool ok = true;
        const std::u16string &s = texts[i];
        for (size_t j = 0; j < s.size();) {
            UChar32 c = s[j++];
            // Pairs are combined just as in hexes, so that the words of the answer stay in step
            // with the code points.
            if (U16_IS_LEAD(c) && j < s.size() && U16_IS_TRAIL(s[j])) c = U16_GET_SUPPLEMENTARY(c, s[j++]);
            std::string t;
            tables >> t;
            UCharDirection dir = u_charDirection(c);
            bool isR = dir == U_RIGHT_TO_LEFT || dir == U_RIGHT_TO_LEFT_ARABIC, isL = dir == U_LEFT_TO_RIGHT;
            // Both sides must give the same yes or no for right-to-left and for left-to-right. A
            // digit, which is neither here, agrees only if Python also puts it in neither table. A
            // question mark stands for a character unassigned in Unicode 3.2 and rules the text
            // out.
            ok &= t != "?" && (t == "R") == isR && (t == "L") == isL;
        }
        agree.push_back(ok);
    }
    return agree;
}

CodePoints agreedPool() {
    CodePoints agreed;
    std::vector<std::u16string> singles;
    // One character per text, so that a single disagreement removes only that character.
    for (UChar32 c : candidatePool()) singles.push_back(toUTF16({c}));
    std::vector<bool> agree = tablesAgree(singles);
    // Bounded by the answers and not by the candidates, so the pool stays empty when Python gave
    // none.
    for (size_t i = 0; i < agree.size(); ++i)
        if (agree[i]) agreed.push_back(candidatePool()[i]);
    return agreed;
}

CodePoints randomLabel(std::mt19937 &rng, const CodePoints &pool, int maxLength) {
    std::uniform_int_distribution<int> length(1, maxLength);
    // The pool must not be empty, or the upper bound would wrap round to the largest size_t. The
    // callers skip in that case.
    std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
    // Runs of neighbours in the pool keep many labels within one script.
    std::uniform_int_distribution<int> jump(0, 3);
    CodePoints label;
    size_t at = pick(rng);
    for (int i = 0, n = length(rng); i < n; ++i) {
        // One time in four the position jumps anywhere; otherwise it moves on by 1 to 4 entries
        // and wraps at the end of the pool.
        at = jump(rng) == 0 ? pick(rng) : (at + 1 + (size_t)jump(rng)) % pool.size();
        label.push_back(pool[at]);
    }
    return label;
}

#ifdef VOK_HAVE_PYTHON
TEST(CrossCheck, PunycodeAgreesWithPython) {
    std::mt19937 rng(3492);
    std::uniform_int_distribution<UChar32> anyCodePoint(0, 0x10ffff), bmp(0x80, 0x3000);
    std::vector<CodePoints> inputs;
    std::vector<std::string> requests;
    for (int i = 0; i < 2000; ++i) {
        CodePoints cps;
        // Lengths run from 1 to 30 code points. The kind of character depends on i alone, so a
        // string is entirely from the full range, from the lower BMP or from the letters a to z.
        for (int n = 1 + i % 30; n > 0; --n) {
            UChar32 c = (i % 3 == 0) ? anyCodePoint(rng) : (i % 3 == 1) ? bmp(rng) : 0x61 + (UChar32)(rng() % 26);
            // Lone surrogates are no characters, and two chosen in a row could merge into one code
            // point in UTF-16, so they are replaced by the euro sign.
            if (U_IS_SURROGATE(c)) c = 0x20ac;
            cps.push_back(c);
        }
        inputs.push_back(cps);
        requests.push_back("E " + hexes(toUTF16(cps)));
    }
    std::vector<std::string> answers = askPython(requests);
    if (answers.empty()) GTEST_SKIP() << "Python did not answer";
    for (size_t i = 0; i < inputs.size(); ++i) {
        std::u16string src = toUTF16(inputs[i]);
        UChar encoded[1024], decoded[512];
        UErrorCode status = U_ZERO_ERROR;
        int32_t n = u_strToPunycode(src.data(), (int32_t)src.size(), encoded, 1024, nullptr, &status);
        ASSERT_TRUE(U_SUCCESS(status)) << i;
        EXPECT_EQ(ascii(std::u16string(encoded, (size_t)n)), answers[i]) << hexes(src);
        // Decoding our own output must return the source, which checks the decoder without asking
        // Python.
        int32_t m = u_strFromPunycode(encoded, n, decoded, 512, nullptr, &status);
        ASSERT_TRUE(U_SUCCESS(status)) << i;
        EXPECT_EQ(std::u16string(decoded, (size_t)m), src);
    }
}

TEST(CrossCheck, IDNA2003AgreesWithPythonEncodingsIdna) {
    CodePoints pool = agreedPool();
    if (pool.empty()) GTEST_SKIP() << "Python did not answer";
    std::mt19937 rng(3490);
    std::vector<std::u16string> labels;
    std::vector<std::string> requests;
    for (int i = 0; i < 3000; ++i) {
        // One label in ten may have up to 40 characters, which brings some encoded forms near or
        // over the 63-character limit of a DNS label.
        labels.push_back(toUTF16(randomLabel(rng, pool, i % 10 == 0 ? 40 : 10)));
        requests.push_back("A " + hexes(labels.back()));
    }
    std::vector<std::string> answers = askPython(requests);
    // Python has already answered for the pool, so a missing answer here is a failure and no
    // reason to skip.
    ASSERT_EQ(answers.size(), labels.size());
    int bothSucceeded = 0;
    std::vector<std::u16string> aceLabels;
    for (size_t i = 0; i < labels.size(); ++i) {
        UChar dest[256];
        UErrorCode status = U_ZERO_ERROR;
        int32_t n = uidna_toASCII(labels[i].data(), (int32_t)labels[i].size(), dest, 256,
                                  UIDNA_ALLOW_UNASSIGNED, nullptr, &status);
        bool ok = U_SUCCESS(status);
        EXPECT_EQ(ok, answers[i] != "ERR") << hexes(labels[i]) << " " << u_errorName(status);
        if (ok && answers[i] != "ERR") {
            ++bothSucceeded;
            std::u16string got(dest, (size_t)n);
            EXPECT_EQ(ascii(got), answers[i]) << hexes(labels[i]);
            // Collects the labels that needed encoding, as the input for the ToUnicode half below.
            if (got.compare(0, 4, u"xn--") == 0) aceLabels.push_back(got);
        }
    }
    // Guards against an empty comparison: if both sides rejected nearly everything, the loop above
    // would still pass.
    EXPECT_GT(bothSucceeded, 1000);

    // ToUnicode of the ACE labels and of damaged ones: where Python succeeds
    // the results agree; where it raises, this library returns the input.
    std::vector<std::u16string> inputs;
    requests.clear();
    for (size_t i = 0; i < aceLabels.size(); ++i) {
        std::u16string s = aceLabels[i];
        // A third of the labels lose their last character and a third gain a 9, while the rest
        // stay intact. The length check leaves at least one character after the four of the
        // prefix.
        if (i % 3 == 1 && s.size() > 5) s.pop_back();
        if (i % 3 == 2) s += u"9";
        inputs.push_back(s);
        requests.push_back("U " + hexes(s));
    }
    answers = askPython(requests);
    ASSERT_EQ(answers.size(), inputs.size());
    std::vector<std::u16string> results, decodings;
    for (size_t i = 0; i < inputs.size(); ++i) {
        UChar dest[256];
        UErrorCode status = U_ZERO_ERROR;
        int32_t n = uidna_toUnicode(inputs[i].data(), (int32_t)inputs[i].size(), dest, 256,
                                    UIDNA_ALLOW_UNASSIGNED, nullptr, &status);
        // ToUnicode reports no error even for a damaged label.
        EXPECT_EQ(status, U_ZERO_ERROR);
        results.push_back(std::u16string(dest, (size_t)n));
        // What the label decodes to, by either side, must lie where the tables agree.
        decodings.push_back(answers[i] == "ERR" ? results.back() : fromHexes(answers[i]));
    }
    // A second filter is needed because a damaged label can decode to characters that were never
    // in the pool.
    std::vector<bool> agree = tablesAgree(decodings);
    ASSERT_EQ(agree.size(), inputs.size());
    int compared = 0, failures = 0;
    for (size_t i = 0; i < inputs.size(); ++i) {
        if (!agree[i]) continue;
        ++compared;
        if (answers[i] == "ERR") {
            ++failures;
            EXPECT_EQ(results[i], inputs[i]) << ascii(inputs[i]);
        } else {
            EXPECT_EQ(hexes(results[i]), answers[i]) << ascii(inputs[i]);
        }
    }
    EXPECT_GT(compared, 300);
    // Makes sure that enough damaged labels were rejected by Python to exercise the path that
    // returns the input unchanged.
    EXPECT_GT(failures, 50);
}
#endif

#ifdef VOK_HAVE_LIBIDN
std::string toUTF8(const std::u16string &s) {
    UnicodeString u(FALSE, s.data(), (int32_t)s.size());
    // The first call has no buffer and only measures; the second fills the string, which was sized
    // to fit.
    std::string out((size_t)u.toUTF8(0, u.length(), nullptr, 0), '\0');
    u.toUTF8(0, u.length(), &out[0], (int32_t)out.size());
    return out;
}

TEST(CrossCheck, StringPrepProfilesAgreeWithLibidn) {
    CodePoints pool = agreedPool();
    if (pool.empty()) GTEST_SKIP() << "Python did not answer (it tells the characters whose BiDi tables agree)";
    const struct {
        UStringPrepProfileType type;
        const char *libidnName;
    } kProfiles[] = {
        {USPREP_RFC3491_NAMEPREP, "Nameprep"},     {USPREP_RFC4013_SASLPREP, "SASLprep"},
        {USPREP_RFC3722_ISCSI, "iSCSI"},           {USPREP_RFC3920_NODEPREP, "Nodeprep"},
        {USPREP_RFC3920_RESOURCEPREP, "Resourceprep"}, {USPREP_RFC4505_TRACE, "trace"},
    };
    for (const auto &p : kProfiles) {
        UErrorCode status = U_ZERO_ERROR;
        UStringPrepProfile *profile = usprep_openByType(p.type, &status);
        ASSERT_TRUE(U_SUCCESS(status)) << p.libidnName;
        // The seed depends on the profile, so a profile gets its own sequence of labels, the same
        // on a repeated run.
        std::mt19937 rng(4013 + (unsigned)p.type);
        int bothSucceeded = 0;
        for (int i = 0; i < 2000; ++i) {
            std::u16string s = toUTF16(randomLabel(rng, pool, 12));
            if (i % 7 == 0) s += u" @/\u00A0";  // spaces and characters some profiles prohibit
            UChar dest[256];
            // Must be reset on each round, since a rejected string leaves an error that would make
            // the next call fail too.
            status = U_ZERO_ERROR;
            int32_t n = usprep_prepare(profile, s.data(), (int32_t)s.size(), dest, 256, USPREP_DEFAULT, nullptr,
                                       &status);
            char *out = nullptr;
            // The flag makes libidn reject unassigned characters, as the default option does on
            // our side; otherwise the outcomes could not be compared.
            int rc = stringprep_profile(toUTF8(s).c_str(), &out, p.libidnName, STRINGPREP_NO_UNASSIGNED);
            EXPECT_EQ(U_SUCCESS(status), rc == STRINGPREP_OK)
                << p.libidnName << " " << hexes(s) << " " << u_errorName(status) << " libidn " << rc;
            if (U_SUCCESS(status) && rc == STRINGPREP_OK) {
                ++bothSucceeded;
                // libidn returns UTF-8, so our UTF-16 result is converted before comparing.
                EXPECT_EQ(toUTF8(std::u16string(dest, (size_t)n)), std::string(out)) << p.libidnName << " " << hexes(s);
            }
            // libidn allocates the output with malloc and the caller frees it. After a failure the
            // pointer may still be null, which free accepts.
            free(out);
        }
        EXPECT_GT(bothSucceeded, 200) << p.libidnName;
        usprep_close(profile);
    }
}
#endif

}  // namespace
