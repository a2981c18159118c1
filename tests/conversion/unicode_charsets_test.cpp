// The UTF-16, UTF-32, UTF-7 and IMAP mailbox-name charsets: agreement with
// Python's codecs on random text, byte order marks and versions, ill-formed
// input as the callbacks see it, and getNextUChar.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include "conversion_test_util.h"
#include "vok/ucnv.h"
#include "vok/ucnv_err.h"
#include "vok/utypes.h"

using namespace convtest;

namespace {

// One callback call as the charset's error reached it.
struct Event {
    UConverterReason reason;
    // The error code as it stood when the callback was entered, before the recorder cleared it.
    UErrorCode status;
    std::string units;  // bytes (toUnicode) or UTF-16 units as bytes, big-endian (fromUnicode)

    // EXPECT_EQ on whole event vectors relies on this, so order, count, reason, status and bytes
    // must all match.
    bool operator==(const Event &o) const {
        return reason == o.reason && status == o.status && units == o.units;
    }
};

std::string hex(const std::string &s) {
    std::string out;
    char buf[4];
    // The unsigned loop variable keeps a byte such as FF from being sign-extended to FFFFFFFF,
    // which would also not fit in buf; two digits, a space and the NUL fill its four bytes.
    for (unsigned char c : s) {
        snprintf(buf, sizeof(buf), "%02X ", c);
        out += buf;
    }
    return out;
}

// GoogleTest picks this up to print events when a comparison of vectors fails.
std::ostream &operator<<(std::ostream &os, const Event &e) {
    return os << "{reason " << e.reason << ", " << u_errorName(e.status) << ", " << hex(e.units)
              << "}";
}

// Records each error and skips the offending input.
void U_CALLCONV recordToU(const void *context, UConverterToUArgs *, const char *codeUnits,
                          int32_t length, UConverterReason reason, UErrorCode *err) {
    // Reasons past IRREGULAR are the reset, close and clone notices. They describe no input, so
    // recording them would add events that the cases don't list.
    if (reason > UCNV_REASON_IRREGULAR) {
        return;
    }
    // The context is the address of the caller's event vector; the callback signature makes it
    // const, hence the cast.
    auto *events = (std::vector<Event> *)const_cast<void *>(context);
    // Copies the bytes and the status before the next line clears the error. Clearing it without
    // writing anything is what makes the converter skip the input and go on.
    events->push_back({reason, *err, std::string(codeUnits, (size_t)length)});
    *err = U_ZERO_ERROR;
}

void U_CALLCONV recordFromU(const void *context, UConverterFromUArgs *, const UChar *codeUnits,
                            int32_t length, UChar32, UConverterReason reason, UErrorCode *err) {
    if (reason > UCNV_REASON_IRREGULAR) {
        return;
    }
    auto *events = (std::vector<Event> *)const_cast<void *>(context);
    std::string units;
    for (int32_t i = 0; i < length; ++i) {
        // High byte first whatever the host's order, so the unit D800 is recorded as D8 00 even
        // when a little-endian charset is under test.
        units.push_back((char)(codeUnits[i] >> 8));
        units.push_back((char)codeUnits[i]);
    }
    events->push_back({reason, *err, units});
    *err = U_ZERO_ERROR;
}

// Reports a failed open as a test failure but still returns, so the result may be null.
UConverter *openOrFail(const char *name) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(name, &status);
    EXPECT_TRUE(U_SUCCESS(status)) << name << ": " << u_errorName(status);
    return cnv;
}

struct Decoded {
    std::u16string text;
    std::vector<int32_t> offsets;
    std::vector<Event> events;
};

// Decodes with recordToU installed and gathers text, offsets and events. The converter holds a
// pointer to d.events and calls back once more while closing, so it has to be closed before d
// leaves the function.
Decoded decodeRecording(const char *name, const std::string &bytes, Split split) {
    Decoded d;
    UConverter *cnv = openOrFail(name);
    if (cnv == nullptr) {
        return d;
    }
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(cnv, recordToU, &d.events, nullptr, nullptr, &status);
    ToUOutput out = toUnicode(cnv, bytes, split);
    // The recorder clears the conversion errors it sees, so any status left here comes from
    // something else.
    EXPECT_EQ(U_ZERO_ERROR, out.status) << name;
    d.text = out.text;
    d.offsets = out.offsets;
    ucnv_close(cnv);
    return d;
}

