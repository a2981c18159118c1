// Sets with strings: membership and algebra of string members, and spans of
// small random sets with strings against an exhaustive reference, for every
// condition, both directions and both encodings, frozen and unfrozen.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "span_reference.h"
#include "vok/uniset.h"
#include "vok/usetiter.h"

// Exercises string members through set algebra, spans, iteration, the C functions, pattern output
// and matching on Replaceable text. For the spans, Reference combines a code point set with a list
// of strings in one encoding and works out the result for each condition and direction by plain
// search. The random test fills one Reference for UTF-16 and one for UTF-8, then compares both
// with an unfrozen set, a frozen one and a copy of the frozen one. The other tests use results
// worked out by hand.
U_NAMESPACE_USE
using namespace span_reference;

namespace {

// The pointer overload reads up to the first NUL, so a literal with U+0000 inside would be cut
// short there.
UnicodeString u(const char16_t *s) { return UnicodeString(s); }

TEST(UnicodeSetStrings, MembersAndAlgebra) {
    UnicodeSet set;
    set.add(u(u"ab")).add(u(u"")).add(u(u"\U0001F600")).add(u(u"x"));
    EXPECT_EQ(set.getStringCount(), 2);  // "" and "ab"; the others are code points
    EXPECT_TRUE(set.contains(0x1f600));
    EXPECT_TRUE(set.contains(u(u"x")));
    EXPECT_TRUE(set.contains(u(u"")));
    EXPECT_EQ(set.getString(0), u(u""));
    // Two code points, U+1F600 and 'x', plus the two strings "" and "ab".
    EXPECT_EQ(set.size(), 4);
    EXPECT_FALSE(set.isEmpty());
    set.add(u(u"ab"));
    EXPECT_EQ(set.getStringCount(), 2);

    UnicodeSet other;
    other.add(u(u"ab")).add(u(u"cd"));
    // The operations below work on copies, because they change the set they are called on and set
    // must keep its four members for the next one.
    UnicodeSet sum(set);
    sum.addAll(other);
    EXPECT_EQ(sum.getStringCount(), 3);
    EXPECT_TRUE(sum.containsAll(other) && sum.containsAll(set));
    UnicodeSet both(set);
    both.retainAll(other);
    // Only "ab" is in both sets. The code points and "" go, because other has neither.
    EXPECT_EQ(both.getStringCount(), 1);
    EXPECT_TRUE(both.contains(u(u"ab")));
    UnicodeSet diff(set);
    diff.removeAll(other);
    EXPECT_FALSE(diff.contains(u(u"ab")));
    EXPECT_TRUE(diff.containsNone(other));
    UnicodeSet sym(set);
    sym.complementAll(other);  // drops "ab", gains "cd"
    EXPECT_TRUE(sym.contains(u(u"cd")) && !sym.contains(u(u"ab")) && sym.contains(u(u"")));
    sym.complement();  // code points only
    EXPECT_TRUE(sym.contains(u(u"cd")));
    // Complementing a single string toggles it: "cd" is present, so it is dropped. Removing ""
    // then leaves no strings.
    sym.complement(u(u"cd")).remove(u(u""));
    EXPECT_EQ(sym.getStringCount(), 0);

    // Both sides have the same code points, so this fails if comparison ignores strings. The
    // strings are removed from a temporary copy, not from set.
    EXPECT_FALSE(set == UnicodeSet(set).removeAllStrings());
    EXPECT_TRUE(set == UnicodeSet(set));

    UnicodeSet *single = UnicodeSet::createFrom(u(u"q"));
    // createFromAll takes the text apart into code points, so the repeated 'q' counts once and the
    // size is 2. createFrom above takes its text as one member, which becomes a code point here
    // because it is a single character.
    UnicodeSet *all = UnicodeSet::createFromAll(u(u"qq\U0001F600"));
    ASSERT_TRUE(single && all);
    EXPECT_EQ(single->getStringCount(), 0);
    EXPECT_EQ(all->size(), 2);
    UnicodeSet letters(0x61, 0x7a);
    // The text acts as a collection of characters, not as one string. Of z, e, b, r, a and '!',
    // the first five are in a-z, which leaves 5.
    letters.retainAll(u(u"zebra!"));
    EXPECT_EQ(letters.size(), 5);
    // The create functions hand ownership to the caller.
    delete single;
    delete all;
}

TEST(UnicodeSetStrings, SpanExamples) {
    struct Case {
        const char16_t *text;
        USetSpanCondition condition;
        int32_t expected;
    };
    // In "aab" the span takes 'a' and then "ab", reaching 3. In "xab" the NOT_CONTAINED span stops
    // at 1, where 'a' is a member and "ab" starts as well.
    UnicodeSet aPlusAb(0x61, 0x61);
    aPlusAb.add(u(u"ab"));
    // In "abc" the string "ab" leads to 2. "bc" would have to start at 1, which no member reaches,
    // so the span ends at 2.
    UnicodeSet abBc;
    abBc.add(u(u"ab")).add(u(u"bc"));
    // Neither 'b' nor 'c' can start the text "abc", but "ab" covers the first two characters and
    // 'c' then continues to 3.
    UnicodeSet bcPlusAb(0x62, 0x63);
    bcPlusAb.add(u(u"ab"));
    // The table points at the sets above instead of holding them, so they must outlive it.
    struct SetCases {
        UnicodeSet *set;
        std::vector<Case> cases;
    } const table[] = {
        {&aPlusAb, {{u"aab", USET_SPAN_CONTAINED, 3}, {u"xab", USET_SPAN_NOT_CONTAINED, 1}}},
        {&abBc, {{u"abc", USET_SPAN_CONTAINED, 2}, {u"abc", USET_SPAN_SIMPLE, 2}}},
        {&bcPlusAb, {{u"abc", USET_SPAN_CONTAINED, 3}}},
    };
    for (const SetCases &sc : table) {
        for (int frozen = 0; frozen < 2; ++frozen) {
            // A fresh copy for each pass keeps the shared set unfrozen.
            UnicodeSet set(*sc.set);
            if (frozen) set.freeze();
            for (const Case &c : sc.cases) {
                EXPECT_EQ(set.span(c.text, -1, c.condition), c.expected) << frozen;
            }
        }
    }
    // A match that would split a surrogate pair does not count.
    UnicodeSet lead;
    // The string ends in a lone lead surrogate. Before U+DE00 a match would end inside a pair, so
    // the span is 0. Before 'x' the lead stands alone, and the match counts with length 2.
    lead.add(u(u"x\xd83d"));
    EXPECT_EQ(lead.span(u"x\xd83d\xde00", 3, USET_SPAN_CONTAINED), 0);
    EXPECT_EQ(lead.span(u"x\xd83dx", 3, USET_SPAN_CONTAINED), 2);
    // The text has to be covered by members: "aab" is 'a' plus "ab", while "ba" fails at once
    // because 'b' alone is not a member.
    EXPECT_TRUE(aPlusAb.containsAll(u(u"aab")));
    EXPECT_FALSE(aPlusAb.containsAll(u(u"ba")));
    EXPECT_TRUE(aPlusAb.containsNone(u(u"xyz")));
}

/* A text, and the set's strings, in one encoding, for the reference spans. */
template <typename Text>
struct Reference {
    // Held by reference, so the set must outlive this object. Only its code points are asked for
    // here; string matches come from the list below.
    const UnicodeSet &set;
    // An empty string would break the searches: it would match at the first unit in notContained,
    // and matchesAt would look at the character before its end even at offset 0.
    std::vector<Text> strings;  // the set's non-empty strings in this encoding
    // Turns on the surrogate checks in matchesAt. UTF-8 needs none, because a whole encoded
    // character cannot match starting or ending in the middle of another.
    bool utf16;

