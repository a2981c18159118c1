// The break rule compiler: errors with their positions, the compiled
// layout, look-ahead, tags, categories and repeatable output.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "breaks/rbbidata.h"
#include "breaks/rbbirb.h"
#include "foundation/cmemory.h"
#include "vok/rbbi.h"
#include "vok/unistr.h"

// Compiles small rule texts and reads the resulting binary block directly, so that a wrong table
// shows without an iterator on top of it. Compiled owns the block and finds its sections through
// the offsets in the header. A typical test maps characters to categories through the trie, feeds
// these to a state table with walk(), and inspects the rows it reached. The accessors need a
// block, so success is asserted before they are used; the tests of faulty rules look only at the
// error and at the absence of data. The last test runs the rules through a real iterator.
U_NAMESPACE_USE

namespace {

// A compiled block, freed at the end of the test.
struct Compiled {
    // Stays null when the rules do not compile; the accessors below do not check for that.
    RBBIDataHeader *data = nullptr;
    UErrorCode status = U_ZERO_ERROR;
    UParseError pe;
    explicit Compiled(const UnicodeString &rules) {
        data = RBBIRuleBuilder::compileRules(rules, &pe, status);
    }
    explicit Compiled(const char16_t *rules) : Compiled(UnicodeString(rules)) {}
    ~Compiled() { uprv_free(data); }
    const char *bytes() const { return (const char *)data; }
    // Offsets count bytes from the start of the block. The length has to decide whether a table
    // exists, because an empty section still has an offset: that of the section after it, so a
    // missing table would otherwise be read from foreign bytes.
    const RBBIStateTable *table(uint32_t offset, uint32_t length) const {
        return length == 0 ? nullptr : (const RBBIStateTable *)(bytes() + offset);
    }
    const RBBIStateTable *forward() const { return table(data->fFTable, data->fFTableLen); }
    const RBBIStateTable *reverse() const { return table(data->fRTable, data->fRTableLen); }
    const RBBIStateTableRow *row(const RBBIStateTable *t, uint32_t state) const {
        return rbbiRow(t, state);
    }
    // A row is a fixed part followed by one 16-bit next state per category. With 8 fixed bytes,
    // the entry for category 3 is at byte 8 + 2 * 3 = 14. The category is not checked against
    // fCatCount.
    uint16_t next(const RBBIStateTable *t, uint32_t state, uint32_t category) const {
        const char *r = (const char *)row(t, state);
        return *(const uint16_t *)(r + RBBI_STATE_ROW_FIXED_SIZE + 2 * category);
    }
    // The category of c through the serialized trie.
    uint16_t category(UChar32 c) const {
        // The result can carry RBBI_DICTIONARY_FLAG on top of the number, which must be masked off
        // before the value can serve as a column in next(). The tests that walk a table have no
        // dictionary rules.
        UTrie trie;
        UErrorCode ec = U_ZERO_ERROR;
        trie.getFoldingOffset = foldingOffset;
        utrie_unserialize(&trie, bytes() + data->fTrie, (int32_t)data->fTrieLen, &ec);
        // ICU's utrie_unserialize installs its default folding function, so this one is set again.
        // Without it, lookups of supplementary characters such as U+10400 would misread the value
        // of the lead surrogate.
        trie.getFoldingOffset = foldingOffset;
        EXPECT_TRUE(U_SUCCESS(ec));
        uint16_t v;
        UTRIE_GET16(&trie, c, v);
        return v;
    }
    std::vector<int32_t> statusTable() const {
        const int32_t *p = (const int32_t *)(bytes() + data->fStatusTable);
        // fStatusTableLen is in bytes, and the entries are 32-bit integers.
        return std::vector<int32_t>(p, p + data->fStatusTableLen / 4);
    }
    // The value stored for a lead surrogate has its top bit set when there is data for its
    // supplementary characters, and the low 15 bits are then the offset: 0x8120 gives 0x120. A
    // result of 0 means that there is none.
    static int32_t U_CALLCONV foldingOffset(uint32_t data) {
        return (data & 0x8000) != 0 ? (int32_t)(data & 0x7fff) : 0;
    }
};

// Runs a table from state 1 over a sequence of categories; returns the
// states visited after each category (0 once it stops).
std::vector<uint16_t> walk(const Compiled &c, const RBBIStateTable *t,
                           const std::vector<uint16_t> &categories) {
    // State 0 is the stop state and ends the walk, so the result can be shorter than the input.
    // Tests check its size before they index into it.
    std::vector<uint16_t> states;
    uint16_t state = 1;
    for (uint16_t cat : categories) {
        state = c.next(t, state, cat);
        states.push_back(state);
        if (state == 0) break;
    }
    return states;
}

TEST(RBBICompilerTest, SyntaxErrorsGiveTheirCodeAndPosition) {
    struct Case {
        const char16_t *rules;
        UErrorCode expected;
        int32_t line, offset;  // -1: not checked
    } cases[] = {
        {u"$b;", U_BRK_UNDEFINED_VARIABLE, 1, -1},
        {u"$a = [abc];\n$a = [def];", U_BRK_VARIABLE_REDFINITION, 2, -1},
        {u"[];", U_BRK_RULE_EMPTY_SET, 1, -1},
        {u"(a;", U_BRK_MISMATCHED_PAREN, 1, 3},
        {u"a);", U_BRK_MISMATCHED_PAREN, 1, -1},
        {u"a{x};", U_BRK_MALFORMED_RULE_TAG, 1, -1},
        {u"a{99999999999};", U_BRK_MALFORMED_RULE_TAG, 1, -1},
        {u"!!bogus;", U_BRK_UNRECOGNIZED_OPTION, 1, -1},
        {u"'a\nb';", U_BRK_NEW_LINE_IN_QUOTED_STRING, 2, 0},
        {u"a 'b", U_BRK_RULE_SYNTAX, 1, -1},  // the text ends inside quotes
        {u"'", U_BRK_RULE_SYNTAX, 1, -1},
        {u"\\uZZ;", U_BRK_HEX_DIGITS_EXPECTED, 1, -1},
        {u"a |;", U_BRK_RULE_SYNTAX, 1, -1},
        {u"a b ;\n*;", U_BRK_RULE_SYNTAX, 2, -1},
        {u"$ = a;", U_BRK_RULE_SYNTAX, 1, -1},
        {u"$x = a", U_BRK_ASSIGN_ERROR, 1, -1},
        {u"[abc", U_MALFORMED_SET, 1, -1},
        {u"[\\p{Bogus_Property=xyz}];", U_ILLEGAL_ARGUMENT_ERROR, 1, -1},
    };
    for (const Case &tc : cases) {
        Compiled c(tc.rules);
        SCOPED_TRACE(std::u16string(tc.rules).size());
        // A failed compilation must not hand out a partly built block.
        EXPECT_EQ(c.data, nullptr);
        EXPECT_EQ(c.status, tc.expected) << u_errorName(c.status);
        if (tc.line >= 0) {
            EXPECT_EQ(c.pe.lineNumber, tc.line);
        }
        if (tc.offset >= 0) {
            EXPECT_EQ(c.pe.errorOffset, tc.offset);
        }
    }
}

TEST(RBBICompilerTest, ParenthesesNestedBeyondTheStackAreAnError) {
    UnicodeString rules;
    // The parentheses are balanced, so the nesting depth alone can cause the error.
    for (int i = 0; i < 200; ++i) rules.append(u'(');
    rules.append(u'a');
    for (int i = 0; i < 200; ++i) rules.append(u')');
    rules.append(u';');
    Compiled c(rules);
    EXPECT_EQ(c.status, U_BRK_INTERNAL_ERROR);
    EXPECT_EQ(c.data, nullptr);
}

TEST(RBBICompilerTest, VariablesThatMultiplyBeyondTheNodeLimitAreAnError) {
    // Each variable doubles the expansion of the one before it.
    UnicodeString rules(u"$v0 = a;\n");
    // $v1 expands to two letters, $v2 to four and $v30 to 2^30, about a billion. The compiler has
    // to give up while it expands them, not after it has used up the memory.
    for (int i = 1; i <= 30; ++i) {
        rules.append(u"$v").append(UnicodeString(std::to_string(i).c_str(), -1, UnicodeString::kInvariant))
            .append(u" = $v").append(UnicodeString(std::to_string(i - 1).c_str(), -1, UnicodeString::kInvariant))
            .append(u" $v").append(UnicodeString(std::to_string(i - 1).c_str(), -1, UnicodeString::kInvariant))
            .append(u";\n");
    }
    rules.append(u"$v30;");
    Compiled c(rules);
    EXPECT_EQ(c.status, U_BRK_INTERNAL_ERROR);
}

TEST(RBBICompilerTest, PositionSetsBeyondTheLimitAreAnError) {
    // Each of many alternatives adds its position to every set above it: the
    // sets grow with the square of the number of rules.
    UnicodeString rules;
    // If the alternatives are chained one above the other, the sets hold 1, 2, 3 and so on up to
    // 6000 positions, about 18 million together, from a text of only 24000 characters.
    for (int i = 0; i < 6000; ++i) rules.append(u"a;\n");
    Compiled c(rules);
    EXPECT_EQ(c.status, U_BRK_INTERNAL_ERROR);
    EXPECT_EQ(c.data, nullptr);
}

TEST(RBBICompilerTest, LongRulesAndManyRulesCompileWithoutRecursion) {
    // A concatenation tens of thousands of nodes deep, and many alternatives.
    UnicodeString rules;
    for (int i = 0; i < 30000; ++i) rules.append(u"a ");
    rules.append(u";\n");
    // All 2000 rules are the same, so their states must collapse and add just one to the table.
    for (int i = 0; i < 2000; ++i) rules.append(u"b c;\n");
    Compiled c(rules);
    ASSERT_TRUE(U_SUCCESS(c.status)) << u_errorName(c.status);
    // Stop, start, after each a, after b; after b c is the state after the last a.
    EXPECT_EQ(c.forward()->fNumStates, 30003u);
    // More states than a 16-bit state number can reach.
    rules.remove();
    // With stop and start this rule needs 40002 states, and the compiler must report that instead
    // of writing a table with wrong state numbers.
    for (int i = 0; i < 40000; ++i) rules.append(u"a ");
    rules.append(u";");
    Compiled tooMany(rules);
    EXPECT_EQ(tooMany.status, U_BRK_INTERNAL_ERROR);
}

TEST(RBBICompilerTest, HeaderAndSectionsAreLaidOutInOrder) {
    Compiled c(u"$a = [abc];\n$a+;\n!!safe_forward;\n$a;\n");
    ASSERT_TRUE(U_SUCCESS(c.status)) << u_errorName(c.status);
    const RBBIDataHeader *h = c.data;
    EXPECT_EQ(h->fMagic, 0xb1a0u);
    EXPECT_EQ(h->fFormatVersion[0], 3);
    EXPECT_EQ(h->fFormatVersion[1], 1);
    // Categories: 3 fixed, one for [abc], one for everything else.
    EXPECT_EQ(h->fCatCount, 5u);
    // The first section comes right after the header of 96 bytes, and the tables follow one
    // another without gaps beyond their padding.
    EXPECT_EQ(h->fFTable, 96u);
    EXPECT_EQ(h->fRTable, h->fFTable + h->fFTableLen);
    EXPECT_EQ(h->fSFTable, h->fRTable + h->fRTableLen);
    EXPECT_EQ(h->fSRTable, h->fSFTable + h->fSFTableLen);
    EXPECT_EQ(h->fSRTableLen, 0u);  // no safe reverse rules
    // A section of length 0 takes no room, so the trie begins at the very offset given for the
    // missing table.
    EXPECT_EQ(h->fTrie, h->fSRTable);
    EXPECT_EQ(h->fStatusTable % 8, 0u);
    EXPECT_EQ(h->fRuleSource % 8, 0u);
    // The 2 extra bytes leave room for a terminating NUL, which fRuleSourceLen does not count.
    EXPECT_LE(h->fRuleSource + h->fRuleSourceLen + 2, h->fLength);
    for (uint32_t off : {h->fFTable, h->fRTable, h->fSFTable, h->fTrie, h->fStatusTable}) {
        EXPECT_EQ(off % 8, 0u);
    }
    const RBBIStateTable *f = c.forward();
    EXPECT_EQ(f->fRowLen, 8u + 2 * h->fCatCount);
    // The length is a 16-byte table header plus the rows, rounded up to a multiple of 8. With 5
    // categories a row has 18 bytes, so 3 states, for instance, give 16 + 54 = 70, stored as 72.
    EXPECT_EQ(h->fFTableLen, (16 + f->fNumStates * f->fRowLen + 7) & ~7u);
    EXPECT_EQ(f->fFlags, 0u);
    // The stripped source: no comments, no line ends.
    UnicodeString source((const UChar *)(c.bytes() + h->fRuleSource), (int32_t)h->fRuleSourceLen / 2);
    EXPECT_EQ(source, UnicodeString(u"$a = [abc];$a+;!!safe_forward;$a;"));
    // A group is a count followed by its values. Rules without a tag use this first one, with the
    // single value 0.
    EXPECT_EQ(c.statusTable(), (std::vector<int32_t>{1, 0}));
}

TEST(RBBICompilerTest, CharactersMapToCategoriesAndDictionaryFlag) {
    // The variable name $dictionary is what makes the compiler set the flag on the members of the
    // set.
    Compiled c(u"$dictionary = [\\u0e01-\\u0e2e];\n$dictionary+;\n[a-z]+;\n[\\U00010400-\\U0001044f]+;\n");
    ASSERT_TRUE(U_SUCCESS(c.status)) << u_errorName(c.status);
    const uint16_t thai = c.category(0x0e01), latin = c.category(u'q'), deseret = c.category(0x10400);
    EXPECT_NE(thai & RBBI_DICTIONARY_FLAG, 0);
    EXPECT_EQ(latin & RBBI_DICTIONARY_FLAG, 0);
    EXPECT_EQ(c.category(0x0e2e), thai);
    EXPECT_EQ(c.category(u'a'), latin);
    EXPECT_NE(deseret, latin);
    // Both ends of the supplementary range are looked up, which goes through foldingOffset, and
    // the character just past it must fall back to the category for everything else.
    EXPECT_EQ(c.category(0x1044f), deseret);
    const uint16_t other = c.category(u'A');
    EXPECT_EQ(c.category(0x10450), other);
    EXPECT_EQ(c.category(0xffff), other);
    for (uint16_t v : {thai, latin, deseret, other}) {
        // The numbers below 3 are the fixed categories, so no character may map to them.
        EXPECT_GE(v & ~RBBI_DICTIONARY_FLAG, 3);
        EXPECT_LT(v & ~RBBI_DICTIONARY_FLAG, (int)c.data->fCatCount);
    }
}

TEST(RBBICompilerTest, SetsWithTheSameMembersShareCategories) {
    // [a-c], [abc] and a literal character inside them: categories come from
    // membership, not from how a set is written.
    Compiled c(u"[a-c] x;\n[abc] y;\n[\\u0061-\\u0063];\n");
    ASSERT_TRUE(U_SUCCESS(c.status)) << u_errorName(c.status);
    EXPECT_EQ(c.category(u'a'), c.category(u'c'));
    EXPECT_NE(c.category(u'a'), c.category(u'x'));
    EXPECT_NE(c.category(u'x'), c.category(u'y'));
    EXPECT_EQ(c.data->fCatCount, 3u + 4);  // abc, x, y, the rest
}

TEST(RBBICompilerTest, WithoutReverseRulesTheReverseTableMatchesEverything) {
    Compiled c(u"abc;");
    ASSERT_TRUE(U_SUCCESS(c.status)) << u_errorName(c.status);
    const RBBIStateTable *r = c.reverse();
    ASSERT_NE(r, nullptr);
    // A missing reverse section is filled in with a default, but missing safe rules simply leave
    // an empty section.
    EXPECT_EQ(c.data->fSFTableLen, 0u);
    // ".*": from the start state every category leads to an accepting state.
    for (uint16_t cat = 3; cat < c.data->fCatCount; ++cat) {
        const uint16_t s = c.next(r, 1, cat);
        ASSERT_NE(s, 0);
        EXPECT_EQ(c.row(r, s)->fAccepting, -1);
        // The accepting state loops to itself on the same category, which is the star of the
        // expression. An fAccepting of -1 marks a plain match without look-ahead.
        EXPECT_EQ(c.next(r, s, cat), s);
    }
}

TEST(RBBICompilerTest, LookAheadRuleMarksTheSlashAndTheCompletingState) {
    Compiled c(u"a/b;");
    ASSERT_TRUE(U_SUCCESS(c.status)) << u_errorName(c.status);
    const RBBIStateTable *f = c.forward();
    // After a, the row carries the rule's look-ahead number but does not accept: the position of
    // the slash is only remembered. After b, fAccepting holds the same number, which ties the
    // completed match to that position. The number is above 0, so it cannot be confused with the
    // -1 of a plain match.
    const std::vector<uint16_t> states = walk(c, f, {c.category(u'a'), c.category(u'b')});
    ASSERT_EQ(states.size(), 2u);
    const RBBIStateTableRow *afterA = c.row(f, states[0]);
    const RBBIStateTableRow *afterB = c.row(f, states[1]);
    EXPECT_NE(afterA->fLookAhead, 0);
    EXPECT_EQ(afterA->fAccepting, 0);
    EXPECT_EQ(afterB->fAccepting, afterA->fLookAhead);
    EXPECT_EQ(afterB->fLookAhead, afterB->fAccepting);
    EXPECT_GT(afterB->fAccepting, 0);
    EXPECT_EQ(f->fFlags & RBBI_LOOKAHEAD_HARD_BREAK, 0u);

    Compiled hard(u"!!lookAheadHardBreak;\na/b;");
    ASSERT_TRUE(U_SUCCESS(hard.status));
    // The option shows up as a flag of the table.
    EXPECT_EQ(hard.forward()->fFlags & RBBI_LOOKAHEAD_HARD_BREAK, (uint32_t)RBBI_LOOKAHEAD_HARD_BREAK);
}

TEST(RBBICompilerTest, TagsOfRulesEndingTogetherFormOneGroup) {
    Compiled c(u"[a-z]+ {100};\n[a-m]+ {200};\n[0-9]+ {200};\nx {7};\nx {5};\n");
    ASSERT_TRUE(U_SUCCESS(c.status)) << u_errorName(c.status);
    const std::vector<int32_t> st = c.statusTable();
    const RBBIStateTable *f = c.forward();
    // Steps one character from the start state and reads the group its row points to: fTagIdx is
    // the index of the count, and the values follow it.
    auto group = [&](UChar32 ch) {
        const uint16_t s = walk(c, f, {c.category(ch)})[0];
        const int32_t idx = c.row(f, s)->fTagIdx;
        return std::vector<int32_t>(st.begin() + idx + 1, st.begin() + idx + 1 + st[idx]);
    };
    // The letter b ends both [a-z]+ and [a-m]+, so both tags apply, while q lies outside the
    // second set and keeps only 100.
    EXPECT_EQ(group(u'b'), (std::vector<int32_t>{100, 200}));
    EXPECT_EQ(group(u'q'), (std::vector<int32_t>{100}));
    EXPECT_EQ(group(u'5'), (std::vector<int32_t>{200}));
    // The rules give 7 before 5, but the values of a group are sorted. The 100 comes from [a-z]+,
    // which x matches as well.
    EXPECT_EQ(group(u'x'), (std::vector<int32_t>{5, 7, 100}));
    EXPECT_EQ(std::vector<int32_t>(st.begin(), st.begin() + 2), (std::vector<int32_t>{1, 0}));
}

TEST(RBBICompilerTest, StartAndEndOfInputAreCategories) {
    Compiled c(u"$bof = [{bof}];\n$eof = [{eof}];\n$bof a;\nb $eof;\n");
    ASSERT_TRUE(U_SUCCESS(c.status)) << u_errorName(c.status);
    const RBBIStateTable *f = c.forward();
    // The flag tells whoever runs the table to feed the start-of-input category before the first
    // character.
    EXPECT_EQ(f->fFlags & RBBI_BOF_REQUIRED, (uint32_t)RBBI_BOF_REQUIRED);
    // bof a: accepted; a without bof first: not.
    std::vector<uint16_t> s = walk(c, f, {RBBI_CATEGORY_BOF, c.category(u'a')});
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(c.row(f, s[1])->fAccepting, -1);
    // Once a rule names bof, the table expects it first, so a alone leads straight to the stop
    // state.
    EXPECT_EQ(walk(c, f, {c.category(u'a')})[0], 0);
    // b eof, after the leading bof.
    s = walk(c, f, {RBBI_CATEGORY_BOF, c.category(u'b'), RBBI_CATEGORY_EOF});
    ASSERT_EQ(s.size(), 3u);
    // After b the rule is still incomplete; only the end of input makes it accept.
    EXPECT_EQ(c.row(f, s[1])->fAccepting, 0);
    EXPECT_EQ(c.row(f, s[2])->fAccepting, -1);
}

TEST(RBBICompilerTest, ChainingContinuesFromTheLastCharacterOfARule) {
    Compiled plain(u"a b;\nb c;\n");
    Compiled chained(u"!!chain;\na b;\nb c;\n");
    ASSERT_TRUE(U_SUCCESS(plain.status) && U_SUCCESS(chained.status));
    // The whole text must be consumed and end in an accepting state. A walk that stops early
    // returns fewer states or a final 0, and both count as a refusal.
    auto accepts = [](const Compiled &c, const char16_t *text) {
        const RBBIStateTable *f = c.forward();
        std::vector<uint16_t> cats;
        for (const char16_t *p = text; *p; ++p) cats.push_back(c.category(*p));
        std::vector<uint16_t> s = walk(c, f, cats);
        return s.size() == cats.size() && s.back() != 0 && c.row(f, s.back())->fAccepting != 0;
    };
    EXPECT_TRUE(accepts(plain, u"ab"));
    EXPECT_FALSE(accepts(plain, u"abc"));
    // The b that ends the first rule is also the b that starts the second, so c may follow it.
    EXPECT_TRUE(accepts(chained, u"abc"));
    // Chaining shares that one b and does not allow another: after ab the second rule waits for c.
    EXPECT_FALSE(accepts(chained, u"abbc"));
}

TEST(RBBICompilerTest, QuotesEscapesAndCommentsAreLiterals) {
    // 'a b' is the sequence a, space, b; \u0020 and '' are literals; # starts a comment.
    Compiled c(u"'a b' \\u0020 '';  # a comment with ; and [\n");
    ASSERT_TRUE(U_SUCCESS(c.status)) << u_errorName(c.status);
    const std::vector<uint16_t> s =
        walk(c, c.forward(), {c.category(u'a'), c.category(u' '), c.category(u'b'),
                              c.category(u' '), c.category(u'\'')});
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(c.row(c.forward(), s[4])->fAccepting, -1);
    // The # only opens the comment and is no part of the rule, so it must fall into the category
    // for everything else.
    EXPECT_NE(c.category(u'\''), c.category(u'#'));
}

TEST(RBBICompilerTest, OutputIsTheSameFromRunToRun) {
    // The rules use all four sections as well as tags, look-ahead and a dictionary set, so that no
    // part of the block is empty in the comparison.
    const char16_t *rules =
        u"!!chain;\n$L = [\\p{L}];\n$N = [\\p{N}];\n$dictionary = [\\u0e01-\\u0e3a];\n"
        u"$L+ {200};\n$N+ {100};\n$L $N / $L;\n$dictionary+ {200};\n"
        u"!!reverse;\n$L+;\n$N+;\n!!safe_forward;\n.;\n!!safe_reverse;\n.;\n";
    Compiled a(rules);
    ASSERT_TRUE(U_SUCCESS(a.status)) << u_errorName(a.status);
    // Other allocations between the runs move every pointer.
    std::vector<std::string> noise;
    for (int i = 0; i < 50; ++i) noise.emplace_back(100 + i * 37, 'x');
    Compiled b(rules);
    ASSERT_TRUE(U_SUCCESS(b.status));
    ASSERT_EQ(a.data->fLength, b.data->fLength);
    // This compares every byte, padding included, so neither uninitialized gaps nor an order that
    // depends on addresses may reach the output. The lengths are asserted equal first because the
    // comparison reads that many bytes from both blocks.
    EXPECT_EQ(memcmp(a.data, b.data, a.data->fLength), 0);
}

TEST(RBBICompilerTest, CreatesAnIteratorOverTheCompiledRules) {
    UParseError pe;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<RuleBasedBreakIterator> bi(RBBIRuleBuilder::createRuleBasedBreakIterator(
        u"$L = [a-z];\n$L+ {200};\n!!reverse;\n$L+;\n", &pe, status));
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    ASSERT_NE(bi, nullptr);
    UnicodeString text(u"ab cd");
    bi->setText(text);
    EXPECT_EQ(bi->next(), 2);
    EXPECT_EQ(bi->getRuleStatus(), 200);
    // No rule matches the space, so the iterator moves on by that one character, from 2 to 3, and
    // reports status 0.
    EXPECT_EQ(bi->next(), 3);
    EXPECT_EQ(bi->getRuleStatus(), 0);
    EXPECT_EQ(bi->last(), 5);
    // Going back from 5, the reverse rule passes over cd and stops at 3, the same boundary that
    // next() found.
    EXPECT_EQ(bi->previous(), 3);
    // The iterator returns the stripped source stored in the block, without the line ends of the
    // original text.
    EXPECT_EQ(bi->getRules(), UnicodeString(u"$L = [a-z];$L+ {200};!!reverse;$L+;"));

    status = U_ZERO_ERROR;
    // Errors must come back through the status with a null pointer, not as an iterator without
    // rules.
    EXPECT_EQ(RBBIRuleBuilder::createRuleBasedBreakIterator(u"(a;", &pe, status), nullptr);
    EXPECT_EQ(status, U_BRK_MISMATCHED_PAREN);
}

}  // namespace