struct Encoded {
    std::string bytes;
    std::vector<int32_t> offsets;
    std::vector<Event> events;
};

// The encoding counterpart of decodeRecording, with the same rule that the converter is closed
// while e is still alive.
Encoded encodeRecording(const char *name, const std::u16string &text, Split split) {
    Encoded e;
    UConverter *cnv = openOrFail(name);
    if (cnv == nullptr) {
        return e;
    }
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(cnv, recordFromU, &e.events, nullptr, nullptr, &status);
    FromUOutput out = fromUnicode(cnv, text, split);
    EXPECT_EQ(U_ZERO_ERROR, out.status) << name;
    e.bytes = out.text;
    e.offsets = out.offsets;
    ucnv_close(cnv);
    return e;
}

const UErrorCode ILLEGAL = U_ILLEGAL_CHAR_FOUND;
const UErrorCode TRUNCATED = U_TRUNCATED_CHAR_FOUND;
const UErrorCode ESCAPE = U_ILLEGAL_ESCAPE_SEQUENCE;

Event illegal(const std::string &units) { return {UCNV_REASON_ILLEGAL, ILLEGAL, units}; }
// Truncation arrives with the same reason as an illegal sequence; just the status tells the two
// apart.
Event truncated(const std::string &units) { return {UCNV_REASON_ILLEGAL, TRUNCATED, units}; }
// A missing or reversed byte order mark is also reported with reason ILLEGAL, but with the
// escape-sequence status.
Event badBOM(const std::string &units) { return {UCNV_REASON_ILLEGAL, ESCAPE, units}; }

// Stops at the first NUL, so input with zero bytes has to use bytes() instead.
std::string ascii(const char *s) { return std::string(s); }

// ---------------------------------------------------------------------------
// Agreement with Python's codecs.

// Reads lines of code points in hex; prints, for each line and codec, the
// encoded bytes in hex. IMAP is RFC 3501's construction: printable ASCII as
// itself ("&" as "&-"), other runs as modified base64 of UTF-16BE.
const char *const kCodecScript = R"PY(
import base64, sys
codecs = ["utf-16", "utf-16-be", "utf-16-le", "utf-32", "utf-32-be", "utf-32-le", "utf-7"]
def imap(text):
    out, run = [], []
    def end_run():
        if run:
            b = base64.b64encode("".join(run).encode("utf-16-be")).rstrip(b"=")
            out.append(b"&" + b.replace(b"/", b",") + b"-")
            run.clear()
    for ch in text:
        if 0x20 <= ord(ch) <= 0x7e:
            end_run()
            out.append(b"&-" if ch == "&" else ch.encode("ascii"))
        else:
            run.append(ch)
    end_run()
    return b"".join(out)
for line in open(sys.argv[1]):
    text = "".join(chr(int(x, 16)) for x in line.split())
    for codec in codecs:
        print(text.encode(codec).hex())
    print(imap(text).hex())
)PY";

// Must keep the order in which the script prints: its codecs list first and the IMAP form last.
// The test finds a line by position alone.
const char *const kCodecNames[] = {"UTF-16",   "UTF-16BE", "UTF-16LE", "UTF-32",
                                   "UTF-32BE", "UTF-32LE", "UTF-7",    "IMAP-mailbox-name"};

std::string unhex(const std::string &h) {
    std::string out;
    // Two digits make one byte, so "2b41" gives "+A"; an odd digit at the end is ignored.
    for (size_t i = 0; i + 1 < h.size(); i += 2) {
        out.push_back((char)strtol(h.substr(i, 2).c_str(), nullptr, 16));
    }
    return out;
}

// Random text with the characters that matter to UTF-7 and IMAP.
std::vector<UChar32> randomText(std::mt19937 &random, size_t count) {
    std::vector<UChar32> cps = randomCodePoints(random, count, 0x10ffff);
    // These either switch modes, like '+' and '&', end a run, like '-', or are treated differently
    // by the two charsets, like '~', '\\', '/' and ','.
    const UChar32 specials[] = {'+', '-', '&', '~', '\\', '/', ',', ' ', '\t', '\n', '!', 'A'};
    for (UChar32 &c : cps) {
        // Replaces about a quarter of the characters; plain random code points would hardly ever
        // hit these few.
        if (random() % 4 == 0) {
            c = specials[random() % (sizeof(specials) / sizeof(specials[0]))];
        }
    }
    return cps;
}