    // Tells whether str stands at start without cutting a surrogate pair at either end. The
    // backward searches pass the end minus the string size, which can be negative, so the range
    // check must come before compare() and before the caller uses the offset as an index.
    bool matchesAt(const Text &text, int32_t start, const Text &str) const {
        const int32_t limit = start + (int32_t)str.size();
        if (start < 0 || limit > (int32_t)text.size()) return false;
        if (text.compare(start, str.size(), str) != 0) return false;
        if (!utf16) return true;
        auto isLead = [](char16_t c) { return c >= 0xd800 && c <= 0xdbff; };
        auto isTrail = [](char16_t c) { return c >= 0xdc00 && c <= 0xdfff; };
        // Rejects a match that begins with the second half of a pair, such as the string DE00 at
        // offset 1 of the text D83D DE00. The next check does the same for a match that ends after
        // the first half.
        if (start > 0 && isTrail(text[start]) && isLead(text[start - 1])) return false;
        if (limit < (int32_t)text.size() && isLead(text[limit - 1]) && isTrail(text[limit]))
            return false;
        return true;
    }

    /* Exhaustively: every position reachable from 0 by set code points and
       string matches; the span is the farthest. */
    int32_t contained(const Text &text, const std::vector<Unit> &units) const {
        // One entry more than the text has units, because the end of the text is a position that
        // can be reached too.
        std::vector<bool> reach(text.size() + 1, false);
        reach[0] = true;
        int32_t farthest = 0;
        size_t k = 0;
        for (int32_t p = 0; p <= (int32_t)text.size(); ++p) {
            while (k < units.size() && units[k].start < p) ++k;
            // One ascending pass is enough: code points and non-empty strings mark positions after
            // p, so reach[p] is final when p is visited. For 'a' and "ab" in "aab", 0 marks 1,
            // then 1 marks 2 and 3, and the result is 3.
            if (!reach[p]) continue;
            farthest = p;
            if (k < units.size() && units[k].start == p && set.contains(units[k].c))
                reach[units[k].limit] = true;
            for (const Text &str : strings)
                if (matchesAt(text, p, str)) reach[p + str.size()] = true;
        }
        return farthest;
    }
    // The same search from the end towards 0, returning the smallest reachable position. The
    // direction matters: with "ab" and "bc" in "abc", "bc" leads from 3 to 1 and nothing ends
    // there, so the result is 1, while the forward search gives 2.
    int32_t containedBack(const Text &text, const std::vector<Unit> &units) const {
        const int32_t n = (int32_t)text.size();
        std::vector<bool> reach(n + 1, false);
        reach[n] = true;
        int32_t nearest = n;
        for (int32_t p = n; p >= 0; --p) {
            if (!reach[p]) continue;
            nearest = p;
            for (const Unit &un : units)
                if (un.limit == p && set.contains(un.c)) reach[un.start] = true;
            for (const Text &str : strings)
                if (matchesAt(text, p - (int32_t)str.size(), str)) reach[p - str.size()] = true;
        }
        return nearest;
    }

