// The converter object and driver: opening by name, argument checks, flush
// and overflow handling, offsets, ucnv_getNextUChar, clone, reset, the
// queries, and the bounds of the write services.
#include <string.h>

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "vok/ucnv.h"
#include "vok/ucnv_cb.h"
#include "vok/ucnv_err.h"
#include "vok/uset.h"

#include "../containers/alloc_hooks.h"
#include "conversion/ucnv_bld.h"
#include "conversion_test_util.h"

using convtest::bytes;

namespace {

// Drives converters through the public calls and, where a state is hard to reach that way, by
// reading or setting fields of the converter object. A small owner opens a converter by name and
// closes it at the end of the scope, while tests of close, clone and reset manage theirs by hand.
// Text is often fed in pieces, so the pointers, the pending counts and the offsets are checked
// between calls, and an expected error is cleared before going on. Callbacks get their context as
// a bare pointer, and many of these objects die before the converter does. Such callbacks must
// leave the context alone when told of a close.
struct Converter {
    // Both members have their initial values before this body runs, so ucnv_open starts with
    // U_ZERO_ERROR, and a failure stays readable in status.
    explicit Converter(const char *name) { cnv = ucnv_open(name, &status); }
    ~Converter() { ucnv_close(cnv); }
    UConverter *cnv = nullptr;
    UErrorCode status = U_ZERO_ERROR;
};

TEST(ConverterOpen, NamesAndOptions) {
    struct Case {
        const char *name;
        const char *canonical;  // null: the open fails
        UErrorCode error;
    };
    // Two kinds of failure are kept apart: a well-formed but unknown name gives
    // U_FILE_ACCESS_ERROR, while a name that is too long is an illegal argument. Options after the
    // first comma do not become part of the canonical name.
    const Case cases[] = {
        {"UTF-8", "UTF-8", U_ZERO_ERROR},
        {"utf8", "UTF-8", U_ZERO_ERROR},
        {"Utf-8", "UTF-8", U_ZERO_ERROR},      // through the comparison form
        {"u_t_f-0008", "UTF-8", U_ZERO_ERROR}, // leading zeros of a number vanish
        {"iso-8859-1", "ISO-8859-1", U_ZERO_ERROR},
        {"US_ASCII", "US-ASCII", U_ZERO_ERROR},
        {"cesu8", "CESU-8", U_ZERO_ERROR},
        {"UTF-8,locale=de,swaplfnl", "UTF-8", U_ZERO_ERROR},
        {"no-such-charset", nullptr, U_FILE_ACCESS_ERROR},
        {"iso-8859-10", "ISO-8859-10", U_ZERO_ERROR},  // "0" after a digit stays: not ISO-8859-1
        {"0123456789012345678901234567890123456789012345678901234567890", nullptr,
         U_ILLEGAL_ARGUMENT_ERROR},
    };
    for (const Case &c : cases) {
        Converter cv(c.name);
        if (c.canonical == nullptr) {
            EXPECT_EQ(c.error, cv.status) << c.name;
            EXPECT_EQ(nullptr, cv.cnv) << c.name;
            continue;
        }
        ASSERT_EQ(U_ZERO_ERROR, cv.status) << c.name;
        UErrorCode status = U_ZERO_ERROR;
        EXPECT_STREQ(c.canonical, ucnv_getName(cv.cnv, &status)) << c.name;
    }
}

TEST(ConverterOpen, OptionsReachTheConverter) {
    struct Case {
        const char *name;
        uint32_t options;
    };
    // The version number takes the low bits and swaplfnl adds 0x10, so version 2 with swaplfnl
    // gives 0x12 in whichever order they stand. Unknown options are passed over.
    const Case cases[] = {
        {"UTF-8,version=3", 3},
        {"iso-8859-1,version=", 0},           // "version=" at the end: version 0
        {"iso-8859-1,version=x,swaplfnl", 0x10},  // a letter after "version=" is ignored
        {"iso-8859-1,swaplfnl,version=2,locale=ja", 0x12},
        {"iso-8859-1,unknown,version=1", 1},
    };
    for (const Case &c : cases) {
        Converter cv(c.name);
        ASSERT_EQ(U_ZERO_ERROR, cv.status) << c.name;
        EXPECT_EQ(c.options, cv.cnv->options) << c.name;
    }
    // A locale of 156 letters makes the whole open fail; it is not cut to fit.
    std::string longLocale = "iso-8859-1,locale=" + std::string(156, 'a');
    Converter tooLong(longLocale.c_str());
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, tooLong.status);
}

TEST(ConverterOpen, DefaultNameIsOneThatOpens) {
    // This pointer is compared again after the default has been changed and restored, so the test
    // relies on the string staying alive all that time.
    const char *name = ucnv_getDefaultName();
    ASSERT_NE(nullptr, name);
    Converter byDefault(nullptr);
    ASSERT_EQ(U_ZERO_ERROR, byDefault.status);
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_STREQ(name, ucnv_getName(byDefault.cnv, &status));

    ucnv_setDefaultName("no-such-charset");  // a bad name changes nothing
    EXPECT_STREQ(name, ucnv_getDefaultName());
    // The alias is stored under its canonical name, so asking for the default gives "UTF-8" and
    // not "utf8".
    ucnv_setDefaultName("utf8");
    EXPECT_STREQ("UTF-8", ucnv_getDefaultName());
    ucnv_setDefaultName("ascii-but-not");
    EXPECT_STREQ("UTF-8", ucnv_getDefaultName());
    // The default is shared by the whole process. Restoring it last keeps the other tests from
    // running with UTF-8 set here.
    ucnv_setDefaultName(nullptr);  // forgets: asks the platform again
    EXPECT_STREQ(name, ucnv_getDefaultName());
}