// Whether UTF-7 (version 0) ends the text inside a base64 run.
bool endsInBase64(const std::u16string &text) {
    bool inBase64 = false;
    for (UChar c : text) {
        // Characters that UTF-7 writes as themselves. The range stops at 7D, so '~' goes to base64
        // just as '\\' does.
        bool direct = c == '\t' || c == '\n' || c == '\r' ||
                      (c >= 0x20 && c <= 0x7d && c != '+' && c != '\\');
        if (direct) {
            inBase64 = false;
        } else if (c != '+' || inBase64) {
            inBase64 = true;  // a '+' outside base64 is written as "+-"
        }
    }
    return inBase64;
}

// One Python run encodes the 40 texts with the 8 codecs. Each expected byte string is then
// compared with this encoder's output and also fed to this decoder, which must give back the
// original text.
TEST(UnicodeCharsets, AgreeWithPythonCodecsInBothDirections) {
    std::mt19937 random(15);
    std::vector<std::vector<UChar32>> texts;
    std::string input;
    for (int i = 0; i < 40; ++i) {
        texts.push_back(randomText(random, 1 + random() % 60));
        for (UChar32 c : texts.back()) {
            char buf[12];
            snprintf(buf, sizeof(buf), "%X ", (unsigned)c);
            input += buf;
        }
        input += "\n";
    }
    std::string output;
    if (!runPython3(kCodecScript, input, &output)) {
        GTEST_SKIP() << "no Python 3 interpreter";
    }
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < output.size()) {
        size_t nl = output.find('\n', pos);
        lines.push_back(output.substr(pos, nl - pos));
        pos = nl + 1;
    }
    const size_t codecCount = sizeof(kCodecNames) / sizeof(kCodecNames[0]);
    ASSERT_EQ(texts.size() * codecCount, lines.size());
    for (size_t t = 0; t < texts.size(); ++t) {
        std::u16string text = fromCodePoints(texts[t]);
        for (size_t k = 0; k < codecCount; ++k) {
            const char *name = kCodecNames[k];
            std::string expected = unhex(lines[t * codecCount + k]);
            // Python closes the run with '-', which has to go before the comparison. IMAP needs no
            // such change, because there both sides write the closing '-'.
            if (strcmp(name, "UTF-7") == 0 && endsInBase64(text)) {
                // This encoder leaves a base64 run at the end unterminated.
                ASSERT_EQ('-', expected.back());
                expected.pop_back();
            }
            FromUOutput encoded = expectFromUnicodeStable(name, text);
            EXPECT_EQ(hex(expected), hex(encoded.text)) << name << " text " << t;
            // Where the '-' was removed, this also checks that the decoder accepts a complete run
            // ended just by the end of input.
            ToUOutput decoded = expectToUnicodeStable(name, expected);
            EXPECT_TRUE(decoded.text == text) << name << " text " << t;
            EXPECT_EQ(U_ZERO_ERROR, decoded.status) << name;
        }
    }
}

// ---------------------------------------------------------------------------
// Byte order marks and versions.

struct BOMCase {
    const char *name;
    std::string bytes;
    std::u16string text;
    // Indexes into the whole input, byte order mark included, so the first character after FF FE
    // has offset 2.
    std::vector<int32_t> offsets;
    std::vector<Event> events;
};