    /* Greedy: after each run of set code points, continue after the string
       match that starts earliest in that run (the longest among those). */
    int32_t simple(const Text &text, const std::vector<Unit> &units) const {
        // The result depends on the order of choices and can be shorter than contained(). With
        // "ab", "abc" and "cd" in "abcd", the longest match at 0 is "abc", so pos becomes 3.
        // Nothing continues with 'd', and the result is 3, although "ab" and "cd" together would
        // reach 4.
        const int32_t n = (int32_t)text.size();
        int32_t runStart = 0;
        int32_t pos = cpRun(units, 0);
        bool afterString = false;
        for (;;) {
            int32_t bestStart = -1, bestLimit = -1;
            // The outer loop ends at the first start that has a match, so an earlier start beats a
            // longer match that begins later.
            for (int32_t s = runStart; s <= pos && bestStart < 0; ++s) {
                for (const Text &str : strings) {
                    const int32_t limit = s + (int32_t)str.size();
                    // A match must reach at least the end of the run, or it would move pos
                    // backwards. One that ends exactly at pos counts only if it began earlier.
                    // After it runStart equals pos, so it cannot be found again and the loop ends.
                    if (limit >= pos && limit <= n && matchesAt(text, s, str) && limit > bestLimit &&
                        (limit > pos || s < pos)) {
                        bestStart = s;
                        bestLimit = limit;
                    }
                }
            }
            if (bestStart >= 0) {
                pos = bestLimit;
                if (pos == n) return n;
                // The next match must begin exactly where this string ended, so the range of
                // starts shrinks to one position.
                runStart = pos;
                afterString = true;
                continue;
            }
            // If the last step was a run of code points, that run was already as long as possible
            // and no string leads past it, so the span is finished.
            if (!afterString || pos == 0) return pos;
            // Code points are tried after a string only when no other string follows directly. The
            // new run then becomes the range in which later matches may start.
            const int32_t next = cpRun(units, pos);
            if (next == pos || next == n) return next;
            runStart = pos;
            pos = next;
            afterString = false;
        }
    }
    int32_t simpleBack(const Text &text, const std::vector<Unit> &units) const {
        const int32_t n = (int32_t)text.size();
        int32_t runEnd = n;
        int32_t pos = cpRunBack(units, n);
        bool afterString = false;
        for (;;) {
            // Here a smaller start is the better one, so the initial value lies above any real
            // offset.
            int32_t bestLimit = -1, bestStart = n + 1;
            // Mirrors simple(): the match that ends latest in the run wins, and among those the
            // longest. With "cd", "bcd" and "ab" in "abcd", "bcd" is preferred at 4 and leads to
            // 1. "ab" cannot end there, so the result is 1.
            for (int32_t e = runEnd; e >= pos && bestLimit < 0; --e) {
                for (const Text &str : strings) {
                    const int32_t start = e - (int32_t)str.size();
                    if (start <= pos && start >= 0 && matchesAt(text, start, str) &&
                        start < bestStart && (start < pos || e > pos)) {
                        bestLimit = e;
                        bestStart = start;
                    }
                }
            }
            if (bestLimit >= 0) {
                pos = bestStart;
                if (pos == 0) return 0;
                runEnd = pos;
                afterString = true;
                continue;
            }
            // As in the forward version, a run of code points that no string extends ends the
            // span.
            if (!afterString || pos == n) return pos;
            const int32_t next = cpRunBack(units, pos);
            if (next == pos || next == 0) return next;
            runEnd = pos;
            pos = next;
            afterString = false;
        }
    }