TEST(ConverterOpen, OpenUAndCCSIDAndAlgorithmic) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter *cnv = ucnv_openU(u"ISO_8859-1", &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    EXPECT_STREQ("ISO-8859-1", ucnv_getName(cnv, &status));
    ucnv_close(cnv);
    // Sixty units are already too many for a name, and the error is the argument error, not the
    // one for an unknown charset.
    std::u16string longName(60, u'a');
    EXPECT_EQ(nullptr, ucnv_openU(longName.c_str(), &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);

    status = U_ZERO_ERROR;
    EXPECT_EQ(nullptr, ucnv_openCCSID(5348, UCNV_QTV, &status));  // table charsets need data
    EXPECT_EQ(U_FILE_ACCESS_ERROR, status);

    status = U_ZERO_ERROR;
    // Null memory asks the library to allocate the converter, which is why it is closed like one
    // opened by name.
    cnv = ucnv_createAlgorithmicConverter(nullptr, UCNV_US_ASCII, "", 0, &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    EXPECT_EQ(UCNV_US_ASCII, ucnv_getType(cnv));
    ucnv_close(cnv);
    // The table kinds cannot be built from a kind alone, and the other two values do not name an
    // algorithmic converter.
    const UConverterKind bad[] = {UCNV_MBCS, UCNV_SBCS, (UConverterKind)34, UCNV_UNSUPPORTED};
    for (UConverterKind kind : bad) {
        status = U_ZERO_ERROR;
        EXPECT_EQ(nullptr, ucnv_createAlgorithmicConverter(nullptr, kind, "", 0, &status));
        EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status) << kind;
    }
}

TEST(ConverterQueries, StaticProperties) {
    struct Case {
        const char *name;
        UConverterKind type;
        int8_t minSize, maxSize;
        UBool fixedWidth;
        int32_t ccsid;
        UConverterPlatform platform;
    };
    // The sizes count bytes per UTF-16 unit. A four-byte UTF-8 character comes from two units, so
    // the largest size for UTF-8 is 3.
    const Case cases[] = {
        {"UTF-8", UCNV_UTF8, 1, 3, FALSE, 1208, UCNV_QTV},
        {"CESU-8", UCNV_CESU8, 1, 3, FALSE, 9400, UCNV_UNKNOWN},
        {"ISO-8859-1", UCNV_LATIN_1, 1, 1, FALSE, 819, UCNV_QTV},  // not fixed width
        {"US-ASCII", UCNV_US_ASCII, 1, 1, TRUE, 367, UCNV_QTV},
    };
    for (const Case &c : cases) {
        Converter cv(c.name);
        ASSERT_EQ(U_ZERO_ERROR, cv.status) << c.name;
        UErrorCode status = U_ZERO_ERROR;
        EXPECT_EQ(c.type, ucnv_getType(cv.cnv)) << c.name;
        EXPECT_EQ(c.minSize, ucnv_getMinCharSize(cv.cnv)) << c.name;
        EXPECT_EQ(c.maxSize, ucnv_getMaxCharSize(cv.cnv)) << c.name;
        EXPECT_EQ(c.fixedWidth, ucnv_isFixedWidth(cv.cnv, &status)) << c.name;
        EXPECT_EQ(c.ccsid, ucnv_getCCSID(cv.cnv, &status)) << c.name;
        EXPECT_EQ(c.platform, ucnv_getPlatform(cv.cnv, &status)) << c.name;
        EXPECT_EQ(U_ZERO_ERROR, status);
        UBool starters[256];
        // One flag for each possible lead byte. The call must fail for these charsets and leaves
        // the status in error, so it stands last in the pass.
        ucnv_getStarters(cv.cnv, starters, &status);
        EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status) << c.name;  // only table charsets
    }
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_FALSE(ucnv_isFixedWidth(nullptr, &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
}

TEST(ConverterQueries, UnicodeSets) {
    struct Case {
        const char *name;
        int32_t size;
        UChar32 in, out;
    };
    // UTF-8 covers all code points except the 0x800 surrogates. CESU-8 is expected to include
    // them, so no code point is left to be outside, and -1 skips that check.
    const Case cases[] = {
        {"ISO-8859-1", 0x100, 0xff, 0x100},
        {"US-ASCII", 0x80, 0x7f, 0x80},
        {"UTF-8", 0x110000 - 0x800, 0x10ffff, 0xd800},
        {"CESU-8", 0x110000, 0xdfff, -1},
    };
    // One set serves all passes. If a call did not clear it, the 0x100 code points of ISO-8859-1
    // would still be there and the US-ASCII size could not be 0x80.
    USet *set = uset_openEmpty();
    for (const Case &c : cases) {
        Converter cv(c.name);
        uset_add(set, 0x41);  // cleared first
        UErrorCode status = U_ZERO_ERROR;
        ucnv_getUnicodeSet(cv.cnv, set, UCNV_ROUNDTRIP_SET, &status);
        ASSERT_EQ(U_ZERO_ERROR, status) << c.name;
        EXPECT_EQ(c.size, uset_size(set)) << c.name;
        EXPECT_TRUE(uset_contains(set, c.in)) << c.name;
        if (c.out >= 0) {
            EXPECT_FALSE(uset_contains(set, c.out)) << c.name;
        }
        // The value 2 is not a set this call can produce. The status is left in error, and the
        // next pass starts with a new one.
        ucnv_getUnicodeSet(cv.cnv, set, (UConverterUnicodeSet)2, &status);
        EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    }
    uset_close(set);
}

// Each refused call must leave the source and target pointers where they were, because a caller
// may use them to go on.
TEST(ConverterDriver, ArgumentChecksMoveNothing) {
    Converter cv("UTF-8");
    char in[4] = {'a', 'b', 'c', 'd'};
    UChar out[4];
    const char *s = in + 2;
    UChar *t = out;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(cv.cnv, &t, out + 4, &s, in + 1, nullptr, TRUE, &status);  // limit before source
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    EXPECT_EQ(in + 2, s);
    EXPECT_EQ(out, t);

    status = U_ZERO_ERROR;
    // Only one byte past out, so the span from us to this limit is half a UChar and cannot be a
    // whole number of units.
    const UChar *odd = (const UChar *)((const char *)out + 1);
    char bytesOut[8];
    char *bt = bytesOut;
    const UChar *us = out;
    ucnv_fromUnicode(cv.cnv, &bt, bytesOut + 8, &us, odd, nullptr, TRUE, &status);  // odd span
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    EXPECT_EQ(out, us);

    status = U_ZERO_ERROR;
    ucnv_toUnicode(nullptr, &t, out + 4, &s, in + 4, nullptr, TRUE, &status);
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    status = U_ZERO_ERROR;
    // 0xFFFF is what comes back on an error, so the status has to be looked at to tell whether it
    // is a result.
    EXPECT_EQ(0xffff, ucnv_getNextUChar(cv.cnv, &s, in + 1, &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
}

TEST(ConverterDriver, EmptyNonFlushCallReturnsAtOnceFlushReportsTruncation) {
    Converter cv("UTF-8");
    std::vector<UChar32> reported;
    // 'A' and then the first two bytes of a three-byte character, so the input ends one byte
    // short.
    std::string input = bytes({0x41, 0xe2, 0x82});
    UChar out[8];
    UChar *t = out;
    const char *s = input.data();
    int32_t offsets[8];
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(cv.cnv, &t, out + 8, &s, s + input.size(), offsets, FALSE, &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    EXPECT_EQ(1, t - out);
    // A separate status for the pending queries keeps them from disturbing the one that is passed
    // from call to call.
    UErrorCode pendingStatus = U_ZERO_ERROR;
    EXPECT_EQ(2, ucnv_toUCountPending(cv.cnv, &pendingStatus));
    // Non-flush with no input: nothing happens, the partial character stays.
    ucnv_toUnicode(cv.cnv, &t, out + 8, &s, s, offsets + 1, FALSE, &status);
    EXPECT_EQ(1, t - out);
    EXPECT_EQ(2, ucnv_toUCountPending(cv.cnv, &pendingStatus));
    // Flush: the held bytes are truncated; the default callback writes U+FFFD,
    // whose sequence began in the previous call (offset -1).
    ucnv_toUnicode(cv.cnv, &t, out + 8, &s, s, offsets + 1, TRUE, &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    ASSERT_EQ(2, t - out);
    EXPECT_EQ(0xfffd, out[1]);
    EXPECT_EQ(-1, offsets[1]);
    EXPECT_EQ(0, ucnv_toUCountPending(cv.cnv, &pendingStatus));

    // With the stop callback the truncation is the call's error, its bytes kept.
    ucnv_setToUCallBack(cv.cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    // The flushed call ended the text, so the same converter can read the same bytes again from a
    // clean start.
    s = input.data();
    t = out;
    ucnv_toUnicode(cv.cnv, &t, out + 8, &s, s + input.size(), nullptr, TRUE, &status);
    EXPECT_EQ(U_TRUNCATED_CHAR_FOUND, status);
    char invalid[8];
    // The length goes in as the capacity of the buffer and comes back as the number of bytes
    // stored, here 2.
    int8_t length = 8;
    status = U_ZERO_ERROR;
    ucnv_getInvalidChars(cv.cnv, invalid, &length, &status);
    EXPECT_EQ(std::string("\xe2\x82"), std::string(invalid, (size_t)length));
    // Room for one byte is less than the two that are held, so the call fails instead of handing
    // out part of the sequence.
    length = 1;
    ucnv_getInvalidChars(cv.cnv, invalid, &length, &status);
    EXPECT_EQ(U_INDEX_OUTOFBOUNDS_ERROR, status);
}

TEST(ConverterDriver, LoneLeadSurrogateAtFlushedEndIsTruncated) {
    Converter cv("ISO-8859-1");
    // Filled in by the callback. The initial reason is one that the callback never stores, so a
    // callback that did not run would be noticed.
    struct Seen {
        UConverterReason reason = UCNV_REASON_RESET;
        UErrorCode error = U_ZERO_ERROR;
        UChar32 codePoint = 0;
    } seen;
    UConverterFromUCallback record = [](const void *context, UConverterFromUArgs *,
                                        const UChar *, int32_t, UChar32 codePoint,
                                        UConverterReason reason, UErrorCode *err) {
        // Higher reasons announce a reset, close or clone. The check also protects the context:
        // seen is declared after cv, so it is already gone when cv closes its converter and the
        // callback is told.
        if (reason <= UCNV_REASON_IRREGULAR) {
            Seen *s = (Seen *)context;
            s->reason = reason;
            s->error = *err;
            s->codePoint = codePoint;
        }
    };
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(cv.cnv, record, &seen, nullptr, nullptr, &status);
    const UChar text[] = {0x41, 0xd800};
    char out[8];
    char *t = out;
    const UChar *s = text;
    ucnv_fromUnicode(cv.cnv, &t, out + 8, &s, text + 2, nullptr, FALSE, &status);
    EXPECT_EQ(U_ZERO_ERROR, status);
    // The lead surrogate is held because this call does not flush and a trail might still come.
    // Only the flush below turns it into an error.
    EXPECT_EQ(1, ucnv_fromUCountPending(cv.cnv, &status));
    ucnv_fromUnicode(cv.cnv, &t, out + 8, &s, s, nullptr, TRUE, &status);
    EXPECT_EQ(U_TRUNCATED_CHAR_FOUND, status);  // the recording callback leaves it
    EXPECT_EQ(U_TRUNCATED_CHAR_FOUND, seen.error);
    EXPECT_EQ(UCNV_REASON_ILLEGAL, seen.reason);
    EXPECT_EQ(0xd800, seen.codePoint);
    UChar invalid[2];
    int8_t length = 2;
    status = U_ZERO_ERROR;
    ucnv_getInvalidUChars(cv.cnv, invalid, &length, &status);
    EXPECT_EQ(1, length);
    EXPECT_EQ(0xd800, invalid[0]);
}

TEST(ConverterDriver, ZeroCapacityTargetHoldsOverflowForTheNextCall) {
    // A supplementary character into a one-unit target: the trail waits.
    Converter cv("UTF-8");
    // F0 90 80 80 is U+10000, which takes the two units D800 DC00, and then comes 'A'.
    std::string input = bytes({0xf0, 0x90, 0x80, 0x80, 0x41});
    UChar out[4];
    UChar *t = out;
    const char *s = input.data();
    int32_t offsets[4];
    UErrorCode status = U_ZERO_ERROR;
    // D800 fills the only unit. The whole character has been read by then, so DC00 has to wait
    // inside the converter, and the call reports overflow although no input is lost.
    ucnv_toUnicode(cv.cnv, &t, out + 1, &s, s + input.size(), offsets, TRUE, &status);
    EXPECT_EQ(U_BUFFER_OVERFLOW_ERROR, status);
    EXPECT_EQ(1, t - out);
    EXPECT_EQ(0, offsets[0]);
    // Zero capacity: overflow again, nothing written.
    status = U_ZERO_ERROR;
    // A copy of t that is also the limit's address gives a target with no room and leaves t itself
    // free for the last call.
    UChar *t2 = t;
    ucnv_toUnicode(cv.cnv, &t2, t, &s, input.data() + input.size(), offsets + 1, TRUE, &status);
    EXPECT_EQ(U_BUFFER_OVERFLOW_ERROR, status);
    EXPECT_EQ(t, t2);
    status = U_ZERO_ERROR;
    // The waiting DC00 goes out before new input is read. The offsets start at index 1 to stay in
    // line with out.
    ucnv_toUnicode(cv.cnv, &t, out + 4, &s, input.data() + input.size(), offsets + 1, TRUE,
                   &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    ASSERT_EQ(3, t - out);
    EXPECT_EQ(0xd800, out[0]);
    EXPECT_EQ(0xdc00, out[1]);
    EXPECT_EQ(0x41, out[2]);
    EXPECT_EQ(-1, offsets[1]);  // from the overflow buffer
    EXPECT_EQ(0, offsets[2]);   // 'A' is at index 0 of this call's input
}

TEST(ConverterDriver, ErrorStopsAfterTheOffendingInputAndConversionContinues) {
    Converter cv("US-ASCII");
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(cv.cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    std::string input = bytes({0x61, 0x80, 0x62});
    UChar out[4];
    UChar *t = out;
    const char *s = input.data();
    ucnv_toUnicode(cv.cnv, &t, out + 4, &s, s + 3, nullptr, TRUE, &status);
    EXPECT_EQ(U_ILLEGAL_CHAR_FOUND, status);
    // The source stands just after the bad byte 80, so a later call goes on with 62 and does not
    // meet the error again.
    EXPECT_EQ(input.data() + 2, s);
    EXPECT_EQ(1, t - out);
    status = U_ZERO_ERROR;
    ucnv_toUnicode(cv.cnv, &t, out + 4, &s, input.data() + 3, nullptr, TRUE, &status);
    EXPECT_EQ(U_ZERO_ERROR, status);
    // No reset lies between the two calls, and t has moved on, so both parts stand side by side in
    // out.
    EXPECT_EQ(std::u16string(u"ab"), std::u16string(out, (size_t)(t - out)));
}

TEST(ConverterDriver, GetNextUChar) {
    Converter cv("UTF-8");
    // In order: 'A' in 1 byte, U+1F600 in 4, the illegal pair C0 80 in 2, and the cut-off E2 82.
    // The source is therefore at index 7 after the third call.
    std::string input = bytes({0x41, 0xf0, 0x9f, 0x98, 0x80, 0xc0, 0x80, 0xe2, 0x82});
    const char *s = input.data();
    const char *limit = s + input.size();
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(0x41, ucnv_getNextUChar(cv.cnv, &s, limit, &status));
    EXPECT_EQ(0x1f600, ucnv_getNextUChar(cv.cnv, &s, limit, &status));
    // C0 80 is one illegal sequence: substituted once.
    EXPECT_EQ(0xfffd, ucnv_getNextUChar(cv.cnv, &s, limit, &status));
    EXPECT_EQ(U_ZERO_ERROR, status);
    EXPECT_EQ(input.data() + 7, s);
    // Truncated at the end: substituted.
    EXPECT_EQ(0xfffd, ucnv_getNextUChar(cv.cnv, &s, limit, &status));
    EXPECT_EQ(U_ZERO_ERROR, status);
    EXPECT_EQ(limit, s);
    // Nothing is left to read, which is an error here and not an end marker: the value is 0xFFFF
    // and the status tells why.
    EXPECT_EQ(0xffff, ucnv_getNextUChar(cv.cnv, &s, limit, &status));
    EXPECT_EQ(U_INDEX_OUTOFBOUNDS_ERROR, status);

    // A charset without the fast path (CESU-8) assembles a pair from two sequences.
    Converter cesu("CESU-8");
    // ED A0 80 is the lead D800 and ED B0 80 the trail DC00. One call must read all six bytes to
    // return U+10000, and the next returns 'B'.
    std::string pair = bytes({0xed, 0xa0, 0x80, 0xed, 0xb0, 0x80, 0x42});
    s = pair.data();
    status = U_ZERO_ERROR;
    EXPECT_EQ(0x10000, ucnv_getNextUChar(cesu.cnv, &s, pair.data() + pair.size(), &status));
    EXPECT_EQ(0x42, ucnv_getNextUChar(cesu.cnv, &s, pair.data() + pair.size(), &status));
    EXPECT_EQ(U_ZERO_ERROR, status);
}

// Writes the units of the context string (a std::u16string) for each error.
void U_CALLCONV writeContextUnits(const void *context, UConverterToUArgs *args, const char *,
                                  int32_t, UConverterReason reason, UErrorCode *err) {
    // Reset, close and clone notices want no output, and at a close the context string may no
    // longer exist.
    if (reason > UCNV_REASON_IRREGULAR) {
        return;
    }
    const std::u16string *text = (const std::u16string *)context;
    *err = U_ZERO_ERROR;
    // The error is cleared beforehand because the write service does nothing when entered with a
    // failed status, and a status left set would stop the conversion.
    ucnv_cbToUWriteUChars(args, text->data(), (int32_t)text->size(), 0, err);
}

TEST(ConverterDriver, GetNextUCharKeepsCallbackOutputForLaterCalls) {
    Converter cv("US-ASCII");
    std::u16string escape = u"<x>";
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(cv.cnv, writeContextUnits, &escape, nullptr, nullptr, &status);
    std::string input = bytes({0x80, 0x41});
    const char *s = input.data();
    const char *limit = s + input.size();
    std::u16string got;
    // Two input bytes give four results. The byte 80 yields '<', and the next two calls are served
    // from the held 'x' and '>' before 41 is read.
    for (int i = 0; i < 4; ++i) {
        got.push_back((UChar)ucnv_getNextUChar(cv.cnv, &s, limit, &status));
    }
    EXPECT_EQ(U_ZERO_ERROR, status);
    EXPECT_EQ(std::u16string(u"<x>A"), got);
}

TEST(ConverterDriver, GetNextUCharDoesNotOverrunTheOverflowBuffer) {
    // The first error writes a lone lead surrogate, so the next unit is read to
    // pair it; the second error writes more than the rest of the overflow
    // buffer can take, so the unit put back in front of it does not fit.
    Converter cv("US-ASCII");
    std::u16string first = u"\xd800";
    // One unit more than the overflow buffer holds. 'A' is taken as the possible trail and the 'b'
    // units fill the buffer; 'A' is no trail, so it would have to go back in front of a full
    // buffer.
    std::u16string second = u"A" + std::u16string(UCNV_OVERFLOW_BUFFER_LENGTH, u'b');
    // Supplies the two texts in turn. The count of calls has to live in the context because the
    // lambda captures nothing and so can be used as a plain callback.
    struct Texts {
        const std::u16string *texts[2];
        int calls = 0;
    } texts = {{&first, &second}};
    UConverterToUCallback alternate = [](const void *context, UConverterToUArgs *args,
                                         const char *, int32_t, UConverterReason reason,
                                         UErrorCode *err) {
        if (reason > UCNV_REASON_IRREGULAR) {
            return;
        }
        // The cast drops const so that the count can change, which is allowed because the object
        // itself is not const.
        Texts *t = (Texts *)context;
        const std::u16string *text = t->texts[t->calls++ % 2];
        *err = U_ZERO_ERROR;
        ucnv_cbToUWriteUChars(args, text->data(), (int32_t)text->size(), 0, err);
    };
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(cv.cnv, alternate, &texts, nullptr, nullptr, &status);
    std::string input = bytes({0x80, 0x80});
    const char *s = input.data();
    EXPECT_EQ(0xffff, ucnv_getNextUChar(cv.cnv, &s, s + 2, &status));
    EXPECT_EQ(U_INTERNAL_PROGRAM_ERROR, status);
    // Reads the field directly: the status alone would not show that the stored length stayed
    // within the buffer.
    EXPECT_LE(cv.cnv->toUOverflowLength, UCNV_OVERFLOW_BUFFER_LENGTH);
}

TEST(ConverterDriver, WriteServicesAreBounded) {
    // An application callback that writes more than the converter can hold
    // past a full target gets an error; nothing is written past the buffers.
    Converter cv("UTF-8");
    // The target takes one unit, and one more than the overflow buffer's size is still left over.
    std::u16string huge(UCNV_OVERFLOW_BUFFER_LENGTH + 2, u'x');
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(cv.cnv, writeContextUnits, &huge, nullptr, nullptr, &status);
    std::string input = bytes({0xff});
    UChar out[1];
    UChar *t = out;
    const char *s = input.data();
    ucnv_toUnicode(cv.cnv, &t, out + 1, &s, s + 1, nullptr, TRUE, &status);
    EXPECT_EQ(U_INTERNAL_PROGRAM_ERROR, status);
    EXPECT_LE(cv.cnv->toUOverflowLength, UCNV_OVERFLOW_BUFFER_LENGTH);

    // fromUnicode: bytes written by a callback into a full target.
    Converter latin1("ISO-8859-1");
    UConverterFromUCallback writeMany = [](const void *, UConverterFromUArgs *args,
                                           const UChar *, int32_t, UChar32,
                                           UConverterReason reason, UErrorCode *err) {
        if (reason > UCNV_REASON_IRREGULAR) {
            return;
        }
        // With a two-byte target, six more bytes remain than the overflow buffer can hold, so the
        // write must fail here too.
        char many[UCNV_OVERFLOW_BUFFER_LENGTH + 8];
        memset(many, '#', sizeof(many));
        *err = U_ZERO_ERROR;
        ucnv_cbFromUWriteBytes(args, many, (int32_t)sizeof(many), 0, err);
    };
    status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(latin1.cnv, writeMany, nullptr, nullptr, nullptr, &status);
    // U+0100 is the first code point past ISO-8859-1, so it calls the callback.
    const UChar text[] = {0x100};
    const UChar *us = text;
    char bytesOut[2];
    char *bt = bytesOut;
    ucnv_fromUnicode(latin1.cnv, &bt, bytesOut + 2, &us, text + 1, nullptr, TRUE, &status);
    EXPECT_EQ(U_INTERNAL_PROGRAM_ERROR, status);
    EXPECT_LE(latin1.cnv->fromUOverflowLength, UCNV_OVERFLOW_BUFFER_LENGTH);

    // The library's own longest output past a full target fits: the decimal
    // escape of a six-byte sequence is 36 units, into one-unit targets.
    status = U_ZERO_ERROR;
    auto escapeSetup = [](UConverter *cnv) {
        UErrorCode e = U_ZERO_ERROR;
        ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_ESCAPE, UCNV_ESCAPE_XML_DEC, nullptr,
                            nullptr, &e);
    };
    // FC is 252 and BF is 191 in decimal. Each byte becomes an escape of six units, such as
    // "&#252;", and six of them make 36.
    std::string six = bytes({0xfc, 0xbf, 0xbf, 0xbf, 0xbf, 0xbf});
    convtest::ToUOutput escaped = convtest::expectToUnicodeStable("UTF-8", six, escapeSetup);
    EXPECT_EQ(U_ZERO_ERROR, escaped.status);
    EXPECT_TRUE(std::u16string(u"&#252;&#191;&#191;&#191;&#191;&#191;") == escaped.text);
}

TEST(ConverterDriver, SetSubstCharsLongerThanTheInlineBytes) {
    // A charset whose characters take up to 6 or 8 bytes may set that many.
    Converter cv("UTF-8");
    // The limit is changed in local copies, because the original data is shared with other UTF-8
    // converters.
    UConverterStaticInfo wide = *cv.cnv->sharedData->staticData;
    wide.maxBytesPerChar = 8;
    UConverterShared shared = *cv.cnv->sharedData;
    shared.staticData = &wide;
    const UConverterShared *original = cv.cnv->sharedData;
    cv.cnv->sharedData = &shared;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setSubstChars(cv.cnv, "12345678", 8, &status);
    EXPECT_EQ(U_ZERO_ERROR, status);
    char got[8];
    int8_t length = 8;
    ucnv_getSubstChars(cv.cnv, got, &length, &status);
    EXPECT_EQ(8, length);
    EXPECT_EQ(std::string("12345678"), std::string(got, 8));
    // Nine bytes are one more than maxBytesPerChar allows in the copy, so the substitution is
    // refused.
    ucnv_setSubstChars(cv.cnv, "123456789", 9, &status);
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    // This must happen before the scope ends. The local copies are destroyed before cv, whose
    // destructor would otherwise close a converter pointing at them.
    cv.cnv->sharedData = original;
}

TEST(ConverterClone, SizesBuffersAndIndependence) {
    Converter cv("UTF-8");
    UErrorCode status = U_ZERO_ERROR;
    int32_t size = 0;
    // With a size of 0 this is only a question: nothing is cloned, and the needed size is put into
    // size.
    EXPECT_EQ(nullptr, ucnv_safeClone(cv.cnv, nullptr, &size, &status));
    EXPECT_EQ((int32_t)sizeof(UConverter), size);

    // Hold a partial character, then clone into a stack buffer.
    std::string input = bytes({0xe2, 0x82, 0xac});
    UChar out[4];
    UChar *t = out;
    const char *s = input.data();
    ucnv_toUnicode(cv.cnv, &t, out + 4, &s, s + 2, nullptr, FALSE, &status);
    alignas(8) char buffer[U_CNV_SAFECLONE_BUFFERSIZE + 8];
    // One byte less than the whole array, because the clone is offered the space from buffer + 1
    // on.
    size = (int32_t)sizeof(buffer) - 1;
    // The next address that is a multiple of 8 is buffer + 8, so 7 bytes are skipped. From a size
    // of sizeof(buffer) - 1 that leaves sizeof(buffer) - 8.
    UConverter *clone = ucnv_safeClone(cv.cnv, buffer + 1, &size, &status);  // realigned
    ASSERT_EQ(U_ZERO_ERROR, status);
    EXPECT_EQ(buffer + 8, (char *)clone);
    EXPECT_EQ((int32_t)sizeof(buffer) - 8, size);  // less the bytes skipped for alignment
    // The clone gets its own source and target pointers, so that the original can read the same
    // last byte, AC, afterwards.
    const char *s2 = s;
    UChar *t2 = out + 2;
    ucnv_toUnicode(clone, &t2, out + 4, &s2, input.data() + 3, nullptr, TRUE, &status);
    EXPECT_EQ(0x20ac, out[2]);
    // The object lies in the local buffer, but it is still closed like any other so that whatever
    // it holds is released.
    ucnv_close(clone);
    ucnv_toUnicode(cv.cnv, &t, out + 4, &s, input.data() + 3, nullptr, TRUE, &status);
    EXPECT_EQ(0x20ac, out[0]);  // the original kept its own state

    // Too small a buffer: heap, with the warning and the needed size.
    size = 8;
    // Running out of buffer is a warning and not a failure: the clone is usable and must be closed
    // to free its memory.
    clone = ucnv_safeClone(cv.cnv, buffer, &size, &status);
    EXPECT_EQ(U_SAFECLONE_ALLOCATED_WARNING, status);
    EXPECT_EQ((int32_t)sizeof(UConverter), size);
    ucnv_close(clone);
}

TEST(ConverterClone, AllocationFailureSetsTheStatus) {
    ASSERT_TRUE(alloc_hooks::install());
    UErrorCode status = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open("UTF-8", &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    // With this block a clone needs memory even when the object itself fits into the caller's
    // buffer, and that is the allocation made to fail first.
    ucnv_setSubstString(cnv, u"[subst]", -1, &status);  // a heap substitution block
    ASSERT_EQ(U_ZERO_ERROR, status);
    alignas(8) char buffer[U_CNV_SAFECLONE_BUFFERSIZE];
    int32_t size = (int32_t)sizeof(buffer);
    alloc_hooks::failAfter(0);
    UConverter *clone = ucnv_safeClone(cnv, buffer, &size, &status);
    // Failing is switched off before the checks, since the test framework may need memory itself.
    alloc_hooks::stopFailing();
    EXPECT_EQ(nullptr, clone);
    EXPECT_EQ(U_MEMORY_ALLOCATION_ERROR, status);

    status = U_ZERO_ERROR;
    size = 8;  // the object itself on the heap
    alloc_hooks::failAfter(0);
    clone = ucnv_safeClone(cnv, buffer, &size, &status);
    alloc_hooks::stopFailing();
    EXPECT_EQ(nullptr, clone);
    EXPECT_EQ(U_MEMORY_ALLOCATION_ERROR, status);
    ucnv_close(cnv);
}

TEST(ConverterLifecycle, CallbacksAreToldAboutResetCloseAndClone) {
    std::vector<UConverterReason> reasons;
    // Stores each reason without a filter and leaves the status alone. This works because the
    // vector is declared first and both converters are closed while it still exists.
    UConverterToUCallback record = [](const void *context, UConverterToUArgs *, const char *,
                                      int32_t, UConverterReason reason, UErrorCode *) {
        ((std::vector<UConverterReason> *)context)->push_back(reason);
    };
    UErrorCode status = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open("US-ASCII", &status);
    ucnv_setToUCallBack(cnv, record, &reasons, nullptr, nullptr, &status);
    ucnv_resetFromUnicode(cnv);  // the toUnicode side is not reset
    ucnv_resetToUnicode(cnv);
    int32_t size = 0;
    // With size 0 nothing is cloned, so this call must not add a reason.
    UConverter *clone = ucnv_safeClone(cnv, nullptr, &size, &status);
    size = (int32_t)sizeof(UConverter);
    clone = ucnv_safeClone(cnv, nullptr, &size, &status);
    // The clone has the same callback and context as the original, so each of the two closes adds
    // its own entry to the one vector.
    ucnv_close(clone);
    ucnv_close(cnv);
    const std::vector<UConverterReason> expected = {UCNV_REASON_RESET, UCNV_REASON_CLONE,
                                                    UCNV_REASON_CLOSE, UCNV_REASON_CLOSE};
    EXPECT_EQ(expected, reasons);
}

TEST(ConverterLifecycle, ResetForgetsPartialInput) {
    Converter cv("UTF-8");
    std::string input = bytes({0xe2, 0x82});
    UChar out[4];
    UChar *t = out;
    const char *s = input.data();
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(cv.cnv, &t, out + 4, &s, s + 2, nullptr, FALSE, &status);
    EXPECT_EQ(2, ucnv_toUCountPending(cv.cnv, &status));
    // Without the reset the held E2 82 would meet 'a', and the broken sequence would put a U+FFFD
    // in front of it.
    ucnv_reset(cv.cnv);
    EXPECT_EQ(0, ucnv_toUCountPending(cv.cnv, &status));
    std::string a = "a";
    s = a.data();
    ucnv_toUnicode(cv.cnv, &t, out + 4, &s, s + 1, nullptr, TRUE, &status);
    EXPECT_EQ(U_ZERO_ERROR, status);
    EXPECT_EQ(1, t - out);
    EXPECT_EQ(u'a', out[0]);
}

}  // namespace

namespace {

// Input waiting in the converter to be replayed (as an extension table
// leaves it after a partial match that did not complete) is converted before
// the caller's input, with offsets -1.
TEST(ConverterReplay, HeldInputIsConvertedFirst) {
    Converter cv("UTF-8");
    memcpy(cv.cnv->toUMatchBytes, "ab\xc3", 3);
    // A negative length marks bytes waiting to be replayed, three here. The positive count comes
    // back from ucnv_toUCountPending.
    cv.cnv->toUMatchLength = -3;
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(3, ucnv_toUCountPending(cv.cnv, &status));
    std::string input = bytes({0xa9, 0x63});  // completes the held C3
    UChar out[8];
    int32_t offsets[8];
    UChar *t = out;
    const char *s = input.data();
    // Not even an empty non-flush call returns before the replay.
    ucnv_toUnicode(cv.cnv, &t, out + 8, &s, s, offsets, FALSE, &status);
    // Only 'a' and 'b' are complete. C3 is a lead byte and stays held until the next call brings
    // A9.
    EXPECT_EQ(2, t - out);
    ucnv_toUnicode(cv.cnv, &t, out + 8, &s, input.data() + 2, offsets + 2, TRUE, &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    EXPECT_TRUE(std::u16string(u"ab\u00e9c") == std::u16string(out, (size_t)(t - out)));
    EXPECT_EQ(-1, offsets[0]);
    EXPECT_EQ(-1, offsets[1]);
    EXPECT_EQ(-1, offsets[2]);  // begun in the replayed input
    // In this call's input A9 has index 0 and 'c' has index 1.
    EXPECT_EQ(1, offsets[3]);

    // Four bytes are two UTF-16 units, and the length below counts units: -2.
    memcpy(cv.cnv->fromUMatchUChars, u"xy", 4);
    cv.cnv->fromUMatchLength = -2;
    EXPECT_EQ(2, ucnv_fromUCountPending(cv.cnv, &status));
    const UChar text[] = {u'z'};
    const UChar *us = text;
    char bytesOut[8];
    char *bt = bytesOut;
    ucnv_fromUnicode(cv.cnv, &bt, bytesOut + 8, &us, text + 1, offsets, TRUE, &status);
    EXPECT_EQ(std::string("xyz"), std::string(bytesOut, (size_t)(bt - bytesOut)));
    // The offsets array is reused from the start. 'x' and 'y' come from the replay and have no
    // place in the caller's text, while 'z' is at index 0.
    EXPECT_EQ(-1, offsets[0]);
    EXPECT_EQ(0, offsets[2]);
}

TEST(ConverterReplay, AnErrorInsideTheReplayKeepsTheRestForLater) {
    Converter cv("US-ASCII");
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(cv.cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    // The literal is split after the escape because 'b' and 'c' are hex digits and would be read
    // as part of it.
    memcpy(cv.cnv->toUMatchBytes, "a\x80" "bc", 4);
    cv.cnv->toUMatchLength = -4;
    std::string input = "d";
    UChar out[8];
    UChar *t = out;
    const char *s = input.data();
    ucnv_toUnicode(cv.cnv, &t, out + 8, &s, s + 1, nullptr, TRUE, &status);
    EXPECT_EQ(U_ILLEGAL_CHAR_FOUND, status);
    EXPECT_EQ(input.data(), s);  // the caller's input is untouched
    status = U_ZERO_ERROR;
    // 'a' has been converted and 80 reported, which leaves 'b' and 'c' to be replayed.
    EXPECT_EQ(2, ucnv_toUCountPending(cv.cnv, &status));
    // The replay goes on first, then 'd' is read, so the order of the text survives the error.
    ucnv_toUnicode(cv.cnv, &t, out + 8, &s, s + 1, nullptr, TRUE, &status);
    EXPECT_EQ(U_ZERO_ERROR, status);
    EXPECT_TRUE(std::u16string(u"abcd") == std::u16string(out, (size_t)(t - out)));
}

}  // namespace

namespace {

TEST(ConverterThreads, DefaultNameAndConvertersOnManyThreads) {
    // The default name is determined once, whichever thread asks first; each
    // thread's converters are its own.
    constexpr int kThreads = 6;
    // Both vectors have their full size before a thread starts, so the elements never move, and
    // each thread writes only to its own index. That is why no lock is needed.
    std::vector<std::string> names(kThreads);
    std::vector<std::u16string> texts(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        // The index is captured by value, since the loop variable changes while the threads run.
        threads.emplace_back([i, &names, &texts] {
            names[i] = ucnv_getDefaultName();
            UErrorCode status = U_ZERO_ERROR;
            UConverter *cnv = ucnv_open(nullptr, &status);
            UChar out[16];
            int32_t n = ucnv_toUChars(cnv, out, 16, "thread", -1, &status);
            // A failed conversion leaves an empty text, which the comparison below reports from
            // the main thread.
            texts[i].assign(out, (size_t)(U_SUCCESS(status) ? n : 0));
            ucnv_close(cnv);
        });
    }
    // The results may be read only after all threads have been joined.
    for (std::thread &t : threads) {
        t.join();
    }
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(names[0], names[i]);
        EXPECT_TRUE(texts[i] == u"thread");
    }
}

}  // namespace