TEST(UnicodeCharsets, ByteOrderMarksWhenDecoding) {
    const std::u16string A = u"A";
    // Without a mark UTF-16 is read as big-endian, so 41 00 is U+4100. Just the first mark is
    // dropped: a second FF FE decodes as U+FEFF. UTF-16BE keeps a leading FE FF as text, while its
    // version 1 removes it and reports a reversed one. In UTF-32, 00 00 FE 41 agrees with the mark
    // for three bytes and then differs, so the bytes already matched must still come out as
    // U+FE41.
    const BOMCase cases[] = {
        {"UTF-16", bytes({0xff, 0xfe, 0x41, 0x00}), A, {2}, {}},
        {"UTF-16", bytes({0xfe, 0xff, 0x00, 0x41, 0xd8, 0x3d, 0xde, 0x00}), u"A\U0001F600",
         {2, 4, 4}, {}},
        {"UTF-16", bytes({0x41, 0x00}), u"\u4100", {0}, {}},
        {"UTF-16", bytes({0xff, 0xfe, 0xff, 0xfe, 0x41, 0x00}), u"\ufeffA", {2, 4}, {}},
        {"UTF-16,version=1", bytes({0x00, 0x41, 0x00, 0x42}), u"B", {2},
         {badBOM(bytes({0x00, 0x41}))}},
        {"UTF-16,version=2", bytes({0xff, 0xfe, 0x41, 0x00}), A, {2}, {}},
        {"UTF-16BE", bytes({0xfe, 0xff, 0x00, 0x41}), u"\ufeffA", {0, 2}, {}},
        {"UTF-16BE,version=1", bytes({0xfe, 0xff, 0x00, 0x41}), A, {2}, {}},
        {"UTF-16BE,version=1", bytes({0x00, 0x41}), A, {0}, {}},
        {"UTF-16BE,version=1", bytes({0xff, 0xfe, 0x00, 0x41}), A, {2},
         {badBOM(bytes({0xff, 0xfe}))}},
        {"UTF-16LE,version=1", bytes({0xfe, 0xff, 0x41, 0x00}), A, {2},
         {badBOM(bytes({0xfe, 0xff}))}},
        {"UTF-16LE,version=1", bytes({0xff, 0xfe, 0x41, 0x00}), A, {2}, {}},
        {"UTF-16", bytes({0xfe}), u"", {}, {truncated(bytes({0xfe}))}},
        {"UTF-32", bytes({0, 0, 0xfe, 0xff, 0, 0, 0, 0x41}), A, {4}, {}},
        {"UTF-32", bytes({0, 0, 0, 0x41}), A, {0}, {}},
        {"UTF-32", bytes({0xff, 0xfe, 0, 0, 0x41, 0, 0, 0}), A, {4}, {}},
        {"UTF-32", bytes({0, 0, 0xfe, 0x41}), u"\ufe41", {0}, {}},
        {"UTF-32", bytes({0, 0, 0xfe, 0xff, 0xff, 0xfe, 0, 0}), u"", {},
         {illegal(bytes({0xff, 0xfe, 0, 0}))}},
        {"UTF-32", bytes({0xff, 0xfe, 0}), u"", {}, {truncated(bytes({0xff, 0xfe, 0}))}},
        {"UTF-32", bytes({0, 0, 0xfe, 0xff, 0, 0x01, 0xf6, 0x00}), u"\U0001F600", {4, 4}, {}},
        {"UTF-32BE", bytes({0, 0, 0xfe, 0xff}), u"\ufeff", {0}, {}},
    };
    for (const BOMCase &c : cases) {
        // Feeding one byte at a time makes the converter recognize a mark spread over several
        // calls.
        for (Split split : {Split::kWhole, Split::kSingleUnit}) {
            Decoded d = decodeRecording(c.name, c.bytes, split);
            std::string what = std::string(c.name) + " " + hex(c.bytes) + splitName(split);
            EXPECT_TRUE(d.text == c.text) << what;
            EXPECT_EQ(c.events, d.events) << what;
            // ucnv counts offsets from the start of the source given to each call, so one-byte
            // calls don't yield these indexes.
            if (split == Split::kWhole) {
                EXPECT_EQ(c.offsets, d.offsets) << what;
            }
        }
    }
}

