// Converter speed on the text corpora (bench_corpus.h): ucnv_toUChars and
// ucnv_fromUChars for UTF-8, UTF-16LE, UTF-16BE, UTF-32LE and ISO-8859-1,
// and ucnv_convertEx between UTF-8 and UTF-16 or ISO-8859-1, against glibc
// iconv on the same bytes; the UTF-8 converter against the u_strFromUTF8 /
// u_strToUTF8 string functions. ISO-8859-1 runs on the corpora it can encode
// (ASCII and Latin). Prints the ratios after the run.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench_corpus.h"
#include "bench_report.h"
#include "vok/ucnv.h"
#include "vok/ustring.h"

namespace {

// One charset under the two libraries' names. The first name is also the key into Corpus::encoded
// and a part of the benchmark names, so all three uses depend on the same string.
struct Charset {
    const char *name;   // ours
    const char *iconv;  // glibc's
};

const Charset kUtf8 = {"UTF-8", "UTF-8"};
// The byte order is spelled out here and below because glibc iconv writes a byte order mark when
// asked for plain UTF-16 or UTF-32, and the two sides would then do different work.
const Charset kUtf16 = {"UTF-16LE", "UTF-16LE"};
const Charset kUtf16BE = {"UTF-16BE", "UTF-16BE"};
const Charset kUtf32 = {"UTF-32LE", "UTF-32LE"};
const Charset kLatin1 = {"ISO-8859-1", "ISO-8859-1"};

// One text as UTF-16 and in each charset that can hold it. The benchmarks take their input from
// here and size their output buffers by the other form.
struct Corpus {
    std::string name;
    std::vector<UChar> text;
    // ISO-8859-1 has no entry when the text does not fit it. The benchmarks read with at(), which
    // throws on a missing key, so main checks with count() before registering them.
    std::map<std::string, std::string> encoded;  // by charset name
};

// Ends the program when the converter cannot be opened, so callers use the result without a null
// check. They own it and must call ucnv_close.
UConverter *openOrDie(const char *name) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(name, &status);
    if (U_FAILURE(status)) {
        std::fprintf(stderr, "cannot open %s: %s\n", name, u_errorName(status));
        std::exit(1);
    }
    return cnv;
}

// Converts twice: the first call has no buffer and only measures, the second writes into a string
// of exactly that size. The units 'a', U+00E9 and U+4E2D measure 1 + 2 + 3 = 6 bytes in UTF-8.
std::string encode(const char *name, const std::vector<UChar> &text) {
    UConverter *cnv = openOrDie(name);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = ucnv_fromUChars(cnv, nullptr, 0, text.data(), (int32_t)text.size(), &status);
    std::string bytes((size_t)length, 0);
    // The measuring call leaves a buffer overflow error behind, and ICU-style functions return at
    // once when the status passed in is a failure. Without this reset the bytes would stay zero.
    status = U_ZERO_ERROR;
    ucnv_fromUChars(cnv, &bytes[0], length, text.data(), (int32_t)text.size(), &status);
    ucnv_close(cnv);
    return bytes;
}

// Checking single units is enough: both halves of a surrogate pair lie at 0xD800 or above, so
// supplementary characters are rejected too.
bool latin1Only(const std::vector<UChar> &text) {
    for (UChar c : text) {
        if (c > 0xff) {
            return false;
        }
    }
    return true;
}

// The ASCII, Latin, Cyrillic and CJK corpora.
std::vector<Corpus> &corpora() {
    // Built on the first call and kept until exit. Registered benchmarks hold pointers to the
    // elements, so the vector must not grow or be reordered afterwards.
    static std::vector<Corpus> all = [] {
        std::vector<Corpus> list;
        for (const vokbench::TextCorpus &t : vokbench::textCorpora()) {
            if (t.name != "english" && t.name != "french_german" && t.name != "cyrillic" &&
                t.name != "cjk") {
                continue;
            }
            Corpus c;
            c.name = t.name;
            UConverter *utf8 = openOrDie(kUtf8.name);
            UErrorCode status = U_ZERO_ERROR;
            // The byte count is always enough units: UTF-8 sequences of one to three bytes give
            // one unit and those of four bytes give two. The resize after the conversion trims the
            // rest.
            c.text.resize(t.utf8.size());
            int32_t length = ucnv_toUChars(utf8, c.text.data(), (int32_t)c.text.size(),
                                           t.utf8.data(), (int32_t)t.utf8.size(), &status);
            c.text.resize((size_t)length);
            ucnv_close(utf8);
            if (c.name == "english" || c.name == "french_german") {
                // The few characters beyond ISO-8859-1 become '?', so that every
                // charset converts the same text.
                for (UChar &u : c.text) {
                    // Works on units, so U+2019 becomes one '?' and a surrogate pair becomes two.
                    // This has to come before the encode calls, which would otherwise store a
                    // different text.
                    if (u > 0xff) {
                        u = '?';
                    }
                }
            }
            c.encoded[kUtf8.name] = encode(kUtf8.name, c.text);
            c.encoded[kUtf16.name] = encode(kUtf16.name, c.text);
            c.encoded[kUtf16BE.name] = encode(kUtf16BE.name, c.text);
            c.encoded[kUtf32.name] = encode(kUtf32.name, c.text);
            if (latin1Only(c.text)) {
                c.encoded[kLatin1.name] = encode(kLatin1.name, c.text);
            }
            list.push_back(std::move(c));
        }
        return list;
    }();
    return all;
}

