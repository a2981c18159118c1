// Streaming conversion helpers for the converter tests: convert a whole text
// at once, in random pieces, or one byte / one unit at a time (input and
// target cut alike), collecting output, offsets (made absolute) and status,
// and check that every way of cutting gives the same result.
#ifndef VOK_TESTS_CONVERSION_TEST_UTIL_H
#define VOK_TESTS_CONVERSION_TEST_UTIL_H

#include <iconv.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vok/ucnv.h"
#include "vok/uset.h"
#include "vok/utypes.h"

namespace convtest {

// How input and target are cut into calls.
enum class Split {
    kWhole,       // one call with all input and a target that takes all output
    kRandom,      // input pieces of 0..16 bytes/units, targets of 1..16 units/bytes
    kRandomInput, // random input pieces, a target that takes all output
    kSingleUnit,  // one input unit per call, one output unit per target
};

inline const char *splitName(Split split) {
    switch (split) {
    case Split::kWhole:
        return "whole";
    case Split::kRandom:
        return "random";
    case Split::kRandomInput:
        return "random input";
    default:
        return "single unit";
    }
}

// The output of one streaming conversion. offsets are absolute (from the
// start of the whole input) or -1; chunkStart[i] is where the input of the
// call that wrote unit i began, and fromOverflow[i] whether the unit was
// held in the converter before it was written.
template <typename Unit>
struct Output {
    std::basic_string<Unit> text;
    std::vector<int32_t> offsets;
    std::vector<int32_t> chunkStart;
    UErrorCode status = U_ZERO_ERROR;
};

using ToUOutput = Output<UChar>;
using FromUOutput = Output<char>;

namespace detail {

// Runs a streaming conversion with the given cuts. Convert is
// ucnv_toUnicode or ucnv_fromUnicode.
template <typename In, typename Out, typename Convert>
Output<Out> stream(UConverter *cnv, const std::basic_string<In> &input, Split split, uint32_t seed,
                   Convert convert) {
    Output<Out> result;
    std::mt19937 random(seed);
    const In *const begin = input.data();
    const In *const end = begin + input.size();
    const In *s = begin;
    const int32_t bigTarget = (int32_t)input.size() * 8 + 64;
    std::vector<Out> target(bigTarget);
    std::vector<int32_t> offsets(bigTarget);
    for (;;) {
        const In *chunkEnd = end;
        if (split == Split::kRandom || split == Split::kRandomInput) {
            size_t piece = random() % 17;
            chunkEnd = (size_t)(end - s) > piece ? s + piece : end;
        } else if (split == Split::kSingleUnit && s < end) {
            chunkEnd = s + 1;
        }
        UBool flush = chunkEnd == end;
        for (;;) {
            int32_t capacity = bigTarget;
            if (split == Split::kRandom) {
                capacity = 1 + (int32_t)(random() % 16);
            } else if (split == Split::kSingleUnit) {
                capacity = 1;
            }
            Out *t = target.data();
            const In *callStart = s;
            UErrorCode status = U_ZERO_ERROR;
            convert(cnv, &t, target.data() + capacity, &s, chunkEnd, offsets.data(), flush,
                    &status);
            int32_t n = (int32_t)(t - target.data());
            for (int32_t i = 0; i < n; ++i) {
                result.text.push_back(target[i]);
                result.offsets.push_back(offsets[i] < 0 ? -1
                                                        : offsets[i] + (int32_t)(callStart - begin));
                result.chunkStart.push_back((int32_t)(callStart - begin));
            }
            if (status == U_BUFFER_OVERFLOW_ERROR) {
                continue;
            }
            if (U_FAILURE(status)) {
                result.status = status;
                return result;
            }
            if (s == chunkEnd) {
                break;
            }
        }
        if (flush) {
            return result;
        }
    }
}

}  // namespace detail

inline ToUOutput toUnicode(UConverter *cnv, const std::string &bytes, Split split,
                           uint32_t seed = 1) {
    return detail::stream<char, UChar>(cnv, bytes, split, seed,
                                       [](UConverter *c, UChar **t, const UChar *tl,
                                          const char **s, const char *sl, int32_t *o, UBool f,
                                          UErrorCode *e) { ucnv_toUnicode(c, t, tl, s, sl, o, f, e); });
}

inline FromUOutput fromUnicode(UConverter *cnv, const std::u16string &text, Split split,
                               uint32_t seed = 1) {
    return detail::stream<UChar, char>(
        cnv, text, split, seed,
        [](UConverter *c, char **t, const char *tl, const UChar **s, const UChar *sl, int32_t *o,
           UBool f, UErrorCode *e) { ucnv_fromUnicode(c, t, tl, s, sl, o, f, e); });
}

// Sets up a freshly opened converter (callbacks, substitution) before a run.
using Setup = std::function<void(UConverter *)>;

namespace detail {

// A split run's offsets agree with the whole run's: equal, or -1 where the
// unit came from input of an earlier call (or, with cut targets, from the
// converter's overflow buffer, which has no offsets).
template <typename Unit>
void expectOffsetsAgree(const Output<Unit> &whole, const Output<Unit> &split, Split how,
                        const std::string &what) {
    ASSERT_EQ(whole.offsets.size(), split.offsets.size()) << what;
    for (size_t i = 0; i < whole.offsets.size(); ++i) {
        int32_t w = whole.offsets[i], p = split.offsets[i];
        if (p == w) {
            continue;
        }
        bool mayBeMinusOne = how == Split::kRandom || how == Split::kSingleUnit ||
                             w < split.chunkStart[i];
        EXPECT_TRUE(p == -1 && mayBeMinusOne)
            << what << ": offset of unit " << i << " is " << p << ", whole " << w;
    }
}

template <typename In, typename Unit, typename Run>
Output<Unit> expectStable(const char *name, const std::basic_string<In> &input,
                          const Setup &setup, Run run) {
    Output<Unit> whole;
    const Split splits[] = {Split::kWhole, Split::kRandomInput, Split::kRandom,
                            Split::kSingleUnit};
    for (Split split : splits) {
        for (uint32_t seed = 1; seed <= (split == Split::kWhole || split == Split::kSingleUnit ? 1u : 3u);
             ++seed) {
            UErrorCode status = U_ZERO_ERROR;
            UConverter *cnv = ucnv_open(name, &status);
            EXPECT_TRUE(U_SUCCESS(status)) << name << ": " << u_errorName(status);
            if (cnv == nullptr) {
                return whole;
            }
            if (setup) {
                setup(cnv);
            }
            Output<Unit> out = run(cnv, input, split, seed);
            ucnv_close(cnv);
            if (split == Split::kWhole) {
                whole = out;
                continue;
            }
            std::string what = std::string(name) + ", " + splitName(split) + " seed " +
                               std::to_string(seed);
            EXPECT_EQ(whole.status, out.status) << what;
            EXPECT_TRUE(whole.text == out.text) << what << ": output differs";
            expectOffsetsAgree(whole, out, split, what);
        }
    }
    return whole;
}

}  // namespace detail

// Converts bytes with the charset name in every way of cutting and expects
// the same text, status and offsets; returns the whole conversion.
inline ToUOutput expectToUnicodeStable(const char *name, const std::string &bytes,
                                       const Setup &setup = Setup()) {
    return detail::expectStable<char, UChar>(
        name, bytes, setup,
        [](UConverter *cnv, const std::string &in, Split split, uint32_t seed) {
            return toUnicode(cnv, in, split, seed);
        });
}

inline FromUOutput expectFromUnicodeStable(const char *name, const std::u16string &text,
                                           const Setup &setup = Setup()) {
    return detail::expectStable<UChar, char>(
        name, text, setup,
        [](UConverter *cnv, const std::u16string &in, Split split, uint32_t seed) {
            return fromUnicode(cnv, in, split, seed);
        });
}

// glibc's iconv(3) between a charset and UTF-16LE, both ways; ok() is false
// when iconv does not have the charset. Each conversion starts from the
// initial state, is flushed and may give at most 64 bytes; false on any error.
class IconvPair {
public:
    explicit IconvPair(const std::string &charset)
        : decoder_(iconv_open("UTF-16LE", charset.c_str())),
          encoder_(iconv_open(charset.c_str(), "UTF-16LE")) {}
    ~IconvPair() {
        if (decoder_ != (iconv_t)-1) iconv_close(decoder_);
        if (encoder_ != (iconv_t)-1) iconv_close(encoder_);
    }
    IconvPair(const IconvPair &) = delete;
    IconvPair &operator=(const IconvPair &) = delete;