TEST(UnicodeCharsets, ByteOrderMarksWhenEncoding) {
    const struct {
        const char *name;
        std::string bytes;
        // The name the converter reports must keep the version option it was opened with.
        const char *canonical;
    } cases[] = {
        {"UTF-16", bytes({0xff, 0xfe, 0x41, 0}), "UTF-16"},
        {"UTF-16,version=1", bytes({0xff, 0xfe, 0x41, 0}), "UTF-16,version=1"},
        {"UTF-16,version=2", bytes({0xfe, 0xff, 0, 0x41}), "UTF-16,version=2"},
        {"UTF-16BE", bytes({0, 0x41}), "UTF-16BE"},
        {"UTF-16BE,version=1", bytes({0xfe, 0xff, 0, 0x41}), "UTF-16BE,version=1"},
        {"UTF-16LE", bytes({0x41, 0}), "UTF-16LE"},
        {"UTF-16LE,version=1", bytes({0xff, 0xfe, 0x41, 0}), "UTF-16LE,version=1"},
        {"UTF-32", bytes({0xff, 0xfe, 0, 0, 0x41, 0, 0, 0}), "UTF-32"},
        {"UTF-32BE", bytes({0, 0, 0, 0x41}), "UTF-32BE"},
        {"UTF-7,version=1", ascii("A"), "UTF-7,version=1"},
    };
    for (const auto &c : cases) {
        FromUOutput out = expectFromUnicodeStable(c.name, u"A");
        EXPECT_EQ(hex(c.bytes), hex(out.text)) << c.name;
        UConverter *cnv = openOrFail(c.name);
        UErrorCode status = U_ZERO_ERROR;
        EXPECT_STREQ(c.canonical, ucnv_getName(cnv, &status)) << c.name;
        // A BOM comes with every stream: after a reset it is written again.
        char buf[32];
        const UChar text[] = {'A'};
        int32_t n1 = ucnv_fromUChars(cnv, buf, 32, text, 1, &status);
        ucnv_resetFromUnicode(cnv);
        int32_t n2 = ucnv_fromUChars(cnv, buf, 32, text, 1, &status);
        EXPECT_EQ(U_ZERO_ERROR, status) << c.name;
        // The count includes the mark: for "UTF-16" it is 4 bytes, FF FE and then 41 00.
        EXPECT_EQ((int32_t)c.bytes.size(), n1) << c.name;
        EXPECT_EQ(n1, n2) << c.name;
        ucnv_close(cnv);
    }
    // The BOM's offsets are -1; the data's count from the text.
    FromUOutput out = expectFromUnicodeStable("UTF-16", u"AB");
    EXPECT_EQ((std::vector<int32_t>{-1, -1, 0, 0, 1, 1}), out.offsets);
    // "UTF-16,version=2" has the big-endian substitution.
    UConverter *cnv = openOrFail("UTF-16,version=2");
    char sub[8];
    int8_t length = 8;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_getSubstChars(cnv, sub, &length, &status);
    EXPECT_EQ(hex(bytes({0xff, 0xfd})), hex(std::string(sub, (size_t)length)));
    ucnv_close(cnv);
}

// An unsupported version must fail the open with an argument error and a null converter, not fall
// back to version 0.
TEST(UnicodeCharsets, UnknownVersionsDoNotOpen) {
    for (const char *name : {"UTF-16,version=3", "UTF-16BE,version=2", "UTF-16LE,version=9",
                             "UTF-7,version=2"}) {
        UErrorCode status = U_ZERO_ERROR;
        UConverter *cnv = ucnv_open(name, &status);
        EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status) << name;
        EXPECT_EQ(nullptr, cnv) << name;
    }
}

// ---------------------------------------------------------------------------
// Ill-formed input: what reaches the callback, and what is decoded around it.

struct IllFormedCase {
    const char *name;
    std::string bytes;
    std::u16string text;  // with the offending input skipped
    // In input order. An empty list means that the input must decode without reaching the
    // callback.
    std::vector<Event> events;
};