// Counts UTF-16 units in both directions and for all charsets, so items per second compare across
// rows even where the byte counts differ.
void finish(benchmark::State &state, const Corpus *c) {
    state.SetItemsProcessed((int64_t)state.iterations() * (int64_t)c->text.size());
}

void toUCharsVok(benchmark::State &state, const Corpus *c, const Charset *cs) {
    UConverter *cnv = openOrDie(cs->name);
    const std::string &bytes = c->encoded.at(cs->name);
    // One extra unit leaves room for the terminating NUL.
    std::vector<UChar> out(c->text.size() + 1);
    for (auto _ : state) {
        // A fresh status for each pass: a failure carried over would turn the remaining calls into
        // immediate returns and make the time meaningless.
        UErrorCode status = U_ZERO_ERROR;
        ucnv_toUChars(cnv, out.data(), (int32_t)out.size(), bytes.data(), (int32_t)bytes.size(),
                      &status);
        benchmark::DoNotOptimize(out.data());
    }
    ucnv_close(cnv);
    finish(state, c);
}

void fromUCharsVok(benchmark::State &state, const Corpus *c, const Charset *cs) {
    UConverter *cnv = openOrDie(cs->name);
    // The encoded form made in advance gives the exact output size, plus one byte for the NUL.
    std::vector<char> out(c->encoded.at(cs->name).size() + 1);
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        ucnv_fromUChars(cnv, out.data(), (int32_t)out.size(), c->text.data(),
                        (int32_t)c->text.size(), &status);
        benchmark::DoNotOptimize(out.data());
    }
    ucnv_close(cnv);
    finish(state, c);
}

// A conversion direction for the ConvertEx rows, pointing at the charset constants above.
struct Pair {
    const Charset *from, *to;
};

const Pair kPairs[] = {{&kUtf8, &kUtf16},   {&kUtf16, &kUtf8},   {&kUtf8, &kUtf16BE},
                       {&kUtf16BE, &kUtf8}, {&kUtf8, &kLatin1}, {&kLatin1, &kUtf8}};

void convertExVok(benchmark::State &state, const Corpus *c, const Pair *pair) {
    UConverter *source = openOrDie(pair->from->name);
    UConverter *target = openOrDie(pair->to->name);
    const std::string &bytes = c->encoded.at(pair->from->name);
    std::vector<char> out(c->encoded.at(pair->to->name).size() + 1);
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        // ucnv_convertEx advances both pointers as it goes, so each pass has to set them back to
        // the start.
        char *t = out.data();
        const char *s = bytes.data();
        // The null pivot arguments make the function use its own intermediate UTF-16 buffer, which
        // is allowed only when flush, the last TRUE, is set. The TRUE before it resets both
        // converters, so no pass depends on the one before.
        ucnv_convertEx(target, source, &t, out.data() + out.size(), &s, s + bytes.size(), nullptr,
                       nullptr, nullptr, nullptr, TRUE, TRUE, &status);
        benchmark::DoNotOptimize(out.data());
    }
    ucnv_close(target);
    ucnv_close(source);
    finish(state, c);
}

// Timed loop shared by the three iconv benchmarks. outBytes is the expected output size, and the
// target charset comes before the source, as in iconv_open.
void iconvRun(benchmark::State &state, const Corpus *c, const char *to, const char *from,
              const std::string &in, size_t outBytes) {
    iconv_t cd = iconv_open(to, from);
    if (cd == (iconv_t)-1) {
        state.SkipWithError("iconv_open failed");
        return;
    }
    std::vector<char> out(outBytes + 16);
    for (auto _ : state) {
        // iconv moves the pointers and counts down the sizes, so all four are set again in each
        // pass. The cast is there because its interface takes a non-const input pointer.
        char *src = (char *)in.data();
        size_t srcLeft = in.size();
        char *dst = out.data();
        size_t dstLeft = out.size();
        // A call without buffers puts the descriptor back into its initial state, the counterpart
        // of the reset inside the ucnv functions.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        benchmark::DoNotOptimize(out.data());
    }
    iconv_close(cd);
    finish(state, c);
}

void toUCharsIconv(benchmark::State &state, const Corpus *c, const Charset *cs) {
    // UTF-16LE is how UChar lies in memory on a little-endian machine, so both libraries produce
    // the same output. Each unit takes two bytes.
    iconvRun(state, c, "UTF-16LE", cs->iconv, c->encoded.at(cs->name), c->text.size() * 2);
}