    bool ok() const { return decoder_ != (iconv_t)-1 && encoder_ != (iconv_t)-1; }
    bool decode(const std::string &bytes, std::string *utf16le) { return run(decoder_, bytes, utf16le); }
    bool encode(const std::string &utf16le, std::string *bytes) { return run(encoder_, utf16le, bytes); }

private:
    static bool run(iconv_t cd, const std::string &in, std::string *out) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char buffer[64];
        char *ip = const_cast<char *>(in.data()), *op = buffer;
        size_t il = in.size(), ol = sizeof(buffer);
        bool ok = iconv(cd, &ip, &il, &op, &ol) != (size_t)-1 && il == 0 &&
                  iconv(cd, nullptr, nullptr, &op, &ol) != (size_t)-1;
        out->assign(buffer, op);
        return ok;
    }

    iconv_t decoder_, encoder_;
};

// Closes a converter at the end of a scope.
struct Closer {
    UConverter *cnv;
    ~Closer() { ucnv_close(cnv); }
};

// Opens name with callbacks that stop at the first error; null (and a test
// failure) when it does not open.
inline UConverter *openStopping(const std::string &name) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(name.c_str(), &status);
    EXPECT_EQ(U_ZERO_ERROR, status) << name << ": " << u_errorName(status);
    if (cnv != nullptr) {
        ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    }
    return cnv;
}