TEST(UnicodeCharsets, IllFormedBytesReachTheCallback) {
    // In "+AKM-" the digits 0, 10 and 12 give 16 bits for U+00A3 and two spare zero bits. In
    // "+AKN" the spare bits are 01, so N is reported after U+00A3 was written; a following '-' is
    // reported with it, but a '.' is decoded. IMAP rejects "&AGE-" because it encodes the
    // printable "a", and "&/-" because its alphabet has ',' in place of '/'. "&AO-" stops after 12
    // bits, too few for a unit.
    const IllFormedCase cases[] = {
        // A lead surrogate followed by a non-trail: the lead is reported, the
        // unit after it decoded.
        {"UTF-16BE", bytes({0xd8, 0x00, 0x00, 0x41}), u"A", {illegal(bytes({0xd8, 0x00}))}},
        {"UTF-16LE", bytes({0x00, 0xd8, 0x41, 0x00}), u"A", {illegal(bytes({0x00, 0xd8}))}},
        {"UTF-16BE", bytes({0xdc, 0x00, 0x00, 0x42}), u"B", {illegal(bytes({0xdc, 0x00}))}},
        {"UTF-16BE", bytes({0xd8, 0x00, 0xd8, 0x3d, 0xde, 0x00}), u"\U0001F600",
         {illegal(bytes({0xd8, 0x00}))}},
        {"UTF-16BE", bytes({0x00, 0x41, 0x00}), u"A", {truncated(bytes({0x00}))}},
        {"UTF-16BE", bytes({0xd8, 0x3d, 0xde}), u"", {truncated(bytes({0xd8, 0x3d, 0xde}))}},
        {"UTF-32BE", bytes({0, 0x11, 0, 0, 0, 0, 0, 0x41}), u"A",
         {illegal(bytes({0, 0x11, 0, 0}))}},
        {"UTF-32LE", bytes({0, 0xd8, 0, 0}), u"", {illegal(bytes({0, 0xd8, 0, 0}))}},
        {"UTF-32LE", bytes({0x41, 0, 0, 0, 0x42, 0}), u"A", {truncated(bytes({0x42, 0}))}},
        // UTF-7.
        {"UTF-7", ascii("+-"), u"+", {}},
        {"UTF-7", ascii("+AKM-"), u"\u00a3", {}},
        {"UTF-7", ascii("+AKM"), u"\u00a3", {}},
        {"UTF-7", ascii("A+ImIDkQ."), u"A\u2262\u0391.", {}},
        {"UTF-7", ascii("a~b"), u"ab", {illegal("~")}},
        {"UTF-7", ascii("+!"), u"!", {illegal("+")}},
        {"UTF-7", ascii("+AK"), u"", {truncated("AK")}},
        {"UTF-7", ascii("+AKN-x"), u"\u00a3x", {illegal("N-")}},
        {"UTF-7", ascii("+AKN."), u"\u00a3.", {illegal("N")}},
        {"UTF-7", ascii("+AKM\\x"), u"\u00a3x", {illegal("\\")}},
        {"UTF-7", bytes({'a', 0x80, 'b'}), u"ab", {illegal(bytes({0x80}))}},
        // IMAP mailbox names.
        {"IMAP-mailbox-name", ascii("&-"), u"&", {}},
        {"IMAP-mailbox-name", ascii("x&AOQ-y"), u"x\u00e4y", {}},
        {"IMAP-mailbox-name", ascii("~"), u"~", {}},
        {"IMAP-mailbox-name", ascii("&AGE-"), u"", {illegal("AGE")}},
        {"IMAP-mailbox-name", ascii("&AOQ"), u"\u00e4", {truncated("Q")}},
        {"IMAP-mailbox-name", ascii("a&"), u"a", {truncated("&")}},
        {"IMAP-mailbox-name", ascii("&/-"), u"-", {illegal("&/")}},
        {"IMAP-mailbox-name", ascii("&AO/-"), u"-", {illegal("AO/")}},
        {"IMAP-mailbox-name", ascii("&AOR-"), u"\u00e4", {illegal("R-")}},
        {"IMAP-mailbox-name", ascii("&AO-"), u"", {illegal("AO-")}},
        {"IMAP-mailbox-name", bytes({'a', 0x09}), u"a", {illegal(bytes({0x09}))}},
    };
    for (const IllFormedCase &c : cases) {
        // The same events are expected from each split, so an error found late must still report
        // bytes that arrived in earlier calls.
        for (Split split : {Split::kWhole, Split::kRandomInput, Split::kSingleUnit}) {
            Decoded d = decodeRecording(c.name, c.bytes, split);
            std::string what = std::string(c.name) + " " + hex(c.bytes) + splitName(split);
            EXPECT_TRUE(d.text == c.text) << what;
            EXPECT_EQ(c.events, d.events) << what;
        }
    }
}