void fromUCharsIconv(benchmark::State &state, const Corpus *c, const Charset *cs) {
    // The units are copied into a byte string before the timed loop starts, so the copy is not
    // measured.
    std::string units((const char *)c->text.data(), c->text.size() * 2);
    iconvRun(state, c, cs->iconv, "UTF-16LE", units, c->encoded.at(cs->name).size());
}

void convertExIconv(benchmark::State &state, const Corpus *c, const Pair *pair) {
    iconvRun(state, c, pair->to->iconv, pair->from->iconv, c->encoded.at(pair->from->name),
             c->encoded.at(pair->to->name).size());
}

// The same work as toUCharsVok for UTF-8 but without a converter object, which shows what the
// converter interface costs.
void strFromUtf8(benchmark::State &state, const Corpus *c) {
    const std::string &bytes = c->encoded.at(kUtf8.name);
    std::vector<UChar> out(c->text.size() + 1);
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = 0;
        u_strFromUTF8(out.data(), (int32_t)out.size(), &length, bytes.data(), (int32_t)bytes.size(),
                      &status);
        benchmark::DoNotOptimize(out.data());
    }
    finish(state, c);
}

void strToUtf8(benchmark::State &state, const Corpus *c) {
    std::vector<char> out(c->encoded.at(kUtf8.name).size() + 1);
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = 0;
        u_strToUTF8(out.data(), (int32_t)out.size(), &length, c->text.data(),
                    (int32_t)c->text.size(), &status);
        benchmark::DoNotOptimize(out.data());
    }
    finish(state, c);
}

void printRatios(const vokbench::Times &times) {
    if (corpora().empty()) {
        std::printf("no text corpora: nothing was measured\n");
        return;
    }
    std::printf("\nratios (other time / vok time; above 1 means vok is faster)\n");
    for (const auto &entry : times) {
        const std::string &name = entry.first;
        // The vok row leads and its peers are looked up by name. "ToUChars/UTF-8/vok/cjk" splits
        // at 14 into "ToUChars/UTF-8" and, five characters later, "cjk", which leads to
        // "ToUChars/UTF-8/iconv/cjk".
        size_t at = name.find("/vok/");
        if (at == std::string::npos) {
            continue;
        }
        std::string what = name.substr(0, at), corpus = name.substr(at + 5);
        const double ours = entry.second;
        std::printf("%-34s %-14s", what.c_str(), corpus.c_str());
        const double iconv = vokbench::timeOf(times, what + "/iconv/" + corpus);
        // Peers without a time are left out of the row. 300 for iconv against 150 for vok prints
        // 2.00.
        if (iconv > 0) {
            std::printf("  iconv %.2f", iconv / ours);
        }
        const double strings = vokbench::timeOf(times, what + "/ustring/" + corpus);
        if (strings > 0) {
            std::printf("  u_str %.2f", strings / ours);
        }
        std::printf("\n");
    }
}

// The arguments are stored by value until the run, so whatever the pointers refer to must outlive
// main's registration loops.
template <typename Fn, typename... Args>
void add(const std::string &name, Fn fn, Args... args) {
    benchmark::RegisterBenchmark(name.c_str(), fn, args...)->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char **argv) {
    for (const Corpus &c : corpora()) {
        for (const Charset *cs : {&kUtf8, &kUtf16, &kUtf16BE, &kUtf32, &kLatin1}) {
            if (c.encoded.count(cs->name) == 0) {
                continue;
            }
            add(std::string("ToUChars/") + cs->name + "/vok/" + c.name, toUCharsVok, &c, cs);
            add(std::string("ToUChars/") + cs->name + "/iconv/" + c.name, toUCharsIconv, &c, cs);
            add(std::string("FromUChars/") + cs->name + "/vok/" + c.name, fromUCharsVok, &c, cs);
            add(std::string("FromUChars/") + cs->name + "/iconv/" + c.name, fromUCharsIconv, &c,
                cs);
        }
        // No check is needed here, since each corpus has a UTF-8 form.
        add("ToUChars/UTF-8/ustring/" + c.name, strFromUtf8, &c);
        add("FromUChars/UTF-8/ustring/" + c.name, strToUtf8, &c);
        // pair must stay a reference: its address is registered below, and a copy would be gone
        // after the loop step.
        for (const Pair &pair : kPairs) {
            if (c.encoded.count(pair.from->name) == 0 || c.encoded.count(pair.to->name) == 0) {
                continue;
            }
            std::string what = std::string("ConvertEx/") + pair.from->name + ">" + pair.to->name;
            add(what + "/vok/" + c.name, convertExVok, &c, &pair);
            add(what + "/iconv/" + c.name, convertExIconv, &c, &pair);
        }
    }
    benchmark::Initialize(&argc, argv);
    vokbench::TimesReporter reporter(printRatios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