// One call that converts all of in into a target with room for all output,
// flushed unless told otherwise; with offsets, one per output unit.
inline std::string encode(UConverter *cnv, const std::u16string &in, UErrorCode *status,
                          std::vector<int32_t> *offsets = nullptr, UBool flush = TRUE) {
    std::string out(in.size() * 16 + 16, '\0');
    std::vector<int32_t> o(out.size());
    char *t = &out[0];
    const UChar *s = (const UChar *)in.data();
    ucnv_fromUnicode(cnv, &t, &out[0] + out.size(), &s, s + in.size(), o.data(), flush, status);
    out.resize((size_t)(t - &out[0]));
    if (offsets != nullptr) {
        o.resize(out.size());
        *offsets = o;
    }
    return out;
}

inline std::u16string decode(UConverter *cnv, const std::string &in, UErrorCode *status,
                             std::vector<int32_t> *offsets = nullptr, UBool flush = TRUE) {
    std::u16string out(in.size() * 3 + 8, u'\0');
    std::vector<int32_t> o(out.size());
    UChar *t = (UChar *)&out[0];
    const char *s = in.data();
    ucnv_toUnicode(cnv, &t, t + out.size(), &s, in.data() + in.size(), o.data(), flush, status);
    out.resize((size_t)(t - (UChar *)&out[0]));
    if (offsets != nullptr) {
        o.resize(out.size());
        *offsets = o;
    }
    return out;
}

// Text helpers.
inline std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) {
        s.push_back((char)v);
    }
    return s;
}