TEST(UnicodeCharsets, IllFormedUTF16ReachesTheFromUnicodeCallback) {
    const struct {
        const char *name;
        std::u16string text;
        std::string bytes;
        std::vector<Event> events;
    } cases[] = {
        {"UTF-16BE", u"\xdc00" u"A", bytes({0, 0x41}), {illegal(bytes({0xdc, 0}))}},
        {"UTF-16BE", u"\xd800" u"A", bytes({0, 0x41}), {illegal(bytes({0xd8, 0}))}},
        {"UTF-16LE", u"A\xd800", bytes({0x41, 0}), {truncated(bytes({0xd8, 0}))}},
        // UTF-32 reports a lead surrogate at the end of the input at once.
        {"UTF-32BE", u"A\xd800", bytes({0, 0, 0, 0x41}), {illegal(bytes({0xd8, 0}))}},
        {"UTF-32LE", u"\xdfff", "", {illegal(bytes({0xdf, 0xff}))}},
        // UTF-7 and IMAP work on units: a lone surrogate is encoded like any unit.
        {"UTF-7", u"\xd800", ascii("+2AA"), {}},
        {"IMAP-mailbox-name", u"\xd800&", ascii("&2AA-&-"), {}},
    };
    for (const auto &c : cases) {
        for (Split split : {Split::kWhole, Split::kSingleUnit}) {
            Encoded e = encodeRecording(c.name, c.text, split);
            EXPECT_EQ(hex(c.bytes), hex(e.bytes)) << c.name << splitName(split);
            EXPECT_EQ(c.events, e.events) << c.name << splitName(split);
        }
    }
}

// UTF-7 and IMAP decode any unit sequence they encode, lone surrogates too.
TEST(UnicodeCharsets, UTF7AndIMAPRoundTripAnyUnits) {
    std::mt19937 random(7);
    for (const char *name : {"UTF-7", "UTF-7,version=1", "IMAP-mailbox-name"}) {
        for (int i = 0; i < 20; ++i) {
            std::u16string text;
            // Can be 0, so empty text is tried as well.
            size_t n = random() % 40;
            for (size_t k = 0; k < n; ++k) {
                // A third of the units are ASCII, which makes the encoder move in and out of
                // base64; the rest cover all 16-bit values, surrogates included.
                text.push_back((UChar)(random() % 3 == 0 ? random() % 0x80 : random() % 0x10000));
            }
            FromUOutput encoded = expectFromUnicodeStable(name, text);
            ToUOutput decoded = expectToUnicodeStable(name, encoded.text);
            EXPECT_TRUE(decoded.text == text) << name << " " << hex(encoded.text);
        }
    }
    // Version 1 writes the optional direct characters in base64.
    FromUOutput out = expectFromUnicodeStable("UTF-7,version=1", u"a!b");
    // '!' is 0021: the bits 000000 000010 0001 padded with 00 are the digits 0, 2 and 4, "ACE".
    EXPECT_EQ("a+ACE-b", out.text);
    out = expectFromUnicodeStable("UTF-7", u"a!b");
    EXPECT_EQ("a!b", out.text);
}

TEST(UnicodeCharsets, OffsetsOfUTF7) {
    // Each unit gets the index of the byte where its base64 digits began.
    ToUOutput d = expectToUnicodeStable("UTF-7", ascii("a+ImIDkQ-b+-"));
    // The first unit takes 16 of the 18 bits in "ImI", so the second begins inside the digit at
    // byte 4 and gets that index. The "+-" at bytes 10 and 11 gives '+' with offset 10.
    EXPECT_EQ((std::vector<int32_t>{0, 2, 4, 9, 10}), d.offsets);
    FromUOutput e = expectFromUnicodeStable("UTF-7", u"a\u2262\u0391");
    EXPECT_EQ("a+ImIDkQ", e.text);
    // After '+', "Im" holds 12 bits of the first unit. Its last 4 bits share a digit with the
    // second unit, so that digit is written, and numbered, with unit 2.
    EXPECT_EQ((std::vector<int32_t>{0, 1, 1, 1, 2, 2, 2, 2}), e.offsets);
}

// ---------------------------------------------------------------------------
// getNextUChar.