    // The span stops before the first unit that is a member or at which a string starts, even if
    // that unit alone is not a member. For "bc" in "abc" the result is 1.
    int32_t notContained(const Text &text, const std::vector<Unit> &units) const {
        for (const Unit &un : units) {
            if (set.contains(un.c)) return un.start;
            for (const Text &str : strings)
                if (matchesAt(text, un.start, str)) return un.start;
        }
        return (int32_t)text.size();
    }
    // Looks for members and strings that end at a unit's limit, going backwards. For "ab" in "abc"
    // the result is 2, where the string ends.
    int32_t notContainedBack(const Text &text, const std::vector<Unit> &units) const {
        for (auto it = units.rbegin(); it != units.rend(); ++it) {
            if (set.contains(it->c)) return it->limit;
            for (const Text &str : strings)
                if (matchesAt(text, it->limit - (int32_t)str.size(), str)) return it->limit;
        }
        return 0;
    }

private:
    // Returns the end of the run of set code points beginning at from, or from itself if the run
    // is empty. It expects from to be a unit boundary, which holds after string matches because
    // matchesAt does not split characters.
    int32_t cpRun(const std::vector<Unit> &units, int32_t from) const {
        int32_t pos = from;
        for (const Unit &un : units) {
            if (un.start < from) continue;
            if (!set.contains(un.c)) break;
            pos = un.limit;
        }
        return pos;
    }
    // Returns the start of the run that ends at from, or from itself if the unit before it is not
    // a member.
    int32_t cpRunBack(const std::vector<Unit> &units, int32_t from) const {
        int32_t pos = from;
        for (auto it = units.rbegin(); it != units.rend(); ++it) {
            if (it->limit > from) continue;
            if (!set.contains(it->c)) break;
            pos = it->start;
        }
        return pos;
    }
};

// Includes U+1F600 and its two surrogates separately, so random texts contain whole pairs, lone
// halves and pairs formed by chance.
const UChar32 kLetters[] = {0x61, 0x62, 0x63, 0xe9, 0x4e00, 0x1f600, 0xd83d, 0xde00};

// maxLength counts picks, not code units: U+1F600 takes two units, so the text can be twice as
// long. An empty text is possible.
std::u16string randomText16(std::mt19937 &rng, int maxLength) {
    std::u16string s;
    const int n = std::uniform_int_distribution<int>(0, maxLength)(rng);
    std::uniform_int_distribution<size_t> pick(0, U_ARRAY_LENGTH(kLetters) - 1);
    for (int i = 0; i < n; ++i) appendUTF16(s, kLetters[pick(rng)]);
    return s;
}

// Checks decoded units, not raw ones, so the halves of a proper pair are not reported.
bool hasLoneSurrogate(const std::u16string &s) {
    const std::vector<Unit> units = decodeUTF16(s);
    return std::any_of(units.begin(), units.end(),
                       [](const Unit &un) { return un.c >= 0xd800 && un.c <= 0xdfff; });
}

// Goes through decoded units so that a surrogate pair is written as one character and not as two
// halves.
std::string toUTF8(const std::u16string &s) {
    std::string out;
    for (const Unit &un : decodeUTF16(s)) appendUTF8(out, un.c);
    return out;
}

TEST(UnicodeSetStrings, SpansAgreeWithExhaustiveReference) {
    std::mt19937 rng(11);
    for (int round = 0; round < 600; ++round) {
        UnicodeSet thawed;
        const int cps = std::uniform_int_distribution<int>(0, 3)(rng);
        for (int i = 0; i < cps; ++i) {
            // The upper bound 7 is the last index of kLetters and must follow if the table changes
            // size.
            thawed.add(kLetters[std::uniform_int_distribution<size_t>(0, 7)(rng)]);
        }
        const int nStrings = std::uniform_int_distribution<int>(1, 4)(rng);
        for (int i = 0; i < nStrings; ++i) {
            // A random text of one code point is added as a code point and an empty one as the
            // empty string, so the set may end up with no string for the references to use.
            thawed.add(UnicodeString(randomText16(rng, 3).c_str()));
        }
        UnicodeSet frozen(thawed);
        frozen.freeze();
        const UnicodeSet frozenCopy(frozen);  // copies the string span onto its own strings
        EXPECT_TRUE(frozenCopy.isFrozen());

        // Both references ask the unfrozen set about code points, so the expected values do not
        // depend on the frozen tables.
        Reference<std::u16string> ref16{thawed, {}, true};
        Reference<std::string> ref8{thawed, {}, false};
        for (int32_t i = 0; i < thawed.getStringCount(); ++i) {
            const UnicodeString &str = thawed.getString(i);
            const std::u16string s16(str.getBuffer(), str.getBuffer() + str.length());
            if (s16.empty()) continue;
            ref16.strings.push_back(s16);
            // A string with a lone surrogate has no well-formed UTF-8, so the reference expects it
            // to match nowhere in the UTF-8 text. It stays in the UTF-16 list.
            if (!hasLoneSurrogate(s16)) ref8.strings.push_back(toUTF8(s16));
        }
        // Texts built from the set's strings and letters, so that matches occur.
        std::u16string text;
        const int parts = std::uniform_int_distribution<int>(0, 6)(rng);
        for (int i = 0; i < parts; ++i) {
            // The emptiness check comes first because size() - 1 would wrap around to a huge bound
            // for an empty list.
            if (!ref16.strings.empty() && std::uniform_int_distribution<int>(0, 1)(rng)) {
                text += ref16.strings[std::uniform_int_distribution<size_t>(
                    0, ref16.strings.size() - 1)(rng)];
            } else {
                text += randomText16(rng, 2);
            }
        }
        // Decoded from the joined text, since a lead at the end of one part and a trail at the
        // start of the next form a pair.
        const std::vector<Unit> u16 = decodeUTF16(text);
        const std::string text8 = toUTF8(text);
        const std::vector<Unit> u8 = decodeUTF8(text8);
        const int32_t n16 = (int32_t)text.size(), n8 = (int32_t)text8.size();
        const UnicodeSet *const sets[] = {&thawed, &frozen, &frozenCopy};
        // In the trace, set 0 is the unfrozen one, 1 the frozen one and 2 the copy of the frozen
        // one.
        for (int k = 0; k < 3; ++k) {
            const UnicodeSet *set = sets[k];
            SCOPED_TRACE(testing::Message() << "round " << round << " set " << k);
            EXPECT_EQ(set->span(text.data(), n16, USET_SPAN_CONTAINED), ref16.contained(text, u16));
            EXPECT_EQ(set->spanBack(text.data(), n16, USET_SPAN_CONTAINED),
                      ref16.containedBack(text, u16));
            EXPECT_EQ(set->span(text.data(), n16, USET_SPAN_SIMPLE), ref16.simple(text, u16));
            EXPECT_EQ(set->spanBack(text.data(), n16, USET_SPAN_SIMPLE), ref16.simpleBack(text, u16));
            EXPECT_EQ(set->span(text.data(), n16, USET_SPAN_NOT_CONTAINED),
                      ref16.notContained(text, u16));
            EXPECT_EQ(set->spanBack(text.data(), n16, USET_SPAN_NOT_CONTAINED),
                      ref16.notContainedBack(text, u16));
            EXPECT_EQ(set->spanUTF8(text8.data(), n8, USET_SPAN_CONTAINED), ref8.contained(text8, u8));
            EXPECT_EQ(set->spanBackUTF8(text8.data(), n8, USET_SPAN_CONTAINED),
                      ref8.containedBack(text8, u8));
            EXPECT_EQ(set->spanUTF8(text8.data(), n8, USET_SPAN_SIMPLE), ref8.simple(text8, u8));
            EXPECT_EQ(set->spanBackUTF8(text8.data(), n8, USET_SPAN_SIMPLE),
                      ref8.simpleBack(text8, u8));
            EXPECT_EQ(set->spanUTF8(text8.data(), n8, USET_SPAN_NOT_CONTAINED),
                      ref8.notContained(text8, u8));
            EXPECT_EQ(set->spanBackUTF8(text8.data(), n8, USET_SPAN_NOT_CONTAINED),
                      ref8.notContainedBack(text8, u8));
        }
    }
}

}  // namespace