inline std::u16string fromCodePoints(const std::vector<UChar32> &codePoints) {
    std::u16string s;
    for (UChar32 c : codePoints) {
        if (c > 0xffff) {
            s.push_back((UChar)(0xd7c0 + (c >> 10)));
            s.push_back((UChar)(0xdc00 | (c & 0x3ff)));
        } else {
            s.push_back((UChar)c);
        }
    }
    return s;
}

// Every code point of a converter's set of the given kind as text, with a
// line feed after each code point that lineEvery divides (0: none).
inline std::u16string setText(UConverter *cnv, UConverterUnicodeSet which, UErrorCode *status,
                              int32_t lineEvery = 0) {
    USet *set = uset_openEmpty();
    ucnv_getUnicodeSet(cnv, set, which, status);
    std::u16string text;
    for (int32_t i = 0; i < uset_getItemCount(set); ++i) {
        UChar32 start, end;
        uset_getItem(set, i, &start, &end, nullptr, 0, status);
        for (UChar32 c = start; c <= end; ++c) {
            text += fromCodePoints({c});
            if (lineEvery != 0 && c % lineEvery == 0) {
                text += u'\n';
            }
        }
    }
    uset_close(set);
    return text;
}

// Random code points up to maxCodePoint (no surrogates unless allowed),
// weighted towards ASCII, two- and three-byte forms and supplementary ones.
inline std::vector<UChar32> randomCodePoints(std::mt19937 &random, size_t count,
                                             UChar32 maxCodePoint, bool surrogates = false) {
    std::vector<UChar32> result;
    const UChar32 bands[][2] = {{0, 0x7f}, {0x80, 0x7ff}, {0x800, 0xffff}, {0x10000, 0x10ffff}};
    while (result.size() < count) {
        const UChar32 *band = bands[random() % 4];
        if (band[0] > maxCodePoint) {
            continue;
        }
        UChar32 high = band[1] < maxCodePoint ? band[1] : maxCodePoint;
        UChar32 c = band[0] + (UChar32)(random() % (uint32_t)(high - band[0] + 1));
        if (!surrogates && c >= 0xd800 && c <= 0xdfff) {
            continue;
        }
        result.push_back(c);
    }
    return result;
}

// Runs Python 3 (the interpreter the build found, VOK_PYTHON3) with script
// on a file holding input; false when there is no interpreter or it fails.
inline bool runPython3(const std::string &script, const std::string &input, std::string *output) {
#ifdef VOK_PYTHON3
    std::string python = VOK_PYTHON3;
#else
    std::string python;
#endif
    if (python.empty()) {
        return false;
    }
    char scriptPath[] = "/tmp/vok_conv_py_XXXXXX";
    char inputPath[] = "/tmp/vok_conv_in_XXXXXX";
    int scriptFile = mkstemp(scriptPath);
    int inputFile = mkstemp(inputPath);
    bool ok = scriptFile >= 0 && inputFile >= 0 &&
              write(scriptFile, script.data(), script.size()) == (ssize_t)script.size() &&
              write(inputFile, input.data(), input.size()) == (ssize_t)input.size();
    if (scriptFile >= 0) {
        close(scriptFile);
    }
    if (inputFile >= 0) {
        close(inputFile);
    }
    if (ok) {
        std::string command = python + " " + scriptPath + " " + inputPath;
        FILE *p = popen(command.c_str(), "r");
        ok = p != nullptr;
        if (ok) {
            char buffer[65536];
            size_t n;
            while ((n = fread(buffer, 1, sizeof(buffer), p)) > 0) {
                output->append(buffer, n);
            }
            ok = pclose(p) == 0;
        }
    }
    unlink(scriptPath);
    unlink(inputPath);
    return ok;
}

// Bytes as upper-case hex digits, two per byte.
inline std::string toHex(const std::string &bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (unsigned char b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 0xf];
    }
    return s;
}

inline std::string fromHex(const std::string &hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back((char)strtol(hex.substr(i, 2).c_str(), nullptr, 16));
    }
    return out;
}

}  // namespace convtest

#endif
