// Set lookups: contains on frozen and unfrozen sets, and span over UTF-16
// and UTF-8 text for a code point set and for a set with strings.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "vok/uniset.h"

// Measures membership tests and text spans on one fixed set of letter-like ranges. The contains
// benchmarks probe the same pseudo-random code points with the set frozen and unfrozen, so their
// times differ by the state of the set alone. The span benchmarks build a text with makeText,
// convert it for the UTF-8 cases, and walk it from end to end, flipping the span condition after
// each step. Sets and texts are built before the timed loops start.
U_NAMESPACE_USE

namespace {

/* Letters, CJK, combining marks and emoji, mostly in the set [:L:]-like ranges. */
std::u16string makeText(size_t units) {
    const char16_t *words[] = {u"stra\u00dfe", u"\u4e2d\u6587", u"\u00e9t\u00e9", u"word",
                               u"\u0391\u03b2\u03b3", u"\U0001F600", u"na\u0308ive", u"\u0915\u093e"};
    std::mt19937 random(42);
    std::u16string text;
    // Appends whole words, so a surrogate pair is not cut. The longest word has 6 units, so the
    // text can run up to 5 units past the requested size.
    while (text.size() < units) {
        text += words[random() % 8];
    }
    return text;
}

std::string toUTF8(const std::u16string &s) {
    UnicodeString us(s.data(), (int32_t)s.size());
    // Three bytes per UTF-16 unit are enough: a single unit needs at most 3 bytes and a surrogate
    // pair, two units, needs 4. The resize then cuts the buffer to the length really written.
    std::string out(s.size() * 3, '\0');
    out.resize(us.toUTF8(0, us.length(), &out[0], (int32_t)out.size()));
    return out;
}

UnicodeSet letterSet(bool withStrings) {
    UnicodeSet set(0x41, 0x5a);
    set.add(0x61, 0x7a).add(0xc0, 0x24f).add(0x370, 0x3ff).add(0x900, 0x97f).add(0x4e00, 0x9fff);
    set.add(0x300, 0x36f).add(0x1f600, 0x1f64f);
    if (withStrings) {
        // Of these strings only the second occurs in makeText's output; no word there holds a '!'
        // or a double s.
        set.add(UnicodeString(u"ss")).add(UnicodeString(u"\u00e9t")).add(UnicodeString(u"word!"));
    }
    return set;
}

void BM_ContainsFrozen(benchmark::State &state) {
    UnicodeSet set = letterSet(false);
    set.freeze();
    std::mt19937 random(7);
    std::vector<UChar32> probes(4096);
    // Probes lie in planes 0 and 1, so they hit the set's ranges as well as the gaps between them.
    for (UChar32 &c : probes) c = (UChar32)(random() % 0x20000);
    for (auto _ : state) {
        int hits = 0;
        for (UChar32 c : probes) hits += set.contains(c);
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)probes.size());
}
BENCHMARK(BM_ContainsFrozen);

void BM_ContainsUnfrozen(benchmark::State &state) {
    const UnicodeSet set = letterSet(false);
    // The same seed and count as in BM_ContainsFrozen, which gives identical probes. Change both
    // together.
    std::mt19937 random(7);
    std::vector<UChar32> probes(4096);
    for (UChar32 &c : probes) c = (UChar32)(random() % 0x20000);
    for (auto _ : state) {
        int hits = 0;
        for (UChar32 c : probes) hits += set.contains(c);
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)probes.size());
}
BENCHMARK(BM_ContainsUnfrozen);

/* Alternating contained and not-contained spans over the whole text. */
template <typename Span>
void spanAll(benchmark::State &state, int32_t length, Span span) {
    for (auto _ : state) {
        int32_t pos = 0;
        int32_t runs = 0;
        USetSpanCondition condition = USET_SPAN_CONTAINED;
        while (pos < length) {
            // The callback must return at least 1, or this loop would not end.
            pos += span(pos, condition);
            condition = condition == USET_SPAN_CONTAINED ? USET_SPAN_NOT_CONTAINED : USET_SPAN_CONTAINED;
            ++runs;
        }
        benchmark::DoNotOptimize(runs);
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)length);  // code units
}

void BM_SpanUTF16(benchmark::State &state) {
    // The benchmark argument chooses the set: 0 for code points only, 1 for the set with strings.
    UnicodeSet set = letterSet(state.range(0) != 0);
    set.freeze();
    const std::u16string text = makeText(1 << 16);
    spanAll(state, (int32_t)text.size(), [&](int32_t pos, USetSpanCondition c) {
        const int32_t n = set.span(text.data() + pos, (int32_t)text.size() - pos, c);
        // A span is empty when the text at pos does not meet the condition. Counting it as 1 keeps
        // spanAll moving.
        return n > 0 ? n : 1;
    });
}
BENCHMARK(BM_SpanUTF16)->Arg(0)->Arg(1);

void BM_SpanUTF8(benchmark::State &state) {
    UnicodeSet set = letterSet(state.range(0) != 0);
    set.freeze();
    const std::string text = toUTF8(makeText(1 << 16));
    spanAll(state, (int32_t)text.size(), [&](int32_t pos, USetSpanCondition c) {
        const int32_t n = set.spanUTF8(text.data() + pos, (int32_t)text.size() - pos, c);
        return n > 0 ? n : 1;
    });
}
BENCHMARK(BM_SpanUTF8)->Arg(0)->Arg(1);

void BM_SpanBackUTF8(benchmark::State &state) {
    UnicodeSet set = letterSet(false);
    set.freeze();
    const std::string text = toUTF8(makeText(1 << 16));
    for (auto _ : state) {
        int32_t end = (int32_t)text.size();
        USetSpanCondition condition = USET_SPAN_CONTAINED;
        while (end > 0) {
            const int32_t start = set.spanBackUTF8(text.data(), end, condition);
            // spanBackUTF8 returns where the span that ends at end begins. If that is end itself
            // the span is empty, and stepping back one byte makes sure the loop reaches 0.
            end = start < end ? start : end - 1;
            condition = condition == USET_SPAN_CONTAINED ? USET_SPAN_NOT_CONTAINED : USET_SPAN_CONTAINED;
        }
        benchmark::DoNotOptimize(end);
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_SpanBackUTF8);

}  // namespace

BENCHMARK_MAIN();