namespace {

TEST(UnicodeSetStrings, IteratorVisitsCodePointsRangesThenStrings) {
    UnicodeSet set(0x61, 0x63);
    set.add(0x10ffff).add(UnicodeString(u"zz")).add(UnicodeString(u""));
    UnicodeSetIterator it(set);
    std::u16string seen;
    while (it.next()) {
        // The braces tell strings from code points, and without them the empty string would leave
        // no sign that it was visited.
        seen += it.isString() ? u"{" + std::u16string(it.getString().getBuffer(),
                                                      it.getString().length()) + u"}"
                              : std::u16string(it.getString().getBuffer(), it.getString().length());
    }
    // Code points come in ascending order, then the strings with the empty one first, although
    // "zz" was added before it.
    EXPECT_EQ(seen, u"abc\U0010FFFF{}{zz}");
    it.reset();
    std::vector<std::pair<UChar32, UChar32>> ranges;
    // Stops at the first string, since strings have no code point range. This works because the
    // ranges come before them.
    while (it.nextRange() && !it.isString()) {
        ranges.push_back({it.getCodepoint(), it.getCodepointEnd()});
    }
    EXPECT_EQ(ranges, (std::vector<std::pair<UChar32, UChar32>>{{0x61, 0x63}, {0x10ffff, 0x10ffff}}));
    // An iterator made without a set has nothing to visit and must report the end at once.
    UnicodeSetIterator empty;
    EXPECT_FALSE(empty.next());
}

TEST(UnicodeSetStrings, CStringFunctionsAndItems) {
    USet *set = uset_openEmpty();
    uset_addString(set, u"ab", -1);
    uset_addString(set, u"\U0001F600", 2);  // one code point
    // Adds 'x' and 'y' separately, not the string "xy". They are neighbours and so form a single
    // range in the item count.
    uset_addAllCodePoints(set, u"xy", 2);
    uset_addRange(set, 0x30, 0x39);
    EXPECT_TRUE(uset_containsString(set, u"ab", 2));
    EXPECT_TRUE(uset_contains(set, 0x1f600));
    // 'x' and '9' are code points in the set, but 'a' and 'b' are not, so the rest is covered by
    // the string "ab".
    EXPECT_TRUE(uset_containsAllCodePoints(set, u"x9ab", -1));
    EXPECT_EQ(uset_getItemCount(set), 4);  // 0-9, x-y, U+1F600, "ab"
    UChar32 start = 0, end = 0;
    UChar buffer[4];
    UErrorCode ec = U_ZERO_ERROR;
    // The return value tells the kinds of item apart: 0 for a range, which is delivered in start
    // and end, and the length for a string.
    EXPECT_EQ(uset_getItem(set, 0, &start, &end, buffer, 4, &ec), 0);
    EXPECT_EQ(start, 0x30);
    EXPECT_EQ(end, 0x39);
    EXPECT_EQ(uset_getItem(set, 3, &start, &end, buffer, 4, &ec), 2);
    EXPECT_EQ(ec, U_ZERO_ERROR);
    EXPECT_EQ(std::u16string(buffer, 2), u"ab");
    // With room for one unit the call still returns the full length 2, so a caller can learn the
    // size it needs from the overflow.
    EXPECT_EQ(uset_getItem(set, 3, &start, &end, buffer, 1, &ec), 2);
    EXPECT_EQ(ec, U_BUFFER_OVERFLOW_ERROR);
    // The code keeps its failure value until it is cleared, so it is reset before each further
    // call.
    ec = U_ZERO_ERROR;
    // Valid indexes are 0 to 3. The index just past the end and a negative one both return -1 but
    // set different error codes.
    EXPECT_EQ(uset_getItem(set, 4, &start, &end, buffer, 4, &ec), -1);
    EXPECT_EQ(ec, U_INDEX_OUTOFBOUNDS_ERROR);
    ec = U_ZERO_ERROR;
    EXPECT_EQ(uset_getItem(set, -1, &start, &end, buffer, 4, &ec), -1);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    uset_removeString(set, u"ab", -1);
    // Adds a new string so that removeAllStrings has something to remove. The three ranges must
    // remain.
    uset_addString(set, u"cd", -1);
    uset_removeAllStrings(set);
    EXPECT_EQ(uset_getItemCount(set), 3);
    uset_close(set);
}

}  // namespace