TEST(UnicodeCharsets, GetNextUChar) {
    const struct {
        const char *name;
        std::string bytes;
        // Expected one call at a time; a surrogate pair counts as one result, so D83D DE00 appears
        // as 1F600.
        std::vector<UChar32> codePoints;
        // Running out of input cleanly gives U_INDEX_OUTOFBOUNDS_ERROR, which differs from the
        // truncation error for a character cut short.
        UErrorCode last;  // after the code points
    } cases[] = {
        {"UTF-16BE", bytes({0x00}), {}, U_TRUNCATED_CHAR_FOUND},
        {"UTF-16BE", bytes({0x00, 0x41, 0xd8, 0x3d, 0xde, 0x00}), {0x41, 0x1f600},
         U_INDEX_OUTOFBOUNDS_ERROR},
        {"UTF-16BE", bytes({0xd8, 0x3d, 0xde}), {}, U_TRUNCATED_CHAR_FOUND},
        {"UTF-16LE", bytes({0x00, 0xdc}), {}, U_ILLEGAL_CHAR_FOUND},
        {"UTF-16", bytes({0xff, 0xfe, 0x3d, 0xd8, 0x00, 0xde, 0x42, 0}), {0x1f600, 0x42},
         U_INDEX_OUTOFBOUNDS_ERROR},
        {"UTF-16", bytes({0xfe, 0xff, 0xd8, 0x3d, 0xde, 0x00}), {0x1f600},
         U_INDEX_OUTOFBOUNDS_ERROR},
        {"UTF-32", bytes({0, 0, 0xfe, 0xff, 0, 1, 0xf6, 0, 0, 0, 0, 0x41}), {0x1f600, 0x41},
         U_INDEX_OUTOFBOUNDS_ERROR},
        {"UTF-32LE", bytes({0x41, 0, 0}), {}, U_TRUNCATED_CHAR_FOUND},
        {"UTF-32BE", bytes({0, 0x11, 0, 0}), {}, U_ILLEGAL_CHAR_FOUND},
        {"UTF-7", ascii("+2D3eAA-x"), {0x1f600, 'x'}, U_INDEX_OUTOFBOUNDS_ERROR},
    };
    for (const auto &c : cases) {
        UConverter *cnv = openOrFail(c.name);
        UErrorCode setStatus = U_ZERO_ERROR;
        // The default callback would return U+FFFD for bad input and hide the error codes checked
        // below.
        ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &setStatus);
        // ucnv_getNextUChar moves s forward, so the calls below walk through one input together.
        const char *s = c.bytes.data(), *limit = s + c.bytes.size();
        for (UChar32 expected : c.codePoints) {
            UErrorCode status = U_ZERO_ERROR;
            EXPECT_EQ(expected, ucnv_getNextUChar(cnv, &s, limit, &status)) << c.name;
            EXPECT_EQ(U_ZERO_ERROR, status) << c.name;
        }
        UErrorCode status = U_ZERO_ERROR;
        // The value FFFF alone doesn't say why the call failed, so the status is checked next to
        // it.
        EXPECT_EQ(0xffff, ucnv_getNextUChar(cnv, &s, limit, &status)) << c.name;
        EXPECT_EQ(c.last, status) << c.name << " " << hex(c.bytes);
        ucnv_close(cnv);
    }
}

// Each charset's set of convertible code points.
TEST(UnicodeCharsets, UnicodeSets) {
    const struct {
        const char *name;
        // Whether lone surrogates belong to the set, as they do for the two charsets that encode
        // single UTF-16 units.
        bool surrogates;
    } cases[] = {{"UTF-16", false}, {"UTF-16BE", false}, {"UTF-32LE", false},
                 {"UTF-32", false}, {"UTF-7", true},     {"IMAP-mailbox-name", true}};
    for (const auto &c : cases) {
        UConverter *cnv = openOrFail(c.name);
        UErrorCode status = U_ZERO_ERROR;
        USet *set = uset_openEmpty();
        ucnv_getUnicodeSet(cnv, set, UCNV_ROUNDTRIP_SET, &status);
        EXPECT_EQ(U_ZERO_ERROR, status) << c.name;
        // 0x110000 is the number of code points from 0 to 10FFFF, 1,114,112. Taking out the 0x800
        // surrogates leaves 1,112,064.
        EXPECT_EQ(c.surrogates ? 0x110000 : 0x110000 - 0x800, uset_size(set)) << c.name;
        uset_close(set);
        ucnv_close(cnv);
    }
}

}  // namespace