namespace {

TEST(UnicodeSetPattern, GeneratedPatterns) {
    struct Case {
        UnicodeSet set;
        const char16_t *expected;
    };
    // A set that holds nearly everything is written as the complement of what is missing.
    UnicodeSet allButA(0, 0x10ffff);
    allButA.remove(0x41);
    // Two neighbours are written without a hyphen, while the three in aToC become a range.
    UnicodeSet ab(0x61, 0x62);
    UnicodeSet aToC(0x61, 0x63);
    UnicodeSet hyphen(0x2d, 0x2d);
    UnicodeSet mixed(0x20, 0x20);
    mixed.add(0xe9).add(UnicodeString(u"x{y")).add(0x10ffff);
    const Case cases[] = {{allButA, u"[^A]"}, {ab, u"[ab]"}, {aToC, u"[a-c]"},
                          {hyphen, u"[\\-]"}, {UnicodeSet(), u"[]"}};
    for (const Case &c : cases) {
        UnicodeString pattern;
        c.set.toPattern(pattern);
        EXPECT_EQ(std::u16string(pattern.getBuffer(), pattern.length()), c.expected);
    }
    UnicodeString pattern;
    // The second argument asks for escapes, so U+00E9 and U+10FFFF appear in hexadecimal. The
    // space and the brace inside the string get a backslash, because both have a meaning in
    // pattern syntax.
    mixed.toPattern(pattern, true);
    EXPECT_EQ(std::u16string(pattern.getBuffer(), pattern.length()),
              u"[\\ \\u00E9\\U0010FFFF{x\\{y}]");
}

TEST(UnicodeSetPattern, MatchingOnReplaceableText) {
    UnicodeSet set(0x61, 0x61);
    set.add(UnicodeString(u"bc")).add(UnicodeString(u"bcd")).add(0x1f600);
    // The offsets are a 0, b 1, c 2, d 3, the pair 4 and 5, and x 6, with a length of 7.
    const UnicodeString text(u"abcd\U0001F600x");
    // A limit below the offset asks for a backward match, and newOffset then lies before the
    // matched text. From 1 with limit 3, "bc" matches up to 3. In incremental mode "bcd" might
    // still continue past the limit, so the result is partial and the offset stays at 1.
    struct Case {
        int32_t offset, limit;
        UBool incremental;
        UMatchDegree degree;
        int32_t newOffset;
    } const cases[] = {
        {0, 7, false, U_MATCH, 1},          {1, 7, false, U_MATCH, 4},  // longest string
        {1, 3, false, U_MATCH, 3},          {1, 3, true, U_PARTIAL_MATCH, 1},
        {4, 7, false, U_MATCH, 6},          {5, 0, false, U_MATCH, 3},  // backward over a pair
        {3, 0, false, U_MATCH, 0},          // backward: "bcd" ends at offset 3
        {6, 7, false, U_MISMATCH, 6},       {7, 7, false, U_MISMATCH, 7},
    };
    for (const Case &c : cases) {
        // matches() moves the offset it is given, so it works on a copy and the table entry stays
        // unchanged for the message.
        int32_t offset = c.offset;
        EXPECT_EQ(set.matches(text, offset, c.limit, c.incremental), c.degree)
            << c.offset << "->" << c.limit;
        EXPECT_EQ(offset, c.newOffset) << c.offset << "->" << c.limit;
    }
    // A set with U+FFFF matches at the limit itself, where no text is left. The incremental call
    // reports a partial match there, since more text may follow. Compare the case 7, 7 above,
    // where a set without U+FFFF gives a mismatch.
    UnicodeSet anchor(0xffff, 0xffff);
    int32_t offset = 2;
    EXPECT_EQ(anchor.matches(text, offset, 2, false), U_MATCH);
    EXPECT_EQ(anchor.matches(text, offset, 2, true), U_PARTIAL_MATCH);

    // The value is compared with the low byte of the code points and of the first character of
    // each string. 0x63 fails because 'c' occurs only later in the strings.
    EXPECT_TRUE(set.matchesIndexValue(0x61));
    EXPECT_TRUE(set.matchesIndexValue(0x62));   // "bc"
    EXPECT_TRUE(set.matchesIndexValue(0x00));   // U+1F600
    EXPECT_FALSE(set.matchesIndexValue(0x63));
    // The range holds more than 256 code points, so each low byte occurs in it; 0x80 comes from
    // U+0280, for example.
    UnicodeSet wide(0x1f0, 0x400);  // covers every low byte
    EXPECT_TRUE(wide.matchesIndexValue(0x80));
    UnicodeSet target;
    set.addMatchSetTo(target);
    // Equality includes strings, so "bc" and "bcd" must have been copied along with the code
    // points.
    EXPECT_TRUE(target == set);
}

}  // namespace
